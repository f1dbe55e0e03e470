// The assistance mail: the subject and the HTML body against a golden copy, the
// completeness check, the sender's details stored and read back, the route
// chosen by the strategy, a question sent to aiosmtpd and to the loopback
// contact service, and the launcher (its form declined, its zip name).
#include "assistance/CourrierAssistance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../mail/ServeurSmtpEssai.h"
#include "../support/Oracle.h"
#include "CrochetTemporaire.h"
#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsDeveloppeur.h"
#include "assistance/CourrierAssistanceUtile.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/Flux.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtpAsync.h"

namespace {

// An attachment of fixed bytes.
class TPieceJointeEssai : public TImplemente<TObjetInterfacable, IPieceJointeCourrierAssistance> {
 public:
  // Availability and selection are independent, so a test can build a piece that is selected but
  // cannot be sent, or one that could be sent but is not selected. The SMTP test joins all three
  // combinations it needs and expects just the piece with both flags true in the mail.
  TPieceJointeEssai(String ANom, std::string AOctets, bool ADisponible, bool ASelectionnee)
      : TImplemente(true),
        FNom(std::move(ANom)),
        FOctets(std::move(AOctets)),
        FDisponible(ADisponible),
        FSelectionnee(ASelectionnee) {}
  bool GetSelectionne() override { return FSelectionnee; }
  // Writes the same field that GetSelectionne reads, so a selection changed by the request is seen
  // on the next read.
  void SetSelectionne(bool AValeur) override { FSelectionnee = AValeur; }
  bool PeutEtreEnvoye() override { return FDisponible; }
  // Independent of FDisponible: an unavailable piece can still carry a selection, which is the
  // case of "absente.txt".
  bool PeutEtreSelectionne() override { return true; }
  String Description() override { return FNom; }
  String NomFichier() override { return FNom; }
  bool EcrireDansFlux(TStream& AFlux) override {
    // The length comes from the string's size and not from a terminator, so binary content passes
    // whole.
    AFlux.WriteBuffer(FOctets.data(), static_cast<int64_t>(FOctets.size()));
    return true;
  }

 private:
  String FNom;
  std::string FOctets;
  bool FDisponible;
  bool FSelectionnee;
};

// The e-mail route's services are those of the test's sending chain.
class TCourrierEssai : public TCourrierAssistanceUtile {
 public:
  using TCourrierAssistanceUtile::TCourrierAssistanceUtile;
  // While this is empty, the request falls back on the inherited parameters. A test that sets it
  // decides which server the e-mail route talks to.
  std::function<TypeParametresEmail()> Parametres;

 protected:
  TypeParametresEmail ParametresEmail() override {
    // The function is called again on each request for parameters, so it must stay callable as
    // long as the request can send.
    return Parametres ? Parametres() : TCourrierAssistanceUtile::ParametresEmail();
  }
};

// Each test starts from written settings and the same product information, and works on requests
// built by Nouveau. The version and country chosen here reappear in the expected bodies, headers
// and registry key, so changing them means changing those too.
class CourrierAssistance : public TestAvecReglagesAssistance {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the settings written below rely on what it prepares.
    TestAvecReglagesAssistance::SetUp();
    Ecrire(CValeurCleApiAssistance, std::string(116, 'A'));
    // This is the recipient that a new request returns from both EmailContact and EmailParDefaut,
    // and the address expected in the envelope and in the web message.
    Ecrire("AdresseMailSAV", "sav@siege.example", "FR");
    // The version 2024.1.3.12 is printed as such in the reference body.
    FInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 1, 3, 12},
                                                uint8_t{1}, FRANCE, CSourceEnvironnementAucune);
  }
  void TearDown() override {
    // A form declared by a test captures that test's local variables by reference. They are gone
    // by now, so the declaration is emptied before anything else runs.
    DeclarerEditionCourrierAssistance({});
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
    // The base is torn down last, in the reverse order of SetUp.
    TestAvecReglagesAssistance::TearDown();
  }
  // Builds a request without any host database (the null argument) and initialises it, so tests
  // receive one that already holds the stored details. The database test builds its own request
  // because it needs that argument.
  std::unique_ptr<TCourrierEssai> Nouveau(TypePiecesJointesCourrierAssistance APieces = {}) {
    auto c =
        std::make_unique<TCourrierEssai>(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false), nullptr, APieces);
    c->Init();
    return c;
  }
  // A complete question.
  static void Remplir(TCourrierAssistance& c) {
    // The surrounding spaces are deliberate: the subject and the body must show 123456 without
    // them.
    c.SetNumeroClient(u" 123456 ");
    // The characters < > and & check the escaping in the visible table, where they become &lt;
    // &gt; and &amp;.
    c.SetNomEtablissement(u"Collège Jean <Moulin> & Cie");
    c.SetRneEtablissement(u"0751234A");
    c.SetNomExpediteur(u"Anne Martin");
    TypeTelephone t;
    // The spaces are kept in the body, but a later request reads the stored number back as digits
    // alone: 0123456789.
    t.SetNumero(u"01 23 45 67 89");
    // The plus sign is not part of the stored prefix: it is read back as 33, and the body writes
    // it as (+  33).
    t.SetIndicatif(u"+33");
    c.SetTelephone(t);
    c.SetTelephoneInd(t);
    // No prefix is given here, so the body shows the mobile number without the parenthesised part
    // that the direct line has.
    TypeTelephone p;
    p.SetNumero(u"06 11 22 33 44");
    c.SetPortable(p);
    // Trimmed in the subject, which ends with "Impossible de se connecter" and no trailing spaces.
    c.SetObjetDemande(u"  Impossible de se connecter  ");
    c.SetAdresseExpediteur(u"anne.martin@college.example");
    // Two lines, to check the <br> between them, with accents, guillemets and a < that must come
    // out as entities.
    c.Description() = {u"Bonjour,", u"Le relais refuse l'accès < 5 minutes : « été »."};
  }
  TRef<IInformationApplication> FInfo;
};

}  // namespace

