// The cells of the selection list: the column descriptor's painting hooks, the
// option records' helpers, merged cells, cell buttons and click zones, fitted
// row heights, fixed bottom rows and the hints.
#include "lists_qt/CellulesListeSelec.h"

#include <QPointer>
#include <algorithm>
#include <cstdlib>

#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "controls/PrimitivesDessin.h"
#include "controls/RoutinesFiches.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/ControlesDessinListe.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"
#include "lists_qt/ListeSelec.h"
#include "lists_qt/OptionsAffichageSelec.h"

// --- The option records

TypeOptionsAffichageCellule TypeOptionsAffichageCellule::Create(TOrvikListe* AListe, int32_t ARang, bool AFixedCell) {
  // A merged row range that starts and ends on the line itself means no vertical merge. A fixed
  // cell replaces the default font colour 0 by CCouleurAucuneSelec; CouleurSelec turns both into
  // clNone when the cell is painted.
  TypeOptionsAffichageCellule r;
  r.FListe = AListe;
  r.FRang = ARang;
  r.InitStandard();
  r.RowsViewAFusionner = {ARang, ARang};
  if (AFixedCell) {
    r.FFixedCell = true;
    r.FontColor = CCouleurAucuneSelec;
  }
  return r;
}

// Resets the style to a plain cell aligned left and top. The row, the merge settings, the editable
// and selected flags and FFixedCell stay as they are, so calling it on a record in use does not
// undo those.
void TypeOptionsAffichageCellule::InitStandard() {
  FTypeCellule = caa_Standard;
  FAfficherEnHtml = false;
  FConserverFondCelluleHtml = true;
  HAlign = taLeftJustify;
  VAlign = taAlignTop;
  FontStyles = {};
  MargeGauche = MargeDroite = 0;
  FontColor = 0;
  FontColorMemeSurSelection = false;
  DecalageDroiteTexte = -1;
  AlternerCouleurs = false;
}

void TypeOptionsAffichageCellule::InitTotal(TypeTotalStyle ATotalStyle) {
  FTypeCellule = caa_Total;
  FTotalStyle = ATotalStyle;
  HAlign = taCenter;
  VAlign = taVerticalCenter;
  FontColor = CCouleurAucuneSelec;
}

// Levels 1 to 9 map onto consecutive values from caa_Cumul1, so 3 gives caa_Cumul1 + 2; the
// enumeration has to keep those nine values in sequence. Another level leaves the cell type
// unchanged while the rest of the style is still applied. AEditable can only withdraw the right to
// edit, because it is combined with the current value.
void TypeOptionsAffichageCellule::InitCumul(int32_t ALvl, bool AEditable) {
  if (ALvl >= 1 && ALvl <= 9)
    FTypeCellule = static_cast<TypeAffichageCellule>(static_cast<int32_t>(caa_Cumul1) + ALvl - 1);
  EstEditable = EstEditable && AEditable;
  HAlign = taLeftJustify;
  VAlign = taVerticalCenter;
  FontColor = 0;
  AlternerCouleurs = true;
  FFixedCell = false;
}

// Keeping the cell's background also keeps the font colour on a selected line: PeindreCellule then
// fills the selected background itself and paints the content without the selected state. Passing
// false does not reset FontColorMemeSurSelection if it was set before.
void TypeOptionsAffichageCellule::AfficherHtml(bool AConserverFondCellule) {
  FAfficherEnHtml = true;
  FConserverFondCelluleHtml = AConserverFondCellule;
  if (AConserverFondCellule) FontColorMemeSurSelection = true;
}

// Rebuilds the grid's drawing state from the record, so that what the content changed in
// GetOptionsCellule reaches the painters. Alternation is computed from FRang and needs the grid; a
// record created without one does not alternate.
TListRQTDrawState TypeOptionsAffichageCellule::GetState() const {
  TListRQTDrawState r;
  if (FEstSelectionne) r.Inclure(TRQTDrawState::gdSelected);
  if (!EstEditable) r.Inclure(TRQTDrawState::gdNotEditable);
  if (AlternerCouleurs && FListe != nullptr) r = FListe->Teintes().AjouterEtatAlterne(FRang, r);
  if (FFixedCell) r.Inclure(TRQTDrawState::gdFixed);
  return r;
}

namespace {

TColor CouleurSelec(TColor c) { return c == 0 || c == CCouleurAucuneSelec ? clNone : c; }

// A rectangle placed in ARect for a button of width and height ATaille, and what remains of ARect for the text.
TRect PlacerBoutonSelec(TRect& ARect, int32_t ATaille, int32_t AMarge, TPicTextPosition APos) {
  // The button is centred vertically and cut off ARect, so several can be laid out one after the
  // other. With ARect 100 wide and 20 high from 0, a size of 18 and a margin of 2, a left button
  // takes 2 to 20 across and 1 to 19 down, and ARect then starts at 20; the next left button takes
  // 22 to 40.
  const int32_t y = ARect.Top + (ARect.Height() - ATaille) / 2;
  TRect b;
  switch (APos) {
    case ptpLeftPicCenterTxt:
      b = TRect(ARect.Left + AMarge, y, ARect.Left + AMarge + ATaille, y + ATaille);
      ARect.Left = b.Right;
      break;
    case ptpRightPicCenterTxt:
      b = TRect(ARect.Right - AMarge - ATaille, y, ARect.Right - AMarge, y + ATaille);
      ARect.Right = b.Left;
      break;
    case ptpCenterPicLeftTxt:
    case ptpCenterPicRightTxt: {
      const int32_t x = ARect.Left + (ARect.Width() - ATaille) / 2;
      b = TRect(x, y, x + ATaille, y + ATaille);
      if (APos == ptpCenterPicLeftTxt)
        ARect.Right = b.Left;
      else
        ARect.Left = b.Right;
      break;
    }
  }
  return b;
}

}  // namespace

// --- The descriptor

TInfoColonneListeSelec::TInfoColonneListeSelec(TListeSelec* AListeSelec, const String& ANom, int32_t AColContenu,
                                               int32_t ALargeur, const String& ADefaultHintCelluleTitre, bool AEditable)
    : TAbstractInfoColonne(ANom, ALargeur, ADefaultHintCelluleTitre),
      FListeSelec(AListeSelec),
      FColContenu(AColContenu) {
  SetEditable(AEditable);
}

