/*
 * Walks a control tree from a parent downwards and gives the controls it reaches the same enabled
 * state.
 */
#include "TransmetteurActivation.h"

#include <algorithm>

void TKVTransmetteurActivation::MAJActivationDesDescandants(bool AActivation) {
  TransmettreActivation(FParent, AActivation, {});
  if (AActivation && FSurActivation) FSurActivation(FParent);
}

void TKVTransmetteurActivation::TransmettreActivation(TControl* AControl, bool AActivation,
                                                      const std::vector<TControl*>& AControlsAIgnorer) {
  auto* LConteneur = dynamic_cast<TWinControl*>(AControl);
  // Also ends the walk for a null control, such as the parent after OublierParent.
  if (LConteneur == nullptr) return;
  for (TControl* C : LConteneur->ListeControles()) {
    // An ignored control keeps its state, and the walk does not enter it.
    if (std::find(AControlsAIgnorer.begin(), AControlsAIgnorer.end(), C) != AControlsAIgnorer.end()) continue;
    C->SetEnabled(AActivation);
    if (!InterfaceDe<ITransmetteurActivable>(C)) TransmettreActivation(C, AActivation, AControlsAIgnorer);
  }
}
