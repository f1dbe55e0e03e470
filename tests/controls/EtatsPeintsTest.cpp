// State that a control shows only in pixels, measured in what it paints, in the
// light and the dark theme: the progress bar's filled width follows its value,
// the password edit's reveal button shows only while the edit has the focus and
// holds text, a check mark and a radio dot stand out from their box, the main
// screen's tab strip follows the theme across the window; text reads on what
// is behind it (the viewer's form boxes, the source editor's syntax colours, the
// numeric edit's unit, forbidden calendar days), a window keeps its margin, a
// group box its corner, and a word is not broken between two styles. ctest runs
// the suite at QT_SCALE_FACTOR 1 and once more at 1.5 and 2 (tests/controls/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTextBlock>
#include <QTextEdit>
#include <cmath>
#include <string>

#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "base/DatesCiviles.h"
#include "controls/CalendrierMois.h"
#include "controls/CasesHtml.h"
#include "controls/ControleCollectionAffichage.h"
#include "controls/ControlesStandard.h"
#include "controls/DialogueCouleur.h"
#include "controls/EditeurSourceHtml.h"
#include "controls/EditionMotDePasse.h"
#include "controls/EditionNumerique.h"
#include "controls/GroupBox.h"
#include "controls/GroupeDeTravail.h"
#include "controls/ToolBar.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

namespace {

class EtatsPeints : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(Sombre() ? CThemeSombre : CThemeClair, Sombre());
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetCouleurDynamique([] { return CouleurFondSkin(); });
    FFenetre->SetBounds(0, 0, 400, 300);
    FFenetre->show();
    ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  }
  void TearDown() override {
    delete FFenetre;
    AppliquerThemeRessource(CThemeClair, false);
  }
  bool Sombre() const { return GetParam(); }
  std::string Nom(const std::string& APrefixe) const {
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    return APrefixe + (Sombre() ? "-sombre-x" : "-clair-x") + (LFacteur.isEmpty() ? "1" : LFacteur.toStdString());
  }
  template <class T>
  T* Dans(int32_t X, int32_t Y) {
    T* C = Creer<T>(FFenetre);
    C->SetParent(FFenetre);
    C->SetLeft(X);
    C->SetTop(Y);
    return C;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TModeSombreTemporaire FMode{GetParam()};
  TWinControl* FFenetre = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Themes, EtatsPeints, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

// The logical columns of the middle row where two pictures of the same size differ clearly.
int32_t ColonnesDifferentes(const QImage& A, const QImage& B, double ALargeur, double AHauteur) {
  int32_t n = 0;
  for (int32_t x = 0; x < static_cast<int32_t>(ALargeur); ++x) {
    const QColor a = PixelLogique(A, x + 0.5, AHauteur / 2), b = PixelLogique(B, x + 0.5, AHauteur / 2);
    if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60) ++n;
  }
  return n;
}

TEST_P(EtatsPeints, BarreDeProgressionRemplitDeGaucheADroite) {
  auto* P = Dans<TKVProgressBar>(10, 10);
  P->SetBounds(10, 10, 200, 18);
  P->SetShowPerCent(false);
  P->SetPosition(0);
  const QImage LVide = P->grab().toImage();
  for (const int32_t LValeur : {10, 35, 70}) {
    SCOPED_TRACE(LValeur);
    P->SetPosition(LValeur);
    const QImage I = P->grab().toImage();
    GarderImageTest(I, Nom("barre-progression-" + std::to_string(LValeur)));
    // The filled part runs the bar's height at its middle row, as wide as the value's share of the bar.
    const int32_t LRempli = ColonnesDifferentes(I, LVide, P->GetWidth(), P->GetHeight());
    EXPECT_NEAR(LRempli, P->GetWidth() * LValeur / 100.0, 6);
  }
}

