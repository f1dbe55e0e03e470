/*
 * Checks the event journal through the files it leaves on disk. Events are appended to a current
 * XML file; when that file holds too many events or grows too large, its older half moves to a
 * numbered part, and the current file keeps the chain of part names and the highest number used.
 * The counts are made with xmllint, which must be installed, so the journal is not judged by its
 * own reader. Each journal test works in a folder of its own, and some open the journal again on
 * the same folder to see what opening does. The closing tests cover the mail attachment and events
 * written from objects.
 */
#include "serialization/JournalEvenement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DossierEssai.h"

namespace {

namespace fs = std::filesystem;

// Clears what an earlier run left and returns the path without creating it, since the journal is
// expected to create its own folders. Two tests using one name would erase each other's files.
std::string Dossier(const char* ANom) {
  std::string d = RacineTemporaireEssais() + "/journal-" + ANom;
  fs::remove_all(d);
  return d;
}

int Commande(const std::string& ACmd) { return std::system(ACmd.c_str()); }

// Counts an XPath over a file with xmllint (an independent reader).
int Compter(const std::string& AFichier, const std::string& AXPath) {
  // The XPath stands between single quotes, so expressions use double quotes only, and the file
  // path is unquoted, so it must not contain blanks.
  std::string cmd = "xmllint --xpath 'count(" + AXPath + ")' " + AFichier + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  // The buffer is zeroed and its last byte is never read into, so atoi finds an end to the text.
  char tampon[64] = {};
  size_t n = fread(tampon, 1, sizeof tampon - 1, p);
  pclose(p);
  // No output means that xmllint could not read the file; -1 keeps this apart from a true count of
  // 0.
  return n ? std::atoi(tampon) : -1;
}

TRef<IAdminJournalEvenement> Journal(const std::string& ADossier) {
  return TAdminServeurJournalEvenement::CreerPourApplication(Utf8VersChaine(ADossier));
}

TEST(JournalEvenement, FirstEventCreatesTheFolderAndTheFile) {
  const std::string d = Dossier("premier");
  auto j = Journal(d);
  j->AjouterEvenement({u"HIST", u"SECURITE"}, 1, u"Connexion refusée");
  const std::string f = d + "/Journaux/JournalOperations/JournalOperations.xml";
  EXPECT_EQ(Utf8VersChaine(f), j->GetCheminJournal());
  EXPECT_EQ(Commande("xmllint --noout " + f), 0);
  EXPECT_EQ(Compter(f, "/ROOT/JOURNAUXPRECEDENTS[@INDICEMAX=0]"), 1);
  EXPECT_EQ(Compter(f, "/ROOT/EVENTS/EVENT"), 1);
  // Categories keep the order in which they were given, which the positions [1] and [2] check.
  EXPECT_EQ(Compter(f,
                    "/ROOT/EVENTS/EVENT[CATEGORIE[1]=\"HIST\" and CATEGORIE[2]=\"SECURITE\" and STATUT=1 and "
                    "MESSAGE=\"Connexion refusée\" and string-length(DATE)>=24]"),
            1);
}

TEST(JournalEvenement, FilesAreTheUsersAloneWhateverTheUmaskAndKilledWritersLeftoversGo) {
  const std::string d = Dossier("modes");
  const std::string LCourant = d + "/Journaux/JournalOperations/JournalOperations.xml";
  // The mask belongs to the whole process, so it is put back right after the first write.
  const mode_t LMasque = umask(0);  // nothing hides a mode left to the umask
  Journal(d)->AjouterEvenement({u"HIST"}, 0, u"un");
  umask(LMasque);
  // The mode is checked on the file and on each folder down to the test's root, because the
  // journal had to create them all.
  for (const auto& [LChemin, LMode] : {std::pair{LCourant, 0600u}, std::pair{d + "/Journaux/JournalOperations", 0700u},
                                       std::pair{d + "/Journaux", 0700u}, std::pair{d, 0700u}}) {
    struct stat st {};
    ASSERT_EQ(stat(LChemin.c_str(), &st), 0) << LChemin;
    // The mask drops the file type and keeps the permissions along with the set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, LMode) << LChemin;
  }
  // Left by writers killed between their temporary file and the rename: an old one goes when the journal opens,
  // a recent one (a live writer's, maybe) stays.
  const std::string LVieux = LCourant + ".tmp-Ab12Cd", LRecent = LCourant + ".tmp-Ef34Gh";
  std::ofstream(LVieux) << "<ROOT";
  std::ofstream(LRecent) << "<ROOT";
  // Age is judged by the modification time, so moving it back an hour is enough to make the file
  // old.
  fs::last_write_time(LVieux, fs::file_time_type::clock::now() - std::chrono::hours(1));
  Journal(d)->AjouterEvenement({u"HIST"}, 0, u"deux");
  EXPECT_FALSE(fs::exists(LVieux));
  EXPECT_TRUE(fs::exists(LRecent));
  EXPECT_EQ(Compter(LCourant, "/ROOT/EVENTS/EVENT"), 2);
}

TEST(JournalEvenement, ThousandthEventMovesTheOldestHalfToPartOne) {
  const std::string d = Dossier("rotation");
  auto j = Journal(d);
  // The thousandth event splits the file: e1 to e500 go to part 1 and e501 to e1000 stay. The part
  // carries no chain of its own; only the current file lists the older ones.
  for (int i = 1; i <= 1000; ++i) j->AjouterEvenement({u"HIST"}, 0, Format(u"e%d", i));
  const std::string dossier = d + "/Journaux/JournalOperations/";
  const std::string courant = dossier + "JournalOperations.xml", partie = dossier + "JournalOperations_1.xml";
  EXPECT_EQ(Compter(partie, "/ROOT/EVENTS/EVENT"), 500);
  EXPECT_EQ(Compter(partie, "/ROOT/EVENTS/EVENT[1][MESSAGE=\"e1\"]"), 1);
  EXPECT_EQ(Compter(partie, "/ROOT/JOURNAUXPRECEDENTS"), 0);
  EXPECT_EQ(Compter(courant, "/ROOT/EVENTS/EVENT"), 500);
  EXPECT_EQ(Compter(courant, "/ROOT/EVENTS/EVENT[1][MESSAGE=\"e501\"]"), 1);
  EXPECT_EQ(Compter(courant, "/ROOT/JOURNAUXPRECEDENTS[@INDICEMAX=1]/JOURNAL[1][.=\"JournalOperations_1.xml\"]"), 1);

  // Views: part 0 has a next part, part 1 has none after it.
  String v0 = j->GetXmlFiltre({}, 0), v1 = j->GetXmlFiltre({u"HIST"}, 1);
  EXPECT_NE(v0.find(u"<JOURNALPRECEDENT>false</JOURNALPRECEDENT><JOURNALSUIVANT>true</JOURNALSUIVANT>"), String::npos);
  EXPECT_NE(v1.find(u"<JOURNALPRECEDENT>true</JOURNALPRECEDENT><JOURNALSUIVANT>false</JOURNALSUIVANT>"), String::npos);
  // An index beyond the last part gives an empty text and no exception.
  EXPECT_EQ(j->GetXmlFiltre({}, 2), u"");
}

TEST(JournalEvenement, BigFileMovesTheOlderHalfAtOnce) {
  const std::string d = Dossier("taille");
  const std::string dossier = d + "/Journaux/JournalOperations/";
  fs::create_directories(dossier);
  std::string xml = "<ROOT><JOURNAUXPRECEDENTS INDICEMAX=\"0\"/><EVENTS>";
  const std::string long_(2000, 'x');
  // 300 events stay far below the 1000 that start a rotation by count, so only the size, at least
  // 300 * 2000 bytes, can cause this one.
  for (int i = 0; i < 300; ++i) xml += "<EVENT><CATEGORIE>HIST</CATEGORIE><MESSAGE>" + long_ + "</MESSAGE></EVENT>";
  xml += "</EVENTS></ROOT>";
  std::ofstream(dossier + "JournalOperations.xml") << xml;
  ASSERT_GE(fs::file_size(dossier + "JournalOperations.xml"), 600000u);
  Journal(d)->AjouterEvenement({u"HIST"}, 0, u"suivant");
  EXPECT_EQ(Compter(dossier + "JournalOperations_1.xml", "/ROOT/EVENTS/EVENT"), 150);
  // Of the 300 events 150 move out, and the 150 left plus the new one make 151.
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/EVENTS/EVENT"), 151);
}

// A journal of 5 events a part and a chain of 4: the rules without thousands of events.
TRef<IAdminJournalEvenement> PetitJournal(const std::string& ADossier) {
  // The "%d" in the fourth argument receives the part number. Rotation comes at twice the events
  // of a part: with 5, the tenth event moves five out and leaves five.
  return NouveauRef<TAdminServeurJournalEvenement>(Utf8VersChaine(ADossier), u"", u"Journaux/JournalOperations",
                                                   u"JournalOperations_%d.xml", u"JournalOperations.xml", 5, 4,
                                                   int64_t(512000));
}

TEST(JournalEvenement, UndeletablePartNumberIsSkipped) {
  const std::string d = Dossier("bloque");
  const std::string dossier = d + "/Journaux/JournalOperations/";
  // A folder that is not empty occupies the name of part 1, and a plain delete fails on it. The
  // journal must take number 2 and not lose the events or stop.
  fs::create_directories(dossier + "JournalOperations_1.xml/occupe");  // cannot be deleted
  auto j = PetitJournal(d);
  for (int i = 0; i < 10; ++i) j->AjouterEvenement({u"HIST"}, 0, u"e");
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/JOURNAUXPRECEDENTS[@INDICEMAX=2]"), 1);
  EXPECT_EQ(Compter(dossier + "JournalOperations_2.xml", "/ROOT/EVENTS/EVENT"), 5);
}

TEST(JournalEvenement, ChainIsPurgedOldestFirst) {
  const std::string d = Dossier("purge");
  const std::string dossier = d + "/Journaux/JournalOperations/";
  auto j = PetitJournal(d);
  // Part n holds e(5n-5) to e(5n-1). The rotations number (40 - 10) / 5 + 1 = 7, and parts 5, 6
  // and 7 remain.
  for (int i = 0; i < 40; ++i) j->AjouterEvenement({u"HIST"}, 0, Format(u"e%d", i));
  // Rotations at 10, 15, 20 … 40: parts 1 to 7, the chain keeps the 3 newest (chain size - 1).
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/JOURNAUXPRECEDENTS/JOURNAL"), 3);
  // The highest number is kept through the purge, so a number whose file was deleted is not given
  // out again.
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/JOURNAUXPRECEDENTS[@INDICEMAX=7]"), 1);
  EXPECT_FALSE(fs::exists(dossier + "JournalOperations_4.xml"));
  EXPECT_TRUE(fs::exists(dossier + "JournalOperations_5.xml"));
  // Views count back from the current file: 1 is part 7, 2 is part 6 and 3 is part 5.
  EXPECT_NE(j->GetXmlFiltre({}, 3).find(u"<MESSAGE>e20</MESSAGE>"), String::npos);  // part 5: e20 to e24
}

TEST(JournalEvenement, CategoryFilterComparesTextsAndIgnoresPathCharacters) {
  const std::string d = Dossier("filtre");
  auto j = Journal(d);
  j->AjouterEvenement({u"HIST"}, 0, u"a");
  j->AjouterEvenement({u"SECURITE"}, 2, u"b");
  j->AjouterEvenement({u"AUTRE"}, 0, u"c");
  // The quote, slash and point are dropped before comparing, so the first filter becomes SECURITE.
  // An event is kept when it matches either of the categories given.
  String v = j->GetXmlFiltre({u"SE\"CU/RI.TE", u"HIST"}, 0);
  EXPECT_NE(v.find(u"<MESSAGE>a</MESSAGE>"), String::npos);
  EXPECT_NE(v.find(u"<MESSAGE>b</MESSAGE>"), String::npos);
  EXPECT_EQ(v.find(u"<MESSAGE>c</MESSAGE>"), String::npos);
  // A filter shaped like an XPath condition is compared as plain text, so no event matches it.
  EXPECT_EQ(j->GetXmlFiltre({u"x' or '1'='1"}, 0).find(u"<EVENT>"), String::npos);
  EXPECT_EQ(j->EncadrerLibelle(u"x"), u"<*x*>");
}

TEST(JournalEvenement, ForeignRootIsReplacedAndChainNamesStayInsideTheFolder) {
  const std::string d = Dossier("etranger");
  const std::string dossier = d + "/Journaux/JournalOperations/";
  fs::create_directories(dossier);
  std::ofstream(dossier + "JournalOperations.xml") << "<AUTRE/>";
  const std::string victime = d + "/victime.xml";
  std::ofstream(victime) << "garder";
  // A file whose root is not ROOT is not extended: a new journal takes its place, holding just
  // this event.
  Journal(d)->AjouterEvenement({u"HIST"}, 0, u"x");
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/EVENTS/EVENT"), 1);

  // A chain entry naming a file outside the folder is dropped, the file never touched.
  std::string chaine = "<ROOT><JOURNAUXPRECEDENTS INDICEMAX=\"1\">";
  for (int i = 0; i < 60; ++i) chaine += "<JOURNAL>../../../victime.xml</JOURNAL>";
  chaine += "</JOURNAUXPRECEDENTS><EVENTS/></ROOT>";
  std::ofstream(dossier + "JournalOperations.xml") << chaine;
  // Opening alone must correct the chain: no event is added here, and the 60 entries come down to
  // 49.
  Journal(d);
  EXPECT_TRUE(fs::exists(victime));
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/JOURNAUXPRECEDENTS/JOURNAL"), 49);
}

// This chain has no INDICEMAX attribute, so the highest number is taken from the part names.
// "JournalOperations_7.xml" gives 7, and a name without a number is passed over.
TEST(JournalEvenement, OldLayoutGetsItsHighestPartNumber) {
  const std::string d = Dossier("ancien");
  const std::string dossier = d + "/Journaux/JournalOperations/";
  fs::create_directories(dossier);
  std::ofstream(dossier + "JournalOperations.xml") << "<ROOT><JOURNAUXPRECEDENTS><JOURNAL>JournalOperations_7.xml</"
                                                      "JOURNAL><JOURNAL>JournalOperations_x.xml</JOURNAL>"
                                                      "</JOURNAUXPRECEDENTS><EVENTS/></ROOT>";
  Journal(d)->AjouterEvenement({u"HIST"}, 0, u"x");
  EXPECT_EQ(Compter(dossier + "JournalOperations.xml", "/ROOT/JOURNAUXPRECEDENTS[@INDICEMAX=7]"), 1);
}

TEST(JournalEvenement, UnwritableFolderLosesEventsWithoutRaising) {
  // /proc accepts no new folder, even from root, so the journal cannot create its files whoever
  // runs the test.
  auto j = Journal("/proc/interdit");
  EXPECT_NO_THROW(j->AjouterEvenement({u"HIST"}, 0, u"x"));
  EXPECT_EQ(j->GetXmlFiltre({}, 5), u"");
}

}  // namespace

