/*
 * Measures and draws text, arrows, bullets, check glyphs, graphics and translucent fills on a
 * canvas. Text drawn in a place takes one path: TexteLimite cuts it, FormatDrawText turns
 * alignment and options into DrawText flags, CalculerRectTexte measures, DessinerTexteEnPosition
 * places the result and DessinerTexteAvecHalo paints. Shapes go through DessinerFormeRemplie or a
 * polygon, and the arrows, bullets and glyphs put the pen and brush colours and styles back
 * through SauverCrayonPinceau and RestaurerCrayonPinceau. The text routines restore neither font
 * style nor brush, and later steps count on the style set while measuring.
 */
#include "OutilsCanevas.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "CouleursControles.h"
#include "CouleursTSL.h"
#include "Graphiques.h"
#include "MoteurTexte.h"
#include "PontQt.h"

namespace {

// Point sizes indexed by level; TaillePoliceDuNiveau takes its upper bound from the array's size,
// so a size can be added here alone.
constexpr std::array<int32_t, 4> CTaillesPolice = {8, 9, 10, 11};
constexpr int32_t CNiveauTaillePolice = 0;

// ataFinEnX shares DT_RIGHT because its drawing rectangle ends at X, so the text must be pushed
// against that edge.
uint32_t DrapeauHorizontal(TypeAlignementTexte AAlignement) {
  switch (AAlignement) {
    case ataDroite:
    case ataFinEnX:
      return DT_RIGHT;
    case ataCentre:
      return DT_CENTER;
    case ataGauche:
      break;
  }
  return DT_LEFT;
}

TRect Decale(const TRect& R, int32_t dx, int32_t dy) {
  TRect LResultat = R;
  LResultat.Offset(dx, dy);
  return LResultat;
}

// Copies the font at another DPI: the size in points is set again, so the height follows.
void PoliceADpi(const TFont& APolice, int32_t APPI, TBitmap& ABitmap) {
  TFont& LCopie = ABitmap.Canvas().Font();
  LCopie.Assign(APolice);
  // The size is read from the source font and set after the DPI, since points become pixels
  // through the DPI: 9 points are 12 pixels at 96 DPI and 18 at 144.
  int32_t LTaille = APolice.GetSize();
  LCopie.SetPixelsPerInch(APPI);
  LCopie.SetSize(LTaille);
}

// Frame, check mark and inside of a glyph, in that order; CouleursCocheSansGdiPlus fills them by
// position, so reordering the fields would swap colours silently.
struct TCouleursCoche {
  TColor Crayon, Marque, Pinceau;
};

// The box takes an edit's inside (white, black in the dark theme) and the mark its text colour: a white box on a
// dark page would read as the checked one. The frame is a grey that stands out from the page in either theme.
TCouleursCoche CouleursCocheSansGdiPlus(const TypeEtatGlyphe& AEtat) {
  const bool LSombre = EstModeSombre();
  // The tests run by priority: disabled hides both pressed and hovered, and pressed hides hovered,
  // which changes the frame only.
  if (!AEtat.Actif)
    return LSombre ? TCouleursCoche{CouleursNeutres[6], CouleursNeutres[5], CouleursNeutres[8]}
                   : TCouleursCoche{CouleursNeutres[7], CouleursNeutres[7], CouleursNeutres[2]};
  if (AEtat.Enfonce) return {CouleurTexteFenetre(), CouleurTexteFenetre(), CouleurFondFenetre()};
  const TColor LCadre = LSombre ? 0xB0B0B0 : CouleursNeutres[8];
  return {AEtat.Survole ? clHighlight : LCadre, CouleurTexteFenetre(), CouleurFondFenetre()};
}

}  // namespace

// These two wrappers give the canvas operations the plain function signature that
// TypeOperationForme asks for.
void FormeRectangle(TCanvas& ACanvas, const TRect& R) { ACanvas.Rectangle(R); }
void FormeEllipse(TCanvas& ACanvas, const TRect& R) { ACanvas.Ellipse(R); }

// ---------------------------------------------------------------------------
// Fonts

void InitialiserPolice(TFont* APolice, TFontStyles AStyles, int32_t ATaille, TColor ACouleur) {
  if (APolice == nullptr) return;
  APolice->SetName(u"Arial");
  APolice->SetSize(ATaille);
  APolice->SetStyle(AStyles);
  APolice->SetColor(ACouleur);
  APolice->SetCharset(DEFAULT_CHARSET);
}

void InitialiserPoliceParDefaut(TFont* APolice) { InitialiserPolice(APolice, {}, 8, CouleurTexteSelonEtat(true)); }

