// File systems (the machine's drives): serial number and remoteness.
#pragma once

#include <cstdint>

#include "base/ClasseFinalisable.h"

class TKVPartition : public TClasseNonInstanciable {
 public:
  // The file system identifier (low 32 bits) of a local disk file system holding the path; 0 otherwise.
  static uint32_t GetVolumeInformation(StringView APartionName);
  // False for an empty name; true when the path is on a network or in-memory file system, or does not exist.
  static bool EstDisqueDistant(StringView APartionName);
};
