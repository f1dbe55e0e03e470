// The UDP search settings in the application's parameters file: defaults,
// what is written and omitted, what a stored value that does not read gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "../system/OutilsTestCrypto.h"
#include "application/PersistanceParametresApplicatif.h"
#include "servers/ParametresRechercheUDP.h"

using namespace outils_test_crypto;

namespace {

// Checks the UDP search settings by writing or storing values, then reopening the same parameters
// file and comparing what is loaded with what xmllint finds. The port and the multicast group are
// loaded together, and one unreadable value sends both back to the defaults. The defaults are
// handed in at each opening and stay available beside the current values.
struct ParametresRechercheUDP : ::testing::Test {
  TDossierTemporaire Dossier;
  std::string Fichier = Dossier / "console.xcfg";

  TRef<IParametresRechercheUDP> Ouvrir() {
    TRef<TPersistanceParametresApplicatif> p =
        TPersistanceParametresApplicatif::CreateFichierVersion(Utf8VersChaine(Fichier), nullptr, u"2024.0.1.1");
    return NouveauRef<TParametresRechercheUDP>(p.Get(), ParametresRechercheUDPRelais());
  }
  // Errors are merged into the result, so an absent file is not mistaken for an empty element. The
  // expression must contain no single quote, since the shell command puts it between two.
  std::string XPath(const std::string& AExpression) {
    std::string r = Executer("xmllint --xpath '" + AExpression + "' " + Fichier + " 2>&1").Sortie;
    while (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }
  static std::string Groupe(const TypeParametresRechercheUDP& p) {
    String t;
    AdresseWinsockVersChaine(p.AdresseGroupeMulticastIPV4, t);
    return ChaineVersUtf8(t);
  }
  void Stocker(const std::string& AContenu) {
    EcrireFichier(Fichier,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT VERSION=\"2024.0.1.1\">"
                  "<PARAMETRESCONNEXIONSCLIENT VERSION=\"1\">" +
                      AContenu + "</PARAMETRESCONNEXIONSCLIENT></ROOT>");
  }
};

TEST_F(ParametresRechercheUDP, ParDefautSansRienEcrireEtEcritAuChangement) {
  TRef<IParametresRechercheUDP> p = Ouvrir();
  EXPECT_EQ(p->GetParametres().PortUDP, 55000);
  EXPECT_EQ(Groupe(p->GetParametres()), "239.192.0.48");
  EXPECT_FALSE(std::filesystem::exists(Fichier));
  p->SetPortUDP(55000);  // unchanged: nothing written
  EXPECT_FALSE(std::filesystem::exists(Fichier));
  // The first real change writes both settings, so the group appears in the file although it still
  // has its default value.
  p->SetPortUDP(55123);
  EXPECT_EQ(XPath("string(/ROOT/PARAMETRESCONNEXIONSCLIENT/@VERSION)"), "1");
  EXPECT_EQ(XPath("string(/ROOT/PARAMETRESCONNEXIONSCLIENT/PORTUDPSERVEUR)"), "55123");
  EXPECT_EQ(XPath("string(/ROOT/PARAMETRESCONNEXIONSCLIENT/ADRESSEGROUPEMULTICASTV4)"), "239.192.0.48");
  EXPECT_EQ(Ouvrir()->GetParametres().PortUDP, 55123);
  // The stored port replaces the current value, not the default, which stays 55000 after the
  // reload.
  EXPECT_EQ(Ouvrir()->GetParametresParDefaut().PortUDP, 55000);
}

TEST_F(ParametresRechercheUDP, PortZeroEtGroupeVideOmis) {
  TRef<IParametresRechercheUDP> p = Ouvrir();
  // Zero and an empty address are accepted but leave no element behind, so neither setting can be
  // kept cleared across a restart.
  p->SetPortUDP(0);
  p->SetAdresseGroupeMulticastIPV4(TypeAdresseWinsock{});
  EXPECT_EQ(XPath("count(/ROOT/PARAMETRESCONNEXIONSCLIENT/*)"), "0");
  // The next start reads nothing, so the defaults stay.
  TRef<IParametresRechercheUDP> q = Ouvrir();
  EXPECT_EQ(q->GetParametres().PortUDP, 55000);
  EXPECT_EQ(Groupe(q->GetParametres()), "239.192.0.48");
}

TEST_F(ParametresRechercheUDP, ValeursStockees) {
  struct TCas {
    const char* Nom;
    std::string Contenu;
    int Port;
    const char* Groupe;
    bool Reecrit;
  };
  for (const TCas& c : std::vector<TCas>{
           {"lues",
            "<PORTUDPSERVEUR>1234</PORTUDPSERVEUR><ADRESSEGROUPEMULTICASTV4>239.1.2.3</ADRESSEGROUPEMULTICASTV4>", 1234,
            "239.1.2.3", false},
           {"zeros non significatifs", "<ADRESSEGROUPEMULTICASTV4>239.001.002.010</ADRESSEGROUPEMULTICASTV4>", 55000,
            "239.1.2.10", false},
           {"port illisible", "<PORTUDPSERVEUR>abc</PORTUDPSERVEUR>", 55000, "239.192.0.48", true},
           {"port hors limites", "<PORTUDPSERVEUR>70000</PORTUDPSERVEUR>", 55000, "239.192.0.48", true},
           {"groupe illisible",
            "<PORTUDPSERVEUR>1234</PORTUDPSERVEUR><ADRESSEGROUPEMULTICASTV4>300.1.1.1</ADRESSEGROUPEMULTICASTV4>",
            55000, "239.192.0.48", true},
       }) {
    // The whole file is replaced, so a case inherits nothing from the one before it.
    Stocker(c.Contenu);
    TRef<IParametresRechercheUDP> p = Ouvrir();
    EXPECT_EQ(p->GetParametres().PortUDP, c.Port) << c.Nom;
    EXPECT_EQ(Groupe(p->GetParametres()), c.Groupe) << c.Nom;
    // Rewritten with the defaults when a value did not read.
    EXPECT_EQ(XPath("string(/ROOT/PARAMETRESCONNEXIONSCLIENT/PORTUDPSERVEUR)") == "55000", c.Reecrit) << c.Nom;
  }
}

}  // namespace
