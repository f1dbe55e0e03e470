#include "FormateurTexte.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/Base64.h"
#include "base/EchappementSgml.h"
#include "base/Flux.h"
#include "base/FormatSettings.h"
#include "platform/Horloge.h"

namespace {

constexpr char16_t SDebordement[] = u"Débordement d'entier";

TFormatSettings ReglagesDecimauxPoint() {
  TFormatSettings r;
  r.DecimalSeparator = u'.';
  return r;
}

// Local date-time (days since 1899-12-30) → "yyyy-mm-ddThh:nn:ss.zzz" + offset.
String DateHeureIso(TDateTime AValeur) {
  int64_t ms = static_cast<int64_t>(std::llround((AValeur + 109205.0) * 86400000.0));
  SYSTEMTIME st;
  if (ms < 0 || !FileTimeToSystemTime(FILETIME::Depuis(static_cast<uint64_t>(ms) * 10000), st))
    throw EConvertError(u"Date incorrecte"_s);
  String s = Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", int(st.wYear), int(st.wMonth), int(st.wDay), int(st.wHour),
                    int(st.wMinute), int(st.wSecond), int(st.wMilliseconds));
  int64_t unixLocal = ms / 1000 - 11644473600;
  int64_t decalage = DecalageLocalPourHeureLocale(unixLocal) / 60;
  if (decalage == 0) return s + u"Z";
  int64_t a = decalage < 0 ? -decalage : decalage;
  return s + Format(u"%s%.2d:%.2d", decalage < 0 ? u"-" : u"+", int(a / 60), int(a % 60));
}

TDateTime DateHeureDepuisIso(StringView t) {
  auto nombre = [&](size_t d, size_t n) {
    int v = 0;
    for (size_t i = d; i < d + n; ++i) {
      if (i >= t.size() || t[i] < u'0' || t[i] > u'9') throw EConvertError(u"'%s' n'est pas une date ISO 8601", t);
      v = v * 10 + (t[i] - u'0');
    }
    return v;
  };
  if (t.size() < 24 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':' || t[19] != u'.')
    throw EConvertError(u"'%s' n'est pas une date ISO 8601", t);
  SYSTEMTIME st;
  st.wYear = static_cast<uint16_t>(nombre(0, 4));
  st.wMonth = static_cast<uint16_t>(nombre(5, 2));
  st.wDay = static_cast<uint16_t>(nombre(8, 2));
  st.wHour = static_cast<uint16_t>(nombre(11, 2));
  st.wMinute = static_cast<uint16_t>(nombre(14, 2));
  st.wSecond = static_cast<uint16_t>(nombre(17, 2));
  st.wMilliseconds = static_cast<uint16_t>(nombre(20, 3));
  FILETIME ft;
  if (!SystemTimeToFileTime(st, ft)) throw EConvertError(u"'%s' n'est pas une date ISO 8601", t);
  int64_t ms = static_cast<int64_t>(ft.Valeur() / 10000);
  int64_t decalageMin = 0;
  StringView z = t.substr(23);
  if (z == u"Z") {
    decalageMin = 0;
  } else if (z.size() == 6 && (z[0] == u'+' || z[0] == u'-') && z[3] == u':') {
    decalageMin = nombre(24, 2) * 60 + nombre(27, 2);
    if (z[0] == u'-') decalageMin = -decalageMin;
  } else {
    throw EConvertError(u"'%s' n'est pas une date ISO 8601", t);
  }
  int64_t utcMs = ms - decalageMin * 60000;
  int64_t localMs = utcMs + DecalageLocalSecondes(utcMs / 1000 - 11644473600) * 1000;
  return static_cast<double>(localMs) / 86400000.0 - 109205.0;
}

}  // namespace

// ---------------------------------------------------------------- common text formatter

TCustomFormateurTexte::TCustomFormateurTexte(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux,
                                             String APreambule)
    : TCustomFormateur(AEncodage, AFlux, APossedeFlux), FPreambule(std::move(APreambule)) {}

void TCustomFormateurTexte::EcrireBrutTexte(StringView ATexte) {
  std::string o;
  GetEncodage()->VersOctets(ATexte, o);
  if (GetFlux()->Write(o.data(), static_cast<int64_t>(o.size())) != static_cast<int64_t>(o.size())) ErreurEcriture();
}

void TCustomFormateurTexte::EcrireJeton(StringView AJeton) {
  if (AJeton.empty()) return;
  if (GetFlux()->GetPosition() == 0 && !FPreambule.empty()) EcrireBrutTexte(FPreambule);
  EcrireBrutTexte(AJeton);
}

int64_t TCustomFormateurTexte::LireEntier(int64_t AMin, int64_t AMax) {
  String j = LireJeton();
  std::string a = ChaineVersUtf8(j);
  errno = 0;
  char* fin = nullptr;
  long long v = std::strtoll(a.c_str(), &fin, 10);
  if (a.empty() || *fin != '\0') throw EConvertError(u"'%s' n'est pas une valeur entière correcte", j);
  if (errno == ERANGE || v < AMin || v > AMax) throw EConvertError(String(SDebordement));
  return v;
}

