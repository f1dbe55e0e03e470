#include "MenuContextuel.h"

#include <algorithm>
#include <climits>
#include <map>

#include "base/LectureEntier.h"
#include "base/TexteLocale.h"

namespace {

// The state of the grouping entries' sub-menu items, taken together.
bool UnAssocieVisible(const TMenuItem* AElement) {
  return std::any_of(AElement->Elements().begin(), AElement->Elements().end(),
                     [](const TMenuItem* e) { return !e->IsLine() && e->GetVisible(); });
}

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

TListeMenuContextuelItem& TMenuContextuelItem::ListeSousMenus() {
  if (!FSousMenus) FSousMenus = std::make_unique<TListeMenuContextuelItem>();
  return *FSousMenus;
}

bool TMenuContextuelItem::GetVisible() const {
  return EstGroupement() || FMenuItem == nullptr || FMenuItem->GetVisible();
}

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
  FEntrees.push_back(std::make_unique<TMenuContextuelItem>(AMenuItem, AGroupe, ARang));
  FEntrees.back()->SetCaption(ACaption);
  return FEntrees.back().get();
}

TMenuContextuelItem* TListeMenuContextuelItem::AjouterGroupement(StringView ACaption, uint32_t AGroupe,
                                                                 uint32_t ARang) {
  TMenuContextuelItem* e = Ajouter(nullptr, AGroupe, ARang, ACaption);
  e->ListeSousMenus();
  return e;
}

void TListeMenuContextuelItem::Supprimer(TMenuContextuelItem* AEntree) {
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
  if (FMenu->GetImages() == nullptr) FMenu->SetImages(FListe.ImageList);
  for (size_t i = 0; i < LEntrees.size(); ++i) {
    if (i > 0 && LEntrees[i]->Groupe() != LEntrees[i - 1]->Groupe()) NouvelElement(nullptr)->SetCaption(u"-");
    AjouterEntree(LEntrees[i], FMenu->Items());
  }
  if (OnApresConstruction) OnApresConstruction(FMenu);
}

TMenuItem* TMenuContextuel::NouvelElement(TComponent* AProprietaire) {
  TMenuItem* e = Creer<TMenuItem>(AProprietaire != nullptr ? AProprietaire : FMenu);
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
      if (LSous[i]->MenuItem() == nullptr) continue;
      if (i > 0 && LSous[i]->Groupe() != LSous[i - 1]->Groupe()) AjouterElementMenu(LElement, u"-");
      TMenuItem* LSousElement = CopieDe(LSous[i]->MenuItem(), LElement);
      if (!LSous[i]->GetCaption().empty()) LSousElement->SetCaption(LSous[i]->GetCaption());
      LSousElement->SetImageIndex(ImageEntree(LSous[i]));
    }
    LElement->SetVisible(UnAssocieVisible(LElement));
  } else if (AEntree->MenuItem() != nullptr) {
    LElement = CopieDe(AEntree->MenuItem(), AParent);
  } else {
    return;
  }
  if (!AEntree->GetCaption().empty()) LElement->SetCaption(AEntree->GetCaption());
  LElement->SetImageIndex(ImageEntree(AEntree));
}

int32_t TMenuContextuel::ImageEntree(TMenuContextuelItem* AEntree) {
  int32_t LImage = AEntree->ImageInd;
  if (LImage == -1 && AEntree->MenuItem() != nullptr) LImage = AEntree->MenuItem()->GetImageIndex();
  if (LImage == -1) return LImage;
  const bool LActive = AEntree->EstGroupement() ? UnAssocieActif(*AEntree->SousMenus())
                                                : AEntree->MenuItem() == nullptr || AEntree->MenuItem()->GetEnabled();
  return LActive ? LImage : AEntree->ImageEna;
}

bool TMenuContextuel::EstVisible(const TMenuItem* AElement) {
  if (!AElement->GetVisible()) return false;
  for (const TMenuItem* p = AElement->GetParent(); p != nullptr; p = p->GetParent())
    if (!p->GetVisible() || !p->GetEnabled()) return false;
  return true;
}

void TMenuContextuel::CopierElement(const TMenuItem* ASource, TMenuItem* ADestination) {
  ADestination->SetCaption(ASource->GetCaption());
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
    auto LImages = std::make_unique<TCustomImageList>(nullptr);
    LImages->Assign(*ASource->GetSubMenuImages());
    ADestination->SetSubMenuImagesPossedees(std::move(LImages));
  }
  ADestination->SetImageIndex(ASource->GetImageIndex());
  ADestination->SetTag(ASource->GetTag());
  for (const TMenuItem* LEnfant : ASource->Elements()) {
    TMenuItem* LCopie = NouvelElement(FMenu);
    ADestination->Add(LCopie);
    CopierElement(LEnfant, LCopie);
  }
}

// ---------------------------------------------------------------------------

namespace {

// The action of a category sub-menu: shows its item while one of the item's
// children shows.
class THackedAction : public TCustomAction {
 public:
  THackedAction(TComponent* AOwner, TMenuItem* AElement) : TCustomAction(AOwner), FElement(AElement) {}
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
      if (TryTexteEnEntier64(LNombre, LValeur) && LValeur >= INT32_MIN && LValeur <= INT32_MAX)
        LImage = ImageCorrigee(ACorrespondance, static_cast<int32_t>(LValeur));
    }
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
  if (AListeActions == nullptr || AListeActions->ActionCount() == 0) return 0;
  TCorrespondanceImages LCorrespondance;
  if (AMenuPere->Count() == 0 && AMenuPere->GetSubMenuImages() != nullptr) AMenuPere->SetSubMenuImages(nullptr);
  TCustomImageList* LImagesListe = AListeActions->GetImages();
  if (LImagesListe != nullptr) {
    TCustomImageList* LImagesMenu = AMenuPere->GetSubMenuImages();
    if (LImagesMenu == nullptr) {
      auto LCopie = std::make_unique<TCustomImageList>(nullptr);
      LCopie->Assign(*LImagesListe);
      AMenuPere->SetSubMenuImagesPossedees(std::move(LCopie));
    } else {
      for (int32_t i = 0; i < LImagesListe->Count(); ++i) {
        const int32_t LAvant = LImagesMenu->Count();
        LImagesMenu->Add(*LImagesListe->Image(i));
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
    if (LDestination == AMenuPere || LDestination != LPrecedent) ++LAjoutes;
    LPrecedent = LDestination;
  }
  for (auto it = LCategories.rbegin(); it != LCategories.rend(); ++it) (*it)->GetAction()->Update();
  return LAjoutes;
}

void TUtilAffichageListeActions::AjouterListeImage(TCustomImageList* AListeImages, TMenuItem* AMenuPere) {
  if (AMenuPere->GetSubMenuImages() == nullptr) AMenuPere->SetSubMenuImages(AListeImages);
}
