/*
 * Implements five VCL-style controls on top of Qt. Three of them (scroll bar, push button, slider)
 * hold a child Qt widget stretched over their whole area: setters push values down into it, and
 * its signals come back through lambdas that raise the VCL events. The progress bar and the panel
 * edit have no child widget and draw themselves in Paint. The scroll bar turns Qt's actions into
 * scroll codes bracketed by a begin and an end event, and a timer supplies the end when steps
 * merely stop coming. Buttons with the same group index under one parent are sized and laid out in
 * a row together, so resizing one can move its siblings.
 */
#include "ControlesStandard.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/MinuterieControle.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

// How long a run of line or page steps may pause before Defilement's timer declares the scroll
// finished.
constexpr int32_t CDelaiFinDefilementMs = 250;

// Qt reads "&" in a button's text as a mnemonic; our captions are plain text.
QString TexteBrutQt(StringView ATexte) {
  // Doubling makes Qt show the character itself: "R&D" is passed as "R&&D" and reads "R&D" on the
  // button.
  return ChaineVersQString(ATexte).replace(QStringLiteral("&"), QStringLiteral("&&"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Scroll bar

// The Qt bar: the end of a press (on an arrow, the track or the thumb) and of
// a key is the end of the scroll.
class TKVScrollBar::TBarre : public QScrollBar {
 public:
  TBarre(TKVScrollBar* AProprietaire) : QScrollBar(Qt::Horizontal, AProprietaire), FProprietaire(AProprietaire) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* E) override {
    // Read before the base handler, which clears the slider-down state. A released thumb therefore
    // reports scPosition and then scEndScroll, while a released arrow or track reports scEndScroll
    // alone.
    const bool LGlisse = isSliderDown();
    QScrollBar::mouseReleaseEvent(E);
    if (LGlisse) FProprietaire->Defilement(scPosition);
    FProprietaire->Defilement(scEndScroll);
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    QScrollBar::keyReleaseEvent(E);
    // A held key produces auto-repeat releases as well; skipping them keeps the whole hold one
    // scroll, ended by the real release.
    if (!E->isAutoRepeat()) FProprietaire->Defilement(scEndScroll);
  }

 private:
  TKVScrollBar* FProprietaire;
};

TKVScrollBar::TKVScrollBar(TComponent* AOwner) : TWinControl(AOwner), FBarre(new TBarre(this)) {
  AdapterTailleControle(this, GetStyleElements());
  FBarre->setFocusPolicy(Qt::StrongFocus);
  // User actions arrive here and become scroll codes, whereas valueChanged below also covers
  // positions set by code. Qt emits actionTriggered before it updates value(), which is why
  // Defilement reads sliderPosition() while tracking.
  QObject::connect(FBarre, &QAbstractSlider::actionTriggered, [this](int AAction) {
    switch (AAction) {
      case QAbstractSlider::SliderSingleStepAdd:
        Defilement(scLineDown);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        Defilement(scLineUp);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        Defilement(scPageDown);
        break;
      case QAbstractSlider::SliderPageStepSub:
        Defilement(scPageUp);
        break;
      case QAbstractSlider::SliderToMinimum:
        Defilement(scTop);
        break;
      case QAbstractSlider::SliderToMaximum:
        Defilement(scBottom);
        break;
      case QAbstractSlider::SliderMove:
        Defilement(scTrack);
        break;
      default:
        break;
    }
  });
  QObject::connect(FBarre, &QAbstractSlider::valueChanged, [this](int) { PositionChangee(); });
  AppliquerPlage();
  FBarre->setGeometry(0, 0, GetWidth(), GetHeight());
}

QScrollBar* TKVScrollBar::BarreQt() const { return FBarre; }

TKVScrollBar::~TKVScrollBar() {
  // The timer's callback captures this, so it must not fire once the control is going away.
  if (FMinuterie) FMinuterie->Arreter();
}

void TKVScrollBar::SetKind(TScrollBarKind AKind) {
  FKind = AKind;
  FBarre->setOrientation(AKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}
int32_t TKVScrollBar::GetPosition() const { return FBarre->value(); }
void TKVScrollBar::SetPosition(int32_t APosition) { FBarre->setValue(APosition); }

// The VCL's range holds the page (the largest position is Max - PageSize + 1); Qt's does not.
void TKVScrollBar::AppliquerPlage() {
  // With FMin 0, FMax 99 and a page of 10, Qt's maximum is 90; with no page it is 99. The inner
  // max covers a page larger than the range: 0 to 5 with a page of 10 would give -4, and is held
  // at 0.
  FBarre->setRange(FMin, FPage > 0 ? std::max(FMin, FMax - FPage + 1) : FMax);
  // The large change counts only while there is no page size; otherwise a page step moves by
  // exactly one page.
  FBarre->setPageStep(FPage > 0 ? FPage : FGrandPas);
}
void TKVScrollBar::SetPageSize(int32_t APage) {
  FPage = std::max(0, APage);
  AppliquerPlage();
}
// The range goes in before the position because Qt clamps a value to the range in force. An AMax
// below AMin is raised to AMin. Narrowing the range can itself move the value, so OnChange may run
// for that and again for APosition.
void TKVScrollBar::SetParams(int32_t APosition, int32_t AMin, int32_t AMax) {
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  AppliquerPlage();
  FBarre->setValue(APosition);
}
void TKVScrollBar::SetSmallChange(int32_t AValeur) { FBarre->setSingleStep(AValeur); }
void TKVScrollBar::SetLargeChange(int32_t AValeur) {
  FGrandPas = AValeur;
  AppliquerPlage();
}

void TKVScrollBar::Resize() {
  FBarre->setGeometry(0, 0, GetWidth(), GetHeight());
  TWinControl::Resize();
}

// Tracks whether a scroll is in progress and forwards each code to OnScroll. Begin and end events
// are raised before the OnScroll of the code that caused them. With an arrow held down, the first
// step opens the scroll, the second arms the 250 ms timer and later ones restart it; the release
// closes it at once through scEndScroll.
void TKVScrollBar::Defilement(TScrollCode C) {
  switch (C) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown:
      if (FEnCours) {
        if (!FMinuterie)
          FMinuterie = CreerMinuterieControle([this] {
            // Stopped from its own callback so that it fires once per arming.
            FMinuterie->Arreter();
            FinDefilement();
          });
        FMinuterie->Arreter();
        FMinuterie->Demarrer(CDelaiFinDefilementMs);
      } else {
        DebutDefilement();
      }
      break;
    case scTrack:
      // Successive track codes belong to one drag, so only the first opens a scroll. FCodeRecu
      // keeps FDernierCode from being consulted before any code has been received.
      if (!(FCodeRecu && FDernierCode == scTrack)) DebutDefilement();
      break;
    default:
      // After a thumb release, scPosition closes the scroll here and the scEndScroll that follows
      // finds FEnCours false, so OnEndScroll runs once although OnScroll gets both codes.
      if (FEnCours) FinDefilement();
      break;
  }
  FDernierCode = C;
  FCodeRecu = true;
  int32_t LPosition = C == scTrack ? FBarre->sliderPosition() : GetPosition();
  if (OnScroll) OnScroll(this, C, LPosition);
}

void TKVScrollBar::DebutDefilement() {
  FEnCours = true;
  if (OnBeginScroll) OnBeginScroll(this);
}

void TKVScrollBar::FinDefilement() {
  FEnCours = false;
  if (FMinuterie) FMinuterie->Arreter();
  if (OnEndScroll) OnEndScroll(this);
}

// Raises Change only when the value differs from the last one notified. That value is stored
// before the call, so a handler that moves the bar again is compared with the current position and
// not with an outdated one.
void TKVScrollBar::PositionChangee() {
  if (GetPosition() == FPositionNotifiee) return;
  FPositionNotifiee = GetPosition();
  Change();
}

// By now the Qt bar already holds the new value: refusing in OnBeforeChange suppresses OnChange
// but does not move the bar back.
void TKVScrollBar::Change() {
  bool LAccepter = true;
  if (OnBeforeChange) OnBeforeChange(this, LAccepter);
  if (LAccepter && OnChange) OnChange(this);
}

// Changes range, position and page in an order that keeps the page within the range. From a page
// of 20 to AMin 0, AMax 10, APosition 8, APage 5: the page is first cleared, the position becomes
// 8 in 0 to 10, then the page of 5 lowers the largest position to 6 and the bar settles there. A
// page larger than the maximum is not applied.
void ChangerParametresEtPage(TKVScrollBar* ABarre, int32_t AMin, int32_t AMax, int32_t APosition, int32_t APage) {
  if (ABarre == nullptr) return;
  const int32_t LAnciennePage = ABarre->GetPageSize();
  const int32_t LAnciennePosition = ABarre->GetPosition();
  if (AMax < ABarre->GetPageSize()) ABarre->SetPageSize(0);
  ABarre->SetParams(APosition, AMin, AMax);
  if (ABarre->GetMax() >= APage) ABarre->SetPageSize(APage);
  // Position and page being as before, the setters may have notified nothing, so the repaint is
  // asked for explicitly.
  if (LAnciennePosition == APosition && LAnciennePage == APage) ABarre->Repaint();
}

// ---------------------------------------------------------------------------
// Push button

TKVButton::TKVButton(TComponent* AOwner) : TWinControl(AOwner), FBouton(new QPushButton(this)) {
  AdapterTailleBouton(this);
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  FBouton->setFont(Font().VersQFont());
  FBouton->setGeometry(0, 0, GetWidth(), GetHeight());
  QObject::connect(FBouton, &QPushButton::clicked, [this] { Click(); });
}

void TKVButton::SetCaption(StringView ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  FBouton->setText(FShowAccelChar ? ChaineVersQString(FCaption) : TexteBrutQt(FCaption));
  AjusterTailleBouton();
}

void TKVButton::SetShowAccelChar(bool AValeur) {
  if (AValeur == FShowAccelChar) return;
  FShowAccelChar = AValeur;
  // No resizing is needed: AjusterTailleBouton measures with DT_NOPREFIX, which counts "&" as an
  // ordinary character in both modes.
  FBouton->setText(FShowAccelChar ? ChaineVersQString(FCaption) : TexteBrutQt(FCaption));
}

void TKVButton::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  AjusterTailleBouton();
}

void TKVButton::SetWordWrap(bool AValeur) {
  FWordWrap = AValeur;
  AjusterTailleBouton();
}

// The side is a property of the whole group, so it is copied to the siblings with the same index.
// Their fields are written directly, which avoids each one propagating it again. Nothing moves
// until the group is next aligned.
void TKVButton::SetGroupeAlignement(TAlignment AValeur) {
  if (AValeur == FGroupeAlignement) return;
  FGroupeAlignement = AValeur;
  if (FGroupeAlignementIndex < 0 || GetParent() == nullptr) return;
  for (TControl* C : GetParent()->ListeControles())
    if (auto* B = dynamic_cast<TKVButton*>(C);
        B != nullptr && B != this && B->FGroupeAlignementIndex == FGroupeAlignementIndex)
      B->FGroupeAlignement = AValeur;
}

// A negative index means the button belongs to no group.
void TKVButton::SetGroupeAlignementIndex(int32_t AValeur) {
  if (AValeur == FGroupeAlignementIndex) return;
  FGroupeAlignementIndex = AValeur;
  if (AValeur >= 0) AlignerGroupe();
}

void TKVButton::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  FBouton->setFont(Font().VersQFont());
  AjusterTailleBouton();
}

