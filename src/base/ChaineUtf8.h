// The UTF-8 conversions of Chaine.h into storage the caller keeps: the
// decoding into a string whose storage is reused when large enough, the
// encoding appended to bytes already there. Same rules: malformed sequences
// and lone surrogates become U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "Chaine.h"

void Utf8VersChaine(std::string_view AUtf8, String& ADest);
void AjouterUtf8(StringView ATexte, std::string& ADest);
