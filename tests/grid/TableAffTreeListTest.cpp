/*
 * Checks the tree table TTableAffTreeList, first by random operations compared with a simple
 * model, then by edge cases, lazy loading, deletions, HTML documents and check propagation. Number
 * 0 stands for the root as a parent and for "no node" as a result, and shown lines count from 1.
 * Changes recompute numbering, levels, visibility and shown order unless a DebutMiseAJour bracket
 * is open, in which case the results are compared after FinMiseAJour. Callbacks can veto
 * deletions, collapses and automatic collapses through a bool reference.
 */
#include "grid/TableAffTreeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "CrochetTemporaire.h"
#include "SupportGrid.h"
#include "base/DocumentHtml.h"

using namespace grid_essai;

namespace {

using TArbre = TTable<TTableAffTreeList>;

TypeTreeNode Noeud(const char16_t* ACaption) { return TypeTreeNode::DefaultTreeNode(ACaption, nullptr); }

// --- A random sequence of tree operations against a plain model: parents,
// ordered children and expansion; after every step the numbering, the depths,
// the visibility and the shown order must be the model's pre-order.

struct TModeleArbre {
  // The root 0 has its entry from the start. PreOrdre reads with at(), which throws on a missing
  // key, so a node needs an entry here even without children.
  std::map<uint32_t, std::vector<uint32_t>> Fils{{0, {}}};
  // The root has no entry; top-level nodes hold 0, which ends the upward walk in Descend.
  std::map<uint32_t, uint32_t> Pere;
  std::map<uint32_t, bool> Deploye;

