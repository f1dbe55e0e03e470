// Host descriptions in XML (checked with xmllint) and the compatibility table of a server with this console.
#include "communication/EnvoiHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "InformationApplicationEssai.h"
#include "Outils.h"
#include "base/DictionnaireExtensions.h"
#include "base/ObjetInterfacable.h"

namespace {

// Copies the characters one to one into bytes with no change of encoding, so the reader under test
// gets exactly the bytes of the literal. Texte does the reverse.
TBytes Octets(const std::string& s) { return TBytes(s.begin(), s.end()); }
std::string Texte(const TBytes& b) { return std::string(b.begin(), b.end()); }

// Sets no packet format, so the 5 that the XML test expects in VersionFormatPaquet is the object's
// own initial value. It merely looks like the last number of the version set here.
TEnvoiHostServeur ServeurExemple() {
  TEnvoiHostServeur s;
  s.SetGenreProduit(PKV_VELARIN);
  s.SetNomApplication(u"Relais");
  s.SetGenreApplication(GAO_Relais);
  s.SetVersion(TypeVersion{2024, 1, 0, 5});
  s.SetStrVersion(u"2024.1.0.5");
  // The accented letter, the ampersand and the angle brackets make this value depend on both the
  // encoding and the escaping. Written raw, "<tests>" would open an element and break the
  // document.
  s.SetVersionWindows(u"Linux 6.1 (éditions & <tests>)");
  s.SetNomFichier(u"/opt/velarin/relais");
  s.SetHost(u"srv-relais");
  s.SetPortTCP(50123);
  // Above 2147483647, the largest signed 32-bit number, so a signed conversion on the way out or
  // back would change the value and fail the round trip.
  s.SetIdentServeurDonnees(4000000000u);
  s.SetNomPlanning(u"Planning 2024");
  s.SetIdentifiantBase(u"{BASE-1}");
  s.SetEstUneBaseClient(true);
  s.SetUrlsEspaces({u"https://espace.exemple/a", u"https://espace.exemple/b"});
  return s;
}

// NomApplication is not compared, and the caller checks it separately. EXPECT is used rather than
// ASSERT, so one run reports every field that differs.
void ExpectMemeServeur(const TEnvoiHostServeur& a, const TEnvoiHostServeur& b) {
  EXPECT_EQ(a.GetGenreProduit(), b.GetGenreProduit());
  EXPECT_EQ(a.GetGenreApplication(), b.GetGenreApplication());
  EXPECT_EQ(a.GetVersion(), b.GetVersion());
  EXPECT_EQ(a.GetStrVersion(), b.GetStrVersion());
  EXPECT_EQ(a.GetVersionFormatPaquet(), b.GetVersionFormatPaquet());
  EXPECT_EQ(a.GetVersionWindows(), b.GetVersionWindows());
  EXPECT_EQ(a.GetNomFichier(), b.GetNomFichier());
  EXPECT_EQ(a.GetHost(), b.GetHost());
  EXPECT_EQ(a.GetPortTCP(), b.GetPortTCP());
  EXPECT_EQ(a.GetIdentServeurDonnees(), b.GetIdentServeurDonnees());
  EXPECT_EQ(a.GetNomPlanning(), b.GetNomPlanning());
  EXPECT_EQ(a.GetIdentifiantBase(), b.GetIdentifiantBase());
  EXPECT_EQ(a.GetEstUneBaseClient(), b.GetEstUneBaseClient());
  EXPECT_EQ(a.GetUrlsEspaces(), b.GetUrlsEspaces());
}

// A description as a server writes it, element by element (lines of "Nom=valeur"; "-Nom" leaves it out).
std::string Description(std::initializer_list<std::pair<const char*, const char*>> AElements) {
  // Pairs are written in the order given and repeated names are kept, which is how several
  // NumeroVersion elements make one version. Values go in without escaping, so a "&" or "<" in one
  // would make the text malformed.
  std::string r = "<?xml version=\"1.0\"?>\n<HostServeur>";
  for (auto& [n, v] : AElements) r += std::string("<") + n + ">" + v + "</" + n + ">";
  return r + "</HostServeur>";
}
// The two NumeroVersion entries give the version {2024, 1}. UrlEspace stands last, which
// ElementsRequis uses to see that reading reached the end. The list has static lifetime, and so
// does the array behind it, so functions may read it at any time during the tests.
const std::initializer_list<std::pair<const char*, const char*>> CComplete = {{"GenreProduit", "PKV_VELARIN"},
                                                                              {"GenreApplication", "GAO_Relais"},
                                                                              {"GenreProcess", "GP_Relais"},
                                                                              {"NumeroVersion", "2024"},
                                                                              {"NumeroVersion", "1"},
                                                                              {"StrVersion", "2024.1"},
                                                                              {"VersionFormatPaquet", "5"},
                                                                              {"VersionWindows", "W"},
                                                                              {"NomFichier", "f"},
                                                                              {"Host", "h"},
                                                                              {"PortTcp", "80"},
                                                                              {"IdentServeurDonnees", "7"},
                                                                              {"NomPlanning", "p"},
                                                                              {"IdentifiantBase", "b"},
                                                                              {"EstUneBaseClient", "true"},
                                                                              {"UrlEspace", "u1"}};
// Drops each element with the given name, so "NumeroVersion" removes both numbers at once. A name
// that matches nothing leaves the full description. The conversion to std::string makes the
// comparison look at the characters and not at the pointers.
std::string SansElement(const char* AOte) {
  std::string r = "<?xml version=\"1.0\"?>\n<HostServeur>";
  for (auto& [n, v] : CComplete)
    if (std::string(n) != AOte) r += std::string("<") + n + ">" + v + "</" + n + ">";
  return r + "</HostServeur>";
}

TEST(EnvoiHost, AllerRetourXmlEtXmllint) {
  const TEnvoiHostServeur s = ServeurExemple();
  TBytes b;
  s.Serialiser(VHS_HostServeur, b);
  ASSERT_TRUE(TEnvoiHost::EstXml(b));
  TEnvoiHostServeur lu;
  // A fatal check: if reading failed, the field comparisons below would only add noise about a
  // half-filled object.
  ASSERT_TRUE(lu.Deserialiser(b));
  ExpectMemeServeur(lu, s);
  EXPECT_EQ(lu.GetNomApplication(), u"");  // not part of the XML form
  EXPECT_EQ(lu.GetVersionDeserialisation(), VHS_HostServeur);

  // What an outside parser sees.
  const std::string f = RepertoireTemporaire() + "/hote.xml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint opens it. Binary mode keeps the bytes as serialised, without newline
  // translation.
  std::ofstream(f, std::ios::binary) << Texte(b);
  // The expression is put between single quotes on the command line, which keeps its brackets and
  // stars in one argument, so it must not contain a single quote itself. One final newline is
  // removed so that the answer can be compared directly.
  auto XPath = [&](const std::string& x) {
    std::string r = ExecuterCommande("xmllint --xpath '" + x + "' '" + f + "'");
    if (r.ends_with('\n')) r.pop_back();
    return r;
  };
  EXPECT_EQ(XPath("string(/HostServeur/GenreProduit)"), "PKV_VELARIN");
  EXPECT_EQ(XPath("string(/HostServeur/GenreApplication)"), "GAO_Relais");
  EXPECT_EQ(XPath("string(/HostServeur/GenreProcess)"), "GP_Relais");
  // Each number of {2024, 1, 0, 5} gets its own element, the zero included. Leaving the zero out
  // would shift the 5 to third place and change the version on reading.
  EXPECT_EQ(XPath("count(/HostServeur/NumeroVersion)"), "4");
  EXPECT_EQ(XPath("string(/HostServeur/NumeroVersion[4])"), "5");
  EXPECT_EQ(XPath("string(/HostServeur/VersionFormatPaquet)"), "5");
  EXPECT_EQ(XPath("string(/HostServeur/VersionWindows)"), "Linux 6.1 (éditions & <tests>)");
  EXPECT_EQ(XPath("string(/HostServeur/PortTcp)"), "50123");
  EXPECT_EQ(XPath("string(/HostServeur/IdentServeurDonnees)"), "4000000000");
  EXPECT_EQ(XPath("string(/HostServeur/EstUneBaseClient)"), "true");
  EXPECT_EQ(XPath("count(/HostServeur/UrlEspace)"), "2");
  // The element order of the form.
  EXPECT_EQ(XPath("name(/HostServeur/*[1])") + XPath("name(/HostServeur/*[4])") + XPath("name(/HostServeur/*[last()])"),
            "GenreProduitNumeroVersionUrlEspace");
  // The positions depend on the version's length: three genre elements, then four NumeroVersion at
  // 4 to 7, so StrVersion is 8, VersionFormatPaquet 9, VersionWindows 10 and NomFichier 11. A
  // sample version with another count of numbers would move them all.
  EXPECT_EQ(XPath("name(/HostServeur/*[8])") + XPath("name(/HostServeur/*[10])") + XPath("name(/HostServeur/*[11])"),
            "StrVersionVersionWindowsNomFichier");
}

TEST(EnvoiHost, HoteSimpleDansUnElement) {
  TEnvoiHost h;
  h.SetGenreProduit(PKV_ZW);
  h.SetGenreApplication(GAO_AdminRelais);
  h.SetVersion(TypeVersion{1, 2, 3});
  EXPECT_EQ(h.GetVersionFormatPaquet(), 5);
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"Host");
  h.EcrireXml(d.Racine());
  EXPECT_EQ(TXMLUtils::ValeurTexte(d.Racine(), u"GenreProcess"), u"GP_AdminClientControleur");
  // The root itself is called Host; the question is whether it has a child of that name, which a
  // server description would have.
  EXPECT_EQ(TXMLUtils::NoeudExiste(d.Racine(), u"Host"), false);  // the server's elements only for a server
  TEnvoiHost lu;
  // A new object already holds 5, so the value is cleared first. The 5 checked after LireXml can
  // then only come from the document.
  lu.SetVersionFormatPaquet(0);
  EXPECT_TRUE(lu.LireXml(d.Racine()));
  EXPECT_EQ(lu.GetGenreProduit(), PKV_ZW);
  EXPECT_EQ(lu.GetGenreApplication(), GAO_AdminRelais);
  EXPECT_EQ(lu.GetVersion(), (TypeVersion{1, 2, 3}));
  EXPECT_EQ(lu.GetVersionFormatPaquet(), 5);
}

