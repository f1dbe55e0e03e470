// The two notifiers a sessions manager works with: the life of sessions (new,
// current changed, closed) and the events that impact sessions (a database
// loaded, impersonation sections). Each holds a multiple invoker that calls its
// subscribers in subscription order and goes on past a subscriber that raises.
//
//   LNotifieur->GetInvocateur()->Abonner(LAbonne, false);
//   LNotifieur->GetInvocateur()->Invoquer()->NouvelleSession(LSession);
#pragma once

#include "communication/InvocationMultiple.h"
#include "users/Sessions.gen.h"

struct INotifieurChangementSession : IInterface {
  ORVIK_INTERFACE(INotifieurChangementSession, IInterface, "{7F00CF3C-C63D-4367-BB73-D198B3503666}")
  virtual TRef<IInvocateurMultiple<INotifSession>> GetInvocateur() = 0;
};

struct INotifieurEventImpactantSession : IInterface {
  ORVIK_INTERFACE(INotifieurEventImpactantSession, IInterface, "{BD42DB71-76A4-49D6-A729-2EAE90E3CF8D}")
  virtual TRef<IInvocateurMultiple<INotifImpactSessionsUtilisateur>> GetInvocateur() = 0;
};

class TNotifieurChangementSession : public TImplemente<TObjetInterfacable, INotifieurChangementSession> {
 public:
  TNotifieurChangementSession()
      : TImplemente(true), FInvocateur(TInvocateurMultiple::CreerPourType<INotifSession>(geiPoursuivre)) {}
  TRef<IInvocateurMultiple<INotifSession>> GetInvocateur() override { return FInvocateur; }

 private:
  TRef<IInvocateurMultiple<INotifSession>> FInvocateur;
};

class TNotifieurEventImpactantSession : public TImplemente<TObjetInterfacable, INotifieurEventImpactantSession> {
 public:
  TNotifieurEventImpactantSession()
      : TImplemente(true),
        FInvocateur(TInvocateurMultiple::CreerPourType<INotifImpactSessionsUtilisateur>(geiPoursuivre)) {}
  TRef<IInvocateurMultiple<INotifImpactSessionsUtilisateur>> GetInvocateur() override { return FInvocateur; }

 private:
  TRef<IInvocateurMultiple<INotifImpactSessionsUtilisateur>> FInvocateur;
};