// Without grid or content nothing is painted, a row past the last line only gets its background,
// and content column -1 is the check column. For a real cell the returned image margin is folded
// into FMargeLargeurMaxCol, which only grows here: starting from 0, returns of 24, 0 and 30 leave
// it at 30.
void TInfoColonneListeSelec::DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe* g = GetGrille();
  if (g == nullptr || FListeSelec->GetContenu() == nullptr) return;
  const int32_t L = FListeSelec->LigneGrilleVersLigne(ARow);
  if (L >= FListeSelec->GetNombreLignes()) {
    g->Peintres().FillStdCell(ARect, AEtat);
    return;
  }
  if (FColContenu == -1) {
    FListeSelec->Cellules().DessinerCocheLigne(L, ARect);
    return;
  }
  FMargeLargeurMaxCol =
      std::max(FMargeLargeurMaxCol, FListeSelec->Cellules().DessinerCelluleContenu(ACol, ARow, ARect, AEtat));
}

void TInfoColonneListeSelec::DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState) {
  if (FListeSelec->GetContenu() == nullptr || GetGrille() == nullptr) return;
  if (FColContenu == -1) {
    FListeSelec->Cellules().DessinerCocheLigne(FListeSelec->LigneGrilleVersLigne(ARow), ARect);
    return;
  }
  FListeSelec->Cellules().DessinerTitre(FColContenu, ACol, ARow, ARect);
}

void TInfoColonneListeSelec::DessinerCelluleCreation(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe* g = GetGrille();
  TContenuSelec* c = FListeSelec->GetContenu();
  if (g == nullptr || c == nullptr || FColContenu == -1) return;
  String t;
  c->GetTexteCellule(t, *FListeSelec, FColContenu, FListeSelec->LigneGrilleVersLigne(ARow));
  g->Peintres().DrawStdCell(ARect, t, AEtat);
}

void TInfoColonneListeSelec::DessinerCelluleOverlay(int32_t, int32_t ARow, const TRect& ARect, TCanvas* ACanvasOverlay,
                                                    bool ASurLigneCreation, bool& ARefresh) {
  if (TContenuSelec* c = FListeSelec->GetContenu())
    c->DessinerOverlay(*FListeSelec, FColContenu, FListeSelec->LigneGrilleVersLigne(ARow), ARect, ACanvasOverlay,
                       ASurLigneCreation, ARefresh);
}

bool TInfoColonneListeSelec::CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul,
                                                 TypeInfosCell& ASpecialiserCell) {
  return FListeSelec->Cellules().CompleterInfosCumul(FColContenu, ANumero, AInfosCumul, ASpecialiserCell);
}

void TInfoColonneListeSelec::DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                                       TListRQTDrawState AEtat, const TypeInfoCumul& AInfosCumul) {
  FListeSelec->Cellules().DessinerCumulPersonnalise(*this, ANumero, ACellRect, ALineRect, AEtat, AInfosCumul);
}

void TInfoColonneListeSelec::AppliquerProcedureEdition(int32_t ACol, int32_t ARow,
                                                       TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {
  FListeSelec->AppliquerProcedureEdition(FColContenu, ACol, ARow, AToucheFinale, AContinuerEdition);
}

void TInfoColonneListeSelec::DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const TRect& ARect,
                                                         TListRQTDrawState) {
  FListeSelec->Cellules().DessinerLigneBas(ACol, ARow, ARect, true);
}

void TInfoColonneListeSelec::DessinerFixedBottomRow(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState) {
  FListeSelec->Cellules().DessinerLigneBas(ACol, ARow, ARect, false);
}

void TInfoColonneListeSelec::DoubleClickFixedBottomRow(int32_t, int32_t ARow) {
  if (TContenuSelec* c = FListeSelec->GetContenu()) c->SurDoubleClicCelluleBas(*FListeSelec, FColContenu, ARow);
}

String TInfoColonneListeSelec::HintFixedBottomRow(int32_t ARow) {
  String r;
  if (TContenuSelec* c = FListeSelec->GetContenu()) c->GetHintCelluleBas(r, *FListeSelec, FColContenu, ARow);
  return r;
}

// --- Check cells

void TCellulesListeSelec::DessinerCocheLigne(int32_t ALigne, const TRect& ARect) {
  TContenuSelec* c = FListe.GetContenu();
  if (c == nullptr || FListe.EstLigneNouveau(ALigne)) return;
  const bool LTitre = ALigne < 0;
  if (LTitre && FListe.AvecOption(olsSansCocheTitre)) return;
  TRect R = ARect;
  if (LTitre) {
    // Several title lines: only line -1 has the check, drawn from the top of the grid.
    const int32_t LDerniere = FListe.NombreLignesTitre() - 1;
    if (FListe.FGrille->Tailles().GetFixedRows() > 0 && FListe.LigneVersLigneGrille(ALigne) != LDerniere) {
      FListe.FGrille->Peintres().FillStdCell(ARect, TListRQTDrawState{TRQTDrawState::gdFixed});
      return;
    }
    // The rectangle is stretched up to the first title row, so the single check is placed over the
    // height of all title rows.
    R.Top = std::min(R.Top, FListe.FGrille->Geometrie().BoxRect(0, 0, 0, 0, false).Top);
  }
  const TypeEtatCoche S = FListe.GetEtatCoche(ALigne);
  if (LTitre) FListe.FCocheTitreDessinee = S;
  // The check cell has no options of its own: those of the first defined column tell whether the
  // line is styled as a total, which decides LPetit below.
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(FListe.FGrille, ALigne, false);
  if (!LTitre && !FListe.Colonnes().ColonnesDefinies().empty())
    c->GetOptionsCellule(FListe, FListe.Colonnes().ColonnesDefinies().front(), ALigne, o);
  // The cell is first drawn without a mark, so that a line without a check, or a content that
  // returns false from AvantDessinCoche, still gets a painted background.
  FListe.FGrille->Peintres().DrawStdCoche(R, csPasDeCoche, false);
  if (!c->AvecCoche(ALigne) || !c->AvantDessinCoche(FListe, ALigne, R, S, FListe.FGrille->GetCanvasDessin())) return;
  const bool LPetit = !LTitre && NiveauCumulCellule(o.FTypeCellule) == 0 && !c->EstLigneCumul(FListe, ALigne);
  const bool LActive =
      FListe.GetEnabled() && !FListe.AvecOption(olsLectureSeule) && (LTitre || c->CocheEditable(ALigne));
  FListe.FGrille->Peintres().DrawStdCoche(R, GenreCocheSelec(S, LActive), LPetit);
}

// --- Merged cells

