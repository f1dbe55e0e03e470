// Peers against the relay's TCP end point as an attacher would run them, on
// loopback: peers vouched for (declared, with a channel key) that open many
// channels, announce large messages or drip bytes, and silent connections from
// one address. The relay must keep serving an ordinary client throughout.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "../base/ChienDeGarde.h"
#include "DossierEssai.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"

namespace {

// The resident memory of a process, in KiB.
long MemoireResidente(pid_t APid) {
  std::ifstream f("/proc/" + std::to_string(APid) + "/status");
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("VmRSS:", 0) == 0) return std::stol(l.substr(6));
  return -1;
}

class PairsConfirmes : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string LRacine = CreerDossierTemporaireEssai("confirmes");
    setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
  }
  void TearDown() override {
    FOutil.reset();
    if (FRelais.Pid() >= 0) {
      const int s = FRelais.Arreter();
      EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "relay status " << s;
    }
    unsetenv(CVariableRacineDossiers);
  }
  // A machine setting of the channels, before the relay starts.
  static void Regler(const char* ANom, const std::string& AValeur) {
    bool LEchec = false;
    ASSERT_EQ(TMagasinReglages(TypePorteeReglages::prMachine)
                  .Ecrire(ConstantesProtocole::CCleReglagesCommunication, ANom, AValeur, LEchec),
              0);
  }
  void LancerRelais() { ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0"})); }
  // The peers' tool; true once it says "pret".
  bool LancerPairs(const std::string& AMode, int ANombre, int64_t ADelai = 120000) {
    const TBytes LCle(std::begin(ConstantesProtocole::CCleControleCanalParDefaut),
                      std::end(ConstantesProtocole::CCleControleCanalParDefaut));
    FOutil = std::make_unique<TProcessusRelais>();
    return FOutil->Lancer(
        "/usr/bin/python3",
        {std::string(ORVIK_TEST_DIR) + "/pairs_confirmes.py", std::to_string(FRelais.PortTcp()),
         std::to_string(ConstantesProtocole::CMarqueurTrame),
         std::to_string(ConstantesProtocole::CMultiplicateurLongueurTrame), ChaineVersUtf8(OctetsEnHexa(LCle)),
         ChaineVersUtf8(IRelaisEssai::IID.ToString()), AMode, std::to_string(ANombre)},
        ADelai);
  }
  // A new client: connection, session, an ordinary call.
  void AppelOrdinaire() {
    TRef<IAttente> LAttente(NouveauRef<TAttenteBloquante>(true));
    TRef<IPointDAttacheCanauxCommunication> p = TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, FRelais.PortTcp());
    TClientRelaisEssai LClient(LAttente.Get(), p.Get());
    ASSERT_TRUE(LClient.Connecter(60000));
    LClient.OuvrirSession();
    EXPECT_EQ(LClient.Service()->Additionner(40, 2), 42);
    LClient.Deconnecter();
  }
  // A TCP connection from ASource (a loopback address) that says nothing.
  int ConnexionSilencieuse(const char* ASource) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, ASource, &a.sin_addr);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << errno;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(FRelais.PortTcp());
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << errno;
    return s;
  }

  TChienDeGarde FChien{"peers vouched for against the relay", std::chrono::seconds(240)};
  TProcessusRelais FRelais;
  std::unique_ptr<TProcessusRelais> FOutil;
};

// One peer opens many channels that the relay vouches for, then drops them all
// at once: the relay serves a client before, while they are open and after.
// 400 here; more are measured in a Release build (bench/Routage.cpp).
TEST_F(PairsConfirmes, ManyConfirmedChannelsOpenAndCloseWhileAClientIsServed) {
  LancerRelais();
  TRef<IAttente> LAttente(NouveauRef<TAttenteBloquante>(true));
  TRef<IPointDAttacheCanauxCommunication> p = TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, FRelais.PortTcp());
  TClientRelaisEssai LClient(LAttente.Get(), p.Get());
  ASSERT_TRUE(LClient.Connecter(60000));
  LClient.OuvrirSession();
  EXPECT_EQ(LClient.Service()->Additionner(1, 2), 3);
  const auto LDebut = std::chrono::steady_clock::now();
  ASSERT_TRUE(LancerPairs("ouvrir", 400)) << "the 400 peers were not all vouched for";
  const auto LOuverts = std::chrono::steady_clock::now();
  EXPECT_EQ(LClient.Service()->Additionner(3, 4), 7);
  FOutil->Arreter();  // its 400 channels close at once
  for (int i = 0; i < 20; ++i) EXPECT_EQ(LClient.Service()->Additionner(i, 1), i + 1);
  LClient.Deconnecter();
  AppelOrdinaire();
  // For the record (speed is measured in bench/Routage.cpp): the time to open, then to close and serve.
  const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  RecordProperty("ouverture_ms", std::to_string(ms(LOuverts - LDebut)));
  RecordProperty("fermeture_ms", std::to_string(ms(std::chrono::steady_clock::now() - LOuverts)));
}

