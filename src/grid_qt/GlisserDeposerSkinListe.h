// The list panel's drags and drops: files dragged in from outside (their local
// paths only, within CMaxFichiersDeposes and CMaxLongueurChemin; accepted once
// the panel's OnFileDrop is set, the cell or creation row under the mouse
// highlighted) and drags between controls, whose steps over the grid and the
// children taking part reach the panel's own handlers (OnDragOver, OnDragDrop,
// OnEndDrag), a source or target inside the panel seen as the panel itself.
//
// The panel (SkinListe.h) owns one, reached by
// TKVCustomSkinListe::GlisserDeposer(), and hands it its Qt drag events; the
// part raises the panel's events. Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/EtatDrag.h"
#include "base/TypesGraphiques.h"

class QWidget;
class TComponent;
class TKVCustomSkinListe;

class TGlisserDeposerSkinListe {
 public:
  explicit TGlisserDeposerSkinListe(TKVCustomSkinListe& APanneau);
  TGlisserDeposerSkinListe(const TGlisserDeposerSkinListe&) = delete;
  TGlisserDeposerSkinListe& operator=(const TGlisserDeposerSkinListe&) = delete;

  // --- Files dragged from outside
  // The rectangle a drop at a panel point highlights: the grid cell under it, the whole creation row, none
  // elsewhere; the panel's OnFileCustomDrag may change it.
  TRect RectDepot(TPoint APoint);
  const TRect& RectSurligneDepot() const noexcept { return FRectDepot; }
  void EntreeFichiers();
  // Whether the files would be taken at the point (the grid shows the highlight when it changed).
  bool SurvolFichiers(const std::vector<String>& AFichiers, TPoint APoint);
  void DepotFichiers(const std::vector<String>& AFichiers, TPoint APoint);
  void SortieFichiers();

  // --- Drags between controls
  // Routes the drag steps of AComposant's children that take part (and of the grid when AComposant is the
  // panel) to the panel's handlers; the panel runs it at its creation.
  void RelierDragDrop(TComponent* AComposant);

 private:
  // A control inside the panel is seen as the panel.
  QWidget* VuDuPanneau(QWidget* AControle);
  void ListeDragOver(QWidget* Sender, QWidget* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  void ListeDragDrop(QWidget* Source, int32_t X, int32_t Y);
  void ListeEndDrag(QWidget* Target, int32_t X, int32_t Y);

  TKVCustomSkinListe& FPanneau;
  TRect FRectDepot;
};
