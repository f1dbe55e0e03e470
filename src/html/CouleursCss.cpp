/*
 * Reads CSS colour texts into TColor values and writes them back as HTML. Reading goes from
 * LireCouleurCss, which handles the function notation, through LireCouleurNommee down to
 * LireCouleurAlpha, where names, hexadecimal and decimal numbers become one 32-bit value. Both
 * directions share the table that TableNoms builds on its first use and then keeps unchanged: its
 * map serves the reader, its sorted list the writer. CouleursVersCss and SpanColore build
 * declarations and spans on top of CouleurVersHtml, with clNone standing for a colour that is not
 * set.
 */
#include "CouleursCss.h"

#include <QColor>
#include <QStringList>

#include <cmath>
#include <unordered_map>

#include "base/CouleursPlateforme.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/TexteLocale.h"

namespace {

struct TTableNoms {
  std::vector<TCouleurNommee> Liste;
  std::unordered_map<String, TColor> ParNom;
};

const TTableNoms& TableNoms() {
  // A function-local static: the lambda runs once, on the first call, and later calls share the
  // finished table, so the references handed out stay valid.
  static const TTableNoms LTable = [] {
    TTableNoms t;
    const QStringList LNoms = QColor::colorNames();
    for (const QString& n : LNoms) {
      // Its red, green and blue are all 0, so without its alpha it would enter the table as one
      // more black.
      if (n == QStringLiteral("transparent")) continue;
      const QColor c = QColor::fromString(n);
      const String LNom(reinterpret_cast<const char16_t*>(n.utf16()), static_cast<size_t>(n.size()));
      const TColor LCouleur =
          RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
      t.Liste.push_back({LNom, LCouleur});
      t.ParNom.emplace(LNom, LCouleur);
    }
    // CouleurVersHtml stops at the first entry with the wanted value, so this order decides
    // between synonyms.
    std::sort(t.Liste.begin(), t.Liste.end(), [](const auto& a, const auto& b) { return a.Nom < b.Nom; });
    return t;
  }();
  return LTable;
}

bool ChercherNom(const String& ANomMinuscule, TColor& ACouleur) {
  const auto& LParNom = TableNoms().ParNom;
  auto it = LParNom.find(ANomMinuscule);
  if (it == LParNom.end()) return false;
  ACouleur = it->second;
  return true;
}

// The VCL's alpha-colour reading: $AARRGGBB in ACouleur (red in bits 16-23).
bool LireCouleurAlpha(StringView ATexte, uint32_t& AArgb) {
  // Empty text counts as read and gives 0, which LireCouleurNommee turns into black, not into its
  // default.
  if (ATexte.empty()) {
    AArgb = 0;
    return true;
  }
  if (ATexte[0] == u'#' || ATexte[0] == u'x') {
    uint64_t LValeur = 0;
    if (ATexte.size() < 2 || !TryTexteEnCardinal64(u"$" + String(ATexte.substr(1)), LValeur) || LValeur > UINT32_MAX)
      return false;
    AArgb = static_cast<uint32_t>(LValeur);
    return true;
  }
  // A name, with the prefix "cla", as written, or "cl" + name.
  const String LNom = MinusculesInvariant(ATexte);
  TColor LCouleur = 0;
  // "red", "clred" and "clared" all give $FFFF0000: a name brings an opaque alpha, while "#ff0000"
  // gives $00FF0000.
  if (ChercherNom(LNom, LCouleur) || (LNom.starts_with(u"cla") && ChercherNom(LNom.substr(3), LCouleur)) ||
      (LNom.size() > 3 && LNom.starts_with(u"cl") && ChercherNom(LNom.substr(2), LCouleur))) {
    AArgb = 0xFF000000u | (static_cast<uint32_t>(GetRValue(LCouleur)) << 16) |
            (static_cast<uint32_t>(GetGValue(LCouleur)) << 8) | GetBValue(LCouleur);
    return true;
  }
  int64_t LValeur = 0;
  if (!TryTexteEnEntier64(ATexte, LValeur) || LValeur < INT32_MIN || LValeur > INT32_MAX) return false;
  // A negative decimal keeps its bit pattern: -1 becomes $FFFFFFFF, whose lower three bytes read
  // as white.
  AArgb = static_cast<uint32_t>(static_cast<int32_t>(LValeur));
  return true;
}

// One channel from a hue counted in turns: it rises from m1 over the first sixth, holds m2 up to
// one half, falls until two thirds and then rests at m1. A turn is added or removed first, since
// HslVersCouleur shifts the hue by a third either way for red and blue.
double TeinteVersRgb(double m1, double m2, double h) {
  if (h < 0)
    h += 1.0;
  else if (h > 1)
    h -= 1.0;
  if (6.0 * h < 1) return m1 + (m2 - m1) * h * 6.0;
  if (2.0 * h < 1) return m2;
  if (3.0 * h < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
  return m1;
}

// The clamp comes before the cast, because converting a double outside the range of uint8_t is
// undefined.
uint8_t Octet(double v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v * 255.0), 0.0, 255.0)); }

TColor HslVersCouleur(double h, double s, double l) {
  if (s == 0) return RGB(Octet(l), Octet(l), Octet(l));
  const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  const double m1 = 2.0 * l - m2;
  return RGB(Octet(TeinteVersRgb(m1, m2, h + 1.0 / 3.0)), Octet(TeinteVersRgb(m1, m2, h)),
             Octet(TeinteVersRgb(m1, m2, h - 1.0 / 3.0)));
}

}  // namespace