TRect TCellulesListeSelec::RectangleFusion(const TypeOptionsAffichageCellule& AOptions, int32_t ACol, int32_t ARow,
                                           const TRect& ARect, int32_t& AColContenu, bool& ADessiner) {
  // Gives each cell of a merged area the rectangle of the whole area, with AColContenu moved to
  // the column that supplies its content. ADessiner turns false only when columns to merge are
  // listed and the cell lies in no run of them. Both directions combine: the sides come from the
  // column rules, the top and bottom from the row range.
  ADessiner = true;
  TRect r = ARect;
  const int32_t LPremiereGrille = FListe.AvecColonneCheck() ? 1 : 0;
  if (AOptions.FusionLigneEntiere && !FListe.Colonnes().ColonnesAffichees().empty()) {
    const TRect a = FListe.FGrille->Geometrie().BoxRect(LPremiereGrille, ARow,
                                                        FListe.FGrille->Tailles().GetColCount() - 1, ARow, false);
    r.Left = a.Left;
    r.Right = a.Right;
    AColContenu = FListe.Colonnes().ColonnesAffichees().front();
  } else if (!AOptions.ColsContenuAFusionner.empty()) {
    // Runs of adjacent shown columns.
    std::vector<int32_t> LGrille;
    // Hidden columns have no grid column and drop out, so two columns that become neighbours once
    // the one between them is hidden form a single run.
    for (int32_t c : AOptions.ColsContenuAFusionner)
      if (int32_t g = FListe.ColonneContenuVersColonneGrille(c); g >= 0) LGrille.push_back(g);
    std::sort(LGrille.begin(), LGrille.end());
    ADessiner = false;
    // Grid columns 1, 2 and 4 give the runs 1-2 and 4-4. The cell in column 2 takes the left edge
    // of 1, the right edge of 2 and the content of 1; the cell in column 4 stands alone; a cell in
    // column 3 finds no run and is not drawn.
    for (size_t i = 0; i < LGrille.size();) {
      size_t j = i;
      while (j + 1 < LGrille.size() && LGrille[j + 1] == LGrille[j] + 1) ++j;
      if (ACol >= LGrille[i] && ACol <= LGrille[j]) {
        const TRect a = FListe.FGrille->Geometrie().BoxRect(LGrille[i], ARow, LGrille[j], ARow, false);
        r.Left = a.Left;
        r.Right = a.Right;
        AColContenu = FListe.Colonnes().ColonneContenuDeRang(LGrille[i]);
        ADessiner = true;
        break;
      }
      i = j + 1;
    }
  }
  if (AOptions.FusionneLignes()) {
    const TRect a =
        FListe.FGrille->Geometrie().BoxRect(ACol, FListe.LigneVersLigneGrille(AOptions.RowsViewAFusionner.first), ACol,
                                            FListe.LigneVersLigneGrille(AOptions.RowsViewAFusionner.second), false);
    r.Top = a.Top;
    r.Bottom = a.Bottom;
  }
  return r;
}

int32_t TCellulesListeSelec::LargeurCelluleFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColContenu) {
  // Signs are dropped from the current widths before they are summed, and merged columns that are
  // not shown count for nothing. Shown widths of 80 and 120 with a hidden merged column give 200.
  const auto LLargeur = [this](int32_t c) { return std::abs(FListe.Colonnes().LargeurCourante(c)); };
  if (AOptions.FusionLigneEntiere) {
    int32_t s = 0;
    for (int32_t c : FListe.Colonnes().ColonnesAffichees()) s += LLargeur(c);
    return s;
  }
  if (AOptions.ColsContenuAFusionner.empty()) return LLargeur(AColContenu);
  int32_t s = 0;
  for (int32_t c : AOptions.ColsContenuAFusionner)
    if (FListe.Colonnes().RangColonneAffichee(c) >= 0) s += LLargeur(c);
  return s;
}

// --- Buttons and click zones

void TCellulesListeSelec::DessinerBoutonsCellule(const std::vector<TypeBoutonCellule>& ABoutons, TRect& ARect) {
  if (FListe.FGrille->Peintres().EstEnExport()) return;
  const int32_t LMarge = FListe.FGrille->Mesures().ZoomerAuDPI(2);
  // The button leaves one pixel above and below in the row, up to a zoomed 18: without zoom, a row
  // 16 high gives 14 and a row 40 high gives 18.
  const int32_t LTaille = std::max(1, std::min(ARect.Height() - 2, FListe.FGrille->Mesures().ZoomerAuDPI(18)));
  for (const TypeBoutonCellule& b : ABoutons) {
    // Size and margin are the same for the whole loop and ARect only gets narrower, so once a
    // button does not fit the later ones do not either: their order is their priority.
    if (LTaille + 2 * LMarge > ARect.Width()) continue;
    // A control is looked up by its name and created only when none is found. A reused one just
    // gets new bounds and is made visible, so its handler, hint and image remain those of its
    // creation.
    TDrawControl* d = FListe.FGrille->Primitives().TrouverControleDessin(b.Nom);
    if (d == nullptr) {
      const TNotifyEvent LClic = b.OnClick;
      // The click comes after the painting is over: the handler is copied because b belongs to the
      // caller's option record, and the guarded pointer leaves a click without effect once the
      // list is gone.
      const QPointer<TListeSelec> LListe(&FListe);
      TEvenementPrimitive LSurClic = [LClic, LListe](TDrawControl*) {
        if (LListe && LClic) LClic(LListe.data());
      };
      if (b.TessFont != 0) {
        d = FListe.FGrille->Primitives().CreerBoutonGlyphe(b.Nom, b.TessFont, b.Hint, LSurClic, LTaille, LTaille, 0);
      } else {
        d = FListe.FGrille->Primitives().CreerBoutonImage(b.Nom, b.Image5Etats, b.Hint, LSurClic, 0);
        if (auto* LBouton = dynamic_cast<TDrawButton*>(d); LBouton != nullptr && b.Btn3Pts) LBouton->TroisPoints = true;
      }
    }
    const TRect r = PlacerBoutonSelec(ARect, LTaille, LMarge, b.Pos);
    if (d != nullptr) {
      d->SetBoundsRect(r);
      d->SetVisible(true);
    }
  }
}

// Gives the drawn image or glyph a hint of its own. One zone per cell is kept, keyed by column and
// row, and placed again at each paint. Nothing is created without a hint or during an export.
void TCellulesListeSelec::PlacerZoneClic(int32_t ACol, int32_t ARow, const String& AHint, const TRect& ARect) {
  if (AHint.empty() || FListe.FGrille->Peintres().EstEnExport()) return;
  const String LNom = Format(u"%d %d", ACol, ARow);
  auto it = FZonesClic.find(LNom);
  if (it == FZonesClic.end()) {
    TDrawControl* z = FListe.FGrille->Primitives().CreerZoneClic(LNom, AHint, nullptr, 0);
    if (z == nullptr) return;
    it = FZonesClic.emplace(LNom, z).first;
  }
  it->second->SetHint(AHint);
  it->second->SetBoundsRect(ARect);
  it->second->SetVisible(true);
}

