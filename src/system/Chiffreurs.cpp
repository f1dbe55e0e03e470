/*
 * Builds ciphers behind IChiffreur: AES and triple DES in CBC mode through OpenSSL, and
 * certificate ciphers that leave the key operations to the certificate. The symmetric cipher keeps
 * one keyed context per direction and rewinds it to the IV at each call, while CommencerFlux gives
 * out runs on their own copies of those contexts. The in-place functions use a cipher's own
 * version when it derives from TChiffreur and otherwise go through a copy. The factories check
 * algorithm, key and IV sizes, and a process-wide switch, which the AES self-test can turn on,
 * picks the OpenSSL library context when no IV is given.
 */
#include "Chiffreurs.h"

#include <cstring>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "OpenSslDiffere.h"
#include "base/ConstantesProtocole.h"
#include "base/Exceptions.h"
#include "base/GrandsBlocs.h"
#include "base/TexteSecret.h"

namespace {

// Read when a symmetric cipher is created, so a change affects later ciphers and not those already
// built. It is atomic because it is shared by the whole process.
std::atomic<bool> GUtiliserCryptoApiSansIV{false};

[[noreturn]] void ErreurChiffrement() { throw EExceptionChiffrement(ChargerRessource(SEchecOperationChiffrement)); }

// The OpenSSL cipher for an identifier and a key length; nullptr when unsupported.
const char* NomChiffreOpenSsl(const TAlgorithmeOuvert& AAlgo, size_t ALongueurCle) {
  // The key length picks the AES variant. A length outside 16, 24 and 32 leaves the switch without
  // a match and ends at nullptr, as does a 3DES key that is not 24 bytes; callers turn that into
  // an exception.
  if (AAlgo.NomChiffre && std::string_view(AAlgo.NomChiffre) == "AES") {
    switch (ALongueurCle) {
      case 16:
        return "AES-128-CBC";
      case 24:
        return "AES-192-CBC";
      case 32:
        return "AES-256-CBC";
    }
  } else if (AAlgo.NomChiffre && std::string_view(AAlgo.NomChiffre) == "3DES" && ALongueurCle == 24) {
    return "DES-EDE3-CBC";
  }
  return nullptr;
}

// One run of a symmetric cipher, on a copy of its keyed context, without
// OpenSSL's padding (added and checked here, so that deciphering in place
// never shifts the bytes: a held-back block would).
class TFluxSymetrique : public TFluxChiffre {
 public:
  TFluxSymetrique(EVP_CIPHER_CTX* AModele, const TBytes& AIV, uint32_t ALongueurBloc, bool AChiffrement)
      : FLongueurBloc(ALongueurBloc), FContexte(ApiCrypto().EVP_CIPHER_CTX_new()) {
    // The copy brings the key along, so the init passes no cipher and no key and only sets the IV
    // again. Padding is turned off last, on the copy, which leaves the model context as it was.
    const bool ok =
        FContexte && ApiCrypto().EVP_CIPHER_CTX_copy(FContexte, AModele) == 1 &&
        (AChiffrement ? ApiCrypto().EVP_EncryptInit_ex(FContexte, nullptr, nullptr, nullptr, AIV.data())
                      : ApiCrypto().EVP_DecryptInit_ex(FContexte, nullptr, nullptr, nullptr, AIV.data())) == 1 &&
        ApiCrypto().EVP_CIPHER_CTX_set_padding(FContexte, 0) == 1;
    if (!ok) {
      // The destructor does not run when a constructor throws, so the context is freed here.
      // OpenSSL accepts a null context in this call.
      ApiCrypto().EVP_CIPHER_CTX_free(FContexte);
      ErreurChiffrement();
    }
  }
  ~TFluxSymetrique() override {
    if (FContexte) ApiCrypto().EVP_CIPHER_CTX_free(FContexte);
  }
  TFluxSymetrique(const TFluxSymetrique&) = delete;
  TFluxSymetrique& operator=(const TFluxSymetrique&) = delete;

