// Small routines every control relies on: DPI scaling of lengths designed at
// 96 DPI, the colours of the six visual states of owner-drawn buttons and
// cells, and text in rectangles that also works on canvases without a device
// context (the lists' text export). The routines that prepare a control
// (double buffering, style elements, sizes, sizes kept at a DPI) are in
// Controles.h with the control base.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesDessin.h"
#include "base/TypesGraphiques.h"

class TCanvas;

// The main window's DPI when there is one (EnvironnementGraphique().PPIFichePrincipale),
// else the screen's.
int32_t PPIReference();
bool EstHauteResolution();
// trunc(length × DPI / 96), computed in floating point from the integer product.
int32_t EchelleDPIPour(int32_t ALongueur, int32_t ADPI);
int32_t EchelleDPI(int32_t ALongueur);
int32_t HauteurStandardDPI();
// The length itself at 96 DPI; above, trunc(length × h / 14), h the height of
// "0" in the library's default font at PPIReference.
int32_t AdapterALaPolice(int32_t ALongueur);
// The height of a menu check mark at the main window's DPI (15 at 96 DPI).
int32_t HauteurCocheMenu();

// Brush and font of a cell for its state, then the fill; AOut receives the
// rectangle left for the content.
void PreparerCouleursCellule(TCanvas& ACanvas, const TRect& R, EnumFBITypeImage AEtat, bool AInsetDAbord,
                             TColor ACouleurFond, TColor ACouleurTexte, TColor ACouleurTexteEnfonce, TRect& AOut);
// The background of a state, framed or not.
void DessinerFondEtat(TCanvas& ACanvas, const TRect& R, EnumFBITypeImage AEtat, bool AEncadre, TColor ACouleur);

// A canvas without device context takes the text at (X, Y) in its text output: True.
bool TexteSiSansHandle(TCanvas& ACanvas, int32_t X, int32_t Y, StringView ATexte);
void TexteDansRect(TCanvas& ACanvas, const TRect& R, StringView ATexte, uint32_t AFlags);
void TexteDansRectDecale(TCanvas& ACanvas, const TRect& R, int32_t ADx, int32_t ADy, StringView ATexte,
                         uint32_t AFlags);
void TexteRectSansHandle(TCanvas& ACanvas, const TRect& R, StringView ATexte, uint32_t AFlags, int32_t ADx,
                         int32_t ADy);
void CentrerTexteVerticalement(TCanvas& ACanvas, TRect& R, StringView ATexte, uint32_t AFlags, int32_t AMarge);
