// Laying out and painting the 1 MB document of the parsing benchmark at 800
// pixels with real fonts, beside QTextDocument on the same HTML: the first
// layout (a measuring draw / documentSize), a repaint of the first 4000 pixels
// (a painting draw / drawContents), and a second layout at an unchanged width
// (which must cost almost nothing: ours answers from its last measure, Qt from
// its layout).
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdlib>
#include <optional>
#include <string>

#include "DocumentHtmlEssai.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/PontQt.h"
#include "html/HtmlDocument.h"

namespace {

QGuiApplication& Application() {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* LApplication = new QGuiApplication(argc, argv);
  return *LApplication;
}

constexpr int CLargeur = 800;
constexpr int CHauteurVue = 4000;

void BM_OrvikPremiereMiseEnPage(benchmark::State& state) {
  Application();
  TBitmap LMesure(1, 1);
  int32_t LHauteur = 0;
  std::optional<THtmlDocument> LDoc;
  for (auto _ : state) {
    state.PauseTiming();
    LDoc.reset();
    LDoc.emplace();
    LDoc->SetHTMLString(TexteHtmlEssai());
    LDoc->PrepareDocument();
    state.ResumeTiming();
    TypeDrawErrors LErreurs;
    LHauteur = LDoc->Draw(&LMesure.Canvas(), TRect(0, 0, CLargeur, 0), {doCalcSize}, LErreurs).Height();
  }
  state.counters["hauteur"] = LHauteur;
}
BENCHMARK(BM_OrvikPremiereMiseEnPage)->Unit(benchmark::kMillisecond);

void BM_QtPremiereMiseEnPage(benchmark::State& state) {
  Application();
  const QString LHtml = ChaineVersQString(TexteHtmlEssai());
  double LHauteur = 0;
  std::optional<QTextDocument> LDoc;
  for (auto _ : state) {
    state.PauseTiming();
    LDoc.reset();
    LDoc.emplace();
    LDoc->setHtml(LHtml);
    state.ResumeTiming();
    LDoc->setTextWidth(CLargeur);
    LHauteur = LDoc->documentLayout()->documentSize().height();
  }
  state.counters["hauteur"] = LHauteur;
}
BENCHMARK(BM_QtPremiereMiseEnPage)->Unit(benchmark::kMillisecond);

void BM_OrvikRepeinte(benchmark::State& state) {
  Application();
  THtmlDocument LDoc;
  LDoc.SetHTMLString(TexteHtmlEssai());
  TBitmap LMesure(1, 1);
  TypeDrawErrors LErreurs;
  const TRect LTaille = LDoc.Draw(&LMesure.Canvas(), TRect(0, 0, CLargeur, 0), {doCalcSize}, LErreurs);
  TBitmap LVue(CLargeur, CHauteurVue);
  for (auto _ : state) LDoc.Draw(&LVue.Canvas(), TRect(0, 0, CLargeur, LTaille.Height()), {}, LErreurs);
}
BENCHMARK(BM_OrvikRepeinte)->Unit(benchmark::kMillisecond);

void BM_QtRepeinte(benchmark::State& state) {
  Application();
  QTextDocument LDoc;
  LDoc.setHtml(ChaineVersQString(TexteHtmlEssai()));
  LDoc.setTextWidth(CLargeur);
  LDoc.documentLayout()->documentSize();
  QImage LVue(CLargeur, CHauteurVue, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter LPeintre(&LVue);
    LDoc.drawContents(&LPeintre, QRectF(0, 0, CLargeur, CHauteurVue));
  }
}
BENCHMARK(BM_QtRepeinte)->Unit(benchmark::kMillisecond);

void BM_OrvikSecondeMiseEnPage(benchmark::State& state) {
  Application();
  THtmlDocument LDoc;
  LDoc.SetHTMLString(TexteHtmlEssai());
  TBitmap LMesure(1, 1);
  TypeDrawErrors LErreurs;
  LDoc.Draw(&LMesure.Canvas(), TRect(0, 0, CLargeur, 0), {doCalcSize}, LErreurs);
  for (auto _ : state)
    benchmark::DoNotOptimize(LDoc.Draw(&LMesure.Canvas(), TRect(0, 0, CLargeur, 0), {doCalcSize}, LErreurs));
}
BENCHMARK(BM_OrvikSecondeMiseEnPage)->Unit(benchmark::kMicrosecond);

void BM_QtSecondeMiseEnPage(benchmark::State& state) {
  Application();
  QTextDocument LDoc;
  LDoc.setHtml(ChaineVersQString(TexteHtmlEssai()));
  LDoc.setTextWidth(CLargeur);
  LDoc.documentLayout()->documentSize();
  for (auto _ : state) benchmark::DoNotOptimize(LDoc.documentLayout()->documentSize());
}
BENCHMARK(BM_QtSecondeMiseEnPage)->Unit(benchmark::kMicrosecond);

}  // namespace
