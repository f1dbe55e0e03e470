/*
 * Checks the XML parameter file of an application from opening and writing to quarantine, backup
 * and sharing between processes. Opening reads the file or starts an empty document, and a file
 * that cannot be read is moved aside under another name. Nodes are changed in memory and reach the
 * disk only through EcrireFichier, which takes a lock file and can refuse when another process has
 * written since the last read. Several tests start the helper program or flock as a real second
 * process, since locks and replaced files cannot be checked well within one process.
 */
#include "application/PersistanceParametresApplicatif.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "../base/ChienDeGarde.h"
#include "AideTestsApplication.h"
#include "CrochetTemporaire.h"
#include "JournalEssai.h"
#include "application/DossiersApplication.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Attente.h"
#include "base/DictionnaireExtensions.h"
#include "base/ServicesApplication.h"
#include "platform/ClasseThread.h"
#include "serialization/JournalEvenement.h"
#include "system/KVPath.h"
#include "system/SurveillantModificationFichier.h"

namespace {

using TRefPersistance = TRef<TPersistanceParametresApplicatif>;

class TestPersistance : public TestAvecRacineTemporaire {
 protected:
  // The path lies in a folder that this fixture does not create, so the first write has to make
  // it.
  void SetUp() override {
    TestAvecRacineTemporaire::SetUp();
    FFichier = FRacine + "/params/config.xcfg";
  }
  // Opens the fixture's file unless another path is given. The fixed version is the one that a new
  // document carries in its VERSION attribute.
  TRefPersistance Ouvrir(const std::string& AFichier = {}) {
    return TPersistanceParametresApplicatif::CreateFichierVersion(
        Utf8VersChaine(AFichier.empty() ? FFichier : AFichier), nullptr, u"2024.0.3.7");
  }
  // Evaluates the expression with a separate XML tool. Its error output is included, so a failed
  // comparison shows the reason. The expression sits between single quotes in the shell command
  // and must not contain any.
  static std::string Xpath(const std::string& AFichier, const std::string& AExpression) {
    return SortieCommande("xmllint --xpath '" + AExpression + "' '" + AFichier + "' 2>&1");
  }
  // Only tells whether the file is well formed: the command ends with 0 in that case, and its
  // messages are dropped.
  static bool XmlValide(const std::string& AFichier) {
    return std::system(("xmllint --noout '" + AFichier + "' 2>/dev/null").c_str()) == 0;
  }
  std::string FFichier;
};

TEST_F(TestPersistance, FichierAbsentPuisEcritEtRelu) {
  TRefPersistance p = Ouvrir();
  EXPECT_FALSE(p->GetCorrompu());
  EXPECT_EQ(p->GetNodeRoot().NomNoeud(), u"ROOT");
  EXPECT_FALSE(std::filesystem::exists(FFichier)) << "nothing is written before the owner writes";
  EXPECT_EQ(p->GetNiveauDossierSpecial(), NDS_Societe);

  TNoeudXml LNoeud;
  // AjouterNoeud hands the node back both as its result and through the last argument, which is
  // why the next line can go on with LNoeud.
  TXMLUtils::AffecterTexte(p->AjouterNoeud(u"ControleurActiviteUtilisateur", 3, false, LNoeud), u"");
  TXMLUtils::AjouterNoeudInt(LNoeud, u"Delai", 600);
  ASSERT_TRUE(p->EcrireFichier()) << ChaineVersUtf8(p->GetDerniereErreurEcriture());

  EXPECT_TRUE(XmlValide(FFichier));
  // The file starts with the UTF-8 byte order mark.
  EXPECT_EQ(LireFichierTest(FFichier).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Xpath(FFichier, "string(/ROOT/@VERSION)"), "2024.0.3.7");
  EXPECT_EQ(Xpath(FFichier, "string(/ROOT/ControleurActiviteUtilisateur/@VERSION)"), "3");
  EXPECT_EQ(Xpath(FFichier, "string(/ROOT/ControleurActiviteUtilisateur/Delai)"), "600");

  // A second object reads the file, so these values have passed through the disk and do not come
  // from the memory of the first.
  TRefPersistance q = Ouvrir();
  EXPECT_FALSE(q->GetCorrompu());
  EXPECT_EQ(q->GetVersion(), (TypeVersion{2024, 0, 3, 7}));
  // Starts at true so that the false expected below shows that the call has set it.
  bool LCommun = true;
  int32_t LVersion = 0;
  ASSERT_TRUE(q->AtteindreNoeud(u"ControleurActiviteUtilisateur", LNoeud, LCommun, LVersion));
  EXPECT_FALSE(LCommun);
  EXPECT_EQ(LVersion, 3);
  EXPECT_EQ(TXMLUtils::ValeurInt(LNoeud, u"Delai", 0), 600);
  // A missing node gives false and also empties the variable, so the node found before cannot be
  // used by mistake.
  EXPECT_FALSE(q->AtteindreNoeud(u"Absent", LNoeud, LCommun, LVersion));
  EXPECT_FALSE(LNoeud);
}

TEST_F(TestPersistance, FichiersIllisiblesMisEnQuarantaine) {
  struct TCas {
    const char* Nom;
    const char* Contenu;
    const char* Message;  // nullptr: read normally
  } LCas[] = {
      {"racine en minuscules", "<?xml version=\"1.0\"?><root VERSION=\"1\"><A/></root>", nullptr},
      {"mauvaise racine", "<?xml version=\"1.0\"?><CONFIG/>", "root invalide"},
      {"longueur nulle", "", "Erreur lecture fichier XML"},
      {"pas du XML", "ceci n'est pas du XML <", "Erreur lecture fichier XML"},
      {"texte tronqué", "<ROOT VERSION=\"1\"><A>", "Erreur lecture fichier XML"},
  };
  const std::string LQuarantaine = FRacine + "/params/config.corrompu.xcfg";
  for (const TCas& c : LCas) {
    // A quarantine copy left by the previous case would by itself mark the next file as corrupt,
    // even a good one.
    std::filesystem::remove(LQuarantaine);
    // The contents cover a wrong root, an empty file, plain text and a document that breaks off.
    // The root in lower case is the counterexample: it is accepted and keeps its spelling.
    EcrireFichierTest(FFichier, c.Contenu);
    TRefPersistance p = Ouvrir();
    if (!c.Message) {
      EXPECT_FALSE(p->GetCorrompu()) << c.Nom;
      EXPECT_EQ(p->GetNodeRoot().NomNoeud(), u"root") << c.Nom;
      continue;
    }
    EXPECT_TRUE(p->GetCorrompu()) << c.Nom;
    EXPECT_FALSE(std::filesystem::exists(FFichier)) << c.Nom << ": moved aside, the new document not written";
    EXPECT_EQ(LireFichierTest(LQuarantaine), c.Contenu) << c.Nom;
    // The reason is kept next to the copy, in a text file with the same name plus ".txt" that also
    // starts with a byte order mark.
    EXPECT_EQ(LireFichierTest(LQuarantaine + ".txt"), std::string("\xEF\xBB\xBF") + c.Message) << c.Nom;
    EXPECT_EQ(p->GetNodeRoot().NomNoeud(), u"ROOT") << c.Nom;
  }
}

TEST_F(TestPersistance, UneQuarantaineRestePresenteJusquAEffacerCorruption) {
  EcrireFichierTest(FFichier, "<CONFIG/>");
  TRefPersistance p = Ouvrir();
  ASSERT_TRUE(p->GetCorrompu());
  // A valid file is now in place again, yet the next object still reports corruption: the state
  // follows from the quarantine copy on disk and not only from the content just read.
  ASSERT_TRUE(p->EcrireFichier());
  TRefPersistance q = Ouvrir();
  EXPECT_TRUE(q->GetCorrompu()) << "a quarantine copy seen at read time";
  q->EffacerCorruption();
  EXPECT_FALSE(q->GetCorrompu());
  EXPECT_FALSE(std::filesystem::exists(FRacine + "/params/config.corrompu.xcfg"));
  EXPECT_TRUE(std::filesystem::exists(FRacine + "/params/config.corrompu.xcfg.txt")) << "the error text stays";
  // Once the copy is gone, a new object opens the file normally. The text file that remains does
  // not count as a sign of corruption.
  EXPECT_FALSE(Ouvrir()->GetCorrompu());
}

TEST_F(TestPersistance, NomDeQuarantaineEtDeVerrou) {
  EXPECT_EQ(NomFichierCorrompu(u"/a/config.xcfg"), u"/a/config.corrompu.xcfg");
  // Only a dot in the file name starts an extension. The one in the folder "/a.b" must not be
  // taken for it, so the word goes at the end.
  EXPECT_EQ(NomFichierCorrompu(u"/a.b/config"), u"/a.b/config.corrompu");
  // The expected lock name is worked out independently: the MD5 of the whole path in lower case,
  // as upper-case hexadecimal digits. Only the hashed text is lowered; the folder in the resulting
  // path keeps its spelling.
  const std::string LAttendu = SortieCommande(
      "/usr/bin/python3 -c 'import hashlib; "
      "print(hashlib.md5(\"/Dossier/Config.XCFG\".lower().encode()).hexdigest().upper())'");
  EXPECT_EQ(FichierVerrouPersistance(u"/Dossier/Config.XCFG"), Utf8VersChaine("/Dossier/." + LAttendu + ".verrou"));
  // Python lowers without regard to any language, as every process must.
  const std::string LAttenduI = SortieCommande(
      "/usr/bin/python3 -c 'import hashlib; "
      "print(hashlib.md5(\"/DOSSIER/INDEX.XCFG\".lower().encode()).hexdigest().upper())'");
  EXPECT_EQ(FichierVerrouPersistance(u"/DOSSIER/INDEX.XCFG"), Utf8VersChaine("/DOSSIER/." + LAttenduI + ".verrou"));
}

TEST_F(TestPersistance, AjoutEtRemplacementDeNoeuds) {
  TRefPersistance p = Ouvrir();
  TNoeudXml n;
  // Version 0 means that no VERSION attribute is written.
  p->AjouterNoeud(u"BLOC", 0, false, n);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(n, u"VERSION"), u"");
  bool LCommun;
  int32_t LVersion = 0;
  ASSERT_TRUE(p->AtteindreNoeud(u"BLOC", n, LCommun, LVersion));
  EXPECT_EQ(LVersion, 1) << "no VERSION attribute reads as 1";
  TXMLUtils::AffecterAttribut(n, u"VERSION", u"abc");
  p->AtteindreNoeud(u"BLOC", n, LCommun, LVersion);
  EXPECT_EQ(LVersion, 1) << "a VERSION that is not a number reads as 1";

