/*
 * Shows the update settings in a modal dialog, built afresh at each run of the command around the
 * application's IClientSvcMaj extension.
 */
#include "ActionMiseAJour.h"

#include "base/DictionnaireExtensions.h"
#include "base/SortieDePortee.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/OutilsFiches.h"
#include "controls/RoutinesFiches.h"
#include "updates/ImplClientSvcMaj.h"
#include "updates_qt/FrameConfigMaj.h"

TAction_MiseAJour::TAction_MiseAJour(TComponent* AOwner) : TAction(AOwner) {
  SetCaption(ChargerRessource(SCmdMiseAJour));
  OnExecute = [this](TComponent*) { Executer(); };
}

void TAction_MiseAJour::Executer() {
  TRef<IClientSvcMaj> LClient = GetExtension<IClientSvcMaj>();
  auto* LFrame = Creer<TFrameConfigMaj>(nullptr);
  auto* LBoite = Creer<TKVBoiteDeDialogueGenerale>(FicheActiveUtilisable(nullptr), TKVBDBoutons{KVBFermer},
                                                   ChargerRessource(STitreFicheConfigMaj), LFrame);
  // Deletes the dialog on a normal return and on an exception alike. Being declared after LClient,
  // it runs before that reference is released, so the client outlasts the dialog that uses it.
  const auto LLiberer = SurSortie([&] { delete LBoite; });
  LFrame->Initialiser(LClient.Get());
  LBoite->AjusterTaille(false);
  LBoite->ShowModal();
}
