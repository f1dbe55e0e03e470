/*
 * Reads the process's parameters on first need, keeps them, and answers questions about switches
 * and their values. One mutex guards the list and the cached count; Parametres() takes no lock
 * itself and relies on its callers to hold it. The switch searches go through ParamCount and
 * ParamStr and so stop at the first "--", while ParametresBruts returns the whole list.
 */
#include "LigneDeCommande.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "system/KVPath.h"

namespace {

std::mutex GVerrouLigneDeCommande;
std::optional<std::vector<String>> GParametres;  // position 1 on
int32_t GNombreParametres = -1;

std::vector<String> LireParametresProcessus() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string LTexte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<String> r;
  size_t LDebut = 0;
  // Each argument ends with a zero byte, so "app\0-x\0\0y\0" gives app, -x, an empty text and y:
  // empty arguments keep their position. An unreadable file gives an empty list.
  while (LDebut < LTexte.size()) {
    size_t LFin = LTexte.find('\0', LDebut);
    if (LFin == std::string::npos) LFin = LTexte.size();
    r.push_back(Utf8VersChaine(std::string_view(LTexte).substr(LDebut, LFin - LDebut)));
    LDebut = LFin + 1;
  }
  if (!r.empty()) r.erase(r.begin());  // the program's name as it was started
  return r;
}

const std::vector<String>& Parametres() {
  if (!GParametres) GParametres = LireParametresProcessus();
  return *GParametres;
}

}  // namespace

std::vector<String> TLigneDeCommande::ParametresBruts() {
  std::lock_guard<std::mutex> l(GVerrouLigneDeCommande);
  return Parametres();
}

void TLigneDeCommande::DefinirParametres(std::vector<String> AParametres) {
  std::lock_guard<std::mutex> l(GVerrouLigneDeCommande);
  GParametres = std::move(AParametres);
  GNombreParametres = -1;
}

void TLigneDeCommande::OublierParametres() {
  std::lock_guard<std::mutex> l(GVerrouLigneDeCommande);
  GParametres.reset();
  GNombreParametres = -1;
}

int32_t TLigneDeCommande::ParamCount() {
  std::lock_guard<std::mutex> l(GVerrouLigneDeCommande);
  // A negative count means not computed yet; changing the parameters puts it back to -1.
  if (GNombreParametres <= 0) {
    const std::vector<String>& p = Parametres();
    int32_t n = 0;
    while (static_cast<size_t>(n) < p.size() && p[static_cast<size_t>(n)] != u"--") ++n;
    GNombreParametres = n;
  }
  return GNombreParametres;
}

String TLigneDeCommande::ParamStr(int32_t AIndex) {
  // ParamCount takes the mutex itself, so it must be called before the lock below: std::mutex
  // cannot be locked twice by one thread.
  if (AIndex < 0 || AIndex > ParamCount()) return String();
  if (AIndex == 0) return TPath::CheminExecutable();
  std::lock_guard<std::mutex> l(GVerrouLigneDeCommande);
  return Parametres()[static_cast<size_t>(AIndex - 1)];
}

bool TLigneDeCommande::IemeParametreEst(int32_t AIndex, StringView ACommutateur) {
  const String p = ParamStr(AIndex);
  return p.size() == ACommutateur.size() + 1 && (p[0] == u'-' || p[0] == u'/') &&
         StringView(p).substr(1) == ACommutateur;
}

bool TLigneDeCommande::ParametrePresent(StringView ACommutateur) {
  const int32_t n = ParamCount();
  for (int32_t i = 0; i <= n; ++i)
    if (IemeParametreEst(i, ACommutateur)) return true;
  return false;
}

bool TLigneDeCommande::ValeurParam(StringView ACommutateur, String& AValeur) {
  const int32_t n = ParamCount();
  for (int32_t i = 0; i <= n; ++i)
    if (IemeParametreEst(i, ACommutateur)) {
      // When the switch is the last parameter, i + 1 is above ParamCount and ParamStr gives an
      // empty text; the result is still true.
      AValeur = ParamStr(i + 1);
      return true;
    }
  return false;
}
