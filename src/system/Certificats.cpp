/*
 * Provides certificates and certificate stores in the manner of the CryptoAPI on top of OpenSSL.
 * Files, DER bytes and PKCS #12 data become X509 objects, each owned by a counted context;
 * certificate objects are thin views that share such a context, and a store is a list of them,
 * held in memory, backed by a folder of PEM files or read from the system's root file. Signing,
 * encryption and padding follow a process-wide key access mode. Certificates embedded as resources
 * are imported with a shared password, which the cache copies when it is constructed, so the
 * password has to be defined before that.
 */
#include "Certificats.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "KVCryptExcept.h"
#include "OpenSslDiffere.h"
#include "base/Exceptions.h"
#include "base/Hexa.h"
#include "base/KVWinError.h"
#include "base/OrdreOctets.h"
#include "base/Ressources.h"
#include "base/TexteSecret.h"
#include "platform/DossiersProgramme.h"
#include "platform/FichierAtomique.h"
#include "platform/ModesFichiers.h"

namespace {

// Value 2 selects the rules of the older interface: DefinirBourrage then reads the older flags,
// and signatures accept SHA-1 and SHA-256 alone. It is atomic because it is read without a lock.
std::atomic<uint8_t> GModeAccesCles{0};

// Owners of OpenSSL objects for the length of a call.
struct TBio {
  BIO* b;
  explicit TBio(BIO* AB) : b(AB) {}
  // A null pointer is accepted, so a caller can construct the owner first and test the result
  // afterwards.
  ~TBio() {
    if (b) ApiCrypto().BIO_free(b);
  }
};
struct TNom {
  X509_NAME* n;
  explicit TNom(X509_NAME* AN) : n(AN) {}
  ~TNom() {
    if (n) ApiCrypto().X509_NAME_free(n);
  }
};
struct TContexteCle {
  EVP_PKEY_CTX* c;
  explicit TContexteCle(EVP_PKEY_CTX* AC) : c(AC) {}
  ~TContexteCle() {
    if (c) ApiCrypto().EVP_PKEY_CTX_free(c);
  }
};
struct TContexteCondense {
  EVP_MD_CTX* c = ApiCrypto().EVP_MD_CTX_new();
  ~TContexteCondense() {
    if (c) ApiCrypto().EVP_MD_CTX_free(c);
  }
};

// Gives an empty text when the value cannot be converted. The UTF-8 buffer is allocated by OpenSSL
// and has to be released here once it has been copied.
String TexteAsn1(const ASN1_STRING* AValeur) {
  unsigned char* LUtf8 = nullptr;
  int n = ApiCrypto().ASN1_STRING_to_UTF8(&LUtf8, AValeur);
  if (n < 0) return String();
  String r = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(LUtf8), static_cast<size_t>(n)));
  LibererOpenSsl(LUtf8);
  return r;
}

// Short names of the CryptoAPI's X.500 text form, where they differ from OpenSSL's.
const char* NomCourtX500(int ANid) {
  // LireNom holds the reverse of these two cases ("E" to emailAddress, "S" to ST). Both must
  // change together, as EstEmisPar turns a name into text and back.
  switch (ANid) {
    case NID_pkcs9_emailAddress:
      return "E";
    case NID_stateOrProvinceName:
      return "S";
    default:
      return ApiCrypto().OBJ_nid2sn(ANid);
  }
}

// Quotes what LireNom would otherwise misread: a comma would end the value and blanks at its edges
// would be trimmed. Inner quotes are doubled, so a"b becomes "a""b".
String Citer(const String& AValeur) {
  const bool LCiter = AValeur.empty() || AValeur.find_first_of(u",+=\"\n<>#;") != String::npos ||
                      AValeur.front() == u' ' || AValeur.back() == u' ';
  if (!LCiter) return AValeur;
  String r = u"\"";
  for (char16_t c : AValeur) {
    if (c == u'"') r += u'"';
    r += c;
  }
  return r + u"\"";
}

// Most specific part first ("CN=…, O=…, C=…"), as the platform shows names.
String TexteNom(const X509_NAME* ANom, uint32_t AFormat) {
  String r;
  // Entries are stored from the least specific on, so the walk starts at the last one: C=FR, O=X,
  // CN=a gives "CN=a, O=X, C=FR". An empty name starts at -1 and gives an empty text.
  for (int i = ApiCrypto().X509_NAME_entry_count(ANom) - 1; i >= 0; --i) {
    const X509_NAME_ENTRY* e = ApiCrypto().X509_NAME_get_entry(ANom, i);
    const String LValeur = TexteAsn1(ApiCrypto().X509_NAME_ENTRY_get_data(e));
    if (!r.empty()) r += u", ";
    // This form has neither keys nor quotes, so LireNom cannot read it back.
    if (AFormat == CERT_SIMPLE_NAME_STR) {
      r += LValeur;
      continue;
    }
    const ASN1_OBJECT* o = ApiCrypto().X509_NAME_ENTRY_get_object(e);
    char LCle[128];
    const int LNid = ApiCrypto().OBJ_obj2nid(o);
    // A type unknown to OpenSSL has no usable short name, so it is written as a dotted number
    // whatever the format. The last argument, 1, asks for that numeric form.
    if (AFormat == CERT_OID_NAME_STR || LNid == NID_undef) {
      ApiCrypto().OBJ_obj2txt(LCle, sizeof LCle, o, 1);
      r += AsciiVersChaine(LCle);
    } else {
      r += AsciiVersChaine(NomCourtX500(LNid));
    }
    r += u'=';
    r += Citer(LValeur);
  }
  return r;
}

// The name text back to a name ("CN=a, O=b"; short names or dotted identifiers).
X509_NAME* LireNom(StringView ATexte) {
  struct TPiece {
    std::string Cle, Valeur;
  };
  std::vector<TPiece> LPieces;
  const std::string t = ChaineVersUtf8(ATexte);
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == ',' || t[i] == ';')) ++i;
    if (i >= t.size()) break;
    size_t LEgal = t.find('=', i);
    // One piece without "=" makes the whole text invalid, and the result is null.
    if (LEgal == std::string::npos) return nullptr;
    TPiece p;
    p.Cle = t.substr(i, LEgal - i);
    while (!p.Cle.empty() && p.Cle.back() == ' ') p.Cle.pop_back();
    i = LEgal + 1;
    while (i < t.size() && t[i] == ' ') ++i;
    if (i < t.size() && t[i] == '"') {
      ++i;
      while (i < t.size()) {
        // The doubled quote must be tested before the single one, which ends the value: "a""b"
        // gives a"b.
        if (t[i] == '"' && i + 1 < t.size() && t[i + 1] == '"') {
          p.Valeur += '"';
          i += 2;
        } else if (t[i] == '"') {
          ++i;
          break;
        } else {
          p.Valeur += t[i++];
        }
      }
    } else {
      size_t f = t.find_first_of(",;", i);
      if (f == std::string::npos) f = t.size();
      p.Valeur = t.substr(i, f - i);
      while (!p.Valeur.empty() && p.Valeur.back() == ' ') p.Valeur.pop_back();
      i = f;
    }
    if (p.Cle == "E") p.Cle = "emailAddress";
    if (p.Cle == "S") p.Cle = "ST";
    LPieces.push_back(std::move(p));
  }
  // The caller owns the result. An empty text arrives here without pieces and gives an empty name,
  // not null.
  X509_NAME* n = ApiCrypto().X509_NAME_new();
  // The text starts with the most specific part while a name stores it last, so the pieces are
  // added backwards: "CN=a, O=b" adds O, then CN. Position -1 appends, and 0 puts each entry in a
  // component of its own.
  for (auto it = LPieces.rbegin(); it != LPieces.rend(); ++it) {
    ASN1_OBJECT* o = ApiCrypto().OBJ_txt2obj(it->Cle.c_str(), 0);
    if (!o) {  // keys are case-insensitive
      std::string LMaj = it->Cle;
      std::transform(LMaj.begin(), LMaj.end(), LMaj.begin(), ::toupper);
      o = ApiCrypto().OBJ_txt2obj(LMaj.c_str(), 0);
    }
    const bool ok = o && ApiCrypto().X509_NAME_add_entry_by_OBJ(
                             n, o, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(it->Valeur.data()),
                             static_cast<int>(it->Valeur.size()), -1, 0) == 1;
    ApiCrypto().ASN1_OBJECT_free(o);
    // One unknown key or refused value drops the whole name, so that a partial name is never
    // compared with a full one.
    if (!ok) {
      ApiCrypto().X509_NAME_free(n);
      ApiCrypto().ERR_clear_error();
      return nullptr;
    }
  }
  return n;
}

