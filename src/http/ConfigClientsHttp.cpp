/*
 * Holds the rules of the proxy, TLS and test-address settings record: how values change, how the
 * proxy for a server is chosen, and how the record goes to XML and back. Setters trim their input,
 * keep lists sorted and free of duplicates through TListes, and raise the revision when something
 * changes, so that a holder of the record can notice. Setting a proxy, an exception or a
 * configuration address also records it in the matching list of known values. The derived values
 * (InfoProxy, InfoCreation, effective proxy) are computed on demand from these fields. Credentials
 * live in two parallel arrays, proxies and their TypeInfoAuthHttp, which must be changed together
 * at the same index.
 */
#include "ConfigClientsHttp.h"

#include "base/ConstantesProtocole.h"
#include "base/TexteLocale.h"
#include "serialization/Xml.h"

namespace {

using TypeTab = TStringDynArray;

// Equality uses the same comparison as the order in Chercher; if the two differed, a value could
// count as present in one place and absent in another.
bool MemeTexte(StringView A, StringView B) { return ComparerTexteLocale(A, B, true, false) == 0; }

// True when found (APosition: its index); otherwise APosition is where it would be inserted.
bool Chercher(const TypeTab& ATab, StringView AValeur, size_t& APosition) {
  // Relies on the list being sorted by this very comparison: the first greater entry proves the
  // value absent and marks its place. With {"a", "c"} and "b", "a" compares lower, "c" greater, so
  // APosition is 1 and an insertion there gives {"a", "b", "c"}.
  for (size_t i = 0; i < ATab.size(); ++i) {
    const int32_t c = ComparerTexteLocale(ATab[i], AValeur, true, false);
    if (c == 0) {
      APosition = i;
      return true;
    }
    if (c > 0) {
      APosition = i;
      return false;
    }
  }
  // An empty list, or a value greater than the last entry, gives the end position, which is valid
  // for insert but not for reading.
  APosition = ATab.size();
  return false;
}

// The value is trimmed because the setters store trimmed texts; without it, " a" would not be
// found as "a".
bool Contient(const TypeTab& ATab, StringView AValeur) {
  size_t p;
  return Chercher(ATab, Trim(AValeur), p);
}

// Indexed by the enumerator's value, and turned back into an enumerator by LireXml from the index,
// so the order must follow the enumeration. The names are also what the XML stores: renaming one
// makes saved files read as the default kind.
constexpr const char16_t* CNomsGenres[] = {u"gcpConfigSysteme", u"gcpConfigOrvik", u"gcpUrlConfig", u"gcpWpad"};

// Cut at every ";" and blank, empty pieces dropped.
TypeTab DecouperListe(StringView ATexte) {
  // The blank test takes in control characters such as tab and line ends, so "a; b" gives "a" and
  // "b", and ";;" gives an empty list.
  TypeTab r;
  String LPiece;
  for (char16_t c : ATexte) {
    if (c == u';' || c <= u' ') {
      if (!LPiece.empty()) r.push_back(std::move(LPiece));
      // A moved-from string has an unspecified content, so it must be cleared before the next
      // piece is built.
      LPiece.clear();
    } else {
      LPiece += c;
    }
  }
  // The last piece has no separator after it to trigger its storage.
  if (!LPiece.empty()) r.push_back(std::move(LPiece));
  return r;
}

String Joindre(const TypeTab& ATab, StringView ASeparateur) {
  String r;
  for (const String& s : ATab) {
    if (!r.empty()) r += ASeparateur;
    r += s;
  }
  return r;
}

// The proxy for one server from two proxies and a bypass list.
String ChoixProxy(StringView AProxyHttp, StringView AProxyHttps, const TypeTab& AExceptions, StringView ANomServeur,
                  bool AHttps) {
  // An empty result means direct access, either because no proxy is set for the scheme or because
  // an exception applies below.
  String r(AHttps ? AProxyHttps : AProxyHttp);
  if (r.empty()) return r;
  // "<local>" stands for names without a dot: "intranet" goes direct, "intranet.example" still
  // uses the proxy. Other exceptions must match the whole server name; no wildcard is expanded
  // here.
  const bool LSansPoint = ANomServeur.find(u'.') == StringView::npos;
  for (const String& e : AExceptions)
    if (MemeTexte(e, ANomServeur) || (LSansPoint && e == u"<local>")) return {};
  return r;
}

TypeInfoProxyHttp InfoProxyDepuis(StringView AHttp, StringView AHttps, const TypeTab& AExceptions) {
  TypeProxiesHttp LListe;
  // One address for both schemes becomes a single entry without protocol, which
  // AdresseProxyPourSchema accepts for any scheme: "p:80" twice gives "p:80". Different ones give
  // "http=p:80;https=q:81", and a scheme left empty gets no entry at all.
  if (!AHttp.empty() && !AHttps.empty() && AHttp == AHttps) {
    LListe.push_back(TypeProxyHttp::Create(u"", AHttp));
  } else {
    if (!AHttp.empty()) LListe.push_back(TypeProxyHttp::Create(u"http", AHttp));
    if (!AHttps.empty()) LListe.push_back(TypeProxyHttp::Create(u"https", AHttps));
  }
  // Without a proxy, the exceptions have nothing to bypass and are left out.
  if (LListe.empty()) return {CAccesSansProxy, {}, {}};
  return {CAccesProxyNomme, ProxiesHttpEnTexte(LListe), Joindre(AExceptions, u";")};
}

TypeTab TextesSelectionnes(const TNoeudXml& ANoeud, StringView AXPath) {
  // The callers' paths end in text (), so an empty element has no node to select and adds no
  // entry.
  TypeTab r;
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ANoeud, AXPath)) r.push_back(n.ValeurNoeud());
  return r;
}