  // Returns the bytes written, which can differ from ALongueur because OpenSSL keeps a partial
  // block for the next call: with 16-byte blocks, a first call of 20 bytes writes 16 and holds 4.
  // ASortie therefore needs room for up to one block more than the input. The length limit comes
  // from OpenSSL's int parameter.
  size_t Chiffrer(const uint8_t* AClair, size_t ALongueur, uint8_t* ASortie) override {
    if (ALongueur > size_t(INT32_MAX)) ErreurChiffrement();
    int n = 0;
    VerifierOpenSslChiffrement(ALongueur == 0 || ApiCrypto().EVP_EncryptUpdate(FContexte, ASortie, &n, AClair,
                                                                               static_cast<int>(ALongueur)) == 1,
                               SChiffrementImpossible, u"EVP_EncryptUpdate");
    FClairs += ALongueur;
    return static_cast<size_t>(n);
  }
  size_t FinirChiffrement(uint8_t* ASortie) override {
    uint8_t LBourrage[32];
    // Completes the held block: after 20 clear bytes and 16-byte blocks, 12 bytes of value 12 are
    // added and one block comes out. After an exact multiple, or no bytes at all, a whole block of
    // padding is added, so that the reader finds a padding length in every case.
    const size_t LNombre = FLongueurBloc - FClairs % FLongueurBloc;
    std::memset(LBourrage, static_cast<int>(LNombre), LNombre);
    int n1 = 0, n2 = 0;
    const bool ok = ApiCrypto().EVP_EncryptUpdate(FContexte, ASortie, &n1, LBourrage, static_cast<int>(LNombre)) == 1 &&
                    ApiCrypto().EVP_EncryptFinal_ex(FContexte, ASortie + n1, &n2) == 1;
    VerifierOpenSslChiffrement(ok, SChiffrementImpossible, u"EVP_EncryptFinal_ex");
    return static_cast<size_t>(n1 + n2);
  }
  bool Dechiffrer(uint8_t* AOctets, size_t ALongueur) override {
    // Only whole blocks are accepted. With padding off, OpenSSL then returns as many bytes as it
    // reads, which is what makes working in place possible; the check on n below confirms it.
    if (ALongueur % FLongueurBloc || ALongueur > size_t(INT32_MAX)) return false;
    int n = 0;
    if (ALongueur &&
        (ApiCrypto().EVP_DecryptUpdate(FContexte, AOctets, &n, AOctets, static_cast<int>(ALongueur)) != 1 ||
         static_cast<size_t>(n) != ALongueur)) {
      // The caller only gets false, so the error queue is emptied to keep this failure from being
      // reported by a later, unrelated OpenSSL call.
      ApiCrypto().ERR_clear_error();
      return false;
    }
    return true;
  }
  // To be called for the last run, which must hold at least one block since the padding is there.
  // AClairs is set only on success: a 16-byte run ending in five bytes of value 5 gives 11.
  bool FinirDechiffrement(uint8_t* AOctets, size_t ALongueur, size_t& AClairs) override {
    if (ALongueur == 0 || !Dechiffrer(AOctets, ALongueur)) return false;
    // PKCS #7: the last byte says how many bytes of that value end the run.
    const size_t v = AOctets[ALongueur - 1];
    bool ok = v >= 1 && v <= FLongueurBloc;
    for (size_t k = 1; ok && k <= v; ++k) ok = AOctets[ALongueur - k] == v;
    if (!ok) {
      // The run is already deciphered at this point, so it is wiped before reporting failure.
      EffacerMemoire(AOctets, ALongueur);
      return false;
    }
    AClairs = ALongueur - v;
    return true;
  }
  size_t LongueurBloc() const override { return FLongueurBloc; }

