/*
 * Draws captions and drives the resizing, scrolling and life events of frames. A caption setter
 * stores its value and invalidates; the later Paint hands the stored values to DessinerLibelle,
 * which keeps the drawn rectangle in FRectLibelle for the next erase. Layout and scale changes end
 * in AjusterBarres. TKVSkinFrame adds handlers that are called when set, so its events stay
 * optional.
 */
#include "Frames.h"

#include <QWheelEvent>

#include "CouleursControles.h"
#include "OutilsCanevas.h"
#include "UtilitairesControles.h"
#include "base/Exceptions.h"

void DessinerLibelle(TCanvas& ACanvas, TColor ACouleurFond, const TRect& R, StringView ATexte, TAlignment AAlignH,
                     TVerticalAlignment AAlignV, TypePCaptionFormat AFormat, TRect& ARectLibelle) {
  if (ATexte.empty()) {
    ARectLibelle = TRect();
    return;
  }
  if (AFormat == pcfDefault)
    InitialiserPoliceParDefaut(&ACanvas.Font());
  else if (AFormat == pcfMainInformation)
    InitialiserPolice(&ACanvas.Font(), {fsBold}, 8, clWindowText);
  ACanvas.Brush().SetStyle(bsSolid);
  ACanvas.Brush().SetColor(ACouleurFond);
  // Erases the old caption first, because ARectLibelle is overwritten below with the place of the
  // new one.
  ACanvas.FillRect(ARectLibelle);
  TRect LZone = R;
  // The negative amount narrows the zone on the left and right; top and bottom stay.
  LZone.Inflate(-EchelleDPICanevas(2), 0);
  const TypeAlignementTexte LAlign = AlignementTexte(AAlignH);
  const TFontStyles LStyles = ACanvas.Font().GetStyle();
  TRect LMesure = CalculerRectTexte(ACanvas, LZone.Left, LZone.Top, LZone.Width(), ATexte, LAlign, LStyles, {});
  ARectLibelle = RectAligne(LMesure.Width(), LMesure.Height(), LZone, AAlignH, AAlignV);
  ACanvas.Brush().SetStyle(bsClear);
  DessinerTexteDansRect(ACanvas, ARectLibelle, ATexte, LAlign, LStyles, {}, clNone);
}

// ---------------------------------------------------------------------------

TKVCustomFrame::TKVCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetParentBackground(false);
  SetDoubleBuffered(false);
  SetParentDoubleBuffered(false);
  SetStyleElements({seClient, seBorder});
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  SetCouleurDynamique(CouleurFondSkin);
}

void TKVCustomFrame::SetShowCaptionFormat(TypePCaptionFormat AFormat) {
  FFormat = AFormat;
  Invalidate();
}
void TKVCustomFrame::SetShowCaptionHAlign(TAlignment AAlign) {
  FAlignH = AAlign;
  Invalidate();
}
void TKVCustomFrame::SetShowCaptionVAlign(TVerticalAlignment AAlign) {
  FAlignV = AAlign;
  Invalidate();
}
void TKVCustomFrame::SetShowCaption(StringView ACaption) {
  FCaption = ACaption;
  Invalidate();
}

void TKVCustomFrame::DessinerCaption() {
  if (FCaption.empty()) {
    FRectLibelle = TRect();
    return;
  }
  DessinerLibelle(Canvas(), GetColor(), GetClientRect(), FCaption, FAlignH, FAlignV, FFormat, FRectLibelle);
}

void TKVCustomFrame::Paint() { DessinerCaption(); }

void TKVCustomFrame::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TKVCustomFrame::Resize() {
  TScrollingWinControl::Resize();
  if (!GetComponentState().Contains(csLoading)) DemarrerMinuteriePostResize();
}

void TKVCustomFrame::VisibiliteChangee() {
  if (GetShowing()) ArreterMinuteriePostResize(true);
}

void TKVCustomFrame::AjusterBarres() {
  // If changing a bar's visibility realigns the controls, AlignControls comes back here;
  // FAjustementBarres makes such a nested call return at once. With a width of 300 and a range of
  // 400 the horizontal bar shows; at 400 and 400 it hides.
  if (GetComponentState().Contains(csDesigning) || FAjustementBarres) return;
  FAjustementBarres = true;
  HorzScrollBar().SetVisible(GetWidth() < HorzScrollBar().GetRange());
  VertScrollBar().SetVisible(GetHeight() < VertScrollBar().GetRange());
  FAjustementBarres = false;
}

void TKVCustomFrame::AlignControls(TRect& ARect) {
  TScrollingWinControl::AlignControls(ARect);
  AjusterBarres();
}

void TKVCustomFrame::ChangeScale(int32_t M, int32_t D) {
  TScrollingWinControl::ChangeScale(M, D);
  AjusterBarres();
}

void TKVCustomFrame::DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) {
  const TEvenementDefilement& LEvenement = AKind == sbHorizontal ? OnDefilementHorizontal : OnDefilementVertical;
  if (LEvenement) LEvenement(this, ACode, APosition);
}

void TKVCustomFrame::wheelEvent(QWheelEvent* E) {
  // The sign of the wheel delta counts, not its size: -120 and -240 both move the position forward
  // by 120. With a zero vertical delta or a hidden bar the event is ignored, so Qt can offer it to
  // the parent widget.
  if (DefilementMolette && VertScrollBar().GetVisible() && E->angleDelta().y() != 0) {
    VertScrollBar().SetPosition(VertScrollBar().GetPosition() + (E->angleDelta().y() < 0 ? 120 : -120));
    E->accept();
    return;
  }
  E->ignore();
}

// ---------------------------------------------------------------------------

TKVSkinFrame::TKVSkinFrame(TComponent* AOwner) : TControleSkinnable<TKVFrame>(AOwner) { SetName(u""); }

TKVSkinFrame::TKVSkinFrame(TComponent* AOwner, TKVSkinData* AKVSkinData) : TKVSkinFrame(AOwner) {
  // Kept until AfterConstruction, since virtual calls made from a constructor do not reach the
  // overrides of derived classes.
  FSkinDataInitiale = AKVSkinData;
}

TKVSkinFrame::~TKVSkinFrame() {
  // An exception leaving a destructor ends the program, so the handler runs inside SansLever.
  SansLever("~TKVSkinFrame", [&] {
    if (OnDestroy) OnDestroy();
  });
}

void TKVSkinFrame::AfterConstruction() {
  if (FSkinDataInitiale != nullptr) KVSkinInformations().SetKVSkinData(FSkinDataInitiale);
  ApresCreation();
  if (OnCreate) OnCreate();
}

void TKVSkinFrame::Loaded() {
  if (OnLoaded) OnLoaded();
}

void TKVSkinFrame::DoShowingChanged() {
  if (OnShowingChanged) OnShowingChanged();
}

void TKVSkinFrame::InitSkinData(TKVSkinData* AKVSkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(AKVSkinData);
}

void TKVSkinFrame::VisibiliteChangee() {
  TKVFrame::VisibiliteChangee();
  // FMontre holds the last state reported, so repeated calls with the same visibility notify once.
  // It starts false: a frame reports nothing until it first shows.
  if (GetShowing() != FMontre) {
    FMontre = GetShowing();
    DoShowingChanged();
  }
}
