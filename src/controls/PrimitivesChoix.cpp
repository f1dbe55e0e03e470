/*
 * Paints the choice widgets and turns mouse input into their state. A state change usually goes
 * through Dessiner, which fills the background and reaches Paint with the hover flag off, while a
 * hover pass calls Paint directly; Paint gives up when CanvasPourPeindre returns null. The base
 * Click and the combo box need the press that MouseDown records, whereas the button group acts on
 * MouseDown itself. The combo box gives the host's list callbacks that write the chosen index and
 * the closed state back into it. The button group recomputes its rectangles before hit tests and
 * background fills.
 */
#include "PrimitivesChoix.h"

#include <algorithm>
#include <cmath>

#include "base/Exceptions.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/EtatGlyphe.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/UtilitairesControles.h"

namespace {

// Radio keeps its default here; the radio button sets it on its own copy of the state.
TypeEtatGlyphe EtatCoche(bool ACoche, bool AActif, bool ASurvole) {
  TypeEtatGlyphe E;
  E.Coche = ACoche;
  E.Actif = AActif;
  E.Survole = ASurvole;
  return E;
}

// A one-line caption, left-aligned, vertically centred, without ellipsis.
void DessinerLibelleLigne(TCanvas& C, const TRect& R, StringView ATexte) {
  DessinerTexteDansRect(C, R, ATexte, ataGauche, C.Font().GetStyle(), {otMonoLigne, otSansEllipse}, clNone);
}

}  // namespace

// ---------------------------------------------------------------------------
// Check box and radio button

void TDrawCBRB::SetChecked(bool AValeur) {
  FChecked = AValeur;
  Dessiner();
}

// The box alone decides the height, so a height stored through SetHeight has no effect on the
// bounds.
int32_t TDrawCBRB::GetHeight() { return TailleCase(); }

// A positive stored width wins. Otherwise the width is the box alone, or with a caption two box
// widths plus the text: a box of 11 and a text of 40 give 62. The second box width leaves room for
// the gap Paint puts before the text.
int32_t TDrawCBRB::GetWidth() {
  if (TDrawControl::GetWidth() > 0) return TDrawControl::GetWidth();
  const int32_t b = TailleCase();
  if (GetCaption().empty()) return b;
  TCanvas* C = GetCanvasDessin();
  if (C != nullptr) {
    PreparerCanvas();
    if (C->Font().GetHeight() != FTaillePoliceMesure) {
      FTaillePoliceMesure = C->Font().GetHeight();
      FTailleCaption = C->TextExtent(GetCaption());
    }
  }
  return 2 * b + FTailleCaption.cx;
}

void TDrawCBRB::Paint() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  const int32_t b = TailleCase();
  const TPoint P = GetPosition();
  const TRect LCase(P.X, P.Y, P.X + b, P.Y + b);
  DessinerCoche(LCase, EtatCoche(FChecked, GetEnabled(), EstSurvole()));
  if (EstSurvole() || GetCaption().empty()) return;
  PreparerCanvas();
  C->Font().SetColor(CouleurTexte(GetEnabled()));
  // Set after PreparerCanvas, which switches the brush to solid when a background colour is
  // imposed.
  C->Brush().SetStyle(bsClear);
  TRect R = GetBoundsRect();
  // The text starts a third of a character height after the box: with a box of 11 and characters
  // 15 high, 16 pixels from the left edge.
  R.Left += b + TailleCaractere().cy / 3;
  DessinerTexteAligne(*C, R, GetCaption(), taLeftJustify, {otMonoLigne}, clNone);
}

int32_t TDrawCheckbox::TailleCase() { return AdapterALaPolice(Zoom(11)); }

void TDrawCheckbox::DessinerCoche(const TRect& R, const TypeEtatGlyphe& AEtat) {
  TCanvas* C = GetCanvasDessin();
  TGraphicsGdiPlus G(*C);
  DessinerCaseACocher(G, *C, R, AEtat);
}

// The state flips before the base Click runs, so an OnClick handler already reads the new value.
// The flip itself does not depend on a recorded press, but OnClick does.
void TDrawCheckbox::Click() {
  if (!GetEnabled()) return;
  SetChecked(!FChecked);
  TDrawCBRB::Click();
}

