/*
 * Declares what travels on the update pipe, once per process: error classes, then event classes,
 * then four invocable interfaces.
 */
#include "IntfSvcMaj.h"

#include "ErreursSvcMaj.h"
#include "EvenementsSvcMaj.h"
#include "communication/ServiceProxies.h"

void DemarrerSvcMaj() {
  static bool LFait = false;
  if (LFait) return;
  // Set before the work, so a nested call, or one after an exception, also returns at once and
  // nothing is declared twice.
  LFait = true;
  DeclarerErreursSvcMaj();
  DeclarerEvenementsSvcMaj();
  AjouterInterfaceInvocable(Dispatcheur_IServiceSvcMaj());
  AjouterInterfaceInvocable(Dispatcheur_IServiceSvcMajMajeure());
  AjouterInterfaceInvocable(Dispatcheur_INotifClientSvcMaj());
  AjouterInterfaceInvocable(Dispatcheur_IServiceClientSvcMaj());
}
