/*
 * Gives the assistance panel's actions their link to the outside: one shared table of replaceable
 * functions, and images found by name in the image cache.
 */
#include "ActionAssistance.h"

#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "drawing/CacheImages.h"

TypeOperationsActionsAssistance& OperationsActionsAssistance() {
  // Made at the first call and shared by all callers; its functions are empty until someone fills
  // them.
  static TypeOperationsActionsAssistance LOperations;
  return LOperations;
}

bool OuvrirAdresseAssistance(const String& AAdresse) {
  const auto& o = OperationsActionsAssistance().OuvrirAdresse;
  // Calling an empty std::function would raise, so it is tested first and gives false.
  return !AAdresse.empty() && o && o(AAdresse);
}

TActionAssistance::TActionAssistance(String ACaption, String ANomImage, TypeCodeChar AGlyphe, TColor ACaptionClr)
    : FCaption(std::move(ACaption)), FNomImage(std::move(ANomImage)), FGlyphe(AGlyphe), FCaptionClr(ACaptionClr) {}

TKVPngImage* ImageAssistance(StringView ANom) {
  TRef<IGestionCacheImages> LCache;
  if (ANom.empty() || !TryGetExtension(LCache)) return nullptr;
  try {
    return LCache->GetImage(ANom);
  } catch (const Exception& E) {
    // No image of that name: the glyph stands in.
    if (EstGraveNePasIgnorer(E)) throw;
    return nullptr;
  }
}

TKVPngImage* TActionAssistance::ImgAssistance() const { return ImageAssistance(FNomImage); }

void TActionQuestion::Execute() { OuvrirAdresseAssistance(FAdresse); }
