// The PDF export object every PDF output goes through. Qt's PDF writer
// (QPdfWriter) draws the document in memory, one page per report page, each
// the report's picture replayed at the page's size (texts stay texts, the fonts
// used are embedded as subsets); libqpdf then rewrites it: the document
// information (producer and author), the optional hexadecimal encoding of the
// streams, and the protection, before the bytes go to the file, the caller's
// stream or memory.
//
// Protection: a document that must not be modified is encrypted (AES-256) with
// an owner password drawn from the kernel's random source for each document
// and forgotten once written, printing allowed or not, accessibility allowed,
// every other right refused; a user password, when given, must be typed to
// open it. Passwords are never traced.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"
#include "base/TypesGraphiques.h"
#include "print/ExceptionsImpression.h"

class QBuffer;
class QPainter;
class QPdfWriter;
class TPageImpression;
class TStream;

inline constexpr TChaineRessource SEcriturePdfImpossible{u"Impossible d'écrire le fichier PDF \"%s\"."};
inline constexpr TChaineRessource SProductionPdfImpossible{u"Impossible de produire le document PDF : %s"};

// The errors of the export object (a file that cannot be written, a document
// that cannot be rewritten): the PDF file target reports them and goes on.
ORVIK_EXCEPTION(EExceptionPdf, EExceptionImpression)

class TPDFOrvik {
 public:
  // The producer and author of every document.
  static constexpr StringView CProducteur = u"Orvik-Tessaline";
  // The owner password: its length and alphabet (digits 2 to 9, upper-case letters but I, L and O).
  static constexpr int32_t CLongueurMotDePasseProprietaire = 10;

  TPDFOrvik();
  ~TPDFOrvik();
  TPDFOrvik(const TPDFOrvik&) = delete;
  TPDFOrvik& operator=(const TPDFOrvik&) = delete;

  // True: the document is written into Filename; false: in memory (Contenu),
  // and Filename is emptied.
  void SetModeFichier(bool AFichier);
  bool ModeFichier() const { return FModeFichier; }
  // The next document is written into AFlux (at its position); Filename is emptied.
  void SetFlux(TStream* AFlux);

  String Filename;
  String Titre;
  // A protected document may be printed.
  bool Imprimable = true;
  // The document is not protected.
  bool Modifiable = false;
  // Asked to open a protected document; none when empty.
  TTexteSecret UserPassword;
  // The streams are also encoded in hexadecimal (ASCIIHexDecode).
  bool EncodageHexadecimal = false;

  // Makes the file name safe (the folder part kept, the name's part as typed
  // but for control characters) and, for a protected document, draws its owner password.
  void DebutDocument();
  // A page of that physical size (hundredths of a millimetre) at that
  // resolution (dots per inch), the report page scaled to fill it.
  void AjouterPage(TPageImpression& APage, TSize ATailleCentiemesMm, int32_t AResolution);
  // A page of that physical size at that resolution begun for a report page of APixels to draw on
  // straight: the painter, scaled so that the report page fills it.
  QPainter& CommencerPage(TSize APixels, TSize ATailleCentiemesMm, int32_t AResolution);
  // Rewrites the document and writes it out; EExceptionPdf when that fails.
  // Nothing for a document not begun.
  void FinDocument();
  // Drops a document begun (after a failure): nothing is written. Never raises.
  void AbandonnerDocument() noexcept;
  int32_t NombrePages() const { return FNombrePages; }
  // The last document written in memory.
  const QByteArray& Contenu() const { return FContenu; }

  // Tests only: called with each owner password drawn (never traced).
  static inline std::function<void(const TTexteSecret&)> SurMotDePasseProprietaire;

 private:
  // A new page of that size and resolution (the document begun, the painter bound to it at the first).
  void OuvrirPage(TSize ATailleCentiemesMm, int32_t AResolution);
  QByteArray Reecrire(const QByteArray& APdf) const;

  bool FModeFichier = true;
  TStream* FFlux = nullptr;
  int32_t FNombrePages = 0;
  bool FEnCours = false;
  // Drawn for each protected document, wiped once it is written.
  TTexteSecret OwnerPassword;
  QByteArray FBrut;
  QByteArray FContenu;
  std::unique_ptr<QBuffer> FTampon;
  std::unique_ptr<QPdfWriter> FEcrivain;
  std::unique_ptr<QPainter> FPeintre;
};
