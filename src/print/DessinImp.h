// The drawing operations of printing, on our canvas (drawing/Graphiques.h):
// framing a rectangle, writing a text aligned in a rectangle and cut when too
// wide, shrinking a font until a text fits, breaking a text into lines and
// writing it on several lines, turned fonts, and drawing an image, optionally
// in grey. Font heights are character heights in pixels (negative TFont
// heights); texts are measured by the canvas (our text engine's metrics).
//
// Alignments are numbers: horizontal 0 left, 1 right, 2 centre; vertical 0 top,
// 1 bottom, 2 centre.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"
#include "drawing/Graphiques.h"
#include "print/ConvertisseurUnitesImp.h"

inline constexpr int32_t CAlignGauche = 0;
inline constexpr int32_t CAlignDroite = 1;
inline constexpr int32_t CAlignCentre = 2;
inline constexpr int32_t CAlignHaut = 0;
inline constexpr int32_t CAlignBas = 1;
inline constexpr int32_t CAlignMilieu = 2;

class TDessinImp {
 public:
  TDessinImp() = delete;

  // When the font's resolution differs: keeps its point size while taking the
  // resolution; true. Otherwise false.
  static bool AdapterResolutionFont(int32_t APixelsPerInch, TFont& AFont);
  // With impTraitCadre the four sides from the top-left corner, clockwise;
  // otherwise top (left to right), right (down), bottom (right to left), left (up).
  static void EncadrerRect(TCanvas& ACanvas, const TRect& ARect, TypeTraitsCellule ATraits);
  static void TracerTrait(TCanvas& ACanvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // A font like AModele turned by AAngle tenths of a degree, at its resolution.
  static TFont CreerPoliceInclinee(const TFont& AModele, int32_t AAngle);
  // Name, and the character height of AHauteur points through the current converter.
  static void FixerPolice(TFont& APolice, StringView ANomPolice, TypePica AHauteur);
  // Shrunk around its centre to ATauxReduction of its size.
  static TRect ReduireRect(const TRect& ARect, double ATauxReduction);
  // The text, or its longest prefix that fits ALargeur followed by ATexteCoupure.
  static String CouperTexte(TCanvas& ACanvas, int32_t ALargeur, StringView ATexte, StringView ATexteCoupure);
  static void EcrireTexte(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t AAlignHoriz,
                          int32_t AAlignVert, bool ACouperSiDepasse, StringView ATexteCoupure);
  // With ATailleMin > 0 the text is written at max(ATailleMin, CalculerTaillePolice)
  // pixels; the font's height comes back afterwards.
  static void EcrireTexteAjuste(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t ATailleMin,
                                int32_t AAlignHoriz, int32_t AAlignVert, bool ACouperSiDepasse,
                                StringView ATexteCoupure);
  // A header line: the left text left-aligned and the right text right-aligned,
  // the font shrunk (not below |ATailleMin|) when both do not fit.
  static void EcrireTextesDroiteEtGaucheAjustes(TCanvas& ACanvas, const TRect& ARect, StringView ATexte,
                                                StringView ATexteGauche, int32_t ATailleMin, int32_t AAlignVert);
  // The character height (pixels) at which the text fits the rectangle; 0 for
  // an empty rectangle. The canvas font is left as it was.
  static int32_t CalculerTaillePolice(TCanvas& ACanvas, const TRect& ARect, StringView ATexte);
  // Breaks a text into lines no wider than ALargeurMax, at the characters of
  // ASeparateur; a word longer than a line is spread over several lines with
  // ACouperChaineSansSeparateur, else shown once, cut. Appends to ATableau.
  static bool DecomposerTexte(TCanvas& ACanvas, StringView AChaineADecouper, int32_t ALargeurMax,
                              StringView ASeparateur, std::vector<String>* ATableau, bool ACouperChaineSansSeparateur);
  // The same, paragraph by paragraph (carriage return and line feed pairs).
  static bool DecomposerTexteAvecRetourChariot(TCanvas& ACanvas, StringView AChaineADecouper, int32_t ALargeurMax,
                                               StringView ASeparateur, std::vector<String>* ATableau,
                                               bool ACouperChaineSansSeparateur);
  static bool EcrireTexteMultiligne(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t AAlignHoriz,
                                    int32_t AAlignVert, int32_t AMargeVertical, StringView ASeparateur,
                                    StringView ATexteCoupure, bool ACouperChaineSansSeparateur);
  // Draws the image stretched into ARect over AColorFondImage (clNone: the
  // canvas brush's colour), in grey when asked (0.3 red + 0.59 green + 0.11 blue).
  static void DessinerImageSurCanvas(TCanvas& ACanvas, const TRect& ARect, const TGraphic* AImage, bool ANiveauDeGris,
                                     TColor AColorFondImage);
};