void TCellulesListeSelec::ReinitialiserAffichage() {
  for (auto& [n, z] : FZonesClic) FListe.FGrille->Primitives().RetirerControleDessin(z);
  FZonesClic.clear();
}

// --- Data cells

int32_t TCellulesListeSelec::DessinerCelluleContenu(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
  // Paints one data cell and returns the width its image needs beside the text, 0 without an
  // image. The content is asked for its options first, because they decide merging and HTML, then
  // for image, text, document and glyph, and ApresDessinCellule comes last, over the result. When
  // GetOptionsCellule returns false and there is no image, the ordinary painting is skipped and
  // that last call is still made.
  TContenuSelec* LContenu = FListe.GetContenu();
  const int32_t L = FListe.LigneGrilleVersLigne(ARow);
  auto* d = dynamic_cast<TInfoColonneListeSelec*>(FListe.FGrille->TablesColonnes().ColonnesOrdonnees().Items(ACol));
  int32_t C = d != nullptr ? d->GetColContenu() : FListe.Colonnes().ColonneContenuDeRang(ACol);
  TypeOptionsAffichageCellule o =
      TypeOptionsAffichageCellule::Create(FListe.FGrille, L, AEtat.Contient(TRQTDrawState::gdFixed));
  if (FListe.AvecOption(olsTexteCentre)) o.HAlign = taCenter;
  o.FEstSelectionne = AEtat.Contient(TRQTDrawState::gdSelected);
  bool D = true;
  TRect R = ARect;
  if (!FListe.EstLigneNouveau(L)) {
    // Set before the content is asked, so that GetOptionsCellule sees whether the cell can be
    // edited and may change the answer.
    o.EstEditable = !AEtat.Contient(TRQTDrawState::gdNotEditable) && FListe.Edition().EstCelluleEditable(C, L);
    D = LContenu->GetOptionsCellule(FListe, C, L, o);
    bool LDessiner = true;
    // From here on C may be the first column of the merged run: the options come from the painted
    // column, while image, text and glyph come from that first one. The columns of a run therefore
    // have to return the same merge settings.
    R = RectangleFusion(o, ACol, ARow, ARect, C, LDessiner);
    if (!LDessiner) return 0;
  }
  TypeOptionsAffichageImageCellule po = TypeOptionsAffichageImageCellule::Create();
  TGraphic* P = LContenu->GetImageCellule(FListe, C, L, po);
  String T;
  THtmlDocument* LDocument = nullptr;
  TypeInfoChar G;
  TypeOptionsAffichageImageCellule go = TypeOptionsAffichageImageCellule::Create();
  if (D || P != nullptr) {
    if (!po.TextePourExportCSVUniquement || FListe.FGrille->Peintres().EstEnExport())
      LContenu->GetTexteCellule(T, FListe, C, L);
    if (o.FAfficherEnHtml && FListe.AvecOption(olsCellulesHtml)) LDocument = LContenu->GetDocumentHtml(FListe, C, L);
    LContenu->GetCaractereCellule(G, FListe, C, L, go);
  }
  if (!o.FBoutonsCellule.empty()) {
    // The background goes down before the buttons because each button narrows R, and the painting
    // that follows only covers what is left.
    FListe.FGrille->Peintres().FillStdCell(R, o.GetState());
    DessinerBoutonsCellule(o.FBoutonsCellule, R);
  }
  int32_t LMargeImage = 0;
  if (D || P != nullptr) {
    if (o.Indentation > 0 || o.MargeGauche > 0 || o.MargeDroite > 0) {
      FListe.FGrille->Peintres().FillStdCell(R, o.GetState());
      // Indentation borrows the offset the grid uses for total levels. The background is filled
      // beforehand because R excludes the margins afterwards: with no indentation, a left margin
      // of 10 and a right one of 4, a cell from 100 to 200 keeps 110 to 196.
      TypeInfoCumul LNiveau;
      LNiveau.CreateLevel(false, o.Indentation, std::max(o.Indentation, 1), dcLigne);
      R.Left += (o.Indentation > 0 ? FListe.FGrille->Mesures().GetDecalageTexteCumul(LNiveau) : 0) + o.MargeGauche;
      R.Right -= o.MargeDroite;
    }
    if (P != nullptr && po.HAlign == taLeftJustify) {
      const int32_t LBande = FListe.FGrille->Mesures().ZoomerAuDPI(2);
      FListe.FGrille->Peintres().FillStdCell(TRect(R.Left, R.Top, R.Left + LBande, R.Bottom), o.GetState());
      R.Left += LBande;
    }
    if (P != nullptr) LMargeImage = P->GetWidth() + FListe.FGrille->Mesures().ZoomerAuDPI(8);
    PeindreCellule(ACol, ARow, T, P, G, LDocument, R, o, po, go);
  }
  LContenu->ApresDessinCellule(FListe, C, L, o, FListe.FGrille->GetCanvasDessin(), R);
  return LMargeImage;
}