// Milliseconds since 1 January 1601 UTC. The constant is the number of seconds from then to 1970,
// so the start of 1970 gives 11644473600000. A missing or unreadable time gives 0. timegm reads
// the fields as UTC, where mktime would shift them by the local zone.
int64_t MsDepuis1601(const ASN1_TIME* ATemps) {
  struct tm LTm {};
  if (!ATemps || ApiCrypto().ASN1_TIME_to_tm(ATemps, &LTm) != 1) return 0;
  return (static_cast<int64_t>(timegm(&LTm)) + 11644473600LL) * 1000;
}

// The SHA-1 of the certificate's DER form. Stores use it as the identity of a certificate: for
// searching, replacing duplicates, deleting and naming files.
TypeEmpreinteSha1 EmpreinteDe(X509* ACertificat) {
  TypeEmpreinteSha1 e;
  unsigned int n = 0;
  if (ApiCrypto().X509_digest(ACertificat, ApiCrypto().EVP_sha1(), e.Valeur.data(), &n) != 1)
    throw Exception(FormaterDerniereErreurOpenSsl(SErreurEmpreinteCertificat, u"X509_digest"));
  if (n != e.Valeur.size()) ErreurTailleHachage();
  return e;
}

// Stores the name as UTF-16, low byte first, with a two-byte terminator: "A" becomes 41 00 00 00.
TBytes NomConvivialEnPropriete(StringView ANom) {
  TBytes r;
  for (char16_t c : ANom) AjouterLE<uint16_t>(r, c);
  r.push_back(0);
  r.push_back(0);
  return r;
}

// Stops at the first zero unit or at the end of the bytes, so a missing terminator is accepted and
// an odd last byte is ignored. Writing the bound as i + 1 avoids an underflow on empty data.
String NomConvivialDepuisPropriete(const TBytes& AOctets) {
  String r;
  for (size_t i = 0; i + 1 < AOctets.size(); i += 2) {
    const char16_t c = LireLE<uint16_t>(AOctets.data() + i);
    if (c == 0) break;
    r += c;
  }
  return r;
}

// Takes over one reference to the certificate and one to the key, which may be null; the context's
// destructor releases them. The alias that OpenSSL read along with the certificate becomes the
// friendly name property, in the property's byte form.
PContexteCertificat NouveauContexte(X509* ACertificat, EVP_PKEY* ACle) {
  auto LContexte = std::make_shared<TContexteCertificat>(ACertificat, ACle);
  int LLongueur = 0;
  if (const unsigned char* LAlias = ApiCrypto().X509_alias_get0(ACertificat, &LLongueur); LAlias && LLongueur > 0)
    LContexte->Proprietes[CERT_FRIENDLY_NAME_PROP_ID] = NomConvivialEnPropriete(
        Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(LAlias), static_cast<size_t>(LLongueur))));
  return LContexte;
}

[[noreturn]] void ErreurOperationChiffrement() {
  throw EExceptionChiffrement(u"Échec de l'opération de chiffrement"_s);
}

// Throws for an algorithm that has no digest, so callers can use the result without testing it.
const EVP_MD* CondenseDe(TypeHandleAlgorithme AAlgo) {
  const EVP_MD* LMd = AlgorithmeOuvert(AAlgo).Hachage;
  if (!LMd) ErreurOperationChiffrement();
  return LMd;
}

// Sets the RSA padding of a key operation from the flags of the path in use.
void DefinirBourrage(EVP_PKEY_CTX* ACtx, const TInfoBourrageChiffrement* AInfo, uint32_t AFlagsModernes,
                     uint32_t AFlagsAnciens, StringView AFonction, const TChaineRessource& AModele) {
  // These defaults hold when no flag matches: raw RSA, which needs input as long as the modulus.
  // The digest name matters for OAEP alone.
  int LBourrage = RSA_NO_PADDING;
  std::string LHachage = "SHA1";
  TBytes LEtiquette;
  // In this mode the modern flags and AInfo are ignored, so OAEP runs with SHA-1 and without a
  // label.
  if (GModeAccesCles == 2) {
    LBourrage = (AFlagsAnciens & CRYPT_OAEP) ? RSA_PKCS1_OAEP_PADDING : RSA_PKCS1_PADDING;
  } else if (AFlagsModernes & BCRYPT_PAD_OAEP) {
    LBourrage = RSA_PKCS1_OAEP_PADDING;
    if (AInfo) {
      LHachage = ChaineVersUtf8(AInfo->AlgorithmeHachage);
      LEtiquette = AInfo->Etiquette;
    }
  } else if (AFlagsModernes & BCRYPT_PAD_PKCS1) {
    LBourrage = RSA_PKCS1_PADDING;
  }
  VerifierOpenSslChiffrement(ApiCrypto().EVP_PKEY_CTX_set_rsa_padding(ACtx, LBourrage) > 0, AModele, AFonction);
  if (LBourrage != RSA_PKCS1_OAEP_PADDING) return;
  EVP_MD* LMd = ApiCrypto().EVP_MD_fetch(nullptr, LHachage.c_str(), nullptr);
  const bool ok = LMd && ApiCrypto().EVP_PKEY_CTX_set_rsa_oaep_md(ACtx, LMd) > 0 &&
                  ApiCrypto().EVP_PKEY_CTX_set_rsa_mgf1_md(ACtx, LMd) > 0;
  // Released before the check below, which may throw. The same digest serves for OAEP and for its
  // mask generation.
  ApiCrypto().EVP_MD_free(LMd);
  VerifierOpenSslChiffrement(ok, AModele, AFonction);
  if (!LEtiquette.empty()) {
    // On success the context takes ownership of the label, so it needs a copy from OpenSSL's own
    // allocator. On failure the copy still belongs to this function and must be freed before the
    // throw.
    void* LCopie = ApiCrypto().CRYPTO_memdup(LEtiquette.data(), LEtiquette.size(), OPENSSL_FILE, OPENSSL_LINE);
    if (ApiCrypto().EVP_PKEY_CTX_set0_rsa_oaep_label(ACtx, LCopie, static_cast<int>(LEtiquette.size())) <= 0) {
      LibererOpenSsl(LCopie);
      VerifierOpenSslChiffrement(false, AModele, AFonction);
    }
  }
}

bool EstRsa(EVP_PKEY* ACle) { return ApiCrypto().EVP_PKEY_get_base_id(ACle) == EVP_PKEY_RSA; }

