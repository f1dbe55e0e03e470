// The structure spy's texts as tables: the efficiency of visible against
// invisible controls and its table, the inspector's log, the anchors.
#include <gtest/gtest.h>

#include "devtools_qt/FicheEspionStructureF11.h"

namespace {

// One pair of counts with the exact text expected for it, markup included.
struct TCasEfficacite {
  const char* Nom;
  int32_t Visibles, Invisibles;
  const char16_t* Attendu;
};

// The figure is visible * 100 / (visible + invisible), cut to its whole part: 2 and 1 give 200/3,
// so 66%. Below 30 it is red, from 30 to 49 orange, and from 50 plain; 3 and 7 give exactly 30,
// already orange. With no control at all there is nothing to divide by and the text is a dot.
TEST(TextesEspion, EfficaciteParSeuils) {
  const TCasEfficacite LCas[] = {
      {"aucun", 0, 0, u"."},
      {"rouge sous 30", 1, 3, u"<span style=\"font-weight: bold; background-color: red; color: white;\">25%</span>"},
      {"orange de 30 a 49", 2, 3,
       u"<span style=\"font-weight: bold; background-color: orange; color: white;\">40%</span>"},
      {"juste 30", 3, 7, u"<span style=\"font-weight: bold; background-color: orange; color: white;\">30%</span>"},
      {"50 sans marque", 1, 1, u"50%"},
      {"tous visibles", 4, 0, u"100%"},
      {"partie entiere", 2, 1, u"66%"},
  };
  for (const TCasEfficacite& c : LCas) EXPECT_EQ(TexteEfficacite(c.Visibles, c.Invisibles), String(c.Attendu)) << c.Nom;
}

// An empty list gives no table, not even headings. A count of zero leaves its cell blank, and rows
// keep the order given. The last row holds the number of classes, the two sums and the efficiency
// of those sums: 2 visible against 1 invisible gives 66%.
TEST(TextesEspion, TableEfficience) {
  EXPECT_EQ(TableEfficience({}), u"");
  const String t = TableEfficience({{u"TKVLabel", {2, 0}}, {u"TKVEdit", {0, 1}}});
  EXPECT_EQ(t,
            u"<table border=\"1\" style=\"text-align: center;\"><tr><th>CLASS</th><th>VISIBLE</th><th>INVISIBLE</th>"
            u"<th>EFFICACITE</th></tr>"
            u"<tr><td style=\"text-align: left;\">TKVLabel</td><td>2</td><td></td><td>100%</td></tr>"
            u"<tr><td style=\"text-align: left;\">TKVEdit</td><td></td><td>1</td><td><span style=\"font-weight: bold; "
            u"background-color: red; color: white;\">0%</span></td></tr>"
            u"<tr><th>2</th><th>2</th><th>1</th><th>66%</th></tr></table>");
}

// Entries fill the table two by two, and the flag turns an entry red. Only the left cell carries
// the width. An odd last entry ends its row alone, with no blank cell beside it.
TEST(TextesEspion, JournalEnDeuxColonnes) {
  using L = TFicheEspionStructureF11::TLigneJournal;
  EXPECT_EQ(JournalEnHtml({L{u"a", false}, L{u"b", true}, L{u"c", true}}),
            u"<table style=\"width: 100%;\"><tr><td style=\"width: 50%;\">a</td><td style=\"color: red;\">b</td></tr>"
            u"<tr><td style=\"width: 50%; color: red;\">c</td></tr></table>");
  EXPECT_EQ(JournalEnHtml({}), u"<table style=\"width: 100%;\"></table>");
}

TEST(TextesEspion, ParametresParDefaut) {
  TypeParametresF11 p;
  // Moved away from its default first, so that the checks show Reset putting it back.
  p.ShowInvisibles = false;
  p.Reset();
  EXPECT_EQ(p.CheckBoxDebugState, (std::array<bool, 5>{true, true, false, false, true}));
  EXPECT_TRUE(p.ShowEfficiency && p.ShowPictures && p.ShowInvisibles);
  EXPECT_EQ(p.DrawingType, TWCtrlFrameRect::dtControls);
}

}  // namespace
