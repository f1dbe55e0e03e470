/*
 * Draws and runs a single-line edit whose height is fixed, with a placeholder, an information tip
 * and a clickable zone inside its right end. The tip and the pressed zone are two bits of FEtat,
 * set by ActiverEtat and cleared by RelacherEtat, and they share one timer and one elapsed count.
 * Setting, changing or removing the zone, resizing, or changing the border goes through
 * ZoneModifiee, which places the button first and then the text line in what is left. Keys reach
 * the tip through KeyPress, which asks MessagesTouche for the text and passes it to AfficherInfo.
 */
#include "Edition.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>

#include "base/Format.h"
#include "base/InfoChar.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MinuterieControle.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

// Serves both as the timer's period and as the step added to FEcoule at each tick, so the 5000 ms
// limit is reached at the 50th tick.
constexpr int32_t CIntervalleTipMs = 100;
constexpr int32_t CDureeTipMs = 5000;
constexpr int32_t CLargeurMaxTip = 250;

// The height of "0" in a font at a DPI.
int32_t HauteurZero(const TFont& APolice, int32_t APPI) { return TaillePoliceADpi(&APolice, u"0", APPI).cy; }

}  // namespace

int32_t HauteurEditionDPI(const TControl* AControle) {
  (void)AControle;
  return EchelleDPICanevas(20);
}

// ---------------------------------------------------------------------------
// Tip

TInfoTipWindow::TInfoTipWindow(TKVCustomEdit* AEdition)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FEdition(AEdition) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

// Measures the wrapped text first, then sizes the window around it: 3 pixels left and right, 2
// above and below. A text of 100 × 14 gives a window of 106 × 18, and paintEvent draws in the
// rectangle kept here.
void TInfoTipWindow::DisplayHint(StringView ATexte, const QRect& AMoniteur, QPoint APosition) {
  FTexte = ATexte;
  TCanvas C;
  InitialiserPoliceParDefaut(&C.Font());
  TRect R(0, 0, EchelleDPICanevas(CLargeurMaxTip), 0);
  C.DrawText(FTexte, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  FRectTexte = TRect(3, 2, 3 + R.Width(), 2 + R.Height());
  QRect LRect(APosition, QSize(R.Width() + 6, R.Height() + 4));
  // Past the right edge: kept on the monitor, above the edit when there is room, else below it.
  if (LRect.right() > AMoniteur.right()) {
    LRect.moveRight(AMoniteur.right());
    const int32_t LHauteurEdition = FEdition != nullptr ? FEdition->GetHeight() : 0;
    // Once pulled back to the left, the tip would cover the edit, hence the vertical move by its
    // own height or by the edit's height.
    if (LRect.top() - LRect.height() >= AMoniteur.top())
      LRect.translate(0, -LRect.height());
    else
      LRect.translate(0, LHauteurEdition);
  }
  setGeometry(LRect);
  show();
  // A tip already visible with the same geometry would not be repainted by the two calls above,
  // although its text may have changed.
  update();
}

void TInfoTipWindow::paintEvent(QPaintEvent*) {
  QPainter P(this);
  TCanvas C;
  C.LierPeintre(&P);
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect(0, 0, width(), height()));
  C.Brush().SetColor(CouleurCadreSkin());
  C.FrameRect(TRect(0, 0, width(), height()));
  InitialiserPoliceParDefaut(&C.Font());
  C.Font().SetColor(clBlack);
  C.SetBkMode(TRANSPARENT);
  TRect R = FRectTexte;
  C.DrawText(FTexte, R, DT_WORDBREAK | DT_NOPREFIX);
  C.LierPeintre(nullptr);
}

// ---------------------------------------------------------------------------
// Zone button: a tool button inside the edit's frame.