int32_t TDrawRadioButton::TailleCase() { return AdapterALaPolice(Zoom(13)); }

void TDrawRadioButton::DessinerCoche(const TRect& R, const TypeEtatGlyphe& AEtat) {
  TCanvas* C = GetCanvasDessin();
  TGraphicsGdiPlus G(*C);
  TypeEtatGlyphe E = AEtat;
  E.Radio = true;
  DessinerBoutonRadio(G, *C, R, E);
}

// OnCoche runs for false as well as for true, so a handler that unchecks other buttons through
// SetChecked makes their own OnCoche run in turn.
void TDrawRadioButton::SetChecked(bool AValeur) {
  FChecked = AValeur;
  if (OnCoche)
    OnCoche(this);
  else
    Dessiner();
}

// Setting the current value again runs OnCoche once the new group number is in place, so the host
// can settle the group the button has just joined.
void TDrawRadioButton::SetGroupe(int32_t AGroupe) {
  FGroupe = AGroupe;
  SetChecked(FChecked);
}

// A click never unchecks a radio button; on one already checked it still runs OnCoche and OnClick.
void TDrawRadioButton::Click() {
  if (!GetEnabled()) return;
  SetChecked(true);
  TDrawCBRB::Click();
}

// ---------------------------------------------------------------------------
// Toggle switch

int32_t TDrawToggleSwitch::HauteurInterrupteur() { return AdapterALaPolice(Zoom(14)); }

int32_t TDrawToggleSwitch::GetHeight() {
  return TDrawControl::GetHeight() > 0 ? TDrawControl::GetHeight() : HauteurInterrupteur();
}

// Without a stored width, counts two switch heights for the switch, then each label plus half a
// height. With h at 14 and labels of 20 and 18 pixels that is 28 + 27 + 25 = 80. When both labels
// exist they are measured in bold, since Paint sets the one for the current state in bold. Without
// a canvas only the switch is counted.
int32_t TDrawToggleSwitch::GetWidth() {
  if (TDrawControl::GetWidth() > 0) return TDrawControl::GetWidth();
  const int32_t h = HauteurInterrupteur();
  int32_t w = 2 * h;
  TCanvas* C = GetCanvasDessin();
  if (C == nullptr) return w;
  PreparerCanvas();
  if (!LibelleOff.empty() && !LibelleOn.empty()) C->Font().SetStyle({fsBold});
  if (!LibelleOff.empty()) w += C->TextWidth(LibelleOff) + h / 2;
  if (!LibelleOn.empty()) w += C->TextWidth(LibelleOn) + h / 2;
  return w;
}

