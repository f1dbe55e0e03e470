// The list panel's own surface: the fixed bottom rows it renders under the
// grid (aligned with the grid's columns, scrolled with them), their hit test,
// mouse and hints; the hints of the grid's cells; the spreading of the
// panel's width over the columns.
#include "SkinListe.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "controls/Curseurs.h"
#include "drawing/Bulle.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The system's scroll thumb at 96 DPI.
constexpr int32_t CEpaisseurPouce = 17;

int32_t EchelleFixe(int32_t v, int32_t M, int32_t D) {
  return static_cast<int32_t>(std::llround(static_cast<double>(int64_t(v) * M) / D));
}

}  // namespace

inline constexpr TChaineRessource SHintRedimensionnerColonne{
    u"Double-cliquer pour redimensionner automatiquement la colonne"};

// --- Fixed bottom rows

TKVCustomSkinListe::TypeFixedBottomRow TKVCustomSkinListe::TypeFixedBottomRow::CreateRow(
    TKVCustomSkinListe* ASkinListe) {
  TypeFixedBottomRow r;
  r.SkinListe = ASkinListe;
  r.Liste = ASkinListe != nullptr ? ASkinListe->Grille() : nullptr;
  r.DefaultRowHeight = true;
  r.SuivreHauteurParDefaut();
  return r;
}

void TKVCustomSkinListe::TypeFixedBottomRow::SuivreHauteurParDefaut() {
  if (DefaultRowHeight && Liste != nullptr) RowHeight = Liste->GetDefaultRowHeight();
}

void TKVCustomSkinListe::AppliquerHauteursParDefaut() {
  for (TypeFixedBottomRow& l : FLignesBas) l.SuivreHauteurParDefaut();
  Invalidate();
}

void TKVCustomSkinListe::RendreLignesBas() {
  if (FLignesBas.empty()) {
    if (FImageBas) FImageBas->SetSize(0, 0);
    return;
  }
  if (!FImageBas) FImageBas = std::make_unique<TBitmap>();
  TDrawInfoListe D;
  FGrille->CalcDrawInfo(D);
  const int32_t LColonnes = FGrille->GetColCount();
  if (LColonnes <= 0) return;
  const int32_t T = FTitresBas;
  const int32_t LLigneV = D.HorzLineWidth, LLigneH = D.VertLineWidth;
  // The title cells are not all in view: the merged title ends at the bitmap's right edge.
  const bool LPartiel = D.LastVisibleCol < T;
  const int32_t W = D.HorzGridBoundary + LLigneV + (D.LastFullVisibleCol != LColonnes - 1 ? 1 : 0);
  const double LRatio = FGrille->devicePixelRatioF();
  if (FImageBas->GetRatioPixels() != LRatio) FImageBas->SetRatioPixels(LRatio);
  FImageBas->SetSize(std::clamp(W, 0, 65535), std::clamp(GetHauteurLignesBas(), 0, 65535));
  TCanvas& C = FImageBas->Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FGrille->GetCouleurFond());
  C.FillRect(TRect(0, 0, FImageBas->GetWidth(), FImageBas->GetHeight()));
  const TRect LTitreGrille = FGrille->CellRect(std::max(0, T - 1), 0, false);
  const size_t LPremierHint = FHintsPanneau.size();
  FGrille->SetCollecteHints(&FHintsPanneau);
  const auto LFin = SurSortie([this] {
    FGrille->SetCanvasPersonnalise(nullptr);
    FGrille->SetCollecteHints(nullptr);
  });
  int32_t y = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(FLignesBas.size()); ++i) {
    std::vector<TypeFixedCell>& LCellules = FLignesBas[size_t(i)].Cells;
    const int32_t h = GetHauteurLigneFixeBas(i);
    bool LTitre = T > 0;
    int32_t x = 0;
    const int32_t LDerniere = std::min(D.LastVisibleCol, static_cast<int32_t>(LCellules.size()) - 1);
    for (int32_t j = 0; j <= LDerniere; ++j) {
      TypeFixedCell& LCellule = LCellules[size_t(j)];
      LCellule.Rect = TRect();
      LCellule.TitleRect = TRect();
      // Columns scrolled out of view are not drawn by the grid.
      if (j >= FGrille->GetFixedCols() && j < FGrille->GetLeftCol()) continue;
      const int32_t x2 = x + FGrille->GetColWidths(j) + LLigneV;
      TRect R(x, y, x2 + LLigneV, y + h + LLigneH);
      if (j >= T || (LPartiel && j == D.LastVisibleCol)) {
        R.Right = std::min(R.Right, W);
        TAbstractInfoColonne* LColonne = FGrille->ColonneAffichee(j);
        if (LColonne != nullptr) {
          TListRQTDrawState LEtat;
          if (LTitre || j < FGrille->GetFixedCols()) {
            LEtat = {TRQTDrawState::gdFixed, TRQTDrawState::gdNotEditable};
          } else if (!LColonne->GetEditable()) {
            LEtat = {TRQTDrawState::gdNotEditable};
          }
          C.Pen().SetColor(FGrille->GetLineColor());
          C.Font().Assign(FGrille->Font());
          LCellule.Rect = TRect(R.Left + LLigneV, R.Top + LLigneH, R.Right - LLigneV, R.Bottom - LLigneH);
          FGrille->SetCanvasPersonnalise(&C);
          if (LTitre) {
            TRect LTitreRect(std::min(0, LTitreGrille.Left), R.Top, R.Left, R.Bottom);
            if (LPartiel) {
              LCellule.Rect.Right = LCellule.Rect.Left;
              LTitreRect.Right = W;
            }
            C.Brush().SetColor(FGrille->CouleurFondEtat(LEtat));
            C.Rectangle(TRect(LTitreRect.Left, LTitreRect.Top, LTitreRect.Right + LLigneV, LTitreRect.Bottom));
            LCellule.TitleRect = TRect(LTitreRect.Left + LLigneV, LTitreRect.Top + LLigneH, LTitreRect.Right,
                                       LTitreRect.Bottom - LLigneH);
          }
          if (!LPartiel) {
            C.Brush().SetColor(FGrille->CouleurFondEtat(LEtat));
            C.Rectangle(R);
          }
          C.Brush().SetStyle(bsClear);
          if (LTitre) {
            LColonne->DessinerFixedBottomRowTitre(j - T, i, LCellule.TitleRect, LEtat);
            LTitre = false;
          }
          LColonne->DessinerFixedBottomRow(j - T, i, LCellule.Rect, LEtat);
          C.Brush().SetStyle(bsSolid);
        }
      }
      if (x2 > FGrille->GetWidth()) break;
      x = x2;
    }
    y += h;
  }
  // Where the bitmap stands on the panel.
  const TPoint O = OrigineLignesBas();
  for (TypeFixedBottomRow& l : FLignesBas)
    for (TypeFixedCell& c : l.Cells) {
      if (!c.Rect.IsEmpty()) c.Rect.Offset(O.X, O.Y);
      if (!c.TitleRect.IsEmpty()) c.TitleRect.Offset(O.X, O.Y);
    }
  for (size_t i = LPremierHint; i < FHintsPanneau.size(); ++i) FHintsPanneau[i].FRect.Offset(O.X, O.Y);
}

