// One row of the Xi overview (XiOverview.h): an article's field values as texts.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"

struct TypeAffDebug {
  uint32_t FValeurTri = 0;           // the row's sort value, kept by the table's sort field
  std::vector<String> ValeurChamps;  // the text of each field of the article, one per column
};