void TCellulesListeSelec::PeindreCellule(int32_t ACol, int32_t ARow, String T, TGraphic* P, const TypeInfoChar& G,
                                         THtmlDocument* ADocument, TRect R, TypeOptionsAffichageCellule O,
                                         const TypeOptionsAffichageImageCellule& APo,
                                         const TypeOptionsAffichageImageCellule& AGo) {
  // Text, rectangle and options are taken by value because they are altered on the way: a glyph
  // narrows R, the selected flag may be cleared and an HTML text is replaced. One branch paints
  // the ordinary cell according to its type, then the HTML is laid over it.
  TOrvikListe* g = FListe.FGrille;
  if (g->Peintres().EstEnExport() && P != nullptr) {
    g->Peintres().DrawStdCell(R, T, TListRQTDrawState(), O.HAlign, {}, CouleurSelec(O.FontColor));
    return;
  }
  const bool LHtml = O.FAfficherEnHtml;
  const String LTexteHtml = T;
  // On screen an HTML cell passes a single space to the ordinary painters, which leaves them just
  // the background to show; the markup, kept in LTexteHtml, is drawn at the end.
  if (LHtml && !g->Peintres().EstEnExport()) T = u" "_s;
  // The selected background is filled while the flag is still set; the flag is then cleared, so
  // that E, computed after it, lets the content keep its own colours. In the other order the fill
  // would lose the selection.
  if (O.FEstSelectionne && O.FontColorMemeSurSelection) {
    g->Peintres().FillStdCell(R, O.GetState());
    O.FEstSelectionne = false;
  }
  const TListRQTDrawState E = O.GetState();
  if (G.GetCodeChar() != 0) {
    TRect RG = R;
    RG.Inflate(-1, -1);
    const TRect LGlyphe = g->Peintres().DrawTessFontType(RG, G, E, AGo.HAlign, AGo.VAlign, clNone);
    PlacerZoneClic(ACol, ARow, AGo.Hint, LGlyphe);
    // A centred glyph has the cell to itself and no text follows. A left glyph pushes the text to
    // its right, and another alignment leaves the text the space before the glyph.
    if (AGo.HAlign == taCenter) return;
    if (AGo.HAlign == taLeftJustify)
      R.Left = LGlyphe.Right;
    else
      R.Right = LGlyphe.Left;
  }
  // The fixed state wins over total levels, and levels win over the cell types of the switch.
  if (O.FFixedCell) {
    g->Peintres().DrawFixedCell(R, T, E, O.HAlign, O.FontStyles, CouleurSelec(O.FontColor), O.BrushStyle);
  } else if (const int32_t LNiveau = NiveauCumulCellule(O.FTypeCellule); LNiveau > 0) {
    if (P != nullptr) {
      const TResultatPicTexte r = g->Peintres().DrawPicCell(R, P, E, APo.HAlign, APo.VAlign, T, O.HAlign, O.FontStyles,
                                                            CouleurSelec(O.FontColor), O.BrushStyle);
      PlacerZoneClic(ACol, ARow, APo.Hint, r.Image);
    } else if (O.EstEditable) {
      g->Peintres().DrawEditableCumul(R, T, E, O.HAlign, LNiveau, FListe.NombreNiveaux, O.FontStyles);
    } else {
      g->Peintres().DrawStdCumul(R, T, E, LNiveau, FListe.NombreNiveaux, O.HAlign, O.FontStyles,
                                 CouleurSelec(O.FontColor));
    }
  } else {
    switch (O.FTypeCellule) {
      case caa_Shade:
        g->Peintres().DrawShadeCell(R, T, E, O.HAlign, O.FontStyles);
        break;
      case caa_Total:
        if (P == nullptr)
          g->Peintres().DrawTotalCell(R, T, E, O.HAlign, O.FTotalStyle, O.FontStyles, CouleurSelec(O.FontColor));
        break;
      case caa_Deactivated:
        g->Peintres().DrawDeactivatedCell(R);
        break;
      case caa_Couleur: {
        // The cell's background comes first, then a black-edged swatch of FCouleur: a cell 100 by
        // 20 with a zoomed margin of 2 shows a swatch of 96 by 16.
        g->Peintres().FillStdCell(R, E);
        const int32_t m = g->Mesures().ZoomerAuDPI(2);
        TCanvas& C = *g->GetCanvasDessin();
        C.Brush().SetColor(O.FCouleur);
        C.Brush().SetStyle(bsSolid);
        C.Pen().SetColor(clBlack);
        C.Rectangle(TRect(R.Left + m, R.Top + m, R.Right - m, R.Bottom - m));
        break;
      }
      default:
        if (P != nullptr) {
          const TResultatPicTexte r =
              g->Peintres().DrawPicCell(R, P, E, APo.HAlign, APo.VAlign, T, O.HAlign, O.FontStyles,
                                        CouleurSelec(APo.FontColor != 0 ? APo.FontColor : O.FontColor), O.BrushStyle);
          PlacerZoneClic(ACol, ARow, APo.Hint, r.Image);
        } else {
          g->Peintres().DrawStdCell(R, T, E, O.HAlign, O.FontStyles, CouleurSelec(O.FontColor), O.BrushStyle, O.VAlign,
                                    O.DecalageDroiteTexte);
        }
        break;
    }
  }
  if (LHtml) {
    // Drawn last, over the background: from the document, else from the text.
    if (ADocument != nullptr) {
      g->Peintres().DrawStdHTMLCache(R, ADocument, E, O.FConserverFondCelluleHtml);
      // The active HTML content (the cell whose HTML the user clicked) is framed while its cell is selected.
      if (O.FEstSelectionne && FListe.FContenuHtmlActif == TListCoord{ACol, ARow} && !g->Peintres().EstEnExport()) {
        TCanvas& C = *g->GetCanvasDessin();
        C.Brush().SetColor(clHighlightText);
        C.Brush().SetStyle(bsSolid);
        C.FrameRect(R);
      }
    } else if (g->Peintres().EstEnExport())
      g->Peintres().DrawStdCell(R, LTexteHtml, E);
    else
      g->Peintres().DrawStdHTML(R, LTexteHtml, E, O.FConserverFondCelluleHtml);
  }
}

// --- Titles

void TCellulesListeSelec::DessinerTitre(int32_t AColContenu, int32_t ACol, int32_t ARow, TRect& ARect) {
  TContenuSelec* c = FListe.GetContenu();
  // Title lines are renumbered so that the content sees -1 for the bottom one: with a new-line row
  // the list gives -1 to that row and -2 to the bottom title, hence the added 1.
  const int32_t T = FListe.LigneGrilleVersLigne(ARow) + (FListe.AvecOption(olsLigneNouveau) ? 1 : 0);
  TypeOptionsAffichageTitre o = TypeOptionsAffichageTitre::Create();
  TPicTextPosition LPosition = ptpCenterPicRightTxt;
  TGraphic* P = c->GetImageTitre(FListe, AColContenu, T, LPosition);
  if (!c->GetOptionsTitre(FListe, T, AColContenu, o) && P == nullptr) return;
  String LLong, LCourt;
  c->GetTitre(LLong, FListe, AColContenu, T);
  c->GetTitreCourt(LCourt, FListe, AColContenu, T);
  // The column's name serves as title only on the bottom title line, and only if the content gave
  // neither a long nor a short text.
  if (LLong.empty() && LCourt.empty() && T == -1) LLong = FListe.Colonnes().GetNomColonne(AColContenu);
  TypeInfoChar G;
  c->GetCaractereTitre(G, FListe, AColContenu, T);
  TRect R = ARect;
  if (o.FCelluleFusionnee) {
    std::vector<int32_t> LGrille;
    for (int32_t k : o.FColsContenuFusion)
      if (int32_t gc = FListe.ColonneContenuVersColonneGrille(k); gc >= 0) LGrille.push_back(gc);
    if (!LGrille.empty()) {
      // The content expresses the merged title lines in its own numbering, so the shift applied to
      // T is undone here: with a new-line row, title line -1 is list line -2.
      const int32_t LDecalage = FListe.AvecOption(olsLigneNouveau) ? 1 : 0;
      const auto [LMin, LMax] = std::minmax_element(LGrille.begin(), LGrille.end());
      const TRect a =
          FListe.FGrille->Geometrie().BoxRect(*LMin, FListe.LigneVersLigneGrille(o.FTopRowFusion - LDecalage), *LMax,
                                              FListe.LigneVersLigneGrille(o.FBottomRowFusion - LDecalage), false);
      // The merged box is used only when it encloses the whole cell being painted; a title outside
      // the merged range keeps its own rectangle. As the box runs from the smallest to the largest
      // column, columns in between are covered even when not listed.
      if (a.Left <= R.Left && a.Right >= R.Right && a.Top <= R.Top && a.Bottom >= R.Bottom) R = a;
    }
  }
  if (!o.FBoutonsCellule.empty()) {
    FListe.FGrille->Peintres().DrawFixedCell(R, String(), TListRQTDrawState{TRQTDrawState::gdFixed}, taLeftJustify, {},
                                             clNone, o.BrushStyle);
    DessinerBoutonsCellule(o.FBoutonsCellule, R);
  }
  if (G.GetCodeChar() != 0) {
    FListe.FGrille->DrawTitleGlyphe(R, G, LPosition, LLong, LCourt);
  } else if (P != nullptr) {
    FListe.FGrille->Peintres().DrawTitleImage(R, P, LPosition, LLong, LCourt);
  } else if (o.FAfficherCoche) {
    FListe.FGrille->Peintres().DrawStdCocheTitle(R, o.FEtatCocheSelec);
  } else if (!LCourt.empty()) {
    FListe.FGrille->DrawTitle(R, LLong, LCourt);
  } else {
    FListe.FGrille->Peintres().DrawFixedCell(R, LLong, TListRQTDrawState{TRQTDrawState::gdFixed}, taLeftJustify, {},
                                             clNone, o.BrushStyle);
  }
  ARect = R;
  ApresDessinCelluleTitre(T, AColContenu, R);
  (void)ACol;
}

