// A sheet of every control of this library, with real fonts, in the light and
// the dark theme, at the screen's device pixel ratio: flat image buttons (glyph
// and PNG, in their states, groups, faces and caption layouts), the five label
// styles, the standard controls and the windowless primitives. With
// ORVIK_IMAGES_TEST=<folder> the sheets are kept (controles-clair-x1.png …);
// run under xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=1.5 for the
// 144-DPI captures of docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "HotePrimitives.h"
#include "OutilsTestControles.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/NomsGlyphesTessFont.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/Theme.h"

namespace {

// A six-state strip of 24-pixel pictures: a disc whose colour and ring tell the state.
void EnregistrerBandeDemonstration() {
  // One fill colour per cell. Cell i starts at x = 24 * i, so cell 2 covers 48 to 71, and the
  // drawing loop below uses the same step.
  const QColor LCouleurs[6] = {QColor(0x33, 0x77, 0xCC), QColor(0xAA, 0xAA, 0xAA), QColor(0x11, 0x44, 0x88),
                               QColor(0x22, 0x88, 0x44), QColor(0x55, 0x99, 0xEE), QColor(0x33, 0xAA, 0x55)};
  QImage I(6 * 24, 24, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels. Clearing it first keeps the corners around each disc
  // see-through.
  I.fill(Qt::transparent);
  QPainter P(&I);
  P.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 6; ++i) {
    P.setBrush(LCouleurs[i]);
    // The 2-pixel pen is centred on the outline, so the ring reaches one pixel beyond the disc.
    // Cell 1's disc spans 27 to 45 and its ring 26 to 46, inside the cell's 24 to 48, and nothing
    // spills into a neighbour when the strip is cut.
    P.setPen(QPen(i == 4 || i == 5 ? QColor(0xFF, 0xAA, 0x00) : QColor(0x22, 0x22, 0x22), 2));
    P.drawEllipse(QRectF(i * 24 + 3, 3, 18, 18));
    P.setPen(QPen(Qt::white, 2));
    P.drawLine(QPointF(i * 24 + 8, 12), QPointF(i * 24 + 16, 12));
    P.drawLine(QPointF(i * 24 + 12, 8), QPointF(i * 24 + 12, 16));
  }
  // Painting ends before the strip is registered and copied from.
  P.end();
  EnregistrerImagePng(u"DemoBouton6Etats", I);
  // The single picture is cell 0 cut out of the strip. PoserPrimitives loads it by this name.
  EnregistrerImagePng(u"DemoImage", I.copy(0, 0, 24, 24));
}

// Runs once per theme, the parameter being true for the dark one. Fonts, demonstration pictures
// and theme are all in place before the test body creates its first control.
class CapturesControles : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    // Must come before the controls are built, since they ask for these two pictures by name.
    EnregistrerBandeDemonstration();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  // Goes back to the light theme whatever the parameter was, so that a dark run leaves nothing
  // behind for the next test in the process.
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  TEnvironnementGraphiqueTemporaire FEnv;
};

// Sets only the position and leaves the control the size it gave itself. Callers that want a fixed
// size call SetBounds() afterwards, and those that lay out a row read GetWidth() back.
template <class T>
T* Poser(TWinControl* AParent, int32_t X, int32_t Y) {
  T* C = Creer<T>(AParent);
  C->SetParent(AParent);
  C->SetLeft(X);
  C->SetTop(Y);
  return C;
}

// Heads one band of the sheet. The bands start at y = 6, 78, 122 and 208, so a taller band means
// moving the ones below it and the form's height.
TKVLabel* Titre(TWinControl* AParent, int32_t Y, StringView ATexte) {
  auto* L = Poser<TKVLabel>(AParent, 8, Y);
  L->SetLblStyle(LMainInformation);
  L->SetCaption(ATexte);
  return L;
}

