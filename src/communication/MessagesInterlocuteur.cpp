/*
 * Turns messages into bytes and back in two ways. Requests, responses and intermediary parameters
 * have fixed offsets and explicit lengths: the Charge functions set a head before views of the
 * caller's bytes, the Ecrire ones gather the whole into an array, and the Lire ones check the
 * sizes, then return views of the input, which must outlive them. Routing information goes field
 * by field through a TBinaryFormatter held by TFormateurOctets. In both cases a writer and its
 * reader share nothing but the order and width of the fields, so they must change together.
 */
#include "communication/MessagesInterlocuteur.h"

#include <algorithm>

#include "base/Flux.h"
#include "base/GrandsBlocs.h"
#include "base/OrdreOctets.h"
#include "communication/Interlocuteur.h"
#include "serialization/FormateurBinaire.h"

// Given no stream, the formatter is expected to write into a TMemoryStream of its own, which
// Octets() fetches back.
TFormateurOctets::TFormateurOctets() : FFormateur(NouveauPossede<TBinaryFormatter>(nullptr, false)) {}

// FLecture is declared before FFormateur, so the stream exists before the formatter takes its
// address and is destroyed after it.
TFormateurOctets::TFormateurOctets(TVueOctets AOctets)
    : FLecture(std::make_unique<TFluxLectureMemoire>(AOctets.data(), static_cast<int64_t>(AOctets.size()))),
      FFormateur(NouveauPossede<TBinaryFormatter>(FLecture.get(), false)) {}

// Defined here because destroying the members needs the complete types, which the header only
// declares.
TFormateurOctets::~TFormateurOctets() = default;

// Meant for an object made by the default constructor, since the cast takes the formatter's stream
// for a TMemoryStream.
TBytes TFormateurOctets::Octets() const {
  auto* m = static_cast<TMemoryStream*>(FFormateur->GetFlux());
  return m->GetSize() == 0 ? TBytes() : m->Octets();
}

TypeInfoEtapeItineraire::TypeInfoEtapeItineraire() = default;
TypeInfoEtapeItineraire::TypeInfoEtapeItineraire(const TypeInfoEtapeItineraire&) = default;
TypeInfoEtapeItineraire::TypeInfoEtapeItineraire(TypeInfoEtapeItineraire&&) noexcept = default;
TypeInfoEtapeItineraire& TypeInfoEtapeItineraire::operator=(const TypeInfoEtapeItineraire&) = default;
TypeInfoEtapeItineraire& TypeInfoEtapeItineraire::operator=(TypeInfoEtapeItineraire&&) noexcept = default;
TypeInfoEtapeItineraire::~TypeInfoEtapeItineraire() = default;

void ErreurRequete() { throw EExceptionSerialisable(ChargerRessource(SRequeteFormatIncorrect)); }
void ErreurReponse() { throw EExceptionSerialisable(ChargerRessource(SReponseFormatIncorrect)); }

// Writes the head, then the two parts, in the order Parties() gives them. A request with 8 bytes
// of parameters and 3 of annex data writes 28 + 8 + 3 = 39 bytes and returns ADest + 39.
uint8_t* TChargeMessage::Copier(uint8_t* ADest) const noexcept {
  if (FTailleTete != 0) ADest = std::copy_n(FTete, FTailleTete, ADest);
  for (const TVueOctets& p : FParties)
    if (!p.empty()) ADest = std::copy(p.begin(), p.end(), ADest);
  return ADest;
}

TVueOctets TChargeMessage::Contigue(TBytes& ATampon) const {
  // With no head and no second part the result is the owner's own bytes, and ATampon is left as it
  // was. Otherwise the result is a view of ATampon, which must then stay alive and unchanged while
  // the view is used.
  if (FTailleTete == 0 && FParties[1].empty()) return FParties[0];
  ATampon = Octets();
  return ATampon;
}

TBytes TChargeMessage::Octets() const {
  TBytes r;
  // Copier writes each of the size() bytes, so the new array needs no initial value.
  AgrandirSansRemplir(r, size());
  Copier(r.data());
  return r;
}

TChargeMessage ChargeRequete(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                             TVueOctets ADonneesAnnexes) {
  TChargeMessage r;
  // Request layout: service GUID at 0, method index at 16, length of the parameters at 20, length
  // of the annex data at 24, then the two bodies from 28. LireRequete reads the same offsets.
  EcrireGuidLE(r.FTete, AGuidService);
  EcrireLE<int32_t>(r.FTete + 16, AIndiceMethode);
  EcrireLE<int32_t>(r.FTete + 20, static_cast<int32_t>(AParametres.size()));
  EcrireLE<int32_t>(r.FTete + 24, static_cast<int32_t>(ADonneesAnnexes.size()));
  // The head now fills FTete exactly; another field would need a larger CTailleTeteMax.
  r.FTailleTete = 28;
  r.FParties[0] = AParametres;
  r.FParties[1] = ADonneesAnnexes;
  return r;
}