// Each row gives a text, the expected return value and a check of the fields afterwards. The first
// and last rows belong together: without GenreApplication the kind is derived from GP_Relais and
// reading succeeds, but with GenreProcess gone as well it fails.
TEST(EnvoiHost, LecturesParticulieres) {
  struct {
    const char* Nom;
    std::string Xml;
    bool Resultat;
    std::function<void(const TEnvoiHostServeur&)> Verifier;
  } const LCas[] = {
      {"GenreProcessSeul", SansElement("GenreApplication"), true,
       [](auto& s) { EXPECT_EQ(s.GetGenreApplication(), GAO_Relais); }},
      {"CinqNumeros",
       Description({{"GenreProduit", "PKV_VELARIN"},
                    {"GenreApplication", "GAO_Relais"},
                    {"NumeroVersion", "1"},
                    {"NumeroVersion", "2"},
                    {"NumeroVersion", "3"},
                    {"NumeroVersion", "4"},
                    {"NumeroVersion", "5"},
                    {"NomFichier", ""},
                    {"Host", ""},
                    {"PortTcp", "1"},
                    {"IdentServeurDonnees", "2"},
                    {"IdentifiantBase", ""}}),
       true,
       [](auto& s) {
         // All five numbers are kept, so a reader must not stop at the usual four.
         EXPECT_EQ(s.GetVersion(), (TypeVersion{1, 2, 3, 4, 5}));
         EXPECT_EQ(s.GetVersionFormatPaquet(), 1);  // absent: 1
         // A missing planning name gives this marker, whereas a missing VersionWindows gives an
         // empty text.
         EXPECT_EQ(s.GetNomPlanning(), u"???");
         EXPECT_FALSE(s.GetEstUneBaseClient());
         EXPECT_EQ(s.GetVersionWindows(), u"");
         EXPECT_TRUE(s.GetUrlsEspaces().empty());
       }},
      {"SansNumero", SansElement("NumeroVersion"), true, [](auto& s) { EXPECT_EQ(s.GetVersion(), TypeVersion()); }},
      {"NumeroIllisible",
       Description({{"GenreProduit", "PKV_VELARIN"},
                    {"GenreApplication", "GAO_Relais"},
                    {"NumeroVersion", "2024"},
                    {"NumeroVersion", "abc"},
                    {"NomFichier", ""},
                    {"Host", ""},
                    {"PortTcp", "1"},
                    {"IdentServeurDonnees", "2"},
                    {"IdentifiantBase", ""}}),
       false,
       [](auto& s) {
         // The unreadable "abc" makes the result false but still takes its place as 0, so the
         // version has two numbers and not one.
         EXPECT_EQ(s.GetVersion(), (TypeVersion{2024, 0}));
       }},
      {"PortIdentEtFormatIllisibles",
       Description({{"GenreProduit", "PKV_VELARIN"},
                    {"GenreApplication", "GAO_Relais"},
                    {"VersionFormatPaquet", "x"},
                    {"NomFichier", ""},
                    {"Host", "h"},
                    {"PortTcp", "x"},
                    {"IdentServeurDonnees", "-1"},
                    {"IdentifiantBase", ""}}),
       true,
       [](auto& s) {
         // These elements are present but unreadable, and the reading still succeeds: the format
         // falls back to 1, the port to 0, and "-1" does not fit an unsigned identifier and gives
         // 0. This is milder than for NumeroVersion, where an unreadable number makes the result
         // false.
         EXPECT_EQ(s.GetVersionFormatPaquet(), 1);
         EXPECT_EQ(s.GetPortTCP(), 0);
         EXPECT_EQ(s.GetIdentServeurDonnees(), 0u);
         EXPECT_EQ(s.GetHost(), u"h");
       }},
      {"ProduitInconnu", Description({{"GenreProduit", "PKV_Autre"}}), false, [](auto&) {}},
      {"SansGenre",
       SansElement("GenreApplication")
           .replace(SansElement("GenreApplication").find("<GenreProcess>"),
                    std::string("<GenreProcess>GP_Relais</GenreProcess>").size(), ""),
       false, [](auto&) {}},
  };
  for (const auto& c : LCas) {
    TEnvoiHostServeur s;
    EXPECT_EQ(s.Deserialiser(Octets(c.Xml)), c.Resultat) << c.Nom;
    // Runs for refused texts too, because what was read before or after the error stays in the
    // object.
    c.Verifier(s);
  }
}