  TXMLUtils::AffecterAttribut(n, u"VERSION", u"4");
  TXMLUtils::AjouterNoeudTexte(n, u"Garde", u"oui");
  // The name already exists, so this call returns the existing node with its content and adds no
  // second one.
  p->AjouterNoeud(u"BLOC", 0, false, n);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(n, u"VERSION"), u"4") << "version 0 leaves the attribute alone";
  EXPECT_EQ(TXMLUtils::ValeurTexte(n, u"Garde"), u"oui");
  p->AjouterNoeud(u"BLOC", 7, false, n);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(n, u"VERSION"), u"7");
  EXPECT_EQ(TXMLUtils::ValeurTexte(n, u"Garde"), u"oui") << "without replacing, the node is kept";
  p->AjouterNoeud(u"BLOC", 0, true, n);
  EXPECT_EQ(TXMLUtils::ValeurTexte(n, u"Garde"), u"") << "replaced by a new empty node";
  // Replacing removes the old node. A mere addition would leave two nodes of the same name, and a
  // later search could find the wrong one.
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(p->GetNodeRoot(), u"BLOC").size(), 1u);
}

TEST_F(TestPersistance, VersionQuiNEstPasUnNombre) {
  EcrireFichierTest(FFichier, "<ROOT VERSION=\"2024.x.1\"/>");
  // One part that is not a number is enough to raise the conversion error, while a missing
  // attribute gives the empty version.
  EXPECT_THROW(Ouvrir()->GetVersion(), EConvertError);
  EcrireFichierTest(FFichier, "<ROOT/>");
  EXPECT_EQ(Ouvrir()->GetVersion(), TypeVersion());
}

