// What the graphical application installs of spelling and languages at
// start-up: spell checking allowed (the checker itself is made by the first
// spell-checking edit, not at start-up), the instantiator of the advanced
// dialog and the editor of the personal word lists.
// RetirerOrthographe undoes it (the application's finalisation).
//
// The hooks of the libraries below it take what this library makes from the
// program's start-up (app_qt/InstallationCrochets.cpp): the spell-checking edit
// as the program's multi-line input (FabriqueMemoTexteOrthographe, for
// controls/MemoTexte.h) and the translation editor as the maker of the help
// messages' dialogs (FabriqueDialoguesAide, spelling_qt/TraductionEditeur.h).
#pragma once

#include "controls/MemoTexte.h"

void InstallerOrthographe();
void RetirerOrthographe();

// The spell-checking edit as the maker of the program's multi-line inputs.
TFabriqueMemoTexte FabriqueMemoTexteOrthographe();
