// The windows the console has open, and closing them before a treatment that
// needs a clean screen. Only the program's own windows are listed and closed
// (its forms, Qt's dialogs and menus it opened): windows of other processes are
// never touched, whoever owns them.
#pragma once

#include <vector>

#include "base/Chaine.h"

class QWidget;
class TControl;
class TKVCustomForm;

struct TypeInfosFenetre {
  QWidget* Handle = nullptr;
  // The window's class (Qt's class name of the widget).
  String NomClasse;
  // The window's title, or the form's caption.
  String Titre;
  // The form when the window is one of the console's forms, else nil.
  TKVCustomForm* CustomForm = nullptr;
};

// False for the auxiliary windows some software injects into every process.
bool FenetreAcceptable(StringView ANomClasse);
// The visible windows of the program other than the main form and AExclue's:
// first its forms (in creation order, not embedded ones), then its other
// top-level windows (dialogs, menus); hints are left out.
std::vector<TypeInfosFenetre> ListerFenetres(TControl* AExclue);
// Closes a window that is not one of our forms: a dialog is rejected, any
// other window (a menu among them) closed.
void FermerFenetreExterne(QWidget* AFenetre, StringView ANomClasse);
// Closes one of our forms without asking it (forced close): a modal form ends
// with the result Cancel, another is hidden. Nothing for nil or the main form.
void FermerFiche(TKVCustomForm* AFiche);
// Closes the open menus and the hint, then every listed window; true when the
// list was not empty.
bool FermerToutesLesFenetres(TControl* AExclue);
// FermerToutesLesFenetres, then ends a running in-place input with validation;
// true when either did something. The application gives it to the deferred
// treatments (DefinirFermerFenetresEtSaisies) once its forms are ours.
bool FermerFenetresEtSaisiesFiches(TControl* AExclue);
