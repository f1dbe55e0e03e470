// The tree view list: nodes added in and out of an update bracket, selection
// of several nodes, the ownership of the nodes' HTML documents, creation,
// deletion, arrows and keys.
#include "tree_qt/KVTreeviewListe.h"

#include <gtest/gtest.h>

#include "ServicesDocumentHtmlTest.h"
#include "SupportArbre.h"
#include "base/DocumentHtml.h"
#include "controls/FlatBoutonImage.h"
#include "grid/Xi.h"
#include "grid_qt/EditeursListe.h"
#include "html/HtmlDocument.h"

ORVIK_APPLICATION_QT_TEST(QApplication)
// The nodes' HTML captions, as in the console.
ORVIK_SERVICES_DOCUMENT_HTML_TEST()

using namespace arbre_essai;

namespace {

const std::vector<std::string> CArbre = {"A", "  A1", "  A2", "    A21", "B", "  B1", "  B2", "C"};

TEST_F(ListeArbre, RemplissageAvecOuSansCrochet) {
  for (bool LCrochet : {true, false}) {
    SCOPED_TRACE(LCrochet);
    T->Vider();
    auto N = Remplir(CArbre, LCrochet);
    EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"B", u"C"}));
    EXPECT_EQ(T->Grille()->Tailles().GetRowCount(), 3);
    EXPECT_EQ(T->GetNiveauMax(), 3);
    T->DeployerNoeud(N[u"A"], true);
    EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A1", u"A2", u"A21", u"B", u"C"}));
    EXPECT_EQ(T->Grille()->Tailles().GetRowCount(), 6);
    EXPECT_EQ(T->GetNumerosFils(N[u"A"]), (std::vector<uint32_t>{N[u"A1"], N[u"A2"]}));
    EXPECT_TRUE(T->EstDescendant(N[u"A21"], N[u"A"]));
    EXPECT_FALSE(T->EstDescendant(N[u"A"], N[u"A"]));
    EXPECT_FALSE(T->EstDescendant(N[u"B1"], N[u"A"]));
  }
}

TEST_F(ListeArbre, LaSelectionSurvitAuCrochetParNumeroDeNoeud) {
  auto N = Remplir(CArbre);
  T->SetNoeudSelectionne(N[u"B"]);
  T->DebutMiseAJour();
  T->AjouterNoeudPosition(0, CModePremierFils, TypeTreeNode::DefaultTreeNode(u"Z", nullptr));
  T->FinMiseAJour();
  EXPECT_EQ(Lignes().front(), u"Z");
  EXPECT_EQ(Selection(), (std::vector<String>{u"B"})) << "la ligne a change, le noeud reste choisi";
}

TEST_F(ListeArbre, SelectionnerNoeudsGardeTousLesNoeudsDonnes) {
  auto N = Remplir(CArbre);
  T->SetActiverMultiSelection(true);
  // Hidden nodes under two collapsed parents: expanding A moves the rows of B's children.
  const uint32_t LNoeuds[] = {N[u"A21"], N[u"B2"], N[u"C"]};
  T->SelectionnerNoeuds(LNoeuds);
  EXPECT_EQ(Selection(), (std::vector<String>{u"A21", u"B2", u"C"}));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A1", u"A2", u"A21", u"B", u"B1", u"B2", u"C"}));
  // The node of the last selected row in row order.
  EXPECT_EQ(T->GetNoeudSelectionne(), N[u"C"]);
  // Again with others: the selection is replaced, not added to.
  const uint32_t LAutres[] = {N[u"A1"], N[u"B"]};
  T->SelectionnerNoeuds(LAutres);
  EXPECT_EQ(Selection(), (std::vector<String>{u"A1", u"B"}));
  // An absent node selects nothing.
  const uint32_t LAbsent[] = {9999};
  T->SelectionnerNoeuds(LAbsent);
  EXPECT_TRUE(Selection().empty());
}

