// Pictures of our HTML engine: the img tag's inline data ("src" data URIs) and
// named resources.
//
// Decoding is bounded: a picture larger than CMaxPixelsImageHtml pixels is not
// decoded, and WMF and EMF data are never decoded (no picture, no error).
#pragma once

#include <cstdint>
#include <memory>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class TGraphic;

inline constexpr int64_t CMaxPixelsImageHtml = 16 * 1024 * 1024;

// The picture of a src value: one of the seven data-URI prefixes, then base64
// (CR and LF ignored). Nil for any other text, bad base64, an undecodable or
// empty picture, WMF and EMF, and a picture of more than AMaxPixels pixels (the
// document's budget left) or CMaxPixelsImageHtml.
std::unique_ptr<TGraphic> DecoderImageSource(StringView ASource, int64_t AMaxPixels = CMaxPixelsImageHtml);
// A picture decoded from bytes (PNG, JPEG, GIF, TIFF, BMP), bounded as above; nil on failure.
std::unique_ptr<TGraphic> DecoderImageOctets(const TBytes& AOctets, bool ATransparente,
                                             int64_t AMaxPixels = CMaxPixelsImageHtml);

// The PNG of a named resource from the shared image cache; nil when it has none.
const TGraphic* ImageRessourceHtml(StringView ANom);
// A JPEG, then a bitmap resource of that name; nil when there is none.
std::unique_ptr<TGraphic> ImageRessourceNonPng(StringView ANom);
