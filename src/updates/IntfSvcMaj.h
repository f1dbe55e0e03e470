// The pipe to the local update service: its name, the client kind of the
// console's services on it, and the start-up of what travels on it
// (IntfSvcMaj.decl for the interfaces and records).
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "updates/IntfSvcMaj.gen.h"

// The service's pipe. Run by a system account, the service serves it in the services' folder
// (README, "pipe NAME"), where a console connects only to a server of that folder's owner.
inline constexpr StringView CNomTubeSvcMaj = u"\\\\.\\pipe\\OrvikTessaline\\ServiceMiseAJour\\v1.0";
// The client kind the console's services on the pipe are offered to.
inline constexpr uint32_t CTypeClientSvcMaj = 0x40;
// The special authorisation of every operation on the pipe, both ways: control messages, under the
// control cipher (the pipe sets no channel key).
inline constexpr int32_t CAutorisationsClientSvcMaj = 0x100;

// Declares the service's error and journal-event classes (in that order) and the interfaces the
// console calls on the pipe. Runs once; later calls do nothing. Main thread.
void DemarrerSvcMaj();