TEST_F(CourrierAssistance, SujetEtCorpsDeReference) {
  auto c = Nouveau();
  Remplir(*c);
  // The contact is the one visible field Remplir leaves out. It produces the small table placed
  // before the customer's own.
  c->SetNomContact(u"M. Technicien");
  EXPECT_EQ(c->Sujet(), u"VELARIN - Client : 123456 - SAV - Impossible de se connecter");
  // The whole body is compared, so indentation, CRLF line ends and the order of the rows all
  // count. The labels and the establishment keep their accents as characters, while the
  // description's become entities.
  const std::string LAttendu =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
      "<html>\r\n"
      "  <head>\r\n"
      "    <meta http-equiv=\"Content-Type\"\r\n"
      "          content=\"text/html; charset=us-ascii\">\r\n"
      "<meta name=\"ref_client\" content=\"123456\">\r\n"
      "<meta name=\"rne\" content=\"0751234A\">\r\n"
      "<meta name=\"etablissement\" content=\"Collège Jean <Moulin> & Cie\">\r\n"
      "<meta name=\"heberge\" content=\"False\">\r\n"
      "<meta name=\"logiciel_version\" content=\"2024.1.3.12\">\r\n"
      "<meta name=\"plateforme\" content=\"64bit\">\r\n"
      "<meta name=\"gamme\" content=\"VELARIN\">\r\n"
      "<meta name=\"pays_distribution\" content=\"FR\">\r\n"
      "<meta name=\"langue_logiciel\" content=\"fr-FR\">\r\n"
      "    <title>VELARIN - Client : 123456 - SAV - Impossible de se connecter</title>\r\n"
      "  </head>\r\n"
      "  <body>\r\n"
      "<table>\r\n"
      "   <tr>\r\n"
      "      <td>Contact :</td>\r\n"
      "      <td><b>M. Technicien</b></td>\r\n"
      "   </tr>\r\n"
      "</table>\r\n"
      "<br>\r\n"
      "<table>\r\n"
      "   <tr>\r\n"
      "      <td>Référence client :</td>\r\n"
      "      <td><b>123456</b></td>\r\n"
      "   </tr>\r\n"
      "   <tr>\r\n"
      "      <td>RNE :</td>\r\n"
      "      <td><b>0751234A</b></td>\r\n"
      "   </tr>\r\n"
      "   <tr>\r\n"
      "      <td>Établissement :</td>\r\n"
      "      <td><b>Collège Jean &lt;Moulin&gt; &amp; Cie</b></td>\r\n"
      "   </tr>\r\n"
      "   <tr>\r\n"
      "      <td>Expéditeur :</td>\r\n"
      "      <td><b>Anne Martin</b></td>\r\n"
      "   </tr>\r\n"
      "   <tr>\r\n"
      "      <td>Ligne directe :</td>\r\n"
      "      <td><b>(+  33) 01 23 45 67 89</b></td>\r\n"
      "   </tr>\r\n"
      "   <tr>\r\n"
      "      <td>Portable :</td>\r\n"
      "      <td><b>06 11 22 33 44</b></td>\r\n"
      "   </tr>\r\n"
      "</table>\r\n"
      "<br><br>\r\n"
      "<p><b>Administration Relais VELARIN</b></p>\r\n"
      "<table>\r\n"
      "   <tr>\r\n"
      "      <td>Version du logiciel :</td>\r\n"
      "      <td><b>VELARIN 2024.1.3.12 (64bit)</b></td>\r\n"
      "   </tr>\r\n"
      "</table>\r\n"
      "<br><br>\r\n"
      "<p>Description du problème :</p>\r\n"
      "<p><b>Bonjour,<br>\r\n"
      "Le relais refuse l'acc&egrave;s &lt; 5 minutes : &laquo; &eacute;t&eacute; &raquo;.</b></p>\r\n"
      "  </body>\r\n"
      "</html>";
  EXPECT_EQ(ChaineVersUtf8(c->CorpsHtml()), LAttendu);

  // A reference of another kind replaces the customer number; hosted; no establishment number; no subject.
  c->SetTypeDeVersion(u"CONTRAT-42");
  // Hosting shows in two places: "(Hébergé)" after the reference and the value True in the heberge
  // meta line.
  c->SetVersionHebergee(true);
  // A number made of spaces counts as missing, so both its table row and its meta line must
  // disappear.
  c->SetRneEtablissement(u"  ");
  // Without an object, the subject stops after SAV and leaves no dangling separator.
  c->SetObjetDemande(u"");
  EXPECT_EQ(c->Sujet(), u"VELARIN - CONTRAT-42 - SAV");
  const std::string LCorps = ChaineVersUtf8(c->CorpsHtml());
  EXPECT_NE(LCorps.find("<td><b>CONTRAT-42 (Hébergé)</b></td>"), std::string::npos);
  EXPECT_NE(LCorps.find("<meta name=\"heberge\" content=\"True\">"), std::string::npos);
  // This searches the entire body in lower case, so the texts set by Remplir must not contain the
  // letters "rne" in a row, or the check fails for an unrelated reason.
  EXPECT_EQ(LCorps.find("rne"), std::string::npos);
  EXPECT_EQ(LCorps.find("RNE :"), std::string::npos);
}

