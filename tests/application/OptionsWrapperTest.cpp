/*
 * Checks the wrappers that present a record of options as a numbered list of typed values with
 * text forms. A description of the record yields the paths, and Initialiser binds the supported
 * types to a working set of values. Edits change this working set first and reach the record with
 * Valider, while ToFile writes the working set and FromFile brings a file's values into the
 * record. The file tests run under a temporary root and restore the demonstration record, because
 * it is shared by the whole process. The last test carries options between wrappers as XML text,
 * as a console and a server would.
 */
#include "application/OptionsWrapper.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "AideTestsApplication.h"
#include "CrochetTemporaire.h"
#include "platform/JournalSysteme.h"
#include "serialization/SauvegardeurXML.h"
#include "system/KVPath.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// A record that shows the collection rules.
struct TypeSousEssai {
  // First member of the group, so its offset inside the group is 0. The collection test relies on
  // this.
  bool Interne = true;
  uint16_t Mot = 7;
};
struct TypeRecordEssai {
  int32_t Entier = 5;
  // Has an entry in the description below but no descriptive text there, and is therefore not
  // collected as an option.
  bool SansAttribut = false;
  uint16_t Mot = 3;
  TypeSousEssai Groupe;
  String Texte = u"t";
};
template <>
const TDescriptionRecordOptions& DescriptionOptions<TypeSousEssai>() {
  // The table and the description are static: they are built on the first call, and the reference
  // returned stays valid for the rest of the process.
  static const TChampRecordOptions c[] = {ORVIK_CHAMP_OPTION(TypeSousEssai, Interne, u"interne"),
                                          ORVIK_CHAMP_OPTION(TypeSousEssai, Mot, u"un mot")};
  static const TDescriptionRecordOptions d{u"TypeSousEssai", {}, c};
  return d;
}
template <>
const TDescriptionRecordOptions& DescriptionOptions<TypeRecordEssai>() {
  // The entry for SansAttribut is written out by hand because it needs an empty description. It
  // has a name, an offset and a type like the others, so only the missing text can explain why it
  // is left out.
  static const TChampRecordOptions c[] = {
      ORVIK_CHAMP_OPTION(TypeRecordEssai, Entier, u"un entier"),
      TChampRecordOptions{
          u"SansAttribut", {}, static_cast<int32_t>(offsetof(TypeRecordEssai, SansAttribut)), &TI_Boolean, nullptr},
      ORVIK_CHAMP_OPTION(TypeRecordEssai, Mot, u"un mot"),
      ORVIK_GROUPE_OPTIONS(TypeRecordEssai, Groupe, TypeSousEssai),
      ORVIK_CHAMP_OPTION(TypeRecordEssai, Texte, u"un texte"),
  };
  // The text in the inner braces is the title that GetNomOptions returns. The record used only as
  // a group has none.
  static const TDescriptionRecordOptions d{u"TypeRecordEssai", {{u"Options Essai"}}, c};
  return d;
}

