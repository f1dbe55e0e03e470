// The tree view list under the pointer and the keys: the caption edit on the
// second click, the check click, creation with "+", drag and drop of nodes
// (never into their own subtree), and the dotted tree lines counted over a
// fixture tree.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "SupportArbre.h"
#include "base/DictionnaireExtensions.h"
#include "controls/DragControlOrvik.h"
#include "controls/FlatBoutonImage.h"
#include "grid_qt/EditeursListe.h"

using namespace arbre_essai;

namespace {

const std::vector<std::string> CArbreSouris = {"A", "  A1", "  A2", "    A21", "B", "C"};

void TaperEditeur(const char16_t* ATexte) {
  TCustomEdit* E = EditeurCelluleEnCours();
  ASSERT_NE(E, nullptr);
  for (QChar c : QString::fromUtf16(ATexte))
    ToucheArbre(E->LigneQt(), c.toUpper().unicode(), Qt::NoModifier, QString(c));
}
void ToucheEditeur(int AKey) {
  TCustomEdit* E = EditeurCelluleEnCours();
  ASSERT_NE(E, nullptr);
  ToucheArbre(E->LigneQt(), AKey);
}

TEST_F(ListeArbre, LEditionDuLibelleSeFaitAuSecondClic) {
  auto N = Remplir(CArbreSouris);
  T->SetActiverEdition(true);
  std::vector<String> LEditees;
  T->OnNodeEdited = [&](TKVTreeviewListe*, uint32_t, const TypeTreeNode& n) { LEditees.push_back(n.Caption); };
  const QPoint P = CentreRangee(1, BordTexte(N[u"B"]) + 10);
  // First click: B is selected, no editor opens (a modal editor would hang the click).
  bool LOuvert = false;
  DansLaBoucle([&] { LOuvert = EditeurCelluleEnCours() != nullptr; });
  ClicArbre(T->Grille(), P);
  QCoreApplication::processEvents();
  EXPECT_FALSE(LOuvert);
  EXPECT_EQ(Selection(), (std::vector<String>{u"B"}));
  EXPECT_TRUE(LEditees.empty());
  // Second click on the selected node's text: the editor opens over it.
  DansLaBoucle([] {
    TaperEditeur(u"Bis");
    ToucheEditeur(Qt::Key_Return);
  });
  ClicArbre(T->Grille(), P);
  EXPECT_EQ(T->GetNoeud(N[u"B"]).Caption, u"Bis");
  EXPECT_EQ(LEditees, (std::vector<String>{u"Bis"}));
  EXPECT_EQ(T->DerniereToucheEdition(), tvRetour);
  // A click left of the text (on the expand button's room) does not edit.
  LEditees.clear();
  ClicArbre(T->Grille(), CentreRangee(1, 2));
  EXPECT_TRUE(LEditees.empty());
  // OnNodeEditing refuses: no editor.
  T->OnNodeEditing = [](TKVTreeviewListe*, uint32_t, const TypeTreeNode&, String&, bool& a) { a = false; };
  ClicArbre(T->Grille(), P);
  EXPECT_TRUE(LEditees.empty());
  EXPECT_EQ(T->GetNoeud(N[u"B"]).Caption, u"Bis");
}

TEST_F(ListeArbre, SansEditionLeSecondClicNEditePas) {
  auto N = Remplir(CArbreSouris);
  const QPoint P = CentreRangee(1, BordTexte(N[u"B"]) + 10);
  ClicArbre(T->Grille(), P);
  ClicArbre(T->Grille(), P);
  EXPECT_EQ(T->GetNoeud(N[u"B"]).Caption, u"B");
  // F2 without ActiverEdition does nothing either.
  ToucheArbre(T->Grille(), Qt::Key_F2);
  EXPECT_EQ(EditeurCelluleEnCours(), nullptr);
}

TEST_F(ListeArbre, LeClicSurLaCaseBasculeLaCoche) {
  auto N = Remplir({"A", "B"});
  TypeTreeNode r = T->GetNoeud(N[u"B"]);
  r.SetCheckOpts(ncCheck);
  T->ModifierNoeud(N[u"B"], r);
  const int32_t d = BordTexte(N[u"B"]);
  const int32_t h = T->GetDefaultRowHeight();
  ClicArbre(T->Grille(), CentreRangee(1, d + h / 2));
  EXPECT_TRUE(T->GetNoeud(N[u"B"]).Checked);
  // Refused by OnNodeChecking: unchanged.
  T->OnNodeChecking = [](TKVTreeviewListe*, uint32_t, const TypeTreeNode&, bool& a) { a = false; };
  ClicArbre(T->Grille(), CentreRangee(1, d + h / 2));
  EXPECT_TRUE(T->GetNoeud(N[u"B"]).Checked);
  // A click on the text does not toggle.
  T->OnNodeChecking = nullptr;
  ClicArbre(T->Grille(), CentreRangee(1, d + h + 10));
  EXPECT_TRUE(T->GetNoeud(N[u"B"]).Checked);
}

TEST_F(ListeArbre, LePlusCreeUnNoeudGardeSurEntree) {
  auto N = Remplir(CArbreSouris);
  T->SetActiverCreation(true);
  T->SetActiverEdition(true);
  T->SetNoeudSelectionne(N[u"B"]);
  // Enter keeps the new node: B's first child, expanded into view and selected.
  DansLaBoucle([] {
    TaperEditeur(u"Neuf");
    ToucheEditeur(Qt::Key_Return);
  });
  T->Boutons().GetBoutonInterne(bPlus)->Click();
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"B", u"Neuf", u"C"}));
  EXPECT_EQ(Selection(), (std::vector<String>{u"Neuf"}));
  EXPECT_EQ(T->GetNoeud(T->GetPere(T->GetNoeudSelectionne())).Caption, u"B");
  // Escape drops it; the numeric-pad plus does the same as the button.
  DansLaBoucle([] {
    TaperEditeur(u"Perdu");
    ToucheEditeur(Qt::Key_Escape);
  });
  ToucheArbre(T->Grille(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"B", u"Neuf", u"C"}));
  // Nothing selected: a new top-level node first.
  T->Grille()->Selection().ViderSelection();
  DansLaBoucle([] {
    TaperEditeur(u"Premier");
    ToucheEditeur(Qt::Key_Return);
  });
  T->CreerNoeud();
  EXPECT_EQ(Lignes().front(), u"Premier");
  EXPECT_EQ(Selection(), (std::vector<String>{u"Premier"}));
}