TEST_F(CourrierAssistance, LignesLonguesCoupees) {
  auto c = Nouveau();
  Remplir(*c);
  // One input line of 2491 characters. The é turns into the 8 characters of &eacute;, so 2498
  // characters must be spread over several output lines.
  c->Description() = {String(1500, u'a') + u"é" + String(990, u'b')};
  const String LCorps = c->CorpsHtml();
  size_t LDebut = 0, LMax = 0;
  // LDebut is the start of the current line and p the position of its CRLF, so p - LDebut is the
  // line's length without the line end. The text after the last CRLF is not measured.
  for (size_t p = LCorps.find(u"\r\n"); p != String::npos; p = LCorps.find(u"\r\n", LDebut)) {
    LMax = std::max(LMax, p - LDebut);
    LDebut = p + 2;
  }
  EXPECT_LE(LMax, CLongueurMaxLigneCourrierAssistance);
  EXPECT_NE(LCorps.find(u"&eacute;"), String::npos) << "an entity is never cut";
  // Removing every CR and LF must give back the text in one piece. This proves that a cut adds a
  // line break and nothing else, and that no character is lost or replaced.
  String LSansCoupure = LCorps;
  std::erase(LSansCoupure, u'\r');
  std::erase(LSansCoupure, u'\n');
  EXPECT_NE(LSansCoupure.find(String(1500, u'a') + u"&eacute;" + String(990, u'b')), String::npos);
}

