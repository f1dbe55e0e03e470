// The application's hint manager: the application object makes one at start-up
// and keeps it as long as it lives. It makes white the hint colour of the
// application and registers the HTML engine that paints the hints our code
// marked HTML (EnregistrementMoteurHtml.h). The hint window itself is the
// drawing library's (drawing/Bulle.h); the timing of hints is Qt's and the
// controls' own.
#pragma once

#include "base/TypesGraphiques.h"

class THintManager {
 public:
  THintManager();
  ~THintManager();
  THintManager(const THintManager&) = delete;
  THintManager& operator=(const THintManager&) = delete;

 private:
  TColor FCouleurPrecedente;
};