TEST(EnvoiHost, ElementsRequis) {
  for (const char* LRequis :
       {"GenreProduit", "NomFichier", "Host", "PortTcp", "IdentServeurDonnees", "IdentifiantBase"}) {
    TEnvoiHostServeur s;
    EXPECT_FALSE(s.Deserialiser(Octets(SansElement(LRequis)))) << LRequis;
    // UrlEspace comes after all the required elements in CComplete, so finding "u1" shows that a
    // missing one sets the result to false without ending the reading.
    EXPECT_EQ(s.GetUrlsEspaces(), std::vector<String>{u"u1"}) << LRequis;  // reading goes on
  }
  // GenreProcess may be absent here because GenreApplication is still in the text and gives the
  // kind by itself.
  for (const char* LFacultatif : {"StrVersion", "VersionFormatPaquet", "VersionWindows", "NomPlanning",
                                  "EstUneBaseClient", "UrlEspace", "GenreProcess"}) {
    TEnvoiHostServeur s;
    EXPECT_TRUE(s.Deserialiser(Octets(SansElement(LFacultatif)))) << LFacultatif;
  }
}

TEST(EnvoiHost, TextesRefuses) {
  // Ten nested elements inside the root make eleven levels. Opening and closing tags match, so the
  // text is well formed.
  std::string LProfond = "<?xml version=\"1.0\"?><HostServeur>";
  for (int i = 0; i < 10; ++i) LProfond += "<a>";
  for (int i = 0; i < 10; ++i) LProfond += "</a>";
  LProfond += "</HostServeur>";
  std::string LGrand = SansElement("");
  // The filler goes just before the closing tag, which keeps the text well formed. It is as long
  // as the limit on its own, so the tags and the other elements push the total past it.
  LGrand.insert(LGrand.size() - std::string("</HostServeur>").size(),
                "<Rembourrage>" + std::string(CTailleMaxDescriptionHote, 'x') + "</Rembourrage>");
  struct {
    const char* Nom;
    // The member has the same name as the conversion function. In the loop, Octets(c.Octets) still
    // calls the function, because the member is reached only through c.
    std::string Octets;
  } const LCas[] = {
      {"SansDeclaration", SansElement("").substr(SansElement("").find("<HostServeur>"))},
      {"DeuxOctets", "<?"},
      {"Vide", ""},
      {"Mal forme", "<?xml version=\"1.0\"?><HostServeur><Host>"},
      {"TropProfond", LProfond},
      {"TropGrand", LGrand},
  };
  for (const auto& c : LCas) {
    TEnvoiHostServeur s;
    EXPECT_FALSE(s.Deserialiser(Octets(c.Octets))) << c.Nom;
  }
  // Three bytes are enough for a yes, and they must be the very first ones: the space in the next
  // check already gives a no. The two bytes of the "DeuxOctets" row are too few.
  EXPECT_TRUE(TEnvoiHost::EstXml(Octets("<?x")));
  EXPECT_FALSE(TEnvoiHost::EstXml(Octets(" <?x")));
}