 private:
  size_t FLongueurBloc;
  EVP_CIPHER_CTX* FContexte;
  // Clear bytes passed to Chiffrer so far; only its remainder by the block length matters, for the
  // final padding.
  size_t FClairs = 0;
};

// AES or triple DES in CBC mode with PKCS #7 padding. The key is held only by
// the two keyed OpenSSL contexts; every call restarts from the IV.
class TChiffreurSymetrique : public TChiffreur {
 public:
  using TChiffreur::Chiffrer;
  using TChiffreur::EssayerDechiffrer;
  TChiffreurSymetrique(ossl_lib_ctx_st* ALibrairie, const char* ANomChiffre, uint32_t ALongueurBloc, const TBytes& ACle,
                       const TBytes& AIV)
      : FLongueurBloc(ALongueurBloc), FIV(ALongueurBloc, 0) {
    // Without an IV the zero-filled block set above stays in use. A given IV must be exactly one
    // block long, because OpenSSL reads it through a bare pointer.
    if (!AIV.empty()) {
      if (AIV.size() != ALongueurBloc) ErreurChiffrement();
      FIV = AIV;
    }
    EVP_CIPHER* LChiffre = ApiCrypto().EVP_CIPHER_fetch(ALibrairie, ANomChiffre, nullptr);
    FChiffrer = ApiCrypto().EVP_CIPHER_CTX_new();
    FDechiffrer = ApiCrypto().EVP_CIPHER_CTX_new();
    // Block and key sizes are compared before the inits, which take the key with no length and
    // would read past a shorter one.
    const bool ok = LChiffre && FChiffrer && FDechiffrer &&
                    ApiCrypto().EVP_CIPHER_get_block_size(LChiffre) == static_cast<int>(ALongueurBloc) &&
                    ApiCrypto().EVP_CIPHER_get_key_length(LChiffre) == static_cast<int>(ACle.size()) &&
                    ApiCrypto().EVP_EncryptInit_ex(FChiffrer, LChiffre, nullptr, ACle.data(), FIV.data()) == 1 &&
                    ApiCrypto().EVP_DecryptInit_ex(FDechiffrer, LChiffre, nullptr, ACle.data(), FIV.data()) == 1;
    // The contexts hold their own reference to the cipher, so the fetched one can be released on
    // success and on failure alike.
    ApiCrypto().EVP_CIPHER_free(LChiffre);
    if (!ok) {
      Liberer_();
      throw EExceptionChiffrement(FormaterDerniereErreurOpenSsl(SErreurInterneWindows, u"EVP_CipherInit_ex"));
    }
  }
  ~TChiffreurSymetrique() override { Liberer_(); }

  TBytes Chiffrer(const void* ASource, size_t ALongueur) override {
    // Padding always adds 1 byte to a whole block: with 16-byte blocks, 20 bytes give 32 and 16
    // give 32 as well.
    const size_t LAttendu = FLongueurBloc * (ALongueur / FLongueurBloc + 1);
    TBytes r(LAttendu, 0);
    int n1 = 0, n2 = 0;
    // Null cipher and key keep those already in the context; only the IV is set again. This also
    // drops a partial block left by an earlier call that failed, so calls do not depend on each
    // other.
    const bool ok = ApiCrypto().EVP_EncryptInit_ex(FChiffrer, nullptr, nullptr, nullptr, FIV.data()) == 1 &&
                    ApiCrypto().EVP_EncryptUpdate(FChiffrer, r.data(), &n1, static_cast<const unsigned char*>(ASource),
                                                  static_cast<int>(ALongueur)) == 1 &&
                    ApiCrypto().EVP_EncryptFinal_ex(FChiffrer, r.data() + n1, &n2) == 1;
    VerifierOpenSslChiffrement(ok, SChiffrementImpossible, u"EVP_EncryptUpdate");
    if (static_cast<size_t>(n1 + n2) != LAttendu) ErreurChiffrement();
    return r;
  }

  bool PeutDechiffrer() override { return true; }

  // OpenSSL reads and writes the same bytes (output and input exactly the
  // same, never shifted); the padding block goes after them.
  void ChiffrerEnPlace(TBytes& AOctets, size_t ADebut) override {
    if (ADebut > AOctets.size()) ErreurChiffrement();
    const size_t LLongueur = AOctets.size() - ADebut;
    // Leaves room for the padding block, so that the enciphered length also fits in an int.
    if (LLongueur > size_t(INT32_MAX) - FLongueurBloc) ErreurChiffrement();
    const size_t LAttendu = FLongueurBloc * (LLongueur / FLongueurBloc + 1);
    // The room for padding is added before p is taken, since growing the buffer may move it. Bytes
    // before ADebut are left as they are.
    AOctets.append(LAttendu - LLongueur, 0);
    uint8_t* p = AOctets.data() + ADebut;
    int n1 = 0, n2 = 0;
    const bool ok = ApiCrypto().EVP_EncryptInit_ex(FChiffrer, nullptr, nullptr, nullptr, FIV.data()) == 1 &&
                    ApiCrypto().EVP_EncryptUpdate(FChiffrer, p, &n1, p, static_cast<int>(LLongueur)) == 1 &&
                    ApiCrypto().EVP_EncryptFinal_ex(FChiffrer, p + n1, &n2) == 1;
    VerifierOpenSslChiffrement(ok, SChiffrementImpossible, u"EVP_EncryptUpdate");
    if (static_cast<size_t>(n1 + n2) != LAttendu) ErreurChiffrement();
  }

