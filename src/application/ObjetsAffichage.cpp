/*
 * Manages a tree of display pages: a collection owns its pages, and a page may own one child
 * collection, with plain pointers leading back up. Each collection remembers one current page, and
 * following these from level to level gives the displayed path. Activer changes that path after
 * asking every page concerned, while Update lets the OnSetup handlers refresh texts and states,
 * then replaces a current page that has become hidden or disabled.
 */
#include "application/ObjetsAffichage.h"

#include <algorithm>

#include "base/OptionsLibrairies.h"
#include "base/TexteLocale.h"

namespace {
bool AffichagesToujoursVisibles() { return OptionsLibrairies().AffichagesToujoursVisibles; }
}  // namespace

TObjetAffichage::TObjetAffichage(StringView AIdentifiant) : FIdentifiant(AIdentifiant) {}

TObjetAffichage::~TObjetAffichage() = default;

// Takes ownership and destroys the previous child collection, if there was one; a null argument
// just removes it. The owner link set here is what GetProprietaire follows upward from the
// sub-pages.
void TObjetAffichage::SetCollectionFille(std::unique_ptr<TCollectionAffichage> ACollection) {
  FCollectionFille = std::move(ACollection);
  if (FCollectionFille) {
    FCollectionFille->FOwner = this;
    FCollectionFille->AffecterDictionnaires(FDictionnaireObjets, FExtensions);
  }
}

TCollectionAffichage& TObjetAffichage::CreerCollectionFille() {
  if (!FCollectionFille) SetCollectionFille(std::make_unique<TCollectionAffichage>(this));
  return *FCollectionFille;
}

int32_t TObjetAffichage::IndexDansCollection() const {
  return FCollection != nullptr ? FCollection->IndexOf(this) : -1;
}

bool TObjetAffichage::EstCourant() const {
  return FCollection != nullptr && FCollection->ObjetAffichageCourant() == this;
}

TObjetAffichage* TObjetAffichage::GetProprietaire() const {
  return FCollection != nullptr ? FCollection->Owner() : nullptr;
}

// The page and all its owners must be enabled and visible: one hidden ancestor is enough to make
// it inaccessible.
bool TObjetAffichage::EstAccessible() const {
  for (const TObjetAffichage* o = this; o != nullptr; o = o->GetProprietaire())
    if (!o->Actif || !o->Visible) return false;
  return true;
}

// Works in two passes: every page of the chain is asked first, and only then is anything switched.
// A refusal at any level therefore returns false with the current pages untouched.
bool TObjetAffichage::Activer(bool AAvecProprietaires, bool AParUtilisateur) {
  // The chain: the current pages below, deepest first, then the object, then its owners upward.
  std::vector<TObjetAffichage*> LChaine;
  // With owner A, this page B, its current sub-page C and C's current sub-page D, the list becomes
  // D, C, B, A; read backwards, both passes run A, B, C, D.
  for (const TCollectionAffichage* c = FCollectionFille.get(); c != nullptr && c->ObjetAffichageCourant() != nullptr;) {
    TObjetAffichage* o = c->ObjetAffichageCourant();
    LChaine.insert(LChaine.begin(), o);
    c = o->CollectionFille();
  }
  LChaine.push_back(this);
  if (AAvecProprietaires)
    for (TObjetAffichage* o = GetProprietaire(); o != nullptr; o = o->GetProprietaire()) LChaine.push_back(o);
  // Top owner first, deepest page last, for the permission and the switch alike.
  for (auto it = LChaine.rbegin(); it != LChaine.rend(); ++it) {
    if (!(*it)->OnDemandeActivation) continue;
    bool LAutorise = true;
    (*it)->OnDemandeActivation(*it, AParUtilisateur, LAutorise);
    if (!LAutorise) return false;
  }
  for (auto it = LChaine.rbegin(); it != LChaine.rend(); ++it) {
    TObjetAffichage* o = *it;
    // A page outside any collection, such as the root of the tree, was asked for permission but
    // has no current page to change.
    if (o->FCollection == nullptr) continue;
    // The outgoing page is told before the replacement, so its OnDesactivation handler still finds
    // the old current page in the collection.
    if (TObjetAffichage* LCourant = o->FCollection->ObjetAffichageCourant()) LCourant->Desactiver(AParUtilisateur);
    o->FCollection->SetObjetAffichageCourant(o);
    // The last argument is true only for the page on which Activer was called, which lets a
    // handler tell it from the owners and sub-pages brought along.
    if (o->OnActivation) o->OnActivation(o, AParUtilisateur, o == this);
  }
  return true;
}

