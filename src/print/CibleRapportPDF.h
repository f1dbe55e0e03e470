// The PDF file target: writes a report as PDF files through the export object
// (PDFOrvik.h), one file per document or one for all, in the folder of its
// options (asked of the user first when ConfirmationRepertoire is set), and
// opens the file or its folder when asked. Without a preview, one file for all
// is written as the report makes its pages, which are freed as they go. A file that cannot be written is
// reported to the user and in the operations journal; the other documents are
// still written.
//
// The save dialog belongs to the controls, above this library: the GUI
// installs it in DialogueEnregistrement. Without it the folder and the name of
// the options stand, as with ConfirmationRepertoire off.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "print/CibleRapport.h"

inline constexpr TChaineRessource SCreationFichiersPdf{u"Création des fichiers PDF"};
inline constexpr TChaineRessource SPdfDejaOuvert{u"Vérifiez qu'il n'est pas déjà ouvert par un autre programme."};
inline constexpr TChaineRessource SCreationDe{u"Création de"};
inline constexpr TChaineRessource SImpossible{u"impossible"};
inline constexpr TChaineRessource SErreurGenerationPdf{u"Erreur lors de la génération PDF : "};

class TCibleRapportPDF : public TCibleRapportGenerationPDF {
 public:
  explicit TCibleRapportPDF(TRapport& ARapport);

  // As the PDF generation target, then into files when AVersFichier.
  void PreparerPDF(bool AVersFichier) override;
  // In file mode, deletes the file about to be written.
  void AvantGenerationFichier() override;
  // The export object's errors: shown, journalled, handled (the next document goes on).
  bool TraiterErreurGeneration(const std::exception& E) override;
  // Writes the files; false when the user cancelled the save dialog. One file for all whose pages
  // are not generated yet (nothing previewed) is written page by page as the report makes them.
  bool Lancer() override;
  bool AccepteFluxPages() override;
  void DebutFluxPages(int32_t ANombrePages) override;

  // The file name of a document written one per document: the job name's file
  // name, then the document's name with the job name's removed (ASCII case
  // ignored) and trimmed when it holds it, else "_" and the document's name
  // (names as typed, NomFichierSaisi).
  static String NomFichierDocument(const String& ANom, const String& ANomDuJob, const TDocument& ADocument);

  // The save dialog: the folder and the name (without extension) in and out;
  // AConfirmerEcrasement asks before replacing a file; false when cancelled.
  static inline std::function<bool(String& ARepertoire, String& ANom, bool AConfirmerEcrasement)>
      DialogueEnregistrement;
  // Opens a file, a folder (the desktop's "open"; tests replace them).
  static inline std::function<void(const String& AFichier)> OuvrirFichier;
  static inline std::function<void(const String& ARepertoire)> OuvrirDossier;

 protected:
  TCibleRapportPDF(TRapport& ARapport, std::unique_ptr<TOptionsCible> AOptions);
};
