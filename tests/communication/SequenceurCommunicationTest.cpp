/*
 * Drives the sequencer, its end points and the layers below them over real sockets, and compares
 * the results with exact event lists and bytes. A typical test gives an end point and the
 * recording subscriber to a sequencer, calls Initialiser, connects a peer, runs Boucler on the
 * test thread and then Finaliser. Boucler blocks, so the subscriber's action asks for the stop
 * from inside an event, and a peer that must read or write meanwhile lives in a thread or another
 * process. Framing, reception buffer, pipe names and completion port are also tested directly,
 * without a sequencer.
 */
#include "communication/SequenceurCommunication.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Outils.h"
#include "base/ConstantesProtocole.h"
#include "base/GrandsBlocs.h"
#include "communication/PointDAttacheSocket.h"
#include "platform/PortCompletion.h"
#include "platform/TubesLocaux.h"

namespace {
// The socket file for this name lies under ORVIK_RUNTIME_DIR, which SetUp renews for each fixture
// test, so tests can share the name without meeting.
const String CNomTubeSequenceur = u"\\\\.\\pipe\\OrvikTessaline\\Essais\\v1.0";

TBytes Motif(size_t n, int graine) {
  TBytes r(n, 0);
  // With graine 1 the bytes run 1, 32, 63, and byte 9 is 280 % 253 = 27. The pattern repeats after
  // 253 bytes, which divides no power of two, so a block moved by such a distance shows up as a
  // difference.
  for (size_t i = 0; i < n; ++i) r[i] = static_cast<uint8_t>((i * 31 + static_cast<size_t>(graine)) % 253);
  return r;
}

TRef<IPointDAttacheCanauxCommunication> ServeurSequenceur(bool AMessage) {
  return NouveauRef<TPointDAttacheServeurTubesNommes>(true, CNomTubeSequenceur, 0x40080003u, AMessage ? 4u : 0u, 255u,
                                                      65536u, 65536u, 50u, u"D:(D;;GA;;;NU)(A;;GA;;;WD)");
}

TRef<IPointDAttacheCanauxCommunication> ClientSequenceur(bool AMessage) {
  return NouveauRef<TPointDAttacheClientTubeNomme>(true, CNomTubeSequenceur, 0xC0000000u, AMessage ? 2u : 0u);
}

std::string CheminSequenceur() {
  int32_t c;
  std::string r = CheminTubeLocal(ChaineVersUtf8(CNomTubeSequenceur), c);
  EXPECT_FALSE(r.empty()) << c;
  return r;
}

// A plain blocking client of the pipe, as another program would be.
int ConnecterPairSequenceur(bool AMessage) {
  std::string c = CheminSequenceur();
  // A packet socket keeps message limits, a stream socket does not. connect returns once the
  // listening socket has queued the connection, so a test can call this on its own thread after
  // Initialiser and before Boucler has accepted anything.
  int fd = socket(AF_UNIX, AMessage ? SOCK_SEQPACKET : SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, c.data(), c.size());
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << errno;
  return fd;
}

void EcrireTout(int fd, const TBytes& d) {
  size_t f = 0;
  // write may take only part of the block, so the rest is offered again from offset f; an empty
  // block writes nothing. A failed assertion leaves this function, not the calling test.
  while (f < d.size()) {
    ssize_t n = write(fd, d.data() + f, d.size() - f);
    ASSERT_GT(n, 0);
    f += static_cast<size_t>(n);
  }
}

TBytes operator+(TBytes a, const TBytes& b) { return a.append(b); }

std::string Sha256(const std::vector<TBytes>& ABlocs) {
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  EVP_DigestInit_ex(c, EVP_sha256(), nullptr);
  for (const auto& b : ABlocs) EVP_DigestUpdate(c, b.data(), b.size());
  unsigned char h[32];
  unsigned l = 0;
  EVP_DigestFinal_ex(c, h, &l);
  EVP_MD_CTX_free(c);
  std::string r;
  char t[3];
  for (unsigned i = 0; i < l; ++i) {
    std::snprintf(t, sizeof t, "%02x", h[i]);
    r += t;
  }
  return r;
}

class SequenceurCommunication : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVIK_RUNTIME_DIR", RepertoireTemporaire().c_str(), 1);
    FAbonne = NouveauRef<TAbonneTest>();
  }
  TRef<TAbonneTest> FAbonne;
  // Starts when the fixture is built, before SetUp, and covers the whole test: a Boucler whose
  // stop is never asked for ends in an abort after 60 s.
  TChienDeGarde FGarde{60};
};
}  // namespace

// ---- framing alone

TEST(ExtraireMessage, CasDeLaDescription) {
  size_t L = 0, lecture = 0;
  // The stream holds frames of 116 and 216 bytes and the first 10 bytes of a third, 342 in all.
  // With 16 bytes of header per frame the second starts at 116 and the third at 332, which leaves
  // 10 bytes, too few for a header.
  TBytes flux = Trame(Motif(100, 1)) + Trame(Motif(200, 2)) + Trame(Motif(300, 3)).substr(0, 10);
  lecture = 777;
  ASSERT_EQ(ExtraireMessage(flux.data(), flux.size(), CTailleMaxMessageParDefaut, L, lecture),
            TypeResultatExtraction::reMessage);
  EXPECT_EQ(L, 100u);
  EXPECT_EQ(lecture, 16384u);
  size_t d = 16 + L;
  ASSERT_EQ(ExtraireMessage(flux.data() + d, flux.size() - d, CTailleMaxMessageParDefaut, L, lecture),
            TypeResultatExtraction::reMessage);
  EXPECT_EQ(L, 200u);
  d += 16 + L;
  EXPECT_EQ(flux.size() - d, 10u);
  EXPECT_EQ(ExtraireMessage(flux.data() + d, flux.size() - d, CTailleMaxMessageParDefaut, L, lecture),
            TypeResultatExtraction::reIncomplet);
  EXPECT_EQ(lecture, 16384u);  // unchanged before a whole header

  // 16000 bytes of a 100016-byte frame are present, so 84016 are missing. The read size expected,
  // 98304, is 6 * 16384, the smallest multiple of 16384 that covers them (5 * 16384 is 81920).
  TBytes grand = Trame(Motif(100000, 4)).substr(0, 16000);
  ASSERT_EQ(ExtraireMessage(grand.data(), grand.size(), CTailleMaxMessageParDefaut, L, lecture),
            TypeResultatExtraction::reIncomplet);
  EXPECT_EQ(lecture, 98304u);

  TBytes vide = Trame(TBytes());
  ASSERT_EQ(ExtraireMessage(vide.data(), vide.size(), CTailleMaxMessageParDefaut, L, lecture),
            TypeResultatExtraction::reMessage);
  EXPECT_EQ(L, 0u);
}

