/*
 * Lays out, paints and scrolls one HTML document in a zone that covers the control's client area.
 * LayoutDocument measures the document, sizes the control and the scroll bar, and sets FDispose,
 * which the overlay and the delayed relayout after a resize wait for. The zone then paints the
 * document through DessinerDocument and the selection, hover effects and labels through
 * PeindreSurcouche. Node pointers kept for hover, search and outlines are raw, so they are dropped
 * before the steps that reload or search the document. Delayed work goes through six timers
 * numbered from 1, all handled in ExecuterMinuterie.
 */
#include "VisionneuseHtml.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "controls/HtmlDebug.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"

namespace {

// The delays of the six timers, in ms.
constexpr std::array<int32_t, 6> CDelaisMinuteriesVisionneuse = {50, 50, 500, 50, 200, 500};
constexpr uint8_t CAlphaSelectionVisionneuse = 48;
constexpr TColor CCouleurHaloZoom = 0x444444;

}  // namespace

// ---------------------------------------------------------------------------
// The zone

TZoneVisionneuseHtml::TZoneVisionneuseHtml(TComponent* AOwner, TKVCustomHTMLViewer& AVisionneuse)
    : TKVDrawingZone(AOwner), FVisionneuse(AVisionneuse) {}

void TZoneVisionneuseHtml::Perimer() {
  ApparenceChangee();
  update();
}

void TZoneVisionneuseHtml::Paint() {
  TKVDrawingZone::Paint();
  FVisionneuse.PeindreSurcouche(Canvas());
}

void TZoneVisionneuseHtml::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  FVisionneuse.SourisEnfoncee(AButton, AShift, X, Y);
}

void TZoneVisionneuseHtml::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  FVisionneuse.SourisRelachee(AButton, AShift, X, Y);
}

void TZoneVisionneuseHtml::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  FVisionneuse.SourisDeplacee(AShift, X, Y);
}

void TZoneVisionneuseHtml::wheelEvent(QWheelEvent* E) { FVisionneuse.wheelEvent(E); }

// The viewer, not the zone, is passed as the sender, so handlers never deal with the inner
// control.
void TZoneVisionneuseHtml::Click() {
  if (FVisionneuse.OnClick) FVisionneuse.OnClick(&FVisionneuse);
}

void TZoneVisionneuseHtml::SourisSortie() {
  TKVDrawingZone::SourisSortie();
  FVisionneuse.SourisSortieZone();
}

// ---------------------------------------------------------------------------
// Creation

// What the viewer answers the developer tools.
class TKVCustomHTMLViewer::TDebug : public TImplemente<TObjetInterfacable, ICommandesDebug> {
 public:
  explicit TDebug(TKVCustomHTMLViewer& AVisionneuse) : TImplemente(false), FVisionneuse(AVisionneuse) {}
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override { return FVisionneuse.CommandesDebug(); }

 private:
  TKVCustomHTMLViewer& FVisionneuse;
};

// The debug interface is answered by the separate FDebug object; every other identifier goes to
// the base class.
bool TKVCustomHTMLViewer::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == ICommandesDebug::IID) return FDebug->QueryInterface(AIID, AObjet) == S_OK;
  return TControleSkinnable<TScrollingWinControl>::ChercherInterface(AIID, AObjet);
}

TKVCustomHTMLViewer::TKVCustomHTMLViewer(TComponent* AOwner)
    : TControleSkinnable<TScrollingWinControl>(AOwner),
      FDocument(std::make_unique<THtmlDocument>()),
      FZone(Creer<TZoneVisionneuseHtml>(this, *this)),
      FDebug(NouveauPossede<TDebug>(*this)) {
  FZone->SetParent(this);
  FZone->SetShowHint(true);
  FZone->OnCustomDraw = [this](TComponent*, TCanvas& C, TDrawContexts) { DessinerDocument(C); };
  FZone->OnHint = [this](TComponent*, int32_t X, int32_t Y, String& ABulle) { ABulle = BulleAuPoint(X, Y); };
  for (size_t i = 0; i < FMinuteries.size(); ++i) {
    // Timer identifiers start at 1 while the array starts at 0. The identifier is captured by
    // value, so each timer keeps its own number after the loop.
    const int32_t LIdentifiant = static_cast<int32_t>(i) + 1;
    FMinuteries[i] = CreerMinuterieControle([this, LIdentifiant] { ExecuterMinuterie(LIdentifiant); });
  }
  SetControlStyle(GetControlStyle() +
                  TControlStyle{TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks});
  SetParentBackground(false);
  SetParentColor(true);
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  setFocusPolicy(Qt::StrongFocus);
  ClearSelection();
}