  // Walks up from n to the root. It is also true when both are the same node, and false when ADe
  // is 0.
  bool Descend(uint32_t ADe, uint32_t n) const {
    for (uint32_t p = n; p != 0; p = Pere.at(p))
      if (p == ADe) return true;
    return false;
  }
  // Unlinks n from the list of its parent and nothing more. Pere[n] keeps the old value, so
  // callers change it afterwards. n must be in that list, as erasing end() is undefined.
  void Retirer(uint32_t n) {
    auto& f = Fils[Pere[n]];
    f.erase(std::find(f.begin(), f.end(), n));
  }
  // A node that loses its last child ends up collapsed; the root is exempt because it has no
  // expansion state.
  void ReplierSiVide(uint32_t p) {
    if (p != 0 && Fils[p].empty()) Deploye[p] = false;
  }
  // A node is written before its children, which gives the pre-order. A child is visible when its
  // parent is visible and also expanded, so one collapsed ancestor hides the whole branch below.
  void PreOrdre(uint32_t n, int32_t AProfondeur, bool AVisible,
                std::vector<std::tuple<uint32_t, int32_t, bool>>& r) const {
    for (uint32_t f : Fils.at(n)) {
      r.emplace_back(f, AProfondeur, AVisible);
      PreOrdre(f, AProfondeur + 1, AVisible && Deploye.at(f), r);
    }
  }
  // Drops the node and its descendants but not the entry in the parent's list. Retirer has to run
  // before it, as it still needs Pere[n].
  void Supprimer(uint32_t n) {
    for (uint32_t f : std::vector<uint32_t>(Fils[n])) Supprimer(f);
    Fils.erase(n);
    Pere.erase(n);
    Deploye.erase(n);
  }
};

TEST(TableAffTreeListDifferentiel, NumerotationContreUnParcoursPrefixe) {
  // Fixed seeds replay the same sequence on each run, and the trace tells which one failed.
  for (uint32_t LGraine : {7u, 8u, 9u}) {
    SCOPED_TRACE(LGraine);
    std::mt19937 LAlea(LGraine);
    auto Alea = [&](int n) { return int(LAlea() % uint32_t(n)); };
    TArbre t;
    TModeleArbre m;
    // Picks an existing node, or 0 when the tree is empty.
    auto Hasard = [&]() -> uint32_t {
      if (m.Pere.empty()) return 0;
      auto it = m.Pere.begin();
      std::advance(it, Alea(int(m.Pere.size())));
      return it->first;
    };
    bool LCrochet = false;
    for (int LPas = 0; LPas < 400; ++LPas) {
      // Out of 100 draws: 30 additions, 15 insertions, 15 moves, 8 swaps, 7 deletions, 20
      // expansion changes, and 5 that open or close the bracket.
      int c = Alea(100);
      // Deletions and expansion changes keep the numbers (their order still holds); the others renumber.
      bool LRenumerote = c < 45 || m.Pere.size() < 3;
      // Below three nodes an addition is forced, so the other branches find nodes to work on.
      if (c < 30 || m.Pere.size() < 3) {
        uint32_t p = Alea(4) == 0 ? 0 : Hasard();
        int32_t LMode = Alea(2) ? CModePremierFils : CModeDernierFils;
        uint32_t n = t->AjouterNoeud(p, LMode, Noeud(u"n"));
        ASSERT_NE(n, 0u);
        auto& f = m.Fils[p];
        f.insert(LMode == CModePremierFils ? f.begin() : f.end(), n);
        // The bare access creates the empty list of children that PreOrdre expects.
        m.Fils[n];
        m.Pere[n] = p;
        m.Deploye[n] = false;
      } else if (c < 45) {
        uint32_t s = Hasard();
        int32_t LMode = Alea(4);
        uint32_t n = t->InsererNoeud(s, LMode, Noeud(u"i"));
        ASSERT_NE(n, 0u);
        uint32_t p = m.Pere[s];
        auto& f = m.Fils[p];
        size_t i = size_t(std::find(f.begin(), f.end(), s) - f.begin());
        // Mode 0 puts the node before s, 1 after it, 2 first and 3 last among the siblings. With
        // three siblings and s at index 1, the new node goes to 1, 2, 0 or 3.
        size_t LOu = LMode == 0 ? i : LMode == 1 ? i + 1 : LMode == 2 ? 0 : f.size();
        f.insert(f.begin() + std::ptrdiff_t(LOu), n);
        m.Fils[n];
        m.Pere[n] = p;
        m.Deploye[n] = false;
      } else if (c < 60) {
        uint32_t s = Hasard(), d = Hasard();
        TypeDropKind k = TypeDropKind(Alea(3));
        // A node can't be moved onto itself or into its own branch, which would cut that branch
        // off from the root.
        bool LPossible = s != d && !m.Descend(s, d);
        ASSERT_EQ(t->DeplacerNoeud(s, d, k), LPossible);
        if (!LPossible) continue;
        LRenumerote = true;
        if (k == dkInside) {
          uint32_t o = m.Pere[s];
          m.Retirer(s);
          // When the target is already the parent, its list may be empty for a moment but gets the
          // node back on the next line, so it must not collapse.
          if (o != d) m.ReplierSiVide(o);
          m.Fils[d].push_back(s);
          m.Pere[s] = d;
          // Dropping inside expands the target, whatever its state was.
          m.Deploye[d] = true;
        } else if (m.Pere[s] == m.Pere[d]) {
          auto& f = m.Fils[m.Pere[s]];
          auto i = std::find(f.begin(), f.end(), s) - f.begin();
          // Both positions are taken before the erase, and the node is inserted at the old index
          // of the target whatever k is. In [a, b, c], a dropped on c gives [b, c, a], and c
          // dropped on a gives [c, a, b].
          auto j = std::find(f.begin(), f.end(), d) - f.begin();
          f.erase(f.begin() + i);
          f.insert(f.begin() + j, s);
        } else {
          uint32_t o = m.Pere[s];
          auto& q = m.Fils[m.Pere[d]];
          auto j = std::find(q.begin(), q.end(), d) - q.begin();
          // Under another parent the drop kind counts: dkUp goes before the target, dkDown after
          // it. The insertion precedes Retirer, which finds the old list through Pere[s]; the
          // parent is therefore replaced last.
          q.insert(q.begin() + (k == dkUp ? j : j + 1), s);
          m.Retirer(s);
          m.ReplierSiVide(o);
          m.Pere[s] = m.Pere[d];
        }
      } else if (c < 68) {
        uint32_t n = Hasard();
        int32_t LSens = Alea(2) ? 1 : -1;
        auto& f = m.Fils[m.Pere[n]];
        auto i = std::find(f.begin(), f.end(), n) - f.begin();
        // The first sibling can't go up, nor the last one down.
        bool LPossible = LSens == 1 ? i + 1 < std::ptrdiff_t(f.size()) : i > 0;
        ASSERT_EQ(t->DeplacerParmiFreres(n, LSens), LPossible);
        if (LPossible) std::swap(f[size_t(i)], f[size_t(i + LSens)]);
        // A refused swap leaves the numbers as they were.
        LRenumerote = LPossible;
      } else if (c < 75) {
        std::vector<uint32_t> s{Hasard()};
        // The second draw may repeat the first node or fall in its branch, which tests overlapping
        // selections.
        if (Alea(2)) s.push_back(Hasard());
        t->SupprimerNoeuds(s);
        for (uint32_t n : s) {
          // This one has already gone with an earlier node of the selection.
          if (!m.Pere.count(n)) continue;
          uint32_t p = m.Pere[n];
          m.Retirer(n);
          m.ReplierSiVide(p);
          m.Supprimer(n);
        }
      } else if (c < 95) {
        uint32_t n = Hasard();
        bool v = Alea(3) != 0;
        // Without children neither expanding nor collapsing is accepted.
        bool LPossible = !m.Fils[n].empty();
        bool LImposer = false;
        std::vector<uint32_t> LSelection;
        ASSERT_EQ(t->Deployer(n, v, LImposer, LSelection), LPossible);
        if (LPossible) m.Deploye[n] = v;
      } else if (!LCrochet) {
        EXPECT_TRUE(t->DebutMiseAJour());
        // The bracket doesn't nest: a second opening answers false, and a single FinMiseAJour
        // closes it.
        EXPECT_FALSE(t->DebutMiseAJour());
        LCrochet = true;
      } else {
        EXPECT_TRUE(t->FinMiseAJour());
        LCrochet = false;
      }
      // With the bracket open the table isn't compared, though the results of the operations still
      // are. On the step that closes it LRenumerote is false, so the numbers are then checked for
      // order alone.
      if (LCrochet) continue;
      std::vector<std::tuple<uint32_t, int32_t, bool>> LOrdre;
      m.PreOrdre(0, 1, true, LOrdre);
      ASSERT_EQ(t->GetNombreNoeuds(), int32_t(LOrdre.size()));
      std::vector<uint32_t> LAffiches;
      int32_t LNiveauMax = 1;
      int32_t LPrecedent = 0;
      for (size_t r = 0; r < LOrdre.size(); ++r) {
        auto [n, LProfondeur, LVisible] = LOrdre[r];
        TypeTreeNode x;
        ASSERT_TRUE(t->LireNoeud(n, x));
        if (LRenumerote) {
          // After a renumbering the numbers are exactly 1, 2, 3 and so on in pre-order.
          ASSERT_EQ(x.ChampTri, int32_t(r + 1)) << "step " << LPas << " node " << n;
        }
        // Otherwise gaps are accepted: deleting the second of four leaves 1, 3, 4, which still
        // sorts correctly.
        ASSERT_GT(x.ChampTri, LPrecedent) << "step " << LPas << " node " << n;
        LPrecedent = x.ChampTri;
        ASSERT_EQ(x.Level, LProfondeur);
        ASSERT_EQ(x.Visible, LVisible) << "step " << LPas << " node " << n;
        ASSERT_EQ(x.EstDeploye, m.Deploye[n]) << "step " << LPas << " node " << n;
        ASSERT_EQ(x.NumeroPere, m.Pere[n]);
        ASSERT_EQ(x.NumerosFils.Items(), m.Fils[n]);
        if (LVisible) LAffiches.push_back(n);
        LNiveauMax = std::max(LNiveauMax, LProfondeur);
      }
      ASSERT_EQ(t->GetIndexAffiche()->GetNumeros(), LAffiches);
      ASSERT_EQ(t->GetNombreLignes(), int32_t(LAffiches.size()));
      if (LRenumerote) {
        ASSERT_EQ(t->NiveauMax(), LNiveauMax);
      }
      // Lines start at 1 in this table, leaving 0 for a node that isn't shown.
      for (size_t k = 0; k < LAffiches.size(); ++k) ASSERT_EQ(t->NumeroEnLigne(LAffiches[k]), int32_t(k + 1));
      if (!LOrdre.empty()) {
        ASSERT_EQ(t->GetPremierNoeud(), std::get<0>(LOrdre.front()));
        ASSERT_EQ(t->GetDernierNoeud(), std::get<0>(LOrdre.back()));
      }
    }
  }
}

// --- Edge cases

TEST(TableAffTreeList, AjoutsNumerotationEtVisibilite) {
  TArbre t;
  int LRecalculs = 0;
  t->SurRecalcul = [&] { ++LRecalculs; };
  EXPECT_EQ(t->AjouterNoeud(99, CModeDernierFils, Noeud(u"x")), 0u);
  EXPECT_EQ(t->AjouterNoeud(0, 1, Noeud(u"x")), 0u);  // no node outside the tree
  EXPECT_EQ(t->GetNombreNoeuds(), 0);
  // Refused additions don't trigger a recalculation.
  EXPECT_EQ(LRecalculs, 0);
  uint32_t a = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"a"));
  uint32_t b = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"b"));
  uint32_t c = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"c"));
  TypeTreeNode LAvecImages = Noeud(u"b1");
  LAvecImages.LeftImageIndex = TypeListe<int32_t>{1, 2, 3};
  uint32_t b1 = t->AjouterNoeud(b, CModeDernierFils, LAvecImages);
  // One recalculation for each of the four accepted additions, as no bracket is open.
  EXPECT_EQ(LRecalculs, 4);
  auto Lire = [&](uint32_t n) {
    TypeTreeNode x;
    t->LireNoeud(n, x);
    return x;
  };
  EXPECT_EQ(Lire(a).ChampTri, 1);
  EXPECT_EQ(Lire(b).ChampTri, 2);
  // b1 was added last but follows its parent b, which pushes c from 3 to 4.
  EXPECT_EQ(Lire(b1).ChampTri, 3);
  EXPECT_EQ(Lire(c).ChampTri, 4);
  EXPECT_EQ(Lire(b1).Level, 2);
  EXPECT_EQ(Lire(c).Level, 1);
  EXPECT_EQ(t->NiveauMax(), 2);
  // The widest node carries three left images.
  EXPECT_EQ(t->MaxImagesGauche(), 3);
  EXPECT_FALSE(Lire(b1).Visible);
  // Four nodes but three lines, as b is still collapsed.
  EXPECT_EQ(t->GetNombreLignes(), 3);
  EXPECT_EQ(t->NumeroEnLigne(b1), 0);
  // The false here is not the expansion state: the call expands b, and b1 becomes visible.
  t->DeployerNoeud(b, false);
  EXPECT_TRUE(Lire(b1).Visible);
  EXPECT_EQ(t->LigneEnNumero(3), b1);
  EXPECT_EQ(t->LigneEnNumero(5), 0u);
  // A top-level node answers -1 even though the root lists it as a child; b1 is the first child of
  // b and gives 0.
  EXPECT_EQ(t->GetIndexFils(b), -1);
  EXPECT_EQ(t->GetIndexFils(b1), 0);
  EXPECT_EQ(t->GetNombreFils(b), 1);
  // The root isn't counted here, although GetPremierFils and GetDernierFils accept it just below.
  EXPECT_EQ(t->GetNombreFils(0), 0);
  // The result is one more than the level: 1 for the root, 2 for a, 3 for b1.
  EXPECT_EQ(t->GetNombreNiveaux(0), 1);
  EXPECT_EQ(t->GetNombreNiveaux(a), 2);
  EXPECT_EQ(t->GetNombreNiveaux(b1), 3);
  EXPECT_EQ(t->GetPremierFils(0), a);
  EXPECT_EQ(t->GetDernierFils(0), c);
  EXPECT_EQ(t->GetDernierFils(a), 0u);
  EXPECT_EQ(t->GetFrereSuivant(a), b);
  EXPECT_EQ(t->GetFrereSuivant(c), 0u);
  EXPECT_EQ(t->GetFrerePrecedent(a), 0u);
  EXPECT_EQ(t->GetPere(b1), b);
  EXPECT_EQ(t->DernieresBranches().Items(), std::vector<uint32_t>{});  // the last top-level node has no child
  t->AjouterNoeud(c, CModeDernierFils, Noeud(u"c1"));
  EXPECT_EQ(t->DernieresBranches().Items(), std::vector<uint32_t>{c});
  bool LBas, LHaut;
  // b stands between a and c, so it can go both ways; a comes first and can only go down.
  t->EtatFleches(b, LBas, LHaut);
  EXPECT_TRUE(LBas && LHaut);
  t->EtatFleches(a, LBas, LHaut);
  EXPECT_TRUE(LBas && !LHaut);
  TypeInfoCumul LInfos;
  EXPECT_TRUE(t->GetInfosCumul(b1, LInfos));
  EXPECT_EQ(LInfos.GetLevel(), 2);
  // One more than the deepest level of the tree, which is 2.
  EXPECT_EQ(LInfos.GetLevelMax(), 3);
  EXPECT_EQ(LInfos.DessinCumul, dcLigneCustom);
  EXPECT_FALSE(LInfos.AvecCouleurs);
  EXPECT_FALSE(t->GetInfosCumul(99, LInfos));
  // b is expanded, but c has just received a child and is still collapsed.
  EXPECT_FALSE(t->EstToutDeploye());
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  EXPECT_TRUE(t->ToutDeployer(true, LImposer, LSelection));
  EXPECT_TRUE(t->EstToutDeploye());
  // Through the interface.
  TRef<ITreeTabAffList> i = TRef(t.get());
  // With everything expanded the five nodes a, b, b1, c and c1 are all lines.
  EXPECT_EQ(i->GetNombreLignes(), 5);
  EXPECT_EQ(i->GetIndexTri(), t->GetIndexAffiche());
  EXPECT_EQ(i->GetArborescent(), 1);
  EXPECT_EQ(Supports<IInterfaceurListe>(i.Get()).Get(), static_cast<IInterfaceurListe*>(i.Get()));
  EXPECT_EQ(t->EcrireNoeud(99, Noeud(u"?")), -4);
  TypeTreeNode r = t->GetRacine();
  EXPECT_TRUE(r.Visible && r.EstDeploye);
  EXPECT_EQ(r.NumerosFils.Count(), 3);
}