void InitialiserPoliceGras(TFont* APolice, TColor ACouleur) {
  // clWindowText stands for the default here and is replaced by the enabled-state text colour;
  // another colour passes through unchanged.
  InitialiserPolice(APolice, {fsBold}, 8, ACouleur == clWindowText ? CouleurTexteSelonEtat(true) : ACouleur);
}

void InitialiserPoliceMessage(TFont* APolice) { InitialiserPolice(APolice, {}, 9, clWindowText); }

void InitialiserPoliceTailleCourante(TFont* APolice) {
  InitialiserPolice(APolice, {}, TaillePoliceDuNiveau(NiveauTaillePolice()), CouleurTexteSelonEtat(true));
}

int32_t NiveauTaillePolice() { return CNiveauTaillePolice; }

int32_t TaillePoliceDuNiveau(int32_t ANiveau) {
  // Levels out of range are clamped instead of rejected: -1 gives 8 points and 7 gives 11.
  return CTaillesPolice[static_cast<size_t>(std::clamp(ANiveau, 0, int32_t(CTaillesPolice.size()) - 1))];
}

// ---------------------------------------------------------------------------
// Measures

TSize HauteurLigne(TCanvas& ACanvas) { return ACanvas.TextExtent(u"M"); }

// Measures on the canvas of a temporary bitmap, so no target canvas is needed and the caller's
// font keeps its DPI and size.
TSize TaillePoliceADpi(const TFont* APolice, StringView ATexte, int32_t APPI) {
  if (APolice == nullptr) return TSize();
  TBitmap LBitmap;
  PoliceADpi(*APolice, APPI, LBitmap);
  return LBitmap.Canvas().TextExtent(ATexte);
}

TSize TailleTexteADpi(const TFont* APolice, StringView ATexte, const TRect& R, uint32_t AFlags, int32_t APPI) {
  if (APolice == nullptr) return TSize();
  TBitmap LBitmap;
  PoliceADpi(*APolice, APPI, LBitmap);
  TRect LRect = R;
  // DT_CALCRECT makes DrawText adjust the rectangle instead of painting. R goes in as the layout
  // limit, so its width decides the wrapping when AFlags holds DT_WORDBREAK.
  LBitmap.Canvas().DrawText(ATexte, LRect, AFlags | DT_CALCRECT);
  return TSize{LRect.Width(), LRect.Height()};
}

// Returns true when ATaille and AOrigine describe the ink box, and false when they hold the
// fallback, the ordinary text extent with a zero origin.
bool MesurerEncreTexte(TCanvas& ACanvas, StringView ATexte, TSize& ATaille, TPoint& AOrigine) {
  ATaille = TSize();
  AOrigine = TPoint();
  TRect LBoite;
  if (ACanvas.Metriques()->BoiteEncre(ATexte, LBoite)) {
    ATaille = TSize{LBoite.Width(), LBoite.Height()};
    AOrigine = TPoint{LBoite.Left, LBoite.Top};
  }
  // Only the height is tested, so a box found with no height also leads to the fallback.
  if (ATaille.cy > 0) return true;
  ATaille = ACanvas.TextExtent(ATexte);
  AOrigine = TPoint();
  return false;
}

// ATaille works both ways: on entry cx is the width allowed and cy the font height to try first,
// on return it is the size measured with the final font. The canvas font keeps the height found,
// and the text is never enlarged beyond the first height.
bool AjusterPoliceALaLargeur(TCanvas& ACanvas, TSize& ATaille, StringView ATexte) {
  const int32_t LLargeur = ATaille.cx;
  TFont& LPolice = ACanvas.Font();
  LPolice.SetHeight(ATaille.cy);
  ATaille = ACanvas.TextExtent(ATexte);
  if (ATaille.cx > LLargeur) {
    // The first correction is proportional: height 20, a limit of 100 and a measured width of 160
    // give 12.5, cut to 12. The floor of 3 keeps the height from reaching zero.
    int32_t LHauteur = std::max<int32_t>(3, static_cast<int32_t>(double(LPolice.GetHeight() * LLargeur) / ATaille.cx));
    LPolice.SetHeight(LHauteur);
    ATaille = ACanvas.TextExtent(ATexte);
    // Text width does not follow the height exactly, so the estimate may still be too wide; the
    // height then drops one unit at a time. At height 3 the loop stops even if the text does not
    // fit, and the result is false.
    while (ATaille.cx > LLargeur && LPolice.GetHeight() > 3) {
      LPolice.SetHeight(LPolice.GetHeight() - 1);
      ATaille = ACanvas.TextExtent(ATexte);
    }
  }
  return ATaille.cx <= LLargeur;
}

