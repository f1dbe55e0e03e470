/*
 * Runs the console's side of the login exchange and builds the keys it rests on.
 * ExecuterEchangeLogin calls the service in a fixed order: the server's opaque data is enciphered
 * under a key drawn from the login, then under one drawn from the login and the password's
 * fingerprint, and that second cipher also opens the server's answer. Clear values are wiped by
 * TEffaceur when their scope ends. The automatic-authentication cipher stands apart, as its key
 * comes from a machine setting.
 */
#include "users/Authentification.h"

#include <string>

#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"
#include "base/OrdreOctets.h"
#include "base/TexteSecret.h"
#include "platform/MagasinReglages.h"
#include "system/Hachage.h"
#include "system/KVCryptExcept.h"

namespace {
inline constexpr TChaineRessource SCleAuthentificationAutomatiqueIncorrecte{
    u"Le réglage %s doit tenir 64 chiffres hexadécimaux."};

const TCompareOptions CRepliement{coIgnoreCase, coIgnoreNonSpace};

// Takes the text by reference so that the caller's own string is wiped on return, even when
// building the cipher throws; the caller must not use it afterwards.
TRef<IChiffreur> ChiffreurDeTexte(String& ATexte) {
  TEffaceur e(ATexte);
  return CreerChiffreurAesDepuisMotDePasse(ATexte);
}
}  // namespace

ESAEchecAuthentification::ESAEchecAuthentification(String AMessage)
    : EExceptionSerialisable(AMessage.empty() ? ChargerRessource(SIdentifiantOuMotDePasseIncorrect)
                                              : std::move(AMessage)) {}

ESANonAutorise::ESANonAutorise(String AMessage)
    : EExceptionSerialisable(AMessage.empty() ? ChargerRessource(SDroitsInsuffisantsAS) : std::move(AMessage)) {}

void EExceptionDeconnexionClient::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireByte(static_cast<uint8_t>(FModeDeconnexion));
}

void EExceptionDeconnexionClient::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Deserialiser(AFormateur, AProfil);
  FModeDeconnexion = static_cast<TypeModeDeconnexionApplicatif>(AFormateur->LireByte());
}

String LibelleModeDeLogin(TypeModeDeLogin AMode) {
  switch (AMode) {
    case ML_ModeAdministratif:
      return u"Administratif";
    case ML_ModeEnseignant:
      return u"Enseignant";
    case ML_VieScolaire:
      return u"Vie Scolaire";
  }
  return u"???";
}

TEffaceur::~TEffaceur() {
  // The size is read now, through the pointer, so text or bytes put in the variable after the
  // wiper was declared are covered too, as with LClair in ExecuterEchangeLogin.
  if (FChaine) EffacerMemoire(FChaine->data(), FChaine->size() * sizeof(char16_t));
  if (FOctets) EffacerMemoire(FOctets->data(), FOctets->size());
}

TypeMotDePasseChiffre MotDePasseChiffreTelQuel(StringView AMotDePasse) {
  TypeMotDePasseChiffre r;
  r.FValeurChiffree = ChiffrerChaine(AMotDePasse);
  r.FModeComparaison = TCompareOptions{};
  return r;
}

String TexteCleIdentification(StringView ALogin) {
  String LReplie = NormaliserPourRecherche(ALogin, CRepliement, true);
  TEffaceur e(LReplie);
  return ConstantesProtocole::CDelimiteurCleLogin + LReplie + ConstantesProtocole::CDelimiteurCleLogin;
}

// The login is folded by the given mode but the fingerprint goes in as it stands, so the case of
// its digits is part of the key.
String TexteCleAuthentification(StringView ALogin, TCompareOptions AModeComparaisonLogin, StringView AEmpreinte) {
  String LLogin = NormaliserPourRecherche(ALogin, AModeComparaisonLogin, true);
  TEffaceur e(LLogin);
  String r;
  // Room for the whole text at once, the 3 being for two delimiters and one separator: a folded
  // login of 10 and a fingerprint of 64 reserve 77. Growing step by step could leave clear copies
  // in released buffers, out of reach of the caller's wipe.
  r.reserve(LLogin.size() + AEmpreinte.size() + 3);
  r += ConstantesProtocole::CDelimiteurCleLogin;
  r += LLogin;
  r += ConstantesProtocole::CSeparateurCleEmpreinte;
  r += AEmpreinte;
  r += ConstantesProtocole::CDelimiteurCleLogin;
  return r;
}

