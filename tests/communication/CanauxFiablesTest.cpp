// The channels of a listening end point against peers that come and go, stay
// silent, stall or send too much before they are vouched for: identities never
// reused, openings always pending, limits before confirmation, deadlines on an
// injected clock, traced closes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Outils.h"
#include "base/ConstantesProtocole.h"
#include "base/GrandsBlocs.h"
#include "platform/TubesLocaux.h"

namespace {
const String CNomTubeFiabilite = u"\\\\.\\pipe\\OrvikTessaline\\Essais\\Fiabilite";

TRef<IPointDAttacheCanauxCommunication> ServeurFiable() {
  return NouveauRef<TPointDAttacheServeurTubesNommes>(true, CNomTubeFiabilite, 0x40080003u, 0u, 255u, 65536u, 65536u,
                                                      50u, u"D:(A;;GA;;;OW)");
}

std::string CheminFiable() {
  int32_t c;
  return CheminTubeLocal(ChaineVersUtf8(CNomTubeFiabilite), c);
}

int Connecter() { return ConnecterSocketLocal(CheminFiable()); }

// The 16-byte header of a framed message of ALongueur bytes, alone.
TBytes EnTete(uint64_t ALongueur) {
  TBytes r(16, 0);
  const uint64_t LChamp = ALongueur * ConstantesProtocole::CMultiplicateurLongueurTrame;
  for (int i = 0; i < 8; ++i) {
    r[i] = static_cast<uint8_t>(ConstantesProtocole::CMarqueurTrame >> (8 * i));
    r[8 + i] = static_cast<uint8_t>(LChamp >> (8 * i));
  }
  return r;
}

// The sequencer's commands object of the tests: runs a function on the loop's thread.
class TCommandeEssai : public TParamOperationOverlapped {
 public:
  explicit TCommandeEssai(std::function<void()> AFaire) : FFaire(std::move(AFaire)) {}
  void Terminer(int32_t, uint32_t) override { FFaire(); }

 private:
  std::function<void()> FFaire;
};

// A clock the test moves: APas ms more every real millisecond, the loop woken
// at each step; a command is posted once the time reaches AFin. The clock
// keeps step with the loop: it moves on once the loop has read it since the
// last step (or after 10 real ms without a read, for a loop that has no
// deadline to look at), so a loop that a loaded machine slows down never falls
// more than a step or so behind.
class THorlogeFiabilite {
 public:
  explicit THorlogeFiabilite(TSequenceurCommunication& ASequenceur) : FSequenceur(ASequenceur) {
    ASequenceur.SetHorloge([this] {
      ++FLectures;
      return Maintenant.load();
    });
  }
  ~THorlogeFiabilite() { Arreter(); }
  // APret: the end is signalled only once it holds too (what the sequencer must
  // have done by then, however slowly a loaded machine runs its thread).
  // ADepart: the clock stands still until it holds (or for 5 s at most), so that
  // what the sequencer does "at once" is seen at one instant however the
  // threads are scheduled.
  void Demarrer(int64_t AFin, int64_t APas = 1000, std::function<bool()> APret = {},
                std::function<bool()> ADepart = {}) {
    FFin = AFin;
    FPas = APas;
    FPret = std::move(APret);
    FDepart = std::move(ADepart);
    FThread = std::thread([this] {
      const auto LLimiteDepart = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (FDepart && !FArret && !FDepart() && std::chrono::steady_clock::now() < LLimiteDepart) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        FSequenceur.Reveiller();
      }
      while (!FArret) {
        const uint64_t LLues = FLectures.load();
        const auto LAuPlusTard = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        do std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the pace of the injected clock
        while (!FArret && FLectures.load() == LLues && std::chrono::steady_clock::now() < LAuPlusTard);
        const int64_t t = Maintenant += FPas;
        if (t >= FFin && (!FPret || FPret()) && !FFinSignalee.exchange(true))
          FSequenceur.SignalerCommandes();
        else
          FSequenceur.Reveiller();
      }
    });
  }
  void Arreter() {
    FArret = true;
    if (FThread.joinable()) FThread.join();
  }
  std::atomic<int64_t> Maintenant{1'000'000};