bool TexteSelectionne(const TNoeudXml& ANoeud, StringView AXPath, String& ATexte) {
  const TNoeudXml n = TXMLUtils::SelectionnerNoeud(ANoeud, AXPath);
  // ATexte keeps its earlier value when nothing is found, which lets a caller tell a missing node
  // from a read one.
  if (!n) return false;
  ATexte = n.ValeurNoeud();
  return true;
}

String TexteOuVide(const TNoeudXml& ANoeud, StringView AXPath) {
  String r;
  TexteSelectionne(ANoeud, AXPath, r);
  return r;
}

void EcrireListe(const TNoeudXml& AParent, StringView ANom, StringView ANomEntree, const TypeTab& ATab) {
  // The parent node is written even for an empty list.
  const TNoeudXml n = TXMLUtils::AjouterNoeudFils(AParent, ANom);
  for (const String& s : ATab) TXMLUtils::AjouterNoeudTexte(n, ANomEntree, s);
}

}  // namespace

// ---- Value types ----

String NomGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) {
  const auto i = static_cast<size_t>(AGenre);
  // A value outside the table gives an empty name rather than a read past its end.
  return i < std::size(CNomsGenres) ? String(CNomsGenres[i]) : String();
}

// The inverse of ProxiesHttpDepuisTexte: entries separated by ";", with "protocol=" in front only
// when the protocol is known.
String ProxiesHttpEnTexte(const TypeProxiesHttp& AProxies) {
  String r;
  for (const TypeProxyHttp& p : AProxies) {
    if (!r.empty()) r += u';';
    if (!p.Protocole.empty()) r += p.Protocole + u"=";
    r += p.Adresse;
  }
  return r;
}

TypeProxiesHttp ProxiesHttpDepuisTexte(StringView ATexte) {
  TypeProxiesHttp r;
  for (const String& t : DecouperListe(ATexte)) {
    // Only the first "=" separates, so "http=a=b" gives the protocol "http" and the address "a=b".
    // A piece without "=" applies to any scheme.
    const size_t LEgal = t.find(u'=');
    if (LEgal == String::npos)
      r.push_back(TypeProxyHttp::Create(u"", t));
    else
      r.push_back(TypeProxyHttp::Create(StringView(t).substr(0, LEgal), StringView(t).substr(LEgal + 1)));
  }
  return r;
}

String AdresseProxyPourSchema(const TypeProxiesHttp& AProxies, StringView ASchema) {
  // The first match wins, and an entry without protocol matches any scheme: in "p:80;https=q:81",
  // https gets p:80 because that entry comes first.
  for (const TypeProxyHttp& p : AProxies)
    if (p.Protocole.empty() || MemeTexte(p.Protocole, ASchema)) return p.Adresse;
  return {};
}

