/*
 * Runs TLS client and server contexts against each other in memory, then each against the openssl
 * tool over loopback. The tests carry the bytes themselves: RecupererDonneesAEnvoyer gives what
 * must go to the peer, TraiterDonneesRecues takes what came from it, and
 * RecupererDonneesDechiffrees gives the clear data. A context is started with Demarrer and fed
 * until its state is etEtabli; Chiffrer and Fermer come after that. The TLS fixture limits trust
 * to the test authority through environment variables, and TConnexion moves the bytes on a socket
 * under one deadline.
 */
#include "system/ContexteSecuriteTLS.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "CrochetTemporaire.h"
#include "OutilsTestCrypto.h"
#include "base/Exceptions.h"
#include "platform/JournalSysteme.h"

using namespace outils_test_crypto;

namespace {

TBytes Octets(const std::string& s) { return TBytes(s.begin(), s.end()); }
std::string Texte(const TBytes& b) { return std::string(b.begin(), b.end()); }

TRef<ICertificat> AvecCle(const std::string& AP12, const char16_t* AMotDePasse = u"",
                          TypeOptionStockageClesPriveesPfx AOption = oscProcessus) {
  // Takes the first certificate of the PFX file; at() raises an exception if the import gave none.
  return ImporterPfx(LireFichier(FichierPki(AP12)), TypeMotDePasseChiffre::Create(AMotDePasse), AOption, false)
      ->Certificats()
      .at(0);
}

// Trust the test authority only; special folders and time zone of the test's own.
class TLS : public TestAvecRacineTemporaire {
 protected:
  void SetUp() override {
    // Comes first because the lines below use FRacine.
    TestAvecRacineTemporaire::SetUp();
    Garder("SSL_CERT_FILE", FichierPki("ac.pem"));
    std::filesystem::create_directories(FRacine + "/certs-vide");
    // OpenSSL also searches a certificate folder. An empty one keeps the machine's own authorities
    // out of the result.
    Garder("SSL_CERT_DIR", FRacine + "/certs-vide");
    // The expiry message shows dates as days, which a local time zone could shift by one. The C
    // library takes the new value into account at tzset.
    Garder("TZ", "UTC");
    tzset();
  }
  void TearDown() override {
    // Puts each variable back as it was: one that did not exist is removed, not set to an empty
    // text.
    for (auto& [n, v] : FAnciens)
      if (v.first)
        setenv(n.c_str(), v.second.c_str(), 1);
      else
        unsetenv(n.c_str());
    tzset();
    TestAvecRacineTemporaire::TearDown();
  }
  void Garder(const std::string& ANom, const std::string& AValeur) {
    const char* a = getenv(ANom.c_str());
    // The old value is copied before setenv, which may invalidate the pointer from getenv. Call
    // this once per variable: a second call would record the test's own value as the old one.
    FAnciens[ANom] = {a != nullptr, a ? a : ""};
    setenv(ANom.c_str(), AValeur.c_str(), 1);
  }
  TRef<ICertificat> Serveur() { return AvecCle("serveur.p12", u"mot de passe"); }

 private:
  // By variable name: whether it was set, then its value.
  std::map<std::string, std::pair<bool, std::string>> FAnciens;
};

struct TPaire {
  TRef<IContexteSecuriteTLS> Client, Serveur;
};

// Builds both contexts and runs the handshake in memory. A refused handshake comes out as an
// exception, which some tests wait for; the final state is left for the caller to check.
TPaire PaireEtablie(ICertificat* ACertificat, StringView ANom = u"localhost") {
  TPaire p{CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(ANom, false, nullptr, CFlagsClientTLS).Get()),
           CreerContexteSecuriteTLS(CreerInfoIdentificationTLSServeur(ACertificat, false, CFlagsServeurTLS).Get())};
  // Both ends must be started before any bytes are exchanged.
  p.Client->Demarrer();
  p.Serveur->Demarrer();
  EchangerDonneesTLS(p.Client.Get(), p.Serveur.Get());
  return p;
}

