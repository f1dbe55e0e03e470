// The list panel's fixed parts: the fixed bottom rows it renders under the grid
// (aligned with the grid's shown columns, scrolled with them) and the fixed
// right columns beside it (row for row with the grid, scrolled vertically with
// it), each rendered by the column descriptors into a picture of its own; their
// measures (heights and widths that follow the grid's defaults until given one
// of their own, scaled with the grid's zoom), their hit tests, the in-cell
// primitives the painters place in those pictures (targets 2 and 3), the hints
// the painters record there, and the mouse and hints over them.
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::PartiesFixes(),
// and forwards the grid's questions about its fixed parts to it. Everything
// runs on the GUI thread.
//
//   L->PartiesFixes().SetNombreLignesFixesBas(2);
//   L->PartiesFixes().SetNombreCellulesTitreBas(1);
//   L->PartiesFixes().AjouterColonneFixeDroite(std::make_unique<TMaColonne>(), 70, 1);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/Controles.h"
#include "grid/TypesListe.h"
#include "grid_qt/ProprietaireListe.h"

class TAbstractInfoColonne;
class TBitmap;
class TCanvas;
class TDrawControl;
class TKVCustomSkinListe;
class TOrvikListe;

class TPartiesFixesListe {
 public:
  using TypeFixedCell = TProprietaireListe::TypeFixedCell;
  using TColonneFixeDroite = TProprietaireListe::TColonneFixeDroite;

  explicit TPartiesFixesListe(TKVCustomSkinListe& APanneau);
  ~TPartiesFixesListe();
  TPartiesFixesListe(const TPartiesFixesListe&) = delete;
  TPartiesFixesListe& operator=(const TPartiesFixesListe&) = delete;

  // No bottom row and no right column.
  bool Vides() const noexcept { return FLignesBas.empty() && FColonnesDroite.empty(); }

  // --- Fixed bottom rows (rows that follow the grid's default height until one is given)
  void SetNombreLignesFixesBas(int32_t N);
  int32_t NombreLignesFixesBas() const noexcept { return static_cast<int32_t>(FLignesBas.size()); }
  void SetHauteurLigneFixeBas(int32_t ALigne, int32_t AHauteur);
  // The row's height as shown: the grid's default or the row's own, at the grid's zoom.
  int32_t GetHauteurLigneFixeBas(int32_t ALigne) const;
  int32_t GetHauteurLignesBas() const;
  // The merged title cell spans the first T shown columns.
  void SetNombreCellulesTitreBas(int32_t T);
  int32_t NombreCellulesTitreBas() const noexcept { return FTitresBas; }
  // Rows that follow the default height take the grid's current one (and the panel paints again).
  void AppliquerHauteursParDefaut();
  // The same without painting (the grid's heights just changed, a layout follows).
  void SuivreHauteursParDefaut();
  const std::vector<TypeFixedCell>* CellulesLigneFixeBas(int32_t ALigne);
  // Renders the rows into their picture (a panel paint does it), aligned with the grid's shown columns; the
  // cells' rectangles are then in panel coordinates.
  void RendreLignesBas();
  TBitmap* ImageLignesBas() const noexcept { return FImageBas.get(); }
  // Where the bottom rows' picture stands on the panel.
  TPoint OrigineLignesBas() const;
  // The descriptor of the bottom cell under a panel point, with its (index, row): the merged title
  // answers for shown column T - 1 as (T - 1, row); nil and (-1, -1) when none.
  TAbstractInfoColonne* CelluleBasSousPoint(TPoint APoint, TListCoord& ACoord);

