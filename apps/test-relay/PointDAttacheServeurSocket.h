// The server side of a TCP end point, for the test relay: it listens on a
// loopback address and opens one channel per client, as the pipe server does.
#pragma once

#include <cstdint>

#include "communication/PointDAttache.h"

class TPointDAttacheServeurSocket : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  // Listens at once on AAdresse (IPv4 loopback only, else EArgumentException) and
  // APort (0: a port chosen by the kernel, see Port). Raises EOSError on failure.
  TPointDAttacheServeurSocket(bool AAutoLiberation, const String& AAdresse, uint16_t APort);

  uint16_t Port() const { return FPortEcoute; }

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  int32_t Initialiser(TPortCompletion* APortTerminaison) override;
  int32_t Finaliser() override;
  int32_t OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                      TypeCanal& ACanal) override;
  bool DecrireCanal(TypeCanal ACanal, String& ADescription) override;
  int32_t FermerCanal(TypeCanal ACanal) override;
  bool EstEnModeMessage() override { return false; }

 protected:
  ~TPointDAttacheServeurSocket() override;

 private:
  bool FVerrouille = false;
  String FAdresse;
  uint16_t FPortEcoute = 0;
  int FEcoute = -1;
  TPortCompletion* FPort = nullptr;
};
