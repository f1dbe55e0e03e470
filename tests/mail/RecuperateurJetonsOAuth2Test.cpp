// The interactive OAuth 2.0 grants against the loopback identity provider and
// relay: the authorisation-code grant through the relay (state, PKCE, control
// value, cancellation), the device grant (pending, slow_down, interval), the
// refresh grant, token answers, masking and the address checks. The polls'
// pace runs on a test clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "DossierEssai.h"
#include "PairOAuthEssai.h"
#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/PasserelleOAuth.h"
#include "mail/RecuperateurJetonsOAuth2ClientGraphique.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"
#include "system/Hachage.h"
#include "system/Trace.h"

namespace {

// The dialog the user plays: it notes what it is shown, may send the browser, and gives up after a
// number of polls (never when negative).
class TInteractionEssai : public TImplemente<TObjetInterfacable, IInteractionAutorisationOAuth> {
 public:
  TInteractionEssai() : TImplemente(true) {}
  // The browser runs inside this call and Naviguer waits for its answer, so the user's visit is
  // over when Presenter returns. Without Navigateur nobody visits the address.
  void Presenter(const String& ACode, const String& AAdresse) override {
    Code = ACode;
    Adresse = AAdresse;
    if (Navigateur) Navigateur(AAdresse);
  }
  // With AbandonApres at 2, the calls answer true, true, then false. A negative value answers true
  // without counting, so Tours stays at 0.
  bool Poursuivre() override { return AbandonApres < 0 || Tours++ < AbandonApres; }
  String Code, Adresse;
  std::function<void(const String&)> Navigateur;
  int AbandonApres = -1;
  int Tours = 0;
};

// The wait between polls: notes each delay asked and lets it pass at once.
class TAttentePeriodeNotee : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  TAttentePeriodeNotee() : TImplemente(true) {}
  void Reveiller(const void*) override {}
  // Returns without sleeping, so Delais holds the waits in the order they were asked for, in
  // milliseconds, and the test takes none of that time.
  void Attendre(IConditionFinDAttente*, int64_t ADelai) override { Delais.push_back(ADelai); }
  bool EnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  std::vector<int64_t> Delais;
};

// Counts matches that do not overlap, since the search resumes after the whole pattern: "aa" is
// found twice in "aaaa". AMotif must not be empty, as the search would then stop advancing.
size_t Occurrences(const String& ATexte, StringView AMotif) {
  size_t n = 0;
  for (size_t p = 0; (p = ATexte.find(AMotif, p)) != String::npos; p += AMotif.size()) ++n;
  return n;
}

// Each test gets its own peer process, hence an empty journal and no leftover script, and its own
// list of noted waits. The retrievers made by Recuperateur borrow the session and the wait object
// from the fixture, so they must not outlive the test body.
class RecuperateurJetonsOAuth2 : public ::testing::Test {
 protected:
  // Settings with the three end points on the peer, whose port is known only at run time. They
  // hold no tokens, so AvecJetons turning true in a test comes from a grant.
  TypeConfigOAuthSmtp Config(bool APkce = true) {
    TypeConfigOAuthSmtp c;
    c.IdClient = TypeLoginChiffre::Create(u"client-essai");
    c.SecretClient = TypeMotDePasseChiffre::Create(u"secret essai");
    c.PointTermAutorisation = FPair.Url(u"/authorize");
    c.PointTermJeton = FPair.Url(u"/token");
    c.PointTermPeripherique = FPair.Url(u"/devicecode");
    c.Etendue = u"smtp.send offline_access";
    c.Pkce = APkce;
    // Fills the encrypted values not set above. The client id and secret keep theirs, as the token
    // requests checked below carry them.
    c.InitialiserValeursChiffrees();
    return c;
  }
  // The relay's address is given with a final slash, which the retriever drops: the address shown
  // to the user starts with "/relais?code=".
  std::unique_ptr<TRecuperateurJetonsOAuth2ClientGraphique> Recuperateur(const TypeConfigOAuthSmtp& AConfig,
                                                                         StringView ACle = essai_oauth::CCleRelaisEssai,
                                                                         StringView ALoginHint = u"moi@exemple.fr") {
    auto r = std::make_unique<TRecuperateurJetonsOAuth2ClientGraphique>(
        FAttente.Get(), FPair.Session(), FPair.Url(u"/relais/"), TTexteSecret(ACle), AConfig, String(ALoginHint),
        u"<p>Explications</p>");
    // Waits go to the noting object and the clock stands still at 1,000,000, so poll delays and
    // token expiries can be compared exactly. FPeriodes is shared by the retrievers of one test,
    // so its list grows until it is cleared.
    r->AttentePeriode = FPeriodes;
    r->Horloge = [] { return int64_t{1'000'000}; };
    return r;
  }

