/*
 * Draws frames, text and images on a canvas, making text fit its rectangle by cutting it,
 * shrinking the font or breaking it into lines. Multi-line text is split into paragraphs, then
 * into lines by measured width, and each line is drawn by EcrireTexte, which can cut it and end it
 * with a mark. Widths are measured with the canvas's current font, so the font must be set before
 * a call. Font heights are set as negative values, the character height in pixels.
 */
#include "DessinImp.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "base/SortieDePortee.h"
#include "drawing/PontQt.h"

namespace {
int32_t HauteurCaractere(const TFont& AFont) { return std::abs(AFont.GetHeight()); }

bool EstSeparateur(char16_t c, StringView ASeparateur) { return ASeparateur.find(c) != StringView::npos; }

// Position of the last blank strictly inside the text (not at either end); npos without one.
size_t DernierBlancInterieur(StringView ATexte) {
  // Below three characters there is no inside, and the test also keeps size() - 2 from wrapping
  // around in the unsigned loop index.
  if (ATexte.size() < 3) return StringView::npos;
  for (size_t i = ATexte.size() - 2; i >= 1; --i)
    if (ATexte[i] == u' ') return i;
  return StringView::npos;
}

String JoindreBlanc(StringView A, StringView B) {
  // An empty side adds no blank, so pieces can be gathered from nothing without a stray space at
  // either end.
  if (A.empty()) return String(B);
  if (B.empty()) return String(A);
  String r(A);
  r += u' ';
  r += B;
  return r;
}
}  // namespace

bool TDessinImp::AdapterResolutionFont(int32_t APixelsPerInch, TFont& AFont) {
  if (AFont.GetPixelsPerInch() == APixelsPerInch) return false;
  // The point size is read before the resolution changes and set again after it, so the text keeps
  // its physical size while its pixel height follows the new device.
  int32_t LTaille = AFont.GetSize();
  AFont.SetPixelsPerInch(APixelsPerInch);
  AFont.SetSize(LTaille);
  return true;
}

void TDessinImp::EncadrerRect(TCanvas& ACanvas, const TRect& ARect, TypeTraitsCellule ATraits) {
  const TRect& R = ARect;
  // The full frame wins over the single sides: it is drawn as one closed path and the other flags
  // are not looked at.
  if (ATraits.Contains(impTraitCadre)) {
    ACanvas.MoveTo(R.Left, R.Top);
    ACanvas.LineTo(R.Right, R.Top);
    ACanvas.LineTo(R.Right, R.Bottom);
    ACanvas.LineTo(R.Left, R.Bottom);
    ACanvas.LineTo(R.Left, R.Top);
    return;
  }
  if (ATraits.Contains(impTraitHaut)) TracerTrait(ACanvas, R.Left, R.Top, R.Right, R.Top);
  if (ATraits.Contains(impTraitDroite)) TracerTrait(ACanvas, R.Right, R.Top, R.Right, R.Bottom);
  if (ATraits.Contains(impTraitBas)) TracerTrait(ACanvas, R.Right, R.Bottom, R.Left, R.Bottom);
  if (ATraits.Contains(impTraitGauche)) TracerTrait(ACanvas, R.Left, R.Bottom, R.Left, R.Top);
}

void TDessinImp::TracerTrait(TCanvas& ACanvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  ACanvas.MoveTo(X1, Y1);
  ACanvas.LineTo(X2, Y2);
}

TFont TDessinImp::CreerPoliceInclinee(const TFont& AModele, int32_t AAngle) {
  TFont LPolice;
  LPolice.Assign(AModele);
  // Returns at once when Assign has already carried the model's resolution over.
  AdapterResolutionFont(AModele.GetPixelsPerInch(), LPolice);
  LPolice.SetOrientation(AAngle);
  LPolice.SetColor(AModele.GetColor());
  return LPolice;
}

void TDessinImp::FixerPolice(TFont& APolice, StringView ANomPolice, TypePica AHauteur) {
  APolice.SetName(ANomPolice);
  // Points become pixels at the current converter's print resolution: 10 points at 600 dpi give
  // 83.33, so a height of -83. A font fixed before the converter changes keeps the old size.
  APolice.SetHeight(-ConvertisseurCourant().PicasEnPixelsY(AHauteur));
}

