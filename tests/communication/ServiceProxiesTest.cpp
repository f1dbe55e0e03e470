// The proxy service: a client loads the server's proxies through the channel,
// compared with its own descriptions, and calls them; notification proxies fan
// out to its local subscribers; the client type chooses the proxies.
#include "communication/ServiceProxies.h"

#include <gtest/gtest.h>

#include <optional>

#include "CrochetTemporaire.h"
#include "SupportInvocateurs.h"
#include "base/LanguesUI.h"
#include "communication/DonneesAnnexes.h"
#include "communication/GestionnaireInterlocuteurs.gen.h"

namespace {
// Records each signal as text, "pret=1" for instance, and leaves the other notifications without
// effect.
class TAbonneNote : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  TAbonneNote() : TImplemente(true) {}
  void Signaler(const String& ATexte, int32_t AValeur) override { Recus.push_back(Format(u"%s=%d", ATexte, AValeur)); }
  void Cumuler(int32_t&) override {}
  void Echouer(const String&) override {}
  std::vector<String> Recus;
};

// Has the shape DefinirChargeurProxiesClient expects. It fills the image's own proxy list and its
// own manager of multiple invokers, and returns the annex data manager obtained, which may be
// null.
TRef<IGestionDonneesAnnexes> Charger(IInterlocuteur* AInterlocuteur, IInvocateurService* AInvocateur) {
  return ChargerProxiesClient(*AInterlocuteur->GetListeProxies(), AInvocateur,
                              AInterlocuteur->GetGestionnaireInvocateursMultiples(), nullptr, AInterlocuteur);
}

// The server's notification proxies, declared once; counts its declarations (it lives only meanwhile).
class TDeclNotificationsEssai : public TDeclProxyNotification {
 public:
  // The counter belongs to the caller and must outlive the declaration object.
  TDeclNotificationsEssai(TGestionnaireInvocateursMultiplesCS& AGestion, TRef<IInvocateurService> AInvocateur,
                          int* ADeclarations)
      : TDeclProxyNotification(AGestion, std::move(AInvocateur)), FDeclarations(ADeclarations) {}

 protected:
  void DefinirProxies() override {
    // Counted here because this is where the proxies get defined: a second definition for the same
    // manager would show as 2.
    ++*FDeclarations;
    DeclarerProxy(Dispatcheur_IEssaiAbonne());
  }

 private:
  int* FDeclarations;
};

// Notes the caller of the application-constraints check.
class TAbonneContraintes : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneContraintes(TGUID* AVu) : TAbonneInterlocuteurVide(true), FVu(AVu) {}
  // Copies the caller's identifier out of the subscriber. If the check never takes place, the
  // variable keeps its initial value.
  void SurVerificationContraintesApplicatives(const TGUID& AIdAppelant) override { *FVu = AIdAppelant; }

 private:
  TGUID* FVu;
};

