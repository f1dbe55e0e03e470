// Menu items built from an action list: one item per action, nested in
// category sub-menus, with the list's pictures merged into the menu's.
//
//   TUtilAffichageListeActions::ConstruireMenu(LListe, LMenu->Items(), true);
//
// A category "Part/Title/Title<image>" puts the action into nested sub-menus
// named by the parts after the first; a part may end with an image index in
// angle brackets. A category without "/" puts it directly in the menu. A
// category sub-menu shows while one of its items shows. GUI thread only.
#pragma once

#include <cstdint>

#include "base/ObjetInterfacable.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"

class TUtilAffichageListeActions : public TClasseNonInstanciable {
 public:
  // The number of menu items added under AMenuPere (a run of actions of one
  // sub-menu counts once); with AAvecSeparateur, a separator first when the
  // menu already has items and does not end with one.
  static int32_t ConstruireMenu(TActionList* AListeActions, TMenuItem* AMenuPere, bool AAvecSeparateur);
  // Gives the menu the image list for its sub-menus when it has none.
  static void AjouterListeImage(TCustomImageList* AListeImages, TMenuItem* AMenuPere);
};
