/*
 * Tests how Windows security descriptors, given as SDDL text, are read, written back, measured and
 * turned into POSIX owner, group and mode. The first tests work on text alone; later ones apply
 * the result to real files, decide whether a peer's uid and gid are admitted, and grant a
 * dedicated users' group access to a whole tree. That group is process-wide state, so the tests
 * that depend on it set it through a temporary hook. The remaining tests open an installed folder
 * along a path that must belong to root, and some tests skip themselves without root.
 */
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "AideTestsSysteme.h"
#include "CrochetTemporaire.h"
#include "ProcessusEssai.h"
#include "system/I_DroitsWindows.h"

namespace {

// Taille is the size of the binary form, added up by hand: 20 for the header, 8 per ACL, 8 + 4 per
// sub-authority for a SID, and 8 + SID for a plain entry. BA (S-1-5-32-544) has two
// sub-authorities, so its SID takes 16 and its entry 24; SY has one, giving 12 and 20. The object
// entry adds 4 of flags and 16 of GUID.
struct CasSddl {
  const char* Nom;
  StringView Entree, Ecrite;
  uint32_t Taille;
};

TEST(DescripteurSecurite, LectureEcritureEtTaille) {
  // Entree and Ecrite differ where writing normalises: a numeric SID with a known alias comes back
  // as the alias, and a GUID comes back in upper case. The Unix SIDs have no alias and stay
  // numeric.
  const CasSddl LCas[] = {
      {"complet", u"O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;0x1200a9;;;BU)",
       u"O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;0x1200a9;;;BU)", 20 + 16 + 12 + 8 + 24 + 20 + 24},
      {"sid_numerique_devient_alias", u"O:S-1-5-32-544D:(A;;GA;;;S-1-5-18)", u"O:BAD:(A;;GA;;;SY)", 20 + 16 + 8 + 20},
      {"droits_simples", u"D:(D;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;WD)(A;;GRGWGX;;;AU)",
       u"D:(D;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;WD)(A;;GRGWGX;;;AU)", 20 + 8 + 20 + 20},
      {"sid_unix", u"O:S-1-22-1-1000G:S-1-22-2-100D:(A;;FR;;;S-1-22-1-1000)",
       u"O:S-1-22-1-1000G:S-1-22-2-100D:(A;;FR;;;S-1-22-1-1000)", 20 + 16 + 16 + 8 + 24},
      {"objet", u"D:(OA;CI;RP;bf967aba-0de6-11d0-a285-00aa003049e2;;AU)",
       u"D:(OA;CI;RP;BF967ABA-0DE6-11D0-A285-00AA003049E2;;AU)", 20 + 8 + 12 + 16 + 12},
      {"sacl", u"S:(AU;SAFA;FA;;;WD)", u"S:(AU;SAFA;FA;;;WD)", 20 + 8 + 20},
      {"dacl_vide_protegee", u"D:P", u"D:P", 20 + 8},
      {"drapeau_cle", u"D:(A;;KA;;;BA)(A;;KR;;;BU)", u"D:(A;;KA;;;BA)(A;;KR;;;BU)", 20 + 8 + 24 + 24},
  };
  for (const CasSddl& c : LCas) {
    TDescripteurSecurite d = TDescripteurSecurite::Lire(c.Entree);
    EXPECT_EQ(d.Ecrire(), String(c.Ecrite)) << c.Nom;
    EXPECT_EQ(d.TailleBinaire(), c.Taille) << c.Nom;
    // Reading the written text again must give an equal descriptor, so normalising may change the
    // spelling but not the meaning.
    EXPECT_EQ(TDescripteurSecurite::Lire(d.Ecrire()), d) << c.Nom;
    TRef<IDroitsWindows> LDroits = CreerDroitsWindows(c.Entree, true);
    EXPECT_EQ(LDroits->GetTailleDescripteur(), c.Taille) << c.Nom;
    EXPECT_TRUE(LDroits->GetAttributsSecurite()->bInheritHandle);
    // The attributes must point at the very descriptor the object returns, not at a copy.
    EXPECT_EQ(LDroits->GetAttributsSecurite()->lpSecurityDescriptor, LDroits->GetDescripteur());
  }
}

TEST(DescripteurSecurite, SansControleDAccesNePassePasParLeLecteur) {
  TRef<IDroitsWindows> LDroits = CreerDroitsWindows(u"D:NO_ACCESS_CONTROL", false);
  EXPECT_EQ(LDroits->GetTailleDescripteur(), 40u);
  EXPECT_FALSE(LDroits->GetAttributsSecurite()->bInheritHandle);
  // This state is distinct from an empty DACL such as "D:P", which holds no entries but is still a
  // list.
  EXPECT_TRUE(LDroits->GetDescripteur()->Dacl.SansControleDAcces);
  // Applied here, it leaves the object to its owner alone.
  EXPECT_EQ(DroitsPosix(*LDroits->GetDescripteur(), false).Mode, 0600u);
  // Lack of access control does not open the door to everyone here: a different uid with a foreign
  // group is still refused.
  EXPECT_FALSE(PairAutorise(*LDroits->GetDescripteur(), geteuid() + 1, 65534));
  EXPECT_TRUE(PairAutorise(*LDroits->GetDescripteur(), geteuid(), getegid()));
}

TEST(DescripteurSecurite, TexteInvalideLeve) {
  // Each text breaks one rule: nothing at all, an unknown section, alias, entry type or right,
  // five fields instead of six, an unclosed entry, an entry after NO_ACCESS_CONTROL, a repeated
  // owner, a malformed GUID, and a GUID on an entry that is not an object entry.
  for (StringView LTexte : {u"", u"X:BA", u"O:ZZ", u"D:(A;;FA;;BA)", u"D:(Q;;FA;;;BA)", u"D:(A;;ZZ;;;BA)",
                            u"D:(A;;FA;;;BA", u"D:NO_ACCESS_CONTROL(A;;FA;;;BA)", u"O:BAO:SY", u"D:(A;;FA;nonguid;;BA)",
                            u"D:(A;;FA;bf967aba-0de6-11d0-a285-00aa003049e2;;BA)"}) {
    try {
      CreerDroitsWindows(LTexte, false);
      ADD_FAILURE() << ChaineVersUtf8(LTexte);
    } catch (const Exception& e) {
      // 0x16 is 22, EINVAL on Linux, and the tail is the system's text for it, so the comparison
      // covers both the code and the wording.
      EXPECT_EQ(e.Message(), u"Le descripteur de sécurité n'a pas pu être créé [0x00000016] : Invalid argument")
          << ChaineVersUtf8(LTexte);
    }
  }
}

// The dedicated group is, for the tests, the process's own group.
class TestDroitsFichiers : public TestAvecRacineTemporaire {
 protected:
  void SetUp() override {
    TestAvecRacineTemporaire::SetUp();
    group* g = getgrgid(getegid());
    // A fatal failure in SetUp keeps the test body from running, and g is dereferenced just below.
    ASSERT_TRUE(g);
    FGroupe.emplace(DefinirGroupeUtilisateursDedie, g->gr_name, GroupeUtilisateursDedie());
  }
  // Uses lstat so that a link is not followed, and keeps the setuid, setgid and sticky bits
  // because a granted folder is expected to be 02770. If lstat fails, the zeroed struct gives 0.
  static mode_t Mode(const std::string& AChemin) {
    struct stat st {};
    lstat(AChemin.c_str(), &st);
    return st.st_mode & 07777;
  }
  // Optional because the hook can only be built in SetUp, once the group's name is known; it then
  // lives as long as the fixture.
  std::optional<TCrochetTemporaire> FGroupe;
};

struct CasMode {
  const char* Nom;
  StringView Sddl;
  bool Dossier;
  mode_t Attendu;
};

// Full access for the owner gives 6 and read for the users 4, hence 0640; on a folder, search is
// added, hence 0750. Everyone (WD) maps to the group digit, not to others. A denied GW takes 2
// from the 6 that GA grants, leaving 4. An inherit-only entry counts for nothing on the object
// itself.
TEST_F(TestDroitsFichiers, ModesDesDescripteurs) {
  const CasMode LCas[] = {
      {"proprietaire_et_utilisateurs", u"D:(A;;FA;;;OW)(A;;FR;;;BU)", false, 0640},
      {"dossier", u"D:(A;;FA;;;OW)(A;;FR;;;BU)", true, 0750},
      {"tout_le_monde_devient_le_groupe", u"D:(A;;FA;;;WD)", false, 0060},
      {"refus_retire", u"D:(D;;GW;;;BU)(A;;GA;;;OW)(A;;GA;;;BU)", false, 0640},
      {"heritage_seul_ignore", u"D:(A;OICIIO;FA;;;BU)(A;;FA;;;CO)", false, 0600},
      {"sans_dacl", u"O:BA", false, 0600},
      {"sid_du_groupe", u"G:S-1-22-2-4242D:(A;;FR;;;S-1-22-2-4242)(A;;FA;;;OW)", true, 0750},
  };
  for (const CasMode& c : LCas) {
    TypeDroitsPosix d = DroitsPosix(TDescripteurSecurite::Lire(c.Sddl), c.Dossier);
    EXPECT_EQ(d.Mode, c.Attendu) << c.Nom;
    // Whatever the descriptor says, others get nothing, even when it names everyone.
    EXPECT_EQ(d.Mode & 07, 0u) << c.Nom;
  }
  TypeDroitsPosix d = DroitsPosix(TDescripteurSecurite::Lire(u"D:(A;;FA;;;WD)"), false);
  // Without a G: part the group is the dedicated one, which SetUp made the process's own; an
  // explicit Unix group SID, as in the next line, takes its place.
  EXPECT_EQ(d.Groupe, getegid());
  EXPECT_EQ(DroitsPosix(TDescripteurSecurite::Lire(u"O:SYG:S-1-22-2-77"), false).Groupe, 77u);
  EXPECT_EQ(DroitsPosix(TDescripteurSecurite::Lire(u"O:SYG:S-1-22-2-77"), false).Proprietaire, 0u);
}

TEST_F(TestDroitsFichiers, AppliquerAUnFichier) {
  std::string LFichier = FRacine + "/f";
  EcrireFichierTest(LFichier, "x");
  // Starts wider than the result, so 0640 can only come from the call; chmod also keeps the umask
  // out of it.
  chmod(LFichier.c_str(), 0666);
  EXPECT_EQ(AppliquerDroits(TDescripteurSecurite::Lire(u"D:(A;;FA;;;OW)(A;;FR;;;BU)"), LFichier), 0);
  EXPECT_EQ(Mode(LFichier), 0640u);
  symlink(LFichier.c_str(), (FRacine + "/lien").c_str());
  // The link's target exists, so following it would have succeeded. The error is the return value,
  // not errno.
  EXPECT_EQ(AppliquerDroits(TDescripteurSecurite::Lire(u"D:(A;;FA;;;OW)"), FRacine + "/lien"), ELOOP);
  EXPECT_EQ(AppliquerDroits(TDescripteurSecurite::Lire(u"D:(A;;FA;;;OW)"), FRacine + "/absent"), ENOENT);
}

TEST_F(TestDroitsFichiers, PairsAutorises) {
  const uid_t LAutre = geteuid() + 1000;
  auto Autorise = [&](StringView ASddl, uid_t AUid, gid_t AGid) {
    return PairAutorise(TDescripteurSecurite::Lire(ASddl), AUid, AGid);
  };
  // The process's own uid needs no entry, while any other uid is refused by an empty list.
  EXPECT_TRUE(Autorise(u"D:", geteuid(), 65534));
  EXPECT_FALSE(Autorise(u"D:", LAutre, 65534));
  const String LSidAutre = SidUtilisateur(LAutre);
  EXPECT_TRUE(Autorise(u"D:(A;;GA;;;" + LSidAutre + u")", LAutre, 65534));
  // The denial stands first and wins over the later grant to the same SID.
  EXPECT_FALSE(Autorise(u"D:(D;;GA;;;" + LSidAutre + u")(A;;GA;;;" + LSidAutre + u")", LAutre, 65534));
  // BU is matched through the dedicated group: the same uid passes with that gid and fails with
  // 65534 on the next line.
  EXPECT_TRUE(Autorise(u"D:(A;;GA;;;BU)", LAutre, getegid()));
  EXPECT_FALSE(Autorise(u"D:(A;;GA;;;BU)", LAutre, 65534));
  EXPECT_TRUE(Autorise(u"D:(A;;GA;;;SY)", 0, 0) || geteuid() == 0);
  EXPECT_FALSE(Autorise(u"D:(A;;GA;;;SY)", LAutre, 65534));
  // A group SID is compared with the peer's gid, so 4242 is admitted although its uid appears
  // nowhere.
  EXPECT_TRUE(Autorise(u"D:(A;;GA;;;" + SidGroupe(4242) + u")", LAutre, 4242));
}

TEST_F(TestDroitsFichiers, AccorderAuxUtilisateurs) {
  std::string LDossier = FRacine + "/partage";
  std::filesystem::create_directories(LDossier + "/sous");
  EcrireFichierTest(LDossier + "/donnees", "x");
  EcrireFichierTest(LDossier + "/sous/lecture", "x");
  EcrireFichierTest(LDossier + "/programme", "#!/bin/sh\n");
  // The starting modes are set by chmod so that the umask has no say in them.
  chmod((LDossier).c_str(), 0700);
  chmod((LDossier + "/donnees").c_str(), 0606);
  chmod((LDossier + "/sous/lecture").c_str(), 0640);
  chmod((LDossier + "/programme").c_str(), 0755);
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(LDossier), false), 0);
  // The setgid bit makes whatever is created in the folder later take the folder's group.
  EXPECT_EQ(Mode(LDossier), 02770u);
  EXPECT_EQ(Mode(LDossier + "/donnees"), 0664u & ~02u);  // never world-writable: the o+w goes
  // The group receives what the owner has: 0640 becomes 0660. The executable below keeps 0755, so
  // the group does not gain write on a program.
  EXPECT_EQ(Mode(LDossier + "/sous/lecture"), 0660u);
  EXPECT_EQ(Mode(LDossier + "/programme"), 0755u);
  // A second grant changes nothing.
  struct stat LAvant {
  }, LApres{};
  // A chmod or chown updates ctime even when it sets the same values, so an equal ctime to the
  // nanosecond shows that the second grant touched nothing.
  lstat((LDossier + "/donnees").c_str(), &LAvant);
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(LDossier), false), 0);
  lstat((LDossier + "/donnees").c_str(), &LApres);
  EXPECT_EQ(LAvant.st_ctim.tv_sec, LApres.st_ctim.tv_sec);
  EXPECT_EQ(LAvant.st_ctim.tv_nsec, LApres.st_ctim.tv_nsec);
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(LDossier), true), 0);
  EXPECT_EQ(Mode(LDossier + "/donnees"), 0664u & ~02u);
}

