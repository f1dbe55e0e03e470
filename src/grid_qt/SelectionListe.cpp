// What the user selects in the grid and how the keyboard moves the current cell
// and the selection; the characters typed go to the type-ahead
// (grid_qt/FrappeListe.h).
#include <QKeyEvent>
#include <algorithm>

#include "controls/EditionBase.h"
#include "controls/RoutinesFiches.h"
#include "grid_qt/OrvikListe.h"

namespace {

constexpr uint16_t CToucheControle = 17;  // the virtual key of Ctrl

}  // namespace

// ---------------------------------------------------------------------------
// Keyboard

void TOrvikListe::keyPressEvent(QKeyEvent* AEvenement) {
  // Offers the key twice: as a virtual key to KeyDown, then as a character to KeyPress. Either one
  // consumes it by setting it to 0; a key that both leave alone goes to the base class.
  const TShiftState LShift = EtatShiftDepuisQt(AEvenement->modifiers());
  if (uint16_t LTouche = ToucheVirtuelleDepuisQt(AEvenement->key()); LTouche != 0) {
    KeyDown(LTouche, LShift);
    if (LTouche == 0) {
      AEvenement->accept();
      return;
    }
  }
  const QString LTexte = AEvenement->text();
  // Keys without text, and characters that take two UTF-16 units, skip KeyPress.
  if (LTexte.size() == 1) {
    char16_t c = LTexte.at(0).unicode();
    KeyPress(c, LShift);
    if (c == 0) {
      AEvenement->accept();
      return;
    }
  }
  TWinControl::keyPressEvent(AEvenement);
}

void TOrvikListe::keyReleaseEvent(QKeyEvent* AEvenement) {
  uint16_t LTouche = ToucheVirtuelleDepuisQt(AEvenement->key());
  if (AEvenement->key() == Qt::Key_Control) LTouche = CToucheControle;
  if (LTouche != 0) KeyUp(LTouche, EtatShiftDepuisQt(AEvenement->modifiers()));
  TWinControl::keyReleaseEvent(AEvenement);
}

void TOrvikListe::KeyUp(uint16_t& Key, TShiftState Shift) {
  // Releasing Ctrl removes the crosshair at once.
  if (FSurvol.RetirerCroix()) PresenterImage();
  FListe->KeyUp(Key, Shift);
}

