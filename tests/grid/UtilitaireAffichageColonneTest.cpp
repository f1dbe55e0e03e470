/*
 * Checks how the application column picks an icon name from a product and a kind of application.
 * Names come back empty until InitialiserImagesApplications has run, and that call can be
 * repeated.
 */
#include "grid/UtilitaireAffichageColonne.h"

#include <gtest/gtest.h>

namespace {

TEST(GestionColonneApplicationMBX, IconesDesApplications) {
  TRef<IGestionColonneApplication> g = NouveauRef<TGestionColonneApplicationMBX>(true);
  EXPECT_EQ(g->ImageApplication(PKV_VELARIN, GAO_Client), u"");  // not initialised yet
  g->InitialiserImagesApplications();
  g->InitialiserImagesApplications();  // replaces, does not add
  struct TCas {
    TypeProduitOrvikTessaline Produit;
    TypeGenreApplicationOrvik Genre;
    const char16_t* Image;
  };
  // GAO_ServeurHttp gives the same icon for both products listed with it, and a pair without an
  // icon, such as PKV_ZW with GAO_Client, answers an empty name.
  const TCas LCas[] = {
      {PKV_RQT, GAO_Client, u"IconeClientRQT"},
      {PKV_VELARIN, GAO_Client, u"IconeClientVN"},
      {PKV_RQT, GAO_Relais, u"IconeRelaisRQT"},
      {PKV_VELARIN, GAO_Relais, u"IconeRelaisVN"},
      {PKV_RQT, GAO_ServeurHttp, u"IconeVNNet"},
      {PKV_VELARIN, GAO_ServeurHttp, u"IconeVNNet"},
      {PKV_VELARINPRIM, GAO_Client, u"IconeClientVNPrim"},
      {PKV_VELARINPRIM, GAO_Relais, u""},
      {PKV_ZW, GAO_Client, u""},
  };
  for (const TCas& c : LCas) EXPECT_EQ(g->ImageApplication(c.Produit, c.Genre), c.Image);
  EXPECT_TRUE(g->ColonneApplicationActive());
}

}  // namespace
