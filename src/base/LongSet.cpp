#include "LongSet.h"

#include <bit>
#include <cstring>

#include "Exceptions.h"
#include "OrdreOctets.h"

namespace {
BitSet& Mot(uint16_t ABit, TBitSetDynArray& AEnsemble) {
  if (ABit / 32u >= AEnsemble.size()) throw ERangeError(SListIndexError, static_cast<int>(ABit));
  return AEnsemble[ABit / 32u];
}
}  // namespace

void TMethodesBitSet::IncludeBit(uint16_t ABit, TBitSetDynArray& AEnsemble) {
  Mot(ABit, AEnsemble).Include(static_cast<TypeBitSetInterval>(ABit % 32));
}

void TMethodesBitSet::ExcludeBit(uint16_t ABit, TBitSetDynArray& AEnsemble) {
  Mot(ABit, AEnsemble).Exclude(static_cast<TypeBitSetInterval>(ABit % 32));
}

bool TMethodesBitSet::BitIsIncluded(uint16_t ABit, const TBitSetDynArray& AEnsemble) {
  if (ABit / 32u >= AEnsemble.size()) throw ERangeError(SListIndexError, static_cast<int>(ABit));
  return AEnsemble[ABit / 32u].Contains(static_cast<TypeBitSetInterval>(ABit % 32));
}

uint16_t TMethodesBitSet::FirstBit(const TBitSetDynArray& AEnsemble, int32_t AHautMot) {
  for (int32_t i = 0; i <= AHautMot && static_cast<size_t>(i) < AEnsemble.size(); ++i) {
    uint32_t m = BitSetEnCardinal(AEnsemble[static_cast<size_t>(i)]);
    if (m != 0) return static_cast<uint16_t>(i * 32 + std::countr_zero(m));
  }
  return 0;
}

uint32_t TMethodesBitSet::BitSetEnCardinal(BitSet AEnsemble) {
  // Bit n of byte n div 8 is bit n of the little-endian word.
  const uint8_t* o = AEnsemble.Octets();
  return LireLE<uint32_t>(o);
}

BitSet TMethodesBitSet::CardinalEnBitSet(uint32_t AValeur) {
  uint8_t o[4];
  EcrireLE<uint32_t>(o, AValeur);
  BitSet r;
  r.EssayerLireOctets(o);  // no stray bits in a full word
  return r;
}

uint32_t AdditionAvecRetenue(uint32_t A, uint32_t B, bool& ARetenue) {
  uint64_t s = uint64_t{A} + B + (ARetenue ? 1u : 0u);
  ARetenue = s > UINT32_MAX;
  return static_cast<uint32_t>(s);
}

uint32_t SoustractionAvecRetenue(uint32_t A, uint32_t B, bool& ARetenue) {
  uint64_t b = uint64_t{B} + (ARetenue ? 1u : 0u);
  ARetenue = b > A;
  return static_cast<uint32_t>(uint64_t{A} - b);
}
