/*
 * Turns one call into one queued call per subscriber and runs the queue before returning to the
 * caller. An interface call enters through the generated fan-out object and an event call through
 * the method-based base; both fill a chain that may be shared with other invokers. Failures are
 * caught per subscriber and raised only after the drain, from a slot on the caller's stack or from
 * the chain itself. The managers cache one invoker per interface and join network proxies to it,
 * either as subscribers or as callers of the fan-out.
 */
#include "communication/InvocationMultiple.h"

#include <algorithm>

namespace {
// Keeps the exception of one subscriber call: in the fan-out's slot when there
// is one (the first only), else only when it is a wiring fault.
void Garder(std::exception_ptr AException, std::exception_ptr* APtrException, std::exception_ptr& AExceptionGrave) {
  // A null slot means geiPoursuivre. With a slot, a second failure is dropped: if calls 1 and 2
  // both reached here, the caller would see the exception of call 1.
  if (APtrException != nullptr) {
    if (!*APtrException) *APtrException = AException;
    return;
  }
  try {
    std::rethrow_exception(AException);
  } catch (const Exception& e) {
    // The fault is stored on the chain instead of thrown, so the calls still queued run first.
    // Here too the first one wins.
    if (EstGraveNePasIgnorer(e) && !AExceptionGrave) AExceptionGrave = AException;
  } catch (...) {  // any other subscriber failure is swallowed under geiPoursuivre
  }
}
}  // namespace

// One queued call of an interface: replays the caller's frame on one subscriber.
class TInvocationMultipleInterface final : public TInvocationMultiple {
 public:
  TInvocationMultipleInterface(TPileInvocationsMultiples& APile, const TDispatcheurServiceInvocable& ADispatcheur,
                               TRef<IInterface> AAbonne, int32_t AIndiceMethode, TypeCadreAppel ACadre,
                               std::exception_ptr* APtrException)
      : FPile(APile),
        FDispatcheur(ADispatcheur),
        FAbonne(std::move(AAbonne)),
        FIndiceMethode(AIndiceMethode),
        FPtrPile(ACadre),
        FPtrException(APtrException) {}
  // No exception leaves this method, which lets the drain loop go on to the next element. Each
  // fan-out has its own slot, so on a shared chain a failure in one fan-out does not skip the
  // calls of another.
  void Traiter() override {
    // Abandon: an earlier subscriber of this fan-out failed.
    if (FPtrException != nullptr && *FPtrException) return;
    try {
      FDispatcheur.Rejouer(FAbonne.Get(), FIndiceMethode, FPtrPile);
    } catch (...) {  // kept for the caller or swallowed, as the policy says (Garder)
      Garder(std::current_exception(), FPtrException, FPile.FExceptionGrave);
    }
  }

 private:
  TPileInvocationsMultiples& FPile;
  const TDispatcheurServiceInvocable& FDispatcheur;
  // Counted, so a subscriber that is unsubscribed between queueing and its turn is still alive and
  // still receives this call.
  TRef<IInterface> FAbonne;
  int32_t FIndiceMethode;
  TypeCadreAppel FPtrPile;
  // Points into the stack frame of DiffuserAppel, so this element must run before that frame ends.
  // Null under geiPoursuivre.
  std::exception_ptr* FPtrException;
};

// Same skip and capture rules as the interface version, but the call goes through a function
// pointer that casts the two untyped pointers back to their real types.
void TInvocationMultipleMethode::Traiter() {
  if (FPtrException != nullptr && *FPtrException) return;
  try {
    FAppel(FAbonne, FArguments);
  } catch (...) {  // kept for the caller or swallowed, as the policy says (Garder)
    Garder(std::current_exception(), FPtrException, FPile.FExceptionGrave);
  }
}

TPileInvocationsMultiples::~TPileInvocationsMultiples() {
  // Traiter can rethrow a kept fault, and an exception leaving a destructor would end the program,
  // hence the wrapper.
  SansLever("~TPileInvocationsMultiples", [this] { Traiter(); });
}

// May be re-entered by a subscriber that fires a fan-out on the same chain. The inner loop then
// empties the chain, and the outer one finds nothing left and stops.
void TPileInvocationsMultiples::Traiter() {
  TObjetEmpilable* e;
  while (TryDepiler(e, nullptr)) {
    // The cast requires that nothing but TInvocationMultiple elements is ever queued here. The
    // element has already left the chain and is freed at the end of each turn.
    std::unique_ptr<TInvocationMultiple> LAppel(static_cast<TInvocationMultiple*>(e));
    LAppel->Traiter();
  }
  // The exchange empties the field before raising, so a later drain does not raise the same fault
  // again.
  if (FExceptionGrave) std::rethrow_exception(std::exchange(FExceptionGrave, nullptr));
}

TConcentrateurInvocateurMultiple::TConcentrateurInvocateurMultiple(TObjInvocateurMultiple* AProprietaire)
    : TObjetInterfacable(false), FProprietaire(AProprietaire) {
  SetConteneur(AProprietaire->AsIInterface(), false);
}

