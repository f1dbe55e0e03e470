#include "BouclePrincipaleQt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/BoucleApplication.h"
#include "base/ServicesApplication.h"

namespace {

const QEvent::Type CTypeMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

class TEvenementMessage : public QEvent {
 public:
  explicit TEvenementMessage(TypeMessageBoucle AMessage) : QEvent(CTypeMessage), Message(std::move(AMessage)) {}
  TypeMessageBoucle Message;
};

class TBoucleQt;

// Runs, on the main thread, what was posted; lives as long as the loop.
class TRecepteurMessages : public QObject {
 public:
  explicit TRecepteurMessages(TBoucleQt* ABoucle) : FBoucle(ABoucle) {}
  bool event(QEvent* AEvenement) override;

 private:
  TBoucleQt* FBoucle;
};

class TMinuterieQt;

class TBoucleQt : public TBouclePrincipale {
 public:
  TBoucleQt() : FDispatcher(QAbstractEventDispatcher::instance()), FRecepteur(new TRecepteurMessages(this)) {
    // A Qt loop of its own (a modal dialog's) runs the idle services before it sleeps.
    FConnexionBloque = QObject::connect(FDispatcher, &QAbstractEventDispatcher::aboutToBlock, FRecepteur.get(),
                                        [this] { AvantSommeil(); });
  }
  ~TBoucleQt() override;

  void Poster(TypeMessageBoucle AMessage) override {
    QCoreApplication::postEvent(FRecepteur.get(), new TEvenementMessage(std::move(AMessage)));
  }
  void Reveiller() noexcept override { FDispatcher->wakeUp(); }
  void Terminer() noexcept override {
    FTermine.store(true);
    FDispatcher->wakeUp();
  }
  bool Termine() const noexcept override { return FTermine.load(); }

  bool TraiterUnMessage() override {
    OublierNotifieurs();
    const uint64_t LAvant = FExecutes;
    const bool LTraite = FDispatcher->processEvents(QEventLoop::AllEvents);
    RelancerException();
    return LTraite || FExecutes != LAvant;
  }
  void AttendreMessage() override {
    OublierNotifieurs();
    RearmerDescripteurs();
    FDispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    RelancerException();
  }
  std::unique_ptr<TMinuterieBoucle> CreerMinuterie(TypeMessageBoucle AQuandEchue) override;
  bool SurveillerDescripteur(int ADescripteur) override {
    if (ADescripteur < 0) return false;
    if (FDescripteurs.count(ADescripteur)) return true;
    auto LNotifieur = std::make_unique<QSocketNotifier>(ADescripteur, QSocketNotifier::Read);
    // Level-triggered: put to sleep once it has fired, until the idle step
    // that reads the descriptor has run (else the loop would only see it).
    QSocketNotifier* n = LNotifieur.get();
    QObject::connect(n, &QSocketNotifier::activated, n, [n] { n->setEnabled(false); });
    FDescripteurs.emplace(ADescripteur, std::move(LNotifieur));
    return true;
  }
  bool SurveillerDescripteur(int ADescripteur, TypeMessageBoucle ATraitement) override {
    if (ADescripteur < 0 || !ATraitement) return false;
    FDescripteurs.erase(ADescripteur);
    auto LNotifieur = std::make_unique<QSocketNotifier>(ADescripteur, QSocketNotifier::Read);
    // Level-triggered: the treatment reads the descriptor, and runs again while it stays readable.
    QObject::connect(LNotifieur.get(), &QSocketNotifier::activated, LNotifieur.get(),
                     [this, ADescripteur, LTraitement = std::move(ATraitement)] {
                       // A copy: the treatment may forget its own descriptor, and its notifier with it.
                       const TypeMessageBoucle LCopie = LTraitement;
                       const int LAvant = std::exchange(FDescripteurEnTraitement, ADescripteur);
                       Executer(LCopie);
                       FDescripteurEnTraitement = LAvant;
                     });
    FDescripteurs.emplace(ADescripteur, std::move(LNotifieur));
    return true;
  }
  void OublierDescripteur(int ADescripteur) noexcept override {
    auto it = FDescripteurs.find(ADescripteur);
    if (it == FDescripteurs.end()) return;
    // A notifier whose own signal is running (its treatment forgets it) goes at the next turn.
    if (ADescripteur == FDescripteurEnTraitement) {
      it->second->setEnabled(false);
      FNotifieursOublies.push_back(std::move(it->second));
    }
    FDescripteurs.erase(it);
  }

