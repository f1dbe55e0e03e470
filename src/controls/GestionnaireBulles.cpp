#include "GestionnaireBulles.h"

#include "drawing/Bulle.h"
#include "drawing/Controles.h"
#include "html/EnregistrementMoteurHtml.h"

THintManager::THintManager() : FCouleurPrecedente(CouleurBullesApplication()) {
  DefinirCouleurBullesApplication(clWhite);
  EnregistrerMoteurHtml();
  DefinirOnShowHintApplication(&THintManager::OnShowHint);
}

THintManager::~THintManager() {
  DefinirOnShowHintApplication(nullptr);
  DefinirCouleurBullesApplication(FCouleurPrecedente);
}

void THintManager::OnShowHint(String& AHintStr, bool&, THintInfo& AHintInfo) {
  if (!AHintStr.empty()) AHintInfo.HintWindowClass = &TKVHintCommun::Creer;
}
