#include "communication/IntermediaireCanal.h"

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
  Envoyer(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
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
