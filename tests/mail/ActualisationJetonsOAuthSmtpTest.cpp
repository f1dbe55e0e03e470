// The background refresh of the stored OAuth tokens: the token-state codes, the
// refresh against the loopback identity provider, and the ten-minute and
// permanent blocks of a failed request, on a clock the test moves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "CrochetTemporaire.h"
#include "PairOAuthEssai.h"
#include "SupportStrategiesMemoire.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/StockageParametresInternet.h"

namespace {

// A loopback port that listens and never answers (AEcouter), or that refuses connections.
class TPortJetonEssai {
 public:
  explicit TPortJetonEssai(bool AEcouter) {
    FSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&a), l) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &l) != 0)
      throw std::runtime_error("bind");
    FPort = ntohs(a.sin_port);
    // Bound without listening, the port refuses connections, and no other process can take it meanwhile.
    if (AEcouter) listen(FSocket, 8);
  }
  ~TPortJetonEssai() {
    if (FSocket >= 0) close(FSocket);
  }
  TPortJetonEssai(const TPortJetonEssai&) = delete;
  TPortJetonEssai& operator=(const TPortJetonEssai&) = delete;
  String Url() const { return Utf8VersChaine("http://127.0.0.1:" + std::to_string(FPort) + "/token"); }

 private:
  int FSocket = -1;
  uint16_t FPort = 0;
};

class ActualisationJetonsOAuth : public ::testing::Test {
 protected:
  void Preparer(StringView APointTermJeton, int64_t AExpirationRelative, uint8_t AOptions = COptionEnvoiParLePoste) {
    FStockage = NouveauRef<TStockageParametresInternet>(CStockageFichier, AOptions, nullptr, &FSession, FAttente.Get(),
                                                        nullptr, nullptr, [this] { return FMaintenant; });
    FComptes = NouveauRef<TStrategieComptesMemoire>();
    FConfigs = NouveauRef<TStrategieConfigMemoire>();
    FComptes->Comptes = ComptesCompletsEssai();
    FConfigs->Config = ConfigOAuthEssai(APointTermJeton, FMaintenant + AExpirationRelative);
    FStockage->SetStrategieComptesExpediteur(FComptes.Get());
    FStockage->SetStrategieConfigSmtp(FConfigs.Get());
  }
  void TearDown() override {
    if (FStockage) FStockage->ServiceActualisation()->SetActif(false);
    FStockage = nullptr;
  }
  IServiceOrvikActualisationJetonsOAuthSmtp* Service() const { return FStockage->ServiceActualisation(); }
  TypeEtatJetonsOAuth Verifier() { return Service()->VerifierJetons(FStockage.Get(), &FSession); }
  // Waits for the refresh running (the store's wait runs the service's idle step).
  TypeEtatJetonsOAuth VerifierEnAttendant() { return FStockage->VerifierJetonsOAuth(true); }
  // Waits until no refresh runs (a token still valid does not make the store wait).
  void AttendreFinActualisation() {
    const TRef<TConditionFinDAttenteMajJetonsOAuthSmtp> LCondition =
        NouveauRef<TConditionFinDAttenteMajJetonsOAuthSmtp>(Service(), false);
    FAttente->Attendre(LCondition.Get(), 0);
  }
  size_t NombreRequetesJeton(essai_oauth::TPairOAuth& APair) {
    const String j = APair.Journal();
    size_t n = 0;
    for (size_t p = 0; (p = j.find(u"\"chemin\": \"/token\"", p)) != String::npos; ++p) ++n;
    return n;
  }

  int64_t FMaintenant = 50'000'000'000;
  TSessionClientsHttp FSession{{u"Essai/1.0", {CAccesSansProxy, {}, {}}}};
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(true);
  TRef<TStrategieComptesMemoire> FComptes;
  TRef<TStrategieConfigMemoire> FConfigs;
  TRef<TStockageParametresInternet> FStockage;
};

