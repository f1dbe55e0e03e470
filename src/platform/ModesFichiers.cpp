#include "ModesFichiers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "GroupeProduit.h"

namespace {
bool CreerDossiers(const std::string& ADossier, mode_t AMode, bool APartage) noexcept {
  if (ADossier.empty()) return true;
  struct stat st {};
  if (::stat(ADossier.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const size_t p = ADossier.find_last_of('/');
  if (p != std::string::npos && p > 0 && !CreerDossiers(ADossier.substr(0, p), AMode, APartage)) return false;
  if (::mkdir(ADossier.c_str(), 0700) != 0) return errno == EEXIST;
  // mkdir's mode went through the umask: set it as meant.
  if (!APartage) return ::chmod(ADossier.c_str(), AMode) == 0;
  const int fd = ::open(ADossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const int e = PartagerAvecGroupeProduit(fd, true);
  ::close(fd);
  errno = e;
  return e == 0;
}
}  // namespace

bool CreerDossiersAvecMode(const std::string& ADossier, mode_t AMode) noexcept {
  return CreerDossiers(ADossier, AMode, false);
}

bool CreerDossiersPartages(const std::string& ADossier) noexcept { return CreerDossiers(ADossier, 0700, true); }

int OuvrirEnAjout(const std::string& AChemin, mode_t AModeNouveau) noexcept {
  for (;;) {
    int fd = ::open(AChemin.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(AChemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, AModeNouveau);
    if (fd >= 0) {
      if (::fchmod(fd, AModeNouveau) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST) return -1;  // made by another writer meanwhile: opened as it is
  }
}
