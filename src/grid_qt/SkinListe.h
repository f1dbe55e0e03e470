// The list panel every screen places on its forms: the grid (OrvikListe.h)
// inside a skinned panel that lays it out with two scroll bars of its own —
// a vertical one that stacks the list's tool buttons above its scroll bar, a
// horizontal one that holds the row-count and selection captions — an
// optional free-text zone under the grid and fixed bottom rows, the total
// level buttons, the two sort cursors with their pop-up menu and the in-list
// search bar that hides the rows that do not match (by height 0, the heights
// and the selection restored when it closes).
//
// The grid tells the panel's part TProprietaireSkinListe (the grid's owner,
// ProprietaireSkinListe.h) what happens and the part raises the panel's events
// to the screen. Everything runs on the GUI thread.
//
//   auto* L = Creer<TKVSkinListe>(AFiche);
//   L->SetParent(AFiche);
//   L->AjouterColonne(TInfoColonne::CreateNom(u"Nom"_s, 120, u""_s));
//   L->SetInterfaceur(LTable->GetInterfaceurListe().Get());
//   L->SetNombreLignes(LTable->GetNombreTri(), 0, 0);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Ensemble.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/MenuContextuel.h"
#include "controls/SkinPanel.h"
#include "grid_qt/BarreRechercheSkinListe.h"
#include "grid_qt/BoutonsSkinListe.h"
#include "grid_qt/ColonnesSkinListe.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/DefilementListe.h"
#include "grid_qt/DispositionSkinListe.h"
#include "grid_qt/GlisserDeposerSkinListe.h"
#include "grid_qt/InfosLibelle.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/PartiesFixesListe.h"
#include "grid_qt/ProprietaireSkinListe.h"
#include "grid_qt/RechercheIntelligente.h"
#include "grid_qt/TrisSkinListe.h"

class QMimeData;
class TKVCustomSkinListe;
struct IDecorateurChoixColonne;
struct IPersistanceColonnes;
class TKVLabel;
class TKVPopupMenu;

inline constexpr TChaineRessource SHintRecherche{u"Rechercher dans les lignes affichées"};
inline constexpr TChaineRessource SHintCle{u"Personnaliser les colonnes de la liste"};
inline constexpr TChaineRessource SHintDeploiement{u"Tout réduire / Tout déployer"};
inline constexpr TChaineRessource SHintFamilles{u"Ordonner par rubrique de famille"};
inline constexpr TChaineRessource SHintFamillesEnfonce{u"Présenter en liste simple"};
inline constexpr TChaineRessource SHintExport{u"Copier la liste (format CSV)"};
inline constexpr TChaineRessource SHintImport{u"Importer la liste (format CSV)"};
inline constexpr TChaineRessource SHintFlecheHaut{u"Intervertir cet élément avec le précédent"};
inline constexpr TChaineRessource SHintFlecheBas{u"Intervertir cet élément avec le suivant"};
inline constexpr TChaineRessource SHintNiveau1{u"Réduire / Déployer le 1er niveau"};
inline constexpr TChaineRessource SHintNiveauN{u"Réduire / Déployer le %dème niveau"};
inline constexpr TChaineRessource SHintRelancer{u"Relancer la recherche"};
inline constexpr TChaineRessource STriCroissant{u"Tri %d croissant"};
inline constexpr TChaineRessource STriDecroissant{u"Tri %d décroissant"};
inline constexpr TChaineRessource STriSimple{u"Tri %d"};

// A manager that turns several lists into one text: a list it is given to copies that text
// (Ctrl+C, the export button) instead of its own.
struct IGestionExportCSVMultiListes : IInterface {
  ORVIK_INTERFACE(IGestionExportCSVMultiListes, IInterface, "{319927A3-9A49-45B0-83EF-A3C4A8AD8A54}")
  // The text of every list it manages, ASeparator between fields.
  virtual void TexteExportMultiListes(String& AText, char16_t ASeparator) = 0;
  // The number of lists it manages.
  virtual int32_t NombreListesExport() = 0;
};

// The moments of the column personalisation the panel tells its owner of.
enum class TypeActionPersoColonne : uint8_t { pcAvantModale, pcParDefaut, pcApresModale };
using enum TypeActionPersoColonne;
using TActionPersoColonne = TypeActionPersoColonne;
class TKVCustomSkinListe;
// Told before and after the column choice dialog; pcParDefaut: the default widths asked, false to let the grid
// set them.
using TPersoColonneEvt = std::function<bool(TKVCustomSkinListe* APanneau, TActionPersoColonne AAction)>;

