// How printing signals its outcomes: a user interruption, errors told to the
// user, errors of one element that the report skips, and silent aborts; and
// TExceptionImpression::Traiter, which turns any of them into the right message
// at the end of a user action. With them, the font saver that puts a canvas
// font back and the debug tracing that outlines zones on the pages.
#pragma once

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/TypesGraphiques.h"
#include "drawing/Graphiques.h"

inline constexpr TChaineRessource SAucuneDonneeAImprimer{u"Aucune donnée à imprimer !"};
inline constexpr TChaineRessource SEspaceTropRestreint{u"Espace trop restreint sur la page."};
inline constexpr TChaineRessource SImpressionImpossible{u"Impression impossible !"};

ORVIK_EXCEPTION(EAbortImpression, EAbort)
ORVIK_EXCEPTION(EExceptionImpression, Exception)
ORVIK_EXCEPTION(EExceptionImpressionInterruption, EExceptionImpression)
ORVIK_EXCEPTION(EExceptionImpressionAnnoncee, EExceptionImpression)
ORVIK_EXCEPTION(EExceptionImpressionImpossibleEspace, EExceptionImpressionAnnoncee)
ORVIK_EXCEPTION(EExceptionImpressionErreur, EExceptionImpressionAnnoncee)

// Nothing to print; made without a text it says so.
class EExceptionImpressionAucuneDonnee : public EExceptionImpressionAnnoncee {
 public:
  EExceptionImpressionAucuneDonnee() : EExceptionImpressionAnnoncee(ChargerRessource(SAucuneDonneeAImprimer)) {}
  using EExceptionImpressionAnnoncee::EExceptionImpressionAnnoncee;
  String ClassName() const override { return u"EExceptionImpressionAucuneDonnee"; }
};

class TExceptionImpression {
 public:
  TExceptionImpression() = delete;
  // Whether E was dealt with: an interruption and an element error show
  // nothing; the other announced errors show their text (not enough room on
  // the page under its own title); any other exception is the caller's (false).
  static bool Traiter(const std::exception& E);
};

// Puts a font back as it was when the saver was made.
class TFontSauvegarde {
 public:
  explicit TFontSauvegarde(TFont& AFont);
  ~TFontSauvegarde();
  TFontSauvegarde(const TFontSauvegarde&) = delete;
  TFontSauvegarde& operator=(const TFontSauvegarde&) = delete;

 private:
  TFont FFontSauvegarde;
  TFont& FFontReference;
};

class TTraceDebug {
 public:
  TTraceDebug() = delete;
  // The rectangle in a dash-dot pen of AColor, and the text when given.
  static void TraceZone(TCanvas& ACanvas, const TRect& ARect, TColor AColor, StringView ATexte);
  // The text centred in the rectangle at up to 60 points, in AColor.
  static void TraceTexte(TCanvas& ACanvas, const TRect& ARect, TColor AColor, StringView ATexte);
};

// A rectangle in a dash-dot pen of AColor; the pen comes back afterwards.
void RectanglePointille(TCanvas& ACanvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor AColor);