// ---------------------------------------------------------------------------
// Text

TypeAlignementTexte AlignementTexte(TAlignment AAlignement) {
  switch (AAlignement) {
    case taRightJustify:
      return ataDroite;
    case taCenter:
      return ataCentre;
    case taLeftJustify:
      break;
  }
  return ataGauche;
}

uint32_t FormatDrawText(StringView ATexte, TypeAlignementTexte AAlignement, TypeOptionsTexte AOptions) {
  // DT_NOPREFIX makes an ampersand print as itself instead of underlining the next character.
  uint32_t LFlags = DrapeauHorizontal(AAlignement) | DT_NOPREFIX;
  bool LEllipse;
  if (AOptions.Contains(otMonoLigne)) {
    LEllipse = AOptions.Contains(otSansEllipse) && ATexte.size() > size_t(CLongueurMaxTexteMonoLigne);
  } else {
    LEllipse = false;
    // Without otMonoLigne the text wraps at the rectangle's width. With it DT_SINGLELINE is still
    // not set, so line breaks in the text keep their effect and DessinerTexteAvecHalo limits the
    // height instead.
    LFlags |= DT_WORDBREAK;
  }
  if (LEllipse)
    LFlags |= DT_END_ELLIPSIS;
  else if (!AOptions.Contains(otSansEllipse))
    LFlags |= DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  return LFlags;
}

String TexteLimite(StringView ATexte, TypeOptionsTexte AOptions) {
  // The cut adds no mark, and cutting an already cut text changes nothing, so the routines below
  // can each apply it when they call one another.
  size_t LMax = AOptions.Contains(otMonoLigne) ? CLongueurMaxTexteMonoLigne : CLongueurMaxTexte;
  return String(ATexte.substr(0, std::min(LMax, ATexte.size())));
}

TRect CalculerRectTexte(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeur, StringView ATexte,
                        TypeAlignementTexte AAlignement, TFontStyles AStyles, TypeOptionsTexte AOptions) {
  // The style stays on the canvas after the call, and DessinerTexteEnPosition relies on this to
  // paint with the style it measured.
  ACanvas.Font().SetStyle(AStyles);
  String t = TexteLimite(ATexte, AOptions);
  // A width of 0 means no limit: the text's own width is used. The extra space in italics leaves
  // room for the slant of the last letter.
  if (ALargeur == 0) {
    if (AStyles.Contains(fsItalic)) t += u' ';
    ALargeur = ACanvas.TextWidth(t);
  }
  TRect R(X, Y, X + ALargeur, Y + HauteurLigne(ACanvas).cy);
  // R enters one line high and comes back with the size the text needs, several lines high when it
  // wraps.
  ACanvas.DrawText(t, R, FormatDrawText(t, AAlignement, AOptions) | DT_CALCRECT);
  // The halo reaches one pixel beyond the text on each side, so the measured box starts at X - 1,
  // Y - 1 and is two pixels wider and higher.
  if (AOptions.Contains(otHalo)) R.Inflate(1, 1);
  return R;
}

TRect DessinerTexteAvecHalo(TCanvas& ACanvas, const TRect& R, StringView ATexte, uint32_t AFlags,
                            TypeOptionsTexte AOptions, TColor ACouleurHalo) {
  String t = TexteLimite(ATexte, AOptions);
  auto Dessiner = [&](int32_t dx, int32_t dy) {
    TRect D = Decale(R, dx, dy);
    // A single-line text gets a rectangle one line high, so that whatever follows a line break
    // falls outside it.
    if (AOptions.Contains(otMonoLigne)) D.Bottom = D.Top + ACanvas.TextHeight(u"0");
    ACanvas.DrawText(t, D, AFlags);
    return D;
  };
  if (AOptions.Contains(otHalo)) {
    // With a clear brush the passes paint letters only; a filled background would wipe out the
    // copies painted before. The brush is left clear on return.
    ACanvas.Brush().SetStyle(bsClear);
    TColor LCouleur = ACanvas.Font().GetColor();
    // clNone asks for a halo colour that contrasts with the font's, so the font colour must be
    // read before it is replaced.
    ACanvas.Font().SetColor(ACouleurHalo == clNone ? CouleurTexteContrastee(LCouleur) : ACouleurHalo);
    constexpr std::array<TPoint, 8> CDecalages = {TPoint{-1, -1}, TPoint{0, -1}, TPoint{1, -1}, TPoint{1, 0},
                                                  TPoint{-1, 0},  TPoint{-1, 1}, TPoint{0, 1},  TPoint{1, 1}};
    // Eight copies shifted by one pixel surround the text. The real colour is put back before the
    // central pass, which has to come last to lie on top.
    for (const TPoint& d : CDecalages) Dessiner(d.X, d.Y);
    ACanvas.Font().SetColor(LCouleur);
  }
  return Dessiner(0, 0);
}

