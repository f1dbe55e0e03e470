/*
 * Decodes picture data into 32-bit pixels, adapts them to the screen's DPI and cuts strips into
 * one picture per visual state. Bytes from a named resource go through DecoderImage into the
 * image's bitmap; enlargement follows, and a treatment, if there is one, paints last because
 * loading replaces the pixels. Beside the pixels an image keeps its resource name, treatment,
 * colour type and display ratio. Cloning reloads by name, cutting states looks at the colour type,
 * and drawing at a point divides by the ratio, so code that replaces pixels has to keep these
 * fields in step.
 */
#include "ImagePng.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

#include "DebuggerListeImage.h"
#include "EnvironnementGraphique.h"
#include "PontQt.h"
#include "RedimensionnementImage.h"
#include "RessourcesGraphiques.h"
#include "UtilitairesControles.h"
#include "base/ChaineRessource.h"
#include "base/SortieDePortee.h"

namespace {

inline constexpr TChaineRessource SImageInvalide{u"Les données ne forment pas une image lisible (%s)."};
inline constexpr TChaineRessource SImageTropGrande{u"L'image de %d × %d pixels dépasse la taille admise."};

// The colour type written in a PNG header, or -1 when the bytes are no PNG.
int TypeCouleurEntete(const TBytes& AOctets) {
  // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, CRC 4. The
  // data starts at 16 with width and height (4 bytes each) and the bit depth at 24, which puts the
  // colour type at 25.
  static const uint8_t CSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (AOctets.size() < 33 || !std::equal(CSignature, CSignature + 8, AOctets.begin())) return -1;
  if (AOctets[12] != 'I' || AOctets[13] != 'H' || AOctets[14] != 'D' || AOctets[15] != 'R') return -1;
  return AOctets[25];
}

// Recognises metafiles by their leading bytes alone, so that DecoderImage can refuse them whatever
// format its caller announced.
bool EstMetafichier(const TBytes& AOctets) {
  if (AOctets.size() >= 4 && AOctets[0] == 0xD7 && AOctets[1] == 0xCD && AOctets[2] == 0xC6 && AOctets[3] == 0x9A)
    return true;  // placeable WMF
  if (AOctets.size() >= 44 && AOctets[0] == 1 && AOctets[1] == 0 && AOctets[2] == 0 && AOctets[3] == 0 &&
      AOctets[40] == ' ' && AOctets[41] == 'E' && AOctets[42] == 'M' && AOctets[43] == 'F')
    return true;  // EMF
  return AOctets.size() >= 6 && (AOctets[0] == 1 || AOctets[0] == 2) && AOctets[1] == 0 && AOctets[2] == 9 &&
         AOctets[3] == 0 && AOctets[4] == 0 && (AOctets[5] == 1 || AOctets[5] == 3);  // plain WMF
}

void ImageRouge(TKVPngImage& AImage, int32_t ATaille) {
  QImage LRouge(ATaille, ATaille, QImage::Format_RGB32);
  LRouge.fill(QColor(255, 0, 0));
  AImage.DepuisQImage(LRouge);
  // Set by hand because DepuisQImage only ever raises the type to one with alpha: given an RGB32
  // image it would leave the constructor's tcpCouleurAlpha.
  AImage.SetTypeCouleur(tcpCouleur);
}

}  // namespace

// AFormat is only a hint to Qt's reader, which by default also tries other formats by content; a
// caller that accepts a single format has to check the bytes itself, as TKVPngImage::LoadFromBytes
// does. Failures raise EInvalidGraphic.
QImage DecoderImage(const TBytes& AOctets, const char* AFormat) {
  if (EstMetafichier(AOctets)) throw EInvalidGraphic(ChargerRessource(SImageInvalide), {u"WMF/EMF"});
  QByteArray LDonnees(reinterpret_cast<const char*>(AOctets.data()), static_cast<qsizetype>(AOctets.size()));
  QBuffer LTampon(&LDonnees);
  LTampon.open(QIODevice::ReadOnly);
  QImageReader LLecteur(&LTampon, AFormat);
  // Qt counts this limit in megabytes, hence the division (64 here). It still applies when the
  // format cannot tell its size before decoding and the test below is skipped.
  LLecteur.setAllocationLimit(static_cast<int>(CLimiteAllocationImageOctets / (1024 * 1024)));
  const QSize LTaille = LLecteur.size();
  // Widened to 64 bits before multiplying, since the header's dimensions could overflow 32 bits.
  // 4096 × 4096 × 4 is exactly 64 MiB and passes; one more column is refused, before any pixel is
  // decoded.
  if (LTaille.isValid() && int64_t(LTaille.width()) * LTaille.height() * 4 > CLimiteAllocationImageOctets)
    throw EInvalidGraphic(ChargerRessource(SImageTropGrande), {LTaille.width(), LTaille.height()});
  QImage LImage = LLecteur.read();
  if (LImage.isNull())
    throw EInvalidGraphic(ChargerRessource(SImageInvalide), {QStringVersChaine(LLecteur.errorString())});
  return LImage;
}

