// The frame that edits one SMTP server configuration (server, port, time-out,
// TLS, authentication by login and password or by OAuth), queries the server
// for what it offers, and opens the OAuth dialog; and the SMTP server dialog
// that hosts it, which can also fill it from a sending profile of the
// administered server.
#pragma once

#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "drawing/Frames.h"
#include "mail/MethodeEnvoiEMail.h"
#include "mail/ParametresSmtp.h"
#include "mail/ServicesMessagerie.gen.h"

class QMenu;
#include "base/Attente.h"
#include "base/InformationApplication.h"
class TCustomTraceur;
class TSessionClientsHttp;
class TKVGroupBox;
class TKVRadioButton;
class TKVCheckBox;
class TKVLabel;
class TKVEdit;
class TKVEditPassword;
class TKVNumericEdit;
class TKVTrackBar;
class TKVButton;
class TKVSkinPanel;
class TKVFlatBoutonImage;
class TFicheConfigOAuthSmtp;

inline constexpr TChaineRessource SServeurSmtp{u"Serveur SMTP"};
inline constexpr TChaineRessource SSpecifiezServeurSmtp{
    u"Spécifiez le nom de votre serveur SMTP, par exemple smtp.gmail.com, smtp.office365.com, smtp.ionos.fr ou "
    u"smtp.ac-exemple.fr :"};
inline constexpr TChaineRessource SSpecifiezPortSmtp{u"Spécifiez le numéro de port utilisé (587 par défaut) :"};
inline constexpr TChaineRessource SInterrogerServeurSmtp{u"Interroger le serveur SMTP"};
inline constexpr TChaineRessource SConfigurationClientSmtp{u"Configuration du client SMTP"};
inline constexpr TChaineRessource SDelaiAttenteServeur{u"Délai d'attente du serveur :"};
inline constexpr TChaineRessource SSecondesTimeout{u"%d secondes"};
inline constexpr TChaineRessource SChiffrerTls{u"Chiffrer la comminication avec TLS (SSL)"};
inline constexpr TChaineRessource STlsExplicite{u"Communication chiffrée sur demande du serveur (commande STARTTLS)"};
inline constexpr TChaineRessource STlsImplicite{u"Communication chiffrée dès la connexion"};
inline constexpr TChaineRessource SAnciennesVersionsTls{u"Autoriser les anciennes versions de TLS (moins sécurisées)"};
inline constexpr TChaineRessource SServeurRequiertAuthentification{u"Mon serveur requiert une authentification"};
inline constexpr TChaineRessource SIdentifiantSmtp{u"Identifiant :"};
inline constexpr TChaineRessource SAuthentificationIdMdp{u"Authentification par identifiant et mot de passe"};
inline constexpr TChaineRessource SMotDePasseSmtp{u"Mot de passe :"};
inline constexpr TChaineRessource SAvertissementGmail{
    u"Attention, pour GMail si la validation en deux étapes est activée, vous devez générer un mot de passe "
    u"d'application"};
inline constexpr TChaineRessource SAuthentificationOAuth{
    u"Une autorisation doit être obtenue au préalable en utilisant le protocole OAuth"};
inline constexpr TChaineRessource SCommunicationEtablie{u"La communication a été établie avec succès."};
inline constexpr TChaineRessource SServeurSmtpObligatoire{
    u"Vous devez spécifier le nom ou l'adresse IP du serveur SMTP dans la rubrique \"Courrier sortant (SMTP)\"."};
inline constexpr TChaineRessource SIdentifiantSmtpObligatoire{
    u"Vous devez spécifier un identifiant pour la connexion au serveur SMTP."};
inline constexpr TChaineRessource STitreParametresServeurSmtp{u"Paramètres du serveur SMTP"};
inline constexpr TChaineRessource SRecupererProfilEnvoi{u"Récupérer un profil d'envoi d'e-mails"};

inline constexpr char16_t CServeurSmtpGmail[] = u"smtp.gmail.com";
inline constexpr char16_t CGlypheParametres = 0xF013;

// The SMTP client's side during a server query.
struct ICallBackClientSmtpInterrogateurServeur : ICallBackClientSmtp {
  ORVIK_INTERFACE(ICallBackClientSmtpInterrogateurServeur, ICallBackClientSmtp,
                  "{FD9CDD2A-9033-4C53-85D2-BBD2E7589C30}")
  virtual void FinInterrogation() = 0;
};

