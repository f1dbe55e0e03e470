// An administered entity: what the console shows as a tile of its servers bar
// and administers through tabbed screens (every administered server, and the
// pseudo-entity of the remote-server list).
//
// TEntiteAdministrable holds the entity's name and description, its images,
// the key under which the manager of servers keeps it, its lock flag, the
// application it stands for, and three mechanisms: extension objects
// registered by class, a refresher (every 10 s) that extensions and screens
// subscribe to with a deferred forced refresh, and two subscriber fan-outs
// (requests for actions on the entity; a notice just before the entity goes).
//
// The manager owns the entities, each through a shared owner
// (NouveauPossedePartage<TConcrete>(…)): an entity goes with its owner, or at
// the last release of what still counts it then. The subscribers of the
// before-destruction notice are told before any part of the entity is
// destroyed.
//
// TTraitementDiffereAbonneEntiteAdministrable is the base of every deferred
// treatment bound to an entity: it forgets the entity when the entity
// announces its end, and then does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "application/ObjetsAffichage.h"
#include "application/ServiceOrvikActualisation.h"
#include "base/DictionnaireObjetParClasse.h"
#include "base/InformationApplication.h"
#include "base/RefFaible.h"
#include "base/ServiceDossiers.h"
#include "communication/DiffuseurAbonnes.h"
#include "users/ImplVerrouillageAdmin.h"

class TEntiteAdministrable;

// The tab strip of the main window while it shows the entity (the console's screens implement it).
class TControleAffichageEntite {
 public:
  virtual ~TControleAffichageEntite() = default;
  // Brings the tabs in line with the collection.
  virtual void Reconstruire() = 0;
  // Frees the screen shown.
  virtual void MasquerEcrans() = 0;
  // Activates the tab at that address as a user selection would; false when none answers it.
  virtual bool ActiverOnglet(const String& AAdresse) = 0;
};

struct IAbonneDemandeActionSurEntiteAdministrable : IInterface {
  ORVIK_INTERFACE(IAbonneDemandeActionSurEntiteAdministrable, IInterface, "{4EC6FE18-D41B-4DBF-94D1-AF75F947C34B}")
  virtual void BasculerVers(const String& AIdentifiantUnique) = 0;
  virtual void Actualiser(const String& AIdentifiantUnique) = 0;
};

struct IAbonneAvantDestructionEntiteAdministrable : IInterface {
  ORVIK_INTERFACE(IAbonneAvantDestructionEntiteAdministrable, IInterface, "{9EDBD116-A5E1-4C79-B1D4-8F0428DDCD0F}")
  virtual void AvantDestruction() = 0;
};

// Implemented by the console's concrete lock: applies a lock state to one entity and notifies
// the lock's subscribers, without starting or stopping the activity watch.
struct IVerrouillageAdminAS : IInterface {
  ORVIK_INTERFACE(IVerrouillageAdminAS, IInterface, "{B3D1402D-C9BE-4E7F-8A4A-C35CD952F8C2}")
  virtual void ChangerVerrouillageEntite(TEntiteAdministrable* AEntite, bool AVerrou) = 0;
};

// Kinds of entity (GetGenreEntite).
inline constexpr uint8_t CGenreEntiteListeServeursDistants = 1;
inline constexpr uint8_t CGenreEntiteServeurDistant = 2;
inline constexpr uint8_t CGenreEntiteServeurLocal = 3;

inline constexpr int32_t CPeriodeActualisationEntite = 10;  // seconds

// Weak references to an entity (TRefFaible) go null as its destruction starts.
class TEntiteAdministrable : public TObjetInterfacable, public TCibleRefFaible {
 public:
  TEntiteAdministrable(IVerrouillageAdministrationAuthentification* AVerrouillage,
                       IGestionTraitementDiffere* AGestionTraitementDiffere, String AImage, String AImage64);
  ~TEntiteAdministrable() override;

  // Builds the display collection (virtual CreerCollectionAffichage) once the object is complete.
  void AfterConstruction() override;
  // Frees the collection and tells the before-destruction subscribers.
  void BeforeDestruction() override;

