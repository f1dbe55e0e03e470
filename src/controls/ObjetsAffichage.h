// The display objects the tab strip shows: the least of the console screens'
// model that the collection display control reads (identifier, captions,
// glyph, hint, visible and active flags, colours, child collection, current
// object and activation with the owners). The screens derive their own.
//
// A collection owns its objects; an object owns its child collection. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"
#include "drawing/CouleursControles.h"

class TBitmap;
class TCollectionAffichage;

class TObjetAffichage {
 public:
  explicit TObjetAffichage(StringView AIdentifiant);
  virtual ~TObjetAffichage();
  TObjetAffichage(const TObjetAffichage&) = delete;
  TObjetAffichage& operator=(const TObjetAffichage&) = delete;

  const String& Identifiant() const { return FIdentifiant; }
  String Caption;
  // May be empty (the caption stands in).
  String CaptionCourt;
  // Empty when the object shows text.
  TypeInfoChar InfoChar;
  String Hint;
  bool Visible = true;
  bool Actif = true;

  TCollectionAffichage* Collection() const { return FCollection; }
  // The child collection (nil until made).
  TCollectionAffichage* SousCollection() const { return FSousCollection.get(); }
  TCollectionAffichage& CreerSousCollection();
  // The position in its collection, -1 without one.
  int32_t Position() const;
  bool EstCourant() const;

  virtual TColor CouleurActive() const { return 255; }
  virtual TColor CouleurFond() const { return clBtnFace; }
  virtual const TBitmap* BitmapMenu() const { return nullptr; }

  // Asked before the activation (false refuses), with the flag.
  std::function<bool(TObjetAffichage* AObjet, bool AFlag)> Permission;
  // Called once the object is current: the flag, whether it is the object asked for.
  std::function<void(bool AFlag, bool AEstDemande)> SurActivation;

  // Activates the object and, with its owners, the objects that own its
  // collection outward: each one's permission is asked, outermost first (false
  // at the first refusal); then each becomes its collection's current object,
  // outermost first, and its activation callback runs.
  static bool Activer(TObjetAffichage* AObjet, bool AAvecProprietaires, bool AFlag);

 private:
  friend class TCollectionAffichage;
  String FIdentifiant;
  TCollectionAffichage* FCollection = nullptr;
  std::unique_ptr<TCollectionAffichage> FSousCollection;
};

// A work group: a display object with its colour set (the main screen's tabs hover in its medium shade).
class TGroupeDeTravail : public TObjetAffichage {
 public:
  using TObjetAffichage::TObjetAffichage;
  TJeuxCouleurs Jeu;
};

class TCollectionAffichage {
 public:
  explicit TCollectionAffichage(TObjetAffichage* AProprietaire = nullptr);
  ~TCollectionAffichage();
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  // The object whose child collection this is, or nil.
  TObjetAffichage* Proprietaire() const { return FProprietaire; }
  template <class T = TObjetAffichage>
  T* Ajouter(StringView AIdentifiant) {
    auto LObjet = std::make_unique<T>(AIdentifiant);
    T* r = LObjet.get();
    AjouterObjet(std::move(LObjet));
    return r;
  }
  void AjouterObjet(std::unique_ptr<TObjetAffichage> AObjet);
  int32_t Nombre() const { return static_cast<int32_t>(FObjets.size()); }
  int32_t NombreVisibles() const;
  TObjetAffichage* GetItemFromIndex(int32_t AIndex) const;
  // Identifiers compared without regard to case.
  TObjetAffichage* GetItemFromID(StringView AIdentifiant) const;
  int32_t IndexOf(const TObjetAffichage* AObjet) const;
  TObjetAffichage* ObjetAffichageCourant() const { return FCourant; }
  void SetObjetAffichageCourant(TObjetAffichage* AObjet) { FCourant = AObjet; }

 private:
  TObjetAffichage* FProprietaire;
  std::vector<std::unique_ptr<TObjetAffichage>> FObjets;
  TObjetAffichage* FCourant = nullptr;
};
