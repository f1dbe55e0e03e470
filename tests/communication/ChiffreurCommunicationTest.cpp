/*
 * Checks the channel cipher against an independent implementation: a clear text is enciphered here
 * and by a Python process running AES in CBC mode, and the two hexadecimal strings must match.
 * Ciphers made from given bytes and ciphers made from the control key, whether built in or read
 * from the settings, go through the same comparison. The fixture sets the settings root before
 * each test body, so a key written by a test lands in a temporary folder.
 */
#include "communication/ChiffreurCommunication.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "Outils.h"
#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"
#include "system/KVCryptExcept.h"

namespace {

// The settings store of these tests lives in a private folder.
class TestChiffreurCommunication : public ::testing::Test {
 protected:
  void SetUp() override { setenv(CVariableRacineDossiers, RepertoireTemporaire().c_str(), 1); }
  void TearDown() override { unsetenv(CVariableRacineDossiers); }
  static void EcrireCle(const std::string& AValeur) {
    bool LEchec = false;
    TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
    ASSERT_EQ(LMagasin.Ecrire(ConstantesProtocole::CCleReglagesCommunication,
                              ConstantesProtocole::CValeurCleControleCanal, AValeur, LEchec),
              0);
  }
};

// What python's cryptography makes of the clear text with the key and IV given in hexadecimal.
std::string ChiffreParPython(const std::string& ACleHexa, const std::string& AIVHexa, const std::string& AClair) {
  // The three fields are split on blanks, so none may be empty. PKCS7 takes its block size in
  // bits: 128 means 16 bytes.
  const char* LScript = R"(
import sys
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
cle, iv, clair = sys.stdin.read().split()
p = padding.PKCS7(128).padder()
d = p.update(bytes.fromhex(clair)) + p.finalize()
e = Cipher(algorithms.AES(bytes.fromhex(cle)), modes.CBC(bytes.fromhex(iv))).encryptor()
print((e.update(d) + e.finalize()).hex().upper())
)";
  std::string r = ExecuterPython(LScript, ACleHexa + " " + AIVHexa + " " + AClair);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

TEST_F(TestChiffreurCommunication, CleDeCanal) {
  EXPECT_EQ(CreerChiffreurCommunication(TBytes()).Get(), nullptr);
  // Eighteen bytes, a length AES does not accept as a key; it works because the bytes are hashed
  // first.
  const TBytes LCle = HexaEnOctets(u"00112233445566778899AABBCCDDEEFF0123");
  const TBytes LClair = HexaEnOctets(u"48656C6C6F2C206D6F6E6465");
  TRef<IChiffreur> c = CreerChiffreurCommunication(LCle);
  ASSERT_NE(c.Get(), nullptr);
  // Key and IV come from the SHA-384 of the bytes.
  const std::string LCondense = ExecuterPython(
      "import hashlib,sys\nprint(hashlib.sha384(bytes.fromhex(sys.stdin.read().strip())).hexdigest())", Hexa(LCle));
  // The digest has 96 hexadecimal digits: the first 64 are the 32-byte key, the other 32 the
  // 16-byte IV.
  EXPECT_EQ(Hexa(c->Chiffrer(LClair)),
            ChiffreParPython(LCondense.substr(0, 64), LCondense.substr(64, 32), Hexa(LClair)));
  EXPECT_EQ(c->Dechiffrer(c->Chiffrer(LClair)), LClair);
}

TEST_F(TestChiffreurCommunication, CleDeControleParDefautEtReglage) {
  // Seventeen bytes, one more than a block, so the padded text takes two blocks and the chaining
  // between them counts.
  const TBytes LClair = HexaEnOctets(u"000102030405060708090A0B0C0D0E0F10");
  const std::string LZero(32, '0');
  const TBytes LDefaut(std::begin(ConstantesProtocole::CCleControleCanalParDefaut),
                       std::end(ConstantesProtocole::CCleControleCanalParDefaut));
  EXPECT_EQ(CleControleCanal(), LDefaut);
  EXPECT_EQ(Hexa(CreerChiffreurCommunicationParDefaut()->Chiffrer(LClair)),
            ChiffreParPython(Hexa(LDefaut), LZero, Hexa(LClair)));

  // The setting replaces the default.
  EcrireCle("0F1E2D3C4B5A69788796A5B4C3D2E1F0");
  // The same call returned the default above, so the setting must be looked up again and not kept
  // from the first call.
  EXPECT_EQ(Hexa(CleControleCanal()), "0F1E2D3C4B5A69788796A5B4C3D2E1F0");
  EXPECT_EQ(Hexa(CreerChiffreurCommunicationParDefaut()->Chiffrer(LClair)),
            ChiffreParPython("0F1E2D3C4B5A69788796A5B4C3D2E1F0", LZero, Hexa(LClair)));
}

TEST_F(TestChiffreurCommunication, ReglageMalFormeRefuse) {
  for (const char* LValeur :
       {"", "0F1E2D3C", "0F1E2D3C4B5A69788796A5B4C3D2E1F0AA", "ZZ1E2D3C4B5A69788796A5B4C3D2E1F0"}) {
    SCOPED_TRACE(LValeur);
    EcrireCle(LValeur);
    // A try block instead of EXPECT_THROW, because the message is compared as well as the type.
    try {
      CreerChiffreurCommunicationParDefaut();
      ADD_FAILURE() << "accepted";
    } catch (const EExceptionChiffrement& e) {
      EXPECT_EQ(e.Message(),
                u"Le réglage CleControleCanal de la clé de contrôle des canaux doit compter 32 chiffres hexadécimaux.");
    }
  }
}

}  // namespace
