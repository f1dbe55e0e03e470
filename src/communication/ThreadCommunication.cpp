/*
 * Runs the channel sequencer either on a thread of its own or in line, on the service's thread,
 * and passes requests and results between the two sides. Requests wait in FPileParamDeService
 * until TraiterPileParamDeService replays them on the sequencer; what the sequencer reports goes
 * through the subscriber proxy into FPileParamPourService, which the service empties with
 * RecupererParamPourService. FSectionCritique guards both chains and the write states of the
 * channels. Envoyer may skip the chain and write a small message straight to the socket when
 * nothing earlier is waiting. DemarrerEnLigne selects the in-line mode, in which Pomper does the
 * work of Execute.
 */
#include "ThreadCommunication.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

#include "base/SortieDePortee.h"
#include "platform/Thread.h"

// ---- requests

void TParamDemanderEnvoiDonnees::Annuler(IAbonneSequenceurCommunication* AAbonne) {
  // An exchange number of 0 means that nobody waits for the outcome, as in Envoyer, so such a send
  // is dropped silently.
  if (FIdEchange != 0) AAbonne->TraiterErreur(FCanal, ChargerRessource(SCommunicationInterrompue));
}

void TParamDemanderDiffusionParametre::InvoquerSequenceur(TSequenceurCommunication* ASequenceur) {
  // The bare pointer is read before the move, which empties FParametre. The reference then waits
  // in the thread object, where TraiterDiffusionParametre recognises it by its address and takes
  // it over.
  IInterface* LParametre = FParametre.Get();
  FThread->FParametreEnTransit = std::move(FParametre);
  ASequenceur->DemanderDiffusionParametre(FCanal, LParametre);
  // Not taken by a notification (another subscriber): it goes back with the request.
  FParametre = std::move(FThread->FParametreEnTransit);
}

// ---- subscriber proxy

void TProxyAbonneSequenceurCommunication::TraiterFinInitialisation() {
  // Like the other callbacks of this proxy, it only queues an object: the sequencer never runs the
  // service's code from here, and the service replays the event when it drains the chain.
  FThread->EmpilerParamPourService(new TParamTraiterFinInitialisation());
}
void TProxyAbonneSequenceurCommunication::TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) {
  FThread->EmpilerParamPourService(new TParamTraiterOuvertureCanal(ACanal, ANomCanal));
}
void TProxyAbonneSequenceurCommunication::TraiterFermetureCanal(TypeCanal ACanal) {
  FThread->EmpilerParamPourService(new TParamTraiterFermetureCanal(ACanal));
}
void TProxyAbonneSequenceurCommunication::TraiterReceptionDonnees(TypeCanal ACanal, TBytes& ADonnees) {
  FThread->EmpilerParamPourService(new TParamTraiterReceptionDonnees(ACanal, std::move(ADonnees)));
  // Leaves the caller a buffer that is certainly empty, whatever the move left in it.
  ADonnees.clear();
}
void TProxyAbonneSequenceurCommunication::TraiterEnvoiDonnees(TypeCanal ACanal, int32_t AIdEchange) {
  FThread->EmpilerParamPourService(new TParamTraiterEnvoiDonnees(ACanal, AIdEchange));
}
void TProxyAbonneSequenceurCommunication::TraiterDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) {
  // The reference of the request moves on uncounted; only a parameter that did
  // not come from a request of the service is counted here.
  TRef<IInterface> LParametre = FThread->FParametreEnTransit.Get() == AParametre
                                    ? std::move(FThread->FParametreEnTransit)
                                    : TRef<IInterface>(AParametre);
  FThread->EmpilerParamPourService(new TParamTraiterDiffusionParametre(ACanal, std::move(LParametre)));
}
void TProxyAbonneSequenceurCommunication::TraiterTrace(const String& ATrace) {
  FThread->EmpilerParamPourService(new TParamTraiterTrace(ATrace));
}
void TProxyAbonneSequenceurCommunication::TraiterErreur(TypeCanal ACanal, const String& AErreur) {
  FThread->EmpilerParamPourService(new TParamTraiterErreur(ACanal, AErreur));
}

// The two arguments are ignored: the signal carries no request, it only says that the chain is
// worth looking at.
void TParamCommandeTraiterPileParamDeService::Terminer(int32_t, uint32_t) { FThread->TraiterPileParamDeService(); }