  // Each part goes through the update where it lies (the context carries a partial block from one to the next).
  void ChiffrerParties(std::span<const TPartieClaire> AParties, TBytes& AOctets) override {
    size_t LLongueur = 0;
    for (const TPartieClaire& p : AParties) {
      // LLongueur never exceeds INT32_MAX less one block, so this subtraction cannot wrap and the
      // sum stays within an int.
      if (p.size() > size_t(INT32_MAX) - FLongueurBloc - LLongueur) ErreurChiffrement();
      LLongueur += p.size();
    }
    const size_t LAttendu = FLongueurBloc * (LLongueur / FLongueurBloc + 1);
    const size_t LDebut = AOctets.size();
    // The buffer grows once, before d is taken, so that d stays valid through the loop. The parts
    // must not point into AOctets, since growing it may move the bytes they refer to.
    AgrandirSansRemplir(AOctets, LDebut + LAttendu);
    uint8_t* d = AOctets.data() + LDebut;
    size_t LEcrits = 0;
    bool ok = ApiCrypto().EVP_EncryptInit_ex(FChiffrer, nullptr, nullptr, nullptr, FIV.data()) == 1;
    for (const TPartieClaire& p : AParties) {
      if (!ok) break;
      if (p.empty()) continue;
      int n = 0;
      ok = ApiCrypto().EVP_EncryptUpdate(FChiffrer, d + LEcrits, &n, p.data(), static_cast<int>(p.size())) == 1;
      // Output lags behind input by the partial block: with 16-byte blocks, two parts of 10 bytes
      // write 0 then 16, and the final step writes the last 16, which makes the 32 expected.
      LEcrits += static_cast<size_t>(n);
    }
    int n2 = 0;
    ok = ok && ApiCrypto().EVP_EncryptFinal_ex(FChiffrer, d + LEcrits, &n2) == 1;
    // On failure the buffer goes back to its starting length before either check throws, so the
    // caller does not keep a half-written value.
    if (!ok || LEcrits + static_cast<size_t>(n2) != LAttendu) AOctets.resize(LDebut);
    VerifierOpenSslChiffrement(ok, SChiffrementImpossible, u"EVP_EncryptUpdate");
    if (LEcrits + static_cast<size_t>(n2) != LAttendu) ErreurChiffrement();
  }

  bool EssayerDechiffrerEnPlace(TBytes& AOctets, size_t ADebut) override {
    if (ADebut > AOctets.size() || AOctets.size() - ADebut > size_t(INT32_MAX)) return false;
    uint8_t* p = AOctets.data() + ADebut;
    const size_t LLongueur = AOctets.size() - ADebut;
    int n1 = 0, n2 = 0;
    // The last block is held back by the update and written by the final step, within the bytes read.
    const bool ok = ApiCrypto().EVP_DecryptInit_ex(FDechiffrer, nullptr, nullptr, nullptr, FIV.data()) == 1 &&
                    ApiCrypto().EVP_DecryptUpdate(FDechiffrer, p, &n1, p, static_cast<int>(LLongueur)) == 1 &&
                    ApiCrypto().EVP_DecryptFinal_ex(FDechiffrer, p + n1, &n2) == 1;
    // After a failed pass the bytes from ADebut may be partly deciphered, so they are wiped; the
    // buffer keeps its length. The early return above touches nothing. On success the buffer is
    // cut to the clear length, without the padding.
    if (!ok || static_cast<size_t>(n1 + n2) > LLongueur) {
      EffacerMemoire(p, LLongueur);
      ApiCrypto().ERR_clear_error();
      return false;
    }
    AOctets.resize(ADebut + static_cast<size_t>(n1 + n2));
    return true;
  }

  bool EssayerDechiffrer(const void* ASource, size_t ALongueur, TBytes& AClair) override {
    AClair.clear();
    // One block more than the input, the room OpenSSL asks for when deciphering with padding on.
    // The result is moved into AClair at the end, so AClair stays empty on failure and no second
    // clear copy is made.
    TBytes r(ALongueur + FLongueurBloc, 0);
    int n1 = 0, n2 = 0;
    const bool ok =
        ApiCrypto().EVP_DecryptInit_ex(FDechiffrer, nullptr, nullptr, nullptr, FIV.data()) == 1 &&
        ApiCrypto().EVP_DecryptUpdate(FDechiffrer, r.data(), &n1, static_cast<const unsigned char*>(ASource),
                                      static_cast<int>(ALongueur)) == 1 &&
        ApiCrypto().EVP_DecryptFinal_ex(FDechiffrer, r.data() + n1, &n2) == 1;
    if (!ok) {
      EffacerMemoire(r.data(), r.size());
      ApiCrypto().ERR_clear_error();
      return false;
    }
    r.resize(static_cast<size_t>(n1 + n2));
    AClair = std::move(r);
    return true;
  }

