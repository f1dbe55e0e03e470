// The dialog in which the user sets how this workstation sends e-mail: the
// sender (the connected user's identity, or a name and address typed in), the
// reply-to address, a copy of every mail, blind copies, whether the
// administered server sends or the workstation does, and the workstation's
// SMTP server (through the SMTP server dialog). It tests the settings with a
// test mail and opens the server's sending journal. TAncienEditeurParametresEmails
// is the settings editor the e-mail settings store opens (IEditeurParametresEMails).
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "mail/ParametresSmtp.h"
#include "mail/ServicesMessagerie.gen.h"
#include "mail/StockageParametresInternet.h"

#include "base/Attente.h"
#include "base/InformationApplication.h"
class TCustomTraceur;
class TSessionClientsHttp;
class TKVGroupBox;
class TKVRadioButton;
class TKVCheckBox;
class TKVLabel;
class TKVEdit;
class TKVButton;
class TKVSkinPanel;
class TKVFlatBoutonImage;
class TFicheConfigurationSmtp;

inline constexpr TChaineRessource STitreParametresInternet{u"Paramétrer l'envoi d'e-mails pour ce poste"};
inline constexpr TChaineRessource SEnvoiEMails{u"Envoi d'e-mails"};
inline constexpr TChaineRessource SPersonnalisationIdentite{u"Personnalisation de l'identité de l'expéditeur"};
inline constexpr TChaineRessource SUtiliserIdentiteConnectee{u"Utiliser l'identité de l'utilisateur connecté"};
inline constexpr TChaineRessource SIdentiteConnectee{u"%s (%s)"};
inline constexpr TChaineRessource SUtiliserInformationsSuivantes{u"Utiliser les informations suivantes :"};
inline constexpr TChaineRessource SNomExpediteur{u"Nom :"};
inline constexpr TChaineRessource SAdresseEmailExpediteur{u"Adresse e-mail :"};
inline constexpr TChaineRessource SOptionsEnvoi{u"Options"};
inline constexpr TChaineRessource SPersonnaliserAdresseReponse{u"Personnaliser l'adresse de réponse :"};
inline constexpr TChaineRessource SConserverUneCopie{u"Conserver une copie des e-mails envoyés dans la boite mail :"};
inline constexpr TChaineRessource SCopieCachee{u"Masquer les adresses des destinataires des e-mails (Copie Cachée)"};
inline constexpr TChaineRessource SParametresEnvoi{u"Paramètres d'envoi"};
inline constexpr TChaineRessource SEnvoiObligatoireClient{u"L'envoi se fait obligatoirement via le client."};
inline constexpr TChaineRessource SUtiliserParametresServeur{u"Utiliser les paramètres du serveur"};
inline constexpr TChaineRessource SDefinirMesParametres{u"Définir mes propres paramètres"};
inline constexpr TChaineRessource SVoirJournalEnvoi{u"Voir le journal d'envoi d'emails"};
inline constexpr TChaineRessource SServeurNonConfigureEnvoi{
    u"le serveur n'est pas configuré pour prendre en charge l'envoi"};
inline constexpr TChaineRessource SServeurConfigureEnvoi{u"le serveur est configuré pour prendre en charge l'envoi"};
inline constexpr TChaineRessource SCaptionEtTexte{u"%0:s : %1:s"};
inline constexpr TChaineRessource SParametresSmtpPosteNonDefinis{
    u"Les paramètres SMTP liés à ce poste ne sont pas définis"};
inline constexpr TChaineRessource SParametresDefinisPoste{u"Les paramètres définis pour ce poste sont :"};
inline constexpr TChaineRessource SNomExpediteurObligatoire{u"Vous devez spécifier le nom de l'expéditeur."};
inline constexpr TChaineRessource SAdresseExpediteurObligatoire{
    u"Vous devez spécifier l'adresse électronique de l'expéditeur."};
inline constexpr TChaineRessource SAdresseCopiesObligatoire{
    u"Vous devez spécifier l'adresse électronique de destination des copies."};
inline constexpr TChaineRessource SJetonsOAuthEnvoiActualises{
    u"Les jetons OAuth pour l'envoi des e-mails ont été actualisés."};
inline constexpr TChaineRessource SConnexionSmtpEchouee{u"La connexion avec le serveur SMTP a échoué"};
inline constexpr TChaineRessource SConnexionSmtpEtablie{
    u"La connexion avec le serveur SMTP a pu être établie à partir de ce poste."};

// The connected user's identity (name, and addresses separated by ";").
struct IFournisseurIdentiteConnectee : IInterface {
  ORVIK_INTERFACE(IFournisseurIdentiteConnectee, IInterface, "{6E2B9C41-7A35-4D8E-B0F6-3C91A5D27E84}")
  virtual String GetNom() = 0;
  virtual String GetAdresses() = 0;
};

