/*
 * Passes on Haut's result, so 0 comes up through Voisin and Haut.
 */
#include "haut/Haut.h"
int Gui() { return Haut(); }
