// X.509 certificates with their keys, certificate stores, PKCS #12 import and
// the certificates carried in the program's resources.
//
// Model. A certificate context (TContexteCertificat) is shared: duplicating a
// certificate shares its context, as the CryptoAPI's contexts are counted.
// `ICertificat` wraps one context; `IMagasinCertificats` one store:
//  - a system store is a folder of PEM files (one per certificate, named by
//    its SHA-1 thumbprint; a file that holds a private key is mode 0600),
//    under the user's data folder or the machine's (DossierMagasinsCertificats);
//    PEM, DER and unprotected PKCS #12 files put there by hand are read too;
//  - "ROOT" is the operating system's trust store (the bundle OpenSSL trusts by
//    default, SSL_CERT_FILE when set), read-only;
//  - ImporterPfx gives a store in memory.
// Objects are used by one thread at a time; the resource cache is per thread.
//
//   TRef<IMagasinCertificats> LMy = OuvrirMagasinCertificatsSysteme(u"MY", false);
//   TRef<ICertificat> LCert = LMy->ChercherParSujet(u"serveur.example");
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Hachage.h"
#include "ValeursChiffrees.h"
#include "base/ObjetInterfacable.h"

struct x509_st;
struct evp_pkey_st;

inline constexpr TChaineRessource SCleCertificatPubliqueInaccessible{
    u"Impossible d'accéder à la clé publique du certificat."};
inline constexpr TChaineRessource SCleCertificatPriveeInaccessible{
    u"Impossible d'accéder à la clé privée du certificat."};
inline constexpr TChaineRessource SErreurEmpreinteCertificat{
    u"Erreur d'évaluation de l'empreinte numérique d'un certificat [0x%0:.8x] : %1:s"};
inline constexpr TChaineRessource SEchecAjoutCertificatMagasin{
    u"Échec de l'ajout d'un certificat dans un magasin de certificats [0x%0:.8x] : %1:s"};
inline constexpr TChaineRessource SEchecSuppressionCertificatMagasin{
    u"Échec de la suppression d'un certificat d'un magasin de certificats [0x%0:.8x] : %1:s"};
inline constexpr TChaineRessource SChargementCertificatImpossible{
    u"Impossible de charger le certificat [0x%0:.8x] : %1:s"};
inline constexpr TChaineRessource SOuvertureMagasinNommeImpossible{
    u"Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s"};
inline constexpr TChaineRessource SOuvertureMagasinImpossible{
    u"Impossible d'ouvrir le magasin de certificats [0x%0:.8x] : %1:s"};
inline constexpr TChaineRessource SDroitsClePriveeImpossibles{
    u"Impossible de modifier les droits du conteneur de la clé privée du certificat importé [0x%0:.8x] : %1:s"};
inline constexpr TChaineRessource SAlgorithmeHachageAncienneApi{
    u"L'algorithme de hachage 0x%.8x n'est pas géré par l'ancienne API cryptographque."};

// Name-to-text formats.
inline constexpr uint32_t CERT_SIMPLE_NAME_STR = 1;  // the values only
inline constexpr uint32_t CERT_OID_NAME_STR = 2;     // "2.5.4.3=..." with dotted identifiers
inline constexpr uint32_t CERT_X500_NAME_STR = 3;    // "CN=..., O=..., C=..."

// Property identifiers of a certificate context.
inline constexpr uint32_t CERT_SHA1_HASH_PROP_ID = 3;
inline constexpr uint32_t CERT_FRIENDLY_NAME_PROP_ID = 11;

// UsagesEtendus flags.
inline constexpr uint32_t CUsageAuthentificationClient = 1;
inline constexpr uint32_t CUsageAuthentificationServeur = 2;
// UsagesCle flags.
inline constexpr uint32_t CUsageCleChiffrementSeul = 0x1;
inline constexpr uint32_t CUsageCleSignatureLcrHorsLigne = 0x2;
inline constexpr uint32_t CUsageCleSignatureLcr = 0x4;
inline constexpr uint32_t CUsageCleSignatureCertificat = 0x8;
inline constexpr uint32_t CUsageCleAccordCle = 0x10;
inline constexpr uint32_t CUsageCleChiffrementDonnees = 0x20;
inline constexpr uint32_t CUsageCleChiffrementCle = 0x40;
inline constexpr uint32_t CUsageCleNonRepudiation = 0x80;
inline constexpr uint32_t CUsageCleSignatureNumerique = 0x100;