TEST(ExtraireMessage, EnTetesIncorrects) {
  // Each row breaks one rule for a valid 100-byte frame. Byte 3 belongs to the marker; the eight
  // bytes from 8 hold the body length times CMultiplicateurLongueurTrame, so adding 1 there leaves
  // a value that is no multiple. The ceiling row keeps the frame intact and sets the limit to 99,
  // one less than its body.
  struct Cas {
    const char* nom;
    std::function<void(TBytes&)> alterer;
    uint64_t plafond;
  } cas[] = {
      {"marqueur", [](TBytes& t) { t[3] ^= 1; }, CTailleMaxMessageParDefaut},
      {"longueur pas multiple", [](TBytes& t) { t[8] += 1; }, CTailleMaxMessageParDefaut},
      {"au-dessus du plafond", [](TBytes&) {}, 99},
      {"longueur au-dela de 2^31",
       [](TBytes& t) {
         // The length is still a proper multiple, and the ceiling of this row is UINT64_MAX, so
         // neither of those two rules can be what rejects it.
         uint64_t v = uint64_t(0x80000000u) * ConstantesProtocole::CMultiplicateurLongueurTrame;
         for (int i = 0; i < 8; ++i) t[8 + i] = static_cast<uint8_t>(v >> (8 * i));
       },
       UINT64_MAX},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.nom);
    TBytes t = Trame(Motif(100, 0));
    c.alterer(t);
    size_t L, lecture = 0;
    EXPECT_EQ(ExtraireMessage(t.data(), t.size(), c.plafond, L, lecture), TypeResultatExtraction::reEnTeteIncorrect);
  }
}

// ---- end points

TEST_F(SequenceurCommunication, DescriptionsDesTubes) {
  // Neither end point is initialised: the description needs no open channel, just the handle
  // passed in, here 420 = 1 * 256 + 10 * 16 + 4, hence 0x1A4. The name appears with its
  // backslashes doubled, as JSON requires. Closing CCanalAucun must count as success.
  String d;
  auto s = ServeurSequenceur(false);
  auto c = ClientSequenceur(false);
  EXPECT_TRUE(s->DecrireCanal(420, d));
  EXPECT_EQ(
      U(d),
      R"({"type":"namedpipe","role":"server","name":"\\\\.\\pipe\\OrvikTessaline\\Essais\\v1.0","handle":"0x1A4"})");
  EXPECT_TRUE(c->DecrireCanal(420, d));
  EXPECT_EQ(
      U(d),
      R"({"type":"namedpipe","role":"client","name":"\\\\.\\pipe\\OrvikTessaline\\Essais\\v1.0","handle":"0x1A4"})");
  EXPECT_EQ(s->FermerCanal(CCanalAucun), 0);
  EXPECT_EQ(c->FermerCanal(CCanalAucun), 0);
  EXPECT_FALSE(s->EstEnModeMessage());
  EXPECT_TRUE(ServeurSequenceur(true)->EstEnModeMessage());
  EXPECT_TRUE(ClientSequenceur(true)->EstEnModeMessage());
}

TEST(TubesLocaux, NomsDeFichiers) {
  // The prefix goes whatever its case, ASCII capitals become small and a backslash becomes an
  // underscore. An underscore in the name itself is therefore escaped as %5F, or two different
  // pipes could share a file. Spaces, percent signs and the bytes of accented letters are escaped
  // too: é is C3 A9 in UTF-8, so it gives %C3%A9.
  struct Cas {
    const char* nom;
    const char* tube;
    const char* fichier;
  } cas[] = {
      {"service de mise a jour", "\\\\.\\pipe\\OrvikTessaline\\ServiceMiseAJour\\v1.0",
       "orviktessaline_servicemiseajour_v1.0.sock"},
      {"casse du prefixe", "\\\\.\\PIPE\\Abc", "abc.sock"},
      {"caracteres echappes", "\\\\.\\pipe\\a_b%c d", "a%5Fb%25c%20d.sock"},
      {"accents", "\\\\.\\pipe\\Déclaration", "d%C3%A9claration.sock"},
  };
  for (auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(NomFichierTubeLocal(c.tube, 20), c.fichier);
  }
  std::string longue = "\\\\.\\pipe\\" + std::string(200, 'x');
  std::string n1 = NomFichierTubeLocal(longue, 40), n2 = NomFichierTubeLocal(longue + "y", 40);
  // The second argument stands for the length of the folder path: 40, a slash and the name must
  // fit in 107 bytes, the room in sun_path before its final zero. The 200 letters are shortened,
  // and two names that differ by one last letter must still get different files.
  EXPECT_LE(40 + 1 + n1.size(), 107u);
  EXPECT_NE(n1, n2);
  EXPECT_NE(n1.find('~'), std::string::npos);
}

