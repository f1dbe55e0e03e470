// Modes of the files and folders the program makes, set explicitly whatever the
// umask, and the temporary files of killed writers, removed when a store opens.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "AideTestsSysteme.h"
#include "CrochetTemporaire.h"
#include "OutilsTestCrypto.h"
#include "platform/FichierAtomique.h"
#include "platform/GroupeProduit.h"
#include "platform/MagasinReglages.h"
#include "system/Certificats.h"
#include "system/Trace.h"
#include "system/TraceSimple.h"

using namespace outils_test_crypto;

namespace {

struct TMode {
  mode_t Mode = 0;
  gid_t Groupe = 0;
};

TMode ModeDe(const std::string& AChemin) {
  struct stat st {};
  if (stat(AChemin.c_str(), &st) != 0) return {0, 0};
  return {st.st_mode & 07777, st.st_gid};
}

// Under umask 0 nothing would hide a mode left to the umask.
class ModesFichiers : public TestAvecRacineTemporaire {
 protected:
  void SetUp() override {
    TestAvecRacineTemporaire::SetUp();
    FAncienMasque = umask(0);
  }
  void TearDown() override {
    umask(FAncienMasque);
    TestAvecRacineTemporaire::TearDown();
  }
  // The product's group becomes the test process's own group: files can be given to it.
  gid_t GroupeDuProcessus() {
    const group* g = getgrgid(getegid());
    EXPECT_TRUE(g);
    if (g) DefinirGroupeUtilisateursDedie(g->gr_name);
    return getegid();
  }
  mode_t FAncienMasque = 0;
  // Without the product's group, even on a machine where scripts/install-deps made it.
  const TCrochetTemporaire FGroupe{DefinirGroupeUtilisateursDedie, "orvik-groupe-absent-des-essais",
                                   GroupeUtilisateursDedie()};
};

TRef<ICertificat> CertificatSansCle() { return ChargerCertificatDepuisOctets(LireFichier(FichierPki("client.der"))); }

}  // namespace

TEST_F(ModesFichiers, EveryWriterSetsItsModesItself) {
  struct TCas {
    const char* Nom;
    std::function<std::string()> Ecrire;  // the path of the file written
    mode_t Fichier, Dossier;
  } LCas[] = {
      {"user settings",
       [] {
         TMagasinReglages m(TypePorteeReglages::prUtilisateur);
         bool e;
         EXPECT_EQ(m.Ecrire("Cle", "v", "1", e), 0);
         return m.Fichier();
       },
       0600, 0700},
      {"machine settings without the product's group",
       [] {
         TMagasinReglages m(TypePorteeReglages::prMachine);
         bool e;
         EXPECT_EQ(m.Ecrire("Cle", "v", "1", e), 0);
         return m.Fichier();
       },
       0600, 0700},
      {"named trace",
       [this] {
         std::string f = FRacine + "/traces/sous/essai.log";
         TTraceSimple t(u"EssaiModes", Utf8VersChaine(f), false, 1, false);
         t.Activer(1);
         t.Tracer(u"ligne", 1);
         return f;
       },
       0600, 0700},
      {"indented trace",
       [this] {
         std::string f = FRacine + "/traceur.log";
         TCustomTraceur t(Utf8VersChaine(f));
         t.TracerChaine(u"ligne");
         return f;
       },
       0600, 0},
      {"user certificate store",
       [] {
         OuvrirMagasinCertificatsSysteme(u"MY", false)->Ajouter(CertificatSansCle().Get(), u"");
         TypeEmpreinteSha1 e;
         CertificatSansCle()->Empreinte(e);
         return DossierMagasinsCertificats(false) + "/MY/" + ChaineVersUtf8(EmpreinteSha1EnHexa(e)) + ".pem";
       },
       0644, 0700},
  };
  for (auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    const std::string f = c.Ecrire();
    EXPECT_EQ(ModeDe(f).Mode, c.Fichier) << f;
    if (!c.Dossier) continue;
    // Every folder made on the way, up to the temporary root.
    for (std::string d = f.substr(0, f.rfind('/')); d.size() > FRacine.size(); d = d.substr(0, d.rfind('/')))
      EXPECT_EQ(ModeDe(d).Mode, c.Dossier) << d;
  }
}

TEST_F(ModesFichiers, MachineFilesAreSharedWithTheProductsGroupWhenThereIsOne) {
  const gid_t g = GroupeDuProcessus();
  TMagasinReglages m(TypePorteeReglages::prMachine);
  bool e;
  ASSERT_EQ(m.Ecrire("Cle", "v", "1", e), 0);
  EXPECT_EQ(ModeDe(m.Fichier()).Mode, 0640u);
  EXPECT_EQ(ModeDe(m.Fichier()).Groupe, g);
  EXPECT_EQ(ModeDe(m.Fichier().substr(0, m.Fichier().rfind('/'))).Mode, 0750u);
  OuvrirMagasinCertificatsSysteme(u"CA", true)->Ajouter(CertificatSansCle().Get(), u"");
  const TMode LMagasin = ModeDe(DossierMagasinsCertificats(true) + "/CA");
  EXPECT_EQ(LMagasin.Mode, 0750u);
  EXPECT_EQ(LMagasin.Groupe, g);
}