void FusionnerDemandesAuthProxy(TypeTabDemandesAuthProxy& ACible, const TypeTabDemandesAuthProxy& ASource) {
  if (ACible.empty()) {
    ACible = ASource;
    return;
  }
  // An entry already in ACible wins over one of ASource for the same proxy. As ACible grows during
  // the loop, duplicates inside ASource are dropped too, unlike in the whole copy made above when
  // ACible is empty.
  for (const TypeDemandeAuthProxy& d : ASource) {
    bool LPresent = false;
    for (const TypeDemandeAuthProxy& c : ACible) LPresent = LPresent || MemeTexte(c.Proxy, d.Proxy);
    if (!LPresent) ACible.push_back(d);
  }
}

TStringDynArray LibellesEtatsTestConfigClientsHttp() {
  return {u"Échec", u"Authentification nécessaire", u"Avertissement", u"Succès"};
}

const TypeResultatTestConfigClientsHttp* ResultatDeUrl(const TypeTabResultatsTestsConfigClientsHttp& AResultats,
                                                       StringView AUrl) {
  // The pointer returned refers to an element of AResultats, so it lasts only as long as that list
  // stays alive and unchanged.
  for (const TypeResultatTestConfigClientsHttp& r : AResultats)
    if (MemeTexte(r.UrlTest, AUrl)) return &r;
  return nullptr;
}

bool ResultatsAvecEchecs(const TypeTabResultatsTestsConfigClientsHttp& AResultats) {
  // A server error is not a failure here: AccesVerifie likewise takes it as proof that the network
  // path works.
  for (const TypeResultatTestConfigClientsHttp& r : AResultats)
    if (r.Etat == etcErreurComm || r.Etat == etcAuthProxyNecessaire) return true;
  return false;
}

bool AccesVerifie(const TypeTabResultatsTestsConfigClientsHttp& AResultats, bool AHttp, bool AHttps) {
  // A scheme that is not asked for counts as verified from the start, so asking for neither gives
  // true even without results.
  bool LHttp = !AHttp, LHttps = !AHttps;
  for (const TypeResultatTestConfigClientsHttp& r : AResultats) {
    if (r.Etat != etcErreurServeur && r.Etat != etcSucces) continue;
    const StringView u = r.UrlTest;
    LHttp = LHttp || (u.size() >= 7 && MemeTexte(u.substr(0, 7), u"http://"));
    LHttps = LHttps || (u.size() >= 8 && MemeTexte(u.substr(0, 8), u"https://"));
  }
  return LHttp && LHttps;
}

// ---- The record: lists ----

namespace {

// A short-lived helper around the record, made for one call. Its methods raise the record's
// revision, so lists and texts changed through it need no IncRevision of their own.
struct TListes {
  TypeConfigClientsHttp& c;

  bool Inserer(TypeTab& ATab, StringView AValeur) {
    const String v = Trim(AValeur);
    size_t p;
    // Chercher runs last so that p is the insertion place when the test passes; blank and already
    // present values leave the list and the revision untouched.
    if (v.empty() || Chercher(ATab, v, p)) return false;
    ATab.insert(ATab.begin() + static_cast<ptrdiff_t>(p), v);
    c.IncRevision();
    return true;
  }
  bool Supprimer(TypeTab& ATab, StringView AValeur) {
    size_t p;
    if (!Chercher(ATab, Trim(AValeur), p)) return false;
    ATab.erase(ATab.begin() + static_cast<ptrdiff_t>(p));
    c.IncRevision();
    return true;
  }
  void Remplacer(TypeTab& ATab, const TypeTab& AValeur) {
    // Clearing the list would also empty AValeur if both were the same object.
    if (&ATab == &AValeur) return;
    const TypeTab LCopie = AValeur;  // AValeur may alias another list of the record
    ATab.clear();
    // The revision goes up even if the new content equals the old one, as the lists are not
    // compared.
    c.IncRevision();
    // Going through Inserer restores the order Chercher needs, whatever the order of AValeur, and
    // drops blanks and duplicates.
    for (const String& s : LCopie) Inserer(ATab, s);
  }
  // Assigns a trimmed text when it changes; true when it did.
  bool Affecter(String& AChamp, StringView AValeur) {
    String v = Trim(AValeur);
    // The comparison is exact, not MemeTexte, so a change the locale comparison would ignore is
    // still stored.
    if (v == AChamp) return false;
    AChamp = std::move(v);
    c.IncRevision();
    return true;
  }
};

}  // namespace

void TypeConfigClientsHttp::SetUserAgent(StringView AValeur) { TListes{*this}.Affecter(FUserAgent, AValeur); }

