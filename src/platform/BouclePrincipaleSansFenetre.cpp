// The headless main loop: posted messages under a mutex, an eventfd that wakes
// the sleeping owner, one timerfd per timer (a stopped one left to its next
// expiry, which the loop drops), all waited on with one epoll (with the
// descriptors others ask it to watch). Builds with checks (no NDEBUG)
// stop the program when another thread calls what belongs to the owner.
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "BouclePrincipale.h"
#include "Thread.h"

namespace {

[[noreturn]] void ErreurSysteme(const char* AFonction) {
  throw std::system_error(errno, std::generic_category(), AFonction);
}

// The monotonic clock in ns (no system call: the vDSO answers).
int64_t MaintenantNs() noexcept {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class TBoucleSansFenetre;

// A descriptor others asked the loop to watch, with what the sleeps said of it
// and, when it has one, the treatment run while it is readable.
struct TDescripteurSurveille {
  int Descripteur;
  TypeEtatDescripteur Etat = TypeEtatDescripteur::edInconnu;
  TypeMessageBoucle Traitement;
  bool Pret = false;  // readable at the last look: the treatment is due
};

class TMinuterieSansFenetre final : public TMinuterieBoucle {
 public:
  TMinuterieSansFenetre(TBoucleSansFenetre* ABoucle, TypeMessageBoucle AQuandEchue);
  ~TMinuterieSansFenetre() override;
  uint32_t GetIntervalle() const noexcept override { return FIntervalle; }
  void SetIntervalle(uint32_t AIntervalleMs) override;

  void Detacher() noexcept;  // the loop goes first
  // False for the expiry of a timer stopped since (then stopped for good).
  bool RelireExpirations() noexcept {
    uint64_t LCompte = 0;
    if (read(FDescripteur, &LCompte, sizeof LCompte) != sizeof LCompte || LCompte == 0) return true;
    if (FIntervalle == 0) {
      Desarmer();
      return false;
    }
    FEchue = true;
    const int64_t LMaintenant = MaintenantNs();
    const int64_t LPeriode = int64_t(FIntervalle) * 1000000;
    if (FProchaineNs <= LMaintenant) FProchaineNs += ((LMaintenant - FProchaineNs) / LPeriode + 1) * LPeriode;
    return true;
  }
  // An expiry may have come since the last one read (armed, and its moment, never later than the timer's own, is past).
  bool PeutEtreEchue(int64_t AMaintenantNs) const noexcept { return FIntervalle != 0 && FProchaineNs <= AMaintenantNs; }

  int FDescripteur = -1;
  bool FEchue = false;
  TypeMessageBoucle FQuandEchue;

 private:
  void Desarmer() noexcept;

  TBoucleSansFenetre* FBoucle;
  uint32_t FIntervalle = 0;
  // The operating system's timer still runs: stopping leaves it to its next
  // expiry, which the loop reads and drops, so that a stop costs no system call.
  bool FArmeNoyau = false;
  int64_t FProchaineNs = 0;  // the next expiry, taken before the timer was set: never after it
};

class TBoucleSansFenetre final : public TBouclePrincipale {
 public:
  TBoucleSansFenetre() : FProprietaire(IdThreadCourant()) {
    FEpoll = epoll_create1(EPOLL_CLOEXEC);
    if (FEpoll < 0) ErreurSysteme("epoll_create1");
    FEveil = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FEveil < 0) {
      int LErreur = errno;
      close(FEpoll);
      errno = LErreur;
      ErreurSysteme("eventfd");
    }
    epoll_event LEvenement{};
    LEvenement.events = EPOLLIN;
    LEvenement.data.ptr = nullptr;  // nil stands for the wake-up descriptor
    if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, FEveil, &LEvenement) < 0) {
      int LErreur = errno;
      close(FEveil);
      close(FEpoll);
      errno = LErreur;
      ErreurSysteme("epoll_ctl");
    }
  }

  ~TBoucleSansFenetre() override {
    for (TMinuterieSansFenetre* m : FMinuteries) m->Detacher();
    close(FEveil);
    close(FEpoll);
  }

  void Poster(TypeMessageBoucle AMessage) override {
    {
      std::lock_guard<std::mutex> LVerrou(FVerrou);
      FMessages.push_back(std::move(AMessage));
    }
    Reveiller();
  }

  void Reveiller() noexcept override {
    // One write per sleep is enough: later wake-ups find the flag already raised.
    if (!FSignale.exchange(true, std::memory_order_acq_rel)) {
      uint64_t LUn = 1;
      [[maybe_unused]] ssize_t n = write(FEveil, &LUn, sizeof LUn);
    }
  }

  void Terminer() noexcept override {
    FTermine.store(true, std::memory_order_release);
    Reveiller();
  }
  bool Termine() const noexcept override { return FTermine.load(std::memory_order_acquire); }

  bool TraiterUnMessage() override {
    VerifierThread("TraiterUnMessage");
    TypeMessageBoucle LMessage;
    {
      std::lock_guard<std::mutex> LVerrou(FVerrou);
      if (!FMessages.empty()) {
        LMessage = std::move(FMessages.front());
        FMessages.pop_front();
      }
    }
    if (LMessage) {
      LMessage();
      return true;
    }
    if (!FMinuteries.empty()) {
      // Asked of epoll only once a timer may have expired: a loop kept busy
      // still runs its timers, and a call's round trip pays no extra system call.
      const int64_t LMaintenant = MaintenantNs();
      if (std::any_of(FMinuteries.begin(), FMinuteries.end(),
                      [&](const TMinuterieSansFenetre* m) { return m->PeutEtreEchue(LMaintenant); }))
        Recueillir(0);
      for (TMinuterieSansFenetre* m : FMinuteries)
        if (m->FEchue) {
          m->FEchue = false;
          // A copy: the handler may destroy its own timer.
          TypeMessageBoucle LQuandEchue = m->FQuandEchue;
          if (LQuandEchue) LQuandEchue();
          return true;
        }
    }
    for (TDescripteurSurveille& d : FDescripteurs)
      if (d.Pret) {
        d.Pret = false;
        // A copy: the treatment may forget its own descriptor.
        TypeMessageBoucle LTraitement = d.Traitement;
        LTraitement();
        return true;
      }
    return false;
  }

  void AttendreMessage() override {
    VerifierThread("AttendreMessage");
    // A wake-up given since the last sleep ends this one at once.
    if (FSignale.exchange(false, std::memory_order_acq_rel)) {
      ViderEveil();
      return;
    }
    {
      std::lock_guard<std::mutex> LVerrou(FVerrou);
      if (!FMessages.empty()) return;
    }
    for (TMinuterieSansFenetre* m : FMinuteries)
      if (m->FEchue) return;
    for (const TDescripteurSurveille& d : FDescripteurs)
      if (d.Pret) return;
    while (!Recueillir(-1)) {
    }
  }

  std::unique_ptr<TMinuterieBoucle> CreerMinuterie(TypeMessageBoucle AQuandEchue) override {
    VerifierThread("CreerMinuterie");
    auto LMinuterie = std::make_unique<TMinuterieSansFenetre>(this, std::move(AQuandEchue));
    epoll_event LEvenement{};
    LEvenement.events = EPOLLIN;
    LEvenement.data.ptr = LMinuterie.get();
    if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, LMinuterie->FDescripteur, &LEvenement) < 0) ErreurSysteme("epoll_ctl");
    FMinuteries.push_back(LMinuterie.get());
    return LMinuterie;
  }

  bool SurveillerDescripteur(int ADescripteur) override { return Surveiller(ADescripteur, nullptr); }
  bool SurveillerDescripteur(int ADescripteur, TypeMessageBoucle ATraitement) override {
    return ATraitement && Surveiller(ADescripteur, std::move(ATraitement));
  }
  void OublierDescripteur(int ADescripteur) noexcept override {
    VerifierThread("OublierDescripteur");
    auto it = Trouver(ADescripteur);
    if (it == FDescripteurs.end()) return;
    epoll_ctl(FEpoll, EPOLL_CTL_DEL, ADescripteur, nullptr);
    FDescripteurs.erase(it);
  }
  TypeEtatDescripteur EtatDescripteur(int ADescripteur) noexcept override {
    auto it = Trouver(ADescripteur);
    if (it == FDescripteurs.end()) return TypeEtatDescripteur::edInconnu;
    return std::exchange(it->Etat, TypeEtatDescripteur::edSansSommeil);
  }

  void Retirer(TMinuterieSansFenetre* AMinuterie) noexcept {
    epoll_ctl(FEpoll, EPOLL_CTL_DEL, AMinuterie->FDescripteur, nullptr);
    FMinuteries.erase(std::remove(FMinuteries.begin(), FMinuteries.end(), AMinuterie), FMinuteries.end());
  }

 private:
  std::vector<TDescripteurSurveille>::iterator Trouver(int ADescripteur) noexcept {
    return std::find_if(FDescripteurs.begin(), FDescripteurs.end(),
                        [&](const TDescripteurSurveille& d) { return d.Descripteur == ADescripteur; });
  }

  bool Surveiller(int ADescripteur, TypeMessageBoucle ATraitement) {
    VerifierThread("SurveillerDescripteur");
    if (ADescripteur < 0) return false;
    if (auto it = Trouver(ADescripteur); it != FDescripteurs.end()) {
      it->Traitement = std::move(ATraitement);
      return true;
    }
    epoll_event LEvenement{};
    LEvenement.events = EPOLLIN;
    // A watched descriptor: its number, marked by the low bit, which the other
    // entries (nil, a timer) never have.
    LEvenement.data.u64 = (uint64_t(uint32_t(ADescripteur)) << 1) | 1;
    if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, ADescripteur, &LEvenement) < 0) return false;
    FDescripteurs.push_back({ADescripteur, TypeEtatDescripteur::edInconnu, std::move(ATraitement)});
    return true;
  }

  // What belongs to the owning thread, called on another: a fault of the
  // program's wiring that would go wrong silently; stop where the debugger shows both.
  void VerifierThread([[maybe_unused]] const char* AMethode) const noexcept {
#ifndef NDEBUG
    if (const uint32_t LThread = IdThreadCourant(); LThread != FProprietaire) {
      std::fprintf(stderr, "Erreur interne : boucle principale du thread %u appelée (%s) par le thread %u.\n",
                   FProprietaire, AMethode, LThread);
      std::fflush(stderr);
      std::abort();
    }
#endif
  }

  void ViderEveil() noexcept {
    uint64_t LCompte = 0;
    [[maybe_unused]] ssize_t n = read(FEveil, &LCompte, sizeof LCompte);
  }

  // Takes what epoll reports within ADelai ms (-1: no bound); true when something came.
  bool Recueillir(int ADelai) {
    epoll_event LEvenements[16];
    int n = epoll_wait(FEpoll, LEvenements, 16, ADelai);
    if (n < 0) {
      if (errno == EINTR) return false;
      ErreurSysteme("epoll_wait");
    }
    int LVenus = n;
    // A sleep says of each watched descriptor whether it was readable.
    if (ADelai != 0)
      for (TDescripteurSurveille& d : FDescripteurs)
        if (d.Etat != TypeEtatDescripteur::edPret) d.Etat = TypeEtatDescripteur::edCalme;
    for (int i = 0; i < n; ++i) {
      if (LEvenements[i].data.u64 & 1) {
        const int d = static_cast<int>(LEvenements[i].data.u64 >> 1);
        for (TDescripteurSurveille& s : FDescripteurs)
          if (s.Descripteur == d) {
            s.Etat = TypeEtatDescripteur::edPret;
            s.Pret = static_cast<bool>(s.Traitement);
          }
      } else if (LEvenements[i].data.ptr == nullptr) {
        FSignale.store(false, std::memory_order_release);
        ViderEveil();
      } else if (!static_cast<TMinuterieSansFenetre*>(LEvenements[i].data.ptr)->RelireExpirations()) {
        --LVenus;  // a stopped timer's last expiry: nothing came
      }
    }
    return LVenus > 0;
  }

  const uint32_t FProprietaire;  // the thread that made the loop
  int FEpoll = -1;
  int FEveil = -1;
  std::mutex FVerrou;
  std::deque<TypeMessageBoucle> FMessages;
  std::atomic<bool> FSignale{false};
  std::atomic<bool> FTermine{false};
  std::vector<TMinuterieSansFenetre*> FMinuteries;  // owned by their creators
  // Watched, owned by others.
  std::vector<TDescripteurSurveille> FDescripteurs;
};

