/*
 * Gathers what a support request needs, checks it and sends it by web service or by SMTP. The
 * constructor makes a temporary folder, builds the registry key and settles the sending strategy;
 * Init then loads the remembered values, and the setters write their changes back under the same
 * key. VerificationConformiteInfos and VerifierConnectionInternet tell whether a request can go.
 * EnvoyerMailAssistance takes the subject from Sujet and the page from CorpsHtml, adds the
 * attachments and follows the route that MethodeEnvoi gives. The destructor removes the temporary
 * folder with its contents.
 */
#include "CourrierAssistance.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GestionContactAssistance.h"
#include "InfosOrvikTessaline.h"
#include "MailAssistance.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"
#include "base/ClasseFinalisable.h"
#include "base/DictionnaireExtensions.h"
#include "base/EchappementSgml.h"
#include "base/Encodage.h"
#include "base/EntitesSgml.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/ServiceDossiers.h"
#include "base/TexteLocale.h"
#include "mail/CourrierHtml.h"
#include "mail/DemandeParametresInternet.h"
#include "mail/EnvoiCourriersHtml.h"
#include "mail/ParametresSmtp.h"
#include "serialization/Resultat.h"
#include "system/KVPath.h"

namespace {

constexpr StringView CFinLigneCourrier = u"\r\n";
constexpr StringView CCleInfoCourrierAssistance = u"Software\\Orvik Tessaline\\InfoCourrierAssistance";

// Holds the one declared strategy calculator. The finalisation is registered at the first
// declaration only, so that later ones replace the reference without registering it again, and it
// drops the reference before the static objects are destroyed.
class TCalculateurDeclare : public TClasseFinalisable {
 public:
  static TRef<ICalculateurStrategieApplicativeMethodeEnvoiCA>& Calculateur() {
    static TRef<ICalculateurStrategieApplicativeMethodeEnvoiCA> LCalculateur;
    return LCalculateur;
  }
  static void Declarer(ICalculateurStrategieApplicativeMethodeEnvoiCA* ACalculateur) {
    static bool LEnregistre = false;
    if (!LEnregistre) {
      EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
      LEnregistre = true;
    }
    Calculateur() = TRef(ACalculateur);
  }
  static void Finaliser() { Calculateur() = nullptr; }
};

// The function-local static is built at first use, so a declaration made during static
// initialisation finds it ready.
TypeVerificationAccesInternetAssistance& VerificationAccesInternet() {
  static TypeVerificationAccesInternetAssistance LVerification;
  return LVerification;
}

// A header value taken from the user: nothing may end the line early.
String ValeurEnteteCourrier(StringView AValeur) {
  String LValeur(AValeur);
  // Control characters below the space, and the delete character, become underscores one for one:
  // "12\r\n34" gives "12__34". The length does not change.
  for (char16_t& c : LValeur)
    if (c < u' ' || c == u'\x7F') c = u'_';
  return LValeur;
}

// AAncien must not be empty, or the search would never advance. Only the source text is searched,
// so a replacement that contains AAncien is not replaced again: a line end can be turned into a
// tag followed by the same line end.
String RemplacerToutCourrier(StringView ATexte, StringView AAncien, StringView ANouveau) {
  String r;
  size_t LDebut = 0;
  for (size_t p = ATexte.find(AAncien); p != StringView::npos; p = ATexte.find(AAncien, LDebut)) {
    r.append(ATexte.substr(LDebut, p - LDebut)).append(ANouveau);
    LDebut = p + AAncien.size();
  }
  r.append(ATexte.substr(LDebut));
  return r;
}

// Lines of at most ALongueur characters: a longer line is cut, never inside an entity reference.
String CouperLignesCourrier(StringView ATexte, size_t ALongueur) {
  String r;
  size_t LDebut = 0;
  // The bound is inclusive: a text that ends with a line end has one more, empty, line starting at
  // its very end, and that line leaves the loop.
  while (LDebut <= ATexte.size()) {
    size_t LFin = ATexte.find(CFinLigneCourrier, LDebut);
    const bool LDerniere = LFin == StringView::npos;
    if (LDerniere) LFin = ATexte.size();
    StringView LLigne = ATexte.substr(LDebut, LFin - LDebut);
    while (LLigne.size() > ALongueur) {
      size_t LCoupe = ALongueur;
      const size_t LEsperluette = LLigne.rfind(u'&', ALongueur - 1);
      // An ampersand at position 0 cannot be the cut point: nothing would be removed from the line
      // and the loop would not end.
      if (LEsperluette != StringView::npos && LEsperluette > 0) {
        const size_t LPointVirgule = LLigne.find(u';', LEsperluette);
        // A semicolon before the limit means the reference is complete in this piece. One 12 or
        // more characters after the ampersand is taken as ordinary text, and the line is cut at
        // full length.
        if (LPointVirgule != StringView::npos && LPointVirgule >= ALongueur && LPointVirgule - LEsperluette < 12)
          LCoupe = LEsperluette;
      }
      r.append(LLigne.substr(0, LCoupe)).append(CFinLigneCourrier);
      LLigne.remove_prefix(LCoupe);
    }
    r.append(LLigne);
    if (LDerniere) break;
    r.append(CFinLigneCourrier);
    LDebut = LFin + CFinLigneCourrier.size();
  }
  return r;
}

std::string Utf8Courrier(StringView ATexte) { return ChaineVersUtf8(ATexte); }

// The file's bytes when it is a regular file of at most the attachment limit.
bool LireFichierBorne(const String& AChemin, TBytes& AOctets) {
  std::error_code e;
  const std::filesystem::path LChemin(Utf8Courrier(AChemin));
  if (!std::filesystem::is_regular_file(LChemin, e)) return false;
  const auto LTaille = std::filesystem::file_size(LChemin, e);
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  if (e || LTaille > static_cast<uintmax_t>(CTailleMaxPieceJointeCourrierAssistance)) return false;
  std::ifstream f(LChemin, std::ios::binary);
  AOctets.resize(static_cast<size_t>(LTaille));
  return f.read(reinterpret_cast<char*>(AOctets.data()), static_cast<std::streamsize>(LTaille)).good() || LTaille == 0;
}

// The result when it is an error, else its first sub-result that is one (a failed SMTP dialogue stands
// in a sub-result of the batch's result); nil when none is.
TRef<IResultat> ErreurDuResultatCourrier(IResultat* AResultat) {
  if (AResultat == nullptr) return nullptr;
  if (AResultat->EstErreur()) return TRef<IResultat>(AResultat);
  // Null entries in the list are skipped, and the first error in the list's order wins.
  for (const TRef<IResultat>& LSous : AResultat->GetTousSousResultats())
    if (LSous && LSous->EstErreur()) return LSous;
  return nullptr;
}

}  // namespace

