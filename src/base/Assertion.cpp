#include "Assertion.h"

#include <atomic>

#include "Format.h"

namespace {

std::atomic<TGestionnaireAssertion>& Gestionnaire() {
  static std::atomic<TGestionnaireAssertion> LGestionnaire{&AssertionStandard};
  return LGestionnaire;
}

}  // namespace

TGestionnaireAssertion GestionnaireAssertion() noexcept { return Gestionnaire().load(); }

TGestionnaireAssertion DefinirGestionnaireAssertion(TGestionnaireAssertion AGestionnaire) noexcept {
  return Gestionnaire().exchange(AGestionnaire != nullptr ? AGestionnaire : &AssertionStandard);
}

void AssertionStandard(StringView AMessage, const char* AFichier, int32_t ALigne, const void*) {
  throw EAssertionFailed(u"%s (%s, ligne %d)", AMessage.empty() ? StringView(u"Echec de l'assertion") : AMessage,
                         Utf8VersChaine(AFichier != nullptr ? AFichier : ""), ALigne);
}

void EchecAssertion(StringView AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse) {
  GestionnaireAssertion()(AMessage, AFichier, ALigne, AAdresse);
}
