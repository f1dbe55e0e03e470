// The list panel's drags and drops: files from outside and drags between
// controls routed to the panel's handlers.
#include "GlisserDeposerSkinListe.h"

#include <QPoint>
#include <algorithm>

#include "grid_qt/SkinListe.h"

TGlisserDeposerSkinListe::TGlisserDeposerSkinListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}

// --- Files dragged from outside

TRect TGlisserDeposerSkinListe::RectDepot(TPoint APoint) {
  TOrvikListe& G = *FPanneau.Grille();
  // From panel to grid coordinates: with the grid at (0, 30), a panel point (10, 50) becomes (10,
  // 20).
  const TPoint P{APoint.X - G.GetLeft(), APoint.Y - G.GetTop()};
  const TListCoord c = G.MouseCoord(P.X, P.Y);
  TRect R;
  // Outside every cell the method leaves here, so OnFileCustomDrag is not raised.
  if (c.X < 0 || c.Y < 0) return R;
  const int32_t F = G.Tailles().GetFixedRows();
  if (c.Y < F) {
    // Only the creation line, the last fixed row, is a target; title rows leave R empty.
    if (c.Y == F - 1 && G.Tailles().GetRQTOptions().Contient(AvecCreation)) {
      TDrawInfoListe D;
      G.CalcDrawInfo(D);
      const TRect LCellule = G.CellRect(c.X, c.Y);
      // Ends at the last column's edge, or at the window's when the columns run past it.
      R = TRect(0, LCellule.Top, std::min(D.HorzExtent, D.HorzGridBoundary), LCellule.Bottom);
    }
  } else {
    R = G.CellRect(c.X, c.Y);
  }
  // Raised even when R is empty over a title row; the point handed over is in grid coordinates.
  if (FPanneau.OnFileCustomDrag) FPanneau.OnFileCustomDrag(&FPanneau, P, c.X, c.Y, R);
  return R;
}

void TGlisserDeposerSkinListe::EntreeFichiers() {
  if (FPanneau.OnFileDragEnter) FPanneau.OnFileDragEnter(&FPanneau);
  FRectDepot = TRect();
}

bool TGlisserDeposerSkinListe::SurvolFichiers(const std::vector<String>& AFichiers, TPoint APoint) {
  // The default answer, which OnFileDragOver receives and may change before it is used.
  bool LAccepter = !AFichiers.empty() && static_cast<bool>(FPanneau.OnFileDrop);
  if (FPanneau.OnFileDragOver) FPanneau.OnFileDragOver(&FPanneau, AFichiers, APoint, LAccepter);
  const TRect R = LAccepter ? RectDepot(APoint) : TRect();
  // Repaints only when the target changes, since this runs again as the mouse moves.
  if (!(R == FRectDepot)) {
    FRectDepot = R;
    FPanneau.Grille()->Invalidate();
  }
  return LAccepter;
}

void TGlisserDeposerSkinListe::DepotFichiers(const std::vector<String>& AFichiers, TPoint APoint) {
  if (FPanneau.OnFileDrop && !AFichiers.empty()) FPanneau.OnFileDrop(&FPanneau, AFichiers, APoint);
  FRectDepot = TRect();
  FPanneau.Grille()->Invalidate();
}

void TGlisserDeposerSkinListe::SortieFichiers() {
  if (FPanneau.OnFileDragLeave) FPanneau.OnFileDragLeave(&FPanneau);
  FRectDepot = TRect();
  FPanneau.Grille()->Invalidate();
}

// --- Drags between controls

void TGlisserDeposerSkinListe::RelierDragDrop(TComponent* AComposant) {
  const auto LRelier = [this](TControleDrag& c) {
    // The handlers keep this object's address, so it must outlive any drag event these controls
    // can raise.
    c.OnDragOver = [this](QWidget* S, QWidget* Src, int32_t X, int32_t Y, TDragState St, bool& A) {
      ListeDragOver(S, Src, X, Y, St, A);
    };
    c.OnDragDrop = [this](QWidget*, QWidget* Src, int32_t X, int32_t Y) { ListeDragDrop(Src, X, Y); };
    c.OnEndDrag = [this](QWidget*, QWidget* T, int32_t X, int32_t Y) { ListeEndDrag(T, X, Y); };
  };
  if (AComposant == &FPanneau && FPanneau.Grille() != nullptr) LRelier(*FPanneau.Grille());
  if (AComposant == nullptr) return;
  for (int32_t i = 0; i < AComposant->ComponentCount(); ++i) {
    TComponent* c = AComposant->Components(i);
    // The panel itself is skipped: its own handlers are where the steps end up and must not be
    // replaced by these.
    if (auto* d = dynamic_cast<TControleDrag*>(c);
        d != nullptr && d != &FPanneau && dynamic_cast<TControl*>(c) != nullptr)
      LRelier(*d);
    // Goes down into windowed children, so nested controls are reached at any depth.
    if (dynamic_cast<TWinControl*>(c) != nullptr) RelierDragDrop(c);
  }
}

QWidget* TGlisserDeposerSkinListe::VuDuPanneau(QWidget* AControle) {
  return AControle != nullptr && (AControle == &FPanneau || FPanneau.isAncestorOf(AControle)) ? &FPanneau : AControle;
}

void TGlisserDeposerSkinListe::ListeDragOver(QWidget* Sender, QWidget* Source, int32_t X, int32_t Y, TDragState State,
                                             bool& Accept) {
  // Converted by way of the screen, as the sender may lie at any depth in the panel. Without a
  // sender the point is taken as it is.
  const QPoint P = Sender != nullptr ? FPanneau.mapFromGlobal(Sender->mapToGlobal(QPoint(X, Y))) : QPoint(X, Y);
  // The qualified name calls TControleDrag's version directly, even if the panel overrides it.
  FPanneau.TControleDrag::DragOver(VuDuPanneau(Source), P.x(), P.y(), State, Accept);
}

void TGlisserDeposerSkinListe::ListeDragDrop(QWidget* Source, int32_t X, int32_t Y) {
  FPanneau.TControleDrag::DragDrop(VuDuPanneau(Source), X, Y);
}

void TGlisserDeposerSkinListe::ListeEndDrag(QWidget* Target, int32_t X, int32_t Y) {
  FPanneau.TControleDrag::DoEndDrag(VuDuPanneau(Target), X, Y);
}
