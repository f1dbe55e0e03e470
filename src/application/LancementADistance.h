// Start from a remote disk: whether the program runs from a file system that is
// not a local disk, or is a local copy started in place of a program on a remote
// disk ("-CopieLocale -ExeOriginal <path> [-Contexte <value>]"), and the command
// line of that first start, for the update service.
//
// Who makes the local copy and starts it with those switches is not this
// program's business: it only reads them.
#pragma once

#include <vector>

#include "base/ClasseFinalisable.h"

class TLancementADistance {
 public:
  // Reads the command line and the main module's file system.
  TLancementADistance();

  bool FEstLanceSurDisqueDistant = false;
  bool FEstInitialementLanceSurDisqueDistant = false;
  String FExeOriginalDistant;
};

class TSingletonLancementADistance : public TClasseFinalisable {
 public:
  // The process's object, made on first use (early finalisation).
  static TLancementADistance& GetLancementADistance();
  static void Finaliser();

  static bool EstLanceSurDisqueDistant() { return GetLancementADistance().FEstLanceSurDisqueDistant; }
  static bool EstInitialementLanceSurDisqueDistant() {
    return GetLancementADistance().FEstInitialementLanceSurDisqueDistant;
  }
  static String ExeOriginalDistant() { return GetLancementADistance().FExeOriginalDistant; }
  // The first start's program and arguments, as a vector to hand to a process
  // launcher: the remote executable, then every parameter but "-CopieLocale",
  // "-ExeOriginal <path>" and "-Contexte <value>" ("--" included).
  static std::vector<String> ArgumentsLigneDeCommandeOriginale();
  // The same as one text for display and traces: each word quoted for a POSIX
  // shell when it needs it, each followed by a blank.
  static String LigneDeCommandeOriginale();
};

// A word as a POSIX shell reads it back: unchanged when made only of safe
// characters, else between single quotes (a quote inside becomes '\'').
String CiterPourShell(StringView AMot);
