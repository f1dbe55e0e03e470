// Planted fault: a lower library includes a header of a higher one.
#include "voisin/Voisin.h"

#include "haut/Haut.h"
int Voisin() { return Haut(); }