TEST_P(EtatsPeints, BoutonReveleSeulementAvecFocusEtTexte) {
  auto* E = Dans<TKVEditPassword>(10, 10);
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetWidth(150);
  const TRect Z = E->RectZone();
  ASSERT_GT(Z.Width(), 4);
  // Ink in the zone: pixels that stand out from the edit's own background, taken left of the zone.
  auto EncreDansZone = [&](const std::string& ACas) {
    const QImage I = E->grab().toImage();
    GarderImageTest(I, Nom("mot-de-passe-" + ACas));
    const QColor LFond = PixelLogique(I, Z.Left - 3, Z.Top + 1);
    int32_t n = 0;
    for (int32_t y = Z.Top; y < Z.Bottom; ++y)
      for (int32_t x = Z.Left; x < Z.Right; ++x)
        if (RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond) > 1.15) ++n;
    return n;
  };
  struct TypeCas {
    const char* Nom;
    const char16_t* Texte;
    bool Focus;
    bool Bouton;
  };
  const TypeCas LCas[] = {
      {"vide-sans-focus", u"", false, false},
      {"texte-sans-focus", u"Secret-1", false, false},
      {"vide-avec-focus", u"", true, false},
      {"texte-avec-focus", u"Secret-1", true, true},
  };
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    E->SetText(C.Texte);
    if (C.Focus)
      E->SetFocus();
    else
      Autre->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(E->Focused(), C.Focus);
    const int32_t LEncre = EncreDansZone(C.Nom);
    if (C.Bouton)
      EXPECT_GT(LEncre, 8);
    else
      EXPECT_EQ(LEncre, 0);
  }
}

// The glyph of a check box or a radio button, checked and not, against the window's background: the mark or the
// dot stands out (3:1) from the box's inside, and a checked glyph shows more ink than an unchecked one (an
// unchecked box drawn as a light disc on a dark window reads as the checked one).
TEST_P(EtatsPeints, CocheEtPointRadioVisibles) {
  auto* Case = Dans<TKVCheckBox>(10, 10);
  auto* Radio = Dans<TKVRadioButton>(10, 60);
  for (TKVCaseHtml* B : {static_cast<TKVCaseHtml*>(Case), static_cast<TKVCaseHtml*>(Radio)}) {
    B->SetCaption(u"Interdire toutes les adresses");
    B->SetWidth(220);
  }
  struct TypeMesure {
    QColor Centre;
    int32_t Encre = 0;
  };
  auto Mesurer = [&](TKVCaseHtml* B, bool ACoche, const std::string& ANom) {
    if (B == Case)
      Case->SetChecked(ACoche);
    else
      Radio->SetChecked(ACoche);
    const QImage I = B->grab().toImage();
    GarderImageTest(I, Nom(ANom));
    const TRect G = B->RectGlyphe();
    // The window's background shows at the control's right end, past its caption.
    const QColor LFond = PixelLogique(I, B->GetWidth() - 2, 1);
    TypeMesure M;
    M.Centre = PixelLogique(I, (G.Left + G.Right) / 2.0, (G.Top + G.Bottom) / 2.0);
    for (int32_t y = G.Top; y < G.Bottom; ++y)
      for (int32_t x = G.Left; x < G.Right; ++x)
        if (RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond) >= 3.0) ++M.Encre;
    return M;
  };
  for (const bool LRadio : {false, true}) {
    SCOPED_TRACE(LRadio ? "radio" : "case");
    TKVCaseHtml* B = LRadio ? static_cast<TKVCaseHtml*>(Radio) : static_cast<TKVCaseHtml*>(Case);
    const TypeMesure LNon = Mesurer(B, false, LRadio ? "radio-non" : "case-non");
    const TypeMesure LOui = Mesurer(B, true, LRadio ? "radio-oui" : "case-oui");
    EXPECT_GT(LOui.Encre, LNon.Encre + 4) << LOui.Encre << " against " << LNon.Encre;
    if (LRadio) {
      EXPECT_GE(RapportContraste(LOui.Centre, LNon.Centre), 3.0)
          << LOui.Centre.name().toStdString() << " on " << LNon.Centre.name().toStdString();
    } else {
      // The mark: the pixel of the box that stands out most from its inside.
      const QImage I = B->grab().toImage();
      const TRect G = B->RectGlyphe();
      double LMax = 1;
      for (int32_t y = G.Top + 2; y < G.Bottom - 2; ++y)
        for (int32_t x = G.Left + 2; x < G.Right - 2; ++x)
          LMax = std::max(LMax, RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LNon.Centre));
      EXPECT_GE(LMax, 3.0);
    }
  }
}

