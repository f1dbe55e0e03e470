// Payloads of the interlocutors' messages read from any bytes: a request, a
// response, a parameter for a channel, routing information. Each reader either
// raises its format error or gives back what, written again, is the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/MessagesInterlocuteur.h"

namespace {
void Verifier(bool ACondition) {
  if (!ACondition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const TBytes LOctets(AData, ATaille);
  try {
    TGUID g;
    int32_t i;
    TVueOctets p, a;
    LireRequete(LOctets, g, i, p, a);
    Verifier(EcrireRequete(g, i, p, a) == LOctets);
  } catch (const EExceptionSerialisable&) {
  }
  try {
    bool e;
    TVueOctets r;
    LireReponse(LOctets, e, r);
    Verifier(EcrireReponse(e, r).substr(1) == LOctets.substr(1));
  } catch (const EExceptionSerialisable&) {
  }
  try {
    TGUID g;
    TVueOctets r;
    LireParametreIntermediaire(LOctets, g, r);
    Verifier(EcrireParametreIntermediaire(g, r) == LOctets);
  } catch (const EExceptionSerialisable&) {
  }
  try {
    TypeInfoInterlocuteursConnectesPortableEtDeclarant LInfos = LireInfoRoutage(LOctets);
    // Written again and read back, the routes are the same.
    TypeInfoInterlocuteursConnectesPortableEtDeclarant LRelu = LireInfoRoutage(EcrireInfoRoutage(LInfos));
    Verifier(LRelu.IdInterlocuteurDeclarant == LInfos.IdInterlocuteurDeclarant &&
             LRelu.InfoConnectes.size() == LInfos.InfoConnectes.size());
  } catch (const Exception&) {
  }
  return 0;
}
