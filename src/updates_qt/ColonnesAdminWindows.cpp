#include "ColonnesAdminWindows.h"

#include "controls/CasesHtml.h"
#include "controls/Label.h"

TKVLabel* LibelleAdminWindows(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t AHauteur) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  L->SetParent(AParent);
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
  g->SetEditable(false);
  return g;
}

void DessinerLigneAdminWindows(TGrilleDecouverte* AGrille, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat,
                               const String& ATexte, TColor ACouleur) {
  const int32_t LLigne = ARow - AGrille->GetFixedRows() + 1;
  if (LLigne < 1 || LLigne > AGrille->NombreLignes()) {
    AGrille->FillStdCell(ARect, AEtat);
    return;
  }
  DessinerTexteCellule(AGrille, ARect, ATexte, AEtat, {}, ACouleur);
}

void AjouterColonneTexte(TGrilleDecouverte* AGrille, StringView ANom, const String& ATitre, int32_t ALargeur,
                         std::function<String(int32_t ALigne)> ATexte) {
  AGrille->AjouterColonne(std::make_unique<TInfoColonneAdminWindows>(
      ANom, ATitre, ALargeur,
      [AGrille, ATexte = std::move(ATexte)](int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
        const int32_t LLigne = ARow - AGrille->GetFixedRows() + 1;
        DessinerLigneAdminWindows(AGrille, ARow, ARect, AEtat,
                                  LLigne >= 1 && LLigne <= AGrille->NombreLignes() ? ATexte(LLigne) : String());
      }));
}