// Assigning the value already held does not raise the revision.
#define ORVIK_SETTER_BOOL(Nom, Champ)             \
  void TypeConfigClientsHttp::Nom(bool AValeur) { \
    if (Champ == AValeur) return;                 \
    Champ = AValeur;                              \
    IncRevision();                                \
  }
ORVIK_SETTER_BOOL(SetUtiliserVersionsTLSDuSysteme, FUtiliserVersionsTLSDuSysteme)
ORVIK_SETTER_BOOL(SetSansSupportTls1_3, FSansSupportTls1_3)
ORVIK_SETTER_BOOL(SetAnciennesVersionsTLS, FAnciennesVersionsTLS)
#undef ORVIK_SETTER_BOOL

void TypeConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  if (FGenreConfigProxy == AValeur) return;
  FGenreConfigProxy = AValeur;
  IncRevision();
}

void TypeConfigClientsHttp::SetProxyHttpSysteme(StringView AValeur) {
  // The new address joins the known proxies. When the field is emptied, Inserer refuses the blank
  // and the former address stays known.
  if (TListes{*this}.Affecter(FProxyHttpSysteme, AValeur)) AjouterProxyConnu(FProxyHttpSysteme);
}
void TypeConfigClientsHttp::SetProxyHttpsSysteme(StringView AValeur) {
  if (TListes{*this}.Affecter(FProxyHttpsSysteme, AValeur)) AjouterProxyConnu(FProxyHttpsSysteme);
}
void TypeConfigClientsHttp::SetProxyHttpOrvik(StringView AValeur) {
  if (TListes{*this}.Affecter(FProxyHttpOrvik, AValeur)) AjouterProxyConnu(FProxyHttpOrvik);
}
void TypeConfigClientsHttp::SetProxyHttpsOrvik(StringView AValeur) {
  if (TListes{*this}.Affecter(FProxyHttpsOrvik, AValeur)) AjouterProxyConnu(FProxyHttpsOrvik);
}
void TypeConfigClientsHttp::SetUrlConfigProxies(StringView AValeur) {
  if (TListes{*this}.Affecter(FUrlConfigProxies, AValeur)) AjouterUrlConfigProxiesConnue(FUrlConfigProxies);
}

void TypeConfigClientsHttp::SetTabExceptionsProxiesSysteme(const TStringDynArray& AValeur) {
  TListes{*this}.Remplacer(FTabExceptionsProxiesSysteme, AValeur);
  // Walks the stored list, already trimmed and free of duplicates; the additions go to another
  // list, so the loop's iterators stay valid.
  for (const String& s : FTabExceptionsProxiesSysteme) AjouterExceptionProxiesConnue(s);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesOrvik(const TStringDynArray& AValeur) {
  TListes{*this}.Remplacer(FTabExceptionsProxiesOrvik, AValeur);
  for (const String& s : FTabExceptionsProxiesOrvik) AjouterExceptionProxiesConnue(s);
}
void TypeConfigClientsHttp::SetTabProxiesConnus(const TStringDynArray& AValeur) {
  TListes{*this}.Remplacer(FTabProxiesConnus, AValeur);
}
void TypeConfigClientsHttp::SetTabExceptionsProxiesConnues(const TStringDynArray& AValeur) {
  TListes{*this}.Remplacer(FTabExceptionsProxiesConnues, AValeur);
}
void TypeConfigClientsHttp::SetTabUrlConfigProxiesConnues(const TStringDynArray& AValeur) {
  TListes{*this}.Remplacer(FTabUrlConfigProxiesConnues, AValeur);
}
void TypeConfigClientsHttp::SetTabUrlTest(const TStringDynArray& AValeur) {
  TListes{*this}.Remplacer(FTabUrlTest, AValeur);
}

void TypeConfigClientsHttp::AjouterProxyConnu(StringView AProxy) { TListes{*this}.Inserer(FTabProxiesConnus, AProxy); }
void TypeConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AException) {
  TListes{*this}.Inserer(FTabExceptionsProxiesConnues, AException);
}
void TypeConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AUrl) {
  TListes{*this}.Inserer(FTabUrlConfigProxiesConnues, AUrl);
}
void TypeConfigClientsHttp::AjouterUrlTest(StringView AUrl) { TListes{*this}.Inserer(FTabUrlTest, AUrl); }

