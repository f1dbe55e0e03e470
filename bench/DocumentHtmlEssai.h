// The generated HTML document the engine's benchmarks parse and lay out: about
// one megabyte of styled paragraphs, tables and nested lists.
#pragma once

#include <string>

#include "base/Chaine.h"

// About ATaille characters of mixed content.
inline String DocumentGenere(size_t ATaille) {
  String LHtml = u"<div style=\"font-family: Arial; font-size: 9pt\">";
  for (int i = 0; LHtml.size() < ATaille; ++i) {
    const String n = Utf8VersChaine(std::to_string(i));
    LHtml.append(u"<p style=\"margin: 4px 2px; color: #334455\">Paragraphe ").append(n);
    LHtml.append(u" avec du <b>gras</b>, de l'<i>italique</i> &amp; une <a href=\"#r").append(n);
    LHtml.append(u"\">référence</a>.</p>");
    LHtml += u"<table border=\"1\" style=\"width: 100%\"><tr><th>Nom</th><th style=\"width: 30%\">Valeur</th></tr>";
    for (int r = 0; r < 4; ++r) {
      LHtml.append(u"<tr><td>Ligne ").append(Utf8VersChaine(std::to_string(r)));
      LHtml.append(u"</td><td style=\"background-color: rgb(240,240,255)\">").append(n).append(u"&nbsp;€</td></tr>");
    }
    LHtml +=
        u"</table><ul><li>Premier</li><li>Second <span style=\"color: red\">rouge</span></li>"
        u"<li><ol type=\"a\"><li>a</li><li>b</li></ol></li></ul>";
  }
  LHtml += u"</div>";
  return LHtml;
}

// The one-megabyte document, made once.
inline const String& TexteHtmlEssai() {
  static const String LTexte = DocumentGenere(1 << 20);
  return LTexte;
}