TEST_F(TestDroitsFichiers, AccorderSansGroupeOuSurUnLien) {
  EcrireFichierTest(FRacine + "/f", "x");
  symlink((FRacine + "/f").c_str(), (FRacine + "/lien").c_str());
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(FRacine + "/lien"), false), ELOOP);
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(FRacine + "/absent"), false), ENOENT);
  DefinirGroupeUtilisateursDedie("orvik-groupe-qui-n-existe-pas");
  // The file exists and is not a link, so EINVAL comes from the unknown group name alone.
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(FRacine + "/f"), false), EINVAL);
}

// A member of the program's users' group, able to write the shared folder after a first grant, swaps a
// subfolder for a link to a folder of root's again and again while the administrator grants again: the
// walk never reaches what lies outside the tree.
TEST(AccordParcours, UnLienEchangePendantLeParcoursNeMeneNullePartAilleurs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the racer runs under another account";
  const passwd* LCompte = getpwnam("nobody");
  const group* LGroupe = getgrnam("nogroup");
  if (!LCompte || !LGroupe) GTEST_SKIP() << "no account nobody or group nogroup";
  // The ids are copied out because getpwnam and getgrnam return static storage that a later lookup
  // may overwrite.
  const uid_t LUid = LCompte->pw_uid;
  const gid_t LGid = LGroupe->gr_gid;
  const TCrochetTemporaire LGroupeDedie(DefinirGroupeUtilisateursDedie, LGroupe->gr_name, GroupeUtilisateursDedie());
  const std::string r = CreerDossierTemporaireEssai("course");
  const std::string LPartage = r + "/partage", LDehors = r + "/dehors";
  std::filesystem::create_directories(LPartage + "/sous");
  std::filesystem::create_directories(LDehors);
  EcrireFichierTest(LPartage + "/sous/f", "x");
  EcrireFichierTest(LDehors + "/secret", "x");
  // Tight modes and root's group outside the tree make any stray grant visible in st_gid or the
  // mode bits.
  chmod(LDehors.c_str(), 0700);
  chmod((LDehors + "/secret").c_str(), 0600);
  // This first grant is what lets the racer rename entries in the shared folder.
  ASSERT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(LPartage), true), 0);

  int LTube[2];
  ASSERT_EQ(pipe2(LTube, O_CLOEXEC), 0);
  const pid_t LPid = fork();
  ASSERT_GE(LPid, 0);
  if (LPid == 0) {
    // The racer: in the shared folder, under the other account and the group alone.
    close(LTube[1]);
    // The order matters: chdir comes first, while root can still cross the parent folders, then
    // the groups, and the uid last, since giving up root ends the right to change groups. The link
    // is made afterwards, so it belongs to the other account. Exit code 2 marks a failed
    // preparation.
    if (chdir(LPartage.c_str()) != 0 || setgroups(1, &LGid) != 0 || setresgid(LGid, LGid, LGid) != 0 ||
        setresuid(LUid, LUid, LUid) != 0 || symlink(LDehors.c_str(), "lien") != 0)
      _exit(2);
    // With a non-blocking pipe, read fails at once while the parent holds the write end and
    // returns 0 once it is closed. The racer must have closed its own copy of that end, or the end
    // of file would never come.
    fcntl(LTube[0], F_SETFL, O_NONBLOCK);
    char c;
    for (long i = 0; i < 50'000'000; ++i) {
      // The exchange is atomic: both names exist at every moment, and "sous" is by turns the real
      // folder and the link.
      renameat2(AT_FDCWD, "sous", AT_FDCWD, "lien", RENAME_EXCHANGE);
      if (i % 256 == 0 && read(LTube[0], &c, 1) == 0) break;  // the administrator is done
    }
    _exit(0);
  }
  close(LTube[0]);
  // The result is ignored because a swap in mid-walk may make a grant fail; what counts is the
  // state outside the tree afterwards.
  for (int i = 0; i < 300; ++i) (void)AccorderAccesUtilisateursWindows(Utf8VersChaine(LPartage), true);
  // Closing the write end is the racer's signal to leave its loop, so it comes before the wait.
  close(LTube[1]);
  const int LStatut = ArreterProcessusEssai(LPid, 0);
  // A normal exit with 0 also proves that the racer got through its preparation; otherwise the
  // checks below would pass without any race.
  EXPECT_TRUE(WIFEXITED(LStatut) && WEXITSTATUS(LStatut) == 0) << LStatut;
  for (const std::string& c : {LDehors, LDehors + "/secret"}) {
    struct stat st {};
    ASSERT_EQ(lstat(c.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, 0u) << c;
    EXPECT_EQ(st.st_mode & 07777, c == LDehors ? 0700u : 0600u) << c;
  }
  std::filesystem::remove_all(r);
}

