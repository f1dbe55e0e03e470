// Around the interlocutors: maximum wait of exchanges (time-out, patience and
// its wait window), the interlocutor manager, and the channel key.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "SupportInterlocuteurs.h"
#include "base/DictionnaireExtensions.h"
#include "base/OptionsLibrairies.h"
#include "base/Progression.h"
#include "base/ServicesApplication.h"
#include "communication/AttenteMaxInterlocuteur.h"
#include "communication/GestionnaireInterlocuteurs.gen.h"
#include "communication/GestionnaireInterlocuteurs.h"
#include "communication/UtilitaireInterlocuteursDistants.h"

namespace {
template <class TBase>
class THorlogeInterlocuteur : public TBase {
 public:
  using TBase::TBase;
  int64_t Horloge = 1000000;
  // Runs the idle services as the application's wait loop does.
  void Tourner() { TServicesApplication::Invoquer(dsiIdle); }

 protected:
  int64_t Maintenant() override { return Horloge; }
};

// Two local interlocutors and pending exchanges from A to B.
struct Echanges {
  TRef<IInterlocuteur> A = NouvelInterlocuteur(), B = NouvelInterlocuteur();
  Echanges() { ConnecterInterlocuteurs(A.Get(), B.Get()); }
  ~Echanges() {
    A->SetConnecte(false);
    B->SetConnecte(false);
  }
  // Registers a pending exchange with the manager; the request itself is not sent.
  TRef<TAbonneReponseEssai> Ouvrir(IGestionAttenteMaxInterlocuteur* AGestion, int32_t& AId) {
    TRef<TAbonneReponseEssai> r = NouveauRef<TAbonneReponseEssai>();
    AId = A->GetGestionnaireReponses()->Enregistrer(r.Get());
    AGestion->EnregistrerEchange(A.Get(), A->GetIdentifiant(), B->GetIdentifiant(), AId, 0);
    return r;
  }
};

String Erreur(const TAbonneReponseEssai& r) {
  return MessageDe([&] { std::rethrow_exception(r.Erreur); });
}
}  // namespace

