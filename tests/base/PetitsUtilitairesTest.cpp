// The small utilities of the base library: products, byte search, handles, addresses, numbers and requests.
#include <gtest/gtest.h>

#include "base/ProduitOrvikTessaline.h"

namespace {

TEST(ProduitOrvikTessaline, CodesEtNoms) {
  struct {
    TypeProduitOrvikTessaline Produit;
    const char16_t* Code;
    const char16_t* Nom;
  } const LCas[] = {{PKV_Aucun, u"", u""},
                    {PKV_VELARIN, u"VELARIN", u"VELARIN"},
                    {PKV_ZW, u"ZW", u"ZELTORAMINQUE"},
                    {PKV_OUTIL, u"OUTIL", u"OUTIL"},
                    {PKV_Reserve16, u"RESERVE16", u"RESERVE16"},
                    {static_cast<TypeProduitOrvikTessaline>(17), u"", u""},
                    {static_cast<TypeProduitOrvikTessaline>(255), u"", u""}};
  for (const auto& c : LCas) {
    EXPECT_EQ(CodeProduitOrvikTessaline(c.Produit), c.Code) << int(c.Produit);
    EXPECT_EQ(NomProduitOrvikTessaline(c.Produit), c.Nom) << int(c.Produit);
  }
  EXPECT_EQ(static_cast<int>(PKV_VELARIN), 3);
  EXPECT_EQ(static_cast<int>(PKV_ZW), 4);
  EXPECT_EQ(static_cast<int>(PKV_OUTIL), 8);
  EXPECT_EQ(static_cast<int>(PKV_Reserve16), 16);
}

}  // namespace
