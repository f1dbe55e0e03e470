// Descriptions: modes per declaration, frame layout numbers, records and the
// frozen method tables of the declared interfaces.
#include <gtest/gtest.h>

#include "Essai.gen.h"
#include "communication/InfoServiceInvocable.h"

namespace {
TRefSerialisateur RawInfo(int32_t ATaille, int32_t AAlignement = -1) {
  return std::make_shared<TSerialisateurParametreRaw>(ATaille, AAlignement);
}
TRefSerialisateur Flottant(int32_t ATaille) { return std::make_shared<TSerialisateurParametreFlottant>(ATaille); }
TRefSerialisateur ChaineInfo() { return std::make_shared<TSerialisateurParametreString>(); }
const auto Valeur = ModesDeclares(TypeDeclarationParametre::dpValeur, false, false);
const auto ConstFlottant = ModesDeclares(TypeDeclarationParametre::dpConst, true, false);
const auto Resultat = ModesDeclares(TypeDeclarationParametre::dpResultat, false, false);
}  // namespace

// The values add up bits: 1 for input, 2 for output, 4 for by reference. So var is 1 + 2 + 4 = 7,
// a const record 1 + 4 = 5 and out 2 + 4 = 6. A true third argument adds 8, which makes a const 13
// and a plain value 9.
TEST(InfoServiceInvocable, ModesParDeclaration) {
  EXPECT_EQ(ModesDeclares(TypeDeclarationParametre::dpConst, false, false), 5);  // const record
  EXPECT_EQ(ConstFlottant, 1);                                                   // const Double
  EXPECT_EQ(ModesDeclares(TypeDeclarationParametre::dpVar, false, false), 7);
  EXPECT_EQ(ModesDeclares(TypeDeclarationParametre::dpOut, false, false), 6);
  EXPECT_EQ(Resultat, 6);
  EXPECT_EQ(ModesDeclares(TypeDeclarationParametre::dpConst, false, true), 13);  // const set
  EXPECT_EQ(ModesDeclares(TypeDeclarationParametre::dpValeur, false, true), 9);
}

TEST(InfoServiceInvocable, ProcedureSansParametre) {
  TInfoMethodeServiceInvocable m;
  m.CalculerDisposition();
  // The Windows x64 convention reserves four slots of 8 bytes for the register arguments even when
  // there are fewer, hence 32 as the least size.
  EXPECT_EQ(m.TaillePile, 32);
  EXPECT_EQ(m.MasqueSse, 0);
  EXPECT_EQ(m.OffsetInterface, 24);
}

TEST(InfoServiceInvocable, FonctionEntiereAvecParametreDe8Octets) {
  TInfoMethodeServiceInvocable m;
  m.AvecValeurRetour = true;
  AjouterParametre(m, u"Result", Resultat, RawInfo(4));
  AjouterParametre(m, u"A", Valeur, RawInfo(8));
  m.CalculerDisposition();
  // A 4-byte result returns in a register and takes no slot. A therefore gets 32, the first place
  // after the interface pointer at 24.
  EXPECT_EQ(m.Parametres[0].Offset, 0);
  EXPECT_EQ(m.Parametres[0].Modes, Modes({mpSortant}));
  EXPECT_EQ(m.Parametres[1].Offset, 32);
  EXPECT_EQ(m.TaillePile, 32);
  EXPECT_TRUE(m.ValeurRetourDansRegistre());
}

TEST(InfoServiceInvocable, ResultatChaineDansLePremierEmplacement) {
  TInfoMethodeServiceInvocable m;
  m.AvecValeurRetour = true;
  AjouterParametre(m, u"Result", Resultat, ChaineInfo());
  AjouterParametre(m, u"A", Valeur, RawInfo(4));
  m.CalculerDisposition();
  // A string does not return in a register. The caller passes the address of the result as a
  // hidden first argument, which pushes A one slot on, from 32 to 40.
  EXPECT_EQ(m.Parametres[0].Offset, 32);
  EXPECT_EQ(m.Parametres[1].Offset, 40);
  EXPECT_FALSE(m.ValeurRetourDansRegistre());
}

// Three bytes is not one of the sizes 1, 2, 4 or 8 that Windows x64 passes in a register, so a
// value of this type normally travels by reference.
struct Trois {
  uint8_t A, B, C;
};

TEST(InfoServiceInvocable, RecordDe3OctetsSelonLaRegle) {
  auto r = std::make_shared<TSerialisateurParametreRecord<Trois>>(
      std::vector<TInfoChampRecord>{{u"A", 0, RawInfo(1)}, {u"B", 1, RawInfo(1)}, {u"C", 2, RawInfo(1)}});
  EXPECT_EQ(r->TailleValeur(), 3);
  TInfoMethodeServiceInvocable m64, m32;
  AjouterParametre(m64, u"R", Valeur, r);
  // Same record, but the third argument marks it as exempt from the size rule, so it stays a plain
  // input.
  AjouterParametre(m32, u"R", ModesDeclares(TypeDeclarationParametre::dpValeur, false, true), r);
  m64.CalculerDisposition();
  m32.CalculerDisposition();
  EXPECT_EQ(m64.Parametres[0].Modes, Modes({mpEntrant, mpParReference}));
  EXPECT_EQ(m32.Parametres[0].Modes, Modes({mpEntrant}));
  TInfoMethodeServiceInvocable e;  // const set of 1 byte
  AjouterParametre(e, u"E", ModesDeclares(TypeDeclarationParametre::dpConst, false, true), RawInfo(1, 1));
  e.CalculerDisposition();
  EXPECT_EQ(e.Parametres[0].Modes, Modes({mpEntrant}));
}

