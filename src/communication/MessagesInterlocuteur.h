// The payloads of the interlocutors' messages, to and from bytes: requests,
// responses, parameters for a channel, and the routing information with the
// records it carries. Integers and GUIDs are little-endian (base/OrdreOctets.h).
// Reading checks the layout before it takes anything and raises the kind's
// exception; nothing here depends on the routing or on the channels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
#include "communication/VueOctets.h"
#include "serialization/ExceptionSerialisable.h"

struct IInterlocuteur;
struct IIntermediaire;
class TBinaryFormatter;
class TFluxLectureMemoire;
class TMemoryStream;

// The only version of the routing-information message.
inline constexpr int32_t VersionInfoRoutage = 2;

inline constexpr TChaineRessource SRequeteFormatIncorrect{u"La requête a un format incorrect."};
inline constexpr TChaineRessource SReponseFormatIncorrect{u"La réponse a un format incorrect."};
inline constexpr TChaineRessource SInfoRoutageFormatIncorrect{u"Les informations de routage ont un format incorrect"};

class EExceptionMauvaisFormatInfoRoutage : public EExceptionSerialisable {
 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  ORVIK_CLASSE_EXCEPTION()
};

// One step of an itinerary; each hop appends, so the last step is the nearest.
struct TypeInfoEtapeItineraire {
  String Nom;                          // the step's GetDescription
  bool EstInterlocuteur = false;       // an interlocutor, not an intermediary
  TGUID IDInterlocuteur;               // its Identifiant; null for an intermediary
  TRef<IInterlocuteur> Interlocuteur;  // nil when this process holds no object for it

  // Out of line, where IInterlocuteur is complete: this header only names it.
  TypeInfoEtapeItineraire();
  TypeInfoEtapeItineraire(const TypeInfoEtapeItineraire&);
  TypeInfoEtapeItineraire(TypeInfoEtapeItineraire&&) noexcept;
  TypeInfoEtapeItineraire& operator=(const TypeInfoEtapeItineraire&);
  TypeInfoEtapeItineraire& operator=(TypeInfoEtapeItineraire&&) noexcept;
  ~TypeInfoEtapeItineraire();

  static TypeInfoEtapeItineraire CreerPourInterlocuteur(IInterlocuteur* AInterlocuteur);
  static TypeInfoEtapeItineraire CreerPourIntermediaire(IIntermediaire* AIntermediaire);
};
using TypeInfoItineraire = std::vector<TypeInfoEtapeItineraire>;

// A route as sent in a routing-information message.
struct TypeInfoInterlocuteurConnectePortable {
  TGUID Identifiant;
  TGUID IdCible;
  TGUID IdInterlocuteurOrig;
  TGUID IdInterlocuteurDeclarant;
  int32_t Fonctions = 0;
  TBytes DocumentInterlocuteur;
  TGUID IdIsolation;
  TypeInfoItineraire InfoItineraire;  // empty when the route's itinerary is provisional
};
struct TypeInfoInterlocuteursConnectesPortableEtDeclarant {
  TGUID IdInterlocuteurDeclarant;
  std::vector<TypeInfoInterlocuteurConnectePortable> InfoConnectes;
};

// The routing-information message (version 2) to and from bytes. Reading
// raises EExceptionMauvaisFormatInfoRoutage for another version or a count of
// routes beyond the bytes of the message; references stay nil.
TBytes EcrireInfoRoutage(const TypeInfoInterlocuteursConnectesPortableEtDeclarant& AInfos);
TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfoRoutage(TVueOctets ADonnees);
// The same message in pieces, for who copies them into many messages: its
// head (version, declarant, number of routes), a route's fields before its
// number of steps (its InfoItineraire is not written), and steps.
TBytes EcrireEnTeteInfoRoutage(const TGUID& AIdInterlocuteurDeclarant, int32_t ANombreRoutes);
TBytes EcrireChampsRoute(const TypeInfoInterlocuteurConnectePortable& ARoute);
TBytes EcrireEtapes(const TypeInfoEtapeItineraire* AEtapes, size_t ANombre);

