// Menus: the tree of menu items and the popup menu that shows it.
//
// A TMenuItem is a node of a menu: caption ("-" for a separator, "&" before a
// hot key), state, picture (an index into the image list of its parent's
// SubMenuImages, else of the menu's Images), click handler or bound action,
// and child items, which it frees with itself. The tree is plain data: a popup
// menu turns it into a QMenu only while it shows, so code builds, copies and
// inspects menus without a window.
//
// TKVPopupMenu::Popup shows the menu at a point of the screen and returns once
// it is closed and the chosen item has run: OnInitBeforePopup runs first
// (context menus rebuild their items there), OnPopupClosed as the menu closes
// (also when the popup raised), then the chosen item, last, as the command a
// closed menu posts (it may free the menu). Close() ends an open menu
// from outside (a hover menu whose mouse went away); Qt's own popup closing
// keys and clicks work as usual.
//
//   TKVPopupMenu* LMenu = Creer<TKVPopupMenu>(AProprietaire);
//   AjouterElementMenu(LMenu->Items(), u"&Trier", [](TComponent*) { ... });
//   AjouterElementMenu(LMenu->Items(), u"-");
//   LMenu->Popup(P.X, P.Y);
//
// Everything here lives on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QMenu>
#include <QPointer>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "controls/ListeActions.h"
#include "drawing/Controles.h"

class QAction;
class TKVPopupMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees the children, then leaves the parent and the action.
  ~TMenuItem() override;

  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView AValeur) { FCaption = AValeur; }
  // A separator: the caption "-".
  bool IsLine() const { return FCaption == u"-"; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValeur) { FVisible = AValeur; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValeur) { FEnabled = AValeur; }
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool AValeur) { FChecked = AValeur; }
  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValeur) { FImageIndex = AValeur; }
  // Qt's combined key code; 0 for none.
  int32_t GetShortCut() const { return FRaccourci; }
  void SetShortCut(int32_t AValeur) { FRaccourci = AValeur; }
  // The shortcut as the menu shows it ("Ctrl+C"); empty for none.
  String ShortCutText() const;
  const String& GetHint() const { return FHint; }
  void SetHint(StringView AValeur) { FHint = AValeur; }
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t AValeur) { FTag = AValeur; }

  // The pictures of the children (not owned unless SetSubMenuImagesPossedees).
  TCustomImageList* GetSubMenuImages() const { return FImagesSousMenu; }
  void SetSubMenuImages(TCustomImageList* AImages);
  // Gives the item its own image list (freed with it or when replaced).
  void SetSubMenuImagesPossedees(std::unique_ptr<TCustomImageList> AImages);
  bool PossedeSubMenuImages() const { return FImagesPossedees != nullptr; }

  // The action: the item takes its caption, state, picture and shortcut now
  // and at each of its changes, and a click executes it.
  TCustomAction* GetAction() const { return FAction; }
  void SetAction(TCustomAction* AAction);

  // The tree.
  TMenuItem* GetParent() const { return FParent; }
  int32_t Count() const { return static_cast<int32_t>(FElements.size()); }
  TMenuItem* Items(int32_t AIndex) const { return FElements.at(static_cast<size_t>(AIndex)); }
  const std::vector<TMenuItem*>& Elements() const { return FElements; }
  int32_t IndexOf(const TMenuItem* AElement) const;
  void Add(TMenuItem* AElement);
  void Insert(int32_t AIndex, TMenuItem* AElement);
  // Takes the child out of the item without freeing it.
  void Remove(TMenuItem* AElement);
  // Frees every child.
  void Clear();
  // The child whose caption is ACaption, hot-key marks and case ignored; nil when none.
  TMenuItem* Find(StringView ACaption) const;
  // The popup menu whose tree holds the item, or nil.
  TKVPopupMenu* GetMenu() const;
  // The image list the item's ImageIndex refers to, or nil.
  TCustomImageList* ListeImages() const;

  // Runs the action (or OnClick without one).
  virtual void Click();
  // A click handler or an action.
  bool AClic() const { return FAction != nullptr || static_cast<bool>(OnClick); }

  TNotifyEvent OnClick;

 private:
  friend class TCustomAction;
  friend class TKVPopupMenu;
  void ActionChangee();

  String FCaption;
  bool FVisible = true;
  bool FEnabled = true;
  bool FChecked = false;
  int32_t FImageIndex = -1;
  int32_t FRaccourci = 0;
  String FHint;
  intptr_t FTag = 0;
  TCustomImageList* FImagesSousMenu = nullptr;
  std::unique_ptr<TCustomImageList> FImagesPossedees;
  TCustomAction* FAction = nullptr;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FElements;
  TKVPopupMenu* FMenu = nullptr;  // set on the root item only
};

// Appends an item made for the parent (owned by the parent's owner); the item.
TMenuItem* AjouterElementMenu(TMenuItem* AParent, StringView ACaption, TNotifyEvent AClic = nullptr);

class TKVPopupMenu : public TComponent {
 public:
  explicit TKVPopupMenu(TComponent* AOwner);
  ~TKVPopupMenu() override;

  // The root item: its children are the menu's items.
  TMenuItem* Items() const { return FRacine.get(); }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* AImages) { FImages = AImages; }
  // On (at creation), the menu is drawn by us in the skin's colours (light or
  // dark), pictures and check glyphs at the screen's pixel ratio; off, by the
  // application style.
  bool GetOwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool AValeur) { FOwnerDraw = AValeur; }
  // Whether a control carrying the menu opens it by itself on a right click or
  // the menu key (true by default); off, only its owner's code opens it.
  bool GetAutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool AValeur) { FAutoPopup = AValeur; }
  // The component the menu was last opened for (set by its opener).
  TComponent* PopupComponent = nullptr;

  // Shows the menu at a point of the screen and returns once it closed, the
  // chosen item having run.
  virtual void Popup(int32_t X, int32_t Y);
  // Closes the open menu (nothing when none).
  void Close();
  // The menu while it shows, else nil.
  QMenu* MenuOuvert() const { return FMenuQt.data(); }

  // The items of a menu as an HTML table (the developer tools' views).
  static String MenuEnHtml(const TKVPopupMenu* AMenu);
  static String ElementsMenuEnHtml(std::span<TMenuItem* const> AElements);
  // A square picture of the menus' check-mark size holding the glyph, for an item's image list.
  static std::unique_ptr<TBitmap> BitmapGlyphe(const TypeInfoChar& AInfo);

  TNotifyEvent OnInitBeforePopup;
  TNotifyEvent OnPopupClosed;

 protected:
  virtual void DoPopupClosed();

 private:
  std::unique_ptr<TMenuItem> FRacine;
  TCustomImageList* FImages = nullptr;
  bool FOwnerDraw = true;
  bool FAutoPopup = true;
  QPointer<QMenu> FMenuQt;
};
