#include "Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "base/KVWinError.h"
#include "platform/FichierAtomique.h"

namespace {

constexpr int COptionsLecture = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// Per-document state of ours, hung on the document's private pointer.
struct TEtatDocument {
  std::map<std::string, std::string> Prefixes;  // XPath namespace prefixes
  xmlNodePtr Detaches = nullptr;                // holder of the elements created detached
  ~TEtatDocument() {
    if (Detaches) xmlFreeNode(Detaches);
  }
};

void InitialiserLibxml() {
  static std::once_flag LUneFois;
  std::call_once(LUneFois, [] { xmlInitParser(); });
}

std::shared_ptr<_xmlDoc> Adopter(xmlDocPtr ADoc) {
  ADoc->_private = new TEtatDocument;
  return std::shared_ptr<_xmlDoc>(ADoc, [](xmlDocPtr d) {
    delete static_cast<TEtatDocument*>(d->_private);
    xmlFreeDoc(d);
  });
}

std::string U8(StringView ATexte) { return ChaineVersUtf8(ATexte); }
const xmlChar* X(const std::string& ATexte) { return reinterpret_cast<const xmlChar*>(ATexte.c_str()); }
String De(const xmlChar* ATexte) { return ATexte ? Utf8VersChaine(reinterpret_cast<const char*>(ATexte)) : String(); }
String DeLibere(xmlChar* ATexte) {
  String s = De(ATexte);
  xmlFree(ATexte);
  return s;
}

[[noreturn]] void ErreurLecture() {
  const xmlError* e = xmlGetLastError();
  String LMessage = e && e->message ? Utf8VersChaine(e->message) : String(u"document XML incorrect");
  while (!LMessage.empty() && LMessage.back() <= u' ') LMessage.pop_back();
  if (e) throw EXmlErreur(u"XML incorrect (ligne %d) : %s", e->line, LMessage);
  throw EXmlErreur(LMessage);
}

StringView RognerXml(StringView t) {
  size_t d = 0, f = t.size();
  while (d < f && t[d] <= u' ') ++d;
  while (f > d && t[f - 1] <= u' ') --f;
  return t.substr(d, f - d);
}

bool LireEntierXml(StringView ATexte, int64_t AMin, int64_t AMax, int64_t& AValeur) {
  StringView t = RognerXml(ATexte);
  if (t.empty()) return false;
  size_t i = 0;
  bool negatif = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negatif = t[0] == u'-';
    ++i;
  }
  if (i >= t.size()) return false;
  unsigned __int128 v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    v = v * 10 + (t[i] - u'0');
    if (v > (static_cast<unsigned __int128>(1) << 64)) return false;
  }
  __int128 s = negatif ? -static_cast<__int128>(v) : static_cast<__int128>(v);
  if (s < AMin || s > AMax) return false;
  AValeur = static_cast<int64_t>(s);
  return true;
}

String DecimalXml(int64_t AValeur) { return Format(u"%d", AValeur); }

}  // namespace

// Appends the XML text of a node to a string (libxml2 writes straight into it).
void AjouterNoeudSerialise(std::string& ASortie, xmlDocPtr ADoc, xmlNodePtr ANoeud) {
  xmlOutputBufferPtr LSortie = xmlOutputBufferCreateIO(
      [](void* AContexte, const char* AOctets, int ALongueur) {
        static_cast<std::string*>(AContexte)->append(AOctets, static_cast<size_t>(ALongueur));
        return ALongueur;
      },
      nullptr, &ASortie, nullptr);
  if (!LSortie) throw EOutOfMemory(u"Sérialisation XML impossible"_s);
  xmlNodeDumpOutput(LSortie, ADoc, ANoeud, 0, 0, nullptr);
  xmlOutputBufferClose(LSortie);
}

// ---------------------------------------------------------------- documents

TNoeudXml TDocumentXml::Racine() const {
  if (!FDoc) return {};
  return TNoeudXml(xmlDocGetRootElement(FDoc.get()), FDoc);
}

TDocumentXml TDocumentXml::Nouveau(bool AAvecDeclaration) {
  InitialiserLibxml();
  TDocumentXml d;
  d.FDoc = Adopter(xmlNewDoc(BAD_CAST "1.0"));
  d.FAvecDeclaration = AAvecDeclaration;
  return d;
}

