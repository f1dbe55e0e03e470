/*
 * Routes serialised service calls, their answers and routing updates between interlocutors, within
 * one process or across channels, from the identifier table each one keeps. A message enters
 * through Transmettre, is sorted by its flag bits, and then goes on to the next intermediary or is
 * run here when its destination's route has none. Declarations and removals change the table
 * through AjouterRoute and RetirerRoute, which keep the derived indexes in step, and Notifier then
 * reports the net difference to subscribers. An image can also be attached as a view: it keeps its
 * own routes and looks the others up in its parent, FMere. An interlocutor has to be connected
 * first, because sending on an empty table throws.
 */
#include "communication/Interlocuteur.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "base/Flux.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/OrdreOctets.h"
#include "base/SortieDePortee.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/Interlocuteur.gen.h"
#include "communication/Invocation.h"
#include "communication/InvocationMultiple.h"
#include "communication/ServiceContraintesApplicatives.h"
#include "serialization/ContexteSerialisation.h"
#include "serialization/DeclarationsMetaInfo.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/MetaInfo.h"

namespace {
// Null until DefinirChargeurProxiesClient is called; ChargerProxies throws while it is null,
// whereas SetConnecte simply skips the creator below when that one is null.
TypeChargeurProxiesClient GChargeurProxiesClient = nullptr;
TypeCreateurServiceGestionProxies GCreateurServiceGestionProxies = nullptr;

// The type thrown carries the silent choice to the handler; the text is the same for both, the
// resource message with the identifier put in.
[[noreturn]] void ErreurRoutage(const TChaineRessource& AMessage, const TGUID& AId, bool ASilencieux) {
  String LMessage = Format(ChargerRessource(AMessage), {AId.ToString()});
  if (ASilencieux) throw ERoutageImpossibleSilencieux(std::move(LMessage));
  throw ERoutageImpossible(std::move(LMessage));
}

// Saves the caller of the request being run and restores it, normally or not.
class TGardeAppelant {
 public:
  // Both old values are copied in the initialisers, before the body overwrites the fields they
  // refer to. If a request from B with exchange 9 runs inside one from A with exchange 7, the
  // fields read B and 9 until the inner guard dies, then A and 7 again.
  TGardeAppelant(TGUID& AId, int32_t& AEchange, const TGUID& ANouvelId, int32_t ANouvelEchange)
      : FId(AId), FEchange(AEchange), FAncienId(AId), FAncienEchange(AEchange) {
    FId = ANouvelId;
    FEchange = ANouvelEchange;
  }
  ~TGardeAppelant() {
    FId = FAncienId;
    FEchange = FAncienEchange;
  }
  // A copy would restore the fields a second time, possibly after another request had set them.
  TGardeAppelant(const TGardeAppelant&) = delete;
  TGardeAppelant& operator=(const TGardeAppelant&) = delete;

 private:
  TGUID& FId;
  int32_t& FEchange;
  TGUID FAncienId;
  int32_t FAncienEchange;
};

// Flattens a route for sending: the target reference is replaced by the identifiers, functions and
// document a peer needs to build an image of it. Without a target those fields keep their
// defaults.
TypeInfoInterlocuteurConnectePortable Portable(const TypeInfoInterlocuteurConnecte& AInfo) {
  TypeInfoInterlocuteurConnectePortable p;
  p.Identifiant = AInfo.Identifiant;
  if (AInfo.Cible) {
    p.IdCible = AInfo.Cible->GetIdentifiant();
    p.IdInterlocuteurOrig = AInfo.Cible->GetIdInterlocuteurOrig();
    p.IdInterlocuteurDeclarant = AInfo.Cible->GetIdInterlocuteurDeclarant();
    p.Fonctions = AInfo.Cible->GetFonctions();
    p.DocumentInterlocuteur = AInfo.Cible->GetDocumentInterlocuteurSerialise();
  }
  p.IdIsolation = AInfo.IdIsolation;
  // A provisional itinerary is left out, and TraiterDeclaration at the other end reads an empty
  // itinerary as provisional, so the mark survives the trip without a field of its own.
  if (!AInfo.InfoItineraireProvisoire) p.InfoItineraire = AInfo.InfoItineraire;
  return p;
}
}  // namespace

// ---------------------------------------------------------------------------
// Start-up, payloads, routing-information messages.

void DemarrerInterlocuteurs() {
  // Being local to the function, it is built at the first call, so an interlocutor created during
  // the initialisation of globals finds it ready. The TInterlocuteur constructor calls this
  // function each time.
  static TDeclarationsMetaInfo LFait;
  LFait.Faire([] {
    DeclarerMetaInfoClasse(CLS_ERoutageImpossible);
    DeclarerMetaInfoClasse(CLS_ERoutageImpossibleSilencieux);
    DeclarerMetaInfoClasse(CLS_EInterruptionAttenteReponse);
    DeclarerMetaInfoClasse(CLS_EExceptionMauvaisFormatInfoRoutage);
  });
}

// Must be set before the first ChargerProxies, which reads it at the moment of loading.
void DefinirChargeurProxiesClient(TypeChargeurProxiesClient AChargeur) { GChargeurProxiesClient = AChargeur; }
// Read when a non-image connects, which happens during its construction: setting it later has no
// effect on interlocutors already connected.
void DefinirCreateurServiceGestionProxies(TypeCreateurServiceGestionProxies ACreateur) {
  GCreateurServiceGestionProxies = ACreateur;
}

// The identifier is stored beside the reference because a step can turn up without the reference;
// GetItineraire then finds the interlocutor again from IDInterlocuteur.
TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourInterlocuteur(IInterlocuteur* AInterlocuteur) {
  TypeInfoEtapeItineraire e;
  e.Nom = AInterlocuteur->GetDescription();
  e.EstInterlocuteur = true;
  e.IDInterlocuteur = AInterlocuteur->GetIdentifiant();
  e.Interlocuteur = TRef(AInterlocuteur);
  return e;
}

// Sets nothing but the name; the interlocutor fields keep their defaults, as an intermediary made
// this way is described and not looked up.
TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourIntermediaire(IIntermediaire* AIntermediaire) {
  TypeInfoEtapeItineraire e;
  e.Nom = AIntermediaire->GetDescription();
  return e;
}

// A duration of 0 means no end: the limit is the largest int64 and the expiry tests cannot pass
// it. Otherwise minutes become milliseconds, so 5 adds 300000 to the current tick. The cast comes
// before the product because 40000 minutes, 2400000000 ms, would already overflow 32 bits.
TypeBlocageInterlocuteur::TypeBlocageInterlocuteur(const TGUID& AIdSource, int32_t ADureeEnMinutes, String ARaison)
    : IdSource(AIdSource),
      TickcountMax(ADureeEnMinutes == 0 ? std::numeric_limits<int64_t>::max()
                                        : TickCountCourant() + int64_t(ADureeEnMinutes) * 60000),
      Raison(std::move(ARaison)) {}

// ---------------------------------------------------------------------------
// The serialisation context of an interlocutor: derived from its parent, it
// names the interlocutor "Interlocuteur" without counting it (the interlocutor
// owns the context; counting it back would keep both alive forever).
class TContexteInterlocuteur : public TImplemente<TObjetInterfacable, IContexteSerialisation> {
 public:
  TContexteInterlocuteur(IContexteSerialisation* AParent, IInterlocuteur* AInterlocuteur)
      : TImplemente(true), FInterne(NouveauRef<TContexteSerialisation>(AParent)), FInterlocuteur(AInterlocuteur) {}
  // The owner has to call this before it dies or drops the context, since the pointer is not
  // counted and the context may live on in other hands. From then on the name is looked up in
  // FInterne like any other.
  void Detacher() { FInterlocuteur = nullptr; }

  TObjet* GetObjet(const String& ANom) override { return FInterne->GetObjet(ANom); }
  void SetObjet(const String& ANom, TObjet* AObjet) override { FInterne->SetObjet(ANom, AObjet); }
  // Goes through TryGetInterface so that the special name gets the same answer by both ways.
  TRef<IInterface> GetInterface(const String& ANom) override {
    TRef<IInterface> r;
    TryGetInterface(ANom, r);
    return r;
  }
  void SetInterface(const String& ANom, IInterface* AInterface) override { FInterne->SetInterface(ANom, AInterface); }
  bool TryGetObjet(const String& ANom, TObjet*& AObjet) override { return FInterne->TryGetObjet(ANom, AObjet); }
  bool TryGetInterface(const String& ANom, TRef<IInterface>& AInterface) override {
    // While attached, this name hides an entry stored under it by SetInterface. The reference
    // handed out is counted, so a reader that keeps it keeps the interlocutor alive.
    if (FInterlocuteur && ANom == u"Interlocuteur") {
      AInterface = TRef<IInterface>(FInterlocuteur);
      return true;
    }
    return FInterne->TryGetInterface(ANom, AInterface);
  }

 private:
  TRef<IContexteSerialisation> FInterne;
  IInterlocuteur* FInterlocuteur;  // not counted
};

// ---------------------------------------------------------------------------
// TInterlocuteur: creation and plain accessors.

TInterlocuteur::TInterlocuteur(const TypeCreationInterlocuteur& AParametres)
    : TImplemente(true),
      FFonctions(AParametres.Fonctions),
      FConnecteur(Comme<IConnecteurInterlocuteur>(AParametres.Connecteur)),
      FDocumentInterlocuteur(AParametres.DocumentInterlocuteur),
      FEstImage(AParametres.EstImage),
      FIdIsolation(AParametres.IdIsolation),
      FProfilSerialisation(AParametres.ProfilSerialisation ? AParametres.ProfilSerialisation : &TFSTout),
      FListeProxies(std::make_unique<TListeProxiesServicesInvocables>()),
      FInvocateursMultiples(std::make_unique<TGestionnaireInvocateursMultiplesCS>()),
      FIdentifiant(TGUID::Nouveau()),
      FIdInterlocuteurOrig(AParametres.IdInterlocuteurOrig.EstNul() ? FIdentifiant : AParametres.IdInterlocuteurOrig),
      FIdInterlocuteurDeclarant(AParametres.IdInterlocuteurDeclarant),
      FDescription(Format(SDescriptionInterlocuteur, FIdentifiant.ToString(), FFonctions)),
      FEtatProxies(AParametres.EstImage ? epNonCharges : epCharges),
      FGestionnaireReponses(NouveauRef<TGestionnaireReponsesServicesInvocables>()),
      FAbonnes(std::make_unique<TDiffuseurAbonnes<IAbonneInterlocuteur>>(geiAbandonner)) {
  // Without an original identifier the interlocutor is its own original. The initialisers of
  // FIdInterlocuteurOrig and FDescription read FIdentifiant, which must therefore be declared
  // before them in the class. An image starts with its proxies to be loaded; others start as
  // loaded, so ChargerProxies does nothing for them and their notifications are not queued.
  DemarrerInterlocuteurs();
}

// Clears the uncounted pointers that others hold to this object: the one in its context, the entry
// in its parent's FVues and its place in the FTablesCiblant of its targets. One left behind would
// be followed after the memory is gone.
TInterlocuteur::~TInterlocuteur() {
  if (FContexte) FContexte->Detacher();
  if (FMere) FMere->FVues.erase(CommeIntermediaire());
  // The targets no longer have to tell this table of their disconnection.
  for (const auto& [LCible, LCles] : FClesParCible)
    if (auto* t = dynamic_cast<TInterlocuteur*>(LCible)) t->FTablesCiblant.erase(this);
}

