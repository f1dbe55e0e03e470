// Where a report's pages go. The report asks its current target for the paper
// and page sizes, a unit converter bound to the right device and a new page
// each time it opens one, and tells it each finished page, which the target
// files into its documents. Lancer outputs them.
//
// - TCibleRapport: the base; files pages (FinPage) and switches to postal margins.
// - TCibleRapportImage: pages on the printer's resolution when a printer is
//   installed, else at 600 dots per inch over a screen-sized rendering; its
//   Lancer outputs nothing (the preview and the tests read its pages).
// - TCibleRapportGenerationPDF: writes documents as PDF (PDFOrvik.h) for the
//   other targets and the report's GenererStreamPDFDocument; also one document
//   page by page as the report makes them.
#pragma once

#include <memory>

#include "base/ObjetInterfacable.h"
#include "print/ConvertisseurUnitesImp.h"
#include "print/DocumentsImpression.h"
#include "print/OptionsImpression.h"
#include "print/PDFOrvik.h"
#include "print/PageImpression.h"

class QPainter;
class TRapport;
class TProprietes;
class TStream;

inline constexpr TChaineRessource SGenerationPdfSansLancer{u"TCibleRapportGenerationPDF ne gère pas Lancer"};
inline constexpr TChaineRessource SGenerationEnCours{u"Génération en cours..."};

class TCibleRapport : public TObjetInterfacable {
 public:
  TCibleRapport(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions);
  ~TCibleRapport() override;

  // The whole paper in pixels; also gives the report its printable page size.
  virtual void GetTaillePapierPixels(TSize& ATaille);
  virtual void ApresGeneration() {}
  virtual TSize GetTaillePage() { return TSize{}; }
  // Files a finished page into its document.
  virtual void FinPage(int32_t ANumeroPage);
  virtual bool EstPourMaileva() { return FPourMaileva; }
  virtual void LireOptions(const TProprietes& AProprietes);
  virtual void EcrireOptions(TProprietes& AProprietes);
  virtual std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur();
  virtual std::unique_ptr<TPageImpression> CreerPage() { return nullptr; }
  virtual void LireParametresPeripherique(bool& AChangementFormat) { AChangementFormat = false; }
  virtual void DebutGeneration() {}
  virtual void ChangerOrientation(TPrinterOrientation) {}
  virtual void GenererPages();
  virtual void LibererPages();
  virtual bool Lancer() = 0;
  virtual bool EnNoirEtBlanc() { return false; }
  virtual bool LisibiliteNoirEtBlanc() { return false; }

  // Pages handed over as they are made (TRapport::GenererPagesEnFlux): whether this target's output
  // takes them so with its current options; then its output opens once the pages are counted, takes
  // each page once final (the page is freed afterwards), and ends, or is abandoned on a failure.
  virtual bool AccepteFluxPages() { return false; }
  virtual void DebutFluxPages(int32_t /*ANombrePages*/) {}
  // The target's own page ANumero, begun for APage to draw on straight (the previous page is then
  // final); nil: the page records and RecevoirPage replays it.
  virtual QPainter* CommencerPageDirecte(int32_t /*ANumero*/, TPageImpression& /*APage*/) { return nullptr; }
  virtual void RecevoirPage(int32_t /*ANumero*/, TPageImpression& /*APage*/) {}
  virtual void FinFluxPages() {}
  virtual void AbandonnerFluxPages() noexcept {}

  // Postal mode: the unprintable margins become the postal service's on every side.
  void SetPourMaileva(bool AValeur);
  TRapport& Rapport() const { return *FRapport; }
  TOptionsCible& Options() const { return *FOptions; }
  TListeDocuments& Documents() const { return *FDocuments; }

 private:
  TRapport* FRapport;
  std::unique_ptr<TOptionsCible> FOptions;
  std::unique_ptr<TListeDocuments> FDocuments;
  bool FPourMaileva = false;
};

class TCibleRapportImage : public TCibleRapport {
 public:
  explicit TCibleRapportImage(TRapport& ARapport);

  std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur() override;
  TSize GetTaillePage() override;
  void GetTaillePapierPixels(TSize& ATaille) override;
  void LireParametresPeripherique(bool& AChangementFormat) override;
  void DebutGeneration() override;
  void ChangerOrientation(TPrinterOrientation AOrientation) override;
  std::unique_ptr<TPageImpression> CreerPage() override;
  bool Lancer() override { return false; }

  TOptionsCibleImage& OptionsImage() const;
  // A printer was installed when the target was made: pages on its resolution.
  bool AvecReferenceImprimante() const { return FAvecReferenceImprimante; }
  // The printer's resolution, else 600 × 600.
  TSize Resolution() const;

 protected:
  TCibleRapportImage(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions);
  // The physical size of a page, hundredths of a millimetre, oriented as the report.
  TSize TaillePhysiquePage() const;

 private:
  bool FAvecReferenceImprimante = false;
};

class TCibleRapportGenerationPDF : public TCibleRapportImage {
 public:
  explicit TCibleRapportGenerationPDF(TRapport& ARapport);
  ~TCibleRapportGenerationPDF() override;

  std::unique_ptr<TPageImpression> CreerPage() override;
  // Raises: this target writes documents for the others.
  bool Lancer() override;
  virtual void AvantGenerationFichier() {}
  // Whether an error while writing a document is handled (swallowed).
  virtual bool TraiterErreurGeneration(const std::exception&) { return false; }
  // Makes the export object from the PDF options.
  virtual void PreparerPDF(bool AVersFichier);
  virtual TOptionsCiblePDF& OptionsPDF() const;

  // The pages of one document into the export object's file or memory as they are made.
  void DebutFluxPages(int32_t ANombrePages) override;
  QPainter* CommencerPageDirecte(int32_t ANumero, TPageImpression& APage) override;
  void RecevoirPage(int32_t ANumero, TPageImpression& APage) override;
  void FinFluxPages() override;
  void AbandonnerFluxPages() noexcept override;

  void LibererPDF() { FPDF.reset(); }
  TPDFOrvik* PDF() const { return FPDF.get(); }
  // Writes one document (into AFlux, else the export object's file); false for
  // no document or one without pages.
  bool GenererDocumentPDF(const TDocument* ADocument, TStream* AFlux, uint32_t AOptions);

 protected:
  TCibleRapportGenerationPDF(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions);

 private:
  std::unique_ptr<TPDFOrvik> FPDF;
};
