// The control layer over Qt Widgets: alignment, anchors, parent colour and
// font, enabled state, ownership and the post-resize timer; sizes kept at a
// DPI and the preparation of controls.
#include <gtest/gtest.h>

#include "OutilsTestDessin.h"
#include "drawing/Controles.h"
#include "drawing/MoteurTexte.h"
#include "drawing/UtilitairesControles.h"

namespace {

int GLiberes = 0;
struct TSonde : TWinControl {
  using TWinControl::TWinControl;
  ~TSonde() override { ++GLiberes; }
};

class Fenetre : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override { delete FFenetre; }
  template <class T = TWinControl>
  T* Enfant(TAlign AAlign, TRect B) {
    T* C = Creer<T>(FFenetre);
    C->SetBounds(B.Left, B.Top, B.Width(), B.Height());
    C->SetParent(FFenetre);
    C->SetAlign(AAlign);
    return C;
  }
  TWinControl* FFenetre;
};

TEST_F(Fenetre, AlignementALaManiereDeLaPlateforme) {
  auto* H = Enfant(alTop, TRect(0, 0, 10, 20));
  auto* B = Enfant(alBottom, TRect(0, 0, 10, 30));
  auto* G = Enfant(alLeft, TRect(0, 0, 40, 10));
  auto* D = Enfant(alRight, TRect(0, 0, 50, 10));
  auto* C = Enfant(alClient, TRect(0, 0, 1, 1));
  EXPECT_EQ(H->GetBoundsRect(), TRect(0, 0, 300, 20));
  EXPECT_EQ(B->GetBoundsRect(), TRect(0, 170, 300, 200));
  EXPECT_EQ(G->GetBoundsRect(), TRect(0, 20, 40, 170));
  EXPECT_EQ(D->GetBoundsRect(), TRect(250, 20, 300, 170));
  EXPECT_EQ(C->GetBoundsRect(), TRect(40, 20, 250, 170));
  // Margins, padding and a resize of the parent.
  H->SetAlignWithMargins(true);
  H->SetMargins(TMargins{2, 3, 4, 5});
  FFenetre->SetPadding(TMargins{1, 1, 1, 1});
  EXPECT_EQ(H->GetBoundsRect(), TRect(3, 4, 295, 24));
  EXPECT_EQ(C->GetTop(), 29);
  FFenetre->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(D->GetLeft(), 400 - 1 - 50);
  EXPECT_EQ(B->GetTop(), 300 - 1 - 30);
  // The size an alignment gave is not an explicit size.
  EXPECT_EQ(C->GetExplicitWidth(), 1);
  EXPECT_EQ(G->GetExplicitWidth(), 40);
  // A hidden control takes no room.
  G->SetVisible(false);
  EXPECT_EQ(C->GetLeft(), 1);
  // Two top controls keep their order by position.
  auto* H2 = Enfant(alTop, TRect(0, 100, 10, 10));
  EXPECT_GT(H2->GetTop(), H->GetTop());
}

TEST_F(Fenetre, AncresCouleurPoliceEtActivation) {
  auto* A = Enfant(alNone, TRect(200, 150, 280, 180));
  A->SetAnchors({akRight, akBottom});
  auto* E = Enfant(alNone, TRect(10, 10, 290, 30));
  E->SetAnchors({akLeft, akTop, akRight});
  FFenetre->SetBounds(0, 0, 350, 220);
  EXPECT_EQ(A->GetBoundsRect(), TRect(250, 170, 330, 200));
  EXPECT_EQ(E->GetWidth(), 330);
  // Parent colour and font.
  FFenetre->SetColor(clYellow);
  A->SetParentColor(true);
  EXPECT_EQ(A->GetColor(), clYellow);
  A->SetColor(clRed);
  EXPECT_FALSE(A->GetParentColor());
  FFenetre->Font().SetHeight(-20);
  FFenetre->PoliceModifiee();
  EXPECT_EQ(E->Font().GetHeight(), -20);
  E->Font().SetHeight(-9);
  E->PoliceModifiee();
  FFenetre->Font().SetHeight(-30);
  FFenetre->PoliceModifiee();
  EXPECT_EQ(E->Font().GetHeight(), -9);
  // Enabled is the control's own flag; Qt's effective state follows the parent.
  FFenetre->SetEnabled(false);
  EXPECT_TRUE(A->GetEnabled());
  EXPECT_FALSE(A->isEnabled());
  FFenetre->SetEnabled(true);
  EXPECT_TRUE(A->isEnabled());
}

