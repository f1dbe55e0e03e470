/*
 * Keeps a tree of display objects and moves the current one through it. Links downward own their
 * target, while links upward are plain pointers set when a child is attached. Activer climbs the
 * upward links to bring a nested object forward together with its owners.
 */
#include "ObjetsAffichage.h"

#include <algorithm>

#include "base/TexteLocale.h"

TObjetAffichage::TObjetAffichage(StringView AIdentifiant) : FIdentifiant(AIdentifiant) {}

TObjetAffichage::~TObjetAffichage() = default;

// Made on the first request and returned again afterwards; passing this as the owner is what lets
// Activer climb out of the collection.
TCollectionAffichage& TObjetAffichage::CreerSousCollection() {
  if (!FSousCollection) FSousCollection = std::make_unique<TCollectionAffichage>(this);
  return *FSousCollection;
}

int32_t TObjetAffichage::Position() const { return FCollection != nullptr ? FCollection->IndexOf(this) : -1; }

bool TObjetAffichage::EstCourant() const {
  return FCollection != nullptr && FCollection->ObjetAffichageCourant() == this;
}

bool TObjetAffichage::Activer(TObjetAffichage* AObjet, bool AAvecProprietaires, bool AFlag) {
  if (AObjet == nullptr) return false;
  // Outermost first.
  std::vector<TObjetAffichage*> LChaine{AObjet};
  if (AAvecProprietaires)
    for (TObjetAffichage* o = AObjet; o->FCollection != nullptr && o->FCollection->Proprietaire() != nullptr;) {
      o = o->FCollection->Proprietaire();
      LChaine.insert(LChaine.begin(), o);
    }
  // Permissions are settled in a pass of their own, before any current object changes, so a
  // refusal leaves the selection as it was. With C inside B inside A the chain is A, B, C: each is
  // asked about C, and AEstDemande is true for C alone.
  for (TObjetAffichage* o : LChaine)
    if (o->Permission && !o->Permission(AObjet, AFlag)) return false;
  for (TObjetAffichage* o : LChaine) {
    if (o->FCollection != nullptr) o->FCollection->SetObjetAffichageCourant(o);
    if (o->SurActivation) o->SurActivation(AFlag, o == AObjet);
  }
  return true;
}

// ---------------------------------------------------------------------------

TCollectionAffichage::TCollectionAffichage(TObjetAffichage* AProprietaire) : FProprietaire(AProprietaire) {}

TCollectionAffichage::~TCollectionAffichage() = default;

void TCollectionAffichage::AjouterObjet(std::unique_ptr<TObjetAffichage> AObjet) {
  // Must precede the move, which empties AObjet; a null object is not accepted.
  AObjet->FCollection = this;
  FObjets.push_back(std::move(AObjet));
}

int32_t TCollectionAffichage::NombreVisibles() const {
  return static_cast<int32_t>(std::count_if(FObjets.begin(), FObjets.end(), [](const auto& o) { return o->Visible; }));
}

TObjetAffichage* TCollectionAffichage::GetItemFromIndex(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Nombre()) return nullptr;
  return FObjets[static_cast<size_t>(AIndex)].get();
}

TObjetAffichage* TCollectionAffichage::GetItemFromID(StringView AIdentifiant) const {
  // With duplicate identifiers, the first one added wins.
  for (const auto& o : FObjets)
    if (ComparerTexteLocale(o->Identifiant(), AIdentifiant, true, false) == 0) return o.get();
  return nullptr;
}

int32_t TCollectionAffichage::IndexOf(const TObjetAffichage* AObjet) const {
  for (size_t i = 0; i < FObjets.size(); ++i)
    if (FObjets[i].get() == AObjet) return static_cast<int32_t>(i);
  return -1;
}
