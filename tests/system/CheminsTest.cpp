/*
 * Checks how paths are joined, expanded and compared, then how folders and files are created,
 * measured and deleted, and where special folders go when overrides are saved. The tests on path
 * text work on literal strings and mostly need nothing on disk. Those declared with TestFichiers
 * write under FRacine, and the special folders they ask for resolve under that same root.
 * Overrides follow a fixed path: they are added to an object, saved, and only then seen by the
 * functions that look folders up.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "AideTestsSysteme.h"
#include "system/KVDirectory.h"
#include "system/KVFile.h"
#include "system/KVPartition.h"
#include "system/KVPath.h"
#include "system/SurchargeRepertoiresWindows.h"

namespace {

// One row of the Make table: Nom is printed with a failure, since the four cases share a single
// EXPECT line.
struct CasMake {
  const char* Nom;
  StringView Dossier, Fichier, Attendu;
};

TEST(TPath, MakeGardeUnNomAbsoluOuSansDossier) {
  const CasMake LCas[] = {
      {"absolu", u"/a/b", u"/c/d.txt", u"/c/d.txt"},
      {"dossier_vide", u"", u"x/y.txt", u"x/y.txt"},
      {"ajoute_separateur", u"/a/b", u"y.txt", u"/a/b/y.txt"},
      {"separateur_deja_la", u"/a/b/", u"y.txt", u"/a/b/y.txt"},
  };
  for (const CasMake& c : LCas) EXPECT_EQ(TPath::Make(c.Dossier, c.Fichier), String(c.Attendu)) << c.Nom;
}

TEST(TPath, MakeAvecExpansionResoutPointsEtDossierCourant) {
  // The ".." removes "b" and the "." vanishes, so "/a/b/../c" and "./d/e.txt" give "/a/c" and
  // "d/e.txt" before they are joined.
  EXPECT_EQ(TPath::Make(u"/a/b/../c", u"./d/e.txt", true), u"/a/c/d/e.txt");
  char LCourant[4096];
  // An assertion, because the next line reads LCourant, which holds nothing usable if getcwd
  // fails.
  ASSERT_TRUE(getcwd(LCourant, sizeof LCourant));
  EXPECT_EQ(TPath::Make(u"", u"x.txt", true), Utf8VersChaine(LCourant) + u"/x.txt");
}

TEST(TPath, CombineRepartDuDernierCheminAbsoluEtJoint) {
  // "/c" is absolute, so "/a" and "b" before it are dropped. The next two lines show that "a/"
  // gets no second separator and that empty parts add none.
  EXPECT_EQ(TPath::Combine({u"/a", u"b", u"/c", u"d"}), u"/c/d");
  EXPECT_EQ(TPath::Combine({u"a/", u"b"}), u"a/b");
  EXPECT_EQ(TPath::Combine({u"", u"a", u"", u"b"}), u"a/b");
}

TEST(TPath, CombineRefuseLesCaracteresInterdits) {
  for (StringView LPartie : {u"a|b", u"a<b", u"a>b", u"a\"b"}) {
    try {
      TPath::Combine({u"/x", String(LPartie)});
      // Reached only if Combine accepted the part. The message must quote that part alone, not the
      // "/x" before it.
      ADD_FAILURE() << ChaineVersUtf8(LPartie);
    } catch (const EArgumentException& e) {
      EXPECT_EQ(e.Message(), String(LPartie) + u" contient des caractères interdits.");
    }
  }
}

TEST(TPath, RepertoireCommun) {
  EXPECT_EQ(TPath::RepertoireCommun(u"/A/b/x.txt", u"/A/b/y.txt"), u"/A/b/");
  // The shorter path is itself the common folder, and the result gains a final separator.
  EXPECT_EQ(TPath::RepertoireCommun(u"/A/b", u"/A/b/c"), u"/A/b/");
  // POSIX names keep their case: /A and /a are different folders.
  EXPECT_EQ(TPath::RepertoireCommun(u"/A/b/x.txt", u"/a/B/y.txt"), u"/");
  // Relative paths with nothing in common give an empty string, not "/".
  EXPECT_EQ(TPath::RepertoireCommun(u"a/x", u"b/y"), u"");
}

TEST(TPath, SubstitueLesVariables) {
  setenv("ORVIK_TEST_VARIABLE", "/valeur", 1);
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%ORVIK_TEST_VARIABLE%/x"), u"/valeur/x");
  // An unknown variable stays as written, percent signs included. The double slash is the literal
  // one followed by the first character of "/valeur".
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"%ORVIK_INCONNUE%/%ORVIK_TEST_VARIABLE%"),
            u"%ORVIK_INCONNUE%//valeur");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(u"100%"), u"100%");
  unsetenv("ORVIK_TEST_VARIABLE");
}

TEST(TPath, DossierDeDeveloppement) {
  TypeNomEtPlateformeDossierBin e;
  e.InitDepuisDossier(u"/p/bin/Release/linux64/");
  EXPECT_EQ(e.Nom, u"/p/bin/");
  EXPECT_EQ(e.Plateforme, u"linux64");
  EXPECT_EQ(e.Configuration, u"Release");
  // The record is reused on purpose: with no "bin" above the configuration, the whole path becomes
  // Nom and the platform left by the first call must be cleared.
  e.InitDepuisDossier(u"/p/autre/Release/linux64");
  EXPECT_EQ(e.Nom, u"/p/autre/Release/linux64/");
  EXPECT_EQ(e.Plateforme, u"");
  EXPECT_EQ(TPath::DossierBinExecutable(1), TPath::Dossier(TPath::CheminExecutable()));
  EXPECT_EQ(TPath::CheminDossierBinPlateforme(u"lib", 1), TPath::DossierBinExecutable(1) + u"lib/");
}

using TestFichiers = TestAvecRacineTemporaire;

TEST_F(TestFichiers, CreerEtSupprimerDesDossiers) {
  String LRacine = Utf8VersChaine(FRacine);
  EXPECT_FALSE(TDirectory::CreateDirectory(u""));
  EXPECT_TRUE(TDirectory::CreateDirectory(LRacine + u"/a/b/c"));
  EXPECT_TRUE(TDirectory::Exists(LRacine + u"/a/b/c"));
  EcrireFichierTest(FRacine + "/a/b/lecture-seule.txt", "x");
  // On POSIX, removing an entry needs write permission on its parent folder, not on the entry, so
  // neither this file nor the 0555 folder may stop the deletion.
  chmod((FRacine + "/a/b/lecture-seule.txt").c_str(), 0444);
  chmod((FRacine + "/a/b/c").c_str(), 0555);
  // "*.*" must also match "b", which has no dot. The folder "a" itself stays.
  EXPECT_TRUE(TDirectory::DeleteContent(LRacine + u"/a", u"*.*"));
  EXPECT_FALSE(TPath::Exists(LRacine + u"/a/b"));
  EXPECT_TRUE(TDirectory::Exists(LRacine + u"/a"));
  EXPECT_TRUE(TDirectory::Delete(LRacine + u"/a", true));
  EXPECT_FALSE(TDirectory::Exists(LRacine + u"/a"));
  EXPECT_FALSE(TDirectory::Delete(LRacine + u"/a", true));
}

TEST_F(TestFichiers, DeleteContentSuitLeFiltre) {
  EcrireFichierTest(FRacine + "/x.log", "1");
  EcrireFichierTest(FRacine + "/y.txt", "2");
  EXPECT_TRUE(TDirectory::DeleteContent(Utf8VersChaine(FRacine), u"*.log"));
  EXPECT_FALSE(TPath::Exists(Utf8VersChaine(FRacine + "/x.log")));
  EXPECT_TRUE(TPath::Exists(Utf8VersChaine(FRacine + "/y.txt")));
  // A filter that matches nothing still counts as success.
  EXPECT_TRUE(TDirectory::DeleteContent(Utf8VersChaine(FRacine), u"*.rien"));
}

TEST_F(TestFichiers, TailleDateEtDroitDEcrire) {
  String LFichier = Utf8VersChaine(FRacine + "/f.bin");
  // A missing file reads as size 0 and date 0.0 rather than raising an exception.
  EXPECT_EQ(TFile::GetSize(LFichier), 0);
  EXPECT_EQ(TFile::LastWriteTime(LFichier), 0.0);
  EcrireFichierTest(FRacine + "/f.bin", std::string(1234, 'a'));
  EXPECT_EQ(TFile::GetSize(LFichier), 1234);
  double LMaintenant = HeureUtcMsVersDateHeure(HeureUtcMs(), false);
  // The tolerance is one minute, written as a fraction of a day.
  EXPECT_NEAR(TFile::LastWriteTime(LFichier), LMaintenant, 1.0 / 24 / 60);
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(Utf8VersChaine(FRacine)));
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(Utf8VersChaine(FRacine + "/absent")));
  // Only f.bin is left: testing the right to write must leave no trial file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FRacine), {}), 1);
  // Root writes whatever the mode bits say, so the refusal can only be observed as another user.
  if (geteuid() != 0) {
    chmod(FRacine.c_str(), 0555);
    EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(Utf8VersChaine(FRacine)));
    chmod(FRacine.c_str(), 0755);
  }
}

TEST_F(TestFichiers, Partitions) {
  EXPECT_FALSE(TKVPartition::EstDisqueDistant(u""));
  // A path that does not exist is reported as remote, whereas the empty one above is not.
  EXPECT_TRUE(TKVPartition::EstDisqueDistant(Utf8VersChaine(FRacine + "/absent/x")));
  EXPECT_TRUE(TKVPartition::EstDisqueDistant(u"/proc/self"));
  EXPECT_EQ(TKVPartition::GetVolumeInformation(u"/proc/self"), 0u);
  EXPECT_EQ(TKVPartition::GetVolumeInformation(u""), 0u);
}

TEST_F(TestFichiers, LaRacineDeplaceToutLArbre) {
  EXPECT_EQ(DossierSpecial(TypeDossierSpecial::dsConfigUtilisateur), FRacine + "/config");
  EXPECT_EQ(DossierSpecial(TypeDossierSpecial::dsDonneesCommunes), FRacine + "/machine-data");
  EXPECT_EQ(DossierProduit(TypeDossierSpecial::dsEtatUtilisateur), FRacine + "/state/OrvikTessaline/Velarin");
}

TEST_F(TestFichiers, DossierInterneSansSurcharge) {
  // The program path becomes one folder name: each "/" turns into "#" and ".exe" is dropped, which
  // gives "#Apps#X#Admin".
  EXPECT_EQ(DossierInterneApplication(u"/Apps/X/Admin.exe"),
            Utf8VersChaine(FRacine) + u"/machine-data/OrvikTessaline/_Interne/Applications/#Apps#X#Admin/");
  EXPECT_EQ(LireSurchargeRepertoiresWindows(u"/Apps/X").DonneesCommunes, u"");
}

TEST_F(TestFichiers, SurchargesEnregistreesPuisLues) {
  TRef<ISurchargeRepertoiresWindows> s = NouveauRef<TSurchargeRepertoireWindows>(true);
  EXPECT_TRUE(s->AjouterSurcharge(u"CSIDL_COMMON_APPDATA", u"/commun"));
  // A name already present is refused and keeps its first value, as "/commun" shows further down.
  EXPECT_FALSE(s->AjouterSurcharge(u"CSIDL_COMMON_APPDATA", u"/autre"));
  EXPECT_TRUE(s->AjouterSurcharge(u"/Apps/X", u"/propre"));
  EXPECT_TRUE(s->AjouterSurcharge(u"CSIDL_MYDOCUMENTS", u"/docs"));
  EXPECT_EQ(s->GetNomsSurcharges(), (std::vector<String>{u"CSIDL_COMMON_APPDATA", u"/Apps/X", u"CSIDL_MYDOCUMENTS"}));
  // Asserted because every lookup below reads what has been saved, not the object s.
  ASSERT_TRUE(TSurchargeRepertoireWindows::Enregistrer(s.Get()));
  // The program's own value wins over the common one.
  TypeSurchargesRepertoires LPropre = LireSurchargeRepertoiresWindows(u"/Apps/X");
  EXPECT_EQ(LPropre.DonneesCommunes, u"/propre");
  EXPECT_EQ(LPropre.Documents, u"/docs");
  // "/Apps/Y" has no entry of its own and falls back to the common one.
  EXPECT_EQ(LireSurchargeRepertoiresWindows(u"/Apps/Y").DonneesCommunes, u"/commun");
  EXPECT_EQ(DossierInterneApplication(u"/Apps/X/Admin"),
            u"/propre/OrvikTessaline/_Interne/Applications/#Apps#X#Admin/");
}

}  // namespace