// SIGTERM stops the relay under load: peers vouched for keep coming (each new
// one's routes are declared to every channel open) when the signal comes, and
// the relay still exits cleanly, well within the wait. How long it took is
// recorded, not asserted.
TEST_F(PairsConfirmes, SigtermStopsTheRelayUnderLoad) {
  LancerRelais();
  ASSERT_TRUE(LancerPairs("charger", 400)) << "the first 100 peers were not vouched for";
  const auto LDebut = std::chrono::steady_clock::now();
  const int s = FRelais.Arreter();  // SIGTERM, then a generous wait
  const auto LDuree = std::chrono::steady_clock::now() - LDebut;
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "relay status " << s;
  RecordProperty("arret_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(LDuree).count()));
}

// A peer vouched for that stops reading: what the relay sends it (its share of
// 16 MiB of notifications) waits only up to the channel's cap (1 MiB here),
// then the relay drops the channel with what waited, and serves on.
TEST_F(PairsConfirmes, APeerThatNeverReadsIsDroppedAtTheCapOfWhatWaitsForIt) {
  Regler(ConstantesProtocole::CValeurTailleMaxEnvoisEnAttente, "1048576");
  LancerRelais();
  ASSERT_TRUE(LancerPairs("muet", 1));
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(true);
  TRef<IPointDAttacheCanauxCommunication> p = TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, FRelais.PortTcp());
  TClientRelaisEssai LClient(LAttente.Get(), p.Get());
  ASSERT_TRUE(LClient.Connecter(60000));
  LClient.OuvrirSession();
  LClient.Service()->Diffuser(String(8192, u'x'), 2048);
  EXPECT_EQ(LClient.Service()->Additionner(1, 2), 3);
  LClient.Deconnecter();
  // The peer now reads what reached it: the channel ends there.
  kill(FOutil->Pid(), SIGUSR1);
  EXPECT_TRUE(FOutil->AttendreLigne("ferme", 90000)) << ::testing::PrintToString(FOutil->Lignes());
  AppelOrdinaire();
}

// 16 peers vouched for each announce 64 MiB and send one byte: the relay's
// arrays follow what came, not what was announced.
TEST_F(PairsConfirmes, SixteenConfirmedPeersAnnouncing64MiBPinNoMemory) {
  LancerRelais();
  const long LAvant = MemoireResidente(FRelais.Pid());
  ASSERT_TRUE(LancerPairs("annoncer", 16));
  AppelOrdinaire();  // the announcements have been read by then
  const long LApres = MemoireResidente(FRelais.Pid());
  EXPECT_LT(LApres - LAvant, 64 * 1024) << LAvant << " KiB before, " << LApres << " KiB after";
}

// A peer vouched for that drips one byte every 0.2 s into a message is dropped
// at the message's deadline (1 s here, and a millisecond per byte).
TEST_F(PairsConfirmes, ADripIsDroppedAtTheMessageDeadline) {
  Regler(ConstantesProtocole::CValeurDelaiMessage, "1");
  Regler(ConstantesProtocole::CValeurDebitMinMessage, "1000");
  LancerRelais();
  EXPECT_FALSE(LancerPairs("goutte", 1));  // never says "pret"
  EXPECT_EQ(FOutil->Lignes(), std::vector<std::string>{"ferme"});
  AppelOrdinaire();
}

// 64 silent connections from 127.0.0.2 do not shut out a client from
// 127.0.0.1: turned away past the cap of their address, or, without one, the
// oldest silent one makes room once the total (64) is reached.
TEST_F(PairsConfirmes, SilentConnectionsFromOneAddressDoNotLockOutAnother) {
  Regler(ConstantesProtocole::CValeurDelaiDeclaration, "600");  // they would stay for the whole test
  LancerRelais();
  std::vector<int> LSilencieuses;
  LSilencieuses.reserve(64);
  for (int i = 0; i < 64; ++i) LSilencieuses.push_back(ConnexionSilencieuse("127.0.0.2"));
  AppelOrdinaire();
  for (int s : LSilencieuses) close(s);
}

TEST_F(PairsConfirmes, SilentConnectionsWithoutACapPerAddressMakeRoomForAnother) {
  Regler(ConstantesProtocole::CValeurNbMaxCanauxNonConfirmesParPair, "0");
  Regler(ConstantesProtocole::CValeurDelaiDeclaration, "600");
  LancerRelais();
  std::vector<int> LSilencieuses;
  LSilencieuses.reserve(64);
  for (int i = 0; i < 64; ++i) LSilencieuses.push_back(ConnexionSilencieuse("127.0.0.2"));
  AppelOrdinaire();
  for (int s : LSilencieuses) close(s);
}

}  // namespace
