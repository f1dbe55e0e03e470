/*
 * Turns an action list into menu items, creating the category sub-menus on the way. ConstruireMenu
 * first merges the pictures and notes how their indexes moved, then places one item per action
 * through SousMenuCategorie, and finally updates the sub-menus it created. Each of those carries a
 * THackedAction that shows or hides it according to its children.
 */
#include "UtilAffichageListeActions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/LectureEntier.h"

namespace {

// The action of a category sub-menu: shows its item while one of the item's
// children shows.
class THackedAction : public TCustomAction {
 public:
  THackedAction(TComponent* AOwner, TMenuItem* AElement) : TCustomAction(AOwner), FElement(AElement) {}
  // A child's action is updated before its visibility is read, which also works through nested
  // sub-menus. Separators do not count, and the loop stops at the first visible child, leaving the
  // later ones not updated here.
  bool Update() override {
    const bool r = TCustomAction::Update();
    bool LVisible = false;
    for (TMenuItem* LEnfant : FElement->Elements()) {
      if (LEnfant->GetAction() != nullptr) LEnfant->GetAction()->Update();
      if (LEnfant->GetVisible() && !LEnfant->IsLine()) {
        LVisible = true;
        break;
      }
    }
    SetVisible(LVisible);
    return r;
  }

 private:
  TMenuItem* FElement;
};

using TCorrespondanceImages = std::map<int32_t, int32_t>;

int32_t ImageCorrigee(const TCorrespondanceImages& ACorrespondance, int32_t AIndex) {
  auto it = ACorrespondance.find(AIndex);
  return it == ACorrespondance.end() ? AIndex : it->second;
}

// The innermost sub-menu of a category (AMenuPere when it names none), made as needed.
TMenuItem* SousMenuCategorie(TActionList* AListe, TMenuItem* AMenuPere, StringView ACategorie,
                             const TCorrespondanceImages& ACorrespondance, std::vector<TMenuItem*>& ACrees) {
  if (ACategorie.find(u'/') == StringView::npos) return AMenuPere;
  TMenuItem* LMenu = AMenuPere;
  // The part before the first "/" is dropped: "A/B/C<3>" gives sub-menu B, then C inside it with
  // image 3, corrected by the map.
  size_t LDebut = ACategorie.find(u'/') + 1;
  for (;;) {
    const size_t LFin = ACategorie.find(u'/', LDebut);
    const StringView LPartie = ACategorie.substr(LDebut, LFin == StringView::npos ? StringView::npos : LFin - LDebut);
    StringView LTitre = LPartie;
    int32_t LImage = -1;
    const size_t LChevron = LPartie.find(u'<');
    if (LChevron != StringView::npos) {
      LTitre = LPartie.substr(0, LChevron);
      // The text after "<" without its last character (the ">").
      StringView LNombre = LPartie.substr(LChevron + 1);
      if (!LNombre.empty()) LNombre.remove_suffix(1);
      int64_t LValeur = 0;
      // Text that is not a number, or does not fit 32 bits, leaves the image at -1.
      if (TryTexteEnEntier64(LNombre, LValeur) && LValeur >= INT32_MIN && LValeur <= INT32_MAX)
        LImage = ImageCorrigee(ACorrespondance, static_cast<int32_t>(LValeur));
    }
    // An existing sub-menu is reused as it stands, so the image index given when it was created
    // stays.
    TMenuItem* LSous = LMenu->Find(LTitre);
    if (LSous == nullptr) {
      LSous = AjouterElementMenu(LMenu, LTitre);
      auto* LAction = Creer<THackedAction>(AListe, LSous);
      LAction->SetCaption(LTitre);
      LAction->SetImageIndex(LImage);
      LSous->SetAction(LAction);
      ACrees.push_back(LSous);
    }
    LMenu = LSous;
    if (LFin == StringView::npos) return LMenu;
    LDebut = LFin + 1;
  }
}

}  // namespace

int32_t TUtilAffichageListeActions::ConstruireMenu(TActionList* AListeActions, TMenuItem* AMenuPere,
                                                   bool AAvecSeparateur) {
  // Nothing to add leaves the menu untouched, without even a separator.
  if (AListeActions == nullptr || AListeActions->ActionCount() == 0) return 0;
  TCorrespondanceImages LCorrespondance;
  if (AMenuPere->Count() == 0 && AMenuPere->GetSubMenuImages() != nullptr) AMenuPere->SetSubMenuImages(nullptr);
  TCustomImageList* LImagesListe = AListeActions->GetImages();
  if (LImagesListe != nullptr) {
    TCustomImageList* LImagesMenu = AMenuPere->GetSubMenuImages();
    if (LImagesMenu == nullptr) {
      // The menu gets its own copy, so pictures merged into it later do not end up in the action
      // list's images. Indexes stay the same, and the map stays empty.
      auto LCopie = std::make_unique<TCustomImageList>(nullptr);
      LCopie->Assign(*LImagesListe);
      AMenuPere->SetSubMenuImagesPossedees(std::move(LCopie));
    } else {
      for (int32_t i = 0; i < LImagesListe->Count(); ++i) {
        const int32_t LAvant = LImagesMenu->Count();
        LImagesMenu->Add(*LImagesListe->Image(i));
        // With 5 pictures already in the menu, the list's 0, 1 and 2 become 5, 6 and 7. A picture
        // that Add did not append maps to -1.
        LCorrespondance[i] = LImagesMenu->Count() > LAvant ? LAvant : -1;
      }
    }
  }
  int32_t LAjoutes = 0;
  if (AAvecSeparateur && AMenuPere->Count() > 0 && !AMenuPere->Items(AMenuPere->Count() - 1)->IsLine()) {
    AjouterElementMenu(AMenuPere, u"-");
    ++LAjoutes;
  }
  std::vector<TMenuItem*> LCategories;
  const TMenuItem* LPrecedent = nullptr;
  for (int32_t i = 0; i < AListeActions->ActionCount(); ++i) {
    TCustomAction* LAction = AListeActions->Actions(i);
    TMenuItem* LElement = Creer<TMenuItem>(AMenuPere->GetOwner());
    LElement->SetAction(LAction);
    LElement->SetTag(LAction->GetTag());
    if (LElement->GetImageIndex() != -1 && !LCorrespondance.empty())
      LElement->SetImageIndex(ImageCorrigee(LCorrespondance, LElement->GetImageIndex()));
    LAction->Update();
    TMenuItem* LDestination =
        SousMenuCategorie(AListeActions, AMenuPere, LAction->GetCategory(), LCorrespondance, LCategories);
    LDestination->Add(LElement);
    // Successive destinations B, B, the menu, B count 1, 1, 2, 3: coming back to a sub-menu counts
    // again.
    if (LDestination == AMenuPere || LDestination != LPrecedent) ++LAjoutes;
    LPrecedent = LDestination;
  }
  // Outer sub-menus are created before inner ones, so going backwards updates the inner ones
  // first, now that their items are in place.
  for (auto it = LCategories.rbegin(); it != LCategories.rend(); ++it) (*it)->GetAction()->Update();
  return LAjoutes;
}

void TUtilAffichageListeActions::AjouterListeImage(TCustomImageList* AListeImages, TMenuItem* AMenuPere) {
  if (AMenuPere->GetSubMenuImages() == nullptr) AMenuPere->SetSubMenuImages(AListeImages);
}
