// TListeSelec, the selection list: a skinned frame around a list panel
// (ListeChoix, a TKVSkinListe with its bars, captions, tool buttons and search
// bar) that shows the lines of a selection content (ContenuSelec.h) with a check column,
// a leading new-item line, a grouping selector above the list, columns
// declared by content column numbers with relative or fixed widths, title
// lines of chosen heights, column persistence and two sort columns. Its rules
// (options, check states, column model, search) are those of its core
// (NoyauListeSelec.h); this class adds the window: ListeChoix (the panel whose
// events go to the frame's handlers ListeChoixDragInfos, ListeChoixSurParseur,
// ListeChoixMouseDown...), the bar above it with the grouping selector, the
// layout and the refresh cycle, the columns' descriptors. Its parts: the cells'
// delegate (Cellules(), CellulesListeSelec.h), the panel's captions (Libelles(),
// LibellesListeSelec.h) and the lazy in-cell controls (ControlesParesseux(),
// ControlesParesseuxSelec.h).
//
// The order a screen follows:
//   auto* l = Creer<TListeSelec>(this, conteneur);
//   l->DefinirColonnes({0, 1}, {2, -60}, {}, {u"Nom"_s, u"Port"_s});
//   l->Placer(panneau, 0, 0);                      // or SetAlign
//   l->DefinirLignesTitre({1.0});
//   l->SetContenu(contenu.Get(), olsColonneCoche); // once the content exists
//   l->Actualiser(true);                            // after each change of the data
//
// Lines and rows: grid row = line + FixedRows (the title lines, plus the
// new-item row with option 0x4, whose line is -1); the grid column of a content
// column is its rank among the shown columns, plus 1 with the check column
// (grid column 0). Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/Curseurs.h"
#include "controls/ToucheValidation.h"
#include "drawing/Frames.h"
#include "grid/PersistanceColonnes.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/InfoColonne.h"
#include "grid_qt/ProprietaireListe.h"
#include "grid_qt/SkinListe.h"
#include "lists_qt/CellulesListeSelec.h"
#include "lists_qt/ControlesParesseuxSelec.h"
#include "lists_qt/LibellesListeSelec.h"
#include "lists_qt/NoyauListeSelec.h"
#include "lists_qt/OptionsAffichageSelec.h"

class QTimer;
class TDrawControl;
class THtmlBlock;
class THtmlDocument;
class THtmlInLine;
class TKVComboBox;
class TKVFlatBoutonImage;
class TKVLabel;
class TKVPopupMenu;
class TKVSkinPanel;
class TListeSelec;
class TOrvikListe;

// The column descriptor of a selection list: its cells, titles, check boxes,
// total lines and fixed bottom rows are asked of the content (CellulesListeSelec.cpp).
// Content column -1 is the check column.
class TInfoColonneListeSelec : public TAbstractInfoColonne {
 public:
  TInfoColonneListeSelec(TListeSelec* AListeSelec, const String& ANom, int32_t AColContenu, int32_t ALargeur,
                         const String& ADefaultHintCelluleTitre, bool AEditable);
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                 TListRQTDrawState AEtat, const TypeInfoCumul& AInfosCumul) override;
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell& ASpecialiserCell) override;
  void DessinerCelluleOverlay(int32_t ACol, int32_t ARow, const TRect& ARect, TCanvas* ACanvasOverlay,
                              bool ASurLigneCreation, bool& ARefresh) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerCelluleCreation(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  void DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerFixedBottomRow(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) override;
  void DoubleClickFixedBottomRow(int32_t ACol, int32_t ARow) override;
  String HintFixedBottomRow(int32_t ARow) override;

  int32_t GetColContenu() const noexcept { return FColContenu; }
  TListeSelec* GetListeSelec() const noexcept { return FListeSelec; }
  // The width a picture of the column asked for (picture + 8 pixels at 96 DPI, scaled).
  int32_t GetMargeLargeurMaxCol() const noexcept { return FMargeLargeurMaxCol; }

 private:
  TListeSelec* FListeSelec;
  int32_t FColContenu;
  int32_t FMargeLargeurMaxCol = 0;
};