// Entities are not expanded and no outside file is read.
TEST(EnvoiHost, EntitesNonDeveloppees) {
  const std::string LSecret = RepertoireTemporaire() + "/secret.txt";
  // The file really exists and is closed by the end of the statement, so an expanded entity would
  // bring its text into Host.
  std::ofstream(LSecret) << "SECRET-ENTITE";
  std::string x = SansElement("Host");
  // A replacement of length 0 inserts. The document type has to stand after the XML declaration
  // and before the root element, hence this position.
  x.replace(x.find("<HostServeur>"), 0,
            "<!DOCTYPE HostServeur [<!ENTITY e SYSTEM \"file://" + LSecret + "\"><!ENTITY i \"interne\">]>");
  // The original Host was left out above, so this one, holding both the external and the internal
  // entity, is the only Host in the text.
  x.replace(x.find("</HostServeur>"), 0, "<Host>&e;&i;</Host>");
  TEnvoiHostServeur s;
  // The return value is left unchecked: the test is about what ends up in Host, whether or not the
  // text is accepted.
  s.Deserialiser(Octets(x));
  EXPECT_EQ(s.GetHost().find(u"interne"), String::npos);
  EXPECT_EQ(s.GetHost().find(u"SECRET"), String::npos);
}

TEST(EnvoiHost, FormesNonXmlNonEcrites) {
  const TEnvoiHostServeur s = ServeurExemple();
  TBytes b;
  EXPECT_THROW(s.Serialiser(VHS_HostServeur3, b), ENotSupportedException);
  // The server's form is chosen from the client's. The older client form leads to
  // VHS_HostServeur3, the one for which Serialiser throws above.
  EXPECT_EQ(TEnvoiHostServeur::GetVersionDepuisClient(VHC_HostClient), VHS_HostServeur);
  EXPECT_EQ(TEnvoiHostServeur::GetVersionDepuisClient(VHC_HostClientAvant2013), VHS_HostServeur3);
}

