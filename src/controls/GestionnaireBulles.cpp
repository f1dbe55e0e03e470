#include "GestionnaireBulles.h"

#include "drawing/Bulle.h"
#include "html/EnregistrementMoteurHtml.h"

THintManager::THintManager() : FCouleurPrecedente(CouleurBullesApplication()) {
  DefinirCouleurBullesApplication(clWhite);
  EnregistrerMoteurHtml();
}

THintManager::~THintManager() { DefinirCouleurBullesApplication(FCouleurPrecedente); }