void TKVButton::ChangeScale(int32_t M, int32_t D) {
  TWinControl::ChangeScale(M, D);
  if (M != D && FAutoSize) AjusterTailleBouton();
}

void TKVButton::SetEnabled(bool AActif) {
  TWinControl::SetEnabled(AActif);
  FBouton->setEnabled(AActif);
}

void TKVButton::Resize() {
  FBouton->setGeometry(0, 0, GetWidth(), GetHeight());
  TWinControl::Resize();
}

// Fits the button to its caption when FAutoSize is set, then realigns its group. Does nothing
// while the component is being read or loaded.
void TKVButton::AjusterTailleBouton() {
  const TComponentState E = GetComponentState();
  if (E.Contains(csReading) || E.Contains(csLoading)) return;
  if (FAutoSize) {
    TCanvas C;
    C.Font().Assign(Font());
    // DT_CALCRECT replaces this rectangle with the measured size; its initial width serves as the
    // wrapping limit when DT_WORDBREAK is set.
    TRect R(0, 0, EchelleDPICanevas(GetWidth()), GetHeight());
    uint32_t f = DT_CALCRECT | DT_NOPREFIX;
    if (FWordWrap) f |= DT_WORDBREAK;
    C.DrawText(FCaption, R, f);
    FTailleCaption = TSize{R.Width(), R.Height()};
    // Text plus margins, with a minimum size. If the scale leaves values unchanged, a 50 by 13
    // caption gives 80 by 22 (21 is raised to 22), and a caption 30 wide gives 69 rather than 60.
    const int32_t W = std::max(2 * EchelleDPICanevas(15) + R.Width(), EchelleDPICanevas(69));
    const int32_t H = std::max(EchelleDPICanevas(8) + R.Height(), EchelleDPICanevas(22));
    // A right-justified button keeps its right edge: at left 100 and width 75, growing to 80 moves
    // the left to 95.
    const int32_t L = FGroupeAlignement == taRightJustify ? GetLeft() + GetWidth() - W : GetLeft();
    SetBounds(L, GetTop(), W, H);
  }
  if (FGroupeAlignementIndex >= 0) AlignerGroupe();
}

