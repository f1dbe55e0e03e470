// The grid's title merges (grid_qt/FusionsTitresListe.h): the groups of title
// cells, their texts and the rectangle a merged title cell covers.
#include "grid_qt/FusionsTitresListe.h"

#include <algorithm>
#include <vector>

#include "base/Format.h"
#include "grid_qt/OrvikListe.h"

// The row comes first as plain digits, so the first "##" always ends it and two different pairs
// cannot share a key: row 0 of "Debit" gives "0##Debit".
String TFusionsTitresListe::CleFusionTitre(int32_t ARow, const String& ANom) { return Format(u"%d##%s", ARow, ANom); }

void TFusionsTitresListe::DefinirFusionTitre(const String& ANom, uint32_t AGroupe, int32_t ARow) {
  FActif = true;
  // Group 0 is stored, not erased; GetFusionTitre answers 0 for it just as for a missing key.
  FGroupes[CleFusionTitre(ARow, ANom)] = AGroupe;
  FGrille.TablesColonnes().RafraichirColonnes();
}

uint32_t TFusionsTitresListe::GetFusionTitre(const String& ANom, int32_t ARow) const {
  auto it = FGroupes.find(CleFusionTitre(ARow, ANom));
  return it == FGroupes.end() ? 0 : it->second;
}

void TFusionsTitresListe::DefinirTexteFusion(int32_t AGroupe, const String& ATexte) { FTextes[AGroupe] = ATexte; }

// ATexte is left as it was when the answer is false, and group 0 has no text even if one was
// stored under 0.
bool TFusionsTitresListe::TexteFusion(uint32_t AGroupe, String& ATexte) const {
  if (AGroupe == 0) return false;
  auto it = FTextes.find(static_cast<int32_t>(AGroupe));
  if (it == FTextes.end()) return false;
  ATexte = it->second;
  return true;
}

uint32_t TFusionsTitresListe::RectFusionTitre(const String& ANom, int32_t ACol, TRect& ARect, int32_t ARow, bool AForce,
                                              bool AVisibleOnly) {
  if (!FActif) return 0;
  TOrvikListe& G = FGrille;
  TDrawInfoListe LInfo;
  G.FGeometrie.CalcFixedInfo(LInfo, 0);
  const uint32_t g = GetFusionTitre(ANom, ARow);
  if (g != 0) {
    // Display positions count from 1 and widths from 0, hence p - 1. The walk stops at the first
    // neighbour outside the group, so the same number beyond a gap is not joined.
    for (int32_t p = ACol - 1; p >= 1; --p) {
      const TAbstractInfoColonne* c = G.TablesColonnes().GetColonneAffichee(p);
      if (c == nullptr || GetFusionTitre(c->Nom, ARow) != g) break;
      ARect.Left -= G.FTailles.GetColWidths(p - 1) + LInfo.HorzLineWidth;
    }
    // Widening left may run under the fixed columns. Two of them, 50 and 70 wide with lines of 1,
    // put the limit at 122, and a Left of -30 becomes 122.
    if (ACol > G.FTailles.GetFixedCols()) {
      int32_t LBordFixe = G.FTailles.GetFixedCols() * LInfo.HorzLineWidth;
      for (int32_t n = 1; n <= G.FTailles.GetFixedCols(); ++n)
        if (const TAbstractInfoColonne* c = G.TablesColonnes().ColonneParNumero(n)) LBordFixe += c->Largeur;
      ARect.Left = std::max(ARect.Left, LBordFixe);
    }
    const int32_t LFin = AVisibleOnly ? G.TablesColonnes().NombreColonnesVisibles() : G.FTailles.GetColCount();
    for (int32_t p = ACol + 1; p <= LFin; ++p) {
      const TAbstractInfoColonne* c = G.TablesColonnes().GetColonneAffichee(p);
      if (c == nullptr || GetFusionTitre(c->Nom, ARow) != g) break;
      ARect.Right += G.FTailles.GetColWidths(p - 1) + LInfo.HorzLineWidth;
    }
    return g;
  }
  // No group on this row: the cell may span the title rows where the column has none.
  const int32_t LDerniereTitre =
      G.FTailles.GetFixedRows() - 1 - (G.FTailles.GetRQTOptions().Contient(AvecCreation) ? 1 : 0);
  std::vector<int32_t> LRangees;
  for (int32_t r = 0; r <= LDerniereTitre; ++r)
    if (GetFusionTitre(ANom, r) != 0) LRangees.push_back(r);
  if (!AForce && !LRangees.empty()) return 0;
  // True for an empty list too, and the cell then rises to row 0. With a group on row 0 only and
  // ARow 2, LHaut is 1 and only row 1 is added.
  if (std::all_of(LRangees.begin(), LRangees.end(), [ARow](int32_t r) { return r < ARow; })) {
    const int32_t LHaut = LRangees.empty() ? 0 : LRangees.back() + 1;
    for (int32_t r = ARow - 1; r >= LHaut; --r) ARect.Top -= G.FTailles.GetRowHeights(r) + LInfo.VertLineWidth;
  }
  for (int32_t r = ARow + 1; r <= LDerniereTitre; ++r)
    ARect.Bottom += G.FTailles.GetRowHeights(r) + LInfo.VertLineWidth;
  // ARect may have grown although the result is 0.
  return 0;
}