TDocumentXml TDocumentXml::ChargerOctets(std::string_view AOctets) {
  InitialiserLibxml();
  xmlResetLastError();
  xmlDocPtr LDoc = xmlReadMemory(AOctets.data(), static_cast<int>(AOctets.size()), nullptr, nullptr, COptionsLecture);
  if (!LDoc) ErreurLecture();
  TDocumentXml d;
  d.FDoc = Adopter(LDoc);
  d.FAvecDeclaration = true;
  return d;
}

TDocumentXml TDocumentXml::Charger(StringView ATexte) {
  std::string LOctets = ChaineVersUtf8(ATexte);
  // The text is UTF-8 now, whatever its declaration says.
  if (LOctets.rfind("<?xml", 0) == 0) {
    size_t fin = LOctets.find("?>");
    if (fin != std::string::npos) {
      String LDecl = TXMLUtils::ForcerDeclarationUtf8(Utf8VersChaine(LOctets.substr(0, fin + 2)));
      std::string LDecl8 = ChaineVersUtf8(LDecl);
      if (LDecl8.size() >= 2 && LDecl8.compare(LDecl8.size() - 2, 2, "\r\n") == 0) LDecl8.resize(LDecl8.size() - 2);
      LOctets = LDecl8 + LOctets.substr(fin + 2);
    }
  }
  return ChargerOctets(LOctets);
}

TDocumentXml TDocumentXml::ChargerFichier(StringView AFichier) {
  InitialiserLibxml();
  xmlResetLastError();
  xmlDocPtr LDoc = xmlReadFile(ChaineVersUtf8(AFichier).c_str(), nullptr, COptionsLecture);
  if (!LDoc) ErreurLecture();
  TDocumentXml d;
  d.FDoc = Adopter(LDoc);
  d.FAvecDeclaration = true;
  return d;
}

// ---------------------------------------------------------------- nodes

int TNoeudXml::TypeNoeud() const { return FNoeud ? static_cast<int>(FNoeud->type) : 0; }

String TNoeudXml::NomNoeud() const {
  if (!FNoeud) return {};
  if (FNoeud->ns && FNoeud->ns->prefix && (FNoeud->type == XML_ELEMENT_NODE || FNoeud->type == XML_ATTRIBUTE_NODE))
    return De(FNoeud->ns->prefix) + u":" + De(FNoeud->name);
  if (FNoeud->type == XML_TEXT_NODE) return u"#text";
  return De(FNoeud->name);
}

String TNoeudXml::NomLocal() const { return FNoeud ? De(FNoeud->name) : String(); }

String TNoeudXml::ValeurNoeud() const {
  if (!FNoeud || FNoeud->type == XML_ELEMENT_NODE || FNoeud->type == XML_DOCUMENT_NODE) return {};
  return DeLibere(xmlNodeGetContent(FNoeud));
}

TNoeudXml TNoeudXml::Parent() const {
  if (!FNoeud || !FNoeud->parent || FNoeud->parent->type == XML_DOCUMENT_NODE) return {};
  return TNoeudXml(FNoeud->parent, FDoc);
}

TNoeudXml TNoeudXml::PremierFils() const {
  return FNoeud && FNoeud->type != XML_ATTRIBUTE_NODE && FNoeud->children ? TNoeudXml(FNoeud->children, FDoc)
                                                                          : TNoeudXml();
}

TNoeudXml TNoeudXml::Suivant() const { return FNoeud && FNoeud->next ? TNoeudXml(FNoeud->next, FDoc) : TNoeudXml(); }

std::vector<TNoeudXml> TNoeudXml::Fils() const {
  std::vector<TNoeudXml> v;
  for (TNoeudXml n = PremierFils(); n; n = n.Suivant()) v.push_back(n);
  return v;
}

std::vector<TNoeudXml> TNoeudXml::ElementsFils() const {
  std::vector<TNoeudXml> v;
  for (TNoeudXml n = PremierFils(); n; n = n.Suivant())
    if (n.TypeNoeud() == CElement) v.push_back(n);
  return v;
}

