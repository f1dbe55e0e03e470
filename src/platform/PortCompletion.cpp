#include "PortCompletion.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "ErreurSysteme.h"
#include "TubesLocaux.h"

namespace {
struct TCorrespondance {
  int Errno;
  int32_t Code;
};
// errno → Windows code; the first row of a code gives its text.
constexpr TCorrespondance CCorrespondances[] = {
    {ENOENT, CodesPort::CODE_FICHIER_INTROUVABLE},
    {EACCES, CodesPort::CODE_ACCES_REFUSE},
    {EPERM, CodesPort::CODE_ACCES_REFUSE},
    {EBADF, CodesPort::CODE_HANDLE_INVALIDE},
    {EPIPE, CodesPort::CODE_TUBE_CASSE},
    {ECONNRESET, CodesPort::CODE_TUBE_CASSE},
    {EBUSY, CodesPort::CODE_TUBE_OCCUPE},
    {ENOTCONN, CodesPort::CODE_TUBE_NON_CONNECTE},
    {EMSGSIZE, CodesPort::CODE_MORE_DATA},
    {ETIME, CodesPort::CODE_WAIT_TIMEOUT},
    {EISCONN, CodesPort::CODE_TUBE_CONNECTE},
    {ECANCELED, CodesPort::CODE_OPERATION_ANNULEE},
    {EINPROGRESS, CodesPort::CODE_IO_PENDING},
    {ECONNREFUSED, CodesPort::CODE_CONNEXION_REFUSEE},
    {ENETUNREACH, CodesPort::CODE_RESEAU_INJOIGNABLE},
    {ETIMEDOUT, CodesPort::CODE_DELAI_CONNEXION},
    {EADDRINUSE, CodesPort::CODE_ADRESSE_UTILISEE},
};

bool Bloquerait(int AErrno) { return AErrno == EAGAIN || AErrno == EWOULDBLOCK; }
}  // namespace

int32_t CodeDepuisErrno(int AErrno) noexcept {
  if (AErrno == 0) return 0;
  for (const auto& c : CCorrespondances)
    if (c.Errno == AErrno) return c.Code;
  return CodesPort::CODE_BIT_ERRNO | AErrno;
}

int ErrnoDepuisCode(int32_t ACode) noexcept {
  if (ACode & CodesPort::CODE_BIT_ERRNO) return ACode & ~CodesPort::CODE_BIT_ERRNO;
  for (const auto& c : CCorrespondances)
    if (c.Code == ACode) return c.Errno;
  return 0;
}

std::string TexteCodePort(int32_t ACode) { return TexteErreurSysteme(ErrnoDepuisCode(ACode)); }

std::string DecrirePairSocket(int AFd) {
  sockaddr_storage a{};
  socklen_t l = sizeof a;
  if (getpeername(AFd, reinterpret_cast<sockaddr*>(&a), &l) != 0) return "?";
  char t[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &v4.sin_addr, t, sizeof t);
    return std::string(t) + ":" + std::to_string(ntohs(v4.sin_port));
  }
  if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &v6.sin6_addr, t, sizeof t);
    return "[" + std::string(t) + "]:" + std::to_string(ntohs(v6.sin6_port));
  }
  if (a.ss_family == AF_UNIX) {
    ucred c{};
    socklen_t lc = sizeof c;
    if (getsockopt(AFd, SOL_SOCKET, SO_PEERCRED, &c, &lc) == 0)
      return "pid " + std::to_string(c.pid) + " uid " + std::to_string(c.uid);
  }
  return "?";
}

std::string IdentifierPairSocket(int AFd) {
  sockaddr_storage a{};
  socklen_t l = sizeof a;
  if (getpeername(AFd, reinterpret_cast<sockaddr*>(&a), &l) != 0) return "?";
  char t[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, t, sizeof t);
    return t;
  }
  if (a.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, t, sizeof t);
    return "[" + std::string(t) + "]";
  }
  if (a.ss_family == AF_UNIX) {
    ucred c{};
    socklen_t lc = sizeof c;
    if (getsockopt(AFd, SOL_SOCKET, SO_PEERCRED, &c, &lc) == 0) return "uid " + std::to_string(c.uid);
  }
  return "?";
}

