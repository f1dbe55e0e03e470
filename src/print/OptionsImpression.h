// The options of a print job as plain objects: the report's (orientation,
// margins, header and footer, preview zoom), each printable's (title, fonts,
// text margins, footnotes, header and footer models) and the target's (printer,
// images, PDF with or without protection, postal service), with the small value
// classes they use (fonts, margin sets, rendered document sizes, title looks).
//
// Each class reads and writes its own keys in the property tree it is given
// (serialization/Proprietes.h): a missing key leaves the field as it is, a key
// of another type raises the tree's type mismatch. Options not listed among the
// keys live in memory only. Pixel views go through the current unit converter
// (ConvertisseurUnitesImp.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/TexteSecret.h"
#include "base/TypesGraphiques.h"
#include "print/ConvertisseurUnitesImp.h"

class TProprietes;

inline constexpr TChaineRessource STitreNonPrecise{u"Titre non précisé"};

ORVIK_EXCEPTION(EInvalidCast, Exception)  // an object is not of the class asked

enum class TypeCibleRapport : uint8_t {
  impCibleAucune,
  impCibleImprimante,
  impCibleMail,
  impCiblePDF,
  impCibleICAL,
  impCiblePublication,
  impCibleMaileva,
  impCibleSignatureElectronique
};
using enum TypeCibleRapport;
inline constexpr int CNombreTypesCibleRapport = 8;

enum class TypeFormatDocument : uint8_t { impA5, impA4, impA3, impPersonnalise };
using enum TypeFormatDocument;
enum class TypeUniteImageImp : uint8_t { imgMillimetre, imgPixel };
using enum TypeUniteImageImp;
enum class TypeGestionRenvoisImp : uint8_t {
  impRenvoisAucun,
  impRenvoisSousBloc,
  impRenvoisApresPage,
  impRenvoisCumulesALaFin
};
using enum TypeGestionRenvoisImp;
// 20..240 percent.
using TypeZoom = uint8_t;
enum class TPrinterOrientation : uint8_t { poPortrait, poLandscape };
using enum TPrinterOrientation;

// A printing font: its wished size, the smallest it may shrink to, its face.
class TPoliceImpression {
 public:
  TPoliceImpression() = default;
  TPoliceImpression(StringView ANom, TypePica ATailleSouhaitee, TypePica ATailleMin)
      : TailleSouhaitee(ATailleSouhaitee), TailleMin(ATailleMin), Nom(ANom) {}
  TypePica TailleSouhaitee = 8;
  TypePica TailleMin = 5;
  String Nom = u"Arial";
  void Assign(const TPoliceImpression& ASource) { *this = ASource; }
  // Points of (wished size + ADelta), then of the minimum, in printer pixels.
  int32_t TailleSouhaiteeEnPixels(int32_t ADelta) const;
  int32_t TailleMinEnPixels() const;
  void LireProps(const TProprietes& AProprietes);
  void EcrireProps(TProprietes& AProprietes) const;
};

// Four values (left, top, right, bottom) and their unit.
class TMargesBase {
 public:
  std::array<double, 4> FVals{};
  TypeUniteImp Unite = impCentimetre;
  void Assign(const TMargesBase& ASource) { *this = ASource; }
  // Value i in printer pixels: centimetres and inches convert (horizontal for
  // 0 and 2, vertical for 1 and 3), pixels round halves up.
  int32_t EnPixels(int i) const;
  // Stores the pixels as value i and makes the whole set's unit pixels.
  void SetEnPixels(int i, int32_t AValeur);
};

class TMarges : public TMargesBase {
 public:
  double GetGauche() const { return FVals[0]; }
  void SetGauche(double v) { FVals[0] = v; }
  double GetHaut() const { return FVals[1]; }
  void SetHaut(double v) { FVals[1] = v; }
  double GetDroite() const { return FVals[2]; }
  void SetDroite(double v) { FVals[2] = v; }
  double GetBas() const { return FVals[3]; }
  void SetBas(double v) { FVals[3] = v; }
  int32_t GetGaucheEnPixels() const { return EnPixels(0); }
  int32_t GetHautEnPixels() const { return EnPixels(1); }
  int32_t GetDroiteEnPixels() const { return EnPixels(2); }
  int32_t GetBasEnPixels() const { return EnPixels(3); }
  void SetGaucheEnPixels(int32_t v) { SetEnPixels(0, v); }
  void SetHautEnPixels(int32_t v) { SetEnPixels(1, v); }
  void SetDroiteEnPixels(int32_t v) { SetEnPixels(2, v); }
  void SetBasEnPixels(int32_t v) { SetEnPixels(3, v); }
  // A length of this set's unit in millimetres (pixels through the screen).
  TypeMillimetres EnMillimetres(double ADim, bool AEstHorizontale) const;
  TypeMillimetres GetGaucheEnMillimetres() const { return EnMillimetres(FVals[0], true); }
  TypeMillimetres GetHautEnMillimetres() const { return EnMillimetres(FVals[1], false); }
  TypeMillimetres GetDroiteEnMillimetres() const { return EnMillimetres(FVals[2], true); }
  TypeMillimetres GetBasEnMillimetres() const { return EnMillimetres(FVals[3], false); }
};

