/*
 * Fits, lays out and draws pictogram characters, with an optional small overlay, on a canvas. A
 * pictogram with its overlay goes through DessinerTessFont: it saves the canvas state, has
 * MiseEnPageTessFont measure and align the two parts, then paints the background, the main text
 * and the overlay in that order. ParametresSuperposition settles the overlay's code, colour and
 * background beforehand. The bitmap, PNG and HTML forms follow the same path on a canvas of their
 * own, and TKVTessFontImage is the control that shows one pictogram.
 */
#include "GlypheTessFont.h"

#include <QFontDatabase>
#include <cmath>

#include "BaliseImage.h"
#include "DebuggerListeImage.h"
#include "EnvironnementGraphique.h"
#include "Graphiques.h"
#include "ImagePng.h"
#include "MoteurTexte.h"
#include "OutilsCanevas.h"
#include "PontQt.h"
#include "RessourcesGraphiques.h"
#include "base/Exceptions.h"
#include "base/Ressources.h"

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t ArrondiPairGlyphe(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }

// The canvas state DessinerTessFont saves and puts back.
class TEtatCanvasTessFont {
 public:
  explicit TEtatCanvasTessFont(TCanvas& ACanvas)
      : FCanvas(ACanvas),
        FHauteur(ACanvas.Font().GetHeight()),
        FNom(ACanvas.Font().GetName()),
        FStyles(ACanvas.Font().GetStyle()),
        FCouleurPolice(ACanvas.Font().GetColor()),
        FCrayon(ACanvas.Pen().GetColor()),
        FPinceau(ACanvas.Brush().GetColor()),
        FStylePinceau(ACanvas.Brush().GetStyle()) {}
  // Once the object exists, this runs on each way out of DessinerTessFont, the measure-only return
  // and exceptions included.
  ~TEtatCanvasTessFont() {
    TFont& F = FCanvas.Font();
    F.SetHeight(FHauteur);
    F.SetName(FNom);
    F.SetStyle(FStyles);
    F.SetColor(FCouleurPolice);
    FCanvas.Pen().SetColor(FCrayon);
    FCanvas.Brush().SetColor(FPinceau);
    FCanvas.Brush().SetStyle(FStylePinceau);
  }
  TColor Pinceau() const { return FPinceau; }

 private:
  TCanvas& FCanvas;
  int32_t FHauteur;
  String FNom;
  TFontStyles FStyles;
  TColor FCouleurPolice, FCrayon, FPinceau;
  TBrushStyle FStylePinceau;
};

}  // namespace

bool ChargerPoliceTessFont() {
  // The static is computed on the first call, and a false result is kept too, with no second try.
  // An exception other than EResNotFound passes through and leaves it unset, so the next call
  // tries again.
  static const bool LChargee = [] {
    try {
      std::shared_ptr<const TBytes> LOctets = OctetsRessourceGraphique(CRessourceTessFont, CTypeRessourceBrute);
      QByteArray LDonnees(reinterpret_cast<const char*>(LOctets->data()), static_cast<qsizetype>(LOctets->size()));
      int LId = QFontDatabase::addApplicationFontFromData(LDonnees);
      return LId >= 0 && QFontDatabase::applicationFontFamilies(LId).contains(ChaineVersQString(CNomPoliceTessFont));
    } catch (const EResNotFound&) {
      return false;
    }
  }();
  return LChargee;
}

bool ContientCodeGlyphe(StringView ATexte) {
  // The comparison is strict: a character equal to CPremierCodeGlyphe does not count, and an empty
  // text gives false.
  for (char16_t C : ATexte)
    if (C > CPremierCodeGlyphe) return true;
  return false;
}