TEST(AttenteMaxInterlocuteur, TimeOutInterruptsEveryExchangeOfThePeriod) {
  Echanges e;
  TRef<THorlogeInterlocuteur<TTimeoutInterlocuteur>> t = NouveauRef<THorlogeInterlocuteur<TTimeoutInterlocuteur>>(5000);
  EXPECT_FALSE(t->ServiceActif());
  int32_t id1, id2;
  auto r1 = e.Ouvrir(t.Get(), id1);
  EXPECT_TRUE(t->ServiceActif());
  t->Horloge += 4000;
  auto r2 = e.Ouvrir(t.Get(), id2);  // a nested call does not move the deadline
  t->Horloge += 1000;
  t->Tourner();
  EXPECT_EQ(r1->Fins + r2->Fins, 0);
  t->Horloge += 1;
  t->Tourner();
  ASSERT_EQ(r1->Fins, 1);
  ASSERT_EQ(r2->Fins, 1);
  EXPECT_EQ(Erreur(*r1), u"EInterruptionAttenteReponse: La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(Erreur(*r2), u"EInterruptionAttenteReponse: La durée d'exécution maximale est dépassée.");
  // While the interruption is under way, no call may start.
  int32_t id3;
  EXPECT_EQ(MessageDe([&] { e.Ouvrir(t.Get(), id3); }), u"Exception: Interruption en cours.");
  EXPECT_TRUE(t->InterruptionEnCours());
  // The invokers remove their exchanges; the period ends.
  t->RetirerEchange(e.A.Get(), 12345);  // not recorded: nothing
  t->RetirerEchange(e.A.Get(), id1);
  EXPECT_TRUE(t->ServiceActif());
  t->RetirerEchange(e.A.Get(), id2);
  EXPECT_FALSE(t->ServiceActif());
  EXPECT_FALSE(t->InterruptionEnCours());
  e.A->GetGestionnaireReponses()->Annuler(0, false, String());
}

TEST(AttenteMaxInterlocuteur, TimeOutZeroNeverInterrupts) {
  const int32_t LAvant = OptionsLibrairies().Interlocuteur.DelaiAttenteMax;
  OptionsLibrairies().Interlocuteur.DelaiAttenteMax = 0;
  Echanges e;
  TRef<THorlogeInterlocuteur<TTimeoutInterlocuteur>> t = NouveauRef<THorlogeInterlocuteur<TTimeoutInterlocuteur>>();
  EXPECT_EQ(t->DureeMax(), 0);
  int32_t id;
  auto r = e.Ouvrir(t.Get(), id);
  t->Horloge += int64_t(1) << 40;
  t->Tourner();
  EXPECT_EQ(r->Fins, 0);
  t->RetirerEchange(e.A.Get(), id);
  e.A->GetGestionnaireReponses()->Annuler(0, false, String());
  OptionsLibrairies().Interlocuteur.DelaiAttenteMax = 5000;
  EXPECT_EQ(TRef<TTimeoutInterlocuteur>(NouveauRef<TTimeoutInterlocuteur>())->DureeMax(), 5000);
  OptionsLibrairies().Interlocuteur.DelaiAttenteMax = LAvant;
}

TEST(AttenteMaxInterlocuteur, PatienceShowsTheWindowAfterThreeSecondsAndInterruptsOnRequest) {
  TRef<TFabriqueProgressionSansFenetre> f = NouveauRef<TFabriqueProgressionSansFenetre>();
  static TFabriqueProgressionSansFenetre* GFabrique;
  GFabrique = f.Get();
  const TCrochetTemporaire LPatience(DefinirServicesProgression,
                                     {[] { return TRef<IFabriqueProgression>(GFabrique); }, nullptr},
                                     TServicesProgression{});
  Echanges e;
  TRef<THorlogeInterlocuteur<TPatienceInterlocuteur>> p =
      NouveauRef<THorlogeInterlocuteur<TPatienceInterlocuteur>>(true);

  // A call answered within 3 seconds never shows the window; the hourglass shows while it waits.
  int32_t id;
  auto r = e.Ouvrir(p.Get(), id);
  EXPECT_EQ(CurseurEcranCourant(), ceSablier);
  ASSERT_EQ(f->Fenetres().size(), 1u);
  EXPECT_EQ(f->Fenetres()[0]->Options(), (TKVPatienceOptions{KVPOAvecInterruption, KVPOInfinie}));
  p->Horloge += 3000;
  p->Tourner();
  EXPECT_FALSE(f->Fenetres()[0]->EstAffichee());
  p->RetirerEchange(e.A.Get(), id);
  EXPECT_EQ(CurseurEcranCourant(), ceDefaut);
  EXPECT_FALSE(p->Progression());

  // A longer one: the window appears, the user interrupts, every waiting call ends.
  int32_t id1, id2;
  auto r1 = e.Ouvrir(p.Get(), id1);
  auto r2 = e.Ouvrir(p.Get(), id2);
  ASSERT_EQ(f->Fenetres().size(), 2u);
  TProgressionSansFenetre* w = f->Fenetres()[1].Get();
  w->DemanderInterruption();  // not shown yet: the click cannot happen
  p->Horloge += 3001;
  p->Tourner();
  EXPECT_TRUE(w->EstAffichee());
  EXPECT_EQ(r1->Fins, 0);
  w->DemanderInterruption();
  p->Tourner();
  ASSERT_EQ(r1->Fins, 1);
  ASSERT_EQ(r2->Fins, 1);
  EXPECT_EQ(Erreur(*r1), u"EInterruptionAttenteReponse: Appel interrompu sur demande de l'utilisateur");
  p->RetirerEchange(e.A.Get(), id1);
  p->RetirerEchange(e.A.Get(), id2);
  EXPECT_EQ(CurseurEcranCourant(), ceDefaut);

  // Without interruption the window does not offer it.
  TRef<TPatienceInterlocuteur> sans = NouveauRef<TPatienceInterlocuteur>(false);
  int32_t id4;
  auto r4 = e.Ouvrir(sans.Get(), id4);
  EXPECT_EQ(f->Fenetres().back()->Options(), TKVPatienceOptions{KVPOInfinie});
  sans->RetirerEchange(e.A.Get(), id4);
  e.A->GetGestionnaireReponses()->Annuler(0, false, String());
}

TEST(GestionnaireInterlocuteurs, PublishedByFunctionsAndFoundThroughAGateway) {
  TRef<IGestionnaireInterlocuteurs> g(NouveauRef<TGestionnaireInterlocuteurs>());
  TRef<IInterlocuteur> a = NouvelInterlocuteur(1024), b = NouvelInterlocuteur(2048), c = NouvelInterlocuteur(1024 | 1);
  g->Publier(a.Get());
  g->Publier(b.Get());
  EXPECT_EQ(MessageDe([&] { g->Publier(c.Get()); }),
            u"Exception: Deux interlocuteurs ne peuvent pas être publiés pour les mêmes fonctions.");
  EXPECT_EQ(g->GetInterlocuteur(3072).Get(), a.Get());
  EXPECT_EQ(g->GetInterlocuteur(2048).Get(), b.Get());
  EXPECT_FALSE(g->GetInterlocuteur(4));

  // Without a registered manager: nothing is published.
  EXPECT_FALSE(GetInterlocuteurPublie(1024));
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::IID, g.Get());
  EXPECT_EQ(GetInterlocuteurPublie(1024).Get(), a.Get());
  // A function offered by an interlocutor connected to the gateway.
  TRef<IInterlocuteur> d = NouvelInterlocuteur(8);
  ConnecterInterlocuteurs(b.Get(), d.Get());
  EXPECT_EQ(TrouverInterlocuteur(8, 2048).Get(), d.Get());
  EXPECT_EQ(TrouverInterlocuteur(1024, 2048).Get(), a.Get());
  EXPECT_EQ(MessageDe([&] { TrouverInterlocuteurObligatoire(16, 2048); }), u"Exception: Interlocuteur non trouvé.");
  EXPECT_FALSE(TrouverInterlocuteurConnecte(nullptr, 8));
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);

  g->Vider();
  EXPECT_FALSE(a->EstConnecte());
  EXPECT_FALSE(b->EstConnecte());
  g->Vider();  // twice: nothing
  EXPECT_FALSE(g->GetInterlocuteur(1024));
  c->SetConnecte(false);
  d->SetConnecte(false);
}