TEST(TableAffTreeList, ChargementParesseuxEtEvenementsDeDeploiement) {
  TArbre t;
  TypeTreeNode LParesseux = Noeud(u"paresseux");
  // Announces children that don't exist yet.
  LParesseux.HasChildren = true;
  uint32_t p = t->AjouterNoeud(0, CModeDernierFils, LParesseux);
  uint32_t f = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"feuille"));
  // The single 0 stands for children still to be loaded. An ordinary leaf gives an empty list.
  EXPECT_EQ(t->GetListeFils(p, false, true), std::vector<uint32_t>{0});
  EXPECT_EQ(t->GetListeFils(f, false, true), std::vector<uint32_t>{});
  // Without the event it expands with no children.
  t->DeployerNoeud(p, false);
  TypeTreeNode x;
  t->LireNoeud(p, x);
  EXPECT_TRUE(x.EstDeploye);
  // With the event: only when the event made children.
  uint32_t q = t->AjouterNoeud(0, CModeDernierFils, LParesseux);
  bool LCreer = false;
  t->OnAvantDeploiement = [&](TTableAffTreeList* s, uint32_t n, const TypeTreeNode&, bool&) {
    // The callback may change the tree while the expansion is in progress; the table looks at the
    // children after it returns.
    if (LCreer) s->AjouterNoeud(n, CModeDernierFils, Noeud(u"créé"));
  };
  t->DeployerNoeud(q, false);
  t->LireNoeud(q, x);
  // The event ran without creating a child, so the node stays collapsed and can be tried again.
  EXPECT_FALSE(x.EstDeploye);
  LCreer = true;
  t->DeployerNoeud(q, false);
  t->LireNoeud(q, x);
  EXPECT_TRUE(x.EstDeploye);
  EXPECT_EQ(t->GetNombreFils(q), 1);
  // A refused collapse.
  t->OnAvantRepli = [](TTableAffTreeList*, uint32_t, const TypeTreeNode&, bool& a) { a = false; };
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  // The refusal comes back through the reference and makes Deployer answer false.
  EXPECT_FALSE(t->Deployer(q, false, LImposer, LSelection));
  EXPECT_FALSE(t->Deployer(f, true, LImposer, LSelection));  // no children
}

