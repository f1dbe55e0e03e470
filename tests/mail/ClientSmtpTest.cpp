// The SMTP client's task list against scripted server replies, in memory: what
// the client writes after each reply, what it tells its owner, its traces.
#include "mail/ClientSmtp.h"

#include <gtest/gtest.h>

#include "../support/Oracle.h"
#include "base/Exceptions.h"
#include "base/TexteLocale.h"
#include "system/InfosSysteme.h"

namespace {

// Drives the client's dialogue logic without socket, thread or real clock. TClientScripte stands
// in for the channel: Ouvrir plays the connection, Recevoir hands over server bytes, and both
// return what the client wrote in answer, so a test reads as a dialogue. The callback supplies
// batches of mails and records what the owner is told. Events happen only when a test calls them,
// so the order of calls is the scenario: Ouvrir comes first, time moves when Horloge is set and
// VerifierDelai is called, and a requested stop becomes a close when the test calls
// SurFermetureCanal.
class TCallBackEssai : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackEssai() : TImplemente(true) {}
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    // Counted so that a test can tell how often the client asked, including the last request,
    // answered with an empty list.
    ++NbApprovisionnements;
    ACourriers.clear();
    if (!Lots.empty()) {
      // The batch is moved out and its emptied place erased, so the next request gets the
      // following one.
      ACourriers = std::move(Lots.front());
      Lots.erase(Lots.begin());
    }
  }
  void TraiterTrace(const String& ATrace) override { Traces += ChaineVersUtf8(ATrace) + "\n"; }
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(ChaineVersUtf8(AErreur)); }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    Issues.push_back("echec " + ChaineVersUtf8(ACourrier.Objet) + ": " + ChaineVersUtf8(AErreur));
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Issues.push_back("succes " + ChaineVersUtf8(ACourrier.Objet));
  }
  std::vector<TypeCourriersSmtp> Lots;
  int NbApprovisionnements = 0;
  std::string Traces;
  std::vector<std::string> Erreurs;
  std::vector<std::string> Issues;
};

// Replaces the operations that need the outside world: writing, stopping, the time and the state
// of the encryption. The rest is the real client, so the tests exercise its own task list.
class TClientScripte : public TClientSmtp {
 public:
  TClientScripte(const TypeConfigSmtp& AConfig, ICallBackClientSmtp* ACallBack, bool ADecouverte)
      : TClientSmtp(AConfig, ACallBack, ADecouverte, TSansCanal{}) {}
  // The channel opens: what the client writes.
  std::string Ouvrir() {
    SurFinInitialisation();
    // 7 is an arbitrary channel number; Emettre checks that the client gives the same one back
    // when it writes.
    SurOuvertureCanal(7);
    return Prendre();
  }
  // The server's bytes: what the client writes in answer.
  std::string Recevoir(const std::string& ATexte) {
    SurReceptionDonnees(TBytes(ATexte.begin(), ATexte.end()));
    return Prendre();
  }
  // Empties the buffer as it reads it, so a result holds what was written since the last reading
  // and nothing older.
  std::string Prendre() { return std::exchange(Emis, std::string()); }

  std::string Emis;
  int NbEcritures = 0;
  // A stop is noted, not carried out: the object stays usable, and the test calls
  // SurFermetureCanal itself when it wants the consequences of the close.
  bool Arret = false;
  // Stands still until a test moves it, which makes the limits exact to the unit.
  int64_t Horloge = 5000;
  // True by default, so that authentication can be tested with ConfigClaire, where no TLS takes
  // place. Set it to false to see the client refuse.
  bool Chiffre = true;

 protected:
  // Gathers the bytes in order. Nothing goes out and no reply follows by itself.
  void Emettre(uint64_t ACanal, TBytes&& AOctets) override {
    EXPECT_EQ(ACanal, 7u);
    ++NbEcritures;
    Emis.append(AOctets.begin(), AOctets.end());
  }
  void DemanderArret(bool) override { Arret = true; }
  int64_t Maintenant() const override { return Horloge; }
  bool EchangeChiffre() const override { return Chiffre; }
};

