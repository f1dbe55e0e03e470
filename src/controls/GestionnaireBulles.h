// The console's hints: the console's start-up (app_qt/InstallationCrochets.cpp)
// makes CCouleurBullesCommunes the hint colour of the application, registers the
// HTML engine that paints the hints our code marked HTML
// (EnregistrementMoteurHtml.h) and makes GestionBullesCommunes the application's
// hint handler: every hint with a text then shows in our hint window
// (TKVHintCommun, drawing/Bulle.h) rather than in Qt's tool tip. The timing of
// hints is Qt's and the controls' own.
#pragma once

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

struct THintInfo;

// The colour of the console's hints.
inline constexpr TColor CCouleurBullesCommunes = clWhite;

// The application's hint handler: a hint with a text shows in TKVHintCommun.
void GestionBullesCommunes(String& AHintStr, bool& ACanShow, THintInfo& AHintInfo);