  // Each run copies the context for its direction, so several can be open at once and the cipher's
  // own calls do not disturb them. The direction must match the model, as each context is keyed
  // for one of them.
  std::unique_ptr<TFluxChiffre> Flux(bool AChiffrement) {
    return std::make_unique<TFluxSymetrique>(AChiffrement ? FChiffrer : FDechiffrer, FIV, FLongueurBloc, AChiffrement);
  }

 private:
  // Serves both the destructor and the constructor's failure path, where some contexts may be
  // null; OpenSSL ignores those.
  void Liberer_() {
    ApiCrypto().EVP_CIPHER_CTX_free(FChiffrer);
    ApiCrypto().EVP_CIPHER_CTX_free(FDechiffrer);
    FChiffrer = FDechiffrer = nullptr;
  }
  uint32_t FLongueurBloc;
  TBytes FIV;
  EVP_CIPHER_CTX* FChiffrer = nullptr;
  EVP_CIPHER_CTX* FDechiffrer = nullptr;
};

// Supplies OAEP parameters in two forms, a structure with flags and the CryptoAPI flag. Both
// directions return the same FInfo, so the hash always matches, and the pointer is valid only
// while this object lives.
class TGestionBourrageOaep : public TImplemente<TObjetInterfacable, IGestionBourrageChiffrementCertificat> {
 public:
  explicit TGestionBourrageOaep(StringView AAlgo) : TImplemente(true) { FInfo.AlgorithmeHachage = String(AAlgo); }
  const TInfoBourrageChiffrement* InfoBourrageChiffrement() override { return &FInfo; }
  uint32_t FlagsChiffrement() override { return BCRYPT_PAD_OAEP; }
  const TInfoBourrageChiffrement* InfoBourrageDechiffrement() override { return &FInfo; }
  uint32_t FlagsDechiffrement() override { return BCRYPT_PAD_OAEP; }
  uint32_t FlagsCryptoApi() override { return CRYPT_OAEP; }

 private:
  TInfoBourrageChiffrement FInfo;
};

// Passes each operation to the certificate with the padding's parameters, holding a reference to
// both. It has no in-place version of its own, so those calls take the copying path of TChiffreur.
class TChiffreurCertificat : public TChiffreur {
 public:
  using TChiffreur::Chiffrer;
  using TChiffreur::EssayerDechiffrer;
  TChiffreurCertificat(ICertificat* ACertificat, IGestionBourrageChiffrementCertificat* ABourrage)
      : FCertificat(ACertificat), FBourrage(ABourrage) {}
  TBytes Chiffrer(const void* ASource, size_t ALongueur) override {
    return FCertificat->ChiffrerAvecClePublique(ASource, ALongueur, FBourrage->InfoBourrageChiffrement(),
                                                FBourrage->FlagsChiffrement(), FBourrage->FlagsCryptoApi());
  }
  bool PeutDechiffrer() override { return FCertificat->ClePriveeAccessible(); }
  bool EssayerDechiffrer(const void* ASource, size_t ALongueur, TBytes& AClair) override {
    return FCertificat->DechiffrerAvecClePrivee(ASource, ALongueur, FBourrage->InfoBourrageDechiffrement(),
                                                FBourrage->FlagsDechiffrement(), FBourrage->FlagsCryptoApi(), AClair);
  }

 private:
  TRef<ICertificat> FCertificat;
  TRef<IGestionBourrageChiffrementCertificat> FBourrage;
};

// Key bytes that must not outlive the call.
struct TCleTemporaire {
  TBytes Octets;
  ~TCleTemporaire() {
    if (!Octets.empty()) EffacerMemoire(Octets.data(), Octets.size());
  }
};

}  // namespace

// ASource and AClair must be different objects: AClair is cleared before ASource is read.
bool TChiffreur::EssayerDechiffrer(const TBytes& ASource, TBytes& AClair) {
  AClair.clear();
  return EssayerDechiffrer(ASource.data(), ASource.size(), AClair);
}