// One tree deletes a control, its Qt parent; the owner only lists it and
// deletes what sits in no Qt tree. Both orders of deletion, under ASan.
TEST_F(Fenetre, UnSeulArbreLibereUnControle) {
  GLiberes = 0;
  auto* P = Enfant<TSonde>(alNone, TRect(0, 0, 50, 50));
  auto* C = Creer<TSonde>(P);  // owned by P, parented to the window
  C->SetParent(FFenetre);
  auto* D = Creer<TSonde>(FFenetre);  // parented to P, owned by the window
  D->SetParent(P);
  auto* H = Creer<TSonde>(P);  // owned by P, in no Qt tree
  EXPECT_EQ(P->ComponentCount(), 2);
  // The owner first: P goes with its Qt child D and the parentless H; C stays
  // in the window, which deletes it, and is nobody's component any more.
  delete P;
  EXPECT_EQ(GLiberes, 3);
  EXPECT_EQ(C->GetOwner(), nullptr);
  EXPECT_EQ(C->GetParent(), FFenetre);
  EXPECT_EQ(FFenetre->ComponentCount(), 0);
  (void)H;
  // The Qt parent first: Q's deletion takes E, which leaves its owner's list.
  auto* Q = Enfant<TSonde>(alNone, TRect(0, 0, 50, 50));
  auto* E = Creer<TSonde>(FFenetre);
  E->SetParent(Q);
  EXPECT_EQ(FFenetre->ComponentCount(), 2);
  delete Q;
  EXPECT_EQ(GLiberes, 5);
  EXPECT_EQ(FFenetre->ComponentCount(), 0);
  // Owner and Qt parent at once: the window deletes C and F once each.
  auto* F = Enfant<TSonde>(alNone, TRect(0, 0, 10, 10));
  (void)F;
  delete FFenetre;
  FFenetre = nullptr;
  EXPECT_EQ(GLiberes, 7);
}

// A control that needs its own parts while its children go frees them first,
// from its destructor: they go then, while it is whole.
TEST_F(Fenetre, UnControleLibereSesEnfantsAvantSesPropresParties) {
  struct TParent : TWinControl {
    using TWinControl::TWinControl;
    ~TParent() override { LibererComposantsPossedes(); }
    String Nom = u"parent";
  };
  struct TEnfant : TWinControl {
    using TWinControl::TWinControl;
    ~TEnfant() override {
      auto* p = dynamic_cast<TParent*>(parentWidget());
      *Vu = p != nullptr ? p->Nom : u"";
    }
    String* Vu = nullptr;
  };
  String LVuParA, LVuParB;
  auto* P = Enfant<TParent>(alNone, TRect(0, 0, 50, 50));
  auto* A = Creer<TEnfant>(P);  // owned by P and in P
  A->Vu = &LVuParA;
  A->SetParent(P);
  auto* B = Creer<TEnfant>(FFenetre);  // in P, owned by the window
  B->Vu = &LVuParB;
  B->SetParent(P);
  delete P;
  EXPECT_EQ(LVuParA, u"parent");
  EXPECT_EQ(LVuParB, u"parent");
  EXPECT_EQ(FFenetre->ComponentCount(), 0);
}

TEST_F(Fenetre, UneNotificationApresUneRafaleDeRedimensionnements) {
  struct TZone : TWinControl {
    using TWinControl::TWinControl;
    void Resize() override {
      TWinControl::Resize();
      DemarrerMinuteriePostResize();
    }
    void DoPostResize() override { ++Notifications; }
    bool EnAttente() const { return MinuteriePostResizeEnAttente(); }
    int Notifications = 0;
  };
  auto* Z = Enfant<TZone>(alNone, TRect(0, 0, 10, 10));
  FFenetre->show();
  ASSERT_TRUE(AttendreQue([&] { return !Z->EnAttente(); }));
  Z->Notifications = 0;
  for (int i = 0; i < 10; ++i) Z->SetWidth(20 + i);
  ASSERT_TRUE(AttendreQue([&] { return Z->Notifications > 0; }));
  EXPECT_FALSE(Z->EnAttente());
  EXPECT_EQ(Z->Notifications, 1);
}

