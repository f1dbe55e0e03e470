/*
 * Writes the sender and SMTP server settings as child nodes of a given XML node and reads them
 * back. Each Ecrire function has a Lire counterpart that must use the same node names, some of
 * which differ from the field names. Logins and secrets pass through their hexadecimal form, the
 * other values as plain text, numbers or booleans. The OAuth settings share the server's own node
 * rather than having one of their own.
 */
#include "FormatXmlParametresSmtp.h"

#include "base/Exceptions.h"
#include "base/KVTickCount.h"
#include "system/ChiffrementOrvik.h"

namespace {
using X = TXMLUtils;

// The hexadecimal form carries its comparison code; an absent login is the empty one, compared
// case-sensitively.
void LireLoginHexaXml(const TNoeudXml& ANoeud, StringView ANom, TypeLoginChiffre& ALogin) {
  // A node that is present is decoded even when its text is empty; only a missing node takes the
  // default below.
  if (TNoeudXml n = X::SelectionnerNoeud(ANoeud, ANom)) {
    ALogin.AffecterValeurHexa(X::ValeurTexte(n, u""));
    return;
  }
  // The value and the comparison mode are both replaced, so a login already in the record does not
  // survive a document without one.
  ALogin.FValeurChiffree = ChiffrerChaine(u"");
  ALogin.FModeComparaison = TCompareOptions{};
}

void LireMotDePasseHexaXml(const TNoeudXml& ANoeud, StringView ANom, TypeMotDePasseChiffre& AMotDePasse) {
  // A missing node gives the encrypted form of an empty password and replaces what the record
  // held.
  if (TNoeudXml n = X::SelectionnerNoeud(ANoeud, ANom))
    AMotDePasse.AffecterValeurHexa(X::ValeurTexte(n, u""));
  else
    AMotDePasse = TypeMotDePasseChiffre::Create(u"");
}

void EcrireOAuthXml(const TNoeudXml& ANoeud, const TypeConfigOAuthSmtp& AOAuth) {
  X::AjouterNoeudTexte(ANoeud, u"Scenario", ScenarioOAuthEnChaine(AOAuth.Scenario));
  X::AjouterNoeudTexte(ANoeud, u"IdClient", AOAuth.IdClient.ValeurHexa());
  X::AjouterNoeudTexte(ANoeud, u"SecretClient", AOAuth.SecretClient.ValeurHexa());
  X::AjouterNoeudTexte(ANoeud, u"PointTermAutorisation", AOAuth.PointTermAutorisation);
  X::AjouterNoeudTexte(ANoeud, u"PointTermJeton", AOAuth.PointTermJeton);
  X::AjouterNoeudTexte(ANoeud, u"PointTermPeripherique", AOAuth.PointTermPeripherique);
  X::AjouterNoeudTexte(ANoeud, u"Etendue", AOAuth.Etendue);
  X::AjouterNoeudBool(ANoeud, u"Pkce", AOAuth.Pkce);
  // Without tokens their nodes are left out altogether, which is how the reader knows that there
  // are none.
  if (!AOAuth.AvecJetons) return;
  const TNoeudXml LJeton = X::AjouterNoeudTexte(ANoeud, u"JetonAcces", AOAuth.JetonAcces.ValeurHexa());
  // The expiry is an attribute of the access token's node, so that node must be created first and
  // kept at hand.
  X::AffecterAttribut(LJeton, u"Expiration", TickCountEnChaineIso8601(AOAuth.ExpirationJetonAcces));
  X::AjouterNoeudTexte(ANoeud, u"JetonActualisation", AOAuth.JetonActualisation.ValeurHexa());
}

// Fills the settings first and the tokens only if an expiry is found. Without one, the token
// fields and AvecJetons keep what the caller's record already held.
void LireOAuthXml(const TNoeudXml& ANoeud, TypeConfigOAuthSmtp& AOAuth) {
  ChaineEnScenarioOAuth(X::ValeurTexte(ANoeud, u"Scenario"), AOAuth.Scenario);
  LireLoginHexaXml(ANoeud, u"IdClient", AOAuth.IdClient);
  LireMotDePasseHexaXml(ANoeud, u"SecretClient", AOAuth.SecretClient);
  AOAuth.PointTermAutorisation = X::ValeurTexte(ANoeud, u"PointTermAutorisation");
  AOAuth.PointTermJeton = X::ValeurTexte(ANoeud, u"PointTermJeton");
  AOAuth.PointTermPeripherique = X::ValeurTexte(ANoeud, u"PointTermPeripherique");
  AOAuth.Etendue = X::ValeurTexte(ANoeud, u"Etendue");
  AOAuth.Pkce = X::ValeurBool(ANoeud, u"Pkce", false);
  const TNoeudXml LJeton = X::SelectionnerNoeud(ANoeud, u"JetonAcces");
  const String LExpiration = X::ValeurAttribut(LJeton, u"Expiration");
  // The expiry, not the token text, decides whether tokens are present: an access token node
  // without this attribute is ignored, and the refresh token with it.
  if (LExpiration.empty()) return;
  AOAuth.AvecJetons = true;
  AOAuth.ExpirationJetonAcces = TickCountDepuisChaineIso8601(LExpiration);
  LireMotDePasseHexaXml(ANoeud, u"JetonAcces", AOAuth.JetonAcces);
  LireMotDePasseHexaXml(ANoeud, u"JetonActualisation", AOAuth.JetonActualisation);
}
}  // namespace

