#include "communication/ThreadCommunication.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Outils.h"
#include "platform/TubesLocaux.h"

namespace {
const String CNomTubeThread = u"\\\\.\\pipe\\OrvikTessaline\\EssaisThread";

// The service thread's wake-up, counted.
class TReveilTest : public TImplemente<TObjetInterfacableAtomique, IReveilThread> {
 public:
  void Reveiller(const void*) override {
    std::lock_guard l(FVerrou);
    ++FReveils;
    FCondition.notify_all();
  }
  // Waits for a wake-up not yet consumed.
  void Attendre() {
    std::unique_lock l(FVerrou);
    FCondition.wait(l, [this] { return FReveils > FConsommes; });
    FConsommes = FReveils;
  }
  int Reveils() {
    std::lock_guard l(FVerrou);
    return FReveils;
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FCondition;
  int FReveils = 0, FConsommes = 0;
};

// A broadcast parameter that tells how many references it has.
class TParametreTest : public TObjetInterfacable {
 public:
  TParametreTest() : TObjetInterfacable(true) {}
  int32_t Compte() const { return CompteurReferences(); }
};

std::string CheminThread() {
  int32_t c;
  return CheminTubeLocal(ChaineVersUtf8(CNomTubeThread), c);
}

TRef<IPointDAttacheCanauxCommunication> ClientThread() {
  return NouveauRef<TPointDAttacheClientTubeNomme>(true, CNomTubeThread, 0xC0000000u, 0u);
}

void Delivrer(TPileObjetsEmpilables& APile, IAbonneSequenceurCommunication* AAbonne) {
  TObjetEmpilable* e;
  while (APile.TryDepiler(e, nullptr)) {
    std::unique_ptr<TParamPourServiceCommunication> p(static_cast<TParamPourServiceCommunication*>(e));
    p->InvoquerAbonne(AAbonne);
  }
}

// The peer: accepts one connection on AEcoute (its descriptor in APair), reads
// until the end and cuts the frames itself.
std::vector<TBytes> LireTrames(int AEcoute, int& APair) {
  for (;;) {
    APair = accept4(AEcoute, nullptr, nullptr, SOCK_CLOEXEC);
    if (APair >= 0 || (errno != EAGAIN && errno != EINTR)) break;
    std::this_thread::yield();
  }
  int fl = fcntl(APair, F_GETFL);
  fcntl(APair, F_SETFL, fl & ~O_NONBLOCK);
  TBytes tout;
  uint8_t b[65536];
  for (ssize_t n; (n = read(APair, b, sizeof b)) > 0;) tout.append(b, static_cast<size_t>(n));
  std::vector<TBytes> r;
  size_t d = 0;
  for (;;) {
    size_t L = 0, lecture = 0;
    if (ExtraireMessage(tout.data() + d, tout.size() - d, CTailleMaxMessageParDefaut, L, lecture) !=
        TypeResultatExtraction::reMessage)
      break;
    r.push_back(tout.substr(d + CTailleEnTeteMessage, L));
    d += CTailleEnTeteMessage + L;
  }
  return r;
}

class ThreadCommunication : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVIK_RUNTIME_DIR", RepertoireTemporaire().c_str(), 1);
    FAbonne = NouveauRef<TAbonneTest>();
    FReveil = NouveauRef<TReveilTest>();
  }
  // The service side: drains and delivers until the thread has finished.
  void Pomper(TThreadCommunication& AThread) {
    for (;;) {
      bool LFini = AThread.Finished();
      TPileObjetsEmpilables LPile;
      AThread.RecupererParamPourService(LPile);
      Delivrer(LPile, FAbonne.Get());
      if (LFini) break;
      FReveil->Attendre();
    }
    AThread.WaitFor();
  }
  TRef<TAbonneTest> FAbonne;
  TRef<TReveilTest> FReveil;
  TChienDeGarde FGarde{60};
};
}  // namespace

