/*
 * Lets a client obtain, in one remote call, descriptions of the services a server offers it and
 * turn them into callable proxies. On the server, TServiceGestionProxies answers from its proxy
 * list, the notification dispatchers and the annex-data manager. Between the two sides, the
 * description, dispatcher and proxy of IServiceGestionProxies carry that call as a frame of
 * parameter addresses. On the client, ChargerProxiesClient looks each received GUID up in the
 * registry, checks the description against the local one and only then registers. The registry
 * must therefore be filled before a client loads, which ActiverServiceProxies starts with the two
 * services common to every peer.
 */
#include "communication/ServiceProxies.h"

#include <map>

#include "GestionnaireInterlocuteurs.gen.h"
#include "communication/DonneesAnnexes.h"

namespace {
// A function-local static is built at its first use, so a registration made during the static
// initialisation of another unit finds it ready. The map holds bare addresses: a registered
// dispatcher must outlive every lookup.
std::map<TGUID, const TDispatcheurServiceInvocable*>& Registre() {
  static std::map<TGUID, const TDispatcheurServiceInvocable*> LRegistre;
  return LRegistre;
}

constexpr TGUID IIDProxyServiceInvocable = "{B670E164-117C-42AD-A167-7BED7ED77EDA}"_guid;

// An array of proxies: the count, then each proxy in its travelling form.
class TSerialisateurTableauProxies final : public TSerialisateurDe<TypeTableauProxies> {
 public:
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override {
    const auto& v = *static_cast<const TypeTableauProxies*>(AValeur);
    AFormateur->EcrireInteger(static_cast<int32_t>(v.size()));
    for (const auto& p : v) EcrireProxy(p, AFormateur, &TFSTout);
  }
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override {
    auto& v = *static_cast<TypeTableauProxies*>(AValeur);
    // The array belongs to the caller and may already hold proxies; without this the ones read
    // would be added after them.
    v.clear();
    int32_t n = AFormateur->LireInteger();
    // The count comes from the stream, so it is checked before it drives the loop.
    VerifierNombreElements(AFormateur, n, 16);
    for (int32_t i = 0; i < n; ++i) v.push_back(LireProxy(AFormateur, &TFSTout));
  }
  int32_t TailleValeur() const override { return 8; }
  bool EstTypeGere() const override { return true; }
  String NomClasse() const override { return u"TSerialisateurParametreTableauDynamique"; }
  TDescriptionSerialisateur Description() const override {
    // The element is described by name and GUID alone: the described parameter stands for it,
    // since EcrireProxy and LireProxy do the real element work.
    TDescriptionSerialisateur e;
    e.Guid = IIDProxyServiceInvocable;
    return DescriptionTableau(std::make_shared<TSerialisateurParametreDecrit>(u"TSerialisateurParametreInterface", e));
  }
};

// Bridges untyped calls and the typed interface: it recognises a service, makes its client proxy,
// and unpacks a frame into RecupererProxies.
class TDispatcheurServiceGestionProxies final : public TDispatcheurServiceInvocable {
 public:
  const TInfoServiceInvocable& InfoService() const override { return InfoService_IServiceGestionProxies(); }
  bool DonneInterface(IInterface* AService) const override {
    // Only the presence of the interface matters; the reference obtained is released at the end of
    // the expression.
    return Supports<IServiceGestionProxies>(AService).Get() != nullptr;
  }
  TRef<IInterface> CreerProxyClient(std::shared_ptr<TInvocateur> AInvocateur) const override {
    return TRef<IServiceGestionProxies>(NouveauRef<TProxy_IServiceGestionProxies>(true, std::move(AInvocateur)));
  }
  void AppelerMethode(IInterface* AService, int32_t AIndice, TypeCadreAppel ACadre) const override {
    // The interface is asked for here because AService may be any interface of the object, whereas
    // Rejouer casts without checking. The local reference also holds the service for the length of
    // the call.
    TRef<IServiceGestionProxies> s = Comme<IServiceGestionProxies>(AService);
    Rejouer(s.Get(), AIndice, ACadre);
  }
  // AInterface must already point to an IServiceGestionProxies. ACadre[i] is the address of
  // parameter i, in the order in which the client proxy builds its frame; changing a type or the
  // order in one place means changing both, and the description too.
  void Rejouer(IInterface* AInterface, int32_t AIndice, TypeCadreAppel ACadre) const override {
    // Index 3 is the slot filled by InfoService_IServiceGestionProxies and used by the client
    // proxy. Any other index is refused before the frame is read.
    if (AIndice != 3)
      throw EInvocationRefusee(Format(u"Méthode %d inconnue du service %s", AIndice, InfoService().NomService));
    static_cast<IServiceGestionProxies*>(AInterface)
        ->RecupererProxies(*static_cast<uint32_t*>(ACadre[0]), *static_cast<TypeTableauProxies*>(ACadre[1]),
                           *static_cast<TRef<IGestionDonneesAnnexes>*>(ACadre[2]),
                           *static_cast<TypeTableauProxies*>(ACadre[3]));
  }
};

// The shared pointer has an empty deleter: it refers to the static description without owning it,
// so nothing is freed when the last copy goes.
TProxyDecrit Decrire(const TDispatcheurServiceInvocable& ADispatcheur, bool AAsynchronePossible) {
  // The generated descriptions live as long as the program.
  return {
      ADispatcheur.InfoService().GuidService, AAsynchronePossible,
      std::shared_ptr<const TInfoServiceInvocable>(&ADispatcheur.InfoService(), [](const TInfoServiceInvocable*) {})};
}

// The local interface of a received proxy, checked against it; nil when this program does not know it.
const TDispatcheurServiceInvocable* Local(const TProxyDecrit& AProxy) {
  const TDispatcheurServiceInvocable* d = DispatcheurDeGuid(AProxy.GuidService);
  // A GUID unknown here skips the check, as there is nothing to compare with; the callers then
  // drop that proxy.
  if (d != nullptr) VerifierDescriptionPair(d->InfoService(), *AProxy.InfoService);
  return d;
}
}  // namespace

