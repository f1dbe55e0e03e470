#include "Hachage.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "KVCryptExcept.h"
#include "OpenSslDiffere.h"
#include "base/Exceptions.h"
#include "base/Flux.h"
#include "base/Hexa.h"
#include "base/KVWinError.h"
#include "base/OrdreOctets.h"
#include "base/TexteSecret.h"

namespace {

struct TLigneAlgorithme {
  TypeHandleAlgorithme Identifiant;
  const char* NomHachage;  // OpenSSL digest name, or nullptr for a cipher
  const char* NomChiffre;
  uint32_t LongueurBloc;
};

constexpr TLigneAlgorithme CAlgorithmes[] = {
    {CAlgoMd5, "MD5", nullptr, 0},       {CAlgoSha1, "SHA1", nullptr, 0},    {CAlgoSha256, "SHA256", nullptr, 0},
    {CAlgoSha384, "SHA384", nullptr, 0}, {CAlgo3DesCbc, nullptr, "3DES", 8}, {CAlgoAesCbc, nullptr, "AES", 16},
};

// Digests that the hash functions received a handle to (cached per thread
// through TAlgorithmeOuvert; fetched explicitly once, as opening a provider).
struct TAlgorithmeAvecHachage : TAlgorithmeOuvert {
  EVP_MD* HachageOuvert = nullptr;
  ~TAlgorithmeAvecHachage() {
    if (HachageOuvert) ApiCrypto().EVP_MD_free(HachageOuvert);
  }
};

}  // namespace

TCacheHandlesBCrypt::~TCacheHandlesBCrypt() {
  for (TAlgorithmeOuvert* p : {FMd5, FSha1, FSha256, FSha384, FAesCbc, F3DesCbc})
    delete static_cast<TAlgorithmeAvecHachage*>(p);
}

TAlgorithmeOuvert* TCacheHandlesBCrypt::Ouvrir(TAlgorithmeOuvert*& AEmplacement, TypeHandleAlgorithme AIdentifiant) {
  if (AEmplacement) return AEmplacement;
  for (const TLigneAlgorithme& LLigne : CAlgorithmes) {
    if (LLigne.Identifiant != AIdentifiant) continue;
    auto* LAlgo = new TAlgorithmeAvecHachage;
    LAlgo->Identifiant = AIdentifiant;
    if (LLigne.NomHachage) {
      LAlgo->HachageOuvert = ApiCrypto().EVP_MD_fetch(nullptr, LLigne.NomHachage, nullptr);
      if (!LAlgo->HachageOuvert) {
        delete LAlgo;
        throw Exception(FormaterDerniereErreurOpenSsl(SErreurInterneWindows, u"EVP_MD_fetch"));
      }
      LAlgo->Hachage = LAlgo->HachageOuvert;
    } else {
      LAlgo->NomChiffre = LLigne.NomChiffre;
      LAlgo->LongueurBloc = LLigne.LongueurBloc;
    }
    ++FOuvertures;
    AEmplacement = LAlgo;
    return LAlgo;
  }
  throw Exception(ChargerRessource(SPseudoHandleNonGere), {static_cast<unsigned long long>(AIdentifiant)});
}

TypeHandleAlgorithme TCacheHandlesBCrypt::Substituer(TypeHandleAlgorithme AIdentifiant) {
  TAlgorithmeOuvert** LEmplacement = nullptr;
  switch (AIdentifiant) {
    case CAlgoMd5:
      LEmplacement = &FMd5;
      break;
    case CAlgoSha1:
      LEmplacement = &FSha1;
      break;
    case CAlgoSha256:
      LEmplacement = &FSha256;
      break;
    case CAlgoSha384:
      LEmplacement = &FSha384;
      break;
    case CAlgoAesCbc:
      LEmplacement = &FAesCbc;
      break;
    case CAlgo3DesCbc:
      LEmplacement = &F3DesCbc;
      break;
    default:
      throw Exception(ChargerRessource(SPseudoHandleNonGere), {static_cast<unsigned long long>(AIdentifiant)});
  }
  return reinterpret_cast<TypeHandleAlgorithme>(Ouvrir(*LEmplacement, AIdentifiant));
}