TEST(TableAffTreeList, SuppressionRepliEtDeplacementDedans) {
  TArbre t;
  uint32_t a = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"a"));
  uint32_t a1 = t->AjouterNoeud(a, CModeDernierFils, Noeud(u"a1"));
  uint32_t a11 = t->AjouterNoeud(a1, CModeDernierFils, Noeud(u"a11"));
  uint32_t b = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"b"));
  uint32_t b1 = t->AjouterNoeud(b, CModeDernierFils, Noeud(u"b1"));
  t->DeployerNoeud(a, true);
  t->DeployerNoeud(b, false);
  std::vector<uint32_t> LDemandes;
  t->OnAvantSuppression = [&](TTableAffTreeList*, std::span<const uint32_t> n, bool&) {
    // The span is only a view, so its numbers are copied to be read after the call.
    LDemandes.assign(n.begin(), n.end());
  };
  int LAuto = 0;
  bool LRefuser = true;
  t->OnAvantRepliAuto = [&](TTableAffTreeList*, uint32_t, const TypeTreeNode&, bool& ok) {
    ++LAuto;
    ok = !LRefuser;
  };
  uint32_t LUn[] = {a1};
  t->SupprimerNoeuds(LUn);
  // The event receives the whole branch and not just the node asked for.
  EXPECT_EQ(LDemandes, (std::vector<uint32_t>{a1, a11}));
  EXPECT_FALSE(t->ArticleExiste(a11));
  TypeTreeNode x;
  t->LireNoeud(a, x);
  // a has lost its only child, but the callback refused the automatic collapse.
  EXPECT_TRUE(x.EstDeploye);  // refused
  LRefuser = false;
  uint32_t LDeux[] = {b1};
  t->SupprimerNoeuds(LDeux);
  t->LireNoeud(b, x);
  EXPECT_FALSE(x.EstDeploye);
  // One request per deletion, counted even when it was refused.
  EXPECT_EQ(LAuto, 2);
  // A refused deletion changes nothing.
  t->OnAvantSuppression = [](TTableAffTreeList*, std::span<const uint32_t>, bool& ok) { ok = false; };
  uint32_t LTrois[] = {a};
  t->SupprimerNoeuds(LTrois);
  EXPECT_TRUE(t->ArticleExiste(a));
  // Moving inside a collapsed target expands it; a node never goes into its own subtree.
  uint32_t c = t->AjouterNoeud(0, CModeDernierFils, Noeud(u"c"));
  EXPECT_TRUE(t->DeplacerNoeud(c, b, dkInside));
  t->LireNoeud(b, x);
  // b had collapsed when it lost b1, so its expansion comes from the move.
  EXPECT_TRUE(x.EstDeploye);
  EXPECT_EQ(t->GetPere(c), b);
  EXPECT_FALSE(t->DeplacerNoeud(b, c, dkInside));
  EXPECT_FALSE(t->DeplacerNoeud(b, b, dkUp));
  // Custom order of the children.
  uint32_t d = t->AjouterNoeud(0, CModePremierFils, Noeud(u"d"));
  // Reads the node before writing it back, because EcrireNoeud takes a whole node and the other
  // fields have to be kept.
  auto Cle = [&](uint32_t n, int32_t k) {
    t->LireNoeud(n, x);
    x.CustomSortIndex = k;
    t->EcrireNoeud(n, x);
  };
  Cle(d, 9);
  Cle(a, 1);
  Cle(b, 5);
  t->CustomSortNode(0, true);
  // The order was d, a, b; the keys 1, 5 and 9 make it a, b, d.
  EXPECT_EQ(t->GetListeFils(0, true, true), (std::vector<uint32_t>{a, b, d}));
  EXPECT_EQ(t->LigneEnNumero(1), a);
  t->Vider();
  EXPECT_EQ(t->GetNombreNoeuds(), 0);
  EXPECT_EQ(t->GetRacine().NumerosFils.Count(), 0);
}

