/*
 * Refreshes the OAuth access token of the SMTP settings, either in the background or in one
 * blocking call. A check reads the store and, when the token nears its expiry, posts one request
 * to a pool worker. The worker leaves its answer in an exchange block held by both sides, and a
 * later idle turn of the main thread takes it, writes the tokens to the store and checks again.
 * The other service fields belong to the main thread. The digest of the last body and its end
 * point decide whether a request may be repeated. The two free functions that build the body and
 * read the answer serve both ways.
 */
#include "ActualisationJetonsOAuthSmtp.h"

#include <condition_variable>
#include <mutex>

#include "base/BoucleApplication.h"
#include "base/KVTickCount.h"
#include "http/UrlHttp.h"
#include "mail/StockageParametresInternet.h"
#include "platform/ReserveThreads.h"

namespace {

// What the main thread and the worker of one refresh share.
struct TEchangeActualisationJetons {
  std::mutex Verrou;
  std::condition_variable Fin;
  // Set last by the worker, under Verrou; Echec and Reponse mean nothing until it is true.
  bool Fini = false;
  bool Echec = false;  // the request did not complete (transport, interruption)
  TReponseHttpOAuth Reponse;
  // Used without Verrou: the main thread interrupts through it while the worker is still inside
  // the request.
  TRequeteOAuthInterruptible Interruptible;
  // Woken under the lock: the service waits for the end under it before it lets the wait go.
  IReveilThread* Reveil = nullptr;
};

bool HachageEgalActualisation(const TypeSha256& A, const TypeSha256& B) { return MemeSha256(A, B); }

// Lets the service recognise a request it already sent without keeping the secrets in it. The
// digest covers client, client secret and refresh token, but not the end point, which callers
// compare separately.
TypeSha256 EmpreinteCorpsActualisation(const TOctetsSecrets& ACorps) {
  TBytes LOctets(ACorps.data(), ACorps.data() + ACorps.size());
  TypeSha256 r = CalculerSha256Octets(LOctets);
  // The plain copy made for hashing holds the client secret and the refresh token, so it is wiped.
  EffacerMemoire(LOctets.data(), LOctets.size());
  return r;
}

class TServiceOrvikActualisationJetonsOAuthSmtp
    : public TImplemente<TObjetInterfacable, IServiceOrvikActualisationJetonsOAuthSmtp> {
 public:
  TServiceOrvikActualisationJetonsOAuthSmtp(IReveilThread* AReveil, std::function<int64_t()> AHorloge)
      : TImplemente(true), FReveil(AReveil), FHorloge(std::move(AHorloge)) {}
  // The worker uses the raw session and wake-up pointers, so a running refresh is interrupted and
  // waited for before the members go.
  ~TServiceOrvikActualisationJetonsOAuthSmtp() override {
    SansLever("~TServiceOrvikActualisationJetonsOAuthSmtp", [&] { SetActif(false); });
  }

  bool GetActif() override { return static_cast<bool>(FEchange); }
  void SetActif(bool AValeur) override;
  bool Executer() override;
  // Admits one entry at a time. Sortir must follow a successful Entrer only: an unmatched one
  // would leave the count at -1, and every later Entrer would be refused.
  bool Entrer() override {
    if (FEntrees != 0) return false;
    ++FEntrees;
    return true;
  }
  void Sortir() override { --FEntrees; }

  TypeEtatJetonsOAuth VerifierJetons(IStockageParametresInternet* AStockage, TSessionClientsHttp* ASessions) override;
  void DemanderArret() override { FArretDemande = true; }

 private:
  int64_t Maintenant() const { return FHorloge ? FHorloge() : TickCountCourant(); }
  void Lancer(TOctetsSecrets&& ACorps);
  void TraiterReponse(bool AEchec, const TReponseHttpOAuth& AReponse);
  void ApresFin();

  TRef<IReveilThread> FReveil;
  std::function<int64_t()> FHorloge;
  TRef<IStockageParametresInternet> FStockage;  // kept while a refresh runs
  TSessionClientsHttp* FSessions = nullptr;
  bool FArretDemande = false;
  bool FDejaLancee = false;
  int64_t FMomentDernierLancement = 0;
  bool FAvecJetonObtenu = false;
  TypeLoginChiffre FIdClientLance;     // the client of the last request
  TypeMotDePasseChiffre FJetonObtenu;  // the access token the last request gave
  String FPointTermJeton;
  TypeSha256 FEmpreinte{};
  // 0 when nothing is blocked, a clock value after a transport failure, INT64_MAX after a refused
  // or unreadable answer. It applies only to the request described by FPointTermJeton and
  // FEmpreinte.
  int64_t FMomentReessai = 0;
  // Non-null exactly while a refresh is pending, which is what GetActif reports. The worker holds
  // its own reference, so resetting this one does not pull the block from under it.
  std::shared_ptr<TEchangeActualisationJetons> FEchange;
  int32_t FEntrees = 0;
};

TypeEtatJetonsOAuth TServiceOrvikActualisationJetonsOAuthSmtp::VerifierJetons(IStockageParametresInternet* AStockage,
                                                                              TSessionClientsHttp* ASessions) {
  if (AStockage->GetComptesExpediteur().EnvoyerSurLeServeur) return ejoEnvoiParServeur;
  const TypeConfigSmtp LConfig = AStockage->GetConfigSmtp();
  if (LConfig.ParametresIncomplets()) return ejoParametresIncomplets;
  if (!LConfig.AvecAuthentification || LConfig.GenreAuthentification != gasOAuth) return ejoSansOAuth;
  const int64_t LMaintenant = Maintenant();
  const int64_t LExpiration = LConfig.ConfigOAuth.ExpirationJetonAcces;
  // With an expiry at 1,000,000 ms, checks up to 699,999 stop here. From 700,000 on a refresh may
  // start, yet the answer stays ejoJetonValide until 999,999.
  if (LMaintenant + CMargeActualisationJetonsMs < LExpiration) return ejoJetonValide;
  // Within a minute of the last request for the same account (end point and client): the token it gave
  // is used as it is, and no other request goes.
  const bool LEspacement = FDejaLancee && LMaintenant < FMomentDernierLancement + CIntervalleActualisationJetonsMs &&
                           LConfig.ConfigOAuth.PointTermJeton == FPointTermJeton &&
                           LConfig.ConfigOAuth.IdClient.MemeValeurQue(FIdClientLance);
  // Example: a request sent at 1,000,000 gives a token of 120 s. At 1,030,000 the five-minute
  // margin already fails, but the minute lasts until 1,060,000, so the token is accepted. Without
  // this, each check would ask for another one.
  if (LEspacement && !FEchange && FAvecJetonObtenu && LConfig.ConfigOAuth.JetonAcces.MemeValeurQue(FJetonObtenu))
    return ejoJetonValide;
  TypeEtatJetonsOAuth r;
  if (FEchange) {
    r = ejoActualisationEnCours;
  } else if (FArretDemande || LEspacement) {
    r = ejoActualisationImpossible;
  } else {
    TOctetsSecrets LCorps = CorpsActualisationJetonsOAuth(LConfig.ConfigOAuth);
    const TypeSha256 LEmpreinte = EmpreinteCorpsActualisation(LCorps);
    // The same body to the same end point waits for the retry moment. A new client secret or
    // refresh token changes the digest and passes at once.
    if (LMaintenant < FMomentReessai && LConfig.ConfigOAuth.PointTermJeton == FPointTermJeton &&
        HachageEgalActualisation(LEmpreinte, FEmpreinte)) {
      r = ejoActualisationImpossible;
    } else {
      // These fields are set before Lancer, which copies FSessions and FPointTermJeton into the
      // worker's task; TraiterReponse later compares the settings with them.
      FStockage = TRef(AStockage);
      FSessions = ASessions;
      FPointTermJeton = LConfig.ConfigOAuth.PointTermJeton;
      FEmpreinte = LEmpreinte;
      FDejaLancee = true;
      FMomentDernierLancement = LMaintenant;
      FIdClientLance = LConfig.ConfigOAuth.IdClient;
      // Forgotten until this request succeeds, so that after a failure the earlier token does not
      // pass the test above as freshly obtained.
      FAvecJetonObtenu = false;
      Lancer(std::move(LCorps));
      r = ejoActualisationEnCours;
    }
  }
  // A token in its last five minutes is still used while the refresh runs.
  return LMaintenant < LExpiration ? ejoJetonValide : r;
}

void TServiceOrvikActualisationJetonsOAuthSmtp::Lancer(TOctetsSecrets&& ACorps) {
  auto LEchange = std::make_shared<TEchangeActualisationJetons>();
  LEchange->Reveil = FReveil.Get();
  FEchange = LEchange;
  // Registration makes Executer run at idle turns; Executer or SetActif(false) undoes it once the
  // refresh has ended.
  TServicesApplication::Ajouter(this, dsiIdle, psiIndifferent, true);
  const bool LPoste = TReserveThreads::Commune().Poster(
      [LEchange, LSessions = FSessions, LUrl = FPointTermJeton, LCorps = std::move(ACorps)] {
        TReponseHttpOAuth LReponse;
        bool LEchec = false;
        try {
          TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
          LReponse = EnvoyerRequeteOAuth(LSessions, LAttente.Get(), LUrl, CEnteteFormulaireOAuth, LCorps, {},
                                         &LEchange->Interruptible);
        } catch (const Exception&) {
          // A failure becomes a flag, so that Fini is still set below; otherwise SetActif(false)
          // would wait for ever.
          LEchec = true;
        } catch (const std::exception&) {
          LEchec = true;
        }
        std::lock_guard<std::mutex> l(LEchange->Verrou);
        LEchange->Reponse = std::move(LReponse);
        LEchange->Echec = LEchec;
        LEchange->Fini = true;
        if (LEchange->Reveil) LEchange->Reveil->Reveiller(LEchange.get());
        TBoucleApplication::Reveiller();
        LEchange->Fin.notify_all();
      });
  if (!LPoste) {  // the program is ending: the request is taken as failed
    std::lock_guard<std::mutex> l(LEchange->Verrou);
    // The failure takes the ordinary path: the next Executer finds Fini set and TraiterReponse
    // starts the ten-minute delay.
    LEchange->Echec = true;
    LEchange->Fini = true;
  }
}

bool TServiceOrvikActualisationJetonsOAuthSmtp::Executer() {
  if (!FEchange) return true;
  bool LEchec;
  TReponseHttpOAuth LReponse;
  {
    std::lock_guard<std::mutex> l(FEchange->Verrou);
    if (!FEchange->Fini) return true;
    LEchec = FEchange->Echec;
    LReponse = std::move(FEchange->Reponse);
  }
  // Keeps the service alive to the end of the method, even if leaving the list or writing to the
  // store drops another reference to it.
  TRef<IInterface> LGarde(AsIInterface());
  TServicesApplication::Enlever(this);
  // Must come before ApresFin: its check would otherwise still see a refresh running and could not
  // start a new one.
  FEchange.reset();
  TraiterReponse(LEchec, LReponse);
  ApresFin();
  return true;
}

void TServiceOrvikActualisationJetonsOAuthSmtp::TraiterReponse(bool AEchec, const TReponseHttpOAuth& AReponse) {
  // Read again rather than remembered from the launch, since the user may have edited the settings
  // while the request ran.
  TypeConfigSmtp LConfig = FStockage->GetConfigSmtp();
  // Settings changed meanwhile: the answer is for a request nobody would send any more.
  if (LConfig.ConfigOAuth.PointTermJeton != FPointTermJeton ||
      !HachageEgalActualisation(EmpreinteCorpsActualisation(CorpsActualisationJetonsOAuth(LConfig.ConfigOAuth)),
                                FEmpreinte))
    return;
  if (AEchec) {
    // A failure noted at 2,000,000 blocks this same request until 2,600,000.
    FMomentReessai = Maintenant() + CDelaiReessaiActualisationMs;
    return;
  }
  // Kept for comparison, because LireReponseActualisationJetons can replace the refresh token and
  // still return false.
  const TypeMotDePasseChiffre LAncienJeton = LConfig.ConfigOAuth.JetonActualisation;
  if (LireReponseActualisationJetons(AReponse, LConfig.ConfigOAuth, Maintenant())) {
    FMomentReessai = 0;
    FJetonObtenu = LConfig.ConfigOAuth.JetonAcces;
    FAvecJetonObtenu = true;
    FStockage->SetConfigSmtp(LConfig);
    return;
  }
  // Refused or unreadable: this request is never sent again as it is.
  FMomentReessai = INT64_MAX;
  if (LConfig.ConfigOAuth.JetonActualisation.MemeValeurQue(LAncienJeton)) return;
  // The server rotated the refresh token before the answer failed: the old one may be dead, so the new
  // one is kept (and blocked in its turn until the settings change).
  TypeConfigSmtp LAEcrire = FStockage->GetConfigSmtp();
  // LConfig may also hold an access token read before the failure. Only the refresh token goes
  // into a fresh copy, so the stored access token and its expiry still belong together.
  LAEcrire.ConfigOAuth.JetonActualisation = LConfig.ConfigOAuth.JetonActualisation;
  FStockage->SetConfigSmtp(LAEcrire);
  // The block must follow the rotated token: with the old digest, the next check would take the
  // new body for a changed request and send it.
  FEmpreinte = EmpreinteCorpsActualisation(CorpsActualisationJetonsOAuth(LAEcrire.ConfigOAuth));
}

void TServiceOrvikActualisationJetonsOAuthSmtp::ApresFin() {
  // The members are emptied first because the check below may fill them again for a new refresh;
  // the local reference keeps the store alive during that call.
  TRef<IStockageParametresInternet> LStockage = std::exchange(FStockage, nullptr);
  TSessionClientsHttp* LSessions = std::exchange(FSessions, nullptr);
  // Picks up settings changed during the refresh. It does not loop on short-lived tokens, since
  // the one-minute spacing accepts the token just obtained.
  if (!FArretDemande && LStockage) VerifierJetons(LStockage.Get(), LSessions);
}

void TServiceOrvikActualisationJetonsOAuthSmtp::SetActif(bool AValeur) {
  // Activating does nothing: a refresh starts only from VerifierJetons.
  if (AValeur || !FEchange) return;
  FEchange->Interruptible.Interrompre();
  {
    std::unique_lock<std::mutex> l(FEchange->Verrou);
    // Blocks the calling thread until the worker has finished. The worker notifies while holding
    // Verrou, so this returns after its last use of the wake-up object. The answer is then dropped
    // unread.
    FEchange->Fin.wait(l, [&] { return FEchange->Fini; });
  }
  TServicesApplication::Enlever(this);
  FEchange.reset();
  FStockage = nullptr;
  FSessions = nullptr;
}

}  // namespace

