// A completion port over epoll: overlapped operations on sockets.
//
// The communication stack is written against completion semantics: an
// operation (read, write, connection, wait for a client) is started with an
// OVERLAPPED block of its caller; it either finishes at once or runs in the
// background; either way one completion carrying the OVERLAPPED, a code and a
// byte count is later dequeued from the port by its one waiting thread.
//
// Here the port keeps, per attached descriptor, the ordered queues of its
// pending operations and performs them when epoll reports the descriptor ready
// (edge-triggered: a queue is worked until the descriptor would block). A read
// of a stream socket that came back short means the socket is empty: the next
// read waits for the descriptor's next readiness instead of asking at once (one
// read per message where the header says how much follows). A write completes
// only after its last byte; it may come in two parts (a header, then a body
// handed over as it is), written together with sendmsg; writes of one
// descriptor leave in the order they were started. A local socket that is
// given a large write (CTailleEcritureAgrandie) keeps a larger send buffer from
// then on (CTamponEnvoiLocal, within the kernel's cap): the write goes out in a
// few turns of the loop instead of one per 200 KiB. Other threads post completions through a mutex and an
// eventfd. Codes are the Windows codes the stack tests (CodesPort below);
// other failures carry their errno in an application-defined code
// (CodeDepuisErrno).
//
// Message-mode sockets (SOCK_SEQPACKET) read like message pipes: a message
// larger than the read buffer completes with CODE_MORE_DATA and the buffer
// full, the rest comes with the next reads.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The Windows codes that the stack interprets.
namespace CodesPort {
inline constexpr int32_t CODE_SUCCES = 0;
inline constexpr int32_t CODE_FICHIER_INTROUVABLE = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr int32_t CODE_ACCES_REFUSE = 5;           // ERROR_ACCESS_DENIED
inline constexpr int32_t CODE_HANDLE_INVALIDE = 6;        // ERROR_INVALID_HANDLE
inline constexpr int32_t CODE_TUBE_CASSE = 109;           // ERROR_BROKEN_PIPE
inline constexpr int32_t CODE_TUBE_OCCUPE = 231;          // ERROR_PIPE_BUSY
inline constexpr int32_t CODE_TUBE_NON_CONNECTE = 233;    // ERROR_PIPE_NOT_CONNECTED
inline constexpr int32_t CODE_MORE_DATA = 234;            // ERROR_MORE_DATA
inline constexpr int32_t CODE_WAIT_TIMEOUT = 258;         // WAIT_TIMEOUT
inline constexpr int32_t CODE_TUBE_CONNECTE = 535;        // ERROR_PIPE_CONNECTED
inline constexpr int32_t CODE_OPERATION_ANNULEE = 995;    // ERROR_OPERATION_ABORTED
inline constexpr int32_t CODE_IO_PENDING = 997;           // ERROR_IO_PENDING
inline constexpr int32_t CODE_CONNEXION_REFUSEE = 1225;   // ERROR_CONNECTION_REFUSED
inline constexpr int32_t CODE_RESEAU_INJOIGNABLE = 1231;  // ERROR_NETWORK_UNREACHABLE
inline constexpr int32_t CODE_DELAI_CONNEXION = 10060;    // WSAETIMEDOUT
inline constexpr int32_t CODE_ADRESSE_UTILISEE = 10048;   // WSAEADDRINUSE
// errno values without a Windows counterpart travel as 0x20000000 | errno.
inline constexpr int32_t CODE_BIT_ERRNO = 0x20000000;
}  // namespace CodesPort

// From this size on, a write widens the send buffer of a local socket to CTamponEnvoiLocal.
inline constexpr size_t CTailleEcritureAgrandie = size_t(1) << 20;
inline constexpr int CTamponEnvoiLocal = 4 << 20;

// The Windows code for an errno value (table above, else CODE_BIT_ERRNO | errno).
int32_t CodeDepuisErrno(int AErrno) noexcept;
// The errno value behind a code, for its text (0 when none).
int ErrnoDepuisCode(int32_t ACode) noexcept;
// Our text for a code of the port (UTF-8).
std::string TexteCodePort(int32_t ACode);
// The peer of a connected socket, for traces: "127.0.0.1:4242", "[::1]:4242",
// "pid 812 uid 1000" on a local socket; "?" when it cannot be told.
std::string DecrirePairSocket(int AFd);
// Who is behind a connected socket, for the limits per peer: its address
// without the port ("127.0.0.1", "[::1]"), "uid 1000" on a local socket (the
// account); "?" when it cannot be told.
std::string IdentifierPairSocket(int AFd);

// The block that identifies one operation; its address is the operation's key.
struct OVERLAPPED {
  uintptr_t Interne = 0;  // free for the owner
};

class TPortCompletion {
 public:
  TPortCompletion();  // raises std::system_error when epoll or eventfd fail
  ~TPortCompletion();
  TPortCompletion(const TPortCompletion&) = delete;
  TPortCompletion& operator=(const TPortCompletion&) = delete;

  // Attaches a non-blocking socket. AModeMessage: SOCK_SEQPACKET reads. 0 or a code.
  int32_t Attacher(int AFd, bool AModeMessage);

