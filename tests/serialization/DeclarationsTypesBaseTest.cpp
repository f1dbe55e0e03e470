// The registries answer a domain's and a version's declarations from their type attributes.
#include "serialization/DeclarationsTypesBase.h"

#include <gtest/gtest.h>

#include "FormateurEssai.h"
#include "serialization/DeclarationsTypesBase.gen.h"
#include "serialization/DefautsTypes.h"

namespace {

TypeDomaine Domaine(std::initializer_list<int> ACycles) {
  TypeDomaine d;
  for (int c : ACycles) d.Inclure(c);
  return d;
}

TEST(DeclarationsTypesBase, ComparateurDeVersion) {
  TRef<IComparateurNonType> c = ComparateurParDefaut(&TI_TypeVersion, sizeof(TypeVersion));
  ASSERT_TRUE(c);
  EXPECT_EQ(c.Get(), ComparateurParDefaut(&TI_TypeVersion, sizeof(TypeVersion)).Get());  // cached
  struct {
    TypeVersion A, B;
    int32_t Attendu;
  } const LCas[] = {
      {{1, 2}, {1, 2, 0}, -1}, {{1, 10}, {1, 9}, 1}, {{2}, {1, 99, 99}, 1}, {{}, {0}, -1}, {{5, 1}, {5, 1}, 0}};
  for (const auto& l : LCas) {
    EXPECT_EQ(c->Comparer(&l.A, &l.B), l.Attendu) << ChaineVersUtf8(l.A.EnChaine());
    EXPECT_EQ(c->Comparer(&l.B, &l.A), -l.Attendu) << ChaineVersUtf8(l.A.EnChaine());
  }
  EXPECT_EQ(SerialiseurParDefaut(&TI_TypeVersion, sizeof(TypeVersion)), nullptr);
  EXPECT_EQ(StringReprParDefaut(&TI_TypeVersion, sizeof(TypeVersion)), nullptr);
}

TEST(DeclarationsTypesBase, ComparateurDeDomaine) {
  TRef<IComparateurNonType> c = ComparateurParDefaut(&TI_TypeDomaine, sizeof(TypeDomaine));
  ASSERT_TRUE(c);
  const TypeDomaine a = Domaine({1, 2, 3, 10}), b = Domaine({60, 62}), vide;
  EXPECT_EQ(c->Comparer(&a, &b), -1);  // words compared unsigned
  EXPECT_EQ(c->Comparer(&b, &a), 1);
  EXPECT_EQ(c->Comparer(&a, &a), 0);
  EXPECT_EQ(c->Comparer(&vide, &a), -1);
}

TEST(DeclarationsTypesBase, SerialiseurDeDomaine) {
  TSerialiseur_ s = SerialiseurParDefaut(&TI_TypeDomaine, sizeof(TypeDomaine));
  ASSERT_EQ(s, &TSerializerDomaine::SerialiserDomaine);
  TypeDomaine d = Domaine({1, 62});
  FormateurEssai f;
  s(mSerialise, &d, f.F);
  f.Relire();
  EXPECT_EQ(f->LireUInt64(), (uint64_t{1} << 1) | (uint64_t{1} << 62));
  f.Relire();
  TypeDomaine lu;
  s(mDeserialise, &lu, f.F);
  EXPECT_EQ(lu, d);
  EXPECT_EQ(f.Flux().Restant(), 0);
}

TEST(DeclarationsTypesBase, TexteDeDomaine) {
  const TStringReprDecl* r = StringReprParDefaut(&TI_TypeDomaine, sizeof(TypeDomaine));
  ASSERT_EQ(r, &TStringReprDomaine::Instance);
  const TypeDomaine a = Domaine({1, 2, 3, 10}), b = Domaine({62}), vide;
  EXPECT_EQ(r->ToStringRepr(&a), u"[1..3,10]");
  EXPECT_EQ(r->ToStringRepr(&b), u"[62]");
  EXPECT_EQ(r->ToStringRepr(&vide), u"[]");
}

// The descriptions match the hand-written types.
TEST(DeclarationsTypesBase, Descriptions) {
  EXPECT_EQ(TI_TypeDomaine.Kind, tkRecord);
  EXPECT_EQ(TI_TypeDomaine.Taille, 8);
  ASSERT_EQ(TI_TypeDomaine.NombreChamps, 1);
  EXPECT_EQ(TI_TypeDomaine.Champs[0].Type, &TI_TypeNumerosCycles);
  EXPECT_EQ(TI_TypeNumerosCycles.Kind, tkSet);
  EXPECT_EQ(TI_TypeNumerosCycles.TypeBase->MinValue, 1);
  EXPECT_EQ(TI_TypeNumerosCycles.TypeBase->MaxValue, 62);
  ASSERT_EQ(TI_TypeVersion.NombreChamps, 1);
  EXPECT_EQ(TI_TypeVersion.Champs[0].Type->Kind, tkDynArray);
  EXPECT_EQ(TypeInfoDe<TypeVersion>(), &TI_TypeVersion);
}

}  // namespace