TEST_F(TLS, EchangeEnMemoireAvecSesDeuxSaluts) {
  EXPECT_NO_THROW(TesterEchangeTLS(u"localhost", Serveur().Get()));
  EXPECT_NO_THROW(TesterEchangeTLS(u"127.0.0.1", Serveur().Get()));
  TPaire p = PaireEtablie(Serveur().Get());
  EXPECT_EQ(p.Client->GetEtat(), etEtabli);
  EXPECT_EQ(p.Serveur->GetEtat(), etEtabli);
  // Starts as true, so that the false checked below can only come from the call.
  bool LObsolete = true;
  const String d = p.Client->DecrireConnexion(LObsolete);
  EXPECT_TRUE(d.starts_with(u"TLS 1.3, TLS_")) << ChaineVersUtf8(d);
  // TLS 1.3 cipher suites have identifiers of the form 0x13xx.
  EXPECT_NE(d.find(u" (0x13"), String::npos) << ChaineVersUtf8(d);
  EXPECT_FALSE(LObsolete);
}

TEST_F(TLS, NomDHoteDifferentRefuse) {
  try {
    // The certificate is valid and its authority trusted; only the name differs, and that must be
    // enough to fail.
    TesterEchangeTLS(u"autre.example", Serveur().Get());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Impossible de sécuriser l'échange avec TLS (0x")) << Message(e);
    EXPECT_NE(e.Message().find(u"hostname mismatch"), String::npos) << Message(e);
  }
  // The certificate made for that name is accepted for it.
  EXPECT_NO_THROW(TesterEchangeTLS(u"autre.example", AvecCle("autrenom.p12").Get()));
}

// A server name is checked as a host name before the name check takes it:
// ".example" would match a certificate for any name under "example".
TEST_F(TLS, AServerNameThatIsNotAHostNameIsRefusedBeforeAnyExchange) {
  // A leading, trailing or doubled dot leaves an empty label. The others break the rules on
  // characters: a hyphen at either end of a label, a wildcard, a space, an underscore, a letter
  // outside ASCII.
  for (const char16_t* LNom : {u".example", u"autre.example.", u"autre..example", u"-autre.example", u"autre-.example",
                               u"*.example", u"autre example", u"autre_nom.example", u"\u00e9t\u00e9.example"}) {
    SCOPED_TRACE(ChaineVersUtf8(LNom));
    TRef<IContexteSecuriteTLS> c =
        CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(LNom, false, nullptr, CFlagsClientTLS).Get());
    try {
      // Creating the context, outside the try, accepts the name; the refusal comes from Demarrer,
      // so no byte has been exchanged.
      c->Demarrer();
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Impossible de sécuriser l'échange avec TLS : « " + String(LNom) +
                                 u" » n'est pas un nom d'hôte valable.");
    }
  }
  // With the certificate made for "autre.example", ".example" does not pass.
  EXPECT_THROW(TesterEchangeTLS(u".example", AvecCle("autrenom.p12").Get()), Exception);
  // Accepted forms include a single label, punycode, digits and capital letters.
  for (const char* LNom : {"localhost", "autre.example", "xn--bcher-kva.example", "a-b.c0", "A.EXAMPLE"})
    EXPECT_TRUE(EstNomHoteValide(LNom)) << LNom;
  // A DNS label holds at most 63 characters, so 64 is the first length refused.
  EXPECT_FALSE(EstNomHoteValide(std::string(64, 'a') + ".example"));
  EXPECT_FALSE(EstNomHoteValide(""));
}

