#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <regex>

#include "AideTestsSysteme.h"
#include "CrochetTemporaire.h"
#include "InformationApplicationEssai.h"
#include "base/Exceptions.h"
#include "platform/JournalSysteme.h"
#include "platform/Processus.h"
#include "system/JournalEvenements.h"

namespace {

// A datagram socket standing in for the system log; reads wait at most 5 s.
class TestJournal : public ::testing::Test {
 protected:
  void TearDown() override {
    if (FSocket >= 0) close(FSocket);
    std::filesystem::remove_all(FDossier);
  }
  void Ecouter() {
    FSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(FSocket, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, FChemin.c_str());
    ASSERT_EQ(bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval t{5, 0};
    setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  }
  std::string Recevoir() {
    char LTampon[65536];
    ssize_t n = recv(FSocket, LTampon, sizeof LTampon, 0);
    return n < 0 ? std::string("<rien reçu>") : std::string(LTampon, static_cast<size_t>(n));
  }
  // "<pri>Mmm dd hh:mm:ss ident[pid]: " removed; the priority and identifier kept.
  static void Decouper(const std::string& ALigne, int& APriorite, std::string& AIdent, std::string& AMessage) {
    std::smatch m;
    static const std::regex LForme(R"(^<(\d+)>[A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d ([^ \[]+)\[(\d+)\]: )");
    ASSERT_TRUE(std::regex_search(ALigne, m, LForme)) << ALigne;
    APriorite = std::stoi(m[1]);
    AIdent = m[2];
    EXPECT_EQ(std::stoi(m[3]), getpid());
    AMessage = ALigne.substr(static_cast<size_t>(m.length(0)));
  }
  std::string FDossier = CreerDossierTemporaireTest(), FChemin = FDossier + "/log";
  const TCrochetTemporaire FCheminJournal{DefinirCheminJournalSysteme, FChemin, CheminJournalSysteme()};
  int FSocket = -1;
};

TEST_F(TestJournal, NomDeLaSource) {
  TEventLogger LLogger(u"/opt/x/Admin.exe", u"2025");
  EXPECT_EQ(LLogger.NomSource(), u"Admin 2025");
  EXPECT_EQ(TEventLogger(u"/opt/x/sansext", u"M").NomSource(), u"sansext M");
}

struct CasPriorite {
  const char* Nom;
  StringView Priorite;
  int Attendue;
};

TEST_F(TestJournal, LesPrioritesDonnentLesNiveaux) {
  Ecouter();
  TRef<IJournalEvenements> LJournal = NouveauRef<TJournalEvenementsWindows>(true, u"/opt/x/Admin.exe", u"2025");
  const CasPriorite LCas[] = {
      {"informations", u"Informations", 8 + 6},
      {"avertissement", u"Avertissement", 8 + 4},
      {"succes", u"SuccesSecurite", 32 + 5},
      {"echec", u"EchecSecurite", 32 + 4},
      {"anomalie", u"Anomalie", 8 + 3},
      {"autre", u"Quelconque", 8 + 3},
      {"casse_differente", u"avertissement", 8 + 3},
  };
  for (const CasPriorite& c : LCas) {
    LJournal->EcrireEvenement(u"Service", String(c.Priorite), u"A", u"B");
    int LPriorite = 0;
    std::string LIdent, LMessage;
    Decouper(Recevoir(), LPriorite, LIdent, LMessage);
    EXPECT_EQ(LPriorite, c.Attendue) << c.Nom;
    EXPECT_EQ(LIdent, "Admin_2025") << c.Nom;
    EXPECT_EQ(LMessage, "[1] Service\r\nA\r\nB\r\n") << c.Nom;
  }
}

TEST_F(TestJournal, SourceApplicationDonneLIdentifiant10) {
  Ecouter();
  TRef<TJournalEvenementsWindows> LObjet = NouveauRef<TJournalEvenementsWindows>(true, u"Admin", u"M");
  EXPECT_FALSE(LObjet->Logger().EstEnregistre());
  LObjet->EcrireEvenement(u"Application", u"Informations", u"Début é", u"Fin");
  EXPECT_TRUE(LObjet->Logger().EstEnregistre());
  int LPriorite = 0;
  std::string LIdent, LMessage;
  Decouper(Recevoir(), LPriorite, LIdent, LMessage);
  EXPECT_EQ(LMessage, "[10] Application\r\nDébut é\r\nFin\r\n");
  // The second message goes through the same connection.
  LObjet->EcrireEvenement(u"Application", u"Informations", u"2", u"");
  EXPECT_TRUE(LObjet->Logger().EstEnregistre());
  Decouper(Recevoir(), LPriorite, LIdent, LMessage);
  EXPECT_EQ(LMessage, "[10] Application\r\n2\r\n\r\n");
}

TEST_F(TestJournal, SansJournalLeMessageEstPerduPuisOnReessaie) {
  TEventLogger LLogger(u"Admin", u"M");
  LLogger.EcrireMessageErreur(u"perdu", 1, 0);
  EXPECT_FALSE(LLogger.EstEnregistre());
  Ecouter();
  LLogger.EcrireMessageAvertissement(u"reçu", 7, 0);
  EXPECT_TRUE(LLogger.EstEnregistre());
  int LPriorite = 0;
  std::string LIdent, LMessage;
  Decouper(Recevoir(), LPriorite, LIdent, LMessage);
  EXPECT_EQ(LPriorite, 12);
  EXPECT_EQ(LMessage, "[7] reçu");
}

TEST_F(TestJournal, LeMillesimeVientDeLInformationApplication) {
  TRef<IInformationApplication> LInformation = NouveauRef<TInformationApplicationEssai>(TypeVersion(), u"2026");
  const TPossede<TJournalEvenementsWindows> LObjet =
      NouveauPossede<TJournalEvenementsWindows>(false, LInformation.Get());
  EXPECT_EQ(LObjet->Logger().NomSource(), u"orvik_system_tests 2026");
}

TEST_F(TestJournal, AfficherJournalSansVisionneurLeve) {
  if (!ChercherProgramme("gnome-logs").empty()) GTEST_SKIP() << "a log viewer is installed";
  TRef<IJournalEvenements> LJournal = NouveauRef<TJournalEvenementsWindows>(true, u"Admin", u"M");
  try {
    LJournal->AfficherJournal();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible de lancer gnome-logs (2 - No such file or directory).");
  }
}

}  // namespace