TEST(TubesLocaux, RepertoirePrive) {
  std::string base = RepertoireTemporaire();
  setenv("ORVIK_RUNTIME_DIR", base.c_str(), 1);
  int32_t code = -1;
  std::string r = RepertoireTubesLocaux(code);
  ASSERT_EQ(r, base + "/orvik");
  struct stat s;
  ASSERT_EQ(stat(r.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  // Once others can enter the folder it is refused rather than repaired: the path comes back empty
  // with code 5, the number that a refused server reports as Permission denied further down.
  chmod(r.c_str(), 0755);
  EXPECT_EQ(RepertoireTubesLocaux(code), "");
  EXPECT_EQ(code, 5);
}

TEST_F(SequenceurCommunication, ClientSansServeur) {
  // With no socket file the connection fails with code 2. The client then has nothing left to wait
  // for, so Boucler returns although no stop was asked, and the list holds no close event.
  TSequenceurCommunication seq(ClientSequenceur(false).Get(), FAbonne.Get(), true);
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(
      FAbonne->Evenements,
      (std::vector<std::string>{"fin-init", "erreur:-1:Erreur de connexion (0x00000002) : No such file or directory"}));
}

TEST_F(SequenceurCommunication, ClientOuvreUneFoisParCycle) {
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminSequenceur(), false, true, code);
  ASSERT_GE(ecoute, 0);
  auto c = ClientSequenceur(false);
  TPortCompletion port;
  // The listening socket accepts nothing, yet its queue is enough for the client to connect. The
  // second call returns 0 with CCanalAucun: a client that has its channel reports nothing more to
  // open, not an error.
  ASSERT_EQ(c->Initialiser(&port), 0);
  OVERLAPPED o1, o2;
  TypeCanal c1 = CCanalAucun, c2 = CCanalAucun;
  EXPECT_EQ(c->OuvrirCanal(&port, &o1, nullptr, c1), 0);
  EXPECT_NE(c1, CCanalAucun);
  EXPECT_EQ(c->OuvrirCanal(&port, &o2, nullptr, c2), 0);
  EXPECT_EQ(c2, CCanalAucun);
  EXPECT_EQ(c->FermerCanal(c1), 0);
  FermerEcouteTubeLocal(ecoute, CheminSequenceur());
}

// A server that stops cleanly leaves neither its socket nor its lock file; one
// that stops while another serves the name leaves both to that one.
TEST_F(SequenceurCommunication, TheLastServerToStopRemovesTheSocketAndItsLockFile) {
  int32_t code;
  const int a = CreerEcouteTubeLocal(CheminSequenceur(), false, false, code);
  ASSERT_GE(a, 0);
  EXPECT_TRUE(std::filesystem::exists(CheminSequenceur() + ".lock"));
  FermerEcouteTubeLocal(a, CheminSequenceur());
  EXPECT_FALSE(std::filesystem::exists(CheminSequenceur()));
  EXPECT_FALSE(std::filesystem::exists(CheminSequenceur() + ".lock"));
  // A server end point too, once its sequencer is finalised.
  {
    TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
    seq.Initialiser();
    EXPECT_TRUE(std::filesystem::exists(CheminSequenceur()));
    seq.Finaliser();
    EXPECT_FALSE(std::filesystem::exists(CheminSequenceur()));
    EXPECT_FALSE(std::filesystem::exists(CheminSequenceur() + ".lock"));
  }
  // A server that found the name served takes nothing from the one that serves it.
  const int b = CreerEcouteTubeLocal(CheminSequenceur(), false, false, code);
  ASSERT_GE(b, 0);
  EXPECT_LT(CreerEcouteTubeLocal(CheminSequenceur(), false, false, code), 0);
  EXPECT_TRUE(std::filesystem::exists(CheminSequenceur() + ".lock"));
  FermerEcouteTubeLocal(b, CheminSequenceur());
  EXPECT_FALSE(std::filesystem::exists(CheminSequenceur() + ".lock"));
}

TEST_F(SequenceurCommunication, SecondServeurSurUnNomServi) {
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminSequenceur(), false, false, code);  // the other server
  ASSERT_GE(ecoute, 0);
  auto s = ServeurSequenceur(false);
  TSequenceurCommunication seq(s.Get(), FAbonne.Get(), true);
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  ASSERT_GE(FAbonne->Evenements.size(), 2u);
  EXPECT_EQ(FAbonne->Evenements[1], "erreur:-1:Erreur de connexion (0x00000005) : Permission denied");
  // ServeurSequenceur passes 0x40080003, where this bit is set; it must be gone from the mode
  // after the attempt to open, even though that attempt failed.
  EXPECT_EQ(static_cast<TPointDAttacheServeurTubesNommes*>(s.Get())->GetModeOuverture() & 0x00080000u, 0u);
  FermerEcouteTubeLocal(ecoute, CheminSequenceur());
}