// Connecting puts the object's own route in the table and, for a non-image, runs the service
// creator and the constraints publication, both of which receive a pointer to it.
void TInterlocuteur::AfterConstruction() {
  // Before the end of construction: the references taken meanwhile never free the object.
  SetConnecte(true);
  TImplemente::AfterConstruction();
}

TRef<IInterlocuteur> CreerInterlocuteur(const TypeCreationInterlocuteur& AParametres) {
  return NouveauRef<TInterlocuteur>(AParametres);
}

// The clock for blocks: limits set by BloquerSource and the tests in VerifierBlocages and
// PurgerBlocages read it here, so they stay comparable.
int64_t TInterlocuteur::Maintenant() { return TickCountCourant(); }

// The document is turned into bytes at the first call and the bytes are kept, so a change made to
// the document object afterwards is not seen. With no document the result is empty.
TBytes TInterlocuteur::GetDocumentInterlocuteurSerialise() {
  if (FDocumentSerialise.empty() && FDocumentInterlocuteur) {
    std::string s = TXMLUtils::DocumentEnOctets(FDocumentInterlocuteur, false);
    FDocumentSerialise.assign(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  return FDocumentSerialise;
}

// The derived context was built on the old parent, so it is detached and dropped;
// GetContexteSerialisation builds a new one at its next call. A context already given out stops
// naming this interlocutor.
void TInterlocuteur::SetContexteSerialisationParent(IContexteSerialisation* AContexte) {
  FContexteParent = TRef(AContexte);
  if (FContexte) FContexte->Detacher();
  FContexte = nullptr;
}

// Built on demand and shared by later calls until the parent changes or the interlocutor
// disconnects, both of which drop it.
TRef<IContexteSerialisation> TInterlocuteur::GetContexteSerialisation() {
  if (!FContexte) FContexte = NouveauRef<TContexteInterlocuteur>(FContexteParent.Get(), this);
  return TRef<IContexteSerialisation>(FContexte.Get());
}

bool TInterlocuteur::GetActif() {
  TRef<IConnecteurInterlocuteur> c = GetConnecteur();
  return c ? c->GetActif() : false;
}

// Not symmetrical: activating also connects, while deactivating stops the connector and leaves the
// table alone. SetConnecte(false) can therefore end by calling this without coming back to itself.
void TInterlocuteur::SetActif(bool AActif) {
  if (TRef<IConnecteurInterlocuteur> c = GetConnecteur()) c->SetActif(AActif);
  if (AActif) SetConnecte(true);
}

TRef<IFabriqueInvocateursInterlocuteurs> TInterlocuteur::GetFabriqueInvocateurs() {
  return FConnecteur ? FConnecteur->GetFabriqueInvocateurs() : nullptr;
}

// A null target in a route stands for the owner of the table, as CibleStockee stores it, so it has
// to be read through here and not directly.
TRef<IInterlocuteur> TInterlocuteur::CibleDe(const TypeInfoRoutageInterlocuteur& ARoute) {
  return ARoute.Cible ? ARoute.Cible : TRef<IInterlocuteur>(this);
}

// In a route found at the parent, null means the parent, not this view; using the other overload
// there would give the wrong interlocutor.
TRef<IInterlocuteur> TInterlocuteur::CibleDe(const TRouteTrouvee& ARoute) {
  if (!ARoute.Mere) return CibleDe(*ARoute.Route);
  return ARoute.Route->Cible ? ARoute.Route->Cible : TRef<IInterlocuteur>(ARoute.Mere);
}

// Seen from a view, the next hop for a route of the parent is the parent itself, whatever
// intermediary that route has there. A null result means that the route ends at this interlocutor.
IIntermediaire* TInterlocuteur::TRouteTrouvee::Intermediaire() const {
  return Mere ? Mere->CommeIntermediaire() : Route->Intermediaire.Get();
}

// Looks in its own table first, then in the parent's. The result points into a table, so it must
// not be used after a route is added or removed; callers that go on to do so copy what they need
// first.
TInterlocuteur::TRouteTrouvee TInterlocuteur::Route(const TGUID& AId) const {
  if (const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(AId)) return {r, nullptr};
  if (FMere) {
    const TypeInfoRoutageInterlocuteur* r = FMere->FRoutes.Chercher(AId);
    // A parent route that passes through this view is refused: the view would send to the parent
    // and the parent back to the view, without end.
    if (r && r->Intermediaire.Get() != static_cast<const IInterlocuteur*>(this)) return {r, FMere.Get()};
  }
  return {};
}

// The table's own interlocutor is stored as null, because a counted reference to it from its own
// table would keep it alive forever.
TRef<IInterlocuteur> TInterlocuteur::CibleStockee(IInterlocuteur* ACible) {
  return ACible == static_cast<IInterlocuteur*>(this) ? nullptr : TRef<IInterlocuteur>(ACible);
}

// ---------------------------------------------------------------------------
// Incoming messages.

void TInterlocuteur::Transmettre(IIntermediaire* AIntermediaire, const TGUID& AIdSource, const TGUID& AIdCible,
                                 int32_t AIdEchange, int32_t AAutorisations, const TChargeMessage& ACharge) {
  // Handling a message can disconnect this interlocutor and release the last outside reference;
  // the local one keeps it alive until the return.
  TRef<IInterlocuteur> LGarde(this);
  // What arrives from a channel is one run of bytes, read where it lies.
  TBytes LTampon;
  // LTampon must outlive this view, and so the parameters, annexes and results cut out of it
  // below. Code that keeps them past the call has to copy them.
  const TVueOctets LDonnees = ACharge.Contigue(LTampon);
  // The bits are tested in a fixed order and the first match decides, so a message carrying both
  // the declaration and the request bit is handled as a declaration.
  if (AAutorisations & AutorisationDeclaration) return TraiterDeclaration(AIntermediaire, LDonnees);
  if (AAutorisations & AutorisationRetrait) return TraiterRetrait(AIntermediaire, LDonnees);
  if (AAutorisations & AutorisationSonde) return TraiterSonde(AIntermediaire, AIdSource, AIdCible, AAutorisations);
  if (AAutorisations & AutorisationRequete) {
    TGUID LGuid;
    int32_t LIndice;
    TVueOctets LParametres, LAnnexes;
    LireRequete(LDonnees, LGuid, LIndice, LParametres, LAnnexes);
    // An answer is due when there is an exchange number and the no-answer bit is clear: exchange
    // 12 alone expects one, exchange 0 or exchange 12 with the bit does not.
    const bool LAttendue = AIdEchange != 0 && (AAutorisations & AutorisationSansReponse) == 0;
    try {
      // Inside the try, so that a source arriving by the wrong way gets the same error answer as
      // an unknown destination.
      VerifierSourceRouteeParIntermediaire(AIntermediaire, AIdSource);
      // The request bit is taken off because the inner flags describe how to run the call;
      // EnvoyerRequete puts it back when it forwards to a channel. Silent routing is added since
      // the fault may lie with the peer.
      EnvoyerRequete(AIdSource, AIdCible, AIdEchange,
                     (AAutorisations & ~AutorisationRequete) | AutorisationRoutageSilencieux, LGuid, LIndice,
                     LParametres, LAnnexes);
    } catch (const ERoutageImpossible& e) {
      // Nobody waits for the result, so the failure is dropped. Otherwise the error goes straight
      // back through AIntermediaire with source and destination swapped, and not through
      // EnvoyerReponse, because the source may have no route here.
      if (!LAttendue) return;
      if (!AIntermediaire) throw;  // no way back: the deliverer hears it
      // Answered at once, on the way the request came.
      AIntermediaire->Transmettre(this, AIdCible, AIdSource, AIdEchange,
                                  (AAutorisations & ~AutorisationRequete) | AutorisationReponse,
                                  ChargeReponse(true, SerialiserException(e)));
    }
    return;
  }
  if (AAutorisations & AutorisationReponse) {
    bool LErreur;
    TVueOctets LResultat;
    LireReponse(LDonnees, LErreur, LResultat);
    // An answer may come from a destination unknown here (its routing error),
    // never from an interlocutor routed another way.
    if (Route(AIdSource) && !SourceRouteeParIntermediaire(AIntermediaire, AIdSource)) return;
    // The answer bit is removed here and put back by EnvoyerReponse if the next hop is a channel.
    return EnvoyerReponse(AIdSource, AIdCible, AIdEchange, AAutorisations & ~AutorisationReponse, LErreur, LResultat);
  }
  if (AAutorisations & AutorisationParametreIntermediaire) {
    TGUID LAdjacent;
    TVueOctets LResultat;
    LireParametreIntermediaire(LDonnees, LAdjacent, LResultat);
    // A channel key is always handed over inside the process, from the
    // interlocutor at the near end of its channel: one that arrives from a
    // channel is a peer trying to set the key of one of our channels.
    if (AIntermediaire && !Supports<IInterlocuteur>(AIntermediaire)) return;
    // Dropped without a word when the source is not routed that way: these messages travel with
    // exchange 0, so there is no wait to end.
    if (!SourceRouteeParIntermediaire(AIntermediaire, AIdSource)) return;
    return EnvoyerParametreIntermediaire(AIdSource, AIdCible, LAdjacent, LResultat);
  }
  if (AAutorisations & AutorisationSignalIntermediaire) {
    // The payload is exactly one identifier, 16 bytes in little-endian layout; the size is tested
    // before LireGuidLE reads from the raw pointer.
    if (LDonnees.size() != 16) ErreurReponse();
    if (!SourceRouteeParIntermediaire(AIntermediaire, AIdSource)) return;
    return SignalerIntermediaire(AIdSource, AIdCible, LireGuidLE(LDonnees.data()));
  }
  // None of the handled kinds: an error is raised and the message is not ignored.
  ErreurRequete();
}

bool TInterlocuteur::SourceRouteeParIntermediaire(IIntermediaire* AIntermediaire, const TGUID& AIdSource) {
  // Handed over directly (no intermediary): a local caller.
  if (!AIntermediaire) return true;
  // The next hop back to the source must be the very object that delivered the message. An unknown
  // source fails, and so does one whose route ends here, since its next hop is null.
  const TRouteTrouvee r = Route(AIdSource);
  return r && r.Intermediaire() == AIntermediaire;
}

void TInterlocuteur::VerifierSourceRouteeParIntermediaire(IIntermediaire* AIntermediaire, const TGUID& AIdSource) {
  if (!SourceRouteeParIntermediaire(AIntermediaire, AIdSource))
    ErreurRoutage(SRoutageImpossibleDepuis, AIdSource, true);
}

// ---------------------------------------------------------------------------
// Requests and responses.

void TInterlocuteur::EnvoyerRequete(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                    int32_t AAutorisations, const TGUID& AGuidService, int32_t AIndiceMethode,
                                    TVueOctets AParametres, TVueOctets ADonneesAnnexes) {
  // An empty table means there is neither a way out nor an identifier of its own; this is raised
  // to the caller even when no answer is expected.
  if (FRoutes.Count() == 0) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<IInterlocuteur> LGarde(this);
  const bool LAttendue = AIdEchange != 0 && (AAutorisations & AutorisationSansReponse) == 0;
  const bool LSilencieux = (AAutorisations & AutorisationRoutageSilencieux) != 0;
  // Checked before anything is run: a service must not be executed when its result could not be
  // sent back. It stands outside the try because an error answer would need the same missing
  // route.
  if (LAttendue && !Route(AIdSource)) ErreurRoutage(SRoutageImpossibleDepuis, AIdSource, LSilencieux);
  // The answer leaves from the stream it was written to; an error, from its own bytes.
  TOctetsEcrits LReponse;
  TBytes LException;
  bool LErreur = false, LAvecReponse = false;
  try {
    const TRouteTrouvee r = Route(AIdCible);
    // Inside the try: an expected answer turns this into an error sent to the source, otherwise
    // the catch below decides whether it is raised.
    if (!r) ErreurRoutage(SRoutageImpossibleVers, AIdCible, LSilencieux);
    if (r.Intermediaire()) {
      // Counted for the length of the call, during which the table can change and release the
      // route that holds the intermediary.
      TRef<IIntermediaire> LIntermediaire(r.Intermediaire());
      // A next hop in the same process is called directly with the views as they are; a channel
      // needs the request written out as one message with its request bit.
      if (TRef<IInterlocuteur> LLocal = Supports<IInterlocuteur>(LIntermediaire)) {
        LLocal->EnvoyerRequete(AIdSource, AIdCible, AIdEchange, AAutorisations, AGuidService, AIndiceMethode,
                               AParametres, ADonneesAnnexes);
      } else {
        LIntermediaire->Transmettre(this, AIdSource, AIdCible, AIdEchange, AAutorisations | AutorisationRequete,
                                    ChargeRequete(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes));
      }
      // No answer is sent from here: the interlocutor that ends up running the request sends it,
      // and it is routed back from there.
      return;
    }
    // A route without intermediary ends here, so the identifier must be this interlocutor's own.
    if (AIdCible != FIdentifiant) ErreurRoutage(SRoutageImpossibleVers, AIdCible, false);
    // A blocked source gets an exception with the reason of the block, which the catch below sends
    // back if an answer is expected.
    VerifierBlocages(AIdSource);
    // Set for the time of the invocation, so code run by the service can read who called. It dies
    // with the try block, so the former caller is back before the answer leaves.
    TGardeAppelant LAppelant(FIdAppelant, FIdEchangeAppelant, AIdSource, AIdEchange);
    if (AAutorisations & AutorisationNotificationCS) {
      // While proxies are unloaded or loading, the notification waits in a queue that
      // ChargerProxies replays. The bytes are copied because the parameters are views into a
      // message that is gone by then.
      if (FEtatProxies == epCharges)
        FInvocateursMultiples->InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                               FGestionDonneesAnnexes.Get(), AAutorisations);
      else
        FNotificationsEnAttente.push_back(TypeNotificationCSEnAttente{
            AGuidService, AIndiceMethode, CopieOctets(AParametres), CopieOctets(ADonneesAnnexes), AAutorisations});
    } else if (AAutorisations & AutorisationCallback) {
      // Index -1 is no method: it cancels the waiting exchange. Another index is a call back into
      // the object that is waiting on that exchange.
      if (AIndiceMethode == -1)
        FGestionnaireReponses->Annuler(AIdEchange, false, String());
      else
        FGestionnaireReponses->TraiterReponse(AIdEchange, AIndiceMethode, GetContexteSerialisation().Get(), AParametres,
                                              AAutorisations);
    } else {
      // The one branch with a result to return; notifications and callbacks leave LAvecReponse
      // false and end in silence unless they throw.
      LReponse = FListeProxies->InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                                FGestionDonneesAnnexes.Get(), AAutorisations,
                                                GetContexteSerialisation().Get());
      LAvecReponse = LAttendue;
    }
  } catch (const Exception& e) {
    // With no one waiting, the exception either leaves from here or is dropped; it is not sent to
    // the source.
    if (!LAttendue) {
      // A wiring fault of this process is raised; one caused by a request that
      // came from outside (a service unknown here, say) is that peer's fault.
      if (EstGraveNePasIgnorer(e) && !LSilencieux) throw;
      return;
    }
    // Turned into bytes inside the handler, since the exception object is gone when it ends.
    // LException is declared outside because the view passed below reads from it.
    LException = SerialiserException(e);
    LErreur = true;
    LAvecReponse = true;
  }
  // Source and destination are swapped, as the answer travels from this interlocutor to the one
  // that asked. LReponse and LException both outlive the call, which takes views.
  if (LAvecReponse)
    EnvoyerReponse(AIdCible, AIdSource, AIdEchange, AAutorisations, LErreur,
                   LErreur ? TVueOctets(LException) : LReponse.Vue());
}

