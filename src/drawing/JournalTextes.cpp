#include "JournalTextes.h"

#include <QPainter>

#include "PontQt.h"

namespace {
TJournalTextes* GJournalOuvert = nullptr;
}

TJournalTextes::TJournalTextes() : FPrecedent(GJournalOuvert) { GJournalOuvert = this; }

TJournalTextes::~TJournalTextes() { GJournalOuvert = FPrecedent; }

TJournalTextes* TJournalTextes::Ouvert() { return GJournalOuvert; }

void TJournalTextes::Noter(const QPainter& APeintre, StringView ATexte, QColor ACouleur, const QRectF& ABoite,
                           StringView APolice, double ATaillePixels, bool AGras) {
  FTextes.push_back({String(ATexte), ACouleur, APeintre.combinedTransform().mapRect(ABoite), String(APolice),
                     ATaillePixels, AGras, APeintre.device()});
}

void TJournalTextes::Reporter(const QPaintDevice* ASource, QSizeF ATaille, const QPainter& APeintre,
                              const QRectF& ACible) {
  if (ATaille.isEmpty()) return;
  const QTransform LVersCible =
      QTransform::fromScale(ACible.width() / ATaille.width(), ACible.height() / ATaille.height()) *
      QTransform::fromTranslate(ACible.left(), ACible.top()) * APeintre.combinedTransform();
  for (TTexteJournal& T : FTextes)
    if (T.Appareil == ASource) {
      T.Boite = LVersCible.mapRect(T.Boite);
      T.Appareil = APeintre.device();
    }
}
