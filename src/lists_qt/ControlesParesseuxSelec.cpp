// The lazy in-cell controls of the selection list.
#include "lists_qt/ControlesParesseuxSelec.h"

#include <vector>

// Keeps each in-cell control in one of two places: a map while its creation is posted, then a list
// once it is made. Creer moves a control from the first to the second, and Liberer takes it out of
// the list when it agrees. Scrolls drive the freeing, and the scroll flag is handed to controls as
// they are created or placed.
uint64_t TControlesParesseuxSelec::PosterCreation(std::unique_ptr<TControleParesseuxBase> AControle,
                                                  int64_t AParametre) {
  const uint64_t LId = ++FDernier;
  FEnAttente.emplace(LId, std::move(AControle));
  // The task names the control by its identifier: a list gone meanwhile runs nothing, and frees
  // the control itself.
  FHote.Poster([this, LId, AParametre] { Creer(LId, AParametre); });
  return LId;
}

void TControlesParesseuxSelec::PosterReplacement(uint64_t AId) {
  FHote.Poster([this, AId] { Replacer(AId); });
}

void TControlesParesseuxSelec::Creer(uint64_t AId, int64_t AParametre) {
  const auto it = FEnAttente.find(AId);
  if (it == FEnAttente.end()) return;
  // The control leaves the map before DoCreer and joins the list only afterwards, so a Liberer
  // running meanwhile cannot reach it.
  std::unique_ptr<TControleParesseuxBase> c = std::move(it->second);
  FEnAttente.erase(it);
  c->DoCreer(FHote.GrilleDesControles(), AParametre, FEnDefilement);
  FControles.emplace_back(AId, std::move(c));
}

void TControlesParesseuxSelec::Replacer(uint64_t AId) {
  for (auto& [LId, c] : FControles)
    if (LId == AId) c->DoReplacer(FEnDefilement);
}

void TControlesParesseuxSelec::ReplacerTous() {
  for (auto& LControle : FControles) LControle.second->DoReplacer(FEnDefilement);
}

void TControlesParesseuxSelec::Liberer() {
  if (!FHote.CadreVisible()) return;
  std::vector<std::unique_ptr<TControleParesseuxBase>> LLibres;
  for (auto it = FControles.begin(); it != FControles.end();) {
    if (it->second->Cacher()) {
      LLibres.push_back(std::move(it->second));
      it = FControles.erase(it);
    } else {
      ++it;
    }
  }
  // Freeing waits until the walk is over, so a control's Liberer may come back to this part
  // without breaking the iteration.
  for (auto& c : LLibres) c->Liberer();
  FHote.ApresLiberation();
}

void TControlesParesseuxSelec::DebutDefilement(int32_t AIntervalle) {
  // Only the first start frees controls; later ones just set the interval and arm the timer again.
  if (!FEnDefilement) {
    Liberer();
    FEnDefilement = true;
  }
  FIntervalleDefilement = AIntervalle;
  FHote.Minuterie(AIntervalle);
}

void TControlesParesseuxSelec::FinDefilement() {
  FHote.FinDefilement();
  Liberer();
  FEnDefilement = false;
  FHote.Minuterie(0);
}
