/*
 * Runs the HTTP client against servers, proxies and bare listeners on loopback and checks both its
 * answers and the errors it throws. A test builds a session, then a client for one host and port,
 * then a request; Executer blocks until the answer is there or throws, and the request's
 * properties are read afterwards. Session subclasses and temporary hooks replace the proxy choice,
 * credentials, certificate authorities and name resolver. Tests that interrupt a request do so
 * from a second thread, which first waits for proof that the request is under way. Objects are
 * declared in dependency order, so that requests are destroyed before their client, session and
 * wait.
 */
#include "http/ClientHttp.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "CrochetTemporaire.h"
#include "PairsHttp.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/SortieDePortee.h"

namespace {

using namespace pairs_http;

// Copies byte for byte without converting, so a text such as "bonjour é" is compared as its UTF-8
// bytes.
std::string Texte(const TBytes& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }
TBytes Octets(std::string_view ATexte) { return TBytes(ATexte.begin(), ATexte.end()); }

// Direct access, without a proxy. TSessionScriptee starts from the same settings and brings its
// proxy in by overriding TryGetProxy.
TypeInfoCreationSessionClientsHttp InfoDirecte() { return {u"EssaiOrvik/1.0", {CAccesSansProxy, {}, {}}}; }

// Holds the wait that requests receive as a raw pointer; declare it before the request so that it
// outlives it.
struct TEssai {
  TRef<IAttente> Attente = NouveauRef<TAttenteBloquante>(false);
};

// GET (or another verb) on the loopback server; the request for its properties.
std::unique_ptr<TRequeteHttp> Requete(TClientHttp& AClient, IAttente* AAttente, StringView AMethode, StringView AChemin,
                                      bool AHttps = false, bool APragma = false) {
  // The request gets plain pointers to the client and the wait, so the caller must keep both alive
  // until the returned request is destroyed.
  return std::make_unique<TRequeteHttp>(&AClient, AAttente, AMethode, AChemin, AHttps, APragma, u"HTTP/1.1");
}

// Reads each property of one answer, then checks that a redirection and a 503 both come back as
// ordinary answers without an exception.
TEST(ClientHttp, GetEtProprietesDeLaReponse) {
  TServeurHttp LServeur;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/texte?a=1");
  r->Executer({}, u"", true, 0, nullptr);
  EXPECT_EQ(Texte(r->Reponse()), "bonjour é");
  EXPECT_EQ(r->StatutReponse(), u"200");
  EXPECT_EQ(r->StrStatutReponse(), u"OK");
  EXPECT_EQ(r->VersionReponse(), u"HTTP/1.1");
  EXPECT_EQ(r->TypeMimeReponse(), u"text/plain; charset=utf-8");
  EXPECT_EQ(r->SetCookie(), u"a=1");
  EXPECT_EQ(r->EncodageContenu(), u"");
  EXPECT_EQ(r->Location(), u"");  // 601 characters: too long for a property
  // The raw header block has no length limit of the property's kind: it holds the whole Location
  // that the property above gave as empty. It starts with the status line (17 characters with its
  // CRLF) and ends with the blank line that closes the headers.
  const String LTous = r->TousLesEntetesReponse();
  EXPECT_EQ(LTous.substr(0, 17), u"HTTP/1.1 200 OK\r\n");
  EXPECT_NE(LTous.find(u"Location: /" + String(600, u'x') + u"\r\n"), String::npos);
  EXPECT_EQ(LTous.substr(LTous.size() - 4), u"\r\n\r\n");

  // A redirection is followed; the answer is the final one.
  auto d = Requete(LClient, e.Attente.Get(), u"GET", u"/redirige");
  d->Executer({}, u"", true, 0, nullptr);
  EXPECT_EQ(d->StatutReponse(), u"200");
  EXPECT_EQ(Texte(d->Reponse()), "bonjour é");
  // A server status is an answer, not a failure.
  auto s = Requete(LClient, e.Attente.Get(), u"GET", u"/statut/503");
  // Executer must return normally here: exceptions are for transport failures, and callers have to
  // look at the status themselves.
  s->Executer({}, u"", true, 0, nullptr);
  EXPECT_EQ(s->StatutReponse(), u"503");
  EXPECT_EQ(Texte(s->Reponse()), "s");
}

// The share handle is made by its first caller, once, whichever thread asks; each session has its own.
TEST(ClientHttp, UnHandlePartageParSessionFaitAuPremierAppel) {
  // Two sessions live at the same time, so different handle addresses really mean different
  // handles.
  TSessionClientsHttp LSession(InfoDirecte());
  TSessionClientsHttp LAutre(InfoDirecte());
  std::vector<void*> LVus(4, nullptr);
  {
    // The inner scope joins the four threads before LVus is read. Each thread writes its own slot,
    // which is why the vector needs no lock.
    std::vector<std::jthread> LFils;
    for (size_t i = 0; i < LVus.size(); ++i) LFils.emplace_back([&, i] { LVus[i] = LSession.Handle(); });
  }
  ASSERT_NE(LVus[0], nullptr);
  for (void* h : LVus) EXPECT_EQ(h, LVus[0]);
  EXPECT_EQ(LSession.Handle(), LVus[0]);
  EXPECT_NE(LAutre.Handle(), LVus[0]);
}

// Bodies are checked for length and content, since a block lost or repeated at a buffer boundary
// could leave only one of the two wrong.
TEST(ClientHttp, GrandsCorpsRecus) {
  TServeurHttp LServeur;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  // Small, large with its length announced, large without (chunks), just over the first block.
  for (const char16_t* c : {u"/taille/1000", u"/taille/3000001", u"/morceaux/3000001", u"/morceaux/1048577"}) {
    auto r = Requete(LClient, e.Attente.Get(), u"GET", c);
    r->Executer({}, u"", true, 0, nullptr);
    // The expected length is the path's last segment: "/taille/3000001" gives 3000001. A new path
    // in the list must therefore end with its size.
    const size_t n = std::stoul(ChaineVersUtf8(String(c).substr(String(c).rfind(u'/') + 1)));
    ASSERT_EQ(r->Reponse().size(), n) << ChaineVersUtf8(c);
    bool LJuste = true;
    // Byte i of the server's body is i % 256. The loop stops at the first difference, so a damaged
    // body gives one failure and not millions.
    for (size_t i = 0; i < n && LJuste; ++i) LJuste = r->Reponse()[i] == static_cast<uint8_t>(i % 256);
    EXPECT_TRUE(LJuste) << ChaineVersUtf8(c);
  }
}

TEST(ClientHttp, CorpsEnvoyesEtEntetes) {
  TServeurHttp LServeur;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  // Premier is handed to Executer at once; with AvecSuite, the rest up to Total comes from the
  // callback. Positions lists the offsets at which the callback must be asked, in order.
  struct Cas {
    const char* Nom;
    const char16_t* Methode;
    std::string Premier;
    uint64_t Total;
    bool AvecSuite;
    std::string Attendu;
    std::vector<uint64_t> Positions;
  };
  const std::string LGrand(300000, 'g');
  // In "par blocs", 3 bytes of 10 are given first. The callback is asked at 3 and returns 4 bytes,
  // then at 7 and returns 3, which reaches 10 and ends the body. The large case starts with
  // nothing and takes three blocks of 300000, at 0, 300000 and 600000.
  const Cas LCas[] = {
      {"corps entier", u"POST", "champ=a+b", 0, false, "champ=a+b", {}},
      {"par blocs", u"POST", "abc", 10, true, "abcdefghij", {3, 7}},
      {"grand corps par blocs", u"PUT", "", 900000, true, LGrand + LGrand + LGrand, {0, 300000, 600000}},
      {"POST vide", u"POST", "", 0, false, "", {}},
  };
  for (const Cas& c : LCas) {
    std::vector<uint64_t> LPositions;
    // Captures the case and the positions by reference, which holds because Executer calls it
    // before returning. It records the offset first, so that an unexpected extra call shows up in
    // LPositions.
    const TGetDonneesAEnvoyer LSuite = [&](uint64_t APosition) {
      LPositions.push_back(APosition);
      if (c.Total == 10) return Octets(APosition == 3 ? "defg" : "hij");
      return Octets(LGrand);
    };
    auto r = Requete(LClient, e.Attente.Get(), c.Methode, u"/echo");
    // Caller headers are joined by CRLF with none after the last. Cases without a continuation
    // pass an empty function and a total of 0, so the first block is the whole body.
    r->Executer(Octets(c.Premier), u"X-Essai: 1\r\nContent-Type: application/x-www-form-urlencoded", true, c.Total,
                c.AvecSuite ? LSuite : TGetDonneesAEnvoyer());
    EXPECT_EQ(r->StatutReponse(), u"200") << c.Nom;
    EXPECT_EQ(Texte(r->Reponse()), c.Attendu) << c.Nom;
    EXPECT_EQ(LPositions, c.Positions) << c.Nom;
    const String LEntetes = r->TousLesEntetesReponse();
    // The server sends back what it received in X-Recu- headers, with "-" for a header that did
    // not arrive. Expect matters because libcurl can add "Expect: 100-continue" to large uploads
    // on its own.
    EXPECT_NE(LEntetes.find(u"X-Recu-Methode: " + String(c.Methode)), String::npos) << c.Nom;
    EXPECT_NE(LEntetes.find(u"X-Recu-X-Essai: 1"), String::npos) << c.Nom;
    EXPECT_NE(LEntetes.find(u"X-Recu-Content-Type: application/x-www-form-urlencoded"), String::npos) << c.Nom;
    EXPECT_NE(LEntetes.find(u"X-Recu-Expect: -"), String::npos) << c.Nom;
  }
  // No header of the client's own beyond the user agent; the no-cache pragma when asked.
  auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/echo", false, true);
  // Run without caller headers, so whatever the server reports comes from the client itself.
  r->Executer({}, u"", true, 0, nullptr);
  const String LEntetes = r->TousLesEntetesReponse();
  EXPECT_NE(LEntetes.find(u"X-Recu-Accept: -"), String::npos);
  EXPECT_NE(LEntetes.find(u"X-Recu-Content-Type: -"), String::npos);
  EXPECT_NE(LEntetes.find(u"X-Recu-User-Agent: EssaiOrvik/1.0"), String::npos);
  EXPECT_NE(LEntetes.find(u"X-Recu-Pragma: no-cache"), String::npos);
  // A path with a space and a letter beyond ASCII goes escaped.
  auto p = Requete(LClient, e.Attente.Get(), u"GET", u"/echo?x=a bé");
  // The space becomes %20, and é becomes its two UTF-8 bytes, %C3%A9; the "?" and "=" keep their
  // meaning and are left alone.
  p->Executer({}, u"", true, 0, nullptr);
  EXPECT_NE(p->TousLesEntetesReponse().find(u"X-Recu-Chemin: /echo?x=a%20b%C3%A9"), String::npos);
}

// A body shorter than its announced length must end in an error, as the server would otherwise
// wait for bytes that do not come.
TEST(ClientHttp, CorpsQuiManque) {
  TServeurHttp LServeur;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  auto r = Requete(LClient, e.Attente.Get(), u"POST", u"/echo");
  try {
    // Ten bytes are announced and three given; the callback is then asked for the other seven and
    // returns an empty block, which counts as missing data and not as the end of the body.
    r->Executer(Octets("abc"), u"", true, 10, [](uint64_t) { return TBytes(); });
    FAIL();
  } catch (const EExceptionWinhttp& x) {
    EXPECT_EQ(x.Code(), CErreurInvalidParameter);
    // The message names the step that failed and its code in hexadecimal: 0x57 is 87, the invalid
    // parameter error.
    EXPECT_NE(x.Message().find(u"(API_WRITE_DATA - 0x00000057)"), String::npos);
  }
}

// Checks the certificate's authority and its name separately, each failing case having just one
// thing wrong.
TEST(ClientHttp, Https) {
  TDossier LDossier;
  const TCertificat LBon(LDossier, "localhost", "DNS:localhost,IP:127.0.0.1");
  // This certificate is also given as its own authority in the third case, so that the chain is
  // accepted and only the name can be refused.
  const TCertificat LAutreNom(LDossier, "autre", "DNS:autre.example");
  struct Cas {
    const char* Nom;
    const TCertificat* Serveur;
    const TCertificat* Autorite;  // nil: the operating system's store
    uint32_t Code;                // 0: success
  };
  const Cas LCas[] = {
      {"autorité connue", &LBon, &LBon, 0},
      {"autorité inconnue", &LBon, nullptr, CErreurHttpSecureInvalidCa},
      {"autre nom", &LAutreNom, &LAutreNom, CErreurHttpSecureCertCnInvalid},
  };
  TEssai e;
  for (const Cas& c : LCas) {
    TServeurHttp LServeur(c.Serveur->Certificat, c.Serveur->Cle);
    // Set before the session is created and undone at the end of the iteration, so one case's
    // authority does not carry over to the next.
    const TCrochetTemporaire LAutorites(DefinirAutoritesCertificationHttp,
                                        c.Autorite ? Utf8VersChaine(c.Autorite->Certificat) : u"", u"");
    TSessionClientsHttp LSession(InfoDirecte());
    TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/texte", true);
    try {
      r->Executer({}, u"", true, 0, nullptr);
      // Getting here means no error was thrown, so this line is what fails a case that expected
      // one. In the other direction, the handler below compares the thrown code with 0 and fails
      // the case that expected success.
      EXPECT_EQ(c.Code, 0u) << c.Nom;
      EXPECT_EQ(r->StatutReponse(), u"200") << c.Nom;
      EXPECT_EQ(Texte(r->Reponse()), "bonjour é") << c.Nom;
    } catch (const EExceptionWinhttp& x) {
      EXPECT_EQ(x.Code(), c.Code) << c.Nom << " " << x.what();
      // Certificate errors surface at the sending step, because the TLS handshake comes before the
      // request can go out.
      EXPECT_NE(x.Message().find(u"(API_SEND_REQUEST - "), String::npos) << c.Nom;
    }
  }
}

// Three ways for a connection to fail, each with its own code: refused, accepted but silent, and
// closed without an answer.
TEST(ClientHttp, ErreursDeTransport) {
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  {
    // PortLibre gives a port on which nothing listens, so the kernel refuses the connection at
    // once and no time limit is involved.
    TClientHttp LClient(&LSession, u"127.0.0.1", PortLibre());
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/");
    try {
      r->Executer({}, u"", true, 0, nullptr);
      FAIL();
    } catch (const EExceptionWinhttp& x) {
      EXPECT_EQ(x.Code(), CErreurHttpCannotConnect);
      // The whole message is compared here, layout included: step and code on the first line,
      // explanation on the second. 0x2EFD is 12029 in decimal.
      EXPECT_EQ(x.Message(),
                u"Échec de la requête http (API_SEND_REQUEST - 0x00002EFD)\r\nImpossible d'établir une connexion "
                u"avec le serveur.");
    }
  }
  {
    // Connected (the kernel completes it) but never answered: the receive limit.
    TEcoute LEcoute;
    TClientHttp LClient(&LSession, u"127.0.0.1", LEcoute.Port);
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/");
    // Only the last value, the receive limit, is set, to 200 ms. The time-out is then reported for
    // the receiving step, which the message check below relies on.
    r->AffecterTimeOuts(0, 0, 0, 200);
    try {
      r->Executer({}, u"", true, 0, nullptr);
      FAIL();
    } catch (const EExceptionWinhttp& x) {
      EXPECT_EQ(x.Code(), CErreurHttpTimeout);
      EXPECT_NE(x.Message().find(u"(API_RECEIVE_RESPONSE - 0x00002EE2)"), String::npos);
    }
  }
  {
    // The peer closes without a word.
    TDossier LDossier;
    // The server sends this file as its raw answer; as it is empty, the client sees the connection
    // close before any status line.
    const std::string LVide = LDossier.Chemin + "/vide";
    std::ofstream(LVide) << "";
    TServeurHttp LServeur({}, {}, LVide);
    TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/");
    try {
      r->Executer({}, u"", true, 0, nullptr);
      FAIL();
    } catch (const EExceptionWinhttp& x) {
      EXPECT_EQ(x.Code(), CErreurHttpInvalidServerResponse) << x.what();
    }
  }
}

// Host names go to the resolver on the process's pool (a test's resolver here, which knows two names):
// libcurl resolves nothing itself, not even the host of a redirection, which drops the caller's credentials.
TEST(ClientHttp, NomsResolusSurLaReserveMemeApresUneRedirection) {
  // Written by the resolver on pool threads and read by the test at the end, hence the lock. It is
  // held by shared_ptr so that a resolver call can use it whatever the test's own scope does.
  struct TNotes {
    std::mutex Verrou;
    std::vector<std::string> Demandes;
    bool SurLeThreadDeLaRequete = false;
  };
  auto LNotes = std::make_shared<TNotes>();
  // Executer is called on this thread, so a look-up made here would mean that the request blocks
  // on its own name resolution.
  const std::thread::id LIci = std::this_thread::get_id();
  const TCrochetTemporaire LResolveur(
      DefinirResolveurNomsHttp,
      [LNotes, LIci](const std::string& AHote, uint16_t APort) -> std::vector<std::string> {
        std::lock_guard l(LNotes->Verrou);
        LNotes->Demandes.push_back(AHote + ":" + std::to_string(APort));
        // Once true it stays true, so a single look-up on the wrong thread is enough to fail the
        // test.
        LNotes->SurLeThreadDeLaRequete = LNotes->SurLeThreadDeLaRequete || std::this_thread::get_id() == LIci;
        if (AHote == "serveur.essai" || AHote == "autre.essai") return {"127.0.0.1"};
        // An empty list means that the name is unknown; the last request below turns it into the
        // name-not-resolved error.
        return {};
      },
      nullptr);
  TEssai e;
  TServeurHttp LServeur;
  const std::string LPort = std::to_string(LServeur.Port);
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"serveur.essai", LServeur.Port);
  {
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/texte");
    r->Executer({}, u"", true, 0, nullptr);
    EXPECT_EQ(r->StatutReponse(), u"200");
  }
  {
    // A POST redirected (302) to another origin goes on as a GET, without the caller's credentials.
    auto r = Requete(LClient, e.Attente.Get(), u"POST",
                     Utf8VersChaine("/redirige-vers?http://autre.essai:" + LPort + "/echo"));
    // The target is the same server under another name, which is enough to make it another origin.
    // Authorization must be dropped there, while the ordinary X-Essai header goes along.
    r->Executer(Octets("ab"), u"Authorization: Basic YTpi\r\nX-Essai: 1", true, 0, nullptr);
    EXPECT_EQ(r->StatutReponse(), u"200");
    const String LEntetes = r->TousLesEntetesReponse();
    EXPECT_NE(LEntetes.find(u"X-Recu-Methode: GET"), String::npos) << ChaineVersUtf8(LEntetes);
    EXPECT_NE(LEntetes.find(u"X-Recu-Authorization: -"), String::npos);
    EXPECT_NE(LEntetes.find(u"X-Recu-X-Essai: 1"), String::npos);
  }
  {
    TClientHttp LInconnu(&LSession, u"inconnu.essai", LServeur.Port);
    auto r = Requete(LInconnu, e.Attente.Get(), u"GET", u"/texte");
    try {
      r->Executer({}, u"", true, 0, nullptr);
      FAIL();
    } catch (const EExceptionWinhttp& x) {
      EXPECT_EQ(x.Code(), CErreurHttpNameNotResolved);
    }
  }
  std::lock_guard l(LNotes->Verrou);
  // One entry per look-up, in order: the GET, the POST to the same host (asked again), the host of
  // its redirection, then the unknown name. The redirection's entry shows that it too goes through
  // the hook.
  EXPECT_EQ(LNotes->Demandes, (std::vector<std::string>{"serveur.essai:" + LPort, "serveur.essai:" + LPort,
                                                        "autre.essai:" + LPort, "inconnu.essai:" + LPort}));
  EXPECT_FALSE(LNotes->SurLeThreadDeLaRequete);
}