class TKVCustomEdit::TBouton : public QWidget {
 public:
  explicit TBouton(TKVCustomEdit* AEdition) : QWidget(AEdition), FEdition(AEdition) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* E) override {
    if (E->button() != Qt::LeftButton) return;
    FEdition->EnfoncerBouton(E->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* E) override {
    if (!FEdition->BoutonZoneEnfonce()) return;
    const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const QPoint LEcart = E->globalPosition().toPoint() - FEdition->FPointPression;
    // The distance is tested on each axis and must be exceeded: with a limit of 10, a move of 10
    // keeps the press and 11 ends it. The mouse release that follows then finds the bit cleared
    // and raises no second event.
    if (std::abs(LEcart.x()) > d || std::abs(LEcart.y()) > d) FEdition->RelacherEtat(CBitBouton);
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    if (E->button() != Qt::LeftButton) return;
    FEdition->RelacherBouton();
    FEdition->SetFocus();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    TCanvas C;
    C.LierPeintre(&P);
    const TRect R(0, 0, width(), height());
    // An inactive zone takes the edit's own background: a blank square would look like a dead button.
    const bool LActive = FEdition->AvecZone() && FEdition->ZoneActive();
    // A picture in the zone (the numeric edit's unit) labels the value: it lies on the edit's background too.
    const bool LBouton = LActive && FEdition->GetZoneGraphique() == nullptr;
    C.Brush().SetColor(LBouton ? CouleurFondSelonEtat(true) : FEdition->GetColor());
    C.FillRect(R);
    if (LActive) {
      if (TGraphic* G = FEdition->GetZoneGraphique()) {
        DessinerGraphicDansRect(C, R, G, taCenter, taVerticalCenter);
      } else {
        InitialiserPoliceGras(&C.Font(), clWindowText);
        const TColor LCouleur =
            FEdition->GetZoneCouleur() == clNone ? CouleurTexteSelonEtat(true) : FEdition->GetZoneCouleur();
        TRect I = R;
        I.Inflate(-1, -1);
        DessinerInfoCharAvecOptions(C, I, TypeInfoChar::CreateBaseString(FEdition->GetZoneTexte(), LCouleur, efsNormal),
                                    taCenter, taVerticalCenter, C.Brush().GetColor());
      }
    }
    C.LierPeintre(nullptr);
  }

 private:
  TKVCustomEdit* FEdition;
};

// ---------------------------------------------------------------------------
// Edit

TKVCustomEdit::TKVCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner), FBouton(new TBouton(this)) {
  AdapterTailleControle(this, GetStyleElements());
  SetCouleurDynamique([this] { return CouleurFondSelonEtat(GetReadOnly()); });
  InitialiserPoliceGras(&Font(), clWindowText);
  SetParentFont(false);
  AppliquerApparence();
  FBouton->hide();
  SetBounds(GetLeft(), GetTop(), GetWidth(), HauteurEditionDPI(this));
}

// FDestruction makes AvecZone false and ZoneModifiee do nothing for calls that still arrive during
// teardown. The timer stops before the tip goes because its callback uses both the edit and the
// tip. The tip has no Qt parent, so only FInfo deletes it, while the button is a child widget that
// Qt deletes.
TKVCustomEdit::~TKVCustomEdit() {
  FDestruction = true;
  if (FMinuterie) FMinuterie->Arreter();
  FInfo.reset();
}

// The requested height is dropped, so callers may pass any value, and calling this again with the
// current bounds is how ChangeScale and CreateWnd restore the fixed height.
void TKVCustomEdit::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t) {
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, HauteurEditionDPI(this));
}

