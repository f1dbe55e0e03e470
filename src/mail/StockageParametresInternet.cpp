/*
 * Reads and writes the sender accounts and the SMTP configuration through two replaceable
 * strategies, and numbers the configuration changes it sees. Reads and writes of the configuration
 * made here both end in MettreAJourRevision, which compares with the last counted copy. Sending
 * services are built from one snapshot of the settings, after checks on it. The token refresh runs
 * in a separate service, which VerifierJetonsOAuth polls and the destructor stops, both waiting
 * through the same condition class.
 */
#include "StockageParametresInternet.h"

#include <cstdlib>

#include "base/Exceptions.h"
#include "mail/StrategiesStockageRegistre.h"
#include "mail/StrategiesStockageXcfg.h"

namespace {
// The expiry goes through the calendar clock in the stored form, so a read may move it by a few
// milliseconds: such a drift is not a change of configuration.
constexpr int64_t CDeriveExpirationToleree = 1000;

bool MemeConfigStockee(const TypeConfigSmtp& A, const TypeConfigSmtp& B) {
  // The expiry is compared apart from the rest: a gap of 999 ms is still the same configuration,
  // 1000 ms is a change.
  if (std::llabs(A.ConfigOAuth.ExpirationJetonAcces - B.ConfigOAuth.ExpirationJetonAcces) >= CDeriveExpirationToleree)
    return false;
  TypeConfigSmtp LCopie = A;
  // With the expiry made equal, Equals judges the other fields only.
  LCopie.ConfigOAuth.ExpirationJetonAcces = B.ConfigOAuth.ExpirationJetonAcces;
  return LCopie.Equals(B);
}
}  // namespace

TStockageParametresInternet::TStockageParametresInternet(uint8_t AGenreStockage, uint8_t AOptions,
                                                         IDossierSpecial* ADossierSpecial,
                                                         TSessionClientsHttp* ASessions, IAttente* AAttente,
                                                         IListePersistanceParametresApplicatif* AListePersistance,
                                                         IInfosPorteeStockageParametresMessagerie* APortee,
                                                         std::function<int64_t()> AHorloge)
    : TImplemente(true),
      FGenreStockage(AGenreStockage),
      FOptions(AOptions),
      FPortee(APortee),
      FSessions(ASessions),
      FAttente(AAttente),
      FDossierSpecial(ADossierSpecial),
      FListePersistance(AListePersistance) {
  // Built in the body, not in the initialiser list: the strategy members are declared before
  // FGenreStockage and the pointers that the default strategies are built from, so they would be
  // initialised too early there.
  FStrategieConfig = StrategieConfigParDefaut();
  FStrategieComptes = StrategieComptesParDefaut();
  FServiceActualisation = CreerServiceActualisationJetonsOAuthSmtp(AAttente, std::move(AHorloge));
}

TStockageParametresInternet::~TStockageParametresInternet() {
  // A destructor must not let an exception out. A running refresh is asked to stop and waited for
  // before it is made inactive; the condition gets false because the stop has already been asked.
  SansLever("~TStockageParametresInternet", [&] {
    if (!FServiceActualisation || !FServiceActualisation->GetActif()) return;
    FServiceActualisation->DemanderArret();
    if (FAttente) {
      TRef<IConditionFinDAttente> LCondition =
          NouveauRef<TConditionFinDAttenteMajJetonsOAuthSmtp>(FServiceActualisation.Get(), false);
      FAttente->Attendre(LCondition.Get(), 0);
    }
    FServiceActualisation->SetActif(false);
  });
}

TRef<IStrategieComptesExpediteur> TStockageParametresInternet::StrategieComptesParDefaut() {
  if (FGenreStockage == CStockageRegistre) return NouveauRef<TStrategieComptesExpediteurRegistre>();
  return NouveauRef<TStrategieComptesExpediteurXCFG>(FPortee.Get(), FDossierSpecial.Get(), FListePersistance.Get());
}

TRef<IStrategieConfigSmtp> TStockageParametresInternet::StrategieConfigParDefaut() {
  if (FGenreStockage == CStockageRegistre) return NouveauRef<TStrategieConfigSmtpRegistre>();
  return NouveauRef<TStrategieConfigSMTPXCFG>(FPortee.Get(), FDossierSpecial.Get(), FListePersistance.Get());
}

