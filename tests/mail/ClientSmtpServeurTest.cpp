// The SMTP client against a real server on loopback (aiosmtpd, started by the
// test; a certificate authority and a server certificate made by the test).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../support/Oracle.h"
#include "ServeurSmtpEssai.h"
#include "base/Exceptions.h"
#include "mail/ClientSmtp.h"

namespace {

// Runs whole dialogues with a real server process, with and without TLS, and compares the client's
// account with what the server stored. The callback hands out batches of mails and records errors,
// issues and traces; Config turns the word given to the server's --tls option into the matching
// client settings. A test starts the server, fills Lots, builds the client on the server's port
// and calls EnvoyerTout, which returns once the dialogue is over. Enveloppe and Courrier then show
// the server's side, numbered from 1 in the order of the mails it accepted.
class TCallBackReel : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackReel() : TImplemente(true) {}
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    ACourriers.clear();
    // One batch is given per request, from the front. When Lots is exhausted the list stays empty,
    // and the client takes that as the end of the work.
    if (!Lots.empty()) {
      ACourriers = std::move(Lots.front());
      Lots.erase(Lots.begin());
    }
  }
  void TraiterTrace(const String& ATrace) override {
    Traces += ChaineVersUtf8(ATrace) + "\n";
    // The hook is optional, and calling an empty std::function would throw. It runs inside the
    // client's own call, after the trace is recorded, so it must not block.
    if (SurTrace) SurTrace(ATrace);
  }
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(ChaineVersUtf8(AErreur)); }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    Issues.push_back("echec " + ChaineVersUtf8(ACourrier.Objet) + ": " + ChaineVersUtf8(AErreur));
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Issues.push_back("succes " + ChaineVersUtf8(ACourrier.Objet));
  }
  // Batches still to be given. The inner lists matter: two mails in one batch and two batches of
  // one mail take different paths through the supply.
  std::vector<TypeCourriersSmtp> Lots;
  std::string Traces;
  std::vector<std::string> Erreurs;
  std::vector<std::string> Issues;
  // Lets a test act at a precise moment of the dialogue, recognised by its trace.
  std::function<void(const String&)> SurTrace;
};

TypeCourrierSmtp CourrierServeur(const char16_t* AObjet, const std::vector<String>& ADestinataires,
                                 StringView ADonnees) {
  TypeDestinatairesEMail d;
  for (auto& a : ADestinataires) d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  return TypeCourrierSmtp::Create(u"id", TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr"), d, AObjet, false,
                                  ADonnees, u"");
}

// ATls takes the same words as the server: "none" sets SansChiffrement, "implicit" sets
// TLSImplicite, and "starttls" leaves both false. Credentials of both kinds are filled in whatever
// AGenre says, so a test switches mechanism with that argument alone.
TypeConfigSmtp Config(uint16_t APort, const std::string& ATls, TypeGenreAuthentificationSmtp AGenre, bool AAuth) {
  TypeConfigSmtp c;
  c.NomServeur = u"localhost";
  c.PortTcpServeur = APort;
  c.SansChiffrement = ATls == "none";
  c.TLSImplicite = ATls == "implicit";
  c.Confirmes = true;
  c.TimeOut = 5000;
  c.AvecAuthentification = AAuth;
  c.GenreAuthentification = AGenre;
  c.Identifiant = TypeLoginChiffre::Create(u"alice");
  // The accented letter tells encodings apart: é is the single byte E9 in CP1252 but C3 A9 in
  // UTF-8, so a password sent in the wrong one would not match.
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret é");
  c.ConfigOAuth.PointTermJeton = u"https://jeton";
  c.ConfigOAuth.PointTermAutorisation = u"https://auth";
  c.ConfigOAuth.Etendue = u"smtp";
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton-42");
  return c;
}

class ClientSmtpServeur : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, whereas FCallBack is new for each test because
  // gtest builds a new fixture object each time.
  static void SetUpTestSuite() { essai_smtp::PreparerPki(); }
  TRef<TCallBackReel> FCallBack = NouveauRef<TCallBackReel>();
};

}  // namespace