TEST_F(CourrierAssistance, VerificationConformite) {
  // Each case alters one aspect of a complete question and names the error expected. The cases
  // that expect TECIAucun mark the limits of a rule, such as one telephone being enough or several
  // recipients being accepted.
  const struct {
    const char* Nom;
    std::function<void(TCourrierAssistance&)> Modifier;
    TypeErreurConformiteInfos Attendu;
  } LCas[] = {
      {"complet", [](TCourrierAssistance&) {}, TECIAucun},
      {"base absente",
       [](TCourrierAssistance& c) {
         // The database is wanted and its file does not exist, which is the error. Wanting one
         // without naming a file, two cases below, is not.
         c.SetAvecBase(true);
         c.SetNomBase(u"/nulle/part/base.vel");
       },
       TECIBase},
      {"base absente mais en memoire",
       [](TCourrierAssistance& c) {
         c.SetNomBase(u"/nulle/part/base.vel");
         // The same missing path is accepted here because the database is to be sent from memory,
         // so no file has to exist.
         c.SetEnvoiBaseMemoire(true);
       },
       TECIAucun},
      {"base voulue sans nom", [](TCourrierAssistance& c) { c.SetAvecBase(true); }, TECIAucun},
      {"description vide",
       [](TCourrierAssistance& c) {
         // Lines that are empty or hold spaces alone count as no description, even though the list
         // itself has two entries.
         c.Description() = {u"  ", u""};
       },
       TECIDescription},
      {"sans nom", [](TCourrierAssistance& c) { c.SetNomExpediteur(u"  "); }, TECINomExpediteur},
      {"sans telephone",
       [](TCourrierAssistance& c) {
         // Both numbers have to be cleared to get the error: the next case clears this one alone
         // and passes with the mobile number.
         c.SetTelephone({});
         c.SetPortable({});
       },
       TECITelephone},
      {"portable seul", [](TCourrierAssistance& c) { c.SetTelephone({}); }, TECIAucun},
      {"adresse sans domaine", [](TCourrierAssistance& c) { c.SetAdresseExpediteur(u"anne.martin@"); }, TECIEmail},
      {"sans adresse", [](TCourrierAssistance& c) { c.SetAdresseExpediteur(u""); }, TECIEmail},
      {"sans destinataire", [](TCourrierAssistance& c) { c.SetEmailContact(u""); }, TECIEmail},
      {"deux destinataires", [](TCourrierAssistance& c) { c.SetEmailContact(u"a@b.example; c@d.example"); }, TECIAucun},
  };
  for (const auto& l : LCas) {
    SCOPED_TRACE(l.Nom);
    // A new request for each case. Sender details survive from one request to the next, so Remplir
    // must run before Modifier to overwrite what the previous case left.
    auto c = Nouveau();
    Remplir(*c);
    l.Modifier(*c);
    EXPECT_EQ(c->VerificationConformiteInfos(), l.Attendu);
  }
}

TEST_F(CourrierAssistance, CoordonneesConserveesEntreDeuxQuestions) {
  {
    // The inner scope destroys this request before the second one is built, so whatever the second
    // one returns has been read from the settings.
    auto c = Nouveau();
    // With no strategy calculator declared, a new request uses the web route.
    EXPECT_EQ(c->MethodeEnvoi(), TCourrierAssistance::me_Http);
    EXPECT_TRUE(c->TelephoneDirect());
    EXPECT_FALSE(c->VersionHebergee());
    EXPECT_EQ(c->EmailContact(), u"sav@siege.example");
    EXPECT_EQ(c->EmailParDefaut(), u"sav@siege.example");
    Remplir(*c);
    c->SetVersionHebergee(true);
    c->SetTelephoneDirect(false);
    TypeTelephone p;
    // This object has a prefix and no number. Passed to SetPortableInd, it must change the prefix
    // alone: the number read back is still the one from Remplir, and "(+39)" is reduced to 39.
    p.SetIndicatif(u"(+39)");
    c->SetPortableInd(p);
  }
  auto c = Nouveau();
  EXPECT_EQ(c->NumeroClient(), u"123456");
  EXPECT_TRUE(c->VersionHebergee());
  EXPECT_EQ(c->NomEtablissement(), u"Collège Jean <Moulin> & Cie");
  EXPECT_EQ(c->RneEtablissement(), u"0751234A");
  EXPECT_EQ(c->NomExpediteur(), u"Anne Martin");
  // Stored in normalised form: the digits without the spaces typed.
  EXPECT_EQ(c->Telephone().Numero(), u"0123456789");
  EXPECT_EQ(c->Telephone().Indicatif(), u"33");
  EXPECT_EQ(c->Portable().Numero(), u"0611223344");
  EXPECT_EQ(c->Portable().Indicatif(), u"39");
  EXPECT_FALSE(c->TelephoneDirect());
  // Per request: not kept.
  EXPECT_EQ(c->ObjetDemande(), u"");
  EXPECT_TRUE(c->Description().empty());
  EXPECT_EQ(c->AdresseExpediteur(), u"");
  // Reads the registry directly, which fixes the stored form of a true value as "1" and not just
  // the round trip through the class.
  EXPECT_EQ(TRegistre().LireUserClef(c->CleRegistre(), u"VersionHebergee"), u"1");
  // The product, the country and the year of the version are part of the key, so each such
  // combination keeps its own details.
  EXPECT_EQ(c->CleRegistre(),
            u"Software\\Orvik Tessaline\\InfoCourrierAssistance\\VELARIN\\FR\\" + FInfo->GetAnneeVersion());
}