// The default body already ends with CR LF, so the expected data is the same text followed by the
// final dot line.
TypeCourrierSmtp Courrier(const char16_t* AObjet, std::vector<String> ADestinataires,
                          StringView ADonnees = u"Subject: x\r\n\r\nBonjour\r\n") {
  TypeDestinatairesEMail d;
  for (auto& a : ADestinataires) d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  return TypeCourrierSmtp::Create(u"id", TypeNomEtAdresseEMail::Create(u"Moi", u"moi@exemple.fr"), d, AObjet, false,
                                  ADonnees, u"");
}

// No encryption, and a time-out of 3000 that the tests on delays count with. The payloads expected
// after AUTH are built from these credentials: a change here means computing them again.
TypeConfigSmtp ConfigClaire(bool AAuth = false, TypeGenreAuthentificationSmtp AGenre = gasIdentifiantMotDePasse) {
  TypeConfigSmtp c;
  c.NomServeur = u"smtp.exemple.fr";
  c.PortTcpServeur = 25;
  c.SansChiffrement = true;
  c.Confirmes = true;
  c.TimeOut = 3000;
  c.AvecAuthentification = AAuth;
  c.GenreAuthentification = AGenre;
  c.Identifiant = TypeLoginChiffre::Create(u"alice");
  c.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret");
  c.ConfigOAuth.PointTermJeton = u"https://jeton";
  c.ConfigOAuth.PointTermAutorisation = u"https://auth";
  c.ConfigOAuth.Etendue = u"smtp";
  c.ConfigOAuth.AvecJetons = true;
  c.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"client");
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton-42");
  return c;
}

// The host name the client announces in EHLO or HELO, computed because it depends on the machine.
std::string Machine() { return ChaineVersUtf8(MinusculesLocale(NomDnsCompletPoste())); }

class ClientSmtpScripte : public ::testing::Test {
 protected:
  TRef<TCallBackEssai> FCallBack = NouveauRef<TCallBackEssai>();
};

}  // namespace

TEST(ClientSmtpFormes, TraceDonneesEtAdresses) {
  // The line end is spelled out, and a real one is added between two lines but not after the last:
  // "A" and "B" give two visible lines with nothing behind them.
  EXPECT_EQ(FormeVisibleSmtp(u"250 OK\r\n"), u"250 OK<cr><lf>");
  EXPECT_EQ(FormeVisibleSmtp(u"A\r\nB\r\n"), u"A<cr><lf>\r\nB<cr><lf>");
  EXPECT_EQ(FormeVisibleSmtp(u"nu\n"), u"nu<lf>");

  // In the result each line ends with CR LF, a leading dot is doubled, and a line with a single
  // dot closes the data. In the case of bare CRs, "b\r\r\n." gives "b", then an empty line, then
  // the last dot doubled to "..", ended by CR LF and followed by the closing dot.
  struct {
    const char* Nom;
    const char16_t* Donnees;
    const char16_t* Attendu;
  } const LCas[] = {
      {"ordinaires", u"A: b\r\n\r\ntexte\r\n", u"A: b\r\n\r\ntexte\r\n.\r\n"},
      {"point en tête", u".debut\r\n", u"..debut\r\n.\r\n"},
      {"ligne d'un point", u"a\r\n.\r\nb\r\n", u"a\r\n..\r\nb\r\n.\r\n"},
      {"LF nus", u"a\n.\nb", u"a\r\n..\r\nb\r\n.\r\n"},
      {"CR nus", u"ligne\r.\r\nb\r\r\n.", u"ligne\r\n..\r\nb\r\n\r\n..\r\n.\r\n"},
      {"CR LF final ajouté", u"a", u"a\r\n.\r\n"},
  };
  for (const auto& c : LCas) EXPECT_EQ(PreparerDonneesSmtp(c.Donnees), c.Attendu) << c.Nom;

  // The flag says whether the address may be written beyond ASCII. Without it the domain can be
  // converted, but the local part has no ASCII form.
  EXPECT_EQ(FormeSmtpAdresse(u"a@b.fr", false), u"<a@b.fr>");
  EXPECT_EQ(FormeSmtpAdresse(u"jérôme@exemple.fr", true), u"<jérôme@exemple.fr>");
  // The domain's ASCII form, checked against Python's IDNA codec.
  const std::string LIdna =
      oracle::Executer("/usr/bin/python3 -c \"print('Exemple.Côte-Été.fr'.lower().encode('idna').decode())\"", "");
  // The domain comes out in lower case, hence the lower() on Python's side, while the local part
  // is left as it is.
  EXPECT_EQ(ChaineVersUtf8(FormeSmtpAdresse(u"jean@Exemple.Côte-Été.fr", false)),
            "<jean@" + LIdna.substr(0, LIdna.find('\n')) + ">");
  // Two reasons for a refusal: no @ at all, or a local part beyond ASCII with a domain that would
  // have been fine.
  for (const char16_t* a : {u"sansarobase-é", u"jérôme@exemple.fr"}) {
    try {
      FormeSmtpAdresse(a, false);
      // Reached only if no exception was thrown, so a silent acceptance fails the test.
      ADD_FAILURE() << ChaineVersUtf8(a);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Adresse e-mail incorrecte \"" + String(a) + u"\"");
    }
  }
  // The euro sign separates CP1252, where it is 80, from Latin-1, which lacks it.
  EXPECT_EQ(ChaineVersCP1252(u"é€ü"), "\xE9\x80\xFC");
}

