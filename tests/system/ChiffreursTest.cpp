/*
 * Checks AES and triple DES in CBC mode against known vectors, the openssl tool and each other.
 * The one-shot Chiffrer is first compared with outside results, then serves as the reference for
 * enciphering in place, from several parts and as a stream. Those forms must give the same bytes,
 * then decipher to the original data. Bad input is followed through each way in: the "Essayer"
 * forms return false and leave no clear data, while Dechiffrer raises EExceptionChiffrement.
 */
#include "system/Chiffreurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "OutilsTestCrypto.h"
#include "base/ConstantesProtocole.h"
#include "base/Exceptions.h"
#include "base/Hexa.h"

using namespace outils_test_crypto;

namespace {

TBytes OctetsHexa(const char* AHexa) {
  String t = AsciiVersChaine(AHexa);
  // HexaEnOctets is given upper-case digits, so the vectors can be pasted in lower case: 'a' is 97
  // and 97 - 32 is 'A'.
  for (auto& c : t)
    if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - 32);
  return HexaEnOctets(t);
}

std::string HexaMin(const TBytes& b) { return EnHexaMinuscule(b); }

// What the openssl tool makes of the data with the key and IV.
TBytes OpensslEnc(const char* AChiffre, const TBytes& ACle, const TBytes& AIV, const TBytes& AClair) {
  TDossierTemporaire d;
  EcrireFichier(d / "clair", AClair);
  // With -K and -iv the tool takes the key and IV as they are. It derives nothing from a
  // passphrase and writes no salt header, so its output compares byte for byte.
  ExecuterOk(std::string("openssl enc -") + AChiffre + " -K " + HexaMin(ACle) + " -iv " + HexaMin(AIV) + " -in " +
             (d / "clair") + " -out " + (d / "chiffre"));
  return LireFichier(d / "chiffre");
}

TEST(Chiffreurs, VecteursNistSp80038aCbcAes128) {
  const TBytes LCle = OctetsHexa("2b7e151628aed2a6abf7158809cf4f3c");
  const TBytes LIV = OctetsHexa("000102030405060708090a0b0c0d0e0f");
  const TBytes LClair = OctetsHexa(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17"
      "ad2b417be66c3710");
  const TBytes LAttendu = OctetsHexa(
      "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fac09"
      "120eca307586e1a7");
  TRef<IChiffreur> c = CreerChiffreurAes(LCle, LIV);
  const TBytes LChiffre = c->Chiffrer(LClair);
  ASSERT_EQ(LChiffre.size(), 80u);  // a whole block of padding follows
  // The vector covers the four data blocks without padding, so the fifth block, which Chiffrer
  // adds, is left out of the comparison.
  EXPECT_EQ(HexaMin(LChiffre.substr(0, 64)), HexaMin(LAttendu));
  EXPECT_EQ(c->Dechiffrer(LChiffre), LClair);
}

TEST(Chiffreurs, CleDeriveeParSha384CommeOpenssl) {
  TDossierTemporaire d;
  const std::string LPhrase = "phrase secrète";
  // The file holds the UTF-8 bytes and no line end, since one more byte would change the digest
  // and so the key.
  EcrireFichier(d / "phrase", LPhrase);
  // With -r the digest comes first on the line and the file name after it, hence PremierMot.
  const std::string LCondense = PremierMot(ExecuterOk("openssl dgst -sha384 -r " + (d / "phrase")));
  // SHA-384 gives 48 bytes, or 96 digits: the first 64 are the 32-byte key and the next 32 are the
  // 16-byte IV.
  const TBytes LCle = OctetsHexa(LCondense.substr(0, 64).c_str()), LIV = OctetsHexa(LCondense.substr(64, 32).c_str());
  // Empty, inside a block, exactly one block and several blocks: padding is handled differently at
  // each of these lengths.
  for (size_t LTaille : {size_t{0}, size_t{1}, size_t{16}, size_t{100}}) {
    SCOPED_TRACE(LTaille);
    TBytes LClair(LTaille, 0);
    for (size_t i = 0; i < LTaille; ++i) LClair[i] = static_cast<uint8_t>(i ^ 0x5A);
    TRef<IChiffreur> c = CreerChiffreurAesDepuisMotDePasse(Utf8VersChaine(LPhrase));
    EXPECT_EQ(HexaMin(c->Chiffrer(LClair)), HexaMin(OpensslEnc("aes-256-cbc", LCle, LIV, LClair)));
  }
}

