// The editing walks of the grid: the column's edit procedure opens an in-cell
// editor, and the key that ended it tells which cell is edited next (on a data
// row, or along the creation line in its own order).
#include <QPointer>

#include "base/SortieDePortee.h"
#include "controls/RoutinesFiches.h"
#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// The edited cell and its rectangle

bool TOrvikListe::EstCelluleEditee(int32_t ACol, int32_t ARow) const noexcept {
  return FEnEdition && FCelluleEditee.X == ACol && FCelluleEditee.Y == ARow;
}

TRect TOrvikListe::RectEdition(int32_t ACol, int32_t ARow, int32_t AMarge) {
  TRect R = CellRect(ACol, ARow);
  TypeInfoCumul T;
  TypeInfosCell LInfos;
  if (InfosCumul(ACol, ARow, T, LInfos) && T.GetLevel() != T.GetLevelMax() && !(FColonneCoche && ACol == 0)) {
    const int32_t LFinBoutons = R.Left + FMesures.FinBoutonsCumul(T);
    if (T.DessinCumul == dcLigne || T.DessinCumul == dcTitre) {
      TDrawInfoListe D;
      CalcDrawInfo(D);
      R = TRect(LFinBoutons, R.Top, D.HorzGridBoundary, R.Bottom);
    } else {
      const int32_t LColonneNiveau = T.CustomColIndex >= 0 ? T.CustomColIndex : T.GetLevel();
      if ((T.DessinCumul == dcLigneCustom || ACol == LColonneNiveau) && LFinBoutons > R.Left && LFinBoutons < R.Right)
        R.Left = LFinBoutons;
    }
  }
  if (AMarge > 0) {
    const int32_t LLigne = std::max(1, FTailleCaractere.cy > 0 ? FTailleCaractere.cy : FZoom.TaillePoliceZoom() * 2);
    if (R.Height() >= LLigne + 2 * AMarge)
      R.Top += AMarge;
    else
      R.Top += (R.Height() - LLigne) / 2;
    R.Left += AMarge;
    R.Right -= AMarge;
    R.Bottom = R.Top + LLigne;
  }
  return R;
}

