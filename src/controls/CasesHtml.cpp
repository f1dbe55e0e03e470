/*
 * Draws a check box or radio button with an HTML caption and turns mouse, keyboard and shortcut
 * input into state changes. The caption is converted and loaded into an HTML document, which one
 * routine both measures and paints: AjusterTaille runs it without painting to size the control,
 * and Paint runs it again into the same off-screen bitmap, then copies that to the canvas. The
 * text rectangle left by the last pass and the link left by the last mouse move decide what a
 * click does. The derived classes supply the glyph's state and what a toggle means.
 */
#include "CasesHtml.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QStyleHints>
#include <algorithm>
#include <cstdlib>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "controls/Curseurs.h"
#include "controls/OuvreurLiens.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/PrimitivesLissees.h"

namespace {

// Shared by the painting pass and the measuring pass, which adds doCalcSize to a copy, so that
// both lay the caption out alike.
constexpr TypeDrawOptions COptionsCaseHtml{doForceFontSize, doCompactMode, doViewerMode, doDoNotEraseBkg};

int32_t EchelleCase(int32_t AValeur) { return EchelleDPICanevas(AValeur); }

// The tolerance is a square, not a circle, and at least one pixel. With a distance of 5, a press
// at (10,10) matches a release at (15,5) but not one at (16,10).
bool ProcheDuPointAppui(TPoint A, TPoint B) {
  const int32_t d = std::max(1, QGuiApplication::styleHints()->mouseDoubleClickDistance());
  return std::abs(A.X - B.X) <= d && std::abs(A.Y - B.Y) <= d;
}

}  // namespace

// HTML captions pass through untouched. For a plain "A&&B &Cd" the loop builds "A&B Cd" with the
// accelerator at index 4, so the C is underlined.
String CaptionVersHtml(StringView ACaption, bool AHtml) {
  if (AHtml) return String(ACaption);
  // The accelerators: a final "&" dropped, "&&" an ampersand, the first single "&" marks the
  // letter after it, later single ones dropped.
  String LTexte;
  size_t LAccelerateur = String::npos;
  for (size_t i = 0; i < ACaption.size(); ++i) {
    const char16_t c = ACaption[i];
    if (c != u'&') {
      LTexte += c;
      continue;
    }
    if (i + 1 == ACaption.size()) break;
    if (ACaption[i + 1] == u'&') {
      LTexte += u'&';
      ++i;
      continue;
    }
    // The position is counted in the output text, since the ampersands dropped so far shift it
    // from the position in the caption.
    if (LAccelerateur == String::npos) LAccelerateur = LTexte.size();
  }
  String LHtml;
  if (LAccelerateur != String::npos && LAccelerateur < LTexte.size()) {
    // The marked character escaped whole (an entity, a surrogate pair), underlined.
    size_t n = 1;
    if (LTexte[LAccelerateur] >= 0xD800 && LTexte[LAccelerateur] <= 0xDBFF && LAccelerateur + 1 < LTexte.size()) n = 2;
    // The text is cut before it is escaped: the index counts raw characters, and entities would
    // move it.
    LHtml = TexteVersHtml(StringView(LTexte).substr(0, LAccelerateur)) +
            Format(u"<span style=\"text-decoration: underline;\">%s</span>",
                   TexteVersHtml(StringView(LTexte).substr(LAccelerateur, n))) +
            TexteVersHtml(StringView(LTexte).substr(LAccelerateur + n));
  } else {
    LHtml = TexteVersHtml(LTexte);
  }
  return Format(u"<pre style=\"font-family: %s;\">%s</pre>", u"Arial", LHtml);
}

// ---------------------------------------------------------------------------

