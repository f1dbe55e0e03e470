// Tags that producers write: images inlined in base64 (decoded by python) and
// the glyph-font tag, each read back by our parser.
#include "html/BalisesHtml.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include "EnvironnementHtmlTest.h"
#include "Oracle.h"

#include "base/Base64.h"
#include "base/TexteHtml.h"
#include "drawing/Graphiques.h"
#include "html/CouleursCss.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"
#include "html/VocabulaireHtml.h"

namespace {

using namespace vocabulaire_html;

// The fixture adds nothing of its own; it runs these tests in the HTML environment the other
// document tests share.
class BalisesHtml : public EnvironnementHtmlTest {};

// A tag we write is checked from two sides: python decodes its data without any of our code, then
// our parser loads the same tag. A fault shared by our encoder and decoder would pass the second
// check alone.
TEST_F(BalisesHtml, ImageBase64) {
  // A PNG made by Qt, encoded in base64 lines and put in a tag.
  QImage LPixels(40, 30, QImage::Format_ARGB32);
  // QImage leaves new pixels uninitialised, so they are filled before the save. The 40 x 30 size
  // is not square, which makes swapped dimensions show.
  LPixels.fill(Qt::red);
  QByteArray LPng;
  QBuffer LTampon(&LPng);
  LTampon.open(QIODevice::WriteOnly);
  ASSERT_TRUE(LPixels.save(&LTampon, "PNG"));
  const String LBalise = BaliseImageBase64(
      EncoderBase64(reinterpret_cast<const uint8_t*>(LPng.constData()), static_cast<size_t>(LPng.size())), isPng,
      TRect(), u"t", u"");
  // The 7 is the length of "base64,". The data then runs up to the last quote of the tag, which
  // holds only while src is the last quoted attribute.
  const size_t LDebut = LBalise.find(u"base64,") + 7;
  const String LDonnees = LBalise.substr(LDebut, LBalise.rfind(u'"') - LDebut);
  // Lines of 76 characters separated by CR LF.
  size_t LPosition = 0;
  // LPosition is the start of the current line and moves past each CR LF, two characters. When the
  // loop ends it stands at the last line, which may be shorter than 76 and is checked separately.
  for (size_t LFin; (LFin = LDonnees.find(u"\r\n", LPosition)) != String::npos; LPosition = LFin + 2)
    EXPECT_EQ(LFin - LPosition, 76u);
  EXPECT_LE(LDonnees.size() - LPosition, 76u);
  // Without a text longer than one line the loop above could run zero times and prove nothing.
  ASSERT_GT(LDonnees.size(), 76u);
  // python reads the PNG's size from its header.
  const std::string LTaille = oracle::Executer(
      "/usr/bin/python3 -c \"import sys,base64,struct; d=base64.b64decode(sys.stdin.read());"
      "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'; print(*struct.unpack('>II', d[16:24]))\"",
      ChaineVersUtf8(LDonnees));
  // The width and height are the two big-endian 32-bit numbers at bytes 16 to 23; print separates
  // them with a space and ends with a newline. The signature is asserted first, so other data
  // gives no size.
  EXPECT_EQ(LTaille, "40 30\n");
  // Our parser reads it back.
  THtmlDocument LDoc;
  LDoc.SetHTMLString(LBalise);
  ASSERT_TRUE(LDoc.PrepareDocument());
  auto* LImage = LDoc.FlatChildNodes()[0]->CommeEnLigne();
  // A fatal check, because the next lines dereference the picture.
  ASSERT_NE(LImage->Image(), nullptr);
  EXPECT_EQ(LImage->Image()->GetWidth(), 40);
  EXPECT_EQ(LImage->Image()->GetHeight(), 30);
  EXPECT_EQ(LImage->GetTitle(), u"t");
}

// One picture per format, written by ImageMagick rather than Qt, so the reader is tried on files
// from another producer.
TEST_F(BalisesHtml, SourcesParFormat) {
  ASSERT_TRUE(oracle::Disponible("/usr/bin/convert"));
  struct Cas {
    const char* Format;
    const char16_t* Prefixe;
  };
  // Each format name serves twice: as convert's output type and, in the prefix, as the type our
  // parser reads. The JPEG prefix is image/jpg, not the registered image/jpeg.
  const Cas LCas[] = {{"png", u"data:image/png;base64,"},
                      {"jpg", u"data:image/jpg;base64,"},
                      {"gif", u"data:image/gif;base64,"},
                      {"tiff", u"data:image/tiff;base64,"},
                      {"bmp", u"data:image/bmp;base64,"}};
  for (const Cas& c : LCas) {
    // ImageMagick writes a 7 × 5 picture; base64 cut into lines as a producer would (the
    // trailing "# {}" keeps the oracle from feeding its input file to the pipe).
    const std::string LDonnees =
        oracle::Executer(std::string("/usr/bin/convert -size 7x5 xc:blue ") + c.Format + ":- | base64 -w 60  # {}", "");
    THtmlDocument LDoc;
    // The line feeds that base64 puts after every 60 characters, and after the last line, stay
    // inside the src value, so the parser has to accept them.
    LDoc.SetHTMLString(u"<img src=\"" + String(c.Prefixe) + Utf8VersChaine(LDonnees) + u"\">");
    ASSERT_TRUE(LDoc.PrepareDocument()) << c.Format;
    const TGraphic* LImage = LDoc.FlatChildNodes()[0]->CommeEnLigne()->Image();
    ASSERT_NE(LImage, nullptr) << c.Format;
    EXPECT_EQ(LImage->GetWidth(), 7) << c.Format;
    EXPECT_EQ(LImage->GetHeight(), 5) << c.Format;
  }
}

// A refused source costs only the picture: the document is still prepared and the img node stays
// first in the flat list, with a null Image().
TEST_F(BalisesHtml, SourcesRefusees) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
  };
  const Cas LCas[] = {
      {"adresse_web", u"<img src=\"http://exemple/x.png\">"},
      {"base64_invalide", u"<img src=\"data:image/png;base64,@@@\">"},
      {"pas_une_image", u"<img src=\"data:image/png;base64,QUJDREVG\">"},
      {"wmf_jamais_decode", u"<img src=\"data:image/x-wmf;base64,QUJDREVG\">"},
      {"emf_jamais_decode", u"<img src=\"data:image/x-emf;base64,QUJDREVG\">"},
  };
  for (const Cas& c : LCas) {
    THtmlDocument LDoc;
    LDoc.SetHTMLString(c.Html);
    ASSERT_TRUE(LDoc.PrepareDocument()) << c.Nom;
    EXPECT_EQ(LDoc.FlatChildNodes()[0]->CommeEnLigne()->Image(), nullptr) << c.Nom;
  }
}

