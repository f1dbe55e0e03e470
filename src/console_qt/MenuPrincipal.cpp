/*
 * Builds the menu tree from paths of captions and mirrors its visible top level in a tool bar.
 * AjouterMenus walks the paths, places items by group through InsererMenu and records them under
 * their origin; RetirerMenus deletes what that record holds. Visibility flows upward: a parent's
 * action updates its children, then shows or hides the parent. The bar does not watch the tree, so
 * Reconstruire must be called after a change of the top level.
 */
#include "console_qt/MenuPrincipal.h"

#include <algorithm>

#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "console_qt/StructureMenu.h"
#include "controls/TuningEcranPrincipaux2022.h"

// --- TActionVerifierFilsVisible

TActionVerifierFilsVisible::TActionVerifierFilsVisible(TComponent* AOwner, StringView ALibelle, TMenuItem* AMenu)
    : TCustomAction(AOwner), Libelle(ALibelle), Menu(AMenu) {
  SetCaption(ALibelle);
  // Does nothing, so that the item stays enabled.
  OnExecute = [](TComponent*) {};
}

// Works depth first: updating a child's action may run this method on a nested parent, so a
// child's visibility is fresh when it is read. Separators do not count, so a menu left with
// nothing else to show hides.
bool TActionVerifierFilsVisible::Update() {
  SetCaption(Libelle);
  // Without children the visibility stays as it was. OuvrirMenu empties the menu while its popup
  // is open, and this return keeps the item from hiding meanwhile.
  if (Menu == nullptr || Menu->Count() == 0) return true;
  bool LVisible = false;
  for (TMenuItem* e : Menu->Elements()) {
    if (TCustomAction* a = e->GetAction()) a->Update();
    LVisible = LVisible || (e->GetVisible() && !e->IsLine());
  }
  if (LVisible != GetVisible()) SetVisible(LVisible);
  return true;
}

// --- TMenuPrincipal

TMenuPrincipal::TMenuPrincipal(TComponent* AOwner)
    : TComponent(AOwner), FRacine(std::make_unique<TKVPopupMenu>(nullptr)) {}

TMenuPrincipal::~TMenuPrincipal() = default;

TMenuItem* TMenuPrincipal::AjouterMenu(StringView ACaption) { return AjouterElementMenu(Items(), ACaption); }

int32_t TMenuPrincipal::GroupIndex(const TMenuItem* AItem) const {
  const auto it = FGroupes.find(AItem);
  return it == FGroupes.end() ? 0 : it->second;
}

