#include "base/ServicesApplication.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "SupportAttente.h"
#include "base/DictionnaireExtensions.h"

namespace {

class ServicesApplication : public ::testing::Test {
 protected:
  void TearDown() override { TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce); }

  TRef<TServiceJournal> Service(const std::string& ANom, std::function<bool()> AAction = nullptr) {
    return NouveauRef<TServiceJournal>(ANom, &FJournal, std::move(AAction));
  }
  using VS = std::vector<std::string>;
  VS FJournal;
};

}  // namespace

TEST_F(ServicesApplication, PrioritiesThenRegistrationOrderPerTrigger) {
  auto a = Service("a"), b = Service("b"), premier = Service("premier"), dernier = Service("dernier");
  auto boucle = Service("boucle");
  EXPECT_TRUE(TServicesApplication::Ajouter(dernier.Get(), dsiIdle, psiEnDernier, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(a.Get(), dsiIdle, psiIndifferent, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(boucle.Get(), dsiBouclePrincApp, psiEnPremier, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(b.Get(), dsiIdle, psiIndifferent, true));
  EXPECT_TRUE(TServicesApplication::Ajouter(premier.Get(), dsiIdle, psiEnPremier, true));

  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(FJournal, (VS{"premier", "a", "b", "dernier"}));
  FJournal.clear();
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_EQ(FJournal, (VS{"boucle"}));
}

TEST_F(ServicesApplication, OneFalseMakesTheResultFalseAndEveryServiceRuns) {
  auto veut = Service("veut", [] { return false; }), fini = Service("fini");
  TServicesApplication::Ajouter(veut.Get(), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(fini.Get(), dsiIdle, psiIndifferent, true);
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(FJournal, (VS{"veut", "fini"}));
}

TEST_F(ServicesApplication, NoServiceMeansDone) {
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
}

TEST_F(ServicesApplication, GeneralExceptionIsDiscardedAndLeavesTheResult) {
  auto echoue = Service("echoue", []() -> bool { throw EConvertError(u"x"); });
  auto veut = Service("veut", [] { return false; });
  auto apres = Service("apres");
  TServicesApplication::Ajouter(echoue.Get(), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(apres.Get(), dsiIdle, psiIndifferent, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(FJournal, (VS{"echoue", "apres"}));
  EXPECT_EQ(echoue->Sorties, 1);
  TServicesApplication::Ajouter(veut.Get(), dsiIdle, psiEnPremier, true);
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));  // the failure does not turn False into True
  EXPECT_EQ(echoue->Executions, 2);                       // Sortir ran: it can be entered again
}

TEST_F(ServicesApplication, OtherExceptionsPropagateAfterSortir) {
  struct Cas {
    const char* nom;
    std::function<bool()> action;
  };
  for (const Cas& c : {Cas{"std exception", []() -> bool { throw std::runtime_error("x"); }},
                       Cas{"wiring fault", []() -> bool { throw EExtensionNonSupportee_GraveNePasIgnorer(u"x"); }}}) {
    SCOPED_TRACE(c.nom);
    auto s = Service(c.nom, c.action), apres = Service("apres");
    TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
    TServicesApplication::Ajouter(apres.Get(), dsiIdle, psiIndifferent, true);
    EXPECT_ANY_THROW(TServicesApplication::Invoquer(dsiIdle));
    EXPECT_EQ(s->Sorties, 1);
    EXPECT_EQ(apres->Executions, 0);
    TServicesApplication::Arreter();
  }
}

TEST_F(ServicesApplication, RegisteringAgainMovesTheService) {
  auto s = Service("s");
  EXPECT_TRUE(TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true));
  EXPECT_FALSE(TServicesApplication::Ajouter(s.Get(), dsiBouclePrincApp, psiEnPremier, true));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(FJournal.empty());
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(FJournal, (VS{"s"}));
  EXPECT_TRUE(TServicesApplication::Enlever(s.Get()));
  EXPECT_FALSE(TServicesApplication::Enlever(s.Get()));
  EXPECT_EQ(s->CompteurReferences(), 1);  // the table let go of its reference
}

TEST_F(ServicesApplication, RegisteredInactiveKeepsItsOwnState) {
  auto inactif = Service("inactif"), actif = Service("actif");
  actif->SetActif(true);
  TServicesApplication::Ajouter(inactif.Get(), dsiIdle, psiIndifferent, false);
  TServicesApplication::Ajouter(actif.Get(), dsiIdle, psiIndifferent, false);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(FJournal, (VS{"actif"}));
  EXPECT_EQ(inactif->Entrees, 0);
}

TEST_F(ServicesApplication, ReentrantCallSkipsTheRunningService) {
  auto autre = Service("autre");
  TRef<TServiceJournal> s;
  s = Service("s", [&] {
    TServicesApplication::Invoquer(dsiIdle);
    return true;
  });
  TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(autre.Get(), dsiIdle, psiIndifferent, true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(FJournal, (VS{"s", "autre", "autre"}));
  EXPECT_EQ(s->Entrees, 2);  // asked, refused
  EXPECT_EQ(s->Sorties, 1);
  s = nullptr;
}

TEST_F(ServicesApplication, ChangesDuringARunTakeEffectAtTheNextCall) {
  auto tard = Service("tard");
  TRef<TServiceJournal> enleve = Service("enleve");
  auto s = Service("s", [&] {
    TServicesApplication::Ajouter(tard.Get(), dsiIdle, psiIndifferent, true);
    TServicesApplication::Enlever(enleve.Get());
    return true;
  });
  TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(enleve.Get(), dsiIdle, psiIndifferent, true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(FJournal, (VS{"s", "enleve"}));
  FJournal.clear();
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(FJournal, (VS{"s", "tard"}));
}

TEST_F(ServicesApplication, StopDeactivatesAndForgetsEveryService) {
  auto a = Service("a"), b = Service("b");
  TServicesApplication::Ajouter(a.Get(), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(b.Get(), dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::Arreter();
  EXPECT_FALSE(a->GetActif());
  EXPECT_FALSE(b->GetActif());
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_TRUE(FJournal.empty());
  EXPECT_FALSE(TServicesApplication::Enlever(a.Get()));
}

TEST_F(ServicesApplication, RemovingBeforeTheTableExistsAnswersFalse) {
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  auto a = Service("a");
  EXPECT_FALSE(TServicesApplication::Enlever(a.Get()));
}

TEST(ServiceOrvikNonReentrant, EnterOnlyWhenNotRunning) {
  const TPossede<TServiceJournal> s = NouveauPossede<TServiceJournal>("s", nullptr);
  EXPECT_FALSE(s->GetActif());
  EXPECT_TRUE(s->Entrer());
  EXPECT_FALSE(s->Entrer());
  s->Sortir();
  EXPECT_TRUE(s->Entrer());
  s->Sortir();
}