TContexteFournisseurCrypto::TContexteFournisseurCrypto() : FContexte(ApiCrypto().OSSL_LIB_CTX_new()) {
  if (!FContexte) throw Exception(FormaterDerniereErreurOpenSsl(SErreurInterneWindows, u"OSSL_LIB_CTX_new"));
}

TContexteFournisseurCrypto::~TContexteFournisseurCrypto() {
  if (FContexte) ApiCrypto().OSSL_LIB_CTX_free(FContexte);
}

TypeHandleAlgorithme HandleAlgorithmeBCrypt(TypeHandleAlgorithme AIdentifiant) {
  // This platform has no pseudo-handles: every identifier is substituted.
  if (EstPseudoHandleAlgorithme(AIdentifiant)) return TSingletonCacheHandlesBCrypt::Substituer(AIdentifiant);
  return AIdentifiant;
}

const TAlgorithmeOuvert& AlgorithmeOuvert(TypeHandleAlgorithme AHandle) {
  TypeHandleAlgorithme LHandle = HandleAlgorithmeBCrypt(AHandle);
  if (LHandle == 0) throw Exception(ChargerRessource(SPseudoHandleNonGere), {0});
  return *reinterpret_cast<const TAlgorithmeOuvert*>(LHandle);
}

void ErreurTailleHachage() { throw Exception(ChargerRessource(STailleHachageInattendue)); }

namespace {
const EVP_MD* HachageDe(TypeHandleAlgorithme AAlgorithme) {
  const TAlgorithmeOuvert& LAlgo = AlgorithmeOuvert(AAlgorithme);
  if (!LAlgo.Hachage) ErreurTailleHachage();  // a cipher has no digest length
  return LAlgo.Hachage;
}

struct TContexteHachage {
  EVP_MD_CTX* Ctx = ApiCrypto().EVP_MD_CTX_new();
  ~TContexteHachage() {
    if (Ctx) ApiCrypto().EVP_MD_CTX_free(Ctx);
  }
};
}  // namespace

uint32_t LongueurHachage(TypeHandleAlgorithme AAlgorithme) {
  int LTaille = ApiCrypto().EVP_MD_get_size(HachageDe(AAlgorithme));
  if (LTaille <= 0) ErreurTailleHachage();
  return static_cast<uint32_t>(LTaille);
}

void CalculerHachage(TypeHandleAlgorithme AAlgorithme, const void* ADonnees, size_t ALongueur, uint8_t* ASortie,
                     size_t ALongueurSortie) {
  if (ALongueurSortie != LongueurHachage(AAlgorithme)) ErreurTailleHachage();
  unsigned int LProduit = 0;
  VerifierOpenSsl(ApiCrypto().EVP_Digest(ADonnees, ALongueur, ASortie, &LProduit, HachageDe(AAlgorithme), nullptr) == 1,
                  SEchecHachage, u"EVP_Digest");
  if (LProduit != ALongueurSortie) ErreurTailleHachage();
}

void CalculerHachageOctets(TypeHandleAlgorithme AAlgorithme, const TBytes& AOctets, uint8_t* ASortie,
                           size_t ALongueurSortie) {
  CalculerHachage(AAlgorithme, AOctets.data(), AOctets.size(), ASortie, ALongueurSortie);
}

void CalculerHachageChaine(TypeHandleAlgorithme AAlgorithme, StringView ATexte, uint8_t* ASortie,
                           size_t ALongueurSortie) {
  // The text may be a secret: its UTF-8 form is wiped.
  const TOctetsSecrets LUtf8 = Utf8Secret(ATexte);
  CalculerHachage(AAlgorithme, LUtf8.data(), LUtf8.size(), ASortie, ALongueurSortie);
}