TRect TOrvikListe::PreparerRectEdition(const TRect& ARect) {
  const TListCoord C = MouseCoord((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2);
  if (C.X < 0 || C.Y < 0) return ARect;
  FRectEditionPrepare = true;
  MesurerCaractere();
  return RectEdition(C.X, C.Y, FMesures.MargeTexte());
}

void TOrvikListe::OuvrirEdition(const TListCoord& ACoord) {
  FEnEdition = true;
  FCelluleEditee = ACoord;
  FRectEdition = RectEdition(ACoord.X, ACoord.Y, 0);
  FListe->SurEditCustomRect(ACoord.X, ACoord.Y, FRectEdition);
  FRectEditionEcran = FRectEdition;
  const QPoint o = mapToGlobal(QPoint(0, 0));
  FRectEditionEcran.Offset(o.x(), o.y());
  Invalidate();
}

void TOrvikListe::AppliquerEdition(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow,
                                   TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {
  TKVPopupMenu* LMenu = FPopupMenu;
  FPopupMenu = nullptr;
  const QPointer<TOrvikListe> LGrille(this);
  const auto LRemettre = SurSortie([&] {
    if (LGrille) {
      FPopupMenu = LMenu;
      Invalidate();
    }
  });
  FSouris.EffacerPointAppui();
  FDocumentsHtml.clear();
  AColonne->AppliquerProcedureEdition(ACol, ARow, AToucheFinale, AContinuerEdition);
}

void TOrvikListe::DessinerCadreEdition(TCanvas& C) {
  if (!FEnEdition || FCelluleEditee.X < 0 || FCelluleEditee.Y < 0) return;
  const int32_t T = std::max(1, static_cast<int32_t>(std::lround(2.0 * GetCurrentPPI() / 96.0)));
  TRect R = FRectEdition;
  const int32_t LHaut = R.Top;
  R.Inflate(T, T);
  if ((FEtatSouris & 4) != 0 || FCelluleEditee.Y <= FFixedRows) R.Top = LHaut;
  R.Left = std::max(R.Left, 0);
  R.Right = std::min(R.Right, GetWidth());
  C.Brush().SetColor(FTeintes.CouleurAccent());
  for (int32_t i = 0; i < T; ++i) {
    C.FrameRect(R);
    R.Inflate(-1, -1);
  }
}

void TOrvikListe::DecalageSuiteEdition(const TListCoord&, TypeToucheDeValidation ATouche, TListCoord& ADecalage) {
  ADecalage = {0, 0};
  if (FRQTOptions.Contient(AvecCreation)) {
    if (ATouche == tvRetour || ATouche == tvTabulationAvant) ADecalage = {1, 0};
    return;
  }
  switch (ATouche) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
      ADecalage = {0, 1};
      break;
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
      ADecalage = {1, 0};
      break;
    case tvFlecheHaut:
    case tvPageHaut:
      ADecalage = {0, -1};
      break;
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
      ADecalage = {-1, 0};
      break;
    case tvAucune:
      break;
  }
}

void TOrvikListe::RendreColonneVisible(const TListCoord& ACoord) {
  if (ACoord.X >= FColCount - 1 || !FOptions.Contient(goColSizing)) return;
  ClampInView(ACoord);
  FListe->RelayoutBarreHorizontale();
}

// ---------------------------------------------------------------------------
// Walks

bool TOrvikListe::EditerUneCellule(const TListCoord& C, TypeToucheDeValidation& ATouche, bool& AContinuer) {
  TAbstractInfoColonne* LColonne = ColonneAffichee(C.X);
  if (LColonne == nullptr) return false;
  OuvrirEdition(C);
  const QPointer<TOrvikListe> LGrille(this);
  const auto LFin = SurSortie([&] {
    if (!LGrille) return;
    FSouris.EffacerPointAppui();
    FCelluleEditee = TListCoord{-1, -1};
    FEnEdition = false;
    FRectEditionPrepare = false;
    if (FListe->NombreLignesFixesBas() > 0 || FListe->ColonnesFixesDroite() != nullptr) FListe->RafraichirPanneau();
  });
  ATouche = tvAucune;
  AContinuer = false;
  AppliquerEdition(LColonne, C.X, C.Y, ATouche, AContinuer);
  return ATouche != tvAucune;
}

TListCoord TOrvikListe::DecalageEdition(const TListCoord& C, TypeToucheDeValidation ATouche) {
  TListCoord d{0, 0};
  if (FListe->AvecSurContinuerEdition())
    FListe->SurContinuerEdition(C, ATouche, d);
  else
    DecalageSuiteEdition(C, ATouche, d);
  return d;
}

bool TOrvikListe::ColonneEditable(int32_t ACol) {
  TAbstractInfoColonne* c = ColonneAffichee(ACol);
  return c != nullptr && c->EditableAvecProcedureEdition();
}

bool TOrvikListe::EditerCellules(const TListCoord& ACoord) {
  if (!FSelection.PeutModifier(ACoord)) return false;
  const QPointer<TOrvikListe> LGrille(this);
  DonnerFocusSiPossible(this);
  const int32_t LGauche = FTopLeft.X;
  RendreColonneVisible(ACoord);
  DemanderModification();
  FEtatSouris = 16;
  bool r = false;
  TListCoord C = ACoord;
  while (LGrille && ColonneEditable(C.X) && isVisible()) {
    MoveCurrent(C.X, C.Y);
    TypeToucheDeValidation LTouche = tvAucune;
    bool LContinuer = false;
    r = EditerUneCellule(C, LTouche, LContinuer) || r;
    if (!LGrille || !LContinuer) break;
    const TListCoord d = DecalageEdition(C, LTouche);
    TListCoord N = C;
    if (d.Y != 0) {
      // Rows count among the shown ones, never into the fixed rows.
      int32_t LReste = std::abs(d.Y);
      const int32_t LPas = d.Y > 0 ? 1 : -1;
      while (LReste > 0) {
        N.Y += LPas;
        if (N.Y < FFixedRows || N.Y >= FRowCount) break;
        if (GetRowHeights(N.Y) > 0) --LReste;
      }
      if (LReste > 0) break;
    } else if (d.X == 0) {
      break;
    }
    if (d.X == 1 || d.X == -1) {
      N.X += d.X;
      while (N.X >= 0 && N.X < FColCount && !ColonneEditable(N.X)) N.X += d.X;
      if (N.X < 0 || N.X >= FColCount) break;
    } else if (d.X != 0) {
      N.X += d.X;
      if (N.X < 0 || N.X >= FColCount || !ColonneEditable(N.X)) break;
    }
    C = N;
    if (FOptions.Contient(goCellSelect)) {
      FSelection.SelectionnerCellule(C);
      ClampInView(C);
    } else {
      FSelection.SelectionnerLigneUnique(C);
      RendreSelectionVisible();
    }
  }
  if (!LGrille) return r;
  FListe->SurTerminerEdition();
  if (FTopLeft.X != LGauche) SetLeftCol(LGauche);
  Invalidate();
  FEtatSouris = 0;
  return r;
}

void TOrvikListe::EditerLigneCreation(int32_t ACol) {
  const int32_t LLigne = FFixedRows - 1;
  if (!FSelection.PeutCreer({ACol, LLigne})) return;
  if (FOrdreEditionCreation.Count() == 0) {
    FSelection.ViderSelectionEtCourant();
    FEtatSouris = 4;
    MoveCurrent(ACol, LLigne);
    Click();
    return;
  }
  const QPointer<TOrvikListe> LGrille(this);
  FEtatSouris = 4;
  for (bool LAutre = true; LAutre && LGrille;) {
    const TListCoord LAvant = FCurrent;
    FSelection.ViderSelectionEtCourant();
    bool LEditee = false;
    for (int32_t p = 0; p >= 0 && p < FOrdreEditionCreation.Count() && LGrille;) {
      const int32_t LNumero = FOrdreEditionCreation[p];
      TAbstractInfoColonne* c = LNumero > 0 ? ColonneParNumero(LNumero) : nullptr;
      if (c == nullptr) break;
      const int32_t LCol = GetRangAffichage(LNumero) - 1;
      if (LCol < 0 || !c->EditableAvecProcedureEdition()) {
        ++p;
        continue;
      }
      MoveCurrent(LCol, LLigne);
      RendreColonneVisible({LCol, LLigne});
      TypeToucheDeValidation LTouche = tvAucune;
      bool LContinuer = false;
      EditerUneCellule({LCol, LLigne}, LTouche, LContinuer);
      LEditee = true;
      if (!LGrille || !LContinuer) break;
      const int32_t d = DecalageEdition({LCol, LLigne}, LTouche).X;
      if (d == 0) break;
      p += d;
    }
    if (!LGrille) return;
    LAutre = LEditee && FListe->SurTerminerCreation();
    TListCoord LRetour = LAvant;
    TGeometrieListe::RestreindreCoord(LRetour, 0, 0, FColCount - 1, FRowCount - 1);
    MoveCurrent(LRetour.X, LRetour.Y);
  }
  if (!LGrille) return;
  FListe->SurTerminerEdition();
  FEtatSouris = 0;
  Invalidate();
}