TBytes TChiffreur::Dechiffrer(const void* ASource, size_t ALongueur) {
  TBytes r;
  if (!EssayerDechiffrer(ASource, ALongueur, r)) ErreurChiffrement();
  return r;
}

TBytes TChiffreur::Dechiffrer(const TBytes& ASource) {
  TBytes r;
  if (!EssayerDechiffrer(ASource, r)) ErreurChiffrement();
  return r;
}

// Deciphers and compares, so false means either that AChiffre does not decipher or that it holds
// something else.
bool TChiffreur::Verifier(const TBytes& AClair, const TBytes& AChiffre) {
  TBytes r;
  return EssayerDechiffrer(AChiffre, r) && r == AClair;
}

void TChiffreur::VerifierSinonErreur(const TBytes& AClair, const TBytes& AChiffre) {
  if (!Verifier(AClair, AChiffre)) ErreurChiffrement();
}

namespace {
// The in-place operations of any cipher, through a copy.
void ChiffrerParCopie(IChiffreur* AChiffreur, TBytes& AOctets, size_t ADebut) {
  if (ADebut > AOctets.size()) ErreurChiffrement();
  // The result is complete before AOctets is touched, so an exception from the cipher leaves the
  // caller's bytes unchanged.
  const TBytes LChiffre = AChiffreur->Chiffrer(AOctets.data() + ADebut, AOctets.size() - ADebut);
  AOctets.resize(ADebut);
  AOctets += LChiffre;
}
bool DechiffrerParCopie(IChiffreur* AChiffreur, TBytes& AOctets, size_t ADebut) {
  TCleTemporaire LClair;
  if (ADebut > AOctets.size() ||
      !AChiffreur->EssayerDechiffrer(AOctets.data() + ADebut, AOctets.size() - ADebut, LClair.Octets)) {
    // Wipes the tail on failure, as the symmetric cipher's own version does, so callers see the
    // same result whichever path ran. A start past the end leaves nothing to wipe.
    if (ADebut < AOctets.size()) EffacerMemoire(AOctets.data() + ADebut, AOctets.size() - ADebut);
    return false;
  }
  AOctets.resize(ADebut);
  AOctets += LClair.Octets;
  return true;
}
}  // namespace

// Only the symmetric ciphers built here can work in runs. Any other cipher, or a null one, gives
// nullptr, and the caller must then use the whole-buffer calls.
std::unique_ptr<TFluxChiffre> CommencerFlux(IChiffreur* AChiffreur, bool AChiffrement) {
  auto* s = dynamic_cast<TChiffreurSymetrique*>(AChiffreur);
  return s ? s->Flux(AChiffrement) : nullptr;
}

void TChiffreur::ChiffrerEnPlace(TBytes& AOctets, size_t ADebut) { ChiffrerParCopie(this, AOctets, ADebut); }
bool TChiffreur::EssayerDechiffrerEnPlace(TBytes& AOctets, size_t ADebut) {
  return DechiffrerParCopie(this, AOctets, ADebut);
}

// Default for ciphers without their own version: gathers the parts at the end of AOctets, then
// enciphers that tail through the virtual ChiffrerEnPlace.
void TChiffreur::ChiffrerParties(std::span<const TPartieClaire> AParties, TBytes& AOctets) {
  const size_t LDebut = AOctets.size();
  for (const TPartieClaire& p : AParties) AOctets.append(p);
  ChiffrerEnPlace(AOctets, LDebut);
}

// An IChiffreur that does not derive from TChiffreur has no method for parts, so they are joined
// here and enciphered through a copy.
void ChiffrerParties(IChiffreur* AChiffreur, std::span<const TPartieClaire> AParties, TBytes& AOctets) {
  if (auto* c = dynamic_cast<TChiffreur*>(AChiffreur)) return c->ChiffrerParties(AParties, AOctets);
  const size_t LDebut = AOctets.size();
  for (const TPartieClaire& p : AParties) AOctets.append(p);
  ChiffrerParCopie(AChiffreur, AOctets, LDebut);
}

void ChiffrerEnPlace(IChiffreur* AChiffreur, TBytes& AOctets, size_t ADebut) {
  if (auto* c = dynamic_cast<TChiffreur*>(AChiffreur)) return c->ChiffrerEnPlace(AOctets, ADebut);
  ChiffrerParCopie(AChiffreur, AOctets, ADebut);
}