TEST_F(ClientSmtpScripte, DialogueCompletAvecPipelining) {
  FCallBack->Lots = {{Courrier(u"un", {u"x@y.fr", u"b@y.fr", u"x@y.fr"}), Courrier(u"deux", {u"z@y.fr"})}};
  TClientScripte c(ConfigClaire(), FCallBack.Get(), false);
  // In SMTP the server speaks first, so opening the channel writes nothing.
  EXPECT_EQ(c.Ouvrir(), "");
  // A proxy's greeting is passed over; the next one says ESMTP.
  EXPECT_EQ(c.Recevoir("220 Proxy SMTP pret\r\n"), "");
  EXPECT_EQ(c.Recevoir("220 mx.exemple.fr ESMTP\r\n"), "EHLO " + Machine() + "\r\n");
  // PIPELINING lets the envelope go out without waiting for a reply to each command.
  EXPECT_EQ(c.Recevoir("250-mx.exemple.fr\r\n250-PIPELINING\r\n250 8BITMIME\r\n"),
            "MAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <b@y.fr>\r\nRCPT TO: <x@y.fr>\r\n");
  // Replies cut anywhere: the line is taken once whole.
  EXPECT_EQ(c.Recevoir("250 OK\r\n250 OK\r"), "");
  // Three commands were written, so DATA waits for the third reply. The CR came in one piece and
  // the LF in the next, and 251 counts as an acceptance.
  EXPECT_EQ(c.Recevoir("\n251 2.1.5 transmis\r\n"), "DATA\r\n");
  EXPECT_EQ(c.Recevoir("354 allez-y\r\n"), "Subject: x\r\n\r\nBonjour\r\n.\r\n");
  // The reply to the data settles the first mail, and the next one starts at once, without RSET.
  EXPECT_EQ(c.Recevoir("250 recu\r\n"), "MAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <z@y.fr>\r\n");
  EXPECT_EQ(c.Recevoir("250 OK\r\n250 OK\r\n"), "DATA\r\n");
  EXPECT_EQ(c.Recevoir("354 allez-y\r\n"), "Subject: x\r\n\r\nBonjour\r\n.\r\n");
  EXPECT_EQ(c.Recevoir("250 recu\r\n"), "QUIT\r\n");
  EXPECT_EQ(c.Recevoir("221 au revoir\r\n"), "");
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"succes un", "succes deux"}));
  EXPECT_TRUE(FCallBack->Erreurs.empty());
  // One request brought the two mails, the second brought nothing and led to QUIT.
  EXPECT_EQ(FCallBack->NbApprovisionnements, 2);
  EXPECT_NE(FCallBack->Traces.find("<< 250 OK<cr><lf>\n"), std::string::npos) << FCallBack->Traces;
  // 21 is the size of the proxy's greeting, 19 characters and CR LF; the 6 below is that of DATA
  // or QUIT with its CR LF.
  EXPECT_NE(FCallBack->Traces.find("<- 21 octets reçus\n"), std::string::npos);
  EXPECT_NE(FCallBack->Traces.find("-> 6 octets émis\n"), std::string::npos);
  EXPECT_NE(FCallBack->Traces.find(">> QUIT<cr><lf>\n"), std::string::npos);
  // After QUIT a late line is only traced.
  c.Recevoir("250 encore\r\n");
  EXPECT_NE(FCallBack->Traces.find("[Info] Message reçu alors que les tâches sont terminées"), std::string::npos);
}