bool TypeConfigClientsHttp::ProxyConnuModifiable(StringView AProxy) const {
  // The system's own proxies cannot be removed from the known list; those of the Orvik settings
  // can, and SupprimerProxyConnu then empties the fields that use them.
  return !AProxy.empty() && !MemeTexte(AProxy, FProxyHttpSysteme) && !MemeTexte(AProxy, FProxyHttpsSysteme);
}

void TypeConfigClientsHttp::SupprimerProxyConnu(StringView AProxy) {
  if (!ProxyConnuModifiable(AProxy)) return;
  const String LProxy(AProxy);  // AProxy may be one of the fields cleared below
  TListes{*this}.Supprimer(FTabProxiesConnus, LProxy);
  // Without these two steps the removed address would remain in use. Emptying a field does not put
  // the address back in the known list, since only the new, blank value is offered to it.
  if (MemeTexte(FProxyHttpOrvik, LProxy)) SetProxyHttpOrvik(u"");
  if (MemeTexte(FProxyHttpsOrvik, LProxy)) SetProxyHttpsOrvik(u"");
  SupprimerInfoAuthDeProxy(LProxy);
}

bool TypeConfigClientsHttp::ExceptionProxiesConnueModifiable(StringView AException) const {
  return !Contient(FTabExceptionsProxiesSysteme, AException);
}

void TypeConfigClientsHttp::SupprimerExceptionProxiesConnue(StringView AException) {
  if (!ExceptionProxiesConnueModifiable(AException)) return;
  // AException may refer to an entry of the first list; after its removal the view would no longer
  // be valid for the second one.
  const String LException(AException);
  TListes{*this}.Supprimer(FTabExceptionsProxiesConnues, LException);
  TListes{*this}.Supprimer(FTabExceptionsProxiesOrvik, LException);
}

void TypeConfigClientsHttp::SupprimerUrlConfigProxiesConnue(StringView AUrl) {
  // Copied because AUrl may refer to the entry erased below or to FUrlConfigProxies itself, and it
  // is still needed after the removal.
  const String LUrl(AUrl);
  TListes{*this}.Supprimer(FTabUrlConfigProxiesConnues, LUrl);
  if (MemeTexte(FUrlConfigProxies, Trim(LUrl))) SetUrlConfigProxies(u"");
}

// Only addresses the user's list holds can be modified; the built-in one put first by
// GetTabUrlTestPlusBuiltIn is not in it unless added there as well.
bool TypeConfigClientsHttp::UrlTestModifiable(StringView AUrl) const { return Contient(FTabUrlTest, AUrl); }
void TypeConfigClientsHttp::SupprimerUrlTest(StringView AUrl) { TListes{*this}.Supprimer(FTabUrlTest, AUrl); }

TStringDynArray TypeConfigClientsHttp::GetTabUrlTestPlusBuiltIn() const {
  // AdresseTestIntegreeEssai, when not empty, replaces the built-in address; whichever is used
  // comes before the user's addresses.
  TStringDynArray r{AdresseTestIntegreeEssai.empty() ? String(ConstantesProtocole::CAdresseTestHttpIntegree)
                                                     : AdresseTestIntegreeEssai};
  r.insert(r.end(), FTabUrlTest.begin(), FTabUrlTest.end());
  return r;
}

void TypeConfigClientsHttp::InsererDansTabExceptions(StringView AException, TStringDynArray& ATabExceptions) {
  // Works on a list owned by the caller, which must already be sorted for Chercher. Unlike
  // TListes::Inserer, it does not trim, so the caller passes a trimmed text.
  size_t p;
  if (AException.empty() || Chercher(ATabExceptions, AException, p)) return;
  ATabExceptions.insert(ATabExceptions.begin() + static_cast<ptrdiff_t>(p), String(AException));
  IncRevision();
}

// ---- Credentials ----