TEST_F(SequenceurCommunication, ServeurPrendUnNomAbandonne) {
  // A socket file left by a server that died is replaced.
  {
    int32_t code;
    int ecoute = CreerEcouteTubeLocal(CheminSequenceur(), false, true, code);
    ASSERT_GE(ecoute, 0);
    close(ecoute);  // the file stays, nobody listens
  }
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  // A server keeps waiting for clients, so Boucler has to be told to return. The close of the one
  // client is the moment to ask; several tests below use the same action.
  FAbonne->Action = [&](const std::string& e) {
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  int fd = ConnecterPairSequenceur(false);
  // Connected and closed before the loop starts: the server still accepts the queued connection,
  // reports it as opened, then reads 0 bytes.
  close(fd);
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(FAbonne->Evenements[0], "fin-init");
  EXPECT_EQ(FAbonne->Evenements[1], "ouverture");
  EXPECT_EQ(FAbonne->Evenements[2], "fermeture");  // 0-byte read: closed without error
  for (auto& e : FAbonne->Evenements) EXPECT_EQ(e.find("erreur"), std::string::npos) << e;
}

TEST_F(SequenceurCommunication, SequenceurUniqueParPointDAttache) {
  auto s = ServeurSequenceur(false);
  TSequenceurCommunication seq(s.Get(), FAbonne.Get(), true);
  try {
    TSequenceurCommunication second(s.Get(), FAbonne.Get(), true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(U(e.Message()), "Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.");
  }
}

// ---- framed stream over a local pipe

TEST_F(SequenceurCommunication, GrandsMessagesRecusDansLeurPropreTableau) {
  // Large bodies arrive straight in the delivered array; what follows one of them
  // in its last read (a small message, the start of the next large one) is cut as usual.
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  // Bodies whose array (announced length and one read more) falls either side of a huge page.
  const size_t LSousGrandePage = CTailleGrandePage - CTailleLectureBase;
  // Bodies at and just above CTailleCorpsSepare alternate with short and empty ones, so a small
  // frame can follow a large body within one read. With one base read added, LSousGrandePage comes
  // to exactly CTailleGrandePage, and the last size passes it by one byte.
  const std::vector<TBytes> envoyes = {Motif(CTailleCorpsSepare + 5, 1),
                                       Motif(100, 2),
                                       Motif(2 * CTailleCorpsSepare + 3, 3),
                                       TBytes(),
                                       Motif(CTailleCorpsSepare, 4),
                                       Motif(7, 5),
                                       Motif(LSousGrandePage, 6),
                                       Motif(LSousGrandePage + 1, 7)};
  TBytes flux;
  for (auto& m : envoyes) flux += Trame(m);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  int fd = ConnecterPairSequenceur(false);
  // Boucler holds the test thread, so the stream is written from another; writing it all first
  // would block once the socket is full. Piece sizes follow n * 7 % 300007 + 1, that is 1, 8, 57,
  // 400, 2801 and so on, never 0 and at most 300007.
  std::thread ecrivain([&] {
    // Uneven pieces, so that reads end anywhere.
    for (size_t d = 0, n = 1; d < flux.size(); d += n, n = n * 7 % 300007 + 1)
      EcrireTout(fd, flux.substr(d, std::min(n, flux.size() - d)));
    shutdown(fd, SHUT_WR);
  });
  seq.Boucler();
  seq.Finaliser();
  ecrivain.join();
  close(fd);
  EXPECT_EQ(FAbonne->Messages, envoyes);
  for (auto& e : FAbonne->Evenements) EXPECT_EQ(e.find("erreur"), std::string::npos) << e;
}

// A subscriber that notes where each message lay and how much room its array had.
class TAbonneTampons : public TAbonneTest {
 public:
  // Address and capacity are taken first, because the base method copies the message and empties
  // the array. The counter goes up last and is atomic, as the writer thread waits on it; the two
  // vectors are read after that thread has been joined.
  void TraiterReceptionDonnees(TypeCanal ACanal, TBytes& ADonnees) override {
    Adresses.push_back(ADonnees.data());
    Capacites.push_back(ADonnees.capacity());
    TAbonneTest::TraiterReceptionDonnees(ACanal, ADonnees);
    Recus.fetch_add(1);
  }
  std::vector<const uint8_t*> Adresses;
  std::vector<size_t> Capacites;
  std::atomic<int> Recus{0};
};

TEST_F(SequenceurCommunication, UnCanalGardeSesTableauxEntreLesMessagesSaufApresUnGrand) {
  // Messages below the kept size are copied into the same array, one after
  // the other; a larger one grows it, and it is given back once delivered.
  TRef<TAbonneTampons> LAbonne = NouveauRef<TAbonneTampons>();
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), LAbonne.Get(), true);
  // b is shorter than a, so it fits the array that a made and should keep its address. c is 300000
  // bytes over the kept size, which forces growth and then release; d shows the capacity left
  // afterwards.
  const TBytes a = Motif(10000, 1), b = Motif(9000, 2), c = Motif(CTailleTamponConserve + 300000, 3), d = Motif(100, 4);
  LAbonne->Action = [&](const std::string& e) {
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  int fd = ConnecterPairSequenceur(false);
  std::thread ecrivain([&] {
    EcrireTout(fd, Trame(a) + Trame(b) + Trame(c));
    // The small one after the large one was delivered: it comes in a read of its own.
    while (LAbonne->Recus.load() < 3) std::this_thread::yield();
    EcrireTout(fd, Trame(d));
    shutdown(fd, SHUT_WR);
  });
  seq.Boucler();
  seq.Finaliser();
  ecrivain.join();
  close(fd);
  ASSERT_EQ(LAbonne->Messages, (std::vector<TBytes>{a, b, c, d}));
  EXPECT_EQ(LAbonne->Adresses[1], LAbonne->Adresses[0]) << "the second message reuses the first one's array";
  EXPECT_GE(LAbonne->Capacites[2], c.size());
  EXPECT_LE(LAbonne->Capacites[3], CTailleTamponConserve) << "the large array was given back";
}

TEST(TamponReception, LeTamponDUnGrandMessageRevientALaTailleDeBase) {
  // Kept below CTailleTamponConserve; a buffer grown past it goes back once emptied.
  TTamponReception r;
  // Taille counts the valid bytes at the start of Donnees, and Retirer drops bytes from the front.
  // The 10 bytes left here stay in the same block, since it never grew past the kept size.
  r.Reserver(3 * CTailleLectureBase);
  const uint8_t* LAvant = r.Donnees.get();
  r.Taille = 3 * CTailleLectureBase;
  r.Retirer(r.Taille - 10);
  EXPECT_EQ(r.Donnees.get(), LAvant);
  EXPECT_EQ(r.Taille, 10u);
  r.Reserver(2 * CTailleTamponConserve);
  std::fill_n(r.Donnees.get(), 2 * CTailleTamponConserve, uint8_t(7));
  r.Donnees[CTailleTamponConserve + 1] = 9;
  r.Taille = 2 * CTailleTamponConserve;
  // What is left is more than a read: the buffer stays.
  r.Retirer(CTailleTamponConserve);
  EXPECT_GE(r.Capacite, 2 * CTailleTamponConserve);
  // Of 2 * CTailleTamponConserve bytes the last 5 remain, less than one read, so the block shrinks
  // to two base reads and the 5 bytes are carried over. They are 7s; the 9 lay among those
  // removed.
  r.Retirer(CTailleTamponConserve - 5);
  EXPECT_EQ(r.Capacite, 2 * CTailleLectureBase);
  ASSERT_EQ(r.Taille, 5u);
  EXPECT_EQ(r.Donnees[0], 7);
  // A large message's own array: given with its body, what followed it stays buffered.
  r.Retirer(r.Taille);
  r.Corps = Motif(1000, 5);
  // 1000 bytes arrived for a body announced as 990, so FinirCorps returns the first 990 and puts
  // the 10 extra bytes, which belong to what follows, into the channel's buffer. Afterwards no
  // body is in progress.
  r.LongueurCorps = 990;
  r.CorpsRecu = 1000;
  LAvant = r.Donnees.get();
  const TBytes LCorps = r.FinirCorps();
  EXPECT_EQ(LCorps, Motif(1000, 5).substr(0, 990));
  EXPECT_FALSE(r.CorpsEnCours());
  EXPECT_EQ(r.Donnees.get(), LAvant) << "the channel's buffer is kept";
  EXPECT_EQ(TBytes(r.Donnees.get(), r.Taille), Motif(1000, 5).substr(990));
  // The delivered array: kept within the size, given back above it.
  const uint8_t* LMessage = r.PreparerMessage(LCorps.data(), 990).data();
  // 990 bytes are within the limit, so the array survives and the next message, 500 bytes, is
  // written at the same address. One byte over CTailleTamponConserve is enough to have it
  // released, not just emptied: the capacity falls to that of a new TBytes.
  r.LimiterMessage();
  EXPECT_EQ(r.PreparerMessage(LCorps.data() + 1, 500).data(), LMessage);
  EXPECT_EQ(r.Message, LCorps.substr(1, 500));
  r.PreparerMessage(TBytes(CTailleTamponConserve + 1, 1).data(), CTailleTamponConserve + 1);
  r.LimiterMessage();
  EXPECT_EQ(r.Message.capacity(), TBytes().capacity());
}

TEST_F(SequenceurCommunication, EcrituresAutourDesSeuilsEntieresEtDansLOrdre) {
  // Bodies either side of the direct write (service thread), of the widened
  // send buffer and of huge-page blocks, copied or handed over, to a peer that
  // reads in uneven pieces: every frame whole, in the order asked, each
  // acknowledged in that order.
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  const std::vector<TBytes> envoyes = {
      Motif(CTailleEcritureAgrandie - 1, 1), Motif(CTailleEcritureAgrandie, 2), Motif(5, 3),
      Motif(CTailleGrandePage - 33, 4),      Motif(CTailleGrandePage - 32, 5),  TBytes(),
      Motif(3 * CTailleGrandePage + 7, 6)};
  TBytes attendu;
  for (auto& m : envoyes) attendu += Trame(m);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture")
      for (size_t i = 0; i < envoyes.size(); ++i) {
        // Odd indexes hand over a temporary and even ones pass the test's own array, so both kinds
        // stand in one queue. Identifiers are i + 1, which makes the acknowledgements run from 1
        // to 7.
        if (i % 2)
          seq.DemanderEnvoiDonnees(FAbonne->Canal, TBytes(envoyes[i]), static_cast<int32_t>(i + 1));
        else
          seq.DemanderEnvoiDonnees(FAbonne->Canal, envoyes[i], static_cast<int32_t>(i + 1));
      }
    if (e == "envoi:" + std::to_string(envoyes.size())) seq.DemanderArret(false);
  };
  seq.Initialiser();
  int fd = ConnecterPairSequenceur(false);
  TBytes lu;
  std::thread lecteur([&] {
    std::vector<uint8_t> b(300007);
    // A read never asks for more than what is still expected, so this thread ends by itself after
    // the last byte rather than waiting for a close. It fills lu, so it must be joined before lu
    // is compared.
    for (size_t n = 1; lu.size() < attendu.size(); n = n * 7 % 300007 + 1) {
      const ssize_t r = read(fd, b.data(), std::min(n, attendu.size() - lu.size()));
      if (r <= 0) return;
      lu.append(b.data(), static_cast<size_t>(r));
    }
  });
  seq.Boucler();
  lecteur.join();
  seq.Finaliser();
  close(fd);
  EXPECT_TRUE(lu == attendu) << lu.size() << " bytes read of " << attendu.size();
  std::vector<std::string> envois;
  for (auto& e : FAbonne->Evenements) {
    EXPECT_EQ(e.find("erreur"), std::string::npos) << e;
    if (e.starts_with("envoi")) envois.push_back(e);
  }
  ASSERT_EQ(envois.size(), envoyes.size());
  for (size_t i = 0; i < envoyes.size(); ++i) EXPECT_EQ(envois[i], "envoi:" + std::to_string(i + 1));
}