// Writes a store file beside its final name, then renames it into place.
int EcrireFichierMagasin(const TContexteCertificat& AContexte, const std::string& AChemin) {
  // A key that is not persistent, such as one imported with oscProcessus, stays out of the file.
  // The result is 0 or an errno value.
  const bool LAvecCle = AContexte.ClePrivee && AContexte.ClePersistante;
  // The alias is set on a duplicate because the X509 itself may be shared: Ajouter only raises its
  // count.
  X509* LCopie = ApiCrypto().X509_dup(AContexte.Certificat);
  if (!LCopie) return ENOMEM;
  auto it = AContexte.Proprietes.find(CERT_FRIENDLY_NAME_PROP_ID);
  if (it != AContexte.Proprietes.end()) {
    std::string LAlias = ChaineVersUtf8(NomConvivialDepuisPropriete(it->second));
    ApiCrypto().X509_alias_set1(LCopie, reinterpret_cast<const unsigned char*>(LAlias.data()),
                                static_cast<int>(LAlias.size()));
  }
  TBio LMemoire(ApiCrypto().BIO_new(ApiCrypto().BIO_s_mem()));
  // The AUX form carries the alias, which the plain PEM form would lose. LireFichierCertificats
  // reads with the matching function, and NouveauContexte turns the alias back into the property.
  bool ok = ApiCrypto().PEM_write_bio_X509_AUX(LMemoire.b, LCopie) == 1;
  ApiCrypto().X509_free(LCopie);
  if (ok && LAvecCle)
    ok = ApiCrypto().PEM_write_bio_PrivateKey(LMemoire.b, AContexte.ClePrivee, nullptr, nullptr, 0, nullptr, nullptr) ==
         1;
  if (!ok) return EIO;
  char* LDonnees = nullptr;
  // The pointer stays the property of the memory BIO and is valid while LMemoire lives.
  const long LTaille = ApiCrypto().BIO_ctrl(LMemoire.b, BIO_CTRL_INFO, 0, &LDonnees);
  // A unique temporary file beside the target (never a fixed name that another
  // writer may hold), flushed, then renamed; a file with a key is 0600 even when
  // it replaces one without.
  const bool LEcrit = EcrireFichierAtomique(AChemin, std::string_view(LDonnees, static_cast<size_t>(LTaille)),
                                            LAvecCle ? 0600 : 0644, true, !LAvecCle);
  // errno is saved before the wipe, which might change it. The buffer is wiped because it can hold
  // the private key unencrypted.
  const int e = LEcrit ? 0 : errno;
  EffacerMemoire(LDonnees, static_cast<size_t>(LTaille));
  return e;
}

// Every certificate of a file: PEM (with a private key that belongs to one of
// them), DER, or PKCS #12 without password.
std::vector<PContexteCertificat> LireFichierCertificats(const std::string& AChemin) {
  std::vector<PContexteCertificat> r;
  TBio LFichier(ApiCrypto().BIO_new_file(AChemin.c_str(), "rb"));
  // A file that cannot be opened gives an empty list, not an exception. Callers that need the
  // cause have to test access first, as the opening of the ROOT store does.
  if (!LFichier.b) {
    ApiCrypto().ERR_clear_error();
    return r;
  }
  std::string LExtension = std::filesystem::path(AChemin).extension().string();
  std::transform(LExtension.begin(), LExtension.end(), LExtension.begin(), ::tolower);
  if (LExtension == ".p12" || LExtension == ".pfx") {
    PKCS12* p12 = ApiCrypto().d2i_PKCS12_bio(LFichier.b, nullptr);
    EVP_PKEY* LCle = nullptr;
    X509* LCert = nullptr;
    STACK_OF(X509)* LAutres = nullptr;
    if (p12 && ApiCrypto().PKCS12_parse(p12, "", &LCle, &LCert, &LAutres) == 1) {
      if (LCert) r.push_back(NouveauContexte(LCert, LCle));
      for (int i = 0; i < TaillePileOpenSsl(LAutres); ++i)
        r.push_back(NouveauContexte(ElementPileOpenSsl<X509>(LAutres, i), nullptr));
      // Frees the stack but not its certificates, which now belong to the contexts made above.
      LibererPileOpenSsl(LAutres);
    }
    ApiCrypto().PKCS12_free(p12);
    ApiCrypto().ERR_clear_error();
    return r;
  }
  while (X509* c = ApiCrypto().PEM_read_bio_X509_AUX(LFichier.b, nullptr, nullptr, nullptr))
    r.push_back(NouveauContexte(c, nullptr));
  // The loop normally ends on a "no start line" error at the end of the file. Left in the queue,
  // it would be reported as the failure of a later call.
  ApiCrypto().ERR_clear_error();
  // Without any PEM certificate the file is rewound and tried as one DER certificate, which comes
  // without a key.
  if (r.empty()) {
    ApiCrypto().BIO_ctrl(LFichier.b, BIO_CTRL_RESET, 0, nullptr);
    if (X509* c = ApiCrypto().d2i_X509_bio(LFichier.b, nullptr)) r.push_back(NouveauContexte(c, nullptr));
    ApiCrypto().ERR_clear_error();
    return r;
  }
  // The first pass read to the end and skipped key blocks, so a second pass from the start looks
  // for the key.
  ApiCrypto().BIO_ctrl(LFichier.b, BIO_CTRL_RESET, 0, nullptr);
  if (EVP_PKEY* LCle = ApiCrypto().PEM_read_bio_PrivateKey(LFichier.b, nullptr, nullptr, const_cast<char*>(""))) {
    for (auto& c : r) {
      // The key goes to the first certificate it matches. Clearing LCle then turns the free below
      // into a no-op; a key that matches none of them is released there.
      if (ApiCrypto().X509_check_private_key(c->Certificat, LCle) == 1) {
        c->ClePrivee = LCle;
        LCle = nullptr;
        break;
      }
    }
    ApiCrypto().EVP_PKEY_free(LCle);
  }
  ApiCrypto().ERR_clear_error();
  return r;
}

// Changes a to z alone, independently of the locale: "my" becomes "MY" while "é" stays as it is.
String EnMajusculesAscii(StringView ATexte) {
  String r(ATexte);
  for (auto& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return r;
}

// Folds case for comparison. Folding can lengthen a text ("ß" becomes "ss"), hence the larger
// buffer; if ICU still reports an error, the text is returned unfolded.
String Replier(StringView ATexte) {
  String r(ATexte.size() * 2 + 1, u'\0');
  UErrorCode e = U_ZERO_ERROR;
  int32_t n = u_strFoldCase(r.data(), static_cast<int32_t>(r.size()), ATexte.data(),
                            static_cast<int32_t>(ATexte.size()), U_FOLD_CASE_DEFAULT, &e);
  if (U_FAILURE(e)) return String(ATexte);
  r.resize(static_cast<size_t>(n));
  return r;
}

}  // namespace

// Takes over the caller's references. Code that keeps its own pointers must raise the counts
// first, as Ajouter does.
TContexteCertificat::TContexteCertificat(x509_st* ACertificat, evp_pkey_st* AClePrivee)
    : Certificat(ACertificat), ClePrivee(AClePrivee) {}

TContexteCertificat::~TContexteCertificat() {
  ApiCrypto().EVP_PKEY_free(ClePrivee);
  ApiCrypto().X509_free(Certificat);
  for (X509* c : ChaineJointe) ApiCrypto().X509_free(c);
}

// The store behind a store handle.
class TDonneesMagasinCertificats {
 public:
  // The kind decides what a change does: gmMemoire touches the list alone, gmDossier also writes
  // and deletes files, and gmRacinesSysteme refuses both with EROFS.
  enum class TypeGenre { gmMemoire, gmDossier, gmRacinesSysteme };
  TypeGenre Genre = TypeGenre::gmMemoire;
  String Nom;
  std::string Dossier;
  // These contexts are shared with the certificates handed out, so a property set through one of
  // them shows in the others.
  std::vector<PContexteCertificat> Contextes;
};

uint8_t ModeAccesClesCertificats() { return GModeAccesCles; }
void DefinirModeAccesClesCertificats(uint8_t AMode) { GModeAccesCles = AMode; }

namespace {

// A view of a shared context. After Contexte(true) it is empty, and methods that go through Cert()
// throw EArgumentException.
class TCertificat : public TImplemente<TObjetInterfacable, ICertificat> {
 public:
  explicit TCertificat(PContexteCertificat AContexte) : TImplemente(true), FContexte(std::move(AContexte)) {}