// The server's announcement and the kind of credentials decide the mechanism, not the order of the
// announcement: PLAIN goes before LOGIN, and OAUTHBEARER before XOAUTH2. With no announcement at
// all the client still tries PLAIN. For LOGIN, the name and the password go out together with the
// command, before any reply.
TEST_F(ClientSmtpScripte, CapaciteAuthEtMecanismeChoisi) {
  struct {
    const char* Nom;
    const char* Capacite;  // one EHLO line, or nothing
    TypeGenreAuthentificationSmtp Genre;
    const char* Attendu;  // what goes out after EHLO
  } const LCas[] = {
      {"forme ancienne AUTH=", "250-AUTH=LOGIN PLAIN\r\n", gasIdentifiantMotDePasse,
       "AUTH PLAIN AGFsaWNlAHMzY3JldA==\r\n"},
      {"forme courante", "250-AUTH PLAIN LOGIN XOAUTH2\r\n", gasIdentifiantMotDePasse,
       "AUTH PLAIN AGFsaWNlAHMzY3JldA==\r\n"},
      {"aucune annonce", "", gasIdentifiantMotDePasse, "AUTH PLAIN AGFsaWNlAHMzY3JldA==\r\n"},
      {"LOGIN seul, en une écriture", "250-AUTH LOGIN\r\n", gasIdentifiantMotDePasse,
       "AUTH LOGIN\r\nYWxpY2U=\r\nczNjcmV0\r\n"},
      {"XOAUTH2", "250-AUTH PLAIN XOAUTH2\r\n", gasOAuth,
       "AUTH XOAUTH2 dXNlcj1hbGljZQFhdXRoPUJlYXJlciBqZXRvbi00MgEB\r\n"},
      {"OAUTHBEARER d'abord", "250-AUTH XOAUTH2 OAUTHBEARER\r\n", gasOAuth,
       "AUTH OAUTHBEARER "
       "bixhPWFsaWNlLAFob3N0PXNtdHAuZXhlbXBsZS5mcgFwb3J0PTI1AWF1dGg9QmVhcmVyIGpldG9uLTQyAQE=\r\n"},
  };
  for (const auto& cas : LCas) {
    SCOPED_TRACE(cas.Nom);
    // New for each case, because the searches in the traces must not see those of the case before.
    auto LCallBack = NouveauRef<TCallBackEssai>();
    TClientScripte c(ConfigClaire(true, cas.Genre), LCallBack.Get(), false);
    c.Ouvrir();
    EXPECT_EQ(c.Recevoir("220 mx\r\n"), "EHLO " + Machine() + "\r\n");  // EHLO because of the authentication
    // The tested line is put in the middle of the reply: the client must read the whole of it,
    // down to "250 HELP", before it chooses.
    EXPECT_EQ(c.Recevoir(std::string("250-mx\r\n250-PIPELINING\r\n") + cas.Capacite + "250 HELP\r\n"), cas.Attendu);
    // The payload never shows in the trace.
    const std::string LCharge = std::string(cas.Attendu).substr(std::string(cas.Attendu).rfind(' ') + 1, 8);
    EXPECT_EQ(LCallBack->Traces.find(LCharge), std::string::npos) << LCallBack->Traces;
    EXPECT_NE(LCallBack->Traces.find("********"), std::string::npos);
  }
}