TEST_F(TestPersistance, ReinitialisationAvecCopieDatee) {
  TRefPersistance p = Ouvrir();
  TNoeudXml n;
  p->AjouterNoeud(u"ANCIEN", 0, false, n);
  // There has to be a file on disk first, because the backup is compared with its exact content.
  ASSERT_TRUE(p->EcrireFichier());
  const std::string LAvant = LireFichierTest(FFichier);
  p->ReInitialiserDocument(true);
  std::vector<std::string> LCopies;
  for (const auto& e : std::filesystem::directory_iterator(FRacine + "/params")) {
    const std::string LNom = e.path().filename().string();
    if (LNom.starts_with("config_")) LCopies.push_back(LNom);
  }
  ASSERT_EQ(LCopies.size(), 1u);
  // The date in the name is that of the moment, so only the length is compared. The example date
  // just supplies the shape: year, month, day, hour and minute.
  EXPECT_EQ(LCopies[0].size(), std::string("config_2024_06_15_09_30.xcfg").size()) << LCopies[0];
  EXPECT_TRUE(LCopies[0].ends_with(".xcfg"));
  EXPECT_EQ(LireFichierTest(FRacine + "/params/" + LCopies[0]), LAvant);
  // The reset also writes the file: its root no longer has any children on disk.
  EXPECT_EQ(Xpath(FFichier, "count(/ROOT/*)"), "0");
  // A second backup in the same minute leaves the first one alone.
  p->AjouterNoeud(u"NOUVEAU", 0, false, n);
  // If the minute changes between the two resets, the second copy simply gets another name. The
  // check holds either way because it looks only at the first copy.
  p->EcrireFichier();
  p->ReInitialiserDocument(true);
  EXPECT_EQ(LireFichierTest(FRacine + "/params/" + LCopies[0]), LAvant);
}

