#include "OptionsLibrairies.h"

const TypeOptionsLibrairies COptionsLibrairiesDefaut{};

TypeOptionsLibrairies& OptionsLibrairies() noexcept {
  static TypeOptionsLibrairies LOptions = COptionsLibrairiesDefaut;
  return LOptions;
}
