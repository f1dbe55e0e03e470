// What the graphical application installs of spelling and languages at
// start-up: spell checking allowed (the checker itself is made by the first
// spell-checking edit, not at start-up), the spell-checking edit
// as the program's multi-line input (controls/MemoTexte.h), the instantiator
// of the advanced dialog, the editor of the personal word lists, and the
// translation editor as the maker of the help messages' dialogs.
// RetirerOrthographe undoes it all (the application's finalisation).
#pragma once

void InstallerOrthographe();
void RetirerOrthographe();
