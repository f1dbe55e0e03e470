// The SMTP settings test end to end: the sending chain (manager, standard
// converter, the worker-thread method) to aiosmtpd on loopback; the mail the
// server got is read back with python's e-mail parser.
#include "mail/TestParametresSmtp.h"

#include <gtest/gtest.h>

#include "../support/Oracle.h"
#include "InformationApplicationEssai.h"
#include "ServeurSmtpEssai.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/TexteLocale.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtpAsync.h"
#include "serialization/Resultat.h"
#include "system/InfosSysteme.h"

namespace {

// Runs the settings test against a local SMTP server and checks both the result it reports and
// what the server received. The fixture builds a sending manager, the tests hand it to the object
// under test with settings from one shared builder, and a started server supplies the port for
// those settings. One case must deliver a mail, one must be refused before sending, and the last
// checks the HTML template alone.
TypeParametresSmtp ParametresTest(uint16_t APort) {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Anne Test", u"anne@exemple.fr");
  p.ComptesExpediteur.AjouterInfoExpediteur(e);
  p.ConfigSmtp.NomServeur = u"localhost";
  p.ConfigSmtp.PortTcpServeur = APort;
  p.ConfigSmtp.TimeOut = 5000;
  return p;  // neither the sender nor the server confirmed
}

class TestParametresSmtp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { essai_smtp::PreparerPki(); }
  void SetUp() override {
    // The converter factory's TRef is a temporary that dies at the end of this statement, so the
    // raw pointer from Get() is good for the call only.
    FGestionnaire = NouveauRef<TGestionnaireMethodeEnvoiEMail>(
        TRef<IInstanciateurConvertisseurEMail>(NouveauRef<TInstanciateurConvertisseurStandard>()).Get(), nullptr);
    FGestionnaire->AjouterConstructeur(
        TRef<IConstructeurMethodeEnvoiEMail>(NouveauRef<TConstructeurMethodeSmtpAsync>(FAttente.Get())).Get());
  }
  // Runs while FAttente and FGestionnaire still exist, since members are destroyed after TearDown.
  void TearDown() override { TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce); }
  // Declared before the manager so that it is destroyed after it: the method constructor
  // registered there was given this object's raw pointer.
  TRef<IAttente> FAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<TGestionnaireMethodeEnvoiEMail> FGestionnaire;
};

}  // namespace

TEST_F(TestParametresSmtp, EnvoieLeCourrierDeTestALExpediteur) {
  essai_smtp::TServeur LServeur("--tls starttls");
  const TypeParametresSmtp LParametres = ParametresTest(LServeur.Port());
  TRef<IInformationApplication> LInformation = NouveauRef<TInformationApplicationEssai>(TypeVersion{2024, 0, 3});
  TTestParametresSMTP LTest(LInformation.Get());
  LTest.SetParametresSmtp(LParametres);
  LTest.SetGestionnaireMethodeEnvoiEMail(FGestionnaire.Get());
  TRef<IResultat> r = LTest.Tester(nullptr);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->EstErreur()) << ChaineVersUtf8(r->GetMessage());
  // The caller's copy keeps its flags; the test's own copy is confirmed.
  EXPECT_FALSE(LParametres.ConfigSmtp.Confirmes);
  EXPECT_TRUE(LTest.GetParametresSmtp().ConfigSmtp.Confirmes);
  ASSERT_EQ(LServeur.NombreCourriers(), 1u);
  // The sender is also the recipient. The login is empty because the settings ask for no
  // authentication, yet the session was encrypted.
  EXPECT_EQ(LServeur.Enveloppe(1), "de anne@exemple.fr\na anne@exemple.fr\noptions \nlogin \ntls True\n");
  // Subject and HTML as a mail reader sees them.
  const std::string LLu = oracle::Executer(
      "/usr/bin/python3 -c \"import email,email.policy,sys; m=email.message_from_bytes(open(sys.argv[1],'rb').read(),"
      "policy=email.policy.default); print(m['Subject']); b=m.get_body(('html',)); "
      "sys.stdout.write(b.get_content().replace(chr(13),''))\" {}",
      LServeur.Courrier(1));
  // The expected host name is lower-cased, and the three-part version 2024, 0, 3 is written with a
  // fourth part, 2024.0.3.0.
  const std::string LMachine = ChaineVersUtf8(MinusculesLocale(NomDnsCompletPoste()));
  const std::string LObjet = "Test d'envoi d'e-mail (" + LMachine + ", Administration Relais VELARIN 2024.0.3.0)";
  // The script prints the subject first, so the text before the first line feed is the subject
  // alone. Carriage returns were removed from the body, which lets the checks below use plain line
  // feeds.
  EXPECT_EQ(LLu.substr(0, LLu.find('\n')), LObjet);
  EXPECT_NE(LLu.find("<title>" + LObjet + "</title>"), std::string::npos) << LLu;
  EXPECT_NE(LLu.find("    <p>Ceci est un test.</p>\n  </body>\n</html>"), std::string::npos) << LLu;
}

TEST_F(TestParametresSmtp, ParametresIncompletsSansEnvoi) {
  essai_smtp::TServeur LServeur("--tls starttls");
  TypeParametresSmtp LParametres = ParametresTest(LServeur.Port());
  LParametres.ConfigSmtp.AvecAuthentification = true;  // without a login
  TTestParametresSMTP LTest(nullptr);
  LTest.SetParametresSmtp(LParametres);
  LTest.SetGestionnaireMethodeEnvoiEMail(FGestionnaire.Get());
  TRef<IResultat> r = LTest.Tester(nullptr);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->EstErreur());
  EXPECT_EQ(r->GetMessage(), u"Les paramètres d'envoi des e-mails sont incomplets.");
  // The server is running and reachable, so a count of zero shows that the refusal came before any
  // delivery.
  EXPECT_EQ(LServeur.NombreCourriers(), 0u);
}

TEST(ModeleCourrierTestSmtp, OnzeLignes) {
  const String m = ModeleCourrierTestSmtp(u"Objet", u"Texte");
  // Ten line feeds make eleven lines because the last one has no line end.
  EXPECT_EQ(std::count(m.begin(), m.end(), u'\n'), 10);
  // The document type is 62 characters, and its CR LF brings the prefix to 64.
  EXPECT_EQ(m.substr(0, 64), u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n");
  EXPECT_NE(m.find(u"    <title>Objet</title>\r\n"), String::npos);
  EXPECT_NE(m.find(u"    <p>Texte</p>\r\n"), String::npos);
}