// Closes up the row from this button away from the anchored side, leaving the buttons between it
// and the anchor where they are.
void TKVButton::AlignerGroupe() {
  TWinControl* P = GetParent();
  if (P == nullptr || FGroupeAlignementIndex < 0) return;
  std::vector<TKVButton*> G;
  for (TControl* C : P->ListeControles())
    if (auto* B = dynamic_cast<TKVButton*>(C); B != nullptr && B->FGroupeAlignementIndex == FGroupeAlignementIndex)
      G.push_back(B);
  // In the order of the edges that stay: a button that grew towards its
  // neighbour keeps its place in the row.
  const bool LDroite = FGroupeAlignement == taRightJustify;
  std::stable_sort(G.begin(), G.end(), [LDroite](TKVButton* A, TKVButton* B) {
    return LDroite ? A->GetLeft() + A->GetWidth() < B->GetLeft() + B->GetWidth() : A->GetLeft() < B->GetLeft();
  });
  const int32_t LEcart = EchelleDPICanevas(6);
  const auto LIci = std::find(G.begin(), G.end(), this) - G.begin();
  const auto n = static_cast<std::ptrdiff_t>(G.size());
  // The loop runs outwards from the rightmost button, since each place depends on the neighbour's
  // new one. With widths of 80, a gap of 6 and the last button at 300, the others go to 214 and
  // 128. The left-justified branch mirrors this from the first button.
  if (LDroite) {
    for (std::ptrdiff_t i = n - 2; i >= 0; --i)
      if (i <= LIci) G[size_t(i)]->SetLeft(G[size_t(i + 1)]->GetLeft() - G[size_t(i)]->GetWidth() - LEcart);
  } else {
    for (std::ptrdiff_t i = 1; i < n; ++i)
      if (i >= LIci) G[size_t(i)]->SetLeft(G[size_t(i - 1)]->GetLeft() + G[size_t(i - 1)]->GetWidth() + LEcart);
  }
}

