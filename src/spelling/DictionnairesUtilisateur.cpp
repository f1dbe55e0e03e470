/*
 * Finds, reads, edits and saves the personal word lists that Enchant keeps per language, and
 * handles language tags and their display names. ListeDictionnairesSysteme scans the folder given
 * by DossierDictionnairesSysteme and builds one TFileDicObj per recognised language, loading its
 * words through ReloadDic on request; SaveDic writes such an object back. EtiquetteEnchant gives
 * tags one spelling, on which file names, comparisons and display names rely.
 */
#include "DictionnairesUtilisateur.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/LanguesUI.h"
#include "base/TexteLocale.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view CBom = "\xEF\xBB\xBF";

fs::path CheminFs(StringView AChemin) { return fs::path(ChaineVersUtf8(AChemin)); }

String Variable(const char* ANom) {
  const char* v = std::getenv(ANom);
  return v == nullptr ? String() : Utf8VersChaine(v);
}

String AvecBarre(String AChemin) {
  if (!AChemin.empty() && AChemin.back() != u'/') AChemin += u'/';
  return AChemin;
}

String LangueAffichage() {
  const String p = LanguePrefereeUI();
  return p.empty() ? u"fr"_s : EtiquetteEnchant(p);
}

}  // namespace

// Refuses to write after a failed load, because FileLines then lacks the words on disk and saving
// would erase them. The content goes to a temporary file which then replaces the list in one step,
// so a reader sees either the old list or the new one.
void TFileDicObj::SaveDic() const {
  if (!Erreur.empty()) throw EFOpenError(Erreur);
  std::string LContenu;
  if (AvecBom) LContenu += CBom;
  if (!DicFileHeaderLangID.empty()) LContenu += ChaineVersUtf8(DicFileHeaderLangID) + "\n";
  for (const String& m : FileLines) LContenu += ChaineVersUtf8(m) + "\n";
  const std::string LChemin = ChaineVersUtf8(FilePath);
  // The temporary file sits beside the target because rename cannot cross file systems.
  std::string LTemporaire = LChemin + ".XXXXXX";
  const int LFichier = mkstemp(LTemporaire.data());  // 0600
  if (LFichier < 0) throw EFOpenError(Format(ChargerRessource(SListeMotsNonEcrite), {FilePath}));
  bool LEcrit = true;
  for (size_t p = 0; LEcrit && p < LContenu.size();) {
    const ssize_t n = write(LFichier, LContenu.data() + p, LContenu.size() - p);
    // An interrupted write is retried from the same position; a short write moves p forward and
    // the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    LEcrit = n > 0;
    if (LEcrit) p += static_cast<size_t>(n);
  }
  // fsync and close stand first in their conditions so that they run even after a failed write;
  // otherwise the descriptor would leak.
  LEcrit = fsync(LFichier) == 0 && LEcrit;
  LEcrit = close(LFichier) == 0 && LEcrit;
  if (!LEcrit || std::rename(LTemporaire.c_str(), LChemin.c_str()) != 0) {
    unlink(LTemporaire.c_str());
    throw EFOpenError(Format(ChargerRessource(SListeMotsNonEcrite), {FilePath}));
  }
}

