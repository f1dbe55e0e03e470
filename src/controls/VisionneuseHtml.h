// The HTML viewer: a scrolling control that shows one document of our HTML
// engine. It lays the document out at its width, scrolls it vertically, zooms
// with Ctrl+wheel, shows a selection laid over the text (dragging with the
// left button; Ctrl+A, Ctrl+C copies it with CR LF between lines only), steps
// through the words of a search with F3, follows links through the link opener
// (OuvreurLiens.h: web and mail addresses only, after OnBeforeBrowse), and lets
// the user fill in the document's form items in place: a borderless edit for
// text inputs, a list for selects, a memo for text areas, check boxes, toggle
// switches and radios (grouped by name), buttons.
//
// Drawing: the viewer's drawing zone covers its client area; the document is
// drawn into the zone's buffer moved up by the scroll position, laid out down
// to the bottom of what shows only (the engine's cut after a measure), so the
// buffer never holds more than the visible part. Coordinates of the events and
// of the selection are the document's (zone coordinates plus the position).
// The selection, the hover effects and the zoom label are painted over the
// buffer at each paint.
//
// The six timers of the viewer (relayout after resizes, the inline editor's
// focus watch, the end of a zoom, the relayout after an append, the hover
// watch, the end of scrolling) are control timers of the graphic environment
// (drawing/MinuterieControle.h): the focus and hover watches repeat, the others
// stop at their first tick; tests put in virtual timers and move their time.
//
// Texts from outside: a title shown as a hint is plain text (never taken for
// our HTML marker), and the inline editors show values as plain text.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/Curseurs.h"
#include "drawing/MinuterieControle.h"
#include "drawing/OutilsDebug.h"
#include "drawing/Skin.h"
#include "drawing/ZoneDessin.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

class QMenu;
class TKVCustomHTMLViewer;
class TLigneEditionVisionneuse;
class TListeEditionVisionneuse;
class TMemoEditionVisionneuse;

// One painted piece of text of the selection, where it was painted (document coordinates).
struct TRectTextInfo {
  String FTxtInfo;
  TRect FTxtRect;
  friend bool operator==(const TRectTextInfo&, const TRectTextInfo&) = default;
};
// Kept sorted by top, then left.
using TListTxtInfo = std::vector<TRectTextInfo>;

enum class TypePrepareEdit : uint8_t { peEraseAll, peSelectAll, peSelectEnd };
using enum TypePrepareEdit;
enum class TypeNodeOverEffectItem : uint8_t { noeSelection, noeSelectionSkin, noeCustom, noeEncadre };
using enum TypeNodeOverEffectItem;
ORVIK_BORNES_ENSEMBLE(TypeNodeOverEffectItem, TypeNodeOverEffectItem::noeSelection, TypeNodeOverEffectItem::noeEncadre)
using TypeNodeOverEffect = TypeSetOf<TypeNodeOverEffectItem>;

// Where a layout leaves the scroll position.
enum class TypeDefilementMiseEnPage : uint8_t { dmHaut, dmBas, dmGarder };
using enum TypeDefilementMiseEnPage;

using TListeBlocsHtml = std::vector<THtmlBlock*>;
using TListeEnLignesHtml = std::vector<THtmlInLine*>;

using TKVHTMLViewerNotifyEvent = std::function<void(TKVCustomHTMLViewer* ASender)>;
using TKVHTMLViewerInlineEvent = std::function<void(TKVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline)>;
using TKVHTMLViewerHitTestEvent =
    std::function<void(TKVCustomHTMLViewer* ASender, TShiftState AShift, const TListeBlocsHtml& AHtmlBlocks,
                       const TListeEnLignesHtml& AHtmlInlines)>;
using TKVHTMLViewerNodeMouseOverEvent =
    std::function<void(TKVCustomHTMLViewer* ASender, TShiftState AShift, StringView AProcId, THtmlContent* AHtmlContent,
                       TypeNodeOverEffect& ANodeEffect)>;
using TKVHTMLViewerNodeMouseEvent = std::function<void(TKVCustomHTMLViewer* ASender, TShiftState AShift,
                                                       StringView AProcId, THtmlContent* AHtmlContent)>;
using TKVHTMLViewerCanCheck =
    std::function<void(TKVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, bool& AAccept, bool AChecked)>;
using TKVHTMLViewerCanEdit =
    std::function<void(TKVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, bool& AAccept, StringView AText)>;
using TKVHTMLViewerPrepareEdit = std::function<void(TKVCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline,
                                                    StringView AText, TypePrepareEdit& APrepareEdit)>;
