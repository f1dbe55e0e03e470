/*
 * Plays an administered relay whose services all work on one shared state. Each service holds a
 * shared pointer to that state and takes its lock for a call, so a change made through one service
 * shows in the answers of the others. A control service lets the tests program refusals, client
 * counts and connection states, then read the journal of the calls received. Publishing creates
 * the state, registers the services and hands the state back, so that other parts of the relay can
 * use it too.
 */
#include "RelaisAdministreEssai.h"

#include <memory>

#include "MessagerieEssai.h"
#include "PublicationEssai.h"
#include "RelaisEssai.h"
#include "SecuriteEssai.h"
#include "base/Format.h"
#include "communication/Invocateurs.h"
#include "communication/ServiceProxies.h"
#include "servers/ErreursMiseEnService.gen.h"
#include "servers/ErreursMiseEnService.h"
#include "servers/ExtensionsServeurAdministre.h"

namespace {

using TEtat = std::shared_ptr<TEtatRelaisEssai>;

// The error classes a server may send that the consoles declare, and their families (which they cannot
// read back: a refusal of those shows the reading's error).
const TClasseExceptionSerialisable* const CFamillesRefus[] = {
    &CLS_EErreurActivationServeur,
    &CLS_EErreurDesactivationServeur,
    &CLS_EErreurRecuperableActivationServeur,
    &CLS_EErreurRecuperableDesactivationServeur,
    &CLS_EErreurNonRecuperableActivationServeur,
    &CLS_EErreurNonRecuperableDesactivationServeur,
    &CLS_EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage,
};

// The declared classes are searched before the families; null means that the name is in neither
// list.
const TClasseExceptionSerialisable* ClasseRefus(const String& ANom) {
  for (const TClasseExceptionSerialisable* c : ClassesErreursMiseEnService())
    if (ANom == c->Nom) return c;
  for (const TClasseExceptionSerialisable* c : CFamillesRefus)
    if (ANom == c->Nom) return c;
  return nullptr;
}

// Raises the refusal programmed in ARefus, if any is left (the state's lock held).
void LeverRefus(TEtatRelaisEssai::TRefus& ARefus, const TypeDecompteSessions& AClients) {
  if (ARefus.Fois <= 0) return;
  // Counted before the throw, so each refusal uses one up, even one with an unknown class. With
  // Fois at 2, two calls fail and the third goes through.
  --ARefus.Fois;
  const String LMessage = u"Refus : " + ARefus.Classe;
  // Built directly because it carries a title, a base name and the session counts, while the
  // general path below creates an exception from its message alone.
  if (ARefus.Classe == u"EErreurArretMiseEnServiceClientsConnectesMbx")
    throw EErreurArretMiseEnServiceClientsConnectesMbx(LMessage, u"Arrêt"_s, u"Base d'essai"_s, AClients, GAO_Relais);
  if (const TClasseExceptionSerialisable* c = ClasseRefus(ARefus.Classe)) {
    std::unique_ptr<EExceptionSerialisable> e(c->Creer(LMessage));
    // Only this family has a title and a recoverable flag; an exception of another class is raised
    // just as it was created.
    if (auto* a = dynamic_cast<EErreurActivationDesactivationServeur*>(e.get())) {
      a->SetTitre(u"Mise en service"_s);
      // The flag follows from the class's ancestry: a class that descends from either recoverable
      // family is marked recoverable, the others are not.
      a->SetRecuperable(c->HeriteDe(CLS_EErreurRecuperableActivationServeur) ||
                        c->HeriteDe(CLS_EErreurRecuperableDesactivationServeur));
    }
    e->Lever();
  }
  // Reached when the programmed name matches no class, so a misspelt name in a test shows up in
  // the error text.
  throw EConvertError(u"Classe d'erreur inconnue : %s", ARefus.Classe);
}

String Drapeau(bool A) { return A ? u"1"_s : u"0"_s; }

// The setters change one field each of the shared publication settings, and the getters return a
// copy made under the lock, so a caller does not see a half-made change.
class TPublicationEssai : public TImplemente<TObjetInterfacable, IServiceASPublicationRelais> {
 public:
  explicit TPublicationEssai(TEtat AEtat) : TImplemente(true), FEtat(std::move(AEtat)) {}
  TypeParametresPublication GetParametresPublication() override {
    std::lock_guard g(FEtat->Verrou);
    return FEtat->Publication;
  }
  void SetActiverUDP(bool AActiver) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Publication.ActiverUDP = AActiver;
  }
  void SetPortUDP(uint16_t APortUDP) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Publication.PortUDP = APortUDP;
  }
  void SetAdresseGroupeMulticastIPV4(const String& AAdresse) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Publication.AdresseGroupeMulticastIPV4 = AAdresse;
  }
  void SetPortTCP(uint16_t APortTcp) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Publication.PortTCP = APortTcp;
  }
  void SetAdresseEcoute(const String& AAdresseEcoute) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Publication.AdresseEcoute = AAdresseEcoute;
  }
  void InitialiserParametres() override {
    std::lock_guard g(FEtat->Verrou);
    // Resets the whole structure, so the list of listening addresses set at publication or by a
    // test is replaced too.
    FEtat->Publication = TypeParametresPublication{};
  }
  void MettreEnService(const TypeContexteActivation& AContexte) override {
    std::lock_guard g(FEtat->Verrou);
    // Noted before the refusal, so the journal also shows failed attempts. Activation alone, with
    // neither check asked for, reads "MettreEnService(1,0,0)".
    FEtat->Noter(u"MettreEnService(" + Drapeau(AContexte.Activation) + u"," +
                 Drapeau(AContexte.VerifierEmplacementBase) + u"," + Drapeau(AContexte.VerifierArchiveSauvegarde) +
                 u")");
    LeverRefus(FEtat->RefusMiseEnService, FEtat->Clients);
    // Reached only without a refusal: a refused start leaves the server's state as it was.
    FEtat->Serveur.Actif = true;
  }
  void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Noter(Format(u"ArreterMiseEnService(%d,", static_cast<int32_t>(AContexte.Motif)) +
                 Drapeau(AContexte.VerifierClients) + u")");
    // The refusal over connected clients applies only when the caller asks for that check. A stop
    // that fails with the check and is repeated without it succeeds, and the skipped refusal is
    // not counted down. Refusals of other classes are raised either way.
    if (FEtat->RefusArret.Classe != u"EErreurArretMiseEnServiceClientsConnectesMbx" || AContexte.VerifierClients)
      LeverRefus(FEtat->RefusArret, FEtat->Clients);
    FEtat->Serveur.Actif = false;
  }
  TypeInfosEtatServeur GetInfosEtatServeur() override {
    std::lock_guard g(FEtat->Verrou);
    return FEtat->Serveur;
  }

 private:
  TEtat FEtat;
};