TEST(EnvoiHost, GenresApplicationEtProcessus) {
  // The index is the numeric value of the application kind, so the order is part of the test. The
  // 17 entries go with the loop bound 16 below, and both must change together or the loop would
  // read past the array.
  const TypeGenreProcess CAttendus[] = {GP_Inconnu,
                                        GP_Client,
                                        GP_Serveur,
                                        GP_Relais,
                                        GP_ServeurHttp,
                                        GP_Controleur,
                                        GP_ServiceWeb,
                                        GP_AdminClientControleur,
                                        GP_AdminClientControleur,
                                        GP_AdminClientControleur,
                                        GP_AdminClientControleur,
                                        GP_AdminClientControleur,
                                        GP_Inconnu,
                                        GP_Inconnu,
                                        GP_Inconnu,
                                        GP_AdminClientControleur,
                                        GP_ClientEchangeData};
  for (int g = 0; g <= 16; ++g)
    EXPECT_EQ(GenreProcessDepuisGenreApplication(static_cast<TypeGenreApplicationOrvik>(g)), CAttendus[g]) << g;
  // Here the index is the process kind. The way back is not a full inverse: application kinds 7 to
  // 11 and 15 all give GP_AdminClientControleur, and of these six only 10 is returned.
  const int CApplications[] = {13, 5, 2, 1, 4, 3, 6, 10, 16};
  for (int p = 0; p <= 8; ++p)
    EXPECT_EQ(static_cast<int>(GenreApplicationDepuisGenreProcess(static_cast<TypeGenreProcess>(p))), CApplications[p])
        << p;
  // A value beyond the table must give the undefined kind and not read outside it.
  EXPECT_EQ(GenreApplicationDepuisGenreProcess(static_cast<TypeGenreProcess>(200)), GAO_Indefini);
}

