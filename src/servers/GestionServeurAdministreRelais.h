// The administered relay: the servers this console administers. It creates
// the relay's extensions (publication, connection to its data server, security
// cache, remote administration), defines its tabs, its detailed state (0 to 5,
// below) and three commands: connect the relay to its data server (or
// interrupt or end that connection), put the relay in service or stop it, and
// its system service.
//
// Detailed state, first rule that holds:
//   0  not connected to the relay, or an extension missing or not yet read;
//   1  the relay's connection to its data server is off and does not retry;
//   2  that connection is off but retrying, or on but not yet connected;
//   3  connected to the data server, its base not loaded;
//   4  base loaded, relay not in service;
//   5  base loaded, relay in service.
//
// TGestionASPublicationRelais reads the relay's publication settings and
// state, and puts the relay in service or stops it: each refusal is handled by
// its error class (ErreursMiseEnService.h); a refusal that asks for another
// attempt is sent again at most once per error class.
// Main thread only.
#pragma once

#include <cstdint>

#include "servers/ErreursMiseEnService.h"
#include "servers/ExtensionsServeurAdministre.h"
#include "servers/GestionServeurAdministreServeurSecondaire.h"
#include "servers/GestionServeursAdministres.h"

// Role mask of the relay's security cache.
inline constexpr int32_t CRolesCacheParametresSecuriteRelais = 256;

// Tab addresses.
inline constexpr StringView COngletChoixServeur = u"CHOIXSERVEUR";
inline constexpr StringView COngletUtilisateursConnectes = u"UTILISATEURSCONNECTES";
inline constexpr StringView COngletParametresConnexion = u"PARAMETRESCONNEXION";
inline constexpr StringView COngletParametresSecurite = u"PARAMETRESSECURITE";
inline constexpr StringView COngletMiseAJour = u"MISEAJOUR";
inline constexpr StringView COngletJournalAdmin = u"JOURNALADMIN";
inline constexpr StringView COngletAdministrationDistance = u"ADMINISTRATIONDISTANCE";

inline constexpr TChaineRessource SSeConnecter{u"Se connecter"};
inline constexpr TChaineRessource SInterrompre{u"Interrompre"};
inline constexpr TChaineRessource SSeDeconnecter{u"Se déconnecter"};
inline constexpr TChaineRessource SMettreEnService{u"Mettre en service"};
inline constexpr TChaineRessource SArreterMiseEnService{u"Arrêter la mise en service"};
inline constexpr TChaineRessource SChoisirServeurAvantConnexion{
    u"Vous devez choisir un serveur avant de vous connecter."};
inline constexpr TChaineRessource SInstallerServiceRelais{u"Installer le service système du relais"};
inline constexpr TChaineRessource SDemarrerServiceRelais{u"Démarrer le service système du relais"};
inline constexpr TChaineRessource SArreterServiceRelais{u"Arrêter le service système du relais"};

class TGestionServeurAdministreRelais;

class TGestionASPublicationRelais : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TGestionASPublicationRelais(TGestionServeurAdministre* AServeur) : TImplemente(true), FServeur(AServeur) {}
  // Reads the state and settings when the relay publishes its publication service.
  void Actualiser() override;
  // Puts the relay in service: (true, false, false) first, then as the refusals ask; shows the
  // tab the outcome names when the entity is shown.
  void MettreEnService();
  // Stops the relay: (server function stop, check the clients) first, then as the refusals ask.
  void ArreterMiseEnService();

  const TypeInfosEtatServeur& GetEtatServeur() const { return FEtatServeur; }
  const TypeParametresPublication& GetParametresPublication() const { return FParametresPublication; }
  // Whether the state was read since the relay's connection (Oublier: it was lost).
  bool EstLu() const { return FLu; }
  void Oublier() {
    FLu = false;
    FEtatServeur = TypeInfosEtatServeur{};
  }

 private:
  TGestionServeurAdministre* FServeur;  // not counted
  TypeInfosEtatServeur FEtatServeur;
  TypeParametresPublication FParametresPublication;
  bool FLu = false;
};

