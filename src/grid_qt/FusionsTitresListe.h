// The grid's title merges: title cells of neighbouring columns that share a
// group on one title row are drawn as one cell, with the group's text. A group
// is a number above 0 given to a (column name, title row) pair; 0 is no group.
// A title cell without a group spans down the title rows where its column has
// none (the creation row is not a title row), from the first group given on.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::FusionsTitres();
// the part reads the grid's columns, widths and heights (its friend) for the
// merged rectangles. Emptying the grid's columns forgets the groups, not the
// texts. Everything runs on the GUI thread.
//
//   Grille->FusionsTitres().DefinirFusionTitre(u"Debit"_s, 1, 0);
//   Grille->FusionsTitres().DefinirFusionTitre(u"Credit"_s, 1, 0);
//   Grille->FusionsTitres().DefinirTexteFusion(1, u"Montants"_s);
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class TOrvikListe;

class TFusionsTitresListe {
 public:
  explicit TFusionsTitresListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TFusionsTitresListe(const TFusionsTitresListe&) = delete;
  TFusionsTitresListe& operator=(const TFusionsTitresListe&) = delete;

  // The key of a (title row, column name) pair.
  static String CleFusionTitre(int32_t ARow, const String& ANom);
  // The column's title cell on row ARow joins group AGroupe (0: leaves its group); the columns are laid again.
  void DefinirFusionTitre(const String& ANom, uint32_t AGroupe, int32_t ARow);
  // The group of the column's title cell on row ARow; 0 when none.
  uint32_t GetFusionTitre(const String& ANom, int32_t ARow) const;
  void DefinirTexteFusion(int32_t AGroupe, const String& ATexte);
  // The text of a merge group; false when none.
  bool TexteFusion(uint32_t AGroupe, String& ATexte) const;
  // The title cell ARect of the column ANom at display position ACol on row ARow widened over its group's
  // neighbours (never into the fixed columns when it scrolls; AVisibleOnly: up to the last visible column), or,
  // without a group, lengthened down the title rows (and up when AForce or no row of the column has a group);
  // the group, 0 when none. ARect stays as it is while no group was ever given.
  uint32_t RectFusionTitre(const String& ANom, int32_t ACol, TRect& ARect, int32_t ARow, bool AForce,
                           bool AVisibleOnly);
  // Forgets every group (the grid's columns were emptied); the texts stay.
  void ViderGroupes() noexcept { FGroupes.clear(); }

 private:
  TOrvikListe& FGrille;
  bool FActif = false;  // a group was given once
  std::unordered_map<String, uint32_t> FGroupes;
  std::map<int32_t, String> FTextes;
};
