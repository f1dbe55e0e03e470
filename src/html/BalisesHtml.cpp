/*
 * Builds the text of a glyph-font tag from a character's description. The attributes are assembled
 * first, leaving out those at their default, then wrapped in the tag; the shortest form describes
 * a plain character from its code and colour and takes the same path.
 */
#include "BalisesHtml.h"

#include "CouleursCss.h"
#include "VocabulaireHtml.h"
#include "base/Format.h"
#include "base/TexteHtml.h"

using namespace vocabulaire_html;

String AttributsTessFont(const TypeInfoChar& AInfo, StringView ATitre, int32_t ATaillePolice, StringView AStyle) {
  String LAttributs;
  if (!ATitre.empty()) LAttributs += Format(u"title=\"%s\" ", TexteAttributHtml(ATitre));
  // An overlay text takes precedence: the overlay glyph is written only when that text is empty.
  if (!AInfo.GetSuperpositionText().empty())
    LAttributs += Format(u"%s=\"%s\" ", CAttributs[attTessSupTxt], TexteAttributHtml(AInfo.GetSuperpositionText()));
  else if (AInfo.GetSuperposition() != fsNone)
    LAttributs += Format(u"%s=\"%s\" ", CAttributs[attTessSup], NomSuperposition(AInfo.GetSuperposition()));
  String LStyle;
  // A size of 0 writes no font-size, leaving the size to the context.
  if (ATaillePolice != 0) LStyle += Format(u"font-size: %dpt;", ATaillePolice);
  if (AInfo.FontColor != clNone) LStyle += Format(u"color: %s; ", CouleurVersHtml(AInfo.FontColor));
  if (AInfo.GetSupVAlign() != taAlignTop)
    LStyle += Format(u"%s: %s;", CProprietesCss[cssVerticalAlign],
                     CAlignementsV[static_cast<size_t>(AlignementVDepuisGlyphe(AInfo.GetSupVAlign()))]);
  if (AInfo.BkgColor != clNone)
    LStyle += Format(u"%s: %s;", CProprietesCss[cssBackgroundColor], CouleurVersHtml(AInfo.BkgColor));
  // AStyle follows the generated properties, so under CSS rules its value wins for a repeated
  // property. It goes in as given, and a double quote in it would end the attribute.
  return Format(u"%s%s=\"%s\" style=\"%s%s\"", LAttributs, CAttributs[attTessCode], String(1, AInfo.GetCodeChar()),
                LStyle, AStyle);
}

String BaliseTessFontInfo(const TypeInfoChar& AInfo, StringView ATitre, int32_t ATaillePolice, StringView AStyle,
                          StringView AAttributs) {
  return Format(u"<%s %s %s/>", CBalisesEnLigne[static_cast<size_t>(hiTessFont)],
                AttributsTessFont(AInfo, ATitre, ATaillePolice, AStyle), AAttributs);
}

String BaliseHtmlTessFont(TypeCodeChar ACode, TColor ACouleur, StringView ATitre, int32_t ATaillePolice,
                          StringView AStyle) {
  return BaliseTessFontInfo(TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rNormal), ATitre, ATaillePolice,
                            AStyle, u"");
}
