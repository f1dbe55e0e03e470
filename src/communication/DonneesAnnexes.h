// Annex data of remote calls: composites of managers and transactions, and the
// stand-ins of the two kinds the calls carry today, the login token and the
// caller's linguistic preferences.
//
// A manager writes its kind of data into every request (`EcrireDonnees`) and,
// on the server, reads it back as a transaction that applies it around the call
// (`LireDonnees`, then `Debuter` / `Terminer`). The login-token and
// linguistic-preference managers here are the doubles that the users' and the
// translation subsystems will replace: they follow the wire rules of those
// subsystems and make the applied values visible to the code of the call
// (`JetonLoginDeLAppel`, `PreferencesLinguistiquesDeLAppel`, per thread).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Guid.h"
#include "communication/Invocation.h"

// Several transactions as one: started first to last, ended last to first.
class TTransactionBackendServicesComposee final : public TTransactionDonneesAnnexes {
 public:
  explicit TTransactionBackendServicesComposee(std::vector<std::unique_ptr<TTransactionDonneesAnnexes>> ATransactions)
      : FTransactions(std::move(ATransactions)) {}
  // When one raises, those already started are ended (false), last first, and the exception goes on.
  void Debuter() override;
  void Terminer(bool ASucces) override;

 private:
  std::vector<std::unique_ptr<TTransactionDonneesAnnexes>> FTransactions;
};

// Nil entries dropped; none left gives nil, one gives itself, several a composite.
std::unique_ptr<TTransactionDonneesAnnexes> CombinerTransactions(
    std::vector<std::unique_ptr<TTransactionDonneesAnnexes>> ATransactions);

// Several managers as one, in order.
class TGestionDonneesAnnexesComposee final : public TGestionDonneesAnnexes {
 public:
  explicit TGestionDonneesAnnexesComposee(std::vector<std::shared_ptr<TGestionDonneesAnnexes>> AGestions = {})
      : FGestions(std::move(AGestions)) {}
  void Ajouter(std::shared_ptr<TGestionDonneesAnnexes> AGestion) { FGestions.push_back(std::move(AGestion)); }
  std::unique_ptr<TTransactionDonneesAnnexes> LireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;

 private:
  std::vector<std::shared_ptr<TGestionDonneesAnnexes>> FGestions;
};

// Login token. Nothing travels for control messages ($100), requests exempt from
// authentication ($800000) and client-server notifications ($10); otherwise the
// token (a GUID), and a null one is refused: "L'accès est interdit aux
// utilisateurs non authentifiés.".
class TGestionDonneesAnnexesJetonsLogin final : public TGestionDonneesAnnexes {
 public:
  std::unique_ptr<TTransactionDonneesAnnexes> LireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  // The current user's token on the calling side (null: nobody is logged in).
  TGUID Jeton;
};
// The token applied to the call running on this thread (null outside a call).
TGUID JetonLoginDeLAppel();

// Linguistic preferences of the caller: a 32-bit count and one 16-bit value
// each; nothing for client-server notifications ($10).
class TGestionDonneesAnnexesPreferencesLinguistiques final : public TGestionDonneesAnnexes {
 public:
  std::unique_ptr<TTransactionDonneesAnnexes> LireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  // The caller's preferences (language identifiers, most wanted first).
  std::vector<uint16_t> Preferences;
};
// The preferences applied to the call running on this thread (empty outside a call).
const std::vector<uint16_t>& PreferencesLinguistiquesDeLAppel();
