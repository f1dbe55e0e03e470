// The test relay's side of the relay's screens: the journal provider service
// (a chain of generated journal files, the current one first) and the control
// through which the tests set the connections the information service lists,
// the journal files' sizes and the relay's listening addresses.
#pragma once

#include <memory>

#include "EcransRelaisEssai.gen.h"
#include "communication/Interlocuteur.h"
#include "servers/ServicesServeurAdministre.gen.h"

struct TEtatRelaisEssai;
class TServiceInfosServeurEssai;

// One generated journal file: ANombre events, chronological, of file AIndice of a chain of ANombreFichiers;
// AFiltre: the categories kept (empty: all).
String JournalEssai(int32_t AIndice, int32_t ANombre, bool ASuivant, const std::vector<String>& AFiltre);

void PublierEcransRelaisEssai(IInterlocuteur* AInterlocuteur, TServiceInfosServeurEssai* AInfos,
                              std::shared_ptr<TEtatRelaisEssai> AEtat);