TEST_F(CourrierAssistance, MethodeSelonLaStrategie) {
  // The web route needs a service address to be available. This test sends nothing, so the address
  // is never contacted.
  Ecrire(CValeurUrlAssistance, "http://127.0.0.1:9/assistance/v1/");
  TRegistre LRegistre;
  auto c = Nouveau();
  // The choice is made on one request and read by the others while this one is still alive, so it
  // does not wait for its destruction to be stored. The forced cases must ignore it and the cases
  // that permit a choice must return it.
  c->SetMethodeEnvoi(TCourrierAssistance::me_Smtp);
  const struct {
    const char* Nom;
    TypeStrategieMethodeEnvoiCA Strategie;
    TRef<ICalculateurStrategieApplicativeMethodeEnvoiCA> Calculateur;
    TypeStrategieMethodeEnvoiCA StrategieAttendue;
    TCourrierAssistance::TypeMethodeEnvoi Attendue;
  } LCas[] = {
      {"forcee", SME_ForcerEnvoiHttp, nullptr, SME_ForcerEnvoiHttp, TCourrierAssistance::me_Http},
      {"choix", SME_PermettreChoix, nullptr, SME_PermettreChoix, TCourrierAssistance::me_Smtp},
      {"applicative sans calculateur", SME_Applicative, nullptr, SME_ForcerEnvoiHttp, TCourrierAssistance::me_Http},
      {"applicative avec calculateur", SME_Applicative,
       NouveauRef<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_PermettreChoix), SME_PermettreChoix,
       TCourrierAssistance::me_Smtp},
  };
  for (const auto& l : LCas) {
    SCOPED_TRACE(l.Nom);
    // Declaring null matters as much as declaring a calculator: it makes sure the case without one
    // does not use another left in place.
    DeclarerCalculateurStrategieMethodeEnvoiCA(l.Calculateur.Get());
    TCourrierAssistance m(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false), l.Strategie);
    m.Init();
    // The applicative strategy is resolved during initialisation and is not returned as such: it
    // becomes the calculator's answer, or the forced web route when there is no calculator.
    EXPECT_EQ(m.StrategieMethodeEnvoi(), l.StrategieAttendue);
    EXPECT_EQ(m.MethodeEnvoi(), l.Attendue);
  }
  // Choosing the web route without the service's address gives the e-mail route.
  Ecrire(CValeurUrlAssistance, "");
  TCourrierAssistance m(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false), SME_PermettreChoix);
  m.Init();
  // The setter is asked for the web route, yet the getter must return the e-mail route, because
  // the address was emptied before this request was built.
  m.SetMethodeEnvoi(TCourrierAssistance::me_Http);
  EXPECT_EQ(m.MethodeEnvoi(), TCourrierAssistance::me_Smtp);
}

TEST_F(CourrierAssistance, QuestionEnvoyeeParSmtp) {
  essai_smtp::PreparerPki();
  essai_smtp::TServeur LServeur("--tls starttls");
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<TGestionnaireMethodeEnvoiEMail> LGestionnaire = NouveauRef<TGestionnaireMethodeEnvoiEMail>(
      TRef<IInstanciateurConvertisseurEMail>(NouveauRef<TInstanciateurConvertisseurStandard>()).Get(), nullptr);
  LGestionnaire->AjouterConstructeur(
      TRef<IConstructeurMethodeEnvoiEMail>(NouveauRef<TConstructeurMethodeSmtpAsync>(LAttente.Get())).Get());
  // Declared before the request is built, so that its strategy permits a choice. Without a
  // calculator the web route is forced and the me_Smtp set below would have no effect.
  DeclarerCalculateurStrategieMethodeEnvoiCA(
      TRef<ICalculateurStrategieApplicativeMethodeEnvoiCA>(
          NouveauRef<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_PermettreChoix))
          .Get());
  // One piece to send, one not selected and one selected but unavailable. The attachment list read
  // back must hold the first alone.
  auto c = Nouveau({NouveauRef<TPieceJointeEssai>(u"CaptureEcran.png", "\x89PNG image", true, true),
                    NouveauRef<TPieceJointeEssai>(u"journal.txt", "non choisi", true, false),
                    NouveauRef<TPieceJointeEssai>(u"absente.txt", "absente", false, true)});
  Remplir(*c);
  // Copied as is, this line break would start a Bcc header of its own. The CR and the LF must each
  // be replaced, by a space in the subject and by an underscore in X-NClient, and the parsed mail
  // must have no Bcc.
  c->SetNumeroClient(u"123\r\nBcc: victime@exemple.fr");
  c->SetMethodeEnvoi(TCourrierAssistance::me_Smtp);
  // Captures the server and the manager by reference. Both are declared before the request, so
  // they are destroyed after it.
  c->Parametres = [&] {
    TypeParametresSmtp p;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Anne Martin", u"anne.martin@college.example");
    e.Confirmes = true;
    e.EnvoyerSurLeServeur = false;
    p.ComptesExpediteur.AjouterInfoExpediteur(e);
    p.ComptesExpediteur.EnvoyerSurLeServeur = false;
    p.ConfigSmtp.NomServeur = u"localhost";
    // The port is asked of the running server and not fixed in the test.
    p.ConfigSmtp.PortTcpServeur = LServeur.Port();
    p.ConfigSmtp.TimeOut = 5000;
    p.ConfigSmtp.Confirmes = true;
    return LGestionnaire->ParametresEmail(p);
  };
  // Stops here if the route is not SMTP, since everything below reads what the test server
  // received.
  ASSERT_EQ(c->MethodeEnvoi(), TCourrierAssistance::me_Smtp);
  EXPECT_TRUE(c->VerifierConnectionInternet());
  EXPECT_TRUE(c->EnvoyerMailAssistance());
  // Must hold before the mail is read: the envelope and the mail are numbered from 1, and the
  // single mail is number 1.
  ASSERT_EQ(LServeur.NombreCourriers(), 1u);
  EXPECT_NE(LServeur.Enveloppe(1).find("a sav@siege.example\n"), std::string::npos) << LServeur.Enveloppe(1);
  // The received mail is read by Python's own parser, so the headers and attachments are judged
  // independently of the code that wrote them.
  const std::string LLu = oracle::Executer(
      "/usr/bin/python3 -c \"import email,email.policy,sys; m=email.message_from_bytes(open(sys.argv[1],'rb').read(),"
      "policy=email.policy.default); print(m['Subject']); print(m['To']); print(m['X-NClient']); "
      "print(m['X-Gamme']); print(m['X-PaysDistribution']); print(m['X-LangueLogiciel']); print(m['Bcc']); "
      "print([p.get_filename() for p in m.iter_attachments()]); "
      "print(m.get_body(('html',)).get_content().count('Anne Martin'))\" {}",
      LServeur.Courrier(1));
  // One printed value per line, in the order of the script. None is the absent Bcc, and the final
  // 1 means the sender's name appears once in the HTML part.
  EXPECT_EQ(LLu,
            "VELARIN - Client : 123  Bcc: victime@exemple.fr - SAV - Impossible de se connecter\n"
            "sav@siege.example\n123__Bcc: victime@exemple.fr\nVELARIN\nFR\nfr-FR\nNone\n['CaptureEcran.png']\n1\n");
}

