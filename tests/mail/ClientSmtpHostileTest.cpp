// The SMTP client against misbehaving servers on loopback (serveur_smtp_essai.py
// --hostile): partial lines, silence, closes in the middle of a line, endless
// and huge lines, and addresses written to inject commands. Every dialogue
// ends within its time-out and one second with the error that says why, and
// the server receives nothing but the commands of the dialogue.
#include <gtest/gtest.h>

#include "ServeurSmtpEssai.h"
#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "base/TexteLocale.h"
#include "mail/ClientSmtp.h"
#include "system/InfosSysteme.h"

namespace {

// Runs the client over loopback against a server told how to misbehave, and checks the error given
// to the owner, the issue of the mail and the raw bytes the server took in. The callback object
// supplies one batch of mails and gathers errors, issues and traces, while the helpers build the
// mails and the settings. A test starts its server first, because the port goes into the settings.
// It then lets EnvoyerTout run the dialogue to its end before it reads the callback and Brut.
class TCallBackHostile : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackHostile() : TImplemente(true) {}
  // The exchange leaves Courriers empty, so the batch is given once and a later request gets an
  // empty list: nothing is left to send.
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override { ACourriers = std::exchange(Courriers, {}); }
  void TraiterTrace(const String& ATrace) override {
    // An endless dialogue must not fill the memory: the text stops growing once it has reached
    // 200000 bytes, though the last trace added may carry it past that size.
    if (Traces.size() < 200000) Traces += ChaineVersUtf8(ATrace) + "\n";
    // Measured outside the cap above, so a huge trace is noticed even when its text is not kept.
    // The size is in characters of the String, not in UTF-8 bytes.
    TailleMaxTrace = std::max(TailleMaxTrace, ATrace.size());
  }
  void TraiterErreur(const String& AErreur) override { Erreurs.push_back(ChaineVersUtf8(AErreur)); }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    Issues.push_back("echec " + ChaineVersUtf8(ACourrier.Objet) + ": " + ChaineVersUtf8(AErreur));
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    Issues.push_back("succes " + ChaineVersUtf8(ACourrier.Objet));
  }
  TypeCourriersSmtp Courriers;
  std::string Traces;
  size_t TailleMaxTrace = 0;
  std::vector<std::string> Erreurs;
  std::vector<std::string> Issues;
};

// The sender is a parameter like the recipients because the injection test writes commands into
// both. Addresses are passed on as they stand, with no check here.
TypeCourrierSmtp CourrierHostile(const char16_t* AObjet, StringView AExpediteur,
                                 const std::vector<String>& ADestinataires) {
  TypeDestinatairesEMail d;
  for (auto& a : ADestinataires) d[gdeDirect].push_back(TypeNomEtAdresseEMail::Create(u"", a));
  return TypeCourrierSmtp::Create(u"id", TypeNomEtAdresseEMail::Create(u"Moi", AExpediteur), d, AObjet, false,
                                  u"Subject: x\r\n\r\nBonjour\r\n", u"");
}

// The dialogue runs in clear, with the time-out in milliseconds chosen by the test.
TypeConfigSmtp ConfigHostile(uint16_t APort, int64_t ATimeOut) {
  TypeConfigSmtp c;
  c.NomServeur = u"localhost";
  c.PortTcpServeur = APort;
  c.SansChiffrement = true;
  c.Confirmes = true;
  c.TimeOut = ATimeOut;
  return c;
}

// The name expected after EHLO. It is computed because it depends on the machine that runs the
// test.
std::string NomMachine() { return ChaineVersUtf8(MinusculesLocale(NomDnsCompletPoste())); }

// These texts are compared whole with what TraiterErreur received, so a new wording or a new limit
// in the client has to be carried over here.
constexpr const char* CDelai = "Délai d'attente dépassé, le serveur SMTP n'a pas répondu.";
constexpr const char* CFermeture = "Le serveur SMTP a fermé la connexion avant la fin de l'échange.";
constexpr const char* CLigne = "Le serveur SMTP a envoyé une ligne de plus de 65536 octets : l'échange est abandonné.";
constexpr const char* CReponse =
    "Le serveur SMTP a envoyé plus de 1048576 octets de réponse sans attendre de commande : l'échange est "
    "abandonné.";

class ClientSmtpHostile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { essai_smtp::PreparerPki(); }
};

}  // namespace

