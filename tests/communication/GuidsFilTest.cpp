// The GUIDs our messages carry, written once as "{...}"_guid, read back from
// their bytes on the wire: D1, D2 and D3 little-endian, then D4 as it stands
// (the bytes below are Python's uuid.UUID(text).bytes_le).
#include <gtest/gtest.h>

#include "base/OrdreOctets.h"
#include "communication/Interlocuteur.h"
#include "communication/InterlocuteurServiceCommunication.h"

namespace {

struct TCas {
  const char* Nom;
  TGUID Guid;
  uint8_t Fil[16];
};

TEST(GuidsFil, LesConstantesSeRelisentEnPetitBoutiste) {
  const TCas LCas[] = {
      {"MarqueurFormat3",
       MarqueurFormat3,
       {0x09, 0x2E, 0xDC, 0x7A, 0x0C, 0x73, 0x63, 0x49, 0x8A, 0x5E, 0x92, 0xA1, 0xC1, 0xD7, 0x5F, 0xB8}},
      {"IdDemandeFormat3",
       IdDemandeFormat3,
       {0xEA, 0xCA, 0x76, 0x17, 0xFE, 0xEA, 0xE1, 0x41, 0xB0, 0x8C, 0x06, 0x74, 0x13, 0xC0, 0x36, 0x08}},
      {"IdCibleInfoRoutage",
       IdCibleInfoRoutage,
       {0xA5, 0xF1, 0x10, 0x96, 0x31, 0x46, 0xBF, 0x47, 0x9B, 0xE7, 0x42, 0x95, 0x80, 0x2E, 0x5F, 0x43}},
  };
  for (const TCas& c : LCas) {
    EXPECT_EQ(LireGuidLE(c.Fil), c.Guid) << c.Nom;
    TBytes LEcrit;
    AjouterGuidLE(LEcrit, c.Guid);
    EXPECT_EQ(LEcrit, TBytes(c.Fil, sizeof c.Fil)) << c.Nom;
  }
}

}  // namespace
