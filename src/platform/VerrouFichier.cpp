#include "VerrouFichier.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

TVerrouFichier::~TVerrouFichier() { Fermer(); }

bool TVerrouFichier::Ouvrir(const std::string& AChemin, bool ACreer) noexcept {
  Fermer();
  const int LCreation = ACreer ? O_CREAT : 0;
  int fd = open(AChemin.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | LCreation, 0666);
  // A lock file of another account may be readable only: a shared read is enough to lock.
  if (fd < 0 && errno == EACCES) fd = open(AChemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  FDescripteur = fd;
  FPossede = true;
  return true;
}

void TVerrouFichier::Adopter(int ADescripteur) noexcept {
  Fermer();
  FDescripteur = ADescripteur;
  FPossede = false;
}

bool TVerrouFichier::Essayer(bool AExclusif) noexcept {
  if (FDescripteur < 0) {
    errno = EBADF;
    return false;
  }
  int r;
  do r = flock(FDescripteur, (AExclusif ? LOCK_EX : LOCK_SH) | LOCK_NB);
  while (r != 0 && errno == EINTR);
  FPris = r == 0;
  return FPris;
}

bool TVerrouFichier::Prendre(bool AExclusif, int64_t ADelaiMs) noexcept {
  using namespace std::chrono;
  const auto LDebut = steady_clock::now();
  const auto LLimite = LDebut + milliseconds(ADelaiMs < 0 ? 0 : ADelaiMs);
  for (;;) {
    if (Essayer(AExclusif)) return true;
    if (errno != EWOULDBLOCK) return false;
    const auto LMaintenant = steady_clock::now();
    if (LMaintenant >= LLimite) {
      errno = EWOULDBLOCK;
      return false;
    }
    // Each pause an eighth of the wait so far: the lock is taken at most an
    // eighth of the wait after it went (a lock held a moment, 50 µs after),
    // and a long wait polls every 2 ms.
    const steady_clock::duration LPause =
        std::clamp<steady_clock::duration>((LMaintenant - LDebut) / 8, microseconds(50), milliseconds(2));
    std::this_thread::sleep_for(std::min<steady_clock::duration>(LPause, LLimite - LMaintenant));
  }
}

void TVerrouFichier::Relacher() noexcept {
  if (FDescripteur >= 0 && FPris) flock(FDescripteur, LOCK_UN);
  FPris = false;
}

void TVerrouFichier::Fermer() noexcept {
  Relacher();
  if (FDescripteur >= 0 && FPossede) close(FDescripteur);
  FDescripteur = -1;
  FPossede = false;
}