TEST_F(ListeArbre, GetNoeudAbsentLeve) {
  Remplir({"A"});
  EXPECT_THROW(T->GetNoeud(4242), EExceptionArticleInexistant);
  TypeTreeNode r;
  EXPECT_FALSE(T->LireNoeud(4242, r));
  T->ModifierNoeud(4242, TypeTreeNode::DefaultTreeNode(u"x", nullptr));  // nothing
}

// The documents: the suite runs under AddressSanitizer with leak detection, so
// a document freed twice, used after it went or left behind fails it.
TEST_F(ListeArbre, ModifierNoeudNePrendJamaisLeDocumentDeLAppelant) {
  const uint32_t n = T->AjouterNoeud(0, TypeTreeNode::DefaultTreeNode(u"texte", nullptr));
  const auto Source = [&] { return SourceDocumentHtml(T->GetNoeud(n).HtmlDocument); };

  // The caller's document: the node takes a copy, the caller frees its own.
  {
    TDocumentHtmlPossede LMien(CreerDocumentHtml(u"<b>un</b>"));
    TypeTreeNode r = T->GetNoeud(n);
    r.HtmlDocument = LMien.get();
    T->ModifierNoeud(n, r);
    EXPECT_NE(T->GetNoeud(n).HtmlDocument, LMien.get());
    EXPECT_EQ(Source(), u"<b>un</b>");
  }
  EXPECT_EQ(Source(), u"<b>un</b>") << "le document du noeud survit a celui de l'appelant";

  // Read back and written again with the node's own document: kept as is.
  THtmlDocument* LDuNoeud = T->GetNoeud(n).HtmlDocument;
  TypeTreeNode r = T->GetNoeud(n);
  r.Caption = u"autre";
  T->ModifierNoeud(n, r);
  EXPECT_EQ(T->GetNoeud(n).HtmlDocument, LDuNoeud);

  // Handed over explicitly: the node holds that very document, its old one is freed.
  TDocumentHtmlPossede LDonne(CreerDocumentHtml(u"<i>deux</i>"));
  THtmlDocument* LAdresse = LDonne.get();
  T->DonnerDocumentHtml(n, std::move(LDonne));
  EXPECT_EQ(T->GetNoeud(n).HtmlDocument, LAdresse);
  EXPECT_EQ(Source(), u"<i>deux</i>");

  // Taken back: the caller holds it, the node shows its caption again.
  TDocumentHtmlPossede LRepris = T->RetirerDocumentHtml(n);
  EXPECT_EQ(LRepris.get(), LAdresse);
  EXPECT_EQ(T->GetNoeud(n).HtmlDocument, nullptr);
  T->DonnerDocumentHtml(n, std::move(LRepris));

  // A record without document drops (and frees) the node's.
  r = T->GetNoeud(n);
  r.HtmlDocument = nullptr;
  T->ModifierNoeud(n, r);
  EXPECT_EQ(T->GetNoeud(n).HtmlDocument, nullptr);

  // Added with a document the caller made: the node copies it, the caller frees its own.
  TypeTreeNode h = TypeTreeNode::DefaultHtmlTreeNode(u"<u>trois</u>", nullptr);
  ASSERT_NE(h.HtmlDocument, nullptr);
  const uint32_t m = T->AjouterNoeud(0, h);
  EXPECT_NE(T->GetNoeud(m).HtmlDocument, h.HtmlDocument);
  LibererDocumentHtml(h.HtmlDocument);
  EXPECT_EQ(SourceDocumentHtml(T->GetNoeud(m).HtmlDocument), u"<u>trois</u>");
  // Two nodes written from one record never share a document.
  const uint32_t k = T->AjouterNoeud(0, T->GetNoeud(m));
  EXPECT_NE(T->GetNoeud(k).HtmlDocument, T->GetNoeud(m).HtmlDocument);
  const uint32_t LSupprimes[] = {m};
  T->SupprimerNoeuds(LSupprimes);
  EXPECT_EQ(SourceDocumentHtml(T->GetNoeud(k).HtmlDocument), u"<u>trois</u>");
}

