/*
 * Feeds the configuration form's lists from FConfig and sends edits back to it. ChargerContenu
 * fills FLignes and FSelectionInitiale, and every line index given to the other methods counts
 * into FLignes, so an index holds only until the next load. An edit goes from SaisirLigne through
 * Saisir and the editor callback to a call on the configuration; FLignes itself is left as it was,
 * which is why a load has to follow. Choosing is a separate path: ValiderSelection alone applies
 * the chosen lines.
 */
#include "ContenusListesConfigHttp.h"

#include <fstream>

#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "controls/OutilsFiches.h"
#include "http/UrlHttp.h"

namespace {

bool MemeTexteListe(StringView A, StringView B) { return ComparerTexteLocale(A, B, true, false) == 0; }

// The split parts are thrown away, only the verdict counts. The message is shown here, so a caller
// just gives up on false without reporting anything itself.
bool AdresseBienFormee(StringView ATexte) {
  TypeUrlDecomposee LUrl;
  if (LUrl.TrySetUrlComplete(ATexte)) return true;
  AfficherInformation(Format(ChargerRessource(SAdresseMalFormee), {String(ATexte)}));
  return false;
}

// The result goes into HTML: the proxy is escaped, the caption for an empty one is our own text
// and goes in as it is. Not for plain-text cells, which would show the escapes.
String ProxyOuAucun(StringView AProxy) {
  return AProxy.empty() ? ChargerRessource(SPasDeServeurProxy) : TexteHtmlEchappe(AProxy);
}

}  // namespace

// The separator depends on the text gathered so far, not on the position: "a" and "b" give "a, b",
// while an empty entry followed by "b" gives just "b".
String JoindreListeConfigHttp(const TStringDynArray& AListe) {
  String r;
  for (const String& e : AListe) {
    if (!r.empty()) r += u", ";
    r += e;
  }
  return r;
}

// A value outside the four cases ends at the last return, with the same grey as etcErreurServeur.
TColor CouleurEtatTestConfigHttp(TypeEtatTestConfigClientsHttp AEtat) {
  switch (AEtat) {
    case etcErreurComm:
      return RGB(215, 30, 30);
    case etcAuthProxyNecessaire:
      return RGB(235, 180, 0);
    case etcErreurServeur:
      return RGB(150, 150, 150);
    case etcSucces:
      return RGB(40, 160, 60);
  }
  return RGB(150, 150, 150);
}

// ---- Base ----

TContenuListeConfigHttp::TContenuListeConfigHttp(IConfigClientsHttp* AConfig) : FConfig(AConfig) {}
TContenuListeConfigHttp::~TContenuListeConfigHttp() = default;

// Only column 0 has text here; a content with more columns overrides this.
String TContenuListeConfigHttp::GetTexteCellule(int32_t ACol, int32_t ALigne) const {
  return ACol == 0 ? Ligne(ALigne) : String();
}

// The text is filled in even when the answer is false, so the result must be tested, not the text.
bool TContenuListeConfigHttp::TryGetTexteModifiable(int32_t ALigne, String& ATexte) {
  ATexte = Ligne(ALigne);
  return !LigneFigee(ALigne);
}

bool TContenuListeConfigHttp::SaisirLigne(TypeModeEditionSelec, int32_t) { return false; }

// An index out of range gives an empty text instead of failing. The proxy list also has a truly
// empty line, so an empty result alone does not prove that the line is missing.
String TContenuListeConfigHttp::Ligne(int32_t ALigne) const {
  return ALigne >= 0 && ALigne < NombreLignes() ? FLignes[size_t(ALigne)] : String();
}

// An empty text is searched like any other and finds an empty line; the proxy list relies on this
// to select its "no proxy" line.
int32_t TContenuListeConfigHttp::IndiceLigne(StringView ATexte) const {
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (MemeTexteListe(FLignes[i], ATexte)) return static_cast<int32_t>(i);
  return -1;
}

