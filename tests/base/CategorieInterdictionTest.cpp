#include "base/CategorieInterdiction.h"

#include <gtest/gtest.h>

#include "base/OptionsLibrairies.h"

TEST(CategorieInterdiction, KindsOfApplicationAndEverythingElse) {
  struct Cas {
    const char* nom;
    TypeParametreSecuriteClientServeur valeur;
    uint8_t categorie;
  };
  const Cas LCas[] = {
      {"Erreur", ParametreSecurite_Erreur, 0},
      {"Aucune", ParametreSecurite_Aucune, 0},
      {"AdresseControlee", ParametreSecurite_AdresseControlee, 0},
      {"AdressePrivilegiee", ParametreSecurite_AdressePrivilegiee, 0},
      {"AdresseInterdite", ParametreSecurite_AdresseInterdite, 0},
      {"AdresseServeur", ParametreSecurite_AdresseServeur, 0},
      {"AdresseServeurHttp", ParametreSecurite_AdresseServeurHttp, 1},
      {"AdresseRelais", ParametreSecurite_AdresseRelais, 2},
      {"AdresseServiceWeb", ParametreSecurite_AdresseServiceWeb, 3},
      {"AdresseClient", ParametreSecurite_AdresseClient, 5},
      {"AdresseClientEchangeData", ParametreSecurite_AdresseClientEchangeData, 4},
      {"out of range", TypeParametreSecuriteClientServeur(200), 0},
  };
  for (const Cas& c : LCas) EXPECT_EQ(CategorieInterdiction(c.valeur), c.categorie) << c.nom;
  EXPECT_EQ(uint8_t(ParametreSecurite_AdresseClientEchangeData), 10);
}

TEST(OptionsLibrairies, DefaultsAtStart) {
  EXPECT_EQ(OptionsLibrairies().Interlocuteur.DelaiAttenteMax, 30000);
  EXPECT_EQ(COptionsLibrairiesDefaut.xi.SeuilSuppressionMultiple, 20);
  EXPECT_TRUE(OptionsLibrairies().ComparaisonsParIcu);
}
