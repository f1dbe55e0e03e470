// The login-token annex data: every call between the console and an
// administered server carries the login token (a GUID) obtained at login.
//
// On the console, the manager is bound to the server's token memory: outgoing
// calls take the token from it, and an incoming call puts its token into it for
// the duration of the call (restored afterwards, also when the call raised). On
// a server, it is bound to the sessions manager: outgoing calls take the
// current session's GUID, and an incoming call makes its session current for
// the duration of the call (refused when the session does not exist).
//
// The manager travels as a serialisable object with no field of its own (the
// class name only); read back, it binds itself to the "MemorisationJetonLogin"
// of the reading context (TContexteSerialisationMemorisationJeton, given to the
// server's interlocutor), else to the process-wide IMemorisationJetonLogin
// service. On the wire: the token's 16 bytes in GUID memory layout, nothing for
// notifications ($10), control messages ($100) and requests exempt from
// authentication ($800000).
//
// The token is the bearer of a session: it never goes into traces; the journal
// hears a short digest of it.
#pragma once

#include "communication/GestionDonneesAnnexes.h"
#include "serialization/MetaInfo.h"
#include "users/Droits.h"
#include "users/GestionSessionsUtilisateurs.h"

inline constexpr TChaineRessource SAccesInterditNonAuthentifies{
    u"L'accès est interdit aux utilisateurs non authentifiés."};

// Flags under which no token travels, and the one that turns the session check off.
inline constexpr int32_t CAutorisationsSansJeton = 0x10 | 0x100 | 0x800000;
inline constexpr int32_t CAutorisationSansVerificationSession = 0x20000;

// What a server knows of an account's security; only the operation used here is declared.
struct IGestionSecurisationCompteServeur : IInterface {
  ORVIK_INTERFACE(IGestionSecurisationCompteServeur, IInterface, "{59EB816C-3A10-4683-80D3-A209BC038500}")
  virtual bool EstCompteAuthentifie() = 0;
};

class TGestionDonneesAnnexesJetonsLogin : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
 public:
  explicit TGestionDonneesAnnexesJetonsLogin(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()
  // The console's binding, and a server's (AVerifierSessions: the session's account is checked).
  static TRef<IGestionDonneesAnnexes> CreerPourMemorisation(IMemorisationJetonLogin* AMemorisation);
  static TRef<IGestionDonneesAnnexes> CreerPourSessions(IGestionSessionsUtilisateurs* AGestionSessions,
                                                        bool AVerifierSessions);

  // A null token raises "L'accès est interdit aux utilisateurs non authentifiés." (nothing is sent).
  void EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) override;
  // A null token raises the same.
  void LireDonnees(TRef<ITransactionBackendServices>& ATransaction, IFormatter* AFormateur,
                   int32_t AAutorisations) override;
  // Binds the token memory (context, else the process-wide service: its absence raises).
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;

  IMemorisationJetonLogin* MemorisationJeton() const { return FMemorisationJeton.Get(); }
  IGestionSessionsUtilisateurs* GestionSessions() const { return FGestionSessions.Get(); }

 private:
  friend class TTransactionBackendServicesJetonLogin;
  TRef<IGestionSessionsUtilisateurs> FGestionSessions;
  bool FVerifierSessions = false;
  TRef<IMemorisationJetonLogin> FMemorisationJeton;
};

// The transaction of one incoming call.
class TTransactionBackendServicesJetonLogin : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  TTransactionBackendServicesJetonLogin(TGestionDonneesAnnexesJetonsLogin* AGestion, const TGUID& AJeton,
                                        bool AVerifierSession);
  void Debuter(IJournalInvocationsServices* AJournal) override;
  void Terminer(bool ASucces) override;

 private:
  TRef<IInterface> FGardeGestion;
  TGestionDonneesAnnexesJetonsLogin* FGestion;
  TGUID FJeton;
  bool FVerifierSession;
  TypeContexteSessionCourante FContexteSauve;
};
