#include "I_DroitsWindows.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/KVWinError.h"

TDroitsWindows::TDroitsWindows(bool AAutoLiberation, StringView ASddl, bool AHeritable) : TImplemente(AAutoLiberation) {
  FAttributs.bInheritHandle = AHeritable;
  if (ASddl == CSddlSansControleDAcces) {
    FDescripteur.Dacl.Presente = true;
    FDescripteur.Dacl.SansControleDAcces = true;
    FTaille = 40;
  } else {
    try {
      FDescripteur = TDescripteurSecurite::Lire(ASddl);
    } catch (const EDescripteurSecurite&) {
      throw CreerExceptionErreurWindowsRes(SDescripteurSecuriteNonCree, EINVAL, u"");
    }
    FTaille = FDescripteur.TailleBinaire();
  }
  FAttributs.lpSecurityDescriptor = &FDescripteur;
}

TRef<IDroitsWindows> CreerDroitsWindows(StringView ASddl, bool AHeritable) {
  return NouveauRef<TDroitsWindows>(true, ASddl, AHeritable);
}

namespace {

bool AccordEnPlace(const struct stat& st, gid_t AGroupe) {
  if (st.st_gid != AGroupe) return false;
  if (S_ISDIR(st.st_mode)) return (st.st_mode & (S_IRWXG | S_ISGID)) == (S_IRWXG | S_ISGID);
  return (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
}

int Accorder(const std::string& AChemin, gid_t AGroupe, bool AForcer) {
  struct stat st;
  if (lstat(AChemin.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return 0;  // links are not followed
  const bool LDossier = S_ISDIR(st.st_mode);
  // Executables keep their group and modes: nobody else may rewrite a program.
  if (!LDossier && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return 0;
  if (AForcer || !AccordEnPlace(st, AGroupe)) {
    if (st.st_gid != AGroupe && lchown(AChemin.c_str(), static_cast<uid_t>(-1), AGroupe) != 0) return errno;
    mode_t LMode = (st.st_mode & 07777 & ~S_IWOTH) | S_IRGRP | S_IWGRP | (LDossier ? (S_IXGRP | S_ISGID) : 0);
    if (chmod(AChemin.c_str(), LMode) != 0) return errno;
  }
  if (!LDossier) return 0;
  DIR* d = opendir(AChemin.c_str());
  if (!d) return errno;
  int LErreur = 0;
  while (dirent* e = readdir(d)) {
    std::string LNom = e->d_name;
    if (LNom == "." || LNom == "..") continue;
    if ((LErreur = Accorder(std::string(AChemin).append("/").append(LNom), AGroupe, AForcer)) != 0) break;
  }
  closedir(d);
  return LErreur;
}

}  // namespace

int32_t AccorderAccesUtilisateursWindows(StringView APath, bool AForcer) {
  gid_t LGroupe = 0;
  if (!GidGroupeUtilisateursDedie(LGroupe)) return EINVAL;
  std::string LChemin = ChaineVersUtf8(APath);
  struct stat st;
  if (lstat(LChemin.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  return Accorder(LChemin, LGroupe, AForcer);
}

bool EstMembreAdministrateurs() { return geteuid() == 0; }