// A request interrupted while its name is being resolved ends at once; the resolution ends on the pool.
TEST(ClientHttp, InterrompuePendantLaResolution) {
  // A two-way gate: the resolver sets Commencee when it is entered and then blocks until Ouverte
  // is set. Both sides share one condition variable, so each waits on its own flag and notify_all
  // wakes whoever is there.
  struct TPorte {
    std::mutex Verrou;
    std::condition_variable Signal;
    bool Commencee = false, Ouverte = false;
  };
  // Shared with the resolver's closure because the blocked look-up ends on a pool thread, possibly
  // after the request, client and session are gone.
  auto LPorte = std::make_shared<TPorte>();
  const TCrochetTemporaire LResolveur(
      DefinirResolveurNomsHttp,
      [LPorte](const std::string&, uint16_t) -> std::vector<std::string> {
        std::unique_lock l(LPorte->Verrou);
        LPorte->Commencee = true;
        LPorte->Signal.notify_all();
        LPorte->Signal.wait(l, [&] { return LPorte->Ouverte; });
        return {"127.0.0.1"};
      },
      nullptr);
  // Opens the gate on any way out of the test, as the pool thread would otherwise stay blocked.
  // Being declared after the hook but before the session, it runs once request, client and session
  // are destroyed and before the hook is undone.
  const auto LOuvrir = SurSortie([LPorte] {
    std::lock_guard l(LPorte->Verrou);
    LPorte->Ouverte = true;
    LPorte->Signal.notify_all();
  });
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"lent.essai", 80);
  auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/");
  std::thread LInterrupteur([&] {
    {
      std::unique_lock l(LPorte->Verrou);
      // Waiting on the flag makes the order certain: the interruption comes after the look-up has
      // begun, and a signal sent before this thread started waiting is not lost.
      LPorte->Signal.wait(l, [&] { return LPorte->Commencee; });
    }
    r->Interrompre();
  });
  // The gate is still shut at this point, so Executer can only return by abandoning the look-up;
  // if it waited for the resolver, the test would hang here.
  EXPECT_THROW(r->Executer({}, u"", true, 0, nullptr), EAbort);
  LInterrupteur.join();
}

