/*
 * Looks up cells by linear search, sets up total lines and maintains the grid's size arrays.
 * CreateLevel fills a total line, which EstDeployable then judges from its options, drawing kind
 * and levels. The size functions test their arguments before touching the array, so a refused call
 * leaves it unchanged.
 */
#include "TypesListe.h"

#include <algorithm>

// --- TGridCellsSelection

bool TGridCellsSelection::Contains(const TListCoord& AListCoord) const {
  return std::find(begin(), end(), AListCoord) != end();
}

// --- TypeInfoCumul

void TypeInfoCumul::CreateLevel(bool AEstDeploye, int32_t ALevel, int32_t ALevelMax, TypeDessinCumul ADessinCumul) {
  Texte.clear();
  DessinCumul = ADessinCumul;
  OptionsCumul = TypeOptionsCumul{ocDeployable};
  FEstDeploye = AEstDeploye;
  FLevel = ALevel;
  FLevelMax = ALevelMax;
  CustomColIndex = -1;
  CustomIndentNegatif = 0;
  AvecCouleurs = true;
  BoutonsCumul.clear();
  // Level 0 of 1 becomes 1 of 2, keeping the level below the maximum as EstDeployable requires.
  if (ALevel == 0 && ALevelMax > 0) {
    FLevel = 1;
    if (FLevelMax < 2) FLevelMax = 2;
  }
}

void TypeInfoCumul::CreateLigneSeule(bool AEstDeploye, TypeDessinCumul ADessinCumul) {
  CreateLevel(AEstDeploye, 1, 2, ADessinCumul);
}

bool TypeInfoCumul::EstDeployable() const noexcept {
  return OptionsCumul.Contient(ocDeployable) && DessinCumul != dcTitre && FLevel < FLevelMax;
}

// --- Size arrays

void ModifierTailles(TTableauTailles& AArray, int32_t AIndex, int32_t AAmount, int32_t ADefault) {
  if (AAmount == 0) return;
  const int32_t LNombre = AArray.empty() ? 0 : AArray[0];
  if (AIndex < 0 || AIndex > LNombre) throw EInvalidListOperation(ChargerRessource(SIndexGrilleHorsLimites));
  // Summed in 64 bits, as the count plus AAmount could overflow int32_t before the limits are
  // tested.
  const int64_t LNouveau = int64_t(LNombre) + AAmount;
  if (LNouveau < 0) throw EInvalidListOperation(ChargerRessource(STropDeLignesSupprimees));
  if (LNouveau > CTailleMaxGrille) throw EInvalidListOperation(ChargerRessource(SGrilleTropGrande));
  if (LNouveau == 0) {
    // Swapping with a temporary releases the storage, which clear() would keep.
    TTableauTailles().swap(AArray);
    return;
  }
  AArray.resize(size_t(LNouveau) + 1);
  for (int64_t i = AIndex + 1; i <= LNouveau; ++i) AArray[size_t(i)] = ADefault;
  AArray[0] = int32_t(LNouveau);
}

void AjusterTailles(TTableauTailles& AArray, int32_t ANewCount, int32_t ADefault) {
  const int32_t LNombre = AArray.empty() ? 0 : AArray[0];
  // Working at the end keeps existing sizes: growth fills only new elements, shrinking cuts the
  // tail.
  ModifierTailles(AArray, LNombre, ANewCount - LNombre, ADefault);
}

void DeplacerTaille(TTableauTailles& AArray, int32_t AFrom, int32_t ATo) {
  if (AArray.empty()) return;
  const int32_t LNombre = AArray[0];
  if (AFrom < 0 || AFrom >= LNombre || ATo < 0 || ATo >= LNombre)
    throw EInvalidListOperation(ChargerRessource(SIndexGrilleHorsLimites));
  const int32_t LTaille = AArray[size_t(AFrom) + 1];
  // Moving 0 to 2 turns {3, 10, 20, 30} into {3, 20, 30, 10}; the ranges overlap, so the copy
  // direction must follow the shift.
  if (AFrom < ATo)
    std::move(AArray.begin() + AFrom + 2, AArray.begin() + ATo + 2, AArray.begin() + AFrom + 1);
  else
    std::move_backward(AArray.begin() + ATo + 1, AArray.begin() + AFrom + 1, AArray.begin() + AFrom + 2);
  AArray[size_t(ATo) + 1] = LTaille;
}