void TConcentrateurInvocateurMultiple::Diffuser(int32_t AIndiceMethode, TypeCadreAppel ACadre) {
  // A subscriber may release the last outside reference to the invoker. This one keeps its chain
  // and subscriber list valid until the fan-out returns.
  TRef<IInterface> LGarde(FProprietaire->AsIInterface());
  FProprietaire->DiffuserAppel(AIndiceMethode, ACadre);
}

TObjInvocateurMultiple::TObjInvocateurMultiple(bool AAutoLiberation, const TDispatcheurServiceInvocable& ADispatcheur,
                                               TypeGestionExceptionInvocationMultiple AGestionException,
                                               TPileInvocationsMultiples* APile, bool APossedePile)
    : TObjetInterfacable(AAutoLiberation),
      FDispatcheur(ADispatcheur),
      FGestionException(AGestionException),
      FPile(APile != nullptr ? APile : new TPileInvocationsMultiples),
      FPossedePile(APile == nullptr || APossedePile) {
  FConcentrateur.Reset(ADispatcheur.CreerConcentrateurMultiple(this));
  if (!FConcentrateur) {
    // The destructor does not run when a constructor throws, so the owned chain is freed by hand.
    // This includes a chain passed in with APossedePile true.
    if (FPossedePile) delete FPile;
    throw EInvocationRefusee(u"Interface sans invocation multiple : " + ADispatcheur.InfoService().NomService);
  }
}

TObjInvocateurMultiple::~TObjInvocateurMultiple() {
  FAbonnes.clear();
  FConcentrateur.Reset();
  if (FPossedePile) delete FPile;
}

bool TObjInvocateurMultiple::AbonnerInterface(IInterface* AAbonne, bool AEnTete) {
  // Identity is the pointer value, which is why callers must pass the pointer of the described
  // interface.
  for (const auto& a : FAbonnes)
    if (a.Get() == AAbonne) return false;
  FAbonnes.insert(AEnTete ? FAbonnes.begin() : FAbonnes.end(), TRef<IInterface>(AAbonne));
  return true;
}

bool TObjInvocateurMultiple::DesabonnerInterface(IInterface* AAbonne) {
  auto it = std::find_if(FAbonnes.begin(), FAbonnes.end(), [&](const auto& a) { return a.Get() == AAbonne; });
  if (it == FAbonnes.end()) return false;
  FAbonnes.erase(it);
  return true;
}

void TObjInvocateurMultiple::DiffuserAppel(int32_t AIndiceMethode, TypeCadreAppel ACadre) {
  // Tested once, on entry: a subscriber that suspends the invoker during the drain does not stop
  // calls already queued. Suspensions and resumptions must balance, since any non-zero count drops
  // calls.
  if (FSuspensions != 0) return;
  std::exception_ptr LException;
  std::exception_ptr* LPtr = FGestionException == geiAbandonner ? &LException : nullptr;
  // Queueing runs no subscriber, so the list cannot change under this loop. Later changes to it
  // affect only the next fan-out.
  for (const auto& a : FAbonnes)
    FPile->Empiler(new TInvocationMultipleInterface(*FPile, FDispatcheur, a, AIndiceMethode, ACadre, LPtr));
  // Every call holding the slot's address runs before this frame ends: the chain is drained here.
  FPile->Traiter();
  if (LException) std::rethrow_exception(LException);
}

TBaseInvocateurMultipleMethode::TBaseInvocateurMultipleMethode(bool AAutoLiberation,
                                                               TypeGestionExceptionInvocationMultiple AGestionException,
                                                               TPileInvocationsMultiples* APile, bool APossedePile)
    : TObjetInterfacable(AAutoLiberation),
      FGestionException(AGestionException),
      FPile(APile != nullptr ? APile : new TPileInvocationsMultiples),
      FPossedePile(APile == nullptr || APossedePile) {}

TBaseInvocateurMultipleMethode::~TBaseInvocateurMultipleMethode() {
  if (FPossedePile) delete FPile;
}

// The chain stores addresses, not copies, so the subscriber array and the arguments must stay in
// place until the drain below ends. With ATaille 16, subscriber 2 is read at byte 32.
void TBaseInvocateurMultipleMethode::Diffuser(TInvocationMultipleMethode::TypeAppel AAppel, const void* AAbonnes,
                                              size_t ANombre, size_t ATaille, const void* AArguments) {
  std::exception_ptr LException;
  std::exception_ptr* LPtr = FGestionException == geiAbandonner ? &LException : nullptr;
  for (size_t i = 0; i < ANombre; ++i)
    FPile->Empiler(new TInvocationMultipleMethode(*FPile, AAppel, static_cast<const char*>(AAbonnes) + i * ATaille,
                                                  AArguments, LPtr));
  FPile->Traiter();
  if (LException) std::rethrow_exception(LException);
}