// Keeps the order of the indices and drops those out of range, so the result may be shorter than
// ALignes and its positions need not match.
std::vector<String> TContenuListeConfigHttp::TextesLignes(const std::vector<int32_t>& ALignes) const {
  std::vector<String> r;
  for (int32_t l : ALignes)
    if (l >= 0 && l < NombreLignes()) r.push_back(FLignes[size_t(l)]);
  return r;
}

// ATexte stays untouched when there is no editor or the user cancels, but becomes empty when only
// blanks were typed. The cut to 200 comes before the trim: three leading spaces and 200 letters
// leave 197 letters.
bool TContenuListeConfigHttp::Saisir(StringView AInitial, String& ATexte) {
  if (!FSaisie) return false;
  String LTexte(AInitial);
  if (!FSaisie(LTexte)) return false;
  ATexte = Trim(StringView(LTexte).substr(0, CLongueurMaxSaisieConfigHttp));
  return !ATexte.empty();
}

// ---- Results ----

TContenuSelecResultat::TContenuSelecResultat(IConfigClientsHttp* AConfig,
                                             TypeTabResultatsTestsConfigClientsHttp AResultats, bool AAvecProxy)
    : TContenuListeConfigHttp(AConfig),
      FResultats(std::move(AResultats)),
      FAvecProxy(AAvecProxy),
      FLibellesEtats(LibellesEtatsTestConfigClientsHttp()) {}

// The lines are the configuration's current test addresses, not those of the results, so an
// address added since the test appears without a result.
void TContenuSelecResultat::ChargerContenu() {
  FLignes = FConfig->GetTabUrlTestPlusBuiltIn();
  FSelectionInitiale.clear();
}

int32_t TContenuSelecResultat::LargeurColonne(int32_t ACol) const {
  constexpr int32_t CLargeurs[] = {300, 70, 130, 200};
  return ACol >= 0 && ACol < 4 ? CLargeurs[ACol] : 100;
}

String TContenuSelecResultat::GetTitreColonne(int32_t ACol) const {
  // Same column order as the widths above and as the cases of GetTexteCellule; the three must
  // change together.
  constexpr const char16_t* CTitres[] = {CLibelleUrlTest, CLibelleEtat, CLibelleInfoCompl, CLibelleProxy};
  return ACol >= 0 && ACol < 4 ? String(CTitres[ACol]) : String();
}

// Finds the result by the line's address, not by its position, because lines may be added or
// deleted after the test. The pointer leads into FResultats and is not to be kept beyond this
// object; null means no result for the address.
const TypeResultatTestConfigClientsHttp* TContenuSelecResultat::Resultat(int32_t ALigne) const {
  if (ALigne < 0 || ALigne >= NombreLignes()) return nullptr;
  return ResultatDeUrl(FResultats, FLignes[size_t(ALigne)]);
}

String TContenuSelecResultat::GetTexteCellule(int32_t ACol, int32_t ALigne) const {
  if (ACol == 0) return Ligne(ALigne);
  const TypeResultatTestConfigClientsHttp* r = Resultat(ALigne);
  if (r == nullptr) return {};
  switch (ACol) {
    case 1: {
      // The state serves as an index into the labels, so their order must follow the enumeration;
      // a state without a label gives an empty cell.
      const auto e = static_cast<size_t>(r->Etat);
      return e < FLibellesEtats.size() ? FLibellesEtats[e] : String();
    }
    case 2:
      return r->InfoCompl;
    case 3:
      return r->Proxy;
    default:
      return {};
  }
}

bool TContenuSelecResultat::TryGetEtat(int32_t ALigne, TypeEtatTestConfigClientsHttp& AEtat) const {
  const TypeResultatTestConfigClientsHttp* r = Resultat(ALigne);
  if (r == nullptr) return false;
  AEtat = r->Etat;
  return true;
}

// Holding Shift and Ctrl unfreezes every line, so that the traces in SaisirLigne can be reached on
// lines that cannot be modified too.
bool TContenuSelecResultat::LigneFigee(int32_t ALigne) {
  return !ShiftEtCtrlTenus() && !FConfig->UrlTestModifiable(Ligne(ALigne));
}