TPoint TKVCustomSkinListe::OrigineLignesBas() const { return TPoint{0, FGrille->GetHeight() + 1}; }

void TKVCustomSkinListe::ApresPeinture() {
  if ((FLignesBas.empty() && FColonnesDroite.empty()) || !Construit()) return;
  const TRect G = FGrille->GetBoundsRect();
  if (!FLignesBas.empty()) update(0, G.Bottom, GetWidth(), GetHauteurLignesBas() + 1);
  // The right columns follow the grid's rows, and its colours of the paint it just made (the selection's
  // follows the focus).
  if (!FColonnesDroite.empty())
    update(G.Right, 0, GetLargeurColonnesDroite() + 1, G.Bottom + 1 + GetHauteurLignesBas() + 1);
}

TAbstractInfoColonne* TKVCustomSkinListe::CelluleBasSousPoint(TPoint APoint, TListCoord& ACoord) {
  const int32_t T = FTitresBas;
  for (int32_t i = 0; i < static_cast<int32_t>(FLignesBas.size()); ++i) {
    const std::vector<TypeFixedCell>& LCellules = FLignesBas[size_t(i)].Cells;
    if (T > 0 && T < static_cast<int32_t>(LCellules.size()) && LCellules[size_t(T)].TitleRect.Contains(APoint)) {
      ACoord = TListCoord{T - 1, i};
      return FGrille->ColonneAffichee(T - 1);
    }
    for (int32_t j = 0; j < static_cast<int32_t>(LCellules.size()); ++j)
      if (LCellules[size_t(j)].Rect.Contains(APoint)) {
        ACoord = TListCoord{j - T, i};
        return FGrille->ColonneAffichee(j);
      }
  }
  ACoord = TListCoord{-1, -1};
  return nullptr;
}

