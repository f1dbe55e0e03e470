// TLS over any byte exchange, and the test of a local web server's certificate.
//
// TContexteSecuriteTLS does no I/O: its owner gives it the bytes received from
// the peer (TraiterDonneesRecues) and sends the bytes it produces
// (RecupererDonneesAEnvoyer). Underneath, an OpenSSL session reads from one
// memory BIO and writes into another. Received bytes wait in the context until
// whole TLS records are there. The client verifies its peer: the operating system's trust
// store (ROOT), the server's name (SSL_set1_host, or its IP address) and SNI;
// TLS 1.0 and 1.1 only when the caller asks for old protocols. Without a server
// name the client refuses to negotiate, unless the caller asks for the check of
// the chain alone (CFlagVerificationChaineSeule): then any certificate of a
// trusted authority passes, and the choice goes to the system log.
//
// States: 0 new → (Demarrer) 1 negotiating → 2 established → (Fermer) 3
// closing → 4 closed; 2 → 4 when the peer closes; any state → 5 (aborted) on
// Abandonner or on an error. A context in state 4 may be started again. One
// thread at a time.
//
//   TRef<IContexteSecuriteTLS> LTls = CreerContexteSecuriteTLS(
//       CreerInfoIdentificationTLSClient(u"smtp.example", false, nullptr, CFlagsClientTLS));
//   LTls->Demarrer();  then exchange bytes, then LTls->Chiffrer(...)
#pragma once

#include <cstdint>
#include <string_view>

#include "Certificats.h"

struct ssl_st;
struct ssl_ctx_st;

inline constexpr TChaineRessource SEtatContexteTLS{
    u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas dans l'état "
    u"attendu (%d)."};
inline constexpr TChaineRessource SErreurTLS{u"Impossible de sécuriser l'échange avec TLS (0x%0:8x - %1:s)"};
inline constexpr TChaineRessource SCertificatClientServeurNonGere{
    u"On ne gère pas encore côté serveur la présence d'un certificat client."};
inline constexpr TChaineRessource SCertificatClientIntrouvable{
    u"Impossible de trouver un certificat client pour poursuivre l'échange TLS - Autorité de certification :"};
inline constexpr TChaineRessource SSuiteChiffrementInaccessible{
    u"Les informations sur la suite de chiffrement ne sont pas accessibles."};
