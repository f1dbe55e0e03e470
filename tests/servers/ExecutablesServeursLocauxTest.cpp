// The local server executable the console may start: the choice among the
// list file's candidates, and the trust put in a path that file gives.
#include "servers/ExecutablesServeursLocaux.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "../system/OutilsTestCrypto.h"

using namespace outils_test_crypto;

namespace {

// The defaults match the version and platform the test asks for, so a case spells out only what
// makes its candidate differ.
TypeInfosExecutable Exe(const char16_t* AChemin, TypeVersion AVersion = {2024, 0, 1},
                        TypePlateforme APlateforme = TypePlateforme::win64) {
  TypeInfosExecutable e;
  e.CheminCompletExe = AChemin;
  e.Version = std::move(AVersion);
  e.Plateforme = APlateforme;
  return e;
}

TEST(ExecutableCompatible, LePlusLongDossierCommunParmiLesCandidats) {
  // Candidates are measured against this path: /opt/velarin/relais/r shares /opt/velarin/ with it,
  // while /opt/velarin/2024/relais/r shares /opt/velarin/2024/ and wins.
  const String LConsole = u"/opt/velarin/2024/admin/console";
  const TypeVersion V{2024, 0, 1};
  const uint8_t P = static_cast<uint8_t>(TypePlateforme::win64);
  struct TCas {
    const char* Nom;
    std::vector<TypeInfosExecutable> Exes;
    // Paths for which the existence callback answers false, so the choice is tested without
    // touching the disk.
    std::set<String> Absents;
    const char16_t* Attendu;
  };
  // The version must match in full, so both {2024, 0} and {2024, 0, 1, 0} are refused against
  // {2024, 0, 1}. Sharing /opt/ is enough for a candidate, but sharing only the root is not. An
  // empty string means that nothing was chosen.
  const TCas LCas[] = {
      {"le plus proche",
       {Exe(u"/opt/velarin/relais/r"), Exe(u"/opt/velarin/2024/relais/r")},
       {},
       u"/opt/velarin/2024/relais/r"},
      {"égaux : le premier", {Exe(u"/opt/velarin/a/r"), Exe(u"/opt/velarin/b/r")}, {}, u"/opt/velarin/a/r"},
      {"autre version", {Exe(u"/opt/velarin/2024/r", {2024, 0}), Exe(u"/opt/velarin/r")}, {}, u"/opt/velarin/r"},
      {"version plus longue", {Exe(u"/opt/velarin/2024/r", {2024, 0, 1, 0})}, {}, u""},
      {"autre plateforme", {Exe(u"/opt/velarin/2024/r", V, TypePlateforme::win32)}, {}, u""},
      {"absent du disque", {Exe(u"/opt/velarin/2024/r"), Exe(u"/opt/r2")}, {u"/opt/velarin/2024/r"}, u"/opt/r2"},
      {"seule la racine en commun", {Exe(u"/srv/relais/r")}, {}, u""},
      {"aucun candidat", {}, {}, u""},
  };
  for (const TCas& c : LCas) {
    EXPECT_EQ(
        ChoisirExecutableCompatible(c.Exes, V, P, LConsole, [&](const String& ACh) { return !c.Absents.count(ACh); }),
        c.Attendu)
        << c.Nom;
  }
  // The prefix drops the console's file name and its own folder, "admin".
  EXPECT_EQ(PrefixeInstallationConsole(LConsole), u"/opt/velarin/2024/");
}

struct ExecutableDeConfiance : ::testing::Test {
  // The order of these members matters: each path is built from the one declared above it.
  TDossierTemporaire Dossier;
  std::string Prefixe = Dossier / "prefixe";
  std::string Exe = Prefixe + "/relais/bin/serveur";
  uid_t Moi = getuid();

  void SetUp() override {
    std::filesystem::create_directories(Prefixe + "/relais/bin");
    EcrireFichier(Exe, std::string("#!/bin/sh\n"));
    // Modes are set explicitly because the umask would otherwise decide them: with 002, new
    // folders would be writable by the group and refused.
    for (const std::string& d : {Prefixe, Prefixe + "/relais", Prefixe + "/relais/bin"}) chmod(d.c_str(), 0755);
    chmod(Exe.c_str(), 0755);
  }
  bool Confiance(const std::string& AChemin) {
    return ExecutableServeurDeConfiance(Utf8VersChaine(AChemin), Utf8VersChaine(Prefixe), Moi);
  }
};

TEST_F(ExecutableDeConfiance, SousLePrefixeAuBonProprietaireEtNonModifiableParDAutres) {
  EXPECT_TRUE(Confiance(Exe));
  EXPECT_FALSE(Confiance(Prefixe + "/relais/bin/absent"));
  // The text starts with the prefix, but the three ".." lead from bin up to the folder that holds
  // it.
  EXPECT_FALSE(Confiance(Prefixe + "/relais/bin/../../../autre/serveur")) << "climbs out of the prefix";
  EXPECT_FALSE(Confiance("relais/bin/serveur")) << "relative";
  EXPECT_FALSE(Confiance(Prefixe)) << "the prefix itself";
  EXPECT_FALSE(ExecutableServeurDeConfiance(Utf8VersChaine(Exe), Utf8VersChaine(Prefixe), Moi + 1)) << "owner";
  // A link in the list, even to the trusted file, is not followed.
  std::filesystem::create_symlink(Exe, Prefixe + "/relais/bin/lien");
  EXPECT_FALSE(Confiance(Prefixe + "/relais/bin/lien"));
  struct TCas {
    const char* Nom;
    std::string Chemin;
    mode_t Mode;
  };
  // Folders count as much as the file, up to the prefix itself, because whoever can write to a
  // folder can replace what it contains.
  const TCas LCas[] = {
      {"fichier modifiable par le groupe", Exe, 0775},
      {"fichier modifiable par tous", Exe, 0757},
      {"dossier modifiable par tous", Prefixe + "/relais", 0777},
      {"préfixe modifiable par le groupe", Prefixe, 0775},
  };
  for (const TCas& c : LCas) {
    struct stat s {};
    ASSERT_EQ(stat(c.Chemin.c_str(), &s), 0);
    chmod(c.Chemin.c_str(), c.Mode);
    EXPECT_FALSE(Confiance(Exe)) << c.Nom;
    // Restores the saved permissions, the mask removing the file-type bits. The path being
    // accepted again proves that the mode alone caused the refusal, and the next case starts from
    // a good state.
    chmod(c.Chemin.c_str(), s.st_mode & 07777);
    EXPECT_TRUE(Confiance(Exe)) << c.Nom;
  }
}

}  // namespace
