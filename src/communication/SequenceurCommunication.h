// The channel sequencer: channels of one end point on the completion loop.
//
// It opens channels, keeps one read pending on each open channel, cuts what
// arrives into messages, writes what it is asked to, closes channels and tells
// one subscriber of every event, all on its own thread. On a byte stream each
// message is framed by a 16-byte header (ExtraireMessage); a message-mode
// channel keeps the transport's own boundaries.
//
// Peers not yet vouched for. When limits are set (SetLimites; the interlocutor
// over a communication service sets those of the settings store), a channel
// stays "unconfirmed" until the service confirms it (ConfirmerCanal: its peer
// has declared itself and a channel key is set). Until then a message and the
// bytes buffered for it may not exceed TailleMaxAvantConfirmation, the channel
// is closed when its peer has not declared itself within DelaiDeclaration (a
// client declares itself as its channel opens, and gets its key only at login,
// which may come much later: tctDeclare ends that wait alone), and no more than
// NbMaxCanauxNonConfirmes such channels stay open, nor more than
// NbMaxCanauxNonConfirmesParPair from one peer (its remote address, or its
// account on a local pipe): a newer one from a peer at its cap is closed at
// once; when the total is reached, the oldest channel that has sent nothing
// yet makes room (or, when all have spoken, the newer one is closed).
//
// Every peer. A peer has no more than NbMaxCanauxParPair confirmed channels
// (one more is closed when it is confirmed). A message's array grows with what
// arrives, never at once to the length its header announces; what incomplete
// messages hold may not exceed TailleMaxIncompletsParPair for one peer nor
// TailleMaxIncompletsParPointDAttache for the end point (the channel whose
// message would pass it is closed). A message left incomplete without a byte
// more for DelaiTrameBloquee is given up, and so is one that has taken more
// than DelaiMessage from its first byte plus a second per DebitMinMessage
// bytes received (a peer that drips bytes cannot hold a channel for ever).
// Each of these closes, each close for malformed input and each close the
// service asks for (with its reason) is traced (TraiterTrace) with the peer's
// address, at most CTracesFermetureParSeconde a second (the others are
// counted).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ObjetInterfacable.h"
#include "communication/AbonnesCommunication.gen.h"
#include "communication/PointDAttache.h"
#include "communication/SequenceurOperationsOverlapped.h"

