// The proxy service: a client loads the server's proxies through the channel,
// compared with its own descriptions, and calls them; notification proxies fan
// out to its local subscribers; the client type chooses the proxies.
#include "communication/ServiceProxies.h"

#include <gtest/gtest.h>

#include "SupportInvocateurs.h"

namespace {
class TAbonneNote : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  TAbonneNote() : TImplemente(true) {}
  void Signaler(const String& ATexte, int32_t AValeur) override {
    Recus.push_back(Format(u"%s=%d", {ATexte, AValeur}));
  }
  void Cumuler(int32_t&) override {}
  void Echouer(const String&) override {}
  std::vector<String> Recus;
};

std::shared_ptr<TGestionDonneesAnnexes> Charger(IInterlocuteur* AInterlocuteur, IInvocateurService* AInvocateur) {
  return ChargerProxiesClient(AInterlocuteur, AInvocateur, nullptr);
}

// The server's notification proxies, declared once; counts its declarations (it lives only meanwhile).
class TDeclNotificationsEssai : public TDeclProxyNotification {
 public:
  TDeclNotificationsEssai(TGestionnaireInvocateursMultiplesCS& AGestion, TRef<IInvocateurService> AInvocateur,
                          int* ADeclarations)
      : TDeclProxyNotification(AGestion, std::move(AInvocateur)), FDeclarations(ADeclarations) {}

 protected:
  void DefinirProxies() override {
    ++*FDeclarations;
    DeclarerProxy(Dispatcheur_IEssaiAbonne());
  }

 private:
  int* FDeclarations;
};

struct Banc {
  int Declarations = 0;
  TCanalEnMemoire* PtrCanal = nullptr;
  TRef<TAttentePompe> Attente = Nouveau<TAttentePompe>(PtrCanal);
  uint32_t TypeClient;
  TRef<IFabriqueInvocateursInterlocuteurs> Fabrique;
  TRef<IInterlocuteur> L, S;
  TServiceEssaiInterlocuteur* Service;
  std::unique_ptr<TCanalEnMemoire> Canal;
  explicit Banc(uint32_t ATypeClient)
      : TypeClient(ATypeClient), Fabrique(Nouveau<TFabriqueInvocateursInterlocuteurs>(ATypeClient, Attente.Get())) {
    L = Creer(1024);
    S = Creer(2048);
    Service = PublierServiceEssai(S.Get());
    Nouveau<TServiceGestionProxies>(*S->GetListeProxies(), S->GetGestionnaireInvocateursMultiples());
    TDeclProxyNotification::Declarer<TDeclNotificationsEssai>(
        *S->GetGestionnaireInvocateursMultiples(),
        TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(S.Get(), 0), &Declarations);
    EnregistrerInterfaceInvocable(Dispatcheur_IEssaiEtendu());
    EnregistrerInterfaceInvocable(Dispatcheur_IEssaiAbonne());
    Canal = std::make_unique<TCanalEnMemoire>(L.Get(), S.Get(), false);
    PtrCanal = Canal.get();
    Canal->Ouvrir();
    Canal->Pomper();
    DefinirChargeurProxiesClient(&Charger);
  }
  ~Banc() {
    DefinirChargeurProxiesClient(nullptr);
    S->GetGestionnaireInvocateursMultiples()->ViderListeProxies();
    S->GetListeProxies()->Vider();
    PtrCanal = nullptr;
    Canal.reset();
    L->SetConnecte(false);
    S->SetConnecte(false);
  }
  TRef<IInterlocuteur> Creer(int32_t AFonctions) { return CreerInterlocuteurAvecFabrique(AFonctions, Fabrique.Get()); }
};
}  // namespace

TEST(ServiceProxies, LeClientChargeEtAppelleLesProxiesDuServeur) {
  Banc b(TypeClientServiceProxies | 32);
  EXPECT_EQ(b.Declarations, 1);
  TRef<IInterlocuteur> image = ImageDe(b.L.Get(), b.S->GetIdentifiant());
  ASSERT_TRUE(image);
  image->ChargerProxies(nullptr);
  ASSERT_TRUE(image->ProxiesCharges());
  TListeProxiesServicesInvocables* liste = image->GetListeProxies();
  ASSERT_TRUE(liste->ProxyRecense(IEssaiEtendu::IID));
  TRef<IEssaiEtendu> c = Supports<IEssaiEtendu>(liste->GetProxy(IEssaiEtendu::IID).Service());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Additionner(20, 22), 42);
  // The server's notifications reach the console's local subscribers.
  TRef<TAbonneNote> a = Nouveau<TAbonneNote>();
  auto recepteur = image->GetGestionnaireInvocateursMultiples()->GetInvocateur<IEssaiAbonne>();
  recepteur->Abonner(a.Get(), false);
  b.S->GetGestionnaireInvocateursMultiples()->GetInvocateur<IEssaiAbonne>()->Invoquer()->Signaler(u"pret"_s, 1);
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
  const Cas cas[] = {{"tous", 0xFFFFFFFFu, true, true}, {"128", 128, true, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    Banc b(c.TypeClient);
    TypeTableauProxies proxies, notifs;
    TRef<IServiceGestionProxies> s =
        Supports<IServiceGestionProxies>(b.S->GetListeProxies()->GetProxy(IServiceGestionProxies::IID).Service());
    s->RecupererProxies(c.TypeClient, proxies, notifs);
    auto a = [&](const TGUID& g) {
      for (const auto& p : proxies)
        if (p.GuidService == g) return true;
      return false;
    };
    EXPECT_EQ(a(IEssaiEtendu::IID), c.ServiceEssai);
    EXPECT_EQ(a(IServiceGestionProxies::IID), c.ServiceProxies);
    ASSERT_EQ(notifs.size(), 1u);
    EXPECT_EQ(notifs[0].GuidService, IEssaiAbonne::IID);
  }
}
