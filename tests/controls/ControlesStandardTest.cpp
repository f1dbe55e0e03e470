// The standard controls: the scroll bar's beginning and end of a scroll under
// the mouse, the keyboard and a table of scroll codes; the button's size and
// its group kept 6 pixels apart after a caption change; the progress bar's
// text; the panel edit's text rectangle and height; the track bar.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cstdlib>
#include <string>
#include <vector>

#include "OutilsTestControles.h"
#include "controls/ControlesStandard.h"
#include "drawing/CouleursControles.h"

namespace {

class Standard : public TestControles {};

// The rectangle of a part of a Qt scroll bar (arrow, thumb), from its style.
QRect PartieBarre(QScrollBar* B, QStyle::SubControl APartie) {
  QStyleOptionSlider O;
  O.initFrom(B);
  O.subControls = QStyle::SC_All;
  O.orientation = B->orientation();
  O.minimum = B->minimum();
  O.maximum = B->maximum();
  O.sliderPosition = B->sliderPosition();
  O.sliderValue = B->value();
  O.singleStep = B->singleStep();
  O.pageStep = B->pageStep();
  O.upsideDown = false;
  O.rect = B->rect();
  return B->style()->subControlRect(QStyle::CC_ScrollBar, &O, APartie, B);
}

struct TypeJournalDefilement {
  std::string Evenements;  // B begin, E end, S<code digit> scroll, C change
  void Brancher(TKVScrollBar* S) {
    S->OnBeginScroll = [this](TComponent*) { Evenements += 'B'; };
    S->OnEndScroll = [this](TComponent*) { Evenements += 'E'; };
    S->OnChange = [this](TComponent*) { Evenements += 'C'; };
  }
};

TEST_F(Standard, BarreDeDefilementCodesEnTable) {
  struct TypeCas {
    const char* Nom;
    std::vector<TScrollCode> Codes;
    std::string Attendu;
  };
  const TypeCas LCas[] = {
      {"LigneSeule", {scLineDown, scEndScroll}, "BE"},
      {"LignesRepetees", {scLineDown, scLineDown, scLineDown, scEndScroll}, "BE"},
      {"GlissementUnSeulDebut", {scTrack, scTrack, scTrack, scPosition, scEndScroll}, "BE"},
      {"PageSansFin", {scPageUp}, "B"},
      {"FinSansDebut", {scEndScroll, scTop}, ""},
  };
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    auto* S = Dans<TKVScrollBar>();
    TypeJournalDefilement J;
    J.Brancher(S);
    std::vector<TScrollCode> LVus;
    S->OnScroll = [&](TComponent*, TScrollCode ACode, int32_t&) { LVus.push_back(ACode); };
    for (TScrollCode X : C.Codes) S->Defilement(X);
    EXPECT_EQ(J.Evenements, C.Attendu);
    EXPECT_EQ(LVus, C.Codes);
    delete S;
  }
}

TEST_F(Standard, BarreDeDefilementFinieApres250Ms) {
  auto* S = Dans<TKVScrollBar>();
  TypeJournalDefilement J;
  J.Brancher(S);
  S->Defilement(scLineDown);
  S->Defilement(scLineDown);  // restarts the 250 ms
  FTemps.Avancer(249);
  EXPECT_EQ(J.Evenements, "B");
  FTemps.Avancer(1);
  EXPECT_EQ(J.Evenements, "BE");
  EXPECT_FALSE(S->DefilementEnCours());
}

