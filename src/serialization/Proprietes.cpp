#include "Proprietes.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstring>

namespace {

int ComparerSansCasse(StringView A, StringView B) {
  UErrorCode e = U_ZERO_ERROR;
  int r = u_strCaseCompare(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()),
                           U_FOLD_CASE_DEFAULT, &e);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// First component and rest of a dotted path.
void DecouperChemin(StringView APath, StringView& APremier, StringView& AReste) {
  size_t p = APath.find(u'.');
  if (p == 0) throw EExceptionProprietePathInvalide(u"Séparateur \"%s\" mal placé dans \"%s\"", u".", APath);
  if (p == StringView::npos) {
    APremier = APath;
    AReste = {};
  } else {
    APremier = APath.substr(0, p);
    AReste = APath.substr(p + 1);
  }
}

uint8_t* CopieBlob(const void* ASource, uint32_t ATaille) {
  if (ATaille == 0) return nullptr;
  auto* b = new uint8_t[ATaille];
  std::memcpy(b, ASource, ATaille);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- values

void TypeValeurProp::Finaliser() {
  if (TypeProp == tvProprietes) {
    delete VProprietes;
    VProprietes = nullptr;
  } else if (TypeProp == tvBlob) {
    delete[] VBuffer;
    VBuffer = nullptr;
    VTaille = 0;
  }
}

void TypeValeurProp::VerifierTypeProp(TypeTypeProp AAttendu) const {
  if (TypeProp != AAttendu)
    throw EExceptionProprieteTypeMismatch(u"Type mismatch : %d attendu %d trouvé", int(AAttendu), int(TypeProp));
}

#define ORVIK_DEPUIS(Nom, TypeC, Genre, Champ)        \
  TypeValeurProp TypeValeurProp::Nom(TypeC AValeur) { \
    TypeValeurProp v;                                 \
    v.TypeProp = Genre;                               \
    v.Champ = AValeur;                                \
    return v;                                         \
  }
ORVIK_DEPUIS(DepuisInteger, int32_t, tvInteger, VInteger)
ORVIK_DEPUIS(DepuisCardinal, uint32_t, tvCardinal, VCardinal)
ORVIK_DEPUIS(DepuisInt64, int64_t, tvInt64, VInt64)
ORVIK_DEPUIS(DepuisDouble, double, tvDouble, VDouble)
ORVIK_DEPUIS(DepuisTDateTime, double, tvTDateTime, VTDateTime)
ORVIK_DEPUIS(DepuisBoolean, bool, tvBoolean, VBoolean)
ORVIK_DEPUIS(DepuisProprietes, TProprietes*, tvProprietes, VProprietes)
#undef ORVIK_DEPUIS

TypeValeurProp TypeValeurProp::DepuisString(StringView AValeur) {
  TypeValeurProp v;
  v.TypeProp = tvString;
  v.VString = ChaineVersUtf8(AValeur);
  return v;
}

int32_t TypeValeurProp::VersInteger() const { return VerifierTypeProp(tvInteger), VInteger; }
uint32_t TypeValeurProp::VersCardinal() const { return VerifierTypeProp(tvCardinal), VCardinal; }
int64_t TypeValeurProp::VersInt64() const { return VerifierTypeProp(tvInt64), VInt64; }
double TypeValeurProp::VersDouble() const { return VerifierTypeProp(tvDouble), VDouble; }
double TypeValeurProp::VersTDateTime() const { return VerifierTypeProp(tvTDateTime), VTDateTime; }
String TypeValeurProp::VersString() const { return VerifierTypeProp(tvString), Utf8VersChaine(VString); }
bool TypeValeurProp::VersBoolean() const { return VerifierTypeProp(tvBoolean), VBoolean; }
TProprietes* TypeValeurProp::VersProprietes() const { return VerifierTypeProp(tvProprietes), VProprietes; }
TypeByteSet TypeValeurProp::VersSet() const { return VerifierTypeProp(tvSet), VSet; }

bool TypeValeurProp::Egales(TypeValeurProp A, TypeValeurProp B) {
  bool r = false;
  if (A.TypeProp == B.TypeProp) {
    switch (A.TypeProp) {
      case tvInteger:
      case tvCardinal:
        r = A.VCardinal == B.VCardinal;
        break;
      case tvInt64:
        r = A.VInt64 == B.VInt64;
        break;
      case tvProprietes:
        r = A.VProprietes == B.VProprietes;
        break;
      case tvDouble: {
        double a = A.VDouble, b = B.VDouble;
        double tol = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
        r = std::fabs(a - b) <= tol;
        break;
      }
      case tvString:
        r = A.VString == B.VString;
        break;
      case tvBoolean:
        r = A.VBoolean == B.VBoolean;
        break;
      case tvSet:
        r = A.VSet == B.VSet;
        break;
      case tvBlob:
        r = A.VTaille == B.VTaille && (A.VTaille == 0 || std::memcmp(A.VBuffer, B.VBuffer, A.VTaille) == 0);
        break;
      case tvTDateTime:
        r = A.VTDateTime == B.VTDateTime;
        break;
    }
  }
  bool LMemeArbre = A.TypeProp == tvProprietes && B.TypeProp == tvProprietes && A.VProprietes == B.VProprietes;
  if (!A.SeraFinalise) A.Finaliser();
  if (!B.SeraFinalise && !(LMemeArbre && !A.SeraFinalise)) B.Finaliser();
  return r;
}

TValeurProp::TValeurProp(const TypeValeurProp& AValeur) : FValeur(AValeur) {
  if (AValeur.SeraFinalise && AValeur.TypeProp == tvBlob) FValeur.VBuffer = CopieBlob(AValeur.VBuffer, AValeur.VTaille);
  if (AValeur.SeraFinalise && AValeur.TypeProp == tvProprietes)
    throw EExceptionPropriete(u"Erreur interne : un arbre de propriétés ne peut pas être partagé"_s);
  FValeur.SeraFinalise = true;
}

std::unique_ptr<TValeurProp> TValeurProp::CreateSet(uint32_t ATaille, const void* ADonnees) {
  std::unique_ptr<TValeurProp> v(new TValeurProp);
  v->FValeur.TypeProp = tvSet;
  v->FValeur.SeraFinalise = true;
  std::memcpy(v->FValeur.VSet.data(), ADonnees, std::min<uint32_t>(ATaille, 32));
  return v;
}

std::unique_ptr<TValeurProp> TValeurProp::CreateBlob(const void* ABuffer, uint32_t ATaille) {
  std::unique_ptr<TValeurProp> v(new TValeurProp);
  v->FValeur.TypeProp = tvBlob;
  v->FValeur.SeraFinalise = true;
  v->FValeur.VBuffer = CopieBlob(ABuffer, ATaille);
  v->FValeur.VTaille = ATaille;
  return v;
}

std::unique_ptr<TValeurProp> TValeurProp::CreateBlobVide() { return CreateBlob(nullptr, 0); }

TValeurProp::~TValeurProp() { FValeur.Finaliser(); }

// ---------------------------------------------------------------- trees

TProprietes::~TProprietes() { Vider(); }

void TProprietes::Vider() { FProps.clear(); }

ptrdiff_t TProprietes::Trouver(StringView ANom) const {
  ptrdiff_t bas = 0, haut = static_cast<ptrdiff_t>(FProps.size()) - 1;
  while (bas <= haut) {
    ptrdiff_t m = (bas + haut) / 2;
    int c = ComparerSansCasse(FProps[m].Nom, ANom);
    if (c == 0) return m;
    if (c < 0)
      bas = m + 1;
    else
      haut = m - 1;
  }
  return -bas - 1;
}

void TProprietes::SetValeur(StringView APathProp, std::unique_ptr<TValeurProp> AValeur, bool AModifiable) {
  StringView LPremier, LReste;
  DecouperChemin(APathProp, LPremier, LReste);
  ptrdiff_t i = Trouver(LPremier);
  if (LReste.empty()) {
    if (i >= 0 && AModifiable) {
      FProps[i].Valeur = std::move(AValeur);
      return;
    }
    if (i >= 0) throw EListError(u"La liste de chaînes n'autorise pas les doublons"_s);
    FProps.insert(FProps.begin() + (-i - 1), TEntree{String(LPremier), std::move(AValeur)});
    return;
  }
  TProprietes* LFils;
  if (i >= 0) {
    const TypeValeurProp& v = FProps[i].Valeur->Valeur();
    if (v.TypeProp != tvProprietes)
      throw EExceptionProprietePathInvalide(u"Path invalide : sous-propriete de type %d et non %d (tvProprietes)",
                                            int(v.TypeProp), int(tvProprietes));
    LFils = v.VProprietes;
  } else {
    LFils = new TProprietes;
    Affecter(LPremier, TypeValeurProp::DepuisProprietes(LFils));
  }
  LFils->SetValeur(LReste, std::move(AValeur), AModifiable);
}

void TProprietes::Ajouter(StringView APathProp, const TypeValeurProp& AVal) {
  SetValeur(APathProp, std::make_unique<TValeurProp>(AVal), false);
}

void TProprietes::Affecter(StringView APathProp, const TypeValeurProp& AVal) {
  SetValeur(APathProp, std::make_unique<TValeurProp>(AVal), true);
}

void TProprietes::AjouterSet(StringView APathProp, const void* ADonnees, uint32_t ATaille) {
  SetValeur(APathProp, TValeurProp::CreateSet(ATaille, ADonnees), false);
}

bool TProprietes::Chercher(StringView APathProp, TypeValeurProp& AValeur) const {
  StringView LPremier, LReste;
  DecouperChemin(APathProp, LPremier, LReste);
  ptrdiff_t i = Trouver(LPremier);
  if (i < 0) return false;
  const TypeValeurProp& v = FProps[i].Valeur->Valeur();
  if (LReste.empty()) {
    AValeur = v;
    return true;
  }
  if (v.TypeProp != tvProprietes)
    throw EExceptionProprietePathInvalide(u"Path invalide : sous-propriété de type %d et non %d (tvProprietes)",
                                          int(v.TypeProp), int(tvProprietes));
  return v.VProprietes->Chercher(LReste, AValeur);
}

TypeValeurProp TProprietes::GetAvecException(StringView APathProp) const {
  TypeValeurProp v;
  if (!Chercher(APathProp, v)) throw EExceptionProprieteInexistante(u"Propriété non trouvée : %s", APathProp);
  return v;
}

bool TProprietes::ProprieteExiste(StringView APathProp) const {
  StringView LPremier, LReste;
  DecouperChemin(APathProp, LPremier, LReste);
  ptrdiff_t i = Trouver(LPremier);
  if (i < 0) return false;
  if (LReste.empty()) return true;
  const TypeValeurProp& v = FProps[i].Valeur->Valeur();
  return v.TypeProp == tvProprietes && v.VProprietes->ProprieteExiste(LReste);
}

bool TProprietes::GetSet(StringView APathProp, void* AVariable, uint32_t ATaille) const {
  TypeValeurProp v;
  if (!Chercher(APathProp, v)) return false;
  std::memcpy(AVariable, v.VSet.data(), std::min<uint32_t>(ATaille, 32));
  return true;
}

void TProprietes::GetPropNumero(int32_t ANumero, String& ANom, TypeValeurProp& AValeur) const {
  if (ANumero < 0 || ANumero >= NbProprietes())
    throw EExceptionProprieteInexistante(u"Index propriété hors limites (%d)", ANumero);
  ANom = FProps[ANumero].Nom;
  AValeur = FProps[ANumero].Valeur->Valeur();
}

#define ORVIK_LIER(TypeC, Depuis, Vers)                                                   \
  void TProprietes::Lier(StringView APathProp, TypeC& AVariable, TypeSensLiaison AMode) { \
    if (AMode == sEcrire) {                                                               \
      Ajouter(APathProp, TypeValeurProp::Depuis(AVariable));                              \
      return;                                                                             \
    }                                                                                     \
    TypeValeurProp v;                                                                     \
    if (Chercher(APathProp, v)) AVariable = v.Vers();                                     \
  }
ORVIK_LIER(int32_t, DepuisInteger, VersInteger)
ORVIK_LIER(uint32_t, DepuisCardinal, VersCardinal)
ORVIK_LIER(int64_t, DepuisInt64, VersInt64)
ORVIK_LIER(double, DepuisDouble, VersDouble)
ORVIK_LIER(String, DepuisString, VersString)
ORVIK_LIER(bool, DepuisBoolean, VersBoolean)
#undef ORVIK_LIER

void TProprietes::LierDateHeure(StringView APathProp, double& AVariable, TypeSensLiaison AMode) {
  if (AMode == sEcrire) {
    Ajouter(APathProp, TypeValeurProp::DepuisTDateTime(AVariable));
    return;
  }
  TypeValeurProp v;
  if (Chercher(APathProp, v)) AVariable = v.VersTDateTime();
}

void TProprietes::LierEnum(StringView APathProp, uint8_t& AVariable, TypeSensLiaison AMode) {
  if (AMode == sEcrire) {
    Ajouter(APathProp, TypeValeurProp::DepuisInteger(AVariable));
    return;
  }
  TypeValeurProp v;
  if (Chercher(APathProp, v)) AVariable = static_cast<uint8_t>(v.VCardinal & 0xFF);
}

void TProprietes::LierSet(StringView APathProp, void* AVariable, uint32_t ATaille, TypeSensLiaison AMode) {
  if (AMode == sLire)
    GetSet(APathProp, AVariable, ATaille);
  else
    AjouterSet(APathProp, AVariable, ATaille);
}

bool TProprietes::TEnumerateurProprietes::MoveNext() {
  if (Fils) {
    if (Fils->MoveNext()) return true;
    Fils.reset();
  }
  while (Indice + 1 < Props->NbProprietes()) {
    ++Indice;
    const TEntree& e = Props->FProps[Indice];
    if (e.Valeur->Valeur().TypeProp != tvProprietes) return true;
    Fils = std::make_unique<TEnumerateurProprietes>(e.Valeur->Valeur().VProprietes,
                                                    Prefixe.empty() ? e.Nom : Prefixe + u"." + e.Nom);
    if (Fils->MoveNext()) return true;
    Fils.reset();
  }
  return false;
}

std::pair<String, TypeValeurProp> TProprietes::TEnumerateurProprietes::GetCurrent() const {
  if (Fils) return Fils->GetCurrent();
  const TEntree& e = Props->FProps[Indice];
  return {Prefixe.empty() ? e.Nom : Prefixe + u"." + e.Nom, e.Valeur->Valeur()};
}
