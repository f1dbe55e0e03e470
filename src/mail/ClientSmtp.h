// The SMTP client: one whole dialogue with one server (connection, implicit
// TLS or STARTTLS, EHLO, authentication, the mails, QUIT, the end of TLS).
//
// The client opens no socket itself: it runs the channel sequencer over a TCP
// client end point without message framing, on the calling thread, until the
// dialogue is over. What the protocol says lies in an ordered list of tasks
// (TListeTachesClientSmtp, in the .cpp): each knows the command it sends, the
// reply it waits for and when it is finished. The owner is told everything
// through ICallBackClientSmtp, which also supplies the mails batch by batch.
//
// Safety: credentials go out only over TLS; STARTTLS asked for but not
// offered ends the dialogue (except in discovery mode); any 2yz reply to RCPT
// is a success; bare LF and bare CR in the data become CR LF before
// dot-stuffing; the AUTH payloads are masked in the trace.
//
// A hostile server cannot hold the client: every step has a deadline counted
// from the client's last write (bytes received do not put it off), a reply
// line is read once (the search for its end never starts over) and is
// bounded, and so are the lines of the replies to one write; a close before
// QUIT is reported as such. An address that could change the commands (line
// breaks, NUL, angle brackets, anything the address check refuses) fails its
// mail alone, before anything of that mail is written.
//
//   TClientSmtp LClient(LConfig, LCallBack, false);
//   LClient.EnvoyerTout();  // errors come through the callback
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "mail/MethodeEnvoiEMail.h"

class TSequenceurCommunication;
class TListeTachesClientSmtp;
class TAbonneSequenceurCommunicationClientSmtp;
struct IContexteSecuriteTLS;

inline constexpr TChaineRessource SEchecEchangeServeurMessagerie{
    u"Echec de l'échange avec le serveur de messagerie. Message du serveur :"};
inline constexpr TChaineRessource SMethodeAuthNonSupportee{
    u"Le serveur SMTP ne supporte pas la méthode d'authentification choisie."};
inline constexpr TChaineRessource SAdresseEMailIncorrecte{u"Adresse e-mail incorrecte \"%s\""};
inline constexpr TChaineRessource SDelaiAttenteServeurSmtp{
    u"Délai d'attente dépassé, le serveur SMTP n'a pas répondu."};
inline constexpr TChaineRessource SEnvoiCourriersInterrompu{
    u"L'envoi de courriers électroniques a été interrompu (%s)"};
inline constexpr TChaineRessource SExceptionIgnoree{u"Exception ignorée : "};
inline constexpr TChaineRessource SOctetsRecus{u"<- %d octets reçus"};
inline constexpr TChaineRessource SOctetsEmis{u"-> %d octets émis"};
inline constexpr TChaineRessource SMessageTachesTerminees{u"[Info] Message reçu alors que les tâches sont terminées"};
inline constexpr TChaineRessource SMessageTacheAnnulee{u"[Info] Message ignoré car la tâche est annulée"};
inline constexpr TChaineRessource SNegociationTLS{u"(Négociation TLS)"};
inline constexpr TChaineRessource SFinTLS{u"(Fin TLS)"};
inline constexpr TChaineRessource SInfoTLS{u"Info TLS : "};
// Ours: the safety rules.
inline constexpr TChaineRessource SStartTlsNonPropose{
    u"Le serveur SMTP ne propose pas STARTTLS : l'échange ne peut pas être chiffré comme le demandent les "
    u"paramètres."};
inline constexpr TChaineRessource SConnexionFermeeParServeurSmtp{
    u"Le serveur SMTP a fermé la connexion avant la fin de l'échange."};
inline constexpr TChaineRessource SLigneSmtpTropLongue{
    u"Le serveur SMTP a envoyé une ligne de plus de %d octets : l'échange est abandonné."};
inline constexpr TChaineRessource SReponseSmtpTropLongue{
    u"Le serveur SMTP a envoyé plus de %d octets de réponse sans attendre de commande : l'échange est abandonné."};
