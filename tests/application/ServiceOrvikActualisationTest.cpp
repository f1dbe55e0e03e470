/*
 * Checks the periodic refresher and the service that follows a worker thread to its end.
 * Subscribers append their name to one shared list, from which the tests read both who was
 * refreshed and in what order. Most refresher tests replace the clock with a fixture field and run
 * the service by hand, so periods elapse without real waiting; one runs on the real loop and
 * clock. In the thread tests the worker stays blocked until its flag is raised under its lock,
 * which lets a test look at the service while the work is still going on.
 */
#include "application/ServiceOrvikActualisation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../base/ChienDeGarde.h"
#include "CrochetTemporaire.h"
#include "base/AttenteApplicationVcl.h"
#include "base/BoucleApplication.h"
#include "base/ClasseFinalisable.h"

namespace {

// Outlives each test, so SetUp and the loop test empty it before they start.
std::vector<String> GActualises;

class TActualisableEssai : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisableEssai(String ANom) : TImplemente(true), Nom(std::move(ANom)) {}
  // The name goes in before the action runs, so a subscriber that throws or stops the refresher
  // still appears in the list.
  void Actualiser() override {
    GActualises.push_back(Nom);
    if (Action) Action();
  }
  String Nom;
  std::function<void()> Action;
};

class TestActualisation : public ::testing::Test {
 protected:
  void SetUp() override {
    GActualises.clear();
    // The argument is in seconds: 10 gives the period of 10000 that the first test reads back.
    FService = NouvelleActualisation(10);
    FService->Horloge = [this] { return FMaintenant; };
  }
  void TearDown() override {
    FService.Reset();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  // The reference may be dropped at once by the caller: the service holds its own, which is why
  // subscribers made without keeping the result are still refreshed.
  TRef<TActualisableEssai> Abonne(StringView ANom, bool APeriodique) {
    TRef<TActualisableEssai> a = NouveauRef<TActualisableEssai>(String(ANom));
    FService->Abonner(a.Get(), APeriodique);
    return a;
  }
  TPossedeActualisation FService;
  // Same unit as the period. Any start above 0 will do, since a next refresh of 0 then lies in the
  // past and is due at once.
  int64_t FMaintenant = 1000000;
};

TEST_F(TestActualisation, PeriodiqueDesLActivation) {
  Abonne(u"p", true);
  Abonne(u"t", false);
  EXPECT_EQ(FService->GetPeriode(), 10000);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_TRUE(GActualises.empty()) << "inactive at creation";
  FService->SetActif(true);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle)) << "never keeps the loop awake";
  EXPECT_EQ(GActualises, (std::vector<String>{u"p", u"t"})) << "at the first idle turn";
  // First refresh at 1000000, so the next is due at 1010000. This step reaches 1009999, one short,
  // and the list stays at two names; adding 1 lands exactly on the due time, which already counts
  // as reached.
  FMaintenant += 9999;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GActualises.size(), 2u);
  FMaintenant += 1;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GActualises.size(), 4u) << "one period later";
  FService->SetActif(false);
  // Ten periods go by while inactive, and the idle turn must still refresh nobody.
  FMaintenant += 100000;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GActualises.size(), 4u);
  FService->SetActif(true);
  EXPECT_EQ(FService->GetProchaineActualisation(), 0) << "activation refreshes at once";
}

TEST_F(TestActualisation, ListeDeroulanteOuverte) {
  Abonne(u"p", true);
  FService->SetActif(true);
  // While the hook answers true, as if a drop-down list were open, a due refresh is skipped but
  // its next date still moves on.
  const TCrochetTemporaire LListeOuverte(
      DefinirListeDeroulanteOuverte, [] { return true; }, nullptr);

  FService->Executer();
  EXPECT_TRUE(GActualises.empty());
  EXPECT_EQ(FService->GetProchaineActualisation(), FMaintenant + 10000) << "rescheduled all the same";
  DefinirListeDeroulanteOuverte([] { return false; });
  // Lands exactly on the date set by the skipped turn, so this second run is due and, with the
  // list closed, refreshes p.
  FMaintenant += 10000;
  FService->Executer();
  EXPECT_EQ(GActualises, std::vector<String>{u"p"});
}