TEST_F(TLS, WithoutAServerNameOnlyAnExplicitChainOnlyCheckNegotiates) {
  // Without a name, a certificate of a trusted authority for any host would pass: refused by default.
  try {
    PaireEtablie(AvecCle("autrenom.p12").Get(), u"");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(Message(e),
              "Impossible de sécuriser l'échange avec TLS : aucun nom de serveur n'est donné pour vérifier son "
              "identité.");
  }
  // Asked for explicitly, the chain alone is checked, and the choice goes to the system log.
  const std::string LJournal = FRacine + "/log";
  const TCrochetTemporaire LCheminJournal(DefinirCheminJournalSysteme, LJournal, CheminJournalSysteme());
  // A local datagram socket stands in for the system log. It has to be bound before the handshake,
  // or the message would have nowhere to go.
  const int LSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, LJournal.c_str());
  ASSERT_EQ(bind(LSocket, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Built by hand because PaireEtablie has no way to pass the extra flag.
  TPaire p{
      CreerContexteSecuriteTLS(
          CreerInfoIdentificationTLSClient(u"", false, nullptr, CFlagsClientTLS | CFlagVerificationChaineSeule).Get()),
      CreerContexteSecuriteTLS(
          CreerInfoIdentificationTLSServeur(AvecCle("autrenom.p12").Get(), false, CFlagsServeurTLS).Get())};
  p.Client->Demarrer();
  p.Serveur->Demarrer();
  EchangerDonneesTLS(p.Client.Get(), p.Serveur.Get());
  EXPECT_EQ(p.Client->GetEtat(), etEtabli);
  char LEntree[4096];
  // The message was sent on this same thread, so it is already queued. Without waiting, a missing
  // message makes the test fail instead of hanging.
  const ssize_t n = recv(LSocket, LEntree, sizeof LEntree, MSG_DONTWAIT);
  close(LSocket);

  ASSERT_GT(n, 0);
  const std::string e(LEntree, static_cast<size_t>(n));
  // A syslog message starts with its priority in angle brackets, facility and level combined in
  // one number.
  EXPECT_TRUE(e.starts_with("<" + std::to_string(CFaciliteSecurite | CNiveauAvertissement) + ">")) << e;
  EXPECT_NE(e.find("Orvik_TLS["), std::string::npos) << e;
  EXPECT_TRUE(e.ends_with("seule la chaîne du certificat du serveur est vérifiée, à la demande de l'appelant.")) << e;
}

TEST_F(TLS, CertificatExpireRefuse) {
  TRef<ICertificat> LExpire = AvecCle("expire.p12");
  try {
    // The certificate check finds the dates itself and gives its own message; below, the same
    // certificate is refused by the client during the handshake.
    TesterCertificatServeur(LExpire.Get());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le certificat n'est valide que du 01/01/2020 au 01/01/2021.");
  }
  try {
    TesterEchangeTLS(u"localhost", LExpire.Get());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().starts_with(u"Impossible de sécuriser l'échange avec TLS (0x")) << Message(e);
    EXPECT_NE(e.Message().find(u"certificate has expired"), String::npos) << Message(e);
  }
}

TEST_F(TLS, TestDuCertificatServeur) {
  EXPECT_NO_THROW(TesterCertificatServeur(Serveur().Get()));
  // Each row fails a different condition: no certificate at all, one made for clients, and one
  // read from a DER file, which carries no private key.
  const struct {
    const char* Nom;
    TRef<ICertificat> Certificat;
    const char16_t* Attendu;
  } LCas[] = {
      {"Aucun", nullptr, u"Le certificat est introuvable."},
      {"Client", AvecCle("client.p12"),
       u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant."},
      {"SansCle", ChargerCertificatDepuisOctets(LireFichier(FichierPki("serveur.der"))),
       u"Le certificat ne convient pas car il n'y a pas de clé privée associée."},
  };
  for (auto& c : LCas) {
    try {
      TesterCertificatServeur(c.Certificat.Get());
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Attendu) << c.Nom;
    }
  }
  // An authority the trust store does not hold.
  setenv("SSL_CERT_FILE", FichierPki("signature.pem").c_str(), 1);
  try {
    TesterCertificatServeur(AvecCle("autrenom.p12").Get());
    FAIL();
  } catch (const Exception& e) {
    // 0x14 is 20, OpenSSL's verification code for an issuer certificate that cannot be found
    // locally.
    EXPECT_TRUE(e.Message().starts_with(u"Le certificat ne convient pas (X509_verify_cert, 0x00000014) : "))
        << Message(e);
  }
  // The trust store is left as it was: nothing added anywhere.
  EXPECT_EQ(OuvrirMagasinCertificatsSysteme(u"ROOT", true)->Certificats().size(), 1u);
}

