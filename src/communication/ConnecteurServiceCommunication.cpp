#include "ConnecteurServiceCommunication.h"

TConnecteurServiceCommunication::TConnecteurServiceCommunication(bool AAutoLiberation,
                                                                 IPointDAttacheCanauxCommunication* APointDAttache,
                                                                 IAttente* AAttente,
                                                                 IFabriqueInvocateursInterlocuteurs* AFabrique,
                                                                 int32_t AGenre)
    : TImplemente(AAutoLiberation), FAttente(AAttente), FFabrique(AFabrique), FGenre(AGenre) {
  SetPointDAttache(APointDAttache);
}

TConnecteurServiceCommunication::~TConnecteurServiceCommunication() {
  SansLever("~TConnecteurServiceCommunication", [this] { SetPointDAttache(nullptr); });
}

void TConnecteurServiceCommunication::SetPointDAttache(IPointDAttacheCanauxCommunication* APointDAttache) {
  FPointDAttache = TRef(APointDAttache);
  if (FService) {
    TRef<IServiceCommunication> LAncien = FService;
    LAncien->SetActif(false);
    TServicesApplication::Enlever(LAncien.Get());
    FService = nullptr;
  }
  if (!FPointDAttache) return;
  FService = CreerServiceCommunication(FPointDAttache.Get(), FAttente.Get(), true);
  FService->DefinirLimitesCanaux(FLimites);
  FService->DefinirBoucleSurThreadService(FBoucleSurThreadService);
  TServicesApplication::Ajouter(FService.Get(), dsiIdle, psiIndifferent, false);
}

void TConnecteurServiceCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, TBytes& ADonnees, int32_t AIdEchange) {
  if (FService)
    FService->DemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange);
  else
    ADonnees.clear();
}
