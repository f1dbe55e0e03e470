/*
 * Wraps a QTimer whose timeout calls the handler given at construction. CreerMinuterieControle
 * leaves the choice of timer to the graphic environment, while CreerMinuterieQt builds this one
 * directly.
 */
#include "MinuterieControle.h"

#include <QTimer>

#include "EnvironnementGraphique.h"

namespace {

class TMinuterieQt : public TMinuterieControle {
 public:
  explicit TMinuterieQt(std::function<void()> ATop) {
    // The connection belongs to FTimer, so destroying this object also ends the calls to the
    // handler.
    QObject::connect(&FTimer, &QTimer::timeout, [T = std::move(ATop)] { T(); });
  }
  void Demarrer(int32_t AIntervalleMs) override { FTimer.start(AIntervalleMs); }
  void Arreter() override { FTimer.stop(); }
  bool Active() const override { return FTimer.isActive(); }

 private:
  QTimer FTimer;
};

}  // namespace

std::unique_ptr<TMinuterieControle> CreerMinuterieQt(std::function<void()> ATop) {
  return std::make_unique<TMinuterieQt>(std::move(ATop));
}

std::unique_ptr<TMinuterieControle> CreerMinuterieControle(std::function<void()> ATop) {
  return EnvironnementGraphique().CreerMinuterie(std::move(ATop));
}