// The main screen's tab strip: its tabs at rest and the strip past the last one share one fill that follows the
// theme, up to the window's right edge; the caption of a tab at rest or hovered reads on its fill (4.5:1); the
// tabs write in the menu bar's face.
TEST_P(EtatsPeints, BandeOngletsSuitLeThemeSurTouteLaLargeur) {
  FFenetre->SetWidth(760);
  TCollectionAffichage LCollection;
  const TKVJeuxCouleursArr LJeux = ListeJeuxCouleurs();
  const std::pair<const char16_t*, size_t> LPages[] = {
      {u"Accueil du relais", 0}, {u"Paramètres du serveur", 3}, {u"Utilisateurs connectés", 5}};
  for (const auto& [LLibelle, LJeu] : LPages) {
    auto* o = LCollection.Creer<TGroupeDeTravail>(LLibelle);
    o->Libelle = LLibelle;
    o->JeuxCouleurs = LJeux[LJeu];
  }
  LCollection.SetObjetAffichageCourant(LCollection.GetItemFromID(u"Utilisateurs connectés"));
  auto* LBande = Creer<TKVControleCollectionAffichage>(FFenetre);
  LBande->SetParent(FFenetre);
  LBande->SetAlign(alTop);
  LBande->SetCollection(&LCollection);
  auto* LBarre = Creer<TKVToolBar>(FFenetre);
  TGraphicTab* LAccueil = LBande->OngletDe(LCollection.GetItemFromID(u"Accueil du relais"));
  TGraphicTab* LServeur = LBande->OngletDe(LCollection.GetItemFromID(u"Paramètres du serveur"));
  ASSERT_NE(LAccueil, nullptr);
  ASSERT_NE(LServeur, nullptr);
  ASSERT_EQ(LBande->GetWidth(), 760);
  QCoreApplication::processEvents();
  // Whatever tab lies under the pointer as the window shows is left.
  for (TGraphicTab* t : {LAccueil, LServeur}) Sortir(t);
  // The caption's colour against the fill: the pixel of the tab's text that stands out most from it.
  auto ContrasteTexte = [](const QImage& I, TGraphicTab* T, QColor AFond) {
    double LMax = 1;
    const int32_t y0 = T->GetHeight() / 4, y1 = T->GetHeight() * 3 / 4;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = T->GetLeft() + 2; x < T->GetLeft() + T->GetWidth() - 2; ++x)
        LMax = std::max(LMax, RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), AFond));
    return LMax;
  };
  const QImage I = LBande->grab().toImage();
  GarderImageTest(I, Nom("bande-onglets"));
  const QColor LRepos = PixelLogique(I, LAccueil->GetLeft() + 2, 2);
  if (Sombre())
    EXPECT_LT(LRepos.lightness(), 100) << LRepos.name().toStdString();
  else
    EXPECT_GT(LRepos.lightness(), 180) << LRepos.name().toStdString();
  EXPECT_EQ(PixelLogique(I, LBande->GetWidth() - 2, LBande->GetHeight() / 2.0).name().toStdString(),
            LRepos.name().toStdString());
  EXPECT_GE(ContrasteTexte(I, LAccueil, LRepos), 4.5);
  Entrer(LServeur);
  const QImage LSurvol = LBande->grab().toImage();
  GarderImageTest(LSurvol, Nom("bande-onglets-survol"));
  const QColor LFondSurvol = PixelLogique(LSurvol, LServeur->GetLeft() + 2, 2);
  EXPECT_NE(LFondSurvol.name().toStdString(), LRepos.name().toStdString());
  EXPECT_GE(ContrasteTexte(LSurvol, LServeur, LFondSurvol), 4.5);
  Sortir(LServeur);
  // The face the tabs' text resolves to is the menu bar's.
  const QFont LOnglet = QFontDepuisDescription(LAccueil->Font().Description());
  const QFont LMenu = QFontDepuisDescription(LBarre->Font().Description());
  EXPECT_EQ(QFontInfo(LOnglet).family().toStdString(), QFontInfo(LMenu).family().toStdString());
  LBande->SetCollection(nullptr);
}

