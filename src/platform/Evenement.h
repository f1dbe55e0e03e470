// An auto-reset event: one thread sleeps on it, any thread signals it.
//
// Signals given while nobody sleeps are kept (several collapse into one) and
// end the next sleep at once; a sleep that returns consumes the signal. The
// calls follow Win32's habit: creation returns false and leaves errno
// when the system refuses the descriptor.
#pragma once

#include <cstddef>
#include <cstdint>

// What the sleeps of a wait said of a descriptor it watches since it was last asked.
enum class TypeEtatDescripteur : uint8_t {
  edInconnu,      // the wait cannot tell
  edPret,         // a sleep found it readable
  edCalme,        // a sleep ended without it being readable
  edSansSommeil,  // no sleep ended
};

class TEvenementAutoReset {
 public:
  static constexpr uint32_t CInfini = 0xFFFFFFFFu;

  TEvenementAutoReset() = default;
  ~TEvenementAutoReset();
  TEvenementAutoReset(const TEvenementAutoReset&) = delete;
  TEvenementAutoReset& operator=(const TEvenementAutoReset&) = delete;

  // Not signalled at creation; false (errno set) when the system refuses.
  bool Creer() noexcept;
  bool EstCree() const noexcept { return FDescripteur >= 0; }
  // Any thread.
  void Signaler() noexcept;
  // The owning thread: true when signalled within ADelaiMs (CInfini: no bound).
  bool Attendre(uint32_t ADelaiMs) noexcept;
  // The same, also ending (true) as soon as one of ANb other descriptors is
  // readable; those are not read. APrets (ANb entries, or nil): whether each
  // was readable when the sleep ended.
  bool Attendre(uint32_t ADelaiMs, const int* AAutres, size_t ANb, bool* APrets = nullptr) noexcept;

 private:
  int FDescripteur = -1;
};