namespace {
// The formatter looks only at ASCII characters, so it runs on UTF-16 text and
// on UTF-8 bytes alike (the bytes of a saved document never leave UTF-8).
template <class C>
std::basic_string<C> FormaterXMLT(std::basic_string_view<C> c) {
  using Vue = std::basic_string_view<C>;
  static constexpr C CRLF[] = {C('\r'), C('\n'), C(0)};
  static constexpr C CDATA[] = {C('!'), C('['), C(0)};
  static constexpr C FINCDATA[] = {C(']'), C(']'), C('>'), C(0)};
  static constexpr C COMMENT[] = {C('!'), C('-'), C(0)};
  static constexpr C FINCOMMENT[] = {C('-'), C('>'), C(0)};
  auto rogner = [](Vue t) {
    size_t d = 0, f = t.size();
    while (d < f && static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(t[d])) <= 32) ++d;
    while (f > d && static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(t[f - 1])) <= 32) --f;
    return t.substr(d, f - d);
  };
  // Indentation stops growing past CIndentMax levels, so the output stays linear in the input however deep
  // a document nests (one tab a level would make it grow with the square of the depth).
  constexpr size_t CIndentMax = 64;
  std::basic_string<C> LSortie, LIndent;
  size_t LProfondeur = 0;
  LSortie.reserve(c.size() + c.size() / 4);

  bool LOuvert = false;
  size_t p = 0;
  const size_t n = c.size();
  while (p < n) {
    size_t LInf = c.find(C('<'), p);
    if (LInf != Vue::npos && c.substr(LInf + 1, 2) == Vue(CDATA)) {
      size_t LFinSection = c.find(Vue(FINCDATA), LInf);
      if (LFinSection == Vue::npos) throw Exception(u"Balise non fermée"_s);
      LInf = c.find(C('<'), LFinSection + 3);
    }
    LSortie += rogner(c.substr(p, (LInf == Vue::npos ? n : LInf) - p));
    if (LInf == Vue::npos) break;
    size_t LFinItem;
    if (c.substr(LInf + 1, 2) == Vue(COMMENT)) {
      size_t f = c.find(Vue(FINCOMMENT), LInf + 1);
      if (f == Vue::npos) throw Exception(u"Commentaire non fermé"_s);
      LFinItem = f + 2;
    } else {
      size_t f = c.find(C('>'), LInf);
      if (f == Vue::npos) throw Exception(u"Balise non fermée"_s);
      LFinItem = f + 1;
    }
    Vue LItem = c.substr(LInf, LFinItem - LInf);
    C LAvantFin = LItem.size() >= 2 ? LItem[LItem.size() - 2] : C(0);
    if (LItem.size() > 1 && LItem[1] == C('/')) {
      if (LProfondeur == 0) throw Exception(u"Trop de balises fermantes"_s);
      --LProfondeur;
      LIndent.resize(std::min(LProfondeur, CIndentMax));
      if (LOuvert) {
        LOuvert = false;
      } else {
        LSortie += CRLF;
        LSortie += LIndent;
      }
    } else if (LAvantFin == C('?') || LAvantFin == C('-') || LAvantFin == C('/')) {
      LOuvert = false;
      if (!LSortie.empty()) {
        LSortie += CRLF;
        LSortie += LIndent;
      }
    } else {
      if (!LSortie.empty()) {
        LSortie += CRLF;
        LSortie += LIndent;
      }
      ++LProfondeur;
      LIndent.resize(std::min(LProfondeur, CIndentMax), C('\t'));
      LOuvert = true;
    }
    LSortie += LItem;
    p = LFinItem;
  }
  return LSortie;
}
}  // namespace

// ---------------------------------------------------------------- TXMLUtils: documents and text

TDocumentXml TXMLUtils::NouveauDocument() { return TDocumentXml::Nouveau(false); }

TDocumentXml TXMLUtils::NouveauDocumentAvecRacine(StringView ARacine) {
  TDocumentXml d = TDocumentXml::Nouveau(true);
  std::string LNom = U8(ARacine);
  xmlDocSetRootElement(d.Brut(), xmlNewDocNode(d.Brut(), nullptr, X(LNom), nullptr));
  return d;
}