  essai_oauth::TPairOAuth FPair;
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<TAttentePeriodeNotee> FPeriodes = NouveauRef<TAttentePeriodeNotee>();
};

}  // namespace

// Plays the whole grant twice: the dialog sends the browser to the relay, the retriever polls
// until the relay has the answer, then exchanges the code for tokens. The journal then tells what
// the relay and the provider received.
TEST_F(RecuperateurJetonsOAuth2, CodeGrantParLeRelais) {
  struct Cas {
    const char* nom;
    bool pkce;
    const char16_t* requete;  // the query of the authorisation end point
    const char16_t* secret;
    const char16_t* loginHint;
    const char16_t* adresse;  // the start of the authorisation address the provider got
    const char16_t* corps;    // the start of the token request
  };
  const Cas LCas[] = {
      {"PKCE", true, u"", u"secret essai", u"moi@exemple.fr",
       u"/authorize?response_type=code&client_id=client-essai&redirect_uri=http%3A%2F%2F127.0.0.1%3A",
       u"grant_type=authorization_code&client_id=client-essai&client_secret=secret+essai&redirect_uri=http%3A"},
      {"sans PKCE, sans secret ni identite, adresse avec requete", false, u"?tenant=t1", u"", u"",
       u"/authorize?tenant=t1&response_type=code&client_id=client-essai&redirect_uri=http%3A",
       u"grant_type=authorization_code&client_id=client-essai&redirect_uri=http%3A"},
  };
  // The journal covers the whole test. Starting from the length already read keeps the first
  // round's PKCE parameters out of the second round's counts, which must be 0.
  size_t LDebutJournal = 0;
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    TypeConfigOAuthSmtp LConfig = Config(c.pkce);
    // An end point may already hold a query: "?tenant=t1" stays first and the grant's own
    // parameters follow with "&" instead of a second "?".
    LConfig.PointTermAutorisation += c.requete;
    LConfig.SecretClient = TypeMotDePasseChiffre::Create(c.secret);
    auto r = Recuperateur(LConfig, essai_oauth::CCleRelaisEssai, c.loginHint);
    TRef<TInteractionEssai> LDialogue = NouveauRef<TInteractionEssai>();
    // Stands for the user who signs in. Without it the relay would have no answer to hand over and
    // the polls would go on, as this dialog does not give up.
    LDialogue->Navigateur = [&](const String& AAdresse) { FPair.Naviguer(AAdresse); };
    TCustomTraceur LTraceur(u"");
    String LTrace;
    LTraceur.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& l) { LTrace += l; });
    TypeConfigOAuthSmtp LJetons;
    ASSERT_TRUE(r->DemanderJetonsCodeGrant(LDialogue.Get(), &LTraceur, LJetons));
    EXPECT_TRUE(LJetons.AvecJetons);
    EXPECT_TRUE(LJetons.JetonAcces.ValeurEnClair().starts_with(u"acces-"));
    EXPECT_TRUE(LJetons.JetonActualisation.ValeurEnClair().starts_with(u"actualisation-"));
    // The lifetime of 3600 seconds becomes milliseconds on the fixed clock: 1,000,000 + 3,600,000
    // = 4,600,000.
    EXPECT_EQ(LJetons.ExpirationJetonAcces, 1'000'000 + 3'600'000);
    EXPECT_EQ(LDialogue->Adresse, FPair.Url(u"/relais?code=") + LDialogue->Code);
    // What the provider received in this round: the authorisation address's parameters in order (an
    // empty one left out, name included), then the token request's.
    const String LJournal = FPair.Journal();
    const String j = LJournal.substr(LDebutJournal);
    LDebutJournal = LJournal.size() - 1;
    const size_t a = j.find(c.adresse);
    ASSERT_NE(a, String::npos) << ChaineVersUtf8(j);
    // Searched from the start of the authorisation address, so scope and state must come after the
    // parameters matched there, in this order.
    const size_t s = j.find(u"&scope=smtp.send+offline_access&state=", a);
    EXPECT_NE(s, String::npos);
    // PKCE: in the relay's "/init" and at the provider, which checked the verifier (43 characters or
    // more) against it.
    EXPECT_EQ(Occurrences(j, u"&code_challenge_method=S256&code_challenge="), c.pkce ? 2u : 0u);
    // The verifier appears once, in the token request. The relay and the browser get the challenge
    // derived from it, not the verifier itself.
    EXPECT_EQ(Occurrences(j, u"&code_verifier="), c.pkce ? 1u : 0u);
    // Sent twice like the challenge, or not at all. Counting the bare name also catches a
    // parameter sent with an empty value.
    EXPECT_EQ(Occurrences(j, u"login_hint"), *c.loginHint ? 2u : 0u);
    EXPECT_NE(j.find(c.corps), String::npos);
    // The token request matched just above already holds the secret, so a count of 1 means it went
    // nowhere else, neither to the relay nor into the browser's address.
    EXPECT_EQ(Occurrences(j, u"client_secret"), *c.secret ? 1u : 0u);
    // The polls were traced, no token value with them.
    EXPECT_NE(LTrace.find(u"[TFicheLancementAuthNavigateur.tmPullTimer]"), String::npos);
    EXPECT_EQ(LTrace.find(u"acces-"), String::npos);
  }
}

