/*
 * Exercises the communication service and its connector over a local socket, with real peers, with
 * no server at all and with end points made to fail. The fixture registers each service it creates
 * among the idle services and subscribes FAbonne, which records events as short strings such as
 * "envoi:1". A test then acts on the service and waits through FAttente; that wait runs the idle
 * services, and it is during it that the service's events reach the subscriber. Subscription
 * therefore comes before activation, and an expected event is waited for before it is checked. The
 * activation condition is also tested alone, fed with events by hand.
 */
#include "communication/ServiceCommunication.h"

#include "communication/ConnecteurServiceCommunication.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "HorlogeVirtuelle.h"
#include "Outils.h"
#include "platform/PortCompletion.h"
#include "platform/TubesLocaux.h"

namespace {
// The server end point, the client end point and the plain socket peer meet through this one name,
// so they must keep sharing it.
const String CNomTubeService = u"\\\\.\\pipe\\OrvikTessaline\\EssaisService";

std::string CheminService() {
  int32_t c;
  return CheminTubeLocal(ChaineVersUtf8(CNomTubeService), c);
}

TRef<IPointDAttacheCanauxCommunication> ServeurService() {
  // In the last argument, the entry denying access to network logons precedes the one granting it
  // to everyone: entries of such a list are evaluated in order.
  return NouveauRef<TPointDAttacheServeurTubesNommes>(true, CNomTubeService, 0x40080003u, 0u, 255u, 65536u, 65536u, 50u,
                                                      u"D:(D;;GA;;;NU)(A;;GA;;;WD)");
}

TRef<IPointDAttacheCanauxCommunication> ClientService() {
  return NouveauRef<TPointDAttacheClientTubeNomme>(true, CNomTubeService, 0xC0000000u, 0u);
}

// An end point whose start fails with a given code, or raises when the code is 0.
class TPointDAttacheEnEchec : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  explicit TPointDAttacheEnEchec(int32_t ACode) : TImplemente(true), FCode(ACode) {}
  // The lock flag is really stored, unlike the other stubbed answers, because a test reads it
  // after the thread has failed.
  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  int32_t Initialiser(TPortCompletion*) override {
    // Zero as a return value would mean a successful start, which leaves that code free to select
    // the exception path.
    if (FCode == 0) throw EOSError(String(u"Panne du point d'attache"));
    return FCode;
  }
  int32_t Finaliser() override { return 0; }
  int32_t OuvrirCanal(TPortCompletion*, OVERLAPPED*, uint8_t*, TypeCanal&) override { return FCode; }
  bool DecrireCanal(TypeCanal, String&) override { return false; }
  int32_t FermerCanal(TypeCanal) override { return 0; }
  bool EstEnModeMessage() override { return false; }

 private:
  int32_t FCode;
  bool FVerrouille = false;
};

// Turns any predicate into an end-of-wait condition, so that a test can wait for a state it
// describes with a lambda.
class TConditionFonction : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionFonction(std::function<bool()> AFonction) : TImplemente(true), FFonction(std::move(AFonction)) {}
  // Both flags passed by the wait are ignored; the predicate alone decides.
  bool EstAtteinte(bool, bool) override { return FFonction(); }

 private:
  std::function<bool()> FFonction;
};

bool Contient(const std::vector<std::string>& AEvenements, const std::string& AEvenement) {
  return std::find(AEvenements.begin(), AEvenements.end(), AEvenement) != AEvenements.end();
}

// A plain blocking client of the pipe, as another program would be.
int ConnecterPairService() {
  std::string c = CheminService();
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The path is copied without its final zero; the zero-initialised structure supplies it.
  std::memcpy(a.sun_path, c.data(), c.size());
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << errno;
  // The descriptor belongs to the caller, who closes it.
  return fd;
}