  // --- Fixed right columns: their descriptor draws each cell (DessinerFixedRightColTitre in the title rows,
  // DessinerFixedRightCol in the others), ANombreCellulesPied more cells beside the bottom rows. A width of 0
  // follows the grid's default column width. The part owns the descriptors; the index of the new column.
  int32_t AjouterColonneFixeDroite(std::unique_ptr<TAbstractInfoColonne> AColonne, int32_t ALargeur = 0,
                                   int32_t ANombreCellulesPied = 0);
  int32_t NombreColonnesFixesDroite() const noexcept { return static_cast<int32_t>(FColonnesDroite.size()); }
  TAbstractInfoColonne* ColonneFixeDroite(int32_t AIndex) const noexcept;
  void SetLargeurColonneFixeDroite(int32_t AIndex, int32_t ALargeur);
  int32_t GetLargeurColonneFixeDroite(int32_t AIndex) const;
  // The width they take right of the grid, lines included.
  int32_t GetLargeurColonnesDroite() const;
  // The grid's view of them: one cell per grid row and the footer cells; nil when there is none.
  const std::vector<TColonneFixeDroite>* ColonnesFixesDroite();
  bool EstColonneFixeDroite(int32_t ANumero) const;
  void ViderColonnesDroite();
  // Renders them into their picture (a panel paint does it); their cells' rectangles are then in panel
  // coordinates.
  void RendreColonnesDroite();
  TBitmap* ImageColonnesDroite() const noexcept { return FImageDroite.get(); }
  TPoint OrigineColonnesDroite() const;
  // The descriptor of the right cell under a panel point, with its (index, grid row); nil and (-1, -1) when none.
  TAbstractInfoColonne* CelluleDroiteSousPoint(TPoint APoint, TListCoord& ACoord);

  // --- In-cell primitives drawn in the bottom rows (target 2) and the right columns (target 3)
  // The canvas of picture 1 (bottom rows) or 2 (right columns), the picture made on first use; nil otherwise.
  TCanvas* CanvasImage(int32_t AImage);
  // A primitive asks to be shown again: the panel paints, unless it is painting them now.
  void Rafraichir();
  // The primitive under a panel point (disabled ones with AInclureDesactives), with the point in its
  // picture's coordinates.
  TDrawControl* ControleEn(TPoint APoint, bool AInclureDesactives, TPoint& ALocal);
  // The hints the painters recorded in the fixed parts at the last paint (panel coordinates).
  const std::vector<TypeDrawHint>& HintsPanneau() const noexcept { return FHintsPanneau; }

  // --- What the panel forwards
  // Renders both parts, draws their primitives over them and copies them on the panel's canvas, the grid
  // standing at AGrille.
  void Dessiner(TCanvas& ACanvas, const TRect& AGrille);
  // After a grid paint, the parts follow its colours and rows.
  void ApresPeintureGrille();
  // A press over the parts: true when a primitive took it (the panel's own handling is left out); a double
  // click runs the cell's column's.
  bool SourisEnfoncee(TMouseButton AButton, bool ADouble, int32_t X, int32_t Y);
  // A move: true when a primitive took it; else the cursor follows the cell's column.
  bool SourisDeplacee(int32_t X, int32_t Y);
  void SourisRelachee(TMouseButton AButton, int32_t X, int32_t Y);
  // The hint at a panel point: a primitive's over ABulle, else (ABulle empty) a painter's, else a cell's
  // column's.
  void Bulle(TPoint APosition, String& ABulle);
  // The rows' and columns' own measures scale with the panel.
  void Echelle(int32_t M, int32_t D);

 private:
  struct TypeFixedBottomRow {
    int32_t RowHeight = 0;
    bool DefaultRowHeight = true;  // follows the grid's default row height
    std::vector<TypeFixedCell> Cells;
  };
  struct TypeFixedRightCol {
    std::unique_ptr<TAbstractInfoColonne> InfoColonne;
    int32_t ColWidth = 0;
    bool DefaultColWidth = true;  // follows the grid's default column width
  };
  TOrvikListe& Grille() const;
  void DessinerControles();

  TKVCustomSkinListe& FPanneau;
  std::vector<TypeFixedBottomRow> FLignesBas;
  int32_t FTitresBas = 0;
  std::unique_ptr<TBitmap> FImageBas;
  TListCoord FCelluleBasSurvolee{-1, -1};
  // The right columns: the grid's view of them, and what the part keeps beside it.
  std::vector<TypeFixedRightCol> FProprietesDroite;
  std::vector<TColonneFixeDroite> FColonnesDroite;
  std::unique_ptr<TBitmap> FImageDroite;
  TListCoord FCelluleDroiteSurvolee{-1, -1};
  // The hints the painters recorded while drawing the pictures (panel coordinates).
  std::vector<TypeDrawHint> FHintsPanneau;
  TDrawControl* FControleSurvole = nullptr;
  bool FEnPeinture = false;
};
