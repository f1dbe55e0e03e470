#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "AideTestsSysteme.h"
#include "CrochetTemporaire.h"
#include "base/ObjetInterfacableAtomique.h"
#include "system/KVThread.h"

namespace {

using namespace std::chrono_literals;

// A thread whose run is given as a function.
class TThreadEssai : public TKVThread {
 public:
  TThreadEssai(IReveilThread* AReveil, bool AAvecInitialisation, std::function<void(TThreadEssai&)> ARun)
      : TKVThread(AReveil, AAvecInitialisation), FRun(std::move(ARun)) {}
  ~TThreadEssai() override { WaitFor(); }
  void Signaler() { SignalerFinInitialisation(); }

 protected:
  void Execute() override { FRun(*this); }

 private:
  std::function<void(TThreadEssai&)> FRun;
};

TEST(TKVThread, AttendreFinInitialisationRevientQuandLeThreadSignale) {
  std::promise<void> LFin;
  std::shared_future<void> LFinVue = LFin.get_future().share();
  TThreadEssai t(nullptr, true, [LFinVue](TThreadEssai& AThread) {
    AThread.Signaler();
    LFinVue.wait();
  });
  t.Start();
  t.AttendreFinInitialisation();
  EXPECT_FALSE(t.Finished());
  EXPECT_EQ(t.GetExceptionNonGeree(false, true), nullptr);  // nil while running
  LFin.set_value();
  t.WaitFor();
  EXPECT_EQ(t.GetExceptionNonGeree(false, false), nullptr);
  EXPECT_EQ(ExceptionDe(t.GetExceptionNonGeree(false, true))->Message(), u"Aucun message");
}

TEST(TKVThread, LExceptionDuThreadEstRelanceeChezLeCreateur) {
  TThreadEssai t(nullptr, true, [](TThreadEssai&) { throw EConvertError(String(u"mauvaise valeur")); });
  t.Start();
  try {
    t.AttendreFinInitialisation();
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"mauvaise valeur");
  }
  // Taken over by the creator: the thread no longer has it.
  EXPECT_EQ(t.GetExceptionNonGeree(false, false), nullptr);
}

TEST(TKVThread, FinSansExceptionAvantLeSignal) {
  TThreadEssai t(nullptr, true, [](TThreadEssai&) {});
  t.Start();
  try {
    t.AttendreFinInitialisation();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), u"Exception");
    EXPECT_EQ(e.Message(), u"Aucun message");
  }
}

TEST(TKVThread, SansHandshakeOnNAttendPas) {
  TThreadEssai t(nullptr, false, [](TThreadEssai&) {});
  EXPECT_THROW(t.AttendreFinInitialisation(), EInvalidOperation);
}

class TReveilEssai : public TImplemente<TObjetInterfacableAtomique, IReveilThread> {
 public:
  void Reveiller(const void* ADemandeur) override { FDemandeur.set_value(ADemandeur); }
  std::promise<const void*> FDemandeur;
};

TEST(TKVThread, LeReveilVaALObjetDuCreateur) {
  TRef<TReveilEssai> LReveil = NouveauRef<TReveilEssai>();
  std::future<const void*> LDemandeur = LReveil->FDemandeur.get_future();
  TThreadEssai t(LReveil.Get(), false, [](TThreadEssai&) {});
  t.Start();
  ASSERT_EQ(LDemandeur.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(LDemandeur.get(), static_cast<const void*>(&t));
  EXPECT_TRUE(t.Finished());
}

std::mutex GVerrou;
std::condition_variable GCondition;
int GReveilsPrincipal = 0;
void ReveilPrincipalEssai() {
  {
    std::lock_guard<std::mutex> l(GVerrou);
    ++GReveilsPrincipal;
  }
  GCondition.notify_all();
}

TEST(TKVThread, SansObjetDeReveilLeThreadPrincipalEstReveille) {
  const TCrochetTemporaire LReveil(DefinirReveilThreadPrincipal, &ReveilPrincipalEssai, nullptr);
  GReveilsPrincipal = 0;
  {
    TThreadEssai t(nullptr, false, [](TThreadEssai&) {});
    t.Start();
    std::unique_lock<std::mutex> l(GVerrou);
    EXPECT_TRUE(GCondition.wait_for(l, 20s, [] { return GReveilsPrincipal == 1; }));
  }
}

}  // namespace