void TMenuPrincipal::InsererMenu(TMenuItem* AParent, TMenuItem* AItem, int32_t AGroupIndex) {
  const auto Comparer = [&](const TMenuItem* e) {
    // Groups compare by their low eight bits, while FGroupes keeps the full number: 256 sorts as
    // 0, and -1 as 255.
    const auto LGroupe = static_cast<uint8_t>(AGroupIndex);
    const auto LGroupeExistant = static_cast<uint8_t>(GroupIndex(e));
    if (LGroupe != LGroupeExistant) return LGroupe < LGroupeExistant ? -1 : 1;
    // A new separator goes before the first item of its group; the next test then sends later
    // commands of the group past it.
    if (AItem->IsLine()) return -1;
    if (e->IsLine()) return 1;
    if (!AItem->AClic() && AItem->Count() == 0) return -1;
    if (e->AClic() || e->Count() > 0) {
      const int32_t c = ComparerTexteLocale(AItem->GetCaption(), e->GetCaption(), true, false);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return 1;
  };
  // The first item that must follow AItem gives the place, else the end. Among commands A and C of
  // one group, B compares 1 against A and -1 against C, so it lands at index 1. A caption equal to
  // an existing one goes after it.
  int32_t LPlace = AParent->Count();
  for (int32_t i = 0; i < AParent->Count(); ++i)
    if (Comparer(AParent->Items(i)) < 0) {
      LPlace = i;
      break;
    }
  AParent->Insert(LPlace, AItem);
  FGroupes[AItem] = AGroupIndex;
}

TMenuItem* TMenuPrincipal::AjouterSeparateur(TypeGenreSousAffichage AGenre, TMenuItem* AParent, int32_t AGroupIndex) {
  TMenuItem* s = Creer<TMenuItem>(this);
  s->SetCaption(u"-");
  InsererMenu(AParent, s, AGroupIndex);
  FMenusMemorises[static_cast<size_t>(AGenre)].push_back(s);
  return s;
}

void TMenuPrincipal::AjouterInfosMenus(TypeGenreSousAffichage AGenre, const TypeInfosMenus& AInfos) {
  auto& LMemorises = FMenusMemorises[static_cast<size_t>(AGenre)];
  TMenuItem* LNiveau = Items();
  for (const TypeInfosMenuPere& p : AInfos.MenusPeres) {
    // A level found by caption is reused without being recorded again, and the Break and
    // GroupIndex given for it are ignored.
    TMenuItem* LItem = LNiveau->Find(p.Caption);
    if (LItem == nullptr) {
      if (p.Break) AjouterSeparateur(AGenre, LNiveau, p.GroupIndex);
      LItem = Creer<TMenuItem>(this);
      LItem->SetAction(Creer<TActionVerifierFilsVisible>(LItem, p.Caption, LItem));
      InsererMenu(LNiveau, LItem, p.GroupIndex);
      LMemorises.push_back(LItem);
    }
    LNiveau = LItem;
  }
  for (const TypeAction& a : AInfos.Actions) {
    const int32_t LGroupe = a.Action != nullptr ? static_cast<int32_t>(a.Action->GetTag()) : 0;
    if (a.Options.Contains(OFM_Break)) AjouterSeparateur(AGenre, LNiveau, LGroupe);
    TMenuItem* LItem = Creer<TMenuItem>(this);
    LItem->SetAction(a.Action);
    if (a.Options.Contains(OFM_Elevation) && IndexImageElevation >= 0) LItem->SetImageIndex(IndexImageElevation);
    InsererMenu(LNiveau, LItem, LGroupe);
    LMemorises.push_back(LItem);
  }
}

void TMenuPrincipal::AjouterMenus(TypeGenreSousAffichage AGenre, const std::vector<TypeInfosMenus>& AInfosMenus) {
  for (const TypeInfosMenus& i : AInfosMenus) AjouterInfosMenus(AGenre, i);
  MettreAJourActions();
}

void TMenuPrincipal::RetirerMenus(TypeGenreSousAffichage AGenre) {
  auto& LMemorises = FMenusMemorises[static_cast<size_t>(AGenre)];
  // The last added first: a parent goes after its commands.
  for (auto it = LMemorises.rbegin(); it != LMemorises.rend(); ++it) {
    // The key is the item's address: a stale entry would give its group to a later item allocated
    // there by AjouterMenu, which writes no entry.
    FGroupes.erase(*it);
    delete *it;  // leaves its parent
  }
  LMemorises.clear();
}

void TMenuPrincipal::MettreAJourActions() {
  for (TMenuItem* m : Items()->Elements()) {
    MettreAJourActionsMenu(m);
    if (TCustomAction* a = m->GetAction()) a->Update();
  }
}

// --- TBarreMenuPrincipal

TBarreMenuPrincipal::TBarreMenuPrincipal(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetShowCaption(false);
}

void TBarreMenuPrincipal::SetMenu(TMenuPrincipal* AMenu) {
  FMenu = AMenu;
  Reconstruire();
}

// Visibility is refreshed first, since it decides which buttons exist. If the same items show in
// the same order, the bar is kept and takes the new captions; otherwise it is deleted, and a
// pointer obtained earlier from Barre() is no longer valid.
void TBarreMenuPrincipal::Reconstruire() {
  if (FMenu == nullptr) return;
  FMenu->MettreAJourActions();
  std::vector<TMenuItem*> LVisibles;
  for (TMenuItem* m : FMenu->Items()->Elements())
    if (m->GetVisible()) LVisibles.push_back(m);
  if (FBarre != nullptr && LVisibles == FMenusBoutons) {
    for (size_t i = 0; i < LVisibles.size(); ++i)
      FBarre->Bouton(static_cast<int32_t>(i)).Caption = LVisibles[i]->GetCaption();
    FBarre->BoutonsModifies();
    return;
  }
  delete FBarre;
  FBarre = Creer<TKVToolBar>(this);
  FBarre->SetParent(this);
  FBarre->SetAlign(alClient);
  FBarre->SetJeuCouleurs(JeuxCouleurs);
  AppliquerLook();
  FMenusBoutons = LVisibles;
  for (TMenuItem* m : LVisibles)
    FBarre->AjouterBouton(m->GetCaption(), [this, m](TComponent*) {
      // Buttons are added in the order of FMenusBoutons, so the item's position there, looked up
      // at the click, is its button's index.
      const TKVToolButton& b = FBarre->Bouton(
          static_cast<int32_t>(std::find(FMenusBoutons.begin(), FMenusBoutons.end(), m) - FMenusBoutons.begin()));
      const QPoint P = FBarre->mapToGlobal(QPoint(b.Rect.Left, b.Rect.Bottom));
      OuvrirMenu(m, TPoint{P.x(), P.y()});
    });
}

void TBarreMenuPrincipal::AppliquerLook2022(bool AActive) {
  FLook2022 = true;
  FActive = AActive;
  SetColor(CouleursNeutres[8]);
  AppliquerLook();
}

void TBarreMenuPrincipal::AppliquerLook() {
  if (!FLook2022 || FBarre == nullptr) return;
  FBarre->SetCouleur(CouleursNeutres[8]);
  AppliquerLookBarre2022(FBarre, FActive);
  FBarre->Invalidate();
}

void TBarreMenuPrincipal::OuvrirMenu(TMenuItem* AMenu, TPoint APoint) {
  if (FMenu == nullptr || FOuvert != nullptr) return;
  MettreAJourActionsMenu(AMenu);
  // The menu's items show in a popup of their own while it is open, then come back.
  TKVPopupMenu LPopup(nullptr);
  FOuvert = &LPopup;
  std::vector<TMenuItem*> LElements = AMenu->Elements();
  for (TMenuItem* e : LElements) {
    AMenu->Remove(e);
    LPopup.Items()->Add(e);
  }
  // Declared after LPopup, so it runs first on leaving, even through an exception: the items are
  // back in AMenu, in the same order, before the popup is destroyed.
  const auto LRetour = SurSortie([&] {
    FOuvert = nullptr;
    std::vector<TMenuItem*> LRestants = LPopup.Items()->Elements();
    for (TMenuItem* e : LRestants) {
      LPopup.Items()->Remove(e);
      AMenu->Add(e);
    }
  });
  LPopup.Popup(APoint.X, APoint.Y);
}
