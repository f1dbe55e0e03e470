// The remote-server list in the application's parameters file: what is
// written, what a loading keeps or drops, and the notifications of each change
// (an address or port change through two deferred treatments).
#include <gtest/gtest.h>

#include <filesystem>

#include "../system/OutilsTestCrypto.h"
#include "application/PersistanceParametresApplicatif.h"
#include "servers/ListeServeursAdministresADistance.h"

using namespace outils_test_crypto;

namespace {

// Exercises the remote-server list against a real parameters file in a temporary folder. A list
// loads what the file holds when it is opened, so stored entries must be written before Ouvrir is
// called. The tests then compare three views of the same change: the list's own answers, the file
// as xmllint reads it, and the calls recorded by a subscriber. Lists opened by one test share one
// queue of deferred treatments, which the test must run itself before an address or port change
// shows.
class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneListeServeursAdministresADistance> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  // A call is kept as one string, a sign then the identifier, so a single vector comparison checks
  // the kind, the identifier and the order of the notifications.
  void SurAjoutServeurAdministreADistance(const String& AId) override { Recus.push_back(u"+" + AId); }
  void SurModificationServeurAdministreADistance(const String& AId) override { Recus.push_back(u"~" + AId); }
  void SurSuppressionServeurAdministreADistance(const String& AId) override { Recus.push_back(u"-" + AId); }
  std::vector<String> Recus;
};

struct ListeADistance : ::testing::Test {
  TDossierTemporaire Dossier;
  std::string Fichier = Dossier / "console.xcfg";
  TRef<TGestionTraitementDiffere> Differes = NouveauRef<TGestionTraitementDiffere>();