TEST(GestionnaireInterlocuteurs, ConstraintsServiceTellsTheSubscribersWhoAsked) {
  DeuxProcessus p;
  TRef<TAbonneJournal> j = NouveauRef<TAbonneJournal>();
  p.S->GetAbonnes()->Abonner(j.Get());
  TRef<IInterlocuteur> I = ImageDe(p.L.Get(), p.S->GetIdentifiant());
  // The call carries the control bit of its method: it works before any channel key.
  TInvocateurEssai inv(I.Get(), p.S->GetIdentifiant(), p.Canal.get());
  inv.Invoquer(IServiceVerificationContraintesApplicatives::IID, 3, {}, AutorisationControle);
  ASSERT_EQ(j->Verifications.size(), 1u);
  EXPECT_EQ(j->Verifications[0], I->GetIdentifiant());
  EXPECT_EQ(MessageDe([&] { inv.Invoquer(IServiceVerificationContraintesApplicatives::IID, 3, {}, 0); }),
            u"EExceptionRendueSerialisable: Accès refusé, les options de sécurité de communication n'ont pas les "
            u"valeurs attendues.");
  p.S->GetAbonnes()->Vider();
}

TEST(UtilitaireInterlocuteursDistants, AdjacentInterlocutorOfTheNearestChannel) {
  auto I = [](int n) {
    TypeInfoEtapeItineraire e;
    e.EstInterlocuteur = true;
    e.IDInterlocuteur.D1 = uint32_t(n);
    return e;
  };
  auto M = [] { return TypeInfoEtapeItineraire(); };
  TGUID depart;
  depart.D1 = 99;
  struct Cas {
    const char* Nom;
    TypeInfoItineraire It;
    bool Trouve;
    uint32_t Id;
  };
  const Cas LCas[] = {
      {"[S, Cs, C, L]", {I(1), M(), M(), I(4)}, true, 4},
      {"[S, Cs, C] asked by L itself", {I(1), M(), M()}, true, 99},
      {"[C, L]", {M(), I(2)}, false, 0},
      {"[S, Cs, C, Cx]", {I(1), M(), M(), M()}, true, 99},
      {"[S, C, L]", {I(1), M(), I(3)}, false, 0},
      {"one step", {I(1)}, false, 0},
      {"empty", {}, false, 0},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TGUID id;
    EXPECT_EQ(TrouverInterlocuteurAdjacentCanal(depart, c.It, id), c.Trouve);
    if (c.Trouve) {
      EXPECT_EQ(id.D1, c.Id);
    }
  }
}