TKVCaseHtml::TKVCaseHtml(TComponent* AOwner)
    : TWinControl(AOwner), FDocument(std::make_unique<THtmlDocument>()), FTampon(std::make_unique<TBitmap>()) {
  InitTailleAdaptee(FTailleCible, this);
  FDocument->SetDocMargin(0);
  FDocument->SetLineSpacing(lsMemo);
  InitialiserPoliceParDefaut(&Font());
  DesactiverDoubleBuffer(this, {seClient});
  SetBounds(GetLeft(), GetTop(), 17, 17);
  FRectTexte = TRect(17, 0, 17, GetHeight());
  SetParentColor(true);
  SetParentFont(false);
  setFocusPolicy(Qt::StrongFocus);
  // SetCaption ignores an unchanged caption, so the initial empty one has to be loaded here.
  DefinirCaptionHtml();
}

// With this flag set, AjusterTaille and PeindreHtmlCaseOuRadio return at once, so a layout asked
// for during teardown does not reach the document.
TKVCaseHtml::~TKVCaseHtml() { InclureEtat(csDestroying); }

void TKVCaseHtml::DefinirCaptionHtml() {
  FDocument->SetHTMLString(CaptionVersHtml(FCaption, FHTMLCaption));
  FDocument->SetDocMargin(0);
  FDocument->SetLineSpacing(lsMemo);
  FDocument->PrepareDocument();
  // The accelerator of a plain caption: Alt and its letter.
  if (FRaccourci != 0) releaseShortcut(FRaccourci);
  FRaccourci = 0;
  FAccelerateur = QKeySequence();
  // In an HTML caption an ampersand belongs to the markup, so no accelerator is looked for.
  if (!FHTMLCaption) {
    // The raw caption is parsed, not the converted one, which has lost its markers: "&Save" gives
    // Alt+S. The result is empty when no letter is marked, and FRaccourci then stays 0.
    FAccelerateur = QKeySequence::mnemonic(ChaineVersQString(FCaption));
    if (!FAccelerateur.isEmpty()) FRaccourci = grabShortcut(FAccelerateur);
  }
}

void TKVCaseHtml::SetCaption(StringView ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  // The document must hold the new caption before AjusterTaille measures it.
  DefinirCaptionHtml();
  AjusterTaille();
  update();
}

void TKVCaseHtml::SetHTMLCaption(bool AValeur) {
  FHTMLCaption = AValeur;
  // The same caption reads differently in each mode, so both the document and the accelerator are
  // rebuilt.
  DefinirCaptionHtml();
  AjusterTaille();
  update();
}

void TKVCaseHtml::SetTargetWidth(int32_t AValeur) {
  ChangerLargeurAdaptee(FTailleCible, AValeur);
  AjusterTaille();
}

void TKVCaseHtml::SetTargetHeight(int32_t AValeur) {
  ChangerHauteurAdaptee(FTailleCible, AValeur);
  AjusterTaille();
}

void TKVCaseHtml::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  // Turning the option off keeps the present size.
  if (AValeur) AjusterTaille();
}

void TKVCaseHtml::SetWordWrap(bool AValeur) {
  FWordWrap = AValeur;
  AjusterTaille();
  update();
}

void TKVCaseHtml::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  AjusterTaille();
  update();
}

// The accelerator is left alone because the caption has not changed; the margin and line spacing
// are set again after the reload, as in DefinirCaptionHtml.
void TKVCaseHtml::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  // The document again from its own HTML, then the layout.
  const String LHtml = FDocument->GetHTMLString();
  FDocument->Reset();
  FDocument->SetHTMLString(LHtml);
  FDocument->SetDocMargin(0);
  FDocument->SetLineSpacing(lsMemo);
  FDocument->PrepareDocument();
  AjusterTaille();
}

void TKVCaseHtml::SetEnabled(bool AActif) {
  TWinControl::SetEnabled(AActif);
  update();
}

TColor TKVCaseHtml::CouleurFond() const { return GetColor(); }