// Works out a target cell T and a view origin L on copies, then selects, scrolls and moves the
// current cell, in that order. The owner's handler and the inner list see the key first and can
// stop it by zeroing it. Key is zeroed when a move is made, and stays set when the target is
// unchanged or refused, so keyPressEvent can still pass on its character.
void TOrvikListe::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key != 0) FListe->KeyDown(Key, Shift);
  if (Key == 0) return;
  // A refused key, or a grid with no row below the fixed ones, swallows the key, so no character
  // follows it.
  if (!AccepterTouche(Key, Shift) || FTailles.GetFixedRows() >= FTailles.GetRowCount()) {
    Key = 0;
    return;
  }
  TDrawInfoListe D;
  CalcDrawInfo(D);
  TListCoord T = FCurrent, L = FTopLeft;
  const TListCoord P = FGeometrie.GetNombreVisibles(D);
  const bool LCtrl = Shift.Contains(TShiftStateItem::ssCtrl);
  const auto LRestreindreVue = [&] {
    const TListCoord LMax = FGeometrie.CalcMaxTopLeft({FTailles.GetColCount() - 1, FTailles.GetRowCount() - 1}, D);
    TGeometrieListe::RestreindreCoord(L, FTailles.GetFixedCols(), FTailles.GetFixedRows(), LMax.X, LMax.Y);
  };
  // With Ctrl, the page keys stay inside the visible rows, and Home and End go to the first and
  // last cell, changing the column too. Without it, they change the row only.
  if (LCtrl) {
    switch (Key) {
      case VK_PRIOR:
        T.Y = FTopLeft.Y;
        break;
      case VK_NEXT:
        T.Y = D.LastFullVisibleRow;
        break;
      case VK_END:
        T = {FTailles.GetColCount() - 1, FTailles.GetRowCount() - 1};
        break;
      case VK_HOME:
        T = {FTailles.GetFixedCols(), FTailles.GetFixedRows()};
        break;
      case VK_UP:
      case VK_DOWN:
        // The view scrolls by one selectable row; the current cell stays.
        if (Key == VK_UP)
          FSelection.LigneSelectionnablePrecedente(L);
        else
          FSelection.LigneSelectionnableSuivante(L);
        LRestreindreVue();
        FPosition.SetTopLeft(L.X, L.Y);
        DonnerFocusSiPossible(this);
        Key = 0;
        return;
      default:
        break;
    }
  } else {
    switch (Key) {
      // T is not changed here, so Escape ends at the unchanged-target test with Key still set.
      case VK_ESCAPE:
        if (CanEditModify() && (FEdition.GetEtatSouris() & 4) != 0) FListe->SelectionChangee();
        break;
      case VK_PRIOR:
        // With 1 fixed row and 10 visible rows, row 15 goes to 5, while row 10 stops at row 1.
        T.Y = T.Y > FTailles.GetFixedRows() + P.Y - 1 ? T.Y - P.Y : FTailles.GetFixedRows();
        break;
      case VK_NEXT:
        // With 50 rows and 10 visible, row 38 goes to 48, while row 39 stops at the last row, 49.
        T.Y = T.Y < FTailles.GetRowCount() - 1 - P.Y ? T.Y + P.Y : FTailles.GetRowCount() - 1;
        break;
      case VK_HOME:
        T.Y = FTailles.GetFixedRows();
        break;
      case VK_END:
        T.Y = FTailles.GetRowCount() - 1;
        break;
      case VK_UP:
        if (T.Y > FTailles.GetFixedRows()) FSelection.LigneSelectionnablePrecedente(T);
        break;
      case VK_DOWN:
        if (T.Y < FTailles.GetRowCount() - 1) FSelection.LigneSelectionnableSuivante(T);
        break;
      case VK_LEFT:
      case VK_RIGHT:
        // Left and right change column only when cells are selectable; otherwise they walk the
        // tree. The inner max keeps the upper bound from falling below the lower one when all
        // columns are fixed, which std::clamp requires.
        if (FTailles.GetOptions().Contient(goCellSelect))
          T.X = std::clamp(T.X + (Key == VK_LEFT ? -1 : 1), FTailles.GetFixedCols(),
                           std::max(FTailles.GetFixedCols(), FTailles.GetColCount() - 1));
        else
          MouvementArborescent(T, Key == VK_RIGHT);
        break;
      case VK_DELETE:
        FSelection.DemanderSuppressionSelection();
        return;
      default:
        break;
    }
  }
  // Letters and other keys with no case above also end here, Key untouched, which is how they
  // reach KeyPress and the type-ahead.
  if (T == FCurrent) {
    DonnerFocusSiPossible(this);
    return;
  }
  // Targets taken from the view or the tree are brought back into the selectable area before the
  // selection is asked about them.
  TGeometrieListe::RestreindreCoord(T, FTailles.GetFixedCols(), FTailles.GetFixedRows(), FTailles.GetColCount() - 1,
                                    FTailles.GetRowCount() - 1);
  if (!FSelection.PeutSelectionner(T, true)) return;
  // The type-ahead ends only once the move is accepted; a refused target leaves it running.
  FFrappe.FinRecherche();
  // A range needs both the multiple selection option and Shift. With nothing selected yet there is
  // no start for it, and the target is selected alone.
  const bool LPlage = FTailles.GetRQTOptions().Contient(AvecMultiSelec) && Shift.Contains(TShiftStateItem::ssShift);
  if (FTailles.GetOptions().Contient(goCellSelect)) {
    if (LPlage && !FCellulesSelectionnees.empty())
      FSelection.SelectionnerBlocCellules(FCellulesSelectionnees[0], T);
    else
      FSelection.SelectionnerCellule(T);
  } else if (LPlage && !FLignesSelectionnees.IsEmpty()) {
    FSelection.SelectionnerPlage(T);
  } else {
    FSelection.SelectionnerLigneUnique(T);
  }
  // With L.Y at 5 and 10 visible rows, rows 5 to 14 leave the view still; row 15 makes 15 the
  // wanted top row, which the limit below may lower.
  if (T.Y < L.Y || T.Y > L.Y + P.Y - 1) L.Y = T.Y;
  if (T.X < L.X || T.X > L.X + P.X) L.X = T.X;
  if (!(L == FTopLeft)) {
    const TListCoord LMax = FGeometrie.CalcMaxTopLeft({FTailles.GetColCount() - 1, FTailles.GetRowCount() - 1}, D);
    TGeometrieListe::RestreindreCoord(L, FTailles.GetFixedCols(), FTailles.GetFixedRows(), LMax.X, LMax.Y);
    // Compared again because the limits may have brought L back to the present origin.
    if (!(L == FTopLeft)) FPosition.SetTopLeft(L.X, L.Y);
  }
  FPosition.MoveCurrent(T.X, T.Y);
  Key = 0;
  DonnerFocusSiPossible(this);
}

