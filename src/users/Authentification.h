// The login exchange with an administered server, the console's side.
//
// The server publishes IServiceASAuthentification (Authentification.decl). The
// console proves that it knows the user's password without sending it: the
// server's opaque login data is enciphered with a cipher derived from the login
// (identification), then with one derived from the login and a fingerprint of
// the password and a server-given random value (authentication); the server
// answers with the user's identifier and the channel secret, enciphered with
// the authentication cipher, which proves in turn that the server knows the
// fingerprint; SeLoguer then hands out the login token.
//
// Key texts: CDelimiteurCleLogin + login + CDelimiteurCleLogin for the
// identification key; CDelimiteurCleLogin + login + CSeparateurCleEmpreinte +
// fingerprint + CDelimiteurCleLogin for the authentication key
// (base/ConstantesProtocole.h). Both ciphers are AES-256-CBC with the key and IV
// of the SHA-384 of the text's UTF-8 bytes. The answer's layout and its cipher
// are the servers'; an answer of 5 bytes or more that deciphers is taken as
// authentic (its first 4 bytes are the user's identifier, then one byte, then
// the secret), so authenticity rests on the padding check of the cipher and on
// that length alone.
//
// Clear logins and passwords live only inside the builders and the exchange,
// and are wiped when they end; elsewhere they travel as TypeLoginChiffre and
// TypeMotDePasseChiffre (system/ValeursChiffrees.h).
#pragma once

#include <cstdint>
#include <functional>

#include "base/ChaineRessource.h"
#include "base/PetitsUtilitaires.h"
#include "serialization/ExceptionSerialisable.h"
#include "system/Chiffreurs.h"
#include "system/ValeursChiffrees.h"
#include "users/Authentification.gen.h"

inline constexpr TChaineRessource SIdentifiantOuMotDePasseIncorrect{u"Identifiant ou mot de passe incorrect"};
inline constexpr TChaineRessource SDroitsInsuffisantsAS{u"Vos droits sont insuffisants."};
inline constexpr TChaineRessource SAuthentificationTemporairementRefusee{
    u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard."};
inline constexpr TChaineRessource SServeurNonAuthentique{
    u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur."};

// A refused login; an empty message gives "Identifiant ou mot de passe incorrect".
class ESAEchecAuthentification : public EExceptionSerialisable {
 public:
  explicit ESAEchecAuthentification(String AMessage = String());
  ORVIK_CLASSE_EXCEPTION()
};

// "Vos droits sont insuffisants."
class ESANonAutorise : public EExceptionSerialisable {
 public:
  explicit ESANonAutorise(String AMessage = String());
  ORVIK_CLASSE_EXCEPTION()
};

// The server disconnects the client. Travels as the message, then the mode as one byte.
class EExceptionDeconnexionClient : public EExceptionSerialisable {
 public:
  explicit EExceptionDeconnexionClient(String AMessage = String()) : EExceptionSerialisable(std::move(AMessage)) {}
  explicit EExceptionDeconnexionClient(TypeModeDeconnexionApplicatif AModeDeconnexion)
      : FModeDeconnexion(AModeDeconnexion) {}
  ORVIK_CLASSE_EXCEPTION()
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  TypeModeDeconnexionApplicatif ModeDeconnexion() const { return FModeDeconnexion; }

 private:
  TypeModeDeconnexionApplicatif FModeDeconnexion = MDA_Aucun;
};

// "Administratif", "Enseignant", "Vie Scolaire"; "???" for any other value.
String LibelleModeDeLogin(TypeModeDeLogin AMode);

// Wipes the clear text or bytes it watches when the scope ends, normally or by an exception:
// declared right after its variable, it goes first.
class TEffaceur {
 public:
  explicit TEffaceur(String& AChaine) : FChaine(&AChaine) {}
  explicit TEffaceur(TBytes& AOctets) : FOctets(&AOctets) {}
  TEffaceur(const TEffaceur&) = delete;
  TEffaceur& operator=(const TEffaceur&) = delete;
  ~TEffaceur();

 private:
  String* FChaine = nullptr;
  TBytes* FOctets = nullptr;
};

// A password held enciphered as it was typed: never trimmed (TypeMotDePasseChiffre::Create trims).
TypeMotDePasseChiffre MotDePasseChiffreTelQuel(StringView AMotDePasse);

// The identification cipher of a login (folded with {coIgnoreCase, coIgnoreNonSpace} and the dotted/dotless i).
TRef<IChiffreur> CreerChiffreurIdentification(const TypeLoginChiffre& ALogin);
// SHA-256 of alea ‖ password (UTF-8) as 64 upper-case hexadecimal digits; with ANormaliser the
// password is first folded with {coIgnoreCase, coIgnoreNonSpace} and the i folding.
TypeMotDePasseChiffre CalculerEmpreinteMotDePasse(const TypeMotDePasseChiffre& AMotDePasse,
                                                  const TypeMotDePasseChiffre& AAlea, bool ANormaliser);
// The authentication cipher: the login folded with the server's AModeComparaisonLogin (and the
// i folding when that set is not empty), then the fingerprint.
TRef<IChiffreur> CreerChiffreurAuthentification(const TypeLoginChiffre& ALogin, TCompareOptions AModeComparaisonLogin,
                                                const TypeMotDePasseChiffre& AEmpreinte);
// The key texts themselves (clear: callers wipe them); the builders above use them.
String TexteCleIdentification(StringView ALogin);
String TexteCleAuthentification(StringView ALogin, TCompareOptions AModeComparaisonLogin, StringView AEmpreinte);
// False when the block holds fewer than 5 bytes; otherwise the record from the block's layout.
bool LireReponseAuthentificationAS(const TBytes& ABloc, TypeReponseAuthentificationASUtilisateur& AReponse);
// The block of a record (the server's side of the layout).
TBytes EcrireReponseAuthentificationAS(const TypeReponseAuthentificationASUtilisateur& AReponse);

// What a successful exchange gives its caller.
struct TypeResultatEchangeLogin {
  uint32_t IdentUtilisateur = 0;
  bool NecessiteCreationSuperAdministrateur = false;
  TGUID Jeton;
};

// One login exchange (8 steps) through AService. ADefinirSecret receives the channel secret
// once the server is proved authentic (the caller hands it to the stack: ChangerCleChiffrementCanal
// of the server's image). Raises "Vous n'êtes temporairement plus autorisé …" when the server
// hands out no opaque data, ESAEchecAuthentification for a refusal (the server's message, or the
// default text), "Ce serveur n'est pas authentique, …" when the answer does not decipher or is
// shorter than 5 bytes, and whatever the server or the channel raises.
TypeResultatEchangeLogin ExecuterEchangeLogin(IServiceASAuthentification* AService, const TypeLoginChiffre& ALogin,
                                              const TypeMotDePasseChiffre& AMotDePasse,
                                              const std::function<void(const TBytes&)>& ADefinirSecret);

// The automatic-authentication cipher (AES-256, zero IV) of the machine setting
// CValeurCleAuthentificationAutomatique; false without one (automatic authentication off). A
// malformed setting raises instead of turning the feature off silently.
bool TryCreerChiffreurAuthentificationAutomatique(TRef<IChiffreur>& AChiffreur);