// --- Drag and drop, with the mouse as the window system sends it.

class GlisserArbre : public ListeArbre {
 protected:
  void SetUp() override {
    ListeArbre::SetUp();
    N = Remplir(CArbreSouris);
    T->SetActiverDragDrop(true);
    T->DeployerNoeud(N[u"A"], true);
    T->OnDragInfos = [this](TKVTreeviewListe*, TDragControlOrvik* d, TDragState, const TypeNodeInfo&,
                            const TypeNodeInfo& c) {
      Survols.push_back({c.Node.Caption, d->GetAcceptDrag(), d->Hint, d->GetLookDragAction()});
    };
  }
  // Pressed on a row, moved away and over another row (at an offset from its top), released there.
  void Glisser(int32_t ADe, int32_t AVers, int32_t ADecalageY = -1) {
    TOrvikListe* G = T->Grille();
    const QPoint P = CentreRangee(ADe);
    SourisArbre(G, QEvent::MouseButtonPress, P);
    const TRect R = G->CellRect(0, AVers);
    const QPoint Q(P.x(), ADecalageY < 0 ? (R.Top + R.Bottom) / 2 : R.Top + ADecalageY);
    EnvoyerSouris(G, QEvent::MouseMove, QPoint(P.x() + 1, (P.y() + Q.y()) / 2), Qt::NoButton, Qt::LeftButton);
    EnvoyerSouris(G, QEvent::MouseMove, Q, Qt::NoButton, Qt::LeftButton);
    SourisArbre(G, QEvent::MouseButtonRelease, Q);
  }
  struct TSurvol {
    String Cible;
    bool Accepte;
    String Hint;
    TDragAction Action;
  };
  std::map<String, uint32_t> N;
  std::vector<TSurvol> Survols;
};