 private:
  TSequenceurCommunication& FSequenceur;
  std::atomic<bool> FArret{false};
  std::atomic<bool> FFinSignalee{false};
  std::atomic<uint64_t> FLectures{0};
  int64_t FFin = 0;
  int64_t FPas = 1000;
  std::function<bool()> FPret;
  std::function<bool()> FDepart;
  std::thread FThread;
};

class CanauxFiables : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVIK_RUNTIME_DIR", RepertoireTemporaire().c_str(), 1);
    FAbonne = NouveauRef<TAbonneTest>();
  }
  void TearDown() override {
    for (int fd : FPairs) close(fd);
  }
  int Pair() {
    FPairs.push_back(Connecter());
    return FPairs.back();
  }
  std::vector<std::string> Traces() const {
    std::vector<std::string> r;
    for (const auto& e : FAbonne->Evenements)
      if (e.starts_with("trace:")) r.push_back(e.substr(6));
    return r;
  }
  TRef<TAbonneTest> FAbonne;
  std::vector<int> FPairs;
  TChienDeGarde FGarde{60};
};
}  // namespace

TEST_F(CanauxFiables, AClosedChannelNeverNamesTheNextOneOnTheSameDescriptor) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  TypeCanal LPremier = CCanalAucun;
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture" && LPremier == CCanalAucun) {
      LPremier = FAbonne->Canal;
      close(FPairs.back());  // the peer leaves: read of 0 bytes, closed
      FPairs.pop_back();
    } else if (e == "fermeture" && FAbonne->Canal == LPremier) {
      // Late requests of the service for the closed channel, its descriptor now a pending opening's.
      EXPECT_EQ(seq.NbOuverturesEnCours(), 2u);
      seq.DemanderEnvoiDonnees(LPremier, TBytes(496, 7), 3);
      seq.DemanderFermetureCanal(LPremier, u"trop tard");
      EXPECT_EQ(seq.NbOuverturesEnCours(), 2u);
      Pair();
    } else if (e == "ouverture") {
      EXPECT_NE(FAbonne->Canal, LPremier);
      seq.DemanderArret(true);
    }
  };
  seq.Initialiser();
  Pair();
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(
      FAbonne->Evenements,
      (std::vector<std::string>{
          "fin-init", "ouverture", "fermeture", "erreur:canal:Impossible d'accéder à un canal de communication fermé.",
          "erreur:canal:trop tard", "erreur:canal:Impossible d'accéder à un canal de communication fermé.", "ouverture",
          "fermeture-autre", "fermeture-autre", "fermeture"}));
}

namespace {
// A listening end point whose openings fail as scripted after the first: each
// failure is a code of the port returned at the start of the opening.
class TPointDAttacheDefaillant : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheDefaillant() : TImplemente(true), FServeur(ServeurFiable()) {}
  bool GetVerrouille() override { return FServeur->GetVerrouille(); }
  void SetVerrouille(bool AValeur) override { FServeur->SetVerrouille(AValeur); }
  int32_t Initialiser(TPortCompletion* APort) override { return FServeur->Initialiser(APort); }
  int32_t Finaliser() override { return FServeur->Finaliser(); }
  int32_t OuvrirCanal(TPortCompletion* APort, OVERLAPPED* AOverlapped, uint8_t* ATampon, TypeCanal& ACanal) override {
    Appels.push_back(Horloge ? Horloge() : 0);
    NbAppels = Appels.size();
    if (Appels.size() > 1 && Appels.size() <= 1 + Echecs) return CodeDepuisErrno(EMFILE);
    return FServeur->OuvrirCanal(APort, AOverlapped, ATampon, ACanal);
  }
  bool DecrireCanal(TypeCanal ACanal, String& ADescription) override {
    return FServeur->DecrireCanal(ACanal, ADescription);
  }
  int32_t FermerCanal(TypeCanal ACanal) override { return FServeur->FermerCanal(ACanal); }
  bool EstEnModeMessage() override { return false; }