class TMargeVerticale : public TMargesBase {
 public:
  TMargeVerticale() = default;
  explicit TMargeVerticale(double AVertical) { FVals[1] = AVertical; }
  double GetVertical() const { return FVals[1]; }
  void SetVertical(double v) { FVals[1] = v; }
  int32_t GetVerticalEnPixels() const { return EnPixels(1); }
};

class TGouttieres : public TMargesBase {
 public:
  TGouttieres() = default;
  TGouttieres(double AHorizontal, double AVertical) {
    FVals[0] = AHorizontal;
    FVals[1] = AVertical;
  }
  double GetHorizontal() const { return FVals[0]; }
  void SetHorizontal(double v) { FVals[0] = v; }
  double GetVertical() const { return FVals[1]; }
  void SetVertical(double v) { FVals[1] = v; }
  int32_t GetHorizontalEnPixels() const { return EnPixels(0); }
  int32_t GetVerticalEnPixels() const { return EnPixels(1); }
};

class TMargesHautEtBas : public TMargesBase {
 public:
  double GetHaut() const { return FVals[1]; }
  void SetHaut(double v) { FVals[1] = v; }
  double GetBas() const { return FVals[3]; }
  void SetBas(double v) { FVals[3] = v; }
  int32_t GetHautEnPixels() const { return EnPixels(1); }
  int32_t GetBasEnPixels() const { return EnPixels(3); }
};

// The size of a document rendered as images or PDF.
class TRenduImage {
 public:
  TypeFormatDocument FormatDocument = impA4;
  TypeUniteImageImp UniteDocumentPersonnalise = imgPixel;
  int32_t TailleMaxDocPerso = 3000;
  int32_t TailleMinDocPerso = 100;

  // The custom size, in screen pixels.
  TSize GetTailleDocumentPersonnalise() const { return FTailleDocumentPersonnalise; }
  int32_t GetTailleDocumentPersonnaliseX() const { return FTailleDocumentPersonnalise.cx; }
  int32_t GetTailleDocumentPersonnaliseY() const { return FTailleDocumentPersonnalise.cy; }
  // At most TailleMaxDocPerso.
  void SetTailleDocumentPersonnaliseX(int32_t AValeur);
  // At least TailleMinDocPerso.
  void SetTailleDocumentPersonnaliseY(int32_t AValeur);
  // Format, custom size and unit (not the bounds).
  void Assign(const TRenduImage& ASource);

  // Screen pixels.
  TSize TailleDocumentPixel() const;
  // Tenths of a millimetre.
  TSize TailleDocumentMM() const;
  TSize TailleDocumentPersonnaliseMM() const;

 private:
  TSize FTailleDocumentPersonnalise{1024, 768};
};

// The look of a title.
class TRenduTitre {
 public:
  TPoliceImpression Police;
  TFontStyles StylePolice;
  TAlignment Alignement = taLeftJustify;
  TMargeVerticale MargeTitre;
  TMargeVerticale MargeSousTitre;
};

// The options of a target.
class TOptionsCible {
 public:
  TOptionsCible() = default;
  virtual ~TOptionsCible();
  TOptionsCible(const TOptionsCible&) = delete;
  TOptionsCible& operator=(const TOptionsCible&) = delete;
  virtual void LireProps(const TProprietes& AProprietes);
  virtual void EcrireProps(TProprietes& AProprietes) const;
  // The source must be of this class or a descendant (EInvalidCast otherwise).
  virtual void Assign(const TOptionsCible& ASource);

  TMarges MargesNonImprimable;
  bool UnDocumentParRessource = false;
  bool DeclencherAlerteCible = false;
  int32_t LimiteAlerteCible = 0;
};

class TOptionsCibleImprimante : public TOptionsCible {
 public:
  TOptionsCibleImprimante();
  void LireProps(const TProprietes& AProprietes) override;
  void EcrireProps(TProprietes& AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;
  // The printer's unprintable offsets in centimetres (zeros without a printer).
  void CalculerMargesNonImprimable();

  int32_t NbCopies = 1;
  int16_t FormatPapier = 0;
  bool CopiesTriees = false;
  int16_t Qualite = 0;
  // The papers the printer offers: names, and their codes at the same positions.
  std::vector<String> FormatPapierDisponible;
  std::vector<int16_t> CodesFormatPapierDisponible;
  bool NoirEtBlanc = false;
  bool LisibiliteNoirEtBlanc = false;
};

class TOptionsCibleImage : public TOptionsCible {
 public:
  TOptionsCibleImage() { RenduImage.FormatDocument = impPersonnalise; }
  void LireProps(const TProprietes& AProprietes) override;
  void EcrireProps(TProprietes& AProprietes) const override;