bool TypeConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                                uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth) {
  // The preferred scheme wins if it is Digest or Basic; otherwise Digest is taken before Basic
  // among those offered. An offer of both without a usable preference thus gives Digest. With
  // neither, 0 lets the stored scheme decide below.
  if (APremierSchema == CSchemaAuthDigest || APremierSchema == CSchemaAuthBasic)
    ASchemaRetenu = APremierSchema;
  else if (ASchemas & CSchemaAuthDigest)
    ASchemaRetenu = CSchemaAuthDigest;
  else if (ASchemas & CSchemaAuthBasic)
    ASchemaRetenu = CSchemaAuthBasic;
  else
    ASchemaRetenu = 0;
  size_t p;
  if (!Chercher(FTabProxiesAvecInfoAuth, Trim(AProxy), p)) return false;
  // The index found in the proxy list is valid here because both arrays are kept parallel.
  TypeInfoAuthHttp& LStockee = FTabInfoAuth[p];
  if (ASchemaRetenu != 0) {
    if (LStockee.Schema == ASchemaRetenu) {
      // AInfoAuth holds what was last tried: the same values under the same scheme were already
      // refused, so answering false ends the rounds instead of repeating them.
      if (LStockee.MemesValeurs(AInfoAuth)) return false;
    } else {
      // A new scheme deserves one try with the same credentials. Storing it makes the next call
      // take the branch above, where unchanged values stop the rounds, and later requests start
      // with this scheme.
      LStockee.Schema = ASchemaRetenu;
      IncRevision();
    }
  } else {
    // No usable scheme was offered, as before any 407: the stored credentials serve only if an
    // earlier answer or the saved settings left a Digest or Basic scheme.
    if (LStockee.Schema != CSchemaAuthDigest && LStockee.Schema != CSchemaAuthBasic) return false;
    ASchemaRetenu = LStockee.Schema;
  }
  AInfoAuth = LStockee.Dupliquer();
  return true;
}

void TypeConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  const String LProxy = Trim(AProxy);
  size_t p;
  if (Chercher(FTabProxiesAvecInfoAuth, LProxy, p)) {
    // Replaced without comparison, so the revision goes up even for equal credentials.
    FTabInfoAuth[p] = AInfoAuth.Dupliquer();
  } else if (!LProxy.empty()) {
    // Both insertions use the same p; inserting into only one array would pair every later proxy
    // with another's credentials.
    FTabProxiesAvecInfoAuth.insert(FTabProxiesAvecInfoAuth.begin() + static_cast<ptrdiff_t>(p), LProxy);
    FTabInfoAuth.insert(FTabInfoAuth.begin() + static_cast<ptrdiff_t>(p), AInfoAuth.Dupliquer());
  }
  IncRevision();
}

void TypeConfigClientsHttp::SupprimerInfoAuthDeProxy(StringView AProxy) {
  size_t p;
  if (!Chercher(FTabProxiesAvecInfoAuth, Trim(AProxy), p)) return;
  // Erased at the same index in both arrays to keep the pairs aligned.
  FTabProxiesAvecInfoAuth.erase(FTabProxiesAvecInfoAuth.begin() + static_cast<ptrdiff_t>(p));
  FTabInfoAuth.erase(FTabInfoAuth.begin() + static_cast<ptrdiff_t>(p));
  IncRevision();
}

// ---- Derived values ----

TypeInfoProxyHttp TypeConfigClientsHttp::ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const {
  if (AGenre == gcpConfigSysteme)
    return InfoProxyDepuis(FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
  if (AGenre == gcpConfigOrvik) return InfoProxyDepuis(FProxyHttpOrvik, FProxyHttpsOrvik, FTabExceptionsProxiesOrvik);
  // The kinds that depend on a configuration address or wpad name no fixed proxy; for them
  // TryGetProxyEffectif hands the choice to its caller.
  return {CAccesSansProxy, {}, {}};
}

TypeInfoCreationSessionClientsHttp TypeConfigClientsHttp::ConstruireInfoCreation(bool AAnciennesVersionsTLS) const {
  // The old TLS versions follow the argument, not the record's FAnciennesVersionsTLS, so the
  // caller decides for this session.
  return {FUserAgent, ConstruireInfoProxy(), FUtiliserVersionsTLSDuSysteme, FSansSupportTls1_3, AAnciennesVersionsTLS};
}

void TypeConfigClientsHttp::AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy) {
  if (AInfoProxy.GenreConfig == CAccesSansProxy) {
    SetProxyHttpSysteme(u"");
    SetProxyHttpsSysteme(u"");
    SetTabExceptionsProxiesSysteme({});
    return;
  }
  const TypeProxiesHttp LListe = ProxiesHttpDepuisTexte(AInfoProxy.ServeurProxy);
  // The two fields below keep only the http and https addresses, so the others are recorded here:
  // with "http=p:80;ftp=f:21", the http field gets p:80, the https one is empty, and f:21 is only
  // known.
  for (const TypeProxyHttp& p : LListe) AjouterProxyConnu(p.Adresse);
  SetProxyHttpSysteme(AdresseProxyPourSchema(LListe, u"http"));
  SetProxyHttpsSysteme(AdresseProxyPourSchema(LListe, u"https"));
  SetTabExceptionsProxiesSysteme(DecouperListe(AInfoProxy.PasDeProxyPour));
}