TEST_F(ListeArbre, ModifierNoeudGardeLArbreEtRecalculeLesCoches) {
  auto N = Remplir({"P", "  R1", "  R2"});
  for (const char16_t* c : {u"R1", u"R2"}) {
    TypeTreeNode r = T->GetNoeud(N[c]);
    r.SetCheckOpts(ncRadio);
    r.Checked = true;
    T->ModifierNoeud(N[c], r);
  }
  // The constraints ran: one radio node of the group stays checked, the last written.
  EXPECT_FALSE(T->GetNoeud(N[u"R1"]).Checked);
  EXPECT_TRUE(T->GetNoeud(N[u"R2"]).Checked);
  TypeTreeNode r = T->GetNoeud(N[u"R1"]);
  r.NumeroPere = 77;
  r.NumerosFils.Append(55);
  r.Caption = u"R1 bis";
  T->ModifierNoeud(N[u"R1"], r);
  EXPECT_EQ(T->GetNoeud(N[u"R1"]).NumeroPere, N[u"P"]);
  EXPECT_TRUE(T->GetNoeud(N[u"R1"]).NumerosFils.IsEmpty());
  EXPECT_EQ(T->GetNoeud(N[u"R1"]).Caption, u"R1 bis");
}

TEST_F(ListeArbre, LesParentsEnBoucleNArretentPasLesParcours) {
  auto N = Remplir({"A", "  A1"});
  // A damaged table: A's parent is its own child.
  TypeTreeNode a = T->GetNoeud(N[u"A"]);
  a.NumeroPere = N[u"A1"];
  T->Table()->Modifier(N[u"A"], a);
  EXPECT_FALSE(T->EstDescendant(N[u"A1"], 9999));
  EXPECT_TRUE(T->EstDescendant(N[u"A1"], N[u"A"]));
  EXPECT_FALSE(T->CheminNoeud(N[u"A1"], false).empty());
}

TEST_F(ListeArbre, EspaceBasculeLaCocheDuNoeudChoisi) {
  auto N = Remplir({"A", "B"});
  TypeTreeNode r = T->GetNoeud(N[u"B"]);
  r.SetCheckOpts(ncCheck);
  T->ModifierNoeud(N[u"B"], r);
  std::vector<std::pair<uint32_t, TypeCheckContext>> LCoches;
  T->OnNodeChecked = [&](TKVTreeviewListe*, uint32_t n, const TypeTreeNode&, TypeCheckContext c) {
    LCoches.emplace_back(n, c);
  };
  ToucheArbre(T->Grille(), Qt::Key_Space);
  EXPECT_TRUE(LCoches.empty()) << "rien de choisi : rien";
  T->SetNoeudSelectionne(N[u"B"]);
  ToucheArbre(T->Grille(), Qt::Key_Space);
  EXPECT_TRUE(T->GetNoeud(N[u"B"]).Checked);
  ASSERT_EQ(LCoches.size(), 1U);
  EXPECT_EQ(LCoches[0].second, ccUserAction);
  // A disabled node does not toggle.
  T->Table()->SetNoeudActif(N[u"B"], false);
  T->BasculerCoche(N[u"B"]);
  EXPECT_TRUE(T->GetNoeud(N[u"B"]).Checked);
}

