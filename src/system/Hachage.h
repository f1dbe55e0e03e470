// Hashes, the per-thread algorithm cache and the legacy key context.
//
// Algorithms are named by our identifiers (the values below): every
// hash and symmetric cipher call goes through HandleAlgorithmeBCrypt, which
// turns an identifier into the calling thread's opened algorithm (an OpenSSL
// algorithm fetched once per thread). Any value whose low four bits are not 1
// is taken as an already opened handle and passes unchanged.
//
//   uint8_t LEmpreinte[32];
//   CalculerHachageChaine(CAlgoSha256, u"été", LEmpreinte, sizeof LEmpreinte);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "SingletonParThread.h"
#include "base/Chaine.h"
#include "base/ChaineRessource.h"

class TStream;
struct ossl_lib_ctx_st;
struct evp_md_st;
struct evp_cipher_st;

using TypeHandleAlgorithme = uintptr_t;

inline constexpr TypeHandleAlgorithme CAlgoMd5 = 0x21;
inline constexpr TypeHandleAlgorithme CAlgoSha1 = 0x31;
inline constexpr TypeHandleAlgorithme CAlgoSha256 = 0x41;
inline constexpr TypeHandleAlgorithme CAlgoSha384 = 0x51;
inline constexpr TypeHandleAlgorithme CAlgo3DesCbc = 0x141;
inline constexpr TypeHandleAlgorithme CAlgoAesCbc = 0x1A1;

inline constexpr TChaineRessource SPseudoHandleNonGere{
    u"Le pseudo-handle cryptographique %x n'est pas géré sur ce système"};
inline constexpr TChaineRessource STailleHachageInattendue{u"La valeur de hachage n'a pas la taille attendue"};

constexpr bool EstPseudoHandleAlgorithme(TypeHandleAlgorithme AIdentifiant) { return (AIdentifiant & 15) == 1; }

// One opened algorithm: a digest or a cipher (CBC), with the identifier it stands for.
struct TAlgorithmeOuvert {
  TypeHandleAlgorithme Identifiant = 0;
  const evp_md_st* Hachage = nullptr;  // set for the hash rows
  const char* NomChiffre = nullptr;    // set for the cipher rows: "AES" or "3DES"
  uint32_t LongueurBloc = 0;           // cipher rows
};

class TCacheHandlesBCrypt {
 public:
  TCacheHandlesBCrypt() = default;
  ~TCacheHandlesBCrypt();
  TCacheHandlesBCrypt(const TCacheHandlesBCrypt&) = delete;
  TCacheHandlesBCrypt& operator=(const TCacheHandlesBCrypt&) = delete;

  // The cached opened algorithm for the identifier, opened on first request.
  TypeHandleAlgorithme Substituer(TypeHandleAlgorithme AIdentifiant);
  // How many algorithms this cache opened (for tests).
  int NombreOuvertures() const noexcept { return FOuvertures; }

 private:
  TAlgorithmeOuvert* Ouvrir(TAlgorithmeOuvert*& AEmplacement, TypeHandleAlgorithme AIdentifiant);
  TAlgorithmeOuvert* FMd5 = nullptr;
  TAlgorithmeOuvert* FSha1 = nullptr;
  TAlgorithmeOuvert* FSha256 = nullptr;
  TAlgorithmeOuvert* FSha384 = nullptr;
  TAlgorithmeOuvert* FAesCbc = nullptr;
  TAlgorithmeOuvert* F3DesCbc = nullptr;
  int FOuvertures = 0;
};

class TSingletonCacheHandlesBCrypt : public TSingletonParThread_<TCacheHandlesBCrypt, TSingletonCacheHandlesBCrypt> {
 public:
  static TypeHandleAlgorithme Substituer(TypeHandleAlgorithme AIdentifiant) { return Get().Substituer(AIdentifiant); }
};

// The legacy key path's context: one OpenSSL library context per thread.
class TContexteFournisseurCrypto {
 public:
  TContexteFournisseurCrypto();
  ~TContexteFournisseurCrypto();
  TContexteFournisseurCrypto(const TContexteFournisseurCrypto&) = delete;
  TContexteFournisseurCrypto& operator=(const TContexteFournisseurCrypto&) = delete;
  ossl_lib_ctx_st* Contexte() const noexcept { return FContexte; }