TEST_F(GlisserArbre, UnDepotSurUnDescendantOuSurLuiMemeEstRefuse) {
  // Rows: A A1 A2 A21 B C. A onto A21, its grand-child.
  Glisser(0, 3);
  ASSERT_FALSE(Survols.empty());
  EXPECT_EQ(Survols.back().Cible, u"A21");
  EXPECT_FALSE(Survols.back().Accepte);
  EXPECT_EQ(Survols.back().Hint, u"Cette action n'est pas possible");
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A1", u"A2", u"A21", u"B", u"C"}));
  // Even when a handler makes it a drop inside the descendant, the tree stays whole.
  T->OnDropInfos = [this](TKVTreeviewListe*, TDragControlOrvik*, TDropTargetInfo, const TypeNodeInfo&, TypeNodeInfo& d,
                          TypeDropKind& k, bool& a) {
    T->GetInfosNoeudLigne(T->Table()->NumeroEnLigne(N[u"A21"]), d);
    k = dkInside;
    a = true;
  };
  TDragControlOrvik LDrag(T->Grille(), dlaChangerPosition);
  LDrag.SetLookDragAction(dlaInsererDedans);
  T->DoDropInfos(&LDrag, dtiExchangePos, {0, 0}, {0, 1});
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A1", u"A2", u"A21", u"B", u"C"}));
  EXPECT_EQ(T->GetPere(N[u"A"]), 0U);
}

TEST_F(GlisserArbre, UnDepotAilleursDeplaceLeNoeud) {
  // A2 (with A21) onto C, placed after it (dragging down onto a node that takes positions only).
  Glisser(2, 5);
  ASSERT_FALSE(Survols.empty());
  EXPECT_TRUE(Survols.back().Accepte);
  EXPECT_EQ(Survols.back().Action, dlaChangerPosition);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A1", u"B", u"C", u"A2", u"A21"}));
  EXPECT_EQ(Selection(), (std::vector<String>{u"A2"}));
  EXPECT_EQ(T->GetPere(N[u"A2"]), 0U);
}

TEST_F(GlisserArbre, DeposerDedansOuAutourSelonLaMoitieDeLaCible) {
  for (const char16_t* c : {u"B", u"C"}) {
    TypeTreeNode r = T->GetNoeud(N[c]);
    r.ActionDrop = TypeActionDrop{adDropIn, adMovePos};
    T->ModifierNoeud(N[c], r);
  }
  // A1 dragged down onto B's upper half: inside B.
  Glisser(1, 4, 2);
  EXPECT_EQ(Survols.back().Action, dlaInsererDedans);
  EXPECT_EQ(T->GetPere(N[u"A1"]), N[u"B"]);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A2", u"A21", u"B", u"A1", u"C"}));
  // A21 dragged down onto C's lower half: after C.
  Survols.clear();
  Glisser(2, 5, T->GetDefaultRowHeight() - 2);
  EXPECT_EQ(Survols.back().Action, dlaChangerPosition);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A2", u"B", u"A1", u"C", u"A21"}));
  // Inside its own parent only (adDropIn alone): refused.
  TypeTreeNode b = T->GetNoeud(N[u"B"]);
  b.ActionDrop = TypeActionDrop{adDropIn};
  T->ModifierNoeud(N[u"B"], b);
  Survols.clear();
  Glisser(3, 2);
  EXPECT_FALSE(Survols.back().Accepte);
  EXPECT_EQ(T->GetPere(N[u"A1"]), N[u"B"]);
}