// What the column personalisation offers: the columns that stay fixed, those left out of the choice,
// those with a colour palette, those that may carry totals, how many total levels may be chosen (-1:
// none), the dialog's option, an extra control and whether it offers the default widths.
struct TypePersonnalisationColonnes {
  std::vector<String> Fixes;
  std::vector<String> Cachees;
  std::vector<String> Palette;
  std::vector<String> Cumulables;
  int32_t NombreCumulsOffert = -1;
  int32_t Option = 0;
  IDecorateurChoixColonne* Decorateur = nullptr;
  bool AvecLargeursParDefaut = true;
};

// Which of the panel's scroll bars show.
enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

// A tool button of the list's bars; after a click it gives the focus back to the grid when told to.
class TKVSkinListeBoutonImage : public TKVFlatBoutonImage {
 public:
  TKVSkinListeBoutonImage(TComponent* AOwner, TKVCustomSkinListe* AListe, bool ARendreFocus);
  void Click() override;
  // The level slot or the arrow's direction.
  intptr_t GetTag() const noexcept { return FTag; }
  void SetTag(intptr_t AValeur) noexcept { FTag = AValeur; }

 private:
  TKVCustomSkinListe* FListe;
  intptr_t FTag = 0;
  bool FRendreFocus;
};

// A bar of the panel: a skinned panel around a scroll bar and buttons.
class TKVAscenseurListe : public TKVCustomSkinPanel {
 public:
  TKVAscenseurListe(TComponent* AOwner, TKVCustomSkinListe* AListe, TScrollBarKind AKind);
  ~TKVAscenseurListe() override;
  TKVScrollBar* Barre() const noexcept { return FBarre; }
  const std::vector<TKVFlatBoutonImage*>& BoutonsAjoutes() const noexcept { return FBoutons; }
  TKVFlatBoutonImage* AjouterBouton(int32_t APosition);

  virtual void Disposer() = 0;
  // The scroll of the bar: the grid's first row or column follows.
  void Defiler(TScrollCode ACode, int32_t& APosition);
  virtual int32_t TailleElement(int32_t AIndex) const = 0;
  virtual int32_t TailleContenu() const = 0;
  virtual void SetPremierElement(int32_t AIndex) = 0;
  virtual void MettreAJourPlage();
  void MettreAJourPosition();
  // Shows the bar when one of its parts shows; true when that changed.
  bool MettreAJourVisibilite();

 protected:
  virtual int32_t TailleVisible() const = 0;
  virtual TDefilementListe Parcours() const = 0;
  virtual bool AvecPartieVisible() const = 0;
  void Paint() override;
  void Resize() override;

  TKVCustomSkinListe* FListe;
  TOrvikListe* FGrille;
  TKVScrollBar* FBarre;
  std::vector<TKVFlatBoutonImage*> FBoutons;  // owned as components
};

class TKVAscenseurHListe : public TKVAscenseurListe {
 public:
  TKVAscenseurHListe(TComponent* AOwner, TKVCustomSkinListe* AListe);
  void Disposer() override;
  int32_t TailleElement(int32_t AIndex) const override;
  int32_t TailleContenu() const override;
  void SetPremierElement(int32_t AIndex) override;
  TKVLabel* Extraction() const noexcept { return FExtraction; }
  TKVLabel* Selection() const noexcept { return FSelection; }
  int32_t MargeGauche = 0;
  bool Ajuste = false;

 protected:
  int32_t TailleVisible() const override;
  TDefilementListe Parcours() const override;
  bool AvecPartieVisible() const override;

 private:
  TKVLabel* FExtraction;
  TKVLabel* FSelection;
};

class TKVAscenseurVListe : public TKVAscenseurListe {
 public:
  TKVAscenseurVListe(TComponent* AOwner, TKVCustomSkinListe* AListe);
  void Disposer() override;
  int32_t TailleElement(int32_t AIndex) const override;
  int32_t TailleContenu() const override;
  void SetPremierElement(int32_t AIndex) override;
  // The button, made hidden on first use.
  TKVSkinListeBoutonImage* BoutonInterne(TypeBoutonInterne ABouton);
  TKVSkinListeBoutonImage* BoutonInterneSiCree(TypeBoutonInterne ABouton) const { return FInternes[size_t(ABouton)]; }
  // Slots 0..8 the level buttons, slot 9 the "SansCumul" button.
  std::array<TKVSkinListeBoutonImage*, 10>& Niveaux() noexcept { return FNiveaux; }
  // The minimum height: twice the scroll bar's width plus the buttons.
  int32_t HauteurMinimale() const;
  void DesactiverBoutons();
  void RestaurerBoutons();

