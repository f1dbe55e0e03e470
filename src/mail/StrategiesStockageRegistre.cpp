/*
 * Keeps the sender and the SMTP configuration as named text values under one key of a settings
 * store. A read loads all the values at once into TCleParametresSmtp, whose accessors turn them
 * into text, integers or bytes; a write builds the full list and hands it over in one call. The
 * two strategies share the key but use different value names. A failed read falls back to
 * defaults, whereas a failed write throws.
 */
#include "StrategiesStockageRegistre.h"

#include <cerrno>
#include <optional>
#include <string>

#include "base/Exceptions.h"
#include "base/Hexa.h"
#include "base/KVTickCount.h"
#include "base/KVWinError.h"
#include "platform/MagasinReglages.h"
#include "system/ChiffrementOrvik.h"

namespace {

TMagasinReglages MagasinParametresSmtp(const std::string& AFichier) {
  // An empty file name selects the user's own settings; any other name opens that file.
  return AFichier.empty() ? TMagasinReglages(TypePorteeReglages::prUtilisateur) : TMagasinReglages(AFichier);
}

// The values of the key, read once; a missing integer or Boolean that is required fails the source.
class TCleParametresSmtp {
 public:
  explicit TCleParametresSmtp(TypeValeursReglages AValeurs) : FValeurs(std::move(AValeurs)) {}

  // The first matching name wins. An absent value gives nullopt and a present but empty one gives
  // an empty string; callers rely on that difference to keep a default or to replace it.
  std::optional<String> Texte(const char* ANom) const {
    for (const auto& [n, v] : FValeurs)
      if (EgalSansCasseAscii(n, ANom)) return Utf8VersChaine(v);
    return std::nullopt;
  }
  String TexteOuVide(const char* ANom) const { return Texte(ANom).value_or(String()); }
  std::optional<int64_t> Entier(const char* ANom) const {
    const auto t = Texte(ANom);
    if (!t) return std::nullopt;
    int64_t v = 0;
    bool LNegatif = false;
    size_t i = 0;
    if (!t->empty() && (*t)[0] == u'-') {
      LNegatif = true;
      i = 1;
    }
    // Refuses an empty text, a lone minus sign and more than 19 characters, sign included.
    if (i >= t->size() || t->size() > 19) throw EConvertError(u"'%s' n'est pas un entier correct", *t);
    for (; i < t->size(); ++i) {
      if ((*t)[i] < u'0' || (*t)[i] > u'9') throw EConvertError(u"'%s' n'est pas un entier correct", *t);
      // For "-25", v goes 2, then 25, and the sign is applied at the end. A plus sign, a space or
      // any other character raises EConvertError.
      v = v * 10 + ((*t)[i] - u'0');
    }
    return LNegatif ? -v : v;
  }
  int64_t EntierRequis(const char* ANom) const {
    const auto v = Entier(ANom);
    if (!v) throw Exception(u"Valeur absente");
    return *v;
  }
  std::optional<TBytes> Octets(const char* ANom) const {
    const auto t = Texte(ANom);
    if (!t) return std::nullopt;
    return HexaEnOctets(*t);
  }

 private:
  static bool EgalSansCasseAscii(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i) {
      char a = A[i], b = B[i];
      // Only A to Z are folded, 'P' (80) becoming 'p' (112); all other bytes must match exactly.
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      if (a != b) return false;
    }
    return true;
  }
  TypeValeursReglages FValeurs;
};

std::optional<TCleParametresSmtp> OuvrirCleParametresSmtp(const std::string& AFichier) {
  TypeValeursReglages LValeurs;
  if (!MagasinParametresSmtp(AFichier).LireValeurs(CCleReglagesParametresSmtp, LValeurs)) return std::nullopt;
  return TCleParametresSmtp(std::move(LValeurs));
}

// Puts the stored encrypted bytes in place as they are, without decrypting them, and resets the
// comparison mode to its default.
template <class T>
void AffecterOctetsChiffres(T& AValeur, const TBytes& AOctets) {
  AValeur.FValeurChiffree = AOctets;
  AValeur.FModeComparaison = TCompareOptions{};
}