// Beside links, what the walk leaves alone: a file with a second name (it may be someone else's), a pipe.
TEST_F(TestDroitsFichiers, AccordLaisseLesFichiersAPlusieursNomsEtLesTubes) {
  const std::string LDossier = FRacine + "/partage";
  std::filesystem::create_directories(LDossier);
  chmod(LDossier.c_str(), 0700);
  EcrireFichierTest(FRacine + "/ailleurs", "x");
  chmod((FRacine + "/ailleurs").c_str(), 0600);
  // Both names share one inode, so a change made through "second-nom" would show on "ailleurs",
  // which is checked below.
  ASSERT_EQ(link((FRacine + "/ailleurs").c_str(), (LDossier + "/second-nom").c_str()), 0);
  ASSERT_EQ(mkfifo((LDossier + "/tube").c_str(), 0600), 0);
  // Entries left alone are not errors: the grant still returns 0 and the folder itself is changed.
  EXPECT_EQ(AccorderAccesUtilisateursWindows(Utf8VersChaine(LDossier), true), 0);
  EXPECT_EQ(Mode(FRacine + "/ailleurs"), 0600u);
  EXPECT_EQ(Mode(LDossier + "/tube"), 0600u);
  EXPECT_EQ(Mode(LDossier), 02770u);
}