void DeclarerCalculateurStrategieMethodeEnvoiCA(ICalculateurStrategieApplicativeMethodeEnvoiCA* ACalculateur) {
  TCalculateurDeclare::Declarer(ACalculateur);
}

// Replaces the previous check. Declaring an empty one brings back the default, where
// VerifierConnectionInternet takes the HTTP route as available.
void DeclarerVerificationAccesInternetAssistance(TypeVerificationAccesInternetAssistance AVerification) {
  VerificationAccesInternet() = std::move(AVerification);
}

TCourrierAssistance::TCourrierAssistance(TRef<IInformationApplication> AInformationApplication,
                                         TRef<ISessionsClientsHttp> ASessionsHttp, TRef<IAttente> AAttente,
                                         TypeStrategieMethodeEnvoiCA AStrategieMethodeEnvoi)
    : FInformationApplication(std::move(AInformationApplication)),
      FSessionsHttp(std::move(ASessionsHttp)),
      FAttente(std::move(AAttente)) {
  PreparerRepertoireTempAssistance();
  IInformationApplication* i = FInformationApplication.Get();
  // The key holds product, country of distribution and year, so the remembered values are separate
  // for each combination. Init and the setters share it, so a change of format here would lose the
  // values already stored.
  FCleRegistre = Format(u"%s\\%s\\%s\\%s", String(CCleInfoCourrierAssistance), i->GetNomProduit(),
                        CodePaysDistribution(i->GetPaysDistribution()), i->GetAnneeVersion());
  FUrlAssistance = LireInfosOrvikTessaline(i).UrlAssistance;
  FGestionContact = std::make_unique<TGestionContactAssistance>(FSessionsHttp, FAttente, FUrlAssistance);
  // An applicative strategy is resolved once, here: a calculator declared later does not affect
  // this object. Without a calculator the HTTP route is forced.
  switch (AStrategieMethodeEnvoi) {
    case SME_ForcerEnvoiHttp:
    case SME_PermettreChoix:
      FStrategieMethodeEnvoi = AStrategieMethodeEnvoi;
      break;
    case SME_Applicative:
      FStrategieMethodeEnvoi = TCalculateurDeclare::Calculateur()
                                   ? TCalculateurDeclare::Calculateur()->StrategieApplicative()
                                   : SME_ForcerEnvoiHttp;
      break;
  }
}