TEST(Chiffreurs, TripleDesEtAesSansIVCommeOpenssl) {
  // Triple DES takes three 8-byte keys in a row, and its IV is 8 bytes because its block is.
  const TBytes LCle3Des = OctetsHexa("0123456789abcdeffedcba987654321089abcdef01234567");
  const TBytes LIV3Des = OctetsHexa("1122334455667788");
  const TBytes LClair = {'O', 'r', 'v', 'i', 'k', ' ', 't', 'r', 'i', 'p', 'l', 'e'};
  TRef<IChiffreur> c = CreerChiffreurSymetrique(CAlgo3DesCbc, LCle3Des, LIV3Des);
  EXPECT_EQ(HexaMin(c->Chiffrer(LClair)), HexaMin(OpensslEnc("des-ede3-cbc", LCle3Des, LIV3Des, LClair)));
  // Twelve bytes fill one 8-byte block and half of the next, so padding brings them to 16.
  EXPECT_EQ(c->Chiffrer(LClair).size(), 16u);

  // Without IV: a zero IV, the same for both classes.
  const TBytes LCle = OctetsHexa("000102030405060708090a0b0c0d0e0f1011121314151617");
  const TBytes LZero(16, 0);
  // The tool is given the zero IV explicitly; the two calls below are given none and must agree
  // with it.
  const TBytes LAttendu = OpensslEnc("aes-192-cbc", LCle, LZero, LClair);
  EXPECT_EQ(HexaMin(CreerChiffreurSymetriqueCng(CAlgoAesCbc, LCle, TBytes())->Chiffrer(LClair)), HexaMin(LAttendu));
  EXPECT_EQ(HexaMin(CreerChiffreurSymetriqueCapi(CAlgoAesCbc, LCle)->Chiffrer(LClair)), HexaMin(LAttendu));
  EXPECT_EQ(HexaMin(CreerChiffreurSymetriqueCapi(CAlgo3DesCbc, LCle3Des)->Chiffrer(LClair)),
            HexaMin(OpensslEnc("des-ede3-cbc", LCle3Des, TBytes(8, 0), LClair)));
}

TEST(Chiffreurs, LongueursEtRemplissage) {
  TRef<IChiffreur> c = CreerChiffreurAes(TBytes(16, 7), TBytes());
  // Padding adds at least one byte, so empty data gives one block and 16 bytes give two.
  const TBytes LVide = c->Chiffrer(TBytes());
  const TBytes LSeize = c->Chiffrer(TBytes(16, 0));
  EXPECT_EQ(LVide.size(), 16u);
  EXPECT_EQ(LSeize.size(), 32u);
  EXPECT_EQ(c->Dechiffrer(LVide).size(), 0u);
  EXPECT_EQ(c->Dechiffrer(LSeize), TBytes(16, 0));
  EXPECT_EQ(c->Chiffrer(TBytes(5, 1)), c->Chiffrer(TBytes(5, 1)));  // calls do not chain
  EXPECT_TRUE(c->PeutDechiffrer());
  EXPECT_TRUE(c->Verifier(TBytes(16, 0), LSeize));
  // Same zero bytes but one fewer: the length counts in the comparison.
  EXPECT_FALSE(c->Verifier(TBytes(15, 0), LSeize));

  // 15 bytes; then 16 bytes whose clear block ends with 0 (no valid padding).
  const TBytes LSansRemplissage = c->Chiffrer(TBytes(16, 0)).substr(0, 16);
  for (const TBytes& LMauvais : {TBytes(15, 1), LSansRemplissage}) {
    // Starts with one byte in it, so that the check below proves the failure empties it.
    TBytes LSortie{1};
    EXPECT_FALSE(c->EssayerDechiffrer(LMauvais, LSortie));
    EXPECT_TRUE(LSortie.empty());
    try {
      c->Dechiffrer(LMauvais);
      FAIL();
    } catch (const EExceptionChiffrement& e) {
      EXPECT_EQ(e.Message(), u"Échec de l'opération de chiffrement");
    }
    // A value that cannot be deciphered is an error here, even when the expected clear data is
    // empty.
    EXPECT_THROW(c->VerifierSinonErreur(TBytes(), LMauvais), EExceptionChiffrement);
  }
}

