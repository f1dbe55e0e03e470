#include "SignalementDiagnostic.h"

#include <mutex>
#include <set>
#include <string>

#include "JournalSysteme.h"

void SignalerEchecDiagnosticUneFois(const char* AGenre, const char* ADetail) noexcept {
  try {
    static std::mutex LVerrou;
    static std::set<std::string> LSignales;
    std::lock_guard<std::mutex> LGarde(LVerrou);
    if (!LSignales.insert(AGenre).second) return;
    TClientJournalSysteme LJournal;
    if (LJournal.Ouvrir())
      LJournal.Envoyer(
          CFaciliteUtilisateur | CNiveauAvertissement, "velarin-console",
          std::string(AGenre) + " : écriture impossible (" + ADetail + ") ; les échecs suivants ne sont plus signalés");
  } catch (...) {  // diagnostics never raise
  }
}
