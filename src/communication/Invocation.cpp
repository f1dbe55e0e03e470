/*
 * Carries service calls as bytes in both directions. The client proxy writes the inputs of an
 * argument frame, sends them through an invoker, then reads the outputs back into the frame. On
 * the server side, the proxy list finds a proxy by GUID, which checks the request, reads the
 * inputs into fresh containers, replays the call through its dispatcher and writes the outputs.
 * Values have no header, so both sides must walk the same method description in the same order. A
 * proxy needs its service set before it accepts a call.
 */
#include "communication/Invocation.h"

#include <vector>

#include "base/Flux.h"
#include "base/SortieDePortee.h"
#include "serialization/ExceptionSerialisable.h"
#include "serialization/FormateurBinaire.h"

// These members are defined here because the header only forward-declares TMemoryStream, and
// destroying a unique_ptr needs the complete type.
TOctetsEcrits::TOctetsEcrits() noexcept = default;
TOctetsEcrits::TOctetsEcrits(std::unique_ptr<TMemoryStream> AFlux) noexcept : FFlux(std::move(AFlux)) {}
TOctetsEcrits::TOctetsEcrits(TOctetsEcrits&&) noexcept = default;
TOctetsEcrits& TOctetsEcrits::operator=(TOctetsEcrits&&) noexcept = default;
TOctetsEcrits::~TOctetsEcrits() = default;

TVueOctets TOctetsEcrits::Vue() const noexcept {
  // Covers a default-constructed or moved-from object as well as a stream nothing was written to.
  if (!FFlux || FFlux->GetSize() == 0) return {};
  return {FFlux->Memory(), static_cast<size_t>(FFlux->GetSize())};
}

namespace {
// A binary formatter over a stream, freed with the scope; without a stream, it
// writes into a memory stream of its own, which Ecrits hands over.
struct Formateur {
  // Must stay declared before F: the initialiser of F uses Flux.get(), and reverse destruction
  // frees the formatter while its stream still exists. It stays null when the caller supplies the
  // stream, so Vue is then empty.
  std::unique_ptr<TMemoryStream> Flux;
  TPossede<TBinaryFormatter> F;
  explicit Formateur(TStream* AFlux = nullptr, IContexteSerialisation* AContexte = nullptr)
      : Flux(AFlux == nullptr ? std::make_unique<TMemoryStream>() : nullptr),
        F(NouveauPossede<TBinaryFormatter>(AFlux == nullptr ? Flux.get() : AFlux, false)) {
    if (AContexte != nullptr) F->SetContexte(AContexte);
  }
  // The bytes written, where they lie.
  TVueOctets Vue() const {
    if (!Flux || Flux->GetSize() == 0) return {};
    return {Flux->Memory(), static_cast<size_t>(Flux->GetSize())};
  }
  // The bytes written, handed over with their stream: nothing is written after.
  TOctetsEcrits Ecrits() { return TOctetsEcrits(std::move(Flux)); }
};

// One value per parameter, released with the scope (last to first). While LibererObjets
// holds, objects read into them are this side's and are released with them.
struct Conteneurs {
  const TInfoMethodeServiceInvocable& M;
  // Entry i belongs to M.Parametres[i]. The array has one container per parameter, outputs
  // included, so it can itself serve as an argument frame.
  std::vector<void*> Valeurs;
  bool LibererObjets = true;
  explicit Conteneurs(const TInfoMethodeServiceInvocable& AMethode) : M(AMethode) {
    Valeurs.reserve(M.Parametres.size());
    for (const auto& p : M.Parametres) {
      if (!p.Serialisateur) throw EInvocationRefusee(u"Paramètre sans sérialisateur : " + p.Nom);
      Valeurs.push_back(p.Serialisateur->CreerValeur());
    }
  }
  Conteneurs(const Conteneurs&) = delete;
  Conteneurs& operator=(const Conteneurs&) = delete;
  ~Conteneurs() {
    for (size_t i = Valeurs.size(); i-- > 0;) {
      const auto& p = M.Parametres[i];
      // Objects are released before the container, since they are reached through it. A parameter
      // marked NePasLibererLaValeur keeps its objects even while LibererObjets holds; only its
      // container goes.
      if (LibererObjets && !p.NePasLibererLaValeur) p.Serialisateur->LibererObjets(Valeurs[i]);
      p.Serialisateur->LibererValeur(Valeurs[i]);
    }
  }
};

const TInfoMethodeServiceInvocable& MethodeOuRefus(const TInfoServiceInvocable& AInfo, int32_t AIndice) {
  const auto* m = AInfo.MethodeInvocable(AIndice);
  if (m == nullptr) throw EInvocationRefusee(Format(u"Méthode %d inconnue du service %s", AIndice, AInfo.NomService));
  return *m;
}
}  // namespace

