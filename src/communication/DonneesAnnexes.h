// Annex data of remote calls: the composites of managers and transactions, and
// the stand-in for the caller's linguistic preferences.
//
// A manager writes its kind of data into every request (`EcrireDonnees`) and,
// on the server, reads it back as a transaction that applies it around the call
// (`LireDonnees`, then `Debuter` / `Terminer`); the interfaces are in
// GestionDonneesAnnexes.h. Managers are serialisable objects: a server hands
// its manager to its clients with its proxies (ServiceProxies.h), and the
// client then writes what the server reads. The composite travels as the
// number of its managers followed by each manager as an object.
//
// The linguistic-preference manager carries the caller's preferred languages
// (base/LanguesUI.h): the serving thread takes them as its own for the
// duration of the call, so the texts it builds are in the caller's language.
// The login-token manager is the users' library's
// (users/GestionDonneesAnnexesJetonsLogin.h).
#pragma once

#include <cstdint>
#include <vector>

#include "communication/GestionDonneesAnnexes.h"
#include "serialization/MetaInfo.h"

// Several transactions as one (self-freeing): started first to last, ended last to first.
class TTransactionBackendServicesComposee final : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  explicit TTransactionBackendServicesComposee(TypeTransactionsBackendServices ATransactions)
      : TImplemente(true), FTransactions(std::move(ATransactions)) {}
  // When one raises, those already started are ended (false), last first, and the exception goes on.
  void Debuter(IJournalInvocationsServices* AJournal) override;
  void Terminer(bool ASucces) override;
  const TypeTransactionsBackendServices& Transactions() const { return FTransactions; }

 private:
  TypeTransactionsBackendServices FTransactions;
};

// Nil entries dropped; none left gives nil, one gives itself, several a composite.
TRef<ITransactionBackendServices> CombinerTransactions(TypeTransactionsBackendServices ATransactions);

// Several managers as one, in order. Travels as the count, then each manager as an object.
class TGestionDonneesAnnexesComposee : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
 public:
  explicit TGestionDonneesAnnexesComposee(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()
  // A self-freeing composite of AGestions.
  static TRef<IGestionDonneesAnnexes> Creer(TypeGestionsDonneesAnnexes AGestions);

  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur,
                   int32_t AAutorisations) override;
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  // A count beyond the stream, or an element that does not give IGestionDonneesAnnexes, raises.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  const TypeGestionsDonneesAnnexes& GetGestions() const { return FGestions; }
  void SetGestions(TypeGestionsDonneesAnnexes AGestions) { FGestions = std::move(AGestions); }
  void Ajouter(TRef<IGestionDonneesAnnexes> AGestion) { FGestions.push_back(std::move(AGestion)); }

 private:
  TypeGestionsDonneesAnnexes FGestions;
};

// Linguistic preferences of the caller: the calling thread's languages with
// their fallbacks (LanguesUIPrefereesAvecRepli), as a 32-bit count and one
// 16-bit value each; nothing for client-server notifications ($10). Read back,
// a transaction sets them as the serving thread's own languages (Debuter) and
// gives the thread its own list back (Terminer). Only the class travels.
class TGestionDonneesAnnexesPreferencesLinguistiques : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
 public:
  explicit TGestionDonneesAnnexesPreferencesLinguistiques(bool AAutoLiberation = false)
      : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()
  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur,
                   int32_t AAutorisations) override;
};

// Declares the annex-data classes that a server may send (composite and preferences).
void DeclarerClassesDonneesAnnexes();
