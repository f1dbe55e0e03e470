/*
 * Shows a report's recorded pages before they go to a printer, mail, PDF or postal service, and
 * starts that output from the same window. AffecterRapport comes first, since without a report
 * Afficher only informs the user; AffecterTypeCible sets the wording and the kind of output. On
 * showing, PreparerAffichage restores size and zoom and displays page 1. Page and zoom commands
 * change FPageCourante or FZoom and end in AfficherPage, which replays the page into an image and
 * brings bars, buttons, fields and thumbnails into step. Sortie runs the report for real, and the
 * modal result it leaves decides whether the window closes and what Afficher returns.
 */
#include "FicheApercuImp.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "FicheApercuImpConfiguration.h"
#include "application_qt/BouclePrincipaleQt.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionNumerique.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/PanelTitre.h"
#include "controls/PlacementFiches.h"
#include "controls/RoutinesFiches.h"
#include "controls/ScrollBox.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/SkinListe.h"
#include "print/CibleRapportImprimante.h"
#include "print/CibleRapportMaileva.h"
#include "print/DessinImp.h"
#include "print/ExceptionsImpression.h"
#include "print/Rapport.h"
#include "print/UtilitaireGestionImprimante.h"

// The image carries its device pixel ratio, so drawing it at the origin gives its logical size. It
// is null when the memory for a page could not be had, and then nothing is painted.
void TImageApercu::Paint() {
  if (!Image.isNull()) Canvas().Peintre()->drawImage(QPoint(0, 0), Image);
}

namespace {

// The glyph-font characters of the tool buttons.
constexpr TypeCodeChar CGlypheZoomPlus = 61454, CGlypheZoomMoins = 61456, CGlypheZoomAjuste = 61618,
                       CGlypheZoomLargeur = 61566, CGlypheZoom100 = 59815, CGlyphePremierePage = 61536,
                       CGlyphePagePrec = 59817, CGlyphePageSuiv = 59816, CGlypheDernierePage = 61537,
                       CGlypheOutilImpression = 61613;
constexpr int32_t CGroupeZoom = 1;
constexpr int32_t CLargeurMiniatures = 167;
// Only the grid's default height: ReconstruireMiniatures then gives the rows the column's width as
// their height, which makes the cells square.
constexpr int32_t CHauteurMiniatures = 160;

// The thumbnail column: each cell drawn by the preview.
class TColonneMiniatures : public TInfoColonne {
 public:
  // Keeps a reference to the form, which must outlive the column; the list that receives the
  // column is created with the form as its owner.
  TColonneMiniatures(TFicheApercuImp& AFiche, int32_t ALargeur)
      : TInfoColonne(u"Miniatures"_s, ALargeur, u""_s), FFiche(AFiche) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState) override {
    FFiche.DessinerMiniature(ARow, ARect);
  }

 private:
  TFicheApercuImp& FFiche;
};

// The bounds are applied on 32 bits before the conversion to TypeZoom, so callers may pass a raw
// result such as FZoom - 20 without testing it first.
TypeZoom BornerZoom(int32_t AZoom) { return static_cast<TypeZoom>(std::clamp(AZoom, CZoomApercuMin, CZoomApercuMax)); }

// Lengths on screen are the controls' coordinates (Qt's device-independent
// pixels), whose DPI is PPILogique: the converter's screen pixels are the
// device's, larger by the device pixel ratio.
int32_t MillimetresEnEcranX(double AMillimetres) { return ArrondiImp(AMillimetres * PPILogique() / 25.4); }
// 25.4 mm make an inch: at 96 DPI the 210 mm width of an A4 sheet takes about 794 pixels.
int32_t MillimetresEnEcranY(double AMillimetres) { return ArrondiImp(AMillimetres * PPILogique() / 25.4); }
double EcranEnMillimetres(double APixels) { return APixels * 25.4 / PPILogique(); }
// Goes through inches: 100 printer pixels at 600 DPI become 16 at 96 DPI. An unknown printer
// resolution (0 or less) gives 0 instead of a division by zero.
int32_t PixelsImprimanteEnEcran(int32_t APixels, int32_t APPIImprimante) {
  return APPIImprimante > 0 ? ArrondiImp(double(APixels) * PPILogique() / APPIImprimante) : 0;
}

}  // namespace