  String NomSujet(uint32_t AFormat) override { return TexteNom(ApiCrypto().X509_get_subject_name(Cert()), AFormat); }

  uint32_t UsagesEtendus() override {
    // The extension itself, not the properties of the context.
    auto* LUsages =
        static_cast<EXTENDED_KEY_USAGE*>(ApiCrypto().X509_get_ext_d2i(Cert(), NID_ext_key_usage, nullptr, nullptr));
    // Usages other than client and server authentication are ignored, so 0 does not mean that the
    // extension lists nothing.
    uint32_t r = 0;
    for (int i = 0; i < TaillePileOpenSsl(LUsages); ++i) {
      const int n = ApiCrypto().OBJ_obj2nid(ElementPileOpenSsl<ASN1_OBJECT>(LUsages, i));
      if (n == NID_client_auth) r |= CUsageAuthentificationClient;
      if (n == NID_server_auth) r |= CUsageAuthentificationServeur;
    }
    LibererPileEtElementsOpenSsl(LUsages, ApiCrypto().ASN1_OBJECT_free);
    ApiCrypto().ERR_clear_error();
    return r;
  }

  // Looks for the key once and remembers the outcome, failure included. A key that does not belong
  // to the certificate counts as missing. The methods that use FClePrivee rely on this call,
  // through ExigerClePrivee, to fill it.
  bool ClePriveeAccessible() override {
    if (!FClePriveeEssayee) {
      FClePriveeEssayee = true;
      FClePrivee =
          FContexte && FContexte->ClePrivee && ApiCrypto().X509_check_private_key(Cert(), FContexte->ClePrivee) == 1
              ? FContexte->ClePrivee
              : nullptr;
      ApiCrypto().ERR_clear_error();
    }
    return FClePrivee != nullptr;
  }

  uint32_t UsagesCle() override {
    const uint32_t LBits = ApiCrypto().X509_get_key_usage(Cert());
    ApiCrypto().ERR_clear_error();
    if (LBits == UINT32_MAX) return 0;              // no key usage extension
    const uint8_t b = static_cast<uint8_t>(LBits);  // first byte, bit 0x80 = digital signature
    // For CreerCertificatTest's certificate b is 0x30, key and data encipherment, so the 0x20 and
    // 0x10 tests succeed. The cast has dropped the "decipher only" usage, which OpenSSL keeps at
    // 0x8000.
    uint32_t r = 0;
    if (b & 0x01) r |= CUsageCleChiffrementSeul;
    if (b & 0x02) r |= CUsageCleSignatureLcrHorsLigne | CUsageCleSignatureLcr;
    if (b & 0x04) r |= CUsageCleSignatureCertificat;
    if (b & 0x08) r |= CUsageCleAccordCle;
    if (b & 0x10) r |= CUsageCleChiffrementDonnees;
    if (b & 0x20) r |= CUsageCleChiffrementCle;
    if (b & 0x40) r |= CUsageCleNonRepudiation;
    if (b & 0x80) r |= CUsageCleSignatureNumerique;
    return r;
  }

  int64_t DebutValidite() override { return MsDepuis1601(ApiCrypto().X509_get0_notBefore(Cert())); }
  int64_t FinValidite() override { return MsDepuis1601(ApiCrypto().X509_get0_notAfter(Cert())); }
  void Empreinte(TypeEmpreinteSha1& AEmpreinte) override { AEmpreinte = EmpreinteDe(Cert()); }

  String NomConvivial() override { return NomConvivialDepuisPropriete(Propriete(CERT_FRIENDLY_NAME_PROP_ID)); }

  // With AAbandonner the context moves to the caller and this object is left empty. The borrowed
  // key pointer is reset too, since it would dangle once the caller drops the context.
  PContexteCertificat Contexte(bool AAbandonner) override {
    if (!AAbandonner) return FContexte;
    FClePrivee = nullptr;
    FClePriveeEssayee = false;
    return std::move(FContexte);
  }

  TBytes Propriete(uint32_t AId) override {
    // The fingerprint is always computed, so a value stored under this identifier is not read.
    if (AId == CERT_SHA1_HASH_PROP_ID) {
      TypeEmpreinteSha1 e = EmpreinteDe(Cert());
      return TBytes(e.Valeur.begin(), e.Valeur.end());
    }
    auto it = FContexte->Proprietes.find(AId);
    return it == FContexte->Proprietes.end() ? TBytes() : it->second;
  }

  void AffecterPropriete(uint32_t AId, const TBytes& ADonnees, uint32_t) override {
    // Called for its check alone: an abandoned certificate throws here instead of dereferencing a
    // null context below. Empty data removes the property.
    Cert();
    if (ADonnees.empty())
      FContexte->Proprietes.erase(AId);
    else
      FContexte->Proprietes[AId] = ADonnees;
    // A context that came from a folder store is written back at once; the others change in memory
    // alone.
    if (!FContexte->Fichier.empty()) {
      if (int e = EcrireFichierMagasin(*FContexte, FContexte->Fichier))
        throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, e, u"CertSetCertificateContextProperty");
    }
  }

  void AffecterDroitsClePrivee(StringView) override {
    ExigerClePrivee();
    // Keys are owner-only on this platform: the access list narrows to its owner.
    if (!FContexte->Fichier.empty() && chmod(FContexte->Fichier.c_str(), 0600) != 0)
      throw Exception(FormaterDerniereErreurWindowsRes(SDroitsClePriveeImpossibles, u"chmod"));
  }

  TBytes Signer(const TBytes& ADonnees, TypeHandleAlgorithme AAlgo) override {
    ExigerClePrivee();
    VerifierAlgoAncienneApi(AAlgo);
    const EVP_MD* LMd = CondenseDe(AAlgo);
    TContexteCondense c;
    EVP_PKEY_CTX* p = nullptr;
    VerifierOpenSslChiffrement(c.c && ApiCrypto().EVP_DigestSignInit(c.c, &p, LMd, nullptr, FClePrivee) == 1,
                               SSignatureImpossible, u"EVP_DigestSignInit");
    // The padding call is valid for RSA keys alone; others, such as elliptic curve keys, would
    // refuse it. p belongs to the digest context and must not be freed here.
    if (EstRsa(FClePrivee))
      VerifierOpenSslChiffrement(ApiCrypto().EVP_PKEY_CTX_set_rsa_padding(p, RSA_PKCS1_PADDING) > 0,
                                 SSignatureImpossible, u"EVP_PKEY_CTX_set_rsa_padding");
    // The first call, with a null buffer, gives the greatest size, and the second one signs.
    size_t LTaille = 0;
    VerifierOpenSslChiffrement(
        ApiCrypto().EVP_DigestSign(c.c, nullptr, &LTaille, ADonnees.data(), ADonnees.size()) == 1, SSignatureImpossible,
        u"EVP_DigestSign");
    TBytes r(LTaille, 0);
    size_t LProduit = LTaille;
    VerifierOpenSslChiffrement(
        ApiCrypto().EVP_DigestSign(c.c, r.data(), &LProduit, ADonnees.data(), ADonnees.size()) == 1,
        SSignatureImpossible, u"EVP_DigestSign");
    // An RSA signature is as long as the modulus, 256 bytes for 2048 bits, so another length is an
    // error. An ECDSA signature may be shorter than the announced maximum, hence the resize.
    if (EstRsa(FClePrivee) && LProduit != LTaille) ErreurOperationChiffrement();
    r.resize(LProduit);
    return r;
  }