// The picture of a check state: editable or not, as the grid draws it.
TypeCocheSelec GenreCocheSelec(TypeEtatCoche AEtat, bool AEditable);

class TListeSelec : public TKVSkinFrame, public TNoyauListeSelec {
 public:
  TListeSelec(TComponent* AOwner, IContainerListeSelec* AConteneur);
  // The list a screen embeds: no aimed line count, no minimal width, export button.
  static TListeSelec* CreateIntegree(TComponent* AOwner, IContainerListeSelec* AConteneur);
  ~TListeSelec() override;

  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  String ClassName() const override { return u"TListeSelec"_s; }
  TListeSelec* GetListe() override { return this; }
  // The grid the frame shows its lines in (geometry, painting).
  TOrvikListe* Grille() const noexcept { return FGrille; }
  // ListeChoix, the frame's list panel around the grid: the grid raises its questions and events to
  // it, and it hands each to the frame's handler of that name (ListeChoixDragInfos...) besides its own
  // work on its bars, captions, tool buttons and search bar.
  TKVSkinListe& ListeChoix() const noexcept;
  // The check column (grid column 0 with option 0x2, named "Check"); nil without it.
  TInfoColonneListeSelec* ColonneCheck() const;
  TKVSkinPanel* PanelTri() const noexcept { return FPanelTri; }
  TKVLabel* LabelPar() const noexcept { return FLabelPar; }
  TKVComboBox* ComboBoxTri() const noexcept { return FComboBoxTri; }

  // --- Binding
  // Sets the options, binds and loads the content, then initialises the
  // display; false (display untouched) when the content could not load.
  bool SetContenu(TContenuSelec* AContenu, uint32_t AOptions);
  TContenuSelec* LibererContenu();
  bool Actualiser(bool AConserver) override;

  // --- Columns and lines
  void DefinirColonnes(const std::vector<int32_t>& AColonnes, const std::vector<int32_t>& ALargeurs,
                       const std::vector<int32_t>& AMasquees = {}, const std::vector<String>& ATitres = {});
  void DefinirColonnesEditables(const std::vector<int32_t>& AModifiables, const std::vector<int32_t>& ACreation);
  // One height ratio (of the default row height) per title line; 0 keeps the default.
  void DefinirLignesTitre(const std::vector<double>& AHauteurs);
  int32_t NombreLignesTitre() const noexcept { return static_cast<int32_t>(FHauteursTitres.size()); }
  int32_t LigneVersLigneGrille(int32_t ALigne) const;
  // The content coordinates of a grid cell: (-1, -1), past the last row, gives column 0 and the
  // line after the last one; else the content column shown there (-1: the check column or
  // outside the shown columns) and the line.
  TypeCoordListeSelec CoordonneesContenu(const TListCoord& ACellule) const;
  // The line of a grid row (-1: the new-item row; below -1: a title row).
  int32_t LigneGrilleVersLigne(int32_t ARow) const;
  String LibelleNouveauCourt = u"Nouveau"_s;
  String LibelleNouveauLong = u"Nouveau"_s;
  // The store of the column settings (nil: none): the panel loads and stores its columns there
  // (order, visibility, widths, the sort cursors, levels) under GetDrapeauxPersistance.
  void SetPersistance(TRef<IPersistanceColonnes> APersistance) noexcept { FPersistance = std::move(APersistance); }
  // The panel applies the stored settings; the model follows, the sort columns are read back
  // from the panel's cursors. True when settings were applied.
  bool ChargerColonnes();
  // The panel stores its columns; forced-hidden columns the settings show stay shown there.
  void SauverColonnes();
  // Rebuilds the defined and shown columns from the grid's display order.
  void RelireColonnes(bool ALireLargeurs);
  // The forced-hidden columns that the settings show (RelireColonnes).
  const TypeEnsemble<int32_t>& MasqueesForceesAffichees() const noexcept { return FMasqueesForceesAffichees; }

