// Ciphers: AES and triple DES in CBC mode, RSA-OAEP over a certificate's keys.
//
// Every cipher is an IChiffreur. The symmetric classes add PKCS #7 padding and
// start every call from the configured IV (calls never chain). Two start-up
// tests fix, once per process, which implementation is trusted:
// TesterChiffreurAes (IV-less ciphers then take the legacy class) and
// TesterChiffreurCertificat (certificate keys then take the legacy path).
//
//   TRef<IChiffreur> LChiffreur = CreerChiffreurAesDepuisMotDePasse(u"phrase");
//   TBytes LChiffre = LChiffreur->Chiffrer(LClair);
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string_view>

#include "Certificats.h"
#include "KVCryptExcept.h"

inline constexpr TChaineRessource SEchecOperationChiffrement{u"Échec de l'opération de chiffrement"};
inline constexpr TChaineRessource SCertificatNonChiffrement{u"Ce certificat n'est pas un certificat de chiffrement."};

// A part of the clear bytes, where it lies (ChiffrerParties).
using TPartieClaire = std::basic_string_view<uint8_t>;

struct IChiffreur : IInterface {
  ORVIK_INTERFACE(IChiffreur, IInterface, "{2D6F8A13-5C47-4E9B-B0A2-7E1D3F95C864}")
  virtual TBytes Chiffrer(const void* ASource, size_t ALongueur) = 0;
  virtual TBytes Chiffrer(const TBytes& ASource) = 0;
  virtual bool PeutDechiffrer() = 0;
  virtual bool EssayerDechiffrer(const void* ASource, size_t ALongueur, TBytes& AClair) = 0;
  virtual bool EssayerDechiffrer(const TBytes& ASource, TBytes& AClair) = 0;
  virtual TBytes Dechiffrer(const void* ASource, size_t ALongueur) = 0;
  virtual TBytes Dechiffrer(const TBytes& ASource) = 0;
  virtual bool Verifier(const TBytes& AClair, const TBytes& AChiffre) = 0;
  virtual void VerifierSinonErreur(const TBytes& AClair, const TBytes& AChiffre) = 0;
};

struct IGestionBourrageChiffrementCertificat : IInterface {
  ORVIK_INTERFACE(IGestionBourrageChiffrementCertificat, IInterface, "{93B1E5C2-6A0F-4D78-8C3E-1F2A4B6D9E05}")
  virtual const TInfoBourrageChiffrement* InfoBourrageChiffrement() = 0;
  virtual uint32_t FlagsChiffrement() = 0;
  virtual const TInfoBourrageChiffrement* InfoBourrageDechiffrement() = 0;
  virtual uint32_t FlagsDechiffrement() = 0;
  virtual uint32_t FlagsCryptoApi() = 0;
};

// The base of every cipher: the three operations of a class; the rest of the
// interface is built on them.
class TChiffreur : public TImplemente<TObjetInterfacable, IChiffreur> {
 public:
  TChiffreur() : TImplemente(true) {}
  using IChiffreur::Chiffrer;
  using IChiffreur::EssayerDechiffrer;
  TBytes Chiffrer(const TBytes& ASource) override { return Chiffrer(ASource.data(), ASource.size()); }
  bool EssayerDechiffrer(const TBytes& ASource, TBytes& AClair) override;
  TBytes Dechiffrer(const void* ASource, size_t ALongueur) override;
  TBytes Dechiffrer(const TBytes& ASource) override;
  bool Verifier(const TBytes& AClair, const TBytes& AChiffre) override;
  void VerifierSinonErreur(const TBytes& AClair, const TBytes& AChiffre) override;
  // In place (ChiffrerEnPlace below); these defaults go through a copy.
  virtual void ChiffrerEnPlace(TBytes& AOctets, size_t ADebut);
  virtual bool EssayerDechiffrerEnPlace(TBytes& AOctets, size_t ADebut);
  // From parts (ChiffrerParties below); this default gathers them first.
  virtual void ChiffrerParties(std::span<const TPartieClaire> AParties, TBytes& AOctets);
};