// Registering a GUID again replaces its entry, so a repeated call does no harm. The map has no
// lock: registrations and lookups must not run at the same time.
void AjouterInterfaceInvocable(const TDispatcheurServiceInvocable& ADispatcheur) {
  Registre()[ADispatcheur.InfoService().GuidService] = &ADispatcheur;
}

const TDispatcheurServiceInvocable* DispatcheurDeGuid(const TGUID& AGuid) {
  // find is used rather than the index operator, which would insert a null entry for every unknown
  // GUID asked for.
  auto it = Registre().find(AGuid);
  return it == Registre().end() ? nullptr : it->second;
}

const TInfoServiceInvocable& InfoService_IServiceGestionProxies() {
  // Built once, at the first call, and never moved afterwards: Decrire hands out its address.
  static const TInfoServiceInvocable LInfo = [] {
    TInfoServiceInvocable i;
    i.GuidService = IServiceGestionProxies::IID;
    i.NomService = u"IServiceGestionProxies";
    // No annex data ($8000), a control message ($100).
    i.AutorisationsSpeciales = 0x8100;
    // Four slots, 0 to 3, of which only the last is filled: a method's index here is the one
    // passed to InvoquerDistant and tested by Rejouer.
    i.DimensionnerMethodes(4);
    TInfoMethodeServiceInvocable& m = i.Methodes[3];
    m.Nom = u"RecupererProxies";
    // One serialiser serves both arrays; it keeps no state of its own.
    auto LTableau = std::make_shared<TSerialisateurTableauProxies>();
    // The parameters are added in the order of the frame. The client type is raw, 4 bytes for its
    // uint32_t.
    AjouterParametre(m, u"ATypeDeClient", ModesDeclares(TypeDeclarationParametre::dpValeur, false, false),
                     std::make_shared<TSerialisateurParametreRaw>(4, -1));
    AjouterParametre(m, u"ATableauProxies", ModesDeclares(TypeDeclarationParametre::dpOut, false, false), LTableau);
    AjouterParametre(m, u"AGestion", ModesDeclares(TypeDeclarationParametre::dpOut, false, false),
                     std::make_shared<TSerialisateurParametreInterface<IGestionDonneesAnnexes>>());
    AjouterParametre(m, u"ATableauProxiesNotif", ModesDeclares(TypeDeclarationParametre::dpOut, false, false),
                     LTableau);
    // Comes after the last AjouterParametre, so that the layout takes in all four parameters.
    m.CalculerDisposition();
    return i;
  }();
  return LInfo;
}

const TDispatcheurServiceInvocable& Dispatcheur_IServiceGestionProxies() {
  static const TDispatcheurServiceGestionProxies LDispatcheur;
  return LDispatcheur;
}

void TProxy_IServiceGestionProxies::RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                                     TRef<IGestionDonneesAnnexes>& AGestion,
                                                     TypeTableauProxies& ATableauProxiesNotif) {
  // The frame holds addresses, not values: the three outputs are filled directly in the caller's
  // variables. It is valid only until this method returns, so the invocation has to be finished by
  // then.
  void* const LCadre[] = {&ATypeDeClient, &ATableauProxies, &AGestion, &ATableauProxiesNotif};
  FProxy.InvoquerDistant(3, LCadre);
}

void TServiceGestionProxies::PublierProxies() {
  PublierProxy(
      TProxyGeneriqueServiceInvocable::Create<IServiceGestionProxies>(TypeClientServiceProxies, false, FFormat));
}

// The outputs are emptied first, so nothing of the caller's survives. The client type filters the
// proxies of the list but not the notification ones, which are offered to every caller and marked
// as callable asynchronously. With no manager of notifications their array stays empty.
void TServiceGestionProxies::RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                              TRef<IGestionDonneesAnnexes>& AGestion,
                                              TypeTableauProxies& ATableauProxiesNotif) {
  ATableauProxies.clear();
  ATableauProxiesNotif.clear();
  for (const TProxyServeur* p : ListeProxies().TableauProxies(ATypeDeClient))
    ATableauProxies.push_back(Decrire(p->Dispatcheur(), p->AsynchronePossible));
  AGestion = FAvecGestion != nullptr ? FAvecGestion->GetGestionDonneesAnnexes() : nullptr;
  if (FGestionCS != nullptr)
    for (const TDispatcheurServiceInvocable* d : FGestionCS->Dispatcheurs())
      ATableauProxiesNotif.push_back(Decrire(*d, true));
}