TEST(UtilitaireInterlocuteursDistants, KeyReachesTheChannelLeadingToTheRemote) {
  DeuxProcessus p;
  TRef<IInterlocuteur> I = ImageDe(p.L.Get(), p.S->GetIdentifiant());
  ASSERT_TRUE(I);
  // Removing a key never set: the channel was found, it stays without key.
  EXPECT_TRUE(TenterRetirerCleChiffrementCanal(I.Get()));
  EXPECT_TRUE(p.Canal->CoteA()->Cle().empty());
  ChangerCleChiffrementCanal(I.Get(), TBytes{1, 2, 3});
  EXPECT_EQ(p.Canal->CoteA()->Cle(), (TBytes{1, 2, 3}));
  EXPECT_TRUE(p.Canal->CoteB()->Cle().empty());
  RetirerCleChiffrementCanal(I.Get());
  EXPECT_TRUE(p.Canal->CoteA()->Cle().empty());
  // A remote in the same process: no channel to encipher.
  TRef<IInterlocuteur> x = NouvelInterlocuteur();
  ConnecterInterlocuteurs(p.L.Get(), x.Get());
  EXPECT_FALSE(AppliquerCleChiffrementCanal(x.Get(), TBytes{1}));
  EXPECT_EQ(MessageDe([&] { ChangerCleChiffrementCanal(x.Get(), TBytes{1}); }),
            u"Exception: Le canal de communication à chiffrer n'a pas pu être identifié.");
  x->SetConnecte(false);
}

TEST(UtilitaireInterlocuteursDistants, KeyMessageFromAChannelIsIgnored) {
  // The peer names the server as the near end of the channel that leads back
  // to it: only the server's own side may ever set that key.
  DeuxProcessus p;
  p.Canal->InjecterVersB(p.L->GetIdentifiant(), p.L->GetIdentifiant(), 0, AutorisationParametreIntermediaire,
                         EcrireParametreIntermediaire(p.S->GetIdentifiant(), TBytes{9, 9, 9}));
  EXPECT_TRUE(p.Canal->CoteB()->Cle().empty());
  // The same key handed over inside the server's process is applied.
  p.S->EnvoyerParametreIntermediaire(p.S->GetIdentifiant(), p.L->GetIdentifiant(), p.S->GetIdentifiant(),
                                     TBytes{9, 9, 9});
  EXPECT_EQ(p.Canal->CoteB()->Cle(), (TBytes{9, 9, 9}));
}