// Lays one row from left to right with x as the running position. The five glyph buttons stand at
// 8, 40, 72, 104 and 136, which leaves x at 168; the three picture buttons follow at 176, 206 and
// 236, which leaves x at 258, and the captioned button starts at 274.
void PoserBoutonsPlats(TWinControl* F) {
  Titre(F, 6, u"Boutons plats (glyphes, PNG à six états, groupes, faces)");
  const TypeCodeChar LGlyphes[] = {0xF015, 0xF02F, 0xF1F8, 0xF0C7, 0xF013};
  int32_t x = 8;
  for (size_t i = 0; i < std::size(LGlyphes); ++i) {
    auto* B = Poser<TKVFlatBoutonImage>(F, x, 26);
    B->SetCaractereGlyphe(LGlyphes[i], CouleurTexteSelonEtat(true));
    B->SetBounds(x, 26, 28, 28);
    B->SetGroupIndex(1);
    if (i == 1) B->Enfoncer(true);
    if (i == 3) B->SetEnabled(false);
    if (i == 4) Entrer(B);  // hot
    x += 32;
  }
  for (int i = 0; i < 3; ++i) {
    auto* B = Poser<TKVFlatBoutonImage>(F, x + 8, 28);
    B->SetNomImageRessource(u"DemoBouton6Etats");
    B->SetDrawButtonFace(false);
    if (i == 1) Entrer(B);
    if (i == 2) {
      // A different group from the glyph buttons' 1, because each of the two groups shows a
      // pressed button of its own.
      B->SetGroupIndex(2);
      B->Enfoncer(true);
    }
    x += 30;
  }
  auto* R = Poser<TKVFlatBoutonImage>(F, x + 16, 26);
  R->SetCaractereGlyphe(0xF067, clWhite);
  R->GlyphesBlancs = true;
  R->SetFaceStyle(TKVFlatBoutonImage::fsRounded);
  R->SetFaceColor(0xB57332);
  R->SetCaptionLayout(ftlRight);
  R->SetCaptionLineCount(1);
  R->Font().SetColor(clWhite);
  // The colour was changed on the font object and not through a setter of the button, hence this
  // explicit call on the button.
  R->PoliceModifiee();
  R->SetCaption(u"Ajouter un élève");
  // Keeps the width the button has once its caption is set and forces only the height. The next
  // button is placed from that width, so the row follows the fonts really loaded.
  R->SetBounds(R->GetLeft(), 26, R->GetWidth(), 28);
  auto* Q = Poser<TKVFlatBoutonImage>(F, R->GetLeft() + R->GetWidth() + 8, 26);
  Q->SetCaractereGlyphe(0xF0E0, CouleurTexteSelonEtat(true));
  Q->SetFaceStyle(TKVFlatBoutonImage::fsRoundRect);
  Q->SetFaceColor(CouleurFondPanneau());
  Q->SetBounds(Q->GetLeft(), 26, 34, 28);
  // 42 is the previous button's 34 pixels plus a gap of 8. This one is 52 high and starts at 18,
  // so it ends at 70, just above the heading at 78.
  auto* Bas = Poser<TKVFlatBoutonImage>(F, Q->GetLeft() + 42, 18);
  Bas->SetCaractereGlyphe(0xF073, CouleurTexteSelonEtat(true));
  Bas->SetCaption(u"Emploi du temps");
  Bas->SetBounds(Bas->GetLeft(), 18, 78, 52);
  Bas->SetCaptionLineCount(2);
}

// Styles and texts are paired by index, so both arrays must keep the same order and the five
// entries the loop counts on.
void PoserLibelles(TWinControl* F) {
  Titre(F, 78, u"Libellés (cinq styles, bulle seulement si coupé)");
  const TypeLblStyle LStyles[] = {lDefault, lHyperText, LMainInformation, lDark, lWarning};
  const char16_t* LTextes[] = {u"Normal", u"Lien vers la fiche", u"Information principale", u"Bande sombre",
                               u"Attention : non enregistré"};
  int32_t x = 8;
  for (size_t i = 0; i < 5; ++i) {
    auto* L = Poser<TKVLabel>(F, x, 98);
    L->SetLblStyle(LStyles[i]);
    L->SetCaption(LTextes[i]);
    // The width is read after the style and the caption are set, as both can change it. The next
    // label then starts 16 pixels after this one.
    x += L->GetWidth() + 16;
  }
  auto* C = Poser<TKVLabel>(F, x, 98);
  // Automatic sizing is turned off before the bounds and the caption are set. Otherwise the label
  // could grow to fit its text and nothing would be cut at 90 pixels.
  C->SetAutoSize(false);
  C->SetBounds(x, 98, 90, 14);
  C->SetEllipsisPosition(epEndEllipsis);
  C->SetCaption(u"Un libellé coupé qui montre sa bulle");
}

// These controls get explicit sizes so that they share one row: the last one ends at 504 + 130 =
// 634, within the form's 660.
void PoserStandard(TWinControl* F) {
  Titre(F, 122, u"Contrôles standard");
  auto* S = Poser<TKVScrollBar>(F, 8, 144);
  S->SetBounds(8, 144, 160, 18);
  S->SetPageSize(20);
  S->SetParams(30, 0, 100);
  auto* P = Poser<TKVProgressBar>(F, 180, 144);
  P->SetBounds(180, 144, 160, 20);
  P->SetPosition(62);
  auto* E = Poser<TKVPanelEdit>(F, 352, 144);
  E->SetBounds(352, 144, 140, 20);
  E->SetCaption(u"Dupont Marie");
  auto* T = Poser<TKVTrackBar>(F, 504, 140);
  T->SetBounds(504, 140, 130, 28);
  T->SetPosition(4);
  for (int i = 0; i < 3; ++i) {
    // Only the left edges are fixed, at 380, 460 and 540. The widths are left to the buttons,
    // which share one alignment group and have captions of very different lengths.
    auto* B = Poser<TKVButton>(F, 380 + 80 * i, 178);
    B->SetCaption(i == 0 ? u"Aide" : (i == 1 ? u"Annuler" : u"Enregistrer et fermer"));
    B->SetGroupeAlignementIndex(1);
  }
}

