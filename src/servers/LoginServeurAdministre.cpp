#include "LoginServeurAdministre.h"

#include "application/ApplicationOrvikVcl.h"
#include "base/AfficherSaufGrave.h"
#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "users/DialoguesIdentification.h"

namespace {
inline constexpr TChaineRessource SDeverrouillerInterface{u"Voulez-vous déverrouiller l'interface utilisateur ?"};
inline constexpr TChaineRessource STitreSpecialHebergement{u"SPECIAL HEBERGEMENT !!!"};
inline constexpr TChaineRessource STitrePremierSuperAdministrateur{u"Création d'un superadministrateur"};
inline constexpr TChaineRessource SExplicationPremierSuperAdministrateur{
    u"La mise en service de la base nécessite la création d'au moins un superadministrateur qui aura tous les "
    u"droits sur la base et ses données.\r\nMerci de renseigner tous les champs ci-dessous afin de créer le premier "
    u"superadministrateur."};
inline constexpr TChaineRessource SServeurDeconnecte{u"Le serveur est inaccessible."};
inline constexpr TChaineRessource SServiceNonRecense{u"Service non recensé %s"};

// The lock service's IVerrouillageAdminAS, when it has one.
TRef<IVerrouillageAdminAS> VerrouillageEntite(TEntiteAdministrable* AServeur) {
  return Supports<IVerrouillageAdminAS>(AServeur->GetVerrouillage());
}

// Applies the lock state to the server itself (through the console lock when it can, so its
// subscribers hear it).
void AppliquerVerrouillageServeur(TEntiteAdministrable* AServeur, bool AVerrou) {
  TRef<IVerrouillageAdminAS> v = VerrouillageEntite(AServeur);
  if (v)
    v->ChangerVerrouillageEntite(AServeur, AVerrou);
  else
    AServeur->Verrouiller(AVerrou);
}

// A login succeeded: the console lock is released, which unlocks its active entity; the server
// logged in to is unlocked too when it is not that entity (or the console was already unlocked).
void LibererVerrouillage(TEntiteAdministrable* AServeur) {
  if (IVerrouillageAdministrationAuthentification* v = AServeur->GetVerrouillage()) v->SetVerrouille(false);
  if (AServeur->EstVerrouille()) AppliquerVerrouillageServeur(AServeur, false);
}

// A login must be refused after all: the console lock locks again, and so does the server
// (forgetting its token and session) when it is not the lock's active entity.
void VerrouillerDeNouveau(TGestionServeurAdministre* AServeur) {
  if (IVerrouillageAdministrationAuthentification* v = AServeur->GetVerrouillage()) v->ChangerVerrouillage(true);
  if (AServeur->EstVerrouille() && AServeur->GetMemorisationJeton()->GetJeton().EstNul()) return;
  AppliquerVerrouillageServeur(AServeur, true);
}

String EnClair(const TypeLoginChiffre& ALogin) {
  return ALogin.FValeurChiffree.empty() ? String() : ALogin.ValeurEnClair();
}

void NotifierReussiteLogin(TGestionServeurAdministre* AServeur, const TypeLoginChiffre& ALogin, const TGUID& AIdSession,
                           uint32_t AIdentUtilisateur) {
  AServeur->GetAbonnesLogin().Diffuser(
      [&](IAbonneEvenementLoginServeurAdministre& a) { a.SurReussiteLogin(ALogin, AIdSession, AIdentUtilisateur); });
}

}  // namespace

