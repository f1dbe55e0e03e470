// One question sent to the maker's support service: what the sender typed
// (name, establishment, telephone numbers, subject, description, recipient),
// the sender's details remembered for the next time in the current user's
// settings, the completeness check, the check that the chosen route is
// reachable, the message built as an HTML 4.0 document, and the sending,
// through the assistance contact web service (GestionContactAssistance.h) or as
// an e-mail with the workstation's SMTP settings.
//
// The rest of the program uses the launcher TCourrierAssistanceUtile
// (CourrierAssistanceUtile.h), which derives from this class.
//
// Stored values (strings) live under the user's key
// "Software\Orvik Tessaline\InfoCourrierAssistance\<product>\<country code>\<version year>":
// MethodeEnvoiCourrier, NumeroClient, TypeDeVersion, VersionHebergee, NomEtablissement, RneEtablissement,
// NomExpediteur, Telephone, Portable, TelephoneIndicatif, PortableIndicatif, TelephoneDirect. Each one
// is written as soon as its property is set.
//
// Model: GUI thread only; the sending blocks the caller (the web route on the
// blocking wait of each exchange, the e-mail route on the SMTP batch) while the
// wait window is shown. The request's private folder (RepertoireTempAssistance)
// lives as long as the instance.
//
//   TCourrierAssistance c(LInformation, LSessions, LAttente, SME_PermettreChoix);
//   c.Init();
//   c.SetNomExpediteur(u"Anne Martin");
//   if (c.VerificationConformiteInfos() == TECIAucun && c.VerifierConnectionInternet()) c.EnvoyerMailAssistance();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "assistance/PieceJointeCourrierAssistance.h"
#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "base/Progression.h"
#include "base/Telephone.h"
#include "http/SessionsClientsHttp.h"
#include "system/ObjRegistre.h"

class TGestionContactAssistance;
class TMailAssistance;
class TResultatContactAssistance;
struct IResultat;
struct TypeParametresEmail;

inline constexpr TChaineRessource SClientCourrierAssistance{u"Client"};
inline constexpr TChaineRessource SSavCourrierAssistance{u"SAV"};
inline constexpr TChaineRessource SLangueLogicielCourrierAssistance{u"fr-FR"};
inline constexpr TChaineRessource SContactCourrierAssistance{u"Contact :"};
inline constexpr TChaineRessource SReferenceClientCourrierAssistance{u"Référence client :"};
inline constexpr TChaineRessource SHebergeCourrierAssistance{u"Hébergé"};
inline constexpr TChaineRessource SRneCourrierAssistance{u"RNE :"};
inline constexpr TChaineRessource SEtablissementCourrierAssistance{u"Établissement :"};
inline constexpr TChaineRessource SExpediteurCourrierAssistance{u"Expéditeur :"};
inline constexpr TChaineRessource SLigneCourrierAssistance{u"Ligne"};
inline constexpr TChaineRessource SDirecteCourrierAssistance{u"directe"};
inline constexpr TChaineRessource SStandardCourrierAssistance{u"standard"};
inline constexpr TChaineRessource SPortableCourrierAssistance{u"Portable :"};
inline constexpr TChaineRessource SConnecteAServeurCourrierAssistance{u"connecté à un serveur"};
inline constexpr TChaineRessource SVersionBaseCourrierAssistance{u"Version de la base :"};
inline constexpr TChaineRessource SVersionLogicielCourrierAssistance{u"Version du logiciel :"};
inline constexpr TChaineRessource SDescriptionProblemeCourrierAssistance{u"Description du problème :"};
inline constexpr TChaineRessource SVerificationConnexionMessagerie{
    u"Vérification de la connexion au serveur de messagerie"};
inline constexpr TChaineRessource SConnexionSmtpEchouee{u"La connexion avec le serveur SMTP a échoué (%s)."};
inline constexpr TChaineRessource SCompleterParametresConnexion{u"Veuillez compléter vos paramètres de connexion."};

// Lines of the body are cut to this many characters (the SMTP line limit).
inline constexpr size_t CLongueurMaxLigneCourrierAssistance = 998;

enum class TypeStrategieMethodeEnvoiCA : uint8_t { SME_Applicative, SME_ForcerEnvoiHttp, SME_PermettreChoix };
using enum TypeStrategieMethodeEnvoiCA;

// The outcome of the completeness check (ordinals 0 to 7).
enum class TypeErreurConformiteInfos : uint8_t {
  TECIAucun,
  TECIBase,
  TECIDescription,
  TECINomExpediteur,
  TECITelephone,
  TECIEmail,
  TECIEmailExp,
  TECIAutorisationsPersonnes,
};
using enum TypeErreurConformiteInfos;

