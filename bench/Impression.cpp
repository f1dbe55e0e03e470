// A report of a list of 10^5 rows laid out into about 1,000 A4 pages (each row
// a block of the page's width, 63 pixels high at 600 dpi, its text written in
// it), the pages recorded as pictures and written as one PDF in memory; beside
// it, QTextDocument::print of the same rows (one line each) to a PDF in memory.
// Time per run and the process's peak resident memory (run each alone, with
// --benchmark_filter, for a meaningful peak).
//
// Then the layout of 10^4 rows on the printer target (a private CUPS queue,
// tests/print/ImprimanteVirtuelle.h; every page measured on the printer) beside
// the same layout on the PDF target: the printer's should take at most 1.2
// times the PDF's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdlib>
#include <string>

#include "ImprimanteVirtuelle.h"
#include "base/Chaine.h"
#include "print/CibleRapportImprimante.h"
#include "print/Rapport.h"

namespace {

QGuiApplication& Application() {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* LApplication = new QGuiApplication(argc, argv);
  return *LApplication;
}

constexpr int CLignes = 100'000;

String TexteLigne(int i) {
  return Utf8VersChaine("Ligne " + std::to_string(i) + " - Élève " + std::to_string(i * 7 % 1000) + ", classe " +
                        std::to_string(i % 30) + ", absences " + std::to_string(i % 13));
}

class TImprimableListe : public TImprimable {
 public:
  explicit TImprimableListe(TRapport& ARapport, int ALignes = CLignes) : TImprimable(ARapport), FLignes(ALignes) {
    Options().GouttieresBlocs = TGouttieres(0, 0);
  }
  TSize TailleBloc(bool, bool, TypeOptionsBloc& AOptions) override {
    AOptions = TypeOptionsBloc{obNonAdaptatif};
    return {Rapport().TaillePage().cx, 63};
  }
  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    TCanvas& C = ABloc.Canvas();
    C.Font().SetHeight(-50);
    C.Brush().SetStyle(bsClear);
    C.TextOut(ABloc.Rect().Left, ABloc.Rect().Top + 5, TexteLigne(FLigne));
    return true;
  }
  void Suivant() override { ++FLigne; }
  bool EstTermine() override { return FLigne >= FLignes; }
  void InitialiserGeneration() override {
    TImprimable::InitialiserGeneration();
    FLigne = 0;
  }

 private:
  int FLignes;
  int FLigne = 0;
};

// The pages of a PDF written by Qt: its page objects.
int PagesPdf(const QByteArray& APdf) {
  return int(APdf.count("/Type /Page\n") + APdf.count("/Type /Page\r") + APdf.count("/Type /Page "));
}

void CompterMemoire(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["rss_max_Mo"] = double(u.ru_maxrss) / 1024;
}

void BM_RapportListeVersPdf(benchmark::State& state) {
  Application();
  int64_t LOctets = 0;
  int32_t LPages = 0;
  int LPagesPdf = 0;
  for (auto _ : state) {
    TRapport R;
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportGenerationPDF>(R), impCiblePDF);
    R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCiblePDF));
    R.Options().Orientation = poPortrait;
    R.AjouterImprimable<TImprimableListe>();
    R.LancerApercu();
    LPages = R.NombrePagesApercu();
    auto LFlux = R.GenererStreamPDFDocument(R.CibleRapport()->Documents().DocumentUnique(), false);
    LOctets = LFlux->GetSize();
    LPagesPdf = PagesPdf(QByteArray(reinterpret_cast<const char*>(LFlux->Memory()), qsizetype(LOctets)));
    R.LibererApercu();
  }
  state.counters["pages"] = LPages;
  state.counters["pages_pdf"] = LPagesPdf;
  state.counters["pdf_Mo"] = double(LOctets) / (1 << 20);
  CompterMemoire(state);
}
BENCHMARK(BM_RapportListeVersPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QTextDocumentPrintVersPdf(benchmark::State& state) {
  Application();
  QString LTexte;
  for (int i = 0; i < CLignes; ++i) {
    LTexte += QString::fromStdString(ChaineVersUtf8(TexteLigne(i)));
    LTexte += QLatin1Char('\n');
  }
  int64_t LOctets = 0;
  int LPages = 0;
  for (auto _ : state) {
    QTextDocument LDocument;
    LDocument.setPlainText(LTexte);
    QByteArray LContenu;
    QBuffer LTampon(&LContenu);
    LTampon.open(QIODevice::WriteOnly);
    QPdfWriter LEcrivain(&LTampon);
    LEcrivain.setPageSize(QPageSize(QPageSize::A4));
    LEcrivain.setResolution(600);
    LDocument.print(&LEcrivain);
    LTampon.close();
    LOctets = LContenu.size();
    LPages = PagesPdf(LContenu);
  }
  state.counters["pages"] = LPages;
  state.counters["pdf_Mo"] = double(LOctets) / (1 << 20);
  CompterMemoire(state);
}
BENCHMARK(BM_QTextDocumentPrintVersPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The layout alone (the pages as the preview holds them) of 10^4 rows on a target: the PDF target, or the
// printer target on the private CUPS queue.
template <class TCible>
void MettreEnPage(benchmark::State& state, TypeCibleRapport AType) {
  Application();
  int32_t LPages = 0;
  for (auto _ : state) {
    TRapport R;
    R.ListeCibles().AjouterCible(NouveauPossede<TCible>(R), AType);
    R.SetCibleRapport(R.ListeCibles().GetCibleRapport(AType));
    R.Options().Orientation = poPortrait;
    R.AjouterImprimable<TImprimableListe>(10'000);
    R.LancerApercu();
    LPages = R.NombrePagesApercu();
    R.LibererApercu();
  }
  state.counters["pages"] = LPages;
}

void BM_MiseEnPage10000LignesPdf(benchmark::State& state) {
  MettreEnPage<TCibleRapportGenerationPDF>(state, impCiblePDF);
}
BENCHMARK(BM_MiseEnPage10000LignesPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MiseEnPage10000LignesImprimante(benchmark::State& state) {
  std::string LRaison;
  TImprimanteVirtuelle* v = TImprimanteVirtuelle::Obtenir(LRaison);
  if (v == nullptr) {
    state.SkipWithError(LRaison.c_str());
    return;
  }
  v->Activer();
  MettreEnPage<TCibleRapportImprimante>(state, impCibleImprimante);
  // The printer object goes while Qt is there (the program's early finalisation, which a benchmark has not).
  TImprimanteCourante::Finaliser();
}
BENCHMARK(BM_MiseEnPage10000LignesImprimante)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