TRect TDessinImp::ReduireRect(const TRect& ARect, double ATauxReduction) {
  // Half of the reduction goes to each side, which keeps the centre: 100 wide at a rate of 0.8
  // loses 10 left and 10 right, leaving 80.
  int32_t LDx = ArrondiImp(ARect.Width() * (1 - ATauxReduction) / 2);
  int32_t LDy = ArrondiImp(ARect.Height() * (1 - ATauxReduction) / 2);
  TRect R(ARect.Left + LDx, ARect.Top + LDy, ARect.Right - LDx, ARect.Bottom - LDy);
  // Rounding can make the edges cross: 3 wide at rate 0 takes 1.5, rounded to 2, from both sides,
  // so left is 2 and right 1. The rectangle is then made empty instead of inverted.
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  return R;
}

String TDessinImp::CouperTexte(TCanvas& ACanvas, int32_t ALargeur, StringView ATexte, StringView ATexteCoupure) {
  if (ACanvas.TextWidth(ATexte) <= ALargeur) return String(ATexte);
  String LDebut(ATexte);
  // One character is dropped from the end per turn, and the rest is measured together with the
  // mark, so that the two fit as a whole.
  while (!LDebut.empty()) {
    LDebut.pop_back();
    String LEssai = LDebut + String(ATexteCoupure);
    if (ACanvas.TextWidth(LEssai) <= ALargeur) return LEssai;
  }
  // Reached when even the mark alone is too wide; it is returned all the same, so the result can
  // exceed ALargeur.
  return String(ATexteCoupure);
}

void TDessinImp::EcrireTexte(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t AAlignHoriz,
                             int32_t AAlignVert, bool ACouperSiDepasse, StringView ATexteCoupure) {
  String LTexte = ACouperSiDepasse ? CouperTexte(ACanvas, ARect.Width(), ATexte, ATexteCoupure) : String(ATexte);
  TSize LTaille = ACanvas.TextExtent(LTexte);
  // Orientation is in tenths of a degree: 900 is text running upwards. Centring then swaps the
  // roles of length and height. In a rectangle from 0 to 100, a text 40 long starts at Y = 70 and
  // rises to 30.
  const bool LTourne = ACanvas.Font().GetOrientation() == 900;
  int32_t Y = ARect.Top;
  if (AAlignVert == CAlignBas)
    Y = ARect.Bottom - LTaille.cy;
  else if (AAlignVert == CAlignMilieu)
    Y = LTourne ? (ARect.Top + ARect.Bottom + LTaille.cx) / 2 : (ARect.Top + ARect.Bottom - LTaille.cy) / 2;
  int32_t X = ARect.Left;
  if (AAlignHoriz == CAlignDroite)
    X = ARect.Right - LTaille.cx;
  else if (AAlignHoriz == CAlignCentre)
    X = LTourne ? (ARect.Left + ARect.Right - LTaille.cy) / 2 : (ARect.Left + ARect.Right - LTaille.cx) / 2;
  TBrushStyle LStyle = ACanvas.Brush().GetStyle();
  // The caller's brush style comes back on leaving the scope, even by an exception; the clear
  // style keeps the text from painting a background.
  const auto LRetour = SurSortie([&] { ACanvas.Brush().SetStyle(LStyle); });
  ACanvas.Brush().SetStyle(bsClear);
  ACanvas.SetBkMode(TRANSPARENT);
  ACanvas.TextOut(X, Y, LTexte);
}

void TDessinImp::EcrireTexteAjuste(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t ATailleMin,
                                   int32_t AAlignHoriz, int32_t AAlignVert, bool ACouperSiDepasse,
                                   StringView ATexteCoupure) {
  int32_t LHauteur = ACanvas.Font().GetHeight();
  const auto LRetour = SurSortie([&] { ACanvas.Font().SetHeight(LHauteur); });
  // A minimum of 0 or less turns the fitting off. When the minimum is larger than the height that
  // fits, the text stays too wide and is cut only if ACouperSiDepasse is set.
  if (ATailleMin > 0) ACanvas.Font().SetHeight(-std::max(ATailleMin, CalculerTaillePolice(ACanvas, ARect, ATexte)));
  EcrireTexte(ACanvas, ARect, ATexte, AAlignHoriz, AAlignVert, ACouperSiDepasse, ATexteCoupure);
}