// The documents of the nodes go with them, through the HTML library's services.
TEST(TableAffTreeList, DocumentsHtmlLiberes) {
  // Static so that the service functions can use it without a capture. It outlives the test, hence
  // the clear when the test is repeated.
  static std::vector<String> GJournal;
  GJournal.clear();
  {
    // Declared before the table, so it is destroyed after it. The table still needs these services
    // when it releases its last document.
    const TCrochetTemporaire LServices(DefinirServicesDocumentHtml,
                                       {[](const String& h) {
                                          GJournal.push_back(u"+" + h);
                                          // A plain String stands in for the document, so
                                          // releasing it can log its source.
                                          return reinterpret_cast<THtmlDocument*>(new String(h));
                                        },
                                        [](THtmlDocument* d) {
                                          auto* s = reinterpret_cast<String*>(d);
                                          GJournal.push_back(u"-" + *s);
                                          delete s;
                                        },
                                        [](const THtmlDocument* d) { return *reinterpret_cast<const String*>(d); }},
                                       {});
    TArbre t;
    uint32_t a = t->AjouterNoeud(0, CModeDernierFils, TypeTreeNode::DefaultHtmlTreeNode(u"<b>a</b>", nullptr));
    t->AjouterNoeud(0, CModeDernierFils, TypeTreeNode::DefaultHtmlTreeNode(u"<i>b</i>", nullptr));
    TypeTreeNode x;
    t->LireNoeud(a, x);
    EXPECT_EQ(SourceDocumentHtml(x.HtmlDocument), u"<b>a</b>");
    // x held the pointer of the old document, which isn't released here: the table does so when
    // the node is written.
    x.HtmlDocument = CreerDocumentHtml(u"<u>a2</u>");
    t->EcrireNoeud(a, x);  // the replaced document goes
    uint32_t LUn[] = {a};
    t->SupprimerNoeuds(LUn);
  }  // the last one goes with the table
  // The three releases come in turn from the write, the deletion and the end of the table.
  EXPECT_EQ(GJournal, (std::vector<String>{u"+<b>a</b>", u"+<i>b</i>", u"+<u>a2</u>", u"-<b>a</b>", u"-<u>a2</u>",
                                           u"-<i>b</i>"}));
  // Outside the block the services are gone and no document is created.
  EXPECT_EQ(TypeTreeNode::DefaultHtmlTreeNode(u"x", nullptr).HtmlDocument, nullptr);
}

