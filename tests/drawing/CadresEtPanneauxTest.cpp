// Frames, the drawing zone, splitters, line separators, flow and grid panels,
// and the pictogram control, driven by calls and events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "OutilsTestDessin.h"
#include "drawing/CouleursControles.h"
#include "drawing/Frames.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Panneaux.h"
#include "drawing/ZoneDessin.h"

namespace {

// Drives frames, the drawing zone, splitters, panels and the pictogram control through direct
// calls and synthetic Qt events, then checks bounds, counters and pixels. Each test gets a new 400
// by 300 window; Dans creates a control both owned by it and parented to it, and TearDown deletes
// the window. Painting is forced with grab(), and layout is read straight after a change; only the
// post-resize test shows the window and waits on the event loop. Steps within a test build on the
// sizes left by earlier ones, so their order matters.
class Cadres : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override { delete FFenetre; }
  template <class T, class... A>
  T* Dans(A&&... AArgs) {
    T* C = Creer<T>(FFenetre, std::forward<A>(AArgs)...);
    C->SetParent(FFenetre);
    return C;
  }
  TWinControl* FFenetre;
};

TEST_F(Cadres, UnPostResizeParRafaleEtAussitotQuandIlApparait) {
  auto* F = Dans<TKVFrame>();
  int n = 0;
  F->OnPostResize = [&](TComponent*) { ++n; };
  FFenetre->show();
  // Each width differs, from 100 to 109, so every call is a real resize and none is skipped as
  // unchanged.
  for (int i = 0; i < 10; ++i) F->SetBounds(0, 0, 100 + i, 100);
  ASSERT_TRUE(AttendreQue([&] { return n > 0; }));
  EXPECT_EQ(n, 1);
  // Hidden during a burst, then shown: at once.
  n = 0;
  F->SetBounds(0, 0, 150, 100);
  F->SetVisible(false);
  F->SetBounds(0, 0, 160, 100);
  F->SetVisible(true);
  // Checked without waiting: the notification must come from within SetVisible(true), not from a
  // later timer.
  EXPECT_EQ(n, 1);
}