void TCellulesListeSelec::ApresDessinCelluleTitre(int32_t ALigneTitre, int32_t AColContenu, const TRect& ARect) {
  if (TContenuSelec* c = FListe.GetContenu())
    c->ApresDessinTitre(FListe, ALigneTitre, AColContenu, FListe.FGrille->GetCanvasDessin(), ARect);
}

// --- Total lines

bool TCellulesListeSelec::CompleterInfosCumul(int32_t AColContenu, uint32_t ANumero, TypeInfoCumul& AInfosCumul,
                                              TypeInfosCell& ASpecialiserCell) {
  // Prepares a total cell for the grid. Every path returns true; what varies is how much is filled
  // in: nothing without a content, only the drawing mode for the check column, the options for a
  // custom total, and also the text and its presentation for a total the grid draws.
  TContenuSelec* c = FListe.GetContenu();
  if (c == nullptr) return true;
  int32_t L = -1;
  c->NumeroEnLigne(ANumero, L);
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(FListe.FGrille, L, false);
  if (AInfosCumul.GetLevel() > 0) o.InitCumul(AInfosCumul.GetLevel(), true);
  if (FListe.AvecOption(olsTexteCentre)) o.HAlign = taCenter;
  // With a check column, line and cell totals are switched to their custom modes, so that the list
  // paints them in DessinerCumulPersonnalise, where column -1 draws the check.
  if (FListe.AvecColonneCheck()) {
    if (AInfosCumul.DessinCumul == dcLigne) AInfosCumul.DessinCumul = dcLigneCustom;
    if (AInfosCumul.DessinCumul == dcCellule) AInfosCumul.DessinCumul = dcCustom;
  }
  if (AColContenu == -1) return true;
  // The content works on a copy inside its options record and may change the drawing mode, which
  // is why LCustom is read only after the copy has been taken back.
  o.InfosCumul = AInfosCumul;
  o.EstEditable = FListe.Edition().EstCelluleEditable(AColContenu, L);
  if (o.EstEditable) o.InfosCumul.OptionsCumul.Inclure(ocEditable);
  c->GetOptionsCellule(FListe, AColContenu, L, o);
  AInfosCumul = o.InfosCumul;
  const bool LCustom = AInfosCumul.DessinCumul == dcLigneCustom || AInfosCumul.DessinCumul == dcCustom;
  ASpecialiserCell = o.SpecialiserCell;
  String T;
  c->GetTexteCellule(T, FListe, AColContenu, L);
  THtmlDocument* LDocument = nullptr;
  if (o.FAfficherEnHtml && FListe.AvecOption(olsCellulesHtml)) LDocument = c->GetDocumentHtml(FListe, AColContenu, L);
  TypeOptionsAffichageImageCellule go = TypeOptionsAffichageImageCellule::Create();
  TypeInfoChar G;
  c->GetCaractereCellule(G, FListe, AColContenu, L, go);
  if (LCustom) return true;
  // A total the grid draws itself shows the cell as the list would: its glyph, its HTML or its aligned text.
  AInfosCumul.Texte = T;
  if (G.GetCodeChar() != 0)
    ASpecialiserCell = TypeInfosCell::CreateTessFontInfos(G, go.HAlign, go.VAlign, T, o.HAlign);
  else if (LDocument != nullptr)
    ASpecialiserCell = TypeInfosCell::CreateHtmlCache(LDocument);
  else if (o.FAfficherEnHtml)
    ASpecialiserCell = TypeInfosCell::CreateHtmlStd(T);
  else
    ASpecialiserCell = TypeInfosCell::CreateStd(T, o.HAlign, String());
  return true;
}

void TCellulesListeSelec::DessinerCumulPersonnalise(TInfoColonneListeSelec& AColonne, uint32_t ANumero,
                                                    const TRect& ACellRect, const TRect& ALineRect,
                                                    TListRQTDrawState AEtat, const TypeInfoCumul& AInfosCumul) {
  // Paints a total cell much as DessinerCelluleContenu paints a data cell, but the result of
  // GetOptionsCellule is not tested, and HTML is drawn from the text because no document is
  // requested.
  TContenuSelec* c = FListe.GetContenu();
  if (c == nullptr) return;
  int32_t L = -1;
  c->NumeroEnLigne(ANumero, L);
  if (AColonne.GetColContenu() == -1) {
    DessinerCocheLigne(L, ACellRect);
    return;
  }
  const int32_t C = AColonne.GetColContenu();
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(FListe.FGrille, L, false);
  if (AInfosCumul.AvecCouleurs && AInfosCumul.GetLevel() > 0) o.InitCumul(AInfosCumul.GetLevel(), true);
  if (FListe.AvecOption(olsTexteCentre)) o.HAlign = taCenter;
  o.FEstSelectionne = AEtat.Contient(TRQTDrawState::gdSelected);
  o.EstEditable = !AEtat.Contient(TRQTDrawState::gdNotEditable) && FListe.Edition().EstCelluleEditable(C, L);
  c->GetOptionsCellule(FListe, C, L, o);
  TRect R = ACellRect;
  // The cell starts at the line's left edge when it merges from the start of the line: merged
  // columns including it, a whole-line merge, the first shown column of a total without a custom
  // column, or the total's custom column itself.
  const int32_t LGrilleCol = FListe.ColonneContenuVersColonneGrille(C);
  const bool LFusionnee =
      std::find(o.ColsContenuAFusionner.begin(), o.ColsContenuAFusionner.end(), C) != o.ColsContenuAFusionner.end();
  const bool LPremiere =
      !FListe.Colonnes().ColonnesAffichees().empty() && FListe.Colonnes().ColonnesAffichees().front() == C;
  if (LFusionnee || o.FusionLigneEntiere || (LPremiere && AInfosCumul.CustomColIndex < 0) ||
      (AInfosCumul.CustomColIndex >= 0 && LGrilleCol == AInfosCumul.CustomColIndex))
    R.Left = ALineRect.Left;
  String T;
  c->GetTexteCellule(T, FListe, C, L);
  if (!o.FBoutonsCellule.empty()) DessinerBoutonsCellule(o.FBoutonsCellule, R);
  TypeOptionsAffichageImageCellule po = TypeOptionsAffichageImageCellule::Create(), go = po;
  TypeInfoChar G;
  c->GetCaractereCellule(G, FListe, C, L, go);
  TGraphic* P = c->GetImageCellule(FListe, C, L, po);
  PeindreCellule(LGrilleCol, FListe.LigneVersLigneGrille(L), T, P, G, nullptr, R, o, po, go);
  c->ApresDessinCellule(FListe, C, L, o, FListe.FGrille->GetCanvasDessin(), R);
}

