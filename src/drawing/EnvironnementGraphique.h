// The inputs the drawing, HTML and control layers take from outside the
// program, each behind one replaceable member: the screen's pixels per inch,
// the monotonic clock, the URL opener and the font metrics. The locale of
// sorting and formatting is the process's (base/TexteLocale.h, FormatSettings). The library options (dark mode, debug)
// are the process-wide record of base/OptionsLibrairies.h, read at every use.
//
// Tests replace members inside a TEnvironnementGraphiqueTemporaire, which puts
// the previous environment back when it ends:
//
//   TEnvironnementGraphiqueTemporaire LEnv;
//   LEnv->PPIEcran = [] { return 144; };
//   LEnv->Metriques = CreerFabriqueMetriquesFactices();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Chaine.h"

#include "base/TypesGraphiques.h"
#include "drawing/MinuterieControle.h"

class IFabriqueMetriquesPolice;
class TCanvas;

struct TEnvironnementGraphique {
  // The screen's pixels per inch, physical: the primary screen's logical DPI
  // times its device pixel ratio (192 on a 2× screen under Qt's high-DPI
  // scaling), 96 without one.
  std::function<int32_t()> PPIEcran;
  // The primary screen's device pixel ratio (1 without one): device pixels per
  // unit of Qt's widget coordinates, in which our canvases draw.
  std::function<double()> RatioPixels;
  // The main window's current DPI; empty (or an answer of 0) while there is none.
  std::function<int32_t()> PPIFichePrincipale;
  // True when images must be stretched plainly instead of resampled (the
  // platform restriction BitmapScalerNonSupporte by default).
  std::function<bool()> ScalerIndisponible;
  // True when windows get no themed non-client area (SansThemeZoneNCFenetres by default).
  std::function<bool()> SansThemeZoneNC;
  // Monotonic milliseconds (TickCountCourant).
  std::function<int64_t()> Horloge;
  // The controls' timers (MinuterieControle.h): QTimers by default.
  TFabriqueMinuterieControle CreerMinuterie;
  // Opens an address with the desktop's handler; false when that failed. It only receives web and
  // mail addresses. By default: Qt's desktop services where a GUI application runs, else xdg-open.
  std::function<bool(StringView)> OuvrirUrl;
  // Font metrics (real fonts through Qt by default).
  std::shared_ptr<IFabriqueMetriquesPolice> Metriques;
  // The HTML engine's painting of a text our code marked HTML (hints, Bulle.h):
  // paints AHtml (without its marker) in R, or with AMesureSeule only measures
  // it within R's width; answers the size it takes. Empty until the application
  // registers the engine; such texts are then shown as the text of their HTML.
  std::function<TSize(TCanvas& ACanvas, const TRect& R, StringView AHtml, bool AMesureSeule)> DessinerHtml;
};

// The environment in use; defaults are put in place at first use and for any
// member left empty.
TEnvironnementGraphique& EnvironnementGraphique();

class TEnvironnementGraphiqueTemporaire {
 public:
  TEnvironnementGraphiqueTemporaire();
  ~TEnvironnementGraphiqueTemporaire();
  TEnvironnementGraphiqueTemporaire(const TEnvironnementGraphiqueTemporaire&) = delete;
  TEnvironnementGraphiqueTemporaire& operator=(const TEnvironnementGraphiqueTemporaire&) = delete;
  TEnvironnementGraphique* operator->() { return &EnvironnementGraphique(); }

 private:
  TEnvironnementGraphique FPrecedent;
};

// Shortcuts.
int32_t PPIEcran();
double RatioPixelsEcran();
// The DPI of canvas coordinates (Qt's device-independent pixels): PPIEcran
// divided by the device pixel ratio, rounded; fonts convert points to pixels
// with it, since Qt multiplies what the canvas draws by the ratio.
int32_t PPILogique();
int64_t HorlogeGraphique();
IFabriqueMetriquesPolice& FabriqueMetriques();
// Opens a web or mail address (AdresseWebOuvrable: a host name alone gets "http://" in front);
// anything else is refused (false) and nothing is launched.
bool OuvrirUrlEnvironnement(StringView AAdresse);
