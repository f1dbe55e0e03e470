#include "LanguesUI.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "CollationIcu.h"

namespace {

std::mutex GVerrouProcessus;
TypeLanguesUI GLanguesProcessus;

thread_local TypeLanguesUI GLanguesThread;

}  // namespace

void DefinirLanguesUIPrefereesProcessus(const TypeLanguesUI& ALangues) {
  std::lock_guard<std::mutex> LVerrou(GVerrouProcessus);
  GLanguesProcessus = ALangues;
}

TypeLanguesUI LanguesUIPrefereesProcessus() {
  std::lock_guard<std::mutex> LVerrou(GVerrouProcessus);
  return GLanguesProcessus;
}

TypeLanguesUI LanguesUIPrefereesThread() { return GLanguesThread; }

void ChangerLanguesUIPrefereesThread(const TypeLanguesUI& ALangues) { GLanguesThread = ALangues; }

TypeLanguesUI LanguesUIPrefereesAvecRepli() {
  if (!GLanguesThread.empty()) return GLanguesThread;
  TypeLanguesUI LLangues = LanguesUIPrefereesProcessus();
  if (!LLangues.empty()) return LLangues;
  if (const uint16_t LUtilisateur = IdLangueUtilisateur(); LUtilisateur != 0) {
    LLangues.push_back(LUtilisateur);
    if (IdLangueNeutre(LUtilisateur) != LUtilisateur) LLangues.push_back(IdLangueNeutre(LUtilisateur));
  }
  return LLangues;
}

std::vector<String> NomsLanguesUIPrefereesThread() {
  std::vector<String> LNoms;
  for (uint16_t LId : LanguesUIPrefereesAvecRepli()) {
    try {
      String LNom = LocaleDeLcid(LId);
      if (!LNom.empty()) LNoms.push_back(std::move(LNom));
    } catch (const Exception&) {  // an identifier without a locale name is left out
    }
  }
  return LNoms;
}

uint16_t IdLangueUtilisateur() {
  const char* LValeur = nullptr;
  for (const char* LVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    LValeur = std::getenv(LVariable);
    if (LValeur != nullptr && *LValeur != 0) break;
    LValeur = nullptr;
  }
  if (LValeur == nullptr) return 0;
  std::string LNom(LValeur);
  LNom = LNom.substr(0, LNom.find_first_of(".@"));
  if (LNom.empty() || LNom == "C" || LNom == "POSIX") return 0;
  return static_cast<uint16_t>(LcidDeLocale(Utf8VersChaine(LNom)));
}