void TKVCustomSkinListe::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  const bool LDouble = AShift.Contains(TShiftStateItem::ssDouble);
  if (!LDouble && FGrille->isVisible()) FGrille->setFocus(Qt::MouseFocusReason);
  // The primitives drawn in the fixed parts learn where their picture stands.
  for (int32_t i = 0; i < FGrille->NombreControlesDessin(); ++i) {
    TDrawControl* p = FGrille->ControleDessin(i);
    if (const uint8_t t = FGrille->CibleControle(p); t == 2 || t == 3)
      p->SetDecalage(t == 2 ? OrigineLignesBas() : OrigineColonnesDroite());
  }
  if (AButton == mbLeft) {
    TPoint L;
    if (TDrawControl* p = ControlePanneauEn(TPoint{X, Y}, false, L); p != nullptr) {
      p->MouseDown(L.X, L.Y);
      return;
    }
  }
  if (LDouble) {
    TListCoord c;
    if (TAbstractInfoColonne* d = CelluleBasSousPoint(TPoint{X, Y}, c); d != nullptr) {
      d->DoubleClickFixedBottomRow(c.X, c.Y);
      if (FGrille->isVisible()) FGrille->setFocus(Qt::MouseFocusReason);
    } else if (TAbstractInfoColonne* r = CelluleDroiteSousPoint(TPoint{X, Y}, c); r != nullptr) {
      r->DoubleClickFixedRightCol(c.X, c.Y);
      if (FGrille->isVisible()) FGrille->setFocus(Qt::MouseFocusReason);
    }
  }
  TKVCustomSkinPanel::MouseDown(AButton, AShift, X, Y);
}

void TKVCustomSkinListe::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  TPoint L;
  if (TDrawControl* p = ControlePanneauEn(TPoint{X, Y}, true, L); p != nullptr) {
    if (p != FControlePanneauSurvole) {
      if (FControlePanneauSurvole != nullptr) FControlePanneauSurvole->SetSurvole(false, TPoint{-1, -1});
      FControlePanneauSurvole = p;
      p->SetSurvole(true, L);
      RafraichirPanneau();
    }
    p->MouseMove(L.X, L.Y);
    AppliquerCurseur(this, p->GetCursorEn(L.X, L.Y));
    FCelluleBasSurvolee = TListCoord{-1, -1};
    FCelluleDroiteSurvolee = TListCoord{-1, -1};
    return;
  }
  if (FControlePanneauSurvole != nullptr) {
    FControlePanneauSurvole->SetSurvole(false, TPoint{-1, -1});
    FControlePanneauSurvole = nullptr;
    AppliquerCurseur(this, GetNormalCursor());
    RafraichirPanneau();
  }
  TListCoord c;
  TAbstractInfoColonne* d = CelluleBasSousPoint(TPoint{X, Y}, c);
  if (d == nullptr) {
    if (FCelluleBasSurvolee.X >= 0) AppliquerCurseur(this, GetNormalCursor());
    FCelluleBasSurvolee = TListCoord{-1, -1};
  } else if (!(c == FCelluleBasSurvolee)) {
    // The descriptor's cursor as the mouse enters its cell; it stays while the mouse is in the cell.
    FCelluleBasSurvolee = c;
    AppliquerCurseur(this, d->GetFixedBottomCursor(X, Y, c.X, c.Y));
  }
  TListCoord r;
  TAbstractInfoColonne* e = d == nullptr ? CelluleDroiteSousPoint(TPoint{X, Y}, r) : nullptr;
  if (e == nullptr) {
    if (FCelluleDroiteSurvolee.X >= 0 && d == nullptr) AppliquerCurseur(this, GetNormalCursor());
    FCelluleDroiteSurvolee = TListCoord{-1, -1};
  } else if (!(r == FCelluleDroiteSurvolee)) {
    FCelluleDroiteSurvolee = r;
    AppliquerCurseur(this, e->GetFixedRightCursor(X, Y, r.X, r.Y));
  }
  TKVCustomSkinPanel::MouseMove(AShift, X, Y);
}

void TKVCustomSkinListe::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (AButton == mbLeft) {
    TPoint L;
    if (TDrawControl* p = ControlePanneauEn(TPoint{X, Y}, false, L); p != nullptr) {
      const TRef<TDrawControl> LGarde(p);  // the click may free the primitives
      if (p->EstPresse())
        p->Click();
      else
        p->MouseUp(L.X, L.Y);
    }
  }
  TKVCustomSkinPanel::MouseUp(AButton, AShift, X, Y);
}

bool TKVCustomSkinListe::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  TKVCustomSkinPanel::DonnerBulle(APosition, ABulle, AParametres);
  TPoint L;
  if (TDrawControl* p = ControlePanneauEn(APosition, true, L); p != nullptr) {
    if (const String h = p->GetHintEn(L.X, L.Y); !h.empty()) ABulle = FGrille->EnvelopperHint(h, TCtrlColors(), {});
  }
  // What the painters recorded while drawing the fixed parts.
  if (ABulle.empty()) ABulle = TOrvikListe::HintDansListe(FHintsPanneau, APosition);
  if (ABulle.empty()) {
    TListCoord c;
    if (TAbstractInfoColonne* d = CelluleBasSousPoint(APosition, c); d != nullptr)
      ABulle = FGrille->EnvelopperHint(d->HintFixedBottomRow(c.Y), TCtrlColors(), {});
    else if (TAbstractInfoColonne* r = CelluleDroiteSousPoint(APosition, c); r != nullptr)
      ABulle = FGrille->EnvelopperHint(r->HintFixedRightCol(c.Y), TCtrlColors(), {});
  }
  AParametres.DelaiReaffichage = ABulle.empty() ? 0 : 400;
  return !ABulle.empty();
}