// --- Fitted row heights

void TCellulesListeSelec::AjusterHauteurLigne(int32_t ALigne, bool AMasquer) {
  TContenuSelec* c = FListe.GetContenu();
  if (c == nullptr || ALigne < 0 || ALigne >= FListe.GetNombreLignes()) return;
  const int32_t LRow = FListe.LigneVersLigneGrille(ALigne);
  int32_t H = c->GetHauteurLigne(FListe, ALigne);
  int32_t X = 0;
  TRef<IInterfaceurListe> LSource;
  c->GetInterfaceur(LSource);
  uint32_t LNumero = 0;
  const bool LTotalLigne = [&] {
    TypeInfoCumul i;
    return LSource && c->LigneEnNumero(ALigne, LNumero) && LSource->GetInfosCumul(LNumero, i) &&
           (i.DessinCumul == dcLigne || i.DessinCumul == dcLigneCustom);
  }();
  String T;
  for (int32_t k : FListe.Colonnes().ColonnesDefinies()) {
    TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(FListe.FGrille, ALigne, false);
    if (LTotalLigne) o.InfosCumul.DessinCumul = dcLigne;
    c->GetOptionsCellule(FListe, k, ALigne, o);
    const auto [A, B] = o.RowsViewAFusionner;
    // A line covered by a merge that began higher up takes no height from this column: the first
    // line of the run accounts for it.
    if (A < ALigne && ALigne <= B) continue;
    if (A == ALigne && B > A) {
      int32_t s = 0;
      for (int32_t l = A; l <= B && l < FListe.GetNombreLignes(); ++l)
        s += FListe.FGrille->Tailles().GetRowHeights(FListe.LigneVersLigneGrille(l));
      X = std::max(X, s - FListe.FGrille->Tailles().GetRowHeights(LRow));
    }
    if (o.AppliquerHauteurLigneDefaut) continue;
    c->GetTexteCellule(T, FListe, k, ALigne);
    if (T.empty()) continue;
    const int32_t w = std::max(1, LargeurCelluleFusion(o, k) - o.MargeGauche);
    H = std::max(H, o.FAfficherEnHtml ? HauteurHtml(T, w) : FListe.FGrille->Mesures().HauteurTexte(w, T));
  }
  // Nothing is written when the height is unchanged or when the rows below already supply it all
  // (H - X of 0 or less). The grid is hidden during the change only if it was visible, so a grid
  // hidden beforehand is not brought up.
  if (H - X != FListe.FGrille->Tailles().GetRowHeights(LRow) && H - X > 0) {
    const bool LVisible = AMasquer && FListe.FGrille->GetVisible();
    if (LVisible) FListe.FGrille->SetVisible(false);
    FListe.FGrille->Tailles().SetRowHeights(LRow, H - X);
    if (LVisible) FListe.FGrille->SetVisible(true);
  }
}

int32_t TCellulesListeSelec::HauteurHtml(const String& ATexte, int32_t ALargeur) {
  // Measures by laying the text out in a temporary document with doCalcSize, at the given width,
  // on the canvas the grid paints with. The cell margins are added to the height found.
  THtmlDocument d;
  d.SetHTMLString(ATexte);
  TypeDrawErrors e;
  TCanvas* LCanvas = FListe.FGrille->GetCanvasDessin();
  const TRect r = d.Draw(LCanvas, TRect(0, 0, ALargeur, CHauteurMesureHtml), TypeDrawOptions{doCalcSize}, e);
  return FListe.FGrille->Mesures().HauteurAvecMarges(r.Height());
}

void TCellulesListeSelec::AjusterHauteursLignes() {
  if (!FListe.AvecOption(olsHauteursAjustees) || FListe.GetContenu() == nullptr) return;
  FListe.FGrille->Tailles().DebutMiseAJour();
  {
    // The inner block ends the grouped update, even on an exception, before the focus is given to
    // the grid below.
    const auto LFin = SurSortie([this] { FListe.FGrille->Tailles().FinMiseAJour(); });
    for (int32_t l = 0; l < FListe.GetNombreLignes(); ++l) AjusterHauteurLigne(l, false);
  }
  if (FListe.GetShowing()) DonnerFocusSiPossible(FListe.FGrille);
}

// --- Fixed bottom rows

void TCellulesListeSelec::SetNombreLignesBas(int32_t ANombre) {
  FListe.ListeChoix().PartiesFixes().SetNombreLignesFixesBas(ANombre);
  FListe.ListeChoix().PartiesFixes().SetNombreCellulesTitreBas(GetNombreCellulesTitreBas());
}

int32_t TCellulesListeSelec::GetNombreLignesBas() const {
  return FListe.ListeChoix().Proprietaire().NombreLignesFixesBas();
}

int32_t TCellulesListeSelec::GetNombreCellulesTitreBas() {
  // Counts the grid columns that stand before the first shown column belonging to
  // ColonnesTitreBas. With a check column, shown columns 5, 2 and 7 and a set holding 7, the loop
  // stops at index 2 and returns 3: the check and columns 5 and 2. If none of the set is shown,
  // only the check column counts.
  if (ColonnesTitreBas.Count() == 0) return 0;
  for (size_t i = 0; i < FListe.Colonnes().ColonnesAffichees().size(); ++i)
    if (ColonnesTitreBas.Contains(FListe.Colonnes().ColonnesAffichees()[i]))
      return static_cast<int32_t>(i) + (FListe.AvecColonneCheck() ? 1 : 0);
  return FListe.AvecColonneCheck() ? 1 : 0;
}

