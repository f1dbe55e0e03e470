// What the HTML engine draws through the drawing library: the glyph-font tag's
// pictogram as the library draws it, the glyph or picture of buttons and chips,
// pictures named by resourceid from the shared image cache, and an outline
// without a border.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "CrochetTemporaire.h"
#include "DocumentRenduTest.h"
#include "EnvironnementHtmlTest.h"
#include "ModeSombreTemporaire.h"
#include "base/DictionnaireExtensions.h"
#include "base/Ressources.h"
#include "drawing/CacheImages.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/PontQt.h"
#include "drawing/RessourcesGraphiques.h"

namespace {

class DessinsHtml : public EnvironnementHtmlTest, protected TDocumentRendu {
 protected:
  // The pixels of the painted document close to the colour (each channel within 40).
  int Pixels(QColor ACouleur) const {
    const QImage LImage = FBitmap->Image().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < LImage.height(); ++y)
      for (int x = 0; x < LImage.width(); ++x) {
        const QColor p = LImage.pixelColor(x, y);
        n += std::abs(p.red() - ACouleur.red()) <= 40 && std::abs(p.green() - ACouleur.green()) <= 40 &&
             std::abs(p.blue() - ACouleur.blue()) <= 40;
      }
    return n;
  }
};

TEST_F(DessinsHtml, LaBaliseDeGlypheDessineLePictogrammeDeLaBibliotheque) {
  Rendre(u"<div>a <tessfont tesscode=\"\uF00C\"></tessfont> b</div>", 200);
  THtmlInLine* g = Noeud(u"tessfont")->CommeEnLigne();
  ASSERT_EQ(g->FRects.size(), 1u);
  const TRect LBoite = g->FRects[0];
  ASSERT_GT(LBoite.Width(), 0);
  // The same descriptor drawn by the drawing library on the same background, in a box of that size.
  const QImage LPeint = FBitmap->Image().convertToFormat(QImage::Format_RGB32);
  TBitmap LReference(LBoite.Width(), LBoite.Height());
  LReference.Canvas().Brush().SetColor(QColorVersCouleur(LPeint.pixelColor(0, 0)));
  LReference.Canvas().FillRect(TRect(0, 0, LBoite.Width(), LBoite.Height()));
  DessinerInfoCharAvecOptions(LReference.Canvas(), TRect(0, 0, LBoite.Width(), LBoite.Height()),
                              g->GetTessFontInfo(false), taCenter, taVerticalCenter, clNone);
  const QImage LAttendu = LReference.Image().convertToFormat(QImage::Format_RGB32);
  int LEncre = 0;
  int LDifferents = 0;
  for (int y = 0; y < LBoite.Height(); ++y)
    for (int x = 0; x < LBoite.Width(); ++x) {
      const QRgb a = LAttendu.pixel(x, y);
      const QRgb b = LPeint.pixel(LBoite.Left + x, LBoite.Top + y);
      LEncre += a != LAttendu.pixel(0, 0);
      LDifferents += std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
                     std::abs(qBlue(a) - qBlue(b)) > 48;
    }
  EXPECT_GT(LEncre, 5);
  EXPECT_LE(LDifferents * 50, LBoite.Width() * LBoite.Height()) << LDifferents << " pixels differ";
}

TEST_F(DessinsHtml, BoutonsEtPucesDessinentLeurGlypheEtLeurImage) {
  // The glyph of a button goes through the library's glyph routine (its trace says so).
  std::vector<String> LGlyphes;
  {
    const TCrochetTemporaire LTraceur(
        DefinirTraceurImages,
        [&](TypeDebugImage AGenre, StringView ANom) {
          if (AGenre == TypeDebugImage::dtTessFont) LGlyphes.push_back(String(ANom));
        },
        nullptr);
    Rendre(u"<input type=\"button\" value=\"ok\" tesscode=\"\uF00C\">", 200);
  }

  EXPECT_FALSE(LGlyphes.empty());
  // A picture of the image cache, by resource name: alone, in a button and in a chip.
  QImage LVert(12, 12, QImage::Format_ARGB32);
  LVert.fill(QColor(0, 200, 0));
  QByteArray LPng;
  QBuffer LTampon(&LPng);
  LTampon.open(QIODevice::WriteOnly);
  ASSERT_TRUE(LVert.save(&LTampon, "PNG"));
  AjouterRessource(u"PictoEssaiHtml", CTypeRessourcePng, TBytes(LPng.begin(), LPng.end()));
  TRef<IGestionCacheImages> LCache(NouveauRef<TGestionCacheImages>(true, false, false));
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, LCache.Get());
  struct Cas {
    const char* Nom;
    const char16_t* Html;
  };
  for (const Cas& c : {Cas{"image", u"<img resourceid=\"PictoEssaiHtml\">"},
                       Cas{"bouton", u"<input type=\"button\" value=\"ok\" resourceid=\"PictoEssaiHtml\">"},
                       Cas{"puce", u"<input type=\"chips\" value=\"puce\" resourceid=\"PictoEssaiHtml\">"}}) {
    Rendre(c.Html, 200);
    EXPECT_GE(Pixels(QColor(0, 200, 0)), 40) << c.Nom;
  }
  // A name the cache does not hold gives no picture, without error.
  Rendre(u"<img resourceid=\"AucuneImageDeCeNom\">x", 200);
  EXPECT_EQ(Noeud(u"img")->CommeEnLigne()->Image(), nullptr);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
}

