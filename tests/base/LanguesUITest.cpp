#include "base/LanguesUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "CrochetTemporaire.h"

namespace {

// Sets the locale variables for the scope (nullptr: unset).
class TVariablesLocale {
 public:
  TVariablesLocale(const char* ALcAll, const char* ALcMessages, const char* ALang) {
    const char* LValeurs[] = {ALcAll, ALcMessages, ALang};
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(CNoms[i]);
      FAvant[i] = v != nullptr;
      if (v != nullptr) FValeurs[i] = v;
      if (LValeurs[i] != nullptr)
        setenv(CNoms[i], LValeurs[i], 1);
      else
        unsetenv(CNoms[i]);
    }
  }
  ~TVariablesLocale() {
    for (int i = 0; i < 3; ++i)
      if (FAvant[i])
        setenv(CNoms[i], FValeurs[i].c_str(), 1);
      else
        unsetenv(CNoms[i]);
  }

 private:
  static constexpr const char* CNoms[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  bool FAvant[3] = {};
  std::string FValeurs[3];
};

}  // namespace

TEST(LanguesUI, ResolutionDesPreferences) {
  struct TCas {
    const char* Nom;
    TypeLanguesUI Thread;
    TypeLanguesUI Processus;
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    TypeLanguesUI Attendues;
  };
  const TCas cas[] = {
      {"the thread's own list, whole",
       {2057, 9, 1036, 12},
       {1033},
       nullptr,
       nullptr,
       "fr_FR.UTF-8",
       {2057, 9, 1036, 12}},
      {"else the process's", {}, {1033}, nullptr, nullptr, "fr_FR.UTF-8", {1033}},
      {"else the user's language and its neutral", {}, {}, nullptr, nullptr, "fr_FR.UTF-8", {1036, 12}},
      {"LC_MESSAGES before LANG", {}, {}, nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", {1031, 7}},
      {"LC_ALL before all", {}, {}, "sv_SE.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", {1053, 29}},
      {"an empty variable is skipped", {}, {}, "", nullptr, "en_GB.UTF-8@euro", {2057, 9}},
      {"a neutral language alone", {}, {}, nullptr, nullptr, "fr", {12}},
      {"C: none", {}, {}, nullptr, nullptr, "C.UTF-8", {}},
      {"POSIX: none", {}, {}, "POSIX", nullptr, nullptr, {}},
      {"nothing set: none", {}, {}, nullptr, nullptr, nullptr, {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TVariablesLocale v(c.LcAll, c.LcMessages, c.Lang);
    const TCrochetTemporaire LProcessus(DefinirLanguesUIPrefereesProcessus, c.Processus, LanguesUIPrefereesProcessus());
    ChangerLanguesUIPrefereesThread(c.Thread);
    EXPECT_EQ(LanguesUIPrefereesAvecRepli(), c.Attendues);
    EXPECT_EQ(LanguesUIPrefereesThread(), c.Thread);
  }
  ChangerLanguesUIPrefereesThread({});

  EXPECT_EQ(IdLangueNeutre(1036), 12);
  EXPECT_EQ(IdLangueNeutre(2057), 9);
  EXPECT_EQ(IdLangueNeutre(12), 12);
}

TEST(LanguesUI, ChaqueThreadASaListe) {
  ChangerLanguesUIPrefereesThread({1031});
  TypeLanguesUI LAutre = {1};
  std::thread t([&] { LAutre = LanguesUIPrefereesThread(); });
  t.join();
  EXPECT_TRUE(LAutre.empty());
  EXPECT_EQ(LanguesUIPrefereesThread(), (TypeLanguesUI{1031}));
  ChangerLanguesUIPrefereesThread({});
  EXPECT_TRUE(LanguesUIPrefereesThread().empty());
}

TEST(LanguesUI, NomsDesLangues) {
  ChangerLanguesUIPrefereesThread({1036, 12, 2057, 0x7FFF});
  EXPECT_EQ(NomsLanguesUIPrefereesThread(), (std::vector<String>{u"fr-FR", u"fr", u"en-GB"}));
  ChangerLanguesUIPrefereesThread({});
}