// --- Text that reads on what is behind it ----------------------------------

// The contrast of the ink in a logical rectangle against a background: its device pixel that stands out most.
double ContrasteEncre(const QImage& I, const TRect& R, QColor AFond) {
  const double r = I.devicePixelRatio();
  double LMax = 1;
  const int y0 = std::max(0, static_cast<int>(std::floor(R.Top * r)));
  const int y1 = std::min(I.height(), static_cast<int>(std::ceil(R.Bottom * r)));
  const int x0 = std::max(0, static_cast<int>(std::floor(R.Left * r)));
  const int x1 = std::min(I.width(), static_cast<int>(std::ceil(R.Right * r)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) LMax = std::max(LMax, RapportContraste(QColor(I.pixel(x, y)), AFond));
  return LMax;
}

// The device pixels of a logical rectangle that stand out (3:1) from a background.
int32_t PixelsEncre(const QImage& I, const TRect& R, QColor AFond) {
  const double r = I.devicePixelRatio();
  int32_t n = 0;
  for (int y = static_cast<int>(std::floor(R.Top * r)); y < std::min(I.height(), static_cast<int>(R.Bottom * r)); ++y)
    for (int x = static_cast<int>(std::floor(R.Left * r)); x < std::min(I.width(), static_cast<int>(R.Right * r)); ++x)
      if (RapportContraste(QColor(I.pixel(x, y)), AFond) >= 3.0) ++n;
  return n;
}

// The viewer's check boxes and radio buttons of an HTML form: each box stands out from the page, and a checked
// one's mark or dot from an unchecked box's inside (3:1), with more ink than the unchecked one.
TEST_P(EtatsPeints, CasesDuFormulaireHtmlVisibles) {
  auto* V = Dans<TKVHTMLViewer>(0, 0);
  V->SetBounds(0, 0, 380, 80);
  V->Font().SetColor(CouleurTexteSelonEtat(true));
  V->PoliceModifiee();
  V->SetColor(CouleurFondFenetre());
  V->SetHTMLString(
      u"<p><input type=\"checkbox\" checked> Oui <input type=\"checkbox\"> Non "
      u"<input type=\"radio\" name=\"r\" checked> Externe <input type=\"radio\" name=\"r\"> Interne</p>");
  QCoreApplication::processEvents();
  const QImage I = V->Zone().grab().toImage();
  GarderImageTest(I, Nom("visionneuse-cases"));
  std::vector<TRect> LBoites;
  for (THtmlContent* n : V->Document().FlatChildNodes())
    if (THtmlInLine* e = n->CommeEnLigne();
        e && (e->InputType() == iaCheckbox || e->InputType() == iaRadio) && !e->FRects.empty()) {
      TRect R = e->FRects[0];
      R.Offset(0, -V->GetPosition());
      LBoites.push_back(R);
    }
  ASSERT_EQ(LBoites.size(), 4U);
  const QColor LPage = PixelLogique(I, V->Zone().width() - 2, V->Zone().height() - 2);
  for (const size_t i : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(i == 0 ? "case" : "radio");
    const TRect& LOui = LBoites[i];
    const TRect& LNon = LBoites[i + 1];
    EXPECT_GE(ContrasteEncre(I, LNon, LPage), 3.0) << "the unchecked box on the page";
    const QColor LDedans = PixelLogique(I, (LNon.Left + LNon.Right) / 2.0, (LNon.Top + LNon.Bottom) / 2.0);
    TRect LMarque = LOui;
    LMarque.Inflate(-2, -2);
    EXPECT_GE(ContrasteEncre(I, LMarque, LDedans), 3.0) << "the mark on the box's inside";
    EXPECT_GT(PixelsEncre(I, LOui, LPage), PixelsEncre(I, LNon, LPage) + 4);
  }
}

// The HTML source editor's syntax colours: every character of a coloured line (bold) stands out 3:1 from the
// editor's page, in both themes (pure blue and purple on the dark theme's black do not).
TEST_P(EtatsPeints, CouleursDeLEditeurSourceLisibles) {
  std::unique_ptr<TShowSourceForm> F(Creer<TShowSourceForm>(nullptr, true));
  F->SetBounds(0, 0, 520, 200);
  F->Editeur()->SetTexte(u"<p class=\"titre\" style=\"color: red;\">Bonjour</p><dvi>faute</dvi>");
  F->Editeur()->Reformat(true);
  F->show();
  QCoreApplication::processEvents();
  QTextEdit* E = F->Editeur()->EditQt();
  QWidget* LPageEdition = E->viewport();
  const QImage I = LPageEdition->grab().toImage();
  GarderImageTest(I, Nom("source-html-couleurs"));
  const QColor LPage = E->palette().color(QPalette::Base);
  EXPECT_EQ(PixelLogique(I, LPageEdition->width() - 3, LPageEdition->height() - 3).name().toStdString(),
            LPage.name().toStdString());
  int32_t LCaracteres = 0;
  for (QTextBlock b = E->document()->firstBlock(); b.isValid(); b = b.next()) {
    const QString L = b.text();
    for (int i = 0; i < L.size(); ++i) {
      if (L[i].isSpace() || L[i] == u'.' || L[i] == u':' || L[i] == u';') continue;
      QTextCursor c(b);
      c.setPosition(b.position() + i);
      const QRect d = E->cursorRect(c);
      c.setPosition(b.position() + i + 1);
      const QRect f = E->cursorRect(c);
      const TRect R(d.left(), d.top(), std::max(f.left(), d.left() + 2), d.bottom() + 1);
      EXPECT_GE(ContrasteEncre(I, R, LPage), 3.0) << "'" << QString(L[i]).toStdString() << "' of " << L.toStdString()
                                                  << " in " << c.charFormat().foreground().color().name().toStdString();
      ++LCaracteres;
    }
  }
  EXPECT_GT(LCaracteres, 40);
}

// The numeric edit's unit: written on the edit's own background (no block of another grey), and reads on it.
TEST_P(EtatsPeints, UniteDeLEditionNumeriqueLisible) {
  auto* N = Dans<TKVNumericEdit>(10, 10);
  N->SetWidth(140);
  N->SetMinValue(0);
  N->SetMaxValue(500);
  N->SetUnitText(u"élèves");
  N->SetValue(28);
  QCoreApplication::processEvents();
  const QImage I = N->grab().toImage();
  GarderImageTest(I, Nom("edition-numerique-unite"));
  const TRect Z = N->RectZone();
  ASSERT_GT(Z.Width(), 10);
  // The edit's background: between its left border and its value, aligned right.
  const QColor LFond = PixelLogique(I, 4, N->GetHeight() / 2.0);
  // The zone's corners show the edit's background.
  for (const auto& [x, y] : {std::pair{Z.Left + 1, Z.Top + 1}, std::pair{Z.Right - 2, Z.Bottom - 2}})
    EXPECT_LT(RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond), 1.05)
        << PixelLogique(I, x + 0.5, y + 0.5).name().toStdString() << " beside " << LFond.name().toStdString();
  EXPECT_GE(ContrasteEncre(I, Z, LFond), 4.5);
}

