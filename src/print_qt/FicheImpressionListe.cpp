/*
 * Prints a grid list on the printer or into a PDF, directly or through the preview.
 * ImprimerListeConsole runs the whole job: it reads the grid's texts and columns, makes a report
 * around a TImprimableListe, lets TFicheImpressionListe show and change the options, then launches
 * the report. The rows travel as vectors of strings whose first entry is the column titles, a
 * convention that LignesDeListe, InitialiserGeneration and DebutPage share. AfficherOptions fills
 * the controls from the report and AppliquerOptions writes them back, so an option added to one
 * needs its counterpart in the other.
 */
#include "FicheImpressionListe.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "FicheApercuImp.h"
#include "SkinListeParametrable.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionNumerique.h"
#include "controls/RoutinesFiches.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/FamillesPolices.h"
#include "grid_qt/SkinListe.h"
#include "print/CibleRapportImprimante.h"
#include "print/CibleRapportPDF.h"
#include "print/DessinImp.h"
#include "print/ExceptionsImpression.h"
#include "print/Rapport.h"
#include "print/UtilitaireGestionImprimante.h"

namespace {

// The width of A4 by orientation, millimetres.
constexpr double CLargeurPortraitMm = 210, CLargeurPaysageMm = 297;
// The PDF's paper formats in the order of their choices.
constexpr TypeFormatDocument CFormatsPdf[] = {impA5, impA4, impA3, impPersonnalise};

// A field of the text export: quoted when it held the separator or a quote.
String ChampExporte(StringView AChamp) {
  // A field without quotes at both ends is returned as it is, a lone quote included.
  if (AChamp.size() < 2 || AChamp.front() != u'"' || AChamp.back() != u'"') return String(AChamp);
  String r;
  for (size_t i = 1; i + 1 < AChamp.size(); ++i) {
    r += AChamp[i];
    // A doubled quote stands for one: "a""b" gives a"b. The test on i + 2 keeps the closing quote
    // from being taken for the second of a pair.
    if (AChamp[i] == u'"' && i + 2 < AChamp.size() && AChamp[i + 1] == u'"') ++i;
  }
  return r;
}

// Cuts an exported line at its tabs, except those between quotes. A doubled quote flips
// LGuillemets twice and so leaves it unchanged.
std::vector<String> ChampsLigne(StringView ALigne) {
  std::vector<String> r;
  size_t d = 0;
  bool LGuillemets = false;
  // The loop runs one step past the end to store the last field, so an empty line gives one empty
  // field. The tests on the size come first because ALigne has no character at that index.
  for (size_t i = 0; i <= ALigne.size(); ++i) {
    if (i < ALigne.size() && ALigne[i] == u'"') LGuillemets = !LGuillemets;
    if (i == ALigne.size() || (ALigne[i] == u'\t' && !LGuillemets)) {
      r.push_back(ChampExporte(ALigne.substr(d, i - d)));
      d = i + 1;
    }
  }
  return r;
}

}  // namespace

// --- The printable

TImprimableListe::TImprimableListe(TRapport& ARapport, std::vector<TypeColonneImprimee> AColonnes,
                                   std::vector<std::vector<String>> ALignes)
    : TImprimable(ARapport), FColonnes(std::move(AColonnes)), FLignes(std::move(ALignes)) {
  // With no gutter between blocks, the rows follow one another like the lines of a table.
  Options().GouttieresBlocs = TGouttieres(0, 0);
  // No page title until the user writes one.
  Options().Titre.clear();
}

// Rewinds to the first row, so that the same printable can be generated again. An empty list keeps
// FCourante at 0, and ImprimerBloc then stops at once.
void TImprimableListe::InitialiserGeneration() {
  TImprimable::InitialiserGeneration();
  FCourante = 0;
  // The titles are the first line; the rows follow.
  if (!FLignes.empty()) FCourante = 1;
}

// Leaves three fifths of the font size as spacing: a 40 pixel font gives a 64 pixel line.
// Multiplying before dividing keeps the integer result from losing precision.
int32_t TImprimableListe::HauteurLigne() { return Options().Police.TailleSouhaiteeEnPixels(0) * 8 / 5; }

