// The whole wiring of the console in one place: every process-wide hook a
// library offers the libraries above it (docs/hooks.md) is set here, and
// nowhere else in src/ (scripts/lint, rule crochet-hors-installation).
//
// The executable's main calls InstallerLanguesConsole first, before any
// application object; the application object calls InstallerCrochetsConsole
// once at start-up, on the main thread, before its main loop, and
// RetirerCrochetsConsole at its end; the hooks set with the application's own
// objects are set as those objects are made (InstallerCrochetsApplicationConsole,
// InstallerCrochetsFenetrePrincipale) and taken back before they go; the
// screens' factories are registered when the main window exists
// (EnregistrerEcransConsole).
#pragma once

#include "translation/ChangementDeLangue.h"

struct IPersistanceParametresApplicatif;
class TFabriquesEcrans;
class TKVCustomForm;

// The languages of the language settings (ALangues, read from them): the start-up language becomes the process's
// preferred one, the resource strings read through the translation dictionary, and the pack is installed as that
// dictionary (ATraceur hears why it is not); false when it cannot be installed.
bool InstallerLanguesConsole(TChangementDeLangue& ALangues, const TypeTraceurLangues& ATraceur);

// Sets the hooks, the libraries offering them in rank order (the lowest first), then runs the upper libraries'
// own installations.
void InstallerCrochetsConsole();
// Takes back what the console's end must not leave behind (the other hooks stay until the process ends: the
// documents and lists still alive are freed through them).
void RetirerCrochetsConsole();

// The hooks over the application's first objects, set as the application object starts (before its services):
// the forms' placements are kept in the application's settings (APersistance, under ABase), and the windows and
// inputs a deferred treatment closes are the forms'. RetirerCrochetsApplicationConsole takes them back once the
// application's services are gone.
void InstallerCrochetsApplicationConsole(IPersistanceParametresApplicatif* APersistance, StringView ABase);
void RetirerCrochetsApplicationConsole();
// The main window (AFiche) ends the main loop when it closes; taken back before the window goes.
void InstallerCrochetsFenetrePrincipale(TKVCustomForm* AFiche);
void RetirerCrochetsFenetrePrincipale();

// The one place where the console's screens are registered: every GUI library that makes screens of the
// console has a registration function, called from here with the main window's factories (main thread):
// discovery_qt (data-server choice, remote administration), relay_qt (connected users, publication parameters,
// operations journal), security_qt (the security parameters), updates_qt (the update settings) and the
// remote-servers list of this library.
void EnregistrerEcransConsole(TFabriquesEcrans& AFabriques);
