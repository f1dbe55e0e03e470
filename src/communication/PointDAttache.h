// End points: the objects that open the channels of one transport.
//
// The channel sequencer holds one end point, asks it to open channels on its
// completion port, to describe them once connected and to close them; it reads
// and writes the channels itself. Our named pipes are local sockets
// (platform/TubesLocaux.h): byte mode on stream sockets, message mode on
// sequenced-packet sockets, reachable by the same user only.
#pragma once

#include <string>

#include "base/ObjetInterfacable.h"
#include "communication/Canal.h"

class TPortCompletion;
struct OVERLAPPED;

// Pipe open modes and pipe modes, as the callers give them.
namespace ModesTubes {
inline constexpr uint32_t PIPE_ACCESS_DUPLEX = 0x00000003;
inline constexpr uint32_t FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000;
inline constexpr uint32_t FILE_FLAG_OVERLAPPED = 0x40000000;
inline constexpr uint32_t PIPE_TYPE_MESSAGE = 4;
inline constexpr uint32_t PIPE_READMODE_MESSAGE = 2;
inline constexpr uint32_t PIPE_UNLIMITED_INSTANCES = 255;
inline constexpr uint32_t GENERIC_READ = 0x80000000;
inline constexpr uint32_t GENERIC_WRITE = 0x40000000;
}  // namespace ModesTubes

inline constexpr size_t CTailleTamponOuverture = 16384;

struct IPointDAttacheCanauxCommunication : IInterface {
  ORVIK_INTERFACE(IPointDAttacheCanauxCommunication, IInterface, "{6633BA11-4591-4C5F-B57F-59551E666192}")
  virtual bool GetVerrouille() = 0;
  virtual void SetVerrouille(bool AValeur) = 0;
  // The codes below are 0 on success, else a transport code (Canal.h).
  virtual int32_t Initialiser(TPortCompletion* APortTerminaison) = 0;
  virtual int32_t Finaliser() = 0;
  // 0: opened at once; 997: opening in progress (completes on the port); else a failure.
  virtual int32_t OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                              TypeCanal& ACanal) = 0;
  virtual bool DecrireCanal(TypeCanal ACanal, String& ADescription) = 0;
  virtual int32_t FermerCanal(TypeCanal ACanal) = 0;
  virtual bool EstEnModeMessage() = 0;
};

// Server side of a named pipe: instances wait for clients.
class TPointDAttacheServeurTubesNommes : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  // ASddl is kept for the record: access is always limited to the current user.
  TPointDAttacheServeurTubesNommes(bool AAutoLiberation, String ANom, uint32_t AModeOuverture, uint32_t AModeDonnees,
                                   uint32_t ANbInstancesMax, uint32_t ATailleTamponSortie, uint32_t ATailleTamponEntree,
                                   uint32_t ATimeoutParDefaut, String ASddl);

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  int32_t Initialiser(TPortCompletion* APortTerminaison) override;
  int32_t Finaliser() override;
  int32_t OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                      TypeCanal& ACanal) override;
  bool DecrireCanal(TypeCanal ACanal, String& ADescription) override;
  int32_t FermerCanal(TypeCanal ACanal) override;
  bool EstEnModeMessage() override;

  uint32_t GetModeOuverture() const { return FModeOuverture; }
  // Takes the name now, before the end point is handed to a connector (main
  // thread): 0, or the code of the failure (another live server holds it). The
  // first instance is then this one; without a call, the first opening does it.
  int32_t PrendreNom();

 protected:
  ~TPointDAttacheServeurTubesNommes() override;

 private:
  bool FVerrouille = false;
  String FNom;
  uint32_t FModeOuverture;
  uint32_t FModeDonnees;
  uint32_t FNbInstancesMax;
  // Kept as given: local sockets have no such settings.
  [[maybe_unused]] uint32_t FTailleTamponSortie;
  [[maybe_unused]] uint32_t FTailleTamponEntree;
  [[maybe_unused]] uint32_t FTimeoutParDefaut;
  String FSddl;
  // The local socket that stands for the pipe name while this server holds it.
  TPortCompletion* FPort = nullptr;
  int FEcoute = -1;
  std::string FChemin;
  uint32_t FNbInstances = 0;
};

// Client side of a named pipe: one channel per cycle.
class TPointDAttacheClientTubeNomme : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheClientTubeNomme(bool AAutoLiberation, String ANom, uint32_t AAccesDesire, uint32_t AMode);

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  int32_t Initialiser(TPortCompletion* APortTerminaison) override;
  int32_t Finaliser() override { return 0; }
  int32_t OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                      TypeCanal& ACanal) override;
  bool DecrireCanal(TypeCanal ACanal, String& ADescription) override;
  int32_t FermerCanal(TypeCanal ACanal) override;
  bool EstEnModeMessage() override;

 private:
  bool FVerrouille = false;
  String FNom;
  [[maybe_unused]] uint32_t FAccesDesire;  // kept as given: access is the current user's
  uint32_t FMode;
  bool FCanalOuvert = false;
  TPortCompletion* FPort = nullptr;
};

// The name as the descriptions write it: every backslash doubled.
String DoublerBarresObliques(StringView ANom);
// A channel names its descriptor in its low 32 bits and, in its high 32 bits, a
// generation that no other channel of the process had before: the kernel hands
// a closed descriptor's number out again at once, so a late request for a
// closed channel must not reach the descriptor's next owner.
TypeCanal NouveauCanal(int ADescripteur) noexcept;
inline int DescripteurCanal(TypeCanal ACanal) noexcept { return static_cast<int>(static_cast<uint32_t>(ACanal)); }
// Closes a socket channel: detached from the port, shut down, closed. 0 or a code.
int32_t FermerCanalSocket(TPortCompletion* APort, TypeCanal ACanal, bool AArreter);
