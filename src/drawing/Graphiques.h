// Our canvas, fonts, pens, brushes and bitmaps: what the drawing code expects
// of the VCL's graphics over GDI, written once over Qt.
//
// - TFont, TPen, TBrush are plain values with the VCL's properties; a
//   font's Height is in pixels (negative: the em size; positive: the cell
//   height), its Size in points at its PixelsPerInch.
// - TCanvas draws on a QPainter with GDI's rules: rectangles exclude
//   their right and bottom edges, LineTo leaves out its last pixel, the pen and
//   brush draw without anti-aliasing (the smooth primitives set it themselves
//   inside SaveDC/RestoreDC), text is measured and laid out by our text engine
//   (MoteurTexte.h) through the environment's font metrics, and a solid brush
//   fills the background of text (GDI's opaque background mode) unless
//   SetBkMode(TRANSPARENT) was asked since the brush last changed.
// - A canvas made without a painter has no device context (HandleAllocated is
//   false): the text-export canvas derives from it and collects TextOut.
// - TBitmap keeps its pixels in a QImage of 32 bits per pixel whose bytes are
//   blue, green, red, alpha (GDI's 32-bit layout); rows are top-down.
//   A bitmap made at a device pixel ratio (the drawing zone's buffer on a 2×
//   screen) keeps its size in canvas coordinates while its image holds ratio ×
//   as many pixels, so what its canvas draws is as sharp as the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"
#include "drawing/MetriquesPolice.h"

class QPainter;
class QImage;
class QFont;
class TCanvas;

inline constexpr int32_t TRANSPARENT = 1;
inline constexpr int32_t OPAQUE = 2;
inline constexpr uint8_t DEFAULT_CHARSET = 1;

class TFont {
 public:
  TFont();
  const String& GetName() const { return FNom; }
  void SetName(StringView ANom);
  int32_t GetHeight() const { return FHauteur; }
  void SetHeight(int32_t AHauteur);
  // Points: −Height × 72 / PixelsPerInch, rounded (negative for a positive Height).
  int32_t GetSize() const;
  // Height := −(points × PixelsPerInch / 72), rounded.
  void SetSize(int32_t ATaille);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles AStyle);
  TColor GetColor() const { return FCouleur; }
  void SetColor(TColor ACouleur);
  int32_t GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t APPI) { FPixelsPerInch = APPI; }
  // Escapement in tenths of a degree, counter-clockwise.
  int32_t GetOrientation() const { return FOrientation; }
  void SetOrientation(int32_t AOrientation);
  uint8_t GetCharset() const { return FCharset; }
  void SetCharset(uint8_t ACharset) { FCharset = ACharset; }
  void Assign(const TFont& ASource);

  // The em size in pixels: −Height, or for a positive Height the em whose cell
  // is that high (through the environment's metrics); 0 reads as 8 points.
  int32_t EmPixels() const;
  TypeDescriptionPolice Description() const;
  QFont VersQFont() const;
  // Changes with every change of the font (caches compare it).
  uint32_t Version() const { return FVersion; }

 private:
  String FNom = u"Tahoma";
  int32_t FHauteur = -11;
  TFontStyles FStyle;
  TColor FCouleur = clWindowText;
  int32_t FPixelsPerInch = 96;
  int32_t FOrientation = 0;
  uint8_t FCharset = DEFAULT_CHARSET;
  uint32_t FVersion = 1;
};

class TPen {
 public:
  TColor GetColor() const { return FCouleur; }
  void SetColor(TColor ACouleur) { FCouleur = ACouleur; }
  int32_t GetWidth() const { return FLargeur; }
  void SetWidth(int32_t ALargeur) { FLargeur = ALargeur; }
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle AStyle) { FStyle = AStyle; }
  void Assign(const TPen& ASource) { *this = ASource; }

 private:
  TColor FCouleur = clBlack;
  int32_t FLargeur = 1;
  TPenStyle FStyle = psSolid;
};