// Lays out the off label, the switch and the on label from left to right. A hover pass still
// measures the off label, because the switch's place depends on it, but draws no text.
void TDrawToggleSwitch::Paint() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  const int32_t h = HauteurInterrupteur();
  const TRect B = GetBoundsRect();
  const bool LDeux = !LibelleOff.empty() && !LibelleOn.empty();
  const bool LCalme = !EstSurvole();
  int32_t x = B.Left;
  if (!LibelleOff.empty()) {
    PreparerCanvas();
    C->Font().SetStyle({});
    C->Brush().SetStyle(bsClear);
    const int32_t LRegulier = C->TextWidth(LibelleOff);
    int32_t LLargeur = LRegulier;
    if (LDeux) {
      C->Font().SetStyle({fsBold});
      const int32_t LGras = C->TextWidth(LibelleOff);
      if (!FChecked)
        LLargeur = LGras;
      else
        C->Font().SetStyle({});
      x += LGras - LRegulier;
    }
    const int32_t LPlein = LLargeur;
    const TRect R(x, B.Top, x + std::min(LLargeur, B.Right - x), B.Bottom);
    // The label rectangles change only in a calm pass; GetHintEn reads them later to find the
    // label under the pointer.
    if (LCalme) {
      FRectOff = R;
      DessinerLibelleLigne(*C, R, LibelleOff);
    }
    // Moves on by the full label width, not the clipped one, so a label that overruns the bounds
    // makes the fit test below fail.
    x += LPlein + h / 3;
  } else if (LCalme) {
    FRectOff = TRect();
  }
  // The switch is drawn whole or not at all. With h at 14 and x at 24, the right edge must be at
  // least 52.
  FInterrupteurDessine = x + 2 * h <= B.Right;
  if (!FInterrupteurDessine) return;
  const TRect S(x, B.Top + (B.Height() - h) / 2, x + 2 * h, B.Top + (B.Height() - h) / 2 + h);
  {
    // The block ends this object's life before the canvas is used again for the text.
    TGraphicsGdiPlus G(*C);
    DessinerInterrupteur(G, *C, S, EtatCoche(FChecked, GetEnabled(), EstSurvole()), Zoom(1));
  }
  if (LibelleOn.empty() || !LCalme) {
    if (LCalme) FRectOn = TRect();
    return;
  }
  const int32_t xOn = S.Right + h / 3;
  if (!LibelleOff.empty()) {
    PreparerCanvas();
    C->Font().SetStyle(FChecked ? TFontStyles{fsBold} : TFontStyles{});
  }
  C->Font().SetColor(CouleurTexte(GetEnabled()));
  C->Brush().SetStyle(bsClear);
  // The on label's rectangle runs to the right edge whatever the text's length, so its hint
  // answers over that whole area.
  FRectOn = TRect(xOn, B.Top, B.Right, B.Bottom);
  DessinerLibelleLigne(*C, FRectOn, LibelleOn);
}

void TDrawToggleSwitch::SetChecked(bool AValeur) {
  FChecked = AValeur;
  Dessiner();
}

// As with the check box, the state changes before OnClick is called.
void TDrawToggleSwitch::Click() {
  if (!GetEnabled()) return;
  FChecked = !FChecked;
  Dessiner();
  TDrawControl::Click();
}

// An explicit hint covers the whole control. Without one, only the label areas from the last calm
// painting answer, and the switch itself gives an empty string.
String TDrawToggleSwitch::GetHintEn(int32_t X, int32_t Y) {
  if (!GetHint().empty()) return GetHint();
  const TPoint P{X, Y};
  if (FRectOff.Contains(P)) return LibelleOff;
  if (FRectOn.Contains(P)) return LibelleOn;
  return String();
}

// ---------------------------------------------------------------------------
// Combo box

int32_t TDrawCombobox::GetWidth() {
  // Without a stored width, makes room for eight "0" characters. The measure uses a canvas of its
  // own, so it works without a drawing canvas and leaves that one's font alone.
  if (TDrawControl::GetWidth() > 0) return TDrawControl::GetWidth();
  TCanvas C;
  InitialiserPoliceGras(&C.Font(), clWindowText);
  return 8 * C.TextWidth(u"0");
}

// One text line plus the same margin above and below: a margin of 2 and a text of 15 give 19. A
// stored height is ignored.
int32_t TDrawCombobox::GetHeight() {
  TCanvas C;
  InitialiserPoliceGras(&C.Font(), clWindowText);
  return 2 * AdapterALaPolice(Zoom(2)) + C.TextHeight(u"0");
}