inline constexpr TChaineRessource SCanauxDepuisPlusieursThreads{
    u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads."};
inline constexpr TChaineRessource SCommunicationImpossible{u"Communication impossible (0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SErreurConnexion{u"Erreur de connexion (0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SNombreOctetsRecusIncorrect{u"Le nombre d'octets reçus n'est pas correct."};
inline constexpr TChaineRessource SEnTeteMessageIncorrect{u"En-tête de message incorrect."};
inline constexpr TChaineRessource SErreurLecture{u"Erreur de lecture (ReadFile, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SCanalFerme{u"Impossible d'accéder à un canal de communication fermé."};
inline constexpr TChaineRessource SErreurEcriture{u"Erreur d'écriture (WriteFile, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SErreurDeconnexion{u"Erreur de déconnexion (0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SFinCommunicationIncorrecte{
    u"La communication ne s'est pas terminée correctement (0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SSignalementInattendu{u"Signalement inattendu de fin d'opération overlapped"};
inline constexpr TChaineRessource SFermetureCanalTracee{u"Canal fermé (pair %0:s) : %1:s"};
inline constexpr TChaineRessource SDelaiDeclarationDepasse{u"aucune déclaration reçue dans le délai de %0:d s."};
inline constexpr TChaineRessource SMessageIncompletBloque{u"message incomplet sans progrès depuis %0:d s."};
inline constexpr TChaineRessource STropDeCanauxNonConfirmes{
    u"connexion refusée, %0:d canaux attendent déjà la déclaration de leur pair."};
inline constexpr TChaineRessource SMessageTropGrandAvantDeclaration{
    u"message de %0:d octets annoncé avant la déclaration du pair (%1:d au plus)."};
inline constexpr TChaineRessource SFermeturesNonTracees{u"%0:d fermetures de canaux n'ont pas été tracées."};
inline constexpr TChaineRessource STropDeCanauxNonConfirmesPair{
    u"connexion refusée, %0:d canaux de ce pair attendent déjà sa déclaration."};
inline constexpr TChaineRessource SPlaceFaiteNonConfirmes{
    u"canal silencieux fermé pour faire place, %0:d canaux attendent la déclaration de leur pair."};
inline constexpr TChaineRessource STropDeCanauxPair{u"ce pair a déjà %0:d canaux confirmés."};
inline constexpr TChaineRessource STropRetenuPair{u"messages incomplets de ce pair au-delà de %0:d octets."};
inline constexpr TChaineRessource STropRetenuPointDAttache{
    u"messages incomplets du point d'attache au-delà de %0:d octets."};
inline constexpr TChaineRessource SMessageTropLent{u"message incomplet de %0:d octets reçus en %1:d s, trop lent."};
inline constexpr TChaineRessource STropEnvoisEnAttente{
    u"le pair ne lit plus : %0:d octets attendent d'être écrits (%1:d au plus)."};
// What a message waiting to be written costs beyond its bytes, against the cap of a channel.
inline constexpr uint64_t CSurcoutEnvoiEnAttente = 256;

// ---- limits of the channels whose peer is not vouched for yet

// How far the peer of a channel is vouched for: declared (the declaration delay
// no longer runs), or confirmed (declared and keyed: no limit before confirmation).
enum class TypeConfirmationCanal : uint8_t { tctDeclare, tctConfirme };

struct TypeLimitesCanaux {
  int64_t DelaiDeclaration = 0;                 // ms until confirmation; 0: none
  int64_t DelaiTrameBloquee = 0;                // ms without a byte of an incomplete message; 0: none
  uint64_t TailleMaxAvantConfirmation = 0;      // message and buffered bytes before confirmation; 0: none
  uint32_t NbMaxCanauxNonConfirmes = 0;         // per end point; 0: no cap
  uint32_t NbMaxCanauxNonConfirmesParPair = 0;  // per peer; 0: no cap
  uint32_t NbMaxCanauxParPair = 0;              // confirmed channels of one peer; 0: no cap
  uint64_t TailleMaxIncompletsParPair = 0;      // bytes held for incomplete messages; 0: no cap
  uint64_t TailleMaxIncompletsParPointDAttache = 0;
  int64_t DelaiMessage = 0;      // ms a message may take from its first byte, beyond its bytes' allowance; 0: none
  uint64_t DebitMinMessage = 0;  // each DebitMinMessage bytes received earn the message one second more
  uint64_t TailleMaxEnvoisEnAttente = 0;  // bytes of a channel's messages not yet written; 0: no cap
  bool Actives() const noexcept {
    return DelaiDeclaration || DelaiTrameBloquee || TailleMaxAvantConfirmation || NbMaxCanauxNonConfirmes ||
           NbMaxCanauxNonConfirmesParPair || NbMaxCanauxParPair || TailleMaxIncompletsParPair ||
           TailleMaxIncompletsParPointDAttache || DelaiMessage || TailleMaxEnvoisEnAttente;
  }
};
// The values of the settings store (machine scope, ConstantesProtocole's
// communication key: seconds for the delays), each defaulting to
// CLimitesCanauxParDefaut; a malformed value keeps its default.
inline constexpr TypeLimitesCanaux CLimitesCanauxParDefaut{30000, 30000, uint64_t(1) << 20,   64,
                                                           16,    1024,  uint64_t(256) << 20, uint64_t(1) << 30,
                                                           60000, 4096,  uint64_t(64) << 20};
TypeLimitesCanaux LireLimitesCanaux();
inline constexpr int CTracesFermetureParSeconde = 5;

// IAbonneSequenceurCommunication, the subscriber of the sequencer's events, is
// declared with the communication service's in AbonnesCommunication.decl.
static_assert(std::is_same_v<TypeCanal, uint64_t>, "channels travel as UInt64 in the subscriber interfaces");

// ---- framing

inline constexpr size_t CTailleEnTeteMessage = 16;
inline constexpr size_t CTailleLectureBase = 16384;
// Default cap of one message (framed, or reassembled in message mode).
inline constexpr uint64_t CTailleMaxMessageParDefaut = uint64_t(64) << 20;

enum class TypeResultatExtraction : uint8_t { reIncomplet, reMessage, reEnTeteIncorrect };

// Looks for one message at the head of the buffered bytes. reMessage: the body is
// ALongueur bytes after the 16-byte header, and the next read is 16,384 bytes;
// reIncomplet: ATailleLecture becomes the missing count rounded up to a
// multiple of 16,384 once a header is there (unchanged before); a bad marker, a
// length field that is not an exact multiple, or a body above ATailleMax is a
// bad header.
TypeResultatExtraction ExtraireMessage(const uint8_t* ADonnees, size_t ATaille, uint64_t ATailleMax, size_t& ALongueur,
                                       size_t& ATailleLecture);
// Header and body in one block.
TBytes EncapsulerMessage(const uint8_t* ADonnees, size_t ATaille);
// The 16-byte header of a body of ATaille bytes.
void EcrireEnTeteMessage(uint8_t* AEnTete, size_t ATaille);

// ---- operations

class TSequenceurCommunication;

// From this body size on, a framed message is received straight into the
// array handed to the subscriber: no copy of the body once it has arrived.
inline constexpr size_t CTailleCorpsSepare = size_t(1) << 20;

// Up to this room, a channel keeps its receive buffer and the array of the
// messages it delivers from one message to the next (frames of this size or
// less allocate nothing once the channel has had one); a larger buffer or array
// is given back once the message that needed it is delivered.
inline constexpr size_t CTailleTamponConserve = size_t(256) << 10;

// A channel's received-bytes buffer, kept from one read to the next, that grows
// without being cleared first; or, while a large framed message arrives, that
// message's own array (Corps: its header consumed, CorpsRecu of LongueurCorps
// body bytes in, room for one more read; it grows with the bytes received, not
// to the length announced). Message: the array the body of a smaller framed
// message is copied into for the subscriber; kept for the next one unless the
// subscriber takes it (another thread's subscriber does).
struct TTamponReception {
  std::unique_ptr<uint8_t[]> Donnees;
  size_t Capacite = 0;
  size_t Taille = 0;
  TBytes Corps;
  size_t LongueurCorps = 0;
  size_t CorpsRecu = 0;
  TBytes Message;
  void Reserver(size_t ACapacite);
  // Drops the first ANombre bytes; a buffer grown past CTailleTamponConserve
  // goes back to the base size when what is left fits in it.
  void Retirer(size_t ANombre);
  // Ends a large message in its own array: gives the array, cut to the body;
  // what came after the body starts the buffer again.
  TBytes FinirCorps();
  // The bytes to deliver, in Message (no allocation when its room suffices).
  TBytes& PreparerMessage(const uint8_t* ADonnees, size_t ATaille);
  // After a delivery: an array grown past CTailleTamponConserve is given back.
  void LimiterMessage() noexcept;
  bool CorpsEnCours() const noexcept { return LongueurCorps != 0; }
  // Where the next read goes.
  uint8_t* ZoneLecture() noexcept { return CorpsEnCours() ? Corps.data() + CorpsRecu : Donnees.get() + Taille; }
};

// Makes a large message's array ready for its next read and returns that
// read's size: what is missing, rounded up to a multiple of 16,384, but no more
// than what has come so far (16,384 at least; CTailleCorpsSepare for a peer
// vouched for, AConfirme), so that the array grows with the bytes received,
// never at once to the length announced by a peer that may not send it; its
// room at most doubles at a time (four times what has come), within the
// announced length (in huge pages for a peer vouched for, GrandsBlocs.h). The
// zone of the read is not zeroed first.
size_t PreparerLectureCorps(TTamponReception& AReception, bool AConfirme = false);

class TParamCommunication : public TParamOperationOverlapped {
 public:
  explicit TParamCommunication(TypeCanal ACanal) : FCanal(ACanal) {}
  TypeCanal Canal() const noexcept { return FCanal; }
  void SetCanal(TypeCanal ACanal) noexcept { FCanal = ACanal; }
  virtual bool EmpecheFermetureCanal() { return false; }

 private:
  TypeCanal FCanal;
};

class TParamOuvertureCanal : public TParamCommunication {
 public:
  explicit TParamOuvertureCanal(TSequenceurCommunication* ASequenceur);
  uint8_t* Tampon() noexcept { return FTampon.get(); }
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TSequenceurCommunication* FSequenceur;
  std::unique_ptr<uint8_t[]> FTampon;
};

class TParamReadFile : public TParamCommunication {
 public:
  TParamReadFile(TSequenceurCommunication* ASequenceur, TypeCanal ACanal, TTamponReception&& ADonneesDejaRecues,
                 size_t ATailleTamponReception);
  // The receive area: after the bytes received before this read.
  uint8_t* Tampon() noexcept { return FDonnees.ZoneLecture(); }
  size_t TailleTampon() const noexcept { return FTailleTampon; }
  TTamponReception& Donnees() noexcept { return FDonnees; }
  const TTamponReception& Donnees() const noexcept { return FDonnees; }
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TSequenceurCommunication* FSequenceur;
  TTamponReception FDonnees;
  size_t FTailleTampon;
};

// A write: the bytes as they are, or (AEnTete) a 16-byte frame header then the
// body handed over, written together in one operation without being copied.
class TParamWriteFile : public TParamCommunication {
 public:
  TParamWriteFile(TSequenceurCommunication* ASequenceur, TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange,
                  bool AEnTete = false);
  const uint8_t* GetPtrDonnees() const noexcept { return FTailleEnTete ? FEnTete : FDonnees.data(); }
  size_t GetTailleDonnees() const noexcept { return FTailleEnTete ? FTailleEnTete : FDonnees.size(); }
  // The body after the header (nil without one).
  const uint8_t* GetPtrSuite() const noexcept { return FTailleEnTete ? FDonnees.data() : nullptr; }
  size_t GetTailleSuite() const noexcept { return FTailleEnTete ? FDonnees.size() : 0; }
  int32_t IdEchange() const noexcept { return FIdEchange; }
  bool EmpecheFermetureCanal() override { return true; }
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TSequenceurCommunication* FSequenceur;
  uint8_t FEnTete[CTailleEnTeteMessage];
  size_t FTailleEnTete;
  TBytes FDonnees;
  int32_t FIdEchange;
};

// ---- the sequencer

// Hears, on the sequencer's thread, the body of each large framed message as it
// arrives in its own array: after each read, ARecus of its ALongueur bytes are
// in at ACorps (an address that may change from one read to the next, never
// after the last). It may change the bytes received in place; the array is
// then delivered as it is.
class ISuiviCorps {
 public:
  virtual void SuivreCorps(TypeCanal ACanal, uint8_t* ACorps, size_t ARecus, size_t ALongueur) = 0;

 protected:
  ~ISuiviCorps() = default;
};

// What the thread of a sequencer hears of its channels, on the sequencer's
// thread, so that another thread may write on an idle channel itself: a channel
// that opens (before the subscriber hears of it), one that closes (before its
// descriptor does) and each write of the port that ends (done, failed).
class ISurveillantCanaux {
 public:
  virtual void CanalOuvertEnEcriture(TypeCanal ACanal, int ADescripteur, bool AEnTete) = 0;
  virtual void CanalFermeEnEcriture(TypeCanal ACanal) = 0;
  virtual void EcritureTerminee(TypeCanal ACanal) = 0;

 protected:
  ~ISurveillantCanaux() = default;
};

class TSequenceurCommunication : public TSequenceurOperationsOverlapped {
 public:
  // Raises SCanauxDepuisPlusieursThreads when another sequencer holds the end point.
  TSequenceurCommunication(IPointDAttacheCanauxCommunication* APointDAttache, IAbonneSequenceurCommunication* AAbonne,
                           bool AEncapsulerMessagesEnModeFlux);
  ~TSequenceurCommunication() override;

  void Initialiser();
  void Finaliser();
  void DemanderEnvoiDonnees(TypeCanal ACanal, const TBytes& ADonnees, int32_t AIdEchange);
  // The same, taking the bytes over: a large body is written as it is, after its header.
  void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange);
  void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre);
  void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison);
  void DemanderArret(bool AForcerFermeture);
  // The peer of the channel is vouched for: the limits before confirmation no longer apply to it
  // (tctDeclare: only the declaration delay).
  void ConfirmerCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation = TypeConfirmationCanal::tctConfirme);
  // Bytes written as they are (the rest of a framed message begun elsewhere), in order with the other writes.
  void DemanderEcritureBrute(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange);
  // Before Initialiser; nil: none.
  void SetSurveillant(ISurveillantCanaux* ASurveillant) noexcept { FSurveillant = ASurveillant; }
  // Before Initialiser; nil: none.
  void SetSuiviCorps(ISuiviCorps* ASuivi) noexcept { FSuiviCorps = ASuivi; }

  bool EncapsulerMessages() const noexcept { return FEncapsulerMessages; }
  const std::vector<TypeCanal>& Canaux() const noexcept { return FCanaux; }
  // Cap of one received message (framed or reassembled); CTailleMaxMessageParDefaut unless set.
  uint64_t TailleMaxMessage() const noexcept { return FTailleMaxMessage; }
  void SetTailleMaxMessage(uint64_t AValeur) noexcept { FTailleMaxMessage = AValeur; }
  // None unless set (before Initialiser).
  const TypeLimitesCanaux& Limites() const noexcept { return FLimites; }
  void SetLimites(const TypeLimitesCanaux& ALimites) noexcept { FLimites = ALimites; }
  // Openings waiting for a peer or a connection (a listening end point always keeps one).
  size_t NbOuverturesEnCours() const noexcept { return FNbOuvertures; }
  // The room of the receive buffers of the pending reads, in bytes.
  size_t OctetsEnReception() const;

 protected:
  void SignalerInattendu(OVERLAPPED* APtrOverlapped, int32_t ACode, uint32_t ANbOctets) override;
  int64_t ProchaineEcheance() override;
  void TraiterEcheances(int64_t AMaintenant) override;
  bool TravailDiffere() override { return FOuvertureDifferee != CAucuneEcheance; }

 private:
  friend class TParamOuvertureCanal;
  friend class TParamReadFile;
  friend class TParamWriteFile;

  struct TEtatCanal {
    bool Confirme = false;
    bool Declare = false;          // its peer has declared itself (confirmed or not)
    bool Silencieux = true;        // nothing received yet
    int64_t Ouverture = 0;         // when it opened (Maintenant)
    int64_t DernierProgres = 0;    // when an incomplete message last grew; 0: none
    int64_t DebutMessage = 0;      // when the incomplete message began; 0: none
    size_t RecusMessage = 0;       // its bytes so far
    size_t Retenus = 0;            // bytes held for it
    uint64_t EnvoisEnAttente = 0;  // what its writes not yet done hold (CSurcoutEnvoiEnAttente each beyond their bytes)
    std::string Pair;              // IdentifierPairSocket
  };
  // What the channels of one peer count and hold.
  struct TEtatPair {
    uint32_t NonConfirmes = 0;
    uint32_t Confirmes = 0;
    size_t Retenus = 0;
  };

  void DemanderOuvertureCanal();
  void TraiterOuverture(TParamOuvertureCanal& AParam, int32_t ACode);
  void RemplacerOuverture();
  void DemanderLecture(TypeCanal ACanal, TTamponReception&& ADonneesDejaRecues, size_t ATailleTamponReception);
  void TraiterLecture(TParamReadFile& AParam, int32_t ACode, uint32_t ANbOctets);
  void TraiterEcriture(TParamWriteFile& AParam, int32_t ACode);
  void NoterOperation(TParamCommunication* AParam);
  void OperationEnlevee(TParamOperationOverlapped* AParam) override;
  void DemanderEcriture(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange, bool AEnTete = false);
  void FermerCanal(TypeCanal ACanal, bool AForcer);
  // An error on the channel, traced with the peer's address (and ARaison when
  // given, else the error), then its forced close.
  void FermerCanalSurErreur(TypeCanal ACanal, const String& AErreur, const String& ARaison = {});
  // The same for a bad header at the head of ADonnees.
  void FermerCanalSurEnTete(TypeCanal ACanal, const uint8_t* ADonnees, size_t ATaille);
  void Tracer(TypeCanal ACanal, const String& ARaison);
  bool CanalOuvert(TypeCanal ACanal) const;
  bool RetirerCanal(TypeCanal ACanal);
  // The cap of a message on the channel, lower before its confirmation.
  uint64_t TailleMaxPour(TypeCanal ACanal) const;
  // Vouched for, or no limits at all.
  bool CanalConfirme(TypeCanal ACanal) const;
  // After a read: notes the incomplete message that ADonnees holds (if any) and
  // the bytes it holds; false when that passes a cap (the channel is then closed).
  bool NoterProgres(TypeCanal ACanal, const TTamponReception& ADonnees);
  // The channel leaves the counts of its peer and of the end point.
  void OterDesComptes(const TEtatCanal& AEtat);
  // A new channel from APair may stay unconfirmed (when the total is reached,
  // the oldest silent one is closed for it); else false with the reason.
  bool AdmettreNonConfirme(const std::string& APair, String& ARaison);
  void Surveiller();

  TRef<IAbonneSequenceurCommunication> FAbonne;
  TRef<IPointDAttacheCanauxCommunication> FPointDAttache;
  ISurveillantCanaux* FSurveillant = nullptr;
  ISuiviCorps* FSuiviCorps = nullptr;
  bool FEncapsulerMessages;
  std::vector<TypeCanal> FCanaux;
  // The same, to tell an open channel at once, and the operations of each (a
  // close looks at its own only).
  std::unordered_set<TypeCanal> FCanauxOuverts;
  std::unordered_map<TypeCanal, std::unordered_set<TParamCommunication*>> FOperationsParCanal;
  uint64_t FTailleMaxMessage = CTailleMaxMessageParDefaut;
  TypeLimitesCanaux FLimites;
  // The open channels (told to the subscriber), with their state.
  std::unordered_map<TypeCanal, TEtatCanal> FEtats;
  std::unordered_map<std::string, TEtatPair> FPairs;
  size_t FNonConfirmes = 0;  // channels of FEtats not confirmed
  size_t FRetenus = 0;       // bytes held for incomplete messages, all channels
  size_t FNbOuvertures = 0;
  bool FArret = false;
  // An opening of this cycle started well: the end point works, a failed opening is replaced.
  bool FOuvertureEtablie = false;
  int32_t FEchecsOuverture = 0;  // failed openings in a row
  int64_t FOuvertureDifferee = CAucuneEcheance;
  int64_t FProchainControle = CAucuneEcheance;
  // Traces of closes: at most CTracesFermetureParSeconde in each second, the others counted.
  int64_t FDebutSecondeTraces = 0;
  int32_t FTracesDansSeconde = 0;
  int32_t FTracesOmises = 0;
};