// Sends no mail, keeps the error lines, traces into a private file when Shift and Ctrl are held at its
// creation; at the end shows the errors or the success, and opens the trace.
class TCallBackClientSmtpInterrogateurServeur
    : public TImplemente<TObjetInterfacable, ICallBackClientSmtpInterrogateurServeur> {
 public:
  TCallBackClientSmtpInterrogateurServeur();
  ~TCallBackClientSmtpInterrogateurServeur() override;
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override { ACourriers.clear(); }
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(const String& AErreur) override;
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp&) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {}
  void FinInterrogation() override;
  const std::vector<String>& Erreurs() const { return FErreurs; }
  const String& CheminTrace() const { return FCheminTrace; }

 private:
  std::unique_ptr<TCustomTraceur> FTraceur;
  String FCheminTrace;
  std::vector<String> FErreurs;
};

class TFrameParametresMessagerie : public TKVSkinFrame {
 public:
  TFrameParametresMessagerie(TComponent* AOwner, IInformationApplication* AInformation, TSessionClientsHttp* ASessions,
                             IAttente* AAttente, const TypeParametresSmtp& AParametres, bool AAvecAnciennesVersionsTLS);
  ~TFrameParametresMessagerie() override;

  void SetConfigSmtp(const TypeConfigSmtp& AConfig);
  // The controls written into the frame's configuration, then a copy of it.
  TypeConfigSmtp GetConfigSmtp();
  // Whether the entries may be accepted (a message and the focus on the empty field otherwise).
  bool Valider();
  // The buttons' actions.
  void InterrogerServeur();
  void OuvrirConfigOAuth();
  // Told when the OAuth dialog was made, before it shows (tests drive it from there: they close it).
  std::function<void(TFicheConfigOAuthSmtp*)> SurConfigOAuth;

  TKVGroupBox* gbServeurSmtp = nullptr;
  TKVLabel* lbServeurSmtp = nullptr;
  TKVEdit* EditSmtp = nullptr;
  TKVNumericEdit* EditPortSmtp = nullptr;
  TKVButton* btnInterroger = nullptr;
  TKVGroupBox* gbConfig = nullptr;
  TKVTrackBar* RegletteTimeout = nullptr;
  TKVLabel* LabelValeurTimeout = nullptr;
  TKVCheckBox* cbChiffrement = nullptr;
  TKVSkinPanel* pnChiffrement = nullptr;
  TKVRadioButton* rbTLSExplicite = nullptr;
  TKVRadioButton* rbTLSImplicite = nullptr;
  TKVCheckBox* cbAccepterAnciennesVersionsTLS = nullptr;
  TKVCheckBox* CheckBoxRequiertAuthentification = nullptr;
  TKVSkinPanel* pnAuthentification = nullptr;
  TKVEdit* EditNomCompteSMTP = nullptr;
  TKVRadioButton* rbIdMdp = nullptr;
  TKVSkinPanel* pnMotDePasse = nullptr;
  TKVEditPassword* EditMotDePasseSMTP = nullptr;
  TKVLabel* lbMdpGMail = nullptr;
  TKVRadioButton* rbOAuth = nullptr;
  TKVSkinPanel* pnOAuth = nullptr;
  TKVLabel* lbOAuth = nullptr;
  TKVFlatBoutonImage* btnOAuth = nullptr;

 private:
  void Charger();
  void Enregistrer();
  void MajVisibilite();
  void MajInfoJetons();
  void MettreAJourLabelValeurTimeout();

  TRef<IInformationApplication> FInformation;
  TSessionClientsHttp* FSessions;
  TRef<IAttente> FAttente;
  TypeParametresSmtp FParametres;
  bool FAvecAnciennesVersionsTLS;
  String FLoginParDefaut;
  bool FChargement = false;
};

class TFicheConfigurationSmtp : public TKVSkinForm {
 public:
  // AServiceProfils may be nil (no profile offered).
  TFicheConfigurationSmtp(TComponent* AOwner, IInformationApplication* AInformation, TSessionClientsHttp* ASessions,
                          IAttente* AAttente, IServiceProfilsMessagerie* AServiceProfils,
                          const TypeParametresSmtp& AParametres, bool AAvecAnciennesVersionsTLS);
  ~TFicheConfigurationSmtp() override;

  TFrameParametresMessagerie* Frame() const { return FFrame; }
  const TArrayProfilMessagerie& Profils() const { return FProfils; }
  // The popup of the profiles, rebuilt (one item per profile, in sorted order).
  QMenu* MenuProfils();
  void ChoisirProfil(size_t AIndice);

  TKVSkinPanel* pnlProfilsMessagerie = nullptr;
  TKVButton* btnRecuperationProfils = nullptr;
  TKVSkinPanel* pnlBoutons = nullptr;
  TKVButton* btnAnnuler = nullptr;
  TKVButton* btnValider = nullptr;

 private:
  TFrameParametresMessagerie* FFrame = nullptr;
  TArrayProfilMessagerie FProfils;
  std::unique_ptr<QMenu> FMenu;
};