std::string TXMLUtils::DocumentEnOctets(const TDocumentXml& ADocument, bool AFormater) {
  if (!ADocument) return {};
  std::string LTexte;
  if (ADocument.AvecDeclaration()) LTexte = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  for (xmlNodePtr n = ADocument.Brut()->children; n; n = n->next) {
    if (n->type == XML_DTD_NODE) continue;
    if (!LTexte.empty() && !LTexte.ends_with("\r\n")) LTexte += "\r\n";
    AjouterNoeudSerialise(LTexte, ADocument.Brut(), n);
  }
  if (AFormater) LTexte = FormaterXMLT<char>(LTexte);
  // Only the declaration can change: work on it alone.
  size_t LFinDecl = LTexte.rfind("<?", 0) == 0 ? LTexte.find("?>") : std::string::npos;
  size_t LLongueur = LFinDecl == std::string::npos ? 0 : LFinDecl + 2;
  std::string LDecl =
      ChaineVersUtf8(ForcerDeclarationUtf8(Utf8VersChaine(std::string_view(LTexte).substr(0, LLongueur))));
  // Without a declaration, that of the empty prefix is the full one and CR LF.
  LTexte.replace(0, LLongueur, LDecl);
  return LTexte;
}

String TXMLUtils::DocumentEnChaine(const TDocumentXml& ADocument, bool AFormater) {
  return Utf8VersChaine(DocumentEnOctets(ADocument, AFormater));
}

void TXMLUtils::SauverDocument(const TDocumentXml& ADocument, StringView AFichier, bool ADurable, unsigned AModeNouveau,
                               bool AGarderMode) {
  std::string LOctets = "\xEF\xBB\xBF";
  LOctets += DocumentEnOctets(ADocument, true);
  if (!EcrireFichierAtomique(ChaineVersUtf8(AFichier), LOctets, static_cast<mode_t>(AModeNouveau), ADurable,
                             AGarderMode))
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"EcrireFichierAtomique");
}

String TXMLUtils::ForcerDeclarationUtf8(StringView ATexte) {
  String t(ATexte);
  if (!t.starts_with(u"<?")) return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + t;
  size_t LFin = t.find(u"?>", 2);
  if (LFin == String::npos) return t;
  size_t LEnc = t.find(u"encoding=\"");
  if (LEnc != String::npos && LEnc < LFin) {
    size_t LDebut = LEnc + 10;
    size_t LFermante = t.find(u'"', LDebut);
    if (LFermante != String::npos) {
      String LValeur = t.substr(LDebut, LFermante - LDebut);
      String LMaj = LValeur;
      for (auto& c : LMaj)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (LMaj != u"UTF-8") t.replace(LDebut, LFermante - LDebut, u"UTF-8");
    }
    return t;
  }
  size_t LVersion = t.find(u"version=\"");
  if (LVersion != String::npos && LVersion < LFin) {
    size_t LFermante = t.find(u'"', LVersion + 9);
    if (LFermante != String::npos && LFermante < LFin) {
      t.insert(LFermante + 1, u" encoding=\"UTF-8\"");
      return t;
    }
  }
  t.insert(LFin, u" encoding=\"UTF-8\"");
  return t;
}

String TXMLUtils::FormaterXML(StringView c) { return FormaterXMLT<char16_t>(c); }

// ---------------------------------------------------------------- reads

String TXMLUtils::ValeurAttribut(const TNoeudXml& ANoeud, StringView AAttribut) {
  if (!ANoeud || ANoeud.TypeNoeud() != TNoeudXml::CElement) return {};
  std::string LNom = U8(AAttribut);
  return DeLibere(xmlGetProp(ANoeud.Brut(), X(LNom)));
}

String TXMLUtils::ValeurTexte(const TNoeudXml& ANoeud, StringView AXPath, StringView ADefaut) {
  TNoeudXml LNoeud = AXPath.empty() ? ANoeud : SelectionnerNoeud(ANoeud, AXPath);
  if (!LNoeud) return String(ADefaut);
  if (LNoeud.TypeNoeud() == TNoeudXml::CElement) {
    for (TNoeudXml f = LNoeud.PremierFils(); f; f = f.Suivant())
      if (f.TypeNoeud() == TNoeudXml::CTexte || f.TypeNoeud() == XML_CDATA_SECTION_NODE) return f.ValeurNoeud();
    return String(ADefaut);
  }
  return LNoeud.ValeurNoeud();
}