TEST_F(CourrierAssistance, ConnexionSmtpEchoueeEtParametresIncomplets) {
  std::vector<String> LMessages;
  // Captures the messages instead of displaying them. The vector is declared first so that it
  // outlives the hook that writes to it.
  const TCrochetTemporaire LService(DefinirServiceMessageSimple,
                                    [&](const String& AMessage, const String&, int32_t, uint32_t) {
                                      LMessages.push_back(AMessage);
                                      return 0;
                                    },
                                    {});
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<TGestionnaireMethodeEnvoiEMail> LGestionnaire = NouveauRef<TGestionnaireMethodeEnvoiEMail>(
      TRef<IInstanciateurConvertisseurEMail>(NouveauRef<TInstanciateurConvertisseurStandard>()).Get(), nullptr);
  LGestionnaire->AjouterConstructeur(
      TRef<IConstructeurMethodeEnvoiEMail>(NouveauRef<TConstructeurMethodeSmtpAsync>(LAttente.Get())).Get());
  auto c = Nouveau();
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp e;
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Anne Martin", u"anne.martin@college.example");
  e.Confirmes = true;
  e.EnvoyerSurLeServeur = false;
  p.ComptesExpediteur.AjouterInfoExpediteur(e);
  p.ComptesExpediteur.EnvoyerSurLeServeur = false;
  p.ConfigSmtp.NomServeur = u"localhost";
  p.ConfigSmtp.PortTcpServeur = 9;  // nothing listens there
  p.ConfigSmtp.TimeOut = 5000;
  p.ConfigSmtp.Confirmes = true;
  EXPECT_FALSE(c->TestConnectionInternet(LGestionnaire->ParametresEmail(p), nullptr));
  // A failure must be reported once, and the checks below need that first message to exist.
  ASSERT_EQ(LMessages.size(), 1u);
  // The cause between the parentheses depends on the system, so the fixed beginning and the fixed
  // end are checked separately.
  EXPECT_EQ(LMessages[0].rfind(u"La connexion avec le serveur SMTP a échoué (", 0), 0u) << ChaineVersUtf8(LMessages[0]);
  EXPECT_NE(LMessages[0].find(u").\r\nVeuillez compléter vos paramètres de connexion."), String::npos);
  // The first LF minus one is the position of its CR. If the rest of the message from there is
  // exactly the closing sentence, no line break comes earlier, inside the cause.
  EXPECT_EQ(LMessages[0].substr(LMessages[0].find(u'\n') - 1), u"\r\nVeuillez compléter vos paramètres de connexion.")
      << "the cause on one line";
  // Emptied so that the next count concerns the second attempt alone.
  LMessages.clear();
  // Empty parameters lead to a different message, which says they are incomplete and not that a
  // connection failed.
  EXPECT_FALSE(c->TestConnectionInternet(TypeParametresEmail{}, nullptr));
  ASSERT_EQ(LMessages.size(), 1u);
  EXPECT_EQ(LMessages[0], u"Les paramètres d'envoi des e-mails sont incomplets.");
}

