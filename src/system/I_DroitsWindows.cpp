#include "I_DroitsWindows.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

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

// Deep enough for any data folder, shallow enough that the descriptors held (two a level) stay few.
constexpr int CProfondeurMaxAccord = 64;
constexpr uint64_t CEntreesMaxAccord = 1'000'000;

struct TParcoursAccord {
  gid_t Groupe;
  bool Forcer;
  dev_t Peripherique;
  const volatile std::sig_atomic_t* Arret;
  uint64_t Entrees = 0;
};

class TDescripteur {
 public:
  explicit TDescripteur(int AFd) noexcept : FFd(AFd) {}
  TDescripteur(const TDescripteur&) = delete;
  TDescripteur& operator=(const TDescripteur&) = delete;
  ~TDescripteur() {
    if (FFd >= 0) close(FFd);
  }
  int Get() const noexcept { return FFd; }
  int Rendre() noexcept { return std::exchange(FFd, -1); }
  void Remplacer(int AFd) noexcept {
    if (FFd >= 0) close(FFd);
    FFd = AFd;
  }

 private:
  int FFd;
};

// The mode of an O_PATH descriptor changed through its /proc link, which names the very file the
// descriptor holds (fchmod does not take such a descriptor, and no path is resolved again).
int ChangerModeDescripteur(int AFd, mode_t AMode) {
  char LLien[40];
  std::snprintf(LLien, sizeof LLien, "/proc/self/fd/%d", AFd);
  return chmod(LLien, AMode) == 0 ? 0 : errno;
}

int AccorderDescripteur(int AFd, const struct stat& st, TParcoursAccord& p, int AProfondeur);

