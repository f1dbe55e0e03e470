// Planted fault: a library includes a header of another library of its own rank.
#include "voisin/Voisin.h"
int Voisin2() { return Voisin(); }
