/*
 * Keeps a menu as two append-ordered lists, sectors and elements, each with a second list of
 * indexes that holds its display order. Declaring a sector or adding an action inserts one index
 * at the right rank, so the build only has to walk FRangElems from left to right. A build compares
 * that walk with the items already under the menu and keeps, inserts, moves or deletes them one
 * position at a time. Sectors must be declared before actions are added to them, and changes to
 * commands or separators show only after the next MettreAJourMenu.
 */
#include "console_qt/StructureMenu.h"

#include <algorithm>

#include "base/TexteLocale.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"

namespace {
bool MemeNomSecteur(StringView A, StringView B) { return ComparerTexteLocale(A, B, true, false) == 0; }
}  // namespace

TStructureMenu::~TStructureMenu() = default;

// The first match wins; an empty name finds nothing, so an unnamed sector cannot be looked up
// here.
int32_t TStructureMenu::IndexSecteur(StringView ANom) const {
  if (ANom.empty()) return -1;
  for (size_t i = 0; i < FSecteurs.size(); ++i)
    if (MemeNomSecteur(FSecteurs[i].libelle, ANom)) return static_cast<int32_t>(i);
  return -1;
}

// Climbs the pere links until it meets AConteneur or runs out of parents. A sector counts as
// inside itself, and a negative container holds everything.
bool TStructureMenu::EstDans(int32_t ASecteur, int32_t AConteneur) const {
  if (AConteneur < 0) return true;
  for (int32_t s = ASecteur; s >= 0; s = FSecteurs[static_cast<size_t>(s)].pere)
    if (s == AConteneur) return true;
  return false;
}

int32_t TStructureMenu::RangSecteur(int32_t ASecteur) const {
  const auto it = std::find(FRangSects.begin(), FRangSects.end(), ASecteur);
  return it == FRangSects.end() ? -1 : static_cast<int32_t>(it - FRangSects.begin());
}

int32_t TStructureMenu::AjouterSecteur(int32_t APere, StringView ANom) {
  if (const int32_t i = IndexSecteur(ANom); i >= 0) {
    // A sector declared again keeps its index, and takes APere only if it had no parent so far.
    if (FSecteurs[static_cast<size_t>(i)].pere < 0 && i != APere) FSecteurs[static_cast<size_t>(i)].pere = APere;
    return i;
  }
  const auto LIndex = static_cast<int32_t>(FSecteurs.size());
  // A named sector asks for a separator from the start; SetSeparateur can turn it off.
  FSecteurs.push_back({String(ANom), APere, !ANom.empty()});
  if (APere < 0) {
    FRangSects.push_back(LIndex);
    return LIndex;
  }
  // Right after the last sector inside the container, so that the new one closes its group.
  size_t LPlace = FRangSects.size();
  // The container is inside itself, so the scan finds a place even when it has no other sector.
  // With Menu, Config in order, adding APropos to Menu gives LPlace 1, then 2, and it goes in at
  // 2.
  for (size_t p = static_cast<size_t>(std::max(RangSecteur(APere), 0)); p < FRangSects.size(); ++p)
    if (EstDans(FRangSects[p], APere)) LPlace = p + 1;
  FRangSects.insert(FRangSects.begin() + static_cast<std::ptrdiff_t>(LPlace), LIndex);
  return LIndex;
}

void TStructureMenu::AjouterSecteurDans(StringView AConteneur, StringView ANom) {
  int32_t LConteneur = -1;
  // The sector added last is compared directly, so one with an empty name, which IndexSecteur
  // refuses, can still be matched just after it was made.
  if (!FSecteurs.empty() && MemeNomSecteur(FSecteurs.back().libelle, AConteneur))
    LConteneur = static_cast<int32_t>(FSecteurs.size()) - 1;
  else
    LConteneur = IndexSecteur(AConteneur);
  if (LConteneur < 0) LConteneur = AjouterSecteur(-1, AConteneur);
  AjouterSecteur(LConteneur, ANom);
}

void TStructureMenu::AjouterSecteurs(StringView AConteneur, std::initializer_list<StringView> ASecteurs) {
  for (StringView s : ASecteurs) AjouterSecteurDans(AConteneur, s);
}