TEST(InfoServiceInvocable, MasqueSse) {
  TInfoMethodeServiceInvocable m;
  AjouterParametre(m, u"A", ConstFlottant, Flottant(8));
  AjouterParametre(m, u"B", ConstFlottant, Flottant(8));
  m.CalculerDisposition();
  // Bit k stands for argument slot k, and slot 0 is the interface pointer. A and B are in slots 1
  // and 2, which gives 2 + 4 = 6.
  EXPECT_EQ(m.MasqueSse, 6);
  TInfoMethodeServiceInvocable q;  // argument 4 is on the stack
  for (auto n : {u"A", u"B", u"C", u"D"}) AjouterParametre(q, n, ConstFlottant, Flottant(8));
  q.CalculerDisposition();
  // D is in slot 4, past the four register slots, so it adds no 16 to the mask. The interface
  // pointer and four parameters need 5 x 8 = 40 bytes, rounded up to 48 to keep the stack aligned
  // on 16.
  EXPECT_EQ(q.MasqueSse, 2 + 4 + 8);
  EXPECT_EQ(q.TaillePile, 48);
}

TEST(InfoServiceInvocable, SerialisateurIncompatibleRefuse) {
  TInfoParametreServiceInvocable p;
  p.SetSerialisateur(RawInfo(4, 4));
  try {
    // The size is the same and only the alignment differs, which is enough for a refusal. The
    // first serialiser must stay in place, as checked after the catch.
    p.SetSerialisateur(RawInfo(4, 1));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les types sérialisateurs de paramètres sont incompatibles.");
  }
  EXPECT_EQ(p.Serialisateur->Alignement(), 4);
  EXPECT_FALSE(RawInfo(4)->EstCompatible(*RawInfo(8)));
}

TEST(InfoServiceInvocable, InterfaceDeDeuxMethodes) {
  TInfoServiceInvocable i;
  i.DimensionnerMethodes(5);
  ASSERT_EQ(i.NombreMethodes(), 5);
  EXPECT_EQ(i.Methodes[0].Nom, u"QueryInterface");
  EXPECT_EQ(i.Methodes[1].Nom, u"_AddRef");
  EXPECT_EQ(i.Methodes[2].Nom, u"_Release");
  EXPECT_TRUE(i.Methodes[0].Parametres.empty());
  // Indexes 0 to 2 are the interface's own methods, which exist in the table but cannot be invoked
  // remotely. They give null, as does an index past the end.
  EXPECT_EQ(i.MethodeInvocable(2), nullptr);
  EXPECT_EQ(i.MethodeInvocable(5), nullptr);
  EXPECT_NE(i.MethodeInvocable(3), nullptr);
}

// Method order is wire protocol: these tables must not change.
TEST(InfoServiceInvocable, TablesDesMethodesFigees) {
  struct Cas {
    const TInfoServiceInvocable& Info;
    std::vector<String> Noms;
  };
  std::vector<String> calcul = {u"QueryInterface", u"_AddRef",  u"_Release", u"Rien",     u"Additionner",
                                u"Moyenne",        u"Saluer",   u"Doubler",  u"Decouper", u"Somme",
                                u"Inverser",       u"Deplacer", u"Couleurs", u"Echouer",  u"Protegee"};
  // A derived interface keeps its parent's table and appends its own methods, so the parent's
  // indexes stay valid for it.
  std::vector<String> etendu = calcul;
  etendu.push_back(u"Identifiant");
  for (const Cas& c : {Cas{InfoService_IEssaiCalcul(), calcul}, Cas{InfoService_IEssaiEtendu(), etendu}}) {
    ASSERT_EQ(c.Info.Methodes.size(), c.Noms.size());
    for (size_t k = 0; k < c.Noms.size(); ++k) EXPECT_EQ(c.Info.Methodes[k].Nom, c.Noms[k]) << k;
  }
  EXPECT_EQ(InfoService_IEssaiCalcul().GuidService, IEssaiCalcul::IID);
  // The lookup ignores case: this finds Moyenne.
  const auto* moyenne = InfoService_IEssaiCalcul().GetMethodeDeNom(u"MOYENNE");
  ASSERT_NE(moyenne, nullptr);
  EXPECT_EQ(moyenne->MasqueSse, 6);
  EXPECT_EQ(InfoService_IEssaiCalcul().GetMethodeDeNom(u"Absente"), nullptr);
  EXPECT_FALSE(InfoService_IEssaiCalcul().AucunParametreSortant(false));
}

TEST(InfoServiceInvocable, DescriptionsEquivalentes) {
  EXPECT_TRUE(InfoService_IEssaiCalcul().EstEquivalent(InfoService_IEssaiCalcul()));
  EXPECT_FALSE(InfoService_IEssaiCalcul().EstEquivalent(InfoService_IEssaiEtendu()));
  TInfoServiceInvocable autre = InfoService_IEssaiCalcul();
  // Parameter 1 is A, which goes from 4 to 8 bytes. The layout is not recomputed, so the
  // difference must be found in the serialiser itself.
  autre.Methodes[4].Parametres[1].Serialisateur = RawInfo(8);
  EXPECT_FALSE(InfoService_IEssaiCalcul().EstEquivalent(autre));
}
