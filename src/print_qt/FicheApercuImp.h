// The print preview: the modal window that shows the pages of a report
// already generated for the preview, one page at a time at a zoom of 20 to
// 240 %, beside a column of thumbnails, and sends the report to its current
// target (print, print and mail, generate the PDF files, send to the postal
// service).
//
// A print dialog makes it, assigns the report (AffecterRapport) and the kind
// of output (AffecterTypeCible), may set the printer-dialog mode and a form to
// show before each output, shows it (Afficher) and reads the answer: true when
// the window closed after an output started by its "Imprimer" button; an
// output started from the page-range dialog closes the window with the cancel
// result, so Afficher answers false then. The window does not own the report
// and releases its preview pages only for outputs that need the pages again
// (printer-dialog mode, mail, publication: ApercuLibere tells the caller).
//
// The page is drawn into a bitmap at the screen's device pixel ratio: the
// paper, the page's picture stretched into its printable rectangle, for the
// postal service the frame of the envelope's window on the first page of each
// short portrait document. The page is dragged with the mouse, Ctrl with the
// wheel or the keypad's plus and minus zooms, the wheel over the thumbnails
// turns the pages.
//
// The SMTP settings check of a mail output and the system print dialog are
// hooks (the mail library sits above this one; tests answer the dialog).
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "print/OptionsImpression.h"

class TRapport;
class TKVButton;
class TKVFlatBoutonImage;
class TKVLabel;
class TKVNumericEdit;
class TKVPanelTitre;
class TKVScrollBox;
class TKVSkinListe;
class TKVSkinPanel;

inline constexpr TChaineRessource SApercuAvantImpression{u"Aperçu avant impression"};
inline constexpr TChaineRessource SApercuAvantGeneration{u"Aperçu avant génération"};
inline constexpr TChaineRessource SBoutonImprimer{u"Imprimer"};
inline constexpr TChaineRessource SBoutonImprimerMailer{u"Imprimer/Mailer"};
inline constexpr TChaineRessource SBoutonGenerer{u"Générer"};
inline constexpr TChaineRessource SBoutonEnvoyerApercu{u"Envoyer"};
inline constexpr TChaineRessource SBoutonFermerApercu{u"Fermer"};
inline constexpr TChaineRessource SApercuImpossible{u"Impossible d'afficher l'aperçu, une erreur s'est produite."};
inline constexpr TChaineRessource STitreApercuImpossible{u"Aperçu impossible"};
inline constexpr TChaineRessource SLibellePage{u"Page"};
inline constexpr TChaineRessource SLibelleSur{u"sur"};
inline constexpr TChaineRessource SPageSurPages{u"%s %d %s %d"};
inline constexpr TChaineRessource SHintZoomPlus{u"Zoom +"};
inline constexpr TChaineRessource SHintZoomMoins{u"Zoom -"};
inline constexpr TChaineRessource SHintAjuster{u"Ajuster"};
inline constexpr TChaineRessource SHintAjusterLargeur{u"Ajuster sur la largeur"};
inline constexpr TChaineRessource SHintTailleReelle{u"Taille réelle"};
inline constexpr TChaineRessource SHintPremierePage{u"Première page"};
inline constexpr TChaineRessource SHintPagePrecedente{u"Page précédente"};
inline constexpr TChaineRessource SHintPageSuivante{u"Page suivante"};
inline constexpr TChaineRessource SHintDernierePage{u"Dernière page"};
inline constexpr TChaineRessource SHintConfigurer{u"Configurer"};
inline constexpr TChaineRessource SCadreEnveloppe{u"CADRE ENVELOPPE RÉSERVÉ À MAILEVA"};
inline constexpr TChaineRessource SAdresseReferenceSuivi{u"Adresse, référence de suivi"};

// The page bitmap of the preview: sized to its picture, painted at the device pixel ratio.
class TImageApercu : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  QImage Image;

 protected:
  void EffacerFond(TCanvas&) override {}
  void Paint() override;
};

// The bounds of the zoom, in percent.
inline constexpr int32_t CZoomApercuMin = 20;
inline constexpr int32_t CZoomApercuMax = 240;

class TFicheApercuImp : public TKVSkinForm {
 public:
  explicit TFicheApercuImp(TComponent* AOwner);
  ~TFicheApercuImp() override;

  void AffecterRapport(TRapport* ARapport);
  void AffecterTypeCible(TypeCibleRapport ATypeCible);
  // Without a report, says the preview is impossible (false); otherwise shows
  // the window modally and answers whether it closed with the OK result.
  bool Afficher();
  // Draws page ANumPage (from 1); AMajMiniatures also rebuilds the thumbnails.
  void AfficherPage(int32_t ANumPage, bool AMajMiniatures);
  // The zoom that fits the whole page, or its width, into the visible area (20 to 240).
  TypeZoom ZoomPage();
  TypeZoom ZoomLargeur();