TEST_F(RecuperateurJetonsOAuth2, CodeGrantAnnuleEtRefuse) {
  // The user gives up: the relay is told, nothing is read.
  {
    auto r = Recuperateur(Config());
    TRef<TInteractionEssai> LDialogue = NouveauRef<TInteractionEssai>();
    // The wait comes before the question to the user, and the question before the pull. Two turns
    // wait, continue and pull; the third waits, is told to stop and sends the cancellation. That
    // makes three waits of 5000 ms for two pulls.
    LDialogue->AbandonApres = 2;
    TypeConfigOAuthSmtp LJetons;
    EXPECT_FALSE(r->DemanderJetonsCodeGrant(LDialogue.Get(), nullptr, LJetons));
    EXPECT_FALSE(LJetons.AvecJetons);
    const String j = FPair.Journal();
    EXPECT_NE(j.find(u"\"chemin\": \"/relais/cancel\""), String::npos);
    size_t n = 0;
    for (size_t p = 0; (p = j.find(u"\"chemin\": \"/relais/pull\"", p)) != String::npos; ++p) ++n;
    EXPECT_EQ(n, 2u);
    // Each pull waited the relay's period first.
    EXPECT_EQ(FPeriodes->Delais, (std::vector<int64_t>{5000, 5000, 5000}));
  }
  // A wrong control key: the relay refuses the request.
  {
    // This key has 20 characters like the right one, so the refusal comes from the relay's check
    // of the control value and not from the key's length.
    auto r = Recuperateur(Config(), u"Mauvaise-Cle-Relais-");
    TRef<TInteractionEssai> LDialogue = NouveauRef<TInteractionEssai>();
    TypeConfigOAuthSmtp LJetons;
    try {
      r->DemanderJetonsCodeGrant(LDialogue.Get(), nullptr, LJetons);
      ADD_FAILURE() << "accepté";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(u"Rejet de la demande de jeton (code 403,")) << ChaineVersUtf8(e.Message());
    }
  }
}