// Simulates the link to a main server. Its settings and its connection state are separate parts of
// the shared state, so changing the address or port does not touch an open connection.
class TConnexionEssai : public TImplemente<TObjetInterfacable, IServiceASConnexionServeurSecondaire> {
 public:
  explicit TConnexionEssai(TEtat AEtat) : TImplemente(true), FEtat(std::move(AEtat)) {}
  TypeParametresConnexion GetParametresConnexion() override {
    std::lock_guard g(FEtat->Verrou);
    return FEtat->Parametres;
  }
  TypeInfosEtatConnexionServeur GetInfosEtatConnexionServeur() override {
    std::lock_guard g(FEtat->Verrou);
    return FEtat->Connexion;
  }
  void InitialiserParametres() override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Parametres = TypeParametresConnexion{};
  }
  void SetAdresseIpServeur(const String& AAdresseIp) override {
    std::lock_guard g(FEtat->Verrou);
    // The address "refusee" is turned down before the assignment, so the previous address stays in
    // place.
    if (AAdresseIp == u"refusee") throw EConvertError(u"Adresse refusée : %s", AAdresseIp);
    FEtat->Parametres.AdresseIp = AAdresseIp;
  }
  void SetPortTcpServeur(uint16_t APortTcp) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Parametres.PortTcp = APortTcp;
  }
  // The main server accepts any login but "refuse"; its base is loaded at once.
  void SeConnecterAuServeur(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse) override {
    std::lock_guard g(FEtat->Verrou);
    const String LLogin = ALogin.ValeurEnClair();
    // Noted ahead of the refusal, so a rejected login also leaves its line in the journal.
    FEtat->Noter(u"SeConnecterAuServeur(" + LLogin + u"," + AMotDePasse.ValeurEnClair() + u")");
    if (LLogin == u"refuse") throw EConvertError(u"Connexion au serveur refusée"_s);
    // The loaded base is recorded twice, in the connection state and in the server state, because
    // GetInfosEtatConnexionServeur and GetInfosEtatServeur each read their own structure. Both
    // must be updated together.
    FEtat->Connexion.Actif = true;
    FEtat->Connexion.Connecte = true;
    FEtat->Connexion.BaseChargee = true;
    FEtat->Connexion.NomBaseOuverte = u"Base d'essai"_s;
    FEtat->Serveur.BaseChargee = true;
    FEtat->Serveur.NomBaseChargee = u"Base d'essai"_s;
  }
  void SeDeconnecterDuServeur() override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Noter(u"SeDeconnecterDuServeur"_s);
    // The connection state is reset entirely, automatic reconnection included. Of the server state
    // only the base is cleared, so a server in service stays in service.
    FEtat->Connexion = TypeInfosEtatConnexionServeur{};
    FEtat->Serveur.BaseChargee = false;
    FEtat->Serveur.NomBaseChargee.clear();
  }

 private:
  TEtat FEtat;
};