TEST_F(GlisserArbre, LeGlisserPorteLOrigine) {
  TypeNodeInfo LOrigine;
  T->OnDragCreate = [&](TKVTreeviewListe*, const TypeNodeInfo&, TDragControlOrvik* d) {
    LOrigine = d->DicoExtensions().GetExtension<ITreeviewDragInfo>()->GetOriginNodeInfo();
    return false;  // vetoed: nothing moves
  };
  Glisser(2, 5);
  EXPECT_EQ(LOrigine.Numero, N[u"A2"]);
  EXPECT_EQ(LOrigine.Index, 1);
  EXPECT_EQ(LOrigine.AbsoluteIndex, 2);
  EXPECT_TRUE(Survols.empty());
  EXPECT_EQ(T->GetPere(N[u"A2"]), N[u"A"]);
}

// --- Tree lines over a fixture tree, every node expanded:
//   row 0 A, 1 A1, 2 A2, 3 A21, 4 B, 5 C.
TEST_F(ListeArbre, LignesDeLArbreComptees) {
  auto N = Remplir(CArbreSouris);
  T->DeployerNoeud(N[u"A"], true);
  const std::vector<TSegmentArbre> S = T->CalculerLignesArbre();
  std::vector<TSegmentArbre> H, V;
  for (const TSegmentArbre& s : S) (s.Vertical ? V : H).push_back(s);
  ASSERT_EQ(H.size(), 6U) << "un raccord par ligne";
  const std::vector<int32_t> LNiveaux = {1, 2, 2, 3, 1, 1};
  for (size_t i = 0; i < H.size(); ++i) {
    const TRect R = T->Grille()->CellRect(0, int32_t(i), false);
    EXPECT_EQ(H[i].Niveau, LNiveaux[i]) << i;
    EXPECT_EQ(H[i].Y1, (R.Top + R.Bottom) / 2) << i;
  }
  // The vertical lines: A's children (rows 1-2), A2's child (row 3), the top level (rows 0-5).
  ASSERT_EQ(V.size(), 3U);
  auto Milieu = [&](int32_t r) {
    const TRect R = T->Grille()->CellRect(0, r, false);
    return (R.Top + R.Bottom) / 2;
  };
  auto Haut = [&](int32_t r) { return T->Grille()->CellRect(0, r, false).Top; };
  EXPECT_EQ(V[0].Niveau, 3);
  EXPECT_EQ(V[0].Y2, Milieu(3));
  EXPECT_LE(V[0].Y1, Haut(3));
  EXPECT_EQ(V[1].Niveau, 2);
  EXPECT_LE(V[1].Y1, Haut(1));
  EXPECT_EQ(V[1].Y2, Milieu(2)) << "la ligne de A s'arrete a son dernier fils";
  EXPECT_EQ(V[2].Niveau, 1);
  EXPECT_EQ(V[2].Y1, Milieu(0));
  EXPECT_EQ(V[2].Y2, Milieu(5));
  // The levels stand apart, deeper to the right.
  EXPECT_LT(V[2].X1, V[1].X1);
  EXPECT_LT(V[1].X1, V[0].X1);
  // Collapsing A leaves the top level and three connectors.
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  T->Table()->Deployer(N[u"A"], false, LImposer, LSelection);
  size_t LVerticales = 0, LRaccords = 0;
  for (const TSegmentArbre& s : T->CalculerLignesArbre()) (s.Vertical ? LVerticales : LRaccords)++;
  EXPECT_EQ(LVerticales, 1U);
  EXPECT_EQ(LRaccords, 3U);
  T->SetShowLines(false);
  T->Vider();
  EXPECT_TRUE(T->CalculerLignesArbre().empty());
}

}  // namespace
