// The operating system's error codes and texts (errno and strerror_r).
#pragma once

#include <cstdint>
#include <string>

// The calling thread's last error (errno).
int32_t DerniereErreurSysteme() noexcept;
void ChangerDerniereErreurSysteme(int32_t ACode) noexcept;
// The operating system's text for the code, in UTF-8; empty for a code it does not know.
std::string TexteErreurSysteme(int32_t ACode);
