// Which thread owns the process-wide extension dictionary
// (DictionnaireExtensions.h): the main thread, for the services that must tell
// it apart from the others without touching the dictionary.
#pragma once

#include <cstdint>

// IdThreadCourant's number of the owner, 0 while no thread has touched the dictionary. Any thread.
uint32_t ThreadProprietaireExtensions() noexcept;
