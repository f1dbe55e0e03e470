// The phone-number type: what is kept of a typed number and dialling code,
// and how both are shown again through their masks.
#include "base/Telephone.h"

#include <gtest/gtest.h>

namespace {

// One typed text, the digits kept and the text shown.
struct TypeCasTelephone {
  const char* Nom;
  const char16_t* Saisi;
  const char16_t* Chiffres;
  const char16_t* Formate;
};

const TypeCasTelephone CCasNumero[] = {
    {"dix_chiffres", u"01 23 45 67 89", u"0123456789", u"01 23 45 67 89"},
    {"separateurs", u"(01).23-45/67 89", u"0123456789", u"01 23 45 67 89"},
    {"quatorze_chiffres_garde_les_douze_derniers", u"+(33) 44 01 23 45 67 89", u"440123456789", u"44 01 23 45 67 89"},
    {"douze_chiffres", u"123456789012", u"123456789012", u"12 34 56 78 90 12"},
    {"nombre_impair_de_chiffres", u"123456789", u"123456789", u"1 23 45 67 89"},
    {"un_chiffre", u"7", u"7", u"7"},
    {"sans_chiffre", u"(+) -- abc", u"", u""},
    {"vide", u"", u"", u""},
    {"chiffres_non_ascii_ignores", u"\u0661\u0662 12", u"12", u"12"},
};

TEST(TypeTelephone, NumeroNormaliseEtFormate) {
  for (const TypeCasTelephone& c : CCasNumero) {
    SCOPED_TRACE(c.Nom);
    TypeTelephone LTel;
    LTel.SetNumero(c.Saisi);
    EXPECT_EQ(LTel.Numero(), c.Chiffres);
    EXPECT_EQ(LTel.NumeroFormate(), c.Formate);
  }
}

const TypeCasTelephone CCasIndicatif[] = {
    {"plus_39", u"+39", u"39", u"(+  39)"},
    {"trois_chiffres", u"+ 352", u"352", u"(+ 352)"},
    {"un_chiffre", u"1", u"1", u"(+   1)"},
    // The code has no length limit: the mask shows its last three digits.
    {"quatre_chiffres", u"1-684", u"1684", u"(+ 684)"},
    {"vide", u"", u"", u"(+    )"},
};

TEST(TypeTelephone, IndicatifNormaliseEtFormate) {
  for (const TypeCasTelephone& c : CCasIndicatif) {
    SCOPED_TRACE(c.Nom);
    TypeTelephone LTel;
    LTel.SetIndicatif(c.Saisi);
    EXPECT_EQ(LTel.Indicatif(), c.Chiffres);
    EXPECT_EQ(LTel.IndicatifFormate(), c.Formate);
  }
}

TEST(TypeTelephone, ComparaisonSurLesChiffres) {
  TypeTelephone A, B;
  A.SetNumero(u"01.23.45.67.89");
  A.SetIndicatif(u"+33");
  B.SetNumero(u"01 23 45 67 89");
  B.SetIndicatif(u"(33)");
  EXPECT_EQ(A, B);
  B.SetNumero(u"01 23 45 67 88");
  EXPECT_FALSE(A == B);
}

TEST(FormaterSelonMasque, SansPointDExclamationLesBlancsSontALaFin) {
  EXPECT_EQ(FormaterSelonMasque(u"99 99;0;_", u"123"), u"12 3 ");
  EXPECT_EQ(FormaterSelonMasque(u"!99 99;0;_", u"123"), u" 1 23");
  // Literals kept in the text: laid position by position.
  EXPECT_EQ(FormaterSelonMasque(u"99-99;1;_", u"12-3"), u"12-3 ");
}

}  // namespace
