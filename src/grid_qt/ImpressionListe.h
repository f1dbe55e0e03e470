// Printing a list panel: Ctrl+P on a list runs what the print screens, above
// this library, install at start-up; without it the key does nothing.
#pragma once

#include <functional>

class TKVCustomSkinListe;

using TImpressionListe = std::function<void(TKVCustomSkinListe* AListe)>;

// Installs what prints a list (an empty function removes it).
void DefinirImpressionListe(TImpressionListe AImpression);
// Prints the list when something is installed; whether it was.
bool ImprimerListe(TKVCustomSkinListe* AListe);
