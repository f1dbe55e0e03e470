// Peers that misbehave against the relay's end points. Bursts of short
// connections: 300 connections opened and dropped as fast as possible on each
// transport, with and without a declaration written first, must leave the end
// points accepting: a new client then connects and calls as usual. Headers that
// announce large bodies must not make the relay hold that memory.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "../base/ChienDeGarde.h"
#include "DossierEssai.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "base/ConstantesProtocole.h"
#include "platform/DossiersProgramme.h"
#include "platform/TubesLocaux.h"

namespace {

class RafaleConnexions : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string LRacine = CreerDossierTemporaireEssai("rafale");
    setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
    FTube = "Rafale" + std::to_string(getpid());
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--pipe", FTube}));
  }
  void TearDown() override {
    if (FRelais.Pid() >= 0) {
      const int s = FRelais.Arreter();
      EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "relay status " << s;
    }
    unsetenv(CVariableRacineDossiers);
  }
  bool Tcp() const { return std::string(GetParam()) == "tcp"; }

  // The stress tool against the relay: its exit status and its output.
  int Rafale(bool ADeclaration, std::vector<std::string>& ALignes) {
    std::vector<std::string> LArguments;
    if (Tcp())
      LArguments = {"--tcp", "127.0.0.1:" + std::to_string(FRelais.PortTcp())};
    else
      LArguments = {"--pipe", FTube};
    LArguments.insert(LArguments.end(), {"--nombre", "300"});
    if (ADeclaration) LArguments.push_back("--declaration");
    TProcessusRelais LOutil;
    EXPECT_FALSE(LOutil.Lancer(ORVIK_RAFALE_CONNEXIONS, LArguments, 60000));  // never says "pret"
    ALignes = LOutil.Lignes();
    return LOutil.AttendreFin(60000);
  }

  // A new client of the transport: connection, session, an ordinary call.
  void AppelOrdinaire() {
    TRef<IAttente> LAttente(NouveauRef<TAttenteBloquante>(true));
    TRef<IPointDAttacheCanauxCommunication> p =
        Tcp() ? TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, FRelais.PortTcp())
              : TClientRelaisEssai::PointDAttacheTube(Utf8VersChaine(FTube));
    TClientRelaisEssai LClient(LAttente.Get(), p.Get());
    // A loaded machine may still be draining the burst: the connector retries
    // until the watchdog's margin, the fault is an end point that never accepts.
    ASSERT_TRUE(LClient.Connecter(90000));
    LClient.OuvrirSession();
    EXPECT_EQ(LClient.Service()->Additionner(40, 2), 42);
    LClient.Deconnecter();
  }

  TChienDeGarde FChien{"a burst of connections against the relay", std::chrono::seconds(120)};
  TProcessusRelais FRelais;
  std::string FTube;
};

TEST_P(RafaleConnexions, TheEndPointStillAcceptsAndAnswersACall) {
  for (bool LDeclaration : {false, true}) {
    SCOPED_TRACE(LDeclaration ? "with a declaration" : "without a declaration");
    std::vector<std::string> LLignes;
    const int s = Rafale(LDeclaration, LLignes);
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "tool status " << s;
    EXPECT_EQ(LLignes, std::vector<std::string>{"300 connexions ouvertes et fermées"});
  }
  // A client of the same transport after the bursts.
  AppelOrdinaire();
}

// The resident memory of a process, in KiB.
long MemoireResidenteRafale(pid_t APid) {
  std::ifstream f("/proc/" + std::to_string(APid) + "/status");
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("VmRSS:", 0) == 0) return std::stol(l.substr(6));
  return -1;
}

TEST_P(RafaleConnexions, HeadersAnnouncingLargeBodiesPinNoMemory) {
  // 16 peers each announce 64 MiB and send one byte: before it is vouched for,
  // a peer may not announce that much; the relay drops them and holds nothing.
  const long LAvant = MemoireResidenteRafale(FRelais.Pid());
  uint8_t LEnTete[17] = {};
  const uint64_t LChamp = (uint64_t(64) << 20) * ConstantesProtocole::CMultiplicateurLongueurTrame;
  for (int i = 0; i < 8; ++i) {
    LEnTete[i] = static_cast<uint8_t>(ConstantesProtocole::CMarqueurTrame >> (8 * i));
    LEnTete[8 + i] = static_cast<uint8_t>(LChamp >> (8 * i));
  }
  std::vector<int> LPairs;
  for (int i = 0; i < 16; ++i) {
    sockaddr_storage a{};
    socklen_t l;
    if (Tcp()) {
      auto& v4 = reinterpret_cast<sockaddr_in&>(a);
      v4.sin_family = AF_INET;
      v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      v4.sin_port = htons(FRelais.PortTcp());
      l = sizeof v4;
    } else {
      int32_t c;
      const std::string LChemin = CheminTubeLocal(FTube, c);
      auto& u = reinterpret_cast<sockaddr_un&>(a);
      u.sun_family = AF_UNIX;
      std::memcpy(u.sun_path, LChemin.data(), LChemin.size());
      l = sizeof u;
    }
    const int s = socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), l), 0) << errno;
    ASSERT_EQ(send(s, LEnTete, sizeof LEnTete, MSG_NOSIGNAL), ssize_t(sizeof LEnTete));
    LPairs.push_back(s);
  }
  // Each peer sees its channel closed (after the relay's own declaration).
  for (int s : LPairs) {
    char b[4096];
    ssize_t n;
    do {
      pollfd p{s, POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 30000), 1) << "the relay kept the channel open";
      n = read(s, b, sizeof b);
    } while (n > 0);
    close(s);
  }
  const long LApres = MemoireResidenteRafale(FRelais.Pid());
  EXPECT_LT(LApres - LAvant, 64 * 1024) << LAvant << " KiB before, " << LApres << " KiB after";
  // And the end point still serves.
  AppelOrdinaire();
}

INSTANTIATE_TEST_SUITE_P(Transports, RafaleConnexions, ::testing::Values("tcp", "pipe"));

}  // namespace
