#include "EntitesSgml.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "Encodage.h"
#include "Exceptions.h"
#include "Format.h"
#include "LectureEntier.h"

namespace {

bool EstValeurScalaire(uint32_t c) { return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

struct TEntiteNommee {
  uint32_t Caractere;
  const char16_t* Nom;
};

// The HTML 4.01 character entity references beyond the four of SGML, by code point.
constexpr TEntiteNommee CEntitesHtml[] = {
    {160, u"nbsp"},    {161, u"iexcl"},    {162, u"cent"},    {163, u"pound"},    {164, u"curren"},  {165, u"yen"},
    {166, u"brvbar"},  {167, u"sect"},     {168, u"uml"},     {169, u"copy"},     {170, u"ordf"},    {171, u"laquo"},
    {172, u"not"},     {173, u"shy"},      {174, u"reg"},     {175, u"macr"},     {176, u"deg"},     {177, u"plusmn"},
    {178, u"sup2"},    {179, u"sup3"},     {180, u"acute"},   {181, u"micro"},    {182, u"para"},    {183, u"middot"},
    {184, u"cedil"},   {185, u"sup1"},     {186, u"ordm"},    {187, u"raquo"},    {188, u"frac14"},  {189, u"frac12"},
    {190, u"frac34"},  {191, u"iquest"},   {192, u"Agrave"},  {193, u"Aacute"},   {194, u"Acirc"},   {195, u"Atilde"},
    {196, u"Auml"},    {197, u"Aring"},    {198, u"AElig"},   {199, u"Ccedil"},   {200, u"Egrave"},  {201, u"Eacute"},
    {202, u"Ecirc"},   {203, u"Euml"},     {204, u"Igrave"},  {205, u"Iacute"},   {206, u"Icirc"},   {207, u"Iuml"},
    {208, u"ETH"},     {209, u"Ntilde"},   {210, u"Ograve"},  {211, u"Oacute"},   {212, u"Ocirc"},   {213, u"Otilde"},
    {214, u"Ouml"},    {215, u"times"},    {216, u"Oslash"},  {217, u"Ugrave"},   {218, u"Uacute"},  {219, u"Ucirc"},
    {220, u"Uuml"},    {221, u"Yacute"},   {222, u"THORN"},   {223, u"szlig"},    {224, u"agrave"},  {225, u"aacute"},
    {226, u"acirc"},   {227, u"atilde"},   {228, u"auml"},    {229, u"aring"},    {230, u"aelig"},   {231, u"ccedil"},
    {232, u"egrave"},  {233, u"eacute"},   {234, u"ecirc"},   {235, u"euml"},     {236, u"igrave"},  {237, u"iacute"},
    {238, u"icirc"},   {239, u"iuml"},     {240, u"eth"},     {241, u"ntilde"},   {242, u"ograve"},  {243, u"oacute"},
    {244, u"ocirc"},   {245, u"otilde"},   {246, u"ouml"},    {247, u"divide"},   {248, u"oslash"},  {249, u"ugrave"},
    {250, u"uacute"},  {251, u"ucirc"},    {252, u"uuml"},    {253, u"yacute"},   {254, u"thorn"},   {255, u"yuml"},
    {338, u"OElig"},   {339, u"oelig"},    {352, u"Scaron"},  {353, u"scaron"},   {376, u"Yuml"},    {402, u"fnof"},
    {710, u"circ"},    {732, u"tilde"},    {913, u"Alpha"},   {914, u"Beta"},     {915, u"Gamma"},   {916, u"Delta"},
    {917, u"Epsilon"}, {918, u"Zeta"},     {919, u"Eta"},     {920, u"Theta"},    {921, u"Iota"},    {922, u"Kappa"},
    {923, u"Lambda"},  {924, u"Mu"},       {925, u"Nu"},      {926, u"Xi"},       {927, u"Omicron"}, {928, u"Pi"},
    {929, u"Rho"},     {931, u"Sigma"},    {932, u"Tau"},     {933, u"Upsilon"},  {934, u"Phi"},     {935, u"Chi"},
    {936, u"Psi"},     {937, u"Omega"},    {945, u"alpha"},   {946, u"beta"},     {947, u"gamma"},   {948, u"delta"},
    {949, u"epsilon"}, {950, u"zeta"},     {951, u"eta"},     {952, u"theta"},    {953, u"iota"},    {954, u"kappa"},
    {955, u"lambda"},  {956, u"mu"},       {957, u"nu"},      {958, u"xi"},       {959, u"omicron"}, {960, u"pi"},
    {961, u"rho"},     {962, u"sigmaf"},   {963, u"sigma"},   {964, u"tau"},      {965, u"upsilon"}, {966, u"phi"},
    {967, u"chi"},     {968, u"psi"},      {969, u"omega"},   {977, u"thetasym"}, {978, u"upsih"},   {982, u"piv"},
    {8194, u"ensp"},   {8195, u"emsp"},    {8201, u"thinsp"}, {8204, u"zwnj"},    {8205, u"zwj"},    {8206, u"lrm"},
    {8207, u"rlm"},    {8211, u"ndash"},   {8212, u"mdash"},  {8216, u"lsquo"},   {8217, u"rsquo"},  {8218, u"sbquo"},
    {8220, u"ldquo"},  {8221, u"rdquo"},   {8222, u"bdquo"},  {8224, u"dagger"},  {8225, u"Dagger"}, {8226, u"bull"},
    {8230, u"hellip"}, {8240, u"permil"},  {8242, u"prime"},  {8243, u"Prime"},   {8249, u"lsaquo"}, {8250, u"rsaquo"},
    {8254, u"oline"},  {8260, u"frasl"},   {8364, u"euro"},   {8465, u"image"},   {8472, u"weierp"}, {8476, u"real"},
    {8482, u"trade"},  {8501, u"alefsym"}, {8592, u"larr"},   {8593, u"uarr"},    {8594, u"rarr"},   {8595, u"darr"},
    {8596, u"harr"},   {8629, u"crarr"},   {8656, u"lArr"},   {8657, u"uArr"},    {8658, u"rArr"},   {8659, u"dArr"},
    {8660, u"hArr"},   {8704, u"forall"},  {8706, u"part"},   {8707, u"exist"},   {8709, u"empty"},  {8711, u"nabla"},
    {8712, u"isin"},   {8713, u"notin"},   {8715, u"ni"},     {8719, u"prod"},    {8721, u"sum"},    {8722, u"minus"},
    {8727, u"lowast"}, {8730, u"radic"},   {8733, u"prop"},   {8734, u"infin"},   {8736, u"ang"},    {8743, u"and"},
    {8744, u"or"},     {8745, u"cap"},     {8746, u"cup"},    {8747, u"int"},     {8756, u"there4"}, {8764, u"sim"},
    {8773, u"cong"},   {8776, u"asymp"},   {8800, u"ne"},     {8801, u"equiv"},   {8804, u"le"},     {8805, u"ge"},
    {8834, u"sub"},    {8835, u"sup"},     {8836, u"nsub"},   {8838, u"sube"},    {8839, u"supe"},   {8853, u"oplus"},
    {8855, u"otimes"}, {8869, u"perp"},    {8901, u"sdot"},   {8968, u"lceil"},   {8969, u"rceil"},  {8970, u"lfloor"},
    {8971, u"rfloor"}, {9001, u"lang"},    {9002, u"rang"},   {9674, u"loz"},     {9824, u"spades"}, {9827, u"clubs"},
    {9829, u"hearts"}, {9830, u"diams"}};
static_assert(std::size(CEntitesHtml) == 248);

}  // namespace

String ChaineDeCaractere(uint32_t ACaractere) {
  if (!EstValeurScalaire(ACaractere)) return String(1, u'\uFFFD');
  if (ACaractere <= 0xFFFF) return String(1, static_cast<char16_t>(ACaractere));
  const uint32_t v = ACaractere - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

String ReferenceNumerique(uint32_t ACaractere) {
  return Format(u"&#%d;", static_cast<int>(static_cast<int32_t>(ACaractere)));
}

TEntiteSgml::TEntiteSgml(uint32_t ACaractere, StringView ANom)
    : TImplemente(true),
      FCaractere(ACaractere),
      FChaine(ChaineDeCaractere(ACaractere)),
      FReferenceNumerique(ReferenceNumerique(ACaractere)) {
  FReferenceNommee = ANom.empty() ? FReferenceNumerique : u"&" + String(ANom) + u";";
}

TEntitesSgml::TEntitesSgml() {
  Enregistrer(34, u"quot");
  Enregistrer(38, u"amp");
  Enregistrer(60, u"lt");
  Enregistrer(62, u"gt");
}

TEntitesSgml::~TEntitesSgml() = default;

void TEntitesSgml::Enregistrer(uint32_t ACaractere, StringView ANom) {
  TRef<TEntiteSgml> LEntite = NouveauRef<TEntiteSgml>(ACaractere, ANom);
  FDictParCaractere[ACaractere] = LEntite;
  if (ACaractere < CLimiteDirecte) {
    if (ACaractere >= FParCaractereDirect.size()) FParCaractereDirect.resize(ACaractere + 1, nullptr);
    FParCaractereDirect[ACaractere] = LEntite.Get();
  }
  FDictParNom[String(ANom)] = LEntite;
}

const TEntiteSgml* TEntitesSgml::EntiteParNom(StringView ANom) const {
  auto it = FDictParNom.find(ANom);
  return it == FDictParNom.end() ? nullptr : it->second.Get();
}

const TEntiteSgml* TEntitesSgml::EntiteParCaractere(uint32_t ACaractere) const {
  if (ACaractere < FParCaractereDirect.size()) return FParCaractereDirect[ACaractere];
  if (ACaractere < CLimiteDirecte) return nullptr;
  auto it = FDictParCaractere.find(ACaractere);
  return it == FDictParCaractere.end() ? nullptr : it->second.Get();
}

TRef<IEntiteSgml> TEntitesSgml::ChercherEntiteParCaractere(uint32_t ACaractere) const {
  if (const TEntiteSgml* e = EntiteParCaractere(ACaractere)) return TRef<IEntiteSgml>(const_cast<TEntiteSgml*>(e));
  return NouveauRef<TEntiteSgml>(ACaractere, u"");
}

namespace {
// The code point of a numeric name ("#233", "#xE9", "#$E9"): below 2^32.
bool LireNomNumerique(StringView ANom, uint32_t& ACaractere) {
  if (ANom.empty() || ANom[0] != u'#') return false;
  uint64_t LValeur = 0;
  if (!TryTexteEnCardinal64(ANom.substr(1), LValeur) || LValeur > UINT32_MAX) return false;
  ACaractere = static_cast<uint32_t>(LValeur);
  return true;
}
}  // namespace

bool TEntitesSgml::TryChercherEntiteParNom(StringView ANom, TRef<IEntiteSgml>& AEntite) const {
  AEntite = nullptr;
  uint32_t LCaractere = 0;
  if (LireNomNumerique(ANom, LCaractere)) {
    AEntite = ChercherEntiteParCaractere(LCaractere);
    return true;
  }
  if (ANom.starts_with(u'#')) return false;
  if (const TEntiteSgml* e = EntiteParNom(ANom)) AEntite = TRef<IEntiteSgml>(const_cast<TEntiteSgml*>(e));
  return static_cast<bool>(AEntite);
}

TRef<IEntiteSgml> TEntitesSgml::ChercherEntiteParNom(StringView ANom) const {
  TRef<IEntiteSgml> LEntite;
  if (!TryChercherEntiteParNom(ANom, LEntite)) throw Exception(Format(ChargerRessource(SEntiteInconnue), {ANom}));
  return LEntite;
}

bool TEntitesSgml::TryDecoderReference(StringView ANom, uint32_t& ACaractere, String& AChaine) const {
  if (LireNomNumerique(ANom, ACaractere)) {
    const TEntiteSgml* e = EntiteParCaractere(ACaractere);
    AChaine = e ? e->Chaine() : ChaineDeCaractere(ACaractere);
    return true;
  }
  if (ANom.starts_with(u'#')) return false;
  const TEntiteSgml* e = EntiteParNom(ANom);
  if (!e) return false;
  ACaractere = e->Caractere();
  AChaine = e->Chaine();
  return true;
}

String TEntitesSgml::ReferencePourCaractere(uint32_t ACaractere) const {
  const TEntiteSgml* e = EntiteParCaractere(ACaractere);
  return e ? e->ReferenceNommee() : ReferenceNumerique(ACaractere);
}

TEntitesXml::TEntitesXml() { Enregistrer(39, u"apos"); }

TEntitesHtml::TEntitesHtml() {
  for (const TEntiteNommee& e : CEntitesHtml) Enregistrer(e.Caractere, e.Nom);
}

namespace {
std::mutex GVerrouEntitesHtml;
TEntitesHtml* GEntitesHtml = nullptr;
}  // namespace

TEntitesHtml& TEntitesHtmlParDefaut::Get() {
  std::lock_guard LVerrou(GVerrouEntitesHtml);
  if (!GEntitesHtml) {
    GEntitesHtml = new TEntitesHtml;
    EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
  }
  return *GEntitesHtml;
}

void TEntitesHtmlParDefaut::Finaliser() {
  std::lock_guard LVerrou(GVerrouEntitesHtml);
  delete std::exchange(GEntitesHtml, nullptr);
}

TEntitesHtml& GetEntitesHtml() { return TEntitesHtmlParDefaut::Get(); }

String DecoderEntitesNommees(StringView ATexte, const TEntitesSgml& AEntites, bool ANonAsciiSeulement) {
  size_t LEsperluette = ATexte.find(u'&');
  if (LEsperluette == StringView::npos) return String(ATexte);
  String LResultat;
  LResultat.reserve(ATexte.size());
  size_t LDebut = 0;
  String LChaine;
  for (; LEsperluette != StringView::npos; LEsperluette = ATexte.find(u'&', LDebut)) {
    const size_t LPointVirgule = ATexte.find(u';', LEsperluette + 1);
    if (LPointVirgule == StringView::npos) break;  // unterminated: the rest stays as written
    LResultat.append(ATexte.substr(LDebut, LEsperluette - LDebut));
    uint32_t LCaractere = 0;
    if (!AEntites.TryDecoderReference(ATexte.substr(LEsperluette + 1, LPointVirgule - LEsperluette - 1), LCaractere,
                                      LChaine)) {
      // Not a reference: the "&" stays, and what follows it is scanned again.
      LResultat.push_back(u'&');
      LDebut = LEsperluette + 1;
      continue;
    }
    if (ANonAsciiSeulement && LCaractere <= 127)
      LResultat.append(ATexte.substr(LEsperluette, LPointVirgule + 1 - LEsperluette));
    else
      LResultat += LChaine;
    LDebut = LPointVirgule + 1;
  }
  LResultat.append(ATexte.substr(LDebut));
  return LResultat;
}

namespace {
// The code point at i (a lone surrogate is its own unit); advances i.
uint32_t CodePointEn(StringView ATexte, size_t& i) {
  char16_t c = ATexte[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < ATexte.size() && ATexte[i] >= 0xDC00 && ATexte[i] <= 0xDFFF)
    return 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (ATexte[i++] - 0xDC00);
  return c;
}
}  // namespace

namespace {
// The decimal digits of a code point, as ReferenceNumerique writes them (below 2^31 here).
void AjouterReferenceNumerique(String& AResultat, uint32_t ACaractere) {
  char16_t LChiffres[10];
  size_t n = 0;
  do {
    LChiffres[n++] = static_cast<char16_t>(u'0' + ACaractere % 10);
    ACaractere /= 10;
  } while (ACaractere != 0);
  AResultat += u"&#";
  while (n > 0) AResultat += LChiffres[--n];
  AResultat += u';';
}

// The position of the first unit at or after i that is not ASCII (the size when none).
size_t PremierNonAscii(StringView ATexte, size_t i) {
  const size_t n = ATexte.size();
  const char16_t* p = ATexte.data();
  // Four units at a time: a unit above 0x7F has a bit set outside the low seven.
  for (; i + 4 <= n; i += 4) {
    uint64_t q;
    std::memcpy(&q, p + i, sizeof q);
    if (q & 0xFF80FF80FF80FF80ull) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// The case of US-ASCII: a character is representable exactly when it is one
// ASCII unit (the encoding writes "?" for anything else, a surrogate pair or a
// lone surrogate included), so no text goes through the encoding at all. The
// result is ASCII as long as the table's names are.
String EncoderEntitesNonAscii(StringView ATexte, const TEntitesSgml& AEntites) {
  size_t i = PremierNonAscii(ATexte, 0);
  if (i == ATexte.size()) return String(ATexte);
  String LResultat;
  LResultat.reserve(ATexte.size() + ATexte.size() / 4 + 16);
  LResultat.append(ATexte.substr(0, i));
  bool LNonAscii = false;
  while (i < ATexte.size()) {
    const uint32_t LCaractere = CodePointEn(ATexte, i);
    if (const TEntiteSgml* e = AEntites.EntiteParCaractere(LCaractere)) {
      const String& LReference = e->ReferenceNommee();
      for (char16_t c : LReference) LNonAscii = LNonAscii || c >= 0x80;
      LResultat += LReference;
    } else {
      AjouterReferenceNumerique(LResultat, LCaractere);
    }
    const size_t LFin = PremierNonAscii(ATexte, i);
    LResultat.append(ATexte.data() + i, LFin - i);
    i = LFin;
  }
  if (LNonAscii) throw Exception(ChargerRessource(SErreurConversionUCS4));
  return LResultat;
}
}  // namespace

String EncoderEntitesNonRepresentables(StringView ATexte, const TEncoding* AEncodage, const TEntitesSgml& AEntites) {
  if (AEncodage->CodePage() == CCodePageAscii) return EncoderEntitesNonAscii(ATexte, AEntites);
  if (ConvertirSelonEncodage(ATexte, AEncodage) == ATexte) return String(ATexte);
  String LResultat;
  LResultat.reserve(ATexte.size() + 16);
  std::unordered_map<uint32_t, bool> LRepresentables;
  bool LRemplace = false;
  for (size_t i = 0; i < ATexte.size();) {
    const size_t LDebut = i;
    const uint32_t LCaractere = CodePointEn(ATexte, i);
    const StringView LUnite = ATexte.substr(LDebut, i - LDebut);
    auto [it, LNouveau] = LRepresentables.try_emplace(LCaractere, true);
    if (LNouveau) it->second = ConvertirSelonEncodage(LUnite, AEncodage) == LUnite;
    if (it->second) {
      LResultat.append(LUnite);
    } else {
      LResultat += AEntites.ReferencePourCaractere(LCaractere);
      LRemplace = true;
    }
  }
  if (!LRemplace || ConvertirSelonEncodage(LResultat, AEncodage) != LResultat)
    throw Exception(ChargerRessource(SErreurConversionUCS4));
  return LResultat;
}