TChargeMessage ChargeReponse(bool AErreur, TVueOctets ADonnees) {
  TChargeMessage r;
  // Response layout: one byte for the error flag, the length at 1, the data from 5. A response
  // without data is thus 5 bytes long.
  r.FTete[0] = AErreur ? 1 : 0;
  EcrireLE<int32_t>(r.FTete + 1, static_cast<int32_t>(ADonnees.size()));
  r.FTailleTete = 5;
  r.FParties[0] = ADonnees;
  return r;
}

TBytes EcrireRequete(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                     TVueOctets ADonneesAnnexes) {
  return ChargeRequete(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes).Octets();
}

void LireRequete(TVueOctets ADonnees, TGUID& AGuidService, int32_t& AIndiceMethode, TVueOctets& AParametres,
                 TVueOctets& ADonneesAnnexes) {
  // The two lengths lie within the first 28 bytes, so the size is checked before they are read.
  if (ADonnees.size() < 28) ErreurRequete();
  // Held in 64 bits so that the sum below cannot overflow: two lengths of 2147483647 give
  // 4294967322, beyond an int32_t.
  int64_t p = LireLE<int32_t>(ADonnees.data() + 20), a = LireLE<int32_t>(ADonnees.data() + 24);
  // The size must match exactly: with p = 8 and a = 3 only 39 bytes are accepted, neither fewer
  // nor more. The output parameters are assigned after this test, so a refused request leaves them
  // unchanged.
  if (p < 0 || a < 0 || static_cast<int64_t>(ADonnees.size()) != 28 + p + a) ErreurRequete();
  AGuidService = LireGuidLE(ADonnees.data());
  AIndiceMethode = LireLE<int32_t>(ADonnees.data() + 16);
  AParametres = ADonnees.substr(28, static_cast<size_t>(p));
  ADonneesAnnexes = ADonnees.substr(static_cast<size_t>(28 + p));
}

TBytes EcrireReponse(bool AErreur, TVueOctets ADonnees) { return ChargeReponse(AErreur, ADonnees).Octets(); }

void LireReponse(TVueOctets ADonnees, bool& AErreur, TVueOctets& AResultat) {
  if (ADonnees.size() < 5) ErreurReponse();
  int64_t n = LireLE<int32_t>(ADonnees.data() + 1);
  if (n < 0 || static_cast<int64_t>(ADonnees.size()) != 5 + n) ErreurReponse();
  // Reading takes a flag byte other than 0 as an error, though ChargeReponse writes only 0 or 1.
  AErreur = ADonnees[0] != 0;
  AResultat = ADonnees.substr(5);
}

TBytes EcrireParametreIntermediaire(const TGUID& AIdAdjacent, TVueOctets ADonnees) {
  TBytes r;
  // The fixed part is 20 bytes: the GUID (16) and the length of the data (4).
  r.reserve(20 + ADonnees.size());
  AjouterGuidLE(r, AIdAdjacent);
  AjouterLE<int32_t>(r, static_cast<int32_t>(ADonnees.size()));
  r += ADonnees;
  return r;
}

// Same checks as LireReponse with a fixed part of 20 bytes, and the same exception: a malformed
// parameter is reported as a malformed response. A block of 20 bytes whose length is 0 gives an
// empty result.
void LireParametreIntermediaire(TVueOctets ADonnees, TGUID& AIdAdjacent, TVueOctets& AResultat) {
  if (ADonnees.size() < 20) ErreurReponse();
  int64_t n = LireLE<int32_t>(ADonnees.data() + 16);
  if (n < 0 || static_cast<int64_t>(ADonnees.size()) != 20 + n) ErreurReponse();
  AIdAdjacent = LireGuidLE(ADonnees.data());
  AResultat = ADonnees.substr(20);
}