void TInterlocuteur::EnvoyerReponse(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                    int32_t AAutorisations, bool AErreur, TVueOctets ADonnees) {
  // The same walk as EnvoyerRequete in the opposite direction, except that an unknown destination
  // is dropped: an answer to an answer does not exist.
  if (FRoutes.Count() == 0) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<IInterlocuteur> LGarde(this);
  try {
    const TRouteTrouvee r = Route(AIdCible);
    if (!r) return;
    if (r.Intermediaire()) {
      TRef<IIntermediaire> LIntermediaire(r.Intermediaire());
      if (TRef<IInterlocuteur> LLocal = Supports<IInterlocuteur>(LIntermediaire))
        LLocal->EnvoyerReponse(AIdSource, AIdCible, AIdEchange, AAutorisations, AErreur, ADonnees);
      else
        LIntermediaire->Transmettre(this, AIdSource, AIdCible, AIdEchange, AAutorisations | AutorisationReponse,
                                    ChargeReponse(AErreur, ADonnees));
      return;
    }
    if (AIdCible != FIdentifiant) return;
    // The bit is cleared before the message turns round; left set, the two ends would return it to
    // each other without end.
    if (AAutorisations & AutorisationInterruption) {
      // An interruption reached the exchange's destination: back to its source.
      EnvoyerReponse(AIdCible, AIdSource, AIdEchange, AAutorisations & ~AutorisationInterruption, AErreur, ADonnees);
      return;
    }
    if (AErreur) {
      std::exception_ptr LException;
      // Only the reading is guarded here. Both outcomes give TraiterException something to raise,
      // so the waiting caller is released in either case.
      try {
        LException = DeserialiserException(ADonnees);
      } catch (const Exception&) {
        // Unreadable: the exchange still ends, with the reading error.
        LException = std::current_exception();
      }
      FGestionnaireReponses->TraiterException(AIdEchange, std::move(LException));
    } else {
      // The -1 tells the answer itself from a callback, for which EnvoyerRequete passes the method
      // index to the same function.
      FGestionnaireReponses->TraiterReponse(AIdEchange, -1, GetContexteSerialisation().Get(), ADonnees, AAutorisations);
    }
  } catch (const Exception& e) {
    // Ordinary faults stop here since no caller can use them; the grave ones are raised.
    if (EstGraveNePasIgnorer(e)) throw;
  }
}

void TInterlocuteur::EnvoyerParametreIntermediaire(const TGUID& AIdSource, const TGUID& AIdCible,
                                                   const TGUID& AIdAdjacent, TVueOctets ADonnees) {
  // Moves towards AIdCible one interlocutor at a time until it reaches AIdAdjacent; the channel
  // that one uses for the destination receives the key. If the route is missing or ends here,
  // nothing is done.
  if (FRoutes.Count() == 0) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<IInterlocuteur> LGarde(this);
  try {
    const TRouteTrouvee r = Route(AIdCible);
    if (!r || !r.Intermediaire()) return;
    TRef<IIntermediaire> LIntermediaire(r.Intermediaire());
    // The local hop is tested before the adjacent one: a next hop inside the process has no
    // channel to take the key, so the message moves on even if this is AIdAdjacent.
    if (TRef<IInterlocuteur> LLocal = Supports<IInterlocuteur>(LIntermediaire))
      LLocal->EnvoyerParametreIntermediaire(AIdSource, AIdCible, AIdAdjacent, ADonnees);
    else if (AIdAdjacent == FIdentifiant)
      Comme<IIntermediaireCommunication>(LIntermediaire)->DefinirCleChiffrement(CopieOctets(ADonnees));
    else
      LIntermediaire->Transmettre(this, AIdSource, AIdCible, 0, AutorisationParametreIntermediaire,
                                  EcrireParametreIntermediaire(AIdAdjacent, ADonnees));
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
  }
}

void TInterlocuteur::SignalerIntermediaire(const TGUID& AIdSource, const TGUID& AIdCible, const TGUID& AIdAdjacent) {
  // Follows the same path as EnvoyerParametreIntermediaire, but the channel at AIdAdjacent is
  // asked to handle a signal instead of taking a key.
  if (FRoutes.Count() == 0) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<IInterlocuteur> LGarde(this);
  try {
    const TRouteTrouvee r = Route(AIdCible);
    if (!r || !r.Intermediaire()) return;
    TRef<IIntermediaire> LIntermediaire(r.Intermediaire());
    if (TRef<IInterlocuteur> LLocal = Supports<IInterlocuteur>(LIntermediaire)) {
      LLocal->SignalerIntermediaire(AIdSource, AIdCible, AIdAdjacent);
    } else if (AIdAdjacent == FIdentifiant) {
      Comme<IIntermediaireCommunication>(LIntermediaire)->TraiterSignal();
    } else {
      // The message is the bare identifier, 16 bytes, the size Transmettre requires at the other
      // end.
      TBytes LDonnees;
      AjouterGuidLE(LDonnees, AIdAdjacent);
      LIntermediaire->Transmettre(this, AIdSource, AIdCible, 0, AutorisationSignalIntermediaire, LDonnees);
    }
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
  }
}

// Uses the parent context and the TFSTout profile, not the interlocutor's own;
// DeserialiserException has to use the same pair to read the bytes back.
TBytes TInterlocuteur::SerialiserException(const Exception& AException) {
  TFormateurOctets f;
  f->SetContexte(FContexteParent.Get());
  EcrireException(f.Get(), AException, &TFSTout);
  return f.Octets();
}