TRef<IChiffreur> CreerChiffreurIdentification(const TypeLoginChiffre& ALogin) {
  String LLogin = ALogin.ValeurEnClair();
  TEffaceur e(LLogin);
  String LTexte = TexteCleIdentification(LLogin);
  return ChiffreurDeTexte(LTexte);
}

TypeMotDePasseChiffre CalculerEmpreinteMotDePasse(const TypeMotDePasseChiffre& AMotDePasse,
                                                  const TypeMotDePasseChiffre& AAlea, bool ANormaliser) {
  TTexteSecret LMotDePasse = AMotDePasse.ValeurSecrete();
  if (ANormaliser) {
    String LReplie = NormaliserPourRecherche(LMotDePasse.Vue(), CRepliement, true);
    TEffaceur e2(LReplie);
    LMotDePasse = TTexteSecret(LReplie);
  }
  const TTexteSecret LAlea = AAlea.ValeurSecrete();
  // alea ‖ password in UTF-8, made and joined in wiped buffers only.
  TOctetsSecrets LOctets = LAlea.Utf8();
  LOctets.Ajouter(LMotDePasse.Utf8().Vue());
  TypeSha256 LHachage;
  CalculerHachage(CAlgoSha256, LOctets.data(), LOctets.size(), LHachage.data(), LHachage.size());
  String LHexa = Sha256EnHexa(LHachage);
  TEffaceur e5(LHexa);
  EffacerMemoire(LHachage.data(), LHachage.size());
  return MotDePasseChiffreTelQuel(LHexa);
}

// AModeComparaisonLogin and the random value behind AEmpreinte both come with the server's
// identification answer, so the exchange cannot build this cipher before IdentifierUtilisateur has
// returned.
TRef<IChiffreur> CreerChiffreurAuthentification(const TypeLoginChiffre& ALogin, TCompareOptions AModeComparaisonLogin,
                                                const TypeMotDePasseChiffre& AEmpreinte) {
  String LLogin = ALogin.ValeurEnClair();
  TEffaceur e1(LLogin);
  String LEmpreinte = AEmpreinte.ValeurEnClair();
  TEffaceur e2(LEmpreinte);
  String LTexte = TexteCleAuthentification(LLogin, AModeComparaisonLogin, LEmpreinte);
  return ChiffreurDeTexte(LTexte);
}

bool LireReponseAuthentificationAS(const TBytes& ABloc, TypeReponseAuthentificationASUtilisateur& AReponse) {
  // Four bytes of identifier and one of flag are the least a block can hold; exactly 5 leaves the
  // secret empty. For example 07 00 00 00 01 AA BB gives user 7, the flag true and the secret AA
  // BB. A shorter block leaves AReponse untouched.
  if (ABloc.size() < 5) return false;
  AReponse.IdentUtilisateur = LireLE<uint32_t>(ABloc.data());
  AReponse.NecessiteCreationSuperAdministrateur = ABloc[4] != 0;
  AReponse.SecretChiffrement = ABloc.substr(5);
  return true;
}

TBytes EcrireReponseAuthentificationAS(const TypeReponseAuthentificationASUtilisateur& AReponse) {
  TBytes r;
  AjouterLE<uint32_t>(r, AReponse.IdentUtilisateur);
  r.push_back(AReponse.NecessiteCreationSuperAdministrateur ? 1 : 0);
  r += AReponse.SecretChiffrement;
  return r;
}

