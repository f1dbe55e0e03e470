/*
 * Keeps a single set of assistance hooks for the program, created empty on first use and replaced
 * whole by each declaration.
 */
#include "CrochetsAssistance.h"

namespace {
TypeCrochetsAssistanceConsole& Crochets() {
  static TypeCrochetsAssistanceConsole LCrochets;
  return LCrochets;
}
}  // namespace

void DeclarerCrochetsAssistanceConsole(TypeCrochetsAssistanceConsole ACrochets) { Crochets() = std::move(ACrochets); }

const TypeCrochetsAssistanceConsole& CrochetsAssistanceConsole() { return Crochets(); }
