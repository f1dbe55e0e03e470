#include "base/TamponEvaluationsDebogueur.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"

#include <set>
#include <thread>
#include <vector>

namespace {

// Keys are new and distinct, from several threads at once.
TEST(TamponEvaluationsDebogueur, ClesDistinctesEntreThreads) {
  std::vector<std::vector<int32_t>> LCles(4);
  std::vector<std::thread> LThreads;
  for (size_t t = 0; t < LCles.size(); ++t)
    LThreads.emplace_back([&LCles, t] {
      for (int i = 0; i < 200; ++i) LCles[t].push_back(TTamponEvaluationsDebogueur::AjouterEvaluation(u"x"));
    });
  for (auto& t : LThreads) t.join();
  std::set<int32_t> LToutes;
  for (auto& v : LCles)
    for (int32_t c : v) {
      EXPECT_GT(c, 0);
      LToutes.insert(c);
    }
  EXPECT_EQ(LToutes.size(), 800u);
  for (int32_t c : LToutes) EXPECT_EQ(TTamponEvaluationsDebogueur::LireEvaluation(c), u"x");
  EXPECT_EQ(TTamponEvaluationsDebogueur::LireEvaluation(-5), u"");
}

}  // namespace

namespace {

// An empty text takes no key; a copy reads as often as asked; the quoted length counts the enclosing
// apostrophes and doubles the inner ones; an unknown key is an error.
TEST(TamponEvaluationsDebogueur, CopiesEtTaillesCitees) {
  EXPECT_EQ(TTamponEvaluationsDebogueur::AjouterEvaluation(u""), 0);
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(0), u"");
  const int32_t c = TTamponEvaluationsDebogueur::AjouterEvaluation(u"a'b");
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(c), u"a'b");
  EXPECT_EQ(TTamponEvaluationsDebogueur::GetEvaluation(c), u"a'b");
  EXPECT_EQ(TTamponEvaluationsDebogueur::TailleEvaluation(c), 6);
  const int32_t d = TTamponEvaluationsDebogueur::AjouterEvaluation(u"sans");
  EXPECT_EQ(TTamponEvaluationsDebogueur::TailleEvaluation(d), 6);
  EXPECT_THROW(TTamponEvaluationsDebogueur::GetEvaluation(d + 1000), EListError);
  EXPECT_THROW(TTamponEvaluationsDebogueur::TailleEvaluation(d + 1000), EListError);
}

}  // namespace
