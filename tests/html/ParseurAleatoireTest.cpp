// A bounded run of random texts made of the dialect's pieces through the
// parser (it never raises and leaves a whole tree: the fuzz target's check, run
// in every build), then through layout and painting at a few widths.
#include <gtest/gtest.h>

#include <random>

#include "EnvironnementHtmlTest.h"
#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"
#include "html/VidageHtml.h"

namespace {

class ParseurAleatoire : public EnvironnementHtmlTest {};

TEST_F(ParseurAleatoire, ArbreToujoursEntier) {
  const char16_t* const LMorceaux[] = {
      u"<p>",
      u"</p>",
      u"<div style=\"color:red;width:50%\">",
      u"</div>",
      u"<table border=\"1\">",
      u"</table>",
      u"<tr>",
      u"</tr>",
      u"<td colspan=\"2\">",
      u"<th rowspan=\"3\">",
      u"</td>",
      u"<span>",
      u"</span>",
      u"<b>",
      u"x y ",
      u"&amp;",
      u"&#233;",
      u"&",
      u";",
      u"<",
      u">",
      u"<!--",
      u"-->",
      u"<br/>",
      u"<textarea>",
      u"</textarea>",
      u"<select><option>o",
      u"</select>",
      u"<ul><li>",
      u"</ul>",
      u"<input type=\"checkbox\" checked>",
      u"<img "
      u"src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEUlEQVR4nGP4z8AARAxg8j8AG/ID/"
      u"fPnS7EAAAAASUVORK5CYII=\">",
      u"\n",
      u"\t",
      u"<tessfont tesscode=\"a\"/>",
      u"<caption>",
      u"<fieldset><legend>",
      u"</legend>",
      u"<a href=\"#\">",
      u"\"",
      u"<pre>",
      u"</pre>",
      u"<é>",
      u"</>",
      u"<h1>",
      u"<ol type=\"I\"><li>"};
  std::mt19937 LAlea(2029);
  TBitmap LBitmap(300, 400);
  for (int i = 0; i < 400; ++i) {
    String LHtml;
    for (int n = static_cast<int>(LAlea() % 40); n > 0; --n) LHtml += LMorceaux[LAlea() % std::size(LMorceaux)];
    THtmlDocument LDoc;
    LDoc.SetHTMLString(LHtml);
    LDoc.PrepareDocument();
    ASSERT_TRUE(ArbreHtmlCoherent(LDoc)) << ChaineVersUtf8(LHtml);
    LDoc.AppendDocument(LHtml);
    ASSERT_TRUE(ArbreHtmlCoherent(LDoc)) << ChaineVersUtf8(LHtml);
    // Laid out and painted at a few widths without failing.
    for (int32_t LLargeur : {1, 40, 300}) {
      TypeDrawErrors LErreurs;
      const TRect LTaille = LDoc.Draw(&LBitmap.Canvas(), TRect(0, 0, LLargeur, 0), {doCalcSize}, LErreurs);
      ASSERT_GE(LTaille.Height(), 0);
      LDoc.Draw(&LBitmap.Canvas(), TRect(0, 0, LLargeur, std::min(LTaille.Height(), 400)), {}, LErreurs);
    }
  }
}

}  // namespace
