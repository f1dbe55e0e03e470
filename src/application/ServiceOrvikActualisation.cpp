/*
 * Does two kinds of work on idle turns of the main loop: periodic refreshes of subscribers, and
 * the completion of a worker thread. Both services register with TServicesApplication and refuse
 * nested entry through a counter that Entrer raises and Sortir lowers. The refresher keeps one due
 * time, cleared by SetActif and moved on by Executer. The thread service polls its worker and,
 * once it has finished, leaves the services before using the outcome. A worker that does not stop
 * in time moves to a process-wide list, joined at finalisation.
 */
#include "ServiceOrvikActualisation.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/BoucleApplication.h"
#include "base/ClasseFinalisable.h"
#include "base/KVTickCount.h"
#include "platform/ClasseThread.h"

namespace {
// Built at the first call, so it can be set whatever the order of static initialisation; while the
// function is empty, no list counts as open.
std::function<bool()>& GListeOuverte() {
  static std::function<bool()> LFonction;
  return LFonction;
}

bool Contient(const std::vector<TRef<IActualisable>>& AListe, IActualisable* A) {
  return std::any_of(AListe.begin(), AListe.end(), [A](const TRef<IActualisable>& x) { return x.Get() == A; });
}

// In ms: a period of 5 s gives a timer interval of 5050 ms, against a due time 5000 ms after the
// last refresh.
constexpr uint32_t CMargeReveil = 50;
}  // namespace

// Workers that outlived their stop delay: kept, and joined when the application
// object goes (the early finalisation; else at the end of the process).
class TTraitementsAbandonnes : public TClasseFinalisable {
 public:
  static void Ajouter(std::unique_ptr<TThread> AThread) {
    std::lock_guard l(FVerrou);
    if (!FThreads) {
      FThreads = std::make_unique<std::vector<std::unique_ptr<TThread>>>();
      // Registered with the first kept worker, and again if a new list is made after Finaliser
      // took the old one.
      EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
    }
    FThreads->push_back(std::move(AThread));
  }
  static size_t Nombre() {
    std::lock_guard l(FVerrou);
    return FThreads ? FThreads->size() : 0;
  }
  // Each worker is joined, then destroyed: the thread class's destructor joins
  // too, but only once the worker's own parts are gone, which its run may still use.
  static void Finaliser() {
    std::unique_ptr<std::vector<std::unique_ptr<TThread>>> LThreads;
    {
      std::lock_guard l(FVerrou);
      // Taken out under the lock but joined outside it, so a worker that needs this lock before
      // ending cannot block the join.
      LThreads = std::move(FThreads);
    }
    if (LThreads)
      for (const std::unique_ptr<TThread>& t : *LThreads) t->WaitFor();
  }

 private:
  static inline std::mutex FVerrou;
  static inline std::unique_ptr<std::vector<std::unique_ptr<TThread>>> FThreads;
};

size_t NombreTraitementsLongsAbandonnes() { return TTraitementsAbandonnes::Nombre(); }

void DefinirListeDeroulanteOuverte(std::function<bool()> AFonction) { GListeOuverte() = std::move(AFonction); }

// --- Refresher

TServiceOrvikActualisation::TServiceOrvikActualisation(int32_t APeriodeSecondes)
    : TImplemente(false), FPeriode(APeriodeSecondes * 1000) {
  TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, false);
}

void TServiceOrvikActualisation::SetActif(bool AValeur) {
  if (AValeur == FActif) return;
  FActif = AValeur;
  // Zero means that no due time is set, which Executer takes as due at once.
  FProchaineActualisation = 0;
  if (FActif) {
    // The timer's action is empty: firing only wakes the loop, and Executer decides whether a
    // refresh is due. A period of zero gets no timer.
    if (!FReveil && FPeriode > 0) FReveil = TBoucleApplication::Get().CreerMinuterie([] {});
    // A little after each due time, so the tick finds the refresh due.
    if (FReveil) FReveil->SetIntervalle(static_cast<uint32_t>(FPeriode) + CMargeReveil);
    TBoucleApplication::Reveiller();  // the first refresh at the next idle turn
  } else if (FReveil) {
    FReveil->SetIntervalle(0);
  }
}

bool TServiceOrvikActualisation::Entrer() {
  if (FCompteurEntrees != 0) return false;
  ++FCompteurEntrees;
  return true;
}

bool TServiceOrvikActualisation::Executer() {
  const int64_t LMaintenant = Horloge ? Horloge() : TickCountCourant();
  if (FProchaineActualisation == 0 || LMaintenant >= FProchaineActualisation) {
    // Counted from now, not from the missed due time, so a late turn causes no burst: with a
    // period of 5000, a refresh due at 10000 but run at 12000 is next due at 17000. It is set
    // before the refresh, so one skipped for an open list also waits a whole period.
    FProchaineActualisation = LMaintenant + FPeriode;
    Actualiser(true);
  }
  return true;
}