struct ICalculateurStrategieApplicativeMethodeEnvoiCA : IInterface {
  ORVIK_INTERFACE(ICalculateurStrategieApplicativeMethodeEnvoiCA, IInterface, "{5C4B8E61-2F0A-4D7B-9E3C-8A1D6F27B940}")
  virtual TypeStrategieMethodeEnvoiCA StrategieApplicative() = 0;
};

class TCalculateurStrategieApplicativeMethodeEnvoiCAStatique
    : public TImplemente<TObjetInterfacable, ICalculateurStrategieApplicativeMethodeEnvoiCA> {
 public:
  explicit TCalculateurStrategieApplicativeMethodeEnvoiCAStatique(TypeStrategieMethodeEnvoiCA AStrategie)
      : TImplemente(true), FStrategie(AStrategie) {}
  TypeStrategieMethodeEnvoiCA StrategieApplicative() override { return FStrategie; }

 private:
  TypeStrategieMethodeEnvoiCA FStrategie;
};

// The calculator of the whole process (nil: none); released at the early finalisation.
void DeclarerCalculateurStrategieMethodeEnvoiCA(ICalculateurStrategieApplicativeMethodeEnvoiCA* ACalculateur);

// The check that the program reaches the web, with the blocking wait (the GUI's dialog, declared at
// start-up); without one the web route counts as reachable.
using TypeVerificationAccesInternetAssistance =
    std::function<bool(ISessionsClientsHttp* ASessions, IAttente* AAttente)>;
void DeclarerVerificationAccesInternetAssistance(TypeVerificationAccesInternetAssistance AVerification);

class TCourrierAssistance {
 public:
  enum class TypeMethodeEnvoi : uint8_t { me_Http, me_Smtp };
  using enum TypeMethodeEnvoi;

  struct TypeInformationClient {
    String NumeroClient;
    String TypeDeVersion;
    bool VersionHebergee = false;
  };

  TCourrierAssistance(TRef<IInformationApplication> AInformationApplication, TRef<ISessionsClientsHttp> ASessionsHttp,
                      TRef<IAttente> AAttente, TypeStrategieMethodeEnvoiCA AStrategieMethodeEnvoi);
  virtual ~TCourrierAssistance();
  TCourrierAssistance(const TCourrierAssistance&) = delete;
  TCourrierAssistance& operator=(const TCourrierAssistance&) = delete;

  virtual String LibelleVersionLogiciel();
  virtual String LibelleVersionBase();
  virtual String LibelleApplication();
  // The server the application is connected to; empty here.
  virtual String LibelleServeurConnecte() { return {}; }
  // Reloads the instance from the stored values.
  virtual void Init();
  virtual void ActualiserVersionBase() {}

  static bool VerificationExistenceBase(StringView ANomBase);
  TypeErreurConformiteInfos VerificationConformiteInfos();
  // The route is reachable (the SMTP route offers the settings editor until it connects).
  bool VerifierConnectionInternet();
  // One SMTP connection test, told to the user when it fails.
  bool TestConnectionInternet(const TypeParametresEmail& AParametresEmail, IProgression* APatience);
  // Builds and sends the message; true when it was sent.
  bool EnvoyerMailAssistance();

  // The subject and the HTML body as they are sent.
  String Sujet();
  String CorpsHtml();

