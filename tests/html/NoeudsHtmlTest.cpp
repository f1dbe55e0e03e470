// Nodes of the HTML engine: CSS declarations and attributes → fields, the
// inheritance of styles, the box model, and the line arithmetic of blocks.
#include <gtest/gtest.h>

#include <cmath>

#include "EnvironnementHtmlTest.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "html/CouleursCss.h"
#include "html/HtmlBlock.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

namespace {

// Checks what the nodes of the HTML engine hold after parsing and what they compute from it:
// fields filled by CSS declarations and attributes, styles taken from ancestors, box sizes, and
// the records that align lines. Noeud parses a snippet into a new FDoc, prepares it and answers
// one node; Trouver then picks other nodes of the same document. Tests of inherited styles call
// InheritStyles on a node before reading it, while zoom, font ratio and draw options are set
// directly on FDoc. A new call to Noeud destroys the previous document, so node pointers from
// before it are no longer valid.
class NoeudsHtml : public EnvironnementHtmlTest {
 protected:
  // Parses the text and answers the n-th node of the tag (in creation order).
  THtmlContent* Noeud(StringView AHtml, StringView ABalise, int ARang = 0) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(AHtml);
    FDoc->PrepareDocument();
    return Trouver(ABalise, ARang);
  }
  // ARang is decreased only when the tag matches, because && stops before it otherwise. Rank 0 is
  // therefore the first node of that tag and rank 1 the second, whatever other nodes stand between
  // them.
  THtmlContent* Trouver(StringView ABalise, int ARang = 0) {
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (n->TypeToString() == ABalise && ARang-- == 0) return n;
    // Marks the test as failed without stopping it. The document, itself a node, is answered in
    // place of null so that a caller reading a field at once does not dereference a null pointer.
    ADD_FAILURE() << "no node " << ChaineVersUtf8(ABalise);
    return FDoc.get();
  }
  std::unique_ptr<THtmlDocument> FDoc;
};