// Two interlocutors joined by an in-memory channel: L plays the client and S the server, which
// publishes the services and the notifications. Messages move when the channel is pumped, either
// explicitly or by the wait used during calls.
struct BancProxies {
  int Declarations = 0;
  TCanalEnMemoire* PtrCanal = nullptr;
  // Built from PtrCanal while that is still null, since the channel needs the interlocutors, which
  // need the factory, which needs this wait. PtrCanal must therefore stay declared before it.
  TRef<TAttentePompe> Attente = NouveauRef<TAttentePompe>(PtrCanal);
  uint32_t TypeClient;
  TRef<IFabriqueInvocateursInterlocuteurs> Fabrique;
  TRef<IInterlocuteur> L, S;
  TServiceEssaiInterlocuteur* Service;
  std::unique_ptr<TCanalEnMemoire> Canal;
  std::optional<TCrochetTemporaire> Chargeur;  // the bench's loader of the client's proxies
  explicit BancProxies(uint32_t ATypeClient)
      : TypeClient(ATypeClient), Fabrique(NouveauRef<TFabriqueInvocateursInterlocuteurs>(ATypeClient, Attente.Get())) {
    // Creer uses Fabrique, already built in the initialiser list.
    L = Creer(1024);
    S = Creer(2048);
    Service = PublierServiceEssai(S.Get());
    // The service is not kept in a variable: constructing it places it in the list it receives,
    // from which the tests fetch it.
    NouveauRef<TServiceGestionProxies>(*S->GetListeProxies(), S->GetGestionnaireInvocateursMultiples(),
                                       Supports<IAvecGestionDonneesAnnexes>(S).Get());
    TDeclProxyNotification::Declarer<TDeclNotificationsEssai>(
        *S->GetGestionnaireInvocateursMultiples(),
        TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(S.Get(), 0), &Declarations);
    AjouterInterfaceInvocable(Dispatcheur_IEssaiEtendu());
    AjouterInterfaceInvocable(Dispatcheur_IEssaiAbonne());
    AjouterInterfaceInvocable(Dispatcheur_IServiceVerificationContraintesApplicatives());
    Canal = std::make_unique<TCanalEnMemoire>(L.Get(), S.Get(), false);
    // From here on the wait has a channel to pump; a call made earlier would have had none.
    PtrCanal = Canal.get();
    Canal->Ouvrir();
    // Processes the messages produced by the opening, so that each side knows the other before a
    // test asks for an image.
    Canal->Pomper();
    // Installed last and held by the bench, so the hook is the first member released when the
    // bench goes.
    Chargeur.emplace(DefinirChargeurProxiesClient, &Charger, nullptr);
  }
  ~BancProxies() {
    // The proxies are dropped while the channel and both interlocutors still exist.
    S->GetGestionnaireInvocateursMultiples()->ViderListeProxies();
    S->GetListeProxies()->Vider();
    // Cleared before the channel is destroyed, so that no dangling address remains for the wait.
    PtrCanal = nullptr;
    Canal.reset();
    L->SetConnecte(false);
    S->SetConnecte(false);
  }
  TRef<IInterlocuteur> Creer(int32_t AFonctions) { return CreerInterlocuteurAvecFabrique(AFonctions, Fabrique.Get()); }
};
}  // namespace

TEST(ServiceProxies, LeClientChargeEtAppelleLesProxiesDuServeur) {
  BancProxies b(TypeClientServiceProxies | 32);
  // Building the bench has already defined the notification proxies, once.
  EXPECT_EQ(b.Declarations, 1);
  // The image is the object through which L sees S; its proxies stay unloaded until they are asked
  // for.
  TRef<IInterlocuteur> image = ImageDe(b.L.Get(), b.S->GetIdentifiant());
  ASSERT_TRUE(image);
  image->ChargerProxies(nullptr);
  ASSERT_TRUE(image->ProxiesCharges());
  TListeProxiesServicesInvocables* liste = image->GetListeProxies();
  ASSERT_TRUE(liste->ProxyRecense(IEssaiEtendu::IID));
  TRef<IEssaiEtendu> c = liste->GetService<IEssaiEtendu>();
  ASSERT_TRUE(c);
  EXPECT_FALSE(image->GetGestionDonneesAnnexes());  // the server has none
  // The call crosses the channel to the server's service and back before it returns, with no
  // explicit pumping.
  EXPECT_EQ(c->Additionner(20, 22), 42);
  // The server's notifications reach the console's local subscribers.
  TRef<TAbonneNote> a = NouveauRef<TAbonneNote>();
  // Asks the image's manager for the same interface as the server's manager below: the server
  // invokes its own side, and the subscribers registered on this one receive.
  auto recepteur = image->GetGestionnaireInvocateursMultiples()->GetInvocateur<IEssaiAbonne>();
  recepteur->Abonner(a.Get(), false);
  b.S->GetGestionnaireInvocateursMultiples()->GetInvocateur<IEssaiAbonne>()->Invoquer()->Signaler(u"pret"_s, 1);
  // A notification does not wait for an answer, so it reaches the subscriber only when the channel
  // is pumped.
  b.Canal->Pomper();
  EXPECT_EQ(a->Recus, (std::vector<String>{u"pret=1"}));
  recepteur->Vider();
}