std::exception_ptr TInterlocuteur::DeserialiserException(TVueOctets ADonnees) {
  TFormateurOctets f(ADonnees);
  f->SetContexte(FContexteParent.Get());
  // A failure to read throws from here, outside the try, and so reaches EnvoyerReponse as an
  // exception of its own and is not returned as the remote one.
  std::unique_ptr<EExceptionSerialisable> e(LireException(f.Get(), &TFSTout));
  try {
    // Raising the object and catching it at once is how it becomes an exception_ptr, which can
    // then be raised again where the answer is awaited.
    e->Lever();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;  // not reached: Lever raises
}

void TInterlocuteur::InterrompreAttenteReponse(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                               int32_t AAutorisations, const String& AMessage) {
  // Ends a wait with an error. With source A, destination B and exchange 7, the answer goes to B,
  // which sees the interruption bit and sends it back to A without it; A then ends its exchange 7
  // with this exception.
  TBytes LOctets = SerialiserException(EInterruptionAttenteReponse(AMessage));
  EnvoyerReponse(AIdSource, AIdCible, AIdEchange, AAutorisations | AutorisationInterruption, true, LOctets);
}

// ---------------------------------------------------------------------------
// Connection and the routing table.

std::vector<TInterlocuteur::TGroupeTenu> TInterlocuteur::GroupesIntermediaires(IIntermediaire* AExclu) {
  // A copy with counted references, because sending can change FGroupes while the caller loops
  // over it. Callers take it before touching the table, so an intermediary whose last route goes
  // is still told. Groups marked as views are left out, since they read this table.
  std::vector<TGroupeTenu> r;
  r.reserve(FGroupes.size() + 1);
  for (const TGroupe& g : FGroupes)
    if (g.Intermediaire != AExclu && !g.Vue) r.push_back({TRef<IIntermediaire>(g.Intermediaire), g.Local, g.Etape});
  // The parent of a view holds its routes: it is the way to all of them.
  if (FMere && FMere->CommeIntermediaire() != AExclu && !Groupe(FMere->CommeIntermediaire()))
    r.push_back({TRef<IIntermediaire>(FMere->CommeIntermediaire()), true, nullptr});
  return r;
}

// The pointer goes into a vector and holds only until a group is added or removed.
TInterlocuteur::TGroupe* TInterlocuteur::Groupe(IIntermediaire* AIntermediaire) {
  auto i = FIndicesGroupes.find(AIntermediaire);
  return i == FIndicesGroupes.end() ? nullptr : &FGroupes[i->second];
}

// The key must not be in this table yet. Everything derived from the routes is brought up to date
// here, so a route inserted straight into FRoutes would be missing from the messages and
// notifications.
void TInterlocuteur::AjouterRoute(const TGUID& ACle, const TypeInfoRoutageInterlocuteur& ARoute) {
  FRoutes.Add(ACle, ARoute);
  OublierRouteEcrite(ACle, true);
  FListesAJour = false;
  if (IIntermediaire* i = ARoute.Intermediaire.Get()) {
    // The index proposed is the place the new group will take: with two groups present it gets 2
    // and is pushed there just below. If the intermediary is known, its old index comes back.
    auto [LIndice, LNouveau] = FIndicesGroupes.try_emplace(i, static_cast<uint32_t>(FGroupes.size()));
    if (LNouveau) {
      TGroupe g{i, {}, EstVue(i), static_cast<bool>(Supports<IInterlocuteur>(i)), nullptr};
      // A channel's step is the same in each of its messages, so it is written once and shared
      // with the copies made by GroupesIntermediaires.
      if (!g.Local) {
        const TypeInfoEtapeItineraire LEtape = TypeInfoEtapeItineraire::CreerPourIntermediaire(i);
        g.Etape = std::make_shared<const TBytes>(EcrireEtapes(&LEtape, 1));
      }
      FGroupes.push_back(std::move(g));
    }
    // Reached by index, since the push above may have moved the vector.
    FGroupes[LIndice->second].Cles.Add(ACle);
  }
  if (IInterlocuteur* c = ARoute.Cible.Get()) {
    NoterCleDeVue(ACle, ARoute, true);
    std::vector<TGUID>& LCles = FClesParCible[c];
    LCles.push_back(ACle);
    // With more than one key the target was already there, so nobody needs to hear of it again and
    // the registration below is done.
    if (LCles.size() > 1) return;
    FCiblesModifiees.push_back(ARoute.Cible);
    if (auto* t = dynamic_cast<TInterlocuteur*>(c)) {
      // Lets the target reach this table when it loses its last route; RetirerRoute, ViderRoutes
      // and the destructor undo it.
      t->FTablesCiblant.insert(this);
      // A target that is already disconnected has sent its signal and will not repeat it, so it is
      // queued for removal here.
      if (!t->EstConnecte()) FCiblesDeconnectees.push_back(c);
    }
  } else if (ACle != FIdentifiant) {
    // A route without target, other than its own identifier, is another identifier under which
    // this interlocutor is reached.
    FIdsImage.Add(ACle);
    FIdsImageModifies.push_back(ACle);
  }
}

void TInterlocuteur::RetirerRoute(const TGUID& ACle) {
  const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(ACle);
  if (!r) return;
  // Has to come before the removal, because it reads the route through a pointer into the table.
  if (r->Cible) NoterCleDeVue(ACle, *r, false);
  // Held until the indexes are right again: their release may re-enter this table.
  TRef<IIntermediaire> LIntermediaire = r->Intermediaire;
  TRef<IInterlocuteur> LCible = r->Cible;
  FRoutes.Remove(ACle);
  OublierRouteEcrite(ACle, false);
  FListesAJour = false;
  if (LIntermediaire) {
    auto i = FIndicesGroupes.find(LIntermediaire.Get());
    if (i != FIndicesGroupes.end() && FGroupes[i->second].Cles.Remove(ACle) && FGroupes[i->second].Cles.Count() == 0) {
      // The last group takes the place of the one that goes.
      const uint32_t n = i->second;
      FIndicesGroupes.erase(i);
      if (n + 1 != FGroupes.size()) {
        FGroupes[n] = std::move(FGroupes.back());
        FIndicesGroupes[FGroupes[n].Intermediaire] = n;
      }
      FGroupes.pop_back();
    }
  }
  if (LCible) {
    auto c = FClesParCible.find(LCible.Get());
    if (c != FClesParCible.end()) {
      // The target counts as gone only when its last key goes; until then it stays registered and
      // its subscribers hear nothing.
      std::erase(c->second, ACle);
      if (c->second.empty()) {
        FClesParCible.erase(c);
        FCiblesModifiees.push_back(LCible);
        // It may have been queued as disconnected; with no route left the raw pointer has no
        // reason to stay and its object may soon be freed.
        std::erase(FCiblesDeconnectees, LCible.Get());
        if (auto* t = dynamic_cast<TInterlocuteur*>(LCible.Get())) t->FTablesCiblant.erase(this);
      }
    }
  } else if (ACle != FIdentifiant) {
    FIdsImage.Remove(ACle);
    FIdsImageModifies.push_back(ACle);
  }
  // Losing the last route is a disconnection, and the tables that target this one must learn of
  // it.
  if (FRoutes.Count() == 0) SignalerDeconnexion();
}

void TInterlocuteur::ViderRoutes() {
  // The routes are moved aside, so their references are released at the end of the function, when
  // all the indexes are already empty; a release that comes back into this object then finds a
  // consistent table.
  THashMap<TGUID, TypeInfoRoutageInterlocuteur> LRoutes = std::move(FRoutes);
  FRoutes.Clear();
  for (const auto& [LCible, LCles] : FClesParCible)
    if (auto* t = dynamic_cast<TInterlocuteur*>(LCible)) t->FTablesCiblant.erase(this);
  FClesParCible.clear();
  FGroupes.clear();
  FIndicesGroupes.clear();
  FTableEcrite.clear();
  FRoutesEcrites.clear();
  FIndicesRoutesEcrites.Clear();
  FRoutesAEcrire.clear();
  FTailleRoutesMortes = 0;
  FNombreRoutesMortes = 0;
  FCiblesDeconnectees.clear();
  FCiblesModifiees.clear();
  for (const auto& [LCle, LRoute] : LRoutes)
    if (!LRoute.Cible && LCle != FIdentifiant) FIdsImageModifies.push_back(LCle);
  FIdsImage.Clear();
  FListesAJour = false;
  // Sent only if there were routes, so emptying an empty table does not announce a second
  // disconnection.
  if (LRoutes.Count() != 0) SignalerDeconnexion();
}

void TInterlocuteur::SignalerDeconnexion() {
  IInterlocuteur* LMoi = this;
  // Only a note is left in each table; the routes themselves go at that table's next
  // RetirerInterlocuteursConnectes.
  for (TInterlocuteur* t : FTablesCiblant) t->FCiblesDeconnectees.push_back(LMoi);
}

bool TInterlocuteur::CleImageDeVue(TInterlocuteur* AVue, const TGUID& ACle,
                                   const TypeInfoRoutageInterlocuteur& ARoute) {
  // Tells whether a key that the parent routes to the view is one more identifier of that view. It
  // is not if it is the view's own, if the route passes through the view, or if the view holds a
  // route of its own for it.
  return ACle != AVue->FIdentifiant && ARoute.Intermediaire.Get() != AVue->CommeIntermediaire() &&
         !AVue->FRoutes.Chercher(ACle);
}

void TInterlocuteur::NoterCleDeVue(const TGUID& ACle, const TypeInfoRoutageInterlocuteur& ARoute, bool AAjout) {
  // Called for routes with a target, as they are added and removed, to keep a view's image
  // identifiers true although the view's own table does not change.
  if (FVues.empty()) return;
  auto it = FVues.find(static_cast<IIntermediaire*>(ARoute.Cible.Get()));
  if (it == FVues.end()) return;
  TInterlocuteur* v = it->second;
  if (!CleImageDeVue(v, ACle, ARoute)) return;
  // Add and Remove tell whether the set changed, so a key already in the wanted state queues
  // nothing. Notifier passes the word on to the queued views.
  if (AAjout ? v->FIdsImage.Add(ACle) : v->FIdsImage.Remove(ACle)) {
    v->FIdsImageModifies.push_back(ACle);
    FVuesModifiees.push_back(ARoute.Cible);
  }
}

void TInterlocuteur::AttacherVue(TInterlocuteur* AImage) {
  // The view counts its parent, while the parent keeps a plain pointer to the view in FVues;
  // counting both ways would keep the two alive. DetacherVue and the destructor remove that
  // pointer.
  AImage->FMere = TRef(this);
  FVues.emplace(AImage->CommeIntermediaire(), AImage);
  // From now on the group is skipped when routes are sent out, because the view reads them here.
  if (TGroupe* g = Groupe(AImage->CommeIntermediaire())) g->Vue = true;
  AImage->FListesAJour = false;
  IInterlocuteur* LImage = AImage;
  // Routes that led to the image before it became a view did not pass through NoterCleDeVue, so
  // its image identifiers are filled in once here.
  if (auto it = FClesParCible.find(LImage); it != FClesParCible.end())
    for (const TGUID& k : it->second)
      if (const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(k);
          r && CleImageDeVue(AImage, k, *r) && AImage->FIdsImage.Add(k))
        AImage->FIdsImageModifies.push_back(k);
  // This table arrives in the image's: its subscribers hear of the image.
  FAbonnes->Diffuser([&](IAbonneInterlocuteur& a) { a.SurConnexion(LImage); });
  AImage->Notifier();
}

void TInterlocuteur::DetacherVue() {
  if (!FMere) return;
  // The local reference keeps the parent alive to the end, as FMere may have been the last one.
  TRef<TInterlocuteur> LMere = std::move(FMere);
  FMere = nullptr;
  LMere->FVues.erase(CommeIntermediaire());
  if (TGroupe* g = LMere->Groupe(CommeIntermediaire())) g->Vue = false;
  FListesAJour = false;
  IInterlocuteur* LMoi = this;
  // Identifiers known only through the parent are withdrawn; those the view routes itself remain.
  if (auto it = LMere->FClesParCible.find(LMoi); it != LMere->FClesParCible.end())
    for (const TGUID& k : it->second)
      if (!FRoutes.Chercher(k) && FIdsImage.Remove(k)) FIdsImageModifies.push_back(k);
  LMere->GetAbonnes()->Diffuser([&](IAbonneInterlocuteur& a) { a.SurDeconnexion(LMoi); });
  Notifier();
}

void TInterlocuteur::ConnecterImage(TInterlocuteur* AImage) {
  // Only a plain image (its own route alone) of a table that is no view itself looks its routes up here.
  if (FMere || AImage->FMere || !AImage->FVues.empty() || AImage->FRoutes.Count() != 1)
    return ConnecterInterlocuteurs(this, AImage);
  // Both are needed: a disconnected interlocutor has no routes to exchange.
  if (!EstConnecte() || !AImage->EstConnecte()) return;
  TRef<IInterlocuteur> LGarde(AImage);
  // Half of what ConnecterInterlocuteurs does: this table learns the image's routes, but the image
  // is not given a copy of these, since attaching it lets it read them here.
  AjouterInterlocuteursConnectes(AImage->ListerInterlocuteursConnectes(this, true), AImage, false);
  // Tested again because the addition above tells other interlocutors and notifies subscribers,
  // which can disconnect either side or attach the image.
  if (EstConnecte() && AImage->EstConnecte() && !AImage->FMere) AttacherVue(AImage);
}

// Lists the routes of this table alone whose next hop is the given intermediary; the parent's are
// not included, and an unknown intermediary gives an empty list.
TypeInfoInterlocuteursConnectes TInterlocuteur::ListerRoutesPar(IIntermediaire* AIntermediaire) {
  TypeInfoInterlocuteursConnectes r;
  const TGroupe* g = Groupe(AIntermediaire);
  if (!g) return r;
  r.reserve(static_cast<size_t>(g->Cles.Count()));
  for (const TGUID& LCle : g->Cles)
    if (const TypeInfoRoutageInterlocuteur* LRoute = FRoutes.Chercher(LCle))
      r.push_back(
          TypeInfoInterlocuteurConnecte{LCle, CibleDe(*LRoute), LRoute->IdIsolation, LRoute->InfoItineraire, false});
  return r;
}

void TInterlocuteur::SetConnecte(bool AConnecte) {
  if (AConnecte == EstConnecte()) return;
  TRef<IInterlocuteur> LGarde(this);
  if (AConnecte) {
    // Its own route has neither target nor intermediary, which is how Route and CibleDe recognise
    // that a message has arrived and that the target is this object.
    AjouterRoute(FIdentifiant, TypeInfoRoutageInterlocuteur{nullptr, FIdIsolation, nullptr, {}, false});
    // An image stands for an interlocutor elsewhere, so the services are set up for the real one
    // alone.
    if (!FEstImage) {
      if (GCreateurServiceGestionProxies) GCreateurServiceGestionProxies(this);
      PublierServiceVerificationContraintesApplicatives(this);
    }
    return;
  }
  // Proxies and context go first, while the routes still exist; the context must stop naming an
  // interlocutor that is closing.
  ViderProxies();
  if (FEstImage) FEtatProxies = epNonCharges;
  if (FContexte) FContexte->Detacher();
  FContexte = nullptr;
  // A view removes its own routes (the parent's stay the parent's), then leaves the parent.
  TypeInfoInterlocuteursConnectes LRoutes;
  ListerPropres(LRoutes, false);
  // The null intermediary makes it remove the routes whatever their next hop, tell the local
  // neighbours and send nothing to the channels.
  RetirerInterlocuteursConnectes(LRoutes, nullptr);
  DetacherVue();
  // So do the views of this table, whose routes all go.
  std::vector<TRef<IInterlocuteur>> LVues;
  // A counted copy, because each view takes itself out of FVues as it disconnects.
  for (const auto& [i, v] : FVues) LVues.push_back(TRef<IInterlocuteur>(v));
  for (const TRef<IInterlocuteur>& v : LVues) v->SetConnecte(false);
  ViderRoutes();
  FAnciensConnectes.clear();
  // The lists last given hold their interlocutors: two tables that listed each other would keep each other.
  FInterlocuteursConnectes.clear();
  FIdentifiantsImage.clear();
  // With the routes gone no answer can arrive, so what is still waiting is released with the
  // closed-channel message.
  if (!FGestionnaireReponses->EstVide())
    FGestionnaireReponses->Annuler(0, true, ChargerRessource(SCanalCommunicationFerme));
  SetActif(false);
}

void TInterlocuteur::ViderProxies() {
  FInvocateursMultiples->ViderListeProxies();
  FListeProxies->Vider();
}

TypeInfoInterlocuteursConnectes TInterlocuteur::ListerInterlocuteursConnectes(IIntermediaire*, bool AAjouterEtape) {
  // Its own routes come first and, for a view, the parent's follow, so a caller sees what a full
  // table would have held.
  TypeInfoInterlocuteursConnectes r;
  ListerPropres(r, AAjouterEtape);
  if (!FMere) return r;
  // Then the parent's, as the parent would have declared them to this image.
  const TypeInfoEtapeItineraire LEtapeMere = TypeInfoEtapeItineraire::CreerPourInterlocuteur(FMere.Get());
  for (const auto& [LCle, LRoute] : FMere->FRoutes) {
    // Routes of the parent that pass through this view are its own seen from the other side, and a
    // key it routes itself has been listed above.
    if (LRoute.Intermediaire.Get() == CommeIntermediaire() || FRoutes.Chercher(LCle)) continue;
    TypeInfoInterlocuteurConnecte e{LCle, CibleDe(TRouteTrouvee{&LRoute, FMere.Get()}), LRoute.IdIsolation,
                                    LRoute.InfoItineraire, false};
    // Steps go from the far end to the near one: the route's itinerary, then the parent, then this
    // view if asked for.
    e.InfoItineraire.push_back(LEtapeMere);
    if (AAjouterEtape) e.InfoItineraire.push_back(TypeInfoEtapeItineraire::CreerPourInterlocuteur(this));
    r.push_back(std::move(e));
  }
  return r;
}

void TInterlocuteur::ListerPropres(TypeInfoInterlocuteursConnectes& AListe, bool AAjouterEtape) {
  for (const auto& [LCle, LRoute] : FRoutes) {
    TypeInfoInterlocuteurConnecte e{LCle, CibleDe(LRoute), LRoute.IdIsolation, LRoute.InfoItineraire, false};
    if (AAjouterEtape) e.InfoItineraire.push_back(TypeInfoEtapeItineraire::CreerPourInterlocuteur(this));
    AListe.push_back(std::move(e));
  }
}

void TInterlocuteur::EnvoyerInfoRoutage(IIntermediaire* AIntermediaire, int32_t AAutorisations,
                                        const std::vector<TypeInfoInterlocuteurConnectePortable>& AInfos) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LMessage{FIdentifiant, AInfos};
  // Sent with exchange 0, so no answer is expected, and addressed to the reserved routing
  // identifier instead of an interlocutor.
  AIntermediaire->Transmettre(this, FIdentifiant, IdCibleInfoRoutage, 0, AAutorisations, EcrireInfoRoutage(LMessage));
}