// ---------------------------------------------------------------------------

TKVPngImage::TKVPngImage() {
  FBitmap.SetPixelFormat(pf32bit);
  // Without this the fourth byte would mean nothing and the picture would draw opaque.
  FBitmap.SetAlphaFormat(afDefined);
}

TKVPngImage::~TKVPngImage() = default;

int32_t TKVPngImage::GetWidth() const { return FBitmap.GetWidth(); }
int32_t TKVPngImage::GetHeight() const { return FBitmap.GetHeight(); }

// A deep copy: the caller may change it, and later painting on the canvas does not reach it.
QImage TKVPngImage::VersQImage() const { return FBitmap.Image().copy(); }

// The colour type follows the pixels in one direction only: grey, palette or true colour becomes
// true colour with alpha when AImage has an alpha channel, but an image without one leaves the
// type as it was.
void TKVPngImage::DepuisQImage(const QImage& AImage) {
  FBitmap.AssignImage(AImage);
  if (AImage.hasAlphaChannel() && FTypeCouleur != tcpCouleurAlpha && FTypeCouleur != tcpGrisAlpha)
    FTypeCouleur = tcpCouleurAlpha;
}

void TKVPngImage::Draw(TCanvas& ACanvas, const TRect& R) const {
  FBitmap.Draw(ACanvas, R);
  // A picture drawn by the program has no resource to report.
  if (!FNomRessource.empty()) TDebuggerListeImage::TraceImgRessource(FNomRessource);
}