// The keys are not looked at here: a line unfrozen by them still does not count as modifiable.
bool TContenuSelecResultat::TryGetTexteModifiable(int32_t ALigne, String& ATexte) {
  ATexte = Ligne(ALigne);
  return FConfig->UrlTestModifiable(ATexte);
}

bool TContenuSelecResultat::SupprimerLignes(const std::vector<int32_t>& ALignes) {
  FConfig->SupprimerTabUrlTest(TextesLignes(ALignes));
  return true;
}

bool TContenuSelecResultat::SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) {
  const String LAvant = AMode == cEditSelecLigne ? Ligne(ALigne) : String();
  if (AMode == cEditSelecLigne && ShiftEtCtrlTenus()) {
    // The hidden choice: the automatic-proxy traces of the address, in a private file opened for reading.
    const TypeResultatTestConfigClientsHttp* r = Resultat(ALigne);
    if (r != nullptr && !r->TracesAutoProxy.empty()) {
      const String LChemin = CreerFichierTracePrive(u"TracesAutoProxy.log");
      if (!LChemin.empty()) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before it is opened for reading.
        std::ofstream(ChaineVersUtf8(LChemin), std::ios::binary | std::ios::trunc)
            << ChaineVersUtf8(r->TracesAutoProxy);
        OuvrirFichierTrace(LChemin);
      }
    }
    // False with or without traces: the configuration has not changed, and the editor must not
    // open.
    return false;
  }
  // Asked again because LigneFigee lets any line through while the keys are held, and they may
  // have been released since.
  if (AMode == cEditSelecLigne && !FConfig->UrlTestModifiable(LAvant)) return false;
  String LTexte;
  // The order matters: a cancelled or empty input stops at Saisir, so the malformed-address
  // message appears only for a text really typed.
  if (!Saisir(LAvant, LTexte) || !AdresseBienFormee(LTexte)) return false;
  if (AMode == cEditSelecNouveau) return FConfig->AjouterUrlTest(LTexte);
  return FConfig->RenommerUrlTest(LAvant, LTexte);
}

// ---- Proposals ----

TContenuSelecProposition::TContenuSelecProposition(IConfigClientsHttp* AConfig,
                                                   TypeTabPropositionsModifConfigClientsHttp APropositions)
    : TContenuListeConfigHttp(AConfig), FPropositions(std::move(APropositions)) {}

String TContenuSelecProposition::TexteProposition(const TypePropositionModifConfigClientsHttp& p) {
  // The values come from the browsers' settings and from scripts: escaped, never taken as markup.
  switch (p.GenreConfigProxy) {
    case gcpConfigSysteme:
      return u"<b>" + ChargerRessource(SUtiliserConfigSysteme) + u"</b>";
    case gcpConfigOrvik: {
      // Joined first and escaped as a whole below; the emptiness test works on the raw text, so no
      // entries gives the "no server" caption.
      const String LExceptions = JoindreListeConfigHttp(p.TabExceptionsProxiesOrvik);
      return u"<b>" + ChargerRessource(SUtiliserConfigOrvik) + u"</b><br/><table><tr><td>" +
             ChargerRessource(SPourConnexionsHttp) + u"</td><td>" + ProxyOuAucun(p.ProxyHttpOrvik) +
             u"</td></tr><tr><td>" + ChargerRessource(SPourConnexionsHttps) + u"</td><td>" +
             ProxyOuAucun(p.ProxyHttpsOrvik) + u"</td></tr><tr><td>" +
             Format(ChargerRessource(SLibelleDeuxPoints), {ChargerRessource(SServeursAccesDirect)}) + u"</td><td>" +
             (LExceptions.empty() ? ChargerRessource(SAucunServeur) : TexteHtmlEchappe(LExceptions)) +
             u"</td></tr></table>";
    }
    case gcpUrlConfig:
      return u"<b>" + ChargerRessource(SUtiliserUrlConfig) + u"</b><br/>" + TexteHtmlEchappe(p.UrlConfigProxies);
    case gcpWpad:
      return u"<b>" + ChargerRessource(SUtiliserWpad) + u"</b>";
  }
  return {};
}