void EcrireInfoExpediteurXml(const TNoeudXml& ANoeud, const TypeInfoExpediteurSmtp& AInfo) {
  X::AjouterNoeudTexte(ANoeud, u"NomExpediteur", AInfo.NomEtAdresse.Nom);
  X::AjouterNoeudTexte(ANoeud, u"AdresseExpediteur", AInfo.NomEtAdresse.Adresse);
  X::AjouterNoeudTexte(ANoeud, u"AdresseReponse", AInfo.AdresseReponse);
  X::AjouterNoeudBool(ANoeud, u"ConserverUneCopie", AInfo.ConserverUneCopie);
  X::AjouterNoeudTexte(ANoeud, u"AdresseDesCopies", AInfo.AdresseDesCopies);
  X::AjouterNoeudBool(ANoeud, u"TousEnCopieCachee", AInfo.TousEnCopieCachee);
  // The node name ends in "ee" and the field in "e". The reader uses the same spelling, and
  // changing it on one side would make the option read as false.
  X::AjouterNoeudBool(ANoeud, u"UtiliserIdentiteConnectee", AInfo.UtiliserIdentiteConnecte);
}

// Booleans missing from the document read as false, so an absent node never turns on a copy, blind
// copies or the connected identity.
void LireInfoExpediteurXml(const TNoeudXml& ANoeud, TypeInfoExpediteurSmtp& AInfo) {
  AInfo.NomEtAdresse.Nom = X::ValeurTexte(ANoeud, u"NomExpediteur");
  AInfo.NomEtAdresse.Adresse = X::ValeurTexte(ANoeud, u"AdresseExpediteur");
  AInfo.AdresseReponse = X::ValeurTexte(ANoeud, u"AdresseReponse");
  AInfo.ConserverUneCopie = X::ValeurBool(ANoeud, u"ConserverUneCopie", false);
  AInfo.AdresseDesCopies = X::ValeurTexte(ANoeud, u"AdresseDesCopies");
  AInfo.TousEnCopieCachee = X::ValeurBool(ANoeud, u"TousEnCopieCachee", false);
  AInfo.UtiliserIdentiteConnecte = X::ValeurBool(ANoeud, u"UtiliserIdentiteConnectee", false);
}

