// A form with every input control, with real fonts, in the light and the dark
// theme, at the screen's device pixel ratio: the edit (plain, with its
// placeholder, with a zone button, read-only), the mask edit, the password
// edit, the numeric edits (integer with a unit, decimal, duration, time of
// day), the combo box (selected and with its placeholder), the spin edit, the
// list box, the page control, the scroll box and the toolbar. With
// ORVIK_IMAGES_TEST=<folder> the sheets are kept (saisies-clair-x1.png …); run
// under xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the
// captures of docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>

#include "OutilsTestControles.h"
#include "ReglagesTest.h"
#include "base/FormatSettings.h"
#include "controls/ComboBox.h"
#include "controls/Edition.h"
#include "controls/EditionMasque.h"
#include "controls/EditionMotDePasse.h"
#include "controls/EditionNumerique.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/PageControl.h"
#include "controls/ScrollBox.h"
#include "controls/SpinEdit.h"
#include "controls/ToolBar.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"

namespace {

// Fills one form with input controls and containers and takes its picture in each theme. Three
// functions fill columns starting at x = 8, 290 and 530, and a fourth puts the toolbar, the pages
// and the scroll box below, from y = 168. They share only the form, and Placer gives each control
// its place and width. The French format settings are a member, so they are in force before the
// first control is created and until the test ends.
class CapturesSaisies : public TestCapturesTheme {
 protected:
  TReglagesPourTest FReglages{FormatSettingsDeLaLocale("fr_FR")};
};

// Keeps the height the control gave itself. Callers that need another height call SetBounds()
// again, and the returned pointer lets short cases set their value in the same statement.
template <class T>
T* Placer(TWinControl* AParent, int32_t X, int32_t Y, int32_t W) {
  T* C = Creer<T>(AParent);
  C->SetParent(AParent);
  C->SetBounds(X, Y, W, C->GetHeight());
  return C;
}

// Callers place the label 2 pixels lower than its field, 8 against 6 for the first row, to bring
// the two texts level. Rows are 26 pixels apart.
void LibelleCapture(TWinControl* F, int32_t X, int32_t Y, StringView ATexte) {
  auto* L = Placer<TKVLabel>(F, X, Y, 150);
  L->SetCaption(ATexte);
}

void PoserEditions(TWinControl* F) {
  LibelleCapture(F, 8, 8, u"Nom");
  Placer<TKVEdit>(F, 110, 6, 160)->SetText(u"Dupont Marie");
  LibelleCapture(F, 8, 34, u"Recherche");
  // No text is set here, as the placeholder is meant for an empty edit.
  Placer<TKVEdit>(F, 110, 32, 160)->SetTexteVide(u"Rechercher un élève");
  LibelleCapture(F, 8, 60, u"Dossier");
  auto* Z = Placer<TKVEdit>(F, 110, 58, 160);
  Z->SetText(u"/srv/relais");
  // The character is in Unicode's private-use area, so it shows as a picture only with an icon
  // font that defines it.
  Z->SetZoneTexte(u"\uF07C", clNone);
  LibelleCapture(F, 8, 86, u"Identifiant");
  auto* L = Placer<TKVEdit>(F, 110, 84, 160);
  L->SetText(u"(lecture seule)");
  L->SetReadOnly(true);
  LibelleCapture(F, 8, 112, u"Téléphone");
  auto* M = Placer<TKVEditMask>(F, 110, 110, 160);
  // The mask comes before the text, which is given as bare digits without the spaces the mask
  // contains.
  M->SetEditMask(u"!99 99 99 99 99 99;0;_");
  M->SetText(u"0612345678");
  LibelleCapture(F, 8, 138, u"Mot de passe");
  auto* P = Placer<TKVEditPassword>(F, 110, 136, 160);
  P->SetText(u"Relais-Essai-1");
}

void PoserNumeriques(TWinControl* F) {
  LibelleCapture(F, 290, 8, u"Quantité");
  auto* N = Placer<TKVNumericEdit>(F, 390, 6, 120);
  // The limits are set before the value, so 28 is checked against 0 to 500 and not against the
  // limits the edit starts with.
  N->SetMinValue(0);
  N->SetMaxValue(500);
  N->SetUnitText(u"élèves");
  N->SetValue(28);
  LibelleCapture(F, 290, 34, u"Moyenne");
  auto* D = Placer<TKVNumericEdit>(F, 390, 32, 120);
  // The type is set first, so that 14.25 reaches an edit that already takes decimals. The two
  // edits below keep the same order.
  D->SetValueType(vtFloat);
  D->SetValue(14.25);
  LibelleCapture(F, 290, 60, u"Durée");
  auto* H = Placer<TKVNumericEdit>(F, 390, 58, 120);
  H->SetValueType(vtHours);
  H->SetValue(1.30);
  LibelleCapture(F, 290, 86, u"Heure");
  auto* T = Placer<TKVNumericEdit>(F, 390, 84, 120);
  T->SetValueType(vtTime);
  T->SetValue(8.05);
  LibelleCapture(F, 290, 112, u"Coefficient");
  auto* S = Placer<TKVSpinEdit>(F, 390, 110, 120);
  S->SetMinValue(1);
  S->SetMaxValue(10);
  S->SetValue(3);
}

void PoserChoix(TWinControl* F) {
  LibelleCapture(F, 530, 8, u"Classe");
  auto* C = Placer<TKVComboBox>(F, 610, 6, 150);
  C->SetItems({u"6e A", u"6e B", u"5e A"});
  C->SetItemIndex(1);
  LibelleCapture(F, 530, 34, u"Matière");
  auto* D = Placer<TKVComboBox>(F, 610, 32, 150);
  D->SetItems({u"Français", u"Mathématiques"});
  // No item is selected in this combo box, unlike the one above, which leaves room for the default
  // text.
  D->SetDefaultText(u"Choisir une matière");
  auto* L = Placer<TKVListBox>(F, 530, 60, 230);
  // Sets the height to 96, which Placer had left at the list's own.
  L->SetBounds(530, 60, 230, 96);
  L->SetItems({u"Lundi", u"Mardi", u"Mercredi", u"Jeudi", u"Vendredi"});
  L->SetItemIndex(2);
}

void PoserConteneurs(TWinControl* F) {
  auto* B = Placer<TKVToolBar>(F, 8, 168, 752);
  B->SetBounds(8, 168, 752, 26);
  B->AjouterBouton(u"Nouveau");
  B->AjouterBouton(u"Ouvrir");
  B->AjouterBouton(u"Enregistrer");
  B->AjouterBouton(u"Imprimer");
  B->Bouton(1).Down = true;
  B->Bouton(3).Enabled = false;
  // Down and Enabled are plain fields, so the toolbar cannot notice the assignments above. One
  // call after the last change covers both.
  B->BoutonsModifies();
  auto* P = Placer<TKVPageControl>(F, 8, 202, 370);
  P->SetBounds(8, 202, 370, 120);
  // The port's label and edit have this page as parent, so their positions are relative to it. The
  // other two pages stay empty and show only their tabs.
  TKVTabSheet* G = P->AjouterPage(u"Général");
  P->AjouterPage(u"Réseau");
  P->AjouterPage(u"Sécurité");
  LibelleCapture(G, 8, 10, u"Port");
  Placer<TKVNumericEdit>(G, 90, 8, 80)->SetValue(8443);
  auto* S = Placer<TKVScrollBox>(F, 390, 202, 370);
  S->SetBounds(390, 202, 370, 120);
  // Eight rows are more than the box can show: the last edit is at 6 + 26 * 7 = 188, beyond the
  // box's height of 120, so the content has to scroll.
  for (int i = 0; i < 8; ++i) {
    LibelleCapture(S, 8, 8 + 26 * i, Format(u"Ligne %d", i + 1));
    Placer<TKVEdit>(S, 90, 6 + 26 * i, 200)->SetText(Format(u"Valeur %d", i + 1));
  }
}

// The form has no parent and is deleted by hand at the end. The checks made here do not leave the
// test early, so that line is reached even when one fails.
TEST_P(CapturesSaisies, FormulaireDeToutesLesSaisies) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  auto* F = Creer<TWinControl>(nullptr);
  F->SetCouleurDynamique([] { return CouleurFondSkin(); });
  F->SetBounds(0, 0, 770, 332);
  PoserEditions(F);
  PoserNumeriques(F);
  PoserChoix(F);
  PoserConteneurs(F);
  F->show();
  // Lets the events queued by show() run, so the grab finds the form laid out.
  QCoreApplication::processEvents();
  const QImage I = CaptureLisible(F, (LSombre ? "saisies-sombre" : "saisies-clair"));
  // At a ratio of 2, the 770-pixel form must give a picture 1540 pixels wide.
  EXPECT_EQ(I.width(), static_cast<int>(std::lround(770 * F->devicePixelRatioF())));
  VerifierEtGarderCaptureTheme(I, LSombre, "saisies");
  delete F;
}

// One run per theme, named Clair or Sombre instead of by index.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesSaisies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
