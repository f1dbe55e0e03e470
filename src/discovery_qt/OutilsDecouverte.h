// What the forms of this library share: their plain panels and buttons, the
// row of buttons from the right edge, and the placing of a control right of
// another.
#pragma once

#include <initializer_list>

#include "drawing/Controles.h"

class TKVSkinPanel;
class TKVButton;
class TKVLabel;
class TKVCustomForm;
class TKVFlatBoutonImage;

// A form of this library: its name, centred on its owner form, the skin's background, its size.
void PreparerFicheDecouverte(TKVCustomForm* AFiche, StringView ANom, int32_t ALargeur, int32_t AHauteur);

// A panel of the skin's background, without bevel nor caption, in AParent.
TKVSkinPanel* CreerPanneauDecouverte(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t ATaille);
TKVButton* CreerBoutonDecouverte(TWinControl* AParent, StringView ANom, StringView ACaption);
TKVLabel* CreerLibelleDecouverte(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y);
// The visible buttons from the right edge of their parent, in the order given, 6 pixels apart.
void AlignerBoutonsADroite(std::initializer_list<TKVButton*> ABoutons);
// The picture of the search buttons, "SystemeRechercher" (shipped with this library), when the program carries it;
// else the search glyph of the glyph font.
void AppliquerImageRecherche(TKVFlatBoutonImage* ABouton);
// AControle placed ADecalage pixels right of AReference, on its line.
void PlacerADroiteDe(TControl* AControle, const TControl* AReference, int32_t ADecalage);