void TServiceOrvikActualisation::Abonner(IActualisable* AActualisable, bool APeriodiqueSeulement) {
  auto& LListe = APeriodiqueSeulement ? FAbonnesPeriodiques : FAbonnes;
  if (AActualisable && !Contient(LListe, AActualisable)) LListe.emplace_back(AActualisable);
}

void TServiceOrvikActualisation::Desabonner(IActualisable* AActualisable, bool APeriodiqueSeulement) {
  auto& LListe = APeriodiqueSeulement ? FAbonnesPeriodiques : FAbonnes;
  auto it = std::find_if(LListe.begin(), LListe.end(),
                         [AActualisable](const TRef<IActualisable>& x) { return x.Get() == AActualisable; });
  if (it != LListe.end()) {
    // Holds the subscriber until the erase is over: if this is its last reference, its destructor
    // runs when the list is consistent again.
    TRef<IActualisable> LGarde = std::move(*it);
    LListe.erase(it);
  }
}

void TServiceOrvikActualisation::Actualiser(bool ATout) {
  if (GListeOuverte() && GListeOuverte()()) return;
  // A subscriber may drop the last outside reference to this service; this one keeps it alive
  // until the walks end.
  TRef<IInterface> LGarde(AsIInterface());
  auto Parcourir = [this](const std::vector<TRef<IActualisable>>& AListe) {
    // A subscriber may (un)subscribe while the copy is walked: AListe would change under the loop.
    const std::vector<TRef<IActualisable>> LCopie = AListe;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const TRef<IActualisable>& a : LCopie) {
      // Tested for each subscriber, since one of them may stop the service: those left in the copy
      // are then skipped.
      if (!FActif) continue;
      try {
        a->Actualiser();
      } catch (const EAbort&) {
        return;  // a silent abort ends this walk
      } catch (const Exception& e) {
        // Other errors are dropped, so that one failing subscriber does not deprive the next ones
        // of their refresh.
        if (EstGraveNePasIgnorer(e)) throw;
      }
    }
  };
  if (FActif && AvantActualisation) AvantActualisation();
  if (ATout) Parcourir(FAbonnesPeriodiques);
  Parcourir(FAbonnes);
}

void TServiceOrvikActualisation::Arreter() {
  FAbonnesPeriodiques.clear();
  FAbonnes.clear();
  SetActif(false);
  FReveil.reset();
  TServicesApplication::Enlever(this);
}

void TServiceOrvikActualisation::TFin::Finir(TObjetInterfacable* AObjet) noexcept {
  SansLever("TPossedeActualisation", [&] { static_cast<TServiceOrvikActualisation*>(AObjet)->Arreter(); });
  LibererObjetPartage(AObjet);
}

TPossedeActualisation NouvelleActualisation(int32_t APeriodeSecondes) {
  return NouveauPossede<TServiceOrvikActualisation, TServiceOrvikActualisation::TFin>(APeriodeSecondes);
}

// --- Secondary-thread service

TServiceTraitementLongBloquantThreadSecondaire::~TServiceTraitementLongBloquantThreadSecondaire() { SetActif(false); }

void TServiceTraitementLongBloquantThreadSecondaire::Demarrer() {
  TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, true);
}

void TServiceTraitementLongBloquantThreadSecondaire::SetActif(bool AValeur) {
  if (AValeur || !FThread) return;
  FThread->Terminate();
  const auto LLimite = std::chrono::steady_clock::now() + std::chrono::milliseconds(FDelaiArret);
  // Polled because WaitFor is called without a limit, while this wait must end after FDelaiArret.
  // The calling thread is blocked meanwhile.
  while (!FThread->Finished() && std::chrono::steady_clock::now() < LLimite)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (FThread->Finished()) {
    // The outcome of a worker stopped this way is not used: TraiterFinThread is not called.
    FThread.reset();
    return;
  }
  // Still running: its object stays alive, and is joined when the application ends.
  TTraitementsAbandonnes::Ajouter(std::move(FThread));
}

bool TServiceTraitementLongBloquantThreadSecondaire::Entrer() {
  if (FCompteurEntrees != 0) return false;
  ++FCompteurEntrees;
  return true;
}

bool TServiceTraitementLongBloquantThreadSecondaire::Executer() {
  if (!FThread || !FThread->Finished()) return true;
  // Leaving the services may release the last reference to this object, which is still used below.
  TRef<IInterface> LGarde(AsIInterface());
  TServicesApplication::Enlever(this);
  FThread->WaitFor();
  struct TLiberation {
    std::unique_ptr<TThread>& FThread;
    ~TLiberation() { FThread.reset(); }
  };
  {
    // Frees the worker even when TraiterFinThread raises; ApresFinThread is then not reached.
    // Otherwise FThread is already empty when ApresFinThread runs, so GetActif answers false
    // there.
    TLiberation LLiberation{FThread};
    TraiterFinThread();
  }
  ApresFinThread();
  return true;
}
