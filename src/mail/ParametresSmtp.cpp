/*
 * Decides whether the settings for sending mail over SMTP are complete, and copies, compares and
 * initialises them. Completeness is settled from the top down: the sender account first, then the
 * server, then its credentials or OAuth part, each level asking the one below only when its own
 * flags make that level matter. Verifier turns a negative answer into an exception, while the
 * ParametresIncomplets methods only report it. Identifiers, passwords and tokens are held as
 * cipher bytes, so a test for emptiness has to look at the clear text as well.
 */
#include "ParametresSmtp.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "system/ChiffrementOrvik.h"

namespace {
// Indexed by the numeric value of the enum, in both directions: the order here must follow the
// enum, and a new entry also needs the bound of 2 raised in the matching search loop.
constexpr const char16_t* CTextesGenres[] = {u"IdentifiantMotDePasse", u"OAuth"};
constexpr const char16_t* CTextesScenarios[] = {u"CodeGrant", u"DeviceGrant"};

// A value that never held cipher bytes receives the enciphered empty text,
// compared case-sensitively.
template <class T>
void InitialiserValeurChiffree(T& AValeur) {
  // Existing cipher bytes are left alone, so a second call changes nothing.
  if (!AValeur.FValeurChiffree.empty()) return;
  AValeur.FValeurChiffree = ChiffrerChaine(u"");
  AValeur.FModeComparaison = TCompareOptions{};
}

// Two states count as empty: no cipher bytes at all, and cipher bytes of an empty text as written
// by InitialiserValeurChiffree. The first test also avoids asking for the clear text of a value
// that was never set.
template <class T>
bool ClairVide(const T& AValeur) {
  return AValeur.FValeurChiffree.empty() || AValeur.ValeurEnClair().empty();
}

String Unique(const String& ATexte) { return String(ATexte.data(), ATexte.size()); }

[[noreturn]] void LeverIncomplets() { throw Exception(ChargerRessource(SParametresEnvoiEMailsIncomplets)); }
}  // namespace

String GenreAuthentificationSmtpEnChaine(TypeGenreAuthentificationSmtp AGenre) {
  // Precondition: the value is 0 or 1, since the index is not checked.
  return CTextesGenres[static_cast<uint8_t>(AGenre)];
}

String ScenarioOAuthEnChaine(TypeScenarioOAuth AScenario) { return CTextesScenarios[static_cast<uint8_t>(AScenario)]; }

// AGenre is written only on a match, so the caller's earlier value survives a false result. For
// example u"OAuth" matches at i = 1 and gives the enum value 1.
bool ChaineEnGenreAuthentificationSmtp(StringView ATexte, TypeGenreAuthentificationSmtp& AGenre) {
  for (uint8_t i = 0; i < 2; ++i)
    if (ATexte == CTextesGenres[i]) {
      AGenre = static_cast<TypeGenreAuthentificationSmtp>(i);
      return true;
    }
  return false;
}

bool ChaineEnScenarioOAuth(StringView ATexte, TypeScenarioOAuth& AScenario) {
  for (uint8_t i = 0; i < 2; ++i)
    if (ATexte == CTextesScenarios[i]) {
      AScenario = static_cast<TypeScenarioOAuth>(i);
      return true;
    }
  return false;
}

// The address for copies is required only when a copy is to be kept; the confirmation, name and
// address are required in both cases.
bool TypeInfoExpediteurSmtp::ParametresIncomplets() const {
  return !(Confirmes && !NomEtAdresse.Nom.empty() && !NomEtAdresse.Adresse.empty() &&
           (!ConserverUneCopie || !AdresseDesCopies.empty()));
}

bool TypeComptesExpediteur::ParametresIncomplets() const {
  for (const auto& i : InfoExpediteurs)
    if (i.NomEtAdresse.Adresse == CompteUtilise) return i.ParametresIncomplets();
  // No entry bears the selected address, which includes an empty list: there is no sender to use.
  return true;
}