  size_t Echecs = 0;
  std::vector<int64_t> Appels;      // the clock at each opening
  std::atomic<size_t> NbAppels{0};  // the same count, for other threads
  std::function<int64_t()> Horloge;

 private:
  TRef<IPointDAttacheCanauxCommunication> FServeur;
};
}  // namespace

TEST_F(CanauxFiables, AFailedOpeningIsReplacedAtOnceThenAfterGrowingDelays) {
  TRef<TPointDAttacheDefaillant> p = NouveauRef<TPointDAttacheDefaillant>();
  p->Echecs = 4;
  TSequenceurCommunication seq(p.Get(), FAbonne.Get(), true);
  THorlogeFiabilite h(seq);
  p->Horloge = [&] { return h.Maintenant.load(); };
  seq.SetParamCommandes(new TCommandeEssai([&] { Pair(); }));
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  // Openings 2 to 5 fail; the 6th waits; a peer comes once the clock has run 20 s.
  // The clock starts once the first failure is replaced (a replacement that
  // waited for the clock would show as a later instant).
  h.Demarrer(
      h.Maintenant + 20000, 1000, [&] { return p->NbAppels >= 6; }, [&] { return p->NbAppels >= 3; });
  seq.Boucler();
  h.Arreter();
  seq.Finaliser();
  seq.DetruireParamCommandes();
  ASSERT_GE(p->Appels.size(), 6u);
  const auto& t = p->Appels;
  EXPECT_EQ(t[2], t[1]);       // the first failure replaced at once
  EXPECT_GE(t[3] - t[2], 50);  // then after 50 ms, 100 ms, 200 ms at least (the clock moves by whole seconds)
  EXPECT_GE(t[4] - t[3], 100);
  EXPECT_GE(t[5] - t[4], 200);
  std::vector<std::string> LErreurs;
  for (const auto& e : FAbonne->Evenements)
    if (e.starts_with("erreur:-1")) LErreurs.push_back(e);
  EXPECT_EQ(LErreurs.size(), 4u);
  EXPECT_EQ(std::count(FAbonne->Evenements.begin(), FAbonne->Evenements.end(), "ouverture"), 1);
  EXPECT_EQ(seq.NbOuverturesEnCours(), 0u);
}

TEST_F(CanauxFiables, AnOpeningThatNeverWorkedIsNotReplaced) {
  // The name is served by another server: the end point fails at once, twice, and the loop ends.
  int32_t code;
  const int ecoute = CreerEcouteTubeLocal(CheminFiable(), false, false, code);
  ASSERT_GE(ecoute, 0);
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  FermerEcouteTubeLocal(ecoute, CheminFiable());
  EXPECT_EQ(std::count_if(FAbonne->Evenements.begin(), FAbonne->Evenements.end(),
                          [](const std::string& e) { return e.starts_with("erreur:-1"); }),
            2);
}

TEST_F(CanauxFiables, ChannelWithoutConfirmationClosedAtTheDeclarationDeadline) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  seq.SetLimites({30000, 0, 0, 0});
  THorlogeFiabilite h(seq);
  int64_t LOuverture = 0, LFermeture = 0;
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") LOuverture = h.Maintenant;
    if (e.starts_with("trace:")) LFermeture = h.Maintenant;
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  Pair();
  // Small steps: a loaded machine that lets the loop lag a few real milliseconds behind the
  // clock's thread still sees the close within a few steps of the deadline.
  h.Demarrer(INT64_MAX, 100);
  seq.Boucler();
  h.Arreter();
  seq.Finaliser();
  EXPECT_GE(LFermeture - LOuverture, 30000);
  EXPECT_LE(LFermeture - LOuverture, 35000);
  EXPECT_EQ(Traces(), std::vector<std::string>{"Canal fermé (" + PairLocal() +
                                               ") : aucune déclaration reçue dans le délai de 30 s."});
  // The peer sees the close.
  char c;
  EXPECT_EQ(read(FPairs.back(), &c, 1), 0);
}