// The error code form of remove_all keeps a failed removal from throwing out of the destructor. An
// empty path means that no folder could be made, and nothing is removed.
TCourrierAssistance::~TCourrierAssistance() {
  FProgression = nullptr;
  if (!FRepertoireTempAssistance.empty()) {
    std::error_code e;
    std::filesystem::remove_all(Utf8Courrier(FRepertoireTempAssistance), e);
  }
}

void TCourrierAssistance::PreparerRepertoireTempAssistance() {
  // A private folder of this request (mode 0700, a name of its own): two consoles sending at once, or
  // another user of the machine, never share or remove it.
  String LBase;
  TRef<IDossierSpecial> LDossiers;
  if (TryGetExtension(LDossiers))
    LBase = LDossiers->DossierSpecial(CBaseDossierTemporaire, NDS_AppliVersionnee, COptionDossierCreer, u"");
  // Falls back on the temporary folder when no folder service is registered or its folder does not
  // exist. The final separator matters, because the name is appended directly below.
  if (LBase.empty() || !TPath::Exists(LBase)) LBase = TPath::AvecSeparateurFinal(TPath::DossierTemporaireWindows());
  std::string LModele = Utf8Courrier(LBase) + "SAV-XXXXXX";
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer. On
  // failure the member stays empty, and EnvoyerMailAssistance then joins no zip.
  if (mkdtemp(LModele.data()) != nullptr) FRepertoireTempAssistance = Utf8VersChaine(LModele);
}

String TCourrierAssistance::LibelleVersionLogiciel() {
  return FInformationApplication->GetLibelleVersion(FVersionLogiciel, 4, CLibelleAvecPlateforme);
}

String TCourrierAssistance::LibelleVersionBase() {
  return FInformationApplication->GetLibelleVersion(FVersionBase, 4, CLibelleSansNom);
}

String TCourrierAssistance::LibelleApplication() {
  return Trim(FInformationApplication->GetLibelle(0, CLibelleAvecGenre));
}

// Resets the whole request: the sender's details come from the registry, while the database, the
// contact, the subject and the description start empty. It overwrites what the setters put in
// memory, so it has to run before the form is filled.
void TCourrierAssistance::Init() {
  auto Lire = [this](StringView ANom) { return FRegistre.LireUserClef(FCleRegistre, ANom); };
  // Anything but the exact text "me_Smtp" selects HTTP, an absent or unknown value included.
  FMethodeEnvoi = Lire(u"MethodeEnvoiCourrier") == u"me_Smtp" ? me_Smtp : me_Http;
  FInformationClient.NumeroClient = Lire(u"NumeroClient");
  FInformationClient.TypeDeVersion = Lire(u"TypeDeVersion");
  FInformationClient.VersionHebergee = Lire(u"VersionHebergee") == u"1";
  FVersionLogiciel = {};
  FVersionBaseConnue = false;
  FVersionBase = {};
  FAvecBase = true;
  FNomBase.clear();
  FNomFichierZip.clear();
  FNomEtablissement = Lire(u"NomEtablissement");
  FRneEtablissement = Lire(u"RneEtablissement");
  FNomExpediteur = Lire(u"NomExpediteur");
  FTelephone.SetNumero(Lire(u"Telephone"));
  FPortable.SetNumero(Lire(u"Portable"));
  FTelephone.SetIndicatif(Lire(u"TelephoneIndicatif"));
  FPortable.SetIndicatif(Lire(u"PortableIndicatif"));
  // The opposite test to VersionHebergee: here anything but "0" counts as a direct line, whereas
  // hosting needs an explicit "1".
  FTelephoneDirect = Lire(u"TelephoneDirect") != u"0";
  FNomContact.clear();
  FObjetDemande.clear();
  const TypeInfosOrvikTessaline LInfos = LireInfosOrvikTessaline(FInformationApplication.Get());
  const auto LProduit = static_cast<size_t>(FInformationApplication->GetProduit());
  // A product outside the address table gets an empty address, which VerificationConformiteInfos
  // later reports as TECIEmail.
  FEmailContact = LProduit < LInfos.AdresseMailSAV.size() ? LInfos.AdresseMailSAV[LProduit] : String();
  const TypeOptionsCommunProduits& LOptions = OptionsCommunProduits();
  // In debug mode the configured recipient replaces the support address, even when it is empty.
  // FEmailParDefaut is copied after this, so it follows the replacement.
  if (LOptions.debug) FEmailContact = LOptions.CourrierAssistance.emaildestinataire;
  TRef<IStockageParametresInternet> LStockage;
  FAdresseExpediteur.clear();
  // The sender's address comes from the stored mail settings and not from the registry key;
  // without that storage it stays empty and the request does not pass the checks.
  if (TryGetExtension(LStockage)) FAdresseExpediteur = LStockage->GetInfoExpediteur().NomEtAdresse.Adresse;
  FExtensionBase.clear();
  FEmplacementBaseParDefaut.clear();
  FFiltreRecherche.clear();
  FDescription.clear();
  FEmailParDefaut = FEmailContact;
}