// A month calendar's forbidden days (a weekday, a period): fainter than the others, still readable (3:1 on their
// cell).
TEST_P(EtatsPeints, JoursInterditsDuCalendrierLisibles) {
  FFenetre->SetBounds(0, 0, 400, 300);
  auto* C = Dans<TKVMonthCalendar>(8, 8);
  C->SetTodayDefault(false);
  C->InterdireJour(TbsDaysOfWeek::Sun);
  C->InterdirePeriode(EncoderDate(2024, 3, 25), EncoderDate(2024, 3, 29));
  C->SetDate(EncoderDate(2024, 3, 14));
  QCoreApplication::processEvents();
  const QImage I = C->Zone()->grab().toImage();
  GarderImageTest(I, Nom("calendrier-jours-interdits"));
  auto Cellule = [&](TDateTime AJour) {
    const String LId = Format(u"%d", static_cast<int64_t>(AJour));
    for (THtmlContent* n : C->Document().FlatChildNodes())
      if (n->GetId() == LId) return n->GetZoneRect();
    ADD_FAILURE() << "no cell for the day";
    return TRect();
  };
  // Forbidden days (two Sundays, two days of the period) beside a day one may choose.
  for (const auto& [LJour, LLibre] : {std::pair{10, 9}, std::pair{17, 16}, std::pair{26, 19}, std::pair{28, 21}}) {
    SCOPED_TRACE(LJour);
    const TRect R = Cellule(EncoderDate(2024, 3, LJour));
    const QColor LFond = PixelLogique(I, R.Left + 1.5, R.Top + 1.5);
    EXPECT_GE(ContrasteEncre(I, R, LFond), 3.0) << LFond.name().toStdString();
    EXPECT_LT(ContrasteEncre(I, R, LFond), ContrasteEncre(I, Cellule(EncoderDate(2024, 3, LLibre)), LFond));
  }
}