TEST(Chiffreurs, EnPlaceCommeParCopie) {
  // Behind a header left as it is, for lengths around the block and a large one; then bytes that do not decipher.
  for (const TRef<IChiffreur>& c :
       {CreerChiffreurAes(TBytes(32, 3), TBytes(16, 9)), CreerChiffreurAes(TBytes(16, 7), TBytes()),
        CreerChiffreurSymetrique(CAlgo3DesCbc, TBytes(24, 5), TBytes(8, 1))}) {
    // The second argument is where the data starts: with 16, the bytes before it must come through
    // both directions unchanged.
    for (size_t LEntete : {size_t{0}, size_t{16}}) {
      for (size_t LTaille : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{1000}, size_t{1} << 20}) {
        SCOPED_TRACE(std::to_string(LEntete) + " " + std::to_string(LTaille));
        TBytes LClair(LTaille, 0);
        for (size_t i = 0; i < LTaille; ++i) LClair[i] = static_cast<uint8_t>(i * 7 + 1);
        const TBytes LDebut(LEntete, 0xAB);
        TBytes b = LDebut + LClair;
        // Sixteen bytes are the most padding that either cipher adds. With this room reserved the
        // string does not reallocate, which the pointer comparison below verifies.
        b.reserve(b.size() + 16);
        const uint8_t* LBloc = b.data();
        ChiffrerEnPlace(c.Get(), b, LEntete);
        EXPECT_EQ(b.data(), LBloc);  // room was there: nothing moved
        EXPECT_EQ(b.substr(0, LEntete), LDebut);
        EXPECT_EQ(b.substr(LEntete), c->Chiffrer(LClair));
        ASSERT_TRUE(EssayerDechiffrerEnPlace(c.Get(), b, LEntete));
        EXPECT_TRUE(b == LDebut + LClair);
      }
      // A block of zeros without its padding block. With triple DES the same 16 bytes are two
      // blocks, and the last one ends with 0 as well.
      TBytes LMauvais = TBytes(LEntete, 0xAB) + c->Chiffrer(TBytes(16, 0)).substr(0, 16);
      EXPECT_FALSE(EssayerDechiffrerEnPlace(c.Get(), LMauvais, LEntete));
      EXPECT_EQ(LMauvais, TBytes(LEntete, 0xAB) + TBytes(16, 0));  // what was deciphered is wiped
      // Five bytes are less than a block for both ciphers.
      TBytes LCourt = TBytes(LEntete, 0xAB) + TBytes(5, 1);
      EXPECT_FALSE(EssayerDechiffrerEnPlace(c.Get(), LCourt, LEntete));
      TBytes LTropLoin(3, 1);
      // The start, 4, lies past the end of a 3-byte array: refused, where subtracting the two
      // would wrap around.
      EXPECT_FALSE(EssayerDechiffrerEnPlace(c.Get(), LTropLoin, 4));
    }
  }
}

TEST(Chiffreurs, PartiesCommeLeToutRassemble) {
  // Parts cut inside and across blocks, empty ones, and a large run of one byte past a block, behind bytes kept.
  const std::vector<std::vector<size_t>> LDecoupes = {
      {}, {0}, {0, 0}, {1}, {15}, {16}, {17}, {5, 11}, {5, 12, 0, 3}, {16, 16, 1}, {28, (size_t{1} << 20) + 1, 32}};
  for (const TRef<IChiffreur>& c :
       {CreerChiffreurAes(TBytes(32, 3), TBytes(16, 9)), CreerChiffreurAes(TBytes(16, 7), TBytes()),
        CreerChiffreurSymetrique(CAlgo3DesCbc, TBytes(24, 5), TBytes(8, 1))}) {
    for (const std::vector<size_t>& LTailles : LDecoupes) {
      std::vector<TBytes> LParties;
      TBytes LTout;
      for (size_t t : LTailles) {
        TBytes p(t, 0);
        // The value depends on the position in the whole run, so parts taken in the wrong order or
        // twice would show in the result.
        for (size_t i = 0; i < t; ++i) p[i] = static_cast<uint8_t>(LTout.size() + i * 13 + 5);
        LTout += p;
        // Comes last in the loop because p is emptied by the move; LTout has already taken its
        // bytes.
        LParties.push_back(std::move(p));
      }
      SCOPED_TRACE(std::to_string(LTailles.size()) + " parties, " + std::to_string(LTout.size()) + " octets");
      std::vector<TPartieClaire> LVues(LParties.begin(), LParties.end());
      const TBytes LDebut(16, 0xAB);
      TBytes b = LDebut;
      b.reserve(LDebut.size() + LTout.size() + 16);
      const uint8_t* LBloc = b.data();
      // The result is appended to b: what was there stays in front and is not enciphered.
      ChiffrerParties(c.Get(), LVues, b);
      EXPECT_EQ(b.data(), LBloc);  // room was there: nothing moved
      EXPECT_EQ(b.substr(0, LDebut.size()), LDebut);
      EXPECT_EQ(b.substr(LDebut.size()), c->Chiffrer(LTout));
      ASSERT_TRUE(EssayerDechiffrerEnPlace(c.Get(), b, LDebut.size()));
      EXPECT_TRUE(b == LDebut + LTout);
    }
  }
}