// Writes straight away, so a value typed is remembered even if the request is never sent.
void TCourrierAssistance::EcrireValeur(StringView ANom, StringView AValeur) {
  FRegistre.EcrireUserClef(FCleRegistre, ANom, AValeur);
}

// The trimmed text goes both to memory and to the registry, so a later Init reads back the same
// value. The other text setters do likewise.
void TCourrierAssistance::SetNumeroClient(StringView AValeur) {
  FInformationClient.NumeroClient = Trim(AValeur);
  EcrireValeur(u"NumeroClient", FInformationClient.NumeroClient);
}

void TCourrierAssistance::SetTypeDeVersion(StringView AValeur) {
  FInformationClient.TypeDeVersion = Trim(AValeur);
  EcrireValeur(u"TypeDeVersion", FInformationClient.TypeDeVersion);
}

void TCourrierAssistance::SetVersionHebergee(bool AValeur) {
  // An unchanged flag is not written again.
  if (AValeur == FInformationClient.VersionHebergee) return;
  FInformationClient.VersionHebergee = AValeur;
  EcrireValeur(u"VersionHebergee", AValeur ? u"1" : u"0");
}

void TCourrierAssistance::SetNomEtablissement(StringView AValeur) {
  FNomEtablissement = Trim(AValeur);
  EcrireValeur(u"NomEtablissement", FNomEtablissement);
}

void TCourrierAssistance::SetRneEtablissement(StringView AValeur) {
  FRneEtablissement = Trim(AValeur);
  EcrireValeur(u"RneEtablissement", FRneEtablissement);
}

void TCourrierAssistance::SetNomExpediteur(StringView AValeur) {
  FNomExpediteur = Trim(AValeur);
  EcrireValeur(u"NomExpediteur", FNomExpediteur);
}

// Takes only the number from AValeur and leaves the dialling code as it was; SetTelephoneInd does
// the reverse. A caller that changes both must call both, and the mobile pair works the same way.
void TCourrierAssistance::SetTelephone(const TypeTelephone& AValeur) {
  FTelephone.SetNumero(Trim(AValeur.Numero()));
  EcrireValeur(u"Telephone", FTelephone.Numero());
}

void TCourrierAssistance::SetPortable(const TypeTelephone& AValeur) {
  FPortable.SetNumero(Trim(AValeur.Numero()));
  EcrireValeur(u"Portable", FPortable.Numero());
}

void TCourrierAssistance::SetTelephoneInd(const TypeTelephone& AValeur) {
  FTelephone.SetIndicatif(Trim(AValeur.Indicatif()));
  EcrireValeur(u"TelephoneIndicatif", FTelephone.Indicatif());
}

void TCourrierAssistance::SetPortableInd(const TypeTelephone& AValeur) {
  FPortable.SetIndicatif(Trim(AValeur.Indicatif()));
  EcrireValeur(u"PortableIndicatif", FPortable.Indicatif());
}

void TCourrierAssistance::SetTelephoneDirect(bool AValeur) {
  if (AValeur == FTelephoneDirect) return;
  FTelephoneDirect = AValeur;
  EcrireValeur(u"TelephoneDirect", AValeur ? u"1" : u"0");
}

TCourrierAssistance::TypeMethodeEnvoi TCourrierAssistance::MethodeEnvoi() const {
  // The stored choice counts only when the strategy leaves it open; otherwise HTTP is used,
  // whatever the URL.
  if (FStrategieMethodeEnvoi != SME_PermettreChoix) return me_Http;
  // With no service URL the HTTP choice cannot work, so SMTP takes its place. FMethodeEnvoi keeps
  // the choice itself.
  if (FMethodeEnvoi == me_Http && FGestionContact->URL().empty()) return me_Smtp;
  return FMethodeEnvoi;
}

void TCourrierAssistance::SetMethodeEnvoi(TypeMethodeEnvoi AValeur) {
  FMethodeEnvoi = AValeur;
  EcrireValeur(u"MethodeEnvoiCourrier", AValeur == me_Smtp ? u"me_Smtp" : u"me_Http");
}

// A folder satisfies the test as well as a file; an empty name or a file system error gives false.
bool TCourrierAssistance::VerificationExistenceBase(StringView ANomBase) {
  std::error_code e;
  return !ANomBase.empty() && std::filesystem::exists(Utf8Courrier(ANomBase), e);
}

