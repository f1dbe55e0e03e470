/*
 * Checks how the program's parameters are read, how the original command line is rebuilt when a
 * local copy was started in place of a remote executable, and how an execution context gets its
 * identifier. Each test installs its own parameter list in process-wide state, then queries the
 * static functions that read it. That state outlives a test, so the fixture clears it afterwards.
 * Two tests compare results with an external shell or Python to confirm the format independently.
 */
#include "application/LigneDeCommande.h"

#include <gtest/gtest.h>

#include "AideTestsApplication.h"
#include "application/ContexteExecution.h"
#include "application/LancementADistance.h"
#include "base/TexteLocale.h"
#include "system/KVPath.h"

namespace {

class TestLigneDeCommande : public ::testing::Test {
 protected:
  // Both the parameters and the remote-launch singleton are static; without this reset, a later
  // test could see answers worked out from an earlier list.
  void TearDown() override {
    TLigneDeCommande::OublierParametres();
    TSingletonLancementADistance::Finaliser();
  }
};

TEST_F(TestLigneDeCommande, LeDoubleTiretArreteCeQueVoientLesCommutateurs) {
  TLigneDeCommande::DefinirParametres({u"-maj", u"--", u"-AdminDistance"});
  // The double dash and whatever follows it are not counted, so three entries give 1 and
  // ParamStr(2) is empty rather than "--".
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 1);
  EXPECT_TRUE(TLigneDeCommande::ParametrePresent(u"maj"));
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"AdminDistance"));
  EXPECT_EQ(TLigneDeCommande::ParamStr(2), u"");
  // Index 0 is the executable's path and is not taken from the list, whose first entry is
  // parameter 1.
  EXPECT_EQ(TLigneDeCommande::ParamStr(0), TPath::CheminExecutable());
  TLigneDeCommande::DefinirParametres({u"a", u"b"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 2) << "the count is computed again for new parameters";
  TLigneDeCommande::DefinirParametres({u"--", u"-maj"});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 0);
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(u"maj"));
}

TEST_F(TestLigneDeCommande, UnCommutateurSEcritAvecTiretOuBarreEtRespecteLaCasse) {
  struct TCas {
    const char* Nom;
    const char16_t* Parametre;
    bool Present;
  } LCas[] = {
      {"tiret", u"-maj", true},        {"barre", u"/maj", true},    {"majuscules", u"-MAJ", false},
      {"sans prefixe", u"maj", false}, {"double", u"--maj", false}, {"suffixe", u"-majeur", false},
  };
  // Exactly one dash or slash must come before the name, and the rest must match it entirely, case
  // included.
  for (const TCas& c : LCas) {
    TLigneDeCommande::DefinirParametres({c.Parametre});
    EXPECT_EQ(TLigneDeCommande::ParametrePresent(u"maj"), c.Present) << c.Nom;
  }
}

TEST_F(TestLigneDeCommande, ValeurDuPremierCommutateurEtCommutateurFinal) {
  TLigneDeCommande::DefinirParametres({u"-instance", u"A", u"-instance", u"B", u"-Contexte"});
  String v = u"inchangée";
  // When a switch is repeated the first one wins, so B is never returned.
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"instance", v));
  EXPECT_EQ(v, u"A");
  // With nothing after it the switch is still reported as present and the value is emptied, which
  // differs from an absent switch: that one returns false and leaves the caller's text alone.
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(u"Contexte", v)) << "a switch given last still answers";
  EXPECT_EQ(v, u"");
  v = u"inchangée";
  EXPECT_FALSE(TLigneDeCommande::ValeurParam(u"absent", v));
  EXPECT_EQ(v, u"inchangée");
}

TEST_F(TestLigneDeCommande, LigneDeCommandeOriginaleSansLesCommutateursDeLaCopie) {
  TLigneDeCommande::DefinirParametres(
      {u"-CopieLocale", u"-ExeOriginal", u"/mnt/partage/velarin-console", u"-Contexte", u"X", u"P"});
  EXPECT_TRUE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
  EXPECT_EQ(TSingletonLancementADistance::ExeOriginalDistant(), u"/mnt/partage/velarin-console");
  // The path after -ExeOriginal takes the program's place. -CopieLocale and -Contexte with its
  // value X are dropped, leaving P; the text form ends each word with a space, the last one
  // included.
  EXPECT_EQ(TSingletonLancementADistance::LigneDeCommandeOriginale(), u"/mnt/partage/velarin-console P ");
  EXPECT_EQ(TSingletonLancementADistance::ArgumentsLigneDeCommandeOriginale(),
            (std::vector<String>{u"/mnt/partage/velarin-console", u"P"}));
}

TEST_F(TestLigneDeCommande, LaLigneOriginaleGardeChaqueArgumentEntier) {
  TSingletonLancementADistance::Finaliser();
  // The arguments after "--" are hidden from switches but must survive in the rebuilt line.
  TLigneDeCommande::DefinirParametres(
      {u"-ExeOriginal", u"/mnt/mes programmes/console", u"deux mots", u"l'apostrophe", u"--", u"x;rm"});
  EXPECT_EQ(TSingletonLancementADistance::ArgumentsLigneDeCommandeOriginale(),
            (std::vector<String>{u"/mnt/mes programmes/console", u"deux mots", u"l'apostrophe", u"--", u"x;rm"}));
  const String LTexte = TSingletonLancementADistance::LigneDeCommandeOriginale();
  // Words holding a space, an apostrophe or a semicolon are put in single quotes. An apostrophe
  // closes the quotes, is escaped, then reopens them; "--" needs no quoting and stays bare.
  EXPECT_EQ(LTexte, u"'/mnt/mes programmes/console' 'deux mots' 'l'\\''apostrophe' -- 'x;rm' ");
  // A POSIX shell reads the text back into the same words.
  const std::string LMots =
      SortieCommande("/bin/sh -c 'for m in \"$@\"; do printf \"[%s]\" \"$m\"; done' sh " + ChaineVersUtf8(LTexte));
  EXPECT_EQ(LMots, "[/mnt/mes programmes/console][deux mots][l'apostrophe][--][x;rm]");
}

