// Any text through our HTML parser: it never raises, and the tree it leaves is
// whole (ArbreHtmlCoherent); the same text appended to the parsed document,
// turned into plain text, and the document laid out must not fail either.
#include <cstddef>
#include <cstdint>

#include "base/TexteHtml.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MetriquesPolice.h"
#include "html/HtmlDocument.h"
#include "html/VidageHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const String t = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
  THtmlDocument LDoc;
  LDoc.SetHTMLString(t);
  LDoc.PrepareDocument();
  if (!ArbreHtmlCoherent(LDoc)) __builtin_trap();
  LDoc.AppendDocument(t);
  if (!ArbreHtmlCoherent(LDoc)) __builtin_trap();
  (void)HtmlVersTexte(t);
  // Laid out with the fake metrics (no fonts needed), narrow and wide.
  static bool LEnvironnement = [] {
    EnvironnementGraphique().Metriques = CreerFabriqueMetriquesFactices();
    EnvironnementGraphique().PPIEcran = [] { return 96; };
    return true;
  }();
  (void)LEnvironnement;
  TBitmap LBitmap(1, 1);
  for (int32_t LLargeur : {7, 300}) {
    TypeDrawErrors LErreurs;
    LDoc.Draw(&LBitmap.Canvas(), TRect(0, 0, LLargeur, 0), {doCalcSize}, LErreurs);
  }
  return 0;
}