// --- Check propagation: a tree, an action, the states after it.
// Trees are written one node per item: "name:parent:kind[:options]" with kind
// n, r, c, t (none, radio, check, toggle) and options from
// x (checked), l (locked), d (ccDisableCascade), k (ccCheckedLink), g<digit> (group).
// States read "name=XE" for every node in creation order: X checked, E enabled
// (lower case when not).

struct TFixtureCoches {
  TArbre t;
  std::vector<std::pair<std::string, uint32_t>> FNoeuds;
  // An unknown name gives 0, and so does an empty one, which is how "p::n" places p under the
  // root.
  uint32_t N(const std::string& ANom) const {
    for (auto& [n, v] : FNoeuds)
      if (n == ANom) return v;
    return 0;
  }
  // Leaves the bracket open on return, so the caller chooses when the constraints apply by calling
  // FinMiseAJour.
  void Construire(const std::vector<std::string>& AArbre) {
    t->DebutMiseAJour();
    for (const std::string& s : AArbre) {
      // Splits on the colons, keeping empty parts: "p::n" gives p, an empty parent and n;
      // "r1:p:r:x" gives four parts.
      std::vector<std::string> p;
      size_t i = 0, j;
      while ((j = s.find(':', i)) != std::string::npos) p.push_back(s.substr(i, j - i)), i = j + 1;
      p.push_back(s.substr(i));
      TypeTreeNode n = Noeud(u"n");
      TypeChildCheckCtrls LCtrls;
      int32_t LGroupe = -1;
      const std::string LOptions = p.size() > 3 ? p[3] : "";
      for (size_t k = 0; k < LOptions.size(); ++k) switch (LOptions[k]) {
          case 'x':
            n.Checked = true;
            break;
          case 'l':
            n.LockEnableCheck = true;
            break;
          case 'd':
            LCtrls.Inclure(ccDisableCascade);
            break;
          case 'k':
            LCtrls.Inclure(ccCheckedLink);
            break;
          case 'g':
            // Takes the next character as well, so in "xg1" the 1 is the group number and not an
            // option.
            LGroupe = LOptions[++k] - '0';
            break;
        }
      n.SetCheckOpts(p[2] == "r" ? ncRadio : p[2] == "c" ? ncCheck : p[2] == "t" ? ncToggle : ncNone, LCtrls, LGroupe);
      // The parent is looked up among the nodes already built, so it has to come earlier in the
      // list.
      FNoeuds.emplace_back(p[0], t->AjouterNoeud(N(p[1]), CModeDernierFils, n));
    }
  }
  std::string Etats() {
    std::string r;
    for (auto& [LNom, n] : FNoeuds) {
      TypeTreeNode x;
      t->LireNoeud(n, x);
      r += (r.empty() ? "" : " ") + LNom + "=" + (x.Checked ? "X" : "x") + (x.Enabled ? "E" : "e");
    }
    return r;
  }
};

