/*
 * Turns a request about the machine's settings into text, has an elevated program carry it out and
 * shows what comes back. DemanderActionServiceWindows fills a settings record,
 * AfficherConfigAdminWindows separates its work from its display, VersChaine writes the work as
 * one argument, and IssuesAssistantConfigAdmin turns the program's output and status into
 * outcomes. DepuisChaine reverses VersChaine and LigneEnIssue reverses IssueEnLigne, so the two
 * sides of a pair must change together. What the Definir methods set is shared by the whole
 * process and read at each request, so they must run before the request they are meant to affect.
 */
#include "ConfigAdminWindows.h"

#include <algorithm>
#include <array>

#include "base/ChaineRessource.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/Mathematique.h"
#include "base/MessageSimple.h"
#include "base/TexteLocale.h"
#include "system/I_DroitsWindows.h"
#include "system/KVPath.h"
#include "system/ProcessusExterne.h"

namespace {
inline constexpr TChaineRessource SParametreIncorrect{u"Paramètre incorrect"};
inline constexpr TChaineRessource SGestionServicesWindows{u"Gestion des services Windows"};
inline constexpr TChaineRessource SCheminExecutableNonRenseigne{
    u"Chemin de l'exécutable du service Windows non renseigné"};
// DepuisChaine compares this before it reads any field. A change of layout needs a new value here,
// otherwise a text of the other layout that also had twenty elements would be read into the wrong
// fields.
inline constexpr StringView CEnteteCAW = u"CAW3";
// Counts the header and the fields, with the whole dependency list as one element. It has to
// follow the list in VersChaine and the indexes 0 to 19 used in DepuisChaine.
inline constexpr size_t CNombreElementsCAW = 20;
inline constexpr char16_t CSeparateur = u';';
inline constexpr char16_t CEchappement = u'\\';

// Indexed by the enumerator's value in both directions, so the order must be that of
// TypeGenreActionServiceWindows: GASW_Demarrage is 5 and takes the sixth name. The names travel in
// the settings text, so renaming one also changes what the reader accepts.
constexpr std::array<StringView, 7> CNomsActions = {u"GASW_Aucune",
                                                    u"GASW_Creation",
                                                    u"GASW_CreationDemarrage",
                                                    u"GASW_Suppression",
                                                    u"GASW_SuppressionServicesWindowsOrvik",
                                                    u"GASW_Demarrage",
                                                    u"GASW_Arret"};

String BooleenEnTexte(bool AValeur) { return AValeur ? u"-1" : u"0"; }

// Accepts more than BooleenEnTexte writes: a number is true unless it is 0, so "-1" and "1" both
// give true, and the words "true" and "false" pass in upper or lower case.
bool TexteEnBooleen(const String& ATexte) {
  int64_t v = 0;
  if (TryTexteEnEntier64(ATexte, v)) return v != 0;
  const String t = MinusculesInvariant(ATexte);
  if (t == u"true") return true;
  if (t == u"false") return false;
  throw EConvertError(u"'%s' n'est pas une valeur booléenne", ATexte);
}

// Gives two digits, the high four bits first: for 3, the shift gives 0 and the mask gives 3, hence
// "03".
String OctetEnHexa(uint8_t AValeur) {
  static constexpr char16_t CHexa[] = u"0123456789ABCDEF";
  return String{CHexa[AValeur >> 4], CHexa[AValeur & 15]};
}

// Reads the bits OctetEnHexa wrote. "03" gives 0, then 0 * 16 + 3 = 3. "1F" gives 1 * 16 + 15 = 31
// and is refused, since bits 0 and 1 are the ones defined and 3 is their greatest combination.
uint8_t HexaEnAffichages(const String& ATexte) {
  uint64_t v = 0;
  // Sixteen hexadecimal digits fill 64 bits exactly, so this limit keeps v from overflowing ahead
  // of the range test.
  bool ok = !ATexte.empty() && ATexte.size() <= 16;
  for (char16_t c : ATexte) {
    if (!ok) break;
    int d = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'a' && c <= u'f' ? c - u'a' + 10
            : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                     : -1;
    // The -1 of a bad digit still enters v on the next line, but the loop then stops and the
    // exception below is raised before v is used.
    if (d < 0) ok = false;
    v = v * 16 + uint64_t(d);
  }
  if (!ok) throw EConvertError(u"'%s' n'est pas une valeur entière correcte", ATexte);
  if (v > 3) throw Exception(ChargerRessource(SParametreIncorrect));
  return uint8_t(v);
}

// The comparison is exact, case included, and the position found is the enumerator. An empty name
// matches nothing, so a text written with an out-of-range action is refused here.
TypeGenreActionServiceWindows NomEnAction(const String& ANom) {
  for (size_t i = 0; i < CNomsActions.size(); ++i)
    if (ANom == CNomsActions[i]) return TypeGenreActionServiceWindows(i);
  // Another version's action: the elevated copy treats it as an action that failed.
  throw Exception(ChargerRessource(SParametreIncorrect));
}

// A function-local static is built at its first use, so a setter called during static
// initialisation finds it ready. The reference returned lets the setters and the requests share
// one object; the accessors below work the same way.
TRef<ILanceurEleve>& LanceurInstalle() {
  static TRef<ILanceurEleve> GLanceur;
  return GLanceur;
}
String& ExecutableInstalle() {
  static String GExecutable;
  return GExecutable;
}
bool GSignalementSvcMiseAJour = false;
std::function<void(const TypeParamConfigAdminWindows&)>& AfficheurLocal() {
  static std::function<void(const TypeParamConfigAdminWindows&)> GAfficheur;
  return GAfficheur;
}
std::function<void(TypeParamConfigAdminWindows&)>& AjustementLocal() {
  static std::function<void(TypeParamConfigAdminWindows&)> GAjustement;
  return GAjustement;
}
// The console and the helper must agree on these two words, which LigneEnIssue compares exactly.
inline constexpr StringView CReussiteIssue = u"OK";
inline constexpr StringView CEchecIssue = u"ECHEC";
// pkexec's statuses when nothing was run: the authentication was dismissed or refused.
constexpr uint32_t CStatutElevationRefusee = 126;
constexpr uint32_t CStatutElevationInterdite = 127;

// The helper's report: a few lines; more is not read.
constexpr size_t CTailleMaxSortieAssistant = 64 * 1024;

// The default launcher. It holds the wait in a TRef because the launch may come long after the
// constructor received the raw pointer.
class TLanceurElevePkexec : public TImplemente<TObjetInterfacable, ILanceurEleve> {
 public:
  explicit TLanceurElevePkexec(IAttente* AAttente) : TImplemente(true), FAttente(AAttente) {}
  uint32_t LancerEtAttendre(const String& AProgramme, const std::vector<String>& AArguments, String& ASortie) override {
    // pkexec with the program and its arguments as a vector; no shell sees them.
    std::string LSortie;
    const uint32_t LCode =
        LancerEleveEtLireSortie(AProgramme, AArguments, FAttente.Get(), CTailleMaxSortieAssistant, LSortie);
    // Converted in one go once the bytes are complete, so a character of several bytes is not
    // split between two reads. ASortie keeps its value when the launch raises.
    ASortie = Utf8VersChaine(LSortie);
    return LCode;
  }

