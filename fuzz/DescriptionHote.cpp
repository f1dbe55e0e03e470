// Host descriptions received from the network: read, and what was read written back.
#include <cstddef>
#include <cstdint>

#include "communication/EnvoiHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  TEnvoiHostServeur LLu;
  if (!LLu.Deserialiser(TBytes(AData, ATaille))) return 0;
  // Written, read and written again: the same bytes.
  TBytes LEcrit, LReecrit;
  LLu.Serialiser(VHS_HostServeur, LEcrit);
  TEnvoiHostServeur LRelu;
  if (!LRelu.Deserialiser(LEcrit)) __builtin_trap();
  LRelu.Serialiser(VHS_HostServeur, LReecrit);
  if (LReecrit != LEcrit) __builtin_trap();
  return 0;
}
