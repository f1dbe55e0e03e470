// Invokers over interlocutors joined by an in-process channel: synchronous
// calls that wait while the channel is pumped, asynchronous calls,
// interruption, notifications, and callbacks from the server to the client.
#include "communication/Invocateurs.h"

#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "SupportInvocateurs.h"
#include "communication/Callbacks.h"

namespace {
class TRappel : public TImplemente<TObjetInterfacable, IEssaiRappel, INotificationFinCallback> {
 public:
  TRappel() : TImplemente(true) {}
  void Appeler(const String& ATexte) override { Textes.push_back(ATexte); }
  void SurFinCallback(bool AErreur, const String& AMessage) override {
    ++Fins;
    FinErreur = AErreur;
    FinMessage = AMessage;
  }
  std::vector<String> Textes;
  int Fins = 0;
  bool FinErreur = false;
  String FinMessage;
};

class TServiceAvecRappel : public TImplemente<TObjetInterfacable, IEssaiAvecRappel> {
 public:
  TServiceAvecRappel() : TImplemente(true) {}
  void Surveiller(IEssaiRappel* ARappel, int32_t AFois) override {
    if (!ARappel) {
      ++Nils;
      return;
    }
    for (int32_t i = 0; i < AFois; ++i) ARappel->Appeler(Format(u"appel %d", i));
  }
  void Garder(IEssaiRappel* ARappel) override { Garde = TRef(ARappel); }
  void AppelerGarde(const String& ATexte) override { Garde->Appeler(ATexte); }
  void Relacher() override { Garde = nullptr; }
  TRef<IEssaiRappel> Garde;
  int Nils = 0;
};

// The console L and the server S joined by a channel delivered on demand;
// S answers IEssaiEtendu and IEssaiAvecRappel and has an invoker factory.
struct BancInvocateurs {
  TCanalEnMemoire* PtrCanal = nullptr;
  TRef<TAttentePompe> Attente = NouveauRef<TAttentePompe>(PtrCanal);
  TRef<IFabriqueInvocateursInterlocuteurs> Fabrique = NouveauRef<TFabriqueInvocateursInterlocuteurs>(32, Attente.Get());
  TRef<IInterlocuteur> L = Creer(1024), S = Creer(2048);
  TServiceEssaiInterlocuteur* Service = PublierServiceEssai(S.Get());
  TRef<TServiceAvecRappel> ServiceRappel = NouveauRef<TServiceAvecRappel>();
  std::unique_ptr<TCanalEnMemoire> Canal;
  BancInvocateurs() {
    S->GetListeProxies()->AjouterProxy(
        std::make_shared<TProxyServeur>(Dispatcheur_IEssaiAvecRappel(), TRef<IEssaiAvecRappel>(ServiceRappel)));
    Canal = std::make_unique<TCanalEnMemoire>(L.Get(), S.Get(), false);
    PtrCanal = Canal.get();
    Canal->Ouvrir();
    Canal->Pomper();
  }
  ~BancInvocateurs() {
    PtrCanal = nullptr;
    Canal.reset();
    L->SetConnecte(false);
    S->SetConnecte(false);
  }
  TRef<IInterlocuteur> Creer(int32_t AFonctions) { return CreerInterlocuteurAvecFabrique(AFonctions, Fabrique.Get()); }
  TRef<IInterlocuteur> Image() { return ImageDe(L.Get(), S->GetIdentifiant()); }
  template <class I>
  TRef<I> Client(bool AAsynchrone = false) {
    TRef<IInterlocuteur> i = Image();
    EXPECT_TRUE(i);
    return CreerProxyClient<I>(Fabrique->CreerInvocateur(i.Get(), S->GetIdentifiant(), 0, 0), AAsynchrone);
  }
};
}  // namespace

TEST(Invocateurs, AppelSynchroneAttendLaReponse) {
  BancInvocateurs b;
  TRef<IEssaiEtendu> c = b.Client<IEssaiEtendu>();
  EXPECT_EQ(c->Additionner(40, 2), 42);
  EXPECT_EQ(c->Saluer(u"Zoé"_s), u"Bonjour Zoé");
  String t = u"ab";
  c->Doubler(t);
  EXPECT_EQ(t, u"abab");
  EXPECT_GE(b.Attente->Attentes, 3);
  // The peer's exception, raised again here with its class name.
  try {
    c->Echouer(u"trop tard"_s);
    ADD_FAILURE();
  } catch (const EExceptionRendueSerialisable& e) {
    EXPECT_EQ(e.NomClasseExceptionOrigine(), u"EConvertError");
    EXPECT_EQ(e.Message(), u"trop tard");
  }
  EXPECT_TRUE(b.Image()->GetGestionnaireReponses()->EstVide());
}

