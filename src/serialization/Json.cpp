#include "Json.h"

#include <cerrno>
#include <cstdlib>

#include "base/Utilitaires.h"
#include "base/VueRognee.h"

namespace {

void EcrireChaineJson(String& ASortie, StringView ATexte) {
  static constexpr char16_t hex[] = u"0123456789abcdef";
  ASortie.push_back(u'"');
  for (char16_t c : ATexte) {
    switch (c) {
      case u'"':
        ASortie += u"\\\"";
        break;
      case u'\\':
        ASortie += u"\\\\";
        break;
      case u'\n':
        ASortie += u"\\n";
        break;
      case u'\r':
        ASortie += u"\\r";
        break;
      case u'\t':
        ASortie += u"\\t";
        break;
      case u'\b':
        ASortie += u"\\b";
        break;
      case u'\f':
        ASortie += u"\\f";
        break;
      default:
        if (c < 0x20) {
          ASortie += u"\\u00";
          ASortie.push_back(hex[c >> 4]);
          ASortie.push_back(hex[c & 15]);
        } else {
          ASortie.push_back(c);
        }
    }
  }
  ASortie.push_back(u'"');
}

class TLecteurJson {
 public:
  explicit TLecteurJson(StringView ATexte) : FTexte(ATexte) {}

  std::unique_ptr<TJSONValue> LireDocument() {
    auto LValeur = LireValeur(0);
    if (!LValeur) return nullptr;
    Blancs();
    if (FPos != FTexte.size()) return nullptr;
    return LValeur;
  }

 private:
  StringView FTexte;
  size_t FPos = 0;

  void Blancs() {
    while (FPos < FTexte.size() &&
           (FTexte[FPos] == u' ' || FTexte[FPos] == u'\t' || FTexte[FPos] == u'\n' || FTexte[FPos] == u'\r'))
      ++FPos;
  }
  bool Mot(StringView AMot) {
    if (FTexte.substr(FPos, AMot.size()) != AMot) return false;
    FPos += AMot.size();
    return true;
  }

  std::unique_ptr<TJSONValue> LireValeur(int AProfondeur) {
    if (AProfondeur > CProfondeurMaxJson) return nullptr;
    Blancs();
    if (FPos >= FTexte.size()) return nullptr;
    char16_t c = FTexte[FPos];
    if (c == u'{') return LireObjet(AProfondeur);
    if (c == u'[') return LireTableau(AProfondeur);
    if (c == u'"') {
      String s;
      if (!LireChaine(s)) return nullptr;
      return std::make_unique<TJSONString>(std::move(s));
    }
    if (Mot(u"true")) return std::make_unique<TJSONBool>(true);
    if (Mot(u"false")) return std::make_unique<TJSONBool>(false);
    if (Mot(u"null")) return std::make_unique<TJSONNull>();
    return LireNombre();
  }

  std::unique_ptr<TJSONValue> LireObjet(int AProfondeur) {
    auto LObjet = std::make_unique<TJSONObject>();
    ++FPos;
    Blancs();
    if (FPos < FTexte.size() && FTexte[FPos] == u'}') {
      ++FPos;
      return LObjet;
    }
    for (;;) {
      Blancs();
      String LNom;
      if (FPos >= FTexte.size() || FTexte[FPos] != u'"' || !LireChaine(LNom)) return nullptr;
      Blancs();
      if (FPos >= FTexte.size() || FTexte[FPos] != u':') return nullptr;
      ++FPos;
      auto LValeur = LireValeur(AProfondeur + 1);
      if (!LValeur) return nullptr;
      LObjet->AddPair(std::move(LNom), std::move(LValeur));
      Blancs();
      if (FPos >= FTexte.size()) return nullptr;
      if (FTexte[FPos] == u',') {
        ++FPos;
        continue;
      }
      if (FTexte[FPos] == u'}') {
        ++FPos;
        return LObjet;
      }
      return nullptr;
    }
  }

  std::unique_ptr<TJSONValue> LireTableau(int AProfondeur) {
    auto LTableau = std::make_unique<TJSONArray>();
    ++FPos;
    Blancs();
    if (FPos < FTexte.size() && FTexte[FPos] == u']') {
      ++FPos;
      return LTableau;
    }
    for (;;) {
      auto LValeur = LireValeur(AProfondeur + 1);
      if (!LValeur) return nullptr;
      LTableau->Add(std::move(LValeur));
      Blancs();
      if (FPos >= FTexte.size()) return nullptr;
      if (FTexte[FPos] == u',') {
        ++FPos;
        continue;
      }
      if (FTexte[FPos] == u']') {
        ++FPos;
        return LTableau;
      }
      return nullptr;
    }
  }

