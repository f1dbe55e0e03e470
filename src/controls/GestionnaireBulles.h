// The application's hint manager: the application object makes one at start-up
// and keeps it as long as it lives. It makes white the hint colour of the
// application, registers the HTML engine that paints the hints our code marked
// HTML (EnregistrementMoteurHtml.h) and makes its OnShowHint the application's
// hint handler: every hint with a text then shows in our hint window
// (TKVHintCommun, drawing/Bulle.h) rather than in Qt's tool tip. The timing of
// hints is Qt's and the controls' own.
#pragma once

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

struct THintInfo;

class THintManager {
 public:
  THintManager();
  ~THintManager();
  THintManager(const THintManager&) = delete;
  THintManager& operator=(const THintManager&) = delete;

  // The application's hint handler: a hint with a text shows in TKVHintCommun.
  static void OnShowHint(String& AHintStr, bool& ACanShow, THintInfo& AHintInfo);

 private:
  TColor FCouleurPrecedente;
};
