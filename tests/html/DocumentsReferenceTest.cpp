// Reference documents rendered with the fake font metrics at 400 pixels and
// compared with their PNG, pixel by pixel with a tolerance (glyph shapes come
// from the installed fonts; positions and every other pixel from our layout).
// ORVIK_REGENERER_REFERENCES=1 rewrites the PNGs (then look at them);
// ORVIK_IMAGES_TEST=<folder> keeps the rendered images for review.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ApplicationQtTest.h"
#include "EnvironnementHtmlTest.h"
#include "base/Encodage.h"
#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"

namespace {

class DocumentsReference : public EnvironnementHtmlTest, public ::testing::WithParamInterface<const char*> {};

QImage Rendre(const String& AHtml) {
  THtmlDocument LDoc;
  LDoc.SetHTMLString(AHtml);
  TypeDrawErrors LErreurs;
  TBitmap LMesure(1, 1);
  const TRect LTaille = LDoc.Draw(&LMesure.Canvas(), TRect(0, 0, 400, 0), {doCalcSize}, LErreurs);
  TBitmap LImage(400, std::max(1, LTaille.Height()));
  LDoc.Draw(&LImage.Canvas(), TRect(0, 0, 400, LImage.GetHeight()), {}, LErreurs);
  EXPECT_FALSE(LErreurs.Contains(deNotFinished));
  return LImage.Image().convertToFormat(QImage::Format_RGB32);
}

TEST_P(DocumentsReference, CommeSaReference) {
  const std::string LBase = std::string(ORVIK_TEST_DIR) + "/documents/" + GetParam();
  std::ifstream f(LBase + ".html", std::ios::binary);
  ASSERT_TRUE(f) << LBase;
  const std::string LOctets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const QImage LRendu = Rendre(Utf8VersChaine(LOctets));
  GarderImageTest(LRendu, std::string("html-") + GetParam());
  const QString LFichier = QString::fromStdString(LBase + ".png");
  if (const char* r = std::getenv("ORVIK_REGENERER_REFERENCES"); r && *r == '1') {
    ASSERT_TRUE(LRendu.save(LFichier, "PNG"));
    GTEST_SKIP() << "reference rewritten";
  }
  QImage LReference(LFichier);
  ASSERT_FALSE(LReference.isNull()) << LBase << ".png";
  LReference = LReference.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(LRendu.size(), LReference.size());
  int64_t LDifferents = 0;
  for (int y = 0; y < LRendu.height(); ++y)
    for (int x = 0; x < LRendu.width(); ++x) {
      const QRgb a = LRendu.pixel(x, y);
      const QRgb b = LReference.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
          std::abs(qBlue(a) - qBlue(b)) > 48)
        ++LDifferents;
    }
  EXPECT_LE(LDifferents * 100, static_cast<int64_t>(LRendu.width()) * LRendu.height())
      << "more than 1% of the pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentsReference,
                         ::testing::Values("listes", "tableaux", "formulaires", "glyphes", "rotation"));

}  // namespace