bool TGestionServeurAdministreSignale::Deverrouiller() {
  // No service can check a login on a server that is not connected: it stays as it is.
  if (!EstConnecte()) return false;
  bool LTermine = !FVerrouille;
  bool LCreerSuperAdmin = false;
  TGUID LIdSession;
  uint32_t LIdentUtilisateur = 0;
  String LLoginSaisi;
  if (FVerrouille) {
    const bool LCasHeberge = FModeDeverrouillageHebergement == MDSH_Orvik &&
                             DemanderConfirmation(ChargerRessource(SDeverrouillerInterface),
                                                  ChargerRessource(STitreSpecialHebergement)) == CResultatMessageOui;
    LTermine = !AuthentificationAutomatique(LCasHeberge, LIdSession, LIdentUtilisateur);
    if (LTermine) LCreerSuperAdmin = FCreationSuperAdministrateur && !LCasHeberge;
  }
  for (int32_t LEssais = CEssaisLogin; !LTermine && LEssais > 0;) {
    String LLogin;
    TTexteSecret LMotDePasse;
    if (!SaisirLoginEtMotDePasse(String(), String(), EnClair(FDernierLogin), LLogin, LMotDePasse)) break;
    FDernierLogin = TypeLoginChiffre::Create(LLogin);
    LLoginSaisi = EnClair(FDernierLogin);
    if (!EstConnecte()) {
      // The connection went while the dialog was open.
      AfficherInformation(ChargerRessource(SServeurDeconnecte));
      return false;
    }
    try {
      Authentifier(LLogin, LMotDePasse, LIdSession, LIdentUtilisateur);
      MemoriserIdentifiants(LLogin, LMotDePasse);
      LTermine = true;
    } catch (const ESAEchecAuthentification& e) {
      --LEssais;
      AfficherInformation(e.Message());
    } catch (const Exception& e) {
      // The server refusing logins for a while, a server that is not authentic, a user who is not
      // authorised: the message, and the dialog again without costing a try.
      AfficherInformationSaufGrave(e);
    }
  }
  if (!LTermine) return false;
  // A connection lost during the login leaves the server as it is.
  if (!EstConnecte()) return false;
  TypeLoginChiffre LLogin = LLoginSaisi.empty() ? TypeLoginChiffre() : TypeLoginChiffre::Create(LLoginSaisi);
  bool LEchecSuperAdmin = false;
  if (FVerrouille) {
    NotifierReussiteLogin(this, LLogin, LIdSession, LIdentUtilisateur);
    if (LCreerSuperAdmin) {
      // The new super-administrator logs in at once; a failed login refuses the unlock too.
      if (CreerPremierSuperAdministrateur(LLogin)) {
        ReloguerAvecIdentifiantsMemorises(LIdentUtilisateur, true);
        LEchecSuperAdmin = FMemorisationJeton->GetJeton().EstNul();
        if (!LEchecSuperAdmin) FDernierLogin = LLogin;
      } else {
        LEchecSuperAdmin = true;
      }
    }
  }
  if (LEchecSuperAdmin) {
    if (FVerrouille) VerrouillerDeNouveau(this);
    return false;
  }
  FAbonnesLogin.Diffuser([&](IAbonneEvenementLoginServeurAdministre& a) { a.SurMemorisationLogin(LLogin); });
  LibererVerrouillage(this);
  return true;
}

void TGestionServeurAdministreSignale::Authentifier(const String& ALogin, const TTexteSecret& AMotDePasse,
                                                    TGUID& AIdSession, uint32_t& AIdentUtilisateur) {
  TRef<IServiceASAuthentification> LService;
  if (!TryGetServiceASAuthentification(LService)) throw Exception(ChargerRessource(SServeurDeconnecte));
  TRef<IInterlocuteur> LImage = FInterlocuteurConnecte;
  // The login is trimmed; the password is taken as typed.
  const TypeResultatEchangeLogin r = ExecuterEchangeLogin(
      LService.Get(), TypeLoginChiffre::Create(ALogin), MotDePasseChiffreTelQuel(AMotDePasse.Vue()),
      [&](const TBytes& ASecret) { ChangerCleChiffrementCanal(LImage.Get(), ASecret); });
  AIdSession = r.Jeton;
  AIdentUtilisateur = r.IdentUtilisateur;
  FMemorisationJeton->MemoriserJeton(AIdSession);
}