TRef<IServiceOrvikActualisationJetonsOAuthSmtp> CreerServiceActualisationJetonsOAuthSmtp(
    IReveilThread* AReveil, std::function<int64_t()> AHorloge) {
  return NouveauRef<TServiceOrvikActualisationJetonsOAuthSmtp>(AReveil, std::move(AHorloge));
}

TOctetsSecrets CorpsActualisationJetonsOAuth(const TypeConfigOAuthSmtp& AConfig) {
  const auto LSecret = [](const auto& AValeur) {
    // A value that was never set has no cipher text; it gives an empty text instead of being
    // deciphered.
    return AValeur.FValeurChiffree.empty() ? TTexteSecret() : AValeur.ValeurSecrete();
  };
  const TTexteSecret LId = LSecret(AConfig.IdClient);
  const TTexteSecret LSecretClient = LSecret(AConfig.SecretClient);
  const TTexteSecret LJeton = LSecret(AConfig.JetonActualisation);
  TTexteSecret LTexte(std::u16string_view(u"grant_type=refresh_token&client_id="));
  String LIdEncode = EncoderPourFormulaireUrl(LId.Vue());
  LTexte.Ajouter(LIdEncode);
  // The encoded copy is as secret as its source and is wiped once appended; the refresh token
  // below gets the same treatment.
  EffacerMemoire(LIdEncode.data(), LIdEncode.size() * sizeof(char16_t));
  // A public client has no secret: an empty one is left out rather than sent empty.
  AjouterParametreFormulaireOAuth(LTexte, u"&client_secret=", LSecretClient.Vue());
  LTexte.Ajouter(u"&refresh_token=");
  String LJetonEncode = EncoderPourFormulaireUrl(LJeton.Vue());
  LTexte.Ajouter(LJetonEncode);
  EffacerMemoire(LJetonEncode.data(), LJetonEncode.size() * sizeof(char16_t));
  return LTexte.Utf8();
}