TypeParametresEmail TStockageParametresInternet::GetParametresEmail() {
  const TypeParametresSmtp LParametres = GetParametresSmtp();
  // The order decides what the caller sees: incomplete settings end in the abort even when the
  // tokens need a refresh too.
  if (LParametres.ParametresIncomplets()) throw EAbort(ChargerRessource(SParametresEnvoiEMailsIncomplets));
  if (LParametres.JetonsOAuthAMettreAJour()) throw Exception(ChargerRessource(SJetonsOAuthAActualiser));
  if (!FGestionnaire) throw Exception(ChargerRessource(SGestionnaireMethodeEnvoiAbsent));
  TypeParametresEmail r;
  FGestionnaire->GetMethodeEnvoi(r.MethodeEnvoiEMail, LParametres);
  FGestionnaire->GetConvertisseur(r.ConvertisseurEMail, LParametres);
  FGestionnaire->GetProtectionEnvoi(r.ProtectionEnvoi, LParametres);
  return r;
}

TypeParametresSmtp TStockageParametresInternet::GetParametresSmtp() {
  TypeParametresSmtp r;
  r.ComptesExpediteur = GetComptesExpediteur();
  r.ConfigSmtp = GetConfigSmtp();
  return r;
}

void TStockageParametresInternet::SetParametresSmtp(const TypeParametresSmtp& AParametres) {
  // Not done through SetComptesExpediteur, which would call the notifier. If this write throws,
  // the configuration is left unwritten.
  FStrategieComptes->Ecrire(AParametres.ComptesExpediteur);
  SetConfigSmtp(AParametres.ConfigSmtp);
}

TypeComptesExpediteur TStockageParametresInternet::GetComptesExpediteur() {
  TypeComptesExpediteur r = FStrategieComptes->Lire();
  // Changes the returned value only, not the stored one. Options 6, for example, contain the flag
  // 4, so the server is ruled out.
  if (FOptions & COptionEnvoiParLePoste) r.EnvoyerSurLeServeur = false;
  return r;
}

void TStockageParametresInternet::SetComptesExpediteur(const TypeComptesExpediteur& AComptes) {
  FStrategieComptes->Ecrire(AComptes);
  // Reached only when the write did not throw.
  if (FNotifieur) FNotifieur->NotifierChangement();
}

TypeConfigSmtp TStockageParametresInternet::GetConfigSmtp() {
  TypeConfigSmtp r = FStrategieConfig->Lire();
  // Counting on reads too lets a change written elsewhere show in the revision at the next read.
  MettreAJourRevision(r);
  return r;
}

void TStockageParametresInternet::SetConfigSmtp(const TypeConfigSmtp& AConfig) {
  FStrategieConfig->Ecrire(AConfig);
  MettreAJourRevision(AConfig);
}

void TStockageParametresInternet::MettreAJourRevision(const TypeConfigSmtp& AConfig) {
  // Revision 0 means that nothing was seen yet, so the first configuration counts even if it
  // equals the defaults. When nothing changed, the reference copy stays as it was: three drifts of
  // 400 ms in the same direction add up to 1200 and do count.
  if (FRevision != 0 && MemeConfigStockee(AConfig, FDerniereConfig)) return;
  ++FRevision;
  FDerniereConfig = AConfig.Dupliquer();
}

void TStockageParametresInternet::SetStrategieComptesExpediteur(IStrategieComptesExpediteur* AStrategie) {
  FStrategieComptes = AStrategie ? TRef<IStrategieComptesExpediteur>(AStrategie) : StrategieComptesParDefaut();
}

void TStockageParametresInternet::SetStrategieConfigSmtp(IStrategieConfigSmtp* AStrategie) {
  FStrategieConfig = AStrategie ? TRef<IStrategieConfigSmtp>(AStrategie) : StrategieConfigParDefaut();
}

TypeEtatJetonsOAuth TStockageParametresInternet::VerifierJetonsOAuth(bool AAttendre) {
  // Holds a reference to this object, so that it cannot be destroyed while the wait below runs.
  TRef<IInterface> LGarde(AsIInterface());
  for (;;) {
    FEtatJetons = FServiceActualisation->VerifierJetons(this, FSessions);
    // Without FAttente there is nothing to wait with, so the running state is returned as it is.
    if (!AAttendre || FEtatJetons != ejoActualisationEnCours || !FAttente) return FEtatJetons;
    // The end of the wait only says that the service is inactive; the next turn of the loop asks
    // it for the resulting state. With true, a stop request during the wait is passed on to the
    // service.
    TRef<IConditionFinDAttente> LCondition =
        NouveauRef<TConditionFinDAttenteMajJetonsOAuthSmtp>(FServiceActualisation.Get(), true);
    FAttente->Attendre(LCondition.Get(), 0);
  }
}

bool TConditionFinDAttenteMajJetonsOAuthSmtp::EstAtteinte(bool AArretDemande, bool) {
  // A stop request does not end the wait by itself: the condition stays unmet until the service
  // has become inactive.
  if (AArretDemande && FArretSurInterruption) {
    FService->DemanderArret();
    FArretSurInterruption = false;
  }
  return !FService->GetActif();
}
