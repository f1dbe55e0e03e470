// Preferred user-interface languages, of the process and of each thread.
//
// The language a text is shown in is decided per thread: the translation
// dictionary asks the calling thread for its languages on every look-up
// (LanguesUIPrefereesAvecRepli). Languages are Windows language identifiers
// (1036 French of France, 12 neutral French, 2057 English of the United
// Kingdom), most preferred first. A thread has a list of its own (empty by
// default: the thread follows the process); the process has one, set at
// start-up from the chosen language; the user's own comes from the locale
// variables (LC_ALL, LC_MESSAGES, LANG).
//
// A call served for a remote caller runs under the caller's languages: the
// linguistic-preference annex data (communication/DonneesAnnexes.h) writes the
// caller's LanguesUIPrefereesAvecRepli and sets them as the serving thread's
// own for the duration of the call.
#pragma once

#include <cstdint>
#include <vector>

#include "Chaine.h"

using TypeLanguesUI = std::vector<uint16_t>;

// The neutral language of an identifier: sub-language bits cleared (1036 → 12).
constexpr uint16_t IdLangueNeutre(uint16_t AIdLangue) { return static_cast<uint16_t>(AIdLangue & 0x3FF); }

// The process's languages (empty until set).
void DefinirLanguesUIPrefereesProcessus(const TypeLanguesUI& ALangues);
TypeLanguesUI LanguesUIPrefereesProcessus();

// The calling thread's own languages only.
TypeLanguesUI LanguesUIPrefereesThread();
void ChangerLanguesUIPrefereesThread(const TypeLanguesUI& ALangues);

// The languages the calling thread should use: its own when it has some, else the process's, else
// the user's language followed by its neutral language (none for the C and POSIX locales).
TypeLanguesUI LanguesUIPrefereesAvecRepli();

// The same as locale names ("fr-FR", "fr"); identifiers without a name are left out.
std::vector<String> NomsLanguesUIPrefereesThread();

// The user's language from the locale variables (1036 for LANG=fr_FR.UTF-8); 0 for C, POSIX or none.
uint16_t IdLangueUtilisateur();