TEST_F(ThreadCommunication, RafaleDeDemandesDansLOrdre) {
  // Two large bodies among them: those go out after a header of their own.
  auto Corps = [](int i) {
    TBytes c = CorpsNumero(i);
    if (i == 4 || i == 5) c += TBytes(CTailleCorpsSepare + static_cast<size_t>(i), static_cast<uint8_t>(i));
    return c;
  };
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminThread(), false, true, code);
  ASSERT_GE(ecoute, 0) << code;
  auto pa = ClientThread();
  auto parametre = TRef<TParametreTest>(NouveauRef<TParametreTest>());
  TThreadCommunication t(FReveil.Get(), pa.Get(), true);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      // One burst: ten sends and a broadcast, carried out in order.
      for (int i = 1; i <= 10; ++i) t.DemanderEnvoiDonnees(FAbonne->Canal, Corps(i), i);
      t.DemanderDiffusionParametre(FAbonne->Canal, parametre.Get());
    }
    // A gentle stop leaves a channel with a write pending open: asked once the last one is out.
    if (e == "envoi:10") t.DemanderArret(false);
  };
  t.Start();
  int pair = -1;
  std::vector<TBytes> recus;
  std::thread lecteur([&] { recus = LireTrames(ecoute, pair); });
  Pomper(t);
  lecteur.join();
  close(pair);
  std::vector<std::string> attendus = {"fin-init", "ouverture"};
  for (int i = 1; i <= 10; ++i) attendus.push_back("envoi:" + std::to_string(i));
  // The broadcast comes back after the sends were started; the stop waited for the writes.
  auto p = std::find(FAbonne->Evenements.begin(), FAbonne->Evenements.end(), "parametre");
  ASSERT_NE(p, FAbonne->Evenements.end());
  FAbonne->Evenements.erase(p);
  attendus.push_back("fermeture");
  EXPECT_EQ(FAbonne->Evenements, attendus);
  ASSERT_EQ(recus.size(), 10u);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(recus[static_cast<size_t>(i - 1)], Corps(i)) << i;
  // The parameter travelled there and back without a reference left behind.
  EXPECT_EQ(parametre->Compte(), 1);
  EXPECT_EQ(t.GetExceptionNonGeree(false, false), nullptr);
  FermerEcouteTubeLocal(ecoute, CheminThread());
}

TEST_F(ThreadCommunication, MessagesTheSocketTakesInPartLeaveWholeAndInOrder) {
  // Sends asked for on the service's thread are written there while the channel
  // is idle; bodies larger than the socket takes at once leave their rest to the
  // loop, and whatever follows waits for it. Sizes around the socket's buffer,
  // and across the size that goes to the loop uncopied.
  const size_t LTailles[] = {100, 300000, 7, 900000, CTailleCorpsSepare + 1, 50, 250000, 1, 600000, 3};
  auto Corps = [&](int i) {
    TBytes c(LTailles[i - 1], 0);
    for (size_t k = 0; k < c.size(); ++k) c[k] = static_cast<uint8_t>(k * 31 + static_cast<size_t>(i));
    return c;
  };
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminThread(), false, true, code);
  ASSERT_GE(ecoute, 0) << code;
  auto pa = ClientThread();
  TThreadCommunication t(FReveil.Get(), pa.Get(), true);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      // Only the last asks to hear that it was written.
      for (int i = 1; i <= 10; ++i) t.DemanderEnvoiDonnees(FAbonne->Canal, Corps(i), i == 10 ? 10 : 0);
    }
    if (e == "envoi:10") t.DemanderArret(false);
  };
  t.Start();
  int pair = -1;
  std::vector<TBytes> recus;
  std::thread lecteur([&] { recus = LireTrames(ecoute, pair); });
  Pomper(t);
  lecteur.join();
  close(pair);
  EXPECT_EQ(FAbonne->Evenements, (std::vector<std::string>{"fin-init", "ouverture", "envoi:10", "fermeture"}));
  ASSERT_EQ(recus.size(), 10u);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(recus[static_cast<size_t>(i - 1)], Corps(i)) << i;
  EXPECT_EQ(t.GetExceptionNonGeree(false, false), nullptr);
  FermerEcouteTubeLocal(ecoute, CheminThread());
}

TEST_F(ThreadCommunication, DemandesAnnuleesApresLaFin) {
  // Nobody serves the name: the thread ends by itself after its opening error.
  auto pa = ClientThread();
  auto parametre = TRef<TParametreTest>(NouveauRef<TParametreTest>());
  TThreadCommunication t(FReveil.Get(), pa.Get(), true);
  t.Start();
  Pomper(t);
  ASSERT_GE(FAbonne->Evenements.size(), 2u);
  EXPECT_EQ(FAbonne->Evenements[0], "fin-init");
  EXPECT_EQ(FAbonne->Evenements[1].rfind("erreur:-1:", 0), 0u) << FAbonne->Evenements[1];
  FAbonne->Evenements.clear();
  t.DemanderEnvoiDonnees(5, CorpsNumero(1), 0);
  t.DemanderEnvoiDonnees(5, CorpsNumero(1), 9);
  t.DemanderDiffusionParametre(5, parametre.Get());
  t.DemanderFermetureCanal(5, u"x");
  t.DemanderArret(true);
  EXPECT_EQ(parametre->Compte(), 2);
  t.AnnulerParamDeService(FAbonne.Get());
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{"erreur:canal:La communication a dû être interrompue.", "parametre"}));
  EXPECT_EQ(parametre->Compte(), 1);
  EXPECT_EQ(t.GetExceptionNonGeree(false, false), nullptr);
}