 protected:
  int32_t TailleVisible() const override;
  TDefilementListe Parcours() const override;
  bool AvecPartieVisible() const override;

 private:
  std::array<TKVSkinListeBoutonImage*, CNombreBoutonsInternes> FInternes{};
  std::array<TKVSkinListeBoutonImage*, 10> FNiveaux{};
  struct TBackupBouton {
    TKVFlatBoutonImage* Flat;
    bool Enabled, Down;
  };
  std::vector<TBackupBouton> FSauvegardes;
  int32_t FCurseur = 0;
};

// The search bar's box: its reset button does nothing (the bar closes on its release).
class TListeSmartSearch : public TKVSmartSearch {
 public:
  using TKVSmartSearch::TKVSmartSearch;
  void Reinitialiser() override {}
};

// The free-text zone under the grid.
class TInfosZoneLibre {
 public:
  explicit TInfosZoneLibre(TKVCustomSkinListe* AListe) : FSkinListe(AListe) {}
  bool GetVisible() const noexcept { return FVisible; }
  void SetVisible(bool AValeur);
  const String& GetCaption() const noexcept { return FCaption; }
  void SetCaption(const String& AValeur);

 private:
  TKVCustomSkinListe* FSkinListe;
  bool FVisible = false;
  String FCaption;
};

// Files dragged in from outside: their local paths only (other URLs are left out).
using TFileDragEvent =
    std::function<void(TComponent* ASender, const std::vector<String>& AFichiers, TPoint APoint, bool& AAccepter)>;
using TFileDropEvent = std::function<void(TComponent* ASender, const std::vector<String>& AFichiers, TPoint APoint)>;
using TFileListeCustomDrag =
    std::function<void(TComponent* ASender, TPoint APos, int32_t ACol, int32_t ARow, TRect& ADragRect)>;
// The most paths and the longest path a drop hands over (outside input).
inline constexpr size_t CMaxFichiersDeposes = 1000;
inline constexpr size_t CMaxLongueurChemin = 4096;
// The local file paths of dragged data, within the bounds above.
std::vector<String> CheminsDeposes(const QMimeData* ADonnees);

using TNotifyEventTag = std::function<void(TComponent* ASender, int32_t ATag)>;
using TTrisChangesEvent = std::function<void(TComponent* ASender, const std::vector<int32_t>& ATrisChanges)>;
using TFlechesEvent = std::function<void(TComponent* ASender, bool& ABasEnabled, bool& AHautEnabled)>;
// The events of the panel whose sender is the grid, and the panel's own.
using TRQTContinuerEditionProc = std::function<void(TOrvikListe* Sender, const TListCoord& Cellule,
                                                    TypeToucheDeValidation ToucheFinale, TListCoord& OffsetSuivant)>;
using TRQTTerminerEditionProc = std::function<void(TOrvikListe* Sender)>;
using TRQTTerminerCreationProc = std::function<bool(TOrvikListe* Sender)>;
using TOnEditCustomRect = std::function<void(TObjetControle* ASender, int32_t ACol, int32_t ARow, TRect& ACustomRect)>;
using TOnSelectKind =
    std::function<void(TObjetControle* ASender, int32_t ACol, int32_t ARow, TypeCellSelectKind& ACellTrackKind)>;
using TOnSelectCustomRect =
    std::function<void(TObjetControle* ASender, int32_t ACol, int32_t ARow, TypeCellSelectKind ACellTrackKind,
                       TypeSelectRectDrawing AStageDrawing, TRect& ACustomRect)>;
using TTriAutoriseEvent =
    std::function<void(TObjetControle* Sender, int32_t AX, int32_t AY, const String& AColName, bool& AAccept)>;
