// Reports written as PDF files and read back by a real reader (poppler's
// pdfinfo, pdftotext, pdftoppm), and page renderings compared with kept
// golden images and with poppler's rasterisation of the same PDF.
//
// ORVIK_REGENERER_GOLDEN=1 writes the golden images again (into the sources).
#include <QDate>
#include <QFile>
#include <QImage>
#include <cstdlib>

#include "ApplicationQtTest.h"
#include "DossierEssai.h"
#include "ImprimableEssai.h"
#include "OutilsTestImpression.h"
#include "base/ChaineUtf8.h"

namespace {

// Quotes a path for the shell that runs the poppler commands, so that a blank, as in "Classe
// A.pdf", does not split it into two arguments. The path must hold no single quote of its own,
// which would end the quoting.
std::string Citer(const String& AChemin) { return "'" + ChaineVersUtf8(AChemin) + "'"; }

// The text of page APage of the PDF.
std::string TextePage(const String& APdf, int APage) {
  // First and last page get the same number, which limits the text to that page; the final "-"
  // sends it to standard output, where SortieCommande collects it.
  const std::string n = std::to_string(APage);
  return SortieCommande("pdftotext -q -f " + n + " -l " + n + " " + Citer(APdf) + " -");
}
int NombrePages(const String& APdf) {
  // The count follows the "Pages:" label of pdfinfo: 6 is the length of the label, and atoi skips
  // the blanks after it. Without that label, as for a password-protected file opened without its
  // password, the answer is -1.
  const std::string s = SortieCommande("pdfinfo " + Citer(APdf));
  const size_t p = s.find("Pages:");
  return p == std::string::npos ? -1 : std::atoi(s.c_str() + p + 6);
}

// Pixels whose grey levels differ by more than 96, per thousand.
int EcartPourMille(const QImage& A, const QImage& B) {
  // Different sizes count as a complete mismatch, so a null image compared with a real rendering
  // exceeds the limit of 15 used by the callers.
  if (A.size() != B.size()) return 1000;
  int64_t n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (std::abs(qGray(A.pixel(x, y)) - qGray(B.pixel(x, y))) > 96) ++n;
  // Multiplied in 64 bits before the division, which drops the fraction: 5 pixels out of 300 give
  // 5000 / 300 = 16, already over the limit of 15.
  return static_cast<int>(n * 1000 / (int64_t(A.width()) * A.height()));
}

class ImpressionPdf : public TestImpression {
 protected:
  // Goes first in each test: it sets FDossier, which the path-building code relies on, and fixes
  // the header, footer and clock that the expected texts repeat. The returned target belongs to
  // the report's list, so it must not be used after R is gone.
  TCibleEssaiPdf& Preparer(TRapport& R, bool AUnDocumentParRessource = false) {
    FDossier = Utf8VersChaine(CreerDossierTemporaireEssai("pdf"));
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleEssaiPdf>(R, FDossier), impCiblePDF);
    auto* LCible = dynamic_cast<TCibleEssaiPdf*>(R.ListeCibles().GetCibleRapport(impCiblePDF));
    LCible->Options().UnDocumentParRessource = AUnDocumentParRessource;
    R.SetCibleRapport(LCible);
    R.Options().Orientation = poPortrait;
    R.Options().EnteteGauche = u"Lycée Victor Hugo";
    R.Options().Pied = {u"Liste des élèves", u"Document interne"};
    // The clock counts days from 30 December 1899, with the time as a fraction of a day: 5 March
    // 2026 is day 46086, and 14:07 adds 847 / 1440, about 0.588. The header is then the same on
    // every run.
    R.Horloge = [] { return QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5)) + (14 * 60 + 7) / 1440.0; };
    return *LCible;
  }
  // Rows across the page area (4490 wide at 600 dpi on A4), 1000 high: 6 a page.
  static std::vector<TElementEssai> Lignes(int n) {
    std::vector<TElementEssai> L;
    for (int i = 1; i <= n; ++i)
      L.push_back({{4490, 1000}, {obNonAdaptatif}, u"Ligne " + Utf8VersChaine(std::to_string(i))});
    return L;
  }
  // Compares a rendering with its golden image (or writes it when asked).
  void ComparerAuGolden(const QImage& ARendu, const char* ANom) {
    const QString LChemin = QStringLiteral(ORVIK_TEST_DIR "/golden/") + QString::fromLatin1(ANom) + ".png";
    GarderImageTest(ARendu, ANom);
    // Only a value starting with "1" rewrites the image, and that run compares nothing for it.
    if (const char* r = std::getenv("ORVIK_REGENERER_GOLDEN"); r != nullptr && *r == '1') {
      ASSERT_TRUE(ARendu.save(LChemin));
      return;
    }
    QImage LGolden(LChemin);
    // A fatal assertion here leaves only this helper; the calling test goes on with its next
    // check.
    ASSERT_FALSE(LGolden.isNull()) << LChemin.toStdString();
    EXPECT_LE(
        EcartPourMille(ARendu.convertToFormat(QImage::Format_RGB32), LGolden.convertToFormat(QImage::Format_RGB32)), 15)
        << ANom;
  }
  // Page APage of the PDF rasterised by poppler at the size of AReference.
  QImage RasterPoppler(const String& APdf, int APage, const QImage& AReference) {
    const std::string LBase = ChaineVersUtf8(FDossier) + "/raster";
    const std::string n = std::to_string(APage);
    // With -singlefile the output is exactly LBase plus ".png", without a page number. Both scale
    // options force the size of the reference, since EcartPourMille refuses to compare images of
    // different sizes.
    SortieCommande("pdftoppm -q -png -singlefile -f " + n + " -l " + n + " -scale-to-x " +
                   std::to_string(AReference.width()) + " -scale-to-y " + std::to_string(AReference.height()) + " " +
                   Citer(APdf) + " '" + LBase + "'");
    return QImage(QString::fromStdString(LBase + ".png")).convertToFormat(QImage::Format_RGB32);
  }
  String FDossier;
};

