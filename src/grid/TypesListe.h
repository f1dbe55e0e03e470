// The plain value types that the lists share: the description of a total
// (cumul) line and its option sets. Value records: copied on assignment, and
// every constructor first clears the whole record.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/EnsembleOptions.h"

enum class TypeDessinCumul : uint8_t { dcLigne, dcLigneCustom, dcTitre, dcCellule, dcCustom };
using enum TypeDessinCumul;
enum class TypeOptionCumul : uint8_t { ocSelectionnable, ocEditable, ocDeployable, ocDraggable };
using enum TypeOptionCumul;
using TypeOptionsCumul = TEnsembleOptions<TypeOptionCumul>;
enum class TypeBoutonCumul : uint8_t { bcPlus };
using enum TypeBoutonCumul;
enum class TypeCelluleCumul : uint8_t { ccNonDefinie, ccPremiereCelluleDeNiveau, ccRepetition };
using enum TypeCelluleCumul;

// One total line.
struct TypeInfoCumul {
  // Level ALevel of ALevelMax; a level 0 with a maximum above 0 becomes level 1 of at least 2.
  void CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax, TypeDessinCumul ADessinCumul);
  // CreateLevel(AEstDeploye, 1, 2, ADessinCumul).
  void CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul);
  void DeclarerTypeCellule(TypeCelluleCumul ATypeCelluleCumul) noexcept { FCelluleCumul = ATypeCelluleCumul; }
  // Deployable option, not a title, and a level below the maximum.
  bool EstDeployable() const noexcept;

  bool GetEstDeploye() const noexcept { return FEstDeploye; }
  int32_t GetLevel() const noexcept { return FLevel; }
  int32_t GetLevelMax() const noexcept { return FLevelMax; }
  TypeCelluleCumul GetCelluleCumul() const noexcept { return FCelluleCumul; }

 private:
  bool FEstDeploye = false;
  int32_t FLevel = 0;
  int32_t FLevelMax = 0;
  TypeCelluleCumul FCelluleCumul = ccNonDefinie;

 public:
  String Texte;
  TypeDessinCumul DessinCumul = dcLigne;
  TypeOptionsCumul OptionsCumul;
  int32_t CustomColIndex = 0;
  int32_t CustomIndentNegatif = 0;
  std::vector<TypeBoutonCumul> BoutonsCumul;
  bool AvecCouleurs = false;
  uint32_t NumeroArticle = 0;
};