constexpr int64_t CMinute = 60'000;

}  // namespace

TEST_F(ActualisationJetonsOAuth, EtatsDesJetons) {
  enum class Situation { aucune, enCours, arret, bloquee };
  struct Cas {
    const char* nom;
    std::function<void(TypeComptesExpediteur&, TypeConfigSmtp&)> reglages;
    int64_t expiration;  // relative to now
    Situation situation;
    int64_t avance;  // the clock moves on by this before the check
    TypeEtatJetonsOAuth attendu;
    bool lancee;  // a refresh runs after the check
    uint8_t options = COptionEnvoiParLePoste;
  };
  const auto rien = [](TypeComptesExpediteur&, TypeConfigSmtp&) {};
  const Cas LCas[] = {
      {"envoi par le serveur", [](TypeComptesExpediteur& c, TypeConfigSmtp&) { c.EnvoyerSurLeServeur = true; }, 0,
       Situation::aucune, 0, ejoEnvoiParServeur, false, 0},
      {"envoi par le poste impose", [](TypeComptesExpediteur& c, TypeConfigSmtp&) { c.EnvoyerSurLeServeur = true; },
       6 * CMinute, Situation::aucune, 0, ejoJetonValide, false},
      {"parametres incomplets", [](TypeComptesExpediteur&, TypeConfigSmtp& c) { c.NomServeur.clear(); }, 0,
       Situation::aucune, 0, ejoParametresIncomplets, false},
      {"mot de passe",
       [](TypeComptesExpediteur&, TypeConfigSmtp& c) {
         c.GenreAuthentification = gasIdentifiantMotDePasse;
         c.MotDePasse = TypeMotDePasseChiffre::Create(u"mdp");
       },
       0, Situation::aucune, 0, ejoSansOAuth, false},
      {"sans authentification", [](TypeComptesExpediteur&, TypeConfigSmtp& c) { c.AvecAuthentification = false; }, 0,
       Situation::aucune, 0, ejoSansOAuth, false},
      {"six minutes", rien, 6 * CMinute, Situation::aucune, 0, ejoJetonValide, false},
      {"cinq minutes et une milliseconde", rien, 5 * CMinute + 1, Situation::aucune, 0, ejoJetonValide, false},
      {"cinq minutes pile", rien, 5 * CMinute, Situation::aucune, 0, ejoJetonValide, true},
      {"quatre minutes", rien, 4 * CMinute, Situation::aucune, 0, ejoJetonValide, true},
      {"expire a l'instant", rien, 0, Situation::aucune, 0, ejoActualisationEnCours, true},
      {"expire", rien, -CMinute, Situation::aucune, 0, ejoActualisationEnCours, true},
      {"expire, actualisation en cours", rien, -CMinute, Situation::enCours, 0, ejoActualisationEnCours, true},
      {"quatre minutes, actualisation en cours", rien, 4 * CMinute, Situation::enCours, 0, ejoJetonValide, true},
      {"expire, arret demande", rien, -CMinute, Situation::arret, 0, ejoActualisationImpossible, false},
      {"quatre minutes, arret demande", rien, 4 * CMinute, Situation::arret, 0, ejoJetonValide, false},
      {"expire, bloque", rien, -CMinute, Situation::bloquee, 0, ejoActualisationImpossible, false},
      {"expire, bloque, une milliseconde avant", rien, -CMinute, Situation::bloquee, CDelaiReessaiActualisationMs - 1,
       ejoActualisationImpossible, false},
      {"expire, bloque, dix minutes apres", rien, -CMinute, Situation::bloquee, CDelaiReessaiActualisationMs,
       ejoActualisationEnCours, true},
      {"quatre minutes, bloque", rien, 4 * CMinute, Situation::bloquee, 0, ejoJetonValide, false},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    // A transport failure blocks; a refresh in progress waits on a port that never answers.
    TPortJetonEssai LMuet(true), LFerme(false);
    Preparer(c.situation == Situation::bloquee ? LFerme.Url() : LMuet.Url(), c.expiration, c.options);
    c.reglages(FComptes->Comptes, FConfigs->Config);
    const int64_t LDebut = FMaintenant;
    if (c.situation == Situation::bloquee) {
      // The failure is found with the token expired; the expiry is then put back where the row wants it.
      FConfigs->Config.ConfigOAuth.ExpirationJetonAcces = LDebut - CMinute;
      EXPECT_EQ(VerifierEnAttendant(), ejoActualisationImpossible);
      FConfigs->Config.ConfigOAuth.ExpirationJetonAcces = LDebut + c.expiration;
    } else if (c.situation == Situation::enCours) {
      Verifier();
      ASSERT_TRUE(Service()->GetActif());
    } else if (c.situation == Situation::arret) {
      Service()->DemanderArret();
    }
    FMaintenant += c.avance;
    FConfigs->Config.ConfigOAuth.ExpirationJetonAcces = LDebut + c.avance + c.expiration;
    EXPECT_EQ(Verifier(), c.attendu);
    EXPECT_EQ(Service()->GetActif(), c.lancee);
    TearDown();
    FMaintenant = LDebut;
  }
}