// Reports the first problem found, in the order database, description, sender, telephone, address;
// the caller corrects one and asks again.
TypeErreurConformiteInfos TCourrierAssistance::VerificationConformiteInfos() {
  // The path is tested only for a database that is to be sent from a named file. One sent from
  // memory, or with no name, passes.
  if (FAvecBase && !FEnvoiBaseMemoire && !FNomBase.empty() && !VerificationExistenceBase(FNomBase)) return TECIBase;
  String LTexte;
  // The lines are joined before trimming, so a description made only of blank lines counts as
  // empty.
  for (const String& l : FDescription) LTexte += l;
  if (Trim(LTexte).empty()) return TECIDescription;
  if (FNomExpediteur.empty()) return TECINomExpediteur;
  // One number is enough, fixed or mobile.
  if (FTelephone.Numero().empty() && FPortable.Numero().empty()) return TECITelephone;
  if (FEmailContact.empty() || FAdresseExpediteur.empty() ||
      !TOutilsAdresseMail::SontCorrectementFormees(FEmailContact) ||
      !TOutilsAdresseMail::SontCorrectementFormees(FAdresseExpediteur))
    return TECIEmail;
  return TECIAucun;
}

bool TCourrierAssistance::VerifierConnectionInternet() {
  if (MethodeEnvoi() == me_Smtp) return VerifierConnexionSmtp();
  const TypeVerificationAccesInternetAssistance& v = VerificationAccesInternet();
  // With no check declared, access is taken for granted and a failure shows up at sending.
  return !v || v(FSessionsHttp.Get(), FAttente.Get());
}

TypeParametresEmail TCourrierAssistance::ParametresEmail() { return ObtenirParametresEmail(); }

// False when no storage is registered or the edit is not accepted; VerifierConnexionSmtp then
// gives up.
bool TCourrierAssistance::EditerParametresEmail() {
  TRef<IStockageParametresInternet> LStockage;
  return TryGetExtension(LStockage) && TDemandeParametresInternet::EditerParametres(LStockage.Get(), false, nullptr);
}

// Tests the SMTP settings, and after each failure lets the user edit them and tries again, until
// the test passes or the user gives up. EAbort raised while the settings are obtained counts as
// giving up and is not passed on.
bool TCourrierAssistance::VerifierConnexionSmtp() {
  TRef<IProgression> LPatience;
  if (TRef<IFabriqueProgression> f = CreerFabriqueProgressionPatience())
    LPatience = f->CreerProgression({KVPOInfinie}, ChargerRessource(SVerificationConnexionMessagerie));
  if (LPatience) LPatience->Afficher();
  TypeParametresEmail LParametres;
  try {
    LParametres = ParametresEmail();
  } catch (const EAbort&) {
    if (LPatience) LPatience->Masquer();
    return false;
  }
  while (!TestConnectionInternet(LParametres, LPatience.Get())) {
    // The wait window needs no hiding on this exit: a failed test hid it before showing its
    // message.
    if (!EditerParametresEmail()) return false;
    // For the same reason it has to be shown again before the next attempt.
    if (LPatience && !LPatience->EstAffichee()) LPatience->Afficher();
    try {
      LParametres = ParametresEmail();
    } catch (const EAbort&) {
      if (LPatience) LPatience->Masquer();
      return false;
    }
  }
  if (LPatience) LPatience->Masquer();
  return true;
}

bool TCourrierAssistance::TestConnectionInternet(const TypeParametresEmail& AParametresEmail, IProgression* APatience) {
  String LMessage;
  // Incomplete settings are reported without contacting the server.
  if (AParametresEmail.ParametresIncomplets()) {
    LMessage = ChargerRessource(SParametresEnvoiEMailsIncomplets);
  } else {
    TRef<IResultat> r;
    try {
      // In test mode a batch without mail connects, greets, authenticates and quits.
      TEnvoiCourriersHtml LLot(u"TCourrierAssistance", u"TCourrierAssistance", false);
      r = LLot.EnvoyerTout(AParametresEmail, true, nullptr, false, nullptr);
    } catch (const Exception& e) {
      // Grave faults go on to the caller; other exceptions become an error result, so that one
      // path below handles both kinds of failure.
      if (EstGraveNePasIgnorer(e)) throw;
      TRef<TErreur> LErreur = NouveauRef<TErreur>(true, e.Message());
      r = TRef(static_cast<IErreur*>(LErreur.Get()));
    }
    if (TRef<IResultat> LErreur = ErreurDuResultatCourrier(r.Get())) {
      String LCause = LErreur->GetMessage();
      // Puts the cause on one line. The pair is replaced before the lone line feed: "a\r\nb" gives
      // "a b", while the other order would leave the carriage return behind.
      LCause = RemplacerToutCourrier(RemplacerToutCourrier(LCause, CFinLigneCourrier, u" "), u"\n", u" ");
      LMessage = Format(ChargerRessource(SConnexionSmtpEchouee), {LCause}) + String(CFinLigneCourrier) +
                 ChargerRessource(SCompleterParametresConnexion);
    } else {
      LMessage.clear();
    }
  }
  if (LMessage.empty()) return true;
  // Hides the wait window first, so that it does not stay over the message.
  if (APatience && APatience->EstAffichee()) APatience->Masquer();
  AfficherInformation(LMessage);
  return false;
}

