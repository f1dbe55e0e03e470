/*
 * Selects the shared hint window class; hints without text are left unchanged.
 */
#include "GestionnaireBulles.h"

#include "drawing/Bulle.h"
#include "drawing/Controles.h"

void GestionBullesCommunes(String& AHintStr, bool&, THintInfo& AHintInfo) {
  if (!AHintStr.empty()) AHintInfo.HintWindowClass = &TKVHintCommun::Creer;
}
