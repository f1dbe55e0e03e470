// The debugger's evaluation buffer: texts built by debugging routines, kept
// under integer keys that the debugger reads them back by, whole, whatever
// their length. Keys start at 1 and are never reused; 0 stands for "no text".
// Any thread: the key counter and the texts are guarded by one lock.
//
//   int32_t LCle = TTamponEvaluationsDebogueur::AjouterEvaluation(u"…");
//   TTamponEvaluationsDebogueur::GetEvaluation(LCle);     // a copy, as often as asked
//   TTamponEvaluationsDebogueur::TailleEvaluation(LCle);  // its length once quoted
//   TTamponEvaluationsDebogueur::LireEvaluation(LCle);    // the text, then forgotten
#pragma once

#include <cstdint>

#include "Chaine.h"

class TTamponEvaluationsDebogueur {
 public:
  // Stores the text under a new key (from 1) and answers the key; 0, storing nothing, for an empty text.
  static int32_t AjouterEvaluation(const String& ATexte);
  // A copy of the text of a key; empty for 0; EListError for an unknown key.
  static String GetEvaluation(int32_t ACle);
  // The length of the text once quoted (enclosed in apostrophes, each inner
  // apostrophe doubled): what a debugger's evaluation window must make room for.
  // EListError for an unknown key; 2 for 0 (the empty text quoted).
  static int32_t TailleEvaluation(int32_t ACle);
  // The text of a key, which is then forgotten; empty for an unknown key.
  static String LireEvaluation(int32_t ACle);
};
