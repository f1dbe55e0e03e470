/*
 * Rebuilds a popup menu from a list of registered entries when the popup is about to open. The
 * constructor hooks Construire to the menu's OnInitBeforePopup; Construire empties the menu, walks
 * the entries in the order given by Triees and lets AjouterEntree add a copy of the entry's item,
 * or a sub-menu for a grouping entry. Copying goes through CopierElement, which recurses into
 * children, and the entry's own caption and picture are laid over the copy afterwards. The copies
 * take the state the source items have at that moment, so a later change shows at the next
 * opening.
 */
#include "MenuContextuel.h"

#include <algorithm>

#include "base/TexteLocale.h"

namespace {

// The state of the grouping entries' sub-menu items, taken together.
bool UnAssocieVisible(const TMenuItem* AElement) {
  // Separators do not count, so a sub-menu left with nothing but lines, or with no items, reads as
  // not visible.
  return std::any_of(AElement->Elements().begin(), AElement->Elements().end(),
                     [](const TMenuItem* e) { return !e->IsLine() && e->GetVisible(); });
}

// Reads the registered items themselves, not their copies. One enabled item is enough; entries
// without an item are passed over, and an empty list gives false.
bool UnAssocieActif(const TListeMenuContextuelItem& AListe) {
  for (int32_t i = 0; i < AListe.Count(); ++i) {
    const TMenuContextuelItem* e = AListe.Items(i);
    if (e->MenuItem() != nullptr && e->MenuItem()->GetEnabled()) return true;
  }
  return false;
}

}  // namespace

TMenuContextuelItem::TMenuContextuelItem(TMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang)
    : FMenuItem(AMenuItem), FGroupe(AGroupe), FRang(ARang) {}

TMenuContextuelItem::~TMenuContextuelItem() = default;

String TMenuContextuelItem::CaptionTri() const {
  if (!FCaption.empty() || FMenuItem == nullptr) return FCaption;
  return FMenuItem->GetCaption();
}

// Calling this on an entry without an item turns it into a grouping entry, since EstGroupement
// tests that the list exists, not that it has content.
TListeMenuContextuelItem& TMenuContextuelItem::ListeSousMenus() {
  if (!FSousMenus) FSousMenus = std::make_unique<TListeMenuContextuelItem>();
  return *FSousMenus;
}

bool TMenuContextuelItem::GetVisible() const {
  return EstGroupement() || FMenuItem == nullptr || FMenuItem->GetVisible();
}

// Writes to the item the entry points to, so the change also shows wherever that item itself is
// used.
void TMenuContextuelItem::SetVisible(bool AValeur) {
  if (FMenuItem != nullptr) FMenuItem->SetVisible(AValeur);
}

bool TMenuContextuelItem::GetEnabled() const {
  return EstGroupement() || FMenuItem == nullptr || FMenuItem->GetEnabled();
}

void TMenuContextuelItem::SetEnabled(bool AValeur) {
  if (FMenuItem != nullptr) FMenuItem->SetEnabled(AValeur);
}

// ---------------------------------------------------------------------------

TListeMenuContextuelItem::TListeMenuContextuelItem() = default;

TListeMenuContextuelItem::~TListeMenuContextuelItem() = default;

TMenuContextuelItem* TListeMenuContextuelItem::Ajouter(TMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang,
                                                       StringView ACaption) {
  // Entries are held by pointer, so the address returned here stays valid while the vector grows,
  // until Supprimer or Clear destroys the entry.
  FEntrees.push_back(std::make_unique<TMenuContextuelItem>(AMenuItem, AGroupe, ARang));
  FEntrees.back()->SetCaption(ACaption);
  return FEntrees.back().get();
}

TMenuContextuelItem* TListeMenuContextuelItem::AjouterGroupement(StringView ACaption, uint32_t AGroupe,
                                                                 uint32_t ARang) {
  TMenuContextuelItem* e = Ajouter(nullptr, AGroupe, ARang, ACaption);
  // Creates the still empty sub-list at once; without it the entry would have neither item nor
  // group and AjouterEntree would skip it.
  e->ListeSousMenus();
  return e;
}