TypeInfoExpediteurSmtp TypeComptesExpediteur::GetInfoExpediteur() const {
  for (const auto& i : InfoExpediteurs)
    if (i.NomEtAdresse.Adresse == CompteUtilise) return i;
  // Without a matching entry the caller still gets the selected address, in an otherwise default
  // record that is not added to the list.
  TypeInfoExpediteurSmtp r;
  r.NomEtAdresse.Adresse = CompteUtilise;
  return r;
}

// The address is the key: an entry with the same address is replaced in place, otherwise the new
// one goes at the end. Either way it becomes the selected account.
void TypeComptesExpediteur::AjouterInfoExpediteur(const TypeInfoExpediteurSmtp& AInfoExpediteur) {
  bool LTrouve = false;
  for (auto& i : InfoExpediteurs)
    if (i.NomEtAdresse.Adresse == AInfoExpediteur.NomEtAdresse.Adresse) {
      i = AInfoExpediteur;
      LTrouve = true;
      break;
    }
  if (!LTrouve) InfoExpediteurs.push_back(AInfoExpediteur);
  CompteUtilise = AInfoExpediteur.NomEtAdresse.Adresse;
}

void TypeConfigOAuthSmtp::InitialiserValeursChiffrees() {
  InitialiserValeurChiffree(IdClient);
  InitialiserValeurChiffree(SecretClient);
  InitialiserValeurChiffree(JetonAcces);
  InitialiserValeurChiffree(JetonActualisation);
}

// AJetonObligatoire set to false lets a configuration be checked before any token has been
// obtained. The client secret is not required.
bool TypeConfigOAuthSmtp::ParametresIncomplets(bool AJetonObligatoire) const {
  if (PointTermJeton.empty() || Etendue.empty() || (AJetonObligatoire && !AvecJetons) || ClairVide(IdClient))
    return true;
  // Each scenario needs its own endpoint only, so the other one may stay empty.
  if (Scenario == soaCodeGrant) return PointTermAutorisation.empty();
  return PointTermPeripherique.empty();
}

// Strict comparison: with an expiry of 1000, the tokens are still current at tick 1000 and due at
// 1001.
bool TypeConfigOAuthSmtp::JetonsOAuthAMettreAJour() const { return ExpirationJetonAcces < TickCountCourant(); }

TypeConfigOAuthSmtp TypeConfigOAuthSmtp::Dupliquer() const {
  // The memberwise copy carries the plain fields such as the scenario, flags and expiry; the text
  // and enciphered fields are then replaced one by one. A new field of either kind needs its own
  // line below.
  TypeConfigOAuthSmtp r = *this;
  r.IdClient = IdClient.Dupliquer();
  r.SecretClient = SecretClient.Dupliquer();
  r.PointTermAutorisation = Unique(PointTermAutorisation);
  r.PointTermJeton = Unique(PointTermJeton);
  r.PointTermPeripherique = Unique(PointTermPeripherique);
  r.Etendue = Unique(Etendue);
  r.JetonAcces = JetonAcces.Dupliquer();
  r.JetonActualisation = JetonActualisation.Dupliquer();
  return r;
}

bool TypeConfigOAuthSmtp::MemeValeurQue(const TypeConfigOAuthSmtp& AConfig) const {
  if (Scenario != AConfig.Scenario || PointTermAutorisation != AConfig.PointTermAutorisation ||
      PointTermJeton != AConfig.PointTermJeton || PointTermPeripherique != AConfig.PointTermPeripherique ||
      Etendue != AConfig.Etendue || Pkce != AConfig.Pkce || AvecJetons != AConfig.AvecJetons ||
      ExpirationJetonAcces != AConfig.ExpirationJetonAcces || !IdClient.MemeValeurQue(AConfig.IdClient) ||
      !SecretClient.MemeValeurQue(AConfig.SecretClient))
    return false;
  // AvecJetons is equal on both sides here, so token values left over in a configuration without
  // tokens do not make it different.
  if (!AvecJetons) return true;
  return JetonAcces.MemeValeurQue(AConfig.JetonAcces) && JetonActualisation.MemeValeurQue(AConfig.JetonActualisation);
}

