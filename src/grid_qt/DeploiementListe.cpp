// The grid's expand and collapse of total lines (grid_qt/DeploiementListe.h),
// with the selection kept by article number.
#include "grid_qt/DeploiementListe.h"

#include <vector>

#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// Expand and collapse

bool TDeploiementListe::DeployerCumul(const TypeInfoCumul& AInfos, bool ADeployer) {
  if (ADeployer == AInfos.GetEstDeploye() || !AInfos.EstDeployable() || FGrille.FListe->BarreRechercheVisible() ||
      !FGrille.FInterfaceur)
    return false;
  std::vector<uint32_t> LNumeros;
  // The selection is turned into article numbers before the source is asked, because the source's
  // change can shift the ranks in the sort index, and row numbers would then point at other
  // articles.
  PreparerDeploiement(LNumeros);
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  // A refusal returns here, before the grid's size or selection has been touched.
  if (!FGrille.FInterfaceur->Deployer(AInfos.NumeroArticle, ADeployer, LImposer, LSelection)) return false;
  ApresDeploiement(ADeployer, AInfos.NumeroArticle, LNumeros, LImposer, LSelection);
  return true;
}

bool TDeploiementListe::DeployerTout(bool ADeployer) {
  if (!FGrille.FInterfaceur || FGrille.FInterfaceur->GetIndexTri() == nullptr ||
      FGrille.FListe->BarreRechercheVisible())
    return false;
  std::vector<uint32_t> LNumeros;
  PreparerDeploiement(LNumeros);
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  if (!FGrille.FInterfaceur->ToutDeployer(ADeployer, LImposer, LSelection)) return false;
  // Article number 0 tells the panel that no single total line is concerned.
  ApresDeploiement(ADeployer, 0, LNumeros, LImposer, LSelection);
  return true;
}

void TDeploiementListe::PreparerDeploiement(std::vector<uint32_t>& ANumeros) { ANumeros = NumerosSelectionnes(); }

void TDeploiementListe::ApresDeploiement(bool ADeployer, uint32_t ANumero, const std::vector<uint32_t>& ANumeros,
                                         bool AImposer, const std::vector<uint32_t>& ASelection) {
  TOrvikListe& G = FGrille;
  TIndexXi* LIndex = G.FInterfaceur ? G.FInterfaceur->GetIndexTri() : nullptr;
  // The row count must be updated before any reselection: PeutSelectionnerLigne rejects rows at or
  // past GetRowCount, so newly revealed rows would be dropped. With 40 indexed articles and 2
  // fixed rows the grid gets 42 rows.
  if (LIndex != nullptr)
    G.Tailles().ChangeSize(G.Tailles().GetColCount(), LIndex->GetNombre() + G.Tailles().GetFixedRows(), false);
  // An imposed selection holds data rows and is taken as it stands, without the selection test; an
  // empty one clears the selection.
  if (AImposer) {
    G.FLignesSelectionnees.Clear();
    for (uint32_t r : ASelection) G.FLignesSelectionnees.Add(r);
  } else {
    SelectionnerNumeros(ANumeros);
  }
  G.FListe->DoDeploiement(ADeployer, ANumero);
}

// ---------------------------------------------------------------------------
// The selection by article number

std::vector<uint32_t> TDeploiementListe::NumerosSelectionnes() {
  const TOrvikListe& G = FGrille;
  std::vector<uint32_t> r;
  TIndexXi* LIndex = G.FInterfaceur ? G.FInterfaceur->GetIndexTri() : nullptr;
  if (G.FLignesSelectionnees.IsEmpty() || LIndex == nullptr) return r;
  r.reserve(size_t(G.FLignesSelectionnees.Count()));
  // Selected rows are ranks in the sort index; a rank that yields article number 0 is skipped, so
  // the result can be shorter than the selection.
  for (uint32_t l : G.FLignesSelectionnees)
    if (uint32_t n = LIndex->GetNumero(static_cast<int32_t>(l)); n != 0) r.push_back(n);
  return r;
}

void TDeploiementListe::SelectionnerNumeros(const std::vector<uint32_t>& ANumeros) {
  TOrvikListe& G = FGrille;
  TIndexXi* LIndex = G.FInterfaceur ? G.FInterfaceur->GetIndexTri() : nullptr;
  // An empty list returns before the Clear, so the current selection stays.
  if (ANumeros.empty() || LIndex == nullptr) return;
  G.FLignesSelectionnees.Clear();
  for (uint32_t n : ANumeros) {
    const int32_t r = LIndex->GetRang(n);
    // The rank counts from 1 and the test wants a grid row: rank 3 under 2 fixed rows is grid row
    // 4. The selection itself stores the rank, 3.
    if (r > 0 && PeutSelectionnerLigne(r + G.Tailles().GetFixedRows() - 1))
      G.FLignesSelectionnees.Add(static_cast<uint32_t>(r));
  }
}

bool TDeploiementListe::PeutSelectionnerLigne(int32_t ARow) {
  const TOrvikListe& G = FGrille;
  // ARow is a grid row, fixed rows included. The panel is asked only once the range and the
  // SansSelection option have passed.
  if (ARow < G.Tailles().GetFixedRows() || ARow >= G.Tailles().GetRowCount() ||
      G.Tailles().GetRQTOptions().Contient(SansSelection))
    return false;
  return G.FListe->PeutSelectionnerLigne(ARow);
}