// Right opens a closed node and left closes an open one, leaving T alone, so KeyDown stops without
// touching the selection. On a row that cannot be opened, left aims T at the parent and right at
// the first child.
void TOrvikListe::MouvementArborescent(TListCoord& T, bool ADroite) {
  uint32_t LNumero = 0;
  if (!ArticleDeLigne(T.Y, LNumero, true)) return;
  TypeInfoCumul LCumul;
  bool LDeployable = FInterfaceur->GetInfosCumul(LNumero, LCumul) && LCumul.EstDeployable();
  if (LDeployable) {
    LCumul.NumeroArticle = LNumero;
    TypeInfosCell LInfos;
    // Each displayed column may withdraw the right to open the node; the first that does ends the
    // loop, and the row is then treated as a plain one.
    for (TAbstractInfoColonne* c : FTablesColonnes.ColonnesAffichees().Elements()) {
      c->CompleterInfosCumul(LNumero, LCumul, LInfos);
      if (!LCumul.EstDeployable()) {
        LDeployable = false;
        break;
      }
    }
  }
  if (LDeployable) {
    // A node already in the wanted state is left as it is; right on an open node does not go down
    // to its child.
    if (ADroite != LCumul.GetEstDeploye()) FDeploiement.DeployerCumul(LCumul, ADroite);
    return;
  }
  TIndexXi* LIndex = FInterfaceur->GetIndexTri();
  uint32_t LCible = 0;
  if (!ADroite) {
    LCible = FInterfaceur->GetPere(LNumero);
  } else {
    const std::vector<uint32_t> LFils = FInterfaceur->GetListeFils(LNumero, false, true);
    if (!LFils.empty()) LCible = LFils.front();
  }
  // 0 stands for no parent or no child, and T then stays on its row.
  if (LCible == 0 || LIndex == nullptr) return;
  // Ranks start at 1 below the fixed rows: with 2 fixed rows, rank 1 is row 2 and rank 3 is row 4.
  // A target without a positive rank leaves T alone.
  if (const int32_t LRang = LIndex->GetRang(LCible); LRang > 0) T.Y = LRang + FTailles.GetFixedRows() - 1;
}

// ---------------------------------------------------------------------------
// Typed characters, which go to the type-ahead

void TOrvikListe::KeyPress(char16_t& Key, TShiftState Shift) {
  // Ctrl and Alt combinations keep their Key, so keyPressEvent hands them to the base class
  // instead of the type-ahead.
  if (Shift.Contains(TShiftStateItem::ssCtrl) || Shift.Contains(TShiftStateItem::ssAlt)) return;
  FFrappe.Frapper(Key);
}
