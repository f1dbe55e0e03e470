// The in-cell button's menu and filled look (the grid's factory and registry: PrimitivesListe.cpp).
#include "grid_qt/ControlesDessinListe.h"

#include "controls/PopupMenu.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "drawing/UtilitairesControles.h"

void TCellButton::AfficherMenu(int32_t X, int32_t Y) {
  auto* LMenu = dynamic_cast<TKVPopupMenu*>(PopupMenu);
  if (LMenu == nullptr || Hote() == nullptr) return;
  const QPoint P = Hote()->mapToGlobal(QPoint(X, Y));
  LMenu->PopupComponent = Hote();
  LMenu->Popup(P.x(), P.y());
}

void TCellButton::Paint() {
  // Drawn straight into the grid's picture a button has no background of its own: the filled look
  // gives it one at rest, as its other states have (its imposed colour, else the face of a button).
  if (FondPlein && Etat() == FBITI_Normal)
    if (TCanvas* C = CanvasPourPeindre(); C != nullptr) {
      C->Brush().SetStyle(bsSolid);
      C->Brush().SetColor(PinceauImpose() ? CouleurPinceau() : CouleurFondSkin());
      C->FillRect(GetBoundsRect());
    }
  TDrawButton::Paint();
}
