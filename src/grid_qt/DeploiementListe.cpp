// The grid's expand and collapse of total lines, with the selection kept by
// article number.
#include <vector>

#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// Expand and collapse

bool TOrvikListe::DeployerCumul(const TypeInfoCumul& AInfos, bool ADeployer) {
  if (ADeployer == AInfos.GetEstDeploye() || !AInfos.EstDeployable() || FListe->BarreRechercheVisible() ||
      !FInterfaceur)
    return false;
  std::vector<uint32_t> LNumeros;
  PreparerDeploiement(LNumeros);
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  if (!FInterfaceur->Deployer(AInfos.NumeroArticle, ADeployer, LImposer, LSelection)) return false;
  ApresDeploiement(ADeployer, AInfos.NumeroArticle, LNumeros, LImposer, LSelection);
  return true;
}

bool TOrvikListe::DeployerTout(bool ADeployer) {
  if (!FInterfaceur || FInterfaceur->GetIndexTri() == nullptr || FListe->BarreRechercheVisible()) return false;
  std::vector<uint32_t> LNumeros;
  PreparerDeploiement(LNumeros);
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  if (!FInterfaceur->ToutDeployer(ADeployer, LImposer, LSelection)) return false;
  ApresDeploiement(ADeployer, 0, LNumeros, LImposer, LSelection);
  return true;
}

void TOrvikListe::PreparerDeploiement(std::vector<uint32_t>& ANumeros) { ANumeros = NumerosSelectionnes(); }

void TOrvikListe::ApresDeploiement(bool ADeployer, uint32_t ANumero, const std::vector<uint32_t>& ANumeros,
                                   bool AImposer, const std::vector<uint32_t>& ASelection) {
  TIndexXi* LIndex = FInterfaceur ? FInterfaceur->GetIndexTri() : nullptr;
  if (LIndex != nullptr) ChangeSize(FColCount, LIndex->GetNombre() + FFixedRows, false);
  if (AImposer) {
    FLignesSelectionnees.Clear();
    for (uint32_t r : ASelection) FLignesSelectionnees.Add(r);
  } else {
    SelectionnerNumeros(ANumeros);
  }
  FListe->DoDeploiement(ADeployer, ANumero);
}

std::vector<uint32_t> TOrvikListe::NumerosSelectionnes() {
  std::vector<uint32_t> r;
  TIndexXi* LIndex = FInterfaceur ? FInterfaceur->GetIndexTri() : nullptr;
  if (FLignesSelectionnees.IsEmpty() || LIndex == nullptr) return r;
  r.reserve(size_t(FLignesSelectionnees.Count()));
  for (uint32_t l : FLignesSelectionnees)
    if (uint32_t n = LIndex->GetNumero(static_cast<int32_t>(l)); n != 0) r.push_back(n);
  return r;
}

void TOrvikListe::SelectionnerNumeros(const std::vector<uint32_t>& ANumeros) {
  TIndexXi* LIndex = FInterfaceur ? FInterfaceur->GetIndexTri() : nullptr;
  if (ANumeros.empty() || LIndex == nullptr) return;
  FLignesSelectionnees.Clear();
  for (uint32_t n : ANumeros) {
    const int32_t r = LIndex->GetRang(n);
    if (r > 0 && PeutSelectionnerLigne(r + FFixedRows - 1)) FLignesSelectionnees.Add(static_cast<uint32_t>(r));
  }
}

bool TOrvikListe::PeutSelectionnerLigne(int32_t ARow) {
  if (ARow < FFixedRows || ARow >= FRowCount || FRQTOptions.Contient(SansSelection)) return false;
  return FListe->PeutSelectionnerLigne(ARow);
}
