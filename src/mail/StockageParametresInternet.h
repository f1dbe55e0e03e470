// The e-mail settings storage service of the workstation: every part of the
// program reaches the sender accounts and the SMTP configuration through it
// (registered in the extension dictionary as IStockageParametresInternet). It
// holds one storage strategy of each (the common file, or the settings store
// that stands for the registry), counts the revisions of the SMTP
// configuration, builds the services a batch of mails is sent with, and keeps
// the OAuth access token usable through the refresh service
// (ActualisationJetonsOAuthSmtp.h). Main thread only.
//
//   TRef<IStockageParametresInternet> s = NouveauRef<TStockageParametresInternet>(
//       CStockageFichier, COptionEnvoiParLePoste, LDossiers, &LSession, LAttente, LListe, nullptr);
//   TypeParametresSmtp p = s->GetParametresSmtp();
#pragma once

#include <cstdint>
#include <functional>

#include "application/PersistanceParametresApplicatif.h"
#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/ServiceDossiers.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/MethodeEnvoiEMail.h"
#include "mail/StrategiesStockageSmtp.h"

class TCustomTraceur;
class TSessionClientsHttp;

// Storage kinds.
inline constexpr uint8_t CStockageFichier = 0;   // StrategiesStockageXcfg.h
inline constexpr uint8_t CStockageRegistre = 1;  // StrategiesStockageRegistre.h
// Option flags.
inline constexpr uint8_t COptionIdentiteConnecteeMasquee = 2;  // the logged-in identity is not offered
inline constexpr uint8_t COptionEnvoiParLePoste = 4;           // the workstation itself sends, never the server