#include "base/EchappementSgml.h"
#include "base/Flux.h"
#include "serialization/PieceJointeJournalEvenement.h"

namespace {

// The attachment is selected from the start and writes the current part as XML, with the message
// still escaped.
TEST(JournalEvenement, AttachmentWritesTheWholeCurrentPart) {
  const std::string d = Dossier("piece");
  const TRef<TAdminServeurJournalEvenement> j = TAdminServeurJournalEvenement::CreerPourApplication(Utf8VersChaine(d));
  j->AjouterEvenement({u"HIST"}, 0, u"a & b");
  TRef<IPieceJointeCourrierAssistance> p = NouveauRef<TPieceJointeJournalEvenement>(j.Get());
  EXPECT_TRUE(p->GetSelectionne());
  EXPECT_EQ(p->NomFichier(), u"JournalEvenements.xml");
  EXPECT_EQ(p->Description(), u"le journal d'évènements");
  TMemoryStream flux;
  ASSERT_TRUE(p->EcrireDansFlux(flux));
  std::string texte(reinterpret_cast<const char*>(flux.Memory()), static_cast<size_t>(flux.GetSize()));
  EXPECT_NE(texte.find("<MESSAGE>a &amp; b</MESSAGE>"), std::string::npos) << texte;
  // The second argument decides on the double quote alone: false leaves it as it is, true writes
  // it as an entity.
  EXPECT_EQ(EchapperCaracteresSgml(u"&<>\"", false), u"&amp;&lt;&gt;\"");
  EXPECT_EQ(EchapperCaracteresSgml(u"\"", true), u"&quot;");
}

}  // namespace

