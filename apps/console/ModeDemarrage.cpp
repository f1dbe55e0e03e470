#include "ModeDemarrage.h"

#include "application/ApplicationFermetureApplicationSoeurs.h"
#include "application/ApplicationInstallationAdminADistance.h"
#include "application/LigneDeCommande.h"
#include "base/SortieDePortee.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "updates_qt/ApplicationAdminServeurPourMaJ.h"

TypeModeDemarrage ChoisirModeDemarrage() {
  const std::vector<String> LParametres = TLigneDeCommande::ParametresBruts();
  const String LPremier = LParametres.empty() ? String() : LParametres[0];
  if (LPremier == u"CONFIG_ADMIN_WINDOWS") return TypeModeDemarrage::mdConfigAdminWindows;
  if (TLigneDeCommande::ParametrePresent(u"maj")) return TypeModeDemarrage::mdMiseAJour;
  if (LPremier == u"INSTALLATION_ADMINADISTANCE") return TypeModeDemarrage::mdInstallationAdminDistance;
  if (LPremier == u"FERMETUREAPPSOEURS") return TypeModeDemarrage::mdFermetureApplisSoeurs;
  return TypeModeDemarrage::mdConsole;
}

String NomModeDemarrage(TypeModeDemarrage AMode) {
  switch (AMode) {
    case TypeModeDemarrage::mdConsole:
      return u"TApplicationAdminRelaisVelarin";
    case TypeModeDemarrage::mdConfigAdminWindows:
      return u"TApplicationConfigAdminWindows";
    case TypeModeDemarrage::mdMiseAJour:
      return u"TApplicationAdminServeurPourMaJ";
    case TypeModeDemarrage::mdInstallationAdminDistance:
      return u"TApplicationInstallationAdminADistance";
    case TypeModeDemarrage::mdFermetureApplisSoeurs:
      return u"TApplicationFermetureApplicationSoeurs";
  }
  return {};
}

int32_t ExecuterApplication(std::unique_ptr<TApplicationOrvik> AApplication) {
  {
    const auto LDetruire = SurEchec([&] { AApplication.reset(); });  // destroyed before the exception goes on
    AApplication->Execute();
  }
  const int32_t LCode = AApplication->GetCodeSortie();
  AApplication.reset();
  return LCode;
}

void ActiverAdministrationADistance(IPersistanceParametresApplicatif* APersistance) {
  // Without deferred treatments and without forbidden ports: the list is only loaded and its flag set.
  TRef<TListeServeursAdministresADistance> LListe =
      NouveauRef<TListeServeursAdministresADistance>(APersistance, nullptr, std::vector<uint16_t>{});
  LListe->SetActive(true);
}

std::unique_ptr<TApplicationOrvik> CreerApplication(TypeModeDemarrage AMode, IInformationApplication* AInformation) {
  switch (AMode) {
    case TypeModeDemarrage::mdFermetureApplisSoeurs:
      // This mode works without the application's description.
      return std::make_unique<TApplicationFermetureApplicationSoeurs>();
    case TypeModeDemarrage::mdInstallationAdminDistance:
      return std::make_unique<TApplicationInstallationAdminADistance>(AInformation, ActiverAdministrationADistance);
    case TypeModeDemarrage::mdMiseAJour:
      // No window: the versions of the remote relays, then the update service.
      return std::make_unique<TApplicationAdminServeurPourMaJ>(AInformation, GAO_Relais);
    case TypeModeDemarrage::mdConsole:
    case TypeModeDemarrage::mdConfigAdminWindows:
      // Their application objects need the windowing layer: the entry runs them (app_qt/ExecutionConsole.h,
      // updates_qt/ApplicationConfigAdminWindows.h).
      return nullptr;
  }
  return nullptr;
}
