// The main window's menu: a tree of menu items whose top level the tool bar
// shows as buttons (TBarreMenuPrincipal), and the bookkeeping of the commands
// that banners add to it.
//
// A banner hands its commands as paths (TypeInfosMenus, MoteurAffichage.h): each
// level is found by caption or made (a parent made here hides itself while all
// its commands are hidden, TActionVerifierFilsVisible), and each item is
// inserted in order: grouped by group index, a separator opening its group,
// new empty parents first, the rest by caption. What was added for an origin
// is remembered and removed together (RetirerMenus), last added first.
//
// GUI thread only. The items belong to the menu; the actions to their owners.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "controls/ToolBar.h"
#include "drawing/Panneaux.h"

inline constexpr TChaineRessource SMenuFichier{u"Fichier"};
inline constexpr TChaineRessource SMenuConfiguration{u"Configuration"};

// The two origins of items added to the main menu.
enum class TypeGenreSousAffichage : uint8_t { GSA_Bandeau, GSA_FrameAffichage };
using enum TypeGenreSousAffichage;
class TMenuItem;
// For each origin, the items added to the main menu on its behalf, in the order added.
using TypeMemorisationMenus = std::array<std::vector<TMenuItem*>, 2>;

// The action of a parent item made for a banner: visible while one of its commands is.
class TActionVerifierFilsVisible : public TCustomAction {
 public:
  TActionVerifierFilsVisible(TComponent* AOwner, StringView ALibelle, TMenuItem* AMenu);
  bool Update() override;
  String Libelle;
  TMenuItem* Menu;
};

class TMenuPrincipal : public TComponent {
 public:
  explicit TMenuPrincipal(TComponent* AOwner);
  ~TMenuPrincipal() override;

  // The root: its children are the top-level menus.
  TMenuItem* Items() const { return FRacine->Items(); }
  // A top-level menu made now (caption, group index 0).
  TMenuItem* AjouterMenu(StringView ACaption);

  void AjouterMenus(TypeGenreSousAffichage AGenre, const std::vector<TypeInfosMenus>& AInfosMenus);
  void RetirerMenus(TypeGenreSousAffichage AGenre);
  const std::vector<TMenuItem*>& MenusMemorises(TypeGenreSousAffichage AGenre) const {
    return FMenusMemorises[static_cast<size_t>(AGenre)];
  }
  // Inserts AItem among AParent's children in order (see the model above).
  void InsererMenu(TMenuItem* AParent, TMenuItem* AItem, int32_t AGroupIndex);
  int32_t GroupIndex(const TMenuItem* AItem) const;
  // The shield picture's index in the menu's images; -1: none (the user administers the machine,
  // or the picture could not be loaded).
  int32_t IndexImageElevation = -1;
  // Lets every item update its action.
  void MettreAJourActions();

 private:
  void AjouterInfosMenus(TypeGenreSousAffichage AGenre, const TypeInfosMenus& AInfos);
  TMenuItem* AjouterSeparateur(TypeGenreSousAffichage AGenre, TMenuItem* AParent, int32_t AGroupIndex);

  std::unique_ptr<TKVPopupMenu> FRacine;
  TypeMemorisationMenus FMenusMemorises;
  std::map<const TMenuItem*, int32_t> FGroupes;
};

// The tool bar that shows the visible top-level menus as buttons; a click opens the menu under its
// button. The bar is made again when the top level changes.
class TBarreMenuPrincipal : public TCustomPanel {
 public:
  explicit TBarreMenuPrincipal(TComponent* AOwner);
  TKVToolBar* Barre() const { return FBarre; }
  TJeuxCouleurs JeuxCouleurs;
  void SetMenu(TMenuPrincipal* AMenu);
  // The buttons again, after the top level or the visibility of a menu changed.
  void Reconstruire();
  // Opens the menu of that top-level item (also the tests' entry, with a popup they close).
  void OuvrirMenu(TMenuItem* AMenu, TPoint APoint);
  // The menu open now, nil when none.
  TKVPopupMenu* MenuOuvert() const { return FOuvert; }
  // The 2022 banner's look, kept through rebuilds: the bar in the banner's colour, its text white while the
  // window is active, grey otherwise.
  void AppliquerLook2022(bool AActive);

 private:
  void AppliquerLook();
  bool FLook2022 = false;
  bool FActive = false;
  TMenuPrincipal* FMenu = nullptr;
  TKVToolBar* FBarre = nullptr;
  std::vector<TMenuItem*> FMenusBoutons;
  TKVPopupMenu* FOuvert = nullptr;
};