  // Success is a plain return; a wrong signature and a technical failure both throw.
  void VerifierSignature(const TBytes& ADonnees, const TBytes& ASignature, TypeHandleAlgorithme AAlgo) override {
    EVP_PKEY* LCle = ClePublique();
    VerifierAlgoAncienneApi(AAlgo);
    const EVP_MD* LMd = CondenseDe(AAlgo);
    TContexteCondense c;
    EVP_PKEY_CTX* p = nullptr;
    VerifierOpenSslChiffrement(c.c && ApiCrypto().EVP_DigestVerifyInit(c.c, &p, LMd, nullptr, LCle) == 1,
                               SVerificationSignatureEchouee, u"EVP_DigestVerifyInit");
    if (EstRsa(LCle))
      VerifierOpenSslChiffrement(ApiCrypto().EVP_PKEY_CTX_set_rsa_padding(p, RSA_PKCS1_PADDING) > 0,
                                 SVerificationSignatureEchouee, u"EVP_PKEY_CTX_set_rsa_padding");
    const bool ok =
        ApiCrypto().EVP_DigestVerify(c.c, ASignature.data(), ASignature.size(), ADonnees.data(), ADonnees.size()) == 1;
    // A mismatch can leave OpenSSL's queue empty. A "bad signature" error is then added, so the
    // exception below has a cause to report.
    if (!ok && ApiCrypto().ERR_peek_error() == 0) LeverErreurOpenSsl(ERR_LIB_RSA, RSA_R_BAD_SIGNATURE);
    VerifierOpenSslChiffrement(ok, SVerificationSignatureEchouee, u"EVP_DigestVerify");
  }

  TBytes ChiffrerAvecClePublique(const void* ADonnees, size_t ALongueur, const TInfoBourrageChiffrement* AInfo,
                                 uint32_t AFlagsCng, uint32_t AFlagsCryptoApi) override {
    TContexteCle c(ApiCrypto().EVP_PKEY_CTX_new_from_pkey(nullptr, ClePublique(), nullptr));
    VerifierOpenSslChiffrement(c.c && ApiCrypto().EVP_PKEY_encrypt_init(c.c) == 1, SChiffrementImpossible,
                               u"EVP_PKEY_encrypt_init");
    DefinirBourrage(c.c, AInfo, AFlagsCng, AFlagsCryptoApi, u"EVP_PKEY_encrypt", SChiffrementImpossible);
    const auto* LDonnees = static_cast<const unsigned char*>(ADonnees);
    size_t LTaille = 0;
    // Asks for the size first. With a 2048-bit key the result takes 256 bytes, and the input may
    // have at most 245 bytes with PKCS #1 padding (256 - 11) or 214 with OAEP and SHA-1 (256 - 2 *
    // 20 - 2).
    VerifierOpenSslChiffrement(ApiCrypto().EVP_PKEY_encrypt(c.c, nullptr, &LTaille, LDonnees, ALongueur) == 1,
                               SChiffrementImpossible, u"EVP_PKEY_encrypt");
    TBytes r(LTaille, 0);
    size_t LProduit = LTaille;
    VerifierOpenSslChiffrement(ApiCrypto().EVP_PKEY_encrypt(c.c, r.data(), &LProduit, LDonnees, ALongueur) == 1,
                               SChiffrementImpossible, u"EVP_PKEY_encrypt");
    if (LProduit != LTaille) ErreurOperationChiffrement();
    return r;
  }

  bool DechiffrerAvecClePrivee(const void* ADonnees, size_t ALongueur, const TInfoBourrageChiffrement* AInfo,
                               uint32_t AFlagsNCrypt, uint32_t AFlagsCryptoApi, TBytes& AClair) override {
    AClair.clear();
    // Outside the try block, so a missing key throws, whereas a failed decryption returns false
    // and leaves AClair empty.
    ExigerClePrivee();
    try {
      TContexteCle c(ApiCrypto().EVP_PKEY_CTX_new_from_pkey(nullptr, FClePrivee, nullptr));
      if (!c.c || ApiCrypto().EVP_PKEY_decrypt_init(c.c) != 1) return EchecDechiffrement();
      DefinirBourrage(c.c, AInfo, AFlagsNCrypt, AFlagsCryptoApi, u"EVP_PKEY_decrypt", SChiffrementImpossible);
      const auto* LDonnees = static_cast<const unsigned char*>(ADonnees);
      // The buffer holds at least the key size, because OpenSSL refuses a smaller one even when
      // the clear text is short. LProduit goes in as the capacity and comes back as the real
      // length.
      TBytes LTampon(std::max<size_t>(ALongueur, static_cast<size_t>(ApiCrypto().EVP_PKEY_get_size(FClePrivee))), 0);
      size_t LProduit = LTampon.size();
      if (ApiCrypto().EVP_PKEY_decrypt(c.c, LTampon.data(), &LProduit, LDonnees, ALongueur) != 1)
        return EchecDechiffrement();
      AClair.assign(LTampon.data(), LProduit);
      // The working buffer held the clear text; after this wipe the copy in AClair remains for the
      // caller.
      EffacerMemoire(LTampon.data(), LTampon.size());
      return true;
    } catch (const EExceptionChiffrement&) {
      return EchecDechiffrement();
    }
  }

  bool EstEmisPar(StringView AEmetteur, const TBytes& ANumeroSerie) override {
    const TBytes LSerie = NumeroSerieCertificat(this);
    if (ANumeroSerie.size() > LSerie.size()) return false;
    // Serial numbers are stored low byte first, so missing high zeros go at the end: 01 02 matches
    // 01 02 00. A number longer than the certificate's own has already been refused.
    TBytes LEtendu = ANumeroSerie;
    LEtendu.resize(LSerie.size(), 0);
    if (LEtendu != LSerie) return false;
    // Both names are rebuilt by LireNom from text, so they are encoded alike when compared. An
    // issuer that cannot be parsed gives null, and so false.
    TNom LDonne(LireNom(AEmetteur));
    TNom LPropre(LireNom(TexteNom(ApiCrypto().X509_get_issuer_name(Cert()), CERT_X500_NAME_STR)));
    const bool r = LDonne.n && LPropre.n && ApiCrypto().X509_NAME_cmp(LDonne.n, LPropre.n) == 0;
    ApiCrypto().ERR_clear_error();
    return r;
  }

  TRef<ICertificat> Dupliquer() override { return CreerCertificat(FContexte, true); }

 private:
  X509* Cert() {
    if (!FContexte) throw EArgumentException(u"Certificat sans contexte"_s);
    return FContexte->Certificat;
  }
  void ExigerClePrivee() {
    if (!ClePriveeAccessible()) throw EExceptionChiffrement(ChargerRessource(SCleCertificatPriveeInaccessible));
  }
  EVP_PKEY* ClePublique() {
    EVP_PKEY* k = ApiCrypto().X509_get0_pubkey(Cert());
    if (!k) {
      ApiCrypto().ERR_clear_error();
      throw EExceptionChiffrement(ChargerRessource(SCleCertificatPubliqueInaccessible));
    }
    return k;
  }
  // Has an effect in mode 2 alone, where it throws for algorithms other than SHA-1 and SHA-256.
  static void VerifierAlgoAncienneApi(TypeHandleAlgorithme AAlgo) {
    if (GModeAccesCles == 2 && AAlgo != CAlgoSha1 && AAlgo != CAlgoSha256)
      throw Exception(ChargerRessource(SAlgorithmeHachageAncienneApi), {static_cast<unsigned long long>(AAlgo)});
  }
  static bool EchecDechiffrement() {
    ApiCrypto().ERR_clear_error();
    return false;
  }

  PContexteCertificat FContexte;
  EVP_PKEY* FClePrivee = nullptr;  // borrowed from the context
  // Tells "not tried yet" from "tried without success", which a null FClePrivee cannot do.
  bool FClePriveeEssayee = false;
};

// Owns the store's data, so the pointer returned by Handle is valid only as long as this object.
// The list is filled when the store is opened; files added to the folder later by others do not
// appear.
class TMagasinCertificats : public TImplemente<TObjetInterfacable, IMagasinCertificats> {
 public:
  explicit TMagasinCertificats(std::unique_ptr<TDonneesMagasinCertificats> ADonnees)
      : TImplemente(true), FDonnees(std::move(ADonnees)) {}