// Tries the fit in the glyph font, in bold when ATexte holds no glyph code. The font's name and
// height are put back afterwards, so the caller learns the outcome from ATaille and the result.
bool AjusterGlypheALaLargeur(TCanvas& ACanvas, TSize& ATaille, StringView ATexte) {
  TFont& F = ACanvas.Font();
  const String LNom = F.GetName();
  const int32_t LHauteur = F.GetHeight();
  F.SetName(CNomPoliceTessFont);
  F.SetStyle(ContientCodeGlyphe(ATexte) ? TFontStyles{} : TFontStyles{fsBold});
  bool LResultat = AjusterPoliceALaLargeur(ACanvas, ATaille, ATexte);
  F.SetName(LNom);
  F.SetHeight(LHauteur);
  return LResultat;
}

void TypeDrawInfo::HAlign(TAlignment AAlignH, bool ASquare) {
  // ASquare widens a narrow glyph towards a square: with Size 10 by 20 and FontHeight 16, w is
  // max(10, min(16, 20)) = 16. Size must have been measured before.
  const int32_t w = ASquare ? std::max(Size.cx, std::min(FontHeight, Size.cy)) : Size.cx;
  switch (AAlignH) {
    case taLeftJustify:
      ZoneRect.Right = ZoneRect.Left + w;
      break;
    case taRightJustify:
      ZoneRect.Left = ZoneRect.Right - w;
      break;
    case taCenter:
      // For a zone from 0 to 21 and w 16, the offset 2.5 rounds to 2, and the zone becomes 2 to
      // 18.
      ZoneRect.Left += ArrondiPairGlyphe((ZoneRect.Width() - w) / 2.0);
      ZoneRect.Right = ZoneRect.Left + w;
      break;
  }
}

void TypeDrawInfo::VAlign(TVerticalAlignment AAlignV) {
  switch (AAlignV) {
    case taAlignTop:
      ZoneRect.Bottom = ZoneRect.Top + FontHeight;
      break;
    case taAlignBottom:
      ZoneRect.Top = ZoneRect.Bottom - FontHeight;
      break;
    case taVerticalCenter:
      ZoneRect.Top += ArrondiPairGlyphe((ZoneRect.Height() - FontHeight) / 2.0);
      break;
  }
}

// Expects AInfo.Texte to be set. Leaves the canvas font changed; DessinerTessFont saves the font
// beforehand and restores it.
void MesurerGlypheDrawInfo(TCanvas& ACanvas, TSize ATaille, TypeDrawInfo& AInfo) {
  TFont& F = ACanvas.Font();
  F.SetStyle({});
  F.SetName(CNomPoliceTessFont);
  AInfo.Size = ATaille;
  AjusterPoliceALaLargeur(ACanvas, AInfo.Size, AInfo.Texte);
  AInfo.FontName = F.GetName();
  AInfo.FontStyles = F.GetStyle();
  AInfo.FontHeight = AInfo.Size.cy;
  AInfo.Origin = TPoint();
  TDebuggerListeImage::TraceTessFontChar(AInfo.Texte);
}

// Fits the text in bold Arial, measures its ink, then scales the result so that the ink, rather
// than the font's line height, is fitted to ATaille. An empty text skips the measuring: Size stays
// ATaille, the factor is 1 and the font height is kept.
void MesurerTexteDrawInfo(TCanvas& ACanvas, TSize ATaille, TypeDrawInfo& AInfo) {
  TFont& F = ACanvas.Font();
  F.SetStyle({fsBold});
  F.SetName(u"Arial");
  AInfo.FontName = F.GetName();
  AInfo.FontStyles = F.GetStyle();
  AInfo.Size = ATaille;
  if (!AInfo.Texte.empty()) {
    AjusterPoliceALaLargeur(ACanvas, AInfo.Size, AInfo.Texte);
    MesurerEncreTexte(ACanvas, AInfo.Texte, AInfo.Size, AInfo.Origin);
  }
  // Guards the division. For ATaille 40 by 30 and ink 20 by 10, the height alone gives 3, but the
  // ink is wider than tall, so the width limits k to 2: the ink becomes 40 by 20 and the font
  // height doubles.
  if (AInfo.Size.cy > 0) {
    float k = float(ATaille.cy) / float(AInfo.Size.cy);
    if (AInfo.Size.cy < AInfo.Size.cx && AInfo.Size.cx > 0) k = std::min(k, float(ATaille.cx) / float(AInfo.Size.cx));
    AInfo.Origin.X = static_cast<int32_t>(std::trunc(AInfo.Origin.X * k));
    AInfo.Origin.Y = static_cast<int32_t>(std::trunc(AInfo.Origin.Y * k));
    AInfo.Size.cx = static_cast<int32_t>(std::trunc(AInfo.Size.cx * k));
    AInfo.Size.cy = static_cast<int32_t>(std::trunc(AInfo.Size.cy * k));
    AInfo.FontHeight = static_cast<int32_t>(std::trunc(F.GetHeight() * k));
  }
  TDebuggerListeImage::TraceTexteBrut(AInfo.Texte);
}

