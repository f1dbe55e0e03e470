// Declarations made once for each life of the meta-information registry rather
// than once a process. The registry is finalised when an application object
// ends and made anew by its next use, under a new number: what a library
// declared "once" (its serialisable classes, its interfaces) is then declared
// again for the next application object, or a test after one.
#pragma once

#include <atomic>
#include <cstdint>

#include "serialization/MetaInfo.h"

// Which life of the registry this is, creating the registry when needed.
uint64_t GenerationMetaInfo();
// The current life's number without creating the registry: 0 when there is none.
uint64_t GenerationCouranteMetaInfo();

// Runs its declarations under the registry's critical section, once per life of
// the registry; declarations that raise are tried again by the next caller.
class TDeclarationsMetaInfo {
 public:
  template <class F>
  void Faire(F&& ADeclarer) {
    const uint64_t LCourante = GenerationCouranteMetaInfo();
    if (LCourante != 0 && FGeneration.load(std::memory_order_acquire) == LCourante) return;
    TVerrouMetaInfo LVerrou;
    const uint64_t LGeneration = GenerationMetaInfo();
    if (FGeneration.load(std::memory_order_relaxed) == LGeneration) return;
    ADeclarer();
    FGeneration.store(LGeneration, std::memory_order_release);
  }

 private:
  std::atomic<uint64_t> FGeneration{0};
};
