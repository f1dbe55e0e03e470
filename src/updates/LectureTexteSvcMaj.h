// The text conversions of what the update service and the settings file hold:
// a signed 32-bit integer and a boolean as the older run-time library read them.
#pragma once

#include <cstdint>

#include "base/Chaine.h"

// A signed 32-bit decimal (or "$"/"0x" hexadecimal) integer; anything else, an empty text included,
// raises EConvertError "'%s' n'est pas une valeur entière correcte".
int32_t TexteEnEntier32(StringView ATexte);
// An unsigned 32-bit integer, 0 to 4294967295; the same failures.
uint32_t TexteEnCardinal32(StringView ATexte);
// "True" or "False" in any letter case, or an integer (0 false, any other true); anything else
// raises EConvertError "'%s' n'est pas une valeur booléenne correcte".
bool TexteEnBooleen(StringView ATexte);
// "-1" for true, "0" for false: the settings file's form.
String BooleenEnTexteParametre(bool AValeur);
