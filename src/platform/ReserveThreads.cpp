#include "ReserveThreads.h"

#include <utility>

#include "ClasseThread.h"

class TReserveThreads::TTravailleur final : public TThread {
 public:
  explicit TTravailleur(TReserveThreads& AReserve) : FReserve(AReserve) {}
  ~TTravailleur() override { WaitFor(); }
  // The pool's stop joins its workers: nobody on the main thread waits for one.
  void ReveillerProprietaire() override {}

 protected:
  void Execute() override { FReserve.Servir(); }

 private:
  TReserveThreads& FReserve;
};

TReserveThreads::TReserveThreads(size_t AMaxTravailleurs) : FMax(AMaxTravailleurs ? AMaxTravailleurs : 1) {}

TReserveThreads::~TReserveThreads() { Arreter(); }

bool TReserveThreads::Poster(std::function<void()> ATravail) {
  TTravailleur* LNouveau = nullptr;
  {
    std::lock_guard LVerrou(FVerrou);
    if (FArrete) return false;
    FFile.push_back(std::move(ATravail));
    if (FLibres < FFile.size() && FTravailleurs.size() < FMax) {
      FTravailleurs.push_back(std::make_unique<TTravailleur>(*this));
      LNouveau = FTravailleurs.back().get();
      LNouveau->Start();
    }
  }
  if (!LNouveau) FCondition.notify_one();
  return true;
}

void TReserveThreads::Servir() {
  std::unique_lock LVerrou(FVerrou);
  for (;;) {
    ++FLibres;
    FCondition.wait(LVerrou, [this] { return FArrete || !FFile.empty(); });
    --FLibres;
    if (FFile.empty()) return;  // stopped, nothing left to run
    std::function<void()> LTravail = std::move(FFile.front());
    FFile.pop_front();
    LVerrou.unlock();
    [&]() noexcept { LTravail(); }();
    LTravail = nullptr;  // what the job holds goes on this worker, outside the lock
    LVerrou.lock();
  }
}

void TReserveThreads::Arreter() noexcept {
  std::vector<std::unique_ptr<TTravailleur>> LTravailleurs;
  {
    std::lock_guard LVerrou(FVerrou);
    FArrete = true;
  }
  FCondition.notify_all();
  {
    // No worker is added once stopped: the list can be taken and joined.
    std::lock_guard LVerrou(FVerrou);
    LTravailleurs = std::move(FTravailleurs);
  }
  for (auto& t : LTravailleurs) t->WaitFor();
}

size_t TReserveThreads::NombreTravailleurs() const {
  std::lock_guard LVerrou(FVerrou);
  return FTravailleurs.size();
}

TReserveThreads& TReserveThreads::Commune() {
  static TReserveThreads GReserve(4);
  return GReserve;
}
