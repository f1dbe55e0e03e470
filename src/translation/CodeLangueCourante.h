// The identity of the language the interface is shown in, as resource strings
// translated like any other: each language pack gives its own values, so a
// translated interface names its own language (the tags sent to the maker's
// services). Keys with "_RS_SP_" never carry a number prefix.
#pragma once

#include "base/ChaineRessource.h"

inline constexpr TChaineRessource SP_IdLangue{u"1036"};
inline constexpr TChaineRessource SP_CodeLangueIso639_1{u"fr"};
inline constexpr TChaineRessource SP_CodeLangueIso639_2{u"fra"};
inline constexpr TChaineRessource SP_CodeLangueIetf{u"fr-FR"};
