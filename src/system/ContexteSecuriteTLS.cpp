/*
 * Runs TLS over OpenSSL with no socket: the caller passes in received bytes and collects the bytes
 * to send. An identification object holds the OpenSSL context, makes the session and drives its
 * handshake. The security context owns that session and two memory BIOs, and moves bytes from
 * FRecu through OpenSSL into FDechiffre and FAEnvoyer. A connection is started with Demarrer, fed
 * by TraiterDonneesRecues and ended by Fermer, and whatever is waiting to be sent has to be
 * fetched after each of these. A server certificate can also be checked here, alone or by a
 * complete exchange in memory.
 */
#include "ContexteSecuriteTLS.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <ctime>

#include "I_DroitsWindows.h"
#include "KVCryptExcept.h"
#include "OpenSslDiffere.h"
#include "base/Exceptions.h"
#include "base/OrdreOctets.h"
#include "base/SortieDePortee.h"
#include "base/TexteSecret.h"
#include "platform/JournalSysteme.h"

namespace {

// Largest plaintext of one TLS record.
constexpr size_t CTailleMaxMessageTLS = 16384;
// A record announcing more than this is not waited for: OpenSSL refuses it.
constexpr size_t CTailleMaxEnregistrementTLS = 16384 + 2048;

// The code and the text both go into one localised message, so callers see a single exception type
// for TLS failures.
[[noreturn]] void ErreurTLS(int32_t ACode, StringView ATexte) {
  throw Exception(Format(ChargerRessource(SErreurTLS), {ACode, ATexte}));
}

// The TLS error of the last failed OpenSSL call on a session: the oldest queued
// error, with the certificate check's reason when the peer was refused.
[[noreturn]] void ErreurTLSDerniere(SSL* ASession) {
  // The queue is read first; the verification result is then added in brackets, since the queued
  // error alone does not say why a certificate was refused. A null session, as when a context
  // could not be made, skips that part.
  String LTexte;
  int32_t LCode = ExtraireErreurOpenSsl(LTexte);
  if (ASession) {
    const long LVerification = ApiSsl().SSL_get_verify_result(ASession);
    if (LVerification != X509_V_OK)
      LTexte += u" (" + Utf8VersChaine(ApiCrypto().X509_verify_cert_error_string(LVerification)) + u")";
  }
  // OpenSSL can fail without queuing anything, and the exception would then carry an empty text.
  if (LTexte.empty()) LTexte = u"erreur TLS";
  ErreurTLS(LCode, LTexte);
}

int IndexDonneesSession() {
  // The static is initialised once, even with several threads, so every session uses the same slot
  // for its back pointer.
  static const int LIndex =
      ApiCrypto().CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, nullptr, nullptr, nullptr, nullptr);
  return LIndex;
}

// Turns a bit mask into the lowest and highest version allowed. For example 0x2800 (0x2000 |
// 0x800) gives TLS 1.2 to TLS 1.3. Only the two ends count: 0x80 | 0x2000 also lets TLS 1.1 and
// 1.2 through. A mask with none of these bits falls back to TLS 1.2 to 1.3.
void FixerProtocoles(SSL_CTX* ACtx, uint32_t AMasque) {
  int LMin = 0, LMax = 0;
  const struct {
    uint32_t Bits;
    int Version;
  } LTable[] = {{0x80 | 0x40, TLS1_VERSION},
                {0x200 | 0x100, TLS1_1_VERSION},
                {0x800 | 0x400, TLS1_2_VERSION},
                {0x2000 | 0x1000, TLS1_3_VERSION}};
  // The table runs from oldest to newest, so the first match is the minimum and the last one the
  // maximum; reordering it would break both.
  for (auto& l : LTable) {
    if (!(AMasque & l.Bits)) continue;
    if (!LMin) LMin = l.Version;
    LMax = l.Version;
  }
  ApiSsl().SSL_CTX_ctrl(ACtx, SSL_CTRL_SET_MIN_PROTO_VERSION, LMin ? LMin : TLS1_2_VERSION, nullptr);
  ApiSsl().SSL_CTX_ctrl(ACtx, SSL_CTRL_SET_MAX_PROTO_VERSION, LMax ? LMax : TLS1_3_VERSION, nullptr);
  // Old protocols sign their handshake with SHA-1: only when the caller asked for them.
  if (LMin && LMin < TLS1_2_VERSION) ApiSsl().SSL_CTX_set_security_level(ACtx, 0);
}

class TContexteSecuriteTLS;

// Declared ahead because the client's constructor installs it, while its body needs the complete
// TContexteSecuriteTLS.
int RappelCertificatClient(SSL* ASession, X509** ACertificat, EVP_PKEY** ACle);

