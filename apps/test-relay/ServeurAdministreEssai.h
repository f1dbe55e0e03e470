// The test relay playing an administered server: its interlocutor has the
// main-connection role and carries the application it says it is (version,
// kind, product code, country: switches of the relay let it play an
// incompatible, newer or older server) and publishes the administration
// service with its label-change notification, the server-information
// service, and a test service that sends progress and update notices.
#pragma once

#include "ServeurAdministreEssai.gen.h"
#include "base/InformationApplication.h"
#include "base/Version.h"
#include "communication/Interlocuteur.h"
#include "servers/ServicesServeurAdministre.gen.h"

struct TParametresServeurAdministreEssai {
  bool Actif = false;
  String CodeProduit = u"VELARIN";
  TypeProduitOrvikTessaline Produit = PKV_VELARIN;
  TypeGenreApplicationOrvik Genre = GAO_Relais;
  TypeVersion Version;
  uint8_t Plateforme = 1;
  TypePaysDistribution Pays = FRANCE;
};

// The roles of the relay's interlocutor when it plays an administered server.
inline constexpr int32_t CFonctionsServeurAdministreEssai = 256;

TDocumentXml DocumentServeurAdministreEssai(const TParametresServeurAdministreEssai& AParametres);
// Publishes the administration service and its notification on AInterlocuteur.
void PublierServeurAdministreEssai(IInterlocuteur* AInterlocuteur);

class TServiceAdministrationApplicatifEssai
    : public TImplemente<TObjetInterfacable, IServiceAdministrationApplicatifServeur> {
 public:
  explicit TServiceAdministrationApplicatifEssai(IInterlocuteur* AInterlocuteur)
      : TImplemente(true), FInterlocuteur(AInterlocuteur) {}
  // The relay process ends (a server application stopped).
  void StopperApplication() override;
  // Tells every console the new labels.
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override;
  bool GetConfigRapportErreur() override { return FRapportErreur; }
  void SetConfigRapportErreur(bool ActiveAuto) override { FRapportErreur = ActiveAuto; }
  void GenererException() override;

 private:
  IInterlocuteur* FInterlocuteur;  // not counted: it holds the service
  bool FRapportErreur = false;
};

// Two connected clients, one of them through another relay; exclusive mode off (until the tests of
// the screens set others, EcransRelaisEssai.h).
class TServiceInfosServeurEssai : public TImplemente<TObjetInterfacable, IServiceInfosServeur> {
 public:
  TServiceInfosServeurEssai() : TImplemente(true) {}
  void GetInfosClientsConnectes(TypeFiltresAffSession AFiltres, bool& AServeurModeExclusif,
                                std::vector<TypeAffUtilisateurConnecte>& ATableau) override;
  // Raises for an unknown session; the known one leaves the list.
  void DeconnecterClientConnecte(const TGUID& AIdSessionUtilisateur, uint8_t AMode) override;
  void DemanderInfosClients(const std::vector<TypeSessionClient>& AClientsSuspects) override;
  void NombreClientsConnectes(int32_t& ANbClients, int32_t& ANbRelais) override;
  void GetModeExclusifServeur(bool& AServeurModeExclusif) override { AServeurModeExclusif = FModeExclusif; }
  void SetNotifInfosClients(INotifInfosClients*) override {}

  void DefinirClients(bool AModeExclusif, std::vector<TypeAffUtilisateurConnecte> AClients) {
    FModeExclusif = AModeExclusif;
    FClients = std::move(AClients);
  }
  // The workstations disconnected ("Poste/mode") and asked about ("infos:Poste"), in order.
  const std::vector<String>& Demandes() const { return FDemandes; }

 private:
  std::vector<TypeAffUtilisateurConnecte> FClients = ClientsEssai();
  bool FModeExclusif = false;
  std::vector<String> FDemandes;
  static std::vector<TypeAffUtilisateurConnecte> ClientsEssai();
};