// Answers 0 for a blank title, which DebutPage takes as nothing to draw. Otherwise it is one and a
// half times the font size plus the vertical margins: 40 pixels give 60 plus the margins.
int32_t TImprimableListe::HauteurTitre() {
  if (Trim(Options().Titre).empty()) return 0;
  const TRenduTitre& T = Options().RenduTitre;
  return T.Police.TailleSouhaiteeEnPixels(0) * 3 / 2 + T.MargeTitre.GetVerticalEnPixels();
}

// The row size does not depend on the texts: the full page width by one line height.
TSize TImprimableListe::TailleBloc(bool, bool, TypeOptionsBloc& AOptions) {
  AOptions = TypeOptionsBloc{obDebutLigne, obNonAdaptatif};
  return TSize{Rapport().TaillePage().cx, HauteurLigne()};
}

// Draws the column titles and the rows alike, so their cells line up. ATextes[i] goes into
// FColonnes[i]; a row with fewer texts than columns leaves the remaining cells blank.
void TImprimableListe::DessinerLigne(TCanvas& ACanvas, const TRect& ARect, const std::vector<String>& ATextes,
                                     bool ATitre) {
  TFontSauvegarde LPolice(ACanvas.Font());
  ACanvas.Font().SetName(Options().Police.Nom);
  // A negative height asks for the size of the characters themselves, not of the line cell around
  // them, as in the VCL.
  ACanvas.Font().SetHeight(-Options().Police.TailleSouhaiteeEnPixels(0));
  ACanvas.Font().SetStyle(ATitre ? TFontStyles{fsBold} : TFontStyles{});
  ACanvas.Font().SetColor(clBlack);
  ACanvas.Brush().SetStyle(bsClear);
  const TConvertisseurUnitesImp& C = ConvertisseurCourant();
  // Ten tenths, so 1 mm is kept clear on both sides of the text in its cell.
  const int32_t LMarge = C.Convert10eMillimetresEnPixelsX(10);
  int32_t x = ARect.Left;
  // Columns are laid from the left until the right edge. With 1900 units available and three
  // columns of 800, the third is cut to 300.
  for (size_t i = 0; i < FColonnes.size() && x < ARect.Right; ++i) {
    const int32_t w = C.Convert10eMillimetresEnPixelsX(FColonnes[i].LargeurDixiemesMm);
    const TRect R(x + LMarge, ARect.Top, std::min(x + w, ARect.Right) - LMarge, ARect.Bottom);
    // A cell too narrow for its two margins gets no text, but x still advances by its width, so
    // the next columns keep their places.
    if (i < ATextes.size() && R.Width() > 0)
      TDessinImp::EcrireTexte(ACanvas, R, ATextes[i], CAlignGauche, CAlignMilieu, true, u"...");
    x += w;
  }
  // A thick black rule closes the titles and a thin silver one closes a row. It is drawn on the
  // last pixel line inside the rectangle and ends with the last column, or at the right edge if
  // that comes first.
  ACanvas.Pen().SetColor(ATitre ? clBlack : clSilver);
  ACanvas.Pen().SetWidth(ATitre ? 3 : 1);
  ACanvas.MoveTo(ARect.Left, ARect.Bottom - 1);
  ACanvas.LineTo(std::min(x, ARect.Right), ARect.Bottom - 1);
}

// Draws what opens the page, then takes the height used away from the room left for the rows. An
// empty list draws nothing and leaves AOrigine and ATaille alone.
void TImprimableListe::DebutPage(TBlocImpression& ABloc, TPoint& AOrigine, TSize& ATaille) {
  if (FLignes.empty()) return;
  const TRect& R = ABloc.Rect();
  TCanvas& LCanevas = ABloc.Canvas();
  // The page title, then the column titles, open every page; the rows start under them.
  int32_t y = R.Top;
  if (const int32_t LHT = HauteurTitre(); LHT > 0) {
    const TRenduTitre& T = Options().RenduTitre;
    TFontSauvegarde LPolice(LCanevas.Font());
    LCanevas.Font().SetName(T.Police.Nom);
    LCanevas.Font().SetHeight(-T.Police.TailleSouhaiteeEnPixels(0));
    LCanevas.Font().SetStyle(T.StylePolice);
    LCanevas.Font().SetColor(clBlack);
    LCanevas.Brush().SetStyle(bsClear);
    const int32_t LAlignement = T.Alignement == taCenter         ? CAlignCentre
                                : T.Alignement == taRightJustify ? CAlignDroite
                                                                 : CAlignGauche;
    // The text gets the title height less the vertical margins, so those margins lie under it,
    // between the title and the column titles.
    TDessinImp::EcrireTexteAjuste(LCanevas, TRect(R.Left, y, R.Right, y + LHT - T.MargeTitre.GetVerticalEnPixels()),
                                  Options().Titre, T.Police.TailleMinEnPixels(), LAlignement, CAlignMilieu, true,
                                  u"...");
    y += LHT;
  }
  const int32_t LH = HauteurLigne();
  DessinerLigne(LCanevas, TRect(R.Left, y, R.Right, y + LH), FLignes[0], true);
  y += LH;
  // The origin goes down by exactly what the height loses: a title of 70 and a line of 64 move
  // both by 134. Changing one alone would make the rows run past the bottom or leave space unused.
  AOrigine.Y += y - R.Top;
  ATaille.cy -= y - R.Top;
}