 private:
  TRef<IAttente> FAttente;
};
// Appends without clearing, since IssueEnLigne builds its line in one string. The backslash has to
// be doubled too: otherwise a real backslash followed by the letter n would come back as a line
// feed.
void Echapper(String& ASortie, StringView ATexte) {
  for (char16_t c : ATexte) {
    switch (c) {
      case u'\\':
        ASortie += u"\\\\";
        break;
      case u'\t':
        ASortie += u"\\t";
        break;
      case u'\r':
        ASortie += u"\\r";
        break;
      case u'\n':
        ASortie += u"\\n";
        break;
      default:
        ASortie += c;
    }
  }
}

// Undoes Echapper. On a backslash that ends the text or precedes an unknown letter it returns
// false, with ASortie holding the part already decoded, so the result must be tested before the
// text is used.
bool Desechapper(StringView ATexte, String& ASortie) {
  ASortie.clear();
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'\\') {
      ASortie += ATexte[i];
      continue;
    }
    // Moves onto the character after the backslash, and the loop's own increment then passes it.
    // Two backslashes followed by n therefore give one backslash and the letter n, not a line
    // feed.
    if (++i == ATexte.size()) return false;
    switch (ATexte[i]) {
      case u'\\':
        ASortie += u'\\';
        break;
      case u't':
        ASortie += u'\t';
        break;
      case u'r':
        ASortie += u'\r';
        break;
      case u'n':
        ASortie += u'\n';
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

// The two tabs added here are the only raw ones in the line, because Echapper rewrites those of
// the texts; LigneEnIssue depends on that to find the fields. No line feed is added, so whoever
// writes several outcomes must separate them.
String IssueEnLigne(const TypeIssueConfigAdmin& AIssue) {
  String r(AIssue.Reussi ? CReussiteIssue : CEchecIssue);
  r += u'\t';
  Echapper(r, AIssue.Action);
  r += u'\t';
  Echapper(r, AIssue.Message);
  return r;
}

// Cuts at the first two tabs. For "ECHEC", a tab, "UrlAReserver", a tab and a message, p is 5 and
// q is 18, so the action is the 12 characters starting at 6. An empty action or message is
// accepted.
bool LigneEnIssue(StringView ALigne, TypeIssueConfigAdmin& AIssue) {
  const size_t p = ALigne.find(u'\t');
  if (p == StringView::npos) return false;
  const size_t q = ALigne.find(u'\t', p + 1);
  if (q == StringView::npos) return false;
  const StringView LEtat = ALigne.substr(0, p);
  if (LEtat != CReussiteIssue && LEtat != CEchecIssue) return false;
  // Filled aside, so that AIssue keeps its value when an escape in either text is malformed.
  TypeIssueConfigAdmin r;
  r.Reussi = LEtat == CReussiteIssue;
  if (!Desechapper(ALigne.substr(p + 1, q - p - 1), r.Action) || !Desechapper(ALigne.substr(q + 1), r.Message))
    return false;
  AIssue = std::move(r);
  return true;
}

// A value outside the enumeration gives an empty name instead of a read past the table.
String NomGenreActionServiceWindows(TypeGenreActionServiceWindows AAction) {
  const size_t i = size_t(AAction);
  return i < CNomsActions.size() ? String(CNomsActions[i]) : String();
}

// An element's place in this list is its index in DepuisChaine, so a new field changes both, and
// CNombreElementsCAW with them. The dependencies are joined first and the result is then joined as
// one element: A and B give "A;B", whose separator the outer join escapes, which keeps the count
// at twenty.
String TypeParamConfigAdminWindows::VersChaine() const {
  const TypeParamGestionServiceWindows& s = ServiceWindows;
  const TStringDynArray LElements = {String(CEnteteCAW),
                                     BooleenEnTexte(ModeSilencieux),
                                     BooleenEnTexte(SansMessageReussite),
                                     OctetEnHexa(Affichages.Bits),
                                     Titre,
                                     BooleenEnTexte(SignalementSvcMiseAJour),
                                     DossierConfig,
                                     BooleenEnTexte(ChangerConfigHttpSysteme),
                                     UrlAReserver,
                                     FiltreReservations,
                                     HotePourLiaisonSni,
                                     NomGenreActionServiceWindows(s.Action),
                                     s.NomApplication,
                                     s.Identifiant,
                                     s.Titre,
                                     s.Description,
                                     s.Executable,
                                     s.LigneDeCommande,
                                     s.CritereTitre,
                                     JoindreAvecEchappement(s.Dependances, CSeparateur, CEchappement)};
  return JoindreAvecEchappement(LElements, CSeparateur, CEchappement);
}

TypeParamConfigAdminWindows TypeParamConfigAdminWindows::DepuisChaine(StringView ATexte) {
  const TStringDynArray e = SeparerAvecEchappement(ATexte, CSeparateur, CEchappement);
  // The size is tested first, so e[0] exists when the header is compared and the indexes up to 19
  // are valid below.
  if (e.size() != CNombreElementsCAW || e[0] != CEnteteCAW) throw Exception(ChargerRessource(SParametreIncorrect));
  TypeParamConfigAdminWindows r;
  r.ModeSilencieux = TexteEnBooleen(e[1]);
  r.SansMessageReussite = TexteEnBooleen(e[2]);
  r.Affichages.Bits = HexaEnAffichages(e[3]);
  r.Titre = e[4];
  r.SignalementSvcMiseAJour = TexteEnBooleen(e[5]);
  r.DossierConfig = e[6];
  r.ChangerConfigHttpSysteme = TexteEnBooleen(e[7]);
  r.UrlAReserver = e[8];
  r.FiltreReservations = e[9];
  r.HotePourLiaisonSni = e[10];
  TypeParamGestionServiceWindows& s = r.ServiceWindows;
  s.Action = NomEnAction(e[11]);
  s.NomApplication = e[12];
  s.Identifiant = e[13];
  s.Titre = e[14];
  s.Description = e[15];
  s.Executable = e[16];
  s.LigneDeCommande = e[17];
  s.CritereTitre = e[18];
  // Second level of splitting: the outer one has removed its layer of escapes, which leaves plain
  // separators between the dependencies.
  s.Dependances = SeparerAvecEchappement(e[19], CSeparateur, CEchappement);
  return r;
}

// --- Service parameters

TParametresServiceNT::TParametresServiceNT(ICompagnonParametresServicesNT* ACompagnon, String AIdentifiant,
                                           String ADescription, String AExecutable, String AParametres,
                                           std::vector<String> ADependances, TypeLoginChiffre ALogin,
                                           TypeMotDePasseChiffre AMotDePasse)
    : TImplemente(true),
      FCompagnon(ACompagnon),
      FIdentifiant(std::move(AIdentifiant)),
      FDescription(std::move(ADescription)),
      FExecutable(std::move(AExecutable)),
      FParametresLigneDeCommande(std::move(AParametres)),
      FDependances(std::move(ADependances)),
      FLogin(std::move(ALogin)),
      FMotDePasse(std::move(AMotDePasse)) {}

void TParametresServiceNT::NotifierCompagnon(IInterface* A1, IInterface* A2, IInterface* A3) {
  if (FCompagnon) FCompagnon->Notifier(A1, A2, A3);
}

// Serves the requests that need just a name: deleting, starting and stopping. The empty executable
// is accepted there because DemanderActionServiceWindows requires one for the creations alone.
TRef<IParametresServicesNT> TParametresServiceNTStd::DeNom(const String& AIdentifiant) {
  return TRef<IParametresServicesNT>(NouveauRef<TParametresServiceNTStd>(nullptr, AIdentifiant, String(), String(),
                                                                         String(), String(), std::vector<String>(),
                                                                         TypeLoginChiffre(), TypeMotDePasseChiffre()));
}

namespace {
inline constexpr TChaineRessource SServiceDuRelais{u"Service du Relais VELARIN"};

// Missing information, or a version with too few numbers, counts as 0, so a name and a title can
// still be built.
uint32_t NumeroVersion(IInformationApplication* AInfo, size_t AIndice) {
  const TypeVersion v = AInfo ? AInfo->GetVersion() : TypeVersion();
  return AIndice < v.Numeros.size() ? v.Numeros[AIndice] : 0;
}
}  // namespace

// The base class is built before the members, so the service name is computed from the parameters,
// and the version numbers and crc are computed again for the fields. Version 2.5 with the base
// name "RelaisVELARIN" gives a name that begins "RelaisVELARIN25Service" and ends with the
// context's crc in hexadecimal. The same version and context give the same name again, so a later
// request can find the installed service; changing this format would lose sight of the existing
// ones.
TParametresServicesNTMultiServeur::TParametresServicesNTMultiServeur(
    IInformationApplication* AInfoApplication, ICompagnonParametresServicesNT* ACompagnon, const String& AContexte,
    const String& ABaseNom, String ATitreBase, String ADescription, String AExecutable,
    std::vector<String> ADependances, TypeLoginChiffre ALogin, TypeMotDePasseChiffre AMotDePasse)
    : TParametresServiceNT(ACompagnon,
                           Format(u"%s%d%dService%x", ABaseNom, NumeroVersion(AInfoApplication, 0),
                                  NumeroVersion(AInfoApplication, 1), TMethodesMathematique::Crc32_Old(AContexte)),
                           std::move(ADescription), std::move(AExecutable), Format(u" -Serveur \"%s\"", AContexte),
                           std::move(ADependances), std::move(ALogin), std::move(AMotDePasse)),
      FInfoApplication(AInfoApplication),
      FContexte(AContexte),
      FTitreBase(std::move(ATitreBase)),
      FMajeure(NumeroVersion(AInfoApplication, 0)),
      FMineure(NumeroVersion(AInfoApplication, 1)),
      FCrc(TMethodesMathematique::Crc32_Old(AContexte)) {}

// The crc at the end tells apart two servers whose version and complement are the same.
String TParametresServicesNTMultiServeur::GetTitre() {
  return Format(u"%s %d%d %s (%x)", FTitreBase, FMajeure, FMineure, GetComplementTitre(), FCrc);
}

String TParametresServicesNTMultiServeurInfosXFCG::GetTitre() {
  return Format(u"%s %d%d %s", FTitreBase, FMajeure, FMineure, FComplementTitre);
}

TRef<IParametresServicesNT> CreerParametresServiceRelais(IInformationApplication* AInfoApplication,
                                                         ICompagnonParametresServicesNT* ACompagnon,
                                                         IContexteExecution* AContexte, const String& AExecutable,
                                                         const TypeLoginChiffre& ALogin,
                                                         const TypeMotDePasseChiffre& AMotDePasse) {
  // Without a context, the empty text serves for the name, the command line and the crc alike.
  const String LContexte = AContexte ? AContexte->GetIdentifiant() : String();
  // Computed from the same text as the service name, so the number seen in the title is the one
  // that ends the name.
  const String LComplement = Format(u" (%x)", TMethodesMathematique::Crc32_Old(LContexte));
  return TRef<IParametresServicesNT>(NouveauRef<TParametresServicesNTMultiServeurInfosXFCG>(
      AInfoApplication, ACompagnon, LContexte, u"RelaisVELARIN"_s, u"Relais Velarin"_s, LComplement,
      ChargerRessource(SServiceDuRelais), AExecutable, std::vector<String>(), ALogin, AMotDePasse));
}

// --- Requests

TRef<ILanceurEleve> CreerLanceurElevePkexec(IAttente* AAttente) {
  return TRef<ILanceurEleve>(NouveauRef<TLanceurElevePkexec>(AAttente));
}

void TConfigAdminWindows::DefinirLanceur(ILanceurEleve* ALanceur) { LanceurInstalle() = TRef(ALanceur); }
void TConfigAdminWindows::DefinirExecutable(const String& AExecutable) { ExecutableInstalle() = AExecutable; }
void TConfigAdminWindows::DefinirSignalementSvcMiseAJour(bool ASignalement) { GSignalementSvcMiseAJour = ASignalement; }
void TConfigAdminWindows::DefinirAffichageLocal(std::function<void(const TypeParamConfigAdminWindows&)> AAfficher,
                                                std::function<void(TypeParamConfigAdminWindows&)> AAjuster) {
  AfficheurLocal() = std::move(AAfficher);
  AjustementLocal() = std::move(AAjuster);
}

// Keeps the lines LigneEnIssue accepts, skips the others, then completes the list from the status.
// Statuses 126 and 127 add a failure whatever was read. Another non-zero status adds one if no
// line told of a failure: 1 after an "ECHEC" line adds nothing, while 1 after "OK" lines adds an
// outcome carrying that code. Empty output with status 0 gives an empty list.
std::vector<TypeIssueConfigAdmin> IssuesAssistantConfigAdmin(const String& ASortie, uint32_t AStatut) {
  std::vector<TypeIssueConfigAdmin> r;
  bool LEchec = false;
  for (size_t i = 0; i < ASortie.size();) {
    // On a last line without a line feed, find returns npos, the greatest size_t, and min brings
    // it back to the end of the text. i then passes the end and the loop stops.
    const size_t j = std::min(ASortie.find(u'\n', i), ASortie.size());
    TypeIssueConfigAdmin LIssue;
    if (LigneEnIssue(StringView(ASortie).substr(i, j - i), LIssue)) {
      LEchec |= !LIssue.Reussi;
      r.push_back(std::move(LIssue));
    }
    i = j + 1;
  }
  if (AStatut == CStatutElevationRefusee || AStatut == CStatutElevationInterdite)
    r.push_back({String(CActionParametres), false, ChargerRessource(SElevationRefusee)});
  else if (AStatut != 0 && !LEchec)
    r.push_back({String(CActionParametres), false,
                 Format(ChargerRessource(SAssistantEnEchec), {static_cast<int32_t>(AStatut)})});
  return r;
}

void AfficherConfigAdminWindows(const TypeParamConfigAdminWindows& AParametres) {
  TypeParamConfigAdminWindows LParametres = AParametres;
  // The process-wide value replaces whatever the caller put in the settings, on both the elevated
  // and the helper path.
  LParametres.SignalementSvcMiseAJour = GSignalementSvcMiseAJour;
  TRef<ILanceurEleve> LLanceur = LanceurInstalle();
  if (!LLanceur) {
    // The default launcher is built for each request and not stored, so it uses the wait
    // registered at that moment.
    TRef<IAttente> LAttente;
    TryGetExtension(LAttente);
    LLanceur = CreerLanceurElevePkexec(LAttente.Get());
  }
  // Runs before the settings are divided, so what it changes reaches the helper as well as the
  // display.
  if (AjustementLocal()) AjustementLocal()(LParametres);
  // A copy, so that installing another display while the helper runs does not affect this request.
  const auto LAfficheur = AfficheurLocal();
  // Already elevated: nothing to start, the frame does the work.
  if (LAfficheur && EstMembreAdministrateurs()) {
    LAfficheur(LParametres);
    return;
  }
  // The work alone goes to the helper; the tabs show here afterwards, without it.
  TypeParamConfigAdminWindows LTravail = LParametres;
  // With no tab asked, the text sent carries "00" for the display.
  LTravail.Affichages = {};
  // Starts from an empty record and receives no folder, HTTP change, URL or service action, so the
  // display below cannot ask for the work a second time.
  TypeParamConfigAdminWindows LAffichage;
  LAffichage.Affichages = LParametres.Affichages;
  LAffichage.Titre = LParametres.Titre;
  LAffichage.FiltreReservations = LParametres.FiltreReservations;
  LAffichage.HotePourLiaisonSni = LParametres.HotePourLiaisonSni;
  LAffichage.SignalementSvcMiseAJour = LParametres.SignalementSvcMiseAJour;
  // A title, a filter or service fields without an action are not work. A request that asks for
  // tabs alone therefore starts no elevated program.
  const bool LAFaire = !LTravail.DossierConfig.empty() || LTravail.ChangerConfigHttpSysteme ||
                       !LTravail.UrlAReserver.empty() || LTravail.ServiceWindows.Action != GASW_Aucune;
  if (LAFaire) {
    // The folder and the name are joined as they stand, so the folder has to end with its
    // separator.
    const String LExecutable = ExecutableInstalle().empty()
                                   ? TPath::Dossier(TPath::CheminExecutable()) + String(CNomAssistantConfigAdmin)
                                   : ExecutableInstalle();
    String LSortie;
    std::vector<TypeIssueConfigAdmin> LIssues;
    try {
      // The settings travel as one argument: no quoting is needed without a shell.
      const uint32_t LStatut = LLanceur->LancerEtAttendre(
          LExecutable, {String(CParametreConfigAdminWindows), LTravail.VersChaine()}, LSortie);
      LIssues = IssuesAssistantConfigAdmin(LSortie, LStatut);
    } catch (const Exception& e) {
      // Not started (no pkexec): the caller says so, or the display of this process.
      if (EstGraveNePasIgnorer(e) || !LAfficheur) throw;
      // Recorded as one more failed outcome, the exception's message follows the same path as the
      // helper's own failures, and the tabs asked still show afterwards.
      LIssues.push_back({String(CActionParametres), false, e.Message()});
    }
    // Failures get a box each, even in silent mode, while successes are gathered into a single
    // one. Messages "A", "" and "B" give "A" and "B" on two lines, the empty one being passed
    // over.
    String LReussites;
    for (const TypeIssueConfigAdmin& i : LIssues) {
      if (!i.Reussi)
        AfficherErreur(i.Message);
      else if (!i.Message.empty())
        LReussites += (LReussites.empty() ? u"" : u"\r\n") + i.Message;
    }
    // Either flag is enough to hide the successes, and a run whose successes carry no message
    // opens no box.
    if (!LReussites.empty() && !LParametres.ModeSilencieux && !LParametres.SansMessageReussite)
      AfficherInformation(LReussites);
  }
  // Reached after failures too, so the tabs can show the state the machine was left in.
  if (LAfficheur && LAffichage.Affichages.Bits != 0) LAfficheur(LAffichage);
}

void DemanderActionServiceWindows(TypeGenreActionServiceWindows AAction, IParametresServicesNT* AParametres,
                                  const String& ANomApplication, bool ASilencieux, bool ASansMessageReussite) {
  TypeParamConfigAdminWindows p;
  p.Titre = ChargerRessource(SGestionServicesWindows);
  p.ModeSilencieux = ASilencieux;
  p.SansMessageReussite = ASansMessageReussite;
  TypeParamGestionServiceWindows& s = p.ServiceWindows;
  s.Action = AAction;
  s.NomApplication = ANomApplication;
  // Without parameters the service fields stay empty, and the action and the application name are
  // all that is sent.
  if (AParametres) {
    s.Identifiant = AParametres->GetIdentifiant();
    s.Titre = AParametres->GetTitre();
    s.Description = AParametres->GetDescription();
    s.Executable = AParametres->GetExecutable();
    s.LigneDeCommande = AParametres->GetParametresLigneDeCommande();
    s.Dependances = AParametres->GetDependances();
  }
  // Tested before anything is launched, so the user is not asked for rights on behalf of a
  // creation that cannot succeed. The other actions go through with an empty path.
  if (s.Executable.empty() && (AAction == GASW_Creation || AAction == GASW_CreationDemarrage))
    throw Exception(ChargerRessource(SCheminExecutableNonRenseigne));
  AfficherConfigAdminWindows(p);
}

void InstallerServiceWindows(IParametresServicesNT* AParametres, const String& ANomApplication, bool ASilencieux,
                             bool ASansMessageReussite, bool ADemarrer) {
  // Creating and starting travel as one action, so the helper is launched once and not twice.
  DemanderActionServiceWindows(ADemarrer ? GASW_CreationDemarrage : GASW_Creation, AParametres, ANomApplication,
                               ASilencieux, ASansMessageReussite);
}

void SupprimerServiceWindows(const String& AIdentifiant, bool ASilencieux, bool ASansMessageReussite) {
  // The application name stays empty here, as it does for starting and stopping: the identifier
  // alone designates the service.
  DemanderActionServiceWindows(GASW_Suppression, TParametresServiceNTStd::DeNom(AIdentifiant).Get(), String(),
                               ASilencieux, ASansMessageReussite);
}

void DemarrerServiceWindows(const String& AIdentifiant, bool ASilencieux, bool ASansMessageReussite) {
  DemanderActionServiceWindows(GASW_Demarrage, TParametresServiceNTStd::DeNom(AIdentifiant).Get(), String(),
                               ASilencieux, ASansMessageReussite);
}

void ArreterServiceWindows(const String& AIdentifiant, bool ASilencieux, bool ASansMessageReussite) {
  DemanderActionServiceWindows(GASW_Arret, TParametresServiceNTStd::DeNom(AIdentifiant).Get(), String(), ASilencieux,
                               ASansMessageReussite);
}
