// Remote invocation in process: the client proxy that turns a call's argument
// frame into request bytes, the server proxy that reads them, checks the
// caller's security options, replays the call through the interface's
// dispatcher and writes the outputs back, the proxy list that routes requests
// by service GUID, and a loopback invoker joining both ends.
//
// An argument frame is the list of the call's value addresses, one per
// parameter in description order ("Result" first for a function). Inputs
// travel in parameter order, outputs from the last parameter to the first,
// with no per-value header.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/Exceptions.h"
#include "base/Interfaces.h"
#include "base/ObjetInterfacable.h"
#include "communication/GestionDonneesAnnexes.h"
#include "communication/InfoServiceInvocable.h"
#include "communication/VueOctets.h"

class TMemoryStream;

ORVIK_EXCEPTION(EProxyNonRecense_GraveNePasIgnorer, Exception)
ORVIK_EXCEPTION(EInvocationRefusee, Exception)

using TypeCadreAppel = void* const*;

// Authorisation bits the routing and the invokers add to a request; every
// other bit must equal the service's and the method's declared ones.
constexpr int32_t MasqueAutorisationsIgnorees = 0x181090;
// The request carries no annex data.
constexpr int32_t AutorisationSansDonneesAnnexes = 0x8000;

// Raises "Accès refusé, …" unless AAutorisations matches AAttendu outside the ignored bits.
void VerifierOptionsSecurite(int32_t AAutorisations, int32_t AAttendu);

// Hands a request to the server side and returns its answer (or raises the server's exception).
class TInvocateur {
 public:
  virtual ~TInvocateur() = default;
  virtual TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                                int32_t AAutorisations) = 0;
  // The context the call's values are written and read in (an interlocutor's names itself there).
  virtual TRef<IContexteSerialisation> GetContexteSerialisation() { return nullptr; }
};

class TConcentrateurInvocateurMultiple;
class TObjInvocateurMultiple;
class TPileInvocationsMultiples;
enum class TypeGestionExceptionInvocationMultiple : uint8_t;

// What a generated dispatcher gives: the description and the replay of one method.
class TDispatcheurServiceInvocable {
 public:
  virtual ~TDispatcheurServiceInvocable() = default;
  virtual const TInfoServiceInvocable& InfoService() const = 0;
  // Calls method AIndice of AService (which gives the interface) with the frame's values.
  virtual void AppelerMethode(IInterface* AService, int32_t AIndice, TypeCadreAppel ACadre) const = 0;
  // The same on AInterface, which is already the described interface's own pointer.
  virtual void Rejouer(IInterface* AInterface, int32_t AIndice, TypeCadreAppel ACadre) const = 0;
  // True when AService gives the described interface.
  virtual bool DonneInterface(IInterface* AService) const = 0;
  // A client proxy of the described interface over AInvocateur (the generated TProxy_ class).
  virtual TRef<IInterface> CreerProxyClient(std::shared_ptr<TInvocateur> AInvocateur) const = 0;
  // Interfaces declared `multicast`: the fan-out object of an invoker, and the typed invoker
  // itself (InvocationMultiple.h); nil for the others.
  virtual TConcentrateurInvocateurMultiple* CreerConcentrateurMultiple(TObjInvocateurMultiple* AProprietaire) const;
  virtual TObjInvocateurMultiple* CreerInvocateurMultiple(TypeGestionExceptionInvocationMultiple AGestionException,
                                                          TPileInvocationsMultiples* APile, bool APossedePile) const;
};

// The generated code specialises it for every declared interface I:
// `static const TDispatcheurServiceInvocable& Dispatcheur()` and `using TypeProxy`
// (the client proxy class).
template <class I>
struct TDescriptionInterface;
template <class I>
const TDispatcheurServiceInvocable& DispatcheurDe() {
  return TDescriptionInterface<I>::Dispatcheur();
}

// Client side: marshals with the local description, never with a peer's.
class TProxyClient {
 public:
  // AInvocateur outlives the proxy.
  TProxyClient(const TInfoServiceInvocable& AInfo, TInvocateur& AInvocateur)
      : FInfo(AInfo), FInvocateur(&AInvocateur) {}
  // The proxy keeps AInvocateur.
  TProxyClient(const TInfoServiceInvocable& AInfo, std::shared_ptr<TInvocateur> AInvocateur)
      : FInfo(AInfo), FInvocateur(AInvocateur.get()), FPossede(std::move(AInvocateur)) {}
  void InvoquerDistant(int32_t AIndiceMethode, TypeCadreAppel ACadre) const;
  const TInfoServiceInvocable& InfoService() const { return FInfo; }

 private:
  const TInfoServiceInvocable& FInfo;
  TInvocateur* FInvocateur;
  std::shared_ptr<TInvocateur> FPossede;
};

