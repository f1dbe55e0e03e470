// Laying out and painting the 1 MB document of the parsing benchmark at 800
// pixels with real fonts, beside QTextDocument on the same HTML: the first
// layout (a measuring draw / documentSize), a repaint of the first 4000 pixels
// (a painting draw / drawContents), and a second layout at an unchanged width
// (which must cost almost nothing: ours answers from its last measure, Qt from
// its layout). Then the three goals of a viewer: open-to-first-paint of the
// 1 MB text (parse, measure, paint the first screen; goal 300 ms), the
// re-measure after a 1-pixel resize of a screen-sized document (goal 16 ms),
// and the measure of 10 to 30 nested tables (linear in the depth).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

// Open to first paint: the text parsed, measured at the view's width, and the first screen painted.
constexpr int CHauteurEcran = 900;

// The process's page faults so far (the first writing of fresh memory).
long DefautsDePage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void OuvrirOrvik(const String& ATexte, TBitmap& AMesure, TBitmap& AEcran) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(ATexte);
  TypeDrawErrors LErreurs;
  const TRect LTaille = LDoc.Draw(&AMesure.Canvas(), TRect(0, 0, CLargeur, 0), {doCalcSize}, LErreurs);
  LDoc.Draw(&AEcran.Canvas(), TRect(0, 0, CLargeur, LTaille.Height()), {}, LErreurs);
}

void OuvrirQt(const QString& AHtml, QImage& AEcran) {
  QTextDocument LDoc;
  LDoc.setHtml(AHtml);
  LDoc.setTextWidth(CLargeur);
  LDoc.documentLayout()->documentSize();
  QPainter LPeintre(&AEcran);
  LDoc.drawContents(&LPeintre, QRectF(0, 0, CLargeur, CHauteurEcran));
}

void BM_OrvikOuvertureJusquAuPremierPeint(benchmark::State& state) {
  Application();
  const String& LTexte = TexteHtmlEssai();
  TBitmap LMesure(1, 1);
  TBitmap LEcran(CLargeur, CHauteurEcran);
  for (auto _ : state) OuvrirOrvik(LTexte, LMesure, LEcran);
}

void BM_QtOuvertureJusquAuPremierPeint(benchmark::State& state) {
  Application();
  const QString LHtml = ChaineVersQString(TexteHtmlEssai());
  QImage LEcran(CLargeur, CHauteurEcran, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) OuvrirQt(LHtml, LEcran);
}

// The first large document of the process: nothing of the engine's memory (node slabs, heap) is
// there yet. The fonts are (an application has drawn its windows before it opens a document): a
// small document is painted first. Run each alone, in a process of its own:
//   --benchmark_filter=PremiereOuverture/0 (ours), then /1 (Qt).
void BM_PremiereOuverture(benchmark::State& state) {
  Application();
  const String& LTexte = TexteHtmlEssai();
  const QString LHtml = ChaineVersQString(LTexte);
  TBitmap LMesure(1, 1);
  TBitmap LEcran(CLargeur, CHauteurEcran);
  QImage LImage(CLargeur, CHauteurEcran, QImage::Format_ARGB32_Premultiplied);
  if (state.range(0) == 0)
    OuvrirOrvik(u"<p>Police <b>chargée</b></p>", LMesure, LEcran);
  else
    OuvrirQt(QStringLiteral("<p>Police <b>chargée</b></p>"), LImage);
  const long LAvant = DefautsDePage();
  for (auto _ : state) {
    if (state.range(0) == 0)
      OuvrirOrvik(LTexte, LMesure, LEcran);
    else
      OuvrirQt(LHtml, LImage);
  }
  state.counters["defauts_de_page"] = static_cast<double>(DefautsDePage() - LAvant);
}
BENCHMARK(BM_PremiereOuverture)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrvikOuvertureJusquAuPremierPeint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtOuvertureJusquAuPremierPeint)->Unit(benchmark::kMillisecond);

// A document that fills about one screen (the generated content, 4,000 characters).
const String& TexteEcran() {
  static const String LTexte = DocumentGenere(4000);
  return LTexte;
}

void BM_OrvikRedimensionnementUnPixel(benchmark::State& state) {
  Application();
  THtmlDocument LDoc;
  LDoc.SetHTMLString(TexteEcran());
  TBitmap LMesure(1, 1);
  TypeDrawErrors LErreurs;
  int32_t LLargeur = CLargeur;
  int32_t LHauteur = 0;
  for (auto _ : state) {
    LLargeur = LLargeur == CLargeur ? CLargeur + 1 : CLargeur;
    LHauteur = LDoc.Draw(&LMesure.Canvas(), TRect(0, 0, LLargeur, 0), {doCalcSize}, LErreurs).Height();
  }
  state.counters["hauteur"] = LHauteur;
}
BENCHMARK(BM_OrvikRedimensionnementUnPixel)->Unit(benchmark::kMillisecond);

void BM_QtRedimensionnementUnPixel(benchmark::State& state) {
  Application();
  QTextDocument LDoc;
  LDoc.setHtml(ChaineVersQString(TexteEcran()));
  int LLargeur = CLargeur;
  double LHauteur = 0;
  for (auto _ : state) {
    LLargeur = LLargeur == CLargeur ? CLargeur + 1 : CLargeur;
    LDoc.setTextWidth(LLargeur);
    LHauteur = LDoc.documentLayout()->documentSize().height();
  }
  state.counters["hauteur"] = LHauteur;
}
BENCHMARK(BM_QtRedimensionnementUnPixel)->Unit(benchmark::kMillisecond);

// N nested tables, each cell holding a word and the next table.
String TablesImbriquees(int64_t ANiveaux) {
  String LHtml;
  for (int64_t i = 0; i < ANiveaux; ++i) LHtml += u"<table border=\"1\"><tr><td>mot</td><td>";
  LHtml += u"fond";
  for (int64_t i = 0; i < ANiveaux; ++i) LHtml += u"</td></tr></table>";
  return LHtml;
}

void BM_OrvikTablesImbriquees(benchmark::State& state) {
  Application();
  THtmlDocument LDoc;
  LDoc.SetHTMLString(TablesImbriquees(state.range(0)));
  TBitmap LMesure(1, 1);
  TypeDrawErrors LErreurs;
  const uint64_t LAvant = LDoc.FPiecesDisposees;
  for (auto _ : state) {
    LDoc.Modifie();
    LDoc.Draw(&LMesure.Canvas(), TRect(0, 0, CLargeur, 0), {doCalcSize}, LErreurs);
  }
  state.counters["morceaux_par_mesure"] =
      static_cast<double>(LDoc.FPiecesDisposees - LAvant) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OrvikTablesImbriquees)->DenseRange(10, 30, 5)->Unit(benchmark::kMicrosecond);

void BM_QtTablesImbriquees(benchmark::State& state) {
  Application();
  QTextDocument LDoc;
  LDoc.setHtml(ChaineVersQString(TablesImbriquees(state.range(0))));
  int LLargeur = CLargeur;
  for (auto _ : state) {
    LLargeur = LLargeur == CLargeur ? CLargeur + 1 : CLargeur;
    LDoc.setTextWidth(LLargeur);
    benchmark::DoNotOptimize(LDoc.documentLayout()->documentSize());
  }
}
// Qt's layout of nested tables grows exponentially with the depth (about 0.8 s at 15, 25 s at 20): its run
// stops at 15.
BENCHMARK(BM_QtTablesImbriquees)->DenseRange(10, 15, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