// ---- thread

TThreadCommunication::TThreadCommunication(IReveilThread* AReveilThreadService,
                                           IPointDAttacheCanauxCommunication* APointDAttache,
                                           bool AEncapsulerMessagesEnModeFlux)
    : TKVThread(AReveilThreadService, false) {
  TRef<IAbonneSequenceurCommunication> LProxy = NouveauRef<TProxyAbonneSequenceurCommunication>(this);
  FSequenceur = std::make_unique<TSequenceurCommunication>(APointDAttache, LProxy.Get(), AEncapsulerMessagesEnModeFlux);
  FSequenceur->SetParamCommandes(new TParamCommandeTraiterPileParamDeService(this));
  FSequenceur->SetSurveillant(this);
}

TThreadCommunication::~TThreadCommunication() {
  // The run uses the sequencer and the chains: it must be over before anything goes.
  if (FEnLigne) {
    // An in-line run that has not ended has no thread to wait for, so it is finalised here; one
    // that has ended was already finalised by Pomper.
    if (!FFiniEnLigne) {
      try {
        FSequenceur->Finaliser();
      } catch (const Exception&) {  // a destructor raises nothing
      }
    }
  } else {
    WaitFor();
  }
  // The sequencer goes before the transit reference and the chains, because its callbacks use them
  // through the subscriber proxy. What a late Finaliser queued is then emptied with the rest.
  FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
  FParametreEnTransit = nullptr;
  FPileParamPourService.Vider(true);
  FPileParamDeService.Vider(true);
  FPileParamDeServiceInterne.Vider(true);
}

void TThreadCommunication::Execute() {
  NommerThreadCourant("Communication");
  // Covers an exception from Initialiser or Boucler: the sequencer is finalised and the exception
  // goes on its way.
  auto LFinaliser = SurEchec([this] { FSequenceur->Finaliser(); });
  FSequenceur->Initialiser();
  FSequenceur->Boucler();
  // The guard is disarmed before the normal Finaliser, which would otherwise run a second time if
  // it threw.
  LFinaliser.Abandonner();
  FSequenceur->Finaliser();
}

// Takes ownership of the request. The lock is released before the signal or the pump, since Pomper
// takes it again. Once an in-line run has ended, the request stays in the chain until
// AnnulerParamDeService or the destructor.
void TThreadCommunication::EmpilerParamDeService(TParamDeServiceCommunication* AParam) {
  {
    std::lock_guard LVerrou(FSectionCritique);
    FPileParamDeService.Empiler(AParam);
  }
  if (!FEnLigne) {
    FSequenceur->SignalerCommandes();
  } else if (!FFiniEnLigne) {
    // The loop is this thread's: the request is carried out now.
    Pomper();
  }
}

void TThreadCommunication::DemarrerEnLigne() {
  // Set before Initialiser, whose callbacks may already go through EmpilerParamPourService, which
  // tests it.
  FEnLigne = true;
  FSequenceur->SetSuiviCorps(this);
  try {
    FSequenceur->Initialiser();
  } catch (...) {
    // Kept rather than thrown: Pomper, just below, raises it inside its own try and so ends the
    // run by the common path.
    FExceptionEnLigne = std::current_exception();
  }
  Pomper();
}

// Returns whether the in-line run is over. Errors do not leave this method: they are stored for
// AttendreFin.
bool TThreadCommunication::Pomper(bool ASonder) {
  if (!FEnLigne || FFiniEnLigne) return FFiniEnLigne;
  // Not again from inside itself (a request carried out while the chain is worked).
  if (FPompage) return false;
  // A request queued from inside this run finds the flag set and stays in the chain for the next
  // TraiterPileParamDeService, instead of re-entering the sequencer.
  FPompage = true;
  try {
    if (FExceptionEnLigne) std::rethrow_exception(FExceptionEnLigne);
    // One look at the descriptors, then what it found (and what it leads to).
    TraiterPileParamDeService();
    // ASonder applies to the first turn only; the later ones pass false and follow up what has
    // been found, until a turn reports nothing more. Requests are replayed after each productive
    // turn because its callbacks may have queued some.
    if (FSequenceur->TournerSansAttendre(ASonder)) do
        TraiterPileParamDeService();
      while (FSequenceur->TournerSansAttendre(false));
    // Nothing loops between two calls, so a sequencer that still has work needs a wake-up for its
    // next deadline.
    if (FSequenceur->TravailEnCours()) FSequenceur->ArmerReveilEcheance();
  } catch (...) {
    FExceptionEnLigne = std::current_exception();
  }
  if (FExceptionEnLigne || !FSequenceur->TravailEnCours()) {
    // Set before Finaliser, so that a request queued by its callbacks does not try to pump a run
    // that is ending.
    FFiniEnLigne = true;
    try {
      FSequenceur->Finaliser();
    } catch (...) {
      // The first failure is the one kept; an error while finalising is recorded only if there was
      // none before.
      if (!FExceptionEnLigne) FExceptionEnLigne = std::current_exception();
    }
    FSequenceur->PortTerminaison()->ArmerReveil(-1);
  }
  FPompage = false;
  return FFiniEnLigne;
}

