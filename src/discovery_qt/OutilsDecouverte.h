// What the forms of this library share beside the controls' form helpers
// (controls/OutilsFiches.h): their preparation, the search buttons' picture,
// and the placing of a control right of another.
#pragma once

#include "drawing/Controles.h"

class TKVCustomForm;
class TKVFlatBoutonImage;

// A form of this library: its name, centred on its owner form, the skin's background, its size.
void PreparerFicheDecouverte(TKVCustomForm* AFiche, StringView ANom, int32_t ALargeur, int32_t AHauteur);

// The picture of the search buttons, "SystemeRechercher" (shipped with this library), when the program carries it;
// else the search glyph of the glyph font.
void AppliquerImageRecherche(TKVFlatBoutonImage* ABouton);
// AControle placed ADecalage pixels right of AReference, on its line.
void PlacerADroiteDe(TControl* AControle, const TControl* AReference, int32_t ADecalage);
