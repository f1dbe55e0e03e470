// One page of a report: a picture Qt records (QPicture, our metafile), the
// painter that records it while the page is open and our canvas over that
// painter. Closing the page ends the painter; the closed picture is what the
// preview shows and every target replays (an image, a PDF page, a printer).
// A page may instead only measure, or draw straight onto a target's page.
//
// Coordinates are pixels of the reference device; the page also knows its
// physical size, in hundredths of a millimetre.
#pragma once

#include <memory>

#include "base/TypesGraphiques.h"
#include "drawing/Graphiques.h"

class QPicture;
class QPainter;
class QImage;

class TPageImpression {
 public:
  TPageImpression(TSize ATaillePixels, TSize ATailleCentiemesMm);
  ~TPageImpression();
  TPageImpression(const TPageImpression&) = delete;
  TPageImpression& operator=(const TPageImpression&) = delete;

  // The canvas while the page is open; nil once closed.
  TCanvas* Canevas() const { return FCanevas.get(); }
  bool EstOuverte() const { return FCanevas != nullptr; }
  // Ends the recording; nothing when closed.
  void Fermer();
  // From now on the page only measures: its canvas keeps its font, pen and
  // brush but draws nothing, and nothing is recorded (a layout that counts pages).
  void MesureSeule();
  // From now on the page draws straight onto APeintre (a target's page, which
  // the caller keeps alive while the page is open): its canvas keeps its font,
  // pen and brush; nothing is recorded, so there is nothing to replay.
  void PeindreSur(QPainter& APeintre);
  bool EstDirecte() const { return FDirecte; }
  // The recorded picture (closes the page first).
  const QPicture& Image();
  TSize TaillePixels() const { return FTaillePixels; }
  TSize TailleCentiemesMm() const { return FTailleCentiemesMm; }
  // Replays the page on a painter, its top-left corner at (X, Y), its pixels scaled by AEchelle.
  void Rejouer(QPainter& APeintre, double AEchelleX = 1, double AEchelleY = 1, int32_t X = 0, int32_t Y = 0);
  // The page rendered into an image of its pixel size times AEchelle, on white.
  QImage Rendre(double AEchelle);

 private:
  TSize FTaillePixels;
  TSize FTailleCentiemesMm;
  std::unique_ptr<QPicture> FImage;
  std::unique_ptr<QPainter> FPeintre;
  std::unique_ptr<TCanvas> FCanevas;
  bool FDirecte = false;
};