// --- Hints of the grid's cells

bool TKVCustomSkinListe::HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) {
  // An empty answer leaves the cell to its host's own hint (subclasses ask this first).
  AHint = TexteHintCellule(ACol, ARow);
  return !AHint.empty();
}

String TKVCustomSkinListe::TexteHintCellule(int32_t ACol, int32_t ARow) {
  TOrvikListe& G = *FGrille;
  if (ACol < 0 || ARow < 0 || ACol >= G.GetColCount() || ARow >= G.GetRowCount()) return String();
  const int32_t F = G.GetFixedRows();
  const bool LCreation = G.GetRQTOptions().Contient(AvecCreation) && ARow == F - 1;
  const TCtrlColors LCouleurs;
  if (ARow < F && !LCreation) {
    // A title: over a column edge, how to fit the column; else the screen's or the column's hint.
    if (G.GetOptions().Contient(goColSizing) && G.cursor().shape() == Qt::SplitHCursor)
      return G.EnvelopperHint(ChargerRessource(SHintRedimensionnerColonne), LCouleurs, {});
    if (!FShowHintTitre) return String();
    String h = OnHintTitre ? OnHintTitre(this, ACol, ARow) : String();
    if (h.empty())
      if (TAbstractInfoColonne* c = G.ColonneAffichee(ACol)) h = c->HintCelluleTitre();
    return G.EnvelopperHint(h, LCouleurs, {});
  }
  const int32_t LLigne = ARow - F + 1;
  if (LLigne < 1) return String();
  TAbstractInfoColonne* LColonne = G.ColonneAffichee(ACol);
  const String LNom = LColonne != nullptr ? LColonne->Nom : G.GetNomColonneAffichee(ACol + 1);
  const TRect R = G.CellRect(ACol, ARow, false);
  int32_t LDisponible = R.Width() - G.MargeTexte();
  int32_t LSupplement = 0;
  bool LForce = false;
  String LHint;
  if (SurAccederHint) LHint = SurAccederHint(this, ACol + 1, LLigne, LNom, LSupplement);
  const TRef<IInterfaceurListe>& I = G.GetInterfaceur();
  if (LHint.empty() && I && I->GetIndexTri() != nullptr) {
    TypeInfoCumul LCumul;
    TypeInfosCell LInfos;
    if (G.InfosCumul(ACol, ARow, LCumul, LInfos) && LCumul.GetLevel() != LCumul.GetLevelMax()) {
      // A total line: its text starts at the line's offset.
      LHint = LCumul.Texte;
      const int32_t LDecalage = G.GetDecalageTexteCumul(LCumul);
      if (LCumul.DessinCumul == dcLigne || LCumul.DessinCumul == dcTitre) {
        TDrawInfoListe D;
        G.CalcDrawInfo(D);
        LDisponible = D.HorzExtent - LDecalage - G.MargeTexte();
      } else if (LDecalage < R.Width()) {
        LDisponible = R.Width() - LDecalage - G.MargeTexte();
      }
    } else if (G.InfosCellule(ACol, ARow, R, LInfos)) {
      LHint = LInfos.ToHint();
      if (!LHint.empty()) LSupplement = G.LargeurCellulePictos(LInfos);
    }
  }
  if (SurForcerHint) LForce = SurForcerHint(this, LLigne, LNom);
  if (LHint.empty()) {
    // What the painters draw, and whether it fits.
    int32_t LLargeur = 0;
    LHint = G.HintCellule(ACol, ARow, LLargeur);
    if (LLargeur > LDisponible) LForce = true;
  }
  int32_t LLargeurHtml = 0;
  if (Trim(EstTexteHtml(LHint) ? RetirerMarqueurHtml(LHint, LLargeurHtml, 0) : LHint).empty()) return String();
  if (EstTexteHtml(LHint)) {
    const String LCorps = RetirerMarqueurHtml(LHint, LLargeurHtml, 0);
    if (!LForce) {
      // Laid out in the room the cell gives: taller than the cell, or no HTML engine to tell.
      const auto& LMoteur = EnvironnementGraphique().DessinerHtml;
      const int32_t LHauteur =
          LMoteur ? LMoteur(*G.GetCanvasDessin(), TRect(0, 0, std::max(1, LDisponible), 0), LCorps, true).cy : -1;
      LForce = (LLargeurHtml > 0 && LDisponible < LLargeurHtml) || LHauteur <= 0 || LHauteur > R.Height();
    }
    return LForce ? G.EnvelopperHintHtml(LCorps, LCouleurs, {}, LLargeurHtml) : String();
  }
  if (!LForce) {
    TCanvas& C = *G.GetCanvasDessin();
    C.Font().Assign(G.Font());
    TRect M(0, 0, std::max(1, LDisponible), 0);
    C.DrawText(LHint, M, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int32_t LUneLigne = C.TextHeight(u"0");
    LForce = LDisponible < C.TextWidth(LHint) + LSupplement ||
             (M.Height() > LUneLigne && R.Height() < G.HauteurAvecMarges(M.Height()));
  }
  return LForce ? G.EnvelopperHint(LHint, LCouleurs, {}) : String();
}

// --- Widths spread over the columns

int32_t TKVCustomSkinListe::GetLargeurBordures() const {
  return (FGrille->GetColCount() - 1) * FGrille->GetListLineWidth() + (FAscV->GetVisible() ? FLargeurV + 1 : 2);
}

int32_t TKVCustomSkinListe::CalculerLargeursNaturelles() {
  FLargeursNaturelles.clear();
  int32_t LSomme = 0;
  for (int32_t c = 0; c < FGrille->GetColCount(); ++c) {
    FLargeursNaturelles.push_back(FGrille->CalculerLargeurOptimale(c, false));
    LSomme += FLargeursNaturelles.back();
  }
  const int32_t LPouce = EchelleDPIPour(CEpaisseurPouce, GetCurrentPPI());
  return std::max(GetLargeurBordures() + LSomme, 2 * LPouce + FAscH->Barre()->GetLeft() + FLargeurV);
}

void TKVCustomSkinListe::AppliquerRatiosLargeurs() {
  const int32_t N = FGrille->GetColCount();
  if (N <= 0) return;
  if (static_cast<int32_t>(FLargeursNaturelles.size()) != N) CalculerLargeursNaturelles();
  int64_t LTotal = 0;
  for (int32_t w : FLargeursNaturelles) LTotal += w;
  if (LTotal == 0) return;
  int64_t LEspace = GetWidth() - GetLargeurBordures();
  TOrvikListe& G = *FGrille;
  const auto Proportion = [&](int32_t c, int64_t AEspace, int64_t ATotal) {
    return static_cast<int32_t>(FLargeursNaturelles[size_t(c)] * AEspace / ATotal);
  };
  const bool LExterieur = DebutMiseAJour();
  std::vector<bool> LFaites(size_t(N), false);
  int64_t LUtilise = 0;
  bool LUneFaite = false;
  for (int32_t c = 0; c < N; ++c) {
    const int32_t p = Proportion(c, LEspace, LTotal);
    const int32_t b = G.BornerLargeurColonne(c, p);
    if (b > p) {
      // The column's minimum wins over its share.
      G.SetColWidths(c, b);
      LFaites[size_t(c)] = true;
      LUtilise += b;
      LUneFaite = true;
    }
  }
  if (!LUneFaite) {
    for (int32_t c = 0; c < N; ++c) {
      const int32_t b = G.BornerLargeurColonne(c, Proportion(c, LEspace, LTotal));
      G.SetColWidths(c, b);
      LUtilise += b;
    }
  } else {
    LEspace -= LUtilise;
    int64_t LReste = 0;
    for (int32_t c = 0; c < N; ++c)
      if (!LFaites[size_t(c)]) LReste += FLargeursNaturelles[size_t(c)];
    for (int32_t c = 0; c < N; ++c) {
      if (LFaites[size_t(c)]) continue;
      // A column without content keeps its width, which still takes room.
      int32_t b = G.GetColWidths(c);
      if (LReste > 0 && FLargeursNaturelles[size_t(c)] > 0) {
        b = G.BornerLargeurColonne(c, Proportion(c, LEspace, LReste));
        G.SetColWidths(c, b);
      }
      LUtilise += b;
    }
  }
  // What is left goes to the first columns that can take it; the walk stops after the last column.
  int64_t LRestant = GetWidth() - GetLargeurBordures() - LUtilise;
  for (int32_t c = 0; c < N && LRestant > 0; ++c) {
    const auto LCible = static_cast<int32_t>(G.GetColWidths(c) + LRestant);
    const int32_t b = G.BornerLargeurColonne(c, LCible);
    G.SetColWidths(c, b);
    if (b == LCible) break;
    LRestant = LCible - b;
  }
  if (LExterieur) FinMiseAJour();
}

// --- Fixed right columns

int32_t TKVCustomSkinListe::AjouterColonneFixeDroite(std::unique_ptr<TAbstractInfoColonne> AColonne, int32_t ALargeur,
                                                     int32_t ANombreCellulesPied) {
  if (AColonne == nullptr) return -1;
  AColonne->SetGrille(FGrille);
  TColonneFixeDroite c;
  c.InfoColonne = AColonne.get();
  c.FooterCellCnt = std::max(0, ANombreCellulesPied);
  FColonnesDroite.push_back(std::move(c));
  FProprietesDroite.push_back(TypeFixedRightCol{std::move(AColonne), std::max(0, ALargeur), ALargeur <= 0});
  RecalculerDisposition();
  return static_cast<int32_t>(FColonnesDroite.size()) - 1;
}

TAbstractInfoColonne* TKVCustomSkinListe::ColonneFixeDroite(int32_t AIndex) const noexcept {
  return AIndex >= 0 && AIndex < NombreColonnesFixesDroite() ? FProprietesDroite[size_t(AIndex)].InfoColonne.get()
                                                             : nullptr;
}

void TKVCustomSkinListe::SetLargeurColonneFixeDroite(int32_t AIndex, int32_t ALargeur) {
  if (AIndex < 0 || AIndex >= NombreColonnesFixesDroite()) return;
  TypeFixedRightCol& c = FProprietesDroite[size_t(AIndex)];
  c.DefaultColWidth = ALargeur <= 0;
  c.ColWidth = std::max(0, ALargeur);
  RecalculerDisposition();
}

int32_t TKVCustomSkinListe::GetLargeurColonneFixeDroite(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= NombreColonnesFixesDroite()) return 0;
  const TypeFixedRightCol& c = FProprietesDroite[size_t(AIndex)];
  const double LZoom = FGrille->GetFacteurZoom();
  // Like the bottom rows: the default follows the grid's, a width of its own is scaled.
  if (c.DefaultColWidth) return static_cast<int32_t>(std::lround(FGrille->GetDefaultColWidth() * LZoom));
  return EchelleDPI(static_cast<int32_t>(std::lround(c.ColWidth * LZoom)));
}

