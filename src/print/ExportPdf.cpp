/*
 * Writes report pages into one PDF by replaying each page's picture through a single QPainter that
 * stays open on a QPdfWriter. DebutDocument prepares the writer, AjouterPage starts a document
 * itself when none is open, and FinDocument completes it. The in-memory content is whole only
 * after FinDocument.
 */
#include "ExportPdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "drawing/PontQt.h"
#include "print/ExceptionsImpression.h"
#include "print/PageImpression.h"

namespace {
// Hundredths become millimetres, so 21000 by 29700 gives 210 by 297.
QPageSize TaillePageQt(TSize ACentiemesMm) {
  return QPageSize(QSizeF(ACentiemesMm.cx / 100.0, ACentiemesMm.cy / 100.0), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}
}  // namespace

TExportPdf::TExportPdf() = default;

TExportPdf::~TExportPdf() {
  if (FPeintre && FPeintre->isActive()) FPeintre->end();
}

void TExportPdf::DebutDocument() {
  if (!UserPassword.empty()) throw EExceptionImpressionAnnoncee(ChargerRessource(SProtectionPdfIndisponible));
  FNombrePages = 0;
  FContenu.clear();
  FPeintre.reset();
  if (FModeFichier) {
    FEcrivain = std::make_unique<QPdfWriter>(ChaineVersQString(Filename));
  } else {
    FTampon = std::make_unique<QBuffer>(&FContenu);
    FTampon->open(QIODevice::WriteOnly);
    FEcrivain = std::make_unique<QPdfWriter>(FTampon.get());
  }
  FEcrivain->setCreator(QStringLiteral("Velarin"));
  FEcrivain->setTitle(ChaineVersQString(Titre));
  FEcrivain->setPageMargins(QMarginsF(0, 0, 0, 0));
}

void TExportPdf::AjouterPage(TPageImpression& APage, TSize ATailleCentiemesMm, int32_t AResolution) {
  if (!FEcrivain) DebutDocument();
  FEcrivain->setResolution(AResolution);
  // Set before begin or newPage, because Qt applies the page size to the page that starts next.
  FEcrivain->setPageSize(TaillePageQt(ATailleCentiemesMm));
  FEcrivain->setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!FPeintre) {
    FPeintre = std::make_unique<QPainter>();
    if (!FPeintre->begin(FEcrivain.get()))
      throw EExceptionImpression(ChargerRessource(SEcriturePdfImpossible), {Filename});
  } else {
    FEcrivain->newPage();
  }
  const TSize LPixels = APage.TaillePixels();
  // A picture 1240 pixels wide on a writer 2480 wide replays at scale 2. An empty picture keeps
  // scale 1, which avoids dividing by zero.
  const double LEchelleX = LPixels.cx > 0 ? double(FEcrivain->width()) / LPixels.cx : 1;
  const double LEchelleY = LPixels.cy > 0 ? double(FEcrivain->height()) / LPixels.cy : 1;
  APage.Rejouer(*FPeintre, LEchelleX, LEchelleY);
  ++FNombrePages;
}

void TExportPdf::FinDocument() {
  // The painter must end while its writer still exists, and the buffer closes last because the
  // writer outputs into it.
  if (FPeintre && FPeintre->isActive()) FPeintre->end();
  FPeintre.reset();
  FEcrivain.reset();
  if (FTampon) FTampon->close();
  FTampon.reset();
}
