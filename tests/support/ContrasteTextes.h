// The contrast check of the screenshot gallery: a form grabbed with the canvas's
// text journal open (drawing/JournalTextes.h), and every run of text it painted
// measured against the colour behind it in the picture. A run reads when its
// colour and that background reach 4.5:1 (3:1 for large text, 24 pixels, for
// bold text and for the glyph font's pictograms), as readability guidelines
// ask, measured to two decimals; the text of a disabled control is exempt. A run that fails is reported with the form,
// the control, the text and both colours.
//
// The colour behind a run is the most common colour of its box in the picture
// (its glyphs cover a minority of it), or, when that is the run's own colour
// (large bold ink), the most common other one. A run none of whose pixels is
// nearer its colour than that background did not reach the picture (covered
// by another control, or drawn outside what shows) and is not measured.
#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "PixelsTest.h"
#include "drawing/Controles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/JournalTextes.h"

namespace contraste_detail {

inline int EcartCouleurs(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline int DistanceCarree(QRgb a, QRgb b) {
  const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
  return r * r + g * g + bl * bl;
}

inline std::string NomControle(const QWidget* W) {
  int LEtat = 0;
  std::unique_ptr<char, void (*)(void*)> LClasse(abi::__cxa_demangle(typeid(*W).name(), nullptr, nullptr, &LEtat),
                                                 std::free);
  std::string LNom = LEtat == 0 && LClasse ? LClasse.get() : typeid(*W).name();
  if (const auto* C = dynamic_cast<const TComponent*>(W); C != nullptr && !C->GetName().empty())
    LNom = ChaineVersUtf8(C->GetName()) + " (" + LNom + ")";
  return LNom;
}

struct TypeMesureTexte {
  bool Mesure = false;
  QColor Fond;
  double Rapport = 0;
};

// The run's box (device pixels of the picture) measured against its colour.
inline TypeMesureTexte MesurerTexte(const QImage& I, const QRect& ABoite, QColor ACouleur) {
  TypeMesureTexte M;
  const QRect B = ABoite & I.rect();
  if (B.width() < 2 || B.height() < 2) return M;
  const QRgb LEncre = ACouleur.rgb();
  std::unordered_map<QRgb, int> LCompte;
  for (int y = B.top(); y <= B.bottom(); ++y) {
    const auto* L = reinterpret_cast<const QRgb*>(I.constScanLine(y));
    for (int x = B.left(); x <= B.right(); ++x) ++LCompte[L[x] | 0xFF000000u];
  }
  QRgb LFond = 0;
  int LMax = -1;
  for (const auto& [c, n] : LCompte)
    if (n > LMax && EcartCouleurs(c, LEncre) > 8) {
      LFond = c;
      LMax = n;
    }
  if (LMax < 0) return M;
  // Ink: pixels nearer the run's colour than the background (the glyphs' cores and their inner edges).
  int LPixelsEncre = 0;
  for (const auto& [c, n] : LCompte)
    if (DistanceCarree(c, LEncre) < DistanceCarree(c, LFond)) LPixelsEncre += n;
  if (LPixelsEncre < 2) return M;
  M.Mesure = true;
  M.Fond = QColor(LFond);
  QColor LCouleur = ACouleur;
  if (LCouleur.alpha() < 255) {
    const double a = LCouleur.alphaF();
    LCouleur = QColor::fromRgbF(static_cast<float>(a * LCouleur.redF() + (1 - a) * M.Fond.redF()),
                                static_cast<float>(a * LCouleur.greenF() + (1 - a) * M.Fond.greenF()),
                                static_cast<float>(a * LCouleur.blueF() + (1 - a) * M.Fond.blueF()));
  }
  M.Rapport = RapportContraste(LCouleur, M.Fond);
  return M;
}

}  // namespace contraste_detail

// Pairs of a run's colour and its background the check lets pass, each one deliberate: the forbidden days of a
// month calendar are drawn as disabled days, fainter on purpose (3:1, EtatsPeintsTest), in an enabled control.
struct TypeContrasteTolere {
  const char* Encre;
  const char* Fond;
};
inline constexpr TypeContrasteTolere CContrastesToleres[] = {
    {"#8c8c8c", "#ffffff"},  // calendar, light: a forbidden day, disabled on purpose inside an enabled calendar
    {"#707070", "#000000"},  // calendar, dark: a forbidden day, disabled on purpose inside an enabled calendar
};

inline bool ContrasteTolere(QColor AEncre, QColor AFond) {
  for (const TypeContrasteTolere& t : CContrastesToleres)
    if (AEncre.name() == QLatin1StringView(t.Encre) && AFond.name() == QLatin1StringView(t.Fond)) return true;
  return false;
}

// The contrast a run needs: 3:1 for large (24 pixels) or bold text and for the pictograms of the glyph font
// (graphics, not text), 4.5:1 otherwise.
inline double ContrasteRequis(const TTexteJournal& T) {
  return T.TaillePixels >= 24 || T.Gras || T.Police == CNomPoliceTessFont ? 3.0 : 4.5;
}

// W grabbed with the text journal open; each run of text of an enabled control that shows in the picture must
// read on what lies behind it (a failure per run that does not, naming AForme, the control and the text).
inline QImage CaptureLisible(QWidget* W, const std::string& AForme) {
  using namespace contraste_detail;
  TJournalTextes LJournal;
  QImage LCapture = W->grab().toImage();
  const QImage I = LCapture.convertToFormat(QImage::Format_RGB32);
  const double r = I.devicePixelRatio();
  int LEchecs = 0;
  for (const TTexteJournal& T : LJournal.Textes()) {
    const auto* C = dynamic_cast<const QWidget*>(T.Appareil);
    if (C == nullptr || (C != W && !W->isAncestorOf(C)) || !C->isEnabled()) continue;
    if (std::all_of(T.Texte.begin(), T.Texte.end(), [](char16_t c) { return c == u' ' || c == u'\t'; })) continue;
    // The box in W's coordinates, within the control that drew it.
    const QRectF LDansControle = T.Boite & QRectF(C->rect());
    if (LDansControle.isEmpty()) continue;
    const QRectF LDansW = LDansControle.translated(C->mapTo(W, QPointF(0, 0)));
    const QRect LPixels(
        QPoint(static_cast<int>(std::floor(LDansW.left() * r)), static_cast<int>(std::floor(LDansW.top() * r))),
        QPoint(static_cast<int>(std::ceil(LDansW.right() * r)) - 1,
               static_cast<int>(std::ceil(LDansW.bottom() * r)) - 1));
    const TypeMesureTexte M = MesurerTexte(I, LPixels, T.Couleur);
    const double LRequis = ContrasteRequis(T);
    // Measured to two decimals.
    if (!M.Mesure || std::round(M.Rapport * 100) / 100 >= LRequis || ContrasteTolere(T.Couleur, M.Fond)) continue;
    if (++LEchecs > 20) break;
    ADD_FAILURE() << AForme << ": \"" << ChaineVersUtf8(T.Texte) << "\" of " << NomControle(C) << " at ("
                  << std::lround(LDansW.left()) << ", " << std::lround(LDansW.top()) << ") in "
                  << T.Couleur.name().toStdString() << " on " << M.Fond.name().toStdString() << ": "
                  << std::round(M.Rapport * 100) / 100 << ":1, below " << LRequis << ":1 ("
                  << std::lround(T.TaillePixels) << " px" << (T.Gras ? ", bold" : "")
                  << (T.Police == CNomPoliceTessFont ? ", pictogram" : "") << ")";
  }
  return LCapture;
}
