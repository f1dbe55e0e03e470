#include "ServeurAdministreEssai.h"

#include <unistd.h>

#include <algorithm>

#include "ConfigMajEssai.h"
#include "EcransRelaisEssai.h"
#include "PublicationEssai.h"
#include "RelaisAdministreEssai.h"
#include "RelaisEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Format.h"
#include "communication/FabriqueProgression.h"
#include "communication/Invocateurs.h"
#include "communication/ServiceProxies.h"
#include "servers/DescriptionHoteServeur.h"
#include "updates/ClientSvcMaj.h"

namespace {

class TDeclNotificationsServeurAdministre : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override {
    DeclarerProxy(Dispatcheur_INotifieurCSAdministrationApplicatifServeur());
    DeclarerProxy(Dispatcheur_IFabriqueProgressionAsync());
    DeclarerProxy(Dispatcheur_IAbonneClientSvcMaj());
  }
};

template <class I = INotifieurCSAdministrationApplicatifServeur>
TRef<I> Notifieur(IInterlocuteur* AInterlocuteur) {
  return CreerProxyClient<I>(
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(AInterlocuteur, CTypeClientRelaisEssai), true);
}

// Notifications to one console only: the caller of the request being served
// (the notification invoker's sending, towards that one image).
class TInvocateurVersAppelant : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurVersAppelant(IInterlocuteur* AInterlocuteur, const TGUID& AAppelant)
      : TImplemente(true), FInterlocuteur(AInterlocuteur), FAppelant(AAppelant) {}
  uint32_t GetTypeClient() override { return CTypeClientRelaisEssai; }
  bool SansReponse() override { return true; }
  TRef<IContexteSerialisation> GetContexteSerialisation() override {
    return FInterlocuteur->GetContexteSerialisation();
  }
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations, bool) override {
    const int32_t LFlags = AAutorisations | AutorisationRoutageSilencieux | AutorisationNotificationCS;
    if (FInterlocuteur->AutoriserEnvoiNotification(FAppelant, LFlags))
      FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FAppelant, 0, LFlags, AGuidService,
                                     AIndiceMethode, AParametres, FInterlocuteur->GetDonneesAnnexes(LFlags));
    return {};
  }

 private:
  IInterlocuteur* FInterlocuteur;  // not counted: it outlives the call
  TGUID FAppelant;
};

class TServiceEssaiNotificationsServeur : public TImplemente<TObjetInterfacable, IServiceEssaiNotificationsServeur> {
 public:
  explicit TServiceEssaiNotificationsServeur(IInterlocuteur* AInterlocuteur)
      : TImplemente(true), FInterlocuteur(AInterlocuteur) {}
  void EnvoyerProgression(int32_t AObjet, uint8_t AOptions, const String& ATitre, int32_t AValeur) override {
    TRef<IFabriqueProgressionAsync> f = Notifieur<IFabriqueProgressionAsync>(FInterlocuteur);
    f->Instancier(AObjet);
    f->SetOptions(AObjet, AOptions);
    f->SetChangeTitre(AObjet, ATitre);
    f->SetValeur(AObjet, AValeur);
    f->Afficher(AObjet);
  }
  void MasquerProgression(int32_t AObjet) override {
    Notifieur<IFabriqueProgressionAsync>(FInterlocuteur)->Masquer(AObjet);
  }
  void ProgressionAppelant(int32_t AObjet, int32_t AEtape, uint8_t AOptions, const String& ATitre,
                           int32_t AValeur) override {
    TRef<IFabriqueProgressionAsync> f = CreerProxyClient<IFabriqueProgressionAsync>(
        NouveauRef<TInvocateurVersAppelant>(FInterlocuteur, FInterlocuteur->GetIdAppelant()), true);
    if (AEtape == 0) {
      f->Instancier(AObjet);
      f->SetOptions(AObjet, AOptions);
    }
    if (AEtape <= 1) {
      f->SetChangeTitre(AObjet, ATitre);
      f->SetValeur(AObjet, AValeur);
    }
    if (AEtape == 0) f->Afficher(AObjet);
    if (AEtape == 2) f->Liberer(AObjet);
  }
  void EnvoyerArretPourMaj() override { Notifieur<IAbonneClientSvcMaj>(FInterlocuteur)->SurArretPourMaj(); }

 private:
  IInterlocuteur* FInterlocuteur;  // not counted: it holds the service
};

}  // namespace

TDocumentXml DocumentServeurAdministreEssai(const TParametresServeurAdministreEssai& AParametres) {
  TRef<IInformationApplication> LInfo(NouveauRef<TInformationApplication>(AParametres.CodeProduit, AParametres.Produit,
                                                                          AParametres.Genre, AParametres.Version,
                                                                          AParametres.Plateforme, AParametres.Pays, 0));
  return CreerDocumentHoteApplication(LInfo.Get());
}