// The primitives are added to a host control and their rectangles are relative to it: with the
// host at (8, 226), the first check box at (6, 6) shows at (14, 232) on the form.
void PoserPrimitives(TWinControl* F) {
  Titre(F, 208, u"Primitives sans fenêtre (dans un hôte)");
  auto* H = Poser<THotePrimitives>(F, 8, 226);
  H->SetBounds(8, 226, 630, 84);
  H->SetCouleurDynamique([] { return CouleurFondSkin(); });
  // The rectangle is empty and gives only the top-left corner. The sheet sets no width for the
  // check boxes and radio buttons, so the gaps between 6, 90, 190 and 270 must leave room for the
  // captions.
  auto Cb = H->Ajouter<TDrawCheckbox>(TRect(6, 6, 6, 6));
  Cb->SetWidth(0);
  Cb->SetCaption(u"Absent");
  Cb->SetChecked(true);
  auto Cb2 = H->Ajouter<TDrawCheckbox>(TRect(90, 6, 90, 6));
  Cb2->SetWidth(0);
  Cb2->SetCaption(u"En retard");
  auto Rb = H->Ajouter<TDrawRadioButton>(TRect(190, 5, 190, 5));
  Rb->SetWidth(0);
  Rb->SetCaption(u"Matin");
  Rb->SetChecked(true);
  auto Rb2 = H->Ajouter<TDrawRadioButton>(TRect(270, 5, 270, 5));
  Rb2->SetWidth(0);
  Rb2->SetCaption(u"Après-midi");
  auto Ts = H->Ajouter<TDrawToggleSwitch>(TRect(380, 4, 530, 22));
  Ts->LibelleOff = u"Non";
  Ts->LibelleOn = u"Oui";
  Ts->SetChecked(true);
  auto Co = H->Ajouter<TDrawCombobox>(TRect(6, 32, 146, 32));
  Co->SetHeight(0);
  Co->Items = {u"Lundi", u"Mardi", u"Mercredi"};
  Co->ItemIndex = 1;
  auto G = H->Ajouter<TDrawGroupButtons>(TRect(160, 30, 460, 54));
  G->Boutons = {{u"Jour", u"", TDrawGroupButtons::TGroupButtonColor::clrBlue, true, {}, true},
                {u"Semaine", u"", TDrawGroupButtons::TGroupButtonColor::clrGreen, true, {}, false},
                {u"Mois", u"", TDrawGroupButtons::TGroupButtonColor::clrOrange, false, {}, false}};
  G->SetHeight(24);
  auto Bt = H->Ajouter<TDrawButton>(TRect(470, 30, 560, 52));
  Bt->SetCaractereGlyphe(0xF067, 16, 0);
  // The same rectangle is applied again after the glyph, so the button is back at 90 by 22 even if
  // setting the glyph resized it.
  Bt->SetBoundsRect(TRect(470, 30, 560, 52));
  Bt->SetCaption(u"Ajouter");
  auto Tp = H->Ajouter<TDrawButton>(TRect(570, 30, 600, 52));
  Tp->TroisPoints = true;
  Tp->SetCaption(u" ");
  auto Im = H->Ajouter<TDrawImage>(TRect(6, 58, 30, 80));
  Im->ChargerImageRessource(u"DemoImage");
  auto Gl = H->Ajouter<TDrawImage>(TRect(40, 58, 60, 78));
  Gl->SetCaractereGlyphe(0xF005, 18, 0);
  Gl->SetCouleurs(TCtrlColors::CreateMulti(CouleurOrange(false), clNone, clNone));
  // Created empty, then given its 120 by 22 area by Placer().
  auto Zo = H->Ajouter<TTransparentZoneClick>(TRect(0, 0, 0, 0));
  Zo->Placer(TRect(80, 58, 200, 80));
}

// Builds the four bands, shows the form, then grabs it. The checks do not stop the test when they
// fail, so the form is deleted at the end in either case.
TEST_P(CapturesControles, ToutesLesCommandesDansLesDeuxThemes) {
  const bool LSombre = GetParam();
  // Lives until the end of the test, so the mode also covers the painting done during the grab.
  TModeSombreTemporaire LMode(LSombre);
  auto* F = Creer<TWinControl>(nullptr);
  F->SetCouleurDynamique([] { return CouleurFondSkin(); });
  F->SetBounds(0, 0, 660, 320);
  PoserBoutonsPlats(F);
  PoserLibelles(F);
  PoserStandard(F);
  PoserPrimitives(F);
  F->show();
  // Lets the events queued by show() run before the picture is taken.
  QCoreApplication::processEvents();
  const QImage I = CaptureLisible(F, (LSombre ? "controles-sombre" : "controles-clair"));
  const double LRatio = F->devicePixelRatioF();
  // The picture must be in device pixels: at a ratio of 1.5, the 660-pixel form gives 990.
  EXPECT_EQ(I.width(), static_cast<int>(std::lround(660 * LRatio)));
  VerifierEtGarderCaptureTheme(I, LSombre, "controles");
  delete F;
}

// The generator turns the parameter into a readable suffix, Clair for false and Sombre for true.
// The two must differ, as googletest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesControles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
