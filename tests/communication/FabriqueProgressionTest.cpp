// A server drives the caller's progress windows through the asynchronous form
// of the caller's factory, over interlocutors joined by an in-process channel;
// the caller's windows are the headless ones.
#include "communication/FabriqueProgression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SupportInvocateurs.h"

namespace {
// The caller's asynchronous factory: headless windows by handle, and a journal of the calls.
class TFabriqueAsyncEssai : public TImplemente<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  TFabriqueAsyncEssai() : TImplemente(true) {}
  using TObjetInterfacable::Liberer;  // beside the factory's own
  void Instancier(int32_t AObjet) override {
    Noter(u"Instancier", AObjet, u"");
    // The window starts with no options and an empty title. Both arrive later through SetOptions
    // and SetChangeTitre, so a test sees what was really sent and not what was assumed at
    // creation.
    FFenetres[AObjet] = TRef<TProgressionSansFenetre>(NouveauRef<TProgressionSansFenetre>(TKVPatienceOptions{}, u""));
  }
  void Liberer(int32_t AObjet) override {
    Noter(u"Liberer", AObjet, u"");
    // The window is kept here before its handle is erased, so a test can still look at its final
    // state. For an unknown handle Fenetre throws, and nothing is added or erased.
    Liberees.push_back(Fenetre(AObjet));
    FFenetres.erase(AObjet);
  }
  // Showing, hiding, titles, values and options are applied to the window but not written to the
  // journal. A test reads them from the window's state.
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
    // The options travel as one byte, which is put back into the set unchanged.
    o.Bits = AOptions;
    Fenetre(AObjet)->SetOptions(o);
  }
  // Throws for a handle that was not created or is already released, so a call sent too early or
  // too late does not pass unnoticed. The returned reference keeps the window alive even if the
  // handle is erased meanwhile.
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
    // The separator before the text is written even when the text is empty, which is why expected
    // entries such as "Instancier 1 " end with a space.
    Journal.push_back(Format(u"%s %d %s", AMethode, AObjet, ATexte));
  }
  std::map<int32_t, TRef<TProgressionSansFenetre>> FFenetres;
};

// The caller's factory: its asynchronous form is the one above.
class TFabriqueEssai : public TImplemente<TObjetInterfacable, IFabriqueProgression> {
 public:
  TFabriqueEssai() : TImplemente(true) {}
  TRef<IInterface> GetFabriqueAsync() override { return TRef<IInterface>(Async->AsIInterface()); }
  // Returns null because the windows in these tests are made through the asynchronous form. A
  // server that reached this method would have no window to work with.
  TRef<IProgression> CreerProgression(TKVPatienceOptions, const String&) override { return nullptr; }
  // Held by the factory and public, so a test can read the journal and the released windows after
  // the remote call has ended.
  TRef<TFabriqueAsyncEssai> Async = NouveauRef<TFabriqueAsyncEssai>();
};

class TServiceProgression : public TImplemente<TObjetInterfacable, IEssaiAvecProgression> {
 public:
  TServiceProgression() : TImplemente(true) {}
  // A null factory is an ordinary case here: it is counted and the method returns. Otherwise the
  // window lives as long as p, so leaving the method releases the handle and sends Liberer.
  void Compter(IFabriqueProgression* AFabrique, int32_t ANombre) override {
    if (!AFabrique) {
      ++Nils;
      return;
    }
    // Asks for an interruption button on purpose; the first test checks that this option does not
    // reach the caller's window.
    TRef<IProgression> p = AFabrique->CreerProgression({KVPOAvecInterruption, KVPOInfinie}, u"Calcul"_s);
    EXPECT_FALSE(p->EstAffichee());
    p->SetValeurMin(1);
    p->SetValeurMax(ANombre);
    p->Afficher();
    // The repeated call is deliberate: showing a window that is already shown must do no harm.
    p->Afficher();
    EXPECT_TRUE(p->EstAffichee());
    for (int32_t i = 1; i <= ANombre; ++i) {
      p->SetValeur(i);
      p->SetTexteInfo(Format(u"%d/%d", i, ANombre));
    }
    // The answer is given on the server's side, since the asynchronous interface used here has no
    // method that returns one.
    EXPECT_FALSE(p->InterruptionDemandee());
  }
  // Takes a reference of its own, so the factory and its registration outlast the call until
  // Relacher.
  void Garder(IFabriqueProgression* AFabrique) override { Garde = TRef(AFabrique); }
  void Relacher() override { Garde = nullptr; }
  TRef<IFabriqueProgression> Garde;
  int Nils = 0;
};

