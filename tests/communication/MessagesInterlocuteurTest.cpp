#include "communication/MessagesInterlocuteur.h"

#include <gtest/gtest.h>

namespace {

// The exact bytes of a request and of a parameter for a channel: the wire
// layout does not depend on the machine.
TEST(MessagesInterlocuteur, PayloadBytesAreLittleEndian) {
  const TGUID g = "{00112233-4455-6677-8899-AABBCCDDEEFF}"_guid;
  const TBytes LGuid{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(EcrireRequete(g, 0x01020304, TBytes{0xA1, 0xA2}, TBytes{0xB1}),
            (LGuid + TBytes{4, 3, 2, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0xA1, 0xA2, 0xB1}));
  EXPECT_EQ(EcrireParametreIntermediaire(g, TBytes{7}), (LGuid + TBytes{1, 0, 0, 0, 7}));

  TGUID lu;
  TVueOctets r;
  const TBytes LParametre = LGuid + TBytes{1, 0, 0, 0, 7};
  LireParametreIntermediaire(LParametre, lu, r);
  EXPECT_EQ(lu, g);
  EXPECT_EQ(CopieOctets(r), TBytes{7});
}

}  // namespace