void TInterlocuteur::AjouterInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& AInfos,
                                                    IIntermediaire* AIntermediaire, bool AVerifier) {
  if (!EstConnecte()) return;
  TRef<IInterlocuteur> LGarde(this);
  // Taken before any route is added, and without the intermediary the routes came from, which
  // knows them already.
  const std::vector<TGroupeTenu> LGroupes = GroupesIntermediaires(AIntermediaire);
  TypeInfoInterlocuteursConnectes LNouveaux;
  for (const auto& e : AInfos) {
    const TRouteTrouvee r = Route(e.Identifiant);
    // Three cases: an unknown identifier is added and passed on; a provisional itinerary held here
    // is replaced by the one received; a route held through another intermediary is a conflict if
    // checking was asked for. Otherwise the existing route is kept.
    if (!r) {
      AjouterRoute(e.Identifiant, TypeInfoRoutageInterlocuteur{CibleStockee(e.Cible.Get()), e.IdIsolation,
                                                               TRef<IIntermediaire>(AIntermediaire), e.InfoItineraire,
                                                               e.InfoItineraireProvisoire});
      LNouveaux.push_back(e);
    } else if (!r.Mere && r.Route->InfoItineraireProvisoire) {
      // Copied, changed and put back: target and next hop stay, so the indexes do not move. Only
      // the written form is stale and must be made again.
      TypeInfoRoutageInterlocuteur LRoute = *r.Route;
      LRoute.InfoItineraire = e.InfoItineraire;
      LRoute.InfoItineraireProvisoire = e.InfoItineraireProvisoire;
      FRoutes.AddOrSetValue(e.Identifiant, LRoute);
      OublierRouteEcrite(e.Identifiant, true);
    } else if (AVerifier && r.Intermediaire() && r.Intermediaire() != AIntermediaire) {
      // Known through another intermediary: probe the old way, refuse the new one.
      TRef<IIntermediaire> LAncien(r.Intermediaire());
      // If the identifier is unknown at some point along the old way, TraiterSonde there answers
      // with a removal, which clears the old route so that a later declaration can succeed. The
      // exception below stops this one; its handler in TraiterDeclaration withdraws the entries
      // already added, unless it counts the fault as grave.
      LAncien->Transmettre(this, FIdentifiant, e.Identifiant, 0, AutorisationControle | AutorisationSonde, TBytes());
      throw ERoutageImpossibleSilencieux(ChargerRessource(SCanalPrecedentNonFerme));
    }
  }
  // Stopping here is what ends the spread: an interlocutor that learns nothing new tells nobody,
  // so a declaration does not circle among neighbours.
  if (LNouveaux.empty()) return;
  // If telling a neighbour fails, the routes just added are withdrawn again, and those already
  // told receive the removal.
  auto LAnnuler = SurEchec([&] { RetirerInterlocuteursConnectes(LNouveaux, AIntermediaire); });
  // The new entries with the own step, made once for every group.
  TypeInfoInterlocuteursConnectes LEntrees = LNouveaux;
  // Neighbours get the route with this interlocutor as one more step; the table above keeps it
  // without.
  for (auto& e : LEntrees) e.InfoItineraire.push_back(TypeInfoEtapeItineraire::CreerPourInterlocuteur(this));
  // Written once for every channel: the header, then each entry up to the
  // channel's step, which each message adds; one array holds each message in turn.
  TBytes LEnTete;
  std::vector<TBytes> LAvantEtape;
  TBytes LMessage;
  for (const TGroupeTenu& G : LGroupes) {
    if (G.Local) {
      // The group was not marked as a view when the copy was made, or was the parent's, so the
      // test is made again at the time of use.
      if (EstVue(G.Intermediaire.Get())) continue;  // it sees this table
      if (TRef<IInterlocuteur> LLocal = Supports<IInterlocuteur>(G.Intermediaire))
        LLocal->AjouterInterlocuteursConnectes(LEntrees, this, false);
      continue;
    }
    // Left unwritten while only local neighbours are met; the first channel pays for the writing.
    if (LEnTete.empty()) {
      LEnTete = EcrireEnTeteInfoRoutage(FIdentifiant, static_cast<int32_t>(LEntrees.size()));
      for (const auto& e : LEntrees) {
        TBytes LAvant = EcrireChampsRoute(Portable(e));
        // A provisional itinerary travels empty, as it is.
        if (e.InfoItineraireProvisoire) {
          // The count is 0 and no channel step is added below, so the receiver again finds an
          // empty itinerary and marks the route provisional.
          AjouterLE<int32_t>(LAvant, 0);
        } else {
          // The count is written before the channel's step exists, hence the 1 more: an itinerary
          // of 2 steps, the own one included, announces 3.
          AjouterLE<int32_t>(LAvant, static_cast<int32_t>(e.InfoItineraire.size()) + 1);
          LAvant += EcrireEtapes(e.InfoItineraire.data(), e.InfoItineraire.size());
        }
        LAvantEtape.push_back(std::move(LAvant));
      }
    }
    LMessage.assign(LEnTete);
    for (size_t i = 0; i < LEntrees.size(); ++i) {
      LMessage += LAvantEtape[i];
      // Completes the count announced above with the step of this channel.
      if (!LEntrees[i].InfoItineraireProvisoire) LMessage += *G.Etape;
    }
    G.Intermediaire->Transmettre(this, FIdentifiant, IdCibleInfoRoutage, 0,
                                 AutorisationControle | AutorisationDeclaration, LMessage);
  }
  // After the neighbours have been told, so that subscribers who react find the routes already
  // spread.
  Notifier();
}