// Credentials of one side: an OpenSSL context made once.
class TInfoIdentificationTLS : public TImplemente<TObjetInterfacable, IInfoIdentificationTLS> {
 public:
  // Makes the OpenSSL context and loads the optional certificate, its key and the certificates
  // that came with it. Sessions made later by EtapeNegociation inherit all these settings.
  TInfoIdentificationTLS(bool AClient, ICertificat* ACertificat, uint32_t AFlags, uint32_t AProtocoles)
      : TImplemente(true), FCertificat(ACertificat), FFlags(AFlags), FProtocoles(AProtocoles) {
    FCtx = ApiSsl().SSL_CTX_new(AClient ? ApiSsl().TLS_client_method() : ApiSsl().TLS_server_method());
    if (!FCtx) ErreurTLSDerniere(nullptr);
    FixerProtocoles(FCtx, AProtocoles);
    ApiSsl().SSL_CTX_ctrl(FCtx, SSL_CTRL_MODE, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER,
                          nullptr);
    if (ACertificat) {
      PContexteCertificat c = ACertificat->Contexte(false);
      bool ok = ApiSsl().SSL_CTX_use_certificate(FCtx, c->Certificat) == 1;
      // A certificate without a reachable private key is still loaded, but without a key.
      if (ok && ACertificat->ClePriveeAccessible()) ok = ApiSsl().SSL_CTX_use_PrivateKey(FCtx, c->ClePrivee) == 1;
      for (X509* LAutre : c->ChaineJointe) {
        // The context takes over the reference it is given when the call succeeds, so one is added
        // first and the certificate object keeps its own.
        ApiCrypto().X509_up_ref(LAutre);
        if (ok && ApiSsl().SSL_CTX_ctrl(FCtx, SSL_CTRL_EXTRA_CHAIN_CERT, 0, LAutre) != 1) {
          ApiCrypto().X509_free(LAutre);
          ok = false;
        }
      }
      if (!ok) {
        // The destructor does not run for a constructor that throws, so the context is freed by
        // hand here.
        ApiSsl().SSL_CTX_free(FCtx);
        ErreurTLSDerniere(nullptr);
      }
    }
  }
  ~TInfoIdentificationTLS() override {
    if (FCtx) ApiSsl().SSL_CTX_free(FCtx);
  }

  // Advances the handshake as far as the bytes at hand allow. With no existing session it makes
  // one, returns it through ANouveauContexte and takes ownership of both BIOs; with one, the BIO
  // arguments are ignored. The result tells the caller whether to go on, wait for bytes, choose a
  // client certificate or fail.
  TypeStatutEtapeTLS EtapeNegociation(ssl_st* AContexteExistant, ssl_st*& ANouveauContexte, void* AEntree,
                                      void* ASortie) override {
    SSL* s = AContexteExistant;
    if (!s) {
      s = ApiSsl().SSL_new(FCtx);
      if (!s) {
        // No session exists yet to own the BIOs, and the caller counts on them being taken over,
        // so they are freed before the throw.
        ApiCrypto().BIO_free(static_cast<BIO*>(AEntree));
        ApiCrypto().BIO_free(static_cast<BIO*>(ASortie));
        ErreurTLSDerniere(nullptr);
      }
      ApiSsl().SSL_set_bio(s, static_cast<BIO*>(AEntree), static_cast<BIO*>(ASortie));
      {
        // From SSL_set_bio on, the session owns both BIOs, so freeing it on a failure of
        // PreparerSession releases all three.
        const auto LLiberer = SurEchec([&] { ApiSsl().SSL_free(s); });
        PreparerSession(s);
      }
      ANouveauContexte = s;
    }
    // SSL_get_error also looks at the thread's error queue; an old entry left there would turn a
    // plain wait into an error.
    ApiCrypto().ERR_clear_error();
    const int r = ApiSsl().SSL_do_handshake(s);
    if (r == 1) return setOk;
    switch (ApiSsl().SSL_get_error(s, r)) {
      // An empty memory BIO asks for a retry, so running out of received bytes ends up here and is
      // not a failure.
      case SSL_ERROR_WANT_READ:
      case SSL_ERROR_WANT_WRITE:
        return setContinuer;
      // This is reached when the client certificate callback returned -1: the handshake is
      // suspended and resumes at the next call.
      case SSL_ERROR_WANT_X509_LOOKUP:
        return setCertificatClientDemande;
      default:
        return setErreur;
    }
  }

  ICertificat* Certificat() const { return FCertificat.Get(); }
  uint32_t Flags() const { return FFlags; }

 protected:
  virtual void PreparerSession(SSL* ASession) = 0;
  SSL_CTX* FCtx = nullptr;
  TRef<ICertificat> FCertificat;
  // The flags and protocols are kept so that IdentificationAvecCertificatClient can build a
  // replacement with the same settings.
  uint32_t FFlags;
  uint32_t FProtocoles;
};

class TInfoIdentificationTLSClient : public TInfoIdentificationTLS {
 public:
  TInfoIdentificationTLSClient(StringView ANomServeur, ICertificat* ACertificat, uint32_t AFlags, uint32_t AProtocoles)
      : TInfoIdentificationTLS(true, ACertificat, AFlags, AProtocoles), FNomServeur(ANomServeur) {
    // With this mode a server certificate that does not verify ends the handshake. The trusted
    // authorities come from OpenSSL's default paths.
    ApiSsl().SSL_CTX_set_verify(FCtx, SSL_VERIFY_PEER, nullptr);
    if (ApiSsl().SSL_CTX_set_default_verify_paths(FCtx) != 1) ErreurTLSDerniere(nullptr);
    // The certificate is never chosen automatically: the callback asks us.
    if (!ACertificat) ApiSsl().SSL_CTX_set_client_cert_cb(FCtx, RappelCertificatClient);
  }

  bool EstClient() override { return true; }

  TRef<IInfoIdentificationTLS> IdentificationAvecCertificatClient(ssl_st* AContexte) override;