using TKVHTMLViewerBeforeBrowse = std::function<void(TKVCustomHTMLViewer* ASender, THtmlContent* AHC, bool& AExecute)>;
using TKVHTMLViewerOnHint =
    std::function<void(TKVCustomHTMLViewer* ASender, const std::vector<THtmlContent*>& AHCs, String& AHint)>;
using TKVHTMLViewerCustomCursor =
    std::function<TCursor(TKVCustomHTMLViewer* ASender, TCursor ANewCursor, const TListeBlocsHtml& AHtmlBlocks,
                          const TListeEnLignesHtml& AHtmlInlines)>;

// The viewer's drawing zone: paints the document (the viewer's handler), then
// the viewer's overlay; its mouse goes to the viewer.
class TZoneVisionneuseHtml : public TKVDrawingZone {
 public:
  TZoneVisionneuseHtml(TComponent* AOwner, TKVCustomHTMLViewer& AVisionneuse);
  // The buffer is stale: drawn again at the next paint.
  void Perimer();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void SourisSortie() override;
  // A click on the zone is the viewer's click (its OnClick).
  void Click() override;
  // The wheel is the viewer's (scrolling, zoom).
  void wheelEvent(QWheelEvent* AEvenement) override;

 private:
  TKVCustomHTMLViewer& FVisionneuse;
};

class TKVCustomHTMLViewer : public TControleSkinnable<TScrollingWinControl> {
 public:
  explicit TKVCustomHTMLViewer(TComponent* AOwner);
  ~TKVCustomHTMLViewer() override;

  // --- The document ---
  THtmlDocument& Document() { return *FDocument; }
  TZoneVisionneuseHtml& Zone() { return *FZone; }
  const String& GetHTMLString() const { return FDocument->GetHTMLString(); }
  // Gives the document its text and loads it; the parse result.
  bool SetHTMLString(StringView AValeur);
  // Adds HTML after the content; on success a relayout scrolled to the bottom follows (timer 4).
  bool AppendHTMLString(StringView AValeur);
  // The layout limits: a layout width (0: the control's) and a maximum height (0: none).
  void SetLargeurEtHauteurMax(int32_t ALargeur, int32_t AHauteurMax);
  // Measures the document at AWidth less the scroll bar (the callback sees the
  // document after the measure), then paints it: the rectangle it takes.
  TRect CalculerTailleDocument(int32_t AWidth, const std::function<void(THtmlDocument&)>& ARappel = nullptr);
  virtual void LayoutDocument(TypeDefilementMiseEnPage ADefilement);
  virtual TCanvas& GetDrawCanvas() { return FZone->GetCanvasDessin(); }
  bool LoadDocument();
  void ReloadDocument();
  // Puts the state on screen again (selection, hover effects, outlines, OnAfterDraw).
  void RefreshView();
  bool EstDispose() const { return FDispose; }

  // --- Selection ---
  void ClearSelection();
  void SelectAll();
  String GetSelectedText() const;
  const TListTxtInfo& Selection() const { return FSelection; }
  // Copies the selected text to the clipboard (an empty text when none).
  void CopierSelection();
  // The painted pieces of text between two points (document coordinates), sorted.
  TListTxtInfo BuildSelection(TPoint A, TPoint B) const;

  // --- Search (F3 steps through the result) ---
  // Marks the words in the document and keeps the occurrences; their number.
  int32_t RechercherMots(const std::vector<String>& AMots, TypeSearchSensitives ASensibilites = {});
  // F3: scrolls the next occurrence's top to the position (after the last, the first).
  void OccurrenceSuivante();
  const std::vector<THtmlContent*>& ResultatsRecherche() const { return FResultatsRecherche; }

  // --- Zoom and scrolling ---
  float GetZoom() const { return FDocument->GetZoomFactor(); }
  // One Ctrl+wheel step (up: positive); false when the viewer is too small to zoom.
  bool PasZoom(int32_t APas);
  int32_t GetPosition() const;
  void SetPosition(int32_t APosition);
  // The zoom label painted until the zoom ends ("" when none).
  const String& LibelleZoom() const { return FLibelleZoom; }

  // --- Inline editing ---
  void EndInlineEdit();
  // The editor shown (nil when none) and the item it edits.
  QWidget* EditeurOuvert() const { return FEditeurOuvert; }
  THtmlInLine* NoeudEdite() const { return FNoeudEdite; }
  QWidget* EditeurTexte() const;
  QWidget* EditeurListe() const;
  QWidget* EditeurMemo() const;

  // --- Hover state ---
  THtmlContent* LienSurvole() const { return FLienSurvole; }
  THtmlInLine* ElementSurvole() const { return FElementSurvole; }
  // The hint at a zone point (the title of the innermost node there, then OnHint).
  String BulleAuPoint(int32_t X, int32_t Y);