TEST(Chiffreurs, FluxCommeLeToutEnUneFois) {
  // Pieces cut inside and across blocks, empty ones and a large one: the run enciphers as the one-shot call does, and
  // its bytes decipher in place a run of whole blocks at a time, the last block with its padding at the end.
  const std::vector<std::vector<size_t>> LDecoupes = {
      {}, {0}, {1}, {15}, {16}, {17}, {5, 11}, {5, 12, 0, 3}, {16, 16, 1}, {28, (size_t{1} << 17) + 1, 32}};
  for (const TRef<IChiffreur>& c :
       {CreerChiffreurAes(TBytes(32, 3), TBytes(16, 9)), CreerChiffreurAes(TBytes(16, 7), TBytes()),
        CreerChiffreurSymetrique(CAlgo3DesCbc, TBytes(24, 5), TBytes(8, 1))}) {
    for (const std::vector<size_t>& LTailles : LDecoupes) {
      std::unique_ptr<TFluxChiffre> e = CommencerFlux(c.Get(), true);
      // Asserted since the pointer is used at once. True starts an enciphering stream, false a
      // deciphering one.
      ASSERT_TRUE(e);
      const size_t LBloc = e->LongueurBloc();
      TBytes LTout, LChiffre;
      for (size_t t : LTailles) {
        TBytes p(t, 0);
        for (size_t i = 0; i < t; ++i) p[i] = static_cast<uint8_t>(LTout.size() + i * 13 + 5);
        LTout += p;
        // A piece can complete bytes held back from the one before, so more may come out than went
        // in: 15 held and 17 given make 32. One extra block is enough room.
        TBytes LSortie(t + LBloc, 0);
        // The call writes into the full-size buffer first, and its return value then cuts the
        // buffer to what was really produced.
        LSortie.resize(e->Chiffrer(p.data(), p.size(), LSortie.data()));
        LChiffre += LSortie;
      }
      TBytes LFin(2 * LBloc, 0);
      // Padding is only added here, so the stream has to be finished even when no data was given:
      // that still yields one block.
      LFin.resize(e->FinirChiffrement(LFin.data()));
      LChiffre += LFin;
      SCOPED_TRACE(std::to_string(LTailles.size()) + " pieces, " + std::to_string(LTout.size()) + " bytes");
      EXPECT_EQ(LChiffre, c->Chiffrer(LTout));
      std::unique_ptr<TFluxChiffre> d = CommencerFlux(c.Get(), false);
      ASSERT_TRUE(d);
      TBytes b = LChiffre;
      // The last block is kept apart for FinirDechiffrement, which removes the padding. The
      // subtraction cannot wrap, because the ciphertext holds at least one block.
      const size_t LAvantFin = b.size() - LBloc;
      // Three blocks at a time, the last run being whatever remains. Both are multiples of the
      // block, as Dechiffrer requires.
      for (size_t k = 0; k < LAvantFin; k += 3 * LBloc)
        ASSERT_TRUE(d->Dechiffrer(b.data() + k, std::min(3 * LBloc, LAvantFin - k)));
      size_t LClairs = 0;
      ASSERT_TRUE(d->FinirDechiffrement(b.data() + LAvantFin, LBloc, LClairs));
      // With 17 clear bytes in AES, the ciphertext has 32: 16 come from the runs and LClairs is 1.
      b.resize(LAvantFin + LClairs);
      EXPECT_TRUE(b == LTout);
    }
    // A last block whose padding is wrong (the clear block of bytes 0) is refused and wiped; a piece that is not
    // whole blocks is refused.
    std::unique_ptr<TFluxChiffre> e = CommencerFlux(c.Get(), true);
    const size_t LBloc = e->LongueurBloc();
    TBytes LMauvais(LBloc, 0);
    // A full block comes out at once and the stream is not finished, so this is a ciphertext with
    // no padding behind it.
    ASSERT_EQ(e->Chiffrer(TBytes(LBloc, 0).data(), LBloc, LMauvais.data()), LBloc);
    std::unique_ptr<TFluxChiffre> d = CommencerFlux(c.Get(), false);
    size_t LClairs = 0;
    EXPECT_FALSE(d->FinirDechiffrement(LMauvais.data(), LBloc, LClairs));
    EXPECT_EQ(LMauvais, TBytes(LBloc, 0));
    EXPECT_FALSE(CommencerFlux(c.Get(), false)->Dechiffrer(LMauvais.data(), LBloc - 1));
  }
}