inline constexpr TChaineRessource SCertificatIntrouvable{u"Le certificat est introuvable."};
inline constexpr TChaineRessource SCertificatPasServeur{
    u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant."};
inline constexpr TChaineRessource SCertificatSansClePrivee{
    u"Le certificat ne convient pas car il n'y a pas de clé privée associée."};
inline constexpr TChaineRessource SCertificatHorsValidite{u"Le certificat n'est valide que du %0:s au %1:s."};
inline constexpr TChaineRessource SCertificatNeConvientPas{u"Le certificat ne convient pas (%2:s, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SCertificatChaineIncomplete{
    u"Le certificat ne convient pas car le certificat racine ou un certificat intermédiaire est manquant."};
inline constexpr TChaineRessource SEchangesTLSImpossibles{
    u"Les échanges de données ne peuvent pas être sécurisés avec ce certificat"};
inline constexpr TChaineRessource SNomServeurTLSAbsent{
    u"Impossible de sécuriser l'échange avec TLS : aucun nom de serveur n'est donné pour vérifier son identité."};
inline constexpr TChaineRessource SNomServeurTLSIncorrect{
    u"Impossible de sécuriser l'échange avec TLS : « %s » n'est pas un nom d'hôte valable."};
inline constexpr TChaineRessource SVerificationChaineSeule{
    u"Connexion TLS sans nom de serveur : seule la chaîne du certificat du serveur est vérifiée, à la demande de "
    u"l'appelant."};

// A server name as the name check takes it: labels of 1 to 63 letters, digits
// and inner hyphens, separated by single dots, 253 characters at most; no
// leading or trailing dot (the name check would read ".example" as any name
// under "example"), no wildcard, nothing else.
bool EstNomHoteValide(std::string_view ANom);

// Request flags (kept as our callers pass them) and protocol masks.
inline constexpr uint32_t CFlagsClientTLS = 0x801C;
inline constexpr uint32_t CFlagsServeurTLS = 0x1001C;
inline constexpr uint32_t CFlagIdentificationFournieSeule = 0x80;
// Ours: a client without a server name checks the chain alone (refused otherwise).
inline constexpr uint32_t CFlagVerificationChaineSeule = 0x80000000;
inline constexpr uint32_t CProtocolesClientTLS = 0x2800;
inline constexpr uint32_t CProtocolesClientTLSAnciens = 0x2A80;
inline constexpr uint32_t CProtocolesServeurTLS = 0x1400;
inline constexpr uint32_t CProtocolesServeurTLSAnciens = 0x1540;

// Status of one negotiation step.
enum class TypeStatutEtapeTLS : uint8_t { setOk, setContinuer, setCertificatClientDemande, setErreur };
using enum TypeStatutEtapeTLS;

struct IInfoIdentificationTLS : IInterface {
  ORVIK_INTERFACE(IInfoIdentificationTLS, IInterface, "{881813CB-1752-49AD-9869-CC61351C9A28}")
  // One handshake step on the session; with no session, makes it on these
  // credentials (its BIOs: AEntree is read, ASortie written; both taken over).
  virtual TypeStatutEtapeTLS EtapeNegociation(ssl_st* AContexteExistant, ssl_st*& ANouveauContexte, void* AEntree,
                                              void* ASortie) = 0;
  virtual TRef<IInfoIdentificationTLS> IdentificationAvecCertificatClient(ssl_st* AContexte) = 0;
  virtual bool EstClient() = 0;
};

// The states of a TLS context, as GetEtat gives them.
enum : uint8_t { etNouveau, etNegociation, etEtabli, etFermeture, etFerme, etAbandonne };

struct IContexteSecuriteTLS : IInterface {
  ORVIK_INTERFACE(IContexteSecuriteTLS, IInterface, "{72A36F29-B556-4376-A3E3-9ABFB50C8C1F}")
  virtual uint8_t GetEtat() = 0;
  virtual void Demarrer() = 0;
  virtual void Fermer() = 0;
  virtual void Abandonner() = 0;
  virtual void Chiffrer(const TBytes& ADonnees) = 0;
  virtual void RecupererDonneesDechiffrees(TBytes& ADonnees) = 0;
  virtual bool TraiterDonneesRecues(const TBytes& ADonnees) = 0;
  virtual void RecupererDonneesAEnvoyer(TBytes& ADonnees) = 0;
  virtual String DecrireConnexion(bool& AObsolete) = 0;
};

// Client: TLS 1.2 and 1.3 (plus 1.0 and 1.1 when AAnciensProtocoles); never a
// certificate chosen automatically unless the server asks for one.
TRef<IInfoIdentificationTLS> CreerInfoIdentificationTLSClient(StringView ANomServeur, bool AAnciensProtocoles,
                                                              ICertificat* ACertificat, uint32_t AFlags);
TRef<IInfoIdentificationTLS> CreerInfoIdentificationTLSServeur(ICertificat* ACertificat, bool AAnciensProtocoles,
                                                               uint32_t AFlags);
TRef<IContexteSecuriteTLS> CreerContexteSecuriteTLS(IInfoIdentificationTLS* AIdentification);

// Passes bytes between two contexts until a pass moves nothing.
void EchangerDonneesTLS(IContexteSecuriteTLS* APremier, IContexteSecuriteTLS* ASecond);

// Checks a certificate meant for a local web server: server role, private key,
// dates, chain up to a trusted root. Never adds a root anywhere; a missing
// intermediate found with the certificate is added to the machine's "CA"
// store only when running with administrator rights.
void TesterCertificatServeur(ICertificat* ACertificat);
// A TLS exchange in memory between a client for ANomServeur and a server on the certificate.
void TesterEchangeTLS(StringView ANomServeur, ICertificat* ACertificat);
