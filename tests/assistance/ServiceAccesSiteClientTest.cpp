// The client-site requests: the "connection" document, and the answers of the
// loopback site (an address to open, the error codes, a failed status, an
// address that is not a web one) as the answer handler sees them.
#include "assistance/ServiceAccesSiteClient.h"

#include <gtest/gtest.h>

#include <vector>

#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/OptionsDeveloppeur.h"

namespace {

// Records what the answer handler asks for instead of opening or showing it, so that a test can
// tell the two outcomes apart: an address, or a message with its title.
class TExploitantEssai : public TImplemente<TObjetInterfacable, IExploitantReponseAccesSiteClient> {
 public:
  TExploitantEssai() : TImplemente(true) {}
  void OuvrirAdresse(const String& AAdresse) override { Adresses.push_back(AAdresse); }
  void AfficherMessageService(const String& ATitre, const String& ATexte) override {
    Titres.push_back(ATitre);
    Textes.push_back(ATexte);
  }
  // Titres and Textes grow together, so the same index in both belongs to one message.
  std::vector<String> Adresses, Titres, Textes;
};

// The first flag decides whether <estadmin> is written at all and the second gives its value:
// false, true leaves it out, while true, false writes "false". An empty target page leaves out
// <pagecible>.
TEST(ServiceAccesSiteClient, DocumentConnection) {
  // The part shared by the first three documents, up to the end of the release; the optional
  // elements come after it, before the closing tag.
  const std::string LEntete =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<connection version=\"1.0\"><idclient>123456</idclient>"
      "<distribution>FR</distribution><langue>fr-FR</langue><produit>VELARIN</produit><release><TypeVersion>"
      "<Numero>2024</Numero><Numero>1</Numero></TypeVersion></release>";
  EXPECT_EQ(TServiceAccesSiteClient_Base::ConstruireRequete(u"123456", u"FR", u"VELARIN", {2024, 1}, false, true, u""),
            LEntete + "</connection>");
  EXPECT_EQ(TServiceAccesSiteClient_Base::ConstruireRequete(u"123456", u"FR", u"VELARIN", {2024, 1}, true, false, u""),
            LEntete + "<estadmin>false</estadmin></connection>");
  EXPECT_EQ(
      TServiceAccesSiteClient_Base::ConstruireRequete(u"123456", u"FR", u"VELARIN", {2024, 1}, true, true, u"aide"),
      LEntete + "<estadmin>true</estadmin><pagecible>aide</pagecible></connection>");
  // Empty texts still give their elements; text is escaped.
  EXPECT_EQ(TServiceAccesSiteClient_Base::ConstruireRequete(u"", u"", u"<&>", {}, false, false, u""),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<connection version=\"1.0\"><idclient/><distribution/>"
            "<langue>fr-FR</langue><produit>&lt;&amp;&gt;</produit><release><TypeVersion/></release></connection>");
}

// Sends real requests to the loopback site, with the addresses taken from the developer options or
// from the private settings of the base fixture.
class ServiceAccesSiteClientPoste : public TestAvecReglagesAssistance {
 protected:
  // Both options are shared by the whole process, so they are emptied before the settings folder
  // is let go.
  void TearDown() override {
    OptionsCommunProduits().DemandeAccesForum = {};
    OptionsCommunProduits().DemandeRappelTelephoniqueTest = {};
    TestAvecReglagesAssistance::TearDown();
  }
  // One forum request to the option's address; the loop turned until the service went.
  TRef<TExploitantEssai> Forum(const String& AAdresse, StringView APays = u"FR") {
    // With an empty address the option is left alone, and the service has to find its address in
    // the settings, by country.
    if (!AAdresse.empty()) OptionsCommunProduits().DemandeAccesForum = {true, true, AAdresse};
    TRef<TExploitantEssai> LExploitant = NouveauRef<TExploitantEssai>();
    {
      // The block ends the test's own reference to the service before the loop turns, so the
      // request must not depend on the caller keeping it.
      TRef<TServiceDemandeAccesForum> LService = NouveauRef<TServiceDemandeAccesForum>(SessionEssai(), LExploitant);
      LService->DemanderAccesForum(u"123456", APays, u"VELARIN", {2024, 1}, true);
      EXPECT_TRUE(LExploitant->Adresses.empty() && LExploitant->Textes.empty())
          << "the answer is handled later, on the loop";
    }
    // The service lives on in the application services until its answer is handled.
    EXPECT_TRUE(TournerBoucleJusqua([&] { return !LExploitant->Adresses.empty() || !LExploitant->Textes.empty(); }));
    // The recorder is held separately from the service, so its lists can still be read once the
    // service is gone.
    return LExploitant;
  }
};

TEST_F(ServiceAccesSiteClientPoste, AdresseRenvoyeeOuverte) {
  TPairAssistance LPair(true);
  TRef<TExploitantEssai> e = Forum(LPair.Adresse("/site/login"));
  ASSERT_EQ(e->Adresses.size(), 1u);
  EXPECT_EQ(e->Adresses[0], u"https://forum.example/acces?jeton=1");
  // The two outcomes exclude each other: an opened address comes without a message.
  EXPECT_TRUE(e->Textes.empty());
  const auto LRecues = LPair.Requetes();
  ASSERT_EQ(LRecues.size(), 1u);
  EXPECT_EQ(LRecues[0].Methode, "POST");
  EXPECT_EQ(LRecues[0].Entete("Content-Type"), "application/xml; charset=\"utf-8\"");
  // The true passed to DemanderAccesForum must come out as <estadmin>true</estadmin>, and no
  // target page is sent.
  EXPECT_EQ(LRecues[0].Corps,
            TServiceAccesSiteClient_Base::ConstruireRequete(u"123456", u"FR", u"VELARIN", {2024, 1}, true, true, u""));
}

// In these cases the codes 101, 150 and 199 show the site's own message alone, while 201 and 404
// wrap it in the general error with the code. The limits 100 and 200, the low 50 and the
// non-numeric "abc" give the general error with the code only. A failed status adds its reason
// phrase to the "unavailable" text, and an unusable answer gives that text alone.
TEST_F(ServiceAccesSiteClientPoste, ReponsesDuSite) {
  TPairAssistance LPair;
  // Loaded from the resources, so the expected texts follow a change of wording.
  const String LIndisponible = ChargerRessource(SServiceIndisponible);
  const struct {
    const char* Chemin;
    String Attendu;
  } LCas[] = {
      {"/site/erreur/150", u"Message du site"},
      {"/site/erreur/101", u"Message du site"},
      {"/site/erreur/199", u"Message du site"},
      {"/site/erreur/404",
       u"Une erreur inattendue s'est produite sur le serveur.\r\n\r\nMessage renvoyé par le serveur : Message du site "
       u"(code = 404)."},
      {"/site/erreur/201",
       u"Une erreur inattendue s'est produite sur le serveur.\r\n\r\nMessage renvoyé par le serveur : Message du site "
       u"(code = 201)."},
      {"/site/erreur/50", u"Une erreur inattendue s'est produite sur le serveur (code = 50)."},
      {"/site/erreur/100", u"Une erreur inattendue s'est produite sur le serveur (code = 100)."},
      {"/site/erreur/200", u"Une erreur inattendue s'est produite sur le serveur (code = 200)."},
      {"/site/erreur/abc", u"Une erreur inattendue s'est produite sur le serveur (code = abc)."},
      {"/statut/500", LIndisponible + u"\r\n\r\nInternal Server Error"},
      {"/site/mauvais", LIndisponible},
      {"/site/illisible", LIndisponible},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Chemin);
    // Forum writes the option again at each pass, so each case gets its own address and a new
    // recorder.
    TRef<TExploitantEssai> e = Forum(LPair.Adresse(c.Chemin));
    EXPECT_TRUE(e->Adresses.empty());
    // An ASSERT because the lines below read index 0, which an empty list does not have.
    ASSERT_EQ(e->Textes.size(), 1u);
    EXPECT_EQ(e->Textes[0], c.Attendu);
    EXPECT_EQ(e->Titres[0], u"Accéder au forum de discussion");
  }
}

