// The channel sequencer: channels of one end point on the completion loop.
//
// It opens channels, keeps one read pending on each open channel, cuts what
// arrives into messages, writes what it is asked to, closes channels and tells
// one subscriber of every event, all on its own thread. On a byte stream each
// message is framed by a 16-byte header (ExtraireMessage); a message-mode
// channel keeps the transport's own boundaries.
#pragma once

#include <memory>
#include <type_traits>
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

// ---- operations

class TSequenceurCommunication;

// From this body size on, a framed message is received straight into the
// array handed to the subscriber: no copy of the body once it has arrived.
inline constexpr size_t CTailleCorpsSepare = size_t(1) << 20;

// A received-bytes buffer that grows without being cleared first; or, while a
// large framed message arrives, that message's own array (Corps: its header
// consumed, CorpsRecu of LongueurCorps body bytes in, room for one more read).
struct TTamponReception {
  std::unique_ptr<uint8_t[]> Donnees;
  size_t Capacite = 0;
  size_t Taille = 0;
  TBytes Corps;
  size_t LongueurCorps = 0;
  size_t CorpsRecu = 0;
  void Reserver(size_t ACapacite);
  void Retirer(size_t ANombre);  // drops the first ANombre bytes
  bool CorpsEnCours() const noexcept { return !Corps.empty(); }
  // Where the next read goes.
  uint8_t* ZoneLecture() noexcept { return CorpsEnCours() ? Corps.data() + CorpsRecu : Donnees.get() + Taille; }
};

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
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TSequenceurCommunication* FSequenceur;
  TTamponReception FDonnees;
  size_t FTailleTampon;
};

class TParamWriteFile : public TParamCommunication {
 public:
  TParamWriteFile(TSequenceurCommunication* ASequenceur, TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange);
  const uint8_t* GetPtrDonnees() const noexcept { return FDonnees.data(); }
  size_t GetTailleDonnees() const noexcept { return FDonnees.size(); }
  int32_t IdEchange() const noexcept { return FIdEchange; }
  bool EmpecheFermetureCanal() override { return true; }
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TSequenceurCommunication* FSequenceur;
  TBytes FDonnees;
  int32_t FIdEchange;
};

// ---- the sequencer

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

  bool EncapsulerMessages() const noexcept { return FEncapsulerMessages; }
  const std::vector<TypeCanal>& Canaux() const noexcept { return FCanaux; }
  // Cap of one received message (framed or reassembled); CTailleMaxMessageParDefaut unless set.
  uint64_t TailleMaxMessage() const noexcept { return FTailleMaxMessage; }
  void SetTailleMaxMessage(uint64_t AValeur) noexcept { FTailleMaxMessage = AValeur; }

 protected:
  void SignalerInattendu(OVERLAPPED* APtrOverlapped, int32_t ACode, uint32_t ANbOctets) override;

 private:
  friend class TParamOuvertureCanal;
  friend class TParamReadFile;
  friend class TParamWriteFile;

  void DemanderOuvertureCanal();
  void DemanderLecture(TypeCanal ACanal, TTamponReception&& ADonneesDejaRecues, size_t ATailleTamponReception);
  void TraiterOuverture(TParamOuvertureCanal& AParam, int32_t ACode);
  void TraiterLecture(TParamReadFile& AParam, int32_t ACode, uint32_t ANbOctets);
  void TraiterEcriture(TParamWriteFile& AParam, int32_t ACode);
  void DemanderEcriture(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange);
  void FermerCanal(TypeCanal ACanal, bool AForcer);
  bool CanalOuvert(TypeCanal ACanal) const;
  bool RetirerCanal(TypeCanal ACanal);

  TRef<IAbonneSequenceurCommunication> FAbonne;
  TRef<IPointDAttacheCanauxCommunication> FPointDAttache;
  bool FEncapsulerMessages;
  std::vector<TypeCanal> FCanaux;
  uint64_t FTailleMaxMessage = CTailleMaxMessageParDefaut;
};
