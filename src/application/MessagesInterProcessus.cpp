/*
 * Carries small named messages between the running copies of the program over Unix-domain sockets,
 * one per process in a shared folder. A broadcast encodes the message, connects to each of the
 * other sockets, writes and closes; that close marks the end of the message. On the receiving side
 * the main loop drives Accepter, then Lire until the sender closes, then Traiter, which checks the
 * message against this process's tables and posts its treatment. A message therefore runs only
 * when its name is registered, its identifier authorised and a treatment defined here, in whatever
 * order these were done.
 */
#include "MessagesInterProcessus.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "DossiersApplication.h"
#include "TraceSysteme.h"
#include "base/BoucleApplication.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/KVWinError.h"
#include "base/TexteLocale.h"
#include "platform/DossiersProgramme.h"
#include "system/InfosSysteme.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"

namespace {

constexpr char CMagique[8] = {'O', 'R', 'V', 'I', 'K', 'M', 'S', 'G'};
constexpr size_t CTailleMax = 4096;
constexpr const char16_t* CSousDossierMessages = u"OrvikTessaline/Messages";

std::mutex GVerrouMessages;  // the names and the treatments
// This table and the two after it are built on first use, so code that runs during static
// initialisation can already fill them. Callers hold GVerrouMessages while they touch them.
std::map<uint32_t, String>& Noms() {
  static std::map<uint32_t, String> LNoms;
  return LNoms;
}
std::map<uint32_t, TypeTraitementMessageInterProcessus>& Traitements() {
  static std::map<uint32_t, TypeTraitementMessageInterProcessus> LTraitements;
  return LTraitements;
}
std::set<uint32_t>& Autorises() {
  static std::set<uint32_t> LAutorises;
  return LAutorises;
}

// 32-bit FNV-1a over the UTF-8 bytes, with the multiplication wrapping modulo 2^32. The bytes are
// read as unsigned: sign extension of values above 127 would change the hash. Every copy must
// compute it alike, or they would no longer recognise each other's messages.
uint32_t Fnv1a(const std::string& AOctets) {
  uint32_t h = 2166136261u;
  for (unsigned char c : AOctets) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string CheminSocket(pid_t APid) {
  return ChaineVersUtf8(TRecepteurMessagesInterProcessus::Dossier()) + std::to_string(APid) + ".sock";
}

// A socket's address. A path longer than a socket address holds (a deep runtime
// folder) is reached through a descriptor of its folder, "/proc/self/fd/N/name",
// which the kernel resolves like the full path.
struct TAdresseSocket {
  sockaddr_un Adresse{};
  // Owned here and kept open until the address is destroyed: a "/proc/self/fd/N" path resolves
  // only while N is open, so the object must outlive the bind or connect. Copying is forbidden
  // because two owners would close the same descriptor.
  int Dossier = -1;
  TAdresseSocket() = default;
  TAdresseSocket(const TAdresseSocket&) = delete;
  TAdresseSocket& operator=(const TAdresseSocket&) = delete;
  ~TAdresseSocket() {
    if (Dossier >= 0) close(Dossier);
  }
  sockaddr* Get() { return reinterpret_cast<sockaddr*>(&Adresse); }
};

bool AdresseSocket(const std::string& AChemin, TAdresseSocket& AAdresse) {
  sockaddr_un& a = AAdresse.Adresse;
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  std::string LChemin = AChemin;
  // A path that exactly fills sun_path is also too long, since one byte must remain for the final
  // zero left by the memset.
  if (LChemin.size() >= sizeof a.sun_path) {
    const size_t LBarre = LChemin.rfind('/');
    if (LBarre == std::string::npos || LBarre == 0) return false;
    AAdresse.Dossier = open(LChemin.substr(0, LBarre).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (AAdresse.Dossier < 0) return false;
    LChemin = "/proc/self/fd/" + std::to_string(AAdresse.Dossier) + LChemin.substr(LBarre);
    if (LChemin.size() >= sizeof a.sun_path) return false;
  }
  std::memcpy(a.sun_path, LChemin.data(), LChemin.size());
  return true;
}

// Layout: 8 bytes of mark, four 32-bit numbers (message, two parameters, name length) in the
// machine's own byte order, then the name in UTF-8. A 10-byte name gives 8 + 16 + 10 = 34 bytes.
// Decoder must follow any change made here.
std::string Coder(uint32_t AMessage, const String& ANom, uint32_t AParametre1, uint32_t AParametre2) {
  const std::string LNom = ChaineVersUtf8(ANom);
  std::string r(CMagique, sizeof CMagique);
  for (uint32_t v : {AMessage, AParametre1, AParametre2, static_cast<uint32_t>(LNom.size())})
    r.append(reinterpret_cast<const char*>(&v), sizeof v);
  return r + LNom;
}

bool Decoder(const std::string& AOctets, uint32_t& AMessage, String& ANom, uint32_t& AP1, uint32_t& AP2) {
  constexpr size_t LEntete = sizeof CMagique + 4 * sizeof(uint32_t);
  if (AOctets.size() < LEntete || std::memcmp(AOctets.data(), CMagique, sizeof CMagique) != 0) return false;
  uint32_t v[4];
  std::memcpy(v, AOctets.data() + sizeof CMagique, sizeof v);
  // The length must match exactly, so a message cut short or followed by extra bytes is refused.
  if (AOctets.size() != LEntete + v[3]) return false;
  AMessage = v[0];
  AP1 = v[1];
  AP2 = v[2];
  ANom = Utf8VersChaine(std::string_view(AOctets).substr(LEntete));
  return true;
}

// A sender being read: the bytes come as the main loop finds the socket readable.
struct TEnvoi {
  int Socket = -1;
  pid_t Pid = 0;
  int64_t Echeance = 0;
  std::string Octets;
};

// The listening socket and the senders being read, all watched by the main
// loop: no thread of its own, and no read that waits. A sender has one second
// to write its message and close; at most CEnvoisMax are read at once (the
// oldest is dropped for a new one).
struct TRecepteur {
  static constexpr size_t CEnvoisMax = 8;
  static constexpr int64_t CDelaiEnvoi = 1000;

  int Socket = -1;
  std::string Chemin;
  std::vector<TEnvoi> Envois;
  std::unique_ptr<TMinuterieBoucle> Minuterie;  // drops the late senders while there are some

  TRecepteur() = default;
  TRecepteur(const TRecepteur&) = delete;
  TRecepteur& operator=(const TRecepteur&) = delete;
  ~TRecepteur() {
    for (const TEnvoi& e : Envois) {
      // The loop forgets a descriptor before it is closed; the system may give the same number to
      // another file at once, and the loop would then watch the wrong one.
      TBoucleApplication::OublierDescripteur(e.Socket);
      close(e.Socket);
    }
    if (Socket >= 0) {
      TBoucleApplication::OublierDescripteur(Socket);
      close(Socket);
    }
    if (!Chemin.empty()) unlink(Chemin.c_str());
  }

  // Erasing shifts the later senders down by one, so indices and iterators held by a caller are
  // stale afterwards. An interval of 0 marks the timer as idle; Accepter sets it going again with
  // the next sender.
  void Fermer(size_t AIndice) {
    const int s = Envois[AIndice].Socket;
    TBoucleApplication::OublierDescripteur(s);
    close(s);
    Envois.erase(Envois.begin() + static_cast<std::ptrdiff_t>(AIndice));
    if (Envois.empty() && Minuterie) Minuterie->SetIntervalle(0);
  }

  void Accepter() {
    const int c = accept4(Socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) return;
    ucred LPair{};
    socklen_t LTaille = sizeof LPair;
    // The account comes from the kernel, not from the message, and is checked before a single byte
    // is read.
    if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &LPair, &LTaille) != 0 || LPair.uid != getuid()) {
      TracerJournalSysteme(CNiveauAvertissement,
                           Format(u"Message inter-processus refusé : le processus %d n'est pas du même compte",
                                  static_cast<int>(LPair.pid)));
      close(c);
      return;
    }
    // Senders are appended in order of arrival, so index 0 is the oldest.
    if (Envois.size() >= CEnvoisMax) Fermer(0);
    // The callback keeps the descriptor and not an index, because indices move when another sender
    // is closed.
    if (!TBoucleApplication::SurveillerDescripteur(c, [this, c] { Lire(c); })) {
      close(c);
      return;
    }
    Envois.push_back({c, LPair.pid, TickCountCourant() + CDelaiEnvoi, {}});
    if (!Minuterie) Minuterie = TBoucleApplication::Get().CreerMinuterie([this] { Expirer(); });
    if (Minuterie->GetIntervalle() == 0) Minuterie->SetIntervalle(static_cast<uint32_t>(CDelaiEnvoi));
  }

  // One read per call, so a slow or long sender does not hold up the main loop; the pieces gather
  // in Octets. Going past CTailleMax or a read error drops the sender, and only its own close (n
  // == 0) leads to Traiter.
  void Lire(int ASocket) {
    auto it = std::find_if(Envois.begin(), Envois.end(), [&](const TEnvoi& e) { return e.Socket == ASocket; });
    if (it == Envois.end()) return;
    char b[512];
    const ssize_t n = read(ASocket, b, sizeof b);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n > 0) {
      it->Octets.append(b, static_cast<size_t>(n));
      if (it->Octets.size() <= CTailleMax) return;
    }
    // The end of the message (or an error, or too many bytes: the decoding refuses them).
    const TEnvoi LEnvoi = *it;
    Fermer(static_cast<size_t>(it - Envois.begin()));
    if (n == 0) Traiter(LEnvoi);
  }

