#include "FicheImpressionListe.h"

#include <algorithm>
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
#include "controls/RoutinesFiches.h"
#include "drawing/EnvironnementGraphique.h"
#include "grid_qt/ImpressionListe.h"
#include "grid_qt/SkinListe.h"
#include "print/CibleRapportImprimante.h"
#include "print/CibleRapportPDF.h"
#include "print/DessinImp.h"
#include "print/ExceptionsImpression.h"
#include "print/Rapport.h"
#include "print/UtilitaireGestionImprimante.h"

namespace {

// The printable width of A4 with margins of 1 cm, by orientation.
constexpr double CZonePortraitMm = 190, CZonePaysageMm = 277;

// A field of the text export: quoted when it held the separator or a quote.
String ChampExporte(StringView AChamp) {
  if (AChamp.size() < 2 || AChamp.front() != u'"' || AChamp.back() != u'"') return String(AChamp);
  String r;
  for (size_t i = 1; i + 1 < AChamp.size(); ++i) {
    r += AChamp[i];
    if (AChamp[i] == u'"' && i + 2 < AChamp.size() && AChamp[i + 1] == u'"') ++i;
  }
  return r;
}

std::vector<String> ChampsLigne(StringView ALigne) {
  std::vector<String> r;
  size_t d = 0;
  bool LGuillemets = false;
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
  Options().GouttieresBlocs = TGouttieres(0, 0);
}

void TImprimableListe::InitialiserGeneration() {
  TImprimable::InitialiserGeneration();
  FCourante = 0;
  // The titles are the first line; the rows follow.
  if (!FLignes.empty()) FCourante = 1;
}

int32_t TImprimableListe::HauteurLigne() { return Options().Police.TailleSouhaiteeEnPixels(0) * 8 / 5; }

TSize TImprimableListe::TailleBloc(bool, bool, TypeOptionsBloc& AOptions) {
  AOptions = TypeOptionsBloc{obDebutLigne, obNonAdaptatif};
  return TSize{Rapport().TaillePage().cx, HauteurLigne()};
}

void TImprimableListe::DessinerLigne(TCanvas& ACanvas, const TRect& ARect, const std::vector<String>& ATextes,
                                     bool ATitre) {
  TFontSauvegarde LPolice(ACanvas.Font());
  ACanvas.Font().SetName(Options().Police.Nom);
  ACanvas.Font().SetHeight(-Options().Police.TailleSouhaiteeEnPixels(0));
  ACanvas.Font().SetStyle(ATitre ? TFontStyles{fsBold} : TFontStyles{});
  ACanvas.Font().SetColor(clBlack);
  ACanvas.Brush().SetStyle(bsClear);
  const TConvertisseurUnitesImp& C = ConvertisseurCourant();
  const int32_t LMarge = C.Convert10eMillimetresEnPixelsX(10);
  int32_t x = ARect.Left;
  for (size_t i = 0; i < FColonnes.size() && x < ARect.Right; ++i) {
    const int32_t w = C.Convert10eMillimetresEnPixelsX(FColonnes[i].LargeurDixiemesMm);
    const TRect R(x + LMarge, ARect.Top, std::min(x + w, ARect.Right) - LMarge, ARect.Bottom);
    if (i < ATextes.size() && R.Width() > 0)
      TDessinImp::EcrireTexte(ACanvas, R, ATextes[i], CAlignGauche, CAlignMilieu, true, u"...");
    x += w;
  }
  ACanvas.Pen().SetColor(ATitre ? clBlack : clSilver);
  ACanvas.Pen().SetWidth(ATitre ? 3 : 1);
  ACanvas.MoveTo(ARect.Left, ARect.Bottom - 1);
  ACanvas.LineTo(std::min(x, ARect.Right), ARect.Bottom - 1);
}

void TImprimableListe::DebutPage(TBlocImpression& ABloc, TPoint& AOrigine, TSize& ATaille) {
  if (FLignes.empty()) return;
  // The titles open every page; the rows start under them.
  const int32_t LH = HauteurLigne();
  const TRect& R = ABloc.Rect();
  DessinerLigne(ABloc.Canvas(), TRect(R.Left, R.Top, R.Right, R.Top + LH), FLignes[0], true);
  AOrigine.Y += LH;
  ATaille.cy -= LH;
}

bool TImprimableListe::ImprimerBloc(TBlocImpression& ABloc, bool) {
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
  Colonnes->SetLargeurZoneImprimee(CZonePortraitMm);
  Colonnes->SurDefinirColonne = [this](TComponent*) {
    for (const TypeColonneImprimee& c : FColonnes) Colonnes->AjouterColonne(c.Nom, c.Titre, c.LargeurDixiemesMm);
  };
  Panneau->SetListeParametrable(Colonnes);
  Colonnes->Loaded();
  Panneau->Loaded();
  Panneau->Portrait->OnClick = [this](TComponent*) { Colonnes->SetLargeurZoneImprimee(CZonePortraitMm); };
  Panneau->Paysage->OnClick = [this](TComponent*) { Colonnes->SetLargeurZoneImprimee(CZonePaysageMm); };
  Panneau->BoutonPrint->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  Panneau->BoutonPreview->OnClick = [this](TComponent*) { SetModalResult(mrYes); };
  Panneau->BoutonQuitter->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
}

void TFicheImpressionListe::MontrerSortie() {
  const bool LPdf = Panneau->RBSortiePDF->GetChecked();
  Panneau->PanelPDF->SetVisible(LPdf);
  Panneau->PanelImprimante->SetVisible(!LPdf);
}

void TFicheImpressionListe::DoShow() {
  TKVSkinFormImpression::DoShow();
  if (SurAffichage) SurAffichage(this);
}

std::vector<TypeColonneImprimee> TFicheImpressionListe::ColonnesChoisies() const {
  std::vector<TypeColonneImprimee> r;
  for (TAbstractInfoColonne* C : Colonnes->ColonnesAffichees()) r.push_back({C->Nom, C->TitreLong, C->LargeurMM});
  return r;
}

// --- Printing a list

std::vector<std::vector<String>> LignesDeListe(TKVCustomSkinListe* AListe, bool ASelection) {
  std::vector<std::vector<String>> r;
  const std::vector<String> LLignes = AListe->Grille()->ExporterTexte(u'\t', AListe, nullptr);
  // The rows the export walked (those shown), in its order.
  std::vector<int32_t> LRangees;
  for (int32_t i = 0; i < AListe->GetRowCount(); ++i)
    if (AListe->GetRowHeights(i) > 0) LRangees.push_back(i);
  const int32_t LTitres = std::max(0, AListe->GetFixedRows());
  for (size_t i = 0; i < LLignes.size(); ++i) {
    const int32_t LRangee = i < LRangees.size() ? LRangees[i] : -1;
    // The title rows: the last one gives the titles.
    if (LRangee >= 0 && LRangee + 1 < LTitres) continue;
    // From the selection: its rows only (numbered from 1 under the titles).
    if (ASelection && LRangee >= LTitres &&
        !AListe->Grille()->EstLigneSelectionnee(static_cast<uint32_t>(LRangee - LTitres + 1)))
      continue;
    r.push_back(ChampsLigne(LLignes[i]));
  }
  return r;
}

namespace {

std::vector<TypeColonneImprimee> ColonnesDeListe(TKVCustomSkinListe* AListe) {
  std::vector<TypeColonneImprimee> r;
  for (int32_t c = 0; c < AListe->GetColCount(); ++c) {
    TAbstractInfoColonne* C = AListe->Grille()->ColonneAffichee(c);
    if (C == nullptr) continue;
    // The width on screen, in tenths of a millimetre, unless the column has a printed width.
    const int32_t LLargeur = C->LargeurMM > 0 ? C->LargeurMM : AListe->GetColWidths(c) * 254 / PPILogique();
    r.push_back({C->Nom, C->TitreLong.empty() ? C->TitreCourt : C->TitreLong, LLargeur});
  }
  return r;
}

}  // namespace

void ImprimerListeConsole(TKVCustomSkinListe* AListe) {
  std::vector<std::vector<String>> LLignes = LignesDeListe(AListe);
  if (LLignes.size() < 2) {
    AfficherInformation(ChargerRessource(SListeSansLigne), ChargerRessource(SImpressionDeLaListe));
    return;
  }
  std::unique_ptr<TFicheImpressionListe> F(
      Creer<TFicheImpressionListe>(FicheActiveUtilisable(nullptr), ChargerRessource(SImpressionDeLaListe),
                                   ColonnesDeListe(AListe), AListe->GetNombreLignesSelectionnees() > 0));
  const TModalResult LResultat = F->ShowModal();
  if (LResultat != mrOk && LResultat != mrYes) return;
  TKVSkinImprimanteListeDesign* P = F->Panneau;
  if (P->RBSelection->GetChecked()) LLignes = LignesDeListe(AListe, true);
  const bool LPdf = P->RBSortiePDF->GetChecked();
  if (!LPdf && !TUtilitaireGestionImprimante::ImprimanteDisponible()) return;
  const TypeCibleRapport LType = LPdf ? impCiblePDF : impCibleImprimante;
  TRapport R;
  if (LPdf) {
    auto LCible = NouveauPossede<TCibleRapportPDF>(R);
    TOptionsCiblePDF& O = LCible->OptionsPDF();
    O.PDFModifiable = !P->PDFCBProtegerPDF->GetChecked();
    O.PDFImprimable = P->PDFCBPDFImprimable->GetChecked();
    O.OuvertureDossier = P->PDFCBOuvertureDossier->GetChecked();
    R.ListeCibles().AjouterCible(std::move(LCible), impCiblePDF);
  } else {
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleRapportImprimante>(R), impCibleImprimante);
  }
  R.SetCibleRapport(R.ListeCibles().GetCibleRapport(LType));
  R.Options().Orientation = P->Paysage->GetChecked() ? poLandscape : poPortrait;
  R.Options().NomDuJob = ChargerRessource(SImpressionDeLaListe);
  auto& LImprimable = R.AjouterImprimable<TImprimableListe>(F->ColonnesChoisies(), std::move(LLignes));
  LImprimable.Options().Police.Nom = P->EFont->GetText().empty() ? u"Arial"_s : P->EFont->GetText();
  int64_t LTaille = 0;
  if (TryTexteEnEntier64(P->ETailleFont->GetText(), LTaille) && LTaille > 0 && LTaille < 100)
    LImprimable.Options().Police.TailleSouhaitee = static_cast<TypePica>(LTaille);
  F.reset();
  try {
    if (LResultat == mrYes) {
      R.LancerApercu();
      std::unique_ptr<TFicheApercuImp> A(Creer<TFicheApercuImp>(FicheActiveUtilisable(nullptr)));
      A->AffecterRapport(&R);
      A->AffecterTypeCible(LType);
      A->Afficher();
    } else {
      R.Lancer();
    }
  } catch (const std::exception& E) {
    if (!TExceptionImpression::Traiter(E)) throw;
  }
}

void InstallerImpressionListes() { DefinirImpressionListe(ImprimerListeConsole); }