// An interruption is reported as EAbort with its own message, not as a transport error with a
// code.
TEST(ClientHttp, InterruptionDepuisUnAutreThread) {
  TEcoute LEcoute;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LEcoute.Port);
  auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/lent");
  // Interrupted once the server has the whole request: the request is in flight.
  std::thread LInterrupteur([&] {
    // Blocks until the listener has read the complete request. Interrupting earlier could catch
    // the request while connecting, which is another path.
    LEcoute.AccepterRequete();
    r->Interrompre();
  });
  try {
    r->Executer({}, u"", true, 0, nullptr);
    FAIL();
  } catch (const EAbort& x) {
    EXPECT_EQ(x.Message(), u"La requête HTTP a été interrompue.");
  }
  LInterrupteur.join();
}

// A wait that cannot watch descriptors: the request looks at its transfer at short intervals.
class TAttenteSansDescripteurs : public TImplemente<TObjetInterfacableAtomique, IAttente> {
 public:
  // The basic operations go to a real blocking wait, so sleeping and waking still work; only the
  // ability to watch descriptors is not offered.
  void Reveiller(const void* ADemandeur) override { FAttente->Reveiller(ADemandeur); }
  void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) override { FAttente->Attendre(ACondition, ADelai); }
  bool EnAttente() override { return FAttente->EnAttente(); }
  // There are no windows to disable, so the token is null and ReactiverFenetres has nothing to
  // restore.
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}

 private:
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(false);
};

