// Click-to-repaint latency of a check in a selection list of N lines (10^3,
// 10^5 and 10^6, to see that it does not grow with N): a press and a release of
// the left button on the check cell of a shown line, then the event loop until
// the grid painted again, beside Qt's table view over a standard item model of
// N checkable items, clicked on its check indicator and repainted the same
// way. Each iteration toggles the next shown line (20 in turn), so the sets
// grow and shrink as the user's would. The table after the usual one gives
// ours ÷ Qt at each size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/Ressources.h"
#include "drawing/CacheImages.h"
#include "drawing/RessourcesGraphiques.h"

#include "ApplicationBanc.h"
#include "Ratios.h"
#include "grid_qt/OrvikListe.h"
#include "lists_qt/ListeSelec.h"

namespace {

// The application, and the image cache with the check pictures the grid draws.
struct TAvecApplicationSelec {
  TAvecApplicationSelec() {
    Application();
    static const bool LImages = [] {
      for (const auto& [n, c] :
           {std::pair{u"CocheVerteAvecCadre", Qt::darkGreen}, std::pair{u"CocheVideAvecCadre", Qt::white}}) {
        QImage q(14, 14, QImage::Format_RGB32);
        q.fill(c);
        QByteArray d;
        QBuffer b(&d);
        b.open(QIODevice::WriteOnly);
        q.save(&b, "PNG");
        AjouterRessource(n, CTypeRessourcePng,
                         TBytes(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size())));
      }
      static TRef<IGestionCacheImages> LCache = NouveauRef<TGestionCacheImages>(true, false, false);
      TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, LCache.Get());
      return true;
    }();
    benchmark::DoNotOptimize(LImages);
  }
};

class TContenuBancSelec : public TContenuSelec {
 public:
  explicit TContenuBancSelec(int64_t n) {
    FNoms.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) FNoms.push_back(Format(u"Article %d", static_cast<int32_t>(i)));
  }
  bool Valider(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Charger(TNoyauListeSelec&, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& n, bool) override {
    n = static_cast<int32_t>(FNoms.size());
    return false;
  }
  TypeEtatCoche EtatCocheInitial(TNoyauListeSelec&, int32_t l) override {
    return l % 3 == 0 ? cEtatCoche : cEtatDecoche;
  }
  void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t, int32_t l) override { t = FNoms[size_t(l)]; }

 private:
  std::vector<String> FNoms;
};

// The mouse of the clicks: one per benchmark, gone before the application (Qt's
// own primary device, made on demand, would outlive the registry it leaves at exit).
struct TSourisBanc {
  QPointingDevice Souris{QStringLiteral("souris"),
                         1,
                         QInputDevice::DeviceType::Mouse,
                         QPointingDevice::PointerType::Generic,
                         QInputDevice::Capability::Position,
                         1,
                         3};
};

// The input devices Qt made on the first events go before the registry they
// leave, which the exit destroys before the application (made first, destroyed
// last): a handler registered after the registry was made runs before it goes.
void LibererPeripheriquesALaSortie() {
  static const bool LFait = [] {
    std::atexit([] {
      for (QInputDevice* d : Application().findChildren<QInputDevice*>()) delete d;
    });
    return true;
  }();
  benchmark::DoNotOptimize(LFait);
}

void Presser(TSourisBanc& ASouris, QWidget& AWidget, QPointF APoint) {
  QMouseEvent p(QEvent::MouseButtonPress, APoint, AWidget.mapToGlobal(APoint), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier, &ASouris.Souris);
  QApplication::sendEvent(&AWidget, &p);
  QMouseEvent r(QEvent::MouseButtonRelease, APoint, AWidget.mapToGlobal(APoint), Qt::LeftButton, Qt::NoButton,
                Qt::NoModifier, &ASouris.Souris);
  QApplication::sendEvent(&AWidget, &r);
}

struct TNotre {
  static void Mesurer(benchmark::State& AEtat);
};
struct TQt {
  static void Mesurer(benchmark::State& AEtat);
};

void TNotre::Mesurer(benchmark::State& AEtat) {
  TAvecApplicationSelec LQt;
  TSourisBanc LSouris;
  TRef<TContenuBancSelec> LContenu = NouveauRef<TContenuBancSelec>(AEtat.range(0));
  std::unique_ptr<TListeSelec> l(Creer<TListeSelec>(nullptr, nullptr));
  l->DefinirColonnes({0}, {20});
  l->DefinirLignesTitre({1.0});
  l->SetLargeurMax(800);
  l->SetHauteurMax(600);
  l->SetContenu(LContenu.Get(), olsColonneCoche);
  l->SetBounds(0, 0, 800, 600);
  l->show();
  TOrvikListe& g = *l->Grille();
  int64_t LPeintures = 0;
  g.OnEtapeDessin = [&LPeintures](TObjetControle*, int32_t e, bool&) { LPeintures += e == 2 ? 1 : 0; };
  QApplication::processEvents();
  int32_t k = 0;
  for (auto _ : AEtat) {
    const TRect r = g.CellRect(0, 1 + k);
    k = (k + 1) % 20;
    const int64_t LAvant = LPeintures;
    Presser(LSouris, g, QPointF(r.Left + 4, r.Top + 4));
    while (LPeintures == LAvant) QApplication::processEvents();
  }
  LibererPeripheriquesALaSortie();
  AEtat.counters["coches"] = static_cast<double>(l->Coches().Count() + l->Decoches().Count());
}

void TQt::Mesurer(benchmark::State& AEtat) {
  TAvecApplicationSelec LQt;
  TSourisBanc LSouris;
  const int n = static_cast<int>(AEtat.range(0));
  QStandardItemModel LModele(n, 1);
  for (int i = 0; i < n; ++i) {
    auto* LItem = new QStandardItem(QString("Article %1").arg(i));  // owned by the model
    LItem->setCheckable(true);
    LItem->setCheckState(i % 3 == 0 ? Qt::Checked : Qt::Unchecked);
    LModele.setItem(i, 0, LItem);
  }
  QTableView LVue;
  LVue.verticalHeader()->setDefaultSectionSize(18);
  LVue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  LVue.horizontalHeader()->setStretchLastSection(true);
  LVue.resize(800, 600);
  LVue.setModel(&LModele);
  LVue.show();
  int64_t LBascules = 0;
  QObject::connect(&LModele, &QStandardItemModel::itemChanged, [&LBascules](QStandardItem*) { ++LBascules; });
  QApplication::processEvents();
  int k = 0;
  for (auto _ : AEtat) {
    const QRect r = LVue.visualRect(LModele.index(k, 0));
    k = (k + 1) % 20;
    Presser(LSouris, *LVue.viewport(), QPointF(r.left() + 10, r.center().y()));
    QApplication::processEvents();
  }
  LibererPeripheriquesALaSortie();
  AEtat.counters["bascules"] = static_cast<double>(LBascules);
}

template <class T>
void BM_ClicCoche(benchmark::State& AEtat) {
  T::Mesurer(AEtat);
}

// Ours then the peer at each size, so that both see the same load.
BENCHMARK_TEMPLATE(BM_ClicCoche, TNotre)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ClicCoche, TQt)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ClicCoche, TNotre)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ClicCoche, TQt)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ClicCoche, TNotre)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ClicCoche, TQt)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TQt>"}})