TRect DessinerTexteEnPosition(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t W, int32_t H, StringView ATexte,
                              TypeAlignementTexte AAlignement, TFontStyles AStyles, TypeOptionsTexte AOptions,
                              TColor ACouleurHalo) {
  // The result for text that is not drawn: an empty rectangle at X, Y. An empty text or a negative
  // W ends here, whereas W = 0 and H = 0 mean no limit.
  TRect LResultat(X, Y, X, Y);
  if (ATexte.empty() || W < 0) return LResultat;
  String t = TexteLimite(ATexte, AOptions);
  TRect M = CalculerRectTexte(ACanvas, X, Y, W, t, AAlignement, AStyles, AOptions);
  const int32_t m = M.Width();
  int32_t h = (H == 0 || H >= M.Height()) ? M.Height() : H;
  // From here on two rectangles are kept apart: LResultat, built from the measured width m, tells
  // the caller where the text lies, while w and D define the area handed to DrawText.
  int32_t w = (W > 0 && W < m) ? W : m;
  switch (AAlignement) {
    case ataDroite:
      // With X = 10, W = 100 and m = 40 the text occupies 70 to 110; without a width it starts at
      // X.
      LResultat = W <= 0 ? TRect(X, Y, X + m, Y + h) : TRect(X + W - m, Y, X + W, Y + h);
      break;
    case ataCentre: {
      int32_t LGauche = X + (W - m) / 2;
      LResultat = TRect(LGauche, Y, LGauche + m, Y + h);
      break;
    }
    case ataFinEnX:
      LResultat = TRect(X - m, Y, X, Y + h);
      break;
    case ataGauche:
      LResultat = TRect(X, Y, X + m, Y + h);
      break;
  }
  // DT_RIGHT and DT_CENTER align inside the rectangle they receive, so it must span the full W: in
  // the example above D runs from 10 to 110, not from 70.
  if (W != 0 && (AAlignement == ataDroite || AAlignement == ataCentre)) w = W;
  TRect D = AAlignement == ataFinEnX ? TRect(X - w, Y, X, Y + h) : TRect(X, Y, X + w, Y + h);
  // Without a handle nothing is painted, but the computed rectangle is still returned.
  if (ACanvas.HandleAllocated()) {
    int32_t L = HauteurLigne(ACanvas).cy;
    // Rounds the height down to whole lines so that no line shows half cut: 50 pixels with lines
    // of 16 become 48. An area lower than one line is left as it is.
    if (L > 0 && L < D.Height()) D.Bottom = D.Top + (D.Height() - D.Height() % L);
    DessinerTexteAvecHalo(ACanvas, D, t, FormatDrawText(t, AAlignement, AOptions), AOptions, ACouleurHalo);
  }
  return LResultat;
}

TRect DessinerTexteLargeur(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t ALargeurMax, StringView ATexte,
                           TypeAlignementTexte AAlignement, TFontStyles AStyles, TypeOptionsTexte AOptions,
                           TColor ACouleurHalo) {
  // The height 0 lifts the vertical limit, so wrapped text takes as many lines as it needs.
  return DessinerTexteEnPosition(ACanvas, X, Y, ALargeurMax, 0, ATexte, AAlignement, AStyles, AOptions, ACouleurHalo);
}

TRect DessinerTexteDansRect(TCanvas& ACanvas, const TRect& R, StringView ATexte, TypeAlignementTexte AAlignement,
                            TFontStyles AStyles, TypeOptionsTexte AOptions, TColor ACouleurHalo) {
  // A rectangle of zero width or height does not suppress the text: 0 means no limit in that
  // direction. A negative width draws nothing.
  return DessinerTexteEnPosition(ACanvas, R.Left, R.Top, R.Width(), R.Height(), ATexte, AAlignement, AStyles, AOptions,
                                 ACouleurHalo);
}