// Linux lists one directory per live thread of the process in /proc/self/task; counting them also
// catches threads started inside libraries.
size_t NombreThreads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Whatever its wait (a worker's, one that cannot watch descriptors, the main
// loop's), a request runs on the thread that waits: no thread is started for it
// (the body's blocks, asked during the transfer, see the same threads), and an
// interruption from another thread ends it.
TEST(ClientHttp, LaRequeteTourneSurLeThreadQuiAttendSansThreadAElle) {
  // Creer is a factory, so that each wait is made only when its own case runs.
  struct TCas {
    const char* Nom;
    std::function<TRef<IAttente>()> Creer;
  };
  const TCas CCas[] = {
      {"worker's wait", [] { return TRef<IAttente>(NouveauRef<TAttenteBloquante>(false)); }},
      {"wait without descriptors", [] { return TRef<IAttente>(NouveauRef<TAttenteSansDescripteurs>()); }},
      {"main loop's wait", [] { return TRef<IAttente>(NouveauRef<TAttenteApplicationVcl>()); }},
  };
  TServeurHttp LServeur;
  for (const TCas& c : CCas) {
    SCOPED_TRACE(c.Nom);
    TRef<IAttente> LAttente = c.Creer();
    TSessionClientsHttp LSession(InfoDirecte());
    {
      TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
      // Taken before the request exists, so a thread started by its construction would count as
      // well. LPendant begins at 0, which cannot equal this count: the test also fails if the
      // callback is never called.
      const size_t LAvant = NombreThreads();
      size_t LPendant = 0;
      auto r = Requete(LClient, LAttente.Get(), u"POST", u"/echo");
      const TGetDonneesAEnvoyer LSuite = [&](uint64_t) {
        LPendant = NombreThreads();
        return Octets("cd");
      };
      // Two bytes of four are given, so the callback is called once for "cd" while the transfer is
      // running; that is the moment at which threads are counted.
      r->Executer(Octets("ab"), u"Content-Type: text/plain", true, 4, LSuite);
      EXPECT_EQ(r->StatutReponse(), u"200");
      EXPECT_NE(Texte(r->Reponse()).find("abcd"), std::string::npos) << Texte(r->Reponse());
      EXPECT_EQ(LPendant, LAvant);
    }
    TEcoute LEcoute;
    TClientHttp LClient(&LSession, u"127.0.0.1", LEcoute.Port);
    auto r = Requete(LClient, LAttente.Get(), u"GET", u"/lent");
    // This helper thread starts only after the counts have been compared, so it does not disturb
    // them.
    std::thread LInterrupteur([&] {
      LEcoute.AccepterRequete();
      r->Interrompre();
    });
    EXPECT_THROW(r->Executer({}, u"", true, 0, nullptr), EAbort);
    LInterrupteur.join();
  }
  // Called after the loop, when the wait, session and client of each case have gone out of scope.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

// Checks the condition alone, without a request: it reads both flags through their pointers at
// each call, so a change made after its creation is seen.
TEST(ClientHttp, ConditionDeFinDAttente) {
  std::atomic<bool> LEnAttente{false}, LInterrompue{false};
  TRef<IConditionFinDAttente> c = NouveauRef<TConditionFinDAttenteRequeteHttp>(&LEnAttente, &LInterrompue);
  // A null interruption flag is allowed and makes the condition ignore the application's stop too.
  TRef<IConditionFinDAttente> s = NouveauRef<TConditionFinDAttenteRequeteHttp>(&LEnAttente, nullptr);
  EXPECT_FALSE(c->EstAtteinte(false, false));
  EXPECT_TRUE(c->EstAtteinte(true, false));   // the application stops
  EXPECT_FALSE(s->EstAtteinte(true, false));  // without the interruption: only notifications end it
  LInterrompue = true;
  EXPECT_TRUE(c->EstAtteinte(false, false));
  LEnAttente = true;
  EXPECT_TRUE(s->EstAtteinte(false, false));
}

// A session that sends everything through one proxy and answers its credential questions from a script.
class TSessionScriptee : public TSessionClientsHttp {
 public:
  // One record per call to TryGetInfoAuthProxy, kept so that tests can check how often, and with
  // what, the session was asked.
  struct Question {
    uint32_t Schemas, Premier;
    String Essayees;  // the user name last tried
  };
  TSessionScriptee(String AProxy, std::vector<std::pair<String, String>> AReponses)
      : TSessionClientsHttp(InfoDirecte()), FProxy(std::move(AProxy)), FReponses(std::move(AReponses)) {}
  // Gives the same proxy whatever the server, port or scheme, so no request of this session goes
  // direct.
  bool TryGetProxy(StringView, uint16_t, bool, IAttente*, String& AProxy) override {
    AProxy = FProxy;
    return true;
  }
  // AInfoAuth goes both ways: on entry it holds the credentials last tried, on return the new
  // ones. The question is recorded before the answer is chosen, so refusals are counted too.
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override {
    EXPECT_EQ(AProxy, FProxy);
    Questions.push_back({ASchemas, APremierSchema,
                         AInfoAuth.Identifiant.FValeurChiffree.empty() ? u"" : AInfoAuth.Identifiant.ValeurEnClair()});
    if (FReponses.empty()) return false;
    // The pair is copied, because the next line may erase the element it comes from.
    const auto [u, p] = FReponses.front();
    // Answers are used up in order. With FRepeter the last one stays, so a single pair is offered
    // again at each round.
    if (FReponses.size() > 1 || !FRepeter) FReponses.erase(FReponses.begin());
    // "-" uses up its turn and gives nothing, which lets a script refuse the first question and
    // answer the second.
    if (u == u"-") return false;
    AInfoAuth = {CSchemaAuthBasic, TypeLoginChiffre::Create(u), TypeMotDePasseChiffre::Create(p)};
    return true;
  }
  void DebuterRequete() override { ++Debuts; }
  void TerminerRequete() override { ++Fins; }
  std::vector<Question> Questions;
  bool FRepeter = false;
  int Debuts = 0, Fins = 0;

 private:
  String FProxy;
  std::vector<std::pair<String, String>> FReponses;
};

// Follows the credentials through creation, 407 answers and resends, for plain requests and for
// https tunnels.
TEST(ClientHttp, ProxyAvecAuthentification) {
  TDossier LDossier;
  TProxy LProxy(LDossier, "jean", "s3cret");
  TServeurHttp LServeur;
  const TCertificat LCertificat(LDossier, "localhost", "DNS:localhost,IP:127.0.0.1");
  TServeurHttp LServeurTls(LCertificat.Certificat, LCertificat.Cle);
  const TCrochetTemporaire LAutorites(DefinirAutoritesCertificationHttp, Utf8VersChaine(LCertificat.Certificat), u"");
  // A proxy that refuses every credential with a 407 (tinyproxy answers a wrong one with 401).
  const std::string LRefus = LDossier.Chemin + "/refus";
  // A fixed raw answer sent to whatever is asked, so no credentials can succeed and the number of
  // rounds depends on the client alone.
  std::ofstream(LRefus, std::ios::binary)
      << "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
         "Content-Length: 5\r\n\r\nrefus";
  TServeurHttp LProxyRefus({}, {}, LRefus);
  auto LAdresse = [](uint16_t APort) { return u"127.0.0.1:" + Utf8VersChaine(std::to_string(APort)); };
  TEssai e;
  struct Cas {
    const char* Nom;
    uint16_t Proxy;
    std::vector<std::pair<String, String>> Reponses;  // "-": no credentials
    bool Repeter;
    bool Https;
    const char16_t* Statut;
    size_t Questions;
  };
  // The first question is asked at creation and one more after each 407. With x0, x1 and x2 that
  // makes four: three answered, and a last one with nothing left, after which the 407 is returned.
  // The repeated pair would go on for ever, so there the client's own limit, CToursAuthProxyMax,
  // ends it.
  const Cas LCas[] = {
      {"identifiants d'emblée", LProxy.Port, {{u"jean", u"s3cret"}}, false, false, u"200", 1},
      {"demandés après un 407", LProxy.Port, {{u"-", u""}, {u"jean", u"s3cret"}}, false, false, u"200", 2},
      {"tunnel https", LProxy.Port, {{u"jean", u"s3cret"}}, false, true, u"200", 1},
      {"tunnel https après un 407", LProxy.Port, {{u"-", u""}, {u"jean", u"s3cret"}}, false, true, u"200", 2},
      {"aucun identifiant", LProxy.Port, {}, false, false, u"407", 2},
      {"changés à chaque tour",
       LProxyRefus.Port,
       {{u"x0", u"a"}, {u"x1", u"b"}, {u"x2", u"c"}},
       false,
       false,
       u"407",
       4},
      {"tours bornés", LProxyRefus.Port, {{u"x", u"a"}}, true, false, u"407", 1 + CToursAuthProxyMax},
  };
  for (const Cas& c : LCas) {
    TSessionScriptee LSession(LAdresse(c.Proxy), c.Reponses);
    LSession.FRepeter = c.Repeter;
    {
      TClientHttp LClient(&LSession, u"127.0.0.1", c.Https ? LServeurTls.Port : LServeur.Port);
      auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/texte", c.Https);
      // Already known before Executer, as the proxy is chosen when the request is created.
      EXPECT_EQ(r->Proxy(), LAdresse(c.Proxy));
      r->Executer({}, u"", true, 0, nullptr);
      EXPECT_EQ(r->StatutReponse(), c.Statut) << c.Nom;
      if (c.Proxy == LProxyRefus.Port) {
        EXPECT_EQ(Texte(r->Reponse()), "refus") << c.Nom;  // the last answer's body only
      } else if (String(c.Statut) == u"200") {
        EXPECT_EQ(Texte(r->Reponse()), "bonjour é") << c.Nom;
      }
      // Fatal on a mismatch, since the lines below index the questions.
      ASSERT_EQ(LSession.Questions.size(), c.Questions) << c.Nom;
      // The first question comes before any answer; the next ones carry the credentials the previous
      // answer refused (those given at creation are not counted as tried: the first 407 passes none).
      EXPECT_EQ(LSession.Questions[0].Schemas, 0u) << c.Nom;
      for (size_t i = 1; i < LSession.Questions.size(); ++i) {
        EXPECT_EQ(LSession.Questions[i].Schemas, CSchemaAuthBasic) << c.Nom;
        EXPECT_EQ(LSession.Questions[i].Premier, CSchemaAuthBasic) << c.Nom;
        // For x0, x1, x2 the second question carries no name, the third x1 and the fourth x2. The
        // size test comes before the indexing so that i - 1 stays within the answers.
        const String LAttendu = i == 1                            ? u""
                                : c.Repeter                       ? u"x"
                                : i > c.Reponses.size()           ? u""
                                : c.Reponses[i - 1].first == u"-" ? u""
                                                                  : c.Reponses[i - 1].first;
        EXPECT_EQ(LSession.Questions[i].Essayees, LAttendu) << c.Nom << " " << i;
      }
    }
    // Checked once the request and client are destroyed: resends belong to the same request, so
    // there is one start and one end however many rounds took place.
    EXPECT_EQ(LSession.Debuts, 1) << c.Nom;
    EXPECT_EQ(LSession.Fins, 1) << c.Nom;
  }
}

// The resident memory of the process (KiB).
int64_t MemoireResidenteKo() {
  // Skips the six characters of "VmRSS:"; stoll then passes over the blanks and stops at the unit.
  // Gives 0 when the line is not found.
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("VmRSS:", 0) == 0) return std::stoll(l.substr(6));
  return 0;
}

// Whether the block at APosition holds the server's bytes (byte i of a body is i % 256).
bool BlocIntact(uint64_t APosition, const uint8_t* ABloc, size_t ATaille) {
  // The 256 extra bytes let a comparison of 65536 bytes start at any phase of the pattern. A block
  // at position 70000 is compared from offset 70000 % 256 = 112. Built once and reused, so that
  // checking adds almost nothing to the memory being measured.
  static const TBytes LMotif = [] {
    TBytes m(65536 + 256, 0);
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i);
    return m;
  }();
  for (size_t k = 0; k < ATaille; k += 65536) {
    const size_t n = std::min<size_t>(65536, ATaille - k);
    if (std::memcmp(ABloc + k, LMotif.data() + (APosition + k) % 256, n) != 0) return false;
  }
  return true;
}

