/*
 * Checks the texts that describe a table's fields and records: a call returns a number, 0 when
 * there is nothing to describe, and LireEvaluation exchanges that number for the text once.
 */
#include "grid/DbgXi.h"

#include <gtest/gtest.h>

#include "SupportGrid.h"
#include "base/TamponEvaluationsDebogueur.h"
#include "grid/IndexXi.h"

using namespace grid_essai;

namespace {

TEST(DbgXi, NomsDesChampsEtArticlesParRang) {
  EXPECT_EQ(TDbgXi::NomsChamps(nullptr), 0);
  EXPECT_EQ(TDbgXi::Articles(nullptr, 1, 3), 0);
  TTable<TXi<TypeEssaiXi>> x;
  int32_t c = TDbgXi::NomsChamps(x.get());
  EXPECT_NE(c, 0);
  EXPECT_EQ(TTamponEvaluationsDebogueur::LireEvaluation(c), u"Cle;Nom;Actif;Rang;Parent;");
  EXPECT_EQ(TTamponEvaluationsDebogueur::LireEvaluation(c), u"");  // read once
  x->Ajouter(Rec(5, u"a;b", true));
  x->Ajouter(Rec(7, u"c", false));
  EXPECT_EQ(TDbgXi::Articles(x.get(), 1, 0), 0);
  c = TDbgXi::Articles(x.get(), 1, 3);
  // Rank 3 has no article, so it shows number 0 and five empty marks; the semicolon inside a value
  // is escaped.
  EXPECT_EQ(TTamponEvaluationsDebogueur::LireEvaluation(c), u"1;5;a\\;b;True;0;0;2;7;c;False;0;0;0;<>;<>;<>;<>;<>;");
  auto* i = CreerIndexChamps(x.get(), {u"!Cle"}, false);
  c = TDbgXi::Articles(x.get(), 1, 1, i);
  EXPECT_EQ(TTamponEvaluationsDebogueur::LireEvaluation(c), u"2;7;c;False;0;0;");
}

}  // namespace
