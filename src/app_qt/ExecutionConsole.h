// The console mode of the executable: the platform application over Qt, the
// relay console's application object with the forbidden ports, its run and
// its destruction (before the platform application); the exit code. SIGTERM and
// SIGINT from the same account end the main loop as a closing of the window.
#pragma once

#include <cstdint>

struct IInformationApplication;

int32_t ExecuterConsole(IInformationApplication* AInformation, int& argc, char** argv);