// What a folder holds, each entry opened from the folder's descriptor without following a link.
int AccorderContenu(int ADossier, TParcoursAccord& p, int AProfondeur) {
  if (AProfondeur >= CProfondeurMaxAccord) return ELOOP;
  const int LLecture = openat(ADossier, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (LLecture < 0) return errno;
  DIR* d = fdopendir(LLecture);
  if (!d) {
    const int e = errno;
    close(LLecture);
    return e;
  }
  int LErreur = 0;
  while (LErreur == 0) {
    errno = 0;
    const dirent* e = readdir(d);
    if (!e) {
      LErreur = errno;
      break;
    }
    const std::string_view LNom = e->d_name;
    if (LNom == "." || LNom == "..") continue;
    if (p.Arret && *p.Arret) {
      LErreur = EINTR;
      break;
    }
    if (++p.Entrees > CEntreesMaxAccord) {
      LErreur = EFBIG;
      break;
    }
    // The entry itself, whatever it has become since it was listed: a link is held as a link.
    TDescripteur f(openat(dirfd(d), e->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (f.Get() < 0) {
      if (errno != ENOENT) LErreur = errno;  // removed meanwhile: nothing to grant
      continue;
    }
    struct stat fs {};
    if (fstat(f.Get(), &fs) != 0) {
      LErreur = errno;
      continue;
    }
    LErreur = AccorderDescripteur(f.Get(), fs, p, AProfondeur + 1);
  }
  closedir(d);
  return LErreur;
}

int AccorderDescripteur(int AFd, const struct stat& st, TParcoursAccord& p, int AProfondeur) {
  // Links are never followed; sockets, pipes and devices keep their rights; another file system
  // mounted inside is not entered.
  const bool LDossier = S_ISDIR(st.st_mode);
  if (!LDossier && !S_ISREG(st.st_mode)) return 0;
  if (st.st_dev != p.Peripherique) return 0;
  // Executables keep their group and modes: nobody else may rewrite a program. A file with another
  // name elsewhere (a hard link) may be someone else's file: it keeps its rights too.
  if (!LDossier && ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) || st.st_nlink > 1)) return 0;
  if (p.Forcer || !AccordEnPlace(st, p.Groupe)) {
    if (st.st_gid != p.Groupe && fchownat(AFd, "", static_cast<uid_t>(-1), p.Groupe, AT_EMPTY_PATH) != 0) return errno;
    const mode_t LMode = LDossier ? ((st.st_mode & 07777 & ~S_IWOTH) | S_IRWXG | S_ISGID)
                                  : ((st.st_mode & 0777 & ~S_IWOTH) | S_IRGRP | S_IWGRP);
    if (const int e = ChangerModeDescripteur(AFd, LMode); e != 0) return e;
  }
  return LDossier ? AccorderContenu(AFd, p, AProfondeur) : 0;
}

bool EstProprieteDeRacine(const struct stat& st) { return st.st_uid == 0; }

// A folder on the way to an installed folder: root's, and writable by no one else unless sticky
// (another account can then neither remove nor rename what it does not own).
bool EstDossierSurDuChemin(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || !EstProprieteDeRacine(st)) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

int32_t AccorderAccesUtilisateursDescripteur(int AFd, bool AForcer, const volatile std::sig_atomic_t* AArret) {
  gid_t LGroupe = 0;
  if (!GidGroupeUtilisateursDedie(LGroupe)) return EINVAL;
  struct stat st {};
  if (fstat(AFd, &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  TParcoursAccord p{LGroupe, AForcer, st.st_dev, AArret};
  return AccorderDescripteur(AFd, st, p, 0);
}

int32_t AccorderAccesUtilisateursWindows(StringView APath, bool AForcer) {
  const std::string LChemin = ChaineVersUtf8(APath);
  TDescripteur f(open(LChemin.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (f.Get() < 0) return errno;
  return AccorderAccesUtilisateursDescripteur(f.Get(), AForcer);
}

int OuvrirDossierInstalle(const std::string& AChemin, bool ACreer) {
  if (AChemin.size() < 2 || AChemin.front() != '/' || AChemin.back() == '/') {
    errno = EINVAL;
    return -1;
  }
  std::vector<std::string> LParties;
  for (size_t i = 1; i <= AChemin.size();) {
    const size_t j = std::min(AChemin.find('/', i), AChemin.size());
    const std::string LPartie = AChemin.substr(i, j - i);
    // Written as the path is meant: no empty part, no "." or "..".
    if (LPartie.empty() || LPartie == "." || LPartie == "..") {
      errno = EINVAL;
      return -1;
    }
    LParties.push_back(LPartie);
    i = j + 1;
  }
  TDescripteur d(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Get() < 0) return -1;
  for (size_t i = 0; i < LParties.size(); ++i) {
    struct stat st {};
    if (fstat(d.Get(), &st) != 0) return -1;
    if (!EstDossierSurDuChemin(st)) {
      errno = EPERM;
      return -1;
    }
    const bool LDernier = i + 1 == LParties.size();
    int f = openat(d.Get(), LParties[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0 && errno == ENOENT && LDernier && ACreer) {
      gid_t LGroupe = 0;
      if (!GidGroupeUtilisateursDedie(LGroupe)) {
        errno = EINVAL;
        return -1;
      }
      if (mkdirat(d.Get(), LParties[i].c_str(), 0700) != 0 && errno != EEXIST) return -1;
      f = openat(d.Get(), LParties[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (f >= 0 &&
          (fstat(f, &st) != 0 || !EstProprieteDeRacine(st) || fchown(f, 0, LGroupe) != 0 || fchmod(f, 02770) != 0)) {
        const int e = errno;
        close(f);
        errno = e;
        return -1;
      }
    }
    // A link (ELOOP, or ENOTDIR for a link with O_DIRECTORY) is refused as it is.
    if (f < 0) return -1;
    d.Remplacer(f);
  }
  // The folder itself: root's, of root's group or the program's users', never writable by others.
  struct stat st {};
  if (fstat(d.Get(), &st) != 0) return -1;
  gid_t LGroupe = 0;
  const bool LGroupeConnu = GidGroupeUtilisateursDedie(LGroupe);
  if (!S_ISDIR(st.st_mode) || !EstProprieteDeRacine(st) || (st.st_mode & S_IWOTH) ||
      !(st.st_gid == 0 || (LGroupeConnu && st.st_gid == LGroupe))) {
    errno = EPERM;
    return -1;
  }
  return d.Rendre();
}

bool EstMembreAdministrateurs() { return geteuid() == 0; }