class TAdministrationDistanceEssai : public TImplemente<TObjetInterfacable, IServiceASAdministrationDistance> {
 public:
  explicit TAdministrationDistanceEssai(TEtat AEtat) : TImplemente(true), FEtat(std::move(AEtat)) {}
  void InitialiserParametres() override {
    std::lock_guard g(FEtat->Verrou);
    // The settings and the authorised addresses are separate members, so a reset has to clear
    // both.
    FEtat->Administration = TypeParametresAdministrationDistance{};
    FEtat->AdressesAutorisees.clear();
  }
  void GetParametresAdministration(TypeParametresAdministrationDistance& AAdministrationDistance,
                                   std::vector<TypeAdresseIP>& AListeIPAutorisees, String& AMessage) override {
    std::lock_guard g(FEtat->Verrou);
    AAdministrationDistance = FEtat->Administration;
    AListeIPAutorisees = FEtat->AdressesAutorisees;
    // Worked out at each read from the current setting: the text when administration is active, an
    // empty string otherwise.
    AMessage = FEtat->Administration.Activer ? u"Administration à distance active"_s : String();
  }
  void SetParametresAdministration(bool AActiver, const String& AAdresseEcoute, uint16_t APortTCP) override {
    std::lock_guard g(FEtat->Verrou);
    // The braces fill the structure by position, so their order must follow that of its fields.
    FEtat->Administration = {AActiver, AAdresseEcoute, APortTCP};
  }
  void SetListeMasquesIpAutorisees(const std::vector<TypeAdresseIP>& AListeIPAutorisees) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->AdressesAutorisees = AListeIPAutorisees;
  }

 private:
  TEtat FEtat;
};

class TOptionsDynamiquesEssai : public TImplemente<TObjetInterfacable, IServiceASOptionsDynamiquesServeur> {
 public:
  explicit TOptionsDynamiquesEssai(TEtat AEtat) : TImplemente(true), FEtat(std::move(AEtat)) {}
  String GetFluxXML() override {
    std::lock_guard g(FEtat->Verrou);
    return FEtat->FluxOptions;
  }
  // The stream is stored as received, without parsing, and the next GetFluxXML returns it. The two
  // lists are only noted: options A and B with file C give "SetFluxXML(A;B;|C;)".
  void SetFluxXML(const String& AFluxXML, const std::vector<String>& AOptionsASauvegarder,
                  const std::vector<String>& AFichiersOptionsASupprimer) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->FluxOptions = AFluxXML;
    String LLigne = u"SetFluxXML(";
    for (const String& s : AOptionsASauvegarder) LLigne += s + u";";
    LLigne += u"|";
    for (const String& s : AFichiersOptionsASupprimer) LLigne += s + u";";
    FEtat->Noter(LLigne + u")");
  }

 private:
  TEtat FEtat;
};

