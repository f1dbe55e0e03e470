// The lazy in-cell controls alone, over a host of recorded services instead
// of a list: creation and replacement run when the posted tasks run, frees
// happen only while the list shows and only for the controls that agree, and
// a scroll arms then disarms its timer.
#include "lists_qt/ControlesParesseuxSelec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TControleJournal : public TControleParesseuxBase {
 public:
  TControleJournal(std::vector<std::string>& AJournal, const bool& APeutPartir, std::string ANom)
      : FJournal(AJournal), FPeutPartir(APeutPartir), FNom(std::move(ANom)) {}
  ~TControleJournal() override { FJournal.push_back(FNom + " detruit"); }
  void DoCreer(TOrvikListe*, int64_t p, bool d) override {
    FJournal.push_back(FNom + " creer " + std::to_string(p) + (d ? " defilement" : ""));
  }
  void DoReplacer(bool d) override { FJournal.push_back(FNom + " replacer" + (d ? " defilement" : "")); }
  void Liberer() override { FJournal.push_back(FNom + " liberer"); }
  bool Cacher() override { return FPeutPartir; }
  TControl* GetControle() override { return nullptr; }

 private:
  std::vector<std::string>& FJournal;
  const bool& FPeutPartir;
  std::string FNom;
};

class ControlesParesseuxSelec : public ::testing::Test {
 protected:
  // Runs the tasks posted so far, as the GUI loop would.
  void Executer() {
    auto LTaches = std::move(FTaches);
    FTaches.clear();
    for (auto& t : LTaches) t();
  }
  std::unique_ptr<TControleJournal> Controle(std::string ANom, const bool& APeutPartir) {
    return std::make_unique<TControleJournal>(FJournal, APeutPartir, std::move(ANom));
  }
  std::vector<std::function<void()>> FTaches;
  std::vector<std::string> FJournal;
  std::vector<int32_t> FMinuteries;
  bool FVisible = true;
  int FLiberations = 0, FFins = 0;
  TControlesParesseuxSelec FParties{{
      .Poster = [this](std::function<void()> t) { FTaches.push_back(std::move(t)); },
      .GrilleDesControles = [] { return static_cast<TOrvikListe*>(nullptr); },
      .CadreVisible = [this] { return FVisible; },
      .ApresLiberation = [this] { ++FLiberations; },
      .Minuterie = [this](int32_t i) { FMinuteries.push_back(i); },
      .FinDefilement = [this] { ++FFins; },
  }};
};

TEST_F(ControlesParesseuxSelec, CreationEtReplacementPostes) {
  const bool LNon = false;
  const uint64_t a = FParties.PosterCreation(Controle("a", LNon), 7);
  const uint64_t b = FParties.PosterCreation(Controle("b", LNon), 8);
  EXPECT_NE(a, b);
  FParties.PosterReplacement(a);  // runs after the creations, in posting order
  EXPECT_TRUE(FJournal.empty());
  EXPECT_EQ(FParties.Nombre(), 0u);
  Executer();
  EXPECT_EQ(FJournal, (std::vector<std::string>{"a creer 7", "b creer 8", "a replacer"}));
  EXPECT_EQ(FParties.Nombre(), 2u);
  FJournal.clear();
  FParties.PosterReplacement(b);
  Executer();
  FParties.ReplacerTous();
  EXPECT_EQ(FJournal, (std::vector<std::string>{"b replacer", "a replacer", "b replacer"}));
}

TEST_F(ControlesParesseuxSelec, LibereCeuxQuiAcceptentQuandLaListeSeMontre) {
  bool LPeutPartir = false;
  const bool LJamais = false;
  FParties.PosterCreation(Controle("a", LPeutPartir), 1);
  FParties.PosterCreation(Controle("b", LJamais), 2);
  Executer();
  FJournal.clear();
  FParties.Liberer();
  EXPECT_TRUE(FJournal.empty());
  EXPECT_EQ(FLiberations, 1);
  LPeutPartir = true;
  FVisible = false;
  FParties.Liberer();  // hidden: nothing goes, nothing is told
  EXPECT_EQ(FParties.Nombre(), 2u);
  EXPECT_EQ(FLiberations, 1);
  FVisible = true;
  FParties.Liberer();
  EXPECT_EQ(FJournal, (std::vector<std::string>{"a liberer", "a detruit"}));
  EXPECT_EQ(FParties.Nombre(), 1u);
  EXPECT_EQ(FLiberations, 2);
}

TEST_F(ControlesParesseuxSelec, UnDefilementArmeSaMinuterieEtCreeEnDefilement) {
  const bool LOui = true;
  FParties.DebutDefilement(50);
  FParties.DebutDefilement(500);  // still the same scroll: frees once
  EXPECT_TRUE(FParties.EnDefilement());
  EXPECT_EQ(FParties.IntervalleDefilement(), 500);
  EXPECT_EQ(FLiberations, 1);
  FParties.PosterCreation(Controle("a", LOui), 3);
  Executer();
  EXPECT_EQ(FJournal, (std::vector<std::string>{"a creer 3 defilement"}));
  FParties.FinDefilement();
  EXPECT_FALSE(FParties.EnDefilement());
  EXPECT_EQ(FFins, 1);
  EXPECT_EQ(FMinuteries, (std::vector<int32_t>{50, 500, 0}));
  EXPECT_EQ(FParties.Nombre(), 0u);
}

TEST_F(ControlesParesseuxSelec, UnControlePosteNonCreePartAvecLaPartie) {
  const bool LNon = false;
  {
    TControlesParesseuxSelec LParties({.Poster = [this](std::function<void()> t) { FTaches.push_back(std::move(t)); },
                                       .GrilleDesControles = [] { return static_cast<TOrvikListe*>(nullptr); },
                                       .CadreVisible = [] { return true; },
                                       .ApresLiberation = [] {},
                                       .Minuterie = [](int32_t) {},
                                       .FinDefilement = [] {}});
    LParties.PosterCreation(Controle("a", LNon), 1);
  }
  EXPECT_EQ(FJournal, (std::vector<std::string>{"a detruit"}));
  // The host drops the task of a list gone (as the list's weak hold does): here it is not run.
  FTaches.clear();
}

}  // namespace