  virtual std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() = 0;
  virtual void Verrouiller(bool AVerrouiller) = 0;
  virtual bool EstConnecte() { return false; }
  virtual uint8_t GetGenreEntite() = 0;
  // The name, then CR LF and the description when there is one.
  virtual String GetLibelle();
  virtual String GetTitre();
  virtual bool EstAccessible() = 0;
  // A forced refresh queued with no deadline and no delay.
  virtual void ForcerActualisation() { ForcerActualisation(true, 0, 0); }
  virtual String GetMessageInaccessible() = 0;
  // Logs in and unlocks; true once unlocked.
  virtual bool Deverrouiller() = 0;
  virtual bool EstDisponible() { return EstAccessible(); }
  // The entity has a lock the console shows (its button, and its picture over the screens while the
  // console is locked): reachable, or connected (a server locked tells its state only once logged in).
  // One out of reach shows why instead, whatever its lock state.
  virtual bool AvecVerrou() { return FVerrouillage && (EstAccessible() || EstConnecte()); }

  // Registers AObjet as the extension of class TClasse, owned by the entity:
  // the entity keeps its reference and lets it go at its end. When AAbonner and
  // it answers IActualisable, subscribes it to the refresher (AForcee: the
  // periodic list).
  template <class TClasse, class TObjet>
  void EnregistrerExtension(TRef<TObjet> AObjet, bool AAbonner, bool AForcee) {
    if (!AObjet) return;
    FExtensions.EnregistrerObjet<TClasse>(AObjet.Get(), false);
    FReferencesExtensions.push_back(TRef<IInterface>(AObjet->AsIInterface()));
    if (AAbonner) {
      TRef<IActualisable> a = Supports<IActualisable>(AObjet->AsIInterface());
      if (a) AbonnerActualisation(a.Get(), AForcee);
    }
  }
  // The same for an object that is not counted: freed with the entity.
  template <class TClasse, class TObjet>
  void EnregistrerExtension(std::unique_ptr<TObjet> AObjet) {
    FExtensions.EnregistrerObjet<TClasse>(AObjet.get(), true);
    static_cast<void>(AObjet.release());  // the dictionary holds it now
  }
  // The extension of that class; nil when none.
  template <class TClasse>
  TClasse* GetExtension() const {
    return FExtensions.Get<TClasse>(true);
  }
  // AForcee true: refreshed by the periodic step and by refreshes of everything only.
  void AbonnerActualisation(IActualisable* AObjet, bool AForcee);
  void DesabonnerActualisation(IActualisable* AObjet, bool AForcee);
  void SetActualisationActive(bool AActive);
  bool GetActualisationActive() const { return FActualisation->GetActif(); }
  // Queues a forced refresh: after AIntervalle ms (at once for 0), then every AIntervalle ms until the
  // tick AFin (once for 0).
  void ForcerActualisation(bool AForcer, int64_t AFin, int64_t AIntervalle);

  TDiffuseurAbonnes<IAbonneDemandeActionSurEntiteAdministrable>& GetAbonnesDemandeAction() {
    return FAbonnesDemandeAction;
  }
  TDiffuseurAbonnes<IAbonneAvantDestructionEntiteAdministrable>& GetAbonnesAvantDestruction() {
    return FAbonnesAvantDestruction;
  }