TEST_F(ClientSmtpServeur, ChiffrementEtMecanismes) {
  struct {
    const char* Nom;
    const char* Tls;
    const char* Mecanismes;
    TypeGenreAuthentificationSmtp Genre;
    // Searched in the traces, where what follows the mechanism's name is masked by asterisks.
    // LOGIN has nothing to mask on its first line, so its line end shows instead.
    const char* CommandeAttendue;
  } const LCas[] = {
      {"STARTTLS et PLAIN", "starttls", "", gasIdentifiantMotDePasse, ">> AUTH PLAIN ********"},
      {"TLS implicite et LOGIN (CP1252)", "implicit", "LOGIN", gasIdentifiantMotDePasse, ">> AUTH LOGIN<cr><lf>"},
      {"STARTTLS et OAUTHBEARER", "starttls", "", gasOAuth, ">> AUTH OAUTHBEARER ********"},
      {"TLS implicite et XOAUTH2", "implicit", "XOAUTH2", gasOAuth, ">> AUTH XOAUTH2 ********"},
  };
  for (const auto& cas : LCas) {
    SCOPED_TRACE(cas.Nom);
    std::string LOptions = std::string("--tls ") + cas.Tls + " --auth --pipelining";
    // The option is added only for the cases that name their mechanisms.
    if (*cas.Mecanismes) LOptions += std::string(" --mecanismes ") + cas.Mecanismes;
    essai_smtp::TServeur LServeur(LOptions);
    auto LCallBack = NouveauRef<TCallBackReel>();
    // Two batches of one mail each, so the client has to come back for more within the same
    // connection. The first body holds what the transfer must protect: ".point" travels as
    // "..point", and the lone "." after a bare LF travels as "..", otherwise it would end the data
    // early.
    LCallBack->Lots = {{CourrierServeur(u"un", {u"x@y.fr"}, u"Subject: un\r\n\r\n.point\r\nnu\n.\nfin\r\n")},
                       {CourrierServeur(u"deux", {u"z@y.fr", u"w@y.fr"}, u"Subject: deux\r\n\r\nB\r\n")}};
    {
      TClientSmtp c(Config(LServeur.Port(), cas.Tls, cas.Genre, true), LCallBack.Get(), false);
      c.EnvoyerTout();
    }
    EXPECT_TRUE(LCallBack->Erreurs.empty()) << LCallBack->Erreurs[0] << "\n" << LCallBack->Traces;
    // Both mails succeed in one dialogue, in the order in which they were supplied.
    EXPECT_EQ(LCallBack->Issues, (std::vector<std::string>{"succes un", "succes deux"})) << LCallBack->Traces;
    EXPECT_NE(LCallBack->Traces.find(cas.CommandeAttendue), std::string::npos) << LCallBack->Traces;
    EXPECT_NE(LCallBack->Traces.find("Info TLS : TLS 1.3"), std::string::npos);
    EXPECT_NE(LCallBack->Traces.find("(Fin TLS)"), std::string::npos);
    // The data as the server got it: dot-stuffing undone, bare LF made CR LF.
    EXPECT_EQ(LServeur.Courrier(1), "Subject: un\r\n\r\n.point\r\nnu\r\n.\r\nfin\r\n");
    // "login alice" is the server's word that the authentication succeeded, and "tls True" that
    // the mail came over the encrypted channel.
    EXPECT_EQ(LServeur.Enveloppe(1), "de moi@exemple.fr\na x@y.fr\noptions \nlogin alice\ntls True\n");
    // The recipients were given as z then w and come out sorted, in the envelope as in the
    // commands.
    EXPECT_EQ(LServeur.Enveloppe(2), "de moi@exemple.fr\na w@y.fr\na z@y.fr\noptions \nlogin alice\ntls True\n");
    // With PIPELINING, MAIL FROM and both RCPT TO go out in one write.
    EXPECT_NE(LCallBack->Traces.find(">> MAIL FROM: <moi@exemple.fr><cr><lf>\r\nRCPT TO: <w@y.fr><cr><lf>\r\nRCPT TO: "
                                     "<z@y.fr><cr><lf>\n"),
              std::string::npos);
  }
}

// Two ways to write an address beyond ASCII: as it is when the server offers SMTPUTF8, or with the
// domain in its IDNA form when it does not. The second works only because the local part, "jean",
// is plain ASCII.
TEST_F(ClientSmtpServeur, Smtputf8EtIdna) {
  {
    essai_smtp::TServeur LServeur("--tls starttls");
    FCallBack->Lots = {{CourrierServeur(u"un", {u"jérôme@exemple.fr"}, u"Subject: un\r\n\r\nA\r\n")}};
    TClientSmtp c(Config(LServeur.Port(), "starttls", gasIdentifiantMotDePasse, false), FCallBack.Get(), false);
    c.EnvoyerTout();
    EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"succes un"})) << FCallBack->Traces;
    // The option SMTPUTF8 must go with MAIL FROM although the sender is plain ASCII: one recipient
    // beyond ASCII is enough to require it.
    EXPECT_EQ(LServeur.Enveloppe(1), "de moi@exemple.fr\na jérôme@exemple.fr\noptions SMTPUTF8\nlogin \ntls True\n");
  }
  essai_smtp::TServeur LServeur("--tls starttls --sans-utf8");
  // A separate callback, since FCallBack already holds the issue of the first dialogue.
  auto LCallBack = NouveauRef<TCallBackReel>();
  LCallBack->Lots = {{CourrierServeur(u"un", {u"jean@exemple.côte.fr"}, u"Subject: un\r\n\r\nA\r\n")}};
  TClientSmtp c(Config(LServeur.Port(), "starttls", gasIdentifiantMotDePasse, false), LCallBack.Get(), false);
  c.EnvoyerTout();
  EXPECT_EQ(LCallBack->Issues, (std::vector<std::string>{"succes un"})) << LCallBack->Traces;
  const std::string LIdna =
      oracle::Executer("/usr/bin/python3 -c \"print('exemple.côte.fr'.encode('idna').decode())\"", "");
  // The expected domain is computed by Python's codec rather than by the code under test; the
  // substr drops the line break added by print.
  EXPECT_EQ(LServeur.Enveloppe(1),
            "de moi@exemple.fr\na jean@" + LIdna.substr(0, LIdna.find('\n')) + "\noptions \nlogin \ntls True\n");
}

