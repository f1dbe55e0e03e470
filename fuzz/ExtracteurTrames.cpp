// Framed streams from a peer: the frame extractor takes any bytes. Cut at once
// or fed in pieces through the growing receive buffer (as reads deliver them),
// the same stream gives the same messages, each of which frames back into the
// very bytes it came from; the read size asked for is always enough.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "communication/SequenceurCommunication.h"

namespace {

void Verifier(bool ACondition) {
  if (!ACondition) __builtin_trap();
}

// Cuts every whole message at the head of the bytes; the stream stops at a bad header.
std::vector<TBytes> Couper(const uint8_t* ADonnees, size_t ATaille, uint64_t APlafond, size_t& AConsommes,
                           bool& AIncorrect) {
  std::vector<TBytes> r;
  AConsommes = 0;
  AIncorrect = false;
  for (;;) {
    size_t L = 0, LLecture = 1;
    const size_t LReste = ATaille - AConsommes;
    switch (ExtraireMessage(ADonnees + AConsommes, LReste, APlafond, L, LLecture)) {
      case TypeResultatExtraction::reMessage: {
        Verifier(L <= APlafond && CTailleEnTeteMessage + L <= LReste && LLecture == CTailleLectureBase);
        const uint8_t* LTrame = ADonnees + AConsommes;
        TBytes LCorps(LTrame + CTailleEnTeteMessage, L);
        Verifier(EncapsulerMessage(LCorps.data(), LCorps.size()) == TBytes(LTrame, CTailleEnTeteMessage + L));
        r.push_back(std::move(LCorps));
        AConsommes += CTailleEnTeteMessage + L;
        break;
      }
      case TypeResultatExtraction::reIncomplet:
        // Before a whole header the read size is left alone; after it, it covers what is missing.
        if (LReste < CTailleEnTeteMessage)
          Verifier(LLecture == 1);
        else
          Verifier(LLecture % CTailleLectureBase == 0 && LLecture > 0);
        return r;
      case TypeResultatExtraction::reEnTeteIncorrect:
        AIncorrect = true;
        return r;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille < 2) return 0;
  // First byte: the cap of one message; second: the size of the pieces.
  const uint64_t LPlafond = AData[0] == 0 ? CTailleMaxMessageParDefaut : uint64_t(AData[0]) * 7;
  const size_t LMorceau = size_t(AData[1]) + 1;
  const uint8_t* LFlux = AData + 2;
  const size_t LTailleFlux = ATaille - 2;

  size_t LConsommes = 0;
  bool LIncorrect = false;
  const std::vector<TBytes> LAttendus = Couper(LFlux, LTailleFlux, LPlafond, LConsommes, LIncorrect);

  // The same stream, piece by piece, through the receive buffer.
  std::vector<TBytes> LRecus;
  TTamponReception LTampon;
  bool LIncorrectMorceaux = false;
  for (size_t d = 0; d < LTailleFlux && !LIncorrectMorceaux; d += LMorceau) {
    const size_t n = std::min(LMorceau, LTailleFlux - d);
    LTampon.Reserver(LTampon.Taille + n);
    std::copy(LFlux + d, LFlux + d + n, LTampon.Donnees.get() + LTampon.Taille);
    LTampon.Taille += n;
    size_t LPris = 0;
    for (TBytes& m : Couper(LTampon.Donnees.get(), LTampon.Taille, LPlafond, LPris, LIncorrectMorceaux))
      LRecus.push_back(std::move(m));
    LTampon.Retirer(LPris);
  }
  Verifier(LRecus == LAttendus);
  Verifier(LIncorrectMorceaux == LIncorrect);
  if (!LIncorrect) Verifier(LTampon.Taille == LTailleFlux - LConsommes);
  return 0;
}
