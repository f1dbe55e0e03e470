/*
 * Keeps one picture per resource name and maps a picture back to a plain text. GetImage looks in
 * FImages, then loads the resource, applying the treatment registered for it if there is one. The
 * maps by name share the key that GetCleImage builds; FInverse leads from a picture's address to
 * that key for GetTexteRemplacement. A treatment, or the first text of an image, must be
 * registered before the first GetImage of that name, since both are looked up only on loading.
 */
#include "CacheImages.h"

#include "DebuggerListeImage.h"
#include "base/ChaineRessource.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/TexteHtml.h"

namespace {
inline constexpr TChaineRessource STexteCouleur{u"Couleur"};
}  // namespace

TGestionCacheImages::TGestionCacheImages(bool AAutoLiberation, bool AOption1, bool AOption2)
    : TImplemente(AAutoLiberation), FOption1(AOption1), FOption2(AOption2) {
  const std::pair<const char16_t*, String> LTextes[] = {{u"CocheVerte", u"X"},
                                                        {u"CocheGrise", u"(X)"},
                                                        {u"CocheCroixRouge", u"X"},
                                                        {u"CocheCroixGrise", u"(X)"},
                                                        {u"cocheskinee", u"X"},
                                                        {u"CocheAbsencePersonnalisee", u"(X)"},
                                                        {u"PaletteDesCouleurs", ChargerRessource(STexteCouleur)}};
  for (const auto& [LNom, LTexte] : LTextes) FTextesRemplacement[GetCleImage(LNom)] = LTexte;
}

TGestionCacheImages::~TGestionCacheImages() {
  // FInverse holds bare addresses of pictures that FImages owns, so it is emptied before they are
  // freed.
  FTextesRemplacement.clear();
  FInverse.clear();
  FImages.clear();
  FTraitements.clear();
}

String TGestionCacheImages::GetCleImage(StringView ANom) { return Format(u"%s-#%s", u"TKVPngImage", ANom); }

TKVPngImage* TGestionCacheImages::GetImage(StringView ANom) {
  const String LCle = GetCleImage(ANom);
  auto LTrouvee = FImages.find(LCle);
  if (LTrouvee != FImages.end()) {
    TDebuggerListeImage::TraceImgRessource(ANom);
    return LTrouvee->second.get();
  }
  std::unique_ptr<TKVPngImage> LImage;
  auto LTraitement = FTraitements.find(LCle);
  if (LTraitement != FTraitements.end()) {
    // The treatment may read a resource of another name, but the picture still carries the name
    // the caller asked for.
    LImage = ChargerPngRessource(LTraitement->second->NomRessourceALire());
    LImage->SetTraitement(LTraitement->second);
    LImage->SetNomRessource(ANom);
    LImage->ExecuterTraitement();  // its errors pass; nothing is cached then
  } else {
    LImage = ChargerPngRessource(ANom);
  }
  TKVPngImage* LResultat = LImage.get();
  auto& LPlace = FImages[LCle];
  // The slot is already filled only if loading or treating asked for the same name meanwhile. The
  // move then frees that picture, so its address leaves FInverse first.
  if (LPlace) FInverse.erase(LPlace.get());
  LPlace = std::move(LImage);
  if (FTextesRemplacement.count(LCle)) FInverse[LResultat] = LCle;
  return LResultat;
}

String TGestionCacheImages::GetBaliseHtmlImage(StringView ANom, const TRect& AMarges, StringView ATitre,
                                               StringView AId) {
  String LId = AId.empty() ? String() : Format(u"id=\"%s\" ", AId);
  // The title is free text and goes between quotes, hence the escaping.
  String LTitre = ATitre.empty() ? String() : Format(u"title=\"%s\" ", TexteAttributHtml(ATitre));
  String LStyle = StyleMarges(AMarges, true);
  if (!LStyle.empty()) LStyle += u' ';
  return Format(u"<img %s%s%s %s=\"%s\"/>", LId, LTitre, LStyle, CAttributResourceId, ANom);
}

void TGestionCacheImages::AjouterTraitementImage(StringView ACle, const TRef<ITraitementImage>& ATraitement) {
  // The first treatment registered for a key stays; later ones are ignored. ACle is used as given,
  // so it must come from GetCleImage to be found by GetImage.
  FTraitements.try_emplace(String(ACle), ATraitement);
}

void TGestionCacheImages::PurgerImages() {
  // The alternative-image list that would select images to remove is never
  // built in this program: the cache stays as it is.
}

String TGestionCacheImages::GetTexteRemplacement(const TGraphic* AGraphic) {
  auto LCle = FInverse.find(AGraphic);
  // A graphic that is not from the cache, or was loaded without a text, gives an empty string.
  if (LCle == FInverse.end()) return String();
  auto LTexte = FTextesRemplacement.find(LCle->second);
  return LTexte == FTextesRemplacement.end() ? String() : LTexte->second;
}

void TGestionCacheImages::AjouterTexteRemplacement(StringView ATexte, StringView ANomImage) {
  FTextesRemplacement[GetCleImage(ANomImage)] = ATexte;
}

TKVPngImage* ImageDuCacheImages(StringView ANom) { return GetExtension<IGestionCacheImages>()->GetImage(ANom); }

String BaliseImageParNom(StringView ANom, const TRect& AMarges, StringView ATitre, StringView AId) {
  return GetExtension<IGestionCacheImages>()->GetBaliseHtmlImage(ANom, AMarges, ATitre, AId);
}