TEST_F(Cadres, BarresSelonLaPorteeEtMolette) {
  auto* F = Dans<TKVFrame>();
  F->SetBounds(0, 0, 200, 400);
  F->VertScrollBar().SetRange(1000);
  F->AjusterBarres();
  EXPECT_TRUE(F->VertScrollBar().GetVisible());
  EXPECT_FALSE(F->HorzScrollBar().GetVisible());
  // A height equal to the range of 1000 leaves nothing to scroll, so the bar hides, here without a
  // call to AjusterBarres.
  F->SetBounds(0, 0, 200, 1000);
  EXPECT_FALSE(F->VertScrollBar().GetVisible());
  // The wheel: not consumed when the bar is hidden; scrolls 120 when shown.
  F->DefilementMolette = true;
  QWheelEvent LRoue(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(F, &LRoue);
  // An ignored wheel event can go on to the parent widget, which lets an outer scrolling area
  // handle it.
  EXPECT_FALSE(LRoue.isAccepted());
  F->SetBounds(0, 0, 200, 400);
  auto* E = Creer<TWinControl>(F);
  E->SetParent(F);
  E->SetBounds(10, 300, 20, 20);
  QWheelEvent LRoue2(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(F, &LRoue2);
  EXPECT_TRUE(LRoue2.isAccepted());
  EXPECT_EQ(F->VertScrollBar().GetPosition(), 120);
  // The child was placed at 300, and scrolling by 120 puts it at 300 - 120 = 180.
  EXPECT_EQ(E->GetTop(), 180);  // the content moved up
  // A scroll hook may change the position asked.
  F->OnDefilementVertical = [](TComponent*, int32_t, int32_t& APosition) { APosition = 7; };
  F->VertScrollBar().SetPosition(0);
}

TEST_F(Cadres, LibelleEtCycleDeVieDuCadreHabille) {
  auto* F = Dans<TKVFrame>();
  F->SetBounds(0, 0, 200, 100);
  F->SetShowCaption(u"Titre");
  // grab() forces a paint before the label rectangle is read; the same is done after the text is
  // cleared.
  F->grab();
  EXPECT_FALSE(F->RectLibelle().IsEmpty());
  EXPECT_TRUE(TRect(0, 0, 200, 100).Contains(F->RectLibelle().TopLeft()));
  F->SetShowCaption(u"");
  F->grab();
  EXPECT_TRUE(F->RectLibelle().IsEmpty());

  std::vector<std::string> LJournal;
  TKVSkinData LDonnees;
  struct TCadre : TKVSkinFrame {
    using TKVSkinFrame::TKVSkinFrame;
    std::vector<std::string>* Journal = nullptr;
    void ApresCreation() override { Journal->push_back("ApresCreation"); }
  };
  // The lambda sets the callbacks before the frame is initialised. Set after creation, they would
  // miss "PostInit" and "Create", which are expected in the journal below.
  auto* LCadre = CreerAvec<TCadre>(
      [&](TCadre& C) {
        C.Journal = &LJournal;
        C.OnPostInitSkinData = [&](TComponent* S) { LJournal.push_back(S == &LDonnees ? "PostInit" : "?"); };
        C.OnCreate = [&] { LJournal.push_back("Create"); };
        C.OnDestroy = [&] { LJournal.push_back("Destroy"); };
      },
      FFenetre, &LDonnees);
  EXPECT_EQ(LJournal, (std::vector<std::string>{"PostInit", "ApresCreation", "Create"}));
  EXPECT_EQ(LCadre->SkinData(), &LDonnees);
  EXPECT_TRUE(LCadre->GetName().empty());
  delete LCadre;
  EXPECT_EQ(LJournal.back(), "Destroy");
}

TEST_F(Cadres, ZoneDeDessinTamponEtContextes) {
  auto* Z = Dans<TKVDrawingZone>();
  EXPECT_EQ(Z->GetWidth(), 65);
  EXPECT_EQ(Z->GetHeight(), 17);
  EXPECT_TRUE(Z->GetDoubleBuffer());
  EXPECT_TRUE(Z->DrawContexts.IsEmpty());
  int LDessins = 0;
  std::vector<TDrawContexts> LContextes;
  Z->OnCustomDraw = [&](TComponent*, TCanvas& C, TDrawContexts D) {
    ++LDessins;
    LContextes.push_back(D);
    C.Brush().SetColor(clRed);
    C.FillRect(TRect(0, 0, 5, 5));
  };
  QImage LImage = Z->grab().toImage();
  EXPECT_EQ(PixelVersCouleur(PixelLogique(LImage, 2, 2).rgb()), clRed);
  EXPECT_EQ(LDessins, 1);
  Z->grab();
  Z->grab();
  // The drawing is kept in a buffer, so two more grabs reuse it and do not call OnCustomDraw
  // again.
  EXPECT_EQ(LDessins, 1);  // redrawn only when flagged
  Z->SetColor(clBlue);
  Z->grab();
  EXPECT_EQ(LDessins, 2);
  Z->Repaint();
  // Repaint calls the handler at once, with no grab needed.
  EXPECT_EQ(LDessins, 3);
  // Drag image: drawn with dcDrag, then again without.
  LContextes.clear();
  auto LGlisse = Z->ImageGlisser();
  ASSERT_EQ(LContextes.size(), 2u);
  EXPECT_TRUE(LContextes[0].Contains(dcDrag));
  EXPECT_FALSE(LContextes[1].Contains(dcDrag));
  EXPECT_EQ(LGlisse->GetWidth(), 65);
  // Sizes are clamped; the buffer grows by strips.
  Z->SetTailleDessin(70000, -5);
  EXPECT_EQ(Z->LargeurDessin(), 65535);
  EXPECT_EQ(Z->HauteurDessin(), 0);
  Z->SetTailleDessin(20, 10);
  TCanvas& C = Z->GetCanvasDessin();
  C.Brush().SetColor(clGreen);
  C.FillRect(TRect(0, 0, 20, 10));
  // The brush colour at the time of growth fills the new strip. The width goes from 20 to 30, so x
  // = 25 is yellow while x = 5 keeps its green.
  C.Brush().SetColor(clYellow);
  Z->AgrandirTampon(10, 0);
  EXPECT_EQ(Z->LargeurDessin(), 30);
  EXPECT_EQ(Pixel(Z->Tampon(), 5, 5), clGreen);
  EXPECT_EQ(Pixel(Z->Tampon(), 25, 5), clYellow);
  EXPECT_EQ(C.Brush().GetColor(), clYellow);  // pen and brush put back
  // Roll-over only with GestionSurvol.
  QEvent LEntree(QEvent::Enter);
  QEnterEvent LEnter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(Z, &LEnter);
  EXPECT_FALSE(Z->DrawContexts.Contains(dcRollOver));
  Z->GestionSurvol = true;
  QApplication::sendEvent(Z, &LEnter);
  EXPECT_TRUE(Z->DrawContexts.Contains(dcRollOver));
  QEvent LSortie(QEvent::Leave);
  QApplication::sendEvent(Z, &LSortie);
  EXPECT_FALSE(Z->DrawContexts.Contains(dcRollOver));
}

TEST_F(Cadres, SeparateurLigneEtRepartiteur) {
  auto* G = Dans<TWinControl>();
  G->SetAlign(alLeft);
  G->SetWidth(100);
  auto* S = Dans<TKVSplitter>();
  // Placed to the right of G before being aligned, the splitter is packed after it, at 100, and
  // takes G as the control to resize.
  S->SetLeft(150);
  S->SetAlign(alLeft);
  EXPECT_EQ(S->GetWidth(), 8);
  EXPECT_EQ(S->GetLeft(), 100);
  EXPECT_EQ(S->ControleRedimensionne(), G);
  S->Deplacer(25);
  EXPECT_EQ(G->GetWidth(), 125);
  EXPECT_EQ(S->GetLeft(), 125);
  S->Deplacer(-500);
  // 125 - 500 would be negative; the width stops at the minimum of 30 and the splitter follows to
  // 30.
  EXPECT_EQ(G->GetWidth(), 30);  // MinSize
  auto* H = Dans<TKVSplitter>();
  // The top splitter takes the first 8 pixels of the window's height, which is why S starts at y =
  // 8 in the bounds asserted below.
  H->SetAlign(alTop);
  EXPECT_EQ(H->GetHeight(), 8);
  // The grip: the frame colour, dark grey under the mouse.
  ASSERT_EQ(S->GetBoundsRect(), TRect(30, 8, 38, 300))
      << S->GetLeft() << " " << S->GetTop() << " " << S->GetWidth() << " " << S->GetHeight();
  QImage LRepos = S->grab().toImage();
  EXPECT_EQ(PixelVersCouleur(PixelLogique(LRepos, 3, 10).rgb()), CouleurCadreSkin());
  EXPECT_EQ(PixelVersCouleur(PixelLogique(LRepos, 4, 10).rgb()), clWhite);
  QEnterEvent LEntree(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(S, &LEntree);
  EXPECT_EQ(PixelVersCouleur(PixelLogique(S->grab().toImage(), 3, 10).rgb()), CouleursNeutres[8]);
  QEvent LSortie(QEvent::Leave);
  QApplication::sendEvent(S, &LSortie);
  EXPECT_EQ(PixelVersCouleur(PixelLogique(S->grab().toImage(), 3, 10).rgb()), CouleurCadreSkin());
  auto* L = Dans<TKVLineSep>();
  EXPECT_EQ(L->GetHeight(), 2);
  L->SetVertical(true);
  L->SetHeight(40);
  EXPECT_EQ(L->GetWidth(), 2);
  L->ChangeScale(150, 100);
  EXPECT_EQ(L->GetWidth(), 2);
  // Scaling by 150/100 takes the length from 40 to 60, while the line's thickness stays 2.
  EXPECT_EQ(L->GetHeight(), 60);
}

TEST_F(Cadres, PanneauxEnFluxEtEnGrille) {
  auto* F = Dans<TKVFlowPanel>();
  F->SetBounds(0, 0, 100, 100);
  std::vector<TWinControl*> L;
  for (int i = 0; i < 3; ++i) {
    auto* C = Creer<TWinControl>(F);
    C->SetBounds(0, 0, 40, 20 + i);
    C->SetParent(F);
    L.push_back(C);
  }
  EXPECT_EQ(L[0]->GetBoundsRect(), TRect(0, 0, 40, 20));
  EXPECT_EQ(L[1]->GetBoundsRect(), TRect(40, 0, 80, 21));
  // Two controls use 80 of the 100 pixels, so a third of 40 wraps. Its top is 21, the taller
  // height of the first row, and its bottom 21 + 22 = 43.
  EXPECT_EQ(L[2]->GetBoundsRect(), TRect(0, 21, 40, 43));  // wrapped below the taller
  F->SetFlowStyle(fsRightLeftTopBottom);
  EXPECT_EQ(L[0]->GetLeft(), 60);
  EXPECT_TRUE(F->GetParentColor());
  EXPECT_FALSE(F->GetShowCaption());

  auto* G = Dans<TKVGridPanel>();
  G->SetBounds(0, 0, 200, 100);
  auto* A = Creer<TWinControl>(G);
  A->SetBounds(0, 0, 10, 10);
  A->SetParent(G);
  auto* B = Creer<TWinControl>(G);
  B->SetBounds(0, 0, 10, 10);
  B->SetParent(G);
  EXPECT_EQ(G->ControlCollection().Count(), 2);
  // A control added without a position takes the next free cell: the second one goes to column 1,
  // which starts at 100, half of 200.
  EXPECT_EQ(G->ControlCollection().Items(1).Column, 1);
  EXPECT_EQ(B->GetLeft(), 100);
  EXPECT_EQ(G->CellRect(1, 1), TRect(100, 50, 200, 100));
  // A span past the last column is framed over the existing ones; a zero row gets no frame.
  G->PlacerControle(A, 0, 1, 3, 1);
  // The span of 3 from column 0 is cut at the panel's right edge, 200. The frame starts at 49, one
  // pixel above the row's top at 50.
  EXPECT_EQ(G->RectCelluleControle(G->ControlCollection().ItemDe(A)), TRect(0, 49, 200, 100));
  G->RowCollection().Items(0).Value = 0;
  G->RowCollection().Changed();
  // B sits in row 0, which now has no height, so its frame rectangle is empty.
  EXPECT_TRUE(G->RectCelluleControle(G->ControlCollection().ItemDe(B)).IsEmpty());
  G->SetDrawBorders(true);
  QImage LBords = G->grab().toImage();
  EXPECT_EQ(PixelVersCouleur(PixelLogique(LBords, 0, 50).rgb()), CouleurCadreSkin());  // A's frame, over both rows now
  EXPECT_EQ(PixelVersCouleur(PixelLogique(LBords, 50, 99).rgb()), CouleurCadreSkin());
  // Changes inside an update bracket lay the panel out once.
  const int LAvant = G->NombreMisesEnPage();
  G->ColumnCollection().BeginUpdate();
  G->ColumnCollection().Items(0).SizeStyle = ssAbsolute;
  G->ColumnCollection().Items(0).Value = 30;
  G->ColumnCollection().Items(1).SizeStyle = ssAuto;
  G->ColumnCollection().EndUpdate();
  // Three changes were made between BeginUpdate and EndUpdate, yet the layout counter rises by
  // one.
  EXPECT_EQ(G->NombreMisesEnPage(), LAvant + 1);
  // Column 1 now sizes itself to its content: 10 is the width of B, the one control placed in that
  // column alone.
  EXPECT_EQ(G->CellRect(1, 1).Width(), 10);
}

TEST_F(Cadres, ImagePictogramme) {
  ChargerPoliceTessFont();
  auto* I = Dans<TKVTessFontImage>();
  I->SetBounds(0, 0, 40, 20);
  EXPECT_EQ(I->GetInfoChar().GetCodeChar(), 0xF188);
  I->grab();
  // The glyph fills the height of 20 and is centred across: (40 - 20) / 2 = 10 on the left.
  EXPECT_EQ(I->RectPictogramme(), TRect(10, 0, 30, 20));
  I->SetGlyphSize(10);
  I->SetVerticalAlignment(taAlignBottom);
  I->grab();
  // With a size of 10, the left is (40 - 10) / 2 = 15 and bottom alignment puts the top at 20 - 10
  // = 10.
  EXPECT_EQ(I->RectPictogramme(), TRect(15, 10, 25, 20));
  I->ChangeScale(2, 1);
  EXPECT_EQ(I->GetGlyphSize(), 20);
  // Disabled: the overlay takes the disabled colour.
  FEnv->Metriques = CreerFabriqueMetriquesQt();
  I->SetGlyphSize(0);
  I->SetBounds(0, 0, 40, 40);
  I->SetInfoChar(TypeInfoChar::CreateFull(0xF007, fsDelete, taAlignBottom, fcNone, efsNormal));
  I->SetEnabled(false);
  QImage LImage = I->grab().toImage();
  int LGrises = 0, LRouges = 0;
  for (int y = 0; y < LImage.height(); ++y)
    for (int x = 0; x < LImage.width(); ++x) {
      TColor c = PixelVersCouleur(PixelLogique(LImage, x, y).rgb());
      // The comparison adds 0 or 1. Only exact matches count, so blended edge pixels fall in
      // neither total, and the check asks for more than 3 rather than an exact number.
      LGrises += c == CouleursNeutres[5];
      LRouges += c == 0x1E00DC;
    }
  EXPECT_GT(LGrises, 3);
  EXPECT_EQ(LRouges, 0);
}

}  // namespace
