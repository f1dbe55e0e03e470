// Fitted row heights of a selection list (option 0x1000000): every row of
// 5,000 lines × 8 columns measured from its cells' texts (a third of them long
// enough to wrap) and set, beside Qt's table view over a standard item model of
// the same texts with word wrap, fitted by resizeRowsToContents.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>
#include <vector>

#include "ApplicationBanc.h"
#include "base/Format.h"
#include "drawing/PontQt.h"
#include "grid_qt/OrvikListe.h"
#include "lists_qt/ListeSelec.h"

namespace {

// Both benchmarks draw their cell texts from one function and share the column count and width, so
// the two grids have the same wrapping to measure. Each sets its rows back to a single height
// outside the timing, times only the fitting call, then counts the rows left taller than that
// height.
constexpr int32_t CColonnesBanc = 8;
constexpr int32_t CLargeurColonneBanc = 90;

// Long where row plus column is a multiple of 3: columns 0, 3 and 6 in row 0, columns 2 and 5 in
// row 1, columns 1, 4 and 7 in row 2. With eight columns every row holds two or three long texts,
// so no row is without one.
String TexteBanc(int32_t ALigne, int32_t AColonne) {
  if ((ALigne + AColonne) % 3 == 0)
    return Format(u"Ligne %d, colonne %d : un texte assez long pour passer à la ligne dans sa cellule", ALigne,
                  AColonne);
  return Format(u"L%d C%d", ALigne, AColonne);
}

class TContenuHauteurs : public TContenuSelec {
 public:
  explicit TContenuHauteurs(int32_t n) : FNombre(n) {}
  bool Valider(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  // The row count comes from here; the column lists stay as DefinirColonnes set them.
  bool Charger(TNoyauListeSelec&, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& n, bool) override {
    n = FNombre;
    return false;
  }
  // Column comes before row here, the reverse of TexteBanc. The text is formatted anew on each
  // call, while the Qt model holds its texts ready-made.
  void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t c, int32_t l) override { t = TexteBanc(l, c); }

 private:
  int32_t FNombre;
};

void BM_ListeSelecHauteursAjustees(benchmark::State& AEtat) {
  Application();
  const auto n = static_cast<int32_t>(AEtat.range(0));
  TRef<TContenuHauteurs> LContenu = NouveauRef<TContenuHauteurs>(n);
  std::unique_ptr<TListeSelec> l(Creer<TListeSelec>(nullptr, nullptr));
  std::vector<int32_t> LColonnes, LLargeurs;
  for (int32_t c = 0; c < CColonnesBanc; ++c) {
    LColonnes.push_back(c);
    LLargeurs.push_back(-CLargeurColonneBanc);
  }
  l->DefinirColonnes(LColonnes, LLargeurs);
  // 8 columns of 90 plus 40 make 760 pixels, the same width as the Qt view.
  l->SetBounds(0, 0, CColonnesBanc * CLargeurColonneBanc + 40, 600);
  l->SetContenu(LContenu.Get(), olsHauteursAjustees | olsLargeursFixes);
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    // Without this reset, later iterations would start from rows already fitted. The fixed rows
    // are left alone.
    for (int32_t r = l->Grille()->Tailles().GetFixedRows(); r < l->Grille()->Tailles().GetRowCount(); ++r)
      l->Grille()->Tailles().SetRowHeights(r, l->Grille()->Tailles().GetDefaultRowHeight());
    AEtat.ResumeTiming();
    l->Cellules().AjusterHauteursLignes();
  }
  // The rows the texts made taller: the fitting did its work.
  int32_t LHautes = 0;
  for (int32_t r = l->Grille()->Tailles().GetFixedRows(); r < l->Grille()->Tailles().GetRowCount(); ++r)
    LHautes += l->Grille()->Tailles().GetRowHeights(r) > l->Grille()->Tailles().GetDefaultRowHeight() ? 1 : 0;
  AEtat.counters["lignes_hautes"] = LHautes;
  l.reset();
}

void BM_QtResizeRowsToContents(benchmark::State& AEtat) {
  Application();
  const auto n = static_cast<int32_t>(AEtat.range(0));
  QStandardItemModel LModele(n, CColonnesBanc);
  // Filled before the timed loop, so building the items is not measured.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < CColonnesBanc; ++c)
      LModele.setItem(r, c, new QStandardItem(ChaineVersQString(TexteBanc(r, c))));  // the model owns it
  QTableView v;
  v.setModel(&LModele);
  v.setWordWrap(true);
  v.horizontalHeader()->setDefaultSectionSize(CLargeurColonneBanc);
  v.resize(CColonnesBanc * CLargeurColonneBanc + 40, 600);
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    v.verticalHeader()->setDefaultSectionSize(v.verticalHeader()->defaultSectionSize());
    // 18 is also the threshold of the count below: change both together.
    for (int32_t r = 0; r < n; ++r) v.setRowHeight(r, 18);
    AEtat.ResumeTiming();
    v.resizeRowsToContents();
  }
  // Comparable with the counter of the same name above, as a check that both sides really wrapped.
  int32_t LHautes = 0;
  for (int32_t r = 0; r < n; ++r) LHautes += v.rowHeight(r) > 18 ? 1 : 0;
  AEtat.counters["lignes_hautes"] = LHautes;
}

}  // namespace

BENCHMARK(BM_ListeSelecHauteursAjustees)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtResizeRowsToContents)->Arg(5000)->Unit(benchmark::kMillisecond);