namespace {
bool TexteBool(StringView t, bool ADefaut) {
  if (t.empty()) return ADefaut;
  if (t == u"1") return true;
  if (t.size() != 4) return false;
  String m(t);
  for (auto& c : m)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return m == u"true";
}
}  // namespace

bool TXMLUtils::ValeurBool(const TNoeudXml& ANoeud, StringView AXPath, bool ADefaut) {
  return TexteBool(ValeurTexte(ANoeud, AXPath), ADefaut);
}

bool TXMLUtils::ValeurAttributBool(const TNoeudXml& ANoeud, StringView AAttribut, bool ADefaut) {
  return TexteBool(ValeurAttribut(ANoeud, AAttribut), ADefaut);
}

int32_t TXMLUtils::ValeurInt(const TNoeudXml& ANoeud, StringView AXPath, int32_t ADefaut) {
  int64_t v;
  return LireEntierXml(ValeurTexte(ANoeud, AXPath), INT32_MIN, INT32_MAX, v) ? static_cast<int32_t>(v) : ADefaut;
}

int32_t TXMLUtils::ValeurTexteInt(const TNoeudXml& ANoeud, int32_t ADefaut) { return ValeurInt(ANoeud, u"", ADefaut); }

int32_t TXMLUtils::ValeurAttributInt(const TNoeudXml& ANoeud, StringView AAttribut, int32_t ADefaut) {
  int64_t v;
  return LireEntierXml(ValeurAttribut(ANoeud, AAttribut), INT32_MIN, INT32_MAX, v) ? static_cast<int32_t>(v) : ADefaut;
}

uint32_t TXMLUtils::ValeurCardinal(const TNoeudXml& ANoeud, StringView AXPath, uint32_t ADefaut) {
  int64_t v;
  return LireEntierXml(ValeurTexte(ANoeud, AXPath), 0, UINT32_MAX, v) ? static_cast<uint32_t>(v) : ADefaut;
}

uint32_t TXMLUtils::ValeurTexteCardinal(const TNoeudXml& ANoeud, uint32_t ADefaut) {
  return ValeurCardinal(ANoeud, u"", ADefaut);
}

int64_t TXMLUtils::ValeurInt64(const TNoeudXml& ANoeud, StringView AXPath, int64_t ADefaut) {
  int64_t v;
  return LireEntierXml(ValeurTexte(ANoeud, AXPath), INT64_MIN, INT64_MAX, v) ? v : ADefaut;
}

namespace {
// A path of plain names ("NOM", "SERVEURS/SERVEUR"): every step a name test of
// the child axis without a prefix. Anything else XPath may mean is not one.
bool CheminDeNomsSimples(std::string_view AChemin) {
  bool LDebutNom = true;
  for (char c : AChemin) {
    if (c == '/') {
      if (LDebutNom) return false;
      LDebutNom = true;
      continue;
    }
    const bool LLettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool LSuite = (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!LLettre && (LDebutNom || !LSuite)) return false;
    LDebutNom = false;
  }
  return !LDebutNom;
}

// What XPath selects with such a path from an element or a document: the child
// elements of that name in no namespace, step after step, in document order.
std::vector<xmlNodePtr> SelectionnerParNoms(xmlNodePtr ANoeud, std::string_view AChemin) {
  std::vector<xmlNodePtr> LCourants{ANoeud}, LSuivants;
  for (size_t d = 0; d < AChemin.size();) {
    const size_t f = std::min(AChemin.find('/', d), AChemin.size());
    const std::string LNom(AChemin.substr(d, f - d));
    LSuivants.clear();
    for (xmlNodePtr n : LCourants)
      for (xmlNodePtr e = n->children; e; e = e->next)
        if (e->type == XML_ELEMENT_NODE && e->ns == nullptr && xmlStrEqual(e->name, X(LNom))) LSuivants.push_back(e);
    LCourants.swap(LSuivants);
    d = f + 1;
  }
  return LCourants;
}
}  // namespace

