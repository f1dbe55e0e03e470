// The error report: the "RapportErreur" document byte for byte, its date in
// three time zones, the comment's cleaning, the masking of secrets, and its
// posting to the loopback page over TLS, whatever the page answers.
#include "assistance/ServiceRapportErreur.h"

#include <gtest/gtest.h>

#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/OptionsDeveloppeur.h"
#include "base/ServicesApplication.h"

namespace {

// 5 March 2024, 12:07:09.045 UTC.
constexpr int64_t CMoment = 1709640429045;

// The sample behind the expected document. The empty client number must give <IdClient/>, the
// message holds characters that XML has to escape, and the comment holds some that are cleaned
// away. Admin and DisqueDistant differ, so swapping them in the document would show.
TypeDonneesRapportErreur DonneesEssai() {
  TypeDonneesRapportErreur d;
  d.MomentMs = CMoment;
  d.IdClient = u"";
  d.NomPoste = u"poste.ecole.example";
  d.Os = u"Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, Edition 64 bits)";
  d.NomClasse = u"EConvertError";
  d.Message = u"« 12,5 » n'est pas un entier & c'est <faux>";
  d.AffichageCourant = u"Liste des serveurs";
  d.SeparateurDecimal = u',';
  d.Commentaire = u"J'ai cliqué sur <Valider>";
  d.Admin = true;
  d.DisqueDistant = false;
  return d;
}

// Only the component varies; the other arguments come back as fixed parts of DocumentAttendu, for
// instance the four version numbers as four <Numero> elements.
TRef<TServiceRapportErreur> RapportEssai(StringView AComposant) {
  return NouveauRef<TServiceRapportErreur>(SessionEssai(), u"VELARIN", String(AComposant), u"FR",
                                           TypeVersion{2024, 1, 3, 12}, uint8_t{1}, u"orvik-console+1A2B3C");
}

// Both documents differ only by the component attribute.
std::string DocumentAttendu(const std::string& AAttributComposant) {
  // The attribute text brings its own leading space, so an empty one leaves no double space before
  // PaysDistrib. The technical cause keeps its apostrophe and is escaped, while in the comment the
  // apostrophe, "<" and ">" each became a space. The trailing Z of the date holds only in a UTC
  // time zone, which the calling test must set.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<RapportErreur version=\"1.0\"><IdentificationErreur><Produit NomProduit=\"VELARIN\"" +
         AAttributComposant +
         " PaysDistrib=\"FR\" Plateforme=\"64bit\"><TypeVersion><Numero>2024</Numero><Numero>1</Numero>"
         "<Numero>3</Numero><Numero>12</Numero></TypeVersion><AdresseErreur>orvik-console+1A2B3C</AdresseErreur>"
         "</Produit></IdentificationErreur><IdentificationClient><IdClient/>"
         "<IdMachine>poste.ecole.example</IdMachine>"
         "<Os>Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, Edition 64 bits)</Os></IdentificationClient>"
         "<ClassName>EConvertError</ClassName>"
         "<CauseTechnique>\xC2\xAB 12,5 \xC2\xBB n'est pas un entier &amp; c'est &lt;faux&gt;</CauseTechnique>"
         "<Commentaire>J ai cliqu\xC3\xA9 sur  Valider </Commentaire><FormatDecimal>,</FormatDecimal>"
         "<DateMachine>2024-03-05T12:07:09.045Z</DateMachine><AffichageCourant>Liste des serveurs</AffichageCourant>"
         "<Debug>False</Debug><DisqueDistant>False</DisqueDistant><Admin>True</Admin></RapportErreur>";
}

TEST(RapportErreur, DocumentAvecEtSansComposant) {
  TFuseauHoraireEssai LFuseau("UTC0");
  const struct {
    const char* Nom;
    const char16_t* Composant;
    std::string Attribut;
  } LCas[] = {{"avec_composant", u"ADMINRELAIS", " NomComposant=\"ADMINRELAIS\""}, {"sans_composant", u"", ""}};
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(RapportEssai(c.Composant)->GenererXml(DonneesEssai()), DocumentAttendu(c.Attribut));
  }
}

// A record left almost at its defaults: empty texts must still give their elements, in the short
// form, and unset flags must read False.
TEST(RapportErreur, ValeursVidesEtOptionDebug) {
  TFuseauHoraireEssai LFuseau("UTC0");
  TypeDonneesRapportErreur d;
  d.MomentMs = CMoment;
  d.SeparateurDecimal = u'.';
  // Debug is not part of the record: the document takes it from the options shared by the whole
  // process. The old value is put back before the checks so that later tests do not inherit it.
  const bool LDebugAvant = OptionsCommunProduits().debug;
  OptionsCommunProduits().debug = true;
  const std::string LXml = RapportEssai(u"")->GenererXml(d);
  OptionsCommunProduits().debug = LDebugAvant;
  EXPECT_NE(LXml.find("<Commentaire/><FormatDecimal>.</FormatDecimal>"), std::string::npos) << LXml;
  EXPECT_NE(LXml.find("<ClassName/><CauseTechnique/>"), std::string::npos) << LXml;
  EXPECT_NE(LXml.find("<Debug>True</Debug><DisqueDistant>False</DisqueDistant><Admin>False</Admin>"), std::string::npos)
      << LXml;
}

