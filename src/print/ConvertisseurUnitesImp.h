// Units of printing: what prints measures in pixels of the reference device
// (the printer, or 600 dots per inch without one) but is described in
// centimetres, inches, tenths of a millimetre or font points, and the preview
// shows it in screen pixels. A converter is bound to the resolution of one
// device; one converter at a time is the current one, which every printing
// computation reads (ConvertisseurCourant). Printing runs on the GUI thread only.
//
// Rounding is to the nearest integer, halves to even (the FPU's default mode).
//
// The current printer is a hook (DefinirImprimanteReference): none until the
// printer target installs one, so converters of the printer kind work at 600 dpi.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/SetOf.h"
#include "base/TypesGraphiques.h"

class QPaintDevice;

// A font size in points (1/72 inch).
using TypePica = int32_t;
using TypeMillimetres = double;

enum class TypeUniteImp : uint8_t { impCentimetre, impPixel, impInch };
using enum TypeUniteImp;
enum class TypeUniteConversion : uint8_t { MillimetreEnPixel, PixelEnMillimetre };
using enum TypeUniteConversion;
enum class TypeAxeImp : uint8_t { impAbscisse, impOrdonnee };
using enum TypeAxeImp;
enum class TypeTraitCellule : uint8_t { impTraitHaut, impTraitBas, impTraitGauche, impTraitDroite, impTraitCadre };
using enum TypeTraitCellule;
ORVIK_BORNES_ENSEMBLE(TypeTraitCellule, TypeTraitCellule::impTraitHaut, TypeTraitCellule::impTraitCadre)
using TypeTraitsCellule = TypeSetOf<TypeTraitCellule>;
enum class TypeGenreHandleConvertisseur : uint8_t { ghcImprimante, ghcEcran, ghcSpecifique, ghcManuel };
using enum TypeGenreHandleConvertisseur;

// 1 / 2.54.
inline constexpr double CPoucesParCentimetre = 0.3937007874015748;
// The resolution of the reference device when there is no printer.
inline constexpr int32_t CResolutionSansImprimante = 600;

// Rounds to the nearest integer, halves to even.
int32_t ArrondiImp(double AValeur);

// What printing knows of the current printer: the device pages are measured on
// and its unprintable offsets (left, top) in its own pixels.
struct TypeImprimanteReference {
  QPaintDevice* Peripherique = nullptr;
  TPoint DecalagePhysique;
};
using TFournisseurImprimante = std::function<std::optional<TypeImprimanteReference>()>;
// Installs the source of the current printer (an empty function: no printer). GUI thread.
void DefinirImprimanteReference(TFournisseurImprimante AFournisseur);
// The current printer; none when no source is installed or it has none.
std::optional<TypeImprimanteReference> ImprimanteReference();

class TConvertisseurUnitesImp {
 public:
  // AContexte nil: no device given. ghcImprimante: that device, else the
  // current printer's; its resolution, else 600 × 600. ghcEcran: the device's
  // resolution, else the screen's. ghcSpecifique: the device's resolution (the
  // screen's without one). ghcManuel: 600 × 600, changeable.
  TConvertisseurUnitesImp(TypeGenreHandleConvertisseur AGenreHandle, QPaintDevice* AContexte = nullptr);

  TypeGenreHandleConvertisseur GenreHandle() const { return FGenreHandle; }
  TSize GetPixelsPerInchPrinter() const { return FPixelsPerInchPrinter; }
  TSize GetPixelsPerInchScreen() const { return FPixelsPerInchScreen; }
  // Only a manual converter changes its resolution.
  void SetPixelsPerInchPrinter(TSize AValeur);

  // (horizontal, vertical) dots per inch of a device.
  static TSize GetResolution(const QPaintDevice& AContexte);
  // The screen's, both axes (the graphic environment's PPIEcran).
  static TSize PixelsPerInchScreen();
  // The current printer's device; nil without one.
  static QPaintDevice* GetPrinterHandle();

  int32_t InchesEnPixelsX(double APouces) const;
  int32_t InchesEnPixelsY(double APouces) const;
  int32_t CentimetresEnPixelsX(double ACentimetres) const;
  int32_t CentimetresEnPixelsY(double ACentimetres) const;
  int32_t Convert10eMillimetresEnPixelsX(double ADixiemes) const;
  int32_t Convert10eMillimetresEnPixelsY(double ADixiemes) const;
  int32_t PicasEnPixelsY(double APoints) const;
  // Tenths of a millimetre.
  double PixelsEnMillimetresX(double APixels) const;
  double PixelsEnMillimetresY(double APixels) const;
  int32_t MillimetresEnPixelsEcranX(double AMillimetres) const;
  int32_t MillimetresEnPixelsEcranY(double AMillimetres) const;
  // Millimetres.
  double PixelsEcranXEnMillimetres(double APixels) const;
  double PixelsEcranYEnMillimetres(double APixels) const;
  int32_t PixelsEnPixelsEcranX(int32_t APixels) const;
  int32_t PixelsEnPixelsEcranY(int32_t APixels) const;

 private:
  TypeGenreHandleConvertisseur FGenreHandle;
  TSize FPixelsPerInchPrinter;
  TSize FPixelsPerInchScreen;
};

// The current converter. Without one set (before any generation, or between
// two), a converter of the printer kind is answered, so that option values in
// pixels can always be read.
TConvertisseurUnitesImp& ConvertisseurCourant();
// True when a report set one.
bool ConvertisseurCourantDefini();
// Replaces the current converter (nil: none).
void ChangerConvertisseurCourant(std::unique_ptr<TConvertisseurUnitesImp> AConvertisseur);