void TKVCustomEdit::ChangeScale(int32_t M, int32_t D) {
  TCustomEdit::ChangeScale(M, D);
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TKVCustomEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  InitialiserPoliceGras(&Font(), clWindowText);
  PoliceModifiee();
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TKVCustomEdit::SetReadOnly(bool AValeur) {
  TCustomEdit::SetReadOnly(AValeur);
  // In label mode the state colour is not installed again, which would replace the skin background
  // set by AfficherCommeLibelle.
  if (!FAffichageLibelle) SetCouleurDynamique([this] { return CouleurFondSelonEtat(GetReadOnly()); });
  AppliquerApparence();
  Invalidate();
}

void TKVCustomEdit::SetTexteVide(StringView ATexte) {
  FTexteVide = ATexte;
  if (LigneQt() != nullptr) LigneQt()->update();
}

void TKVCustomEdit::SetCouleurCadre(TColor ACouleur) {
  FCouleurCadre = ACouleur;
  Invalidate();
}

void TKVCustomEdit::SetBordure(bool AValeur) {
  FBordure = AValeur;
  ZoneModifiee();
}

bool TKVCustomEdit::AvecZone() const {
  if (FDestruction) return false;
  // A picture decides alone: an empty one hides the zone even when zone characters are set.
  if (FZoneGraphique) return !FZoneGraphique->GetEmpty();
  return !FZoneTexte.empty();
}

void TKVCustomEdit::SetZoneTexte(StringView ACaracteres, TColor ACouleur) {
  FZoneGraphique.reset();
  FZoneTexte = ACaracteres;
  FZoneCouleur = ACouleur;
  ZoneModifiee();
}

// The zone characters are kept, so passing a null picture brings back a text zone set earlier;
// SupprimerZone clears both.
void TKVCustomEdit::SetZoneGraphique(std::unique_ptr<TGraphic> AGraphique) {
  FZoneGraphique = std::move(AGraphique);
  ZoneModifiee();
}

void TKVCustomEdit::ZoneGraphiqueModifiee() { ZoneModifiee(); }

void TKVCustomEdit::SupprimerZone() {
  FZoneGraphique.reset();
  FZoneTexte.clear();
  ZoneModifiee();
}

QWidget* TKVCustomEdit::BoutonZone() const { return FBouton; }

TRect TKVCustomEdit::RectZone() const {
  if (!AvecZone()) return {};
  const int32_t i = Retrait();
  if (FZoneGraphique) {
    const int32_t h = GetHeight() - 2 * i;
    const int32_t gw = FZoneGraphique->GetWidth();
    const int32_t gh = FZoneGraphique->GetHeight();
    // The spare height is added to the width, so the centred picture has equal margins on all
    // sides. With a border, an edit of 100 × 20 and a picture of 10 × 12, h is 16 and w is 14: the
    // zone runs from 84 to 98 and leaves 2 pixels around the picture.
    const int32_t w = gw + std::max(0, h - gh);
    return TRect(GetWidth() - i - w, i, GetWidth() - i, GetHeight() - i);
  }
  TFont LPolice;
  InitialiserPoliceGras(&LPolice, clWindowText);
  // Glyph-font pictograms are square boxes of the height of "0".
  const int32_t w = HauteurZero(LPolice, PPILogique()) * static_cast<int32_t>(FZoneTexte.size()) + 2 * i;
  // In an edit narrower than its zone, the left side stops at the inset instead of going negative.
  return TRect(std::max(i, GetWidth() - i - w), i, GetWidth() - i, GetHeight() - i);
}

TRect TKVCustomEdit::RectLigne() const {
  const int32_t i = Retrait();
  TRect R(i, i, GetWidth() - i, GetHeight() - i);
  // A zone wider than the edit leaves an empty line rectangle, never one of negative width.
  if (AvecZone()) R.Right = std::max(R.Left, RectZone().Left);
  return R;
}

void TKVCustomEdit::ZoneModifiee() {
  if (FDestruction || FBouton == nullptr) return;
  if (AvecZone()) {
    FBouton->setGeometry(RectVersQRect(RectZone()));
    FBouton->show();
    FBouton->update();
  } else {
    FBouton->hide();
  }
  PlacerLigne();
  Invalidate();
}

bool TKVCustomEdit::ZoneActive() { return true; }

void TKVCustomEdit::EnfoncerBouton(QPoint APoint) {
  FPointPression = APoint;
  if (!GetEnabled() || !AvecZone()) return;
  AfficherInfo(u"");
  // The handler runs before the bit is set, so BoutonZoneEnfonce is still false inside
  // OnButtonDown.
  BoutonEnfonce();
  ActiverEtat(CBitBouton);
}

void TKVCustomEdit::RelacherBouton() { RelacherEtat(CBitBouton); }

void TKVCustomEdit::BoutonEnfonce() {
  if (OnButtonDown) OnButtonDown(this, FPointPression.x(), FPointPression.y());
}

void TKVCustomEdit::BoutonRelache() {
  // The press point is cleared first, and OnButtonUp gets 0, 0 rather than the place of the
  // release.
  FPointPression = QPoint(0, 0);
  if (OnButtonUp) OnButtonUp(this, 0, 0);
}

void TKVCustomEdit::ActiverEtat(uint8_t ABit) {
  FEtat |= ABit;
  if (!FMinuterie) FMinuterie = CreerMinuterieControle([this] { TopMinuterie(); });
  if (!FMinuterie->Active()) FMinuterie->Demarrer(CIntervalleTipMs);
  // The count is shared: showing a tip or pressing the zone restarts the 5 seconds for both.
  FEcoule = 0;
}

void TKVCustomEdit::RelacherEtat(uint8_t ABit) {
  // Release, mouse move, focus loss and timeout can all end the same press; this test lets only
  // the first one raise OnButtonUp.
  if ((FEtat & ABit) == 0) return;
  FEtat = static_cast<uint8_t>(FEtat & ~ABit);
  if (ABit == CBitInfo && FInfo) FInfo->hide();
  if (ABit == CBitBouton) BoutonRelache();
  // FEtat is read again after BoutonRelache, so the timer keeps running if the other bit is set or
  // the handler has set one.
  if (FEtat == 0 && FMinuterie) FMinuterie->Arreter();
}

void TKVCustomEdit::TopMinuterie() {
  FEcoule += CIntervalleTipMs;
  if (FEcoule < CDureeTipMs) {
    // Compares the tip's offset from the edit with the one stored when it was shown. This catches
    // a move of the whole window, which sends the edit no moveEvent because its position in its
    // parent is unchanged.
    const bool LDeplace = FInfo && FInfo->isVisible() && FInfo->pos() - mapToGlobal(QPoint(0, 0)) != FDecalageInfo;
    if (LDeplace || !isVisible()) RelacherEtat(CBitInfo);
    return;
  }
  RelacherEtat(CBitInfo);
  RelacherEtat(CBitBouton);
}

QPoint TKVCustomEdit::PositionInfo(StringView AMessage) {
  const QPoint LOrigine = mapToGlobal(QPoint(0, 0));
  int32_t X = GetWidth() + TScrollingWinControl::EpaisseurBarre();
  if (!FBordure) {
    const TSize t = TaillePoliceADpi(&Font(), AMessage, PPILogique());
    // Without a border the tip may come closer: with an edit 200 wide, a bar of 17 and a message
    // measuring 90 × 14, X is 104 instead of 217.
    X = std::min(X, t.cx + t.cy);
  }
  return QPoint(LOrigine.x() + X, LOrigine.y() - Retrait());
}

void TKVCustomEdit::AfficherInfo(StringView AMessage) {
  // Without the focus nothing happens, even for an empty message; DoExit has its own call to hide
  // the tip.
  if (!Focused()) return;
  const String LTexte = Trim(AMessage);
  if (LTexte.empty()) {
    RelacherEtat(CBitInfo);
    return;
  }
  QWidget* LFenetre = window();
  if (LFenetre == nullptr || !LFenetre->isVisible()) return;
  const QPoint P = PositionInfo(LTexte);
  QScreen* LEcran = QGuiApplication::screenAt(mapToGlobal(QPoint(GetWidth() - 1, GetHeight() - 1)));
  if (LEcran == nullptr) LEcran = screen();
  if (LEcran == nullptr) return;
  if (!FInfo) FInfo = std::make_unique<TInfoTipWindow>(this);
  FInfo->DisplayHint(LTexte, LEcran->geometry(), P);
  // Taken after DisplayHint, which may have moved the tip away from P; using P would make the next
  // tick see a move and hide it.
  FDecalageInfo = FInfo->pos() - mapToGlobal(QPoint(0, 0));
  ActiverEtat(CBitInfo);
}

String TKVCustomEdit::MessagesTouche(char16_t AKey) {
  String LMessages;
  auto Ajouter = [&](const String& M) {
    if (!LMessages.empty()) LMessages += u"\r\n";
    LMessages += M;
  };
  const Qt::KeyboardModifiers LMod = QGuiApplication::keyboardModifiers();
  // Escape, Enter and Tab change no text, so they give no message, nor does a key pressed with a
  // modifier such as Ctrl+C.
  if (GetReadOnly() && LMod == Qt::NoModifier && AKey != 27 && AKey != 13 && AKey != 9)
    Ajouter(ChargerRessource(SEditionLectureSeule));
  // 22 is the character of Ctrl+V. The selection is subtracted because the paste replaces it: with
  // a limit of 10, 8 characters, 3 of them selected, and 6 on the clipboard, the result would be
  // 11 and the message appears.
  if (AKey == 22 && GetMaxLength() > 0) {
    const auto LPresse = static_cast<int32_t>(QGuiApplication::clipboard()->text().size());
    if (static_cast<int32_t>(GetText().size()) + LPresse - GetSelLength() > GetMaxLength())
      Ajouter(Format(ChargerRessource(SEditionCollageLimite), {GetMaxLength()}));
  }
  return LMessages;
}

void TKVCustomEdit::KeyPress(char16_t& AKey) {
  // The base method takes the key by reference and may change it, so the message is chosen from
  // the key as typed. A key without a message passes an empty text, which hides a tip left by an
  // earlier key.
  const char16_t LTouche = AKey;
  TCustomEdit::KeyPress(AKey);
  if (LTouche != 0) AfficherInfo(MessagesTouche(LTouche));
}

void TKVCustomEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_RETURN) {
    TModalResult LResultat = mrOk;
    if (OnModalResult) OnModalResult(this, LResultat);
    // mrNone swallows the key before the base sees it. mrOk runs SortieParEntree and any other
    // result skips it, but in both cases the key goes on.
    if (LResultat == mrNone) {
      AKey = 0;
      return;
    }
    if (LResultat == mrOk) SortieParEntree();
  }
  TCustomEdit::KeyDown(AKey, AShift);
}

