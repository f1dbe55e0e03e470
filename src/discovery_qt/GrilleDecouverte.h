// The grid of this library's lists (the servers found, the allowed address
// blocks): the list grid with its rows read straight from the screen's own
// list, a title row (and a creation row), and the gestures the screens need: a click selects
// the data row under the mouse, the arrows move the selection, a double
// click or Enter validates the row (the creation row included), Delete asks
// for the removal of the selected row, and so does a row dragged out of the
// grid when the grid allows removals. A row dragged is captioned by
// TexteGlisse, a cell's hint is TexteBulle's (empty: the grid's own caption
// or hint).
#pragma once

#include <cstdint>
#include <functional>

#include "grid_qt/OrvikListe.h"

// The grid's owner as the grid calls it: the caption of a dragged row, and the removal a row dragged
// out of the grid asks for. A base of the grid listed before TOrvikListe, so it lives as long as the grid
// does.
class TProprietaireGrilleDecouverte : public TProprietaireListe {
 public:
  // The caption of a dragged row (grid coordinates), empty: the grid's own.
  std::function<String(int32_t ARow)> TexteGlisse;
  String SurDragTitle(const TListCoord& ACellule) override { return TexteGlisse ? TexteGlisse(ACellule.Y) : String(); }
  // The hint of a cell (grid coordinates); empty: the grid's own (the cell's text as drawn).
  std::function<String(int32_t ACol, int32_t ARow)> TexteBulle;
  bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) override {
    if (TexteBulle) AHint = TexteBulle(ACol, ARow);
    return !AHint.empty();
  }
  void SurSuppression() override { SuppressionDemandee(); }

 protected:
  virtual void SuppressionDemandee() {}
};

class TGrilleDecouverte : private TProprietaireGrilleDecouverte, public TOrvikListe {
 public:
  // ALignesFixes: the title row, and the creation row below it when there is one.
  explicit TGrilleDecouverte(TComponent* AOwner, int32_t ALignesFixes = 1);

  // The selected data row (from 1), 0 when none.
  int32_t LigneSelectionnee() const;
  // Selects one data row (0: none) and tells SurSelection.
  void SelectionnerLigne(int32_t ALigne);
  // The data rows now (the grid's rows follow; the selection is dropped beyond them).
  void SetNombreLignes(int32_t ANombre);
  int32_t NombreLignes() const { return Tailles().GetRowCount() - Tailles().GetFixedRows(); }
  // The data row (from 1) under a client point: 0 for the title, -1 for the creation row, -2 outside.
  int32_t LigneEn(int32_t X, int32_t Y);
  // The grid row validated (ARow: grid row, the creation row included).
  void Valider(int32_t ARow);

  std::function<void()> SurSelection;
  std::function<void(int32_t ARow)> SurValidation;
  using TProprietaireGrilleDecouverte::TexteBulle;
  using TProprietaireGrilleDecouverte::TexteGlisse;
  // The removal of the selected row, asked by Delete or by a row dragged out of the grid (the grid
  // drags rows only with its option AvecSuppression).
  std::function<void()> SurSuppression;
  // The caption of a row dragged from that cell (what the grid's drag start asks).
  String TexteGlissement(const TListCoord& ACellule) { return SurDragTitle(ACellule); }

 protected:
  void SuppressionDemandee() override {
    if (SurSuppression) SurSuppression();
  }
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
};

// The text of a cell drawn 5 pixels from the left and 2 from the top, as the search's list draws them.
void DessinerTexteCellule(TOrvikListe* AGrille, const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                          TFontStyles AStyle, TColor ACouleur = clNone);