TEST_F(CanauxFiables, AConfirmedChannelHasNoDeclarationDeadlineAndNoLowerCap) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  seq.SetLimites({30000, 0, 1000, 0});
  THorlogeFiabilite h(seq);
  int fd = -1;
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      seq.ConfirmerCanal(FAbonne->Canal);
      const TBytes t = Trame(TBytes(5000, 1));
      ASSERT_EQ(write(fd, t.data(), t.size()), ssize_t(t.size()));
    }
  };
  seq.SetParamCommandes(new TCommandeEssai([&] { seq.DemanderArret(true); }));
  seq.Initialiser();
  fd = Pair();
  h.Demarrer(h.Maintenant + 90000);
  seq.Boucler();
  h.Arreter();
  seq.Finaliser();
  seq.DetruireParamCommandes();
  EXPECT_EQ(FAbonne->Evenements, (std::vector<std::string>{"fin-init", "ouverture", "reception:5000", "fermeture-autre",
                                                           "fermeture-autre", "fermeture"}));
}

// A client declares itself as its channel opens and gets its key only at login: declared, its channel has
// no deadline (here 90 s pass), while the lower cap still holds until it is confirmed.
TEST_F(CanauxFiables, ADeclaredChannelHasNoDeadlineButKeepsTheLowerCap) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  seq.SetLimites({30000, 0, 1000, 0});
  THorlogeFiabilite h(seq);
  int fd = -1;
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") seq.ConfirmerCanal(FAbonne->Canal, TypeConfirmationCanal::tctDeclare);
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.SetParamCommandes(new TCommandeEssai([&] {
    EXPECT_TRUE(Traces().empty()) << "still open after 90 s";
    const TBytes t = Trame(TBytes(5000, 1));
    ASSERT_EQ(write(fd, t.data(), t.size()), ssize_t(t.size()));
  }));
  seq.Initialiser();
  fd = Pair();
  h.Demarrer(h.Maintenant + 90000);
  seq.Boucler();
  h.Arreter();
  seq.Finaliser();
  seq.DetruireParamCommandes();
  ASSERT_EQ(Traces().size(), 1U);
  EXPECT_TRUE(Traces()[0].starts_with("Canal fermé (" + PairLocal() + ") : message de 5000 octets")) << Traces()[0];
}

TEST_F(CanauxFiables, BeforeConfirmationAMessageAboveTheCapClosesTheChannel) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  seq.SetLimites({0, 0, 1000, 0});
  FAbonne->Action = [&](const std::string& e) {
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  const int fd = Pair();
  // A header announcing 64 MiB: refused at once, nothing is made ready for it.
  const TBytes t = Trame(TBytes(999, 1)) + EnTete(64 << 20);
  ASSERT_EQ(write(fd, t.data(), t.size()), ssize_t(t.size()));
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{"fin-init", "ouverture", "reception:999",
                                      "trace:Canal fermé (" + PairLocal() +
                                          ") : message de 67108864 octets annoncé avant la déclaration du pair (1000 "
                                          "au plus).",
                                      "erreur:canal:En-tête de message incorrect.", "fermeture", "fermeture-autre",
                                      "fermeture-autre"}));
}