// The relay's final answer is scripted, so no browser is needed. State and code may come in either
// order, but the parameter names keep their case and the state must be the one of this request. A
// 400 from the provider means the answer was accepted and its code sent on.
TEST_F(RecuperateurJetonsOAuth2, CodeGrantReponsesDuRelais) {
  struct Cas {
    const char* nom;
    const char16_t* reponse;  // the relay's final answer, "{etat}" standing for the request's state
    const char16_t* erreur;   // the start of the message raised
  };
  const Cas LCas[] = {
      // The code goes on as received; the provider does not know it.
      {"etat puis code", u"state={etat}&code=xyz", u"Rejet de la demande de jeton (code 400,"},
      {"code puis etat", u"code=xyz&state={etat}", u"Rejet de la demande de jeton (code 400,"},
      {"Code en majuscule", u"state={etat}&Code=xyz",
       u"Réponse incorrecte du serveur, le code d'autorisation n'est pas spécifié."},
      {"etat d'une autre demande", u"state=autre&code=xyz",
       u"Réponse incorrecte du serveur, elle ne correspond pas à la demande d'autorisation."},
      {"sans etat", u"code=xyz", u"Réponse incorrecte du serveur, elle ne correspond pas à la demande d'autorisation."},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    // Set before the grant starts, because the peer has to know the answer by the time the
    // retriever polls.
    FPair.Scripter(u"{\"relais\": \"" + String(c.reponse) + u"\"}");
    auto r = Recuperateur(Config(false));
    TRef<TInteractionEssai> LDialogue = NouveauRef<TInteractionEssai>();
    TypeConfigOAuthSmtp LJetons;
    try {
      r->DemanderJetonsCodeGrant(LDialogue.Get(), nullptr, LJetons);
      ADD_FAILURE() << "accepté";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(c.erreur)) << ChaineVersUtf8(e.Message());
    }
    // The settings passed in stay without tokens when the grant fails, so a caller cannot mistake
    // them for a success.
    EXPECT_FALSE(LJetons.AvecJetons);
  }
  // The quote right after xyz means that the code closes the token request's body and arrived
  // there unchanged.
  const String j = FPair.Journal();
  EXPECT_NE(j.find(u"%2Frelais%2Fcallback&code=xyz\""), String::npos);
}

// Without an interval, or with one that cannot be read, polls are 5 seconds apart. A slow_down
// adds 5 seconds for the rest of the grant: with an interval of 2 the first wait is 2000 ms, then
// 7000 and 7000. A pending answer leaves the pace as it is.
TEST_F(RecuperateurJetonsOAuth2, DeviceGrant) {
  struct Cas {
    const char* nom;
    const char16_t* script;
    std::vector<int64_t> periodes;  // waited before each poll
  };
  const Cas LCas[] = {
      {"sans intervalle, deux attentes", u"{\"device\": {\"en_attente\": 2, \"interval\": null}}", {5000, 5000, 5000}},
      {"intervalle de 7", u"{\"device\": {\"en_attente\": 1, \"interval\": 7}}", {7000, 7000}},
      {"slow_down", u"{\"device\": {\"en_attente\": 1, \"ralentir\": 1, \"interval\": 2}}", {2000, 7000, 7000}},
      {"intervalle illisible", u"{\"device\": {\"en_attente\": 0, \"interval\": \"vite\"}}", {5000}},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    FPair.Scripter(c.script);
    // The list is shared by the cases of this test; without clearing it the second case would also
    // hold the first one's three waits.
    FPeriodes->Delais.clear();
    auto r = Recuperateur(Config());
    TRef<TInteractionEssai> LDialogue = NouveauRef<TInteractionEssai>();
    TCustomTraceur LTraceur(u"");
    String LTrace;
    LTraceur.SetOnTraceChangeEvent([&](TCustomTraceur*, const String& l) { LTrace += l; });
    TypeConfigOAuthSmtp LJetons;
    ASSERT_TRUE(r->DemanderJetonsDeviceGrant(LDialogue.Get(), &LTraceur, LJetons));
    EXPECT_TRUE(LJetons.AvecJetons);
    EXPECT_EQ(LDialogue->Code, u"ABCD-EFGH");
    // The provider's complete address already contains the user code, so the user need not type
    // it. The code is still handed to the dialog separately.
    EXPECT_EQ(LDialogue->Adresse, u"https://idp.exemple/device?user_code=ABCD-EFGH");
    EXPECT_EQ(FPeriodes->Delais, c.periodes);
    // The last poll's answer held the tokens: traced masked.
    EXPECT_NE(LTrace.find(u"\"access_token\": \"***\""), String::npos) << ChaineVersUtf8(LTrace);
    EXPECT_EQ(LTrace.find(u"acces-"), String::npos);
    EXPECT_EQ(LTrace.find(u"actualisation-"), String::npos);
  }
  // The first request, for the device code, ends after login_hint and so carries no client secret.
  // The secret goes with the polls, next to the device code.
  const String j = FPair.Journal();
  EXPECT_NE(j.find(u"\"corps\": \"client_id=client-essai&scope=smtp.send+offline_access&login_hint=moi%40exemple.fr\""),
            String::npos);
  EXPECT_NE(j.find(u"client_id=client-essai&client_secret=secret+essai&device_code=appareil-"), String::npos);
  EXPECT_NE(j.find(u"&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"), String::npos);
}