bool TImprimableListe::ImprimerBloc(TBlocImpression& ABloc, bool) {
  // False tells the caller that the rows are finished.
  if (FCourante >= FLignes.size()) return false;
  DessinerLigne(ABloc.Canvas(), ABloc.Rect(), FLignes[FCourante], false);
  return true;
}

// --- The dialog

TFicheImpressionListe::TFicheImpressionListe(TComponent* AOwner, StringView ATitre,
                                             std::vector<TypeColonneImprimee> AColonnes, bool AAvecSelection)
    : TKVSkinFormImpression(AOwner, ATitre, nullptr), FColonnes(std::move(AColonnes)) {
  SetName(u"FicheImpressionListe");
  SetCaption(ChargerRessource(SImpressionDeLaListe));
  SetPosition(poMainFormCenter);
  SetResizeable(true);
  SetClientWidth(640);
  SetClientHeight(600);
  Panneau = Creer<TKVSkinImprimanteListeDesign>(this);
  Panneau->SetParent(this);
  Panneau->SetBounds(0, 0, 640, 500);
  Panneau->SetAlign(alTop);
  // The console prints lists on the printer or into PDF files (there is no e-mail output of reports).
  Panneau->RBSortieEmail->SetVisible(false);
  // The starting choices are made before the click handlers are connected, so they cannot run
  // MontrerSortie on a panel still being built.
  Panneau->RBSortieImprimante->SetChecked(true);
  Panneau->PDFCBPDFImprimable->SetChecked(true);
  Panneau->RBSortieImprimante->OnClick = [this](TComponent*) { MontrerSortie(); };
  Panneau->RBSortiePDF->OnClick = [this](TComponent*) { MontrerSortie(); };
  // The selection, when the list has one; the console's lists have no extraction.
  Panneau->RBSelection->SetEnabled(AAvecSelection);
  Panneau->RBExtraction->SetEnabled(false);
  Panneau->RBTout->SetChecked(true);
  Panneau->Portrait->SetChecked(true);
  Colonnes = Creer<TKVSkinListeParametrable>(Panneau);
  // A provisional width, portrait A4 less 20 mm, that is 190 mm. AjusterZoneImprimee replaces it
  // at the end of the constructor from the real margins.
  Colonnes->SetLargeurZoneImprimee(CLargeurPortraitMm - 20);
  // Assigned before Loaded is called, so the list can already obtain the dialog's columns from
  // that point.
  Colonnes->SurDefinirColonne = [this](TComponent*) {
    for (const TypeColonneImprimee& c : FColonnes) Colonnes->AjouterColonne(c.Nom, c.Titre, c.LargeurDixiemesMm);
  };
  Panneau->SetListeParametrable(Colonnes);
  Colonnes->Loaded();
  Panneau->Loaded();
  // Connected once Colonnes exists, since AjusterZoneImprimee writes to it. The top and bottom
  // margins need no handler, as they do not change the width.
  Panneau->Portrait->OnClick = [this](TComponent*) { AjusterZoneImprimee(); };
  Panneau->Paysage->OnClick = [this](TComponent*) { AjusterZoneImprimee(); };
  for (TKVNumericEdit* e : {Panneau->EGauche, Panneau->EDroite})
    e->OnPerteFocus = [this](TComponent*) { AjusterZoneImprimee(); };
  // Item 0 means one copy, and collating makes sense from two copies up.
  Panneau->ELabelCopies->OnChange = [this](TComponent*) {
    Panneau->CopiesTriees->SetEnabled(Panneau->ELabelCopies->GetItemIndex() > 0);
  };
  Panneau->ImpressionNoirEtBlanc->OnClick = [this](TComponent*) {
    Panneau->AdapterLisibiliteNoirEtBlanc->SetEnabled(Panneau->AdapterLisibiliteNoirEtBlanc->GetVisible() &&
                                                      Panneau->ImpressionNoirEtBlanc->GetChecked());
  };
  // Until the host shows its report: what a report prints by default, in portrait.
  AfficherOptionsRapport(TOptionsRapport());
  Panneau->Portrait->SetChecked(true);
  // The width was computed for the orientation of the default options; it is computed again now
  // that portrait has been imposed.
  AjusterZoneImprimee();
  // The modal result carries the choice to ImprimerListeConsole: mrOk prints, mrYes opens the
  // preview, and other results give up.
  Panneau->BoutonPrint->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  Panneau->BoutonPreview->OnClick = [this](TComponent*) { SetModalResult(mrYes); };
  Panneau->BoutonQuitter->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
}

