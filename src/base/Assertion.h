// The program's assertions: ORVIK_ASSERT(condition, message) hands a false
// condition to the installed handler with the message, the source file, the
// line and the assertion's own address (one per place in the code). The
// standard handler raises EAssertionFailed "message (file, ligne n)"; the
// developer tools install theirs (a break into the debugger or a question) and
// put the one they found back when removed.
#pragma once

#include <cstdint>

#include "Chaine.h"
#include "Exceptions.h"

ORVIK_EXCEPTION(EAssertionFailed, Exception)

using TGestionnaireAssertion = void (*)(StringView AMessage, const char* AFichier, int32_t ALigne,
                                        const void* AAdresse);

// The handler in place (never nil: the standard one by default).
TGestionnaireAssertion GestionnaireAssertion() noexcept;
// Installs a handler (nil: the standard one); answers the one it replaces.
TGestionnaireAssertion DefinirGestionnaireAssertion(TGestionnaireAssertion AGestionnaire) noexcept;
// The standard handler.
void AssertionStandard(StringView AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse);
// Runs the handler in place.
void EchecAssertion(StringView AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse);

#define ORVIK_ASSERT(ACondition, AMessage)                              \
  do {                                                                  \
    if (!(ACondition)) {                                                \
      static const char LPlaceAssertion = 0;                            \
      EchecAssertion((AMessage), __FILE__, __LINE__, &LPlaceAssertion); \
    }                                                                   \
  } while (false)