TEST_F(TLS, EnregistrementsDecoupesEtGroupes) {
  TPaire p = PaireEtablie(Serveur().Get());
  p.Client->Chiffrer(Octets("premier"));
  TBytes LPremier, LSecond;
  // Taken out before the next Chiffrer, so that each array holds exactly one record.
  p.Client->RecupererDonneesAEnvoyer(LPremier);
  p.Client->Chiffrer(Octets("second"));
  p.Client->RecupererDonneesAEnvoyer(LSecond);
  // Byte by byte: nothing until the record is whole.
  TBytes LDechiffre;
  // Stops one byte short; the last byte is given after the loop and is the one that completes the
  // record.
  for (size_t i = 0; i + 1 < LPremier.size(); ++i) {
    EXPECT_FALSE(p.Serveur->TraiterDonneesRecues(LPremier.substr(i, 1))) << i;
    p.Serveur->RecupererDonneesDechiffrees(LDechiffre);
    ASSERT_TRUE(LDechiffre.empty());
  }
  EXPECT_TRUE(p.Serveur->TraiterDonneesRecues(LPremier.substr(LPremier.size() - 1)));
  p.Serveur->RecupererDonneesDechiffrees(LDechiffre);
  EXPECT_EQ(Texte(LDechiffre), "premier");
  // Two records in one call, both read in order.
  p.Client->Chiffrer(Octets("trois"));
  TBytes LTroisieme;
  p.Client->RecupererDonneesAEnvoyer(LTroisieme);
  // TLS numbers its records, so they have to be delivered in the order they were enciphered: the
  // second, then the third.
  EXPECT_TRUE(p.Serveur->TraiterDonneesRecues(LSecond + LTroisieme));
  p.Serveur->RecupererDonneesDechiffrees(LDechiffre);
  EXPECT_EQ(Texte(LDechiffre), "secondtrois");
}

TEST_F(TLS, DecoupageEnMessagesEtEtats) {
  TPaire p = PaireEtablie(Serveur().Get());
  TBytes LEnvoi;
  // Empty data produces no record at all.
  p.Client->Chiffrer(TBytes());
  p.Client->RecupererDonneesAEnvoyer(LEnvoi);
  EXPECT_TRUE(LEnvoi.empty());
  TBytes LGros(40000, 0);
  for (size_t i = 0; i < LGros.size(); ++i) LGros[i] = static_cast<uint8_t>(i * 13);
  p.Client->Chiffrer(LGros);
  p.Client->RecupererDonneesAEnvoyer(LEnvoi);
  // Three records: 16384 + 16384 + 7232 bytes of data.
  size_t LEnregistrements = 0;
  // A record has a 5-byte header whose bytes 3 and 4 give the length of what follows, high byte
  // first. Each step jumps over a header and its content.
  for (size_t i = 0; i + 5 <= LEnvoi.size(); i += 5 + (LEnvoi[i + 3] << 8 | LEnvoi[i + 4])) ++LEnregistrements;
  EXPECT_EQ(LEnregistrements, 3u);
  p.Serveur->TraiterDonneesRecues(LEnvoi);
  TBytes LRecu;
  p.Serveur->RecupererDonneesDechiffrees(LRecu);
  EXPECT_EQ(LRecu, LGros);

  // The peer closes: state 4, then encrypting is refused with that state.
  p.Serveur->Fermer();
  // The closing side waits in etFermeture until the peer has answered.
  EXPECT_EQ(p.Serveur->GetEtat(), etFermeture);
  EchangerDonneesTLS(p.Serveur.Get(), p.Client.Get());
  EXPECT_EQ(p.Client->GetEtat(), etFerme);
  try {
    p.Client->Chiffrer(Octets("x"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans "
              u"l'état attendu (4).");
  }
  // The refused call also changed the state: a context used after closing is given up for good.
  EXPECT_EQ(p.Client->GetEtat(), etAbandonne);

  TRef<IContexteSecuriteTLS> LNeuf =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"localhost", false, nullptr, CFlagsClientTLS).Get());
  // Closing a context that was not started does nothing and leaves it new.
  EXPECT_NO_THROW(LNeuf->Fermer());
  EXPECT_EQ(LNeuf->GetEtat(), etNouveau);
  LNeuf->Demarrer();
  try {
    // Once started but not established, it cannot close cleanly: the call raises an exception and
    // the context is abandoned.
    LNeuf->Fermer();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().ends_with(u"l'état attendu (1).")) << Message(e);
  }
  EXPECT_EQ(LNeuf->GetEtat(), etAbandonne);
}

