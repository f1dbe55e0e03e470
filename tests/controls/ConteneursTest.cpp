// The page control (tab height at the DPI, pages by mouse and keyboard), the
// scroll box (bars only when the content passes it, the wheel, the scroll
// requests, one notification after a burst of resizes) and the toolbar
// (the colours of its buttons by state, clicks).
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <string>

#include "OutilsTestControles.h"
#include "controls/PageControl.h"
#include "controls/ScrollBox.h"
#include "controls/ToolBar.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"

namespace {

class Conteneurs : public TestControles {};

TEST_F(Conteneurs, OngletsSelonLeDpiEtPagesALaSourisEtAuClavier) {
  auto* P = Dans<TKVPageControl>();
  P->SetBounds(10, 10, 300, 200);
  TKVTabSheet* A = P->AjouterPage(u"Général");
  TKVTabSheet* B = P->AjouterPage(u"Réseau");
  P->HandleNeeded();
  EXPECT_EQ(P->GetTabHeight(), 20);
  EXPECT_EQ(P->OngletsQt()->tabRect(0).height(), 20);
  EXPECT_EQ(P->GetActivePageIndex(), 0);
  EXPECT_TRUE(A->GetVisible());
  EXPECT_FALSE(B->GetVisible());
  EXPECT_EQ(A->GetTop(), 21);
  int LChangements = 0;
  P->OnChange = [&](TComponent*) { ++LChangements; };
  Cliquer(P->OngletsQt(), P->OngletsQt()->tabRect(1).center());
  EXPECT_EQ(P->GetActivePageIndex(), 1);
  EXPECT_TRUE(B->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  P->OngletsQt()->setFocus();
  Touche(P->OngletsQt(), Qt::Key_Left);
  EXPECT_EQ(P->GetActivePageIndex(), 0);
  EXPECT_EQ(LChangements, 2);
  // Shown at 144 DPI: tabs 30 pixels high.
  P->ChangeScale(144, 96);
  EXPECT_EQ(P->GetTabHeight(), 30);
  EXPECT_EQ(P->OngletsQt()->tabRect(0).height(), 30);
  B->SetCaption(u"Proxy");
  EXPECT_EQ(P->OngletsQt()->tabText(1), QStringLiteral("Proxy"));
}

TEST_F(Conteneurs, BoiteDefilanteBarresSelonLeContenu) {
  auto* S = Dans<TKVScrollBox>();
  S->SetBounds(0, 0, 200, 150);
  EXPECT_TRUE(S->GetMoletteVerticale());
  auto* E = Creer<TWinControl>(S);
  E->SetParent(S);
  E->SetBounds(10, 10, 100, 100);
  EXPECT_FALSE(S->VertScrollBar().GetVisible());
  EXPECT_FALSE(S->HorzScrollBar().GetVisible());
  // The content grows past the height: the vertical bar.
  E->SetHeight(400);
  EXPECT_TRUE(S->VertScrollBar().GetVisible());
  EXPECT_EQ(S->VertScrollBar().GetRange(), 410);
  EXPECT_FALSE(S->HorzScrollBar().GetVisible());
  // The wheel scrolls it by 120.
  QWheelEvent LRoue(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(S, &LRoue);
  EXPECT_EQ(S->VertScrollBar().GetPosition(), 120);
  EXPECT_EQ(E->GetTop(), 10 - 120);
  // The content stays the same when it moves with the scroll.
  EXPECT_EQ(S->VertScrollBar().GetRange(), 410);
  // A scroll request: the handler sees the code and may change the position.
  std::string LCodes;
  S->OnVScroll = [&](TComponent*, TScrollCode ACode, int32_t& APosition) {
    LCodes += std::to_string(static_cast<int>(ACode));
    APosition = 200;
  };
  auto* LBarre = S->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  for (QScrollBar* B : S->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (B->orientation() == Qt::Vertical) LBarre = B;
  ASSERT_NE(LBarre, nullptr);
  LBarre->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(LCodes, "1");
  EXPECT_EQ(S->VertScrollBar().GetPosition(), 200);
  // Not following the wheel.
  S->SetMoletteVerticale(false);
  QWheelEvent LRoue2(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(S, &LRoue2);
  EXPECT_EQ(S->VertScrollBar().GetPosition(), 200);
}

TEST_F(Conteneurs, BoiteDefilanteUnSeulPostResizeParRafale) {
  auto* S = Dans<TKVScrollBox>();
  int n = 0;
  S->OnPostResize = [&](TComponent*) { ++n; };
  for (int i = 0; i < 10; ++i) S->SetBounds(0, 0, 100 + i, 100);
  ASSERT_TRUE(AttendreQue([&] { return n > 0; }));
  EXPECT_EQ(n, 1);
}

TEST_F(Conteneurs, BarreDOutilsCouleursParEtat) {
  auto* T = Dans<TKVToolBar>(0, 0);
  T->SetBounds(0, 0, 300, 29);
  TJeuxCouleurs J = JeuxCouleursStandard()[2];
  T->SetJeuCouleurs(J);
  T->SetCouleurFondBoutons(0x00EEEEEE);
  T->SetCouleurTexteBoutons(0x00202020);
  int LClics = 0;
  T->AjouterBouton(u"Ouvrir", [&](TComponent*) { ++LClics; });
  T->AjouterBouton(u"Fermer", [&](TComponent*) { ++LClics; });
  T->Bouton(1).Enabled = false;
  T->BoutonsModifies();
  struct TypeCas {
    const char* Nom;
    int32_t Bouton;
    TColor Texte, Fond;
  };
  auto Verifier = [&](const TypeCas& C) {
    SCOPED_TRACE(C.Nom);
    TColor t = 0;
    TColor f = 0;
    T->CouleursBouton(C.Bouton, t, f);
    EXPECT_EQ(t, C.Texte);
    EXPECT_EQ(f, C.Fond);
    const TRect R = T->Bouton(C.Bouton).Rect;
    EXPECT_EQ(PixelPeint(T, R.Left + 1, 1), C.Fond);
  };
  Verifier({"Calme", 0, 0x00202020, 0x00EEEEEE});
  // A disabled caption is the theme's disabled text.
  Verifier({"Desactive", 1, CouleurTexteSelonEtat(false), 0x00EEEEEE});
  const TRect R0 = T->Bouton(0).Rect;
  const QPoint c(R0.Left + R0.Width() / 2, R0.Top + R0.Height() / 2);
  Deplacer(T, c);
  // Hovered and pressed: white on the set's dark colour (white reads on it); the buttons' dark text does not
  // read there, a light one does and stays.
  const TColor LFonce = FondPourTexteBlanc(J.CouleurFoncee);
  Verifier({"Survole", 0, clWhite, LFonce});
  T->SetCouleurTexteBoutons(0x00F0F0F0);
  Verifier({"SurvoleTexteClair", 0, 0x00F0F0F0, LFonce});
  T->SetCouleurTexteBoutons(0x00202020);
  Presser(T, c);
  Verifier({"Presse", 0, clWhite, LFonce});
  Relacher(T, c);
  EXPECT_EQ(LClics, 1);
  // Disabled: hot but drawn calm, and no click.
  const TRect R1 = T->Bouton(1).Rect;
  const QPoint d(R1.Left + 3, 5);
  Deplacer(T, d);
  Verifier({"DesactiveSurvole", 1, CouleurTexteSelonEtat(false), 0x00EEEEEE});
  Cliquer(T, d);
  EXPECT_EQ(LClics, 1);
  // Down (checked) and calm.
  Sortir(T);
  T->Bouton(0).Down = true;
  T->BoutonsModifies();
  Verifier({"Enfonce", 0, clWhite, LFonce});
  GarderImageTest(T->grab().toImage(), "barre-outils");
}

}  // namespace