class TGestionServeurAdministreRelais : public TGestionServeurAdministreServeurSecondaire {
 public:
  // ASessionsClientsHttp is handed on to the screens (nil: none).
  TGestionServeurAdministreRelais(IInstanciateurPointDAttache* APointDAttache, String AIdentifiant,
                                  IVerrouillageAdministrationAuthentification* AVerrouillage,
                                  IGestionTraitementDiffere* AGestionTraitementDiffere,
                                  IInformationApplication* AInformationConsole, IClientSvcMajSecondaire* AClientSvcMaj,
                                  IInterface* ASessionsClientsHttp, IAttente* AAttente,
                                  IInterface* AParamInterlocuteur);

  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override;
  TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() override;
  String GetLibelleActionServiceWindows(uint8_t AEtape) override;
  // Computed from the extensions; the subscribers are told when it changes.
  uint8_t GetEtatServeurSecondaire() override;
  uint8_t GetEtatConnecte() override;
  void ActualiserActionConnexion() override;
  void ExecuterActionConnexion() override;
  void ActualiserActionMiseEnService() override;
  void ExecuterActionMiseEnService() override;

  TGestionASPublicationRelais* GetGestionASPublicationRelais() const {
    return GetExtension<TGestionASPublicationRelais>();
  }
  TGestionASConnexionServeurSecondaire* GetGestionASConnexionServeurSecondaire() const {
    return GetExtension<TGestionASConnexionServeurSecondaire>();
  }
  uint8_t GetEtatRelais() const { return FEtatRelais; }
  // Connected while the console is locked, before anything of the relay's state could be read (its
  // services answer only once logged in): the state is the lock's, not "switched off".
  bool EstVerrouilleSansEtat() { return FEtatRelais == 0 && EstConnecte() && EstVerrouille(); }
  // "Verrouillé" while locked without a state; else the states' captions.
  void GetLibelleEtat(String& AImage, String& ALibelle) override;
  IInterface* GetSessionsClientsHttp() const { return FSessionsClientsHttp.Get(); }
  IAttente* GetAttenteEcrans() const { return FAttenteEcrans.Get(); }

 private:
  uint8_t FEtatRelais = 0;
  TRef<IInterface> FSessionsClientsHttp;
  TRef<IAttente> FAttenteEcrans;
};

class TGestionServeurAdministreRelaisVelarin : public TGestionServeurAdministreRelais {
 public:
  using TGestionServeurAdministreRelais::TGestionServeurAdministreRelais;
  // The relay's system-service parameters: from its application information, execution context
  // and executable, with an empty login and password.
  TRef<IParametresServicesNT> GetParametresServiceWindows() override;
};

// The factory through which the manager of servers creates the console's relay objects.
class TInstanciateurGestionServeurAdministreRelaisVelarin
    : public TImplemente<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
 public:
  TInstanciateurGestionServeurAdministreRelaisVelarin(IInterface* ASessionsClientsHttp, IAttente* AAttente,
                                                      IInterface* AParamInterlocuteur,
                                                      IGestionTraitementDiffere* AGestionTraitementDiffere,
                                                      IInformationApplication* AInformationConsole,
                                                      IClientSvcMajSecondaire* AClientSvcMaj)
      : TImplemente(true),
        FSessionsClientsHttp(ASessionsClientsHttp),
        FAttente(AAttente),
        FParamInterlocuteur(AParamInterlocuteur),
        FGestionTraitementDiffere(AGestionTraitementDiffere),
        FInformationConsole(AInformationConsole),
        FClientSvcMaj(AClientSvcMaj) {}
  // A relay with the console lock of the process-wide dictionary (none when not registered).
  TPossedePartage<TGestionServeurAdministreSignale> Instancier(IInstanciateurPointDAttache* APointDAttache,
                                                               const String& AIdentifiant) override;

 private:
  TRef<IInterface> FSessionsClientsHttp;
  TRef<IAttente> FAttente;
  TRef<IInterface> FParamInterlocuteur;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
  TRef<IInformationApplication> FInformationConsole;
  TRef<IClientSvcMajSecondaire> FClientSvcMaj;
};