// Builds the controls in code and connects the handlers last, so that setting bounds and ranges on
// the edit fields cannot start a drawing. No page is drawn from here; PreparerAffichage does that
// when the window is shown.
TFicheApercuImp::TFicheApercuImp(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {
  SetName(u"FicheApercuImp");
  SetCaption(ChargerRessource(SApercuAvantImpression));
  SetResizeable(true);
  SetMaximiser(true);
  SetMinWidth(100);
  SetMinHeight(100);
  SetKeyPreview(true);
  SetDefaultMonitor(dmMainForm);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(800);
  SetClientHeight(700);

  PaletteOutil = Creer<TKVPanelTitre>(this);
  PaletteOutil->SetName(u"PaletteOutil");
  PaletteOutil->SetParent(this);
  PaletteOutil->SetHeight(34);
  PaletteOutil->SetAlign(alTop);
  int32_t LGauche = 0;
  // LGauche grows by 100 per control (1000, 1100, 1200...) so that left alignment keeps the
  // creation order. The visible gaps come from the AEcart margin, not from these positions.
  auto Placer = [&](TControl* C, int32_t AEcart, int32_t ALargeur) {
    C->SetParent(PaletteOutil);
    C->SetBounds(LGauche + 1000, 0, ALargeur, 26);
    C->SetAlignWithMargins(true);
    C->SetMargins(TMargins{AEcart, 4, 0, 4});
    C->SetAlign(alLeft);
    LGauche += 100;
  };
  auto Bouton = [&](const char16_t* ANom, TypeCodeChar AGlyphe, StringView AHint, int32_t AEcart) {
    auto* B = Creer<TKVFlatBoutonImage>(PaletteOutil);
    B->SetName(ANom);
    B->SetAutosize(false);
    B->SetCaractereGlyphe(AGlyphe, clNone);
    B->SetHint(AHint);
    B->SetShowHint(true);
    Placer(B, AEcart, 26);
    return B;
  };
  BoutonPremierePage = Bouton(u"BoutonPremierePage", CGlyphePremierePage, ChargerRessource(SHintPremierePage), 5);
  BoutonPagePrec = Bouton(u"BoutonPagePrec", CGlyphePagePrec, ChargerRessource(SHintPagePrecedente), 5);
  LblPage = Creer<TKVLabel>(PaletteOutil);
  LblPage->SetName(u"LblPage");
  LblPage->SetCaption(ChargerRessource(SLibellePage));
  LblPage->SetLayout(tlCenter);
  Placer(LblPage, 5, 32);
  EditPage = Creer<TKVNumericEdit>(PaletteOutil);
  EditPage->SetName(u"EditPage");
  EditPage->SetIncrement(1);
  EditPage->SetLargeIncrement(10);
  EditPage->SetMinValue(1);
  EditPage->SetMaxValue(1);
  Placer(EditPage, 5, 44);
  BoutonPageSuiv = Bouton(u"BoutonPageSuiv", CGlyphePageSuiv, ChargerRessource(SHintPageSuivante), 5);
  BoutonDernierePage = Bouton(u"BoutonDernierePage", CGlypheDernierePage, ChargerRessource(SHintDernierePage), 5);
  // The group break between the page and the zoom controls.
  BoutonZoomAjuste = Bouton(u"BoutonZoomAjuste", CGlypheZoomAjuste, ChargerRessource(SHintAjuster), 20);
  BoutonZoom100 = Bouton(u"BoutonZoom100", CGlypheZoom100, ChargerRessource(SHintTailleReelle), 5);
  BoutonZoomLargeur = Bouton(u"BoutonZoomLargeur", CGlypheZoomLargeur, ChargerRessource(SHintAjusterLargeur), 5);
  // One group makes the three zoom modes exclude each other, and AllowAllUp lets none be pressed,
  // which is the state after a typed or stepped zoom.
  for (TKVFlatBoutonImage* B : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) {
    B->SetGroupIndex(CGroupeZoom);
    B->SetAllowAllUp(true);
  }
  BoutonZoomMoins = Bouton(u"BoutonZoomMoins", CGlypheZoomMoins, ChargerRessource(SHintZoomMoins), 10);
  EditZoom = Creer<TKVNumericEdit>(PaletteOutil);
  EditZoom->SetName(u"EditZoom");
  EditZoom->SetIncrement(5);
  EditZoom->SetLargeIncrement(10);
  EditZoom->SetUnitText(u"%");
  EditZoom->SetMinValue(CZoomApercuMin);
  EditZoom->SetMaxValue(CZoomApercuMax);
  Placer(EditZoom, 5, 56);
  BoutonZoomPlus = Bouton(u"BoutonZoomPlus", CGlypheZoomPlus, ChargerRessource(SHintZoomPlus), 5);

  PaletteBouton = Creer<TKVSkinPanel>(this);
  PaletteBouton->SetName(u"PaletteBouton");
  PaletteBouton->SetShowCaption(false);
  PaletteBouton->SetBevelOuter(bvNone);
  PaletteBouton->SetBevelInner(bvNone);
  PaletteBouton->SetCouleurDynamique(CouleurFondSkin);
  PaletteBouton->SetParent(this);
  PaletteBouton->SetHeight(36);
  PaletteBouton->SetAlign(alBottom);
  // The buttons get the same left position here, so this sets no order among them;
  // PreparerAffichage arranges them once it knows whether the tool button is visible.
  auto BoutonBas = [this](TControl* B, const char16_t* ANom, int32_t ALargeur) {
    B->SetName(ANom);
    B->SetParent(PaletteBouton);
    B->SetBounds(1000, 0, ALargeur, 24);
    B->SetAlignWithMargins(true);
    B->SetMargins(TMargins{3, 6, 5, 6});
    B->SetAlign(alRight);
  };
  BoutonFermer = Creer<TKVButton>(PaletteBouton);
  BoutonFermer->SetAutoSize(false);
  BoutonFermer->SetCaption(ChargerRessource(SBoutonFermerApercu));
  BoutonBas(BoutonFermer, u"BoutonFermer", 90);
  BoutonImprimer = Creer<TKVButton>(PaletteBouton);
  BoutonImprimer->SetAutoSize(false);
  BoutonImprimer->SetCaption(ChargerRessource(SBoutonImprimer));
  BoutonImprimer->SetHint(ChargerRessource(SBoutonImprimer));
  BoutonBas(BoutonImprimer, u"BoutonImprimer", 110);
  BoutonOutilImpression = Creer<TKVFlatBoutonImage>(PaletteBouton);
  BoutonOutilImpression->SetAutosize(false);
  BoutonOutilImpression->SetCaractereGlyphe(CGlypheOutilImpression, clNone);
  BoutonOutilImpression->SetHint(ChargerRessource(SHintConfigurer));
  BoutonOutilImpression->SetShowHint(true);
  BoutonBas(BoutonOutilImpression, u"BoutonOutilImpression", 24);

  ListeMiniatures = Creer<TKVSkinListe>(this);
  ListeMiniatures->SetName(u"ListeMiniatures");
  ListeMiniatures->SetParent(this);
  ListeMiniatures->SetAlign(alLeft);
  ListeMiniatures->SetScrollBars(ssVertical);
  for (int32_t b = 0; b < CNombreBoutonsInternes; ++b)
    ListeMiniatures->Boutons().SetAvecBouton(TypeBoutonInterne(b), false);
  ListeMiniatures->AjouterColonne(std::make_unique<TColonneMiniatures>(*this, CLargeurMiniatures));
  // Without fixed rows or columns, grid row r is page r + 1; the selection handler and
  // DessinerMiniature rely on that offset.
  ListeMiniatures->Grille()->Tailles().SetFixedCols(0);
  ListeMiniatures->Grille()->Tailles().SetFixedRows(0);
  ListeMiniatures->Grille()->Tailles().SetColCount(1);
  ListeMiniatures->Grille()->Tailles().SetDefaultColWidth(CLargeurMiniatures);
  ListeMiniatures->Grille()->Tailles().SetDefaultRowHeight(CHauteurMiniatures);
  ListeMiniatures->Grille()->Tailles().SetColWidths(0, CLargeurMiniatures);
  ListeMiniatures->SetWidth(CLargeurMiniatures + ListeMiniatures->GetLargeurAscenseurV() + 2);
  // The captions show the zoom and the position, not the list's counts.
  ListeMiniatures->LibelleExtraction().SetVisible(true);
  ListeMiniatures->LibelleSelection().SetVisible(true);
  ListeMiniatures->LibelleExtraction().SetAutomatique(false);
  ListeMiniatures->LibelleSelection().SetAutomatique(false);
  ListeMiniatures->Grille()->installEventFilter(this);

  SBApercu = Creer<TKVScrollBox>(this);
  SBApercu->SetName(u"SBApercu");
  SBApercu->SetParent(this);
  // The ranges and the visibility of the bars are set by AjusterBarresApercu from the image's
  // size.
  SBApercu->SetAutoScroll(false);
  SBApercu->SetAlign(alClient);
  SBApercu->installEventFilter(this);
  Image1 = Creer<TImageApercu>(SBApercu);
  Image1->SetName(u"Image1");
  Image1->SetParent(SBApercu);
  Image1->setCursor(Qt::SizeAllCursor);
  Image1->installEventFilter(this);

  BoutonPremierePage->OnClick = [this](TComponent*) { PremierePageClick(); };
  BoutonPagePrec->OnClick = [this](TComponent*) { PagePrecClick(); };
  BoutonPageSuiv->OnClick = [this](TComponent*) { PageSuivClick(); };
  BoutonDernierePage->OnClick = [this](TComponent*) { DernierePageClick(); };
  BoutonZoomMoins->OnClick = [this](TComponent*) { ZoomMoinsClick(); };
  BoutonZoomPlus->OnClick = [this](TComponent*) { ZoomPlusClick(); };
  BoutonZoom100->OnClick = [this](TComponent*) { Zoom100Click(); };
  BoutonZoomAjuste->OnClick = [this](TComponent*) { ZoomAjusteClick(); };
  BoutonZoomLargeur->OnClick = [this](TComponent*) { ZoomLargeurClick(); };
  BoutonImprimer->OnClick = [this](TComponent*) { ImprimerClick(); };
  BoutonOutilImpression->OnClick = [this](TComponent*) { OutilImpressionClick(); };
  BoutonFermer->OnClick = [this](TComponent*) { Close(); };
  // An empty field is ignored while the user types, and AfficherPage refuses a number outside the
  // report. AfficherPage writes the number back without a change event, so the two do not call
  // each other in a loop.
  EditPage->OnChange = [this](TComponent*) {
    if (!EditPage->EstIndefini()) AfficherPage(static_cast<int32_t>(std::trunc(EditPage->GetValue())), true);
  };
  // A typed zoom no longer corresponds to a fit or actual-size mode, hence the release of those
  // buttons before the redraw.
  EditZoom->OnChange = [this](TComponent*) {
    if (EditZoom->EstIndefini()) return;
    RelacherModesZoom();
    FZoom = BornerZoom(static_cast<int32_t>(std::trunc(EditZoom->GetValue())));
    RedessinerPage();
  };
  // Ignored while ReconstruireMiniatures moves the current row itself. The false argument keeps a
  // click on a thumbnail from rebuilding the list that is handling it.
  ListeMiniatures->OnSelectCell = [this](TObjetControle*, int32_t, int32_t ARow, bool&) {
    if (FSelectionMiniatureActive) AfficherPage(ARow + 1, false);
  };
  Image1->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int32_t X, int32_t Y) { SourisEnfoncee(X, Y); };
  Image1->OnMouseMove = [this](TComponent*, TShiftState, int32_t X, int32_t Y) { SourisDeplacee(X, Y); };
  Image1->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) { FGlisse = false; };
  // Redraws at the zoom in force: the image is centred or scrolled for the new size, but FZoom is
  // not computed again, even with a fit button pressed.
  OnPostResize = [this](TComponent*) { RedessinerPage(); };
}

