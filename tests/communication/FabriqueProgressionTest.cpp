// A server drives the caller's progress windows through the asynchronous form
// of the caller's factory, over interlocutors joined by an in-process channel;
// the caller's windows are the headless ones.
#include "communication/FabriqueProgression.h"

#include <gtest/gtest.h>

#include <map>

#include "SupportInvocateurs.h"

namespace {
// The caller's asynchronous factory: headless windows by handle, and a journal of the calls.
class TFabriqueAsyncEssai : public TImplemente<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  TFabriqueAsyncEssai() : TImplemente(true) {}
  void Instancier(int32_t AObjet) override {
    Noter(u"Instancier", AObjet, u"");
    FFenetres[AObjet] = TRef<TProgressionSansFenetre>(Nouveau<TProgressionSansFenetre>(TKVPatienceOptions{}, u""));
  }
  void Liberer(int32_t AObjet) override {
    Noter(u"Liberer", AObjet, u"");
    Liberees.push_back(Fenetre(AObjet));
    FFenetres.erase(AObjet);
  }
  void Afficher(int32_t AObjet) override { Fenetre(AObjet)->Afficher(); }
  void Masquer(int32_t AObjet) override { Fenetre(AObjet)->Masquer(); }
  void SetChangeTitre(int32_t AObjet, const String& ATitre) override { Fenetre(AObjet)->SetTitre(ATitre); }
  void SetTexteInfo(int32_t AObjet, const String& ATexte) override {
    Noter(u"SetTexteInfo", AObjet, ATexte);
    Fenetre(AObjet)->SetTexteInfo(ATexte);
  }
  void SetValeur(int32_t AObjet, int32_t AValeur) override { Fenetre(AObjet)->SetValeur(AValeur); }
  void SetValeurMin(int32_t AObjet, int32_t AValeur) override { Fenetre(AObjet)->SetValeurMin(AValeur); }
  void SetValeurMax(int32_t AObjet, int32_t AValeur) override { Fenetre(AObjet)->SetValeurMax(AValeur); }
  void SetOptions(int32_t AObjet, uint8_t AOptions) override {
    TKVPatienceOptions o;
    o.Bits = AOptions;
    Fenetre(AObjet)->SetOptions(o);
  }
  TRef<TProgressionSansFenetre> Fenetre(int32_t AObjet) {
    auto it = FFenetres.find(AObjet);
    if (it == FFenetres.end()) throw Exception(u"fenêtre %d inconnue", AObjet);
    return it->second;
  }
  size_t NombreFenetres() const { return FFenetres.size(); }
  std::vector<String> Journal;
  std::vector<TRef<TProgressionSansFenetre>> Liberees;

 private:
  void Noter(const String& AMethode, int32_t AObjet, const String& ATexte) {
    Journal.push_back(Format(u"%s %d %s", AMethode, AObjet, ATexte));
  }
  std::map<int32_t, TRef<TProgressionSansFenetre>> FFenetres;
};

// The caller's factory: its asynchronous form is the one above.
class TFabriqueEssai : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  TFabriqueEssai() : TImplemente(true) {}
  TRef<IInterface> GetFabriqueAsync() override { return TRef<IInterface>(Async->AsIInterface()); }
  TRef<IProgression> CreerProgression(TKVPatienceOptions, const String&) override { return nullptr; }
  TRef<TFabriqueAsyncEssai> Async = Nouveau<TFabriqueAsyncEssai>();
};

class TServiceProgression : public TImplemente<TObjetInterfacable, IEssaiAvecProgression> {
 public:
  TServiceProgression() : TImplemente(true) {}
  void Compter(IFabriqueProgression* AFabrique, int32_t ANombre) override {
    if (!AFabrique) {
      ++Nils;
      return;
    }
    TRef<IProgression> p = AFabrique->CreerProgression({KVPOAvecInterruption, KVPOInfinie}, u"Calcul"_s);
    EXPECT_FALSE(p->EstAffichee());
    p->SetValeurMin(1);
    p->SetValeurMax(ANombre);
    p->Afficher();
    p->Afficher();
    EXPECT_TRUE(p->EstAffichee());
    for (int32_t i = 1; i <= ANombre; ++i) {
      p->SetValeur(i);
      p->SetTexteInfo(Format(u"%d/%d", i, ANombre));
    }
    EXPECT_FALSE(p->InterruptionDemandee());
  }
  void Garder(IFabriqueProgression* AFabrique) override { Garde = AFabrique; }
  void Relacher() override { Garde = nullptr; }
  TRef<IFabriqueProgression> Garde;
  int Nils = 0;
};

struct BancProgression {
  TCanalEnMemoire* PtrCanal = nullptr;
  TRef<TAttentePompe> Attente = Nouveau<TAttentePompe>(PtrCanal);
  TRef<IFabriqueInvocateursInterlocuteurs> Fabrique = Nouveau<TFabriqueInvocateursInterlocuteurs>(32, Attente.Get());
  TRef<IInterlocuteur> L = CreerInterlocuteurAvecFabrique(1024, Fabrique.Get());
  TRef<IInterlocuteur> S = CreerInterlocuteurAvecFabrique(2048, Fabrique.Get());
  TServiceProgression* Service = Nouveau<TServiceProgression>();
  std::unique_ptr<TCanalEnMemoire> Canal;
  TRef<IEssaiAvecProgression> Client;
  BancProgression() {
    S->GetListeProxies()->AjouterProxy(std::make_shared<TProxyServeur>(
        Dispatcheur_IEssaiAvecProgression(), TRef<IInterface>(static_cast<IEssaiAvecProgression*>(Service))));
    Canal = std::make_unique<TCanalEnMemoire>(L.Get(), S.Get(), false);
    PtrCanal = Canal.get();
    Canal->Ouvrir();
    Canal->Pomper();
    TRef<IInterlocuteur> i = ImageDe(L.Get(), S->GetIdentifiant());
    Client = CreerProxyClient<IEssaiAvecProgression>(Fabrique->CreerInvocateur(i.Get(), S->GetIdentifiant(), 0, 0));
  }
  ~BancProgression() {
    Client = nullptr;
    PtrCanal = nullptr;
    Canal.reset();
    L->SetConnecte(false);
    S->SetConnecte(false);
  }
  bool ReponsesVides() { return ImageDe(L.Get(), S->GetIdentifiant())->GetGestionnaireReponses()->EstVide(); }
};
}  // namespace

