#include "RestrictionsApiWindows.h"

#include <mutex>

namespace {
TypeRestrictionsApiWindows GRestrictions;
std::once_flag GRemplies;
}  // namespace

void DetecterRestrictionsApiWindows() {
  std::call_once(GRemplies, [] {
    TypeRestrictionsApiWindows r;
    r.Definies = true;
    r.SansThemeZoneNCFenetres = true;
    r.SansSupportITaskBarList234 = true;
    GRestrictions = r;
  });
}

const TypeRestrictionsApiWindows& RestrictionsApiWindows() noexcept { return GRestrictions; }
