#include "CibleRapport.h"

#include <QPaintDevice>
#include <cmath>

#include "base/Flux.h"
#include "base/SortieDePortee.h"
#include "print/DessinImp.h"
#include "print/Rapport.h"

namespace {
// Hundredths of a millimetre of a length in pixels at a resolution, and back.
int32_t PixelsEnCentiemes(int32_t APixels, int32_t AResolution) {
  return ArrondiImp(double(APixels) * 2540 / std::max(1, AResolution));
}
int32_t CentiemesEnPixels(int32_t ACentiemes, int32_t AResolution) {
  return ArrondiImp(double(ACentiemes) * AResolution / 2540);
}
}  // namespace

// ---------------------------------------------------------------- base target

TCibleRapport::TCibleRapport(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions)
    : FRapport(&ARapport), FOptions(std::move(AOptions)), FDocuments(std::make_unique<TListeDocuments>()) {}

TCibleRapport::~TCibleRapport() = default;

void TCibleRapport::GetTaillePapierPixels(TSize&) {}

// 1. The current printable names the page's document.
// 2. Recipients: the source's several recipients, else its one recipient, else none.
// 3. The page joins that document with the report's orientation and the printable's address window.
void TCibleRapport::FinPage(int32_t ANumeroPage) {
  String LNom;
  TypeListeDestinataires LDestinataires;
  bool LAvecCadreAdresse = false;
  if (TImprimable* LImprimable = Rapport().ImprimableCourant()) {
    LImprimable->NomDocumentPage(ANumeroPage, LNom);
    LAvecCadreAdresse = LImprimable->AvecCadreAdresse();
    if (TSourceImprimable* LSource = LImprimable->GetSource()) {
      if (TRef<ISourceImprimableDestinataires> LPlusieurs = Supports<ISourceImprimableDestinataires>(LSource)) {
        LPlusieurs->GetDestinataires(LDestinataires);
      } else if (TRef<ISourceImprimableCourrier> LCourrier = Supports<ISourceImprimableCourrier>(LSource)) {
        TypeDestinataireImpressionCourrier LDestinataire;
        LCourrier->GetDestinataire(LDestinataire);
        LDestinataires.Append(LDestinataire);
      }
    }
  }
  Documents().AjouterPage(LNom, ANumeroPage, Rapport().Options().Orientation, LAvecCadreAdresse, LDestinataires);
}

void TCibleRapport::LireOptions(const TProprietes& AProprietes) { FOptions->LireProps(AProprietes); }

void TCibleRapport::EcrireOptions(TProprietes& AProprietes) { FOptions->EcrireProps(AProprietes); }

std::unique_ptr<TConvertisseurUnitesImp> TCibleRapport::CreerConvertisseur() {
  return std::make_unique<TConvertisseurUnitesImp>(ghcEcran);
}

void TCibleRapport::GenererPages() { Rapport().GenererPages(); }

void TCibleRapport::LibererPages() { Rapport().LibererPages(); }

void TCibleRapport::SetPourMaileva(bool AValeur) {
  FPourMaileva = AValeur;
  if (!AValeur || !FOptions) return;
  TMarges& M = FOptions->MargesNonImprimable;
  M.Unite = impCentimetre;
  const double LMarge = Rapport().GetMargeMailevaEnCm();
  for (double& v : M.FVals) v = LMarge;
}

// ---------------------------------------------------------------- image target

TCibleRapportImage::TCibleRapportImage(TRapport& ARapport)
    : TCibleRapportImage(ARapport, std::make_unique<TOptionsCibleImage>()) {}

TCibleRapportImage::TCibleRapportImage(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions)
    : TCibleRapport(ARapport, std::move(AOptions)), FAvecReferenceImprimante(ARapport.PrinterHandle() != nullptr) {}

TOptionsCibleImage& TCibleRapportImage::OptionsImage() const { return dynamic_cast<TOptionsCibleImage&>(Options()); }

TSize TCibleRapportImage::Resolution() const {
  QPaintDevice* LImprimante = FAvecReferenceImprimante ? Rapport().PrinterHandle() : nullptr;
  if (LImprimante != nullptr) return TConvertisseurUnitesImp::GetResolution(*LImprimante);
  return {CResolutionSansImprimante, CResolutionSansImprimante};
}

