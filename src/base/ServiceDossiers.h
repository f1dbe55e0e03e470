// The special folders: the per-machine tree of the maker, product, kind of
// application and version in which the applications keep their files. The
// application framework implements the service (application/DossierSpecial.h)
// and registers it in the process-wide extension dictionary.
#pragma once

#include <cstdint>

#include "Chaine.h"
#include "Interfaces.h"

struct IContexteExecution;

// The levels of the tree, each one folder deeper.
enum class TypeNiveauDossierSpecial : uint8_t {
  NDS_Societe,            // <base>/OrvikTessaline
  NDS_Produit,            // …/<product code>
  NDS_Application,        // …/<kind code>
  NDS_ApplicationCommun,  // …/TOUTES VERSIONS
  NDS_AppliVersionnee,    // …/VERSION <major>-<minor>[ (<year>)]
};
using enum TypeNiveauDossierSpecial;

// The bases of the tree.
inline constexpr uint8_t CBaseDossierCommun = 0;      // the common application data folder
inline constexpr uint8_t CBaseDossierDocuments = 1;   // the documents folder
inline constexpr uint8_t CBaseDossierTemporaire = 2;  // the temporary folder
// Options, as bits.
inline constexpr uint32_t COptionDossierCreer = 1;  // create the folder with its parents
inline constexpr uint32_t COptionDossierPays = 2;   // add the distribution country's sub-folder

struct IDossierSpecial : IInterface {
  ORVIK_INTERFACE(IDossierSpecial, IInterface, "{97D44588-E77B-4674-AF7C-41BC63C241CF}")
  // The folder (with its trailing "/") of the running application's kind.
  virtual String DossierSpecial(uint8_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                                StringView ASousDossier) = 0;
  virtual String DossierSpecialNomme(StringView ACodeGenre, uint8_t ABase, TypeNiveauDossierSpecial ANiveau,
                                     uint32_t AOptions, StringView ASousDossier) = 0;
  // The data folder of an execution context.
  virtual String DossierDonnees(IContexteExecution* AContexte) = 0;
  // The application's data folder, computed once and kept.
  virtual String GetDossierDonnees() = 0;
  // Keeps the folder as the data folder and creates it; false when that failed.
  virtual bool SetDossierDonnees(StringView ADossier) = 0;
};
