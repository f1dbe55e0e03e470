// One line to the system log under the program's name, for the requests and
// settings of the framework that an administrator should be able to find.
#pragma once

#include "base/Chaine.h"
#include "platform/JournalSysteme.h"

// ANiveau: CNiveauNotice, CNiveauAvertissement … (user facility). Never raises.
void TracerJournalSysteme(int ANiveau, StringView AMessage) noexcept;

// A developer's trace: the system log at the debugging level. Never raises.
void OutputDebugString(StringView AMessage) noexcept;
