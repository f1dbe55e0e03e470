// Column widths and row heights of the table manager: shrinking, expanding
// (pixel, percent, unsized columns), the fixed case, spans and vertical centring.
#include <gtest/gtest.h>

#include "EnvironnementHtmlTest.h"
#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"
#include "html/TableManager.h"

namespace {

// Checks how a table manager turns the natural widths of cells into column widths, then how a
// drawn table places its rows. Some tests install a manager by hand on a parsed document,
// overwrite the cell sizes, and call a single expand or shrink step. Others let Draw build the
// manager and run the whole layout. In both cases the document held by the fixture owns the table,
// and the table owns the manager under test.
class DispositionTable : public EnvironnementHtmlTest {
 protected:
  // A table of one row of n cells whose natural widths are given, run through
  // the manager's column steps for a room.
  TTableManager& Preparer(StringView AStyleTable, const std::vector<int32_t>& ANaturelles) {
    String LHtml = u"<table style=\"" + String(AStyleTable) + u"\"><tr>";
    for (size_t i = 0; i < ANaturelles.size(); ++i) LHtml += u"<td>x</td>";
    LHtml += u"</tr></table>";
    // Replacing the document frees the previous one with its table and manager, so a reference
    // returned by an earlier call must not be used after this.
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(LHtml);
    FDoc->PrepareDocument();
    THtmlBlock* LTable = FDoc->FlatChildNodes()[0]->CommeBloc();
    LTable->FTM = std::make_unique<TTableManager>(LTable);
    TTableManager& m = *LTable->FTM;
    for (size_t i = 0; i < ANaturelles.size(); ++i)
      m.Cells[0][i].OrigSize = m.Cells[0][i].FinalSize = {ANaturelles[i], 10};
    // The width sum must come after the cell sizes are overwritten, since it is computed from
    // them. The layout starts as fixed so that a test can see whether a step changed it.
    m.Layout = tlFixed;
    m.WidthOrigine = m.CalcColWidths(TTableManager::TypeTaille::tNaturelle);
    return m;
  }
  std::vector<int32_t> Finales(TTableManager& m) {
    std::vector<int32_t> v;
    for (auto& c : m.Cells[0]) v.push_back(c.FinalSize.cx);
    return v;
  }
  std::unique_ptr<THtmlDocument> FDoc;
};

TEST_F(DispositionTable, ColonnesSansTailleAgrandiesAuPlusUn) {
  // The 200 spare pixels are shared by three columns: 66 each, with the 2 left over going one by
  // one to the first two, hence 67, 67 and 66.
  TTableManager& m = Preparer(u"width: 100%", {50, 50, 100});
  m.ExpandColumns(400);
  EXPECT_EQ(m.Layout, tlExpanded);
  EXPECT_EQ(Finales(m), (std::vector<int32_t>{50 + 67, 50 + 67, 100 + 66}));
  EXPECT_EQ(m.CalcColWidths(TTableManager::TypeTaille::tFinale), 400);
}

TEST_F(DispositionTable, SansLargeurCssLaTableGardeSaTaille) {
  TTableManager& m = Preparer(u"", {50, 50, 100});
  m.ExpandColumns(400);
  EXPECT_EQ(m.Layout, tlFixed);
  EXPECT_EQ(Finales(m), (std::vector<int32_t>{50, 50, 100}));
}

TEST_F(DispositionTable, RetrecissementDesColonnesLarges) {
  TTableManager& m = Preparer(u"", {100, 100, 400});
  ASSERT_EQ(m.WidthOrigine, 600);
  // The widest column gives up the whole excess: 400 loses 300 and lands on 100, level with the
  // two others, which keep their width.
  m.ShrinkColumns(300);
  EXPECT_EQ(m.Layout, tlCollapsed);
  EXPECT_EQ(Finales(m), (std::vector<int32_t>{100, 100, 100}));
  TTableManager& LEgales = Preparer(u"", {200, 200, 200});
  // Equal columns lose the same amount: 300 too many over three columns takes 100 from each.
  LEgales.ShrinkColumns(300);
  EXPECT_EQ(Finales(LEgales), (std::vector<int32_t>{100, 100, 100}));
}

TEST_F(DispositionTable, ColonnesEnPourcent) {
  String LHtml = u"<table style=\"width: 100%\"><tr><td style=\"width: 25%\">x</td><td>y</td></tr></table>";
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(LHtml);
  FDoc->PrepareDocument();
  THtmlBlock* LTable = FDoc->FlatChildNodes()[0]->CommeBloc();
  LTable->FTM = std::make_unique<TTableManager>(LTable);
  TTableManager& m = *LTable->FTM;
  m.Cells[0][0].OrigSize = m.Cells[0][0].FinalSize = {20, 10};
  m.Cells[0][1].OrigSize = m.Cells[0][1].FinalSize = {40, 10};
  m.WidthOrigine = m.CalcColWidths(TTableManager::TypeTaille::tNaturelle);
  m.ExpandColumns(400);
  // The other column keeps its 40; the percent column takes 25% of 360, and the 270 left.
  EXPECT_EQ(Finales(m), (std::vector<int32_t>{90 + 270, 40}));
}

TEST_F(DispositionTable, DispositionComplete) {
  // Two columns at their natural widths ("ab" = 10 + padding 2; "abcd" = 20 + 2), one-pixel spacing.
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(u"<table><tr><td>ab</td><td>abcd</td></tr><tr><td colspan=\"2\">abcdefgh</td></tr></table>");
  TBitmap LBitmap(300, 200);
  TypeDrawErrors LErreurs;
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 300, 200), {}, LErreurs);
  THtmlBlock* LTable = FDoc->FlatChildNodes()[0]->CommeBloc();
  ASSERT_TRUE(LTable->FTM);
  TTableManager& m = *LTable->FTM;
  EXPECT_EQ(m.Layout, tlFixed);
  // The spanning cell (8 characters: 42) is wider than 12 + 1 + 22: the two columns
  // share its 41 pixels in proportion, 14 (12 × 41 / 34, truncated) and the rest, 27.
  EXPECT_EQ(m.CacheColWidths, (std::vector<int32_t>{14, 27}));
  // The total counts one pixel of spacing per column, which gives 43.
  EXPECT_EQ(m.WidthFinal, 14 + 27 + 2 * 1);
  EXPECT_EQ(LTable->GetTableLayout(), tlFixed);
  EXPECT_NE(LTable->DebugLine(false).find(u" Fixed"), String::npos);
}