  // TearDown runs before the fixture's members are destroyed, so the queue is emptied while the
  // folder still exists.
  void TearDown() override { Differes->Vider(); }
  // A new persistence object and a new list are built over the same file, so a second call acts as
  // a restart: what it knows of earlier servers has to come from the file.
  TRef<IListeServeursAdministresADistance> Ouvrir() {
    TRef<TPersistanceParametresApplicatif> p =
        TPersistanceParametresApplicatif::CreateFichierVersion(Utf8VersChaine(Fichier), nullptr, u"2024.0.1.1");
    return NouveauRef<TListeServeursAdministresADistance>(p.Get(), Differes.Get(), PortsInterditsServeursRelais());
  }
  // The expression goes between single quotes in a shell command, so it must contain none itself.
  // Errors are merged into the result, so a missing file gives an error text and not an empty
  // string that could match.
  std::string XPath(const std::string& AExpression) {
    std::string r = Executer("xmllint --xpath '" + AExpression + "' " + Fichier + " 2>&1").Sortie;
    while (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }
  void Stocker(const std::string& AActive, const std::string& AServeurs) {
    EcrireFichier(Fichier,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"2024.0.1.1\">"
                  "<LISTESERVEURSADMINADISTANCE VERSION=\"1\"><ACTIVE>" +
                      AActive + "</ACTIVE><SERVEURS>" + AServeurs + "</SERVEURS></LISTESERVEURSADMINADISTANCE></ROOT>");
  }
  // The port and the family are texts, so that a test can store values such as "quatre" or
  // "70000". The defaults, family 0 with an empty address, are what the list itself writes for a
  // server with no retained address.
  static std::string Serveur(const std::string& AAdresse, const std::string& APort, const std::string& ANom,
                             const std::string& AFamille = "0", const std::string& ARetenue = "") {
    return "<SERVEUR><NOMDOMAINE>" + AAdresse + "</NOMDOMAINE><PORTTCP>" + APort + "</PORTTCP><NOM>" + ANom +
           "</NOM><DESCRIPTION>d</DESCRIPTION><FAMILLEADRESSERETENUE>" + AFamille +
           "</FAMILLEADRESSERETENUE><ADRESSERETENUE>" + ARetenue + "</ADRESSERETENUE></SERVEUR>";
  }
  static TypeServeurAdministreADistance Nouveau_(const char16_t* AAdresse, uint16_t APort, const char16_t* ANom) {
    TypeServeurAdministreADistance s;
    // A caller's identifier must not be kept: adding a server returns another one, which the tests
    // use from then on.
    s.Identifiant = u"ignoré";
    s.AdresseServeur = AAdresse;
    s.PortServeur = APort;
    s.Nom = ANom;
    s.Description = u"Salle B";
    return s;
  }
};

TEST_F(ListeADistance, VideSansElementEtRienNEstEcrit) {
  TRef<IListeServeursAdministresADistance> l = Ouvrir();
  EXPECT_TRUE(l->GetServeurs().empty());
  EXPECT_FALSE(l->GetActive());
  // Setting the value already held must not create the file.
  l->SetActive(false);
  EXPECT_FALSE(std::filesystem::exists(Fichier));
  EXPECT_EQ(l->GetPortsInterdits(), (std::vector<uint16_t>{49300, 49400, 49500, 49600}));
  try {
    l->GetServeur(u"{00000000-0000-0000-0000-000000000000}");
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(ChaineVersUtf8(E.Message()), "Serveur administre à distance introuvable");
  }
}

TEST_F(ListeADistance, AjoutEcritChaqueFilsEtRelectureDonneDeNouveauxIdentifiants) {
  TRef<IListeServeursAdministresADistance> l = Ouvrir();
  TRef<TAbonneEssai> a = NouveauRef<TAbonneEssai>();
  l->GetAbonnes().Abonner(a.Get());
  TypeServeurAdministreADistance s6 = Nouveau_(u"relais.essai", 49200, u"Relais");
  ChaineVersAdresseWinsock(s6.AdresseIPRetenue, AF_INET6, u"fd00::12");
  String LId1 = l->AjouterServeur(s6);
  String LId2 = l->AjouterServeur(Nouveau_(u"10.0.0.7", 443, u"Relais"));  // same name: a second entry
  EXPECT_NE(LId1, u"ignoré");
  EXPECT_EQ(a->Recus, (std::vector<String>{u"+" + LId1, u"+" + LId2}));
  l->SetActive(true);
  EXPECT_EQ(XPath("string(/ROOT/LISTESERVEURSADMINADISTANCE/@VERSION)"), "1");
  EXPECT_EQ(XPath("string(/ROOT/LISTESERVEURSADMINADISTANCE/ACTIVE)"), "true");
  EXPECT_EQ(XPath("count(//SERVEUR)"), "2");
  EXPECT_EQ(XPath("count(//SERVEUR[1]/*)"), "6");
  EXPECT_EQ(XPath("string(//SERVEUR[1]/NOMDOMAINE)"), "relais.essai");
  EXPECT_EQ(XPath("string(//SERVEUR[1]/PORTTCP)"), "49200");
  // The file holds 23, the Windows value of AF_INET6, although the same constant is 10 on Linux;
  // loading turns it back into the platform's own value.
  EXPECT_EQ(XPath("string(//SERVEUR[1]/FAMILLEADRESSERETENUE)"), "23");
  EXPECT_EQ(XPath("string(//SERVEUR[1]/ADRESSERETENUE)"), "fd00::12");
  EXPECT_EQ(XPath("string(//SERVEUR[2]/FAMILLEADRESSERETENUE)"), "0");
  EXPECT_EQ(XPath("count(//SERVEUR[2]/ADRESSERETENUE)"), "1");  // written even when empty
  EXPECT_EQ(XPath("count(//SERVEUR/*[name()=\"IDENTIFIANT\"])"), "0");

  TRef<IListeServeursAdministresADistance> m = Ouvrir();
  ASSERT_EQ(m->GetServeurs().size(), 2u);
  EXPECT_TRUE(m->GetActive());
  const TypeServeurAdministreADistance r = m->GetServeurs()[0];
  // The identifier is not among the six stored fields, so two loadings of one file give different
  // ones. An identifier is therefore valid for one loaded list and must not be kept across a
  // restart.
  EXPECT_NE(r.Identifiant, LId1);
  EXPECT_NE(Ouvrir()->GetServeurs()[0].Identifiant, r.Identifiant);
  EXPECT_EQ(r.AdresseServeur, u"relais.essai");
  EXPECT_EQ(r.PortServeur, 49200);
  EXPECT_EQ(r.Description, u"Salle B");
  EXPECT_EQ(r.AdresseIPRetenue.ss_family, AF_INET6);
  String t;
  AdresseWinsockVersChaine(r.AdresseIPRetenue, t);
  EXPECT_EQ(t, u"fd00::12");
}

TEST_F(ListeADistance, EntreesIllisiblesAbandonneesEtFichierReecrit) {
  // One entry of five survives: "quatre" is no number, 70000 exceeds the 65535 of a 16-bit port,
  // family 7 is not accepted, and the last address does not parse. One bad field drops its whole
  // entry. Leading zeros are read as decimal, so 010 gives 10 and not the octal 8.
  Stocker("True", Serveur("a", "80", "Bon", "2", "192.168.001.010") + Serveur("b", "quatre", "PortIllisible") +
                      Serveur("c", "81", "FamilleInconnue", "7", "1.2.3.4") +
                      Serveur("d", "82", "AdresseIllisible", "2", "pas.une.adresse") +
                      Serveur("e", "70000", "PortHorsLimites"));
  TRef<IListeServeursAdministresADistance> l = Ouvrir();
  EXPECT_FALSE(l->GetActive());  // "True" with a capital is not active
  ASSERT_EQ(l->GetServeurs().size(), 1u);
  String t;
  AdresseWinsockVersChaine(l->GetServeurs()[0].AdresseIPRetenue, t);
  EXPECT_EQ(t, u"192.168.1.10");
  // No setter was called: the loading alone rewrote the file, without the dropped entries and with
  // "True" turned into "false".
  EXPECT_EQ(XPath("count(//SERVEUR)"), "1");
  EXPECT_EQ(XPath("string(//SERVEUR/NOM)"), "Bon");
  EXPECT_EQ(XPath("string(//ACTIVE)"), "false");
}

TEST_F(ListeADistance, ModificationDuNomGardeLIdentifiantChangementDePortPasseParDeuxTraitements) {
  TRef<IListeServeursAdministresADistance> l = Ouvrir();
  String LId1 = l->AjouterServeur(Nouveau_(u"a.essai", 1000, u"A"));
  String LId2 = l->AjouterServeur(Nouveau_(u"b.essai", 2000, u"B"));
  TRef<TAbonneEssai> a = NouveauRef<TAbonneEssai>();
  l->GetAbonnes().Abonner(a.Get());
  TypeServeurAdministreADistance s = l->GetServeur(LId1);
  s.Nom = u"A renommé";
  l->ModifierServeur(LId1, s);
  EXPECT_EQ(l->GetServeurs()[0].Identifiant, LId1);
  EXPECT_EQ(l->GetServeurs()[0].Nom, u"A renommé");
  EXPECT_EQ(a->Recus, std::vector<String>{u"~" + LId1});
  EXPECT_EQ(XPath("string(//SERVEUR[1]/NOM)"), "A renommé");
  l->ModifierServeur(u"{inconnu}", s);  // nothing
  // A port change is carried out as a removal followed by an addition, so the identifier read
  // above stops being valid once the queue has run.
  s.PortServeur = 1001;
  l->ModifierServeur(LId1, s);
  // Nothing yet: two treatments wait on the main-loop queue.
  EXPECT_EQ(a->Recus.size(), 1u);
  EXPECT_EQ(Differes->NombreEnAttente(true), 2u);
  // The number of passes is bounded, so a treatment that kept queuing others would fail the checks
  // below and not hang the test.
  for (int i = 0; i < 4 && Differes->NombreEnAttente(true) > 0; ++i) Differes->ExecuterFile(true);
  ASSERT_EQ(l->GetServeurs().size(), 2u);
  // The changed server left the first place and came back at the end under a new identifier, so B
  // moves up to index 0.
  EXPECT_EQ(l->GetServeurs()[0].Identifiant, LId2);
  String LNouveau = l->GetServeurs()[1].Identifiant;
  EXPECT_NE(LNouveau, LId1);
  EXPECT_EQ(l->GetServeurs()[1].PortServeur, 1001);
  EXPECT_EQ(a->Recus, (std::vector<String>{u"~" + LId1, u"-" + LId1, u"+" + LNouveau}));
  EXPECT_EQ(XPath("string(//SERVEUR[2]/PORTTCP)"), "1001");
  l->SupprimerServeur(u"{inconnu}");  // no entry changes, still written and told
  EXPECT_EQ(l->GetServeurs().size(), 2u);
  EXPECT_EQ(a->Recus.back(), u"-{inconnu}");
}

}  // namespace
