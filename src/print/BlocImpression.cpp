#include "BlocImpression.h"

TColonnesImprimable::~TColonnesImprimable() = default;

void TBlocImpression::Reset(TCanvas* ACanvas, const TRect& ARect) {
  FCanvas = ACanvas;
  FRect = ARect;
  FTaille = ARect.Size();
  InitPositions();
  FHauteurCellule = FTaille.cy;
  FColonnes.reset();
}

void TBlocImpression::InitPositions() {
  FNumLigneRef = 0;
  FPosLigneRef = 0;
  FReserve = 0;
}

void TBlocImpression::SetHauteurCellule(int32_t AValeur) {
  FHauteurCellule = AValeur == -1 ? FTaille.cy - FReserve - FPosLigneRef : AValeur;
}

int32_t TBlocImpression::GetNbLignesLibres() const {
  if (FHauteurCellule <= 0) return 0;
  return (FTaille.cy - FReserve - FPosLigneRef) / FHauteurCellule;
}

void TBlocImpression::AvancerLigneRef(int32_t ADeltaLignes, bool ANumeroSuit) {
  FPosLigneRef += ADeltaLignes * FHauteurCellule;
  if (ANumeroSuit) FNumLigneRef += ADeltaLignes;
}

TRect TBlocImpression::GetCellulesParNombre(int32_t ANumLigne, int32_t ANumCol, int32_t ANbLignes,
                                            int32_t ANbCols) const {
  TRect R;
  R.Top = FRect.Top + FPosLigneRef + (ANumLigne - FNumLigneRef) * FHauteurCellule;
  R.Bottom = R.Top + ANbLignes * FHauteurCellule;
  if (!FColonnes || (ANumCol == 0 && ANbCols == -1)) {
    R.Left = FRect.Left;
    R.Right = FRect.Right;
    if (!FColonnes) return R;
  }
  R.Left = FRect.Left + FColonnes->PositionColonne(ANumCol);
  R.Right = ANbCols >= 0 ? FRect.Left + FColonnes->PositionColonne(ANumCol + ANbCols) : FRect.Right;
  return R;
}

TRepartiteurBloc::~TRepartiteurBloc() = default;

TSize TRepartiteurBloc::RepartirBlocs(int32_t ANbBlocTotal, bool AOrientation) const {
  struct TypeLigne {
    int32_t Max;
    int32_t Colonnes;
    int32_t Rangees;
  };
  // Portrait: the upper bound of each range of counts and its grid.
  static constexpr TypeLigne LTable[] = {{1, 1, 1},  {2, 1, 2},  {3, 1, 3},  {4, 2, 2},  {6, 2, 3},  {8, 2, 4},
                                         {9, 3, 3},  {10, 2, 5}, {12, 3, 4}, {15, 3, 5}, {16, 4, 4}, {18, 3, 6},
                                         {20, 4, 5}, {25, 5, 5}, {36, 6, 6}, {49, 7, 7}, {64, 8, 8}};
  TSize LGrille{1, 1};
  if (ANbBlocTotal >= 2 && ANbBlocTotal <= 64)
    for (const TypeLigne& L : LTable)
      if (ANbBlocTotal <= L.Max) {
        LGrille = {L.Colonnes, L.Rangees};
        break;
      }
  if (AOrientation) std::swap(LGrille.cx, LGrille.cy);
  return LGrille;
}

TRepartiteurBloc::TypeBytes TRepartiteurBloc::NbExactsPourRepartirBlocs() const {
  return {1, 2, 3, 4, 6, 8, 9, 10, 12, 15, 16, 18, 20, 25, 36, 49, 64};
}

TReservationRectsNumeroPage::TReservationRectsNumeroPage() = default;

TRect TReservationRectsNumeroPage::GetRectPageNumero(int32_t ANumeroPage) const {
  for (const TypeCouple& c : FCouples)
    if (c.NumeroPage == ANumeroPage) return c.Rect;
  return TRect();
}