  HMagasinCertificats Handle() override { return FDonnees.get(); }

  std::vector<TRef<ICertificat>> Certificats() override {
    std::vector<TRef<ICertificat>> r;
    for (auto& c : FDonnees->Contextes) r.push_back(CreerCertificat(c, true));
    return r;
  }

  TRef<ICertificat> Ajouter(ICertificat* ACertificat, StringView ASddl) override {
    using enum TDonneesMagasinCertificats::TypeGenre;
    if (FDonnees->Genre == gmRacinesSysteme)
      throw CreerExceptionErreurWindowsRes(SEchecAjoutCertificatMagasin, EROFS, u"");
    PContexteCertificat LSource = ACertificat->Contexte(false);
    // The new context releases its certificate and key when it dies, so the counts are raised
    // before it is made. The store thus has its own context, and later property changes on the
    // source do not reach it.
    ApiCrypto().X509_up_ref(LSource->Certificat);
    if (LSource->ClePrivee) ApiCrypto().EVP_PKEY_up_ref(LSource->ClePrivee);
    auto LCopie = std::make_shared<TContexteCertificat>(LSource->Certificat, LSource->ClePrivee);
    LCopie->Proprietes = LSource->Proprietes;
    LCopie->ClePersistante = LSource->ClePersistante;
    LCopie->CleExportable = LSource->CleExportable;
    const TypeEmpreinteSha1 LEmpreinte = EmpreinteDe(LCopie->Certificat);
    if (FDonnees->Genre == gmDossier) {
      LCopie->Fichier = FDonnees->Dossier + "/" + ChaineVersUtf8(EmpreinteSha1EnHexa(LEmpreinte)) + ".pem";
      // The file is written before the list changes, so a failed write leaves the list as it was.
      if (int e = EcrireFichierMagasin(*LCopie, LCopie->Fichier))
        throw CreerExceptionErreurWindowsRes(SEchecAjoutCertificatMagasin, e, u"");
    }
    auto& v = FDonnees->Contextes;
    for (auto it = v.begin(); it != v.end();) {
      if (EmpreinteDe((*it)->Certificat) == LEmpreinte) {
        // An older copy kept under another file name is deleted; otherwise the next opening would
        // list the certificate twice. The comparison spares the file that has just been written.
        if (!(*it)->Fichier.empty() && (*it)->Fichier != LCopie->Fichier) unlink((*it)->Fichier.c_str());
        it = v.erase(it);
      } else {
        ++it;
      }
    }
    v.push_back(LCopie);
    TRef<ICertificat> r = CreerCertificat(LCopie, false);
    if (!ASddl.empty() && r->ClePriveeAccessible()) r->AffecterDroitsClePrivee(ASddl);
    return r;
  }

  void Supprimer(ICertificat* ACertificat) override {
    using enum TDonneesMagasinCertificats::TypeGenre;
    // The argument loses its context in any case, even when an exception follows.
    PContexteCertificat LContexte = ACertificat->Contexte(true);
    if (FDonnees->Genre == gmRacinesSysteme)
      throw CreerExceptionErreurWindowsRes(SEchecSuppressionCertificatMagasin, EROFS, u"");
    if (!LContexte) throw CreerExceptionErreurWindowsRes(SEchecSuppressionCertificatMagasin, EINVAL, u"");
    const TypeEmpreinteSha1 LEmpreinte = EmpreinteDe(LContexte->Certificat);
    auto& v = FDonnees->Contextes;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& c) { return EmpreinteDe(c->Certificat) == LEmpreinte; });
    if (it == v.end()) throw CreerExceptionErreurWindowsRes(SEchecSuppressionCertificatMagasin, ENOENT, u"");
    // A file that is already gone counts as deleted. Any other failure throws before the erase, so
    // the entry stays in the list.
    if (!(*it)->Fichier.empty() && unlink((*it)->Fichier.c_str()) != 0 && errno != ENOENT)
      throw CreerExceptionDerniereErreurWindowsRes(SEchecSuppressionCertificatMagasin, u"");
    v.erase(it);
  }

  TRef<ICertificat> ChercherParEmpreinte(const TypeEmpreinteSha1& AEmpreinte) override {
    for (auto& c : FDonnees->Contextes)
      if (EmpreinteDe(c->Certificat) == AEmpreinte) return CreerCertificat(c, true);
    return nullptr;
  }

  // Finds the first certificate whose subject text contains ASujet, whatever the case:
  // "cn=serveur" finds "CN=Serveur1, O=X". An empty text matches the first certificate of the
  // store.
  TRef<ICertificat> ChercherParSujet(StringView ASujet) override {
    const String LCherche = Replier(ASujet);
    for (auto& c : FDonnees->Contextes)
      if (Replier(TexteNom(ApiCrypto().X509_get_subject_name(c->Certificat), CERT_X500_NAME_STR)).find(LCherche) !=
          String::npos)
        return CreerCertificat(c, true);
    return nullptr;
  }

  TRef<ICertificat> ChercherParEmetteurEtNumeroSerie(StringView AEmetteur, const TBytes& ANumeroSerie) override {
    for (auto& c : FDonnees->Contextes) {
      TRef<ICertificat> LCert = CreerCertificat(c, true);
      if (LCert->EstEmisPar(AEmetteur, ANumeroSerie)) return LCert;
    }
    return nullptr;
  }

 private:
  std::unique_ptr<TDonneesMagasinCertificats> FDonnees;
};

}  // namespace

TRef<ICertificat> CreerCertificat(PContexteCertificat AContexte, bool) {
  // A duplicate shares the counted context, as the CryptoAPI's duplicates do.
  return NouveauRef<TCertificat>(std::move(AContexte));
}

TRef<ICertificat> ChargerCertificatDepuisOctets(const TBytes& ADer) {
  const unsigned char* p = ADer.data();
  X509* c = ApiCrypto().d2i_X509(nullptr, &p, static_cast<long>(ADer.size()));
  if (!c) throw Exception(FormaterDerniereErreurOpenSsl(SChargementCertificatImpossible, u"d2i_X509"));
  return CreerCertificat(NouveauContexte(c, nullptr), false);
}

std::string DossierMagasinsCertificats(bool AOrdinateur) {
  return DossierProduit(AOrdinateur ? TypeDossierSpecial::dsDonneesCommunes
                                    : TypeDossierSpecial::dsDonneesUtilisateur) +
         "/Certificats";
}

// OpenSSL's environment variable comes before its built-in path; set but empty, it counts as
// unset.
std::string FichierRacinesConfiance() {
  const char* LEnv = getenv(ApiCrypto().X509_get_default_cert_file_env());
  return LEnv && *LEnv ? LEnv : ApiCrypto().X509_get_default_cert_file();
}

TRef<IMagasinCertificats> CreerMagasinCertificatsMemoire() {
  return NouveauRef<TMagasinCertificats>(std::make_unique<TDonneesMagasinCertificats>());
}