bool EssayerDechiffrerEnPlace(IChiffreur* AChiffreur, TBytes& AOctets, size_t ADebut) {
  if (auto* c = dynamic_cast<TChiffreur*>(AChiffreur)) return c->EssayerDechiffrerEnPlace(AOctets, ADebut);
  return DechiffrerParCopie(AChiffreur, AOctets, ADebut);
}

bool UtiliserCryptoApiSansIV() { return GUtiliserCryptoApiSansIV; }
void DefinirUtiliserCryptoApiSansIV(bool AValeur) { GUtiliserCryptoApiSansIV = AValeur; }

// Takes no IV and passes an empty one, which gives the zero-filled block. The cipher is fetched
// from the library context of TSingletonFournisseurCryptoMS rather than OpenSSL's default one.
TRef<IChiffreur> CreerChiffreurSymetriqueCapi(TypeHandleAlgorithme AAlgorithme, const TBytes& ACle) {
  if (AAlgorithme != CAlgoAesCbc && AAlgorithme != CAlgo3DesCbc) ErreurChiffrement();
  const TAlgorithmeOuvert& LAlgo = AlgorithmeOuvert(AAlgorithme);
  const char* LNom = NomChiffreOpenSsl(LAlgo, ACle.size());
  if (!LNom) ErreurChiffrement();
  return NouveauRef<TChiffreurSymetrique>(TSingletonFournisseurCryptoMS::GetContexte(), LNom, LAlgo.LongueurBloc, ACle,
                                          TBytes());
}

TRef<IChiffreur> CreerChiffreurSymetriqueCng(TypeHandleAlgorithme AAlgorithme, const TBytes& ACle, const TBytes& AIV) {
  const TAlgorithmeOuvert& LAlgo = AlgorithmeOuvert(AAlgorithme);
  // Refuses an algorithm that is not a block cipher before its block length is used to check the
  // IV.
  if (!LAlgo.NomChiffre || LAlgo.LongueurBloc == 0) ErreurChiffrement();
  if (!AIV.empty() && AIV.size() != LAlgo.LongueurBloc) ErreurChiffrement();
  const char* LNom = NomChiffreOpenSsl(LAlgo, ACle.size());
  if (!LNom) ErreurChiffrement();
  return NouveauRef<TChiffreurSymetrique>(nullptr, LNom, LAlgo.LongueurBloc, ACle, AIV);
}

TRef<IChiffreur> CreerChiffreurSymetrique(TypeHandleAlgorithme AAlgorithme, const TBytes& ACle, const TBytes& AIV) {
  // The switch counts only when no IV is given, because the other path cannot take one.
  if (AIV.empty() && UtiliserCryptoApiSansIV()) return CreerChiffreurSymetriqueCapi(AAlgorithme, ACle);
  return CreerChiffreurSymetriqueCng(AAlgorithme, ACle, AIV);
}

TRef<IChiffreur> CreerChiffreurAes(const TBytes& ACle, const TBytes& AIV) {
  return CreerChiffreurSymetrique(CAlgoAesCbc, ACle, AIV);
}

TRef<IChiffreur> CreerChiffreurAesDepuisOctets(const TBytes& AOctets) {
  // The 48 bytes of SHA-384 are split into a 32-byte key, hence AES-256, and a 16-byte IV. The
  // same input always gives the same pair, so neither has to be stored. As the IV is not empty,
  // the switch has no effect here.
  uint8_t LCondense[48];
  CalculerHachageOctets(CAlgoSha384, AOctets, LCondense, sizeof LCondense);
  TCleTemporaire LCle{TBytes(LCondense, 32)};
  const TBytes LIV(LCondense + 32, 16);
  EffacerMemoire(LCondense, 32);
  return CreerChiffreurAes(LCle.Octets, LIV);
}

TRef<IChiffreur> CreerChiffreurAesDepuisMotDePasse(StringView ATexte) {
  std::string LUtf8 = ChaineVersUtf8(ATexte);
  // The key comes from the UTF-8 form of the text, so that encoding is part of the format. Both
  // the string and this holder are wiped.
  TCleTemporaire LOctets{TBytes(LUtf8.begin(), LUtf8.end())};
  EffacerMemoire(LUtf8.data(), LUtf8.size());
  return CreerChiffreurAesDepuisOctets(LOctets.Octets);
}

