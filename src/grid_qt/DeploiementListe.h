// The grid's expand and collapse of total lines: one total line or all of
// them, asked of the bound data source, which refuses while the panel's search
// bar is shown. The grid's rows follow the source's sort index afterwards, and
// the selection is kept by article number: the articles of the selected rows
// are noted before, then selected again at their new rows (rows the selection
// test refuses and articles now hidden drop out), unless the source imposes a
// selection of its own. The panel hears of each expand or collapse.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Deploiement(); the
// part reads the grid's source and sizes and rewrites its selected rows (its
// friend). Everything runs on the GUI thread. Data rows count from 1.
//
//   Grille->Deploiement().DeployerTout(false);  // every total line collapsed
//   const std::vector<uint32_t> n = Grille->Deploiement().NumerosSelectionnes();
#pragma once

#include <cstdint>
#include <vector>

class TOrvikListe;
struct TypeInfoCumul;

class TDeploiementListe {
 public:
  explicit TDeploiementListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TDeploiementListe(const TDeploiementListe&) = delete;
  TDeploiementListe& operator=(const TDeploiementListe&) = delete;

  // Expands (collapses) the total line AInfos describes; false when it already is, cannot be, the search bar
  // is shown or the source refuses.
  bool DeployerCumul(const TypeInfoCumul& AInfos, bool ADeployer);
  // Expands (collapses) every total line; false without a sorted source, with the search bar shown or when
  // the source refuses.
  bool DeployerTout(bool ADeployer);
  // The article numbers of the selected rows, in the selection's order (empty without a sort index).
  std::vector<uint32_t> NumerosSelectionnes();
  // Selects the rows of these articles as the sort index now is, in place of the selection (nothing for an
  // empty list or without a sort index).
  void SelectionnerNumeros(const std::vector<uint32_t>& ANumeros);
  // The selection test: a scrollable row of the grid whose data row the panel allows.
  bool PeutSelectionnerLigne(int32_t ARow);

 private:
  void PreparerDeploiement(std::vector<uint32_t>& ANumeros);
  void ApresDeploiement(bool ADeployer, uint32_t ANumero, const std::vector<uint32_t>& ANumeros, bool AImposer,
                        const std::vector<uint32_t>& ASelection);

  TOrvikListe& FGrille;
};