// Caps of the channels waiting for their peer's declaration: two wait, a third
// comes. When the total is reached, the oldest silent one makes room; when both
// have spoken, the newer one is turned away; a peer (here an account, every
// channel of the test being its own) at its own cap is turned away whatever the total.
TEST_F(CanauxFiables, CapsOfUnconfirmedChannelsInTotalAndPerPeer) {
  struct TCas {
    const char* Nom;
    TypeLimitesCanaux Limites;
    bool Parler;  // the two first send a message first
    std::string Trace;
    std::vector<std::string> Erreurs;  // told to the subscriber
    int Ouvertures;
  };
  const TCas LCas[] = {
      {"the oldest silent one makes room",
       {0, 0, 0, 2},
       false,
       "canal silencieux fermé pour faire place, 2 canaux attendent la déclaration de leur pair.",
       {"erreur:canal:canal silencieux fermé pour faire place, 2 canaux attendent la déclaration de leur pair."},
       3},
      {"all have spoken: the newer one is turned away",
       {0, 0, 0, 2},
       true,
       "connexion refusée, 2 canaux attendent déjà la déclaration de leur pair.",
       {},
       2},
      {"a peer at its own cap is turned away",
       {0, 0, 0, 0, 2},
       false,
       "connexion refusée, 2 canaux de ce pair attendent déjà sa déclaration.",
       {},
       2},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FAbonne = NouveauRef<TAbonneTest>();
    TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
    seq.SetLimites(c.Limites);
    int LOuvertures = 0, LReceptions = 0;
    bool LArret = false;
    FAbonne->Action = [&](const std::string& e) {
      if (e == "ouverture" && ++LOuvertures == 2 && !c.Parler) Pair();
      if (e.starts_with("reception:") && ++LReceptions == 2) Pair();
      if (!LArret && (LOuvertures == 3 || (e.starts_with("trace:") && c.Ouvertures == 2))) {
        LArret = true;
        seq.DemanderArret(true);
      }
    };
    seq.Initialiser();
    for (int i = 0; i < 2; ++i) {
      const int fd = Pair();
      if (c.Parler) {
        const TBytes t = Trame(TBytes(1, 1));
        ASSERT_EQ(write(fd, t.data(), t.size()), ssize_t(t.size()));
      }
    }
    seq.Boucler();
    seq.Finaliser();
    EXPECT_EQ(Traces(), std::vector<std::string>{"Canal fermé (" + PairLocal() + ") : " + c.Trace});
    EXPECT_EQ(LOuvertures, c.Ouvertures);
    std::vector<std::string> LErreurs;
    for (const auto& e : FAbonne->Evenements)
      if (e.starts_with("erreur:")) LErreurs.push_back(e);
    EXPECT_EQ(LErreurs, c.Erreurs);
    for (int fd : FPairs) close(fd);
    FPairs.clear();
  }
}

// Confirmed channels of one peer are capped: the one confirmed past the cap is closed.
TEST_F(CanauxFiables, ConfirmedChannelsOfOnePeerAreCapped) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  TypeLimitesCanaux LLimites;
  LLimites.NbMaxCanauxParPair = 1;
  seq.SetLimites(LLimites);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") seq.ConfirmerCanal(FAbonne->Canal);
    if (e.starts_with("trace:")) seq.DemanderArret(true);
  };
  seq.Initialiser();
  Pair();
  Pair();
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(Traces(),
            std::vector<std::string>{"Canal fermé (" + PairLocal() + ") : ce pair a déjà 1 canaux confirmés."});
  EXPECT_EQ(std::count(FAbonne->Evenements.begin(), FAbonne->Evenements.end(), "ouverture"), 2);
}

