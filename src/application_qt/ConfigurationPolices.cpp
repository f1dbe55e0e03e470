#include "ConfigurationPolices.h"

#include <fontconfig/fontconfig.h>

FcConfig* ConfigurationPolicesSysteme() {
  FcConfig* LConfig = FcConfigCreate();
  if (LConfig == nullptr) return nullptr;
  bool LLue = FcConfigParseAndLoad(LConfig, nullptr, FcTrue) != FcFalse;
  if (LLue) {
    // Without a cache folder each start would scan the fonts' folders: fontconfig's own start adds its
    // default ones then, with a warning.
    FcStrList* LCaches = FcConfigGetCacheDirs(LConfig);
    LLue = LCaches != nullptr && FcStrListNext(LCaches) != nullptr;
    if (LCaches != nullptr) FcStrListDone(LCaches);
  }
  if (!LLue || !FcConfigBuildFonts(LConfig)) {
    FcConfigDestroy(LConfig);
    return nullptr;
  }
  return LConfig;
}

void ChargerConfigurationPolices() {
  static const bool LChargee = [] {
    FcConfig* LConfig = ConfigurationPolicesSysteme();
    if (LConfig == nullptr) return false;
    const bool LCourante = FcConfigSetCurrent(LConfig) != FcFalse;  // takes its own reference
    FcConfigDestroy(LConfig);
    return LCourante;
  }();
  static_cast<void>(LChargee);
}
