// The grid window of every list of the console. It shows rows and columns of
// cells and keeps the geometry (widths, heights, fixed rows and columns, scroll
// position), the current cell, the selected data rows, the column descriptors
// and the in-cell primitives. It never stores cell values: a cell is read, when
// needed, from its column's descriptor, which reads the row's article from the
// bound data source. Data row n (from 1) is grid row FixedRows + n - 1 and the
// article at rank n of the data source's sort index; nothing is copied per row.
//
// The grid talks to the panel that owns it through TProprietaireListe. Grid rows
// and columns count from 0, fixed ones first; a row of height 0 is hidden and
// takes no room. Everything runs on the GUI thread.
//
//   TOrvikListe* g = Creer<TOrvikListe>(&LPanneau);
//   g->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"Nom"_s, 120, u""_s));
//   g->SetInterfaceur(LTable->GetInterfaceurListe());
//   g->Tailles().SetRowCount(LTable->GetNombreTri() + g->Tailles().GetFixedRows());
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/Ensemble.h"
#include "base/Liste.h"
#include "base/ObjetInterfacable.h"
#include "controls/DragDrop.h"
#include "controls/ToucheValidation.h"
#include "drawing/Controles.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/OutilsDebug.h"
#include "grid/IndexTailles.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/ControlesDessinListe.h"
#include "grid_qt/DeploiementListe.h"
#include "grid_qt/DiagnosticsListe.h"
#include "grid_qt/DrawInfoListe.h"
#include "grid_qt/EditionListe.h"
#include "grid_qt/ExportListe.h"
#include "grid_qt/FrappeListe.h"
#include "grid_qt/FusionsTitresListe.h"
#include "grid_qt/GeometrieListe.h"
#include "grid_qt/InfoColonne.h"
#include "grid_qt/MesuresListe.h"
#include "grid_qt/MinuteriesListe.h"
#include "grid_qt/ModeleSelectionListe.h"
#include "grid_qt/PeintresListe.h"
#include "grid_qt/PeintureListe.h"
#include "grid_qt/PositionListe.h"
#include "grid_qt/PrimitivesListe.h"
#include "grid_qt/ProprietaireListe.h"
#include "grid_qt/SourisListe.h"
#include "grid_qt/SurvolListe.h"
#include "grid_qt/TablesColonnesListe.h"
#include "grid_qt/TaillesListe.h"
#include "grid_qt/TeintesListe.h"
#include "grid_qt/ZoomListe.h"

class QContextMenuEvent;
class QKeyEvent;
class QPaintEvent;
class TKVPopupMenu;
class TDragControlOrvik;
class QWheelEvent;
class TBitmap;
class TMinuterieControle;

// The grid's key-down event: the key (changeable) and the keys held.
using TKeyDownEvent = std::function<void(TObjetControle* Sender, uint16_t& Key, TShiftState Shift)>;

inline constexpr TChaineRessource SIndiceGrilleHorsLimites{u"Indice de grille hors limites"};
inline constexpr TChaineRessource SErreurCellule{u"Erreur"};
inline constexpr TChaineRessource SErreurCelluleCourte{u"X"};

// The paint stage event: stage 0 before everything, 1 after the picture is
// cleared, 2 after the body; AContinuer false vetoes what follows.
using TOnEtapeDessin = std::function<void(TObjetControle* Sender, int32_t AEtape, bool& AContinuer)>;

class TOrvikListe : public TWinControl, public TControleDrag {
 public:
  // The grid of a panel (nil: a grid without panel, every question answered by default).
  explicit TOrvikListe(TProprietaireListe* AListe, TComponent* AOwner = nullptr);
  ~TOrvikListe() override;

  // The in-cell primitives' factory (IDrawControlManagerListe, its part) and the developer tools' interfaces.
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  TProprietaireListe& Proprietaire() noexcept { return *FListe; }
  // The canvas the painters draw on: an export's, else one a painter substituted, else the picture's.
  TCanvas* GetCanvasDessin();
  void SetCanvasExport(TCanvas* ACanvas) noexcept { FCanvasExport = ACanvas; }
  void SetCanvasPersonnalise(TCanvas* ACanvas) noexcept { FCanvasPersonnalise = ACanvas; }
  TBitmap& Image() noexcept { return *FBitmap; }

