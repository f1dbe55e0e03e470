// The loop of one thread's overlapped operations on its completion port.
//
// Each started operation is an object that owns the OVERLAPPED block handed to
// the port; the sequencer keeps them by block address, waits on the port and
// hands each completion to its object, which it then destroys. A commands
// object lets other threads wake the loop (SignalerCommandes). A derived class
// may have deadlines of its own (ProchaineEcheance, TraiterEcheances), read on
// an injectable clock, and work put off that keeps the loop running.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>

#include "platform/PortCompletion.h"

class TParamOperationOverlapped {
 public:
  TParamOperationOverlapped() = default;
  TParamOperationOverlapped(const TParamOperationOverlapped&) = delete;
  TParamOperationOverlapped& operator=(const TParamOperationOverlapped&) = delete;
  virtual ~TParamOperationOverlapped();

  OVERLAPPED* PtrOverlapped() noexcept { return FPtrOverlapped; }
  int32_t CodeDebut() const noexcept { return FCodeDebut; }
  void SetCodeDebut(int32_t AValeur) noexcept { FCodeDebut = AValeur; }
  uint32_t NbOctetsDebut() const noexcept { return FNbOctetsDebut; }
  void SetNbOctetsDebut(uint32_t AValeur) noexcept { FNbOctetsDebut = AValeur; }
  bool OperationAnnulee() const noexcept { return FOperationAnnulee; }
  void SetOperationAnnulee(bool AValeur) noexcept { FOperationAnnulee = AValeur; }

  // The operation has completed with a code and a byte count.
  virtual void Terminer(int32_t ACode, uint32_t ANbOctets) = 0;

 private:
  friend class TSequenceurOperationsOverlapped;

  OVERLAPPED FOverlapped{};
  int32_t FCodeDebut = 0;
  uint32_t FNbOctetsDebut = 0;
  bool FOperationAnnulee = false;
  OVERLAPPED* FPtrOverlapped = &FOverlapped;
  // Links of the sequencer's list of operations to check (see FATester).
  bool FATester = false;
  TParamOperationOverlapped* FPrecedentATester = nullptr;
  TParamOperationOverlapped* FSuivantATester = nullptr;
};

class TSequenceurOperationsOverlapped {
 public:
  TSequenceurOperationsOverlapped();  // raises the Windows-error pattern naming "CreateIoCompletionPort"
  TSequenceurOperationsOverlapped(const TSequenceurOperationsOverlapped&) = delete;
  TSequenceurOperationsOverlapped& operator=(const TSequenceurOperationsOverlapped&) = delete;
  virtual ~TSequenceurOperationsOverlapped();

  TPortCompletion* PortTerminaison() noexcept { return FPortTerminaison.get(); }
  TParamOperationOverlapped* ParamCommandes() noexcept { return FParamCommandes; }
  // The commands object is owned by whoever sets it (DetruireParamCommandes destroys it).
  void SetParamCommandes(TParamOperationOverlapped* AParam) noexcept { FParamCommandes = AParam; }
  int64_t AttenteMax() const noexcept { return FAttenteMax; }
  void SetAttenteMax(int64_t AValeur) noexcept { FAttenteMax = AValeur; }

  int32_t AttacherAPortTerminaison(int AHandle, bool AModeMessage = false);
  // Before the overlapped call, so that no completion can arrive unregistered.
  void AjouterParamOperation(TParamOperationOverlapped* AParam);
  void EnleverParamOperation(TParamOperationOverlapped* AParam);
  // An operation leaves the sequencer (completed, or abandoned by the loop).
  virtual void OperationEnlevee(TParamOperationOverlapped*) {}
  // Any thread.
  void SignalerPtrOverlapped(OVERLAPPED* APtrOverlapped);
  void SignalerParamOperation(TParamOperationOverlapped* AParam);
  void SignalerCommandes();
  // Any thread: wakes the loop without completing anything (the deadlines are looked at again).
  void Reveiller();

  // The clock of the deadlines: tick count in ms (TickCountCourant unless set; tests set their own).
  void SetHorloge(std::function<int64_t()> AHorloge) { FHorloge = std::move(AHorloge); }
  int64_t Maintenant() const;

  // Runs while operations are pending (or work is put off); raises the Windows-error pattern naming
  // "GetQueuedCompletionStatus" when the port fails.
  void Boucler();
  // One turn of the loop without waiting, for a thread that runs the loop from
  // its own waits: handles one completion that is ready (and the deadlines that
  // have come); false when none was ready. ASonder: the port looks at its
  // descriptors first (one system call), else only at what it found before,
  // unless what is next is an operation that finished at its start with no
  // completion (a client taken at once): as in Boucler, the descriptors are
  // looked at before it. Raises as Boucler.
  bool TournerSansAttendre(bool ASonder = true);
  // Operations pending, or work put off: the loop goes on.
  bool TravailEnCours() { return !FDicParamOperations.empty() || TravailDiffere(); }
  // A thread that runs the loop from its own waits: the port's descriptor is
  // made readable at the next deadline (ProchaineEcheance).
  void ArmerReveilEcheance();
  void DetruireParamCommandes();
  size_t NbOperations() const noexcept { return FDicParamOperations.size(); }

 protected:
  virtual void SignalerInattendu(OVERLAPPED* APtrOverlapped, int32_t ACode, uint32_t ANbOctets);
  static constexpr int64_t CAucuneEcheance = std::numeric_limits<int64_t>::max();
  // The next deadline on Maintenant()'s clock (CAucuneEcheance: none), and the
  // work once it has come; TraiterEcheances must move ProchaineEcheance past AMaintenant.
  virtual int64_t ProchaineEcheance() { return CAucuneEcheance; }
  virtual void TraiterEcheances(int64_t) {}
  // Work put off to a deadline: the loop goes on without any pending operation.
  virtual bool TravailDiffere() { return false; }
  // The pending operations, for the derived class's walks.
  const std::unordered_map<OVERLAPPED*, TParamOperationOverlapped*>& Operations() const { return FDicParamOperations; }

 private:
  void Completer(TParamOperationOverlapped* AParam, int32_t ACode, uint32_t ANbOctets);
  // One turn: at most ADelai ms of waiting (< 0: none); AAvecCommandes: a wait
  // that ran out is told to the commands object. True when a completion came.
  bool Tourner(int64_t ADelai, bool AAvecCommandes);
  void RetirerATester(TParamOperationOverlapped* AParam) noexcept;

  std::unique_ptr<TPortCompletion> FPortTerminaison;
  TParamOperationOverlapped* FParamCommandes = nullptr;
  OVERLAPPED FReveil{};
  std::function<int64_t()> FHorloge;
  int64_t FReveilArme = CAucuneEcheance;  // the deadline the port's wake-up is set for
  int64_t FAttenteMax = 0;
  std::unordered_map<OVERLAPPED*, TParamOperationOverlapped*> FDicParamOperations;
  // Operations that may have finished without a completion (start code other
  // than "pending"), oldest first: checked by each pass; the pending ones leave
  // it for good. Linked through the operations, so that adding or removing one
  // among many pending operations costs constant time.
  TParamOperationOverlapped* FPremierATester = nullptr;
  TParamOperationOverlapped* FDernierATester = nullptr;
};