TEST(Invocateurs, AppelAsynchroneNAttendRien) {
  BancInvocateurs b;
  TRef<IEssaiEtendu> c = b.Client<IEssaiEtendu>(true);
  const int avant = b.Attente->Attentes;
  c->Rien();
  EXPECT_EQ(b.Attente->Attentes, avant);
  EXPECT_TRUE(b.Image()->GetGestionnaireReponses()->EstVide());
  EXPECT_EQ(b.Service->Appels, 0);
  b.Canal->Pomper();
  EXPECT_EQ(b.Service->Appels, 1);
}

TEST(Invocateurs, ArretDeLApplicationPendantLAttente) {
  BancInvocateurs b;
  TRef<IEssaiEtendu> c = b.Client<IEssaiEtendu>();
  b.Attente->Arret = true;
  try {
    c->Rien();
    ADD_FAILURE();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), u"L'attente a été interrompue avant d'obtenir une réponse.");
  }
  // The late answer finds no one waiting.
  b.Canal->Pomper();
  EXPECT_EQ(b.Service->Appels, 1);
  // A wait that cannot be interrupted ignores the stop; Terminer acts once.
  TRef<TAbonneReponseServiceInvocableSynchrone> a = NouveauRef<TAbonneReponseServiceInvocableSynchrone>(false);
  EXPECT_FALSE(a->EstAtteinte(true, false));
  a->Terminer(false, String());
  a->Terminer(true, u"plus tard"_s);
  EXPECT_TRUE(a->EstAtteinte(false, false));
  EXPECT_TRUE(a->Attendre(b.Attente.Get(), 0).empty());
}

TEST(Invocateurs, PerteDuCanalPendantLAttente) {
  BancInvocateurs b;
  TRef<IEssaiEtendu> c = b.Client<IEssaiEtendu>();
  b.Service->PendantRien = [&] { b.Canal->Fermer(); };
  EXPECT_EQ(MessageDe([&] { c->Rien(); }), u"Exception: Le canal de communication a été fermé.");
}

TEST(Invocateurs, NotificationAChaqueImage) {
  BancInvocateurs b;
  // From the server: one call to every connected peer that accepts it (the console's image here).
  TRef<IInvocateurService> n = TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(b.S.Get(), 32);
  EXPECT_TRUE(n->SansReponse());
  int envois = 0;
  b.Canal->Espion = [&](const TIntermediaireEnMemoire&, int32_t AAutorisations, const TBytes&) {
    if (AAutorisations & AutorisationRequete) {
      ++envois;
      EXPECT_EQ(AAutorisations & 0x1010, 0x1010);
    }
  };
  TBytes p;
  EXPECT_TRUE(n->Invoquer(IEssaiEtendu::IID, 3, p, 0, false).empty());
  EXPECT_EQ(envois, static_cast<int>(b.S->GetIdentifiantsImage().size()));
  // The filter bit resets the notification filter afterwards.
  b.S->SetIdFiltreNotifications(b.L->GetIdentifiant());
  n->Invoquer(IEssaiEtendu::IID, 3, p, AutorisationNotificationFiltree, false);
  EXPECT_TRUE(b.S->GetIdFiltreNotifications().EstNul());
  b.Canal->Espion = nullptr;
  b.Canal->Pomper();
}

TEST(Invocateurs, RappelsDuServeurVersLeClient) {
  BancInvocateurs b;
  TRef<IEssaiAvecRappel> c = b.Client<IEssaiAvecRappel>();
  TRef<TRappel> r = NouveauRef<TRappel>();
  c->Surveiller(r.Get(), 2);
  b.Canal->Pomper();
  EXPECT_EQ(r->Textes, (std::vector<String>{u"appel 0", u"appel 1"}));
  // The server's object was released at the end of the call: the registration ended once.
  EXPECT_EQ(r->Fins, 1);
  EXPECT_TRUE(b.Image()->GetGestionnaireReponses()->EstVide());
  // Nil travels as nil.
  c->Surveiller(nullptr, 1);
  EXPECT_EQ(b.ServiceRappel->Nils, 1);

  // Kept by the server, called twice, then released.
  TRef<TRappel> g = NouveauRef<TRappel>();
  c->Garder(g.Get());
  c->AppelerGarde(u"un"_s);
  c->AppelerGarde(u"deux"_s);
  b.Canal->Pomper();
  EXPECT_EQ(g->Textes, (std::vector<String>{u"un", u"deux"}));
  EXPECT_EQ(g->Fins, 0);
  c->Relacher();
  b.Canal->Pomper();
  EXPECT_EQ(g->Fins, 1);
  EXPECT_FALSE(g->FinErreur);

  // Kept again; the channel goes: the server's calls fail, the client's registration ends.
  TRef<TRappel> h = NouveauRef<TRappel>();
  c->Garder(h.Get());
  b.Canal->Fermer();
  EXPECT_EQ(h->Fins, 1);
  EXPECT_EQ(MessageDe([&] { b.ServiceRappel->AppelerGarde(u"trop tard"_s); }),
            u"Exception: Le canal de communication a été fermé.");
  b.ServiceRappel->Relacher();
}

