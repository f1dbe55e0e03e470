// The special folders, on the XDG base directories.
//
// Every folder the program keeps data in derives from one of these bases. The
// environment variable ORVIK_RACINE_DOSSIERS, when set to a folder, moves the
// whole tree under it (config/, data/, state/, cache/, runtime/, documents/,
// machine-config/, machine-data/): tests and side-by-side installations use it.
// Otherwise the user folders follow the XDG variables with their documented
// defaults, and the machine folders are /etc and /var/lib.
//
// Paths are UTF-8, without trailing slash.
#pragma once

#include <string>

inline constexpr const char* CVariableRacineDossiers = "ORVIK_RACINE_DOSSIERS";
// The maker's and the product's folder names, appended by DossierProduit.
inline constexpr const char* CNomDossierEditeur = "OrvikTessaline";
inline constexpr const char* CNomDossierProduit = "Velarin";

enum class TypeDossierSpecial : unsigned char {
  dsConfigUtilisateur,     // $XDG_CONFIG_HOME, ~/.config
  dsDonneesUtilisateur,    // $XDG_DATA_HOME, ~/.local/share
  dsEtatUtilisateur,       // $XDG_STATE_HOME, ~/.local/state
  dsCacheUtilisateur,      // $XDG_CACHE_HOME, ~/.cache
  dsExecutionUtilisateur,  // $XDG_RUNTIME_DIR, else the user's own "/tmp/orvik-<uid>" (DossierExecutionParDefaut)
  dsDocuments,             // $XDG_DOCUMENTS_DIR, ~/Documents
  dsConfigMachine,         // /etc
  dsDonneesCommunes,       // /var/lib (the machine's common application data)
};

// The base folder of the kind (read anew at each call: the environment may change).
std::string DossierSpecial(TypeDossierSpecial AType);
// The base folder followed by the maker's and the product's names.
std::string DossierProduit(TypeDossierSpecial AType);
// The user's temporary folder: $TMPDIR, else /tmp.
std::string DossierTemporaire();
// The runtime folder of the effective user when the session gives none: "/tmp/orvik-<uid>", the
// same for every process of that user whatever its $TMPDIR (the running copies meet there).
std::string DossierExecutionParDefaut();
// Makes AChemin (mode 0700) when it is missing, its parent being there. True when it is then a
// real folder (not a link) of the effective user that no other account may enter (no group or
// other permission); otherwise false with errno's code in AErreur (EACCES for a folder of another
// account, or one open to others).
bool DossierPrive(const std::string& AChemin, int& AErreur);