// Shows the settings of the chosen output and hides those of the other. The code also calls it
// directly after checking a button, so it does not depend on a click.
void TFicheImpressionListe::MontrerSortie() {
  const bool LPdf = Panneau->RBSortiePDF->GetChecked();
  Panneau->PanelPDF->SetVisible(LPdf);
  Panneau->PanelImprimante->SetVisible(!LPdf);
}

// The margins are in centimetres and the width in millimetres, hence the factor 10: landscape with
// margins of 1.5 and 1.5 leaves 297 - 30 = 267 mm. Margins wider than the paper give 0, not a
// negative width.
void TFicheImpressionListe::AjusterZoneImprimee() {
  const double LPapier = Panneau->Paysage->GetChecked() ? CLargeurPaysageMm : CLargeurPortraitMm;
  const double LMarges = (Panneau->EGauche->GetValue() + Panneau->EDroite->GetValue()) * 10;
  Colonnes->SetLargeurZoneImprimee(std::max(0.0, LPapier - LMarges));
}

void TFicheImpressionListe::AfficherOptionsRapport(const TOptionsRapport& O) {
  TKVSkinImprimanteListeDesign* P = Panneau;
  // The page: orientation, margins.
  (O.Orientation == poLandscape ? P->Paysage : P->Portrait)->SetChecked(true);
  const TMarges& M = O.MargesPage;
  // The edits show centimetres. Margins in another unit go through millimetres first, with their
  // direction, because the conversion can differ between the two axes.
  const auto Centimetres = [&M](double AValeur, bool AHorizontale) {
    return M.Unite == impCentimetre ? AValeur : M.EnMillimetres(AValeur, AHorizontale) / 10;
  };
  P->EHaut->SetValueSansChange(Centimetres(M.GetHaut(), false));
  P->EBas->SetValueSansChange(Centimetres(M.GetBas(), false));
  P->EGauche->SetValueSansChange(Centimetres(M.GetGauche(), true));
  P->EDroite->SetValueSansChange(Centimetres(M.GetDroite(), true));
  // The header and the footer.
  P->ImpressionDateEtHeure->SetChecked(O.AvecDate);
  P->ImpressionNumeroPage->SetChecked(O.AvecPage);
  P->AvecNomBase->SetChecked(O.AvecBase);
  P->ImpressionNomEtablissement->SetChecked(O.AvecNomEtab);
  // The footer lines are joined with spaces to fit the single edit: "A" and "B" show as "A B".
  // AppliquerOptions stores that text back as one line.
  String LPied;
  for (const String& l : O.Pied) LPied += (LPied.empty() ? u""_s : u" "_s) + l;
  P->ChkPied->SetChecked(O.AvecPied && !Trim(LPied).empty());
  P->EPied->SetText(LPied);
  AjusterZoneImprimee();
}