TPortCompletion::TPortCompletion() {
  FEpoll = epoll_create1(EPOLL_CLOEXEC);
  if (FEpoll < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
  FEvenement = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FEvenement < 0) {
    int e = errno;
    close(FEpoll);
    throw std::system_error(e, std::generic_category(), "eventfd");
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = FEvenement;
  epoll_ctl(FEpoll, EPOLL_CTL_ADD, FEvenement, &ev);
}

TPortCompletion::~TPortCompletion() {
  if (FMinuterie >= 0) close(FMinuterie);
  close(FEvenement);
  close(FEpoll);
}

void TPortCompletion::ArmerReveil(int64_t ADelaiMs) noexcept {
  if (FMinuterie < 0) {
    if (ADelaiMs < 0) return;
    FMinuterie = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (FMinuterie < 0) return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = FMinuterie;
    epoll_ctl(FEpoll, EPOLL_CTL_ADD, FMinuterie, &ev);
  }
  itimerspec t{};
  if (ADelaiMs >= 0) {
    // 0 would disarm: the nearest moment instead.
    const int64_t LNs = std::max<int64_t>(ADelaiMs * 1000000, 1);
    t.it_value.tv_sec = LNs / 1000000000;
    t.it_value.tv_nsec = LNs % 1000000000;
  }
  timerfd_settime(FMinuterie, 0, &t, nullptr);
}

TPortCompletion::TEtatFd* TPortCompletion::Etat(int AFd) {
  auto it = FEtats.find(AFd);
  return it == FEtats.end() ? nullptr : it->second.get();
}

TPortCompletion::TEtatFd& TPortCompletion::EtatOuCree(int AFd) {
  auto& p = FEtats[AFd];
  if (!p) p = std::make_unique<TEtatFd>();
  return *p;
}

int32_t TPortCompletion::Attacher(int AFd, bool AModeMessage) {
  if (AFd < 0) return CodesPort::CODE_HANDLE_INVALIDE;
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  ev.data.fd = AFd;
  if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, AFd, &ev) != 0 && errno != EEXIST) return CodeDepuisErrno(errno);
  EtatOuCree(AFd).ModeMessage = AModeMessage;
  return 0;
}

void TPortCompletion::Terminer(OVERLAPPED* AOverlapped, int32_t ACode, size_t ANbOctets) {
  FPretes.push_back({AOverlapped, ACode, static_cast<uint32_t>(std::min<size_t>(ANbOctets, UINT32_MAX))});
}