// Goes from the page down through the current sub-pages. The current pages are not cleared, so a
// later Activer finds the same path below this page.
void TObjetAffichage::Desactiver(bool AParUtilisateur) {
  if (OnDesactivation) OnDesactivation(this, AParUtilisateur);
  if (FCollectionFille)
    if (TObjetAffichage* o = FCollectionFille->ObjetAffichageCourant()) o->Desactiver(AParUtilisateur);
}

// Finds a replacement for this page: the first enabled and visible sibling from the start of the
// collection, not the one that follows it. For hidden A, then B and C, the answer for C is B. Null
// when nothing suits.
TObjetAffichage* TObjetAffichage::GetObjetAffichageSuivant(bool AMemeNiveauSeulement) const {
  if (FCollection == nullptr) return nullptr;
  const auto LPremierFrere = [this]() -> TObjetAffichage* {
    for (int32_t i = 0; i < FCollection->Nombre(); ++i) {
      TObjetAffichage* o = FCollection->GetItemFromIndex(i);
      if (o != this && o->Actif && o->Visible) return o;
    }
    return nullptr;
  };
  TObjetAffichage* LProprietaire = GetProprietaire();
  if (AMemeNiveauSeulement || LProprietaire == nullptr) return LPremierFrere();
  // Siblings under an inaccessible owner could not be shown, so the search moves up and looks
  // among the owner's own siblings, level by level.
  if (LProprietaire->EstAccessible())
    if (TObjetAffichage* o = LPremierFrere()) return o;
  return LProprietaire->GetObjetAffichageSuivant(false);
}

TColor TObjetAffichage::GetCouleurSelection() const { return 255; }
TColor TObjetAffichage::GetCouleurFond() const { return clBtnFace; }
TColor TObjetAffichage::GetCouleurSurbrillance() const { return clHighlight; }
TColor TObjetAffichage::GetCouleurTexte() const { return 0; }

// ---------------------------------------------------------------------------

void TSetupObjetAffichage::SetActif(TObjetAffichage* AObjet, bool AActif) {
  // While the option is on, a request to disable is stored as enabled; SetVisible treats hiding in
  // the same way.
  AObjet->Actif = AActif || AffichagesToujoursVisibles();
}

void TSetupObjetAffichage::SetVisible(TObjetAffichage* AObjet, bool AVisible) {
  AObjet->Visible = AVisible || AffichagesToujoursVisibles();
}

// ---------------------------------------------------------------------------

TCollectionAffichage::TCollectionAffichage(TObjetAffichage* AOwner) : FOwner(AOwner) {}

TCollectionAffichage::~TCollectionAffichage() {
  // Objects go before the list's storage, so that their child collections never meet a half-freed parent.
  FObjetAffichageCourant = nullptr;
  while (!FList.empty()) FList.pop_back();
}

// Answers the new page's index, or -1 for a null page or an identifier already present, compared
// without case. A refused page is destroyed, since its ownership was handed over with the call.
int32_t TCollectionAffichage::Ajouter(std::unique_ptr<TObjetAffichage> AObjet) {
  if (!AObjet || GetItemFromID(AObjet->Identifiant()) != nullptr) return -1;
  AObjet->FCollection = this;
  AObjet->FDictionnaireObjets = FDictionnaireObjets;
  AObjet->FExtensions = FExtensions;
  if (AObjet->FCollectionFille) AObjet->FCollectionFille->AffecterDictionnaires(FDictionnaireObjets, FExtensions);
  FList.push_back(std::move(AObjet));
  return Nombre() - 1;
}