TEST(ServiceProxies, LeTypeDeClientChoisitLesProxies) {
  struct Cas {
    const char* Nom;
    uint32_t TypeClient;
    bool ServiceEssai;
    bool ServiceProxies;
  };
  // The first value has every bit set and obtains both services. With 128 the test service remains
  // but the proxy service itself is left out.
  const Cas cas[] = {{"tous", 0xFFFFFFFFu, true, true}, {"128", 128, true, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    BancProxies b(c.TypeClient);
    TypeTableauProxies proxies, notifs;
    TRef<IGestionDonneesAnnexes> gestion;
    // Fetched from the server's own list, so the selection is examined without passing through the
    // channel.
    TRef<IServiceGestionProxies> s = b.S->GetListeProxies()->GetService<IServiceGestionProxies>();
    s->RecupererProxies(c.TypeClient, proxies, gestion, notifs);
    EXPECT_FALSE(gestion);
    auto a = [&](const TGUID& g) {
      for (const auto& p : proxies)
        if (p.GuidService == g) return true;
      return false;
    };
    EXPECT_EQ(a(IEssaiEtendu::IID), c.ServiceEssai);
    EXPECT_EQ(a(IServiceGestionProxies::IID), c.ServiceProxies);
    // The notification proxy is offered to both client types, unlike the proxy service.
    ASSERT_EQ(notifs.size(), 1u);
    EXPECT_EQ(notifs[0].GuidService, IEssaiAbonne::IID);
  }
}

TEST(ServiceProxies, LaGestionDesDonneesAnnexesDuServeurDevientCelleDeLImage) {
  DeclarerClassesDonneesAnnexes();
  BancProxies b(TypeClientServiceProxies | 32);
  TRef<IGestionDonneesAnnexes> serveur = TGestionDonneesAnnexesComposee::Creer(
      {TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
  // Must be set before loading, since the image receives its manager during that step.
  b.S->SetGestionDonneesAnnexes(serveur.Get());
  TRef<IInterlocuteur> image = ImageDe(b.L.Get(), b.S->GetIdentifiant());
  // The constraints call made while loading already carries the annex data the server reads.
  TGUID verifie;
  TRef<TAbonneContraintes> abonne = NouveauRef<TAbonneContraintes>(&verifie);
  b.S->GetAbonnes()->Abonner(abonne.Get());
  // The subscriber is attached only around the loading, so the identifier it notes can come from
  // no other call.
  image->ChargerProxies(nullptr);
  b.S->GetAbonnes()->Desabonner(abonne.Get());
  EXPECT_FALSE(verifie.EstNul());
  // The image's manager is the server's, recreated here (another object of the same classes).
  TRef<IGestionDonneesAnnexes> g = image->GetGestionDonneesAnnexes();
  ASSERT_TRUE(g);
  // A different object is expected: what crosses the channel is enough to rebuild the manager, not
  // the server's instance itself.
  EXPECT_NE(g.Get(), serveur.Get());
  auto* composite = dynamic_cast<TGestionDonneesAnnexesComposee*>(g.Get());
  ASSERT_NE(composite, nullptr);
  // Guards the index 0 used just below.
  ASSERT_EQ(composite->GetGestions().size(), 1u);
  auto* langues = dynamic_cast<TGestionDonneesAnnexesPreferencesLinguistiques*>(composite->GetGestions()[0].Get());
  ASSERT_NE(langues, nullptr);
  // The client's calls now carry what the server applies around them.
  ChangerLanguesUIPrefereesThread({0x0407});
  std::vector<uint16_t> vu;
  // Runs in the middle of the service's method and notes the languages in force at that moment,
  // which is when the annex data must apply.
  b.Service->PendantRien = [&] { vu = LanguesUIPrefereesThread(); };
  image->GetListeProxies()->GetService<IEssaiEtendu>()->Rien();
  EXPECT_EQ(vu, (std::vector<uint16_t>{0x0407}));
  // The preference belongs to the thread and would otherwise leak into the following tests.
  ChangerLanguesUIPrefereesThread({});
  // The hook captures the local vu by reference, and vu is destroyed before the bench, so the hook
  // must not outlive this point.
  b.Service->PendantRien = nullptr;
  // Released proxies leave the manager to the next loading, which replaces it.
  image->LibererProxies(nullptr);
  // Removing the server's manager between the two loadings shows that the image follows: the
  // second loading leaves it with none.
  b.S->SetGestionDonneesAnnexes(nullptr);
  image->ChargerProxies(nullptr);
  EXPECT_FALSE(image->GetGestionDonneesAnnexes());
}

TEST(ServiceProxies, SansGestionnaireDeNotificationsLeTableauEstVide) {
  BancProxies b(0xFFFFFFFFu);
  TListeProxiesServicesInvocables liste;
  // The first null stands for the missing notification manager and the second for the missing
  // annex data manager; both must be accepted.
  NouveauRef<TServiceGestionProxies>(liste, nullptr, nullptr);
  TypeTableauProxies proxies, notifs;
  TRef<IGestionDonneesAnnexes> gestion;
  liste.GetService<IServiceGestionProxies>()->RecupererProxies(0xFFFFFFFFu, proxies, gestion, notifs);
  // The list was empty before the service entered it, so the service finds only itself to
  // describe.
  ASSERT_EQ(proxies.size(), 1u);
  EXPECT_EQ(proxies[0].GuidService, IServiceGestionProxies::IID);
  EXPECT_TRUE(notifs.empty());
  EXPECT_FALSE(gestion);
  // Releases the service, which was built on this list, before the list goes out of scope.
  liste.Vider();
}

TEST(ServiceProxies, DescriptionEtGuids) {
  EXPECT_EQ(IAvecGestionDonneesAnnexes::IID, "{0E7EF08D-1473-495A-B618-CFEE88611C80}"_guid);
  EXPECT_EQ(IServiceGestionProxies::IID, "{0EC02013-FAA4-4916-BCD2-556B43D6F34E}"_guid);
  const TInfoServiceInvocable& i = InfoService_IServiceGestionProxies();
  EXPECT_EQ(i.AutorisationsSpeciales, 0x8100);
  const auto* m = i.GetMethodeDeNom(u"RecupererProxies");
  ASSERT_NE(m, nullptr);
  std::vector<String> noms;
  for (const auto& p : m->Parametres) noms.push_back(p.Nom);
  // Both the names and their order are checked; the indices used below depend on that order, 2
  // being AGestion.
  EXPECT_EQ(noms, (std::vector<String>{u"ATypeDeClient", u"ATableauProxies", u"AGestion", u"ATableauProxiesNotif"}));
  EXPECT_EQ(m->Parametres[2].Serialisateur->Description().Guid, IGestionDonneesAnnexes::IID);
  // The manager travels only from the server to the client, through a reference the caller
  // supplies.
  EXPECT_EQ(m->Parametres[2].Modes, Modes({mpSortant, mpParReference}));
  // The disconnection subscribers' interface, in its order.
  EXPECT_EQ(IAbonneDeconnexions::IID, "{116812E6-6801-4EFB-9877-9D00C3BC14E9}"_guid);
  const TInfoServiceInvocable& d = InfoService_IAbonneDeconnexions();
  // Stops the test before the reads at indices 3 and 4 if the interface were shorter.
  ASSERT_EQ(d.NombreMethodes(), 5);
  EXPECT_EQ(d.Methodes[3].Nom, u"SurSuppressionIdentifiantImageClient");
  EXPECT_EQ(d.Methodes[4].Nom, u"SurSuppressionIdentifiantImageServeur");
}

TEST(ServiceProxies, InstallationDansChaqueInterlocuteur) {
  // Comes before the bench is built, because the creator acts when an interlocutor is created. The
  // bench itself publishes the service on S only.
  ActiverServiceProxies();
  {
    BancProxies b(TypeClientServiceProxies | 32);
    // The installed creator published the service on both new interlocutors.
    EXPECT_TRUE(b.L->GetListeProxies()->ProxyRecense(IServiceGestionProxies::IID));
    // lint-permis(crochet-remis-a-la-main): the bench's loader taken away for the one the service installs
    DefinirChargeurProxiesClient(nullptr);
    ActiverServiceProxies();  // the installed loader, not the bench's
    TRef<IInterlocuteur> image = ImageDe(b.L.Get(), b.S->GetIdentifiant());
    image->ChargerProxies(nullptr);
    // A real call shows that the installed loader produced usable proxies, as the bench's own
    // does.
    EXPECT_EQ(image->GetListeProxies()->GetService<IEssaiEtendu>()->Additionner(1, 2), 3);
  }
  // lint-permis(crochet-remis-a-la-main): what ActiverServiceProxies installed, undone
  DefinirChargeurProxiesClient(nullptr);
  // The bench has left its scope by now, so the interlocutors that relied on these hooks are
  // released before the hooks are withdrawn.
  DefinirCreateurServiceGestionProxies(nullptr);  // lint-permis(crochet-remis-a-la-main): the same
}