void LireOAuthRegistre(const TCleParametresSmtp& ACle, TypeConfigOAuthSmtp& AOAuth) {
  ChaineEnScenarioOAuth(ACle.TexteOuVide("Scenario"), AOAuth.Scenario);
  if (auto o = ACle.Octets("IdClient")) AffecterOctetsChiffres(AOAuth.IdClient, *o);
  if (auto o = ACle.Octets("SecretClient")) AffecterOctetsChiffres(AOAuth.SecretClient, *o);
  AOAuth.PointTermAutorisation = ACle.TexteOuVide("PointTermAutorisation");
  AOAuth.PointTermJeton = ACle.TexteOuVide("PointTermJeton");
  AOAuth.PointTermPeripherique = ACle.TexteOuVide("PointTermPeripherique");
  AOAuth.Etendue = ACle.TexteOuVide("Etendue");
  if (auto v = ACle.Entier("Pkce")) AOAuth.Pkce = *v != 0;
  const String LExpiration = ACle.TexteOuVide("ExpirationJetonAcces");
  // The expiry tells whether tokens are stored. Ecrire leaves all three values empty when there
  // are none, so this return also keeps the empty token values from being parsed.
  if (LExpiration.empty()) return;
  AOAuth.AvecJetons = true;
  AOAuth.ExpirationJetonAcces = TickCountDepuisChaineIso8601(LExpiration);
  if (auto o = ACle.Octets("JetonAcces")) AffecterOctetsChiffres(AOAuth.JetonAcces, *o);
  if (auto o = ACle.Octets("JetonActualisation")) AffecterOctetsChiffres(AOAuth.JetonActualisation, *o);
}

bool LireConfigRegistre(const std::string& AFichier, TypeConfigSmtp& AConfig) {
  const auto LCle = OuvrirCleParametresSmtp(AFichier);
  if (!LCle) return false;
  // Starts as true and is cleared below as soon as a value has to be taken from a fallback form or
  // is not recognised.
  AConfig.Confirmes = true;
  AConfig.NomServeur = LCle->TexteOuVide("NomServeur");
  // A missing port or authentication flag throws, and Lire then gives up the whole source for the
  // defaults.
  const int64_t LPort = LCle->EntierRequis("PortIpServeur");
  // Checked before the cast, which would wrap: 70000 would become 4464, whereas here it gives 0.
  AConfig.PortTcpServeur = LPort >= 0 && LPort <= 65535 ? static_cast<uint16_t>(LPort) : 0;
  AConfig.AvecAuthentification = LCle->EntierRequis("AvecAuthentification") != 0;
  if (auto o = LCle->Octets("IdentifiantChiffre")) {
    AffecterOctetsChiffres(AConfig.Identifiant, *o);
  } else {
    AConfig.Confirmes = false;
    // Without the encrypted name, the plain one is encrypted here, so the rest of the program
    // finds a single form. If neither value exists, an empty string is encrypted.
    AffecterOctetsChiffres(AConfig.Identifiant, ChiffrerChaine(LCle->TexteOuVide("Identifiant")));
  }
  if (auto g = LCle->Texte("GenreAuthentification")) {
    // The OAuth values are read for every recognised kind, not just for an OAuth one. When the
    // value is absent, they are not read and Confirmes keeps its state.
    if (ChaineEnGenreAuthentificationSmtp(*g, AConfig.GenreAuthentification))
      LireOAuthRegistre(*LCle, AConfig.ConfigOAuth);
    else
      AConfig.Confirmes = false;
  }
  if (auto o = LCle->Octets("MotDePasseChiffre")) {
    AffecterOctetsChiffres(AConfig.MotDePasse, *o);
  } else {
    AConfig.Confirmes = false;
    String LClair;
    // MotDePasseCrypte is the fallback form, decrypted here and encrypted again below. If it is
    // absent too, the password becomes the empty string.
    if (auto c = LCle->Octets("MotDePasseCrypte")) LClair = ChaineDepuisTamponDechiffre(c->data(), c->size());
    AConfig.MotDePasse = TypeMotDePasseChiffre::Create(LClair);
    std::fill(LClair.begin(), LClair.end(), u'\0');
  }
  // The values from here on are optional: an absent one leaves the field as the caller passed it,
  // while one that is present but not an integer throws.
  if (auto v = LCle->Entier("TLSImplicite")) AConfig.TLSImplicite = *v != 0;
  if (auto v = LCle->Entier("IgnorerStartTls")) AConfig.SansChiffrement = *v != 0;
  if (auto v = LCle->Entier("AccepterAnciennesVersionsTLS")) AConfig.AccepterAnciennesVersionsTLS = *v != 0;
  if (auto v = LCle->Entier("TimeOut")) AConfig.TimeOut = *v;
  AConfig.InitialiserValeursChiffrees();
  return true;
}