  void Expirer() {
    const int64_t LMaintenant = TickCountCourant();
    // Goes from last to first, so that the erasure in Fermer does not move the entries still to be
    // examined.
    for (size_t i = Envois.size(); i-- > 0;)
      if (Envois[i].Echeance <= LMaintenant) Fermer(i);
  }

  static void Traiter(const TEnvoi& AEnvoi) {
    uint32_t LMessage, p1, p2;
    String LNom;
    if (!Decoder(AEnvoi.Octets, LMessage, LNom, p1, p2)) return;
    TypeTraitementMessageInterProcessus LTraitement;
    {
      std::lock_guard<std::mutex> l(GVerrouMessages);
      auto i = Traitements().find(LMessage);
      auto n = Noms().find(LMessage);
      // The name is compared as well as the identifier, because two different names can share the
      // same 30 hash bits.
      if (i == Traitements().end() || !i->second || !Autorises().count(LMessage) || n == Noms().end() ||
          n->second != LNom)
        return;
      // Copied under the lock and called later without it, so a treatment may itself register,
      // authorise or broadcast messages without blocking on the mutex.
      LTraitement = i->second;
    }
    TracerJournalSysteme(CNiveauNotice, Format(u"Message inter-processus « %s » reçu du processus %d", LNom,
                                               static_cast<int>(AEnvoi.Pid)));
    // Already on the main thread; its own message all the same, so that the treatment runs as it always did.
    TBoucleApplication::Poster([LTraitement, p1, p2] { LTraitement(p1, p2); });
  }
};

