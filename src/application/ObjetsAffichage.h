// Display objects: the selectable pages of the console (a tab of the main
// window's strip, or a page nested under one) and their ordered collections.
//
// A collection owns its objects and has at most one current object; an object
// may own a child collection, so the collections form a tree in which every
// level has its own current page. Update refreshes the captions, visibility and
// enabled state of a level (and of the visible, enabled levels below) through
// each object's set-up callback and reports what changed; Activer makes an
// object current (with the objects above it when asked) once every object
// concerned agreed.
//
// No drawing here: the tab strip of the controls (controls/ControleCollectionAffichage.h)
// draws a collection and calls these operations; the administered entities
// (servers/OngletsAS.h) build their tabs from them. The model sits in the
// application library, below both.
//
// Example: a tab with two sub-pages, the second one current.
//
//   TCollectionAffichage LOnglets;
//   TObjetAffichage* s = LOnglets.Creer<TObjetAffichage>(u"Serveur");
//   TCollectionAffichage& ss = s->CreerCollectionFille();
//   ss.Creer<TObjetAffichage>(u"Etat");
//   TObjetAffichage* a = ss.Creer<TObjetAffichage>(u"Adresses");
//   a->Activer(true, false);   // "Serveur" then "Adresses" become current
//
// GUI thread only; callbacks that raise pass through to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/SetOf.h"
#include "base/TypesGraphiques.h"

class TBitmap;
class TCollectionAffichage;
class TDictionnaireExtensions;
class TDictionnaireObjetParClasse;

// CUCA_Structure: some object's visibility or enabled state changed (the tabs are rebuilt);
// CUCA_Libelles: only texts changed.
enum class TypeChangementUpdateCollectionAffichage : uint8_t { CUCA_Structure, CUCA_Libelles };
using enum TypeChangementUpdateCollectionAffichage;
ORVIK_BORNES_ENSEMBLE(TypeChangementUpdateCollectionAffichage, CUCA_Structure, CUCA_Libelles)
using TypeChangementsUpdateCollectionAffichage = TypeSetOf<TypeChangementUpdateCollectionAffichage>;

// What a set-up callback decides for its object.
struct TypeSetupObjetAffichage {
  bool Visible = true;
  bool Actif = true;
  // Reports a structure change even when neither flag changed.
  bool ForcerChangement = false;
};

class TObjetAffichage {
 public:
  explicit TObjetAffichage(StringView AIdentifiant);
  virtual ~TObjetAffichage();
  TObjetAffichage(const TObjetAffichage&) = delete;
  TObjetAffichage& operator=(const TObjetAffichage&) = delete;

  const String& Identifiant() const { return FIdentifiant; }
  String Libelle;
  // A second caption (the strip's short caption); may be empty.
  String LibelleSecondaire;
  // Drawn instead of the caption when it holds a character.
  TypeInfoChar Glyphe;
  String Hint;
  bool Visible = true;
  bool Actif = true;

  // Given by the collection when the object is added (nil: none).
  TDictionnaireObjetParClasse* DictionnaireObjets() const { return FDictionnaireObjets; }
  TDictionnaireExtensions* Extensions() const { return FExtensions; }

  // Called by Update; the callback may set the texts directly on the object.
  std::function<void(void* AContexte, TObjetAffichage* AObjet, TypeSetupObjetAffichage& ASetup)> OnSetup;
  // After the object became current; ACible: it is the object Activer was called on.
  std::function<void(TObjetAffichage* AObjet, bool AParUtilisateur, bool ACible)> OnActivation;
  // Before an activation; AAutorise comes in true.
  std::function<void(TObjetAffichage* AObjet, bool AParUtilisateur, bool& AAutorise)> OnDemandeActivation;
  std::function<void(TObjetAffichage* AObjet, bool AParUtilisateur)> OnDesactivation;

  TCollectionAffichage* Collection() const { return FCollection; }
  // The child collection, nil unless the object has sub-pages.
  TCollectionAffichage* CollectionFille() const { return FCollectionFille.get(); }
  // Takes ACollection as the child collection (the previous one is freed) and hands it the dictionaries.
  void SetCollectionFille(std::unique_ptr<TCollectionAffichage> ACollection);
  // The child collection, made empty when there is none.
  TCollectionAffichage& CreerCollectionFille();

  // -1 outside any collection.
  int32_t IndexDansCollection() const;
  bool EstCourant() const;
  // The owner of its collection, nil at top level.
  TObjetAffichage* GetProprietaire() const;
  // Enabled and visible, and so is every owner above it.
  bool EstAccessible() const;