TEST_F(ImpressionPdf, RapportDePlusieursPagesNumerotees) {
  TRapport R;
  TCibleEssaiPdf& LCible = Preparer(R);
  // At 6 rows a page, 30 rows fill exactly 5 pages.
  auto& P = R.AjouterImprimable<TImprimableEssai>(Lignes(30));
  // Makes the printable reserve a rectangle in the first block of each page. The "n/5" written
  // there needs the total, which is known only once the last page is laid out.
  P.NumeroterPages = true;
  ASSERT_TRUE(R.Lancer());
  ASSERT_EQ(LCible.Fichiers.size(), 1u);
  const String& LPdf = LCible.Fichiers[0];
  EXPECT_EQ(NombrePages(LPdf), 5);
  EXPECT_NE(SortieCommande("pdfinfo " + Citer(LPdf)).find("(A4)"), std::string::npos);
  for (int LPage = 1; LPage <= 5; ++LPage) {
    const std::string LTexte = TextePage(LPdf, LPage);
    const std::string n = std::to_string(LPage);
    EXPECT_NE(LTexte.find("Page " + n + "/5"), std::string::npos) << "the reserved number, page " << n << "\n"
                                                                  << LTexte;
    EXPECT_NE(LTexte.find("05/03/2026 14:07 - Page " + n), std::string::npos) << LTexte;
    // Page n ends with row 6n: page 2 holds rows 7 to 12, so "Ligne 12" must be there and "Ligne
    // 13" must not.
    EXPECT_NE(LTexte.find("Ligne " + std::to_string(LPage * 6)), std::string::npos) << LTexte;
    EXPECT_EQ(LTexte.find("Ligne " + std::to_string(LPage * 6 + 1) + "\n"), std::string::npos) << LTexte;
    EXPECT_NE(LTexte.find("Lycée Victor Hugo"), std::string::npos) << LTexte;
    EXPECT_NE(LTexte.find("Liste des élèves"), std::string::npos) << LTexte;
    EXPECT_NE(LTexte.find("© Orvik 2026"), std::string::npos) << LTexte;
  }
}