uint64_t TCustomFormateurTexte::LireNaturel(uint64_t AMax) {
  String j = LireJeton();
  std::string a = ChaineVersUtf8(j);
  errno = 0;
  char* fin = nullptr;
  if (a.empty() || a[0] == '-') throw EConvertError(u"'%s' n'est pas une valeur entière correcte", j);
  unsigned long long v = std::strtoull(a.c_str(), &fin, 10);
  if (*fin != '\0') throw EConvertError(u"'%s' n'est pas une valeur entière correcte", j);
  if (errno == ERANGE || v > AMax) throw EConvertError(String(SDebordement));
  return v;
}

void TCustomFormateurTexte::EcrireBoolean(bool AValeur) { EcrireJeton(AValeur ? u"true" : u"false"); }
bool TCustomFormateurTexte::LireBoolean() {
  String j = LireJeton();
  if (j == u"true") return true;
  if (j == u"false") return false;
  throw EConvertError(u"'%s' n'est pas une valeur booléenne", j);
}

#define ORVIK_ENTIER(Nom, Type)                                                                               \
  void TCustomFormateurTexte::Ecrire##Nom(Type AValeur) { EcrireJeton(Format(u"%d", int64_t(AValeur))); }     \
  Type TCustomFormateurTexte::Lire##Nom() {                                                                   \
    return static_cast<Type>(LireEntier(std::numeric_limits<Type>::min(), std::numeric_limits<Type>::max())); \
  }
ORVIK_ENTIER(ShortInt, int8_t)
ORVIK_ENTIER(SmallInt, int16_t)
ORVIK_ENTIER(LongInt, int32_t)
ORVIK_ENTIER(Int64, int64_t)
#undef ORVIK_ENTIER
#define ORVIK_NATUREL(Nom, Type)                                                                           \
  void TCustomFormateurTexte::Ecrire##Nom(Type AValeur) { EcrireJeton(Format(u"%u", uint64_t(AValeur))); } \
  Type TCustomFormateurTexte::Lire##Nom() { return static_cast<Type>(LireNaturel(std::numeric_limits<Type>::max())); }
ORVIK_NATUREL(Byte, uint8_t)
ORVIK_NATUREL(Word, uint16_t)
ORVIK_NATUREL(LongWord, uint32_t)
ORVIK_NATUREL(UInt64, uint64_t)
#undef ORVIK_NATUREL

void TCustomFormateurTexte::EcrireDouble(double AValeur) {
  EcrireJeton(Format(ReglagesDecimauxPoint(), u"%g", AValeur));
}
double TCustomFormateurTexte::LireDouble() {
  String j = LireJeton();
  std::string a = ChaineVersUtf8(j);
  char* fin = nullptr;
  double v = std::strtod(a.c_str(), &fin);
  if (a.empty() || *fin != '\0') throw EConvertError(u"'%s' n'est pas une valeur en virgule flottante correcte", j);
  return v;
}
void TCustomFormateurTexte::EcrireSingle(float AValeur) { EcrireDouble(AValeur); }
float TCustomFormateurTexte::LireSingle() { return static_cast<float>(LireDouble()); }

void TCustomFormateurTexte::EcrireTDateTime(TDateTime AValeur) {
  EcrireJeton(AValeur == 0 ? String(u"0") : DateHeureIso(AValeur));
}
TDateTime TCustomFormateurTexte::LireTDateTime() {
  String j = LireJeton();
  return j == u"0" ? 0.0 : DateHeureDepuisIso(j);
}

void TCustomFormateurTexte::EcrireChar(char16_t AValeur) { EcrireJeton(String(1, AValeur)); }
char16_t TCustomFormateurTexte::LireChar() {
  String j = LireJeton();
  if (j.size() != 1) throw EConvertError(u"L'expression \"%s\" n'a pas le nombre de caractères attendu.", j);
  return j[0];
}

void TCustomFormateurTexte::EcrireGUID(const TGUID& AValeur) { EcrireJeton(AValeur.ToString()); }
TGUID TCustomFormateurTexte::LireGUID() { return TGUID::Lire(LireJeton()); }

void TCustomFormateurTexte::EcrireString(StringView AValeur) { EcrireJeton(JetonTexte(AValeur)); }
String TCustomFormateurTexte::LireString() { return LireJeton(); }

void TCustomFormateurTexte::EcrireOctets(const TBytes& AValeur) {
  EcrireJeton(EncoderBase64(AValeur.data(), AValeur.size()));
}
TBytes TCustomFormateurTexte::LireOctets() { return DecoderBase64(LireJeton()); }

void TCustomFormateurTexte::EcrireBrut(const void* AAdresse, int32_t ANombre) {
  EcrireJeton(EncoderBase64(static_cast<const uint8_t*>(AAdresse), ANombre > 0 ? static_cast<size_t>(ANombre) : 0));
}
void TCustomFormateurTexte::LireBrut(void* AAdresse, int32_t ANombre) {
  TBytes o = DecoderBase64(LireJeton());
  if (ANombre < 0 || o.size() != static_cast<size_t>(ANombre)) ErreurLecture();
  if (!o.empty()) std::memcpy(AAdresse, o.data(), o.size());
}