using THintTitreEvent = std::function<String(TObjetControle* Sender, int32_t ACol, int32_t ARow)>;
// Before a link of a cell is followed (AExecute false: it is not).
using TListeBeforeBrowse =
    std::function<void(TObjetControle* ASender, int32_t ACol, int32_t ARow, const String& AHRef, bool& AExecute)>;
// The mouse over HTML content of a cell: the block and inline nodes under it.
using TListeHitTestEvent =
    std::function<void(TObjetControle* ASender, int32_t ACol, int32_t ARow, TAbstractInfoColonne* AInfoCol,
                       const std::vector<THtmlBlock*>& AHtmlBlocks, const std::vector<THtmlInLine*>& AHtmlInlines)>;
using TOnIndexationLigne = std::function<void(TObjetControle* ASender, int32_t ACol, int32_t ARow,
                                              TypeIndexation& ATypeIndexation, String& AText)>;

class TKVCustomSkinListe : public TKVCustomSkinPanel, public TControleDrag {
 public:
  explicit TKVCustomSkinListe(TComponent* AOwner);
  ~TKVCustomSkinListe() override;

  TOrvikListe* Grille() const noexcept { return FGrille; }
  TKVAscenseurVListe* AscenseurV() const noexcept { return FAscV; }
  TKVAscenseurHListe* AscenseurH() const noexcept { return FAscH; }
  TInfosLibelle& LibelleExtraction() noexcept { return *FLibelleExtraction; }
  TInfosLibelle& LibelleSelection() noexcept { return *FLibelleSelection; }
  TInfosZoneLibre& GetZoneLibre() noexcept { return *FZoneLibre; }

  // --- Binding, rows and columns
  void SetInterfaceur(IInterfaceurListe* AInterfaceur);
  int32_t AjouterColonne(std::unique_ptr<TAbstractInfoColonne> AColonne);
  // Every screen calls it after its data changed (AMode 2: a selected row is shown; ATopRow from 1).
  void SetNombreLignes(int32_t ANombre, int32_t AMode, int32_t ATopRow);
  bool DebutMiseAJour();
  void FinMiseAJour();
  void RecalculerDisposition();
  void MettreAJourLibelles();
  TScrollStyle GetScrollBars() const;
  void SetScrollBars(TScrollStyle AValeur);
  int32_t GetLargeurAscenseurV() const noexcept { return FLargeurV; }
  int32_t GetHauteurAscenseurH() const noexcept { return FHauteurH; }
  int32_t HauteurZoneLibre() const noexcept { return FHauteurZoneLibre; }

  // --- The grid's properties that the panel follows up (the others are set on Grille()): the layout
  // follows the fixed columns and the column count, the buttons the fixed rows; switching the check
  // column (column 0) on keeps at least one fixed column.
  void SetFixedCols(int32_t AValeur);
  void SetFixedRows(int32_t AValeur);
  void SetColCount(int32_t AValeur);
  void SetColonneCoche(bool AValeur);
  // The width of the panel's frame line.
  static constexpr int32_t GetLargeurBord() noexcept { return 1; }
  // The height that shows N rows of the default height.
  int32_t GetHauteurPourLignes(int32_t N) const;
  // Layout measures and the spreading of the width over the columns (grid_qt/DispositionSkinListe.h).
  TDispositionSkinListe& Disposition() noexcept { return FDisposition; }
  bool AscenseurVVisible() const;

  // --- Selection (data rows from 1; the grid's selection otherwise): emptying it updates the buttons.
  void ViderSelection();

