/*
 * Carries service start and stop refusals across a serialised stream and turns each one, on the
 * receiving side, into a dialogue and a decision. Each class writes its inherited part first and
 * reads it back in the same order, so a hierarchy level only appends fields. After reading,
 * GererErreur may show the message, edit the caller's context and name a tab; its result tells the
 * caller whether to try again. Class declarations must be made through
 * DeclarerErreursMiseEnService, which walks the table above it.
 */
#include "servers/ErreursMiseEnService.h"

#include "application/InformationApplicationOrvik.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "serialization/DeclarationsMetaInfo.h"
#include "serialization/Formateur.h"
#include "serialization/MetaInfo.h"
#include "servers/DialoguesServeurAdministre.h"
#include "servers/ErreursMiseEnService.gen.h"

namespace {
// Ends each line of connected clients, so that the closing question starts on a line of its own.
const String CFinLigne = u"\r\n"_s;

// The display name of a kind of application for the product of this process.
String NomGenre(TypeGenreApplicationOrvik AGenre) {
  TRef<IInformationApplication> LInfo;
  // Without a registered application information object, the label is asked for with an empty
  // product name.
  const String LProduit = TryGetExtension(LInfo) && LInfo ? LInfo->GetNomProduit() : String();
  return Trim(LibelleGenreApplication(AGenre, LProduit));
}

// One line for ANombre connected applications of kind AGenre: AUn for one, the plural otherwise.
String LigneConnectes(int32_t ANombre, TypeGenreApplicationOrvik AGenre, const TChaineRessource& AUn) {
  if (ANombre <= 0) return String();
  const String LNom = NomGenre(AGenre);
  if (ANombre == 1) return Format(ChargerRessource(AUn), {LNom}) + CFinLigne;
  return Format(ChargerRessource(SPlusieursConnectes), {ANombre, LNom}) + CFinLigne;
}
}  // namespace

// Title then flag, after the inherited part. Deserialiser reads by position, so a field added or
// moved here must change there too, and both ends must agree.
void EErreurActivationDesactivationServeur::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FTitre);
  AFormateur->EcrireBoolean(FRecuperable);
}

void EErreurActivationDesactivationServeur::Deserialiser(IFormatter* AFormateur,
                                                         TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Deserialiser(AFormateur, AProfil);
  FTitre = AFormateur->LireString();
  FRecuperable = AFormateur->LireBoolean();
}

void EErreurActivationDesactivationServeur::AfficherMessageDErreur() const {
  TRef<IDialoguesServeurAdministre> LDialogues = DialoguesServeurAdministre();
  // The pointer is null until the program sets it, so it is tested before the call; null counts as
  // not being a service.
  if (EstServiceSysteme && EstServiceSysteme())
    LDialogues->AfficherMessageSimpleAvecDelai(Message(), FTitre, CDelaiMessageErreurServiceSysteme);
  else
    LDialogues->AfficherErreurAvecTitre(Message(), FTitre);
}

// A recoverable error stays silent here and still returns false: a descendant that wants a message
// or a new attempt must override this. The context is left untouched.
bool EErreurActivationServeur::GererErreur(TypeContexteActivation&, String&) {
  if (!FRecuperable) AfficherMessageDErreur();
  return false;
}

// Same rule for a stop: silent when recoverable, and no new attempt either way.
bool EErreurDesactivationServeur::GererErreur(TypeContexteDesactivation&, String&) {
  if (!FRecuperable) AfficherMessageDErreur();
  return false;
}

void EErreurMiseEnServiceEmplacementBaseInaproprie::Serialiser(IFormatter* AFormateur,
                                                               TypeClasseFormatSerialisation AProfil) {
  EErreurRecuperableActivationServeur::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FNomBase);
  AFormateur->EcrireBoolean(FDisqueReseau);
}

