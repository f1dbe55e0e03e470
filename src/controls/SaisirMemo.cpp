/*
 * Builds the memo dialog in code and runs it modally around one text. SaisirTexteMemo fills the
 * form, fits the bottom panel to the help text, derives the minimum size, then shows it and copies
 * the text back only on mrOk. FormCanResize holds the size rule, and AjusterTailleMinimale turns
 * it into fixed minimums. Both measure the current layout, so captions and panel heights must be
 * settled before they run.
 */
#include "SaisirMemo.h"

#include <QKeyEvent>
#include <functional>

#include "controls/ControlesStandard.h"
#include "controls/Fiche.h"
#include "controls/Label.h"
#include "controls/MemoTexte.h"
#include "controls/SkinPanel.h"
#include "drawing/PontQt.h"

TFicheMemo::TFicheMemo(TComponent* AOwner)
    : TKVSkinForm(AOwner, 1),
      FPanelBas(Creer<TKVSkinPanel>(this)),
      FLabelRetour(Creer<TKVLabel>(this)),
      FBtnAnnule(Creer<TKVButton>(this)),
      FBtnValider(Creer<TKVButton>(this)),
      FPanelTitreEtMemo(Creer<TKVSkinPanel>(this)),
      FPanelTitre(Creer<TKVSkinPanel>(this)),
      FLabelMemo(Creer<TKVLabel>(this)) {
  SetCaption(u"Mémo");
  SetClientWidth(539);
  SetClientHeight(155);
  SetResizeable(true);
  SetMaximiser(false);
  SetMinHeight(100);
  SetMinWidth(100);
  SetKeyPreview(true);
  FPanelBas->SetParent(this);
  FPanelBas->SetAlign(alBottom);
  FPanelBas->SetHeight(55);
  FLabelRetour->SetParent(FPanelBas);
  FLabelRetour->SetBounds(8, 0, 300, 16);
  FLabelRetour->SetAutoSize(true);
  // Has no field of its own: the form owns it, and it is reached later only through its name.
  auto* LBoutons = Creer<TKVSkinPanel>(this);
  LBoutons->SetParent(FPanelBas);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetAlignWithMargins(true);
  LBoutons->SetMargins(TMargins{3, 3, 8, 8});
  LBoutons->SetHeight(22);
  for (TKVButton* B : {FBtnAnnule, FBtnValider}) {
    B->SetParent(LBoutons);
    B->SetAlign(alRight);
    B->SetAlignWithMargins(true);
    B->SetMargins(TMargins{3, 0, 0, 0});
    B->SetBounds(0, 0, 69, 22);
  }
  FBtnValider->SetLeft(0);  // left of "Annuler"
  FBtnAnnule->SetCaption(ChargerRessource(SMemoAnnuler));
  FBtnValider->SetCaption(ChargerRessource(SMemoValider));
  FBtnAnnule->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  FBtnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  FPanelTitreEtMemo->SetParent(this);
  FPanelTitreEtMemo->SetAlign(alClient);
  FPanelTitreEtMemo->SetBorderWidth(8);
  FPanelTitreEtMemo->SetPadding(TMargins{8, 8, 8, 8});
  FPanelTitre->SetParent(FPanelTitreEtMemo);
  FPanelTitre->SetAlign(alTop);
  FPanelTitre->SetHeight(17);
  FLabelMemo->SetParent(FPanelTitre);
  FLabelMemo->SetTop(2);
  FLabelMemo->SetCaption(u"Mémo :");
  // The program's multi-line input (the spell-checking edit once the application installed it).
  FMemoTexte = CreerMemoTexte(this);
  FMemoTexte->SetParent(FPanelTitreEtMemo);
  FMemoTexte->SetAlign(alClient);
  FMemoTexte->SetShowCharCount(false);
  // The QTextEdit inside FMemoTexte, not a second control. Neither field has a value before this
  // block, so nothing earlier in the constructor may lead to FormCanResize or AvantAffichage.
  FMemo = FMemoTexte->Editeur();
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemoTexte->OnKeyDown = std::bind_front(&TFicheMemo::MemoTexteKeyDown, this);
  FLabelRetour->SetCaption(ChargerRessource(SMemoRetourLigne));
  // The names of the form's controls (the developer tools show them).
  const std::pair<TControl*, StringView> LNoms[] = {
      {FPanelBas, u"PanelBas"},     {FLabelRetour, u"LabelRetourALaLigne"},
      {LBoutons, u"PanelBoutons"},  {FBtnAnnule, u"BtnAnnule"},
      {FBtnValider, u"BtnValider"}, {FPanelTitre, u"PanelTitre"},
      {FLabelMemo, u"LabelMemo"},   {FPanelTitreEtMemo, u"PanelTitreEtMemo"},
      {FMemoTexte, u"MemoTexte"}};
  for (const auto& [C, LNom] : LNoms) C->SetName(LNom);
}