void CalculerHachageFlux(TypeHandleAlgorithme AAlgorithme, TStream& AFlux, uint8_t* ASortie, size_t ALongueurSortie) {
  if (auto* LMemoire = dynamic_cast<TMemoryStream*>(&AFlux)) {
    CalculerHachage(AAlgorithme, LMemoire->Memory(), static_cast<size_t>(LMemoire->GetSize()), ASortie,
                    ALongueurSortie);
    return;
  }
  if (ALongueurSortie != LongueurHachage(AAlgorithme)) ErreurTailleHachage();
  const EVP_MD* LMd = HachageDe(AAlgorithme);
  // The position is put back however the hashing ends.
  struct TRestaurerPosition {
    TStream& Flux;
    int64_t Position;
    ~TRestaurerPosition() { Flux.SetPosition(Position); }
  } LRestaurer{AFlux, AFlux.GetPosition()};
  AFlux.SetPosition(0);
  int64_t LReste = AFlux.GetSize();

  TContexteHachage LContexte;
  VerifierOpenSsl(LContexte.Ctx && ApiCrypto().EVP_DigestInit_ex(LContexte.Ctx, LMd, nullptr) == 1, SEchecHachage,
                  u"EVP_DigestInit_ex");
  std::vector<uint8_t> LBloc(CTailleBlocHachageFlux);
  while (LReste > 0) {
    const int64_t LAPrendre = std::min<int64_t>(LReste, static_cast<int64_t>(LBloc.size()));
    AFlux.ReadBuffer(LBloc.data(), LAPrendre);
    VerifierOpenSsl(ApiCrypto().EVP_DigestUpdate(LContexte.Ctx, LBloc.data(), static_cast<size_t>(LAPrendre)) == 1,
                    SEchecHachage, u"EVP_DigestUpdate");
    LReste -= LAPrendre;
  }
  unsigned int LProduit = 0;
  VerifierOpenSsl(ApiCrypto().EVP_DigestFinal_ex(LContexte.Ctx, ASortie, &LProduit) == 1, SEchecHachage,
                  u"EVP_DigestFinal_ex");
  if (LProduit != ALongueurSortie) ErreurTailleHachage();
}

namespace {

// RFC 1321: the state of four words, the block of 64 bytes waiting to be processed and the length so far.
class TMd5 {
 public:
  void Ajouter(const uint8_t* AOctets, size_t ALongueur) {
    FLongueur += ALongueur;
    while (ALongueur > 0) {
      const size_t n = std::min(ALongueur, FBloc.size() - FRempli);
      std::memcpy(FBloc.data() + FRempli, AOctets, n);
      FRempli += n;
      AOctets += n;
      ALongueur -= n;
      if (FRempli == FBloc.size()) {
        Traiter(FBloc.data());
        FRempli = 0;
      }
    }
  }
  TypeMd5 Terminer() {
    const uint64_t LBits = FLongueur * 8;
    static constexpr uint8_t CBourrage[64] = {0x80};
    const size_t LReste = FLongueur % 64;
    Ajouter(CBourrage, LReste < 56 ? 56 - LReste : 120 - LReste);
    uint8_t LTaille[8];
    EcrireLE<uint64_t>(LTaille, LBits);
    Ajouter(LTaille, sizeof LTaille);
    TypeMd5 r;
    for (size_t i = 0; i < 4; ++i) EcrireLE<uint32_t>(r.data() + i * 4, FEtat[i]);
    return r;
  }
  // The text hashed may be a secret: nothing of it stays in the state.
  ~TMd5() {
    EffacerMemoire(FBloc.data(), FBloc.size());
    EffacerMemoire(FEtat.data(), sizeof FEtat);
  }