TEST_F(TestPersistance, FichiersDeLApplicationDansSesDossiers) {
  TRef<IInformationApplication> LInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais,
                                                                            TypeVersion{2024, 0, 1, 2}, 1, FRANCE, 0);
  // The application's information is placed in a dictionary shared by the whole process, so it
  // must be taken out again at the end of the test.
  TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, LInfo.Get());
  TRef<IDossierSpecial> d = NouveauRef<TDossierSpecial>(LInfo.Get(), nullptr, nullptr);
  // The folder is made of the product, the application, the first two numbers of the version and
  // the country. Version 2024.0.1.2 gives "VERSION 2024-0".
  const String LVersionnee =
      Utf8VersChaine(DonneesCommunes()) + u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/FR/";

  // An empty name selects the default file name "config". No version is passed here either, and
  // the written file shows that the one from the application's information is used.
  TRefPersistance c =
      TPersistanceParametresApplicatif::CreateDansDossierSpecial(d.Get(), NDS_AppliVersionnee, u"", nullptr);
  EXPECT_EQ(c->GetNomFichier(), LVersionnee + u"config.xcfg");
  EXPECT_EQ(c->GetNiveauDossierSpecial(), NDS_AppliVersionnee);
  ASSERT_TRUE(c->EcrireFichier());
  EXPECT_EQ(Xpath(ChaineVersUtf8(c->GetNomFichier()), "string(/ROOT/@VERSION)"), "2024.0.1.2");

  const String LModule = TPath::NomFichier(TPath::SansExtension(TPath::CheminExecutable()));
  TRefPersistance a = TPersistanceParametresApplicatif::CreateApplication(d.Get(), nullptr);
  EXPECT_EQ(a->GetNomFichier(), LVersionnee + LModule + u".xcfg");
  EXPECT_EQ(a->GetNiveauDossierSpecial(), NDS_Application);
  // This parameter followed by a value adds "_test" to the name, so one program can be run with a
  // separate file.
  TLigneDeCommande::DefinirParametres({u"-ForcerSuffixeXFCGApp", u"test"});
  EXPECT_EQ(TPersistanceParametresApplicatif::CreateApplication(d.Get(), nullptr)->GetNomFichier(),
            LVersionnee + LModule + u"_test.xcfg");

  TRef<IListePersistanceParametresApplicatif> LListe = NouveauRef<TListePersistanceParametresApplicatif>();
  LListe->Ajouter(a.Get());
  LListe->Ajouter(c.Get());
  TRefPersistance LSociete = Ouvrir();
  LListe->Ajouter(LSociete.Get());
  // Both sides are compared as pointers to the same interface, hence the casts on the expected
  // objects.
  EXPECT_EQ(LListe->GetPersistance(NDS_Societe).Get(), static_cast<IPersistanceParametresApplicatif*>(LSociete.Get()));
  TRefPersistance LAutre =
      TPersistanceParametresApplicatif::CreateDansDossierSpecial(d.Get(), NDS_AppliVersionnee, u"", nullptr);
  // The list holds one object per folder level. A second one for a level already taken is
  // rejected, and the next line checks that the first has stayed in place.
  EXPECT_THROW(LListe->Ajouter(LAutre.Get()), EListError);
  EXPECT_EQ(LListe->GetPersistance(NDS_AppliVersionnee).Get(), static_cast<IPersistanceParametresApplicatif*>(c.Get()));
  EXPECT_EQ(LListe->GetPersistance(NDS_Application).Get(), static_cast<IPersistanceParametresApplicatif*>(a.Get()));

  TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
}

// --- Several writers

class TAbonneModif : public TImplemente<TObjetInterfacable, ITraitementModifExternePersistanceApplicatif> {
 public:
  TAbonneModif() : TImplemente(true) {}
  void SurModificationExterne(IPersistanceParametresApplicatif*, bool AEcritureRefusee) override {
    Appels.push_back(AEcritureRefusee);
  }
  std::vector<bool> Appels;
};

