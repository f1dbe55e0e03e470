// TLibellesListeSelec, the captions of a selection list's panel (a part of
// TListeSelec, ListeSelec.h, which Libelles() reaches): the selection and
// extraction captions, the extraction's hint and the free zone, as the list
// computes them at each refresh of the panel. A caption is automatic (the
// panel's own) until a supplier takes it over: the screen's, the content's
// (LibelleSelection, LibelleExtraction), or on a check list the count of
// checked lines. The frame shows the values in the panel's strip.
#pragma once

#include <cstdint>

#include "lists_qt/ContenuSelec.h"

class TLibellesListeSelec {
 public:
  struct TValeurs {
    String Selection, Extraction, HintExtraction, ZoneLibre;
    bool SelectionAutomatique = true, ExtractionAutomatique = true;
    // With the check column: no line shows as (partly) checked.
    bool SelectionGrisee = false;
  };
  const TValeurs& Valeurs() const noexcept { return FValeurs; }

  // Suppliers the screens set; the extraction and selection ones are copied from the content.
  TypeFournisseurLibelle FournisseurLibelleExtraction, FournisseurLibelleSelection;
  TypeFournisseurLibelle FournisseurHintExtraction, FournisseurZoneLibre;

  // The values computed again: while automatic, the content's suppliers are taken over, and for the
  // selection ASelectionParDefaut when the content has none (the check count of a check list; empty:
  // the caption stays automatic). AGrisee: no line shows as checked.
  void Calculer(const TContenuSelec* AContenu, const TypeFournisseurLibelle& ASelectionParDefaut, bool AGrisee);
  // The count of checked lines changed: the selection caption shows it unless it is automatic
  // (false then, nothing to show).
  bool NoterNombreCoches(int32_t ANombre, bool AGrisee);
  // Another content: the captions are automatic again, the content's suppliers go.
  void Reinitialiser();

 private:
  TValeurs FValeurs;
};