TEST_F(NoeudsHtml, DeclarationsCss) {
  struct Cas {
    const char* Nom;
    const char16_t* Style;
    std::function<void(THtmlContent&)> Verifier;
  };
  // Answers a copy of the four widths, since an auto return type drops references. The cases that
  // use it capture it by reference and run while it is still in scope.
  auto LBordure = [](THtmlContent& n) { return n.Rare().FBorderPixels; };
  // Four-sided values run top, right, bottom, left, in braces and by index: border-bottom fills
  // the third, padding-left the fourth. Points are turned into pixels for lengths (width: 12pt
  // gives 12 * 4 / 3 = 16), whereas a font size keeps its number and records its unit beside it.
  const Cas LCas[] = {
      {"deux_declarations", u"color:red;font-weight:bold",
       [](THtmlContent& n) {
         EXPECT_EQ(n.FColors[1], clRed);
         EXPECT_TRUE(n.FftStyles.Contains(fsBold));
         EXPECT_EQ(n.FFontWeight, fwBold);
       }},
      {"sans_deux_points", u"color red;font-weight bold",
       [](THtmlContent& n) {
         // Without a colon there is no declaration to apply, so the colour stays at clNone and the
         // weight is not set.
         EXPECT_EQ(n.FColors[1], clNone);
         EXPECT_FALSE(n.FftStyles.Contains(fsBold));
       }},
      {"police_premiere_famille", u"font-family: 'Segoe UI', Arial",
       [](THtmlContent& n) { EXPECT_EQ(n.FftName, u"segoe ui"); }},
      {"taille_points", u"font-size: 10pt",
       [](THtmlContent& n) {
         EXPECT_EQ(n.FftSize, 10);
         EXPECT_EQ(n.FFtUnit, puPt);
       }},
      {"taille_pixels_majuscules", u"font-size: 12PX",
       [](THtmlContent& n) {
         // The unit is recognised in capitals too, and the number is stored as written, next to
         // puPx.
         EXPECT_EQ(n.FftSize, 12);
         EXPECT_EQ(n.FFtUnit, puPx);
       }},
      {"taille_em_inconnue", u"font-size: 1.2em",
       [](THtmlContent& n) {
         EXPECT_EQ(n.FftSize, 8);  // inherited from the document before the declaration
         EXPECT_EQ(n.FFtUnit, puNotDefined);
       }},
      {"taille_espace_avant_point_virgule", u"font-size: 10pt ;",
       [](THtmlContent& n) { EXPECT_EQ(n.FFtUnit, puNotDefined); }},
      {"taille_mot_cle", u"font-size: x-large", [](THtmlContent& n) { EXPECT_EQ(n.FDeltaFtSize, 3); }},
      {"marges_sans_repetition", u"margin: 4px 8px",
       [](THtmlContent& n) {
         // Two values fill the first two sides in order, top and right, and the others stay at 0.
         // Only a lone value is copied to the four sides, as the next case shows.
         EXPECT_EQ(n.Rare().FMarginPixels, (TBorderPixels{4, 8, 0, 0}));
       }},
      {"marge_unique", u"margin: 5px",
       [](THtmlContent& n) {
         EXPECT_EQ(n.Rare().FMarginPixels, (TBorderPixels{5, 5, 5, 5}));
       }},
      {"marge_pourcent", u"margin-left: 10%", [](THtmlContent& n) { EXPECT_EQ(n.Rare().FMarginPerCent.Left, 10); }},
      {"bordure_sans_largeur", u"border: solid red",
       [&](THtmlContent& n) { EXPECT_EQ(LBordure(n), (TBorderPixels{})); }},
      {"bordure_largeur_couleur", u"border: 2px red",
       [&](THtmlContent& n) {
         // A width is enough to make a border: the style defaults to solid, and the one width and
         // colour go to the four sides. The case above, with a style and a colour but no width,
         // leaves no border.
         EXPECT_EQ(LBordure(n), (TBorderPixels{2, 2, 2, 2}));
         EXPECT_EQ(n.Rare().FBorderStyles[0], psSolid);
         EXPECT_EQ(n.Rare().FBorderColors[3], clRed);
       }},
      {"bordure_largeur_seule", u"border: 1px",
       [&](THtmlContent& n) {
         EXPECT_EQ(LBordure(n), (TBorderPixels{1, 1, 1, 1}));
         // With no colour given, the border takes the frame colour of the skin. The expected value
         // is asked from the same function, so the test does not depend on one theme's colour.
         EXPECT_EQ(n.Rare().FBorderColors[0], CouleurCadreSkin());
       }},
      {"bordure_pointillee", u"border: 3px dotted blue",
       [](THtmlContent& n) {
         EXPECT_EQ(n.Rare().FBorderStyles[2], psDot);
         EXPECT_EQ(n.Rare().FBorderColors[2], clBlue);
       }},
      {"bordure_cote", u"border-bottom: 2px dashed #00FF00",
       [&](THtmlContent& n) {
         // The side form touches its own side only: the bottom is index 2 in the widths, the
         // styles and the colours alike.
         EXPECT_EQ(LBordure(n), (TBorderPixels{0, 0, 2, 0}));
         EXPECT_EQ(n.Rare().FBorderStyles[2], psDash);
         EXPECT_EQ(n.Rare().FBorderColors[2], clLime);
       }},
      {"largeur_negative", u"width: -20px", [](THtmlContent& n) { EXPECT_EQ(n.FWidth, 20); }},
      {"largeur_pourcent", u"width: 50%",
       [](THtmlContent& n) {
         // Percentages and pixels have separate fields. The pixel width stays at 0, so a reader of
         // FWidth alone would take this node for one without a width.
         EXPECT_EQ(n.FWidthPerCent, 50);
         EXPECT_EQ(n.FWidth, 0);
       }},
      {"largeur_points", u"width: 12pt", [](THtmlContent& n) { EXPECT_EQ(n.FWidth, 16); }},
      {"interligne_facteur", u"line-height: 1.5",
       [](THtmlContent& n) {
         // line-height has three forms with a field for each: a bare number is a factor, "%" a
         // percentage, "px" a fixed height. A factor leaves the pixel height at 0; a decimal comma
         // is read like a point.
         EXPECT_DOUBLE_EQ(n.Rare().FLineHFactor, 1.5);
         EXPECT_EQ(n.Rare().FLineHeight, 0);
       }},
      {"interligne_virgule", u"line-height: 1,25",
       [](THtmlContent& n) { EXPECT_DOUBLE_EQ(n.Rare().FLineHFactor, 1.25); }},
      {"interligne_pourcent", u"line-height: 150%", [](THtmlContent& n) { EXPECT_EQ(n.Rare().FLineHPerCent, 150); }},
      {"interligne_pixels", u"line-height: 20px", [](THtmlContent& n) { EXPECT_EQ(n.Rare().FLineHeight, 20); }},
      {"rotation_modulo", u"transform: rotate(450deg)", [](THtmlContent& n) { EXPECT_EQ(n.FTextAngle, 90); }},
      {"rotation_negative", u"transform: rotate(-45deg)", [](THtmlContent& n) { EXPECT_EQ(n.FTextAngle, -45); }},
      {"ombre", u"text-shadow: 1px 2px red",
       [](THtmlContent& n) {
         // A shadow is kept as a state, two offsets and a colour. The value "none" is recorded as
         // SetOff, not left unset, as the next case checks.
         EXPECT_EQ(n.FShadowText, TypeOnOffNot::SetOn);
         EXPECT_EQ(n.Rare().FShadowSize, (TSize{1, 2}));
         EXPECT_EQ(n.Rare().FShadowClr, clRed);
       }},
      {"sans_ombre", u"text-shadow: none", [](THtmlContent& n) { EXPECT_EQ(n.FShadowText, TypeOnOffNot::SetOff); }},
      {"decoration", u"text-decoration: underline",
       [](THtmlContent& n) {
         // An underline is recorded twice, in the font styles and in the set of decorations; both
         // have to be kept in step.
         EXPECT_TRUE(n.FftStyles.Contains(fsUnderline));
         EXPECT_EQ(n.FTextDeco, (TypeTextDecorations{tdUnderline}));
       }},
      {"graisse_numerique", u"font-weight: 700", [](THtmlContent& n) { EXPECT_TRUE(n.FftStyles.Contains(fsBold)); }},
      {"italique", u"font-style: oblique", [](THtmlContent& n) { EXPECT_TRUE(n.FftStyles.Contains(fsItalic)); }},
      {"alignement", u"text-align: justify", [](THtmlContent& n) { EXPECT_EQ(n.FHAlign, haJustify); }},
      {"alignement_vertical_middle_inconnu", u"vertical-align: middle",
       [](THtmlContent& n) { EXPECT_EQ(n.FVAlign, vaInherit); }},
      {"debordements", u"overflow: hidden; text-overflow: clip; white-space: nowrap",
       [](THtmlContent& n) {
         EXPECT_EQ(n.FOverflowAttribute, oaHidden);
         EXPECT_EQ(n.FTxtOverflowAttribute, toaClip);
         EXPECT_EQ(n.FWhiteSpace, whsNoWrap);
       }},
      {"puces", u"list-style-type: square",
       [](THtmlContent& n) { EXPECT_EQ(n.FUlAttribute, TypeUlAttribute::Square); }},
      {"fond", u"background-color: rgb(1,2,3)", [](THtmlContent& n) { EXPECT_EQ(n.GetColorBack(), RGB(1, 2, 3)); }},
      {"rayon", u"border-radius: 4px", [](THtmlContent& n) { EXPECT_EQ(n.Rare().FBorderRadius, 4); }},
      {"contour", u"outline: 2px dashed blue",
       [](THtmlContent& n) {
         // An outline is parsed like a border but kept in fields of its own, so a node can carry
         // both.
         EXPECT_EQ(n.Rare().FOutlinePixels, (TBorderPixels{2, 2, 2, 2}));
         EXPECT_EQ(n.Rare().FOutlineStyles[0], psDash);
         EXPECT_EQ(n.Rare().FOutlineColors[0], clBlue);
       }},
      {"remplissage_cotes", u"padding: 1px 2px 3px 4px; padding-left: 9px",
       [](THtmlContent& n) {
         // Declarations apply in the order they are written: the short form gives 1, 2, 3, 4, then
         // padding-left replaces the fourth value only, 4 becoming 9.
         EXPECT_EQ(n.Rare().FPaddingPixels, (TBorderPixels{1, 2, 3, 9}));
       }},
      {"majuscules_propriete_et_valeur", u"COLOR: RED", [](THtmlContent& n) { EXPECT_EQ(n.FColors[1], clRed); }},
  };
  for (const Cas& c : LCas) {
    // The expectations sit in the lambdas above, so a failure there would not say which row was
    // running; the trace adds the case's name.
    SCOPED_TRACE(c.Nom);
    // The style is placed between double quotes, so a case has to use single quotes inside its
    // text, as the font family does.
    c.Verifier(*Noeud(u"<div style=\"" + String(c.Style) + u"\">x</div>", u"div"));
  }
}