void TFicheImpressionListe::AfficherOptions(const TRapport& ARapport, const TImprimableListe& AImprimable) {
  AfficherOptionsRapport(ARapport.Options());
  TKVSkinImprimanteListeDesign* P = Panneau;
  const TOptionsImprimable& OI = AImprimable.Options();
  // The font named, else the installed family that stands for it.
  int32_t LPolice = P->EFont->IndexOf(OI.Police.Nom);
  if (LPolice < 0) LPolice = P->EFont->IndexOf(FamillePoliceInstallee(OI.Police.Nom));
  if (LPolice >= 0) P->EFont->SetItemIndex(LPolice);
  // The size is looked up as text among the items; a size that is not listed leaves the selection
  // as it was.
  if (const int32_t i = P->ETailleFont->IndexOf(Format(u"%d", int32_t(OI.Police.TailleSouhaitee))); i >= 0)
    P->ETailleFont->SetItemIndex(i);
  P->ChkTitre->SetChecked(!Trim(OI.Titre).empty());
  P->ETitre->SetText(OI.Titre);
  // The printer: its papers, copies, collation, colour.
  if (const auto* C =
          dynamic_cast<const TCibleRapportImprimante*>(ARapport.ListeCibles().GetCibleRapport(impCibleImprimante))) {
    const TOptionsCibleImprimante& OC = C->OptionsImprimante();
    // FCodesFormats runs parallel to the items of ELabelFormat: the code at an index belongs to
    // the paper shown at that index. Both are emptied and filled together, and AppliquerOptions
    // relies on it.
    FCodesFormats.clear();
    P->ELabelFormat->ClearItems();
    TypeReglagesImprimante LReglages;
    const bool LAvecImprimante = TImprimanteCourante::LireReglages(LReglages);
    for (const TypeFormatPapier& f :
         LAvecImprimante ? TImprimanteCourante::FormatsPapier() : std::vector<TypeFormatPapier>{}) {
      FCodesFormats.push_back(f.Code);
      P->ELabelFormat->AddItem(f.Nom);
    }
    // A paper code of 0 in the options means that none was chosen, so the printer's current paper
    // is used. If the code is not in the list, nothing is selected, and AppliquerOptions then
    // keeps the report's paper.
    const int16_t LFormat = OC.FormatPapier != 0 ? OC.FormatPapier : LReglages.FormatPapier;
    const auto i = std::find(FCodesFormats.begin(), FCodesFormats.end(), LFormat);
    P->ELabelFormat->SetItemIndex(i == FCodesFormats.end() ? -1 : static_cast<int32_t>(i - FCodesFormats.begin()));
    // The item index is one less than the number of copies: 3 copies select item 2. A count beyond
    // the list selects its last item.
    P->ELabelCopies->SetItemIndex(std::clamp(OC.NbCopies, 1, P->ELabelCopies->ItemCount()) - 1);
    P->CopiesTriees->SetChecked(OC.CopiesTriees);
    P->CopiesTriees->SetEnabled(OC.NbCopies > 1);
    P->ImpressionNoirEtBlanc->SetChecked(OC.NoirEtBlanc);
    P->AdapterLisibiliteNoirEtBlanc->SetChecked(OC.LisibiliteNoirEtBlanc);
  }
  // The PDF: its protection and its page format.
  if (const auto* C = dynamic_cast<const TCibleRapportPDF*>(ARapport.ListeCibles().GetCibleRapport(impCiblePDF))) {
    const TOptionsCiblePDF& OP = C->OptionsPDF();
    P->PDFCBProtegerPDF->SetChecked(!OP.PDFModifiable);
    P->PDFCBPDFImprimable->SetChecked(OP.PDFImprimable);
    P->PDFCBOuvertureDossier->SetChecked(OP.OuvertureDossier);
    const TRenduImage& R = OP.RenduImage;
    // Same order as CFormatsPdf, since the loop pairs buttons and formats by index.
    // AppliquerOptions repeats this order.
    TKVRadioButton* LFormats[] = {P->PDFRBA5, P->PDFRBA4, P->PDFRBA3, P->PDFRBPersonnalise};
    for (size_t i = 0; i < std::size(CFormatsPdf); ++i) LFormats[i]->SetChecked(CFormatsPdf[i] == R.FormatDocument);
    const bool LMm = R.UniteDocumentPersonnalise == imgMillimetre;
    const TSize LMillimetres = R.TailleDocumentPersonnaliseMM();
    P->PDFEditL->SetText(Format(u"%d", LMm ? (LMillimetres.cx + 5) / 10 : R.GetTailleDocumentPersonnaliseX()));
    P->PDFEditH->SetText(Format(u"%d", LMm ? (LMillimetres.cy + 5) / 10 : R.GetTailleDocumentPersonnaliseY()));
    P->PDFComboL->SetItemIndex(LMm ? 0 : 1);
    P->PDFComboH->SetItemIndex(LMm ? 0 : 1);
  }
  (ARapport.GetTypeCibleRapport() == impCiblePDF ? P->RBSortiePDF : P->RBSortieImprimante)->SetChecked(true);
  MontrerSortie();
  AjusterZoneImprimee();
}