// The bytes of AOctets from ADebut on enciphered where they lie: AOctets grows
// by the padding only (reserve that room first and nothing moves). The
// symmetric ciphers work in place; any other cipher goes through a copy.
void ChiffrerEnPlace(IChiffreur* AChiffreur, TBytes& AOctets, size_t ADebut);
// The bytes of AOctets from ADebut on deciphered where they lie, AOctets cut
// to the end of the clear bytes; false (the bytes from ADebut on wiped) when
// they do not decipher.
bool EssayerDechiffrerEnPlace(IChiffreur* AChiffreur, TBytes& AOctets, size_t ADebut);

// The parts' bytes, one after the other, enciphered as one run and appended to
// AOctets, which grows by the enciphered length only (reserve that room first
// and nothing moves): the same bytes as Chiffrer of the parts put together. The
// symmetric ciphers read each part where it lies and write straight behind
// AOctets (no gathering copy); any other cipher gathers them first. The parts
// must not lie in AOctets.
void ChiffrerParties(IChiffreur* AChiffreur, std::span<const TPartieClaire> AParties, TBytes& AOctets);

// A CBC run enciphered or deciphered a piece at a time, with the padding of
// the one-shot calls (PKCS #7): the same bytes as Chiffrer or Dechiffrer of
// the whole run. Made by CommencerFlux for the symmetric ciphers only.
class TFluxChiffre {
 public:
  virtual ~TFluxChiffre() = default;
  // Enciphering: the clear bytes follow those before; the whole blocks done
  // are written at ASortie (room for ALongueur + one block), their count returned.
  virtual size_t Chiffrer(const uint8_t* AClair, size_t ALongueur, uint8_t* ASortie) = 0;
  // The padding and the last blocks, written at ASortie (room for two blocks).
  virtual size_t FinirChiffrement(uint8_t* ASortie) = 0;
  // Deciphering in place of whole blocks that follow those before (never the
  // last block of the run, which FinirDechiffrement takes); false when it fails.
  virtual bool Dechiffrer(uint8_t* AOctets, size_t ALongueur) = 0;
  // The end of the run in place (whole blocks, one at least); false when it
  // does not decipher, else the clear bytes' count, the padding off.
  virtual bool FinirDechiffrement(uint8_t* AOctets, size_t ALongueur, size_t& AClairs) = 0;
  virtual size_t LongueurBloc() const = 0;
};
// Nil when the cipher is not a symmetric one.
std::unique_ptr<TFluxChiffre> CommencerFlux(IChiffreur* AChiffreur, bool AChiffrement);

// Process-wide choice made by TesterChiffreurAes.
bool UtiliserCryptoApiSansIV();
void DefinirUtiliserCryptoApiSansIV(bool AValeur);

// The legacy class (zero IV, the thread's legacy context) and the modern one.
TRef<IChiffreur> CreerChiffreurSymetriqueCapi(TypeHandleAlgorithme AAlgorithme, const TBytes& ACle);
TRef<IChiffreur> CreerChiffreurSymetriqueCng(TypeHandleAlgorithme AAlgorithme, const TBytes& ACle, const TBytes& AIV);
TRef<IChiffreur> CreerChiffreurSymetrique(TypeHandleAlgorithme AAlgorithme, const TBytes& ACle, const TBytes& AIV);
TRef<IChiffreur> CreerChiffreurAes(const TBytes& ACle, const TBytes& AIV);
// SHA-384 of the bytes: key = bytes 0-31 (AES-256), IV = bytes 32-47.
TRef<IChiffreur> CreerChiffreurAesDepuisOctets(const TBytes& AOctets);
TRef<IChiffreur> CreerChiffreurAesDepuisMotDePasse(StringView ATexte);
// The AES cipher of a key and IV received masked (the serialised cipher's form).
TRef<IChiffreur> CreerChiffreurAesDepuisMasques(const TBytes& ACleMasquee, const TBytes& AIVMasque);
void GenererOctetsAleatoires(void* ATampon, size_t ALongueur);

TRef<IGestionBourrageChiffrementCertificat> CreerGestionBourrageOaep(StringView AAlgoHachage);
TRef<IChiffreur> CreerChiffreurCertificat(ICertificat* ACertificat,
                                          IGestionBourrageChiffrementCertificat* AGestionBourrage);
TRef<IChiffreur> CreerChiffreurCertificatOaep(ICertificat* ACertificat);

// Start-up tests (run once, on the main thread, before other threads use ciphers).
void TesterChiffreurAes();
void TesterChiffreurCertificat();