 protected:
  // Ties the session to the expected server before the first byte is sent. An IP address is
  // matched against the certificate's addresses, a host name against its names, and an empty name
  // is refused unless the flags ask for the chain check alone.
  void PreparerSession(SSL* s) override {
    ApiSsl().SSL_set_connect_state(s);
    if (FNomServeur.empty()) {
      // Any certificate of a trusted authority for any host would pass: only on the caller's explicit request.
      if (!(FFlags & CFlagVerificationChaineSeule)) throw Exception(ChargerRessource(SNomServeurTLSAbsent));
      // The warning is best effort: when the system log cannot be opened, the connection goes on
      // without it.
      TClientJournalSysteme LJournal;
      if (LJournal.Ouvrir())
        LJournal.Envoyer(CFaciliteSecurite | CNiveauAvertissement, "Orvik TLS",
                         ChaineVersUtf8(ChargerRessource(SVerificationChaineSeule)));
      return;
    }
    const std::string LNom = ChaineVersUtf8(FNomServeur);
    unsigned char LAdresse[16];
    // The name is tried as IPv4, then as IPv6; LAdresse only receives the parsed form and is not
    // used afterwards.
    const bool LEstIp =
        inet_pton(AF_INET, LNom.c_str(), LAdresse) == 1 || inet_pton(AF_INET6, LNom.c_str(), LAdresse) == 1;
    bool ok;
    if (LEstIp) {
      ok = ApiCrypto().X509_VERIFY_PARAM_set1_ip_asc(ApiSsl().SSL_get0_param(s), LNom.c_str()) == 1;
    } else {
      // The name is checked before it reaches OpenSSL. It is then set twice: once for the
      // certificate match and once as the server name sent in the handshake, which does not admit
      // IP addresses.
      if (!EstNomHoteValide(LNom)) throw Exception(Format(ChargerRessource(SNomServeurTLSIncorrect), {FNomServeur}));
      ok = ApiSsl().SSL_set1_host(s, LNom.c_str()) == 1 &&
           ApiSsl().SSL_ctrl(s, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                             const_cast<char*>(LNom.c_str())) == 1;
    }
    if (!ok) ErreurTLSDerniere(nullptr);
  }

 private:
  String FNomServeur;
};

class TInfoIdentificationTLSServeur : public TInfoIdentificationTLS {
 public:
  using TInfoIdentificationTLS::TInfoIdentificationTLS;
  bool EstClient() override { return false; }
  // This side does not ask its peer for a certificate, so there is none to choose.
  TRef<IInfoIdentificationTLS> IdentificationAvecCertificatClient(ssl_st*) override {
    throw Exception(ChargerRessource(SCertificatClientServeurNonGere));
  }

 protected:
  void PreparerSession(SSL* s) override { ApiSsl().SSL_set_accept_state(s); }
};

// The client certificate of the user's "MY" store for the issuers the server named.
TRef<ICertificat> ChercherCertificatClient(const STACK_OF(X509_NAME) * AEmetteurs) {
  // Returns the first certificate that allows client authentication, has a reachable private key
  // and was issued directly by one of the named authorities; null when there is none. Authorities
  // further up a certificate's chain are not compared.
  TRef<IMagasinCertificats> LMy;
  try {
    LMy = OuvrirMagasinCertificatsSysteme(u"MY", false);
  } catch (const Exception&) {
    // A store that cannot be opened counts as holding no match, so the handshake can go on without
    // a certificate.
    return nullptr;
  }
  for (TRef<ICertificat>& c : LMy->Certificats()) {
    X509* x = c->Contexte(false)->Certificat;
    const uint32_t LEtendus = c->UsagesEtendus();
    // A certificate with no extended key usage extension is not restricted to particular uses, so
    // it is accepted as well as one that names client authentication.
    const bool LSansExtension = ApiCrypto().X509_get_ext_by_NID(x, NID_ext_key_usage, -1) < 0;
    if (!(LEtendus & CUsageAuthentificationClient) && !LSansExtension) continue;
    if (!c->ClePriveeAccessible()) continue;
    for (int i = 0; i < TaillePileOpenSsl(AEmetteurs); ++i)
      if (ApiCrypto().X509_NAME_cmp(ElementPileOpenSsl<X509_NAME>(AEmetteurs, i),
                                    ApiCrypto().X509_get_issuer_name(x)) == 0)
        return c;
  }
  return nullptr;
}

// Names an authority for the error message: the first one the server listed, else the issuer of
// the server's own certificate, else nothing. The names and the peer certificate are borrowed from
// the session and must not be freed.
String NomAutorite(SSL* ASession) {
  const STACK_OF(X509_NAME)* LEmetteurs = ApiSsl().SSL_get_client_CA_list(ASession);
  if (TaillePileOpenSsl(LEmetteurs) > 0) {
    char LTexte[512];
    ApiCrypto().X509_NAME_oneline(ElementPileOpenSsl<X509_NAME>(LEmetteurs, 0), LTexte, sizeof LTexte);
    return Utf8VersChaine(LTexte);
  }
  if (X509* p = ApiSsl().SSL_get0_peer_certificate(ASession)) {
    char LTexte[512];
    ApiCrypto().X509_NAME_oneline(ApiCrypto().X509_get_issuer_name(p), LTexte, sizeof LTexte);
    return Utf8VersChaine(LTexte);
  }
  return String();
}

