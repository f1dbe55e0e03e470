/*
 * Checks that integers and GUIDs are read and written correctly in both byte orders. A single
 * 16-byte table is read inside static_assert, so a wrong reader breaks the build, while the
 * writers are checked at run time against literal bytes and then by reading their output back. The
 * little-endian writers append to a growing byte string, whereas the big-endian ones fill a
 * caller's buffer at explicit offsets.
 */
#include "base/OrdreOctets.h"

#include <gtest/gtest.h>

namespace {

constexpr TGUID CGuid = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
// D1, D2 and D3 little-endian, then D4 as it stands.
constexpr uint8_t CGuidLE[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

static_assert(LireLE<uint32_t>(CGuidLE) == 0x00112233u);
// The last two bytes are 0xEE, 0xFF; low byte first they form 0xFFEE, which is -18 as int16_t.
static_assert(LireLE<int16_t>(CGuidLE + 14) == static_cast<int16_t>(0xFFEE));
static_assert(LireLE<uint64_t>(CGuidLE + 8) == 0xFFEEDDCCBBAA9988ull);
static_assert(LireGuidLE(CGuidLE) == CGuid);
static_assert(LireBE<uint32_t>(CGuidLE) == 0x33221100u);
static_assert(LireBE<int16_t>(CGuidLE + 14) == static_cast<int16_t>(0xEEFF));
static_assert(LireBE<uint8_t>(CGuidLE + 1) == 0x22);

TEST(OrdreOctets, IntegersAndGuidsAreWrittenLowByteFirst) {
  TBytes b;
  AjouterLE<int32_t>(b, -2);
  AjouterLE<uint16_t>(b, 0x1234);
  AjouterLE<uint64_t>(b, 0x0102030405060708ull);
  EXPECT_EQ(b, (TBytes{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(LireLE<int32_t>(b.data()), -2);
  // Offset 6 skips the 4 bytes of the int32_t and the 2 of the uint16_t.
  EXPECT_EQ(LireLE<uint64_t>(b.data() + 6), 0x0102030405060708ull);

  // The big-endian forms, for the standards that carry them: high byte first.
  uint8_t be[14];
  EcrireBE<int32_t>(be, -2);
  EcrireBE<uint16_t>(be + 4, 0x1234);
  EcrireBE<uint64_t>(be + 6, 0x0102030405060708ull);
  EXPECT_EQ(TBytes(be, sizeof be), (TBytes{0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(LireBE<int32_t>(be), -2);
  EXPECT_EQ(LireBE<uint64_t>(be + 6), 0x0102030405060708ull);

  TBytes g;
  AjouterGuidLE(g, CGuid);
  EXPECT_EQ(g, TBytes(CGuidLE, 16));
  EXPECT_EQ(LireGuidLE(g.data()), CGuid);
}

}  // namespace