// Padding flags of the key operations: modern path, legacy path.
inline constexpr uint32_t BCRYPT_PAD_PKCS1 = 2;
inline constexpr uint32_t BCRYPT_PAD_OAEP = 4;
inline constexpr uint32_t CRYPT_OAEP = 0x40;

// Padding information: the hash of OAEP by its name ("SHA1", "SHA256" …) and a label.
struct TInfoBourrageChiffrement {
  String AlgorithmeHachage;
  TBytes Etiquette;
};

enum class TypeOptionStockageClesPriveesPfx : uint8_t { oscOrdinateur, oscUtilisateur, oscProcessus };
using enum TypeOptionStockageClesPriveesPfx;

// One certificate, its private key when there is one, and its properties.
struct TContexteCertificat {
  TContexteCertificat(x509_st* ACertificat, evp_pkey_st* AClePrivee);  // takes both over
  ~TContexteCertificat();
  TContexteCertificat(const TContexteCertificat&) = delete;
  TContexteCertificat& operator=(const TContexteCertificat&) = delete;

  x509_st* Certificat;
  evp_pkey_st* ClePrivee;
  std::map<uint32_t, TBytes> Proprietes;
  std::vector<x509_st*> ChaineJointe;  // certificates that came with it (PKCS #12), owned
  bool ClePersistante = true;          // false for keys kept for the process only
  bool CleExportable = false;
  std::string Fichier;  // its file in a folder store, else empty
};
using PContexteCertificat = std::shared_ptr<TContexteCertificat>;

struct ICertificat : IInterface {
  ORVIK_INTERFACE(ICertificat, IInterface, "{7C3A5E41-2B8D-4F6A-9E15-3D0C8B7A6F12}")
  virtual String NomSujet(uint32_t AFormat) = 0;
  virtual uint32_t UsagesEtendus() = 0;
  virtual bool ClePriveeAccessible() = 0;
  virtual uint32_t UsagesCle() = 0;
  virtual int64_t DebutValidite() = 0;  // UTC milliseconds since 1601-01-01
  virtual int64_t FinValidite() = 0;
  virtual void Empreinte(TypeEmpreinteSha1& AEmpreinte) = 0;
  virtual String NomConvivial() = 0;
  virtual PContexteCertificat Contexte(bool AAbandonner) = 0;
  virtual TBytes Propriete(uint32_t AIdPropriete) = 0;
  virtual void AffecterPropriete(uint32_t AIdPropriete, const TBytes& ADonnees, uint32_t AFlags) = 0;
  virtual void AffecterDroitsClePrivee(StringView ASddl) = 0;
  virtual TBytes Signer(const TBytes& ADonnees, TypeHandleAlgorithme AAlgoHachage) = 0;
  virtual void VerifierSignature(const TBytes& ADonnees, const TBytes& ASignature,
                                 TypeHandleAlgorithme AAlgoHachage) = 0;
  virtual TBytes ChiffrerAvecClePublique(const void* ADonnees, size_t ALongueur,
                                         const TInfoBourrageChiffrement* AInfoBourrage, uint32_t AFlagsCng,
                                         uint32_t AFlagsCryptoApi) = 0;
  virtual bool DechiffrerAvecClePrivee(const void* ADonnees, size_t ALongueur,
                                       const TInfoBourrageChiffrement* AInfoBourrage, uint32_t AFlagsNCrypt,
                                       uint32_t AFlagsCryptoApi, TBytes& AClair) = 0;
  virtual bool EstEmisPar(StringView AEmetteur, const TBytes& ANumeroSerie) = 0;
  virtual TRef<ICertificat> Dupliquer() = 0;
};

class TDonneesMagasinCertificats;
using HMagasinCertificats = TDonneesMagasinCertificats*;