TEST_F(ModesFichiers, TheSettingsStoreRemovesWhatAKilledWriterLeft) {
  TMagasinReglages m(TypePorteeReglages::prUtilisateur);
  bool e;
  ASSERT_EQ(m.Ecrire("Cle", "v", "1", e), 0);
  const std::string LReste = m.Fichier() + ".tmp-AbC123", LAutre = m.Fichier() + ".tmp-long-nom";
  EcrireFichierTest(LReste, "moitié");
  EcrireFichierTest(LAutre, "pas à nous");
  ASSERT_EQ(m.Ecrire("Cle", "v", "2", e), 0);
  EXPECT_FALSE(std::filesystem::exists(LReste));
  EXPECT_TRUE(std::filesystem::exists(LAutre));
  EXPECT_TRUE(std::filesystem::exists(m.Fichier() + ".verrou"));
}

TEST_F(ModesFichiers, TheCertificateStoreWritesThroughAUniqueFileAndRemovesStaleOnes) {
  TRef<ICertificat> c = CertificatSansCle();
  TypeEmpreinteSha1 e;
  c->Empreinte(e);
  const std::string LDossier = DossierMagasinsCertificats(false) + "/MY";
  const std::string LFichier = LDossier + "/" + ChaineVersUtf8(EmpreinteSha1EnHexa(e)) + ".pem";
  OuvrirMagasinCertificatsSysteme(u"MY", false);
  // Another writer's file under the old fixed name, and one left by a killed writer long ago.
  EcrireFichierTest(LFichier + ".tmp", "un autre écrivain");
  const std::string LVieux = LFichier + ".tmp-Zz9Yy8";
  EcrireFichierTest(LVieux, "moitié");
  const timespec LIlYaLongtemps[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, LVieux.c_str(), LIlYaLongtemps, 0), 0);
  const std::string LRecent = LFichier + ".tmp-Xx7Ww6";
  EcrireFichierTest(LRecent, "en cours");
  TRef<IMagasinCertificats> m = OuvrirMagasinCertificatsSysteme(u"MY", false);
  EXPECT_FALSE(std::filesystem::exists(LVieux));
  EXPECT_TRUE(std::filesystem::exists(LRecent));  // a live writer's, maybe
  EXPECT_TRUE(m->Certificats().empty());          // none of them read as a certificate
  m->Ajouter(c.Get(), u"");
  EXPECT_EQ(LireFichierTest(LFichier + ".tmp"), "un autre écrivain");
  EXPECT_NE(LireFichierTest(LFichier).find("CERTIFICATE-----"), std::string::npos);
  EXPECT_EQ(OuvrirMagasinCertificatsSysteme(u"MY", false)->Certificats().size(), 1u);
}

// A durable replacement: the data flushed before the rename, the folder after it
// (strace, on a child process of this test that makes one write).
TEST(FichierAtomique, DurableWriteFlushesTheFileThenTheFolder) {
  if (const char* f = std::getenv("ORVIK_ECRITURE_DURABLE")) {
    // The child's part.
    EXPECT_TRUE(EcrireFichierAtomique(f, "contenu", 0600, true));
    return;
  }
  if (Executer("strace -qq -e trace=none true").Statut != 0) GTEST_SKIP() << "strace cannot trace here";
  const std::string LDossier = CreerDossierTemporaireTest();
  const std::string LCible = LDossier + "/liste.xml", LTrace = LDossier + "/strace.txt";
  // The leak checker cannot run under ptrace.
  const std::string LCommande = "ASAN_OPTIONS=detect_leaks=0 ORVIK_ECRITURE_DURABLE=" + LCible +
                                " strace -f -qq -e trace=fsync,rename -o " + LTrace + " /proc/" +
                                std::to_string(getpid()) +
                                "/exe --gtest_filter=FichierAtomique.DurableWriteFlushesTheFileThenTheFolder";
  ASSERT_EQ(Executer(LCommande).Statut, 0);
  std::vector<std::string> LAppels;
  std::istringstream LLignes(LireFichierTest(LTrace));
  for (std::string l; std::getline(LLignes, l);) {
    const size_t p = l.find_first_of("fr");
    if (p != std::string::npos && (l.compare(p, 6, "fsync(") == 0 || l.compare(p, 7, "rename(") == 0))
      LAppels.push_back(l.substr(p, l.find('(', p) - p));
  }
  EXPECT_EQ(LAppels, (std::vector<std::string>{"fsync", "rename", "fsync"}));
  EXPECT_EQ(LireFichierTest(LCible), "contenu");
  std::filesystem::remove_all(LDossier);
}