TEST_F(TLS, LeServeurNeDemandePasDeCertificatClient) {
  TRef<IInfoIdentificationTLS> s = CreerInfoIdentificationTLSServeur(Serveur().Get(), false, CFlagsServeurTLS);
  try {
    // Even a null certificate is refused, because it is the request itself that the server side
    // does not support.
    s->IdentificationAvecCertificatClient(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"On ne gère pas encore côté serveur la présence d'un certificat client.");
  }
}

// ---- Against the openssl tool on 127.0.0.1 ----

// Waits for a socket event with a watchdog (fails the test past 15 s in all).
class TConnexion {
 public:
  // The deadline is set once, so a slow exchange uses up a shared allowance instead of getting 15
  // seconds for each read.
  explicit TConnexion(int AFd) : FFd(AFd), FFin(std::chrono::steady_clock::now() + std::chrono::seconds(15)) {}
  // The object owns the socket and closes it. A negative number is a failed connection and is left
  // alone.
  ~TConnexion() {
    if (FFd >= 0) close(FFd);
  }
  // Sends everything the context has waiting, which may be nothing.
  void Envoyer(IContexteSecuriteTLS* c) {
    TBytes b;
    c->RecupererDonneesAEnvoyer(b);
    size_t p = 0;
    while (p < b.size()) {
      // send may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
      // closed by the peer into an error instead of a signal that would end the test program.
      ssize_t n = send(FFd, b.data() + p, b.size() - p, MSG_NOSIGNAL);
      ASSERT_GT(n, 0);
      p += static_cast<size_t>(n);
    }
  }
  // One read given to the context; false at end of stream or time-out.
  bool Recevoir(IContexteSecuriteTLS* c) {
    pollfd pf{FFd, POLLIN, 0};
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(FFin - std::chrono::steady_clock::now());
    // The remaining time is tested before poll, for which a negative time-out means waiting
    // without limit.
    if (reste.count() <= 0 || poll(&pf, 1, static_cast<int>(reste.count())) <= 0) {
      ADD_FAILURE() << "délai dépassé";
      return false;
    }
    uint8_t t[4096];
    ssize_t n = recv(FFd, t, sizeof t, 0);
    // The end of the stream is not recorded as a failure here; callers see it in the state or in
    // the text they got.
    if (n <= 0) return false;
    c->TraiterDonneesRecues(TBytes(t, static_cast<size_t>(n)));
    return true;
  }
  void Negocier(IContexteSecuriteTLS* c) {
    // A client has its first message ready after Demarrer, while a server has nothing yet, so this
    // works for both.
    Envoyer(c);
    while (c->GetEtat() == etNegociation) {
      // Returns without an error of its own, so callers have to check for etEtabli.
      if (!Recevoir(c)) return;
      // Runs after the last read too, since the read that completes the handshake can leave a
      // final message to send.
      Envoyer(c);
    }
  }
  std::string LireJusqua(IContexteSecuriteTLS* c, const std::string& AFin) {
    // Data may have come with the end of the handshake: take it first.
    TBytes b;
    c->RecupererDonneesDechiffrees(b);
    std::string r = Texte(b);
    // Stops as soon as AFin appears anywhere. The result can hold more than that, or less if the
    // stream ended first.
    while (r.find(AFin) == std::string::npos) {
      if (!Recevoir(c)) break;
      Envoyer(c);
      c->RecupererDonneesDechiffrees(b);
      r += Texte(b);
    }
    return r;
  }
  int Fd() const { return FFd; }

 private:
  int FFd;
  std::chrono::steady_clock::time_point FFin;
};

// Connects to the loopback address. The caller gets the socket to close, or -1 once it is closed
// here after a failure.
int ConnecterLocal(int APort) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(APort));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// An "openssl s_server -rev" on 127.0.0.1 and a free port, for one connection.
class TServeurOpenssl {
 public:
  explicit TServeurOpenssl(const std::string& AOptions) {
    // Port 0 lets the system choose a free one, which the tool then prints. One accepted
    // connection ends it, and the 30-second limit does so if no client comes.
    const std::string c = "timeout 30 openssl s_server -accept 127.0.0.1:0 -naccept 1 -rev -cert " +
                          FichierPki("serveur.pem") + " -key " + FichierPki("serveur.key") + " " + AOptions + " 2>&1";
    FSortie = popen(c.c_str(), "r");
    char l[512];
    while (FSortie && fgets(l, sizeof l, FSortie)) {
      std::string s = l;
      FJournal += s;
      if (s.rfind("ACCEPT ", 0) == 0) {
        FPort = std::stoi(s.substr(s.rfind(':') + 1));
        break;
      }
    }
  }
  ~TServeurOpenssl() { Terminer(); }
  // Reads the rest of the output, which blocks until the tool exits, and returns the whole log.
  // The null pointer makes a second call harmless, such as the one from the destructor.
  std::string Terminer() {
    if (FSortie) {
      char l[512];
      while (fgets(l, sizeof l, FSortie)) FJournal += l;
      pclose(FSortie);
      FSortie = nullptr;
    }
    return FJournal;
  }
  int Port() const { return FPort; }

