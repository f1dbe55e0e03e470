// The local-server list file: where it lies, what a read answers and prunes,
// the removal of one server, and the lock shared with other processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "../system/OutilsTestCrypto.h"
#include "InformationApplicationEssai.h"
#if __has_include("application/DossiersApplication.h")
#include "application/DossiersApplication.h"
#else
#include "application/DossierSpecial.h"
#endif
#include "platform/DossiersProgramme.h"
#include "servers/PersistanceInfosServeursAdministres.h"

using namespace outils_test_crypto;

namespace {

// Runs the local-server list against XML files placed under a temporary root folder, which an
// environment variable points to during a test. A test stores servers and executables whose paths
// exist or not, calls a read or a removal, then checks both the answer and the file left on disk.
// Reading can also write, since entries whose executable is gone are taken out of the file. The
// last two tests make the environment hostile, with a file size limit and then a lock held by
// another process, and check that the list survives both.
std::string Serveur(const std::string& AExe, const std::string& AId, const std::string& ANom,
                    const std::string& APlateforme = "win64") {
  return "<SERVEUR><CHEMINCOMPLETEXE>" + AExe + "</CHEMINCOMPLETEXE><NOMTUBENOMME>tube-" + ANom +
         "</NOMTUBENOMME><NOM>" + ANom + "</NOM><DESCRIPTIF>Descriptif de " + ANom +
         "</DESCRIPTIF><IDENTIFIANTSERVICEWINDOWS>" + AId +
         "</IDENTIFIANTSERVICEWINDOWS><TypeVersion><Numero>2024</Numero><Numero>0</Numero><Numero>1</Numero>"
         "<Numero>5</Numero></TypeVersion><PLATEFORME>" +
         APlateforme + "</PLATEFORME><PAYSDISTRIBUTION>FRANCE</PAYSDISTRIBUTION><GUID>{" + AId + "}</GUID></SERVEUR>";
}
// The version has two numbers here and four in a server entry, so reading must accept versions of
// different lengths.
std::string Executable(const std::string& AExe) {
  return "<EXECUTABLE><CHEMINCOMPLETEXE>" + AExe +
         "</CHEMINCOMPLETEXE><TypeVersion><Numero>2024</Numero><Numero>0</Numero></TypeVersion>"
         "<PLATEFORME>osx64</PLATEFORME><PAYSDISTRIBUTION>BELGIQUE</PAYSDISTRIBUTION></EXECUTABLE>";
}

struct ListeServeurs : ::testing::Test {
  TDossierTemporaire Racine;
  // Empty means that the variable was unset or empty before the test; TearDown then removes it and
  // does not restore it.
  std::string AncienneRacine;
  TRef<IInformationApplication> Information = NouveauRef<TInformationApplicationEssai>(TypeVersion{2024, 0, 3, 1});
  TRef<IDossierSpecial> Dossiers;
  std::unique_ptr<TPersistanceInfosServeursAdministres> Liste;
  std::string Present, Absent;

