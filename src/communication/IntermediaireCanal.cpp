#include "communication/IntermediaireCanal.h"

#include <vector>

#include "base/OrdreOctets.h"
#include "base/SortieDePortee.h"

namespace {
// The batches of routing messages: how many scopes are open, and the channels
// with a message waiting, each listed once. Channels live on the thread of their
// interlocutor (the main thread); a service run elsewhere has batches of its own.
thread_local int GProfondeurLots = 0;
thread_local std::vector<TRef<TIntermediaireCanal>> GCanauxEnAttente;
// A routing-information message begins with its version, its declarant and its number of routes.
constexpr size_t CTailleEnTeteRoutage = 4 + 16 + 4;
constexpr size_t CPositionNombreRoutes = 20;
// A channel keeps the array of its last routing message up to this size, for the next batch.
constexpr size_t CTailleTamponRoutageGarde = 4096;
}  // namespace

TLotRoutage::TLotRoutage() noexcept { ++GProfondeurLots; }

TLotRoutage::~TLotRoutage() {
  --GProfondeurLots;
  SansLever("TLotRoutage", [] { EnvoyerTout(); });
}

void TLotRoutage::EnvoyerTout() {
  // Closing a channel whose sending failed may hand routing messages to others: they go too.
  while (!GCanauxEnAttente.empty()) {
    std::vector<TRef<TIntermediaireCanal>> LCanaux = std::move(GCanauxEnAttente);
    GCanauxEnAttente.clear();
    size_t i = 0;
    // Those not reached when a sending raises stay listed.
    const auto LReste = SurEchec([&] {
      GCanauxEnAttente.insert(GCanauxEnAttente.end(), LCanaux.begin() + static_cast<ptrdiff_t>(i) + 1, LCanaux.end());
    });
    for (; i < LCanaux.size(); ++i) LCanaux[i]->FinirLot();
  }
}

TIntermediaireCanal::TIntermediaireCanal(IInterlocuteur* AInterlocuteur, String ANomCanal)
    : TImplemente(true), FInterlocuteur(AInterlocuteur), FNomCanal(std::move(ANomCanal)) {}