bool TThreadCommunication::SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire) {
  // With a separate thread the answer is false and nothing is recorded: the map has no lock, and
  // the follower would be called from the other thread.
  if (!FEnLigne) return false;
  if (AInscrire) {
    FSuivisCorps[ACanal] = ASuivi;
  } else if (auto it = FSuivisCorps.find(ACanal); it != FSuivisCorps.end() && it->second == ASuivi) {
    // Only the current follower can remove itself. If A follows channel 5, then B replaces it, a
    // late removal by A finds B there and changes nothing; the result is still true.
    FSuivisCorps.erase(it);
  }
  return true;
}

void TThreadCommunication::SuivreCorps(TypeCanal ACanal, uint8_t* ACorps, size_t ARecus, size_t ALongueur) {
  if (auto it = FSuivisCorps.find(ACanal); it != FSuivisCorps.end())
    it->second->SuivreCorps(ACanal, ACorps, ARecus, ALongueur);
}

bool TThreadCommunication::Termine() { return FEnLigne ? FFiniEnLigne : Finished(); }

std::exception_ptr TThreadCommunication::AttendreFin() {
  // In line there is nothing to wait for: this gives the error stored so far, null if there is
  // none. Otherwise it blocks until the thread has ended.
  if (FEnLigne) return FExceptionEnLigne;
  WaitFor();
  return GetExceptionNonGeree(false, false);
}

// ---- writes on the service's thread

void TThreadCommunication::CanalOuvertEnEcriture(TypeCanal ACanal, int ADescripteur, bool AEnTete) {
  std::lock_guard LVerrou(FSectionCritique);
  FEcritures[ACanal] = TEtatEcriture{ADescripteur, AEnTete};
}

// Envoyer writes to the descriptor while holding this same lock, so once this returns no direct
// write is under way and none can start. It has to come before the descriptor is closed, or a
// write could reach a reused number.
void TThreadCommunication::CanalFermeEnEcriture(TypeCanal ACanal) {
  std::lock_guard LVerrou(FSectionCritique);
  FEcritures.erase(ACanal);
}

void TThreadCommunication::EcritureTerminee(TypeCanal ACanal) {
  std::lock_guard LVerrou(FSectionCritique);
  auto it = FEcritures.find(ACanal);
  // Takes back one of the sends counted by Envoyer; at 0 direct writes are possible again. The
  // test keeps the count from going below zero.
  if (it != FEcritures.end() && it->second.EnAttente > 0) --it->second.EnAttente;
}

// Returns the number of bytes the socket took, header included, which may be less than the whole.
// The caller holds the lock, so this must not block.
size_t TThreadCommunication::EcrireDirectement(int ADescripteur, bool AEnTete, const TBytes& ADonnees) {
  uint8_t LEnTete[CTailleEnTeteMessage];
  iovec LParties[2];
  int n = 0;
  if (AEnTete) {
    EcrireEnTeteMessage(LEnTete, ADonnees.size());
    LParties[n++] = {LEnTete, CTailleEnTeteMessage};
  }
  // iovec has no const form; sendmsg only reads the bytes.
  if (!ADonnees.empty()) LParties[n++] = {const_cast<uint8_t*>(ADonnees.data()), ADonnees.size()};
  msghdr LMessage{};
  LMessage.msg_iov = LParties;
  LMessage.msg_iovlen = static_cast<size_t>(n);
  ssize_t r;
  // MSG_DONTWAIT returns at once when the socket is full, and MSG_NOSIGNAL turns a closed
  // connection into an error instead of a SIGPIPE that could end the process. A raw empty message
  // has no part to send: it gives 0 without a system call, which Envoyer counts as complete.
  do r = n ? sendmsg(ADescripteur, &LMessage, MSG_DONTWAIT | MSG_NOSIGNAL) : 0;
  while (r < 0 && errno == EINTR);
  // A failure (or a full socket) leaves everything to the loop, which reports it.
  return r < 0 ? 0 : static_cast<size_t>(r);
}

void TThreadCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange) {
  Envoyer(ACanal, std::move(ADonnees), AIdEchange, false);
}

bool TThreadCommunication::DemanderEnvoiPartie(TypeCanal ACanal, TBytes&& APartie, int32_t AIdEchange, bool APremiere) {
  // Only the first part is tested, so a message already begun is carried on to its end. A refusal
  // leaves APartie unmoved, and the caller can still send it otherwise.
  if (APremiere) {
    std::lock_guard LVerrou(FSectionCritique);
    auto it = FEcritures.find(ACanal);
    if (it == FEcritures.end() || !it->second.EnTete) return false;
  }
  // Sent as raw: no header is added to any part.
  Envoyer(ACanal, std::move(APartie), AIdEchange, true);
  return true;
}

// Tries to write at once and queues what is left. The test, the write and the queueing share one
// hold of the lock, so another sender cannot slip its bytes between the start of a message and its
// rest.
void TThreadCommunication::Envoyer(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange, bool ABrut) {
  TParamDeServiceCommunication* LParam = nullptr;
  bool LReveiller = false, LEcrit = false;
  {
    std::lock_guard LVerrou(FSectionCritique);
    // A direct write needs both an idle channel and an empty request chain; otherwise these bytes
    // would overtake an earlier send, or an earlier request such as a closure.
    auto it = FEcritures.find(ACanal);
    // A large body goes to the loop as it is: what the socket would not take at once is not copied.
    if (it != FEcritures.end() && it->second.EnAttente == 0 && FPileParamDeService.EstVide() &&
        ADonnees.size() < CTailleCorpsSepare) {
      const bool LEnTete = it->second.EnTete && !ABrut;
      const size_t LTotal = ADonnees.size() + (LEnTete ? CTailleEnTeteMessage : 0);
      const size_t LEcrits = EcrireDirectement(it->second.Descripteur, LEnTete, ADonnees);
      if (LEcrits == LTotal) {
        ADonnees.clear();
        if (AIdEchange == 0) return;
        LEcrit = true;
        // As the loop would have told it once written.
        LReveiller = FPileParamPourService.EstVide();
        // Queued by hand because EmpilerParamPourService would take the lock already held here.
        // Whether the chain was empty is read first, and the wake-up waits until the lock is
        // released.
        FPileParamPourService.Empiler(new TParamTraiterEnvoiDonnees(ACanal, AIdEchange));
      } else if (LEcrits > 0) {
        // The rest of this message, exactly as it would have followed.
        TBytes LReste;
        LReste.reserve(LTotal - LEcrits);
        // Suppose a header of 8 bytes and a body of 100. If 3 bytes went out, the rest is the last
        // 5 of the header and the whole body, 105 in all; if 20 went out, it is the body from byte
        // 12 on, 88 bytes.
        if (LEnTete && LEcrits < CTailleEnTeteMessage) {
          uint8_t LEnTete[CTailleEnTeteMessage];
          // Rebuilt with the full body size, so that its remaining bytes agree with those already
          // sent.
          EcrireEnTeteMessage(LEnTete, ADonnees.size());
          LReste.append(LEnTete + LEcrits, CTailleEnTeteMessage - LEcrits);
          LReste += ADonnees;
        } else {
          LReste.append(ADonnees, LEcrits - (LEnTete ? CTailleEnTeteMessage : 0));
        }
        ADonnees.clear();
        // Marked raw: whatever was still due of the header is already in the rest, and a second
        // header would break the framing.
        LParam = new TParamDemanderEnvoiDonnees(ACanal, std::move(LReste), AIdEchange, true);
      }
    }
    // Nothing was written: the whole message goes to the loop, which still has its header to add
    // unless it is raw.
    if (!LParam && !LEcrit) LParam = new TParamDemanderEnvoiDonnees(ACanal, std::move(ADonnees), AIdEchange, ABrut);
    if (LParam) {
      // Counted under the lock that queues the request, so the next Envoyer already sees the
      // channel as busy. EcritureTerminee takes it back.
      if (it != FEcritures.end()) ++it->second.EnAttente;
      FPileParamDeService.Empiler(LParam);
    }
  }
  if (LReveiller) ReveillerProprietaire();
  if (!LParam) return;
  if (!FEnLigne)
    FSequenceur->SignalerCommandes();
  else if (!FFiniEnLigne)
    Pomper();
}