  // --- The user's moves and sizes of columns, which the panel reports
  // A column moved (old and new grid index): the model follows the panel's order, the settings are saved.
  void SurColonneDeplacee(int32_t ADe, int32_t AVers);
  // The user sized a column: the widths are read back, the last shown column takes the rest.
  void SurLargeursColonnesUtilisateur();
  // The panel's custom action on columns: with 0x800000 and no reset, the widths
  // go back to the declared ones; 0 when handled, else 1.
  int32_t ListeChoixActionPersoColonne(bool AReinitialiser);
  // The content columns of the locked leading columns, after a move by the user.
  std::function<void(TListeSelec& AListe, const std::vector<int32_t>& AVerrouillees)> SurColonnesDeplacees;
  // After a move or a size change by the user.
  std::function<void(TListeSelec& AListe)> SurColonnesModifiees;

  // --- Captions of the panel (LibellesListeSelec.h): computed at each refresh of the panel, shown in its strip
  TLibellesListeSelec& Libelles() noexcept { return FLibelles; }

  // --- Grouping
  using TypeSurRegroupement = std::function<void(TListeSelec& AListe, int32_t AIndex)>;
  // Called with the chosen index after the content heard of the change (set by DefinirRegroupements).
  TypeSurRegroupement SurRegroupement;
  void DefinirRegroupements(const std::vector<String>& AChoix, int32_t AIndex, TypeSurRegroupement ASurRegroupement);
  void SetLibelleRegroupement(const String& ATexte);
  bool AvecRegroupements() const;
  // The bar above the list shows with grouping choices.
  bool AvecBandeTri() const { return AvecRegroupements(); }
  // The developers' display-table button, appended to the panel's vertical bar.
  TKVFlatBoutonImage* BoutonTableAff() const noexcept { return FBoutonTableAff; }
  // The panel's tool buttons the options show: the pencil (0x80), the trash (0x200), the arrows
  // (0x200000), the search (without 0x400000), the CSV export (SetAvecExportCSV); nil until shown
  // once. MajBoutons enables them from the selection.
  TKVFlatBoutonImage* BoutonCrayon() const noexcept { return BoutonPanneau(bCrayon); }
  TKVFlatBoutonImage* BoutonPoubelle() const noexcept { return BoutonPanneau(bPoubelle); }
  TKVFlatBoutonImage* BoutonFlecheHaut() const noexcept { return BoutonPanneau(bFlecheHaut); }
  TKVFlatBoutonImage* BoutonFlecheBas() const noexcept { return BoutonPanneau(bFlecheBas); }
  TKVFlatBoutonImage* BoutonRecherche() const noexcept { return BoutonPanneau(bRecherche); }
  TKVFlatBoutonImage* BoutonExportCSV() const noexcept { return BoutonPanneau(bExport); }
  // The panel's expand-all button (shown by the screens that want it): the content hears it
  // (SurBoutonDeploiement) and the list is drawn again.
  TKVFlatBoutonImage* BoutonDeploiement() const noexcept { return BoutonPanneau(bDeploiement); }
  void ListeChoixBoutonDeploiementClick();

  // --- Sorting: the panel's two cursors stand for the primary and secondary sort columns
  // The panel's cursors (flags 2: first, 4: second) moved: the content sorts, the settings are saved, the list
  // reloads.
  void SurTrierColonnes(int32_t ADrapeaux);
  bool ListeChoixSurAutoriserTri(const String& ANomColonne, TPoint APoint);
  // The panel gets one cursor per sort column, on the shown sort columns (its sort event silenced).
  void AppliquerColonnesTri();

  // --- Layout
  void Placer(TWinControl* AParent, int32_t ALeft, int32_t ATop);
  void SetHauteurMin(int32_t AHauteur);
  void SetHauteurMax(int32_t AHauteur) noexcept { FHauteurMax = AHauteur; }
  void SetLargeurMax(int32_t ALargeur) noexcept { FLargeurMax = ALargeur; }
  void SetNombreLignesVisibles(int32_t ANombre) noexcept { FLignesVisees = ANombre; }
  int32_t GetNombreLignesVisees() const noexcept { return FLignesVisees; }
  int32_t GetHauteurMin() const noexcept { return FHauteurMin; }
  void SetContrainteLargeurMin(int32_t ALargeur) noexcept { FContrainteLargeurMin = ALargeur; }
  int32_t GetHauteurOptimale();
  void MajDisposition(int32_t AHauteur);
  // The panel's selected line scrolled into view (not with option 0x2000, which keeps no selection).
  void AfficherSelection();
  void CalculerNombreLignesVisibles();
  bool AvecExportCSV() const { return ListeChoix().Boutons().GetAvecBoutonExportCSV(); }
  void SetAvecExportCSV(bool AValeur) { ListeChoix().Boutons().SetAvecBoutonExportCSV(AValeur); }