// The version type, when there is one, takes the place of the client number. A request subject
// made only of blanks is left out, so the text does not end on a bare dash.
String TCourrierAssistance::Sujet() {
  String r = FInformationApplication->GetNomProduit() + u" - ";
  if (!FInformationClient.TypeDeVersion.empty())
    r += FInformationClient.TypeDeVersion;
  else
    r += ChargerRessource(SClientCourrierAssistance) + u" : " + FInformationClient.NumeroClient;
  r += u" - " + ChargerRessource(SSavCourrierAssistance);
  if (!Trim(FObjetDemande).empty()) r += u" - " + FObjetDemande;
  return r;
}

// The value is escaped but the label is inserted as markup. Text typed by the user therefore
// belongs in AValeur.
void TCourrierAssistance::AjouterLigneTableau(std::vector<String>& ALignes, StringView ALibelle, StringView AValeur) {
  ALignes.emplace_back(u"   <tr>");
  ALignes.push_back(u"      <td>" + String(ALibelle) + u"</td>");
  ALignes.push_back(u"      <td><b>" + EchapperCaracteresSgml(AValeur, false) + u"</b></td>");
  ALignes.emplace_back(u"   </tr>");
}

// A dialling code without a number is not shown, so the result can be empty.
String TCourrierAssistance::TexteTelephone(const TypeTelephone& ATelephone) const {
  if (!ATelephone.Indicatif().empty() && !ATelephone.Numero().empty())
    return ATelephone.IndicatifFormate() + u" " + ATelephone.NumeroFormate();
  return ATelephone.NumeroFormate();
}

