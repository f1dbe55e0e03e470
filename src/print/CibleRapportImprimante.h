// The printer target: sends a report's pages to the current printer
// (UtilitaireGestionImprimante.h) through Qt Print Support. Pages are built on
// the printer's resolution and printable area; for the time of a generation
// the target's options (copies, resolution, collation, colour, paper) are
// applied to the printer's settings, which are restored afterwards unless the
// user switched printer meanwhile. A large job is confirmed first; the pages of
// the chosen range are printed document by document, a page whose orientation
// differs from the printer's turned onto the paper; a job cancelled outside the
// program becomes a user interruption. The finished job goes to CUPS on the
// process's pool while the main loop keeps turning.
#pragma once

#include "base/ChaineRessource.h"
#include "print/CibleRapport.h"
#include "print/UtilitaireGestionImprimante.h"

class QPainter;
class QPrinter;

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

  // The printer's settings and orientation at DebutGeneration, put back by
  // ApresGeneration; an empty device name: nothing saved.
  TypeReglagesImprimante DevModeSauvegarde;
  TPrinterOrientation OrientationSauvegardee = poPortrait;
};
