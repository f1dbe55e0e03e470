// The timers of our controls (auto-repeat, the end of a scroll): a periodic timer
// that calls its handler on the GUI thread every interval until it is stopped.
// Controls make theirs with CreerMinuterieControle, which goes through the
// graphic environment (EnvironnementGraphique().CreerMinuterie): a QTimer by
// default; tests put in timers that move only when told
// (tests/support/MinuteriesVirtuelles.h), so repeats and delays are checked
// without waiting.
//
//   FRepetition = CreerMinuterieControle([this] { TopRepetition(); });
//   FRepetition->Demarrer(150);  // every 150 ms until Arreter()
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TMinuterieControle {
 public:
  virtual ~TMinuterieControle() = default;
  // (Re)starts the timer: the first tick comes one interval from now.
  virtual void Demarrer(int32_t AIntervalleMs) = 0;
  virtual void Arreter() = 0;
  virtual bool Active() const = 0;
};

using TFabriqueMinuterieControle = std::function<std::unique_ptr<TMinuterieControle>(std::function<void()> ATop)>;

// A timer of the graphic environment, stopped; ATop runs at each tick.
std::unique_ptr<TMinuterieControle> CreerMinuterieControle(std::function<void()> ATop);
// The default: a QTimer (GUI thread).
std::unique_ptr<TMinuterieControle> CreerMinuterieQt(std::function<void()> ATop);
