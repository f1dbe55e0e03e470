/*
 * Finds the channel nearest to the local side by walking an itinerary from its last step towards
 * the first, then sends that channel's intermediary a key, an empty key standing for removal; the
 * functions that apply and the one that tries to remove report a missing channel as false, while
 * the other two turn it into an exception.
 */
#include "communication/UtilitaireInterlocuteursDistants.h"

bool TrouverInterlocuteurAdjacentCanal(const TGUID& AIdDepart, const TypeInfoItineraire& AItineraire, TGUID& AId) {
  const int64_t n = static_cast<int64_t>(AItineraire.size());
  for (int64_t a = n - 1; a >= 1; --a) {
    if (AItineraire[a].EstInterlocuteur) continue;
    if (AItineraire[a - 1].EstInterlocuteur) return false;
    // Steps a - 1 and a are the two ends of one channel.
    if (a == n - 1) {
      AId = AIdDepart;
      return true;
    }
    // With four steps, interlocutor, channel, channel, interlocutor, index 3 is skipped, indexes 2
    // and 1 are the channel's ends, and step 3 supplies the id.
    if (AItineraire[a + 1].EstInterlocuteur) {
      AId = AItineraire[a + 1].IDInterlocuteur;
      return true;
    }
    return false;
  }
  return false;
}

bool AppliquerCleChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ACle) {
  const TGUID LIdDepart = AInterlocuteur->GetIdentifiant();
  const TGUID LIdCible = AInterlocuteur->GetIdInterlocuteurOrig();
  TGUID LId;
  if (!TrouverInterlocuteurAdjacentCanal(LIdDepart, AInterlocuteur->GetItineraire(LIdCible), LId)) return false;
  AInterlocuteur->EnvoyerParametreIntermediaire(LIdDepart, LIdCible, LId, ACle);
  return true;
}

void ChangerCleChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ACle) {
  if (!AppliquerCleChiffrementCanal(AInterlocuteur, ACle))
    throw Exception(ChargerRessource(SCanalAChiffrerNonIdentifie));
}

bool TenterRetirerCleChiffrementCanal(IInterlocuteur* AInterlocuteur) {
  return AppliquerCleChiffrementCanal(AInterlocuteur, TBytes());
}

void RetirerCleChiffrementCanal(IInterlocuteur* AInterlocuteur) {
  if (!TenterRetirerCleChiffrementCanal(AInterlocuteur)) throw Exception(ChargerRessource(SCanalAChiffrerNonIdentifie));
}
