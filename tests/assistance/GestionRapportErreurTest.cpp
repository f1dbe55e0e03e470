// The error-report manager: classification, the information providers, the
// comment sent after several occurrences, what a report gathers, and that a
// failure while gathering sends nothing and raises nothing.
#include "assistance/GestionRapportErreur.h"

#include <gtest/gtest.h>

#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"

namespace {

// Checks the error-report manager step by step, from the class of an exception and the wording of
// the comment to the values gathered and the text received by a loopback peer. TGestionEssai
// replaces the creation of reports so that each one writes its end into a shared issue. The
// fixture gives the manager fixed sources for the machine's data and a fixed time zone, so the
// expected texts are the same on each machine. Reports finish while the message loop runs: tests
// set the options first, call EnvoyerRapport, wait in AttendreRapports, and then read the peer's
// requests.
ORVIK_EXCEPTION(EInformationEssai, Exception)
ORVIK_EXCEPTION(EInformationDeriveeEssai, EInformationEssai)
ORVIK_EXCEPTION(EIgnoreeEssai, Exception)

// 5 March 2024 at 14:07:09 in the test's time zone (UTC+2).
constexpr int64_t CPremiereDate = 1709640429000;

// The manager with the test's sources, whose reports write down their end.
class TGestionEssai : public TGestionRapportErreur {
 public:
  using TGestionRapportErreur::TGestionRapportErreur;
  void TraiterException(void*, const Exception&) override {}
  // Shared with the reports, so that an issue can still be read after its report is gone.
  std::vector<std::shared_ptr<TypeIssueRapport>> Issues;

 protected:
  // Adds the issue before building the report, which receives it at construction. Product,
  // component, country, version and platform come from the application's information, as the
  // received text later shows.
  TRef<TServiceRapportErreur> CreerRapport(const String& AAdresseErreur) override {
    Issues.push_back(std::make_shared<TypeIssueRapport>());
    IInformationApplication* LInfo = Information();
    return NouveauRef<TRapportErreurEssai>(Issues.back(), Sessions(), LInfo->GetNomProduit(), LInfo->GetCodeGenre(),
                                           CodePaysDistribution(LInfo->GetPaysDistribution()), LInfo->GetVersion(),
                                           LInfo->GetPlateforme(), AAdresseErreur);
  }
};

class TFournisseurEssai : public TImplemente<TObjetInterfacable, IFournisseurInformationsRapportErreur> {
 public:
  explicit TFournisseurEssai(String AAffichage) : TImplemente(true), FAffichage(std::move(AAffichage)) {}
  // Fills the dictionary passed by the manager. The value under CCleAffichageCourant ends up in
  // the AffichageCourant field that Rassembler returns.
  void AjouterInformations(TypeDictionnaireInformations& AInformations) override {
    // Counts the calls, which is how the test sees that a double subscription does not lead to two
    // calls.
    ++Appels;
    AInformations[CCleAffichageCourant] = FAffichage;
    AInformations[u"Autre"] = u"non envoyé";
  }
  int Appels = 0;

 private:
  String FAffichage;
};

class GestionRapportErreur : public TestAvecReglagesAssistance {
 protected:
  void SetUp() override {
    TestAvecReglagesAssistance::SetUp();
    // The expected report depends on these values: GAO_AdminRelais appears as ADMINRELAIS and
    // ITALIE as IT.
    FInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 1, 3, 12},
                                                uint8_t{1}, ITALIE, CSourceEnvironnementAucune);
    // The ignored classes come first, the information classes second. Both lists have the same
    // type, so the compiler would accept them swapped, and Classer would then exchange its results
    // 1 and 2.
    FGestion = NouveauRef<TGestionEssai>(FInfo.Get(), SessionEssai(), TypeClassesException{&EstDeClasse<EIgnoreeEssai>},
                                         TypeClassesException{&EstDeClasse<EInformationEssai>});
    FGestion->Sources.NomPoste = [] { return String(u"poste.example"); };
    FGestion->Sources.Os = [] { return String(u"Linux (Version 6.1, Build 0, Edition 64 bits)"); };
    // Admin and DisqueDistant get opposite values, so a mix-up between the two fields would fail
    // the test.
    FGestion->Sources.Admin = [] { return false; };
    FGestion->Sources.DisqueDistant = [] { return true; };
  }
  void TearDown() override {
    // The test address is a process-wide option and would otherwise stay in force for later tests.
    OptionsCommunProduits().RapportErreurTest = {};
    TestAvecReglagesAssistance::TearDown();
  }
  // Runs the loop until each recorded report has been released. With no report recorded the
  // condition already holds, so a true result alone does not prove a sending; callers also count
  // the peer's requests.
  bool AttendreRapports() {
    return TournerBoucleJusqua([this] {
      for (const auto& i : FGestion->Issues)
        if (!i->Libere) return false;
      return true;
    });
  }
  // Declared before FGestion, and so destroyed after it, because the manager is built from the
  // plain pointer FInfo.Get().
  TRef<IInformationApplication> FInfo;
  TRef<TGestionEssai> FGestion;
  // In a POSIX time zone the sign is reversed: "ABC-02" is two hours ahead of UTC. CPremiereDate
  // is 12:07:09 UTC and thus reads 14:07:09 in the texts.
  TFuseauHoraireEssai FFuseau{"ABC-02"};
};