// A payload on its way to a channel: a short head written here (a request's or
// a response's fixed fields), then up to two runs of bytes that stay where
// their owner keeps them (a request's parameters and annex data, a response's
// bytes); made from bytes, it is those bytes alone. The channel gathers it
// into the block it enciphers, the one copy of a large body on the way out.
// It refers to its runs: made for one call, never kept.
class TChargeMessage {
 public:
  TChargeMessage() = default;
  TChargeMessage(TVueOctets AOctets) noexcept : FParties{AOctets, {}} {}     // NOLINT(google-explicit-constructor)
  TChargeMessage(const TBytes& AOctets) noexcept : FParties{AOctets, {}} {}  // NOLINT(google-explicit-constructor)
  size_t size() const noexcept { return FTailleTete + FParties[0].size() + FParties[1].size(); }
  bool empty() const noexcept { return size() == 0; }
  // Copies the payload to ADest (size() bytes); returns the end of the copy.
  uint8_t* Copier(uint8_t* ADest) const noexcept;
  // The payload's runs in order, where they lie (some may be empty): it is their bytes one after the other.
  std::array<TVueOctets, 3> Parties() const noexcept {
    return {TVueOctets(FTete, FTailleTete), FParties[0], FParties[1]};
  }
  // The payload in one run: where it lies when it is one, else gathered into ATampon.
  TVueOctets Contigue(TBytes& ATampon) const;
  // The payload gathered into an array of its own.
  TBytes Octets() const;

 private:
  friend TChargeMessage ChargeRequete(const TGUID&, int32_t, TVueOctets, TVueOctets);
  friend TChargeMessage ChargeReponse(bool, TVueOctets);
  static constexpr size_t CTailleTeteMax = 28;
  uint8_t FTete[CTailleTeteMax] = {};
  size_t FTailleTete = 0;
  TVueOctets FParties[2];
};

// Payloads of the messages (integers little-endian); reading checks the layout
// and raises EExceptionSerialisable with the message of the kind. The parts
// read are views of ADonnees.
TChargeMessage ChargeRequete(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                             TVueOctets ADonneesAnnexes);
TChargeMessage ChargeReponse(bool AErreur, TVueOctets ADonnees);
TBytes EcrireRequete(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                     TVueOctets ADonneesAnnexes);
void LireRequete(TVueOctets ADonnees, TGUID& AGuidService, int32_t& AIndiceMethode, TVueOctets& AParametres,
                 TVueOctets& ADonneesAnnexes);
TBytes EcrireReponse(bool AErreur, TVueOctets ADonnees);
void LireReponse(TVueOctets ADonnees, bool& AErreur, TVueOctets& AResultat);
TBytes EcrireParametreIntermediaire(const TGUID& AIdAdjacent, TVueOctets ADonnees);
void LireParametreIntermediaire(TVueOctets ADonnees, TGUID& AIdAdjacent, TVueOctets& AResultat);
// The errors of a malformed request or response (EExceptionSerialisable).
[[noreturn]] void ErreurRequete();
[[noreturn]] void ErreurReponse();

// A binary formatter (UTF-8) writing into memory, or reading given bytes, freed
// with the scope: the encoder of the payloads made with the binary formatter.
class TFormateurOctets {
 public:
  TFormateurOctets();
  explicit TFormateurOctets(TVueOctets AOctets);
  ~TFormateurOctets();
  TFormateurOctets(const TFormateurOctets&) = delete;
  TFormateurOctets& operator=(const TFormateurOctets&) = delete;

  TBinaryFormatter* operator->() const noexcept { return FFormateur.Get(); }
  TBinaryFormatter* Get() const noexcept { return FFormateur.Get(); }
  // The bytes written (an empty stream has no buffer at all).
  TBytes Octets() const;

 private:
  std::unique_ptr<TFluxLectureMemoire> FLecture;
  TPossede<TBinaryFormatter> FFormateur;
};
