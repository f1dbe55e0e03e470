// Waits and wait conditions.
//
// Model. Code that has to wait never sleeps on its own: it asks a wait object
// (IAttente) to wait until a condition (IConditionFinDAttente) answers that the
// wait may end. The wait object chooses how to wait. On a worker thread it is a
// TAttenteBloquante: the thread sleeps on an auto-reset event, each sleep
// bounded by the delay given, and any other thread wakes it through
// IReveilThread::Reveiller; a wake-up given before the sleep is kept and ends it
// at once. On the main thread the application's wait object keeps the message
// loop and the application services running instead (AttenteApplicationVcl.h).
// A wake-up or the end of a sleep only makes the wait ask its condition again:
// the condition alone ends a wait.
//
// Clock. Deadlines are read on a wait's clock (IHorlogeAttente): the monotonic
// tick count, unless the blocking wait was made with another one. A test clock
// moves its time on by each bounded sleep instead of sleeping, so a wait of
// seconds runs at once and still goes through every step of a real one.
//
// Ownership. A TAttenteBloquante is made by the thread that waits on it and
// handed, as IReveilThread, to whoever must wake that thread; both release it,
// so its count is atomic (TObjetInterfacableAtomique). Conditions live on one
// thread and die with their wait.
//
//   TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
//   LProducteur->DonnerReveil(LAttente);               // another thread: LAttente->Reveiller(nullptr)
//   LAttente->Attendre(LConditionDonneesArrivees, 1000);  // asks again at least every second
#pragma once

#include <cstdint>
#include <vector>

#include "ChaineRessource.h"
#include "Exceptions.h"
#include "ObjetInterfacableAtomique.h"
#include "platform/Evenement.h"

struct IConditionFinDAttente : IInterface {
  ORVIK_INTERFACE(IConditionFinDAttente, IInterface, "{3A396640-40FE-44EA-BF9E-1BBC07562A9B}")
  // True: the wait may end (the wait is over: "AttenteTerminee"). AArretDemande: the application is terminating;
  // ABouclePrincipale: asked by the idle step of the main loop, not by a wait.
  virtual bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) = 0;
};

struct IReveilThread : IInterface {
  ORVIK_INTERFACE(IReveilThread, IInterface, "{7A54F219-AD74-47D7-8DFD-568CED38C47A}")
  // Wakes the waiting thread; ADemandeur (who asks) is informative only. Any thread.
  virtual void Reveiller(const void* ADemandeur) = 0;
};

struct IAttente : IReveilThread {
  ORVIK_INTERFACE(IAttente, IReveilThread, "{6D833844-7B19-415A-8A8E-41181CDF1B18}")
  // Returns once ACondition is met; ADelai (ms) bounds each sleep, not the whole wait.
  virtual void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) = 0;
  // Whether a wait is in progress ("AttenteEnCours"); waits nest.
  virtual bool EnAttente() = 0;
  // Disables the application's other windows for a modal wait; nil where there are none.
  virtual void* DesactiverFenetres() = 0;
  virtual void ReactiverFenetres(void* AJeton) = 0;
};

// The clock of a wait's deadlines (ms, monotonic). Any thread.
struct IHorlogeAttente : IInterface {
  ORVIK_INTERFACE(IHorlogeAttente, IInterface, "{A4C7912A-3C3F-4E85-833F-BE46AD0E9357}")
  virtual int64_t Maintenant() = 0;
  // A sleep bounded by ABorne ms (INFINITE: none) is about to start; the result
  // is the bound to sleep for real. The tick-count clock keeps it; a test clock
  // moves its own time on by a finite bound and only looks at the wake-ups (0).
  virtual uint32_t BorneSommeil(uint32_t ABorne) = 0;
};

// The tick-count clock, one per process.
IHorlogeAttente* HorlogeTickCount();
// The clock of AAttente when it answers IHorlogeAttente, else the tick-count clock.
TRef<IHorlogeAttente> HorlogeDe(IInterface* AAttente);