TEST_F(Standard, BarreDeDefilementSourisEtClavier) {
  auto* S = Dans<TKVScrollBar>();
  S->SetBounds(10, 10, 200, 20);
  S->SetPageSize(10);
  S->SetParams(50, 0, 100);
  TypeJournalDefilement J;
  J.Brancher(S);
  QScrollBar* Q = S->BarreQt();
  // A click on the right arrow: one line, then the end of the scroll.
  const QRect LFleche = PartieBarre(Q, QStyle::SC_ScrollBarAddLine);
  ASSERT_FALSE(LFleche.isEmpty());
  Presser(Q, LFleche.center());
  Relacher(Q, LFleche.center());
  EXPECT_EQ(S->GetPosition(), 51);
  EXPECT_EQ(J.Evenements, "BCE");
  // Dragging the thumb: one beginning for the whole drag.
  J.Evenements.clear();
  const QRect LCurseur = PartieBarre(Q, QStyle::SC_ScrollBarSlider);
  Presser(Q, LCurseur.center());
  for (int d : {5, 10, 15}) Deplacer(Q, LCurseur.center() + QPoint(d, 0), Qt::LeftButton);
  Relacher(Q, LCurseur.center() + QPoint(15, 0));
  ASSERT_FALSE(J.Evenements.empty());
  EXPECT_EQ(J.Evenements.front(), 'B');
  EXPECT_EQ(std::count(J.Evenements.begin(), J.Evenements.end(), 'B'), 1);
  EXPECT_EQ(J.Evenements.back(), 'E');
  EXPECT_GT(S->GetPosition(), 51);
  // The keyboard: a line step, ended when the key is released.
  J.Evenements.clear();
  const int32_t LAvant = S->GetPosition();
  Touche(Q, Qt::Key_Left);
  QKeyEvent LRelache(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(Q, &LRelache);
  EXPECT_EQ(std::abs(S->GetPosition() - LAvant), 1);
  EXPECT_EQ(J.Evenements, "BCE");
}

TEST_F(Standard, BarreDeDefilementRefusAvantChangement) {
  auto* S = Dans<TKVScrollBar>();
  int LChangements = 0;
  S->OnChange = [&](TComponent*) { ++LChangements; };
  S->SetPosition(10);
  EXPECT_EQ(LChangements, 1);
  S->OnBeforeChange = [](TComponent*, bool& A) { A = false; };
  S->SetPosition(20);
  EXPECT_EQ(LChangements, 1);
  EXPECT_EQ(S->GetPosition(), 20);
  // Range, position and page together; the page never outgrows the range.
  ChangerParametresEtPage(S, 0, 5, 2, 10);
  EXPECT_EQ(S->GetMax(), 5);
  EXPECT_EQ(S->GetPageSize(), 0);
  ChangerParametresEtPage(S, 0, 200, 30, 20);
  EXPECT_EQ(S->GetPageSize(), 20);
  EXPECT_EQ(S->GetPosition(), 30);
  EXPECT_EQ(S->BarreQt()->maximum(), 181);  // the VCL's last position: Max - PageSize + 1
}

TEST_F(Standard, BoutonTailleMinimaleEtGroupeAligne) {
  // Fake metrics: Arial 8 is 5 pixels a character, 11 a line.
  auto* B = Dans<TKVButton>();
  B->SetCaption(u"OK");
  EXPECT_EQ(B->GetWidth(), 69);
  EXPECT_EQ(B->GetHeight(), 22);
  B->SetCaption(u"Enregistrer et fermer la fiche");  // 30 characters
  EXPECT_EQ(B->GetWidth(), 2 * 15 + 150);
  EXPECT_EQ(B->BoutonQt()->text(), QStringLiteral("Enregistrer et fermer la fiche"));
  B->SetCaption(u"Copier & coller");
  EXPECT_EQ(B->BoutonQt()->text(), QStringLiteral("Copier && coller"));  // plain text
  int LClics = 0;
  B->OnClick = [&](TComponent*) { ++LClics; };
  B->BoutonQt()->click();
  EXPECT_EQ(LClics, 1);
  delete B;

  // Three right-aligned buttons of group 1, from the right edge at 390.
  std::vector<TKVButton*> G;
  for (int i = 0; i < 3; ++i) {
    auto* X = Dans<TKVButton>(100 + 80 * i, 200);
    X->SetCaption(u"Btn");
    G.push_back(X);
  }
  for (auto* X : G) X->SetGroupeAlignementIndex(1);
  auto Ecarts = [&] {
    std::vector<int32_t> E;
    for (size_t i = 0; i + 1 < G.size(); ++i) E.push_back(G[i + 1]->GetLeft() - G[i]->GetLeft() - G[i]->GetWidth());
    return E;
  };
  EXPECT_EQ(Ecarts(), (std::vector<int32_t>{6, 6}));
  const int32_t LDroite = G[2]->GetLeft() + G[2]->GetWidth();
  // The leftmost gets a longer caption: it widens to the left.
  const int32_t LDroiteGauche = G[0]->GetLeft() + G[0]->GetWidth();
  G[0]->SetCaption(u"Un libellé bien plus long");
  EXPECT_EQ(G[0]->GetLeft() + G[0]->GetWidth(), LDroiteGauche);
  EXPECT_EQ(Ecarts(), (std::vector<int32_t>{6, 6}));
  // The rightmost: its right edge stays, the others move left.
  G[2]->SetCaption(u"Encore un libellé bien plus long");
  EXPECT_EQ(G[2]->GetLeft() + G[2]->GetWidth(), LDroite);
  EXPECT_EQ(Ecarts(), (std::vector<int32_t>{6, 6}));
  // The alignment goes to the whole group; left-aligned the left edges stay.
  G[1]->SetGroupeAlignement(taLeftJustify);
  EXPECT_EQ(G[0]->GetGroupeAlignement(), taLeftJustify);
  const int32_t LGauche = G[0]->GetLeft();
  G[0]->SetCaption(u"Court");
  EXPECT_EQ(G[0]->GetLeft(), LGauche);
  EXPECT_EQ(Ecarts(), (std::vector<int32_t>{6, 6}));
}

TEST_F(Standard, TexteDeLaBarreDeProgression) {
  struct TypeCas {
    const char* Nom;
    int32_t Min, Max, Position;
    const char16_t* Texte;
    bool PourCent;
    const char16_t* Attendu;
  };
  const TypeCas LCas[] = {
      {"Moitie", 10, 20, 15, u"", true, u"50%"},
      {"Tronque", 0, 3, 2, u"", true, u"66%"},
      {"Plein", 0, 100, 100, u"", true, u"100%"},
      {"Libelle", 10, 20, 15, u"Copie des fichiers", true, u"Copie des fichiers"},
      {"SansPourCent", 10, 20, 15, u"", false, u""},
      {"EtendueNulle", 5, 5, 5, u"", true, u""},
  };
  auto* P = Dans<TKVProgressBar>();
  P->SetBounds(10, 10, 200, 20);
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    P->SetMin(C.Min);
    P->SetMax(C.Max);
    P->SetPosition(C.Position);
    P->SetText(C.Texte);
    P->SetShowPerCent(C.PourCent);
    EXPECT_EQ(P->TexteAffiche(), C.Attendu);
    P->grab();
  }
  // The text is dark over a white shadow, centred.
  P->SetMin(0);
  P->SetMax(100);
  P->SetPosition(0);
  P->SetText(u"");
  P->SetShowPerCent(true);
  const QImage I = P->grab().toImage();
  // Dark grey pixels between two logical abscissas: the text's (a theme applied by an earlier test of the process
  // adds a coloured stripe).
  auto Sombres = [&](int x0, int x1) {
    const double r = I.devicePixelRatio();
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
      for (int x = static_cast<int>(x0 * r); x < static_cast<int>(x1 * r); ++x)
        if (const QColor c(I.pixel(x, y)); c.lightness() < 80 && c.hslSaturation() < 60) ++n;
    return n;
  };
  EXPECT_GT(Sombres(90, 110), 0);  // "0%" in the middle
  EXPECT_EQ(Sombres(20, 60), 0);
}

