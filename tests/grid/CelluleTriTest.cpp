// The type-ahead's record of a cell: what the search reads of the description,
// in a small fraction of its size.
#include "grid/CelluleTri.h"

#include <gtest/gtest.h>

namespace {

TEST(CelluleTri, GardeCeQueLaRechercheLit) {
  struct TCas {
    const char* Nom;
    TypeInfosCell Infos;
  };
  const std::vector<TCas> LCas = {
      {"texte", TypeInfosCell::CreateStd(u"Étude", taLeftJustify, u"indice")},
      {"nombre", TypeInfosCell::CreateNombre(12.5, 1)},
      {"valeur et unité", TypeInfosCell::CreateValTexte(3, u"kg", u"3 kg", 0)},
      {"vide", TypeInfosCell()},
      {"adresse", TypeInfosCell::CreateMail(u"a@exemple.test")},
      {"lien", TypeInfosCell::CreateLink(u"https://exemple.test")},
      {"date", TypeInfosCell::CreateDate(45000, {})},
  };
  std::vector<TypeInfosCell> LInfos;
  // One record reused from cell to cell, as the type-ahead's scan reads the rows.
  TCelluleTri LReutilise;
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    const TCelluleTri t = TCelluleTri::Depuis(c.Infos);
    EXPECT_EQ(t.GetDrawCell(), c.Infos.GetDrawCell());
    EXPECT_DOUBLE_EQ(t.GetValue(), c.Infos.GetValue());
    EXPECT_EQ(t.ToString(), c.Infos.ToString());
    EXPECT_EQ(t.GetSuffix(), c.Infos.GetSuffix());
    LReutilise.Affecter(c.Infos, false);
    EXPECT_EQ(LReutilise.GetDrawCell(), c.Infos.GetDrawCell());
    EXPECT_DOUBLE_EQ(LReutilise.GetValue(), c.Infos.GetValue());
    EXPECT_EQ(LReutilise.GetSuffix(), c.Infos.GetSuffix());
    EXPECT_TRUE(LReutilise.ToString().empty()) << "the text left out";
    LReutilise.Affecter(c.Infos, true);
    EXPECT_EQ(LReutilise.ToString(), c.Infos.ToString());
    LInfos.push_back(c.Infos);
  }
  const std::vector<TCelluleTri> LTous = TCelluleTri::Depuis(LInfos);
  ASSERT_EQ(LTous.size(), LInfos.size());
  EXPECT_EQ(LTous[2].GetSuffix(), u"kg");
  EXPECT_LE(sizeof(TCelluleTri) * 5, sizeof(TypeInfosCell));
}

}  // namespace
