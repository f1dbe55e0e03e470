/*
 * Lays out dialog controls from the top down and buttons from the right, and tests whether a typed
 * text is blank.
 */
#include "OutilsDialogues.h"

#include <algorithm>

#include "controls/ControlesStandard.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"

void EmpilerEnHaut(TControl* AControle, TWinControl* AParent, const TMargins& AMarges) {
  AControle->SetParent(AParent);
  // Placed below everything already there, so that the top alignment keeps the order of creation.
  AControle->SetTop(std::max(BasDesControles(AParent), 0) + 1000);
  AControle->SetAlignWithMargins(true);
  AControle->SetMargins(AMarges);
  AControle->SetAlign(alTop);
}

TKVButton* CreerBoutonDroite(TKVSkinPanel* APanneau, StringView ANom, StringView ACaption) {
  auto* B = Creer<TKVButton>(APanneau);
  B->SetName(ANom);
  B->SetParent(APanneau);
  B->SetAutoSize(false);
  B->SetBounds(0, 0, 69, 22);
  B->SetAlignWithMargins(true);
  B->SetMargins(TMargins{3, 3, 3, 3});
  B->SetAlign(alRight);
  B->SetCaption(ACaption);
  return B;
}

// An empty text counts as blank, since all_of is true on an empty range. A space and a tab (32 and
// 9) give true, " a" gives false because of the code 97.
bool EstVideRogne(StringView ATexte) {
  return std::all_of(ATexte.begin(), ATexte.end(), [](char16_t c) { return c <= 32; });
}
