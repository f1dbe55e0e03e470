/*
 * Checks the field descriptions built from type information, and the comparers and serialisers
 * chosen from it. ConstruireInfosChamps lists the fields of a record with name, offset and type,
 * either at top level only or opened into sub-fields and array elements. Those descriptions then
 * turn the content of a record into text, check its values and feed comparers that sort on several
 * fields. The last tests cover the default functions for a type and the order given by the basic
 * comparisons.
 */
#include "serialization/InfosChamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EssaiClasses.h"
#include "serialization/DefautsTypes.h"

namespace {

std::vector<String> Noms(const TInfosChamps& t) {
  std::vector<String> r;
  for (auto& c : t.Champs()) r.push_back(c->FNomChamp);
  return r;
}

// Simple mode gives one entry per top-level field and shows array sizes in the name, as in "T[2]".
// Detailed mode opens records and fixed arrays, naming elements by their index value, as in
// "T[eUn]". The dynamic array L stays one entry, because its length belongs to the data and not to
// the type.
TEST(InfosChamps, ModesSimpleEtDetaille) {
  auto simple = ConstruireInfosChamps(&TI_TypeReflet, false);
  EXPECT_EQ(Noms(*simple), (std::vector<String>{u"A", u"B", u"T[2]", u"L[Dyn(4)]"}));
  auto detail = ConstruireInfosChamps(&TI_TypeReflet, true);
  EXPECT_EQ(Noms(*detail), (std::vector<String>{u"A", u"B", u"B.C", u"T", u"T[eUn]", u"T[eDeux]", u"L"}));
  TInfoChamp* t = detail->GetInfoChamp(u"T");
  // eDeux is the second index and the elements take 4 bytes, so it lies 4 bytes after the start of
  // T.
  EXPECT_EQ(detail->GetInfoChamp(u"T[eDeux]")->FOffset, t->FOffset + 4);
  // Lookup ignores case and returns the same description object, not a copy.
  EXPECT_EQ(detail->GetInfoChamp(u"b.c"), detail->GetInfoChamp(u"B.C"));
  // Offsets count from the start of the outer record, even for a sub-field; C opens B, so both
  // share one offset.
  EXPECT_EQ(detail->GetInfoChamp(u"B.C")->FOffset, static_cast<int32_t>(offsetof(TypeReflet, B)));
  EXPECT_EQ(detail->GetInfoChamp(u"inconnu"), nullptr);
  EXPECT_TRUE(ConstruireInfosChamps(&TI_Integer, true)->Champs().empty());
  EXPECT_EQ(detail->GetInfoChamp(u"A")->ToString(), u"A @0 : tkInteger");
}

// The elements of an array inside a record field carry the field's name: two fields of one record type
// give distinct names.
TEST(InfosChamps, TableauxDeChampsDeMemeType) {
  auto detail = ConstruireInfosChamps(&TI_TypeDeuxIds, true);
  ASSERT_NE(detail->GetInfoChamp(u"A.D4[7]"), nullptr);
  ASSERT_NE(detail->GetInfoChamp(u"B.D4[7]"), nullptr);
  // In the usual GUID layout D4 follows 4 + 2 + 2 bytes, so its element 7 is at 8 + 7 = 15 from
  // the start of B.
  EXPECT_EQ(detail->GetInfoChamp(u"B.D4[7]")->FOffset, static_cast<int32_t>(offsetof(TypeDeuxIds, B)) + 15);
  EXPECT_EQ(detail->GetInfoChamp(u"D4[7]"), nullptr);
}

TEST(InfosChamps, ContenusEnTexte) {
  auto detail = ConstruireInfosChamps(&TI_TypeReflet, true);
  TypeReflet r;
  r.A = -5;
  r.B.C = u"texte";
  r.T = {1, 2};
  // The descriptions hold no data: each call gets the address of a record, so the same description
  // shows "[]" here and "[1,2]" once L is filled.
  EXPECT_EQ(detail->GetInfoChamp(u"L")->StrContenuChamp(&r), u"[]");
  r.L = {1, 2};
  EXPECT_EQ(detail->GetInfoChamp(u"L")->StrContenuChamp(&r), u"[1,2]");
  EXPECT_EQ(detail->GetInfoChamp(u"A")->StrContenuChamp(&r), u"-5");
  EXPECT_EQ(detail->GetInfoChamp(u"B.C")->StrContenuChamp(&r), u"texte");
  EXPECT_EQ(detail->GetInfoChamp(u"T")->StrContenuChamp(&r), u"[1,2]");
  // mfStd hides record fields without a text representation and shows their sub-fields.
  auto noms = detail->NomsChamps(mfStd);
  EXPECT_EQ(std::count_if(noms.begin(), noms.end(), [](const String& n) { return n.rfind(u"B @", 0) == 0; }), 0);
  EXPECT_EQ(detail->NomsChamps(mfRaw).size(), 7u);
  // Seven raw entries less the record field B leave six.
  EXPECT_EQ(detail->ContenuInexistant(mfStd).size(), 6u);
}

TEST(InfosChamps, CheckValueEnumeration) {
  struct {
    TypeTrois t;
  } v{static_cast<TypeTrois>(3)};
  // Built by hand with offset 0 and size 1, so the enumeration must be the first byte of the
  // structure passed. A value outside the enumeration, here 3, is refused.
  TInfoChamp c(nullptr, u"t", 0, 1, &TI_TypeTrois);
  EXPECT_FALSE(c.CheckValue(&v));
  v.t = tDeux;
  EXPECT_TRUE(c.CheckValue(&v));
}

TEST(InfosChamps, ComparateurMultiChamps) {
  auto infos = ConstruireInfosChamps(&TI_TypeTextes, true);
  // A leading "!" sorts that field in descending order and stays in the text form; the trailing
  // "^" does not show there.
  TComparateurChamps c = TComparateurChamps::CreerDepuisChamps({u"!Numero", u"Nom^"}, infos.get());
  EXPECT_EQ(c.ToString(), u"[!Numero, Nom]");
  TypeTextes a{u"École", 1}, b{u"ecole", 1}, d{u"zèbre", 2};
  EXPECT_EQ(c.ComparerArticles(&a, &b), 0);  // case and accents ignored
  // Numero decides first: 2 comes before 1 in descending order, so the names are not needed.
  EXPECT_LT(c.ComparerArticles(&d, &a), 0);  // descending on Numero
  EXPECT_GT(c.ComparerArticles(&a, &d), 0);
  try {
    TComparateurChamps::CreerDepuisChamps({u"Absent"}, infos.get());
    FAIL();
  } catch (const EExceptionErreurCreationIndex& e) {
    EXPECT_EQ(
        e.Message(),
        u"Erreur lors de la création de l'index : Champ \"Absent\" inexistant ou infos RTTI non renseignées ! : ");
  }
}

TEST(InfosChamps, BlobDetailleComparePar) {
  auto infos = ConstruireInfosChamps(&TI_TypeAvecBlob, true);
  TComparateurChamps c = TComparateurChamps::CreerDepuisChamps({u"Octets"}, infos.get());
  // An empty blob comes before one holding a byte.
  TypeAvecBlob a{{}}, b{{1}};
  EXPECT_EQ(c.ComparerArticles(&a, &b), -1);
}

TEST(DefautsTypes, CachesEtGenres) {
  auto c1 = ComparateurParDefaut(&TI_TypeTrois, 1);
  // Equal pointers prove that the comparer is kept and given out again, not rebuilt on each call.
  EXPECT_EQ(c1.Get(), ComparateurParDefaut(&TI_TypeTrois, 1).Get());
  EXPECT_FALSE(ComparateurParDefaut(&TI_TypeArticle, 40));
  EXPECT_FALSE(ComparateurParDefaut(&TI_TypeLarge, 4));  // a 4-byte enumeration gets none
  EXPECT_TRUE(ComparateurParDefaut(&TI_ShortInt, 1));
  int8_t m1 = -1, p1 = 1;
  // One-byte values are compared without sign: -1 is stored as 255, which is greater than 1.
  EXPECT_EQ(ComparateurParDefaut(&TI_ShortInt, 1)->Comparer(&m1, &p1), 1);  // unsigned bytes
  EXPECT_EQ(SerialiseurParDefaut(&TI_String, 32), &TBaseSerialiseur::SerialiserString);
  EXPECT_EQ(SerialiseurParDefaut(&TI_ShortInt, 1), &TBaseSerialiseur::SerialiserInteger);
  EXPECT_EQ(StringReprParDefaut(&TI_Integer, 4), nullptr);
}

TEST(AttributsType, Comparaisons) {
  TBytes vide, un{1};
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &un), -1);
  uint32_t max = UINT32_MAX, zero = 0;
  // Compared as signed numbers, the largest value would be -1 and fall below zero.
  EXPECT_EQ(TBaseComparer::ComparerCardinal(&max, &zero), 1);
  String abc = u"abc", ABC = u"ABC";
  EXPECT_EQ(TBaseComparer::ComparerTexte(&abc, &ABC), 0);
  double nan = std::nan(""), mnan = std::copysign(std::nan(""), -1.0), inf = INFINITY, mz = -0.0, z = 0.0, un1 = 1.0;
  EXPECT_EQ(TBaseComparer::ComparerDouble(&mz, &z), 0);
  // NaN has a place in the order, set by its sign: a negative one comes before infinity and a
  // positive one after it. The two zeros are equal despite their different bits.
  EXPECT_EQ(TBaseComparer::ComparerDouble(&mnan, &inf), -1);
  EXPECT_EQ(TBaseComparer::ComparerDouble(&inf, &nan), -1);
  EXPECT_EQ(TBaseComparer::ComparerDouble(&un1, &inf), -1);
  // Dates differ from plain doubles here: against NaN the result is 0, as if the two were equal.
  EXPECT_EQ(TBaseComparer::ComparerDate(&nan, &un1), 0);
  uint8_t e3a[3] = {1, 2, 3}, e3b[3] = {1, 2, 4};
  TRef<IComparateurNonType> g = NouveauRef<TComparateurEnsemble>(3);
  EXPECT_EQ(g->Comparer(e3a, e3b), -1);
}

}  // namespace
