// The printer target: sends a report's pages to the current printer
// (UtilitaireGestionImprimante.h) through Qt Print Support. Pages are built on
// the printer's resolution and printable area; for the time of a generation
// the target's options (copies, resolution, collation, colour, paper) are
// applied to the printer's settings, which are restored afterwards unless the
// user switched printer meanwhile. A large job is confirmed first; the pages of
// the chosen range are printed document by document, a page whose orientation
// differs from the printer's turned onto the paper; a job cancelled outside the
// program becomes a user interruption. Without a preview, the pages of one
// document go into the job as the report makes them and are freed as they go.
// The finished job goes to CUPS on the process's pool while the main loop keeps turning.
#pragma once

#include <memory>

#include "base/ChaineRessource.h"
#include "print/CibleRapport.h"
#include "print/UtilitaireGestionImprimante.h"

class QPainter;
class QPrinter;
class TTravailImpression;

inline constexpr TChaineRessource SConfirmationImpressionPages{
    u"Vous avez lancé une impression de %d pages. Confirmez-vous cette impression ?"};
inline constexpr TChaineRessource SAttention{u"Attention !"};
inline constexpr TChaineRessource SImpression{u"Impression"};
inline constexpr TChaineRessource SEnCours{u"en cours..."};
inline constexpr TChaineRessource SImprimanteNImprimePas{u"L'imprimante n'imprime pas actuellement"};
inline constexpr TChaineRessource SImpressionEchouee{u"L'impression sur \"%s\" a échoué."};

class TCibleRapportImprimante : public TCibleRapport {
 public:
  explicit TCibleRapportImprimante(TRapport& ARapport);
  ~TCibleRapportImprimante() override;

  TOptionsCibleImprimante& OptionsImprimante() const;
  std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur() override;
  // The printable area in printer pixels; 0 × 0 without a printer.
  TSize GetTaillePage() override;
  void GetTaillePapierPixels(TSize& ATaille) override;
  std::unique_ptr<TPageImpression> CreerPage() override;
  void LireParametresPeripherique(bool& AChangementFormat) override;
  void DebutGeneration() override;
  void ChangerOrientation(TPrinterOrientation AOrientation) override;
  void ApresGeneration() override;
  bool Lancer() override;
  // One document for all: its pages go into the job as they are made (the large job confirmed
  // once they are counted), and the job goes to the queue once they are all there.
  bool AccepteFluxPages() override;
  void DebutFluxPages(int32_t ANombrePages) override;
  QPainter* CommencerPageDirecte(int32_t ANumero, TPageImpression& APage) override;
  void RecevoirPage(int32_t ANumero, TPageImpression& APage) override;
  void FinFluxPages() override;
  void AbandonnerFluxPages() noexcept override;
  bool EnNoirEtBlanc() override;
  bool LisibiliteNoirEtBlanc() override;
  virtual bool DocumentAImprimer(const TDocument&) { return true; }
  // Writes the collation into the printer's settings at once.
  void SetCopiesTriees(bool ATriees);

  // The turn of a page drawn on a printer of the other orientation: +90° on a
  // printer in landscape, -90° in portrait, moved back onto a page of APage pixels.
  static void ImprimerTourne(QPainter& APeintre, int32_t AAngle, TSize APage);

 private:
  bool ImprimerDocument(const TDocument& ADocument, int32_t APremiere, int32_t ADerniere);
  // Above the alert limit the user confirms (No: interruption).
  void ConfirmerGrandTravail(int32_t ANombrePages) const;
  // The job's next sheet (the job opened at the first); its painter.
  QPainter& FeuilleSuivante();
  // One page of a job on its painter, turned when its orientation is not the printer's.
  void ImprimerPage(QPainter& APeintre, TPageImpression& APage, TPrinterOrientation AOrientation,
                    TPrinterOrientation AOrientationImprimante, TSize APageImprimante);

  // The job being painted while the pages come one by one, and its painter.
  std::unique_ptr<TTravailImpression> FTravailFlux;
  std::unique_ptr<QPainter> FPeintreFlux;
  TPrinterOrientation FOrientationFlux = poPortrait;
  TSize FPageFlux;

  // The printer's settings and orientation at DebutGeneration, put back by
  // ApresGeneration; an empty device name: nothing saved.
  TypeReglagesImprimante DevModeSauvegarde;
  TPrinterOrientation OrientationSauvegardee = poPortrait;
};
