// Debugger evaluations of the Xi tables: texts handed to the debugger through
// its evaluation buffer (base/TamponEvaluationsDebogueur.h), items joined with
// ";" and "\" as escape.
#pragma once

#include <cstdint>

#include "base/ObjetInterfacable.h"

class TCustomXi;
class TIndexXi;

class TDbgXi : public TClasseNonInstanciable {
 public:
  // The table's field names; the key of the text, 0 for a nil table.
  static int32_t NomsChamps(const TCustomXi* AXi);
  // For ANombre ranks of an index (the creation index when nil) from ARangDebut:
  // each article number followed by the text of each field, or "<>" per field
  // when the number is not live. The key, 0 for a nil table or no rank.
  static int32_t Articles(const TCustomXi* AXi, int32_t ARangDebut, int32_t ANombre, TIndexXi* AIndex = nullptr);
};
