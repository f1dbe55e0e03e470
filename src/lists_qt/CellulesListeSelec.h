// TCellulesListeSelec, the cells of a selection list (a part of TListeSelec,
// ListeSelec.h, which Cellules() reaches), as a delegate of its view: it paints
// the check, data, title and fixed bottom cells from the display options the
// content fills (OptionsAffichageSelec.h: painter family, merged columns, cell
// buttons, click zones for glyph and picture hints, HTML), fits the row heights
// to the cells (option 0x1000000) and answers the hints the grid shows over a
// cell. The column descriptors (TInfoColonneListeSelec) hand their painting
// to it. Everything runs on the GUI thread, over the list's grid.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/Ensemble.h"
#include "grid_qt/InfoColonne.h"
#include "lists_qt/OptionsAffichageSelec.h"

class TDrawControl;
class TGraphic;
class THtmlDocument;
class TInfoColonneListeSelec;
class TListeSelec;

class TCellulesListeSelec {
 public:
  explicit TCellulesListeSelec(TListeSelec& AListe) noexcept : FListe(AListe) {}
  TCellulesListeSelec(const TCellulesListeSelec&) = delete;
  TCellulesListeSelec& operator=(const TCellulesListeSelec&) = delete;

  // --- Painting
  // The check cell of a line (a title line for the header check).
  void DessinerCocheLigne(int32_t ALigne, const TRect& ARect);
  // A data cell from the content's options; the width a picture asked for (0 without).
  int32_t DessinerCelluleContenu(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat);
  void DessinerTitre(int32_t AColContenu, int32_t ACol, int32_t ARow, TRect& ARect);
  // After a title cell is drawn (title line, content column, its rectangle): the content's ApresDessinTitre.
  void ApresDessinCelluleTitre(int32_t ALigneTitre, int32_t AColContenu, const TRect& ARect);
  bool CompleterInfosCumul(int32_t AColContenu, uint32_t ANumero, TypeInfoCumul& AInfosCumul,
                           TypeInfosCell& ASpecialiserCell);
  void DessinerCumulPersonnalise(TInfoColonneListeSelec& AColonne, uint32_t ANumero, const TRect& ACellRect,
                                 const TRect& ALineRect, TListRQTDrawState AEtat, const TypeInfoCumul& AInfosCumul);
  // The rectangle of a cell merged by its options (ADessiner false: the cell stays empty); AColContenu
  // becomes the content column the merge is drawn for.
  TRect RectangleFusion(const TypeOptionsAffichageCellule& AOptions, int32_t ACol, int32_t ARow, const TRect& ARect,
                        int32_t& AColContenu, bool& ADessiner);
  // The width of a cell for text fitting: its column's, or its merge's.
  int32_t LargeurCelluleFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColContenu);
  // Click zones of glyphs and pictures with a hint, by "column row" of the grid.
  const std::map<String, TDrawControl*>& ZonesClic() const noexcept { return FZonesClic; }
  // The click zones go (the display starts again).
  void ReinitialiserAffichage();

  // --- Fitted row heights (option 0x1000000): one line, every line.
  void AjusterHauteurLigne(int32_t ALigne, bool AMasquer);
  void AjusterHauteursLignes();

  // --- The panel's fixed bottom rows under the data, drawn from the content's bottom cells.
  void SetNombreLignesBas(int32_t ANombre);
  int32_t GetNombreLignesBas() const;
  // The content columns whose cells hold the bottom rows' titles.
  TypeEnsemble<int32_t> ColonnesTitreBas;
  int32_t GetNombreCellulesTitreBas();
  void DessinerLigneBas(int32_t ACol, int32_t ARow, const TRect& ARect, bool ATitre);

  // --- Hints the list shows, asked of the content
  // Of a title: the content's title hint for a shown column.
  String ListeChoixHintTitre(int32_t AColonneGrille, int32_t ALigneTitre);
  // The content's hint of a cell (content column -1 for the check column), as HTML when the cell is.
  String ListeChoixSurAccederHint(int32_t AColonneGrille, int32_t ARow);
  // Whether the content asks to show the cell's hint even when its text fits.
  bool ListeChoixSurForcerHint(int32_t ARow, const String& ANomColonne);
  // The hint shown over a grid cell: a title's own hint first, else the cell's; a data cell's hint
  // that only repeats the text it shows whole is left out unless the content forces it.
  String ListeChoixHint(int32_t AColonneGrille, int32_t ARow);

 private:
  TListeSelec& FListe;
  std::map<String, TDrawControl*> FZonesClic;

  void PeindreCellule(int32_t ACol, int32_t ARow, String T, TGraphic* P, const TypeInfoChar& G,
                      THtmlDocument* ADocument, TRect R, TypeOptionsAffichageCellule O,
                      const TypeOptionsAffichageImageCellule& APo, const TypeOptionsAffichageImageCellule& AGo);
  void DessinerBoutonsCellule(const std::vector<TypeBoutonCellule>& ABoutons, TRect& ARect);
  void PlacerZoneClic(int32_t ACol, int32_t ARow, const String& AHint, const TRect& ARect);
  int32_t HauteurHtml(const String& ATexte, int32_t ALargeur);
};