  bool LireHex4(uint32_t& AValeur) {
    if (FPos + 4 > FTexte.size()) return false;
    AValeur = 0;
    for (int i = 0; i < 4; ++i) {
      char16_t c = FTexte[FPos++];
      int h = (c >= u'0' && c <= u'9')   ? c - u'0'
              : (c >= u'a' && c <= u'f') ? c - u'a' + 10
              : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                         : -1;
      if (h < 0) return false;
      AValeur = (AValeur << 4) | static_cast<uint32_t>(h);
    }
    return true;
  }

  bool LireChaine(String& ASortie) {
    ++FPos;  // opening quote
    while (FPos < FTexte.size()) {
      char16_t c = FTexte[FPos++];
      if (c == u'"') return true;
      if (c < 0x20) return false;
      if (c != u'\\') {
        ASortie.push_back(c);
        continue;
      }
      if (FPos >= FTexte.size()) return false;
      char16_t e = FTexte[FPos++];
      switch (e) {
        case u'"':
          ASortie.push_back(u'"');
          break;
        case u'\\':
          ASortie.push_back(u'\\');
          break;
        case u'/':
          ASortie.push_back(u'/');
          break;
        case u'b':
          ASortie.push_back(u'\b');
          break;
        case u'f':
          ASortie.push_back(u'\f');
          break;
        case u'n':
          ASortie.push_back(u'\n');
          break;
        case u'r':
          ASortie.push_back(u'\r');
          break;
        case u't':
          ASortie.push_back(u'\t');
          break;
        case u'u': {
          uint32_t v;
          if (!LireHex4(v)) return false;
          ASortie.push_back(static_cast<char16_t>(v));  // surrogate pairs arrive as two escapes
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  std::unique_ptr<TJSONValue> LireNombre() {
    size_t d = FPos;
    auto chiffres = [&] {
      size_t d0 = FPos;
      while (FPos < FTexte.size() && FTexte[FPos] >= u'0' && FTexte[FPos] <= u'9') ++FPos;
      return FPos > d0;
    };
    if (FPos < FTexte.size() && FTexte[FPos] == u'-') ++FPos;
    if (FPos < FTexte.size() && FTexte[FPos] == u'0')
      ++FPos;
    else if (!chiffres())
      return nullptr;
    if (FPos < FTexte.size() && FTexte[FPos] == u'.') {
      ++FPos;
      if (!chiffres()) return nullptr;
    }
    if (FPos < FTexte.size() && (FTexte[FPos] == u'e' || FTexte[FPos] == u'E')) {
      ++FPos;
      if (FPos < FTexte.size() && (FTexte[FPos] == u'+' || FTexte[FPos] == u'-')) ++FPos;
      if (!chiffres()) return nullptr;
    }
    return std::make_unique<TJSONNumber>(String(FTexte.substr(d, FPos - d)));
  }
};

String NombreVersTexte(uint64_t AValeur, bool ANegatif) {
  String s;
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + AValeur % 10));
    AValeur /= 10;
  } while (AValeur);
  if (ANegatif) s.insert(s.begin(), u'-');
  return s;
}

}  // namespace

String TJSONValue::ToJSON() const {
  String s;
  EcrireJSON(s);
  return s;
}

void TJSONString::EcrireJSON(String& ASortie) const { EcrireChaineJson(ASortie, FValeur); }

TJSONNumber::TJSONNumber(int64_t AValeur)
    : TJSONString(NombreVersTexte(AValeur < 0 ? 0 - static_cast<uint64_t>(AValeur) : static_cast<uint64_t>(AValeur),
                                  AValeur < 0)) {}

TJSONNumber::TJSONNumber(uint64_t AValeur) : TJSONString(NombreVersTexte(AValeur, false)) {}

bool TJSONNumber::TryInt64(int64_t& AValeur) const {
  AValeur = 0;
  if (FValeur.empty() || FValeur.size() > 20) return false;
  std::string a(FValeur.begin(), FValeur.end());  // ASCII: the parser took digits and a sign only
  if (a.find_first_of(".eE") != std::string::npos) return false;
  errno = 0;
  char* fin = nullptr;
  long long v = std::strtoll(a.c_str(), &fin, 10);
  if (errno == ERANGE || !fin || *fin != '\0') return false;
  AValeur = v;
  return true;
}

void TJSONArray::EcrireJSON(String& ASortie) const {
  ASortie.push_back(u'[');
  for (size_t i = 0; i < FElements.size(); ++i) {
    if (i) ASortie.push_back(u',');
    FElements[i]->EcrireJSON(ASortie);
  }
  ASortie.push_back(u']');
}

std::unique_ptr<TJSONValue> TJSONArray::Clone() const {
  auto t = std::make_unique<TJSONArray>();
  for (const auto& e : FElements) t->Add(e->Clone());
  return t;
}

void TJSONObject::AddPair(String ANom, std::unique_ptr<TJSONValue> AValeur) {
  FPaires.push_back(TJSONPair{std::move(ANom), std::move(AValeur)});
}

TJSONValue* TJSONObject::GetValue(StringView ANom) const {
  for (const auto& p : FPaires)
    if (p.Nom == ANom) return p.Valeur.get();
  return nullptr;
}

void TJSONObject::RemovePair(StringView ANom) {
  std::erase_if(FPaires, [&](const TJSONPair& p) { return p.Nom == ANom; });
}

void TJSONObject::EcrireJSON(String& ASortie) const {
  ASortie.push_back(u'{');
  for (size_t i = 0; i < FPaires.size(); ++i) {
    if (i) ASortie.push_back(u',');
    EcrireChaineJson(ASortie, FPaires[i].Nom);
    ASortie.push_back(u':');
    FPaires[i].Valeur->EcrireJSON(ASortie);
  }
  ASortie.push_back(u'}');
}

std::unique_ptr<TJSONValue> TJSONObject::Clone() const {
  auto o = std::make_unique<TJSONObject>();
  for (const auto& p : FPaires) o->AddPair(p.Nom, p.Valeur->Clone());
  return o;
}

std::unique_ptr<TJSONValue> ParserJson(StringView ATexte) { return TLecteurJson(ATexte).LireDocument(); }

std::unique_ptr<TJSONObject> TJSONUtilitaire::Parse(StringView AChaine) {
  auto LValeur = ParserJson(AChaine);
  if (!dynamic_cast<TJSONObject*>(LValeur.get())) return nullptr;
  return std::unique_ptr<TJSONObject>(static_cast<TJSONObject*>(LValeur.release()));
}

String TJSONUtilitaire::ToStr(const TJSONObject* AObjet) { return AObjet ? AObjet->ToJSON() : String(); }

TJSONObject* TJSONUtilitaire::ObjetConteneur(TJSONObject* AObjet, StringView ANom, bool ACreer) {
  TJSONObject* LCourant = AObjet;
  size_t LDebut = 0;
  for (size_t LPoint = ANom.find(u'.'); LCourant && LPoint != StringView::npos; LPoint = ANom.find(u'.', LDebut)) {
    StringView LComposant = ANom.substr(LDebut, LPoint - LDebut);
    LDebut = LPoint + 1;
    auto* LFils = dynamic_cast<TJSONObject*>(LCourant->GetValue(LComposant));
    if (!LFils) {
      if (!ACreer) return nullptr;
      LCourant->RemovePair(LComposant);
      auto LNouveau = std::make_unique<TJSONObject>();
      LFils = LNouveau.get();
      LCourant->AddPair(String(LComposant), std::move(LNouveau));
    }
    LCourant = LFils;
  }
  return LCourant;
}

namespace {
StringView DernierComposant(StringView ANom) {
  size_t p = ANom.rfind(u'.');
  return p == StringView::npos ? ANom : ANom.substr(p + 1);
}
}  // namespace

TJSONValue* TJSONUtilitaire::TrouverPaire(const TJSONObject* AObjet, StringView ANom) {
  TJSONObject* LConteneur = ObjetConteneur(const_cast<TJSONObject*>(AObjet), ANom, false);
  return LConteneur ? LConteneur->GetValue(DernierComposant(ANom)) : nullptr;
}

TJSONObject* TJSONUtilitaire::AddPair(TJSONObject* AObjet, StringView ANom, std::unique_ptr<TJSONValue> AValeur) {
  StringView LNom = VueRognee(ANom);
  if (!AObjet || !AValeur || LNom.empty()) return nullptr;
  TJSONObject* LConteneur = ObjetConteneur(AObjet, LNom, true);
  StringView LMembre = DernierComposant(LNom);
  LConteneur->RemovePair(LMembre);
  LConteneur->AddPair(String(LMembre), std::move(AValeur));
  return LConteneur;
}

TJSONObject* TJSONUtilitaire::SetString(TJSONObject* AObjet, StringView ANom, StringView ATexte) {
  return AddPair(AObjet, ANom, std::make_unique<TJSONString>(AjusterFinsDeLigne(ATexte, tlbsLF)));
}

TJSONObject* TJSONUtilitaire::SetCardinal(TJSONObject* AObjet, StringView ANom, uint32_t AValeur) {
  return AddPair(AObjet, ANom, std::make_unique<TJSONNumber>(static_cast<uint64_t>(AValeur)));
}

TJSONObject* TJSONUtilitaire::AjouterTableau(TJSONObject* AObjet, StringView ANom,
                                             std::unique_ptr<TJSONArray> ATableau) {
  if (!ATableau) return AObjet;
  return AddPair(AObjet, ANom, std::move(ATableau));
}

std::unique_ptr<TJSONObject> TJSONUtilitaire::CreerObjet(int64_t AGenre, StringView ALibelle, int64_t APosition) {
  auto LObjet = std::make_unique<TJSONObject>();
  if (AGenre >= 0) LObjet->AddPair(u"G", std::make_unique<TJSONNumber>(AGenre));
  if (!ALibelle.empty()) LObjet->AddPair(u"L", std::make_unique<TJSONString>(String(ALibelle)));
  if (APosition >= 0) LObjet->AddPair(u"P", std::make_unique<TJSONNumber>(APosition));
  return LObjet;
}

bool TJSONUtilitaire::GetObjet(const TJSONObject* AObjet, StringView ANom, TJSONObject*& AResultat) {
  AResultat = dynamic_cast<TJSONObject*>(TrouverPaire(AObjet, ANom));
  return AResultat != nullptr;
}

bool TJSONUtilitaire::GetStringNative(const TJSONObject* AObjet, StringView ANom, String& ATexte) {
  ATexte.clear();
  TJSONValue* v = TrouverPaire(AObjet, ANom);
  auto* s = dynamic_cast<TJSONString*>(v);
  if (!s || dynamic_cast<TJSONNumber*>(v)) return false;
  ATexte = s->Value();
  return true;
}

bool TJSONUtilitaire::GetString(const TJSONObject* AObjet, StringView ANom, String& ATexte, int ATailleMax) {
  if (!GetStringNative(AObjet, ANom, ATexte)) return false;
  if (ATailleMax != 0) {
    ATexte = AjusterFinsDeLigne(ATexte, tlbsLF);
    size_t LMax = ATailleMax < 0 ? 10000 : static_cast<size_t>(ATailleMax);
    if (ATexte.size() > LMax) ATexte.resize(LMax);
  }
  ATexte = AjusterFinsDeLigneParDefaut(ATexte);
  return true;
}

bool TJSONUtilitaire::GetInteger(const TJSONObject* AObjet, StringView ANom, int32_t& AValeur) {
  AValeur = 0;
  auto* n = dynamic_cast<TJSONNumber*>(TrouverPaire(AObjet, ANom));
  int64_t v;
  if (!n || !n->TryInt64(v) || v < INT32_MIN || v > INT32_MAX) return false;
  AValeur = static_cast<int32_t>(v);
  return true;
}

bool TJSONUtilitaire::GetCardinal(const TJSONObject* AObjet, StringView ANom, uint32_t& AValeur) {
  AValeur = 0;
  auto* n = dynamic_cast<TJSONNumber*>(TrouverPaire(AObjet, ANom));
  int64_t v;
  if (!n || !n->TryInt64(v) || v < 0) return false;
  AValeur = static_cast<uint32_t>(v);
  return true;
}

bool TJSONUtilitaire::GetTypeVariable(const TJSONObject* AVariable, uint8_t& ACode) {
  ACode = 0;
  uint32_t v;
  if (!AVariable || !GetCardinal(AVariable, u"_T", v)) return false;
  ACode = static_cast<uint8_t>(v);
  return ACode < CNbTypesHttpVariable;
}

TJSONValue* TJSONUtilitaire::GetValueVariable(const TJSONObject* AVariable) {
  return AVariable ? AVariable->GetValue(u"V") : nullptr;
}

bool TJSONUtilitaire::GetVariable(const TJSONObject* AObjet, StringView ANom, uint8_t AType, TJSONValue*& AValeur) {
  AValeur = nullptr;
  const TJSONObject* LVariable = ANom.empty() ? AObjet : dynamic_cast<const TJSONObject*>(TrouverPaire(AObjet, ANom));
  uint8_t LCode;
  if (!LVariable || !GetTypeVariable(LVariable, LCode) || LCode != AType) return false;
  AValeur = GetValueVariable(LVariable);
  return AValeur != nullptr;
}

bool TJSONUtilitaire::GetVariable(const TJSONObject* AObjet, StringView ANom, uint8_t AType, String& ATexte) {
  ATexte.clear();
  TJSONValue* v;
  if (!GetVariable(AObjet, ANom, AType, v)) return false;
  auto* s = dynamic_cast<TJSONString*>(v);
  if (!s) return false;
  ATexte = s->Value();
  return true;
}

bool TJSONUtilitaire::GetStringBrute(const TJSONObject* AObjet, StringView ANom, String& ATexte) {
  ATexte.clear();
  auto* LObjet = dynamic_cast<TJSONObject*>(TrouverPaire(AObjet, ANom));
  if (!LObjet) return false;
  GetVariable(LObjet, u"", static_cast<uint8_t>(TypeHttpVariable::TypeHttpChaineBrute), ATexte);
  return true;
}
