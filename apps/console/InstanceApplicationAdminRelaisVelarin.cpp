// The executable's entry: builds the application's description, selects the start-up
// mode from the command line, runs that mode's application object and ends with
// its exit code.
#include <cstdio>

#include "ModeDemarrage.h"
#include "app_qt/ExecutionConsole.h"
#include "app_qt/InstallationCrochets.h"
#include "application/ApplicationOrvik.h"
#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "application/SignalArret.h"
#include "base/CollationIcu.h"
#include "base/Format.h"
#include "base/VersionProgramme.h"
#include "system/KVPath.h"
#include "translation/ChangementDeLangue.h"
#include "translation/DictionnaireTraductions.h"
#include "updates_qt/ApplicationConfigAdminWindows.h"

namespace {

// The language pack named by the settings beside the executable: the start-up language (command
// line, stored choice, pack default) and the translation dictionary. A program installed without
// language settings runs in French; settings whose pack cannot be installed stop the start.
void ChargerLangues() {
  if (!TPath::Exists(FichierReglagesLangues())) return;
  // Settings whose pack cannot be installed: the installation is broken, the console does not start.
  if (!InstallerLanguesConsole(ChangementDeLangue(), [](const String& ALigne) {
        std::fputs((ChaineVersUtf8(ALigne) + "\n").c_str(), stderr);
      }))
    throw Exception(ChargerRessource(SInstallationIncorrecte));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The usage and the version need no display; an argument of another form stops here.
    if (const int LCode = TraiterDemandeLigneCommande(TLigneDeCommande::ParametresBruts()); LCode >= 0) return LCode;
    ChargerLangues();
    // The collation service: the application registers it under IGestionIcu at its initialisation.
    DefinirFabriqueGestionIcu([] {
      TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true);
      return TRef<IInterface>(LIcu.Get());
    });
    const TypeModeDemarrage LMode = ChoisirModeDemarrage();
    // The modes with a main loop stop on SIGTERM through the watcher: the signals
    // are blocked before any thread exists. The sibling-closing mode keeps the
    // default (a stop request ends it at once).
    const bool LAvecBoucle = LMode != TypeModeDemarrage::mdFermetureApplisSoeurs;
    if (LAvecBoucle) BloquerSignauxArret();
    TRef<IInformationApplication> LInformation = CreerInformationApplicationConsole();
    if (LMode == TypeModeDemarrage::mdConsole) return ExecuterConsole(LInformation.Get(), argc, argv);
    if (LMode == TypeModeDemarrage::mdConfigAdminWindows) {
      const std::vector<String> LParametres = TLigneDeCommande::ParametresBruts();
      return ExecuterConfigAdminWindows(LInformation.Get(), LParametres.size() > 1 ? LParametres[1] : String(), argc,
                                        argv);
    }
    std::unique_ptr<TApplicationOrvik> LApplication = CreerApplication(LMode, LInformation.Get());
    LInformation = nullptr;  // the application object keeps its own reference
    if (!LApplication) {
      std::fputs(ChaineVersUtf8(Format(u"%s %s : le mode de démarrage %s n'est pas disponible dans cette version.\n",
                                       CNomProgramme, CVersionProgramme, NomModeDemarrage(LMode)))
                     .c_str(),
                 stderr);
      return 3;
    }
    if (LAvecBoucle) TSurveillanceSignalArret::Demarrer();
    return ExecuterApplication(std::move(LApplication));
  } catch (const std::exception& e) {
    // The last-chance handler: the message, then the end of the process.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