TEST(TableAffTreeListCoches, ReglesDePropagation) {
  struct TCas {
    const char* Nom;
    std::vector<std::string> Arbre;
    bool FermerSansContraintes;  // the bracket closes before the action (constraints applied)
    std::string Action;          // "name+" checks, "name-" unchecks (user action); "name+c" as a constraint
    std::string Attendu;
  };
  // In the group case c1 and c2 share group 1 while c3 has none. Unchecking c2 would leave the
  // group without a check, so its first member c1 is checked and c3 stays as it is. If c2 were
  // still checked, as in the last group case, c1 could be unchecked freely.
  const TCas LCas[] = {
      {"radio : le seul coché ne se décoche pas",
       {"p::n", "r1:p:r:x", "r2:p:r", "r3:p:r"},
       true,
       "r1-",
       "p=xE r1=XE r2=xE r3=xE"},
      {"radio : en cocher un autre décoche le premier",
       {"p::n", "r1:p:r:x", "r2:p:r", "r3:p:r"},
       true,
       "r2+",
       "p=xE r1=xE r2=XE r3=xE"},
      {"radio : un groupe sans coche reprend son premier",
       {"p::n", "r1:p:r", "r2:p:r", "r3:p:r"},
       false,
       "r3-",
       "p=xE r1=XE r2=xE r3=xE"},
      {"radio : les contraintes gardent le premier des cochés",
       {"p::n", "r1:p:r:x", "r2:p:r:x", "r3:p:r:x"},
       true,
       "",
       "p=xE r1=XE r2=xE r3=xE"},
      {"groupe : décocher le dernier coché recoche le premier",
       {"p::n", "c1:p:c:g1", "c2:p:c:xg1", "c3:p:c"},
       true,
       "c2-",
       "p=xE c1=XE c2=xE c3=xE"},
      {"groupe : le premier lui-même", {"p::n", "c1:p:c:xg1", "c2:p:c:g1"}, true, "c1-", "p=xE c1=XE c2=xE"},
      {"groupe : un autre coché suffit", {"p::n", "c1:p:c:xg1", "c2:p:c:xg1"}, true, "c1-", "p=xE c1=xE c2=XE"},
      {"lien : cocher le parent coche les enfants",
       {"a::c:k", "x:a:c", "y:a:c", "z:a:c:l"},
       true,
       "a+",
       "a=XE x=XE y=XE z=xE"},
      {"lien : en contrainte rien ne descend", {"a::c:k", "x:a:c", "y:a:c"}, true, "a+c", "a=XE x=xE y=xE"},
      {"lien : un enfant coché coche le parent", {"a::c:k", "x:a:c", "y:a:c"}, true, "x+", "a=XE x=XE y=xE"},
      {"lien : le dernier enfant décoché décoche le parent",
       {"a::c:xk", "x:a:c:x", "y:a:c"},
       true,
       "x-",
       "a=xE x=xE y=xE"},
      {"lien : les radios ne comptent pas", {"a::c:xk", "x:a:c:x", "r:a:r:x"}, true, "x-", "a=xE x=xE r=XE"},
      {"lien : la remontée va jusqu'en haut", {"g::c:k", "a:g:c:k", "x:a:c"}, true, "x+", "g=XE a=XE x=XE"},
      {"cascade : le lien active les autres enfants",
       {"a::c:kd", "x:a:c", "y:a:c", "g:y:c"},
       true,
       "x+",
       "a=XE x=XE y=xE g=xe"},
      {"cascade : décocher désactive la descendance",
       {"a::c:xd", "x:a:c", "y:a:n", "g:y:c"},
       true,
       "a-",
       "a=xE x=xe y=xe g=xe"},
      {"cascade : un verrouillé reste désactivé", {"a::c:d", "x:a:c:l"}, true, "a+", "a=XE x=xe"},
      {"verrouillé : sa coche ne bouge pas", {"a::c:l"}, true, "a+", "a=xE"},
      {"sans contrôle : rien", {"a::n"}, true, "a+", "a=xE"},
      {"ajout sous un parent en cascade décoché", {"a::c:d", "x:a:c"}, true, "", "a=xE x=xe"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TFixtureCoches f;
    f.Construire(c.Arbre);
    // When this is false the action runs with the bracket open, and the rules act at the closing
    // below. That is how unchecking r3 in a radio group with no check ends with r1 checked.
    if (c.FermerSansContraintes) f.t->FinMiseAJour();
    if (!c.Action.empty()) {
      const std::string& a = c.Action;
      // The last character alone decides. "a+c" loses two characters and gives a as a constraint,
      // while "c1-" loses one and gives c1 as a user action.
      bool LContrainte = a.back() == 'c';
      std::string LNom = a.substr(0, a.size() - (LContrainte ? 2 : 1));
      // The sign sits right after the name.
      bool LCoche = a[LNom.size()] == '+';
      f.t->CocherNoeud(f.N(LNom), LCoche, LContrainte ? ccConstraints : ccUserAction);
    }
    f.t->FinMiseAJour();
    EXPECT_EQ(f.Etats(), c.Attendu);
  }
}

// Every write of a check state is told, with its context.
TEST(TableAffTreeListCoches, EvenementDeCoche) {
  TFixtureCoches f;
  f.Construire({"a::c:k", "x:a:c", "y:a:c"});
  // The bracket is closed before the event is set, so the changes made by the construction aren't
  // recorded.
  f.t->FinMiseAJour();
  std::vector<std::pair<uint32_t, bool>> LVus;
  f.t->OnCocheNoeud = [&](TTableAffTreeList*, uint32_t n, const TypeTreeNode& x, TypeCheckContext AContexte) {
    // The children checked through the link carry the context of the click on their parent.
    EXPECT_EQ(AContexte, ccUserAction);
    LVus.emplace_back(n, x.Checked);
  };
  f.t->CocherNoeud(f.N("a"), true, ccUserAction);
  // The parent is told first, then its children in order.
  std::vector<std::pair<uint32_t, bool>> LAttendu = {{f.N("a"), true}, {f.N("x"), true}, {f.N("y"), true}};
  EXPECT_EQ(LVus, LAttendu);
  f.t->SetNoeudActif(f.N("x"), false);
  TypeTreeNode x;
  f.t->LireNoeud(f.N("x"), x);
  EXPECT_FALSE(x.Enabled);
}

}  // namespace
