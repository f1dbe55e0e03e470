/*
 * Converts between plain text and HTML, handles the marker that flags a text as HTML, and builds
 * small pieces of CSS and image tags. Towards HTML, text is escaped first and line breaks become
 * tags afterwards. Towards text, tags are removed in one pass before entities are decoded.
 * AjouterMarqueurHtml writes the marker and width that RetirerMarqueurHtml reads back, so the two
 * must keep the same layout.
 */
#include "TexteHtml.h"

#include "EchappementSgml.h"
#include "EntitesSgml.h"
#include "Format.h"
#include "LectureEntier.h"

namespace {

// Compared as prefixes with the six characters after "<", so "p" also matches a paragraph tag with
// attributes, and an entry longer than six characters could never match.
constexpr StringView CBalises[] = {u"br /", u"ol", u"/ol", u"ul", u"/ul", u"/li", u"p", u"/p", u"div", u"/div", u"br/"};

// AAncien must not be empty, or the search would never advance. Inserted text is not searched
// again.
String RemplacerTout(StringView ATexte, StringView AAncien, StringView ANouveau) {
  String LResultat;
  size_t LDebut = 0;
  for (size_t p = ATexte.find(AAncien); p != StringView::npos; p = ATexte.find(AAncien, LDebut)) {
    LResultat.append(ATexte.substr(LDebut, p - LDebut));
    LResultat.append(ANouveau);
    LDebut = p + AAncien.size();
  }
  LResultat.append(ATexte.substr(LDebut));
  return LResultat;
}

}  // namespace

const std::span<const StringView> CBalisesSautDeLigne{CBalises};

String TexteHtmlEchappe(StringView ATexte) { return EchapperCaracteresSgml(ATexte, true); }

String TexteAttributHtml(StringView ATexte) { return EchapperCaracteresSgml(ATexte, true); }

// Escaping comes first; done afterwards, it would escape the inserted break tags too.
String TexteVersHtml(StringView ATexte) { return RemplacerTout(TexteHtmlEchappe(ATexte), u"\r\n", u"<br />"); }

String TexteMultiligneVersHtml(StringView ATexte) {
  // With the CRs gone, CR LF and a lone LF both give a single break, while a lone CR vanishes.
  String LTexte = TexteHtmlEchappe(ATexte);
  ::SupprimerCaracteres(LTexte, u"\r");
  return RemplacerTout(LTexte, u"\n", u"<br />");
}

void SupprimerCaracteres(String& ATexte, StringView ACaracteres, bool AGarderEspacesRepetes) {
  // In place: what is kept moves down over what is dropped (the text's parser calls this on every
  // text between two tags; nothing is allocated).
  size_t w = 0;
  // The write index never passes the character being read, so nothing is overwritten before it has
  // been seen.
  for (const char16_t c : ATexte) {
    if (ACaracteres.find(c) != StringView::npos) continue;
    // Compared with the last character kept, not the last one read: two spaces separated only by
    // dropped characters also shrink to one.
    if (!AGarderEspacesRepetes && c == u' ' && w > 0 && ATexte[w - 1] == u' ') continue;
    ATexte[w++] = c;
  }
  ATexte.resize(w);
}

String CompacterEspaces(StringView ATexte) {
  String LTexte = Trim(ATexte);
  SupprimerCaracteres(LTexte, u"", false);
  return LTexte;
}

String HtmlVersTexte(StringView AHtml) { return HtmlVersTexteAvecBalises(AHtml, CBalisesSautDeLigne, u" "); }

String HtmlVersTexteAvecBalises(StringView AHtml, std::span<const StringView> ABalises, StringView ARemplacement) {
  // One pass into a new text (removing each tag in place moved the whole rest of the text: a text
  // of many tags took quadratic time). The replacement is not read again for tags.
  String LTexte;
  LTexte.reserve(AHtml.size());
  size_t LPosition = 0;
  for (;;) {
    const size_t LOuvrant = AHtml.find(u'<', LPosition);
    if (LOuvrant == StringView::npos) break;
    const size_t LFermant = AHtml.find(u'>', LOuvrant + 1);
    // A "<" that is never closed ends the pass, and the rest is kept as text.
    if (LFermant == StringView::npos) break;
    LTexte.append(AHtml.substr(LPosition, LOuvrant - LPosition));
    const StringView LDebutBalise = AHtml.substr(LOuvrant + 1, 6);
    bool LConnue = false;
    for (StringView b : ABalises)
      if (LDebutBalise.starts_with(b)) {
        LConnue = true;
        break;
      }
    const size_t LApres = AHtml.size() - 1 - LFermant;
    // The tag is measured without its closing bracket: "<br/>" counts 4, so its replacement may
    // have at most 3 characters. In "a<br/>bcdefgh" seven characters follow the tag, and one space
    // takes its place.
    if (LConnue && LApres >= 7 && ARemplacement.size() < LFermant - LOuvrant) LTexte.append(ARemplacement);
    LPosition = LFermant + 1;
  }
  LTexte.append(AHtml.substr(LPosition));
  // Decoded only after the tags are gone, so that an escaped "<" in the text is not taken for the
  // start of a tag.
  LTexte = DecoderEntitesNommees(LTexte, GetEntitesHtml(), false);
  // Done before Trim, which would otherwise leave no-break spaces at both ends.
  for (char16_t& c : LTexte)
    if (c == u'\u00A0') c = u' ';
  return Trim(LTexte);
}

