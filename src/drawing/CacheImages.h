// The named-image cache: each named PNG resource loaded once at the current DPI,
// its registered treatment applied, kept for the life of the application and
// handed out as the same instance to every caller; the HTML tag that names a
// cached image; the plain-text replacement registered for an image. An
// application service registered under IGestionCacheImages.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "base/Chaine.h"
#include "base/ObjetInterfacable.h"
#include "base/TypesGraphiques.h"
#include "drawing/ImagePng.h"

struct IGestionCacheImages : IInterface {
  ORVIK_INTERFACE(IGestionCacheImages, IInterface, "{61D38BE1-8361-4210-A72C-F5B20F6DD396}")
  // The cached image (the cache keeps it; callers never free it).
  virtual TKVPngImage* GetImage(StringView ANom) = 0;
  // The margins rectangle gives left, top, right and bottom margins.
  virtual String GetBaliseHtmlImage(StringView ANom, const TRect& AMarges, StringView ATitre, StringView AId) = 0;
  virtual void AjouterTraitementImage(StringView ACle, const TRef<ITraitementImage>& ATraitement) = 0;
  virtual String GetCleImage(StringView ANom) = 0;
  virtual void PurgerImages() = 0;
};

struct IFournisseurTexteRemplacementImage : IInterface {
  ORVIK_INTERFACE(IFournisseurTexteRemplacementImage, IInterface, "{B268A32E-2232-4E78-A41A-84C91F311B9D}")
  virtual String GetTexteRemplacement(const TGraphic* AGraphic) = 0;
  virtual void AjouterTexteRemplacement(StringView ATexte, StringView ANomImage) = 0;
};

class TGestionCacheImages
    : public TImplemente<TObjetInterfacable, IFournisseurTexteRemplacementImage, IGestionCacheImages> {
 public:
  // The two construction flags are kept; this program passes false and false.
  TGestionCacheImages(bool AAutoLiberation, bool AOption1 = false, bool AOption2 = false);

  TKVPngImage* GetImage(StringView ANom) override;
  String GetBaliseHtmlImage(StringView ANom, const TRect& AMarges, StringView ATitre, StringView AId) override;
  void AjouterTraitementImage(StringView ACle, const TRef<ITraitementImage>& ATraitement) override;
  String GetCleImage(StringView ANom) override;
  void PurgerImages() override;
  String GetTexteRemplacement(const TGraphic* AGraphic) override;
  void AjouterTexteRemplacement(StringView ATexte, StringView ANomImage) override;

  // How many images the cache holds.
  size_t NombreImages() const { return FImages.size(); }

 protected:
  ~TGestionCacheImages() override;

 private:
  [[maybe_unused]] bool FOption1, FOption2;
  std::map<String, std::unique_ptr<TKVPngImage>> FImages;
  std::map<String, TRef<ITraitementImage>> FTraitements;
  std::map<String, String> FTextesRemplacement;
  std::unordered_map<const TGraphic*, String> FInverse;
};

// Through the service registered in the extension dictionary (its not-registered error passes).
TKVPngImage* ImageDuCacheImages(StringView ANom);
String BaliseImageParNom(StringView ANom, const TRect& AMarges, StringView ATitre, StringView AId);