TEST_F(ServiceAccesSiteClientPoste, AdressesDuForumEtDuRappel) {
  TPairAssistance LPair;
  Ecrire(CValeurUrlForum, ChaineVersUtf8(LPair.Adresse("/site/login/general/token/")));
  Ecrire(CValeurUrlForumItalie, ChaineVersUtf8(LPair.Adresse("/site/login/italie/token/")));
  // The empty address keeps the option out of play: "IT" must pick the Italian setting and "BE",
  // which has none of its own here, the general one.
  Forum(u"", u"IT");
  Forum(u"", u"BE");
  const auto LRecues = LPair.Requetes();
  ASSERT_EQ(LRecues.size(), 2u);
  EXPECT_EQ(LRecues[0].Chemin, "/site/login/italie/token/");
  EXPECT_EQ(LRecues[1].Chemin, "/site/login/general/token/");
  // The call-back request, without "estadmin", under its own title.
  Ecrire(CValeurUrlRappelTelephonique, ChaineVersUtf8(LPair.Adresse("/site/erreur/50")));
  TRef<TExploitantEssai> e = NouveauRef<TExploitantEssai>();
  // The temporary reference ends with this statement, yet the answer must still arrive while the
  // loop turns below.
  NouveauRef<TServiceDemandeRappelTelephonique>(SessionEssai(), e)
      ->DemanderRappel(u"123456", u"FR", u"VELARIN", {2024, 1});
  ASSERT_TRUE(TournerBoucleJusqua([&] { return !e->Textes.empty(); }));
  EXPECT_EQ(e->Titres[0], u"Demande de rappel téléphonique impossible");
  // The call-back was sent last, so back() is its request, after the two forum ones.
  EXPECT_EQ(LPair.Requetes().back().Corps.find("estadmin"), std::string::npos);
}

// With no address there is nothing to wait for: the message must be there as soon as the call
// returns, without turning the loop.
TEST_F(ServiceAccesSiteClientPoste, SansAdresseServiceIndisponible) {
  TRef<TExploitantEssai> e = NouveauRef<TExploitantEssai>();
  NouveauRef<TServiceDemandeAccesForum>(SessionEssai(), e)->DemanderAccesForum(u"1", u"FR", u"VELARIN", {1}, false);
  ASSERT_EQ(e->Textes.size(), 1u);
  EXPECT_EQ(e->Textes[0], ChargerRessource(SServiceIndisponible));
}

}  // namespace
