/*
 * Turns a printing exception into a message or into silence, and draws debug outlines and texts on
 * a canvas. The exception is matched by class, from the particular to the general. The drawing
 * part changes the font, pen and brush of the caller's canvas and puts them back on leaving the
 * scope, even when an exception passes through.
 */
#include "ExceptionsImpression.h"

#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "print/DessinImp.h"

bool TExceptionImpression::Traiter(const std::exception& E) {
  auto Afficher = [](const String& AMessage, const String& ATitre) {
    AfficherMessageSimple(AMessage, ATitre, CGenreMessageErreur, CBoutonMessageFermer);
  };
  if (dynamic_cast<const EExceptionImpressionInterruption*>(&E) != nullptr) return true;
  if (const auto* LAucune = dynamic_cast<const EExceptionImpressionAucuneDonnee*>(&E)) {
    Afficher(LAucune->Message(), String());
    return true;
  }
  // This class and the element error below derive from the announced error, so both must be tested
  // before it; otherwise the first would lose its title and the second would be shown.
  if (const auto* LEspace = dynamic_cast<const EExceptionImpressionImpossibleEspace*>(&E)) {
    String LMessage = ChargerRessource(SEspaceTropRestreint);
    // The exception's own text, if any, goes on a second line under the general one.
    if (!LEspace->Message().empty()) LMessage += u"\r\n" + LEspace->Message();
    Afficher(LMessage, ChargerRessource(SImpressionImpossible));
    return true;
  }
  if (dynamic_cast<const EExceptionImpressionErreur*>(&E) != nullptr) return true;
  if (const auto* LAnnoncee = dynamic_cast<const EExceptionImpressionAnnoncee*>(&E)) {
    Afficher(LAnnoncee->Message(), String());
    return true;
  }
  // Reached by EAbortImpression too, which derives from EAbort and not from the printing
  // exceptions.
  return false;
}

// Keeps a reference to the font, which must therefore outlive the saver.
TFontSauvegarde::TFontSauvegarde(TFont& AFont) : FFontReference(AFont) { FFontSauvegarde.Assign(AFont); }

TFontSauvegarde::~TFontSauvegarde() { FFontReference.Assign(FFontSauvegarde); }

void TTraceDebug::TraceZone(TCanvas& ACanvas, const TRect& ARect, TColor AColor, StringView ATexte) {
  RectanglePointille(ACanvas, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AColor);
  if (!ATexte.empty()) TraceTexte(ACanvas, ARect, AColor, ATexte);
}

void TTraceDebug::TraceTexte(TCanvas& ACanvas, const TRect& ARect, TColor AColor, StringView ATexte) {
  if (ATexte.empty()) return;
  // EcrireTexteAjuste gives back only the height, so the saver is what restores the colour.
  TFontSauvegarde LSauvegarde(ACanvas.Font());
  ACanvas.Font().SetColor(AColor);
  // Negative because the font takes character heights that way.
  ACanvas.Font().SetHeight(-ConvertisseurCourant().PicasEnPixelsY(60));
  TDessinImp::EcrireTexteAjuste(ACanvas, ARect, ATexte, 5, CAlignCentre, CAlignMilieu, true, u".");
}

void RectanglePointille(TCanvas& ACanvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor AColor) {
  TPenStyle LStyle = ACanvas.Pen().GetStyle();
  TColor LCouleur = ACanvas.Pen().GetColor();
  TBrushStyle LBrosse = ACanvas.Brush().GetStyle();
  // The values are read before any change, and the result must stay named: a temporary would
  // restore the pen at once, before the drawing.
  const auto LRetour = SurSortie([&] {
    ACanvas.Pen().SetStyle(LStyle);
    ACanvas.Pen().SetColor(LCouleur);
    ACanvas.Brush().SetStyle(LBrosse);
  });
  ACanvas.Pen().SetStyle(psDashDot);
  ACanvas.Pen().SetColor(AColor);
  // A clear brush leaves what is already drawn inside the rectangle visible.
  ACanvas.Brush().SetStyle(bsClear);
  ACanvas.Rectangle(X1, Y1, X2, Y2);
}