TObjInvocateurMultiple* TInvocateurMultiple::CreerPourInfoService(
    const TDispatcheurServiceInvocable& ADispatcheur, TypeGestionExceptionInvocationMultiple AGestionException,
    TPileInvocationsMultiples* APile, bool APossedePile) {
  TObjInvocateurMultiple* i = ADispatcheur.CreerInvocateurMultiple(AGestionException, APile, APossedePile);
  if (i == nullptr)
    throw EInvocationRefusee(u"Interface sans invocation multiple : " + ADispatcheur.InfoService().NomService);
  return i;
}

TObjInvocateurMultiple* TGestionnaireInvocateursMultiples::GetInvocateurPourDispatcheur(
    const TDispatcheurServiceInvocable& ADispatcheur) {
  const TGUID& g = ADispatcheur.InfoService().GuidService;
  auto it = FDictParGuid.find(g);
  // Entries are never removed, so the raw pointer stays valid as long as the manager, whose
  // counted reference keeps the invoker alive.
  if (it != FDictParGuid.end()) return it->second.Invocateur;
  TObjInvocateurMultiple* i =
      TInvocateurMultiple::CreerPourInfoService(ADispatcheur, FGestionException, nullptr, false);
  FDictParGuid.emplace(g, TEntree{TRef<IInterface>(i->AsIInterface()), i});
  return i;
}

TGestionnaireInvocateursMultiplesCS::~TGestionnaireInvocateursMultiplesCS() { ViderListeProxies(); }

void TGestionnaireInvocateursMultiplesCS::AjouterProxyReception(const TDispatcheurServiceInvocable& ADispatcheur) {
  TObjInvocateurMultiple* i = GetInvocateurPourDispatcheur(ADispatcheur);
  FListeProxies.AjouterProxy(std::make_shared<TProxyServeur>(ADispatcheur, i->InvoquerInterface()));
  FReceptions.push_back(&ADispatcheur);
}

void TGestionnaireInvocateursMultiplesCS::AjouterProxyDiffusion(const TDispatcheurServiceInvocable& ADispatcheur,
                                                                std::shared_ptr<TInvocateur> AInvocateur) {
  TRef<IInterface> LProxy = ADispatcheur.CreerProxyClient(AInvocateur);
  // Must precede the next line, which moves LProxy away. The stored proxy is what later identifies
  // this subscription for removal.
  GetInvocateurPourDispatcheur(ADispatcheur)->AbonnerInterface(LProxy.Get(), false);
  FDiffusions.push_back({&ADispatcheur, std::move(AInvocateur), std::move(LProxy)});
}

// Leaves only this manager's own fan-outs. If another manager took these proxies through
// AbonnerProxies, its DesabonnerProxies must run before this, because it finds them through the
// lists cleared here.
void TGestionnaireInvocateursMultiplesCS::ViderListeProxies() {
  for (const auto& d : FDiffusions) GetInvocateurPourDispatcheur(*d.Dispatcheur)->DesabonnerInterface(d.Proxy.Get());
  FDiffusions.clear();
  FReceptions.clear();
  FListeProxies.Vider();
}

void TGestionnaireInvocateursMultiplesCS::AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre,
                                                         TypeAssocProxyInvocateurMultiple AAssoc) {
  if (AAssoc == apiInvocateurDelencheProxy) {
    // The other manager's client proxies hear this manager's fan-outs too.
    for (const auto& d : AAutre.FDiffusions)
      GetInvocateurPourDispatcheur(*d.Dispatcheur)->AbonnerInterface(d.Proxy.Get(), false);
    return;
  }
  // The other manager's receiving proxies now fan out to this manager's subscribers.
  for (const auto* d : AAutre.FReceptions)
    AAutre.FListeProxies.AjouterProxy(
        std::make_shared<TProxyServeur>(*d, GetInvocateurPourDispatcheur(*d)->InvoquerInterface()));
}

// Undoes both directions of AbonnerProxies, whichever was used. FReceptions of AAutre is left as
// it is, so its interfaces can be joined again later.
void TGestionnaireInvocateursMultiplesCS::DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre) {
  for (const auto& d : AAutre.FDiffusions)
    GetInvocateurPourDispatcheur(*d.Dispatcheur)->DesabonnerInterface(d.Proxy.Get());
  // A receiving proxy given a fan-out of this manager loses its service.
  for (const auto* d : AAutre.FReceptions) {
    if (!AAutre.FListeProxies.ProxyRecense(d->InfoService().GuidService)) continue;
    IInterface* s = AAutre.FListeProxies.GetProxy(d->InfoService().GuidService).Service();
    // Compares the service by identity, so a proxy that serves another fan-out, such as AAutre's
    // own, stays in the list.
    if (s == GetInvocateurPourDispatcheur(*d)->InvoquerInterface().Get())
      AAutre.FListeProxies.Retirer(d->InfoService().GuidService);
  }
}

// An interface appears once per registration, so one that is both received and broadcast is listed
// twice.
std::vector<const TDispatcheurServiceInvocable*> TGestionnaireInvocateursMultiplesCS::Dispatcheurs() const {
  std::vector<const TDispatcheurServiceInvocable*> r = FReceptions;
  for (const auto& d : FDiffusions) r.push_back(d.Dispatcheur);
  return r;
}
