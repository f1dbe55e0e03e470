/*
 * Builds, sends and reads the OAuth token requests. Form parameters are encoded into a wiped text
 * that becomes the body, the address is checked, and a single POST then copies its status, media
 * type and body into a TReponseHttpOAuth for the JSON readers. A request in flight can be
 * registered in a TRequeteOAuthInterruptible, whose lock is shared by the sending and the
 * interrupting threads. The masking functions work apart from this path, on a copy of a text to be
 * traced.
 */
#include "RequetesJetonsOAuth.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>

#include "base/Format.h"
#include "http/ClientHttp.h"
#include "http/UrlHttp.h"

namespace {
// Names are matched as whole words, so u"code" does not cover u"device_code" and each needs its
// own entry.
constexpr const char16_t* CMembresMasquesOAuth[] = {u"access_token", u"refresh_token", u"id_token",      u"device_code",
                                                    u"code",         u"client_secret", u"code_verifier", u"user_code"};

bool HoteBoucleLocaleOAuth(StringView AHote) {
  String LHote(AHote);
  if (LHote.size() >= 2 && LHote.front() == u'[' && LHote.back() == u']') LHote = LHote.substr(1, LHote.size() - 2);
  for (auto& c : LHote)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  if (LHote == u"localhost") return true;
  const std::string LUtf8 = ChaineVersUtf8(LHote);
  in_addr v4{};
  if (inet_pton(AF_INET, LUtf8.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, LUtf8.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool CaractereNomOAuth(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Masks the value after each occurrence of the name as a JSON member ("name" : "value") or a form
// parameter (name=value).
void MasquerMembreOAuth(String& ATexte, StringView ANom) {
  size_t p = 0;
  while ((p = ATexte.find(ANom, p)) != String::npos) {
    const size_t LFin = p + ANom.size();
    const bool LDebutMot = p == 0 || !CaractereNomOAuth(ATexte[p - 1]);
    p = LFin;
    // A name character on either side means a longer name: the "code" within "device_code" follows
    // "_" and is left alone. p has already moved past the match, so the search always advances.
    if (!LDebutMot || (LFin < ATexte.size() && CaractereNomOAuth(ATexte[LFin]))) continue;
    size_t v = LFin;
    if (v < ATexte.size() && ATexte[v] == u'"') ++v;
    while (v < ATexte.size() && (ATexte[v] == u' ' || ATexte[v] == u'\t')) ++v;
    if (v >= ATexte.size()) break;
    size_t d, f;
    if (ATexte[v] == u'=') {
      d = v + 1;
      f = ATexte.find_first_of(u"&\r\n", d);
    } else if (ATexte[v] == u':') {
      ++v;
      while (v < ATexte.size() && (ATexte[v] == u' ' || ATexte[v] == u'\t')) ++v;
      if (v < ATexte.size() && ATexte[v] == u'"') {
        d = v + 1;
        // A backslash skips the character after it, so an escaped quote does not end the value.
        // When the text stops on a backslash, f may pass the end by one, which the clamp below
        // corrects.
        f = d;
        while (f < ATexte.size() && ATexte[f] != u'"') f += ATexte[f] == u'\\' ? 2 : 1;
      } else {
        d = v;
        f = ATexte.find_first_of(u",}\r\n", d);
      }
    } else {
      continue;
    }
    if (f == String::npos || f > ATexte.size()) f = ATexte.size();
    ATexte.replace(d, f - d, u"***");
    // Resumes after the three asterisks, since the replacement changed the length and the old end
    // no longer applies.
    p = d + 3;
  }
}
}  // namespace

void AjouterParametreFormulaireOAuth(TTexteSecret& ATexte, StringView APrefixe, StringView AValeur) {
  // The prefix is dropped along with the empty value, so an unset client secret leaves no
  // "&client_secret=" in the body.
  if (AValeur.empty()) return;
  ATexte.Ajouter(APrefixe);
  String LEncode = EncoderPourFormulaireUrl(AValeur);
  ATexte.Ajouter(LEncode);
  // The encoded copy is an ordinary String holding the secret, so it is wiped here before its
  // memory is released.
  EffacerMemoire(LEncode.data(), LEncode.size() * sizeof(char16_t));
}

TOctetsSecrets CorpsFormulaireOAuth(std::initializer_list<TParametreFormulaireOAuth> AParametres) {
  TTexteSecret LTexte;
  for (const auto& p : AParametres) AjouterParametreFormulaireOAuth(LTexte, p.Prefixe, p.Valeur);
  return LTexte.Utf8();
}

bool AdresseOAuthAutorisee(StringView AUrl) {
  TypeUrlDecomposee LUrl;
  if (!LUrl.TrySetUrlComplete(AUrl) || LUrl.NomServeur.empty()) return false;
  if (LUrl.Protocole == u"https") return true;
  return LUrl.Protocole == u"http" && HoteBoucleLocaleOAuth(LUrl.NomServeur);
}

void VerifierAdresseOAuth(StringView AUrl) {
  if (!AdresseOAuthAutorisee(AUrl)) throw Exception(Format(ChargerRessource(SAdresseOAuthRefusee), {String(AUrl)}));
}

String TReponseHttpOAuth::CorpsTexte() const {
  return Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(Corps.data()), Corps.size()));
}

bool TReponseHttpOAuth::TypeMediaJson() const { return TypeMedia.starts_with(CTypeMediaJsonOAuth); }

void TRequeteOAuthInterruptible::Interrompre() {
  std::lock_guard<std::mutex> l(Verrou);
  // The flag stays set, so an interruption that comes before the request is registered still stops
  // it: EnvoyerRequeteOAuth finds the flag and raises EAbort.
  Interrompue = true;
  if (Requete) Requete->Interrompre();
}

namespace {
std::atomic<int32_t> GDelaiTotalRequetesOAuth{0};
}  // namespace

int32_t DelaiTotalRequetesOAuth() {
  const int32_t d = GDelaiTotalRequetesOAuth.load();
  return d > 0 ? d : CDelaiTotalRequeteOAuth;
}

// A negative value is stored as 0 and so also brings the default back.
void DefinirDelaiTotalRequetesOAuth(int32_t AMs) { GDelaiTotalRequetesOAuth = std::max(AMs, 0); }

TReponseHttpOAuth EnvoyerRequeteOAuth(TSessionClientsHttp* ASession, IAttente* AAttente, StringView AUrl,
                                      StringView AEntete, const TOctetsSecrets& ACorps,
                                      const TDelaisRequeteOAuth& ADelais, TRequeteOAuthInterruptible* AInterruptible) {
  // Comes before the client is created, so nothing is sent to a refused address.
  VerifierAdresseOAuth(AUrl);
  const TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(AUrl);
  TClientHttp LClient(ASession, LUrl.NomServeur, LUrl.PortTcp);
  TRequeteHttp LRequete(&LClient, AAttente, u"POST", LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https, false, u"HTTP/1.1");
  LRequete.AffecterTimeOuts(ADelais.Resolution, ADelais.Connexion, ADelais.Envoi, ADelais.Reception);
  LRequete.AffecterLimites(CTailleMaxReponseOAuth, ADelais.Total > 0 ? ADelais.Total : DelaiTotalRequetesOAuth());
  if (AInterruptible) {
    // The flag is tested and the request registered under one lock. An interruption therefore
    // either is seen here or finds the pointer and interrupts the request itself.
    std::lock_guard<std::mutex> l(AInterruptible->Verrou);
    if (AInterruptible->Interrompue) throw EAbort(u"Interrompue");
    AInterruptible->Requete = &LRequete;
  }
  // Declared after LRequete and so destroyed before it, also when an exception passes: the pointer
  // is cleared under the lock while the request still exists, and Interrompre cannot reach a dead
  // one.
  struct TOubli {
    TRequeteOAuthInterruptible* F;
    ~TOubli() {
      if (!F) return;
      std::lock_guard<std::mutex> l(F->Verrou);
      F->Requete = nullptr;
    }
  } LOubli{AInterruptible};
  TBytes LCorps(ACorps.data(), ACorps.data() + ACorps.size());
  // Wipes the plain copy of the body on every way out, including an exception from Executer. It
  // must stay declared after LCorps, so that it runs while the buffer is still alive.
  struct TEffacement {
    TBytes& F;
    ~TEffacement() { EffacerMemoire(F.data(), F.size()); }
  } LEffacement{LCorps};
  LRequete.Executer(LCorps, AEntete, false, 0, nullptr);
  TReponseHttpOAuth r;
  // The status is passed on without being judged here; telling a rejection from a success is left
  // to the caller.
  r.Statut = LRequete.StatutReponse();
  r.TexteStatut = LRequete.StrStatutReponse();
  r.TypeMedia = LRequete.TypeMimeReponse();
  r.Corps = TOctetsSecrets(std::basic_string_view<uint8_t>(LRequete.Reponse().data(), LRequete.Reponse().size()));
  return r;
}

std::unique_ptr<TJSONObject> ObjetJsonOAuth(const TReponseHttpOAuth& AReponse) {
  return TJSONUtilitaire::Parse(AReponse.CorpsTexte());
}

bool ValeurJsonOAuth(const TJSONObject* AObjet, StringView ANom, String& AValeur) {
  // An absent member and one of another kind both end as a null pointer, and AValeur then keeps
  // its former value.
  const auto* s = AObjet ? dynamic_cast<const TJSONString*>(AObjet->GetValue(ANom)) : nullptr;
  if (!s) return false;
  AValeur = s->Value();
  return true;
}

bool EntierJsonOAuth(const TJSONObject* AObjet, StringView ANom, int64_t& AValeur) {
  String LTexte;
  // Eighteen digits at most keep the value below 10^18, under the int64_t limit of about 9.22 ×
  // 10^18, so the loop cannot overflow. A sign, a decimal point or an exponent is refused: "3600"
  // is read, "-1" and "3600.0" are not.
  if (!ValeurJsonOAuth(AObjet, ANom, LTexte) || LTexte.empty() || LTexte.size() > 18) return false;
  int64_t v = 0;
  for (char16_t c : LTexte) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  AValeur = v;
  return true;
}

// Runs one pass for each name over the copy: {"access_token":"abc","expires_in":3600} becomes
// {"access_token":"***","expires_in":3600}.
String MasquerJetonsOAuth(StringView ATexte) {
  String r(ATexte);
  for (const char16_t* n : CMembresMasquesOAuth) MasquerMembreOAuth(r, n);
  return r;
}
