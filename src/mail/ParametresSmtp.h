// The e-mail sending settings: sender accounts, how the SMTP server is reached
// and authenticated (login and password or OAuth 2.0), the sending profiles of
// a server and what a server says about its own sending. Plain values; secrets
// stay enciphered (TypeLoginChiffre, TypeMotDePasseChiffre) until used.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ChaineRessource.h"
#include "mail/CourrierSmtp.h"
#include "system/ValeursChiffrees.h"

enum class TypeGenreAuthentificationSmtp : uint8_t { gasIdentifiantMotDePasse, gasOAuth };
using enum TypeGenreAuthentificationSmtp;
// The code grant sends the user's browser to the authorisation address and gets the code back
// through the relay; the device grant shows the user a code and polls the token address directly,
// without the relay.
enum class TypeScenarioOAuth : uint8_t { soaCodeGrant, soaDeviceGrant };
using enum TypeScenarioOAuth;

// Stored texts: "IdentifiantMotDePasse", "OAuth"; "CodeGrant", "DeviceGrant".
String GenreAuthentificationSmtpEnChaine(TypeGenreAuthentificationSmtp AGenre);
String ScenarioOAuthEnChaine(TypeScenarioOAuth AScenario);
// Exact, case-sensitive; an unknown text leaves the value unchanged and answers false.
bool ChaineEnGenreAuthentificationSmtp(StringView ATexte, TypeGenreAuthentificationSmtp& AGenre);
bool ChaineEnScenarioOAuth(StringView ATexte, TypeScenarioOAuth& AScenario);

inline constexpr TChaineRessource SParametresEnvoiEMailsIncomplets{
    u"Les paramètres d'envoi des e-mails sont incomplets."};

struct TypeInfoExpediteurSmtp {
  TypeNomEtAdresseEMail NomEtAdresse;
  String AdresseReponse;
  bool ConserverUneCopie = false;
  String AdresseDesCopies;
  bool TousEnCopieCachee = true;
  bool EnvoyerSurLeServeur = true;
  bool UtiliserIdentiteConnecte = true;
  bool EstPartage = false;
  TypeMotDePasseChiffre CleRecuperation;
  bool Confirmes = false;

  bool ParametresIncomplets() const;
};

struct TypeComptesExpediteur {
  std::vector<TypeInfoExpediteurSmtp> InfoExpediteurs;
  String CompteUtilise;
  bool EnvoyerSurLeServeur = true;

  bool ParametresIncomplets() const;
  // The sender is returned by value, so assigning to a field of the result leaves InfoExpediteurs
  // as it was.
  TypeInfoExpediteurSmtp GetInfoExpediteur() const;
  void AjouterInfoExpediteur(const TypeInfoExpediteurSmtp& AInfoExpediteur);
};

// Serves as both input and output of the token retrieval: the addresses, client and scope are read
// from it, while the two tokens, their expiry and AvecJetons are written back after a successful
// answer.
struct TypeConfigOAuthSmtp {
  TypeScenarioOAuth Scenario = soaCodeGrant;
  TypeLoginChiffre IdClient;
  TypeMotDePasseChiffre SecretClient;
  String PointTermAutorisation;
  // Both grants and the refresh post here; in the device grant it is also the address polled until
  // the user has answered.
  String PointTermJeton;
  // Used by the device grant alone, for its first request, which obtains the device code and the
  // user code.
  String PointTermPeripherique;
  // When empty, the scope parameter is left out of the authorisation address altogether.
  String Etendue;
  // Read by the code grant only: it adds a challenge to the authorisation address and the matching
  // verifier to the token request.
  bool Pkce = false;
  // Becomes true once a grant has delivered both tokens; a refresh leaves it as it is.
  bool AvecJetons = false;
  TypeMotDePasseChiffre JetonAcces;
  // A refresh replaces it only when the server sends a new one; otherwise the present token stays
  // in use.
  TypeMotDePasseChiffre JetonActualisation;
  // A point on the tick counter, neither a duration nor a calendar date, so it can only be
  // compared with a reading of that same counter.
  int64_t ExpirationJetonAcces = 0;  // TickCountCourant() milliseconds

  void InitialiserValeursChiffrees();
  bool ParametresIncomplets(bool AJetonObligatoire) const;
  bool JetonsOAuthAMettreAJour() const;
  TypeConfigOAuthSmtp Dupliquer() const;
  bool MemeValeurQue(const TypeConfigOAuthSmtp& AConfig) const;
  bool EstVide() const;
};

struct TypeConfigSmtp {
  String NomServeur;
  uint16_t PortTcpServeur = 587;
  bool AvecAuthentification = false;
  TypeLoginChiffre Identifiant;
  TypeGenreAuthentificationSmtp GenreAuthentification = gasIdentifiantMotDePasse;
  TypeMotDePasseChiffre MotDePasse;
  TypeConfigOAuthSmtp ConfigOAuth;
  bool TLSImplicite = false;
  bool SansChiffrement = false;  // stored as "IgnorerStartTls"
  bool AccepterAnciennesVersionsTLS = false;
  // The limit applies to each answer, here 10 seconds, so a whole exchange with the server can
  // last longer.
  int64_t TimeOut = 10000;  // ms per server answer
  bool Confirmes = false;

  void InitialiserValeursChiffrees();
  bool ParametresIncomplets() const;
  bool JetonsOAuthAMettreAJour() const;
  void Verifier() const;
  TypeConfigSmtp Dupliquer() const;
  bool Equals(const TypeConfigSmtp& AConfig) const;
  // "server:port", for messages and traces.
  String Adresse() const;
};

struct TypeParametresSmtp {
  TypeComptesExpediteur ComptesExpediteur;
  TypeConfigSmtp ConfigSmtp;

  void InitialiserValeursChiffrees();
  bool ParametresIncomplets() const;
  bool JetonsOAuthAMettreAJour() const;
  void Verifier() const;
  // The address of this sender decides whether a sending guard is created for the batch.
  TypeInfoExpediteurSmtp GetInfoExpediteur() const;
};

struct TypeProfilMessagerie {
  String Identifiant;
  String Nom;
  TypeConfigSmtp ConfigSmtp;
};
using TArrayProfilMessagerie = std::vector<TypeProfilMessagerie>;

struct TypeInfosEnvoiMailServeur {
  bool EnvoiMailParApiPossible = false;
  bool EnvoiMailParApi = false;
  String NomExpediteurServeur;
  String AdresseExpediteurServeurApi;
  String AdresseExpediteurServeurSmtp;
  String DomaineServeurSmtp;
  String ListeDomainesAutorises;
  bool DesactivationProtectionDomaineNonAutorise = false;
};