// Common ground of the tests: a wait, a recording subscriber and a way to create a service tied to
// both.
class ServiceCommunication : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any end point is created or any pipe path computed in the test.
    setenv("ORVIK_RUNTIME_DIR", RepertoireTemporaire().c_str(), 1);
    // The service receives this wait when it is created; a test that wants another one replaces it
    // before calling Creer.
    FAttente = NouveauRef<TAttenteBloquante>(true);
    FAbonne = NouveauRef<TAbonneTest>();
  }
  void TearDown() override { TServicesApplication::Arreter(); }
  // A service registered with the idle services, as the connector makes it, and FAbonne subscribed.
  TRef<IServiceCommunication> Creer(IPointDAttacheCanauxCommunication* APointDAttache) {
    TRef<IServiceCommunication> s = CreerServiceCommunication(APointDAttache, FAttente.Get(), true);
    // Without this registration the wait would run no delivery for the service, and AttendreQue
    // would never see its events.
    TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, false);
    EXPECT_TRUE(s->GetAbonnes()->Abonner(FAbonne.Get(), false));
    return s;
  }
  // Waits, running the idle services, until AFonction holds.
  void AttendreQue(std::function<bool()> AFonction) {
    TRef<IConditionFinDAttente> c = NouveauRef<TConditionFonction>(std::move(AFonction));
    FAttente->Attendre(c.Get(), 0);
  }
  void AttendreEvenement(const std::string& AEvenement) {
    // Looks at the whole record, so an event that has already arrived ends the wait at once. A
    // test waiting for a second occurrence must clear the record first.
    AttendreQue([&] { return Contient(FAbonne->Evenements, AEvenement); });
  }
  TRef<IAttente> FAttente;
  TRef<TAbonneTest> FAbonne;
  TChienDeGarde FGarde{60};
};
}  // namespace

TEST_F(ServiceCommunication, ActivationEchangeAvecUnPairEtDesactivation) {
  auto s = Creer(ServeurService().Get());
  EXPECT_FALSE(s->GetActif());
  s->SetActif(true);
  EXPECT_TRUE(s->GetActif());
  // SetActif(true) returns only once the initialisation has been reported, so no explicit wait is
  // needed here.
  EXPECT_EQ(FAbonne->Evenements, std::vector<std::string>{"fin-init"});
  // Already active: nothing happens, nothing is waited for.
  s->SetActif(true);
  EXPECT_EQ(FAbonne->Evenements, std::vector<std::string>{"fin-init"});

  // The empty body in the middle checks that a message of length zero keeps its place and its
  // boundaries.
  std::vector<TBytes> envoyes = {CorpsNumero(1), TBytes(), CorpsNumero(40)};
  std::vector<int32_t> ids;
  FAbonne->Action = [&](const std::string& e) {
    if (e != "ouverture") return;
    // Iterates over copies, because the send request empties the buffer it is given and the
    // originals are compared with the echoes later.
    for (TBytes b : envoyes) {
      ids.push_back(s->NouvelIdEchange());
      s->DemanderEnvoiDonnees(FAbonne->Canal, b, ids.back());
    }
  };
  TPair pair("echo-unix " + CheminService() + " stream " + ArgumentsTrame());
  // Waits for the three echoes; the acknowledgements are checked only after the stop.
  AttendreQue([&] { return FAbonne->Messages.size() == envoyes.size(); });
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(FAbonne->Messages, envoyes);
  s->SetActif(false);
  EXPECT_FALSE(s->GetActif());
  // The peer must have ended normally once its connection was closed.
  EXPECT_EQ(pair.Fin(), 0);
  std::vector<std::string> attendus = {"fin-init", "ouverture", "envoi:1", "envoi:2", "envoi:3"};
  std::vector<std::string> vus;
  for (auto& e : FAbonne->Evenements)
    if (!e.starts_with("reception")) vus.push_back(e);
  // The echoes interleave with the acknowledgements; the end comes last.
  ASSERT_GE(vus.size(), 3u);
  // The figure is the depth of execution at which the subscriber sees the end; 1 is the ordinary,
  // unnested case.
  EXPECT_EQ(vus.back(), "arret:1");
  EXPECT_TRUE(Contient(vus, "fermeture"));
  vus.erase(
      std::remove_if(vus.begin(), vus.end(), [](auto& e) { return e.starts_with("fermeture") || e == "arret:1"; }),
      vus.end());
  EXPECT_EQ(vus, attendus);
  // Once inactive, nothing more reaches the subscribers.
  size_t n = FAbonne->Evenements.size();
  TBytes b = CorpsNumero(2);
  s->DemanderEnvoiDonnees(FAbonne->Canal, b, 7);
  EXPECT_TRUE(b.empty());
  // On an inactive service, closing a channel and stopping are silent: no exception and no event.
  s->DemanderFermetureCanal(FAbonne->Canal, u"x");
  s->DemanderArret(true);
  EXPECT_EQ(FAbonne->Evenements.size(), n);
}

