#include "ModeDemarrage.h"

#include <cstdio>

#include "application/ApplicationFermetureApplicationSoeurs.h"
#include "application/ApplicationInstallationAdminADistance.h"
#include "application/LigneDeCommande.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/VersionProgramme.h"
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

TypeAnalyseLigneCommande AnalyserLigneCommande(const std::vector<String>& AParametres) {
  for (size_t i = 0; i < AParametres.size(); ++i) {
    const String& p = AParametres[i];
    if (p == u"--") break;
    if (i == 0 && p == u"CONFIG_ADMIN_WINDOWS") break;  // its settings are one opaque argument
    if (p == u"--help") return {TypeDemandeLigneCommande::dlAide, {}};
    if (p == u"--version") return {TypeDemandeLigneCommande::dlVersion, {}};
    if (p.size() > 2 && p.starts_with(u"--")) return {TypeDemandeLigneCommande::dlInconnue, p};
  }
  return {};
}

String TexteVersion() { return Format(u"velarin-console %s (%s)\n", CVersionProgramme, CNomProgramme); }

String TexteUsage() {
  return Format(
      u"Utilisation : velarin-console [MODE] [OPTIONS]\n"
      u"%s, version %s.\n"
      u"\n"
      u"Modes de démarrage (le premier paramètre, écrit tel quel) :\n"
      u"  (aucun)                       la console\n"
      u"  CONFIG_ADMIN_WINDOWS RÉGLAGES\n"
      u"                                l'administration des paramètres de la machine, que la console\n"
      u"                                lance avec les droits d'administrateur\n"
      u"  -maj [-traces]                la mise à jour des relais administrés à distance, sans fenêtre\n"
      u"  INSTALLATION_ADMINADISTANCE   active la liste des serveurs distants de la console\n"
      u"  FERMETUREAPPSOEURS [-RechercherUniquement]\n"
      u"                                ferme les autres consoles de ce compte (ou les cherche seulement)\n"
      u"\n"
      u"Options de la console :\n"
      u"  -AdminDistance -AdresseServeur HÔTE -PortServeur PORT\n"
      u"                                administre ce seul serveur\n"
      u"  -Locale IDENTIFIANT           la langue de démarrage (identifiant de langue, 1036 : français)\n"
      u"  --help                        affiche cette aide\n"
      u"  --version                     affiche la version\n"
      u"\n"
      u"Les options s'écrivent -nom ou /nom ; ce qui suit \"--\" n'est pas lu.\n",
      CNomProgramme, CVersionProgramme);
}

String TexteArgumentInconnu(const String& AArgument) {
  return Format(
      u"velarin-console : argument inconnu « %s ».\nvelarin-console --help affiche les modes et les options.\n",
      AArgument);
}

int TraiterDemandeLigneCommande(const std::vector<String>& AParametres) {
  const TypeAnalyseLigneCommande a = AnalyserLigneCommande(AParametres);
  switch (a.Demande) {
    case TypeDemandeLigneCommande::dlDemarrer:
      return -1;
    case TypeDemandeLigneCommande::dlAide:
      std::fputs(ChaineVersUtf8(TexteUsage()).c_str(), stdout);
      return 0;
    case TypeDemandeLigneCommande::dlVersion:
      std::fputs(ChaineVersUtf8(TexteVersion()).c_str(), stdout);
      return 0;
    case TypeDemandeLigneCommande::dlInconnue:
      std::fputs(ChaineVersUtf8(TexteArgumentInconnu(a.Argument)).c_str(), stderr);
      return 2;
  }
  return -1;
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
