/*
 * Saves a picture to bytes and wraps them as base64 in an HTML image tag; a null, empty or unsaved
 * picture gives an empty string.
 */
#include "BaliseImage.h"

#include "Graphiques.h"
#include "ImagePng.h"
#include "base/Base64.h"
#include "base/Format.h"
#include "base/TexteHtml.h"

String PrefixeSourceImage(int32_t ASource) {
  // The order must follow the CSourceImage constants, as the number is the index: 1 gives the jpg
  // prefix.
  static const char16_t* const CPrefixes[] = {
      u"data:image/png;base64,", u"data:image/jpg;base64,",   u"data:image/gif;base64,",  u"data:image/tiff;base64,",
      u"data:image/bmp;base64,", u"data:image/x-wmf;base64,", u"data:image/x-emf;base64,"};
  return ASource >= 0 && ASource < 7 ? String(CPrefixes[ASource]) : String();
}

String EncoderBase64Lignes(const TBytes& AOctets) { return EncoderBase64(AOctets); }

String ImageVersBaliseHtml(const TGraphic* AGraphic, int32_t ASource, const TRect& AMarges, StringView ATitre,
                           StringView AId) {
  if (AGraphic == nullptr || AGraphic->GetWidth() <= 0 || AGraphic->GetHeight() <= 0) return String();
  TBytes LOctets;
  auto* LPng = dynamic_cast<const TKVPngImage*>(AGraphic);
  if (LPng != nullptr && LPng->GetUpscaled() && !LPng->GetNomRessource().empty())
    LOctets = LPng->CloneNoDPI()->SaveToBytes();
  else
    LOctets = AGraphic->SaveToBytes();
  if (LOctets.empty()) return String();
  // ASource must name the format SaveToBytes produced, since nothing here converts the bytes or
  // compares them with it.
  return BaliseImageBase64(EncoderBase64Lignes(LOctets), ASource, AMarges, ATitre, AId);
}