// Answers a server's request with a new identification. It carries the certificate found or,
// failing that, none plus CFlagIdentificationFournieSeule, which makes the handshake continue
// without one. Either way a second request reaches the throw, so the search is not repeated
// endlessly.
TRef<IInfoIdentificationTLS> TInfoIdentificationTLSClient::IdentificationAvecCertificatClient(ssl_st* AContexte) {
  if (FCertificat || (FFlags & CFlagIdentificationFournieSeule))
    throw Exception(ChargerRessource(SCertificatClientIntrouvable) + u" " + NomAutorite(AContexte));
  const STACK_OF(X509_NAME)* LEmetteurs = ApiSsl().SSL_get_client_CA_list(AContexte);
  TRef<ICertificat> LTrouve;
  if (TaillePileOpenSsl(LEmetteurs) > 0) LTrouve = ChercherCertificatClient(LEmetteurs);
  if (LTrouve) return NouveauRef<TInfoIdentificationTLSClient>(FNomServeur, LTrouve.Get(), FFlags, FProtocoles);
  return NouveauRef<TInfoIdentificationTLSClient>(FNomServeur, nullptr, FFlags | CFlagIdentificationFournieSeule,
                                                  FProtocoles);
}

// Length of the whole TLS records at the start of the bytes.
size_t LongueurEnregistrementsComplets(const TBytes& AOctets) {
  // Each record starts with five bytes, the last two giving the length of what follows. With 108
  // bytes whose first record announces 100, p becomes 105; the three bytes left cannot hold a
  // header, so 105 is returned.
  size_t p = 0;
  while (p + 5 <= AOctets.size()) {
    const size_t n = LireBE<uint16_t>(AOctets.data() + p + 3);
    // Everything is handed over at once, so that OpenSSL reports the error now instead of the
    // caller waiting for bytes that may not come.
    if (n > CTailleMaxEnregistrementTLS) return AOctets.size();
    if (p + 5 + n > AOctets.size()) break;
    p += 5 + n;
  }
  return p;
}

// The state goes from etNouveau to etNegociation, etEtabli, etFermeture and etFerme, and can go
// straight from etEtabli to etFerme when the peer closes first. A failure inside Proteger leads to
// etAbandonne, from which Demarrer refuses to start again.
class TContexteSecuriteTLS : public TImplemente<TObjetInterfacable, IContexteSecuriteTLS> {
 public:
  explicit TContexteSecuriteTLS(IInfoIdentificationTLS* AIdentification)
      : TImplemente(true), FIdentification(AIdentification) {}
  ~TContexteSecuriteTLS() override { SupprimerSession(); }

  uint8_t GetEtat() override { return FEtat; }

  void Demarrer() override {
    // This check stands outside Proteger: calling Demarrer on a live connection throws but leaves
    // that connection intact.
    VerifierEtat({etNouveau, etFerme});
    Proteger([&] {
      SupprimerSession();
      FRecu.clear();
      FEtat = etNegociation;
      BIO* LEntree = ApiCrypto().BIO_new(ApiCrypto().BIO_s_mem());
      BIO* LSortie = ApiCrypto().BIO_new(ApiCrypto().BIO_s_mem());
      if (!LEntree || !LSortie) {
        // Either one may have been made, and BIO_free accepts null, so both are freed without a
        // test.
        ApiCrypto().BIO_free(LEntree);
        ApiCrypto().BIO_free(LSortie);
        ErreurTLSDerniere(nullptr);
      }
      // These pointers are only borrowed. EtapeNegociation takes the BIOs over, even when it
      // throws, and SupprimerSession merely forgets them.
      FEntree = LEntree;
      FSortie = LSortie;
      // The session is made at the first step; the server's waits for the client.
      ssl_st* LNouvelle = nullptr;
      if (FIdentification->EstClient()) {
        // The client speaks first: this step leaves its opening message in the output BIO, and
        // setContinuer is the normal answer.
        TypeStatutEtapeTLS st = FIdentification->EtapeNegociation(nullptr, LNouvelle, LEntree, LSortie);
        Attacher(LNouvelle);
        if (st == setOk)
          SurEtabli();
        else if (st != setContinuer)
          ErreurTLSDerniere(FSession);
        Vidanger();
      } else {
        FIdentification->EtapeNegociation(nullptr, LNouvelle, LEntree, LSortie);
        Attacher(LNouvelle);
        Vidanger();
      }
    });
  }

  // Sends the closing message. Until the peer's own arrives the state stays etFermeture, and Lire
  // finishes the job; when it is already there, SSL_shutdown returns 1 and the session is dropped
  // at once. A call during the handshake fails the inner state check, so the connection is
  // abandoned and the exception reaches the caller.
  void Fermer() override {
    if (FEtat != etNegociation && FEtat != etEtabli) return;
    Proteger([&] {
      VerifierEtat({etEtabli});
      FEtat = etFermeture;
      ApiCrypto().ERR_clear_error();
      const int r = ApiSsl().SSL_shutdown(FSession);
      if (r < 0) ErreurTLSDerniere(FSession);
      Vidanger();
      if (r == 1) Clore();
    });
  }

  // Drops the session and the bytes waiting in either direction. Clear bytes already in FDechiffre
  // stay available to the caller.
  void Abandonner() override {
    FEtat = etAbandonne;
    SupprimerSession();
    FRecu.clear();
    FAEnvoyer.clear();
  }