TEST_F(ClientSmtpScripte, SansMecanismeCommunEtSansTLS) {
  {
    FCallBack->Lots = {{Courrier(u"un", {u"x@y.fr"})}};
    TClientScripte c(ConfigClaire(true, gasOAuth), FCallBack.Get(), false);
    c.Ouvrir();
    c.Recevoir("220 mx ESMTP\r\n");
    // Only password mechanisms are announced while the settings ask for OAuth: the client writes
    // nothing rather than fall back on a password.
    EXPECT_EQ(c.Recevoir("250-mx\r\n250 AUTH PLAIN LOGIN\r\n"), "");
    EXPECT_EQ(FCallBack->Erreurs,
              (std::vector<std::string>{"Le serveur SMTP ne supporte pas la méthode d'authentification choisie."}));
    EXPECT_TRUE(c.Arret);
    // The mail is still pending after the error; the close is what reports it as failed, with an
    // empty text since the reason was given once for the whole dialogue.
    c.SurFermetureCanal();
    EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: "}));
  }
  // Credentials are never written on a channel in clear.
  auto LCallBack = NouveauRef<TCallBackEssai>();
  TClientScripte c(ConfigClaire(true), LCallBack.Get(), false);
  // Set before the dialogue starts. The server does offer suitable mechanisms here, so the clear
  // channel is the one reason left to refuse.
  c.Chiffre = false;
  c.Ouvrir();
  c.Recevoir("220 mx ESMTP\r\n");
  EXPECT_EQ(c.Recevoir("250-mx\r\n250 AUTH PLAIN LOGIN\r\n"), "");
  ASSERT_EQ(LCallBack->Erreurs.size(), 1u);
  // rfind with position 0 compares the beginning only; the rest of the sentence is free.
  EXPECT_EQ(LCallBack->Erreurs[0].rfind("Les identifiants ne sont envoyés", 0), 0u);
  EXPECT_TRUE(c.Arret);
}

TEST_F(ClientSmtpScripte, EchecParCourrierPuisRset) {
  FCallBack->Lots = {{Courrier(u"un", {u"inconnu@y.fr"}), Courrier(u"deux", {u"z@y.fr"})}};
  TClientScripte c(ConfigClaire(), FCallBack.Get(), false);
  c.Ouvrir();
  // This greeting differs from the others by the missing word ESMTP, and the client answers with
  // HELO. CapaciteAuthEtMecanismeChoisi receives the same greeting but needs EHLO to learn the
  // mechanisms.
  EXPECT_EQ(c.Recevoir("220 mx\r\n"), "HELO " + Machine() + "\r\n");       // no ESMTP, no authentication
  EXPECT_EQ(c.Recevoir("250 mx\r\n"), "MAIL FROM: <moi@exemple.fr>\r\n");  // no PIPELINING: one at a time
  EXPECT_EQ(c.Recevoir("250 OK\r\n"), "RCPT TO: <inconnu@y.fr>\r\n");
  // "550-" announces another line, so the client acts once the line with "550 " has come. Both
  // lines go into the message given to the owner.
  EXPECT_EQ(c.Recevoir("550-5.1.1 inconnu\r\n550 5.1.1 a-b\r\n"), "RSET\r\n");
  EXPECT_EQ(FCallBack->Issues,
            (std::vector<std::string>{"echec un: Echec de l'échange avec le serveur de messagerie. Message du "
                                      "serveur :\r\n550-5.1.1 inconnu\r\n550 5.1.1 a-b\r\n"}));
  // The next mail waits for the reply to RSET.
  EXPECT_EQ(c.Recevoir("250 OK\r\n"), "MAIL FROM: <moi@exemple.fr>\r\n");
  // Replies to MAIL FROM, RCPT TO and DATA in turn; without PIPELINING each one releases the next
  // command.
  c.Recevoir("250 OK\r\n");
  c.Recevoir("250 OK\r\n");
  c.Recevoir("354 go\r\n");
  EXPECT_EQ(c.Recevoir("250 OK\r\n"), "QUIT\r\n");
  EXPECT_EQ(FCallBack->Issues.back(), "succes deux");
  EXPECT_TRUE(FCallBack->Erreurs.empty());
}

TEST_F(ClientSmtpScripte, AdresseIncorrecteTermineLeDialogue) {
  // A malformed address fails its mail alone; one that is well formed but cannot be written for this
  // server (a local part beyond ASCII without SMTPUTF8) ends the dialogue.
  FCallBack->Lots = {{Courrier(u"un", {u"x@y.fr"}), Courrier(u"zero", {u"pas-d-arobase-é"}),
                      Courrier(u"deux", {u"jérôme@y.fr"}), Courrier(u"trois", {u"t@y.fr"})}};
  TClientScripte c(ConfigClaire(), FCallBack.Get(), false);
  c.Ouvrir();
  c.Recevoir("220 mx ESMTP\r\n");
  c.Recevoir("250 mx\r\n");
  // This reply and the two that follow bring the first mail up to its data.
  c.Recevoir("250 OK\r\n");
  c.Recevoir("250 OK\r\n");
  c.Recevoir("354 go\r\n");
  // Nothing is written for "zero", refused beforehand, nor for "deux", not even its MAIL FROM.
  EXPECT_EQ(c.Recevoir("250 OK\r\n"), "");
  EXPECT_TRUE(c.Arret);
  EXPECT_EQ(FCallBack->Erreurs, (std::vector<std::string>{"Adresse e-mail incorrecte \"jérôme@y.fr\""}));
  // The close fails the mails still waiting, "trois" included, although its own address is good.
  // "zero" was reported on its own, with its reason.
  c.SurFermetureCanal();
  EXPECT_EQ(FCallBack->Issues,
            (std::vector<std::string>{
                "succes un",
                "echec zero: L'adresse e-mail \"pas-d-arobase-é\" est mal formée : le courrier n'est pas envoyé.",
                "echec deux: ", "echec trois: "}));
}

