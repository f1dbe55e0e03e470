#include "ErreurSysteme.h"

#include <cerrno>
#include <cstring>

int32_t DerniereErreurSysteme() noexcept { return errno; }

void ChangerDerniereErreurSysteme(int32_t ACode) noexcept { errno = ACode; }

std::string TexteErreurSysteme(int32_t ACode) {
  if (ACode <= 0) return {};
  char LTampon[256];
  // GNU strerror_r returns the text, which may or may not be in the buffer.
  const char* LTexte = strerror_r(ACode, LTampon, sizeof LTampon);
  if (!LTexte || std::strncmp(LTexte, "Unknown error", 13) == 0) return {};
  return LTexte;
}