TEST_F(ListeArbre, LesFlechesDeplacentParmiLesFreres) {
  auto N = Remplir(CArbre);
  T->Boutons().SetAvecBouton(bFlecheHaut, true);
  T->DeployerNoeud(N[u"A"], false);
  T->SetNoeudSelectionne(N[u"A2"]);
  TKVFlatBoutonImage* LHaut = T->Boutons().GetBoutonInterne(bFlecheHaut);
  TKVFlatBoutonImage* LBas = T->Boutons().GetBoutonInterne(bFlecheBas);
  EXPECT_TRUE(LHaut->GetEnabled());
  EXPECT_FALSE(LBas->GetEnabled()) << "A2 est le dernier de ses freres";
  std::vector<std::pair<String, String>> LEchanges;
  T->OnNodeUpDown = [&](TKVTreeviewListe*, const TypeNodeInfo& o, const TypeNodeInfo& d, bool&) {
    LEchanges.emplace_back(o.Node.Caption, d.Node.Caption);
  };
  LHaut->Click();
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A2", u"A1", u"B", u"C"}));
  EXPECT_EQ(Selection(), (std::vector<String>{u"A2"}));
  EXPECT_EQ(LEchanges, (std::vector<std::pair<String, String>>{{u"A2", u"A1"}}));
  EXPECT_FALSE(LHaut->GetEnabled());
  EXPECT_TRUE(LBas->GetEnabled());
  // Refused by the handler: nothing moves.
  T->OnNodeUpDown = [](TKVTreeviewListe*, const TypeNodeInfo&, const TypeNodeInfo&, bool& a) { a = false; };
  LBas->Click();
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A2", u"A1", u"B", u"C"}));
  // Top-level nodes move among the top level, never into a subtree.
  T->OnNodeUpDown = nullptr;
  T->SetNoeudSelectionne(N[u"B"]);
  LHaut->Click();
  EXPECT_EQ(Lignes(), (std::vector<String>{u"B", u"A", u"A2", u"A1", u"C"}));
}

TEST_F(ListeArbre, LaPoubelleSupprimeLesNoeudsChoisisEtLeurDescendance) {
  auto N = Remplir(CArbre);
  T->SetActiverSuppression(true);
  T->SetActiverMultiSelection(true);
  const uint32_t LNoeuds[] = {N[u"A"], N[u"C"]};
  T->SelectionnerNoeuds(LNoeuds);
  std::vector<uint32_t> LDemandes;
  T->OnNodeDeleting = [&](TKVTreeviewListe*, std::span<const uint32_t> n, bool&) {
    LDemandes.assign(n.begin(), n.end());
  };
  EXPECT_TRUE(T->Boutons().GetBoutonInterne(bPoubelle)->GetEnabled());
  T->SurSuppression();
  EXPECT_EQ(LDemandes.size(), 5U) << "A, A1, A2, A21 et C";
  EXPECT_EQ(Lignes(), (std::vector<String>{u"B"}));
  EXPECT_EQ(T->GetNombreNoeuds(), 3);
}

TEST_F(ListeArbre, CheminDuNoeudEtTitre) {
  auto N = Remplir({"Serveurs de l'académie", "  Relais principal du rectorat", "    Utilisateurs"});
  EXPECT_EQ(T->CheminNoeud(N[u"Utilisateurs"], false),
            u"Serveurs de l'académie\\Relais principal du rectorat\\Utilisateurs");
  EXPECT_EQ(T->CheminNoeud(N[u"Utilisateurs"], true), u"Serveurs ...\\Relais pr...\\Utilisateurs");
  const int32_t LAvant = T->Grille()->Tailles().GetRowCount();
  T->SetShowNodePath(true);
  EXPECT_EQ(T->Grille()->Tailles().GetFixedRows(), 1);
  EXPECT_EQ(T->Grille()->Tailles().GetRowCount(), LAvant + 1);
  EXPECT_EQ(T->Grille()->Tailles().GetRowHeights(0), T->GetDefaultRowHeight());
  T->SetShowNodePath(false);
  EXPECT_EQ(T->Grille()->Tailles().GetFixedRows(), 0);
  EXPECT_EQ(T->Grille()->Tailles().GetRowCount(), LAvant);
}