TEST_F(Fenetre, TaillesAdapteesAuxDpiEtPreparation) {
  TypeTailleAdaptee T;
  InitTailleAdaptee(T, FFenetre);
  ChangerLargeurAdaptee(T, 33);
  ChangerHauteurAdaptee(T, 20);
  FEnv->PPIEcran = [] { return 144; };
  EXPECT_EQ(LargeurAdaptee(T), 49);  // trunc(33 × 1.5)
  EXPECT_EQ(HauteurAdaptee(T), 30);
  FFenetre->InclureEtat(csDesigning);
  EXPECT_EQ(LargeurAdaptee(T), 33);  // returned as stored
  FFenetre->ExclureEtat(csDesigning);
  EXPECT_EQ(EchelleDPIPour(5, 120), 6);
  EXPECT_EQ(EchelleDPIPour(22, 144), 33);
  EXPECT_EQ(EchelleDPIPour(3, 96), 3);
  EXPECT_EQ(EchelleDPI(20), 30);
  EXPECT_EQ(HauteurStandardDPI(), 30);
  FEnv->PPIFichePrincipale = [] { return 120; };
  EXPECT_EQ(PPIReference(), 120);
  FEnv->PPIEcran = [] { return 96; };
  FEnv->PPIFichePrincipale = nullptr;
  EXPECT_FALSE(EstHauteResolution());
  EXPECT_EQ(AdapterALaPolice(17), 17);
  // At 144 DPI of ratio 1 the length follows the text (fake metrics: "0" is 16 high);
  // at 192 DPI of ratio 2 Qt doubles canvas coordinates itself.
  FEnv->PPIEcran = [] { return 144; };
  EXPECT_EQ(AdapterALaPolice(17), 19);
  FEnv->PPIEcran = [] { return 192; };
  FEnv->RatioPixels = [] { return 2.0; };
  EXPECT_EQ(AdapterALaPolice(17), 17);
  FEnv->PPIEcran = [] { return 96; };
  FEnv->RatioPixels = [] { return 1.0; };

  auto* B = Enfant(alNone, TRect(5, 6, 7, 8));
  AdapterTailleBouton(B);
  EXPECT_EQ(B->GetBoundsRect(), TRect(5, 6, 74, 28));
  EXPECT_EQ(B->GetStyleElements(), (TStyleElements{seClient, seBorder}));
  EXPECT_FALSE(B->GetDoubleBuffered());
  AdapterTailleControle(B, {});
  EXPECT_EQ(B->GetBoundsRect(), TRect(5, 6, 65, 26));
  // Under the non-client theming restriction, a form with the VCL's style
  // elements gets none and its window is made again, once.
  FEnv->SansThemeZoneNC = [] { return true; };
  auto* F = Enfant(alNone, TRect(0, 0, 50, 50));
  F->HandleNeeded();
  const int LAvant = F->NombreCreationsFenetre();
  AppliquerStyleControle(F);
  EXPECT_EQ(F->NombreCreationsFenetre(), LAvant + 1);
  EXPECT_TRUE(F->GetStyleElements().IsEmpty());
  EXPECT_EQ(F->GetColor(), 0xF8F8F8);
  EXPECT_EQ(F->Font().GetHeight(), -11);
  AppliquerStyleControle(F);  // no style elements left: no new window
  EXPECT_EQ(F->NombreCreationsFenetre(), LAvant + 1);
}

TEST_F(Fenetre, CellulesEtTexteSansContexte) {
  auto B = BitmapRempli(40, 20, clWhite);
  TRect LOut;
  PreparerCouleursCellule(B->Canvas(), TRect(0, 0, 40, 20), FBITI_Normal, false, clNone, clNone, clNone, LOut);
  EXPECT_EQ(LOut, TRect(1, 1, 39, 19));
  EXPECT_EQ(Pixel(*B, 5, 5), clWhite);  // Normal without inset first fills nothing
  PreparerCouleursCellule(B->Canvas(), TRect(0, 0, 40, 20), FBITI_Down, false, clNone, clNone, clNone, LOut);
  EXPECT_EQ(Pixel(*B, 0, 0), 0x776E6B);
  EXPECT_EQ(B->Canvas().Font().GetColor(), clWhite);
  // The text-export canvas takes the text once, at the offset, without filling.
  TCanvasExportTexte E;
  TexteRectSansHandle(E, TRect(10, 20, 100, 40), u"abc", DT_LEFT, 3, 4);
  ASSERT_EQ(E.Sorties().size(), 1u);
  EXPECT_EQ(E.Sorties()[0].X, 13);
  EXPECT_EQ(E.Sorties()[0].Y, 24);
  // A centred text wider than its rectangle is drawn left-aligned with 3-pixel margins.
  auto T = BitmapRempli(40, 20, clWhite);
  T->Canvas().Font().SetHeight(-10);
  T->Canvas().Font().SetColor(clBlack);
  TexteDansRect(T->Canvas(), TRect(0, 0, 20, 20), u"abcdefghij", DT_CENTER);
  EXPECT_EQ(T->Canvas().GetBkMode(), OPAQUE);  // the background mode is put back
}

}  // namespace
