// Where the source file of a unit is, on a developer's machine where the
// executable was built inside its source tree. Units make themselves known
// with the path the compiler gave their file (__FILE__):
//
//   ORVIK_UNITE_SOURCE(TFicheEspionStructureF11)   // in FicheEspionStructureF11.cpp
//
// registers the file under its unit name (the file name without folder and
// extension) and the class under that unit. A path the compiler wrote relative
// to its working folder (as the build does) is looked for from the
// executable's folder and each folder above it, the first that holds the file
// winning; an absolute path is taken as it is.
#pragma once

#include "base/Chaine.h"

// Registers the file, and the class under its unit when AClasse is not empty; answers true.
bool EnregistrerUniteSource(const char* AFichier, StringView AClasse);
// The unit a class was registered under; empty when none.
String UniteDeClasse(StringView AClasse);
// The unit of a file path ("src/x/Fiche.cpp" gives "Fiche").
String NomUniteDeFichier(StringView AFichier);

// Finds the source file of a unit (case ignored): true and the full path in
// AResultat, or false and the reason, in French, in AResultat.
bool TrouverSourceUnite(StringView AUnite, String& AResultat);
// The same, walking up from AFolderDepart instead of the executable's folder.
bool TrouverSourceUniteDepuis(StringView AUnite, StringView ADossierDepart, String& AResultat);

#define ORVIK_UNITE_SOURCE_CONCAT2(a, b) a##b
#define ORVIK_UNITE_SOURCE_CONCAT(a, b) ORVIK_UNITE_SOURCE_CONCAT2(a, b)
#define ORVIK_UNITE_SOURCE(Classe)                                                               \
  [[maybe_unused]] static const bool ORVIK_UNITE_SOURCE_CONCAT(GUniteSource##Classe, __LINE__) = \
      EnregistrerUniteSource(__FILE__, u## #Classe)