TEST_F(NoeudsHtml, Attributs) {
  // Attribute names in any case; a single-quoted value ends the list.
  EXPECT_EQ(Noeud(u"<div ID=\"a\" title=\"t\">x</div>", u"div")->Rare().FId, u"a");
  THtmlContent* d = Noeud(u"<div id='a' title=\"t\">x</div>", u"div");
  // The id itself is not kept either, and title is lost although it is correctly quoted, because
  // it comes after.
  EXPECT_EQ(d->Rare().FId, u"");
  EXPECT_EQ(d->Rare().FTitle, u"");
  // Text after the closing quote is not part of the value; the scan goes on inside unknown values.
  d = Noeud(u"<div style=\"color:red\" x-data=\"a id=\"b\" hidden>x</div>", u"div");
  EXPECT_EQ(d->FColors[1], clRed);
  // hidden has no value and stands after the unbalanced quotes of x-data, yet it is still read.
  EXPECT_TRUE(d->FHidden);
  d = Noeud(u"<div title=\"a &amp; b\" tag=\"42\" class=\"c\" onclick=\"f()\">x</div>", u"div");
  // The field keeps the entity as written; GetTitle decodes it when asked. Code that shows the
  // title has to go through the getter.
  EXPECT_EQ(d->Rare().FTitle, u"a &amp; b");
  EXPECT_EQ(d->GetTitle(), u"a & b");
  EXPECT_EQ(d->Rare().FNodeTag, 42);
  EXPECT_EQ(d->Rare().FClass, u"c");
  EXPECT_EQ(d->Rare().FOnClick, u"f()");
  // tobject is a key, never a pointer.
  d = Noeud(u"<div tobject=\"DEADBEEF\">x</div>", u"div");
  // The text is read as a hexadecimal number.
  EXPECT_EQ(d->Rare().FNodeData, 0xDEADBEEFu);
  // A tag that is not a number stops the parse with the nodes made so far.
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<p>a</p><div tag=\"x\">b</div><p>c</p>");
  EXPECT_TRUE(LDoc.PrepareDocument());
  // The three nodes are the first p, its text and the div whose tag could not be read. The div's
  // own text and the second p are not made, and PrepareDocument still answers true.
  EXPECT_EQ(LDoc.FlatChildNodes().size(), 3u);
  // border gives solid frame-coloured borders scaled by the canvas font ratio.
  d = Noeud(u"<table border=\"2\"><tr><td>x</td></tr></table>", u"table");
  EXPECT_EQ(d->Rare().FBorderPixels, (TBorderPixels{2, 2, 2, 2}));
  EXPECT_EQ(d->Rare().FBorderStyles[1], psSolid);
  // class calls the document's decoder.
  THtmlDocument LAvecClasse;
  String LVue;
  // Set before PrepareDocument, since that is the call during which the class is decoded. The
  // decoder receives the node itself and can style it directly, here with a background.
  LAvecClasse.OnDecodeClass = [&](StringView AClasse, THtmlContent* n) {
    LVue = String(AClasse);
    n->SetColorBack(clYellow);
  };
  LAvecClasse.SetHTMLString(u"<span class=\"alerte\">x</span>");
  LAvecClasse.PrepareDocument();
  EXPECT_EQ(LVue, u"alerte");
  EXPECT_EQ(LAvecClasse.FlatChildNodes()[0]->GetColorBack(), clYellow);
}

TEST_F(NoeudsHtml, NoeudsEnLigne) {
  // style is read on span, not on b.
  auto* b = Noeud(u"<b style=\"color:red\">x</b>", u"b");
  EXPECT_EQ(b->FColors[1], clNone);
  EXPECT_TRUE(b->FftStyles.Contains(fsBold));
  EXPECT_EQ(Noeud(u"<span style=\"color:red\">x</span>", u"span")->FColors[1], clRed);
  // A check box aligns right unless told.
  EXPECT_EQ(Noeud(u"<input type=\"checkbox\">", u"input")->FHAlign, haRight);
  // An explicit alignment replaces the check box's default whether style comes before or after
  // type, so the default cannot simply be applied at the moment type is read.
  EXPECT_EQ(Noeud(u"<input style=\"text-align:left\" type=\"checkbox\">", u"input")->FHAlign, haLeft);
  EXPECT_EQ(Noeud(u"<input type=\"checkbox\" style=\"text-align:left\">", u"input")->FHAlign, haLeft);
  // An unknown type keeps haInherit: the alignment to the right belongs to the check box, not to
  // inputs in general.
  EXPECT_EQ(Noeud(u"<input type=\"bidule\">", u"input")->FHAlign, haInherit);
  // Links.
  auto* a = Noeud(u"<a href=\"#ici\">x</a>", u"a");
  EXPECT_TRUE(a->FftStyles.Contains(fsUnderline));
  EXPECT_EQ(a->FColors[1], FDoc->CouleurTexteDesactive());
  EXPECT_EQ(a->FURL, u"#ici");
  // This link differs from the first by its target and by its class at once, so a change in how
  // either is treated can show up here.
  a = Noeud(u"<a href=\"http://x/?a=1&amp;b=2\" class=\"over\">x</a>", u"a");
  EXPECT_FALSE(a->FftStyles.Contains(fsUnderline));
  EXPECT_EQ(a->FColors[1], CCouleurLien);
  // The entity in a link's target is decoded during the parse, whereas FTitle keeps its own as
  // written.
  EXPECT_EQ(a->FURL, u"http://x/?a=1&b=2");
  // The text of a link knows its target.
  EXPECT_EQ(Trouver(u"txt")->FURL, u"http://x/?a=1&b=2");
  // maxlength cuts the value.
  auto* i = Noeud(u"<input maxlength=\"3\" value=\"abcdef\">", u"input")->CommeEnLigne();
  EXPECT_EQ(i->GetValue(), u"abc");
  i = Noeud(u"<input maxlength=\"0\" value=\"abcdef\">", u"input")->CommeEnLigne();
  // A maxlength of 0 means no limit, not an empty value.
  EXPECT_EQ(i->GetValue(), u"abcdef");
  // Setters act on inputs, on a change only.
  EXPECT_FALSE(i->FContentModified);
  i->SetValue(u"abcdef");
  EXPECT_FALSE(i->FContentModified);
  i->SetChecked(true);
  // The mark says that the state on screen is out of date. ReDrawNode clears it after painting the
  // node again.
  EXPECT_TRUE(i->FContentModified);
  auto* s = Noeud(u"<span>x</span>", u"span")->CommeEnLigne();
  s->SetChecked(true);
  EXPECT_FALSE(s->FChecked);
  // Text with two spaces and a tab between two letters keeps one space.
  auto* t = Noeud(u"<span>x</span>", u"txt")->CommeEnLigne();
  t->SetClearText(u"a  \tb");
  EXPECT_EQ(t->FClearText, u"a b");
  // A textarea refuses a span and takes text; its text is replaced by SetClearText.
  auto* ta = Noeud(u"<textarea rows=\"3\" cols=\"20\">ab</textarea>", u"textarea")->CommeEnLigne();
  // A refused child is answered as null, so code that adds children has to test the result.
  EXPECT_EQ(ta->AddInlineChild(hiSpan), nullptr);
  EXPECT_EQ(ta->Champ().FRows, 3);
  EXPECT_EQ(ta->GetClearText(), u"ab");
  ta->SetClearText(u"un\r\ndeux\tx");
  // A textarea keeps its line breaks, unlike ordinary text, and drops a tab without putting a
  // space in its place: "deux\tx" becomes "deuxx".
  EXPECT_EQ(ta->GetClearText(), u"un\r\ndeuxx");
  // Still two nodes, the textarea and its one text: setting the text must not leave the old text
  // node beside a new one.
  EXPECT_EQ(FDoc->FlatChildNodes().size(), 2u);
  // A span's text is its descendants'.
  EXPECT_EQ(Noeud(u"<span>a<b>b</b>c</span>", u"span")->CommeEnLigne()->GetClearText(), u"abc");
  // Tag defaults.
  EXPECT_EQ(Noeud(u"<sub>x</sub>", u"sub")->FVAlign, vaAlignBottom);
  // A TColor stores blue, green, red from the high byte down, so 0x00FFFF is full red and full
  // green: yellow.
  EXPECT_EQ(Noeud(u"<mark>x</mark>", u"mark")->GetColorBack(), 0x00FFFF);
  EXPECT_EQ(Noeud(u"<code>x</code>", u"code")->FftName, u"Courier New");
  // Compares the whole set, so a further style added by the tag would fail here, where Contains
  // would let it pass.
  EXPECT_EQ(Noeud(u"<del>x</del>", u"del")->FftStyles, (TFontStyles{fsStrikeOut}));
  EXPECT_EQ(Noeud(u"<input>", u"input")->Rare().FBorderPixels, (TBorderPixels{1, 1, 1, 1}));
  EXPECT_EQ(Noeud(u"<hr>", u"hr")->FColors[2], cl3DDkShadow);
  // Glyph-font tag.
  auto* g = Noeud(u"<tessfont tesscode=\"&#xF00C;\" tesssup=\"fsCheckAll\" tesssupclr=\"fcRed\"/>", u"tessfont")
                ->CommeEnLigne();
  // The code is the first character of the value. The entity is not decoded, so that character is
  // the ampersand and not the glyph.
  EXPECT_EQ(g->FTessCode, u'&');  // attribute values are taken as written
  // With the character itself in the attribute, the glyph's code is kept. The names of the overlay
  // and of its colour are turned into enumeration values.
  g = Noeud(u"<tessfont tesscode=\"\uF00C\" tesssup=\"fsCheckAll\" tesssupclr=\"fcRed\"/>", u"tessfont")
          ->CommeEnLigne();
  EXPECT_EQ(g->FTessCode, 0xF00C);
  EXPECT_EQ(g->FTessSuperPos, fsCheckAll);
  EXPECT_EQ(g->FTessSupClr, fcRed);
  const TypeInfoChar LInfo = g->GetTessFontInfo(false);
  EXPECT_EQ(LInfo.GetCodeChar(), 0xF00C);
  EXPECT_EQ(LInfo.GetSuperposition(), fsCheckAll);
  g = Noeud(u"<tessfont tesscode=\"x\" tesssup=\"bidule\" tesssupclr=\"bidule\"/>", u"tessfont")->CommeEnLigne();
  // Names that are not known fall back to the "none" values, and the node is still made.
  EXPECT_EQ(g->FTessSuperPos, fsNone);
  EXPECT_EQ(g->FTessSupClr, fcNone);
}