struct BancProgression {
  // Members are initialised in the order of declaration and each needs the earlier ones: the wait
  // takes this pointer, the invoker factory takes the wait, and both interlocutors take the
  // factory. The pointer is null until the constructor body has made the channel.
  TCanalEnMemoire* PtrCanal = nullptr;
  TRef<TAttentePompe> Attente = NouveauRef<TAttentePompe>(PtrCanal);
  TRef<IFabriqueInvocateursInterlocuteurs> Fabrique = NouveauRef<TFabriqueInvocateursInterlocuteurs>(32, Attente.Get());
  TRef<IInterlocuteur> L = CreerInterlocuteurAvecFabrique(1024, Fabrique.Get());
  TRef<IInterlocuteur> S = CreerInterlocuteurAvecFabrique(2048, Fabrique.Get());
  TRef<TServiceProgression> Service = NouveauRef<TServiceProgression>();
  std::unique_ptr<TCanalEnMemoire> Canal;
  TRef<IEssaiAvecProgression> Client;
  // The order matters: the service is registered on S before the channel opens, and the opening
  // messages are pumped before L is asked for its image of S. The client proxy is then built on
  // that image.
  BancProgression() {
    S->GetListeProxies()->AjouterProxy(
        std::make_shared<TProxyServeur>(Dispatcheur_IEssaiAvecProgression(), TRef<IEssaiAvecProgression>(Service)));
    Canal = std::make_unique<TCanalEnMemoire>(L.Get(), S.Get(), false);
    PtrCanal = Canal.get();
    Canal->Ouvrir();
    Canal->Pomper();
    TRef<IInterlocuteur> i = ImageDe(L.Get(), S->GetIdentifiant());
    Client = CreerProxyClient<IEssaiAvecProgression>(Fabrique->CreerInvocateur(i.Get(), S->GetIdentifiant(), 0, 0));
  }
  // The client goes first, while the channel still exists. The plain pointer is cleared before the
  // channel is destroyed, so it does not point at a dead object during the rest of the teardown.
  ~BancProgression() {
    Client = nullptr;
    PtrCanal = nullptr;
    Canal.reset();
    L->SetConnecte(false);
    S->SetConnecte(false);
  }
  // Looks at L's side, where the caller's factory stays registered while the server may still call
  // it. Empty means that the server holds it no longer.
  bool ReponsesVides() { return ImageDe(L.Get(), S->GetIdentifiant())->GetGestionnaireReponses()->EstVide(); }
};
}  // namespace

TEST(FabriqueProgression, LeServeurPiloteLaFenetreDuClient) {
  BancProgression b;
  TRef<TFabriqueEssai> f = NouveauRef<TFabriqueEssai>();
  b.Client->Compter(f.Get(), 3);
  // Calls to the asynchronous factory do not wait for an answer, so some may still be in the
  // channel when Compter returns. Pumping delivers them before the journal is read.
  b.Canal->Pomper();
  EXPECT_EQ(f->Async->Journal, (std::vector<String>{u"Instancier 1 ", u"SetTexteInfo 1 1/3", u"SetTexteInfo 1 2/3",
                                                    u"SetTexteInfo 1 3/3", u"Liberer 1 "}));
  ASSERT_EQ(f->Async->Liberees.size(), 1u);
  // Taken from Liberees because the handle is already gone from the map; the size check above
  // makes the index valid.
  const TProgressionSansFenetre& w = *f->Async->Liberees[0];
  // Over a proxy nobody could tell the handle of an interruption: the button is not offered.
  EXPECT_TRUE(w.Options() == (TKVPatienceOptions{KVPOInfinie}));
  EXPECT_EQ(w.Titre(), u"Calcul");
  EXPECT_EQ(w.TexteInfo(), u"3/3");
  // A display without end has no bounds: the handle does not send them.
  EXPECT_EQ(w.ValeurMin(), 0);
  EXPECT_EQ(w.ValeurMax(), 100);
  // The last value arrives even if it was being held back when the method ended, since releasing
  // the handle sends it first.
  EXPECT_EQ(w.Valeur(), 3);
  EXPECT_EQ(f->Async->NombreFenetres(), 0u);
  // The server released the factory at the end of the call: the registration is over.
  EXPECT_TRUE(b.ReponsesVides());
}