class TBrush {
 public:
  TColor GetColor() const { return FCouleur; }
  void SetColor(TColor ACouleur);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle AStyle);
  void Assign(const TBrush& ASource);
  uint32_t Version() const { return FVersion; }

 private:
  TColor FCouleur = clWhite;
  TBrushStyle FStyle = bsSolid;
  uint32_t FVersion = 1;
};

// A picture that can be drawn on a canvas.
class TGraphic {
 public:
  virtual ~TGraphic();
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool GetEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
  // The size the picture takes on a canvas when drawn at a point (canvas
  // coordinates): its size, or for a picture made at a device pixel ratio
  // (a DPI copy) its size divided by that ratio.
  virtual TSize TailleAffichee() const { return TSize{GetWidth(), GetHeight()}; }
  bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool ATransparent) { FTransparent = ATransparent; }
  // Draws the whole picture into R (stretched when R's size differs).
  virtual void Draw(TCanvas& ACanvas, const TRect& R) const = 0;
  // The pixels (null when the graphic has none) and their replacement: the
  // imaging path resizes graphics through them, each keeping its class.
  virtual QImage VersQImage() const;
  virtual void DepuisQImage(const QImage& AImage);
  // The graphic saved in its own format (empty when it has none).
  virtual TBytes SaveToBytes() const;

 private:
  bool FTransparent = false;
};

class TCanvas {
 public:
  // A canvas without device context.
  TCanvas();
  // A canvas over a painter the caller keeps alive while the canvas draws.
  explicit TCanvas(QPainter* APeintre);
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TPen& Pen() { return FPen; }
  const TPen& Pen() const { return FPen; }
  TBrush& Brush() { return FBrush; }
  const TBrush& Brush() const { return FBrush; }

  virtual bool HandleAllocated();
  // The painter, begun on demand; nil without device context.
  QPainter* Peintre() { return AssurerPeintre(); }
  // Binds the canvas to a painter its owner keeps alive (a control while it
  // paints), or unbinds it (nil); the pen, brush and font stay as they are.
  void LierPeintre(QPainter* APeintre) {
    FPeintre = APeintre;
    FNiveauSauvegarde = 0;
  }

  TPoint GetPenPos() const { return FPosition; }
  void SetPenPos(TPoint APosition) { FPosition = APosition; }
  void MoveTo(int32_t X, int32_t Y) { FPosition = {X, Y}; }
  void LineTo(int32_t X, int32_t Y);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t ALargeurCoin, int32_t AHauteurCoin);
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void Polygon(const std::vector<TPoint>& APoints);
  void Polyline(const std::vector<TPoint>& APoints);
  // Fills with the brush (nothing for a clear brush).
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& R);

  // Text at (X, Y), the top-left corner of its cell, in the font and its colour.
  virtual void TextOut(int32_t X, int32_t Y, StringView ATexte);
  // Text at (X, Y) clipped to R; a solid brush fills R first.
  virtual void TextRect(const TRect& R, int32_t X, int32_t Y, StringView ATexte);
  TSize TextExtent(StringView ATexte);
  int32_t TextWidth(StringView ATexte) { return TextExtent(ATexte).cx; }
  int32_t TextHeight(StringView ATexte) { return TextExtent(ATexte).cy; }
  // GDI's DrawText: lays the text out with our engine; with DT_CALCRECT
  // R receives the text's rectangle and nothing is drawn. Answers the height.
  int32_t DrawText(StringView ATexte, TRect& R, uint32_t AFlags);
  // The metrics of the current font.
  std::shared_ptr<const IMetriquesPolice> Metriques();

  void Draw(int32_t X, int32_t Y, const TGraphic& AGraphic);
  void StretchDraw(const TRect& R, const TGraphic& AGraphic);

  // Pixels of a canvas over an image (black elsewhere).
  TColor GetPixel(int32_t X, int32_t Y);
  void SetPixel(int32_t X, int32_t Y, TColor ACouleur);

  // Saves the painter's state (clip, transform, render hints); RestoreDC(n)
  // goes back to the state that the n-th SaveDC saved (negative: relative).
  int32_t SaveDC();
  void RestoreDC(int32_t ANiveau);
  void SetBkMode(int32_t AMode);
  int32_t GetBkMode() const;
  TRect GetClipRect();
  void IntersectClipRect(const TRect& R);

 protected:
  virtual QPainter* AssurerPeintre() { return FPeintre; }
  void DefinirPeintre(QPainter* APeintre) { FPeintre = APeintre; }
  void TracerLigneTexte(QPainter& APeintre, const struct TLigneTexte& ALigne, int32_t ATabulation, int32_t AAscent);

 private:
  QPainter* FPeintre = nullptr;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TPoint FPosition;
  int32_t FModeFond = 0;  // 0: follow the brush
  uint32_t FVersionBrosseMode = 0;
  int32_t FNiveauSauvegarde = 0;
  // Metrics of the font last measured.
  std::shared_ptr<const IMetriquesPolice> FMetriques;
  uint32_t FVersionMetriques = 0;
  TypeDescriptionPolice FDescriptionMetriques;
  const IFabriqueMetriquesPolice* FFabriqueMetriques = nullptr;
};

