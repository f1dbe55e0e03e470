/*
 * Resamples images in two separable passes, first along the rows and then down the columns, with
 * one weight table per dimension computed beforehand. ReechantillonnerImage does the arithmetic
 * and raises an exception on failure, RedimensionnerImageWic chooses between it and a plain
 * QPainter stretch, and RedimensionnerGraphicWic copies a graphic's pixels out, resizes the copy
 * and writes it back.
 */
#include "RedimensionnementImage.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "EnvironnementGraphique.h"
#include "Graphiques.h"
#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/Format.h"

namespace {

inline constexpr TChaineRessource SErreurWic{u"Erreur lors de l'utilisation de windowscodecs.dll (ERR %s)"};

struct TNomErreurWic {
  uint32_t Code;
  const char16_t* Nom;
};

constexpr TNomErreurWic CNomsErreursWic[] = {
    {0x80004001, u"WINCODEC_ERR_NOTIMPLEMENTED"},
    {0x80004004, u"WINCODEC_ERR_ABORTED"},
    {0x80004005, u"WINCODEC_ERR_GENERIC_ERROR"},
    {0x80070005, u"WINCODEC_ERR_ACCESSDENIED"},
    {0x8007000E, u"WINCODEC_ERR_OUTOFMEMORY"},
    {0x80070057, u"WINCODEC_ERR_INVALIDPARAMETER"},
    {0x80070216, u"WINCODEC_ERR_VALUEOVERFLOW"},
    {0x88982F04, u"WINCODEC_ERR_WRONGSTATE"},
    {0x88982F05, u"WINCODEC_ERR_VALUEOUTOFRANGE"},
    {0x88982F07, u"WINCODEC_ERR_UNKNOWNIMAGEFORMAT"},
    {0x88982F0B, u"WINCODEC_ERR_UNSUPPORTEDVERSION"},
    {0x88982F0C, u"WINCODEC_ERR_NOTINITIALIZED"},
    {0x88982F0D, u"WINCODEC_ERR_ALREADYLOCKED"},
    {0x88982F40, u"WINCODEC_ERR_PROPERTYNOTFOUND"},
    {0x88982F41, u"WINCODEC_ERR_PROPERTYNOTSUPPORTED"},
    {0x88982F42, u"WINCODEC_ERR_PROPERTYSIZE"},
    {0x88982F43, u"WINCODEC_ERR_CODECPRESENT"},
    {0x88982F44, u"WINCODEC_ERR_CODECNOTHUMBNAIL"},
    {0x88982F45, u"WINCODEC_ERR_PALETTEUNAVAILABLE"},
    {0x88982F46, u"WINCODEC_ERR_CODECTOOMANYSCANLINES"},
    {0x88982F48, u"WINCODEC_ERR_INTERNALERROR"},
    {0x88982F49, u"WINCODEC_ERR_SOURCERECTDOESNOTMATCHDIMENSIONS"},
    {0x88982F50, u"WINCODEC_ERR_COMPONENTNOTFOUND"},
    {0x88982F51, u"WINCODEC_ERR_IMAGESIZEOUTOFRANGE"},
    {0x88982F52, u"WINCODEC_ERR_TOOMUCHMETADATA"},
    {0x88982F60, u"WINCODEC_ERR_BADIMAGE"},
    {0x88982F61, u"WINCODEC_ERR_BADHEADER"},
    {0x88982F62, u"WINCODEC_ERR_FRAMEMISSING"},
    {0x88982F63, u"WINCODEC_ERR_BADMETADATAHEADER"},
    {0x88982F70, u"WINCODEC_ERR_BADSTREAMDATA"},
    {0x88982F71, u"WINCODEC_ERR_STREAMWRITE"},
    {0x88982F72, u"WINCODEC_ERR_STREAMREAD"},
    {0x88982F73, u"WINCODEC_ERR_STREAMNOTAVAILABLE"},
    {0x88982F80, u"WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT"},
    {0x88982F81, u"WINCODEC_ERR_UNSUPPORTEDOPERATION"},
    {0x88982F8A, u"WINCODEC_ERR_INVALIDREGISTRATION"},
    {0x88982F8B, u"WINCODEC_ERR_COMPONENTINITIALIZEFAILURE"},
    {0x88982F8C, u"WINCODEC_ERR_INSUFFICIENTBUFFER"},
    {0x88982F8D, u"WINCODEC_ERR_DUPLICATEMETADATAPRESENT"},
    {0x88982F8E, u"WINCODEC_ERR_PROPERTYUNEXPECTEDTYPE"},
    {0x88982F8F, u"WINCODEC_ERR_UNEXPECTEDSIZE"},
    {0x88982F90, u"WINCODEC_ERR_INVALIDQUERYREQUEST"},
    {0x88982F91, u"WINCODEC_ERR_UNEXPECTEDMETADATATYPE"},
    {0x88982F92, u"WINCODEC_ERR_REQUESTONLYVALIDATMETADATAROOT"},
    {0x88982F93, u"WINCODEC_ERR_INVALIDQUERYCHARACTER"},
    {0x88982F94, u"WINCODEC_ERR_WIN32ERROR"},
    {0x88982F95, u"WINCODEC_ERR_INVALIDPROGRESSIVELEVEL"},
    {0x898, u"FACILITY_WINCODEC_ERR"},
    {0x2000, u"WINCODEC_ERR_BASE"},
};

// The kernels, of support 0.5 (nearest), 1 (linear) and 2 (Catmull-Rom).
double Noyau(int32_t AMode, double x) {
  x = std::fabs(x);
  switch (AMode) {
    case WICBitmapInterpolationModeNearestNeighbor:
      return x < 0.5 ? 1.0 : 0.0;
    case WICBitmapInterpolationModeLinear:
      return x < 1.0 ? 1.0 - x : 0.0;
    default:
      // Catmull-Rom is 1 at the centre and 0 at distances 1 and 2. Midway between two pixels the
      // weights are 0.5625 at distance 0.5 and -0.0625 at 1.5, which add up to 1 over four pixels.
      // The negative ones can push a result below 0 or above 255.
      if (x < 1.0) return 1.5 * x * x * x - 2.5 * x * x + 1.0;
      if (x < 2.0) return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
      return 0.0;
  }
}

// Half-width of the kernel Noyau uses for the same mode. The two switches must stay in step: too
// small a value here cuts off pixels that still have weight.
double Support(int32_t AMode) {
  switch (AMode) {
    case WICBitmapInterpolationModeNearestNeighbor:
      return 0.5;
    case WICBitmapInterpolationModeLinear:
      return 1.0;
    default:
      return 2.0;
  }
}

struct TContributions {
  std::vector<int32_t> Debut;   // first source index, per destination index
  std::vector<int32_t> Nombre;  // how many sources
  std::vector<double> Poids;    // Nombre weights each, at Largeur * i
  int32_t Largeur = 0;          // weights reserved per destination index
};

// The weights of one dimension: destination centres mapped back to the source;
// when shrinking, the kernel is stretched by the factor; weights normalised.
TContributions Contributions(int32_t ASource, int32_t ADestination, int32_t AMode) {
  TContributions C;
  const double LEchelle = double(ADestination) / ASource;
  // Shrinking 100 pixels to 50 gives a scale of 0.5, a stretch of 2 and, for the cubic kernel, a
  // support of 4 source pixels on each side. Enlarging keeps the stretch at 1.
  const double LEtirement = LEchelle < 1.0 ? 1.0 / LEchelle : 1.0;
  const double LSupport = Support(AMode) * LEtirement;
  // Room for the widest window, which spans at most twice the support rounded up: a support of 4
  // reserves 9 weights.
  C.Largeur = static_cast<int32_t>(std::ceil(LSupport)) * 2 + 1;
  C.Debut.resize(size_t(ADestination));
  C.Nombre.resize(size_t(ADestination));
  C.Poids.assign(size_t(ADestination) * size_t(C.Largeur), 0.0);
  for (int32_t i = 0; i < ADestination; ++i) {
    // Pixel centres lie at half units. Reducing 4 pixels to 2 in linear mode, i = 0 has its centre
    // at 1.0 and a support of 2, hence source pixels 0 to 2; their raw weights 0.75, 0.75 and 0.25
    // become about 0.43, 0.43 and 0.14 once divided by their sum.
    const double LCentre = (i + 0.5) / LEchelle;
    int32_t LDebut = std::max(0, static_cast<int32_t>(std::floor(LCentre - LSupport + 0.5)));
    int32_t LFin = std::min(ASource, static_cast<int32_t>(std::floor(LCentre + LSupport + 0.5)));
    if (LFin <= LDebut) {  // the nearest pixel at least
      LDebut = std::clamp(static_cast<int32_t>(LCentre), 0, ASource - 1);
      LFin = LDebut + 1;
    }
    LFin = std::min(LFin, LDebut + C.Largeur);
    double LSomme = 0;
    double* P = &C.Poids[size_t(i) * size_t(C.Largeur)];
    for (int32_t j = LDebut; j < LFin; ++j) {
      // Dividing by the stretch brings the distance back to kernel units. It makes nearest
      // neighbour average when shrinking: from 2 pixels to 1, both get weight 1, then 0.5.
      P[j - LDebut] = Noyau(AMode, (j + 0.5 - LCentre) / LEtirement);
      LSomme += P[j - LDebut];
    }
    if (LSomme != 0)
      for (int32_t j = 0; j < LFin - LDebut; ++j) P[j] /= LSomme;
    C.Debut[size_t(i)] = LDebut;
    C.Nombre[size_t(i)] = LFin - LDebut;
  }
  return C;
}

// Cubic overshoot is cut here: -12.3 becomes 0 and 270.4 becomes 255. The bounds are long literals
// because std::clamp needs the type lround returns.
uint8_t Octet(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

[[noreturn]] void LeverErreurWic(uint32_t ACode) { throw Exception(TexteErreurWic(ACode)); }

}  // namespace

String TexteErreurWic(uint32_t ACode) {
  const char16_t* LNom = u"Unknown WinCodec Error";
  // The scan does not stop at a match, so a code listed twice would take its later name; an
  // unlisted code keeps the fallback text.
  for (const TNomErreurWic& E : CNomsErreursWic)
    if (E.Code == ACode) LNom = E.Nom;
  return Format(ChargerRessource(SErreurWic), {LNom});
}

QImage ReechantillonnerImage(const QImage& ASource, int32_t ALargeur, int32_t AHauteur, int32_t AMode) {
  // Checked before Contributions, which divides by the source size and by the scale.
  if (ALargeur < 1 || AHauteur < 1 || ASource.isNull()) LeverErreurWic(WINCODEC_ERR_INVALIDPARAMETER);
  // The product is taken in 64 bits, as 65536 by 65536 would overflow 32. A result of 8192 by 8192
  // lies exactly on the limit and is accepted.
  if (int64_t(ALargeur) * AHauteur > CPixelsMaxRedimensionnement) LeverErreurWic(WINCODEC_ERR_OUTOFMEMORY);
  const QImage LSource = ASource.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int32_t W = LSource.width(), H = LSource.height();
  const TContributions CX = Contributions(W, ALargeur, AMode);
  const TContributions CY = Contributions(H, AHauteur, AMode);
  // Horizontal pass into floats (premultiplied B, G, R, A), then vertical.
  std::vector<double> LIntermediaire(size_t(ALargeur) * size_t(H) * 4);
  // The intermediate image has the new width and the old height. It stays in doubles, so fractions
  // and overshoot survive until the vertical pass has finished.
  for (int32_t y = 0; y < H; ++y) {
    const auto* LLigne = reinterpret_cast<const uint32_t*>(LSource.constScanLine(y));
    double* D = &LIntermediaire[size_t(y) * size_t(ALargeur) * 4];
    for (int32_t x = 0; x < ALargeur; ++x) {
      const double* P = &CX.Poids[size_t(x) * size_t(CX.Largeur)];
      double b = 0, g = 0, r = 0, a = 0;
      for (int32_t k = 0; k < CX.Nombre[size_t(x)]; ++k) {
        // Blue is the lowest byte and alpha the highest: 0x80402010 gives b = 16, g = 32, r = 64
        // and a = 128.
        uint32_t v = LLigne[CX.Debut[size_t(x)] + k];
        b += P[k] * (v & 0xFF);
        g += P[k] * ((v >> 8) & 0xFF);
        r += P[k] * ((v >> 16) & 0xFF);
        a += P[k] * (v >> 24);
      }
      D[4 * x] = b, D[4 * x + 1] = g, D[4 * x + 2] = r, D[4 * x + 3] = a;
    }
  }
  QImage LResultat(ALargeur, AHauteur, QImage::Format_ARGB32_Premultiplied);
  if (LResultat.isNull()) LeverErreurWic(WINCODEC_ERR_OUTOFMEMORY);
  for (int32_t y = 0; y < AHauteur; ++y) {
    auto* LLigne = reinterpret_cast<uint32_t*>(LResultat.scanLine(y));
    const double* P = &CY.Poids[size_t(y) * size_t(CY.Largeur)];
    for (int32_t x = 0; x < ALargeur; ++x) {
      double c[4] = {0, 0, 0, 0};
      for (int32_t k = 0; k < CY.Nombre[size_t(y)]; ++k) {
        const double* S = &LIntermediaire[(size_t(CY.Debut[size_t(y)] + k) * size_t(ALargeur) + size_t(x)) * 4];
        for (int i = 0; i < 4; ++i) c[i] += P[k] * S[i];
      }
      // Alpha is rounded first because it caps the other three: a blue of 130.2 over an alpha of
      // 128 is stored as 128.
      uint8_t a = Octet(c[3]);
      // Premultiplied: no component above the alpha.
      uint8_t b = std::min(Octet(c[0]), a), g = std::min(Octet(c[1]), a), r = std::min(Octet(c[2]), a);
      LLigne[x] = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
  }
  // The original image decides whether alpha is kept, since LSource has an alpha channel in any
  // case. The conversion to ARGB32 also undoes the premultiplication.
  return LResultat.convertToFormat(ASource.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

bool RedimensionnerImageWic(QImage& AImage, int32_t ALargeur, int32_t AHauteur, int32_t AMode) {
  if (AImage.isNull() || AImage.width() == 0 || AImage.height() == 0) return false;
  if (AImage.width() == ALargeur && AImage.height() == AHauteur) return false;
  auto& LEnv = EnvironnementGraphique();
  if (LEnv.ScalerIndisponible && LEnv.ScalerIndisponible()) {
    // Plain stretch, the image keeping its pixel format.
    QImage LEtiree(std::max(0, ALargeur), std::max(0, AHauteur), AImage.format());
    // A width or height of 0 or less gives a null image, and AImage is left as it was.
    if (LEtiree.isNull()) return false;
    LEtiree.fill(0);
    QPainter LPeintre(&LEtiree);
    // Source mode copies alpha along with colour; the default mode would blend the image over the
    // zero fill.
    LPeintre.setCompositionMode(QPainter::CompositionMode_Source);
    LPeintre.drawImage(QRect(0, 0, ALargeur, AHauteur), AImage);
    LPeintre.end();
    AImage = LEtiree;
    return false;
  }
  // AImage is assigned after the call returns, so an exception leaves the old image in place.
  AImage = ReechantillonnerImage(AImage, ALargeur, AHauteur, AMode);
  return true;
}

bool CopierEnImageWic(const TGraphic& AGraphic, int32_t ALargeur, int32_t AHauteur, QImage& AImage) {
  if (ALargeur <= 1 || AHauteur <= 1) return false;
  // One differing dimension is enough to go on: 100 by 50 to 100 by 80 is copied.
  if (ALargeur == AGraphic.GetWidth() && AHauteur == AGraphic.GetHeight()) return false;
  try {
    AImage = AGraphic.VersQImage();
  } catch (const Exception&) {
    return false;
  }
  return !AImage.isNull();
}

void RedimensionnerGraphicWic(TGraphic& AGraphic, int32_t ALargeur, int32_t AHauteur) {
  QImage LCopie;
  if (!CopierEnImageWic(AGraphic, ALargeur, AHauteur, LCopie)) return;
  // The answer is ignored because the plain stretch returns false even when it has resized LCopie.
  RedimensionnerImageWic(LCopie, ALargeur, AHauteur, WICBitmapInterpolationModeCubic);
  AGraphic.DepuisQImage(LCopie);
}
