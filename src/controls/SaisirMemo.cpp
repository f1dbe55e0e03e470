#include "SaisirMemo.h"

#include <QKeyEvent>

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
  auto* LTitreEtMemo = Creer<TKVSkinPanel>(this);
  LTitreEtMemo->SetParent(this);
  LTitreEtMemo->SetAlign(alClient);
  LTitreEtMemo->SetBorderWidth(8);
  LTitreEtMemo->SetPadding(TMargins{8, 8, 8, 8});
  FPanelTitre->SetParent(LTitreEtMemo);
  FPanelTitre->SetAlign(alTop);
  FPanelTitre->SetHeight(17);
  FLabelMemo->SetParent(FPanelTitre);
  FLabelMemo->SetTop(2);
  FLabelMemo->SetCaption(u"Mémo :");
  // The program's multi-line input (the spell-checking edit once the application installed it).
  FMemoTexte = CreerMemoTexte(this);
  FMemoTexte->SetParent(LTitreEtMemo);
  FMemoTexte->SetAlign(alClient);
  FMemoTexte->SetShowCharCount(false);
  FMemo = FMemoTexte->Editeur();
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Enter validates unless the caller wants new lines; Shift + Enter always makes one.
  FMemoTexte->OnKeyDown = [this](TComponent*, QKeyEvent* E, bool& ATraite) {
    const bool LEntree = E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter;
    if (LEntree && !EntreeRetourLigne && !E->modifiers().testFlag(Qt::ShiftModifier)) {
      ATraite = true;
      FBtnValider->OnClick(FBtnValider);
    }
  };
  FLabelRetour->SetCaption(ChargerRessource(SMemoRetourLigne));
}

void TFicheMemo::SetLongueurMax(int32_t AValeur) { FMemoTexte->SetMaxLength(AValeur); }

void TFicheMemo::AjusterTailleMinimale() {
  FPanelTitre->SetVisible(!FLabelMemo->GetCaption().empty());
  SetMinHeight(std::max(100, GetHeight() - FMemo->height() + 60));
  SetMinWidth(std::max(100, FLabelRetour->GetLeft() + FLabelRetour->GetWidth() + (GetWidth() - FPanelBas->GetWidth()) +
                                2 * FPanelBas->GetBorderWidth()));
}

void TFicheMemo::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  if (FLabelMemo->GetCaption().empty()) FPanelTitre->SetVisible(false);
  if (FMemo->isEnabled())
    FMemo->setFocus();
  else
    FBtnAnnule->setFocus();
}

bool SaisirTexteMemo(StringView ACaption, StringView ALabel, int32_t ALeft, int32_t ATop, int32_t AMaxLength,
                     String& AText, bool AEditable, StringView AHelpText, bool AEntreeRetourLigne) {
  std::unique_ptr<TFicheMemo> LFiche(Creer<TFicheMemo>(FichePrincipale()));
  TFicheMemo* F = LFiche.get();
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
  QTextCursor c = F->MemoTexte()->textCursor();
  c.movePosition(QTextCursor::End);
  F->MemoTexte()->setTextCursor(c);
  F->EntreeRetourLigne = AEntreeRetourLigne;
  String LAide;
  if (!AHelpText.empty()) {
    LAide = AHelpText;
    F->LabelRetourALaLigne()->Font().SetStyle(TFontStyles{fsItalic});
    F->LabelRetourALaLigne()->PoliceModifiee();
  }
  if (!AEntreeRetourLigne) {
    if (!LAide.empty()) LAide += u"\r\n";
    LAide += ChargerRessource(SMemoRetourLigne);
  }
  F->LabelRetourALaLigne()->SetCaption(LAide);
  F->PanelBas()->SetHeight(22 + 3 + 8 + F->LabelRetourALaLigne()->GetHeight());
  F->AjusterTailleMinimale();
  if (GPreparationFicheMemo) GPreparationFicheMemo(F);
  if (F->ShowModal() != mrOk) return false;
  AText = F->Memo()->GetTexte();
  return true;
}
