// The selection controls by keyboard and mouse: the combo box (its height,
// its list's width measured once per item and kept between drop-downs, the
// owner-draw events, the placeholder, selecting by text), the spin edit (its
// layout, steps stopped by the bounds, the keys it routes), the list box, the
// self-closing list (placed under its box or above it near the bottom of the
// screen, what hides it, the order of its events) and the suggestion list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QScreen>
#include <string>

#include "EchelleEcranTest.h"
#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "controls/ComboBox.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/ListBox.h"
#include "controls/ListeAutoFermante.h"
#include "controls/SpinEdit.h"
#include "drawing/OutilsCanevas.h"

namespace {

class Choix : public TestControles {};

// ---------------------------------------------------------------------------
// Combo box

TEST_F(Choix, ComboHauteurStyleEtRienDeSelectionne) {
  auto* C = Dans<TKVComboBox>();
  C->SetBounds(10, 10, 120, 40);
  EXPECT_EQ(C->GetHeight(), 20);
  EXPECT_EQ(C->GetStyle(), TComboBoxStyle::csDropDownList);
  EXPECT_EQ(C->GetDropDownCount(), 30);
  C->AddItem(u"un");
  C->AddItem(u"deux");
  EXPECT_EQ(C->GetItemIndex(), -1);
  EXPECT_EQ(C->SelectionnerTexte(u"deux"), 1);
  EXPECT_EQ(C->GetItemIndex(), 1);
  EXPECT_EQ(C->SelectionnerTexte(u"trois"), -1);
  EXPECT_EQ(C->GetItemIndex(), 1);
  FEnv->PPIEcran = PPIEcranLogique(144);
  C->ChangeScale(144, 96);
  EXPECT_EQ(C->GetHeight(), 30);
}

TEST_F(Choix, LargeurDeLaListeMesureeUneFoisParItem) {
  auto* C = Dans<TKVComboBox>();
  C->SetWidth(40);
  for (const char16_t* t : {u"a", u"bb", u"cccccccccc"}) C->AddItem(t);
  TCanvas LMesure;
  LMesure.Font().Assign(C->Font());
  auto Attendue = [&](StringView APlusLong) {
    return std::max(C->GetWidth(), LMesure.TextWidth(APlusLong) + TScrollingWinControl::EpaisseurBarre() + 10);
  };
  C->DropDown();
  EXPECT_TRUE(C->GetDroppedDown());
  C->CloseUp();
  EXPECT_EQ(C->NombreMesures(), 3);
  EXPECT_EQ(C->LargeurListe(), Attendue(u"cccccccccc"));
  EXPECT_GE(C->ComboQt()->view()->minimumWidth(), C->LargeurListe());
  // Unchanged items: nothing measured again, the same width.
  C->DropDown();
  C->CloseUp();
  EXPECT_EQ(C->NombreMesures(), 3);
  // One added: only that one.
  C->AddItem(u"dddddddddddddd");
  C->DropDown();
  C->CloseUp();
  EXPECT_EQ(C->NombreMesures(), 4);
  EXPECT_EQ(C->LargeurListe(), Attendue(u"dddddddddddddd"));
  // The widest gone: the next widest, without measuring.
  C->DeleteItem(3);
  C->InsertItem(0, u"e");
  C->DropDown();
  C->CloseUp();
  EXPECT_EQ(C->NombreMesures(), 5);
  EXPECT_EQ(C->LargeurListe(), Attendue(u"cccccccccc"));
  // A width of the application's own.
  C->SetOnCalcItemWidth([](TComponent*, TCanvas&, int32_t i) { return i == 2 ? 300 : 10; });
  C->DropDown();
  C->CloseUp();
  EXPECT_EQ(C->NombreMesures(), 9);
  EXPECT_EQ(C->LargeurListe(), 300 + TScrollingWinControl::EpaisseurBarre() + 10);
  // Empty: the text's width.
  C->ClearItems();
  C->DropDown();
  C->CloseUp();
  EXPECT_EQ(C->LargeurListe(), std::max(40, TScrollingWinControl::EpaisseurBarre() + 10));
}

TEST_F(Choix, ComboDessinPropreEtTexteParDefaut) {
  auto* C = Dans<TKVComboBox>();
  C->SetWidth(150);
  C->SetItems({u"rouge", u"vert"});
  const QImage LVide = C->grab().toImage();
  C->SetDefaultText(u"Couleur…");
  const QImage LAvecDefaut = C->grab().toImage();
  EXPECT_NE(LVide, LAvecDefaut);
  GarderImageTest(LAvecDefaut, "combo-texte-par-defaut");
  // Selected: the placeholder does not show.
  C->SetItemIndex(0);
  const QImage LRouge = C->grab().toImage();
  C->SetDefaultText(u"");
  EXPECT_EQ(C->grab().toImage(), LRouge);
  // The closed box's own routine, else the list's.
  std::string LJournal;
  C->OnComboBoxDrawItem = [&](TComponent*, TCanvas&, int32_t i, int32_t, int32_t, const TRect&, TOwnerDrawState e) {
    LJournal += e.Contains(TOwnerDrawStateItem::odComboBoxEdit) ? 'E' : 'L';
    LJournal += char('0' + i);
  };
  C->grab();
  EXPECT_EQ(LJournal.substr(0, 2), "E0");
  LJournal.clear();
  C->OnClosedBoxDrawItem = [&](TComponent*, TCanvas&, int32_t i, int32_t, int32_t, const TRect&, TOwnerDrawState) {
    LJournal += 'F';
    LJournal += char('0' + i);
  };
  C->grab();
  EXPECT_EQ(LJournal.substr(0, 2), "F0");
  LJournal.clear();
  C->DropDown();
  C->ComboQt()->view()->viewport()->grab();
  C->CloseUp();
  EXPECT_NE(LJournal.find("L1"), std::string::npos);
}

TEST_F(Choix, ComboAuClavierEtALaSouris) {
  auto* C = Dans<TKVComboBox>();
  C->SetWidth(120);
  C->SetItems({u"un", u"deux", u"trois"});
  std::string LJournal;
  C->OnSelect = [&](TComponent*) { LJournal += 'S'; };
  C->OnChange = [&](TComponent*) { LJournal += 'C'; };
  C->OnDropDown = [&](TComponent*) { LJournal += 'D'; };
  C->OnCloseUp = [&](TComponent*) { LJournal += 'U'; };
  C->ComboQt()->setFocus();
  Touche(C->ComboQt(), Qt::Key_Down);
  EXPECT_EQ(C->GetItemIndex(), 0);
  Touche(C->ComboQt(), Qt::Key_Down);
  EXPECT_EQ(C->GetItemIndex(), 1);
  EXPECT_EQ(LJournal, "SCSC");
  // The mouse drops the list down (Qt ignores a release that comes at once after, so the item is picked by keys).
  LJournal.clear();
  Cliquer(C->ComboQt(), C->ComboQt()->rect().center());
  ASSERT_TRUE(C->GetDroppedDown());
  QAbstractItemView* V = C->ComboQt()->view();
  Touche(V, Qt::Key_Down);
  Touche(V, Qt::Key_Return);
  EXPECT_EQ(C->GetItemIndex(), 2);
  EXPECT_FALSE(C->GetDroppedDown());
  // Closed before the change is told, as Windows does.
  EXPECT_EQ(LJournal, "DUSC");
}

// ---------------------------------------------------------------------------
// Spin edit

class SpinEssai : public TKVSpinEdit {
 public:
  using TKVSpinEdit::TKVSpinEdit;
  void TraiterToucheControle(uint16_t AKey) override { Touches += std::to_string(AKey) + " "; }
  std::string Touches;
};

TEST_F(Choix, SpinDispositionEtPasBornes) {
  auto* S = Dans<SpinEssai>();
  S->SetBounds(10, 10, 100, 60);
  EXPECT_EQ(S->GetHeight(), 20);
  EXPECT_EQ(S->BoutonHaut()->GetBoundsRect(), TRect(85, 0, 100, 10));
  EXPECT_EQ(S->BoutonBas()->GetBoundsRect(), TRect(85, 10, 100, 20));
  EXPECT_EQ(S->Edition()->GetBoundsRect(), TRect(0, 0, 85, 20));
  S->SetMinValue(0);
  S->SetMaxValue(3);
  S->SetValue(2);
  std::string LJournal;
  S->OnUpButtonClick = [&](TComponent* AEmetteur) { LJournal += AEmetteur == S->BoutonHaut() ? "H" : "h"; };
  S->OnDownButtonClick = [&](TComponent* AEmetteur) { LJournal += AEmetteur == S->BoutonBas() ? "B" : "b"; };
  Cliquer(S->BoutonHaut(), QPoint(5, 5));
  EXPECT_EQ(S->GetValue(), 3);
  // At the maximum: the value stays, no event.
  Cliquer(S->BoutonHaut(), QPoint(5, 5));
  EXPECT_EQ(S->GetValue(), 3);
  Cliquer(S->BoutonBas(), QPoint(5, 5));
  EXPECT_EQ(S->GetValue(), 2);
  EXPECT_EQ(LJournal, "HB");
  // The keys of the edit step it too, and the spin routes Escape, Enter and Tab.
  S->Edition()->SetFocus();
  ToucheQt(S->Edition(), Qt::Key_Up);
  EXPECT_EQ(S->GetValue(), 3);
  EXPECT_EQ(LJournal, "HBh");
  ToucheQt(S->Edition(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  ToucheQt(S->Edition(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(S->Touches, "27 13 ");
  // Disabled: the buttons and the edit with it.
  S->SetEnabled(false);
  EXPECT_FALSE(S->BoutonHaut()->GetEnabled());
  EXPECT_FALSE(S->Edition()->GetEnabled());
}

TEST_F(Choix, SpinRepeteTantQueLeBoutonEstTenu) {
  auto* S = Dans<TKVSpinEdit>();
  S->SetBounds(10, 10, 100, 20);
  S->SetValue(0);
  Presser(S->BoutonHaut(), QPoint(5, 5));
  FTemps.Avancer(450 + 3 * 150);
  Relacher(S->BoutonHaut(), QPoint(5, 5));
  // Three repeats, then the click of the release.
  EXPECT_GE(S->GetValue(), 3);
}

// ---------------------------------------------------------------------------
// List box

TEST_F(Choix, ListeSourisClavierEtDessinPropre) {
  auto* L = Dans<TKVListBox>();
  L->SetBounds(10, 10, 120, 100);
  L->SetItems({u"alpha", u"beta", u"gamma"});
  int LClics = 0;
  L->OnClick = [&](TComponent*) { ++LClics; };
  const QRect R = L->ListeQt()->visualItemRect(L->ListeQt()->item(1));
  Cliquer(L->ListeQt()->viewport(), R.center());
  EXPECT_EQ(L->GetItemIndex(), 1);
  EXPECT_EQ(LClics, 1);
  L->SetFocus();
  Touche(L->ListeQt(), Qt::Key_Down);
  EXPECT_EQ(L->GetItemIndex(), 2);
  EXPECT_EQ(L->ItemAtPos(TPoint{R.center().x(), R.center().y()}), 1);
  int LDessins = 0;
  L->OnDrawItem = [&](TComponent*, TCanvas&, int32_t, const TRect&, TOwnerDrawState) { ++LDessins; };
  L->ListeQt()->viewport()->grab();
  EXPECT_EQ(LDessins, 0);
  L->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  L->SetItemHeight(18);
  L->ListeQt()->viewport()->grab();
  EXPECT_EQ(LDessins, 3);
  EXPECT_EQ(L->ItemRect(1).Height(), 18);
}

// ---------------------------------------------------------------------------
// Self-closing list

class ListeAuto : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FListe = Creer<TAutoCloseListBox>(FFenetre);
    FListe->SetParent(FFenetre);
    FListe->OnHide = [this](TComponent*) { FJournal += 'H'; };
    FListe->OnCloseAccept = [this](TComponent*) { FJournal += 'A'; };
  }
  TAutoCloseListBox* FListe = nullptr;
  std::string FJournal;
};

TEST_F(ListeAuto, SousLaBoiteOuAuDessusPresDuBas) {
  const std::vector<String> LItems = {u"un",  u"deux", u"trois", u"quatre", u"cinq",
                                      u"six", u"sept", u"huit",  u"neuf",   u"dix"};
  FListe->Deroulement(TPoint{20, 30}, LItems, 90, 20, 0);
  ASSERT_TRUE(FListe->isVisible());
  EXPECT_TRUE(FListe->isWindow());
  TFont LPolice;
  LPolice.Assign(FListe->Font());
  const int32_t h = TaillePoliceADpi(&LPolice, u"0", 96).cy;
  const int32_t m = 4;
  const QPoint LBoite = FFenetre->mapToGlobal(QPoint(20, 30));
  EXPECT_EQ(FListe->RectEcran().Top, LBoite.y() + 21);
  EXPECT_EQ(FListe->RectEcran().Height(), m + (m + h) * 8);
  EXPECT_EQ(FListe->GetItemHeight(), m + h);
  EXPECT_GE(FListe->RectEcran().Width(), 90);
  // The window is activated by the window system: the focus follows.
  EXPECT_TRUE(AttendreQue([&] { return FListe->Focused(); }));
  FListe->Masquer();
  // Near the bottom of the work area, with more room above: above the box, shortened to the room there.
  const QRect Z = FFenetre->screen()->availableGeometry();
  const int32_t LBas = Z.top() + Z.height();
  const QPoint LPres = FFenetre->mapFromGlobal(QPoint(LBoite.x(), LBas - 30));
  FListe->SetDropDownCount(1000);
  const std::vector<String> LBeaucoup(200, u"élément");
  FListe->Deroulement(TPoint{LPres.x(), LPres.y()}, LBeaucoup, 90, 20, 5);
  const int32_t y = LBas - 30 + 21;
  const int32_t LHauteur = std::min(m + (m + h) * 200, std::max(y - Z.top(), LBas - y));
  EXPECT_EQ(FListe->RectEcran().Height(), LHauteur);
  EXPECT_EQ(FListe->RectEcran().Bottom, LBas - 30);
  EXPECT_EQ(FListe->GetItemIndex(), 5);
}

TEST_F(ListeAuto, EntreeCliqueEchapEtOrdreDesEvenements) {
  FListe->Deroulement(TPoint{20, 30}, {u"a", u"b", u"c"}, 90, 20, 0);
  Touche(FListe->ListeQt(), Qt::Key_Return);
  EXPECT_EQ(FJournal, "HA");
  EXPECT_FALSE(FListe->isVisible());
  FJournal.clear();
  FListe->Deroulement(TPoint{20, 30}, {u"a", u"b", u"c"}, 90, 20, 0);
  const QRect R = FListe->ListeQt()->visualItemRect(FListe->ListeQt()->item(2));
  Cliquer(FListe->ListeQt()->viewport(), R.center());
  EXPECT_EQ(FJournal, "HAH");
  EXPECT_EQ(FListe->GetItemIndex(), 2);
  FJournal.clear();
  FListe->Deroulement(TPoint{20, 30}, {u"a", u"b", u"c"}, 90, 20, 1);
  FListe->DeplacerSelection(true);
  EXPECT_EQ(FListe->GetItemIndex(), 2);
  FListe->DeplacerSelection(true);
  EXPECT_EQ(FListe->GetItemIndex(), 2);
  FListe->DeplacerSelection(false);
  EXPECT_EQ(FListe->GetItemIndex(), 1);
  Touche(FListe->ListeQt(), Qt::Key_Escape);
  EXPECT_EQ(FJournal, "H");
}

TEST_F(ListeAuto, PerteDuFocusHorsDeLaBoiteLaFerme) {
  FListe->SetComboRect(TRect(20, 30, 110, 50));
  FListe->Deroulement(TPoint{20, 30}, {u"a", u"b"}, 90, 20, 0);
  ASSERT_TRUE(AttendreQue([&] { return FListe->Focused(); }));
  // A click on the box: its window is activated, the list loses the focus and stays.
  QCursor::setPos(FFenetre->mapToGlobal(QPoint(40, 40)));
  ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  QApplication::processEvents();
  EXPECT_TRUE(FListe->isVisible());
  EXPECT_EQ(FJournal, "");
  // Elsewhere: it closes.
  FListe->Deroulement(TPoint{20, 30}, {u"a", u"b"}, 90, 20, 0);
  ASSERT_TRUE(AttendreQue([&] { return FListe->Focused(); }));
  QCursor::setPos(FFenetre->mapToGlobal(QPoint(300, 250)));
  ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  ASSERT_TRUE(AttendreQue([&] { return !FListe->isVisible(); }));
  EXPECT_EQ(FJournal, "H");
}

// ---------------------------------------------------------------------------
// Suggestion list

class SuggestionsEssai : public TSuggestListBox {
 public:
  using TSuggestListBox::TSuggestListBox;
  void ValiderSuggestion() override { Validees += Item(GetItemIndex()); }
  String Validees;
};

TEST_F(Choix, ListeDeSuggestionsSansPrendreLActivation) {
  auto* E = Dans<TKVEdit>();
  E->SetFocus();
  auto* S = Creer<SuggestionsEssai>(E);
  S->SetItems({u"<div>", u"<span>", u"<table>"});
  S->SetItemIndex(0);
  const QPoint P = E->mapToGlobal(QPoint(0, E->GetHeight()));
  S->AfficherFenetreControleSansActiver(TRect(P.x(), P.y(), P.x() + 120, P.y() + 60));
  EXPECT_TRUE(S->isVisible());
  EXPECT_TRUE(S->isWindow());
  EXPECT_TRUE(E->Focused());
  EXPECT_TRUE(S->TraiterTouche(VK_DOWN));
  EXPECT_EQ(S->GetItemIndex(), 1);
  EXPECT_TRUE(S->TraiterTouche(VK_RETURN));
  EXPECT_EQ(S->Validees, u"");  // after the event that asked it
  ASSERT_TRUE(AttendreQue([&] { return !S->Validees.empty(); }));
  EXPECT_EQ(S->Validees, u"<span>");
  EXPECT_FALSE(S->TraiterTouche(u'a'));
  // A double-click validates the item under the mouse.
  S->Validees.clear();
  QListWidget* L = S->ListeQt();
  const QRect R = L->visualItemRect(L->item(2));
  Presser(L->viewport(), R.center());
  Relacher(L->viewport(), R.center());
  EnvoyerSouris(L->viewport(), QEvent::MouseButtonDblClick, R.center(), Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(AttendreQue([&] { return !S->Validees.empty(); }));
  EXPECT_EQ(S->Validees, u"<table>");
  EXPECT_TRUE(S->TraiterTouche(VK_ESCAPE));
  EXPECT_FALSE(S->isVisible());
  EXPECT_FALSE(S->TraiterTouche(VK_DOWN));
}

}  // namespace