void TDessinImp::EcrireTextesDroiteEtGaucheAjustes(TCanvas& ACanvas, const TRect& ARect, StringView ATexte,
                                                   StringView ATexteGauche, int32_t ATailleMin, int32_t AAlignVert) {
  // Guards the division below.
  if (ARect.Width() > 0) {
    double LRatio =
        double(ACanvas.TextWidth(ATexteGauche) + ACanvas.TextWidth(ATexte) + ACanvas.TextWidth(u" ")) / ARect.Width();
    if (LRatio > 0.999) {
      // The height shrinks in proportion to the excess: 250 pixels of text in 200 give a ratio of
      // 1.25, so a height of 20 becomes 16. The blank counted in the ratio keeps the two texts
      // apart.
      int32_t LHauteur = static_cast<int32_t>(std::floor(HauteurCaractere(ACanvas.Font()) / LRatio));
      ACanvas.Font().SetHeight(-std::max(std::abs(ATailleMin), LHauteur));
    }
  }
  if (!ATexteGauche.empty()) {
    TRect LGauche = ARect;
    // The right text has priority: the left one gets what remains after it and a blank, measured
    // in the font as possibly reduced above, and is left out when nothing remains.
    LGauche.Right -= ACanvas.TextWidth(ATexte) + ACanvas.TextWidth(u" ");
    if (LGauche.Right > LGauche.Left) EcrireTexte(ACanvas, LGauche, ATexteGauche, CAlignGauche, AAlignVert, true, u".");
  }
  if (!ATexte.empty()) EcrireTexte(ACanvas, ARect, ATexte, CAlignDroite, AAlignVert, true, u".");
}

int32_t TDessinImp::CalculerTaillePolice(TCanvas& ACanvas, const TRect& ARect, StringView ATexte) {
  // 0 means no height could be computed; EcrireTexteAjuste then falls back on its minimum.
  if (ARect.IsEmpty()) return 0;
  int32_t LHauteurInitiale = ACanvas.Font().GetHeight();
  // The font is changed below only to measure, and the caller's height is restored on every exit.
  const auto LRetour = SurSortie([&] { ACanvas.Font().SetHeight(LHauteurInitiale); });
  int32_t LHauteur = HauteurCaractere(ACanvas.Font());
  // The height is limited first, then the width is measured at that height. Height 20 in a
  // rectangle 100 × 15 becomes 15; if the text is then 200 wide, 100 / 200 × 15 = 7.5 gives 7.
  if (ARect.Height() < LHauteur) {
    LHauteur = ARect.Height();
    ACanvas.Font().SetHeight(-LHauteur);
  }
  int32_t LLargeur = ACanvas.TextWidth(ATexte);
  if (LLargeur <= ARect.Width()) return LHauteur;
  LHauteur = std::max(1, static_cast<int32_t>(std::floor(double(ARect.Width()) / LLargeur * LHauteur)));
  ACanvas.Font().SetHeight(-LHauteur);
  // Glyph widths do not scale exactly with the height, so the result is measured once more and
  // lowered by one pixel if still too wide, never below 1.
  if (ACanvas.TextWidth(ATexte) > ARect.Width()) return std::max(1, LHauteur - 1);
  return LHauteur;
}