// Two confirmed peers each announce 8 MiB and send 100 KiB: what their arrays
// hold passes the cap of the peer (or of the end point), and the one whose
// array grew past it is closed.
TEST_F(CanauxFiables, BytesHeldForIncompleteMessagesAreCappedPerPeerAndPerEndPoint) {
  struct TCas {
    const char* Nom;
    uint64_t ParPair, ParPointDAttache;
    std::string Trace;
  };
  const TCas LCas[] = {
      {"per peer", 3 << 20, 0, "messages incomplets de ce pair au-delà de 3145728 octets."},
      {"per end point", 0, 3 << 20, "messages incomplets du point d'attache au-delà de 3145728 octets."},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FAbonne = NouveauRef<TAbonneTest>();
    TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
    TypeLimitesCanaux LLimites;
    LLimites.TailleMaxIncompletsParPair = c.ParPair;
    LLimites.TailleMaxIncompletsParPointDAttache = c.ParPointDAttache;
    seq.SetLimites(LLimites);
    std::vector<std::thread> LEcrivains;
    FAbonne->Action = [&](const std::string& e) {
      if (e == "ouverture") {
        seq.ConfirmerCanal(FAbonne->Canal);
        const int fd = FPairs[LEcrivains.size()];
        LEcrivains.emplace_back([fd] {
          // The channel may close before all is written.
          const TBytes t = EnTete(8 << 20) + TBytes(100 << 10, 3);
          send(fd, t.data(), t.size(), MSG_NOSIGNAL);
        });
      }
      if (e.starts_with("trace:")) seq.DemanderArret(true);
    };
    seq.Initialiser();
    Pair();
    Pair();
    seq.Boucler();
    for (auto& t : LEcrivains) t.join();
    seq.Finaliser();
    EXPECT_EQ(Traces(), std::vector<std::string>{"Canal fermé (" + PairLocal() + ") : " + c.Trace});
    for (int fd : FPairs) close(fd);
    FPairs.clear();
  }
}

// A peer, even vouched for, that drips one byte every two seconds into a
// message: each byte restarts no clock, the message is given up once it has
// taken its delay plus a second per DebitMinMessage bytes received.
TEST_F(CanauxFiables, AMessageDrippedByteByByteIsGivenUpAtItsDeadline) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  TypeLimitesCanaux LLimites;
  LLimites.DelaiMessage = 10000;
  LLimites.DebitMinMessage = 1000;
  seq.SetLimites(LLimites);
  THorlogeFiabilite h(seq);
  std::atomic<bool> LFin{false};
  std::thread LEcrivain;
  int64_t LFermeture = 0;
  int fd = -1;
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      seq.ConfirmerCanal(FAbonne->Canal);
      LEcrivain = std::thread([&] {
        const TBytes t = EnTete(100) + TBytes(1, 3);
        EXPECT_EQ(write(fd, t.data(), t.size()), ssize_t(t.size()));
        h.Demarrer(INT64_MAX, 100);
        // One byte each 20 real ms: two seconds of the test's clock.
        for (int i = 0; i < 80 && !LFin; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (send(fd, "x", 1, MSG_NOSIGNAL) != 1) break;
        }
      });
    }
    if (e.starts_with("trace:")) {
      LFermeture = h.Maintenant;
      LFin = true;
      seq.DemanderArret(true);
    }
  };
  seq.Initialiser();
  fd = Pair();
  seq.Boucler();
  LFin = true;
  LEcrivain.join();
  h.Arreter();
  seq.Finaliser();
  const auto LTraces = Traces();
  ASSERT_EQ(LTraces.size(), 1u);
  EXPECT_TRUE(LTraces[0].starts_with("Canal fermé (" + PairLocal() + ") : message incomplet de ")) << LTraces[0];
  EXPECT_TRUE(LTraces[0].ends_with(" s, trop lent.")) << LTraces[0];
  // Ten seconds and a few milliseconds for its bytes, then the next look of the loop.
  EXPECT_GE(LFermeture - 1'000'000, 10000);
  EXPECT_LE(LFermeture - 1'000'000, 13000);
}

