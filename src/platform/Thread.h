// Threads as we see them: a 32-bit identifier per thread, never 0.
#pragma once

#include <cstdint>

uint32_t IdThreadCourant() noexcept;
// Names the calling thread for debuggers and traces (cut to 15 bytes).
void NommerThreadCourant(const char* ANom) noexcept;
