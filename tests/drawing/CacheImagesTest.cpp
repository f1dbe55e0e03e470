// The named-image cache: one instance per name, resources read once, treatments,
// the image tag byte for byte and the replacement texts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "CrochetTemporaire.h"
#include "OutilsTestDessin.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/Ressources.h"
#include "drawing/CacheImages.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/RessourcesGraphiques.h"

namespace {

// Checks a cache that hands out shared images by name. The fixture registers three plain PNG
// squares, encoded in memory by the helper below, builds a new cache for each test and installs a
// trace callback that appends the reported PNG names to FTraces. The tests then request images and
// compare pointers, widths, pixels, tags and traces. A resource has to be registered before the
// first request for its name, because a cached image is not read again.
TBytes PngUni(int32_t ATaille, QColor ACouleur) {
  QImage Q(ATaille, ATaille, QImage::Format_RGB32);
  Q.fill(ACouleur);
  QByteArray LDonnees;
  QBuffer LTampon(&LDonnees);
  LTampon.open(QIODevice::WriteOnly);
  Q.save(&LTampon, "PNG");
  return TBytes(reinterpret_cast<const uint8_t*>(LDonnees.constData()), size_t(LDonnees.size()));
}

class TTraitementRouge : public TImplemente<TObjetInterfacable, ITraitementImage> {
 public:
  explicit TTraitementRouge(String ASource) : TImplemente(true), FSource(std::move(ASource)) {}
  void Appliquer(const TRect& R, TCanvas& ACanvas) override {
    ++FAppels;
    ACanvas.Brush().SetColor(clRed);
    // Only a 2 by 2 corner is painted, so pixel (0, 0) shows that the treatment ran while (5, 5)
    // still shows the source image.
    ACanvas.FillRect(TRect(R.Left, R.Top, R.Left + 2, R.Top + 2));
  }
  // The cache loads this resource instead of one named after the image: "Pastille" has no resource
  // in the fixture, yet it comes out 8 wide, from "Fond".
  String NomRessourceALire() override { return FSource; }
  int FAppels = 0;

 private:
  String FSource;
};

class CacheImages : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    // The sizes differ on purpose: a width of 16 means one of the ticks was loaded, 8 means
    // "Fond".
    AjouterRessource(u"CocheVerte", CTypeRessourcePng, PngUni(16, Qt::green));
    AjouterRessource(u"CocheGrise", CTypeRessourcePng, PngUni(16, Qt::gray));
    AjouterRessource(u"Fond", CTypeRessourcePng, PngUni(8, Qt::white));
    FCache = TRef<IGestionCacheImages>(NouveauRef<TGestionCacheImages>(true, false, false));
  }
  TRef<IGestionCacheImages> FCache;
  std::vector<String> FTraces;
  // Declared after FTraces, so the vector the callback writes to is built before this member and
  // destroyed after it.
  const TCrochetTemporaire FTraceur{DefinirTraceurImages,
                                    [this](TypeDebugImage AGenre, StringView ANom) {
                                      if (AGenre == TypeDebugImage::dtPng) FTraces.push_back(String(ANom));
                                    },
                                    nullptr};
};

TEST_F(CacheImages, UneInstanceParNomEtRessourceLueUneFois) {
  TKVPngImage* A = FCache->GetImage(u"CocheVerte");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetWidth(), 16);
  // The resource changes: the cache does not read it again.
  AjouterRessource(u"CocheVerte", CTypeRessourcePng, PngUni(10, Qt::blue));
  EXPECT_EQ(FCache->GetImage(u"CocheVerte"), A);
  EXPECT_EQ(A->GetWidth(), 16);
  // A load then a hit are both reported to the screen-image trace.
  EXPECT_EQ(FTraces, (std::vector<String>{u"CocheVerte", u"CocheVerte"}));
  // The key is the image class name, "-#", then the image name. Treatments are registered under
  // this key, not under the bare name.
  EXPECT_EQ(FCache->GetCleImage(u"CocheVerte"), u"TKVPngImage-#CocheVerte");
  // Names are case-sensitive: another key.
  EXPECT_NE(FCache->GetImage(u"cocheverte"), A);
  // A missing resource gives the red placeholder, cached like any image.
  TKVPngImage* LRouge = FCache->GetImage(u"Inconnue");
  EXPECT_EQ(LRouge->GetWidth(), 20);
  EXPECT_EQ(FCache->GetImage(u"Inconnue"), LRouge);
  FCache->PurgerImages();
  // The placeholder survives a purge with the fixture's cache settings: the same pointer comes
  // back.
  EXPECT_EQ(FCache->GetImage(u"Inconnue"), LRouge);
}

