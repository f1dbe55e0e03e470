/*
 * Ends the call chain with a constant 0, calling no other library.
 */
#include "bas/Bas.h"
int Bas() { return 0; }