// Runs the helper program, which writes the file the given number of times, and returns its exit
// code. The shell prints the code last as "rc=0", so the search goes from the end and skips three
// characters. The result is -1 if that mark is missing.
int LancerEcrivain(const std::string& AFichier, int ANombre, const std::string& ATexte,
                   std::string* ASortie = nullptr) {
  const std::string LSortie = SortieCommande(std::string(ORVIK_ESSAI_PERSISTANCE) + " '" + AFichier + "' ecrire " +
                                             std::to_string(ANombre) + " '" + ATexte + "'; echo \"rc=$?\"");
  if (ASortie) *ASortie = LSortie;
  const size_t p = LSortie.rfind("rc=");
  return p == std::string::npos ? -1 : std::atoi(LSortie.c_str() + p + 3);
}

// Two processes of different languages take the same lock: under Turkish rules "I" lowers to a dotless "ı".
TEST_F(TestPersistance, LeVerrouNeDependPasDeLaLangueDuProcessus) {
  const std::string LFichier = FRacine + "/params/CONFIG-INDEX.xcfg";
  const std::string LAttendu = ChaineVersUtf8(FichierVerrouPersistance(Utf8VersChaine(LFichier)));
  // The expected path comes from this process, and each run of the helper must print exactly the
  // same one. A difference would mean two locks for one file, and no exclusion between the two
  // processes.
  for (const char* LLangue : {"tr_TR.UTF-8", "az_AZ.UTF-8", "lt_LT.UTF-8", "fr_FR.UTF-8", "C"})
    EXPECT_EQ(
        SortieCommande(std::string("LC_ALL=") + LLangue + " " + ORVIK_ESSAI_PERSISTANCE + " '" + LFichier + "' verrou"),
        LAttendu)
        << LLangue;
}

TEST_F(TestPersistance, EcritureRefuseeApresUneModificationParUnAutreProcessus) {
  TRefPersistance p = Ouvrir();
  TRef<TAbonneModif> LAbonne = NouveauRef<TAbonneModif>();
  // The handler decides what happens: with one the write is refused and reported, while the end of
  // this test shows that without one the file is overwritten.
  p->SetTraitementModifExterne(LAbonne.Get());
  TNoeudXml n;
  TXMLUtils::AffecterTexte(p->AjouterNoeud(u"BLOC", 1, true, n), u"du premier");
  ASSERT_TRUE(p->EcrireFichier());
  // The helper adds a number to its text, starting at 0, so one write leaves "autre 0" in the
  // file.
  ASSERT_EQ(LancerEcrivain(FFichier, 1, "autre"), 0);

  TXMLUtils::AffecterTexte(p->AjouterNoeud(u"BLOC", 1, true, n), u"perdu?");
  EXPECT_FALSE(p->EcrireFichier()) << "the other process's write is not overwritten";
  EXPECT_EQ(LAbonne->Appels, std::vector<bool>{true});
  EXPECT_EQ(Xpath(FFichier, "string(/ROOT/BLOC)"), "autre 0");
  EXPECT_TRUE(p->GetDerniereErreurEcriture().empty()) << "a refusal is no failure";
  // The refusal has already reported the change. The same document may now be written, and it
  // replaces the text of the other process.
  EXPECT_TRUE(p->EcrireFichier()) << "refused once: the next write goes through";
  EXPECT_EQ(Xpath(FFichier, "string(/ROOT/BLOC)"), "perdu?");

  // Reading again makes the present state of the file the reference, so the check that follows
  // finds nothing new.
  p->LireFichier();
  p->VerifierModifExterne();
  EXPECT_EQ(LAbonne->Appels.size(), 1u) << "no change since the read";
  ASSERT_EQ(LancerEcrivain(FFichier, 1, "encore"), 0);
  p->VerifierModifExterne();
  p->VerifierModifExterne();
  EXPECT_EQ(LAbonne->Appels, (std::vector<bool>{true, false})) << "a change is reported once";

  // Without a handler the external change is overwritten.
  TRefPersistance q = Ouvrir();
  // The object was opened before this write, so the file has changed since its last read, but it
  // has no handler to tell.
  ASSERT_EQ(LancerEcrivain(FFichier, 1, "tiers"), 0);
  EXPECT_TRUE(q->EcrireFichier());
}