// Unlike DessinerTexteDansRect, this one centres the text vertically and uses the font style
// already on the canvas.
TRect DessinerTexteAligne(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignement,
                          TypeOptionsTexte AOptions, TColor ACouleurHalo) {
  String t = TexteLimite(ATexte, AOptions);
  TAlignment a = AAlignement;
  uint32_t f = FormatDrawText(t, AlignementTexte(a), AOptions);
  TRect C = R;
  ACanvas.DrawText(t, C, f | DT_CALCRECT);
  // Text wider than R is cut to R's width and aligned left, so its beginning stays visible. The
  // flags carry the alignment and must be built again.
  if (R.Width() < C.Width()) {
    C.Right = C.Left + R.Width();
    a = taLeftJustify;
    f = FormatDrawText(t, AlignementTexte(a), AOptions);
  }
  // Limiting the height first keeps the vertical shift from going negative, so tall text starts at
  // the top of R. A text of 14 in a height of 20 moves down by 3.
  if (R.Height() < C.Height()) C.Bottom = C.Top + R.Height();
  int32_t LDy = (R.Height() - C.Height()) / 2;
  int32_t LDx = 0;
  if (a == taRightJustify)
    LDx = R.Width() - C.Width();
  else if (a == taCenter)
    LDx = (R.Width() - C.Width()) / 2;
  C = Decale(C, LDx, LDy);
  return DessinerTexteAvecHalo(ACanvas, C, t, f, AOptions, ACouleurHalo);
}

void TexteContoure(TCanvas& ACanvas, int32_t X, int32_t Y, StringView ATexte, TColor ACouleur, TColor ACouleurContour,
                   int32_t t) {
  // The outline is the text painted eight times at distance t, then covered by the text itself.
  // The brush stays clear and the font keeps ACouleur afterwards.
  ACanvas.Brush().SetStyle(bsClear);
  ACanvas.Font().SetColor(ACouleurContour);
  const std::array<TPoint, 8> LDecalages = {TPoint{X - t, Y - t}, TPoint{X, Y - t},    TPoint{X + t, Y - t},
                                            TPoint{X + t, Y},     TPoint{X - t, Y},    TPoint{X - t, Y + t},
                                            TPoint{X, Y + t},     TPoint{X + t, Y + t}};
  for (const TPoint& P : LDecalages) ACanvas.TextOut(P.X, P.Y, ATexte);
  ACanvas.Font().SetColor(ACouleur);
  ACanvas.TextOut(X, Y, ATexte);
}

// ---------------------------------------------------------------------------
// Geometry

TRect RectAligne(int32_t w, int32_t h, const TRect& R, TAlignment AHorizontal, TVerticalAlignment AVertical) {
  TRect LResultat = R;
  switch (AHorizontal) {
    case taLeftJustify:
      LResultat.Right = LResultat.Left + w;
      break;
    case taRightJustify:
      LResultat.Left = R.Right - w;
      break;
    case taCenter: {
      // The same margin is taken off both sides, so an odd difference leaves one pixel too many: w
      // = 4 in a width of 11 gives a margin of 3 and a width of 5. Callers that need the exact
      // width set Right again, as RectGraphicDansRect does.
      int32_t m = (R.Width() - w) / 2;
      LResultat.Left = R.Left + m;
      LResultat.Right = R.Right - m;
      break;
    }
  }
  switch (AVertical) {
    case taAlignTop:
      LResultat.Bottom = LResultat.Top + h;
      break;
    case taAlignBottom:
      LResultat.Top = R.Bottom - h;
      break;
    case taVerticalCenter:
      // Here the bottom follows from the top, so the height is exactly h.
      LResultat.Top = R.Top + (R.Height() - h) / 2;
      LResultat.Bottom = LResultat.Top + h;
      break;
  }
  return LResultat;
}

bool RectGraphicDansRect(const TRect& R, const TGraphic* AGraphic, TAlignment AHorizontal, TVerticalAlignment AVertical,
                         TRect& ARect) {
  if (AGraphic == nullptr || AGraphic->GetEmpty() || R.Width() < 1 || R.Height() < 1) {
    // With nothing to show, the caller gets a rectangle of no width at R's left edge, as high as
    // R.
    ARect = TRect(R.Left, R.Top, R.Left, R.Bottom);
    return false;
  }
  // The graphic is only ever shrunk, with its proportions kept. A 200 x 100 graphic in a 100 x 40
  // rectangle first becomes 100 x 50, then 80 x 40. The second step can only narrow it further, so
  // the width still fits; the 64-bit products avoid overflow.
  int32_t w = AGraphic->GetWidth(), h = AGraphic->GetHeight();
  if (R.Width() < w) {
    w = R.Width();
    h = static_cast<int32_t>(int64_t(R.Width()) * AGraphic->GetHeight() / AGraphic->GetWidth());
  }
  if (R.Height() < h) {
    h = R.Height();
    w = static_cast<int32_t>(int64_t(R.Height()) * AGraphic->GetWidth() / AGraphic->GetHeight());
  }
  ARect = RectAligne(w, h, R, AHorizontal, AVertical);
  // Replaces the right and bottom edges so that rounding in the centring does not stretch the
  // graphic by a pixel.
  ARect.Right = ARect.Left + w;
  ARect.Bottom = ARect.Top + h;
  return true;
}

