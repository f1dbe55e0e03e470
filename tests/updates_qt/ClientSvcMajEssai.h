// A low-level update-service client for the tests of the update screens: it
// answers from its fields and writes down the calls that act on the service.
#pragma once

#include <string>
#include <vector>

#include "application/InformationApplicationOrvik.h"
#include "updates/ClientBasNiveauSvcMaj.h"

// A test sets the public fields, runs a screen, then reads Appels. Most plain questions leave no
// trace there, and subscribers are ignored, so no notice ever comes from this client.
class TClientBasNiveauSvcMajEssai : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj> {
 public:
  // The default version, 2024.0.2.0, is the one the screens see as the running application's
  // unless a test passes its own.
  explicit TClientBasNiveauSvcMajEssai(const TypeVersion& AVersion = TypeVersion{2024, 0, 2, 0})
      : TImplemente(true),
        Information(
            NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, AVersion, 1, FRANCE, 0)) {}

  TRef<IInformationApplication> GetInformationApplication() override { return Information; }
  TypeParamClientSvcMaj GetParam() override { return Param; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override {
    Param = AParam;
    Noter("SetParam");
  }
  bool EstPret() override { return Pret; }
  bool EstLancePourMaj() override { return false; }
  TypeVersion GetMeilleureVersion() override { return Meilleure; }
  // Not noted in Appels: a test reads the result in Meilleure.
  void SetMeilleureVersion(const TypeVersion& AVersion) override { Meilleure = AVersion; }
  bool GetMajProgrammeeActive() override { return MajProgrammeeActive; }
  void SetMajProgrammeeActive(bool AValeur) override {
    MajProgrammeeActive = AValeur;
    Noter(AValeur ? "MajProgrammee oui" : "MajProgrammee non");
  }
  bool ArretPourMajEnCours() override { return ArretEnCours; }
  TypeVersion ChercherDerniereVersion(bool AForcer) override {
    // Noted before the possible error, so a failed search still shows in Appels, along with
    // whether it was forced.
    Noter(AForcer ? "Chercher force" : "Chercher");
    if (ErreurRecherche) throw Exception(u"recherche impossible"_s);
    return Derniere;
  }
  bool VersionDisponible(const TypeVersion&) override { return Disponible; }
  void TelechargerVersion(const TypeVersion& AVersion) override {
    Noter("Telecharger " + V(AVersion));
    // An empty function means the download succeeds. A test sets one that throws to make it fail,
    // which happens after the call is noted.
    if (ErreurTelechargement) ErreurTelechargement();
  }
  int32_t NombreAutresClientsDeMemeExecutable() override { return AutresInstances; }
  void InstallerVersion(const TypeVersion& AVersion) override {
    Noter("Installer " + V(AVersion));
    // Lets a test choose whether an installation puts the application into its stop for the
    // update, which ArretPourMajEnCours then reports.
    if (ArretApresInstallation) ArretEnCours = true;
  }
  bool ServiceTelechargementAccessible() override { return Internet; }
  bool DroitDEcrireDans(const String&) override { return true; }
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndice) override {
    Noter("Journal " + std::to_string(ACategories.size()) + " " + std::to_string(AIndice));
    // A well-formed journal without any event, whatever categories are asked for.
    return u"<ROOT><EVENTS/></ROOT>"_s;
  }
  bool InstallerVersionAEchoue(const TypeVersion&, int32_t) override { return false; }
  String LaVersionEstInstallee(const TypeVersion&) override { return Installee; }
  String InstallerVersionMajeure(const TypeVersion& AVersion) override {
    Noter("InstallerMajeure " + V(AVersion));
    // A field apart from Installee, so a test can give one answer before the installation and
    // another as its result.
    return InstalleeApresInstallation;
  }
  bool ArretPossiblePourMaj(String& ARaison) override {
    // An empty reason means that stopping is allowed. ARaison is overwritten in both cases, so no
    // older text remains in it.
    ARaison = RaisonRefus;
    return RaisonRefus.empty();
  }
  void Demarrer() override {}
  void AttendreConnexion() override { Noter("AttendreConnexion"); }
  // Reports no schedule and leaves the caller's structure untouched.
  bool MajProgrammee(TypeMajProgrammee&) override { return false; }
  void Abonner(IAbonneClientSvcMaj*) override {}
  void Desabonner(IAbonneClientSvcMaj*) override {}

  static std::string V(const TypeVersion& AVersion) { return ChaineVersUtf8(AVersion.EnChaine(u".")); }
  void Noter(std::string AAppel) { Appels.push_back(std::move(AAppel)); }

  TRef<IInformationApplication> Information;
  TypeParamClientSvcMaj Param;
  // The defaults describe the case where all goes well: client ready, Internet reachable, version
  // available, no stop under way. A test changes only the field it is about.
  bool Pret = true, Internet = true, Disponible = true, ArretEnCours = false, ArretApresInstallation = false;
  bool MajProgrammeeActive = false, ErreurRecherche = false;
  std::function<void()> ErreurTelechargement;
  int32_t AutresInstances = 0;
  TypeVersion Meilleure, Derniere;
  String RaisonRefus, Installee, InstalleeApresInstallation;
  std::vector<std::string> Appels;
};