TEST_F(TestPersistance, DeuxProcessusEcriventSansFichierDechire) {
  // The file exists before the two writers start, so every read below meets a file that is being
  // replaced.
  TRefPersistance(Ouvrir())->EcrireFichier();
  std::string LSortie1, LSortie2;
  // Each thread merely waits for its own process and has its own text for the output, so the two
  // share no data in this process.
  std::thread t1([&] { EXPECT_EQ(LancerEcrivain(FFichier, 25, "un", &LSortie1), 0) << LSortie1; });
  std::thread t2([&] { EXPECT_EQ(LancerEcrivain(FFichier, 25, "deux", &LSortie2), 0) << LSortie2; });
  int LLectures = 0;
  for (int i = 0; i < 40; ++i) {
    // Opening is itself the check: a file seen half written would be reported as corrupt and moved
    // into quarantine. The absence of a quarantine copy is verified again at the end.
    TRefPersistance p = Ouvrir();
    EXPECT_FALSE(p->GetCorrompu()) << "read " << i;
    ++LLectures;
  }
  t1.join();
  t2.join();
  EXPECT_TRUE(XmlValide(FFichier));
  const std::string LDernier = Xpath(FFichier, "string(/ROOT/BLOC)");
  // Each process numbers its 25 writes from 0 to 24. Whichever finishes last must have left its
  // number 24.
  EXPECT_TRUE(LDernier == "un 24" || LDernier == "deux 24") << LDernier;
  EXPECT_FALSE(std::filesystem::exists(FRacine + "/params/config.corrompu.xcfg"));
}

TEST_F(TestPersistance, FichierVerrouilleParUnAutreProcessusPasseEnQuarantaine) {
  TRefPersistance p = Ouvrir();
  TNoeudXml n;
  p->AjouterNoeud(u"BON", 0, false, n);
  ASSERT_TRUE(p->EcrireFichier());
  const std::string LContenu = LireFichierTest(FFichier);
  // flock(1) holds an exclusive lock on the file for one second, longer than the five attempts.
  FILE* LTiers = popen(("flock -x '" + FFichier + "' -c 'echo pris; sleep 1'").c_str(), "r");
  ASSERT_TRUE(LTiers);
  char LLigne[16] = {};
  // Waits for the line printed once flock holds the lock. Without this the read could get in first
  // and find the file free.
  ASSERT_TRUE(fgets(LLigne, sizeof LLigne, LTiers));
  ASSERT_STREQ(LLigne, "pris\n");
  const auto LDebut = std::chrono::steady_clock::now();
  p->LireFichier();
  const auto LDuree = std::chrono::steady_clock::now() - LDebut;
  // Waits until the other process has ended, so its lock is gone before the remaining checks.
  pclose(LTiers);
  EXPECT_TRUE(p->GetCorrompu());
  // Four waits of 100 ms would make 400 ms, so the limit of 450 ms asks for a fifth one and leaves
  // 50 ms of tolerance.
  EXPECT_GE(LDuree, std::chrono::milliseconds(450)) << "five attempts 100 ms apart";
  EXPECT_EQ(LireFichierTest(FRacine + "/params/config.corrompu.xcfg"), LContenu) << "the data is kept aside";
  EXPECT_TRUE(LireFichierTest(FRacine + "/params/config.corrompu.xcfg.txt").find("utilisé par un autre processus") !=
              std::string::npos);
}

// The watcher reports, on an idle turn, a change made by another process.
TAttenteBloquante* GAttentePrincipale = nullptr;

// Ends the wait as soon as the subscriber has received the wanted number of notifications.
class TConditionAppels : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionAppels(const TAbonneModif* AAbonne, size_t ANombre)
      : TImplemente(true), FAbonne(AAbonne), FNombre(ANombre) {}
  bool EstAtteinte(bool, bool) override { return FAbonne->Appels.size() >= FNombre; }

 private:
  // Not owned: the subscriber must live longer than the wait that uses this condition.
  const TAbonneModif* FAbonne;
  size_t FNombre;
};

TEST_F(TestPersistance, SurveillanceDuFichierEnTacheDeFond) {
  TRefPersistance p = Ouvrir();
  ASSERT_TRUE(p->EcrireFichier());
  TRef<TAbonneModif> LAbonne = NouveauRef<TAbonneModif>();
  p->SetTraitementModifExterne(LAbonne.Get());
  p->SetAvecServiceOrvikSurveillance(true);
  p->SetAvecServiceOrvikSurveillance(true);  // already watching: nothing changes
  ASSERT_TRUE(p->GetAvecServiceOrvikSurveillance());
  // The persistence object gives out its watcher as a general service. The concrete class is
  // needed to reach its thread.
  auto* LSurveillant = dynamic_cast<TSurveillantModificationFichier*>(p->GetServiceSurveillance());
  ASSERT_TRUE(LSurveillant);
  // The watch must be in place before the other process writes, otherwise that change could be
  // missed and the wait below would not end.
  LSurveillant->ThreadSurveillance()->AttendreFinInitialisation();

  TRef<TAttenteBloquante> LAttente = NouveauRef<TAttenteBloquante>(true);  // runs the idle services
  // The wake-up function below captures nothing and can reach the wait only through this global
  // pointer.
  GAttentePrincipale = LAttente.Get();
  {
    // Lets another thread wake the main one while it is waiting. The inner block ends this hook
    // before the pointer is cleared, so it is never called with a null pointer.
    const TCrochetTemporaire LReveil(
        DefinirReveilThreadPrincipal, [] { GAttentePrincipale->Reveiller(nullptr); }, nullptr);
    ASSERT_EQ(LancerEcrivain(FFichier, 1, "dehors"), 0);
    // The condition might never be met if the watcher failed, so a watchdog covers the wait.
    TChienDeGarde LGarde("the watcher's report");
    TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionAppels>(LAbonne.Get(), 1);
    LAttente->Attendre(LCondition.Get(), 1000);
  }
  GAttentePrincipale = nullptr;

  // Exactly one entry, and false: the change was noticed by watching and not through a refused
  // write.
  EXPECT_EQ(LAbonne->Appels, std::vector<bool>{false});
  // Holds a reference of its own, so the service can still be passed to Enlever after the
  // persistence object has let go of it.
  TRef<IServiceOrvik> LService = TRef(p->GetServiceSurveillance());
  p->SetAvecServiceOrvikSurveillance(false);
  EXPECT_FALSE(p->GetAvecServiceOrvikSurveillance());
  EXPECT_FALSE(TServicesApplication::Enlever(LService.Get())) << "the watcher left the application services";
}