TEST_F(CourrierAssistance, QuestionEnvoyeeAuServiceWeb) {
  TPairAssistance LPair;
  Ecrire(CValeurUrlAssistance, ChaineVersUtf8(LPair.Adresse("/u0/assistance/v1/")));
  // 300000 bytes exceed one block of 262144, so the piece travels in two requests: bytes 0 to
  // 262143, then the remaining 37856.
  auto c = Nouveau({NouveauRef<TPieceJointeEssai>(u"CaptureEcran.png", std::string(300000, 'p'), true, true),
                    NouveauRef<TPieceJointeEssai>(u"journal.txt", "non choisi", true, false)});
  Remplir(*c);
  ASSERT_EQ(c->MethodeEnvoi(), TCourrierAssistance::me_Http);
  EXPECT_TRUE(c->EnvoyerMailAssistance());
  const auto LRecues = LPair.Requetes();
  // Two blocks of the attachment and one message. The unselected piece adds no request.
  ASSERT_EQ(LRecues.size(), 3u);
  EXPECT_EQ(LRecues[0].Entete("X-Upload-Content-Name"), "CaptureEcran.png");
  EXPECT_EQ(LRecues[0].Entete("Content-Range"), "bytes 0-262143/300000");
  // The message comes last, after the upload of the piece that it refers to by identifier.
  const TypeRequeteRecue& m = LRecues[2];
  EXPECT_EQ(m.Chemin, "/u0/assistance/v1/Mail");
  // Searched as one string, so the order of the fields and the absence of spaces between them are
  // checked along with the values.
  EXPECT_NE(m.Corps.find("\"AdresseExpediteur\":\"anne.martin@college.example\",\"AdresseDestinataire\":\"sav@siege."
                         "example\",\"ClientId\":\"123456\",\"NomProduit\":\"VELARIN\",\"Sujet\":\"VELARIN - Client : "
                         "123456 - SAV - Impossible de se connecter\",\"Corps\":\"<!DOCTYPE"),
            std::string::npos)
      << m.Corps;
  EXPECT_NE(m.Corps.find("\"PiecesJointes\":[{\"Nom\":\"CaptureEcran.png\",\"Identifiant\":\"id-CaptureEcran.png\"}]"),
            std::string::npos);
  EXPECT_EQ(m.Corps.find("journal.txt"), std::string::npos);
}

TEST_F(CourrierAssistance, LanceurSansFormeOuAnnule) {
  auto Lancer = [this] {
    return TCourrierAssistanceUtile::Lancer(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false), nullptr,
                                            nullptr, {}, objSansBaseJointe);
  };
  // No form is declared at this point, and the launcher must answer false by itself.
  EXPECT_FALSE(Lancer()) << "without a form nothing is sent";
  int LAppels = 0;
  // The form receives what the launcher was given: the option and the null token manager arrive
  // unchanged.
  DeclarerEditionCourrierAssistance(
      [&](TCourrierAssistanceUtile& c, TypeOptionBaseJointe o, IGestionnaireListeTokenSAV* g, int32_t&) {
        ++LAppels;
        EXPECT_EQ(o, objSansBaseJointe);
        EXPECT_EQ(g, nullptr);
        EXPECT_FALSE(c.EnvoiBaseMemoire());
        // Changed before declining, to check below that the detail is kept although nothing is
        // sent.
        c.SetNomExpediteur(u"Tapé avant d'annuler");
        return false;
      });
  EXPECT_FALSE(Lancer());
  EXPECT_EQ(LAppels, 1);
  // A new request reads the name back, so cancelling gives up the sending and not the sender's
  // details typed.
  EXPECT_EQ(Nouveau()->NomExpediteur(), u"Tapé avant d'annuler");
}

