// Small routines every control relies on: DPI scaling of lengths designed at
// 96 DPI, the colours of the six visual states of owner-drawn buttons and
// cells, and text in rectangles that also works on canvases without a device
// context (the lists' text export), the preparation of controls (double
// buffering, style elements, default sizes) and sizes kept at a DPI.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesDessin.h"
#include "base/TypesGraphiques.h"
#include "drawing/Controles.h"

// The main window's DPI when there is one (EnvironnementGraphique().PPIFichePrincipale),
// else the screen's.
int32_t PPIReference();
bool EstHauteResolution();
// trunc(length × DPI / 96), computed in floating point from the integer product.
int32_t EchelleDPIPour(int32_t ALongueur, int32_t ADPI);
int32_t EchelleDPI(int32_t ALongueur);
// A length of canvas coordinates (Qt's device-independent pixels, which Qt
// multiplies by the device pixel ratio): EchelleDPIPour (length, PPILogique).
int32_t EchelleDPICanevas(int32_t ALongueur);
// The standard height of a one-line control, in canvas coordinates (20 at 96 DPI).
int32_t HauteurStandardDPI();
// A length of canvas coordinates fitted to the text size: the length itself at
// 96 DPI; above, trunc(length × h / 14), h the height of "0" in the library's
// default font at PPIReference divided by the screen's device pixel ratio (Qt
// enlarges canvas coordinates by that ratio itself).
int32_t AdapterALaPolice(int32_t ALongueur);
// The height of a menu check mark in canvas coordinates (15 at 96 DPI).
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

// A size designed at a DPI, bound to the control whose DPI reads it.
struct TypeTailleAdaptee {
  int32_t PPILargeur = 96;
  int32_t PPIHauteur = 96;
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
  TControl* Controle = nullptr;
};
void InitTailleAdaptee(TypeTailleAdaptee& ATaille, TControl* AControle);
void ChangerLargeurAdaptee(TypeTailleAdaptee& ATaille, int32_t ALargeur);
void ChangerHauteurAdaptee(TypeTailleAdaptee& ATaille, int32_t AHauteur);
int32_t LargeurAdaptee(const TypeTailleAdaptee& ATaille);
int32_t HauteurAdaptee(const TypeTailleAdaptee& ATaille);

void DesactiverDoubleBuffer(TWinControl* AControle, TStyleElements AElements);
void AdapterTailleControle(TWinControl* AControle, TStyleElements AElements);
void AdapterTailleBouton(TWinControl* AControle);
// Used on forms: skin background, style elements as the theme allows, no
// double buffering, designed at 96 DPI, the library's default font at height -11.
void AppliquerStyleControle(TWinControl* AControle);

enum class TypeInfoCadreDebug : uint8_t { icdNomClasse, icdPosition, icdSansEnfants };
using enum TypeInfoCadreDebug;
ORVIK_BORNES_ENSEMBLE(TypeInfoCadreDebug, TypeInfoCadreDebug::icdNomClasse, TypeInfoCadreDebug::icdSansEnfants)
using TypeInfosCadreDebug = TypeSetOf<TypeInfoCadreDebug>;
// A dotted frame around the control's client area, with its name and class
// and/or its bounds written inside.
void DessinerCadreDebugControle(TCanvas& ACanvas, TControl* AControle, TypeInfosCadreDebug AQuoi, TAlignment AAlignH,
                                TVerticalAlignment AAlignV);
