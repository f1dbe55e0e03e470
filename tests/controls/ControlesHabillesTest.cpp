// The activation forwarder, the skinned panel and the grid-panel fitting.
#include <gtest/gtest.h>

#include "ApplicationQtTest.h"
#include "EchelleEcranTest.h"
#include "base/OptionsLibrairies.h"
#include "controls/SkinPanel.h"
#include "controls/TransmetteurActivation.h"
#include "controls/UtilitaireCP_Affichage.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"

namespace {

// The fixture swaps in fake font metrics and a fixed screen resolution before it makes a window of
// 300 by 200. Only the window is deleted at the end: the controls made by Dans sit under it,
// directly or through their parent.
class Habilles : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override { delete FFenetre; }
  template <class T = TWinControl>
  T* Dans(TWinControl* AParent) {
    T* C = Creer<T>(AParent);
    C->SetParent(AParent);
    C->SetBounds(0, 0, 50, 30);
    return C;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TWinControl* FFenetre;
};

TEST_F(Habilles, TransmissionDeLActivation) {
  auto* P = Dans<TKVSkinPanel>(FFenetre);
  auto* Q = Dans<TKVSkinPanel>(P);  // a nested forwarder
  auto* A = Dans(P);
  // B sits in a plain control and C in the nested panel, so the test covers the way down through
  // both kinds of child.
  auto* B = Dans(A);
  auto* C = Dans(Q);
  P->GestionActivation = true;
  Q->GestionActivation = true;
  int LActivations = 0;
  P->SetSurActivation([&](TComponent* S) {
    EXPECT_EQ(S, P);
    ++LActivations;
  });
  P->SetEnabled(false);
  for (TControl* X : std::initializer_list<TControl*>{Q, A, B, C}) EXPECT_FALSE(X->GetEnabled());
  EXPECT_EQ(LActivations, 0);  // disabling calls no handler
  P->SetEnabled(true);
  for (TControl* X : std::initializer_list<TControl*>{Q, A, B, C}) EXPECT_TRUE(X->GetEnabled());
  // One call for the whole pass, made for P, although Q forwards the change to its own child as
  // well.
  EXPECT_EQ(LActivations, 1);
  // Without GestionActivation the children keep their own flags.
  P->GestionActivation = false;
  P->SetEnabled(false);
  EXPECT_TRUE(A->GetEnabled());
  // The class procedure skips the controls given.
  TKVTransmetteurActivation::TransmettreActivation(P, false, {A});
  EXPECT_TRUE(A->GetEnabled());
  EXPECT_TRUE(B->GetEnabled());  // not walked into either
  // Q is not in the list of exceptions, so the same call does reach it.
  EXPECT_FALSE(Q->GetEnabled());
}

TEST_F(Habilles, LibelleFormatEtInformationsDeDeveloppement) {
  auto* P = Dans<TKVSkinPanel>(FFenetre);
  P->SetName(u"Panneau1");
  P->SetCaption(u"Panneau1");
  // A caption equal to the control's name counts as no caption; one that differs is kept.
  EXPECT_EQ(P->GetCaption(), u"");
  P->SetCaption(u"Panneau2");
  EXPECT_EQ(P->GetCaption(), u"Panneau2");
  P->SetCaptionFormat(pcfMainInformation);
  P->Font().SetHeight(-15);
  P->PoliceModifiee();
  // Changing the font by hand takes the panel out of its predefined caption format.
  EXPECT_EQ(P->GetCaptionFormat(), pcfCustomized);
  P->SetBounds(0, 0, 120, 40);
  P->grab();
  EXPECT_TRUE(P->RectLibelle().IsEmpty());  // ShowCaption off
  int LPeintures = 0;
  // Set after the first grab, so the single painting counted below is that of the second.
  P->OnPaint = [&](TComponent*) { ++LPeintures; };
  P->SetShowCaption(true);
  P->grab();
  EXPECT_FALSE(P->RectLibelle().IsEmpty());
  EXPECT_EQ(LPeintures, 1);
  EXPECT_EQ(P->GetColor(), FFenetre->GetColor());  // parent colour

  String LTexte;
  auto LInfo = InterfaceDe<IInfoDebug>(P)->GetInfoDebug();
  ASSERT_TRUE(LInfo->TryGetValue(dgErreur, LTexte));
  EXPECT_EQ(LTexte, u"<div style=\"color: red; font-weight: bold;\">KVSkinInformations.KVSkinData NIL</div>");
  ASSERT_TRUE(LInfo->TryGetValue(dgInfos, LTexte));
  EXPECT_EQ(LTexte.rfind(u"LabelRect: (", 0), 0u);
  TKVSkinData LDonnees;
  P->KVSkinInformations().SetKVSkinData(&LDonnees);
  // The information is asked for again because the dictionary read earlier describes the panel
  // before it had skin data.
  LInfo = InterfaceDe<IInfoDebug>(P)->GetInfoDebug();
  ASSERT_TRUE(LInfo->TryGetValue(dgInfos, LTexte));
  // The 30 characters are the 29 of the NEUTRE line and the "<" of the next tag, so the test does
  // not depend on what follows.
  EXPECT_EQ(LTexte.substr(0, 30), u"<div>JeuCouleur: NEUTRE</div><");
  auto LCommandes = InterfaceDe<ICommandesDebug>(P)->GetCommandesDebug();
  ASSERT_EQ(LCommandes->Count(), 2);
  EXPECT_EQ(LCommandes->Items(1).Nom, u"ShowCaption := False");
  // The command offers the opposite of the present state: ShowCaption is on here, so it is named
  // for False and switches it off.
  LCommandes->Executer(1);
  EXPECT_FALSE(P->GetShowCaption());
}

TEST_F(Habilles, UnPreResizeParRedimensionnementUnSeulPostResize) {
  auto* P = Dans<TKVSkinPanel>(FFenetre);
  int LAvant = 0, LApres = 0;
  P->OnPreResize = [&](TComponent*) { ++LAvant; };
  P->OnPostResize = [&](TComponent*) { ++LApres; };
  FFenetre->show();
  ASSERT_TRUE(AttendreQue([&] { return P->HandleAllocated(); }));
  // Showing the window may resize the panel by itself, so the counts start again from zero.
  LAvant = LApres = 0;
  // The widths run from 60 to 64, each different from the one before, so each call is a real
  // resize.
  for (int i = 0; i < 5; ++i) P->SetBounds(0, 0, 60 + i, 30);
  EXPECT_EQ(LAvant, 5);
  // OnPreResize has already run five times at this point; OnPostResize comes later, from the event
  // loop, and once for the whole burst.
  ASSERT_TRUE(AttendreQue([&] { return LApres > 0; }));
  EXPECT_EQ(LApres, 1);
}

TEST_F(Habilles, AjustementDUnePanneauEnGrille) {
  auto* G = Dans<TKVGridPanel>(FFenetre);
  G->SetBounds(0, 0, 200, 200);
  auto* A = Dans(G);
  A->SetBounds(0, 0, 40, 20);
  auto* B = Dans(G);
  B->SetBounds(0, 0, 30, 30);
  // The arguments are the column, then the row: A and B share column 0, in rows 0 and 1.
  G->PlacerControle(A, 0, 0);
  G->PlacerControle(B, 0, 1);
  const int LLignes = G->RowCollection().NombreNotifications(), LColonnes = G->ColumnCollection().NombreNotifications();
  AjusterGridPanel(G);
  // One update bracket per collection.
  EXPECT_EQ(G->RowCollection().NombreNotifications(), LLignes + 1);
  EXPECT_EQ(G->ColumnCollection().NombreNotifications(), LColonnes + 1);
  EXPECT_EQ(G->RowCollection().Items(0).SizeStyle, ssAbsolute);
  EXPECT_EQ(G->RowCollection().Items(0).Value, 20);
  EXPECT_EQ(G->RowCollection().Items(1).Value, 30);
  // The panel shrinks to its cells: rows of 20 and 30 make 50.
  EXPECT_EQ(G->GetClientHeight(), 50);
  EXPECT_EQ(G->GetClientWidth(), 40);  // column 0: 40, column 1: 0
  // Margins count when aligned with margins.
  A->SetAlignWithMargins(true);
  AjusterGridPanel(G);
  // The row takes A's height of 20 plus 6 for its top and bottom margins.
  EXPECT_EQ(G->RowCollection().Items(0).Value, 26);
  A->SetAlignWithMargins(false);
  // A span of two rows needing 50 over rows of 20 and 20: the last one grows to 30.
  auto* S = Dans(G);
  S->SetBounds(0, 0, 10, 50);
  G->ColumnCollection().BeginUpdate();
  G->ColumnCollection().Add();
  G->ColumnCollection().EndUpdate();
  B->SetHeight(20);
  // Column 2, row 0, one column wide and two rows high; the third column was added above for it.
  G->PlacerControle(S, 2, 0, 1, 2);
  AjusterGridPanel(G);
  EXPECT_EQ(G->RowCollection().Items(0).Value, 20);
  EXPECT_EQ(G->RowCollection().Items(1).Value, 30);
  // A hidden panel is left alone.
  G->SetVisible(false);
  B->SetHeight(90);
  AjusterGridPanel(G);
  // With the panel visible, row 1 would have followed B to 90.
  EXPECT_EQ(G->RowCollection().Items(1).Value, 30);
  G->SetVisible(true);
}

TEST(SpanAjust, SeulLaDerniereLigneGrandit) {
  TWinControl* LFenetre = Creer<TWinControl>(nullptr);
  auto* G = Creer<TGridPanel>(LFenetre);
  G->RowCollection().Items(0).SizeStyle = ssAbsolute;
  G->RowCollection().Items(0).Value = 60;
  G->RowCollection().Items(1).Value = 0;
  TypeSpanAjust{0, 1, 50}.Appliquer(*G, false);
  EXPECT_EQ(G->RowCollection().Items(1).Value, 0);  // rows of 60 and 0: nothing changes
  G->RowCollection().Items(0).Value = 20;
  // Rows 0 to 1 must hold 50 and have 20 + 0, so the missing 30 go to the last row. Before, 60 + 0
  // was already enough.
  TypeSpanAjust{0, 1, 50}.Appliquer(*G, false);
  EXPECT_EQ(G->RowCollection().Items(1).Value, 30);
  delete G;
  delete LFenetre;
}

TEST_F(Habilles, PanneauAligneEnLargeurGardeSaDerniereColonne) {
  auto* G = Dans<TKVGridPanel>(FFenetre);
  G->SetAlign(alTop);
  G->SetHeight(100);
  auto* A = Dans(G);
  A->SetBounds(0, 0, 40, 20);
  auto* B = Dans(G);
  B->SetBounds(0, 0, 30, 25);
  G->PlacerControle(A, 0, 0);
  G->PlacerControle(B, 1, 0, 1, 2);
  // The last column takes a share of the width. The fitting must leave its style and value alone,
  // since the panel is aligned to the top and its width is set by the parent.
  G->ColumnCollection().Items(1).SizeStyle = ssPercent;
  G->ColumnCollection().Items(1).Value = 77;
  AjusterGridPanel(G);
  EXPECT_EQ(G->ColumnCollection().Items(0).Value, 40);
  EXPECT_EQ(G->ColumnCollection().Items(1).SizeStyle, ssPercent);
  EXPECT_EQ(G->ColumnCollection().Items(1).Value, 77);
  EXPECT_EQ(G->GetWidth(), 300);  // the width follows the parent
  // The span adds its lack to its last row, after the totals were taken.
  EXPECT_EQ(G->RowCollection().Items(1).Value, 5);
  // A gives row 0 a height of 20, and B needs 25 over both rows, so row 1 receives the missing 5.
  // The panel's height was taken from the earlier total of 20 + 0 and stays at 20.
  EXPECT_EQ(G->GetClientHeight(), 20);
}

}  // namespace