TEST_F(TestActualisation, ActualisationsForceesEtListes) {
  TRef<TActualisableEssai> p = Abonne(u"p", true);
  Abonne(u"t", false);
  FService->Abonner(p.Get(), true);   // already there: one entry
  FService->Abonner(p.Get(), false);  // in both lists: refreshed twice
  // The periodic list now holds p, the other one t then p. Passing false walks only the second
  // list and gives t, p; passing true walks the periodic list first and gives p, t, p.
  FService->SetActif(true);
  FService->Actualiser(false);
  EXPECT_EQ(GActualises, (std::vector<String>{u"t", u"p"}));
  GActualises.clear();
  FService->Actualiser(true);
  EXPECT_EQ(GActualises, (std::vector<String>{u"p", u"t", u"p"}));
  // The flag picks the list to leave: p goes from the non-periodic one only, so the next walk of
  // that list gives t alone.
  FService->Desabonner(p.Get(), false);
  GActualises.clear();
  FService->Actualiser(false);
  EXPECT_EQ(GActualises, std::vector<String>{u"t"});
}

TEST_F(TestActualisation, ErreursDesAbonnes) {
  TRef<TActualisableEssai> a = Abonne(u"a", false);
  TRef<TActualisableEssai> b = Abonne(u"b", false);
  TRef<TActualisableEssai> c = Abonne(u"c", false);
  FService->SetActif(true);
  a->Action = [] { throw EConvertError(u"a"_s); };
  FService->Actualiser(true);
  EXPECT_EQ(GActualises, (std::vector<String>{u"a", u"b", u"c"})) << "an error is swallowed";
  GActualises.clear();
  // The action of a still throws its conversion error here, which is swallowed again; it is EAbort
  // from b that keeps c from being reached.
  b->Action = [] { throw EAbort(u""_s); };
  FService->Actualiser(true);
  EXPECT_EQ(GActualises, (std::vector<String>{u"a", u"b"})) << "a silent abort ends the walk";
  GActualises.clear();
  b->Action = [this] { FService->SetActif(false); };
  FService->Actualiser(true);
  EXPECT_EQ(GActualises, (std::vector<String>{u"a", u"b"})) << "deactivated by a subscriber: the rest skipped";
}

TEST_F(TestActualisation, SonProprietaireLArreteMemePendantUneActualisation) {
  // Both references are kept by the test so that the counts can be read once the refresher has
  // gone: 1 means that only the test still holds the subscriber.
  TRef<TActualisableEssai> p = Abonne(u"p", true);
  TRef<TActualisableEssai> t = Abonne(u"t", false);
  FService->SetActif(true);
  // The first subscriber refreshed ends the refresher's owner (as an entity that goes during a refresh).
  p->Action = [this] { FService.Reset(); };
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GActualises, std::vector<String>{u"p"}) << "stopped at once: the rest of the walk skipped";
  EXPECT_FALSE(FService);
  EXPECT_EQ(p->CompteurReferences(), 1) << "its subscribers forgotten";
  EXPECT_EQ(t->CompteurReferences(), 1);
  GActualises.clear();
  FMaintenant += 100000;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_TRUE(GActualises.empty()) << "out of the application services (and freed: ASan)";
}

// Ends a wait once the shared list holds at least FNombre names, whatever the two flags passed by
// the wait.
class TConditionNombre : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionNombre(size_t ANombre) : TImplemente(true), FNombre(ANombre) {}
  bool EstAtteinte(bool, bool) override { return GActualises.size() >= FNombre; }

 private:
  size_t FNombre;
};

