// The rules of the column choice dialog ("Personnalisation des listes"),
// apart from its window: which columns are shown and in which order, how many
// total (cumul) levels there are and which columns carry them, and which moves
// and hidings the user may make.
//
// Every column has an element number: its position plus one in the list of all
// names, sorted by long label with the user's collation (names added later are
// appended). The display order holds every name; a column is shown when its
// description is Visible. The shown list is the display order filtered to the
// shown columns; its lines count from 1 here.
//
//   TModeleChoixColonnes m;
//   m.Initialiser(LDescriptifs, /*zero allowed*/ true, 2, 5);
//   if (m.NombreCumulsPossible(3)) m.SetNombreCumuls(3);
//   m.AccepterDeplacement(2, 1, {2});
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/PetitsUtilitaires.h"
#include "grid/DescriptifColonne.h"

class TModeleChoixColonnes {
 public:
  // --- Loading
  // Stores the flags and levels (at least 1 when zero is not allowed and totals exist; 0 without
  // totals), merges sub-columns into their groups when grouping is on, sorts the names.
  void Initialiser(const std::vector<TypeDescriptifColonne>& ADescriptifs, bool AZeroAutorise, int32_t ANombreCumuls,
                   int32_t ANombreCumulsMax);
  void ChargerDescriptifs(const std::vector<TypeDescriptifColonne>& ADescriptifs);
  void Vider();
  // The numbers the level chooser offers (ANombreMaxAffiche: 8 when <= 0 or > 8).
  std::vector<int32_t> ChoixNombresCumuls(int32_t ANombreMaxAffiche) const;

  // --- Names and elements
  uint32_t Element(const String& ANom) const;
  const String& Nom(uint32_t AElement) const;
  TypeDescriptifColonne* Descriptif(const String& ANom);
  const TypeDescriptifColonne* Descriptif(const String& ANom) const;
  TypeDescriptifColonne* DescriptifElement(uint32_t AElement) { return Descriptif(Nom(AElement)); }
  // Elements of the shown columns in display order, and of the hidden ones ascending.
  std::vector<uint32_t> ElementsAffiches() const;
  std::vector<uint32_t> ElementsCaches() const;
  bool EstCumulee(const String& ANom) const;
  // A new name (a dynamic column): appended to all names and to the display order.
  uint32_t AjouterColonne(const TypeDescriptifColonne& ADescriptif);
  void RetirerColonne(const String& ANom);

  // --- Changes
  void SetVisible(uint32_t AElement, bool AVisible);
  // Moves the name shown at line ADe to the place of the name shown at line AVers (lines from 1).
  void DeplacerAffichee(int32_t ADe, int32_t AVers);
  void RecalculerCumuls();
  bool NombreCumulsPossible(int32_t N) const;
  // The chooser's choice: false (nothing changed) when impossible.
  bool ChoisirNombreCumuls(int32_t N);

  // --- The user's moves
  // From line A to line B of the shown list (lines from 1), with the selected lines.
  bool AccepterDeplacement(int32_t A, int32_t B, const std::vector<int32_t>& ASelection) const;
  // Whether element AElement may go to the hidden side (ASelection: the selected shown elements).
  bool AutoriserMasquage(uint32_t AElement, TypeRequete ARequete, const std::vector<uint32_t>& ASelection) const;

  // --- Results
  // (name, shown) in display order; the number shown.
  int32_t GetEtatColonnes(std::vector<std::pair<String, bool>>& AEtat) const;
  std::vector<TypeDescriptifColonne> GetDescriptifsFinaux() const;

  // --- State
  std::vector<String> ToutesColonnes;    // by long label; element = position + 1
  std::vector<String> OrdreAffichage;    // display order
  std::vector<String> ColonnesCumulees;  // level 1 first
  std::map<String, TypeDescriptifColonne> Descriptifs;
  std::map<int32_t, TypeDescriptifColonne> Surcolonnes;
  int32_t NombreCumuls = 0;
  int32_t NombreCumulsMax = 0;
  bool ToutesFixes = false;
  bool ZeroAutorise = true;
  bool CumulsParMarque = false;
  bool AvecSurcolonnes = false;

 private:
  const TypeDescriptifColonne* Affichee(int32_t ALigne) const;
  std::vector<String> NomsAffiches() const;
};