// ---------------------------------------------------------------- plain text

TFormateurTexte::TFormateurTexte(const TEncodage* AEncodage, TStream* AFlux, bool APossedeFlux, String APreambule,
                                 String AUniteIndentation)
    : TCustomFormateurTexte(AEncodage, AFlux, APossedeFlux, std::move(APreambule)),
      FUniteIndentation(std::move(AUniteIndentation)) {}

void TFormateurTexte::EcrireJeton(StringView AJeton) {
  TCustomFormateurTexte::EcrireJeton(FIndentation + String(AJeton) + u"\r\n");
}

void TFormateurTexte::DebutEcritureSection(const String& ANom) {
  EcrireJeton(ANom);
  FIndentation += FUniteIndentation;
}

void TFormateurTexte::DebutLectureSection(const String&) { FIndentation += FUniteIndentation; }

void TFormateurTexte::FinEcritureSection() {
  FIndentation.resize(FIndentation.size() >= FUniteIndentation.size() ? FIndentation.size() - FUniteIndentation.size()
                                                                      : 0);
}

void TFormateurTexte::FinLectureSection() { FinEcritureSection(); }

// ---------------------------------------------------------------- XML

TFormateurXml::TFormateurXml(TStream* AFlux, bool APossedeFlux, StringView)
    : TCustomFormateurTexte(EncodageUtf8(), AFlux, APossedeFlux, u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {}

String TFormateurXml::JetonTexte(StringView AValeur) { return EchapperCaracteresSgml(AValeur, false); }

void TFormateurXml::EcrireJeton(StringView AJeton) { TCustomFormateurTexte::EcrireJeton(AJeton); }

void TFormateurXml::DebutEcritureSection(const String& ANom) {
  EcrireJeton(u"<" + ANom + u">");
  FSections.push_back(ANom);
}

void TFormateurXml::FinEcritureSection() {
  if (FSections.empty()) throw Exception(u"Des balises XML ouvrantes et fermantes ne concordent pas."_s);
  String LNom = std::move(FSections.back());
  FSections.pop_back();
  EcrireJeton(u"</" + LNom + u">");
}

void TFormateurXml::PreparerLecture() {
  if (FLu) return;
  FLu = true;
  TStream* f = GetFlux();
  int64_t n = f->GetSize() - f->GetPosition();
  std::string o(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) f->ReadBuffer(o.data(), n);
  try {
    FDocument = TDocumentXml::ChargerOctets(o);
  } catch (const EXmlErreur&) {
    throw Exception(u"XML mal formé"_s);
  }
  FNoeuds = TXMLUtils::SelectionnerNoeuds(FDocument.Racine(), u"//*|//text()");
  FCurseur = 0;
}

void TFormateurXml::DebutLectureSection(const String& ANom) {
  PreparerLecture();
  if (FCurseur >= static_cast<int32_t>(FNoeuds.size()) || FNoeuds[FCurseur].TypeNoeud() != TNoeudXml::CElement ||
      FNoeuds[FCurseur].NomNoeud() != ANom)
    throw Exception(u"Type de noeud inattendu"_s);
  ++FCurseur;
}

String TFormateurXml::LireJeton() {
  PreparerLecture();
  if (FCurseur < static_cast<int32_t>(FNoeuds.size()) && FNoeuds[FCurseur].TypeNoeud() == TNoeudXml::CTexte)
    return FNoeuds[FCurseur++].ValeurNoeud();
  return {};
}

// ---------------------------------------------------------------- dumps

namespace {
template <class F>
String Vider(TPossede<TCustomFormateurTexte> AFormateur, TMemoryStream& AFlux, F AEcrire) {
  try {
    AEcrire(AFormateur.Get());
  } catch (const Exception& e) {
    return e.Message();
  }
  const uint8_t* p = AFlux.Memory();
  size_t n = static_cast<size_t>(AFlux.GetSize());
  if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3, n -= 3;
  return Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(p), n));
}
}  // namespace

String TexteTraceInterface(IInterface* AInterface) {
  TMemoryStream f;
  return Vider(NouveauPossede<TFormateurTexte>(EncodageUtf8(), &f, false, u"", u"  "), f,
               [&](IFormatter* x) { x->EcrireInterface(AInterface, &TFSPourTrace); });
}

String TexteTraceObjet(TObjet* AObjet) {
  TMemoryStream f;
  return Vider(NouveauPossede<TFormateurTexte>(EncodageUtf8(), &f, false, u"", u"  "), f,
               [&](IFormatter* x) { x->EcrireObjet(AObjet, &TFSPourTrace); });
}

String XmlTraceInterface(IInterface* AInterface) {
  TMemoryStream f;
  return Vider(NouveauPossede<TFormateurXml>(&f, false), f,
               [&](IFormatter* x) { x->EcrireInterface(AInterface, &TFSPourTrace); });
}

String XmlTraceObjet(TObjet* AObjet) {
  TMemoryStream f;
  return Vider(NouveauPossede<TFormateurXml>(&f, false), f,
               [&](IFormatter* x) { x->EcrireObjet(AObjet, &TFSPourTrace); });
}