// The bytes a call's values were written to, left in the memory stream that
// received them: handed on as they lie, not copied into an array first.
class TOctetsEcrits {
 public:
  TOctetsEcrits() noexcept;
  explicit TOctetsEcrits(std::unique_ptr<TMemoryStream> AFlux) noexcept;
  TOctetsEcrits(TOctetsEcrits&&) noexcept;
  TOctetsEcrits& operator=(TOctetsEcrits&&) noexcept;
  ~TOctetsEcrits();
  TVueOctets Vue() const noexcept;
  TBytes Octets() const { return CopieOctets(Vue()); }

 private:
  std::unique_ptr<TMemoryStream> FFlux;
};

// Server side of one service: the implementation and its interface's dispatcher.
class TProxyServeur {
 public:
  TProxyServeur(const TDispatcheurServiceInvocable& ADispatcheur, TRef<IInterface> AService);
  const TGUID& GuidService() const { return FDispatcheur.InfoService().GuidService; }
  // The method a request names; refused (EInvocationRefusee) when the service does not give
  // the described interface or the index is not one of its methods.
  const TInfoMethodeServiceInvocable& Methode(int32_t AIndiceMethode) const;
  // The method to run, after the interface, the index and the security options are checked.
  const TInfoMethodeServiceInvocable& VerifierAppel(int32_t AIndiceMethode, int32_t AAutorisations) const;
  // Runs one request: AJournal (may be nil) notes the invocation before the security check.
  TOctetsEcrits InvoquerMethode(int32_t AIndiceMethode, TVueOctets AParametres, int32_t AAutorisations,
                                IContexteSerialisation* AContexteSerialisation = nullptr,
                                IJournalInvocationsServices* AJournal = nullptr) const;
  // Reads the inputs of AMethode (already checked), runs it and writes its outputs.
  TOctetsEcrits Executer(const TInfoMethodeServiceInvocable& AMethode, int32_t AIndiceMethode, TVueOctets AParametres,
                         IContexteSerialisation* AContexteSerialisation) const;
  // The implementation calls are dispatched to (a server's), or the client proxy (a client's).
  IInterface* Service() const { return FService.Get(); }
  void SetService(TRef<IInterface> AService) { FService = std::move(AService); }
  const TDispatcheurServiceInvocable& Dispatcheur() const { return FDispatcheur; }
  // The kinds of client this proxy is handed to (bits), and whether its calls go without waiting
  // (what the proxy service tells clients).
  uint32_t TypesClient = 0xFFFFFFFFu;
  bool AsynchronePossible = false;

 private:
  const TDispatcheurServiceInvocable& FDispatcheur;
  TRef<IInterface> FService;
};

// The proxies of one side by service GUID. On a server, each proxy's service is
// the implementation its requests run on; on a client, it is the generated
// client proxy that sends them (so GetServiceDeGuid gives a callable interface
// on both sides). No lock: the thread that delivers the requests uses it.
class TListeProxiesServicesInvocables {
 public:
  bool ProxyRecense(const TGUID& AGuidService) const { return FProxies.count(AGuidService) != 0; }
  // Adds or replaces the proxy registered for its GUID.
  void AjouterProxy(std::shared_ptr<TProxyServeur> AProxy);
  // Adds or replaces the proxy of AGuidService; nil removes the entry.
  void SetProxy(const TGUID& AGuidService, std::shared_ptr<TProxyServeur> AProxy);
  void Retirer(const TGUID& AGuidService) { FProxies.erase(AGuidService); }
  void Vider() { FProxies.clear(); }
  bool EstVide() const { return FProxies.empty(); }
  // The proxies whose client types meet ATypeDeClient, in GUID order ($FFFFFFFF: all).
  std::vector<const TProxyServeur*> TableauProxies(uint32_t ATypeDeClient) const;
  // Raises EProxyNonRecense_GraveNePasIgnorer "Service non recensé {GUID}" when absent.
  const TProxyServeur& GetProxy(const TGUID& AGuidService) const;
  // The service of AGuidService as that interface (counted; static_cast it to the interface):
  // the implementation's on a server list, the client proxy's on a client list. False (and
  // nil) when no proxy is registered or its service does not give the interface.
  bool TryGetServiceDeGuid(const TGUID& AGuidService, TRef<IInterface>& AService) const;
  // The same, raising EProxyNonRecense_GraveNePasIgnorer "Service non recensé {GUID}".
  TRef<IInterface> GetServiceDeGuid(const TGUID& AGuidService) const;
  // Typed forms of the two.
  template <class I>
  bool TryGetService(TRef<I>& AService) const {
    TRef<IInterface> r;
    AService = TryGetServiceDeGuid(I::IID, r) ? TRef<I>::Attacher(static_cast<I*>(r.Detacher())) : nullptr;
    return AService.Get() != nullptr;
  }
  template <class I>
  TRef<I> GetService() const {
    return TRef<I>::Attacher(static_cast<I*>(GetServiceDeGuid(I::IID).Detacher()));
  }
  // The journal that hears every request of InvoquerService (may be nil).
  TRef<IJournalInvocationsServices> GetJournalInvocations() const { return FJournalInvocations; }
  void SetJournalInvocations(TRef<IJournalInvocationsServices> AJournal) { FJournalInvocations = std::move(AJournal); }
  // Runs one request received: the service is found (an unknown GUID raises and nothing else
  // happens), the journal notes the invocation, the caller's security options are checked,
  // AGestion (unless bit $8000 is set) reads the annex data into a transaction that brackets
  // the method, and a failure is noted in the journal before it goes on.
  // AContexteSerialisation: the receiving interlocutor's (callbacks find it there).
  TOctetsEcrits InvoquerService(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                                TVueOctets ADonneesAnnexes, IGestionDonneesAnnexes* AGestion, int32_t AAutorisations,
                                IContexteSerialisation* AContexteSerialisation = nullptr) const;

