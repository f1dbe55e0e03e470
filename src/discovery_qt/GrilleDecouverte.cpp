/*
 * Turns clicks and keys on a list grid into calls that select, validate or remove a row. Two row
 * counts meet here: grid rows start at 0 and include the fixed rows, data rows start at 1. LigneEn
 * converts a point to a data row, and the gestures convert back with fixed rows + data row - 1
 * before they call Valider.
 */
#include "GrilleDecouverte.h"

#include <QKeyEvent>
#include <QMouseEvent>

TGrilleDecouverte::TGrilleDecouverte(TComponent* AOwner, int32_t ALignesFixes)
    // The grid's owner is this object's first base, already made (a base initialised, nothing thrown).
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing)
    : TOrvikListe(static_cast<TProprietaireGrilleDecouverte*>(this), AOwner) {
  // The fixed rows are set while one more row exists, then the count drops to them alone, so
  // NombreLignes() starts at 0.
  Tailles().SetRowCount(ALignesFixes + 1);
  Tailles().SetFixedRows(ALignesFixes);
  Tailles().SetFixedCols(0);
  Tailles().SetRowCount(ALignesFixes);
}

int32_t TGrilleDecouverte::LigneSelectionnee() const {
  const TypeEnsemble<uint32_t>& s = LignesSelectionnees();
  return s.IsEmpty() ? 0 : static_cast<int32_t>(s[0]);
}

void TGrilleDecouverte::SelectionnerLigne(int32_t ALigne) {
  TypeEnsemble<uint32_t> s;
  // A row outside 1..NombreLignes() leaves the set empty and so clears the selection. SurSelection
  // is called either way, even when the same row is chosen again.
  if (ALigne >= 1 && ALigne <= NombreLignes()) s.Add(static_cast<uint32_t>(ALigne));
  SetLignesSelectionnees(s);
  Invalidate();
  if (SurSelection) SurSelection();
}

void TGrilleDecouverte::SetNombreLignes(int32_t ANombre) {
  Tailles().SetRowCount(Tailles().GetFixedRows() + ANombre);
  // This drop does not call SurSelection; a caller whose state depends on the selection has to
  // refresh it itself.
  if (LigneSelectionnee() > ANombre) SetLignesSelectionnees({});
  Invalidate();
}

int32_t TGrilleDecouverte::LigneEn(int32_t X, int32_t Y) {
  const TListCoord c = MouseCoord(X, Y);
  if (c.Y < 0) return -2;
  // Tested before the plain fixed rows, since the creation row is one of them. With 2 fixed rows,
  // grid row 0 gives 0, row 1 gives -1 and row 2 gives 1.
  if (Tailles().GetRQTOptions().Contient(AvecCreation) && c.Y == Tailles().GetFixedRows() - 1) return -1;
  if (c.Y < Tailles().GetFixedRows()) return 0;
  return c.Y - Tailles().GetFixedRows() + 1;
}

void TGrilleDecouverte::Valider(int32_t ARow) {
  if (SurValidation) SurValidation(ARow);
}

void TGrilleDecouverte::mousePressEvent(QMouseEvent* AEvenement) {
  TOrvikListe::mousePressEvent(AEvenement);
  if (AEvenement->button() != Qt::LeftButton) return;
  const int32_t r = LigneEn(int32_t(AEvenement->position().x()), int32_t(AEvenement->position().y()));
  if (r > 0) SelectionnerLigne(r);
}

void TGrilleDecouverte::mouseDoubleClickEvent(QMouseEvent* AEvenement) {
  TOrvikListe::mouseDoubleClickEvent(AEvenement);
  if (AEvenement->button() != Qt::LeftButton) return;
  const int32_t r = LigneEn(int32_t(AEvenement->position().x()), int32_t(AEvenement->position().y()));
  // With 2 fixed rows, data row 1 validates grid row 2 and the creation row validates grid row 1.
  if (r > 0) Valider(Tailles().GetFixedRows() + r - 1);
  if (r == -1) Valider(Tailles().GetFixedRows() - 1);
}

void TGrilleDecouverte::keyPressEvent(QKeyEvent* AEvenement) {
  const int32_t s = LigneSelectionnee();
  switch (AEvenement->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (s > 0) Valider(Tailles().GetFixedRows() + s - 1);
      return;
    case Qt::Key_Delete:
      if (s > 0 && SurSuppression) SurSuppression();
      return;
    case Qt::Key_Down:
      if (s < NombreLignes()) SelectionnerLigne(s + 1);
      return;
    case Qt::Key_Up:
      if (s > 1) SelectionnerLigne(s - 1);
      return;
    default:
      TOrvikListe::keyPressEvent(AEvenement);
  }
}

void DessinerTexteCellule(TOrvikListe* AGrille, const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                          TFontStyles AStyle, TColor ACouleur) {
  // The whole cell is filled before R shrinks, because the text is drawn with a clear brush.
  AGrille->Peintres().FillStdCell(ARect, AEtat);
  TRect R = ARect;
  R.Left += AGrille->Mesures().ZoomerAuDPI(5) - AGrille->Mesures().MargeTexte();
  R.Top += AGrille->Mesures().ZoomerAuDPI(2);
  AGrille->Peintres().DrawStdCell(R, ATexte, AEtat, taLeftJustify, AStyle, ACouleur, bsClear);
}