void TThreadCommunication::EmpilerParamPourService(TParamPourServiceCommunication* AParam) {
  bool LEtaitVide;
  {
    std::lock_guard LVerrou(FSectionCritique);
    LEtaitVide = FPileParamPourService.EstVide();
    FPileParamPourService.Empiler(AParam);
  }
  // The service drains the whole chain at each run: one wake-up is enough. In
  // line, the service's own thread queued it and delivers it at its next run.
  if (LEtaitVide && !FEnLigne) ReveillerProprietaire();
}

// The requests are taken in one go under the lock and carried out without it, because their
// callbacks queue results that need the same lock.
void TThreadCommunication::TraiterPileParamDeService() {
  {
    std::lock_guard LVerrou(FSectionCritique);
    FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable* e;
  while (FPileParamDeServiceInterne.TryDepiler(e, nullptr)) {
    // Owns the request while it runs, so it is freed even if the sequencer throws. Those after it
    // stay in the internal chain, where AnnulerParamDeService finds them.
    std::unique_ptr<TParamDeServiceCommunication> LParam(static_cast<TParamDeServiceCommunication*>(e));
    LParam->InvoquerSequenceur(FSequenceur.get());
  }
}

void TThreadCommunication::RecupererParamPourService(TPileObjetsEmpilables& APile) {
  std::lock_guard LVerrou(FSectionCritique);
  // Empties the chain as a whole; the next result queued therefore finds it empty and wakes the
  // service again.
  APile.TransfererDepuis(FPileParamPourService);
}

bool TThreadCommunication::ParamPourServiceEnAttente() {
  std::lock_guard LVerrou(FSectionCritique);
  return !FPileParamPourService.EstVide();
}

// To be called once the run is over: the internal chain is emptied here without the lock, and
// while the loop runs it belongs to TraiterPileParamDeService.
void TThreadCommunication::AnnulerParamDeService(IAbonneSequenceurCommunication* AAbonne) {
  // Requests left by a run that ended on an exception come first: they are older.
  {
    std::lock_guard LVerrou(FSectionCritique);
    FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable* e;
  while (FPileParamDeServiceInterne.TryDepiler(e, nullptr)) {
    std::unique_ptr<TParamDeServiceCommunication> LParam(static_cast<TParamDeServiceCommunication*>(e));
    LParam->Annuler(AAbonne);
  }
}

void TThreadCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, const TBytes& ADonnees, int32_t AIdEchange) {
  // The caller keeps its bytes. The explicit copy also selects the overload that takes a
  // temporary; passing ADonnees itself would call this one again without end.
  DemanderEnvoiDonnees(ACanal, TBytes(ADonnees), AIdEchange);
}
void TThreadCommunication::DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) {
  // The request is given the thread object because it lends its reference through
  // FParametreEnTransit.
  EmpilerParamDeService(new TParamDemanderDiffusionParametre(this, ACanal, AParametre));
}
void TThreadCommunication::DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) {
  // The closure goes through the chain, behind the requests already there; while it waits in it,
  // Envoyer writes nothing directly.
  EmpilerParamDeService(new TParamDemanderFermetureCanal(ACanal, ARaison));
}
void TThreadCommunication::DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) {
  EmpilerParamDeService(new TParamDemanderConfirmationCanal(ACanal, AConfirmation));
}
void TThreadCommunication::DemanderArret(bool AForcerFermeture) {
  // Queued like any other request, so the sequencer is only ever asked to stop from the side that
  // runs it.
  EmpilerParamDeService(new TParamDemanderArret(AForcerFermeture));
}
