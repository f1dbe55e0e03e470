/*
 * Lays text buttons side by side, follows the mouse over them and paints each from its state.
 * Placer gives the buttons their rectangles, BoutonEn finds one from a point, and the mouse
 * methods keep the hovered and held indexes that CouleursBouton reads at paint time. After a
 * direct change through Bouton(), BoutonsModifies must be called to measure and draw again.
 */
#include "ToolBar.h"

#include "drawing/CouleursTSL.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

TKVToolBar::TKVToolBar(TComponent* AOwner) : TWinControl(AOwner), FJeu(JeuxCouleursStandard()[CIndexJeuNeutre]) {
  DesactiverDoubleBuffer(this, GetStyleElements());
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  SetCouleurDynamique(CouleurFondSkin);
  // Without tracking, Qt sends moves only while a mouse button is held, and hovering would not
  // show.
  setMouseTracking(true);
  SetBounds(GetLeft(), GetTop(), 150, 29);
}

// Returns the new button's index. Growing the vector can invalidate references obtained earlier
// from Bouton().
int32_t TKVToolBar::AjouterBouton(StringView ACaption, TNotifyEvent AClic) {
  TKVToolButton B;
  B.Caption = ACaption;
  B.OnClick = std::move(AClic);
  FBoutons.push_back(std::move(B));
  BoutonsModifies();
  return ButtonCount() - 1;
}

void TKVToolBar::BoutonsModifies() {
  Placer();
  Invalidate();
}

void TKVToolBar::SetJeuCouleurs(const TJeuxCouleurs& AJeu) {
  FJeu = AJeu;
  Invalidate();
}
void TKVToolBar::SetCouleurFondBoutons(TColor ACouleur) {
  FCouleurFondBoutons = ACouleur;
  Invalidate();
}
void TKVToolBar::SetCouleurTexteBoutons(TColor ACouleur) {
  FCouleurTexteBoutons = ACouleur;
  Invalidate();
}

// clNone means not set, so passing it to the setter brings the skin's colour back.
TColor TKVToolBar::GetCouleurFondBoutons() const {
  return FCouleurFondBoutons != clNone ? FCouleurFondBoutons : CouleurFondSkin();
}
TColor TKVToolBar::GetCouleurTexteBoutons() const {
  return FCouleurTexteBoutons != clNone ? FCouleurTexteBoutons : CouleurTexteSelonEtat(true);
}

void TKVToolBar::Placer() {
  TCanvas C;
  C.Font().Assign(Font());
  // The margin counts on both sides: if it scales to 8, a caption 40 wide makes a button 56 wide,
  // and the next one starts at x = 56.
  const int32_t LMarge = EchelleDPICanevas(8);
  int32_t x = 0;
  for (TKVToolButton& B : FBoutons) {
    const int32_t w = C.TextWidth(B.Caption) + 2 * LMarge;
    B.Rect = TRect(x, 0, x + w, GetHeight());
    x += w;
  }
}

void TKVToolBar::Resize() {
  Placer();
  TWinControl::Resize();
}

int32_t TKVToolBar::BoutonEn(TPoint P) const {
  for (size_t i = 0; i < FBoutons.size(); ++i)
    if (FBoutons[i].Rect.Contains(P)) return static_cast<int32_t>(i);
  return -1;
}

void TKVToolBar::CouleursBouton(int32_t i, TColor& ATexte, TColor& AFond) const {
  const TKVToolButton& B = FBoutons.at(static_cast<size_t>(i));
  const bool LChaud = i == FSurvole && B.Enabled;
  // Down counts even on a disabled button, while hovering and pressing need an enabled one.
  const bool LSelection = B.Down || (i == FPresse && B.Enabled);
  if (LChaud || LSelection) {
    // On the set's dark colour (darkened where white would not read on it), white; a hovered button keeps the
    // buttons' text colour where that reads there.
    AFond = FondPourTexteBlanc(FJeu.CouleurFoncee);
    ATexte = LChaud && !LSelection && RapportContrasteCouleurs(GetCouleurTexteBoutons(), AFond) >= 4.5
                 ? GetCouleurTexteBoutons()
                 : clWhite;
  } else {
    // A disabled button's caption is the theme's disabled text, which reads on the buttons' background.
    ATexte = B.Enabled ? GetCouleurTexteBoutons() : CouleurTexteSelonEtat(false);
    AFond = GetCouleurFondBoutons();
  }
}

void TKVToolBar::Paint() {
  TCanvas& C = Canvas();
  C.Brush().SetColor(GetColor());
  C.FillRect(GetClientRect());
  C.Font().Assign(Font());
  for (int32_t i = 0; i < ButtonCount(); ++i) {
    TColor LTexte = 0;
    TColor LFond = 0;
    CouleursBouton(i, LTexte, LFond);
    TRect R = FBoutons[static_cast<size_t>(i)].Rect;
    R.Bottom = GetHeight();
    C.Brush().SetColor(LFond);
    C.FillRect(R);
    C.Font().SetColor(LTexte);
    C.SetBkMode(TRANSPARENT);
    C.DrawText(FBoutons[static_cast<size_t>(i)].Caption, R, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
}

void TKVToolBar::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TWinControl::MouseDown(AButton, AShift, X, Y);
  if (AButton != mbLeft) return;
  const int32_t i = BoutonEn(TPoint{X, Y});
  if (i >= 0 && !FBoutons[static_cast<size_t>(i)].Enabled) return;
  // A left press outside the buttons stores -1, so the release that follows clicks nothing.
  FPresse = i;
  Invalidate();
}

void TKVToolBar::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TWinControl::MouseUp(AButton, AShift, X, Y);
  if (AButton != mbLeft) return;
  const int32_t i = FPresse;
  // Cleared before the handler runs, so the handler no longer sees a held button.
  FPresse = -1;
  Invalidate();
  if (i >= 0 && i == BoutonEn(TPoint{X, Y})) {
    // A copy, because the handler may add buttons, and the vector's growth would destroy the
    // function being run.
    const TNotifyEvent LClic = FBoutons[static_cast<size_t>(i)].OnClick;
    if (LClic) LClic(this);
  }
}

void TKVToolBar::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  TWinControl::MouseMove(AShift, X, Y);
  const int32_t i = BoutonEn(TPoint{X, Y});
  if (i != FSurvole) {
    FSurvole = i;
    Invalidate();
  }
}

void TKVToolBar::SourisSortie() {
  TWinControl::SourisSortie();
  // The held button is kept, so a release back on it still clicks.
  FSurvole = -1;
  Invalidate();
}