TKVCustomHTMLViewer::~TKVCustomHTMLViewer() {
  // Timers stop first, so that no tick runs while the zone and the editors are being destroyed.
  for (auto& T : FMinuteries) T->Arreter();
  // The zone and the editors go before the document they show.
  LibererComposantsPossedes();
  // From here on, the overrides that test FZone, such as Resize or PoliceModifiee, return early
  // instead of using the destroyed zone.
  FZone = nullptr;
}

// Measuring and painting share these options apart from doCalcSize. A flag given to one of them
// alone would make the painted text differ from the measured layout.
TypeDrawOptions TKVCustomHTMLViewer::OptionsDessin(bool AMesure) const {
  TypeDrawOptions LOptions{doViewerMode};
  if (AMesure) LOptions.Include(doCalcSize);
  if (!FHTMLFontSize) LOptions.Include(doForceFontSize);
  if (FCompactMode) LOptions.Include(doCompactMode);
  return LOptions;
}

// ---------------------------------------------------------------------------
// Document and layout

bool TKVCustomHTMLViewer::SetHTMLString(StringView AValeur) {
  FDocument->SetHTMLString(AValeur);
  return LoadDocument();
}

bool TKVCustomHTMLViewer::AppendHTMLString(StringView AValeur) {
  const bool LResultat = FDocument->AppendDocument(AValeur);
  if (LResultat) DemarrerMinuterie(4);
  return LResultat;
}

void TKVCustomHTMLViewer::SetLargeurEtHauteurMax(int32_t ALargeur, int32_t AHauteurMax) {
  FLargeurMax = ALargeur;
  FHauteurMax = AHauteurMax;
}

// Starts again from the top with the outlines off. The handler OnDecodeClass is handed over here,
// before the parse, so one assigned later takes effect at the next load. The layout and
// OnDocumentLoaded run even when PrepareDocument returns false; the caller learns of it from the
// result.
bool TKVCustomHTMLViewer::LoadDocument() {
  FContoursBlocs = false;
  FContoursEnLignes = false;
  FDispose = false;
  VertScrollBar().SetPosition(0);
  FDocument->OnDecodeClass = OnDecodeClass;
  const bool LResultat = FDocument->PrepareDocument();
  ReloadDocument();
  if (OnDocumentLoaded) OnDocumentLoaded(this);
  return LResultat;
}

// Applies the control's current colours and font to the document already parsed, then lays it out
// from the top. The search results and hover pointers go first, so F3 finds nothing after a reload
// until a new search is made.
void TKVCustomHTMLViewer::ReloadDocument() {
  FResultatsRecherche.clear();
  FIndiceRecherche = 0;
  FLienSurvole = nullptr;
  FElementSurvole = nullptr;
  FDernierNoeud = nullptr;
  FNoeudSurvol = nullptr;
  FNoeudSortie = nullptr;
  FBoutonEnfonce = nullptr;
  FEffet = {};
  FZone->SetColor(GetColor());
  FZone->Font().SetColor(Font().GetColor());
  FDocument->SetColorFont(Font().GetColor());
  FDocument->SetColorBack(GetColor());
  FDocument->SetDefaultFont(Font().GetName(), Font().GetSize(), Font().GetStyle());
  LayoutDocument(dmHaut);
}

