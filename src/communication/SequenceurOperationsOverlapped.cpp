/*
 * Runs one thread's asynchronous operations: Boucler repeats Tourner while work remains, and
 * TournerSansAttendre gives a host with its own waits a single turn. An operation is registered by
 * AjouterParamOperation before it starts; it sits in a map keyed by block address and, until a
 * turn sees it as pending, in a linked list of those to check. Tourner takes a completion from the
 * port or from that list, and Completer unregisters, finishes and destroys the object. Map and
 * list carry no lock, so they belong to the loop's thread; other threads only post to the port.
 */
#include "SequenceurOperationsOverlapped.h"

#include <algorithm>
#include <system_error>

#include "base/KVTickCount.h"
#include "base/KVWinError.h"
#include "communication/Canal.h"

TParamOperationOverlapped::~TParamOperationOverlapped() = default;

TSequenceurOperationsOverlapped::TSequenceurOperationsOverlapped() {
  try {
    FPortTerminaison = std::make_unique<TPortCompletion>();
  } catch (const std::system_error& e) {
    throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, e.code().value(), u"CreateIoCompletionPort");
  }
}

// Neither Terminer nor OperationEnlevee is called for these operations, and FParamCommandes is
// left to its owner.
TSequenceurOperationsOverlapped::~TSequenceurOperationsOverlapped() {
  // Operations left behind by a loop that ended on an exception: the loop owned them.
  for (auto& [LPtr, LParam] : FDicParamOperations) delete LParam;
}

int32_t TSequenceurOperationsOverlapped::AttacherAPortTerminaison(int AHandle, bool AModeMessage) {
  return FPortTerminaison->Attacher(AHandle, AModeMessage);
}

void TSequenceurOperationsOverlapped::AjouterParamOperation(TParamOperationOverlapped* AParam) {
  FDicParamOperations[AParam->PtrOverlapped()] = AParam;
  // Linking an operation twice would break the chain, so a repeated call only rewrites its map
  // entry.
  if (AParam->FATester) return;
  AParam->FATester = true;
  AParam->FPrecedentATester = FDernierATester;
  AParam->FSuivantATester = nullptr;
  (FDernierATester ? FDernierATester->FSuivantATester : FPremierATester) = AParam;
  FDernierATester = AParam;
}

// Where a neighbour is missing, the head or tail pointer is updated instead. An operation already
// dropped as pending is ignored, which lets EnleverParamOperation call this in both cases.
void TSequenceurOperationsOverlapped::RetirerATester(TParamOperationOverlapped* AParam) noexcept {
  if (!AParam->FATester) return;
  (AParam->FPrecedentATester ? AParam->FPrecedentATester->FSuivantATester : FPremierATester) = AParam->FSuivantATester;
  (AParam->FSuivantATester ? AParam->FSuivantATester->FPrecedentATester : FDernierATester) = AParam->FPrecedentATester;
  AParam->FATester = false;
  AParam->FPrecedentATester = AParam->FSuivantATester = nullptr;
}

// Unregisters without destroying: the object is still alive in OperationEnlevee, and the caller
// has to dispose of it.
void TSequenceurOperationsOverlapped::EnleverParamOperation(TParamOperationOverlapped* AParam) {
  FDicParamOperations.erase(AParam->PtrOverlapped());
  RetirerATester(AParam);
  OperationEnlevee(AParam);
}

void TSequenceurOperationsOverlapped::SignalerPtrOverlapped(OVERLAPPED* APtrOverlapped) {
  FPortTerminaison->Poster(APtrOverlapped);
}

void TSequenceurOperationsOverlapped::SignalerParamOperation(TParamOperationOverlapped* AParam) {
  SignalerPtrOverlapped(AParam->PtrOverlapped());
}

void TSequenceurOperationsOverlapped::SignalerCommandes() { SignalerParamOperation(FParamCommandes); }

// Tourner recognises this block and drops it, but the turn ends, so Boucler tests its condition
// and reads the deadlines again.
void TSequenceurOperationsOverlapped::Reveiller() { SignalerPtrOverlapped(&FReveil); }

int64_t TSequenceurOperationsOverlapped::Maintenant() const { return FHorloge ? FHorloge() : TickCountCourant(); }

void TSequenceurOperationsOverlapped::DetruireParamCommandes() {
  delete FParamCommandes;
  // With the pointer null, a block posted earlier and collected now goes to SignalerInattendu.
  FParamCommandes = nullptr;
}

void TSequenceurOperationsOverlapped::SignalerInattendu(OVERLAPPED*, int32_t, uint32_t) {}

void TSequenceurOperationsOverlapped::Completer(TParamOperationOverlapped* AParam, int32_t ACode, uint32_t ANbOctets) {
  // Must come first: if Terminer raises, an object still in the map would be deleted a second time
  // by the destructor.
  EnleverParamOperation(AParam);
  std::unique_ptr<TParamOperationOverlapped> LParam(AParam);  // destroyed even when Terminer raises
  if (!LParam->OperationAnnulee()) LParam->Terminer(ACode, ANbOctets);
}

