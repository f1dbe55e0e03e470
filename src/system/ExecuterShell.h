// Running a shell verb on a file or address, as our small utility
// does: no window owner, no parameters, no folder; the default verb when empty.
#pragma once

#include "base/Chaine.h"

// True when the launch succeeded ("open"/"" and "explore" go through xdg-open,
// "runas" through pkexec; the name reaches the program as one argument, never a shell).
bool ExecuterShell(StringView AFichier, StringView AVerbe);