void TKVCaseHtml::AjusterTaille() {
  // The measuring pass may resize the control, and Resize calls back here; FEnDisposition stops
  // that recursion.
  if (GetComponentState().Contains(csDestroying) || FEnDisposition) return;
  FEnDisposition = true;
  FTampon->SetSize(std::max(1, GetWidth()), std::max(1, GetHeight()));
  PeindreHtmlCaseOuRadio(FTampon->Canvas(), FAutoSize, false);
  FEnDisposition = false;
}

void TKVCaseHtml::Resize() {
  TWinControl::Resize();
  AjusterTaille();
}

void TKVCaseHtml::ParentChange() {
  TWinControl::ParentChange();
  // Measuring does nothing without a parent, so a control built and filled beforehand gets its
  // first real layout here.
  AjusterTaille();
}

// AAutoSize allows this pass to resize the control; APeindre makes it go on to draw. Both kinds of
// pass refresh FRectGlyphe and FRectTexte.
void TKVCaseHtml::PeindreHtmlCaseOuRadio(TCanvas& C, bool AAutoSize, bool APeindre) {
  const TComponentState E = GetComponentState();
  if (E.Contains(csReading) || E.Contains(csDestroying) || GetParent() == nullptr) return;
  const bool LRadio = EstRadio();
  const int32_t G = EchelleCase(LRadio ? 12 : 11);
  // Glyph and gap add up to 16 before scaling for both kinds (12 + 4 and 11 + 5), so their
  // captions line up.
  const int32_t LEcart = EchelleCase(LRadio ? 4 : 5);
  const int32_t LEspace = EchelleCase(2);
  const int32_t M = EchelleCase(1);
  const int32_t LHauteurMin = EchelleCase(17);
  TWinControl* P = GetParent();
  const int32_t LLargeurParent = P->GetClientWidth();
  const int32_t LHauteurParent = P->GetClientHeight();
  const TMargins& LPadding = P->GetPadding();
  const TAlign A = GetAlign();
  // The room: the control's own, or with AutoSize the target size, else what the parent leaves.
  int32_t W = GetWidth();
  // The parent dictates the width here. Until the handle exists it is worked out instead: a client
  // width of 200 with paddings of 5 and margins of 3 on both sides gives 184.
  if (A == alTop || A == alBottom) {
    if (!HandleAllocated())
      W = LLargeurParent - LPadding.Left - LPadding.Right -
          (GetAlignWithMargins() ? GetMargins().Left + GetMargins().Right : 0);
  } else if (AAutoSize) {
    // This is the room offered to the caption, not the final width. Without a target, a 17 wide
    // control at left 20 in a parent of 300 with a right padding of 10 is offered 270.
    W = GetTargetWidth() != 0 ? GetTargetWidth() : std::max(GetWidth(), LLargeurParent - GetLeft() - LPadding.Right);
  }
  int32_t H = GetHeight();
  if (A == alLeft || A == alRight) {
    if (!HandleAllocated())
      H = LHauteurParent - LPadding.Top - LPadding.Bottom -
          (GetAlignWithMargins() ? GetMargins().Top + GetMargins().Bottom : 0);
  } else if (AAutoSize) {
    H = GetTargetHeight() != 0 ? GetTargetHeight() : std::max(GetHeight(), LHauteurParent - GetTop() - LPadding.Bottom);
  }
  // Without word wrap the caption has room enough for one line.
  const int64_t LUneLigne = std::min<int64_t>(
      1'000'000,
      std::max<int64_t>(W, static_cast<int64_t>(FDocument->GetHTMLString().size()) * std::abs(Font().GetHeight())));
  // The one-line width allows a full font height per HTML character, tags included: 100 characters
  // at height -13 give 1300. The 64-bit product and the cap of 1,000,000 keep the cast to 32 bits
  // from overflowing.
  TRect LMesure = FWordWrap ? TRect(0, 0, W, H) : TRect(0, 0, static_cast<int32_t>(LUneLigne), LHauteurMin);
  // The caption is measured to the right of the glyph whatever the alignment; taLeftJustify moves
  // both afterwards.
  LMesure.Left = G + LEcart;
  C.Font().Assign(Font());
  // The document holds its own colours and default font, so the control's are copied in before
  // each measure.
  FDocument->SetColorFont(Font().GetColor());
  FDocument->SetColorBack(GetStyleElements().Contains(seClient) ? CouleurFondSkin() : CouleurFond());
  FDocument->SetDefaultFont(Font().GetName(), Font().GetSize(), Font().GetStyle());
  FRectGlyphe = TRect(0, 0, G, G);
  TypeDrawErrors LErreurs;
  TypeDrawOptions LOptions = COptionsCaseHtml;
  LOptions.Include(doCalcSize);
  const TRect R = FDocument->Draw(&C, LMesure, LOptions, LErreurs);
  if (AAutoSize) {
    const int32_t LLargeur = !FCaption.empty() ? R.Right + LEspace : G;
    // At 100 % a caption ending at 14 gives max(17, 16) = 17, and one ending at 30 gives 32.
    const int32_t LHauteur = std::max(LHauteurMin, R.Bottom + 2 * M);
    // An aligned control changes only the dimension its parent leaves free; alClient leaves none.
    switch (A) {
      case alTop:
      case alBottom:
        SetHeight(LHauteur);
        break;
      case alLeft:
      case alRight:
        SetWidth(LLargeur);
        break;
      case alClient:
        break;
      default:
        SetBounds(GetLeft(), GetTop(), LLargeur, LHauteur);
        break;
    }
  }
  // An empty caption gets a rectangle of zero width, so it shows no focus frame and no point in it
  // can hit a link.
  FRectTexte = !FCaption.empty() ? TRect(R.Left - LEspace, M, R.Right + LEspace, R.Bottom + M)
                                 : TRect(R.Left, M, R.Left, R.Bottom + M);
  if (FAlignment == taLeftJustify) {
    // The width is read after the resizing above, so the glyph lands on the new right edge.
    FRectGlyphe.Left = GetWidth() - G;
    FRectGlyphe.Right = GetWidth();
    FRectTexte.Offset(-FRectTexte.Left, 0);
  }
  if (!APeindre || !GetVisible()) return;
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetStyleElements().Contains(seClient) ? CouleurFondSkin() : CouleurFond());
  C.FillRect(C.GetClipRect());
  const int32_t LZero = C.TextHeight(u"0");
  // Centres the glyph on the first line of text rather than on the whole caption. With a glyph of
  // 11, a line of 15 and a text top of 1, the top is 1 + 2 = 3; a glyph taller than the line is
  // held at 0 or below.
  FRectGlyphe.Top = std::max(0, FRectTexte.Top - (G - LZero) / 2);
  FRectGlyphe.Bottom = FRectGlyphe.Top + G;
  FEtatPeint = EtatGlyphe();
  {
    // The inner block destroys this graphics object before the document draws on the same canvas.
    std::unique_ptr<TGraphicsGdiPlus> LGraphics = CreerGraphicsGdiPlus(C);
    if (LRadio)
      DessinerBoutonRadio(*LGraphics, C, FRectGlyphe, FEtatPeint);
    else
      DessinerCaseACocher(*LGraphics, C, FRectGlyphe, FEtatPeint);
  }
  FDocument->SetVCLEnabled(FEtatPeint.Actif);
  FDocument->Draw(&C, FRectTexte, COptionsCaseHtml, LErreurs);
  if (hasFocus() && FRectTexte.Width() > 0) {
    // The focus rectangle: a dotted frame around the caption.
    C.Pen().SetStyle(psDot);
    C.Pen().SetWidth(1);
    C.Pen().SetColor(Font().GetColor());
    const TRect F = FRectTexte;
    // Right and bottom are exclusive, hence the -1; the last point repeats the first to close the
    // frame.
    C.Polyline({TPoint{F.Left, F.Top}, TPoint{F.Right - 1, F.Top}, TPoint{F.Right - 1, F.Bottom - 1},
                TPoint{F.Left, F.Bottom - 1}, TPoint{F.Left, F.Top}});
    // The bitmap's canvas is reused by later passes, so the dotted pen must not remain.
    C.Pen().SetStyle(psSolid);
  }
}