// The address the provider sends is checked before it reaches the user. One that is refused is
// replaced by an empty text and the grant goes on, so the polls still run until the dialog gives
// up.
TEST_F(RecuperateurJetonsOAuth2, DeviceGrantAdressesEtAbandon) {
  struct Cas {
    const char* nom;
    const char16_t* script;
    const char16_t* adresse;
  };
  const Cas LCas[] = {
      {"sans adresse complete", u"{\"device\": {\"complete\": false, \"uri\": \"https://idp.exemple/device\"}}",
       u"https://idp.exemple/device"},
      {"adresse http hors de la machine", u"{\"device\": {\"complete\": true, \"uri\": \"http://idp.exemple/d\"}}",
       u""},
      {"adresse javascript", u"{\"device\": {\"complete\": false, \"uri\": \"javascript:alert(1)\"}}", u""},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    FPair.Scripter(c.script);
    // Adds to the first script without erasing it: the address set there is still the one shown.
    // Five pending answers outlast the single poll the dialog allows, so the grant ends by giving
    // up and not with tokens.
    FPair.Scripter(u"{\"device\": {\"en_attente\": 5}}");
    auto r = Recuperateur(Config());
    TRef<TInteractionEssai> LDialogue = NouveauRef<TInteractionEssai>();
    LDialogue->AbandonApres = 1;
    TypeConfigOAuthSmtp LJetons;
    EXPECT_FALSE(r->DemanderJetonsDeviceGrant(LDialogue.Get(), nullptr, LJetons));
    EXPECT_EQ(LDialogue->Adresse, c.adresse);
    EXPECT_FALSE(LJetons.AvecJetons);
    FPair.Scripter(u"{\"device\": {\"en_attente\": 0}}");
  }
}

