#include "DefautsTypes.h"

#include <mutex>
#include <unordered_map>

namespace {

TRef<IComparateurNonType> Fonction(TypeFoncComparaisonNonType AFonction) {
  return NouveauRef<TComparateurNonTypeFoncComparaison>(AFonction);
}

// One registry: the dictionary from type description to answer and the computation.
template <class TReponse>
class TSingletonInfosGlobales {
 public:
  using TypeCalcul = TReponse (*)(const TTypeInfo*, int32_t);
  TSingletonInfosGlobales(TypeCalcul ACalcul, std::initializer_list<std::pair<const TTypeInfo*, TReponse>> AFixes)
      : FCalcul(ACalcul) {
    for (auto& [t, r] : AFixes) FReponses.emplace(t, r);
  }
  TReponse GetInfo(const TTypeInfo* AType, int32_t ATaille) {
    std::lock_guard LVerrou(FVerrou);
    auto it = FReponses.find(AType);
    if (it != FReponses.end()) return it->second;
    TReponse r = AType ? FCalcul(AType, ATaille) : TReponse{};
    FReponses.emplace(AType, r);
    return r;
  }

 private:
  std::mutex FVerrou;  // the registries are filled on first use, from any thread that describes records
  TypeCalcul FCalcul;
  std::unordered_map<const TTypeInfo*, TReponse> FReponses;
};

TRef<IComparateurNonType> CalculerComparateur(const TTypeInfo* t, int32_t s) {
  if (t->Attributs && t->Attributs->Comparateur) return t->Attributs->Comparateur();
  using C = TBaseComparer;
  switch (t->Kind) {
    case tkInteger:
      return s == 4   ? Fonction(&C::ComparerInteger)
             : s == 2 ? Fonction(&C::ComparerWord)
             : s == 1 ? Fonction(&C::ComparerByte)
                      : nullptr;
    case tkChar:
      return Fonction(&C::ComparerChar);
    case tkEnumeration:
      return s == 1 ? Fonction(&C::ComparerByte) : s == 2 ? Fonction(&C::ComparerWord) : nullptr;
    case tkFloat:
      return Fonction(&C::ComparerDouble);
    case tkSet:
      switch (s) {
        case 1:
          return Fonction(&C::ComparerByte);
        case 2:
          return Fonction(&C::ComparerEnsembleDeuxOctets);
        case 4:
          return Fonction(&C::ComparerEnsembleQuatreOctets);
        case 5:
          return Fonction(&C::ComparerEnsembleCinqOctets);
        case 6:
          return Fonction(&C::ComparerEnsembleSixOctets);
        case 7:
          return Fonction(&C::ComparerEnsembleSeptOctets);
        case 8:
          return Fonction(&C::ComparerEnsembleHuitOctets);
        case 9:
          return Fonction(&C::ComparerEnsembleNeufOctets);
        default:
          return NouveauRef<TComparateurEnsemble>(s);
      }
    case tkClass:
      return Fonction(&C::ComparerTObject);
    case tkUString:
      return Fonction(&C::ComparerTexte);
    default:
      return nullptr;
  }
}

TSerialiseur_ CalculerSerialiseur(const TTypeInfo* t, int32_t) {
  if (t->Attributs && t->Attributs->Serialiseur) return t->Attributs->Serialiseur();
  switch (t->Kind) {
    case tkInteger:
      return &TBaseSerialiseur::SerialiserInteger;
    case tkChar:
      return &TBaseSerialiseur::SerialiserChar;
    case tkFloat:
      return &TBaseSerialiseur::SerialiserDouble;
    case tkUString:
      return &TBaseSerialiseur::SerialiserString;
    default:
      return nullptr;
  }
}

const TStringReprDecl* CalculerStringRepr(const TTypeInfo* t, int32_t) {
  return t->Attributs ? t->Attributs->StringRepr : nullptr;
}

TSingletonInfosGlobales<TRef<IComparateurNonType>>& Comparateurs() {
  using C = TBaseComparer;
  static TSingletonInfosGlobales<TRef<IComparateurNonType>> LRegistre(&CalculerComparateur,
                                                                      {{&TI_Cardinal, Fonction(&C::ComparerCardinal)},
                                                                       {&TI_TDateTime, Fonction(&C::ComparerDate)},
                                                                       {&TI_Boolean, Fonction(&C::ComparerBoolean)},
                                                                       {&TI_Integer, Fonction(&C::ComparerInteger)},
                                                                       {&TI_Double, Fonction(&C::ComparerDouble)},
                                                                       {&TI_Word, Fonction(&C::ComparerWord)},
                                                                       {&TI_Char, Fonction(&C::ComparerChar)},
                                                                       {&TI_AnsiChar, Fonction(&C::ComparerAnsiChar)},
                                                                       {&TI_Int64, Fonction(&C::ComparerInt64)},
                                                                       {&TI_TGUID, Fonction(&C::ComparerTGUID)}});
  return LRegistre;
}

TSingletonInfosGlobales<TSerialiseur_>& Serialiseurs() {
  using S = TBaseSerialiseur;
  static TSingletonInfosGlobales<TSerialiseur_> LRegistre(&CalculerSerialiseur,
                                                          {{&TI_Cardinal, &S::SerialiserCardinal},
                                                           {&TI_TDateTime, &S::SerialiserTDateTime},
                                                           {&TI_Boolean, &S::SerialiserBool},
                                                           {&TI_Integer, &S::SerialiserInteger},
                                                           {&TI_Double, &S::SerialiserDouble},
                                                           {&TI_Word, &S::SerialiserWord},
                                                           {&TI_Char, &S::SerialiserChar},
                                                           {&TI_String, &S::SerialiserString}});
  return LRegistre;
}

TSingletonInfosGlobales<const TStringReprDecl*>& StringReprs() {
  static TSingletonInfosGlobales<const TStringReprDecl*> LRegistre(&CalculerStringRepr, {});
  return LRegistre;
}

}  // namespace

TRef<IComparateurNonType> ComparateurParDefaut(const TTypeInfo* AType, int32_t ATaille) {
  return Comparateurs().GetInfo(AType, ATaille);
}
TSerialiseur_ SerialiseurParDefaut(const TTypeInfo* AType, int32_t ATaille) {
  return Serialiseurs().GetInfo(AType, ATaille);
}
const TStringReprDecl* StringReprParDefaut(const TTypeInfo* AType, int32_t ATaille) {
  return StringReprs().GetInfo(AType, ATaille);
}