void TKVPngImage::LoadFromBytes(const TBytes& AOctets) {
  int LType = TypeCouleurEntete(AOctets);
  if (LType < 0) throw EInvalidGraphic(ChargerRessource(SImageInvalide), {u"PNG"});
  QImage LImage = DecoderImage(AOctets, "png");
  FBitmap.AssignImage(LImage.convertToFormat(LImage.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
  // Set after decoding, so data that raises leaves both pixels and type unchanged. The type
  // describes the source file: a palette PNG keeps tcpPalette although its pixels are now 32-bit.
  FTypeCouleur = static_cast<TypeCouleurPng>(LType);
}

TBytes TKVPngImage::SaveToBytes() const {
  QByteArray LDonnees;
  QBuffer LTampon(&LDonnees);
  LTampon.open(QIODevice::WriteOnly);
  QImageWriter LEcrivain(&LTampon, "png");
  LEcrivain.write(FBitmap.Image());
  return TBytes(reinterpret_cast<const uint8_t*>(LDonnees.constData()), static_cast<size_t>(LDonnees.size()));
}

TSize TKVPngImage::TailleAffichee() const {
  return TSize{static_cast<int32_t>(std::lround(GetWidth() / FRatioAffichage)),
               static_cast<int32_t>(std::lround(GetHeight() / FRatioAffichage))};
}

void TKVPngImage::LoadFromResourceNameNoDPI(StringView ANom) {
  FNomRessource = ANom;
  FRatioAffichage = 1.0;
  LoadFromBytes(*OctetsRessourceGraphique(ANom, CTypeRessourcePng));
}

void TKVPngImage::LoadFromResourceName(StringView ANom) {
  LoadFromResourceNameNoDPI(ANom);
  AgrandirSelonDPI();
}

// Call it once per load: it scales the present size, so a second call would enlarge the enlarged
// pixels again. The counter goes up even when the reference PPI is 96 or less and nothing is
// resized.
void TKVPngImage::AgrandirSelonDPI() {
  ++FUpscaleCnt;
  if (PPIReference() <= 96) return;
  FUpscaled = true;
  RedimensionnerGraphicWic(*this, EchelleDPI(GetWidth()), EchelleDPI(GetHeight()));
  // Part of the enlargement is Qt's: on a 2× screen the copy is drawn at half
  // its pixels in canvas coordinates, which Qt doubles again.
  FRatioAffichage = RatioPixelsEcran();
}

// Builds the clone from the resource, not from this image's pixels, so anything painted here since
// loading is not carried over. The treatment may redirect to another resource, whose name the
// clone then keeps. It is applied after the enlargement and so paints at the final size.
std::unique_ptr<TKVPngImage> TKVPngImage::Cloner(bool ADPI) const {
  auto LClone = std::make_unique<TKVPngImage>();
  LClone->FTraitement = FTraitement;
  String LNom = FTraitement ? FTraitement->NomRessourceALire() : FNomRessource;
  if (ADPI) {
    LClone->LoadFromResourceName(LNom);
    LClone->ExecuterTraitement();
  } else {
    LClone->LoadFromResourceNameNoDPI(LNom);
    LClone->ExecuterTraitementNoDPI();
  }
  return LClone;
}

std::unique_ptr<TKVPngImage> TKVPngImage::CloneDPI() const { return Cloner(true); }
std::unique_ptr<TKVPngImage> TKVPngImage::CloneNoDPI() const { return Cloner(false); }

void TKVPngImage::ExecuterTraitement() {
  if (FTraitement) FTraitement->Appliquer(TRect(0, 0, GetWidth(), GetHeight()), Canvas());
}

void TKVPngImage::ExecuterTraitementNoDPI() {
  if (!FTraitement) return;
  TFont& LPolice = Canvas().Font();
  const int32_t LAncien = LPolice.GetPixelsPerInch();
  // Matters to a treatment that sets the font size in points: 8 points give a Height of -11 at 96
  // PPI but -21 at 192. The previous value is put back afterwards because the canvas and its font
  // outlive this call.
  LPolice.SetPixelsPerInch(96);
  {
    const auto LRemettre = SurEchec([&] { LPolice.SetPixelsPerInch(LAncien); });
    ExecuterTraitement();
  }
  LPolice.SetPixelsPerInch(LAncien);
}

void TKVPngImage::InitTransparentBitmap(TBitmap& ABitmap, TColor ACouleurTransparente) const {
  ABitmap.SetSize(GetWidth(), GetHeight());
  ABitmap.Canvas().Brush().SetStyle(bsSolid);
  ABitmap.Canvas().Brush().SetColor(ACouleurTransparente);
  // The fill has to come before the drawing: where the image is fully transparent this colour
  // stays, and it is what the bitmap later treats as transparent. Image pixels of exactly this
  // colour vanish too, so choose one the picture does not use.
  ABitmap.Canvas().FillRect(ABitmap.Canvas().GetClipRect());
  const TRect LTout(0, 0, GetWidth(), GetHeight());
  if (FUpscaled) {
    std::unique_ptr<TKVPngImage> LClone = CloneDPI();
    ABitmap.Canvas().StretchDraw(LTout, *LClone);
  } else {
    ABitmap.Canvas().StretchDraw(LTout, *this);
  }
  ABitmap.SetTransparentColor(ACouleurTransparente);
  ABitmap.SetTransparent(true);
}

void TKVPngImage::Assign(const TKVPngImage& ASource) {
  if (&ASource == this) return;
  FTraitement = ASource.FTraitement;
  FNomRessource = ASource.FNomRessource;
  FUpscaled = ASource.FUpscaled;
  FUpscaleCnt = ASource.FUpscaleCnt;
  FRatioAffichage = ASource.FRatioAffichage;
  FTypeCouleur = ASource.FTypeCouleur;
  // Goes straight to the bitmap rather than through DepuisQImage, which could change the colour
  // type just copied.
  FBitmap.AssignImage(ASource.FBitmap.Image());
}

void TKVPngImage::Assign(TBitmap& ASource) {
  FTraitement = nullptr;
  FNomRessource.clear();
  FUpscaled = false;
  FUpscaleCnt = 0;
  // The pixels of a bitmap made at a device pixel ratio, drawn at its size.
  QImage LImage = ASource.Image();
  FRatioAffichage = ASource.GetRatioPixels();
  // The ratio moves from the image to FRatioAffichage: a bitmap of size 16 at ratio 2 gives 32
  // plain pixels, which TailleAffichee brings back to 16. LImage is a separate QImage value, so
  // the source keeps its own ratio.
  LImage.setDevicePixelRatio(1.0);
  const bool LAlpha = LImage.hasAlphaChannel();
  FBitmap.AssignImage(LImage);
  FTypeCouleur = LAlpha ? tcpCouleurAlpha : tcpCouleur;
}

// The conversion gives alpha 255 to pixels that had none. Only tcpCouleur changes type; grey and
// palette types stay.
void TKVPngImage::CreerAlpha() {
  FBitmap.AssignImage(FBitmap.Image().convertToFormat(QImage::Format_ARGB32));
  if (FTypeCouleur == tcpCouleur) FTypeCouleur = tcpCouleurAlpha;
}

// ---------------------------------------------------------------------------

void TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(TKVPngImage& AGraphicEtat, TKVPngImage& AGraphicComplet,
                                                             int32_t AIndexImage, int32_t ANombreEtats) {
  const TypeCouleurPng LType = AGraphicComplet.GetTypeCouleur();
  // Only true colour strips are cut; for the other types the state image is left untouched.
  if (LType == tcpGris || LType == tcpPalette || LType == tcpGrisAlpha) return;
  if (ANombreEtats == 1) {
    AGraphicEtat.Assign(AGraphicComplet);
    return;
  }
  if (ANombreEtats <= 0) return;
  // Integer division: a strip 100 wide with 6 states gives 16 per state, and the last 4 columns
  // are never used.
  const int32_t w = AGraphicComplet.GetWidth() / ANombreEtats, h = AGraphicComplet.GetHeight();
  if (w == 0) return;
  const QImage LBande = AGraphicComplet.VersQImage().convertToFormat(QImage::Format_ARGB32);
  const QImage LPart = LBande.copy(AIndexImage * w, 0, w, h);
  TBitmap LCouleurs;
  LCouleurs.SetPixelFormat(pf24bit);
  // Drops the alpha but keeps the colour values as stored, even under transparent pixels; the
  // alpha is put back from LPart below.
  LCouleurs.AssignImage(LPart.convertToFormat(QImage::Format_RGB32));
  AGraphicEtat.Assign(LCouleurs);
  if (LType == tcpCouleurAlpha) {
    // Has to follow Assign, which clears the resource name.
    AGraphicEtat.SetNomRessource(AGraphicComplet.GetNomRessource());
    AGraphicEtat.CreerAlpha();
    QImage LAvecAlpha = AGraphicEtat.VersQImage().convertToFormat(QImage::Format_ARGB32);
    for (int32_t y = 0; y < h; ++y) {
      auto* LDest = reinterpret_cast<uint32_t*>(LAvecAlpha.scanLine(y));
      const auto* LSrc = reinterpret_cast<const uint32_t*>(LPart.constScanLine(y));
      // Keeps the colour and takes the strip's alpha: 0xFF102030 with a source alpha of 0x80
      // becomes 0x80102030. Both images must be ARGB32, not premultiplied, or the colours would
      // need rescaling.
      for (int32_t x = 0; x < w; ++x) LDest[x] = (LDest[x] & 0x00FFFFFFu) | (LSrc[x] & 0xFF000000u);
    }
    AGraphicEtat.DepuisQImage(LAvecAlpha);
    AGraphicEtat.SetTypeCouleur(tcpCouleurAlpha);
  }
}

void TGestionPngImage::AddOrUpdateState(TGraphicsEtats& AGraphicEtats, TKVPngImage* AGraphicComplet,
                                        EnumFBITypeImage AType, int32_t ANombreEtats) {
  if (AGraphicComplet == nullptr || AGraphicComplet->GetWidth() <= 0) return;
  auto& LEtat = AGraphicEtats[static_cast<size_t>(AType)];
  if (!LEtat) LEtat = std::make_unique<TKVPngImage>();
  const int32_t LHauteur = EchelleDPI(AGraphicComplet->GetHeight());
  // The height tells whether the state is up to date: it is rebuilt when the DPI scale changes the
  // expected height, while another strip of the same height does not replace it.
  if (LEtat->GetHeight() == LHauteur) return;
  CopierGraphicEtatDepuisGraphicComplet(*LEtat, *AGraphicComplet, static_cast<int32_t>(AType), ANombreEtats);
  RedimensionnerGraphicWic(*LEtat, EchelleDPI(LEtat->GetWidth()), LHauteur);
  // As for a DPI copy: on a screen of ratio 1.5 the enlarged state is drawn at
  // its designed size in canvas coordinates, which Qt enlarges again.
  if (PPIReference() > 96) LEtat->SetRatioAffichage(AGraphicComplet->GetRatioAffichage() * RatioPixelsEcran());
}

void TGestionPngImage::GenericPngLoadFromRessError(TKVPngImage* AImage, int32_t H) {
  if (AImage == nullptr) return;
  static constexpr TColor CCouleurs[CNombreEtatsVisuels] = {0xC0DCC0, 0xC0C0C0, 0xF0CAA6, 0x00008B, 0x2FFFAD, 0x7280FA};
  TBitmap LBande(6 * H, H);
  LBande.SetPixelFormat(pf24bit);
  TCanvas& C = LBande.Canvas();
  C.Brush().SetColor(clRed);
  C.FillRect(TRect(0, 0, 6 * H, H));
  C.Pen().SetColor(clBlack);
  for (int32_t i = 0; i < CNombreEtatsVisuels; ++i) {
    const TRect LCarre(i * H, 0, (i + 1) * H, H);
    C.Brush().SetColor(CCouleurs[i]);
    C.FillRect(LCarre);
    C.MoveTo(LCarre.Left, LCarre.Top);
    // LineTo leaves out its last pixel, so both diagonals aim one step beyond the square: with H =
    // 20 the first ends on (19, 19), and the second, from (0, 19) towards (20, -1), ends on (19,
    // 0).
    C.LineTo(LCarre.Right, LCarre.Bottom);
    C.MoveTo(LCarre.Left, LCarre.Bottom - 1);
    C.LineTo(LCarre.Right, LCarre.Top - 1);
  }
  // Also clears the name and treatment, so drawing the error strip reports no resource.
  AImage->Assign(LBande);
}

// ---------------------------------------------------------------------------

int32_t TJPEGImage::GetWidth() const { return FImage ? FImage->width() : 0; }
int32_t TJPEGImage::GetHeight() const { return FImage ? FImage->height() : 0; }
QImage TJPEGImage::VersQImage() const { return FImage ? *FImage : QImage(); }
void TJPEGImage::DepuisQImage(const QImage& AImage) { FImage = std::make_shared<QImage>(AImage); }
void TJPEGImage::Draw(TCanvas& ACanvas, const TRect& R) const {
  if (!FImage || R.IsEmpty()) return;
  if (QPainter* P = ACanvas.Peintre()) P->drawImage(RectVersQRect(R), *FImage);
}
// Decodes before storing anything, so a failure leaves the former picture and bytes in place. The
// bytes are kept because SaveToBytes returns them rather than compressing the pixels again.
void TJPEGImage::LoadFromBytes(const TBytes& AOctets) {
  FImage = std::make_shared<QImage>(DecoderImage(AOctets, "jpeg"));
  FOctets = AOctets;
}

std::unique_ptr<TKVPngImage> ChargerPngRessource(StringView ANom) {
  auto LImage = std::make_unique<TKVPngImage>();
  try {
    LImage->LoadFromResourceName(ANom);
    // Reached only after a successful load, so the red replacement is not traced here.
    TDebuggerListeImage::TraceImgRessource(ANom);
  } catch (const std::exception&) {
    try {
      ImageRouge(*LImage, 20);
    } catch (const std::exception&) {
    }
  }
  return LImage;
}

// Names no format, so Qt recognises it from the content. Unlike ChargerPngRessource, a failure
// reaches the caller and the picture keeps its stored size.
std::unique_ptr<TBitmap> ChargerBitmapRessource(StringView ANom) {
  auto LBitmap = std::make_unique<TBitmap>();
  LBitmap->AssignImage(DecoderImage(*OctetsRessourceGraphique(ANom, CTypeRessourceBitmap)));
  return LBitmap;
}

std::unique_ptr<TJPEGImage> ChargerJpegRessource(StringView ANom) {
  auto LJpeg = std::make_unique<TJPEGImage>();
  LJpeg->LoadFromBytes(*OctetsRessourceGraphique(ANom, CTypeRessourceJpeg));
  return LJpeg;
}
