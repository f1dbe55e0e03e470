// The update settings of an administered server: the screen of the console's
// own settings (FrameConfigMaj.h) over the server's update-service client,
// which the server publishes as IServiceASConfigMaj. The screen's client is
// TClientBasNiveauSvcMajAS, a low-level client whose operations go to the
// server (its settings, the connection flag and the best version are read at
// each periodic refresh of the server), wrapped in the asking facade
// (ImplClientSvcMajGraphique.h). A search or an update asked here runs on the
// server; the system-service line and link concern this machine.
// GUI thread only.
#pragma once

#include "application/ServiceOrvikActualisation.h"
#include "console_qt/MoteurAffichage.h"
#include "updates_qt/FrameConfigMaj.h"

class TGestionServeurAdministre;
class TFabriquesEcrans;

// The low-level client over a server's IServiceASConfigMaj (operations in IClientBasNiveauSvcMaj's order).
class TClientBasNiveauSvcMajAS : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj, IActualisable> {
 public:
  explicit TClientBasNiveauSvcMajAS(TGestionServeurAdministre* AServeur);

  TRef<IInformationApplication> GetInformationApplication() override;
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  bool EstPret() override { return FConnecte; }
  bool EstLancePourMaj() override { return false; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  bool GetMajProgrammeeActive() override { return false; }
  void SetMajProgrammeeActive(bool) override {}
  bool ArretPourMajEnCours() override { return false; }
  TypeVersion ChercherDerniereVersion(bool AForcerInterrogation) override;
  bool VersionDisponible(const TypeVersion& AVersion) override { return Service()->VersionDisponible(AVersion); }
  void TelechargerVersion(const TypeVersion& AVersion) override { Service()->TelechargerVersion(AVersion); }
  int32_t NombreAutresClientsDeMemeExecutable() override { return Service()->NombreAutresClientsDeMemeExecutable(); }
  void InstallerVersion(const TypeVersion& AVersion) override { Service()->InstallerVersion(AVersion); }
  bool ServiceTelechargementAccessible() override { return Service()->ServiceTelechargementAccessible(); }
  bool DroitDEcrireDans(const String& ACheminUnc) override { return Service()->DroitDEcrireDans(ACheminUnc); }
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override {
    return Service()->GetJournal(ACategories, AIndiceJournal);
  }
  bool InstallerVersionAEchoue(const TypeVersion&, int32_t) override { return false; }
  String LaVersionEstInstallee(const TypeVersion&) override { return {}; }
  String InstallerVersionMajeure(const TypeVersion&) override { return {}; }
  bool ArretPossiblePourMaj(String& ARaisonRefus) override {
    return Service()->ArretPossiblePourDemandeMaj(ARaisonRefus);
  }
  void Demarrer() override {}
  void AttendreConnexion() override { Service()->AttendreConnexionServiceMaj(); }
  bool MajProgrammee(TypeMajProgrammee& AMaj) override;
  void Abonner(IAbonneClientSvcMaj*) override {}
  void Desabonner(IAbonneClientSvcMaj*) override {}

  // IActualisable: reads the server's settings, connection flag and best version.
  void Actualiser() override;
  // The server is gone: nothing is asked of it any more.
  void Detacher() { FServeur = nullptr; }

 private:
  TRef<IServiceASConfigMaj> Service();
  TGestionServeurAdministre* FServeur;  // not counted
  TypeParamClientSvcMaj FParam;
  bool FConnecte = false;
  TypeVersion FMeilleureVersion;
};

class TFrameConfigMajAS : public TFrameConfigMaj {
 public:
  TFrameConfigMajAS(TComponent* AOwner, TGestionServeurAdministre* AServeur);
  ~TFrameConfigMajAS() override;
  TClientBasNiveauSvcMajAS* ClientServeur() const { return FClientServeur.Get(); }

 private:
  TGestionServeurAdministre* FServeur;  // not counted
  TRef<TClientBasNiveauSvcMajAS> FClientServeur;
};

class TInstanciateurConfigMajAS : public TInstanciateurFrameAS {
 public:
  using TInstanciateurFrameAS::TInstanciateurFrameAS;
  TControl* InstancierFrame(TComponent* AOwner) override;
};

// The screen of the tab "Mise à jour automatique" of the relays.
void EnregistrerEcransMiseAJour(TFabriquesEcrans& AFabriques);
