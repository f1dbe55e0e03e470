#include "TubesLocaux.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "DossiersProgramme.h"
#include "PortCompletion.h"

namespace {
constexpr size_t CTailleMaxChemin = sizeof(sockaddr_un{}.sun_path) - 1;  // 107 bytes and the null

bool CreerRepertoirePrive(const std::string& AChemin, int32_t& ACode) {
  int LErreur = 0;
  const bool LPrive = DossierPrive(AChemin, LErreur);
  ACode = CodeDepuisErrno(LErreur);
  return LPrive;
}

bool RemplirAdresse(const std::string& AChemin, sockaddr_un& AAdresse, int32_t& ACode) {
  if (AChemin.empty() || AChemin.size() > CTailleMaxChemin) {
    ACode = CodesPort::CODE_FICHIER_INTROUVABLE;
    return false;
  }
  std::memset(&AAdresse, 0, sizeof AAdresse);
  AAdresse.sun_family = AF_UNIX;
  std::memcpy(AAdresse.sun_path, AChemin.data(), AChemin.size());
  return true;
}

bool PairDuCompte(int AFd, uid_t ACompte) {
  ucred c{};
  socklen_t l = sizeof c;
  return getsockopt(AFd, SOL_SOCKET, SO_PEERCRED, &c, &l) == 0 && c.uid == ACompte;
}

// The services' folder as a client may trust it: a real folder (not a link) that neither its group nor
// others may write in. AEtat: what lstat says of it.
bool ServicesDeConfiance(struct stat& AEtat) {
  return lstat(RepertoireTubesServices().c_str(), &AEtat) == 0 && S_ISDIR(AEtat.st_mode) &&
         (AEtat.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether the account AUid belongs to the group AGroupe (its own group or one of its others).
bool MembreDuGroupe(uid_t AUid, gid_t AGroupe) {
  std::vector<char> LTampon(16384);
  passwd LCompte{};
  passwd* p = nullptr;
  if (getpwuid_r(AUid, &LCompte, LTampon.data(), LTampon.size(), &p) != 0 || !p) return false;
  if (p->pw_gid == AGroupe) return true;
  int n = 64;
  std::vector<gid_t> LGroupes(static_cast<size_t>(n));
  if (getgrouplist(p->pw_name, p->pw_gid, LGroupes.data(), &n) < 0) {
    LGroupes.resize(static_cast<size_t>(n));
    if (getgrouplist(p->pw_name, p->pw_gid, LGroupes.data(), &n) < 0) return false;
  }
  for (int i = 0; i < n; ++i)
    if (LGroupes[static_cast<size_t>(i)] == AGroupe) return true;
  return false;
}

// Whether a socket listens on the path. The kernel's table of Unix sockets
// answers without connecting (a probe connection would reach the live server).
bool EcouteVivante(const std::string& AChemin) {
  std::FILE* f = std::fopen("/proc/net/unix", "re");
  if (!f) {
    sockaddr_un LAdresse;
    int32_t LCode;
    if (!RemplirAdresse(AChemin, LAdresse, LCode)) return false;
    bool LVivant = false;
    for (int LType : {SOCK_STREAM, SOCK_SEQPACKET}) {
      int LSonde = socket(AF_UNIX, LType | SOCK_CLOEXEC, 0);
      if (LSonde < 0) continue;
      if (connect(LSonde, reinterpret_cast<sockaddr*>(&LAdresse), sizeof LAdresse) == 0) LVivant = true;
      close(LSonde);
    }
    return LVivant;
  }
  // Num RefCount Protocol Flags Type St Inode Path; Flags 0x10000: accepting connections.
  bool LVivant = false;
  char* LLigne = nullptr;
  size_t LTaille = 0;
  const std::string LFin = " " + AChemin;
  while (getline(&LLigne, &LTaille, f) > 0) {
    std::string_view l(LLigne);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
    if (!l.ends_with(LFin)) continue;
    unsigned long LNum, LRef, LProto, LFlags;
    if (std::sscanf(LLigne, "%lx: %lx %lx %lx", &LNum, &LRef, &LProto, &LFlags) == 4 && (LFlags & 0x10000)) {
      LVivant = true;
      break;
    }
  }
  std::free(LLigne);
  std::fclose(f);
  return LVivant;
}

// Whether a path is one of the services' folder (its sockets are for the folder's group).
bool DansServices(const std::string& AChemin) {
  const std::string LServices = RepertoireTubesServices() + "/";
  return AChemin.compare(0, LServices.size(), LServices) == 0;
}

// A socket of the services' folder takes the folder's group (a setgid folder gives it already).
bool GroupeDesServices(const std::string& AChemin) {
  struct stat s;
  if (!DansServices(AChemin) || stat(RepertoireTubesServices().c_str(), &s) != 0) return true;
  return chown(AChemin.c_str(), static_cast<uid_t>(-1), s.st_gid) == 0;
}

// The lock file that serialises the servers of one name. The last server to
// leave removes it under the lock: one taken on a file removed meanwhile is
// given up for the file now in place.
int PrendreVerrou(const std::string& AChemin) {
  const std::string LVerrou = AChemin + ".lock";
  for (;;) {
    int fd = open(LVerrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fd;
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat LOuvert, LEnPlace;
    if (fstat(fd, &LOuvert) != 0 || lstat(LVerrou.c_str(), &LEnPlace) != 0 || LOuvert.st_ino != LEnPlace.st_ino ||
        LOuvert.st_dev != LEnPlace.st_dev) {
      close(fd);
      continue;
    }
    return fd;
  }
}
}  // namespace

std::string RepertoireTubesServices() {
  const char* e = std::getenv("ORVIK_DOSSIER_SERVICES");
  return e && *e == '/' ? std::string(e) : std::string(CDossierTubesServices);
}

bool ClientAdmisTubeLocal(int AEcoute, int AClient) {
  sockaddr_un a{};
  socklen_t l = sizeof a;
  // Other families have no peer account to check.
  if (getsockname(AEcoute, reinterpret_cast<sockaddr*>(&a), &l) == 0 && a.sun_family != AF_UNIX) return true;
  ucred c{};
  socklen_t lc = sizeof c;
  if (getsockopt(AClient, SOL_SOCKET, SO_PEERCRED, &c, &lc) != 0) return false;
  if (c.uid == geteuid()) return true;
  // A socket of the services' folder: the members of the folder's group too.
  const size_t LLongueur = l > offsetof(sockaddr_un, sun_path) ? strnlen(a.sun_path, sizeof a.sun_path) : 0;
  const std::string LChemin(a.sun_path, LLongueur);
  const std::string LServices = RepertoireTubesServices() + "/";
  struct stat s;
  if (LChemin.compare(0, LServices.size(), LServices) != 0 || !ServicesDeConfiance(s) || s.st_uid != geteuid())
    return false;
  return MembreDuGroupe(c.uid, s.st_gid);
}

std::string RepertoireTubesLocaux(int32_t& ACode) {
  ACode = 0;
  std::string LRep;
  struct stat s;
  if (const char* e = std::getenv("ORVIK_RUNTIME_DIR"); e && *e) {
    LRep = std::string(e) + "/orvik";
  } else if (ServicesDeConfiance(s) && s.st_uid == geteuid()) {
    // The service of that folder: its pipes are where the consoles of its group look for them.
    return RepertoireTubesServices();
  } else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) {
    LRep = std::string(x) + "/orvik";
  } else {
    LRep = DossierExecutionParDefaut();
  }
  if (!CreerRepertoirePrive(LRep, ACode)) return {};
  return LRep;
}

std::string NomFichierTubeLocal(std::string_view ANomTube, size_t ALongueurRepertoire) {
  constexpr std::string_view CPrefixe = "\\\\.\\pipe\\";
  if (ANomTube.size() >= CPrefixe.size()) {
    bool LPrefixe = true;
    for (size_t i = 0; i < CPrefixe.size(); ++i) {
      char c = ANomTube[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != CPrefixe[i]) LPrefixe = false;
    }
    if (LPrefixe) ANomTube.remove_prefix(CPrefixe.size());
  }
  static constexpr char CHex[] = "0123456789ABCDEF";
  std::string LNom;
  for (unsigned char c : ANomTube) {
    if (c >= 'A' && c <= 'Z') {
      LNom += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') {
      LNom += static_cast<char>(c);
    } else if (c == '\\') {
      LNom += '_';
    } else {
      LNom += '%';
      LNom += CHex[c >> 4];
      LNom += CHex[c & 15];
    }
  }
  constexpr std::string_view CSuffixe = ".sock";
  // Directory, "/", name, suffix and (on the socket's lock file) nothing more: 107 bytes at most.
  size_t LPlace = CTailleMaxChemin > ALongueurRepertoire + 1 + CSuffixe.size()
                      ? CTailleMaxChemin - ALongueurRepertoire - 1 - CSuffixe.size()
                      : 0;
  if (LNom.size() > LPlace || LNom.empty() || LNom[0] == '.') {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : LNom) {
      h ^= c;
      h *= 1099511628211ull;
    }
    std::string LHache = "~";
    for (int i = 15; i >= 0; --i) LHache += CHex[(h >> (i * 4)) & 15];
    size_t LGarde = LPlace > LHache.size() ? LPlace - LHache.size() : 0;
    if (LGarde > LNom.size()) LGarde = LNom.size();
    LNom = LNom.substr(0, LGarde) + LHache;
  }
  return LNom + std::string(CSuffixe);
}

std::string CheminTubeLocal(std::string_view ANomTube, int32_t& ACode) {
  std::string LRep = RepertoireTubesLocaux(ACode);
  if (LRep.empty()) return {};
  std::string LChemin = LRep + "/" + NomFichierTubeLocal(ANomTube, LRep.size());
  if (LChemin.size() > CTailleMaxChemin) {
    ACode = CodesPort::CODE_FICHIER_INTROUVABLE;
    return {};
  }
  return LChemin;
}

int CreerEcouteTubeLocal(const std::string& AChemin, bool AModeMessage, bool APremiereInstance, int32_t& ACode) {
  sockaddr_un LAdresse;
  if (!RemplirAdresse(AChemin, LAdresse, ACode)) return -1;
  int LVerrou = PrendreVerrou(AChemin);
  if (LVerrou < 0) {
    ACode = CodeDepuisErrno(errno);
    return -1;
  }
  const int LType = (AModeMessage ? SOCK_SEQPACKET : SOCK_STREAM) | SOCK_CLOEXEC;
  int LResultat = -1;
  if (EcouteVivante(AChemin)) {
    ACode = APremiereInstance ? CodesPort::CODE_ACCES_REFUSE : CodesPort::CODE_TUBE_OCCUPE;
  } else {
    // Nobody answers: a file left there is stale.
    struct stat s;
    if (lstat(AChemin.c_str(), &s) == 0 && S_ISSOCK(s.st_mode)) unlink(AChemin.c_str());
    int fd = socket(AF_UNIX, LType | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      ACode = CodeDepuisErrno(errno);
    } else if (bind(fd, reinterpret_cast<sockaddr*>(&LAdresse), sizeof LAdresse) != 0 ||
               chmod(AChemin.c_str(), DansServices(AChemin) ? 0660 : 0600) != 0 || !GroupeDesServices(AChemin) ||
               listen(fd, SOMAXCONN) != 0) {
      ACode = CodeDepuisErrno(errno);
      close(fd);
    } else {
      ACode = 0;
      LResultat = fd;
    }
  }
  close(LVerrou);
  return LResultat;
}

void FermerEcouteTubeLocal(int AFd, const std::string& AChemin) {
  if (AFd < 0) return;
  int LVerrou = PrendreVerrou(AChemin);
  close(AFd);
  // Once we are closed, a file that nobody serves was ours; a newer server keeps its own.
  struct stat s;
  if (!EcouteVivante(AChemin)) {
    if (lstat(AChemin.c_str(), &s) == 0 && S_ISSOCK(s.st_mode)) unlink(AChemin.c_str());
    // Nobody serves the name any more: its lock file goes too, still held.
    if (LVerrou >= 0) unlink((AChemin + ".lock").c_str());
  }
  if (LVerrou >= 0) close(LVerrou);
}

int CreerInstanceTubeLocal(bool AModeMessage, int32_t& ACode) {
  int fd = socket(AF_UNIX, (AModeMessage ? SOCK_SEQPACKET : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ACode = fd < 0 ? CodeDepuisErrno(errno) : 0;
  return fd;
}

namespace {
// Connects to the server of AChemin, which must be of the account ACompte.
int ConnecterTubeDe(const std::string& AChemin, bool AModeMessage, uid_t ACompte, int32_t& ACode) {
  sockaddr_un LAdresse;
  if (!RemplirAdresse(AChemin, LAdresse, ACode)) return -1;
  int fd = socket(AF_UNIX, (AModeMessage ? SOCK_SEQPACKET : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    ACode = CodeDepuisErrno(errno);
    return -1;
  }
  int r;
  do r = connect(fd, reinterpret_cast<sockaddr*>(&LAdresse), sizeof LAdresse);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    int e = errno;
    close(fd);
    ACode = (e == ENOENT || e == ECONNREFUSED) ? CodesPort::CODE_FICHIER_INTROUVABLE
            : e == EAGAIN                      ? CodesPort::CODE_TUBE_OCCUPE
                                               : CodeDepuisErrno(e);
    return -1;
  }
  if (!PairDuCompte(fd, ACompte)) {
    close(fd);
    ACode = CodesPort::CODE_ACCES_REFUSE;
    return -1;
  }
  int LDrapeaux = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, LDrapeaux | O_NONBLOCK);
  ACode = 0;
  return fd;
}
}  // namespace

int ConnecterTubeLocal(const std::string& AChemin, bool AModeMessage, int32_t& ACode) {
  int fd = ConnecterTubeDe(AChemin, AModeMessage, geteuid(), ACode);
  if (fd >= 0 || ACode != CodesPort::CODE_FICHIER_INTROUVABLE || DansServices(AChemin)) return fd;
  // No server of ours: a service's of that name, in the services' folder, if that folder can be trusted.
  struct stat s;
  const size_t LBarre = AChemin.rfind('/');
  if (LBarre == std::string::npos || !ServicesDeConfiance(s) || s.st_uid == geteuid()) return fd;
  int32_t LCode = 0;
  const int LService =
      ConnecterTubeDe(RepertoireTubesServices() + AChemin.substr(LBarre), AModeMessage, s.st_uid, LCode);
  // A service's server of another account than the folder's: refused as such; nothing there: as before.
  if (LService >= 0 || LCode != CodesPort::CODE_FICHIER_INTROUVABLE) ACode = LCode;
  return LService;
}