TEST_F(SequenceurCommunication, DeuxMessagesEtDixOctetsEnUneLecture) {
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  TBytes m1 = Motif(100, 1), m2 = Motif(2000, 2), m3 = Motif(300, 3);
  TBytes t3 = Trame(m3);
  int fd = -1;
  FAbonne->Action = [&](const std::string& e) {
    // Sent from inside the second delivery, so the first read cannot hold more than 10 bytes of
    // the third frame. The first write is 116 + 2016 + 10 = 2142 bytes and this one the other 306
    // of 316.
    if (e == "reception:2000") EcrireTout(fd, t3.substr(10));  // the rest of the third, once two were delivered
    if (e == "reception:300") shutdown(fd, SHUT_WR);
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  fd = ConnecterPairSequenceur(false);
  EcrireTout(fd, Trame(m1) + Trame(m2) + t3.substr(0, 10));
  seq.Boucler();
  seq.Finaliser();
  close(fd);
  // The last two lines are closes of channels other than the client's: no opening was announced
  // for them, and they are closed when the server stops.
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{"fin-init", "ouverture", "reception:100", "reception:2000", "reception:300",
                                      "fermeture", "fermeture-autre", "fermeture-autre"}));
  ASSERT_EQ(FAbonne->Messages.size(), 3u);
  EXPECT_EQ(FAbonne->Messages[0], m1);
  EXPECT_EQ(FAbonne->Messages[1], m2);
  EXPECT_EQ(FAbonne->Messages[2], m3);
}

TEST_F(SequenceurCommunication, EnTeteIncorrectFermeLeCanal) {
  struct Cas {
    const char* nom;
    size_t octet;
    uint64_t plafond;
  } cas[] = {
      {"marqueur", 0, CTailleMaxMessageParDefaut}, {"longueur", 8, CTailleMaxMessageParDefaut}, {"plafond", 99, 1000}};
  for (auto& c : cas) {
    SCOPED_TRACE(c.nom);
    auto ab = TRef<TAbonneTest>(NouveauRef<TAbonneTest>());
    TSequenceurCommunication seq(ServeurSequenceur(false).Get(), ab.Get(), true);
    seq.SetTailleMaxMessage(c.plafond);
    ab->Action = [&](const std::string& e) {
      if (e == "fermeture") seq.DemanderArret(true);
    };
    seq.Initialiser();
    int fd = ConnecterPairSequenceur(false);
    TBytes t = Trame(Motif(2000, 0));
    // The ceiling row uses 99, beyond the 16 header bytes, so nothing is altered there and the
    // limit of 1000 rejects the 2000-byte body by itself. The valid 10-byte frame sent ahead must
    // still be delivered before the channel is closed.
    if (c.octet < 16) t[c.octet] ^= 1;
    EcrireTout(fd, Trame(Motif(10, 0)) + t);
    seq.Boucler();
    seq.Finaliser();
    close(fd);
    // The close is traced with the peer (this process) and its reason.
    EXPECT_EQ(ab->Evenements,
              (std::vector<std::string>{"fin-init", "ouverture", "reception:10",
                                        "trace:Canal fermé (" + PairLocal() + ") : En-tête de message incorrect.",
                                        "erreur:canal:En-tête de message incorrect.", "fermeture", "fermeture-autre",
                                        "fermeture-autre"}));
  }
}

TEST_F(SequenceurCommunication, EnvoiSurCanalFerme) {
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "fermeture") {
      // Canal still holds the handle of the closed channel. The request comes back as an error
      // event, ahead of the closes made by the stop because it was asked first, and no envoi:5
      // appears.
      seq.DemanderEnvoiDonnees(FAbonne->Canal, Motif(10, 0), 5);
      seq.DemanderArret(true);
    }
  };
  seq.Initialiser();
  close(ConnecterPairSequenceur(false));
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{"fin-init", "ouverture", "fermeture",
                                      "erreur:canal:Impossible d'accéder à un canal de communication fermé.",
                                      "fermeture-autre", "fermeture-autre"}));
}

TEST_F(SequenceurCommunication, ArretForceOuNonAvecEcritureEnAttente) {
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminSequenceur(), false, true, code);
  ASSERT_GE(ecoute, 0);
  TSequenceurCommunication seq(ClientSequenceur(false).Get(), FAbonne.Get(), true);
  size_t apresArretDoux = 0;
  FAbonne->Action = [&](const std::string& e) {
    if (e != "ouverture") return;
    // The peer never reads: this block cannot leave at once.
    seq.DemanderEnvoiDonnees(FAbonne->Canal, Motif(16 << 20, 0), 7);
    // The 16 MiB block is still waiting, so the gentle stop must close nothing: the event count
    // stays at 2, fin-init and ouverture. The forced stop that follows gives the write up, which
    // is why the list has a close but no envoi:7.
    seq.DemanderArret(false);
    apresArretDoux = FAbonne->Evenements.size();
    seq.DemanderArret(true);
  };
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(apresArretDoux, 2u);  // nothing closed by the gentle stop
  EXPECT_EQ(FAbonne->Evenements, (std::vector<std::string>{"fin-init", "ouverture", "fermeture"}));
  FermerEcouteTubeLocal(ecoute, CheminSequenceur());
}