#include "EssaiJournal.h"

namespace {

TEST(SerialisationXml, ObjectsComeBackByTheirMetaInformation) {
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TNoeudXml vide = TXMLUtils::AjouterNoeudFils(d.Racine(), u"VIDE");
  // A null object is still recorded, as an empty metainfo attribute, and reading that node gives
  // null again and no exception.
  TFSSerialisationXml::SerialiserDansXml(vide, nullptr);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(vide, u"metainfo"), u"");
  EXPECT_FALSE(TFSSerialisationXml::DeserialiserDepuisXml(vide));

  TRef<IEvenementJournal> e = NouveauRef<TEvenementEssai>(true);
  static_cast<TEvenementEssai*>(e.Get())->Utilisateur = u"admin";
  TNoeudXml n = TXMLUtils::AjouterNoeudFils(d.Racine(), u"EVENT");
  TFSSerialisationXml::SerialiserDansXml(n, e.Get());
  // The attribute names the class to create when reading, so it has to be filled for a real
  // object.
  const String nom = TXMLUtils::ValeurAttribut(n, u"metainfo");
  EXPECT_FALSE(nom.empty());
  TRef<IFSSerialisableXml> relu = TFSSerialisationXml::DeserialiserDepuisXml(n);
  ASSERT_TRUE(relu);
  // The text is built from the restored user name, so it proves that the content came back and not
  // only the class.
  EXPECT_EQ(Comme<IEvenementJournal>(relu)->GetTexteEvenement(), u"Connexion de admin");