std::unique_ptr<TRecepteur> GRecepteur;  // the main thread's

}  // namespace

uint32_t IdentifiantMessage(StringView ANom) {
  // The two top bits are set and 30 bits of the hash kept: a hash of 0x9234ABCD gives 0xD234ABCD.
  // The result lies between 0xC0000000 and 0xFFFFFFFF, hence never 0, the value that
  // AutoriserMessagesInterProcessus ignores.
  const uint32_t LId = 0xC0000000u | (Fnv1a(ChaineVersUtf8(ANom)) & 0x3FFFFFFFu);
  std::lock_guard<std::mutex> l(GVerrouMessages);
  Noms()[LId] = String(ANom);
  return LId;
}

uint32_t IdentifiantMessageInterProcessus(StringView AChemin, TypeOperationInterProcessus AOperation) {
  // Indexed by the value of the operation: a new operation needs its name at the same position.
  // The name is part of the hashed text, so renaming one cuts off copies that still use the old
  // one.
  static constexpr const char16_t* CNoms[] = {u"OIP_ArretDemande"};
  return IdentifiantMessage(Format(u"%s#%s", MinusculesInvariant(AChemin), CNoms[static_cast<size_t>(AOperation)]));
}

// Answers 0 when the message has no name in this process or the folder cannot be opened. The count
// covers the sockets that took all the bytes; a receiver may still ignore the message for want of
// an authorisation or a treatment.
int32_t DiffuserMessageInterProcessus(uint32_t AMessage, bool ASessionCourante) {
  String LNom;
  {
    std::lock_guard<std::mutex> l(GVerrouMessages);
    auto i = Noms().find(AMessage);
    if (i == Noms().end()) return 0;
    LNom = i->second;
  }
  uint32_t LSession = 0;
  if (ASessionCourante) {
    try {
      LSession = SessionWindowsDuProcessus();
    } catch (const Exception&) {
      LSession = 0;
    }
  }
  const std::string LOctets = Coder(AMessage, LNom, LSession, 0);
  const std::string LDossier = ChaineVersUtf8(TRecepteurMessagesInterProcessus::Dossier());
  const std::string LMoi = std::to_string(getpid()) + ".sock";
  int32_t LRecus = 0;
  DIR* d = opendir(LDossier.c_str());
  if (!d) return 0;
  while (dirent* e = readdir(d)) {
    const std::string LNomFichier = e->d_name;
    // ".sock" has five characters, so six is the shortest name with something before it. This
    // process's own socket is passed over.
    if (LNomFichier.size() < 6 || !LNomFichier.ends_with(".sock") || LNomFichier == LMoi) continue;
    const std::string LChemin = LDossier + LNomFichier;
    TAdresseSocket a;
    if (!AdresseSocket(LChemin, a)) continue;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) break;
    if (connect(s, a.Get(), sizeof a.Adresse) == 0) {
      // A receiver that does not read holds up the send for about one second at most, and
      // MSG_NOSIGNAL turns a connection closed by the other side into an error instead of a
      // SIGPIPE that could end the process.
      timeval LDelai{1, 0};
      setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &LDelai, sizeof LDelai);
      if (send(s, LOctets.data(), LOctets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(LOctets.size())) ++LRecus;
    } else if (errno == ECONNREFUSED) {
      unlink(LChemin.c_str());  // a copy that ended without removing its socket
    }
    close(s);
  }
  closedir(d);
  return LRecus;
}