TEST(ActualisationSurLaBoucle, LaMinuterieReveilleLaBoucleSansAutreEvenement) {
  GActualises.clear();
  TPossedeActualisation s = NouvelleActualisation(1);
  TRef<IActualisable> a = NouveauRef<TActualisableEssai>(u"a");
  s->Abonner(a.Get(), true);
  // Activation makes the first refresh due at once and the second one real second later. With a
  // wait that sets no timer, that second refresh happens only if the refresher wakes the loop
  // itself.
  s->SetActif(true);
  {
    TChienDeGarde LGarde("the periodic refresh", std::chrono::seconds(20));
    TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
    TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionNombre>(2);
    LAttente->Attendre(LCondition.Get(), 0);  // no wake-up timer of the wait: only the refresher's
  }
  EXPECT_EQ(GActualises.size(), 2u);
  s.Reset();
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

// --- Secondary-thread service

class TTravail : public TThread {
 public:
  std::atomic<bool> Continuer{true};
  std::mutex Verrou;
  std::condition_variable Signal;
  // Read and written under Verrou. The flag keeps its value, so a release made before the worker
  // starts waiting is not lost.
  bool Libere = false;
  // Set before the thread starts, so it needs no lock.
  bool IgnorerArret = false;
  std::atomic<bool>* Fin = nullptr;  // set at the end of the run, when given

 protected:
  void Execute() override {
    std::unique_lock<std::mutex> l(Verrou);
    Signal.wait(l, [this] { return Libere || (Terminated() && !IgnorerArret); });
    if (Fin) *Fin = true;
  }
};

class TServiceEssai : public TServiceTraitementLongBloquantThreadSecondaire {
 public:
  // The service owns the thread; the pointer returned is only borrowed and must not be used once
  // the service has freed it.
  TTravail* Demarrer(bool AIgnorerArret = false) {
    auto t = std::make_unique<TTravail>();
    t->IgnorerArret = AIgnorerArret;
    TTravail* p = t.get();
    FThread = std::move(t);
    FThread->Start();
    TServiceTraitementLongBloquantThreadSecondaire::Demarrer();
    return p;
  }
  void SetDelaiArret(int64_t ADelai) { FDelaiArret = ADelai; }
  std::vector<String> Etapes;
  bool Lever = false;

 protected:
  void TraiterFinThread() override {
    // Noting whether FThread is still held shows the order: the end is treated with the thread
    // present, the thread is freed, then ApresFinThread runs without it.
    Etapes.push_back(FThread ? u"fin (thread là)" : u"fin (sans thread)");
    if (Lever) throw EConvertError(u"fin"_s);
  }
  void ApresFinThread() override { Etapes.push_back(FThread ? u"après (thread là)" : u"après"); }
};

// Notifies under the lock: once the worker can run on, t may be gone.
void Liberer(TTravail* t) {
  std::lock_guard<std::mutex> l(t->Verrou);
  t->Libere = true;
  t->Signal.notify_all();
}

TEST(ServiceThreadSecondaire, FinTraiteeAuPremierTourApresLeTravail) {
  TRef<TServiceEssai> s = NouveauRef<TServiceEssai>();
  EXPECT_FALSE(s->GetActif());
  TTravail* t = s->Demarrer();
  EXPECT_TRUE(s->GetActif());
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle)) << "the worker runs: nothing to do";
  EXPECT_TRUE(s->Etapes.empty());
  Liberer(t);
  while (!t->Finished()) std::this_thread::yield();
  // The loop above waits for the thread to be finished, so this single idle turn must treat the
  // end, free the thread and take the service off the list.
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(s->Etapes, (std::vector<String>{u"fin (thread là)", u"après"}));
  EXPECT_FALSE(s->GetActif());
  EXPECT_FALSE(TServicesApplication::Enlever(s.Get())) << "left the application services";
}

TEST(ServiceThreadSecondaire, UneErreurDeFinLibereQuandMemeLeThread) {
  TRef<TServiceEssai> s = NouveauRef<TServiceEssai>();
  s->Lever = true;
  TTravail* t = s->Demarrer();
  Liberer(t);
  while (!t->Finished()) std::this_thread::yield();
  // Called directly rather than through an idle turn, so the test receives the error itself.
  EXPECT_THROW(s->Executer(), EConvertError);
  EXPECT_FALSE(s->GetActif()) << "freed";
  EXPECT_EQ(s->Etapes, std::vector<String>{u"fin (thread là)"}) << "ApresFinThread skipped";
}

TEST(ServiceThreadSecondaire, DesactiverDemandeLArretEtAttend) {
  TRef<TServiceEssai> s = NouveauRef<TServiceEssai>();
  s->Demarrer();
  s->SetActif(true);  // nothing
  EXPECT_TRUE(s->GetActif());
  s->SetActif(false);  // asks the worker to stop, waits for it
  EXPECT_FALSE(s->GetActif());
  TServicesApplication::Enlever(s.Get());
}

TEST(ServiceThreadSecondaire, UnTravailQuiSurvitASonArretEstJointALaFin) {
  TRef<TServiceEssai> s = NouveauRef<TServiceEssai>();
  s->SetDelaiArret(20);
  std::atomic<bool> LFin{false};
  TTravail* t = s->Demarrer(true);  // the worker ignores the stop
  {
    // The worker is already running and reads Fin under this lock, so the pointer has to be set
    // under it too.
    std::lock_guard<std::mutex> l(t->Verrou);
    t->Fin = &LFin;
  }
  s->SetActif(false);  // waits 20 ms, then keeps the worker
  EXPECT_FALSE(s->GetActif());
  EXPECT_EQ(NombreTraitementsLongsAbandonnes(), 1u);
  EXPECT_FALSE(LFin);
  TServicesApplication::Enlever(s.Get());
  // The release must come from another thread, because finalisation blocks this one until the
  // worker is joined. The pointer t stays valid meanwhile, as the service's abandoned worker is
  // kept until that join.
  std::jthread LLiberation([t] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Liberer(t);
  });
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);  // as when the application object goes: joins it
  EXPECT_TRUE(LFin);
  EXPECT_EQ(NombreTraitementsLongsAbandonnes(), 0u);
}

}  // namespace
