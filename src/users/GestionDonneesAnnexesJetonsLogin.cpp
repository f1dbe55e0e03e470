/*
 * Writes and reads the login token that accompanies a call, and swaps the receiving side's context
 * while that call runs. A bound token memory takes precedence over a bound sessions manager.
 * LireDonnees yields a transaction whose Debuter saves the current token or session and installs
 * the received one; Terminer puts the saved one back, so it relies on Debuter having run.
 */
#include "users/GestionDonneesAnnexesJetonsLogin.h"

#include "base/DictionnaireExtensions.h"

TRef<IGestionDonneesAnnexes> TGestionDonneesAnnexesJetonsLogin::CreerPourMemorisation(
    IMemorisationJetonLogin* AMemorisation) {
  TRef<TGestionDonneesAnnexesJetonsLogin> g = NouveauRef<TGestionDonneesAnnexesJetonsLogin>(true);
  g->FMemorisationJeton = TRef(AMemorisation);
  return TRef<IGestionDonneesAnnexes>(g.Get());
}

TRef<IGestionDonneesAnnexes> TGestionDonneesAnnexesJetonsLogin::CreerPourSessions(
    IGestionSessionsUtilisateurs* AGestionSessions, bool AVerifierSessions) {
  TRef<TGestionDonneesAnnexesJetonsLogin> g = NouveauRef<TGestionDonneesAnnexesJetonsLogin>(true);
  g->FGestionSessions = TRef(AGestionSessions);
  g->FVerifierSessions = AVerifierSessions;
  return TRef<IGestionDonneesAnnexes>(g.Get());
}

void TGestionDonneesAnnexesJetonsLogin::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  // The check is a setting of CreerPourSessions that does not travel, so an object read back
  // starts without it.
  FVerifierSessions = false;
  TRef<IInterface> LMemorisation;
  TRef<IContexteSerialisation> LContexte = AFormateur->GetContexte();
  if (LContexte && LContexte->TryGetInterface(CNomContexteMemorisationJetonLogin, LMemorisation))
    FMemorisationJeton = Supports<IMemorisationJetonLogin>(LMemorisation);
  if (!FMemorisationJeton) FMemorisationJeton = GetExtension<IMemorisationJetonLogin>();
}

void TGestionDonneesAnnexesJetonsLogin::EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) {
  // LireDonnees tests the same mask; otherwise it would read 16 bytes that were not written.
  if ((AAutorisations & CAutorisationsSansJeton) != 0) return;
  TGUID LJeton;
  if (FMemorisationJeton)
    LJeton = FMemorisationJeton->GetJeton();
  else if (FGestionSessions)
    LJeton = FGestionSessions->GetContexteSessionCourante().IdSession;
  // LJeton is also null when neither a memory nor a sessions manager is bound.
  if (LJeton.EstNul()) throw Exception(ChargerRessource(SAccesInterditNonAuthentifies));
  AFormateur->EcrireBrut(&LJeton, sizeof LJeton);
}

void TGestionDonneesAnnexesJetonsLogin::LireDonnees(TRef<ITransactionBackendServices>& ATransaction,
                                                    IFormatter* AFormateur, int32_t AAutorisations) {
  // Cleared first, so a call without a token leaves the caller no earlier transaction.
  ATransaction = nullptr;
  if ((AAutorisations & CAutorisationsSansJeton) != 0) return;
  TGUID LJeton;
  AFormateur->LireBrut(&LJeton, sizeof LJeton);
  if (LJeton.EstNul()) throw Exception(ChargerRessource(SAccesInterditNonAuthentifies));
  ATransaction = TRef<ITransactionBackendServices>(NouveauRef<TTransactionBackendServicesJetonLogin>(
      this, LJeton, FVerifierSessions && (AAutorisations & CAutorisationSansVerificationSession) == 0));
}

// The counted FGardeGestion keeps the manager alive for the call; the raw FGestion gives typed
// access to its private bindings.
TTransactionBackendServicesJetonLogin::TTransactionBackendServicesJetonLogin(
    TGestionDonneesAnnexesJetonsLogin* AGestion, const TGUID& AJeton, bool AVerifierSession)
    : TImplemente(true),
      FGardeGestion(static_cast<IGestionDonneesAnnexes*>(AGestion)),
      FGestion(AGestion),
      FJeton(AJeton),
      FVerifierSession(AVerifierSession) {}

void TTransactionBackendServicesJetonLogin::Debuter(IJournalInvocationsServices* AJournal) {
  if (IMemorisationJetonLogin* m = FGestion->FMemorisationJeton.Get()) {
    FContexteSauve.IdSession = m->GetJeton();
    m->MemoriserJeton(FJeton);
    return;
  }
  IGestionSessionsUtilisateurs* g = FGestion->FGestionSessions.Get();
  if (!g) throw Exception(ChargerRessource(SAccesInterditNonAuthentifies));
  FContexteSauve = g->GetContexteSessionCourante();
  // An unknown GUID, or the application session's, raises here before the current session has
  // changed.
  TRef<ISessionUtilisateur> s = g->ActiverSession(FJeton, true);
  if (FVerifierSession) {
    TRef<IGestionSecurisationCompteServeur> LSecurisation;
    if (s->GetExtensions().TryGetExtension(LSecurisation) && !LSecurisation->EstCompteAuthentifie()) {
      // The received session is already current at this point, so the saved context must go back
      // before the refusal.
      g->RestaurerContexteSessionCourante(FContexteSauve);
      throw Exception(ChargerRessource(SAccesInterditNonAuthentifies));
    }
  }
  if (AJournal)
    AJournal->NoterInformation(u"Invocation de service pour la session " +
                               TGestionSessionsUtilisateurs::ResumeIdSession(FJeton));
}

void TTransactionBackendServicesJetonLogin::Terminer(bool) {
  // Tests the bindings in the same order as Debuter, so it undoes the side that was changed;
  // success or failure of the call makes no difference.
  if (IMemorisationJetonLogin* m = FGestion->FMemorisationJeton.Get())
    m->MemoriserJeton(FContexteSauve.IdSession);
  else if (IGestionSessionsUtilisateurs* g = FGestion->FGestionSessions.Get())
    g->RestaurerContexteSessionCourante(FContexteSauve);
}
