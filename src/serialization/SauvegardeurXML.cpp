#include "SauvegardeurXML.h"

#include <cerrno>
#include <cstdlib>

#include "base/FormatSettings.h"
#include "base/Utilitaires.h"

namespace {

constexpr const char16_t* CNomsTypes[] = {u"Integer", u"Cardinal",   u"Int64", u"Double", u"String",
                                          u"Boolean", u"Proprietes", u"Set",   u"Blob",   u"TDateTime"};

String Hexa(const uint8_t* AOctets, size_t ANombre) {
  static constexpr char16_t hex[] = u"0123456789ABCDEF";
  String s;
  s.reserve(2 * ANombre);
  for (size_t i = 0; i < ANombre; ++i) {
    s.push_back(hex[AOctets[i] >> 4]);
    s.push_back(hex[AOctets[i] & 15]);
  }
  return s;
}

int ChiffreHexa(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Reads pairs of hexadecimal digits until the first pair that is not one.
std::basic_string<uint8_t> LireHexa(StringView ATexte, size_t AMax) {
  std::basic_string<uint8_t> o;
  for (size_t i = 0; i + 1 < ATexte.size() && o.size() < AMax; i += 2) {
    int h = ChiffreHexa(ATexte[i]), l = ChiffreHexa(ATexte[i + 1]);
    if (h < 0 || l < 0) break;
    o.push_back(static_cast<uint8_t>(h * 16 + l));
  }
  return o;
}

String FlottantTexte(double AValeur) {
  TFormatSettings LPoint;
  LPoint.DecimalSeparator = u'.';
  return Format(LPoint, u"%g", AValeur);
}

[[noreturn]] void ErreurConversion(StringView ATexte, const char16_t* AQuoi) {
  throw EConvertError(u"'%s' n'est pas %s correcte", ATexte, AQuoi);
}

int64_t EntierTexte(StringView ATexte, bool A64Bits) {
  std::string a = ChaineVersUtf8(ATexte);
  errno = 0;
  char* fin = nullptr;
  long long v = std::strtoll(a.c_str(), &fin, 10);
  if (a.empty() || errno == ERANGE || *fin != '\0' || (!A64Bits && (v < INT32_MIN || v > INT32_MAX)))
    ErreurConversion(ATexte, u"une valeur entière");
  return v;
}

double FlottantDepuisTexte(StringView ATexte) {
  std::string a = ChaineVersUtf8(ATexte);
  char* fin = nullptr;
  double v = std::strtod(a.c_str(), &fin);
  if (a.empty() || *fin != '\0') ErreurConversion(ATexte, u"une valeur en virgule flottante");
  return v;
}

bool BooleenTexte(StringView ATexte) {
  String m(ATexte);
  for (auto& c : m)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  if (m == u"true") return true;
  if (m == u"false") return false;
  std::string a = ChaineVersUtf8(ATexte);
  char* fin = nullptr;
  double v = std::strtod(a.c_str(), &fin);
  if (a.empty() || *fin != '\0') throw EConvertError(u"'%s' n'est pas une valeur booléenne correcte", ATexte);
  return v != 0;
}

void EcrireArbre(const TProprietes& AProps, const TNoeudXml& ANoeud) {
  for (int32_t i = 0; i < AProps.NbProprietes(); ++i) {
    String LNom;
    TypeValeurProp v;
    AProps.GetPropNumero(i, LNom, v);
    TNoeudXml e = TXMLUtils::AjouterNoeudFils(ANoeud, CNomsTypes[static_cast<int>(v.TypeProp)]);
    TXMLUtils::AffecterAttribut(e, u"nom", LNom);
    switch (v.TypeProp) {
      case tvInteger:
        TXMLUtils::AffecterAttribut(e, u"val", Format(u"%d", v.VInteger));
        break;
      case tvCardinal:
        TXMLUtils::AffecterAttribut(e, u"val", Format(u"%d", int64_t(v.VCardinal)));
        break;
      case tvInt64:
        TXMLUtils::AffecterAttribut(e, u"val", Format(u"%d", v.VInt64));
        break;
      case tvDouble:
        TXMLUtils::AffecterAttribut(e, u"val", FlottantTexte(v.VDouble));
        break;
      case tvTDateTime:
        TXMLUtils::AffecterAttribut(e, u"val", FlottantTexte(v.VTDateTime));
        break;
      case tvBoolean:
        TXMLUtils::AffecterAttribut(e, u"val", v.VBoolean ? u"-1" : u"0");
        break;
      case tvString:
        TXMLUtils::AffecterTexte(e, Utf8VersChaine(v.VString));
        break;
      case tvSet:
        TXMLUtils::AffecterTexte(e, Hexa(v.VSet.data(), v.VSet.size()));
        break;
      case tvBlob:
        TXMLUtils::AffecterTexte(e, Hexa(v.VBuffer, v.VTaille));
        break;
      case tvProprietes:
        EcrireArbre(*v.VProprietes, e);
        break;
    }
  }
}

void LireArbre(TProprietes& AProps, const TNoeudXml& ANoeud) {
  AProps.Vider();
  for (const TNoeudXml& e : ANoeud.ElementsFils()) {
    const String LType = e.NomLocal();
    const String LNom = TXMLUtils::ValeurAttribut(e, u"nom");
    const String LVal = TXMLUtils::ValeurAttribut(e, u"val");
    std::unique_ptr<TValeurProp> v;
    if (LType == u"Integer") {
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisInteger(static_cast<int32_t>(EntierTexte(LVal, false))));
    } else if (LType == u"Cardinal") {
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisCardinal(static_cast<uint32_t>(EntierTexte(LVal, true))));
    } else if (LType == u"Int64") {
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisInt64(EntierTexte(LVal, true)));
    } else if (LType == u"Double" || LType == u"Extended") {
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisDouble(FlottantDepuisTexte(LVal)));
    } else if (LType == u"TDateTime") {
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisTDateTime(FlottantDepuisTexte(LVal)));
    } else if (LType == u"Boolean") {
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisBoolean(BooleenTexte(LVal)));
    } else if (LType == u"String") {
      v = std::make_unique<TValeurProp>(
          TypeValeurProp::DepuisString(AjusterFinsDeLigneParDefaut(TXMLUtils::ValeurTexte(e, u""))));
    } else if (LType == u"Set") {
      auto o = LireHexa(TXMLUtils::ValeurTexte(e, u""), 32);
      v = TValeurProp::CreateSet(static_cast<uint32_t>(o.size()), o.data());
    } else if (LType == u"Blob") {
      auto o = LireHexa(TXMLUtils::ValeurTexte(e, u""), SIZE_MAX);
      v = TValeurProp::CreateBlob(o.data(), static_cast<uint32_t>(o.size()));
    } else if (LType == u"Proprietes") {
      auto LFils = std::make_unique<TProprietes>();
      LireArbre(*LFils, e);
      v = std::make_unique<TValeurProp>(TypeValeurProp::DepuisProprietes(LFils.release()));
    } else {
      throw EExceptionSauvegardeurXML(u"Tag de type inconnu : %s", LType);
    }
    AProps.SetValeur(LNom, std::move(v), false);
  }
}

}  // namespace

int32_t TSauvegardeurXML::Lire(TProprietes& AProps) {
  LireArbre(AProps, FNode);
  return 0;
}

void TSauvegardeurXML::Ecrire(const TProprietes& AProps) { EcrireArbre(AProps, FNode); }
