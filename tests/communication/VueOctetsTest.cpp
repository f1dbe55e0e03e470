// Received bytes kept by whoever reads them: the array of the message being
// delivered is taken when they lie in it, copied otherwise.
#include "communication/VueOctets.h"

#include <gtest/gtest.h>

namespace {
// ATaille bytes counting up from ADepart.
TBytes OctetsSuivis(size_t ATaille, uint8_t ADepart) {
  TBytes r(ATaille, 0);
  for (size_t k = 0; k < ATaille; ++k) r[k] = static_cast<uint8_t>(ADepart + k);
  return r;
}
}  // namespace

TEST(TrameEnLivraison, BytesLyingInTheDeliveredArrayTakeItOthersAreCopied) {
  TBytes LTrame = OctetsSuivis(4096, 1);
  const uint8_t* LAdresse = LTrame.data();
  const TBytes LAutre = OctetsSuivis(64, 7);
  {
    TTrameEnLivraison LLivraison(LTrame);
    // Elsewhere: a copy, the message untouched.
    const TOctetsRecus c = TTrameEnLivraison::Garder(TVueOctets(LAutre).substr(8, 16));
    EXPECT_EQ(c.Vue(), TVueOctets(LAutre).substr(8, 16));
    EXPECT_EQ(c.Debut, 0u);
    EXPECT_EQ(LTrame.size(), 4096u);
    // Inside it: the array itself, where the bytes lie in it; the deliverer is left an empty array.
    const TOctetsRecus r = TTrameEnLivraison::Garder(TVueOctets(LTrame).substr(16, 4000));
    EXPECT_EQ(r.Tableau.data(), LAdresse);
    EXPECT_EQ(r.Debut, 16u);
    EXPECT_EQ(r.Vue(), TVueOctets(OctetsSuivis(4096, 1)).substr(16, 4000));
    EXPECT_TRUE(LTrame.empty());
    // Taken once: what is kept afterwards is copied.
    const TOctetsRecus s = TTrameEnLivraison::Garder(r.Vue().substr(0, 10));
    EXPECT_NE(s.Tableau.data(), LAdresse);
    EXPECT_EQ(s.Vue(), r.Vue().substr(0, 10));
  }
  // Outside any delivery, and for an empty view: a copy.
  TBytes LApres = OctetsSuivis(32, 3);
  EXPECT_NE(TTrameEnLivraison::Garder(TVueOctets(LApres)).Tableau.data(), LApres.data());
  EXPECT_TRUE(TTrameEnLivraison::Garder(TVueOctets()).empty());
}

TEST(TrameEnLivraison, ADeliveryInsideAnotherHandsOverItsOwnArrayOnly) {
  TBytes LExterieure = OctetsSuivis(100, 1), LInterieure = OctetsSuivis(100, 50);
  TTrameEnLivraison LPremiere(LExterieure);
  {
    TTrameEnLivraison LSeconde(LInterieure);
    EXPECT_EQ(TTrameEnLivraison::Garder(TVueOctets(LExterieure).substr(4, 8)).Debut, 0u);  // copied
    EXPECT_EQ(TTrameEnLivraison::Garder(TVueOctets(LInterieure).substr(4, 8)).Debut, 4u);  // taken
    EXPECT_EQ(LExterieure.size(), 100u);
  }
  // Once the inner delivery ends, the outer message is the one delivered again.
  const TOctetsRecus r = TTrameEnLivraison::Garder(TVueOctets(LExterieure).substr(4, 8));
  EXPECT_EQ(r.Debut, 4u);
  EXPECT_EQ(r.Vue(), TVueOctets(OctetsSuivis(100, 1)).substr(4, 8));
}
