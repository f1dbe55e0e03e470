// The grid's timers, one per identifier (1 end of hover, 3 scrolling during a
// drag, 4 end of type-ahead), each made at its first start and kept until the
// grid goes. A tick calls the grid's ExecuterMinuterie with the identifier:
// that one stays the grid's, virtual, and sends the tick to the hover, mouse
// or type-ahead.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Minuteries(); its
// destructor frees the timers before anything else goes. Everything runs on
// the GUI thread.
//
//   Grille->Minuteries().DemarrerMinuterie(1, 500);  // one tick of timer 1 in 500 ms, then every 500 ms
//   const bool LActive = Grille->Minuteries().MinuterieActive(1);
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class TMinuterieControle;
class TOrvikListe;

class TMinuteriesListe {
 public:
  explicit TMinuteriesListe(TOrvikListe& AGrille);
  ~TMinuteriesListe();
  TMinuteriesListe(const TMinuteriesListe&) = delete;
  TMinuteriesListe& operator=(const TMinuteriesListe&) = delete;

  // (Re)starts timer AId: its first tick comes ADelaiMs from now.
  void DemarrerMinuterie(int32_t AId, int32_t ADelaiMs);
  void ArreterMinuterie(int32_t AId);
  bool MinuterieActive(int32_t AId) const;
  // Frees every timer (no tick comes after).
  void Liberer() noexcept;

 private:
  TOrvikListe& FGrille;
  std::map<int32_t, std::unique_ptr<TMinuterieControle>> FMinuteries;
};
