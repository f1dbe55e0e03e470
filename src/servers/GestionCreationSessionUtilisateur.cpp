/*
 * Ties the login events of a server entity to the user's session on the console. A successful
 * login opens a client session, a lock logs out of the server, and the announcement that the user
 * base is ready queues a deferred treatment. That treatment is polled through GetEtat until the
 * server answers that the base is ready, and then logs in again with the remembered credentials.
 * Events pass through a small counted subscriber, which can outlive the session manager without
 * calling it.
 */
#include "GestionCreationSessionUtilisateur.h"

namespace {
// Hands the entity's login events to the session manager while it exists.
class TAbonneLoginCreationSession : public TImplemente<TObjetInterfacable, IAbonneEvenementLoginServeurAdministre> {
 public:
  explicit TAbonneLoginCreationSession(IAbonneEvenementLoginServeurAdministre* ACible)
      : TImplemente(true), FCible(ACible) {}
  void SurMemorisationLogin(const TypeLoginChiffre& ALogin) override {
    // After Oublier the target is null and the event is dropped; the three other handlers do the
    // same.
    if (FCible) FCible->SurMemorisationLogin(ALogin);
  }
  void SurServeurBaseUtilisateursPret() override {
    if (FCible) FCible->SurServeurBaseUtilisateursPret();
  }
  void SurReussiteLogin(const TypeLoginChiffre& ALogin, const TGUID& AIdSession, uint32_t AIdent) override {
    if (FCible) FCible->SurReussiteLogin(ALogin, AIdSession, AIdent);
  }
  void SurDeLogin(bool ASurVerrouillage) override {
    if (FCible) FCible->SurDeLogin(ASurVerrouillage);
  }
  void Oublier() { FCible = nullptr; }

 private:
  IAbonneEvenementLoginServeurAdministre* FCible;  // not counted: it unsubscribes this object when it goes
};
}  // namespace

TGestionCreationSessionUtilisateur::TGestionCreationSessionUtilisateur(
    TGestionServeurAdministreSignale* AServeur, IGestionSessionsUtilisateurs* AGestionSessions,
    IGestionTraitementDiffere* AGestionTraitementDiffere)
    : TImplemente(false),
      FServeur(AServeur),
      FGestionSessions(AGestionSessions),
      FGestionTraitementDiffere(AGestionTraitementDiffere) {
  // The subscriber list gets this counted object and not the manager, whose lifetime belongs to
  // the server entity.
  FAbonne = NouveauRef<TAbonneLoginCreationSession>(this);
  FServeur->GetAbonnesLogin().Abonner(FAbonne.Get());
}

TGestionCreationSessionUtilisateur::~TGestionCreationSessionUtilisateur() {
  SansLever("~TGestionCreationSessionUtilisateur", [&] {
    // Forgetting comes first: even if the list still holds the subscriber for a while, no event
    // reaches the manager being destroyed. The cast is valid because the constructor puts no other
    // type in FAbonne.
    static_cast<TAbonneLoginCreationSession*>(FAbonne.Get())->Oublier();
    FServeur->GetAbonnesLogin().Desabonner(FAbonne.Get());
  });
}

void TGestionCreationSessionUtilisateur::SurReussiteLogin(const TypeLoginChiffre&, const TGUID& AIdSession,
                                                          uint32_t AIdentUtilisateur) {
  // The session describes the console as a client of the server.
  IInformationApplication* LConsole = FServeur->GetInformationConsole();
  // Product, kind and version come from the console, while the session identifier and the user
  // identifier come from the login that just succeeded.
  FGestionSessions->CreerSessionClientExecutable(LConsole->GetProduit(), LConsole->GetGenre(), LConsole->GetVersion(),
                                                 String(), false, TGUID(), false, AIdSession, TGUID(), nullptr, 3,
                                                 AutoriseModif, 0, AIdentUtilisateur, 0, ML_ModeAdministratif, true);
}

void TGestionCreationSessionUtilisateur::SurServeurBaseUtilisateursPret() {
  // A locked or unreachable server has no login to complete, and without a treatment manager
  // nothing could wait for the base.
  if (FServeur->EstInaccessible() || FServeur->EstVerrouille() || !FGestionTraitementDiffere) return;
  TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereCreerSessionComplete>(FServeur));
  FGestionTraitementDiffere->Ajouter(t, true);
}

void TGestionCreationSessionUtilisateur::SurDeLogin(bool ASurVerrouillage) {
  // Other logouts are ignored here. On a lock, TGestionServeurAdministre::Verrouiller sends this
  // event before it forgets the token and closes the session.
  if (!ASurVerrouillage) return;
  TRef<IServiceASAuthentificationAsync> LService;
  if (!FServeur->TryGetServiceType(LService)) return;
  // Without waiting: a server that does not answer keeps nothing from the console.
  try {
    LService->SeDeloguer();
  } catch (const Exception& e) {
    // An ordinary failure is dropped, so it does not disturb the lock in progress; a grave one
    // goes on to the caller.
    if (EstGraveNePasIgnorer(e)) throw;
  }
}

uint8_t TTraitementDiffereCreerSessionComplete::GetEtat(bool ATerminee) {
  uint8_t LEtat;
  // EntiteExiste must be tested before FServeur is used: the pointer is not counted and may
  // outlive the entity.
  if (ATerminee || !EntiteExiste()) {
    LEtat = CTraitementObsolete;
  } else {
    TRef<IServiceASAuthentification> LService;
    if (!FServeur->TryGetServiceASAuthentification(LService)) {
      LEtat = CTraitementPasPret;
    } else {
      try {
        switch (LService->BaseUtilisateursPrete()) {
          case EBUP_Prete:
            LEtat = CTraitementPret;
            break;
          case EBUP_EnAttente:
            LEtat = CTraitementPasPret;
            break;
          // Any answer other than ready or waiting ends the treatment, since asking again would
          // serve no purpose.
          default:
            LEtat = CTraitementObsolete;
        }
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
        // A failed question is taken as "not yet", so the treatment stays queued and can ask
        // again.
        LEtat = CTraitementPasPret;
      }
    }
  }
  if (LEtat == CTraitementObsolete) TTraitementDiffereAbonneEntiteAdministrable::GetEtat(true);  // leaves the entity
  return LEtat;
}

void TTraitementDiffereCreerSessionComplete::ExecuterSurEntite() {
  // Receives the user's identifier because the call requires it; it is not used here.
  uint32_t LIdentUtilisateur = 0;
  FServeur->ReloguerAvecIdentifiantsMemorises(LIdentUtilisateur, true);
}