// --- Compatibility

// The console's version is registered for the test's length.
class TConsoleEssai {
 public:
  // TesterCompatibiliteServeur takes no console version as an argument; it is supplied by this
  // registration. The dictionary is global and the key is the interface's IID, so two of these
  // objects must not be alive at once.
  explicit TConsoleEssai(const TypeVersion& AVersion) {
    TRef<IInformationApplication> LInfo = NouveauRef<TInformationApplicationEssai>(AVersion);
    TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, LInfo.Get());
  }
  // Removal in the destructor happens even if the test leaves early. Otherwise the next row would
  // find the previous row's console version registered.
  ~TConsoleEssai() { TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID); }
};

// n must be below 32, since a shift by the full width or more is undefined. The one is made 32-bit
// unsigned first so that bit 31 can be used too.
constexpr uint32_t Bit(unsigned n) { return uint32_t{1} << n; }
// The product enumerators serve directly as bit numbers. PKV_ZW is not in the mask, which the last
// row of the table relies on.
constexpr uint32_t CProduits = Bit(static_cast<unsigned>(PKV_VELARIN)) | Bit(static_cast<unsigned>(PKV_VELARINPRIM));
// Bits are the numeric application kinds: 4 + 8 + 32 = 44. In the table of the test above, 2, 3
// and 5 correspond to GP_Serveur, GP_Relais and GP_Controleur.
constexpr uint32_t CApplications = Bit(2) | Bit(3) | Bit(5);

// The rows are initialised by position, so moving or inserting a field here silently shifts the
// values of every row unless the table is changed as well.
struct TLigneCompatibilite {
  const char* Nom;
  TypeVersion Console, Serveur;
  TypeProduitOrvikTessaline Produit;
  TypeGenreApplicationOrvik Genre;
  // Precision is how many version numbers count. The tolerances apply to the last of them: Sup is
  // how far the server may be ahead, Inf how far behind. From 5, a server at 7 is accepted with
  // Sup 2, one at 8 is not.
  int32_t Precision, ToleranceSup, ToleranceInf;
  uint32_t Applications;
  TypeCompatibiliteApplications Attendu;
  // In the table, 1 goes with a refused product, 2 with a refused application and 4 with a refusal
  // over versions.
  int32_t Raison;  // -1: left as the caller set it
};
// Failures name the row.
void PrintTo(const TLigneCompatibilite& c, std::ostream* os) { *os << c.Nom; }