TFicheApercuImp::~TFicheApercuImp() = default;

const QImage& TFicheApercuImp::ImagePage() const { return Image1->Image; }

// --- Report and kind of output

void TFicheApercuImp::AffecterRapport(TRapport* ARapport) {
  // The range falls back to page 1 before the test. A null report or one without pages is then
  // ignored, and FRapport keeps the value it had.
  EditPage->SetMinValue(1);
  EditPage->SetMaxValue(1);
  if (ARapport == nullptr || ARapport->NumeroDernierePage() < 1) return;
  FRapport = ARapport;
  // The whole report is output by default, up to its last page, until the configuration window
  // chooses another range.
  FDernierePageSortie = ARapport->NumeroDernierePage();
  EditPage->SetMaxValue(FDernierePageSortie);
}

// Beyond the captions, the kind stored here decides whether AfficherPage adds the unprintable
// margins, whether the tool button shows, and how Sortie prepares the run. A kind without a case
// keeps the captions already set.
void TFicheApercuImp::AffecterTypeCible(TypeCibleRapport ATypeCible) {
  FTypeCible = ATypeCible;
  switch (ATypeCible) {
    case impCibleImprimante:
      SetCaption(ChargerRessource(SApercuAvantImpression));
      BoutonImprimer->SetCaption(ChargerRessource(SBoutonImprimer));
      BoutonImprimer->SetHint(ChargerRessource(SBoutonImprimer));
      break;
    case impCibleMail:
      SetCaption(ChargerRessource(SApercuAvantImpression));
      BoutonImprimer->SetCaption(ChargerRessource(SBoutonImprimerMailer));
      break;
    case impCiblePDF:
    case impCiblePublication:
      SetCaption(ChargerRessource(SApercuAvantGeneration));
      BoutonImprimer->SetCaption(ChargerRessource(SBoutonGenerer));
      break;
    case impCibleMaileva:
      SetCaption(ChargerRessource(SApercuAvantGeneration));
      BoutonImprimer->SetCaption(ChargerRessource(SBoutonEnvoyerApercu));
      break;
    default:
      break;
  }
}

// True means the user asked for the output and it was not cancelled: ImprimerClick sets mrOk, and
// Sortie replaces it with mrNone to keep the window open or mrCancel when the run fails.
bool TFicheApercuImp::Afficher() {
  if (FRapport == nullptr) {
    AfficherInformation(ChargerRessource(SApercuImpossible), ChargerRessource(STitreApercuImpossible));
    return false;
  }
  return ShowModal() == mrOk;
}

// --- Showing and closing

void TFicheApercuImp::AutoriserBarresDefilement(bool& AAutoriser) { AAutoriser = false; }

namespace {
// Part of the key under which the placement is kept, so portrait and landscape reports each have
// their own window size. Reading and saving must use the same text.
String SuffixeOrientation(TPrinterOrientation AOrientation) {
  return AOrientation == poPortrait ? u"poPortrait"_s : u"poLandscape"_s;
}
}  // namespace

// Steps in a fixed order: a size derived from the main form, then the saved placement, which may
// replace it, then the zoom, and the first page last because it is drawn with that zoom. For a
// portrait report, a main form of 1200 by 850 gives 839 (1140 capped) by 807.
void TFicheApercuImp::PreparerAffichage() {
  if (FRapport == nullptr) return;
  const TPrinterOrientation LOrientation = FRapport->Options().Orientation;
  if (TKVCustomForm* P = FichePrincipale()) {
    const bool LPortrait = LOrientation == poPortrait;
    const double f = LPortrait ? 0.95 : 0.85;
    const int32_t W = std::min(static_cast<int32_t>(std::floor(f * P->GetWidth())), LPortrait ? 839 : 1098);
    const int32_t H = std::min(static_cast<int32_t>(std::floor(f * P->GetHeight())), LPortrait ? 889 : 739);
    SetBounds(GetLeft(), GetTop(), W, H);
  }
  RestaurerPlacementFiche(this, {u"Print"_s}, SuffixeOrientation(LOrientation), 1);
  auto* LImprimante = dynamic_cast<TCibleRapportImprimante*>(FRapport->CibleRapport());
  // The configuration tool acts on printer options, so it needs both the printer kind and a real
  // printer target, and is hidden when each resource makes its own document.
  BoutonOutilImpression->SetVisible(FTypeCible == impCibleImprimante && LImprimante != nullptr &&
                                    !LImprimante->Options().UnDocumentParRessource);
  AlignerControlesSelonOrdre({BoutonOutilImpression, BoutonImprimer, BoutonFermer}, 2);
  FZoom = BornerZoom(FRapport->Options().GetZoomApercu(LOrientation));
  BoutonPremierePage->Click();
}

