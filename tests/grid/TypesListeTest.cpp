/*
 * Checks cell coordinates and selections, cumulative-level information, and arrays of row or
 * column sizes. In a size array element 0 holds the count and the sizes follow, so position p,
 * counted from 0, is element p + 1. The size checks all work on one array, so each expected value
 * depends on the steps before it.
 */
#include "grid/TypesListe.h"

#include <gtest/gtest.h>

namespace {

TEST(TypesListe, CoordonneesEtSelection) {
  TListCoord a = TListCoord::Create(2, 3);
  EXPECT_EQ(a, TListCoord::Create(2, 3));
  EXPECT_NE(a, TListCoord::Create(3, 2));
  TGridCellsSelection s{TListCoord::Create(0, 1), a};
  EXPECT_TRUE(s.Contains(TListCoord::Create(2, 3)));
  EXPECT_FALSE(s.Contains(TListCoord::Create(1, 0)));
}

TEST(TypesListe, NiveauxDeTotal) {
  struct TCas {
    const char* Nom;
    int32_t Niveau, Max;
    TypeDessinCumul Dessin;
    int32_t NiveauAttendu, MaxAttendu;
    bool Deployable;
  };
  // Level 0 becomes 1 and the maximum rises to at least 2, unless the maximum is 0: 0 of 1 becomes
  // 1 of 2. A row is expandable while its level is below the maximum, except when drawn as
  // dcTitre.
  const TCas LCas[] = {
      {"niveau 0 de 3", 0, 3, dcLigne, 1, 3, true},  {"niveau 0 de 1", 0, 1, dcLigne, 1, 2, true},
      {"niveau 0 de 0", 0, 0, dcLigne, 0, 0, false}, {"niveau 2 de 2", 2, 2, dcLigne, 2, 2, false},
      {"titre", 1, 3, dcTitre, 1, 3, false},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TypeInfoCumul i;
    // Stale values go in first, to tell the fields that CreateLevel resets from the cell type and
    // NumeroArticle, which it keeps.
    i.Texte = u"ancien";
    i.BoutonsCumul = {bcPlus};
    i.DeclarerTypeCellule(ccRepetition);
    i.NumeroArticle = 9;
    i.CreateLevel(true, c.Niveau, c.Max, c.Dessin);
    EXPECT_EQ(i.GetLevel(), c.NiveauAttendu);
    EXPECT_EQ(i.GetLevelMax(), c.MaxAttendu);
    EXPECT_EQ(i.EstDeployable(), c.Deployable);
    EXPECT_TRUE(i.GetEstDeploye());
    EXPECT_EQ(i.Texte, u"");
    EXPECT_TRUE(i.BoutonsCumul.empty());
    EXPECT_EQ(i.CustomColIndex, -1);
    EXPECT_TRUE(i.AvecCouleurs);
    EXPECT_TRUE(i.OptionsCumul.Contient(ocDeployable));
    EXPECT_EQ(i.GetCelluleCumul(), ccRepetition);  // left as it was
    EXPECT_EQ(i.NumeroArticle, 9u);
  }
  TypeInfoCumul s;
  s.CreateLigneSeule(false, dcCellule);
  EXPECT_EQ(s.GetLevel(), 1);
  EXPECT_EQ(s.GetLevelMax(), 2);
  EXPECT_EQ(s.DessinCumul, dcCellule);
}

TEST(TypesListe, TableauxDeTailles) {
  TTableauTailles t;
  ModifierTailles(t, 0, 3, 20);  // at the count: appends
  EXPECT_EQ(t, (TTableauTailles{3, 20, 20, 20}));
  t[2] = 55;
  ModifierTailles(t, 3, 2, 7);
  EXPECT_EQ(t, (TTableauTailles{5, 20, 55, 20, 7, 7}));
  ModifierTailles(t, 5, 0, 1);  // nothing
  EXPECT_EQ(t[0], 5);
  ModifierTailles(t, 1, -2, 9);  // the elements after the index take the default
  EXPECT_EQ(t, (TTableauTailles{3, 20, 9, 9}));
  AjusterTailles(t, 4, 1);
  EXPECT_EQ(t, (TTableauTailles{4, 20, 9, 9, 1}));
  t[3] = 3;
  // Positions count from 0: sizes 20, 9, 3, 1 become 9, 3, 20, 1.
  DeplacerTaille(t, 0, 2);
  EXPECT_EQ(t, (TTableauTailles{4, 9, 3, 20, 1}));
  DeplacerTaille(t, 3, 1);
  EXPECT_EQ(t, (TTableauTailles{4, 9, 1, 3, 20}));
  struct TErreur {
    const char* Nom;
    int32_t Index, Quantite;
    const char16_t* Message;
  };
  // The array holds 4 sizes here, so index 4 is still a valid insertion point and the last case
  // fails on the total instead.
  const TErreur LErreurs[] = {
      {"index négatif", -1, 1, u"Index de grille hors limites"},
      {"index après le nombre", 5, 1, u"Index de grille hors limites"},
      {"trop supprimé", 0, -5, u"Trop de lignes ou colonnes supprimées"},
      {"trop grand", 4, CTailleMaxGrille, u"Grille trop grande pour l'opération"},
  };
  for (const TErreur& e : LErreurs) {
    SCOPED_TRACE(e.Nom);
    TTableauTailles LAvant = t;
    try {
      ModifierTailles(t, e.Index, e.Quantite, 0);
      ADD_FAILURE();
    } catch (const EInvalidListOperation& x) {
      EXPECT_EQ(x.Message(), e.Message);
    }
    EXPECT_EQ(t, LAvant);
  }
  // A move must land on an existing size, 0 to 3, so 4 is refused here.
  EXPECT_THROW(DeplacerTaille(t, 0, 4), EInvalidListOperation);
  AjusterTailles(t, 0, 0);  // a count of 0 frees the block
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.capacity(), 0u);
  DeplacerTaille(t, 0, 1);  // nothing on an empty array
}

}  // namespace
