// Our glyph font "Tess-Font" (built from Font Awesome 4.7 and our own shapes,
// shipped as the raw resource "TessFont") loaded into the process, and the
// drawing of a pictogram described by a TypeInfoChar: the pictogram (or a short
// glyph text, or plain text) fills its box, and an optional overlay (a smaller
// glyph or a short text) sits at the box's right edge over a rectangle, a disc,
// or with a halo. Also renders a descriptor to a transparent bitmap, a PNG image
// and an HTML image tag, and draws a pictogram inside a badge shape.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"
#include "drawing/CouleursControles.h"
#include "drawing/PrimitivesLissees.h"

class TCanvas;
class TBitmap;
class TKVPngImage;

inline constexpr char16_t CNomPoliceTessFont[] = u"Tess-Font";
inline constexpr char16_t CRessourceTessFont[] = u"TessFont";

// Adds the font of the raw resource "TessFont" to the process (kept for its
// life); true when the face "Tess-Font" is available. Later calls answer the
// first one's result.
bool ChargerPoliceTessFont();
// A character above U+E000.
bool ContientCodeGlyphe(StringView ATexte);
bool AjusterGlypheALaLargeur(TCanvas& ACanvas, TSize& ATaille, StringView ATexte);

// The layout of one drawn text.
struct TypeDrawInfo {
  TRect ZoneRect;
  TPoint Origin;
  TSize Size;
  int32_t FontHeight = 0;
  String FontName;
  TFontStyles FontStyles;
  String Texte;

  void HAlign(TAlignment AAlignH, bool ASquare);
  void VAlign(TVerticalAlignment AAlignV);
};

void MesurerTexteDrawInfo(TCanvas& ACanvas, TSize ATaille, TypeDrawInfo& AInfo);
void MesurerGlypheDrawInfo(TCanvas& ACanvas, TSize ATaille, TypeDrawInfo& AInfo);

TypeTessFontColor CouleurImpliciteSuperposition(TypeTessFontSuperposition ASuperposition);
TColor CouleurSuperposition(TypeTessFontColor ACouleur, TypeTessFontState AEtat);
struct TypeParametresSuperposition {
  TypeCodeChar Code = 0;
  TColor Couleur = clNone;
  TypeFondSuperposition Fond = fspAucunHalo;
};
TypeParametresSuperposition ParametresSuperposition(TCanvas& ACanvas, TypeTessFontSuperposition ASuperposition,
                                                    TypeTessFontColor ACouleur, TypeTessFontState AEtat);

// The layout DessinerTessFont draws: the main text, the overlay (no text when
// none) and the backing actually used (an overlay text forces the rectangle).
struct TypeMiseEnPageTessFont {
  TypeDrawInfo Principal;
  TypeDrawInfo Superposition;
  TypeFondSuperposition Fond = fspAucunHalo;
};
TypeMiseEnPageTessFont MiseEnPageTessFont(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignH,
                                          TVerticalAlignment AAlignV, TypeCodeChar ACodeSuperposition,
                                          StringView ATexteSuperposition, TypeFondSuperposition AFond,
                                          TVerticalAlignment AAlignVSup);
TRect DessinerTessFont(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignH,
                       TVerticalAlignment AAlignV, TypeCodeChar ACodeSuperposition, StringView ATexteSuperposition,
                       TColor ACouleurSuperposition, TypeFondSuperposition AFond, TVerticalAlignment AAlignVSup,
                       TColor ACouleurFondSuperposition, TColor ACouleurFond, bool AMesureSeule);
TRect DessinerCaractereTessFont(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignH,
                                TVerticalAlignment AAlignV, TypeTessFontSuperposition ASuperposition,
                                TypeTessFontColor ACouleurSuperposition, TVerticalAlignment AAlignVSup,
                                TypeTessFontState AEtat, TColor ACouleurFondSuperposition, TColor ACouleurFond);
// The box the pictogram would take; nothing is drawn.
TRect DessinerInfoChar(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo);
TRect DessinerInfoCharAvecOptions(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo, TAlignment AAlignH,
                                  TVerticalAlignment AAlignV, TColor ACouleurFondSuperposition);
std::unique_ptr<TBitmap> BitmapInfoChar(const TypeInfoChar& AInfo, TSize ATaille, TColor ACouleur);
// Nil for a descriptor that is not Initialized.
std::unique_ptr<TKVPngImage> PngDepuisInfoChar(TSize ATaille, const TypeInfoChar& AInfo, bool ATransparent,
                                               TColor ACouleur);
// The HTML image tag of the descriptor's PNG, or an empty text.
String BaliseImageInfoChar(int32_t ATaille, const TypeInfoChar& AInfo, TColor ACouleur);
TypeResultatForme DessinerFormeTessFont(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo,
                                        TypeCharShape AForme, const TCtrlColors& ACouleurs, TypeSurface ASurface,
                                        TypePerimetre APerimetre, bool AMesureSeule, bool ALisse);

#include "drawing/ZoneDessin.h"

// A small control that shows one pictogram in a square box (GlyphSize, or the
// largest square that fits), aligned vertically, framed or not.
class TKVTessFontImage : public TKVCustomDrawingZone {
 public:
  explicit TKVTessFontImage(TComponent* AOwner);
  const TypeInfoChar& GetInfoChar() const { return FInfoChar; }
  void SetInfoChar(const TypeInfoChar& AInfo);
  void SetCaractere(TypeCodeChar ACode, TColor ACouleur);
  bool GetEncadre() const { return FEncadre; }
  void SetEncadre(bool AValeur);
  uint16_t GetGlyphSize() const { return FGlyphSize; }
  void SetGlyphSize(uint16_t AValeur);
  TVerticalAlignment GetVerticalAlignment() const { return FAlignV; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);
  void ChangeScale(int32_t M, int32_t D) override;
  // The box the last drawing gave the pictogram.
  const TRect& RectPictogramme() const { return FRectPictogramme; }

 protected:
  void Dessiner() override;

 private:
  TypeInfoChar FInfoChar;
  bool FEncadre = false;
  uint16_t FGlyphSize = 0;
  TVerticalAlignment FAlignV = taVerticalCenter;
  TRect FRectPictogramme;
};
