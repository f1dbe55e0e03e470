// The channel key towards a remote interlocutor.
//
// After a login the key that enciphers the channel leading to the server is
// known by code that holds only the server's image. From the image's itinerary
// to the remote, these functions find the nearest channel and the local
// interlocutor at its near end, and route the key (or its removal, empty bytes)
// to that channel's intermediary as a channel-parameter message. Main thread only.
#pragma once

#include "base/ChaineRessource.h"
#include "communication/Interlocuteur.h"

inline constexpr TChaineRessource SCanalAChiffrerNonIdentifie{
    u"Le canal de communication à chiffrer n'a pas pu être identifié."};

// The interlocutor at the near end of the nearest channel of AItineraire
// (its last step is the nearest); AIdDepart when the channel's near end is the
// last step itself. False when the itinerary holds no channel.
bool TrouverInterlocuteurAdjacentCanal(const TGUID& AIdDepart, const TypeInfoItineraire& AItineraire, TGUID& AId);
// False when no channel leads to the image's remote.
bool AppliquerCleChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ACle);
void ChangerCleChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ACle);
bool TenterRetirerCleChiffrementCanal(IInterlocuteur* AInterlocuteur);
void RetirerCleChiffrementCanal(IInterlocuteur* AInterlocuteur);