std::vector<TNoeudXml> TXMLUtils::SelectionnerNoeuds(const TNoeudXml& ANoeud, StringView AXPath) {
  std::vector<TNoeudXml> LResultat;
  if (!ANoeud) return LResultat;
  // A path of plain names is walked directly: an XPath context costs more than the walk (the lists read
  // their fields one by one).
  const xmlElementType LType = ANoeud.Brut()->type;
  if ((LType == XML_ELEMENT_NODE || LType == XML_DOCUMENT_NODE) && AXPath.size() < 256) {
    const std::string LChemin = U8(AXPath);
    if (CheminDeNomsSimples(LChemin)) {
      for (xmlNodePtr n : SelectionnerParNoms(ANoeud.Brut(), LChemin)) LResultat.emplace_back(n, ANoeud.Document());
      return LResultat;
    }
  }
  xmlDocPtr LDoc = ANoeud.Document().get();
  xmlXPathContextPtr LContexte = xmlXPathNewContext(LDoc);
  LContexte->node = ANoeud.Brut();
  if (auto* LEtat = static_cast<TEtatDocument*>(LDoc->_private))
    for (const auto& [prefixe, uri] : LEtat->Prefixes) xmlXPathRegisterNs(LContexte, X(prefixe), X(uri));
  std::string LExpression = U8(AXPath);
  xmlResetLastError();
  xmlXPathObjectPtr LObjet = xmlXPathEvalExpression(X(LExpression), LContexte);
  if (!LObjet) {
    xmlXPathFreeContext(LContexte);
    throw EXmlErreur(u"Expression XPath incorrecte : %s", AXPath);
  }
  if (LObjet->type == XPATH_NODESET && LObjet->nodesetval)
    for (int i = 0; i < LObjet->nodesetval->nodeNr; ++i)
      LResultat.emplace_back(LObjet->nodesetval->nodeTab[i], ANoeud.Document());
  xmlXPathFreeObject(LObjet);
  xmlXPathFreeContext(LContexte);
  return LResultat;
}

TNoeudXml TXMLUtils::SelectionnerNoeud(const TNoeudXml& ANoeud, StringView AXPath) {
  auto v = SelectionnerNoeuds(ANoeud, AXPath);
  return v.empty() ? TNoeudXml() : v.front();
}

bool TXMLUtils::NoeudExiste(const TNoeudXml& ANoeud, StringView AXPath) {
  return static_cast<bool>(SelectionnerNoeud(ANoeud, AXPath));
}

// ---------------------------------------------------------------- writes

void TXMLUtils::AffecterAttribut(const TNoeudXml& ANoeud, StringView AAttribut, StringView AValeur) {
  if (!ANoeud || ANoeud.TypeNoeud() != TNoeudXml::CElement) return;
  std::string LNom = U8(AAttribut), LValeur = U8(AValeur);
  if (LNom == "xmlns" || LNom.starts_with("xmlns:")) {
    // A namespace declaration: one declaration of the prefix on the element, never a
    // second "xmlns" attribute beside the one the element's own namespace gives.
    std::string LPrefixe = LNom.size() > 5 ? LNom.substr(6) : std::string();
    for (xmlNsPtr d = ANoeud.Brut()->nsDef; d; d = d->next)
      if (LPrefixe == (d->prefix ? reinterpret_cast<const char*>(d->prefix) : "")) {
        if (!AValeur.empty() && LValeur != reinterpret_cast<const char*>(d->href)) {
          xmlFree(const_cast<xmlChar*>(d->href));
          d->href = xmlStrdup(X(LValeur));
        }
        return;
      }
    if (!AValeur.empty()) xmlNewNs(ANoeud.Brut(), X(LValeur), LPrefixe.empty() ? nullptr : X(LPrefixe));
    return;
  }
  if (AValeur.empty())
    xmlUnsetProp(ANoeud.Brut(), X(LNom));
  else
    xmlSetProp(ANoeud.Brut(), X(LNom), X(LValeur));
}

void TXMLUtils::AffecterAttributNS(const TNoeudXml& ANoeud, StringView, StringView AAttribut, StringView AValeur) {
  // On an element the attribute is set or removed by its qualified name alone.
  AffecterAttribut(ANoeud, AAttribut, AValeur);
}