TEST_F(ClientSmtpScripte, StartTlsDemandeMaisAbsent) {
  TypeConfigSmtp LConfig = ConfigClaire();
  LConfig.SansChiffrement = false;  // STARTTLS
  FCallBack->Lots = {{Courrier(u"un", {u"x@y.fr"})}};
  {
    TClientScripte c(LConfig, FCallBack.Get(), false);
    c.Ouvrir();
    c.Recevoir("220 mx ESMTP\r\n");
    // The client must not go on in clear when STARTTLS was asked for: it stops without writing the
    // envelope.
    EXPECT_EQ(c.Recevoir("250-mx\r\n250 8BITMIME\r\n"), "");
    EXPECT_TRUE(c.Arret);
    ASSERT_EQ(FCallBack->Erreurs.size(), 1u);
    EXPECT_EQ(FCallBack->Erreurs[0].rfind("Le serveur SMTP ne propose pas STARTTLS", 0), 0u);
    c.SurFermetureCanal();
    EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: "}));
  }
  // Discovery goes on in clear, with one EHLO, and finds what the server offers.
  auto LCallBack = NouveauRef<TCallBackEssai>();
  // Neither 465 nor 587, the ports that DecouverteSelonLePort tests, so the port does not settle
  // the encryption.
  LConfig.PortTcpServeur = 2525;
  TClientScripte c(LConfig, LCallBack.Get(), true);
  c.Ouvrir();
  EXPECT_EQ(c.Recevoir("220 mx\r\n"), "EHLO " + Machine() + "\r\n");
  // Discovery ends here: the mechanism is noted in the settings, and QUIT follows without AUTH.
  EXPECT_EQ(c.Recevoir("250-mx\r\n250 AUTH XOAUTH2\r\n"), "QUIT\r\n");
  c.Recevoir("221 bye\r\n");
  EXPECT_TRUE(LCallBack->Erreurs.empty());
  EXPECT_TRUE(c.ConfigSmtp().AvecAuthentification);
  EXPECT_EQ(c.ConfigSmtp().GenreAuthentification, gasOAuth);
  // No mail may be taken from the owner during a discovery, since none would be sent.
  EXPECT_EQ(LCallBack->NbApprovisionnements, 0);
}

TEST_F(ClientSmtpScripte, DelaisAvantEtApresQuit) {
  TClientScripte c(ConfigClaire(), FCallBack.Get(), false);
  c.Ouvrir();
  c.Recevoir("220 mx ESMTP\r\n");
  c.SurEnvoiDonnees();  // EHLO written at 5000
  c.Horloge = 8000;
  // EHLO was written at 5000 and the time-out is 3000. At 8000 the delay is reached but not
  // exceeded, so nothing happens; one unit later the client gives up.
  c.VerifierDelai();
  EXPECT_FALSE(c.Arret);
  c.Horloge = 8001;
  c.VerifierDelai();
  EXPECT_TRUE(c.Arret);
  EXPECT_EQ(FCallBack->Erreurs,
            (std::vector<std::string>{"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."}));

  // After QUIT: one second, and only a trace.
  auto LCallBack = NouveauRef<TCallBackEssai>();
  TClientScripte d(ConfigClaire(), LCallBack.Get(), false);
  d.Ouvrir();
  d.Recevoir("220 mx ESMTP\r\n");
  // The callback has no mail, so QUIT comes right after the reply to EHLO.
  EXPECT_EQ(d.Recevoir("250 mx\r\n"), "QUIT\r\n");
  d.SurEnvoiDonnees();
  d.Recevoir("221 bye\r\n");  // the server does not close
  // 1001 after the write: well under the time-out of 3000, but past the second allowed once QUIT
  // is sent.
  d.Horloge = 6001;
  d.VerifierDelai();
  EXPECT_TRUE(d.Arret);
  // The work was complete, so a server that does not close is no error for the owner.
  EXPECT_TRUE(LCallBack->Erreurs.empty());
  EXPECT_NE(LCallBack->Traces.find("Délai d'attente dépassé"), std::string::npos);
}

