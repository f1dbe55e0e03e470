// The AES cipher received as a serialised object: read through the binary
// formatter, unmasked, checked against the openssl tool, and written back.
#include "serialization/ChiffreurAESSerialisable.h"

#include <gtest/gtest.h>

#include "FormateurEssai.h"
#include "Oracle.h"
#include "base/ConstantesProtocole.h"
#include "serialization/ChiffreurAESSerialisable.gen.h"

namespace {

TBytes Suite(size_t ALongueur, uint8_t ADepart) {
  TBytes r(ALongueur, 0);
  for (size_t i = 0; i < ALongueur; ++i) r[i] = static_cast<uint8_t>(ADepart + 7 * i);
  return r;
}
TBytes Masquer(TBytes AOctets) {
  for (auto& b : AOctets) b ^= ConstantesProtocole::CMasqueChiffreurAesSerialisable;
  return AOctets;
}
std::string HexaMinuscule(const TBytes& AOctets) {
  static const char* c = "0123456789abcdef";
  std::string r;
  for (uint8_t b : AOctets) (r += c[b >> 4]) += c[b & 15];
  return r;
}

// What a server sends: the class name (in upper case, as names travel), then the masked key and IV.
TBytes FormeEnvoyee(const TBytes& ACle, const TBytes& AIV) {
  FormateurEssai f;
  f->EcrireString(u"TCHIFFREURAESSERIALISABLE");
  f->EcrireOctets(Masquer(ACle));
  f->EcrireOctets(Masquer(AIV));
  return f.Octets();
}

TRef<IChiffreur> Lire(const TBytes& AOctets) {
  FormateurEssai f;
  f.Charger(AOctets);
  TRef<IChiffreur> r = Supports<IChiffreur>(f->LireInterface(&TFSTout, IChiffreur::IID));
  EXPECT_EQ(f.Flux().Restant(), 0);
  return r;
}

struct TCasCle {
  const char* Nom;
  size_t LongueurCle;
  const char* Algorithme;
};
// Failures name the row.
void PrintTo(const TCasCle& c, std::ostream* os) { *os << c.Nom; }
const TCasCle CCasCles[] = {
    {"Aes128", 16, "aes-128-cbc"}, {"Aes192", 24, "aes-192-cbc"}, {"Aes256", 32, "aes-256-cbc"}};

class ChiffreurAESSerialisableCle : public ::testing::TestWithParam<TCasCle> {};

// Both ways against openssl enc with the unmasked key and IV, then the object written back.
TEST_P(ChiffreurAESSerialisableCle, AllerRetourEtOpenssl) {
  const TCasCle& c = GetParam();
  const TBytes LCle = Suite(c.LongueurCle, 0x11), LIV = Suite(16, 0xA0);
  const TBytes LEnvoye = FormeEnvoyee(LCle, LIV);
  TRef<IChiffreur> LChiffreur = Lire(LEnvoye);
  ASSERT_TRUE(LChiffreur);
  EXPECT_TRUE(LChiffreur->PeutDechiffrer());

  const std::string LClair = "Un texte qui tient sur plusieurs blocs AES, accents compris : é.";
  const std::string LCommande = std::string("openssl enc -") + c.Algorithme + " -K " + HexaMinuscule(LCle) + " -iv " +
                                HexaMinuscule(LIV) + " -in {}";
  const std::string LChiffreOpenssl = oracle::Executer(LCommande, LClair);
  const TBytes LChiffre = LChiffreur->Chiffrer(TBytes(LClair.begin(), LClair.end()));
  EXPECT_EQ(LChiffre, TBytes(LChiffreOpenssl.begin(), LChiffreOpenssl.end()));
  const std::string LDechiffreOpenssl =
      oracle::Executer(LCommande + " -d", std::string(LChiffre.begin(), LChiffre.end()));
  EXPECT_EQ(LDechiffreOpenssl, LClair);
  EXPECT_EQ(LChiffreur->Dechiffrer(LChiffre), TBytes(LClair.begin(), LClair.end()));

  // Written back, the object gives the bytes it was read from.
  FormateurEssai f;
  f->EcrireInterface(LChiffreur.Get(), &TFSTout);
  const TBytes LRecu = f.Octets();
  EXPECT_EQ(LRecu, LEnvoye);
  EXPECT_EQ(Lire(LRecu)->Dechiffrer(LChiffre), TBytes(LClair.begin(), LClair.end()));
}

INSTANTIATE_TEST_SUITE_P(Cles, ChiffreurAESSerialisableCle, ::testing::ValuesIn(CCasCles),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(ChiffreurAESSerialisable, ClesEtIVRefuses) {
  struct {
    const char* Nom;
    size_t Cle, IV;
  } const LCas[] = {{"cle de 20 octets", 20, 16}, {"cle vide", 0, 16}, {"IV de 12 octets", 16, 12}};
  for (const auto& l : LCas) {
    try {
      Lire(FormeEnvoyee(Suite(l.Cle, 1), Suite(l.IV, 2)));
      ADD_FAILURE() << l.Nom;
    } catch (const EExceptionChiffrement& e) {
      EXPECT_EQ(e.Message(), u"Échec de l'opération de chiffrement") << l.Nom;
    }
  }
}

// An object that was never read holds no cipher: it refuses to work rather than fail on nil.
TEST(ChiffreurAESSerialisable, ObjetVide) {
  TRef<IChiffreur> LVide = NouveauRef<TChiffreurAESSerialisable>(true);
  EXPECT_FALSE(LVide->PeutDechiffrer());
  TBytes LClair;
  EXPECT_THROW(LVide->Chiffrer(TBytes{1, 2, 3}), EExceptionChiffrement);
  EXPECT_THROW(LVide->EssayerDechiffrer(TBytes(16, 0), LClair), EExceptionChiffrement);
}

// Declared at start-up: a formatter finds the class by name before one was ever made here.
TEST(ChiffreurAESSerialisable, ClasseDeclareeAuDemarrage) {
  DemarrerSerialisation();
  TRef<IMetaInfo> m = TSingletonMetaInfo::GetMetaInfoParNom(u"TChiffreurAESSerialisable");
  ASSERT_TRUE(m);
  TRef<IMetaInfoClasse> c = Supports<IMetaInfoClasse>(m);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetClasse(), &CLS_TChiffreurAESSerialisable);
}

}  // namespace
