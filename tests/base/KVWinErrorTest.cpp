#include "base/KVWinError.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "CrochetTemporaire.h"
#include "platform/ErreurSysteme.h"

TEST(KVWinError, SharedPatternWithTheSystemText) {
  EXPECT_EQ(FormaterErreurWindows(SErreurInterneWindows.Texte, EACCES, u"CryptAcquireContext"),
            u"Erreur interne (CryptAcquireContext, 0x0000000D) : Permission denied");
}

TEST(KVWinError, NegativeStatusPrintsAsEightDigitsAndUnknownCodeHasNoText) {
  EXPECT_EQ(FormaterErreurWindows(SErreurInterneWindows.Texte, int32_t(0xC0000022u), u"BCryptEncrypt"),
            u"Erreur interne (BCryptEncrypt, 0xC0000022) : ");
  EXPECT_EQ(FormaterErreurWindows(SErreurInterneWindows.Texte, 99999, u"f"), u"Erreur interne (f, 0x0001869F) : ");
}

TEST(KVWinError, TwoArgumentPatternIgnoresTheFunctionName) {
  EXPECT_EQ(FormaterErreurWindows(u"Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s", ENOENT, u"x"),
            u"Le descripteur de sécurité n'a pas pu être créé [0x00000002] : No such file or directory");
}

TEST(KVWinError, LastErrorIsReadFirst) {
  ChangerDerniereErreurSysteme(EINVAL);
  Exception e = CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"SystemTimeToFileTime");
  EXPECT_EQ(e.Message(), u"Erreur interne (SystemTimeToFileTime, 0x00000016) : Invalid argument");
  ChangerDerniereErreurSysteme(EINVAL);
  EXPECT_EQ(ErreurWindowsSiEchec(true), 0);
  EXPECT_EQ(ErreurWindowsSiEchec(false), EINVAL);
}

TEST(KVWinError, TrailingFullStopsAndBlanksAreStripped) {
  // The platform texts have none; a translated loader may add them.
  const TCrochetTemporaire LChargeur(
      DefinirChargeurRessources, [](const char16_t* t) { return String(t) + u"."; }, nullptr);
  EXPECT_EQ(FormaterErreurWindowsRes(SErreurInterneWindows, ENOENT, u"open"),
            u"Erreur interne (open, 0x00000002) : No such file or directory.");
}