TEST_F(NoeudsHtml, Heritage) {
  Noeud(u"<div style=\"font-family: verdana; font-size: 11pt; color: blue\"><p><span>x</span></p></div>", u"div");
  THtmlContent* t = Trouver(u"txt");
  // One call on the text is enough: it climbs through the span and the p up to the div, without
  // InheritStyles having been called on them first.
  t->InheritStyles();
  EXPECT_EQ(t->FftName, u"verdana");
  EXPECT_EQ(t->FftSize, 11);
  EXPECT_EQ(t->FColors[1], clBlue);
  // Nearest ancestor wins.
  Noeud(u"<div style=\"color: blue\"><span style=\"color: red\">x</span></div>", u"div");
  t = Trouver(u"txt");
  t->InheritStyles();
  EXPECT_EQ(t->FColors[1], clRed);
  // sub lowers the size step at each level.
  Noeud(u"<sub><sub>x</sub></sub>", u"sub");
  t = Trouver(u"txt");
  t->InheritStyles();
  // Unlike a colour, the size step is not taken from the nearest ancestor alone: the two subs add
  // up, and FCumulDeltaFtSize is set with the result.
  EXPECT_LT(t->FDeltaFtSize, -1);
  EXPECT_TRUE(t->FCumulDeltaFtSize);
  // pre gives the pre style; th makes bold.
  Noeud(u"<pre><span>x</span></pre>", u"pre");
  t = Trouver(u"txt");
  t->InheritStyles();
  EXPECT_TRUE(t->FPreStyle);
  // An input keeps its own font colour.
  Noeud(u"<div style=\"color:red\"><input></div>", u"div");
  Trouver(u"input")->InheritStyles();
  EXPECT_EQ(Trouver(u"input")->FColors[1], clNone);
  // Percent heights: relative to the nearest ancestor with a pixel height, dropped inside tables.
  Noeud(u"<div style=\"height: 200px\"><div style=\"height: 50%\">x</div></div>", u"div");
  THtmlContent* LInterieur = Trouver(u"div", 1);
  LInterieur->InheritStyles();
  EXPECT_EQ(LInterieur->Rare().FRelativeHCHeight, Trouver(u"div"));
  // Half of the outer div's 200 pixels. The rectangle passed in is 1000 high and plays no part,
  // which shows that FRelativeHCHeight is the reference.
  EXPECT_EQ(LInterieur->GetStyleSize(TRect(0, 0, 300, 1000), false).cy, 100);
  Noeud(u"<div style=\"height: 200px\"><table><tr><td><div style=\"height: 50%\">x</div></td></tr></table></div>",
        u"div");
  LInterieur = Trouver(u"div", 1);
  LInterieur->InheritStyles();
  EXPECT_EQ(LInterieur->Rare().FRelativeHCHeight, nullptr);
  // Inside a table the percentage itself is erased, not just left without a reference, so later
  // size computations see no height at all.
  EXPECT_EQ(LInterieur->FHeightPerCent, 0);
  // Inline backgrounds: from inline ancestors only, except for the glyph-font tag.
  Noeud(
      u"<table><tr><td style=\"background-color: #102030\"><span>x</span><tessfont tesscode=\"a\"/></td></tr></table>",
      u"td");
  THtmlContent* LSpan = Trouver(u"span");
  LSpan->InheritStyles();
  // The cell is a block, so its background does not go down into the span, which keeps clNone. The
  // glyph tag in the same cell does take the colour.
  EXPECT_EQ(LSpan->GetColorBack(), clNone);
  THtmlContent* LGlyphe = Trouver(u"tessfont");
  LGlyphe->InheritStyles();
  EXPECT_EQ(LGlyphe->GetColorBack(), RGB(0x10, 0x20, 0x30));
  Noeud(u"<span style=\"background-color: red\"><span>x</span></span>", u"span");
  LSpan = Trouver(u"span", 1);
  LSpan->InheritStyles();
  // Here the coloured ancestor is inline itself, so its background goes down to the inner span.
  EXPECT_EQ(LSpan->GetColorBack(), clRed);
}