void TKVCaseHtml::Paint() { PeintureAutonome(); }

void TKVCaseHtml::PeintureAutonome() {
  // The ratio is read at each paint because the window may have moved to a screen with another
  // one.
  FTampon->SetRatioPixels(devicePixelRatioF());
  FTampon->SetSize(std::max(1, GetWidth()), std::max(1, GetHeight()));
  // Auto-size is off here: resizing during a paint would start another layout.
  PeindreHtmlCaseOuRadio(FTampon->Canvas(), false, true);
  Canvas().Draw(0, 0, *FTampon);
}

// ---------------------------------------------------------------------------
// Mouse, hint, keyboard

bool TKVCaseHtml::AppelerHitNode(TShiftState AShift, TPoint APoint, const THitNodeEvent& AEvenement) {
  // Without a handler, or with nothing under the point, the answer is false; otherwise the handler
  // decides, and for a click true means consumed.
  if (!AEvenement) return false;
  std::vector<THtmlBlock*> LBlocs;
  std::vector<THtmlInLine*> LEnLignes;
  FDocument->GetContentsAt(APoint, LBlocs, LEnLignes);
  if (LBlocs.empty() && LEnLignes.empty()) return false;
  return AEvenement(this, AShift, LBlocs, LEnLignes);
}

void TKVCaseHtml::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TWinControl::MouseDown(AButton, AShift, X, Y);
  FPointAppui = TPoint{X, Y};
  AppelerHitNode(AShift, FPointAppui, HitNodeMouseDown);
}