// A wait that also wakes when descriptors become readable: the loop of a
// communication service run on the waiting thread (ThreadCommunication.h) is
// handled by the idle services the wait runs. Only a wait that runs the idle
// services accepts such descriptors (AExecuterServicesOrvik); a descriptor the
// waiter reads itself (its condition looks at it: an HTTP transfer's sockets)
// is accepted by every wait. At most 16; the owning thread alone calls these.
struct IAttenteDescripteurs : IInterface {
  ORVIK_INTERFACE(IAttenteDescripteurs, IInterface, "{5B0E6C2D-8F41-4A37-9D15-3C7E2A90B6F4}")
  // A descriptor the idle services read.
  virtual bool SurveillerDescripteur(int ADescripteur) = 0;
  virtual void OublierDescripteur(int ADescripteur) = 0;
  // What the sleeps said of a watched descriptor since it was last asked (a
  // readiness found stays until asked), so that a loop run in line need not
  // look at a port that the sleep just found quiet.
  virtual TypeEtatDescripteur EtatDescripteur(int ADescripteur) = 0;
  // A descriptor that only ends the sleeps: the waiter's condition reads it.
  virtual bool SurveillerDescripteurReveil(int ADescripteur) = 0;
};

// Met once the clock (the tick count when nil) is strictly past the deadline,
// or when asked during an application stop; stays met afterwards.
class TConditionAttenteDelai : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionAttenteDelai(int64_t ADelai, IHorlogeAttente* AHorloge = nullptr);
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;

 private:
  TRef<IHorlogeAttente> FHorloge;
  int64_t FEcheance;
  bool FAtteinte = false;
};

// The main loop's condition: at each idle step it runs the main-loop services
// and is met when one of them has work left (the loop then turns at once).
class TConditionAttenteBouclePrincipale : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionAttenteBouclePrincipale() : TImplemente(true) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;
};

// Waits ADelai ms of AAttente's clock on AAttente (each sleep bounded by ADelai); 0 returns at once.
void AttendreDelai(IAttente* AAttente, int64_t ADelai);
TRef<IConditionFinDAttente> CreerConditionAttenteBouclePrincipale();
// The silent abort raised by a waiter whose wait ended because the application stops.
EAbort CreerExceptionArretApplication();

inline constexpr TChaineRessource SEchecCreationEvenement{
    u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x%0:.8x) : %1:s"};

// The wait object of worker threads: sleeps on an auto-reset event, each sleep
// bounded through its clock, which it answers for the conditions made for it.
class TAttenteBloquante
    : public TImplemente<TObjetInterfacableAtomique, IAttente, IAttenteDescripteurs, IHorlogeAttente> {
 public:
  // AExecuterServicesOrvik: run the idle application services at each turn
  // (meant for the main thread, where they live). AHorloge: the clock (nil: the
  // tick count). Raises when no event can be made.
  explicit TAttenteBloquante(bool AExecuterServicesOrvik, IHorlogeAttente* AHorloge = nullptr);

  void Reveiller(const void* ADemandeur) override;
  void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) override;
  bool EnAttente() override { return FCompteurAttentesEnCours.load(std::memory_order_relaxed) > 0; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  bool SurveillerDescripteur(int ADescripteur) override;
  void OublierDescripteur(int ADescripteur) override;
  TypeEtatDescripteur EtatDescripteur(int ADescripteur) override;
  bool SurveillerDescripteurReveil(int ADescripteur) override;
  int64_t Maintenant() override { return FHorloge->Maintenant(); }
  uint32_t BorneSommeil(uint32_t ABorne) override { return FHorloge->BorneSommeil(ABorne); }

 private:
  bool FExecuterServicesOrvik;
  TRef<IHorlogeAttente> FHorloge;
  std::vector<int> FDescripteurs;
  std::vector<TypeEtatDescripteur> FEtatsDescripteurs;  // FDescripteurs' own
  std::atomic<int32_t> FCompteurAttentesEnCours{0};     // read by other threads through EnAttente
  TEvenementAutoReset FEvenement;
};