// The tests' way in: it writes the values that the other services answer with, and does not note
// its own calls in the journal.
class TPilotageEssai : public TImplemente<TObjetInterfacable, IPilotageRelaisEssai> {
 public:
  TPilotageEssai(TEtat AEtat, IInterlocuteur* AInterlocuteur)
      : TImplemente(true), FEtat(std::move(AEtat)), FInterlocuteur(AInterlocuteur) {}
  // Replaces the earlier refusal of the same kind, whatever count it had left; an AFois of 0
  // cancels it. Starts and stops have separate refusals.
  void ProgrammerRefus(bool AArret, const String& AClasse, int32_t AFois) override {
    std::lock_guard g(FEtat->Verrou);
    (AArret ? FEtat->RefusArret : FEtat->RefusMiseEnService) = {AClasse, AFois};
  }
  void DefinirClientsConnectes(int32_t ANbClientsLourd, int32_t ANbServeursHttp, int32_t ANbServicesWeb,
                               int32_t ANbRelais, int32_t ANbServeurs) override {
    std::lock_guard g(FEtat->Verrou);
    // Reset first, so that counts other than the five set below do not survive from an earlier
    // call.
    FEtat->Clients = TypeDecompteSessions{};
    FEtat->Clients.NbClientsLourd = ANbClientsLourd;
    FEtat->Clients.NbServeursHttp = ANbServeursHttp;
    FEtat->Clients.NbServicesWeb = ANbServicesWeb;
    FEtat->Clients.NbRelais = ANbRelais;
    FEtat->Clients.NbServeurs = ANbServeurs;
  }
  // Sets the state directly, without a login. ABaseChargee goes to both structures to keep them in
  // agreement, while the base names keep their earlier values.
  void DefinirEtatConnexion(bool AActif, bool AConnecte, bool AReconnexionAutomatique, bool ABaseChargee,
                            bool AEnService) override {
    std::lock_guard g(FEtat->Verrou);
    FEtat->Connexion.Actif = AActif;
    FEtat->Connexion.Connecte = AConnecte;
    FEtat->Connexion.ReconnexionAutomatique = AReconnexionAutomatique;
    FEtat->Connexion.BaseChargee = ABaseChargee;
    FEtat->Serveur.BaseChargee = ABaseChargee;
    FEtat->Serveur.Actif = AEnService;
  }
  // Works without the lock, since it uses only the interlocutor: a notification proxy is created
  // for this one call and sends the message to clients of the test relay's type.
  void EnvoyerMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) override {
    CreerProxyClient<INotificationMessagesServeur>(
        TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(FInterlocuteur, CTypeClientRelaisEssai), true)
        ->SurAjoutMessage(AMessage, ATitre, AFormatHTML);
  }
  // Gives a copy and clears nothing, so a second read starts again from the first line.
  std::vector<String> Journal() override {
    std::lock_guard g(FEtat->Verrou);
    return FEtat->Journal;
  }

 private:
  TEtat FEtat;
  IInterlocuteur* FInterlocuteur;  // not counted: it holds the service
};

// Names the notification interface that clients of the relay can receive;
// PublierRelaisAdministreEssai registers it.
class TDeclNotificationsRelaisAdministre : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override { DeclarerProxy(Dispatcheur_INotificationMessagesServeur()); }
};

}  // namespace

// Takes no lock itself: the services above call it with Verrou already held, and a new caller must
// do the same.
void TEtatRelaisEssai::Noter(String ALigne) { Journal.push_back(std::move(ALigne)); }

std::shared_ptr<TEtatRelaisEssai> PublierRelaisAdministreEssai(IInterlocuteur* AInterlocuteur) {
  // The services, error classes and control interface are declared before anything is published on
  // the interlocutor.
  DeclarerServicesRelais();
  DeclarerErreursMiseEnService();
  AjouterInterfaceInvocable(Dispatcheur_IPilotageRelaisEssai());
  auto LEtat = std::make_shared<TEtatRelaisEssai>();
  // The starting connection settings: the loopback address and port 0.
  LEtat->Parametres = {u"127.0.0.1"_s, 0};
  PublierServiceEssai<IServiceASPublicationRelais>(AInterlocuteur, NouveauRef<TPublicationEssai>(LEtat));
  PublierServiceEssai<IServiceASConnexionServeurSecondaire>(AInterlocuteur, NouveauRef<TConnexionEssai>(LEtat));
  PublierServiceEssai<IServiceASAdministrationDistance>(AInterlocuteur,
                                                        NouveauRef<TAdministrationDistanceEssai>(LEtat));
  PublierServiceEssai<IServiceASOptionsDynamiquesServeur>(AInterlocuteur, NouveauRef<TOptionsDynamiquesEssai>(LEtat));
  PublierServiceEssai<IPilotageRelaisEssai>(AInterlocuteur, NouveauRef<TPilotageEssai>(LEtat, AInterlocuteur));
  PublierMessagerieEssai(AInterlocuteur);
  PublierSecuriteEssai(AInterlocuteur);
  // Uses the same client type as EnvoyerMessage, so that the declaration and the messages concern
  // the same clients.
  TDeclProxyNotification::Declarer<TDeclNotificationsRelaisAdministre>(
      *AInterlocuteur->GetGestionnaireInvocateursMultiples(),
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(AInterlocuteur, CTypeClientRelaisEssai));
  return LEtat;
}