TEST_F(CanauxFiables, AStalledIncompleteMessageIsGivenUpAndItsArrayNeverGrewToTheAnnouncedLength) {
  TSequenceurCommunication seq(ServeurFiable().Get(), FAbonne.Get(), true);
  seq.SetLimites({0, 30000, 0, 0});
  THorlogeFiabilite h(seq);
  size_t LRetenus = SIZE_MAX;
  int64_t LFermeture = 0;
  std::thread LEcrivain;
  int fd = -1;
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      // 64 MiB announced, 200 KiB sent, then nothing: the clock runs once they are all written.
      LEcrivain = std::thread([&] {
        const TBytes t = EnTete(64 << 20) + TBytes(200 << 10, 3);
        EXPECT_EQ(write(fd, t.data(), t.size()), ssize_t(t.size()));
        h.Demarrer(INT64_MAX, 100);
      });
    }
    if (e.starts_with("trace:")) {
      LFermeture = h.Maintenant;
      LRetenus = seq.OctetsEnReception();
    }
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  fd = Pair();
  seq.Boucler();
  LEcrivain.join();
  h.Arreter();
  seq.Finaliser();
  EXPECT_EQ(Traces(), std::vector<std::string>{"Canal fermé (" + PairLocal() +
                                               ") : message incomplet sans progrès depuis 30 s."});
  EXPECT_GE(LFermeture - 1'000'000, 30000);
  // Four times what came at most (and the first buffer): nowhere near the 64 MiB announced.
  EXPECT_LE(LRetenus, size_t(4) * ((200 << 10) + CTailleLectureBase) + 4 * CTailleLectureBase);
  EXPECT_GT(LRetenus, size_t(200) << 10);
}

TEST(ReceptionCroissante, TheArrayOfALargeMessageGrowsWithTheBytesReceived) {
  TTamponReception r;
  r.LongueurCorps = size_t(8) << 20;
  size_t LLecture = PreparerLectureCorps(r);
  EXPECT_EQ(LLecture, CTailleLectureBase);
  EXPECT_LE(r.Corps.capacity(), 4 * CTailleLectureBase);
  int LLectures = 1;
  for (;;) {
    r.CorpsRecu += LLecture;  // each read fills what it was given
    if (r.CorpsRecu >= r.LongueurCorps) break;
    LLecture = PreparerLectureCorps(r);
    ++LLectures;
    // Never more than what came, and room for four times what came at most.
    EXPECT_LE(LLecture, r.CorpsRecu);
    EXPECT_LE(r.Corps.capacity(), std::min(4 * r.CorpsRecu, r.LongueurCorps + CTailleLectureBase - 1));
    EXPECT_EQ(r.Corps.size(), r.CorpsRecu + LLecture);
  }
  EXPECT_EQ(r.CorpsRecu, r.LongueurCorps);
  EXPECT_LE(LLectures, 10);  // geometric: 16 KiB, 16 KiB, 32 KiB ... 4 MiB
}

// A vouched-for peer: from 1 MiB on, the array still follows what arrives,
// never the length announced; what has come is kept.
TEST(ReceptionCroissante, AConfirmedChannelGrowsInLargeStepsWithWhatArrives) {
  TTamponReception r;
  r.LongueurCorps = size_t(64) << 20;
  r.Corps.assign(100, 0x41);  // what came with the header
  r.CorpsRecu = 100;
  size_t LLecture = PreparerLectureCorps(r, true);
  EXPECT_EQ(LLecture, CTailleCorpsSepare);
  EXPECT_LE(r.Corps.capacity(), 2 * (CTailleCorpsSepare + 100) + CTailleGrandePage);
  EXPECT_EQ(r.Corps[99], 0x41) << "what came is kept";
  int LLectures = 1;
  while (r.CorpsRecu + LLecture < r.LongueurCorps) {
    r.CorpsRecu += LLecture;
    LLecture = PreparerLectureCorps(r, true);
    ++LLectures;
    EXPECT_LE(LLecture, r.CorpsRecu);
    EXPECT_LE(r.Corps.capacity(), 4 * r.CorpsRecu + CTailleGrandePage);
    EXPECT_EQ(r.Corps[99], 0x41);
  }
  EXPECT_LE(LLectures, 8);  // 1 MiB, 1 MiB, 2 MiB ... 32 MiB
}