void TypeConfigClientsHttp::AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition) {
  // Only the settings of the proposed kind are applied below; those of the other kinds keep their
  // values for a later switch back.
  SetGenreConfigProxy(AProposition.GenreConfigProxy);
  if (AProposition.GenreConfigProxy == gcpConfigOrvik) {
    SetProxyHttpOrvik(AProposition.ProxyHttpOrvik);
    SetProxyHttpsOrvik(AProposition.ProxyHttpsOrvik);
    SetTabExceptionsProxiesOrvik(AProposition.TabExceptionsProxiesOrvik);
  } else if (AProposition.GenreConfigProxy == gcpUrlConfig) {
    SetUrlConfigProxies(AProposition.UrlConfigProxies);
  }
}

bool TypeConfigClientsHttp::TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy,
                                                String& AUrlAutoProxy) const {
  // True means the answer is final, with an empty AProxy for direct access. False means the caller
  // must find the proxy itself, from AUrlAutoProxy if it is set. Both outputs are cleared first so
  // that no earlier value is taken for an answer.
  AProxy.clear();
  AUrlAutoProxy.clear();
  switch (FGenreConfigProxy) {
    case gcpConfigSysteme:
      AProxy = GetProxyEffectifConfigSysteme(ANomServeur, AHttps);
      return true;
    case gcpConfigOrvik:
      AProxy = ChoixProxy(FProxyHttpOrvik, FProxyHttpsOrvik, FTabExceptionsProxiesOrvik, ANomServeur, AHttps);
      return true;
    case gcpUrlConfig:
      // Without an address there is nothing to consult, so the answer is direct access.
      if (FUrlConfigProxies.empty()) return true;
      AUrlAutoProxy = FUrlConfigProxies;
      return false;
    default:
      return false;
  }
}

String TypeConfigClientsHttp::GetProxyEffectifConfigSysteme(StringView ANomServeur, bool AHttps) const {
  // Uses the system settings whatever kind is selected, so it can be asked even when another kind
  // is active.
  return ChoixProxy(FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme, ANomServeur, AHttps);
}

TypeConfigClientsHttp TypeConfigClientsHttp::Dupliquer() const {
  TypeConfigClientsHttp r = *this;
  // The copy carries no credentials; both arrays are emptied together to stay parallel.
  r.FTabProxiesAvecInfoAuth.clear();
  r.FTabInfoAuth.clear();
  return r;
}

// ---- XML ----

void TypeConfigClientsHttp::EcrireXml(const TNoeudXml& ANoeudRacine) const {
  // The former node goes first, otherwise the file would hold two Version1 nodes and LireXml would
  // select just one. The system proxies and their exceptions are not written, though their
  // addresses may appear in the known lists.
  TXMLUtils::SupprimerNoeud(TXMLUtils::SelectionnerNoeud(ANoeudRacine, u"Version1"));
  const TNoeudXml v = TXMLUtils::AjouterNoeudFils(ANoeudRacine, u"Version1");
  TXMLUtils::AjouterNoeudBool(v, u"UtiliserVersionsTLSDuSysteme", FAnciennesVersionsTLS);
  TXMLUtils::AjouterNoeudTexte(v, u"GenreConfigProxy", NomGenreConfigProxy(FGenreConfigProxy));
  TXMLUtils::AjouterNoeudTexte(v, u"ProxyHttpOrvik", FProxyHttpOrvik);
  TXMLUtils::AjouterNoeudTexte(v, u"ProxyHttpsOrvik", FProxyHttpsOrvik);
  EcrireListe(v, u"ExceptionsProxiesOrvik", u"Exception", FTabExceptionsProxiesOrvik);
  TXMLUtils::AjouterNoeudTexte(v, u"UrlConfigProxies", FUrlConfigProxies);
  EcrireListe(v, u"ProxiesConnus", u"Proxy", FTabProxiesConnus);
  EcrireListe(v, u"ExceptionsProxiesConnues", u"Exception", FTabExceptionsProxiesConnues);
  EcrireListe(v, u"UrlConfigProxiesConnues", u"Url", FTabUrlConfigProxiesConnues);
  EcrireListe(v, u"UrlTest", u"Url", FTabUrlTest);
  const TNoeudXml LAuth = TXMLUtils::AjouterNoeudFils(v, u"InfoAuthProxies");
  for (size_t i = 0; i < FTabProxiesAvecInfoAuth.size(); ++i) {
    // Each pair becomes one node, which ties the credentials to their proxy without relying on an
    // index in the file.
    const TNoeudXml n = TXMLUtils::AjouterNoeudFils(LAuth, u"InfoAuthProxy");
    TXMLUtils::AffecterAttribut(n, u"Proxy", FTabProxiesAvecInfoAuth[i]);
    TXMLUtils::AjouterNoeudCard(n, u"Schema", FTabInfoAuth[i].Schema);
    TXMLUtils::AjouterNoeudTexte(n, u"Identifiant", FTabInfoAuth[i].Identifiant.ValeurHexa());
    TXMLUtils::AjouterNoeudTexte(n, u"MotDePasse", FTabInfoAuth[i].MotDePasse.ValeurHexa());
  }
}

