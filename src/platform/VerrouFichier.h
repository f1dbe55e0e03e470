// Advisory locks on files (flock), in place of Win32's named mutexes and
// semaphores: a lock file whose name stands for the object's name, shared by
// every process that opens the same path.
//
// A lock belongs to the open file description: two TVerrouFichier objects on
// one path, in one process or in two, exclude each other. The lock goes when
// the object is destroyed or the process ends. Waits are bounded: a holder that
// never lets go makes Prendre answer false, never hang.
//
//   TVerrouFichier LVerrou;
//   if (!LVerrou.Ouvrir("/run/user/1000/slot", true)) ...errno...
//   if (LVerrou.Prendre(true, 5000)) { ...; LVerrou.Relacher(); }
#pragma once

#include <cstdint>
#include <string>

class TVerrouFichier {
 public:
  TVerrouFichier() = default;
  ~TVerrouFichier();
  TVerrouFichier(const TVerrouFichier&) = delete;
  TVerrouFichier& operator=(const TVerrouFichier&) = delete;

  // Opens (ACreer: creates, mode 0666 less the umask) the lock file; a symbolic
  // link is refused. False with errno set on failure.
  bool Ouvrir(const std::string& AChemin, bool ACreer) noexcept;
  // Adopts a descriptor already open (a file being read, for instance); not closed here.
  void Adopter(int ADescripteur) noexcept;
  bool EstOuvert() const noexcept { return FDescripteur >= 0; }

  // Without waiting; false (errno EWOULDBLOCK) when another holder has it.
  bool Essayer(bool AExclusif) noexcept;
  // Waits at most ADelaiMs (polling every eighth of the time waited so far, from
  // every 50 µs up to every 2 ms); false when the delay ran out.
  bool Prendre(bool AExclusif, int64_t ADelaiMs) noexcept;
  void Relacher() noexcept;
  bool EstPris() const noexcept { return FPris; }
  void Fermer() noexcept;

 private:
  int FDescripteur = -1;
  bool FPossede = false;
  bool FPris = false;
};