// One line per proposal in the same order, so that line i stands for FPropositions[i] in
// ValiderSelection. The first proposal is selected in advance.
void TContenuSelecProposition::ChargerContenu() {
  FLignes.clear();
  for (const auto& p : FPropositions) FLignes.push_back(TexteProposition(p));
  FSelectionInitiale.clear();
  if (!FLignes.empty()) FSelectionInitiale.push_back(0);
}

// Only the first chosen line counts. It is checked against FPropositions, since that is the array
// indexed.
void TContenuSelecProposition::ValiderSelection(const std::vector<int32_t>& ALignes) {
  if (ALignes.empty() || ALignes[0] < 0 || size_t(ALignes[0]) >= FPropositions.size()) return;
  FConfig->AppliquerPropositionModifConfig(FPropositions[size_t(ALignes[0])]);
}

// ---- Proxies ----

TContenuSelecProxy::TContenuSelecProxy(IConfigClientsHttp* AConfig, bool AHttps)
    : TContenuListeConfigHttp(AConfig),
      FHttps(AHttps),
      FCourant(AHttps ? AConfig->GetProxyHttpsOrvik() : AConfig->GetProxyHttpOrvik()) {}

void TContenuSelecProxy::ChargerContenu() {
  FLignes = {String()};
  const TStringDynArray LConnus = FConfig->GetTabProxiesConnus();
  FLignes.insert(FLignes.end(), LConnus.begin(), LConnus.end());
  FSelectionInitiale.clear();
  if (const int32_t i = IndiceLigne(FCourant); i >= 0) FSelectionInitiale.push_back(i);
}

// The caption replaces the empty text on screen only: the line stays empty, and ValiderSelection
// hands that empty text to the configuration.
String TContenuSelecProxy::GetTexteCellule(int32_t ACol, int32_t ALigne) const {
  if (ACol != 0) return {};
  const String LProxy = Ligne(ALigne);
  return LProxy.empty() ? ChargerRessource(SPasDeServeurProxy) : LProxy;
}

void TContenuSelecProxy::ValiderSelection(const std::vector<int32_t>& ALignes) {
  if (ALignes.empty()) return;
  const String LProxy = Ligne(ALignes[0]);
  if (FHttps)
    FConfig->SetProxyHttpsOrvik(LProxy);
  else
    FConfig->SetProxyHttpOrvik(LProxy);
}

// The empty line is a choice, not a known proxy, so it can be neither renamed nor deleted.
bool TContenuSelecProxy::Modifiable(int32_t ALigne) {
  const String LProxy = Ligne(ALigne);
  return !LProxy.empty() && FConfig->ProxyConnuModifiable(LProxy);
}

bool TContenuSelecProxy::LigneFigee(int32_t ALigne) { return !Modifiable(ALigne); }

bool TContenuSelecProxy::TryGetTexteModifiable(int32_t ALigne, String& ATexte) {
  ATexte = Ligne(ALigne);
  return Modifiable(ALigne);
}

// The empty line is dropped from the selection; if it was the only one chosen, the answer is false
// and nothing has changed.
bool TContenuSelecProxy::SupprimerLignes(const std::vector<int32_t>& ALignes) {
  TStringDynArray LProxies;
  for (const String& p : TextesLignes(ALignes))
    if (!p.empty()) LProxies.push_back(p);
  FConfig->SupprimerTabProxiesConnus(LProxies);
  return !LProxies.empty();
}

bool TContenuSelecProxy::SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) {
  if (AMode == cEditSelecLigne && !Modifiable(ALigne)) return false;
  const String LAvant = AMode == cEditSelecLigne ? Ligne(ALigne) : String();
  String LTexte;
  if (!Saisir(LAvant, LTexte)) return false;
  if (AMode == cEditSelecNouveau)
    FConfig->AjouterProxyConnu(LTexte);
  else
    FConfig->RenommerProxyConnu(LAvant, LTexte);
  // Makes the next load select the text just typed. The proxy in use is set by ValiderSelection,
  // not here.
  FCourant = LTexte;
  return true;
}

// ---- Direct-access servers ----

