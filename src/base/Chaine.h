// Our text type and its conversions at the edges.
//
// Text is UTF-16 (`String`, a std::u16string), so lengths, positions and single
// characters mean what our code means by them. UTF-8 appears only where text
// leaves the process: file names, libraries (libxml2, OpenSSL, libcurl), sockets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SetOf.h"

using String = std::u16string;
using StringView = std::u16string_view;
using TBytes = std::basic_string<uint8_t>;

// UTF-8 → UTF-16. Malformed sequences become U+FFFD; nothing raises.
String Utf8VersChaine(std::string_view AUtf8);
// UTF-16 → UTF-8. A lone surrogate becomes U+FFFD; nothing raises.
std::string ChaineVersUtf8(StringView ATexte);

// Plain ASCII (or Latin-1) bytes widened unit by unit; for literals in code.
String AsciiVersChaine(std::string_view AAscii);

inline String operator""_s(const char16_t* ATexte, size_t ALongueur) { return String(ATexte, ALongueur); }

// ---------------------------------------------------------------------------
// Text routines of the whole program. Positions count UTF-16 units from 1; 0
// means not found. No state; any thread.

using TStringDynArray = std::vector<String>;

// The run-time library's string-comparison options ("set of TCompareOption"): ignore
// case is member 2 (value 4), ignore non-spacing characters member 4 (value 16).
enum class TCompareOption : uint8_t {
  coLingIgnoreCase,
  coLingIgnoreDiacritic,
  coIgnoreCase,
  coIgnoreKanatype,
  coIgnoreNonSpace,
  coIgnoreSymbols,
  coIgnoreWidth,
  coLingCasing,
  coDigitAsNumbers,
  coStringSort
};
using enum TCompareOption;
ORVIK_BORNES_ENSEMBLE(TCompareOption, TCompareOption::coLingIgnoreCase, TCompareOption::coStringSort)
// The set itself, as the platform names it (two bytes).
using TCompareOptions = TypeSetOf<TCompareOption>;

// Last occurrence of the character at or before ALimite (≤ 0 or beyond the length: the whole text).
int32_t DernierePositionCaractere(char16_t ACaractere, StringView ATexte, int32_t ALimite = 0);
// Greatest start of the substring, at most ALimite when it is above 0; exact match.
int32_t DernierePositionSousChaine(StringView ASousChaine, StringView ATexte, int32_t ALimite = 0);
// Removes every occurrence of each character of ACaracteres.
void SupprimerCaracteres(String& ATexte, StringView ACaracteres);
// The part before the first separator; the source keeps what follows it. Without
// a separator: the whole source, which is emptied.
String ExtraireJusquaCaractere(String& ASource, char16_t ASeparateur);
String ExtraireJusquaChaine(String& ASource, StringView ASeparateur);
bool CaractereDansChaine(char16_t ACaractere, StringView ATexte);
// Appends the separator when the text is not empty, then the addition (even empty).
void AjouterAvecSeparateur(String& ATexte, StringView AAjout, StringView ASeparateur);
void AjouterLigne(String& ATexte, StringView ALigne);
// Items between separators; at most AMaximum items (negative: no maximum; the
// last one takes the rest of the text); with ASupprimerEspaces, characters up
// to U+0020 are trimmed from both ends of each item.
TStringDynArray DecouperChaine(StringView ATexte, StringView ASeparateur, int32_t AMaximum = -1,
                               bool ASupprimerEspaces = false);
// The longest common prefix, taken from A; without case, characters are compared
// lower-cased one by one with the user's locale.
String PrefixeCommun(StringView A, StringView B, bool ASensibleCasse);
// Win32's FoldString mapping under its MAP_* flags (TexteLocale.h); raises
// the internal-error exception ("FoldString") when the flags are refused.
String ReplierChaine(StringView ATexte, uint32_t AFlags);
// Removes the combining diacritical marks U+0300-U+036F after decomposition, then recomposes.
String SupprimerDiacritiques(StringView ATexte);
String DevelopperLigatures(StringView ATexte);
// U+0131 → "i", U+0130 → "I"; nothing else changes.
String RemplacerITurcs(StringView ATexte);
// Prepares a text for a search: Turkish i's (when options are given and ATurc),
// diacritics (coIgnoreNonSpace), case (coIgnoreCase, invariant lower case).
String NormaliserPourRecherche(StringView ATexte, TCompareOptions AOptions, bool ATurc);
// Every item terminated by the separator; separator and escape characters escaped.
String JoindreAvecEchappement(const TStringDynArray& AElements, char16_t ASeparateur, char16_t AEchappement);
// The inverse; a text whose last item is not terminated (or that ends with an
// escape) raises Exception "Chaîne de caractères tronquée".
TStringDynArray SeparerAvecEchappement(StringView ATexte, char16_t ASeparateur, char16_t AEchappement);
// A safe ASCII file name: ligatures expanded, US-ASCII conversion, then ? * , " ~ / \ < > : | removed.
String ChaineEnNomAscii(StringView ATexte);
// The same with every space replaced by "_".
String ChaineEnNomAsciiSansEspace(StringView ATexte);
// Characters up to U+0020 trimmed from both ends (the run-time library's Trim).
String Trim(StringView ATexte);
