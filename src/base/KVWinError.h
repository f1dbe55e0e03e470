// Failed operating-system calls as exceptions, with one message pattern.
//
// A pattern takes three numbered arguments, always in this order: 0 the error
// code (printed "0x%0:.8x": eight upper-case digits of its unsigned 32 bits),
// 1 the operating system's text for the code, 2 the name of the failed call. Here the code
// is errno (or a library's own code) and the text comes from the platform.
//
//   if (fd < 0) throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"open");
#pragma once

#include <cstdint>

#include "ChaineRessource.h"
#include "Exceptions.h"

inline constexpr TChaineRessource SErreurInterneWindows{u"Erreur interne (%2:s, 0x%0:.8x) : %1:s"};

// The operating system's text for a code: trailing blanks, control characters and full stops removed.
String TexteErreurWindows(int32_t ACode);

String FormaterErreurWindows(StringView AModele, int32_t ACode, StringView AFonction);
String FormaterErreurWindowsRes(const TChaineRessource& AModele, int32_t ACode, StringView AFonction);
// The same with a text already obtained for the code (a library's own error text).
String FormaterErreurAvecTexte(StringView AModele, int32_t ACode, StringView ATexte, StringView AFonction);

Exception CreerExceptionErreurWindows(StringView AModele, int32_t ACode, StringView AFonction);
Exception CreerExceptionErreurWindowsRes(const TChaineRessource& AModele, int32_t ACode, StringView AFonction);

int32_t DerniereErreurWindows() noexcept;
// 0 when the call succeeded, else the last error.
int32_t ErreurWindowsSiEchec(bool ASucces) noexcept;

// The "Derniere" forms read the last error first of all, before anything can overwrite it.
String FormaterDerniereErreurWindows(StringView AModele, StringView AFonction);
String FormaterDerniereErreurWindowsRes(const TChaineRessource& AModele, StringView AFonction);
Exception CreerExceptionDerniereErreurWindows(StringView AModele, StringView AFonction);
Exception CreerExceptionDerniereErreurWindowsRes(const TChaineRessource& AModele, StringView AFonction);
