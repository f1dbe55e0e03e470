/*
 * Builds the small controls that the administration lists and dialogs share, and draws the text
 * cells of their grids. AjouterColonneTexte turns a function giving a line's text into a column,
 * whose cells are painted by DessinerLigneAdminWindows. Data lines are numbered from 1 below the
 * fixed rows, and both functions test that range before using a line.
 */
#include "ColonnesAdminWindows.h"

#include <algorithm>

#include "controls/CasesHtml.h"
#include "controls/Label.h"

TKVLabel* LibelleAdminWindows(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t AHauteur) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  L->SetParent(AParent);
  // Automatic sizing is turned off before the height is set, so the label keeps the height asked
  // and longer text wraps inside it.
  L->SetAutoSize(false);
  L->SetWordWrap(true);
  L->SetHeight(AHauteur);
  L->SetAlign(AAlign);
  return L;
}

TKVCheckBox* CaseAdminWindows(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y) {
  auto* C = Creer<TKVCheckBox>(AParent);
  C->SetName(ANom);
  C->SetParent(AParent);
  C->SetCaption(ACaption);
  C->SetBounds(X, Y, 200, 20);
  return C;
}

void AvecMargesDialogue(TControl* AControle) {
  AControle->SetAlignWithMargins(true);
  AControle->SetMargins(TMargins{8, 6, 8, 2});
}

TGrilleDecouverte* GrilleAdminWindows(TWinControl* AParent, StringView ANom) {
  auto* g = Creer<TGrilleDecouverte>(AParent);
  g->SetName(ANom);
  g->SetParent(AParent);
  g->SetAlign(alClient);
  g->Tailles().SetEditable(false);
  return g;
}

void DessinerLigneAdminWindows(TGrilleDecouverte* AGrille, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat,
                               const String& ATexte, TColor ACouleur, TAlignment AAlignement, TColor AFond) {
  const int32_t LLigne = ARow - AGrille->Tailles().GetFixedRows() + 1;
  AGrille->Peintres().FillStdCell(ARect, AEtat);
  if (LLigne < 1 || LLigne > AGrille->NombreLignes()) return;
  // A selected row keeps the background just painted, so the selection stays visible over coloured
  // lines.
  if (AFond != clNone && !AEtat.Contient(TRQTDrawState::gdSelected)) {
    if (TCanvas* c = AGrille->GetCanvasDessin()) {
      c->Brush().SetColor(AFond);
      c->FillRect(ARect);
    }
    // A light background of its own keeps dark text in either theme (a near black: 0 reads as the default).
    if (ACouleur == clNone) ACouleur = 0x202020;
  }
  // One line of the cell per line of the text.
  const int32_t LMarge = AGrille->Mesures().ZoomerAuDPI(5) - AGrille->Mesures().MargeTexte();
  // The minimum of 1 makes the loop below advance even if the row height is 0.
  const int32_t LHauteur = std::max(1, AGrille->Tailles().GetDefaultRowHeight());
  TRect R = ARect;
  R.Left += LMarge;
  // Centred text loses the same width on both sides, which keeps it in the middle of the cell;
  // other alignments keep the full right edge.
  R.Right -= AAlignement == taCenter ? LMarge : 0;
  R.Top += AGrille->Mesures().ZoomerAuDPI(2);
  // For "A\r\nBC" (5 characters), the first pass finds the break at 1, draws "A" and moves p to 3;
  // the second finds none, draws "BC" and sets p to 7, which ends the loop. Testing p <= size
  // gives an empty text one empty line. Lines below the cell's bottom are skipped and the last one
  // is cut to fit.
  for (size_t p = 0; p <= ATexte.size() && R.Top < ARect.Bottom;) {
    size_t q = ATexte.find(u"\r\n", p);
    if (q == String::npos) q = ATexte.size();
    TRect L = R;
    L.Bottom = std::min(R.Top + LHauteur, ARect.Bottom);
    AGrille->Peintres().DrawStdCell(L, ATexte.substr(p, q - p), AEtat, AAlignement, {}, ACouleur, bsClear);
    R.Top += LHauteur;
    p = q + 2;
  }
}

void AjouterColonneTexte(TGrilleDecouverte* AGrille, StringView ANom, const String& ATitre, int32_t ALargeur,
                         std::function<String(int32_t ALigne)> ATexte) {
  AGrille->TablesColonnes().AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(
      ANom, ATitre, ALargeur,
      [AGrille, ATexte = std::move(ATexte)](int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
        const int32_t LLigne = ARow - AGrille->Tailles().GetFixedRows() + 1;
        DessinerLigneAdminWindows(AGrille, ARow, ARect, AEtat,
                                  LLigne >= 1 && LLigne <= AGrille->NombreLignes() ? ATexte(LLigne) : String());
      }));
}