std::unique_ptr<TConvertisseurUnitesImp> TCibleRapportImage::CreerConvertisseur() {
  return std::make_unique<TConvertisseurUnitesImp>(ghcImprimante, Rapport().PrinterHandle());
}

TSize TCibleRapportImage::GetTaillePage() {
  const TRenduImage& R = OptionsImage().RenduImage;
  TSize LEcran = R.TailleDocumentPixel();
  if (R.FormatDocument != impPersonnalise && Rapport().Options().Orientation == poLandscape)
    std::swap(LEcran.cx, LEcran.cy);
  const TSize LResolution = Resolution();
  const TSize LPPIEcran = TConvertisseurUnitesImp::PixelsPerInchScreen();
  return {ArrondiImp(double(int64_t(LEcran.cx) * LResolution.cx) / LPPIEcran.cx),
          ArrondiImp(double(int64_t(LEcran.cy) * LResolution.cy) / LPPIEcran.cy)};
}

void TCibleRapportImage::GetTaillePapierPixels(TSize& ATaille) {
  ATaille = GetTaillePage();
  Rapport().DefinirTaillePage(ATaille);
}

void TCibleRapportImage::LireParametresPeripherique(bool& AChangementFormat) {
  AChangementFormat = false;
  DebutGeneration();
}

void TCibleRapportImage::DebutGeneration() {
  Rapport().DefinirTaillePapier(OptionsImage().RenduImage.TailleDocumentMM());
}

void TCibleRapportImage::ChangerOrientation(TPrinterOrientation AOrientation) {
  TSize LPapier = OptionsImage().RenduImage.TailleDocumentMM();
  if (AOrientation == poLandscape) std::swap(LPapier.cx, LPapier.cy);
  Rapport().DefinirTaillePapier(LPapier);
}

TSize TCibleRapportImage::TaillePhysiquePage() const {
  const TRenduImage& R = OptionsImage().RenduImage;
  const TSize LDixiemes = R.TailleDocumentMM();
  if (R.FormatDocument == impPersonnalise) return {LDixiemes.cx * 10, LDixiemes.cy * 10};
  const int32_t LPetit = std::min(LDixiemes.cx, LDixiemes.cy) * 10;
  const int32_t LGrand = std::max(LDixiemes.cx, LDixiemes.cy) * 10;
  return Rapport().Options().Orientation == poLandscape ? TSize{LGrand, LPetit} : TSize{LPetit, LGrand};
}

std::unique_ptr<TPageImpression> TCibleRapportImage::CreerPage() {
  const TSize LResolution = Resolution();
  std::unique_ptr<TPageImpression> LPage;
  if (FAvecReferenceImprimante) {
    const TSize LPhysique = TaillePhysiquePage();
    LPage = std::make_unique<TPageImpression>(
        TSize{CentiemesEnPixels(LPhysique.cx, LResolution.cx), CentiemesEnPixels(LPhysique.cy, LResolution.cy)},
        LPhysique);
  } else {
    const TSize LPixels = GetTaillePage();
    LPage = std::make_unique<TPageImpression>(
        LPixels, TSize{PixelsEnCentiemes(LPixels.cx, LResolution.cx), PixelsEnCentiemes(LPixels.cy, LResolution.cy)});
  }
  // Font sizes in points are the device's.
  TDessinImp::AdapterResolutionFont(LResolution.cy, LPage->Canevas()->Font());
  return LPage;
}

// ---------------------------------------------------------------- PDF generation target

TCibleRapportGenerationPDF::TCibleRapportGenerationPDF(TRapport& ARapport)
    : TCibleRapportGenerationPDF(ARapport, std::make_unique<TOptionsCiblePDF>()) {}

TCibleRapportGenerationPDF::TCibleRapportGenerationPDF(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions)
    : TCibleRapportImage(ARapport, std::move(AOptions)) {}

TCibleRapportGenerationPDF::~TCibleRapportGenerationPDF() = default;

TOptionsCiblePDF& TCibleRapportGenerationPDF::OptionsPDF() const { return dynamic_cast<TOptionsCiblePDF&>(Options()); }

std::unique_ptr<TPageImpression> TCibleRapportGenerationPDF::CreerPage() {
  if (AvecReferenceImprimante()) return TCibleRapportImage::CreerPage();
  auto LPage = std::make_unique<TPageImpression>(GetTaillePage(), TaillePhysiquePage());
  TDessinImp::AdapterResolutionFont(Resolution().cy, LPage->Canevas()->Font());
  return LPage;
}

