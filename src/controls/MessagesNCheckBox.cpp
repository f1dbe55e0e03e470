/*
 * Gives access by name to the check boxes, radio buttons and buttons of a dialog's frame, and
 * closes a dialog after a delay. Changing a text or adding a control goes to the frame first, then
 * refits the parent dialog; changing a checked or enabled state does not refit it. The delay is
 * separate: SetDelai starts a timer whose expiry sets the dialog's result and closes it if it is
 * modal.
 */
#include "MessagesNCheckBox.h"

#include "controls/CasesHtml.h"
#include "controls/SkinPanel.h"

TKVCustomNCheckBox::TKVCustomNCheckBox(TKVCustomBoiteDeDialogue* AParent, TFrameNCheckBox* AFrame)
    : TImplemente(false), FParent(AParent), FFrameNCheck(AFrame) {}

// Called last by its callers, so that the size is worked out with the new content in place.
void TKVCustomNCheckBox::Ajuster() { FParent->AjusterTaille(true); }

void TKVCustomNCheckBox::SetTexte(TypeTexteNCheckBox AQuel, StringView ATexte) {
  FFrameNCheck->SetTexte(AQuel, ATexte);
  Ajuster();
}

void TKVCustomNCheckBox::SetDisplayHTML(bool AValeur) {
  FFrameNCheck->SetDisplayHTML(AValeur);
  Ajuster();
}

bool TKVCustomNCheckBox::GetCheckBoxBasChecked() { return FFrameNCheck->CheckBoxBas()->GetChecked(); }
void TKVCustomNCheckBox::SetCheckBoxBasChecked(bool AValeur) { FFrameNCheck->CheckBoxBas()->SetChecked(AValeur); }
bool TKVCustomNCheckBox::GetCheckBoxBasEnabled() { return FFrameNCheck->CheckBoxBas()->GetEnabled(); }
void TKVCustomNCheckBox::SetCheckBoxBasEnabled(bool AValeur) { FFrameNCheck->CheckBoxBas()->SetEnabled(AValeur); }

bool TKVCustomNCheckBox::GetCheckBoxChecked(StringView ANom) {
  // An unknown name gives null, which both casts turn into null. False therefore means unchecked,
  // unknown, or a control of another type such as a button.
  TControl* C = FFrameNCheck->ControleNomme(ANom);
  if (auto* R = dynamic_cast<TKVRadioButton*>(C); R != nullptr) return R->GetChecked();
  if (auto* K = dynamic_cast<TKVCustomCheckBox*>(C); K != nullptr) return K->GetChecked();
  return false;
}

void TKVCustomNCheckBox::SetCheckBoxChecked(StringView ANom, bool AValeur) {
  // An unknown name, or one that belongs to a plain button, is ignored without an error.
  TControl* C = FFrameNCheck->ControleNomme(ANom);
  if (auto* R = dynamic_cast<TKVRadioButton*>(C); R != nullptr)
    R->SetChecked(AValeur);
  else if (auto* K = dynamic_cast<TKVCustomCheckBox*>(C); K != nullptr)
    K->SetChecked(AValeur);
}

bool TKVCustomNCheckBox::GetCheckBoxEnabled(StringView ANom) {
  TControl* C = FFrameNCheck->ControleNomme(ANom);
  return C != nullptr && C->GetEnabled();
}

void TKVCustomNCheckBox::SetCheckBoxEnabled(StringView ANom, bool AValeur) {
  if (TControl* C = FFrameNCheck->ControleNomme(ANom); C != nullptr) C->SetEnabled(AValeur);
}

TNotifyEvent TKVCustomNCheckBox::GetCheckBoxOnClick(StringView ANom) {
  TControl* C = FFrameNCheck->ControleNomme(ANom);
  // An empty event is returned both for an unknown name and for a control without a handler.
  return C != nullptr ? C->OnClick : TNotifyEvent();
}

void TKVCustomNCheckBox::SetCheckBoxOnClick(StringView ANom, TNotifyEvent AValeur) {
  if (TControl* C = FFrameNCheck->ControleNomme(ANom); C != nullptr) C->OnClick = std::move(AValeur);
}