TEST(Chiffreurs, MotsDePasse) {
  TRef<IChiffreur> a = CreerChiffreurAesDepuisMotDePasse(u"Été 2024");
  TRef<IChiffreur> b = CreerChiffreurAesDepuisMotDePasse(u"Été 2024");
  // The phrase differs only by the case of its first letter, which must give another key.
  TRef<IChiffreur> LCasse = CreerChiffreurAesDepuisMotDePasse(u"été 2024");
  const TBytes LClair{1, 2, 3};
  const TBytes LChiffre = a->Chiffrer(LClair);
  EXPECT_EQ(b->Dechiffrer(LChiffre), LClair);
  // Deciphering with the wrong key is reported as false, not as an exception.
  EXPECT_FALSE(LCasse->Verifier(LClair, LChiffre));
}

TEST(Chiffreurs, ClesEtIVRefuses) {
  // Each row wraps its call in a function, so that the exception is raised inside the try below
  // and not while the table is built.
  struct {
    const char* Nom;
    std::function<void()> Creer;
  } LCas[] = {
      {"AesAncienneCle20", [] { CreerChiffreurSymetriqueCapi(CAlgoAesCbc, TBytes(20, 1)); }},
      {"AesIV12", [] { CreerChiffreurSymetriqueCng(CAlgoAesCbc, TBytes(16, 1), TBytes(12, 0)); }},
      {"AesCle20", [] { CreerChiffreurAes(TBytes(20, 1), TBytes()); }},
      {"TripleDesCle16", [] { CreerChiffreurSymetriqueCapi(CAlgo3DesCbc, TBytes(16, 1)); }},
      {"HachageCommeChiffre", [] { CreerChiffreurSymetriqueCapi(CAlgoSha256, TBytes(16, 1)); }},
  };
  for (auto& l : LCas) {
    try {
      l.Creer();
      // Sizes are checked on creation: reaching this line means the factory accepted a key, an IV
      // or an algorithm it must refuse.
      ADD_FAILURE() << l.Nom;
    } catch (const EExceptionChiffrement& e) {
      EXPECT_EQ(e.Message(), u"Échec de l'opération de chiffrement") << l.Nom;
    }
  }
}

TEST(Chiffreurs, CleEtIVMasques) {
  const TBytes LCle(32, 0x11), LIV(16, 0x22);
  TBytes LCleMasquee = LCle, LIVMasque = LIV;
  // XOR with the same mask is its own inverse, so masking here is what the factory undoes.
  for (auto& x : LCleMasquee) x ^= ConstantesProtocole::CMasqueChiffreurAesSerialisable;
  for (auto& x : LIVMasque) x ^= ConstantesProtocole::CMasqueChiffreurAesSerialisable;
  const TBytes LClair{9, 8, 7};
  // The two objects are compared through what they produce; equal ciphertext means that key and IV
  // were both recovered.
  EXPECT_EQ(CreerChiffreurAesDepuisMasques(LCleMasquee, LIVMasque)->Chiffrer(LClair),
            CreerChiffreurAes(LCle, LIV)->Chiffrer(LClair));
}

TEST(Chiffreurs, ChoixDeLaClasseSansIV) {
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this line,
  // before the calls below. Its last argument is the setting read beforehand.
  const TCrochetTemporaire LSansIV(DefinirUtiliserCryptoApiSansIV, true, UtiliserCryptoApiSansIV());
  const TBytes LCle(16, 3);
  // Both classes give the same ciphertext; the choice shows on the legacy key check.
  EXPECT_EQ(CreerChiffreurAes(LCle, TBytes())->Chiffrer(TBytes{1}),
            CreerChiffreurSymetriqueCng(CAlgoAesCbc, LCle, TBytes())->Chiffrer(TBytes{1}));

  uint8_t a[32] = {}, b[32] = {};
  GenererOctetsAleatoires(a, sizeof a);
  GenererOctetsAleatoires(b, sizeof b);
  // Both buffers start as zeros, so a generator that wrote nothing would make them equal. Two real
  // draws of 32 bytes have no practical chance of matching.
  EXPECT_NE(0, memcmp(a, b, sizeof a));
}

}  // namespace
