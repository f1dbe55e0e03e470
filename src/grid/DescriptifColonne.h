// The description of a column, or of a group of columns, as the column choice
// dialog and the list panel offer them to the user, and its sorting.
// A value record: `Create` clears it first.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/ObjetInterfacable.h"
#include "base/TypesGraphiques.h"

class TGraphic;

struct TypeDescriptifColonne {
  String Nom;  // for a group: "Surcol_%d" with the group's index
  String LibelleCourt;
  String LibelleLong;
  String Hint;
  bool Visible = false;
  bool ToujoursVisible = false;  // cannot be hidden
  bool Fixe = false;
  bool Cachee = false;     // hidden from the choice
  bool Cumulable = false;  // may be a total level
  bool Cumulee = false;    // is a total level
  bool AvecImgPaletteCouleur = false;
  bool FixedRight = false;
  bool EstAutogen = false;  // a generated group: names and labels joined from its sub-columns'
  TGraphic* Image = nullptr;
  TypeInfoChar InfoTessFont;
  TColor Couleur = 0;
  int32_t Rang = 0;             // display position
  int32_t IndexSurcolonne = 0;  // the group the column belongs to, 0 for none
  std::vector<TypeDescriptifColonne> Souscolonnes;

  static TypeDescriptifColonne Create(const String& ANom, const String& ALibelleCourt, const String& ALibelleLong,
                                      const String& AHint, bool AVisible, bool AToujoursVisible, bool AFixe,
                                      int32_t ARang, int32_t AIndexSurcolonne);
  // A group of one sub-column.
  static TypeDescriptifColonne CreateSurcol(const String& ALibelle, const TypeDescriptifColonne& APremiereSouscolonne);
  // Adds a sub-column to a group: hints joined, flags or-ed (names and labels joined when generated).
  void AjouterSouscolonne(const TypeDescriptifColonne& ASouscolonne);
};

class TUtilitaireDescriptifColonne : public TClasseNonInstanciable {
 public:
  // Right-fixed columns last, then by rank, shown before hidden; not stable.
  static void Trier(std::vector<TypeDescriptifColonne>& ADescriptifs);
  // -1 when no description has that name.
  static int32_t IndexOfNomColonne(const std::vector<TypeDescriptifColonne>& ADescriptifs, const String& ANomColonne);
};