TypeTessFontColor CouleurImpliciteSuperposition(TypeTessFontSuperposition ASuperposition) {
  switch (ASuperposition) {
    case fsCheckNone:
    case fsDelete:
    case fsVS:
      return fcRed;
    case fsCheckPartial:
      return fcGrayed;
    case fsCheckAll:
      return fcGreen;
    // fcNone tells ParametresSuperposition that the overlay has no colour of its own and the
    // caller's choice holds.
    default:
      return fcNone;
  }
}

TColor CouleurSuperposition(TypeTessFontColor ACouleur, TypeTessFontState AEtat) {
  if (AEtat == efsDisabled) return CouleurNeutreSelonEtat(false);
  const bool LClair = AEtat == efsDown;
  switch (ACouleur) {
    case fcRed:
      return CouleurRougeErreur(LClair);
    case fcGreen:
      return CouleurVerte(LClair);
    case fcBlue:
      return CouleurBleue(LClair);
    case fcOrange:
      return CouleurOrange(LClair);
    case fcGrayed:
      return CouleurGrisee(LClair);
    case fcNone:
    case fcBaseColor:
      break;
  }
  return AEtat == efsDown ? CouleurFondFenetre() : CouleurNeutreSelonEtat(true);
}

TypeParametresSuperposition ParametresSuperposition(TCanvas& ACanvas, TypeTessFontSuperposition ASuperposition,
                                                    TypeTessFontColor ACouleur, TypeTessFontState AEtat) {
  TypeParametresSuperposition P;
  const TypeDescriptionSuperposition& D = DescriptionSuperposition(ASuperposition);
  P.Code = D.Code;
  P.Fond = D.Fond;
  // fcBaseColor is tested first, so it also replaces the fixed colour of overlays such as
  // fsDelete. Otherwise the fixed colour beats the caller's: fsDelete with fcBlue comes out red,
  // while fsLock with fcBlue stays blue and with fcNone falls back to red.
  if (ACouleur == fcBaseColor) {
    P.Couleur = AEtat == efsDisabled ? CouleurNeutreSelonEtat(false) : ACanvas.Font().GetColor();
  } else {
    TypeTessFontColor c = CouleurImpliciteSuperposition(ASuperposition);
    if (c == fcNone) c = ACouleur;
    if (c == fcNone && (ASuperposition == fsLock || ASuperposition == fsNePasDeranger)) c = fcRed;
    P.Couleur = CouleurSuperposition(c, AEtat);
  }
  return P;
}