// When there is no regular file at the path, the object keeps its present content. Otherwise the
// old words, header and error are dropped before reading.
void TFileDicObj::ReloadDic() {
  std::error_code e;
  if (!fs::is_regular_file(CheminFs(FilePath), e)) return;
  FileLines.clear();
  DicFileHeaderLangID.clear();
  Erreur.clear();
  const uintmax_t LTaille = fs::file_size(CheminFs(FilePath), e);
  if (!e && LTaille > CTailleMaxListeMotsEditeur) {
    Erreur = Format(ChargerRessource(SListeMotsTropGrande),
                    {FilePath, static_cast<int32_t>(CTailleMaxListeMotsEditeur >> 20)});
    return;
  }
  std::ifstream f(CheminFs(FilePath), std::ios::binary);
  std::string LContenu;
  char LTampon[65536];
  // The limit is tested again while reading, as the file may grow after its size was taken. The
  // last, partial read sets the failure state, yet gcount still gives its bytes.
  while (f && LContenu.size() <= CTailleMaxListeMotsEditeur) {
    f.read(LTampon, sizeof LTampon);
    LContenu.append(LTampon, static_cast<size_t>(f.gcount()));
  }
  if (e || !f.eof() || LContenu.size() > CTailleMaxListeMotsEditeur) {
    if (e || f.bad())
      Erreur = Format(ChargerRessource(SListeMotsIllisible), {FilePath});
    else
      Erreur = Format(ChargerRessource(SListeMotsTropGrande),
                      {FilePath, static_cast<int32_t>(CTailleMaxListeMotsEditeur >> 20)});
    return;
  }
  // The mark is remembered so that SaveDic restores it, and removed so that it does not become
  // part of the first line.
  AvecBom = LContenu.starts_with(CBom);
  if (AvecBom) LContenu.erase(0, CBom.size());
  std::istringstream LLignes(LContenu);
  bool LPremiere = true;
  for (std::string l; std::getline(LLignes, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    String LLigne = Utf8VersChaine(l);
    // Only the first line can be the language header; it is kept apart so that it is not taken for
    // a word. Empty lines are dropped and so disappear at the next save.
    if (LPremiere && LLigne.find(u"#LID") != String::npos) {
      DicFileHeaderLangID = std::move(LLigne);
    } else if (!LLigne.empty()) {
      FileLines.push_back(std::move(LLigne));
    }
    LPremiere = false;
  }
}

// Ignores case by the user's locale and returns the first match, or -1. Each call lower-cases
// lines until it finds one, so its cost grows with the list.
int32_t TFileDicObj::IndexMot(StringView AMot) const {
  const String LCle = MinusculesLocale(AMot);
  for (size_t i = 0; i < FileLines.size(); ++i)
    if (MinusculesLocale(FileLines[i]) == LCle) return static_cast<int32_t>(i);
  return -1;
}

// The result ends with a slash, since callers append the file name directly. ENCHANT_CONFIG_DIR is
// used as given, while XDG_CONFIG_HOME gets "enchant/" added: "/x" becomes "/x/enchant/". An empty
// variable counts as unset.
String DossierDictionnairesSysteme() {
  if (String d = Variable("ENCHANT_CONFIG_DIR"); !d.empty()) return AvecBarre(std::move(d));
  if (String d = Variable("XDG_CONFIG_HOME"); !d.empty()) return AvecBarre(std::move(d)) + u"enchant/";
  return AvecBarre(Variable("HOME")) + u".config/enchant/";
}

String LanguePrefereeUI() {
  const std::vector<String> n = NomsLanguesUIPrefereesThread();
  return n.empty() ? String() : n.front();
}

String EtiquetteEnchant(StringView ALangue) {
  String r(ALangue);
  std::ranges::replace(r, u'-', u'_');
  // The language in lower case, a country of two letters in upper case ("fr-fr" → "fr_FR").
  const size_t LSeparateur = r.find(u'_');
  String LLangue = MinusculesInvariant(r.substr(0, LSeparateur));
  if (LSeparateur == String::npos) return LLangue;
  // "FR-ca" splits into "fr" and "ca" and gives "fr_CA". A remainder of another length keeps its
  // case, so "sr-Latn" gives "sr_Latn"; MemeEtiquette therefore lower-cases both tags before
  // comparing.
  String LReste = r.substr(LSeparateur + 1);
  if (LReste.size() == 2) LReste = MajusculesInvariant(LReste);
  return LLangue + u'_' + LReste;
}

bool MemeEtiquette(StringView A, StringView B) {
  return MinusculesInvariant(EtiquetteEnchant(A)) == MinusculesInvariant(EtiquetteEnchant(B));
}

String NomAffichageLangue(StringView ALangue) {
  const std::string t = ChaineVersUtf8(EtiquetteEnchant(ALangue));
  if (t.empty()) return String();
  const icu::Locale LLocale(t.c_str());
  const char* LCode = LLocale.getLanguage();
  if (LCode == nullptr || *LCode == 0 || LLocale.isBogus()) return String();
  // Only the languages ICU has a name for.
  bool LConnue = false;
  for (const char* const* c = icu::Locale::getISOLanguages(); *c != nullptr && !LConnue; ++c)
    LConnue = std::string_view(*c) == LCode;
  if (!LConnue) return String();
  icu::UnicodeString LNom;
  LLocale.getDisplayLanguage(icu::Locale(ChaineVersUtf8(LangueAffichage()).c_str()), LNom);
  String r(reinterpret_cast<const char16_t*>(LNom.getBuffer()), static_cast<size_t>(LNom.length()));
  r = Trim(r);
  // ICU returns the code itself when it has no translated name, which is treated as no name.
  if (r.empty() || ChaineVersUtf8(r) == LCode) return String();
  return MajusculesLocale(r.substr(0, 1)) + r.substr(1);
}

bool AssurerDictionnaireLangue(StringView ALangue, String& AChemin) {
  AChemin.clear();
  const String LDossier = DossierDictionnairesSysteme();
  std::error_code e;
  // Enchant makes its folder when it first adds a word; the list is made here as it would.
  fs::create_directories(CheminFs(LDossier), e);
  if (!fs::is_directory(CheminFs(LDossier), e)) return false;
  const String LChemin = LDossier + EtiquetteEnchant(ALangue) + u".dic";
  // An existing list is never opened here, since opening it for output would empty it. AChemin is
  // filled only on success.
  if (!fs::exists(CheminFs(LChemin), e)) {
    std::ofstream f(CheminFs(LChemin), std::ios::binary);
    if (!f) return false;
  }
  AChemin = LChemin;
  return true;
}

TListeFileDicObj ListeDictionnairesSysteme(uint8_t AOptions) {
  TListeFileDicObj r;
  const String LDossier = DossierDictionnairesSysteme();
  std::error_code e;
  if (!fs::is_directory(CheminFs(LDossier), e)) return r;
  std::vector<fs::path> LFichiers;
  for (fs::directory_iterator it(CheminFs(LDossier), e), fin; !e && it != fin; it.increment(e))
    if (it->path().extension() == ".dic" && it->is_regular_file(e)) LFichiers.push_back(it->path());
  // Directory order is unspecified; sorting makes the result stable.
  std::ranges::sort(LFichiers);
  const String LPreferee = LanguePrefereeUI();
  for (const fs::path& p : LFichiers) {
    const String LTag = Utf8VersChaine(p.stem().string());
    String LNom = NomAffichageLangue(LTag);
    // A file whose name is not a known language is left out.
    if (LNom.empty()) continue;
    auto d = std::make_unique<TFileDicObj>();
    d->FilePath = Utf8VersChaine(p.string());
    d->DictLangName = LTag;
    d->UIName = std::move(LNom);
    if ((AOptions & CDictionnaireLireMots) != 0) d->ReloadDic();
    d->Default = !LPreferee.empty() && MemeEtiquette(LTag, LPreferee);
    if (d->Default && (AOptions & CDictionnaireParDefautEnTete) != 0)
      r.insert(r.begin(), std::move(d));
    else
      r.push_back(std::move(d));
  }
  // Names are counted before any is changed, so all the holders of a shared name get their tag:
  // two lists named "Français" become "Français (fr_CA)" and "Français (fr_FR)".
  std::map<String, int32_t> LNombres;
  for (const auto& d : r) ++LNombres[d->UIName];
  for (auto& d : r)
    if (LNombres[d->UIName] > 1) d->UIName = Format(u"%s (%s)", d->UIName, d->DictLangName);
  return r;
}
