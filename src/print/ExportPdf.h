// The PDF writer the report's targets use: Qt's PDF writer (QPdfWriter), one
// page per report page, in memory or into a file. Each page is the report's
// picture replayed at the page's size; texts stay texts (a reader extracts
// them) and the fonts used are embedded as subsets.
//
// Qt's writer neither encrypts nor restricts a document: asking for a password
// raises rather than writing an unprotected file.
#pragma once

#include <QByteArray>
#include <memory>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/TypesGraphiques.h"

class QBuffer;
class QPainter;
class QPdfWriter;
class TPageImpression;

inline constexpr TChaineRessource SProtectionPdfIndisponible{
    u"La protection d'un PDF par mot de passe n'est pas disponible."};
inline constexpr TChaineRessource SEcriturePdfImpossible{u"Impossible d'écrire le fichier PDF \"%s\"."};

class TExportPdf {
 public:
  TExportPdf();
  ~TExportPdf();
  TExportPdf(const TExportPdf&) = delete;
  TExportPdf& operator=(const TExportPdf&) = delete;

  // False: the document is written in memory (Contenu); true: into Filename.
  void SetModeFichier(bool AFichier) { FModeFichier = AFichier; }
  bool ModeFichier() const { return FModeFichier; }
  String Filename;
  String Titre;
  bool Imprimable = true;
  bool Modifiable = false;
  String UserPassword;

  void DebutDocument();
  // A page of that physical size (hundredths of a millimetre) at that
  // resolution (dots per inch), the report page scaled to fill it.
  void AjouterPage(TPageImpression& APage, TSize ATailleCentiemesMm, int32_t AResolution);
  void FinDocument();
  int32_t NombrePages() const { return FNombrePages; }
  // The document written in memory.
  const QByteArray& Contenu() const { return FContenu; }

 private:
  bool FModeFichier = false;
  int32_t FNombrePages = 0;
  QByteArray FContenu;
  std::unique_ptr<QBuffer> FTampon;
  std::unique_ptr<QPdfWriter> FEcrivain;
  std::unique_ptr<QPainter> FPeintre;
};