enum class TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
using enum TPixelFormat;
enum class TAlphaFormat : uint8_t { afIgnored, afDefined, afPremultiplied };
using enum TAlphaFormat;

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int32_t ALargeur, int32_t AHauteur);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void SetWidth(int32_t ALargeur) { SetSize(ALargeur, GetHeight()); }
  void SetHeight(int32_t AHauteur) { SetSize(GetWidth(), AHauteur); }
  // New pixels are black (and transparent when the alpha channel counts); the
  // old ones keep their place.
  void SetSize(int32_t ALargeur, int32_t AHauteur);
  TPixelFormat GetPixelFormat() const { return FFormat; }
  void SetPixelFormat(TPixelFormat AFormat) { FFormat = AFormat; }
  // afIgnored: the fourth byte means nothing and the bitmap draws opaque;
  // afDefined / afPremultiplied: it is the alpha channel.
  TAlphaFormat GetAlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat AFormat);
  // The colour that draws as transparent when Transparent is set.
  TColor GetTransparentColor() const { return FCouleurTransparente; }
  void SetTransparentColor(TColor ACouleur) { FCouleurTransparente = ACouleur; }

  // Device pixels per unit of the bitmap's size (1 by default). A change keeps
  // the size and makes the pixels black again.
  double GetRatioPixels() const { return FRatio; }
  void SetRatioPixels(double ARatio);

  TCanvas& Canvas();
  // Row Y's bytes (blue, green, red, alpha per pixel); ends the canvas's painting.
  uint8_t* ScanLine(int32_t Y);
  // The pixels; ends the canvas's painting.
  const QImage& Image();
  void AssignImage(const QImage& AImage);
  void Assign(TBitmap& ASource);

  void Draw(TCanvas& ACanvas, const TRect& R) const override;
  QImage VersQImage() const override;
  void DepuisQImage(const QImage& AImage) override { AssignImage(AImage); }
  // BMP.
  TBytes SaveToBytes() const override;

 private:
  class TCanvasBitmap;
  void TerminerPeinture() const;

  std::unique_ptr<QImage> FImage;  // null while a dimension is 0
  int32_t FLargeur = 0;
  int32_t FHauteur = 0;
  mutable std::unique_ptr<TCanvasBitmap> FCanvas;
  void AllouerImage(bool AGarderPixels);

  TPixelFormat FFormat = pfDevice;
  TAlphaFormat FAlphaFormat = afIgnored;
  double FRatio = 1.0;
  TColor FCouleurTransparente = clNone;
};

// A canvas without device context whose text output collects the texts and
// their positions (the lists' text export).
class TCanvasExportTexte : public TCanvas {
 public:
  struct TypeSortie {
    int32_t X;
    int32_t Y;
    String Texte;
  };
  void TextOut(int32_t X, int32_t Y, StringView ATexte) override { FSorties.push_back({X, Y, String(ATexte)}); }
  const std::vector<TypeSortie>& Sorties() const { return FSorties; }

 private:
  std::vector<TypeSortie> FSorties;
};