namespace {
// Writes down what the invoker tells it; may interrupt the exchange at once.
class TSuperviseurEssai : public TImplemente<TObjetInterfacable, IGestionAttenteMaxInterlocuteur> {
 public:
  TSuperviseurEssai() : TImplemente(true) {}
  void EnregistrerEchange(IInterlocuteur* AInterlocuteur, const TGUID& AIdSource, const TGUID& AIdCible,
                          int32_t AIdEchange, int32_t AAutorisations) override {
    Journal.push_back(Format(u"+%d", AIdEchange));
    if (Interrompre)
      AInterlocuteur->InterrompreAttenteReponse(AIdSource, AIdCible, AIdEchange, AAutorisations, u"assez"_s);
  }
  void RetirerEchange(IInterlocuteur*, int32_t AIdEchange) override { Journal.push_back(Format(u"-%d", AIdEchange)); }
  std::vector<String> Journal;
  bool Interrompre = false;
};
}  // namespace

TEST(Invocateurs, SuperviseurDeLAttente) {
  BancInvocateurs b;
  TRef<TSuperviseurEssai> s = NouveauRef<TSuperviseurEssai>();
  TRef<IFabriqueInvocateursInterlocuteurs> f =
      NouveauRef<TFabriqueInvocateursInterlocuteurs>(32, b.Attente.Get(), s.Get());
  TRef<IEssaiEtendu> c =
      CreerProxyClient<IEssaiEtendu>(f->CreerInvocateur(b.Image().Get(), b.S->GetIdentifiant(), 0, 0));
  EXPECT_EQ(c->Additionner(1, 2), 3);
  ASSERT_EQ(s->Journal.size(), 2u);
  EXPECT_EQ(s->Journal[0].substr(1), s->Journal[1].substr(1));
  // Interrupted: the caller receives the interruption, and the exchange is still removed.
  s->Interrompre = true;
  EXPECT_EQ(MessageDe([&] { c->Rien(); }), u"EInterruptionAttenteReponse: assez");
  EXPECT_EQ(s->Journal.size(), 4u);
  b.Canal->Pomper();
}

namespace {
class TAbonneLocal : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  TAbonneLocal() : TImplemente(true) {}
  void Signaler(const String& ATexte, int32_t AValeur) override { Recus.push_back(Format(u"%s=%d", ATexte, AValeur)); }
  void Cumuler(int32_t&) override {}
  void Echouer(const String&) override {}
  std::vector<String> Recus;
};

TRef<IGestionDonneesAnnexes> ChargerReception(IInterlocuteur* AInterlocuteur, IInvocateurService*) {
  AInterlocuteur->GetGestionnaireInvocateursMultiples()->AjouterProxyReception(Dispatcheur_IEssaiAbonne());
  return nullptr;
}
}  // namespace

TEST(Invocateurs, DiffusionClientServeur) {
  BancInvocateurs b;
  // The server's local fan-out forwards to every peer through a notification invoker.
  TGestionnaireInvocateursMultiplesCS* gs = b.S->GetGestionnaireInvocateursMultiples();
  gs->AjouterProxyDiffusion(Dispatcheur_IEssaiAbonne(),
                            std::make_shared<TInvocateurPourService>(
                                TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(b.S.Get(), 32), true));
  // The console's image receives them and fans them out to its local subscribers.
  TRef<IInterlocuteur> image;
  {
    const TCrochetTemporaire LChargeur(DefinirChargeurProxiesClient, &ChargerReception, nullptr);
    image = b.Image();
    image->ChargerProxies(nullptr);
  }

  ASSERT_TRUE(image->ProxiesCharges());
  TRef<TAbonneLocal> a = NouveauRef<TAbonneLocal>(), c = NouveauRef<TAbonneLocal>();
  auto recepteur = image->GetGestionnaireInvocateursMultiples()->GetInvocateur<IEssaiAbonne>();
  recepteur->Abonner(a.Get(), false);
  recepteur->Abonner(c.Get(), false);
  // A subscriber of the server itself hears the call too.
  TRef<TAbonneLocal> local = NouveauRef<TAbonneLocal>();
  auto diffuseur = gs->GetInvocateur<IEssaiAbonne>();
  diffuseur->Abonner(local.Get(), true);

  diffuseur->Invoquer()->Signaler(u"etat"_s, 7);
  EXPECT_EQ(local->Recus, (std::vector<String>{u"etat=7"}));
  EXPECT_TRUE(a->Recus.empty());  // still in the channel
  b.Canal->Pomper();
  EXPECT_EQ(a->Recus, (std::vector<String>{u"etat=7"}));
  EXPECT_EQ(c->Recus, (std::vector<String>{u"etat=7"}));

  // Emptied: the server's fan-out no longer reaches the peers.
  gs->ViderListeProxies();
  diffuseur->Invoquer()->Signaler(u"fin"_s, 0);
  b.Canal->Pomper();
  EXPECT_EQ(a->Recus.size(), 1u);
  EXPECT_EQ(local->Recus.size(), 2u);
  recepteur->Vider();
  diffuseur->Vider();
}