TRef<IMagasinCertificats> OuvrirMagasinCertificatsSysteme(StringView ANom, bool AOrdinateur) {
  using enum TDonneesMagasinCertificats::TypeGenre;
  auto LDonnees = std::make_unique<TDonneesMagasinCertificats>();
  // Upper case makes "my" and "MY" the same folder, also on a file system that distinguishes case.
  LDonnees->Nom = EnMajusculesAscii(ANom);
  auto Echec = [&](int e) {
    return Exception(Format(ChargerRessource(SOuvertureMagasinNommeImpossible), {ANom, e, TexteErreurWindows(e)}));
  };
  if (LDonnees->Nom == u"ROOT") {
    LDonnees->Genre = gmRacinesSysteme;
    const std::string LFichier = FichierRacinesConfiance();
    // Tested here because LireFichierCertificats would turn an unreadable file into an empty store
    // and lose the reason.
    if (access(LFichier.c_str(), R_OK) != 0) throw Echec(errno);
    LDonnees->Contextes = LireFichierCertificats(LFichier);
    return NouveauRef<TMagasinCertificats>(std::move(LDonnees));
  }
  // The name becomes a folder name. Refusing separators and dots keeps it a single level below
  // DossierMagasinsCertificats, so ".." cannot lead out of it.
  if (LDonnees->Nom.empty() || LDonnees->Nom.find_first_of(u"/\\.") != String::npos) throw Echec(EINVAL);
  LDonnees->Genre = gmDossier;
  LDonnees->Dossier = DossierMagasinsCertificats(AOrdinateur) + "/" + ChaineVersUtf8(LDonnees->Nom);
  // Passing an error code avoids exceptions: a folder that cannot be opened for listing gives an
  // empty store.
  std::error_code e;
  if (!std::filesystem::is_directory(LDonnees->Dossier, e)) {
    // The personal and intermediate stores always exist on the platform.
    if (LDonnees->Nom != u"MY" && LDonnees->Nom != u"CA") throw Echec(ENOENT);
    // The user's stores are 0700; the machine's shared with the product's group (0750) when it can be.
    if (!(AOrdinateur ? CreerDossiersPartages(LDonnees->Dossier) : CreerDossiersAvecMode(LDonnees->Dossier, 0700)))
      throw Echec(errno);
  }
  std::vector<std::string> LFichiers;
  const auto LLimite = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(60);
  for (auto& f : std::filesystem::directory_iterator(LDonnees->Dossier, e)) {
    if (!f.is_regular_file()) continue;
    const std::string LNom = f.path().filename().string();
    if (EstNomTemporaireAtomique(LNom) || f.path().extension() == ".tmp") {
      // A killed writer's temporary file (a live writer's is younger) goes.
      std::error_code e2;
      // The time is read first, and e2 must be tested after it: on failure the call returns the
      // earliest possible time, which would pass for an old file.
      if (f.last_write_time(e2) < LLimite && !e2) std::filesystem::remove(f.path(), e2);
      continue;
    }
    LFichiers.push_back(f.path().string());
  }
  // A directory is listed in no fixed order. Sorting keeps the order of the store, and so the
  // first match of a search, the same from one opening to the next.
  std::sort(LFichiers.begin(), LFichiers.end());
  for (auto& f : LFichiers)
    for (auto& c : LireFichierCertificats(f)) {
      // The remembered path lets AffecterPropriete rewrite the file and Supprimer delete it.
      c->Fichier = f;
      LDonnees->Contextes.push_back(c);
    }
  return NouveauRef<TMagasinCertificats>(std::move(LDonnees));
}

TRef<ICertificat> ChercherCertificatSysteme(StringView ANomMagasin, StringView AEmpreinte, uint32_t AUsagesCle,
                                            bool AOrdinateur) {
  if (AEmpreinte.empty()) return nullptr;
  const TypeEmpreinteSha1 LEmpreinte = EmpreinteSha1DepuisHexa(EnMajusculesAscii(AEmpreinte));
  TRef<ICertificat> r = OuvrirMagasinCertificatsSysteme(ANomMagasin, AOrdinateur)->ChercherParEmpreinte(LEmpreinte);
  // Every requested usage must be present: asked for two, a certificate with one is refused. A
  // mask of 0 accepts any certificate, while one without the key usage extension fails any other
  // mask.
  if (r && (r->UsagesCle() & AUsagesCle) != AUsagesCle) return nullptr;
  return r;
}

TRef<IMagasinCertificats> ImporterPfx(const TBytes& APfx, const TypeMotDePasseChiffre& AMotDePasse,
                                      TypeOptionStockageClesPriveesPfx AOption, bool AExportable) {
  const unsigned char* p = APfx.data();
  PKCS12* p12 = ApiCrypto().d2i_PKCS12(nullptr, &p, static_cast<long>(APfx.size()));
  if (!p12) throw Exception(FormaterDerniereErreurOpenSsl(SOuvertureMagasinImpossible, u"d2i_PKCS12"));
  String LClair = AMotDePasse.ValeurEnClair();
  std::string LMotDePasse = ChaineVersUtf8(LClair);
  EffacerMemoire(LClair.data(), LClair.size() * sizeof(char16_t));
  EVP_PKEY* LCle = nullptr;
  X509* LCert = nullptr;
  STACK_OF(X509)* LAutres = nullptr;
  const bool ok = ApiCrypto().PKCS12_parse(p12, LMotDePasse.c_str(), &LCle, &LCert, &LAutres) == 1;
  // Wiped before the test of ok, which may throw. The UTF-16 copy went as soon as it had been
  // converted.
  EffacerMemoire(LMotDePasse.data(), LMotDePasse.size());
  ApiCrypto().PKCS12_free(p12);
  if (!ok) throw Exception(FormaterDerniereErreurOpenSsl(SOuvertureMagasinImpossible, u"PKCS12_parse"));
  auto LDonnees = std::make_unique<TDonneesMagasinCertificats>();
  if (LCert) {
    PContexteCertificat c = NouveauContexte(LCert, LCle);
    // The context owns the key now, so the free further down does nothing. A key that came without
    // a certificate is released there.
    LCle = nullptr;
    // This flag later decides whether EcrireFichierMagasin puts the key into a store file.
    c->ClePersistante = AOption != oscProcessus;
    c->CleExportable = AExportable;
    for (int i = 0; i < TaillePileOpenSsl(LAutres); ++i) {
      // Each additional certificate gets two owners, this chain and the context made for it below,
      // so its count is raised here.
      ApiCrypto().X509_up_ref(ElementPileOpenSsl<X509>(LAutres, i));
      c->ChaineJointe.push_back(ElementPileOpenSsl<X509>(LAutres, i));
    }
    LDonnees->Contextes.push_back(c);
  }
  ApiCrypto().EVP_PKEY_free(LCle);
  for (int i = 0; i < TaillePileOpenSsl(LAutres); ++i)
    LDonnees->Contextes.push_back(NouveauContexte(ElementPileOpenSsl<X509>(LAutres, i), nullptr));
  LibererPileOpenSsl(LAutres);
  return NouveauRef<TMagasinCertificats>(std::move(LDonnees));
}

TBytes NumeroSerieCertificat(ICertificat* ACertificat) {
  X509* c = ACertificat->Contexte(false)->Certificat;
  const ASN1_INTEGER* s = ApiCrypto().X509_get0_serialNumber(c);
  TBytes LGrosBout(ApiCrypto().ASN1_STRING_get0_data(s), static_cast<size_t>(ApiCrypto().ASN1_STRING_length(s)));
  // The DER content keeps a leading zero when the high bit is set.
  if (LGrosBout.empty() || (LGrosBout[0] & 0x80)) LGrosBout.insert(LGrosBout.begin(), 0);
  // Reversed to the low byte first, the order that EstEmisPar compares: the number 0x8001 is 00 80
  // 01 with its leading zero, then 01 80 00.
  return TBytes(LGrosBout.rbegin(), LGrosBout.rend());
}

String NomEmetteur(ICertificat* ACertificat, uint32_t AFormat) {
  return TexteNom(ApiCrypto().X509_get_issuer_name(ACertificat->Contexte(false)->Certificat), AFormat);
}

namespace {
// Guards the shared password; MotDePasseRessources returns a reference, so it must be called and
// used with this lock held.
std::mutex GVerrouMotDePasse;
TypeMotDePasseChiffre& MotDePasseRessources() {
  static TypeMotDePasseChiffre LMotDePasse;
  return LMotDePasse;
}
}  // namespace