TEST_F(SequenceurCommunication, ArretNonForceSansEcritureFerme) {
  int32_t code;
  int ecoute = CreerEcouteTubeLocal(CheminSequenceur(), false, true, code);
  ASSERT_GE(ecoute, 0);
  TSequenceurCommunication seq(ClientSequenceur(false).Get(), FAbonne.Get(), true);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") seq.DemanderArret(false);
  };
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(FAbonne->Evenements, (std::vector<std::string>{"fin-init", "ouverture", "fermeture"}));
  FermerEcouteTubeLocal(ecoute, CheminSequenceur());
}

TEST_F(SequenceurCommunication, DemandesDeFermetureEtDiffusion) {
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      // Requests made inside an event are served in the order asked: the parameter first, then the
      // close. A null parameter still reaches the subscriber. A close with a reason gives a trace,
      // an error on the channel and then the close event.
      seq.DemanderDiffusionParametre(FAbonne->Canal, nullptr);
      seq.DemanderFermetureCanal(FAbonne->Canal, u"Raison de test");
    }
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  int fd = ConnecterPairSequenceur(false);
  seq.Boucler();
  seq.Finaliser();
  close(fd);
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{
                "fin-init", "ouverture", "parametre", "trace:Canal fermé (" + PairLocal() + ") : Raison de test",
                "erreur:canal:Raison de test", "fermeture", "fermeture-autre", "fermeture-autre"}));
}

// ---- two processes

TEST_F(SequenceurCommunication, EchoEntreDeuxProcessusModeOctets) {
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  std::vector<TBytes> envoyes = {TBytes(), Motif(1000, 1), Motif(100000, 2), Motif(70000, 3)};
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") {
      EXPECT_TRUE(FAbonne->Description.starts_with(u"{\"type\":\"namedpipe\",\"role\":\"server\""));
      for (size_t i = 0; i < envoyes.size(); ++i) seq.DemanderEnvoiDonnees(FAbonne->Canal, envoyes[i], int32_t(i + 1));
    }
    // TAbonneTest stores the message before calling the action, so the count already includes the
    // current one. Testing for a reception as well keeps a later event of another kind from asking
    // for the stop again.
    if (FAbonne->Messages.size() == envoyes.size() && e.starts_with("reception")) seq.DemanderArret(true);
  };
  seq.Initialiser();
  TPair pair("echo-unix " + CheminSequenceur() + " stream " + ArgumentsTrame());
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(pair.Fin(), 0);
  EXPECT_EQ(FAbonne->Messages, envoyes);
  std::vector<std::string> envois;
  for (auto& e : FAbonne->Evenements)
    if (e.starts_with("envoi")) envois.push_back(e);
  EXPECT_EQ(envois, (std::vector<std::string>{"envoi:1", "envoi:2", "envoi:3", "envoi:4"}));
}

TEST_F(SequenceurCommunication, EchoEntreDeuxProcessusModeMessage) {
  TSequenceurCommunication seq(ServeurSequenceur(true).Get(), FAbonne.Get(), true);
  // The packet socket keeps message limits itself, so no frame header is added. Of the sizes
  // below, 16384 equals the read size seen in the framing test and 40000 goes beyond two of them.
  EXPECT_FALSE(seq.EncapsulerMessages());
  std::vector<TBytes> envoyes = {Motif(10, 1), Motif(40000, 2), Motif(16384, 3)};
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture")
      for (size_t i = 0; i < envoyes.size(); ++i) seq.DemanderEnvoiDonnees(FAbonne->Canal, envoyes[i], 0);
    if (FAbonne->Messages.size() == envoyes.size() && e.starts_with("reception")) seq.DemanderArret(true);
  };
  seq.Initialiser();
  TPair pair("echo-unix " + CheminSequenceur() + " seqpacket " + ArgumentsTrame());
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(pair.Fin(), 0);
  // Each message whole, once, the large one reassembled over several reads.
  EXPECT_EQ(FAbonne->Messages, envoyes);
}

TEST_F(SequenceurCommunication, ReassemblageModeMessagePlafonne) {
  TSequenceurCommunication seq(ServeurSequenceur(true).Get(), FAbonne.Get(), true);
  // Messages carry no header in this mode, yet the ceiling holds: 60000 bytes against 30000 close
  // the channel with the same text as a wrong header, and no part of them is delivered.
  seq.SetTailleMaxMessage(30000);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "fermeture") seq.DemanderArret(true);
  };
  seq.Initialiser();
  int fd = ConnecterPairSequenceur(true);
  EcrireTout(fd, Motif(60000, 0));
  seq.Boucler();
  seq.Finaliser();
  close(fd);
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<std::string>{
                "fin-init", "ouverture", "trace:Canal fermé (" + PairLocal() + ") : En-tête de message incorrect.",
                "erreur:canal:En-tête de message incorrect.", "fermeture", "fermeture-autre", "fermeture-autre"}));
}

TEST_F(SequenceurCommunication, PairPythonEcritDesTrames) {
  TSequenceurCommunication seq(ServeurSequenceur(false).Get(), FAbonne.Get(), true);
  const int n = 40;
  FAbonne->Action = [&](const std::string& e) {
    if (FAbonne->Messages.size() == n && e.starts_with("reception")) seq.DemanderArret(true);
  };
  seq.Initialiser();
  TPair pair("ecrire-unix " + CheminSequenceur() + " " + ArgumentsTrame() + " " + std::to_string(n));
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(pair.Fin(), 0);
  ASSERT_EQ(FAbonne->Messages.size(), size_t(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(FAbonne->Messages[i], CorpsNumero(i)) << i;
}

// ---- loopback TCP

namespace {
TypeAdresseWinsock AdresseBouclage(int APort) {
  TypeAdresseWinsock a;
  // Written the way our users type it, leading zeros included.
  ChaineVersAdresseWinsock(a, AF_INET, Utf8VersChaine("127.000.000.001:" + std::to_string(APort)));
  return a;
}
}  // namespace

TEST_F(SequenceurCommunication, EchoTcpAvecPairPython) {
  TPair pair("echo-tcp " + ArgumentsTrame());
  // Ligne blocks until the peer prints its port, so the address is known before the end point is
  // built.
  int port = std::stoi(pair.Ligne());
  auto pa =
      TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheClientSocket>(true, AdresseBouclage(port)));
  TSequenceurCommunication seq(pa.Get(), FAbonne.Get(), true);
  std::vector<TBytes> envoyes = {Motif(5, 1), Motif(300000, 2), TBytes()};
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture")
      for (size_t i = 0; i < envoyes.size(); ++i) seq.DemanderEnvoiDonnees(FAbonne->Canal, envoyes[i], 0);
    if (FAbonne->Messages.size() == envoyes.size() && e.starts_with("reception")) seq.DemanderArret(true);
  };
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  EXPECT_EQ(pair.Fin(), 0);
  EXPECT_EQ(FAbonne->Messages, envoyes);
  std::string d = U(FAbonne->Description);
  EXPECT_TRUE(d.starts_with(R"({"type":"tcp","role":"client","localaddress":"127.0.0.1:)")) << d;
  EXPECT_NE(d.find(R"("remoteaddress":"127.0.0.1:)" + std::to_string(port) + "\""), std::string::npos) << d;
}