TContenuSelecException::TContenuSelecException(IConfigClientsHttp* AConfig)
    : TContenuListeConfigHttp(AConfig), FExceptionsOrvik(AConfig->GetTabExceptionsProxiesOrvik()) {}

// Selects each known server that is also in the own list as read at construction. The break keeps
// a line from being selected twice when two entries differ only in case.
void TContenuSelecException::ChargerContenu() {
  FLignes = FConfig->GetTabExceptionsProxiesConnues();
  FSelectionInitiale.clear();
  for (size_t i = 0; i < FLignes.size(); ++i)
    for (const String& e : FExceptionsOrvik)
      if (MemeTexteListe(FLignes[i], e)) {
        FSelectionInitiale.push_back(static_cast<int32_t>(i));
        break;
      }
}

// The selection replaces the whole list: servers left unselected are removed from it, and an empty
// selection empties it.
void TContenuSelecException::ValiderSelection(const std::vector<int32_t>& ALignes) {
  FConfig->SetTabExceptionsProxiesOrvik(TextesLignes(ALignes));
}

bool TContenuSelecException::LigneFigee(int32_t ALigne) {
  return !FConfig->ExceptionProxiesConnueModifiable(Ligne(ALigne));
}

bool TContenuSelecException::TryGetTexteModifiable(int32_t ALigne, String& ATexte) {
  ATexte = Ligne(ALigne);
  return FConfig->ExceptionProxiesConnueModifiable(ATexte);
}

bool TContenuSelecException::SupprimerLignes(const std::vector<int32_t>& ALignes) {
  FConfig->SupprimerTabExceptionsProxiesConnues(TextesLignes(ALignes));
  return true;
}

// Unlike the address lists, the text is not checked as an address: an entry here names a server,
// not a URL.
bool TContenuSelecException::SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) {
  const String LAvant = AMode == cEditSelecLigne ? Ligne(ALigne) : String();
  String LTexte;
  if (!Saisir(LAvant, LTexte)) return false;
  if (AMode == cEditSelecNouveau)
    FConfig->AjouterExceptionProxiesConnue(LTexte);
  else
    FConfig->RenommerExceptionProxiesConnue(LAvant, LTexte);
  return true;
}

// ---- Automatic-configuration addresses ----

TContenuSelecUrlConfig::TContenuSelecUrlConfig(IConfigClientsHttp* AConfig)
    : TContenuListeConfigHttp(AConfig), FCourant(AConfig->GetUrlConfigProxies()) {}

// No line is added for "none" as in the proxy list: without a matching known address nothing is
// selected.
void TContenuSelecUrlConfig::ChargerContenu() {
  FLignes = FConfig->GetTabUrlConfigProxiesConnues();
  FSelectionInitiale.clear();
  if (const int32_t i = IndiceLigne(FCourant); i >= 0) FSelectionInitiale.push_back(i);
}

void TContenuSelecUrlConfig::ValiderSelection(const std::vector<int32_t>& ALignes) {
  // An empty selection keeps the configured address instead of clearing it.
  if (!ALignes.empty()) FConfig->SetUrlConfigProxies(Ligne(ALignes[0]));
}

bool TContenuSelecUrlConfig::SupprimerLignes(const std::vector<int32_t>& ALignes) {
  FConfig->SupprimerTabUrlConfigProxiesConnues(TextesLignes(ALignes));
  return true;
}

bool TContenuSelecUrlConfig::SaisirLigne(TypeModeEditionSelec AMode, int32_t ALigne) {
  const String LAvant = AMode == cEditSelecLigne ? Ligne(ALigne) : String();
  String LTexte;
  if (!Saisir(LAvant, LTexte) || !AdresseBienFormee(LTexte)) return false;
  if (AMode == cEditSelecNouveau)
    FConfig->AjouterUrlConfigProxiesConnue(LTexte);
  else
    FConfig->RenommerUrlConfigProxiesConnue(LAvant, LTexte);
  // As for the proxies, the new or renamed address is selected at the next load and takes effect
  // only once validated.
  FCourant = LTexte;
  return true;
}