// Size, zoom and first page are ready before the inherited showing; SurAffichage is called last
// and finds the window filled.
void TFicheApercuImp::DoShow() {
  PreparerAffichage();
  TKVSkinForm::DoShow();
  if (SurAffichage) SurAffichage(this);
}

// Stores the zoom and the placement under the report's orientation, where PreparerAffichage looks
// for them at the next opening. Without a report there is no key and nothing is saved.
void TFicheApercuImp::DoClose(TCloseAction& AAction) {
  TKVSkinForm::DoClose(AAction);
  FMiniature = QImage();
  if (FRapport == nullptr) return;
  const TPrinterOrientation LOrientation = FRapport->Options().Orientation;
  FRapport->Options().SetZoomApercu(LOrientation, FZoom);
  SauvegarderPlacementFiche(this, {u"Print"_s}, SuffixeOrientation(LOrientation));
}

// --- Zoom

TPoint TFicheApercuImp::MargesEcran() {
  // The left and top unprintable margins in screen pixels at 100%, independent of FZoom; callers
  // apply them to the right and bottom as well. The result depends on the current converter, whose
  // printer resolution is used, and is zero without a target.
  if (FRapport == nullptr || FRapport->CibleRapport() == nullptr) return TPoint{};
  const TMarges& M = FRapport->CibleRapport()->Options().MargesNonImprimable;
  const TSize LPPI = ConvertisseurCourant().GetPixelsPerInchPrinter();
  return TPoint{PixelsImprimanteEnEcran(M.GetGaucheEnPixels(), LPPI.cx),
                PixelsImprimanteEnEcran(M.GetHautEnPixels(), LPPI.cy)};
}

// Compares the visible area in millimetres with the page in hundredths of a millimetre. For an A4
// page without margins in a box of 840 by 700 pixels at 96 DPI, the width allows 105% and the
// height 62%; less one point, that is 104 for the width alone and 61 for the whole page. Without a
// usable page the zoom stays unchanged.
TypeZoom TFicheApercuImp::ZoomAjustement(bool ALargeurSeule) {
  // Page 1 serves when no page has been displayed yet.
  TPageImpression* P = FRapport != nullptr ? FRapport->GetPageApercu(std::max(FPageCourante, 1)) : nullptr;
  if (P == nullptr || P->TailleCentiemesMm().cx <= 0 || P->TailleCentiemesMm().cy <= 0) return FZoom;
  const TPoint LMarges = MargesEcran();
  const double LLargeur = EcranEnMillimetres(SBApercu->GetWidth() - 2 * LMarges.X - 1);
  const double LHauteur = EcranEnMillimetres(SBApercu->GetHeight() - 2 * LMarges.Y - 1);
  const TSize LPage = P->TailleCentiemesMm();
  double R = LLargeur * 100 / LPage.cx;
  if (!ALargeurSeule) R = std::min(LHauteur * 100 / LPage.cy, R);
  const double Z = std::floor(R * 100) - 1;
  // Limited while still a double, because converting an out-of-range double to an integer is
  // undefined; BornerZoom then applies the real bounds.
  return BornerZoom(static_cast<int32_t>(std::clamp(Z, -1.0, 1000.0)));
}

TypeZoom TFicheApercuImp::ZoomPage() { return ZoomAjustement(false); }

TypeZoom TFicheApercuImp::ZoomLargeur() { return ZoomAjustement(true); }

// Changes the buttons' look without their click, which would run the zoom commands again.
void TFicheApercuImp::RelacherModesZoom() {
  for (TKVFlatBoutonImage* B : {BoutonZoomAjuste, BoutonZoom100, BoutonZoomLargeur}) B->EnfoncerSansClic(false);
}

void TFicheApercuImp::EnfoncerModeZoom(TKVFlatBoutonImage* ABouton) {
  RelacherModesZoom();
  ABouton->EnfoncerSansClic(true);
}

void TFicheApercuImp::ZoomMoinsClick() {
  RelacherModesZoom();
  // Steps of 20: 60 goes to 40 and 40 to 20, but 35 goes straight to the minimum, so the
  // subtraction cannot pass below the range.
  FZoom = FZoom < 40 ? TypeZoom(CZoomApercuMin) : TypeZoom(FZoom - 20);
  RedessinerPage();
}

void TFicheApercuImp::ZoomPlusClick() {
  RelacherModesZoom();
  // The mirror of the step down: 220 goes to 240, while 221 goes straight to the maximum.
  FZoom = FZoom > 220 ? TypeZoom(CZoomApercuMax) : TypeZoom(FZoom + 20);
  RedessinerPage();
}

void TFicheApercuImp::Zoom100Click() {
  EnfoncerModeZoom(BoutonZoom100);
  FZoom = 100;
  RedessinerPage();
}

void TFicheApercuImp::ZoomAjusteClick() {
  EnfoncerModeZoom(BoutonZoomAjuste);
  FZoom = ZoomPage();
  RedessinerPage();
}

void TFicheApercuImp::ZoomLargeurClick() {
  EnfoncerModeZoom(BoutonZoomLargeur);
  FZoom = ZoomLargeur();
  RedessinerPage();
}

// --- Pages

void TFicheApercuImp::PremierePageClick() { AfficherPage(1, true); }

// The bound is tested here and not left to the button's enabled state, since the wheel calls this
// method directly. PageSuivClick does the same at the other end.
void TFicheApercuImp::PagePrecClick() {
  if (FPageCourante > 1) AfficherPage(FPageCourante - 1, true);
}

void TFicheApercuImp::PageSuivClick() {
  if (FRapport != nullptr && FPageCourante < FRapport->NumeroDernierePage()) AfficherPage(FPageCourante + 1, true);
}

void TFicheApercuImp::DernierePageClick() {
  if (FRapport != nullptr) AfficherPage(FRapport->NumeroDernierePage(), true);
}

// For changes of zoom or window size: the page stays the same, so the thumbnail rows are left
// alone. Does nothing until a page has been displayed.
void TFicheApercuImp::RedessinerPage() {
  if (FPageCourante >= 1) AfficherPage(FPageCourante, false);
}

