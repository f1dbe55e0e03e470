// A list of 10^3, 10^4 and 10^5 rows printed into a PDF file, pages numbered
// "Page i/n" in their header, A4 at 600 dpi, each row a block of the page's
// width, 63 pixels high, its text written in it:
// - ours: the report on the PDF file target with nothing previewing (the pages
//   counted by a layout that paints nothing, then handed to the file one by
//   one and freed), the file protected as the target's options have it;
// - the peer: QPainter on QPdfWriter writing the same rows into a file, the
//   page total known beforehand.
// The ratios (ours / peer) follow the table; each run resets the process's
// peak resident memory first (the heap trimmed, /proc/self/clear_refs) and
// reports the peak it reached (rss_max_Mo). Goal at 10^5 rows: at most twice
// the peer's time, at most 100 MB.
//
// Beside them: the same 10^5 rows previewed first (every page kept as a
// recorded picture), then written as one PDF in memory; and the layout of 10^4
// rows on the printer target (a private CUPS queue, tests/print/ImprimanteVirtuelle.h;
// every page measured on the printer) beside the same layout on the PDF target:
// the printer's should take at most 1.2 times the PDF's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DossierEssai.h"
#include "ImprimanteVirtuelle.h"
#include "Ratios.h"
#include "base/Chaine.h"
#include "print/CibleRapportImprimante.h"
#include "print/CibleRapportPDF.h"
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
constexpr int CHauteurLigne = 63;
constexpr int CPoliceLigne = 50;

std::string TexteLigneUtf8(int i) {
  return "Ligne " + std::to_string(i) + " - Élève " + std::to_string(i * 7 % 1000) + ", classe " +
         std::to_string(i % 30) + ", absences " + std::to_string(i % 13);
}

String TexteLigne(int i) { return Utf8VersChaine(TexteLigneUtf8(i)); }

class TImprimableListe : public TImprimable {
 public:
  explicit TImprimableListe(TRapport& ARapport, int ALignes = CLignes) : TImprimable(ARapport), FLignes(ALignes) {
    Options().GouttieresBlocs = TGouttieres(0, 0);
  }
  TSize TailleBloc(bool, bool, TypeOptionsBloc& AOptions) override {
    AOptions = TypeOptionsBloc{obNonAdaptatif};
    return {Rapport().TaillePage().cx, CHauteurLigne};
  }
  bool ImprimerBloc(TBlocImpression& ABloc, bool) override {
    TCanvas& C = ABloc.Canvas();
    C.Font().SetHeight(-CPoliceLigne);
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

// The peak resident memory starts again from what the process holds now (freed memory given back).
void ReinitialiserPicMemoire() {
  malloc_trim(0);
  std::ofstream LEffacer("/proc/self/clear_refs");
  LEffacer << "5";
}

// The peak resident memory since the last reset, in MiB (the process's whole life where it cannot be reset).
double PicMemoireMo() {
  std::ifstream LEtat("/proc/self/status");
  std::string LLigne;
  while (std::getline(LEtat, LLigne))
    if (LLigne.rfind("VmHWM:", 0) == 0) return std::strtod(LLigne.c_str() + 6, nullptr) / 1024;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024;
}

const std::string& Dossier() {
  static const std::string LDossier = CreerDossierTemporaireEssai("bench-impression");
  return LDossier;
}

// Ours: the list report on the PDF file target, nothing previewing.
struct TRapportEnFlux {
  static int Imprimer(int ALignes, const std::string& AFichier) {
    TRapport R;
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportPDF>(R), impCiblePDF);
    R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCiblePDF));
    auto& O = dynamic_cast<TOptionsCiblePDF&>(R.CibleRapport()->Options());
    O.ConfirmationRepertoire = false;
    O.OuvertureFichier = false;
    O.OuvertureDossier = false;
    O.Repertoire = Utf8VersChaine(Dossier());
    R.Options().Orientation = poPortrait;
    R.Options().NomDuJob = Utf8VersChaine(AFichier);
    R.Options().AvecPageTotale = true;
    R.AjouterImprimable<TImprimableListe>(ALignes);
    R.Lancer();
    return R.NumeroDernierePage();
  }
};

