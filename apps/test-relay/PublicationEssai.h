// Publishing one of the test relay's services on an interlocutor: its proxy
// list takes the reference (the interface's own pointer, which the interface's
// dispatcher calls) and keeps the service for the interlocutor's life.
#pragma once

#include <memory>

#include "communication/Interlocuteur.h"
#include "communication/Invocation.h"

template <class I>
void PublierServiceEssai(IInterlocuteur* AInterlocuteur, TRef<I> AService) {
  AInterlocuteur->GetListeProxies()->AjouterProxy(
      std::make_shared<TProxyServeur>(DispatcheurDe<I>(), TRef<IInterface>(std::move(AService))));
}
