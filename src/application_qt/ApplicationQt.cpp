/*
 * Guards Qt's event delivery: an Exception leaving a handler is reported and the event returned as
 * unhandled, while a grave one is thrown again.
 */
#include "ApplicationQt.h"

#include <cstdio>

#include "base/BoucleApplication.h"

bool TApplicationQt::notify(QObject* ADestinataire, QEvent* AEvenement) {
  try {
    return QApplication::notify(ADestinataire, AEvenement);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    if (TBoucleApplication::SurException)
      TBoucleApplication::SurException(E);
    else
      std::fprintf(stderr, "%s: %s\n", ChaineVersUtf8(E.ClassName()).c_str(), E.what());
    return false;
  }
}