  void Chiffrer(const TBytes& ADonnees) override {
    Proteger([&] {
      VerifierEtat({etEtabli});
      // Each piece fits in one record: 40000 bytes go out as 16384, 16384 and 7232. Empty data
      // sends nothing.
      for (size_t p = 0; p < ADonnees.size(); p += CTailleMaxMessageTLS) {
        const size_t n = std::min(CTailleMaxMessageTLS, ADonnees.size() - p);
        ApiCrypto().ERR_clear_error();
        size_t LEcrit = 0;
        // The context allows partial writes, so a short count is checked too; accepting it would
        // silently lose the end of the piece.
        if (ApiSsl().SSL_write_ex(FSession, ADonnees.data() + p, n, &LEcrit) != 1 || LEcrit != n)
          ErreurTLSDerniere(FSession);
        Vidanger();
      }
    });
  }

  // The caller's old content is replaced, and the buffer is left empty, so the same bytes are not
  // handed out twice.
  void RecupererDonneesDechiffrees(TBytes& ADonnees) override { ADonnees = std::exchange(FDechiffre, TBytes()); }
  void RecupererDonneesAEnvoyer(TBytes& ADonnees) override { ADonnees = std::exchange(FAEnvoyer, TBytes()); }

  // Returns true when all the bytes were used, false when the start of an incomplete record is
  // kept for the next call.
  bool TraiterDonneesRecues(const TBytes& ADonnees) override {
    bool r = false;
    Proteger([&] {
      FRecu += ADonnees;
      r = Traiter();
    });
    return r;
  }

  String DecrireConnexion(bool& AObsolete) override {
    VerifierEtat({etEtabli, etFermeture});
    String r;
    // Obsolete until proven otherwise: only TLS 1.2 and 1.3 clear it, so an unknown version is
    // reported as obsolete.
    AObsolete = true;
    switch (ApiSsl().SSL_version(FSession)) {
      case TLS1_VERSION:
        r = u"TLS 1.0";
        break;
      case TLS1_1_VERSION:
        r = u"TLS 1.1";
        break;
      case TLS1_2_VERSION:
        r = u"TLS 1.2", AObsolete = false;
        break;
      case TLS1_3_VERSION:
        r = u"TLS 1.3", AObsolete = false;
        break;
      default:
        r = Format(u"0x%.8x", ApiSsl().SSL_version(FSession));
    }
    r += u", ";
    const SSL_CIPHER* LSuite = ApiSsl().SSL_get_current_cipher(FSession);
    const char* LNom = LSuite ? ApiSsl().SSL_CIPHER_standard_name(LSuite) : nullptr;
    if (LNom)
      r += Utf8VersChaine(LNom) + Format(u" (0x%.4x)", static_cast<int>(ApiSsl().SSL_CIPHER_get_protocol_id(LSuite)));
    else
      r += ChargerRessource(SSuiteChiffrementInaccessible);
    return r;
  }

  // The client-certificate callback: the first call of a request suspends the
  // handshake so that the identification can be asked; the next one answers.
  int FournirCertificatClient(X509** ACertificat, EVP_PKEY** ACle) {
    // Returning -1 makes OpenSSL stop with SSL_ERROR_WANT_X509_LOOKUP. Negocier then replaces
    // FIdentification and resumes, and the second call reads the certificate from the new object.
    if (!FDemandeCertificat) {
      FDemandeCertificat = true;
      return -1;
    }
    FDemandeCertificat = false;
    auto* LId = dynamic_cast<TInfoIdentificationTLS*>(FIdentification.Get());
    ICertificat* c = LId ? LId->Certificat() : nullptr;
    // Zero tells OpenSSL to go on without a client certificate; the server decides whether it
    // accepts that.
    if (!c || !c->ClePriveeAccessible()) return 0;
    PContexteCertificat LContexte = c->Contexte(false);
    // OpenSSL frees the certificate and key it gets from this callback, so each gets a reference
    // of its own.
    ApiCrypto().X509_up_ref(LContexte->Certificat);
    ApiCrypto().EVP_PKEY_up_ref(LContexte->ClePrivee);
    *ACertificat = LContexte->Certificat;
    *ACle = LContexte->ClePrivee;
    return 1;
  }

 private:
  void VerifierEtat(std::initializer_list<uint8_t> AEtats) {
    for (uint8_t e : AEtats)
      if (e == FEtat) return;
    throw Exception(ChargerRessource(SEtatContexteTLS), {static_cast<int>(FEtat)});
  }

  // Runs an operation and abandons the connection if it throws, because a session stopped halfway
  // cannot be resumed. The exception still reaches the caller.
  template <class F>
  void Proteger(F&& AOperation) {
    const auto LAbandonner = SurEchec([&] { Abandonner(); });
    AOperation();
  }

  // Stores the back pointer that RappelCertificatClient uses to find this object from the bare
  // session.
  void Attacher(SSL* ASession) {
    FSession = ASession;
    if (FSession) ApiSsl().SSL_set_ex_data(FSession, IndexDonneesSession(), this);
  }

  // Can be called again without harm: the pointers are reset, and a pending certificate request is
  // forgotten so that the next session starts fresh.
  void SupprimerSession() {
    if (FSession) ApiSsl().SSL_free(FSession);  // frees both BIOs
    FSession = nullptr;
    FEntree = FSortie = nullptr;
    FDemandeCertificat = false;
  }

