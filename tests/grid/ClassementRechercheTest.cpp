/*
 * Checks how a list of texts is ranked against a typed search, and how the matched parts are
 * marked. The first test runs a table of cases, each with its own list, and compares text, score
 * and match type in result order. The second keeps one list through searches, an addition and a
 * clearing, to follow the normalized texts it holds, then tries the helper functions alone.
 */
#include "grid/ClassementRecherche.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TAttendu {
  String Texte;
  int32_t Score;
  TMatchType Type;
  // Comparing whole vectors checks order, score and type together; PrintTo lets googletest show a
  // readable row when they differ.
  friend bool operator==(const TAttendu&, const TAttendu&) = default;
  friend void PrintTo(const TAttendu& a, std::ostream* os) {
    *os << ChaineVersUtf8(a.Texte) << " " << a.Score << " " << int(a.Type);
  }
};

TEST(ClassementRecherche, TableDesClassements) {
  struct TCas {
    const char* Nom;
    std::vector<String> Elements;
    String Recherche;
    TypeSearchDepth Profondeur;
    int32_t Max;
    std::vector<TAttendu> Attendus;
  };
  const std::vector<String> LMartins = {u"Élodie Martin", u"Martin Dupont", u"Dumartin"};
  // 55 letters and a space put Martin at position 57 counted from 1, too far for a first-pass
  // score.
  const String LLoin = String(55, u'x') + u" Martin";
  // The expected scores follow from positions counted from 1. Containing the whole search gives 50
  // minus its position: Dumartin has it at 3, so 47. Equality gives 99, or 100 when the item is
  // already in normalized form. The second pass adds up the word positions and negates the sum,
  // with 50 more taken off when the words are out of order: dupont at 8 and martin at 1 give -(50
  // + 9) = -59, while jean at 1 and dup at 13 give -14.
  const std::vector<TCas> LCas = {
      {"contient, par position",
       LMartins,
       u"martin",
       sdPosIndependant,
       8,
       {{u"Martin Dupont", 49, mtMediumPos}, {u"Dumartin", 47, mtMediumPos}, {u"Élodie Martin", 42, mtMediumPos}}},
      {"mots dans le désordre", LMartins, u"dupont martin", sdPosIndependant, 8, {{u"Martin Dupont", -59, mtLow}}},
      {"désordre refusé par la position", LMartins, u"dupont martin", sdPosDependant, 8, {}},
      {"désordre refusé sans second passage", LMartins, u"dupont martin", sdExactContains, 8, {}},
      {"égal sans casse ni accents",
       LMartins,
       u"ELODIE martin",
       sdPosIndependant,
       8,
       {{u"Élodie Martin", 99, mtPerfect}}},
      {"égal au texte déjà normalisé",
       {u"ELODIE MARTIN"},
       u"élodie martin",
       sdPosIndependant,
       8,
       {{u"ELODIE MARTIN", 100, mtPerfect}}},
      {"position 50 et au-delà : second passage", {LLoin}, u"martin", sdPosIndependant, 8, {{LLoin, -57, mtLow}}},
      {"position 50 et au-delà sans second passage", {LLoin}, u"martin", sdExactContains, 8, {}},
      {"égalités départagées par le texte",
       {u"Martin B", u"Martin A", u"Martin C"},
       u"martin",
       sdPosIndependant,
       8,
       {{u"Martin A", 49, mtMediumPos}, {u"Martin B", 49, mtMediumPos}, {u"Martin C", 49, mtMediumPos}}},
      {"mots dans l'ordre, au second passage",
       {u"Jean-Pierre Dupont"},
       u"jean dup",
       sdPosDependant,
       8,
       {{u"Jean-Pierre Dupont", -14, mtLow}}},
      {"un mot ne sert qu'une fois", {u"Martin Dupont"}, u"martin martin", sdPosIndependant, 8, {}},
      {"premier mot absent", {u"Martin Dupont"}, u"paul martin", sdPosIndependant, 8, {}},
      {"second passage sauté quand le premier suffit",
       {u"Dupont Martin", u"Martin Dupont"},
       u"dupont martin",
       sdPosIndependant,
       1,
       {{u"Dupont Martin", 99, mtPerfect}}},
      {"les deux passages",
       {u"Dupont Martin", u"Martin Dupont", u"Paul"},
       u"dupont martin",
       sdPosIndependant,
       8,
       {{u"Dupont Martin", 99, mtPerfect}, {u"Martin Dupont", -59, mtLow}}},
      {"mots entre guillemets",
       {u"Le Grand Bleu", u"Grand Le"},
       u"\"grand bleu\" le",
       sdPosIndependant,
       8,
       {{u"Le Grand Bleu", -55, mtLow}}},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TElementsRecherche e;
    intptr_t n = 0;
    for (const String& t : c.Elements) e.Ajouter(t, ++n);
    const TSearchResults r = e.Classer(c.Recherche, c.Profondeur, c.Max);
    std::vector<TAttendu> LObtenus;
    for (const TResultInfo& i : r) LObtenus.push_back({i.FString, i.FMatchLevel, i.FMatchType});
    EXPECT_EQ(LObtenus, c.Attendus);
  }
}