  // With a class name that is not known, reading raises; it does not return null, which stands for
  // an object that was null when written.
  TXMLUtils::AffecterAttribut(n, u"metainfo", u"TCLASSEINCONNUE");
  EXPECT_THROW(TFSSerialisationXml::DeserialiserDepuisXml(n), EIntfCastError);
}

TEST(JournalEvenement, EventWrittenFromAnObject) {
  const std::string d = Dossier("objet");
  auto j = Journal(d);
  TRef<IEvenementJournal> e = NouveauRef<TEvenementEssai>(true);
  static_cast<TEvenementEssai*>(e.Get())->Utilisateur = u"admin";
  // The event element receives the object's own fields and metainfo as well as the usual MESSAGE,
  // taken from the object's text.
  j->AjouterEvenementObjet({u"SECURITE"}, 1, e.Get());
  const std::string f = d + "/Journaux/JournalOperations/JournalOperations.xml";
  EXPECT_EQ(Compter(f, "/ROOT/EVENTS/EVENT[@metainfo and UTILISATEUR=\"admin\" and MESSAGE=\"Connexion de admin\"]"),
            1);
  // Content first, then the categories, status, message and date.
  EXPECT_EQ(Compter(f, "/ROOT/EVENTS/EVENT/*[1][self::UTILISATEUR]"), 1);
}

}  // namespace