  // --- Timers (1 to 6) ---
  bool MinuterieActive(int32_t AIdentifiant) const;

  void PoliceModifiee() override;

  // --- Developer commands and the context menu ---
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  std::unique_ptr<TDbgCommandList> CommandesDebug();
  // Shows the context menu's state at a zone point without showing it (tests): builds
  // and updates it; the menu.
  QMenu* PreparerMenuContextuel(TPoint APoint);
  bool AfficheContoursBlocs() const { return FContoursBlocs; }
  bool AfficheContoursEnLignes() const { return FContoursEnLignes; }
  // The node the block-tree window points at, outlined on the zone while that window is
  // open (pen 2 px: red for a block, lime for an inline); nil for none. Forgotten on layout.
  void EncadrerNoeudDebugger(THtmlContent* ANoeud);
  THtmlContent* NoeudEncadreDebugger() const { return FNoeudDebugger; }
  // "Navigation automatique" (enabled while the block-tree window is open): moving the
  // mouse selects the node under it in that window.
  bool GetNavigationAutomatique() const { return FNavigationAutomatique; }
  void SetNavigationAutomatique(bool AValeur) { FNavigationAutomatique = AValeur; }
  // The developer "save to file": a private temporary file (0600), in developer mode
  // only; its path ("" when refused or failed). The desktop opens it unless told not to.
  String EnregistrerDansFichier(bool AOuvrir = true);
  // "Voir le source": the HTML text in the source editor, whose "Apply" sets it again.
  void VoirSource();
  // "Extraire le texte": the text of the node under the menu's point in the source editor.
  void ExtraireTexte();