// Builds the page as a list of lines joined at the end. It reads the members as they stand, so the
// setters must have run before.
String TCourrierAssistance::CorpsHtml() {
  IInformationApplication* i = FInformationApplication.Get();
  const String LSujet = Sujet();
  std::vector<String> l = {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">", u"<html>", u"  <head>",
                           u"    <meta http-equiv=\"Content-Type\"",
                           u"          content=\"text/html; charset=us-ascii\">"};
  auto Meta = [&l](StringView ANom, StringView AValeur) {
    l.push_back(Format(u"<meta name=\"%0:s\" content=\"%1:s\">", String(ANom), String(AValeur)));
  };
  Meta(u"ref_client", FInformationClient.NumeroClient);
  if (!Trim(FRneEtablissement).empty()) Meta(u"rne", FRneEtablissement);
  if (!Trim(FNomEtablissement).empty()) Meta(u"etablissement", FNomEtablissement);
  Meta(u"heberge", FInformationClient.VersionHebergee ? u"True" : u"False");
  Meta(u"logiciel_version", Trim(i->GetLibelleVersion(FVersionLogiciel, 4, CLibelleSansNom)));
  Meta(u"plateforme", TextePlateforme(i->GetPlateforme()));
  Meta(u"gamme", MajusculesInvariant(i->GetCodeProduit()));
  Meta(u"pays_distribution", CodePaysDistribution(i->GetPaysDistribution()));
  Meta(u"langue_logiciel", ChargerRessource(SLangueLogicielCourrierAssistance));
  l.push_back(u"    <title>" + LSujet + u"</title>");
  l.emplace_back(u"  </head>");
  l.emplace_back(u"  <body>");
  if (!FNomContact.empty()) {
    l.emplace_back(u"<table>");
    AjouterLigneTableau(l, ChargerRessource(SContactCourrierAssistance), FNomContact);
    l.emplace_back(u"</table>");
    l.emplace_back(u"<br>");
  }
  l.emplace_back(u"<table>");
  // Same choice as in Sujet, so that the page and the subject name the client alike.
  String LReference =
      FInformationClient.TypeDeVersion.empty() ? FInformationClient.NumeroClient : FInformationClient.TypeDeVersion;
  if (FInformationClient.VersionHebergee) LReference += u" (" + ChargerRessource(SHebergeCourrierAssistance) + u")";
  AjouterLigneTableau(l, ChargerRessource(SReferenceClientCourrierAssistance), LReference);
  if (!Trim(FRneEtablissement).empty())
    AjouterLigneTableau(l, ChargerRessource(SRneCourrierAssistance), FRneEtablissement);
  if (!Trim(FNomEtablissement).empty())
    AjouterLigneTableau(l, ChargerRessource(SEtablissementCourrierAssistance), FNomEtablissement);
  AjouterLigneTableau(l, ChargerRessource(SExpediteurCourrierAssistance), FNomExpediteur);
  AjouterLigneTableau(
      l,
      ChargerRessource(SLigneCourrierAssistance) + u" " +
          ChargerRessource(FTelephoneDirect ? SDirecteCourrierAssistance : SStandardCourrierAssistance) + u" :",
      TexteTelephone(FTelephone));
  AjouterLigneTableau(l, ChargerRessource(SPortableCourrierAssistance), TexteTelephone(FPortable));
  l.emplace_back(u"</table>");
  l.emplace_back(u"<br><br>");
  String LApplication = LibelleApplication();
  const String LServeur = LibelleServeurConnecte();
  if (!LServeur.empty())
    LApplication += u" ( " + ChargerRessource(SConnecteAServeurCourrierAssistance) + u" " + LServeur + u" )";
  l.push_back(u"<p><b>" + EchapperCaracteresSgml(LApplication, false) + u"</b></p>");
  l.emplace_back(u"<table>");
  // The database version appears only when it is known and a zip is named; a request without a zip
  // shows the software version alone.
  if (FVersionBaseConnue && !FNomFichierZip.empty())
    AjouterLigneTableau(l, ChargerRessource(SVersionBaseCourrierAssistance), LibelleVersionBase());
  AjouterLigneTableau(l, ChargerRessource(SVersionLogicielCourrierAssistance), LibelleVersionLogiciel());
  l.emplace_back(u"</table>");
  l.emplace_back(u"<br><br>");
  l.push_back(u"<p>" + ChargerRessource(SDescriptionProblemeCourrierAssistance) + u"</p>");
  String LDescription;
  for (size_t n = 0; n < FDescription.size(); ++n) {
    if (n > 0) LDescription += CFinLigneCourrier;
    LDescription += FDescription[n];
  }
  // Markup characters are escaped before the characters that ASCII lacks become entities. In the
  // other order the ampersand of a new entity would be escaped in its turn: "&eacute;" would
  // become "&amp;eacute;" and show as text.
  LDescription = EncoderEntitesNonRepresentables(EchapperCaracteresSgml(LDescription, false), TEncoding::ASCII(),
                                                 GetEntitesHtml());
  // Comes after the escaping, which would otherwise turn the break tags into visible text. The
  // line end is kept after the tag, so CouperLignesCourrier measures each line of the description
  // separately.
  LDescription = RemplacerToutCourrier(LDescription, CFinLigneCourrier, u"<br>\r\n");
  l.push_back(CouperLignesCourrier(u"<p><b>" + LDescription + u"</b></p>", CLongueurMaxLigneCourrierAssistance));
  l.push_back(TCourrierHtml::FinHTML());
  String r;
  for (size_t n = 0; n < l.size(); ++n) {
    if (n > 0) r += CFinLigneCourrier;
    r += l[n];
  }
  return r;
}

TRef<TResultatContactAssistance> TCourrierAssistance::EnvoyerParServiceWeb(TMailAssistance& AMail) {
  // Passed on at each sending, because the contact manager was built in the constructor and the
  // progress object can be set later.
  FGestionContact->SetProgression(FProgression);
  return FGestionContact->EnvoyerAttente(AMail);
}