TEST_F(ClientSmtpHostile, ChaqueDialogueSeTermineAvecSonErreur) {
  struct {
    const char* Cas;
    const char* Erreur;
    bool Ehlo;  // the client wrote EHLO (and nothing more)
  } const LCas[] = {
      {"salut-partiel", CDelai, false},     {"salut-partiel-fermeture", CFermeture, false},
      {"suite-puis-silence", CDelai, true}, {"proxy", CDelai, false},
      {"proxys-sans-fin", CDelai, false},   {"goutte-a-goutte", CDelai, false},
      {"ligne-10-mo", CLigne, true},        {"ligne-sans-fin", CLigne, true},
      {"suites-sans-fin", CReponse, true},  {"fermeture-milieu-ligne", CFermeture, true},
  };
  for (const auto& cas : LCas) {
    SCOPED_TRACE(cas.Cas);
    // A short time-out where the time is what ends the dialogue; elsewhere time enough for a busy server.
    const int64_t CTimeOut = std::string(cas.Erreur) == CDelai ? 1000 : 10000;
    // A server and a callback are made for each case, so the bytes and errors of one dialogue do
    // not mix with those of the next.
    essai_smtp::TServeur LServeur(std::string("--hostile ") + cas.Cas);
    auto LCallBack = NouveauRef<TCallBackHostile>();
    LCallBack->Courriers = {CourrierHostile(u"un", u"moi@exemple.fr", {u"x@y.fr"})};
    const int64_t LDebut = TickCountCourant();
    {
      // The braces end the client's life before the duration is taken: a destructor that hangs
      // counts against the limit too.
      TClientSmtp c(ConfigHostile(LServeur.Port(), CTimeOut), LCallBack.Get(), false);
      c.EnvoyerTout();
    }
    const int64_t LDuree = TickCountCourant() - LDebut;
    // For example "proxy" has a time-out of 1000 and must be over within 2000, "ligne-10-mo" has
    // 10000 and must be over within 11000.
    EXPECT_LE(LDuree, CTimeOut + 1000);
    EXPECT_EQ(LCallBack->Erreurs, std::vector<std::string>{cas.Erreur}) << LCallBack->Traces.substr(0, 4000);
    // The reason went to TraiterErreur; the mail itself fails with an empty text, because the
    // dialogue broke and not the mail.
    EXPECT_EQ(LCallBack->Issues, std::vector<std::string>{"echec un: "});
    // Exact equality also shows that the client adds neither MAIL FROM nor QUIT once it has given
    // up.
    EXPECT_EQ(LServeur.Brut(), cas.Ehlo ? "EHLO " + NomMachine() + "\r\n" : std::string());
    // The traces show a long line cut.
    EXPECT_LE(LCallBack->TailleMaxTrace, CTailleMaxTraceLigneSmtp + 32);
  }
  // A close after the greeting and EHLO: a close, not a time-out, and the mail fails.
  essai_smtp::TServeur LServeur("--hostile fermeture-apres-ehlo");
  auto LCallBack = NouveauRef<TCallBackHostile>();
  LCallBack->Courriers = {CourrierHostile(u"un", u"moi@exemple.fr", {u"x@y.fr"})};
  // With a minute of time-out, a close that went unnoticed would end with CDelai instead of
  // CFermeture.
  TClientSmtp c(ConfigHostile(LServeur.Port(), 60000), LCallBack.Get(), false);
  c.EnvoyerTout();
  EXPECT_EQ(LCallBack->Erreurs, std::vector<std::string>{CFermeture});
  EXPECT_EQ(LCallBack->Issues, std::vector<std::string>{"echec un: "});
  // MAIL FROM is there because EHLO was answered; RCPT TO is not, because the close came in place
  // of the next reply.
  EXPECT_EQ(LServeur.Brut(), "EHLO " + NomMachine() + "\r\nMAIL FROM: <moi@exemple.fr>\r\n");
}

TEST_F(ClientSmtpHostile, AdressesQuiInjectentDesCommandes) {
  essai_smtp::TServeur LServeur("--hostile ordinaire");
  auto LCallBack = NouveauRef<TCallBackHostile>();
  LCallBack->Courriers = {
      CourrierHostile(u"rcpt", u"moi@exemple.fr", {u"victime@y.fr>\r\nRCPT TO:<espion@ailleurs.fr"}),
      CourrierHostile(u"from", u"moi@exemple.fr\r\nRSET\r\nMAIL FROM:<autre@exemple.fr", {u"x@y.fr"}),
      CourrierHostile(u"lf", u"moi@exemple.fr", {u"x@y.fr\nRSET"}),
      CourrierHostile(u"nul", u"moi@exemple.fr", {String(u"x@y.fr\0RSET", 11)}),
      CourrierHostile(u"chevron", u"moi@exemple.fr", {u"x@y.fr> NOTIFY=NEVER"}),
      CourrierHostile(u"virgule", u"moi@exemple.fr", {u"a@dehors.test,x@y.fr"}),
      CourrierHostile(u"bon", u"moi@exemple.fr", {u"x@y.fr"}),
  };
  TClientSmtp c(ConfigHostile(LServeur.Port(), 5000), LCallBack.Get(), false);
  c.EnvoyerTout();
  // Erreurs[0] is evaluated only when the check fails, that is when the list has an element.
  EXPECT_TRUE(LCallBack->Erreurs.empty()) << LCallBack->Erreurs[0];
  const std::string LRefus = "\" est mal formée : le courrier n'est pas envoyé.";
  // Issues come in the order of the mails. Control characters are spelled out in the message, as
  // in <cr>, <lf> or <00>, so the text shown to the owner carries no raw line break.
  EXPECT_EQ(LCallBack->Issues,
            (std::vector<std::string>{
                "echec rcpt: L'adresse e-mail \"victime@y.fr><cr><lf>RCPT TO:<espion@ailleurs.fr" + LRefus,
                "echec from: L'adresse e-mail \"moi@exemple.fr<cr><lf>RSET<cr><lf>MAIL FROM:<autre@exemple.fr" + LRefus,
                "echec lf: L'adresse e-mail \"x@y.fr<lf>RSET" + LRefus,
                "echec nul: L'adresse e-mail \"x@y.fr<00>RSET" + LRefus,
                "echec chevron: L'adresse e-mail \"x@y.fr> NOTIFY=NEVER" + LRefus,
                "echec virgule: L'adresse e-mail \"a@dehors.test,x@y.fr" + LRefus, "succes bon"}));
  // Only the commands of the one good mail reached the server.
  EXPECT_EQ(LServeur.Brut(), "EHLO " + NomMachine() +
                                 "\r\nMAIL FROM: <moi@exemple.fr>\r\nRCPT TO: <x@y.fr>\r\nDATA\r\nSubject: "
                                 "x\r\n\r\nBonjour\r\n.\r\nQUIT\r\n");
}
