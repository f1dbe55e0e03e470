#include "Evenement.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

TEvenementAutoReset::~TEvenementAutoReset() {
  if (FDescripteur >= 0) close(FDescripteur);
}

bool TEvenementAutoReset::Creer() noexcept {
  if (FDescripteur >= 0) return true;
  FDescripteur = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return FDescripteur >= 0;
}

void TEvenementAutoReset::Signaler() noexcept {
  uint64_t LUn = 1;
  // The only failure left is a counter at its maximum: the event is signalled anyway.
  [[maybe_unused]] ssize_t n = write(FDescripteur, &LUn, sizeof LUn);
}

bool TEvenementAutoReset::Attendre(uint32_t ADelaiMs) noexcept { return Attendre(ADelaiMs, nullptr, 0); }

bool TEvenementAutoReset::Attendre(uint32_t ADelaiMs, const int* AAutres, size_t ANb, bool* APrets) noexcept {
  const int LDelai = ADelaiMs == CInfini ? -1 : (ADelaiMs > uint32_t(INT_MAX) ? INT_MAX : int(ADelaiMs));
  constexpr size_t CMax = 16;
  pollfd LAttentes[CMax + 1];
  LAttentes[0] = {FDescripteur, POLLIN, 0};
  const size_t n = std::min(ANb, CMax);
  for (size_t i = 0; i < n; ++i) LAttentes[i + 1] = {AAutres[i], POLLIN, 0};
  int r;
  do {
    r = poll(LAttentes, n + 1, LDelai);
  } while (r < 0 && errno == EINTR);
  if (APrets)
    for (size_t i = 0; i < ANb; ++i) APrets[i] = i < n && r > 0 && (LAttentes[i + 1].revents & POLLIN);
  if (r <= 0) return false;
  if (!(LAttentes[0].revents & POLLIN)) return true;  // another descriptor
  uint64_t LCompte = 0;
  // Reading takes the whole counter: the event is reset.
  return read(FDescripteur, &LCompte, sizeof LCompte) == sizeof LCompte;
}
