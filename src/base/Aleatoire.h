// Random values from the kernel's random source (getrandom), never from a
// clock-seeded generator: passwords, identifiers, GUIDs.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer; a failure of the source raises EOSError.
void OctetsAleatoires(void* ATampon, size_t ALongueur);
// Uniform in [0, ABorne); 0 when ABorne is 0.
uint32_t EntierAleatoire(uint32_t ABorne);