void TKVCaseHtml::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  TWinControl::MouseMove(AShift, X, Y);
  SurvolLien(AShift, TPoint{X, Y});
}

void TKVCaseHtml::SurvolLien(TShiftState AShift, TPoint APoint) {
  THtmlContent* LNoeud = nullptr;
  if (FRectTexte.Contains(APoint) && FDocument->HitTest(APoint.X, APoint.Y, LNoeud) && LNoeud != nullptr) {
    THtmlInLine* LEnLigne = LNoeud->CommeEnLigne();
    if (!LNoeud->GetURL().empty() || (LEnLigne != nullptr && LEnLigne->FInLineType == hiInput)) {
      if (!LNoeud->GetURL().empty()) {
        // The node hit may lie inside the link, so the enclosing anchor is preferred and the node
        // itself is the fallback.
        THtmlContent* LLien = THtmlDocument::GetAHrefParent(LNoeud);
        FLienSurvole = LLien != nullptr ? LLien : LNoeud;
      }
      FCurseur = CurseurClic;
      AppliquerCurseur(this, CurseurClic);
      return;
    }
  }
  // Forgetting the link here lets a later click on plain text toggle the control instead of
  // opening it.
  FLienSurvole = nullptr;
  FCurseur = crDefault;
  AppliquerCurseur(this, crDefault);
  AppelerHitNode(AShift, APoint, HitNodeMouseMove);
}

void TKVCaseHtml::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TWinControl::MouseUp(AButton, AShift, X, Y);
  // A left release only records its point for Click, which calls ClicSurLien itself; handling it
  // here too would process the click twice.
  if (AButton == mbLeft) {
    FPointRelache = TPoint{X, Y};
    return;
  }
  ClicSurLien(AShift, TPoint{X, Y});
}

