// Filling the tree view list with 10^4 nodes (100 top-level nodes of 99
// children each, all expanded at the end), inside the update bracket (one
// renumbering when it closes: the documented way) and without it (every
// addition recomputes the whole tree), against Qt's QStandardItemModel shown
// in a QTreeView (rows appended, then expandAll). Each iteration empties the
// list and fills it again. Offscreen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include "ApplicationBanc.h"
#include "Ratios.h"
#include "base/Format.h"
#include "drawing/PontQt.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

constexpr int CFils = 99;

template <bool ACrochet>
struct TNotre {
  TNotre() : FListe(Creer<TKVTreeviewListe>(nullptr)) { FListe->SetBounds(0, 0, 400, 600); }
  ~TNotre() { delete FListe; }
  int64_t Remplir(int n) {
    FListe->Vider();
    if (ACrochet) FListe->DebutMiseAJour();
    std::vector<uint32_t> LHaut;
    uint32_t LPere = 0;
    for (int i = 0; i < n; ++i) {
      if (i % (CFils + 1) == 0) {
        LPere = FListe->AjouterNoeud(0, TypeTreeNode::DefaultTreeNode(Format(u"Serveur %d", i), nullptr));
        LHaut.push_back(LPere);
      } else {
        FListe->AjouterNoeud(LPere, TypeTreeNode::DefaultTreeNode(Format(u"Utilisateur %d", i), nullptr));
      }
    }
    for (uint32_t p : LHaut) FListe->Table()->DeployerNoeud(p, false);
    if (ACrochet) FListe->FinMiseAJour();
    return FListe->Grille()->Tailles().GetRowCount();
  }
  TKVTreeviewListe* FListe;
};
using TNotreCrochet = TNotre<true>;
using TNotreSansCrochet = TNotre<false>;

struct TQt {
  TQt() {
    FVue.setModel(&FModele);
    FVue.resize(400, 600);
  }
  int64_t Remplir(int n) {
    FModele.clear();
    QStandardItem* LRacine = FModele.invisibleRootItem();
    QStandardItem* LPere = nullptr;
    for (int i = 0; i < n; ++i) {
      if (i % (CFils + 1) == 0) {
        LPere = new QStandardItem(QStringLiteral("Serveur %1").arg(i));
        LRacine->appendRow(LPere);
      } else {
        LPere->appendRow(new QStandardItem(QStringLiteral("Utilisateur %1").arg(i)));
      }
    }
    FVue.expandAll();
    return FModele.rowCount();
  }
  QStandardItemModel FModele;
  QTreeView FVue;
};

template <class T>
void BM_RemplirArbre(benchmark::State& AEtat) {
  Application();
  T LListe;
  for (auto _ : AEtat) benchmark::DoNotOptimize(LListe.Remplir(static_cast<int>(AEtat.range(0))));
}

BENCHMARK_TEMPLATE(BM_RemplirArbre, TNotreCrochet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RemplirArbre, TNotreSansCrochet)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RemplirArbre, TNotreSansCrochet)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RemplirArbre, TQt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotreCrochet>", "<TQt>"}, {"<TNotreSansCrochet>", "<TQt>"}})
