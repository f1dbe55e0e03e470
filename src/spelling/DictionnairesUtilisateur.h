// The user's personal word lists, one per language, and what the dictionary
// editor reads and writes of them.
//
// The lists are Enchant's: in its folder (ENCHANT_CONFIG_DIR when set, else
// "$XDG_CONFIG_HOME/enchant/", else "$HOME/.config/enchant/"), one file
// "<tag>.dic" per language (fr_FR.dic), one word per line, in UTF-8 (a
// byte-order mark found is written back). A first line holding "#LID" is a
// header kept apart from the words and written back first. Enchant reads a list
// again when its file changes, so words written here reach the checkers.
//
// Language tags are Enchant's ("fr_FR"); the user's preferred language
// ("fr-FR") matches the tag with case and "-"/"_" ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"

inline constexpr TChaineRessource KVSpellCheckingUtils_RS_DefaultDetected{u"(par défaut)"};
inline constexpr TChaineRessource SListeMotsTropGrande{
    u"La liste de mots « %s » dépasse %d Mio : elle n'est ni ouverte ni modifiée."};
inline constexpr TChaineRessource SListeMotsIllisible{u"La liste de mots « %s » ne peut pas être lue."};
inline constexpr TChaineRessource SListeMotsNonEcrite{u"La liste de mots « %s » ne peut pas être écrite."};

// The editor reads a list whole up to this size and refuses a larger one (it is then never written).
inline constexpr uint64_t CTailleMaxListeMotsEditeur = uint64_t{64} << 20;

// One personal word list.
class TFileDicObj {
 public:
  String DicFileHeaderLangID;  // the "#LID" header line, or empty
  String DictLangName;         // the language tag (the file's name without ".dic")
  String UIName;               // the name shown to the user
  String FilePath;
  std::vector<String> FileLines;  // the words, header excluded
  bool Modified = false;
  bool Default = false;
  bool AvecBom = false;
  // Why the file could not be read whole (too large, unreadable): the list is then empty, shown to
  // nobody and never written. Empty when it was read.
  String Erreur;

  // Writes FileLines (the header first when there is one) into a new file (0600) of the folder that
  // then takes the list's name: the list is whole or as it was, never cut. Raises EFOpenError when it
  // cannot be written, or when the list was not read whole (Erreur).
  void SaveDic() const;
  // Reads the whole file into FileLines (header apart) when it exists; Erreur says when it cannot.
  void ReloadDic();
  // The index of the word in FileLines, case ignored; -1 when absent.
  int32_t IndexMot(StringView AMot) const;
};
using TListeFileDicObj = std::vector<std::unique_ptr<TFileDicObj>>;

// Options of ListeDictionnairesSysteme.
inline constexpr uint8_t CDictionnaireParDefautEnTete = 1;
inline constexpr uint8_t CDictionnaireLireMots = 2;

// The folder of the personal word lists, with its final "/".
String DossierDictionnairesSysteme();
// The first preferred UI language of the calling thread ("fr-FR"), or "".
String LanguePrefereeUI();
// The tag written as Enchant writes it ("fr-FR", "fr-fr" → "fr_FR").
String EtiquetteEnchant(StringView ALangue);
// Two tags of one language (case and "-"/"_" ignored).
bool MemeEtiquette(StringView A, StringView B);
// The language's name in the UI language, first letter upper-cased ("Français"); "" for a tag
// that names no known language.
String NomAffichageLangue(StringView ALangue);
// Makes sure the folder and the language's list exist (an empty file is made); its path. False
// when either cannot be made.
bool AssurerDictionnaireLangue(StringView ALangue, String& AChemin);
// The lists of the folder whose tag names a language; display names shared by several lists
// become "name (tag)".
TListeFileDicObj ListeDictionnairesSysteme(uint8_t AOptions);
