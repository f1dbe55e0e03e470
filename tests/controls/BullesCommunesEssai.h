// The hints as the console's start-up sets them (app_qt/InstallationCrochets.cpp): white, the ones marked HTML
// painted by the HTML engine, every hint with a text in our hint window rather than in Qt's tool tip; the previous
// colour and handler back at the scope's end.
#pragma once

#include "CrochetTemporaire.h"
#include "controls/GestionnaireBulles.h"
#include "drawing/Bulle.h"
#include "html/EnregistrementMoteurHtml.h"

class TBullesCommunesEssai {
 public:
  TBullesCommunesEssai() { EnregistrerMoteurHtml(); }

 private:
  TCrochetTemporaire FCouleur{DefinirCouleurBullesApplication, CCouleurBullesCommunes, CouleurBullesApplication()};
  TCrochetTemporaire FGestion{DefinirOnShowHintApplication, &GestionBullesCommunes, nullptr};
};