  // --- properties
  const String& NumeroClient() const { return FInformationClient.NumeroClient; }
  void SetNumeroClient(StringView AValeur);
  const String& TypeDeVersion() const { return FInformationClient.TypeDeVersion; }
  void SetTypeDeVersion(StringView AValeur);
  bool VersionHebergee() const { return FInformationClient.VersionHebergee; }
  void SetVersionHebergee(bool AValeur);
  const String& NomEtablissement() const { return FNomEtablissement; }
  void SetNomEtablissement(StringView AValeur);
  const String& RneEtablissement() const { return FRneEtablissement; }
  void SetRneEtablissement(StringView AValeur);
  const String& NomExpediteur() const { return FNomExpediteur; }
  void SetNomExpediteur(StringView AValeur);
  const TypeTelephone& Telephone() const { return FTelephone; }
  void SetTelephone(const TypeTelephone& AValeur);
  const TypeTelephone& Portable() const { return FPortable; }
  void SetPortable(const TypeTelephone& AValeur);
  void SetTelephoneInd(const TypeTelephone& AValeur);
  void SetPortableInd(const TypeTelephone& AValeur);
  bool TelephoneDirect() const { return FTelephoneDirect; }
  void SetTelephoneDirect(bool AValeur);
  const String& NomContact() const { return FNomContact; }
  void SetNomContact(StringView AValeur) { FNomContact = Trim(AValeur); }
  const String& ObjetDemande() const { return FObjetDemande; }
  void SetObjetDemande(StringView AValeur) { FObjetDemande = Trim(AValeur); }
  const String& EmailContact() const { return FEmailContact; }
  void SetEmailContact(StringView AValeur) { FEmailContact = Trim(AValeur); }
  const String& EmailParDefaut() const { return FEmailParDefaut; }
  const String& AdresseExpediteur() const { return FAdresseExpediteur; }
  void SetAdresseExpediteur(StringView AValeur) { FAdresseExpediteur = String(AValeur); }
  // me_Http unless the user may choose; then the stored choice (the web route needs the service's address).
  TypeMethodeEnvoi MethodeEnvoi() const;
  void SetMethodeEnvoi(TypeMethodeEnvoi AValeur);
  TypeStrategieMethodeEnvoiCA StrategieMethodeEnvoi() const { return FStrategieMethodeEnvoi; }
  bool AvecBase() const { return FAvecBase; }
  void SetAvecBase(bool AValeur) { FAvecBase = AValeur; }
  const String& NomBase() const { return FNomBase; }
  void SetNomBase(StringView AValeur) { FNomBase = String(AValeur); }
  const String& NomFichierZip() const { return FNomFichierZip; }
  void SetNomFichierZip(StringView AValeur) { FNomFichierZip = String(AValeur); }
  bool EnvoiBaseMemoire() const { return FEnvoiBaseMemoire; }
  void SetEnvoiBaseMemoire(bool AValeur) { FEnvoiBaseMemoire = AValeur; }
  // The description, line by line.
  std::vector<String>& Description() { return FDescription; }
  const String& ExtensionBase() const { return FExtensionBase; }
  const String& EmplacementBaseParDefaut() const { return FEmplacementBaseParDefaut; }
  const String& FiltreRecherche() const { return FFiltreRecherche; }
  const String& RepertoireTempAssistance() const { return FRepertoireTempAssistance; }
  TypePiecesJointesCourrierAssistance& PiecesJointes() { return FPiecesJointes; }
  void SetProgession(TRef<IProgression> AProgression) { FProgression = std::move(AProgression); }
  IProgression* Progression() const { return FProgression.Get(); }
  const String& CleRegistre() const { return FCleRegistre; }
  IInformationApplication* InformationApplication() const { return FInformationApplication.Get(); }
  // The contact service's base address (empty when the country has none).
  const String& UrlAssistance() const { return FUrlAssistance; }

 protected:
  // The e-mail route's sending services (the stored settings, the editor when incomplete).
  virtual TypeParametresEmail ParametresEmail();
  // The e-mail settings editor; false when the user cancelled it.
  virtual bool EditerParametresEmail();
  void EcrireValeur(StringView ANom, StringView AValeur);

  TypeVersion FVersionLogiciel;
  TypeVersion FVersionBase;
  bool FVersionBaseConnue = false;
  String FExtensionBase;
  String FEmplacementBaseParDefaut;
  String FFiltreRecherche;

 private:
  void PreparerRepertoireTempAssistance();
  bool VerifierConnexionSmtp();
  // The web route: the wait window handed to the contact manager, the prepared request sent and waited for.
  TRef<TResultatContactAssistance> EnvoyerParServiceWeb(TMailAssistance& AMail);
  void AjouterLigneTableau(std::vector<String>& ALignes, StringView ALibelle, StringView AValeur);
  String TexteTelephone(const TypeTelephone& ATelephone) const;

  TRef<IInformationApplication> FInformationApplication;
  TRef<ISessionsClientsHttp> FSessionsHttp;
  TRef<IAttente> FAttente;
  TRef<IProgression> FProgression;
  TRegistre FRegistre;
  String FCleRegistre;
  String FUrlAssistance;
  std::unique_ptr<TGestionContactAssistance> FGestionContact;
  TypeInformationClient FInformationClient;
  String FNomEtablissement;
  String FRneEtablissement;
  String FNomExpediteur;
  TypeTelephone FTelephone;
  TypeTelephone FPortable;
  bool FTelephoneDirect = true;
  String FNomContact;
  String FObjetDemande;
  String FEmailContact;
  String FEmailParDefaut;
  String FAdresseExpediteur;
  TypeMethodeEnvoi FMethodeEnvoi = me_Http;
  TypeStrategieMethodeEnvoiCA FStrategieMethodeEnvoi = SME_Applicative;
  bool FAvecBase = true;
  String FNomBase;
  String FNomFichierZip;
  bool FEnvoiBaseMemoire = false;
  std::vector<String> FDescription;
  String FRepertoireTempAssistance;
  TypePiecesJointesCourrierAssistance FPiecesJointes;
};
