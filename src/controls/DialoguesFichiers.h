// One-call file utilities for screens: choosing a file to save in Qt's own
// (non-native) save dialog, the "save the files as" flow with a folder made on
// demand and removed again when it was not used, deleting a file about to be
// rewritten, and opening a folder in the desktop's file manager.
//
// A folder made for the dialog is removed only with a non-recursive removal
// (which fails when something was put in it), and "the file was chosen inside
// it" compares paths component by component, never by text prefix.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
#include "base/SetOf.h"
#include "drawing/Controles.h"

class QFileDialog;

inline constexpr TChaineRessource SFichiersDeType{u"Fichiers"};
inline constexpr TChaineRessource SEnregistrerLesFichiers{u"Enregistrer les fichiers"};
inline constexpr TChaineRessource SSous{u"sous"};

enum class TOpenOption : uint8_t {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using enum TOpenOption;
ORVIK_BORNES_ENSEMBLE(TOpenOption, TOpenOption::ofReadOnly, TOpenOption::ofForceShowHidden)
using TOpenOptions = TypeSetOf<TOpenOption>;

class TKVDialogueFichiers : public TClasseNonInstanciable {
 public:
  // True when the user chose a file, whose full name is then in ANomFile.
  static bool ChoisirFichierPourSauvegarde(String& ANomFile, StringView AFilter, StringView AExtension,
                                           StringView AInitialRep, StringView ATitre, StringView ALabelButton,
                                           TOpenOptions AOptions, TComponent* AOwner);
  // The "save the files as" flow: ANomRepertoire and ANomFichier in and out
  // (the chosen folder, and the chosen name without its extension; the folder
  // empty when the user cancelled). Never raises: a failure answers false.
  static bool EnregistrerLeFichierSous(String& ANomRepertoire, String& ANomFichier, bool AConfirmationEcrasement,
                                       StringView ATypeFichier, StringView AExtension);
  // True when the file existed and was deleted.
  static bool SupprimerFichierExistant(StringView ANomFichier);
  // Opens the folder (only a folder) in the file manager; raises when that fails.
  static void OuvertureExplorateur(StringView ARepertoire);

  // Called with each dialog once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(QFileDialog*)> OnPreparation;
  // The filter's types: (display name, mask) pairs from "name|mask|name|mask".
  static std::vector<std::pair<String, String>> TypesDuFiltre(StringView AFilter);
};