void TFicheImpressionListe::AppliquerOptions(TRapport& ARapport, TImprimableListe& AImprimable) const {
  const TKVSkinImprimanteListeDesign* P = Panneau;
  TOptionsRapport& O = ARapport.Options();
  O.Orientation = P->Paysage->GetChecked() ? poLandscape : poPortrait;
  TMarges& M = O.MargesPage;
  // The unit is set along with the values because the edits hold centimetres, whatever unit the
  // report used before.
  M.Unite = impCentimetre;
  M.SetHaut(P->EHaut->GetValue());
  M.SetBas(P->EBas->GetValue());
  M.SetGauche(P->EGauche->GetValue());
  M.SetDroite(P->EDroite->GetValue());
  O.AvecDate = P->ImpressionDateEtHeure->GetChecked();
  O.AvecPage = P->ImpressionNumeroPage->GetChecked();
  O.AvecBase = P->AvecNomBase->GetChecked();
  O.AvecNomEtab = P->ImpressionNomEtablissement->GetChecked();
  const String LPied = Trim(P->EPied->GetText());
  // A checked box with a blank text counts as no footer, and the stored lines are then cleared.
  O.AvecPied = P->ChkPied->GetChecked() && !LPied.empty();
  O.Pied = O.AvecPied ? std::vector<String>{LPied} : std::vector<String>{};
  TOptionsImprimable& OI = AImprimable.Options();
  OI.Titre = P->ChkTitre->GetChecked() ? Trim(P->ETitre->GetText()) : String();
  if (!P->EFont->GetText().empty()) OI.Police.Nom = P->EFont->GetText();
  int64_t LTaille = 0;
  // Sizes from 1 to 99 are accepted; any other text leaves the size unchanged.
  if (TryTexteEnEntier64(P->ETailleFont->GetText(), LTaille) && LTaille > 0 && LTaille < 100)
    OI.Police.TailleSouhaitee = static_cast<TypePica>(LTaille);
  if (auto* C = dynamic_cast<TCibleRapportImprimante*>(ARapport.ListeCibles().GetCibleRapport(impCibleImprimante))) {
    TOptionsCibleImprimante& OC = C->OptionsImprimante();
    // With nothing selected the index is -1, which gives 0 and is raised to one copy.
    OC.NbCopies = std::max(1, P->ELabelCopies->GetItemIndex() + 1);
    // The box may stay checked while disabled, so the number of copies is tested again here. The
    // legibility option below depends on black and white in the same way.
    OC.CopiesTriees = OC.NbCopies > 1 && P->CopiesTriees->GetChecked();
    OC.NoirEtBlanc = P->ImpressionNoirEtBlanc->GetChecked();
    OC.LisibiliteNoirEtBlanc = OC.NoirEtBlanc && P->AdapterLisibiliteNoirEtBlanc->GetChecked();
    const int32_t LFormat = P->ELabelFormat->GetItemIndex();
    if (LFormat >= 0 && static_cast<size_t>(LFormat) < FCodesFormats.size())
      OC.FormatPapier = FCodesFormats[static_cast<size_t>(LFormat)];
  }
  if (auto* C = dynamic_cast<TCibleRapportPDF*>(ARapport.ListeCibles().GetCibleRapport(impCiblePDF))) {
    TOptionsCiblePDF& OP = C->OptionsPDF();
    OP.PDFModifiable = !P->PDFCBProtegerPDF->GetChecked();
    OP.PDFImprimable = P->PDFCBPDFImprimable->GetChecked();
    OP.OuvertureDossier = P->PDFCBOuvertureDossier->GetChecked();
    TRenduImage& R = OP.RenduImage;
    const TKVRadioButton* LFormats[] = {P->PDFRBA5, P->PDFRBA4, P->PDFRBA3, P->PDFRBPersonnalise};
    for (size_t i = 0; i < std::size(CFormatsPdf); ++i)
      if (LFormats[i]->GetChecked()) R.FormatDocument = CFormatsPdf[i];
    if (R.FormatDocument == impPersonnalise) {
      // Millimetres or screen pixels, each side in its own unit.
      const TConvertisseurUnitesImp C(ghcImprimante);
      // Answers the side in screen pixels, converting it unless item 1, pixels, is chosen. A text
      // that is no number, or lies outside 1 to 100,000, gives -1, and that side then keeps its
      // earlier size.
      const auto Pixels = [](const TKVEdit* AEdit, const TKVComboBox* AUnite, auto AConvertir) {
        int64_t v = 0;
        if (!TryTexteEnEntier64(Trim(AEdit->GetText()), v) || v <= 0 || v > 100'000) return int32_t(-1);
        return AUnite->GetItemIndex() == 1 ? static_cast<int32_t>(v) : AConvertir(static_cast<double>(v));
      };
      const int32_t LLargeur =
          Pixels(P->PDFEditL, P->PDFComboL, [&C](double v) { return C.MillimetresEnPixelsEcranX(v); });
      const int32_t LHauteur =
          Pixels(P->PDFEditH, P->PDFComboH, [&C](double v) { return C.MillimetresEnPixelsEcranY(v); });
      if (LLargeur > 0) R.SetTailleDocumentPersonnaliseX(LLargeur);
      if (LHauteur > 0) R.SetTailleDocumentPersonnaliseY(LHauteur);
      // Both sides are already in pixels at this point; the unit stored beside them is the one
      // chosen for the width.
      R.UniteDocumentPersonnalise = P->PDFComboL->GetItemIndex() == 1 ? imgPixel : imgMillimetre;
    }
  }
  const TypeCibleRapport LType = P->RBSortiePDF->GetChecked() ? impCiblePDF : impCibleImprimante;
  ARapport.SetCibleRapport(ARapport.ListeCibles().GetCibleRapport(LType));
}

void TFicheImpressionListe::DoShow() {
  TKVSkinFormImpression::DoShow();
  if (SurAffichage) SurAffichage(this);
}

std::vector<TypeColonneImprimee> TFicheImpressionListe::ColonnesChoisies() const {
  std::vector<TypeColonneImprimee> r;
  // LargeurMM holds tenths of a millimetre here, in spite of its name: the dialog's columns were
  // added with LargeurDixiemesMm.
  for (TAbstractInfoColonne* C : Colonnes->ColonnesAffichees()) r.push_back({C->Nom, C->TitreLong, C->LargeurMM});
  return r;
}

// --- Printing a list

std::vector<std::vector<String>> LignesDeListe(TKVCustomSkinListe* AListe, bool ASelection) {
  std::vector<std::vector<String>> r;
  const std::vector<String> LLignes = AListe->Grille()->Export().ExporterTexte(u'\t', AListe, nullptr);
  // The rows the export walked (those shown), in its order.
  std::vector<int32_t> LRangees;
  for (int32_t i = 0; i < AListe->Grille()->Tailles().GetRowCount(); ++i)
    if (AListe->Grille()->Tailles().GetRowHeights(i) > 0) LRangees.push_back(i);
  // With two fixed rows, row 0 is skipped and row 1 becomes the first entry of the result, the one
  // read as the titles.
  const int32_t LTitres = std::max(0, AListe->Grille()->Tailles().GetFixedRows());
  for (size_t i = 0; i < LLignes.size(); ++i) {
    // Finds the grid row behind the exported line, since hidden rows shift the two numberings
    // apart. A line beyond the known rows gets -1 and is kept. For the selection, grid row 2 under
    // two title rows is number 1.
    const int32_t LRangee = i < LRangees.size() ? LRangees[i] : -1;
    // The title rows: the last one gives the titles.
    if (LRangee >= 0 && LRangee + 1 < LTitres) continue;
    // From the selection: its rows only (numbered from 1 under the titles).
    if (ASelection && LRangee >= LTitres &&
        !AListe->Grille()->Selection().EstLigneSelectionnee(static_cast<uint32_t>(LRangee - LTitres + 1)))
      continue;
    r.push_back(ChampsLigne(LLignes[i]));
  }
  return r;
}

namespace {

// Lists the displayed columns in screen order. A column without a printed width takes its screen
// width: 96 pixels at 96 per inch make 254 tenths, that is 25.4 mm.
std::vector<TypeColonneImprimee> ColonnesDeListe(TKVCustomSkinListe* AListe) {
  std::vector<TypeColonneImprimee> r;
  for (int32_t c = 0; c < AListe->Grille()->Tailles().GetColCount(); ++c) {
    TAbstractInfoColonne* C = AListe->Grille()->TablesColonnes().ColonneAffichee(c);
    if (C == nullptr) continue;
    // The width on screen, in tenths of a millimetre, unless the column has a printed width.
    const int32_t LLargeur =
        C->LargeurMM > 0 ? C->LargeurMM : AListe->Grille()->Tailles().GetColWidths(c) * 254 / PPILogique();
    r.push_back({C->Nom, C->TitreLong.empty() ? C->TitreCourt : C->TitreLong, LLargeur});
  }
  return r;
}

}  // namespace

void ImprimerListeConsole(TKVCustomSkinListe* AListe) {
  std::vector<std::vector<String>> LLignes = LignesDeListe(AListe);
  // The first line is the titles, so fewer than two lines means that there is no row to print.
  if (LLignes.size() < 2) {
    AfficherInformation(ChargerRessource(SListeSansLigne), ChargerRessource(SImpressionDeLaListe));
    return;
  }
  // The report as it would print, which the dialog shows and the user changes.
  TRapport R;
  // Both targets are added before the dialog opens, because AfficherOptions and AppliquerOptions
  // look them up by type and skip the settings of one they do not find.
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImprimante>(R), impCibleImprimante);
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportPDF>(R), impCiblePDF);
  R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCibleImprimante));
  R.Options().Orientation = poPortrait;
  R.Options().NomDuJob = ChargerRessource(SImpressionDeLaListe);
  // A list numbers its pages with their total.
  R.Options().AvecPageTotale = true;
  std::vector<TypeColonneImprimee> LColonnes = ColonnesDeListe(AListe);
  // The printable starts without rows, as the dialog just needs its options; they are handed over
  // once the user has confirmed. LColonnes is used here before the dialog's creation moves it
  // away.
  auto& LImprimable = R.AjouterImprimable<TImprimableListe>(LColonnes, std::vector<std::vector<String>>{});
  std::unique_ptr<TFicheImpressionListe> F(Creer<TFicheImpressionListe>(
      FicheActiveUtilisable(nullptr), ChargerRessource(SImpressionDeLaListe), std::move(LColonnes),
      AListe->Grille()->Selection().NombreLignesSelectionnees() > 0));
  F->AfficherOptions(R, LImprimable);
  const TModalResult LResultat = F->ShowModal();
  // Leaving the dialog any other way ends the job before any of its settings reach the report.
  if (LResultat != mrOk && LResultat != mrYes) return;
  F->AppliquerOptions(R, LImprimable);
  // The grid is read a second time, keeping the titles and the selected rows.
  if (F->Panneau->RBSelection->GetChecked()) LLignes = LignesDeListe(AListe, true);
  LImprimable.DefinirColonnes(F->ColonnesChoisies());
  LImprimable.DefinirLignes(std::move(LLignes));
  // The dialog is destroyed before the output starts, so whatever is needed from its controls has
  // to be read above this line.
  F.reset();
  const TypeCibleRapport LType = R.GetTypeCibleRapport();
  // A PDF needs no printer, so the check applies to printer output alone.
  if (LType == impCibleImprimante && !TUtilitaireGestionImprimante::ImprimanteDisponible()) return;
  try {
    if (LResultat == mrYes) {
      // The preview pages are generated before the window receives the report. The window is
      // declared after R and is therefore destroyed before it.
      R.LancerApercu();
      std::unique_ptr<TFicheApercuImp> A(Creer<TFicheApercuImp>(FicheActiveUtilisable(nullptr)));
      A->AffecterRapport(&R);
      A->AffecterTypeCible(LType);
      A->Afficher();
    } else {
      R.Lancer();
    }
  } catch (const std::exception& E) {
    // An exception that Traiter does not take is thrown on, unchanged, to the caller.
    if (!TExceptionImpression::Traiter(E)) throw;
  }
}