TEST_F(TestLigneDeCommande, DisqueDistantSimuleParLeCommutateurDeDeveloppeur) {
  TLigneDeCommande::DefinirParametres({u"-DebugSimulerDistant"});
  EXPECT_TRUE(TSingletonLancementADistance::EstLanceSurDisqueDistant());
  // The developer switch affects the current state alone; with no -ExeOriginal in the list, the
  // program does not count as first started from a remote disk.
  EXPECT_FALSE(TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant());
}

// --- Execution context

TEST_F(TestLigneDeCommande, IdentifiantParDefautCommePythonLeCalcule) {
  // Under a Turkish language (the suite is also run with LC_ALL=tr_TR.UTF-8) "i" would upper to "İ": the
  // identifier is the same for every process started from the path, whatever its language.
  for (const char* LChemin : {"/usr/bin/velarin-console", "/opt/Élève/console", "/home/a/console", "/opt/İi/Iı/bin"}) {
    // The expected value is the MD5 of the upper-cased UTF-8 path, read as a GUID whose first
    // three fields are little-endian, then written in upper case between braces. Reading the bytes
    // in plain order would swap digits in those fields. The path sits between single quotes in the
    // command, so a path added to the list must contain no apostrophe.
    const std::string LAttendu = SortieCommande(std::string("/usr/bin/python3 -c 'import hashlib,sys,uuid; "
                                                            "print(\"{\"+str(uuid.UUID(bytes_le=hashlib.md5(sys.argv[1]"
                                                            ".upper().encode()).digest())).upper()+\"}\")' '") +
                                                LChemin + "'");
    EXPECT_EQ(ChaineVersUtf8(IdentifiantContexteParDefaut(Utf8VersChaine(LChemin))), LAttendu) << LChemin;
  }
  EXPECT_EQ(IdentifiantContexteParDefaut(u"/a/console"), IdentifiantContexteParDefaut(u"/a/console"));
  EXPECT_NE(IdentifiantContexteParDefaut(u"/a/console"), IdentifiantContexteParDefaut(u"/b/console"));
}

// The run of the suite under LC_ALL=tr_TR.UTF-8 (CTest's Application.NomsPartagesEnTurc) really is under
// Turkish rules: without that, its other tests would prove nothing.
TEST_F(TestLigneDeCommande, LaLangueTurqueEstEnVigueur) {
  const char* LAttendue = std::getenv("ORVIK_ATTENDU_LANGUE");
  // The null test must come first, since building a std::string from a null pointer is undefined
  // behaviour.
  if (LAttendue == nullptr || std::string(LAttendue) != "tr") GTEST_SKIP() << "only in the Turkish run";
  EXPECT_EQ(MajusculesLocale(u"i"), u"İ");
  EXPECT_EQ(MinusculesLocale(u"I"), u"ı");
  EXPECT_EQ(MajusculesInvariant(u"i"), u"I");
  EXPECT_EQ(MinusculesInvariant(u"I"), u"i");
}

TEST_F(TestLigneDeCommande, CreationDuContexte) {
  TLigneDeCommande::DefinirParametres({u"-Contexte", u"SRV1"});
  TRef<IContexteExecution> c;
  // With an empty identifier argument, the value is taken from the switch named by the second
  // argument, here SRV1.
  CreerContexteExecution(c, u"Contexte", 0, u"", false, false);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetIdentifiant(), u"SRV1");
  EXPECT_EQ(c->GetGenre(), 0);
  // An explicit identifier takes precedence over the command line, which still holds SRV1 at this
  // point.
  CreerContexteExecution(c, u"Contexte", 2, u"EXPLICITE", false, false);
  EXPECT_EQ(c->GetIdentifiant(), u"EXPLICITE");
  EXPECT_EQ(c->GetGenre(), 2);
  c->SetInformation(u"info");
  EXPECT_EQ(c->GetInformation(), u"info");

  // Removes -Contexte, which would otherwise supply an identifier and hide the three outcomes
  // below.
  TLigneDeCommande::DefinirParametres({});
  // The first flag allows the identifier derived from the executable's path; the second accepts
  // having no context at all. With neither, the call raises.
  CreerContexteExecution(c, u"Contexte", 1, u"", true, false);
  EXPECT_EQ(c->GetIdentifiant(), IdentifiantContexteParDefaut(TPath::CheminExecutable()));
  CreerContexteExecution(c, u"Contexte", 1, u"", false, true);
  // c still held the previous context before this call, so the check proves that the reference is
  // emptied and not merely left untouched.
  EXPECT_FALSE(c);
  try {
    CreerContexteExecution(c, u"Contexte", 1, u"", false, false);
    FAIL() << "a mandatory context without identifier must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !");
  }
}

}  // namespace