bool TPortCompletion::EssayerLecture(int AFd, TEtatFd& AEtat, TOperation& AOp) {
  if (AEtat.ModeMessage) {
    if (!AEtat.ResteMessage.empty()) {
      size_t LReste = AEtat.ResteMessage.size() - AEtat.DebutReste;
      size_t n = std::min(LReste, AOp.Taille);
      std::memcpy(AOp.Tampon, AEtat.ResteMessage.data() + AEtat.DebutReste, n);
      AEtat.DebutReste += n;
      bool LFin = AEtat.DebutReste == AEtat.ResteMessage.size();
      if (LFin) {
        AEtat.ResteMessage.clear();
        AEtat.ResteMessage.shrink_to_fit();
        AEtat.DebutReste = 0;
      }
      Terminer(AOp.Overlapped, LFin ? 0 : CodesPort::CODE_MORE_DATA, n);
      return true;
    }
    ssize_t LLongueur;
    do LLongueur = recv(AFd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    while (LLongueur < 0 && errno == EINTR);
    if (LLongueur < 0) {
      if (Bloquerait(errno)) return false;
      Terminer(AOp.Overlapped, CodeDepuisErrno(errno), 0);
      return true;
    }
    if (static_cast<size_t>(LLongueur) > AOp.Taille) {
      AEtat.ResteMessage.resize(static_cast<size_t>(LLongueur));
      ssize_t n = recv(AFd, AEtat.ResteMessage.data(), AEtat.ResteMessage.size(), MSG_DONTWAIT);
      if (n < 0) {
        AEtat.ResteMessage.clear();
        if (Bloquerait(errno)) return false;
        Terminer(AOp.Overlapped, CodeDepuisErrno(errno), 0);
        return true;
      }
      AEtat.ResteMessage.resize(static_cast<size_t>(n));
      std::memcpy(AOp.Tampon, AEtat.ResteMessage.data(), AOp.Taille);
      AEtat.DebutReste = AOp.Taille;
      Terminer(AOp.Overlapped, CodesPort::CODE_MORE_DATA, AOp.Taille);
      return true;
    }
  }
  for (;;) {
    ssize_t n = recv(AFd, AOp.Tampon, AOp.Taille, MSG_DONTWAIT);
    if (n >= 0) {
      // Fewer bytes than room on a stream: nothing more is there now.
      if (!AEtat.ModeMessage && !AEtat.FinVue && n > 0 && static_cast<size_t>(n) < AOp.Taille) AEtat.Vide = true;
      Terminer(AOp.Overlapped, 0, static_cast<size_t>(n));
      return true;
    }
    if (errno == EINTR) continue;
    if (Bloquerait(errno)) return false;
    Terminer(AOp.Overlapped, CodeDepuisErrno(errno), 0);
    return true;
  }
}

bool TPortCompletion::EssayerEcriture(int AFd, TOperation& AOp) {
  if (AOp.Genre == TypeOp::Connexion) {
    int LErreur = 0;
    socklen_t l = sizeof LErreur;
    if (getsockopt(AFd, SOL_SOCKET, SO_ERROR, &LErreur, &l) != 0) LErreur = errno;
    if (LErreur == 0) {
      sockaddr_storage s;
      socklen_t ls = sizeof s;
      if (getpeername(AFd, reinterpret_cast<sockaddr*>(&s), &ls) != 0) {
        if (errno == ENOTCONN) return false;  // still in progress
        LErreur = errno;
      }
    }
    Terminer(AOp.Overlapped, CodeDepuisErrno(LErreur), 0);
    return true;
  }
  const size_t LTotal = AOp.Taille + AOp.TailleSuite;
  while (AOp.Fait < LTotal) {
    ssize_t n;
    if (AOp.Fait < AOp.Taille && AOp.TailleSuite) {
      iovec LParties[2] = {{AOp.Tampon + AOp.Fait, AOp.Taille - AOp.Fait},
                           {const_cast<uint8_t*>(AOp.Suite), AOp.TailleSuite}};
      msghdr LMessage{};
      LMessage.msg_iov = LParties;
      LMessage.msg_iovlen = 2;
      n = sendmsg(AFd, &LMessage, MSG_DONTWAIT | MSG_NOSIGNAL);
    } else if (AOp.Fait < AOp.Taille) {
      n = send(AFd, AOp.Tampon + AOp.Fait, AOp.Taille - AOp.Fait, MSG_DONTWAIT | MSG_NOSIGNAL);
    } else {
      const size_t LDansSuite = AOp.Fait - AOp.Taille;
      n = send(AFd, AOp.Suite + LDansSuite, AOp.TailleSuite - LDansSuite, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (Bloquerait(errno)) return false;
      Terminer(AOp.Overlapped, CodeDepuisErrno(errno), AOp.Fait);
      return true;
    }
    AOp.Fait += static_cast<size_t>(n);
  }
  Terminer(AOp.Overlapped, 0, LTotal);
  return true;
}

namespace {
// 1: a client of our own user took the place of AFdInstance; 0: none waiting; <0: -errno.
int AccepterUn(int AFdEcoute, int AFdInstance) {
  for (;;) {
    int c = accept4(AFdEcoute, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (Bloquerait(errno)) return 0;
      return -errno;
    }
    // Local sockets (our pipes) serve the current user only, or the group of the services' folder
    // (TubesLocaux.h); other families have no peer account to check.
    if (!ClientAdmisTubeLocal(AFdEcoute, c)) {
      close(c);  // another user: turned away, the wait goes on
      continue;
    }
    if (dup3(c, AFdInstance, O_CLOEXEC) < 0) {
      int e = errno;
      close(c);
      return -e;
    }
    close(c);
    return 1;
  }
}
}  // namespace

bool TPortCompletion::EssayerClient(int AFdEcoute, TOperation& AOp) {
  int r = AccepterUn(AFdEcoute, AOp.FdInstance);
  if (r == 0) return false;
  if (r < 0) {
    Terminer(AOp.Overlapped, CodeDepuisErrno(-r), 0);
    return true;
  }
  NouveauClient(AOp.FdInstance);
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  ev.data.fd = AOp.FdInstance;
  if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, AOp.FdInstance, &ev) != 0) epoll_ctl(FEpoll, EPOLL_CTL_MOD, AOp.FdInstance, &ev);
  Terminer(AOp.Overlapped, 0, 0);
  return true;
}

