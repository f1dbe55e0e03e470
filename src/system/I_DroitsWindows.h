// Rights: security descriptors made from SDDL texts for the objects we create
// (files, folders, sockets), the grant to the program's users of a file or
// folder, and whether the caller is an administrator.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

#include "DescripteurSecurite.h"
#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"

inline constexpr TChaineRessource SDescripteurSecuriteNonCree{
    u"Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s"};

inline constexpr StringView CSddlSansControleDAcces = u"D:NO_ACCESS_CONTROL";

// What a creation call receives: the descriptor, and whether the descriptor
// (file, socket) it creates is inherited by child processes.
struct TypeAttributsSecurite {
  uint32_t nLength = 24;
  const TDescripteurSecurite* lpSecurityDescriptor = nullptr;
  bool bInheritHandle = false;
};

struct IDroitsWindows : IInterface {
  ORVIK_INTERFACE(IDroitsWindows, IInterface, "{9BAC2093-84CC-42D6-861C-0E9B8FE9867B}")
  virtual TypeAttributsSecurite* GetAttributsSecurite() = 0;
  virtual const TDescripteurSecurite* GetDescripteur() = 0;
  virtual uint32_t GetTailleDescripteur() = 0;
};

class TDroitsWindows : public TImplemente<TObjetInterfacable, IDroitsWindows> {
 public:
  // Raises the descriptor message (EINVAL) when the text cannot be read.
  TDroitsWindows(bool AAutoLiberation, StringView ASddl, bool AHeritable);
  TypeAttributsSecurite* GetAttributsSecurite() override { return &FAttributs; }
  const TDescripteurSecurite* GetDescripteur() override { return &FDescripteur; }
  uint32_t GetTailleDescripteur() override { return FTaille; }

 private:
  TypeAttributsSecurite FAttributs;
  uint32_t FTaille = 0;
  TDescripteurSecurite FDescripteur;
};

// "D:NO_ACCESS_CONTROL" is taken as it stands (an absolute descriptor of 40
// bytes); applied here it leaves the object to its owner alone, never to everyone.
TRef<IDroitsWindows> CreerDroitsWindows(StringView ASddl, bool AHeritable);

// Gives the program's users (the dedicated group) read and write access to a
// file, or to a folder and what it holds (new entries inherit the group):
// never to "other", and executables keep their modes. Returns 0 or an errno:
// EINVAL when the dedicated group does not exist, ELOOP for a symbolic link.
// Unless AForcer, a grant already in place is left untouched.
//
// The walk holds descriptors, never paths: each entry is opened from its
// folder's descriptor without following a link (O_PATH | O_NOFOLLOW) and
// changed through that descriptor, so an entry swapped for a link while the
// walk runs is met as the link and left alone. Links, sockets, pipes and
// devices keep their rights, so do files with other names (hard links) and
// what another file system mounted inside holds; at most 64 levels (ELOOP)
// and a million entries (EFBIG).
int32_t AccorderAccesUtilisateursWindows(StringView APath, bool AForcer);
// The same grant from a descriptor of the file or folder (O_PATH or open). AArret (a flag a signal
// handler sets) is read before each entry: once set, the walk ends there with EINTR, every entry
// before it granted whole (group, then mode) and every entry after it untouched.
int32_t AccorderAccesUtilisateursDescripteur(int AFd, bool AForcer, const volatile std::sig_atomic_t* AArret = nullptr);

// Opens an installed folder for the work of an administrator (an absolute path
// written without "." or ".." parts, empty parts or final "/"): each part is
// opened from the previous one's descriptor without following a link, every
// folder on the way is root's and writable by no one else (or sticky), and the
// folder itself is root's, of root's group or the program's users', and not
// writable by others. With ACreer, a missing last part is made (mode 02770,
// root and the program's users). A descriptor (O_RDONLY | O_DIRECTORY), or -1
// with errno: EINVAL for such a path, ELOOP or ENOTDIR for a link, EPERM for a
// folder owned otherwise.
int OuvrirDossierInstalle(const std::string& AChemin, bool ACreer);

// The caller runs with administrator rights (effective uid 0); a member of
// the administrators' group without elevation is not one.
bool EstMembreAdministrateurs();