// Some rows fix the order of the tests. A client is refused for its kind even with its bit in the
// mask and another year, so the kind is judged before the versions. A different first number asks
// for a new installation even when the server is the older one. A missing fourth number counts as
// 0, so 2024.1.0 against 2024.1.0.1 is one step. Tolerances of 9 do not help when the third number
// already differs.
const TLigneCompatibilite CTable[] = {
    {"ToleranceSuperieure",
     {2024, 1, 0, 5},
     {2024, 1, 0, 7},
     PKV_VELARIN,
     GAO_Relais,
     4,
     2,
     0,
     CApplications,
     CA_MiseAJourPossible,
     -1},
    {"SansTolerance",
     {2024, 1, 0, 5},
     {2024, 1, 0, 7},
     PKV_VELARIN,
     GAO_Relais,
     4,
     0,
     0,
     CApplications,
     CA_MiseAJourObligatoire,
     4},
    {"ToleranceDepassee",
     {2024, 1, 0, 5},
     {2024, 1, 0, 8},
     PKV_VELARIN,
     GAO_Relais,
     4,
     2,
     0,
     CApplications,
     CA_MiseAJourObligatoire,
     4},
    {"ToleranceInferieureNeSertPasVersLeHaut",
     {2024, 1, 0, 5},
     {2024, 1, 0, 6},
     PKV_VELARIN,
     GAO_Relais,
     4,
     0,
     5,
     CApplications,
     CA_MiseAJourObligatoire,
     4},
    {"QuatriemeNumeroAbsent",
     {2024, 1, 0},
     {2024, 1, 0, 1},
     PKV_VELARIN,
     GAO_Relais,
     4,
     1,
     0,
     CApplications,
     CA_MiseAJourPossible,
     -1},
    {"PrecisionTrois",
     {2024, 1, 0, 5},
     {2024, 1, 0, 9},
     PKV_VELARIN,
     GAO_Relais,
     3,
     0,
     0,
     CApplications,
     CA_MiseAJourPossible,
     -1},
    {"AutreMillesime",
     {2024, 1},
     {2023, 2},
     PKV_VELARIN,
     GAO_Relais,
     4,
     0,
     0,
     CApplications,
     CA_InstallationMillesimeObligatoire,
     4},
    {"Egales",
     {2024, 1, 0, 5},
     {2024, 1, 0, 5},
     PKV_VELARIN,
     GAO_Relais,
     4,
     0,
     0,
     CApplications,
     CA_MiseAJourInutile,
     -1},
    {"ConsolePlusRecenteToleree",
     {2024, 1, 0, 7},
     {2024, 1, 0, 5},
     PKV_VELARINPRIM,
     GAO_ServeurDonnees,
     4,
     0,
     2,
     CApplications,
     CA_VersionsCompatibles,
     -1},
    {"ConsolePlusRecente",
     {2024, 1, 0, 7},
     {2024, 1, 0, 5},
     PKV_VELARIN,
     GAO_Controleur,
     4,
     0,
     0,
     CApplications,
     CA_VersionsIncompatibles,
     4},
    {"ConsolePlusRecenteAuTroisieme",
     {2024, 1, 1, 0},
     {2024, 1, 0, 9},
     PKV_VELARIN,
     GAO_Relais,
     4,
     9,
     9,
     CApplications,
     CA_VersionsIncompatibles,
     4},
    {"ClientRefuseQuellesQueSoientLesVersions",
     {2024, 1},
     {2023, 2},
     PKV_VELARIN,
     GAO_Client,
     4,
     0,
     0,
     CApplications | Bit(1),
     CA_ApplicationsIncompatibles,
     2},
    {"RelaisNonAccepte",
     {2024, 1},
     {2024, 1},
     PKV_VELARIN,
     GAO_Relais,
     4,
     0,
     0,
     Bit(2),
     CA_ApplicationsIncompatibles,
     2},
    {"ProduitNonAccepte",
     {2024, 1},
     {2024, 1},
     PKV_ZW,
     GAO_Relais,
     4,
     0,
     0,
     CApplications,
     CA_ApplicationsIncompatibles,
     1},
};

class CompatibiliteServeur : public ::testing::TestWithParam<TLigneCompatibilite> {};

TEST_P(CompatibiliteServeur, Table) {
  const TLigneCompatibilite& l = GetParam();
  // Must exist before the call below and stay alive during it, so it is a named local and not a
  // temporary.
  TConsoleEssai LConsole(l.Console);
  TEnvoiHostServeur s;
  s.SetVersion(l.Serveur);
  s.SetGenreProduit(l.Produit);
  s.SetGenreApplication(l.Genre);
  // None of the reasons in the table is -1, so rows that expect -1 show that the function did not
  // touch the argument.
  int32_t LRaison = -1;
  EXPECT_EQ(
      TesterCompatibiliteServeur(s, l.Precision, l.ToleranceSup, l.ToleranceInf, CProduits, l.Applications, LRaison),
      l.Attendu);
  EXPECT_EQ(LRaison, l.Raison);
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so a new row's Nom may contain no spaces.
INSTANTIATE_TEST_SUITE_P(Versions, CompatibiliteServeur, ::testing::ValuesIn(CTable),
                         [](const auto& i) { return std::string(i.param.Nom); });

}  // namespace