TEST(FabriqueProgression, SansFabriqueAsynchroneLeServeurRecoitNil) {
  BancProgression b;
  b.Client->Compter(nullptr, 1);
  TRef<TFabriqueProgressionSansFenetre> sans = NouveauRef<TFabriqueProgressionSansFenetre>();
  // This factory is not null but has no asynchronous form, and the server must receive null just
  // as for the call above. The two calls together make the count of 2.
  b.Client->Compter(sans.Get(), 1);
  EXPECT_EQ(b.Service->Nils, 2);
  EXPECT_TRUE(sans->Fenetres().empty());
}

TEST(FabriqueProgression, FabriqueGardeeParLeServeur) {
  BancProgression b;
  TRef<TFabriqueEssai> f = NouveauRef<TFabriqueEssai>();
  b.Client->Garder(f.Get());
  // Fatal, because the lines below dereference the kept factory.
  ASSERT_TRUE(b.Service->Garde);
  // The server's factory hands its asynchronous form back; each window has its own handle.
  EXPECT_TRUE(Supports<IFabriqueProgressionAsync>(b.Service->Garde->GetFabriqueAsync()));
  // Handles are numbered from 1 in order of creation, so "un" is 1 and "deux" is 2 in the checks
  // below.
  TRef<IProgression> p1 = b.Service->Garde->CreerProgression({}, u"un"_s);
  TRef<IProgression> p2 = b.Service->Garde->CreerProgression({}, u"deux"_s);
  p2->Afficher();
  // Until this runs, the calls made on p1 and p2 may not have reached the caller's windows.
  b.Canal->Pomper();
  ASSERT_EQ(f->Async->NombreFenetres(), 2u);
  EXPECT_EQ(f->Async->Fenetre(1)->Titre(), u"un");
  EXPECT_FALSE(f->Async->Fenetre(1)->EstAffichee());
  EXPECT_TRUE(f->Async->Fenetre(2)->EstAffichee());
  p2->Masquer();
  // Dropping the last reference releases handle 1 alone. Window 2 stays, and so does the
  // registration, because the service still keeps the factory.
  p1 = nullptr;
  b.Canal->Pomper();
  EXPECT_FALSE(f->Async->Fenetre(2)->EstAffichee());
  EXPECT_EQ(f->Async->NombreFenetres(), 1u);
  EXPECT_FALSE(b.ReponsesVides());
  // The window and the kept factory both have to go before the registration can end; with either
  // one left, the last check would fail.
  p2 = nullptr;
  b.Client->Relacher();
  b.Canal->Pomper();
  EXPECT_EQ(f->Async->NombreFenetres(), 0u);
  EXPECT_TRUE(b.ReponsesVides());
}

TEST(FabriqueProgression, DescriptionDuParametre) {
  // Methods 0 to 2 are QueryInterface, _AddRef and _Release, so 3 is the first method of the
  // interface itself, Compter, and parameter 0 is its factory.
  const auto& s = *InfoService_IEssaiAvecProgression().Methodes[3].Parametres[0].Serialisateur;
  EXPECT_EQ(s.NomClasse(), u"TSerialisateurFabriqueProgression");
  TDescriptionSerialisateur d = s.Description();
  // The parameter is declared with the synchronous interface, while the service described is the
  // asynchronous one, which is what is called across the channel.
  EXPECT_EQ(d.Guid, IFabriqueProgression::IID);
  ASSERT_TRUE(d.InfoService);
  EXPECT_EQ(d.InfoService->GuidService, IFabriqueProgressionAsync::IID);
  // Method order is wire protocol.
  const std::vector<String> noms = {
      u"QueryInterface", u"_AddRef",      u"_Release",  u"Instancier",   u"Liberer",      u"Afficher",  u"Masquer",
      u"SetChangeTitre", u"SetTexteInfo", u"SetValeur", u"SetValeurMin", u"SetValeurMax", u"SetOptions"};
  const auto& m = InfoService_IFabriqueProgressionAsync().Methodes;
  // Fatal, so that the loop does not index past the shorter of the two lists.
  ASSERT_EQ(m.size(), noms.size());
  for (size_t k = 0; k < noms.size(); ++k) EXPECT_EQ(m[k].Nom, noms[k]) << k;
}