TEST_F(RecuperateurJetonsOAuth2, ActualisationEtReponsesDeJeton) {
  auto r = Recuperateur(Config());
  TypeConfigOAuthSmtp LJetons = Config();
  // A provider may answer a refresh without a new refresh token. Overwriting this one with nothing
  // would force the user through an interactive grant again.
  LJetons.JetonActualisation = TypeMotDePasseChiffre::Create(u"actualisation-a-garder");
  // No refresh_token in the answer: the stored one stays.
  ASSERT_TRUE(r->ActualiserJetons(LJetons));
  EXPECT_EQ(LJetons.JetonActualisation.ValeurEnClair(), u"actualisation-a-garder");
  EXPECT_EQ(LJetons.ExpirationJetonAcces, 1'000'000 + 3'600'000);

  struct Cas {
    const char* nom;
    TReponseHttpOAuth reponse;
    bool refreshObligatoire;
    const char16_t* erreur;  // the start of the message; empty: read
  };
  // Builds an answer in memory, so that InterpreterReponse can be tried on statuses, media types
  // and bodies without the peer.
  const auto reponse = [](const char16_t* AStatut, const char16_t* AType, std::string_view ACorps) {
    TReponseHttpOAuth r;
    r.Statut = AStatut;
    r.TexteStatut = u"Texte";
    r.TypeMedia = AType;
    r.Corps =
        TOctetsSecrets(std::basic_string_view<uint8_t>(reinterpret_cast<const uint8_t*>(ACorps.data()), ACorps.size()));
    return r;
  };
  // The rows follow the order of the checks: status, media type, access token, refresh token,
  // lifetime. The text/html row has a body that is not JSON, so the type must be checked before
  // the body is read. A charset after application/json is accepted, as that row gets as far as the
  // missing token.
  const Cas LCas[] = {
      {"refus", reponse(u"400", u"application/json", R"({"error":"invalid_grant","access_token":"fuite"})"), true,
       u"Rejet de la demande de jeton (code 400, Texte). Message du serveur :\r\n"},
      {"type texte", reponse(u"200", u"text/html", "x"), true,
       u"Le serveur a répondu avec le type média text/html et non application/json."},
      {"sans jeton d'acces", reponse(u"200", u"application/json; charset=utf-8", R"({"expires_in":3600})"), true,
       u"La réponse du serveur ne contient pas le paramètre \"access_token\" :"},
      {"sans jeton d'actualisation exige",
       reponse(u"200", u"application/json", R"({"access_token":"a","expires_in":3600})"), true,
       u"La réponse du serveur ne contient pas le paramètre \"refresh_token\" :"},
      {"expires_in non entier",
       reponse(u"200", u"application/json", R"({"access_token":"a","refresh_token":"r","expires_in":"1h"})"), true,
       u"'1h' n'est pas un entier correct"},
      {"expires_in en texte", reponse(u"200", u"application/json", R"({"access_token":"a","expires_in":"60"})"), false,
       u""},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    TypeConfigOAuthSmtp j = Config();
    try {
      r->InterpreterReponse(c.reponse, c.refreshObligatoire, j);
      // Reached when nothing was raised, so a row that expects a message fails here.
      EXPECT_EQ(String(c.erreur), u"");
      // The lifetime given as the text "60" is read as a number: 1,000,000 + 60,000. That row has
      // no refresh token either, which is allowed because it is not demanded.
      EXPECT_EQ(j.ExpirationJetonAcces, 1'000'000 + 60'000);
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().starts_with(c.erreur)) << ChaineVersUtf8(e.Message());
      // The refusal's message quotes the server's body, and the access token in it must have been
      // masked first.
      EXPECT_EQ(e.Message().find(u"fuite"), String::npos);
    }
  }
}

TEST_F(RecuperateurJetonsOAuth2, ReponseTropLongue) {
  // A token answer is held to 1 MiB; the refresh grant fails on it, the background refresh too.
  TypeConfigOAuthSmtp LConfig = Config();
  LConfig.PointTermJeton = FPair.Url(u"/__gros");
  LConfig.JetonActualisation = TypeMotDePasseChiffre::Create(u"r");
  EXPECT_THROW(Recuperateur(LConfig)->ActualiserJetons(LConfig), Exception);
  // The background refresh reports the failure by returning false, where ActualiserJetons raises.
  // After both attempts the stored refresh token is intact, so a later refresh can still use it.
  EXPECT_FALSE(ActualiserJetonsOAuthSmtp(FPair.Session(), FAttente.Get(), LConfig));
  EXPECT_EQ(LConfig.JetonActualisation.ValeurEnClair(), u"r");
}