int32_t TKVCustomSkinListe::GetLargeurColonnesDroite() const {
  int32_t w = 0;
  for (int32_t k = 0; k < NombreColonnesFixesDroite(); ++k)
    if (FProprietesDroite[size_t(k)].InfoColonne) w += GetLargeurColonneFixeDroite(k) + FGrille->GetListLineWidth();
  return w;
}

TPoint TKVCustomSkinListe::OrigineColonnesDroite() const {
  const TRect G = FGrille->GetBoundsRect();
  // The picture's first row is the panel's frame line above the grid.
  return TPoint{G.Right, G.Top - 1};
}

const std::vector<TProprietaireListe::TColonneFixeDroite>* TKVCustomSkinListe::ColonnesFixesDroite() {
  if (FColonnesDroite.empty()) return nullptr;
  // One cell per grid row, and the footer cells after them.
  for (TColonneFixeDroite& c : FColonnesDroite)
    c.Cells.resize(size_t(std::max(0, FGrille->GetRowCount()) + c.FooterCellCnt));
  return &FColonnesDroite;
}

bool TKVCustomSkinListe::EstColonneFixeDroite(int32_t ANumero) {
  return ANumero > 0 && std::ranges::any_of(FColonnesDroite, [ANumero](const TColonneFixeDroite& c) {
           return c.InfoColonne != nullptr && c.InfoColonne->Numero == ANumero;
         });
}