 private:
  std::map<TGUID, std::shared_ptr<TProxyServeur>> FProxies;
  TRef<IJournalInvocationsServices> FJournalInvocations;
};

// Base of the services a server publishes (self-freeing): once constructed
// (Nouveau), it publishes its proxies, once, in the list it was given (not
// owned); the list's proxies then keep it alive.
//
//   class TServiceX : public TImplemente<TServiceInvocable, IServiceX> {
//     void PublierProxies() override { PublierProxy(Dispatcheur_IServiceX()); }
//   };
//   NouveauRef<TServiceX>(LListe);
class TServiceInvocable : public TObjetInterfacable {
 public:
  explicit TServiceInvocable(TListeProxiesServicesInvocables& AListeProxies)
      : TObjetInterfacable(true), FListeProxies(AListeProxies) {}
  void AfterConstruction() override;

 protected:
  virtual void PublierProxies() = 0;
  // A server proxy of ADispatcheur's interface whose service is this object, added to the list.
  TProxyServeur& PublierProxy(const TDispatcheurServiceInvocable& ADispatcheur, uint32_t ATypesClient = 0xFFFFFFFFu,
                              bool AAsynchronePossible = false);
  // The same with a proxy made beforehand (TProxyGeneriqueServiceInvocable::Create).
  TProxyServeur& PublierProxy(std::shared_ptr<TProxyServeur> AProxy);
  TListeProxiesServicesInvocables& ListeProxies() const { return FListeProxies; }

 private:
  TListeProxiesServicesInvocables& FListeProxies;
};

// Faces of the names that code of higher layers is written with. Descriptions and
// proxies are generated from declarations (docs/declarations.md): these names
// stand for the generated pieces.
//
//   void PublierProxies() override {
//     PublierProxy(TProxyGeneriqueServiceInvocable::Create<IServiceX>(TypeClientConsole));
//   }
struct TInfoServiceInvocableAuto {
  // The description of invocable interface I, the generated InfoService_<I>(). Method
  // authorisations are those of the declaration (`authorisations N` on a method).
  template <class I>
  static const TInfoServiceInvocable& Create() {
    return DispatcheurDe<I>().InfoService();
  }
};
struct TProxyGeneriqueServiceInvocable {
  // A server proxy of ADispatcheur's interface, without service yet (PublierProxy sets it).
  // AFormat must be nil or TFSTout: proxies write their values under the full profile.
  static std::shared_ptr<TProxyServeur> Create(const TDispatcheurServiceInvocable& ADispatcheur,
                                               uint32_t ATypesClient = 0xFFFFFFFFu, bool AAsynchronePossible = false,
                                               TypeClasseFormatSerialisation AFormat = nullptr);
  template <class I>
  static std::shared_ptr<TProxyServeur> Create(uint32_t ATypesClient = 0xFFFFFFFFu, bool AAsynchronePossible = false,
                                               TypeClasseFormatSerialisation AFormat = nullptr) {
    return Create(DispatcheurDe<I>(), ATypesClient, AAsynchronePossible, AFormat);
  }
};

// Loopback invoker: the request goes to a proxy list of the same process; a
// server exception travels as bytes and is raised again with class and message.
class TInvocateurLocal : public TInvocateur {
 public:
  explicit TInvocateurLocal(const TListeProxiesServicesInvocables& AListe) : FListe(AListe) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations) override;
  // Bits the route adds to every request (among the ignored ones).
  int32_t AutorisationsAjoutees = 0;

 private:
  const TListeProxiesServicesInvocables& FListe;
};