void AjouterRessourceBrute(StringView ANom, const TBytes& AOctets) {
  AjouterRessource(ANom, CTypeRessourceBrute, AOctets);
}

TBytes ChargerRessourceBrute(StringView ANom) { return *TrouverRessource(ANom, CTypeRessourceBrute); }

void DefinirMotDePasseRessourcesCertificats(const TypeMotDePasseChiffre& AMotDePasse) {
  std::lock_guard<std::mutex> LVerrou(GVerrouMotDePasse);
  MotDePasseRessources() = AMotDePasse.Dupliquer();
}

TCacheChargementCertificatsEnRessource::TCacheChargementCertificatsEnRessource() {
  std::lock_guard<std::mutex> LVerrou(GVerrouMotDePasse);
  // The cache keeps its own copy, so a password defined later does not reach a cache that already
  // exists.
  FMotDePasse = MotDePasseRessources().Dupliquer();
}

TRef<ICertificat> TCacheChargementCertificatsEnRessource::ChargerCertificat(const TypeEmpreinteSha1& AEmpreinte,
                                                                            TypeOptionStockageClesPriveesPfx AOption,
                                                                            bool ACleExportable) {
  // Keys that are stored or exportable are imported afresh on each call; the rest share one
  // certificate object.
  const bool LCacheable = AOption == oscProcessus && !ACleExportable;
  if (LCacheable) {
    auto it = FCertificats.find(AEmpreinte);
    if (it != FCertificats.end()) return it->second;
  }
  // The resource is named "C" followed by the fingerprint in hexadecimal, as CreerCertificatTest
  // registers it.
  const TBytes LPfx = ChargerRessourceBrute(u"C" + EmpreinteSha1EnHexa(AEmpreinte));
  ++FImportations;
  // The temporary store goes at the end of this statement, but the certificate keeps its shared
  // context. The result is null when the data does not hold this fingerprint, and that null is
  // cached as well.
  TRef<ICertificat> r = ImporterPfx(LPfx, FMotDePasse, AOption, ACleExportable)->ChercherParEmpreinte(AEmpreinte);
  if (LCacheable) FCertificats[AEmpreinte] = r;
  return r;
}

TRef<ICertificat> ChargerCertificatEnRessource(const TypeEmpreinteSha1& AEmpreinte,
                                               TypeOptionStockageClesPriveesPfx AOption, bool ACleExportable) {
  return TSingletonCacheChargementCertificatsEnRessource::Get().ChargerCertificat(AEmpreinte, AOption, ACleExportable);
}

void ViderCacheCertificatsEnRessource() {
  // Tested first, so that emptying does not create a cache.
  if (TSingletonCacheChargementCertificatsEnRessource::Existe())
    TSingletonCacheChargementCertificatsEnRessource::Get().Vider();
}

namespace {
// A self-signed RSA certificate for key encipherment, with its key, as PKCS #12
// protected by a password drawn now; nothing of it is built into the program.
TypeEmpreinteSha1 CreerCertificatTest() {
  EVP_PKEY* LCle = ApiCrypto().EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048});
  VerifierOpenSsl(LCle != nullptr, SErreurInterneWindows, u"EVP_RSA_gen");
  X509* c = ApiCrypto().X509_new();
  // The encoding counts from 0, so 2 means version 3, the one that allows the extension added
  // below.
  ApiCrypto().X509_set_version(c, 2);
  uint8_t LSerie[16];
  ApiCrypto().RAND_bytes(LSerie, sizeof LSerie);
  // Clears the sign bit, for example 0xF3 to 0x73, so the serial number needs no leading zero in
  // DER and fits in 16 bytes.
  LSerie[0] &= 0x7F;
  BIGNUM* LBn = ApiCrypto().BN_bin2bn(LSerie, sizeof LSerie, nullptr);
  ApiCrypto().BN_to_ASN1_INTEGER(LBn, ApiCrypto().X509_get_serialNumber(c));
  ApiCrypto().BN_free(LBn);
  X509_NAME* n = ApiCrypto().X509_get_subject_name(c);
  ApiCrypto().X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>("Certificat de test"), -1, -1, 0);
  ApiCrypto().X509_set_issuer_name(c, n);
  // Starting an hour in the past makes the certificate valid at once on a clock that runs slightly
  // behind.
  ApiCrypto().X509_gmtime_adj(ApiCrypto().X509_getm_notBefore(c), -3600);
  ApiCrypto().X509_gmtime_adj(ApiCrypto().X509_getm_notAfter(c), 10L * 365 * 24 * 3600);
  ApiCrypto().X509_set_pubkey(c, LCle);
  X509V3_CTX v3;
  ApiCrypto().X509V3_set_ctx(&v3, c, c, nullptr, nullptr, 0);
  X509_EXTENSION* x =
      ApiCrypto().X509V3_EXT_conf_nid(nullptr, &v3, NID_key_usage, "critical,keyEncipherment,dataEncipherment");
  ApiCrypto().X509_add_ext(c, x, -1);
  ApiCrypto().X509_EXTENSION_free(x);
  // Signing comes last, because the signature covers the names, dates, key and extension set
  // above.
  const bool LSigne = ApiCrypto().X509_sign(c, LCle, ApiCrypto().EVP_sha256()) > 0;
  uint8_t LAlea[18];
  ApiCrypto().RAND_bytes(LAlea, sizeof LAlea);
  // 18 random bytes give a password of 36 hexadecimal digits.
  String LMotDePasse = OctetsEnHexa(LAlea, sizeof LAlea);
  EffacerMemoire(LAlea, sizeof LAlea);
  std::string LMotDePasseUtf8 = ChaineVersUtf8(LMotDePasse);
  PKCS12* p12 =
      LSigne ? ApiCrypto().PKCS12_create(LMotDePasseUtf8.c_str(), "Certificat de test", LCle, c, nullptr, 0, 0, 0, 0, 0)
             : nullptr;
  EffacerMemoire(LMotDePasseUtf8.data(), LMotDePasseUtf8.size());
  unsigned char* LDer = nullptr;
  const int LTaille = p12 ? ApiCrypto().i2d_PKCS12(p12, &LDer) : -1;
  ApiCrypto().PKCS12_free(p12);
  TypeEmpreinteSha1 LEmpreinte;
  // Taken after signing, as the fingerprint covers the signature too, and before the certificate
  // is freed.
  if (LTaille > 0) LEmpreinte = EmpreinteDe(c);
  ApiCrypto().X509_free(c);
  ApiCrypto().EVP_PKEY_free(LCle);
  // A failed signature, creation or encoding arrives here with a size that is not positive. The
  // OpenSSL objects are already freed, so this single exit only has to wipe the password.
  if (LTaille <= 0) {
    EffacerMemoire(LMotDePasse.data(), LMotDePasse.size() * sizeof(char16_t));
    throw Exception(FormaterDerniereErreurOpenSsl(SErreurInterneWindows, u"PKCS12_create"));
  }
  // The password is in place before the resource that needs it is registered.
  DefinirMotDePasseRessourcesCertificats(TypeMotDePasseChiffre::Create(LMotDePasse));
  EffacerMemoire(LMotDePasse.data(), LMotDePasse.size() * sizeof(char16_t));
  AjouterRessourceBrute(u"C" + EmpreinteSha1EnHexa(LEmpreinte), TBytes(LDer, static_cast<size_t>(LTaille)));
  LibererOpenSsl(LDer);
  return LEmpreinte;
}
}  // namespace

TypeEmpreinteSha1 EmpreinteCertificatTest() {
  static std::once_flag LUneFois;
  static TypeEmpreinteSha1 LEmpreinte;
  // Creates one certificate per process, while concurrent callers wait for it. If the creation
  // throws, the flag stays unset and the next call tries again.
  std::call_once(LUneFois, [] { LEmpreinte = CreerCertificatTest(); });
  return LEmpreinte;
}
