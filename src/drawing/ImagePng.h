// PNG images of the interface: named resources loaded at their 96-DPI size and
// enlarged above 96 DPI, an optional treatment applied after loading, per-state
// images cut out of state strips, and the loaders of named PNG, bitmap and JPEG
// resources.
//
// TKVPngImage keeps its pixels in a 32-bit bitmap (TBitmap, alpha defined) and
// the colour type of the PNG it was decoded from (the header's: 0 grey, 2 true
// colour, 3 palette, 4 grey with alpha, 6 true colour with alpha). Decoding from
// bytes refuses images whose pixels would take more than
// CLimiteAllocationImageOctets; WMF and EMF data are not decoded.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/Chaine.h"
#include "base/Exceptions.h"
#include "base/ObjetInterfacable.h"
#include "base/TypesDessin.h"
#include "drawing/Graphiques.h"

inline constexpr int64_t CLimiteAllocationImageOctets = 64LL * 1024 * 1024;

ORVIK_EXCEPTION(EInvalidGraphic, Exception)  // data that is no image of the kind expected

// A treatment registered for an image name (the image cache applies it).
struct ITraitementImage : IInterface {
  ORVIK_INTERFACE(ITraitementImage, IInterface, "{DDCC204B-EAEB-4B31-B1EA-AE3A24EA86B2}")
  // Paints over the loaded pixels: the rectangle (0, 0, width, height) and the image's canvas.
  virtual void Appliquer(const TRect& R, TCanvas& ACanvas) = 0;
  // The name of the resource to load instead of the one asked for.
  virtual String NomRessourceALire() = 0;
};

enum class TypeCouleurPng : uint8_t {
  tcpGris = 0,
  tcpCouleur = 2,
  tcpPalette = 3,
  tcpGrisAlpha = 4,
  tcpCouleurAlpha = 6
};
using enum TypeCouleurPng;

class TKVPngImage : public TGraphic {
 public:
  TKVPngImage();
  ~TKVPngImage() override;
  TKVPngImage(const TKVPngImage&) = delete;
  TKVPngImage& operator=(const TKVPngImage&) = delete;

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  QImage VersQImage() const override;
  void DepuisQImage(const QImage& AImage) override;
  // Draws, then reports the resource name to the screen-image trace.
  void Draw(TCanvas& ACanvas, const TRect& R) const override;

  // Decodes PNG bytes (raises EInvalidGraphic for anything else or an image too large).
  void LoadFromBytes(const TBytes& AOctets);
  // The image encoded as PNG (true colour, with alpha when it has any).
  TBytes SaveToBytes() const override;

  void LoadFromResourceNameNoDPI(StringView ANom);
  // Loads at the stored size, then AgrandirSelonDPI.
  void LoadFromResourceName(StringView ANom);
  void AgrandirSelonDPI();
  // New images sharing this one's treatment (the caller owns them).
  std::unique_ptr<TKVPngImage> CloneDPI() const;
  std::unique_ptr<TKVPngImage> CloneNoDPI() const;
  void ExecuterTraitement();
  void ExecuterTraitementNoDPI();
  // Sizes the bitmap to the image, fills it with the colour, draws the image
  // (a fresh DPI clone when enlarged) and makes the bitmap transparent with it.
  void InitTransparentBitmap(TBitmap& ABitmap, TColor ACouleurTransparente) const;
  // From another PNG image: its four fields too; from a bitmap: the fields reset.
  void Assign(const TKVPngImage& ASource);
  void Assign(TBitmap& ASource);

  // The pixels, as a 32-bit bitmap whose canvas paints on the image.
  TBitmap& Bitmap() { return FBitmap; }
  TCanvas& Canvas() { return FBitmap.Canvas(); }
  TypeCouleurPng GetTypeCouleur() const { return FTypeCouleur; }
  void SetTypeCouleur(TypeCouleurPng AType) { FTypeCouleur = AType; }
  // Gives the image an alpha channel (opaque where there was none).
  void CreerAlpha();

  const TRef<ITraitementImage>& GetTraitement() const { return FTraitement; }
  void SetTraitement(const TRef<ITraitementImage>& ATraitement) { FTraitement = ATraitement; }
  const String& GetNomRessource() const { return FNomRessource; }
  void SetNomRessource(StringView ANom) { FNomRessource = ANom; }
  bool GetUpscaled() const { return FUpscaled; }
  int32_t GetUpscaleCnt() const { return FUpscaleCnt; }
  // The device pixel ratio the image was made for: a DPI copy made on a 2×
  // screen holds twice its designed size in pixels and is drawn at a point
  // at its designed size, pixel for pixel (1 otherwise).
  double GetRatioAffichage() const { return FRatioAffichage; }
  void SetRatioAffichage(double ARatio) { FRatioAffichage = ARatio > 0 ? ARatio : 1.0; }
  TSize TailleAffichee() const override;

 private:
  std::unique_ptr<TKVPngImage> Cloner(bool ADPI) const;

  mutable TBitmap FBitmap;
  TypeCouleurPng FTypeCouleur = tcpCouleurAlpha;
  TRef<ITraitementImage> FTraitement;
  String FNomRessource;
  bool FUpscaled = false;
  int32_t FUpscaleCnt = 0;
  double FRatioAffichage = 1.0;
};

using TGraphicsEtats = std::array<std::unique_ptr<TKVPngImage>, CNombreEtatsVisuels>;

class TGestionPngImage : public TClasseNonInstanciable {
 public:
  static void CopierGraphicEtatDepuisGraphicComplet(TKVPngImage& AGraphicEtat, TKVPngImage& AGraphicComplet,
                                                    int32_t AIndexImage, int32_t ANombreEtats);
  static void AddOrUpdateState(TGraphicsEtats& AGraphicEtats, TKVPngImage* AGraphicComplet, EnumFBITypeImage AType,
                               int32_t ANombreEtats);
  // Replaces the image by the error strip (six crossed squares of H × H); nothing without an image.
  static void GenericPngLoadFromRessError(TKVPngImage* AImage, int32_t AHauteur);
};

// A JPEG image.
class TJPEGImage : public TGraphic {
 public:
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  QImage VersQImage() const override;
  void DepuisQImage(const QImage& AImage) override;
  void Draw(TCanvas& ACanvas, const TRect& R) const override;
  void LoadFromBytes(const TBytes& AOctets);
  TBytes SaveToBytes() const override { return FOctets; }

 private:
  std::shared_ptr<QImage> FImage;
  TBytes FOctets;
};

// Decodes image bytes of any format Qt reads except WMF/EMF, within the allocation limit.
QImage DecoderImage(const TBytes& AOctets, const char* AFormat = nullptr);

// A DPI-enlarged image of the named PNG resource, or a 20 × 20 red image when
// it cannot be loaded; never raises.
std::unique_ptr<TKVPngImage> ChargerPngRessource(StringView ANom);
std::unique_ptr<TBitmap> ChargerBitmapRessource(StringView ANom);
std::unique_ptr<TJPEGImage> ChargerJpegRessource(StringView ANom);
