#include "GroupeProduit.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {
std::mutex GVerrouGroupe;
std::string GGroupe = "orvik-tessaline";
}  // namespace

void DefinirGroupeUtilisateursDedie(std::string ANom) {
  std::lock_guard<std::mutex> l(GVerrouGroupe);
  GGroupe = ANom.empty() ? std::string("orvik-tessaline") : std::move(ANom);
}

std::string GroupeUtilisateursDedie() {
  std::lock_guard<std::mutex> l(GVerrouGroupe);
  return GGroupe;
}

bool GidGroupeUtilisateursDedie(gid_t& AGid) {
  std::string LNom = GroupeUtilisateursDedie();
  std::vector<char> LTampon(16384);
  group LGroupe{}, *LTrouve = nullptr;
  if (getgrnam_r(LNom.c_str(), &LGroupe, LTampon.data(), LTampon.size(), &LTrouve) != 0 || !LTrouve) return false;
  AGid = LGroupe.gr_gid;
  return true;
}

int PartagerAvecGroupeProduit(int AFd, bool ADossier) noexcept {
  try {
    gid_t LGid;
    if (GidGroupeUtilisateursDedie(LGid) && fchown(AFd, static_cast<uid_t>(-1), LGid) == 0 &&
        fchmod(AFd, ADossier ? 0750 : 0640) == 0)
      return 0;
  } catch (const std::exception&) {  // no memory for the group's entry: private
  }
  return fchmod(AFd, ADossier ? 0700 : 0600) == 0 ? 0 : errno;
}