TEST_F(ImpressionPdf, UnFichierParDocument) {
  TRapport R;
  TCibleEssaiPdf& LCible = Preparer(R, true);
  // Row n is at index n - 1, so E[12] is "Ligne 13". The printable keeps a document name until
  // another one is given, which is why only the first row of each document carries it.
  std::vector<TElementEssai> E = Lignes(30);
  E[0].Document = u"Classe A";
  E[12].Document = u"Classe B";
  E[12].Options = {obNonAdaptatif, obPageNeuve};
  auto& P = R.AjouterImprimable<TImprimableEssai>(E);
  P.NumeroterPages = true;
  ASSERT_TRUE(R.Lancer());
  ASSERT_EQ(LCible.Fichiers.size(), 2u);
  EXPECT_EQ(LCible.Fichiers[0], FDossier + u"/Classe A.pdf");
  // Rows 1 to 12 make 2 pages and rows 13 to 30, 18 in all, make 3.
  EXPECT_EQ(NombrePages(LCible.Fichiers[0]), 2);
  EXPECT_EQ(NombrePages(LCible.Fichiers[1]), 3);
  // Numbers run within each document, in the reservations and in the header.
  const std::string LPremiere = TextePage(LCible.Fichiers[1], 1);
  EXPECT_NE(LPremiere.find("Page 1/3"), std::string::npos) << LPremiere;
  EXPECT_NE(LPremiere.find("14:07 - Page 1"), std::string::npos) << LPremiere;
  EXPECT_NE(LPremiere.find("Ligne 13"), std::string::npos) << LPremiere;
  EXPECT_NE(TextePage(LCible.Fichiers[0], 2).find("Page 2/2"), std::string::npos);
}

TEST_F(ImpressionPdf, DocumentEnMemoire) {
  TRapport R;
  TCibleEssaiPdf& LCible = Preparer(R);
  R.AjouterImprimable<TImprimableEssai>(Lignes(8));
  // The pages laid out here serve both the stream and the protected document below, so
  // LibererApercu comes last.
  R.LancerApercu();
  auto LFlux = R.GenererStreamPDFDocument(LCible.Documents().DocumentUnique(), false);
  ASSERT_GT(LFlux->GetSize(), 1000);
  // The length is given because the stream's memory is not a terminated string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LFlux->Memory()), 5), "%PDF-");
  const String LPdf = FDossier + u"/memoire.pdf";
  QFile f(QString::fromStdString(ChaineVersUtf8(LPdf)));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(LFlux->Memory()), LFlux->GetSize());
  // Closed before pdfinfo opens the file, so that no bytes are still waiting in the QFile buffer.
  f.close();
  EXPECT_EQ(NombrePages(LPdf), 2);
  EXPECT_NE(TextePage(LPdf, 2).find("Ligne 8"), std::string::npos);

  // A document without pages and a null document are both refused with false, not with an
  // exception.
  TDocument LVide;
  EXPECT_FALSE(LCible.GenererDocumentPDF(&LVide, LFlux.get(), 0));
  EXPECT_FALSE(LCible.GenererDocumentPDF(nullptr, LFlux.get(), 0));
  // The qualified name bypasses the override in TCibleEssaiPdf, which would write a file, and
  // reaches the base class, which must throw.
  EXPECT_THROW(static_cast<TCibleRapportGenerationPDF&>(LCible).TCibleRapportGenerationPDF::Lancer(),
               EExceptionImpression);
  // A protected document with a user password: written, and closed to a reader without it.
  LCible.OptionsPDF().PDFModifiable = false;
  LCible.OptionsPDF().PDFProtegeParMdp = true;
  LCible.OptionsPDF().PDFMotDePasse = TTexteSecret(StringView(u"secret"));
  // Same sequence as in TCibleEssaiPdf: PreparerPDF, GenererDocumentPDF, then LibererPDF; here the
  // output goes to a stream instead of a file.
  LCible.PreparerPDF(false);
  TMemoryStream LProtege;
  ASSERT_TRUE(LCible.GenererDocumentPDF(&LCible.Documents().DocumentUnique(), &LProtege, 0));
  LCible.LibererPDF();
  const String LPdfProtege = FDossier + u"/protege.pdf";
  QFile g(QString::fromStdString(ChaineVersUtf8(LPdfProtege)));
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(reinterpret_cast<const char*>(LProtege.Memory()), LProtege.GetSize());
  g.close();
  EXPECT_EQ(NombrePages(LPdfProtege), -1);
  // The blanks in the searched text reproduce the column layout of pdfinfo and must match exactly.
  EXPECT_NE(SortieCommande("pdfinfo -upw secret " + Citer(LPdfProtege)).find("Pages:           2"), std::string::npos);
  R.LibererApercu();
}