// Preparer runs on a fresh tree holding a/produit, so what it alters does not reach the next case.
struct CasDossierInstalle {
  const char* Nom;
  // Prepares the tree under the test's root and gives the path to open.
  std::function<std::string(const std::string& ARacine)> Preparer;
  int Erreur;  // 0: opened
};

// An installed folder is opened only through folders of root's, never through a link.
TEST(DossierInstalle, SeulementSansLienEtARacine) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the folders must be root's";
  const CasDossierInstalle LCas[] = {
      {"installe", [](const std::string& r) { return r + "/a/produit"; }, 0},
      {"chemin_relatif", [](const std::string&) { return std::string("a/produit"); }, EINVAL},
      {"point_point", [](const std::string& r) { return r + "/a/../a/produit"; }, EINVAL},
      {"separateur_final", [](const std::string& r) { return r + "/a/produit/"; }, EINVAL},
      {"lien_final",
       [](const std::string& r) {
         // A link is reported here as ENOTDIR, whether it is the last part or on the way, unlike
         // the ELOOP of the grant functions.
         symlink((r + "/a/produit").c_str(), (r + "/a/lien").c_str());
         return r + "/a/lien";
       },
       ENOTDIR},
      {"lien_en_chemin",
       [](const std::string& r) {
         symlink((r + "/a").c_str(), (r + "/b").c_str());
         return r + "/b/produit";
       },
       ENOTDIR},
      {"dossier_d_un_autre",
       [](const std::string& r) {
         chown((r + "/a/produit").c_str(), 65534, 0);
         return r + "/a/produit";
       },
       EPERM},
      {"ouvert_aux_autres",
       [](const std::string& r) {
         chmod((r + "/a/produit").c_str(), 0777);
         return r + "/a/produit";
       },
       EPERM},
      {"parent_inscriptible_par_le_groupe",
       [](const std::string& r) {
         // The folder itself is in order; its parent is refused because a group that can write
         // there could replace "produit".
         chmod((r + "/a").c_str(), 0775);
         return r + "/a/produit";
       },
       EPERM},
      {"parent_colle",
       [](const std::string& r) {
         // Open to all but sticky: others cannot rename or remove root's entries, so the parent is
         // accepted.
         chmod((r + "/a").c_str(), 01777);
         return r + "/a/produit";
       },
       0},
      {"absent", [](const std::string& r) { return r + "/a/absent"; }, ENOENT},
  };
  for (const CasDossierInstalle& c : LCas) {
    const std::string r = CreerDossierTemporaireEssai("installe");
    std::filesystem::create_directories(r + "/a/produit");
    chmod((r + "/a").c_str(), 0755);
    chmod((r + "/a/produit").c_str(), 0750);
    errno = 0;
    const int f = OuvrirDossierInstalle(c.Preparer(r), false);
    // A valid descriptor counts as 0 so that success and failure share one comparison; errno is
    // read only when the call failed.
    EXPECT_EQ(f >= 0 ? 0 : errno, c.Erreur) << c.Nom;
    if (f >= 0) close(f);
    std::filesystem::remove_all(r);
  }
}

TEST(DossierInstalle, CreeLeDernierDossierPourLeGroupe) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the folders must be root's";
  const group* g = getgrgid(getegid());
  ASSERT_TRUE(g);
  const TCrochetTemporaire LGroupe(DefinirGroupeUtilisateursDedie, g->gr_name, GroupeUtilisateursDedie());
  const std::string r = CreerDossierTemporaireEssai("installe");
  const int f = OuvrirDossierInstalle(r + "/produit", true);

  ASSERT_GE(f, 0) << errno;
  struct stat st {};
  ASSERT_EQ(fstat(f, &st), 0);
  close(f);
  // Read through the returned descriptor, so the checks bear on the folder actually opened:
  // setgid, full access for the group, nothing for others.
  EXPECT_EQ(st.st_mode & 07777, 02770u);
  EXPECT_EQ(st.st_gid, getegid());
  EXPECT_EQ(OuvrirDossierInstalle(r + "/a/b", true), -1);  // only the last part is made
  std::filesystem::remove_all(r);
}

// Holds in both kinds of run: true as root, false under any other effective uid.
TEST(Droits, AdministrateurSeulementEleve) { EXPECT_EQ(EstMembreAdministrateurs(), geteuid() == 0); }

}  // namespace