TEST_F(TestPersistance, VerrouTenuTropLongtempsEtEcritureImpossible) {
  TRefPersistance p = Ouvrir();
  ASSERT_TRUE(p->EcrireFichier());
  TRef<TJournalOperationsEssai> LJournal = NouveauRef<TJournalOperationsEssai>();
  TSingletonDictionnaireExtensions::AjouterExtension(IAdminJournalEvenement::IID,
                                                     static_cast<IAdminJournalEvenement*>(LJournal.Get()));
  // This time the separate lock file is held and not the parameter file itself, which leads to a
  // failure and not to quarantine.
  const std::string LVerrou = ChaineVersUtf8(FichierVerrouPersistance(Utf8VersChaine(FFichier)));
  FILE* LTiers = popen(("flock -x '" + LVerrou + "' -c 'echo pris; sleep 1'").c_str(), "r");
  ASSERT_TRUE(LTiers);
  char LLigne[16] = {};
  ASSERT_TRUE(fgets(LLigne, sizeof LLigne, LTiers));
  // 200 ms is well below the second for which the other process holds the lock. The failed write
  // and the failed read together take about 400 ms and still fall within it.
  p->SetDelaiVerrou(200);
  EXPECT_FALSE(p->EcrireFichier());
  EXPECT_NE(p->GetDerniereErreurEcriture().find(u"verrouillé par un autre processus"), String::npos)
      << ChaineVersUtf8(p->GetDerniereErreurEcriture());
  // A failed write is put in the event log, unlike a write that is refused because of another
  // process's change.
  ASSERT_EQ(LJournal->Evenements.size(), 1u);
  EXPECT_TRUE(LJournal->Evenements[0].starts_with(u"Configuration|2|Impossible d'enregistrer"));
  EXPECT_THROW(p->LireFichier(), EVerrouPersistance) << "a read never waits forever either";
  pclose(LTiers);
  EXPECT_TRUE(p->EcrireFichier()) << "the lock is free again";

  // A folder that cannot be made.
  EcrireFichierTest(FRacine + "/bouchon", "x");
  // "bouchon" is an ordinary file, so no folder can be made below it. Opening still works because
  // it writes nothing; only the write fails.
  TRefPersistance q = Ouvrir(FRacine + "/bouchon/sous/config.xcfg");
  EXPECT_FALSE(q->EcrireFichier());
  // The second entry belongs to this failed write. The read that raised an exception above has
  // added none.
  EXPECT_EQ(LJournal->Evenements.size(), 2u);
  TSingletonDictionnaireExtensions::SupprimerExtension(IAdminJournalEvenement::IID);
}

