// The datagrams of the search for servers on the school's network: the
// console's request and the servers' answers (a server host description behind
// a tag and a check value). The search itself (sockets, the form) is elsewhere.
#pragma once

#include <array>
#include <cstdint>

#include "base/Chaine.h"

// "V" (the product's code letter) then "OrvkTsl": the first 8 bytes of every datagram.
inline constexpr std::array<uint8_t, 8> CEtiquetteDecouverteUDP = {'V', 'O', 'r', 'v', 'k', 'T', 's', 'l'};
inline constexpr size_t CTailleEnteteReponseUDP = 12;  // tag and check value

// The request: the tag, then the UTF-8 text "Demande présence serveur depuis "
// followed by the console's label; no terminator.
TBytes DemandeRechercheServeurUDP(StringView ALibelleApplication);
// The same with the console's label (precision 4, with the kind's label).
struct IInformationApplication;
TBytes DemandeRechercheServeurUDP(IInformationApplication* AInformationApplication);
// The check value of an answer's payload: CRC-32 from the product's start value,
// combined with its integrity constant.
uint32_t ControleReponseServeurUDP(const uint8_t* APayload, size_t ATaille);
// The payload of an answer (bytes 12 to the end); empty when the datagram is
// shorter than 13 bytes, has another tag or a wrong check value.
TBytes DeballerReponseServeurUDP(const TBytes& AReponse);