TEST_F(NoeudsHtml, CouleursDesTables) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    const char16_t* Balise;
    TColor Attendu;
  };
  // A cell without a background takes the nearest one going up, its row's before its table's, and
  // its own wins over both. A th that finds none gets the panel colour, but a coloured row comes
  // before that default.
  const Cas LCas[] = {
      {"ligne",
       u"<table style=\"background-color: white\"><tr style=\"background-color: #EEEEEE\"><td>x</td></tr></table>",
       u"td", RGB(0xEE, 0xEE, 0xEE)},
      {"table", u"<table style=\"background-color: white\"><tr><td>x</td></tr></table>", u"td", clWhite},
      {"sans_couleur", u"<table><tr><td>x</td></tr></table>", u"td", clNone},
      {"propre",
       u"<table style=\"background-color: white\"><tr><td style=\"background-color: red\">x</td></tr></table>", u"td",
       clRed},
      {"entete_panneau", u"<table><tr><th>x</th></tr></table>", u"th", CouleurFondPanneau()},
      {"entete_ligne", u"<table><tr style=\"background-color: blue\"><th>x</th></tr></table>", u"th", clBlue},
  };
  for (const Cas& c : LCas) {
    THtmlContent* n = Noeud(c.Html, c.Balise);
    n->InheritStyles();
    EXPECT_EQ(n->GetColorBack(), c.Attendu) << c.Nom;
  }
  // A th takes the enabled text colour and is bold.
  THtmlContent* th = Noeud(u"<table><tr><th>x</th></tr></table>", u"th");
  th->InheritStyles();
  EXPECT_EQ(th->FColors[1], CouleurTexteSelonEtat(true));
  EXPECT_EQ(th->FHAlign, haCenter);
  Trouver(u"txt")->InheritStyles();
  // The bold is read on the text, not on the th: it reaches the text through inheritance, hence
  // the call on that node as well.
  EXPECT_TRUE(Trouver(u"txt")->FftStyles.Contains(fsBold));
  // Cells take their table's cellpadding, also when their own or their row's background ends the walk.
  for (const char16_t* LHtml :
       {u"<table cellpadding=\"4\"><tr><td>x</td></tr></table>",
        u"<table cellpadding=\"4\"><tr><td style=\"background-color: red\">x</td></tr></table>",
        u"<table cellpadding=\"4\"><tr style=\"background-color: red\"><td>x</td></tr></table>"}) {
    auto* td = Noeud(LHtml, u"td")->CommeBloc();
    td->InheritStyles();
    // The padding arrives with InheritStyles, not with the parse. The colour search may stop early
    // at the cell or its row, but the climb has to reach the table for the padding.
    EXPECT_EQ(td->FCellPadding, 4) << ChaineVersUtf8(LHtml);
    // Cell padding is in pixels, so a reference width of 0 does not reduce it, as it would a
    // percentage.
    EXPECT_EQ(td->PaddingLeft(0), 4);
  }
  // style on a caption is ignored; the caption is centred.
  THtmlContent* LLegende =
      Noeud(u"<table><caption style=\"color: red; text-align: left\">t</caption></table>", u"caption");
  EXPECT_EQ(LLegende->FColors[1], clNone);
  EXPECT_EQ(LLegende->FHAlign, haCenter);
}

TEST_F(NoeudsHtml, Blocs) {
  // rowspan and colspan: 1 or less is 0.
  auto* td = Noeud(u"<table><tr><td rowspan=\"1\" colspan=\"3\">x</td></tr></table>", u"td")->CommeBloc();
  EXPECT_EQ(td->FRowSpan, 0);
  EXPECT_EQ(td->FColSpan, 3);
  // Heading size steps and bold.
  const int32_t LPas[6] = {8, 6, 4, 2, 1, 0};
  for (int h = 1; h <= 6; ++h) {
    // The closing tag has no digit at any level; the checks bear on what the opening tag sets.
    THtmlContent* n =
        Noeud(u"<h" + Utf8VersChaine(std::to_string(h)) + u">x</h>", Utf8VersChaine("h" + std::to_string(h)));
    EXPECT_EQ(n->FDeltaFtSize, LPas[h - 1]) << h;
    EXPECT_EQ(n->FftStyles, (TFontStyles{fsBold}));
  }
  // Field set frame and paddings.
  THtmlContent* f = Noeud(u"<fieldset><legend>t</legend>x</fieldset>", u"fieldset");
  EXPECT_EQ(f->Rare().FBorderPixels, (TBorderPixels{1, 1, 1, 1}));
  // In side order: 7 at the top, none on the right, 7 at the bottom and on the left.
  EXPECT_EQ(f->Rare().FPaddingPixels, (TBorderPixels{7, 0, 7, 7}));
  EXPECT_EQ(f->Rare().FBorderColors[0], CouleurCadreSkin());
  // List types.
  EXPECT_EQ(Noeud(u"<ol type=\"I\"><li>x</li></ol>", u"ol")->FOlAttribute, TypeOlAttribute::RomanUpper);
  EXPECT_EQ(Noeud(u"<ul type=\"circle\"><li>x</li></ul>", u"ul")->FUlAttribute, TypeUlAttribute::Circle);
  // Drawing routines by tag.
  EXPECT_EQ(Noeud(u"<p>x</p>", u"p")->CommeBloc()->FDrawFunc, rdParagraphe);
  EXPECT_EQ(Trouver(u"txt")->CommeEnLigne()->FDrawFunc, rdTexte);
  // A cell names no drawing routine of its own, unlike the paragraph and the text above.
  EXPECT_EQ(Noeud(u"<table><tr><td>x</td></tr></table>", u"td")->CommeBloc()->FDrawFunc, rdAucune);
}

