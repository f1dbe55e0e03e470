// The grid's timers (grid_qt/MinuteriesListe.h): made at their first start, each
// tick handed to the grid with its identifier.
#include "grid_qt/MinuteriesListe.h"

#include "drawing/MinuterieControle.h"
#include "grid_qt/OrvikListe.h"

TMinuteriesListe::TMinuteriesListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

TMinuteriesListe::~TMinuteriesListe() = default;

void TMinuteriesListe::DemarrerMinuterie(int32_t AId, int32_t ADelaiMs) {
  std::unique_ptr<TMinuterieControle>& m = FMinuteries[AId];
  if (!m) m = CreerMinuterieControle([this, AId] { FGrille.ExecuterMinuterie(AId); });
  m->Arreter();
  m->Demarrer(ADelaiMs);
}

void TMinuteriesListe::ArreterMinuterie(int32_t AId) {
  if (auto it = FMinuteries.find(AId); it != FMinuteries.end()) it->second->Arreter();
}

bool TMinuteriesListe::MinuterieActive(int32_t AId) const {
  auto it = FMinuteries.find(AId);
  return it != FMinuteries.end() && it->second->Active();
}

void TMinuteriesListe::Liberer() noexcept { FMinuteries.clear(); }
