// The interfaces of annex data and of the invocation journal.
//
// A remote call may carry annex data beside its parameters: ambient context of
// the caller (login token, linguistic preferences) that the callee applies for
// the duration of the call. A manager (`IGestionDonneesAnnexes`) writes its kind
// into every outgoing request and, on the receiving side, reads it back as a
// transaction (`ITransactionBackendServices`) started before the service runs
// and ended after it. The composites and the managers live elsewhere
// (DonneesAnnexes.h, and the users' library for the login token).
//
// The invocation journal (`IJournalInvocationsServices`) hears every request a
// proxy list runs: the invocation before the method runs, the failure after.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/Exceptions.h"
#include "base/Interfaces.h"

struct IFormatter;

struct IJournalInvocationsServices : IInterface {
  ORVIK_INTERFACE(IJournalInvocationsServices, IInterface, "{7812A69C-CBA2-4EAC-B44F-EE8B3F307E04}")
  // Before a method runs (after its service was found).
  virtual void NoterInvocation(const String& ANomService, const String& ANomMethode) = 0;
  // An invocation failed with AException (security check, reading, the method itself).
  virtual void NoterEchec(const Exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                          int32_t AAutorisations) = 0;
  // A free line of the call's context (annex-data transactions write here).
  virtual void NoterInformation(const String& ATexte) = 0;
};

struct ITransactionBackendServices : IInterface {
  ORVIK_INTERFACE(ITransactionBackendServices, IInterface, "{64581BE2-A6FB-4FC4-ADB0-9FC845844877}")
  // Applies the annex data to the call; AJournal is the list's journal (may be nil), passed through.
  virtual void Debuter(IJournalInvocationsServices* AJournal) = 0;
  // Ends the call, restoring what Debuter changed.
  virtual void Terminer(bool ASucces) = 0;
};

struct IGestionDonneesAnnexes : IInterface {
  ORVIK_INTERFACE(IGestionDonneesAnnexes, IInterface, "{92CBCDB6-8F4A-44B7-BB23-2BEBB36FE65E}")
  // Writes this kind of annex data for a request of these authorisations.
  virtual void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) = 0;
  // Reads what EcrireDonnees wrote; ATransaction is the transaction that applies it, or nil.
  virtual void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur,
                           int32_t AAutorisations) = 0;
};

using TypeGestionsDonneesAnnexes = std::vector<TRef<IGestionDonneesAnnexes>>;
using TypeTransactionsBackendServices = std::vector<TRef<ITransactionBackendServices>>;