void TKVCustomHTMLViewer::LayoutDocument(TypeDefilementMiseEnPage ADefilement) {
  // The SetBounds, SetWidth and SetHeight calls below can come back through Resize. This flag
  // stops a nested layout here, and also makes Resize return before it touches the zone or starts
  // timer 1.
  if (FEnMiseEnPage) return;
  FEnMiseEnPage = true;
  ClearSelection();
  ArreterMinuterie(1);
  EndInlineEdit();
  FParents.clear();
  FNoeudDebugger = nullptr;
  FDispose = false;
  int32_t w = GetWidth();
  int32_t h = GetHeight();
  // Read before the control's size and the scroll range change, so that dmGarder can put the
  // reader back at the same place.
  const int32_t LAnciennePosition = GetPosition();
  int32_t LBarre = 0;
  bool LAvecBarre = false;
  if (FDocument->DocumentReady()) {
    // The bar's thickness is taken off even when the bar ends up hidden, so its appearance never
    // changes the line breaks. With a width of 400 and a bar of 17, the document is laid out at
    // 383 either way.
    LBarre = FRemoveScroll ? 0 : EpaisseurBarre();
    FLargeurDisposition = std::max(0, (FLargeurMax > 0 ? FLargeurMax : w) - LBarre);
    TypeDrawErrors LErreurs;
    const TRect R = FDocument->Draw(&FZone->GetCanvasDessin(), TRect(0, 0, FLargeurDisposition, CHauteurMesureHtml),
                                    OptionsDessin(true), LErreurs);
    // A maximum height also shrinks the control to a short document. With a maximum of 300, a
    // document of 200 gives 200 and no bar, while one of 500 gives 300 and, with automatic
    // scrolling on, a bar.
    if (FHauteurMax > 0) h = std::min(FHauteurMax, R.Bottom);
    if (FLargeurMax > 0) w = R.Right + LBarre;
    FHauteurDocument = std::max(0, R.Bottom);
    LAvecBarre = FAutoScroll && !FRemoveScroll && h < FHauteurDocument;
    const TColor LFond = FDocument->GetColorBack();
    // The document's own background wins; clNone means it has none, and the control's colour is
    // used.
    FZone->SetColor(LFond == clNone ? GetColor() : LFond);
  } else {
    FLargeurDisposition = 0;
    FHauteurDocument = 0;
    if (FHauteurMax > 0) h = std::min(h, FHauteurMax);
  }
  // The control's own size follows its alignment.
  switch (GetAlign()) {
    case alNone:
      SetBounds(GetLeft(), GetTop(), w, h);
      break;
    case alTop:
    case alBottom:
      SetHeight(h);
      break;
    case alLeft:
    case alRight:
      SetWidth(w);
      break;
    // Other alignments, alClient among them, leave the control's size as it is.
    default:
      break;
  }
  if (LAvecBarre) {
    VertScrollBar().SetRange(FHauteurDocument);
    VertScrollBar().SetVisible(true);
    if (ADefilement == dmHaut)
      VertScrollBar().SetPosition(0);
    else if (ADefilement == dmBas)
      VertScrollBar().SetPosition(FHauteurDocument);
    else
      VertScrollBar().SetPosition(LAnciennePosition);
    FZone->SetBounds(0, 0, std::max(0, GetWidth() - LBarre), GetHeight());
  } else {
    VertScrollBar().SetPosition(0);
    VertScrollBar().SetRange(0);
    VertScrollBar().SetVisible(false);
    FZone->SetBounds(0, 0, std::max(0, GetWidth() - LBarre), GetHeight());
  }
  DefinirCurseur(crDefault, TPoint{-1, -1});
  // Set also when the document is not ready: it means that the layout has run, not that there is
  // something to show.
  FDispose = true;
  FEnMiseEnPage = false;
  FZone->Perimer();
  RefreshView();
}

// Measures without changing the control, the scroll range or the stored layout width. The measure
// moves the nodes to the places they have at AWidth, so the buffer is marked stale and the next
// paint draws them at the layout width again. The bar's thickness is not added back to the result.
TRect TKVCustomHTMLViewer::CalculerTailleDocument(int32_t AWidth, const std::function<void(THtmlDocument&)>& ARappel) {
  const int32_t LBarre = FRemoveScroll ? 0 : EpaisseurBarre();
  TypeDrawErrors LErreurs;
  const TRect R = FDocument->Draw(&FZone->GetCanvasDessin(), TRect(0, 0, std::max(0, AWidth - LBarre), 65535),
                                  OptionsDessin(true), LErreurs);
  if (ARappel) ARappel(*FDocument);
  FZone->Perimer();
  return R;
}

// Draws the whole document's rectangle moved up by the scroll position, under a clip that keeps
// the visible band. The clip is given in document coordinates because it comes after the
// translation: at position 120 with a zone 300 high, it runs from 120 to 420.
void TKVCustomHTMLViewer::DessinerDocument(TCanvas& ACanvas) {
  if (!FDocument->DocumentReady() || FLargeurDisposition <= 0) return;
  FDocument->SetVCLEnabled(GetEnabled());
  const int32_t LPosition = GetPosition();
  const int32_t LNiveau = ACanvas.SaveDC();
  if (QPainter* P = ACanvas.Peintre()) P->translate(0, -LPosition);
  ACanvas.IntersectClipRect(TRect(0, LPosition, FZone->GetWidth(), LPosition + FZone->GetHeight()));
  TypeDrawErrors LErreurs;
  FDocument->Draw(&ACanvas, TRect(0, 0, FLargeurDisposition, std::max(FHauteurDocument, 1)), OptionsDessin(false),
                  LErreurs);
  ACanvas.RestoreDC(LNiveau);
}