void TPortCompletion::NouveauClient(int AFdInstance) {
  // What the instance said before a client took its place is not the client's.
  if (TEtatFd* LEtat = Etat(AFdInstance)) {
    LEtat->Vide = LEtat->FinVue = LEtat->TamponEnvoiVu = false;
    LEtat->SortieSurveillee = true;  // registered again below with writability
  }
}

void TPortCompletion::SurveillerSortie(int AFd, TEtatFd& AEtat, bool ASurveiller) {
  if (AEtat.SortieSurveillee == ASurveiller) return;
  epoll_event ev{};
  // Edge-triggered: a change of the mask reports what is ready now, so a
  // socket already writable is not missed.
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET | (ASurveiller ? EPOLLOUT : 0u);
  ev.data.fd = AFd;
  if (epoll_ctl(FEpoll, EPOLL_CTL_MOD, AFd, &ev) == 0) AEtat.SortieSurveillee = ASurveiller;
}

void TPortCompletion::AgrandirTamponEnvoi(int AFd, TEtatFd& AEtat) {
  if (AEtat.TamponEnvoiVu) return;
  AEtat.TamponEnvoiVu = true;
  // Local sockets only: TCP sizes its own buffers, and a fixed size would stop that.
  sockaddr_storage LAdresse{};
  socklen_t LLongueur = sizeof LAdresse;
  if (getsockname(AFd, reinterpret_cast<sockaddr*>(&LAdresse), &LLongueur) != 0 || LAdresse.ss_family != AF_UNIX)
    return;
  int LTaille = 0;
  socklen_t l = sizeof LTaille;
  // The system reports twice what was asked (its bookkeeping): a buffer at least that large already is kept.
  if (getsockopt(AFd, SOL_SOCKET, SO_SNDBUF, &LTaille, &l) == 0 && LTaille >= 2 * CTamponEnvoiLocal) return;
  LTaille = CTamponEnvoiLocal;
  setsockopt(AFd, SOL_SOCKET, SO_SNDBUF, &LTaille, sizeof LTaille);  // a hint: the system caps it
}

void TPortCompletion::TraiterLectures(int AFd, TEtatFd& AEtat) {
  while (!AEtat.Lectures.empty()) {
    TOperation& LOp = AEtat.Lectures.front();
    bool LFini = AEtat.Ecoute ? EssayerClient(AFd, LOp) : EssayerLecture(AFd, AEtat, LOp);
    if (!LFini) break;
    AEtat.Lectures.pop_front();
  }
}

void TPortCompletion::TraiterEcritures(int AFd, TEtatFd& AEtat) {
  while (!AEtat.Ecritures.empty()) {
    if (!EssayerEcriture(AFd, AEtat.Ecritures.front())) break;
    AEtat.Ecritures.pop_front();
  }
}

int32_t TPortCompletion::Lire(int AFd, uint8_t* ATampon, size_t ATaille, OVERLAPPED* AOverlapped) {
  TEtatFd* LEtat = Etat(AFd);
  if (!LEtat) return CodesPort::CODE_HANDLE_INVALIDE;
  TOperation LOp{TypeOp::Lecture, AOverlapped, ATampon, ATaille, 0, -1};
  // A socket found empty by the last read: its next readiness brings this one.
  if (LEtat->Lectures.empty() && !LEtat->Vide) {
    size_t LAvant = FPretes.size();
    if (EssayerLecture(AFd, *LEtat, LOp)) {
      // A failure at once leaves no completion, as Win32's overlapped calls do.
      TCompletion& c = FPretes.back();
      if (FPretes.size() > LAvant && c.Code != 0 && c.Code != CodesPort::CODE_MORE_DATA) {
        int32_t LCode = c.Code;
        FPretes.pop_back();
        return LCode;
      }
      return 0;
    }
  }
  LEtat->Lectures.push_back(LOp);
  return CodesPort::CODE_IO_PENDING;
}