void AjouterTexteRegistre(TypeValeursReglages& AValeurs, const char* ANom, StringView AValeur) {
  AValeurs.emplace_back(ANom, ChaineVersUtf8(AValeur));
}
void AjouterEntierRegistre(TypeValeursReglages& AValeurs, const char* ANom, int64_t AValeur) {
  AValeurs.emplace_back(ANom, std::to_string(AValeur));
}
void AjouterOctetsRegistre(TypeValeursReglages& AValeurs, const char* ANom, const TBytes& AOctets) {
  AValeurs.emplace_back(ANom, ChaineVersUtf8(OctetsEnHexa(AOctets)));
}

void EcrireValeursRegistre(const std::string& AFichier, const TypeValeursReglages& AValeurs) {
  bool LEchecOuverture = false;
  const int LErreur = MagasinParametresSmtp(AFichier).Ecrire(CCleReglagesParametresSmtp, AValeurs, LEchecOuverture);
  if (LErreur != 0) {
    // The function that builds the exception receives no error code, so the store's code goes
    // through errno; nothing that may change errno should come between the two lines.
    errno = LErreur;
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"RegSetValueEx");
  }
}

}  // namespace

TypeComptesExpediteur TStrategieComptesExpediteurRegistre::Lire() {
  TypeInfoExpediteurSmtp LInfo;
  try {
    if (const auto LCle = OuvrirCleParametresSmtp(FFichier)) {
      // Filled apart and copied to LInfo only at the end, so a value that fails to convert halfway
      // leaves complete defaults, not a mixture.
      TypeInfoExpediteurSmtp i;
      i.Confirmes = true;
      i.NomEtAdresse.Nom = LCle->TexteOuVide("NomExpediteur");
      i.NomEtAdresse.Adresse = LCle->TexteOuVide("AdresseExpediteur");
      i.AdresseReponse = LCle->TexteOuVide("AdresseReponse");
      if (auto v = LCle->Entier("ConserverUneCopie")) i.ConserverUneCopie = *v != 0;
      // Unlike the addresses above, an absent value keeps the default here instead of becoming
      // empty.
      if (auto t = LCle->Texte("AdresseDesCopies")) i.AdresseDesCopies = *t;
      if (auto v = LCle->Entier("TousEnCopieCachee")) i.TousEnCopieCachee = *v != 0;
      if (auto v = LCle->Entier("UtiliserIdentiteConnectee")) i.UtiliserIdentiteConnecte = *v != 0;
      LInfo = i;
    }
  } catch (const Exception&) {
    // The source fails: the defaults.
  }
  return ComptesDUnExpediteur(LInfo);
}

void TStrategieComptesExpediteurRegistre::Ecrire(const TypeComptesExpediteur& AComptes) {
  // The key has room for a single sender, so the set of accounts is reduced to one, and Lire
  // builds a set from that one again.
  const TypeInfoExpediteurSmtp LInfo = ExpediteurStocke(AComptes);
  TypeValeursReglages v;
  AjouterTexteRegistre(v, "NomExpediteur", LInfo.NomEtAdresse.Nom);
  AjouterTexteRegistre(v, "AdresseExpediteur", LInfo.NomEtAdresse.Adresse);
  AjouterTexteRegistre(v, "AdresseReponse", LInfo.AdresseReponse);
  // Flags are stored as the texts "1" and "0"; the reading side takes any integer other than 0 as
  // true.
  AjouterEntierRegistre(v, "ConserverUneCopie", LInfo.ConserverUneCopie);
  AjouterTexteRegistre(v, "AdresseDesCopies", LInfo.AdresseDesCopies);
  AjouterEntierRegistre(v, "TousEnCopieCachee", LInfo.TousEnCopieCachee);
  AjouterEntierRegistre(v, "UtiliserIdentiteConnectee", LInfo.UtiliserIdentiteConnecte);
  EcrireValeursRegistre(FFichier, v);
}

