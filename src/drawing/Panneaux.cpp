/*
 * Implements the layout and painting of simple container and decoration controls, then skinned
 * variants on top of them. Setters store a value, then call Realign when the space left for
 * children changes and Invalidate when the picture does. The flow and grid panels place their
 * children in AlignControls, inside an area already reduced by the bevels and border. A grid first
 * turns its row and column definitions into pixel sizes, and both the placing of children and the
 * cell frames read those sizes afterwards. The splitter works on a sibling control rather than on
 * itself: it changes that control's size and lets the parent's layout move the splitter along.
 */
#include "Panneaux.h"

#include <QChildEvent>
#include <QCursor>
#include <algorithm>
#include <cmath>

#include "CouleursControles.h"
#include "MoteurTexte.h"
#include "OutilsCanevas.h"

namespace {

// Draws ALargeur nested rings one pixel thick and shrinks R past each of them, so the caller goes
// on drawing inside what is left. The top and left lines stop one pixel short, which leaves the
// top-right and bottom-left corners to ABasDroite. A rectangle used up early ends the loop: at 4
// by 4 pixels, two rings fit and a third is not drawn.
void Cadre3D(TCanvas& C, TRect& R, TColor AHautGauche, TColor ABasDroite, int32_t ALargeur) {
  for (int32_t i = 0; i < ALargeur && !R.IsEmpty(); ++i) {
    C.Brush().SetColor(AHautGauche);
    C.FillRect(TRect(R.Left, R.Top, R.Right - 1, R.Top + 1));
    C.FillRect(TRect(R.Left, R.Top, R.Left + 1, R.Bottom - 1));
    C.Brush().SetColor(ABasDroite);
    C.FillRect(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    C.FillRect(TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
    R.Inflate(-1, -1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Panel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{TControlStyleItem::csAcceptsControls, TControlStyleItem::csOpaque});
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut AValeur) {
  FBevelOuter = AValeur;
  // A bevel takes room from the children, so they have to be laid out again as well as the panel
  // repainted.
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut AValeur) {
  FBevelInner = AValeur;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int32_t AValeur) {
  // Kept at 1 or more: a bevel is removed by setting its cut to bvNone, not by a zero width.
  FBevelWidth = std::max(1, AValeur);
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderStyle(TBorderStyle AValeur) {
  FBorderStyle = AValeur;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderWidth(int32_t AValeur) {
  FBorderWidth = std::max(0, AValeur);
  Realign();
  Invalidate();
}
void TCustomPanel::SetShowCaption(bool AValeur) {
  FShowCaption = AValeur;
  // The caption takes no room from the children, so a repaint is enough here and in the caption
  // and alignment setters below.
  Invalidate();
}
void TCustomPanel::SetCaption(StringView ACaption) {
  FCaption = ACaption;
  Invalidate();
}
void TCustomPanel::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  Invalidate();
}
void TCustomPanel::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FVerticalAlignment = AValeur;
  Invalidate();
}

// Must stay equal to the total by which Paint shrinks its rectangle, since the children and the
// caption are placed from this sum. A bvSpace bevel counts like a drawn one. With a single border,
// both bevels on, a bevel width of 2 and a border width of 3, the result is 3 + 2 + 2 + 1 = 8
// pixels on each side.
int32_t TCustomPanel::LargeurBordure() const {
  return FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0) +
         (FBorderStyle == TBorderStyle::bsSingle ? 1 : 0);
}

TRect TCustomPanel::RectAlignement() const {
  TRect R = TWinControl::RectAlignement();
  R.Inflate(-LargeurBordure(), -LargeurBordure());
  return R;
}

// Works from the outside inwards on one shared rectangle: border line, outer bevel, border width,
// inner bevel, then caption. Each step shrinks R, so changing the order moves everything drawn
// after it.
void TCustomPanel::Paint() {
  TCanvas& C = Canvas();
  TRect R = GetClientRect();
  // The caption drawing leaves the brush clear, so a solid style is set again before the fills.
  C.Brush().SetStyle(bsSolid);
  if (FBorderStyle == TBorderStyle::bsSingle) Cadre3D(C, R, CouleurCadreFenetre(), CouleurCadreFenetre(), 1);
  auto Biseau = [&](TBevelCut ACoupe) {
    if (ACoupe == bvLowered) Cadre3D(C, R, CouleurReliefSombre(), CouleurReliefClair(), FBevelWidth);
    if (ACoupe == bvRaised) Cadre3D(C, R, CouleurReliefClair(), CouleurReliefSombre(), FBevelWidth);
    if (ACoupe == bvSpace) R.Inflate(-FBevelWidth, -FBevelWidth);
  };
  Biseau(FBevelOuter);
  R.Inflate(-FBorderWidth, -FBorderWidth);
  Biseau(FBevelInner);
  DessinerCaptionPanneau();
}

// Starts again from the client rectangle instead of taking the one Paint has shrunk, which lets an
// override draw without any state from Paint. The text is read through the virtual GetCaption, so
// a derived class can supply another one.
void TCustomPanel::DessinerCaptionPanneau() {
  if (!FShowCaption || GetCaption().empty()) return;
  TCanvas& C = Canvas();
  TRect R = GetClientRect();
  R.Inflate(-LargeurBordure(), -LargeurBordure());
  uint32_t LFlags = DT_SINGLELINE | DT_EXPANDTABS;
  LFlags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  LFlags |= FVerticalAlignment == taVerticalCenter ? DT_VCENTER
            : FVerticalAlignment == taAlignBottom  ? DT_BOTTOM
                                                   : DT_TOP;
  C.Font().Assign(Font());
  C.Brush().SetStyle(bsClear);
  C.DrawText(GetCaption(), R, LFlags);
}

// ---------------------------------------------------------------------------
// Splitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  // During construction this virtual call runs the version of this class, even for a derived
  // splitter. A derived class with its own override has to call it again from its constructor.
  ApresAlignement();
}

// Reads the direction back from the cursor that ApresAlignement chose. AHorizontal means that the
// drag goes left and right, so the bar itself stands upright. With another cursor the result is
// false and AHorizontal is false too.
bool TSplitter::CurseurDeSeparation(bool& AHorizontal) const {
  const Qt::CursorShape LForme = cursor().shape();
  AHorizontal = LForme == Qt::SplitHCursor;
  return LForme == Qt::SplitHCursor || LForme == Qt::SplitVCursor;
}

void TSplitter::ApresAlignement() {
  const bool LVerticale = GetAlign() == alTop || GetAlign() == alBottom;
  setCursor(LVerticale ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TSplitter::Resize() {
  TGraphicControl::Resize();
  ApresAlignement();
}

// Finds the neighbour by geometry: a visible sibling with the same alignment whose edge coincides
// exactly with the splitter's. Right and Bottom lie just outside a rectangle, so equal values mean
// touching: a left-aligned splitter at Left 100 matches a control whose Right is 100, and one
// ending at 99 is passed over. Alignments other than the four sides give null.
TControl* TSplitter::ControleRedimensionne() const {
  TWinControl* P = GetParent();
  if (P == nullptr) return nullptr;
  for (TControl* C : P->ListeControles()) {
    if (C == this || !C->GetVisible() || C->GetAlign() != GetAlign()) continue;
    const TRect B = C->GetBoundsRect(), S = GetBoundsRect();
    switch (GetAlign()) {
      case alLeft:
        if (B.Right == S.Left) return C;
        break;
      case alRight:
        if (B.Left == S.Right) return C;
        break;
      case alTop:
        if (B.Bottom == S.Top) return C;
        break;
      case alBottom:
        if (B.Top == S.Bottom) return C;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

// A positive ADelta means right or down. That enlarges a control aligned left or top and shrinks
// one aligned right or bottom, hence the opposite signs. The size does not go below MinSize: with
// a width of 50, a delta of -30 and MinSize 30, the width becomes 30 and not 20.
void TSplitter::Deplacer(int32_t ADelta) {
  TControl* C = ControleRedimensionne();
  if (C == nullptr || ADelta == 0) return;
  switch (GetAlign()) {
    case alLeft:
      C->SetWidth(std::max(MinSize, C->GetWidth() + ADelta));
      break;
    case alRight:
      C->SetWidth(std::max(MinSize, C->GetWidth() - ADelta));
      break;
    case alTop:
      C->SetHeight(std::max(MinSize, C->GetHeight() + ADelta));
      break;
    case alBottom:
      C->SetHeight(std::max(MinSize, C->GetHeight() - ADelta));
      break;
    default:
      break;
  }
  // The splitter's own position is not touched above; the parent's layout puts it back against the
  // new edge.
  if (TWinControl* P = GetParent()) P->Realign();
}

void TSplitter::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(AButton, AShift, X, Y);
  if (AButton != mbLeft) return;
  FGlisse = true;
  // Screen coordinates are used instead of X and Y because the splitter moves during the drag, and
  // positions relative to it would shift with it.
  const QPoint P = QCursor::pos();
  FOrigine = (GetAlign() == alTop || GetAlign() == alBottom) ? P.y() : P.x();
}

void TSplitter::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(AShift, X, Y);
  // Styles other than rsUpdate leave the neighbour alone until the button is released.
  if (!FGlisse || ResizeStyle != rsUpdate) return;
  const QPoint P = QCursor::pos();
  const int32_t LPosition = (GetAlign() == alTop || GetAlign() == alBottom) ? P.y() : P.x();
  Deplacer(LPosition - FOrigine);
  // The distance just applied is consumed, so the next event adds just the movement since this
  // one. Without this, moves to 5 and then 8 pixels would add up to 13.
  FOrigine = LPosition;
}

void TSplitter::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TGraphicControl::MouseUp(AButton, AShift, X, Y);
  if (!FGlisse) return;
  FGlisse = false;
  // With rsUpdate the moves have already been applied one by one; applying a distance here is for
  // the other styles, whose FOrigine still holds the press position.
  if (ResizeStyle == rsUpdate) return;
  const QPoint P = QCursor::pos();
  Deplacer(((GetAlign() == alTop || GetAlign() == alBottom) ? P.y() : P.x()) - FOrigine);
}

// ---------------------------------------------------------------------------
// Bevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape AShape) {
  FShape = AShape;
  Invalidate();
}
void TBevel::SetStyle(TBevelStyle AStyle) {
  FStyle = AStyle;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& C = Canvas();
  // A raised bevel is the lowered one with its two colours exchanged, so the shapes below are
  // written once, for the lowered look.
  const TColor LSombre = FStyle == TBevelStyle::bsLowered ? CouleurReliefSombre() : CouleurReliefClair();
  const TColor LClair = FStyle == TBevelStyle::bsLowered ? CouleurReliefClair() : CouleurReliefSombre();
  const int32_t W = GetWidth(), H = GetHeight();
  auto Ligne = [&](TColor ACouleur, const TRect& R) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(ACouleur);
    C.FillRect(R);
  };
  switch (FShape) {
    case TBevelShape::bsBox:
    case TBevelShape::bsFrame: {
      TRect R(0, 0, W, H);
      Cadre3D(C, R, LSombre, LClair, 1);
      // Cadre3D has already shrunk R by one pixel, so this second ring with swapped colours lies
      // just inside the first and the pair reads as a groove.
      if (FShape == TBevelShape::bsFrame) Cadre3D(C, R, LClair, LSombre, 1);
      break;
    }
    case TBevelShape::bsTopLine:
      Ligne(LSombre, TRect(0, 0, W, 1));
      Ligne(LClair, TRect(0, 1, W, 2));
      break;
    case TBevelShape::bsBottomLine:
      // The line shapes are two pixels thick, one per colour, and the bottom and right ones are
      // measured from the far edge: with a height of 50 they fill rows 48 and 49.
      Ligne(LSombre, TRect(0, H - 2, W, H - 1));
      Ligne(LClair, TRect(0, H - 1, W, H));
      break;
    case TBevelShape::bsLeftLine:
      Ligne(LSombre, TRect(0, 0, 1, H));
      Ligne(LClair, TRect(1, 0, 2, H));
      break;
    case TBevelShape::bsRightLine:
      Ligne(LSombre, TRect(W - 2, 0, W - 1, H));
      Ligne(LClair, TRect(W - 1, 0, W, H));
      break;
    case TBevelShape::bsSpacer:
      break;
  }
}

// ---------------------------------------------------------------------------
// Flow panel

TFlowPanel::TFlowPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

void TFlowPanel::SetFlowStyle(TFlowStyle AStyle) {
  FFlowStyle = AStyle;
  Realign();
}
void TFlowPanel::SetAutoWrap(bool AValeur) {
  FAutoWrap = AValeur;
  Realign();
}

// Positions are computed as distances from the start corner and converted to real coordinates at
// the end, so one loop serves the eight styles. The test for rows relies on the declaration order
// of TFlowStyle: inserting or moving a value there changes the direction of the layout.
void TFlowPanel::AlignControls(TRect& R) {
  // Laid out along a main axis (rows for the first four styles, columns for the
  // others), from the start corner the style names, wrapping at the far edge.
  const bool LLignes = static_cast<uint8_t>(FFlowStyle) < 4;
  const bool LInverseX = FFlowStyle == fsRightLeftTopBottom || FFlowStyle == fsRightLeftBottomTop ||
                         FFlowStyle == fsTopBottomRightLeft || FFlowStyle == fsBottomTopRightLeft;
  const bool LInverseY = FFlowStyle == fsLeftRightBottomTop || FFlowStyle == fsRightLeftBottomTop ||
                         FFlowStyle == fsBottomTopLeftRight || FFlowStyle == fsBottomTopRightLeft;
  const int32_t LLongueur = LLignes ? R.Width() : R.Height();
  int32_t LPrincipal = 0, LSecondaire = 0, LEpaisseur = 0;
  for (TControl* C : ListeControles()) {
    if (!C->GetVisible()) continue;
    const TMargins m = C->GetAlignWithMargins() ? C->GetMargins() : TMargins{0, 0, 0, 0};
    const int32_t LW = C->GetWidth() + m.Left + m.Right, LH = C->GetHeight() + m.Top + m.Bottom;
    const int32_t LLong = LLignes ? LW : LH, LLarge = LLignes ? LH : LW;
    // The LPrincipal > 0 test keeps a child longer than the whole line on the line it starts,
    // instead of wrapping before it and leaving an empty one. In a width of 100, children of 60
    // and 50 give 110, so the second starts a new line.
    if (FAutoWrap && LPrincipal > 0 && LPrincipal + LLong > LLongueur) {
      LSecondaire += LEpaisseur;
      LPrincipal = 0;
      LEpaisseur = 0;
    }
    int32_t x = LLignes ? LPrincipal : LSecondaire, y = LLignes ? LSecondaire : LPrincipal;
    // Mirrors the offset for the reversed styles. With R from 0 to 100, an offset of 60 and an
    // outer width of 30, x becomes 100 - 60 - 30 = 10. The outer size includes the margins, which
    // is why the left and top margins are added back afterwards.
    x = LInverseX ? R.Right - x - LW : R.Left + x;
    y = LInverseY ? R.Bottom - y - LH : R.Top + y;
    C->SetBounds(x + m.Left, y + m.Top, C->GetWidth(), C->GetHeight());
    LPrincipal += LLong;
    // The thickest child of a line, margins included, decides where the next line begins.
    LEpaisseur = std::max(LEpaisseur, LLarge);
  }
}

// ---------------------------------------------------------------------------
// Grid panel

TCellItem& TCellCollection::Add() {
  // The reference points into a vector, so a later Add or Clear can invalidate it: fill in the
  // item before adding another. Outside an update bracket the panel is notified while the new item
  // still has its default values.
  FItems.emplace_back();
  Changed();
  return FItems.back();
}

void TCellCollection::Clear() {
  FItems.clear();
  Changed();
}

// Brackets nest, and the panel hears of the changes when the outermost one closes. That
// notification is sent even if nothing was altered in between.
void TCellCollection::EndUpdate() {
  if (FMiseAJour > 0) --FMiseAJour;
  Changed();
}

void TCellCollection::Changed() {
  if (FMiseAJour != 0) return;
  ++FNotifications;
  FPanneau.CollectionModifiee();
}

// A span covers a half-open range: an entry at column 1 with a span of 2 covers columns 1 and 2
// but not 3. Spans below 1 count as 1, and the first matching entry wins. The pointer refers to a
// vector element and stays usable until entries are added or removed.
TControlItem* TControlCollection::ControlItems(int32_t AColumn, int32_t ARow) {
  for (TControlItem& I : FItems)
    if (AColumn >= I.Column && AColumn < I.Column + std::max(1, I.ColumnSpan) && ARow >= I.Row &&
        ARow < I.Row + std::max(1, I.RowSpan))
      return &I;
  return nullptr;
}

TControlItem* TControlCollection::ItemDe(const TControl* AControl) {
  for (TControlItem& I : FItems)
    if (I.Control == AControl) return &I;
  return nullptr;
}

// The grid starts with two columns and two rows of 50 percent. The brackets reduce each pair of
// additions to a single notification.
TGridPanel::TGridPanel(TComponent* AOwner) : TCustomPanel(AOwner), FColonnes(*this), FLignes(*this) {
  FColonnes.BeginUpdate();
  FColonnes.Add();
  FColonnes.Add();
  FColonnes.EndUpdate();
  FLignes.BeginUpdate();
  FLignes.Add();
  FLignes.Add();
  FLignes.EndUpdate();
}

void TGridPanel::CollectionModifiee() { Realign(); }

// Adds an entry for the control or reuses the one it has, so calling it again moves the control
// rather than duplicating it. If either coordinate is negative, both are ignored and a free cell
// is looked for row by row, from left to right.
void TGridPanel::PlacerControle(TControl* AControl, int32_t AColumn, int32_t ARow, int32_t AColumnSpan,
                                int32_t ARowSpan) {
  if (AControl == nullptr) return;
  TControlItem* LItem = FControles.ItemDe(AControl);
  if (LItem == nullptr) {
    FControles.FItems.push_back(TControlItem{AControl});
    LItem = &FControles.FItems.back();
  }
  if (AColumn < 0 || ARow < 0) {
    // Moves the entry out of the grid before the search. A new entry defaults to cell 0, 0 and
    // would otherwise make that cell look occupied by itself.
    LItem->Column = LItem->Row = -1;
    bool LTrouve = false;
    for (int32_t r = 0; r < FLignes.Count() && !LTrouve; ++r)
      for (int32_t c = 0; c < FColonnes.Count() && !LTrouve; ++c)
        if (FControles.ControlItems(c, r) == nullptr) AColumn = c, ARow = r, LTrouve = true;
    if (!LTrouve) {
      if (ExpandStyle == emAddColumns) {
        FColonnes.BeginUpdate();
        FColonnes.Add();
        FColonnes.EndUpdate();
        AColumn = FColonnes.Count() - 1, ARow = 0;
      } else {
        FLignes.BeginUpdate();
        FLignes.Add();
        FLignes.EndUpdate();
        AColumn = 0, ARow = FLignes.Count() - 1;
      }
    }
  }
  LItem->Column = AColumn;
  LItem->Row = ARow;
  LItem->ColumnSpan = std::max(1, AColumnSpan);
  LItem->RowSpan = std::max(1, ARowSpan);
  Realign();
}

void TGridPanel::childEvent(QChildEvent* E) {
  // The removed child may already be in its destructor and no longer be a TControl, so entries are
  // matched by QObject address, without casting the child.
  if (E->type() == QEvent::ChildRemoved) {
    auto& L = FControles.FItems;
    L.erase(std::remove_if(L.begin(), L.end(),
                           [&](const TControlItem& I) { return static_cast<QObject*>(I.Control) == E->child(); }),
            L.end());
  } else if (E->type() == QEvent::ChildAdded) {
    // Children that are not controls are left out by the cast, including one that Qt announces
    // while its QObject base is still being built. The ItemDe test keeps the cell of a control
    // that already has an entry.
    if (auto* C = dynamic_cast<TControl*>(E->child()); C != nullptr && FControles.ItemDe(C) == nullptr) {
      TCustomPanel::childEvent(E);
      PlacerControle(C);
      return;
    }
  }
  TCustomPanel::childEvent(E);
}

// Works in two passes because percentages apply to what remains after the absolute and auto sizes.
// Percent values are weights relative to their own sum, not to 100: with 200 pixels, an absolute
// column of 50 and two percent columns of 30 each, the remaining 150 is split into 75 and 75.
void TGridPanel::Calculer(TCellCollection& ACollection, int32_t ADisponible, bool AColonnes) {
  const int32_t n = ACollection.Count();
  int32_t LFixe = 0;
  double LPourcents = 0;
  for (int32_t i = 0; i < n; ++i) {
    TCellItem& I = ACollection.Items(i);
    if (I.SizeStyle == ssAbsolute) {
      I.Taille = static_cast<int32_t>(std::lround(I.Value));
    } else if (I.SizeStyle == ssAuto) {
      int32_t LMax = 0;
      for (TControlItem& C : FControles.FItems) {
        if (C.Control == nullptr || !C.Control->GetVisible()) continue;
        // A control spanning several cells is skipped, since its size cannot be assigned to one
        // row or column.
        if ((AColonnes ? C.Column : C.Row) != i || (AColonnes ? C.ColumnSpan : C.RowSpan) > 1) continue;
        const TMargins m = C.Control->GetAlignWithMargins() ? C.Control->GetMargins() : TMargins{0, 0, 0, 0};
        // Measures the explicit size rather than the current one, which an earlier layout may have
        // stretched to fill a cell.
        LMax = std::max(LMax, AColonnes ? C.Control->GetExplicitWidth() + m.Left + m.Right
                                        : C.Control->GetExplicitHeight() + m.Top + m.Bottom);
      }
      I.Taille = LMax;
    } else {
      LPourcents += I.Value;
      continue;
    }
    LFixe += I.Taille;
  }
  // If the fixed sizes already exceed the room available, the percent items share 0 instead of a
  // negative amount.
  int32_t LReste = std::max(0, ADisponible - LFixe), LDonne = 0, LDernier = -1;
  for (int32_t i = 0; i < n; ++i) {
    TCellItem& I = ACollection.Items(i);
    if (I.SizeStyle != ssPercent) continue;
    I.Taille = LPourcents > 0 ? static_cast<int32_t>(std::trunc(LReste * I.Value / LPourcents)) : 0;
    LDonne += I.Taille;
    LDernier = i;
  }
  // Truncation can leave a few pixels over, and the last percent item takes them so that the total
  // fills the area. Three equal shares of 100 give 33, 33 and 34.
  if (LDernier >= 0) ACollection.Items(LDernier).Taille += LReste - LDonne;
}

// Adds up the sizes before the cell, starting from the area of the last layout. Spans are not
// included; callers add them. An index past the end gives a zero width or height at the far edge.
TRect TGridPanel::CellRect(int32_t AColumn, int32_t ARow) const {
  int32_t x = FZone.Left, y = FZone.Top;
  for (int32_t c = 0; c < AColumn && c < FColonnes.Count(); ++c) x += FColonnes.Items(c).Taille;
  for (int32_t r = 0; r < ARow && r < FLignes.Count(); ++r) y += FLignes.Items(r).Taille;
  const int32_t w = AColumn < FColonnes.Count() ? FColonnes.Items(AColumn).Taille : 0;
  const int32_t h = ARow < FLignes.Count() ? FLignes.Items(ARow).Taille : 0;
  return TRect(x, y, x + w, y + h);
}

void TGridPanel::AlignControls(TRect& R) {
  ++FMisesEnPage;
  // CellRect measures from FZone, so the zone and both sets of sizes have to be up to date before
  // the loop places anything.
  FZone = R;
  Calculer(FColonnes, R.Width(), true);
  Calculer(FLignes, R.Height(), false);
  for (TControlItem& I : FControles.FItems) {
    TControl* C = I.Control;
    if (C == nullptr || !C->GetVisible()) continue;
    TRect LCellule = CellRect(I.Column, I.Row);
    // A span reaching beyond the last column is cut at the grid's edge, and the same goes for rows
    // below.
    for (int32_t c = I.Column + 1; c < I.Column + I.ColumnSpan && c < FColonnes.Count(); ++c)
      LCellule.Right += FColonnes.Items(c).Taille;
    for (int32_t r = I.Row + 1; r < I.Row + I.RowSpan && r < FLignes.Count(); ++r)
      LCellule.Bottom += FLignes.Items(r).Taille;
    const TMargins m = C->GetAlignWithMargins() ? C->GetMargins() : TMargins{0, 0, 0, 0};
    LCellule =
        TRect(LCellule.Left + m.Left, LCellule.Top + m.Top, LCellule.Right - m.Right, LCellule.Bottom - m.Bottom);
    int32_t w = C->GetExplicitWidth(), h = C->GetExplicitHeight(), x = LCellule.Left, y = LCellule.Top;
    const TAnchors A = C->GetAnchors();
    // Both side anchors, or alClient, stretch the control across the cell. Otherwise it keeps its
    // explicit width: in a cell 100 wide, a control of 40 goes to offset 60 with the right anchor
    // alone, to 30 with neither, and to 0 with the left one alone. The vertical axis follows the
    // same rules.
    if (C->GetAlign() == alClient || (A.Contains(akLeft) && A.Contains(akRight)))
      w = LCellule.Width();
    else if (A.Contains(akRight))
      x = LCellule.Right - w;
    else if (!A.Contains(akLeft))
      x = LCellule.Left + (LCellule.Width() - w) / 2;
    if (C->GetAlign() == alClient || (A.Contains(akTop) && A.Contains(akBottom)))
      h = LCellule.Height();
    else if (A.Contains(akBottom))
      y = LCellule.Bottom - h;
    else if (!A.Contains(akTop))
      y = LCellule.Top + (LCellule.Height() - h) / 2;
    C->SetBounds(x, y, w, h);
  }
}

// ---------------------------------------------------------------------------
// The library's layers

TKVSplitter::TKVSplitter(TComponent* AOwner) : TSplitter(AOwner) {
  ResizeStyle = rsUpdate;
  // The call in the base constructor could not reach this class's override, so it is repeated here
  // to set the thickness.
  ApresAlignement();
}

// The base version has to run first: it sets the cursor from which the direction is then read. The
// fixed thickness of 8 goes with the pixel positions used in Paint.
void TKVSplitter::ApresAlignement() {
  TSplitter::ApresAlignement();
  bool LHorizontal;
  if (!CurseurDeSeparation(LHorizontal)) return;
  if (LHorizontal)
    SetWidth(8);
  else
    SetHeight(8);
}

void TKVSplitter::Paint() {
  TCanvas& C = Canvas();
  // The pointer's position is tested as well as the flag, so the highlight also shows when the
  // splitter is painted under the pointer before an enter event has set FSurvol.
  const bool LSurvol = FSurvol || RectEcran().Contains(TPoint{QCursor::pos().x(), QCursor::pos().y()});
  const TColor LPoignee = CouleurPoigneeSeparateur(LSurvol);
  const TColor LReflet = EstModeSombre() ? CouleurReliefClair() : clWhite;
  bool LHorizontal;
  CurseurDeSeparation(LHorizontal);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(LPoignee);
  if (LHorizontal) {
    // Pixels 3 and 4 are the middle two of the 8, leaving 3 on either side: the grip colour first,
    // then its reflection.
    C.FillRect(TRect(3, 0, 4, GetHeight()));
    C.Brush().SetColor(LReflet);
    C.FillRect(TRect(4, 0, 5, GetHeight()));
  } else {
    C.FillRect(TRect(0, 3, GetWidth(), 4));
    C.Brush().SetColor(LReflet);
    C.FillRect(TRect(0, 4, GetWidth(), 5));
  }
}

void TKVSplitter::SourisEntree() {
  TSplitter::SourisEntree();
  FSurvol = true;
  Invalidate();
}
void TKVSplitter::SourisSortie() {
  TSplitter::SourisSortie();
  FSurvol = false;
  Invalidate();
}

TKVLineSep::TKVLineSep(TComponent* AOwner) : TBevel(AOwner) { SetVertical(false); }

// The thickness of 2 matches the two one-pixel lines that the bevel paints for these shapes. The
// length is left as it was, so a caller changing the direction has to set it.
void TKVLineSep::SetVertical(bool AVertical) {
  FVertical = AVertical;
  if (AVertical) {
    TBevel::SetShape(TBevelShape::bsLeftLine);
    SetWidth(2);
  } else {
    TBevel::SetShape(TBevelShape::bsTopLine);
    SetHeight(2);
  }
}

// Scaling could change the thickness while the painted line stays two pixels, so it is set back to
// 2 after the base class has scaled the rest.
void TKVLineSep::ChangeScale(int32_t M, int32_t D) {
  TBevel::ChangeScale(M, D);
  if (FVertical)
    SetWidth(2);
  else
    SetHeight(2);
}

namespace {
// With both bevels, the border line and the border width gone, LargeurBordure is 0: the children
// get the whole area and the base Paint draws no edge. Hiding the caption leaves it no text to
// draw either.
template <class TPanneau>
void PreparerPanneauSkin(TPanneau& P) {
  P.SetParentBackground(false);
  P.SetDoubleBuffered(false);
  P.SetParentDoubleBuffered(false);
  P.SetStyleElements({});
  InitialiserPoliceParDefaut(&P.Font());
  P.SetBevelOuter(bvNone);
  P.SetBevelInner(bvNone);
  P.SetBevelWidth(1);
  P.SetBorderStyle(TBorderStyle::bsNone);
  P.SetBorderWidth(0);
  P.SetParentFont(false);
  P.SetShowCaption(false);
  P.SetParentColor(true);
}
}  // namespace

TKVCustomFlowPanel::TKVCustomFlowPanel(TComponent* AOwner) : TControleSkinnable<TFlowPanel>(AOwner) {
  PreparerPanneauSkin(*this);
}

TKVCustomGridPanel::TKVCustomGridPanel(TComponent* AOwner) : TControleSkinnable<TGridPanel>(AOwner) {
  SetCouleurDynamique(CouleurFondSkin);
  PreparerPanneauSkin(*this);
}

void TKVCustomGridPanel::SetDrawBorders(bool AValeur) {
  FDrawBorders = AValeur;
  Invalidate();
}

// Sums the sizes from the last layout over the entry's spans, stopping at the grid's edge. Columns
// of 50 and 60 under a span of 2 give a width of 110.
TSize TKVCustomGridPanel::TailleCelluleControle(const TControlItem& AItem) {
  TSize S;
  for (int32_t c = AItem.Column; c < AItem.Column + std::max(1, AItem.ColumnSpan) && c < ColumnCollection().Count();
       ++c)
    S.cx += ColumnCollection().Items(c).Taille;
  for (int32_t r = AItem.Row; r < AItem.Row + std::max(1, AItem.RowSpan) && r < RowCollection().Count(); ++r)
    S.cy += RowCollection().Items(r).Taille;
  return S;
}

TRect TKVCustomGridPanel::RectCelluleControle(const TControlItem* AItem) {
  if (AItem == nullptr || AItem->Column >= ColumnCollection().Count() || AItem->Row >= RowCollection().Count())
    return TRect();
  // Tests the configured Value, not the computed Taille.
  if (ColumnCollection().Items(AItem->Column).Value == 0 || RowCollection().Items(AItem->Row).Value == 0)
    return TRect();
  HandleNeeded();
  TRect R = CellRect(AItem->Column, AItem->Row);
  const TSize S = TailleCelluleControle(*AItem);
  R.Right = R.Left + S.cx;
  R.Bottom = R.Top + S.cy;
  // Overlaps the previous cell by one pixel so that adjacent frames share a line instead of
  // showing a double one. If column 0 covers 0 to 50, its frame ends on pixel 49; column 1 starts
  // at 50 and its frame is moved back to 49. The first column and row have no neighbour to share
  // with.
  if (AItem->Column > 0 && R.Width() > 0) R.Left -= 1;
  if (AItem->Row > 0 && R.Height() > 0) R.Top -= 1;
  return R;
}

void TKVCustomGridPanel::Paint() {
  // The base class paints first so that the frames lie on top. They are drawn per control entry,
  // so a cell that no entry covers gets no frame.
  TControleSkinnable<TGridPanel>::Paint();
  if (!FDrawBorders) return;
  TCanvas& C = Canvas();
  C.Brush().SetColor(CouleurCadreSkin());
  for (int32_t i = 0; i < ControlCollection().Count(); ++i) {
    TRect R = RectCelluleControle(&ControlCollection().Items(i));
    if (!R.IsEmpty()) C.FrameRect(R);
  }
}