int32_t TPortCompletion::Ecrire(int AFd, const uint8_t* ADonnees, size_t ATaille, OVERLAPPED* AOverlapped,
                                const uint8_t* ASuite, size_t ATailleSuite) {
  TEtatFd* LEtat = Etat(AFd);
  if (!LEtat) return CodesPort::CODE_HANDLE_INVALIDE;
  TOperation LOp{TypeOp::Ecriture, AOverlapped, const_cast<uint8_t*>(ADonnees), ATaille, 0, -1, ASuite, ATailleSuite};
  if (ATaille + ATailleSuite >= CTailleEcritureAgrandie) AgrandirTamponEnvoi(AFd, *LEtat);
  if (LEtat->Ecritures.empty()) {
    size_t LAvant = FPretes.size();
    if (EssayerEcriture(AFd, LOp)) {
      TCompletion& c = FPretes.back();
      if (FPretes.size() > LAvant && c.Code != 0) {
        int32_t LCode = c.Code;
        FPretes.pop_back();
        return LCode;
      }
      return 0;
    }
  }
  LEtat->Ecritures.push_back(LOp);
  SurveillerSortie(AFd, *LEtat, true);
  return CodesPort::CODE_IO_PENDING;
}

int32_t TPortCompletion::Connecter(int AFd, const sockaddr* AAdresse, socklen_t ALongueur, OVERLAPPED* AOverlapped) {
  TEtatFd* LEtat = Etat(AFd);
  if (!LEtat) return CodesPort::CODE_HANDLE_INVALIDE;
  int r;
  do r = connect(AFd, AAdresse, ALongueur);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    Terminer(AOverlapped, 0, 0);
    return 0;
  }
  if (errno != EINPROGRESS) return CodeDepuisErrno(errno);
  LEtat->Ecritures.push_back({TypeOp::Connexion, AOverlapped, nullptr, 0, 0, -1});
  SurveillerSortie(AFd, *LEtat, true);
  return CodesPort::CODE_IO_PENDING;
}

int32_t TPortCompletion::AttendreClient(int AFdEcoute, int AFdInstance, OVERLAPPED* AOverlapped) {
  TEtatFd* LEtat = Etat(AFdEcoute);
  if (!LEtat) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLET;
    ev.data.fd = AFdEcoute;
    if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, AFdEcoute, &ev) != 0 && errno != EEXIST) return CodeDepuisErrno(errno);
    LEtat = &EtatOuCree(AFdEcoute);
    LEtat->Ecoute = true;
    FFdsEcoute.insert(AFdEcoute);
  }
  if (LEtat->Lectures.empty()) {
    int r = AccepterUn(AFdEcoute, AFdInstance);
    if (r < 0) return CodeDepuisErrno(-r);
    if (r == 1) {
      NouveauClient(AFdInstance);
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
      ev.data.fd = AFdInstance;
      if (epoll_ctl(FEpoll, EPOLL_CTL_ADD, AFdInstance, &ev) != 0) epoll_ctl(FEpoll, EPOLL_CTL_MOD, AFdInstance, &ev);
      return CodesPort::CODE_TUBE_CONNECTE;
    }
  }
  LEtat->Lectures.push_back({TypeOp::Client, AOverlapped, nullptr, 0, 0, AFdInstance});
  return CodesPort::CODE_IO_PENDING;
}

int32_t TPortCompletion::AnnulerIo(int AFd) {
  for (int LFd : FFdsEcoute) {
    auto e = FEtats.find(LFd);
    if (LFd == AFd || e == FEtats.end() || !e->second->Ecoute) continue;
    auto& q = e->second->Lectures;
    for (auto it = q.begin(); it != q.end();) {
      if (it->FdInstance == AFd) {
        Terminer(it->Overlapped, CodesPort::CODE_OPERATION_ANNULEE, 0);
        it = q.erase(it);
      } else {
        ++it;
      }
    }
  }
  auto it = FEtats.find(AFd);
  if (it == FEtats.end()) return 0;
  for (auto& LOp : it->second->Lectures) Terminer(LOp.Overlapped, CodesPort::CODE_OPERATION_ANNULEE, 0);
  for (auto& LOp : it->second->Ecritures) Terminer(LOp.Overlapped, CodesPort::CODE_OPERATION_ANNULEE, LOp.Fait);
  FEtats.erase(it);
  FFdsEcoute.erase(AFd);
  epoll_ctl(FEpoll, EPOLL_CTL_DEL, AFd, nullptr);
  return 0;
}

