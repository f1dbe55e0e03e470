// The process-wide comparison hook of the base library's locale comparisons.
//
// ComparerTexteLocale (TexteLocale.h) asks the interceptor installed here, when
// there is one, with the user's default locale and Windows comparison flags;
// otherwise it compares with its own per-thread collators. The collation
// service (CollationIcu.h) installs its interceptor at start-up and removes it
// at finalisation, on the main thread, while no other thread compares: the slot
// is read without a lock.
#pragma once

#include <cstdint>

#include "Interfaces.h"

// Windows comparison flags and locale identifiers, with their values.
inline constexpr uint32_t NORM_IGNORECASE = 0x0001;
inline constexpr uint32_t NORM_IGNORENONSPACE = 0x0002;
inline constexpr uint32_t LOCALE_INVARIANT = 0x007F;
inline constexpr uint32_t LOCALE_USER_DEFAULT = 0x0400;
inline constexpr uint32_t LOCALE_SYSTEM_DEFAULT = 0x0800;

struct IIntercepteurCompareString : IInterface {
  ORVIK_INTERFACE(IIntercepteurCompareString, IInterface, "{236458AE-F0C9-41F0-B0FF-8ABF9ED6B0E2}")
  // Both answer 1 less, 2 equal, 3 greater, 0 failure; a negative length is that of the
  // zero-terminated text.
  virtual int32_t CompareStringLcid(uint32_t ALcid, uint32_t AFlags, const char16_t* S1, int32_t N1, const char16_t* S2,
                                    int32_t N2) = 0;
  // A nil name is the user's locale, an empty one the invariant locale.
  virtual int32_t CompareStringLocale(const char16_t* ALocale, uint32_t AFlags, const char16_t* S1, int32_t N1,
                                      const char16_t* S2, int32_t N2) = 0;
};

// Installs AIntercepteur (nil removes it); the slot keeps a counted reference.
void DefinirIntercepteurCompareString(IIntercepteurCompareString* AIntercepteur);
// The interceptor installed, or nil (not counted: valid while it stays installed).
IIntercepteurCompareString* IntercepteurCompareString() noexcept;
