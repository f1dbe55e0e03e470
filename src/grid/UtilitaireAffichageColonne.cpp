/*
 * Answers the icon resource name for a product and application kind from a small table.
 * InitialiserImagesApplications must run first: until then the table is empty and ImageApplication
 * finds nothing.
 */
#include "UtilitaireAffichageColonne.h"

void TGestionColonneApplicationMBX::InitialiserImagesApplications() {
  FImages = {
      {PKV_RQT, GAO_Client, u"IconeClientRQT"},
      {PKV_VELARIN, GAO_Client, u"IconeClientVN"},
      {PKV_RQT, GAO_Relais, u"IconeRelaisRQT"},
      {PKV_VELARIN, GAO_Relais, u"IconeRelaisVN"},
      {PKV_RQT, GAO_ServeurHttp, u"IconeVNNet"},
      {PKV_VELARIN, GAO_ServeurHttp, u"IconeVNNet"},
      {PKV_VELARINPRIM, GAO_Client, u"IconeClientVNPrim"},
  };
}

String TGestionColonneApplicationMBX::ImageApplication(TypeProduitOrvikTessaline AProduit,
                                                       TypeGenreApplicationOrvik AGenre) {
  // Both fields must match: PKV_VELARINPRIM is listed with GAO_Client alone, so with GAO_Relais it
  // gives the empty string.
  for (const TypeImagesApplications& i : FImages)
    if (i.Produit == AProduit && i.Genre == AGenre) return i.Image;
  return String();
}

TGestionColonneApplicationMBX::~TGestionColonneApplicationMBX() { FImages.clear(); }
