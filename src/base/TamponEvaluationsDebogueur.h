// The debugger's evaluation buffer: texts built by debugging routines, kept
// under integer keys that the debugger reads them back by. Any thread.
//
//   int32_t LCle = TTamponEvaluationsDebogueur::AjouterEvaluation(u"…");
//   TTamponEvaluationsDebogueur::LireEvaluation(LCle);   // the text, once
#pragma once

#include <cstdint>

#include "Chaine.h"

class TTamponEvaluationsDebogueur {
 public:
  // Stores the text under a new key (from 1) and answers the key.
  static int32_t AjouterEvaluation(const String& ATexte);
  // The text of a key, which is then forgotten; empty for an unknown key.
  static String LireEvaluation(int32_t ACle);
};