 private:
  void Traiter(const uint8_t* ABloc) {
    static constexpr uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int CDecalages[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t M[16];
    for (size_t i = 0; i < 16; ++i) M[i] = LireLE<uint32_t>(ABloc + i * 4);
    uint32_t a = FEtat[0], b = FEtat[1], c = FEtat[2], d = FEtat[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f = 0;
      int g = 0;
      switch (i / 16) {
        case 0:
          f = (b & c) | (~b & d);
          g = i;
          break;
        case 1:
          f = (d & b) | (~d & c);
          g = (5 * i + 1) % 16;
          break;
        case 2:
          f = b ^ c ^ d;
          g = (3 * i + 5) % 16;
          break;
        default:
          f = c ^ (b | ~d);
          g = (7 * i) % 16;
          break;
      }
      const uint32_t LSomme = a + f + K[i] + M[g];
      a = d;
      d = c;
      c = b;
      b += std::rotl(LSomme, CDecalages[i / 16][i % 4]);
    }
    FEtat[0] += a;
    FEtat[1] += b;
    FEtat[2] += c;
    FEtat[3] += d;
    EffacerMemoire(M, sizeof M);
  }
  std::array<uint32_t, 4> FEtat{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::array<uint8_t, 64> FBloc{};
  size_t FRempli = 0;
  uint64_t FLongueur = 0;
};

}  // namespace

TypeMd5 CalculerMd5Octets(const void* ADonnees, size_t ALongueur) {
  TMd5 LMd5;
  LMd5.Ajouter(static_cast<const uint8_t*>(ADonnees), ALongueur);
  return LMd5.Terminer();
}

TypeMd5 CalculerMd5Chaine(StringView ATexte) {
  // The text may be a secret: its UTF-8 form is wiped.
  const TOctetsSecrets LUtf8 = Utf8Secret(ATexte);
  return CalculerMd5Octets(LUtf8.data(), LUtf8.size());
}

TypeMd5 CalculerMd5Flux(TStream& AFlux) {
  TypeMd5 r;
  CalculerHachageFlux(CAlgoMd5, AFlux, r.data(), r.size());
  return r;
}

TypeSha256 CalculerSha256Octets(const TBytes& AOctets) {
  TypeSha256 r;
  CalculerHachageOctets(CAlgoSha256, AOctets, r.data(), r.size());
  return r;
}

TypeSha256 CalculerSha256Chaine(StringView ATexte) {
  TypeSha256 r;
  CalculerHachageChaine(CAlgoSha256, ATexte, r.data(), r.size());
  return r;
}

String Md5EnHexa(const TypeMd5& AValeur) { return OctetsEnHexa(AValeur.data(), AValeur.size()); }
String Sha256EnHexa(const TypeSha256& AValeur) { return OctetsEnHexa(AValeur.data(), AValeur.size()); }
String EmpreinteSha1EnHexa(const TypeEmpreinteSha1& AValeur) {
  return OctetsEnHexa(AValeur.Valeur.data(), AValeur.Valeur.size());
}

TypeEmpreinteSha1 EmpreinteSha1DepuisHexa(StringView ATexte) {
  TypeEmpreinteSha1 r;
  HexaEnOctets(ATexte, r.Valeur.data(), r.Valeur.size());
  return r;
}

bool MemeSha256(const TypeSha256& A, const TypeSha256& B) { return A == B; }

namespace {
// Windows-1252 at 0x80-0x9F; the rest of the page is Latin-1.
constexpr char16_t CPage1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint8_t OctetAnsi(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (int i = 0; i < 32; ++i)
    if (CPage1252[i] != 0 && CPage1252[i] == c) return static_cast<uint8_t>(0x80 + i);
  return '?';
}
}  // namespace

String Base64DeChaineAnsi(StringView ATexte) {
  std::string LOctets;
  LOctets.reserve(ATexte.size());
  for (char16_t c : ATexte) LOctets.push_back(static_cast<char>(OctetAnsi(c)));
  std::string LSortie(4 * ((LOctets.size() + 2) / 3) + 1, '\0');
  int n = ApiCrypto().EVP_EncodeBlock(reinterpret_cast<unsigned char*>(LSortie.data()),
                                      reinterpret_cast<const unsigned char*>(LOctets.data()),
                                      static_cast<int>(LOctets.size()));
  LSortie.resize(static_cast<size_t>(n));
  return AsciiVersChaine(LSortie);
}
