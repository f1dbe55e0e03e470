// The test relay's side of the login exchange (test support and demo peer).
//
// Its user base holds, per user, the login, the user's identifier, the random
// value of the password fingerprint and the fingerprint itself (SHA-256 of
// alea ‖ password in upper-case hexadecimal): never the password. Without a
// file the base holds the documented test user ("essai" / "Relais-Essai-1").
// A file (`--utilisateurs FILE`, which must not be readable by others) holds
// one user per line, fields separated by ';':
//
//   login;identifier;alea;fingerprint[;R]
//
// "R" asks the console to fold the password (case, accents) before hashing;
// the fingerprint is then that of the folded password. Lines starting with '#'
// are comments. A fingerprint can be computed with
// `printf '%s%s' ALEA PASSWORD | sha256sum`, upper-cased.
//
// The exchange: InitialiserLogin hands out 32 random bytes that name the
// exchange (at most 64 pending, for 2 minutes, bound to the caller); the
// identification challenge finds the user (an unknown login gets an alea of
// the same form as a user's, and fails at authentication); the authentication
// challenge is checked against the user's fingerprint, and a fresh 32-byte
// channel secret is set on the caller's channel and returned; SeLoguer opens
// the user's session in the relay's sessions manager, whose GUID is the login
// token. Every identification counts as a try until an authentication
// succeeds; five tries from one peer (its address on TCP, its account on a
// local pipe, whatever identifier it declares: a new connection does not lift
// it) refuse its logins for one minute (InitialiserLogin answers nothing). The
// relay never learns a login it does not know (the identification answer is
// enciphered under a key made of the login), so an unknown login's alea cannot
// be the same at every try as a user's is: asking twice tells them apart, and
// the count of tries is what bounds that. A client's sessions close when it
// disconnects.
//
// Switches (TParametresAuthentificationRelais): no authentication service at
// all; the automatic grant of one user's login (the answer enciphered under the
// machine's automatic-authentication key, the setting the consoles read: the
// relay grants nothing without it); the user-management service that creates
// the first super-administrator once (password rules: 8 characters, a letter
// and a digit).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AuthentificationRelais.gen.h"
#include "communication/Interlocuteur.h"
#include "users/Authentification.h"
#include "users/GestionSessionsUtilisateurs.h"

// The documented test user of the relay (test support only).
inline constexpr char16_t CLoginEssaiRelais[] = u"essai";
inline constexpr char16_t CMotDePasseEssaiRelais[] = u"Relais-Essai-1";

struct TypeUtilisateurRelais {
  String Login;
  uint32_t IdentUtilisateur = 0;
  String Alea;
  String Empreinte;  // 64 upper-case hexadecimal digits
  bool MotDePasseReplie = false;
};

class TBaseUtilisateursRelais {
 public:
  // The documented test user alone. It is made when the users are first looked
  // at (its alea drawn, its fingerprint hashed): a relay nobody logs into never
  // starts the cryptographic library for it. The copies of the base share that
  // one user.
  static TBaseUtilisateursRelais Essai();
  // Raises with the line's number for a malformed line, or when the file is readable by others.
  static TBaseUtilisateursRelais Charger(const std::string& AFichier);
  // A user from its login and clear password (its alea drawn at random).
  static TypeUtilisateurRelais Creer(const String& ALogin, uint32_t AIdent, const String& AMotDePasse,
                                     bool AMotDePasseReplie);
  void Ajouter(TypeUtilisateurRelais AUtilisateur) {
    Completer();
    FUtilisateurs.push_back(std::move(AUtilisateur));
  }
  const std::vector<TypeUtilisateurRelais>& Utilisateurs() const {
    Completer();
    return FUtilisateurs;
  }

 private:
  struct TUtilisateurDiffere {
    std::once_flag Fait;
    TypeUtilisateurRelais Utilisateur;
  };
  // Puts the test user still to come first (a base's users are used from one thread at a time).
  void Completer() const;

  mutable std::vector<TypeUtilisateurRelais> FUtilisateurs;
  mutable std::shared_ptr<TUtilisateurDiffere> FEssai;  // the test user not yet put first
};

struct TParametresAuthentificationRelais {
  bool Publiee = true;                      // false: no authentication service
  String LoginAutomatique;                  // the user whose login is granted without a dialog
  bool PremierSuperAdministrateur = false;  // the user-management service is published
};

