// Repainting 500 skinned panels after a colour-set change (they read their skin
// data at paint) against 500 plain QWidgets given a new palette, each window
// rendered into an image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "ApplicationBanc.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"

namespace {

// Both benchmarks lay out the same 25-column grid in a 500 by 400 window, then move to the next of
// 14 colour sets on each iteration and render. On the skinned side one skin data object is changed
// and the panels pick it up while painting; on the Qt side the palette is set on each widget
// before the render.
constexpr int CNombre = 500;

// A skinned panel whose face is its skin data's light shade.
class TPanneauBanc : public TKVSkinPanel {
 public:
  using TKVSkinPanel::TKVSkinPanel;

 protected:
  void EffacerFond(TCanvas& ACanvas) override {
    TKVSkinPanel::EffacerFond(ACanvas);
    ACanvas.Brush().SetColor(JeuCouleursSkin().CouleurClaire);
    ACanvas.FillRect(GetClientRect());
  }
};

void BM_PanneauxHabilles(benchmark::State& AEtat) {
  Application();
  TKVSkinData LDonnees;
  auto* LFenetre = Creer<TKVSkinPanel>(nullptr);
  LFenetre->SetBounds(0, 0, 500, 400);
  for (int i = 0; i < CNombre; ++i) {
    auto* P = Creer<TPanneauBanc>(LFenetre);
    // The 500 cells make 25 columns by 20 rows and fill the window without overlap: panel 37 is at
    // column 12, row 1, so x = 240, y = 20.
    P->SetBounds((i % 25) * 20, (i / 25) * 20, 20, 20);
    P->SetParent(LFenetre);
  }
  LFenetre->KVSkinInformations().SetKVSkinData(&LDonnees);
  QImage LImage(500, 400, QImage::Format_RGB32);
  int n = 0;
  for (auto _ : AEtat) {
    // The index runs from 2 to 15 and wraps: n = 13 gives 15, n = 14 gives 2 again.
    LDonnees.CopierJeuCouleurs(JeuxCouleursStandard()[2 + (n++ % 14)]);
    LFenetre->render(&LImage);
    benchmark::DoNotOptimize(LImage.bits());
  }
  // The window was given the address of the local LDonnees, so it is deleted while that object
  // still exists.
  delete LFenetre;
}

void BM_QWidgetsPalette(benchmark::State& AEtat) {
  Application();
  auto LFenetre = std::make_unique<QWidget>();
  LFenetre->resize(500, 400);
  std::vector<QWidget*> LWidgets;
  for (int i = 0; i < CNombre; ++i) {
    auto* W = new QWidget(LFenetre.get());
    W->setGeometry((i % 25) * 20, (i / 25) * 20, 20, 20);
    // Without this a plain child widget does not paint its own background, and the palette change
    // would cost no fill.
    W->setAutoFillBackground(true);
    LWidgets.push_back(W);
  }
  QImage LImage(500, 400, QImage::Format_RGB32);
  int n = 0;
  for (auto _ : AEtat) {
    QPalette LPalette;
    LPalette.setColor(QPalette::Window, CouleurVersQColor(JeuxCouleursStandard()[2 + (n++ % 14)].CouleurClaire));
    for (QWidget* W : LWidgets) W->setPalette(LPalette);
    LFenetre->render(&LImage);
    benchmark::DoNotOptimize(LImage.bits());
  }
}

BENCHMARK(BM_PanneauxHabilles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QWidgetsPalette)->Unit(benchmark::kMillisecond);

}  // namespace