  // --- Binding to the data source
  void SetInterfaceur(IInterfaceurListe* AInterfaceur);
  const TRef<IInterfaceurListe>& GetInterfaceur() const noexcept { return FInterfaceur; }
  void DetacherInterfaceur();
  void SurInterfaceurModifie(int32_t AGenre);
  // The bound source is going: the grid lets it go.
  void SurInterfaceurDetruit();

  // --- Reading rows and cells
  // The article of a grid row: false (ANumero 0) for a fixed row, without a
  // data source or sort index, or (AArborescent) without a hierarchical source.
  bool ArticleDeLigne(int32_t ARow, uint32_t& ANumero, bool AArborescent = false);
  bool AvecFils(uint32_t ANumero);
  bool InfosCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TypeInfosCell& AInfos);
  bool InfosCumul(int32_t ACol, int32_t ARow, TypeInfoCumul& ACumul, TypeInfosCell& AInfos);
  bool EnLectureInfosCellule() const noexcept { return FLectureInfosCellule; }

  // --- Sizes: counts, fixed rows and columns, default sizes, options, widths and heights with their index,
  // the update batch (grid_qt/TaillesListe.h)
  TTaillesListe& Tailles() noexcept { return FTailles; }
  const TTaillesListe& Tailles() const noexcept { return FTailles; }

  // --- Notifications to the panel (virtual, in their order)
  virtual bool SelectCell(int32_t ACol, int32_t ARow);
  virtual void TopLeftChanged();
  virtual void RowCountChanging();
  virtual void RowCountChanged();
  virtual void PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew);
  virtual bool CanEditModify();
  virtual void DemanderCreation();
  // Painting is suspended while the screen handles the request, also when it fails.
  virtual void DemanderModification();
  // The same, then the grid takes the focus when it can.
  virtual void DemanderSuppression();
  virtual bool AutoriserAction() { return true; }
  virtual bool AccepterTouche(uint16_t, TShiftState) { return true; }
  virtual void RowHeightsChanged();

  // --- Timers (one per identifier): 1 end of hover, 3 scrolling during a drag, 4 end of type-ahead
  // (grid_qt/MinuteriesListe.h).
  TMinuteriesListe& Minuteries() noexcept { return FMinuteries; }
  // What a tick of timer AId does (the hover, drag and type-ahead parts fill it in).
  virtual void ExecuterMinuterie(int32_t AId);

  // --- Geometry (GeometrieListe.cpp), in client pixels
  void CalcDrawInfo(TDrawInfoListe& ADrawInfo);
  void CalcDrawInfoXY(TDrawInfoListe& ADrawInfo, int32_t AWidth, int32_t AHeight) {
    FGeometrie.CalcDrawInfoXY(ADrawInfo, AWidth, AHeight);
  }
  // The cell under a client point; (-1, -1) outside every cell.
  TListCoord MouseCoord(int32_t X, int32_t Y);
  TRect CellRect(int32_t ACol, int32_t ARow, bool AClip = true) {
    return FGeometrie.BoxRect(ACol, ARow, ACol, ARow, AClip);
  }
  // The walks over columns and rows behind these (grid_qt/GeometrieListe.h).
  TGeometrieListe& Geometrie() noexcept { return FGeometrie; }
  // --- Position: the top-left cell in view and the current cell (grid_qt/PositionListe.h)
  TPositionListe& Position() noexcept { return FPosition; }
  const TPositionListe& Position() const noexcept { return FPosition; }
  // --- Wheel: one notch scrolls one row; with Ctrl, zooms. True when handled;
  // false when it only closed the in-cell combos' open drop-down list.
  bool DoMouseWheelDown(TShiftState AShift);
  bool DoMouseWheelUp(TShiftState AShift);
  void wheelEvent(QWheelEvent* AEvenement) override;
  // --- Zoom (1 to 5; grid_qt/ZoomListe.h) and scale
  TZoomListe& Zoom() noexcept { return FZoom; }
  void ChangeScale(int32_t M, int32_t D) override;
  // The size of "0" in the zoom's regular font (the drawing canvas keeps that font).
  void MesurerCaractere();
  TSize GetTailleCaractere() const noexcept { return FTailleCaractere; }

  // --- Column tables: the descriptors, their order, the ones shown, the creation line's order and the
  // column settings (grid_qt/TablesColonnesListe.h)
  TTablesColonnesListe& TablesColonnes() noexcept { return FTablesColonnes; }
  const TTablesColonnesListe& TablesColonnes() const noexcept { return FTablesColonnes; }
  // --- Title painters the columns call (PeintresListe.cpp; the others in grid_qt/PeintresListe.h)
  // A title cell: the long title, or the short one when the long one does not fit.
  virtual void DrawTitle(const TRect& ARect, const String& ALong, const String& ACourt);
  // A title cell with a glyph beside its title.
  virtual void DrawTitleGlyphe(const TRect& ARect, const TypeInfoChar& AChar, TPicTextPosition APosition,
                               const String& ALong, const String& ACourt);

  // --- Title merges: groups of title cells drawn as one, and their texts (grid_qt/FusionsTitresListe.h)
  TFusionsTitresListe& FusionsTitres() noexcept { return FFusionsTitres; }
  // --- Expand and collapse, the selection kept by article number and the selection test
  // (grid_qt/DeploiementListe.h)
  TDeploiementListe& Deploiement() noexcept { return FDeploiement; }
  // Selected data rows, from 1.
  const TypeEnsemble<uint32_t>& LignesSelectionnees() const noexcept { return FLignesSelectionnees; }
  void SetLignesSelectionnees(const TypeEnsemble<uint32_t>& ALignes) { FLignesSelectionnees = ALignes; }

  // --- Selection, keyboard and type-ahead (SelectionListe.cpp). Data rows count from 1.
  // The selection model: what the user selects, what may be selected, created, modified, deleted or moved,
  // and the selected rows as screens read and set them (grid_qt/ModeleSelectionListe.h).
  TModeleSelectionListe& Selection() noexcept { return FSelection; }
  // Virtual key codes (Key 0: consumed) and characters, as the controls' edits get them.
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  TKeyDownEvent OnKeyDown;
  // The type-ahead the typed characters go to: its text and state, its scan of the sort column
  // (grid_qt/FrappeListe.h).
  TFrappeListe& Frappe() noexcept { return FFrappe; }
  // --- Mouse (SourisListe.cpp; its helpers in grid_qt/SourisListe.h)
  TSourisListe& Souris() noexcept { return FSouris; }
  virtual void ColumnMoved(int32_t AFrom, int32_t ATo);
  virtual void RowMoved(int32_t AFrom, int32_t ATo);
  virtual void NotifierDragDrop(TDragControlOrvik* ADrag, TDropTargetInfo AKind);
  // Drag steps (rows of this grid dragged, or anything dragged over it).
  TDragControlObjectEx* DoStartDrag() override;
  void DragOver(QWidget* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void DragDrop(QWidget* Source, int32_t X, int32_t Y) override;
  void DoEndDrag(QWidget* Target, int32_t X, int32_t Y) override;
  void DragCanceled() override;
  // The hint under a client point (the draw hints of the last paint, then the cell's).
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;
  String HintCelluleSous(TPoint P);
  // The grid's context menu (nil: none) and its showing at a screen point ((-1, -1): from the keyboard).
  void SetPopupMenu(TKVPopupMenu* AMenu) noexcept { FPopupMenu = AMenu; }
  bool AfficherMenuContextuel(TPoint APoint, TKVPopupMenu* AMenu);
  // "mailto:" and the address percent-encoded; empty for anything but one plain address.
  static String LienMail(const String& AAdresse);
  // The picture is painted again at the next paint (hides TControl's: a paint that only
  // shows overlays presents the picture as it is).
  void Invalidate();
  // --- Hover and overlays (grid_qt/SurvolListe.h)
  TSurvolListe& Survol() noexcept { return FSurvol; }
  // --- The paint of the picture (grid_qt/PeintureListe.h)
  TPeintureListe& Peinture() noexcept { return FPeinture; }
  // Paints of the picture and paint events (presentations included) since creation.
  int32_t NombrePeintures() const noexcept { return FNombrePeintures; }
  int32_t NombrePresentations() const noexcept { return FNombrePresentations; }
  // Draws over the column sizing band (Sender, canvas, column, band).
  std::function<void(TOrvikListe*, TCanvas&, int32_t, const TRect&)> FSurDessinerDimensionnement;
  // While the grid holds child controls of its own, the hover is suspended.
  void SetHebergeControles(bool AValue) noexcept { FHebergeControles = AValue; }
  // --- Editing walks, the edited cell and the mouse gesture's state (grid_qt/EditionListe.h)
  TEditionListe& Edition() noexcept { return FEdition; }

  // --- In-cell primitives: the factory handed to the data source, their registry and their part of a paint
  // (grid_qt/PrimitivesListe.h).
  TPrimitivesListe& Primitives() noexcept { return FPrimitives; }
  // Painting is running, suspended or an export draws: primitives may not repaint themselves.
  bool GetEnPeinture() const noexcept { return FEnPeinture; }
  void SetEnPeinture(bool AValue) noexcept { FEnPeinture = AValue; }
  bool GetDessinSuspendu() const noexcept { return FDessinSuspendu; }
  void SetDessinSuspendu(bool AValue) noexcept { FDessinSuspendu = AValue; }
  // The bottom of the title rows, for the title look of primitives (the paint pass refines it).
  virtual int32_t HauteurEnTete();

  // --- Colours: the colour set applied, the colour table, the colours of states, selection and totals
  // (grid_qt/TeintesListe.h).
  TTeintesListe& Teintes() noexcept { return FTeintes; }

  // --- Measures of the painters: design pixels at the control's DPI and zoom, margins, pictograms, total
  // lines (grid_qt/MesuresListe.h).
  TMesuresListe& Mesures() noexcept { return FMesures; }

  // --- Painters (grid_qt/PeintresListe.h), public: other lists' columns draw with them
  TPeintresListe& Peintres() noexcept { return FPeintres; }

  // --- Painting (PeintureListe.cpp)
  void Paint() override;
  void PeindreGrille();
  // One row painted again at the next paint in a picture otherwise up to date (a check toggled):
  // its band alone is painted, then shown. Nothing when the row is not shown or a full paint is due.
  void InvaliderLigne(int32_t ARow);
  // The picture again, with the type-ahead frame, without the hover drawings.
  void PresenterImage();
  void DrawCell(const TDrawInfoListe& ADrawInfo, int32_t ACol, int32_t ARow, const TRect& ARect,
                TListRQTDrawState AEtat, TypeInfosCell& AInfos);
  int32_t HauteurEnTete(const TDrawInfoListe& ADrawInfo);
  TOnEtapeDessin OnEtapeDessin;
  // The pixel ratio, the veil, the cursors and the creation line's labels are set on Peinture().
  TGridCellsSelection& CellulesSelectionnees() noexcept { return FCellulesSelectionnees; }

  // --- Capture canvas and export: the list as text, optimal widths, the hints as drawn
  // (grid_qt/ExportListe.h)
  TExportListe& Export() noexcept { return FExport; }

  // --- Diagnostics: the painting spy and the developer tools' interfaces (grid_qt/DiagnosticsListe.h)
  TDiagnosticsListe& Diagnostics() noexcept { return FDiagnostics; }

 protected:
  void EffacerFond(TCanvas& ACanvas) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;
  void paintEvent(QPaintEvent* AEvenement) override;
  void SourisSortie() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;

 private:
  TProprietaireListe* FListe;
  std::unique_ptr<TProprietaireListe> FListeParDefaut;
  TCanvas* FCanvasExport = nullptr;
  TCanvas* FCanvasPersonnalise = nullptr;
  std::unique_ptr<TBitmap> FBitmap;
  // The sizes (TaillesListe.cpp).
  friend class TTaillesListe;
  TTaillesListe FTailles{*this};
  // The current cell and the top-left cell in view, which the position part (PositionListe.cpp) moves.
  friend class TPositionListe;
  TPositionListe FPosition{*this};
  TListCoord FCurrent;
  TColor FFixedColor = 0;
  TListCoord FTopLeft;
  bool FDessinSuspendu = false;
  bool FLectureInfosCellule = false;
  TypeEnsemble<uint32_t> FLignesSelectionnees;
  // Expand and collapse (DeploiementListe.cpp).
  friend class TDeploiementListe;
  TDeploiementListe FDeploiement{*this};
  TGridCellsSelection FCellulesSelectionnees;
  // The column tables (TablesColonnesListe.cpp).
  friend class TTablesColonnesListe;
  TTablesColonnesListe FTablesColonnes{*this};
  TRef<IInterfaceurListe> FInterfaceur;
  TSize FTailleCaractere;
  // The zoom (ZoomListe.cpp).
  friend class TZoomListe;
  TZoomListe FZoom{*this};
  // The in-cell primitives (PrimitivesListe.cpp).
  friend class TPrimitivesListe;
  TPrimitivesListe FPrimitives{*this};
  bool FEnPeinture = false;
  // The timers (MinuteriesListe.cpp).
  friend class TMinuteriesListe;
  TMinuteriesListe FMinuteries{*this};
  bool FEnDestruction = false;
  int32_t FResteMolette = 0;
  // Painting.
  // The colours (TeintesListe.cpp) and the painters' measures (MesuresListe.cpp).
  friend class TTeintesListe;
  TTeintesListe FTeintes{*this};
  friend class TMesuresListe;
  TMesuresListe FMesures{*this};
  int8_t FSombreApplique = -1;  // the theme the colours were last applied for (-1: never, by the owner)
  TColor FCouleurFond = 0;
  TColor FLineColor = 0;
  TColor FFixedLineColor = 0;
  TColor FCouleurSelection = 0;
  bool FEnEdition = false;
  uint8_t FPhaseAlternance = 3;
  TRQTDrawState FBitAlternance = TRQTDrawState::gdAlternate2;
  int32_t FReentreePeinture = 0;
  // The cell painters, with the hints and HTML documents of the last paint (PeintresListe.cpp).
  friend class TPeintresListe;
  TPeintresListe FPeintres{*this};
  // The grid as the hooks on the documents it drew see it (nil once the grid is gone: a document may
  // outlive it).
  std::shared_ptr<TOrvikListe*> FGrilleVivante = std::make_shared<TOrvikListe*>(this);
  bool FErreurTracee = false;
  // The type-ahead (FrappeListe.cpp).
  friend class TFrappeListe;
  TFrappeListe FFrappe{*this};
  uint32_t FLignePivot = 0;
  TListCoord PremiereCelluleSelection() const { return FSelection.PremiereCelluleSelection(); }
  // Mouse.
  uint8_t FEtatGrille = 0;
  uint8_t FEtatCurseur = 0;
  int32_t FSizingIndex = -1, FSizingPos = 0, FSizingOfs = 0;
  int32_t FMoveIndex = -1, FMovePos = -1;
  TRect FRectDeplacement;
  bool FDeplacementAmorce = false, FDimensionnementAmorce = false;
  TPoint FPointAppui{-1, -1};
  bool FIgnorerMouseUp = false;
  bool FDragDemarre = false, FDragTermine = false, FSuiviPositionDepot = false, FDragMessagePoste = false;
  bool FDragAnnule = false;
  std::unique_ptr<TDragControlOrvik> FDragObject;
  TListCoord FCelluleOrigine{-1, -1}, FCelluleCible{-1, -1};
  TPoint FPointDrag{-1, -1};
  TKVPopupMenu* FPopupMenu = nullptr;
  String FLienSurvole;
  // The mouse's helpers (SourisListe.cpp).
  friend class TSourisListe;
  TSourisListe FSouris{*this};
  // Hover and overlays; the picture to paint again, a paint that only presents it (SurvolListe.cpp).
  friend class TSurvolListe;
  TSurvolListe FSurvol{*this};
  bool FImageSale = true;
  bool FPresentationEnCours = false;
  // The geometry's walks (GeometrieListe.cpp).
  friend class TGeometrieListe;
  TGeometrieListe FGeometrie{*this};
  // The selection model (ModeleSelectionListe.cpp).
  friend class TModeleSelectionListe;
  TModeleSelectionListe FSelection{*this};
  // The paint of the picture, whole or by row bands (PeintureListe.cpp).
  friend class TPeintureListe;
  TPeintureListe FPeinture{*this};
  int32_t FNombrePeintures = 0, FNombrePresentations = 0;
  bool FHebergeControles = false;
  void DemanderPresentation(const TRect& AZone);
  // Editing walks (EditionListe.cpp).
  friend class TEditionListe;
  TEditionListe FEdition{*this};
  // Left and Right in a tree: collapse or expand the total line, else go to the parent or the first child.
  void MouvementArborescent(TListCoord& T, bool ADroite);
  // The captures and the text export (ExportListe.cpp).
  friend class TExportListe;
  TExportListe FExport{*this};
  // Title merges (FusionsTitresListe.cpp).
  friend class TFusionsTitresListe;
  TFusionsTitresListe FFusionsTitres{*this};
  // Diagnostics (DiagnosticsListe.cpp).
  friend class TDiagnosticsListe;
  TDiagnosticsListe FDiagnostics{*this};
};