// Tokens, scenario and flags do not count: a configuration holding nothing but tokens is still
// empty.
bool TypeConfigOAuthSmtp::EstVide() const {
  return PointTermAutorisation.empty() && PointTermJeton.empty() && PointTermPeripherique.empty() && Etendue.empty() &&
         ClairVide(IdClient) && ClairVide(SecretClient);
}

void TypeConfigSmtp::InitialiserValeursChiffrees() {
  InitialiserValeurChiffree(Identifiant);
  InitialiserValeurChiffree(MotDePasse);
  ConfigOAuth.InitialiserValeursChiffrees();
}

bool TypeConfigSmtp::ParametresIncomplets() const {
  if (!(Confirmes && !NomServeur.empty() && PortTcpServeur != 0)) return true;
  // Without authentication the credentials are not looked at, whatever they hold.
  if (!AvecAuthentification) return false;
  if (ClairVide(Identifiant)) return true;
  if (GenreAuthentification == gasIdentifiantMotDePasse) return ClairVide(MotDePasse);
  // Sending needs tokens already obtained, hence true.
  return ConfigOAuth.ParametresIncomplets(true);
}

bool TypeConfigSmtp::JetonsOAuthAMettreAJour() const {
  return AvecAuthentification && GenreAuthentification == gasOAuth && ConfigOAuth.JetonsOAuthAMettreAJour();
}

void TypeConfigSmtp::Verifier() const {
  if (ParametresIncomplets()) LeverIncomplets();
}

TypeConfigSmtp TypeConfigSmtp::Dupliquer() const {
  TypeConfigSmtp r = *this;
  r.NomServeur = Unique(NomServeur);
  r.Identifiant = Identifiant.Dupliquer();
  r.MotDePasse = MotDePasse.Dupliquer();
  r.ConfigOAuth = ConfigOAuth.Dupliquer();
  return r;
}

// Confirmes takes no part, so two configurations that differ only by it are equal. Credentials are
// compared even when authentication is off.
bool TypeConfigSmtp::Equals(const TypeConfigSmtp& AConfig) const {
  return NomServeur == AConfig.NomServeur && PortTcpServeur == AConfig.PortTcpServeur &&
         AvecAuthentification == AConfig.AvecAuthentification && Identifiant.MemeValeurQue(AConfig.Identifiant) &&
         GenreAuthentification == AConfig.GenreAuthentification && MotDePasse.MemeValeurQue(AConfig.MotDePasse) &&
         ConfigOAuth.MemeValeurQue(AConfig.ConfigOAuth) && TLSImplicite == AConfig.TLSImplicite &&
         SansChiffrement == AConfig.SansChiffrement &&
         AccepterAnciennesVersionsTLS == AConfig.AccepterAnciennesVersionsTLS && TimeOut == AConfig.TimeOut;
}

// The port is widened to match %d; "serveur" with port 587 gives "serveur:587".
String TypeConfigSmtp::Adresse() const { return Format(u"%s:%d", NomServeur, int32_t(PortTcpServeur)); }

void TypeParametresSmtp::InitialiserValeursChiffrees() { ConfigSmtp.InitialiserValeursChiffrees(); }

bool TypeParametresSmtp::ParametresIncomplets() const {
  if (ComptesExpediteur.ParametresIncomplets()) return true;
  // When EnvoyerSurLeServeur is set, the local SMTP settings may be incomplete, but the sender
  // account checked above may not.
  return !ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.ParametresIncomplets();
}

bool TypeParametresSmtp::JetonsOAuthAMettreAJour() const {
  // The local tokens are not used in this mode, so their expiry calls for no update.
  if (ComptesExpediteur.EnvoyerSurLeServeur) return false;
  return ConfigSmtp.JetonsOAuthAMettreAJour();
}

void TypeParametresSmtp::Verifier() const {
  if (ParametresIncomplets()) LeverIncomplets();
}

TypeInfoExpediteurSmtp TypeParametresSmtp::GetInfoExpediteur() const { return ComptesExpediteur.GetInfoExpediteur(); }