  // Counts of the refresh cycle, for the tests and the benchmark.
  int64_t NombreRepeints() const noexcept { return FNombreRepeints; }

  // --- Cells: painting, fitted row heights, fixed bottom rows and hints (CellulesListeSelec.h)
  TCellulesListeSelec& Cellules() noexcept { return FCellules; }

  // --- Lazy in-cell controls (ControlesParesseuxSelec.h): posted by the screens, freed after scrolls
  TControlesParesseuxSelec& ControlesParesseux() noexcept { return FControlesParesseux; }

  // --- Editing (EditionListeSelec.cpp)
  // The edit procedure of a column: the panel edits a cell.
  void AppliquerProcedureEdition(int32_t AColContenu, int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition);
  // The user's filters of the pointer and the right click.
  using TypeFiltreSurvolCellule =
      std::function<void(TListeSelec& AListe, int32_t ALigne, int32_t AColonne, bool ADehors, TCursor& ACurseur)>;
  using TypeFiltreQuitteListe = std::function<void(TListeSelec& AListe, TListeSelec& AQuittee)>;
  TypeFiltreSurvolCellule FiltreSurvolCellule;
  // The pointer's shape over the cells, as the filter answered.
  TCursor CurseurSurvol() const noexcept { return FCurseurSurvol; }
  TypeFiltreQuitteListe FiltreQuitteListe;
  // The grid's mouse (grid coordinates): a press, a move (the hover filter), leaving the list.
  void ListeChoixMouseDown(TMouseButton ABouton, TShiftState AShift, int32_t X, int32_t Y);
  void ListeChoixMouseMove(int32_t X, int32_t Y);
  void ListeChoixMouseLeave();
  // The kind of selection the hover shows, as the content says for a shown column and a data row.
  void ListeChoixSelectKind(int32_t AColonneGrille, int32_t ARow, TypeCellSelectKind& AKind);