TEST_F(ServiceCommunication, EchecAuDemarrageDuPointDAttache) {
  auto pa = TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheEnEchec>(CodesPort::CODE_ACCES_REFUSE));
  auto s = Creer(pa.Get());
  try {
    // The refusal comes back as an exception from SetActif in the calling thread, although the
    // subscribers also receive the end.
    s->SetActif(true);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), FormaterErreurCommunication(SCommunicationImpossible, CodesPort::CODE_ACCES_REFUSE));
    // The code is shown in hexadecimal on eight digits. Only the start is compared literally,
    // since an explanatory text follows.
    EXPECT_TRUE(ChaineVersUtf8(e.Message()).starts_with("Communication impossible (0x00000005) : "));
  }
  EXPECT_FALSE(s->GetActif());
  EXPECT_EQ(FAbonne->Evenements.back(), "arret:1");
}

TEST_F(ServiceCommunication, ExceptionDuThreadRapporteeSurLeCanalMoinsUn) {
  auto pa = TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheEnEchec>(0));
  auto s = Creer(pa.Get());
  try {
    s->SetActif(true);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(ChaineVersUtf8(e.Message()), "Panne du point d'attache");
  }
  EXPECT_FALSE(s->GetActif());
  // The exception is reported twice: as an error on channel -1, since no channel exists yet, and
  // again by SetActif with the same text. No "fin-init" appears, because the start never
  // completed.
  EXPECT_EQ(FAbonne->Evenements, (std::vector<std::string>{"erreur:-1:Panne du point d'attache", "arret:1"}));
  EXPECT_FALSE(pa->GetVerrouille());  // the end point is free for the next thread
}

TEST_F(ServiceCommunication, ClientSansServeur) {
  auto s = Creer(ClientService().Get());
  s->SetActif(true);  // the initialisation comes first; the failure reaches the subscribers afterwards
  AttendreEvenement("arret:1");
  EXPECT_FALSE(s->GetActif());
  // Also guards the indexed reads below.
  ASSERT_EQ(FAbonne->Evenements.size(), 3u);
  EXPECT_EQ(FAbonne->Evenements[0], "fin-init");
  EXPECT_TRUE(FAbonne->Evenements[1].starts_with("erreur:-1:Erreur de connexion (0x00000002) : "))
      << FAbonne->Evenements[1];
  // The service can be activated again: a new thread on the same end point.
  FAbonne->Evenements.clear();
  s->SetActif(true);
  // The record was cleared just before; otherwise the end of the first run would satisfy this wait
  // immediately.
  AttendreEvenement("arret:1");
  EXPECT_EQ(FAbonne->Evenements.size(), 3u);
}

TEST_F(ServiceCommunication, DemandesHorsActivite) {
  auto s = Creer(ClientService().Get());
  TBytes b = CorpsNumero(3);
  // The inactive service still takes the buffer, so a caller finds it empty whether or not the
  // data could be sent.
  s->DemanderEnvoiDonnees(5, b, 9);
  EXPECT_TRUE(b.empty());
  s->DemanderFermetureCanal(5, u"x");
  s->DemanderArret(false);
  EXPECT_TRUE(FAbonne->Evenements.empty());
  // The broadcast parameter comes back at once.
  auto parametre = TRef<IInterface>(NouveauRef<TObjetInterfacable>(true));
  s->DemanderDiffusionParametre(5, parametre.Get());
  // No wait precedes this check: the parameter is handed back within the call itself.
  EXPECT_EQ(FAbonne->Evenements, std::vector<std::string>{"parametre"});
  // Identifiers start at 1 and advance even though the service was never activated.
  EXPECT_EQ(s->NouvelIdEchange(), 1);
  EXPECT_EQ(s->NouvelIdEchange(), 2);
}

TEST_F(ServiceCommunication, EcritureBloqueeArretForceApresLeDelai) {
  // The delay before the forced stop passes on the wait's clock, at once.
  TRef<THorlogeVirtuelle> LHorloge = NouveauRef<THorlogeVirtuelle>();
  // Must come before Creer, which hands the wait to the service. From then on the delay is
  // measured on the virtual clock, and the test does not spend it in real time.
  FAttente = NouveauRef<TAttenteBloquante>(true, LHorloge.Get());
  auto s = Creer(ServeurService().Get());
  s->SetActif(true);
  int pair = ConnecterPairService();  // reads nothing
  AttendreEvenement("ouverture");
  // Far more than the socket buffers: the write stays pending.
  TBytes gros(16 << 20, 0x5A);
  // The buffer holds 16 << 20 = 16,777,216 bytes, and a write still pending is what keeps the
  // gentle stop from finishing.
  s->DemanderEnvoiDonnees(FAbonne->Canal, gros, 1);
  const int64_t LDebut = LHorloge->Maintenant();
  s->SetActif(false);
  // Proves that the gentle stop was given its full delay before the channel was forced closed; an
  // immediate forced stop would leave the virtual clock almost still.
  EXPECT_GT(LHorloge->Maintenant() - LDebut, CDelaiArretServiceCommunication);
  EXPECT_FALSE(s->GetActif());
  EXPECT_FALSE(Contient(FAbonne->Evenements, "envoi:1"));
  // The waiting instance went with the gentle stop, the busy channel with the forced one.
  std::vector<std::string> fin(FAbonne->Evenements.end() - 3, FAbonne->Evenements.end());
  // The record already holds "fin-init" and "ouverture", so taking the last three entries stays
  // within it.
  EXPECT_EQ(fin, (std::vector<std::string>{"fermeture-autre", "fermeture", "arret:1"}));
  // Closed only now: an earlier close would have ended the pending write and with it the situation
  // under test.
  close(pair);
}

