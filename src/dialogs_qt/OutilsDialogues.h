// What the console's dialogs share beside the controls' form helpers
// (controls/OutilsFiches.h: panels, the bottom of stacked controls): controls
// stacked from the top of a parent with margins, a bar of buttons lined up on
// the right, and the trimming of a typed text (the
// characters of code 32 or below at both ends), also for a secret text.
#pragma once

#include <cstdint>

#include "base/TexteSecret.h"
#include "drawing/Controles.h"

class TKVButton;
class TKVSkinPanel;

// The margins of stacked controls.
inline constexpr TMargins CMargesDialogue{6, 3, 6, 0};

// Aligns AControle to the top of AParent, below the controls stacked before it, with the margins.
void EmpilerEnHaut(TControl* AControle, TWinControl* AParent, const TMargins& AMarges = CMargesDialogue);
// A button of 69 × 22 aligned to the right of its panel (a later one goes left of the earlier ones).
TKVButton* CreerBoutonDroite(TKVSkinPanel* APanneau, StringView ANom, StringView ACaption);

// True when the text holds only characters of code 32 or below.
bool EstVideRogne(StringView ATexte);
