// The UTF-8 conversions of Chaine.h into storage the caller keeps: the
// decoding into a string whose storage is reused when large enough, the
// encoding appended to bytes already there. Same rules: malformed sequences
// and lone surrogates become U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "Chaine.h"

void Utf8VersChaine(std::string_view AUtf8, String& ADest);
// The same, written straight into ADest, which holds at least AUtf8.size() + 16
// units (no copy on the way, for secrets); the end of what was written.
char16_t* Utf8VersUnites(std::string_view AUtf8, char16_t* ADest);
void AjouterUtf8(StringView ATexte, std::string& ADest);

// Room enough for the UTF-8 of ATexte: three bytes a unit (a pair of units
// takes four), or for long texts their exact length, measured first.
size_t PlaceUtf8(StringView ATexte);
// Writes the UTF-8 of ATexte at ADest, which has PlaceUtf8(ATexte) bytes of
// room; returns the end of what was written.
char* EcrireUtf8(StringView ATexte, char* ADest);
// Writes the leading ASCII units of ATexte at ADest, one byte each (ADest has
// ATexte.size() bytes of room); returns how many (all of them for an ASCII
// text). A writer that expects ASCII reserves a byte a unit, writes this, and
// measures only the rest (PlaceUtf8) when it stops early.
size_t EcrireAscii(StringView ATexte, char* ADest);