  // Unlike Abandonner, this keeps FAEnvoyer and FDechiffre, so the last bytes can still be
  // collected after the close.
  void Clore() {
    FEtat = etFerme;
    FRecu.clear();
    SupprimerSession();
  }

  // Moves what the session wrote into the bytes to send.
  void Vidanger() {
    // Lire may have closed the session just before Traiter calls this, and the BIO is then gone.
    if (!FSortie) return;
    char LTampon[16384];
    int n;
    while ((n = ApiCrypto().BIO_read(FSortie, LTampon, sizeof LTampon)) > 0)
      FAEnvoyer.append(reinterpret_cast<uint8_t*>(LTampon), static_cast<size_t>(n));
  }

  void SurEtabli() {
    VerifierEtat({etNegociation});
    FEtat = etEtabli;
  }

  // Feeds whole records to OpenSSL, then lets the handshake and the reading take what they need.
  bool Traiter() {
    if (FRecu.empty()) return true;
    VerifierEtat({etNegociation, etEtabli, etFermeture});
    const size_t n = LongueurEnregistrementsComplets(FRecu);
    if (n == 0) return false;  // a record is not whole yet: the bytes wait
    if (ApiCrypto().BIO_write(FEntree, FRecu.data(), static_cast<int>(n)) != static_cast<int>(n))
      ErreurTLSDerniere(FSession);
    FRecu.erase(0, n);
    // The order matters: the bytes that end the handshake may be followed by application data,
    // which Lire must pick up in the same pass once the state is etEtabli.
    if (FEtat == etNegociation) Negocier();
    if (FEtat == etEtabli || FEtat == etFermeture) Lire();
    Vidanger();
    // The next pass returns false for an incomplete tail. After a close FRecu is empty, as Clore
    // cleared it; otherwise the state check would throw on etFerme.
    if (!FRecu.empty()) return Traiter();
    return true;
  }

  // Loops only to resume after a certificate request; the other results leave at once. Output is
  // collected after each step, since even a step that must wait may have written a reply.
  void Negocier() {
    for (;;) {
      ssl_st* LAucune = nullptr;
      const TypeStatutEtapeTLS st = FIdentification->EtapeNegociation(FSession, LAucune, nullptr, nullptr);
      Vidanger();
      if (st == setOk) {
        SurEtabli();
        return;
      }
      if (st == setContinuer) return;
      if (st == setCertificatClientDemande) {
        // The new identification supplies only the certificate. The session keeps its own
        // reference to the OpenSSL context it was made from, so the old identification can go.
        FIdentification = FIdentification->IdentificationAvecCertificatClient(FSession);
        continue;
      }
      ErreurTLSDerniere(FSession);
    }
  }

  // Reads every application byte the session holds; notes the peer's close.
  void Lire() {
    char LTampon[16384];
    for (;;) {
      size_t n = 0;
      ApiCrypto().ERR_clear_error();
      if (ApiSsl().SSL_read_ex(FSession, LTampon, sizeof LTampon, &n) == 1) {
        FDechiffre.append(reinterpret_cast<uint8_t*>(LTampon), n);
        continue;
      }
      const int e = ApiSsl().SSL_get_error(FSession, 0);
      // Wiped before the result is examined, so that no way out leaves clear bytes on the stack.
      EffacerMemoire(LTampon, sizeof LTampon);
      if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return;
      if (e == SSL_ERROR_WANT_X509_LOOKUP) {  // a new request during a renegotiation
        FIdentification = FIdentification->IdentificationAvecCertificatClient(FSession);
        continue;
      }
      if (e == SSL_ERROR_ZERO_RETURN) {
        // The output must be collected first, because Clore frees the session along with its BIOs.
        Vidanger();
        Clore();
        return;
      }
      ErreurTLSDerniere(FSession);
    }
  }

  TRef<IInfoIdentificationTLS> FIdentification;
  uint8_t FEtat = etNouveau;
  SSL* FSession = nullptr;
  BIO* FEntree = nullptr;  // owned by the session
  BIO* FSortie = nullptr;
  // Received bytes not yet given to OpenSSL; between calls, at most the start of an incomplete
  // record.
  TBytes FRecu;
  TBytes FAEnvoyer;
  TBytes FDechiffre;
  bool FDemandeCertificat = false;
};

// A session with no context attached answers 0, so the handshake goes on without a client
// certificate.
int RappelCertificatClient(SSL* ASession, X509** ACertificat, EVP_PKEY** ACle) {
  auto* c = static_cast<TContexteSecuriteTLS*>(ApiSsl().SSL_get_ex_data(ASession, IndexDonneesSession()));
  return c ? c->FournirCertificatClient(ACertificat, ACle) : 0;
}

// Turns milliseconds since 1601 into a local day/month/year. For example 11644473600000 / 1000 -
// 11644473600 is 0, which is 01/01/1970 in UTC.
String DateCourteLocale(int64_t AUtcMs1601) {
  const time_t t = static_cast<time_t>(AUtcMs1601 / 1000 - 11644473600LL);
  struct tm LTm {};
  localtime_r(&t, &LTm);
  return Format(u"%.2d/%.2d/%.4d", LTm.tm_mday, LTm.tm_mon + 1, LTm.tm_year + 1900);
}