bool TDessinImp::DecomposerTexte(TCanvas& ACanvas, StringView AChaineADecouper, int32_t ALargeurMax,
                                 StringView ASeparateur, std::vector<String>* ATableau,
                                 bool ACouperChaineSansSeparateur) {
  if (ATableau == nullptr) return false;
  auto Tient = [&](StringView s) { return ACanvas.TextWidth(s) <= ALargeurMax; };
  String T = Trim(AChaineADecouper);
  if (T.empty()) {
    // An empty text still makes one line, so a blank paragraph keeps its place.
    ATableau->emplace_back();
    return true;
  }
  bool LResultat = true;
  String C;
  // Each turn makes one line. T is shortened from its end until it fits, while C gathers what was
  // taken off and becomes the next T. With one unit per character and a width of 7, "abc def ghi"
  // first gives T "abc def" and C "ghi", hence two lines.
  while (!T.empty()) {
    if (Tient(T)) {
      ATableau->push_back(T);
      break;
    }
    String LApres;
    bool LCoupeCaractere = false;
    for (;;) {
      // The last separator, one in last position ignored.
      size_t p = StringView::npos;
      // The first index tried is size - 2; for a single character the loop does not run at all, so
      // no separator is found.
      for (size_t i = T.size() - 1; i-- > 0;)
        if (EstSeparateur(T[i], ASeparateur)) {
          p = i;
          break;
        }
      String LAvant;
      if (p == StringView::npos) {
        // Without a separator the whole text counts as "after" and "before" stays empty, which
        // leads to the cut inside the text below.
        LApres = Trim(T);
      } else {
        LApres = Trim(StringView(T).substr(p + 1));
        LAvant = Trim(StringView(T).substr(0, p + 1));
      }
      // With nothing to move to the next line the loop could not progress, so the split is given
      // up.
      if (LApres.empty()) return false;
      LCoupeCaractere = false;
      // The piece after the separator would not fit on a line of its own either, so instead of
      // moving it whole, the current line is filled with as much of it as possible.
      if (!Tient(LApres) && Tient(LAvant)) {
        // The text is cut inside: what does not fit goes to the front of "after".
        LApres.clear();
        // Halving first spares a measurement per character on very long texts. The factor 4 leaves
        // a half that is normally still too wide, for the finer loop to finish; 64 bits keep the
        // product from overflowing.
        while (ACanvas.TextWidth(T) > 4 * int64_t(ALargeurMax) && T.size() > 1) {
          size_t LMoitie = T.size() / 2;
          LApres.insert(0, T, LMoitie);
          T.resize(LMoitie);
          LCoupeCaractere = true;
        }
        while (!T.empty() && !Tient(T)) {
          // Blanks are preferred as cutting points, even when ASeparateur does not contain one;
          // single characters are moved only when no inner blank is left.
          size_t b = DernierBlancInterieur(T);
          if (b != StringView::npos) {
            LApres = JoindreBlanc(Trim(StringView(T).substr(b + 1)), LApres);
            T = Trim(StringView(T).substr(0, b));
          } else {
            // Taken from the end and put at the front, the characters keep their order.
            LApres.insert(LApres.begin(), T.back());
            T.pop_back();
            LCoupeCaractere = true;
          }
        }
        LAvant = T;
        LResultat = false;
      }
      // When cutting inside a word is not allowed, the cut-off rest is dropped rather than carried
      // over; C keeps the pieces taken off earlier, so the following words still get their lines.
      if (!(LCoupeCaractere && !ACouperChaineSansSeparateur)) C = JoindreBlanc(LApres, C);
      T = LAvant;
      // When not even one character fits, the cut empties T and the split ends with false. Lines
      // already added stay in ATableau.
      if (T.empty()) return LResultat;
      if (Tient(T)) break;
    }
    String LLigne = T;
    // One character too many is left on purpose, so that EcrireTexte finds the line too wide and
    // adds its mark. With width 5, "abcdefgh" gives "abcdef" here, drawn as "abcd." with a dot as
    // mark.
    if (LCoupeCaractere && !ACouperChaineSansSeparateur && !LApres.empty()) LLigne += LApres.front();
    ATableau->push_back(LLigne);
    T = C;
    C.clear();
    // A cut that still produced a line is no failure, so false comes only from the early exits.
    LResultat = true;
  }
  return LResultat;
}

bool TDessinImp::DecomposerTexteAvecRetourChariot(TCanvas& ACanvas, StringView AChaineADecouper, int32_t ALargeurMax,
                                                  StringView ASeparateur, std::vector<String>* ATableau,
                                                  bool ACouperChaineSansSeparateur) {
  String LTexte = Trim(AChaineADecouper);
  std::vector<String> LParagraphes;
  size_t LDebut = 0;
  for (;;) {
    // Only the CR LF pair separates paragraphs; a lone LF stays in the text. "a", two pairs, then
    // "b" give "a", an empty paragraph and "b".
    size_t p = LTexte.find(u"\r\n", LDebut);
    if (p == String::npos) {
      // A pair at the very end adds no paragraph, but an empty text gives one.
      if (LDebut < LTexte.size() || LParagraphes.empty()) LParagraphes.push_back(LTexte.substr(LDebut));
      break;
    }
    LParagraphes.push_back(LTexte.substr(LDebut, p - LDebut));
    LDebut = p + 2;
  }
  bool LResultat = true;
  // A failed paragraph does not stop the others; their lines are appended to the same table, which
  // is not cleared here.
  for (const String& LParagraphe : LParagraphes)
    if (!DecomposerTexte(ACanvas, LParagraphe, ALargeurMax, ASeparateur, ATableau, ACouperChaineSansSeparateur))
      LResultat = false;
  return LResultat;
}