TEST_F(DispositionTable, CentrageVerticalDansUneLignePlusHaute) {
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(
      u"<table><tr><td style=\"height: 40px\">a</td><td>b</td><td style=\"vertical-align: top\">c</td>"
      u"<td style=\"vertical-align: bottom\">d</td></tr></table>");
  TBitmap LBitmap(300, 200);
  TypeDrawErrors LErreurs;
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 300, 200), {}, LErreurs);
  // The flat list runs table, row, then each cell followed by its text, so cell i is at 2 + 2i and
  // its text at 3 + 2i.
  auto LCellule = [&](int i) { return FDoc->FlatChildNodes()[2 + 2 * i]->CommeBloc(); };
  auto LTexte = [&](int i) { return FDoc->FlatChildNodes()[3 + 2 * i]; };
  const TRect LContenuB = LCellule(1)->FRects[1];
  const int32_t LNaturelle = LTexte(1)->FRects[0].Height() + 2;  // one line and the cell's paddings
  const int32_t LFinale = LCellule(1)->FRects[0].Height();
  // The first cell makes the row taller than one line. The unstyled cell is centred by default:
  // half of the extra height, truncated, goes above its text.
  EXPECT_EQ(LTexte(1)->FRects[0].Top - LContenuB.Top, (LFinale - LNaturelle) / 2);
  EXPECT_EQ(LTexte(2)->FRects[0].Top, LCellule(2)->FRects[1].Top);
  EXPECT_GT(LTexte(3)->FRects[0].Top, LTexte(1)->FRects[0].Top);
}

}  // namespace