// The cases sit on both sides of each limit. For the time: 8000 passes and 8001 does not. For the
// line: "250 ", 65530 letters and CR LF make exactly 65536 bytes, which is accepted, while 20
// pieces of 4096 without a line end make 81920.
TEST_F(ClientSmtpScripte, ReponsesHostiles) {
  // The wait counts from the client's write: bytes that make no reply do not put it off.
  struct {
    const char* Nom;
    std::vector<std::string> Recus;  // after the greeting and EHLO written at 5000
    int64_t Horloge;                 // then the check at that time
    std::string Erreur;              // empty: none yet
    bool Arret;
  } const LCas[] = {
      {"ligne partielle", {"250-m", "x"}, 8000, "", false},
      {"ligne partielle puis silence",
       {"250-m", "x"},
       8001,
       "Délai d'attente dépassé, le serveur SMTP n'a pas répondu.",
       true},
      {"suite puis silence", {"250-mx\r\n"}, 8001, "Délai d'attente dépassé, le serveur SMTP n'a pas répondu.", true},
      {"ligne de 64 Kio", {"250 " + std::string(65530, 'x') + "\r\n"}, 5000, "", false},
      {"ligne trop longue par morceaux", std::vector<std::string>(20, std::string(4096, 'y')), 5000,
       "Le serveur SMTP a envoyé une ligne de plus de 65536 octets : l'échange est abandonné.", true},
      {"trop de lignes",
       std::vector<std::string>(40,
                                [] {
                                  std::string r;
                                  // A line has 12 bytes, so a piece has 49152 and the total limit
                                  // of 1048576 is crossed in the 22nd of the 40 pieces. Each line
                                  // is short and complete, so the limit on lines does not come
                                  // into play.
                                  for (int i = 0; i < 4096; ++i) r += "250-ABCDEF\r\n";
                                  return r;
                                }()),
       5000,
       "Le serveur SMTP a envoyé plus de 1048576 octets de réponse sans attendre de commande : l'échange est "
       "abandonné.",
       true},
  };
  for (const auto& cas : LCas) {
    SCOPED_TRACE(cas.Nom);
    auto LCallBack = NouveauRef<TCallBackEssai>();
    TClientScripte c(ConfigClaire(), LCallBack.Get(), false);
    c.Ouvrir();
    EXPECT_EQ(c.Recevoir("220 mx ESMTP\r\n"), "EHLO " + Machine() + "\r\n");
    // The pieces are fed to the end even after the client has given up. The comparison with a
    // single error below shows that it does not report again.
    for (const auto& r : cas.Recus) c.Recevoir(r);
    c.Horloge = cas.Horloge;
    c.VerifierDelai();
    EXPECT_EQ(LCallBack->Erreurs, cas.Erreur.empty() ? std::vector<std::string>{} : std::vector{cas.Erreur});
    EXPECT_EQ(c.Arret, cas.Arret);
  }
  // The server closes before QUIT: told as a close.
  FCallBack->Lots = {{Courrier(u"un", {u"x@y.fr"})}};
  TClientScripte c(ConfigClaire(), FCallBack.Get(), false);
  c.Ouvrir();
  // The greeting and the start of the next reply arrive in one piece, and the last line has no
  // end: the close must be told as such, without taking "250 PIPEL" for a reply.
  c.Recevoir("220 mx ESMTP\r\n250-mx\r\n250 PIPEL");
  c.SurFermetureCanal();
  EXPECT_EQ(FCallBack->Erreurs,
            (std::vector<std::string>{"Le serveur SMTP a fermé la connexion avant la fin de l'échange."}));
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: "}));
  EXPECT_TRUE(c.Arret);
}