TConcentrateurInvocateurMultiple* TDispatcheurServiceInvocable::CreerConcentrateurMultiple(
    TObjInvocateurMultiple*) const {
  return nullptr;
}

TObjInvocateurMultiple* TDispatcheurServiceInvocable::CreerInvocateurMultiple(TypeGestionExceptionInvocationMultiple,
                                                                              TPileInvocationsMultiples*, bool) const {
  return nullptr;
}

void VerifierOptionsSecurite(int32_t AAutorisations, int32_t AAttendu) {
  // Both sides are compared with the ignored bits cleared, and the rest must be equal, so an extra
  // bit is refused as much as a missing one. With 0x1 expected, 0x1081 passes because 0x1000 and
  // 0x80 are in the mask, while 0x8001 is refused because 0x8000 is not.
  if ((AAutorisations & ~MasqueAutorisationsIgnorees) != (AAttendu & ~MasqueAutorisationsIgnorees))
    throw Exception(u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
}

void TProxyClient::InvoquerDistant(int32_t AIndiceMethode, TypeCadreAppel ACadre) const {
  const auto& m = MethodeOuRefus(FInfo, AIndiceMethode);
  TRef<IContexteSerialisation> LContexte = FInvocateur->GetContexteSerialisation();
  // Declared outside the block so that the answer's bytes outlive the request formatter and stay
  // in place while the outputs are read from them.
  TOctetsRecus LReponse;
  {
    // The request goes out from where it was written.
    Formateur f(nullptr, LContexte.Get());
    // Inputs are written in ascending order, the order in which TProxyServeur::Executer reads them
    // back. An output-only parameter leaves no trace in the request.
    for (size_t i = 0; i < m.Parametres.size(); ++i) {
      const auto& p = m.Parametres[i];
      if (AMode(p.Modes, mpEntrant)) p.Serialisateur->EcrireValeur(ACadre[i], f.F.Get());
    }
    // The same OR of service and method bits is computed by the server as its expected value, so
    // the two descriptions must agree for the call to be accepted.
    LReponse = FInvocateur->Invoquer(FInfo.GuidService, AIndiceMethode, f.Vue(),
                                     FInfo.AutorisationsSpeciales | m.AutorisationsSpeciales);
  }
  const TVueOctets LOctets = LReponse.Vue();
  TFluxLectureMemoire LFlux(LOctets.data(), static_cast<int64_t>(LOctets.size()));
  Formateur f(&LFlux, LContexte.Get());
  // Read into containers first: the caller's variables change only once every output arrived.
  // (An in-out value by value comes back in place: the caller's object gets its content.)
  Conteneurs c(m);
  // Descending order mirrors the writing loop of Executer. Changing one loop without the other
  // would make each value be read from another one's bytes.
  for (size_t i = m.Parametres.size(); i-- > 0;) {
    const auto& p = m.Parametres[i];
    if (!AMode(p.Modes, mpSortant)) continue;
    if (p.EstEntrantSortant())
      p.Serialisateur->LireValeurEnPlace(ACadre[i], f.F.Get());
    else
      p.Serialisateur->LireValeur(c.Valeurs[i], f.F.Get());
  }
  // Handed over, not copied: the containers are released right after.
  for (size_t i = m.Parametres.size(); i-- > 0;) {
    const auto& p = m.Parametres[i];
    if (AMode(p.Modes, mpSortant) && !p.EstEntrantSortant()) p.Serialisateur->DeplacerValeur(c.Valeurs[i], ACadre[i]);
  }
  // The objects read now belong to the caller.
  c.LibererObjets = false;
}

// The dispatcher is held by reference and must outlive the proxy. AService may be null at this
// point; Methode refuses calls until SetService provides one.
TProxyServeur::TProxyServeur(const TDispatcheurServiceInvocable& ADispatcheur, TRef<IInterface> AService)
    : FDispatcheur(ADispatcheur), FService(std::move(AService)) {}

const TInfoMethodeServiceInvocable& TProxyServeur::Methode(int32_t AIndiceMethode) const {
  const auto& info = FDispatcheur.InfoService();
  // Refused before anything is built: a service without the interface, an unknown method.
  if (!FService || !FDispatcheur.DonneInterface(FService.Get()))
    throw EInvocationRefusee(u"Le service ne donne pas l'interface " + info.NomService);
  return MethodeOuRefus(info, AIndiceMethode);
}

const TInfoMethodeServiceInvocable& TProxyServeur::VerifierAppel(int32_t AIndiceMethode, int32_t AAutorisations) const {
  const auto& m = Methode(AIndiceMethode);
  VerifierOptionsSecurite(AAutorisations, FDispatcheur.InfoService().AutorisationsSpeciales | m.AutorisationsSpeciales);
  return m;
}

TOctetsEcrits TProxyServeur::InvoquerMethode(int32_t AIndiceMethode, TVueOctets AParametres, int32_t AAutorisations,
                                             IContexteSerialisation* AContexteSerialisation,
                                             IJournalInvocationsServices* AJournal) const {
  const auto& m = Methode(AIndiceMethode);
  // Noted between the two checks, which is why VerifierAppel is not used here: a call refused for
  // its security options still appears in the journal, whereas an unknown method raises before
  // this line.
  if (AJournal != nullptr) AJournal->NoterInvocation(FDispatcheur.InfoService().NomService, m.Nom);
  VerifierOptionsSecurite(AAutorisations, FDispatcheur.InfoService().AutorisationsSpeciales | m.AutorisationsSpeciales);
  return Executer(m, AIndiceMethode, AParametres, AContexteSerialisation);
}

TOctetsEcrits TProxyServeur::Executer(const TInfoMethodeServiceInvocable& m, int32_t AIndiceMethode,
                                      TVueOctets AParametres, IContexteSerialisation* AContexteSerialisation) const {
  TFluxLectureMemoire LFlux(AParametres.data(), static_cast<int64_t>(AParametres.size()));
  // Lives until the outputs are written. LibererObjets stays true here, so objects read or
  // returned on this side are freed after serialisation, unless their parameter opts out.
  Conteneurs c(m);
  {
    Formateur f(&LFlux, AContexteSerialisation);
    for (size_t i = 0; i < m.Parametres.size(); ++i) {
      const auto& p = m.Parametres[i];
      if (AMode(p.Modes, mpEntrant)) p.Serialisateur->LireValeur(c.Valeurs[i], f.F.Get());
    }
  }
  // The containers are the frame: the dispatcher takes inputs from them and leaves outputs in
  // them, at the same indexes.
  FDispatcheur.AppelerMethode(FService.Get(), AIndiceMethode, c.Valeurs.data());
  Formateur f(nullptr, AContexteSerialisation);
  // With parameters 0 (output), 1 (input) and 2 (output), the request holds value 1 alone and the
  // answer holds value 2, then value 0.
  for (size_t i = m.Parametres.size(); i-- > 0;) {
    const auto& p = m.Parametres[i];
    if (!AMode(p.Modes, mpSortant)) continue;
    if (p.EstEntrantSortant())
      p.Serialisateur->EcrireValeurEnPlace(c.Valeurs[i], f.F.Get());
    else
      p.Serialisateur->EcrireValeur(c.Valeurs[i], f.F.Get());
  }
  return f.Ecrits();
}

void TListeProxiesServicesInvocables::AjouterProxy(std::shared_ptr<TProxyServeur> AProxy) {
  // The key comes from the proxy's own description, so AProxy must not be null here, unlike in
  // SetProxy.
  TGUID g = AProxy->GuidService();
  FProxies[g] = std::move(AProxy);
}

void TListeProxiesServicesInvocables::SetProxy(const TGUID& AGuidService, std::shared_ptr<TProxyServeur> AProxy) {
  if (AProxy)
    FProxies[AGuidService] = std::move(AProxy);
  else
    FProxies.erase(AGuidService);
}

bool TListeProxiesServicesInvocables::TryGetServiceDeGuid(const TGUID& AGuidService, TRef<IInterface>& AService) const {
  // Cleared first so that each false return leaves the caller with null, whatever the reference
  // held before.
  AService = nullptr;
  auto it = FProxies.find(AGuidService);
  if (it == FProxies.end() || it->second->Service() == nullptr) return false;
  void* p = nullptr;
  if (it->second->Service()->QueryInterface(AGuidService, &p) != S_OK || p == nullptr) return false;
  // QueryInterface has already counted this reference; Attacher takes it over, so no further count
  // is added.
  AService = TRef<IInterface>::Attacher(static_cast<IInterface*>(p));
  return true;
}

TRef<IInterface> TListeProxiesServicesInvocables::GetServiceDeGuid(const TGUID& AGuidService) const {
  TRef<IInterface> r;
  // An unregistered GUID and a registered service that lacks the interface end in the same
  // exception.
  if (!TryGetServiceDeGuid(AGuidService, r))
    throw EProxyNonRecense_GraveNePasIgnorer(Format(u"Service non recensé %s", AGuidService.ToString()));
  return r;
}

std::shared_ptr<TProxyServeur> TProxyGeneriqueServiceInvocable::Create(const TDispatcheurServiceInvocable& ADispatcheur,
                                                                       uint32_t ATypesClient, bool AAsynchronePossible,
                                                                       TypeClasseFormatSerialisation AFormat) {
  if (AFormat != nullptr && AFormat != &TFSTout)
    throw ENotSupportedException(u"Profil de sérialisation non pris en charge par les proxies : "_s + AFormat->Nom);
  // Built without a service: calls are refused until PublierProxy sets one.
  auto p = std::make_shared<TProxyServeur>(ADispatcheur, nullptr);
  p->TypesClient = ATypesClient;
  p->AsynchronePossible = AAsynchronePossible;
  return p;
}

void TServiceInvocable::AfterConstruction() {
  // Published before construction ends: a count falling back to zero meanwhile frees nothing.
  PublierProxies();
  TObjetInterfacable::AfterConstruction();
}

TProxyServeur& TServiceInvocable::PublierProxy(const TDispatcheurServiceInvocable& ADispatcheur, uint32_t ATypesClient,
                                               bool AAsynchronePossible) {
  return PublierProxy(TProxyGeneriqueServiceInvocable::Create(ADispatcheur, ATypesClient, AAsynchronePossible));
}

TProxyServeur& TServiceInvocable::PublierProxy(std::shared_ptr<TProxyServeur> AProxy) {
  AProxy->SetService(TRef<IInterface>(AsIInterface()));
  // Taken before the move empties AProxy. The list then owns the proxy, so the returned reference
  // holds only while some owner, normally the list entry, keeps it.
  TProxyServeur& r = *AProxy;
  FListeProxies.AjouterProxy(std::move(AProxy));
  return r;
}

const TProxyServeur& TListeProxiesServicesInvocables::GetProxy(const TGUID& AGuidService) const {
  auto it = FProxies.find(AGuidService);
  if (it == FProxies.end())
    throw EProxyNonRecense_GraveNePasIgnorer(Format(u"Service non recensé %s", AGuidService.ToString()));
  return *it->second;
}

TOctetsEcrits TListeProxiesServicesInvocables::InvoquerService(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                               TVueOctets AParametres, TVueOctets ADonneesAnnexes,
                                                               IGestionDonneesAnnexes* AGestion, int32_t AAutorisations,
                                                               IContexteSerialisation* AContexteSerialisation) const {
  // Outside the try block, so an unknown GUID reaches neither the journal nor a transaction.
  const TProxyServeur& LProxy = GetProxy(AGuidService);
  IJournalInvocationsServices* LJournal = FJournalInvocations.Get();
  TRef<ITransactionBackendServices> LTransaction;
  bool LDebutee = false;
  // Whatever the failure, what the transaction applied does not outlive the call.
  const auto LAnnuler = SurEchec([&] {
    if (LDebutee) LTransaction->Terminer(false);
  });
  try {
    const TInfoMethodeServiceInvocable& m = LProxy.Methode(AIndiceMethode);
    if (LJournal != nullptr) LJournal->NoterInvocation(LProxy.Dispatcheur().InfoService().NomService, m.Nom);
    // The caller's security options are checked before its annex data are read.
    LProxy.VerifierAppel(AIndiceMethode, AAutorisations);
    // The check above has already matched bit 0x8000 against the declared options, so a caller can
    // skip its annex data only where the service or method declares that bit.
    if (AGestion != nullptr && (AAutorisations & AutorisationSansDonneesAnnexes) == 0) {
      TFluxLectureMemoire LFlux(ADonneesAnnexes.data(), static_cast<int64_t>(ADonneesAnnexes.size()));
      Formateur f(&LFlux);
      AGestion->LireDonnees(LTransaction, f.F.Get(), AAutorisations);
    }
    if (LTransaction) {
      LTransaction->Debuter(LJournal);
      // Set after Debuter returns: a transaction that failed to start is not ended.
      LDebutee = true;
    }
    // The outputs are serialised before the commit, so a failure while writing them also rolls the
    // transaction back.
    TOctetsEcrits r = LProxy.Executer(m, AIndiceMethode, AParametres, AContexteSerialisation);
    // Cleared before the commit, so that a Terminer(true) that raises is not followed by
    // Terminer(false).
    LDebutee = false;
    if (LTransaction) LTransaction->Terminer(true);
    return r;
  } catch (const Exception& e) {
    if (LJournal != nullptr) LJournal->NoterEchec(e, AGuidService, AIndiceMethode, AAutorisations);
    throw;
  }
}

TOctetsRecus TInvocateurLocal::Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                                        int32_t AAutorisations) {
  TBytes LErreur;
  try {
    return FListe
        .InvoquerService(AGuidService, AIndiceMethode, AParametres, {}, nullptr, AAutorisations | AutorisationsAjoutees)
        .Octets();
  } catch (const Exception& e) {
    Formateur f;
    EcrireException(f.F.Get(), e);
    // Copied because the formatter and its stream end with the catch block, while the bytes are
    // read back after it.
    LErreur = CopieOctets(f.Vue());
  }
  TFluxLectureMemoire LFlux(LErreur.data(), static_cast<int64_t>(LErreur.size()));
  Formateur f(&LFlux);
  std::unique_ptr<EExceptionSerialisable> e(LireException(f.F.Get()));
  e->Lever();
  throw Exception(e->Message());  // not reached: Lever raises
}

std::vector<const TProxyServeur*> TListeProxiesServicesInvocables::TableauProxies(uint32_t ATypeDeClient) const {
  std::vector<const TProxyServeur*> r;
  for (const auto& [g, p] : FProxies)
    if ((p->TypesClient & ATypeDeClient) != 0) r.push_back(p.get());
  return r;
}