void TIntermediaireCanal::Transmettre(IIntermediaire*, const TGUID& AIdSource, const TGUID& AIdCible,
                                      int32_t AIdEchange, int32_t AAutorisations, const TChargeMessage& ADonnees) {
  if (FFerme) {
    if (AAutorisations & AutorisationRetrait) return;
    throw Exception(ChargerRessource(SCanalCommunicationFerme));
  }
  if (AAutorisations & AutorisationInterruption) {
    // Not sent: it comes back, behind what is queued, as the answer of the exchange's destination.
    Refleter(AIdCible, AIdSource, AIdEchange, AAutorisations & ~AutorisationInterruption, ADonnees);
    return;
  }
  if (MettreEnAttenteRoutage(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees)) return;
  // Whatever waits goes first.
  EnvoyerRoutageEnAttente();
  if (AAutorisations == (AutorisationControle | AutorisationDeclaration)) FPremiereDeclarationEnvoyee = true;
  Envoyer(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
}

bool TIntermediaireCanal::MettreEnAttenteRoutage(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                                 int32_t AAutorisations, const TChargeMessage& ADonnees) {
  const bool LDeclaration = AAutorisations == (AutorisationControle | AutorisationDeclaration);
  if (GProfondeurLots == 0 || AIdCible != IdCibleInfoRoutage || AIdEchange != 0 ||
      !(LDeclaration || AAutorisations == (AutorisationControle | AutorisationRetrait)) || !GrouperRoutage())
    return false;
  // The whole table, when the channel opens, goes alone.
  if (LDeclaration && !FPremiereDeclarationEnvoyee) return false;
  TBytes LTampon;
  const TVueOctets LMessage = ADonnees.Contigue(LTampon);
  if (LMessage.size() < CTailleEnTeteRoutage || LireLE<int32_t>(LMessage.data()) != VersionInfoRoutage ||
      LireGuidLE(LMessage.data() + 4) != AIdSource)
    return false;
  if (!FRoutageEnAttente.empty() &&
      (FAutorisationsEnAttente != AAutorisations || FSourceEnAttente != AIdSource ||
       FRoutageEnAttente.size() + LMessage.size() - CTailleEnTeteRoutage > CTailleLotRoutageMax))
    EnvoyerRoutageEnAttente();
  if (FRoutageEnAttente.empty()) {
    // Room for the next ones of the batch (an opening brings the peer's routes, then its image's).
    if (FRoutageEnAttente.capacity() < 2 * LMessage.size()) FRoutageEnAttente.reserve(2 * LMessage.size());
    FRoutageEnAttente.assign(LMessage);
    FAutorisationsEnAttente = AAutorisations;
    FSourceEnAttente = AIdSource;
    if (!FDansLot) {
      FDansLot = true;
      GCanauxEnAttente.push_back(TRef<TIntermediaireCanal>(this));
    }
    return true;
  }
  // The routes follow those waiting; the count adds theirs.
  FRoutageEnAttente.append(LMessage.substr(CTailleEnTeteRoutage));
  uint8_t* n = FRoutageEnAttente.data() + CPositionNombreRoutes;
  EcrireLE<int32_t>(n, LireLE<int32_t>(n) + LireLE<int32_t>(LMessage.data() + CPositionNombreRoutes));
  return true;
}

void TIntermediaireCanal::EnvoyerRoutageEnAttente() {
  if (FRoutageEnAttente.empty()) return;
  // Taken out while it is sent (the sending may re-enter and make another), then its array serves again when small.
  TBytes LMessage;
  LMessage.swap(FRoutageEnAttente);
  if (!FFerme) Envoyer(FSourceEnAttente, IdCibleInfoRoutage, 0, FAutorisationsEnAttente, LMessage);
  if (FRoutageEnAttente.empty() && LMessage.capacity() <= CTailleTamponRoutageGarde) {
    LMessage.clear();
    FRoutageEnAttente.swap(LMessage);
  }
}

void TIntermediaireCanal::FinirLot() {
  FDansLot = false;
  TRef<IIntermediaire> LGarde(this);
  try {
    EnvoyerRoutageEnAttente();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (!FFerme) {
      FRaisonFermeture = e.Message();
      DemanderFermeture(e.Message());
      Fermer();
    }
  }
}

void TIntermediaireCanal::Declarer() {
  if (FFerme || !FInterlocuteur) return;
  DeclarerAIntermediaire(FInterlocuteur.Get(), this);
}

void TIntermediaireCanal::Recevoir(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                   int32_t AAutorisations, TVueOctets ADonnees) {
  if (FFerme || !FInterlocuteur) return;
  TRef<IIntermediaire> LGarde(this);
  try {
    TRef<IInterlocuteur> LInterlocuteur = FInterlocuteur;
    LInterlocuteur->Transmettre(this, AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
  } catch (const Exception& e) {
    if (!FFerme) {
      FRaisonFermeture = e.Message();
      DemanderFermeture(e.Message());
      Fermer();
    }
    if (EstGraveNePasIgnorer(e)) throw;
  }
}

void TIntermediaireCanal::Fermer() {
  if (FFerme) return;
  FFerme = true;
  FRoutageEnAttente = TBytes();
  TRef<IIntermediaire> LGarde(this);
  TRef<IInterlocuteur> LInterlocuteur = std::move(FInterlocuteur);
  if (!LInterlocuteur || !LInterlocuteur->EstConnecte()) return;
  // Only the routes through this channel are removed: listed alone where the table can tell them.
  auto* LTable = dynamic_cast<TInterlocuteur*>(LInterlocuteur.Get());
  LInterlocuteur->RetirerInterlocuteursConnectes(
      LTable ? LTable->ListerRoutesPar(this) : LInterlocuteur->ListerInterlocuteursConnectes(nullptr, false), this);
}

// ---------------------------------------------------------------------------

TCanalEnMemoire::TCanalEnMemoire(IInterlocuteur* A, IInterlocuteur* B, bool AImmediat)
    : FA(NouveauRef<TIntermediaireEnMemoire>(*this, A, u"canal en mémoire (A)"_s)),
      FB(NouveauRef<TIntermediaireEnMemoire>(*this, B, u"canal en mémoire (B)"_s)),
      FImmediat(AImmediat) {
  FA->Relier(FB.Get());
  FB->Relier(FA.Get());
}

TCanalEnMemoire::~TCanalEnMemoire() {
  FFile.clear();
  SansLever("~TCanalEnMemoire", [this] { Fermer(); });
  FA->Detacher();
  FB->Detacher();
}

void TCanalEnMemoire::Ouvrir() {
  FA->Declarer();
  FB->Declarer();
  if (FImmediat) Pomper();
}

void TCanalEnMemoire::Poster(std::function<void()> ALivraison) {
  FFile.push_back(std::move(ALivraison));
  if (FImmediat && FFile.size() == 1) Pomper();
}

int32_t TCanalEnMemoire::Pomper() {
  int32_t n = 0;
  while (!FFile.empty()) {
    std::function<void()> f = std::move(FFile.front());
    FFile.pop_front();
    f();
    ++n;
  }
  return n;
}

void TCanalEnMemoire::Fermer() {
  FA->Fermer();
  FB->Fermer();
}

void TCanalEnMemoire::InjecterVersB(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                    int32_t AAutorisations, const TBytes& ADonnees) {
  TRef<TIntermediaireEnMemoire> b = FB;
  Poster([b, AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees] {
    b->Recevoir(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
  });
}

void TIntermediaireEnMemoire::Envoyer(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                      int32_t AAutorisations, const TChargeMessage& ACharge) {
  if (!FCanal || !FAutre) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  // Delivered later: the channel keeps a copy of its own.
  TBytes LDonnees = ACharge.Octets();
  if (FCanal->Espion) FCanal->Espion(*this, AAutorisations, LDonnees);
  TRef<TIntermediaireEnMemoire> LAutre(FAutre);
  FCanal->Poster([LAutre, AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees = std::move(LDonnees)] {
    LAutre->Recevoir(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
  });
}

void TIntermediaireEnMemoire::Refleter(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                       int32_t AAutorisations, const TChargeMessage& ACharge) {
  if (!FCanal) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<TIntermediaireEnMemoire> LMoi(this);
  FCanal->Poster([LMoi, AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees = ACharge.Octets()] {
    LMoi->Recevoir(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
  });
}

void TIntermediaireEnMemoire::DemanderFermeture(const String&) {
  // The other side learns of the close as the loss of the connection.
  if (FAutre) {
    TRef<TIntermediaireEnMemoire> LAutre(FAutre);
    LAutre->Fermer();
  }
}