  const String& GetNom() const { return FNom; }
  const String& GetDescriptif() const { return FDescriptif; }
  // Sets both, without a notice (the manager reloading a local server).
  void SetNomDescriptif(const String& ANom, const String& ADescriptif) {
    FNom = ANom;
    FDescriptif = ADescriptif;
  }
  const String& GetCle() const { return FCle; }
  void SetCle(const String& ACle) { FCle = ACle; }
  bool GetAdministrateurWindows() const { return FAdministrateurWindows; }
  TRef<IDossierSpecial> GetDossierSpecial() const { return FDossierSpecial; }
  void SetDossierSpecial(IDossierSpecial* ADossier) { FDossierSpecial = TRef(ADossier); }
  IGestionTraitementDiffere* GetGestionTraitementDiffere() const { return FGestionTraitementDiffere.Get(); }
  bool EstLocal() const { return FLocal; }
  TRef<IInformationApplication> GetInformationApplication() const { return FInformationApplication; }
  const String& GetImage() const { return FImage; }
  const String& GetImage64() const { return FImage64; }
  IVerrouillageAdministrationAuthentification* GetVerrouillage() const { return FVerrouillage.Get(); }
  bool EstVerrouille() const { return FVerrouille; }
  TCollectionAffichage* GetCollectionAffichage() const { return FCollectionAffichage.get(); }
  TControleAffichageEntite* GetControleAffichage() const { return FControleAffichage; }
  void SetControleAffichage(TControleAffichageEntite* AControle) { FControleAffichage = AControle; }
  TServiceOrvikActualisation* GetActualisation() const { return FActualisation.Get(); }

  // The clock of the forced refreshes (ms); TickCountCourant unless a test gives its own.
  std::function<int64_t()> Horloge;

 protected:
  String FNom;
  String FDescriptif;
  String FCle;
  bool FAdministrateurWindows = false;
  TRef<IDossierSpecial> FDossierSpecial;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
  bool FLocal = false;
  TRef<IInformationApplication> FInformationApplication;
  String FImage;
  String FImage64;
  TDictionnaireObjetParClasse FExtensions{true};
  std::vector<TRef<IInterface>> FReferencesExtensions;
  TPossedeActualisation FActualisation;  // stopped first when the entity goes
  std::unique_ptr<TCollectionAffichage> FCollectionAffichage;
  TControleAffichageEntite* FControleAffichage = nullptr;
  TRef<IVerrouillageAdministrationAuthentification> FVerrouillage;
  bool FVerrouille = false;
  TDiffuseurAbonnes<IAbonneDemandeActionSurEntiteAdministrable> FAbonnesDemandeAction{geiPoursuivre};
  TDiffuseurAbonnes<IAbonneAvantDestructionEntiteAdministrable> FAbonnesAvantDestruction{geiPoursuivre};
};

// A deferred treatment bound to an entity: it forgets the entity when the entity announces its end.
class TTraitementDiffereAbonneEntiteAdministrable
    : public TImplemente<TTraitementDiffere, IAbonneAvantDestructionEntiteAdministrable> {
 public:
  explicit TTraitementDiffereAbonneEntiteAdministrable(TEntiteAdministrable* AEntite, String AIdentifiant = {});
  ~TTraitementDiffereAbonneEntiteAdministrable() override;
  void AvantDestruction() override;
  // Whether the entity still exists; each descendant acts only then. Once run, the treatment
  // leaves the entity's fan-out (it is not queued again).
  void Executer() override;
  uint8_t GetEtat(bool ATerminee) override;
  TEntiteAdministrable* GetEntite() const { return FEntite.Get(); }

 protected:
  bool EntiteExiste() const { return FEntite.Get() != nullptr; }
  // The descendant's work, run only while the entity exists.
  virtual void ExecuterSurEntite() {}

 private:
  void Quitter();
  TRefFaible<TEntiteAdministrable> FEntite;  // not counted: null once the entity's destruction starts
};

class TTraitementDiffereForcerActualisation : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  TTraitementDiffereForcerActualisation(TEntiteAdministrable* AEntite, TServiceOrvikActualisation* AActualisation,
                                        bool AForcer, int64_t AFin, int64_t AIntervalle);
  uint8_t GetEtat(bool ATerminee) override;

  int64_t GetEcheance() const { return FEcheance; }

 protected:
  void ExecuterSurEntite() override;

 private:
  TServiceOrvikActualisation* FActualisation;  // the entity's: used only while the entity exists
  bool FForcer;
  int64_t FEcheance;
  int64_t FFin;
  int64_t FIntervalle;
  std::function<int64_t()> FHorloge;
};