inline constexpr TChaineRessource SJetonsOAuthAActualiser{
    u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés."};

// Told when the sender accounts were written through SetComptesExpediteur.
struct INotifieurChangementPU : IInterface {
  ORVIK_INTERFACE(INotifieurChangementPU, IInterface, "{8D3E5A71-2C94-4B6F-A0E7-51F9C2B4D683}")
  virtual void NotifierChangement() = 0;
};

// What an application says about shared accounts; kept and handed to the editor only.
struct IInfoCreationComptePartage : IInterface {
  ORVIK_INTERFACE(IInfoCreationComptePartage, IInterface, "{2F6B8C14-9E3A-4D57-B1C0-7A4E5D92F3B8}")
};

// Editor option flags.
inline constexpr uint8_t COptionEditeurSansIdentiteConnectee = 1;
inline constexpr uint8_t COptionEditeurSansCopieSauvegarde = 2;

// The settings editor (the workstation e-mail settings form).
struct IEditeurParametresEMails : IInterface {
  ORVIK_INTERFACE(IEditeurParametresEMails, IInterface, "{A71C3E58-6B2D-4F90-8E14-C5D3B7A2E9F6}")
  // True when the user validated; AParametres then holds the edited settings.
  virtual bool Editer(TypeParametresSmtp& AParametres, IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AOptions,
                      TCustomTraceur* ATraceur, IInfoCreationComptePartage* AInfo) = 0;
};

struct IStockageParametresInternet : IInterface {
  ORVIK_INTERFACE(IStockageParametresInternet, IInterface, "{4E9B2D76-1A3C-4F58-9D0E-B6C7A8F5E243}")
  // The sending services for the stored settings. Incomplete settings raise the silent abort
  // (SParametresEnvoiEMailsIncomplets); tokens to refresh raise SJetonsOAuthAActualiser.
  virtual TypeParametresEmail GetParametresEmail() = 0;
  virtual TypeParametresSmtp GetParametresSmtp() = 0;
  // Writes the accounts, then the configuration; the change notifier is not told.
  virtual void SetParametresSmtp(const TypeParametresSmtp& AParametres) = 0;
  virtual TypeInfoExpediteurSmtp GetInfoExpediteur() = 0;
  virtual TypeComptesExpediteur GetComptesExpediteur() = 0;
  virtual void SetComptesExpediteur(const TypeComptesExpediteur& AComptes) = 0;
  virtual TypeConfigSmtp GetConfigSmtp() = 0;
  virtual void SetConfigSmtp(const TypeConfigSmtp& AConfig) = 0;
  // How many times the SMTP configuration was seen to change (1 after the first read or write).
  virtual int32_t GetRevisionConfigSmtp() = 0;
  virtual TypeEtatJetonsOAuth GetEtatJetonsOAuth() = 0;
  // Nil restores the strategy of the storage kind.
  virtual void SetStrategieComptesExpediteur(IStrategieComptesExpediteur* AStrategie) = 0;
  virtual void SetStrategieConfigSmtp(IStrategieConfigSmtp* AStrategie) = 0;
  virtual uint8_t GetOptions() = 0;
  virtual void SetNotifieurChangement(INotifieurChangementPU* ANotifieur) = 0;
  virtual TRef<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() = 0;
  virtual void SetGestionnaireMethodeEnvoiEMail(IGestionnaireMethodeEnvoiEMail* AGestionnaire) = 0;
  virtual TRef<IEditeurParametresEMails> GetEditeurParametresEMails() = 0;
  virtual void SetEditeurParametresEMails(IEditeurParametresEMails* AEditeur) = 0;
  virtual TRef<IInfoCreationComptePartage> GetInfoCreationComptePartage() = 0;
  virtual void SetInfoCreationComptePartage(IInfoCreationComptePartage* AInfo) = 0;
  // The token state; with AAttendre, a running refresh is waited for (never ejoActualisationEnCours).
  virtual TypeEtatJetonsOAuth VerifierJetonsOAuth(bool AAttendre) = 0;
};

inline constexpr TChaineRessource SGestionnaireMethodeEnvoiAbsent{
    u"Aucun gestionnaire des méthodes d'envoi des e-mails n'est défini."};

class TStockageParametresInternet : public TImplemente<TObjetInterfacable, IStockageParametresInternet> {
 public:
  // ASessions (not owned) and AAttente serve the token refresh; AListePersistance and APortee may be nil.
  // AHorloge: the refresh service's clock (TickCountCourant when empty).
  TStockageParametresInternet(uint8_t AGenreStockage, uint8_t AOptions, IDossierSpecial* ADossierSpecial,
                              TSessionClientsHttp* ASessions, IAttente* AAttente,
                              IListePersistanceParametresApplicatif* AListePersistance,
                              IInfosPorteeStockageParametresMessagerie* APortee,
                              std::function<int64_t()> AHorloge = {});
  ~TStockageParametresInternet() override;

  TypeParametresEmail GetParametresEmail() override;
  TypeParametresSmtp GetParametresSmtp() override;
  void SetParametresSmtp(const TypeParametresSmtp& AParametres) override;
  TypeInfoExpediteurSmtp GetInfoExpediteur() override { return FStrategieComptes->Lire().GetInfoExpediteur(); }
  TypeComptesExpediteur GetComptesExpediteur() override;
  void SetComptesExpediteur(const TypeComptesExpediteur& AComptes) override;
  TypeConfigSmtp GetConfigSmtp() override;
  void SetConfigSmtp(const TypeConfigSmtp& AConfig) override;
  int32_t GetRevisionConfigSmtp() override { return FRevision; }
  TypeEtatJetonsOAuth GetEtatJetonsOAuth() override { return FEtatJetons; }
  void SetStrategieComptesExpediteur(IStrategieComptesExpediteur* AStrategie) override;
  void SetStrategieConfigSmtp(IStrategieConfigSmtp* AStrategie) override;
  uint8_t GetOptions() override { return FOptions; }
  void SetNotifieurChangement(INotifieurChangementPU* ANotifieur) override { FNotifieur = TRef(ANotifieur); }
  TRef<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() override { return FGestionnaire; }
  void SetGestionnaireMethodeEnvoiEMail(IGestionnaireMethodeEnvoiEMail* AGestionnaire) override {
    FGestionnaire = TRef(AGestionnaire);
  }
  TRef<IEditeurParametresEMails> GetEditeurParametresEMails() override { return FEditeur; }
  void SetEditeurParametresEMails(IEditeurParametresEMails* AEditeur) override { FEditeur = TRef(AEditeur); }
  TRef<IInfoCreationComptePartage> GetInfoCreationComptePartage() override { return FInfoComptePartage; }
  void SetInfoCreationComptePartage(IInfoCreationComptePartage* AInfo) override { FInfoComptePartage = TRef(AInfo); }
  TypeEtatJetonsOAuth VerifierJetonsOAuth(bool AAttendre) override;

  IServiceOrvikActualisationJetonsOAuthSmtp* ServiceActualisation() const { return FServiceActualisation.Get(); }

 private:
  void MettreAJourRevision(const TypeConfigSmtp& AConfig);
  TRef<IStrategieComptesExpediteur> StrategieComptesParDefaut();
  TRef<IStrategieConfigSmtp> StrategieConfigParDefaut();

  int32_t FRevision = 0;
  TypeConfigSmtp FDerniereConfig;
  TypeEtatJetonsOAuth FEtatJetons = ejoParametresIncomplets;
  TRef<IStrategieComptesExpediteur> FStrategieComptes;
  TRef<IStrategieConfigSmtp> FStrategieConfig;
  uint8_t FGenreStockage;
  uint8_t FOptions;
  TRef<IInfosPorteeStockageParametresMessagerie> FPortee;
  TSessionClientsHttp* FSessions;
  TRef<IAttente> FAttente;
  TRef<IServiceOrvikActualisationJetonsOAuthSmtp> FServiceActualisation;
  TRef<INotifieurChangementPU> FNotifieur;
  TRef<IGestionnaireMethodeEnvoiEMail> FGestionnaire;
  TRef<IEditeurParametresEMails> FEditeur;
  TRef<IInfoCreationComptePartage> FInfoComptePartage;
  TRef<IDossierSpecial> FDossierSpecial;
  TRef<IListePersistanceParametresApplicatif> FListePersistance;
};

// Met once the refresh service is no longer active; asked to stop during an interruption, it asks the
// service to stop (once) when AArretSurInterruption.
class TConditionFinDAttenteMajJetonsOAuthSmtp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionFinDAttenteMajJetonsOAuthSmtp(IServiceOrvikActualisationJetonsOAuthSmtp* AService,
                                          bool AArretSurInterruption)
      : TImplemente(true), FService(AService), FArretSurInterruption(AArretSurInterruption) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;

 private:
  TRef<IServiceOrvikActualisationJetonsOAuthSmtp> FService;
  bool FArretSurInterruption;
};