TEST_F(NoeudsHtml, LignesAlignees) {
  // The line ended at x = 120 in a content box 300 wide: right 180, centre 90.
  struct Cas {
    const char* Nom;
    const char16_t* Alignement;
    int32_t Mots;
    bool Derniere;
    TypeLineInfo Attendu;
  };
  // For the justified line, 5 words leave 4 gaps, and 180 / 4 = 45 pixels go to each. A last line
  // is not spread, and a single word has no gap to widen, which must not lead to a division by
  // zero.
  const Cas LCas[] = {
      {"droite", u"right", 1, false, {180, 0, 0, 0}},
      {"centre", u"center", 1, false, {90, 0, 0, 0}},
      {"justifie", u"justify", 5, false, {0, 45, 0, 0}},
      {"justifie_derniere_ligne", u"justify", 5, true, {0, 0, 0, 0}},
      {"justifie_un_mot", u"justify", 1, false, {0, 0, 0, 0}},
      {"gauche", u"left", 3, false, {0, 0, 0, 0}},
  };
  for (const Cas& c : LCas) {
    auto* p = Noeud(u"<p style=\"text-align: " + String(c.Alignement) + u"\">x</p>", u"p")->CommeBloc();
    auto* t = Trouver(u"txt")->CommeEnLigne();
    // AddLineInfo is exercised as in a measuring pass. Painting, further down, reads the records
    // that such a pass has left.
    FDoc->FDrawOptions = {doCalcSize};
    p->BeginLines();
    // The word count and the end-of-block flag are set by hand here, in place of the layout that
    // would find them, and must be in place before AddLineInfo uses them.
    p->FWordsCount = c.Mots;
    p->FEndingBlock = c.Derniere;
    p->AddLineInfo(t, TRect(0, 0, 300, 100), {120, 0});
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(p->FLinesInfo->size(), 1u) << c.Nom;
    const TypeLineInfo& l = p->FLinesInfo->front();
    EXPECT_EQ(l.LineOffsetX, c.Attendu.LineOffsetX) << c.Nom;
    EXPECT_EQ(l.WordSpacingX, c.Attendu.WordSpacingX) << c.Nom;
    // Recording a line also resets the word count, so the next line starts counting from 0.
    EXPECT_EQ(p->FWordsCount, 0);
  }
  // 5 words, 23 free pixels: 5 more after each word, and 3 of the gaps one more.
  auto* p = Noeud(u"<p style=\"text-align: justify\">x</p>", u"p")->CommeBloc();
  FDoc->FDrawOptions = {doCalcSize};
  p->BeginLines();
  p->FWordsCount = 5;
  p->AddLineInfo(Trouver(u"txt")->CommeEnLigne(), TRect(0, 0, 100, 100), {77, 0});
  EXPECT_EQ(p->FLinesInfo->front().WordSpacingX, 5);
  // 100 - 77 = 23 pixels over 4 gaps: 23 / 4 = 5, and the remainder of 3 is kept, so that 4 * 5 +
  // 3 fills the line exactly.
  EXPECT_EQ(p->FLinesInfo->front().LineModulo, 3);
  EXPECT_EQ(p->FLinesInfo->front().TmpLineModulo, 3);
  // Stands for a painting that has handed out the spare pixels. The reset copies LineModulo back
  // into TmpLineModulo, so that the next painting can spread them again.
  p->FLinesInfo->front().TmpLineModulo = 0;
  p->ResetLineModulos();
  EXPECT_EQ(p->FLinesInfo->front().TmpLineModulo, 3);
  // Reading while painting gives the offset and advances.
  FDoc->FDrawOptions = {};
  p->BeginLines();
  EXPECT_EQ(p->FLinesInfo->size(), 1u);
  // The answer has a word spacing of 0 although 5 was recorded above: this call hands over the
  // line's offset, not its spacing.
  EXPECT_EQ(p->NextLineInfo().WordSpacingX, 0);
  EXPECT_EQ(p->FLinesIndex, 1);
  // There is only one record, so this read is past the end. It answers an offset of 0 and still
  // advances the index, which can therefore exceed the size of the list.
  EXPECT_EQ(p->NextLineInfo().LineOffsetX, 0);
  EXPECT_EQ(p->FLinesIndex, 2);
}

TEST_F(NoeudsHtml, ModeleDeBoite) {
  THtmlContent* d = Noeud(u"<div style=\"margin-left: 10%; margin-top: 10%; width: 150px\">x</div>", u"div");
  // 10 percent of the reference width passed in, 250.
  EXPECT_EQ(d->MarginLeft(250), 25);
  // A vertical margin in percent has no reference here and counts for nothing.
  EXPECT_EQ(d->MarginTop(), 0);
  // The 150 pixels asked are held to the 100 of the rectangle.
  EXPECT_EQ(d->GetStyleSize(TRect(0, 0, 100, 50), false).cx, 100);
  d = Noeud(u"<div style=\"width: 0px\">x</div>", u"div");
  // With no usable width or height, the flag decides: true falls back to the rectangle, 110 - 10 =
  // 100 by 50, and false answers zeros.
  EXPECT_EQ(d->GetStyleSize(TRect(10, 0, 110, 50), true), (TSize{100, 50}));
  EXPECT_EQ(d->GetStyleSize(TRect(10, 0, 110, 50), false), (TSize{0, 0}));
  // Zoom and canvas ratio.
  FDoc->SetZoomFactor(2);
  EXPECT_EQ(d->RealSize(3), 6);
  EXPECT_EQ(d->RealDPISize(3), 6);
  FDoc->SetZoomFactor(1);
  FDoc->FCnvsFontRatio = 1.5f;
  EXPECT_EQ(d->RealSize(3), 3);
  // Only RealDPISize follows the font ratio, and it truncates: 3 * 1.5 = 4.5 gives 4. The zoom,
  // tested just before, acts on both functions.
  EXPECT_EQ(d->RealDPISize(3), 4);
  FDoc->FCnvsFontRatio = 1.0f;
  // Line heights from the nearest block.
  d = Noeud(u"<div style=\"line-height: 150%\"><span>x</span></div>", u"span");
  // A percentage applies to the text height alone: 150% of 20 is 30, and the spacing of 2 is not
  // added.
  EXPECT_EQ(d->GetLineHeight(20, 2), 30);
  d = Noeud(u"<div style=\"line-height: 1.5\"><span>x</span></div>", u"span");
  // A factor applies to the height with its spacing: (20 + 2) * 1.5 = 33. The factor 1.5 and 150%
  // are therefore not interchangeable.
  EXPECT_EQ(d->GetLineHeight(20, 2), 33);
  d = Noeud(u"<div style=\"line-height: 7px\"><span>x</span></div>", u"span");
  // A pixel height is taken as it is, even when lower than the text.
  EXPECT_EQ(d->GetLineHeight(20, 2), 7);
  d = Noeud(u"<div><span>x</span></div>", u"span");
  // Without a line-height, the text height and the spacing are added: 20 + 2.
  EXPECT_EQ(d->GetLineHeight(20, 2), 22);
  // Paddings: horizontal percentages of the reference, vertical pixels unzoomed.
  d = Noeud(u"<div style=\"padding: 10% 4px 6px 20%\">x</div>", u"div");
  // 20 percent of the reference 200. The right side, in pixels, ignores that reference but follows
  // the zoom, 4 becoming 8 below.
  EXPECT_EQ(d->PaddingLeft(200), 40);
  EXPECT_EQ(d->PaddingRight(200), 4);
  EXPECT_EQ(d->PaddingBottom(), 6);
  FDoc->SetZoomFactor(2);
  EXPECT_EQ(d->PaddingBottom(), 6);
  EXPECT_EQ(d->PaddingRight(200), 8);
  // Lost bottom: padding + border + margin.
  d = Noeud(u"<div style=\"padding-bottom: 3px; border: 2px solid; margin-bottom: 5px\">x</div>", u"div");
  EXPECT_EQ(d->LostBottom(), 10);
  // Clipping.
  EXPECT_FALSE(d->ClipsContent());
  d = Noeud(u"<div style=\"overflow: hidden; height: 20px\">x</div>", u"div");
  EXPECT_TRUE(d->ClipsContent());
  // The content rectangle of a block.
  d = Noeud(
      u"<div style=\"margin: 1px 2px 3px 4px; padding: 5px 6px 7px 8px; border: 1px solid; width: 100px\">x</div>",
      u"div");
  const TRect LContenu = d->CommeBloc()->GetContentRect(TRect(0, 0, 300, 200), {0, 10});
  // Left is 13 and top is 17, where 10 comes from the position passed in. The right edge is 13 +
  // 100 - 1 = 112, and the bottom stays at the rectangle's 200 because no height is set.
  EXPECT_EQ(LContenu, TRect(4 + 8 + 1, 1 + 10 + 5 + 1, 4 + 8 + 1 + 100 - 1, 200));
  // Inline borders never pass the line spacing.
  d = Noeud(u"<span style=\"border: 9px solid\">x</span>", u"span");
  // The 9 pixels asked are held to 6, the default spacing between lines, so that a border does not
  // run into the next line.
  EXPECT_EQ(d->BorderSize(), 6);
  // MulDiv rounds half away from zero.
  EXPECT_EQ(MulDiv(5, 50, 100), 3);
  EXPECT_EQ(MulDiv(-5, 50, 100), -3);
  // A zero divisor answers 0, where the Windows function of the same name answers -1.
  EXPECT_EQ(MulDiv(7, 1, 0), 0);
}