void TKVCustomSkinListe::RendreColonnesDroite() {
  const int32_t LLargeur = GetLargeurColonnesDroite();
  if (FColonnesDroite.empty() || LLargeur <= 0) {
    if (FImageDroite) FImageDroite->SetSize(0, 0);
    return;
  }
  if (!FImageDroite) FImageDroite = std::make_unique<TBitmap>();
  ColonnesFixesDroite();
  TOrvikListe& G = *FGrille;
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  const int32_t LLigneV = D.HorzLineWidth, LLigneH = D.VertLineWidth;
  const int32_t LHautGrille = G.GetHeight();
  const int32_t LHauteur = LHautGrille + 2 + GetHauteurLignesBas();
  const double LRatio = G.devicePixelRatioF();
  if (FImageDroite->GetRatioPixels() != LRatio) FImageDroite->SetRatioPixels(LRatio);
  FImageDroite->SetSize(std::clamp(LLargeur + LLigneV, 0, 65535), std::clamp(LHauteur, 0, 65535));
  TCanvas& C = FImageDroite->Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(G.GetCouleurFond());
  C.FillRect(TRect(0, 0, FImageDroite->GetWidth(), FImageDroite->GetHeight()));
  const int32_t F = G.GetFixedRows();
  const bool LCreation = G.GetRQTOptions().Contient(AvecCreation) && F > 0;
  // The grid rows in view: the fixed ones, then the scrolled ones down to the grid's bottom.
  std::vector<int32_t> LLignes(size_t(std::max(0, F)));
  std::iota(LLignes.begin(), LLignes.end(), 0);
  for (int32_t r = G.GetTopRow(); r < G.GetRowCount(); ++r) {
    if (G.GetRowHeights(r) <= 0) continue;
    if (G.CellRect(0, r, false).Top >= LHautGrille) break;
    LLignes.push_back(r);
  }
  const size_t LPremierHint = FHintsPanneau.size();
  G.SetCollecteHints(&FHintsPanneau);
  bool LPremier = true;
  const auto LFin = SurSortie([&] {
    G.SetCanvasPersonnalise(nullptr);
    G.SetCollecteHints(nullptr);
    if (!LPremier) SurRestaurerPointeurs();
  });
  int32_t x = 0;
  for (int32_t k = 0; k < NombreColonnesFixesDroite(); ++k) {
    TColonneFixeDroite& c = FColonnesDroite[size_t(k)];
    for (TypeFixedCell& p : c.Cells) p = TypeFixedCell();
    TAbstractInfoColonne* d = c.InfoColonne;
    if (d == nullptr) continue;
    const int32_t w = GetLargeurColonneFixeDroite(k);
    auto Cellule = [&](int32_t ALigne, int32_t AHaut, int32_t ABas, TListRQTDrawState AEtat, bool ATitre) {
      const TRect R(x, AHaut, x + w + 2 * LLigneV, ABas + LLigneH);
      C.Pen().SetColor(G.GetLineColor());
      C.Font().Assign(G.Font());
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(G.CouleurFondEtat(AEtat));
      C.Rectangle(R);
      TypeFixedCell& p = c.Cells[size_t(ALigne)];
      p.Rect = TRect(R.Left + LLigneV, R.Top + LLigneH, R.Right - LLigneV, R.Bottom - LLigneH);
      G.SetCanvasPersonnalise(&C);
      C.Brush().SetStyle(bsClear);
      if (ATitre) {
        p.TitleRect = p.Rect;
        d->DessinerFixedRightColTitre(k, ALigne, p.TitleRect, AEtat);
      } else {
        d->DessinerFixedRightCol(k, ALigne, p.Rect, AEtat);
      }
      C.Brush().SetStyle(bsSolid);
      G.SetCanvasPersonnalise(nullptr);
    };
    // A grid row's cell, in the picture one pixel lower than in the grid, between the lines around it.
    for (const int32_t r : LLignes) {
      const TRect L = G.CellRect(G.GetLeftCol(), r, false);
      const int32_t b = std::min(L.Bottom, LHautGrille) + 1;
      if (r < F && !(LCreation && r == F - 1)) {
        Cellule(r, L.Top, b, {TRQTDrawState::gdFixed, TRQTDrawState::gdNotEditable}, true);
      } else if (r >= F) {
        G.PositionnerPointeurs(0, r, LPremier);
        TListRQTDrawState e;
        if (G.EstLigneSelectionnee(static_cast<uint32_t>(r - F + 1))) e = {TRQTDrawState::gdSelected};
        Cellule(r, L.Top, b, e, false);
      }
    }
    // The footer cells beside the bottom rows.
    int32_t y = LHautGrille + 1;
    const int32_t LPied = std::min(c.FooterCellCnt, static_cast<int32_t>(FLignesBas.size()));
    for (int32_t i = 0; i < LPied; ++i) {
      const int32_t h = GetHauteurLigneFixeBas(i);
      Cellule(G.GetRowCount() + i, y, y + h, TListRQTDrawState(), false);
      y += h;
    }
    x += w + LLigneV;
  }
  const TPoint O = OrigineColonnesDroite();
  for (TColonneFixeDroite& c : FColonnesDroite)
    for (TypeFixedCell& p : c.Cells) {
      if (!p.Rect.IsEmpty()) p.Rect.Offset(O.X, O.Y);
      if (!p.TitleRect.IsEmpty()) p.TitleRect.Offset(O.X, O.Y);
    }
  for (size_t i = LPremierHint; i < FHintsPanneau.size(); ++i) FHintsPanneau[i].FRect.Offset(O.X, O.Y);
}