TEST(OutilsJetonsOAuth, CorpsAdressesEtMasquage) {
  // The names bring their own "&" and "=", and the values are form-encoded: a space becomes "+",
  // an ampersand "%26". A pair with an empty value is left out together with its name, as
  // client_secret is here.
  const TOctetsSecrets c = CorpsFormulaireOAuth(
      {{u"grant_type=", u"refresh_token"}, {u"&client_id=", u"a b"}, {u"&client_secret=", u""}, {u"&scope=", u"x&y"}});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.data()), c.size()),
            "grant_type=refresh_token&client_id=a+b&scope=x%26y");
  struct CasAdresse {
    const char16_t* url;
    bool admise;
  };
  const CasAdresse LAdresses[] = {
      {u"https://login.exemple/token", true},
      {u"http://127.0.0.1:8080/t", true},
      {u"http://127.5.6.7/t", true},
      {u"http://localhost:9/t", true},
      {u"http://[::1]:9/t", true},
      {u"http://login.exemple/token", false},
      {u"http://128.0.0.1/t", false},
      {u"ftp://login.exemple/", false},
      {u"javascript:alert(1)", false},
      {u"file:///etc/passwd", false},
      {u"", false},
  };
  for (const auto& a : LAdresses) EXPECT_EQ(AdresseOAuthAutorisee(a.url), a.admise) << ChaineVersUtf8(a.url);
  // Masking changes nothing but the values, so the spacing after the colon survives. The escaped
  // quote in the second token must not end it early, or the rest of the token would stay in the
  // trace.
  EXPECT_EQ(MasquerJetonsOAuth(u"{\"access_token\": \"abc\",\"refresh_token\":\"d\\\"e\",\"expires_in\":3600}"),
            u"{\"access_token\": \"***\",\"refresh_token\":\"***\",\"expires_in\":3600}");
  // The same function handles form text. The state and the parameter names stay readable for
  // diagnosis.
  EXPECT_EQ(MasquerJetonsOAuth(u"state=s1&code=c2&device_code=d3&client_secret=x"),
            u"state=s1&code=***&device_code=***&client_secret=***");
  // The three bytes split into the 6-bit values 62, 63, 63, 62, the two for which this alphabet
  // has "-" and "_" in place of "+" and "/".
  EXPECT_EQ(EncoderBase64Url(reinterpret_cast<const uint8_t*>("\xfb\xff\xfe"), 3), u"-__-");
}

TEST(OutilsJetonsOAuth, ValeurDeControleEtReglagesDuRelais) {
  // The control value the relay computes on its side.
  const String v = ValeurControlePasserelleOAuth(u"https://idp/a?x=é", u"state=abc",
                                                 TTexteSecret(std::u16string_view(u"12345678901234567890")));
  // The hashed text is the address, a "|", the state parameter and then the key with no separator.
  // The accented letter checks that both sides encode the text alike before hashing; the 32 bytes
  // give 64 hexadecimal digits.
  EXPECT_EQ(v, Sha256EnHexa(CalculerSha256Chaine(u"https://idp/a?x=é|state=abc12345678901234567890")));
  EXPECT_EQ(v.size(), 64u);
  // The relay's settings ship without a value: the grant says so.
  const std::string LRacine = CreerDossierTemporaireEssai("racine-relais");
  // Must precede any use of the settings: it moves their root to a temporary folder, so the
  // machine's own settings are neither read nor changed.
  setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
  // The two settings differ when absent: the address reads as an empty text, while the key raises.
  EXPECT_EQ(UrlPasserelleOAuthReglee(), u"");
  EXPECT_THROW(CleControlePasserelleOAuthReglee(), Exception);
  bool LEchec = false;
  TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
  ASSERT_EQ(LMagasin.Ecrire(CCleReglagesMessagerie, CValeurUrlPasserelleOAuth, "https://relais.exemple/oauth/", LEchec),
            0);
  ASSERT_EQ(LMagasin.Ecrire(CCleReglagesMessagerie, CValeurCleControlePasserelleOAuth, "trop-courte", LEchec), 0);
  // The final slash written above is removed on reading, so a path can be appended with its own.
  EXPECT_EQ(UrlPasserelleOAuthReglee(), u"https://relais.exemple/oauth");
  // A key that is present but too short raises as a missing one does: "trop-courte" has 11
  // characters, the accepted key below has 20.
  EXPECT_THROW(CleControlePasserelleOAuthReglee(), Exception);
  ASSERT_EQ(LMagasin.Ecrire(CCleReglagesMessagerie, CValeurCleControlePasserelleOAuth, "12345678901234567890", LEchec),
            0);
  EXPECT_EQ(CleControlePasserelleOAuthReglee().Vue(), std::u16string_view(u"12345678901234567890"));
  // The environment belongs to the whole process, so later tests would otherwise keep using this
  // temporary root.
  unsetenv(CVariableRacineDossiers);
}
