#include "base/SortieDePortee.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "CrochetTemporaire.h"

namespace {

String GDernierRapport;
void Rapporter(const char*, const String& AClasse, const String& AMessage) {
  GDernierRapport = AClasse + u": " + AMessage;
}

struct TCas {
  const char* Nom;
  bool SurEchecSeul;
  bool Lever;
  bool Abandonner;
  bool ActionAttendue;
};

TEST(SortieDePortee, RunsItsActionOnTheExitsItNames) {
  const TCas LCas[] = {
      {"at every exit, normal", false, false, false, true},
      {"at every exit, by an exception", false, true, false, true},
      {"on failure, normal", true, false, false, false},
      {"on failure, by an exception", true, true, false, true},
      {"given up, by an exception", true, true, true, false},
      {"given up at every exit", false, false, true, false},
  };
  for (const TCas& c : LCas) {
    int LRestaure = 0;
    try {
      if (c.SurEchecSeul) {
        auto g = SurEchec([&] { ++LRestaure; });
        if (c.Abandonner) g.Abandonner();
        if (c.Lever) throw EConvertError(u"x"_s);
      } else {
        auto g = SurSortie([&] { ++LRestaure; });
        if (c.Abandonner) g.Abandonner();
        if (c.Lever) throw EConvertError(u"x"_s);
      }
    } catch (const EConvertError&) {
      EXPECT_TRUE(c.Lever) << c.Nom;
    }
    EXPECT_EQ(LRestaure, c.ActionAttendue ? 1 : 0) << c.Nom;
  }
}

TEST(SortieDePortee, ActionsRunInReverseOrderAndAFailingOneLetsTheFirstErrorGoOn) {
  const TCrochetTemporaire LRapport(DefinirRapportErreurDestructeur, &Rapporter);
  GDernierRapport.clear();
  String LOrdre;
  try {
    const auto a = SurSortie([&] { LOrdre += u'a'; });
    const auto b = SurEchec([&] {
      LOrdre += u'b';
      throw std::runtime_error("restore failed");
    });
    const auto c = SurSortie([&] { LOrdre += u'c'; });
    throw EConvertError(u"first"_s);
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"first");
  }
  EXPECT_EQ(LOrdre, u"cba");

  EXPECT_NE(GDernierRapport.find(u"restore failed"), String::npos) << ChaineVersUtf8(GDernierRapport);
}

// A SurEchec made while an exception is already under way (in a destructor run
// by the unwinding) does not take that exception for its own scope's failure.
TEST(SortieDePortee, OnFailureCountsOnlyTheExceptionsOfItsOwnScope) {
  int LAnnule = 0;
  struct TDetruit {
    int& N;
    ~TDetruit() {
      auto g = SurEchec([&] { ++N; });
    }
  };
  try {
    TDetruit d{LAnnule};
    throw EConvertError(u"x"_s);
  } catch (const EConvertError&) {
  }
  EXPECT_EQ(LAnnule, 0);
}

}  // namespace