// ---------------------------------------------------------------------------
// Progress bar

TKVProgressBar::TKVProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  AdapterTailleControle(this, GetStyleElements());
  SetParentColor(true);
}

void TKVProgressBar::SetMin(int32_t AValeur) {
  FMin = AValeur;
  Invalidate();
}
void TKVProgressBar::SetMax(int32_t AValeur) {
  FMax = AValeur;
  Invalidate();
}
void TKVProgressBar::SetPosition(int32_t AValeur) {
  // The bounds are ordered first because std::clamp requires low <= high, and nothing prevents
  // FMin from exceeding FMax.
  FPosition = std::clamp(AValeur, std::min(FMin, FMax), std::max(FMin, FMax));
  Invalidate();
}
void TKVProgressBar::SetShowPerCent(bool AValeur) {
  FShowPerCent = AValeur;
  Invalidate();
}
void TKVProgressBar::SetText(StringView ATexte) {
  FTexte = ATexte;
  Invalidate();
}

// An explicit text wins over the percentage. The percentage is truncated, so 2 out of 0 to 3 reads
// 66%, and 100% appears only once the maximum is reached. An empty or inverted range gives no
// text, which also avoids dividing by zero.
String TKVProgressBar::TexteAffiche() const {
  if (!FTexte.empty()) return FTexte;
  const int32_t LEtendue = FMax - FMin;
  if (!FShowPerCent || LEtendue <= 0) return String();
  const auto LPourCent = static_cast<int32_t>(std::trunc(double(FPosition - FMin) / LEtendue * 100));
  return Format(u"%d%%", LPourCent);
}