TRect DessinerGraphicDansRect(TCanvas& ACanvas, const TRect& R, const TGraphic* AGraphic, TAlignment AHorizontal,
                              TVerticalAlignment AVertical) {
  TRect LRect;
  // When nothing can be drawn the whole of R is returned, not the empty rectangle computed above.
  if (!RectGraphicDansRect(R, AGraphic, AHorizontal, AVertical, LRect)) return R;
  // LRect never exceeds the graphic's own size, so this holds only when no shrinking took place
  // and the graphic can be copied without scaling.
  if (LRect.Width() >= AGraphic->GetWidth() && LRect.Height() >= AGraphic->GetHeight())
    ACanvas.Draw(LRect.Left, LRect.Top, *AGraphic);
  else
    ACanvas.StretchDraw(LRect, *AGraphic);
  return LRect;
}

// ---------------------------------------------------------------------------
// Shapes

TypeEtatCrayonPinceau SauverCrayonPinceau(TCanvas& ACanvas) {
  return TypeEtatCrayonPinceau{ACanvas.Pen().GetColor(), ACanvas.Brush().GetColor(), ACanvas.Brush().GetStyle(),
                               ACanvas.Pen().GetStyle()};
}

void RestaurerCrayonPinceau(TCanvas& ACanvas, const TypeEtatCrayonPinceau& AEtat) {
  ACanvas.Pen().SetColor(AEtat.CouleurCrayon);
  ACanvas.Brush().SetColor(AEtat.CouleurPinceau);
  ACanvas.Brush().SetStyle(AEtat.StylePinceau);
  ACanvas.Pen().SetStyle(AEtat.StyleCrayon);
}

TRect DessinerFormeRemplie(TCanvas& ACanvas, int32_t X, int32_t Y, int32_t W, int32_t H, TypeOperationForme AForme,
                           TColor ACouleurCrayon, TColor ACouleurPinceau) {
  // clNone keeps the colour already on the canvas. The changes made here stay in force, which is
  // why callers such as DessinerPuce save and restore around the call.
  if (ACouleurCrayon != clNone) ACanvas.Pen().SetColor(ACouleurCrayon);
  if (ACouleurPinceau != clNone) ACanvas.Brush().SetColor(ACouleurPinceau);
  ACanvas.Pen().SetStyle(psSolid);
  TRect R(X, Y, X + W, Y + H);
  AForme(ACanvas, R);
  return R;
}

TRect DessinerFlecheTriangle(TCanvas& ACanvas, int32_t x, int32_t y, int32_t ATaille, TypeDirectionFleche ADirection,
                             TColor P, TColor B) {
  if (ADirection > dfCoin) return TRect();
  // An odd size makes a + 1 even, so the tip at d + 1 lies exactly in the middle. A size of 8
  // becomes 9 with d = 4, and the left arrow gets the points (5,0), (0,5), (5,10). The corner has
  // no tip to centre and rounds down, 8 to 7.
  const int32_t a = RendreImpair(ATaille, ADirection != dfCoin), d = a / 2;
  const int32_t p = ACanvas.Pen().GetWidth();
  std::vector<TPoint> LPoints;
  TRect LResultat;
  switch (ADirection) {
    case dfGauche:
      LPoints = {{x + d + 1, y}, {x, y + d + 1}, {x + d + 1, y + a + 1}};
      LResultat = TRect(x, y, x + d + 1, y + a + 1);
      break;
    case dfDroite:
      LPoints = {{x, y}, {x + d + 1, y + d + 1}, {x, y + a + 1}};
      LResultat = TRect(x, y, x + d + 1, y + a + 1);
      break;
    case dfHaut:
      LPoints = {{x, y + d + 1}, {x + d + 1, y}, {x + a + 1, y + d + 1}};
      LResultat = TRect(x, y, x + a + 1, y + d + 1);
      break;
    case dfBas:
      LPoints = {{x, y}, {x + d + 1, y + d + 1}, {x + a + 1, y}};
      LResultat = TRect(x, y, x + a + 1 + p, y + d + 1 + p);
      break;
    case dfCoin:
      LPoints = {{x, y + a}, {x + a, y + a}, {x + a, y}};
      LResultat = TRect(x, y, x + a + p, y + a + p);
      break;
  }
  TypeEtatCrayonPinceau LEtat = SauverCrayonPinceau(ACanvas);
  // Both colours are applied as given; clNone does not mean "keep the current one" here, as it
  // does in DessinerFlecheBloc.
  ACanvas.Pen().SetColor(P);
  ACanvas.Brush().SetColor(B);
  ACanvas.Brush().SetStyle(bsSolid);
  ACanvas.Pen().SetStyle(psSolid);
  ACanvas.Polygon(LPoints);
  RestaurerCrayonPinceau(ACanvas, LEtat);
  return LResultat;
}