TEST(ClassementRecherche, MasquesObjetsEtNormalisation) {
  TElementsRecherche e;
  e.Ajouter(u"Élodie Martin", 10);
  e.Ajouter(u"Martin Dupont", 20);
  e.Ajouter(u"Dumartin", 30);
  // Normalized texts are built by the first search, not by the additions.
  EXPECT_EQ(e.ElementsNormalises().size(), 0U);
  TSearchResults r = e.Classer(u"martin", sdPosIndependant, 8);
  EXPECT_EQ(e.ElementsNormalises().size(), 3U);
  EXPECT_EQ(r.ToObjects(), (std::vector<TObjetRecherche>{20, 30, 10}));
  EXPECT_EQ(r.ToStrings(), (std::vector<String>{u"Martin Dupont", u"Dumartin", u"Élodie Martin"}));
  // One entry per character: the match in Dumartin starts at offset 2. PlagesMasque turns such a
  // mask into ranges whose end is excluded.
  EXPECT_EQ(r[1].FWordMask, (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(PlagesMasque(r[2].FWordMask), (std::vector<std::pair<int32_t, int32_t>>{{7, 13}}));
  // Out of order: both words marked where they were found.
  r = e.Classer(u"dupont martin", sdPosIndependant, 8);
  ASSERT_EQ(r.size(), 1U);
  EXPECT_EQ(PlagesMasque(r[0].FWordMask), (std::vector<std::pair<int32_t, int32_t>>{{0, 6}, {7, 13}}));
  // Any change of the items forgets the normalized texts.
  e.Ajouter(u"Martine", 40);
  EXPECT_EQ(e.ElementsNormalises().size(), 0U);
  EXPECT_EQ(e.Classer(u"martin", sdPosIndependant, 8).size(), 4U);
  e.Effacer();
  EXPECT_TRUE(e.Classer(u"martin", sdPosIndependant, 8).empty());
  EXPECT_TRUE(e.Classer(u"   ", sdPosIndependant, 8).empty());

  EXPECT_EQ(NormaliserRecherche(u"Élève Noël"), u"ELEVE NOEL");
  // Quotes keep inner spaces as typed, and a doubled quote inside them stands for one quote.
  EXPECT_EQ(MotsRecherche(u"  \"jean  pierre\" dupont \"a\"\"b\"  "),
            (std::vector<String>{u"jean  pierre", u"dupont", u"a\"b"}));
  // Occurrences may overlap: the last two share the character at offset 7.
  EXPECT_EQ(PlagesOccurrences(u"Ana Banana", u"ana"),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {5, 8}, {7, 10}}));
}

}  // namespace