void TPortCompletion::Detacher(int AFd) {
  FFdsEcoute.erase(AFd);
  if (FEtats.erase(AFd)) epoll_ctl(FEpoll, EPOLL_CTL_DEL, AFd, nullptr);
}

void TPortCompletion::Poster(OVERLAPPED* AOverlapped) {
  {
    std::lock_guard LVerrou(FVerrouPostes);
    FPostes.push_back(AOverlapped);
  }
  uint64_t LUn = 1;
  ssize_t n = write(FEvenement, &LUn, sizeof LUn);
  (void)n;  // the counter cannot overflow with one thread reading it
}

void TPortCompletion::RecupererPostes() {
  std::lock_guard LVerrou(FVerrouPostes);
  while (!FPostes.empty()) {
    FPretes.push_back({FPostes.front(), 0, 0});
    FPostes.pop_front();
  }
}

int32_t TPortCompletion::Attendre(int64_t ADelaiMs, uint32_t& ANbOctets, OVERLAPPED*& AOverlapped) {
  using namespace std::chrono;
  const auto LFin = steady_clock::now() + milliseconds(ADelaiMs < 0 ? 0 : ADelaiMs);
  for (;;) {
    if (FPretes.empty()) RecupererPostes();
    if (!FPretes.empty()) {
      TCompletion c = FPretes.front();
      FPretes.pop_front();
      ANbOctets = c.NbOctets;
      AOverlapped = c.Overlapped;
      return c.Code;
    }
    if (ADelaiMs == CSansSonder) {
      ANbOctets = 0;
      AOverlapped = nullptr;
      return CodesPort::CODE_WAIT_TIMEOUT;
    }
    int LAttente = -1;
    if (ADelaiMs >= 0) {
      auto LReste = duration_cast<milliseconds>(LFin - steady_clock::now()).count();
      LAttente = static_cast<int>(std::clamp<int64_t>(LReste, 0, INT32_MAX));
    }
    epoll_event LEvts[64];
    int n = epoll_wait(FEpoll, LEvts, 64, LAttente);
    if (n < 0 && errno != EINTR) {
      ANbOctets = 0;
      AOverlapped = nullptr;
      return CodeDepuisErrno(errno);
    }
    for (int i = 0; i < n; ++i) {
      int LFd = LEvts[i].data.fd;
      if (LFd == FEvenement) {
        uint64_t v;
        ssize_t r = read(FEvenement, &v, sizeof v);
        (void)r;
        RecupererPostes();
        continue;
      }
      if (LFd == FMinuterie && FMinuterie >= 0) {
        uint64_t v;
        ssize_t r = read(FMinuterie, &v, sizeof v);
        (void)r;  // only a wake-up: the caller looks at its deadlines
        continue;
      }
      TEtatFd* LEtat = Etat(LFd);
      if (!LEtat) continue;
      uint32_t e = LEvts[i].events;
      if (e & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
        LEtat->Vide = false;
        // The end comes with one last readiness only: from now on every read asks at once.
        // (A hang-up alone is also what a socket not yet connected says: not an end.)
        if (e & (EPOLLRDHUP | EPOLLERR)) LEtat->FinVue = true;
        TraiterLectures(LFd, *LEtat);
      }
      if ((e & (EPOLLOUT | EPOLLHUP | EPOLLERR)) && !LEtat->Ecoute) {
        TraiterEcritures(LFd, *LEtat);
        if (LEtat->Ecritures.empty()) SurveillerSortie(LFd, *LEtat, false);
      }
    }
    if (FPretes.empty() && n == 0 && ADelaiMs >= 0 && steady_clock::now() >= LFin) {
      ANbOctets = 0;
      AOverlapped = nullptr;
      return CodesPort::CODE_WAIT_TIMEOUT;
    }
  }
}