namespace {

// A host's database: a file given by the test, zipped as fixed bytes for the days asked.
class TInfoBaseEssai : public TImplemente<TObjetInterfacable, IInfoBasePourEnvoiAssistance> {
 public:
  explicit TInfoBaseEssai(String AChemin) : TImplemente(true), FChemin(std::move(AChemin)) {}
  bool BaseOuverte() override { return true; }
  String CheminBase() override { return FChemin; }
  TypeVersion VersionDeLaBase() override { return TypeVersion{2023, 0, 1, 0}; }
  String NomEtablissementBase() override { return u"Lycée Victor Hugo"; }
  String RneEtablissementBase() override { return u"0330001A"; }
  // Left empty so that the customer number below identifies the customer, and not a reference of
  // another kind.
  String TypeDeVersionBase() override { return u""; }
  String NumeroClientBase() override { return u"778899"; }
  bool BaseHebergee() override { return false; }
  // Refuses the in-memory zip, so a test that gets bytes has gone through ZipperFichierBase.
  bool ZipperBaseEnMemoire(int32_t, const String&, TBytes&) override { return false; }
  bool ZipperFichierBase(int32_t ANombreJours, const String& ANomBase, const String&, bool, TBytes& AOctets) override {
    Jours = ANombreJours;
    // The content repeats the name received. The test can then tell from the uploaded bytes which
    // file was asked for, without a real archive.
    const std::string t = "PK zip of " + ChaineVersUtf8(ANomBase);
    AOctets.assign(t.begin(), t.end());
    return true;
  }
  void ParametresChoixBase(String& AExtension, String& AEmplacement, String& AFiltre) override {
    AExtension = u"vel";
    AEmplacement = u"/srv/bases";
    AFiltre = u"Bases (*.vel)|*.vel";
  }
  // Public so the test can read the number of days that reached the host. It stays 0 until
  // ZipperFichierBase is called.
  int32_t Jours = 0;

 private:
  String FChemin;
};

}  // namespace

TEST_F(CourrierAssistance, CopieDeLaBaseZippeeEtJointe) {
  TPairAssistance LPair;
  Ecrire(CValeurUrlAssistance, ChaineVersUtf8(LPair.Adresse("/u0/assistance/v1/")));
  const std::string LDossier = CreerDossierTemporaireEssai("base");
  const std::string LChemin = LDossier + "/Base élèves.vel";
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before the request looks at it.
  std::ofstream(LChemin) << "base";
  TRef<TInfoBaseEssai> LInfo = NouveauRef<TInfoBaseEssai>(Utf8VersChaine(LChemin));
  TCourrierAssistanceUtile c(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false), LInfo, {});
  c.Init();
  // The host's information fills the customer and the establishment, and the database's file.
  EXPECT_EQ(c.NumeroClient(), u"778899");
  EXPECT_EQ(c.NomEtablissement(), u"Lycée Victor Hugo");
  EXPECT_EQ(c.NomBase(), Utf8VersChaine(LChemin));
  EXPECT_EQ(c.ExtensionBase(), u"vel");
  // Overwrites the customer and the establishment just read from the host, but not the database's
  // file name, which the zip needs.
  Remplir(c);
  c.ZipperBase(false, 3);
  EXPECT_EQ(LInfo->Jours, 3);
  // The name is derived from the database's: "Base élèves.vel" loses its extension and its
  // accents, and the space becomes an underscore.
  EXPECT_EQ(c.NomFichierZip(), c.RepertoireTempAssistance() + u"/Base_eleves.zip");
  // This row depends on a database being joined: the reference body, built without one, does not
  // have it.
  EXPECT_NE(c.CorpsHtml().find(u"Version de la base :"), String::npos);
  EXPECT_TRUE(c.EnvoyerMailAssistance());
  const auto LRecues = LPair.Requetes();
  // The zip is small enough for a single block, so there is one upload and then the message.
  ASSERT_EQ(LRecues.size(), 2u);
  EXPECT_EQ(LRecues[0].Entete("X-Upload-Content-Name"), "Base_eleves.zip");
  EXPECT_EQ(LRecues[0].Corps, "PK zip of " + LChemin);
  // A zip named outside the request's own folder is never joined.
  c.SetNomFichierZip(Utf8VersChaine(LChemin));
  // The refused file does not make the sending fail: the question leaves without it.
  EXPECT_TRUE(c.EnvoyerMailAssistance());
  // The two requests of the first sending plus one, the new message without an upload.
  EXPECT_EQ(LPair.Requetes().size(), 3u) << "only the message";
}

TEST(CourrierAssistanceUtile, NomDuZip) {
  // The folder and the extension are dropped, accented letters lose their accents, spaces become
  // underscores and .zip is added.
  EXPECT_EQ(TCourrierAssistanceUtile::NomZipPourBase(u"/srv/bases/Base élèves 2026.vel"), u"Base_eleves_2026.zip");
  // A name without a folder or an extension is kept whole before .zip is added.
  EXPECT_EQ(TCourrierAssistanceUtile::NomZipPourBase(u"base"), u"base.zip");
}
