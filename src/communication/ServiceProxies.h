// The proxy service: at connection, a client fetches from the server every
// proxy it may use (their descriptions included), the server's annex-data
// manager and the notification proxies, and registers them.
//
// A server publishes `TServiceGestionProxies` in its proxy list. A client's
// interlocutor, when it reaches a server, calls `ChargerProxiesClient`: the
// descriptions received are compared with those of the interfaces this program
// knows (`AjouterInterfaceInvocable`), a client proxy of each is put in the
// interlocutor's proxy list (`GetServiceDeGuid(guid)` is then the callable
// interface), and each notification proxy fans out to the interlocutor's local
// subscribers. A service this program does not know is left aside; a
// description that differs from the local one fails the loading.
//
// The annex-data manager travels as a serialisable object: the client writes
// with it what the server reads with its own, and the image that loaded the
// proxies takes it (the classes a server may send are declared by
// `DeclarerClassesDonneesAnnexes` and the users' library). Main thread only.
//
// `ActiverServiceProxies` plugs both halves into every interlocutor of the
// process: the application calls it once at start-up, before its first
// interlocutor is made.
#pragma once

#include <memory>
#include <vector>

#include "communication/FormesDescription.h"
#include "communication/Invocateurs.h"
#include "communication/InvocationMultiple.h"

// The interfaces this program can call, found by their GUID.
void AjouterInterfaceInvocable(const TDispatcheurServiceInvocable& ADispatcheur);
const TDispatcheurServiceInvocable* DispatcheurDeGuid(const TGUID& AGuid);

using TypeTableauProxies = std::vector<TProxyDecrit>;

// Client type of the proxy service's own proxy: handed only to callers whose type has it.
inline constexpr uint32_t TypeClientServiceProxies = 0x80000000u;

struct IServiceGestionProxies : IInterface {
  ORVIK_INTERFACE(IServiceGestionProxies, IInterface, "{0EC02013-FAA4-4916-BCD2-556B43D6F34E}")
  virtual void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                TRef<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) = 0;
};
// Its description (requests without annex data: $8100) and its dispatcher.
const TInfoServiceInvocable& InfoService_IServiceGestionProxies();
const TDispatcheurServiceInvocable& Dispatcheur_IServiceGestionProxies();
class TProxy_IServiceGestionProxies : public TImplemente<TObjetInterfacable, IServiceGestionProxies> {
 public:
  TProxy_IServiceGestionProxies(bool AAutoLiberation, std::shared_ptr<TInvocateur> AInvocateur)
      : TImplemente(AAutoLiberation), FProxy(InfoService_IServiceGestionProxies(), std::move(AInvocateur)) {}
  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                        TRef<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) override;

 private:
  TProxyClient FProxy;
};
template <>
struct TDescriptionInterface<IServiceGestionProxies> {
  static const TDispatcheurServiceInvocable& Dispatcheur() { return Dispatcheur_IServiceGestionProxies(); }
  using TypeProxy = TProxy_IServiceGestionProxies;
};

// The server side: the proxies of AListe (and of AGestionCS's notifications) for a type of
// client, and the annex-data manager of AAvecGestion (the interlocutor). Neither is counted:
// the interlocutor owns the list that keeps this service.
class TServiceGestionProxies final : public TImplemente<TServiceInvocable, IServiceGestionProxies> {
 public:
  // Publishes its own proxy in AListe once made with Nouveau. AFormat must be nil or TFSTout.
  TServiceGestionProxies(TListeProxiesServicesInvocables& AListe, TGestionnaireInvocateursMultiplesCS* AGestionCS,
                         IAvecGestionDonneesAnnexes* AAvecGestion, TypeClasseFormatSerialisation AFormat = nullptr)
      : TImplemente(AListe), FGestionCS(AGestionCS), FAvecGestion(AAvecGestion), FFormat(AFormat) {}
  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                        TRef<IGestionDonneesAnnexes>& AGestion, TypeTableauProxies& ATableauProxiesNotif) override;

 protected:
  void PublierProxies() override;

 private:
  TGestionnaireInvocateursMultiplesCS* FGestionCS;
  IAvecGestionDonneesAnnexes* FAvecGestion;
  TypeClasseFormatSerialisation FFormat;
};

// Declares a server's notification proxies: made with Declarer, a subclass's
// DefinirProxies hands each notification interface to DeclarerProxy, which joins
// a proxy over the invoker to the local fan-out of that interface (its calls then
// reach the peers, without waiting); the object lives only during Declarer.
//
//   class TDeclNotificationsX : public TDeclProxyNotification {
//     using TDeclProxyNotification::TDeclProxyNotification;
//     void DefinirProxies() override { DeclarerProxy(Dispatcheur_IAbonneX()); }
//   };
//   TDeclProxyNotification::Declarer<TDeclNotificationsX>(*LGestionCS, LInvocateurNotification);
class TDeclProxyNotification {
 public:
  TDeclProxyNotification(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                         TRef<IInvocateurService> AInvocateurService)
      : FGestInvocateursCS(AGestInvocateursCS), FInvocateurService(std::move(AInvocateurService)) {}
  virtual ~TDeclProxyNotification() = default;
  TDeclProxyNotification(const TDeclProxyNotification&) = delete;
  TDeclProxyNotification& operator=(const TDeclProxyNotification&) = delete;

  template <class T, class... A>
  static void Declarer(TGestionnaireInvocateursMultiplesCS& AGestInvocateursCS,
                       TRef<IInvocateurService> AInvocateurService, A&&... AArgs) {
    T LDeclaration(AGestInvocateursCS, std::move(AInvocateurService), std::forward<A>(AArgs)...);
    static_cast<TDeclProxyNotification&>(LDeclaration).DefinirProxies();
  }

 protected:
  virtual void DefinirProxies() = 0;
  void DeclarerProxy(const TDispatcheurServiceInvocable& ADispatcheur) {
    FGestInvocateursCS.AjouterProxyDiffusion(ADispatcheur,
                                             std::make_shared<TInvocateurPourService>(FInvocateurService, true));
  }

 private:
  TGestionnaireInvocateursMultiplesCS& FGestInvocateursCS;
  TRef<IInvocateurService> FInvocateurService;
};

// The client side: fetches the proxies of the server AInvocateur reaches into AListeProxies
// (and its notification proxies into AGestInvocateursCS, when given), calls the server's
// application-constraints service when it has one, and returns the server's annex-data
// manager (nil when it has none). Everything is checked before anything is registered.
// AFormat must be nil or TFSTout. AImage, when given, is the interlocutor the proxies are
// loaded for: it takes the server's manager before the constraints call, so that this call
// carries the annex data the server reads (a server whose managers read on control messages
// would refuse it otherwise).
TRef<IGestionDonneesAnnexes> ChargerProxiesClient(TListeProxiesServicesInvocables& AListeProxies,
                                                  IInvocateurService* AInvocateur,
                                                  TGestionnaireInvocateursMultiplesCS* AGestInvocateursCS,
                                                  TypeClasseFormatSerialisation AFormat = nullptr,
                                                  IInterlocuteur* AImage = nullptr);

// Installs the proxy service in every interlocutor made from now on: each one that is not
// an image publishes TServiceGestionProxies, and an image loads its remote's proxies (and
// takes its annex-data manager) with ChargerProxiesClient. Also declares the annex-data
// classes of this library and registers the two services every peer publishes (the proxy
// service and the application-constraints service) as callable. Idempotent; main thread,
// at start-up.
void ActiverServiceProxies();