struct IMagasinCertificats : IInterface {
  ORVIK_INTERFACE(IMagasinCertificats, IInterface, "{4E9B2C70-8A1D-4B3F-A6E2-5F7D9C1B0E34}")
  virtual HMagasinCertificats Handle() = 0;
  virtual std::vector<TRef<ICertificat>> Certificats() = 0;
  virtual TRef<ICertificat> Ajouter(ICertificat* ACertificat, StringView ASddl) = 0;
  virtual void Supprimer(ICertificat* ACertificat) = 0;
  virtual TRef<ICertificat> ChercherParEmpreinte(const TypeEmpreinteSha1& AEmpreinte) = 0;
  virtual TRef<ICertificat> ChercherParSujet(StringView ASujet) = 0;
  virtual TRef<ICertificat> ChercherParEmetteurEtNumeroSerie(StringView AEmetteur, const TBytes& ANumeroSerie) = 0;
};

// The key-access mode: 0 prefer modern keys, 1 allow them, 2 legacy path only.
uint8_t ModeAccesClesCertificats();
void DefinirModeAccesClesCertificats(uint8_t AMode);

TRef<ICertificat> CreerCertificat(PContexteCertificat AContexte, bool ADupliquer);
TRef<ICertificat> ChargerCertificatDepuisOctets(const TBytes& ADer);
// The folder that holds the user's (or the machine's) stores, one sub-folder per store.
std::string DossierMagasinsCertificats(bool AOrdinateur);
// The file of the operating system's trusted roots ("ROOT").
std::string FichierRacinesConfiance();
TRef<IMagasinCertificats> OuvrirMagasinCertificatsSysteme(StringView ANom, bool AOrdinateur);
TRef<ICertificat> ChercherCertificatSysteme(StringView ANomMagasin, StringView AEmpreinte, uint32_t AUsagesCle,
                                            bool AOrdinateur);
TRef<IMagasinCertificats> ImporterPfx(const TBytes& APfx, const TypeMotDePasseChiffre& AMotDePasse,
                                      TypeOptionStockageClesPriveesPfx AOption, bool AExportable);
// A store in memory holding the given certificates (none at first).
TRef<IMagasinCertificats> CreerMagasinCertificatsMemoire();

// The serial number as the platform holds it: the DER integer's content bytes, little-endian.
TBytes NumeroSerieCertificat(ICertificat* ACertificat);
// The issuer name as X.500 text ("CN=…, O=…").
String NomEmetteur(ICertificat* ACertificat, uint32_t AFormat);

// Raw-data resources of the program (base/Ressources.h, type "RCDATA"), by name.
void AjouterRessourceBrute(StringView ANom, const TBytes& AOctets);
TBytes ChargerRessourceBrute(StringView ANom);  // EResNotFound "Ressource %s introuvable"

// The password of the PKCS #12 resources (set by whoever registers them; never built in).
void DefinirMotDePasseRessourcesCertificats(const TypeMotDePasseChiffre& AMotDePasse);

class TCacheChargementCertificatsEnRessource {
 public:
  TCacheChargementCertificatsEnRessource();
  TRef<ICertificat> ChargerCertificat(const TypeEmpreinteSha1& AEmpreinte, TypeOptionStockageClesPriveesPfx AOption,
                                      bool ACleExportable);
  void Vider() { FCertificats.clear(); }
  int NombreImportations() const noexcept { return FImportations; }

 private:
  TypeMotDePasseChiffre FMotDePasse;
  std::unordered_map<TypeEmpreinteSha1, TRef<ICertificat>> FCertificats;
  int FImportations = 0;
};

class TSingletonCacheChargementCertificatsEnRessource
    : public TSingletonParThread_<TCacheChargementCertificatsEnRessource,
                                  TSingletonCacheChargementCertificatsEnRessource> {};

TRef<ICertificat> ChargerCertificatEnRessource(const TypeEmpreinteSha1& AEmpreinte,
                                               TypeOptionStockageClesPriveesPfx AOption, bool ACleExportable);
void ViderCacheCertificatsEnRessource();

// The program's test certificate (RSA, key encipherment), made in memory on
// first use with a random password and registered as a resource; its thumbprint.
TypeEmpreinteSha1 EmpreinteCertificatTest();
