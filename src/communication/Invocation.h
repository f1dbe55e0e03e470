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
#include "communication/InfoServiceInvocable.h"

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
  virtual TBytes Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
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

// Server side of one service: the implementation and its interface's dispatcher.
class TProxyServeur {
 public:
  TProxyServeur(const TDispatcheurServiceInvocable& ADispatcheur, TRef<IInterface> AService);
  const TGUID& GuidService() const { return FDispatcheur.InfoService().GuidService; }
  // The method to run, after the interface, the index and the security options are checked.
  const TInfoMethodeServiceInvocable& VerifierAppel(int32_t AIndiceMethode, int32_t AAutorisations) const;
  TBytes InvoquerMethode(int32_t AIndiceMethode, const TBytes& AParametres, int32_t AAutorisations,
                         IContexteSerialisation* AContexteSerialisation = nullptr) const;
  // The implementation calls are dispatched to.
  IInterface* Service() const { return FService.Get(); }
  const TDispatcheurServiceInvocable& Dispatcheur() const { return FDispatcheur; }
  // The kinds of client this proxy is handed to (bits), and whether its calls go without waiting
  // (what the proxy service tells clients).
  uint32_t TypesClient = 0xFFFFFFFFu;
  bool AsynchronePossible = false;

 private:
  const TDispatcheurServiceInvocable& FDispatcheur;
  TRef<IInterface> FService;
};

// Annex data applied around one call on the server.
class TTransactionDonneesAnnexes {
 public:
  virtual ~TTransactionDonneesAnnexes() = default;
  virtual void Debuter() = 0;
  virtual void Terminer(bool ASucces) = 0;
};
class TGestionDonneesAnnexes {
 public:
  virtual ~TGestionDonneesAnnexes() = default;
  // Reads the annex data of a request; may return nil.
  virtual std::unique_ptr<TTransactionDonneesAnnexes> LireDonnees(IFormatter* AFormateur, int32_t AAutorisations) = 0;
  // Writes the annex data joined to an outgoing request (nothing by default).
  virtual void EcrireDonnees(IFormatter* /*AFormateur*/, int32_t /*AAutorisations*/) {}
};

class TListeProxiesServicesInvocables {
 public:
  bool ProxyRecense(const TGUID& AGuidService) const { return FProxies.count(AGuidService) != 0; }
  // Adds or replaces the proxy registered for its GUID.
  void AjouterProxy(std::shared_ptr<TProxyServeur> AProxy);
  void Retirer(const TGUID& AGuidService) { FProxies.erase(AGuidService); }
  void Vider() { FProxies.clear(); }
  bool EstVide() const { return FProxies.empty(); }
  // The proxies whose client types meet ATypeDeClient, in GUID order ($FFFFFFFF: all).
  std::vector<const TProxyServeur*> TableauProxies(uint32_t ATypeDeClient) const;
  const TProxyServeur& GetProxy(const TGUID& AGuidService) const;
  // AContexteSerialisation: the receiving interlocutor's (callbacks find it there).
  TBytes InvoquerService(const TGUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
                         const TBytes& ADonneesAnnexes, TGestionDonneesAnnexes* AGestion, int32_t AAutorisations,
                         IContexteSerialisation* AContexteSerialisation = nullptr) const;

 private:
  std::map<TGUID, std::shared_ptr<TProxyServeur>> FProxies;
};

// Base of the services a server publishes (self-freeing): once constructed
// (Nouveau), it publishes its proxies, once, in the list it was given (not
// owned); the list's proxies then keep it alive.
//
//   class TServiceX : public TImplemente<TServiceInvocable, IServiceX> {
//     void PublierProxies() override { PublierProxy(Dispatcheur_IServiceX()); }
//   };
//   Nouveau<TServiceX>(LListe);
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
  TListeProxiesServicesInvocables& ListeProxies() const { return FListeProxies; }

 private:
  TListeProxiesServicesInvocables& FListeProxies;
};

// Loopback invoker: the request goes to a proxy list of the same process; a
// server exception travels as bytes and is raised again with class and message.
class TInvocateurLocal : public TInvocateur {
 public:
  explicit TInvocateurLocal(const TListeProxiesServicesInvocables& AListe) : FListe(AListe) {}
  TBytes Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
                  int32_t AAutorisations) override;
  // Bits the route adds to every request (among the ignored ones).
  int32_t AutorisationsAjoutees = 0;

 private:
  const TListeProxiesServicesInvocables& FListe;
};