void TDrawCombobox::Paint() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  const TRect B = GetBoundsRect();
  // The open list keeps the field highlighted even after the pointer has left it.
  const bool LActif = EstSurvole() || FDeroule;
  C->Pen().SetWidth(1);
  C->Pen().SetStyle(psSolid);
  C->Pen().SetColor(LActif ? clHighlight : CouleurTexteSecondaire());
  C->Brush().SetStyle(bsSolid);
  C->Brush().SetColor(CouleurFondSelonEtat(false));
  C->Rectangle(B);
  // Called after the frame is drawn, because it may replace the brush and pen colours chosen
  // above.
  PreparerCanvas();
  C->Font().SetStyle({fsBold});
  const int32_t LHauteurTexte = C->TextHeight(u"0");
  TRect T = B;
  // Recovers the vertical margin from the height and uses it on the sides too: a height of 19 and
  // a text of 15 give 2.
  const int32_t d = (B.Height() - LHauteurTexte) / 2;
  T.Inflate(-d, -d);
  const TRect LFleche(B.Right - B.Height(), B.Top, B.Right, B.Bottom);
  // The arrow takes a square as wide as the control is high, and the text must stop before it.
  T.Right = std::min(T.Right, LFleche.Left);
  if (IndexValide()) {
    C->Font().SetColor(CouleurTexteSelonEtat(GetEnabled()));
    C->Brush().SetStyle(bsClear);
    // The false argument tells the handler that it draws the field; the same handler gets true for
    // items in the list.
    if (OnDessinElement)
      OnDessinElement(this, false, *C, ItemIndex, T);
    else
      DessinerLibelleLigne(*C, T, Items[static_cast<size_t>(ItemIndex)]);
  }
  C->Brush().SetStyle(bsSolid);
  if (LActif) {
    const int32_t m = LFleche.Top + LFleche.Height() / 2;
    C->Brush().SetColor(CouleursNeutres[0]);
    C->FillRect(TRect(LFleche.Left, LFleche.Top, LFleche.Right, m));
    C->Brush().SetColor(CouleursNeutres[3]);
    C->FillRect(TRect(LFleche.Left, m, LFleche.Right, LFleche.Bottom));
    C->Brush().SetColor(CouleursNeutres[7]);
    C->FrameRect(LFleche);
  } else {
    TRect F = LFleche;
    // One pixel is left on each side so that the fill does not erase the frame.
    F.Inflate(-1, -1);
    C->Brush().SetColor(CouleurFondSelonEtat(false));
    C->FillRect(F);
  }
  const int32_t a = LFleche.Height() / 3;
  DessinerFlecheTriangle(*C, LFleche.Left + (LFleche.Width() - a) / 2, LFleche.Top + (LFleche.Height() - a) / 2, a,
                         dfBas, CouleursNeutres[8], CouleursNeutres[8]);
}

// Opens the list only for a recorded press. MouseDown clears the press when it closes an open
// list, so the click that follows does not open it again. The base Click is not called, so OnClick
// does not run from here.
void TDrawCombobox::Click() {
  if (!GetEnabled()) return;
  if (EstPresse()) Derouler();
  MouseUp(PointBas().X, PointBas().Y);
}

void TDrawCombobox::MouseDown(int32_t X, int32_t Y) {
  TDrawControl::MouseDown(X, Y);
  if (FDeroule && Liste != nullptr) {
    Liste->Hide();
    SetPresse(false);
  }
}

// Wires the callbacks, font and geometry into the host's list before dropping it down. Does
// nothing without a list.
void TDrawCombobox::Derouler() {
  if (Liste == nullptr) return;
  // Sets up the font whose size is copied to the list further down.
  PreparerCanvas();
  FDeroule = true;
  // ItemIndex is updated before OnChange, so the handler can read it, and the redraw comes last to
  // show whatever the handler changed. OnChange also runs when the same item is chosen again.
  Liste->SetSurValidation([this](TAbstractAutoCloseListBox* L) {
    FDeroule = false;
    ItemIndex = L->GetItemIndex();
    if (OnChange) OnChange(this, ItemIndex);
    Dessiner();
  });
  Liste->SetSurMasquage([this](TAbstractAutoCloseListBox*) {
    FDeroule = false;
    SetPresse(false);
    SetSurvole(false, DernierPoint());
  });
  Liste->SetComboRect(GetBoundsRect());
  // The handler is set or cleared at each opening, so none stays from an earlier one.
  if (OnDessinElement)
    Liste->SetSurDessinElement([this](TAbstractAutoCloseListBox* L, int32_t AIndex, const TRect& R, bool) {
      OnDessinElement(this, true, L->GetCanvas(), AIndex, R);
    });
  else
    Liste->SetSurDessinElement(nullptr);
  if (TCanvas* C = GetCanvasDessin()) Liste->GetFont().SetSize(C->Font().GetSize());
  TPoint P = GetPosition();
  // The handler receives P by reference and may move the place where the list opens.
  if (OnAvantDeroulement) OnAvantDeroulement(this, P);
  Liste->DropDown(P, Items, GetWidth(), GetHeight(), ItemIndex);
}