// Computes where the main text and the overlay go without drawing them. The measuring changes the
// canvas font, so a caller that needs its font must save it first.
TypeMiseEnPageTessFont MiseEnPageTessFont(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignH,
                                          TVerticalAlignment AAlignV, TypeCodeChar ACodeSuperposition,
                                          StringView ATexteSuperposition, TypeFondSuperposition AFond,
                                          TVerticalAlignment AAlignVSup) {
  TypeMiseEnPageTessFont L;
  TypeDrawInfo& M = L.Principal;
  TypeDrawInfo& O = L.Superposition;
  L.Fond = AFond;
  M.ZoneRect = R;
  M.Texte = ATexte;
  const TSize LTaille{R.Width(), R.Height()};
  if (ContientCodeGlyphe(ATexte))
    MesurerGlypheDrawInfo(ACanvas, LTaille, M);
  else
    MesurerTexteDrawInfo(ACanvas, LTaille, M);
  // The overlay gets half of each side, rounded down: 41 by 20 leaves 20 by 10.
  const TSize LDemi{R.Width() / 2, R.Height() / 2};
  if (!ATexteSuperposition.empty()) {
    O.Texte = ATexteSuperposition;
    MesurerTexteDrawInfo(ACanvas, LDemi, O);
    // An overlay text takes precedence over an overlay code and forces the rectangular background,
    // whatever AFond says.
    L.Fond = fspRectangle;
  } else if (ACodeSuperposition != 0) {
    O.Texte = String(1, ACodeSuperposition);
    MesurerGlypheDrawInfo(ACanvas, LDemi, O);
  }
  M.VAlign(AAlignV);
  if (!O.Texte.empty()) {
    M.HAlign(AAlignH, true);
    // Copied after the main part is aligned, so the overlay is placed against its box: for a main
    // zone from 0 to 32 and an overlay 10 wide, HAlign puts it from 22 to 32.
    O.ZoneRect = M.ZoneRect;
    O.HAlign(taRightJustify, false);
    O.VAlign(AAlignVSup);
  } else {
    M.HAlign(AAlignH, false);
  }
  return L;
}

TRect DessinerTessFont(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignH,
                       TVerticalAlignment AAlignV, TypeCodeChar ACodeSuperposition, StringView ATexteSuperposition,
                       TColor ACouleurSuperposition, TypeFondSuperposition AFond, TVerticalAlignment AAlignVSup,
                       TColor ACouleurFondSuperposition, TColor ACouleurFond, bool AMesureSeule) {
  // With no main text nothing is drawn, overlay included, and R comes back whole.
  if (ATexte.empty()) return R;
  TEtatCanvasTessFont LEtat(ACanvas);
  TypeMiseEnPageTessFont L = MiseEnPageTessFont(ACanvas, R, ATexte, AAlignH, AAlignV, ACodeSuperposition,
                                                ATexteSuperposition, AFond, AAlignVSup);
  const TypeDrawInfo& M = L.Principal;
  const TypeDrawInfo& O = L.Superposition;
  AFond = L.Fond;
  const bool LSuperposition = !O.Texte.empty();
  const TRect LResultat = M.ZoneRect;
  if (AMesureSeule) return LResultat;

  TFont& F = ACanvas.Font();
  F.SetName(M.FontName);
  F.SetHeight(M.FontHeight);
  F.SetStyle(M.FontStyles);
  if (ACouleurFond != clNone) {
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(ACouleurFond);
    ACanvas.FillRect(R);
  }
  ACanvas.Brush().SetStyle(bsClear);
  // Origin is the gap between the drawing point and the ink; subtracting it puts the ink on the
  // corner of the zone. A zone at 10 with an origin of 2 is drawn at 8.
  ACanvas.TextOut(M.ZoneRect.Left - M.Origin.X, M.ZoneRect.Top - M.Origin.Y, M.Texte);

  if (LSuperposition) {
    // The overlay background falls back from the colour asked for to the main background, then to
    // the brush colour the canvas had on entry.
    TColor b = ACouleurFondSuperposition;
    if (b == clNone) b = ACouleurFond;
    if (b == clNone) b = LEtat.Pinceau();
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(b);
    ACanvas.Pen().SetColor(b);
    const TRect& Z = O.ZoneRect;
    if (AFond == fspRectangle) {
      ACanvas.Rectangle(Z.Left - 1, Z.Top - 1, Z.Right + 1, Z.Top + O.Size.cy + 1);
    } else if (AFond == fspDisque) {
      TRect LDisque(Z.Left, Z.Top, Z.Left + O.Size.cx, Z.Top + O.Size.cy);
      // Enlarges the disc by a tenth on each side, cut to whole pixels: 24 by 24 grows by 2 on
      // each side to 28 by 28, and below 10 pixels nothing is added.
      LDisque.Inflate(static_cast<int32_t>(O.Size.cx * 0.1), static_cast<int32_t>(O.Size.cy * 0.1));
      TGraphicsGdiPlus G(ACanvas);
      RemplirEllipseGdiPlus(G, ACanvas, LDisque, 0, CHachureAucune);
    }
    ACanvas.Brush().SetStyle(bsClear);
    TRect LRect = O.ZoneRect;
    LRect.Offset(-O.Origin.X, -O.Origin.Y);
    LRect.Right = LRect.Left + 2 * LRect.Width();
    LRect.Bottom = LRect.Top + 2 * LRect.Height();
    F.SetName(O.FontName);
    F.SetHeight(O.FontHeight);
    F.SetStyle(O.FontStyles);
    F.SetColor(ACouleurSuperposition);
    TypeOptionsTexte LOptions{otMonoLigne, otSansEllipse};
    if (AFond == fspAucunHalo) LOptions.Include(otHalo);
    DessinerTexteAvecHalo(ACanvas, LRect, O.Texte, DT_NOPREFIX, LOptions, b);
  }
  return LResultat;
}

