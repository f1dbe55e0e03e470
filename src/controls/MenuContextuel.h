// The context-menu model of lists and screens: code registers entries that
// point to existing menu items, each with a group, an order value, an optional
// caption and pictures; each time the popup menu opens, the model rebuilds its
// items from them, sorted by group, order value and caption (the user's
// locale, case ignored), with a separator wherever the group changes. An entry
// without an item of its own groups sub-entries into a sub-menu.
//
//   TRef<TMenuContextuel> LModele = NouveauRef<TMenuContextuel>(LPopup);
//   LModele->Ajouter(LCopier, 1, 10);
//   LModele->Ajouter(LColler, 1, 20);
//   LModele->Ajouter(LExporter, 2, 10, u"Exporter…");
//
// The items the entries point to stay their owner's; the popup's items are
// copies made at each opening. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ObjetInterfacable.h"
#include "controls/PopupMenu.h"

class TListeMenuContextuelItem;

class TMenuContextuelItem {
 public:
  TMenuContextuelItem(TMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang);
  ~TMenuContextuelItem();
  TMenuContextuelItem(const TMenuContextuelItem&) = delete;
  TMenuContextuelItem& operator=(const TMenuContextuelItem&) = delete;

  TMenuItem* MenuItem() const { return FMenuItem; }
  uint32_t Groupe() const { return FGroupe; }
  uint32_t Rang() const { return FRang; }
  // The caption shown instead of the item's (empty: the item's).
  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView AValeur) { FCaption = AValeur; }
  // The caption the entry sorts by.
  String CaptionTri() const;
  // The picture (-1: the item's own) and the one shown while the entry is disabled.
  int32_t ImageInd = -1;
  int32_t ImageEna = -1;
  // An entry without item that groups these as a sub-menu.
  bool EstGroupement() const { return FMenuItem == nullptr && FSousMenus != nullptr; }
  // The sub-entries, made on first use.
  TListeMenuContextuelItem& ListeSousMenus();
  TListeMenuContextuelItem* SousMenus() const { return FSousMenus.get(); }
  // True for a grouping entry, else the item's flags; writing sets the item's.
  bool GetVisible() const;
  void SetVisible(bool AValeur);
  bool GetEnabled() const;
  void SetEnabled(bool AValeur);

 private:
  TMenuItem* FMenuItem;
  uint32_t FGroupe;
  uint32_t FRang;
  String FCaption;
  std::unique_ptr<TListeMenuContextuelItem> FSousMenus;
};

// Entries, owned.
class TListeMenuContextuelItem {
 public:
  TListeMenuContextuelItem();
  ~TListeMenuContextuelItem();
  TListeMenuContextuelItem(const TListeMenuContextuelItem&) = delete;
  TListeMenuContextuelItem& operator=(const TListeMenuContextuelItem&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FEntrees.size()); }
  TMenuContextuelItem* Items(int32_t AIndex) const { return FEntrees.at(static_cast<size_t>(AIndex)).get(); }
  TMenuContextuelItem* Ajouter(TMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang, StringView ACaption = {});
  // A grouping entry (no item): its sub-menu takes the entries added to ListeSousMenus().
  TMenuContextuelItem* AjouterGroupement(StringView ACaption, uint32_t AGroupe, uint32_t ARang);
  void Supprimer(TMenuContextuelItem* AEntree);
  void Clear() { FEntrees.clear(); }
  // The entries in menu order: group, order value, caption (locale, case ignored); stable.
  std::vector<TMenuContextuelItem*> Triees() const;
  TCustomImageList* ImageList = nullptr;

 private:
  std::vector<std::unique_ptr<TMenuContextuelItem>> FEntrees;
};

class TMenuContextuel : public TObjetInterfacable {
 public:
  // Binds the model to the popup menu: it becomes the menu's OnInitBeforePopup.
  TMenuContextuel(bool AAutoLiberation, TKVPopupMenu* AMenu);
  ~TMenuContextuel() override;

  TKVPopupMenu* Menu() const { return FMenu; }
  TListeMenuContextuelItem& Liste() { return FListe; }
  TMenuContextuelItem* Ajouter(TMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang, StringView ACaption = {}) {
    return FListe.Ajouter(AMenuItem, AGroupe, ARang, ACaption);
  }
  // Rebuilds the popup's items from the entries (done before each opening).
  void Construire();

  std::function<void(TMenuContextuel* AModele)> OnAvantConstruction;
  std::function<void(TKVPopupMenu* AMenu)> OnApresConstruction;

  // Told before every rebuild (the application's main window listens).
  static inline std::function<void()> NotificationAvantConstruction;

 protected:
  // Copies the caption, handler, state, pictures and tag, then the children.
  virtual void CopierElement(const TMenuItem* ASource, TMenuItem* ADestination);
  // Visible, and every ancestor visible and enabled.
  virtual bool EstVisible(const TMenuItem* AElement);
  // A new item owned by AProprietaire (the popup menu when nil).
  virtual TMenuItem* NouvelElement(TComponent* AProprietaire);

 private:
  void AjouterEntree(TMenuContextuelItem* AEntree, TMenuItem* AParent);
  TMenuItem* CopieDe(const TMenuItem* ASource, TMenuItem* AParent);
  int32_t ImageEntree(TMenuContextuelItem* AEntree);

  TKVPopupMenu* FMenu;
  TListeMenuContextuelItem FListe;
};
