// Producing and reading the HTML of our engine without drawing anything: escaping
// plain text, the private marker that flags a caption or cell text as HTML, the
// conversion of HTML back to plain text, and small CSS declaration builders.
//
// A caption, hint or cell text that begins with the marker "<orvikhtml!>" is
// drawn as HTML; any other text is drawn as it is. Code that puts text from
// outside (a server, a user, a file) into such a text escapes it
// (`TexteHtmlEchappe`) or, when it stays plain, passes it through
// `TexteSansMarqueurHtml`, so that it is never taken for HTML.
//
//   AjouterMarqueurHtml(u"<b>" + TexteHtmlEchappe(LNom) + u"</b>", 640)
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Chaine.h"
#include "TypesGraphiques.h"

inline constexpr StringView CMarqueurHtml = u"<orvikhtml!>";

// The inline image sources our engine reads, by image-source number (png, jpg,
// gif, tiff, bmp, x-wmf, x-emf).
inline constexpr std::array<StringView, 7> CSourcesImageHtml = {
    u"data:image/png;base64,", u"data:image/jpg;base64,",   u"data:image/gif;base64,",  u"data:image/tiff;base64,",
    u"data:image/bmp;base64,", u"data:image/x-wmf;base64,", u"data:image/x-emf;base64,"};
// The attribute that names a picture of the shared image cache.
inline constexpr StringView CAttributResourceId = u"resourceid";

// EchapperCaracteresSgml with double quotes.
String TexteHtmlEchappe(StringView ATexte);
// The same, for title attributes.
String TexteAttributHtml(StringView ATexte);
// Escaped, then every CR LF pair becomes "<br />".
String TexteVersHtml(StringView ATexte);
// Escaped, then every CR removed and every LF made "<br />".
String TexteMultiligneVersHtml(StringView ATexte);

// Deletes every character of ACaracteres; unless AGarderEspacesRepetes, also
// every space that follows a kept space (runs of spaces shrink to one).
void SupprimerCaracteres(String& ATexte, StringView ACaracteres, bool AGarderEspacesRepetes);
// Trimmed (characters up to U+0020), every run of spaces shrunk to one space.
String CompacterEspaces(StringView ATexte);

// The tags that the HTML-to-text conversion turns into a space, in their order.
extern const std::span<const StringView> CBalisesSautDeLigne;
// HtmlVersTexteAvecBalises with the line-break tags and one space.
String HtmlVersTexte(StringView AHtml);
// Removes every tag ("<" up to the next ">"). A tag whose first six characters
// after "<" begin with an entry of ABalises (exact case) is replaced by
// ARemplacement when at least seven characters follow its ">" and the
// replacement is shorter than the tag; other tags are deleted. The entities are
// then decoded with the shared HTML table, no-break spaces become spaces, and
// the text is trimmed.
String HtmlVersTexteAvecBalises(StringView AHtml, std::span<const StringView> ABalises, StringView ARemplacement);

// "" for an empty text, else the marker, "[" + width + "]" and the text.
String AjouterMarqueurHtml(StringView ATexte, int32_t ALargeur);
// True when the text begins with the marker (case-sensitive).
bool EstTexteHtml(StringView ATexte);
// The text without its marker and the bracketed width that follows it. The
// width read ("[12]": 12; not a number: 0) is replaced by ALargeurParDefaut
// when 0. A marker without a bracketed width (no "[" right after it, or no "]"
// later) loses only the marker and gives the default width; a text without the
// marker is returned as it is, with the default width.
String RetirerMarqueurHtml(StringView ATexte, int32_t& ALargeur, int32_t ALargeurParDefaut);
// A plain text from outside made safe for a caption: every leading marker removed.
String TexteSansMarqueurHtml(StringView ATexte);

// <img [id="…" ][title="…" ][style="margin: …;"] src="PREFIXDATA"/>: the title
// escaped, the prefix of the image-source number (png for a number out of range),
// the data as given (base64, EncoderBase64 of base/Base64.h).
String BaliseImageBase64(StringView ADonnees, int32_t ASource, const TRect& AMarges, StringView ATitre, StringView AId);

// "" for all-zero margins, else "margin: Tpx Rpx Bpx Lpx;" (top, right,
// bottom, left), wrapped in style="…" when ACommeAttribut.
String StyleMarges(const TRect& AMarges, bool ACommeAttribut);
// The CSS declarations of font styles: empty set →
// "text-decoration:none; font-weight: normal; font-style: normal;"; otherwise
// "font-weight:bold;" or "font-weight:normal;", then "font-style:italic;",
// "text-decoration:underline;" and "text-decoration:line-through;" as present,
// joined by one space.
String StylePoliceVersCss(TFontStyles AStyles);
