/*
 * Records runs of drawn text in logical device coordinates and moves them when the image holding
 * them is drawn elsewhere. Constructing a journal makes it the open one and destroying it reopens
 * the one before, so nested journals must be destroyed in reverse order of creation.
 */
#include "JournalTextes.h"

#include <QPainter>

#include "PontQt.h"

namespace {
TJournalTextes* GJournalOuvert = nullptr;

// From the painter's current coordinates to its device's logical ones: the painter's transform takes them to
// device pixels (the device pixel ratio included), which the ratio brings back.
QTransform VersLogique(const QPainter& APeintre) {
  const qreal r = APeintre.device() != nullptr ? APeintre.device()->devicePixelRatio() : 1.0;
  return r > 0 && r != 1 ? APeintre.combinedTransform() * QTransform::fromScale(1 / r, 1 / r)
                         : APeintre.combinedTransform();
}
}  // namespace

TJournalTextes::TJournalTextes() : FPrecedent(GJournalOuvert) { GJournalOuvert = this; }

TJournalTextes::~TJournalTextes() { GJournalOuvert = FPrecedent; }

TJournalTextes* TJournalTextes::Ouvert() { return GJournalOuvert; }

void TJournalTextes::Noter(const QPainter& APeintre, StringView ATexte, QColor ACouleur, const QRectF& ABoite,
                           StringView APolice, double ATaillePixels, bool AGras) {
  FTextes.push_back({String(ATexte), ACouleur, VersLogique(APeintre).mapRect(ABoite), String(APolice), ATaillePixels,
                     AGras, APeintre.device()});
}

void TJournalTextes::Reporter(const QPaintDevice* ASource, QSizeF ATaille, const QPainter& APeintre,
                              const QRectF& ACible) {
  if (ATaille.isEmpty()) return;
  // With QTransform the left factor acts first: scale, shift, then the painter's transform. A 100
  // by 50 image drawn into a 200 by 100 target at (10, 20) takes (5, 5) to (20, 30) before that
  // last step.
  const QTransform LVersCible =
      QTransform::fromScale(ACible.width() / ATaille.width(), ACible.height() / ATaille.height()) *
      QTransform::fromTranslate(ACible.left(), ACible.top()) * VersLogique(APeintre);
  for (TTexteJournal& T : FTextes)
    if (T.Appareil == ASource) {
      T.Boite = LVersCible.mapRect(T.Boite);
      // Retagging lets a later call carry the run further when this device is itself an image.
      T.Appareil = APeintre.device();
    }
}