void TKVCustomEdit::SortieParEntree() {
  if (OnExit) OnExit(this);
}

void TKVCustomEdit::KeyUp(uint16_t& AKey, TShiftState AShift) {
  TCustomEdit::KeyUp(AKey, AShift);
  if (GetText().empty() && LigneQt() != nullptr) LigneQt()->update();
}

void TKVCustomEdit::DoEnter() {
  FEnSaisie = true;
  Invalidate();
  TCustomEdit::DoEnter();
}

void TKVCustomEdit::DoExit() {
  // Both states end before FEnSaisie falls, so an OnButtonUp raised here still sees EnSaisie true,
  // and OnPerteFocus runs with no tip or press left.
  RelacherEtat(CBitInfo);
  RelacherEtat(CBitBouton);
  FEnSaisie = false;
  Invalidate();
  if (OnPerteFocus) OnPerteFocus(this);
  TCustomEdit::DoExit();
}

void TKVCustomEdit::ApresPeintureLigne() {
  if (!GetText().empty() || FTexteVide.empty()) return;
  QPainter P(LigneQt());
  TCanvas C;
  C.LierPeintre(&P);
  const TRect LClient(0, 0, LigneQt()->width(), LigneQt()->height());
  TRect R = LClient;
  R.Right -= 2;
  C.Brush().SetColor(GetColor());
  C.FillRect(R);
  InitialiserPolice(&C.Font(), {fsItalic}, 8, CouleurTexteSelonEtat(false));
  C.SetBkMode(TRANSPARENT);
  const int32_t w = C.TextWidth(FTexteVide);
  int32_t X = R.Left + 4;
  if (GetAlignment() == taRightJustify)
    X = LClient.Right - w - 3;
  else if (GetAlignment() == taCenter)
    X = R.Left + 2 + R.Width() / 2 - w / 2 - 2;
  const int32_t Y = R.Top + (R.Height() - C.TextHeight(FTexteVide)) / 2;
  C.TextOut(X, Y, FTexteVide);
  C.LierPeintre(nullptr);
}

