/*
 * Runs the relay's mail question and opens its social-network page.
 */
#include "ActionsAssistanceAdminServeurMbx.h"

#include "assistance/ReglagesAssistance.h"

void TAAS_ContacterParMailAdminServeurMbx::Execute() {
  const auto& c = OperationsActionsAssistance().CreerCaptureEcran;
  // Captured before any login dialog can cover or change the screen; a refused unlock discards it.
  TRef<IPieceJointeCourrierAssistance> LCapture = c ? c() : nullptr;
  if (!EntiteAssistanceDeverrouillee(FDonneesAdmin)) return;
  LancerQuestionAvecCapture(LCapture);
}

void TAAS_AccederATwitterAdminServeurMbx::Execute() {
  OuvrirAdresseAssistance(ReglageAssistance(CValeurUrlReseauSocial));
}