TEST_F(ImpressionPdf, RendusDeReference) {
  // Nom also names the golden image. Page counts from 1 and must be a page that the blocks of the
  // case reach, since both the preview and the PDF are asked for it.
  struct Cas {
    const char* Nom;
    TPrinterOrientation Orientation;
    int32_t Repetitions;
    int Lignes;
    int Page;
  } LCas[] = {
      {"portrait_page2", poPortrait, 1, 20, 2},
      {"paysage_page1", poLandscape, 1, 3, 1},
      {"massicotage_4", poPortrait, 4, 2, 1},
  };
  for (const Cas& c : LCas) {
    TRapport R;
    TCibleEssaiPdf& LCible = Preparer(R);
    // Set after Preparer, which puts the report in portrait.
    R.Options().Orientation = c.Orientation;
    R.Options().NbRepetitionsPourMassicotage = c.Repetitions;
    std::vector<TElementEssai> E;
    for (int i = 1; i <= c.Lignes; ++i)
      E.push_back({{1500, 900}, {obNonAdaptatif}, u"Bloc " + Utf8VersChaine(std::to_string(i))});
    auto& P = R.AjouterImprimable<TImprimableEssai>(E);
    P.NumeroterPages = true;
    P.Remplissage = clRed;
    ASSERT_TRUE(R.Lancer()) << c.Nom;
    const QImage LRendu = R.GetPageApercu(c.Page)->Rendre(0.1);
    ComparerAuGolden(LRendu, c.Nom);
    // The preview page and the PDF page share one number because the whole report goes into a
    // single file here.
    const QImage LPoppler = RasterPoppler(LCible.Fichiers[0], c.Page, LRendu);
    GarderImageTest(LPoppler, std::string(c.Nom) + "_poppler");
    EXPECT_LE(EcartPourMille(LRendu, LPoppler), 15) << c.Nom << ": Qt and poppler draw the same page";
  }
}

TEST_F(ImpressionPdf, RepetitionPourMassicotage) {
  TRapport R;
  TCibleEssaiPdf& LCible = Preparer(R);
  R.Options().NbRepetitionsPourMassicotage = 4;
  auto& P = R.AjouterImprimable<TImprimableEssai>(std::vector<TElementEssai>{{{1500, 900}, {obNonAdaptatif}, u"Bloc"}});
  P.Remplissage = clRed;
  ASSERT_TRUE(R.Lancer());
  EXPECT_EQ(NombrePages(LCible.Fichiers[0]), 1);
  // The block drawn once, seen four times: once in each quarter of the sheet.
  const QImage LRendu = R.GetPageApercu(1)->Rendre(0.1);
  // Indexed by half of the height, then half of the width: at a height of 702, y = 350 gives 700 /
  // 702 = 0 and y = 351 gives 1. Only pure red counts, so blended edge pixels are left out.
  int LRouges[2][2] = {};
  for (int y = 0; y < LRendu.height(); ++y)
    for (int x = 0; x < LRendu.width(); ++x)
      if (QColor(LRendu.pixel(x, y)) == QColor(255, 0, 0)) ++LRouges[y * 2 / LRendu.height()][x * 2 / LRendu.width()];
  // Without this floor, four quarters with no red at all would pass the comparison below, which
  // takes the first quarter as its reference with a tolerance of a tenth.
  EXPECT_GT(LRouges[0][0], 50);
  for (auto& LRangee : LRouges)
    for (int n : LRangee) EXPECT_NEAR(n, LRouges[0][0], LRouges[0][0] / 10.0);
  // The copies must also exist as text in the PDF, although the list holds a single element.
  const std::string LTexte = TextePage(LCible.Fichiers[0], 1);
  size_t LFois = 0;
  for (size_t p = LTexte.find("Bloc"); p != std::string::npos; p = LTexte.find("Bloc", p + 1)) ++LFois;
  EXPECT_EQ(LFois, 4u) << LTexte;
}
}  // namespace