// POSIX rules count the offset westward, so the sign is the reverse of the one printed: "ABC-02"
// gives +02:00 and 12:07 UTC becomes 14:07, while "XYZ+05:30" gives -05:30 and 06:37.
TEST(RapportErreur, DateMachineDansTroisFuseaux) {
  const struct {
    const char* Regle;
    const char16_t* Attendu;
  } LCas[] = {
      {"ABC-02", u"2024-03-05T14:07:09.045+02:00"},
      {"UTC0", u"2024-03-05T12:07:09.045Z"},
      {"XYZ+05:30", u"2024-03-05T06:37:09.045-05:30"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Regle);
    // Lives for one pass, so the previous TZ is back before the next rule is set.
    TFuseauHoraireEssai LFuseau(c.Regle);
    EXPECT_EQ(DateMachineEnChaine(CMoment), c.Attendu);
  }
  // Around midnight and before 1970.
  EXPECT_EQ(DateIso8601AvecDecalage(CMoment, 12 * 3600), u"2024-03-06T00:07:09.045+12:00");
  // One millisecond before the epoch needs rounding down: a division that truncates would give
  // second 0 with a remainder of -1 instead of 59.999 on the day before.
  EXPECT_EQ(DateIso8601AvecDecalage(-1, 0), u"1969-12-31T23:59:59.999Z");
}

// Only "<", ">" and the straight apostrophe are replaced; double quotes, "&", accents and the
// typographic apostrophe stay.
TEST(RapportErreur, NettoyageDuCommentaire) {
  const struct {
    const char16_t* Texte;
    const char16_t* Attendu;
  } LCas[] = {
      {u"", u""},
      {u"a<b>c'd", u"a b c d"},
      {u"<<''>>", u"      "},
      {u"aucun signe \"interdit\" & é", u"aucun signe \"interdit\" & é"},
      {u"l\u2019apostrophe typographique reste", u"l\u2019apostrophe typographique reste"},
  };
  for (const auto& c : LCas) {
    const String LNettoye = TServiceRapportErreur::NettoyerCommentaire(c.Texte);
    EXPECT_EQ(LNettoye, c.Attendu);
    // One space per character removed, with no collapsing: the six signs of the third case leave
    // six spaces.
    EXPECT_EQ(LNettoye.size(), StringView(c.Texte).size());
  }
}

// Where the masking stops depends on the form: at ")" or "&" for a plain value, at the closing
// quote in JSON, after the word Bearer for an authorization, and at the end of the text for a
// cookie. A key word without a separator, or with nothing after it, leaves the text unchanged.
TEST(RapportErreur, SecretsMasques) {
  const struct {
    const char16_t* Texte;
    const char16_t* Attendu;
  } LCas[] = {
      {u"Connexion refusée (mot de passe=Hx81!z)", u"Connexion refusée (mot de passe=***)"},
      {u"https://h/p?token=abc&x=1", u"https://h/p?token=***&x=1"},
      {u"Cookie: sid=42; Password : s3cr3t", u"Cookie: ***"},
      {u"{\"password\":\"x\"} Authorization: Bearer eyJhbGciOi.x-y_z",
       u"{\"password\":\"***\"} Authorization: Bearer ***"},
      {u"la session 12 est close", u"la session 12 est close"},
      {u"Jeton:", u"Jeton:"},
      {u"rien à cacher", u"rien à cacher"},
  };
  for (const auto& c : LCas) EXPECT_EQ(MasquerSecrets(c.Texte), c.Attendu);
}

// Posts real reports to the loopback peer. The address comes from the machine settings, which the
// base fixture keeps in a private folder, or from the RapportErreurTest option, which wins over
// them.
class RapportErreurPoste : public TestAvecReglagesAssistance {
 protected:
  // The option outlives the test, so it is emptied here; otherwise the next test would post to a
  // peer that is gone.
  void TearDown() override {
    OptionsCommunProduits().RapportErreurTest = {};
    TestAvecReglagesAssistance::TearDown();
  }
  static TRef<TServiceRapportErreur> Rapport(std::shared_ptr<TypeIssueRapport> AIssue) {
    return NouveauRef<TRapportErreurEssai>(std::move(AIssue), SessionEssai(), u"VELARIN", u"ADMINRELAIS", u"FR",
                                           TypeVersion{2024, 1}, uint8_t{1}, u"orvik-console+10");
  }
  // Sends one report and turns the loop until it was answered and freed.
  static TypeIssueRapport EnvoyerEtAttendre() {
    // Shared with the report, which still writes to it from its destructor, after the local
    // reference below is gone.
    auto LIssue = std::make_shared<TypeIssueRapport>();
    {
      // The inner block drops the test's only reference. From then on the report lives just as
      // long as its pending request holds it.
      TRef<TServiceRapportErreur> LRapport = Rapport(LIssue);
      LRapport->Envoyer(DonneesEssai());
      EXPECT_FALSE(LIssue->Traite) << "Envoyer returns before the answer";
    }
    // Waiting for the release rather than for the answer covers both: a report that is handled but
    // never freed fails here after the loop's time limit.
    EXPECT_TRUE(TournerBoucleJusqua([&] { return LIssue->Libere; }));
    return *LIssue;
  }
};