 private:
  FILE* FSortie = nullptr;
  // Stays 0 if the tool ended without announcing a port.
  int FPort = 0;
  std::string FJournal;
};

void EchangeAvecSServer(const std::string& AOptions, const char* AVersion) {
  // Declared before the connection and so destroyed after it: on an early return the socket closes
  // first, which lets the tool finish before its output is awaited.
  TServeurOpenssl LServeur(AOptions);
  ASSERT_GT(LServeur.Port(), 0);
  TConnexion LConnexion(ConnecterLocal(LServeur.Port()));
  ASSERT_GE(LConnexion.Fd(), 0);
  TRef<IContexteSecuriteTLS> c =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"localhost", false, nullptr, CFlagsClientTLS).Get());
  c->Demarrer();
  LConnexion.Negocier(c.Get());
  ASSERT_EQ(c->GetEtat(), etEtabli);
  bool LObsolete = true;
  EXPECT_TRUE(c->DecrireConnexion(LObsolete).starts_with(Utf8VersChaine(AVersion)));
  EXPECT_FALSE(LObsolete);
  c->Chiffrer(Octets("Coucou serveur\n"));
  LConnexion.Envoyer(c.Get());
  // With -rev the tool sends each line back reversed, with the line end still last.
  EXPECT_EQ(LConnexion.LireJusqua(c.Get(), "\n"), "ruevres uocuoC\n");
  // Our close_notify; the tool answers with its own and the context is closed.
  c->Fermer();
  LConnexion.Envoyer(c.Get());
  // Reads until the peer's closing message changes the state, or the stream or the time runs out.
  while (c->GetEtat() == etFermeture && LConnexion.Recevoir(c.Get())) {
  }
  EXPECT_EQ(c->GetEtat(), etFerme);
  const std::string LJournal = LServeur.Terminer();
  EXPECT_NE(LJournal.find("CONNECTION CLOSED"), std::string::npos) << LJournal;
}

TEST_F(TLS, ClientContreSServerTls12) { EchangeAvecSServer("-tls1_2", "TLS 1.2, "); }
TEST_F(TLS, ClientContreSServerTls13) { EchangeAvecSServer("-tls1_3", "TLS 1.3, "); }

TEST_F(TLS, CertificatClientExigeEtTrouveDansLeMagasinPersonnel) {
  // Nothing else in this test gives the client a certificate, so it has to find this one in the
  // store when the server asks.
  OuvrirMagasinCertificatsSysteme(u"MY", false)->Ajouter(AvecCle("client.p12", u"", oscUtilisateur).Get(), u"");
  for (const char* v : {"-tls1_2", "-tls1_3"}) {
    SCOPED_TRACE(v);
    // With a capital letter, -Verify makes the client certificate mandatory; -verify, used in the
    // next test, only asks for it.
    TServeurOpenssl LServeur(std::string(v) + " -Verify 1 -CAfile " + FichierPki("ac.pem"));
    TConnexion LConnexion(ConnecterLocal(LServeur.Port()));
    TRef<IContexteSecuriteTLS> c =
        CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"localhost", false, nullptr, CFlagsClientTLS).Get());
    c->Demarrer();
    LConnexion.Negocier(c.Get());
    ASSERT_EQ(c->GetEtat(), etEtabli);
    c->Chiffrer(Octets("abc\n"));
    LConnexion.Envoyer(c.Get());
    // In TLS 1.3 the client finishes before the server has checked its certificate, so the reply
    // is what shows that it was accepted.
    EXPECT_EQ(LConnexion.LireJusqua(c.Get(), "\n"), "cba\n");
    c->Fermer();
    LConnexion.Envoyer(c.Get());
    const std::string LJournal = LServeur.Terminer();
    EXPECT_NE(LJournal.find("Client Essais"), std::string::npos) << LJournal;
  }
}