  void SetUp() override {
    if (const char* a = std::getenv(CVariableRacineDossiers)) AncienneRacine = a;
    // Set before the folders object and the list are built, so that the path they work out lies
    // under the temporary root and not in the user's real folders.
    setenv(CVariableRacineDossiers, Racine.Chemin().c_str(), 1);
    Dossiers = NouveauRef<TDossierSpecial>(Information.Get(), nullptr, nullptr);
    Liste = std::make_unique<TPersistanceInfosServeursAdministres>(Information.Get(), Dossiers.Get(), u"ADMINRELAIS");
    Present = Racine / "serveur-present";
    // The content does not matter: pruning depends on whether the path can be found.
    EcrireFichier(Present, std::string("#!"));
    Absent = Racine / "disparu/serveur";
  }
  void TearDown() override {
    Liste.reset();
    if (AncienneRacine.empty())
      unsetenv(CVariableRacineDossiers);
    else
      setenv(CVariableRacineDossiers, AncienneRacine.c_str(), 1);
  }
  std::string Fichier() { return ChaineVersUtf8(Liste->GetNomFichier()); }
  void Stocker(const std::string& AServeurs, const std::string& AExecutables) {
    EcrireFichier(Fichier(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"2024.0.1.5\"><SERVEURS>" +
                                 AServeurs + "</SERVEURS><EXECUTABLES>" + AExecutables + "</EXECUTABLES></ROOT>");
  }
  // The file name is quoted because its path contains a space, in "VERSION 2024-0". Errors are
  // merged into the result so that a failed query shows up in the comparison.
  std::string XPath(const std::string& AExpression) {
    std::string r = Executer("xmllint --xpath '" + AExpression + "' '" + Fichier() + "' 2>&1").Sortie;
    while (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }
};

TEST_F(ListeServeurs, EmplacementEtFichierAbsent) {
  const std::string f = Fichier();
  // The end of the path alone is compared, since the root changes from run to run. Of the version
  // 2024.0.3.1 the first two numbers appear in it, as they do in the lock's name.
  const std::string LFin = "/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/FR/ListeServeursAdministrables.xml";
  ASSERT_GT(f.size(), LFin.size());
  EXPECT_EQ(f.substr(f.size() - LFin.size()), LFin);
  EXPECT_EQ(Liste->GetFichierVerrou().substr(Liste->GetFichierVerrou().rfind('/')),
            "/.VELARINADMINRELAIS20240FR.verrou");
  // Reading a list that was never written gives an empty answer and does not create the file;
  // removing from it answers false without raising.
  TypeInfosServeurs r = Liste->GetInfosServeursAdministres();
  EXPECT_TRUE(r.InfosServeursSignales.empty());
  EXPECT_TRUE(r.InfosExecutables.empty());
  EXPECT_FALSE(std::filesystem::exists(f));
  EXPECT_FALSE(Liste->SupprimerServeur(u"Relais1"));
}

TEST_F(ListeServeurs, LectureEtElagage) {
  // A path too long to look up is not "gone": only a missing file prunes an entry.
  const std::string LIllisible = "/" + std::string(5000, 'x') + "/serveur";
  // The long path breaks the system limits, 255 bytes for one name and 4096 for a path on Linux,
  // so the lookup fails with a "name too long" error and not with "no such file". Relais3
  // therefore stays and Relais2 goes.
  Stocker(Serveur(Present, "Relais1", "Premier") + Serveur(Absent, "Relais2", "Disparu") +
              Serveur(LIllisible, "Relais3", "Illisible", "amiga"),
          Executable(Absent) + Executable(Present));
  TypeInfosServeurs r = Liste->GetInfosServeursAdministres();
  ASSERT_EQ(r.InfosServeursSignales.size(), 2u);
  const TypeInfosServeurAdministre& s = r.InfosServeursSignales[0];
  EXPECT_EQ(ChaineVersUtf8(s.CheminCompletExe), Present);
  EXPECT_EQ(s.NomTubeNomme, u"tube-Premier");
  EXPECT_EQ(s.Nom, u"Premier");
  EXPECT_EQ(s.Descriptif, u"Descriptif de Premier");
  EXPECT_EQ(s.IdentifiantServiceWindows, u"Relais1");
  // This is the version stored with the server, not the 2024.0.3.1 of the running application.
  EXPECT_EQ(s.Version, (TypeVersion{2024, 0, 1, 5}));
  EXPECT_EQ(s.Plateforme, TypePlateforme::win64);
  EXPECT_EQ(s.PaysDistribution, FRANCE);
  EXPECT_EQ(s.GUID, u"{Relais1}");
  // An unknown platform name gives the invalid value but does not drop the entry.
  EXPECT_EQ(r.InfosServeursSignales[1].Plateforme, CPlateformeInvalide);
  ASSERT_EQ(r.InfosExecutables.size(), 1u);
  EXPECT_EQ(r.InfosExecutables[0].Plateforme, TypePlateforme::osx64);
  EXPECT_EQ(r.InfosExecutables[0].PaysDistribution, BELGIQUE);
  EXPECT_EQ(r.InfosExecutables[0].Version, (TypeVersion{2024, 0}));
  // The file lost the entries whose executable is gone, and only those.
  EXPECT_EQ(XPath("count(/ROOT/SERVEURS/SERVEUR)"), "2");
  // Relais3 was the third server and is now the second, which shows that the middle one was taken
  // out.
  EXPECT_EQ(XPath("string(/ROOT/SERVEURS/SERVEUR[2]/IDENTIFIANTSERVICEWINDOWS)"), "Relais3");
  EXPECT_EQ(XPath("count(/ROOT/EXECUTABLES/EXECUTABLE)"), "1");
}

TEST_F(ListeServeurs, UnFichierCompletNEstPasReecrit) {
  Stocker(Serveur(Present, "Relais1", "Premier"), Executable(Present));
  struct stat a, b;
  // The inode number reveals a file replaced by another with the same bytes, which comparing the
  // content would miss; the content comparison covers a change made in place.
  ASSERT_EQ(::stat(Fichier().c_str(), &a), 0);
  std::string LAvant = LireFichierTest(Fichier());
  Liste->GetInfosServeursAdministres();
  ASSERT_EQ(::stat(Fichier().c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);  // no replacement by rename
  EXPECT_EQ(LireFichierTest(Fichier()), LAvant);
}

TEST_F(ListeServeurs, SuppressionDuPremierDeMemeIdentifiantSansXPath) {
  const std::string LPiege = "x\"] | //SERVEUR[\"";
  Stocker(Serveur(Present, "Relais1", "Premier") + Serveur(Present, "Relais1", "Second") +
              Serveur(Present, LPiege, "Piege"),
          "");
  // Two servers bear this identifier and one call removes just the first, so Second must still be
  // there.
  EXPECT_TRUE(Liste->SupprimerServeur(u"Relais1"));
  EXPECT_EQ(XPath("count(/ROOT/SERVEURS/SERVEUR)"), "2");
  EXPECT_EQ(XPath("string(/ROOT/SERVEURS/SERVEUR[1]/NOM)"), "Second");
  // Pasted between double quotes in an XPath condition, this text would close the string and add
  // //SERVEUR["autre"]. A non-empty string counts as true there, so that query would select all
  // the servers and one would be lost. Compared as plain text it equals no identifier, hence false
  // and an unchanged count.
  EXPECT_FALSE(Liste->SupprimerServeur(u"x\"] | //SERVEUR[\"autre"));
  EXPECT_EQ(XPath("count(/ROOT/SERVEURS/SERVEUR)"), "2");
  // The same kind of text is found when it equals the stored identifier exactly, quotes and
  // brackets included.
  EXPECT_TRUE(Liste->SupprimerServeur(Utf8VersChaine(LPiege)));
  EXPECT_EQ(XPath("count(/ROOT/SERVEURS/SERVEUR)"), "1");
  TypeInfosServeurs r = Liste->GetInfosServeursAdministres();
  ASSERT_EQ(r.InfosServeursSignales.size(), 1u);
  EXPECT_EQ(r.InfosServeursSignales[0].Nom, u"Second");
}

TEST_F(ListeServeurs, ChampsLusCommeUnTexteDeNoeud) {
  // Each field is the first element of its name in no namespace, read from its
  // first text or CDATA child; an element without text gives an empty field.
  const std::string LServeur =
      "<SERVEUR xmlns:a=\"urn:a\"><CHEMINCOMPLETEXE>" + Present +
      "</CHEMINCOMPLETEXE><a:NOM>Espace</a:NOM><NOM><!-- avant --><![CDATA[Premier <1>]]>suite</NOM>"
      "<NOM>Second</NOM><NOMTUBENOMME/><DESCRIPTIF><b>gras</b>après</DESCRIPTIF>"
      "<IDENTIFIANTSERVICEWINDOWS>Relais\xC3\xA9</IDENTIFIANTSERVICEWINDOWS>"
      "<PLATEFORME>osx32</PLATEFORME><PAYSDISTRIBUTION>CANADA</PAYSDISTRIBUTION></SERVEUR>";
  // The second server's identifier is U+FFFD, the replacement character, written as its three
  // UTF-8 bytes. A lone surrogate such as 0xD800 has no valid UTF-8 form and is often converted to
  // that character, so comparing after such a conversion would remove this server by mistake.
  Stocker(LServeur + Serveur(Present, "\xEF\xBF\xBD", "Remplacement"), "");
  TypeInfosServeurs r = Liste->GetInfosServeursAdministres();
  ASSERT_EQ(r.InfosServeursSignales.size(), 2u);
  const TypeInfosServeurAdministre& s = r.InfosServeursSignales[0];
  EXPECT_EQ(s.Nom, u"Premier <1>suite") << "the parser joins CDATA to the text beside it";
  EXPECT_EQ(s.NomTubeNomme, u"");
  // The text inside the b element is not a direct child of the field, so the first text found is
  // the one after it.
  EXPECT_EQ(s.Descriptif, u"après");
  EXPECT_EQ(s.IdentifiantServiceWindows, u"Relais\u00e9");
  EXPECT_EQ(s.GUID, u"") << "no element";
  EXPECT_EQ(s.Plateforme, TypePlateforme::osx32);
  EXPECT_EQ(s.PaysDistribution, CANADA);
  // A server without a version element is still returned, with an empty list of numbers.
  EXPECT_TRUE(s.Version.Numeros.empty());
  // Identifiers compare as text: an ill-formed one is equal to none, not to a replacement character.
  EXPECT_FALSE(Liste->SupprimerServeur(String(1, u'\xD800')));
  EXPECT_EQ(XPath("count(/ROOT/SERVEURS/SERVEUR)"), "2");
  EXPECT_TRUE(Liste->SupprimerServeur(u"Relais\u00e9"));
  EXPECT_EQ(XPath("string(/ROOT/SERVEURS/SERVEUR[1]/NOM)"), "Remplacement");
}

TEST_F(ListeServeurs, UneEcritureQuiEchoueLaisseLeFichierIntact) {
  std::string LServeurs;
  // Twenty entries make sure that the nineteen left after a removal are still well over the 1024
  // bytes allowed below.
  for (int i = 0; i < 20; ++i) LServeurs += Serveur(Present, "Relais" + std::to_string(i), "S" + std::to_string(i));
  Stocker(LServeurs, "");
  const std::string LAvant = LireFichierTest(Fichier());
  // Files of this process may not grow past 1 KB: the new list cannot be written whole.
  struct sigaction LIgnorer {
  }, LAncien{};
  // By default this signal ends the process when a write passes the limit. Once it is ignored, the
  // write fails with an error that the list can handle.
  LIgnorer.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &LIgnorer, &LAncien), 0);
  rlimit LLimite{}, LAncienneLimite{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &LAncienneLimite), 0);
  LLimite = LAncienneLimite;
  // The soft limit alone is lowered. The hard limit keeps its value, which lets an unprivileged
  // process put the old one back afterwards.
  LLimite.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &LLimite), 0);
  // The result is kept and checked after the limit and the signal are restored, so a failed check
  // cannot leave them in place for later tests, and the test output itself is not cut short.
  const bool LEcrit = Liste->SupprimerServeur(u"Relais3");
  setrlimit(RLIMIT_FSIZE, &LAncienneLimite);
  sigaction(SIGXFSZ, &LAncien, nullptr);
  EXPECT_FALSE(LEcrit);
  EXPECT_EQ(LireFichierTest(Fichier()), LAvant) << "the list is the one before, whole";
  // The failed write must also clean up after itself: no file with ".tmp" in its name may stay
  // beside the list.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(Fichier()).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "temporary left: " << e.path();
  // Once it can be written, the removal happens.
  EXPECT_TRUE(Liste->SupprimerServeur(u"Relais3"));
  EXPECT_EQ(XPath("count(/ROOT/SERVEURS/SERVEUR)"), "19");
}

