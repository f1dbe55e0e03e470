#include "ImagesHtml.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "VocabulaireHtml.h"
#include "base/Base64.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "drawing/CacheImages.h"
#include "drawing/Graphiques.h"
#include "drawing/ImagePng.h"
#include "drawing/RessourcesGraphiques.h"

using namespace vocabulaire_html;

std::unique_ptr<TGraphic> DecoderImageOctets(const TBytes& AOctets, bool ATransparente, int64_t AMaxPixels) {
  if (AOctets.empty()) return nullptr;
  QByteArray LDonnees(reinterpret_cast<const char*>(AOctets.data()), static_cast<qsizetype>(AOctets.size()));
  QBuffer LTampon(&LDonnees);
  LTampon.open(QIODevice::ReadOnly);
  QImageReader LLecteur(&LTampon);
  const QSize LTaille = LLecteur.size();
  if (!LTaille.isValid() || LTaille.isEmpty() ||
      static_cast<int64_t>(LTaille.width()) * LTaille.height() > std::min(AMaxPixels, CMaxPixelsImageHtml))
    return nullptr;
  QImage LImage;
  if (!LLecteur.read(&LImage) || LImage.isNull() || LImage.width() <= 0 || LImage.height() <= 0) return nullptr;
  auto LBitmap = std::make_unique<TBitmap>();
  LBitmap->AssignImage(LImage);
  if (ATransparente) LBitmap->SetTransparent(true);
  return LBitmap;
}

std::unique_ptr<TGraphic> DecoderImageSource(StringView ASource, int64_t AMaxPixels) {
  String LSource(ASource);
  std::erase(LSource, u'\r');
  std::erase(LSource, u'\n');
  for (size_t i = 0; i < CSourcesImage.size(); ++i) {
    if (!LSource.starts_with(CSourcesImage[i])) continue;
    if (i == isWmf || i == isEmf) return nullptr;
    TBytes LOctets;
    try {
      LOctets = DecoderBase64(StringView(LSource).substr(CSourcesImage[i].size()));
    } catch (const EConvertError&) {
      return nullptr;  // bad base64: no picture, no error
    }
    return DecoderImageOctets(LOctets, i == isBmp, AMaxPixels);
  }
  return nullptr;
}

const TGraphic* ImageRessourceHtml(StringView ANom) {
  // Without the cache service (a program that registers none, the tests) there is no picture.
  TRef<IGestionCacheImages> LCache;
  if (!TryGetExtension(LCache)) return nullptr;
  // The cache answers a name it cannot load with a red square: a name without a PNG resource goes on
  // to the JPEG and bitmap resources instead.
  if (!ExisteRessourceGraphique(ANom, CTypeRessourcePng)) return nullptr;
  try {
    return LCache->GetImage(ANom);
  } catch (const EResNotFound&) {
    return nullptr;
  } catch (const EInvalidGraphic&) {
    return nullptr;
  }
}

std::unique_ptr<TGraphic> ImageRessourceNonPng(StringView ANom) {
  for (const char16_t* LType : {CTypeRessourceJpeg, CTypeRessourceBitmap}) {
    if (!ExisteRessourceGraphique(ANom, LType)) continue;
    try {
      std::unique_ptr<TGraphic> LImage;
      if (LType == CTypeRessourceJpeg)
        LImage = ChargerJpegRessource(ANom);
      else
        LImage = ChargerBitmapRessource(ANom);
      if (LImage && LImage->GetWidth() > 0 && LImage->GetHeight() > 0) return LImage;
    } catch (const Exception&) {
      // A resource that does not decode gives no picture.
    }
  }
  return nullptr;
}