inline constexpr TChaineRessource SAdresseEnveloppeRefusee{
    u"L'adresse e-mail \"%s\" est mal formée : le courrier n'est pas envoyé."};
inline constexpr TChaineRessource SIdentifiantsSansTLS{
    u"Les identifiants ne sont envoyés au serveur SMTP que sur une connexion chiffrée (TLS) : activez le "
    u"chiffrement dans les paramètres."};

enum class TypeMethodeAuthSmtp : uint8_t { masPlain, masLogin, masOauthBearer, masXOAuth2 };
using enum TypeMethodeAuthSmtp;
// Set of mechanisms: bit i for the i-th value.
using TypeMethodesAuthSmtp = uint8_t;
constexpr TypeMethodesAuthSmtp BitMethodeAuth(TypeMethodeAuthSmtp AMethode) {
  return static_cast<TypeMethodesAuthSmtp>(1u << static_cast<unsigned>(AMethode));
}
// The mechanisms a genre of authentication may use.
TypeMethodesAuthSmtp MethodesAuthDuGenre(TypeGenreAuthentificationSmtp AGenre);

// A reply line (its CR LF included) longer than this ends the dialogue; the
// reference length of a reply line is 512 octets.
inline constexpr size_t CTailleMaxLigneSmtp = 64 * 1024;
// The lines received between two writes of the client, in all.
inline constexpr size_t CTailleMaxReponsesSmtp = 1024 * 1024;
// The traces show this many characters of a line at most.
inline constexpr size_t CTailleMaxTraceLigneSmtp = 1000;
// How often the deadline is checked while nothing happens (ms).
inline constexpr int64_t CPeriodeVerificationDelaiSmtp = 250;
// A write of many bytes is given this much more time, per byte written (ms per KiB: 64 KiB/s at least).
inline constexpr int64_t CDelaiEcritureParKioSmtp = 16;

// The text encoding of the lines exchanged: ASCII until the server announces SMTPUTF8.
enum class TypeEncodageSmtp : uint8_t { esAscii, esUtf8 };

// Trace form of a text: CR → "<cr>", LF → "<lf>" + CR LF, a final CR LF dropped.
String FormeVisibleSmtp(StringView ATexte);
// The data of a mail as it goes after DATA: bare LF and bare CR made CR LF, CR LF at the end,
// a leading "." doubled, every CR LF "." made CR LF "..", then "." CR LF.
String PreparerDonneesSmtp(StringView ADonnees);
// "<address>" (ASCII, or any when the server takes SMTPUTF8), else with the IDNA form of the domain (libidn2);
// raises SAdresseEMailIncorrecte when the address cannot be written for this server.
String FormeSmtpAdresse(StringView AAdresse, bool ASmtpUtf8);
// Raises SAdresseEnveloppeRefusee (the address in its visible form) unless the
// address may go into MAIL FROM or RCPT TO (TOutilsAdresseMail::EstAdresseEnveloppe).
void VerifierAdresseEnveloppe(StringView AAdresse);
// The bytes of a text in the fixed Windows-1252 code page (ICU), "?" for what it lacks.
std::string ChaineVersCP1252(StringView ATexte);

class TClientSmtp {
 public:
  // Raises the incomplete-settings message (normal mode) or the resolver's message.
  TClientSmtp(const TypeConfigSmtp& AConfigSmtp, ICallBackClientSmtp* ACallBack, bool AModeDecouverte);
  virtual ~TClientSmtp();
  TClientSmtp(const TClientSmtp&) = delete;
  TClientSmtp& operator=(const TClientSmtp&) = delete;

  // Runs the whole dialogue on this thread; errors go to the callback.
  void EnvoyerTout();
  // Any thread: the dialogue is interrupted at its next event.
  void DemanderInterruption(const String& ARaison);
  const TypeConfigSmtp& ConfigSmtp() const { return FConfigSmtp; }