int32_t TCollectionAffichage::NombreVisibles() const {
  return static_cast<int32_t>(std::count_if(FList.begin(), FList.end(), [](const auto& o) { return o->Visible; }));
}

int32_t TCollectionAffichage::IndexOf(const TObjetAffichage* AObjet) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == AObjet) return static_cast<int32_t>(i);
  return -1;
}

TObjetAffichage* TCollectionAffichage::GetItemFromIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Nombre()) return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

TObjetAffichage* TCollectionAffichage::GetItemFromID(StringView AID) const {
  const String LCherche = MajusculesLocale(AID);
  for (const auto& o : FList)
    if (MajusculesLocale(o->Identifiant()) == LCherche) return o.get();
  return nullptr;
}

// Pages receive these pointers from their collection at the moment Ajouter adds them.
void TCollectionAffichage::AffecterDictionnaires(TDictionnaireObjetParClasse* ADictionnaireObjets,
                                                 TDictionnaireExtensions* AExtensions) {
  FDictionnaireObjets = ADictionnaireObjets;
  FExtensions = AExtensions;
}

// AChangements is emptied first and then gathers the changes of this level and of the child
// collections updated here. AContexte is passed as it stands to each handler.
void TCollectionAffichage::Update(void* AContexte, TypeChangementsUpdateCollectionAffichage& AChangements) {
  AChangements.Clear();
  for (const auto& LObjet : FList) {
    TObjetAffichage* o = LObjet.get();
    // Kept from before OnSetup, since the handler may write to the page directly; the comparisons
    // below detect such changes too.
    const bool LVisible = o->Visible;
    const bool LActif = o->Actif;
    const String LLibelle = o->Libelle;
    const String LLibelleSecondaire = o->LibelleSecondaire;
    const String LHint = o->Hint;
    TypeSetupObjetAffichage LSetup{true, o->Actif, false};
    if (o->OnSetup) {
      o->OnSetup(AContexte, o, LSetup);
      if (AffichagesToujoursVisibles()) LSetup.Visible = LSetup.Actif = true;
    }
    if (o->Libelle != LLibelle || o->LibelleSecondaire != LLibelleSecondaire || o->Hint != LHint)
      AChangements.Include(CUCA_Libelles);
    TCollectionAffichage* LFille = o->CollectionFille();
    // Sub-pages are updated before their parent is decided, because its visibility depends on how
    // many of them remain visible. Those of a hidden or disabled page are left as they were.
    if (LFille != nullptr && LSetup.Visible && LSetup.Actif && LFille->Nombre() > 0) {
      TypeChangementsUpdateCollectionAffichage LChangementsFille;
      LFille->Update(AContexte, LChangementsFille);
      AChangements = AChangements + LChangementsFille;
      // A visible, enabled page whose sub-pages are all hidden is hidden too.
      LSetup.Visible = LFille->NombreVisibles() > 0;
    }
    // ForcerChangement reports a change of structure even when both states are the same as before.
    if (LSetup.Visible != LVisible || LSetup.Actif != LActif || LSetup.ForcerChangement) {
      AChangements.Include(CUCA_Structure);
      TSetupObjetAffichage::SetActif(o, LSetup.Actif);
      TSetupObjetAffichage::SetVisible(o, LSetup.Visible);
    }
  }
  if (!AChangements.Contains(CUCA_Structure)) return;
  TObjetAffichage* LCourant = FObjetAffichageCourant;
  // The replacement is sought at this level only and set directly, without the activation
  // handlers; CUCA_Structure is the caller's sign that the current page may have changed. With no
  // suitable sibling, the current page stays.
  if (LCourant != nullptr && !(LCourant->Visible && LCourant->Actif))
    if (TObjetAffichage* LSuivant = LCourant->GetObjetAffichageSuivant(true)) FObjetAffichageCourant = LSuivant;
}
