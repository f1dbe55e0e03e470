// The canvas routines the whole component library shares: the standard fonts,
// text measured and drawn in a rectangle with the library's alignment and
// option rules, text shrunk to fit a width, text with a halo, the ink box of a
// text, graphics fitted into a rectangle, small filled shapes (arrows,
// bullets), check boxes and radio buttons without anti-aliasing, translucent
// fills. They change the canvas's pen, brush and font as each one says; unless
// a routine restores them, the caller owns the canvas state.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"
#include "drawing/EtatGlyphe.h"

class TCanvas;
class TFont;
class TGraphic;

enum class TypeAlignementTexte : uint8_t { ataGauche, ataDroite, ataCentre, ataFinEnX };
using enum TypeAlignementTexte;

enum class TypeOptionTexte : uint8_t { otMonoLigne, otSansEllipse, otHalo };
using enum TypeOptionTexte;
ORVIK_BORNES_ENSEMBLE(TypeOptionTexte, TypeOptionTexte::otMonoLigne, TypeOptionTexte::otHalo)
using TypeOptionsTexte = TypeSetOf<TypeOptionTexte>;

// Saved pen and brush state (the pen width is not part of it).
struct TypeEtatCrayonPinceau {
  TColor CouleurCrayon = clBlack;
  TColor CouleurPinceau = clWhite;
  TBrushStyle StylePinceau = bsSolid;
  TPenStyle StyleCrayon = psSolid;
};

enum class TypeDirectionFleche : uint8_t { dfGauche, dfDroite, dfHaut, dfBas, dfCoin };
using enum TypeDirectionFleche;

enum class TypePuce : uint8_t { puCarre, puRond, puBarre, puTrait, puFleche };
using enum TypePuce;

// The shape operation of DessinerFormeRemplie: the canvas's Rectangle or Ellipse.
using TypeOperationForme = void (*)(TCanvas& ACanvas, const TRect& R);
void FormeRectangle(TCanvas& ACanvas, const TRect& R);
void FormeEllipse(TCanvas& ACanvas, const TRect& R);

inline constexpr int32_t CLongueurMaxTexteMonoLigne = 2000;
inline constexpr int32_t CLongueurMaxTexte = 43679;

// Fonts (each does nothing for a nil font).
void InitialiserPolice(TFont* APolice, TFontStyles AStyles, int32_t ATaille, TColor ACouleur);
void InitialiserPoliceParDefaut(TFont* APolice);
void InitialiserPoliceGras(TFont* APolice, TColor ACouleur);
void InitialiserPoliceMessage(TFont* APolice);
void InitialiserPoliceTailleCourante(TFont* APolice);
int32_t NiveauTaillePolice();
int32_t TaillePoliceDuNiveau(int32_t ANiveau);

// Measures.
TSize HauteurLigne(TCanvas& ACanvas);
TSize TaillePoliceADpi(const TFont* APolice, StringView ATexte, int32_t APPI);
TSize TailleTexteADpi(const TFont* APolice, StringView ATexte, const TRect& R, uint32_t AFlags, int32_t APPI);
bool MesurerEncreTexte(TCanvas& ACanvas, StringView ATexte, TSize& ATaille, TPoint& AOrigine);
bool AjusterPoliceALaLargeur(TCanvas& ACanvas, TSize& ATaille, StringView ATexte);

// Text layout and drawing.
TypeAlignementTexte AlignementTexte(TAlignment AAlignement);
uint32_t FormatDrawText(StringView ATexte, TypeAlignementTexte AAlignement, TypeOptionsTexte AOptions);
String TexteLimite(StringView ATexte, TypeOptionsTexte AOptions);
TRect CalculerRectTexte(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, StringView ATexte,
                        TypeAlignementTexte AAlignement, TFontStyles AStyles, TypeOptionsTexte AOptions);
TRect DessinerTexteAvecHalo(TCanvas& ACanvas, const TRect& R, StringView ATexte, uint32_t AFlags,
                            TypeOptionsTexte AOptions, TColor ACouleurHalo);
TRect DessinerTexteEnPosition(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeurMax, int32_t AHauteurMax,
                              StringView ATexte, TypeAlignementTexte AAlignement, TFontStyles AStyles,
                              TypeOptionsTexte AOptions, TColor ACouleurHalo);
TRect DessinerTexteLargeur(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeurMax, StringView ATexte,
                           TypeAlignementTexte AAlignement, TFontStyles AStyles, TypeOptionsTexte AOptions,
                           TColor ACouleurHalo);
TRect DessinerTexteDansRect(TCanvas& ACanvas, const TRect& R, StringView ATexte, TypeAlignementTexte AAlignement,
                            TFontStyles AStyles, TypeOptionsTexte AOptions, TColor ACouleurHalo);
TRect DessinerTexteAligne(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignement,
                          TypeOptionsTexte AOptions, TColor ACouleurHalo);
void TexteContoure(TCanvas& ACanvas, int32_t X, int32_t Y, StringView ATexte, TColor ACouleur, TColor ACouleurContour,
                   int32_t AEpaisseur);

// Geometry.
TRect RectAligne(int32_t ALargeur, int32_t AHauteur, const TRect& R, TAlignment AHorizontal,
                 TVerticalAlignment AVertical);
bool RectGraphicDansRect(const TRect& R, const TGraphic* AGraphic, TAlignment AHorizontal, TVerticalAlignment AVertical,
                         TRect& ARect);
TRect DessinerGraphicDansRect(TCanvas& ACanvas, const TRect& R, const TGraphic* AGraphic, TAlignment AHorizontal,
                              TVerticalAlignment AVertical);
inline bool EstImpair(int32_t n) { return (n & 1) != 0; }
inline bool EstPair(int32_t n) { return (n & 1) == 0; }
inline int32_t RendreImpair(int32_t n, bool AHaut) { return EstImpair(n) ? n : (AHaut ? n + 1 : n - 1); }
inline int32_t RendrePair(int32_t n, bool AHaut) { return EstPair(n) ? n : (AHaut ? n + 1 : n - 1); }

// Pen and brush state.
TypeEtatCrayonPinceau SauverCrayonPinceau(TCanvas& ACanvas);
void RestaurerCrayonPinceau(TCanvas& ACanvas, const TypeEtatCrayonPinceau& AEtat);

// Shapes and fills.
TRect DessinerFormeRemplie(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t W, int32_t H, TypeOperationForme AForme,
                           TColor ACouleurCrayon, TColor ACouleurPinceau);
TRect DessinerFlecheTriangle(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, TypeDirectionFleche ADirection,
                             TColor ACouleurCrayon, TColor ACouleurPinceau);
TRect DessinerFlecheBloc(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, TypeDirectionFleche ADirection,
                         TColor ACouleurCrayon, TColor ACouleurPinceau);
TRect DessinerPuce(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, TypePuce APuce, TColor ACouleurCrayon,
                   TColor ACouleurPinceau);
TRect DessinerCocheSansGdiPlus(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, const TypeEtatGlyphe& AEtat);
TRect DessinerRadioSansGdiPlus(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ATaille, const TypeEtatGlyphe& AEtat);
void RemplirRectAlpha(TCanvas& ACanvas, uint8_t AAlpha, const TRect& R, TColor ACouleurCadre, TColor ACouleur);
void RemplirTransparent(TCanvas& ACanvas, const TRect& R, bool AAccepte);
