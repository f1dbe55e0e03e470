// Colour arithmetic on 24-bit colours (pixel layout, HSV both ways, grey and
// equality tests, the dominant colour of a bitmap) and the recolouring of a
// bitmap towards new colours: pairs (source → target) give a target hue and two
// piecewise-linear curves (value, saturation) through which every other
// coloured pixel is mapped. Each distinct colour is converted once per object
// (the colour map caches every colour computed).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/AssociationCardinalCardinal.h"
#include "base/Droite2D.h"
#include "base/ObjetInterfacable.h"
#include "base/TypesGraphiques.h"

class TBitmap;

// A pixel of a 32-bit bitmap as it lies in memory; as an integer, $00RRGGBB.
struct TypeCouleurRGB {
  uint8_t Bleu = 0;
  uint8_t Vert = 0;
  uint8_t Rouge = 0;
  uint8_t Reserved = 0;
};

class TUtilitairesCouleur : public TClasseNonInstanciable {
 public:
  // The colour's bytes taken as they are (a system colour is not resolved).
  static TypeCouleurRGB GetRGB(TColor ACol);
  static int32_t SetRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  static int32_t SetRGB(const TypeCouleurRGB& ARGB);
  // Hue 0..360, saturation and value 0..100, whole numbers (halves to even).
  static void RGBtoHSV(TColor AColor, double& ATeinte, double& ASaturation, double& AValue);
  static TColor HSVtoRGB(double ATeinte, double ASaturation, double AValue);
  static bool EstUnNiveauDeGris(const TypeCouleurRGB& ARGB);
  static bool EstUnNiveauDeGris(TColor AColor);
  static bool CouleursIdentique(const TypeCouleurRGB& AC1, const TypeCouleurRGB& AC2);
  // The most frequent colour, walking the rows from the bottom one up (the
  // GDI's bottom-up layout), so that of two equally frequent colours the
  // one that reached the count first wins; 0 for an empty bitmap.
  static TColor CouleurDominante(TBitmap& ABitmap);
};

// A piecewise-linear function through points sorted by X (no two with one X).
class TDroitesParMorceaux {
 public:
  TDroitesParMorceaux() = default;
  // Nothing when a point with exactly that X exists.
  void AjoutePoint(double AX, double AY);
  // False with fewer than two points; below the first point the first segment
  // extends, at or beyond the last the last one.
  bool CalculeYFromX(double AX, double& AY);
  int32_t NombrePoints() const { return static_cast<int32_t>(FListePoints.size()); }
  void Clear();

 private:
  std::vector<TPoint2D> FListePoints;
  std::vector<TDroite2D> FListeEquations;  // built on demand
};

class TBitmapChangeColor {
 public:
  TBitmapChangeColor();
  ~TBitmapChangeColor();
  TBitmapChangeColor(const TBitmapChangeColor&) = delete;
  TBitmapChangeColor& operator=(const TBitmapChangeColor&) = delete;

  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool AValeur) { FTransparent = AValeur; }
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor ACouleur);
  bool GetIgnoreNiveauxGris() const { return FIgnoreGris; }
  void SetIgnoreNiveauxGris(bool AValeur) { FIgnoreGris = AValeur; }
  bool GetChangeSeulementCouleursDuJeuDeCouleur() const { return FChangeSeulementCouleursDuJeuDeCouleur; }
  void SetChangeSeulementCouleursDuJeuDeCouleur(bool AValeur) { FChangeSeulementCouleursDuJeuDeCouleur = AValeur; }

  // map[source] := target (the last pair given for a source wins).
  void AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest);
  // Recolours the bitmap in place; false for an empty bitmap or when the walk
  // was stopped by an error (the pixels already changed stay changed).
  bool ChangeImage(TBitmap& ABitmap);
  // How many colours were converted through the curves (each once).
  int32_t NombreConversions() const { return FNombreConversions; }
  void Clear();

 private:
  void ConstruireCourbes();
  bool NouvelleCouleur(const TypeCouleurRGB& APixel, TypeCouleurRGB& ANouveau);

  bool FTransparent = true;
  TypeCouleurRGB FColorTransparent{255, 0, 255, 0};
  bool FIgnoreGris = true;
  bool FChangeSeulementCouleursDuJeuDeCouleur = false;
  double FTeinte = 0;
  TDroitesParMorceaux FCourbeValeur;
  TDroitesParMorceaux FCourbeSaturation;
  TRef<TAssociationCardinalCardinal_BASE> FAssociationCouleurs;
  int32_t FNombreConversions = 0;
};