bool LireReponseActualisationJetons(const TReponseHttpOAuth& AReponse, TypeConfigOAuthSmtp& AConfig,
                                    int64_t AMaintenant) {
  try {
    if (AReponse.Statut != u"200" || !AReponse.TypeMediaJson()) return false;
    const auto LObjet = ObjetJsonOAuth(AReponse);
    String LValeur;
    if (!ValeurJsonOAuth(LObjet.get(), u"access_token", LValeur)) return false;
    AConfig.JetonAcces = TypeMotDePasseChiffre::Create(LValeur);
    // Wiped before LValeur is reused for the refresh token.
    EffacerMemoire(LValeur.data(), LValeur.size() * sizeof(char16_t));
    // A rotated refresh token is taken before the expiry is judged: the old one may be dead already.
    if (ValeurJsonOAuth(LObjet.get(), u"refresh_token", LValeur) && !LValeur.empty()) {
      AConfig.JetonActualisation = TypeMotDePasseChiffre::Create(LValeur);
      EffacerMemoire(LValeur.data(), LValeur.size() * sizeof(char16_t));
    }
    int64_t LDuree;
    if (!EntierJsonOAuth(LObjet.get(), u"expires_in", LDuree)) return false;
    // Seconds become milliseconds on the caller's clock: 3600 received at 1,000,000 gives
    // 4,600,000.
    AConfig.ExpirationJetonAcces = AMaintenant + LDuree * 1000;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Independent of the service: neither the spacing nor the retry delay applies, and the caller must
// store AConfig. Even on false, AConfig may hold tokens read before the failure.
bool ActualiserJetonsOAuthSmtp(TSessionClientsHttp* ASessions, IAttente* AAttente, TypeConfigOAuthSmtp& AConfig) {
  try {
    const TReponseHttpOAuth LReponse =
        EnvoyerRequeteOAuth(ASessions, AAttente, AConfig.PointTermJeton, CEnteteFormulaireOAuth,
                            CorpsActualisationJetonsOAuth(AConfig), {});
    return LireReponseActualisationJetons(LReponse, AConfig, TickCountCourant());
  } catch (const Exception&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}