void EErreurMiseEnServiceEmplacementBaseInaproprie::Deserialiser(IFormatter* AFormateur,
                                                                 TypeClasseFormatSerialisation AProfil) {
  EErreurRecuperableActivationServeur::Deserialiser(AFormateur, AProfil);
  FNomBase = AFormateur->LireString();
  FDisqueReseau = AFormateur->LireBoolean();
}

// Shows the message whatever FRecuperable says, since the inherited version would stay silent for
// a recoverable error. Clearing the check in the caller's context is what keeps the repeated
// request from asking for the same check again.
bool EErreurMiseEnServiceEmplacementBaseInaproprie::GererErreur(TypeContexteActivation& AContexte, String&) {
  AfficherMessageDErreur();
  AContexte.VerifierEmplacementBase = false;
  return true;
}

bool EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage::GererErreur(TypeContexteActivation& AContexte,
                                                                           String& AIDAffichage) {
  // The inherited reaction runs first, so any message is shown before the tab is named. The
  // address is set even when that reaction showed nothing, and its result is passed on unchanged.
  const bool LRecommencer = EErreurNonRecuperableActivationServeur::GererErreur(AContexte, AIDAffichage);
  AIDAffichage = String(CAdresseSauvegardeEtArchivage);
  return LRecommencer;
}

bool EErreurMiseEnServiceParametresDelegationsIncorrects::GererErreur(TypeContexteActivation& AContexte,
                                                                      String& AIDAffichage) {
  const bool LRecommencer = EErreurNonRecuperableActivationServeur::GererErreur(AContexte, AIDAffichage);
  AIDAffichage = String(CAdresseDeleguerAuthentification);
  return LRecommencer;
}

void EErreurArretMiseEnServiceClientsConnectes::Serialiser(IFormatter* AFormateur,
                                                           TypeClasseFormatSerialisation AProfil) {
  EErreurRecuperableDesactivationServeur::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FNomServeurDonnees);
  AFormateur->EcrireLongInt(FDecompteSessions.NbClientsLourd);
  AFormateur->EcrireLongInt(FDecompteSessions.NbServeursHttp);
  AFormateur->EcrireLongInt(FDecompteSessions.NbServicesWeb);
  AFormateur->EcrireLongInt(FDecompteSessions.NbRelais);
  AFormateur->EcrireLongInt(FDecompteSessions.NbServeurs);
}

void EErreurArretMiseEnServiceClientsConnectes::Deserialiser(IFormatter* AFormateur,
                                                             TypeClasseFormatSerialisation AProfil) {
  EErreurRecuperableDesactivationServeur::Deserialiser(AFormateur, AProfil);
  FNomServeurDonnees = AFormateur->LireString();
  // Resets the whole structure, so a count that is not in the stream holds its default rather than
  // a value left from before.
  FDecompteSessions = TypeDecompteSessions{};
  FDecompteSessions.NbClientsLourd = AFormateur->LireLongInt();
  FDecompteSessions.NbServeursHttp = AFormateur->LireLongInt();
  FDecompteSessions.NbServicesWeb = AFormateur->LireLongInt();
  FDecompteSessions.NbRelais = AFormateur->LireLongInt();
  FDecompteSessions.NbServeurs = AFormateur->LireLongInt();
}

bool EErreurArretMiseEnServiceClientsConnectes::GererErreur(TypeContexteDesactivation& AContexte, String&) {
  // Goes through the virtual GetMessage and GetTitre, so a descendant changes the question without
  // overriding this method. Any answer but yes returns false and leaves the client check in force.
  if (DialoguesServeurAdministre()->DemanderConfirmation(GetMessage(), GetTitre()) != CResultatOui) return false;
  AContexte.VerifierClients = false;
  return true;
}

void EErreurArretMiseEnServiceClientsConnectesMbx::Serialiser(IFormatter* AFormateur,
                                                              TypeClasseFormatSerialisation AProfil) {
  EErreurArretMiseEnServiceClientsConnectes::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireByte(static_cast<uint8_t>(FGenreApplication));
}

