// Support of the invoker tests: a caller's wait that pumps an in-process
// channel, and a connector that hands out an invoker factory.
#pragma once

#include <gtest/gtest.h>

#include "SupportInterlocuteurs.h"
#include "communication/Invocateurs.h"

// Pumps the channel until the wait's condition is met (bounded); an application
// stop can be simulated.
class TAttentePompe : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  explicit TAttentePompe(TCanalEnMemoire*& ACanal) : TImplemente(true), FCanal(ACanal) {}
  void Reveiller(const void*) override {}
  void Attendre(IConditionFinDAttente* ACondition, int64_t) override {
    ++Attentes;
    for (int i = 0; i < 1000; ++i) {
      if (ACondition->EstAtteinte(Arret, false)) return;
      if (FCanal == nullptr || FCanal->Pomper() == 0) break;
    }
    ADD_FAILURE() << "the wait never ended";
    throw Exception(u"attente sans fin"_s);
  }
  bool EnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  bool Arret = false;
  int Attentes = 0;

 private:
  TCanalEnMemoire*& FCanal;
};

class TConnecteurFabrique : public TImplemente<TObjetInterfacable, IConnecteurInterlocuteur> {
 public:
  explicit TConnecteurFabrique(IFabriqueInvocateursInterlocuteurs* AFabrique)
      : TImplemente(true), FFabrique(AFabrique) {}
  bool GetActif() override { return true; }
  void SetActif(bool) override {}
  TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return FFabrique; }

 private:
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
};

// A new interlocutor whose connector hands out AFabrique.
inline TRef<IInterlocuteur> CreerInterlocuteurAvecFabrique(int32_t AFonctions,
                                                           IFabriqueInvocateursInterlocuteurs* AFabrique) {
  TypeCreationInterlocuteur c;
  c.Fonctions = AFonctions;
  c.Connecteur = TRef<IConnecteurInterlocuteur>(NouveauRef<TConnecteurFabrique>(AFabrique));
  return CreerInterlocuteur(c);
}
