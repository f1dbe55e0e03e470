#include "Mathematique.h"

#include <zlib.h>

#include <array>
#include <cmath>

#include "OrdreOctets.h"

namespace {
constexpr double CEpsilon = 1e-12;

constexpr std::array<uint16_t, 256> TableCrc16() {
  std::array<uint16_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int b = 0; b < 8; ++b) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
    t[i] = static_cast<uint16_t>(r);
  }
  return t;
}
constexpr auto CTableCrc16 = TableCrc16();
}  // namespace

int32_t TMethodesMathematique::DoubleEnEntier(double AValeur, TRoundingMode AMode) {
  if (std::isnan(AValeur)) throw EInvalidOp(String(SInvalidOp));
  if (AValeur > 2147483647.0) return 2147483647;
  if (AValeur < -2147483647.0) return -2147483647;
  double r;
  switch (AMode) {
    case rmNearest:
      r = std::floor(AValeur + 0.5 + CEpsilon);
      break;
    case rmDown:
      r = std::floor(AValeur + CEpsilon);
      break;
    case rmUp:
      r = std::ceil(AValeur - CEpsilon);
      break;
    default: {
      const double signe = AValeur > 0 ? 1.0 : (AValeur < 0 ? -1.0 : 0.0);
      r = std::trunc(AValeur + signe * CEpsilon);
      break;
    }
  }
  return static_cast<int32_t>(r);
}

uint16_t TMethodesMathematique::Crc16(const void* ABuffer, int32_t ATaille) {
  const auto* p = static_cast<const uint8_t*>(ABuffer);
  uint16_t crc = 0;
  for (int32_t i = 0; i < ATaille; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ CTableCrc16[(crc ^ p[i]) & 0xFF]);
  return crc;
}

uint32_t TMethodesMathematique::Crc32(const void* ABuffer, int32_t ATaille, uint32_t AValeurInitiale) {
  if (ATaille <= 0) return AValeurInitiale;
  return static_cast<uint32_t>(
      ::crc32(AValeurInitiale, static_cast<const Bytef*>(ABuffer), static_cast<uInt>(ATaille)));
}

uint32_t TMethodesMathematique::Crc32(const TBytes& ADonnees, uint32_t AValeurInitiale) {
  return static_cast<uint32_t>(::crc32_z(AValeurInitiale, ADonnees.data(), ADonnees.size()));
}

uint32_t TMethodesMathematique::Crc32_Old(StringView AChaine) {
  TBytes o(AChaine.size() * 2, 0);
  for (size_t i = 0; i < AChaine.size(); ++i) EcrireLE<uint16_t>(o.data() + 2 * i, AChaine[i]);
  return ~Crc32(o, 0xFFFFFFFFu);
}
