/*
 * Returns Bas's 0; calling Haut here instead would recurse without end.
 */
#include "voisin/Voisin.h"

#include "bas/Bas.h"
int Voisin() { return Bas(); }