TEST_F(NoeudsHtml, LecteursDeValeurs) {
  THtmlContent* d = Noeud(u"<div>x</div>", u"div");
  struct Cas {
    const char* Nom;
    const char16_t* Texte;
    int32_t Base;
    int32_t Attendu;
  };
  // The leading number is read and a unit after it is passed over. The base serves for percentages
  // only (50% of 300 is 150), and text without a number gives 0.
  const Cas LCas[] = {
      {"nombre", u"12", 0, 12},       {"unite", u"12px", 0, 12},
      {"pourcent", u"50%", 300, 150}, {"negatif_pourcent", u"-10%", 300, -30},
      {"lettres", u"auto", 0, 0},     {"negatif", u"-7px", 0, -7},
  };
  for (const Cas& c : LCas) EXPECT_EQ(d->ParseInteger(c.Texte, c.Base), c.Attendu) << c.Nom;
  EXPECT_EQ(THtmlContent::ParseUnit(u"12px"), puPx);
  EXPECT_EQ(THtmlContent::ParseUnit(u"12PT"), puPt);
  EXPECT_EQ(THtmlContent::ParseUnit(u"12"), puNotDefined);
  // The unit has to follow the number directly: a space between them leaves it undefined.
  EXPECT_EQ(THtmlContent::ParseUnit(u"12 px"), puNotDefined);
  EXPECT_EQ(THtmlContent::ParseUnit(u"1.2em"), puNotDefined);
  // Text that is not a number gives a factor of 0 and raises no error.
  EXPECT_DOUBLE_EQ(THtmlContent::ParseFactor(u"abc"), 0);
  // Starts from a value that the call should replace, so the check below proves that the style was
  // really written.
  TPenStyle LStyle = psClear;
  EXPECT_TRUE(THtmlContent::ParseBorderStyle(u"groove", LStyle));
  // A known style without a pen of its own is drawn solid. An unknown word answers false, which
  // lets the caller tell it from a style.
  EXPECT_EQ(LStyle, psSolid);
  EXPECT_FALSE(THtmlContent::ParseBorderStyle(u"wavy", LStyle));
}

TEST_F(NoeudsHtml, LongueursHorsBornesTenuesAvantToutCalcul) {
  // Lengths, spans, sizes and factors far beyond any page: each is held within its bound when read,
  // and the document is laid out (narrow and wide) without a conversion leaving the integers.
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    const char16_t* Balise;
    int Rang;
    std::function<void(THtmlContent&)> Verifier;
  };
  // 99999999999 does not fit in 32 bits, so the bound has to be applied before the value is
  // stored. Points are held first and converted afterwards, so a width can reach 4/3 of the bound.
  // The smallest integer has no positive counterpart, so it must be held before its sign is
  // dropped.
  const Cas LCas[] = {
      {"largeur_pourcent", u"<div style=\"width:99999999999%\">x</div>", u"div", 0,
       [](THtmlContent& n) { EXPECT_EQ(n.FWidthPerCent, CValeurHtmlMax); }},
      {"hauteur_pourcent", u"<div style=\"height:2000000px\"><div style=\"height:99999999999%\">x</div></div>", u"div",
       1, [](THtmlContent& n) { EXPECT_EQ(n.FHeightPerCent, CValeurHtmlMax); }},
      {"largeur_points", u"<div style=\"width:99999999999pt\">x</div>", u"div", 0,
       [](THtmlContent& n) { EXPECT_EQ(n.FWidth, CValeurHtmlMax * 4 / 3); }},
      {"marge_negative", u"<div style=\"margin-left:-99999999999px\">x</div>", u"div", 0,
       [](THtmlContent& n) { EXPECT_EQ(n.Rare().FMarginPixels[3], -CValeurHtmlMax); }},
      {"plus_petit_entier", u"<div style=\"width:-2147483648px\">x</div>", u"div", 0,
       [](THtmlContent& n) { EXPECT_EQ(n.FWidth, CValeurHtmlMax); }},
      {"taille_police", u"<span style=\"font-size:99999999999pt\">x</span>", u"span", 0,
       [](THtmlContent& n) { EXPECT_EQ(n.FftSize, CValeurHtmlMax); }},
      {"interligne_facteur", u"<div style=\"line-height:1e300\">x</div>", u"div", 0,
       [](THtmlContent& n) { EXPECT_DOUBLE_EQ(n.Rare().FLineHFactor, CFacteurHtmlMax); }},
      {"bordure", u"<table border=\"99999999999\"><tr><td>x</td></tr></table>", u"table", 0,
       [](THtmlContent& n) { EXPECT_EQ(n.Rare().FBorderPixels[0], CValeurHtmlMax); }},
      {"colspan", u"<table><tr><td colspan=\"99999999999\">x</td></tr></table>", u"td", 0,
       [](THtmlContent& n) { EXPECT_LE(n.CommeBloc()->FColSpan, CColSpanHtmlMax); }},
      {"rowspan", u"<table><tr><td rowspan=\"-99999999999\">x</td></tr></table>", u"td", 0,
       [](THtmlContent& n) { EXPECT_LE(n.CommeBloc()->FRowSpan, CRowSpanHtmlMax); }},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    c.Verifier(*Noeud(c.Html, c.Balise, c.Rang));
    // One pixel is enough: doCalcSize measures and needs no room to paint.
    TBitmap LBitmap(1, 1);
    // At a width of 1 << 30, multiplying by a mere 2 already passes the largest 32-bit integer.
    // The loop has no expectation of its own: each layout has to run to its end.
    for (int32_t LLargeur : {7, 300, 1 << 30}) {
      TypeDrawErrors LErreurs;
      FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, LLargeur, 0), {doCalcSize}, LErreurs);
    }
  }
  EXPECT_EQ(LongueurHtml(6.3e9), 1 << 26);
  // The bound is symmetrical. It has to be applied to the floating value, because converting a
  // number that large to an integer is undefined.
  EXPECT_EQ(LongueurHtml(-1e300), -(1 << 26));
  // NaN compares false with both bounds, so it needs a rule of its own, and it becomes 0.
  EXPECT_EQ(LongueurHtml(std::nan("")), 0);
  // Fractions are cut towards zero, so this is -12 and not -13.
  EXPECT_EQ(LongueurHtml(-12.9), -12);
}