// A tool's trace of one drawing: what it reports, by kind and without duplicates, while the recorder installed before
// sees nothing of it and is put back after, also when the drawing raises.
TEST_F(CacheImages, TraceDUnDessinPuisLeTraceurDAvant) {
  const auto LTrace = TracerImagesDessinees([this] {
    (void)FCache->GetImage(u"CocheVerte");
    (void)FCache->GetImage(u"CocheVerte");
    TDebuggerListeImage::TraceTessFontChar(u"\uF000");
  });
  EXPECT_EQ(LTrace, (std::map<TypeDebugImage, std::set<String>>{{TypeDebugImage::dtPng, {u"CocheVerte"}},
                                                                {TypeDebugImage::dtTessFont, {u"\uF000"}}}));
  EXPECT_TRUE(FTraces.empty());
  EXPECT_THROW(TracerImagesDessinees([this] {
                 (void)FCache->GetImage(u"Fond");
                 // Thrown after an image has been requested, so the temporary recorder is already
                 // in use when the exception passes through it.
                 throw Exception(u"essai");
               }),
               Exception);
  EXPECT_TRUE(FTraces.empty());
  (void)FCache->GetImage(u"CocheGrise");
  // The fixture's callback records again, which proves it was reinstalled after both the normal
  // and the throwing trace.
  EXPECT_EQ(FTraces, (std::vector<String>{u"CocheGrise"}));
}

TEST_F(CacheImages, TraitementsEnregistresParCle) {
  TRef<TTraitementRouge> LPremier = NouveauRef<TTraitementRouge>(u"Fond"_s);
  FCache->AjouterTraitementImage(FCache->GetCleImage(u"Pastille"), LPremier);
  // A second treatment under an existing key does not replace the first. If it did, the width
  // below would be 16, from "CocheGrise", instead of 8.
  FCache->AjouterTraitementImage(FCache->GetCleImage(u"Pastille"),
                                 TRef<ITraitementImage>(NouveauRef<TTraitementRouge>(u"CocheGrise"_s)));
  TKVPngImage* I = FCache->GetImage(u"Pastille");
  EXPECT_EQ(I->GetWidth(), 8);  // the first treatment's resource
  EXPECT_EQ(I->GetNomRessource(), u"Pastille");
  EXPECT_EQ(LPremier->FAppels, 1);
  EXPECT_EQ(PixelVersCouleur(I->VersQImage().pixel(0, 0)), clRed);
  EXPECT_EQ(PixelVersCouleur(I->VersQImage().pixel(5, 5)), clWhite);
}

TEST_F(CacheImages, BaliseOctetPourOctet) {
  struct {
    const char* Nom;
    // TRect holds left, top, right, bottom, but CSS margins run top, right, bottom, left: TRect(4,
    // 1, 2, 3) becomes "1px 2px 3px 4px".
    TRect Marges;
    const char16_t* Titre;
    const char16_t* Id;
    // The two spaces before resourceid belong to the expected text, even when no other attribute
    // is present.
    const char16_t* Attendu;
  } LCas[] = {
      {"nue", TRect(), u"", u"", u"<img  resourceid=\"CocheVerte\"/>"},
      {"marges", TRect(4, 1, 2, 3), u"", u"", u"<img style=\"margin: 1px 2px 3px 4px;\"  resourceid=\"CocheVerte\"/>"},
      {"titre et id", TRect(), u"Oui & \"non\"", u"c1",
       u"<img id=\"c1\" title=\"Oui &amp; &quot;non&quot;\"  resourceid=\"CocheVerte\"/>"},
  };
  for (const auto& L : LCas)
    EXPECT_EQ(FCache->GetBaliseHtmlImage(u"CocheVerte", L.Marges, L.Titre, L.Id), L.Attendu) << L.Nom;
  EXPECT_EQ(FTraces.size(), 0u);  // no image was loaded for a tag
}

TEST_F(CacheImages, TextesDeRemplacement) {
  auto LFournisseur = Comme<IFournisseurTexteRemplacementImage>(FCache);
  TKVPngImage* LGrise = FCache->GetImage(u"CocheGrise");
  EXPECT_EQ(LFournisseur->GetTexteRemplacement(LGrise), u"(X)");
  EXPECT_EQ(LFournisseur->GetTexteRemplacement(FCache->GetImage(u"CocheVerte")), u"X");
  TKVPngImage LAutre;
  // Texts are found by image instance, so an image that did not come from the cache gives an empty
  // string.
  EXPECT_EQ(LFournisseur->GetTexteRemplacement(&LAutre), u"");
  // A text added after the image was cached gives that image no entry.
  TKVPngImage* LFond = FCache->GetImage(u"Fond");
  LFournisseur->AjouterTexteRemplacement(u"blanc", u"Fond");
  EXPECT_EQ(LFournisseur->GetTexteRemplacement(LFond), u"");
  // This test adds no text for this name or for the ticks: the cache supplies those itself.
  EXPECT_EQ(LFournisseur->GetTexteRemplacement(FCache->GetImage(u"PaletteDesCouleurs")), u"Couleur");
}

TEST_F(CacheImages, RoutinesLibresParLeDictionnaire) {
  // The free function finds the cache through the extension dictionary and throws while none is
  // registered.
  EXPECT_THROW(ImageDuCacheImages(u"CocheVerte"), EExtensionNonSupportee_GraveNePasIgnorer);
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
  EXPECT_EQ(ImageDuCacheImages(u"CocheVerte"), FCache->GetImage(u"CocheVerte"));
  EXPECT_EQ(BaliseImageParNom(u"X", TRect(), u"", u""), u"<img  resourceid=\"X\"/>");
  // Removed before the fixture releases FCache, so that later tests start without a registered
  // cache.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
}

}  // namespace