// The colour dialog keeps a margin at its right edge, as at its left, closed and opened fully: its rightmost
// button does not touch the window's edge.
TEST_P(EtatsPeints, DialogueCouleurGardeSaMargeADroite) {
  std::unique_ptr<TKVPickColorDialog> F(Creer<TKVPickColorDialog>(nullptr));
  F->show();
  for (const char16_t* LBouton : {u"BtnHelp", u"BtnAddPerso"}) {
    SCOPED_TRACE(ChaineVersUtf8(LBouton));
    if (String(LBouton) == u"BtnAddPerso") F->OuvrirPerso();
    QCoreApplication::processEvents();
    const QImage I = F->grab().toImage();
    GarderImageTest(I, Nom(String(LBouton) == u"BtnHelp" ? "couleurs-marge" : "couleurs-marge-ouvert"));
    TKVButton* B = nullptr;
    for (QWidget* w : F->findChildren<QWidget*>())
      if (auto* b = dynamic_cast<TKVButton*>(w); b != nullptr && b->GetName() == LBouton) B = b;
    ASSERT_NE(B, nullptr);
    const int32_t W = F->width();
    const QColor LFond = PixelLogique(I, W - 2, F->height() - 2);
    const TRect LMarge(W - 5, B->GetTop(), W, B->GetTop() + B->GetHeight());
    EXPECT_LT(ContrasteEncre(I, LMarge, LFond), 1.2) << "the button reaches the window's edge";
    EXPECT_GE(W - (B->GetLeft() + B->GetWidth()), 5);
  }
}