void TXMLUtils::AffecterTexte(const TNoeudXml& ANoeud, StringView AValeur) {
  if (!ANoeud) return;
  for (xmlNodePtr f = ANoeud.Brut()->children; f; f = f->next) {
    if (f->type != XML_TEXT_NODE) continue;
    if (AValeur.empty()) {
      xmlUnlinkNode(f);
      xmlFreeNode(f);
    } else {
      std::string LValeur = U8(AValeur);
      xmlNodeSetContentLen(f, X(LValeur), static_cast<int>(LValeur.size()));
    }
    return;
  }
  if (AValeur.empty()) return;
  std::string LValeur = U8(AValeur);
  xmlAddChild(ANoeud.Brut(), xmlNewDocTextLen(ANoeud.Document().get(), X(LValeur), static_cast<int>(LValeur.size())));
}

TNoeudXml TXMLUtils::AjouterNoeudFils(const TNoeudXml& AParent, StringView ANomFils) {
  if (!AParent) return {};
  std::string LNom = U8(ANomFils);
  xmlNodePtr n = xmlNewDocNode(AParent.Document().get(), nullptr, X(LNom), nullptr);
  return TNoeudXml(xmlAddChild(AParent.Brut(), n), AParent.Document());
}

TNoeudXml TXMLUtils::AjouterNoeudFilsNS(const TNoeudXml& AParent, StringView ANamespace, StringView ANomFils) {
  if (!AParent) return {};
  std::string LNom = U8(ANomFils), LUri = U8(ANamespace), LPrefixe;
  size_t LDeuxPoints = LNom.find(':');
  if (LDeuxPoints != std::string::npos) {
    LPrefixe = LNom.substr(0, LDeuxPoints);
    LNom = LNom.substr(LDeuxPoints + 1);
  }
  xmlNodePtr n = xmlNewDocNode(AParent.Document().get(), nullptr, X(LNom), nullptr);
  xmlAddChild(AParent.Brut(), n);
  xmlNsPtr LNs = xmlSearchNsByHref(AParent.Document().get(), n, X(LUri));
  if (!LNs || (LNs->prefix ? LPrefixe != reinterpret_cast<const char*>(LNs->prefix) : !LPrefixe.empty()))
    LNs = xmlNewNs(n, X(LUri), LPrefixe.empty() ? nullptr : X(LPrefixe));
  xmlSetNs(n, LNs);
  return TNoeudXml(n, AParent.Document());
}

TNoeudXml TXMLUtils::AjouterNoeudTexte(const TNoeudXml& AParent, StringView ANomFils, StringView AValeur) {
  TNoeudXml n = AjouterNoeudFils(AParent, ANomFils);
  if (!AValeur.empty()) AffecterTexte(n, AValeur);
  return n;
}

TNoeudXml TXMLUtils::AjouterNoeudCard(const TNoeudXml& AParent, StringView ANomFils, uint32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANomFils, DecimalXml(AValeur));
}

TNoeudXml TXMLUtils::AjouterNoeudInt(const TNoeudXml& AParent, StringView ANomFils, int32_t AValeur) {
  return AjouterNoeudTexte(AParent, ANomFils, DecimalXml(AValeur));
}

TNoeudXml TXMLUtils::AjouterNoeudInt64(const TNoeudXml& AParent, StringView ANomFils, int64_t AValeur) {
  return AjouterNoeudTexte(AParent, ANomFils, DecimalXml(AValeur));
}

TNoeudXml TXMLUtils::AjouterNoeudBool(const TNoeudXml& AParent, StringView ANomFils, bool AValeur) {
  return AjouterNoeudTexte(AParent, ANomFils, AValeur ? u"true" : u"false");
}

void TXMLUtils::SupprimerNoeud(const TNoeudXml& ANoeud) {
  if (!ANoeud || !ANoeud.Brut()->parent) return;
  if (ANoeud.TypeNoeud() == TNoeudXml::CAttribut) {
    xmlRemoveProp(reinterpret_cast<xmlAttrPtr>(ANoeud.Brut()));
    return;
  }
  xmlUnlinkNode(ANoeud.Brut());
  xmlFreeNode(ANoeud.Brut());
}

