// The placement store: a form's place and size kept in the user's parameters
// file (the persisted application parameters), under a base path, "Windows"
// and sub-keys, one value per form class and suffix:
//
//   <PlacementsFenetres VERSION="1"><Cle Nom="Console"><Cle Nom="Windows">
//     <Cle Nom="Apercu"><Valeur Nom="TFicheApercupoPortrait">0;10;20;610;820</Valeur>…
//
// A value holds "maximised;top;left;bottom;right" (maximised 1 or 0). While no
// store is installed, saving and restoring do nothing and the forms keep the
// place the base form gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

struct IPersistanceParametresApplicatif;
class TKVCustomForm;

// Installs the store (nil uninstalls it); ABase: the base path, its parts joined by "\".
void InstallerMagasinPlacements(IPersistanceParametresApplicatif* APersistance, StringView ABase);
bool MagasinPlacementsInstalle();

// The form's normal rectangle (its place before it was maximised) and whether it is maximised.
void SauvegarderPlacementFiche(TKVCustomForm* AFiche, const std::vector<String>& ASousCles, StringView ASuffixe);
// Places the form as stored; without a value, by AMode: 1 the form's size
// centred in the work area of the main form's monitor (else the primary one's),
// 2 80 % of the primary monitor's work area, centred. A place whose corner is
// off the desktop starts at the primary work area's corner; one that does not
// fit in the desktop is computed by AMode instead.
void RestaurerPlacementFiche(TKVCustomForm* AFiche, const std::vector<String>& ASousCles, StringView ASuffixe,
                             int32_t AMode);

// The stored text and its reading (exactly five fields: a Boolean, four integers).
String TextePlacement(bool AMaximise, const TRect& R);
bool LirePlacement(StringView ATexte, bool& AMaximise, TRect& R);