TRect DessinerFlecheBloc(TCanvas& ACanvas, int32_t x, int32_t y, int32_t ATaille, TypeDirectionFleche ADirection,
                         TColor P, TColor B) {
  // a is the length, d the half where head and shaft meet, e the inset of the shaft. Size 8 gives
  // 9, 4 and 3: the right arrow has a shaft from y = 3 to 7, a head from 0 to 10 and its tip at
  // (9,5).
  const int32_t a = RendreImpair(ATaille, true), d = a / 2, e = a / 3;
  std::vector<TPoint> LPoints;
  switch (ADirection) {
    case dfGauche:
      LPoints = {{x, y + d + 1},        {x + d + 1, y},         {x + d + 1, y + e},
                 {x + a, y + e},        {x + a, y + a - e + 1}, {x + d + 1, y + a - e + 1},
                 {x + d + 1, y + a + 1}};
      break;
    case dfDroite:
      LPoints = {{x, y + e},         {x + d, y + e},         {x + d, y},        {x + a, y + d + 1},
                 {x + d, y + a + 1}, {x + d, y + a - e + 1}, {x, y + a - e + 1}};
      break;
    case dfHaut:
      LPoints = {{x, y + d + 1},         {x + d + 1, y}, {x + a + 1, y + d + 1}, {x + a - e + 1, y + d + 1},
                 {x + a - e + 1, y + a}, {x + e, y + a}, {x + e, y + d + 1}};
      break;
    case dfBas:
      LPoints = {{x, y + d},         {x + e, y + d},    {x + e, y}, {x + a - e + 1, y}, {x + a - e + 1, y + d},
                 {x + a + 1, y + d}, {x + d + 1, y + a}};
      break;
    default:
      // dfCoin has no block form; leaving here is fine for the canvas because nothing on it has
      // changed yet.
      return TRect();
  }
  TypeEtatCrayonPinceau LEtat = SauverCrayonPinceau(ACanvas);
  if (P != clNone) ACanvas.Pen().SetColor(P);
  if (B != clNone) ACanvas.Brush().SetColor(B);
  ACanvas.Pen().SetStyle(psSolid);
  ACanvas.Polygon(LPoints);
  RestaurerCrayonPinceau(ACanvas, LEtat);
  // The box is gathered from the points because the outline differs by direction; for the right
  // arrow of size 8 it is 9 wide and 10 high. The pen width is not counted.
  TRect LBoite(LPoints[0].X, LPoints[0].Y, LPoints[0].X, LPoints[0].Y);
  for (const TPoint& LPoint : LPoints) {
    LBoite.Left = std::min(LBoite.Left, LPoint.X);
    LBoite.Top = std::min(LBoite.Top, LPoint.Y);
    LBoite.Right = std::max(LBoite.Right, LPoint.X);
    LBoite.Bottom = std::max(LBoite.Bottom, LPoint.Y);
  }
  return LBoite;
}

TRect DessinerPuce(TCanvas& ACanvas, int32_t x, int32_t y, int32_t c, TypePuce APuce, TColor P, TColor B) {
  TypeEtatCrayonPinceau LEtat = SauverCrayonPinceau(ACanvas);
  TRect LResultat;
  switch (APuce) {
    case puCarre:
      LResultat = DessinerFormeRemplie(ACanvas, x, y, c, c, FormeRectangle, P, B);
      break;
    case puRond:
      LResultat = DessinerFormeRemplie(ACanvas, x, y, c, c, FormeEllipse, P, B);
      break;
    case puBarre:
      LResultat = DessinerFormeRemplie(ACanvas, x, y, c, 2, FormeRectangle, P, B);
      break;
    case puTrait:
      // The line is a rectangle one pixel high, so the pen colour serves for the inside as well
      // and B is ignored.
      LResultat = DessinerFormeRemplie(ACanvas, x, y, c, 1, FormeRectangle, P, P);
      break;
    case puFleche:
      LResultat = DessinerFlecheBloc(ACanvas, x, y, c, dfDroite, P, B);
      break;
    default:
      return TRect();
  }
  RestaurerCrayonPinceau(ACanvas, LEtat);
  return LResultat;
}