  // The commands of the buttons and edits.
  void PremierePageClick();
  void PagePrecClick();
  void PageSuivClick();
  void DernierePageClick();
  void ZoomMoinsClick();
  void ZoomPlusClick();
  void Zoom100Click();
  void ZoomAjusteClick();
  void ZoomLargeurClick();
  void ImprimerClick();
  void OutilImpressionClick();

  TRapport* Rapport() const { return FRapport; }
  int32_t PageCourante() const { return FPageCourante; }
  TypeZoom Zoom() const { return FZoom; }
  const TRect& RectPage() const { return FRectPage; }
  const TRect& RectPapier() const { return FRectPapier; }
  int32_t PremierePageSortie() const { return FPremierePageSortie; }
  int32_t DernierePageSortie() const { return FDernierePageSortie; }
  TypeCibleRapport TypeCible() const { return FTypeCible; }
  // The page bitmap as last drawn (at the device pixel ratio).
  const QImage& ImagePage() const;
  // Whether the envelope frame was drawn on the current page.
  bool CadreEnveloppeDessine() const { return FCadreEnveloppe; }

  // Printer-dialog mode: the tool button opens the system print dialog, outputs release the pages.
  bool AvecDialogueImprimante = false;
  // Out: the preview pages were released before an output.
  bool ApercuLibere = false;
  // Shown modally before each output; an answer other than OK stops the output.
  TKVCustomForm* FicheAvantSortie = nullptr;

  // Whether the SMTP settings allow a mail output (none installed: they do not).
  static inline std::function<bool()> VerificationParametresSmtp;
  // The printer-dialog mode's printer set-up: the system print dialog on the current printer, one copy
  // (nil); tests replace it. True when confirmed, with the collation chosen.
  static inline std::function<bool(bool& ACopiesTriees)> PopupConfigImprimante;
  // Called with the window once it shows (tests drive it from there).
  static inline std::function<void(TFicheApercuImp*)> SurAffichage;

  TKVPanelTitre* PaletteOutil = nullptr;
  TKVFlatBoutonImage* BoutonPremierePage = nullptr;
  TKVFlatBoutonImage* BoutonPagePrec = nullptr;
  TKVLabel* LblPage = nullptr;
  TKVNumericEdit* EditPage = nullptr;
  TKVFlatBoutonImage* BoutonPageSuiv = nullptr;
  TKVFlatBoutonImage* BoutonDernierePage = nullptr;
  TKVFlatBoutonImage* BoutonZoomAjuste = nullptr;
  TKVFlatBoutonImage* BoutonZoom100 = nullptr;
  TKVFlatBoutonImage* BoutonZoomLargeur = nullptr;
  TKVFlatBoutonImage* BoutonZoomMoins = nullptr;
  TKVNumericEdit* EditZoom = nullptr;
  TKVFlatBoutonImage* BoutonZoomPlus = nullptr;
  TKVSkinPanel* PaletteBouton = nullptr;
  TKVButton* BoutonImprimer = nullptr;
  TKVFlatBoutonImage* BoutonOutilImpression = nullptr;
  TKVButton* BoutonFermer = nullptr;
  TKVScrollBox* SBApercu = nullptr;
  TImageApercu* Image1 = nullptr;
  TKVSkinListe* ListeMiniatures = nullptr;

  // What the thumbnail column draws in a cell (its column calls it).
  void DessinerMiniature(int32_t ARow, const TRect& ARect);

 protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;
  void AutoriserBarresDefilement(bool& AAutoriser) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void wheelEvent(QWheelEvent* AEvenement) override;
  bool eventFilter(QObject* ACible, QEvent* AEvenement) override;

 private:
  void PreparerAffichage();
  void Sortie(bool ADepuisBoutonImprimer);
  void RelacherModesZoom();
  void EnfoncerModeZoom(TKVFlatBoutonImage* ABouton);
  void RedessinerPage();
  void DessinerCadreEnveloppe(QPainter& APeintre, int32_t ANumPage);
  bool CadreEnveloppeSurPage(int32_t ANumPage);
  void ReconstruireMiniatures(int32_t ANumPage);
  void PlacerImage();
  void AjusterBarresApercu();
  bool GererMolette(QWheelEvent* AEvenement, bool ASurMiniatures);
  void SourisEnfoncee(int32_t X, int32_t Y);
  void SourisDeplacee(int32_t X, int32_t Y);
  TypeZoom ZoomAjustement(bool ALargeurSeule);
  TPoint MargesEcran();

  TRapport* FRapport = nullptr;
  int32_t FPageCourante = 0;
  TRect FRectPage;
  TRect FRectPapier;
  TypeZoom FZoom = 100;
  int32_t FPremierePageSortie = 1;
  int32_t FDernierePageSortie = 1;
  TypeCibleRapport FTypeCible = impCibleAucune;
  bool FGlisse = false;
  TPoint FDernierePosition;
  bool FCadreEnveloppe = false;
  bool FSelectionMiniatureActive = true;
  QImage FMiniature;
};
