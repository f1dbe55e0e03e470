#include "communication/GestionnaireReponses.h"

#include <vector>

#include "base/SortieDePortee.h"

int32_t TGestionnaireReponsesServicesInvocables::Enregistrer(IAbonneReponseServiceInvocable* AAbonne) {
  int32_t LId = IdEchangeSuivant(FDernierId);
  // A pending id met again after a wrap: the dictionary's duplicate error, nothing changed.
  if (FAbonnes.ContainsKey(LId)) ErreurDoublon();
  FAbonnes.Add(LId, TRef<IAbonneReponseServiceInvocable>(AAbonne));
  FDernierId = LId;
  return LId;
}

void TGestionnaireReponsesServicesInvocables::TraiterReponse(int32_t AId, int32_t AIndiceMethode,
                                                             IContexteSerialisation* AContexteSerialisation,
                                                             TVueOctets AParametres, int32_t AAutorisations) {
  TRef<IAbonneReponseServiceInvocable> LAbonne;
  if (!FAbonnes.TryGetValue(AId, LAbonne)) return;
  if (AIndiceMethode != -1) {
    // A callback of the pending exchange: the exchange goes on.
    LAbonne->TraiterReponse(AIndiceMethode, AContexteSerialisation, AParametres, AAutorisations);
    return;
  }
  FAbonnes.Remove(AId);
  // The exchange ends once, even when the subscriber fails on the answer.
  auto LTerminer = SurEchec([&] { LAbonne->Terminer(false, String()); });
  LAbonne->TraiterReponse(AIndiceMethode, AContexteSerialisation, AParametres, AAutorisations);
  LTerminer.Abandonner();
  LAbonne->Terminer(false, String());
}

void TGestionnaireReponsesServicesInvocables::TraiterException(int32_t AId, std::exception_ptr AException) {
  TRef<IAbonneReponseServiceInvocable> LAbonne;
  if (!FAbonnes.ExtractValue(AId, LAbonne)) return;  // the exception object goes with AException
  LAbonne->TraiterException(std::move(AException));
  LAbonne->Terminer(false, String());
}

void TGestionnaireReponsesServicesInvocables::Annuler(int32_t AId, bool AErreur, const String& AMessage) {
  if (AId == 0) {
    // Emptied first: an exchange registered by a subscriber while it ends is not lost.
    std::vector<std::pair<int32_t, TRef<IAbonneReponseServiceInvocable>>> LAbonnes = FAbonnes.ToArray();
    FAbonnes.Clear();
    for (auto& [LId, LAbonne] : LAbonnes) LAbonne->Terminer(AErreur, AMessage);
    return;
  }
  TRef<IAbonneReponseServiceInvocable> LAbonne;
  if (FAbonnes.ExtractValue(AId, LAbonne)) LAbonne->Terminer(AErreur, AMessage);
}
