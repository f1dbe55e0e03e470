// The payloads of the interlocutors' messages, to and from bytes: requests,
// responses, parameters for a channel, and the routing information with the
// records it carries. Integers and GUIDs are little-endian (base/OrdreOctets.h).
// Reading checks the layout before it takes anything and raises the kind's
// exception; nothing here depends on the routing or on the channels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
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
TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfoRoutage(const TBytes& ADonnees);
// The same message in pieces, for who copies them into many messages: its
// head (version, declarant, number of routes), a route's fields before its
// number of steps (its InfoItineraire is not written), and steps.
TBytes EcrireEnTeteInfoRoutage(const TGUID& AIdInterlocuteurDeclarant, int32_t ANombreRoutes);
TBytes EcrireChampsRoute(const TypeInfoInterlocuteurConnectePortable& ARoute);
TBytes EcrireEtapes(const TypeInfoEtapeItineraire* AEtapes, size_t ANombre);

// Payloads of the messages (integers little-endian); reading checks the layout
// and raises EExceptionSerialisable with the message of the kind.
TBytes EcrireRequete(const TGUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
                     const TBytes& ADonneesAnnexes);
void LireRequete(const TBytes& ADonnees, TGUID& AGuidService, int32_t& AIndiceMethode, TBytes& AParametres,
                 TBytes& ADonneesAnnexes);
TBytes EcrireReponse(bool AErreur, const TBytes& ADonnees);
void LireReponse(const TBytes& ADonnees, bool& AErreur, TBytes& AResultat);
TBytes EcrireParametreIntermediaire(const TGUID& AIdAdjacent, const TBytes& ADonnees);
void LireParametreIntermediaire(const TBytes& ADonnees, TGUID& AIdAdjacent, TBytes& AResultat);
// The errors of a malformed request or response (EExceptionSerialisable).
[[noreturn]] void ErreurRequete();
[[noreturn]] void ErreurReponse();

// A binary formatter (UTF-8) writing into memory, or reading given bytes, freed
// with the scope: the encoder of the payloads made with the binary formatter.
class TFormateurOctets {
 public:
  TFormateurOctets();
  explicit TFormateurOctets(const TBytes& AOctets);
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