namespace {
// The time of the handles under test: a clock that moves only when told, and
// timers that tick when it passes their moment.
class TTempsEssai {
 public:
  // A timer enters the clock's list by plain pointer when it is made and removes itself when
  // destroyed, so the clock must outlive its timers.
  class TMinuterie : public TMinuterieBoucle {
   public:
    TMinuterie(TTempsEssai& ATemps, TypeMessageBoucle ATop) : FTemps(ATemps), FTop(std::move(ATop)) {}
    ~TMinuterie() override { std::erase(FTemps.FMinuteries, this); }
    uint32_t GetIntervalle() const noexcept override { return FIntervalle; }
    // Counts the new period from the current time, whatever was left of the old one. An interval
    // of 0 stops the timer, because Avancer skips it.
    void SetIntervalle(uint32_t AIntervalleMs) override {
      FIntervalle = AIntervalleMs;
      FEcheance = FTemps.FMaintenant + AIntervalleMs;
    }
    TTempsEssai& FTemps;
    TypeMessageBoucle FTop;
    uint32_t FIntervalle = 0;
    int64_t FEcheance = 0;
  };
  TTempsProgression Temps() {
    // Both functions hold a pointer to this object, so it must neither move nor die before the
    // factory and handles that use them.
    return {[this] { return FMaintenant; },
            [this](TypeMessageBoucle ATop) {
              auto m = std::make_unique<TMinuterie>(*this, std::move(ATop));
              // The pointer is noted before ownership passes to the caller; moving the unique_ptr
              // does not move the timer, so it stays valid.
              FMinuteries.push_back(m.get());
              return std::unique_ptr<TMinuterieBoucle>(std::move(m));
            }};
  }
  // Moves the clock on, running each timer when its moment comes.
  void Avancer(int64_t ADelai) {
    // With one timer of 250 ms, Avancer(600) runs it at 250 and at 500 and leaves the clock at
    // 600. A moment that falls exactly on the end still counts.
    const int64_t LFin = FMaintenant + ADelai;
    for (;;) {
      TMinuterie* LProchaine = nullptr;
      // Searched afresh on every turn because a callback may stop, restart, create or destroy
      // timers. With equal moments the timer created first runs first.
      for (TMinuterie* m : FMinuteries)
        if (m->FIntervalle != 0 && m->FEcheance <= LFin && (!LProchaine || m->FEcheance < LProchaine->FEcheance))
          LProchaine = m;
      if (!LProchaine) break;
      // The clock is set to the timer's own moment before the callback, which would otherwise read
      // a time too early.
      FMaintenant = LProchaine->FEcheance;
      // The next moment is set before the callback. If the callback calls SetIntervalle, its
      // choice then stands, and if it destroys the timer, nothing here touches it afterwards.
      LProchaine->FEcheance += LProchaine->FIntervalle;
      LProchaine->FTop();
    }
    FMaintenant = LFin;
  }
  // A stopped timer remains in the list until its owner destroys it, so the size of the list would
  // not give this number.
  int32_t MinuteriesArmees() const {
    return static_cast<int32_t>(
        std::count_if(FMinuteries.begin(), FMinuteries.end(), [](const TMinuterie* m) { return m->FIntervalle != 0; }));
  }
  int64_t FMaintenant = 1'000'000;
  std::vector<TMinuterie*> FMinuteries;
};

// An asynchronous factory that writes down every call; with ALocale it is of the same process.
template <class I>
class TFabriqueJournal : public TImplemente<TObjetInterfacable, I> {
 public:
  TFabriqueJournal() : TImplemente<TObjetInterfacable, I>(true) {}
  using TObjetInterfacable::Liberer;  // the object's, beside the display's
  void Instancier(int32_t AObjet) override { Noter(Format(u"Instancier %d", AObjet)); }
  void Liberer(int32_t AObjet) override { Noter(Format(u"Liberer %d", AObjet)); }
  void Afficher(int32_t AObjet) override { Noter(Format(u"Afficher %d", AObjet)); }
  void Masquer(int32_t AObjet) override { Noter(Format(u"Masquer %d", AObjet)); }
  void SetChangeTitre(int32_t AObjet, const String& ATitre) override {
    Noter(Format(u"SetChangeTitre %d %s", AObjet, ATitre));
  }
  void SetTexteInfo(int32_t AObjet, const String& ATexte) override {
    Noter(Format(u"SetTexteInfo %d %s", AObjet, ATexte));
  }
  void SetValeur(int32_t AObjet, int32_t AValeur) override { Noter(Format(u"SetValeur %d %d", AObjet, AValeur)); }
  void SetValeurMin(int32_t AObjet, int32_t AValeur) override { Noter(Format(u"SetValeurMin %d %d", AObjet, AValeur)); }
  void SetValeurMax(int32_t AObjet, int32_t AValeur) override { Noter(Format(u"SetValeurMax %d %d", AObjet, AValeur)); }
  void SetOptions(int32_t AObjet, uint8_t AOptions) override {
    // The byte is widened so that it is written as a number: the interruption option alone gives
    // 1.
    Noter(Format(u"SetOptions %d %d", AObjet, int32_t(AOptions)));
  }
  void Noter(const String& ATexte) { Journal.push_back(ATexte); }
  std::vector<String> Journal;
};

class TFabriqueJournalLocale : public TFabriqueJournal<IFabriqueProgressionAsyncLocale> {
 public:
  // Counts the questions instead of writing them in the journal, so a test can tell an answer
  // given by the handle itself from one asked of the display.
  bool Interruption(int32_t) override {
    ++Questions;
    return Interrompue;
  }
  void NettoyerInterruption(int32_t) override { Interrompue = false; }
  TRect GetScreenRect(int32_t) override { return {10, 20, 110, 70}; }
  bool Interrompue = false;
  int Questions = 0;
};

struct CasLimitation {
  const char* Nom;
  bool Locale;
  TKVPatienceOptions Options;
  // Plays the calls on the handle and the passing of time. Checks on the handle's own state are
  // made inside, since it is released straight afterwards.
  std::function<void(IProgression&, TTempsEssai&)> Jouer;
  std::vector<String> Attendu;  // after Instancier and what creation sends, until the handle is released
};

TEST(ProgressionFabriqueAsync, LimitationEtValeursRetenues) {
  const std::vector<CasLimitation> LCas = {
      {"un premier zero ne part pas", false, {}, [](IProgression& p, TTempsEssai&) { p.SetValeur(0); }, {}},
      {"dix valeurs en 250 ms: la premiere part, puis la borne atteinte",
       false,
       {},
       [](IProgression& p, TTempsEssai& t) {
         // The 5 leaves at once. The values 10 to 50 come between 20 and 180 ms, inside the 250 ms
         // period, and are held, each replacing the one before.
         for (int32_t i = 1; i <= 10; ++i) {
           p.SetValeur(i * 5);
           t.Avancer(20);
         }
         // At 200 ms the 150 is cut to the maximum 100, and a limit that is reached is sent
         // without waiting. It replaces the held 50, so the next second sends nothing more.
         p.SetValeur(150);
         EXPECT_EQ(p.GetValeur(), 100);
         t.Avancer(1000);
       },
       {u"SetValeur 1 5", u"SetValeur 1 100"}},
      {"la valeur retenue part a la fin de la periode",
       false,
       {},
       [](IProgression& p, TTempsEssai& t) {
         // The 10 leaves at 0 ms. At 100 ms the 20 is held and then replaced by 30, with 150 ms of
         // the period left. At 249 ms the timer is still armed; at 250 ms it sends 30 and stops.
         p.SetValeur(10);
         t.Avancer(100);
         p.SetValeur(20);
         p.SetValeur(30);
         t.Avancer(149);
         EXPECT_EQ(t.MinuteriesArmees(), 1);
         t.Avancer(1);
         EXPECT_EQ(t.MinuteriesArmees(), 0);
         t.Avancer(1000);
       },
       {u"SetValeur 1 10", u"SetValeur 1 30"}},
      {"la valeur retenue part avant l'affichage, le masquage et la liberation",
       false,
       {},
       [](IProgression& p, TTempsEssai&) {
         // The clock does not move, so nothing here leaves because time has passed. The held 20
         // goes before Afficher and the 30 before Masquer, which keeps the display's order right;
         // repeating either call sends nothing. The 40 goes when the handle is released.
         p.SetValeur(10);
         p.SetValeur(20);
         p.Afficher();
         p.Afficher();
         p.SetValeur(30);
         p.Masquer();
         p.Masquer();
         p.SetValeur(40);
       },
       {u"SetValeur 1 10", u"SetValeur 1 20", u"Afficher 1", u"SetValeur 1 30", u"Masquer 1", u"SetValeur 1 40"}},
      {"le minimum atteint part aussitot; une valeur egale a la derniere envoyee ne part pas",
       false,
       {},
       [](IProgression& p, TTempsEssai& t) {
         // Raising the minimum to 10 lifts the value with it. After 50 has been sent, -4 is cut to
         // 10 and leaves at once as the minimum, though the period is not over. The following 10
         // equals the last value sent and is dropped.
         p.SetValeurMin(10);
         EXPECT_EQ(p.GetValeur(), 10) << "raised, not sent";
         p.SetValeur(50);
         p.SetValeur(-4);
         p.SetValeur(10);
         t.Avancer(1000);
       },
       {u"SetValeurMin 1 10", u"SetValeur 1 50", u"SetValeur 1 10"}},
      {"sans fin: ni bornes ni limites envoyees",
       false,
       {KVPOInfinie},
       [](IProgression& p, TTempsEssai&) {
         // Without an end the limits are ignored and not sent: the range stays 0 to 2147483647, so
         // 1000 passes uncut although a maximum of 50 was asked for.
         p.SetValeurMin(5);
         p.SetValeurMax(50);
         EXPECT_EQ(p.GetValeurMin(), 0);
         EXPECT_EQ(p.GetValeurMax(), 2147483647);
         p.SetValeur(1000);
         EXPECT_EQ(p.GetValeur(), 1000);
       },
       {u"SetValeur 1 1000"}},
      {"decroissant: Incrementer de 3 a 10 envoie 7",
       false,
       {KVPODecroissant},
       [](IProgression& p, TTempsEssai& t) {
         // Incrementing goes downwards: 10 - 3 = 7, then 7 - 30 = -23, cut to the minimum 0. The
         // two waits of 250 ms let the period end, so that 7 is not held.
         p.SetValeur(10);
         t.Avancer(250);
         p.Incrementer(3);
         t.Avancer(250);
         p.Incrementer(30);
       },
       {u"SetValeur 1 10", u"SetValeur 1 7", u"SetValeur 1 0"}},
      {"sans cote local, l'interruption est retiree des options, a la creation et ensuite",
       false,
       {KVPOAvecInterruption, KVPOInfinie},
       [](IProgression& p, TTempsEssai&) {
         EXPECT_EQ(p.GetOptions(), TKVPatienceOptions{KVPOInfinie});
         // Once the interruption is removed this equals the options already in force, so nothing
         // is sent. The next call leaves another set and is sent as 32.
         p.SetOptions({KVPOAvecInterruption, KVPOInfinie});
         p.SetOptions({KVPOAvecInterruption, KVPOChiffreProgression});
         EXPECT_EQ(p.GetOptions(), TKVPatienceOptions{KVPOChiffreProgression});
         EXPECT_EQ(p.GetScreenRect(), TRect()) << "no local side: an empty rectangle";
       },
       {u"SetOptions 1 32"}},
      {"avec un cote local, l'interruption reste",
       true,
       {KVPOAvecInterruption},
       [](IProgression& p, TTempsEssai&) {
         // With a local side the question can be answered, so the option is kept, and the
         // rectangle comes from GetScreenRect of the local factory.
         EXPECT_EQ(p.GetOptions(), TKVPatienceOptions{KVPOAvecInterruption});
         EXPECT_EQ(p.GetScreenRect(), TRect(10, 20, 110, 70));
       },
       {}},
  };
  for (const CasLimitation& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Declared before the factory and the handle, so it is destroyed after them and their timers
    // can still remove themselves from its list.
    TTempsEssai LTemps;
    TRef<TFabriqueJournal<IFabriqueProgressionAsync>> LSimple =
        NouveauRef<TFabriqueJournal<IFabriqueProgressionAsync>>();
    TRef<TFabriqueJournalLocale> LLocale = NouveauRef<TFabriqueJournalLocale>();
    std::vector<String>& LJournal = c.Locale ? LLocale->Journal : LSimple->Journal;
    // Both journals exist in every case, but only the chosen one is given to the factory. With the
    // plain one, the handle finds no local side.
    TRef<IFabriqueProgressionAsync> LAsync =
        c.Locale ? TRef<IFabriqueProgressionAsync>(LLocale.Get()) : TRef<IFabriqueProgressionAsync>(LSimple.Get());
    TRef<IFabriqueProgression> f = CreerFabriqueProgression(LAsync, LTemps.Temps());
    TRef<IProgression> p = f->CreerProgression(c.Options, String());
    std::vector<String> LAttendu = {u"Instancier 1"};
    // Works out what creation itself must send: the interruption option is taken out unless the
    // factory is local, and a set left without bits is not sent at all.
    TKVPatienceOptions LOptions = c.Locale ? c.Options : c.Options.Sans(KVPOAvecInterruption);
    if (LOptions.Bits != 0) LAttendu.push_back(Format(u"SetOptions 1 %d", int32_t(LOptions.Bits)));
    c.Jouer(*p, LTemps);
    // Releasing the handle has to come before the comparison, because it sends a value still held
    // back and then Liberer.
    p = nullptr;
    LAttendu.insert(LAttendu.end(), c.Attendu.begin(), c.Attendu.end());
    LAttendu.push_back(u"Liberer 1");
    EXPECT_EQ(LJournal, LAttendu);
    EXPECT_TRUE(LTemps.FMinuteries.empty()) << "the handle's timer goes with it";
  }
}

TEST(ProgressionFabriqueAsync, InterruptionTitreEtNumeros) {
  TTempsEssai LTemps;
  TRef<TFabriqueJournalLocale> LLocale = NouveauRef<TFabriqueJournalLocale>();
  TRef<IFabriqueProgression> f =
      CreerFabriqueProgression(TRef<IFabriqueProgressionAsync>(LLocale.Get()), LTemps.Temps());
  // Compared as IInterface pointers reached through the same base. An object with several
  // interfaces can have a different address for each, so other casts could differ for the same
  // object.
  EXPECT_EQ(f->GetFabriqueAsync().Get(),
            static_cast<IInterface*>(static_cast<IFabriqueProgressionAsync*>(LLocale.Get())));
  TRef<IProgression> p = f->CreerProgression({KVPOAvecInterruption}, u"Calcul"_s);
  TRef<IProgression> q = f->CreerProgression({}, String());
  LLocale->Interrompue = true;
  // A hidden handle answers false without asking its display.
  EXPECT_FALSE(p->InterruptionDemandee());
  EXPECT_EQ(LLocale->Questions, 0);
  p->Afficher();
  // Once the window is shown the question goes to the display, which answers from Interrompue;
  // clearing it below turns the answer back to false.
  EXPECT_TRUE(p->InterruptionDemandee());
  p->NettoyerInterruption();
  EXPECT_FALSE(p->InterruptionDemandee());
  p->SetTitre(u"Titre"_s);
  p->SetTexteInfo(u"Texte"_s);
  // Repeated texts are sent again, unlike repeated values or a second Afficher, so the journal
  // holds this line twice.
  p->SetTexteInfo(u"Texte"_s);
  // Just the second handle is released. The first is still alive when the journal is compared, so
  // no "Liberer 1" is expected.
  q = nullptr;
  EXPECT_EQ(LLocale->Journal, (std::vector<String>{u"Instancier 1", u"SetOptions 1 1", u"SetChangeTitre 1 Calcul",
                                                   u"Instancier 2", u"Afficher 1", u"SetChangeTitre 1 Titre",
                                                   u"SetTexteInfo 1 Texte", u"SetTexteInfo 1 Texte", u"Liberer 2"}));
}
}  // namespace