const std::vector<TCouleurNommee>& CouleursNommeesCss() { return TableNoms().Liste; }

bool LireCouleurNommee(StringView ATexte, TColor& ACouleur, TColor ADefaut) {
  ACouleur = ADefaut;
  uint32_t LArgb = 0;
  if (!LireCouleurAlpha(ATexte, LArgb)) return false;
  // lint-permis(ordre-octets): colour channels of a value in memory, not bytes of a message
  ACouleur = RGB(static_cast<uint8_t>(LArgb >> 16), static_cast<uint8_t>(LArgb >> 8), static_cast<uint8_t>(LArgb));
  return true;
}

bool LireCouleurCss(StringView ATexte, TColor& ACouleur, TColor ADefaut) {
  const size_t LParenthese = ATexte.find(u'(');
  if (LParenthese == StringView::npos) return LireCouleurNommee(ATexte, ACouleur, ADefaut);
  if (LParenthese < 3) return false;
  ACouleur = 0;
  // The table's order decides, not the place in the text, and names are matched exactly, so
  // capitals are not recognised.
  for (size_t f = 0; f < vocabulaire_html::CFonctionsCouleur.size(); ++f) {
    const StringView LNom = vocabulaire_html::CFonctionsCouleur[f];
    const size_t LPosition = ATexte.find(LNom);
    if (LPosition == StringView::npos) continue;
    // Runs of digits after the name; a run counts only when a non-digit follows it.
    uint64_t LNombres[3] = {0, 0, 0};
    int LCompte = 0;
    uint64_t LCourant = 0;
    bool LDansNombre = false;
    for (size_t i = LPosition + LNom.size(); i < ATexte.size() && LCompte < 3; ++i) {
      const char16_t c = ATexte[i];
      if (c >= u'0' && c <= u'9') {
        // The cap keeps a long run of digits from overflowing the 64-bit number.
        LCourant = std::min<uint64_t>(LCourant * 10 + (c - u'0'), 1'000'000'000'000ull);
        LDansNombre = true;
      } else if (LDansNombre) {
        LNombres[LCompte++] = LCourant;
        LCourant = 0;
        LDansNombre = false;
      }
    }
    // Index 0 is the rgb form, the other one hsl. "hsl(120, 100%, 50%)" collects 120, 100 and 50:
    // hue 1/3, m2 = 1 and m1 = 0, hence pure green.
    if (f == 0)
      ACouleur =
          RGB(static_cast<uint8_t>(LNombres[0]), static_cast<uint8_t>(LNombres[1]), static_cast<uint8_t>(LNombres[2]));
    else
      ACouleur = HslVersCouleur(static_cast<double>(LNombres[0]) / 360.0,
                                std::min(static_cast<double>(LNombres[1]) / 100.0, 1.0),
                                std::min(static_cast<double>(LNombres[2]) / 100.0, 1.0));
    return true;
  }
  return false;
}

void LireCouleurQuatreCotes(StringView ATexte, TBorderColors& ACouleurs, TColor ADefaut) {
  TColor LCouleur = ADefaut;
  if (!LireCouleurCss(ATexte, LCouleur, ADefaut)) LCouleur = ADefaut;
  ACouleurs.fill(LCouleur);
}

String CouleurVersHtml(TColor ACouleur) {
  if (ACouleur == clNone) return u"white";
  const TColor LRgb = ColorToRGB(ACouleur);
  for (const TCouleurNommee& n : CouleursNommeesCss())
    if (n.Couleur == LRgb) {
      String LNom = n.Nom;
      LNom[0] = static_cast<char16_t>(LNom[0] - u'a' + u'A');
      return LNom;
    }
  return Format(u"#%.2x%.2x%.2x", GetRValue(LRgb), GetGValue(LRgb), GetBValue(LRgb));
}

String CouleursVersCss(const TColorsArray& ACouleurs) {
  String LCss;
  // Unset colours must be skipped here, because CouleurVersHtml would write them as white.
  if (ACouleurs[static_cast<size_t>(fcsFont)] != clNone)
    LCss += Format(u"%s: %s;", u"color", CouleurVersHtml(ACouleurs[static_cast<size_t>(fcsFont)]));
  if (ACouleurs[static_cast<size_t>(fcsBkg)] != clNone)
    LCss += Format(u"%s: %s;", u"background-color", CouleurVersHtml(ACouleurs[static_cast<size_t>(fcsBkg)]));
  if (ACouleurs[static_cast<size_t>(fcsFrame)] != clNone)
    LCss += Format(u"%s: 1px %s solid;", u"border", CouleurVersHtml(ACouleurs[static_cast<size_t>(fcsFrame)]));
  return LCss;
}

// The positions must match the values of fcsBkg, fcsFont and fcsFrame, by which CouleursVersCss
// indexes the array.
TColorsArray CreerCouleursHtml(TColor AFond, TColor APolice, TColor ACadre) { return {AFond, APolice, ACadre}; }

TColorsArray CtrlColorsVide() { return {clNone, clNone, clNone}; }

String SpanColore(StringView ATexte, const TColorsArray& ACouleurs, StringView AAttributs) {
  if (ACouleurs == CtrlColorsVide()) return String(ATexte);
  return Format(u"<span %s style=\"%s\">%s</span>", AAttributs, CouleursVersCss(ACouleurs), ATexte);
}
