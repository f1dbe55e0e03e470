// The command line: switches written "-name" or "/name" (case-sensitive), the
// value that follows a switch, and a "--" that ends what the program looks at.
//
// The parameters are the process's own (/proc/self/cmdline), unless the entry
// or a test gives them with DefinirParametres; position 0 is the executable's
// full path.
//
//   String LValeur;
//   if (TLigneDeCommande::ValeurParam(u"instance", LValeur)) ...
#pragma once

#include <cstdint>
#include <vector>

#include "base/ClasseFinalisable.h"

class TLigneDeCommande : public TClasseNonInstanciable {
 public:
  // The parameters before the first "--" (all of them when there is none).
  static int32_t ParamCount();
  // Empty above ParamCount; 0 is the executable's path.
  static String ParamStr(int32_t AIndex);
  // Whether ParamStr(AIndex) is "-" or "/" followed by ACommutateur, exactly.
  static bool IemeParametreEst(int32_t AIndex, StringView ACommutateur);
  static bool ParametrePresent(StringView ACommutateur);
  // At the first occurrence of the switch, the parameter that follows (empty when
  // none follows) and true; false otherwise, AValeur unchanged.
  static bool ValeurParam(StringView ACommutateur, String& AValeur);

  // Every parameter after position 0, the "--" limit not applied.
  static std::vector<String> ParametresBruts();
  // Replaces the process's parameters (position 1 on); the count is computed again.
  static void DefinirParametres(std::vector<String> AParametres);
  // Back to the process's own parameters.
  static void OublierParametres();
};