bool TGestionServeurAdministreSignale::AuthentificationAutomatique(bool ACasHeberge, TGUID& AIdSession,
                                                                   uint32_t& AIdentUtilisateur) {
  TRef<IServiceASAuthentification> LService;
  // No authentication service: no login is needed (the server checks every call itself).
  if (!TryGetServiceASAuthentification(LService)) return false;
  try {
    TBytes LDonnees;
    TEffaceur e1(LDonnees);
    TBytes LReponse = LService->AuthentificationNecessaire(ACasHeberge, LDonnees);
    TEffaceur e2(LReponse);
    if (LReponse.empty()) return true;
    // The server granted the login: its answer must decipher under the shared automatic key.
    TRef<IChiffreur> LChiffreur;
    if (!TryCreerChiffreurAuthentificationAutomatique(LChiffreur)) return true;
    TBytes LClair;
    TEffaceur e3(LClair);
    TypeReponseAuthentificationASUtilisateur LReponseAS;
    TEffaceur e4(LReponseAS.SecretChiffrement);
    if (!LChiffreur->EssayerDechiffrer(LReponse, LClair) || !LireReponseAuthentificationAS(LClair, LReponseAS))
      return true;
    ChangerCleChiffrementCanal(FInterlocuteurConnecte.Get(), LReponseAS.SecretChiffrement);
    MemoriserIdentifiants(String(), TTexteSecret());
    String LMessageRefus;
    TGUID LJeton;
    if (!LService->SeLoguer(LDonnees, LJeton, LMessageRefus)) {
      AfficherInformation(LMessageRefus.empty() ? ChargerRessource(SIdentifiantOuMotDePasseIncorrect) : LMessageRefus);
      return true;
    }
    AIdSession = LJeton;
    AIdentUtilisateur = LReponseAS.IdentUtilisateur;
    FMemorisationJeton->MemoriserJeton(AIdSession);
    return false;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    return true;
  }
}

void TGestionServeurAdministreSignale::ReloguerAvecIdentifiantsMemorises(uint32_t& AIdentUtilisateur, bool ANotifier) {
  String LLogin;
  TTexteSecret LMotDePasse;
  if (!ExtraireIdentifiants(LLogin, LMotDePasse)) {
    VerrouillerDeNouveau(this);
    return;
  }
  const bool LActualisation = GetActualisationActive();
  SetActualisationActive(false);
  bool LReussi = false;
  try {
    FMemorisationJeton->OublierJeton();
    FGestionSessions->FermerSessionClientCourante();
    TGUID LIdSession;
    Authentifier(LLogin, LMotDePasse, LIdSession, AIdentUtilisateur);
    if (ANotifier) NotifierReussiteLogin(this, TypeLoginChiffre::Create(LLogin), LIdSession, AIdentUtilisateur);
    LReussi = true;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) {
      SetActualisationActive(LActualisation);
      throw;
    }
  }
  SetActualisationActive(LActualisation && EstConnecte());
  if (!LReussi) VerrouillerDeNouveau(this);
}

bool TGestionServeurAdministreSignale::CreerPremierSuperAdministrateur(TypeLoginChiffre& ALogin) {
  TRef<IServiceASGestionUtilisateurs> LService;
  if (!TryGetServiceType(LService)) {
    AfficherErreur(Format(ChargerRessource(SServiceNonRecense), {IServiceASGestionUtilisateurs::IID.ToString()}));
    return false;
  }
  int32_t LTailleMin = 0;
  TypeOptionsGenerationMotDePasse LOptions;
  try {
    LService->RecupererOptionsGenerationMotDePasse(LTailleMin, LOptions);
  } catch (const Exception& e) {
    AfficherErreurSaufGrave(e);
    return false;
  }
  String LNom, LPrenom;
  TypeLoginChiffre LLogin;
  TypeMotDePasseChiffre LMotDePasse;
  // Shown again, filled with what was typed, until the server accepts or the user cancels.
  while (SaisirPremierSuperAdministrateur(
      ChargerRessource(STitrePremierSuperAdministrateur), ChargerRessource(SExplicationPremierSuperAdministrateur),
      LOptions, LTailleMin, FInformationApplication.Get(), LNom, LPrenom, LLogin, LMotDePasse)) {
    try {
      LService->CreerPremierSuperAdministrateur(LNom, LPrenom, LLogin, LMotDePasse);
    } catch (const Exception& e) {
      AfficherErreurSaufGrave(e);
      continue;
    }
    MemoriserIdentifiants(EnClair(LLogin),
                          LMotDePasse.FValeurChiffree.empty() ? TTexteSecret() : LMotDePasse.ValeurSecrete());
    ALogin = LLogin;
    return true;
  }
  return false;
}

// --- Deferred unlock

void TTraitementDiffereDeverrouillerGestionServeurAdministre::ExecuterSurEntite() {
  TEntiteAdministrable* e = GetEntite();
  if (!e->EstVerrouille() || !e->GetControleAffichage()) return;
  if (TApplicationPlateforme* p = ApplicationPlateforme(); p && p->FenetrePrincipaleReduite()) return;
  e->Deverrouiller();
}