TEST_F(ClientSmtpScripte, InterruptionPendantLesDonnees) {
  // Two batches, so that "trois" is still with the owner when the interruption comes.
  FCallBack->Lots = {{Courrier(u"un", {u"x@y.fr"}), Courrier(u"deux", {u"z@y.fr"})}, {Courrier(u"trois", {u"t@y.fr"})}};
  TClientScripte c(ConfigClaire(), FCallBack.Get(), false);
  c.Ouvrir();
  c.Recevoir("220 mx ESMTP\r\n");
  c.Recevoir("250 mx\r\n");
  c.Recevoir("250 OK\r\n");
  c.Recevoir("250 OK\r\n");
  EXPECT_EQ(c.Recevoir("354 go\r\n"), "Subject: x\r\n\r\nBonjour\r\n.\r\n");
  c.DemanderInterruption(u"essai");
  c.VerifierDelai();  // the loop's wake-up
  // QUIT has to wait: the server still owes a reply to the data, and it would be mistaken for the
  // reply to QUIT.
  EXPECT_EQ(c.Prendre(), "");
  EXPECT_EQ(FCallBack->Erreurs,
            (std::vector<std::string>{"L'envoi de courriers électroniques a été interrompu (essai)"}));
  // "trois" is failed as well, so the client fetched the remaining batch to report it instead of
  // leaving it without an issue.
  EXPECT_EQ(FCallBack->Issues, (std::vector<std::string>{"echec un: ", "echec deux: ", "echec trois: "}));
  // The reply to the data still comes and is passed over; QUIT follows.
  EXPECT_EQ(c.Recevoir("250 OK\r\n"), "QUIT\r\n");
  EXPECT_NE(FCallBack->Traces.find("[Info] Message ignoré car la tâche est annulée"), std::string::npos);
  c.Recevoir("221 bye\r\n");
  // The server accepted "un" after it was reported as failed. That late reply must not add a
  // success: a mail gets one issue.
  EXPECT_EQ(FCallBack->Issues.size(), 3u);
}

TEST_F(ClientSmtpScripte, ParametresIncompletsRefuses) {
  TypeConfigSmtp LConfig = ConfigClaire(true);
  LConfig.MotDePasse = TypeMotDePasseChiffre::Create(u"");
  try {
    // The constructor itself refuses the settings, before a channel is opened; ADD_FAILURE is
    // reached only if it accepts them.
    TClientScripte c(LConfig, FCallBack.Get(), false);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les paramètres d'envoi des e-mails sont incomplets.");
  }
}

TEST_F(ClientSmtpScripte, DecouverteSelonLePort) {
  TypeConfigSmtp LConfig = ConfigClaire();  // settings say: no encryption
  // Discovery lets the port decide over the settings: 465 means TLS from the first byte, although
  // ConfigClaire asks for none.
  LConfig.PortTcpServeur = 465;
  {
    TClientScripte c(LConfig, FCallBack.Get(), true);
    // TLS starts before the greeting: the first bytes are a TLS handshake record.
    const std::string LPremiers = c.Ouvrir();
    // Stops the test on a shorter result, as the two lines below index into it.
    ASSERT_GE(LPremiers.size(), 3u);
    EXPECT_EQ(LPremiers[0], '\x16');
    EXPECT_EQ(LPremiers[1], '\x03');
    // The settings now hold what was found, ready for the owner to read back.
    EXPECT_TRUE(c.ConfigSmtp().TLSImplicite);
    EXPECT_FALSE(c.ConfigSmtp().SansChiffrement);
    EXPECT_NE(FCallBack->Traces.find("(Négociation TLS)"), std::string::npos);
  }
  LConfig.PortTcpServeur = 587;
  // Wrong on purpose for 587: the discovery has to put it back to false and wait for the greeting
  // in clear.
  LConfig.TLSImplicite = true;
  auto LCallBack = NouveauRef<TCallBackEssai>();
  TClientScripte c(LConfig, LCallBack.Get(), true);
  EXPECT_EQ(c.Ouvrir(), "");  // waits for the greeting
  EXPECT_EQ(c.Recevoir("220 mx\r\n"), "EHLO " + Machine() + "\r\n");
  // STARTTLS is taken up because the server offers it, even though SansChiffrement is still true
  // in the settings given.
  EXPECT_EQ(c.Recevoir("250-mx\r\n250 STARTTLS\r\n"), "STARTTLS\r\n");
  EXPECT_FALSE(c.ConfigSmtp().TLSImplicite);
}