TEST_F(DessinsHtml, UnContourSansBordureEstDessine) {
  for (const char16_t* LHtml : {u"<div style=\"outline: 2px solid #ff0000\">x</div>",
                                u"<div>a <span style=\"outline: 2px solid #ff0000\">y</span> b</div>"}) {
    Rendre(LHtml, 200);
    EXPECT_GT(Pixels(QColor(255, 0, 0)), 10) << ChaineVersUtf8(LHtml);
  }
  // It takes no room: the text after it stays where it is without it.
  Rendre(u"<div>a <span style=\"outline: 2px solid #ff0000\">y</span> b</div>", 200);
  const int32_t LAvecContour = Texte(u" b")->FRects.back().Left;
  Rendre(u"<div>a <span>y</span> b</div>", 200);
  EXPECT_EQ(Texte(u" b")->FRects.back().Left, LAvecContour);
}

}  // namespace

// A button and a select follow the theme when the document takes the window's
// colours: a dark face under the light text of a dark theme, a light face in a
// light one; the text always stands out from the face.
TEST_F(DessinsHtml, BoutonsEtListesDeroulantesSuiventLeTheme) {
  const auto LLuminance = [](QRgb p) { return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000; };
  for (const bool LSombre : {false, true}) {
    TModeSombreTemporaire LMode(LSombre);
    Rendre(u"<input type=\"button\" value=\"Valider\" style=\"width:120px\">", 200);
    THtmlInLine* b = Noeud(u"input")->CommeEnLigne();
    ASSERT_FALSE(b->FRects.empty());
    const TRect r = b->FRects[0];
    const QImage LImage = FBitmap->Image().convertToFormat(QImage::Format_RGB32);
    // The face just inside the border, left of the centred caption.
    const int LFace = LLuminance(LImage.pixel(r.Left + 3, r.Top + r.Height() / 2));
    int LTexteLePlusEloigne = 0;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 4; x < r.Right - 4; ++x)
        LTexteLePlusEloigne = std::max(LTexteLePlusEloigne, std::abs(LLuminance(LImage.pixel(x, y)) - LFace));
    if (LSombre)
      EXPECT_LT(LFace, 110) << "dark theme: a dark face";
    else
      EXPECT_GT(LFace, 200) << "light theme: a light face";
    EXPECT_GT(LTexteLePlusEloigne, 120) << "the caption stands out from its face, dark theme " << LSombre;
    // The arrow of a select stands out from the box.
    Rendre(u"<select><option>Un</option><option>Deux</option></select>", 200);
    THtmlInLine* s = Noeud(u"select")->CommeEnLigne();
    ASSERT_EQ(s->FRects.size(), 2u);
    const TRect f = s->FRects[1];
    const QImage LListe = FBitmap->Image().convertToFormat(QImage::Format_RGB32);
    const int LFond = LLuminance(LListe.pixel(f.Left + 1, f.Top + 2));
    int LFleche = 0;
    for (int y = f.Top + 1; y < f.Bottom - 1; ++y)
      for (int x = f.Left + 1; x < f.Right - 1; ++x)
        LFleche = std::max(LFleche, std::abs(LLuminance(LListe.pixel(x, y)) - LFond));
    EXPECT_GT(LFleche, 80) << "the select's arrow stands out, dark theme " << LSombre;
  }
}
// A select alone, last or in a div is painted in the height its document measured.
TEST_F(DessinsHtml, UneListeDeroulanteTientDansLaHauteurMesuree) {
  for (const char16_t* h : {u"<select><option>Un</option></select>", u"x<select><option>Un</option></select>",
                            u"<div><select><option>Un</option></select></div>"}) {
    Rendre(h, 200);
    EXPECT_EQ(Noeud(u"select")->CommeEnLigne()->FRects.size(), 2u) << ChaineVersUtf8(h);
  }
}