void TDrawCombobox::BeforeDestruction() {
  if (FDeroule && Liste != nullptr) {
    TAbstractAutoCloseListBox* L = Liste;
    // The events are removed before Hide, so a hide event cannot repaint a control that is being
    // destroyed.
    SansLever("TDrawCombobox::BeforeDestruction", [&] {
      L->SetSurValidation(nullptr);
      L->SetSurMasquage(nullptr);
      L->SetSurDessinElement(nullptr);
      L->Hide();
    });
    FDeroule = false;
  }
  TDrawControl::BeforeDestruction();
}

// Without an explicit hint, gives the selected item's text, or an empty string when the index is
// out of range.
String TDrawCombobox::GetHintEn(int32_t, int32_t) {
  if (!GetHint().empty()) return GetHint();
  return IndexValide() ? Items[static_cast<size_t>(ItemIndex)] : String();
}

// ---------------------------------------------------------------------------
// Button group

TColor TDrawGroupButtons::CouleurActive(TGroupButtonColor ACouleur) {
  switch (ACouleur) {
    case TGroupButtonColor::clrRed:
      return 0x4F49EF;
    case TGroupButtonColor::clrLightRed:
      return 0xBBABFA;
    case TGroupButtonColor::clrOrange:
      return 0x46A4E6;
    case TGroupButtonColor::clrLightOrange:
      return 0xA2D0F2;
    case TGroupButtonColor::clrGreen:
      return 0x478C20;
    case TGroupButtonColor::clrLightGreen:
      return 0xCCDDC3;
    case TGroupButtonColor::clrBlue:
      return 0xFF9966;
    case TGroupButtonColor::clrLightBlue:
      return 0xFDCEB7;
    case TGroupButtonColor::clrGray:
      return 0xBDBDBD;
    // clrPanneau has no case of its own and takes the panel colour, read at the time of the call.
    default:
      return CouleurFondPanneau();
  }
}

// Splits the width into equal buttons with a gap before, between and after them. With a width of
// 200, a gap of 4 and three buttons, each gets (200 - 16) / 3, cut to 61, and they start at 4, 69
// and 134.
void TDrawGroupButtons::Disposer() {
  const auto n = static_cast<int32_t>(Boutons.size());
  // Also keeps the division below from dividing by zero.
  if (n == 0) return;
  const int32_t g = EchelleDPICanevas(4);
  const TRect B = GetBoundsRect();
  const int32_t w = static_cast<int32_t>(std::trunc(double(B.Width() - (n + 1) * g) / n));
  const int32_t h = TailleCaractere().cy;
  const int32_t y = B.Top + (B.Height() - h) / 2;
  int32_t x = B.Left + g;
  for (int32_t i = 0; i < n; ++i) {
    // The last button takes the pixels lost by truncation: in the example it ends at 196 and is 62
    // wide.
    const int32_t r = i == n - 1 ? B.Right - g : x + w;
    Boutons[static_cast<size_t>(i)].FRect = TRect(x, y, r, y + h);
    x += w + g;
  }
}

// Lays the buttons out again first, so the answer follows the current bounds even before a
// painting. Gaps give -1.
int32_t TDrawGroupButtons::BoutonEn(TPoint P) {
  Disposer();
  for (size_t i = 0; i < Boutons.size(); ++i)
    if (Boutons[i].FRect.Contains(P)) return static_cast<int32_t>(i);
  return -1;
}

// Changes the state and redraws without calling OnBoutonClic. An index out of range is ignored.
void TDrawGroupButtons::CocherBouton(int32_t AIndex, bool AValeur) {
  if (AIndex < 0 || AIndex >= static_cast<int32_t>(Boutons.size())) return;
  // Forcing true keeps a checked button checked in this mode, since the call then ends at the next
  // test.
  if (ModeSelection == 1) AValeur = true;
  if (Boutons[static_cast<size_t>(AIndex)].FChecked == AValeur) return;
  // Clears every button first, so that in mode 0 unchecking the checked one leaves none checked.
  if (ModeSelection != 2)
    for (TGroupButton& B : Boutons) B.FChecked = false;
  Boutons[static_cast<size_t>(AIndex)].FChecked = AValeur;
  Dessiner();
}