// Displays page ANumPage at FZoom; a number outside the report or a page that cannot be had
// changes nothing. AMajMiniatures also rebuilds the thumbnail rows and moves their selection to
// the page, which a call coming from that selection must not ask for.
void TFicheApercuImp::AfficherPage(int32_t ANumPage, bool AMajMiniatures) {
  if (FRapport == nullptr || ANumPage < 1 || ANumPage > FRapport->NumeroDernierePage()) return;
  TPageImpression* P = FRapport->GetPageApercu(ANumPage);
  if (P == nullptr) return;
  // Painted lengths are in the controls' coordinates, which Qt multiplies by the device pixel ratio:
  // scaled by the DPI that ratio leaves, not by the device's.
  const int32_t M = EchelleDPICanevas(10);
  const TSize LTaille = P->TailleCentiemesMm();
  // Dividing by 10000 turns hundredths of a millimetre into millimetres and the zoom into a ratio
  // at once: 21000 at 50% is 105 mm, about 397 pixels at 96 DPI.
  const int32_t W = MillimetresEnEcranX(LTaille.cx / 10000.0 * FZoom);
  const int32_t H = MillimetresEnEcranY(LTaille.cy / 10000.0 * FZoom);
  FRectPage = TRect(M, M, W, H);
  FRectPapier = FRectPage;
  // The recorded page covers the printable area, so it is moved in by the margins and the paper is
  // drawn around it. With M at 10 and margins of 16, the paper starts at 10 and the page at 26.
  // For impCibleMaileva, page and paper coincide.
  if (FTypeCible != impCibleMaileva) {
    const TPoint LMarges = MargesEcran();
    FRectPage.Offset(LMarges.X, LMarges.Y);
    FRectPapier = TRect(FRectPage.Left - LMarges.X, FRectPage.Top - LMarges.Y, FRectPage.Right + LMarges.X,
                        FRectPage.Bottom + LMarges.Y);
  }
  // Frees the former image before the new one is allocated, so that two large images are not held
  // together.
  Image1->Image = QImage();
  // Set before the thumbnails are redrawn, because DessinerMiniature compares its row with this
  // number to highlight the current page.
  FPageCourante = ANumPage;
  const int32_t LLargeur = FRectPapier.Right + M, LHauteur = FRectPapier.Bottom + M;
  const qreal LRatio = devicePixelRatioF();
  // Allocated in device pixels, rounded up so that the last fraction is covered: 501 logical
  // pixels at a ratio of 1.25 need 627. The lower bound of 1 avoids an empty image, which would
  // look like a failed allocation.
  QImage LImage(std::max(1, static_cast<int>(std::ceil(LLargeur * LRatio))),
                std::max(1, static_cast<int>(std::ceil(LHauteur * LRatio))), QImage::Format_RGB32);
  if (LImage.isNull()) {
    // Too large for memory: a lower zoom, down to the smallest one, where the drawing stops.
    if (FZoom > CZoomApercuMin) {
      FZoom = BornerZoom(FZoom - 20);
      AfficherPage(ANumPage, AMajMiniatures);
    }
    // Either the nested call has done the rest, or the smallest zoom failed too and Image1 keeps
    // its null image.
    return;
  }
  // Set before the painter is opened, so that everything below is drawn in logical coordinates.
  LImage.setDevicePixelRatio(LRatio);
  Image1->SetBounds(Image1->GetLeft(), Image1->GetTop(), LLargeur, LHauteur);
  // The ranges first: a position that no longer fits moves the image back before it is placed.
  AjusterBarresApercu();
  PlacerImage();
  {
    // The block closes the painter before LImage is moved into Image1; an image must not change
    // hands while it is being painted on.
    QPainter LPeintre(&LImage);
    LPeintre.fillRect(QRect(0, 0, LLargeur, LHauteur), CouleurVersQColor(CouleurFondSkin()));
    // The page is printed in black on white paper, whatever the theme.
    LPeintre.fillRect(QRect(FRectPapier.Left, FRectPapier.Top, FRectPapier.Width(), FRectPapier.Height()), Qt::white);
    // The recorded size is the divisor of both replay scales, so an empty page is left as blank
    // paper. The save and restore keep the clip and the rendering hints away from the frame and
    // the bands drawn next.
    const TSize LPixels = P->TaillePixels();
    if (LPixels.cx > 0 && LPixels.cy > 0) {
      LPeintre.save();
      LPeintre.setRenderHint(QPainter::Antialiasing);
      LPeintre.setRenderHint(QPainter::TextAntialiasing);
      LPeintre.setRenderHint(QPainter::SmoothPixmapTransform);
      LPeintre.setClipRect(QRect(FRectPage.Left, FRectPage.Top, FRectPage.Width(), FRectPage.Height()));
      P->Rejouer(LPeintre, double(FRectPage.Width()) / LPixels.cx, double(FRectPage.Height()) / LPixels.cy,
                 FRectPage.Left, FRectPage.Top);
      LPeintre.restore();
    }
    FCadreEnveloppe = false;
    if (CadreEnveloppeSurPage(ANumPage)) {
      DessinerCadreEnveloppe(LPeintre, ANumPage);
      FCadreEnveloppe = true;
    }
    // Debug outlines: grey for the image, black for the page, red for the paper. A one-pixel
    // outline covers one pixel more than the size given, hence the - 1.
    const bool LTrace = FRapport->Options().DebugTrace;
    LPeintre.setBrush(Qt::NoBrush);
    if (LTrace) {
      LPeintre.setPen(QColor(0xC0, 0xC0, 0xC0));
      LPeintre.drawRect(0, 0, LLargeur - 1, LHauteur - 1);
      LPeintre.setPen(Qt::black);
      LPeintre.drawRect(FRectPage.Left, FRectPage.Top, FRectPage.Width() - 1, FRectPage.Height() - 1);
      LPeintre.setPen(Qt::red);
      LPeintre.drawRect(FRectPapier.Left, FRectPapier.Top, FRectPapier.Width() - 1, FRectPapier.Height() - 1);
    }
    // Clean bands around the paper.
    const QColor LFond = CouleurVersQColor(CouleurFondSkin());
    LPeintre.fillRect(QRect(0, 0, FRectPage.Right, 10), LFond);
    LPeintre.fillRect(QRect(FRectPapier.Right + 1, 0, 10, LHauteur - 1), LFond);
    LPeintre.fillRect(QRect(0, FRectPapier.Bottom + 1, LLargeur - 1, 10), LFond);
    // The bands have just covered the grey outline of the image, so it is drawn again.
    if (LTrace) {
      LPeintre.setPen(QColor(0xC0, 0xC0, 0xC0));
      LPeintre.drawRect(0, 0, LLargeur - 1, LHauteur - 1);
    }
  }
  Image1->Image = std::move(LImage);
  Image1->Invalidate();
  if (AMajMiniatures) ReconstruireMiniatures(ANumPage);
  AjusterBarresApercu();
  Image1->setCursor(SBApercu->HorzScrollBar().GetVisible() || SBApercu->VertScrollBar().GetVisible() ? Qt::SizeAllCursor
                                                                                                     : Qt::ArrowCursor);
  const int32_t N = FRapport->NumeroDernierePage();
  BoutonPageSuiv->SetEnabled(ANumPage < N);
  BoutonDernierePage->SetEnabled(ANumPage < N);
  BoutonPagePrec->SetEnabled(ANumPage > 1);
  BoutonPremierePage->SetEnabled(ANumPage > 1);
  // Written without a change event: the zoom field's handler would release the pressed zoom mode
  // and draw the page once more, from inside this drawing.
  EditZoom->SetValueSansChange(FZoom);
  EditPage->SetValueSansChange(ANumPage);
  ListeMiniatures->LibelleExtraction().SetCaption(Format(u"%d%%", int32_t(FZoom)));
  ListeMiniatures->LibelleSelection().SetCaption(Format(
      ChargerRessource(SPageSurPages), {ChargerRessource(SLibellePage), ANumPage, ChargerRessource(SLibelleSur), N}));
  BoutonZoomPlus->EnfoncerSansClic(false);
  BoutonZoomMoins->EnfoncerSansClic(false);
  // The same thresholds, 220 and 40, as in ZoomPlusClick and ZoomMoinsClick; they have to change
  // together.
  BoutonZoomPlus->SetEnabled(FZoom <= 220);
  BoutonZoomMoins->SetEnabled(FZoom >= 40);
  ListeMiniatures->Grille()->Invalidate();
}