TRect DessinerCaractereTessFont(TCanvas& ACanvas, const TRect& R, StringView ATexte, TAlignment AAlignH,
                                TVerticalAlignment AAlignV, TypeTessFontSuperposition ASuperposition,
                                TypeTessFontColor ACouleurSuperposition, TVerticalAlignment AAlignVSup,
                                TypeTessFontState AEtat, TColor ACouleurFondSuperposition, TColor ACouleurFond) {
  TypeParametresSuperposition P = ParametresSuperposition(ACanvas, ASuperposition, ACouleurSuperposition, AEtat);
  return DessinerTessFont(ACanvas, R, ATexte, AAlignH, AAlignV, P.Code, u"", P.Couleur, P.Fond, AAlignVSup,
                          ACouleurFondSuperposition, ACouleurFond, false);
}

namespace {
TRect DessinerInfo(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo, TAlignment AAlignH,
                   TVerticalAlignment AAlignV, TColor ACouleurFondSuperposition, bool AMesureSeule) {
  TypeParametresSuperposition P =
      ParametresSuperposition(ACanvas, AInfo.GetSuperposition(), AInfo.SuperposClr, AInfo.PictoState);
  return DessinerTessFont(ACanvas, R, AInfo.CharsString(), AAlignH, AAlignV, P.Code, AInfo.GetSuperpositionText(),
                          P.Couleur, P.Fond, AInfo.GetSupVAlign(), ACouleurFondSuperposition, AInfo.BkgColor,
                          AMesureSeule);
}
}  // namespace

// Measures without drawing: the result is the zone the main text would take in the top left corner
// of R.
TRect DessinerInfoChar(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo) {
  return DessinerInfo(ACanvas, R, AInfo, taLeftJustify, taAlignTop, clNone, true);
}

TRect DessinerInfoCharAvecOptions(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo, TAlignment AAlignH,
                                  TVerticalAlignment AAlignV, TColor ACouleurFondSuperposition) {
  const TColor LCouleur = ACanvas.Font().GetColor();
  // Set before DessinerInfo, which uses the canvas font colour for the main text and for an
  // fcBaseColor overlay. clNone keeps the colour already there.
  if (AInfo.FontColor != clNone) ACanvas.Font().SetColor(AInfo.FontColor);
  TRect LResultat = DessinerInfo(ACanvas, R, AInfo, AAlignH, AAlignV, ACouleurFondSuperposition, false);
  ACanvas.Font().SetColor(LCouleur);
  return LResultat;
}

