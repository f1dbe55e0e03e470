// A menu declared by sectors and built from that declaration.
//
// Commands are not laid out by hand: each goes into a named sector with a
// position rule (auDebut: before the sector's items, the last added first;
// aLaSuite: after them in order of addition, before the aLaFin ones; aLaFin:
// last, in order of addition), each sector sits in a container sector, and
// MettreAJourMenu builds the menu items in that order, a separator before the
// items of each sector that asks for one. Rebuilding keeps the items already
// made and moves them into place, so emptying a sector or adding a command
// does not recreate the others; a separator left where it no longer belongs
// goes.
//
//   TStructureMenu S;
//   S.AjouterSecteurs(u"Menu", {u"Config", u"APropos"});
//   S.AjouterActionMenu(u"APropos", ActionAPropos, aLaFin);
//   S.AjouterActionMenu(u"Config", ActionHttp, aLaFin);
//   S.MettreAJourMenu(MenuConfiguration, nullptr);   // "Http", "-", "A propos"
//
// Sector names are identifiers, never shown, compared without case. The items
// built belong to the menu they were put in; the structure frees the items of
// the elements it removes. GUI thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/Chaine.h"
#include "controls/ListeActions.h"

class TMenuItem;

enum class TypePositionDansSecteur : uint8_t { auDebut, aLaSuite, aLaFin };
using enum TypePositionDansSecteur;

class TStructureMenu {
 public:
  struct TypeElement {
    String libelle;  // non-empty for a sub-menu
    TMenuItem* item = nullptr;
    TCustomAction* action = nullptr;  // not owned
    int32_t secteur = -1;
    TypePositionDansSecteur position = aLaFin;
  };
  struct TypeSecteur {
    String libelle;
    int32_t pere = -1;
    bool separat = false;
  };

  TStructureMenu() = default;
  ~TStructureMenu();
  TStructureMenu(const TStructureMenu&) = delete;
  TStructureMenu& operator=(const TStructureMenu&) = delete;

  // Declares each sector inside AConteneur (made at top level when not declared yet).
  void AjouterSecteurs(StringView AConteneur, std::initializer_list<StringView> ASecteurs);
  // The element's index; -1 (nothing added) when the sector AConteneur is not declared.
  int32_t AjouterActionMenu(StringView AConteneur, TCustomAction* AAction, TypePositionDansSecteur APosition);
  // Removes the elements of a sector and of the sectors inside it, freeing their items; the sectors stay.
  void ViderContenu(StringView AConteneur);
  // Whether a separator precedes the sector (nothing for a sector not declared).
  void SetSeparateur(StringView ASecteur, bool AAvecSeparateur);
  // Builds the items of the sector ASecteur (nil: of everything) under ATopMenu.
  void MettreAJourMenu(TMenuItem* ATopMenu, const String* ASecteur);

  const std::vector<TypeElement>& Elements() const { return FElements; }
  const std::vector<TypeSecteur>& Secteurs() const { return FSecteurs; }
  // Element indexes in display order.
  const std::vector<int32_t>& RangElements() const { return FRangElems; }
  // Sector indexes in display order.
  const std::vector<int32_t>& RangSecteurs() const { return FRangSects; }

 private:
  int32_t IndexSecteur(StringView ANom) const;
  int32_t AjouterSecteur(int32_t APere, StringView ANom);
  void AjouterSecteurDans(StringView AConteneur, StringView ANom);
  int32_t AjouterElement(StringView ALibelle, TCustomAction* AAction, int32_t ASecteur,
                         TypePositionDansSecteur APosition);
  bool EstDans(int32_t ASecteur, int32_t AConteneur) const;
  int32_t RangSecteur(int32_t ASecteur) const;
  size_t ConstruireMenu(TMenuItem* ATopMenu, int32_t ASecteur, size_t APlace);
  void OublierItem(TMenuItem* AItem);

  std::vector<TypeElement> FElements;
  std::vector<TypeSecteur> FSecteurs;
  std::vector<int32_t> FRangSects;
  std::vector<int32_t> FRangElems;
};

// Lets every item of the menu update its action, down the tree (before a menu shows).
void MettreAJourActionsMenu(TMenuItem* AMenu);

// The action of a menu the structure built (owned by that item, with its caption): when the menu updates, its
// items update their actions; the separators left first, last or doubled by hidden items fold when the menu
// shows (the popup collapses them).
class TAction_RethinkLines : public TCustomAction {
 public:
  explicit TAction_RethinkLines(TMenuItem* AMenuItem);
  bool Update() override;
  // Gives AMenuItem a new one (freeing the one it had).
  static void Attacher(TMenuItem* AMenuItem);

 private:
  TMenuItem* FMenuItem;
};