  // --- Columns (numbers: creation numbers from 1; display positions from 1; the grid's columns otherwise)
  void ViderColonnes();
  // Hiding a column re-applies the sort cursors' columns.
  void SetColonneVisible(const String& ANom, bool AVisible);
  // Columns by rank and position, widths by number (grid_qt/ColonnesSkinListe.h).
  TColonnesSkinListe& Colonnes() noexcept { return FColonnes; }
  // The number of locked leading columns (kept with the column settings).
  int32_t GetNombreColonnesVerrouillees() const noexcept { return FColonnesVerrouillees; }
  void SetNombreColonnesVerrouillees(int32_t AValeur) noexcept { FColonnesVerrouillees = AValeur; }
  // The manager whose text the list copies instead of its own (nil: none); while one is set, zoom steps
  // leave the list as it is.
  IGestionExportCSVMultiListes* GetGestionExportCSVMultiListes() const noexcept { return FGestionExport.Get(); }
  void SetGestionExportCSVMultiListes(IGestionExportCSVMultiListes* AGestion) { FGestionExport = TRef(AGestion); }
  // The column settings from and to a store (grid_qt/PersistanceColonnesListe.h); loading answers whether
  // the store knew a column of the list.
  bool ChargerColonnes(IPersistanceColonnes& APersistance, uint8_t AFlags);
  void EcrireColonnes(IPersistanceColonnes& APersistance, uint8_t AFlags);
  // The column choice dialog over the list; true when the user accepted it (ANombreCumuls in and out).
  // The key button's default, with the fixed columns as the only ones kept. False when no dialog is
  // registered (Personnalisation).
  bool Personnaliser(const TypePersonnalisationColonnes& AParametres, int32_t& ANombreCumuls);
  // The dialog behind Personnaliser, registered by the selection lists' library at start-up.
  static inline std::function<bool(TKVCustomSkinListe& APanneau, const TypePersonnalisationColonnes& AParametres,
                                   int32_t& ANombreCumuls)>
      Personnalisation;
  // Told before and after the dialog; pcParDefaut: the default widths asked, false to let the grid set them.
  TPersoColonneEvt OnActionPersoColonne;

  // --- Menus: the list's pop-up menu (made on first use, the grid's context menu) and the context menu over it.
  TKVPopupMenu* GetPopupMenuListe();
  // Another menu in its place (not freed; nil: none).
  void SetPopupMenuListe(TKVPopupMenu* AMenu);
  TMenuContextuel* GetMenuContextuel();

  // --- Tool buttons: the internal ones, those a screen adds, their states and clicks
  // (grid_qt/BoutonsSkinListe.h).
  TBoutonsSkinListe& Boutons() noexcept { return FBoutons; }
  const TBoutonsSkinListe& Boutons() const noexcept { return FBoutons; }

  // --- Sorts: the two sort cursors and their menu, the total levels (grid_qt/TrisSkinListe.h).
  TTrisSkinListe& Tris() noexcept { return FTris; }
  const TTrisSkinListe& Tris() const noexcept { return FTris; }

  // --- Search bar (grid_qt/BarreRechercheSkinListe.h): opened by its button or Ctrl+F, closed by Escape.
  TBarreRechercheSkinListe& BarreRecherche() noexcept { return FBarreRecherche; }

  // --- The fixed parts: bottom rows under the grid and right columns beside it (grid_qt/PartiesFixesListe.h).
  TPartiesFixesListe& PartiesFixes() noexcept { return FPartiesFixes; }

  // --- The developer tools: the panel's dictionary merged with the grid's, and the grid's commands.
  std::unique_ptr<TypeDicoDebug> GetInfosDebug();
  std::unique_ptr<TDbgCommandList> GetCommandesDebug();
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  // Fixed bottom rows and right columns that do not follow the defaults scale with the panel.
  void ChangeScale(int32_t M, int32_t D) override;