TEST_F(NoeudsHtml, TextesDeDebogage) {
  THtmlContent* d =
      Noeud(u"<div id=\"z\" style=\"margin: 1px 2px 3px 4px; width: 30%; text-align: center\">x</div>", u"div");
  const String LInfos = d->InfosToString();
  // The dump writes left, top, right, bottom, which is not the order of the CSS text: a left
  // margin of 4 comes first.
  EXPECT_NE(LInfos.find(u"MargPx[4,1,2,3]"), String::npos) << ChaineVersUtf8(LInfos);
  EXPECT_NE(LInfos.find(u"width:30%"), String::npos);
  EXPECT_NE(LInfos.find(u"align: center"), String::npos);
  // What is not set is left out of the dump, so no border entry appears.
  EXPECT_EQ(LInfos.find(u"BordPx"), String::npos);
  EXPECT_NE(d->DebugLine(false).find(u"ID: z "), String::npos);
  // The path goes from the root down to the node, one tag per line, with three more spaces at each
  // level.
  EXPECT_EQ(Trouver(u"txt")->GetDepth(), u"<html>\r\n   <div>\r\n      <txt>");
  auto* i = Noeud(u"<input type=\"checkbox\" name=\"n\" value=\"v\" checked>", u"input");
  EXPECT_NE(i->InfosToString().find(u", name=n, value=v, checked=1, disabled=0"), String::npos);
  auto* a = Noeud(u"<a href=\"u\">lien</a>", u"txt");
  // Text inside a link shows the link's target after "@", then its own words.
  EXPECT_EQ(a->DebugLine(false), u"  => @u lien");
}

// A document at the node limit must stay far under a gigabyte (about 250 bytes a node with its
// texts and lists: bench_ParseurHtml, BM_MemoireParNoeud). Most nodes are inline (text runs and
// phrase tags): what few of them set lives apart, and the common fields are small.
TEST_F(NoeudsHtml, LesNoeudsRestentPetits) {
  // Upper bounds, not exact sizes. A field added to the nodes counts once per node of a document,
  // so one that is seldom set belongs in the records reached through FRare, FDessin or FChamp.
  EXPECT_LE(sizeof(THtmlInLine), 208u);
  EXPECT_LE(sizeof(THtmlBlock), 296u);
  // Nothing set apart for a text run or a phrase tag without attributes, nor by a measuring layout.
  Noeud(u"<p>un <b>deux</b> trois</p>", u"b");
  TBitmap LMesure(1, 1);
  TypeDrawErrors LErreurs;
  // Measures only, because even this pass must leave the separate records unallocated.
  FDoc->Draw(&LMesure.Canvas(), TRect(0, 0, 400, 0), {doCalcSize}, LErreurs);
  for (THtmlContent* n : FDoc->FlatChildNodes()) {
    // Tests the pointer itself and not Rare(), which gives a record to read even where the node
    // has set nothing.
    EXPECT_FALSE(n->FRare) << ChaineVersUtf8(n->TypeToString());
    EXPECT_FALSE(n->FDessin) << ChaineVersUtf8(n->TypeToString());
    if (THtmlInLine* e = n->CommeEnLigne()) {
      EXPECT_FALSE(e->FChamp);
    }
  }
  // A node inside a link shares the link's target, whose text is kept once.
  THtmlContent* LTexte = Noeud(u"<a href=\"#ici\">lien <b>gras</b></a>", u"txt", 1);
  EXPECT_EQ(LTexte->GetURL(), u"#ici");
  // Compares the addresses of the characters: equal text in two copies would fail.
  EXPECT_EQ(LTexte->FURL.data(), Trouver(u"a")->FURL.data());
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

#include <set>
namespace {
// Nodes come from the pool in the sanitizer build too; a node's slot is
// poisoned from its deletion until the pool hands it out again, so a use after
// free is reported.
TEST_F(NoeudsHtml, LesEmplacementsLibresDuPoolSontEmpoisonnes) {
  // The same text is parsed twice, so the second parse asks the pool for the same kinds of nodes
  // as those the first one gave back.
  const StringView LHtml = u"<p>un <b>deux</b></p><p>trois</p>";
  // Collects the addresses of the document and its nodes as plain pointers, which can be kept
  // after the nodes are gone. Through the captured this, it reads whichever document FDoc holds
  // when it is called.
  auto Emplacements = [this] {
    std::set<const void*> r{FDoc.get()};
    for (THtmlContent* n : FDoc->FlatChildNodes()) r.insert(n);
    return r;
  };
  Noeud(LHtml, u"p");
  // Taken before the reset: afterwards the list of nodes no longer exists.
  const std::set<const void*> LAvant = Emplacements();
  for (const void* p : LAvant) EXPECT_FALSE(__asan_address_is_poisoned(p));
  FDoc.reset();  // every node goes back to the pool
  // Asks the sanitizer about the address without reading the memory, which would itself be
  // reported as an error.
  for (const void* p : LAvant) EXPECT_TRUE(__asan_address_is_poisoned(p));
  Noeud(LHtml, u"p");
  // The second document may also use new addresses, so only those seen before are checked. The
  // count makes sure there was at least one; otherwise the loop would pass without testing
  // anything.
  size_t LRepris = 0;
  for (const void* p : Emplacements())
    if (LAvant.count(p)) {
      ++LRepris;
      EXPECT_FALSE(__asan_address_is_poisoned(p));
    }
  EXPECT_GT(LRepris, 0u);  // the pool hands freed slots out again, where the heap's quarantine would not
}
}  // namespace
#endif