// A store that could not be opened is null and counts as not holding the certificate.
bool Contient(IMagasinCertificats* AMagasin, const TypeEmpreinteSha1& AEmpreinte) {
  return AMagasin && AMagasin->ChercherParEmpreinte(AEmpreinte);
}

TRef<IMagasinCertificats> OuvrirSiPossible(StringView ANom, bool AOrdinateur) {
  try {
    return OuvrirMagasinCertificatsSysteme(ANom, AOrdinateur);
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace

// Accepts dot-separated labels of 1 to 63 ASCII letters, digits or hyphens, with no hyphen at
// either end. "srv-1.local" passes; "a..b" and "srv." fail because each has an empty label, and an
// underscore is refused too.
bool EstNomHoteValide(std::string_view ANom) {
  if (ANom.empty() || ANom.size() > 253) return false;
  size_t LDebut = 0;
  for (;;) {
    // When no dot is left, find returns npos and the minimum becomes the end of the name, which
    // marks the last label.
    const size_t LFin = std::min(ANom.find('.', LDebut), ANom.size());
    const std::string_view LEtiquette = ANom.substr(LDebut, LFin - LDebut);
    if (LEtiquette.empty() || LEtiquette.size() > 63 || LEtiquette.front() == '-' || LEtiquette.back() == '-')
      return false;
    for (char c : LEtiquette)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    if (LFin == ANom.size()) return true;
    LDebut = LFin + 1;
  }
}

TRef<IInfoIdentificationTLS> CreerInfoIdentificationTLSClient(StringView ANomServeur, bool AAnciensProtocoles,
                                                              ICertificat* ACertificat, uint32_t AFlags) {
  return NouveauRef<TInfoIdentificationTLSClient>(
      ANomServeur, ACertificat, AFlags, AAnciensProtocoles ? CProtocolesClientTLSAnciens : CProtocolesClientTLS);
}

TRef<IInfoIdentificationTLS> CreerInfoIdentificationTLSServeur(ICertificat* ACertificat, bool AAnciensProtocoles,
                                                               uint32_t AFlags) {
  return NouveauRef<TInfoIdentificationTLSServeur>(
      false, ACertificat, AFlags, AAnciensProtocoles ? CProtocolesServeurTLSAnciens : CProtocolesServeurTLS);
}

TRef<IContexteSecuriteTLS> CreerContexteSecuriteTLS(IInfoIdentificationTLS* AIdentification) {
  return NouveauRef<TContexteSecuriteTLS>(AIdentification);
}

// Carries the pending bytes both ways until a pass moves nothing. Either side may be the one that
// speaks first. A failure in one of them comes out as its exception.
void EchangerDonneesTLS(IContexteSecuriteTLS* APremier, IContexteSecuriteTLS* ASecond) {
  // A handshake takes a few passes; the bound only stops a runaway pair.
  for (int LPasse = 0; LPasse < 64; ++LPasse) {
    bool LBouge = false;
    TBytes LOctets;
    APremier->RecupererDonneesAEnvoyer(LOctets);
    if (!LOctets.empty()) {
      LBouge = true;
      ASecond->TraiterDonneesRecues(LOctets);
    }
    ASecond->RecupererDonneesAEnvoyer(LOctets);
    if (!LOctets.empty()) {
      LBouge = true;
      APremier->TraiterDonneesRecues(LOctets);
    }
    if (!LBouge) return;
  }
}

// Checks cheap conditions first (presence, server usage, private key, dates), then the chain, and
// throws a specific message at the first failure. It can also change the machine's "CA" store, by
// adding intermediates found in the chain.
void TesterCertificatServeur(ICertificat* ACertificat) {
  if (!ACertificat) throw Exception(ChargerRessource(SCertificatIntrouvable));
  if (!(ACertificat->UsagesEtendus() & CUsageAuthentificationServeur))
    throw Exception(ChargerRessource(SCertificatPasServeur));
  if (!ACertificat->ClePriveeAccessible()) throw Exception(ChargerRessource(SCertificatSansClePrivee));
  const int64_t LMaintenant = (static_cast<int64_t>(time(nullptr)) + 11644473600LL) * 1000;
  if (LMaintenant < ACertificat->DebutValidite() || LMaintenant > ACertificat->FinValidite())
    throw Exception(ChargerRessource(SCertificatHorsValidite),
                    {DateCourteLocale(ACertificat->DebutValidite()), DateCourteLocale(ACertificat->FinValidite())});

  // The chain: the operating system's trusted roots, intermediates of the "CA" stores
  // and those that came with the certificate.
  PContexteCertificat LContexte = ACertificat->Contexte(false);
  // Trust comes from OpenSSL's default paths set below; this store is only consulted later, to
  // recognise chain elements already installed.
  TRef<IMagasinCertificats> LRacines = OuvrirSiPossible(u"ROOT", true);
  TRef<IMagasinCertificats> LCaMachine = OuvrirSiPossible(u"CA", true);
  TRef<IMagasinCertificats> LCaUtilisateur = OuvrirSiPossible(u"CA", false);
  X509_STORE* LConfiance = ApiCrypto().X509_STORE_new();
  STACK_OF(X509)* LIntermediaires = NouvellePileOpenSsl<STACK_OF(X509)>();
  X509_STORE_CTX* LVerification = ApiCrypto().X509_STORE_CTX_new();
  // Frees the three objects however the function ends. The verification context goes first because
  // it refers to the other two.
  struct TLiberer {
    X509_STORE* s;
    STACK_OF(X509) * i;
    X509_STORE_CTX* c;
    ~TLiberer() {
      ApiCrypto().X509_STORE_CTX_free(c);
      LibererPileEtElementsOpenSsl(i, ApiCrypto().X509_free);
      ApiCrypto().X509_STORE_free(s);
    }
  } LLiberer{LConfiance, LIntermediaires, LVerification};
  auto Echec = [](StringView AFonction, int32_t ACode, StringView ATexte) {
    return Exception(FormaterErreurAvecTexte(ChargerRessource(SCertificatNeConvientPas), ACode, ATexte, AFonction));
  };
  if (!LConfiance || !LIntermediaires || !LVerification || ApiCrypto().X509_STORE_set_default_paths(LConfiance) != 1) {
    String t;
    int32_t c = ExtraireErreurOpenSsl(t);
    throw Echec(u"X509_STORE_set_default_paths", c, t);
  }
  auto AjouterIntermediaire = [&](X509* x) {
    // The list is freed together with its elements, so each certificate needs a reference of its
    // own.
    ApiCrypto().X509_up_ref(x);
    EmpilerOpenSsl(LIntermediaires, x);
  };
  for (X509* x : LContexte->ChaineJointe) AjouterIntermediaire(x);
  for (IMagasinCertificats* m : {LCaMachine.Get(), LCaUtilisateur.Get()})
    if (m)
      for (auto& c : m->Certificats()) AjouterIntermediaire(c->Contexte(false)->Certificat);
  ApiCrypto().X509_STORE_CTX_init(LVerification, LConfiance, LContexte->Certificat, LIntermediaires);
  if (ApiCrypto().X509_verify_cert(LVerification) != 1) {
    const int e = ApiCrypto().X509_STORE_CTX_get_error(LVerification);
    // The reason was read from the verification context; entries left in the queue could be
    // mistaken for the cause of a later error.
    ApiCrypto().ERR_clear_error();
    throw Echec(u"X509_verify_cert", e, Utf8VersChaine(ApiCrypto().X509_verify_cert_error_string(e)));
  }
  STACK_OF(X509)* LChaine = ApiCrypto().X509_STORE_CTX_get0_chain(LVerification);
  // Element 0 is the server certificate itself, so the walk starts at its issuer.
  for (int i = 1; i < TaillePileOpenSsl(LChaine); ++i) {
    X509* x = ElementPileOpenSsl<X509>(LChaine, i);
    // The chain still belongs to the verification context, so a reference is added for the
    // certificate object built around x.
    TRef<ICertificat> LElement =
        CreerCertificat(std::make_shared<TContexteCertificat>((ApiCrypto().X509_up_ref(x), x), nullptr), false);
    TypeEmpreinteSha1 e;
    LElement->Empreinte(e);
    // Known, or the trusted root that ends a verified chain.
    if (Contient(LRacines.Get(), e) || Contient(LCaMachine.Get(), e) || ApiCrypto().X509_self_signed(x, 0) == 1)
      continue;
    // An intermediate that came with the certificate: only an administrator keeps it.
    if (!EstMembreAdministrateurs() || !LCaMachine) throw Exception(ChargerRessource(SCertificatChaineIncomplete));
    // Once stored, the intermediate is found by its fingerprint at the next test, which then no
    // longer needs an administrator.
    LCaMachine->Ajouter(LElement.Get(), u"");
  }
}

// Plays both ends in memory with the real certificate. The client checks the server as usual, so
// ANomServeur must match the certificate and its chain must be trusted.
void TesterEchangeTLS(StringView ANomServeur, ICertificat* ACertificat) {
  TRef<IContexteSecuriteTLS> LServeur =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSServeur(ACertificat, false, CFlagsServeurTLS).Get());
  TRef<IContexteSecuriteTLS> LClient =
      CreerContexteSecuriteTLS(CreerInfoIdentificationTLSClient(ANomServeur, false, nullptr, CFlagsClientTLS).Get());
  LClient->Demarrer();
  LServeur->Demarrer();
  EchangerDonneesTLS(LClient.Get(), LServeur.Get());
  // Sends a text one way and requires exactly the same bytes at the other end; missing, altered or
  // extra bytes all fail the test.
  auto Transmettre = [](IContexteSecuriteTLS* AEmetteur, IContexteSecuriteTLS* ARecepteur, const std::string& ATexte) {
    AEmetteur->Chiffrer(TBytes(ATexte.begin(), ATexte.end()));
    EchangerDonneesTLS(AEmetteur, ARecepteur);
    TBytes LRecu;
    ARecepteur->RecupererDonneesDechiffrees(LRecu);
    if (LRecu != TBytes(ATexte.begin(), ATexte.end())) throw Exception(ChargerRessource(SEchangesTLSImpossibles));
  };
  Transmettre(LClient.Get(), LServeur.Get(), "Coucou serveur !");
  Transmettre(LServeur.Get(), LClient.Get(), "Coucou client !");
  LClient->Fermer();
  EchangerDonneesTLS(LClient.Get(), LServeur.Get());
  // Reading the client's closing message has already put the server in etFerme, so this call
  // returns at once.
  LServeur->Fermer();
}
