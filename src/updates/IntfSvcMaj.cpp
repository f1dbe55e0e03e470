#include "IntfSvcMaj.h"

#include "ErreursSvcMaj.h"
#include "EvenementsSvcMaj.h"
#include "communication/ServiceProxies.h"

void DemarrerSvcMaj() {
  static bool LFait = false;
  if (LFait) return;
  LFait = true;
  DeclarerErreursSvcMaj();
  DeclarerEvenementsSvcMaj();
  EnregistrerInterfaceInvocable(Dispatcheur_IServiceSvcMaj());
  EnregistrerInterfaceInvocable(Dispatcheur_IServiceSvcMajMajeure());
  EnregistrerInterfaceInvocable(Dispatcheur_INotifClientSvcMaj());
  EnregistrerInterfaceInvocable(Dispatcheur_IServiceClientSvcMaj());
}