// True when the click is consumed (a link was clicked, or the handler said so).
bool TKVCaseHtml::ClicSurLien(TShiftState AShift, TPoint APoint) {
  // A release far from the press is a drag, so it follows no link.
  if (!FRectTexte.Contains(APoint) || !ProcheDuPointAppui(APoint, FPointAppui)) return false;
  if (FLienSurvole != nullptr && AShift.Contains(TShiftStateItem::ssLeft)) {
    // The handler can stop the opening through LExecuter, or set LCocher so that the click also
    // toggles: the result is then false and Click goes on to Basculer.
    bool LExecuter = true;
    bool LCocher = false;
    if (OnBeforeBrowse) OnBeforeBrowse(this, FLienSurvole, LExecuter, LCocher);
    // Only a web or mail address written in full opens, and nothing is tried again otherwise.
    if (LExecuter) OuvrirLien(FLienSurvole->GetURL());
    return !LCocher;
  }
  return AppelerHitNode(AShift, APoint, HitNodeMouseUp);
}

void TKVCaseHtml::Click() {
  // ssLeft is supplied by hand because ClicSurLien requires it to follow a link, and the button is
  // already up.
  if (ClicSurLien(TShiftState{TShiftStateItem::ssLeft}, FPointRelache)) return;
  setFocus(Qt::MouseFocusReason);
  Basculer();
}

bool TKVCaseHtml::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  std::vector<THtmlBlock*> LBlocs;
  std::vector<THtmlInLine*> LEnLignes;
  FDocument->GetContentsAt(APosition, LBlocs, LEnLignes);
  // Inline elements come before blocks, so a link's title wins over that of the paragraph around
  // it.
  std::vector<THtmlContent*> LNoeuds(LEnLignes.begin(), LEnLignes.end());
  LNoeuds.insert(LNoeuds.end(), LBlocs.begin(), LBlocs.end());
  for (THtmlContent* n : LNoeuds) {
    const String LTitre = n->GetTitle();
    if (LTitre.empty()) continue;
    // The caption's title is its text: plain, never our HTML.
    ABulle = TexteSansMarqueurHtml(LTitre);
    AParametres.DelaiReaffichage = 300;
    return true;
  }
  return TWinControl::DonnerBulle(APosition, ABulle, AParametres);
}

void TKVCaseHtml::keyPressEvent(QKeyEvent* E) {
  switch (E->key()) {
    case Qt::Key_Space:
      // The press is swallowed without effect, as the toggle waits for the release.
      E->accept();
      return;
    case Qt::Key_Up:
    case Qt::Key_Left:
      if (ToucheFleche(-1)) return E->accept();
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      if (ToucheFleche(1)) return E->accept();
      break;
    default:
      break;
  }
  TWinControl::keyPressEvent(E);
}

void TKVCaseHtml::keyReleaseEvent(QKeyEvent* E) {
  // A held key also sends auto-repeat releases; ignoring them makes one long press toggle once.
  if (E->key() == Qt::Key_Space && !E->isAutoRepeat()) {
    if (GetEnabled()) Basculer();
    E->accept();
    return;
  }
  TWinControl::keyReleaseEvent(E);
}

void TKVCaseHtml::focusInEvent(QFocusEvent* E) {
  TWinControl::focusInEvent(E);
  // The focus frame is part of the painting, so gaining or losing the focus needs a repaint.
  update();
}

void TKVCaseHtml::focusOutEvent(QFocusEvent* E) {
  TWinControl::focusOutEvent(E);
  update();
}

bool TKVCaseHtml::event(QEvent* E) {
  if (E->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(E)->shortcutId() == FRaccourci && FRaccourci != 0) {
    // A disabled control still consumes its shortcut but neither takes the focus nor toggles.
    if (GetEnabled()) {
      setFocus(Qt::ShortcutFocusReason);
      Basculer();
    }
    return true;
  }
  return TWinControl::event(E);
}

// ---------------------------------------------------------------------------
// Check box

TKVCustomCheckBox::TKVCustomCheckBox(TComponent* AOwner) : TKVCaseHtml(AOwner) {}

