/*
 * Forwards caption properties to the wrapped label and tells the panel what must follow. Changes
 * to text, visibility or autosize have the horizontal bar laid out again, since they can alter the
 * room a caption needs. The two custom colours live here, not in the label, and only ask for a
 * refresh.
 */
#include "grid_qt/InfosLibelle.h"

#include "controls/Label.h"
#include "grid_qt/ProprietaireListe.h"

TAlignment TInfosLibelle::GetAlignment() const { return FLabel->GetAlignment(); }
void TInfosLibelle::SetAlignment(TAlignment AValeur) { FLabel->SetAlignment(AValeur); }
const String& TInfosLibelle::GetCaption() const { return FLabel->GetCaption(); }

void TInfosLibelle::SetCaption(const String& AValeur) {
  FLabel->SetCaption(AValeur);
  FSkinListe->RelayoutBarreHorizontale();
}

const String& TInfosLibelle::GetHint() const { return FLabel->GetHint(); }

void TInfosLibelle::SetHint(const String& AValeur) {
  FLabel->SetHint(AValeur);
  FLabel->SetShowHint(true);
}

bool TInfosLibelle::GetVisible() const { return FLabel->GetVisible(); }

void TInfosLibelle::SetVisible(bool AValeur) {
  FLabel->SetVisible(AValeur);
  FSkinListe->RelayoutBarreHorizontale();
}

void TInfosLibelle::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  FSkinListe->RelayoutBarreHorizontale();
}

void TInfosLibelle::SetCustomColor(TColor AValeur) {
  // Setting the same colour again stops here, so it costs no refresh.
  if (AValeur == FCustomColor) return;
  FCustomColor = AValeur;
  FSkinListe->RafraichirLibelles();
}

void TInfosLibelle::SetFontColor(TColor AValeur) {
  if (AValeur == FCustomFontColor) return;
  FCustomFontColor = AValeur;
  FSkinListe->RafraichirLibelles();
}
