// The response manager of an interlocutor: the exchanges that wait for an
// answer, keyed by exchange id.
//
// `Enregistrer` hands out the ids 1, 2, ... 2,147,483,647, then 1 again (0 is
// never handed out: in a request it means that no answer is expected). Adding an
// id still pending after a wrap fails with the dictionary's duplicate-key error.
// The final answer (method index -1), an exception or a cancellation ends an
// exchange: its subscriber hears `Terminer` exactly once, after which the entry
// is gone. Main thread only.
#pragma once

#include <cstdint>
#include <exception>

#include "base/HashMap.h"
#include "base/ObjetInterfacable.h"
#include "communication/VueOctets.h"
#include "serialization/Formateur.h"

// Exchange ids: 0 asks for no answer; each response manager hands out 1, 2, ...
// IdEchangeMax, then 1 again.
inline constexpr int32_t IdEchangeMax = 2147483647;
// The id that follows ADernier (ADernier = 0 at start).
constexpr int32_t IdEchangeSuivant(int32_t ADernier) noexcept {
  return ADernier == IdEchangeMax || ADernier < 0 ? 1 : ADernier + 1;
}

struct IAbonneReponseServiceInvocable : IInterface {
  ORVIK_INTERFACE(IAbonneReponseServiceInvocable, IInterface, "{0F66AA33-B5A6-48C8-8564-EF2C9076DC5E}")
  virtual void TraiterReponse(int32_t AIndiceMethode, IContexteSerialisation* AContexteSerialisation,
                              TVueOctets AParametres, int32_t AAutorisations) = 0;
  // The peer's exception (or an interruption), to be raised in the caller's thread.
  virtual void TraiterException(std::exception_ptr AException) = 0;
  virtual void Terminer(bool AErreur, const String& AMessage) = 0;
};

struct IGestionnaireReponsesServicesInvocables : IInterface {
  ORVIK_INTERFACE(IGestionnaireReponsesServicesInvocables, IInterface, "{CBBD55CE-59C9-4428-91BA-9E91A48FB110}")
  virtual int32_t Enregistrer(IAbonneReponseServiceInvocable* AAbonne) = 0;
  // Index -1: the final answer (ends the exchange); any other index: a callback (keeps it).
  virtual void TraiterReponse(int32_t AId, int32_t AIndiceMethode, IContexteSerialisation* AContexteSerialisation,
                              TVueOctets AParametres, int32_t AAutorisations) = 0;
  virtual void TraiterException(int32_t AId, std::exception_ptr AException) = 0;
  // AId 0: every pending exchange.
  virtual void Annuler(int32_t AId, bool AErreur, const String& AMessage) = 0;
  virtual bool EstVide() = 0;
};

class TGestionnaireReponsesServicesInvocables
    : public TImplemente<TObjetInterfacable, IGestionnaireReponsesServicesInvocables> {
 public:
  TGestionnaireReponsesServicesInvocables() : TImplemente(true) {}
  int32_t Enregistrer(IAbonneReponseServiceInvocable* AAbonne) override;
  void TraiterReponse(int32_t AId, int32_t AIndiceMethode, IContexteSerialisation* AContexteSerialisation,
                      TVueOctets AParametres, int32_t AAutorisations) override;
  void TraiterException(int32_t AId, std::exception_ptr AException) override;
  void Annuler(int32_t AId, bool AErreur, const String& AMessage) override;
  bool EstVide() override { return FAbonnes.Count() == 0; }

  int32_t DernierId() const { return FDernierId; }
  // For tests of the wrap: the next id handed out follows ADernierId.
  void SetDernierId(int32_t ADernierId) { FDernierId = ADernierId; }

 private:
  THashMap<int32_t, TRef<IAbonneReponseServiceInvocable>> FAbonnes;
  int32_t FDernierId = 0;
};