// A group box whose title is a check box keeps its frame's top left corner: the frame runs down its left side
// from the top line, beside the box of the title.
TEST_P(EtatsPeints, GroupBoxACaseGardeSonCoin) {
  auto* G = CreerAvec<TKVCheckBoxGroupBox>([](TKVCheckBoxGroupBox& B) { B.SetName(u"Journal"); }, FFenetre);
  G->SetParent(FFenetre);
  G->SetBounds(10, 10, 200, 100);
  G->SetCaption(u"Tenir un journal");
  G->SetCBChecked(true);
  QCoreApplication::processEvents();
  const QImage I = G->grab().toImage();
  GarderImageTest(I, Nom("groupbox-case"));
  const QColor LFond = PixelLogique(I, G->GetWidth() / 2.0, G->GetHeight() / 2.0);
  const QColor LCadre = PixelLogique(I, 0.5, G->GetHeight() / 2.0);
  ASSERT_GT(RapportContraste(LCadre, LFond), 1.2) << "the frame's left side";
  // The left side, from under the title's middle down past the check box, is the frame's colour.
  const TKVCheckBox* LCase = G->CaseTitre();
  const int32_t LHaut = LCase->GetTop() + LCase->GetHeight() / 2 + 1;
  for (int32_t y = LHaut; y < LCase->GetTop() + LCase->GetHeight() + 2; ++y)
    EXPECT_LT(RapportContraste(PixelLogique(I, 0.5, y + 0.5), LCadre), 1.2) << "row " << y;
  EXPECT_GT(LCase->GetLeft(), 2);
}

// A word written in two styles ("d'<b>utilisation</b>") is not broken where its style changes: at every width of
// the viewer, its two parts lie on one line, and the line that holds them shows both.
TEST_P(EtatsPeints, MotEnDeuxStylesNonCoupe) {
  auto* V = Dans<TKVHTMLViewer>(0, 0);
  V->Font().SetColor(CouleurTexteSelonEtat(true));
  V->PoliceModifiee();
  V->SetColor(CouleurFondFenetre());
  V->SetHTMLString(
      u"<p>J'accepte <a href=\"https://www.exemple.fr/cgu\">les conditions</a> d'<b>utilisation</b> "
      u"du service</p>");
  THtmlInLine* LDebut = nullptr;
  THtmlInLine* LFin = nullptr;
  for (THtmlContent* n : V->Document().FlatChildNodes())
    if (THtmlInLine* e = n->CommeEnLigne(); e && e->FInLineType == hiText) {
      const StringView t = e->FClearText;
      if (t.ends_with(u"d'")) LDebut = e;
      if (t == u"utilisation") LFin = e;
    }
  ASSERT_NE(LDebut, nullptr);
  ASSERT_NE(LFin, nullptr);
  int32_t LCoupures = 0;
  for (int32_t w = 90; w <= 320; w += 3) {
    V->SetBounds(0, 0, w, 120);
    V->LayoutDocument(dmHaut);
    const QImage I = V->Zone().grab().toImage();
    ASSERT_FALSE(LDebut->FRects.empty());
    ASSERT_FALSE(LFin->FRects.empty());
    const TRect A = LDebut->FRects.back(), B = LFin->FRects.front();
    if (A.Top != B.Top) {
      ++LCoupures;
      ADD_FAILURE() << "at a width of " << w << ", \"d'\" ends a line and \"utilisation\" starts the next";
      GarderImageTest(I, Nom("mot-coupe"));
      continue;
    }
    // Both parts painted on their line: ink in the box of each.
    const QColor LFond = CouleurVersQColor(V->GetColor());
    TRect RA = A, RB = B;
    RA.Offset(0, -V->GetPosition());
    RB.Offset(0, -V->GetPosition());
    EXPECT_GE(ContrasteEncre(I, RA, LFond), 3.0) << w;
    EXPECT_GE(ContrasteEncre(I, RB, LFond), 3.0) << w;
  }
  EXPECT_EQ(LCoupures, 0);
}

}  // namespace