// Works in document coordinates down to the first RestoreDC, then in zone coordinates for the zoom
// label. Nothing is painted, and OnAfterDraw is not called, while the document is not ready or not
// laid out.
void TKVCustomHTMLViewer::PeindreSurcouche(TCanvas& ACanvas) {
  if (!FDocument->DocumentReady() || !FDispose) return;
  const int32_t LNiveau = ACanvas.SaveDC();
  if (QPainter* P = ACanvas.Peintre()) P->translate(0, -GetPosition());
  // An open inline editor hides the selection and the hover effects; the debug outlines below are
  // still painted.
  if (FEditeurOuvert == nullptr) {
    // The selection: one band per line (entries of the same top), grown by a pixel.
    for (size_t i = 0; i < FSelection.size();) {
      size_t j = i;
      while (j + 1 < FSelection.size() && FSelection[j + 1].FTxtRect.Top == FSelection[i].FTxtRect.Top) ++j;
      // Relies on the selection being sorted by top, then left: the first entry of the line gives
      // the left edge and the last one the right edge. Pieces of one line can differ in height, so
      // the lowest bottom is kept.
      TRect R(FSelection[i].FTxtRect.Left, FSelection[i].FTxtRect.Top, FSelection[j].FTxtRect.Right,
              FSelection[i].FTxtRect.Bottom);
      for (size_t k = i; k <= j; ++k) R.Bottom = std::max(R.Bottom, FSelection[k].FTxtRect.Bottom);
      R.Inflate(1, 1);
      RemplirRectAlpha(ACanvas, CAlphaSelectionVisionneuse, R, clNone, CouleurSelection());
      i = j + 1;
    }
    // A roll-over link is underlined while it is hovered.
    if (FLienSurvole != nullptr) {
      THtmlContent* LLien = THtmlDocument::GetAHrefParent(FLienSurvole);
      THtmlInLine* LA = LLien != nullptr ? LLien->CommeEnLigne() : nullptr;
      if (LA != nullptr && LA->FUrlType == utRollOver) {
        // The line thickens with the zoom but never vanishes: 0.5 gives 1 pixel and 3 gives 3.
        const int32_t LEpaisseur = std::max(1, static_cast<int32_t>(GetZoom()));
        ACanvas.Pen().SetColor(LA->GetColorFont());
        ACanvas.Pen().SetWidth(LEpaisseur);
        ACanvas.Pen().SetStyle(psSolid);
        // Goes down through the link's descendants and underlines their rectangles, since the text
        // of a link can lie several levels below it. The link's own rectangles are not used.
        std::function<void(THtmlContent*)> LSouligner = [&](THtmlContent* n) {
          for (const auto& e : n->ChildNodes()) {
            for (const TRect& r : e->FRects) {
              ACanvas.MoveTo(r.Left, r.Bottom - LEpaisseur);
              ACanvas.LineTo(r.Right, r.Bottom - LEpaisseur);
            }
            LSouligner(e.get());
          }
        };
        LSouligner(LA);
      }
    }
    // The mouse-over effect of a script node.
    if (FNoeudSurvol != nullptr && !FEffet.IsEmpty()) {
      TRect R = FNoeudSurvol->GetZoneRect();
      const TColor LCouleur =
          FEffet.Contains(noeSelectionSkin) ? FDocument->GetJeuCouleur().CouleurFoncee : CouleurSelection();
      // The frame counts only together with one of the two selection effects. An effect holding
      // just noeCustom or noeEncadre paints nothing here.
      if (FEffet.Contains(noeSelection) || FEffet.Contains(noeSelectionSkin)) {
        TColor LCadre = clNone;
        if (FEffet.Contains(noeEncadre)) {
          R = TRect(R.Left - 3, R.Top - 3, R.Right + 2, R.Bottom + 2);
          LCadre = LCouleur;
        }
        RemplirRectAlpha(ACanvas, 30, R, LCadre, LCouleur);
      }
    }
  }
  if (FContoursBlocs || FContoursEnLignes) FDocument->ShowDebugBorders(&ACanvas, FContoursBlocs, FContoursEnLignes);
  // The block-tree window's node: its rectangles (or its zone) in red for a block, lime for an inline.
  if (FNoeudDebugger != nullptr && DebuggerOuvert(this) != nullptr) {
    ACanvas.Brush().SetStyle(bsClear);
    ACanvas.Pen().SetWidth(2);
    ACanvas.Pen().SetColor(FNoeudDebugger->CommeBloc() != nullptr ? clRed : clLime);
    if (FNoeudDebugger->FRects.empty())
      ACanvas.Rectangle(FNoeudDebugger->GetZoneRect());
    else
      for (const TRect& r : FNoeudDebugger->FRects) ACanvas.Rectangle(r);
    ACanvas.Pen().SetWidth(1);
  }
  // "Afficher les parents": each frame with its depth (and id), placed in turn left, top, right.
  for (size_t i = 0; i < FParents.size(); ++i) {
    const TRect R = FParents[i]->GetZoneRect();
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(clMaroon);
    ACanvas.FrameRect(R);
    const int32_t LProfondeur = static_cast<int32_t>(i) + 1;
    // The second frame, with the id "menu", is labelled "2 [menu]"; without an id it is just "2".
    const String LTexte = FParents[i]->GetId().empty() ? Format(u"%d", LProfondeur)
                                                       : Format(u"%d [%s]", LProfondeur, FParents[i]->GetId());
    ACanvas.Font().SetColor(clWhite);
    ACanvas.Brush().SetColor(clMaroon);
    const TSize T = ACanvas.TextExtent(LTexte);
    TPoint LPos;
    switch (i % 3) {
      case 0:
        LPos = TPoint{R.Left, R.Top + (R.Height() - T.cy) / 2};
        break;
      case 1:
        LPos = TPoint{R.Left + (R.Width() - T.cx) / 2, R.Top};
        break;
      default:
        LPos = TPoint{R.Right - T.cx, R.Top + (R.Height() - T.cy) / 2};
        break;
    }
    ACanvas.TextOut(LPos.X, LPos.Y, LTexte);
  }
  // Undoes the scroll translation, so that the zoom label stays in the middle of the zone wherever
  // the document is scrolled.
  ACanvas.RestoreDC(LNiveau);
  // The zoom label, centred on what shows, white with a dark halo.
  if (!FLibelleZoom.empty()) {
    const int32_t LNiveauZoom = ACanvas.SaveDC();
    ACanvas.Font().SetName(Font().GetName());
    ACanvas.Font().SetPixelsPerInch(PPILogique());
    ACanvas.Font().SetStyle({});
    ACanvas.Font().SetColor(clWhite);
    ACanvas.Font().SetSize(48);
    // Falls back to a small size when the large label would be wider than the zone; the extent is
    // measured after this choice.
    if (ACanvas.TextWidth(FLibelleZoom) > FZone->GetWidth()) ACanvas.Font().SetSize(12);
    const TSize LTaille = ACanvas.TextExtent(FLibelleZoom);
    const TRect R = RectAligne(LTaille.cx, LTaille.cy, TRect(0, 0, FZone->GetWidth(), FZone->GetHeight()), taCenter,
                               TVerticalAlignment::taVerticalCenter);
    TRect LTexte = R;
    DessinerTexteAvecHalo(ACanvas, LTexte, FLibelleZoom, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP,
                          TypeOptionsTexte{otHalo}, CCouleurHaloZoom);
    ACanvas.Font().SetSize(8);
    ACanvas.RestoreDC(LNiveauZoom);
  }
  if (OnAfterDraw) {
    // This runs inside a paint event, and Qt does not support exceptions leaving an event handler.
    // A failing handler is therefore ignored and the paint ends normally.
    try {
      OnAfterDraw(this);
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
  }
}

// Repaints the zone without marking its buffer stale, which is enough when only the overlay has
// changed. A change in the document itself needs Perimer.
void TKVCustomHTMLViewer::RefreshView() {
  if (!HandleAllocated()) return;
  // Stopped on each call and started again below only if there is still something to watch, so the
  // repeating timer does not outlive the hover state.
  ArreterMinuterie(5);
  FZone->update();
  // The hover watch runs while a roll-over link or a mouse-over effect shows.
  THtmlContent* LLien = FLienSurvole != nullptr ? THtmlDocument::GetAHrefParent(FLienSurvole) : nullptr;
  const bool LRollOver =
      LLien != nullptr && LLien->CommeEnLigne() != nullptr && LLien->CommeEnLigne()->FUrlType == utRollOver;
  if (LRollOver || (FNoeudSurvol != nullptr && !FEffet.IsEmpty())) DemarrerMinuterie(5);
}

// ---------------------------------------------------------------------------
// Component messages

void TKVCustomHTMLViewer::InitSkinData(TKVSkinData* AKVSkinData) {
  if (AKVSkinData != nullptr) FDocument->SetJeuCouleur(AKVSkinData->JeuCouleurs);
}

// The zone follows the new size at once, but the layout waits for timer 1, so that dragging a
// border does not measure the document at every step. An open editor is closed because its item
// may move.
void TKVCustomHTMLViewer::Resize() {
  TControleSkinnable<TScrollingWinControl>::Resize();
  if (FEnMiseEnPage || FZone == nullptr) return;
  EndInlineEdit();
  FZone->SetBounds(0, 0, GetClientWidth(), GetClientHeight());
  if (FDispose) DemarrerMinuterie(1);
}

// Becoming visible lays the document out again from the top; hiding does nothing more than the
// base class.
void TKVCustomHTMLViewer::VisibiliteChangee() {
  TControleSkinnable<TScrollingWinControl>::VisibiliteChangee();
  if (isVisible() && FZone != nullptr) LayoutDocument(dmHaut);
}

void TKVCustomHTMLViewer::ApparenceChangee() {
  TControleSkinnable<TScrollingWinControl>::ApparenceChangee();
  if (FZone == nullptr) return;
  FZone->SetColor(GetColor());
  FDocument->SetColorBack(GetColor());
  FDocument->SetVCLEnabled(GetEnabled());
  FDocument->Modifie();
  FZone->Perimer();
}

void TKVCustomHTMLViewer::PoliceModifiee() {
  TControleSkinnable<TScrollingWinControl>::PoliceModifiee();
  if (FZone == nullptr) return;
  FDocument->SetColorFont(Font().GetColor());
  FDocument->SetDefaultFont(Font().GetName(), Font().GetSize(), Font().GetStyle());
  FZone->Font().Assign(Font());
  FZone->Perimer();
}

// Runs when the scroll bars change. FPositionConnue filters out the calls that leave the position
// as it was. It is updated during a layout too, but OnScroll stays silent then, so handlers do not
// take a layout for a scroll by the user.
void TKVCustomHTMLViewer::MettreAJourBarres() {
  TControleSkinnable<TScrollingWinControl>::MettreAJourBarres();
  if (FZone == nullptr) return;
  // The zone stays over the client area: the document moves inside it.
  if (FZone->GetLeft() != 0 || FZone->GetTop() != 0) FZone->SetBounds(0, 0, FZone->GetWidth(), FZone->GetHeight());
  if (GetPosition() == FPositionConnue) return;
  FPositionConnue = GetPosition();
  FZone->Perimer();
  if (FEnMiseEnPage) return;
  if (OnScroll) OnScroll(this);
  if (OnPostScroll) DemarrerMinuterie(6);
}

void TKVCustomHTMLViewer::DefilementDemande(TScrollBarKind, int32_t, int32_t&) {}

int32_t TKVCustomHTMLViewer::GetPosition() const {
  // VertScrollBar has no const form; the cast serves only to read the position.
  return const_cast<TKVCustomHTMLViewer*>(this)->VertScrollBar().GetPosition();
}

void TKVCustomHTMLViewer::SetPosition(int32_t APosition) { Defiler(APosition); }

// Passes the value on without checking bounds, and callers count on that: PageUp at position 30
// with a client height of 400 asks for -370.
void TKVCustomHTMLViewer::Defiler(int32_t APosition) { VertScrollBar().SetPosition(APosition); }

// Scrolling is vertical only, so X is unchanged: at position 200, the zone point (15, 40) is (15,
// 240) in the document.
TPoint TKVCustomHTMLViewer::VersDocument(int32_t X, int32_t Y) const { return TPoint{X, Y + GetPosition()}; }

// ---------------------------------------------------------------------------
// Keys, wheel and zoom

void TKVCustomHTMLViewer::keyPressEvent(QKeyEvent* E) {
  const bool LCtrl = E->modifiers().testFlag(Qt::ControlModifier);
  const int32_t LClient = GetClientHeight();
  const bool LBarre = VertScrollBar().GetVisible();
  switch (E->key()) {
    case Qt::Key_Escape:
      EndInlineEdit();
      break;
    case Qt::Key_0:
      if (LCtrl) {
        // Returns to normal size at once, without the label and the delay of a wheel zoom.
        FDocument->SetZoomFactor(1);
        ReloadDocument();
      }
      break;
    case Qt::Key_A:
      if (LCtrl) SelectAll();
      break;
    case Qt::Key_C:
      if (LCtrl) CopierSelection();
      break;
    case Qt::Key_F3:
      OccurrenceSuivante();
      break;
    case Qt::Key_PageUp:
      if (LBarre) Defiler(GetPosition() - LClient);
      break;
    case Qt::Key_PageDown:
      if (LBarre) Defiler(GetPosition() + LClient);
      break;
    case Qt::Key_End:
      if (LBarre) Defiler(VertScrollBar().GetRange());
      break;
    case Qt::Key_Home:
      if (LBarre) Defiler(0);
      break;
    case Qt::Key_Up:
      if (LBarre) Defiler(GetPosition() - 10);
      break;
    case Qt::Key_Down:
      if (LBarre) Defiler(GetPosition() + 10);
      break;
    default:
      break;
  }
  E->accept();
}

void TKVCustomHTMLViewer::wheelEvent(QWheelEvent* E) {
  const int32_t LDelta = E->angleDelta().y();
  // Ignoring the event lets Qt offer it to the parent. This covers purely horizontal movements and
  // the time when an inline editor has the focus.
  if (LDelta == 0 || EditeurALeFocus()) {
    E->ignore();
    return;
  }
  // Only the direction counts: a delta of 120 or of 15 makes one step. Turning up gives 1, which
  // zooms in or lowers the scroll position.
  const int32_t LPas = LDelta > 0 ? 1 : -1;
  if (E->modifiers().testFlag(Qt::ControlModifier))
    PasZoom(LPas);
  else
    Defiler(GetPosition() - LPas * VertScrollBar().GetIncrement());
  E->accept();
}

bool TKVCustomHTMLViewer::PasZoom(int32_t APas) {
  if (APas == 0) return false;
  if (!OptionsLibrairies().debug) {
    TCanvas LMesure;
    LMesure.Font().Assign(Font());
    const TSize LZero = LMesure.TextExtent(u"0");
    // Refuses to zoom in a viewer smaller than 50 by 10 characters, unless the debug option is on.
    // With a "0" of 8 by 16 pixels, the smallest size is 400 by 160.
    if (GetWidth() < 50 * LZero.cx || GetHeight() < 10 * LZero.cy) return false;
  }
  float z = GetZoom();
  // Steps double or halve up to 1 and add or remove 1 above it: going up gives 0.5, 1, 2, 3, and
  // going down passes through the same values.
  if (z <= 1.0f)
    z = APas > 0 ? z * 2.0f : z / 2.0f;
  else
    z += APas > 0 ? 1.0f : -1.0f;
  FDocument->SetZoomFactor(z);
  // Read back from the document, so that the label shows the factor it holds. Whole factors read
  // "X 2", others "X 0.50".
  const float LZoom = GetZoom();
  if (std::abs(LZoom - std::round(LZoom)) < 0.001f)
    FLibelleZoom = Format(u"X %d", static_cast<int32_t>(std::lround(LZoom)));
  else
    FLibelleZoom = Format(u"X %.2f", static_cast<double>(LZoom));
  FZone->Perimer();
  // The new factor is painted right away, while the layout waits for the end of the zoom on this
  // timer.
  DemarrerMinuterie(3);
  return true;
}

// ---------------------------------------------------------------------------
// Selection and search

void TKVCustomHTMLViewer::ClearSelection() {
  FAncre = TPoint{0, 0};
  FSelection.clear();
  FLienSurvole = nullptr;
  FElementSurvole = nullptr;
}

void TKVCustomHTMLViewer::MesurerToutLeDocument() {
  if (!FDocument->DocumentReady() || FLargeurDisposition <= 0) return;
  // A paint lays out only down to what shows: the nodes below keep no place until measured.
  FDocument->Modifie();
  TypeDrawErrors LErreurs;
  FDocument->Draw(&FZone->GetCanvasDessin(), TRect(0, 0, FLargeurDisposition, CHauteurMesureHtml), OptionsDessin(true),
                  LErreurs);
}

void TKVCustomHTMLViewer::SelectAll() {
  if (FDocument->FlatChildNodes().empty()) return;
  ClearSelection();
  // Must come before BuildSelection, which reads the rectangles of the nodes: text below the
  // visible part could otherwise be missed.
  MesurerToutLeDocument();
  FSelection =
      BuildSelection(TPoint{0, 0}, TPoint{std::max(0, FLargeurDisposition - 1), std::max(0, FHauteurDocument - 1)});
  RefreshView();
}

// Adds a line break when the top differs from that of the last piece with text. "Hello " and
// "world" at top 10, then "Bye" at top 30, give two lines, and no space is added between pieces of
// one line. Empty pieces are skipped and cause no break.
String TKVCustomHTMLViewer::GetSelectedText() const {
  String LTexte;
  bool LPremier = true;
  int32_t LHaut = 0;
  for (const TRectTextInfo& e : FSelection) {
    if (e.FTxtInfo.empty()) continue;
    if (!LPremier && e.FTxtRect.Top != LHaut) LTexte += u"\r\n";
    LTexte += e.FTxtInfo;
    LPremier = false;
    LHaut = e.FTxtRect.Top;
  }
  return LTexte;
}

void TKVCustomHTMLViewer::CopierSelection() {
  if (QClipboard* P = QGuiApplication::clipboard()) P->setText(ChaineVersQString(GetSelectedText()));
}

TListTxtInfo TKVCustomHTMLViewer::BuildSelection(TPoint A, TPoint B) const {
  const TPoint LDebut = A.Y <= B.Y ? A : B;
  const TPoint LFin = A.Y <= B.Y ? B : A;
  const int32_t LHautBande = LDebut.Y;
  // The lower limit is exclusive, so two points at the same Y still make a band one pixel high.
  const int32_t LBasBande = LFin.Y + 1;
  const int32_t LGauche = std::min(LDebut.X, LFin.X);
  const int32_t LDroite = std::max(LDebut.X, LFin.X);
  TListTxtInfo LListe;
  bool LMultiligne = false;
  for (THtmlContent* n : FDocument->FlatChildNodes()) {
    THtmlInLine* t = n->CommeEnLigne();
    // Rotated text and blank text are never selected.
    if (t == nullptr || t->FInLineType != hiText || t->FTextAngle != 0 || Trim(t->FClearText).empty()) continue;
    for (size_t i = 0; i < t->FRects.size(); ++i) {
      const TRect& r = t->FRects[i];
      if (r.Bottom <= LHautBande || r.Top >= LBasBande || r.Width() <= 0) continue;
      const bool LLigneDebut = r.Top <= LDebut.Y && LDebut.Y < r.Bottom;
      const bool LAtteintDebut = LLigneDebut && r.Right - 1 >= LDebut.X;
      const bool LLigneFin = r.Top <= LFin.Y && LFin.Y < r.Bottom;
      const bool LAtteintFin = LLigneFin && r.Left <= LFin.X;
      const bool LEntre = r.Top > LHautBande && r.Bottom < LBasBande;
      if (!LMultiligne && (LEntre || LLigneDebut != LLigneFin)) {
        LMultiligne = true;
        LListe.clear();
      }
      const bool LPris =
          LMultiligne ? (LAtteintDebut || LAtteintFin || LEntre) : (r.Left <= LDroite && r.Right > LGauche);
      if (!LPris) continue;
      if (std::any_of(LListe.begin(), LListe.end(), [&](const TRectTextInfo& e) { return e.FTxtRect == r; })) continue;
      // The text array is read at the index of the rectangle. A rectangle without a matching entry
      // is kept with an empty text: it is highlighted but adds nothing to the copy.
      LListe.push_back(TRectTextInfo{i < t->TextArray().size() ? t->TextArray()[i] : String(), r});
    }
  }
  // The band painting and GetSelectedText both depend on this order, since they recognise a line
  // by neighbouring entries of equal top.
  std::stable_sort(LListe.begin(), LListe.end(), [](const TRectTextInfo& a, const TRectTextInfo& b) {
    return a.FTxtRect.Top != b.FTxtRect.Top ? a.FTxtRect.Top < b.FTxtRect.Top : a.FTxtRect.Left < b.FTxtRect.Left;
  });
  return LListe;
}

int32_t TKVCustomHTMLViewer::RechercherMots(const std::vector<String>& AMots, TypeSearchSensitives ASensibilites) {
  EndInlineEdit();
  ClearSelection();
  FDernierNoeud = nullptr;
  FNoeudSurvol = nullptr;
  FNoeudSortie = nullptr;
  FBoutonEnfonce = nullptr;
  FEffet = {};
  FResultatsRecherche = FDocument->SearchWords(AMots, ASensibilites);
  FIndiceRecherche = 0;
  // The results are held aside during the layout and put back afterwards, so nothing that runs
  // within it can empty them. The scroll position is kept, and the first F3 goes to the first
  // occurrence.
  std::vector<THtmlContent*> LResultats = std::move(FResultatsRecherche);
  LayoutDocument(dmGarder);
  FResultatsRecherche = std::move(LResultats);
  return static_cast<int32_t>(FResultatsRecherche.size());
}

void TKVCustomHTMLViewer::OccurrenceSuivante() {
  if (FResultatsRecherche.empty()) return;
  // Wraps round: with three results, the calls go to 0, 1, 2, then 0 again.
  if (FIndiceRecherche >= FResultatsRecherche.size()) FIndiceRecherche = 0;
  THtmlContent* LNoeud = FResultatsRecherche[FIndiceRecherche++];
  // A node without rectangles may simply lie below the part laid out by the last paint, so the
  // whole document is measured before giving up.
  if (LNoeud->FRects.empty()) MesurerToutLeDocument();
  if (!LNoeud->FRects.empty()) Defiler(LNoeud->FRects.front().Top);
}

// ---------------------------------------------------------------------------
// Timers

void TKVCustomHTMLViewer::DemarrerMinuterie(int32_t AIdentifiant) {
  // Identifier 3 uses index 2, a delay of 500 ms. An identifier outside 1 to 6 makes at() throw; 0
  // does so too, as it wraps to a huge index.
  const auto i = static_cast<size_t>(AIdentifiant - 1);
  FMinuteries.at(i)->Demarrer(CDelaisMinuteriesVisionneuse.at(i));
}

void TKVCustomHTMLViewer::ArreterMinuterie(int32_t AIdentifiant) {
  FMinuteries.at(static_cast<size_t>(AIdentifiant - 1))->Arreter();
}

bool TKVCustomHTMLViewer::MinuterieActive(int32_t AIdentifiant) const {
  return FMinuteries.at(static_cast<size_t>(AIdentifiant - 1))->Active();
}

void TKVCustomHTMLViewer::ExecuterMinuterie(int32_t AIdentifiant) {
  // The focus watch (2) and the hover watch (5) keep ticking; the others once.
  if (AIdentifiant != 2 && AIdentifiant != 5) ArreterMinuterie(AIdentifiant);
  if (!HandleAllocated()) return;
  switch (AIdentifiant) {
    case 1:
      LayoutDocument(dmHaut);
      break;
    case 2:
      SurveillerFocus();
      break;
    case 3:
      // Cleared before the redraw, so that the label is gone from the next paint. OnPostZoom comes
      // after the reload and therefore sees the layout at the new zoom.
      FLibelleZoom.clear();
      if (FDispose)
        ReloadDocument();
      else
        FZone->Perimer();
      if (OnPostZoom) OnPostZoom(this);
      RefreshView();
      break;
    case 4:
      LayoutDocument(dmBas);
      break;
    case 5:
      SurvolAuDela();
      break;
    case 6:
      if (OnPostScroll) OnPostScroll(this);
      break;
    default:
      break;
  }
}
