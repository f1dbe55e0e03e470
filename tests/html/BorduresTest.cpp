// Borders of a node painted on a bitmap: one (rounded) rectangle when the four
// sides agree, side lines otherwise, the outline around them, the etched
// frame of a field set.
#include <gtest/gtest.h>

#include <QImage>

#include "EnvironnementHtmlTest.h"
#include "drawing/Graphiques.h"
#include "drawing/PontQt.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

namespace {

class Bordures : public EnvironnementHtmlTest {
 protected:
  // The first node of the tag, laid out by hand in AExterieur / AInterieur, its borders painted.
  void Peindre(StringView AHtml, StringView ABalise, const TRect& AInterieur) {
    FBitmap = std::make_unique<TBitmap>(80, 60);
    FBitmap->Canvas().Brush().SetColor(clWhite);
    FBitmap->Canvas().FillRect(TRect(0, 0, 80, 60));
    FDoc.SetHTMLString(AHtml);
    FDoc.PrepareDocument();
    FDoc.FCanvas = &FBitmap->Canvas();
    for (THtmlContent* n : FDoc.FlatChildNodes())
      if (n->TypeToString() == ABalise) {
        n->FRects = {TRect(0, AInterieur.Top, 80, AInterieur.Bottom), AInterieur};
        n->DrawBorders();
        break;
      }
    FDoc.FCanvas = nullptr;
  }
  TColor Pixel(int32_t X, int32_t Y) { return PixelVersCouleur(FBitmap->Image().pixel(X, Y)); }
  int Compter(const TRect& R, TColor ACouleur) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += Pixel(x, y) == ACouleur;
    return n;
  }
  THtmlDocument FDoc;
  std::unique_ptr<TBitmap> FBitmap;
};

TEST_F(Bordures, QuatreCotesEgauxEnUnRectangleArrondi) {
  Peindre(u"<div style=\"border: 1px solid #FF0000; border-radius: 6px\">x</div>", u"div", TRect(10, 10, 50, 40));
  EXPECT_EQ(Pixel(30, 10), clRed);    // top edge
  EXPECT_EQ(Pixel(30, 39), clRed);    // bottom edge (inside the rectangle)
  EXPECT_EQ(Pixel(10, 25), clRed);    // left edge
  EXPECT_NE(Pixel(10, 10), clRed);    // the corner is rounded
  EXPECT_EQ(Pixel(30, 25), clWhite);  // nothing inside
  Peindre(u"<div style=\"border: 1px solid #FF0000\">x</div>", u"div", TRect(10, 10, 50, 40));
  EXPECT_EQ(Pixel(10, 10), clRed);  // square corner without a radius
}

TEST_F(Bordures, CotesDifferentsEnLignes) {
  Peindre(u"<div style=\"border-bottom: 2px solid #0000FF\">x</div>", u"div", TRect(10, 10, 50, 40));
  EXPECT_GT(Compter(TRect(20, 37, 40, 41), clBlue), 0);  // the bottom line
  EXPECT_EQ(Compter(TRect(0, 0, 80, 30), clBlue), 0);    // no top, no sides
  Peindre(u"<div style=\"border-left: 3px solid #00FF00; border-top: 1px dotted #0000FF\">x</div>", u"div",
          TRect(10, 10, 50, 40));
  EXPECT_GT(Compter(TRect(8, 15, 13, 35), clLime), 0);
  EXPECT_GT(Compter(TRect(15, 9, 45, 12), clBlue), 0);
  EXPECT_EQ(Compter(TRect(45, 15, 80, 60), clLime) + Compter(TRect(45, 15, 80, 60), clBlue), 0);
}

TEST_F(Bordures, Contour) {
  Peindre(u"<div style=\"outline: 2px solid #00FF00\">x</div>", u"div", TRect(20, 20, 50, 40));
  EXPECT_EQ(Compter(TRect(0, 0, 80, 60), clBlue), 0);
  EXPECT_GT(Compter(TRect(17, 17, 53, 21), clLime), 0);  // around the rectangle, one pixel out
}

TEST_F(Bordures, GroupeGrave) {
  // Without a legend: the content box framed in the frame colour, a light line inside its top.
  Peindre(u"<fieldset style=\"border-color: #0000FF\">x</fieldset>", u"fieldset", TRect(10, 10, 60, 50));
  EXPECT_EQ(Pixel(10, 30), clBlue);
  EXPECT_EQ(Pixel(59, 30), clBlue);
  EXPECT_EQ(Pixel(30, 49), clBlue);
}

}  // namespace
