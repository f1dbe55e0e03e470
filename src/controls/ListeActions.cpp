/*
 * Keeps image lists, actions and action lists in step with one another. An action's setters store
 * the value and then push it, through Changer, to the bound menu items. SetActionList is the one
 * place where an action joins or leaves a list, so the action's FListe and the list's FActions
 * stay two views of one link. The destructors on both sides undo that link, so either may be
 * destroyed first.
 */
#include "ListeActions.h"

#include <algorithm>

#include "controls/PopupMenu.h"
#include "drawing/Graphiques.h"

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetSize(int32_t ALargeur, int32_t AHauteur) {
  FLargeur = ALargeur;
  FHauteur = AHauteur;
}

int32_t TCustomImageList::Add(TBitmap& AImage) {
  auto LCopie = std::make_unique<TBitmap>();
  // The list keeps its own copy, so the caller may change or free AImage afterwards.
  LCopie->Assign(AImage);
  FImages.push_back(std::move(LCopie));
  return Count() - 1;
}

TBitmap* TCustomImageList::Image(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FImages[static_cast<size_t>(AIndex)].get();
}

void TCustomImageList::Assign(const TCustomImageList& ASource) {
  // Without this test, Clear would empty the very pictures about to be copied.
  if (&ASource == this) return;
  Clear();
  FLargeur = ASource.FLargeur;
  FHauteur = ASource.FHauteur;
  for (const auto& LImage : ASource.FImages) Add(*LImage);
}

void TCustomImageList::Clear() { FImages.clear(); }

// ---------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}

TCustomAction::~TCustomAction() {
  // Leaves the list first, then unbinds the menu items from the last one back. The loop ends only
  // if SetAction(nullptr) takes the item out of FClients.
  SetActionList(nullptr);
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
}

// Runs even when a setter receives the value already held. ActionChangee must not bind or unbind
// items, as that would alter FClients during the loop.
void TCustomAction::Changer() {
  for (TMenuItem* LElement : FClients) LElement->ActionChangee();
}

void TCustomAction::SetCaption(StringView AValeur) {
  FCaption = AValeur;
  Changer();
}

void TCustomAction::SetHint(StringView AValeur) {
  FHint = AValeur;
  Changer();
}

void TCustomAction::SetImageIndex(int32_t AValeur) {
  FImageIndex = AValeur;
  Changer();
}

void TCustomAction::SetVisible(bool AValeur) {
  FVisible = AValeur;
  Changer();
}

void TCustomAction::SetEnabled(bool AValeur) {
  FEnabled = AValeur;
  Changer();
}

void TCustomAction::SetChecked(bool AValeur) {
  FChecked = AValeur;
  Changer();
}

void TCustomAction::SetShortCut(int32_t AValeur) {
  FRaccourci = AValeur;
  Changer();
}

void TCustomAction::SetActionList(TActionList* AListe) {
  if (AListe == FListe) return;
  // The old list drops the action before the new one gets it, at its end, so its index there is
  // the former count.
  if (FListe != nullptr) std::erase(FListe->FActions, this);
  FListe = AListe;
  if (FListe != nullptr) FListe->FActions.push_back(this);
}

bool TCustomAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

bool TCustomAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

// ---------------------------------------------------------------------------

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  // The actions outlive the list when another component owns them.
  const std::vector<TCustomAction*> LActions = FActions;
  for (TCustomAction* LAction : LActions) LAction->FListe = nullptr;
}