// A large body, its length announced or in chunks, goes to the sink in large blocks, in order and
// intact, and the process's memory does not grow with it.
TEST(ClientHttp, GrandsCorpsVersUnPuitsEnBlocsSansLesGarder) {
  TServeurHttp LServeur;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  // 48 MiB, or 50331648 bytes: four times the 12 MiB of growth tolerated below, so keeping the
  // body in memory would clearly show.
  constexpr uint64_t CTaille = uint64_t{48} << 20;
  for (const char* LChemin : {"/taille/", "/morceaux/"}) {
    SCOPED_TRACE(LChemin);
    auto r = Requete(LClient, e.Attente.Get(), u"GET", Utf8VersChaine(LChemin + std::to_string(CTaille)));
    uint64_t LRecus = 0, LDebuts = 0, LBlocs = 0;
    bool LEnOrdre = true, LIntact = true;
    const int64_t LAvant = MemoireResidenteKo();
    int64_t LPic = LAvant;
    // The sink is called with size 0 at position 0 to announce a body, then with its blocks.
    // Returning true asks for more.
    r->DefinirPuitsCorps([&](uint64_t APosition, const uint8_t* ABloc, size_t ATaille) {
      if (ATaille == 0) {
        LDebuts += APosition == 0 ? 1 : 0;
        return true;
      }
      // Each block must start exactly where the previous one ended, so a gap, an overlap or a swap
      // clears the flag for good.
      LEnOrdre = LEnOrdre && APosition == LRecus;
      LIntact = LIntact && BlocIntact(APosition, ABloc, ATaille);
      // The resident memory every 4 MiB or so.
      if ((APosition + ATaille) >> 22 != APosition >> 22) LPic = std::max(LPic, MemoireResidenteKo());
      LRecus += ATaille;
      // The bound checked at the end is 50331648 / 4096 = 12288 calls.
      ++LBlocs;
      return true;
    });
    r->Executer({}, u"", true, 0, nullptr);
    EXPECT_EQ(r->StatutReponse(), u"200");
    EXPECT_EQ(LRecus, CTaille);
    EXPECT_TRUE(LEnOrdre);
    EXPECT_TRUE(LIntact);
    EXPECT_EQ(LDebuts, 1u);
    // A body handed to a sink is not kept in the request as well.
    EXPECT_TRUE(r->Reponse().empty());
    // Blocks of kilobytes at least (the server writes 64 KiB at a time), never the body piece by piece.
    EXPECT_LE(LBlocs, CTaille / 4096);
    // Memory flat in the body's size: a few megabytes at most for a body of 48.
    EXPECT_LE(LPic - LAvant, 12 * 1024) << "KiB";
  }
}