// A recipient refused by the server fails its own mail and leaves the connection open for the next
// one.
TEST_F(ClientSmtpServeur, EchecDUnCourrierPuisLeSuivant) {
  essai_smtp::TServeur LServeur("--tls starttls --refuser bad@y.fr --transferer fwd@y.fr");
  FCallBack->Lots = {{CourrierServeur(u"un", {u"bad@y.fr"}, u"Subject: un\r\n\r\nA\r\n"),
                      CourrierServeur(u"deux", {u"fwd@y.fr"}, u"Subject: deux\r\n\r\nB\r\n")}};
  TClientSmtp c(Config(LServeur.Port(), "starttls", gasIdentifiantMotDePasse, false), FCallBack.Get(), false);
  c.EnvoyerTout();
  // ASSERT rather than EXPECT: the lines below read two elements and must not run on a shorter
  // list.
  ASSERT_EQ(FCallBack->Issues.size(), 2u) << FCallBack->Traces;
  EXPECT_EQ(FCallBack->Issues[0],
            "echec un: Echec de l'échange avec le serveur de messagerie. Message du serveur :\r\n550 5.1.1 "
            "Destinataire inconnu\r\n");
  EXPECT_EQ(FCallBack->Issues[1], "succes deux");  // 251 accepts the recipient
  // RSET makes the server forget the sender of the refused mail before the next MAIL FROM.
  EXPECT_NE(FCallBack->Traces.find(">> RSET<cr><lf>"), std::string::npos);
  // The refused mail takes no number, so the second mail is envelope 1.
  EXPECT_EQ(LServeur.Enveloppe(1), "de moi@exemple.fr\na fwd@y.fr\noptions \nlogin \ntls True\n");
  EXPECT_TRUE(FCallBack->Erreurs.empty());
}

// The interruption is asked from another thread while the client waits for the reply to the data,
// which --delai-donnees is there to hold back.
TEST_F(ClientSmtpServeur, InterruptionPendantLesDonnees) {
  essai_smtp::TServeur LServeur("--tls starttls --delai-donnees 0.3");
  FCallBack->Lots = {{CourrierServeur(u"un", {u"x@y.fr"}, u"Subject: un\r\n\r\nA\r\n"),
                      CourrierServeur(u"deux", {u"z@y.fr"}, u"Subject: deux\r\n\r\nB\r\n")}};
  TClientSmtp c(Config(LServeur.Port(), "starttls", gasIdentifiantMotDePasse, false), FCallBack.Get(), false);
  std::thread LAutre;
  // The prefix must match one trace only: assigning to a std::thread that is still joinable ends
  // the program. The mail "deux" is not written in this test, and its subject would not match
  // anyway.
  FCallBack->SurTrace = [&](const String& t) {
    // Once the data is written, another thread asks for the interruption.
    if (t.rfind(u">> Subject: un", 0) == 0) LAutre = std::thread([&] { c.DemanderInterruption(u"essai"); });
  };
  c.EnvoyerTout();
  // Joined before the locals go, since destroying a joinable thread ends the program too; the test
  // on joinable covers the case where the trace never came.
  if (LAutre.joinable()) LAutre.join();
  EXPECT_EQ(FCallBack->Erreurs,
            (std::vector<std::string>{"L'envoi de courriers électroniques a été interrompu (essai)"}));
  // The first mail fails although its data was written: without the server's reply its delivery is
  // not confirmed.
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: ", "echec deux: "}));
  // An interruption still closes the dialogue properly, with QUIT and the end of TLS, rather than
  // dropping the connection.
  EXPECT_NE(FCallBack->Traces.find(">> QUIT<cr><lf>"), std::string::npos) << FCallBack->Traces;
  EXPECT_NE(FCallBack->Traces.find("(Fin TLS)"), std::string::npos);
}

