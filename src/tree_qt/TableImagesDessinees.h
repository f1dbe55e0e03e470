// A developer aid: the glyph-font strings, PNG pictures and plain texts that a
// window's controls draw, as an HTML table. The window and its visible
// controls are drawn at once (into a picture, so also off screen) while our screen-image trace
// (drawing/DebuggerListeImage.h) records what the painters draw; each kind
// keeps a sorted set without duplicates.
//
//   String LHtml;
//   TableauImagesDessinees(LHtml, AFiche);   // empty when nothing was recorded
#pragma once

#include "base/Chaine.h"

class TComponent;
class TKVSkinForm;

// Fills AResultat with the table (empty when nothing was recorded).
void TableauImagesDessinees(String& AResultat, TComponent* AComposant);
// Repaints AComposant at once and, for a windowed control, each windowed child, depth first.
void RepeindreControles(TComponent* AComposant);
// The developer options' opener: a modeless form showing the table of AComposant (freed when closed).
TKVSkinForm* OuvrirTableImagesDessinees(TComponent* AComposant);