void TListeMenuContextuelItem::Supprimer(TMenuContextuelItem* AEntree) {
  // Matches by address and destroys the entry. A pointer not in this list, such as a sub-menu's
  // entry, changes nothing.
  std::erase_if(FEntrees, [&](const auto& e) { return e.get() == AEntree; });
}

std::vector<TMenuContextuelItem*> TListeMenuContextuelItem::Triees() const {
  struct TCle {
    TMenuContextuelItem* Entree;
    String Caption;
  };
  // The captions are read once; the comparisons use the thread's cached collator.
  std::vector<TCle> LCles;
  LCles.reserve(FEntrees.size());
  for (const auto& e : FEntrees) LCles.push_back({e.get(), e->CaptionTri()});
  // Group and order value decide before the caption: (2,10), (1,20), (1,10) come out as (1,10),
  // (1,20), (2,10). Full ties keep their order of registration.
  std::stable_sort(LCles.begin(), LCles.end(), [](const TCle& A, const TCle& B) {
    if (A.Entree->Groupe() != B.Entree->Groupe()) return A.Entree->Groupe() < B.Entree->Groupe();
    if (A.Entree->Rang() != B.Entree->Rang()) return A.Entree->Rang() < B.Entree->Rang();
    return ComparerTexteLocale(A.Caption, B.Caption, true, false) < 0;
  });
  std::vector<TMenuContextuelItem*> r;
  r.reserve(LCles.size());
  for (const TCle& c : LCles) r.push_back(c.Entree);
  return r;
}

// ---------------------------------------------------------------------------

TMenuContextuel::TMenuContextuel(bool AAutoLiberation, TKVPopupMenu* AMenu)
    : TObjetInterfacable(AAutoLiberation), FMenu(AMenu) {
  FMenu->OnInitBeforePopup = [this](TComponent*) { Construire(); };
}

TMenuContextuel::~TMenuContextuel() = default;

void TMenuContextuel::Construire() {
  if (NotificationAvantConstruction) NotificationAvantConstruction();
  FMenu->Items()->Clear();
  const std::vector<TMenuContextuelItem*> LEntrees = FListe.Triees();
  if (OnAvantConstruction) OnAvantConstruction(this);
  // A menu that already has its own image list keeps it.
  if (FMenu->GetImages() == nullptr) FMenu->SetImages(FListe.ImageList);
  for (size_t i = 0; i < LEntrees.size(); ++i) {
    // Groups 1, 1, 2 give one separator, before the third entry; the i > 0 test keeps one from
    // opening the menu.
    if (i > 0 && LEntrees[i]->Groupe() != LEntrees[i - 1]->Groupe()) NouvelElement(nullptr)->SetCaption(u"-");
    AjouterEntree(LEntrees[i], FMenu->Items());
  }
  if (OnApresConstruction) OnApresConstruction(FMenu);
}

TMenuItem* TMenuContextuel::NouvelElement(TComponent* AProprietaire) {
  TMenuItem* e = Creer<TMenuItem>(AProprietaire != nullptr ? AProprietaire : FMenu);
  // Without an owner the item also goes into the menu's top level; a caller that passes one must
  // add the item to its parent itself.
  if (AProprietaire == nullptr) FMenu->Items()->Add(e);
  return e;
}

TMenuItem* TMenuContextuel::CopieDe(const TMenuItem* ASource, TMenuItem* AParent) {
  TMenuItem* LCopie = Creer<TMenuItem>(FMenu);
  AParent->Add(LCopie);
  CopierElement(ASource, LCopie);
  return LCopie;
}

