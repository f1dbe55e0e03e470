// Measuring and cutting 10,000 cell texts with an end ellipsis: our text engine
// (DrawText calc and layout with DT_END_ELLIPSIS through the canvas's metrics)
// against bare QFontMetrics::elidedText on the same font and widths.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/PontQt.h"

namespace {

// The platform must be set before the application is constructed; the final 0 keeps a value
// already in the environment. argc and argv are static because QGuiApplication holds on to them
// for its whole life.
QGuiApplication& Application() {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication LApplication(argc, argv);
  return LApplication;
}

// Each text is kept in both string types, so that neither timed loop pays for a conversion.
struct TCellule {
  String Texte;
  QString TexteQt;
  int32_t Largeur;
};

// Cell texts of a table: names, dates, amounts and comments of 3 to 60 characters.
const std::vector<TCellule>& Cellules() {
  // Built once from a fixed seed and shared, so both benchmarks cut the same texts to the same
  // widths.
  static const std::vector<TCellule> LCellules = [] {
    const char16_t* LMots[] = {u"Dupont", u"Martin", u"élève",         u"3e B",   u"absent",   u"12/03/2024",
                               u"17,50",  u"cours",  u"mathématiques", u"retard", u"justifié", u"Dr Lefèvre"};
    std::mt19937 LAlea(42);
    std::vector<TCellule> L;
    for (int i = 0; i < 10000; ++i) {
      String t;
      int n = 1 + int(LAlea() % 6);
      for (int k = 0; k < n; ++k) {
        if (k) t += u' ';
        t += LMots[LAlea() % std::size(LMots)];
      }
      // Widths run from 40 to 159 pixels, so a text of six words is usually cut while a single
      // short one may fit whole.
      L.push_back({t, ChaineVersQString(t), int32_t(40 + LAlea() % 120)});
    }
    return L;
  }();
  return LCellules;
}

void BM_MoteurOrvik(benchmark::State& AEtat) {
  Application();
  TBitmap LBitmap(1, 1);
  TCanvas& C = LBitmap.Canvas();
  C.Font().SetName(u"Arial");
  C.Font().SetHeight(-11);
  const auto& LCellules = Cellules();
  // Taken once the font is set, and outside the loop: only the layout is timed.
  auto LMetriques = C.Metriques();
  for (auto _ : AEtat) {
    int64_t LTotal = 0;
    for (const TCellule& LCellule : LCellules) {
      TMiseEnPageTexte M = MettreEnPageTexte(*LMetriques, LCellule.Texte, TRect(0, 0, LCellule.Largeur, 20),
                                             DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      // front() relies on the layout holding at least one line; summing the widths keeps every
      // result in use.
      LTotal += M.Lignes.front().Largeur;
    }
    benchmark::DoNotOptimize(LTotal);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * int64_t(LCellules.size()));
}

void BM_ElidedTextQt(benchmark::State& AEtat) {
  Application();
  // The same name and height as in BM_MoteurOrvik, converted by VersQFont, so both sides measure
  // one font.
  TFont LPolice;
  LPolice.SetName(u"Arial");
  LPolice.SetHeight(-11);
  QFontMetrics LMesure(LPolice.VersQFont());
  const auto& LCellules = Cellules();
  for (auto _ : AEtat) {
    int64_t LTotal = 0;
    for (const TCellule& LCellule : LCellules) {
      QString LCoupe = LMesure.elidedText(LCellule.TexteQt, Qt::ElideRight, LCellule.Largeur);
      // elidedText returns only the cut string, so its width takes a second measure, which is
      // timed too.
      LTotal += LMesure.horizontalAdvance(LCoupe);
    }
    benchmark::DoNotOptimize(LTotal);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * int64_t(LCellules.size()));
}

BENCHMARK(BM_MoteurOrvik)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElidedTextQt)->Unit(benchmark::kMillisecond);

}  // namespace