class TServiceAuthentificationRelais
    : public TImplemente<TObjetInterfacable, IServiceASAuthentification, IServiceASAuthentificationAsync,
                         IEssaiAuthentificationRelais, IServiceASGestionUtilisateurs> {
 public:
  // AInterlocuteur publishes the service (not counted: it holds the service).
  TServiceAuthentificationRelais(IInterlocuteur* AInterlocuteur, const TBaseUtilisateursRelais& ABase,
                                 IGestionSessionsUtilisateurs* ASessions,
                                 const TParametresAuthentificationRelais& AParametres = {});
  // Publishes the three interfaces on AInterlocuteur's proxy list (and the user-management
  // service when asked for); nothing when the parameters say no authentication service.
  static void Publier(IInterlocuteur* AInterlocuteur, const TBaseUtilisateursRelais& ABase,
                      IGestionSessionsUtilisateurs* ASessions,
                      const TParametresAuthentificationRelais& AParametres = {});

  TBytes AuthentificationNecessaire(bool ACasHeberge, TBytes& ADonneesOpaques) override;
  TBytes InitialiserLogin() override;
  TypeReponseIdentificationUtilisateur IdentifierUtilisateur(TBytes& ADonneesOpaquesLogin,
                                                             const TBytes& AReponseDefiIdentification) override;
  TBytes AuthentifierUtilisateur(TBytes& ADonneesOpaquesLogin, const TBytes& AReponseDefiAuthentification) override;
  bool SeLoguer(const TBytes& ADonneesOpaquesLogin, TGUID& AJetonObtenu, String& AMessageRefus) override;
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() override { return MDSH_Aucun; }
  TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() override { return FEtatBase; }
  void SeDeloguer() override;
  void DefinirLongueurReponse(int32_t ALongueur) override { FLongueurReponse = ALongueur; }
  void RefuserProchainLogin() override { FRefuserProchainLogin = true; }
  void DefinirEtatBaseUtilisateurs(int32_t AEtat) override {
    FEtatBase = static_cast<TypeEtatBaseUtilisateurPrete>(AEtat);
  }
  void RecupererOptionsGenerationMotDePasse(int32_t& ATailleMin, TypeOptionsGenerationMotDePasse& AOptions) override;
  // Refused once a super-administrator exists, or when a field or the password breaks the rules.
  void CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,
                                       const TypeMotDePasseChiffre& AMotDePasse) override;

 private:
  enum class TypeEtape : uint8_t { Initialise, Identifie, Authentifie };
  struct TEchange {
    TGUID Appelant;
    int64_t Echeance = 0;
    TypeEtape Etape = TypeEtape::Initialise;
    int32_t Utilisateur = -1;  // -1: unknown login
    String AleaInconnu;        // the alea handed to an unknown login
  };
  struct TEchecs {
    int32_t Nombre = 0;
    int64_t BloqueJusqua = 0;
  };
  TEchange* Echange(const TBytes& ADonnees, TypeEtape AEtape);
  // A new exchange bound to the caller (the oldest one goes beyond the limit); its opaque data.
  TBytes NouvelEchange(TypeEtape AEtape, int32_t AUtilisateur);
  // The channel secret of an authenticated exchange, set on the caller's channel.
  TBytes DonnerSecret();
  void NoterEchec();
  // The caller's peer: its address (TCP) or its account (local pipe).
  std::string ClePair();

  IInterlocuteur* FInterlocuteur;
  TBaseUtilisateursRelais FBase;
  TRef<IGestionSessionsUtilisateurs> FSessions;
  std::map<TBytes, TEchange> FEchanges;
  // By peer (ClePair), not by the identifier a caller declares: a new connection does not lift a refusal.
  std::map<std::string, TEchecs> FEchecs;
  int32_t FLongueurReponse = -1;
  TParametresAuthentificationRelais FParametres;
  bool FRefuserProchainLogin = false;
  bool FSuperAdministrateurCree = false;
  TypeEtatBaseUtilisateurPrete FEtatBase = EBUP_Prete;
};

// The relay's sessions: the administration server's identity factories and fillers.
TRef<TGestionSessionsUtilisateurs> CreerGestionSessionsRelais();
// Closes a client's sessions when it disconnects from AInterlocuteur.
void SurveillerDeconnexionsRelais(IInterlocuteur* AInterlocuteur, IGestionSessionsUtilisateurs* ASessions);
