// The panel's scroll bars walk the rows by whole rows, hidden rows taking no room.
#include "grid_qt/DefilementListe.h"

#include <gtest/gtest.h>

namespace {

// A title row and ten data rows of 20 pixels, lines of 1, room for four data rows.
TDefilementListe Liste(int32_t AVisible, std::vector<int32_t> ACaches = {}, int32_t ANombre = 10) {
  TDefilementListe d;
  d.Tailles.assign(size_t(ANombre) + 1, 20);
  // A hidden row keeps its entry with size 0, so row numbers stay valid as indexes.
  for (int32_t c : ACaches) d.Tailles[size_t(c)] = 0;
  d.Premier = 1;
  d.Visible = AVisible;
  d.Etendue = 21 + 4 * 21;
  d.Ligne = 1;
  // Starts at -1 because no line follows the last row: ten shown rows give 10 * 21 - 1 = 209.
  int32_t LContenu = -1;
  for (size_t i = 1; i < d.Tailles.size(); ++i) LContenu += d.Tailles[i] > 0 ? 21 : 0;
  d.Maximum = std::max(1, LContenu);
  // Four rows make 84, cut to the content when that is shorter: 62 for three rows.
  d.Page = std::min(d.Maximum, 84);
  return d;
}

TEST(DefilementListe, TableDesDefilements) {
  struct TCas {
    const char* Nom;
    TDefilementListe Liste;
    TScrollCode Code;
    // An expected row of -1 goes with a position left as given.
    int32_t PositionDonnee;
    int32_t Attendu;
    int32_t PositionAttendue;
  };
  // A thumb at 50 falls within the third row and snaps to its start, 42; at 200 it is held to row
  // 7, from which rows 7 to 10 fill the room, at 6 * 21 = 126. With rows 2 and 3 hidden, a page
  // down passes 1, 4, 5 and 6 and lands on 7 at 84.
  const std::vector<TCas> LCas = {
      {"ligne suivante", Liste(1), scLineDown, 0, 2, 21},
      {"ligne précédente", Liste(3), scLineUp, 42, 2, 21},
      {"ligne précédente en haut", Liste(1), scLineUp, 0, -1, 0},
      {"page suivante", Liste(1), scPageDown, 0, 5, 84},
      {"page suivante vers la fin", Liste(7), scPageDown, 126, 7, 126},
      {"page précédente", Liste(7), scPageUp, 126, 3, 42},
      {"page précédente vers le haut", Liste(3), scPageUp, 42, 1, 0},
      {"pouce au milieu d'une ligne", Liste(1), scTrack, 50, 3, 42},
      {"pouce tout au bout", Liste(1), scTrack, 200, 7, 126},
      {"pouce sur la première ligne", Liste(5), scPosition, 10, 1, 0},
      {"haut", Liste(6), scTop, 105, 1, 0},
      {"bas", Liste(1), scBottom, 0, 7, 126},
      {"fin du défilement", Liste(3), scEndScroll, 42, -1, 42},
      {"toutes cachées sauf la dernière", Liste(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}), scLineDown, 0, 10, 1},
      {"tout tient : rien ne bouge", Liste(1, {}, 3), scPageDown, 0, 1, 1},
      {"lignes cachées sautées vers le bas", Liste(1, {2, 3}), scLineDown, 0, 4, 21},
      {"lignes cachées sautées vers le haut", Liste(4, {2, 3}), scLineUp, 21, 1, 0},
      {"page suivante sur des lignes cachées", Liste(1, {2, 3}), scPageDown, 0, 7, 84},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Defiler rewrites the position it is given, so it works on a copy of the const case's value.
    int32_t LPosition = c.PositionDonnee;
    EXPECT_EQ(Defiler(c.Liste, c.Code, LPosition), c.Attendu);
    EXPECT_EQ(LPosition, c.PositionAttendue);
  }
}

TEST(DefilementListe, PositionSansLesLignesCachees) {
  // Rows 1 to 3 lie above row 4, 3 * 21 = 63; hiding row 2 leaves 42.
  EXPECT_EQ(PositionDefilement(Liste(4)), 63);
  EXPECT_EQ(PositionDefilement(Liste(4, {2})), 42);
  EXPECT_EQ(PositionDefilement(Liste(1)), 0);
}

}  // namespace
