#include "AdresseException.h"

#include <typeinfo>

namespace {
thread_local const void* GAdresseDerniereException = nullptr;
}  // namespace

extern "C" {
[[noreturn]] void __real___cxa_throw(void* AException, std::type_info* AType, void (*ADestructeur)(void*));

// Every `throw` of the program calls this in place of the run-time's routine.
[[noreturn]] void __wrap___cxa_throw(void* AException, std::type_info* AType, void (*ADestructeur)(void*)) {
  GAdresseDerniereException = __builtin_extract_return_addr(__builtin_return_address(0));
  __real___cxa_throw(AException, AType, ADestructeur);
}
}

const void* AdresseDerniereException() noexcept { return GAdresseDerniereException; }
