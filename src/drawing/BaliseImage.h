// The HTML image tag that carries a picture inline as base64 data, as the HTML
// engine reads it. It sits with the pictures since it saves them.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class TGraphic;

// The inline image sources, by number.
inline constexpr int32_t CSourceImagePng = 0;
inline constexpr int32_t CSourceImageJpg = 1;
inline constexpr int32_t CSourceImageGif = 2;
inline constexpr int32_t CSourceImageTiff = 3;
inline constexpr int32_t CSourceImageBmp = 4;
inline constexpr int32_t CSourceImageWmf = 5;
inline constexpr int32_t CSourceImageEmf = 6;

// "data:image/png;base64," … by number; empty outside 0..6.
String PrefixeSourceImage(int32_t ASource);
// Base64 in lines of 76 characters separated by CR LF.
String EncoderBase64Lignes(const TBytes& AOctets);
// Empty when there is no graphic or it has no pixel; a PNG image enlarged for
// the DPI from a named resource is saved at the resource's own size. The
// margins rectangle gives left, top, right and bottom.
String ImageVersBaliseHtml(const TGraphic* AGraphic, int32_t ASource, const TRect& AMarges, StringView ATitre,
                           StringView AId);
