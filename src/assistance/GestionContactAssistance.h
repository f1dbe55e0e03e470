// The client of the maker's assistance contact web service: uploads every
// attachment of a support question in chunks of 256 KiB with PUT
// base + "Upload", then posts the message as JSON with POST base + "Mail",
// and answers a result that tells the user whether the question went through
// and which attachments were refused.
//
// Model. Everything runs on the calling thread (the GUI thread): each exchange
// blocks the caller on the given wait until its answer is read. The HTTP
// connection is made on first use for the base address's host and port and
// kept; an answer longer than 1 MiB is a failure; the cookie of a chunked upload (the last Set-Cookie received) goes
// with every later request. Every request carries "Api-Key: " and the service's access key, a machine setting
// (ReglagesAssistance.h). A file attachment is read from disk one chunk at a time and freed once sent.
//
// Wire protocol, each header line ended by CR LF, in this order:
//   PUT  base+"Upload"  Content-Type: application/octet-stream; Api-Key; X-Upload-Content-Name;
//                       Content-Range: bytes a-b/n (when the chunk is not the whole file); Cookie
//   POST base+"Mail"    Content-Type: application/json; charset=utf-8; Api-Key; Cookie
// An upload answered 206 waits for more; any other answer ends the file's upload with its JSON.
//
//   TGestionContactAssistance LGestion(LSession, LAttente, u"");
//   TRef<TResultatContactAssistance> r = LGestion.EnvoyerAttente(LMail);
//   AfficherInformation(r->GetMessage());
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/Progression.h"
#include "serialization/Resultat.h"

class TClientHttp;
struct TypeUrlDecomposee;
#include "http/SessionsClientsHttp.h"
class TMailAssistance;
class TPieceJointeAssistance;

inline constexpr int64_t CTailleMorceauAssistance = 262144;
inline constexpr size_t CTailleMaxTexteReponseAssistance = 10000;

inline constexpr TChaineRessource SEnvoiDemandeEnCours{u"Envoi de votre demande en cours"};
inline constexpr TChaineRessource SDemandeEnvoyee{u"Votre demande a été envoyée avec succès."};
inline constexpr TChaineRessource SDemandeNonEnvoyee{u"Votre demande n'a pas pu être envoyée."};
inline constexpr TChaineRessource SPieceJointeNonEnvoyee{u"La pièce jointe suivante n'a pas été envoyée :"};
inline constexpr TChaineRessource SPiecesJointesNonEnvoyees{u"Les pièces jointes suivantes n'ont pas été envoyées :"};
inline constexpr TChaineRessource SBaseAssistanceInjoignable{
    u"Impossible de se connecter à la base de données assistance"};
inline constexpr TChaineRessource SCourrierAdresseImpossible{u"Impossible d'envoyer le courrier à l'adresse %0:s"};
inline constexpr TChaineRessource SServiceAssistanceNonConfigure{
    u"L'adresse du service d'assistance n'est pas configurée."};

// What the last answer of an attachment's upload says: sent with the service's name and
// identifier (either may be empty: then nothing is recorded), or refused with its reason.
struct TypeReponseUploadAssistance {
  bool Envoyee = false;
  String NomFichier;
  String Identifiant;
  String Raison;
};
TypeReponseUploadAssistance AnalyserReponseUploadAssistance(const TBytes& ACorps);
// Raises the refusal that the message's answer carries; returns for an acceptance (any other
// "Statut", or a body that is not a JSON object).
void TraiterReponseEnvoiMail(const TBytes& ACorps);

class TResultatContactAssistance : public TResultat {
 public:
  explicit TResultatContactAssistance(bool AAutoLiberation = false) : TResultat(AAutoLiberation) {}
  void MarquerSucces(String ATexte);
  void MarquerEchec(String ATexte);
  // "<TAB><name> : <reason>" in the set of attachments not sent.
  void AjouterPieceJointeNonEnvoyee(StringView ANom, StringView ARaison);
  bool EstErreur() override { return FEchec; }
  // The outcome, followed on success by the attachments not sent.
  String GetMessage() override;
  const std::set<String>& PiecesJointesNonEnvoyees() const { return FNonEnvoyees; }

 private:
  bool FEchec = false;
  String FTexte;
  std::set<String> FNonEnvoyees;
};

class TGestionContactAssistance {
 public:
  // AUrl: the service's base address (ending in "/assistance/v1/"); empty: the setting. The common
  // options' test address (CourrierAssistance) replaces either when active.
  TGestionContactAssistance(TRef<ISessionsClientsHttp> ASessions, TRef<IAttente> AAttente, StringView AUrl);
  ~TGestionContactAssistance();
  TGestionContactAssistance(const TGestionContactAssistance&) = delete;
  TGestionContactAssistance& operator=(const TGestionContactAssistance&) = delete;

  const String& URL() const { return FUrl; }
  void SetProgression(TRef<IProgression> AProgression) { FProgression = std::move(AProgression); }
  // Sends the attachments, then the message; never raises but for an exception that must not be
  // ignored. The result says whether the request went through and which attachments were refused.
  TRef<TResultatContactAssistance> EnvoyerAttente(TMailAssistance& AMail);

 private:
  struct TypeReponse {
    TBytes Corps;
    String Statut;
    String SetCookie;
  };
  void EnvoyerPiecesJointesEtMail(TMailAssistance& AMail);
  void EnvoyerFichier(TPieceJointeAssistance& APieceJointe);
  void SignalerProgressionEnvoi(const TPieceJointeAssistance& APieceJointe, int64_t APosition, int64_t ATaille);
  void EnvoyerMorceau(TPieceJointeAssistance& APieceJointe, const TBytes& AMorceau, int64_t ADebut, int64_t ATotal);
  // The last answer of an attachment's upload: its name and identifier at the service, or its refusal.
  void TraiterReponseUpload(TPieceJointeAssistance& APieceJointe, const TBytes& ACorps);
  void EnvoyerMail(TMailAssistance& AMail);
  TypeReponse EnvoyerRequete(StringView AMethode, StringView AAdresse, const TBytes& ACorps, const String& AEntetes);
  // The connection, made on first use for the host and port of AUrl, then kept.
  TClientHttp& ClientHttpContact(const TypeUrlDecomposee& AUrl);
  String EnteteCle() const;

  String FUrl;
  String FCookie;
  TRef<TResultatContactAssistance> FResultat;
  TRef<IProgression> FProgression;
  TRef<ISessionsClientsHttp> FSessions;
  TRef<IAttente> FAttente;
  std::unique_ptr<TClientHttp> FClient;
};