// Centres an image smaller than the box, otherwise keeps its scrolled position but leaves no gap
// before it. In a box 600 high, an image of 400 goes to 100; one of 900 stays at -200 if it was
// there, and returns to 0 from 30.
void TFicheApercuImp::PlacerImage() {
  const int32_t LBoiteH = SBApercu->GetHeight(), LBoiteL = SBApercu->GetWidth();
  const int32_t LTop =
      LBoiteH > Image1->GetHeight() ? (LBoiteH - Image1->GetHeight()) / 2 : std::min(Image1->GetTop(), 0);
  const int32_t LLeft =
      LBoiteL > Image1->GetWidth() ? (LBoiteL - Image1->GetWidth()) / 2 : std::min(Image1->GetLeft(), 0);
  Image1->SetBounds(LLeft, LTop, Image1->GetWidth(), Image1->GetHeight());
}

void TFicheApercuImp::AjusterBarresApercu() {
  SBApercu->HorzScrollBar().SetRange(Image1->GetWidth());
  SBApercu->VertScrollBar().SetRange(Image1->GetHeight());
  SBApercu->HorzScrollBar().SetVisible(SBApercu->GetWidth() < Image1->GetWidth());
  SBApercu->VertScrollBar().SetVisible(SBApercu->GetHeight() < Image1->GetHeight());
}

// Needs a report, which AfficherPage has checked. Moving the current row triggers OnSelectCell,
// which would call AfficherPage again in the middle of its own run; the flag blocks that, and LFin
// restores it on any exit, exceptions included.
void TFicheApercuImp::ReconstruireMiniatures(int32_t ANumPage) {
  FSelectionMiniatureActive = false;
  const auto LFin = SurSortie([this] { FSelectionMiniatureActive = true; });
  const int32_t N = FRapport->NumeroDernierePage();
  ListeMiniatures->SetNombreLignes(N, 0, 0);
  const int32_t LLargeur = ListeMiniatures->Grille()->Tailles().GetColWidths(0);
  for (int32_t r = 0; r < N; ++r) ListeMiniatures->Grille()->Tailles().SetRowHeights(r, LLargeur);
  ListeMiniatures->Grille()->Position().MoveCurrent(0, ANumPage - 1);
  ListeMiniatures->Grille()->Position().ClampInView(TListCoord{0, ANumPage - 1});
}

// The envelope frame belongs on the first page of a document sent by post, when that page is
// portrait, the frame is not turned off and the document has at most 5 sheets.
bool TFicheApercuImp::CadreEnveloppeSurPage(int32_t ANumPage) {
  TCibleRapport* LCible = FRapport->CibleRapport();
  if (LCible == nullptr || !LCible->EstPourMaileva()) return false;
  auto* LPostale = dynamic_cast<TCibleRapportMailEva*>(LCible);
  // A postal target of another class has neither option: it counts as framed and printed on one
  // side.
  const bool LSansCadre = LPostale != nullptr && LPostale->SansCadreEnveloppe;
  const bool LRectoVerso = LPostale != nullptr && LPostale->RectoVerso;
  const TListeDocuments& D = LCible->Documents();
  for (int32_t i = 0; i < D.Count(); ++i) {
    const TypeEnsemblePages& LPages = D.Items(i).GetPages();
    // An empty document has no first page to read.
    if (LPages.EstVide()) continue;
    const TPage& LPremiere = LPages.Items(0);
    if (LPremiere.FNumeroPage == ANumPage) {
      int32_t LFeuilles = LPages.Count();
      // Two pages to a sheet, rounded up: 9 pages make 5 sheets and keep the frame, 11 make 6 and
      // lose it.
      if (LRectoVerso) LFeuilles = (LFeuilles + 1) / 2;
      return LPremiere.FOrientation == poPortrait && !LSansCadre && LFeuilles <= 5;
    }
    // Relies on documents being listed in page order: a page inside this one, past its first,
    // cannot open a later one, so the search stops.
    if (ANumPage < LPages.Items(LPages.Count() - 1).FNumeroPage) return false;
  }
  return false;
}

// Draws over the page already replayed in AfficherPage, and uses the FRectPapier computed there,
// so it must come after both.
void TFicheApercuImp::DessinerCadreEnveloppe(QPainter& APeintre, int32_t) {
  // The millimetres are scaled before their conversion to pixels: at 50% the left edge, 105 mm,
  // becomes 52.5 mm, about 198 pixels at 96 DPI.
  const double z = FZoom / 100.0;
  // Measured from the paper's corner.
  TRect R(MillimetresEnEcranX(105 * z), MillimetresEnEcranY(39 * z), MillimetresEnEcranX(209 * z),
          MillimetresEnEcranY(82 * z));
  R.Offset(FRectPapier.Left, FRectPapier.Top);
  TCanvas LCanvas(&APeintre);
  LCanvas.Pen().SetColor(clSilver);
  LCanvas.Pen().SetStyle(psDot);
  LCanvas.Pen().SetWidth(1);
  LCanvas.Brush().SetStyle(bsClear);
  LCanvas.Rectangle(R);
  LCanvas.MoveTo(R.Left, R.Top);
  LCanvas.LineTo(R.Right, R.Bottom);
  LCanvas.MoveTo(R.Right, R.Top);
  LCanvas.LineTo(R.Left, R.Bottom);
  // The inner box takes off 10% on each side and 35% above and below: a frame of 393 by 163 leaves
  // 315 by 49. Filled with white, it hides the middle of the two diagonals so that the text reads.
  const int32_t dx = static_cast<int32_t>(R.Width() * 0.10), dy = static_cast<int32_t>(R.Height() * 0.35);
  const TRect LInterieur(R.Left + dx, R.Top + dy, R.Right - dx, R.Bottom - dy);
  LCanvas.Pen().SetStyle(psSolid);
  LCanvas.Brush().SetStyle(bsSolid);
  LCanvas.Brush().SetColor(clWhite);
  LCanvas.Rectangle(LInterieur);
  LCanvas.Font().SetName(u"Arial");
  LCanvas.Font().SetColor(clSilver);
  LCanvas.Font().SetSize(10);
  LCanvas.Brush().SetStyle(bsClear);
  TDessinImp::EcrireTexteMultiligne(
      LCanvas, TDessinImp::ReduireRect(LInterieur, 0.875),
      ChargerRessource(SCadreEnveloppe) + u"\r\n" + ChargerRessource(SAdresseReferenceSuivi), CAlignCentre,
      CAlignMilieu, 0, u" ", u".", true);
  LCanvas.Font().SetColor(clBlack);
  LCanvas.Pen().SetColor(clBlack);
  LCanvas.Pen().SetStyle(psSolid);
}

