// orvik-html: looks at what our HTML engine makes of a file.
//
//   orvik-html dump FILE      one line per node: tag, debug line, settings
//   orvik-html tree FILE      the tree on one line (as the tests write it)
//   orvik-html render FILE WIDTH OUT.png [--fake-metrics] [--zoom Z] [--debug-borders]
//                             the document measured at WIDTH pixels, then painted
//                             into a PNG of its height (real fonts, or the tests'
//                             fake metrics)
//
// The file is read as UTF-8 (a byte-order mark of UTF-8 or UTF-16 is honoured).
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/Chaine.h"
#include "base/Encodage.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MetriquesPolice.h"
#include "html/HtmlDocument.h"
#include "html/VidageHtml.h"

namespace {

int Usage() {
  std::fputs(
      "usage: orvik-html dump FILE\n"
      "       orvik-html tree FILE\n"
      "       orvik-html render FILE WIDTH OUT.png [--fake-metrics] [--zoom Z] [--debug-borders]\n",
      stderr);
  return 2;
}

bool LireFichier(const char* AChemin, String& ATexte) {
  std::ifstream f(AChemin, std::ios::binary);
  if (!f) return false;
  const std::string LOctets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  TBytes LTampon(LOctets.begin(), LOctets.end());
  TEncoding* LEncodage = nullptr;
  const int32_t LMarque = DetecterEncodageTampon(LTampon, LEncodage, TEncoding::UTF8());
  ATexte = LEncodage->GetString(LTampon.data() + LMarque, LTampon.size() - static_cast<size_t>(LMarque));
  return true;
}

}  // namespace

int Rendre(int argc, char** argv) {
  if (argc < 5) return Usage();
  const int LLargeur = std::atoi(argv[3]);
  if (LLargeur <= 0 || LLargeur > 20000) return Usage();
  bool LFactices = false;
  bool LBordures = false;
  float LZoom = 1.0f;
  for (int i = 5; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fake-metrics")
      LFactices = true;
    else if (a == "--debug-borders")
      LBordures = true;
    else if (a == "--zoom" && i + 1 < argc)
      LZoom = static_cast<float>(std::atof(argv[++i]));
    else
      return Usage();
  }
  String LHtml;
  if (!LireFichier(argv[2], LHtml)) {
    std::fprintf(stderr, "orvik-html: cannot read %s\n", argv[2]);
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication LApplication(argc, argv);
  TEnvironnementGraphiqueTemporaire LEnvironnement;
  LEnvironnement->PPIEcran = [] { return 96; };
  if (LFactices) LEnvironnement->Metriques = CreerFabriqueMetriquesFactices();
  THtmlDocument LDocument;
  LDocument.SetHTMLString(LHtml);
  LDocument.SetZoomFactor(LZoom);
  TypeDrawErrors LErreurs;
  TBitmap LMesure(1, 1);
  const TRect LTaille = LDocument.Draw(&LMesure.Canvas(), TRect(0, 0, LLargeur, 0), {doCalcSize}, LErreurs);
  const int LHauteur = std::max(1, LTaille.Height());
  TBitmap LImage(LLargeur, LHauteur);
  LDocument.Draw(&LImage.Canvas(), TRect(0, 0, LLargeur, LHauteur), {}, LErreurs);
  if (LBordures) LDocument.ShowDebugBorders(&LImage.Canvas(), true, true);
  if (!LImage.Image().save(QString::fromLocal8Bit(argv[4]), "PNG")) {
    std::fprintf(stderr, "orvik-html: cannot write %s\n", argv[4]);
    return 1;
  }
  std::printf("%dx%d%s\n", LLargeur, LHauteur, LErreurs.Contains(deNotFinished) ? " (not finished)" : "");
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "render") return Rendre(argc, argv);
  if (argc != 3) return Usage();
  const std::string LCommande = argv[1];
  if (LCommande != "dump" && LCommande != "tree") return Usage();
  String LHtml;
  if (!LireFichier(argv[2], LHtml)) {
    std::fprintf(stderr, "orvik-html: cannot read %s\n", argv[2]);
    return 1;
  }
  THtmlDocument LDocument;
  LDocument.SetHTMLString(LHtml);
  LDocument.PrepareDocument();
  const String LSortie = LCommande == "dump" ? VidageDebugHtml(LDocument) : ArbreHtmlCompact(LDocument);
  std::fputs(ChaineVersUtf8(LSortie).c_str(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