TEST_F(SequenceurCommunication, ConnexionTcpRefusee) {
  // A bound socket that does not listen: connections to it are refused.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  // Port 0 lets the system choose, and getsockname tells which it took. The socket stays open
  // until the sequencer has finished, which keeps the port reserved meanwhile.
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) != 0)
    ADD_FAILURE() << "no free loopback port";
  auto pa = TRef<IPointDAttacheCanauxCommunication>(
      NouveauRef<TPointDAttacheClientSocket>(true, AdresseBouclage(ntohs(a.sin_port))));
  TSequenceurCommunication seq(pa.Get(), FAbonne.Get(), true);
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  close(s);
  ASSERT_EQ(FAbonne->Evenements.size(), 3u) << testing::PrintToString(FAbonne->Evenements);
  EXPECT_EQ(FAbonne->Evenements[0], "fin-init");
  EXPECT_EQ(FAbonne->Evenements[1], "erreur:-1:Erreur de connexion (0x000004C9) : Connection refused");
  // Unlike the pipe client without a server, this one has a channel to close after the refusal.
  // Canal was never set, as no opening was announced, hence fermeture-autre.
  EXPECT_EQ(FAbonne->Evenements[2], "fermeture-autre");
}

TEST_F(SequenceurCommunication, CinquanteMegaOctetsVersUnLecteurLent) {
  TPair pair("lecteur-lent-tcp " + ArgumentsTrame());
  int port = std::stoi(pair.Ligne());
  auto pa =
      TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheClientSocket>(true, AdresseBouclage(port)));
  TSequenceurCommunication seq(pa.Get(), FAbonne.Get(), true);
  const int n = 50;
  std::vector<TBytes> blocs;
  blocs.reserve(n);
  for (int i = 0; i < n; ++i) blocs.push_back(Motif(1 << 20, i));
  FAbonne->Action = [&](const std::string& e) {
    // All 50 blocks of 1 MiB are queued in one event, so the writes have to wait their turn behind
    // a slow reader. The stop is asked on the last acknowledgement.
    if (e == "ouverture")
      for (int i = 0; i < n; ++i) seq.DemanderEnvoiDonnees(FAbonne->Canal, blocs[i], i + 1);
    if (e == "envoi:" + std::to_string(n)) seq.DemanderArret(false);
  };
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  // An acknowledged write may still sit in the socket, so this waits for the peer's own line: the
  // number of frames and the digest of the bodies.
  std::string resultat = pair.Ligne();
  EXPECT_EQ(pair.Fin(), 0);
  EXPECT_EQ(resultat, std::to_string(n) + " " + Sha256(blocs) + "\n");
  std::vector<std::string> envois;
  for (auto& e : FAbonne->Evenements)
    if (e.starts_with("envoi")) envois.push_back(e);
  ASSERT_EQ(envois.size(), size_t(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(envois[i], "envoi:" + std::to_string(i + 1));
}

namespace {
// Unlike in ConnexionTcpRefusee the socket is closed before returning, because socat has to bind
// this port itself.
int PortLibre() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) != 0)
    ADD_FAILURE() << "no free loopback port";
  close(s);
  return ntohs(a.sin_port);
}

bool EcouteTcp(int APort) {
  std::ifstream f("/proc/net/tcp");
  std::string l;
  char attendu[32];
  std::snprintf(attendu, sizeof attendu, "0100007F:%04X", APort);
  while (std::getline(f, l))
    if (l.find(attendu) != std::string::npos && l.find(" 0A ") != std::string::npos) return true;
  return false;
}

// The bytes of one direction of a "socat -x" dump ('>' left to right).
TBytes OctetsDuVidage(const std::string& AFichier, char ASens) {
  std::ifstream f(AFichier);
  std::string l;
  TBytes r;
  bool dedans = false;
  while (std::getline(f, l)) {
    if (!l.empty() && (l[0] == '>' || l[0] == '<')) {
      // A line opening with > or < sets the direction of the data lines after it. Those are read
      // word by word up to the first that is not two hexadecimal digits, so "0a 1b" adds the bytes
      // 10 and 27.
      dedans = l[0] == ASens;
      continue;
    }
    if (!dedans) continue;
    std::istringstream s(l);
    std::string h;
    while (s >> h) {
      if (h.size() != 2 || !std::isxdigit(h[0]) || !std::isxdigit(h[1])) break;
      r.push_back(static_cast<uint8_t>(std::stoi(h, nullptr, 16)));
    }
  }
  return r;
}
}  // namespace

TEST_F(SequenceurCommunication, SocatEnEcouteVoitLesTrames) {
  int port = PortLibre();
  std::string vidage = RepertoireTemporaire() + "/socat.txt";
  // cat sends back what it receives, so the sequencer gets its own frame again, while socat dumps
  // both directions to its error output, here a file. The pclose further down waits for socat to
  // end, so the dump is complete when read.
  FILE* socat = popen(
      ("socat -x TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr EXEC:cat 2>" + vidage).c_str(), "r");
  ASSERT_TRUE(socat);
  while (!EcouteTcp(port)) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // bounded by the watchdog
  auto pa =
      TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheClientSocket>(true, AdresseBouclage(port)));
  TSequenceurCommunication seq(pa.Get(), FAbonne.Get(), true);
  TBytes corps = Motif(3000, 9);
  FAbonne->Action = [&](const std::string& e) {
    if (e == "ouverture") seq.DemanderEnvoiDonnees(FAbonne->Canal, corps, 1);
    if (e.starts_with("reception")) seq.DemanderArret(true);
  };
  seq.Initialiser();
  seq.Boucler();
  seq.Finaliser();
  pclose(socat);
  ASSERT_EQ(FAbonne->Messages.size(), 1u);
  EXPECT_EQ(FAbonne->Messages[0], corps);
  TBytes vu = OctetsDuVidage(vidage, '>');
  EXPECT_EQ(vu, Trame(corps));
}

