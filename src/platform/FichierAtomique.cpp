#include "FichierAtomique.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {
constexpr std::string_view CSuffixeTemporaire = ".tmp-";

// The folder of a path ("." for a bare name, "/" at the root).
std::string Dossier(const std::string& AChemin) {
  const size_t p = AChemin.find_last_of('/');
  if (p == std::string::npos) return ".";
  return p == 0 ? "/" : AChemin.substr(0, p);
}

void SynchroniserDossier(const std::string& AChemin) {
  const int dfd = ::open(Dossier(AChemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

// The six characters mkostemp puts in place of "XXXXXX".
bool EstSuffixeUnique(std::string_view ATexte) {
  if (ATexte.size() != 6) return false;
  for (char c : ATexte)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
}  // namespace

bool EcrireFichierAtomique(const std::string& AChemin, std::string_view AOctets, mode_t AModeNouveau, bool ADurable,
                           bool AGarderMode) noexcept {
  std::string LTemp = AChemin + std::string(CSuffixeTemporaire) + "XXXXXX";
  int fd = ::mkostemp(LTemp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  auto echec = [&] {
    int LCode = errno;
    ::close(fd);
    ::unlink(LTemp.c_str());
    errno = LCode;
    return false;
  };
  size_t LEcrits = 0;
  while (LEcrits < AOctets.size()) {
    ssize_t n = ::write(fd, AOctets.data() + LEcrits, AOctets.size() - LEcrits);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return echec();
    LEcrits += static_cast<size_t>(n);
  }
  struct stat LEtat {};
  mode_t LMode = AGarderMode && ::stat(AChemin.c_str(), &LEtat) == 0 ? (LEtat.st_mode & 07777) : AModeNouveau;
  if (::fchmod(fd, LMode) != 0 || (ADurable && ::fsync(fd) != 0)) return echec();
  if (::close(fd) != 0) {
    int LCode = errno;
    ::unlink(LTemp.c_str());
    errno = LCode;
    return false;
  }
  if (::rename(LTemp.c_str(), AChemin.c_str()) != 0) {
    int LCode = errno;
    ::unlink(LTemp.c_str());
    errno = LCode;
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (ADurable) SynchroniserDossier(AChemin);
  return true;
}

bool EstNomTemporaireAtomique(std::string_view ANom) noexcept {
  return ANom.size() > CSuffixeTemporaire.size() + 6 &&
         ANom.substr(ANom.size() - 6 - CSuffixeTemporaire.size(), CSuffixeTemporaire.size()) == CSuffixeTemporaire &&
         EstSuffixeUnique(ANom.substr(ANom.size() - 6));
}

int NettoyerTemporairesAtomiques(const std::string& AChemin, int64_t AAgeSecondes) noexcept {
  const std::string LDossier = Dossier(AChemin);
  const size_t p = AChemin.find_last_of('/');
  const std::string LPrefixe =
      (p == std::string::npos ? AChemin : AChemin.substr(p + 1)) + std::string(CSuffixeTemporaire);
  DIR* d = ::opendir(LDossier.c_str());
  if (!d) return 0;
  const time_t LLimite = ::time(nullptr) - static_cast<time_t>(AAgeSecondes);
  int n = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string_view LNom(e->d_name);
    if (!LNom.starts_with(LPrefixe) || !EstSuffixeUnique(LNom.substr(LPrefixe.size()))) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtime > LLimite) continue;
    if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++n;
  }
  ::closedir(d);
  return n;
}