namespace {
// Used for the whole message and for its separate head, so both give the same bytes.
void EcrireEnTeteRoutage(TBinaryFormatter* f, const TGUID& ADeclarant, int32_t ANombre) {
  f->EcrireInteger(VersionInfoRoutage);
  f->EcrireGUID(ADeclarant);
  f->EcrireInteger(ANombre);
}

// LireInfoRoutage reads these fields in this same order. The number of steps is left out:
// EcrireInfoRoutage writes it next, and whoever assembles a message from EcrireChampsRoute must
// put it between these fields and the steps.
void EcrireChampsRoutage(TBinaryFormatter* f, const TypeInfoInterlocuteurConnectePortable& e) {
  f->EcrireGUID(e.Identifiant);
  f->EcrireGUID(e.IdCible);
  f->EcrireGUID(e.IdInterlocuteurOrig);
  f->EcrireGUID(e.IdInterlocuteurDeclarant);
  f->EcrireInteger(e.Fonctions);
  f->EcrireOctets(e.DocumentInterlocuteur);
  f->EcrireGUID(e.IdIsolation);
}

void EcrireEtapeRoutage(TBinaryFormatter* f, const TypeInfoEtapeItineraire& s) {
  f->EcrireString(s.Nom);
  f->EcrireBoolean(s.EstInterlocuteur);
  // The GUID is present only when the flag before it is true; the reader relies on that flag to
  // know whether to expect it.
  if (s.EstInterlocuteur) f->EcrireGUID(s.IDInterlocuteur);
}
}  // namespace

TBytes EcrireInfoRoutage(const TypeInfoInterlocuteursConnectesPortableEtDeclarant& AInfos) {
  TFormateurOctets f;
  EcrireEnTeteRoutage(f.Get(), AInfos.IdInterlocuteurDeclarant, static_cast<int32_t>(AInfos.InfoConnectes.size()));
  for (const auto& e : AInfos.InfoConnectes) {
    EcrireChampsRoutage(f.Get(), e);
    f->EcrireInteger(static_cast<int32_t>(e.InfoItineraire.size()));
    for (const auto& s : e.InfoItineraire) EcrireEtapeRoutage(f.Get(), s);
  }
  return f.Octets();
}

TBytes EcrireEnTeteInfoRoutage(const TGUID& AIdInterlocuteurDeclarant, int32_t ANombreRoutes) {
  TFormateurOctets f;
  EcrireEnTeteRoutage(f.Get(), AIdInterlocuteurDeclarant, ANombreRoutes);
  return f.Octets();
}

TBytes EcrireChampsRoute(const TypeInfoInterlocuteurConnectePortable& ARoute) {
  TFormateurOctets f;
  EcrireChampsRoutage(f.Get(), ARoute);
  return f.Octets();
}

// Writes the steps without their count. With ANombre at 0, AEtapes is not read and the result is
// empty.
TBytes EcrireEtapes(const TypeInfoEtapeItineraire* AEtapes, size_t ANombre) {
  TFormateurOctets f;
  for (size_t i = 0; i < ANombre; ++i) EcrireEtapeRoutage(f.Get(), AEtapes[i]);
  return f.Octets();
}

TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfoRoutage(TVueOctets ADonnees) {
  auto LErreur = [] { return EExceptionMauvaisFormatInfoRoutage(ChargerRessource(SInfoRoutageFormatIncorrect)); };
  TFormateurOctets f(ADonnees);
  TypeInfoInterlocuteursConnectesPortableEtDeclarant r;
  // The size is tested first, so a message too short for the version is refused without asking the
  // formatter for it.
  if (ADonnees.size() < 4 || f->LireInteger() != VersionInfoRoutage) throw LErreur();
  r.IdInterlocuteurDeclarant = f->LireGUID();
  int32_t n = f->LireInteger();
  // A route takes more than one byte, so a count above the message's size cannot be true: 101
  // routes announced in 100 bytes are refused before the loop starts.
  if (n < 0 || static_cast<size_t>(n) > ADonnees.size()) throw LErreur();
  for (int32_t i = 0; i < n; ++i) {
    TypeInfoInterlocuteurConnectePortable e;
    e.Identifiant = f->LireGUID();
    e.IdCible = f->LireGUID();
    e.IdInterlocuteurOrig = f->LireGUID();
    e.IdInterlocuteurDeclarant = f->LireGUID();
    e.Fonctions = f->LireInteger();
    e.DocumentInterlocuteur = f->LireOctets();
    e.IdIsolation = f->LireGUID();
    int32_t s = f->LireInteger();
    // Each step takes at least five bytes.
    if (s < 0 || static_cast<size_t>(s) > ADonnees.size()) throw LErreur();
    for (int32_t j = 0; j < s; ++j) {
      TypeInfoEtapeItineraire etape;
      etape.Nom = f->LireString();
      etape.EstInterlocuteur = f->LireBoolean();
      // For an intermediary no GUID follows, and IDInterlocuteur keeps its default value.
      if (etape.EstInterlocuteur) etape.IDInterlocuteur = f->LireGUID();
      e.InfoItineraire.push_back(std::move(etape));
    }
    r.InfoConnectes.push_back(std::move(e));
  }
  return r;
}