// Classer returns 1 for an information class, 2 for an ignored one and 0 for the others. A derived
// class counts as its base, as EInformationDeriveeEssai shows.
TEST_F(GestionRapportErreur, Classement) {
  EXPECT_EQ(FGestion->Classer(EInformationEssai(u"x")), 1);
  EXPECT_EQ(FGestion->Classer(EInformationDeriveeEssai(u"x")), 1);
  EXPECT_EQ(FGestion->Classer(EIgnoreeEssai(u"x")), 2);
  EXPECT_EQ(FGestion->Classer(Exception(u"x")), 0);
  // The information classes are looked at first.
  TRef<TGestionEssai> LLesDeux =
      NouveauRef<TGestionEssai>(FInfo.Get(), SessionEssai(), TypeClassesException{&EstDeClasse<Exception>},
                                TypeClassesException{&EstDeClasse<EInformationEssai>});
  // Exception is in the ignored list here and covers both types, so the result 1 can only come
  // from looking at the information list first. EIgnoreeEssai still gives 2, through its base
  // class.
  EXPECT_EQ(LLesDeux->Classer(EInformationEssai(u"x")), 1);
  EXPECT_EQ(LLesDeux->Classer(EIgnoreeEssai(u"x")), 2);
}

// With 0 or 1 occurrence the comment stays as typed. With 3, the sentence with the count and first
// date is added in brackets after the comment, or stands alone when the comment is empty.
TEST_F(GestionRapportErreur, CommentaireSelonLesOccurrences) {
  const struct {
    const char* Nom;
    const char16_t* Commentaire;
    int32_t Occurrences;
    const char16_t* Attendu;
  } LCas[] = {
      {"une_occurrence", u"mon texte", 1, u"mon texte"},
      {"zero_occurrence", u"", 0, u""},
      {"trois_avec_commentaire", u"mon texte", 3,
       u"mon texte (Cette erreur est apparue 3 fois depuis le 05/03/2024 à 14:07:09)"},
      {"trois_sans_commentaire", u"", 3, u"Cette erreur est apparue 3 fois depuis le 05/03/2024 à 14:07:09"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(ComposerCommentaire(c.Commentaire, c.Occurrences, CPremiereDate), c.Attendu);
  }
}

TEST_F(GestionRapportErreur, FournisseursEtValeursRassemblees) {
  TRef<TFournisseurEssai> LFournisseur = NouveauRef<TFournisseurEssai>(u"Écran des serveurs");
  EXPECT_TRUE(FGestion->Abonner(LFournisseur.Get()));
  EXPECT_FALSE(FGestion->Abonner(LFournisseur.Get()));
  const TypeDonneesRapportErreur d =
      FGestion->Rassembler(u"EFoo", u"panne", CPremiereDate, CPremiereDate + 5000, 1, u"rien");
  EXPECT_EQ(LFournisseur->Appels, 1) << "a provider subscribed twice is called once";
  EXPECT_EQ(d.AffichageCourant, u"Écran des serveurs");
  // The moment of the report is the second date passed, not the date of the first occurrence.
  EXPECT_EQ(d.MomentMs, CPremiereDate + 5000);
  EXPECT_EQ(d.NomPoste, u"poste.example");
  EXPECT_EQ(d.IdClient, u"");
  EXPECT_EQ(d.SeparateurDecimal, u',');
  EXPECT_FALSE(d.Admin);
  EXPECT_TRUE(d.DisqueDistant);
  EXPECT_EQ(d.Commentaire, u"rien");
  EXPECT_TRUE(FGestion->Desabonner(LFournisseur.Get()));
  EXPECT_FALSE(FGestion->Desabonner(LFournisseur.Get()));
  // Once the provider is removed its value is gone, so nothing gathered earlier is carried over
  // into a new report.
  EXPECT_EQ(FGestion->Rassembler(u"EFoo", u"", 0, 0, 1, u"").AffichageCourant, u"");
}

TEST_F(GestionRapportErreur, RapportEnvoyeAuServeur) {
  TPairAssistance LPair;
  OptionsCommunProduits().RapportErreurTest = {true, LPair.Adresse("/rapport-erreur.php")};
  const String LAdresse = u"orvik-console+2F";
  // Three occurrences with an empty comment make the sentence about repetition the whole comment.
  // The second date is one second after the first, hence 14:07:10 in DateMachine against 14:07:09
  // in Commentaire.
  FGestion->EnvoyerRapport(u"EFoo", u"panne", CPremiereDate, CPremiereDate + 1000, 3, u"", &LAdresse);
  ASSERT_TRUE(AttendreRapports());
  const auto LRecues = LPair.Requetes();
  ASSERT_EQ(LRecues.size(), 1u);
  const std::string& LCorps = LRecues[0].Corps;
  // Each fragment is searched for separately, so their order in the body is not checked.
  for (const char* LAttendu :
       {"NomProduit=\"VELARIN\" NomComposant=\"ADMINRELAIS\" PaysDistrib=\"IT\" Plateforme=\"64bit\"",
        "<AdresseErreur>orvik-console+2F</AdresseErreur>", "<IdMachine>poste.example</IdMachine>",
        "<ClassName>EFoo</ClassName><CauseTechnique>panne</CauseTechnique>",
        "<Commentaire>Cette erreur est apparue 3 fois depuis le 05/03/2024 \xC3\xA0 14:07:09</Commentaire>",
        "<DateMachine>2024-03-05T14:07:10.000+02:00</DateMachine>", "<DisqueDistant>True</DisqueDistant>"})
    EXPECT_NE(LCorps.find(LAttendu), std::string::npos) << LAttendu << "\n" << LCorps;
}

TEST_F(GestionRapportErreur, ParametresReseauIllisiblesRienNePart) {
  TPairAssistance LPair;
  OptionsCommunProduits().RapportErreurTest = {true, LPair.Adresse("/rapport-erreur.php")};
  // The source throws while the report is being gathered; EnvoyerRapport must keep the exception
  // to itself, as its caller is already dealing with an error.
  FGestion->Sources.NomPoste = []() -> String { throw Exception(u"Impossible d'accéder aux paramètres réseau"); };
  EXPECT_NO_THROW(FGestion->EnvoyerRapport(u"EFoo", u"panne", 0, CPremiereDate, 1, u""));
  // A second report, sent: the peer saw only that one.
  FGestion->Sources.NomPoste = [] { return String(u"poste.example"); };
  // Waiting cannot prove that nothing was sent. This second report gives the test an end to wait
  // for: a single request, with class EBar, shows that the first did not leave.
  FGestion->EnvoyerRapport(u"EBar", u"seconde", 0, CPremiereDate, 1, u"");
  ASSERT_TRUE(AttendreRapports());
  const auto LRecues = LPair.Requetes();
  ASSERT_EQ(LRecues.size(), 1u);
  EXPECT_NE(LRecues[0].Corps.find("<ClassName>EBar</ClassName>"), std::string::npos);
}

// Reads the real system, so only the fixed parts of the text are checked. The edition follows the
// pointer size of the test program: 8 bytes give 64 bits.
TEST(DescriptionSysteme, FormeDuTexte) {
  const String LTexte = DescriptionSysteme();
  EXPECT_NE(LTexte.find(u" (Version "), String::npos) << ChaineVersUtf8(LTexte);
  EXPECT_NE(LTexte.find(u", Build "), String::npos);
  EXPECT_TRUE(LTexte.ends_with(sizeof(void*) == 8 ? u", Edition 64 bits)" : u", Edition 32 bits)"));
}

}  // namespace