  // Each start returns 0 (finished at once: its completion is queued all the
  // same), CODE_IO_PENDING (completion later) or a failure code (no completion).
  int32_t Lire(int AFd, uint8_t* ATampon, size_t ATaille, OVERLAPPED* AOverlapped);
  // ASuite/ATailleSuite: a second part written after the first in the same operation.
  int32_t Ecrire(int AFd, const uint8_t* ADonnees, size_t ATaille, OVERLAPPED* AOverlapped,
                 const uint8_t* ASuite = nullptr, size_t ATailleSuite = 0);
  // Non-blocking connect; the completion's code is the socket's SO_ERROR.
  int32_t Connecter(int AFd, const sockaddr* AAdresse, socklen_t ALongueur, OVERLAPPED* AOverlapped);
  // Waits for a client on the listening socket AFdEcoute; the accepted socket
  // takes the place of AFdInstance (same descriptor number). On a local socket,
  // a peer of another user (SO_PEERCRED) is turned away and the wait goes on;
  // a TCP listener takes any peer (bind it to loopback to keep it local). Returns
  // CODE_TUBE_CONNECTE when a client was taken at once (no completion queued).
  int32_t AttendreClient(int AFdEcoute, int AFdInstance, OVERLAPPED* AOverlapped);

  // Cancels every pending operation of AFd (and the client waits bound to it):
  // each completes with CODE_OPERATION_ANNULEE. The descriptor is detached.
  int32_t AnnulerIo(int AFd);
  // Detaches a descriptor without cancelling (its operations must be over).
  void Detacher(int AFd);

  // Any thread: queues a completion (code 0, 0 bytes) for AOverlapped.
  void Poster(OVERLAPPED* AOverlapped);

  // A descriptor that is readable while the port may have work (its epoll set:
  // ready descriptors, posted completions, the wake-up below). A thread that
  // runs the port from another loop polls it, then calls Attendre with 0.
  int Descripteur() const noexcept { return FEpoll; }
  // Makes Descripteur readable once ADelaiMs have passed (a timer; < 0 disarms).
  void ArmerReveil(int64_t ADelaiMs) noexcept;
  // Completions ready without the descriptor saying so (started operations that finished at once).
  bool CompletionsPretes() const noexcept { return !FPretes.empty(); }

  // One completion. Returns 0 with AOverlapped set, or a failure code of the
  // operation with AOverlapped set, or CODE_WAIT_TIMEOUT with AOverlapped null.
  // ADelaiMs < 0 waits without limit; CSansSonder returns only a completion
  // already there (ready at its start, posted, or found by an earlier look at
  // the descriptors), without asking the system.
  static constexpr int64_t CSansSonder = -2;
  int32_t Attendre(int64_t ADelaiMs, uint32_t& ANbOctets, OVERLAPPED*& AOverlapped);

 private:
  enum class TypeOp : uint8_t { Lecture, Ecriture, Connexion, Client };
  struct TOperation {
    TypeOp Genre;
    OVERLAPPED* Overlapped;
    uint8_t* Tampon;
    size_t Taille;
    size_t Fait;
    int FdInstance;
    const uint8_t* Suite = nullptr;  // writes: the second part, after Taille bytes of Tampon
    size_t TailleSuite = 0;
  };
  struct TEtatFd {
    bool ModeMessage = false;
    bool Ecoute = false;
    std::deque<TOperation> Lectures;    // reads, or client waits on a listening socket
    std::deque<TOperation> Ecritures;   // writes and the connection
    std::vector<uint8_t> ResteMessage;  // message-mode: rest of a message larger than the last read
    size_t DebutReste = 0;
    bool Vide = false;    // byte mode: the last read came back short; wait for the next readiness
    bool FinVue = false;  // the peer's end (or an error) was signalled: no readiness will follow, reads always try
    // Writability is watched only while a write or a connection waits: a local
    // socket says "writable" each time its peer reads, which would wake the
    // port for nothing after every message.
    bool SortieSurveillee = true;
    bool TamponEnvoiVu = false;  // a large write has looked at the socket's send buffer
  };
  struct TCompletion {
    OVERLAPPED* Overlapped;
    int32_t Code;
    uint32_t NbOctets;
  };

  TEtatFd* Etat(int AFd);
  TEtatFd& EtatOuCree(int AFd);
  void Terminer(OVERLAPPED* AOverlapped, int32_t ACode, size_t ANbOctets);
  // Works the queues of a descriptor until they are empty or it would block.
  void TraiterLectures(int AFd, TEtatFd& AEtat);
  void TraiterEcritures(int AFd, TEtatFd& AEtat);
  // One read attempt: true when the operation is finished (completion queued).
  bool EssayerLecture(int AFd, TEtatFd& AEtat, TOperation& AOp);
  bool EssayerEcriture(int AFd, TOperation& AOp);
  bool EssayerClient(int AFdEcoute, TOperation& AOp);
  void RecupererPostes();
  void NouveauClient(int AFdInstance);
  void SurveillerSortie(int AFd, TEtatFd& AEtat, bool ASurveiller);
  void AgrandirTamponEnvoi(int AFd, TEtatFd& AEtat);

  int FEpoll = -1;
  int FEvenement = -1;
  int FMinuterie = -1;
  std::unordered_map<int, std::unique_ptr<TEtatFd>> FEtats;
  // The listening descriptors of FEtats: cancelling a channel's operations looks at them only.
  std::unordered_set<int> FFdsEcoute;
  std::deque<TCompletion> FPretes;
  std::mutex FVerrouPostes;
  std::deque<OVERLAPPED*> FPostes;
};