  // --- Properties ---
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool AValeur) { FAutoScroll = AValeur; }
  bool GetRemoveScroll() const { return FRemoveScroll; }
  void SetRemoveScroll(bool AValeur) { FRemoveScroll = AValeur; }
  bool GetCompactMode() const { return FCompactMode; }
  void SetCompactMode(bool AValeur) { FCompactMode = AValeur; }
  bool GetEditable() const { return FEditable; }
  void SetEditable(bool AValeur);
  bool GetSelectText() const { return FSelectText; }
  void SetSelectText(bool AValeur) { FSelectText = AValeur; }
  TCursor GetCursorEdit() const { return FCursorEdit; }
  void SetCursorEdit(TCursor AValeur) { FCursorEdit = AValeur; }
  bool GetHTMLFontSize() const { return FHTMLFontSize; }
  void SetHTMLFontSize(bool AValeur) { FHTMLFontSize = AValeur; }
  // The cursor last set on the zone.
  TCursor CurseurZone() const { return FCurseurZone; }
  // The draw options of the viewer (plus doCalcSize when measuring).
  TypeDrawOptions OptionsDessin(bool AMesure) const;

  // --- Events ---
  TKVHTMLViewerInlineEvent OnButtonClick;
  TKVHTMLViewerCanCheck OnCanCheck;
  TKVHTMLViewerCanEdit OnCanEdit;
  TKVHTMLViewerPrepareEdit OnPrepareEdit;
  TKVHTMLViewerInlineEvent OnInlineChanged;
  TKVHTMLViewerBeforeBrowse OnBeforeBrowse;
  TKVHTMLViewerNotifyEvent OnBeforePopup;
  TKVHTMLViewerNotifyEvent OnDocumentLoaded;
  TKVHTMLViewerNotifyEvent OnPostScroll;
  TKVHTMLViewerNotifyEvent OnPostZoom;
  TKVHTMLViewerHitTestEvent OnHitTestClick;
  TKVHTMLViewerHitTestEvent OnHitTestMove;
  TKVHTMLViewerHitTestEvent OnHitTestMouseDown;
  TKVHTMLViewerHitTestEvent OnHitTestMouseUp;
  TKVHTMLViewerNodeMouseOverEvent NodeOnMouseOver;
  TKVHTMLViewerNodeMouseEvent NodeOnMouseOut;
  TKVHTMLViewerNodeMouseEvent NodeOnMouseClick;
  TKVHTMLViewerCustomCursor NodeOnCustomCursor;
  TKVHTMLViewerOnHint OnHint;
  TOnDecodeClassProc OnDecodeClass;
  TKVHTMLViewerNotifyEvent OnAfterDraw;
  TKVHTMLViewerNotifyEvent OnScroll;
  // OnMouseDown, OnMouseUp and OnMouseMove (the control's events) come from the zone's mouse,
  // in zone coordinates, after the viewer's own handling.

  // --- Mouse over the zone (zone coordinates) ---
  void SourisEnfoncee(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  void SourisDeplacee(TShiftState AShift, int32_t X, int32_t Y);
  void SourisRelachee(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  void SourisSortieZone();

 protected:
  friend class TZoneVisionneuseHtml;
  void InitSkinData(TKVSkinData* AKVSkinData) override;
  void Resize() override;
  void VisibiliteChangee() override;
  void ApparenceChangee() override;
  void MettreAJourBarres() override;
  void DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void wheelEvent(QWheelEvent* AEvenement) override;
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;
  // Draws the document on the zone's canvas (the zone's draw handler).
  void DessinerDocument(TCanvas& ACanvas);
  // The overlay painted over the zone's buffer.
  void PeindreSurcouche(TCanvas& ACanvas);

 private:
  TPoint VersDocument(int32_t X, int32_t Y) const;
  // Lays the whole document out again, so that every node has its place.
  void MesurerToutLeDocument();
  void Defiler(int32_t APosition);
  void DemarrerMinuterie(int32_t AIdentifiant);
  // What the timer's tick does.
  void ExecuterMinuterie(int32_t AIdentifiant);
  void ArreterMinuterie(int32_t AIdentifiant);
  void DefinirCurseur(TCursor AProposition, TPoint APoint);
  void DesurvolerElement();
  void OublierLien();
  void EffacerEffet();
  void EvenementSurvol(THtmlContent* ANoeud, TShiftState AShift);
  void EvenementSortie(THtmlContent* ANoeud, TShiftState AShift);
  void EvenementsFinauxDeplacement(TShiftState AShift, TPoint APoint, int32_t X, int32_t Y);
  void TerminerClicGauche(TShiftState AShift, TPoint APoint, bool ACourt);
  bool ClicSurElementFormulaire(THtmlInLine* AElement, TShiftState AShift);
  void OuvrirEditeur(THtmlInLine* AElement);
  void PlacerEditeur(QWidget* AEditeur, THtmlInLine* AElement);
  void ChoisirDansListe(int32_t AIndice);
  void SurveillerFocus();
  void RedessinerNoeud(THtmlContent* ANoeud);
  void SurvolAuDela();
  void Contenus(TPoint APoint, TListeBlocsHtml& ABlocs, TListeEnLignesHtml& AEnLignes);
  bool EditeurALeFocus() const;
  void ConstruireMenu();

  std::unique_ptr<THtmlDocument> FDocument;
  TZoneVisionneuseHtml* FZone;
  std::array<std::unique_ptr<TMinuterieControle>, 6> FMinuteries;
  // Layout.
  int32_t FLargeurMax = 0;
  int32_t FHauteurMax = 0;
  int32_t FLargeurDisposition = 0;
  int32_t FHauteurDocument = 0;
  bool FDispose = false;
  bool FEnMiseEnPage = false;
  // The position the zone last showed.
  int32_t FPositionConnue = 0;
  // Selection.
  TListTxtInfo FSelection;
  TPoint FAncre;
  TPoint FPointAppui;
  TRect FDernierMorceau;
  // Hover and press.
  THtmlInLine* FBoutonEnfonce = nullptr;
  THtmlContent* FLienSurvole = nullptr;
  THtmlInLine* FElementSurvole = nullptr;
  THtmlContent* FDernierNoeud = nullptr;
  THtmlContent* FNoeudSurvol = nullptr;
  THtmlContent* FNoeudSortie = nullptr;
  TypeNodeOverEffect FEffet;
  TPoint FDernierPoint;
  // Inline editing.
  TLigneEditionVisionneuse* FEdition = nullptr;
  TListeEditionVisionneuse* FListe = nullptr;
  TMemoEditionVisionneuse* FMemo = nullptr;
  QWidget* FEditeurOuvert = nullptr;
  THtmlInLine* FNoeudEdite = nullptr;
  // Search and zoom.
  std::vector<THtmlContent*> FResultatsRecherche;
  size_t FIndiceRecherche = 0;
  String FLibelleZoom;
  // Properties.
  bool FAutoScroll = true;
  bool FRemoveScroll = false;
  bool FCompactMode = false;
  bool FEditable = true;
  bool FSelectText = true;
  TCursor FCursorEdit = crHandPoint;
  bool FHTMLFontSize = true;
  TCursor FCurseurZone = crDefault;
  // Developer menu.
  QMenu* FMenu = nullptr;
  bool FContoursBlocs = false;
  bool FContoursEnLignes = false;
  TPoint FPointMenu;
  // The node and ancestors "Afficher les parents" frames.
  std::vector<THtmlContent*> FParents;
  THtmlContent* FNoeudDebugger = nullptr;
  bool FNavigationAutomatique = false;
  class TDebug;
  TPossede<TDebug> FDebug;
};

class TKVHTMLViewer : public TKVCustomHTMLViewer {
 public:
  using TKVCustomHTMLViewer::TKVCustomHTMLViewer;
};