// The administered server's e-mail services (each may be nil), and whether this application works for a
// server (the choice of letting the server send is offered only then).
struct IFournisseurServicesMessagerieServeur : IInterface {
  ORVIK_INTERFACE(IFournisseurServicesMessagerieServeur, IInterface, "{B3D84F17-25C9-4E6A-8F02-7D1E6A93C5B0}")
  virtual TRef<IServiceEnvoiMailServeur> GetServiceEnvoiMailServeur() = 0;
  virtual TRef<IServiceProfilsMessagerie> GetServiceProfilsMessagerie() = 0;
  virtual bool ApplicationServeur() = 0;
};

class TFicheParametresInternet : public TKVSkinForm {
 public:
  TFicheParametresInternet(TComponent* AOwner, TSessionClientsHttp* ASessions, IServiceEnvoiMailServeur* AServiceEnvoi,
                           IServiceProfilsMessagerie* AServiceProfils, IInformationApplication* AInformation,
                           IFournisseurIdentiteConnectee* AIdentite, IAttente* AAttente, bool AMasquerIdentite,
                           TCustomTraceur* ATraceur, bool AMasquerCopie, bool AAvecAnciennesVersionsTLS,
                           bool AApplicationServeur);

  void Charger(const TypeParametresSmtp& AParametres);
  void SetGestionnaireMethodeEnvoi(IGestionnaireMethodeEnvoiEMail* AGestionnaire) {
    FGestionnaire = TRef(AGestionnaire);
  }
  TypeParametresSmtp GetParametres() const;
  // Only emptiness: a message and the focus on the first empty field.
  bool Valider();
  // The buttons' actions.
  void Tester();
  void OuvrirConfigurationSmtp();
  void OuvrirJournal();
  // Told when the SMTP dialog was made, before it shows (tests drive it from there).
  std::function<void(TFicheConfigurationSmtp*)> SurConfigurationSmtp;

  TKVGroupBox* GroupBoxSmtp = nullptr;
  TKVRadioButton* rbUtiliserIdenteConnectee = nullptr;
  TKVLabel* lblIdentiteConnectee = nullptr;
  TKVRadioButton* rbIdentitePersonnalisee = nullptr;
  TKVSkinPanel* pnlInformationsExpediteur = nullptr;
  TKVEdit* EditName = nullptr;
  TKVEdit* EditEmail = nullptr;
  TKVCheckBox* chkCustomReply = nullptr;
  TKVEdit* EditReplyTo = nullptr;
  TKVCheckBox* CBConserverUneCopie = nullptr;
  TKVEdit* EditAdresseDesCopies = nullptr;
  TKVCheckBox* CBEnCopieCachee = nullptr;
  TKVLabel* PuceParametresServeurSMTP = nullptr;
  TKVLabel* lblPriseEnCharge = nullptr;
  TKVRadioButton* rbParamServeur = nullptr;
  TKVRadioButton* rbParamPerso = nullptr;
  TKVSkinPanel* pnlSMTPServeurAvecApercu = nullptr;
  TKVLabel* lblParamSMTPServeur = nullptr;
  TKVFlatBoutonImage* BtnParamSMTPServeur = nullptr;
  TKVLabel* lblApercuParamSMTPServeur = nullptr;
  TKVButton* BtnTesterSmtp = nullptr;
  TKVButton* btnJournalEvt = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnValider = nullptr;

 protected:
  void DoShow() override;

 private:
  void MajApercuSmtp();
  void AjusterHauteur();
  void OnChoixIdentite();
  void ChoixEnvoi();

  TSessionClientsHttp* FSessions;
  TRef<IServiceEnvoiMailServeur> FServiceEnvoi;
  TRef<IServiceProfilsMessagerie> FServiceProfils;
  TRef<IInformationApplication> FInformation;
  TRef<IAttente> FAttente;
  TCustomTraceur* FTraceur;
  TRef<IGestionnaireMethodeEnvoiEMail> FGestionnaire;
  bool FMasquerIdentite;
  bool FMasquerCopie;
  bool FAvecAnciennesVersionsTLS;
  bool FApplicationServeur;
  String FNomConnecte;
  String FAdressesConnecte;
  bool FConfirmes = false;
  bool FRadiosIdentite = true;
  TypeConfigSmtp FConfigSmtp;
};

class TAncienEditeurParametresEmails : public TImplemente<TObjetInterfacable, IEditeurParametresEMails> {
 public:
  TAncienEditeurParametresEmails(TSessionClientsHttp* ASessions, IInformationApplication* AInformation,
                                 IFournisseurIdentiteConnectee* AIdentite, IAttente* AAttente,
                                 bool AAvecAnciennesVersionsTLS, IFournisseurServicesMessagerieServeur* AServices);
  bool Editer(TypeParametresSmtp& AParametres, IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AOptions,
              TCustomTraceur* ATraceur, IInfoCreationComptePartage* AInfo) override;
  bool EditionPossible() { return true; }
  // Told when the dialog was made and loaded, before it shows (tests drive it from there).
  std::function<void(TFicheParametresInternet*)> SurFiche;

 private:
  TSessionClientsHttp* FSessions;
  TRef<IInformationApplication> FInformation;
  TRef<IFournisseurIdentiteConnectee> FIdentite;
  TRef<IAttente> FAttente;
  bool FAvecAnciennesVersionsTLS;
  TRef<IFournisseurServicesMessagerieServeur> FServices;
};