bool TCibleRapportGenerationPDF::Lancer() { throw EExceptionImpression(ChargerRessource(SGenerationPdfSansLancer)); }

// As GenererDocumentPDF, with the pages coming one by one: ".pdf" joins the file name, the file about
// to be written is prepared, the document begins; each page is replayed once final (Progresser(1));
// the end writes the document, an abandon writes nothing.
void TCibleRapportGenerationPDF::DebutFluxPages(int32_t ANombrePages) {
  if (!FPDF) PreparerPDF(true);
  FPDF->Filename += u".pdf";
  AvantGenerationFichier();
  FPDF->EncodageHexadecimal = false;
  FPDF->Titre = Rapport().Options().NomDuJob;
  FPDF->DebutDocument();
  Rapport().InitProgression(ANombrePages);
}

QPainter* TCibleRapportGenerationPDF::CommencerPageDirecte(int32_t, TPageImpression& APage) {
  return &FPDF->CommencerPage(APage.TaillePixels(), APage.TailleCentiemesMm(), Resolution().cy);
}

void TCibleRapportGenerationPDF::RecevoirPage(int32_t, TPageImpression& APage) {
  if (!APage.EstDirecte()) FPDF->AjouterPage(APage, APage.TailleCentiemesMm(), Resolution().cy);
  Rapport().Progresser(1);
}

void TCibleRapportGenerationPDF::FinFluxPages() { FPDF->FinDocument(); }

void TCibleRapportGenerationPDF::AbandonnerFluxPages() noexcept {
  if (FPDF) FPDF->AbandonnerDocument();
}

// 1. A new export object, in memory.
// 2. Printable and modifiable from the options (both only when PDFs may be printed).
// 3. Not modifiable: the user password when the options ask for one.
// Qt's writer always embeds the fonts it uses (as subsets), so InclurePolices changes nothing.
void TCibleRapportGenerationPDF::PreparerPDF(bool) {
  FPDF = std::make_unique<TPDFOrvik>();
  FPDF->SetModeFichier(false);
  const TOptionsCiblePDF& O = OptionsPDF();
  FPDF->Imprimable = O.PDFImprimable && O.AutorisePDFImprimable;
  FPDF->Modifiable = O.PDFModifiable && O.AutorisePDFImprimable;
  if (!FPDF->Modifiable) FPDF->UserPassword = O.PDFProtegeParMdp ? O.PDFMotDePasse : TTexteSecret();
}

// 1. No document, or one without pages: false, nothing done.
// 2. ".pdf" joins the file name; AvantGenerationFichier.
// 3. With a stream the document is written into it; bit 0 of AOptions encodes
//    the streams in hexadecimal.
// 4. Each page, in page order, is replayed at its physical size; Progresser(1) each.
// 5. The document is then ended and written; a failure on the way abandons it
//    (no half-written file).
// 6. An error is passed on unless TraiterErreurGeneration handles it (then false).
bool TCibleRapportGenerationPDF::GenererDocumentPDF(const TDocument* ADocument, TStream* AFlux, uint32_t AOptions) {
  if (ADocument == nullptr || ADocument->GetPages().EstVide()) return false;
  if (!FPDF) PreparerPDF(AFlux == nullptr);
  FPDF->Filename += u".pdf";
  AvantGenerationFichier();
  try {
    if (AFlux != nullptr) FPDF->SetFlux(AFlux);
    FPDF->EncodageHexadecimal = (AOptions & 1) != 0;
    FPDF->Titre = Rapport().Options().NomDuJob;
    FPDF->DebutDocument();
    {
      const auto LAbandon = SurEchec([&] { FPDF->AbandonnerDocument(); });
      const int32_t LResolution = Resolution().cy;
      for (const TPage& LPage : ADocument->GetPages().VersTableau()) {
        TPageImpression* LImage = Rapport().GetPageApercu(LPage.FNumeroPage);
        if (LImage == nullptr) continue;
        FPDF->AjouterPage(*LImage, LImage->TailleCentiemesMm(), LResolution);
        Rapport().Progresser(1);
      }
      FPDF->FinDocument();
    }
  } catch (const std::exception& E) {
    if (!TraiterErreurGeneration(E)) throw;
    return false;
  }
  return true;
}