TEST_F(ServiceCommunication, FinVueParUneExecutionImbriquee) {
  // A bare server that closes the connection at once: the client's thread ends by itself.
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminService(), false, true, code);
  ASSERT_GE(ecoute, 0) << code;
  auto s = Creer(ClientService().Get());
  // The nested wait below calls this action again for further events; the test on "ouverture"
  // makes those inner calls return at once instead of recursing.
  FAbonne->Action = [&](const std::string& e) {
    if (e != "ouverture") return;
    int pair = -1;
    // Retries while no connection is ready or a signal interrupts the call; another error leaves
    // the loop with a negative descriptor.
    while ((pair = accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC)) < 0 && (errno == EAGAIN || errno == EINTR)) {
    }
    // Closing the accepted socket is what makes the client's thread finish while its subscriber is
    // still inside the "ouverture" event.
    close(pair);
    // A subscriber that waits: the idle services (this service too) run inside its call.
    AttendreEvenement("arret:2");
  };
  s->SetActif(true);
  AttendreEvenement("arret:1");
  // The end is announced at depth 2, inside the subscriber's own wait, and again at depth 1 once
  // that call has returned. Code reacting to the end can therefore be told of it more than once.
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{"fin-init", "ouverture", "fermeture", "arret:2", "arret:1"}));
  EXPECT_FALSE(s->GetActif());
  FermerEcouteTubeLocal(ecoute, CheminService());
}

// Feeds the condition each sequence of events directly, without a service or a thread, then checks
// whether the wait would end and what LeverErreur raises.
TEST_F(ServiceCommunication, ConditionDActivation) {
  struct Cas {
    const char* nom;
    bool activation;
    std::function<void(TConditionAttenteActivationServiceCommunication&)> evenements;
    bool atteinte;
    const char* erreur;  // nullptr: LeverErreur raises nothing
  } cas[] = {
      {"initialisation", true, [](auto& c) { c.TraiterFinInitialisation(); }, true, nullptr},
      {"erreurs puis fin", true,
       [](auto& c) {
         // Errors gathered before the end are joined with CR LF, whatever their channel, and the
         // joined text replaces the general message used when there is none.
         c.TraiterErreur(CCanalAucun, u"un");
         c.TraiterErreur(3, u"deux");
         c.TraiterArret(1);
       },
       true, "un\r\ndeux"},
      {"fin sans explication", true, [](auto& c) { c.TraiterArret(1); }, true,
       "Échec de l'ouverture du canal de communication."},
      {"fin vue plus bas", true, [](auto& c) { c.TraiterArret(2); }, true, nullptr},
      {"erreur apres l'initialisation", true,
       [](auto& c) {
         // Once initialisation is reported, activation has succeeded: a later error no longer
         // makes it fail.
         c.TraiterFinInitialisation();
         c.TraiterErreur(CCanalAucun, u"tard");
       },
       true, nullptr},
      {"arret de l'application", true, [](auto& c) { c.EstAtteinte(true, false); }, true,
       "Arrêt de l'application en cours..."},
      {"desactivation: ni initialisation ni erreur", false,
       [](auto& c) {
         // When deactivating, only the end or an expired delay finishes the wait. Even the
         // application's shutdown does not cut it short.
         c.TraiterFinInitialisation();
         c.TraiterErreur(CCanalAucun, u"x");
         c.EstAtteinte(true, false);
       },
       false, nullptr},
      {"desactivation: fin", false, [](auto& c) { c.TraiterArret(1); }, true, nullptr},
      {"delai depasse", false, [](auto& c) { c.ArmerDelai(-1); }, true,
       "Le délai maximal pour l'ouverture du canal de communication est dépassé."},
      {"delai desarme", false,
       [](auto& c) {
         // A delay of -1 has already expired when armed, so the previous case ends at once; 0
         // disarms it, and the wait goes on.
         c.ArmerDelai(-1);
         c.ArmerDelai(0);
       },
       false, nullptr},
  };
  for (auto& k : cas) {
    SCOPED_TRACE(k.nom);
    auto c = TRef<TConditionAttenteActivationServiceCommunication>(
        NouveauRef<TConditionAttenteActivationServiceCommunication>(true, k.activation));
    // Events come first and the state is read afterwards, as in a wait where the service delivers
    // before the condition is examined.
    k.evenements(*c);
    EXPECT_EQ(c->EstAtteinte(false, false), k.atteinte);
    try {
      c->LeverErreur();
      // Reached only when nothing was raised, so a case that expected a message fails here.
      EXPECT_EQ(k.erreur, nullptr);
    } catch (const Exception& e) {
      ASSERT_NE(k.erreur, nullptr) << ChaineVersUtf8(e.Message());
      EXPECT_EQ(ChaineVersUtf8(e.Message()), k.erreur);
    }
  }
}