TAbstractInfoColonne* TKVCustomSkinListe::CelluleDroiteSousPoint(TPoint APoint, TListCoord& ACoord) {
  ACoord = TListCoord{-1, -1};
  if (FColonnesDroite.empty() || APoint.X < OrigineColonnesDroite().X) return nullptr;
  for (int32_t k = 0; k < static_cast<int32_t>(FColonnesDroite.size()); ++k) {
    const TColonneFixeDroite& c = FColonnesDroite[size_t(k)];
    for (int32_t j = 0; j < static_cast<int32_t>(c.Cells.size()); ++j)
      if (c.Cells[size_t(j)].Rect.Contains(APoint)) {
        ACoord = TListCoord{k, j};
        return c.InfoColonne;
      }
  }
  return nullptr;
}

// --- In-cell primitives of the fixed parts

TCanvas* TKVCustomSkinListe::CanvasImagePanneau(int32_t AImage) {
  std::unique_ptr<TBitmap>& b = AImage == 1 ? FImageBas : FImageDroite;
  if (AImage != 1 && AImage != 2) return nullptr;
  if (!b) b = std::make_unique<TBitmap>();
  return &b->Canvas();
}

void TKVCustomSkinListe::RafraichirPanneau() {
  // A primitive that drew itself during the panel's own paint is already on the picture.
  if (!FEnPeinturePanneau) update();
}