void EcrireConfigSmtpXml(const TNoeudXml& ANoeud, const TypeConfigSmtp& AConfig) {
  X::AjouterNoeudTexte(ANoeud, u"NomServeur", AConfig.NomServeur);
  // The port is stored under PortIpServeur although the field says Tcp; existing documents are
  // read by the node name.
  X::AjouterNoeudInt(ANoeud, u"PortIpServeur", AConfig.PortTcpServeur);
  X::AjouterNoeudBool(ANoeud, u"AvecAuthentification", AConfig.AvecAuthentification);
  X::AjouterNoeudTexte(ANoeud, u"IdentifiantChiffre", AConfig.Identifiant.ValeurHexa());
  X::AjouterNoeudTexte(ANoeud, u"GenreAuthentification",
                       GenreAuthentificationSmtpEnChaine(AConfig.GenreAuthentification));
  X::AjouterNoeudTexte(ANoeud, u"MotDePasseChiffre", AConfig.MotDePasse.ValeurHexa());
  // Written whatever the kind of authentication, so OAuth settings are kept in the document when
  // another kind is selected.
  EcrireOAuthXml(ANoeud, AConfig.ConfigOAuth);
  X::AjouterNoeudBool(ANoeud, u"TLSImplicite", AConfig.TLSImplicite);
  // SansChiffrement is stored under the name IgnorerStartTls, and LireConfigSmtpXml maps it back.
  X::AjouterNoeudBool(ANoeud, u"IgnorerStartTls", AConfig.SansChiffrement);
  X::AjouterNoeudBool(ANoeud, u"AccepterAnciennesVersionsTLS", AConfig.AccepterAnciennesVersionsTLS);
  X::AjouterNoeudInt64(ANoeud, u"TimeOut", AConfig.TimeOut);
}

void LireConfigSmtpXml(const TNoeudXml& ANoeud, TypeConfigSmtp& AConfig) {
  AConfig.NomServeur = X::ValeurTexte(ANoeud, u"NomServeur");
  const int32_t LPort = X::ValeurInt(ANoeud, u"PortIpServeur", 0);
  // The range is tested on the 32-bit value, because narrowing first would wrap: 70000 would
  // become port 4464 and -1 port 65535. Here both give 0, as does a missing node, while 587 is
  // kept.
  AConfig.PortTcpServeur = LPort >= 0 && LPort <= 65535 ? static_cast<uint16_t>(LPort) : 0;
  AConfig.AvecAuthentification = X::ValeurBool(ANoeud, u"AvecAuthentification", false);
  LireLoginHexaXml(ANoeud, u"IdentifiantChiffre", AConfig.Identifiant);
  const TNoeudXml LGenre = X::SelectionnerNoeud(ANoeud, u"GenreAuthentification");
  // With no kind node the conversion is not called, and the record keeps the kind it came with.
  // The flag depends on the node being there and its text being converted, not on which kind it
  // names.
  const bool LAvecOAuth =
      LGenre && ChaineEnGenreAuthentificationSmtp(X::ValeurTexte(LGenre, u""), AConfig.GenreAuthentification);
  LireMotDePasseHexaXml(ANoeud, u"MotDePasseChiffre", AConfig.MotDePasse);
  // When the flag is false the OAuth nodes are not looked at and ConfigOAuth stays as the caller
  // passed it.
  if (LAvecOAuth) LireOAuthXml(ANoeud, AConfig.ConfigOAuth);
  AConfig.TLSImplicite = X::ValeurBool(ANoeud, u"TLSImplicite", false);
  AConfig.SansChiffrement = X::ValeurBool(ANoeud, u"IgnorerStartTls", false);
  AConfig.AccepterAnciennesVersionsTLS = X::ValeurBool(ANoeud, u"AccepterAnciennesVersionsTLS", false);
  // A missing node takes the default of a fresh TypeConfigSmtp rather than zero, so a change of
  // that default also applies to documents without the node.
  AConfig.TimeOut = X::ValeurInt64(ANoeud, u"TimeOut", TypeConfigSmtp{}.TimeOut);
}