TEST_F(RapportErreurPoste, PosteLeDocumentSurTlsALAdresseDeTest) {
  TPairAssistance LPair(true);
  // A decoy: if the option did not take precedence, the report would go to port 1 and the peer
  // would log nothing.
  Ecrire(CValeurUrlRapportErreur, "https://127.0.0.1:1/rapport-erreur.php");
  OptionsCommunProduits().RapportErreurTest = {true, LPair.Adresse("/essai/rapport-erreur.php")};
  const TypeIssueRapport LIssue = EnvoyerEtAttendre();
  EXPECT_TRUE(LIssue.Traite);
  EXPECT_EQ(LIssue.ThreadTraitement, std::this_thread::get_id()) << "the answer is handled on the main thread";
  EXPECT_FALSE(LIssue.Echec) << ChaineVersUtf8(LIssue.MessageEchec);
  const auto LRecues = LPair.Requetes();
  ASSERT_EQ(LRecues.size(), 1u);
  EXPECT_EQ(LRecues[0].Methode, "POST");
  EXPECT_EQ(LRecues[0].Chemin, "/essai/rapport-erreur.php");
  EXPECT_EQ(LRecues[0].Entete("Content-Type"), "application/xml; charset=\"utf-8\"");
  // The expected body is generated again from the same data in the same time zone, so no TZ needs
  // to be set here.
  EXPECT_EQ(LRecues[0].Corps, Rapport(std::make_shared<TypeIssueRapport>())->GenererXml(DonneesEssai()));
}

// The option is at its default here, so the address must come from the settings.
TEST_F(RapportErreurPoste, SansOptionLAdresseDuReglage) {
  TPairAssistance LPair;
  Ecrire(CValeurUrlRapportErreur, ChaineVersUtf8(LPair.Adresse("/rapport-erreur.php")));
  EnvoyerEtAttendre();
  ASSERT_EQ(LPair.Requetes().size(), 1u);
  EXPECT_EQ(LPair.Requetes()[0].Chemin, "/rapport-erreur.php");
}

// Each kind of failure must still reach SurReponse, with an exception, and the report must then be
// freed as after a success.
TEST_F(RapportErreurPoste, LesEchecsNeMontrentRien) {
  TPairAssistance LPair;
  // The status is part of the path, so one peer serves both cases:
  // "/statut/404/rapport-erreur.php" asks it for a 404.
  for (const char* LStatut : {"404", "500"}) {
    SCOPED_TRACE(LStatut);
    OptionsCommunProduits().RapportErreurTest = {
        true, LPair.Adresse(std::string("/statut/") + LStatut + "/rapport-erreur.php")};
    const TypeIssueRapport LIssue = EnvoyerEtAttendre();
    EXPECT_TRUE(LIssue.Echec);
    EXPECT_TRUE(LIssue.Libere);
  }
  // An answer over the cap.
  OptionsCommunProduits().RapportErreurTest = {true, LPair.Adresse("/enorme/rapport-erreur.php")};
  EXPECT_TRUE(EnvoyerEtAttendre().Echec);
  // Nobody listens.
  OptionsCommunProduits().RapportErreurTest = {
      true, Utf8VersChaine("http://127.0.0.1:" + std::to_string(pairs_http::PortLibre()) + "/rapport-erreur.php")};
  // The port was free when it was picked and the test starts no server on it, so the connection
  // itself is what fails.
  EXPECT_TRUE(EnvoyerEtAttendre().Echec);
}

// Neither the option nor the setting gives an address, so Envoyer must return without keeping the
// report alive.
TEST_F(RapportErreurPoste, SansAdresseRienNePart) {
  auto LIssue = std::make_shared<TypeIssueRapport>();
  {
    TRef<TServiceRapportErreur> LRapport = Rapport(LIssue);
    LRapport->Envoyer(DonneesEssai());
  }
  // The loop is never turned here: the report has to go with the last reference, at the end of the
  // block above.
  EXPECT_TRUE(LIssue->Libere) << "nothing started: the report goes at once";
  EXPECT_FALSE(LIssue->Traite);
}

}  // namespace
