#include "TypesListe.h"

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