// ---- connector

TEST_F(ServiceCommunication, ConnecteurChangeDePointDAttache) {
  // The connector creates a service for the end point it receives and registers it, so no call to
  // Creer is needed.
  auto c = TRef<TConnecteurServiceCommunication>(
      NouveauRef<TConnecteurServiceCommunication>(true, ServeurService().Get(), FAttente.Get(), nullptr, 14));
  EXPECT_EQ(c->GetGenre(), 14);
  EXPECT_EQ(c->GetFabriqueInvocateurs(), nullptr);
  EXPECT_FALSE(c->GetActif());  // registered inactive
  // Keeps the first service alive after the connector has replaced it, so that its final state can
  // be examined.
  TRef<IServiceCommunication> ancien = c->GetService();
  ASSERT_TRUE(ancien);
  EXPECT_TRUE(c->GetAbonnes()->Abonner(FAbonne.Get(), false));
  c->SetActif(true);
  EXPECT_TRUE(c->GetActif());
  int pair = ConnecterPairService();
  AttendreEvenement("ouverture");
  TBytes b = CorpsNumero(2);
  c->DemanderEnvoiDonnees(FAbonne->Canal, b, 5);
  AttendreEvenement("envoi:5");

  // A new end point: the old service is stopped (its subscribers see the end) and unregistered.
  auto client = ClientService();
  // Called while the service is active with an open channel: the replacement includes the complete
  // stop, finished when the call returns.
  c->SetPointDAttache(client.Get());
  EXPECT_EQ(FAbonne->Evenements.back(), "arret:1");
  EXPECT_FALSE(ancien->GetActif());
  // False means there was nothing left to remove, the connector having already done it.
  EXPECT_FALSE(TServicesApplication::Enlever(ancien.Get()));
  EXPECT_EQ(c->GetPointDAttache(), client);
  ASSERT_TRUE(c->GetService());
  EXPECT_NE(c->GetService(), ancien);
  EXPECT_FALSE(c->GetActif());
  // Subscribers do not follow from the old service to the new one. Whoever wants its events must
  // subscribe again, as is done just below.
  EXPECT_EQ(c->GetAbonnes()->NombreAbonnes(), 0);

  // The new service is registered: its run delivers the end of a client without a server.
  FAbonne->Evenements.clear();
  c->GetAbonnes()->Abonner(FAbonne.Get(), false);
  c->SetActif(true);
  AttendreEvenement("arret:1");
  EXPECT_FALSE(c->GetActif());

  // No end point: no service.
  TRef<IServiceCommunication> dernier = c->GetService();
  c->SetPointDAttache(nullptr);
  EXPECT_FALSE(c->GetService());
  // The subscriber list belongs to the service, so it disappears with it; callers must allow for
  // null here.
  EXPECT_FALSE(c->GetAbonnes());
  EXPECT_FALSE(TServicesApplication::Enlever(dernier.Get()));
  b = CorpsNumero(2);
  c->DemanderEnvoiDonnees(0, b, 1);
  // Even with no service behind it, the connector empties the buffer, as an inactive service does.
  EXPECT_TRUE(b.empty());
  // With no service, activation is ignored without an exception, and the state stays inactive.
  c->SetActif(true);
  EXPECT_FALSE(c->GetActif());
  close(pair);
}