  TRenduImage RenduImage;
};

class TOptionsCibleAvecProtectionPDF : public TOptionsCibleImage {
 public:
  void LireProps(const TProprietes& AProprietes) override;
  void EcrireProps(TProprietes& AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;

  bool PDFModifiable = false;
  bool PDFImprimable = true;
  bool PDFProtegeParMdp = false;
  bool AutorisePDFImprimable = true;
  // Asked to open a protected PDF.
  TTexteSecret PDFMotDePasse;
  bool InclurePolices = false;
};

class TOptionsCiblePDF : public TOptionsCibleAvecProtectionPDF {
 public:
  TOptionsCiblePDF();
  void LireProps(const TProprietes& AProprietes) override;
  void EcrireProps(TProprietes& AProprietes) const override;
  void Assign(const TOptionsCible& ASource) override;

  String Repertoire;
  bool OuvertureDossier = false;
  bool OuvertureFichier = false;
  bool ConfirmationRepertoire = true;
};

class TOptionsCibleMaileva : public TOptionsCibleImage {
 public:
  TOptionsCibleMaileva() { RenduImage.FormatDocument = impA4; }
};

// The options of a report as a whole.
class TOptionsRapport {
 public:
  TOptionsRapport();
  virtual ~TOptionsRapport();
  TOptionsRapport(const TOptionsRapport&) = delete;
  TOptionsRapport& operator=(const TOptionsRapport&) = delete;
  virtual void LireProps(const TProprietes& AProprietes);
  virtual void EcrireProps(TProprietes& AProprietes) const;

  // A date, a page number, a non-blank base name or establishment name is shown.
  bool EnTetePagePresente() const;
  TypeZoom GetZoomApercu(TPrinterOrientation AOrientation) const { return FZoomApercu[uint8_t(AOrientation) & 1]; }
  void SetZoomApercu(TPrinterOrientation AOrientation, TypeZoom AZoom) {
    FZoomApercu[uint8_t(AOrientation) & 1] = AZoom;
  }

  bool DebugTrace = false;
  bool DebugRectCanvas = false;
  TPrinterOrientation Orientation = poLandscape;
  String NomDuJob;
  int32_t _CategorieImpression = 0;
  bool AvecDate = true;
  bool AvecPage = true;
  // The page number with the total ("Page i/n"), written once every page is laid out (memory only).
  bool AvecPageTotale = false;
  bool AvecBase = false;
  bool AvecPhoto = false;
  uint32_t NumeroPhoto = 0;
  bool AvecNomEtab = true;
  String EnteteGauche;
  bool AvecPied = true;
  std::vector<String> Pied;
  TMarges MargesPage;
  TMargesHautEtBas TaillesEnteteEtPied;
  TPoliceImpression PoliceEntete;
  TPoliceImpression PolicePied;
  TMargeVerticale MargePiedPage{0.3};
  String NomBase;
  String NomProduit;
  int32_t NbRepetitionsPourMassicotage = 1;
  TGouttieres GouttieresMassicotage{1, 1};
  bool AvecCopyright = true;
  bool IgnorerKVMessages = false;
  bool GraphicModeAdvanced = false;
  bool GestionRectoVerso = false;

 private:
  std::array<TypeZoom, 2> FZoomApercu{100, 100};
};

// The options of one printable.
class TOptionsImprimable {
 public:
  TOptionsImprimable();
  virtual ~TOptionsImprimable();
  TOptionsImprimable(const TOptionsImprimable&) = delete;
  TOptionsImprimable& operator=(const TOptionsImprimable&) = delete;
  virtual void LireProps(const TProprietes& AProprietes);
  virtual void EcrireProps(TProprietes& AProprietes) const;

  bool RenvoisSontDelegues = false;
  TRenduTitre RenduTitre;
  String Titre;
  TGouttieres GouttieresBlocs{1, 1};
  TMarges MargesTexte;
  TPoliceImpression Police{u"Arial", 8, 3};
  bool EstRenvoisParBloc = false;
  TypeGestionRenvoisImp GestionRenvois = impRenvoisAucun;
  TPoliceImpression PoliceCommentaire{u"Arial", 8, 3};
  TMargeVerticale MargeCommentaire{0.05};
  uint32_t IdentModelePied = 0;
  uint32_t IdentModeleEnteteEtab = 0;
};

// The lines of a text, split at CR LF, LF or CR (a final break adds no line).
std::vector<String> LignesDeTexte(StringView ATexte);
// The lines joined by CR LF, each followed by one (a string list's text).
String TexteDeLignes(const std::vector<String>& ALignes);