// Fills only the button rectangles and leaves the gaps between them untouched, unlike the base
// method.
void TDrawGroupButtons::DessinerFond() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  Disposer();
  C->Brush().SetStyle(bsSolid);
  C->Brush().SetColor(PinceauImpose() ? CouleurPinceau() : CouleurFondSkin());
  for (const TGroupButton& B : Boutons) C->FillRect(B.FRect);
}

void TDrawGroupButtons::Paint() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  PreparerCanvas();
  if (!EstSurvole()) FIndexSurvole = -1;
  // Hover passes come here without going through Dessiner, so the background and the layout are
  // refreshed on each painting.
  DessinerFond();
  const int32_t d = AdapterALaPolice(Zoom(2));
  for (size_t i = 0; i < Boutons.size(); ++i) {
    const TGroupButton& B = Boutons[i];
    const bool LActif = B.FEnabled && GetEnabled();
    C->Font().SetStyle({});
    C->Brush().SetStyle(bsSolid);
    if (B.FChecked) {
      C->Brush().SetColor(CouleurActive(B.FActiveClr));
      C->Font().SetStyle({fsBold});
    } else {
      // A disabled button is only outlined on the background, where the theme's disabled text reads.
      C->Brush().SetColor(LActif ? CouleursNeutres[3] : CouleurFondSkin());
    }
    // Reads the colour just given to the brush, so the brush must be set first. A checked button
    // keeps its active colour even when disabled.
    C->Font().SetColor((LActif || B.FChecked) ? CouleurTexteContrastee(C->Brush().GetColor())
                                              : CouleurTexteSelonEtat(false));
    C->Pen().SetStyle(psSolid);
    C->Pen().SetWidth(1);
    C->Pen().SetColor(static_cast<int32_t>(i) == FIndexSurvole && LActif ? clHighlight : CouleursNeutres[5]);
    TRect R = B.FRect;
    // The drawn button is narrower than FRect, so clicks in this side margin still count.
    R.Left += d;
    R.Right -= d;
    C->Rectangle(R);
    C->Brush().SetStyle(bsClear);
    DessinerTexteDansRect(*C, R, B.FCaption, ataCentre, C->Font().GetStyle(), {otMonoLigne}, clNone);
  }
}

// Acts on the press itself and does not call the base method, so no press is recorded for a later
// Click. OnBoutonClic runs after the state change, even when the click changed nothing.
void TDrawGroupButtons::MouseDown(int32_t X, int32_t Y) {
  if (!GetEnabled()) return;
  const int32_t i = BoutonEn(TPoint{X, Y});
  if (i < 0 || !Boutons[static_cast<size_t>(i)].FEnabled) return;
  CocherBouton(i, ModeSelection == 1 ? true : !Boutons[static_cast<size_t>(i)].FChecked);
  if (OnBoutonClic) OnBoutonClic(this, i);
}

void TDrawGroupButtons::MouseMove(int32_t X, int32_t Y) {
  const int32_t i = BoutonEn(TPoint{X, Y});
  // Avoids a repaint for each move within the same button.
  if (i == FIndexSurvole && EstSurvole()) return;
  // Set before SetSurvole, which paints at once and needs the new index for the highlighted
  // border.
  FIndexSurvole = i;
  SetSurvole(true, TPoint{X, Y});
}

String TDrawGroupButtons::GetHintEn(int32_t X, int32_t Y) {
  const int32_t i = BoutonEn(TPoint{X, Y});
  if (i < 0 || !GetEnabled() || !Boutons[static_cast<size_t>(i)].FEnabled) return String();
  return Boutons[static_cast<size_t>(i)].FHint;
}

// The control's cursor appears only over an enabled button; gaps and disabled buttons get the
// default one.
TCursor TDrawGroupButtons::GetCursorEn(int32_t X, int32_t Y) {
  const int32_t i = BoutonEn(TPoint{X, Y});
  if (i < 0 || !GetEnabled() || !Boutons[static_cast<size_t>(i)].FEnabled) return crDefault;
  return GetCursor();
}