namespace {

// The wrapper receives the address of this record, so it has to outlive every wrapper made on it.
TypeRecordEssai GEssai;

class TWrapperEssai : public TOptionsWrapperRTTI<TypeRecordEssai> {
 public:
  TWrapperEssai() : TOptionsWrapperRTTI(&GEssai, TypeRecordEssai{}) {}
  String NomClasse() const override { return u"TWrapperEssai"; }
};

std::vector<String> Chemins(const std::vector<TypeInfoOpt>& AOptions) {
  std::vector<String> r;
  r.reserve(AOptions.size());
  for (const auto& o : AOptions) r.push_back(o.Name);
  return r;
}

// Turns a path into the option's current number by a linear search with exact comparison. It sees
// only bound options and returns -1 for others, so a caller that passes the result straight on
// must know that the path exists.
int32_t Numero(const TOptionsWrapper& w, StringView APath) {
  for (int32_t i = 0; i < w.NombreOptions(); ++i)
    if (w.GetStrIdentifiant(i) == APath) return i;
  return -1;
}

TEST(OptionsWrapper, CollecteDesChampsDeclares) {
  TWrapperEssai w;
  EXPECT_EQ(w.GetNomOptions(), u"Options Essai");
  EXPECT_EQ(Chemins(w.Options()), (std::vector<String>{u"Entier", u"Mot", u"Groupe.Interne", u"Groupe.Mot", u"Texte"}));
  // Offsets of grouped fields count from the start of the outer record. Option 2 is
  // Groupe.Interne, whose own offset is 0, so its total equals the offset of Groupe.
  EXPECT_EQ(w.Options()[2].Offset, static_cast<int32_t>(offsetof(TypeRecordEssai, Groupe)));
  // Collecting gives five paths, but the two 16-bit fields drop out when the values are bound,
  // which leaves three.
  w.Initialiser();
  // The words are collected but never bound.
  EXPECT_EQ(w.NombreOptions(), 3);
  EXPECT_EQ(Numero(w, u"Mot"), -1);
  EXPECT_NE(Numero(w, u"Groupe.Interne"), -1);

  // These totals count the options inside groups too. Adding or removing an option in one of the
  // records means changing the number here and in the next test.
  EXPECT_EQ(CollecterOptions(DescriptionOptions<TypeOptionsLibrairies>()).size(), 46u);
  EXPECT_EQ(CollecterOptions(DescriptionOptions<TypeOptionsCommunProduits>()).size(), 132u);
  EXPECT_EQ(Chemins(CollecterOptions(DescriptionOptions<TypeOptionsAdminServeur>())),
            (std::vector<String>{u"debug", u"ForcerVisibiliteBarre"}));
  size_t LRacines = 0;
  // Counts only the entries of the top level that carry a type, without going down into groups, so
  // it is much lower than the 132 collected paths.
  for (const auto& c : DescriptionOptions<TypeOptionsCommunProduits>().Champs) LRacines += c.Type ? 1 : 0;
  EXPECT_EQ(LRacines, 59u);
}

TEST(OptionsWrapper, WrappersDesTroisRecords) {
  struct TCas {
    std::unique_ptr<TOptionsWrapper> w;
    const char16_t* Nom;
    int32_t Nombre;
  };
  TCas LCas[] = {{std::make_unique<TOptionsWrapperLibrairies>(), u"Options Librairies", 46},
                 {std::make_unique<TOptionsWrapperCommunProduits>(), u"Options CommunProduits", 132},
                 {std::make_unique<TOptionsWrapperAdminServeur>(), u"Options Admin Serveur", 2}};
  // The cases are taken by non-const reference because each wrapper is initialised in the loop and
  // then read.
  for (TCas& c : LCas) {
    c.w->Initialiser();
    EXPECT_EQ(c.w->GetNomOptions(), c.Nom);
    EXPECT_EQ(c.w->NombreOptions(), c.Nombre) << ChaineVersUtf8(c.Nom);
    for (int32_t i = 0; i < c.w->NombreOptions(); ++i) {
      // Directly after initialisation no option may differ from its default, and each must have a
      // description to show to the user.
      EXPECT_TRUE(c.w->GetEstValeurParDefaut(i)) << ChaineVersUtf8(c.w->GetStrIdentifiant(i));
      EXPECT_FALSE(c.w->GetStrDescription(i).empty()) << ChaineVersUtf8(c.w->GetStrIdentifiant(i));
    }
  }
  TOptionsWrapperLibrairies w;
  w.Initialiser();
  // Enumerated values appear under their identifier, numbers in decimal with their sign, and sets
  // as names in square brackets.
  EXPECT_EQ(w.GetStrValeur(Numero(w, u"xi.decalagenumeros")), u"cDecalageAucun");
  EXPECT_EQ(w.GetStrType(Numero(w, u"xi.decalagenumeros")), u"TypeOptionDecalage");
  EXPECT_EQ(w.GetStrValeur(Numero(w, u"Interlocuteur.DelaiAttenteMax")), u"30000");
  EXPECT_EQ(w.GetStrValeur(Numero(w, u"resultatbase.profondeurpileappels")), u"-1");
  EXPECT_EQ(w.GetStrType(Numero(w, u"reseau.TaillePaquetsFlux")), u"Cardinal");
  TOptionsWrapperCommunProduits c;
  c.Initialiser();
  EXPECT_EQ(c.GetStrValeur(Numero(c, u"ClientCASTest.nompartenaire")), u"ClientCASTest");
  EXPECT_EQ(c.GetStrValeur(Numero(c, u"AideContextuelleDyn.ProduitsActifs")), u"[PKV_VELARIN]");
  EXPECT_EQ(c.GetStrValeur(Numero(c, u"VisioBigBlueButton.Cle")), u"") << "no key ships";
  EXPECT_EQ(c.GetStrValeur(Numero(c, u"ApiCPRO.urlApiCPRO")), u"urlcpro_Production");
}

TEST(OptionsWrapper, TextesDesValeursDeDemonstration) {
  TOptionsWrapperTest w;
  w.SetNomOptions(u"Test");
  w.Initialiser();
  // One row per supported kind of value. A set whose elements have names lists them, separated by
  // a comma and a space; a set of plain numbers is shortened to ranges, so 1, 2, 3, 8 and 9 give
  // "[1..3,8..9]". The decimal separator is a comma.
  struct TCas {
    const char16_t* Chemin;
    const char16_t* Type;
    const char16_t* Valeur;
  } LCas[] = {
      {u"NotreBool", u"Boolean", u"FALSE"},
      {u"NotreInt", u"Integer", u"3"},
      {u"MesOptions.MaChaine", u"STRING", u"Yep"},
      {u"MesOptions.MonEnum", u"TypeEnumPourTest", u"Deux"},
      {u"MesOptions.MesSemaines", u"Set", u"[1..60]"},
      {u"MesOptions.UnCardinal", u"Cardinal", u"1500"},
      {u"MesOptions.UnInt64", u"Int64", u"99999999999"},
      {u"MesOptions.UnDouble", u"Double", u"3,14159265358979"},
      {u"TesOptions.TonSetOfType", u"TypeSetOfPourTest", u"[Un, Quatre]"},
      {u"TesOptions.TonSetOfNonType", u"Set", u"[1..3,8..9]"},
      {u"TesOptions.UneDate", u"TDateTime", u"05/11/2001"},
  };
  // The table must name every option. An option added to the demonstration record without a row
  // here fails at this line.
  EXPECT_EQ(w.NombreOptions(), static_cast<int32_t>(std::size(LCas)));
  for (const TCas& c : LCas) {
    const int32_t n = Numero(w, c.Chemin);
    // Stops the test before a -1 could be used as an option number below.
    ASSERT_GE(n, 0) << ChaineVersUtf8(c.Chemin);
    EXPECT_EQ(w.GetStrType(n), c.Type) << ChaineVersUtf8(c.Chemin);
    EXPECT_EQ(w.GetStrValeur(n), c.Valeur) << ChaineVersUtf8(c.Chemin);
  }
  EXPECT_EQ(w.GetStrDescription(Numero(w, u"NotreBool")), u"ce que fait ce booleen");

  // A Boolean toggles without a dialog; the default is still known.
  const int32_t b = Numero(w, u"NotreBool");
  EXPECT_TRUE(w.EditerOptionNumero(b, nullptr));
  EXPECT_EQ(w.GetStrValeur(b), u"TRUE");
  EXPECT_FALSE(w.GetEstValeurParDefaut(b));
  EXPECT_FALSE(TestOptionsParametrables().NotreBool) << "the variable changes only with Valider";
  w.Valider();
  EXPECT_TRUE(TestOptionsParametrables().NotreBool);
  // Going back to the default also touches only the working value. The record keeps TRUE until the
  // second Valider.
  EXPECT_TRUE(w.AffecterValeurParDefautAOptionNumero(b));
  EXPECT_TRUE(w.GetEstValeurParDefaut(b));
  w.Valider();
  EXPECT_FALSE(TestOptionsParametrables().NotreBool);
  // An option without default.
  w.ValeurOptions().Ajouter(u"Inconnue", TypeValeurProp::DepuisInteger(1));
  // The option has a value but no default to compare it with. The question then has no answer, and
  // the wrapper raises an exception that names the option instead of returning false.
  try {
    w.GetEstValeurParDefaut(Numero(w, u"Inconnue"));
    FAIL();
  } catch (const EExceptionPropriete& e) {
    EXPECT_EQ(e.Message(), u"Propriété non trouvée : Inconnue");
  }
}

// Plays the part of the input dialog: it keeps what the wrapper passes to it and answers with a
// fixed value, accepted or refused as the test chooses.
class TSaisieEssai : public TImplemente<TObjetInterfacable, IOptionSaisiesDiverses> {
 public:
  TSaisieEssai() : TImplemente(true) {}
  bool SaisirValeur(TypeValeurProp& AValeur, StringView ATitre, void*, const std::vector<String>& AListe,
                    int32_t AMin) override {
    Titre = ATitre;
    Noms = AListe.size();
    Min = AMin;
    // The value is overwritten even when the answer will be a refusal. The test can so prove that
    // the wrapper ignores the changed value and does not rely on the dialog leaving it alone.
    AValeur = TypeValeurProp::DepuisInteger(4);
    return Accepter;
  }
  String Titre;
  size_t Noms = 0;
  // Starts at -1 so that the 0 expected later can only come from a real call.
  int32_t Min = -1;
  bool Accepter = true;
};

TEST(OptionsWrapper, EditionParLEditeurEnPlace) {
  TOptionsWrapperTest w;
  w.Initialiser();
  TRef<TSaisieEssai> LSaisie = NouveauRef<TSaisieEssai>();
  w.SetOptionSaisiesDiverses(LSaisie.Get());
  const int32_t n = Numero(w, u"MesOptions.MonEnum");
  LSaisie->Accepter = false;
  // The result is true although the entry was refused, so it does not tell whether the value
  // changed.
  EXPECT_TRUE(w.EditerOptionNumero(n, nullptr));
  EXPECT_EQ(w.GetStrValeur(n), u"Deux") << "refused: unchanged";
  EXPECT_EQ(LSaisie->Titre, u"Modification de MesOptions.MonEnum (TypeEnumPourTest)");
  // The dialog gets the names of all the values of the enumeration, together with 0 as the lowest
  // one.
  EXPECT_EQ(LSaisie->Noms, 7u);
  EXPECT_EQ(LSaisie->Min, 0);
  LSaisie->Accepter = true;
  w.EditerOptionNumero(n, nullptr);
  // The dialog answered 4. Values count from 0, so 4 is the fifth name, "Cinq".
  EXPECT_EQ(w.GetStrValeur(n), u"Cinq");
}

// --- Files

class TestFichiersOptions : public TestAvecRacineTemporaire {
 protected:
  // The base class prepares the temporary root first. The program is then given a parameter,
  // because without any FromFile asks for confirmation before it reads.
  void SetUp() override {
    TestAvecRacineTemporaire::SetUp();
    TLigneDeCommande::DefinirParametres({u"-essai"});
    FAvant = TestOptionsParametrables();
  }
  // The record is put back before the base class takes the temporary root down. FromFile changes
  // it directly, and other tests expect the default values.
  void TearDown() override {
    TestOptionsParametrables() = FAvant;
    TestAvecRacineTemporaire::TearDown();
  }
  std::string Fichier(const TOptionsWrapper& w) { return ChaineVersUtf8(w.FichierSauvegarde()); }
  TypeTestOptionsParametrables FAvant;
};

TEST_F(TestFichiersOptions, EcritPuisRelu) {
  TOptionsWrapperTest w;
  w.SetNomOptions(u"Test");
  w.Initialiser();
  w.EditerOptionNumero(Numero(w, u"NotreBool"), nullptr);
  w.ValeurOptions().Affecter(u"MesOptions.MaChaine", TypeValeurProp::DepuisString(u"lue"));
  // The working values are written as they are, without Valider. The record therefore still holds
  // "Yep" further down while the file already says "lue".
  w.ToFile();
  const std::string f = Fichier(w);
  std::string LProgramme = ChaineVersUtf8(TPath::SansExtension(TPath::CheminExecutable()));
  // The folder is named after the full path of the executable. Slashes become "#" so that the path
  // is a single folder name: "/a/b" turns into "#a#b".
  std::replace(LProgramme.begin(), LProgramme.end(), '/', '#');
  EXPECT_EQ(f, FRacine + "/config/OrvikTessaline/_Interne/Applications/" + LProgramme + "/Test.xml");
  // True is stored as -1. The check uses a separate XML tool, so an error shared by the writing
  // and the reading code cannot hide.
  EXPECT_EQ(SortieCommande("xmllint --xpath 'string(/Options/Boolean[@nom=\"NotreBool\"]/@val)' '" + f + "'"), "-1");
  EXPECT_EQ(
      SortieCommande("xmllint --xpath 'string(/Options/Proprietes[@nom=\"MesOptions\"]/String[@nom=\"MaChaine\"])' '" +
                     f + "'"),
      "lue");
  EXPECT_EQ(TestOptionsParametrables().MesOptions.MaChaine, u"Yep");
  // A second wrapper reads the file, without Initialiser being called on it, so the values cannot
  // come from the first wrapper's memory.
  TOptionsWrapperTest r;
  r.SetNomOptions(u"Test");
  EXPECT_TRUE(r.FromFile());
  EXPECT_EQ(TestOptionsParametrables().MesOptions.MaChaine, u"lue");
  EXPECT_TRUE(TestOptionsParametrables().NotreBool);
  EXPECT_EQ(TestOptionsParametrables().NotreInt, 3);
  r.DeleteFile();
  EXPECT_FALSE(std::filesystem::exists(f));
  // A missing file is no error: the result is simply false.
  EXPECT_FALSE(r.FromFile()) << "no file";
}

TEST_F(TestFichiersOptions, UnFichierFautifEstSupprimeEtLesDefautsRestent) {
  TOptionsWrapperTest w;
  w.SetNomOptions(u"Test");
  const std::string f = Fichier(w);
  // Three ways to fail: an element of the wrong type, a number that cannot be read and XML that
  // breaks off. All must end the same way, with the file deleted and the integer still at 3.
  struct TCas {
    const char* Nom;
    const char* Contenu;
  } LCas[] = {
      {"texte à la place d'un entier", "<Options><String nom=\"NotreInt\">trois</String></Options>"},
      {"entier illisible", "<Options><Integer nom=\"NotreInt\" val=\"trois\"/></Options>"},
      {"pas du XML", "<Options><Integer"},
  };
  for (const TCas& c : LCas) {
    EcrireFichierTest(f, c.Contenu);
    // The mode is set explicitly so that the result does not depend on the umask. A file that
    // other accounts can write is ignored and kept, and the deletion tested here would never be
    // reached.
    chmod(f.c_str(), 0644);
    EXPECT_FALSE(w.FromFile()) << c.Nom;
    EXPECT_FALSE(std::filesystem::exists(f)) << c.Nom;
    EXPECT_EQ(TestOptionsParametrables().NotreInt, 3) << c.Nom;
  }
}

TEST_F(TestFichiersOptions, UnFichierNommeIllisibleNeSupprimeQueLuiMeme) {
  TOptionsWrapperTest w;
  w.SetNomOptions(u"Test");
  w.ToFile();
  const std::string LPropre = Fichier(w);
  const std::string LContenu = LireFichierTest(LPropre);
  // Without this check two empty texts could compare as equal below and the test would prove
  // nothing.
  ASSERT_FALSE(LContenu.empty());
  // The first content fails as XML, the second only when its value is converted. In both cases
  // just the named file may go.
  for (const char* LFaute : {"<Options><Integer", "<Options><Integer nom=\"NotreInt\" val=\"trois\"/></Options>"}) {
    const std::string LAutre = FRacine + "/ailleurs/Autre.xml";
    EcrireFichierTest(LAutre, LFaute);
    chmod(LAutre.c_str(), 0644);
    EXPECT_FALSE(w.FromFile(Utf8VersChaine(LAutre))) << LFaute;
    EXPECT_FALSE(std::filesystem::exists(LAutre)) << LFaute;
    EXPECT_EQ(LireFichierTest(LPropre), LContenu) << "the user's own file stays: " << LFaute;
  }
}

TEST_F(TestFichiersOptions, LectureSansParametreDemandeConfirmation) {
  TOptionsWrapperTest w;
  w.SetNomOptions(u"Test");
  // The file is valid and holds 9, so each refused read shows as a result of the confirmation and
  // not of the content.
  EcrireFichierTest(Fichier(w), "<Options><Integer nom=\"NotreInt\" val=\"9\"/></Options>");
  TLigneDeCommande::DefinirParametres({});
  EXPECT_FALSE(w.FromFile()) << "nobody to ask: not read";
  String LQuestion;
  // The hook answers no and keeps the question. It refers to the local text declared above, which
  // has to exist for as long as the hook can be called.
  const TCrochetTemporaire LConfirmation(TOptionsWrapper::SurConfirmationLecture, [&](const String& q) {
    LQuestion = q;
    return false;
  });
  EXPECT_FALSE(w.FromFile());
  EXPECT_EQ(LQuestion,
            u"Voulez-vous lire le fichier xml (TOptionsWrapperTest) d'options alors que le logiciel a été compilé en "
            u"mode release\r\net que le fichier xml ne contient pas forcément les options de production ?");
  EXPECT_TRUE(std::filesystem::exists(Fichier(w))) << "No keeps the file";
  // Only the answer changes, and the same file is now read. The question itself is not examined
  // again.
  TOptionsWrapper::SurConfirmationLecture = [](const String&) { return true; };
  EXPECT_TRUE(w.FromFile());
  EXPECT_EQ(TestOptionsParametrables().NotreInt, 9);
}

TEST_F(TestFichiersOptions, FichierModifiableParDAutresComptesIgnoreEtTrace) {
  // The system log goes to a socket of the test.
  const std::string LSocket = FRacine + "/log";
  // A datagram socket keeps each log message separate, so one receive yields one message.
  int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The structure was zeroed and one byte is kept back, so the path always ends with a null
  // character. A longer path would be cut.
  std::strncpy(a.sun_path, LSocket.c_str(), sizeof a.sun_path - 1);
  // The socket must exist before the log is directed to it, otherwise the first message would have
  // no receiver.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const TCrochetTemporaire LCheminJournal(DefinirCheminJournalSysteme, LSocket, CheminJournalSysteme());
  // Takes at most one waiting message and never blocks; with none waiting the result is empty.
  // Each refusal below therefore has to be taken out before the next message is examined.
  auto Recevoir = [s] {
    char b[2048];
    ssize_t n = recv(s, b, sizeof b, MSG_DONTWAIT);
    return n > 0 ? std::string(b, static_cast<size_t>(n)) : std::string();
  };

  TOptionsWrapperTest w;
  w.SetNomOptions(u"Test");
  const std::string f = Fichier(w);
  EcrireFichierTest(f, "<Options><Integer nom=\"NotreInt\" val=\"9\"/></Options>");
  chmod(f.c_str(), 0666);
  EXPECT_FALSE(w.FromFile());
  EXPECT_EQ(TestOptionsParametrables().NotreInt, 3);
  EXPECT_TRUE(std::filesystem::exists(f)) << "not ours to delete";
  EXPECT_NE(Recevoir().find("modifiable par d'autres comptes"), std::string::npos);

  chmod(f.c_str(), 0644);
  // The file itself is now acceptable, with mode 0644, so the refusal can only come from its
  // folder.
  chmod(std::filesystem::path(f).parent_path().c_str(), 0777);
  EXPECT_FALSE(w.FromFile()) << "a folder others can write";
  chmod(std::filesystem::path(f).parent_path().c_str(), 0755);
  // Throws away the message about the folder. Otherwise the last check would receive that one
  // instead of the message about the option read.
  Recevoir();
  EXPECT_TRUE(w.FromFile());
  EXPECT_EQ(TestOptionsParametrables().NotreInt, 9);
  EXPECT_NE(Recevoir().find("Option « NotreInt » lue dans"), std::string::npos);
  close(s);
}

TEST_F(TestFichiersOptions, LectureDesOptionsDeclareesAuDemarrage) {
  // Reading changes the process-wide record, so a copy is kept to put back at the end.
  const TypeOptionsAdminServeur LAvant = OptionsAdminServeur();
  TOptionsWrapperAdminServeur w;
  EcrireFichierTest(Fichier(w), "<?xml version=\"1.0\"?><Options><Boolean nom=\"debug\" val=\"-1\"/></Options>");
  if (ClassesOptionsDeclarees().empty()) {  // already read by an application object of another test
    TOptionsWrapper::Declarer([] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperLibrairies()); });
    TOptionsWrapper::Declarer([] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperAdminServeur()); });
    TOptionsWrapper::Declarer([] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperCommunProduits()); });
  }
  // LireOptionsDeclarees uses up the list, so the test first makes sure that three declarations
  // are there, whichever tests ran before.
  ASSERT_EQ(ClassesOptionsDeclarees().size(), 3u);
  LireOptionsDeclarees();
  // Only this wrapper has a file. It names one option, and the other one keeps its value.
  EXPECT_TRUE(OptionsAdminServeur().debug);
  EXPECT_FALSE(OptionsAdminServeur().ForcerVisibiliteBarre);
  EXPECT_TRUE(ClassesOptionsDeclarees().empty());
  OptionsAdminServeur() = LAvant;
  // The list is empty after the read. The three classes are declared again so that later code in
  // the same process finds them.
  TOptionsWrapper::Declarer([] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperLibrairies()); });
  TOptionsWrapper::Declarer([] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperAdminServeur()); });
  TOptionsWrapper::Declarer([] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperCommunProduits()); });
}