int32_t TStructureMenu::AjouterActionMenu(StringView AConteneur, TCustomAction* AAction,
                                          TypePositionDansSecteur APosition) {
  const int32_t s = IndexSecteur(AConteneur);
  if (s < 0) return -1;
  return AjouterElement({}, AAction, s, APosition);
}

int32_t TStructureMenu::AjouterElement(StringView ALibelle, TCustomAction* AAction, int32_t ASecteur,
                                       TypePositionDansSecteur APosition) {
  const auto LIndex = static_cast<int32_t>(FElements.size());
  FElements.push_back({String(ALibelle), nullptr, AAction, ASecteur, APosition});
  const int32_t LRang = RangSecteur(ASecteur);
  // Reads the element just before insertion point p, so p must be above 0.
  const auto Secteur = [&](size_t p) { return FElements[static_cast<size_t>(FRangElems[p - 1])].secteur; };
  size_t p = FRangElems.size();
  // Back over the elements of the sectors shown after this one and not inside it.
  while (p > 0 && RangSecteur(Secteur(p)) > LRang && !EstDans(Secteur(p), ASecteur)) --p;
  // Starting from the end of the sector, auDebut passes all its trailing elements and aLaSuite
  // only the aLaFin ones. With X (auDebut) and Y (aLaFin) present, an aLaSuite Z gives X, Z, Y; an
  // auDebut W then gives W, X, Z, Y.
  if (APosition == auDebut)
    while (p > 0 && Secteur(p) == ASecteur) --p;
  else if (APosition == aLaSuite)
    while (p > 0 && Secteur(p) == ASecteur && FElements[static_cast<size_t>(FRangElems[p - 1])].position == aLaFin) --p;
  FRangElems.insert(FRangElems.begin() + static_cast<std::ptrdiff_t>(p), LIndex);
  return LIndex;
}

// Compacts FElements, then renumbers FRangElems through LNouvelIndex. If element 0 of three goes
// and the order was 2, 0, 1, the new indexes are -1, 0, 1 and the order becomes 1, 0. Indexes
// handed out earlier by AjouterActionMenu may no longer fit.
void TStructureMenu::ViderContenu(StringView AConteneur) {
  const int32_t c = IndexSecteur(AConteneur);
  if (c < 0) return;
  std::vector<int32_t> LNouvelIndex(FElements.size(), -1);
  std::vector<TypeElement> LGardes;
  for (size_t i = 0; i < FElements.size(); ++i) {
    if (EstDans(FElements[i].secteur, c)) {
      delete FElements[i].item;  // leaves its parent
      continue;
    }
    LNouvelIndex[i] = static_cast<int32_t>(LGardes.size());
    LGardes.push_back(FElements[i]);
  }
  FElements = std::move(LGardes);
  std::vector<int32_t> LRang;
  for (int32_t e : FRangElems)
    if (LNouvelIndex[static_cast<size_t>(e)] >= 0) LRang.push_back(LNouvelIndex[static_cast<size_t>(e)]);
  FRangElems = std::move(LRang);
}

void TStructureMenu::SetSeparateur(StringView ASecteur, bool AAvecSeparateur) {
  if (const int32_t s = IndexSecteur(ASecteur); s >= 0) FSecteurs[static_cast<size_t>(s)].separat = AAvecSeparateur;
}

// Must run before an item is deleted, or the next build would use the freed pointer.
void TStructureMenu::OublierItem(TMenuItem* AItem) {
  for (TypeElement& e : FElements)
    if (e.item == AItem) e.item = nullptr;
}

void TStructureMenu::MettreAJourMenu(TMenuItem* ATopMenu, const String* ASecteur) {
  // Nil and an undeclared name both give -1, which selects every element.
  const int32_t s = ASecteur != nullptr ? IndexSecteur(*ASecteur) : -1;
  size_t p = 0;
  while (p < FRangElems.size() && !EstDans(FElements[static_cast<size_t>(FRangElems[p])].secteur, s)) ++p;
  ConstruireMenu(ATopMenu, s, p);
}