TEST(FabriqueProgression, LeServeurPiloteLaFenetreDuClient) {
  BancProgression b;
  TRef<TFabriqueEssai> f = Nouveau<TFabriqueEssai>();
  b.Client->Compter(f.Get(), 3);
  b.Canal->Pomper();
  EXPECT_EQ(f->Async->Journal, (std::vector<String>{u"Instancier 1 ", u"SetTexteInfo 1 1/3", u"SetTexteInfo 1 2/3",
                                                    u"SetTexteInfo 1 3/3", u"Liberer 1 "}));
  ASSERT_EQ(f->Async->Liberees.size(), 1u);
  const TProgressionSansFenetre& w = *f->Async->Liberees[0];
  EXPECT_TRUE(w.Options() == (TKVPatienceOptions{KVPOAvecInterruption, KVPOInfinie}));
  EXPECT_EQ(w.Titre(), u"Calcul");
  EXPECT_EQ(w.TexteInfo(), u"3/3");
  EXPECT_EQ(w.ValeurMin(), 1);
  EXPECT_EQ(w.ValeurMax(), 3);
  EXPECT_EQ(w.Valeur(), 3);
  EXPECT_EQ(f->Async->NombreFenetres(), 0u);
  // The server released the factory at the end of the call: the registration is over.
  EXPECT_TRUE(b.ReponsesVides());
}

TEST(FabriqueProgression, SansFabriqueAsynchroneLeServeurRecoitNil) {
  BancProgression b;
  b.Client->Compter(nullptr, 1);
  TRef<TFabriqueProgressionSansFenetre> sans = Nouveau<TFabriqueProgressionSansFenetre>();
  b.Client->Compter(sans.Get(), 1);
  EXPECT_EQ(b.Service->Nils, 2);
  EXPECT_TRUE(sans->Fenetres().empty());
}

TEST(FabriqueProgression, FabriqueGardeeParLeServeur) {
  BancProgression b;
  TRef<TFabriqueEssai> f = Nouveau<TFabriqueEssai>();
  b.Client->Garder(f.Get());
  ASSERT_TRUE(b.Service->Garde);
  // The server's factory hands its asynchronous form back; each window has its own handle.
  EXPECT_TRUE(Supports<IFabriqueProgressionAsync>(b.Service->Garde->GetFabriqueAsync()));
  TRef<IProgression> p1 = b.Service->Garde->CreerProgression({}, u"un"_s);
  TRef<IProgression> p2 = b.Service->Garde->CreerProgression({}, u"deux"_s);
  p2->Afficher();
  b.Canal->Pomper();
  ASSERT_EQ(f->Async->NombreFenetres(), 2u);
  EXPECT_EQ(f->Async->Fenetre(1)->Titre(), u"un");
  EXPECT_FALSE(f->Async->Fenetre(1)->EstAffichee());
  EXPECT_TRUE(f->Async->Fenetre(2)->EstAffichee());
  p2->Masquer();
  p1 = nullptr;
  b.Canal->Pomper();
  EXPECT_FALSE(f->Async->Fenetre(2)->EstAffichee());
  EXPECT_EQ(f->Async->NombreFenetres(), 1u);
  EXPECT_FALSE(b.ReponsesVides());
  p2 = nullptr;
  b.Client->Relacher();
  b.Canal->Pomper();
  EXPECT_EQ(f->Async->NombreFenetres(), 0u);
  EXPECT_TRUE(b.ReponsesVides());
}

TEST(FabriqueProgression, DescriptionDuParametre) {
  const auto& s = *InfoService_IEssaiAvecProgression().Methodes[3].Parametres[0].Serialisateur;
  EXPECT_EQ(s.NomClasse(), u"TSerialisateurFabriqueProgression");
  TDescriptionSerialisateur d = s.Description();
  EXPECT_EQ(d.Guid, IFabriqueProgression::IID);
  ASSERT_TRUE(d.InfoService);
  EXPECT_EQ(d.InfoService->GuidService, IFabriqueProgressionAsync::IID);
  // Method order is wire protocol.
  const std::vector<String> noms = {
      u"QueryInterface", u"_AddRef",      u"_Release",  u"Instancier",   u"Liberer",      u"Afficher",  u"Masquer",
      u"SetChangeTitre", u"SetTexteInfo", u"SetValeur", u"SetValeurMin", u"SetValeurMax", u"SetOptions"};
  const auto& m = InfoService_IFabriqueProgressionAsync().Methodes;
  ASSERT_EQ(m.size(), noms.size());
  for (size_t k = 0; k < noms.size(); ++k) EXPECT_EQ(m[k].Nom, noms[k]) << k;
}