  // --- Hints of the grid's cells: styled HTML, or nothing when the cell shows all of its text
  // (unless the screen forces it); titles answer only with ShowHintTitre, or over a column edge.
  String TexteHintCellule(int32_t ACol, int32_t ARow);
  virtual bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint);
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;

  // The grid's lines and the vertical bar beside the columns.
  int32_t GetLargeurBordures() const;

  // Ctrl+C copies the list, Ctrl+F opens the search bar (the grid's key release with Ctrl held).
  bool TraiterRaccourci(uint16_t AKey, TShiftState AShift);
  bool TraiterTouche(uint16_t AKey);

  // --- Drags and drops: files dragged from outside (accepted once OnFileDrop is set) and drags between
  // controls (grid_qt/GlisserDeposerSkinListe.h).
  TGlisserDeposerSkinListe& GlisserDeposer() noexcept { return FGlisserDeposer; }
  TNotifyEvent OnFileDragEnter;
  TFileDragEvent OnFileDragOver;
  TFileDropEvent OnFileDrop;
  TNotifyEvent OnFileDragLeave;
  TFileListeCustomDrag OnFileCustomDrag;

  // --- Events
  TNotifyEvent SurSelection;
  TNotifyEvent SurAfficherInfos;
  TNotifyEvent OnBoutonNiveauClick;
  TNotifyEvent OnBoutonCleClick, OnBoutonCrayonClick, OnBoutonPlusClick, OnBoutonPoubelleClick;
  TNotifyEvent OnBoutonDeploiementClick, OnBoutonStatClick, OnBoutonFamillesClick, OnBoutonCSVClick;
  TNotifyEvent OnBoutonImportClick;
  TNotifyEventTag OnBoutonFlecheClick;
  TFlechesEvent SurUpdateEtatBoutonsFleches;
  TTrisChangesEvent SurTrierColonnes;
  TNotifyEvent OnTopLeftChanged;
  TNotifyEvent OnBeginScroll, OnEndScroll;
  TNotifyEvent OnRowCountChanged;
  // The events below fire with the panel as sender, except those whose type names the grid. The
  // grid's questions (TProprietaireListe) that share an event's name keep that event as Evt…:
  // TKVSkinListe publishes them under their own names. Unassigned, each has its default answer.
  TRequeteEvent EvtSurAccederAuPremier, EvtSurAvancer;
  TNotifyEvent EvtSurSauverPointeurs, EvtSurRestaurerPointeurs;
  // May the cell's row be selected, created, modified, moved; may the selection be deleted (default yes).
  TRequeteEvent EvtSurRequeteSelection, EvtSurRequeteCreation, EvtSurRequeteModification;
  TRequeteEvent EvtSurRequeteDeplacement, EvtSurRequeteSuppression;
  TNotifyEvent EvtSurRequeteSelectionBloc;
  TCreationEvent EvtSurCreation;
  TNotifyEvent EvtSurModification, EvtSurSuppression;
  TParseurEvent EvtSurParseur;
  TRQTContinuerEditionProc EvtSurContinuerEdition;
  TRQTTerminerEditionProc EvtSurTerminerEdition;
  TRQTTerminerCreationProc EvtSurTerminerCreation;
  TDeploiementEvent EvtSurDeploiement;
  TSizeEvent EvtSurTailleColonneChangee;
  // Asked only when the grid allows the move.
  TAutoriserMoveEvent EvtSurAutoriserDeplacementColonne;
  TAutoriserSizeEvent EvtSurAutoriserChangerTailleColonne;
  TTriAutoriseEvent EvtSurAutoriserTri;
  TOnEditCustomRect OnEditCustomRect;
  TSelectCellEvent OnSelectCell;
  TOnSelectKind OnSelectKind;
  TOnSelectCustomRect OnSelectCustomRect;
  TTopLeftEvent OnPreTopLeftChanged;
  TNotifyEvent OnRowCountChanging, OnRowHeightsChanged, OnColWidthsChanged;
  TMovedEvent OnRowMoved, OnColumnMoved;
  TOnCalcColWidth OnCalcColWidth;
  TRQTDrawCellEvent OnDrawCell;
  TMouseEvent OnBeforeMouseDown;
  // A key went down in the grid (Key 0: consumed); then Escape closes the search bar.
  TKeyDownEvent OnKeyDown;
  TDragCreateEvent OnDragCreate;
  TDragInfosEvent OnDragInfos;
  TDropInfosEvent OnDropInfos;
  TChaineEvent OnDragTitle;
  // Drags between controls: OnDragOver, OnDragDrop and OnEndDrag (TControleDrag) are the screen's
  // handlers for the whole panel; GlisserDeposer().RelierDragDrop (run at creation with the panel) routes the grid's
  // and each taking part child's drag steps to them, the source and point seen from the panel.
  TProcBoutonClick OnBoutonCumulClick;
  TFuncBoutonHint OnBoutonCumulHint;
  // Hints: of a title cell (with ShowHintTitre), the text of a data cell, a cell's hint forced.
  THintTitreEvent OnHintTitre;
  TSurAccederHintEvent SurAccederHint;
  TSurForcerHintEvent SurForcerHint;
  TListeHitTestEvent OnHtmlNodeMouseUp, OnHtmlNodeMouseMove;
  TListeBeforeBrowse OnHtmlBeforeBrowse;
  // Before the list's context menu shows at a screen point (AGere true: the screen showed its own).
  std::function<void(TComponent* ASender, TPoint APoint, bool& AGere)> OnContextPopup;
  virtual void SurContextPopup(TPoint APoint, bool& AGere) {
    if (OnContextPopup) OnContextPopup(this, APoint, AGere);
  }
  TOnIndexationLigne OnIndexationLigne;
  // The cursor of drags over accepting targets, of the grid (its DragCursor) and of the panel.
  void SetDragCursor(TCursor AValeur) noexcept {
    FGrille->DragCursor = AValeur;
    DragCursor = AValeur;
  }
  // Title cells ask OnHintTitre for their hint.
  bool GetShowHintTitre() const noexcept { return FShowHintTitre; }
  void SetShowHintTitre(bool AValeur) noexcept { FShowHintTitre = AValeur; }

  // --- What the grid tells and asks: the panel's part the grid is handed (grid_qt/ProprietaireSkinListe.h),
  // which raises the events above. The questions below are those subclasses answer their own way: the part
  // asks them here.
  TProprietaireSkinListe& Proprietaire() noexcept { return FProprietaire; }
  virtual void PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew);
  virtual void RowHeightsChanged();
  virtual void DoDeploiement(bool ADeployer, uint32_t ANumero);
  virtual void SurSuppression();
  virtual void SelectionChangee();
  virtual void SurRequeteSelectionBloc();
  virtual bool SurRequeteSelection(const TListCoord& ACellule);
  virtual bool SurRequeteCreation(const TListCoord& ACellule);
  virtual bool SurRequeteModification(const TListCoord& ACellule);
  virtual bool SurRequeteSuppression(const TListCoord& ACellule);
  virtual void KeyDown(uint16_t& AKey, TShiftState AShift);
  virtual bool AvecSurParseur() { return static_cast<bool>(EvtSurParseur); }
  virtual int32_t SurParseur(const String& AChaine);
  // Before the grid handles a press: the selection kind of the cell (OnSelectKind), then OnBeforeMouseDown.
  virtual void DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  virtual void DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  virtual void DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  virtual bool SurAutoriserDeplacementColonne(int32_t AOrigine, int32_t ACible);
  virtual void SurColumnMoved(int32_t AFrom, int32_t ATo);
  virtual bool AvecSurBoutonCumulClick() { return static_cast<bool>(OnBoutonCumulClick); }
  virtual void SurBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect);
  virtual bool AvecSurBoutonCumulHint() { return static_cast<bool>(OnBoutonCumulHint); }
  virtual String SurBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton);
  virtual void SurHtmlBeforeBrowse(const TListCoord& ACellule, const String& AUrl, bool& AExecuter);
  virtual void SurHtmlNodeMouse(bool ARelache, const TListCoord& ACellule, const std::vector<THtmlBlock*>& ABlocs,
                                const std::vector<THtmlInLine*>& AInlines);
  virtual void OuvrirMenuTri(TPoint APoint);
  virtual String SurDragTitle(const TListCoord& ACellule);
  virtual bool DoDragCreate(const TListCoord& AOrigine, TDragControlOrvik* ADrag);
  virtual void DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                           const TListCoord& ADestination);
  virtual void DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo ACible, const TListCoord& AOrigine,
                           const TListCoord& ADestination);
  virtual void SurTerminerEdition();
  virtual bool SurAutoriserChangerTailleColonne(int32_t ACol, bool ADefaut);
  virtual void SurSelectKind(int32_t ACol, int32_t ARow, TypeCellSelectKind& AKind);
  virtual void SurCalculLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte);
  virtual bool AvecSurAutoriserTri() { return static_cast<bool>(EvtSurAutoriserTri); }
  virtual bool SurAutoriserTri(const String& ANom) { return SurAutoriserTriEn(ANom, 0, 0); }
  virtual bool SurAutoriserTriEn(const String& ANom, int32_t X, int32_t Y);
  // After the grid applied a colour set (nothing here).
  virtual void AjusterCouleurs(TJeuxCouleurs&, TypeCouleursEtatDessin&) {}

 protected:
  virtual TOrvikListe* CreerListe();
  virtual void DoBoutonFlecheClick(int32_t ATag);
  virtual bool DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled);
  void Resize() override;
  void CreateWnd() override;
  void Paint() override;
  // Over the fixed bottom rows: a double click runs their column's, the cursor follows their column.
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void dragEnterEvent(QDragEnterEvent* AEvenement) override;
  void dragMoveEvent(QDragMoveEvent* AEvenement) override;
  void dragLeaveEvent(QDragLeaveEvent* AEvenement) override;
  void dropEvent(QDropEvent* AEvenement) override;

 private:
  friend class TKVAscenseurListe;
  friend class TKVAscenseurVListe;
  int32_t CalculerHauteurZoneLibre(int32_t ALargeur);
  // The parts the grid's notifications reach exist (the grid is made first).
  bool Construit() const noexcept {
    return FGrille != nullptr && FAscV != nullptr && FAscH != nullptr && FLibelleSelection;
  }

  TOrvikListe* FGrille = nullptr;
  TKVAscenseurVListe* FAscV = nullptr;
  TKVAscenseurHListe* FAscH = nullptr;
  std::unique_ptr<TInfosLibelle> FLibelleExtraction, FLibelleSelection;
  std::unique_ptr<TInfosZoneLibre> FZoneLibre;
  int32_t FLargeurV = 0, FHauteurH = 0, FHauteurZoneLibre = 0;
  bool FMiseAJour = true;
  uint8_t FEnAttente = 0;  // 1 layout, 2 bars
  // The top-left cell about to move keeps its column (PreTopLeftChanged to TopLeftChanged).
  bool FSeulHautChange = false;
  friend class TProprietaireSkinListe;
  TProprietaireSkinListe FProprietaire{*this};
  bool FCadre = true;
  friend class TBoutonsSkinListe;
  TBoutonsSkinListe FBoutons{*this};
  friend class TTrisSkinListe;
  TTrisSkinListe FTris{*this};
  TPartiesFixesListe FPartiesFixes{*this};
  int32_t FColonnesVerrouillees = 0;
  TRef<IGestionExportCSVMultiListes> FGestionExport;
  TKVPopupMenu* FMenuListe = nullptr;
  TRef<TMenuContextuel> FMenuContextuel;
  class TDebugListe;
  TPossede<TObjetInterfacable> FDebugListe;  // a TDebugListe, made when first asked for
  friend class TDispositionSkinListe;
  TDispositionSkinListe FDisposition{*this};
  TGlisserDeposerSkinListe FGlisserDeposer{*this};
  TColonnesSkinListe FColonnes{*this};
  TBarreRechercheSkinListe FBarreRecherche{*this};
  bool FShowHintTitre = false;
};