String AjouterMarqueurHtml(StringView ATexte, int32_t ALargeur) {
  if (ATexte.empty()) return String();
  return String(CMarqueurHtml) + Format(u"[%d]", ALargeur) + String(ATexte);
}

bool EstTexteHtml(StringView ATexte) { return ATexte.starts_with(CMarqueurHtml); }

String RetirerMarqueurHtml(StringView ATexte, int32_t& ALargeur, int32_t ALargeurParDefaut) {
  // Set first, so that the early returns below also give a width.
  ALargeur = ALargeurParDefaut;
  if (!EstTexteHtml(ATexte)) return String(ATexte);
  StringView LReste = ATexte.substr(CMarqueurHtml.size());
  const size_t LFin = LReste.find(u']');
  if (!LReste.starts_with(u'[') || LFin == StringView::npos) return String(LReste);
  int64_t LValeur = 0;
  if (!TryTexteEnEntier64(LReste.substr(1, LFin - 1), LValeur) || LValeur < INT32_MIN || LValeur > INT32_MAX)
    LValeur = 0;
  // With a default of 100, "[640]abc" gives 640 and "[0]abc" gives 100; a number outside the
  // 32-bit range counts as 0 and also gives the default.
  ALargeur = LValeur == 0 ? ALargeurParDefaut : static_cast<int32_t>(LValeur);
  return String(LReste.substr(LFin + 1));
}

String TexteSansMarqueurHtml(StringView ATexte) {
  while (EstTexteHtml(ATexte)) ATexte.remove_prefix(CMarqueurHtml.size());
  // The loop removes repeated markers because taking off just one would expose the next. A
  // bracketed width after them stays in the text.
  return String(ATexte);
}

// CSS order starts at the top and turns clockwise: Left 1, Top 2, Right 3, Bottom 4 give "margin:
// 2px 3px 4px 1px;".
String StyleMarges(const TRect& AMarges, bool ACommeAttribut) {
  if (AMarges == TRect()) return String();
  String LStyle =
      Format(u"%s: %dpx %dpx %dpx %dpx;", u"margin", AMarges.Top, AMarges.Right, AMarges.Bottom, AMarges.Left);
  return ACommeAttribut ? Format(u"style=\"%s\"", LStyle) : LStyle;
}

String StylePoliceVersCss(TFontStyles AStyles) {
  if (AStyles.IsEmpty()) return Format(u"text-decoration:%s; font-weight: normal; font-style: normal;", u"none");
  // The weight is written even when not bold, so italic alone gives "font-weight:normal;
  // font-style:italic;".
  String LCss = Format(u"%s:%s;", u"font-weight", AStyles.Contains(fsBold) ? u"bold" : u"normal");
  if (AStyles.Contains(fsItalic)) LCss += u" " + Format(u"%s:%s;", u"font-style", u"italic");
  if (AStyles.Contains(fsUnderline)) LCss += u" " + Format(u"%s:%s;", u"text-decoration", u"underline");
  if (AStyles.Contains(fsStrikeOut)) LCss += u" " + Format(u"%s:%s;", u"text-decoration", u"line-through");
  return LCss;
}

String BaliseImageBase64(StringView ADonnees, int32_t ASource, const TRect& AMarges, StringView ATitre,
                         StringView AId) {
  // Each optional attribute brings its own trailing space, so an absent one leaves no gap of its
  // own.
  const String LId = AId.empty() ? String() : Format(u"id=\"%s\" ", AId);
  const String LTitre = ATitre.empty() ? String() : Format(u"title=\"%s\" ", TexteAttributHtml(ATitre));
  // The sign is tested before the cast, which would turn a negative number into a huge index; -1
  // therefore selects entry 0.
  const size_t LIndice =
      ASource >= 0 && static_cast<size_t>(ASource) < CSourcesImageHtml.size() ? static_cast<size_t>(ASource) : 0;
  return Format(u"<img %s%s%s src=\"%s%s\"/>", LId, LTitre, StyleMarges(AMarges, true), CSourcesImageHtml[LIndice],
                ADonnees);
}
