#include "ServicesApplication.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Exceptions.h"

namespace {

using TypeListeServices = std::vector<TRef<IServiceOrvik>>;
constexpr size_t CNbDeclenchements = 2;
constexpr size_t CNbPriorites = 3;
using TypeTableServices = std::array<std::array<TypeListeServices, CNbPriorites>, CNbDeclenchements>;

TypeTableServices* GTable = nullptr;

TypeTableServices& Table() {
  if (!GTable) {
    GTable = new TypeTableServices;
    TClasseFinalisable::EnregistrerFinalisation(&TServicesApplication::Finaliser, cfFinalisationPrecoce);
  }
  return *GTable;
}

// Runs one service whose Entrer succeeded; Sortir runs whatever happens.
bool ExecuterEntre(IServiceOrvik* AService, bool AResultat) {
  struct TSortie {
    IServiceOrvik* FService;
    ~TSortie() { FService->Sortir(); }
  } LSortie{AService};
  try {
    return AService->Executer() && AResultat;
  } catch (const Exception& E) {
    // A general failure of one service must not stop the loop; a wiring fault must be seen.
    if (EstGraveNePasIgnorer(E)) throw;
    return AResultat;
  }
}

}  // namespace

bool TServicesApplication::Ajouter(IServiceOrvik* AServiceOrvik, TypeDeclenchementServiceOrvik ADeclenchement,
                                   TypePrioriteServiceOrvik APriorite, bool AActiverService) {
  TypeTableServices& LTable = Table();
  bool LNouveau = !Enlever(AServiceOrvik);
  LTable[size_t(ADeclenchement)][size_t(APriorite)].emplace_back(AServiceOrvik);
  if (AActiverService && AServiceOrvik) AServiceOrvik->SetActif(true);
  return LNouveau;
}

bool TServicesApplication::Enlever(IServiceOrvik* AServiceOrvik) {
  if (!GTable) return false;
  bool LTrouve = false;
  for (auto& LParPriorite : *GTable) {
    for (TypeListeServices& LListe : LParPriorite) {
      auto it = std::find_if(LListe.begin(), LListe.end(),
                             [&](const TRef<IServiceOrvik>& s) { return s.Get() == AServiceOrvik; });
      if (it != LListe.end()) {
        TRef<IServiceOrvik> LGarde = std::move(*it);  // released after the list is consistent
        LListe.erase(it);
        LTrouve = true;
        break;
      }
    }
  }
  return LTrouve;
}

bool TServicesApplication::Invoquer(TypeDeclenchementServiceOrvik ADeclenchement) {
  bool LResultat = true;
  for (size_t p = 0; p < CNbPriorites; ++p) {
    // A snapshot: services added or removed meanwhile take effect at the next call.
    TypeListeServices LInstantane = Table()[size_t(ADeclenchement)][p];
    for (const TRef<IServiceOrvik>& LService : LInstantane) {
      if (!LService->GetActif() || !LService->Entrer()) continue;
      LResultat = ExecuterEntre(LService.Get(), LResultat);
    }
  }
  return LResultat;
}

void TServicesApplication::Arreter() {
  for (auto& LParPriorite : Table())
    for (TypeListeServices& LListe : LParPriorite) {
      TypeListeServices LServices;
      LServices.swap(LListe);
      for (const TRef<IServiceOrvik>& LService : LServices) LService->SetActif(false);
    }
}

void TServicesApplication::Finaliser() {
  TypeTableServices* LTable = GTable;
  GTable = nullptr;
  delete LTable;
}

bool TServiceOrvikNonReentrant::Entrer() {
  if (FCompteurEntrees != 0) return false;
  FCompteurEntrees = 1;
  return true;
}