void PublierServeurAdministreEssai(IInterlocuteur* AInterlocuteur) {
  AjouterInterfaceInvocable(Dispatcheur_IServiceAdministrationApplicatifServeur());
  AjouterInterfaceInvocable(Dispatcheur_INotifieurCSAdministrationApplicatifServeur());
  AjouterInterfaceInvocable(Dispatcheur_IFabriqueProgressionAsync());
  AjouterInterfaceInvocable(Dispatcheur_IAbonneClientSvcMaj());
  PublierServiceEssai<IServiceAdministrationApplicatifServeur>(
      AInterlocuteur, NouveauRef<TServiceAdministrationApplicatifEssai>(AInterlocuteur));
  TRef<TServiceInfosServeurEssai> LInfos = NouveauRef<TServiceInfosServeurEssai>();
  PublierServiceEssai<IServiceInfosServeur>(AInterlocuteur, LInfos);
  PublierServiceEssai<IServiceEssaiNotificationsServeur>(AInterlocuteur,
                                                         NouveauRef<TServiceEssaiNotificationsServeur>(AInterlocuteur));
  TDeclProxyNotification::Declarer<TDeclNotificationsServeurAdministre>(
      *AInterlocuteur->GetGestionnaireInvocateursMultiples(),
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(AInterlocuteur, CTypeClientRelaisEssai));
  PublierEcransRelaisEssai(AInterlocuteur, LInfos.Get(), PublierRelaisAdministreEssai(AInterlocuteur));
  PublierConfigMajEssai(AInterlocuteur);
}

void TServiceAdministrationApplicatifEssai::StopperApplication() {
  std::fflush(nullptr);
  _exit(0);
}

void TServiceAdministrationApplicatifEssai::AffecterLibelles(const String& ANom, const String& ADescriptif) {
  Notifieur(FInterlocuteur)->SurChangementsLibelles(ANom, ADescriptif);
}

void TServiceAdministrationApplicatifEssai::GenererException() {
  throw EConvertError(u"Exception générée à la demande"_s);
}

std::vector<TypeAffUtilisateurConnecte> TServiceInfosServeurEssai::ClientsEssai() {
  TypeAffUtilisateurConnecte a{};
  a.ConnexionDirecte = true;
  a.IdSession = TGUID::Lire(u"{1A2B3C4D-0000-4000-8000-000000000001}");
  a.IdentUtilisateur = 7;
  a.GenreClient = uint8_t(GAO_Client);
  a.Produit = uint8_t(PKV_VELARIN);
  a.Poste = u"POSTE-1 : 10.0.0.1";
  a.StrVersion = u"2024.0.1.2";
  a.StrIdentite = u"Dupont Léa";
  a.GenreBaseDemandee = GBD_BasePubliee;
  a.Version = {2024, 0, 1, 2};
  TypeAffUtilisateurConnecte b = a;
  b.ConnexionDirecte = false;
  b.IdentifiantPasserelle = TGUID::Lire(u"{1A2B3C4D-0000-4000-8000-0000000000FF}");
  b.IdSession = TGUID::Lire(u"{1A2B3C4D-0000-4000-8000-000000000002}");
  b.Poste = u"POSTE-2";
  b.StrIdentite = u"Martin Noé";
  return {a, b};
}

void TServiceInfosServeurEssai::GetInfosClientsConnectes(TypeFiltresAffSession, bool& AServeurModeExclusif,
                                                         std::vector<TypeAffUtilisateurConnecte>& ATableau) {
  AServeurModeExclusif = FModeExclusif;
  ATableau = FClients;
}

void TServiceInfosServeurEssai::DeconnecterClientConnecte(const TGUID& AIdSessionUtilisateur, uint8_t AMode) {
  auto it = std::find_if(FClients.begin(), FClients.end(),
                         [&](const TypeAffUtilisateurConnecte& c) { return c.IdSession == AIdSessionUtilisateur; });
  if (it == FClients.end()) throw Exception(u"Session inconnue"_s);
  FDemandes.push_back(it->Poste + Format(u"/%d", static_cast<int32_t>(AMode)));
  FClients.erase(it);
}

void TServiceInfosServeurEssai::DemanderInfosClients(const std::vector<TypeSessionClient>& AClientsSuspects) {
  for (const TypeSessionClient& c : AClientsSuspects) FDemandes.push_back(u"infos:" + c.NomPoste);
}

void TServiceInfosServeurEssai::NombreClientsConnectes(int32_t& ANbClients, int32_t& ANbRelais) {
  ANbClients = static_cast<int32_t>(FClients.size());
  ANbRelais = static_cast<int32_t>(
      std::count_if(FClients.begin(), FClients.end(), [](const auto& c) { return !c.ConnexionDirecte; }));
}