void TSequenceurOperationsOverlapped::Boucler() {
  // Zero or less means waiting without limit. The value is read once, so SetAttenteMax called
  // during the loop counts from the next Boucler.
  const int64_t LAttente = FAttenteMax > 0 ? FAttenteMax : -1;
  while (TravailEnCours()) Tourner(LAttente, true);
}

bool TSequenceurOperationsOverlapped::TournerSansAttendre(bool ASonder) {
  return Tourner(ASonder ? 0 : TPortCompletion::CSansSonder, false);
}

void TSequenceurOperationsOverlapped::ArmerReveilEcheance() {
  const int64_t LEcheance = ProchaineEcheance();
  // Set already, and not yet passed (a wake-up that came before its deadline on our clock is set again).
  if (LEcheance == FReveilArme && (LEcheance == CAucuneEcheance || LEcheance > Maintenant())) return;
  FReveilArme = LEcheance;
  // Deadline 5000 at time 4800 arms 200 ms; one already passed gives 0, kept apart from the -1
  // that means no deadline.
  FPortTerminaison->ArmerReveil(LEcheance == CAucuneEcheance ? -1 : std::max<int64_t>(0, LEcheance - Maintenant()));
}

bool TSequenceurOperationsOverlapped::Tourner(int64_t AAttente, bool AAvecCommandes) {
  // An operation that finished at its start may have no completion behind it.
  TParamOperationOverlapped* LChoisie = nullptr;
  for (TParamOperationOverlapped* p = FPremierATester; p;) {
    // Read before RetirerATester, which clears the links.
    TParamOperationOverlapped* LSuivant = p->FSuivantATester;
    if (p->CodeDebut() != CodesPort::CODE_IO_PENDING) {
      LChoisie = p;
      break;
    }
    RetirerATester(p);
    p = LSuivant;
  }
  // Before such an operation is completed, the descriptors are looked at, even
  // in a turn that would not look: a run of them (clients taken at once from a
  // full backlog, each opening taking the next) must not hold back the
  // readiness the port has not collected yet, such as the ends of the channels
  // those clients opened.
  int64_t LDelai = LChoisie ? 0 : AAttente;
  bool LPourEcheance = false;
  const int64_t LEcheance = ProchaineEcheance();
  if (LEcheance != CAucuneEcheance) {
    const int64_t LReste = std::max<int64_t>(0, LEcheance - Maintenant());
    // With a wait of 1000 ms and a deadline 300 ms away, the port waits 300 and LPourEcheance is
    // set, so that running out is not reported to the commands object as its own timeout.
    if (LDelai != TPortCompletion::CSansSonder && (LDelai < 0 || LReste < LDelai)) {
      LDelai = LReste;
      LPourEcheance = true;
    }
  }
  uint32_t LNbOctets = 0;
  OVERLAPPED* LOverlapped = nullptr;
  bool LTraite = true;
  // If the port yields a different completion, LChoisie stays in the list for a later turn; if it
  // yields LChoisie's own, Completer removes it from both places and it finishes once.
  int32_t LCode = FPortTerminaison->Attendre(LDelai, LNbOctets, LOverlapped);
  if (LOverlapped) {
    auto it = FDicParamOperations.find(LOverlapped);
    if (it != FDicParamOperations.end())
      Completer(it->second, LCode, LNbOctets);
    else if (FParamCommandes && LOverlapped == FParamCommandes->PtrOverlapped())
      FParamCommandes->Terminer(LCode, LNbOctets);
    else if (LOverlapped != &FReveil)
      SignalerInattendu(LOverlapped, LCode, LNbOctets);
  } else if (LCode != CodesPort::CODE_WAIT_TIMEOUT) {
    throw Exception(FormaterErreurAvecTexte(ChargerRessource(SErreurInterneWindows), LCode,
                                            TexteErreurCommunication(LCode), u"GetQueuedCompletionStatus"));
  } else if (LChoisie) {
    Completer(LChoisie, LChoisie->CodeDebut(), LChoisie->NbOctetsDebut());
  } else {
    LTraite = false;
    if (AAvecCommandes && FParamCommandes && !LPourEcheance)
      FParamCommandes->Terminer(CodesPort::CODE_WAIT_TIMEOUT, LNbOctets);
  }
  if (LEcheance != CAucuneEcheance) {
    const int64_t LMaintenant = Maintenant();
    // Asked again because the completion just handled may have moved the deadline.
    if (LMaintenant >= ProchaineEcheance()) {
      TraiterEcheances(LMaintenant);
      LTraite = true;
    }
  }
  return LTraite;
}