void TInterlocuteur::RetirerInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& AInfos,
                                                    IIntermediaire* AIntermediaire) {
  TRef<IInterlocuteur> LGarde(this);
  // Taken before the removals, which can make groups disappear from the table.
  const std::vector<TGroupeTenu> LGroupes = GroupesIntermediaires(AIntermediaire);
  TypeInfoInterlocuteursConnectes LRetires;
  // The routes of the targets that have disconnected (they told this table so).
  std::vector<TRef<IInterlocuteur>> LDeconnectees;
  // These are plain pointers that may be stale. One is turned into a reference only if it is a key
  // of FClesParCible, where a route still holds the object; the others are compared but not
  // followed.
  for (IInterlocuteur* c : FCiblesDeconnectees)
    if (FClesParCible.count(c)) LDeconnectees.push_back(TRef<IInterlocuteur>(c));
  FCiblesDeconnectees.clear();
  for (const TRef<IInterlocuteur>& c : LDeconnectees) {
    // Looked up afresh for each target, since earlier removals may have erased it. One that has
    // connected again keeps its routes.
    auto it = FClesParCible.find(c.Get());
    if (it == FClesParCible.end() || c->EstConnecte()) continue;
    // A copy, because RetirerRoute erases from this very list.
    const std::vector<TGUID> LCles = it->second;
    for (const TGUID& k : LCles) {
      const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(k);
      if (!r) continue;
      LRetires.push_back(TypeInfoInterlocuteurConnecte{k, c, r->IdIsolation, {}, false});
      RetirerRoute(k);
    }
  }
  for (const auto& e : AInfos) {
    const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(e.Identifiant);
    // With an intermediary given, a route goes only if it passes through that one: a channel
    // cannot withdraw what is reached by another way.
    if (r && (!AIntermediaire || r->Intermediaire.Get() == AIntermediaire)) {
      LRetires.push_back(TypeInfoInterlocuteurConnecte{e.Identifiant, CibleDe(*r), r->IdIsolation, {}, false});
      RetirerRoute(e.Identifiant);
    }
  }
  // A channel's removal that takes the remote of a view takes the view's own
  // routes here with it, in the same message to the other channels, rather
  // than in a second one when the view disconnects below.
  TypeInfoInterlocuteursConnectes LRetiresVues;
  if (AIntermediaire && !LRetires.empty() && !Supports<IInterlocuteur>(AIntermediaire)) {
    // Loops over a copy, as RetirerRoute can add to FVuesModifiees through NoterCleDeVue.
    for (const TRef<IInterlocuteur>& v : std::vector<TRef<IInterlocuteur>>(FVuesModifiees)) {
      auto* t = static_cast<TInterlocuteur*>(v.Get());
      const TGroupe* g = t->FMere.Get() == this ? Groupe(t->CommeIntermediaire()) : nullptr;
      // Searched from the view, so both its own table and this one are tried: a view that can
      // still reach its original keeps its routes.
      if (!g || t->Route(t->FIdInterlocuteurOrig)) continue;
      // ToArray is needed because removing the last key destroys the group that g points to.
      for (const TGUID& k : g->Cles.ToArray()) {
        const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(k);
        if (!r) continue;
        LRetiresVues.push_back(TypeInfoInterlocuteurConnecte{k, CibleDe(*r), r->IdIsolation, {}, false});
        LRetires.push_back(LRetiresVues.back());
        RetirerRoute(k);
      }
    }
  }
  // No route went, so there is no one to tell. This also ends the spread among neighbours, as in
  // the addition.
  if (LRetires.empty()) return;
  // The removal message is the same for every channel: written once.
  TBytes LRetrait;
  for (const TGroupeTenu& G : LGroupes) {
    if (G.Local) {
      if (EstVue(G.Intermediaire.Get())) continue;  // it sees this table; told below when it loses its remote
      if (TRef<IInterlocuteur> LLocal = Supports<IInterlocuteur>(G.Intermediaire))
        LLocal->RetirerInterlocuteursConnectes(LRetires, this);
    } else if (AIntermediaire) {
      // Caught channel by channel, so a closed one does not keep the next from hearing; only a
      // grave fault interrupts the loop.
      try {
        // Written when the first channel needs it. The entries carry no itinerary, since the
        // identifier is enough to remove a route.
        if (LRetrait.empty()) {
          TypeInfoInterlocuteursConnectesPortableEtDeclarant LMessage{FIdentifiant, {}};
          for (const auto& e : LRetires) LMessage.InfoConnectes.push_back(Portable(e));
          LRetrait = EcrireInfoRoutage(LMessage);
        }
        G.Intermediaire->Transmettre(this, FIdentifiant, IdCibleInfoRoutage, 0,
                                     AutorisationControle | AutorisationRetrait, LRetrait);
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
      }
    }
  }
  // The channel the removal came from still hears of the views' routes, when it holds routes still.
  if (!LRetiresVues.empty() && Groupe(AIntermediaire)) {
    // This channel was left out of LGroupes as the origin of the removal, but it does not know
    // that the view's routes went too, so those alone are sent to it.
    try {
      TypeInfoInterlocuteursConnectesPortableEtDeclarant LMessage{FIdentifiant, {}};
      for (const auto& e : LRetiresVues) LMessage.InfoConnectes.push_back(Portable(e));
      TRef<IIntermediaire> LIntermediaire(AIntermediaire);
      LIntermediaire->Transmettre(this, FIdentifiant, IdCibleInfoRoutage, 0, AutorisationControle | AutorisationRetrait,
                                  EcrireInfoRoutage(LMessage));
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
  }
  // A view whose remote's route went here disconnects, as its own table would have made it.
  for (const TRef<IInterlocuteur>& v : std::vector<TRef<IInterlocuteur>>(FVuesModifiees)) {
    auto* t = static_cast<TInterlocuteur*>(v.Get());
    if (t->FMere.Get() == this && t->EstConnecte() && !t->Route(t->FIdInterlocuteurOrig)) t->SetConnecte(false);
  }
  // An interlocutor that cannot reach its original has nothing left to stand for. For a non-image
  // the original is itself, so this happens when its own route is removed.
  if (!Route(FIdInterlocuteurOrig)) SetConnecte(false);
  PurgerBlocages();
  Notifier();
}

void TInterlocuteur::TraiterDeclaration(IIntermediaire* AIntermediaire, TVueOctets ADonnees) {
  // Each remote interlocutor declared is matched to a local one or gets an image; the routes are
  // then added under the channel, and the new images are connected last.
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LInfos = LireInfoRoutage(ADonnees);
  TRef<IInterlocuteur> LGarde(this);
  TypeInfoInterlocuteursConnectes LEntrees;
  std::vector<TypeInfoInterlocuteurConnectePortable> LRefus;
  std::vector<TRef<IInterlocuteur>> LImages;
  for (const auto& e : LInfos.InfoConnectes) {
    TRef<IInterlocuteur> LCible;
    TRouteTrouvee r;
    // The target is this interlocutor seen from elsewhere, so no image is made.
    if (e.IdInterlocuteurOrig == FIdInterlocuteurOrig) {
      LCible = TRef(this);
    } else if ((r = Route(e.IdCible)) || (r = Route(e.IdInterlocuteurOrig))) {
      LCible = CibleDe(r);
    } else {
      // Several identifiers in one message may stand for the same original, and the image made for
      // the first is not in the table yet, so it is looked for among those just created.
      for (const auto& i : LImages)
        if (i->GetIdInterlocuteurOrig() == e.IdInterlocuteurOrig) LCible = i;
    }
    if (!LCible) {
      if (e.IdInterlocuteurDeclarant == FIdentifiant) {
        // Our own declaration came back and nothing here matches it.
        TypeInfoInterlocuteurConnectePortable LRefuse;
        // Sent back as a removal, so that the peer forgets an interlocutor this one no longer has.
        LRefuse.Identifiant = LRefuse.IdCible = e.IdInterlocuteurOrig;
        LRefus.push_back(LRefuse);
        continue;
      }
      TypeCreationInterlocuteur c;
      c.Fonctions = e.Fonctions;
      c.Connecteur = FConnecteur ? TRef<IInterface>(FConnecteur.Get()) : nullptr;
      if (!e.DocumentInterlocuteur.empty())
        c.DocumentInterlocuteur = TDocumentXml::ChargerOctets(std::string_view(
            reinterpret_cast<const char*>(e.DocumentInterlocuteur.data()), e.DocumentInterlocuteur.size()));
      c.IdIsolation = e.IdIsolation;
      c.ProfilSerialisation = FProfilSerialisation;
      c.EstImage = true;
      c.IdInterlocuteurOrig = e.IdInterlocuteurOrig;
      // The declarant is the peer that sent this message, not the one named in the entry, which
      // may be further away.
      c.IdInterlocuteurDeclarant = LInfos.IdInterlocuteurDeclarant;
      LCible = CreerInterlocuteur(c);
      LImages.push_back(LCible);
    }
    // Two routes per entry: the declared identifier with its itinerary, and the original's
    // identifier with an empty provisional one. If the original is declared later with a real
    // itinerary, AjouterInterlocuteursConnectes replaces the provisional one.
    LEntrees.push_back(TypeInfoInterlocuteurConnecte{e.Identifiant, LCible, e.IdIsolation, e.InfoItineraire,
                                                     e.InfoItineraire.empty()});
    LEntrees.push_back(TypeInfoInterlocuteurConnecte{e.IdInterlocuteurOrig, LCible, e.IdIsolation, {}, true});
  }
  try {
    if (!LRefus.empty()) EnvoyerInfoRoutage(AIntermediaire, AutorisationControle | AutorisationRetrait, LRefus);
    if (!LEntrees.empty()) {
      // Conflicts are checked while no route goes through this intermediary yet, that is at its
      // first declaration; later ones leave existing routes alone.
      const bool LVerifier = !Groupe(AIntermediaire);
      for (auto& e : LEntrees)
        e.InfoItineraire.push_back(TypeInfoEtapeItineraire::CreerPourIntermediaire(AIntermediaire));
      AjouterInterlocuteursConnectes(LEntrees, AIntermediaire, LVerifier);
    }
    // The routes must be in place before the images connect, as their original has to be found
    // here. An image whose original turns out to be routed to another target is of no use and is
    // disconnected.
    for (const auto& i : LImages) {
      if (!i->EstConnecte()) continue;
      const TRouteTrouvee r = Route(i->GetIdInterlocuteurOrig());
      if (r && CibleDe(r).Get() == i.Get())
        ConnecterImage(static_cast<TInterlocuteur*>(i.Get()));
      else
        i->SetConnecte(false);
    }
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // The images go first, then the entries; those that were not added are ignored by the removal.
    for (const auto& i : LImages) i->SetConnecte(false);
    RetirerInterlocuteursConnectes(LEntrees, AIntermediaire);
  }
}

void TInterlocuteur::TraiterRetrait(IIntermediaire* AIntermediaire, TVueOctets ADonnees) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LInfos = LireInfoRoutage(ADonnees);
  TRef<IInterlocuteur> LGarde(this);
  TypeInfoInterlocuteursConnectes LListe;
  // Identifiers unknown here are left out, so a removal that was already applied ends at the test
  // below.
  for (const auto& e : LInfos.InfoConnectes)
    if (const TRouteTrouvee r = Route(e.Identifiant))
      LListe.push_back(TypeInfoInterlocuteurConnecte{e.Identifiant, CibleDe(r), r.IdIsolation(), {}, false});
  if (LListe.empty()) return;
  const TRouteTrouvee d = Route(LInfos.IdInterlocuteurDeclarant);
  if (!d) throw EListError(String(SGenericItemNotFound));
  // A removal is believed only from the way its declarant is routed.
  if (AIntermediaire && d.Intermediaire() != AIntermediaire)
    ErreurRoutage(SRoutageImpossibleDepuis, LInfos.IdInterlocuteurDeclarant, true);
  // Taken from the declarant's route, which also covers a call without intermediary.
  TRef<IIntermediaire> LIntermediaire(d.Intermediaire());
  RetirerInterlocuteursConnectes(LListe, LIntermediaire.Get());
}