std::unique_ptr<TBitmap> BitmapInfoChar(const TypeInfoChar& AInfo, TSize ATaille, TColor ACouleur) {
  // At the screen's device pixel ratio: drawn at its size, it is as sharp as the screen.
  auto LBitmap = std::make_unique<TBitmap>();
  LBitmap->SetRatioPixels(RatioPixelsEcran());
  LBitmap->SetSize(ATaille.cx, ATaille.cy);
  TCanvas& C = LBitmap->Canvas();
  // ACouleur serves as background, as overlay background and as transparent colour, so parts of
  // the pictogram drawn in exactly that colour become transparent too.
  C.Brush().SetColor(ACouleur);
  C.FillRect(TRect(0, 0, ATaille.cx, ATaille.cy));
  DessinerInfoCharAvecOptions(C, TRect(0, 0, ATaille.cx, ATaille.cy), AInfo, taCenter, taVerticalCenter, ACouleur);
  LBitmap->SetTransparentColor(ACouleur);
  LBitmap->SetTransparent(true);
  return LBitmap;
}

std::unique_ptr<TKVPngImage> PngDepuisInfoChar(TSize ATaille, const TypeInfoChar& AInfo, bool ATransparent,
                                               TColor ACouleur) {
  // Callers must test for this null, as BaliseImageInfoChar does.
  if (!AInfo.Initialized()) return nullptr;
  TBitmap LBitmap;
  TCanvas& C = LBitmap.Canvas();
  C.Font().SetName(CNomPoliceTessFont);
  TSize S = ATaille;
  // The bitmap takes the fitted size instead of the full box; when the fit fails, the requested
  // width is used.
  if (!AjusterGlypheALaLargeur(C, S, AInfo.CharsString())) S.cx = ATaille.cx;
  LBitmap.SetSize(S.cx, S.cy);
  C.Font().SetColor(ACouleur);
  C.Brush().SetStyle(bsSolid);
  // White is also the transparent colour below, so with ATransparent a white pictogram would
  // vanish.
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect(0, 0, S.cx, S.cy));
  DessinerInfoCharAvecOptions(C, TRect(0, 0, S.cx, S.cy), AInfo, taCenter, taVerticalCenter, clNone);
  auto LPng = std::make_unique<TKVPngImage>();
  if (ATransparent) {
    LBitmap.SetTransparentColor(clWhite);
    LBitmap.SetTransparent(true);
    // The white pixels become transparent in the PNG.
    TBitmap LTransparent;
    LTransparent.SetAlphaFormat(afDefined);
    LTransparent.SetSize(S.cx, S.cy);
    LTransparent.Canvas().Draw(0, 0, LBitmap);
    LPng->Assign(LTransparent);
  } else {
    LPng->Assign(LBitmap);
  }
  return LPng;
}

String BaliseImageInfoChar(int32_t ATaille, const TypeInfoChar& AInfo, TColor ACouleur) {
  std::unique_ptr<TKVPngImage> LPng = PngDepuisInfoChar(TSize{ATaille, ATaille}, AInfo, true, ACouleur);
  if (!LPng) return String();
  return ImageVersBaliseHtml(LPng.get(), CSourceImagePng, TRect(), u"", u"");
}