void TypeConfigClientsHttp::LireXml(const TNoeudXml& ANoeudRacine) {
  const TNoeudXml v = TXMLUtils::SelectionnerNoeud(ANoeudRacine, u"Version1");
  // Without a Version1 node the record stays as it was, credentials included.
  if (!v) return;
  // The known lists are replaced before the proxies, exceptions and address in use are set,
  // because those setters add their values to them; in the reverse order the replacement would
  // wipe these additions.
  SetTabProxiesConnus(TextesSelectionnes(v, u"ProxiesConnus/Proxy/text ()"));
  SetTabExceptionsProxiesConnues(TextesSelectionnes(v, u"ExceptionsProxiesConnues/Exception/text ()"));
  SetTabUrlConfigProxiesConnues(TextesSelectionnes(v, u"UrlConfigProxiesConnues/Url/text ()"));
  String t;
  // A missing node leaves the flag unchanged, whereas a missing text below empties its field.
  if (TexteSelectionne(v, u"UtiliserVersionsTLSDuSysteme/text ()", t))
    SetAnciennesVersionsTLS(TXMLUtils::LireXsdBoolean(t));
  // A kind with none of the four names reads as the default, like a missing one.
  TypeGenreConfigProxyClientsHttp LGenre = gcpConfigSysteme;
  t = TexteOuVide(v, u"GenreConfigProxy/text ()");
  for (size_t i = 0; i < std::size(CNomsGenres); ++i)
    if (t == CNomsGenres[i]) LGenre = static_cast<TypeGenreConfigProxyClientsHttp>(i);
  SetGenreConfigProxy(LGenre);
  SetProxyHttpOrvik(TexteOuVide(v, u"ProxyHttpOrvik/text ()"));
  SetProxyHttpsOrvik(TexteOuVide(v, u"ProxyHttpsOrvik/text ()"));
  SetTabExceptionsProxiesOrvik(TextesSelectionnes(v, u"ExceptionsProxiesOrvik/Exception/text ()"));
  SetUrlConfigProxies(TexteOuVide(v, u"UrlConfigProxies/text ()"));
  SetTabUrlTest(TextesSelectionnes(v, u"UrlTest/Url/text ()"));
  FTabProxiesAvecInfoAuth.clear();
  FTabInfoAuth.clear();
  // The arrays were cleared directly, without a setter, so the change is counted here even if the
  // file has no credentials.
  IncRevision();
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(v, u"InfoAuthProxies/InfoAuthProxy")) {
    TypeInfoAuthHttp LInfo;
    LInfo.Schema = TXMLUtils::ValeurCardinal(n, u"Schema/text ()", 0);
    LInfo.Identifiant.AffecterValeurHexa(TexteOuVide(n, u"Identifiant/text ()"));
    LInfo.MotDePasse.AffecterValeurHexa(TexteOuVide(n, u"MotDePasse/text ()"));
    // Going through the setter sorts the pairs whatever their order in the file. A node without a
    // proxy name is not stored, and for a repeated proxy the last node wins.
    SetInfoAuthProxy(TexteOuVide(n, u"@Proxy"), LInfo);
  }
}
