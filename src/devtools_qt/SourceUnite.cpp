/*
 * Keeps a registry of source files and classes, filled by ORVIK_UNITE_SOURCE during static
 * initialisation, and turns a unit name into a path on disk. A lookup reads the registered path
 * under the lock, then tries it as an absolute file or under each folder above the start. Failures
 * are reported through the result string, not by exceptions for absent files.
 */
#include "SourceUnite.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "system/KVPath.h"

namespace {

inline constexpr StringView SDprAbsent = u"Le dpr n'est pas à l'endroit attendu";
inline constexpr StringView SUniteNonReferencee = u"Cette unité n'est pas référencée dans le dpr de cet exécutable";
inline constexpr StringView SMiseEnFormeDpr = u"La mise en forme du dpr ne permet pas de retrouver l'unité";

struct TRegistreUnites {
  std::mutex Verrou;
  std::map<String, std::string> Fichiers;  // by upper-cased unit name
  std::map<String, String> Classes;        // class name -> unit name
};

// A local static is built on first use, so units may register from their own static initialisers
// in any order.
TRegistreUnites& Registre() {
  static TRegistreUnites LRegistre;
  return LRegistre;
}

// Folds a to z only; accented letters keep their case, so they must match exactly in a unit name.
String Majuscules(StringView ATexte) {
  String r(ATexte);
  for (char16_t& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return r;
}

}  // namespace

String NomUniteDeFichier(StringView AFichier) {
  const size_t LDebut = AFichier.find_last_of(u"/\\");
  StringView LNom = LDebut == StringView::npos ? AFichier : AFichier.substr(LDebut + 1);
  // Only the last dot counts: "a/Foo.bar.cpp" gives "Foo.bar".
  const size_t LPoint = LNom.rfind(u'.');
  return String(LPoint == StringView::npos ? LNom : LNom.substr(0, LPoint));
}

bool EnregistrerUniteSource(const char* AFichier, StringView AClasse) {
  const String LUnite = NomUniteDeFichier(Utf8VersChaine(AFichier));
  TRegistreUnites& r = Registre();
  std::lock_guard LVerrou(r.Verrou);
  // A second registration of the same unit or class replaces the first. Class names, unlike unit
  // names, keep their case.
  r.Fichiers[Majuscules(LUnite)] = AFichier;
  if (!AClasse.empty()) r.Classes[String(AClasse)] = LUnite;
  return true;
}

String UniteDeClasse(StringView AClasse) {
  TRegistreUnites& r = Registre();
  std::lock_guard LVerrou(r.Verrou);
  auto it = r.Classes.find(String(AClasse));
  return it == r.Classes.end() ? String() : it->second;
}

bool TrouverSourceUniteDepuis(StringView AUnite, StringView ADossierDepart, String& AResultat) {
  std::string LFichier;
  {
    TRegistreUnites& r = Registre();
    std::lock_guard LVerrou(r.Verrou);
    auto it = r.Fichiers.find(Majuscules(AUnite));
    if (it == r.Fichiers.end()) {
      AResultat = SUniteNonReferencee;
      return false;
    }
    // Copied so that the lock is released before the disk is touched.
    LFichier = it->second;
  }
  namespace fs = std::filesystem;
  std::error_code e;
  const fs::path LChemin(LFichier);
  // A path registered from a header is refused here, whatever exists on disk.
  if (LChemin.empty() || LChemin.extension() != ".cpp") {
    AResultat = SMiseEnFormeDpr;
    return false;
  }
  if (LChemin.is_absolute()) {
    if (fs::is_regular_file(LChemin, e)) {
      AResultat = Utf8VersChaine(LChemin.lexically_normal().string());
      return true;
    }
    AResultat = SDprAbsent;
    return false;
  }
  // From /p/build/bin, "src/F.cpp" is tried in /p/build/bin/src, then /p/build/src, then /p/src.
  // An empty start folder skips the search and fails.
  if (!ADossierDepart.empty())
    for (fs::path d = fs::path(ChaineVersUtf8(ADossierDepart)); !d.empty(); d = d.parent_path()) {
      const fs::path LCandidat = (d / LChemin).lexically_normal();
      if (fs::is_regular_file(LCandidat, e)) {
        AResultat = Utf8VersChaine(LCandidat.string());
        return true;
      }
      // A root is its own parent, so without this test the loop would never end.
      if (d == d.parent_path()) break;
    }
  AResultat = SDprAbsent;
  return false;
}

bool TrouverSourceUnite(StringView AUnite, String& AResultat) {
  return TrouverSourceUniteDepuis(AUnite, TPath::Dossier(TPath::CheminExecutable()), AResultat);
}