TypeResultatForme DessinerFormeTessFont(TCanvas& ACanvas, const TRect& R, const TypeInfoChar& AInfo,
                                        TypeCharShape AForme, const TCtrlColors& ACouleurs, TypeSurface ASurface,
                                        TypePerimetre APerimetre, bool AMesureSeule, bool ALisse) {
  const String LNom = ACanvas.Font().GetName();
  ACanvas.Font().SetName(CNomPoliceTessFont);
  const String LCaractere(1, AInfo.GetCodeChar());
  TypeResultatForme LResultat;
  if (AInfo.GetSuperposition() == fsNone) {
    LResultat =
        DessinerFormeAvecTexte(ACanvas, AForme, R, ACouleurs, LCaractere, ASurface, APerimetre, AMesureSeule, ALisse);
  } else {
    // With an overlay the work takes three passes: measure with the character to learn RectTexte
    // and the brush colour, draw the shape without text, then draw the character and its overlay
    // on top.
    LResultat = DessinerFormeAvecTexte(ACanvas, AForme, R, ACouleurs, LCaractere, ASurface, APerimetre, true, ALisse);
    if (!AMesureSeule) {
      DessinerFormeAvecTexte(ACanvas, AForme, R, ACouleurs, u"", ASurface, APerimetre, false, ALisse);
      TRect& T = LResultat.RectTexte;
      // Squares the text box on its longer side: 12 by 20 becomes 20 by 20. Bottom is set after
      // Right because it uses the new width.
      T.Right = T.Left + std::max(T.Width(), T.Height());
      T.Bottom = T.Top + T.Width();
      TypeInfoChar LCopie = AInfo;
      LCopie.FontColor = ACouleurs.FFontColor;
      ACanvas.Font().SetName(CNomPoliceTessFont);
      DessinerInfoCharAvecOptions(ACanvas, T, LCopie, taCenter, taVerticalCenter, LResultat.CouleurPinceau);
    }
  }
  ACanvas.Font().SetName(LNom);
  return LResultat;
}

// ---------------------------------------------------------------------------

TKVTessFontImage::TKVTessFontImage(TComponent* AOwner)
    : TKVCustomDrawingZone(AOwner), FInfoChar(TypeInfoChar::CreateBasic(0xF188, clNone, efsNormal, rNormal)) {}

void TKVTessFontImage::SetInfoChar(const TypeInfoChar& AInfo) {
  FInfoChar = AInfo;
  Repaint();
}

void TKVTessFontImage::SetCaractere(TypeCodeChar ACode, TColor ACouleur) {
  // Replaces the whole FInfoChar, so an overlay set earlier through SetInfoChar is gone.
  FInfoChar = TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rNormal);
  Repaint();
}

void TKVTessFontImage::SetEncadre(bool AValeur) {
  FEncadre = AValeur;
  Repaint();
}

void TKVTessFontImage::SetGlyphSize(uint16_t AValeur) {
  FGlyphSize = AValeur;
  Repaint();
}

void TKVTessFontImage::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FAlignV = AValeur;
  Repaint();
}

void TKVTessFontImage::ChangeScale(int32_t M, int32_t D) {
  TKVCustomDrawingZone::ChangeScale(M, D);
  // Zero means automatic size and stays zero; a zero D is skipped to avoid the division. From 96
  // to 144, a size of 16 becomes 24.
  if (FGlyphSize != 0 && D != 0) FGlyphSize = static_cast<uint16_t>(std::lround(double(FGlyphSize) * M / D));
}

void TKVTessFontImage::Dessiner() {
  TKVCustomDrawingZone::Dessiner();
  TCanvas& C = GetCanvasDessin();
  const TRect B(0, 0, GetWidth(), GetHeight());
  if (FEncadre) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(CouleurFondSkin());
    C.Pen().SetColor(CouleurCadreSkin());
    C.Rectangle(B);
  }
  TypeInfoChar LCopie = FInfoChar;
  // Changed on the copy, so FInfoChar keeps its own state for when the control is enabled again.
  if (!GetEnabled()) LCopie.PictoState = efsDisabled;
  // Without a set size the glyph square takes the shorter side: 40 for a control of 100 by 40.
  const int32_t d = FGlyphSize != 0 ? FGlyphSize : std::min(B.Width(), B.Height());
  FRectPictogramme = RectAligne(d, d, B, taCenter, FAlignV);
  DessinerInfoCharAvecOptions(C, FRectPictogramme, LCopie, taCenter, taVerticalCenter, clNone);
}
