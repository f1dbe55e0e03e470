// The grid the table manager builds from rows and cells: spans, empty
// columns, column widths.
#include <gtest/gtest.h>

#include "EnvironnementHtmlTest.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"
#include "html/TableManager.h"

namespace {

// Turns an HTML table into the grid of rows and slots that TTableManager computes, writes that
// grid as short text and compares it with expected strings. Grille parses the markup, prepares the
// document and builds the manager on the first table found; both stay in FDoc and FTM, so the
// checks after a call can read the manager's counters and, through Cellule, the spans held by the
// cell blocks. A new call replaces the document and the manager, so a block pointer must not be
// kept from one call to the next.
class GrilleTable : public EnvironnementHtmlTest {
 protected:
  // The grid as text: one row per line, each slot the cell's text or "." when empty.
  String Grille(StringView AHtml) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(AHtml);
    FDoc->PrepareDocument();
    THtmlBlock* LTable = nullptr;
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (n->CommeBloc() && n->CommeBloc()->FBlockType == hbTable) {
        LTable = n->CommeBloc();
        break;
      }
    // LTable is still null here if the markup holds no table, so the text given to Grille has to
    // contain one.
    FTM = std::make_unique<TTableManager>(LTable);
    String LTexte;
    for (const auto& LLigne : FTM->Cells) {
      String l;
      for (const auto& c : LLigne) {
        if (!l.empty()) l += u" ";
        // A slot without a block is covered by a neighbour's span, as in "a .|b c". A row that is
        // merely short has no slot at all there, which is why unequal rows read "a|b c".
        if (!c.Block) {
          l += u".";
          continue;
        }
        String LContenu;
        for (const auto& e : c.Block->FChildNodes)
          if (THtmlInLine* t = e->CommeEnLigne()) LContenu += t->FClearText;
        l += LContenu;
      }
      AjouterAvecSeparateur(LTexte, l, u"|");
    }
    return LTexte;
  }
  // Matches the whole text and goes up one level, so the text must sit directly in its cell.
  // Answers null when nothing matches.
  THtmlBlock* Cellule(StringView ATexte) {
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && t->FClearText == ATexte) return t->GetParent()->CommeBloc();
    return nullptr;
  }
  std::unique_ptr<THtmlDocument> FDoc;
  std::unique_ptr<TTableManager> FTM;
};

TEST_F(GrilleTable, Etendues) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    const char16_t* Grille;
  };
  // In rowspan_et_colspan, a covers columns 0 and 1 of both rows, b and c stand in column 2, d and
  // e in 3 and 4. No cell starts in column 1, so it goes, leaving "a b" over ". c d e".
  const Cas LCas[] = {
      {"colspan_sur_deux_cellules", u"<table><tr><td colspan=\"2\">a</td></tr><tr><td>b</td><td>c</td></tr></table>",
       u"a .|b c"},
      {"colspan_coupe_a_la_grille",
       u"<table><tr><td colspan=\"5\">a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr></table>", u"a . .|b c d"},
      {"rowspan_decale_la_ligne_suivante",
       u"<table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>", u"a b|. c"},
      // The column that only spans cover is removed, and the span with it.
      {"colonne_couverte_retiree",
       u"<table><tr><td rowspan=\"2\" colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>", u"a b|. c"},
      {"rowspan_et_colspan",
       u"<table><tr><td rowspan=\"2\" "
       u"colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
       u"a b|. c d e"},
      {"lignes_vides_ignorees", u"<table><tr></tr><tr><td>a</td></tr></table>", u"a"},
      {"sans_cellule", u"<table><tr></tr></table>", u""},
      {"rangees_inegales", u"<table><tr><td>a</td></tr><tr><td>b</td><td>c</td></tr></table>", u"a|b c"},
  };
  for (const Cas& c : LCas) EXPECT_EQ(Grille(c.Html), c.Grille) << c.Nom;

  Grille(u"<table><tr><td colspan=\"5\">a</td></tr><tr><td>b</td><td>c</td><td>d</td></tr></table>");
  // The corrected span is written back to the cell: 5 declared, 3 columns in the grid.
  EXPECT_EQ(Cellule(u"a")->FColSpan, 3);
  EXPECT_EQ(FTM->MaxCols, 3);
  EXPECT_EQ(FTM->MaxRows, 2);
  Grille(u"<table><tr><td rowspan=\"2\" colspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr></table>");
  // Removing the covered column cuts the colspan from 2 to 1, stored as 0; the rowspan keeps its 2
  // rows.
  EXPECT_EQ(Cellule(u"a")->FColSpan, 0);
  EXPECT_EQ(Cellule(u"a")->FRowSpan, 2);
  // A span cut to one column becomes 0.
  Grille(u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td colspan=\"2\">d</td></tr></table>");
  EXPECT_EQ(Cellule(u"d")->FColSpan, 0);
  // A rowspan past the last row is cut.
  Grille(u"<table><tr><td rowspan=\"4\">a</td><td>b</td></tr><tr><td>c</td></tr></table>");
  EXPECT_EQ(Cellule(u"a")->FRowSpan, 2);
  EXPECT_EQ(FTM->CellSpacing(), 1);
}

TEST_F(GrilleTable, LargeursEnPourcent) {
  struct Cas {
    const char* Nom;
    std::vector<int32_t> Demandes;
    std::vector<int32_t> Attendues;
  };
  // Percentages above 100 in total are brought back to 100: with 50, 40, 40 (130), each 40 becomes
  // 30 (40 * 100 / 130 = 30.77) and the first column gets 40. A total of 99 is not stretched.
  const Cas LCas[] = {
      {"soixante_soixante", {60, 60}, {50, 50}},
      {"cinquante_quarante_quarante", {50, 40, 40}, {40, 30, 30}},
      {"trente_trois_reste", {33, 33, 33}, {33, 33, 33}},
  };
  for (const Cas& c : LCas) {
    String LHtml = u"<table><tr>";
    for (int32_t p : c.Demandes) LHtml += u"<td style=\"width: " + Utf8VersChaine(std::to_string(p)) + u"%\">x</td>";
    LHtml += u"</tr></table>";
    Grille(LHtml);
    EXPECT_EQ(FTM->ColPerCentWidth, c.Attendues) << c.Nom;
    EXPECT_EQ(FTM->SizePerCentColCnt, static_cast<int32_t>(c.Demandes.size())) << c.Nom;
    // Each cell takes its column's percent.
    for (size_t i = 0; i < c.Attendues.size(); ++i)
      EXPECT_EQ(FTM->Cells[0][i].Block->FWidthPerCent, c.Attendues[i]) << c.Nom;
  }
  // Pixel columns, reserved width with the paddings, columns without size.
  Grille(
      u"<table cellpadding=\"2\"><tr><td style=\"width: 40px\">a</td><td>b</td><td style=\"width: 20%\">c</td></tr>"
      u"<tr><td style=\"width: 60px\">d</td><td>e</td><td>f</td></tr></table>");
  // The rows ask 40 and 60 pixels for the first column, which gets 60; 0 marks a column without a
  // pixel width.
  EXPECT_EQ(FTM->ColFixedWidth, (std::vector<int32_t>{60, 0, 0}));
  EXPECT_EQ(FTM->SizePxColCnt, 1);
  EXPECT_EQ(FTM->SizePerCentColCnt, 1);
  EXPECT_EQ(FTM->NoSizeDefinedColCnt, 1);
  EXPECT_EQ(FTM->ReservedWidth, 60 + 3 * 2 * 1);  // the cells' own cellpadding: 1 until they inherit the table's
}

}  // namespace