TEST_F(ListeArbre, HauteursVariables) {
  auto N = Remplir({"A", "B"});
  TypeTreeNode r = T->GetNoeud(N[u"B"]);
  r.NombreLignes = 3;
  T->ModifierNoeud(N[u"B"], r);
  T->SetVariableRowHeight(true);
  EXPECT_EQ(T->Grille()->Tailles().GetRowHeights(1), 3 * T->GetDefaultRowHeight());
  T->SetVariableRowHeight(false);
  EXPECT_EQ(T->Grille()->Tailles().GetRowHeights(1), T->GetDefaultRowHeight());
}

TEST_F(ListeArbre, NoeudParesseuxEtEvenementsDeDeploiement) {
  auto N = Remplir({"Lazy"});
  TypeTreeNode r = T->GetNoeud(N[u"Lazy"]);
  r.HasChildren = true;
  T->ModifierNoeud(N[u"Lazy"], r);
  EXPECT_EQ(T->GetNumerosFils(N[u"Lazy"]), (std::vector<uint32_t>{0}));
  T->OnNodeExpanding = [&](TKVTreeviewListe* L, uint32_t n, const TypeTreeNode&, bool&) {
    L->Table()->AjouterNoeud(n, CModeDernierFils, TypeTreeNode::DefaultTreeNode(u"charge", nullptr));
  };
  std::vector<String> LDeployes;
  T->OnNodeExpanded = [&](TKVTreeviewListe*, uint32_t, const TypeTreeNode& n) { LDeployes.push_back(n.Caption); };
  TypeInfoCumul i;
  T->Table()->GetInfosCumul(N[u"Lazy"], i);
  i.NumeroArticle = N[u"Lazy"];
  i.OptionsCumul.Inclure(ocDeployable);
  EXPECT_TRUE(T->Grille()->Deploiement().DeployerCumul(i, true));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"Lazy", u"charge"}));
  EXPECT_EQ(LDeployes, (std::vector<String>{u"Lazy"}));
}

}  // namespace

namespace {

TEST_F(ListeArbre, OptionsDesLignesSelonLaListeEtOnNodeChanging) {
  auto N = Remplir({"A", "  A1", "B"});
  auto Options = [&](uint32_t n) {
    TypeInfoCumul i;
    TypeInfosCell c;
    T->Table()->GetInfosCumul(n, i);
    T->Grille()->TablesColonnes().ColonneAffichee(0)->CompleterInfosCumul(n, i, c);
    return i.OptionsCumul;
  };
  EXPECT_EQ(Options(N[u"A"]), (TypeOptionsCumul{ocDeployable, ocSelectionnable}));
  T->SetLockButtons(true);
  T->SetActiverDragDrop(true);
  T->SetActiverEdition(true);
  EXPECT_EQ(Options(N[u"A"]), (TypeOptionsCumul{ocSelectionnable, ocDraggable, ocEditable}));
  // A node the handler refuses cannot be selected.
  T->OnNodeChanging = [&](TKVTreeviewListe*, uint32_t n, const TypeTreeNode&, bool& a) { a = n != N[u"B"]; };
  EXPECT_FALSE(Options(N[u"B"]).Contient(ocSelectionnable));
  T->SetNoeudSelectionne(N[u"B"]);
  EXPECT_TRUE(Selection().empty());
  // Locked buttons: the table still expands.
  T->DeployerNoeud(N[u"A"], false);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"A", u"A1", u"B"}));
}

TEST_F(ListeArbre, BullesDesNoeuds) {
  auto N = Remplir({"A", "B"});
  String h;
  EXPECT_FALSE(T->HintCelluleListe(0, 1, h)) << "sans gestionnaire : la bulle de la grille";
  T->OnNodeAccederHint = [](TKVTreeviewListe*, uint32_t, const TypeTreeNode& n, String& t) {
    t = u"[" + n.Caption + u"]";
  };
  ASSERT_TRUE(T->HintCelluleListe(0, 1, h));
  EXPECT_EQ(h, u"[B]");
  EXPECT_FALSE(T->HintCelluleListe(0, 7, h)) << "pas de noeud";
}

}  // namespace