void TKVCustomEdit::Paint() {
  TCanvas& C = Canvas();
  const TRect R = GetClientRect();
  C.Brush().SetColor(GetColor());
  C.FillRect(R);
  if (FBordure) {
    C.Brush().SetColor(Focused() ? FCouleurCadre : CouleurCadreSkin());
    C.FrameRect(R);
  }
}

void TKVCustomEdit::Resize() {
  // The zone stays at the right end.
  ZoneModifiee();
  TCustomEdit::Resize();
}

void TKVCustomEdit::moveEvent(QMoveEvent* E) {
  TCustomEdit::moveEvent(E);
  if (FInfo && FInfo->isVisible()) RelacherEtat(CBitInfo);
}

void TKVCustomEdit::hideEvent(QHideEvent* E) {
  TCustomEdit::hideEvent(E);
  RelacherEtat(CBitInfo);
}

void TKVCustomEdit::AfficherCommeLibelle() {
  if (FAffichageLibelle) return;
  // Must be set before SetReadOnly, which tests it to leave the background alone.
  FAffichageLibelle = true;
  TStyleElements S = GetStyleElements();
  S.Exclude(seClient);
  SetStyleElements(S);
  SetReadOnly(true);
  SetCouleurDynamique([] { return CouleurFondSkin(); });
  FBordure = false;
  // FBordure was written directly, so the line and the zone still need placing with an inset of 0
  // instead of 2.
  ZoneModifiee();
  SetTop(GetTop() + 3);
}