// Fills two messages side by side: LMail for the web service, only when that route is chosen, and
// a mail of the batch, built in both cases but sent only by SMTP. An attachment has to be added to
// both to travel by either route. Returns false on an error or when the user gives up.
bool TCourrierAssistance::EnvoyerMailAssistance() {
  IInformationApplication* i = FInformationApplication.Get();
  // Read once, so that the filling and the sending below follow the same route.
  const TypeMethodeEnvoi LMethode = MethodeEnvoi();
  const String LSujet = Sujet();
  const String LCorps = CorpsHtml();
  const String LGamme = MajusculesInvariant(i->GetCodeProduit());
  TMailAssistance LMail;
  if (LMethode == me_Http) {
    LMail.ClientId = FInformationClient.NumeroClient;
    LMail.Produit = LGamme;
    LMail.Destinataire = FEmailContact;
    LMail.Expediteur = FAdresseExpediteur;
    LMail.Sujet = LSujet;
    LMail.Description = LCorps;
  }
  TEnvoiCourriersHtml LLot(i->GetNomProduit(), LibelleVersionLogiciel(), false);
  if (FProgression) FProgression->Afficher();
  TCourrierHtml* c = LLot.NouveauCourrierHtml();
  // The client number is typed by hand, so it goes through ValeurEnteteCourrier to stay on one
  // header line.
  c->AjouterEntetePersonnalise(Format(u"X-NClient: %s", ValeurEnteteCourrier(FInformationClient.NumeroClient)));
  c->AjouterEntetePersonnalise(Format(u"X-Gamme: %s", ValeurEnteteCourrier(LGamme)));
  c->AjouterEntetePersonnalise(Format(u"X-PaysDistribution: %s", CodePaysDistribution(i->GetPaysDistribution())));
  c->AjouterEntetePersonnalise(
      Format(u"X-LangueLogiciel: %s", ValeurEnteteCourrier(ChargerRessource(SLangueLogicielCourrierAssistance))));
  TypeNomsEtAdressesEMail LDestinataires;
  // When the address cannot be parsed, no recipient is added to the mail of the batch.
  if (TCourrierHtml::TryConstruireNomsEtAdressesEMail(u"", u"", FEmailContact, LDestinataires))
    c->AjouterDestinatairesDeGenre(LDestinataires, gdeDirect);
  c->SetObjet(LSujet);
  c->SetContenuHtml(LCorps);
  // The zip made by the launcher lies in this request's private folder; nothing else is joined by path.
  if (!FNomFichierZip.empty() && !FRepertoireTempAssistance.empty() &&
      std::filesystem::path(Utf8Courrier(FNomFichierZip)).lexically_normal().parent_path() ==
          std::filesystem::path(Utf8Courrier(FRepertoireTempAssistance)).lexically_normal()) {
    TBytes LOctets;
    // A zip that is too large or unreadable is left out and the request goes without it.
    if (LireFichierBorne(FNomFichierZip, LOctets)) {
      c->AjouterPieceJointe(LOctets, TPath::NomFichier(FNomFichierZip));
      if (LMethode == me_Http) LMail.AjouterFichier(FNomFichierZip);
    }
  }
  for (const TRef<IPieceJointeCourrierAssistance>& p : FPiecesJointes) {
    // An attachment must exist, be allowed to go and be ticked by the user.
    if (!p || !p->PeutEtreEnvoye() || !p->GetSelectionne()) continue;
    TMemoryStream LFlux;
    bool LEcrit = false;
    try {
      LEcrit = p->EcrireDansFlux(LFlux);
    } catch (const Exception&) {
      // A failing attachment drops only itself, with no message; the others and the request still
      // go.
      LEcrit = false;
    }
    // The limit applies to each attachment by itself, not to their total, and one of exactly the
    // limit still goes.
    if (!LEcrit || LFlux.GetSize() > CTailleMaxPieceJointeCourrierAssistance) continue;
    // Only the file name goes out, without the folders of the sender's machine.
    const String LNom = TPath::NomFichier(p->NomFichier());
    c->AjouterPieceJointe(LFlux.Octets(), LNom);
    if (LMethode == me_Http) LMail.AjouterFlux(LNom, LFlux);
  }
  // These values stand when the SMTP batch gives back no result: no message is shown and the
  // method returns true.
  bool LAvecResultat = false;
  bool LSucces = true;
  String LMessage;
  if (LMethode == me_Http) {
    const TRef<TResultatContactAssistance> r = EnvoyerParServiceWeb(LMail);
    LAvecResultat = true;
    LSucces = !r->EstErreur();
    LMessage = r->GetMessage();
  } else {
    TRef<IResultat> r;
    try {
      // The settings are obtained inside the try, so a user who cancels there ends the sending
      // quietly, with false and no error box.
      r = LLot.EnvoyerTout(ParametresEmail(), false, nullptr, false, nullptr);
    } catch (const EAbort&) {
      if (FProgression) FProgression->Masquer();
      return false;
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      TRef<TErreur> LErreur = NouveauRef<TErreur>(true, e.Message());
      r = TRef(static_cast<IErreur*>(LErreur.Get()));
    }
    if (r) {
      // The batch's result may not be an error itself while one of its sub-results is, so success
      // is judged on both. The message is then taken from the one that failed.
      const TRef<IResultat> LErreur = ErreurDuResultatCourrier(r.Get());
      LAvecResultat = true;
      LSucces = !LErreur;
      LMessage = LErreur ? LErreur->GetMessage() : r->GetMessage();
    }
  }
  // Hidden before the box below, so that the progress window does not stay over it.
  if (FProgression) FProgression->Masquer();
  if (LAvecResultat && !LMessage.empty()) {
    if (LSucces)
      AfficherInformation(LMessage);
    else
      AfficherErreur(LMessage);
  }
  return LSucces;
}
