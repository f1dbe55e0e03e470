// High-quality image resizing: our own separable resampler (Catmull-Rom cubic
// by default, as the Windows imaging component's cubic mode), on
// premultiplied colours so that transparent pixels lend no colour to their
// neighbours. When shrinking, the kernel widens with the factor (every source
// pixel takes part). Without the scaler (the graphic environment's
// ScalerIndisponible), images are stretched plainly instead.
#pragma once

#include <cstdint>

#include "base/Chaine.h"

class QImage;
class TGraphic;

// Interpolation modes: 0 nearest neighbour, 1 linear, 2 cubic, 3 Fant, 4
// high-quality cubic (3 and 4 resample as 2).
inline constexpr int32_t WICBitmapInterpolationModeNearestNeighbor = 0;
inline constexpr int32_t WICBitmapInterpolationModeLinear = 1;
inline constexpr int32_t WICBitmapInterpolationModeCubic = 2;
inline constexpr int32_t WICBitmapInterpolationModeFant = 3;
inline constexpr int32_t WICBitmapInterpolationModeHighQualityCubic = 4;

inline constexpr uint32_t WINCODEC_ERR_OUTOFMEMORY = 0x8007000E;
inline constexpr uint32_t WINCODEC_ERR_INVALIDPARAMETER = 0x80070057;
inline constexpr uint32_t WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT = 0x88982F80;

// The largest image the resampler makes, in pixels.
inline constexpr int64_t CPixelsMaxRedimensionnement = 64LL * 1024 * 1024;

// The resampled image (32-bit, alpha kept). Raises the scaler's message with
// WINCODEC_ERR_OUTOFMEMORY beyond CPixelsMaxRedimensionnement or for a size
// below 1.
QImage ReechantillonnerImage(const QImage& ASource, int32_t ALargeur, int32_t AHauteur, int32_t AMode);

// Resizes in place: nothing when the image is empty or already has the size;
// stretched plainly without the scaler (answer false), else resampled (true).
bool RedimensionnerImageWic(QImage& AImage, int32_t ALargeur, int32_t AHauteur, int32_t AMode);
// A copy of the graphic's pixels when both dimensions asked are above 1 and
// differ from its size.
bool CopierEnImageWic(const TGraphic& AGraphic, int32_t ALargeur, int32_t AHauteur, QImage& AImage);
// Resizes the graphic in place with the cubic mode; it keeps its class.
void RedimensionnerGraphicWic(TGraphic& AGraphic, int32_t ALargeur, int32_t AHauteur);
// "Erreur lors de l'utilisation de windowscodecs.dll (ERR %s)" with the code's name.
String TexteErreurWic(uint32_t ACode);