void TKVProgressBar::Paint() {
  TCanvas& C = Canvas();
  QPainter* P = C.Peintre();
  if (P == nullptr) return;
  QStyleOptionProgressBar O;
  O.initFrom(this);
  // Without the horizontal state the style fills the bar from the bottom up.
  O.state |= QStyle::State_Horizontal;
  O.rect = rect();
  O.minimum = FMin;
  O.maximum = FMax;
  O.progress = FPosition;
  O.textVisible = false;
  // The style's bar is painted into an image first (at the device's pixel ratio), where the colours of its two
  // parts are read as they show, whatever the style and its palette make of them.
  const qreal LRatio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  QImage LBarre(QSize(static_cast<int>(std::ceil(width() * LRatio)), static_cast<int>(std::ceil(height() * LRatio))),
                QImage::Format_ARGB32_Premultiplied);
  LBarre.setDevicePixelRatio(LRatio);
  // A new QImage has undefined contents, and the alpha test further down relies on unpainted
  // pixels being transparent.
  LBarre.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the image is drawn and its pixels are read.
    QPainter LPeintre(&LBarre);
    style()->drawControl(QStyle::CE_ProgressBar, &O, &LPeintre, this);
  }
  P->drawImage(QPointF(0, 0), LBarre);
  const String LTexte = TexteAffiche();
  if (LTexte.empty()) return;
  InitialiserPoliceParDefaut(&C.Font());
  C.Brush().SetStyle(bsClear);
  const TSize T = C.TextExtent(LTexte);
  const int32_t X = (GetWidth() - T.cx) / 2, Y = (GetHeight() - T.cy) / 2;
  // The text is written twice, each time clipped to one part of the bar, in white or black, whichever reads on
  // that part: the filled part and the groove.
  const int32_t LEtendue = FMax - FMin;
  // SetMin and SetMax leave FPosition untouched, so it can lie outside the range here; the clamp
  // keeps the split inside the bar.
  const double LPart = LEtendue > 0 ? std::clamp(double(FPosition - FMin) / LEtendue, 0.0, 1.0) : 0.0;
  const int32_t LFin = static_cast<int32_t>(std::lround(GetWidth() * LPart));
  for (const TRect& LZone : {TRect(0, 0, LFin, GetHeight()), TRect(LFin, 0, GetWidth(), GetHeight())}) {
    // At either end of the range one zone is empty. The sampling point below is multiplied by
    // LRatio because pixelColor counts device pixels while the zones are in logical ones.
    if (LZone.Width() <= 0) continue;
    // The part's colour at its middle.
    const QColor LFond = LBarre.pixelColor(
        std::clamp(static_cast<int>((LZone.Left + LZone.Right) / 2.0 * LRatio), 0, LBarre.width() - 1),
        std::clamp(static_cast<int>(GetHeight() / 2.0 * LRatio), 0, LBarre.height() - 1));
    P->save();
    P->setClipRect(RectVersQRect(LZone), Qt::IntersectClip);
    // X and Y are the same in both passes, so a letter crossing the boundary is drawn whole, in
    // two colours. Where the style painted nothing, there is no colour to contrast with and black
    // is used.
    C.Font().SetColor(LFond.alpha() > 0 ? EncreLisibleSur(QColorVersCouleur(LFond)) : clBlack);
    C.TextOut(X, Y, LTexte);
    P->restore();
  }
}

// ---------------------------------------------------------------------------
// Panel edit

TKVPanelEdit::TKVPanelEdit(TComponent* AOwner) : TCustomPanel(AOwner) {
  AdapterTailleControle(this, GetStyleElements());
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBorderStyle(TBorderStyle::bsNone);
  SetAlignment(taLeftJustify);
  SetColor(clWhite);
  InitialiserPoliceGras(&Font(), CouleurTexteSelonEtat(true));
  SetParentFont(false);
}