namespace {

template <class TCase>
TCase* NouvelleCase(TFrameNCheckBox* ACadre, StringView ATexte, bool AChecked, const TNotifyEvent& AOnClick) {
  auto* C = Creer<TCase>(ACadre);
  C->SetParentColor(true);
  SansFondSkin(C);
  C->SetWordWrap(true);
  // The initial state is set before the handler is attached, so adding a box already checked does
  // not call AOnClick.
  C->SetCheckedSansClick(AChecked);
  C->SetCaption(ATexte);
  C->OnClick = AOnClick;
  C->SetTargetHeight(ACadre->GetHeight());
  return C;
}

}  // namespace

void TKVCustomNCheckBox::AjouterUneCheckBox(StringView ATexte, int32_t ANiveau, StringView ANom, int32_t APosition,
                                            bool AChecked, TNotifyEvent AOnClick) {
  auto* C = NouvelleCase<TKVCheckBox>(FFrameNCheck, ATexte, AChecked, AOnClick);
  FFrameNCheck->AjouterControle(C, ANom, ATexte, APosition, ANiveau);
  Ajuster();
}

void TKVCustomNCheckBox::AjouterUnRadioButton(StringView ATexte, int32_t ANiveau, StringView ANom, int32_t APosition,
                                              bool AChecked, TNotifyEvent AOnClick) {
  auto* C = NouvelleCase<TKVRadioButton>(FFrameNCheck, ATexte, AChecked, AOnClick);
  FFrameNCheck->AjouterControle(C, ANom, ATexte, APosition, ANiveau);
  Ajuster();
}

void TKVCustomNCheckBox::AjouterUnBouton(StringView ATitre, StringView ANom, int32_t APosition, TNotifyEvent AOnClick) {
  auto* B = Creer<TButtonChoix>(FFrameNCheck);
  B->SetGroupeAlignementIndex(0);
  B->SetCaption(ATitre);
  B->OnClick = std::move(AOnClick);
  // A button takes no level from the caller: it is added at level 0.
  FFrameNCheck->AjouterControle(B, ANom, ATitre, APosition, 0);
  Ajuster();
}

void TKVSkinBoiteDeDialogueNCheckBox::AfterConstruction() {
  TDialogueNCheckBox::AfterConstruction();
  InitialiserDelai();
}

// --- Delays -----------------------------------------------------------------

TKVCustomDelai::TKVCustomDelai(TKVCustomForm* ADialogue) : TComponent(ADialogue), FDialogue(ADialogue) {}

TKVCustomDelai::~TKVCustomDelai() = default;

// This is the interval asked for, not the time left; 0 means that no timer exists. Expiry does not
// reset it.
int32_t TKVCustomDelai::GetDelai() { return FTimer ? FIntervalle : 0; }

void TKVCustomDelai::SetDelai(int32_t ADelai) {
  if (!FDialogue) return;
  if (ADelai != 0) {
    if (!FTimer) FTimer = CreerMinuterieControle([this] { SurExpiration(); });
    // Stopped first so that the count starts afresh: 5000 followed by 2000 expires 2000 after the
    // second call. The same timer serves again.
    FTimer->Arreter();
    FIntervalle = ADelai;
    FTimer->Demarrer(ADelai);
  } else {
    // Destroying the timer cancels a pending expiry and makes GetDelai answer 0.
    FTimer.reset();
    FIntervalle = 0;
  }
}

void TKVCustomDelai::SurExpiration() {
  if (!FDialogue) return;
  // No button closed it: the clicked button stays KVBAucun (result 0).
  FDialogue->SetModalResult(mrOk);
  // The result is already set when the modal dialog closes. One that is not modal receives the
  // result, but is not closed here.
  if (FDialogue->EstModale()) FDialogue->Close();
}

HRESULT TKVCustomDelai::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IDelai::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IDelai*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  // The output is null on this path, so the caller never reads a stale pointer. IInterface is
  // answered above with the IDelai part, and both identifiers give the same address.
  return E_NOINTERFACE;
}