  // Makes the object current once every object concerned agreed (see the model above): the
  // current pages below it, itself and, with AAvecProprietaires, its owners up to the top. False
  // when one refused (nothing changed).
  bool Activer(bool AAvecProprietaires, bool AParUtilisateur);
  // Its deactivation callback, then the current page of its child collection, down the chain.
  void Desactiver(bool AParUtilisateur);
  // The first other enabled, visible object of its collection; without AMemeNiveauSeulement and
  // when none, climbs to the owners (while they are accessible).
  TObjetAffichage* GetObjetAffichageSuivant(bool AMemeNiveauSeulement) const;

  // Colours of the selected tab, of the tab and its drop-down menu, of the hover and of the text.
  virtual TColor GetCouleurSelection() const;
  virtual TColor GetCouleurFond() const;
  virtual TColor GetCouleurSurbrillance() const;
  virtual TColor GetCouleurTexte() const;
  // The picture beside the object in a drop-down menu of pages; nil: none.
  virtual const TBitmap* GetBitmapMenu() const { return nullptr; }

 private:
  friend class TCollectionAffichage;
  String FIdentifiant;
  TCollectionAffichage* FCollection = nullptr;
  std::unique_ptr<TCollectionAffichage> FCollectionFille;
  TDictionnaireObjetParClasse* FDictionnaireObjets = nullptr;
  TDictionnaireExtensions* FExtensions = nullptr;
};

// Stores an object's flags; the developer option "AffichagesToujoursVisibles" makes them true whatever is asked.
class TSetupObjetAffichage {
 public:
  TSetupObjetAffichage() = delete;
  static void SetActif(TObjetAffichage* AObjet, bool AActif);
  static void SetVisible(TObjetAffichage* AObjet, bool AVisible);
};

class TCollectionAffichage {
 public:
  explicit TCollectionAffichage(TObjetAffichage* AOwner = nullptr);
  virtual ~TCollectionAffichage();
  TCollectionAffichage(const TCollectionAffichage&) = delete;
  TCollectionAffichage& operator=(const TCollectionAffichage&) = delete;

  // Appends the object and gives it this collection and its dictionaries; its index. -1, the
  // object freed and the collection unchanged, when an object of the same identifier (ignoring
  // case) is there.
  int32_t Ajouter(std::unique_ptr<TObjetAffichage> AObjet);
  // Makes and appends an object; nil (nothing made) for an identifier already there.
  template <class T = TObjetAffichage, class... TArgs>
  T* Creer(StringView AIdentifiant, TArgs&&... AArgs) {
    if (GetItemFromID(AIdentifiant) != nullptr) return nullptr;
    auto LObjet = std::make_unique<T>(AIdentifiant, std::forward<TArgs>(AArgs)...);
    T* r = LObjet.get();
    Ajouter(std::move(LObjet));
    return r;
  }

  // The display object that owns this collection as its child collection; nil at top level.
  TObjetAffichage* Owner() const { return FOwner; }
  int32_t Nombre() const { return static_cast<int32_t>(FList.size()); }
  int32_t NombreVisibles() const;
  int32_t IndexOf(const TObjetAffichage* AObjet) const;
  // Nil outside 0..Nombre-1.
  TObjetAffichage* GetItemFromIndex(int32_t AIndex) const;
  TObjetAffichage* Items(int32_t AIndex) const { return GetItemFromIndex(AIndex); }
  // The first object of that identifier, ignoring case (the user locale's casing); nil when none.
  TObjetAffichage* GetItemFromID(StringView AID) const;
  TObjetAffichage* ObjetAffichageCourant() const { return FObjetAffichageCourant; }
  // No event.
  void SetObjetAffichageCourant(TObjetAffichage* AObjet) { FObjetAffichageCourant = AObjet; }
  // The dictionaries handed to the objects added from now on (not owned).
  void AffecterDictionnaires(TDictionnaireObjetParClasse* ADictionnaireObjets, TDictionnaireExtensions* AExtensions);
  TDictionnaireObjetParClasse* Objets() const { return FDictionnaireObjets; }
  TDictionnaireExtensions* Extensions() const { return FExtensions; }

  // Runs the set-up callbacks and reports what changed (AChangements is cleared first); a current
  // object left hidden or disabled gives way, without any callback, to the first enabled and visible
  // sibling, when there is one.
  void Update(void* AContexte, TypeChangementsUpdateCollectionAffichage& AChangements);

 private:
  friend class TObjetAffichage;
  TDictionnaireObjetParClasse* FDictionnaireObjets = nullptr;
  TDictionnaireExtensions* FExtensions = nullptr;
  TObjetAffichage* FObjetAffichageCourant = nullptr;
  std::vector<std::unique_ptr<TObjetAffichage>> FList;
  TObjetAffichage* FOwner;
};