TMinuterieSansFenetre::TMinuterieSansFenetre(TBoucleSansFenetre* ABoucle, TypeMessageBoucle AQuandEchue)
    : FQuandEchue(std::move(AQuandEchue)), FBoucle(ABoucle) {
  FDescripteur = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  if (FDescripteur < 0) ErreurSysteme("timerfd_create");
}

TMinuterieSansFenetre::~TMinuterieSansFenetre() {
  if (FBoucle) FBoucle->Retirer(this);
  close(FDescripteur);
}

void TMinuterieSansFenetre::Detacher() noexcept {
  if (FArmeNoyau) Desarmer();
  FBoucle = nullptr;
  FIntervalle = 0;
  FEchue = false;
}

void TMinuterieSansFenetre::Desarmer() noexcept {
  const itimerspec LArret{};
  timerfd_settime(FDescripteur, 0, &LArret, nullptr);
  FArmeNoyau = false;
}

void TMinuterieSansFenetre::SetIntervalle(uint32_t AIntervalleMs) {
  if (!FBoucle) AIntervalleMs = 0;
  FEchue = false;
  if (AIntervalleMs == 0) {
    // Stopped at once for the loop; the operating system's timer only when no loop reads it any more.
    FIntervalle = 0;
    if (!FBoucle && FArmeNoyau) Desarmer();
    return;
  }
  itimerspec LPeriode{};
  LPeriode.it_interval.tv_sec = AIntervalleMs / 1000;
  LPeriode.it_interval.tv_nsec = long(AIntervalleMs % 1000) * 1000000L;
  LPeriode.it_value = LPeriode.it_interval;
  const int64_t LAvant = MaintenantNs();
  if (timerfd_settime(FDescripteur, 0, &LPeriode, nullptr) < 0) ErreurSysteme("timerfd_settime");
  FProchaineNs = LAvant + int64_t(AIntervalleMs) * 1000000;
  FIntervalle = AIntervalleMs;
  FArmeNoyau = true;
}

}  // namespace

std::unique_ptr<TBouclePrincipale> CreerBouclePrincipaleSansFenetre() { return std::make_unique<TBoucleSansFenetre>(); }
