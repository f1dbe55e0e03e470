// The loading part of the document alone: TAnalyseurHtml fills an opened,
// empty document from its text, repairs the tables and keeps within the
// document's bounds, without the document's timing and reset around it.
#include "html/AnalyseurHtml.h"

#include <gtest/gtest.h>

#include "EnvironnementHtmlTest.h"
#include "html/HtmlDocument.h"
#include "html/VidageHtml.h"

namespace {

class AnalyseurHtml : public EnvironnementHtmlTest {};

// The document opened empty over AHtml, as PrepareDocument leaves it before the scan.
void Ouvrir(THtmlDocument& ADoc, StringView AHtml) {
  ADoc.SetHTMLString(AHtml);
  ADoc.FState = TypeBlockState::opened;
}

TEST_F(AnalyseurHtml, RemplitLArbreEtReparelesTables) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    const char16_t* Arbre;
    size_t Deplaces;
  };
  const Cas LCas[] = {
      {"sans_table", u"<p>a <b>b</b> <i>c</i></p>", u"p(\"a \" b(\"b\") \" \" i(\"c\"))", 0},
      {"texte_de_ligne", u"<table><tr>x<td>y</td></tr></table>", u"\"x\" table(tr(td(\"y\")))", 1},
      {"texte_de_table_sans_table_englobante", u"<table>x<tr><td>y</td></tr></table>", u"table(tr(td(\"y\")))", 1},
      {"deux_egares", u"<table><tr><b>u</b>v<td>w</td></tr></table>", u"b(\"u\") \"v\" table(tr(td(\"w\")))", 2},
      {"declarations_retirees", u"<!DOCTYPE html><!-- c --><p>x</p>", u"p(\"x\")", 0},
  };
  for (const Cas& c : LCas) {
    THtmlDocument LDoc;
    Ouvrir(LDoc, c.Html);
    TAnalyseurHtml LAnalyseur(LDoc);
    LAnalyseur.Analyser();
    EXPECT_EQ(ArbreHtmlCompact(LDoc), c.Arbre) << c.Nom;
    EXPECT_EQ(LAnalyseur.NombreEgaresDeplaces(), c.Deplaces) << c.Nom;
    // The flat list holds each node of the tree once, in document order for what was not moved.
    size_t LNoeuds = 0;
    auto LCompter = [&](auto&& ASoi, const THtmlContent& n) -> void {
      for (const auto& e : n.ChildNodes()) {
        ++LNoeuds;
        ASoi(ASoi, *e);
      }
    };
    LCompter(LCompter, LDoc);
    EXPECT_EQ(LDoc.FlatChildNodes().size(), LNoeuds) << c.Nom;
  }
}

TEST_F(AnalyseurHtml, SArreteAuxBornesDuDocumentSansLever) {
  // The node budget spent: the scan stops, the nodes made stay.
  THtmlDocument LDoc;
  LDoc.Limites.Noeuds = 3;
  Ouvrir(LDoc, u"<p>a</p><p>b</p><p>c</p>");
  EXPECT_NO_THROW(TAnalyseurHtml(LDoc).Analyser());
  EXPECT_EQ(LDoc.FlatChildNodes().size(), 3u);
  // p, "a", p: the text of the second paragraph is past the budget.
  EXPECT_EQ(ArbreHtmlCompact(LDoc), u"p(\"a\") p");

  // The characters: only the first ones are read, and counted.
  THtmlDocument LCourt;
  LCourt.Limites.Caracteres = 9;
  Ouvrir(LCourt, u"<p>abc</p><p>def</p>");
  TAnalyseurHtml(LCourt).Analyser();
  EXPECT_EQ(LCourt.FCaracteresLus, 9u);
  EXPECT_EQ(ArbreHtmlCompact(LCourt), u"p(\"abc\")");
}

TEST_F(AnalyseurHtml, ChaqueAnalyseRepartDeZero) {
  // What a scan keeps (open nodes, a pending space) does not leak into the next one's document.
  THtmlDocument LPremier;
  Ouvrir(LPremier, u"<b>a</b> ");
  TAnalyseurHtml(LPremier).Analyser();
  THtmlDocument LSecond;
  Ouvrir(LSecond, u"<i>b</i>");
  TAnalyseurHtml(LSecond).Analyser();
  EXPECT_EQ(ArbreHtmlCompact(LPremier), u"b(\"a\")");
  EXPECT_EQ(ArbreHtmlCompact(LSecond), u"i(\"b\")");
}

}  // namespace