void TInterlocuteur::TraiterSonde(IIntermediaire* AIntermediaire, const TGUID& AIdSource, const TGUID& AIdCible,
                                  int32_t AAutorisations) {
  const TRouteTrouvee r = Route(AIdCible);
  if (r) {
    // A probe that reaches its destination has shown that the way is open and needs no answer;
    // otherwise it goes on unchanged along the route.
    if (!r.Intermediaire() || !SourceRouteeParIntermediaire(AIntermediaire, AIdSource)) return;
    TRef<IIntermediaire> LIntermediaire(r.Intermediaire());
    LIntermediaire->Transmettre(this, AIdSource, AIdCible, 0, AAutorisations, TBytes());
    return;
  }
  if (!AIntermediaire) return;
  // Unknown here: the removal sent back tells the sender its route is dead, and each interlocutor
  // on the way withdraws it in turn.
  TypeInfoInterlocuteurConnectePortable LInconnu;
  LInconnu.Identifiant = LInconnu.IdCible = AIdCible;
  EnvoyerInfoRoutage(AIntermediaire, AutorisationControle | AutorisationRetrait, {LInconnu});
}

TypeInfoItineraire TInterlocuteur::GetItineraire(const TGUID& AId) {
  const TRouteTrouvee r = Route(AId);
  if (!r) return {};
  if (r.Mere) {
    // The parent's itinerary, then the parent as the step nearest to this image.
    TypeInfoItineraire LItineraire = r.Mere->GetItineraire(AId);
    LItineraire.push_back(TypeInfoEtapeItineraire::CreerPourInterlocuteur(r.Mere));
    return LItineraire;
  }
  // Works on a copy, because the table is searched and then written while the steps are read.
  TypeInfoRoutageInterlocuteur LRoute = *r.Route;
  bool LComplete = false;
  for (auto& s : LRoute.InfoItineraire) {
    // Steps received from a channel can name an interlocutor without a reference; those known here
    // are completed from their identifier.
    if (!s.EstInterlocuteur || s.Interlocuteur) continue;
    if (const TRouteTrouvee x = Route(s.IDInterlocuteur)) {
      s.Interlocuteur = CibleDe(x);
      LComplete = true;
    }
  }
  // Saved so that the next call finds the steps complete.
  if (LComplete) FRoutes.AddOrSetValue(AId, LRoute);
  return LRoute.InfoItineraire;
}

TypeInterlocuteurs TInterlocuteur::GetInterlocuteursConnectes() {
  RecalculerListes();
  return FInterlocuteursConnectes;
}

TypeIdInterlocuteurs TInterlocuteur::GetIdentifiantsImage() {
  RecalculerListes();
  return FIdentifiantsImage;
}

void TInterlocuteur::RecalculerListes() {
  // A view's lists follow its parent's table, which does not tell it of every change.
  if (FListesAJour && !FMere) return;
  // Rebuilt from the table. LVus keeps a target reached under several identifiers from being
  // listed more than once.
  FInterlocuteursConnectes.clear();
  FIdentifiantsImage.clear();
  std::unordered_set<IInterlocuteur*> LVus;
  for (const auto& [LCle, LRoute] : FRoutes) {
    if (LRoute.Cible) {
      if (LVus.insert(LRoute.Cible.Get()).second) FInterlocuteursConnectes.push_back(LRoute.Cible);
    } else if (LCle != FIdentifiant) {
      FIdentifiantsImage.push_back(LCle);
    }
  }
  if (FMere) {
    IInterlocuteur* LMoi = this;
    // The parent's routes are read as in ListerInterlocuteursConnectes; those that lead to this
    // view become its image identifiers, the others give connected interlocutors.
    for (const auto& [LCle, LRoute] : FMere->FRoutes) {
      if (LRoute.Intermediaire.Get() == CommeIntermediaire() || FRoutes.Chercher(LCle)) continue;
      TRef<IInterlocuteur> c = CibleDe(TRouteTrouvee{&LRoute, FMere.Get()});
      if (c.Get() != LMoi) {
        if (LVus.insert(c.Get()).second) FInterlocuteursConnectes.push_back(c);
      } else if (LCle != FIdentifiant) {
        FIdentifiantsImage.push_back(LCle);
      }
    }
  }
  FListesAJour = true;
}

void TInterlocuteur::Notifier() {
  // Only what changed since the last notification is compared.
  TypeInterlocuteurs LPartis, LArrives;
  // Moved out and settled before anyone is told, because a subscriber may change the table and
  // come back here; the nested call then works on new changes alone.
  std::vector<TRef<IInterlocuteur>> LModifiees = std::move(FCiblesModifiees);
  FCiblesModifiees.clear();
  std::unordered_set<IInterlocuteur*> LVus;
  for (const TRef<IInterlocuteur>& x : LModifiees) {
    if (!LVus.insert(x.Get()).second) continue;
    // Compares what was last announced with what the table holds. A target removed and added again
    // in between shows true on both sides and is not announced; one listed twice is looked at
    // once.
    const bool LAvant = FAnciensConnectes.count(x.Get()) != 0;
    const bool LMaintenant = FClesParCible.count(x.Get()) != 0;
    if (LAvant && !LMaintenant) {
      LPartis.push_back(x);
      FAnciensConnectes.erase(x.Get());
    } else if (!LAvant && LMaintenant) {
      LArrives.push_back(x);
      FAnciensConnectes.emplace(x.Get(), x);
    }
  }
  TypeIdInterlocuteurs LIdsPartis, LIdsArrives;
  std::vector<TGUID> LIdsModifies = std::move(FIdsImageModifies);
  FIdsImageModifies.clear();
  for (const TGUID& x : LIdsModifies) {
    const bool LAvant = FAnciensIdentifiantsImage.Contains(x);
    const bool LMaintenant = FIdsImage.Contains(x);
    if (LAvant && !LMaintenant) {
      LIdsPartis.push_back(x);
      FAnciensIdentifiantsImage.Remove(x);
    } else if (!LAvant && LMaintenant) {
      LIdsArrives.push_back(x);
      FAnciensIdentifiantsImage.Add(x);
    }
  }

  IInterlocuteur* LMoi = this;
  // The subscribers of the other interlocutor are the ones told, with this one as argument.
  // Departures come before arrivals.
  for (const auto& x : LPartis) x->GetAbonnes()->Diffuser([&](IAbonneInterlocuteur& a) { a.SurDeconnexion(LMoi); });
  for (const auto& x : LArrives) x->GetAbonnes()->Diffuser([&](IAbonneInterlocuteur& a) { a.SurConnexion(LMoi); });
  for (const auto& id : LIdsPartis)
    FAbonnes->Diffuser([&](IAbonneInterlocuteur& a) { a.SurSuppressionIdentifiantImage(id); });
  for (const auto& id : LIdsArrives)
    FAbonnes->Diffuser([&](IAbonneInterlocuteur& a) { a.SurAjoutIdentifiantImage(id); });
  // The views whose image identifiers changed with this table.
  std::vector<TRef<IInterlocuteur>> LVues = std::move(FVuesModifiees);
  FVuesModifiees.clear();
  for (const TRef<IInterlocuteur>& v : LVues)
    if (auto* t = static_cast<TInterlocuteur*>(v.Get()); t->FMere.Get() == this) t->Notifier();
}

void TInterlocuteur::EcrireRoutesNouvelles() {
  // Writing is put off until a declaration is asked for, then only the routes queued since the
  // last time are written.
  if (FRoutesAEcrire.empty()) return;
  // All but the channel's step: the fields, the number of steps with the own step and the channel's, the steps,
  // the own step.
  const TypeInfoEtapeItineraire LPropre = TypeInfoEtapeItineraire::CreerPourInterlocuteur(this);
  const TBytes LEtapePropre = EcrireEtapes(&LPropre, 1);
  const std::vector<TGUID> LCles = std::move(FRoutesAEcrire);
  FRoutesAEcrire.clear();
  for (const TGUID& k : LCles) {
    const TypeInfoRoutageInterlocuteur* r = FRoutes.Chercher(k);
    // The queue may name a route that has gone since, or the same key twice; the index stops the
    // second from being written again.
    if (!r || FIndicesRoutesEcrites.Chercher(k)) continue;
    const size_t LDebut = FTableEcrite.size();
    FTableEcrite +=
        EcrireChampsRoute(Portable(TypeInfoInterlocuteurConnecte{k, CibleDe(*r), r->IdIsolation, {}, false}));
    // Two more than stored: an itinerary of 1 step announces 3, with the own step added here and
    // the channel's added by DeclarationPour.
    AjouterLE<int32_t>(FTableEcrite, static_cast<int32_t>(r->InfoItineraire.size()) + 2);
    FTableEcrite += EcrireEtapes(r->InfoItineraire.data(), r->InfoItineraire.size());
    FTableEcrite += LEtapePropre;
    FIndicesRoutesEcrites.Add(k, static_cast<uint32_t>(FRoutesEcrites.size()));
    // Start and length locate the piece in the one large array, so it can be copied or left out
    // without being read.
    FRoutesEcrites.push_back(
        TRouteEcrite{k, static_cast<uint32_t>(LDebut), static_cast<uint32_t>(FTableEcrite.size() - LDebut), true});
  }
}

