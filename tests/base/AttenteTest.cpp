#include "base/Attente.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "ChienDeGarde.h"
#include "HorlogeVirtuelle.h"
#include "SupportAttente.h"
#include "base/KVTickCount.h"
#include "base/KVWinError.h"

namespace {

class Attente : public ::testing::Test {
 protected:
  void TearDown() override { TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce); }
};

// Records the calls that reach it.
class TAttenteEspion : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  TAttenteEspion() : TImplemente(true) {}
  void Reveiller(const void*) override {}
  void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) override {
    ++Appels;
    Delai = ADelai;
    while (!ACondition->EstAtteinte(false, false)) {
    }
  }
  bool EnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  int Appels = 0;
  int64_t Delai = -1;
};

}  // namespace

TEST_F(Attente, DelayZeroReturnsAtOnceWithoutWaiting) {
  TRef<TAttenteEspion> LEspion = NouveauRef<TAttenteEspion>();
  AttendreDelai(LEspion.Get(), 0);
  EXPECT_EQ(LEspion->Appels, 0);
  AttendreDelai(LEspion.Get(), 5);
  EXPECT_EQ(LEspion->Appels, 1);
  EXPECT_EQ(LEspion->Delai, 5);
}

TEST_F(Attente, DelayOnABlockingWaitLastsAtLeastTheDelayOfItsClock) {
  TRef<THorlogeVirtuelle> LHorloge = NouveauRef<THorlogeVirtuelle>();
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false, LHorloge.Get());
  EXPECT_EQ(HorlogeDe(LAttente.Get())->Maintenant(), LHorloge->Maintenant());  // the wait answers its clock
  const int64_t LDebut = LHorloge->Maintenant();
  AttendreDelai(LAttente.Get(), 200);
  // Each sleep went through the clock, bounded by the delay, until the deadline was passed.
  EXPECT_GT(LHorloge->Maintenant() - LDebut, 200);
  EXPECT_EQ(LHorloge->Sommeils(), 2);
  EXPECT_FALSE(LAttente->EnAttente());
}

TEST_F(Attente, WithoutAClockOfItsOwnAWaitUsesTheTickCount) {
  // A blocking wait made without a clock answers the tick count's: real sleeps, the monotonic time.
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<IHorlogeAttente> LHorloge = HorlogeDe(LAttente.Get());
  EXPECT_EQ(LHorloge->BorneSommeil(200), 200u);
  EXPECT_EQ(LHorloge->BorneSommeil(INFINITE), INFINITE);
  const int64_t t = TickCountCourant();
  EXPECT_LE(t, LHorloge->Maintenant());
  // A wait object without a clock of its own (the main loop's, a spy) gets the tick count's.
  TRef<TAttenteEspion> LEspion = NouveauRef<TAttenteEspion>();
  EXPECT_EQ(HorlogeDe(static_cast<IAttente*>(LEspion.Get())).Get(), HorlogeTickCount());
}

TEST_F(Attente, DelayConditionMetOnceStaysMet) {
  TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionAttenteDelai>(60000);
  EXPECT_FALSE(LCondition->EstAtteinte(false, true));
  EXPECT_TRUE(LCondition->EstAtteinte(true, false));
  EXPECT_TRUE(LCondition->EstAtteinte(false, false));
  TRef<IConditionFinDAttente> LPasse = NouveauRef<TConditionAttenteDelai>(-1);
  EXPECT_TRUE(LPasse->EstAtteinte(false, false));
}

TEST_F(Attente, MainLoopConditionRunsTheMainLoopServicesOnlyForTheLoop) {
  std::vector<std::string> LJournal;
  bool LFini = true;
  TRef<TServiceJournal> s = NouveauRef<TServiceJournal>("boucle", &LJournal, [&] { return LFini; });
  TRef<TServiceJournal> idle = NouveauRef<TServiceJournal>("idle", &LJournal);
  TServicesApplication::Ajouter(s.Get(), dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::Ajouter(idle.Get(), dsiIdle, psiIndifferent, true);
  TRef<IConditionFinDAttente> LCondition = CreerConditionAttenteBouclePrincipale();
  EXPECT_FALSE(LCondition->EstAtteinte(false, false));
  EXPECT_FALSE(LCondition->EstAtteinte(true, false));
  EXPECT_TRUE(LJournal.empty());
  EXPECT_FALSE(LCondition->EstAtteinte(false, true));  // every service done: the loop may sleep
  LFini = false;
  EXPECT_TRUE(LCondition->EstAtteinte(true, true));  // work left: the loop turns at once
  EXPECT_EQ(LJournal, (std::vector<std::string>{"boucle", "boucle"}));
}

TEST_F(Attente, UnboundedSleepEndsOnlyByAWakeUp) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  // Asked, asleep, woken, asked again.
  EXPECT_EQ(AttendreReveilDUnAutreThread(LAttente.Get(), "the wake-up of a blocking wait"), 2);
  EXPECT_FALSE(LAttente->EnAttente());
}

