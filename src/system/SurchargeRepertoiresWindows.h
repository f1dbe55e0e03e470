// Folder overrides: an administrator may redirect, per machine, the common
// application-data folder and the documents folder the programs use. They are
// kept in the machine's settings store under CCleSurchargeRepertoires:
//   - a value named after a program's folder (full path, no trailing "/"):
//     the common application-data folder of that program;
//   - "CSIDL_COMMON_APPDATA": the same for every program without its own value;
//   - "CSIDL_MYDOCUMENTS": the documents folder.
#pragma once

#include <vector>

#include "base/ObjetInterfacable.h"

inline constexpr StringView CCleSurchargeRepertoires = u"SOFTWARE\\Orvik Tessaline\\SurchargeRepertoiresWindows";
inline constexpr StringView CSurchargeDonneesCommunes = u"CSIDL_COMMON_APPDATA";
inline constexpr StringView CSurchargeDocuments = u"CSIDL_MYDOCUMENTS";

struct ISurchargeRepertoiresWindows : IInterface {
  ORVIK_INTERFACE(ISurchargeRepertoiresWindows, IInterface, "{FF8041E9-5993-4B71-9F0B-0012AAB871B3}")
  virtual bool AjouterSurcharge(const String& ANom, const String& ADossier) = 0;
  virtual std::vector<String> GetNomsSurcharges() = 0;
  virtual String GetDossierSurcharge(const String& ANom) = 0;
};

class TSurchargeRepertoireWindows : public TImplemente<TObjetInterfacable, ISurchargeRepertoiresWindows> {
 public:
  using TImplemente::TImplemente;
  // False (nothing changed) when the name already has a folder; names are exact and case-sensitive.
  bool AjouterSurcharge(const String& ANom, const String& ADossier) override;
  std::vector<String> GetNomsSurcharges() override;
  String GetDossierSurcharge(const String& ANom) override;

  // Writes every override into the machine's store; false when nothing could be written.
  static bool Enregistrer(ISurchargeRepertoiresWindows* ASurcharges);

 private:
  std::vector<std::pair<String, String>> FSurcharges;
};

struct TypeSurchargesRepertoires {
  String DonneesCommunes;
  String Documents;
};

// Reads the overrides for the program whose folder is given (default: the running
// program's); both empty when there are none; never raises.
TypeSurchargesRepertoires LireSurchargeRepertoiresWindows();
TypeSurchargesRepertoires LireSurchargeRepertoiresWindows(StringView ADossierProgramme);

// The program's internal folder: <common data>/OrvikTessaline/_Interne/Applications/<name>/,
// <name> being the program's path without extension, "/" replaced by "#" and ":" removed.
String DossierInterneApplication(StringView ACheminProgramme = {});
// The common application-data folder (before overrides).
String DossierDonneesCommunesSysteme();