TEST_F(ListeServeurs, UnAutreProcessusQuiGardeLeVerrouFaitEchouerApresLeDelai) {
  Stocker(Serveur(Present, "Relais1", "Premier"), "");
  // Another process takes the list's lock, says so, and keeps it until told (at most 10 s).
  EcrireFichier(Racine / "verrou.py", std::string("import fcntl, os, sys, time\n"
                                                  "f = open(sys.argv[1], 'a')\n"
                                                  "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                                  "print('pris', flush=True)\n"
                                                  "t = time.time()\n"
                                                  "while not os.path.exists(sys.argv[2]) and time.time() - t < 10:\n"
                                                  "    time.sleep(0.02)\n"));
  // The helper receives the list's lock file and the path of an end file. It opens the lock in
  // append mode, which creates it if needed without emptying it, and prints its line after the
  // lock is taken.
  FILE* LAutre = popen(
      ("/usr/bin/python3 '" + Racine / "verrou.py" + "' '" + Liste->GetFichierVerrou() + "' '" + Racine / "fin" + "'")
          .c_str(),
      "r");
  ASSERT_TRUE(LAutre);
  char LLigne[16] = {};
  // This read blocks until the helper has printed, so the lock is surely held before the list is
  // tried; no fixed sleep is needed.
  ASSERT_TRUE(fgets(LLigne, sizeof LLigne, LAutre));
  EXPECT_STREQ(LLigne, "pris\n");
  // A short delay keeps the test quick, and its value must appear in the message checked below.
  Liste->SetDelaiVerrou(100);
  try {
    Liste->GetInfosServeursAdministres();
    ADD_FAILURE() << "read while another process holds the lock";
  } catch (const EVerrouListeServeurs& E) {
    EXPECT_NE(ChaineVersUtf8(E.Message()).find("est verrouillée par un autre processus depuis plus de 100 ms"),
              std::string::npos);
  }
  // A removal raises too when the lock cannot be had. It does not answer false, which stands for a
  // server not found or a write that failed.
  EXPECT_THROW(Liste->SupprimerServeur(u"Relais1"), EVerrouListeServeurs);
  // The helper looks for this file about every 20 ms and then exits, which releases its lock.
  // Waiting for that exit with pclose is what lets the next read succeed within the 100 ms still
  // in force.
  EcrireFichier(Racine / "fin", std::string());
  pclose(LAutre);
  // The two refused calls changed nothing: the server is still listed.
  EXPECT_EQ(Liste->GetInfosServeursAdministres().InfosServeursSignales.size(), 1u);
}

}  // namespace
