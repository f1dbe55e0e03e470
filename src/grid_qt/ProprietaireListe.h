// What the grid asks of and tells the list panel that owns it. The panel
// implements it; each operation's default is what the grid does when the panel
// has no handler for it (the answers of a panel without events), so a host
// overrides only what it carries. The grid never owns its panel.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "grid/TypesListe.h"

class TCanvas;
class TCurseurTri;
class TOrvikListe;
class TWinControl;

class TProprietaireListe {
 public:
  virtual ~TProprietaireListe() = default;

  // --- Notifications of the grid
  virtual void PreTopLeftChanged(const TListCoord&, const TListCoord&) {}
  // The panel re-lays out, refreshes its scroll bars and raises its event.
  virtual void TopLeftChanged() {}
  virtual void RowCountChanging() {}
  virtual void RowCountChanged() {}
  virtual void RowHeightsChanged() {}
  virtual void ColWidthsChanged() {}
  // The width of the column numbered ANumero changed.
  virtual void SurTailleColonneChangee(int32_t) {}
  // The grid's counts changed.
  virtual void TailleChangee() {}
  virtual void Click() {}
  // A total line (ANumero: its article, 0 for all) was expanded or collapsed.
  virtual void SurDeploiement(bool, uint32_t) {}
  // A data source was bound: captions and buttons follow.
  virtual void RafraichirLibellesEtBoutons() {}
  // A column update bracket, and a column moved by the user's settings.
  virtual void DebutMiseAJourColonnes() {}
  virtual void FinMiseAJourColonnes() {}
  virtual void ColonneDeplacee(int32_t, int32_t) {}

  // The screen's creation, modification and deletion requests.
  virtual void SurCreation() {}
  virtual void SurModification() {}
  virtual void SurSuppression() {}

  // --- Questions
  virtual bool SelectCell(int32_t, int32_t) { return true; }
  // Whether the data row of grid row ARow may be selected.
  virtual bool PeutSelectionnerLigne(int32_t) { return true; }
  virtual bool BarreVerticaleActive() { return true; }
  // A coordinator of multi-list exports holds the zoom.
  virtual bool AvecCoordinateurExport() { return false; }

  // --- The search bar
  virtual bool BarreRechercheVisible() { return false; }
  virtual void RelancerRecherche() {}
  virtual void FermerBarreRecherche(bool /*ARestaurerSelection*/) {}

  // --- Sort cursors (0 to 2)
  virtual int32_t NombreTris() { return 0; }
  virtual TCurseurTri* CurseurTri(int32_t) { return nullptr; }
  // After a column was hidden, each cursor re-applies its column.
  virtual void ReappliquerCurseursTri() {}
  virtual bool EstColonneFixeDroite(int32_t) { return false; }
  // The screen's veto on a sort column; false when the panel has no handler.
  virtual bool AvecSurAutoriserTri() { return false; }
  virtual bool SurAutoriserTri(const String&) { return true; }
  // Sorts the list again with the cursor on the column numbered ANumero, ascending.
  virtual void AppliquerCurseurTri(TCurseurTri*, int32_t) {}

  // --- Captions
  virtual void RelayoutBarreHorizontale() {}
  virtual void RafraichirLibelles() {}

  // --- The panel's drawing areas for in-cell primitives (targets 2 and 3)
  virtual TWinControl* HotePanneau() { return nullptr; }
  // The panel's first (1) or second (2) extra picture's canvas, prepared on demand.
  virtual TCanvas* CanvasImagePanneau(int32_t) { return nullptr; }
  virtual TCanvas* CanvasEcranPanneau() { return nullptr; }
  virtual bool MiseEnPageEnAttente() { return false; }
  virtual void RafraichirPanneau() {}
};
