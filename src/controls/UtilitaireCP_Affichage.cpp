/*
 * Sizes the rows and columns of a grid panel in two passes. The first walks the cells and
 * collects, for each row and column, the largest size asked by a control that covers just one of
 * them, and sets spanning controls aside. The second writes those sizes as absolute values, then
 * applies the spans, which need them in place.
 */
#include "UtilitaireCP_Affichage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/Panneaux.h"

// Subtracts the sizes of the covered items from the span and gives the last one what is left,
// without ever shrinking it. A span of 100 over 30, 40 and 20 leaves 70, then 30, so the last item
// grows to 30. It stops early once one item alone holds the rest.
void TypeSpanAjust::Appliquer(TGridPanel& APanneau, bool AColonnes) const {
  TCellCollection& L = AColonnes ? APanneau.ColumnCollection() : APanneau.RowCollection();
  if (FIndexSpanFin >= L.Count()) return;
  double LReste = FDimSpan;
  for (int32_t i = FIndexSpanDebut; i < FIndexSpanFin; ++i) {
    if (L.Items(i).Value >= LReste) return;
    LReste = std::nearbyint(LReste - L.Items(i).Value);
  }
  TCellItem& LDernier = L.Items(FIndexSpanFin);
  LDernier.Value = std::max(LDernier.Value, LReste);
}

void AjusterGridPanel(TGridPanel* APanneau) {
  if (APanneau == nullptr || !APanneau->GetVisible()) return;
  TCellCollection& LColonnes = APanneau->ColumnCollection();
  TCellCollection& LLignes = APanneau->RowCollection();
  const int32_t NC = LColonnes.Count(), NL = LLignes.Count();
  std::vector<int32_t> LTaillesColonnes(static_cast<size_t>(NC), 0), LTaillesLignes(static_cast<size_t>(NL), 0);
  std::vector<TypeSpanAjust> LSpansLignes, LSpansColonnes;
  const TAlign A = APanneau->GetAlign();
  const bool LargeurImposee = A == alTop || A == alBottom || A == alClient;

  for (int32_t c = 0; c < NC; ++c) {
    for (int32_t r = 0; r < NL; ++r) {
      TControlItem* I = APanneau->ControlCollection().ControlItems(c, r);
      // Handles an item at its origin cell alone, so a spanning control is not measured again in
      // the other cells it covers.
      if (I == nullptr || I->Column != c || I->Row != r || I->Control == nullptr) continue;
      TControl* C = I->Control;
      const TAlign LAlign = C->GetAlign();
      C->SetAlign(alNone);
      const bool LMarges = C->GetAlignWithMargins() && C->GetParent() != nullptr;
      const TMargins& m = C->GetMargins();
      const int32_t h = C->GetExplicitHeight() + (LMarges ? m.Top + m.Bottom : 0);
      if (I->RowSpan <= 1)
        LTaillesLignes[static_cast<size_t>(r)] = std::max(LTaillesLignes[static_cast<size_t>(r)], h);
      else
        LSpansLignes.push_back({r, r + I->RowSpan - 1, h});
      // When the alignment imposes the width, the last column keeps its own style and value, and
      // spans ending in it ask for nothing.
      if (!(LargeurImposee && c == NC - 1)) {
        const int32_t w = C->GetExplicitWidth() + (LMarges ? m.Left + m.Right : 0);
        if (I->ColumnSpan <= 1)
          LTaillesColonnes[static_cast<size_t>(c)] = std::max(LTaillesColonnes[static_cast<size_t>(c)], w);
        else if (!(LargeurImposee && c + I->ColumnSpan == NC))
          LSpansColonnes.push_back({c, c + I->ColumnSpan - 1, w});
      }
      C->SetAlign(LAlign);
    }
  }

  int32_t LHauteur = 0;
  LLignes.BeginUpdate();
  for (int32_t r = 0; r < NL; ++r) {
    LLignes.Items(r).SizeStyle = ssAbsolute;
    LLignes.Items(r).Value = LTaillesLignes[static_cast<size_t>(r)];
    LHauteur += LTaillesLignes[static_cast<size_t>(r)];
  }
  for (const TypeSpanAjust& S : LSpansLignes) S.Appliquer(*APanneau, false);
  LLignes.EndUpdate();

  int32_t LLargeur = 0;
  LColonnes.BeginUpdate();
  for (int32_t c = 0; c < NC; ++c) {
    if (LargeurImposee && c == NC - 1) continue;
    LColonnes.Items(c).SizeStyle = ssAbsolute;
    LColonnes.Items(c).Value = LTaillesColonnes[static_cast<size_t>(c)];
    LLargeur += LTaillesColonnes[static_cast<size_t>(c)];
  }
  for (const TypeSpanAjust& S : LSpansColonnes) S.Appliquer(*APanneau, true);
  LColonnes.EndUpdate();

  APanneau->SetClientHeight(LHauteur);
  if (!LargeurImposee) APanneau->SetClientWidth(LLargeur);
}