TEST_F(ClientSmtpServeur, DelaiDepasseEtConnexionImpossible) {
  {
    essai_smtp::TServeur LServeur("--muet");
    FCallBack->Lots = {{CourrierServeur(u"un", {u"x@y.fr"}, u"Subject: un\r\n\r\nA\r\n")}};
    TypeConfigSmtp LConfig = Config(LServeur.Port(), "none", gasIdentifiantMotDePasse, false);
    // Short, because the test waits for the whole of it.
    LConfig.TimeOut = 200;
    TClientSmtp c(LConfig, FCallBack.Get(), false);
    c.EnvoyerTout();
    EXPECT_EQ(FCallBack->Erreurs,
              (std::vector<std::string>{"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."}));
    EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: "}));
  }
  // Nothing listens on that port any more.
  const uint16_t LPortLibre = essai_smtp::TServeur("--muet").Port();
  // The port was read from a temporary server destroyed at the end of that statement.
  auto LCallBack = NouveauRef<TCallBackReel>();
  LCallBack->Lots = {{CourrierServeur(u"un", {u"x@y.fr"}, u"Subject: un\r\n\r\nA\r\n")}};
  TClientSmtp c(Config(LPortLibre, "none", gasIdentifiantMotDePasse, false), LCallBack.Get(), false);
  c.EnvoyerTout();
  ASSERT_EQ(LCallBack->Erreurs.size(), 1u) << LCallBack->Traces;
  // Only the system's part of the message is searched.
  EXPECT_NE(LCallBack->Erreurs[0].find("Connection refused"), std::string::npos) << LCallBack->Erreurs[0];
  EXPECT_EQ(LCallBack->Issues, (std::vector<std::string>{"echec un: "}));
}

// Nothing is supplied, so the client goes to QUIT without a mail. The server then leaves the
// connection open, and the client has to close it by itself: the lapse is traced but is not an
// error, as the work was done.
TEST_F(ClientSmtpServeur, ServeurQuiNeFermePasApresQuit) {
  essai_smtp::TServeur LServeur("--sans-fermeture");
  TClientSmtp c(Config(LServeur.Port(), "none", gasIdentifiantMotDePasse, false), FCallBack.Get(), false);
  c.EnvoyerTout();
  EXPECT_TRUE(FCallBack->Erreurs.empty());
  EXPECT_NE(FCallBack->Traces.find(">> QUIT<cr><lf>"), std::string::npos);
  EXPECT_NE(FCallBack->Traces.find("Délai d'attente dépassé"), std::string::npos);
}

TEST_F(ClientSmtpServeur, Decouverte) {
  essai_smtp::TServeur LServeur("--tls starttls --auth --mecanismes XOAUTH2");
  // The settings start out wrong on purpose, with no authentication and the password kind, so the
  // values read back can only come from the discovery.
  TypeConfigSmtp LConfig = Config(LServeur.Port(), "starttls", gasIdentifiantMotDePasse, false);
  LConfig.AccepterAnciennesVersionsTLS = true;
  TClientSmtp c(LConfig, FCallBack.Get(), true);
  c.EnvoyerTout();
  EXPECT_TRUE(FCallBack->Erreurs.empty()) << FCallBack->Traces;
  EXPECT_TRUE(c.ConfigSmtp().AvecAuthentification);
  EXPECT_EQ(c.ConfigSmtp().GenreAuthentification, gasOAuth);
  EXPECT_FALSE(c.ConfigSmtp().AccepterAnciennesVersionsTLS);  // TLS 1.3 negotiated
  // Discovery reads what the server announces and leaves: it neither logs in nor sends.
  EXPECT_EQ(FCallBack->Traces.find(">> AUTH"), std::string::npos);
  EXPECT_EQ(FCallBack->Traces.find(">> MAIL"), std::string::npos);
}

// The client connects to "localhost" while the certificate names another host: a known authority
// is not enough, the name must match as well.
TEST_F(ClientSmtpServeur, CertificatDUnAutreNomRefuse) {
  // A certificate of the same authority, for another name.
  essai_smtp::TServeur LServeur("--tls implicit", "autre.exemple");
  FCallBack->Lots = {{CourrierServeur(u"un", {u"x@y.fr"}, u"Subject: un\r\n\r\nA\r\n")}};
  TClientSmtp c(Config(LServeur.Port(), "implicit", gasIdentifiantMotDePasse, false), FCallBack.Get(), false);
  c.EnvoyerTout();
  ASSERT_EQ(FCallBack->Erreurs.size(), 1u) << FCallBack->Traces;
  // Only the start is compared, leaving the detail that follows free to vary.
  EXPECT_EQ(FCallBack->Erreurs[0].rfind("Impossible de sécuriser l'échange avec TLS", 0), 0u) << FCallBack->Erreurs[0];
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: "}));
  // The mail must not reach the server once the certificate is refused.
  EXPECT_EQ(LServeur.NombreCourriers(), 0u);
}