TEST_F(Standard, PanneauEditionEtCurseur) {
  auto* E = Dans<TKVPanelEdit>();
  E->SetBounds(10, 10, 120, 60);
  EXPECT_EQ(E->GetHeight(), 20);  // held at the standard height
  E->SetCaption(u"Dupont & fils");
  TRef<IControleFacadeEdition> F = InterfaceDe<IControleFacadeEdition>(E);
  ASSERT_TRUE(F);
  // Fake metrics: bold Arial 8 is 11 pixels high.
  EXPECT_EQ(F->RectTexte(), TRect(3, 4, 117, 15));
  EXPECT_TRUE(E->Font().GetStyle().Contains(fsBold));
  EXPECT_EQ(PixelPeint(E, 0, 0), ColorToRGB(CouleurTexteSecondaire()));
  EXPECT_EQ(PixelPeint(E, 118, 18), ColorToRGB(CouleurFondSelonEtat(false)));
  E->SetEnabled(false);
  EXPECT_EQ(PixelPeint(E, 118, 18), TColor(0xEFEFEF));

  auto* T = Dans<TKVTrackBar>(10, 100);
  T->SetBounds(10, 100, 200, 30);
  T->SetMax(10);
  int LChangements = 0;
  T->OnChange = [&](TComponent*) { ++LChangements; };
  Touche(T->CurseurQt(), Qt::Key_Right);
  EXPECT_EQ(T->GetPosition(), 1);
  EXPECT_EQ(LChangements, 1);
  EXPECT_EQ(T->Font().GetName(), u"Arial");
}

}  // namespace
