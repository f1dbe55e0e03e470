#include "MessagesInterProcessus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "DossiersApplication.h"
#include "TraceSysteme.h"
#include "base/BoucleApplication.h"
#include "base/Format.h"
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
  if (AOctets.size() != LEntete + v[3]) return false;
  AMessage = v[0];
  AP1 = v[1];
  AP2 = v[2];
  ANom = Utf8VersChaine(std::string_view(AOctets).substr(LEntete));
  return true;
}

// The listening socket and its thread.
struct TRecepteur {
  int Socket = -1;
  int Arret = -1;
  std::string Chemin;
  std::thread Thread;

  ~TRecepteur() {
    if (Arret >= 0) {
      uint64_t un = 1;
      (void)!write(Arret, &un, sizeof un);
    }
    if (Thread.joinable()) Thread.join();
    if (Socket >= 0) close(Socket);
    if (Arret >= 0) close(Arret);
    if (!Chemin.empty()) unlink(Chemin.c_str());
  }

  void Recevoir(int AClient) {
    ucred LPair{};
    socklen_t LTaille = sizeof LPair;
    if (getsockopt(AClient, SOL_SOCKET, SO_PEERCRED, &LPair, &LTaille) != 0 || LPair.uid != getuid()) {
      TracerJournalSysteme(CNiveauAvertissement,
                           Format(u"Message inter-processus refusé : le processus %d n'est pas du même compte",
                                  static_cast<int>(LPair.pid)));
      return;
    }
    timeval LDelai{1, 0};
    setsockopt(AClient, SOL_SOCKET, SO_RCVTIMEO, &LDelai, sizeof LDelai);
    std::string LOctets;
    char b[512];
    while (LOctets.size() <= CTailleMax) {
      ssize_t n = read(AClient, b, sizeof b);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      LOctets.append(b, static_cast<size_t>(n));
    }
    uint32_t LMessage, p1, p2;
    String LNom;
    if (!Decoder(LOctets, LMessage, LNom, p1, p2)) return;
    TypeTraitementMessageInterProcessus LTraitement;
    {
      std::lock_guard<std::mutex> l(GVerrouMessages);
      auto i = Traitements().find(LMessage);
      auto n = Noms().find(LMessage);
      if (i == Traitements().end() || !i->second || !Autorises().count(LMessage) || n == Noms().end() ||
          n->second != LNom)
        return;
      LTraitement = i->second;
    }
    TracerJournalSysteme(CNiveauNotice, Format(u"Message inter-processus « %s » reçu du processus %d", LNom,
                                               static_cast<int>(LPair.pid)));
    try {
      TBoucleApplication::Poster([LTraitement, p1, p2] { LTraitement(p1, p2); });
    } catch (const Exception&) {
      // no main loop any more: the process is ending
    }
  }

  void Boucler() {
    pollfd f[2] = {{Socket, POLLIN, 0}, {Arret, POLLIN, 0}};
    for (;;) {
      if (poll(f, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (f[1].revents) return;
      if (f[0].revents & POLLIN) {
        int c = accept4(Socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          Recevoir(c);
          close(c);
        }
      }
    }
  }
};

TRecepteur* GRecepteur = nullptr;
std::mutex GVerrouRecepteur;

}  // namespace

uint32_t EnregistrerMessage(StringView ANom) {
  const uint32_t LId = 0xC0000000u | (Fnv1a(ChaineVersUtf8(ANom)) & 0x3FFFFFFFu);
  std::lock_guard<std::mutex> l(GVerrouMessages);
  Noms()[LId] = String(ANom);
  return LId;
}

uint32_t EnregistrerMessageInterProcessus(StringView AChemin, TypeOperationInterProcessus AOperation) {
  static constexpr const char16_t* CNoms[] = {u"OIP_ArretDemande"};
  return EnregistrerMessage(Format(u"%s#%s", MinusculesInvariant(AChemin), CNoms[static_cast<size_t>(AOperation)]));
}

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
    if (LNomFichier.size() < 6 || !LNomFichier.ends_with(".sock") || LNomFichier == LMoi) continue;
    const std::string LChemin = LDossier + LNomFichier;
    TAdresseSocket a;
    if (!AdresseSocket(LChemin, a)) continue;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) break;
    if (connect(s, a.Get(), sizeof a.Adresse) == 0) {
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

void AutoriserMessagesInterProcessus(void*, std::span<const uint32_t> AMessages) {
  std::lock_guard<std::mutex> l(GVerrouMessages);
  for (uint32_t m : AMessages)
    if (m != 0) Autorises().insert(m);
}

String TRecepteurMessagesInterProcessus::Dossier() {
  return Utf8VersChaine(DossierSpecial(TypeDossierSpecial::dsExecutionUtilisateur)) + u"/" + CSousDossierMessages +
         u"/";
}

void TRecepteurMessagesInterProcessus::Demarrer() {
  std::lock_guard<std::mutex> l(GVerrouRecepteur);
  if (GRecepteur) return;
  TBoucleApplication::Get();  // the main loop the messages are posted to exists before the first one arrives
  DossierExecutionPrive(CSousDossierMessages);
  auto r = std::make_unique<TRecepteur>();
  r->Chemin = CheminSocket(getpid());
  TAdresseSocket a;
  if (!AdresseSocket(r->Chemin, a)) throw EOSError(u"Chemin de socket trop long : %s", Utf8VersChaine(r->Chemin));
  r->Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (r->Socket < 0) throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"socket");
  unlink(r->Chemin.c_str());
  if (bind(r->Socket, a.Get(), sizeof a.Adresse) != 0 || listen(r->Socket, 16) != 0)
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"bind");
  r->Arret = eventfd(0, EFD_CLOEXEC);
  if (r->Arret < 0) throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"eventfd");
  TRecepteur* p = r.get();
  r->Thread = std::thread([p] { p->Boucler(); });
  GRecepteur = r.release();
  EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
}

void TRecepteurMessagesInterProcessus::Arreter() {
  TRecepteur* r;
  {
    std::lock_guard<std::mutex> l(GVerrouRecepteur);
    r = std::exchange(GRecepteur, nullptr);
  }
  delete r;
}

bool TRecepteurMessagesInterProcessus::EstDemarre() {
  std::lock_guard<std::mutex> l(GVerrouRecepteur);
  return GRecepteur != nullptr;
}

void TRecepteurMessagesInterProcessus::DefinirTraitement(uint32_t AMessage,
                                                         TypeTraitementMessageInterProcessus ATraitement) {
  std::lock_guard<std::mutex> l(GVerrouMessages);
  Traitements()[AMessage] = std::move(ATraitement);
}

void TRecepteurMessagesInterProcessus::Finaliser() { Arreter(); }
