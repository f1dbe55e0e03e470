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
    LHtml += u"<p style=\"margin: 4px 2px; color: #334455\">Paragraphe " + n +
             u" avec du <b>gras</b>, de l'<i>italique</i> &amp; une <a href=\"#r" + n + u"\">référence</a>.</p>";
    LHtml += u"<table border=\"1\" style=\"width: 100%\"><tr><th>Nom</th><th style=\"width: 30%\">Valeur</th></tr>";
    for (int r = 0; r < 4; ++r)
      LHtml += u"<tr><td>Ligne " + Utf8VersChaine(std::to_string(r)) +
               u"</td><td style=\"background-color: rgb(240,240,255)\">" + n + u"&nbsp;€</td></tr>";
    LHtml +=
        u"</table><ul><li>Premier</li><li>Second <span style=\"color: red\">rouge</span></li>"
        u"<li><ol type=\"a\"><li>a</li><li>b</li></ol></li></ul>";
  }
  return LHtml + u"</div>";
}

// The one-megabyte document, made once.
inline const String& TexteHtmlEssai() {
  static const String LTexte = DocumentGenere(1 << 20);
  return LTexte;
}