// The panel as the forms place it: the events kept as Evt… published under their own names
// (each name is also one of the grid's questions, which the panel's part answers; the panel's own
// virtual of that name, where it has one, is hidden here).
class TKVSkinListe : public TKVCustomSkinListe {
 public:
  using TKVCustomSkinListe::TKVCustomSkinListe;
  TRequeteEvent& SurAccederAuPremier = EvtSurAccederAuPremier;
  TRequeteEvent& SurAvancer = EvtSurAvancer;
  TNotifyEvent& SurSauverPointeurs = EvtSurSauverPointeurs;
  TNotifyEvent& SurRestaurerPointeurs = EvtSurRestaurerPointeurs;
  TRequeteEvent& SurRequeteSelection = EvtSurRequeteSelection;
  TNotifyEvent& SurRequeteSelectionBloc = EvtSurRequeteSelectionBloc;
  TRequeteEvent& SurRequeteCreation = EvtSurRequeteCreation;
  TRequeteEvent& SurRequeteModification = EvtSurRequeteModification;
  TRequeteEvent& SurRequeteDeplacement = EvtSurRequeteDeplacement;
  TRequeteEvent& SurRequeteSuppression = EvtSurRequeteSuppression;
  TCreationEvent& SurCreation = EvtSurCreation;
  TNotifyEvent& SurModification = EvtSurModification;
  TNotifyEvent& SurSuppression = EvtSurSuppression;
  TParseurEvent& SurParseur = EvtSurParseur;
  TRQTContinuerEditionProc& SurContinuerEdition = EvtSurContinuerEdition;
  TRQTTerminerEditionProc& SurTerminerEdition = EvtSurTerminerEdition;
  TRQTTerminerCreationProc& SurTerminerCreation = EvtSurTerminerCreation;
  TDeploiementEvent& SurDeploiement = EvtSurDeploiement;
  TSizeEvent& SurTailleColonneChangee = EvtSurTailleColonneChangee;
  TAutoriserMoveEvent& SurAutoriserDeplacementColonne = EvtSurAutoriserDeplacementColonne;
  TAutoriserSizeEvent& SurAutoriserChangerTailleColonne = EvtSurAutoriserChangerTailleColonne;
  TTriAutoriseEvent& SurAutoriserTri = EvtSurAutoriserTri;
};
