// Channels and the codes of the transport.
//
// A channel is the handle of one open connection, carried as an unsigned
// pointer-sized integer; CCanalAucun (-1) means no channel and is also the
// channel of errors that concern none. The codes are those of the completion
// port (platform/PortCompletion.h): Windows codes where the stack tests them.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"

using TypeCanal = uintptr_t;
inline constexpr TypeCanal CCanalAucun = ~TypeCanal(0);

// Our text for a transport code (as the Windows-error pattern wants it).
String TexteErreurCommunication(int32_t ACode);
// A message pattern "… (0x%0:.8x) : %1:s" filled with a code and its text.
String FormaterErreurCommunication(const TChaineRessource& AModele, int32_t ACode);