TDrawControl* TKVCustomSkinListe::ControlePanneauEn(TPoint APoint, bool AInclureDesactives, TPoint& ALocal) {
  for (int32_t i = 0; i < FGrille->NombreControlesDessin(); ++i) {
    TDrawControl* p = FGrille->ControleDessin(i);
    const uint8_t t = FGrille->CibleControle(p);
    if ((t != 2 && t != 3) || !p->GetVisible() || (!p->GetEnabled() && !AInclureDesactives)) continue;
    const TPoint O = t == 2 ? OrigineLignesBas() : OrigineColonnesDroite();
    const TPoint L{APoint.X - O.X, APoint.Y - O.Y};
    if (p->ContientPoint(L)) {
      ALocal = L;
      return p;
    }
  }
  return nullptr;
}

void TKVCustomSkinListe::DessinerControlesPanneau() {
  for (int32_t i = 0; i < FGrille->NombreControlesDessin(); ++i) {
    TDrawControl* p = FGrille->ControleDessin(i);
    const uint8_t t = FGrille->CibleControle(p);
    if ((t != 2 && t != 3) || !p->GetVisible()) continue;
    if (!GetEnabled()) p->SetEnabled(false);
    p->DessinerDansHote();
  }
}

// --- Scale

void TKVCustomSkinListe::ChangeScale(int32_t M, int32_t D) {
  TKVCustomSkinPanel::ChangeScale(M, D);
  if (M == D || D == 0) return;
  for (TypeFixedBottomRow& l : FLignesBas)
    if (!l.DefaultRowHeight) l.RowHeight = EchelleFixe(l.RowHeight, M, D);
  for (TypeFixedRightCol& c : FProprietesDroite)
    if (!c.DefaultColWidth) c.ColWidth = EchelleFixe(c.ColWidth, M, D);
  FAscV->Disposer();
  FAscH->Disposer();
  RecalculerDisposition();
}

// --- The developer tools

class TKVCustomSkinListe::TDebugListe : public TImplemente<TObjetInterfacable, ICommandesDebug, IInfoDebug> {
 public:
  explicit TDebugListe(TKVCustomSkinListe& APanneau) : TImplemente(false), FPanneau(APanneau) {}
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override { return FPanneau.GetCommandesDebug(); }
  std::unique_ptr<TypeDicoDebug> GetInfoDebug() override { return FPanneau.GetInfosDebug(); }

 private:
  TKVCustomSkinListe& FPanneau;
};

bool TKVCustomSkinListe::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == ICommandesDebug::IID || AIID == IInfoDebug::IID) {
    if (!FDebugListe) FDebugListe = TPossede<TObjetInterfacable>(NouveauPossede<TDebugListe>(*this));
    return FDebugListe->QueryInterface(AIID, AObjet) == S_OK;
  }
  return TKVCustomSkinPanel::ChercherInterface(AIID, AObjet);
}

std::unique_ptr<TypeDicoDebug> TKVCustomSkinListe::GetInfosDebug() {
  std::unique_ptr<TypeDicoDebug> r = InfoDebug();
  std::unique_ptr<TypeDicoDebug> g = FGrille->GetInfosDebug();
  r->MergeAndFreeDico(g);
  if (!FLignesBas.empty())
    r->AppendOrSetValueDbg(dgInfos, Format(u"<div>%d FixedBottomRows</div>", static_cast<int32_t>(FLignesBas.size())));
  if (TKVPopupMenu* m = FMenuListe; m != nullptr) {
    if (m->OnInitBeforePopup) m->OnInitBeforePopup(m);
    r->AppendOrSetValueDbg(dgInfosMenu, TKVPopupMenu::MenuEnHtml(m));
  }
  return r;
}

std::unique_ptr<TDbgCommandList> TKVCustomSkinListe::GetCommandesDebug() { return FGrille->GetCommandesDebug(); }