// The port wakes for writability only while a write waits: a local socket
// says "writable" each time its peer reads, which must not wake a loop after
// every message; a write the socket takes in part still ends whole.
TEST(PortCompletionEcriture, WritabilityWakesThePortOnlyWhileAWriteWaits) {
  int s[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, s), 0);
  TPortCompletion port;
  ASSERT_EQ(port.Attacher(s[0], false), 0);
  // Polls the port's own descriptor without waiting and without taking anything from it: true
  // means a loop blocked on it would wake now.
  auto Eveille = [&] {
    pollfd p{port.Descripteur(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  };
  auto Completion = [&](int64_t ADelai, uint32_t& n) {
    OVERLAPPED* o = nullptr;
    return port.Attendre(ADelai, n, o);
  };
  uint32_t n = 0;
  // What the registration reports, once; then a small write at once, read by the peer.
  while (Completion(0, n) != CodesPort::CODE_WAIT_TIMEOUT) {
  }
  OVERLAPPED o{};
  const std::vector<uint8_t> LPetit(100, 0x11);
  ASSERT_EQ(port.Ecrire(s[0], LPetit.data(), LPetit.size(), &o), 0);
  ASSERT_EQ(Completion(0, n), 0);
  EXPECT_EQ(n, 100u);
  uint8_t b[1 << 16];
  ASSERT_EQ(read(s[1], b, sizeof b), 100);
  EXPECT_FALSE(Eveille()) << "the peer's read woke the port";

  // Larger than the socket takes (even widened): pending, then whole as the peer drains it.
  const std::vector<uint8_t> LGrand(size_t(16) << 20, 0x22);
  ASSERT_EQ(port.Ecrire(s[0], LGrand.data(), LGrand.size(), &o), CodesPort::CODE_IO_PENDING);
  size_t LLus = 0;
  int32_t LCode = -1;
  n = 0;
  // Reading and waiting alternate on one thread, as the write can move on only when the peer makes
  // room. Attendre gets 0 while bytes arrive and 10 once the socket is empty; the count bounds the
  // loop if the write never ends.
  for (int i = 0; i < 100000 && LCode != 0; ++i) {
    const ssize_t r = read(s[1], b, sizeof b);
    if (r > 0) LLus += static_cast<size_t>(r);
    LCode = Completion(r > 0 ? 0 : 10, n);
  }
  ASSERT_EQ(LCode, 0);
  EXPECT_EQ(n, LGrand.size());
  // The completion says the socket has taken the last byte, not that the peer has read it, so the
  // remainder is drained here; otherwise it would mix with the 100 bytes read below.
  while (LLus < LGrand.size()) {
    const ssize_t r = read(s[1], b, sizeof b);
    ASSERT_GT(r, 0);
    LLus += static_cast<size_t>(r);
  }
  // Written: the port no longer watches writability (the last readiness is taken).
  while (Completion(0, n) != CodesPort::CODE_WAIT_TIMEOUT) {
  }
  // The first check again, now after a write that had to wait: the interest in writability must
  // have been dropped when it ended.
  ASSERT_EQ(port.Ecrire(s[0], LPetit.data(), LPetit.size(), &o), 0);
  ASSERT_EQ(Completion(0, n), 0);
  ASSERT_EQ(read(s[1], b, sizeof b), 100);
  EXPECT_FALSE(Eveille());
  port.Detacher(s[0]);
  close(s[0]);
  close(s[1]);
}

// A write of CTailleEcritureAgrandie bytes or more widens a local socket's send
// buffer (a smaller one does not); what the socket carries stays whole and in
// order across the partial writes before and after.
TEST(PortCompletionEcriture, ALargeWriteWidensTheSendBufferOfALocalSocket) {
  int s[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, s), 0);
  auto TamponEnvoi = [&] {
    int t = 0;
    socklen_t l = sizeof t;
    getsockopt(s[0], SOL_SOCKET, SO_SNDBUF, &t, &l);
    return t;
  };
  const int LDefaut = TamponEnvoi();
  TPortCompletion port;
  ASSERT_EQ(port.Attacher(s[0], false), 0);
  const std::vector<TBytes> LEcrits = {Motif(CTailleEcritureAgrandie - 1, 1), Motif(CTailleEcritureAgrandie, 2),
                                       Motif(100, 3), Motif(3 * CTailleEcritureAgrandie + 7, 4)};
  TBytes LAttendu, LLu;
  uint8_t b[1 << 16];
  auto Lire = [&] {
    for (ssize_t r; (r = read(s[1], b, sizeof b)) > 0;) LLu.append(b, static_cast<size_t>(r));
  };
  // Sized once: completions are matched by the address of each element, so the vector must not
  // grow while writes are pending.
  std::vector<OVERLAPPED> o(LEcrits.size());
  std::vector<int> LTampons;
  // Nobody reads during this loop, so writes pile up: 0 means taken at once, CODE_IO_PENDING that
  // the rest waits. The second write reaches the threshold only when its 10 bytes and the
  // remainder are added together, so this also checks that both parts count.
  for (size_t i = 0; i < LEcrits.size(); ++i) {
    // The header and the body in two parts, as the sequencer writes them.
    const int32_t c = port.Ecrire(s[0], LEcrits[i].data(), 10, &o[i], LEcrits[i].data() + 10, LEcrits[i].size() - 10);
    ASSERT_TRUE(c == 0 || c == CodesPort::CODE_IO_PENDING) << c;
    LTampons.push_back(TamponEnvoi());
    LAttendu += LEcrits[i];
  }
  EXPECT_EQ(LTampons[0], LDefaut) << "a write under the threshold leaves the buffer";
  EXPECT_GT(LTampons[1], LDefaut) << "a write at the threshold widens it";
  EXPECT_EQ(LTampons[3], LTampons[1]);
  size_t LFinies = 0;
  for (int i = 0; i < 100000 && (LFinies < LEcrits.size() || LLu.size() < LAttendu.size()); ++i) {
    Lire();
    uint32_t n = 0;
    OVERLAPPED* p = nullptr;
    if (port.Attendre(LLu.size() < LAttendu.size() ? 0 : 10, n, p) == 0 && p) {
      // Completions carry the address given to Ecrire, so comparing it with the next expected one
      // proves the order, even for writes that waited behind others. The count must cover both
      // parts of the write, not its last piece.
      EXPECT_EQ(p, &o[LFinies]) << "completions in the order of the writes";
      EXPECT_EQ(n, LEcrits[LFinies].size());
      ++LFinies;
    }
  }
  EXPECT_EQ(LFinies, LEcrits.size());
  EXPECT_TRUE(LLu == LAttendu) << LLu.size() << " bytes read of " << LAttendu.size();
  port.Detacher(s[0]);
  close(s[0]);
  close(s[1]);
}