// The requested height is ignored: the control stays at 20 scaled units whatever a caller or a
// layout asks.
void TKVPanelEdit::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t) {
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, EchelleDPICanevas(20));
}

void TKVPanelEdit::SetEnabled(bool AActif) {
  if (AActif == GetEnabled()) return;
  TCustomPanel::SetEnabled(AActif);
  Invalidate();
}

// The panel's own interfaces are tried first, then those of the base class.
bool TKVPanelEdit::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TCustomPanel::ChercherInterface(AIID, AObjet);
}

HRESULT TKVPanelEdit::QueryInterface(const TGUID& AIID, void** AObjet) {
  // The cast matters because the result travels as void*: the caller must get the address of the
  // interface part, which may differ from that of the object. Both identifiers yield the same
  // pointer.
  if (AIID == IControleFacadeEdition::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IControleFacadeEdition*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// The text line's rectangle, centred vertically. The height comes from "0" and not from the
// caption, so it holds for an empty one too: 14 in a client height of 20 gives 3 to 17.
TRect TKVPanelEdit::RectTexte() {
  TCanvas C;
  C.Font().Assign(Font());
  const int32_t h = C.TextHeight(u"0");
  const int32_t y = (GetClientHeight() - h) / 2;
  return TRect(3, y, GetClientWidth() - 3, y + h);
}

void TKVPanelEdit::Paint() {
  TCanvas& C = Canvas();
  TRect R = GetClientRect();
  R.Inflate(-1, -1);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetEnabled() ? CouleurFondSelonEtat(false) : TColor(0xEFEFEF));
  C.FillRect(R);
  if (!GetCaption().empty()) {
    C.Font().Assign(Font());
    if (!GetEnabled()) C.Font().SetColor(clInactiveCaptionText);
    C.Brush().SetStyle(bsClear);
    TRect T = R;
    // With the one-pixel inset of R, the text starts 3 pixels from the edge, the same margin as in
    // RectTexte.
    T.Inflate(-2, -1);
    uint32_t f = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX;
    if (GetAlignment() == taCenter) f |= DT_CENTER;
    if (GetAlignment() == taRightJustify) f |= DT_RIGHT;
    C.DrawText(GetCaption(), T, f);
  }
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurTexteSecondaire());
  // FrameRect draws with the brush, hence the colour change just before; the frame occupies the
  // one-pixel border that the background fill left out.
  C.FrameRect(GetClientRect());
}

// ---------------------------------------------------------------------------
// Track bar

TKVTrackBar::TKVTrackBar(TComponent* AOwner) : TWinControl(AOwner), FCurseur(new QSlider(Qt::Horizontal, this)) {
  AdapterTailleControle(this, GetStyleElements());
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  SetParentColor(true);  // the slider is drawn over its parent's background
  FCurseur->setFont(Font().VersQFont());
  FCurseur->setRange(0, 10);
  FCurseur->setTickPosition(QSlider::TicksBelow);
  FCurseur->setGeometry(0, 0, GetWidth(), GetHeight());
  // Follows the value whatever moved it: the user, SetPosition, or a new bound that clamps it.
  QObject::connect(FCurseur, &QSlider::valueChanged, [this](int) {
    if (OnChange) OnChange(this);
  });
}

int32_t TKVTrackBar::GetMin() const { return FCurseur->minimum(); }
// Qt keeps the bounds ordered by moving the other one: on 0 to 10, a minimum of 20 gives 20 to 20
// until the maximum is set. Set both bounds before the position, which is clamped to them.
void TKVTrackBar::SetMin(int32_t AValeur) { FCurseur->setMinimum(AValeur); }
int32_t TKVTrackBar::GetMax() const { return FCurseur->maximum(); }
void TKVTrackBar::SetMax(int32_t AValeur) { FCurseur->setMaximum(AValeur); }
int32_t TKVTrackBar::GetPosition() const { return FCurseur->value(); }
void TKVTrackBar::SetPosition(int32_t AValeur) { FCurseur->setValue(AValeur); }

void TKVTrackBar::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  FCurseur->setFont(Font().VersQFont());
}

void TKVTrackBar::Resize() {
  FCurseur->setGeometry(0, 0, GetWidth(), GetHeight());
  TWinControl::Resize();
}
