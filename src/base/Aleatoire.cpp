#include "Aleatoire.h"

#include <sys/random.h>

#include <cerrno>

#include "Exceptions.h"

void OctetsAleatoires(void* ATampon, size_t ALongueur) {
  auto* p = static_cast<uint8_t*>(ATampon);
  size_t lus = 0;
  while (lus < ALongueur) {
    ssize_t r = getrandom(p + lus, ALongueur - lus, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw EOSError(u"Erreur interne (getrandom, 0x%0:.8x)", errno);
    }
    lus += static_cast<size_t>(r);
  }
}

uint32_t EntierAleatoire(uint32_t ABorne) {
  if (ABorne <= 1) return 0;
  // Rejection of the top partial range keeps every value equally likely.
  const uint32_t limite = UINT32_MAX - (UINT32_MAX % ABorne + 1) % ABorne;
  uint32_t v;
  do OctetsAleatoires(&v, sizeof v);
  while (v > limite);
  return v % ABorne;
}