void TMenuContextuel::AjouterEntree(TMenuContextuelItem* AEntree, TMenuItem* AParent) {
  TMenuItem* LElement;
  if (AEntree->EstGroupement()) {
    LElement = Creer<TMenuItem>(FMenu);
    AParent->Add(LElement);
    const std::vector<TMenuContextuelItem*> LSous = AEntree->SousMenus()->Triees();
    for (size_t i = 0; i < LSous.size(); ++i) {
      // Sub-entries without an item are skipped, so a grouping entry nested in another is not
      // shown.
      if (LSous[i]->MenuItem() == nullptr) continue;
      if (i > 0 && LSous[i]->Groupe() != LSous[i - 1]->Groupe()) AjouterElementMenu(LElement, u"-");
      TMenuItem* LSousElement = CopieDe(LSous[i]->MenuItem(), LElement);
      if (!LSous[i]->GetCaption().empty()) LSousElement->SetCaption(LSous[i]->GetCaption());
      LSousElement->SetImageIndex(ImageEntree(LSous[i]));
    }
    // Must follow the loop, as it looks at the copies just added.
    LElement->SetVisible(UnAssocieVisible(LElement));
  } else if (AEntree->MenuItem() != nullptr) {
    LElement = CopieDe(AEntree->MenuItem(), AParent);
  } else {
    return;
  }
  // Comes after the copy, which has already set the source's caption and picture; an empty entry
  // caption leaves the source's in place.
  if (!AEntree->GetCaption().empty()) LElement->SetCaption(AEntree->GetCaption());
  LElement->SetImageIndex(ImageEntree(AEntree));
}

// With ImageInd 5 and ImageEna 6, an enabled item shows 5 and a disabled one 6. If ImageInd is -1
// the item's own index is used, and if that is -1 too there is no picture in either state.
int32_t TMenuContextuel::ImageEntree(TMenuContextuelItem* AEntree) {
  int32_t LImage = AEntree->ImageInd;
  if (LImage == -1 && AEntree->MenuItem() != nullptr) LImage = AEntree->MenuItem()->GetImageIndex();
  if (LImage == -1) return LImage;
  const bool LActive = AEntree->EstGroupement() ? UnAssocieActif(*AEntree->SousMenus())
                                                : AEntree->MenuItem() == nullptr || AEntree->MenuItem()->GetEnabled();
  return LActive ? LImage : AEntree->ImageEna;
}

// The copy leaves its original parents behind, so their state is folded into its visibility here.
// The element's own disabled state does not hide it.
bool TMenuContextuel::EstVisible(const TMenuItem* AElement) {
  if (!AElement->GetVisible()) return false;
  for (const TMenuItem* p = AElement->GetParent(); p != nullptr; p = p->GetParent())
    if (!p->GetVisible() || !p->GetEnabled()) return false;
  return true;
}

void TMenuContextuel::CopierElement(const TMenuItem* ASource, TMenuItem* ADestination) {
  ADestination->SetCaption(ASource->GetCaption());
  // An action takes precedence over the source's OnClick; the handler keeps a pointer to the
  // action and runs it at click time.
  if (ASource->GetAction() != nullptr) {
    TCustomAction* LAction = ASource->GetAction();
    ADestination->OnClick = [LAction](TComponent*) { LAction->Execute(); };
  } else {
    ADestination->OnClick = ASource->OnClick;
  }
  ADestination->SetVisible(EstVisible(ASource));
  ADestination->SetEnabled(ASource->GetEnabled());
  ADestination->SetChecked(ASource->GetChecked());
  ADestination->SetShortCut(ASource->GetShortCut());
  ADestination->SetHint(ASource->GetHint());
  if (ASource->GetSubMenuImages() != nullptr) {
    // The copy gets an image list of its own and takes ownership of it, so it does not depend on
    // the source's list staying alive.
    auto LImages = std::make_unique<TCustomImageList>(nullptr);
    LImages->Assign(*ASource->GetSubMenuImages());
    ADestination->SetSubMenuImagesPossedees(std::move(LImages));
  }
  ADestination->SetImageIndex(ASource->GetImageIndex());
  ADestination->SetTag(ASource->GetTag());
  for (const TMenuItem* LEnfant : ASource->Elements()) {
    // Passing FMenu as owner, rather than null, keeps the child out of the menu's top level; it is
    // then added under its copied parent.
    TMenuItem* LCopie = NouvelElement(FMenu);
    ADestination->Add(LCopie);
    CopierElement(LEnfant, LCopie);
  }
}