void TCellulesListeSelec::DessinerLigneBas(int32_t ACol, int32_t ARow, const TRect& ARect, bool ATitre) {
  TContenuSelec* c = FListe.GetContenu();
  if (c == nullptr) return;
  const int32_t LTitres = GetNombreCellulesTitreBas();
  if (ATitre && LTitres == 1 && FListe.AvecColonneCheck()) {
    // Only the check cell: the background and a separator on its right.
    TCanvas& C = *FListe.FGrille->GetCanvasDessin();
    C.Brush().SetColor(FListe.FGrille->Teintes().GetCouleurFond());
    C.FillRect(ARect);
    C.Pen().SetColor(FListe.FGrille->Teintes().GetLineColor());
    C.MoveTo(ARect.Right - 1, ARect.Top);
    C.LineTo(ARect.Right - 1, ARect.Bottom);
    return;
  }
  // The title part is drawn with the column of its last cell, while ACol of the other cells counts
  // from the end of that part: with 3 title cells, the title uses grid column 2 and ACol 0 is grid
  // column 3.
  const int32_t LGrille = ATitre ? std::max(0, LTitres - 1) : LTitres + ACol;
  const int32_t C = FListe.Colonnes().ColonneContenuDeRang(LGrille);
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(FListe.FGrille, ARow, false);
  o.InitTotal(tsDarkTotal);
  TypeOptionsAffichageImageCellule po = TypeOptionsAffichageImageCellule::Create(), go = po;
  TGraphic* P = c->GetImageCelluleBas(FListe, C, ARow, po);
  String T;
  // GetTexteCelluleBas receives the options too and may change them, so it has to run before
  // merging is evaluated.
  c->GetTexteCelluleBas(T, FListe, C, ARow, o);
  TRect R = ARect;
  if (!o.ColsContenuAFusionner.empty() || o.FusionLigneEntiere) {
    int32_t LColonne = C;
    bool LDessiner = true;
    const TRect f = RectangleFusion(o, LGrille, 0, R, LColonne, LDessiner);
    if (!LDessiner) return;
    R.Left = f.Left;
    R.Right = f.Right + 1;
  }
  // Bottom rows become negative row numbers, 0 giving -1 and 2 giving -3, so their click zones are
  // not confused with those of grid rows.
  PeindreCellule(LGrille, -1 - ARow, T, P, TypeInfoChar(), nullptr, R, o, po, go);
  c->ApresDessinCelluleBas(FListe, C, ARow, o, FListe.FGrille->GetCanvasDessin(), R);
}

// --- Hints

String TCellulesListeSelec::ListeChoixHintTitre(int32_t AColonneGrille, int32_t ALigneTitre) {
  String r;
  const int32_t c = FListe.Colonnes().ColonneContenuDeRang(AColonneGrille);
  if (c >= 0 && FListe.GetContenu() != nullptr) FListe.GetContenu()->GetHintTitre(r, FListe, c, ALigneTitre);
  return r;
}

String TCellulesListeSelec::ListeChoixSurAccederHint(int32_t AColonneGrille, int32_t ARow) {
  String r;
  TContenuSelec* LContenu = FListe.GetContenu();
  if (LContenu == nullptr || (FListe.AvecColonneCheck() && AColonneGrille < 0)) return r;
  // Grid column 0 is the check column when there is one and becomes content column -1; another
  // grid column without a content column gives no hint.
  const int32_t c =
      FListe.AvecColonneCheck() && AColonneGrille == 0 ? -1 : FListe.Colonnes().ColonneContenuDeRang(AColonneGrille);
  if (c < 0 && !(FListe.AvecColonneCheck() && AColonneGrille == 0)) return r;
  const int32_t L = FListe.LigneGrilleVersLigne(ARow);
  bool LForcer = false;
  LContenu->GetHintCellule(r, FListe, c, L, LForcer);
  if (r.empty() || c < 0 || L < 0) return r;
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(FListe.FGrille, L, false);
  if (LContenu->GetOptionsCellule(FListe, c, L, o) && o.FAfficherEnHtml) r = AjouterMarqueurHtml(r, 0);
  return r;
}

bool TCellulesListeSelec::ListeChoixSurForcerHint(int32_t ARow, const String& ANomColonne) {
  TContenuSelec* LContenu = FListe.GetContenu();
  if (LContenu == nullptr) return false;
  const int32_t c = ANomColonne == u"Check" ? -1 : FListe.Colonnes().NumeroColonneDeNom(ANomColonne);
  if (c < 0 && ANomColonne != u"Check") return false;
  String LHint;
  bool LForcer = false;
  LContenu->GetHintCellule(LHint, FListe, c, FListe.LigneGrilleVersLigne(ARow), LForcer);
  return LForcer;
}

String TCellulesListeSelec::ListeChoixHint(int32_t AColonneGrille, int32_t ARow) {
  const int32_t L = FListe.LigneGrilleVersLigne(ARow);
  const bool LNouveau = FListe.AvecOption(olsLigneNouveau);
  String r;
  // Titles are the lines below -1, and also -1 itself when there is no new-line row; they are
  // renumbered as in DessinerTitre. An empty title hint falls through to the cell's hint.
  if (L < -1 || (L == -1 && !LNouveau)) r = ListeChoixHintTitre(AColonneGrille, L + (LNouveau ? 1 : 0));
  if (!r.empty()) return r;
  r = ListeChoixSurAccederHint(AColonneGrille, ARow);
  const int32_t c = FListe.Colonnes().ColonneContenuDeRang(AColonneGrille);
  if (r.empty() || L < 0 || c < 0 || ListeChoixSurForcerHint(ARow, FListe.Colonnes().GetNomColonne(c))) return r;
  // The content's hint only repeats the cell's text: shown when the cell cuts it.
  String LTexte;
  FListe.GetContenu()->GetTexteCellule(LTexte, FListe, c, L);
  if (r != LTexte) return r;
  int32_t LLargeur = 0;
  FListe.FGrille->Export().HintCellule(AColonneGrille, ARow, LLargeur);
  // LLargeur comes from HintCellule and is compared with the room the cell leaves for text: a cell
  // 120 wide with a margin of 4 shows the hint when the width found exceeds 116.
  return LLargeur >
                 FListe.FGrille->CellRect(AColonneGrille, ARow, false).Width() - FListe.FGrille->Mesures().MargeTexte()
             ? r
             : String();
}