 private:
  ossl_lib_ctx_st* FContexte;
};

class TSingletonFournisseurCryptoMS
    : public TSingletonParThread_<TContexteFournisseurCrypto, TSingletonFournisseurCryptoMS> {
 public:
  // The calling thread's context, made on first use; a failure raises the system-error pattern.
  static ossl_lib_ctx_st* GetContexte() { return Initialiser().Contexte(); }
  static TContexteFournisseurCrypto& Initialiser() { return Get(); }
};

// The thread's opened algorithm for an identifier; an opened handle passes unchanged.
TypeHandleAlgorithme HandleAlgorithmeBCrypt(TypeHandleAlgorithme AIdentifiant);
// The opened algorithm behind a handle (after HandleAlgorithmeBCrypt).
const TAlgorithmeOuvert& AlgorithmeOuvert(TypeHandleAlgorithme AHandle);

[[noreturn]] void ErreurTailleHachage();

struct TypeEmpreinteSha1 {
  std::array<uint8_t, 20> Valeur{};
  friend bool operator==(const TypeEmpreinteSha1&, const TypeEmpreinteSha1&) = default;
};
using TValeurEmpreinteSha1 = std::array<uint8_t, 20>;

template <>
struct std::hash<TypeEmpreinteSha1> {
  size_t operator()(const TypeEmpreinteSha1& e) const noexcept {
    size_t h = 0;
    for (int i = 0; i < 8; ++i) h = h << 8 | e.Valeur[i];
    return h;
  }
};

uint32_t LongueurHachage(TypeHandleAlgorithme AAlgorithme);
void CalculerHachage(TypeHandleAlgorithme AAlgorithme, const void* ADonnees, size_t ALongueur, uint8_t* ASortie,
                     size_t ALongueurSortie);
void CalculerHachageOctets(TypeHandleAlgorithme AAlgorithme, const TBytes& AOctets, uint8_t* ASortie,
                           size_t ALongueurSortie);
void CalculerHachageChaine(TypeHandleAlgorithme AAlgorithme, StringView ATexte, uint8_t* ASortie,
                           size_t ALongueurSortie);
// The whole content of the stream, whatever its position: a memory stream at
// once, any other read in blocks of at most CTailleBlocHachageFlux bytes with
// its position restored, also on failure.
void CalculerHachageFlux(TypeHandleAlgorithme AAlgorithme, TStream& AFlux, uint8_t* ASortie, size_t ALongueurSortie);
inline constexpr size_t CTailleBlocHachageFlux = 16384;

using TypeMd5 = std::array<uint8_t, 16>;
using TypeSha256 = std::array<uint8_t, 32>;
// MD5 (RFC 1321) computed here, without OpenSSL: the names of files and objects that other processes
// share are made of it at start-up, and OpenSSL's initialisation costs a start some 3 MB and a few
// milliseconds. The same bytes as CalculerHachage(CAlgoMd5, ...).
TypeMd5 CalculerMd5Octets(const void* ADonnees, size_t ALongueur);
// The MD5 of the text's UTF-8 form (CalculerMd5Octets).
TypeMd5 CalculerMd5Chaine(StringView ATexte);
TypeMd5 CalculerMd5Flux(TStream& AFlux);
TypeSha256 CalculerSha256Octets(const TBytes& AOctets);
TypeSha256 CalculerSha256Chaine(StringView ATexte);

String Md5EnHexa(const TypeMd5& AValeur);
String Sha256EnHexa(const TypeSha256& AValeur);
String EmpreinteSha1EnHexa(const TypeEmpreinteSha1& AValeur);
// 40 upper-case hexadecimal digits; EConvertError "Valeur héxadécimale incorrecte" otherwise.
TypeEmpreinteSha1 EmpreinteSha1DepuisHexa(StringView ATexte);
bool MemeSha256(const TypeSha256& A, const TypeSha256& B);

// Base64 (RFC 4648, padded, one line) of the text's bytes in the ANSI code page
// (Windows-1252; a character outside it becomes "?").
String Base64DeChaineAnsi(StringView ATexte);