// Items before i are final; p is the next element to place. The return value is the first place
// not consumed, which lets a caller resume after the elements a sub-menu took.
size_t TStructureMenu::ConstruireMenu(TMenuItem* ATopMenu, int32_t ASecteur, size_t APlace) {
  int32_t i = 0;
  // Starting in the first element's sector means that no separator goes above the first group.
  int32_t LCourant = APlace < FRangElems.size() ? FElements[static_cast<size_t>(FRangElems[APlace])].secteur : -1;
  const auto Supprimer = [&](int32_t AIndex) {
    TMenuItem* m = ATopMenu->Items(AIndex);
    OublierItem(m);
    delete m;
  };
  size_t p = APlace;
  while (p < FRangElems.size() && EstDans(FElements[static_cast<size_t>(FRangElems[p])].secteur, ASecteur)) {
    TypeElement& e = FElements[static_cast<size_t>(FRangElems[p])];
    ++p;
    if (e.secteur != LCourant && !EstDans(LCourant, e.secteur)) {
      // Entering another sector (not coming back to a containing one).
      LCourant = e.secteur;
      const bool LSeparat = FSecteurs[static_cast<size_t>(LCourant)].separat;
      // A line already standing here is reused if wanted and deleted if not, so a rebuild of an
      // unchanged structure does not add a second one.
      const bool LLigne = i < ATopMenu->Count() && ATopMenu->Items(i)->IsLine();
      if (LLigne && LSeparat) {
        ++i;
      } else if (LLigne) {
        Supprimer(i);
      } else if (LSeparat) {
        TMenuItem* LSeparateur = Creer<TMenuItem>(ATopMenu->GetOwner());
        LSeparateur->SetCaption(u"-");
        ATopMenu->Insert(i++, LSeparateur);
      }
    }
    if (e.item != nullptr) {
      // An item found at or after i is kept by deleting what stands between. An element that loses
      // its item this way has its pointer cleared, and gets a new item when its turn comes.
      const int32_t j = ATopMenu->IndexOf(e.item);
      if (j >= i) {
        while (j > i && ATopMenu->IndexOf(e.item) > i) Supprimer(i);
        ++i;
        continue;
      }
      // Elsewhere: moved into place.
      if (TMenuItem* LParent = e.item->GetParent()) LParent->Remove(e.item);
    } else {
      e.item = Creer<TMenuItem>(ATopMenu->GetOwner());
    }
    ATopMenu->Insert(i++, e.item);
    if (!e.libelle.empty()) {
      e.item->SetCaption(e.libelle);
      p = ConstruireMenu(e.item, e.secteur, p);
    } else if (e.action != nullptr) {
      e.item->SetAction(e.action);
    }
  }
  while (ATopMenu->Count() > i) Supprimer(ATopMenu->Count() - 1);
  TAction_RethinkLines::Attacher(ATopMenu);
  return p;
}

// Visits the children only, not AMenu's own action: TAction_RethinkLines::Update calls this on its
// own item and would otherwise recurse without end.
void MettreAJourActionsMenu(TMenuItem* AMenu) {
  for (TMenuItem* e : AMenu->Elements()) {
    if (TCustomAction* a = e->GetAction()) a->Update();
    MettreAJourActionsMenu(e);
  }
}

TAction_RethinkLines::TAction_RethinkLines(TMenuItem* AMenuItem) : TCustomAction(AMenuItem), FMenuItem(AMenuItem) {
  SetCaption(AMenuItem->GetCaption());
  SetVisible(AMenuItem->GetVisible());
  SetEnabled(AMenuItem->GetEnabled());
  // Executing this action does nothing; its work is in Update.
  OnExecute = [](TComponent*) {};
}

bool TAction_RethinkLines::Update() {
  MettreAJourActionsMenu(FMenuItem);
  return true;
}

void TAction_RethinkLines::Attacher(TMenuItem* AMenuItem) {
  auto* LAncienne = dynamic_cast<TAction_RethinkLines*>(AMenuItem->GetAction());
  if (LAncienne == nullptr && AMenuItem->GetAction() != nullptr) return;  // an item with a command of its own
  // The new action is set before the old one is deleted, so the item does not point at a freed
  // action in between.
  AMenuItem->SetAction(Creer<TAction_RethinkLines>(AMenuItem));
  delete LAncienne;
}
