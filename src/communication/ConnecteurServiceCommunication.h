// The connector of a communication service: binds a service to an end point.
//
// It builds the service on the end point, registers it with the idle
// application services (inactive), rebuilds it when the end point changes
// (the old one is deactivated and unregistered first) and gives the
// interlocutor that runs over the connection what it needs: activation, the
// subscribers, the requests, the invoker factory and the message format number
// (14 for the administered servers, 3 for the update service).
#pragma once

#include <cstdint>

#include "communication/Interlocuteur.h"
#include "communication/ServiceCommunication.h"

struct IConnecteurServiceCommunication : IConnecteurInterlocuteur {
  ORVIK_INTERFACE(IConnecteurServiceCommunication, IConnecteurInterlocuteur, "{0E55A671-575B-4BA6-82D0-55FEBD9D580E}")
  virtual TRef<IPointDAttacheCanauxCommunication> GetPointDAttache() = 0;
  virtual void SetPointDAttache(IPointDAttacheCanauxCommunication* APointDAttache) = 0;
  virtual int32_t GetGenre() = 0;
  // Those of the current service (nil, or nothing done, while there is none).
  virtual TRef<IInvocateurAbonnesServiceCommunication> GetAbonnes() = 0;
  virtual void DemarrerThread() = 0;
  virtual void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes& ADonnees, int32_t AIdEchange) = 0;
  virtual bool DemanderEnvoiPartie(TypeCanal ACanal, TBytes& APartie, int32_t AIdEchange, bool APremiere) = 0;
  virtual bool SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire) = 0;
  virtual void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) = 0;
  virtual void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) = 0;
  // Kept for every service the connector makes (ServiceCommunication.h).
  virtual void DefinirLimitesCanaux(const TypeLimitesCanaux& ALimites) = 0;
  virtual void DefinirBoucleSurThreadService(bool AValeur) = 0;
  virtual void DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) = 0;
};

class TConnecteurServiceCommunication : public TImplemente<TObjetInterfacable, IConnecteurServiceCommunication> {
 public:
  TConnecteurServiceCommunication(bool AAutoLiberation, IPointDAttacheCanauxCommunication* APointDAttache,
                                  IAttente* AAttente, IFabriqueInvocateursInterlocuteurs* AFabrique, int32_t AGenre);
  ~TConnecteurServiceCommunication() override;

  bool GetActif() override { return FService && FService->GetActif(); }
  void SetActif(bool AActif) override {
    if (FService) FService->SetActif(AActif);
  }
  TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return FFabrique; }

  TRef<IPointDAttacheCanauxCommunication> GetPointDAttache() override { return FPointDAttache; }
  void SetPointDAttache(IPointDAttacheCanauxCommunication* APointDAttache) override;
  int32_t GetGenre() override { return FGenre; }
  TRef<IInvocateurAbonnesServiceCommunication> GetAbonnes() override {
    return FService ? FService->GetAbonnes() : nullptr;
  }
  void DemarrerThread() override {
    if (FService) FService->DemarrerThread();
  }
  void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes& ADonnees, int32_t AIdEchange) override;
  bool DemanderEnvoiPartie(TypeCanal ACanal, TBytes& APartie, int32_t AIdEchange, bool APremiere) override {
    return FService && FService->DemanderEnvoiPartie(ACanal, APartie, AIdEchange, APremiere);
  }
  bool SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire) override {
    return FService && FService->SuivreCorpsCanal(ACanal, ASuivi, AInscrire);
  }
  void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) override {
    if (FService) FService->DemanderDiffusionParametre(ACanal, AParametre);
  }
  void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) override {
    if (FService) FService->DemanderFermetureCanal(ACanal, ARaison);
  }
  void DefinirLimitesCanaux(const TypeLimitesCanaux& ALimites) override {
    FLimites = ALimites;
    if (FService) FService->DefinirLimitesCanaux(ALimites);
  }
  void DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) override {
    if (FService) FService->DemanderConfirmationCanal(ACanal, AConfirmation);
  }
  void DefinirBoucleSurThreadService(bool AValeur) override {
    FBoucleSurThreadService = AValeur;
    if (FService) FService->DefinirBoucleSurThreadService(AValeur);
  }

  // The current service (nil without an end point).
  TRef<IServiceCommunication> GetService() const { return FService; }

 private:
  TRef<IPointDAttacheCanauxCommunication> FPointDAttache;
  TRef<IAttente> FAttente;
  TRef<IServiceCommunication> FService;
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  int32_t FGenre;
  TypeLimitesCanaux FLimites;
  // In line where the wait can watch the port (the main loop's, or a
  // TAttenteBloquante that runs the idle services); a thread otherwise.
  bool FBoucleSurThreadService = true;
};