// The sink's refusal stops the request; the body's cap counts what the sink took; a resent request
// (proxy credentials) starts its body again at position 0, and only the last answer's body remains.
TEST(ClientHttp, PuitsRefusLimiteEtRenvoi) {
  TServeurHttp LServeur;
  TEssai e;
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  struct Cas {
    const char16_t* Chemin;
    bool Refuser;
    uint64_t Limite;  // 0: the default
    uint32_t Code;
  };
  // The cap must hold both when the length is announced and when it is only discovered chunk by
  // chunk.
  const Cas LCas[] = {
      {u"/taille/3000000", true, 0, CErreurHttpOperationCancelled},
      {u"/taille/3000000", false, 1 << 20, CErreurHttpResponseDrainOverflow},
      {u"/morceaux/3000000", false, 1 << 20, CErreurHttpResponseDrainOverflow},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(ChaineVersUtf8(c.Chemin));
    auto r = Requete(LClient, e.Attente.Get(), u"GET", c.Chemin);
    r->AffecterLimites(c.Limite, 0);
    uint64_t LRecus = 0;
    // LRecus is the end of the latest block offered, the refused one included.
    r->DefinirPuitsCorps([&](uint64_t APosition, const uint8_t*, size_t ATaille) {
      LRecus = APosition + ATaille;
      return !c.Refuser || APosition + ATaille < 100000;
    });
    try {
      r->Executer({}, u"", true, 0, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const EExceptionWinhttp& x) {
      EXPECT_EQ(x.Code(), c.Code) << ChaineVersUtf8(x.Message());
    }
    // A refusal comes with the block that reaches 100000, which may run past it by up to 256 KiB,
    // hence 362144 at most. With the cap, the sink must not be offered anything beyond 1 MiB.
    EXPECT_LE(LRecus, c.Refuser ? uint64_t{100000} + (256 << 10) : uint64_t{1} << 20);
  }

  TDossier LDossier;
  const std::string LRefus = LDossier.Chemin + "/refus";
  std::ofstream(LRefus, std::ios::binary)
      << "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
         "Content-Length: 5\r\n\r\nrefus";
  TServeurHttp LProxyRefus({}, {}, LRefus);
  // x0 is taken at creation and x1 after the first 407; the second 407 finds no answer left and is
  // returned.
  TSessionScriptee LSessionProxy(u"127.0.0.1:" + Utf8VersChaine(std::to_string(LProxyRefus.Port)),
                                 {{u"x0", u"a"}, {u"x1", u"b"}});
  TClientHttp LClientProxy(&LSessionProxy, u"127.0.0.1", LServeur.Port);
  auto r = Requete(LClientProxy, e.Attente.Get(), u"GET", u"/texte");
  std::string LCorps;
  int LDebuts = 0;
  // A sink must drop what it holds when position 0 comes back, or the refused answer's body would
  // stay in front of the final one. Both the announcement and the first block arrive at 0; only
  // the announcement, of size 0, is counted.
  r->DefinirPuitsCorps([&](uint64_t APosition, const uint8_t* ABloc, size_t ATaille) {
    if (APosition == 0) {
      LCorps.clear();
      LDebuts += ATaille == 0 ? 1 : 0;
    }
    LCorps.append(reinterpret_cast<const char*>(ABloc), ATaille);
    return true;
  });
  r->Executer({}, u"", true, 0, nullptr);
  EXPECT_EQ(r->StatutReponse(), u"407");
  EXPECT_EQ(LCorps, "refus");
  EXPECT_EQ(LDebuts, 2);  // the first request and its resend with the second credentials
}

// One session and one client serve all the cases: new proxy settings must take effect on a client
// that already exists.
TEST(ClientHttp, ProxyDeLaSessionEtReconfiguration) {
  TDossier LDossier;
  TProxy LProxy(LDossier, "jean", "s3cret");
  TServeurHttp LServeur;
  TEssai e;
  const String LAdresseProxy = u"127.0.0.1:" + Utf8VersChaine(std::to_string(LProxy.Port));
  TSessionClientsHttp LSession(InfoDirecte());
  TClientHttp LClient(&LSession, u"127.0.0.1", LServeur.Port);
  struct Cas {
    const char* Nom;
    TypeInfoProxyHttp Info;
    const char16_t* Statut;  // 407: through the proxy (no credentials); 200: direct
  };
  // The named-scheme case points https at port 1, so a 407 proves that the http entry was chosen.
  // A list with only an https entry leaves http direct, and the exception works through the
  // wildcard 127.0.0.*.
  const Cas LCas[] = {
      {"proxy nommé", {CAccesProxyNomme, LAdresseProxy, {}}, u"407"},
      {"proxy du schéma", {CAccesProxyNomme, u"https=127.0.0.1:1;http=" + LAdresseProxy, {}}, u"407"},
      {"autre schéma seulement", {CAccesProxyNomme, u"https=" + LAdresseProxy, {}}, u"200"},
      {"exception", {CAccesProxyNomme, LAdresseProxy, u"intra;127.0.0.*"}, u"200"},
      {"sans proxy", {CAccesSansProxy, LAdresseProxy, {}}, u"200"},
  };
  for (const Cas& c : LCas) {
    // Must come before the request is created, since that is when its proxy is settled.
    LSession.Reconfigurer(c.Info, false);
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/texte");
    r->Executer({}, u"", true, 0, nullptr);
    EXPECT_EQ(r->StatutReponse(), c.Statut) << c.Nom;
  }
}

// NTLM authenticates a connection and so needs it kept open, which HTTP/1.0 does not promise. Such
// a 407 is turned into an explanatory error, unless the caller switched the check off or the proxy
// speaks HTTP/1.1.
TEST(ClientHttp, ProxyHttp10AvecNtlm) {
  TDossier LDossier;
  struct Cas {
    const char* Nom;
    const char* Reponse;
    bool Verifier;
    const char16_t* Debut;  // nil: the 407 is returned
  };
  const Cas LCas[] = {
      {"squid 2.6",
       "HTTP/1.0 407 Proxy Authentication Required\r\nServer: squid/2.6.STABLE21\r\nProxy-Authenticate: NTLM\r\n"
       "X-Squid-Error: ERR_CACHE_ACCESS_DENIED 0\r\nVia: 1.0 p:3128 (squid/2.6.STABLE21)\r\nContent-Length: 0\r\n\r\n",
       true,
       u"L'authentification Windows a échoué car vous utilisez la version 2.6 de Squid qui ne gère pas HTTP "
       u"version 1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407"},
      {"autre proxy",
       "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\nContent-Length: 0\r\n\r\n", true,
       u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version 1.1\r\nEntêtes "
       u"HTTP :\r\nHTTP/1.0 407"},
      {"vérification coupée",
       "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\nContent-Length: 0\r\n\r\n", false,
       nullptr},
      {"HTTP/1.1",
       "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\nContent-Length: 0\r\n\r\n", true,
       nullptr},
  };
  TEssai e;
  for (const Cas& c : LCas) {
    const std::string LFichier = LDossier.Chemin + "/reponse";
    // Rewritten for each case; opening it truncates the previous answer, and a new server is then
    // started on it.
    std::ofstream(LFichier, std::ios::binary) << c.Reponse;
    TServeurHttp LFauxProxy({}, {}, LFichier);
    // No answers are scripted, so both questions are refused and the 407 is final.
    TSessionScriptee LSession(u"127.0.0.1:" + Utf8VersChaine(std::to_string(LFauxProxy.Port)), {});
    TClientHttp LClient(&LSession, u"serveur.example", 80);
    auto r = Requete(LClient, e.Attente.Get(), u"GET", u"/");
    try {
      r->Executer({}, u"", c.Verifier, 0, nullptr);
      EXPECT_EQ(c.Debut, nullptr) << c.Nom;
      EXPECT_EQ(r->StatutReponse(), u"407") << c.Nom;
    } catch (const EExceptionWinhttp&) {
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& x) {
      // The explanation is a plain Exception. The handler for EExceptionWinhttp stands first so
      // that an error carrying a code is a failure here and is not mistaken for it.
      ASSERT_NE(c.Debut, nullptr) << c.Nom << " " << x.what();
      // Only the beginning is compared; the proxy's raw headers follow it in the message.
      EXPECT_EQ(x.Message().substr(0, String(c.Debut).size()), c.Debut) << c.Nom;
      EXPECT_EQ(x.ClassName(), u"Exception");
      EXPECT_NE(x.Message().find(u"Proxy-Authenticate: NTLM\r\n"), String::npos);
    }
    // Holds for the cases that throw too: the session is asked for NTLM credentials before the
    // explanation is raised.
    ASSERT_EQ(LSession.Questions.size(), 2u) << c.Nom;
    EXPECT_EQ(LSession.Questions[1].Schemas, CSchemaAuthNtlm) << c.Nom;
  }
}

// Checks the proxy choice as a plain function, without any network.
TEST(ClientHttp, ProxyPourServeur) {
  struct Cas {
    const char* Nom;
    TypeInfoProxyHttp Info;
    const char16_t* Serveur;
    bool Https;
    const char16_t* Proxy;
  };
  // The blank after ";" in the list is ignored, a scheme without an entry goes direct, "<local>"
  // covers names without a dot ("intranet" but not "h.example"), and wildcards ignore case:
  // "*.Example" matches h.example.
  const Cas LCas[] = {
      {"nommé", {CAccesProxyNomme, u"p:1", u""}, u"h.example", false, u"p:1"},
      {"par schéma", {CAccesProxyNomme, u"http=p:1; https=q:2", u""}, u"h.example", true, u"q:2"},
      {"schéma absent", {CAccesProxyNomme, u"http=p:1", u""}, u"h.example", true, u""},
      {"<local>", {CAccesProxyNomme, u"p:1", u"<local>"}, u"intranet", false, u""},
      {"<local> avec point", {CAccesProxyNomme, u"p:1", u"<local>"}, u"h.example", false, u"p:1"},
      {"joker", {CAccesProxyNomme, u"p:1", u"*.Example"}, u"h.example", false, u""},
      {"sans proxy", {CAccesSansProxy, u"p:1", u""}, u"h.example", false, u""},
  };
  for (const Cas& c : LCas) EXPECT_EQ(ProxyPourServeur(c.Info, c.Serveur, c.Https), c.Proxy) << c.Nom;
  // The default is shared by the whole process, so it is saved here and put back at the end for
  // the tests that follow.
  const TypeInfoProxyHttp LAvant = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  TypeInfoProxyHttp::SetConfigProxyParDefaut({CAccesProxyNomme, u"d:8", u""});
  // Default access defers to the process's setting, whose address has no scheme prefix and so
  // serves https as well.
  EXPECT_EQ(ProxyPourServeur({CAccesProxyParDefaut, {}, {}}, u"h.example", true), u"d:8");
  EXPECT_TRUE((TypeInfoProxyHttp::GetConfigProxyParDefaut() == TypeInfoProxyHttp{CAccesProxyNomme, u"d:8", u""}));
  TypeInfoProxyHttp::SetConfigProxyParDefaut(LAvant);
}

}  // namespace
