// Paths: class operations on POSIX paths ("/" separates the levels).
//
// An absolute path (starting with "/") plays the part of a path with a drive:
// it restarts a combination and is never prefixed by a folder.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ClasseFinalisable.h"
#include "base/Exceptions.h"

inline constexpr char16_t CSeparateurChemin = u'/';

// The program's folder, or its "bin" folder in a development layout
// (<project>/bin/<configuration>/<platform>/).
struct TypeNomEtPlateformeDossierBin {
  String Nom;            // with trailing "/"
  String Plateforme;     // CNomPlateformeDeveloppement in a development layout, else empty
  String Configuration;  // the folder between "bin" and the target-platform folder, else empty

  // Fills the record from the folder of the main executable (AExePrincipal) or of this module.
  void Init(bool AExePrincipal);
  // The same from a given folder (with trailing "/").
  void InitDepuisDossier(StringView ADossier);
};

inline constexpr StringView CNomPlateformeDeveloppement = u"linux64";

class TPath : public TClasseNonInstanciable {
 public:
  static String Make(StringView ADirectory, StringView AFileName, bool AExpand = false);
  // Raises EArgumentException for a part holding a double quote, "<", ">" or "|".
  static String Combine(const std::vector<String>& AChemins);
  static bool Exists(StringView APath);
  // The longest common folder (with trailing "/") of the two paths; empty when none.
  static String RepertoireCommun(StringView APath1, StringView APath2);
  // %NAME% references expanded from the environment; unknown names stay as written.
  static String SubstituerVariablesDEnvironnement(StringView APath);
  // The user's temporary folder, with its trailing "/".
  static String DossierTemporaireWindows();

  static bool EstAbsolu(StringView APath) { return !APath.empty() && APath.front() == CSeparateurChemin; }
  static String AvecSeparateurFinal(StringView APath);
  // The folder part with its trailing "/" (empty when the path has none).
  static String Dossier(StringView APath);
  static String NomFichier(StringView APath);
  // The path without the extension of its file name.
  static String SansExtension(StringView APath);

  // Entry 0: the current module; 1: the main executable. Each filled once.
  static const TypeNomEtPlateformeDossierBin& DossierNomEtPlateformeBin(int AEntree);
  static String DossierBinExecutable(int AEntree);
  static String CheminDossierBinPlateforme(StringView ANom, int AEntree);
  // The running program's full path.
  static String CheminExecutable();
};