TypeEtatGlyphe TKVCustomCheckBox::EtatGlyphe() const {
  TypeEtatGlyphe E;
  // A grayed box counts as checked and indeterminate at once.
  E.Coche = FState != cbUnchecked;
  E.Indetermine = FState == cbGrayed;
  E.Actif = GetEnabled();
  return E;
}

void TKVCustomCheckBox::SetState(TCheckBoxState AState) {
  // OnClick follows a real change of state, whether it comes from the user or from code.
  if (AState == FState) return;
  FState = AState;
  update();
  if (OnClick) OnClick(this);
}

void TKVCustomCheckBox::SetCheckedSansClick(bool AValeur) {
  // The handler is taken out while the state changes, so SetState finds none to call, and is then
  // put back.
  TNotifyEvent LClic = std::exchange(OnClick, nullptr);
  SetChecked(AValeur);
  OnClick = std::move(LClic);
}

void TKVCustomCheckBox::Basculer() {
  switch (FState) {
    case cbUnchecked:
      // With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it grayed is
      // skipped, though a box already grayed still goes to checked.
      SetState(FAllowGrayed ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

// ---------------------------------------------------------------------------
// Radio button

TKVRadioButton::TKVRadioButton(TComponent* AOwner) : TKVCaseHtml(AOwner) {}

TypeEtatGlyphe TKVRadioButton::EtatGlyphe() const {
  TypeEtatGlyphe E;
  E.Coche = FChecked;
  E.Actif = GetEnabled();
  E.Radio = true;
  return E;
}

// The group is the radio buttons directly under the same parent with the same FGroupeIndex, this
// one included, in the parent's order. It is empty without a parent.
std::vector<TKVRadioButton*> TKVRadioButton::Groupe() const {
  std::vector<TKVRadioButton*> LGroupe;
  if (TWinControl* P = GetParent())
    for (TControl* C : P->ListeControles())
      if (auto* R = dynamic_cast<TKVRadioButton*>(C); R != nullptr && R->FGroupeIndex == FGroupeIndex)
        LGroupe.push_back(R);
  return LGroupe;
}

void TKVRadioButton::SetChecked(bool AValeur) {
  if (AValeur == FChecked) return;
  FChecked = AValeur;
  FTabStop = AValeur;
  update();
  // A button being cleared stops here, so it neither loops over the group again nor raises
  // OnClick.
  if (!AValeur) return;
  for (TKVRadioButton* R : Groupe())
    if (R != this) R->SetChecked(false);
  // The event comes last, once the siblings are cleared, so a handler sees a single checked button
  // in the group.
  if (!FClicsDesactives && OnClick) OnClick(this);
}

void TKVRadioButton::SetCheckedSansClick(bool AValeur) {
  FClicsDesactives = true;
  SetChecked(AValeur);
  FClicsDesactives = false;
}

// A click can only check a radio button; on one already checked SetChecked returns at once.
void TKVRadioButton::Basculer() { SetChecked(true); }

bool TKVRadioButton::ToucheFleche(int32_t ASens) {
  const std::vector<TKVRadioButton*> LGroupe = Groupe();
  const auto it = std::find(LGroupe.begin(), LGroupe.end(), this);
  if (it == LGroupe.end() || LGroupe.size() < 2) return false;
  const auto n = static_cast<int64_t>(LGroupe.size());
  // Adding n keeps the remainder positive: from the first of 3 buttons, going back gives (0 - 1 +
  // 3) % 3 = 2, the last one.
  const int64_t i = ((it - LGroupe.begin()) + ASens + n) % n;
  TKVRadioButton* LSuivant = LGroupe[static_cast<size_t>(i)];
  // A disabled neighbour is not skipped: the move is refused and the key goes to the base class.
  if (!LSuivant->GetEnabled()) return false;
  LSuivant->setFocus(Qt::TabFocusReason);
  LSuivant->SetChecked(true);
  return true;
}