TEST_F(ThreadCommunication, LeProxyPrendLesOctetsEtNeReveilleQuUneFois) {
  auto pa = ClientThread();
  TThreadCommunication t(FReveil.Get(), pa.Get(), true);
  auto proxy = TRef<IAbonneSequenceurCommunication>(NouveauRef<TProxyAbonneSequenceurCommunication>(&t));
  TBytes d = CorpsNumero(3);
  proxy->TraiterReceptionDonnees(7, d);
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(FReveil->Reveils(), 1);
  // The chain was not drained: no second wake-up.
  proxy->TraiterTrace(u"t");
  proxy->TraiterErreur(CCanalAucun, u"e");
  EXPECT_EQ(FReveil->Reveils(), 1);
  TPileObjetsEmpilables pile;
  t.RecupererParamPourService(pile);
  Delivrer(pile, FAbonne.Get());
  EXPECT_EQ(FAbonne->Evenements, (std::vector<std::string>{"reception:2991", "trace:t", "erreur:-1:e"}));
  EXPECT_EQ(FAbonne->Messages[0], CorpsNumero(3));
  // Drained: the next notification wakes again.
  proxy->TraiterFermetureCanal(7);
  EXPECT_EQ(FReveil->Reveils(), 2);
}

TEST_F(ThreadCommunication, UnSecondThreadSurLeMemePointDAttacheEstRefuse) {
  auto pa = ClientThread();
  TThreadCommunication t(FReveil.Get(), pa.Get(), true);
  try {
    TThreadCommunication t2(FReveil.Get(), pa.Get(), true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(ChaineVersUtf8(e.Message()),
              "Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
  }
}

TEST_F(ThreadCommunication, InLineABacklogOfPeersThatWriteAndLeaveNeverFillsTheCapOfUnconfirmedChannels) {
  // Peers that each write a message and leave, all queued before the loop
  // looks, then one that stays. Run in line, the loop takes the clients the
  // listening socket has at once, one after the other: it must still see each
  // of them leave before it takes many more, as its own thread does, or the
  // channels that wait for their end fill the cap and the one that stays is
  // turned away.
  constexpr int CPartants = 16;
  auto pa = TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheServeurTubesNommes>(
      true, CNomTubeThread, 0x40080003u, 0u, 255u, 65536u, 65536u, 50u, u"D:(A;;GA;;;OW)"));
  TThreadCommunication t(FReveil.Get(), pa.Get(), true);
  t.Sequenceur().SetLimites({0, 0, 0, 4});
  t.DemarrerEnLigne();
  auto Connecter = [] { return ConnecterSocketLocal(CheminThread()); };
  const TBytes LMessage = Trame(CorpsNumero(1));
  for (int i = 0; i < CPartants; ++i) {
    const int fd = Connecter();
    EXPECT_EQ(write(fd, LMessage.data(), LMessage.size()), ssize_t(LMessage.size()));
    close(fd);
  }
  const int LReste = Connecter();
  auto Compte = [&](const std::string& e) {
    return std::count(FAbonne->Evenements.begin(), FAbonne->Evenements.end(), e);
  };
  // Closes of channels other than the last one opened are told as such.
  auto Fermetures = [&] { return Compte("fermeture") + Compte("fermeture-autre"); };
  // The service's side: a run whenever the port's descriptor says so, until nothing more comes.
  for (;;) {
    t.Pomper();
    TPileObjetsEmpilables LPile;
    t.RecupererParamPourService(LPile);
    Delivrer(LPile, FAbonne.Get());
    if (Compte("ouverture") == CPartants + 1 && Fermetures() == CPartants) break;
    pollfd p{t.DescripteurAttente(), POLLIN, 0};
    if (poll(&p, 1, 2000) != 1) break;
  }
  for (const auto& e : FAbonne->Evenements) EXPECT_FALSE(e.starts_with("trace:")) << e;
  EXPECT_EQ(Compte("ouverture"), CPartants + 1);
  EXPECT_EQ(Compte("reception:" + std::to_string(CorpsNumero(1).size())), CPartants);
  EXPECT_EQ(Fermetures(), CPartants);
  // The one that stays is served: nothing has closed its channel.
  char c;
  EXPECT_EQ(recv(LReste, &c, 1, MSG_DONTWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);
  close(LReste);
  t.DemanderArret(true);
  for (int i = 0; i < 100 && !t.Pomper(); ++i) {
  }
  EXPECT_TRUE(t.Termine());
  EXPECT_EQ(t.AttendreFin(), nullptr);
}