// Return and the keypad's Enter count alike. When this does not apply, ATraite is left as it was
// and the editor handles the key itself.
void TFicheMemo::MemoTexteKeyDown(TComponent*, QKeyEvent* AEvenement, bool& ATraite) {
  const bool LEntree = AEvenement->key() == Qt::Key_Return || AEvenement->key() == Qt::Key_Enter;
  if (LEntree && !EntreeRetourLigne && !AEvenement->modifiers().testFlag(Qt::ShiftModifier)) {
    ATraite = true;
    // Goes through the button's own handler, so that Enter and a click end the dialog in the same
    // way.
    FBtnValider->OnClick(FBtnValider);
  }
}

void TFicheMemo::SetLongueurMax(int32_t AValeur) { FMemoTexte->SetMaxLength(AValeur); }

bool TFicheMemo::FormCanResize(int32_t& ANewWidth, int32_t& ANewHeight) {
  FPanelTitre->SetVisible(!FLabelMemo->GetCaption().empty());
  // The form's height less the memo's is what surrounds the memo. With a form of 190 and a memo of
  // 70, 120 surrounds it, so a request for 100 becomes 180.
  ANewHeight = std::max(ANewHeight, GetHeight() - FMemo->height() + 60);
  // Adds the label's right edge, the form's width outside the bottom panel and both borders. A
  // label at 8 that is 320 wide, in a form 16 wider than its panel and with no border, needs 344.
  ANewWidth = std::max(ANewWidth, FLabelRetour->GetLeft() + FLabelRetour->GetWidth() +
                                      (GetWidth() - FPanelBas->GetWidth()) + 2 * FPanelBas->GetBorderWidth());
  // Requests are corrected, never refused.
  return true;
}

void TFicheMemo::AjusterTailleMinimale() {
  // Qt asks no permission before a resize: the form's smallest size carries the rule.
  int32_t LLargeur = 100, LHauteur = 100;
  // Starting from 100 by 100 keeps the constructor's minimums as the floor; the call only raises
  // them.
  FormCanResize(LLargeur, LHauteur);
  SetMinHeight(LHauteur);
  SetMinWidth(LLargeur);
}

void TFicheMemo::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  if (FLabelMemo->GetCaption().empty()) FPanelTitre->SetVisible(false);
  // A read-only memo is disabled and cannot take the focus. "Valider" is disabled along with it,
  // which leaves "Annuler".
  if (FMemo->isEnabled())
    FMemo->setFocus();
  else
    FBtnAnnule->setFocus();
}

bool SaisirTexteMemo(StringView ACaption, StringView ALabel, int32_t ALeft, int32_t ATop, int32_t AMaxLength,
                     String& AText, bool AEditable, StringView AHelpText, bool AEntreeRetourLigne) {
  // The unique_ptr destroys the form on every return path, although the main form is its owner.
  std::unique_ptr<TFicheMemo> LFiche(Creer<TFicheMemo>(FichePrincipale()));
  TFicheMemo* F = LFiche.get();
  // Only the pair 0, 0 asks for centring: a left of 0 with a top of 50 is used as a position.
  if (ALeft != 0 || ATop != 0) {
    F->SetTop(ATop);
    F->SetLeft(ALeft);
  } else {
    F->SetPosition(poMainFormCenter);
  }
  F->MemoTexte()->setEnabled(AEditable);
  F->BtnValider()->SetEnabled(AEditable);
  F->SetCaption(ACaption);
  F->LabelMemo()->SetCaption(ALabel);
  F->Memo()->SetTexte(AText);
  F->SetLongueurMax(AMaxLength);
  // textCursor() returns a copy, so the moved cursor must be set back for typing to start after
  // the existing text.
  QTextCursor c = F->MemoTexte()->textCursor();
  c.movePosition(QTextCursor::End);
  F->MemoTexte()->setTextCursor(c);
  F->EntreeRetourLigne = AEntreeRetourLigne;
  String LAide;
  if (!AHelpText.empty()) {
    LAide = AHelpText;
    F->LabelRetourALaLigne()->Font().SetStyle(TFontStyles{fsItalic});
    // The style was changed through the font reference, so the label is told of it explicitly.
    F->LabelRetourALaLigne()->PoliceModifiee();
  }
  // The Shift + Enter hint is shown only when plain Enter validates, on a line of its own below
  // the caller's help text.
  if (!AEntreeRetourLigne) {
    if (!LAide.empty()) LAide += u"\r\n";
    LAide += ChargerRessource(SMemoRetourLigne);
  }
  F->LabelRetourALaLigne()->SetCaption(LAide);
  // The button row's height of 22 and its margins of 3 and 8, plus the help label: a label 16 high
  // gives 49. It must follow SetCaption, since the label sizes itself to its text.
  F->PanelBas()->SetHeight(22 + 3 + 8 + F->LabelRetourALaLigne()->GetHeight());
  // Comes after the captions and the bottom panel's height, which the minimum size is computed
  // from.
  F->AjusterTailleMinimale();
  if (GPreparationFicheMemo) GPreparationFicheMemo(F);
  if (F->ShowModal() != mrOk) return false;
  AText = F->Memo()->GetTexte();
  return true;
}