TRef<IChiffreur> CreerChiffreurAesDepuisMasques(const TBytes& ACleMasquee, const TBytes& AIVMasque) {
  TCleTemporaire LCle{ACleMasquee};
  TBytes LIV = AIVMasque;
  // XOR with the same byte masks and unmasks alike. It is applied to copies, so the arguments stay
  // masked, and an empty IV stays empty.
  for (auto& b : LCle.Octets) b ^= ConstantesProtocole::CMasqueChiffreurAesSerialisable;
  for (auto& b : LIV) b ^= ConstantesProtocole::CMasqueChiffreurAesSerialisable;
  return CreerChiffreurAes(LCle.Octets, LIV);
}

void GenererOctetsAleatoires(void* ATampon, size_t ALongueur) {
  // Anything but 1 from RAND_bytes throws, so a caller never goes on with a buffer that was not
  // filled.
  VerifierOpenSsl(ApiCrypto().RAND_bytes(static_cast<unsigned char*>(ATampon), static_cast<int>(ALongueur)) == 1,
                  SErreurInterneWindows, u"RAND_bytes");
}

TRef<IGestionBourrageChiffrementCertificat> CreerGestionBourrageOaep(StringView AAlgoHachage) {
  return NouveauRef<TGestionBourrageOaep>(AAlgoHachage);
}

TRef<IChiffreur> CreerChiffreurCertificat(ICertificat* ACertificat,
                                          IGestionBourrageChiffrementCertificat* AGestionBourrage) {
  // One of the three encryption usages is enough; a certificate with none of them, such as a
  // signing one, is refused before a cipher is built.
  constexpr uint32_t LChiffrement = CUsageCleChiffrementDonnees | CUsageCleChiffrementCle | CUsageCleChiffrementSeul;
  if ((ACertificat->UsagesCle() & LChiffrement) == 0) throw Exception(ChargerRessource(SCertificatNonChiffrement));
  return NouveauRef<TChiffreurCertificat>(ACertificat, AGestionBourrage);
}

TRef<IChiffreur> CreerChiffreurCertificatOaep(ICertificat* ACertificat) {
  // The temporary padding object lives until the end of this expression, and the cipher has taken
  // its own reference by then. The hash is part of the format: values enciphered with SHA1 need it
  // again to be deciphered.
  return CreerChiffreurCertificat(ACertificat, CreerGestionBourrageOaep(u"SHA1").Get());
}

void TesterChiffreurAes() {
  const TBytes LCle{0x4F, 0x72, 0x76, 0x69, 0x6B, 0x20, 0x74, 0x65, 0x73, 0x74, 0x20, 0x41, 0x45, 0x53, 0x21, 0x3F};
  const std::string LTexte = "Essai de chiffrement AES";  // 24 bytes
  const TBytes LClair(LTexte.begin(), LTexte.end());
  const bool LAncienChoix = UtiliserCryptoApiSansIV();
  // Turned off so that the test, which gives no IV, runs on the default library context whatever
  // the current choice is.
  DefinirUtiliserCryptoApiSansIV(false);
  TRef<IChiffreur> c = CreerChiffreurAes(LCle, TBytes());
  const TBytes LChiffre = c->Chiffrer(LClair);
  // The second check shows that deciphering once leaves nothing behind in the context that would
  // spoil the next call.
  const bool ok = c->Verifier(LClair, LChiffre) && c->Verifier(LClair, LChiffre);
  // Restores the earlier choice, or turns the switch on if the round trip gave a wrong result.
  DefinirUtiliserCryptoApiSansIV(LAncienChoix || !ok);
}

void TesterChiffreurCertificat() {
  TRef<ICertificat> LCert = ChargerCertificatEnRessource(EmpreinteCertificatTest(), oscProcessus, false);
  if (!LCert) throw Exception(ChargerRessource(SCleCertificatPriveeInaccessible));
  TRef<IChiffreur> c = CreerChiffreurCertificatOaep(LCert.Get());
  const std::string LTexte = "Essai certificat RSA";  // 20 bytes
  const TBytes LClair(LTexte.begin(), LTexte.end());
  try {
    c->VerifierSinonErreur(LClair, c->Chiffrer(LClair));
  } catch (const Exception&) {
    // A failed round trip is not passed on: the access mode is changed first and the cache emptied
    // after it. A certificate that could not be loaded has already thrown above, outside this try.
    DefinirModeAccesClesCertificats(2);
    ViderCacheCertificatsEnRessource();
  }
}