// Parameter files may hold secrets (ConfigClientsHttp.xcfg holds a proxy
// password that reads back to the clear): whatever the umask, a file is written
// 0600 (one written before with a wider mode too) and a folder made for it 0700.
TEST_F(TestPersistance, FilesAre0600InFolders0700WhateverTheUmask) {
  for (const mode_t LMasque : {mode_t(0), mode_t(022), mode_t(077)}) {
    SCOPED_TRACE("umask " + std::to_string(LMasque));
    // The number is printed in decimal, so the octal masks 0, 022 and 077 give the folders u0, u18
    // and u63. Each mask needs its own folder, as an existing one would not show how new ones are
    // made.
    const std::string LDossier = FRacine + "/u" + std::to_string(LMasque);
    const std::string LFichier = LDossier + "/sous/ConfigClientsHttp.xcfg";
    const mode_t LAncien = umask(LMasque);
    TRefPersistance p = Ouvrir(LFichier);
    TNoeudXml n;
    TXMLUtils::AffecterTexte(p->AjouterNoeud(u"BLOC", 1, true, n), u"secret");
    const bool LEcrit = p->EcrireFichier();
    // The umask belongs to the whole process. It is put back before the first assertion, which
    // could otherwise leave the test with the changed value still in force.
    umask(LAncien);
    ASSERT_TRUE(LEcrit) << ChaineVersUtf8(p->GetDerniereErreurEcriture());
    struct stat st {};
    // Both missing levels were made by the write, so both must be closed to other accounts, not
    // just the innermost.
    for (const std::string& d : {LDossier, LDossier + "/sous"}) {
      ASSERT_EQ(stat(d.c_str(), &st), 0);
      // The mask keeps the permission and special bits and drops the file type, which stat returns
      // in the same field.
      EXPECT_EQ(st.st_mode & 07777, 0700u) << d;
    }
    ASSERT_EQ(stat(LFichier.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Written before with a wider mode: narrowed at the next write.
    ASSERT_EQ(chmod(LFichier.c_str(), 0644), 0);
    // The file already exists here, so this write shows that its previous mode is not carried
    // over.
    ASSERT_TRUE(p->EcrireFichier());
    ASSERT_EQ(stat(LFichier.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

// The temporary files of writers killed before their rename: the next start
// (a read) or write removes them.
TEST_F(TestPersistance, TemporaryFilesOfKilledWritersGoAtTheNextStartOrWrite) {
  TChienDeGarde LGarde("killed writers", std::chrono::seconds(240));
  // Counts by the beginning of the name only, so it would also include files that the clean-up
  // leaves alone.
  auto Temporaires = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(FRacine + "/params"))
      if (e.path().filename().string().starts_with("config.xcfg.tmp-")) ++n;
    return n;
  };
  {
    TRefPersistance p = Ouvrir();
    // The parameter file exists before the killings begin, and the block ends so that no object of
    // this process stays open during them.
    ASSERT_TRUE(p->EcrireFichier());
  }
  // 300 writers killed at once, ten at a time, each a few milliseconds into its writes.
  for (int LLot = 0; LLot < 30; ++LLot) {
    std::vector<pid_t> LEcrivains;
    for (int i = 0; i < 10; ++i) {
      const pid_t LPid = fork();
      ASSERT_GE(LPid, 0);
      // The child goes straight on to the helper program. If that cannot be started, _exit ends it
      // without running the parent's exit handlers or the rest of the tests.
      if (LPid == 0) {
        // The number of writes is far too high to be finished in time, so the signal should arrive
        // while the helper is at work.
        execl(ORVIK_ESSAI_PERSISTANCE, ORVIK_ESSAI_PERSISTANCE, FFichier.c_str(), "ecrire", "100000", "tue",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      LEcrivains.push_back(LPid);
    }
    // The delay goes from 20 to 83 ms in steps of 7 and repeats after ten batches, so the kills
    // fall at different points of the writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * (LLot % 10)));
    for (pid_t LPid : LEcrivains) {
      // This signal cannot be caught, so the helper has no chance to remove its temporary file.
      kill(LPid, SIGKILL);
      int LStatut = 0;
      // Waits for the real end of each process, so that none is still writing when the files are
      // counted, and none remains as a zombie.
      waitpid(LPid, &LStatut, 0);
    }
  }
  // Whatever the kills left, and one left for sure.
  EcrireFichierTest(FFichier + ".tmp-Ab12Cd", "<ROOT>moiti");
  // The kills may happen to leave nothing behind. The file written by hand guarantees that there
  // is something to remove.
  EXPECT_GE(Temporaires(), 1);
  TRefPersistance p = Ouvrir();
  EXPECT_EQ(Temporaires(), 0) << "the start removes them";
  EcrireFichierTest(FFichier + ".tmp-Ef34Gh", "<ROOT>moiti");
  // The object was already open when this leftover appeared, so its removal is due to the write
  // and not to the opening.
  ASSERT_TRUE(p->EcrireFichier());
  EXPECT_EQ(Temporaires(), 0) << "the write removes them";
  // A file that is no temporary file of ours stays.
  EcrireFichierTest(FFichier + ".tmp-court", "x");
  // The names removed above have six characters after "tmp-", while "court" has only five. The
  // beginning of the name alone must not be enough for a deletion.
  ASSERT_TRUE(p->EcrireFichier());
  EXPECT_TRUE(std::filesystem::exists(FFichier + ".tmp-court"));
}

}  // namespace