void TInterlocuteur::OublierRouteEcrite(const TGUID& ACle, bool AAEcrire) {
  if (AAEcrire) {
    // A route that is new or changed is queued even if an older written form exists; that form is
    // struck out below.
    FRoutesAEcrire.push_back(ACle);
    // Keys added and gone again before any writing do not pile up.
    if (FRoutesAEcrire.size() > 2 * static_cast<size_t>(FRoutes.Count()) + 64)
      std::erase_if(FRoutesAEcrire, [this](const TGUID& k) { return !FRoutes.Chercher(k); });
  }
  const uint32_t* i = FIndicesRoutesEcrites.Chercher(ACle);
  if (!i) return;
  TRouteEcrite& e = FRoutesEcrites[*i];
  // Only marked dead: cutting the bytes out would shift all the pieces that follow.
  // DeclarationPour skips them meanwhile.
  e.Vivante = false;
  FTailleRoutesMortes += e.Taille;
  ++FNombreRoutesMortes;
  FIndicesRoutesEcrites.Remove(ACle);
  // Packing waits until the dead bytes pass half the array: in 1000 bytes, 500 dead are tolerated
  // and 501 are not. This spreads the cost of copying over many removals.
  if (FTailleRoutesMortes * 2 <= FTableEcrite.size()) return;
  // The holes outweigh the routes: packed again, in the same order.
  TBytes LTable;
  LTable.reserve(FTableEcrite.size() - FTailleRoutesMortes);
  std::vector<TRouteEcrite> LRoutes;
  LRoutes.reserve(FRoutesEcrites.size() - FNombreRoutesMortes);
  for (const TRouteEcrite& x : FRoutesEcrites) {
    if (!x.Vivante) continue;
    // The index is renewed with the place in the packed list, which moves down by the number of
    // dead entries before it.
    FIndicesRoutesEcrites.AddOrSetValue(x.Cle, static_cast<uint32_t>(LRoutes.size()));
    LRoutes.push_back(TRouteEcrite{x.Cle, static_cast<uint32_t>(LTable.size()), x.Taille, true});
    LTable.append(FTableEcrite, x.Debut, x.Taille);
  }
  FTableEcrite = std::move(LTable);
  FRoutesEcrites = std::move(LRoutes);
  FTailleRoutesMortes = 0;
  FNombreRoutesMortes = 0;
}

TBytes TInterlocuteur::DeclarationPour(IIntermediaire* AIntermediaire) {
  // As ListerInterlocuteursConnectes with the own step, then the channel's, would give them.
  EcrireRoutesNouvelles();
  const TypeInfoEtapeItineraire LEtape = TypeInfoEtapeItineraire::CreerPourIntermediaire(AIntermediaire);
  const TBytes LFin = EcrireEtapes(&LEtape, 1);
  // The header must announce the living routes alone: with 3 pieces of which 1 is dead it says 2,
  // and the loop below writes as many.
  const size_t LRoutes = FRoutesEcrites.size() - FNombreRoutesMortes;
  TBytes r = EcrireEnTeteInfoRoutage(FIdentifiant, static_cast<int32_t>(LRoutes));
  r.reserve(r.size() + FTableEcrite.size() - FTailleRoutesMortes + LRoutes * LFin.size());
  for (const TRouteEcrite& e : FRoutesEcrites) {
    if (!e.Vivante) continue;
    r.append(FTableEcrite, e.Debut, e.Taille);
    // Each piece already counts this step, so leaving it out would make the reader take the next
    // route's bytes for it.
    r += LFin;
  }
  return r;
}

void DeclarerAIntermediaire(IInterlocuteur* AInterlocuteur, IIntermediaire* AIntermediaire) {
  // The quick way reads the written form of its own table. A view is excluded because most of what
  // it declares lies in its parent's table.
  if (auto* t = dynamic_cast<TInterlocuteur*>(AInterlocuteur); t && !t->FMere) {
    AIntermediaire->Transmettre(AInterlocuteur, t->FIdentifiant, IdCibleInfoRoutage, 0,
                                AutorisationControle | AutorisationDeclaration, t->DeclarationPour(AIntermediaire));
    return;
  }
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LMessage;
  LMessage.IdInterlocuteurDeclarant = AInterlocuteur->GetIdentifiant();
  // The general way lists the routes with this interlocutor's step and adds the channel's, which
  // gives the same order of steps.
  for (auto& e : AInterlocuteur->ListerInterlocuteursConnectes(AIntermediaire, true)) {
    e.InfoItineraire.push_back(TypeInfoEtapeItineraire::CreerPourIntermediaire(AIntermediaire));
    LMessage.InfoConnectes.push_back(Portable(e));
  }
  AIntermediaire->Transmettre(AInterlocuteur, LMessage.IdInterlocuteurDeclarant, IdCibleInfoRoutage, 0,
                              AutorisationControle | AutorisationDeclaration, EcrireInfoRoutage(LMessage));
}

void ConnecterInterlocuteurs(IInterlocuteur* A, IInterlocuteur* B) {
  if (!A || !B || !A->EstConnecte() || !B->EstConnecte()) return;
  // A learns the routes of B first, with B as next hop. The list then made from A contains them
  // too, but B finds them in its table and skips them.
  A->AjouterInterlocuteursConnectes(B->ListerInterlocuteursConnectes(A, true), B, false);
  B->AjouterInterlocuteursConnectes(A->ListerInterlocuteursConnectes(B, true), A, false);
}

// ---------------------------------------------------------------------------
// Image proxies, pending notifications, blocks and annex data.

bool TInterlocuteur::AutoriserEnvoiNotification(const TGUID& AIdCible, int32_t AAutorisations) {
  bool r = true;
  // The filter applies when the notification asks for it and a filter is set; it then lets through
  // a single destination. Subscribers are consulted only after that.
  if ((AAutorisations & AutorisationNotificationFiltree) && !FIdFiltreNotifications.EstNul())
    r = AIdCible == FIdFiltreNotifications;
  if (r) {
    IInterlocuteur* LMoi = this;
    FAbonnes->Diffuser([&](IAbonneInterlocuteur& a) { a.SurEnvoiNotification(LMoi, AIdCible, AAutorisations, r); });
  }
  return r;
}

void TInterlocuteur::BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison) {
  TypeBlocageInterlocuteur b(AIdSource, ADureeEnMinutes, ARaison);
  // The constructor reads the tick directly; the limit is set again from Maintenant, the clock it
  // will be compared with. A duration of 0 keeps the endless limit.
  if (ADureeEnMinutes != 0) b.TickcountMax = Maintenant() + int64_t(ADureeEnMinutes) * 60000;
  FBlocages.push_back(std::move(b));
}

void TInterlocuteur::VerifierBlocages(const TGUID& AIdSource) {
  if (FBlocages.empty()) return;
  const int64_t LMaintenant = Maintenant();
  // Goes backwards so that erasing an entry does not shift those still to be seen. If a source has
  // several blocks in force, the latest one gives the reason.
  for (size_t i = FBlocages.size(); i-- > 0;) {
    // The comparison is strict: a block still holds at the tick equal to its limit.
    if (FBlocages[i].TickcountMax < LMaintenant) {
      FBlocages.erase(FBlocages.begin() + static_cast<ptrdiff_t>(i));
    } else if (FBlocages[i].IdSource == AIdSource) {
      throw Exception(FBlocages[i].Raison);
    }
  }
}

void TInterlocuteur::PurgerBlocages() {
  // Run after removals: a block on a source that is no longer routed is dropped as well as an
  // expired one.
  const int64_t LMaintenant = Maintenant();
  for (size_t i = FBlocages.size(); i-- > 0;)
    if (FBlocages[i].TickcountMax < LMaintenant || !Route(FBlocages[i].IdSource))
      FBlocages.erase(FBlocages.begin() + static_cast<ptrdiff_t>(i));
}

void TInterlocuteur::ChargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) {
  if (FEtatProxies != epNonCharges || !EstConnecte()) return;
  TRef<IInterlocuteur> LGarde(this);
  // Set before the loader runs: notifications arriving meanwhile are queued, a nested call returns
  // at the first test, and a disconnection shows as a changed state.
  FEtatProxies = epEnChargement;
  // On an exception the image returns to the unloaded state, so a later call can try again; the
  // queued notifications stay.
  auto LAnnuler = SurEchec([&] {
    FEtatProxies = epNonCharges;
    FGestionDonneesAnnexes = nullptr;
    ViderProxies();
  });
  TRef<IFabriqueInvocateursInterlocuteurs> LFabrique = GetFabriqueInvocateurs();
  if (!LFabrique || !GChargeurProxiesClient)
    throw EInvalidOperation(u"Aucun moyen de charger les proxies de l'interlocuteur."_s);
  // Calls are addressed to the original, not to the image, so they travel along the route to the
  // remote side.
  TRef<IInvocateurService> LInvocateur = LFabrique->CreerInvocateur(this, FIdInterlocuteurOrig, 0, 0);
  FGestionDonneesAnnexes = nullptr;
  TRef<IGestionDonneesAnnexes> LGestion = GChargeurProxiesClient(this, LInvocateur.Get());
  // The loader may have led to a disconnection or a release, which puts the state back; the
  // proxies it made are then thrown away in the other branch.
  if (FEtatProxies == epEnChargement) {
    FGestionDonneesAnnexes = std::move(LGestion);
    FEtatProxies = epCharges;
    if (AGestionnaire) AGestionnaire->AbonnerProxies(*FInvocateursMultiples, apiProxyDelencheInvocateur);
    // Taken out before the replay, so a notification that causes others does not change the list
    // being read. The state is already loaded, so new ones are run directly.
    TypeNotificationsCSEnAttente LNotifications = std::move(FNotificationsEnAttente);
    FNotificationsEnAttente.clear();
    for (const auto& n : LNotifications)
      FInvocateursMultiples->InvoquerService(n.GuidService, n.IndiceMethode, n.Parametres, n.DonneesAnnexes,
                                             FGestionDonneesAnnexes.Get(), n.Autorisations);
  } else {
    FGestionDonneesAnnexes = nullptr;
    ViderProxies();
  }
}

void TInterlocuteur::LibererProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) {
  if (!FEstImage) return;
  // Unsubscribed while the proxies still exist, then emptied. The state comes back to unloaded, so
  // later notifications are queued until the next loading.
  if (AGestionnaire) AGestionnaire->DesabonnerProxies(*FInvocateursMultiples);
  FEtatProxies = epNonCharges;
  ViderProxies();
}

void TInterlocuteur::NotifierVerificationContraintesApplicatives() {
  // Copied because a request handled during the broadcast would put another caller in FIdAppelant.
  const TGUID LAppelant = FIdAppelant;
  FAbonnes->Diffuser([&](IAbonneInterlocuteur& a) { a.SurVerificationContraintesApplicatives(LAppelant); });
}

TBytes TInterlocuteur::GetDonneesAnnexes(int32_t AAutorisations) {
  // The manager exists only once proxies have been loaded; without it there is nothing to attach
  // and the result is empty.
  if (!FGestionDonneesAnnexes) return TBytes();
  TFormateurOctets f;
  FGestionDonneesAnnexes->EcrireDonnees(f.Get(), AAutorisations);
  return f.Octets();
}