  // A posted function or a timer ran (its exception kept for the turn).
  void Executer(const TypeMessageBoucle& AMessage) {
    ++FExecutes;
    try {
      AMessage();
    } catch (...) {
      if (!FException) FException = std::current_exception();
    }
  }
  void Oublier(TMinuterieQt* AMinuterie) { FMinuteries.erase(AMinuterie); }

 private:
  // Not while a treatment runs: its notifier may be among them.
  void OublierNotifieurs() {
    if (FDescripteurEnTraitement < 0) FNotifieursOublies.clear();
  }
  void RelancerException() {
    if (FException) std::rethrow_exception(std::exchange(FException, nullptr));
  }
  void RearmerDescripteurs() {
    for (auto& d : FDescripteurs) d.second->setEnabled(true);
  }
  // Our turns never run a QEventLoop: a loop level above 0 is a Qt loop of its own.
  void AvantSommeil() {
    if (FDansEtapeInactive || QThread::currentThread()->loopLevel() == 0) return;
    struct TRearmer {
      TBoucleQt* F;
      ~TRearmer() { F->RearmerDescripteurs(); }
    } LRearmer{this};
    FDansEtapeInactive = true;
    bool LFini = true;
    try {
      LFini = TServicesApplication::Invoquer(dsiIdle);
    } catch (...) {
      if (!FException) FException = std::current_exception();
    }
    FDansEtapeInactive = false;
    if (!LFini) FDispatcher->wakeUp();
  }

  QPointer<QAbstractEventDispatcher> FDispatcher;
  std::unique_ptr<TRecepteurMessages> FRecepteur;
  QMetaObject::Connection FConnexionBloque;
  std::atomic<bool> FTermine{false};
  uint64_t FExecutes = 0;
  std::exception_ptr FException;
  bool FDansEtapeInactive = false;
  friend class TMinuterieQt;
  std::set<TMinuterieQt*> FMinuteries;
  std::map<int, std::unique_ptr<QSocketNotifier>> FDescripteurs;
  int FDescripteurEnTraitement = -1;
  std::vector<std::unique_ptr<QSocketNotifier>> FNotifieursOublies;  // their signal was running
};

class TMinuterieQt : public TMinuterieBoucle {
 public:
  TMinuterieQt(TBoucleQt* ABoucle, TypeMessageBoucle AQuandEchue)
      : FBoucle(ABoucle), FQuandEchue(std::move(AQuandEchue)) {
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (FBoucle) FBoucle->Executer(FQuandEchue);
    });
  }
  ~TMinuterieQt() override {
    if (FBoucle) FBoucle->Oublier(this);
  }
  uint32_t GetIntervalle() const noexcept override { return FIntervalle; }
  void SetIntervalle(uint32_t AIntervalleMs) override {
    FIntervalle = FBoucle ? AIntervalleMs : 0;
    if (FIntervalle == 0)
      FTimer.stop();
    else
      FTimer.start(static_cast<int>(FIntervalle));
  }
  // The loop goes first: never fires again.
  void Detacher() {
    FTimer.stop();
    FBoucle = nullptr;
    FIntervalle = 0;
  }

 private:
  TBoucleQt* FBoucle;
  TypeMessageBoucle FQuandEchue;
  QTimer FTimer;
  uint32_t FIntervalle = 0;
};

bool TRecepteurMessages::event(QEvent* AEvenement) {
  if (AEvenement->type() != CTypeMessage) return QObject::event(AEvenement);
  FBoucle->Executer(static_cast<TEvenementMessage*>(AEvenement)->Message);
  return true;
}

TBoucleQt::~TBoucleQt() {
  QObject::disconnect(FConnexionBloque);
  for (TMinuterieQt* m : FMinuteries) m->Detacher();
  FMinuteries.clear();
}

std::unique_ptr<TMinuterieBoucle> TBoucleQt::CreerMinuterie(TypeMessageBoucle AQuandEchue) {
  auto m = std::make_unique<TMinuterieQt>(this, std::move(AQuandEchue));
  FMinuteries.insert(m.get());
  return m;
}

}  // namespace

std::unique_ptr<TBouclePrincipale> CreerBouclePrincipaleQt() { return std::make_unique<TBoucleQt>(); }

TConnexionFinApplication::TConnexionFinApplication(QObject& AContexte, std::function<void()> AFin) {
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
    FConnexion = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &AContexte, [LFin = std::move(AFin)] {
      if (TBoucleApplication::Termine()) LFin();
    });
}

TConnexionFinApplication::~TConnexionFinApplication() { QObject::disconnect(FConnexion); }