  // --- Type-ahead, automatic widths, total lines, as the grid asks them
  // The row the typed text selects (-1: none): the search's row from 1, or on a check list the
  // line it found, one row further down.
  int32_t ListeChoixSurParseur(const String& ATexte);
  // May the grid fit a shown column to its content (the content decides).
  bool ListeChoixCalcColWidth(int32_t AColonneGrille);
  // A button of a total line (its article number): the content hears it on its line, then the settings are saved.
  void ListeChoixBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect);
  String ListeChoixBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton);
  // A total line was expanded or collapsed: the content hears it, the rows are fitted, the list
  // reloads keeping its changes and its top row.
  void ListeChoixSurDeploiement(bool ADeployer);
  // The grid was resized: the lazy controls are placed again, the grouping selector fits.
  void ListeChoixResize();

  // --- HTML cells with links (option 0x4000000), as the grid reports them (grid coordinates)
  // The mouse released over a cell's HTML: the content hears it (with the link under the
  // mouse, if any) and the cell becomes the active HTML content.
  void SurHtmlRelache(const TListCoord& ACellule, const std::vector<THtmlBlock*>& ABlocs,
                      const std::vector<THtmlInLine*>& AInlines);
  // A link is about to open: the content may stop it.
  void SurHtmlAvantNavigation(const TListCoord& ACellule, const String& AUrl, bool& AExecuter);
  // The grid cell of the active HTML content ({-1, -1}: none); a block selection forgets it.
  TListCoord ContenuHtmlActif() const noexcept { return FContenuHtmlActif; }
  void ListeChoixSurRequeteSelectionBloc();

 protected:
  void Repeindre() override;
  void AfficherNombreCoches(int32_t ANombre) override;
  void MajAffichage() override { MajDisposition(0); }
  void MajBoutons() override;
  void AvantRechargement(bool AConserver) override;
  std::vector<int32_t> RangsSelectionnesPanneau() override;
  void SelectionnerRangsPanneau(const std::vector<int32_t>& ARangs) override;
  bool LigneVisible(int32_t ALigne) override;
  int32_t ColonneCourante() override;
  int32_t EpaisseurLigneGrille() override;
  int32_t LargeurBarreVerticale() override;
  bool BarreRechercheVisible() override;
  int32_t LargeurColonneCheck() override;
  int32_t LargeurMinCadre() override { return FContrainteLargeurMin; }
  int32_t PPIEcran() override { return GetCurrentPPI(); }
  TListOptions OptionsGrille() override;
  void AppliquerLargeurPanneau(int32_t AColonne, int32_t ALargeur) override;
  int32_t HauteurLigneParDefaut() override;
  void Resize() override;
  void DoShowingChanged() override;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
  bool EditeurActif() override;
  bool FenetreVisible() override { return GetShowing(); }
  void RepeindreLigne(int32_t ALigne) override;
  void RepeindreLignesCochees(const std::vector<int32_t>& ALignes) override;
  TRect RectangleCellule(int32_t AColonne, int32_t ALigne) override;
  void RendreCelluleVisible(int32_t AColonne, int32_t ALigne) override;
  void SelectionnerLigne(int32_t ALigne) override;
  void ViderSelectionPanneau() override;

 private:
  class TListeChoix;
  friend class TListeChoix;
  TListeChoix* FListeChoix = nullptr;  // owned as a component
  // The scroll bars the list shows when its options ask for none in particular.
  TScrollStyle FBarresParDefaut = ssBoth;
  TOrvikListe* FGrille = nullptr;
  TKVSkinPanel* FPanelTri = nullptr;
  TKVLabel* FLabelPar = nullptr;
  TKVComboBox* FComboBoxTri = nullptr;
  std::vector<double> FHauteursTitres;
  TRef<IPersistanceColonnes> FPersistance;
  TypeEnsemble<int32_t> FMasqueesForceesAffichees;
  bool FTriSilencieux = false;
  bool FEnDisposition = false;
  int32_t FHauteurMin = 0;
  bool FHauteurMinCalculee = false;
  int32_t FHauteurMax = INT32_MAX;
  int32_t FLargeurMax = INT32_MAX;
  int32_t FLignesVisees = 25;
  int32_t FLignesVisiblesMin = CNombreMinLignesVisiblesSelec;
  int32_t FContrainteLargeurMin = 0;
  int64_t FNombreRepeints = 0;
  // The header's check as last drawn (none yet: nullopt), so that a click repaints the header only
  // when its state changed.
  std::optional<TypeEtatCoche> FCocheTitreDessinee;
  TLibellesListeSelec FLibelles;
  friend class TCellulesListeSelec;
  TCellulesListeSelec FCellules{*this};
  // The end of a scroll: its single-shot timer (owned by the frame), and the lazy controls.
  QTimer* FMinuterie = nullptr;
  TControlesParesseuxSelec FControlesParesseux;

  // The cell under a grid point: line, content column (-1: check column or outside), title index (0 on data).
  bool CelluleSous(int32_t X, int32_t Y, int32_t& ALigne, int32_t& AColonne, int32_t& ATitre);

  void CreerColonnes();
  void AjouterColonneCoche();
  void InitialiserAffichage();
  void ComboBoxTriChange();
  // The developers' button that shows the content's display table (library option BoutonTableAffListesSelec).
  void CreerBoutonTableAff();
  TKVFlatBoutonImage* FBoutonTableAff = nullptr;
  // The panel's tool buttons as the options ask for them (a button never shown is not made).
  void AfficherBoutonsListe();
  TKVFlatBoutonImage* BoutonPanneau(TypeBoutonInterne ABouton) const noexcept;
  // The panel's height around its rows: the frame line, the horizontal bar, the free zone.
  int32_t HauteurCadrePanneau() const;
  TKVPopupMenu* FMenuContextuel = nullptr;
  TCursor FCurseurSurvol = crDefault;
  void SurProcMenuContextuel() override;
  bool EstActive() override { return GetEnabled(); }
  int64_t DelaiDoubleClic() override;
  TListCoord FContenuHtmlActif{-1, -1};
};