void EErreurArretMiseEnServiceClientsConnectesMbx::Deserialiser(IFormatter* AFormateur,
                                                                TypeClasseFormatSerialisation AProfil) {
  EErreurArretMiseEnServiceClientsConnectes::Deserialiser(AFormateur, AProfil);
  // The byte is checked before the cast: a value above GAO_ClientEchangeData becomes GAO_Indefini,
  // for which GetMessage asks the server question.
  const uint8_t LGenre = AFormateur->LireByte();
  FGenreApplication = LGenre <= static_cast<uint8_t>(GAO_ClientEchangeData)
                          ? static_cast<TypeGenreApplicationOrvik>(LGenre)
                          : GAO_Indefini;
}

// Builds the text from the counts and ignores the message received. With two heavy clients, one
// relay and the other counts at zero, it gives "2 utilisateurs sont connectés.", then "Un X est
// connecté.", then the question, each on its own line. With no clients, only the question remains.
String EErreurArretMiseEnServiceClientsConnectesMbx::GetMessage() const {
  String LMessage;
  const TypeDecompteSessions& d = FDecompteSessions;
  if (d.NbClientsLourd == 1)
    LMessage += ChargerRessource(SUnUtilisateurConnecte) + CFinLigne;
  else if (d.NbClientsLourd > 1)
    LMessage += Format(ChargerRessource(SUtilisateursConnectes), {d.NbClientsLourd}) + CFinLigne;
  LMessage += LigneConnectes(d.NbServeursHttp, GAO_ServeurHttp, SBasePublieeAvec);
  LMessage += LigneConnectes(d.NbServicesWeb, GAO_ServiceWeb, SBasePublieeAvec);
  LMessage += LigneConnectes(d.NbRelais, GAO_Relais, SUnConnecte);
  LMessage += ChargerRessource(FGenreApplication == GAO_Relais ? SConfirmationArretRelais : SConfirmationArretServeur);
  return LMessage;
}

std::span<const TClasseExceptionSerialisable* const> ClassesErreursMiseEnService() {
  // Static storage keeps the returned span valid after the call. The intermediate base classes are
  // not listed, only concrete errors.
  static const TClasseExceptionSerialisable* const CClasses[] = {
      &CLS_EErreurMiseEnServiceEmplacementBaseInaproprie,
      &CLS_EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule,
      &CLS_EErreurMiseEnServiceEmplacementArchivageEnLectureSeule,
      &CLS_EErreurMiseEnServiceBaseNonChargee,
      &CLS_EErreurMiseEnServiceFichierInaccessible,
      &CLS_EErreurMiseEnServiceBaseNonSauvee,
      &CLS_EErreurMiseEnServiceFichiersBaseInvalides,
      &CLS_EErreurMiseEnServiceFormatFichierInconnu,
      &CLS_EErreurMiseEnServiceArchiveOuverte,
      &CLS_EErreurMiseEnServiceMdPAdminNonValide,
      &CLS_EErreurMiseEnServiceServiceNTPresent,
      &CLS_EErreurMiseEnServiceServeurDonneesSansNomPublie,
      &CLS_EErreurMiseEnServiceParametresSecuriteIncorrects,
      &CLS_EErreurMiseEnServiceParametresDelegationsIncorrects,
      &CLS_EErreurArretMiseEnServiceClientEnModeExclusif,
      &CLS_EErreurArretMiseEnServiceClientsConnectes,
  };
  return CClasses;
}

void DeclarerErreursMiseEnService() {
  // The static object lives across calls and guards the loop; a local one would forget that the
  // declarations were made.
  static TDeclarationsMetaInfo LFait;
  LFait.Faire([] {
    for (const TClasseExceptionSerialisable* c : ClassesErreursMiseEnService()) DeclarerMetaInfoClasse(*c);
  });
}