TEST_F(TLS, CertificatClientDemandeSansCertificatDisponible) {
  // The certificate is only requested: the client may answer without one, and the session must
  // still be established.
  TServeurOpenssl LServeur("-tls1_2 -verify 1 -CAfile " + FichierPki("ac.pem"));
  TConnexion LConnexion(ConnecterLocal(LServeur.Port()));
  TRef<IContexteSecuriteTLS> c =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(u"localhost", false, nullptr, CFlagsClientTLS).Get());
  c->Demarrer();
  LConnexion.Negocier(c.Get());
  ASSERT_EQ(c->GetEtat(), etEtabli);
  c->Chiffrer(Octets("xyz\n"));
  LConnexion.Envoyer(c.Get());
  EXPECT_EQ(LConnexion.LireJusqua(c.Get(), "\n"), "zyx\n");
  c->Fermer();
  LConnexion.Envoyer(c.Get());
  EXPECT_NE(LServeur.Terminer().find("No peer certificate"), std::string::npos);
}

// Our server context against "openssl s_client".
void ServeurContreSClient(ICertificat* ACertificat, const char* AVersion) {
  int LEcoute = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the address is still 0, so the system picks a free one and getsockname reads it
  // back for the command line.
  ASSERT_EQ(bind(LEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(LEcoute, 1), 0);
  socklen_t l = sizeof a;
  getsockname(LEcoute, reinterpret_cast<sockaddr*>(&a), &l);
  TDossierTemporaire d;
  // The tool's input ends right after the line, and -ign_eof keeps the session open for the reply.
  // -verify_return_error makes a bad chain fail, and the status is that of the last command in the
  // pipe, not of printf.
  const std::string c = "printf 'Bonjour serveur\\n' | timeout 30 openssl s_client -connect 127.0.0.1:" +
                        std::to_string(ntohs(a.sin_port)) + " -servername localhost -verify_return_error -CAfile " +
                        FichierPki("ac.pem") + " " + AVersion + " -quiet -ign_eof > " + (d / "sortie") + " 2>&1";
  int LStatut = -1;
  // The tool runs until the exchange is over, so it needs its own thread. LStatut is written there
  // and may only be read after the join.
  std::thread LOutil([&] { LStatut = Executer(c).Statut; });
  pollfd pf{LEcoute, POLLIN, 0};
  // The wait is bounded: if the tool does not start, accept4 would block for ever.
  ASSERT_GT(poll(&pf, 1, 15000), 0);
  TConnexion LConnexion(accept4(LEcoute, nullptr, nullptr, SOCK_CLOEXEC));
  // One connection is enough; the accepted socket lives on in LConnexion.
  close(LEcoute);
  TRef<IContexteSecuriteTLS> s =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSServeur(ACertificat, false, CFlagsServeurTLS).Get());
  s->Demarrer();
  LConnexion.Negocier(s.Get());
  EXPECT_EQ(s->GetEtat(), etEtabli);
  EXPECT_EQ(LConnexion.LireJusqua(s.Get(), "\n"), "Bonjour serveur\n");
  s->Chiffrer(Octets("Bonjour client\n"));
  // The reply and the closing message are both queued, then leave together with the next Envoyer.
  s->Fermer();
  LConnexion.Envoyer(s.Get());
  // Signals the end of the stream to the tool, which can then exit and let the join return.
  shutdown(LConnexion.Fd(), SHUT_WR);
  LOutil.join();
  EXPECT_EQ(LStatut, 0);
  // Read after the join, when the tool has written all its output.
  EXPECT_NE(Texte(LireFichier(d / "sortie")).find("Bonjour client"), std::string::npos)
      << Texte(LireFichier(d / "sortie"));
}

TEST_F(TLS, ServeurContreSClientTls12) { ServeurContreSClient(Serveur().Get(), "-tls1_2"); }
TEST_F(TLS, ServeurContreSClientTls13) { ServeurContreSClient(Serveur().Get(), "-tls1_3"); }

}  // namespace