TEST_F(BalisesHtml, Glyphes) {
  const TypeInfoChar LSimple = TypeInfoChar::CreateBasic(0xF00C, clRed, efsNormal, rNormal);
  // An empty title and a size of 0 write no attribute and no font-size at all.
  EXPECT_EQ(AttributsTessFont(LSimple, u"", 0, u""), u"tesscode=\"\uF00C\" style=\"color: Red; \"");
  // The style is built in a fixed order: size, colour, then the caller's own declarations. The
  // title is escaped, "a<b" becoming "a&lt;b".
  EXPECT_EQ(AttributsTessFont(LSimple, u"a<b", 10, u"margin: 1px;"),
            u"title=\"a&lt;b\" tesscode=\"\uF00C\" style=\"font-size: 10pt;color: Red; margin: 1px;\"");
  TypeInfoChar LSuperpose = TypeInfoChar::CreateFull(0xF00C, fsCheckAll, taAlignBottom, fcGreen, efsNormal);
  // With clNone no color declaration is written. The green given for the overlay does not appear
  // in the expected text either.
  LSuperpose.FontColor = clNone;
  LSuperpose.BkgColor = clYellow;
  EXPECT_EQ(AttributsTessFont(LSuperpose, u"", 0, u""),
            u"tesssup=\"fsCheckAll\" tesscode=\"\uF00C\" style=\"vertical-align: bottom;background-color: Yellow;\"");
  // An overlay given as text goes to tesssuptxt, where a symbol goes to tesssup under its enum
  // name.
  TypeInfoChar LTexte = TypeInfoChar::CreateFullSupText(0xF00C, u"12", taVerticalCenter, fcRed, efsNormal);
  LTexte.FontColor = clNone;
  EXPECT_EQ(AttributsTessFont(LTexte, u"", 0, u""),
            u"tesssuptxt=\"12\" tesscode=\"\uF00C\" style=\"vertical-align: center;\"");
  // The overlay text is an attribute value: quotes and markup are escaped.
  TypeInfoChar LInjection =
      TypeInfoChar::CreateFullSupText(0xF00C, u"1\" onclick=\"x<b>&", taVerticalCenter, fcRed, efsNormal);
  LInjection.FontColor = clNone;
  EXPECT_EQ(
      AttributsTessFont(LInjection, u"", 0, u""),
      u"tesssuptxt=\"1&quot; onclick=&quot;x&lt;b&gt;&amp;\" tesscode=\"\uF00C\" style=\"vertical-align: center;\"");
  // The space before the slash precedes the extra attributes; here there are none, so it stays
  // alone, while below id="g" follows it and touches the slash.
  EXPECT_EQ(BaliseHtmlTessFont(0xF00C, clBlue, u"", 0, u""),
            u"<tessfont tesscode=\"\uF00C\" style=\"color: Blue; \" />");
  EXPECT_EQ(BaliseTessFontInfo(LSimple, u"", 0, u"", u"id=\"g\""),
            u"<tessfont tesscode=\"\uF00C\" style=\"color: Red; \" id=\"g\"/>");
  // Read back.
  THtmlDocument LDoc;
  // The overlaid glyph is the one read back, as it carries the most: symbol name, alignment,
  // background, size and id must each return to the value they were written from.
  LDoc.SetHTMLString(BaliseTessFontInfo(LSuperpose, u"titre", 12, u"", u"id=\"g\""));
  ASSERT_TRUE(LDoc.PrepareDocument());
  auto* g = LDoc.FlatChildNodes()[0]->CommeEnLigne();
  EXPECT_EQ(g->FInLineType, hiTessFont);
  EXPECT_EQ(g->FTessCode, 0xF00C);
  EXPECT_EQ(g->FTessSuperPos, fsCheckAll);
  EXPECT_EQ(g->FVAlign, vaAlignBottom);
  EXPECT_EQ(g->GetColorBack(), clYellow);
  EXPECT_EQ(g->Rare().FId, u"g");
  EXPECT_EQ(g->FftSize, 12);
}

}  // namespace