// Called while the grid paints a cell, and draws on the canvas the grid is using at that moment. A
// missing page, an absent canvas or a cell too small leaves the cell as it is.
void TFicheApercuImp::DessinerMiniature(int32_t ARow, const TRect& ARect) {
  TPageImpression* P = FRapport != nullptr ? FRapport->GetPageApercu(ARow + 1) : nullptr;
  if (P == nullptr || P->TaillePixels().cx <= 0 || P->TaillePixels().cy <= 0) return;
  TCanvas* LCanvas = ListeMiniatures->Grille()->GetCanvasDessin();
  if (LCanvas == nullptr || LCanvas->Peintre() == nullptr) return;
  QPainter& Q = *LCanvas->Peintre();
  LCanvas->Font().SetName(u"Tahoma");
  LCanvas->Font().SetSize(8);
  // The height of a line of text is kept free at the top of the cell for the page number.
  const int32_t LHauteurX = LCanvas->TextHeight(u"X");
  const TRect LZone(ARect.Left + 5, ARect.Top + LHauteurX, ARect.Right - 5, ARect.Bottom - 5);
  if (LZone.Width() <= 0 || LZone.Height() <= 0) return;
  const TSize LPage = P->TailleCentiemesMm();
  // Pixels per hundredth of a millimetre; the smaller ratio makes the whole sheet fit. In a zone
  // of 157 by 148, the height limits an A4 sheet, whose width becomes 104.
  const double LEchelle = std::min(double(LZone.Width()) / LPage.cx, double(LZone.Height()) / LPage.cy);
  const int32_t W = static_cast<int32_t>(LPage.cx * LEchelle), H = static_cast<int32_t>(LPage.cy * LEchelle);
  const TRect LPapier(LZone.Left + (LZone.Width() - W) / 2, LZone.Top + (LZone.Height() - H) / 2,
                      LZone.Left + (LZone.Width() - W) / 2 + W, LZone.Top + (LZone.Height() - H) / 2 + H);
  // The printable part: the paper less the unprintable margins, scaled the same way.
  const TPoint LMarges = MargesEcran();
  // MargesEcran answers for a sheet at 100%, so the margins are reduced by the thumbnail's width
  // over that sheet's width. With 104 for 794, a margin of 16 pixels becomes 2.
  const double LPapierEcran = MillimetresEnEcranX(LPage.cx / 100.0);
  const double k = LPapierEcran > 0 ? W / LPapierEcran : 0;
  const int32_t mx = static_cast<int32_t>(LMarges.X * k), my = static_cast<int32_t>(LMarges.Y * k);
  const TRect LImprimable(LPapier.Left + mx, LPapier.Top + my, LPapier.Right - mx, LPapier.Bottom - my);
  Q.save();
  Q.fillRect(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()), CouleurVersQColor(CouleurFondSkin()));
  Q.fillRect(QRect(LPapier.Left, LPapier.Top, LPapier.Width(), LPapier.Height()), Qt::white);
  Q.setRenderHint(QPainter::Antialiasing);
  Q.setRenderHint(QPainter::SmoothPixmapTransform);
  Q.setClipRect(QRect(LImprimable.Left, LImprimable.Top, LImprimable.Width(), LImprimable.Height()));
  P->Rejouer(Q, double(LImprimable.Width()) / P->TaillePixels().cx, double(LImprimable.Height()) / P->TaillePixels().cy,
             LImprimable.Left, LImprimable.Top);
  // Lifts the clip to the printable part; the highlight and the number lie outside it and would be
  // cut.
  Q.restore();
  const bool LCourante = ARow + 1 == FPageCourante;
  if (LCourante) {
    const int32_t e = EchelleDPICanevas(4);
    QPen LPen(CouleurVersQColor(CouleurSelection()));
    LPen.setWidth(e);
    LPen.setJoinStyle(Qt::MiterJoin);
    Q.setPen(LPen);
    Q.setBrush(Qt::NoBrush);
    // The pen is centred on its line, so the rectangle is widened by half the pen on each side:
    // with e at 4, the stroke covers the 4 pixels around the paper and none of the paper itself.
    Q.drawRect(QRectF(LPapier.Left - e / 2.0, LPapier.Top - e / 2.0, LPapier.Width() + e, LPapier.Height() + e));
  }
  // The current page's number in the highlight text colour, on the highlight so that it reads.
  const String LNumero = Format(u"%d", ARow + 1);
  if (LCourante) {
    const TSize LTexte = LCanvas->TextExtent(LNumero);
    Q.fillRect(QRect(ARect.Left, ARect.Top, LTexte.cx + 4, LTexte.cy + 4), CouleurVersQColor(CouleurSelection()));
  }
  LCanvas->Brush().SetStyle(bsClear);
  LCanvas->Font().SetColor(LCourante ? CouleurTexteSelection() : CouleurTexteSelonEtat(true));
  LCanvas->TextOut(ARect.Left + 2, ARect.Top + 2, LNumero);
}

// --- Mouse and keys

void TFicheApercuImp::SourisEnfoncee(int32_t X, int32_t Y) {
  FGlisse = true;
  // Kept in screen coordinates, because scrolling moves the image under the pointer and would
  // falsify positions measured inside it.
  const QPoint p = Image1->mapToGlobal(QPoint(X, Y));
  FDernierePosition = TPoint{p.x(), p.y()};
}

// Each move adds the distance since the previous event, not since the press: from 300 to 310 the
// horizontal position grows by 10. Positions are held between 0 and the bar's range.
void TFicheApercuImp::SourisDeplacee(int32_t X, int32_t Y) {
  if (!FGlisse) return;
  const QPoint p = Image1->mapToGlobal(QPoint(X, Y));
  const int32_t dx = p.x() - FDernierePosition.X, dy = p.y() - FDernierePosition.Y;
  FDernierePosition = TPoint{p.x(), p.y()};
  TControlScrollBar& H = SBApercu->HorzScrollBar();
  TControlScrollBar& V = SBApercu->VertScrollBar();
  H.SetPosition(std::clamp(H.GetPosition() + dx, 0, H.GetRange()));
  V.SetPosition(std::clamp(V.GetPosition() + dy, 0, V.GetRange()));
}

// Returns true when the wheel has been used up. With Ctrl it zooms wherever the pointer is;
// without it, it turns pages over the thumbnails and is left to the normal handling elsewhere.
bool TFicheApercuImp::GererMolette(QWheelEvent* E, bool ASurMiniatures) {
  // A vertical delta of zero counts as downward.
  const bool LBas = E->angleDelta().y() <= 0;
  // The buttons' commands, which run even while a button is disabled at a bound.
  if (E->modifiers() & Qt::ControlModifier) {
    if (LBas)
      ZoomMoinsClick();
    else
      ZoomPlusClick();
    return true;
  }
  if (!ASurMiniatures) return false;
  if (LBas)
    PageSuivClick();
  else
    PagePrecClick();
  return true;
}