TRef<IGestionDonneesAnnexes> ChargerProxiesClient(TListeProxiesServicesInvocables& AListeProxies,
                                                  IInvocateurService* AInvocateur,
                                                  TGestionnaireInvocateursMultiplesCS* AGestInvocateursCS,
                                                  TypeClasseFormatSerialisation AFormat, IInterlocuteur* AImage) {
  // Refused before the remote call, so that an unsupported format costs no exchange and leaves the
  // lists untouched.
  if (AFormat != nullptr && AFormat != &TFSTout)
    throw ENotSupportedException(u"Profil de sérialisation non pris en charge par les proxies : "_s + AFormat->Nom);
  // This first proxy cannot come from the server, since it is the one that fetches the others: it
  // is built from the local description alone.
  TRef<IServiceGestionProxies> LService =
      CreerProxyClient<IServiceGestionProxies>(TRef<IInvocateurService>(AInvocateur));
  TypeTableauProxies LProxies, LNotifications;
  TRef<IGestionDonneesAnnexes> LGestion;
  LService->RecupererProxies(AInvocateur->GetTypeClient(), LProxies, LGestion, LNotifications);
  // Everything is checked before anything is registered.
  std::vector<std::pair<const TDispatcheurServiceInvocable*, bool>> LClients;
  // If the server sends three proxies and one GUID is unknown here, two are kept. If the
  // description of one of them differs, the exception leaves from this loop with AListeProxies
  // still unchanged.
  for (const auto& p : LProxies)
    if (const auto* d = Local(p)) LClients.emplace_back(d, p.AsynchronePossible);
  // Without a manager to receive them, the notification proxies are neither checked nor kept.
  std::vector<const TDispatcheurServiceInvocable*> LReceptions;
  if (AGestInvocateursCS != nullptr)
    for (const auto& p : LNotifications)
      if (const auto* d = Local(p)) LReceptions.push_back(d);
  // Each proxy gets its own invoker over the same AInvocateur, because the asynchronous permission
  // sent by the server belongs to one service, not to the connection.
  for (const auto& [d, async] : LClients)
    AListeProxies.AjouterProxy(std::make_shared<TProxyServeur>(
        *d,
        d->CreerProxyClient(std::make_shared<TInvocateurPourService>(TRef<IInvocateurService>(AInvocateur), async))));
  for (const auto* d : LReceptions) AGestInvocateursCS->AjouterProxyReception(*d);
  // The server checks the constraints of the application when it publishes the service.
  TRef<IServiceVerificationContraintesApplicatives> LContraintes;
  // The service is looked up in the list just filled, so this has to follow the registration. When
  // it is absent, the manager reaches the caller only as the return value.
  if (AListeProxies.TryGetService(LContraintes)) {
    if (AImage != nullptr) AImage->SetGestionDonneesAnnexes(LGestion.Get());
    LContraintes->VerifierContraintesApplicatives();
  }
  return LGestion;
}

namespace {
// A null format is accepted as TFSTout. The interlocutor is also passed as the image, so it
// receives the manager before the constraints call.
TRef<IGestionDonneesAnnexes> ChargerProxiesInterlocuteur(IInterlocuteur* AInterlocuteur,
                                                         IInvocateurService* AInvocateur) {
  return ChargerProxiesClient(*AInterlocuteur->GetListeProxies(), AInvocateur,
                              AInterlocuteur->GetGestionnaireInvocateursMultiples(), nullptr, AInterlocuteur);
}

// The reference returned is dropped, as the proxy list keeps the service. An interlocutor that
// does not offer IAvecGestionDonneesAnnexes gives a null pointer, and RecupererProxies then
// answers with a nil manager.
void CreerServiceGestionProxies(IInterlocuteur* AInterlocuteur) {
  NouveauRef<TServiceGestionProxies>(*AInterlocuteur->GetListeProxies(),
                                     AInterlocuteur->GetGestionnaireInvocateursMultiples(),
                                     Supports<IAvecGestionDonneesAnnexes>(AInterlocuteur).Get());
}
}  // namespace

void ActiverServiceProxies() {
  DeclarerClassesDonneesAnnexes();
  // Every program calls these two services of its peers.
  AjouterInterfaceInvocable(Dispatcheur_IServiceGestionProxies());
  AjouterInterfaceInvocable(Dispatcheur_IServiceVerificationContraintesApplicatives());
  // The hooks are set once the classes and the two dispatchers are declared, since loading proxies
  // looks them up in the registry.
  DefinirChargeurProxiesClient(&ChargerProxiesInterlocuteur);
  DefinirCreateurServiceGestionProxies(&CreerServiceGestionProxies);
}
