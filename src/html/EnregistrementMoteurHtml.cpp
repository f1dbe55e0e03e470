/*
 * Connects the HTML engine to the drawing library: EnregistrerMoteurHtml stores DessinerTexteHtml
 * as the environment's painter. Calls share one THtmlDocument, created on the first of them and
 * prepared again only when the text or the canvas font changed or the document is not ready.
 */
#include "EnregistrementMoteurHtml.h"

#include "HtmlDocument.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"

namespace {

struct TMoteurHtmlEnregistre {
  // Never freed: the nodes' pool outlives every document, and the process ends with it.
  THtmlDocument* Document = nullptr;
  String Police;
  int32_t Taille = 0;
  TFontStyles Styles;
  TColor Couleur = clNone;
  int64_t Analyses = 0;
};

TMoteurHtmlEnregistre& MoteurEnregistre() {
  static TMoteurHtmlEnregistre LMoteur;
  return LMoteur;
}

TSize DessinerTexteHtml(TCanvas& ACanvas, const TRect& R, StringView AHtml, bool AMesureSeule) {
  TMoteurHtmlEnregistre& M = MoteurEnregistre();
  if (M.Document == nullptr) {
    M.Document = new THtmlDocument();
  }
  THtmlDocument& D = *M.Document;
  const TFont& F = ACanvas.Font();
  const bool LPolice =
      F.GetName() != M.Police || F.GetSize() != M.Taille || F.GetStyle() != M.Styles || F.GetColor() != M.Couleur;
  if (D.GetHTMLString() != AHtml || !D.DocumentReady() || LPolice) {
    D.SetHTMLString(AHtml);
    D.SetDocMargin(0);
    D.SetDefaultFont(F.GetName(), F.GetSize(), F.GetStyle());
    D.SetColorFont(F.GetColor());
    D.PrepareDocument();
    ++M.Analyses;
    // What the document was prepared with, for the comparison in the next call.
    M.Police = F.GetName();
    M.Taille = F.GetSize();
    M.Styles = F.GetStyle();
    M.Couleur = F.GetColor();
  }
  TypeDrawOptions LOptions{doCompactMode, doDoNotEraseBkg};
  if (AMesureSeule) LOptions.Include(doCalcSize);
  TypeDrawErrors LErreurs;
  // The height comes from a constant and not from R.Bottom, so a short R does not limit the
  // layout.
  const TRect LPris = D.Draw(&ACanvas, TRect(R.Left, R.Top, R.Right, R.Top + CHauteurMesureHtml), LOptions, LErreurs);
  return TSize{LPris.Width(), LPris.Height()};
}

}  // namespace

void EnregistrerMoteurHtml() { EnvironnementGraphique().DessinerHtml = &DessinerTexteHtml; }

int64_t NombreAnalysesMoteurHtml() { return MoteurEnregistre().Analyses; }
