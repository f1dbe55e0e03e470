// Deferred treatments: work that must not run where it is asked for (inside a
// remote call, while an input is open, while a list is being drawn) is queued
// on the manager and run later from the main loop's application services, one
// treatment per pass, in queuing order, each once it reports itself ready.
//
// Two queues: the idle queue, run from the idle services, and the main-loop
// queue, run from the main-loop services (also inside the waits whose condition
// runs them). A pass asks the queued treatments their state in queuing order:
// 2 drops the treatment, 1 keeps it in place, 0 runs it (taken out of the queue
// first); the pass reports work left when it ran one and others remain, so the
// loop turns again at once. Once the application is terminating, standard
// treatments answer 2: they are dropped unrun. While a queue is not empty a
// 500 ms timer wakes the loop so a treatment that is not ready is asked again.
//
// Main thread only. The manager is registered by the console's application
// object under IGestionTraitementDiffere; other modes have none.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "base/ObjetInterfacable.h"
#include "base/ServicesApplication.h"

class TMinuterieBoucle;

// The state a treatment reports.
inline constexpr uint8_t CTraitementPret = 0;
inline constexpr uint8_t CTraitementPasPret = 1;
inline constexpr uint8_t CTraitementObsolete = 2;

struct ITraitementDiffere : IInterface {
  ORVIK_INTERFACE(ITraitementDiffere, IInterface, "{043B3F62-9AA6-446E-8362-72AB4B7D15EB}")
  virtual String GetIdentifiant() = 0;
  virtual void Executer() = 0;
  // ATerminee: the application is terminating. 0 run now, 1 not yet, 2 obsolete.
  virtual uint8_t GetEtat(bool ATerminee) = 0;
  // An exception of GetEtat (APendantExecution false) or Executer; true: handled.
  virtual bool TraiterErreur(bool APendantExecution, const Exception& AErreur) = 0;
};

class TTraitementDiffere : public TImplemente<TObjetInterfacable, ITraitementDiffere> {
 public:
  explicit TTraitementDiffere(String AIdentifiant = {}) : TImplemente(true), FIdentifiant(std::move(AIdentifiant)) {}
  String GetIdentifiant() override { return FIdentifiant; }
  uint8_t GetEtat(bool ATerminee) override { return ATerminee ? CTraitementObsolete : CTraitementPret; }
  bool TraiterErreur(bool, const Exception&) override { return false; }

 protected:
  String FIdentifiant;
};

// Ends the input in progress and closes the open menus and windows over a
// control (the graphical layer installs it); answers whether it still found
// something to end or close. Unset: nothing to close.
using TypeFermerFenetresEtSaisies = std::function<bool(void* AControle)>;
void DefinirFermerFenetresEtSaisies(TypeFermerFenetresEtSaisies AFonction);
bool FermerFenetresEtSaisies(void* AControle);

// Waits until no input is open and no window is over its control.
class TTraitementDiffereApresSortieSaisieEtFermetureFiches : public TTraitementDiffere {
 public:
  // Ends the input and closes the windows over AControle at once (when given).
  explicit TTraitementDiffereApresSortieSaisieEtFermetureFiches(void* AControle, String AIdentifiant = {});
  uint8_t GetEtat(bool ATerminee) override;

 protected:
  void* FControle;  // not counted
};

// A menu item as the manager needs it: a name, an enabled flag, a click handler.
struct IElementMenu : IInterface {
  ORVIK_INTERFACE(IElementMenu, IInterface, "{5C0E8D4B-7A12-4E63-9F1B-2D6A8C3E7B91}")
  virtual String GetNom() = 0;
  virtual bool GetActif() = 0;
  virtual bool AGestionnaireClic() = 0;
  virtual void Cliquer(void* AEmetteur) = 0;
  virtual std::vector<TRef<IElementMenu>> GetSousElements() = 0;
};

// A deferred notification's handler: told its sender, which it may not know the type of (the
// controls' TNotifyEvent, told a component, is another type).
using TNotifyEventDiffere = std::function<void(void* AEmetteur)>;
using TMethodeSansArgument = std::function<void()>;