TypeConfigSmtp TStrategieConfigSmtpRegistre::Lire() {
  TypeConfigSmtp r;
  try {
    if (LireConfigRegistre(FFichier, r)) return r;
  } catch (const Exception&) {
    // The source fails: the defaults.
  }
  // An exception may have left r half filled, so it is replaced as a whole before the defaults are
  // completed.
  r = TypeConfigSmtp{};
  r.InitialiserValeursChiffrees();
  return r;
}

void TStrategieConfigSmtpRegistre::Ecrire(const TypeConfigSmtp& AConfig) {
  // Works on a duplicate, because the encrypted values are initialised just below and the caller's
  // configuration is const.
  TypeConfigSmtp c = AConfig.Dupliquer();
  c.InitialiserValeursChiffrees();
  const TypeConfigOAuthSmtp& o = c.ConfigOAuth;
  TypeValeursReglages v;
  AjouterTexteRegistre(v, "NomServeur", c.NomServeur);
  AjouterEntierRegistre(v, "PortIpServeur", c.PortTcpServeur);
  AjouterEntierRegistre(v, "AvecAuthentification", c.AvecAuthentification);
  // Only the encrypted names are written. As the reader looks for them first, it no longer turns
  // to Identifiant or MotDePasseCrypte afterwards.
  AjouterOctetsRegistre(v, "IdentifiantChiffre", c.Identifiant.FValeurChiffree);
  AjouterTexteRegistre(v, "GenreAuthentification", GenreAuthentificationSmtpEnChaine(c.GenreAuthentification));
  AjouterOctetsRegistre(v, "MotDePasseChiffre", c.MotDePasse.FValeurChiffree);
  AjouterTexteRegistre(v, "Scenario", ScenarioOAuthEnChaine(o.Scenario));
  AjouterOctetsRegistre(v, "IdClient", o.IdClient.FValeurChiffree);
  AjouterOctetsRegistre(v, "SecretClient", o.SecretClient.FValeurChiffree);
  AjouterTexteRegistre(v, "PointTermAutorisation", o.PointTermAutorisation);
  AjouterTexteRegistre(v, "PointTermJeton", o.PointTermJeton);
  AjouterTexteRegistre(v, "PointTermPeripherique", o.PointTermPeripherique);
  AjouterTexteRegistre(v, "Etendue", o.Etendue);
  AjouterEntierRegistre(v, "Pkce", o.Pkce);
  if (o.AvecJetons) {
    // Stored as a calendar date, so the tick count read back may differ slightly;
    // MemeConfigStockee tolerates this.
    AjouterTexteRegistre(v, "ExpirationJetonAcces", TickCountEnChaineIso8601(o.ExpirationJetonAcces));
    AjouterOctetsRegistre(v, "JetonAcces", o.JetonAcces.FValeurChiffree);
    AjouterOctetsRegistre(v, "JetonActualisation", o.JetonActualisation.FValeurChiffree);
  } else {
    // The store keeps no deletion: an empty value stands for a token that is not there.
    for (const char* n : {"ExpirationJetonAcces", "JetonAcces", "JetonActualisation"}) v.emplace_back(n, "");
  }
  AjouterEntierRegistre(v, "TLSImplicite", c.TLSImplicite);
  // The stored name differs from the field: IgnorerStartTls holds SansChiffrement, and
  // LireConfigRegistre makes the same match, so both must change together.
  AjouterEntierRegistre(v, "IgnorerStartTls", c.SansChiffrement);
  AjouterEntierRegistre(v, "AccepterAnciennesVersionsTLS", c.AccepterAnciennesVersionsTLS);
  AjouterEntierRegistre(v, "TimeOut", c.TimeOut);
  EcrireValeursRegistre(FFichier, v);
}
