// The internal-use menu of the console's main window, reserved for the maker's
// staff and developers. TMenuOrvik::EstVisible says whether it shows: always
// when the common option VerifRegistreMenuOrvik is off, otherwise only when
// the machine's settings store holds "1" in "MenuOrvik" under
// "Software\Orvik Tessaline\UsageInterne" (a missing key or value, or any
// other text, hides it; a failure to read is no error). TMenuOrvik::Configurer
// fills the item with the caller's actions and, when the application lets the
// deployment environment be chosen, the three environment actions.
//
//   const bool LVisible = TMenuOrvik::Configurer(LMenuOrvik1, nullptr, {});
//   LMenuOrvik1->SetVisible(LVisible);
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "base/ObjetInterfacable.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"

struct IInformationApplication;
class TMagasinReglages;

inline constexpr StringView CCleUsageInterne = u"Software\\Orvik Tessaline\\UsageInterne\\";
inline constexpr StringView CValeurMenuOrvik = u"MenuOrvik";

// A menu item that owns its action: it detaches and frees it when destroyed.
class TMenuItemOrvik : public TMenuItem {
 public:
  TMenuItemOrvik(TComponent* AOwner, TCustomAction* AAction);
  ~TMenuItemOrvik() override;
};

class TActionMenuOrvik : public TAction {
 public:
  TActionMenuOrvik(TComponent* AOwner, StringView ACaption);
};

// Chooses the application's deployment environment: 0 "Environnement Production",
// 1 "Environnement PréProduction", 2 "Environnement Développement". Checked
// while the application's environment is its number.
class TActionMenuOrvikEnvironnement : public TActionMenuOrvik {
 public:
  TActionMenuOrvikEnvironnement(TComponent* AOwner, uint8_t AEnvironnement, IInformationApplication* AInformation);
  bool Update() override;
  bool Execute() override;
  uint8_t Environnement() const { return FEnvironnement; }

 private:
  uint8_t FEnvironnement;
  TRef<IInformationApplication> FInformation;
};

class TMenuOrvik : public TClasseNonInstanciable {
 public:
  static bool EstVisible();
  // The same against a given store (the machine's in EstVisible).
  static bool EstVisibleSelon(const TMagasinReglages& AMagasin);
  // Fills AMenu when the menu shows (every item inserted at its top); EstVisible's answer.
  static bool Configurer(TMenuItem* AMenu, IInformationApplication* AInformation,
                         std::span<TCustomAction* const> AActions);
  // The same once the visibility is known (what Configurer does when it shows).
  static void Remplir(TMenuItem* AMenu, IInformationApplication* AInformation,
                      std::span<TCustomAction* const> AActions);
};