struct IGestionTraitementDiffere : IInterface {
  ORVIK_INTERFACE(IGestionTraitementDiffere, IInterface, "{E8540033-B8D2-47A6-96C8-0DF357408A50}")
  // Registers every item of a menu by name, depth first.
  virtual void EnregistrerMenu(IElementMenu* AMenu) = 0;
  virtual void EnregistrerElementMenu(IElementMenu* AElement) = 0;
  virtual void AjouterNotifyEvent(TNotifyEventDiffere AEvenement, void* AEmetteur,
                                  std::function<void()> ALibererEmetteur, bool ABouclePrincipale) = 0;
  // False when no enabled item with a click handler has that name.
  virtual bool ExecuterMenu(StringView ANom, void* AEmetteur, bool AImmediat, bool ABouclePrincipale) = 0;
  // The queue keeps the treatment until it has run or is dropped.
  virtual bool Ajouter(TRef<ITraitementDiffere> ATraitement, bool ABouclePrincipale) = 0;
  virtual bool AjouterCallback(TMethodeSansArgument ACallback, bool ABouclePrincipale) = 0;
  virtual bool TraitementsEnAttente() = 0;
  virtual bool TraitementEnAttente(StringView AIdentifiant) = 0;
  virtual void Vider() = 0;
};

class TGestionTraitementDiffere : public TImplemente<TObjetInterfacable, IGestionTraitementDiffere> {
 public:
  // Registers its two services (idle and main loop, first priority, active).
  TGestionTraitementDiffere();

  void EnregistrerMenu(IElementMenu* AMenu) override;
  void EnregistrerElementMenu(IElementMenu* AElement) override;
  void AjouterNotifyEvent(TNotifyEventDiffere AEvenement, void* AEmetteur, std::function<void()> ALibererEmetteur,
                          bool ABouclePrincipale) override;
  bool ExecuterMenu(StringView ANom, void* AEmetteur, bool AImmediat, bool ABouclePrincipale) override;
  bool Ajouter(TRef<ITraitementDiffere> ATraitement, bool ABouclePrincipale) override;
  bool AjouterCallback(TMethodeSansArgument ACallback, bool ABouclePrincipale) override;
  bool TraitementsEnAttente() override;
  bool TraitementEnAttente(StringView AIdentifiant) override;
  void Vider() override;

  // One pass over a queue (the service's step); true when nothing is left to run now.
  bool ExecuterFile(bool ABouclePrincipale);
  size_t NombreEnAttente(bool ABouclePrincipale) const;
  // The interval of the wake-up timer (0: stopped).
  uint32_t GetIntervalleReveil() const;

  static constexpr uint32_t CIntervalleReveil = 500;

 protected:
  ~TGestionTraitementDiffere() override;

 private:
  // Each treatment with its order of queuing (a pass asks only those queued before it began).
  // A callback has no treatment object: it is kept in its entry, is ready, or
  // obsolete once the application is terminating, and has no identifier.
  struct TEntree {
    uint64_t Ordre;
    TRef<ITraitementDiffere> Traitement;  // null for a callback
    TMethodeSansArgument Rappel;
  };
  using TypeFile = std::deque<TEntree>;
  TypeFile& File(bool ABouclePrincipale) { return ABouclePrincipale ? FFileBouclePrincipale : FFileIdle; }
  // The timer is asked only when the queues start or stop being empty (it is ours alone).
  void MettreAJourMinuterie() {
    if ((!FFileIdle.empty() || !FFileBouclePrincipale.empty()) != FReveilArme) BasculerMinuterie();
  }
  void BasculerMinuterie();
  // Takes the treatment out of its queue; false when it was no longer there.
  bool Retirer(TypeFile& AFile, ITraitementDiffere* ATraitement);
  // Takes out the entry at that position (its treatment is released by the
  // caller's reference); answers the position of the next one.
  static TypeFile::iterator Enlever(TypeFile& AFile, const TypeFile::iterator& APosition);
  // A pass that asks the treatments in order (ATerminee: the application is terminating).
  bool Passer(TypeFile& AFile, bool ATerminee);
  // Runs a callback taken out of its queue (its errors are its own, but for the grave ones).
  void ExecuterRappel(const TMethodeSansArgument& ARappel);

  std::map<String, TRef<IElementMenu>> FMenus;
  TypeFile FFileIdle;
  TypeFile FFileBouclePrincipale;
  TRef<IServiceOrvik> FServiceIdle;
  TRef<IServiceOrvik> FServiceBouclePrincipale;
  std::unique_ptr<TMinuterieBoucle> FTimer;
  bool FReveilArme = false;  // the timer runs (set only by BasculerMinuterie)
  uint64_t FGeneration = 0;  // changes of the queues, to see those made while a treatment is asked
  uint64_t FProchainOrdre = 0;
};