TNoeudXml TXMLUtils::CopierNoeud(const TNoeudXml& AParent, const TNoeudXml& ASource) {
  if (!AParent || !ASource) return {};
  xmlNodePtr LCopie = xmlDocCopyNode(ASource.Brut(), AParent.Document().get(), 1);
  if (!LCopie) throw EOutOfMemory(u"Copie de noeud XML impossible"_s);
  return TNoeudXml(xmlAddChild(AParent.Brut(), LCopie), AParent.Document());
}

TNoeudXml TXMLUtils::InsererNoeudTexteEnPremier(const TNoeudXml& AParent, StringView ANomFils, StringView AValeur) {
  if (!AParent) return {};
  std::string LNom = U8(ANomFils);
  xmlNodePtr n = xmlNewDocNode(AParent.Document().get(), nullptr, X(LNom), nullptr);
  TNoeudXml LNoeud(n, AParent.Document());
  if (AParent.Brut()->children)
    xmlAddPrevSibling(AParent.Brut()->children, n);
  else
    xmlAddChild(AParent.Brut(), n);
  AffecterTexte(LNoeud, AValeur);
  return LNoeud;
}

TNoeudXml TXMLUtils::CreerElementDetache(const TDocumentXml& ADocument, StringView ANom) {
  if (!ADocument) return {};
  std::string LNom = U8(ANom);
  xmlNodePtr n = xmlNewDocNode(ADocument.Brut(), nullptr, X(LNom), nullptr);
  // Kept under a hidden holder so the document frees it with itself.
  auto* LEtat = static_cast<TEtatDocument*>(ADocument.Brut()->_private);
  if (!LEtat->Detaches) LEtat->Detaches = xmlNewDocNode(ADocument.Brut(), nullptr, BAD_CAST "detaches", nullptr);
  xmlAddChild(LEtat->Detaches, n);
  return TNoeudXml(n, ADocument.Partage());
}

void TXMLUtils::DefinirRacineCopie(const TDocumentXml& ADocument, const TNoeudXml& ASource) {
  if (!ADocument || !ASource) return;
  xmlNodePtr LCopie = xmlDocCopyNode(ASource.Brut(), ADocument.Brut(), 1);
  xmlNodePtr LAncienne = xmlDocSetRootElement(ADocument.Brut(), LCopie);
  if (LAncienne) xmlFreeNode(LAncienne);
}

String TXMLUtils::NoeudEnChaine(const TNoeudXml& ANoeud) {
  if (!ANoeud) return {};
  xmlBufferPtr LTampon = xmlBufferCreate();
  xmlBufferSetAllocationScheme(LTampon, XML_BUFFER_ALLOC_DOUBLEIT);  // exact growth is quadratic
  xmlNodeDump(LTampon, ANoeud.Document().get(), ANoeud.Brut(), 0, 0);
  String s = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(xmlBufferContent(LTampon)),
                                             static_cast<size_t>(xmlBufferLength(LTampon))));
  xmlBufferFree(LTampon);
  return s;
}

bool TXMLUtils::LireXsdBoolean(StringView ATexte) {
  if (ATexte == u"false" || ATexte == u"0") return false;
  if (ATexte == u"true" || ATexte == u"1") return true;
  throw EConvertError(u"%s n'est pas une valeur correcte pour un type xsd:boolean.", ATexte);
}

void TExtensionsMsxml::SetSelectionNamespaces(const TDocumentXml& ADocument, StringView AValeur) {
  if (!ADocument) return;
  auto* LEtat = static_cast<TEtatDocument*>(ADocument.Brut()->_private);
  LEtat->Prefixes.clear();
  // xmlns:p='uri' or xmlns:p="uri", separated by blanks.
  std::string t = U8(AValeur);
  size_t p = 0;
  while ((p = t.find("xmlns:", p)) != std::string::npos) {
    size_t LEgal = t.find('=', p);
    if (LEgal == std::string::npos || LEgal + 1 >= t.size()) break;
    char LQuote = t[LEgal + 1];
    size_t LFin = t.find(LQuote, LEgal + 2);
    if ((LQuote != '\'' && LQuote != '"') || LFin == std::string::npos) break;
    LEtat->Prefixes[t.substr(p + 6, LEgal - p - 6)] = t.substr(LEgal + 2, LFin - LEgal - 2);
    p = LFin + 1;
  }
}
