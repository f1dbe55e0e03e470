#include "communication/Callbacks.h"

void TAbonneReponseCallback::TraiterReponse(int32_t AIndiceMethode, IContexteSerialisation* AContexteSerialisation,
                                            TVueOctets AParametres, int32_t AAutorisations) {
  if (!FProxy) return;
  std::shared_ptr<TProxyServeur> LProxy = FProxy;
  LProxy->InvoquerMethode(AIndiceMethode, AParametres, AAutorisations, AContexteSerialisation);
}

void TAbonneReponseCallback::Terminer(bool AErreur, const String& AMessage) {
  if (!FProxy) return;
  std::shared_ptr<TProxyServeur> LProxy = std::move(FProxy);
  if (TRef<INotificationFinCallback> n = Supports<INotificationFinCallback>(LProxy->Service()))
    n->SurFinCallback(AErreur, AMessage);
}

TRef<IInterlocuteur> InterlocuteurDuContexte(IFormatter* AFormateur) {
  TRef<IContexteSerialisation> LContexte = AFormateur->GetContexte();
  TRef<IInterface> LInterlocuteur;
  if (LContexte) LContexte->TryGetInterface(u"Interlocuteur", LInterlocuteur);
  TRef<IInterlocuteur> r = Supports<IInterlocuteur>(LInterlocuteur);
  if (!r) throw EInvocationRefusee(u"Un callback ne voyage qu'entre deux interlocuteurs."_s);
  return r;
}

void TSerialisateurParametreCallbackBase::EcrireCallback(IInterface* AValeur,
                                                         const TDispatcheurServiceInvocable& ADispatcheur,
                                                         IFormatter* AFormateur) {
  if (AValeur == nullptr) {
    AFormateur->EcrireInteger(0);
    return;
  }
  TRef<IInterlocuteur> LInterlocuteur = InterlocuteurDuContexte(AFormateur);
  auto LProxy = std::make_shared<TProxyServeur>(ADispatcheur, TRef<IInterface>(AValeur));
  TRef<TAbonneReponseCallback> LAbonne(NouveauRef<TAbonneReponseCallback>(std::move(LProxy)));
  AFormateur->EcrireInteger(LInterlocuteur->GetGestionnaireReponses()->Enregistrer(LAbonne.Get()));
}

TRef<IInterface> TSerialisateurParametreCallbackBase::LireCallback(const TDispatcheurServiceInvocable& ADispatcheur,
                                                                   IFormatter* AFormateur) {
  const int32_t LId = AFormateur->LireInteger();
  if (LId == 0) return nullptr;
  TRef<IInterlocuteur> LInterlocuteur = InterlocuteurDuContexte(AFormateur);
  TRef<IFabriqueInvocateursInterlocuteurs> LFabrique = LInterlocuteur->GetFabriqueInvocateurs();
  if (!LFabrique) throw EInvocationRefusee(u"L'interlocuteur n'a pas de fabrique d'invocateurs."_s);
  TRef<IInvocateurService> LInvocateur =
      LFabrique->CreerInvocateur(LInterlocuteur.Get(), LInterlocuteur->GetIdAppelant(), LId,
                                 ADispatcheur.InfoService().AutorisationsSpeciales | AutorisationCallback);
  return ADispatcheur.CreerProxyClient(std::make_shared<TInvocateurPourService>(std::move(LInvocateur), true));
}
