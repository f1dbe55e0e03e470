// Field reflection of records: the fields of a record type with their offsets,
// kinds, default comparers, serialisers and text representations, and
// comparers over several fields given by name.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Exceptions.h"
#include "serialization/AttributsType.h"

ORVIK_EXCEPTION(EExceptionErreurCreationIndex, Exception)

enum class TypeModeFiltreChamps : uint8_t { mfRaw, mfStd };
using enum TypeModeFiltreChamps;

class TInfoChamp {
 public:
  TInfoChamp(TInfoChamp* AParent, String ANom, int32_t AOffset, int32_t ASize, const TTypeInfo* ATypeInfo);

  bool GetBoolean(const void* ARecord) const;
  void SetBoolean(void* ARecord, bool AValeur) const;
  uint32_t GetCardinal(const void* ARecord) const;
  void SetCardinal(void* ARecord, uint32_t AValeur) const;
  String StrContenuChamp(const void* ARecord) const;
  bool CheckValue(const void* ARecord) const;
  bool Parent_Has_Repr() const;
  bool PasseFiltre(TypeModeFiltreChamps AFiltre) const;
  String ToString() const;

  String FNomChamp;
  TInfoChamp* FParent;
  int32_t FOffset;
  int32_t FSize;
  const TTypeInfo* FTypeInfo;
  TTypeKind FTypeKind;
  TRef<IComparateurNonType> FComparateur;
  TSerialiseur_ FSerialiseur;
  const TStringReprDecl* FStringRepr;
  std::vector<String> FValeursEnum;
};

class TInfosChamps {
 public:
  // The field named ANom ignoring case; nil when unknown.
  TInfoChamp* GetInfoChamp(const String& ANomChamp) const;
  std::vector<String> ContenuInexistant(TypeModeFiltreChamps AFiltre) const;
  std::vector<String> NomsChamps(TypeModeFiltreChamps AFiltre) const;
  std::vector<String> StrContenuSimple(const void* ARecord, TypeModeFiltreChamps AFiltre) const;
  String ToString() const;
  const std::vector<std::unique_ptr<TInfoChamp>>& Champs() const { return FChamps; }

  void AjouterChampsType(TInfoChamp* AParent, const TTypeInfo* AType, const String& APrefixe, int32_t ABaseOffset,
                         bool ADetaille);

 private:
  TInfoChamp* Ajouter(std::unique_ptr<TInfoChamp> AChamp);
  std::unordered_map<String, TInfoChamp*> FChampsParNom;  // upper-cased names
  std::vector<std::unique_ptr<TInfoChamp>> FChamps;
};

// Anything but a record type gives an empty table.
std::unique_ptr<TInfosChamps> ConstruireInfosChamps(const TTypeInfo* AType, bool ADetaille);

class TComparateurChamps {
 public:
  struct TEntree {
    TInfoChamp* Champ;
    int32_t Offset;
    TRef<IComparateurNonType> Comparateur;
    bool Descendant;
  };
  // Names: a leading "!" sorts descending, a trailing "^" compares texts ignoring case and accents.
  static TComparateurChamps CreerDepuisChamps(const std::vector<String>& AChamps, const TInfosChamps* AInfosChamps);
  static TComparateurChamps CreerDepuisInfosChamps(const std::vector<TInfoChamp*>& ATableauChamps);
  // Compares on the first ALevel entries (all when ALevel <= 0).
  int32_t ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel = 0) const;
  std::vector<TInfoChamp*> GetChamps() const;
  String ToString() const;
  // The entry of a comparer of exactly one field, else nil.
  const TEntree* EntreeUnique() const noexcept { return FComparateurs.size() == 1 ? &FComparateurs[0] : nullptr; }

 private:
  std::vector<TEntree> FComparateurs;
  int32_t FNbChamps = 0;
};
