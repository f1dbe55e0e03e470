// The smart search box per keystroke, at 10^4 and 10^5 items: each iteration
// searches the next prefix of "martin dupont" (cycling), as typing does. Ours
// ranks without case and diacritics, the words in any order, and fills the
// drop-down's lines (the drop-down itself stays closed); the peer is Qt's
// QSortFilterProxyModel over a QStringListModel with a case-insensitive
// QRegularExpression of the escaped prefix, its row count and first eight rows
// read. Offscreen.
#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <memory>

#include "ApplicationBanc.h"
#include "NomsBanc.h"
#include "Ratios.h"
#include "base/Format.h"
#include "drawing/PontQt.h"
#include "grid_qt/RechercheIntelligente.h"

namespace {

struct TNotre {
  explicit TNotre(int ANombre) : FBox(Creer<TKVSmartSearch>(nullptr)) {
    FBox->SetAcceptDropDown(false);
    FBox->SetMinSearchLength(1);
    for (int i = 0; i < ANombre; ++i) FBox->AjouterElementRecherche(banc::TexteNom(i), i);
    FBox->Rechercher(u"x");
  }
  ~TNotre() { delete FBox; }
  int64_t Chercher(const String& t) {
    FBox->Rechercher(t);
    return static_cast<int64_t>(FBox->ListeDeroulante()->Lignes().size());
  }
  TKVSmartSearch* FBox;
};

struct TQt {
  explicit TQt(int ANombre) : FModele(std::make_unique<QStringListModel>()) {
    QStringList L;
    L.reserve(ANombre);
    for (int i = 0; i < ANombre; ++i) L.append(ChaineVersQString(banc::TexteNom(i)));
    FModele->setStringList(L);
    FProxy.setSourceModel(FModele.get());
  }
  int64_t Chercher(const String& t) {
    FProxy.setFilterRegularExpression(QRegularExpression(QRegularExpression::escape(ChaineVersQString(t)),
                                                         QRegularExpression::CaseInsensitiveOption));
    const int n = FProxy.rowCount();
    int64_t s = n;
    for (int r = 0; r < std::min(n, 8); ++r) s += FProxy.data(FProxy.index(r, 0)).toString().size();
    return s;
  }
  std::unique_ptr<QStringListModel> FModele;
  QSortFilterProxyModel FProxy;
};

template <class T>
void BM_Frappe(benchmark::State& AEtat) {
  Application();
  T LRecherche(static_cast<int>(AEtat.range(0)));
  int64_t n = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(LRecherche.Chercher(banc::Prefixe(n++)));
}

BENCHMARK_TEMPLATE(BM_Frappe, TNotre)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Frappe, TQt)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TQt>"}})
