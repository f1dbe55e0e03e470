/*
 * Takes its value from Voisin, one rank down, never from Bas directly.
 */
#include "haut/Haut.h"

#include "voisin/Voisin.h"
int Haut() { return Voisin(); }
