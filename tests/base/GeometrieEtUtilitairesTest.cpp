#include <gtest/gtest.h>

#include <cmath>

#include "base/Comparaisons.h"
#include "base/Droite2D.h"
#include "base/Note.h"
#include "base/Utilitaires.h"

TEST(Geometrie, Droites) {
  double x = 0, y = 0;
  TDroite2D verticale(TPoint2D(1, 0), TPoint2D(1, 5), false);
  EXPECT_FALSE(verticale.CalcYFromX(1, y));
  EXPECT_TRUE(verticale.CalcXFromY(3, x));
  EXPECT_EQ(x, 1);
  TDroite2D horizontale;
  horizontale.ConstructFrom2Point(TPoint2D(0, 2), TPoint2D(4, 2));
  EXPECT_FALSE(horizontale.CalcXFromY(2, x));
  TDroite2D point(TPoint2D(3, 3), TPoint2D(3, 3), false);
  EXPECT_FALSE(point.CalcXFromY(3, x));
  EXPECT_FALSE(point.CalcYFromX(3, y));
  double a, b, c;
  EXPECT_FALSE(point.GetEquationForme(a, b, c));
  EXPECT_EQ(a + b + c, 0);
  TDroite2D vecteur(TPoint2D(1, 2), TPoint2D(1, 1), true);
  EXPECT_TRUE(vecteur.CalcYFromX(2, y));
  EXPECT_EQ(y, 3);
  TPoint2D p(1, std::nan(""));
  EXPECT_FALSE(p.EstVecteurNul());
  p.SetNull();
  EXPECT_TRUE(p.EstVecteurNul());
  vecteur.SetVecteur(nullptr);
  EXPECT_EQ(vecteur.Vecteur().Y(), 2);
}

TEST(Geometrie, PointDansPolygone) {
  const std::vector<TPoint> carre{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointDansPolygone(5, 5, carre));
  EXPECT_FALSE(PointDansPolygone(15, 5, carre));
  EXPECT_FALSE(PointDansPolygone(5, 5, {}));
  // The ray from the centre of a diamond passes through its right vertex: both
  // edges of that vertex count, so the centre is reported outside.
  const std::vector<TPoint> losange{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  EXPECT_FALSE(PointDansPolygone(5, 5, losange));
  EXPECT_TRUE(PointDansPolygone(5, 4, losange));
  EXPECT_FALSE(PointDansPolygone(-1, 10, losange));
}

TEST(Utilitaires, DecouperEnLignes) {
  EXPECT_EQ(DecouperEnLignesParDefaut(u"abcd efgh ijkl", 10), u"abcd efgh \r\nijkl");
  EXPECT_EQ(DecouperEnLignes(u"abcd efgh ijkl\r\nmnop qrst uvwx", u"\r\n", 10),
            u"abcd efgh \r\nijkl\r\nmnop qrst \r\nuvwx");
  EXPECT_EQ(DecouperEnLignesSelonStyle(u"abcdefghijklmn", tlbsLF, 10), u"abcdefghij\nklmn");
  EXPECT_EQ(DecouperEnLignesParDefaut(u"court", 10), u"court");
  EXPECT_EQ(DecouperEnLignes(u"abc", u"|", 0), u"a|b|c|");  // a zero width still ends
}

TEST(Utilitaires, FinsDeLigne) {
  EXPECT_EQ(AjusterFinsDeLigne(u"a\rb\nc\r\nd", tlbsLF), u"a\nb\nc\nd");
  EXPECT_EQ(AjusterFinsDeLigneParDefaut(u"a\rb\nc\r\n"), u"a\r\nb\r\nc\r\n");
}

TEST(Utilitaires, AdressesEtNoms) {
  EXPECT_EQ(TFabriqueurAdresseCollection::SplitAdresse(u"a.b.c"), (TStringDynArray{u"a", u"b", u"c"}));
  EXPECT_FALSE(TFabriqueurAdresseCollection::SplitAdresse(u"").has_value());
  EXPECT_EQ(AjouterSuffixeDoublon(u"rapport.v2.pdf"), u"rapport.v2_dupl.pdf");
  EXPECT_EQ(AjouterSuffixeDoublon(u"rapport"), u"rapport_dupl");
}

TEST(Utilitaires, Reinterpretations) {
  int x = 0;
  EXPECT_EQ(EntierNatifVersObjet<int>(ObjetVersEntierNatif(&x)), &x);
  EXPECT_EQ(reinterpret_cast<intptr_t>(EntierVersObjet(-1)), intptr_t{-1});
  EXPECT_EQ(ObjetVersEntier(EntierVersObjet(-5)), -5);
  EXPECT_EQ(NbReferencesTableauDynamique(std::vector<int>{}), 0);
  EXPECT_EQ(NbReferencesTableauDynamique(TableauEntiers({1, 2})), 1);
  EXPECT_EQ(TableauCardinaux({4, 5}).size(), 2u);
}

TEST(Utilitaires, EnumerationDepuisNom) {
  enum class E : uint8_t { tfA, tfB };
  const StringView noms[] = {u"tfA", u"tfB"};
  EXPECT_EQ(EnumerationDepuisNom<E>(u"tfB", noms), 1);
  EXPECT_EQ(EnumerationDepuisNom<E>(u"TFA", noms), 0);
  EXPECT_EQ(EnumerationDepuisNom<E>(u"x", noms), 255);
}

TEST(Notes, Ordre) {
  const double code10 = BitsEnDouble(CCodeNote10), code11 = BitsEnDouble(CCodeNote11),
               code12 = BitsEnDouble(CCodeNote12);
  EXPECT_EQ(TCompareTypeNote::ComparerNotes(code10, 0.0), 0);
  EXPECT_EQ(TCompareTypeNote::ComparerNotes(code11, 0.0), 0);
  EXPECT_EQ(TCompareTypeNote::ComparerNotes(code10, 12.0), -1);
  EXPECT_EQ(TCompareTypeNote::ComparerNotes(12.0, code12), -1);
  EXPECT_EQ(TCompareTypeNote::ComparerNotes(code12, 1e300), 1);
  EXPECT_EQ(TCompareTypeNote::ComparerNotes(std::nan(""), code12), 1);  // another positive NaN keeps its value
  TRef<IComparer<TypeNote>> c = NouveauRef<TCompareTypeNote>(true);
  EXPECT_EQ(c->Compare(12.0, 0.0), 1);
}
