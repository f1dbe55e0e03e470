// The two developer aids: the table of the pictures and texts a window draws
// (from the painters' trace, each kind a sorted set without duplicates, texts
// escaped), and the Xi overview form (columns from the record's fields, sort by
// column, type-ahead, hints, the size cap), opened through the hook the lower
// libraries use.
#include <gtest/gtest.h>

#include <QPainter>

#include "OutilsTestControles.h"
#include "SupportArbre.h"
#include "drawing/DebuggerListeImage.h"
#include "grid/AfficheurXi.h"
#include "grid_qt/CurseurTri.h"
#include "tree_qt/TableImagesDessinees.h"
#include "tree_qt/XiOverview.h"

using namespace arbre_essai;

namespace {

// A control whose painting traces what it is given, as our painters do.
class TControleTrace : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<std::pair<TypeDebugImage, String>> Traces;
  int Peintures = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++Peintures;
    for (const auto& [k, t] : Traces) {
      if (k == TypeDebugImage::dtPng) TDebuggerListeImage::TraceImgRessource(t);
      if (k == TypeDebugImage::dtTessFont) TDebuggerListeImage::TraceTessFontChar(t);
      if (k == TypeDebugImage::dtTexteBrut) TDebuggerListeImage::TraceTexteBrut(t);
    }
  }
};

TEST_F(TestControles, TableDesImagesDessinees) {
  auto* A = Dans<TControleTrace>();
  A->SetBounds(0, 0, 50, 50);
  auto* B = Dans<TControleTrace>(A, 0, 0);
  B->SetBounds(0, 0, 20, 20);
  A->show();
  B->show();
  String r;
  TableauImagesDessinees(r, FFenetre);
  EXPECT_TRUE(r.empty()) << "rien de trace : pas de tableau vide";
  EXPECT_GE(A->Peintures, 1);
  EXPECT_GE(B->Peintures, 1) << "les enfants sont repeints";
  A->Traces = {{TypeDebugImage::dtTexteBrut, u"<b>Relais</b>"},
               {TypeDebugImage::dtTessFont, String(1, char16_t(0xF07B)) + char16_t(0xF233) + char16_t(0x41)},
               {TypeDebugImage::dtTexteBrut, u"Alpha"}};
  B->Traces = {{TypeDebugImage::dtTexteBrut, u"Alpha"}};
  TableauImagesDessinees(r, FFenetre);
  EXPECT_TRUE(r.starts_with(u"<table border=\"1\">"));
  EXPECT_TRUE(r.ends_with(u"</table>"));
  // The glyph string: one row, a code and name cell pair per character, the picture of the first.
  EXPECT_NE(r.find(u"<tr><th>TessFont</th></tr><tr><td>#F07B</td><td> C_icon_"), String::npos) << ChaineVersUtf8(r);
  EXPECT_NE(r.find(u"<td>#0041</td><td></td>"), String::npos) << "un code sans nom";
  EXPECT_NE(r.find(u"<tessfont"), String::npos);
  // The texts: escaped, sorted, once each.
  const String LTextes =
      u"<tr><th>Texte brut</th></tr><tr><td>&lt;b&gt;Relais&lt;/b&gt;</td></tr><tr><td>Alpha</td></tr>";
  EXPECT_NE(r.find(LTextes), String::npos) << ChaineVersUtf8(r);
  EXPECT_EQ(r.find(u"<b>Relais"), String::npos);
  // The trace is removed afterwards.
  EXPECT_LT(r.find(u"TessFont"), r.find(u"Texte brut")) << "dans l'ordre de la trace";
}

// --- The Xi overview, over a tree table (its declared fields are the columns).

class OverviewXi : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    for (const char16_t* c : {u"Delta", u"Alpha", u"Charlie", u"Bravo"})
      FTable->AjouterNoeud(0, CModeDernierFils, TypeTreeNode::DefaultTreeNode(c, nullptr));
    F = Creer<TXiOverview>(nullptr);
    F->Charger(*FTable.Get());
  }
  void TearDown() override {
    delete F;
    TestControles::TearDown();
  }
  int32_t Colonne(const String& ANom) { return F->Table().Colonnes.at(ANom); }
  std::vector<String> Colonne(int32_t c) {
    std::vector<String> r;
    for (int32_t k = 1; k <= F->Table().GetNombreTri(); ++k) r.push_back(F->Table().Texte(k, c));
    return r;
  }
  void TrierPar(const String& ANom) {
    F->ListeValeurs->Tris().SetCurseurTri(F->ListeValeurs->Tris().GetCurseurTri(1),
                                          F->ListeValeurs->Grille()->TablesColonnes().GetNumeroColonne(ANom), 1);
    F->ListeValeursSurTrierColonnes();
  }
  TPossede<TTableAffTreeList> FTable = NouveauPossede<TTableAffTreeList>();
  TXiOverview* F = nullptr;
};

TEST_F(OverviewXi, UneLigneParArticleUneColonneParChamp) {
  EXPECT_EQ(F->GetCaption(), u"Contenu de la table xi");
  EXPECT_EQ(F->Table().GetNombreTri(), 4);
  EXPECT_EQ(F->Table().NombreColonnes, F->ListeValeurs->Grille()->Tailles().GetColCount());
  EXPECT_GT(F->Table().NombreColonnes, 10);
  EXPECT_EQ(F->ListeValeurs->Grille()->Tailles().GetRowCount(), 5) << "une ligne de titres";
  TrierPar(u"Caption");
  EXPECT_EQ(Colonne(Colonne(u"Caption")), (std::vector<String>{u"Alpha", u"Bravo", u"Charlie", u"Delta"}));
  TrierPar(u"ChampTri");
  EXPECT_EQ(Colonne(Colonne(u"Caption")), (std::vector<String>{u"Delta", u"Alpha", u"Charlie", u"Bravo"}));
}

TEST_F(OverviewXi, FrappeEtBulles) {
  TrierPar(u"Caption");
  EXPECT_EQ(F->ListeValeursSurParseur(u"Ch"), 3);
  EXPECT_EQ(F->ListeValeursSurParseur(u"Alpha"), 1);
  EXPECT_EQ(F->ListeValeursSurParseur(u"zzz"), 4) << "rien ne correspond : la derniere ligne";
  String h = u"propre";
  EXPECT_TRUE(F->ListeValeursSurAccederHint(u"Caption", 1 + 1, h));
  EXPECT_EQ(h, u"Bravo");
  h = u"propre";
  EXPECT_FALSE(F->ListeValeursSurAccederHint(u"Inconnue", 1, h));
  EXPECT_EQ(h, u"propre");
  EXPECT_TRUE(F->ListeValeursSurAccederHint(u"Caption", 99, h));
  EXPECT_TRUE(h.empty());
}

TEST_F(OverviewXi, TailleBornee) {
  F->AjusterTaille();
  EXPECT_LE(F->GetClientWidth(), CLargeurMaxXiOverview);
  EXPECT_EQ(F->GetClientWidth(), CLargeurMaxXiOverview) << "plus de dix colonnes de 120 pixels";
  EXPECT_LT(F->GetClientHeight(), CHauteurMaxXiOverview);
  for (int i = 0; i < 100; ++i) FTable->AjouterNoeud(0, CModeDernierFils, TypeTreeNode::DefaultTreeNode(u"x", nullptr));
  F->Charger(*FTable.Get());
  EXPECT_EQ(F->GetClientHeight(), CHauteurMaxXiOverview);
}

}  // namespace
