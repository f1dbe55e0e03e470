// Check boxes and radio buttons with HTML captions: the caption's HTML and its
// accelerator, the size the control takes (glyph, target width at the DPI, the
// glyph on the right), the states by mouse and keyboard, the groups of radio
// buttons, and the caption's links through the link opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>

#include "ApplicationQtTest.h"
#include "BullesCommunesEssai.h"
#include "FenetreActiveTest.h"
#include "OuvreurLiensEspion.h"
#include "controls/CasesHtml.h"
#include "controls/Curseurs.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"

namespace {

TEST(CaptionsCases, TexteEtAccelerateurEnHtml) {
  const String S = u"<span style=\"text-decoration: underline;\">";
  const struct {
    StringView Caption;
    bool Html;
    String Attendu;
  } LCas[] = {
      {u"&Fichier", false, S + u"F</span>ichier"},
      {u"a&&b", false, u"a&amp;b"},
      // A doubled ampersand, then the accelerator of q.
      {u"&&&q", false, u"&amp;" + S + u"q</span>"},
      // A final ampersand is dropped.
      {u"fin&", false, u"fin"},
      // Only the first single ampersand marks; later ones are dropped.
      {u"&a&b", false, S + u"a</span>b"},
      {u"x<y&z", false, u"x&lt;y" + S + u"z</span>"},
      // The marked character escaped whole.
      {u"&<", false, S + u"&lt;</span>"},
      {u"ligne1\r\nligne2", false, u"ligne1<br />ligne2"},
      {u"<b>n</b>", false, u"&lt;b&gt;n&lt;/b&gt;"},
  };
  for (const auto& c : LCas)
    EXPECT_EQ(ChaineVersUtf8(CaptionVersHtml(c.Caption, c.Html)),
              ChaineVersUtf8(u"<pre style=\"font-family: Arial;\">" + c.Attendu + u"</pre>"))
        << ChaineVersUtf8(c.Caption);
  // An HTML caption is the document as it is.
  EXPECT_EQ(CaptionVersHtml(u"<b>gras</b> &amp;", true), u"<b>gras</b> &amp;");
}

class Cases : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [this] { return FPPI; };
    FEnv->RatioPixels = [] { return 1.0; };
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 500, 400);
    FFenetre->SetColor(clWhite);
    FFenetre->show();
  }
  void TearDown() override { delete FFenetre; }
  template <class T>
  T* Nouvelle(StringView ACaption, TWinControl* AParent = nullptr, int32_t ATop = 10) {
    T* C = Creer<T>(AParent != nullptr ? AParent : FFenetre);
    C->SetParent(AParent != nullptr ? AParent : FFenetre);
    C->SetBounds(10, ATop, 17, 17);
    C->SetCaption(ACaption);
    return C;
  }
  void Souris(TControl* C, QEvent::Type AType, QPoint P, Qt::MouseButton ABouton, Qt::MouseButtons ABoutons) {
    QMouseEvent E(AType, QPointF(P), QPointF(C->mapToGlobal(P)), ABouton, ABoutons, Qt::NoModifier);
    QCoreApplication::sendEvent(C, &E);
  }
  void Cliquer(TControl* C, QPoint P, QPoint ARelache) {
    Souris(C, QEvent::MouseMove, P, Qt::NoButton, Qt::NoButton);
    Souris(C, QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
    Souris(C, QEvent::MouseButtonRelease, ARelache, Qt::LeftButton, Qt::NoButton);
  }
  void Cliquer(TControl* C, QPoint P) { Cliquer(C, P, P); }
  void Touche(QWidget* W, int ATouche) {
    QKeyEvent LAppui(QEvent::KeyPress, ATouche, Qt::NoModifier,
                     ATouche == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QKeyEvent LRelache(QEvent::KeyRelease, ATouche, Qt::NoModifier,
                       ATouche == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QCoreApplication::sendEvent(W, &LAppui);
    QCoreApplication::sendEvent(W, &LRelache);
  }
  static QPoint Centre(const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

  int32_t FPPI = 96;
  TEnvironnementGraphiqueTemporaire FEnv;
  TWinControl* FFenetre = nullptr;
};

TEST_F(Cases, TailleDuGlypheSansCaption) {
  auto* C = Nouvelle<TKVCheckBox>(u"");
  EXPECT_EQ(C->GetWidth(), 11);
  EXPECT_EQ(C->GetHeight(), 17);
  auto* R = Nouvelle<TKVRadioButton>(u"", nullptr, 40);
  EXPECT_EQ(R->GetWidth(), 12);
  EXPECT_EQ(R->GetHeight(), 17);
  // With a caption: the glyph, its gap, the text and 2 pixels.
  auto* T = Nouvelle<TKVCheckBox>(u"Texte", nullptr, 70);
  EXPECT_EQ(T->RectTexte().Left, 11 + 5 - 2);
  EXPECT_EQ(T->GetWidth(), T->RectTexte().Right);
  EXPECT_GT(T->GetWidth(), 11 + 5 + 5 * 5 - 1);
}

TEST_F(Cases, LargeurCibleALaResolution) {
  String LLong;
  for (int i = 0; i < 40; ++i) LLong += u"mot ";
  auto* C = Nouvelle<TKVCheckBox>(LLong);
  C->SetWordWrap(true);
  C->SetTargetWidth(200);
  EXPECT_LE(C->GetWidth(), 202);
  EXPECT_GT(C->GetWidth(), 160);
  const int32_t LHauteur96 = C->GetHeight();
  EXPECT_GT(LHauteur96, 3 * 11);
  // Read at 144 DPI the target is 300 pixels.
  FPPI = 144;
  EXPECT_EQ(C->GetTargetWidth(), 300);
  C->AjusterTaille();
  EXPECT_LE(C->GetWidth(), 302);
  EXPECT_GT(C->GetWidth(), 240);
}

TEST_F(Cases, GlypheADroiteAvecTaLeftJustify) {
  auto* C = Nouvelle<TKVCheckBox>(u"Gauche");
  C->SetAlignment(taLeftJustify);
  EXPECT_EQ(C->RectGlyphe().Right, C->GetWidth());
  EXPECT_EQ(C->RectGlyphe().Left, C->GetWidth() - 11);
  EXPECT_EQ(C->RectTexte().Left, 0);
  GarderImageTest(C->grab().toImage(), "case-gauche");
}

TEST_F(Cases, EtatsALaSourisEtAuClavier) {
  auto* C = Nouvelle<TKVCheckBox>(u"&Valider");
  int LClics = 0;
  C->OnClick = [&](TComponent*) { ++LClics; };
  const QPoint P = Centre(C->RectGlyphe());
  // A table of actions and the states they lead to.
  const struct {
    const char* Action;
    bool Grise;
    TCheckBoxState Attendu;
  } LCas[] = {
      {"clic", false, cbChecked},     {"clic", false, cbUnchecked}, {"espace", false, cbChecked},
      {"espace", false, cbUnchecked}, {"accel", false, cbChecked},  {"clic", false, cbUnchecked},
      {"clic", true, cbGrayed},       {"clic", true, cbChecked},    {"espace", true, cbUnchecked},
  };
  int LAttendus = 0;
  for (const auto& c : LCas) {
    C->SetAllowGrayed(c.Grise);
    const std::string LAction = c.Action;
    if (LAction == "clic") {
      Cliquer(C, P);
    } else if (LAction == "espace") {
      Touche(C, Qt::Key_Space);
    } else {
      ASSERT_EQ(C->Accelerateur(), QKeySequence(Qt::ALT | Qt::Key_V));
      QShortcutEvent E(C->Accelerateur(), C->IdentifiantAccelerateur());
      QCoreApplication::sendEvent(C, &E);
    }
    EXPECT_EQ(C->GetState(), c.Attendu) << LAction;
    EXPECT_EQ(LClics, ++LAttendus) << LAction;
  }
  // Without OnClick; a disabled box does not change.
  C->SetCheckedSansClick(true);
  EXPECT_EQ(LClics, LAttendus);
  EXPECT_TRUE(C->GetChecked());
  C->SetEnabled(false);
  Touche(C, Qt::Key_Space);
  EXPECT_TRUE(C->GetChecked());
  GarderImageTest(C->grab().toImage(), "case-desactivee");
  EXPECT_FALSE(C->EtatPeint().Actif);
  EXPECT_TRUE(C->EtatPeint().Coche);
}

TEST_F(Cases, RadiosParGroupeSousLeMemeParent) {
  auto* LAutreParent = Creer<TWinControl>(FFenetre);
  LAutreParent->SetParent(FFenetre);
  LAutreParent->SetBounds(250, 0, 200, 200);
  auto* R1 = Nouvelle<TKVRadioButton>(u"Un", nullptr, 10);
  auto* R2 = Nouvelle<TKVRadioButton>(u"Deux", nullptr, 40);
  auto* R3 = Nouvelle<TKVRadioButton>(u"Trois", nullptr, 70);
  auto* G1 = Nouvelle<TKVRadioButton>(u"Autre groupe", nullptr, 100);
  G1->SetGroupeIndex(1);
  auto* Ailleurs = Nouvelle<TKVRadioButton>(u"Ailleurs", LAutreParent, 10);
  G1->SetChecked(true);
  Ailleurs->SetChecked(true);
  const std::vector<TKVRadioButton*> LTous = {R1, R2, R3, G1, Ailleurs};
  auto Etats = [&] {
    std::string s;
    for (TKVRadioButton* r : LTous) s += r->GetChecked() ? '1' : '0';
    return s;
  };
  // A table of actions and the checked states of R1 R2 R3 G1 Ailleurs.
  const struct {
    TKVRadioButton* Cible;
    int Touche;  // 0: a click
    const char* Attendu;
  } LCas[] = {
      {R2, 0, "01011"},
      {R1, 0, "10011"},
      {R1, Qt::Key_Down, "01011"},
      {R2, Qt::Key_Down, "00111"},
      {R3, Qt::Key_Down, "10011"},
      {R1, Qt::Key_Up, "00111"},
      {R3, Qt::Key_Space, "00111"},
  };
  for (const auto& c : LCas) {
    if (c.Touche == 0)
      Cliquer(c.Cible, Centre(c.Cible->RectGlyphe()));
    else
      Touche(c.Cible, c.Touche);
    EXPECT_EQ(Etats(), c.Attendu);
  }
  EXPECT_TRUE(R3->GetTabStop());
  EXPECT_FALSE(R1->GetTabStop());
  int LClics = 0;
  R1->OnClick = [&](TComponent*) { ++LClics; };
  R1->SetCheckedSansClick(true);
  EXPECT_EQ(LClics, 0);
  EXPECT_EQ(Etats(), "10011");
}

TEST_F(Cases, LiensDeLaCaptionParLOuvreur) {
  TOuvreurLiensEspion LEspion;
  TOuvreurLiensTemporaire LTemporaire(LEspion);
  auto* C = Nouvelle<TKVCheckBox>(u"");
  C->SetHTMLCaption(true);
  C->SetCaption(
      u"J'accepte <a href=\"https://exemple.fr/cgu\">les conditions</a> et "
      u"<a href=\"file:///etc/passwd\">ceci</a>");
  C->grab();
  // The link's place: the first text node inside the first link.
  auto LienTexte = [&](int32_t AIndice) {
    for (THtmlContent* n : C->Document().FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText && !t->GetURL().empty() && AIndice-- == 0)
        return Centre(t->FRects.at(0));
    ADD_FAILURE();
    return QPoint();
  };
  int32_t LHitUp = 0;
  C->HitNodeMouseUp = [&](TComponent*, TShiftState, const std::vector<THtmlBlock*>&, const std::vector<THtmlInLine*>&) {
    ++LHitUp;
    return false;
  };
  // A click on the link opens it and leaves the box as it is.
  Cliquer(C, LienTexte(0));
  EXPECT_EQ(C->CurseurCourant(), CurseurClic);
  ASSERT_EQ(LEspion.Adresses.size(), 1u);
  EXPECT_EQ(LEspion.Adresses[0], u"https://exemple.fr/cgu");
  EXPECT_FALSE(C->GetChecked());
  // A file: link is refused by the opener; the box does not toggle either.
  Cliquer(C, LienTexte(1));
  EXPECT_EQ(LEspion.Adresses.size(), 1u);
  EXPECT_FALSE(C->GetChecked());
  // OnBeforeBrowse asking for the check toggles; clearing execute keeps the link closed.
  C->OnBeforeBrowse = [](TComponent*, THtmlContent*, bool& AExecuter, bool& ACocher) {
    AExecuter = false;
    ACocher = true;
  };
  Cliquer(C, LienTexte(0));
  EXPECT_EQ(LEspion.Adresses.size(), 1u);
  EXPECT_TRUE(C->GetChecked());
  // Moved farther than the double-click distance: neither the link nor HitNodeMouseUp.
  C->OnBeforeBrowse = nullptr;
  const QPoint P = LienTexte(0);
  Cliquer(C, P, P + QPoint(0, 8));
  EXPECT_EQ(LEspion.Adresses.size(), 1u);
  EXPECT_EQ(LHitUp, 0);
  // Away from links the release goes to HitNodeMouseUp.
  Souris(C, QEvent::MouseMove, QPoint(C->RectTexte().Left + 3, 8), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(C->LienSurvole(), nullptr);
  Souris(C, QEvent::MouseButtonPress, QPoint(C->RectTexte().Left + 3, 8), Qt::RightButton, Qt::RightButton);
  Souris(C, QEvent::MouseButtonRelease, QPoint(C->RectTexte().Left + 3, 8), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(LHitUp, 1);
  GarderImageTest(C->grab().toImage(), "case-lien");
}

TEST_F(Cases, BulleDuTitreEnTexteSimple) {
  // Hints show in our hint window, as in the application.
  const TBullesCommunesEssai LBulles;
  auto* C = Nouvelle<TKVCheckBox>(u"");
  C->SetHTMLCaption(true);
  C->SetCaption(u"<span title=\"&lt;b&gt;Aide&lt;/b&gt;\">aide</span>");
  ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  QHelpEvent E(QEvent::ToolTip, Centre(C->RectTexte()), C->mapToGlobal(Centre(C->RectTexte())));
  C->SetShowHint(true);
  QCoreApplication::sendEvent(C, &E);
  // The hint is shown as plain text: its markup stays text.
  ASSERT_NE(BulleCourante(), nullptr);
  EXPECT_EQ(ChaineVersUtf8(BulleCourante()->Texte()), "<b>Aide</b>");
  EXPECT_FALSE(BulleCourante()->EstHtml());
  EXPECT_EQ(BulleCourante()->Parametres().DelaiReaffichage, 300);
  MasquerBulle();
}

}  // namespace