TEST_F(Attente, WakeUpGivenBeforeTheWaitIsKept) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  LAttente->Reveiller(nullptr);
  LAttente->Reveiller(nullptr);  // collapses into the same one
  int LTours = 0;
  TRef<TCondition> LDeuxTours = NouveauRef<TCondition>([&](bool, bool) { return ++LTours == 2; });
  {
    TChienDeGarde LGarde("the kept wake-up");
    LAttente->Attendre(LDeuxTours.Get(), 0);
  }
  EXPECT_EQ(LTours, 2);
}

TEST_F(Attente, InProgressCountsNestedWaits) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  EXPECT_FALSE(LAttente->EnAttente());
  std::vector<bool> LVus;
  TRef<TCondition> LInterne = NouveauRef<TCondition>([&](bool, bool) {
    LVus.push_back(LAttente->EnAttente());
    return true;
  });
  TRef<TCondition> LExterne = NouveauRef<TCondition>([&](bool, bool) {
    LAttente->Attendre(LInterne.Get(), 10);
    LVus.push_back(LAttente->EnAttente());
    return true;
  });
  LAttente->Attendre(LExterne.Get(), 10);
  EXPECT_EQ(LVus, (std::vector<bool>{true, true}));
  EXPECT_FALSE(LAttente->EnAttente());
}

TEST_F(Attente, ARaisingConditionEndsTheWaitAndRestoresTheCount) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<TCondition> LCondition =
      NouveauRef<TCondition>([](bool, bool) -> bool { throw EConvertError(u"pas de réponse"); });
  try {
    LAttente->Attendre(LCondition.Get(), 10);
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), u"pas de réponse");
  }
  EXPECT_FALSE(LAttente->EnAttente());
}

TEST_F(Attente, ServicesThatWantMoreKeepTheWaitAwake) {
  int LTours = 0;
  TRef<TServiceJournal> s = NouveauRef<TServiceJournal>("s", nullptr, [&] { return ++LTours >= 5; });
  TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(true);
  TRef<TCondition> LCondition = NouveauRef<TCondition>([&](bool, bool) { return LTours >= 5; });
  {
    TChienDeGarde LGarde("a wait driven by its services");
    LAttente->Attendre(LCondition.Get(), 0);  // a sleep here would never end
  }
  EXPECT_EQ(s->Executions, 5);
  EXPECT_EQ(LCondition->Questions, 6);  // before each run, and once more after the service said done
}

TEST_F(Attente, WindowsAreNoneForABlockingWait) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  void* LJeton = LAttente->DesactiverFenetres();
  EXPECT_EQ(LJeton, nullptr);
  LAttente->ReactiverFenetres(LJeton);
}

TEST_F(Attente, StopExceptionIsASilentAbort) {
  EAbort E = CreerExceptionArretApplication();
  EXPECT_EQ(E.Message(), u"Arrêt de l'application en cours...");
  EXPECT_EQ(E.ClassName(), u"EAbort");
}

namespace {
// Lowers the descriptor limit to the lowest free descriptor for its life.
struct TPlusDeDescripteur {
  TPlusDeDescripteur() {
    getrlimit(RLIMIT_NOFILE, &FAvant);
    int LLibre = dup(0);
    close(LLibre);
    rlimit LBas = FAvant;
    LBas.rlim_cur = rlim_t(LLibre);
    setrlimit(RLIMIT_NOFILE, &LBas);
  }
  ~TPlusDeDescripteur() { setrlimit(RLIMIT_NOFILE, &FAvant); }
  rlimit FAvant{};
};
}  // namespace

TEST_F(Attente, EventRefusedBySystemLeavesTheErrorCode) {
  TEvenementAutoReset LEvenement;
  bool LCree;
  int LErreur;
  {
    TPlusDeDescripteur LLimite;
    LCree = LEvenement.Creer();
    LErreur = errno;
  }
  EXPECT_FALSE(LCree);
  EXPECT_EQ(LErreur, EMFILE);
  EXPECT_EQ(FormaterErreurWindowsRes(SEchecCreationEvenement, LErreur, u"eventfd"),
            u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x00000018) : Too many open files");
}

TEST_F(Attente, EventRefusedBySystemGivesTheCreationMessage) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers check dynamic types through a pipe of their own, which the limit refuses.
  GTEST_SKIP() << "needs descriptors that the sanitizers use";
#endif
  String LMessage;
  {
    TPlusDeDescripteur LLimite;
    try {
      NouveauRef<TAttenteBloquante>(false);
    } catch (const Exception& E) {
      LMessage = E.Message();
    }
  }
  EXPECT_EQ(LMessage,
            u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x00000018) : Too many open files");
}