  // ---- the events of the dialogue (the sequencer's subscriber calls them; so do tests)
  void SurFinInitialisation();
  void SurOuvertureCanal(uint64_t ACanal);
  void SurFermetureCanal();
  void SurReceptionDonnees(const TBytes& ADonnees);
  void SurEnvoiDonnees();
  void SurTrace(const String& ATrace);
  void SurErreur(const String& AErreur);
  // The time-out check (at least once a second) and a pending interruption.
  void VerifierDelai();

 protected:
  struct TSansCanal {};
  // Without end point nor sequencer: the bytes go to Emettre (scripted tests).
  TClientSmtp(const TypeConfigSmtp& AConfigSmtp, ICallBackClientSmtp* ACallBack, bool AModeDecouverte, TSansCanal);
  virtual void Emettre(uint64_t ACanal, TBytes&& AOctets);
  virtual void DemanderArret(bool AForcerFermeture);
  virtual int64_t Maintenant() const;
  // Whether the exchange is enciphered now (credentials are sent only then).
  virtual bool EchangeChiffre() const;

 private:
  friend class TListeTachesClientSmtp;
  friend class TTacheClientSmtp;
  friend class TTacheSimpleClientSmtp;
  friend class TTacheDebutTLS;
  friend class TTacheAnnonceServeur;
  friend class TTacheEhlo;
  friend class TTacheAuth;
  friend class TTacheStartTls;
  friend class TTacheMailFromRcptTo;
  friend class TTacheEnvoiCourriers;
  friend class TTacheQuit;
  friend class TTacheFinTLS;
  friend class TParamCommandeClientSmtp;

  void Construire();
  void Pomper();
  void EnvoyerMessage(const String& AMessage);
  bool LireLigne(String& ALigne);
  // The client writes: the wait for the reply starts again.
  void NoterEcriture(size_t AOctets);
  void SignalerErreur(const String& AErreur, bool AAvecFermeture);
  void AnnulerTaches(bool ADeconnexion);
  void DemarrerTLS();
  void Tracer(const String& ATrace);
  // A secret that the trace shows masked.
  void AjouterSecret(const String& ASecret);
  TBytes EncoderOctets(StringView ATexte) const;
  String DecoderOctets(const uint8_t* AOctets, size_t ANombre) const;

  TypeConfigSmtp FConfigSmtp;
  TRef<ICallBackClientSmtp> FCallBack;
  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  TRef<IContexteSecuriteTLS> FContexteSecurite;
  TypeCourriersSmtp FCourriers;
  int32_t FIndiceProchainCourrier = 0;
  int64_t FDebutAttenteReponse = 0;
  bool FDernierEchangeTLSComplet = false;
  bool FESmtp = false;
  bool FSupportePipeLining = false;
  bool FSupporteStartTLS = false;
  bool FSupporteSmtpUtf8 = false;
  bool FApresQuit = false;
  bool FFermetureCanalDemandee = false;
  bool FModeDecouverte = false;
  TypeMethodesAuthSmtp FMethodesAuthAcceptees = 0;
  TypeMethodesAuthSmtp FMethodesAuthSupportees = 0;
  TypeEncodageSmtp FEncodage = TypeEncodageSmtp::esAscii;
  std::atomic<int32_t> FInterruptionDemandee{0};
  std::atomic<bool> FInterruptionEnregistree{false};
  String FMessageInterruption;
  TBytes FDonneesRecues;
  size_t FPositionLecture = 0;       // start of the line being read in FDonneesRecues
  size_t FPositionRecherche = 0;     // where the search for its LF goes on
  size_t FOctetsDepuisEcriture = 0;  // the lines received since the client's last write
  int64_t FDelaiEcriture = 0;        // extra time for the bytes being written (ms)
  TBytes FDonneesAEnvoyer;

  String FNomMachine;
  uint64_t FCanal = 0;
  bool FCanalOuvert = false;
  bool FInterrompu = false;  // the interruption has been handled
  bool FFermetureApresFinTLS = false;
  std::vector<String> FSecrets;
  TListeTachesClientSmtp* FListeTaches = nullptr;  // owned by the subscriber
  TRef<TAbonneSequenceurCommunicationClientSmtp> FAbonne;
};
