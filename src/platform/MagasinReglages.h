// The settings store that stands in for the registry: keys named by paths
// ("SOFTWARE\Maker\Key", "\" separates the levels), each holding named text
// values. One file per scope: the user's under the XDG config folder, the
// machine's under the machine config folder (both under the maker's and the
// product's names, see DossiersProgramme.h).
//
// Key paths and value names compare without regard to ASCII case, as the
// registry does; the spelling first written is kept. Every write rewrites the
// file atomically: the whole content goes to a temporary file in the same
// folder ("<file>.tmp-XXXXXX"), which is flushed to disk and then renamed over
// the old one, the folder flushed after, under an advisory lock that serialises
// writers of the same file (and under which the temporary files of killed
// writers are removed). A crash at any point leaves either the old or the new
// file. A file that cannot be parsed is moved aside (name + ".illisible") at the
// next write and never silently overwritten. The user's file is 0600 in folders
// of 0700, the machine's 0640 and 0750 shared with the product's group (0600 and
// 0700 without it), set explicitly whatever the umask.
//
// Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class TypePorteeReglages : unsigned char { prUtilisateur, prMachine };

enum class TypeResultatReglage : unsigned char {
  rrOk,
  rrCleAbsente,     // the key does not exist (or the file cannot be read)
  rrValeurAbsente,  // the key exists without that value
};

// Where the scope's file lives (computed anew at each call).
std::string FichierReglages(TypePorteeReglages APortee);

using TypeValeursReglages = std::vector<std::pair<std::string, std::string>>;

// The text form of a store file: parsed (false when the text is not one) and written.
struct TypeCleReglages {
  std::string Nom;
  TypeValeursReglages Valeurs;
  bool operator==(const TypeCleReglages&) const = default;
};
using TypeContenuReglages = std::vector<TypeCleReglages>;
bool AnalyserReglages(std::string_view ATexte, TypeContenuReglages& ACles);
std::string SerialiserReglages(const TypeContenuReglages& ACles);

class TMagasinReglages {
 public:
  // AMode: of the file written (set explicitly), unless APartageGroupe shares
  // it with the product's group (0640, else 0600: GroupeProduit.h). The
  // machine's store is shared that way (every account reads its settings).
  explicit TMagasinReglages(std::string AFichier, unsigned AMode = 0600, bool APartageGroupe = false);
  explicit TMagasinReglages(TypePorteeReglages APortee);

  const std::string& Fichier() const noexcept { return FFichier; }

  TypeResultatReglage Lire(std::string_view ACle, std::string_view ANom, std::string& AValeur) const;
  // The values of a key in the order written; false when the key is missing.
  bool LireValeurs(std::string_view ACle, TypeValeursReglages& AValeurs) const;

  // Writes (adds or replaces) the values in the key, creating it. 0 on success,
  // else the errno of the failure; AEchecOuverture tells whether the failure
  // came before anything could be written (folder, lock, file unreadable).
  int Ecrire(std::string_view ACle, const TypeValeursReglages& AValeurs, bool& AEchecOuverture);
  int Ecrire(std::string_view ACle, std::string_view ANom, std::string_view AValeur, bool& AEchecOuverture);

  // Test hook: called after the temporary file is complete, before the rename.
  static void DefinirCrochetAvantRenommage(void (*ACrochet)()) noexcept;

 private:
  std::string FFichier;
  unsigned FMode;
  bool FPartageGroupe;
};