// The peer: QPainter on QPdfWriter, the same rows at the same places, "Page i/n" in the header.
struct TQPainter {
  static int Imprimer(int ALignes, const std::string& AFichier) {
    QPdfWriter LEcrivain(QString::fromStdString(Dossier() + "/" + AFichier + ".pdf"));
    LEcrivain.setPageSize(QPageSize(QPageSize::A4));
    LEcrivain.setResolution(600);
    LEcrivain.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int LMarge = 236;  // 1 cm
    const int LEntete = 120;
    const int LParPage = (LEcrivain.height() - 2 * LMarge - LEntete) / CHauteurLigne;
    const int LTotal = (ALignes + LParPage - 1) / LParPage;
    QFont LPolice(QStringLiteral("Liberation Sans"));
    LPolice.setPixelSize(CPoliceLigne);
    QPainter LPeintre(&LEcrivain);
    for (int p = 0; p < LTotal; ++p) {
      if (p > 0) LEcrivain.newPage();
      LPeintre.setFont(LPolice);
      LPeintre.drawText(QRect(LMarge, LMarge, LEcrivain.width() - 2 * LMarge, LEntete), Qt::AlignRight | Qt::AlignTop,
                        QStringLiteral("Page %1/%2").arg(p + 1).arg(LTotal));
      for (int i = p * LParPage; i < std::min(ALignes, (p + 1) * LParPage); ++i)
        LPeintre.drawText(LMarge, LMarge + LEntete + (i - p * LParPage) * CHauteurLigne + 5 + CPoliceLigne,
                          QString::fromStdString(TexteLigneUtf8(i)));
    }
    LPeintre.end();
    return LTotal;
  }
};

template <class TImpression>
void BM_ListePdf(benchmark::State& state) {
  Application();
  const int LLignes = static_cast<int>(state.range(0));
  const std::string LNom =
      std::string(std::is_same_v<TImpression, TQPainter> ? "pair" : "notre") + "-" + std::to_string(LLignes);
  int LPages = 0;
  ReinitialiserPicMemoire();
  for (auto _ : state) LPages = TImpression::Imprimer(LLignes, LNom);
  state.counters["pages"] = LPages;
  state.counters["pdf_Mo"] =
      double(QFileInfo(QString::fromStdString(Dossier() + "/" + LNom + ".pdf")).size()) / (1 << 20);
  state.counters["rss_max_Mo"] = PicMemoireMo();
  std::remove((Dossier() + "/" + LNom + ".pdf").c_str());
}
BENCHMARK_TEMPLATE(BM_ListePdf, TRapportEnFlux)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(CLignes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(BM_ListePdf, TQPainter)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(CLignes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same rows previewed first: every page kept, then one PDF in memory.
void BM_ApercuPuisPdf(benchmark::State& state) {
  Application();
  int64_t LOctets = 0;
  int32_t LPages = 0;
  int LPagesPdf = 0;
  ReinitialiserPicMemoire();
  for (auto _ : state) {
    TRapport R;
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportGenerationPDF>(R), impCiblePDF);
    R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCiblePDF));
    R.Options().Orientation = poPortrait;
    R.Options().AvecPageTotale = true;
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
  state.counters["rss_max_Mo"] = PicMemoireMo();
}
BENCHMARK(BM_ApercuPuisPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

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

void BM_MiseEnPage10000Lignes_Pdf(benchmark::State& state) {
  MettreEnPage<TCibleRapportGenerationPDF>(state, impCiblePDF);
}
BENCHMARK(BM_MiseEnPage10000Lignes_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MiseEnPage10000Lignes_Imprimante(benchmark::State& state) {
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
BENCHMARK(BM_MiseEnPage10000Lignes_Imprimante)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TRapportEnFlux>", "<TQPainter>"}, {"_Imprimante", "_Pdf"}})