bool TDessinImp::EcrireTexteMultiligne(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t AAlignHoriz,
                                       int32_t AAlignVert, int32_t AMargeVertical, StringView ASeparateur,
                                       StringView ATexteCoupure, bool ACouperChaineSansSeparateur) {
  const int32_t LHauteurLigne = HauteurCaractere(ACanvas.Font()) + AMargeVertical;
  // A negative margin can bring the line height to zero or below, and the next line divides by it.
  if (LHauteurLigne <= 0) return false;
  const int32_t N = ARect.Height() / LHauteurLigne;
  if (N <= 0 || Trim(ATexte).empty()) return false;
  std::vector<String> LLignes;
  if (DecomposerTexteAvecRetourChariot(ACanvas, ATexte, ARect.Width(), ASeparateur, &LLignes,
                                       ACouperChaineSansSeparateur)) {
    // The last visible line takes in the one after it so that it becomes too wide and is drawn
    // with the mark, showing that text is missing. With N = 2, "aa", "bb", "cc" and a blank
    // separator make the second line "bb cc".
    if (static_cast<int32_t>(LLignes.size()) > N) {
      String LDerniere = LLignes[N - 1];
      LDerniere += ASeparateur;
      LDerniere += LLignes[N];
      LLignes[N - 1] = LDerniere;
    }
    const int32_t LAffichees = std::min(static_cast<int32_t>(LLignes.size()), N);
    TRect R = ARect;
    if (AAlignVert == CAlignMilieu) {
      int32_t LBande = LAffichees * LHauteurLigne;
      // The lines are centred as a block: three lines of 20 in a rectangle from 0 to 100 occupy 20
      // to 80.
      R.Top = (ARect.Top + ARect.Bottom - LBande) / 2;
      R.Bottom = R.Top + LBande;
    }
    for (int32_t i = 0; i < LAffichees; ++i) {
      TRect LLigne = R;
      if (AAlignVert == CAlignBas) {
        // Counted back from the bottom, so the last line ends on it: two lines of 20 in 0 to 100
        // take 60 to 80 and 80 to 100.
        LLigne.Top = std::max(R.Top, R.Bottom - (LAffichees - i) * LHauteurLigne);
        LLigne.Bottom = R.Bottom - (LAffichees - i - 1) * LHauteurLigne;
      } else {
        LLigne.Top = R.Top + i * LHauteurLigne;
        LLigne.Bottom = std::min(R.Top + (i + 1) * LHauteurLigne, R.Bottom);
      }
      EcrireTexte(ACanvas, LLigne, LLignes[i], AAlignHoriz, CAlignMilieu, true, ATexteCoupure);
    }
    return true;
  }
  // The text could not be split, so it is drawn on a single line, cut if needed, and false tells
  // the caller. For centring the whole rectangle is kept, as EcrireTexte centres in it.
  TRect LLigne = ARect;
  if (AAlignVert == CAlignHaut)
    LLigne.Bottom = std::min(ARect.Bottom, ARect.Top + LHauteurLigne);
  else if (AAlignVert == CAlignBas)
    LLigne.Top = std::max(ARect.Top, ARect.Bottom - LHauteurLigne);
  EcrireTexte(ACanvas, LLigne, ATexte, AAlignHoriz, CAlignMilieu, true, ATexteCoupure);
  return false;
}

void TDessinImp::DessinerImageSurCanvas(TCanvas& ACanvas, const TRect& ARect, const TGraphic* AImage,
                                        bool ANiveauDeGris, TColor AColorFondImage) {
  if (AImage == nullptr || AImage->GetEmpty()) return;
  const TColor LFond = AColorFondImage == clNone ? ACanvas.Brush().GetColor() : AColorFondImage;
  const int32_t LLargeur = AImage->GetWidth();
  const int32_t LHauteur = AImage->GetHeight();
  TBitmap LBitmap(LLargeur, LHauteur);
  LBitmap.SetPixelFormat(pf32bit);
  LBitmap.Canvas().Brush().SetColor(LFond);
  // The background is painted before the image, so its transparent parts show LFond; the RGB32
  // format used below keeps no transparency.
  LBitmap.Canvas().FillRect(TRect(0, 0, LLargeur, LHauteur));
  AImage->Draw(LBitmap.Canvas(), TRect(0, 0, LLargeur, LHauteur));
  QImage LPixels = LBitmap.Image().convertToFormat(QImage::Format_RGB32);
  if (ANiveauDeGris)
    for (int y = 0; y < LPixels.height(); ++y) {
      // Reading a row as QRgb relies on the 32-bit format obtained above.
      auto* LLigne = reinterpret_cast<QRgb*>(LPixels.scanLine(y));
      for (int x = 0; x < LPixels.width(); ++x) {
        QRgb p = LLigne[x];
        // The weights add up to 1, so white stays 255 and the result stays within 0 to 255; pure
        // red gives 76.
        int g = ArrondiImp(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p));
        LLigne[x] = qRgb(g, g, g);
      }
    }
  QPainter* LPeintre = ACanvas.Peintre();
  if (LPeintre == nullptr) return;
  // Saving and restoring limits the change of rendering hint to this image. Without smoothing,
  // scaling to ARect does not blend neighbouring pixels.
  LPeintre->save();
  LPeintre->setRenderHint(QPainter::SmoothPixmapTransform, false);
  LPeintre->drawImage(RectVersQRect(ARect), LPixels);
  LPeintre->restore();
}
