#include "system/Hachage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "OutilsTestCrypto.h"
#include "base/Exceptions.h"
#include "base/Flux.h"
#include "system/InverserOctets.h"

using namespace outils_test_crypto;

namespace {

std::string Hexa(const uint8_t* p, size_t n) { return EnHexaMinuscule(p, n); }

std::string Hacher(TypeHandleAlgorithme AAlgo, const std::string& AOctets) {
  uint8_t LSortie[64];
  const uint32_t n = LongueurHachage(AAlgo);
  CalculerHachage(AAlgo, AOctets.data(), AOctets.size(), LSortie, n);
  return Hexa(LSortie, n);
}

struct TVecteur {
  const char* Nom;
  TypeHandleAlgorithme Algo;
  std::string Message;
  const char* Attendu;
};
// Failures name the row.
void PrintTo(const TVecteur& c, std::ostream* os) { *os << c.Nom; }

// RFC 1321 (MD5) and FIPS 180-2 (SHA) test vectors.
const TVecteur CVecteurs[] = {
    {"Md5Vide", CAlgoMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"Md5A", CAlgoMd5, "a", "0cc175b9c0f1b6a831c399e269772661"},
    {"Md5Abc", CAlgoMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"Md5MessageDigest", CAlgoMd5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"Md5Chiffres", CAlgoMd5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {"Sha1Abc", CAlgoSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"Sha1DeuxBlocs", CAlgoSha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"Sha256Abc", CAlgoSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"Sha256DeuxBlocs", CAlgoSha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"Sha384Abc", CAlgoSha384, "abc",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
};

class VecteursHachage : public ::testing::TestWithParam<TVecteur> {};

TEST_P(VecteursHachage, DonneLeCondenseDeReference) {
  EXPECT_EQ(Hacher(GetParam().Algo, GetParam().Message), GetParam().Attendu);
  // The MD5 of our own (without OpenSSL) gives the same.
  if (GetParam().Algo == CAlgoMd5) {
    const TypeMd5 m = CalculerMd5Octets(GetParam().Message.data(), GetParam().Message.size());
    EXPECT_EQ(Hexa(m.data(), m.size()), GetParam().Attendu);
  }
}

// The MD5 of our own and OpenSSL's agree on every length around the 64-byte blocks and the padding's
// 56-byte limit, and on a long message; the text form hashes the UTF-8 form.
TEST(Hachage, Md5SansOpensslIdentiqueAOpenssl) {
  std::string LDonnees;
  for (int i = 0; i < 100000; ++i) LDonnees += static_cast<char>((i * 7919 + i / 251) & 0xFF);
  std::vector<size_t> LLongueurs;
  for (size_t n = 0; n <= 200; ++n) LLongueurs.push_back(n);
  LLongueurs.insert(LLongueurs.end(), {1000, 4095, 4096, 65537, LDonnees.size()});
  for (const size_t n : LLongueurs) {
    const TypeMd5 m = CalculerMd5Octets(LDonnees.data(), n);
    EXPECT_EQ(Hexa(m.data(), m.size()), Hacher(CAlgoMd5, LDonnees.substr(0, n))) << n << " bytes";
  }
  TypeMd5 LAttendu;
  CalculerHachageChaine(CAlgoMd5, u"/var/lib/OrvikTessaline/Verrou été", LAttendu.data(), LAttendu.size());
  EXPECT_EQ(CalculerMd5Chaine(u"/var/lib/OrvikTessaline/Verrou été"), LAttendu);
}

INSTANTIATE_TEST_SUITE_P(Rfc1321EtFips180, VecteursHachage, ::testing::ValuesIn(CVecteurs),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(Hachage, AccordAvecOpensslDgstSurUnFichier) {
  TDossierTemporaire LDossier;
  std::string LDonnees;
  for (int i = 0; i < 40000; ++i) LDonnees += static_cast<char>((i * 7919) & 0xFF);
  const std::string LChemin = LDossier / "donnees.bin";
  EcrireFichier(LChemin, LDonnees);
  const struct {
    TypeHandleAlgorithme Algo;
    const char* Option;
  } LLignes[] = {{CAlgoMd5, "-md5"}, {CAlgoSha1, "-sha1"}, {CAlgoSha256, "-sha256"}, {CAlgoSha384, "-sha384"}};
  for (const auto& l : LLignes) {
    SCOPED_TRACE(l.Option);
    const std::string LOracle = PremierMot(ExecuterOk(std::string("openssl dgst -r ") + l.Option + " " + LChemin));
    EXPECT_EQ(Hacher(l.Algo, LDonnees), LOracle);
    TFileStream f(Utf8VersChaine(LChemin), fmOpenRead);
    uint8_t s[48];
    CalculerHachageFlux(l.Algo, f, s, LongueurHachage(l.Algo));
    EXPECT_EQ(Hexa(s, LongueurHachage(l.Algo)), LOracle);
  }
}

TEST(Hachage, LongueursDesCondenses) {
  EXPECT_EQ(LongueurHachage(CAlgoMd5), 16u);
  EXPECT_EQ(LongueurHachage(CAlgoSha1), 20u);
  EXPECT_EQ(LongueurHachage(CAlgoSha256), 32u);
  EXPECT_EQ(LongueurHachage(CAlgoSha384), 48u);
}

TEST(Hachage, TailleDeSortieFausseRefuseeAvantTout) {
  uint8_t s[20];
  try {
    CalculerHachage(CAlgoSha256, "abc", 3, s, sizeof s);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La valeur de hachage n'a pas la taille attendue");
  }
}

TEST(Hachage, PseudoHandleInconnuRefuse) {
  try {
    HandleAlgorithmeBCrypt(0x71);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le pseudo-handle cryptographique 71 n'est pas géré sur ce système");
  }
  // A value whose low four bits are not 1 is an opened handle and passes unchanged.
  EXPECT_EQ(HandleAlgorithmeBCrypt(0x1000), 0x1000u);
}

TEST(Hachage, UnAlgorithmeOuvertUneFoisParThread) {
  TypeHandleAlgorithme h1 = HandleAlgorithmeBCrypt(CAlgoSha384);
  const int n = TSingletonCacheHandlesBCrypt::Get().NombreOuvertures();
  EXPECT_EQ(HandleAlgorithmeBCrypt(CAlgoSha384), h1);
  EXPECT_EQ(TSingletonCacheHandlesBCrypt::Get().NombreOuvertures(), n);
  TypeHandleAlgorithme h2 = 0;
  int LOuverturesAutreThread = 0;
  std::thread t([&] {
    h2 = HandleAlgorithmeBCrypt(CAlgoSha384);
    LOuverturesAutreThread = TSingletonCacheHandlesBCrypt::Get().NombreOuvertures();
  });
  t.join();
  EXPECT_NE(h2, h1);
  EXPECT_EQ(LOuverturesAutreThread, 1);
}

TEST(Hachage, Md5DuTexteVideEtSha256EnUtf8) {
  EXPECT_EQ(Md5EnHexa(CalculerMd5Chaine(u"")), u"D41D8CD98F00B204E9800998ECF8427E");
  // "été" in UTF-8 is C3 A9 74 C3 A9.
  const std::string LUtf8 = "\xC3\xA9t\xC3\xA9";
  TypeSha256 LAttendu;
  CalculerHachage(CAlgoSha256, LUtf8.data(), LUtf8.size(), LAttendu.data(), 32);
  EXPECT_TRUE(MemeSha256(CalculerSha256Chaine(u"été"), LAttendu));
  EXPECT_EQ(Sha256EnHexa(CalculerSha256Octets(TBytes{'a', 'b', 'c'})),
            u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

TEST(Hachage, FluxHacheEnEntierEtPositionRestauree) {
  for (size_t LTaille : {size_t{16384}, size_t{16385}, size_t{0}}) {
    SCOPED_TRACE(LTaille);
    std::string LDonnees(LTaille, 'x');
    for (size_t i = 0; i < LTaille; ++i) LDonnees[i] = static_cast<char>(i * 31);
    TDossierTemporaire LDossier;
    EcrireFichier(LDossier / "f", LDonnees);
    TFileStream f(Utf8VersChaine(LDossier / "f"), fmOpenRead);
    f.SetPosition(static_cast<int64_t>(LTaille / 2));
    TypeMd5 m = CalculerMd5Flux(f);
    EXPECT_EQ(f.GetPosition(), static_cast<int64_t>(LTaille / 2));
    EXPECT_EQ(Hexa(m.data(), 16), Hacher(CAlgoMd5, LDonnees));
    TMemoryStream LMemoire;
    LMemoire.WriteBuffer(LDonnees.data(), static_cast<int64_t>(LDonnees.size()));
    EXPECT_EQ(Hexa(CalculerMd5Flux(LMemoire).data(), 16), Hacher(CAlgoMd5, LDonnees));
  }
}

TEST(Hachage, EmpreinteSha1EnHexaEtRetour) {
  TypeEmpreinteSha1 e;
  for (int i = 0; i < 20; ++i) e.Valeur[i] = static_cast<uint8_t>(i * 13);
  String h = EmpreinteSha1EnHexa(e);
  EXPECT_EQ(h.size(), 40u);
  EXPECT_EQ(EmpreinteSha1DepuisHexa(h), e);
  String LMinuscules = h;
  for (auto& c : LMinuscules)
    if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c + 32);
  try {
    EmpreinteSha1DepuisHexa(LMinuscules);
    FAIL();
  } catch (const EConvertError& x) {
    EXPECT_EQ(x.Message(), u"Valeur héxadécimale incorrecte");
  }
  EXPECT_THROW(EmpreinteSha1DepuisHexa(h.substr(2)), EConvertError);
}

TEST(Hachage, Base64DuTexteAnsi) {
  struct {
    const char16_t* Texte;
    const char16_t* Attendu;
  } LCas[] = {{u"", u""},        {u"f", u"Zg=="},          {u"fo", u"Zm8="},
              {u"foo", u"Zm9v"}, {u"foobar", u"Zm9vYmFy"}, {u"é€", u"6YA="},  // E9 80 in Windows-1252
              {u"ア", u"Pw=="}};
  for (const auto& c : LCas) EXPECT_EQ(Base64DeChaineAnsi(c.Texte), c.Attendu) << ChaineVersUtf8(c.Texte);
}

TEST(InverserOctets, RetourneLesOctets) {
  const TBytes s{1, 2, 3, 4};
  EXPECT_EQ(InverserOctets(s, 3), (TBytes{4, 3, 2, 1}));
  EXPECT_EQ(InverserOctets(s, 1), (TBytes{2, 1}));
  EXPECT_EQ(InverserOctets(s, -1), TBytes{});
  EXPECT_THROW(InverserOctets(s, 4), ERangeError);
}

}  // namespace