TypeResultatEchangeLogin ExecuterEchangeLogin(IServiceASAuthentification* AService, const TypeLoginChiffre& ALogin,
                                              const TypeMotDePasseChiffre& AMotDePasse,
                                              const std::function<void(const TBytes&)>& ADefinirSecret) {
  // 1. The opaque login data; none: the server refuses logins for now.
  TBytes LDonnees = AService->InitialiserLogin();
  TEffaceur e1(LDonnees);
  if (LDonnees.empty()) throw Exception(ChargerRessource(SAuthentificationTemporairementRefusee));
  // 2, 3. Identification.
  TBytes LDefiIdentification = CreerChiffreurIdentification(ALogin)->Chiffrer(LDonnees);
  TEffaceur e2(LDefiIdentification);
  TypeReponseIdentificationUtilisateur LIdentification = AService->IdentifierUtilisateur(LDonnees, LDefiIdentification);
  TEffaceur e3(LIdentification.AleaPourEmpreinteMotDePasse);
  // 4. The fingerprint of the password.
  const TypeMotDePasseChiffre LAlea = TypeMotDePasseChiffre::CreateHexa(LIdentification.AleaPourEmpreinteMotDePasse);
  // Only whether the password mode is empty counts here: any option in it turns on the fixed
  // folding of CRepliement, whichever option it is.
  const TypeMotDePasseChiffre LEmpreinte =
      CalculerEmpreinteMotDePasse(AMotDePasse, LAlea, !LIdentification.ModeComparaisonMotDePasse.IsEmpty());
  // 5, 6. Authentication.
  TRef<IChiffreur> LChiffreur =
      CreerChiffreurAuthentification(ALogin, LIdentification.ModeComparaisonLogin, LEmpreinte);
  TBytes LDefiAuthentification = LChiffreur->Chiffrer(LDonnees);
  TEffaceur e4(LDefiAuthentification);
  TBytes LReponseChiffree = AService->AuthentifierUtilisateur(LDonnees, LDefiAuthentification);
  TEffaceur e5(LReponseChiffree);
  // An empty answer is a refusal. Without this test it would go on to the decipherment and could
  // be reported as a server that is not authentic.
  if (LReponseChiffree.empty()) throw ESAEchecAuthentification();
  // 7. The server proves that it knows the fingerprint.
  TBytes LClair;
  TEffaceur e6(LClair);
  TypeReponseAuthentificationASUtilisateur LReponse;
  TEffaceur e7(LReponse.SecretChiffrement);
  // Deciphering reuses the cipher that made the challenge, so an answer made under another
  // fingerprint is expected to fail here; the block is parsed only once it has deciphered.
  if (!LChiffreur->EssayerDechiffrer(LReponseChiffree, LClair) || !LireReponseAuthentificationAS(LClair, LReponse))
    throw Exception(ChargerRessource(SServeurNonAuthentique));
  // The caller receives the secret before SeLoguer is called, so it already holds it if the login
  // is refused just below.
  ADefinirSecret(LReponse.SecretChiffrement);
  // 8. The token.
  TypeResultatEchangeLogin r;
  String LMessageRefus;
  if (!AService->SeLoguer(LDonnees, r.Jeton, LMessageRefus)) throw ESAEchecAuthentification(LMessageRefus);
  r.IdentUtilisateur = LReponse.IdentUtilisateur;
  r.NecessiteCreationSuperAdministrateur = LReponse.NecessiteCreationSuperAdministrateur;
  return r;
}

bool TryCreerChiffreurAuthentificationAutomatique(TRef<IChiffreur>& AChiffreur) {
  // Reset first, so the caller holds no older cipher when this returns false or throws.
  AChiffreur = nullptr;
  std::string LValeur;
  TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
  if (LMagasin.Lire(ConstantesProtocole::CCleReglagesCommunication,
                    ConstantesProtocole::CValeurCleAuthentificationAutomatique, LValeur) != TypeResultatReglage::rrOk)
    return false;
  TBytes LCle(32, 0);
  TEffaceur e1(LCle);
  String LTexte = Utf8VersChaine(LValeur);
  TEffaceur e2(LTexte);
  EffacerMemoire(LValeur.data(), LValeur.size());
  // The length is tested before the conversion, so the 32 bytes are filled from exactly 64 digits;
  // 63 or 65 characters raise, as does a text that is not hexadecimal.
  if (LTexte.size() != 2 * LCle.size() || !TryHexaEnOctets(LTexte, LCle.data(), LCle.size()))
    throw EExceptionChiffrement(Format(ChargerRessource(SCleAuthentificationAutomatiqueIncorrecte),
                                       {Utf8VersChaine(ConstantesProtocole::CValeurCleAuthentificationAutomatique)}));
  AChiffreur = CreerChiffreurAes(LCle, TBytes());
  return true;
}