// Authorisations only add up; nothing here withdraws one.
void AutoriserMessagesInterProcessus(void*, std::span<const uint32_t> AMessages) {
  std::lock_guard<std::mutex> l(GVerrouMessages);
  for (uint32_t m : AMessages)
    if (m != 0) Autorises().insert(m);
}

// Ends with a slash, which CheminSocket and the broadcast rely on to append the file name
// directly.
String TRecepteurMessagesInterProcessus::Dossier() {
  return Utf8VersChaine(DossierSpecial(TypeDossierSpecial::dsExecutionUtilisateur)) + u"/" + CSousDossierMessages +
         u"/";
}

void TRecepteurMessagesInterProcessus::Demarrer() {
  if (GRecepteur) return;
  DossierExecutionPrive(CSousDossierMessages);
  auto r = std::make_unique<TRecepteur>();
  const std::string LChemin = CheminSocket(getpid());
  TAdresseSocket a;
  if (!AdresseSocket(LChemin, a)) throw EOSError(u"Chemin de socket trop long : %s", Utf8VersChaine(LChemin));
  r->Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (r->Socket < 0) throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"socket");
  // A process that ended without cleaning up may have had the same pid, and bind fails on a path
  // that already exists.
  unlink(LChemin.c_str());
  // Recorded before bind, so that when a later step raises, the destructor of r closes the socket
  // and removes its file.
  r->Chemin = LChemin;
  if (bind(r->Socket, a.Get(), sizeof a.Adresse) != 0 || listen(r->Socket, 16) != 0)
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"bind");
  // The callback takes the bare pointer because r is moved below; the object itself stays at the
  // same address, and its destructor makes the loop forget the socket before the memory goes.
  TRecepteur* p = r.get();
  if (!TBoucleApplication::SurveillerDescripteur(r->Socket, [p] { p->Accepter(); }))
    throw EOSError(u"La boucle principale ne surveille pas la socket des messages : %s", Utf8VersChaine(LChemin));
  GRecepteur = std::move(r);
  EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
}

void TRecepteurMessagesInterProcessus::Arreter() { GRecepteur.reset(); }

bool TRecepteurMessagesInterProcessus::EstDemarre() { return GRecepteur != nullptr; }

// Defining a treatment is not enough to receive: the message must also be authorised. An empty
// function makes Traiter ignore the message.
void TRecepteurMessagesInterProcessus::DefinirTraitement(uint32_t AMessage,
                                                         TypeTraitementMessageInterProcessus ATraitement) {
  std::lock_guard<std::mutex> l(GVerrouMessages);
  Traitements()[AMessage] = std::move(ATraitement);
}

void TRecepteurMessagesInterProcessus::Finaliser() { Arreter(); }
