/*
 * Checks column descriptions: the defaults of a new one, a group built from a first sub-column and
 * widened by others, and the sort that puts columns in display order.
 */
#include "grid/DescriptifColonne.h"

#include <gtest/gtest.h>

namespace {

// Name and labels share one text and the hint adds an h, so a joined value shows which field it
// came from.
TypeDescriptifColonne Col(const char16_t* ANom, int32_t ARang, bool AVisible, int32_t AGroupe = 0) {
  return TypeDescriptifColonne::Create(ANom, ANom, ANom, String(u"h") + ANom, AVisible, false, false, ARang, AGroupe);
}

TEST(DescriptifColonne, CreationEtGroupes) {
  TypeDescriptifColonne c = Col(u"Nom", 2, true);
  EXPECT_EQ(c.Couleur, clNone);
  EXPECT_FALSE(c.InfoTessFont.Initialized());
  EXPECT_FALSE(c.EstAutogen || c.Cachee || c.Cumulable);
  EXPECT_EQ(c.Image, nullptr);
  TypeDescriptifColonne a = Col(u"A", 1, false, 3);
  a.Cumulable = true;
  // The group takes its number, visibility and Cumulable from this first sub-column.
  TypeDescriptifColonne g = TypeDescriptifColonne::CreateSurcol(u"Groupe", a);
  EXPECT_EQ(g.Nom, u"Surcol_3");
  EXPECT_EQ(g.LibelleCourt, u"Groupe");
  EXPECT_EQ(g.LibelleLong, u"Groupe");
  EXPECT_FALSE(g.Visible);
  EXPECT_TRUE(g.Cumulable);
  EXPECT_EQ(g.IndexSurcolonne, 3);
  ASSERT_EQ(g.Souscolonnes.size(), 1u);
  g.AjouterSouscolonne(Col(u"B", 4, true, 3));
  EXPECT_TRUE(g.Visible);  // a visible sub-column shows the group
  EXPECT_EQ(g.Hint, u"hA / hB");
  EXPECT_EQ(g.Nom, u"Surcol_3");  // not generated: name and labels kept
  EXPECT_EQ(g.LibelleCourt, u"Groupe");
  EXPECT_EQ(g.Souscolonnes.size(), 2u);
  // From here each added sub-column also extends the name and labels, not just the hint.
  g.EstAutogen = true;
  g.AjouterSouscolonne(Col(u"C", 5, false, 3));
  EXPECT_EQ(g.Nom, u"Surcol_3 / C");
  EXPECT_EQ(g.LibelleLong, u"Groupe / C");
}

TEST(DescriptifColonne, Tri) {
  std::vector<TypeDescriptifColonne> v;
  TUtilitaireDescriptifColonne::Trier(v);
  v.push_back(Col(u"seule", 1, false));
  TUtilitaireDescriptifColonne::Trier(v);
  EXPECT_EQ(v[0].Nom, u"seule");
  v = {Col(u"droite", 0, true), Col(u"cachée", 2, false), Col(u"visible", 2, true), Col(u"première", 1, false)};
  v[0].FixedRight = true;
  TUtilitaireDescriptifColonne::Trier(v);
  std::vector<String> LNoms;
  for (auto& d : v) LNoms.push_back(d.Nom);
  // FixedRight outweighs rank, so droite comes last despite rank 0; at equal rank 2 the visible
  // column precedes the hidden one.
  EXPECT_EQ(LNoms, (std::vector<String>{u"première", u"visible", u"cachée", u"droite"}));
  EXPECT_EQ(TUtilitaireDescriptifColonne::IndexOfNomColonne(v, u"cachée"), 2);
  EXPECT_EQ(TUtilitaireDescriptifColonne::IndexOfNomColonne(v, u"absente"), -1);
}

}  // namespace
