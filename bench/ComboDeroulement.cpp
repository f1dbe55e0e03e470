// A combo box of 10,000 items: one item added, then the list dropped down and
// closed (the added item is taken away after, untimed), for our combo, which
// measures only the added item's width to size its list, beside a plain
// QComboBox, offscreen. A second pair drops the list down without change.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <cstdlib>
#include <memory>

#include "ApplicationBanc.h"
#include "Ratios.h"
#include "base/Format.h"
#include "controls/ComboBox.h"
#include "drawing/PontQt.h"

namespace {

constexpr int CNombre = 10000;

String TexteItem(int i) { return Format(u"Élève n° %d, classe de %de", i, 6 + i % 4); }

// Our combo.
struct TNotre {
  TNotre() : FFenetre(Creer<TWinControl>(nullptr)), FCombo(Creer<TKVComboBox>(FFenetre.get())) {
    FFenetre->SetBounds(0, 0, 300, 100);
    FCombo->SetParent(FFenetre.get());
    FCombo->SetWidth(150);
    std::vector<String> LItems;
    LItems.reserve(CNombre);
    for (int i = 0; i < CNombre; ++i) LItems.push_back(TexteItem(i));
    FCombo->SetItems(LItems);
    FFenetre->show();
    Derouler();
  }
  void Ajouter(int i) { FCombo->AddItem(TexteItem(CNombre + i)); }
  void Retirer() { FCombo->DeleteItem(FCombo->ItemCount() - 1); }
  void Derouler() {
    FCombo->DropDown();
    FCombo->CloseUp();
  }
  struct TSuppression {
    void operator()(TWinControl* W) const { delete W; }
  };
  std::unique_ptr<TWinControl, TSuppression> FFenetre;
  TKVComboBox* FCombo;
};

// Qt's own.
struct TQt {
  TQt() : FFenetre(std::make_unique<QWidget>()), FCombo(new QComboBox(FFenetre.get())) {
    FFenetre->resize(300, 100);
    FCombo->setGeometry(0, 0, 150, 20);
    QStringList LItems;
    LItems.reserve(CNombre);
    for (int i = 0; i < CNombre; ++i) LItems.append(ChaineVersQString(TexteItem(i)));
    FCombo->addItems(LItems);
    FFenetre->show();
    Derouler();
  }
  void Ajouter(int i) { FCombo->addItem(ChaineVersQString(TexteItem(CNombre + i))); }
  void Retirer() { FCombo->removeItem(FCombo->count() - 1); }
  void Derouler() {
    FCombo->showPopup();
    FCombo->hidePopup();
  }
  std::unique_ptr<QWidget> FFenetre;
  QComboBox* FCombo;
};

template <class T>
void BM_AjoutPuisDeroulement(benchmark::State& AEtat) {
  Application();
  T LCombo;
  int i = 0;
  for (auto _ : AEtat) {
    LCombo.Ajouter(i++);
    LCombo.Derouler();
    AEtat.PauseTiming();
    LCombo.Retirer();
    AEtat.ResumeTiming();
  }
}

template <class T>
void BM_DeroulementSansChangement(benchmark::State& AEtat) {
  Application();
  T LCombo;
  for (auto _ : AEtat) LCombo.Derouler();
}

BENCHMARK_TEMPLATE(BM_AjoutPuisDeroulement, TNotre)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_AjoutPuisDeroulement, TQt)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DeroulementSansChangement, TNotre)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DeroulementSansChangement, TQt)->Unit(benchmark::kMicrosecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TQt>"}})