TRect DessinerRadioSansGdiPlus(TCanvas& ACanvas, int32_t x, int32_t y, int32_t c, const TypeEtatGlyphe& AEtat) {
  // The odd size lets the dot have equal margins; the returned rectangle uses the rounded size, 13
  // for a request of 12.
  c = RendreImpair(c, true);
  TCouleursCoche LCouleurs = CouleursCocheSansGdiPlus(AEtat);
  TypeEtatCrayonPinceau LEtat = SauverCrayonPinceau(ACanvas);
  DessinerFormeRemplie(ACanvas, x, y, c, c, FormeEllipse, LCouleurs.Crayon, LCouleurs.Pinceau);
  if (AEtat.Coche) {
    // At size 13 the margin is 4 and the dot 5 wide. At size 5 the dot would shrink to 1, so the
    // margin drops to 0 and the mark fills the whole circle.
    int32_t i = c / 4 + 1;
    if (c - 2 * i < 2) i = 0;
    DessinerFormeRemplie(ACanvas, x + i, y + i, c - 2 * i, c - 2 * i, FormeEllipse, LCouleurs.Marque, LCouleurs.Marque);
  }
  RestaurerCrayonPinceau(ACanvas, LEtat);
  return TRect(x, y, x + c, y + c);
}

TRect DessinerCocheSansGdiPlus(TCanvas& ACanvas, int32_t x, int32_t y, int32_t c, const TypeEtatGlyphe& AEtat) {
  TCouleursCoche LCouleurs = CouleursCocheSansGdiPlus(AEtat);
  TypeEtatCrayonPinceau LEtat = SauverCrayonPinceau(ACanvas);
  DessinerFormeRemplie(ACanvas, x, y, c, c, FormeRectangle, LCouleurs.Crayon, LCouleurs.Pinceau);
  if (AEtat.Coche) {
    ACanvas.Pen().SetColor(LCouleurs.Marque);
    int32_t w = ACanvas.Pen().GetWidth();
    ACanvas.Pen().SetWidth(1);
    // L is the margin around the mark and M the x of its low point, kept at least 2 to the right
    // of L so that small boxes still get a visible short stroke. For c = 13 and w = 1, L is 2 and
    // M is 4.
    int32_t L = w / 2 + 2;
    int32_t M = std::max(c / 3, L + 2);
    // The mark gets its thickness from 2 * w thin copies, each one pixel lower. In that example
    // the first runs (2,6), (4,9), (11,2); subtracting 2 * w at the low point leaves room for the
    // later copies.
    for (int32_t i = 0; i <= 2 * w - 1; ++i) {
      ACanvas.MoveTo(x + L, y + i + c / 2);
      ACanvas.LineTo(x + M, y + i + c - L - 2 * w);
      ACanvas.LineTo(x + c - L, y + i + L);
    }
  }
  RestaurerCrayonPinceau(ACanvas, LEtat);
  return TRect(x, y, x + c, y + c);
}

void RemplirRectAlpha(TCanvas& ACanvas, uint8_t AAlpha, const TRect& R, TColor ACouleurCadre, TColor ACouleur) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // The alpha applies to this fill alone. Without a painter it is skipped, while the opaque frame
  // is still drawn, after the fill so that it stays on top.
  if (QPainter* P = ACanvas.Peintre()) P->fillRect(RectVersQRect(R), CouleurVersQColor(ACouleur, AAlpha));
  if (ACouleurCadre != clNone) {
    // FrameRect paints with the brush, not the pen; the brush keeps the frame colour afterwards.
    ACanvas.Brush().SetColor(ACouleurCadre);
    ACanvas.FrameRect(R);
  }
}

void RemplirTransparent(TCanvas& ACanvas, const TRect& R, bool AAccepte) {
  // An alpha of 80 out of 255 is about 31 % opacity, so what lies below remains readable.
  RemplirRectAlpha(ACanvas, 80, R, clNone, AAccepte ? 0x008000 : 0x0000FF);
}
