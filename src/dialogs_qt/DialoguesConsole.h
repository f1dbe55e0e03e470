// The console's dialogs behind the interfaces the lower libraries call: the
// identification dialogs of the login (users/DialoguesIdentification.h), the
// dialogs of an administered server's commands
// (servers/DialoguesServeurAdministre.h: its messages go to the message
// service, the login to the identification dialog, the options to the options
// editor) and the labels dialog of a server (ISaisieLibellesServeur of
// servers/GestionServeurAdministre.h).
//
// The console's start makes one TEnregistrementDialoguesConsole for the life
// of its main loop: it registers the dialogs in the extension dictionary, and
// takes them back when it goes. The labels dialog is a hook of the servers'
// library, which the program's start-up sets (app_qt/InstallationCrochets.cpp).
// Main thread only.
#pragma once

#include "base/ObjetInterfacable.h"

struct ISaisieLibellesServeur;

// The labels dialog of a server (TFicheSaisieLibellesServeurAdministre).
TRef<ISaisieLibellesServeur> CreerSaisieLibellesServeurConsole();

class TEnregistrementDialoguesConsole {
 public:
  TEnregistrementDialoguesConsole();
  ~TEnregistrementDialoguesConsole();
  TEnregistrementDialoguesConsole(const TEnregistrementDialoguesConsole&) = delete;
  TEnregistrementDialoguesConsole& operator=(const TEnregistrementDialoguesConsole&) = delete;

 private:
  TRef<IInterface> FDialogues;
};
