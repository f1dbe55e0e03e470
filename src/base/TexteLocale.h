// Locale-aware text services, in place of Win32's string folding,
// mapping and comparison (FoldString, LCMapString, CompareString), over ICU.
//
// Collators are made from the user's default locale (ICU's, from LANG and
// LC_*; the POSIX locale falls back to the root collation) and kept per
// thread, one per comparison strength; normalisers are ICU's shared instances,
// looked up once per thread. Nothing here keeps other state.
//
// Ligature table of MAP_EXPAND_LIGATURES (our own, fixed, independent of ICU's
// data so that file names built from it never change):
//   Æ→AE æ→ae Œ→OE œ→oe ß→ss ẞ→SS Ĳ→IJ ĳ→ij
//   Ǆ→DŽ ǅ→Dž ǆ→dž Ǉ→LJ ǈ→Lj ǉ→lj Ǌ→NJ ǋ→Nj ǌ→nj Ǳ→DZ ǲ→Dz ǳ→dz
//   ﬀ→ff ﬁ→fi ﬂ→fl ﬃ→ffi ﬄ→ffl ﬅ→st ﬆ→st
// that is the Latin ligature letters (U+00C6, U+00E6, U+0152, U+0153, U+00DF,
// U+1E9E, U+0132, U+0133, U+01C4-U+01CC, U+01F1-U+01F3, U+FB00-U+FB06).
#pragma once

#include <cstdint>

#include "Chaine.h"

// Folding flags, with Win32's values (they are what callers store and pass).
inline constexpr uint32_t MAP_FOLDCZONE = 0x0010;         // compatibility forms → standard (NFKC/NFKD)
inline constexpr uint32_t MAP_PRECOMPOSED = 0x0020;       // composed form (NFC)
inline constexpr uint32_t MAP_COMPOSITE = 0x0040;         // decomposed form (NFD)
inline constexpr uint32_t MAP_FOLDDIGITS = 0x0080;        // every decimal digit → "0".."9"
inline constexpr uint32_t MAP_EXPAND_LIGATURES = 0x2000;  // ligatures → their letters (table above)

// Folds the text under the flags. False with an error code (errno style) for a
// flag combination the platform refuses: none of the flags, an unknown flag,
// MAP_PRECOMPOSED with MAP_COMPOSITE, or MAP_EXPAND_LIGATURES with either.
bool ReplierTexte(StringView ATexte, uint32_t AFlags, String& AResultat, int32_t& ACodeErreur);

// Three-way comparison (-1, 0, 1) with the user's locale.
int32_t ComparerTexteLocale(StringView A, StringView B, bool AIgnorerCasse, bool AIgnorerNonEspacement);

// Lower and upper case with the invariant locale (root rules: no Turkish or Lithuanian special casing):
// names that processes share never depend on a process's language.
String MinusculesInvariant(StringView ATexte);
String MajusculesInvariant(StringView ATexte);
// The user's locale as ICU names it ("" for the root locale), which MinusculesLocale follows.
const char* LocaleUtilisateur();
// Lower case with the user's locale.
String MinusculesLocale(StringView ATexte);
String MajusculesLocale(StringView ATexte);
