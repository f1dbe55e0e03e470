/*
 * Checks that an application's product, genre, version, country and environment yield the expected
 * labels, codes and years. Most tests build a small description through one helper, then walk a
 * table of inputs and expected texts, using the case name or values as the failure message. The
 * file-based tests put a country file or a stored setting in place before reading it back through
 * the functions under test. The last test checks how a pair of address kinds maps to one bit of an
 * integer.
 */
#include "application/InformationApplicationOrvik.h"

#include <gtest/gtest.h>

#include "AideTestsApplication.h"
#include "base/InterdictionApplication.h"
#include "platform/MagasinReglages.h"
#include "system/KVPath.h"

namespace {

// An empty code is replaced by the standard code of the product, so just the free-text case passes
// its own. Platform 1 and FRANCE are fixed here because no test built on this helper depends on
// them.
TRef<TInformationApplication> Info(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre,
                                   const TypeVersion& AVersion, uint8_t ASource = CSourceEnvironnementAucune,
                                   StringView ACode = u"") {
  return NouveauRef<TInformationApplication>(ACode.empty() ? CodeProduitOrvikTessaline(AProduit) : String(ACode),
                                             AProduit, AGenre, AVersion, 1, FRANCE, ASource);
}

TEST(InformationApplication, TextesAffichesDUneVersion) {
  // The labels are asked of this one object, but version, product and genre come from each row.
  // Its own product matters when a row's product cannot be resolved: 21.0 for PKV_RQT falls back
  // to VELARIN.
  TRef<TInformationApplication> LConsole = Info(PKV_VELARIN, GAO_AdminRelais, {2024, 0, 3, 7});
  struct TCas {
    const char* Nom;
    TypeVersion Version;
    // 0 leaves the version out, 1 keeps the year alone, and 2 prints as many numbers as the
    // version holds: {12, 0, 1, 0} gives 2010.0.1.0 but {2024, 1} gives 2024.1. For a year before
    // 2001, 2 stops after two numbers and puts a dash before them, so {1999, 4, 2} ends as "-
    // 1999.4".
    int32_t Precision;
    // With CLibelleSansNom the separating space stays, hence the expected text that begins with a
    // blank. With 0 the genre is not shown, even though each row supplies one.
    uint32_t Flags;
    // PKV_RQT is resolved through the version before the year is computed: 22 becomes VELARINPRIM
    // and 23 becomes VELARIN, and both then read 2012 because each product has its own year table.
    TypeProduitOrvikTessaline Produit;
    TypeGenreApplicationOrvik Genre;
    const char16_t* Attendu;
  } LCas[] = {
      {"année déjà dans la version", {2024, 0, 3, 7}, 2, 0, PKV_VELARIN, GAO_AdminRelais, u"VELARIN 2024.0.3.7"},
      {"numéro 12 montré 2010", {12, 0, 1, 0}, 2, 0, PKV_VELARIN, GAO_AdminRelais, u"VELARIN 2010.0.1.0"},
      {"précision 1: l'année seule", {12, 0, 1, 0}, 1, 0, PKV_VELARIN, GAO_AdminRelais, u"VELARIN 2010"},
      {"précision 0: pas de version", {12, 0, 1, 0}, 0, 0, PKV_VELARIN, GAO_AdminRelais, u"VELARIN"},
      {"année avant 2001: numéros coupés", {1999, 4, 2}, 2, 0, PKV_VELARIN, GAO_AdminRelais, u"VELARIN - 1999.4"},
      {"sans nom", {2024, 1}, 2, CLibelleSansNom, PKV_VELARIN, GAO_AdminRelais, u" 2024.1"},
      {"avec le genre",
       {2024, 1},
       0,
       CLibelleAvecGenre,
       PKV_VELARIN,
       GAO_AdminRelais,
       u"Administration Relais VELARIN"},
      {"autre genre", {2024, 1}, 0, CLibelleAvecGenre, PKV_VELARIN, GAO_Relais, u"Relais VELARIN"},
      {"autre produit", {2024, 1}, 0, CLibelleAvecGenre, PKV_ZW, GAO_Client, u"Client ZELTORAMINQUE"},
      {"produit 1 en 22.0 devient 2", {22, 0, 5}, 2, 0, PKV_RQT, GAO_Client, u"VELARINPRIM 2012.0.5"},
      {"produit 1 en 23.0 devient 3", {23, 0, 5}, 2, 0, PKV_RQT, GAO_Client, u"VELARIN 2012.0.5"},
      {"produit 1 ailleurs: le nôtre", {21, 0}, 2, 0, PKV_RQT, GAO_Client, u"VELARIN 2011.0"},
      {"plateforme", {2024, 1}, 0, CLibelleAvecPlateforme, PKV_VELARIN, GAO_AdminRelais, u"VELARIN (64bit)"},
  };
  for (const TCas& c : LCas)
    EXPECT_EQ(LConsole->GetLibelleProduitVersion(c.Version, c.Precision, c.Flags, c.Produit, c.Genre), c.Attendu)
        << c.Nom;
  // Takes version, product and genre from the object itself, so the result must match the first
  // row of the table.
  EXPECT_EQ(LConsole->GetLibelle(2, 0), u"VELARIN 2024.0.3.7");
  // Here the version is given while product and genre still come from the object; 12 is shown as
  // 2010 and the second number is kept.
  EXPECT_EQ(LConsole->GetLibelleVersion({12, 0}, 2, CLibelleAvecGenre), u"Administration Relais VELARIN 2010.0");
}

// The rows sit on the edges of each product's ranges. For VELARIN, 0 gives 1998 and 12 gives 2010
// (number + 1998), while 13 has no year and comes back unchanged; 21 to 26 follow another offset,
// with 23 giving 2012 and 26 giving 2015. A number that is already a year, such as 2024, is also
// returned as it is, and PKV_CARNELIO converts neither of its two numbers.
TEST(InformationApplication, AnneesDesVersions) {
  struct TCas {
    TypeProduitOrvikTessaline Produit;
    uint32_t Numero;
    int32_t Annee;
  } LCas[] = {
      {PKV_RQT, 20, 2011},       {PKV_RQT, 23, 2012},         {PKV_RQT, 24, 2013},         {PKV_RQT, 28, 2017},
      {PKV_RQT, 29, 29},         {PKV_VELARINPRIM, 11, 2005}, {PKV_VELARINPRIM, 16, 2010}, {PKV_VELARINPRIM, 20, 2011},
      {PKV_VELARINPRIM, 21, 21}, {PKV_VELARINPRIM, 22, 2012}, {PKV_VELARIN, 0, 1998},      {PKV_VELARIN, 12, 2010},
      {PKV_VELARIN, 13, 13},     {PKV_VELARIN, 21, 2011},     {PKV_VELARIN, 23, 2012},     {PKV_VELARIN, 26, 2015},
      {PKV_VELARIN, 2024, 2024}, {PKV_ZW, 4, 2006},           {PKV_ZW, 15, 2017},          {PKV_ZW, 16, 16},
      {PKV_CARNELIO, 0, 0},      {PKV_CARNELIO, 12, 12},
  };
  for (const TCas& c : LCas)
    EXPECT_EQ(AnneeDeVersion(c.Produit, c.Numero), c.Annee) << static_cast<int>(c.Produit) << " " << c.Numero;
  TRef<TInformationApplication> LInfo = Info(PKV_VELARIN, GAO_AdminRelais, {12, 0});
  EXPECT_EQ(LInfo->AnneeVersion(0), 1998);
  EXPECT_EQ(LInfo->AnneeVersionEnChaine(12), u"2010");
  // The last argument is added to the converted year: 4 gives 2006 for PKV_ZW, and 2006 + 100 =
  // 2106.
  EXPECT_EQ(LInfo->AnneeVersionProduit(PKV_ZW, 4, 100), 2106);
  EXPECT_EQ(LInfo->GetAnneeVersion(), u"2010");
  EXPECT_EQ(LInfo->GetNomProduitAnnee(), u"VELARIN 2010");
}

// The product name is passed as "P" so that its position shows: before the genre, after it, or
// joined to a suffix as in "P.net". The administration genres put "Administration" in front of the
// label of the genre they manage.
TEST(InformationApplication, NomsEtCodesDesGenres) {
  struct TCas {
    TypeGenreApplicationOrvik Genre;
    const char16_t* Code;
    const char16_t* Libelle;
  } LCas[] = {
      {GAO_Monoposte, u"MONOPOSTE", u"P Monoposte"},
      {GAO_Client, u"CLIENT", u"Client P"},
      {GAO_ServeurDonnees, u"SERVEUR", u"Serveur P"},
      {GAO_Relais, u"RELAIS", u"Relais P"},
      {GAO_ServeurHttp, u"POINTNET", u"P.net"},
      {GAO_Controleur, u"CONTROLEUR", u"Contrôleur P"},
      {GAO_ServiceWeb, u"SERVICEWEB", u"Service web P"},
      {GAO_AdminServeurDonnees, u"ADMINSERVEUR", u"Administration Serveur P"},
      {GAO_AdminRelais, u"ADMINRELAIS", u"Administration Relais P"},
      {GAO_AdminServeurHttp, u"ADMINSERVEURHTTP", u"Administration P.net"},
      {GAO_AdminControleur, u"ADMINCONTROLEUR", u"Administration Contrôleur P"},
      {GAO_AdminServiceWeb, u"ADMINSERVICEWEB", u"Administration Service web P"},
      {GAO_Carnelio, u"CARNELIO", u"Application P"},
      {GAO_Indefini, u"INDEFINI", u"Application P"},
      {GAO_Surveillant, u"SURVEILLANT", u"Surveillant P"},
      {GAO_AdminClientEchangeData, u"ADMINCLIENTECHANGEDATA", u"Administration P.data"},
      {GAO_ClientEchangeData, u"CLIENTECHANGEDATA", u"P.data"},
  };
  for (const TCas& c : LCas) {
    EXPECT_EQ(CodeGenreApplication(c.Genre), c.Code);
    EXPECT_EQ(LibelleGenreApplication(c.Genre, u"P"), c.Libelle) << ChaineVersUtf8(c.Code);
  }
  // 40 matches no genre, and the label is then the product name alone rather than an empty text or
  // an error.
  EXPECT_EQ(LibelleGenreApplication(static_cast<TypeGenreApplicationOrvik>(40), u"P"), u"P");

  // With the undefined genre, the free text serves as both product name and application name, with
  // no "Application" in front. The object's genre code is empty too, although the free function
  // gives INDEFINI for the same genre.
  TRef<TInformationApplication> LIndefini = Info(PKV_VELARIN, GAO_Indefini, {3, 1}, 0, u"Texte libre");
  EXPECT_EQ(LIndefini->GetNomProduit(), u"Texte libre");
  EXPECT_EQ(LIndefini->GetNomApplication(), u"Texte libre");
  EXPECT_EQ(LIndefini->GetCodeGenre(), u"");
  // An empty version must not be read as number 0, which would give 1998 for VELARIN. The year is
  // empty and the name with year drops its separating space.
  TRef<TInformationApplication> LConsole = Info(PKV_VELARIN, GAO_AdminRelais, {});
  EXPECT_EQ(LConsole->GetNomApplication(), u"Administration Relais VELARIN");
  EXPECT_EQ(LConsole->GetAnneeVersion(), u"") << "no version, no year";
  EXPECT_EQ(LConsole->GetNomProduitAnnee(), u"VELARIN");
}

TEST(InformationApplication, MemesApplicationsALaPrecisionDonnee) {
  TRef<TInformationApplication> A = Info(PKV_VELARIN, GAO_AdminRelais, {2024, 0, 3, 7});
  TRef<TInformationApplication> B = Info(PKV_VELARIN, GAO_AdminRelais, {2024, 0, 3, 8});
  // The precision is the count of leading version numbers compared: 2024.0.3 is equal on both
  // sides, and the fourth numbers, 7 and 8, make the difference at 4.
  EXPECT_TRUE(SontMemesApplications(A.Get(), B.Get(), 3));
  EXPECT_FALSE(SontMemesApplications(A.Get(), B.Get(), 4));
  TRef<TInformationApplication> C = Info(PKV_VELARIN, GAO_Relais, {2024, 0, 3, 7});
  // Identical versions are not enough: a different genre separates the two even at the lowest
  // precision tried.
  EXPECT_FALSE(SontMemesApplications(A.Get(), C.Get(), 1));
}

// Adds nothing to its base; it gives the tests that use FRacine a suite name of their own.
class TestInformationFichiers : public TestAvecRacineTemporaire {};

TEST_F(TestInformationFichiers, FichierDeDistribution) {
  const std::string LFichier = FRacine + "/console.distrib";
  struct TCas {
    const char* Nom;
    const char* Contenu;
    TypePaysDistribution Attendu;
    // Tells a country read from the file apart from the fallback, which the returned value alone
    // could not do if both were the same.
    bool ParDefaut;
  } LCas[] = {
      {"minuscules, espaces et fin de ligne", "  paysdistribution=belgique\r\n", BELGIQUE, false},
      {"avec marque d'ordre", "\xEF\xBB\xBFPAYSDISTRIBUTION=SUISSE", SUISSE, false},
      {"espaces autour du signe égal", "PAYSDISTRIBUTION = BELGIQUE", ITALIE, true},
      {"pays inconnu", "PAYSDISTRIBUTION=ESPAGNE", ITALIE, true},
      {"vide", "", ITALIE, true},
  };
  for (const TCas& c : LCas) {
    EcrireFichierTest(LFichier, c.Contenu);
    // Starts at the opposite of the expected value, so a reader that forgot to set the flag would
    // fail in both directions.
    bool LParDefaut = !c.ParDefaut;
    // Case, leading blanks, the line ending and a byte order mark are tolerated, but blanks around
    // the equal sign make the line unusable. ITALIE appears in no file content, so getting it back
    // means the fallback was used.
    EXPECT_EQ(LirePaysDistribution(Utf8VersChaine(LFichier), ITALIE, LParDefaut), c.Attendu) << c.Nom;
    EXPECT_EQ(LParDefaut, c.ParDefaut) << c.Nom;
  }
  bool LParDefaut = false;
  // A file that does not exist behaves like an unusable one. CANADA replaces ITALIE here to show
  // that the fallback is the caller's argument and not a fixed country.
  EXPECT_EQ(LirePaysDistribution(Utf8VersChaine(FRacine + "/absent.distrib"), CANADA, LParDefaut), CANADA);
  EXPECT_TRUE(LParDefaut);
  EXPECT_EQ(FichierDistributionExecutable(), TPath::SansExtension(TPath::CheminExecutable()) + u".distrib");
}

TEST_F(TestInformationFichiers, EnvironnementDeDeploiement) {
  TMagasinReglages LMagasin(TypePorteeReglages::prUtilisateur);
  bool LEchec = false;
  struct TCas {
    const char* Valeur;
    uint8_t Attendu;
  } LCas[] = {{"Staging", 1}, {"DEVELOPMENT", 2}, {"production", 0}, {"test", 0}};
  for (const TCas& c : LCas) {
    // The setting is stored under the full path of the running program, the same name the object
    // looks up. ASSERT stops the test if the write fails, since the checks below would then judge
    // an older value.
    ASSERT_EQ(LMagasin.Ecrire(ChaineVersUtf8(CCleEnvironnementDeploiement), ChaineVersUtf8(TPath::CheminExecutable()),
                              c.Valeur, LEchec),
              0);
    TRef<TInformationApplication> LInfo = Info(PKV_VELARIN, GAO_AdminRelais, {2024}, CSourceEnvironnementRegistre);
    // Case is ignored, and a word that is not recognised, such as "test", counts as production, 0.
    EXPECT_EQ(LInfo->GetEnvironnement(), c.Attendu) << c.Valeur;
    EXPECT_TRUE(LInfo->GetAvecEnvironnement());
  }
  // Written back under the executable's name.
  TRef<TInformationApplication> LInfo = Info(PKV_VELARIN, GAO_AdminRelais, {2024}, CSourceEnvironnementRegistre);
  LInfo->SetEnvironnement(2);
  std::string LValeur;
  EXPECT_EQ(
      LMagasin.Lire(ChaineVersUtf8(CCleEnvironnementDeploiement), ChaineVersUtf8(TPath::CheminExecutable()), LValeur),
      TypeResultatReglage::rrOk);
  // The loop left "test" in the store, so finding the lower-case word proves that the setter wrote
  // it.
  EXPECT_EQ(LValeur, "development");

  {
    TVariableEnvironnement LVariable("KV_ENVIRONNEMENT", "staging");
    EXPECT_EQ(Info(PKV_VELARIN, GAO_AdminRelais, {2024}, CSourceEnvironnementVariable)->GetEnvironnement(), 1);
    // The variable is still set to staging on this line; with no source chosen it must be ignored.
    EXPECT_EQ(Info(PKV_VELARIN, GAO_AdminRelais, {2024}, CSourceEnvironnementAucune)->GetEnvironnement(), 0);
  }
  // The block above ends the first override before this one begins, so the two do not overlap.
  TVariableEnvironnement LSansVariable("KV_ENVIRONNEMENT", nullptr);
  TRef<TInformationApplication> LSans = Info(PKV_VELARIN, GAO_AdminRelais, {2024}, CSourceEnvironnementVariable);
  EXPECT_EQ(LSans->GetEnvironnement(), 0);
  LSans->SetEnvironnement(1);  // not the registry: nothing written
  EXPECT_EQ(LSans->GetEnvironnement(), 1);
}

TEST_F(TestInformationFichiers, DescriptionDeLaConsole) {
  TRef<IInformationApplication> LInfo = CreerInformationApplicationConsole();
  EXPECT_EQ(LInfo->GetProduit(), PKV_VELARIN);
  EXPECT_EQ(LInfo->GetCodeProduit(), u"VELARIN");
  EXPECT_EQ(LInfo->GetGenre(), GAO_AdminRelais);
  EXPECT_EQ(LInfo->GetCodeGenre(), u"ADMINRELAIS");
  EXPECT_EQ(LInfo->GetPaysDistribution(), FRANCE);
  // The country comes from a file named after the program, so this check and the one for FRANCE
  // depend on no such file lying in the test program's directory.
  EXPECT_TRUE(LInfo->GetPaysParDefaut()) << "no distribution file beside the test program";
  EXPECT_EQ(LInfo->GetVersion(), VersionExecutable());
  EXPECT_EQ(LInfo->GetPlateforme(), 1);
  EXPECT_FALSE(LInfo->GetAvecEnvironnement());

  // Made with the executable's version and platform, held by its only reference.
  TRef<TInformationApplication> LExecutable =
      TInformationApplication::CreateExecutable(u"OUTIL", PKV_OUTIL, GAO_Client, ITALIE, CSourceEnvironnementAucune);
  // A count of 1 shows that creation left no extra reference behind, which would keep the object
  // alive after LExecutable goes away.
  EXPECT_EQ(LExecutable->CompteurReferences(), 1);
  EXPECT_TRUE(LExecutable->AutoLiberation());
  EXPECT_EQ(LExecutable->GetVersion(), VersionExecutable());
  EXPECT_EQ(LExecutable->GetPlateforme(), PlateformeExecutable());
  EXPECT_EQ(LExecutable->GetPaysDistribution(), ITALIE);
  EXPECT_EQ(LExecutable->GetCodeProduit(), u"OUTIL");
}

// --- Interdiction bits (one implementation under both families of names)

TEST(InterdictionApplication, TableDesBits) {
  using P = TypeParametreInterdictionApplication;
  P p;
  p.SetInterdit(ParametreSecurite_AdresseClient, ParametreSecurite_AdresseRelais, true);
  // 32 is bit 5, the one reserved for client towards relay; it also shows that a new object starts
  // with no bit set.
  EXPECT_EQ(p.FValeur, 32u);
  const TypeParametreSecuriteClientServeur LTous[] = {ParametreSecurite_Erreur,
                                                      ParametreSecurite_Aucune,
                                                      ParametreSecurite_AdresseControlee,
                                                      ParametreSecurite_AdressePrivilegiee,
                                                      ParametreSecurite_AdresseInterdite,
                                                      ParametreSecurite_AdresseServeur,
                                                      ParametreSecurite_AdresseServeurHttp,
                                                      ParametreSecurite_AdresseRelais,
                                                      ParametreSecurite_AdresseServiceWeb,
                                                      ParametreSecurite_AdresseClient,
                                                      ParametreSecurite_AdresseClientEchangeData};
  // All 121 ordered pairs are tried and a single one may answer true. This catches both a bit
  // shared with another pair and a lookup that ignores the order of the two arguments.
  int LVrais = 0;
  for (auto a : LTous)
    for (auto s : LTous)
      if (p.GetInterdit(a, s)) {
        ++LVrais;
        EXPECT_EQ(a, ParametreSecurite_AdresseClient);
        EXPECT_EQ(s, ParametreSecurite_AdresseRelais);
      }
  EXPECT_EQ(LVrais, 1);
  // As second argument, "none" and "error" share bit 3 (8), so forbidding one forbids the other.
  // Bit 8 (256) goes to the data exchange client.
  EXPECT_EQ(P::Masque(ParametreSecurite_AdresseClient, ParametreSecurite_Aucune), 8u);
  EXPECT_EQ(P::Masque(ParametreSecurite_AdresseClient, ParametreSecurite_Erreur), 8u);
  EXPECT_EQ(P::Masque(ParametreSecurite_AdresseClient, ParametreSecurite_AdresseClientEchangeData), 256u);
  P q;
  q.SetInterdit(ParametreSecurite_AdresseRelais, ParametreSecurite_AdresseRelais, true);
  EXPECT_EQ(q.FValeur, 0u) << "a pair without a bit changes nothing";
  // With every bit set, clearing the HTTP server towards server pair must remove bit 0 alone. The
  // relay towards relay pair has no bit, so it still reads false although all the other bits are
  // set.
  q.FValeur = 0xFFFFFFFF;
  q.SetInterdit(ParametreSecurite_AdresseServeurHttp, ParametreSecurite_AdresseServeur, false);
  EXPECT_EQ(q.FValeur, 0xFFFFFFFEu);
  EXPECT_FALSE(q.GetInterdit(ParametreSecurite_AdresseRelais, ParametreSecurite_AdresseRelais));
}

}  // namespace