TEST_F(ActualisationJetonsOAuth, ActualisationReussieEtCorpsDeLaRequete) {
  essai_oauth::TPairOAuth LPair;
  struct Cas {
    const char* nom;
    const char16_t* secret;
    const char16_t* corps;
  };
  const Cas LCas[] = {
      {"avec secret", u"secret&client",
       u"grant_type=refresh_token&client_id=client+6f%2F2f&client_secret=secret%26client"
       u"&refresh_token=actualisation%2Bancienne"},
      {"secret vide laisse de cote", u"",
       u"grant_type=refresh_token&client_id=client+6f%2F2f&refresh_token=actualisation%2Bancienne"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    Preparer(LPair.Url(u"/token"), -CMinute);
    FConfigs->Config.ConfigOAuth.SecretClient = TypeMotDePasseChiffre::Create(c.secret);
    FConfigs->Config.InitialiserValeursChiffrees();
    const TOctetsSecrets LCorps = CorpsActualisationJetonsOAuth(FConfigs->Config.ConfigOAuth);
    EXPECT_EQ(
        TexteSecretDepuisUtf8(std::string_view(reinterpret_cast<const char*>(LCorps.data()), LCorps.size())).Vue(),
        StringView(c.corps));
    // The refresh runs; the store ends with a fresh token and keeps its refresh token (none came).
    EXPECT_EQ(VerifierEnAttendant(), ejoJetonValide);
    const TypeConfigSmtp LApres = FConfigs->Config;
    EXPECT_TRUE(LApres.ConfigOAuth.JetonAcces.ValeurEnClair().starts_with(u"acces-"));
    EXPECT_EQ(LApres.ConfigOAuth.JetonActualisation.ValeurEnClair(), u"actualisation+ancienne");
    EXPECT_EQ(LApres.ConfigOAuth.ExpirationJetonAcces, FMaintenant + 3'600'000);
    EXPECT_FALSE(Service()->GetActif());
    EXPECT_EQ(FStockage->GetEtatJetonsOAuth(), ejoJetonValide);
    TearDown();
  }
  // The provider saw exactly these bodies, in that order.
  const String LJournal = LPair.Journal();
  const size_t p1 = LJournal.find(u"client_secret=secret%26client&refresh_token=actualisation%2Bancienne");
  const size_t p2 = LJournal.find(u"client_id=client+6f%2F2f&refresh_token=actualisation%2Bancienne");
  EXPECT_NE(p1, String::npos);
  EXPECT_NE(p2, String::npos);
  EXPECT_LT(p1, p2);
  EXPECT_NE(LJournal.find(u"\"type\": \"application/x-www-form-urlencoded\""), String::npos);
}

TEST_F(ActualisationJetonsOAuth, RefusBloqueJusquAuChangementDesReglages) {
  essai_oauth::TPairOAuth LPair;
  LPair.Scripter(u"{\"token\": [{\"status\": 400, \"body\": {\"error\": \"invalid_grant\"}}]}");
  Preparer(LPair.Url(u"/token"), -CMinute);
  EXPECT_EQ(VerifierEnAttendant(), ejoActualisationImpossible);
  EXPECT_EQ(NombreRequetesJeton(LPair), 1u);
  // Blocked for good: a day later the same request is still not sent.
  FMaintenant += 24 * 60 * CMinute;
  FConfigs->Config.ConfigOAuth.ExpirationJetonAcces = FMaintenant - CMinute;
  EXPECT_EQ(Verifier(), ejoActualisationImpossible);
  EXPECT_FALSE(Service()->GetActif());
  // A new client secret changes the request: it goes, and succeeds.
  FConfigs->Config.ConfigOAuth.SecretClient = TypeMotDePasseChiffre::Create(u"nouveau secret");
  EXPECT_EQ(VerifierEnAttendant(), ejoJetonValide);
  EXPECT_EQ(NombreRequetesJeton(LPair), 2u);
}

TEST_F(ActualisationJetonsOAuth, EchecReseauBloqueDixMinutes) {
  TPortJetonEssai LFerme(false);
  Preparer(LFerme.Url(), -CMinute);
  EXPECT_EQ(VerifierEnAttendant(), ejoActualisationImpossible);
  const int64_t LEchec = FMaintenant;
  FMaintenant = LEchec + CDelaiReessaiActualisationMs - 1;
  EXPECT_EQ(Verifier(), ejoActualisationImpossible);
  EXPECT_FALSE(Service()->GetActif());
  FMaintenant = LEchec + CDelaiReessaiActualisationMs;
  EXPECT_EQ(Verifier(), ejoActualisationEnCours);
  EXPECT_TRUE(Service()->GetActif());
  EXPECT_EQ(VerifierEnAttendant(), ejoActualisationImpossible);
}

TEST_F(ActualisationJetonsOAuth, ReponsesIncompletes) {
  essai_oauth::TPairOAuth LPair;
  struct Cas {
    const char* nom;
    const char16_t* script;
    const char16_t* acces;          // the access token kept in the store afterwards
    const char16_t* actualisation;  // the refresh token kept in the store afterwards
  };
  const Cas LCas[] = {
      {"sans expires_in, jeton d'actualisation tourne",
       u"{\"status\": 200, \"body\": {\"access_token\": \"a2\", \"refresh_token\": \"tourne\"}}", u"acces-ancien",
       u"tourne"},
      {"sans expires_in", u"{\"status\": 200, \"body\": {\"access_token\": \"a3\"}}", u"acces-ancien",
       u"actualisation+ancienne"},
      {"expires_in non entier", u"{\"status\": 200, \"body\": {\"access_token\": \"a4\", \"expires_in\": 1.5}}",
       u"acces-ancien", u"actualisation+ancienne"},
      {"type texte", u"{\"status\": 200, \"type\": \"text/plain\", \"body\": \"access_token=a5\"}", u"acces-ancien",
       u"actualisation+ancienne"},
      {"JSON illisible", u"{\"status\": 200, \"body\": \"{access_token\"}", u"acces-ancien", u"actualisation+ancienne"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    const size_t LAvant = NombreRequetesJeton(LPair);
    LPair.Scripter(u"{\"token\": [" + String(c.script) + u"]}");
    Preparer(LPair.Url(u"/token"), -CMinute);
    EXPECT_EQ(VerifierEnAttendant(), ejoActualisationImpossible);
    EXPECT_EQ(FConfigs->Config.ConfigOAuth.JetonAcces.ValeurEnClair(), c.acces);
    EXPECT_EQ(FConfigs->Config.ConfigOAuth.JetonActualisation.ValeurEnClair(), c.actualisation);
    // One request only: a rotated token is kept but blocked too, so nothing loops.
    EXPECT_EQ(Verifier(), ejoActualisationImpossible);
    EXPECT_EQ(NombreRequetesJeton(LPair), LAvant + 1);
    TearDown();
  }
}

TEST_F(ActualisationJetonsOAuth, ReglagesChangesPendantLaRequete) {
  essai_oauth::TPairOAuth LPair;
  LPair.Scripter(u"{\"token\": [{\"status\": 200, \"body\": {\"access_token\": \"perime\", \"expires_in\": 60}}]}");
  Preparer(LPair.Url(u"/token"), -CMinute);
  EXPECT_EQ(Verifier(), ejoActualisationEnCours);
  // The user edits the client meanwhile: the answer to the old request is dropped, a new one goes.
  TypeConfigSmtp LNouvelle = FConfigs->Config;
  LNouvelle.ConfigOAuth.IdClient = TypeLoginChiffre::Create(u"autre-client");
  FStockage->SetConfigSmtp(LNouvelle);
  EXPECT_EQ(VerifierEnAttendant(), ejoJetonValide);
  EXPECT_EQ(NombreRequetesJeton(LPair), 2u);
  EXPECT_NE(FConfigs->Config.ConfigOAuth.JetonAcces.ValeurEnClair(), u"perime");
  EXPECT_EQ(FConfigs->Config.ConfigOAuth.ExpirationJetonAcces, FMaintenant + 3'600'000);
}

// An end point whose tokens live 0 or 120 s: the token a refresh gave is used as it is, a send waits
// for one refresh only, and the same account is refreshed once a minute at most, each success written
// once.
TEST_F(ActualisationJetonsOAuth, JetonsDeCourteDureeUneActualisationParMinute) {
  for (const int LDuree : {0, 120}) {
    SCOPED_TRACE(LDuree);
    essai_oauth::TPairOAuth LPair;
    String LScript;
    for (int i = 0; i < 8; ++i)
      LScript += Format(u"%s{\"status\": 200, \"body\": {\"access_token\": \"court-%d\", \"expires_in\": %d}}",
                        i ? u", " : u"", i, LDuree);
    LPair.Scripter(u"{\"token\": [" + LScript + u"]}");
    Preparer(LPair.Url(u"/token"), -CMinute);
    const int LEcrituresAvant = FConfigs->Ecritures;
    EXPECT_EQ(VerifierEnAttendant(), ejoJetonValide);
    EXPECT_EQ(NombreRequetesJeton(LPair), 1u);
    EXPECT_EQ(FConfigs->Config.ConfigOAuth.JetonAcces.ValeurEnClair(), u"court-0");
    EXPECT_EQ(FConfigs->Ecritures, LEcrituresAvant + 1);
    EXPECT_FALSE(Service()->GetActif());
    // Within the minute: the same token, no request.
    FMaintenant += CMinute - 1;
    EXPECT_EQ(VerifierEnAttendant(), ejoJetonValide);
    EXPECT_EQ(NombreRequetesJeton(LPair), 1u);
    // A minute after the request: one more.
    FMaintenant += 1;
    EXPECT_EQ(VerifierEnAttendant(), ejoJetonValide);
    AttendreFinActualisation();
    EXPECT_EQ(NombreRequetesJeton(LPair), 2u);
    EXPECT_EQ(FConfigs->Config.ConfigOAuth.JetonAcces.ValeurEnClair(), u"court-1");
    EXPECT_EQ(FConfigs->Ecritures, LEcrituresAvant + 2);
    TearDown();
  }
}

// A token end point that drips its answer a byte at a time meets the whole time of the request, not
// only the time-outs of inactivity it keeps clear of.
TEST_F(ActualisationJetonsOAuth, PointTerminalGoutteAGoutteArreteALEcheance) {
  essai_oauth::TPairOAuth LPair;
  {
    const TCrochetTemporaire LDelai(DefinirDelaiTotalRequetesOAuth, 1000, 0);
    TypeConfigOAuthSmtp LConfig = ConfigOAuthEssai(LPair.Url(u"/__goutte"), 0).ConfigOAuth;
    EXPECT_FALSE(ActualiserJetonsOAuthSmtp(&FSession, FAttente.Get(), LConfig));
  }

  EXPECT_EQ(DelaiTotalRequetesOAuth(), CDelaiTotalRequeteOAuth);
}

TEST_F(ActualisationJetonsOAuth, ArretPendantLActualisation) {
  TPortJetonEssai LMuet(true);
  Preparer(LMuet.Url(), -CMinute);
  EXPECT_EQ(Verifier(), ejoActualisationEnCours);
  Service()->DemanderArret();
  EXPECT_EQ(Verifier(), ejoActualisationEnCours);
  // Deactivating interrupts the request and waits for its end; no refresh starts again.
  Service()->SetActif(false);
  EXPECT_FALSE(Service()->GetActif());
  EXPECT_EQ(Verifier(), ejoActualisationImpossible);
}

TEST_F(ActualisationJetonsOAuth, ActualisationSynchrone) {
  essai_oauth::TPairOAuth LPair;
  TypeConfigOAuthSmtp LConfig = ConfigOAuthEssai(LPair.Url(u"/token"), 0).ConfigOAuth;
  const int64_t LAvant = TickCountCourant();
  EXPECT_TRUE(ActualiserJetonsOAuthSmtp(&FSession, FAttente.Get(), LConfig));
  EXPECT_TRUE(LConfig.JetonAcces.ValeurEnClair().starts_with(u"acces-"));
  EXPECT_GE(LConfig.ExpirationJetonAcces, LAvant + 3'600'000);
  // Never raises: a refused address, a refusal.
  LConfig.PointTermJeton = u"http://idp.exemple/token";
  EXPECT_FALSE(ActualiserJetonsOAuthSmtp(&FSession, FAttente.Get(), LConfig));
  LPair.Scripter(u"{\"token\": [{\"status\": 401, \"body\": {\"error\": \"invalid_client\"}}]}");
  LConfig.PointTermJeton = LPair.Url(u"/token");
  EXPECT_FALSE(ActualiserJetonsOAuthSmtp(&FSession, FAttente.Get(), LConfig));
}

TEST_F(ActualisationJetonsOAuth, ConditionDAttenteEtInterruption) {
  TPortJetonEssai LMuet(true);
  Preparer(LMuet.Url(), -CMinute);
  EXPECT_EQ(Verifier(), ejoActualisationEnCours);
  // Not met while the refresh runs; an interruption asks the service to stop, once.
  TRef<TConditionFinDAttenteMajJetonsOAuthSmtp> LCondition =
      NouveauRef<TConditionFinDAttenteMajJetonsOAuthSmtp>(Service(), true);
  EXPECT_FALSE(LCondition->EstAtteinte(false, false));
  EXPECT_FALSE(LCondition->EstAtteinte(true, false));
  Service()->SetActif(false);
  EXPECT_TRUE(LCondition->EstAtteinte(false, false));
  // Stopped for good: an expired token can no longer be refreshed.
  EXPECT_EQ(Verifier(), ejoActualisationImpossible);
  EXPECT_FALSE(Service()->GetActif());
  // Without the flag, an interruption leaves the service as it is.
  Preparer(LMuet.Url(), -CMinute);
  TRef<TConditionFinDAttenteMajJetonsOAuthSmtp> LSansArret =
      NouveauRef<TConditionFinDAttenteMajJetonsOAuthSmtp>(Service(), false);
  EXPECT_TRUE(LSansArret->EstAtteinte(true, false));
  EXPECT_EQ(Verifier(), ejoActualisationEnCours);
}