// Sees the events of the thumbnail grid, the scroll box and the image, where this filter was
// installed. A resized scroll box only starts a timer, whose OnPostResize redraws the page,
// instead of drawing during the resize.
bool TFicheApercuImp::eventFilter(QObject* ACible, QEvent* E) {
  if (E->type() == QEvent::Wheel && GererMolette(static_cast<QWheelEvent*>(E), ACible == ListeMiniatures->Grille())) {
    E->accept();
    return true;
  }
  if (E->type() == QEvent::Resize && ACible == SBApercu) DemarrerMinuteriePostResize();
  return TKVSkinForm::eventFilter(ACible, E);
}

// For wheel events that reach the form itself: only the Ctrl zoom applies, the rest goes to the
// base class.
void TFicheApercuImp::wheelEvent(QWheelEvent* E) {
  if (GererMolette(E, false)) {
    E->accept();
    return;
  }
  TKVSkinForm::wheelEvent(E);
}

void TFicheApercuImp::keyPressEvent(QKeyEvent* E) {
  // Both modifiers are required: Ctrl with the plus or minus of the main keyboard goes on to the
  // base class.
  if ((E->modifiers() & Qt::ControlModifier) && (E->modifiers() & Qt::KeypadModifier) &&
      (E->key() == Qt::Key_Plus || E->key() == Qt::Key_Minus)) {
    if (E->key() == Qt::Key_Plus)
      ZoomPlusClick();
    else
      ZoomMoinsClick();
    E->accept();
    return;
  }
  TKVSkinForm::keyPressEvent(E);
}

// --- Output

void TFicheApercuImp::ImprimerClick() {
  // Set first because Sortie may overrule it, with mrNone to keep the window open or mrCancel
  // after a failure.
  SetModalResult(mrOk);
  Sortie(true);
}

// Runs the report towards its target: settings check for mail, start of the generation, optional
// window before output, then the run itself. ADepuisBoutonImprimer tells whether mrOk has already
// been set and must be withdrawn when the mail check refuses; an absent check counts as a refusal.
void TFicheApercuImp::Sortie(bool ADepuisBoutonImprimer) {
  if (FRapport == nullptr) return;
  if (FTypeCible == impCibleMail && (!VerificationParametresSmtp || !VerificationParametresSmtp())) {
    // The settings check told the user; the window stays.
    if (ADepuisBoutonImprimer) SetModalResult(mrNone);
    return;
  }
  bool LProgression = false;
  try {
    if (TCibleRapport* LCible = FRapport->CibleRapport()) LCible->DebutGeneration();
    if (FicheAvantSortie != nullptr && FicheAvantSortie->ShowModal() != mrOk) {
      SetModalResult(mrNone);
      return;
    }
    FRapport->AfficherProgression();
    // Raised once the progress window is shown, so that an earlier exception does not hide one
    // that was never opened.
    LProgression = true;
    // In these cases the preview pages are released, which ApercuLibere records; otherwise the
    // preview is kept and the chosen page range is applied to it.
    if (AvecDialogueImprimante || FTypeCible == impCibleMail || FTypeCible == impCiblePublication) {
      FRapport->LibererApercu();
      ApercuLibere = true;
    } else {
      FRapport->SetRangePage(FPremierePageSortie, FDernierePageSortie);
    }
    // Must precede Lancer, so that the run produces the output and not another preview.
    FRapport->SetEstApercu(false);
    if (!FRapport->Lancer()) SetModalResult(mrCancel);
  } catch (const std::exception& E) {
    // The progress window is hidden before the error is handled. An exception that
    // TExceptionImpression does not take is raised again with the result already at mrCancel, so
    // Afficher cannot report success.
    SetModalResult(mrCancel);
    if (LProgression) FRapport->MasquerProgression();
    if (!TExceptionImpression::Traiter(E)) throw;
    return;
  }
  if (LProgression) FRapport->MasquerProgression();
}

namespace {
// The system print dialog on the current printer, one copy.
bool DialogueImprimanteSysteme(bool& ACopiesTriees) {
  QPrinter* LImprimante = TImprimanteCourante::Imprimante();
  if (LImprimante == nullptr) return false;
  LImprimante->setCopyCount(1);
  QPrintDialog LDialogue(LImprimante, FicheActiveUtilisable(nullptr));
  // Rejects the dialog when the application ends, so that its nested event loop returns instead of
  // holding up the exit.
  const TConnexionFinApplication LArret(LDialogue, [&LDialogue] { LDialogue.reject(); });
  if (LDialogue.exec() != QDialog::Accepted) return false;
  ACopiesTriees = LImprimante->collateCopies();
  return true;
}
}  // namespace

// Two ways to configure: a printer dialog whose choices are read back into the target, or the
// window that chooses pages and copies and may start the printing itself. Does nothing for a
// target that is not a printer.
void TFicheApercuImp::OutilImpressionClick() {
  if (FRapport == nullptr) return;
  auto* LCible = dynamic_cast<TCibleRapportImprimante*>(FRapport->CibleRapport());
  if (LCible == nullptr) return;
  if (AvecDialogueImprimante) {
    LCible->DebutGeneration();
    bool LTriees = LCible->OptionsImprimante().CopiesTriees;
    if (!(PopupConfigImprimante ? PopupConfigImprimante(LTriees) : DialogueImprimanteSysteme(LTriees))) return;
    LCible->SetCopiesTriees(LTriees);
    // The order counts: the former converter is withdrawn, the device settings are read again, a
    // converter is created from the target, and the unprintable margins are recalculated last,
    // with the new converter in place.
    ChangerConvertisseurCourant(nullptr);
    bool LChangement = false;
    LCible->LireParametresPeripherique(LChangement);
    ChangerConvertisseurCourant(LCible->CreerConvertisseur());
    LCible->OptionsImprimante().CalculerMargesNonImprimable();
    return;
  }
  // Declared outside the block so that the answer survives the configuration window, which is
  // destroyed before the output starts.
  bool LImprimer = false;
  {
    std::unique_ptr<TFicheApercuImpConfiguration> F(Creer<TFicheApercuImpConfiguration>(this));
    TDocumentImprime& D = F->Document();
    D.SetNombrePage(FRapport->NumeroDernierePage());
    D.SetPageCourante(FPageCourante);
    D.SetNombreCopie(LCible->OptionsImprimante().NbCopies);
    F->ShowModal();
    // Read whatever way the window was closed, and kept: a later click on the print button outputs
    // the same range.
    FPremierePageSortie = D.GetPremierePage();
    FDernierePageSortie = D.GetDernierePage();
    // The generation is started again only for a new number of copies, after it has been stored in
    // the target's options.
    if (D.GetNombreCopie() != LCible->OptionsImprimante().NbCopies) {
      LCible->OptionsImprimante().NbCopies = D.GetNombreCopie();
      LCible->DebutGeneration();
    }
    LImprimer = D.GetImprimerDepuisConfig();
  }
  if (!LImprimer) return;
  Sortie(false);
  // Closed as the platform closes a modal window: the cancel result, whatever the output did.
  SetModalResult(mrCancel);
}