// --- Dynamic options of a server

TEST(OptionsWrapper, OptionsDynamiquesDUnServeur) {
  TOptionsWrapperLibrairies LLib;
  TOptionsWrapperAdminServeur LAdmin;
  TOptionsWrapper* LWrappers[] = {&LLib, &LAdmin};
  const String LTexte = FluxXMLOptionsDynamiques(LWrappers, true);
  TDocumentXml LDoc = TDocumentXml::Charger(LTexte);
  auto LElements = LDoc.Racine().ElementsFils();
  EXPECT_EQ(LDoc.Racine().NomNoeud(), u"root");
  // The test stops here if the count is wrong, because both elements are accessed by index next.
  ASSERT_EQ(LElements.size(), 2u);
  EXPECT_EQ(LElements[0].NomNoeud(), u"optionsdyn");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(LElements[0], u"nom"), u"Options Librairies");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(LElements[1], u"nom"), u"Options Admin Serveur");

  // The console reads a server's text into its copies (zero at creation).
  TOptionsWrapperLibrairiesAS LServeur;
  // The copy starts with zero and not with the default. The 30000 found after reading must
  // therefore have come from the text.
  EXPECT_EQ(LServeur.FOptionsLibrairies.Interlocuteur.DelaiAttenteMax, 0);
  EXPECT_FALSE(LServeur.FOptionsLibrairies.ComparaisonsParIcu);
  TOptionsWrapperCommunProduitsAS LCommun;
  // The text has elements for two sets of options and this list has two wrappers, but only one of
  // them matches. The element without a wrapper is passed over, and the wrapper without an element
  // stays empty.
  TOptionsWrapper* LCopies[] = {&LServeur, &LCommun};
  LireFluxXMLOptionsDynamiques(LTexte, LCopies);
  EXPECT_EQ(LServeur.FOptionsLibrairies.Interlocuteur.DelaiAttenteMax, 30000);
  EXPECT_TRUE(LServeur.FOptionsLibrairies.ComparaisonsParIcu);
  EXPECT_TRUE(LCommun.FOptionsCommunProduit.ClientCASTest.nompartenaire.empty()) << "no element for it";
  // Changes the working value of the copy. Once the text to send back has been built, the copy's
  // record holds the new value as well.
  LServeur.ValeurOptions().Affecter(u"debug", TypeValeurProp::DepuisBoolean(true));
  TOptionsWrapper* LRetour[] = {&LServeur};
  const String LRenvoi = FluxXMLOptionsDynamiques(LRetour, false);
  EXPECT_TRUE(LServeur.FOptionsLibrairies.debug);
  EXPECT_NE(LRenvoi.find(u"<Boolean nom=\"debug\" val=\"-1\"/>"), String::npos);
  EXPECT_FALSE(OptionsLibrairies().debug) << "the process's own options are untouched";
}

}  // namespace
