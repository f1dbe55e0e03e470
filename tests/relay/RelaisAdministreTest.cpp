// The administered relay of the console against the test relay run as a
// separate process playing the relay's own services: detailed states 0 to 5
// with the commands' captions and availability and the tabs, putting in
// service and stopping with each error class, the messages, the dynamic
// options, the remote administration and the connection to the data server.
// The login to the relay is the test subclass's (the exchange with the test
// user), the dialogs are scripted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "../base/ChienDeGarde.h"
#include "../servers/AideDialogues.h"
#include "ConsoleEssai.h"
#include "DossierEssai.h"
#include "LoginRelaisEssai.h"
#include "ProcessusRelais.h"
#include "RelaisAdministreEssai.gen.h"
#include "RelaisConnecteEssai.h"
#include "RelaisEssai.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "application/OptionsWrapper.h"
#include "base/Attente.h"
#include "communication/ServiceProxies.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "mail/EnregistrementStockageMessagerie.h"
#include "mail/ServicesMessagerie.gen.h"
#include "mail_qt/FicheGestionProfilsMessagerie.h"
#include "mail_qt/JournalEnvoiCourrier.h"
#include "platform/DossiersProgramme.h"
#include "serialization/Xml.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "servers/OngletsAS.h"
#include "users/Authentification.h"
#include "users/Utilisateurs.h"

namespace {

// Stands in for the console's display so that a test can read which tabs a command asked for. The
// requests pile up in Onglets in call order until a test clears it, and answering true reports the
// activation as done, so the calling command carries on as with a real screen.
class TControleEssai : public TControleAffichageEntite {
 public:
  void Reconstruire() override {}
  void MasquerEcrans() override {}
  bool ActiverOnglet(const String& AAdresse) override {
    Onglets.push_back(AAdresse);
    return true;
  }
  std::vector<String> Onglets;
};

// Shared set-up of the tests below: a console, the relay process and one administered relay object
// between them. A test calls Demarrer first, then Loguer when it needs to read or change the
// relay, then Actualiser to bring the relay's state into the console object before checking it.
class RelaisAdministre : public RelaisConnecte {
 protected:
  void SetUp() override {
    PreparerConsole("relaisadmin");
    // The piloting interface belongs to the test relay only, so its dispatcher is added here,
    // before a test starts the relay and asks for that service.
    AjouterInterfaceInvocable(Dispatcheur_IPilotageRelaisEssai());
    // The extension dictionary is shared by the whole process, so an information object left by
    // another suite is kept as it is. FInformationAjoutee records which case applied, and TearDown
    // removes the extension only when this fixture added it.
    if (!TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) {
      // The process's application information names the kinds of application in the messages.
      TRef<IInformationApplication> i(
          NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, CVersionConsole, 1, FRANCE, 0));
      TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, i.Get());
      FInformationAjoutee = true;
    }
  }
  // The relay is released before the console it is attached to, and the extension goes last, once
  // neither of them remains to look it up.
  void TearDown() override {
    LibererRelais();
    LibererConsole();
    // What the test added leaves with it: a later suite of the same process
    // (an application object among them) registers its own.
    if (FInformationAjoutee) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }

  // ALocal chooses between a remote relay (six tabs) and a local one, which has the
  // remote-administration tab as a seventh.
  void Demarrer(bool ALocal = false) {
    RelaisConnecte::Demarrer(ALocal, "RelaisAdministre", u"{5E0B7C21-9A43-4F6D-8E12-3B4C5D6E7F80}"_s);
  }
  // Attaches the recording display to the server object, so the tabs its commands activate land in
  // FControle.Onglets.
  void ApresCreationServeur() override { FServeur->SetControleAffichage(&FControle); }
  // The assertion sits in a helper, so a failed login marks the test as failed but returns only
  // from here: the calling test goes on to its next line.
  void Loguer() { ASSERT_TRUE(FServeur->Deverrouiller()); }
  // Fetches the service that scripts the relay process: its connection state, its connected
  // clients, the refusals to come. Such a call changes the relay alone; the console object sees
  // the change after Actualiser or after a command of its own.
  TRef<IPilotageRelaisEssai> Pilotage() { return FServeur->GetServiceType<IPilotageRelaisEssai>(); }
  // Reads the requests the relay process has received, oldest first. The list is cumulative over a
  // test and leaves out the piloting calls, so an exact comparison also proves that nothing else
  // was sent.
  std::vector<String> Journal() { return Pilotage()->Journal(); }

  TChienDeGarde FChien{"the administered relay against the test relay", std::chrono::seconds(120)};
  TControleEssai FControle;
  // Replaces the user. Reponses and Saisies are filled before a command runs, and what the command
  // showed is appended to Messages, which keeps growing until a test clears it.
  TDialoguesEnregistres FDialogues;
  bool FInformationAjoutee = false;
};

// Follows the state number from before the login to the loss of the connection, and checks at each
// step that the captions, the availability of the commands and the tabs agree with it.
TEST_F(RelaisAdministre, EtatsDetaillesCommandesEtOnglets) {
  Demarrer();
  auto* LOnglets = dynamic_cast<TCollectionOngletsAS*>(FServeur->GetCollectionAffichage());
  ASSERT_NE(LOnglets, nullptr);
  std::vector<String> LIds(static_cast<size_t>(LOnglets->Nombre()));
  // The identifiers are copied in display order, so the comparison below covers the order of the
  // tabs as well as their presence.
  for (int32_t i = 0; i < LOnglets->Nombre(); ++i) LIds[static_cast<size_t>(i)] = LOnglets->Items(i)->Identifiant();
  EXPECT_EQ(LIds, (std::vector<String>{u"CHOIXSERVEUR", u"UTILISATEURSCONNECTES", u"PARAMETRESCONNEXION",
                                       u"PARAMETRESSECURITE", u"MISEAJOUR", u"JOURNALADMIN"}))
      << "a remote relay has no remote-administration tab";
  EXPECT_EQ(LOnglets->Onglet(u"PARAMETRESCONNEXION")->Libelle, u"Paramètres de publication");
  EXPECT_EQ(LOnglets->Onglet(u"JOURNALADMIN")->GetNomImage(), u"ConsoleJournal");

  // Connected but nothing read yet (not logged in): state 0.
  Actualiser();
  // One situation and what the console must show for it. The five booleans are the arguments of
  // DefinirEtatConnexion, in that order; the fields from Etat on are the expected results.
  struct TCas {
    const char* Nom;
    bool Actif, Connecte, Reconnexion, Base, EnService;
    uint8_t Etat;
    const char16_t* Connexion;
    bool ConnexionActive;
    const char16_t* MiseEnService;
    bool MiseEnServiceActive;
    uint8_t EtatServeur;
  };
  // Checks the state as last read, without refreshing it from the relay: the caller does that
  // first. The two actions hold their caption and availability as values, so MettreAJour has to
  // run before they are compared, and likewise Update before the tabs.
  auto Verifier = [&](const TCas& c) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), c.Etat);
    FServeur->GetActionConnexion().MettreAJour();
    FServeur->GetActionMiseEnService().MettreAJour();
    EXPECT_EQ(FServeur->GetActionConnexion().Libelle, c.Connexion);
    EXPECT_EQ(FServeur->GetActionConnexion().Actif, c.ConnexionActive);
    EXPECT_EQ(FServeur->GetActionMiseEnService().Libelle, c.MiseEnService);
    EXPECT_EQ(FServeur->GetActionMiseEnService().Actif, c.MiseEnServiceActive);
    EXPECT_EQ(FServeur->GetEtat(), c.EtatServeur);
    TypeChangementsUpdateCollectionAffichage LChangements;
    LOnglets->Update(nullptr, LChangements);
    // The three working tabs are disabled in states 1 and 2 only. State 0 leaves them enabled
    // although nothing has been read, and the tab for choosing a server stays enabled in every
    // case, as it is the way out of state 1.
    const bool LGardes = c.Etat != 1 && c.Etat != 2;
    for (const char16_t* o : {u"UTILISATEURSCONNECTES", u"PARAMETRESCONNEXION", u"PARAMETRESSECURITE"})
      EXPECT_EQ(LOnglets->Onglet(o)->Actif, LGardes) << ChaineVersUtf8(o);
    EXPECT_TRUE(LOnglets->Onglet(u"CHOIXSERVEUR")->Actif);
  };
  // The booleans of this case are not sent to the relay: it describes the object before the login,
  // when both commands are unavailable and the server counts as off instead of stopped.
  Verifier({"pas encore lu", false, false, false, false, false, 0, u"Se connecter", false, u"Mettre en service", false,
            CEtatServeurEteint});

  Loguer();
  // State 2 is reached in two ways: an automatic reconnection while inactive, or an active
  // connection not yet established. Once connected, the loaded base makes the difference between 3
  // and 4, and being in service between 4 and 5. In state 5 the disconnection is unavailable: the
  // service has to be stopped first.
  const std::vector<TCas> LCas = {
      {"non connecte au serveur de donnees", false, false, false, false, false, 1, u"Se connecter", true,
       u"Mettre en service", false, CEtatServeurArrete},
      {"reconnexion automatique", false, false, true, false, false, 2, u"Interrompre", true, u"Mettre en service",
       false, CEtatServeurArrete},
      {"connexion en cours", true, false, false, false, false, 2, u"Interrompre", true, u"Mettre en service", false,
       CEtatServeurArrete},
      {"connecte sans base", true, true, false, false, false, 3, u"Se déconnecter", true, u"Mettre en service", false,
       CEtatServeurArrete},
      {"base chargee", true, true, false, true, false, 4, u"Se déconnecter", true, u"Mettre en service", true,
       CEtatServeurArrete},
      {"en service", true, true, false, true, true, 5, u"Se déconnecter", false, u"Arrêter la mise en service", true,
       CEtatServeurEnService},
  };
  for (const TCas& c : LCas) {
    // The order matters: the relay takes the new state, Actualiser reads it, and only then does
    // Verifier compare. Without the middle step the checks would see the previous case.
    Pilotage()->DefinirEtatConnexion(c.Actif, c.Connecte, c.Reconnexion, c.Base, c.EnService);
    Actualiser();
    Verifier(c);
  }

  // The connection lost: state 0 again, whatever was read.
  FRelais.Arreter();
  // The console learns of the closed connection asynchronously, so the test waits for it before
  // reading the state. The last state read was 5, which shows that the 0 comes from the lost
  // connection and not from a new reading.
  ASSERT_TRUE(Attendre([&] { return !FServeur->EstConnecte(); }));
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 0);
}

// A relay on the console's own machine can have its remote administration configured. The settings
// are written straight through the service, then read back through the console's extension, so the
// check covers the way from the relay to the display.
TEST_F(RelaisAdministre, RelaisLocalAvecAdministrationADistance) {
  Demarrer(true);
  auto* LOnglets = dynamic_cast<TCollectionOngletsAS*>(FServeur->GetCollectionAffichage());
  ASSERT_NE(LOnglets, nullptr);
  // The count must stop the test when it is wrong, since the lines below index the seventh tab,
  // number 6.
  ASSERT_EQ(LOnglets->Nombre(), 7);
  EXPECT_EQ(LOnglets->Items(6)->Identifiant(), u"ADMINISTRATIONDISTANCE");
  EXPECT_EQ(LOnglets->Items(6)->Libelle, u"Administration à distance");
  Loguer();
  TRef<IServiceASAdministrationDistance> s = FServeur->GetServiceType<IServiceASAdministrationDistance>();
  s->SetParametresAdministration(true, u"0.0.0.0"_s, 8085);
  // One IPv4 entry with a prefix length and one IPv6 address without, so that both forms cross the
  // wire. The order is kept: they are read back below as entries 0 and 1.
  s->SetListeMasquesIpAutorisees({TypeAdresseIP::FromString(u"192.168.1.0/8"), TypeAdresseIP::FromString(u"::1")});
  Actualiser();
  auto* a = FServeur->GetExtension<TGestionASAdministrationADistance>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetParametres().Activer);
  EXPECT_EQ(a->GetParametres().AdresseEcoute, u"0.0.0.0");
  EXPECT_EQ(a->GetParametres().PortTCP, 8085);
  ASSERT_EQ(a->GetAdressesAutorisees().size(), 2u);
  EXPECT_EQ(a->GetAdressesAutorisees()[0].Prefixe, TypeAdresseIP::FromString(u"192.168.1.0/8").Prefixe);
  EXPECT_EQ(a->GetAdressesAutorisees()[1], TypeAdresseIP::FromString(u"::1"));
  EXPECT_EQ(a->GetMessage(), u"Administration à distance active");
  // The security cache reaches the relay through its main connection.
  TRef<IInterlocuteur> i;
  EXPECT_TRUE(FServeur->GetExtension<TGestionASCacheParametresSecurite>()->GetInterlocuteur(i));
  // Compares the pointers, not the contents: the cache must use the very connection the server
  // object holds, not a second one to the same relay.
  EXPECT_EQ(i.Get(), FServeur->GetInterlocuteurConnecte().Get());
}

// Starting the service needs no question; stopping it while clients are connected does. The
// journal tells the stop with the check, ArreterMiseEnService(4,1), from the stop without it,
// ArreterMiseEnService(4,0).
TEST_F(RelaisAdministre, MiseEnServicePuisArretAvecConfirmation) {
  Demarrer();
  Loguer();
  Pilotage()->DefinirEtatConnexion(true, true, false, true, false);
  Actualiser();
  ASSERT_EQ(FServeur->GetEtatServeurSecondaire(), 4);
  FServeur->GetActionMiseEnService().Executer();
  // No Actualiser comes between the command and this check: the command itself brings the new
  // state into the console object.
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 5);
  EXPECT_EQ(FControle.Onglets, std::vector<String>{u"UTILISATEURSCONNECTES"});

  // Stop refused with 1 user and 2 relays: the question; No ends it, Yes stops without the check.
  Pilotage()->DefinirClientsConnectes(1, 0, 0, 2, 0);
  // The first argument aims the refusal at stopping instead of starting. Five refusals are
  // programmed and two are used, one for each run of the command; the request without the check
  // goes through although three remain.
  Pilotage()->ProgrammerRefus(true, u"EErreurArretMiseEnServiceClientsConnectesMbx"_s, 5);
  FDialogues->Reponses = {CResultatNon};
  FServeur->GetActionMiseEnService().Executer();
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 5);
  ASSERT_EQ(FDialogues->Messages.size(), 1u);
  EXPECT_EQ(FDialogues->Messages[0].Genre, u"question");
  // The relay's counts become one line per kind of client present: 1 user gives a sentence without
  // a figure, 2 relays one with it, and the three zero counts give no line.
  EXPECT_EQ(FDialogues->Messages[0].Texte,
            u"Un utilisateur est connecté.\r\n2 Relais VELARIN sont connectés.\r\nConfirmez-vous l'arrêt du relais ?");
  FDialogues->Reponses = {CResultatOui};
  FServeur->GetActionMiseEnService().Executer();
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 4);
  EXPECT_EQ(FDialogues->Messages.size(), 2u);
  // One start, then one checked stop ended by No, then a checked stop followed by the unchecked
  // one after Yes: four requests in all. The second run asks the relay again instead of relying on
  // the first refusal.
  EXPECT_EQ(Journal(), (std::vector<String>{u"MettreEnService(1,0,0)", u"ArreterMiseEnService(4,1)",
                                            u"ArreterMiseEnService(4,1)", u"ArreterMiseEnService(4,0)"}));
  EXPECT_EQ(FControle.Onglets.size(), 1u) << "stopping shows no tab";

  // A refused login does nothing.
  FServeur->Refuser = true;
  FServeur->GetActionMiseEnService().Executer();
  // Still the four requests from before: the command logs in first and gives up when that fails,
  // before anything reaches the relay.
  EXPECT_EQ(Journal().size(), 4u);
}

TEST_F(RelaisAdministre, ChaqueRefusDeMiseEnService) {
  Demarrer();
  Loguer();
  // A refusal and its consequences: Fois is how many times in a row the relay refuses, Requetes
  // what the command adds to the journal, Messages the number of error boxes, Onglet the single
  // tab shown at the end and Etat the final state.
  struct TCas {
    const char* Classe;
    int32_t Fois;
    std::vector<String> Requetes;
    size_t Messages;
    const char16_t* Onglet;
    uint8_t Etat;
  };
  // The first two cases share a class and differ in the number of refusals. With 1, the first
  // request fails, one box is shown, and the second request succeeds: state 5. With 9, the second
  // request fails too: two boxes, no third request, state 4. The other classes send the request
  // once and lead to the tab where the cause can be corrected.
  const std::vector<TCas> LCas = {
      {"EErreurMiseEnServiceEmplacementBaseInaproprie",
       1,
       {u"MettreEnService(1,0,0)", u"MettreEnService(1,0,0)"},
       1,
       u"UTILISATEURSCONNECTES",
       5},
      // The reaction always asks again: one more attempt per class, then it stops.
      {"EErreurMiseEnServiceEmplacementBaseInaproprie",
       9,
       {u"MettreEnService(1,0,0)", u"MettreEnService(1,0,0)"},
       2,
       u"PARAMETRESCONNEXION",
       4},
      {"EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule",
       1,
       {u"MettreEnService(1,0,0)"},
       1,
       u"SAUVEGARDEETARCHIVAGE",
       4},
      {"EErreurMiseEnServiceEmplacementArchivageEnLectureSeule",
       1,
       {u"MettreEnService(1,0,0)"},
       1,
       u"SAUVEGARDEETARCHIVAGE",
       4},
      {"EErreurMiseEnServiceParametresDelegationsIncorrects",
       1,
       {u"MettreEnService(1,0,0)"},
       1,
       u"DELEGUERAUTHENTIFICATION",
       4},
      {"EErreurMiseEnServiceBaseNonChargee", 1, {u"MettreEnService(1,0,0)"}, 1, u"PARAMETRESCONNEXION", 4},
      {"EErreurMiseEnServiceMdPAdminNonValide", 1, {u"MettreEnService(1,0,0)"}, 1, u"PARAMETRESCONNEXION", 4},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Classe);
    // Each case must begin in state 4, and the first one leaves the relay in service, so the state
    // is set again every time.
    Pilotage()->DefinirEtatConnexion(true, true, false, true, false);
    Actualiser();
    ASSERT_EQ(FServeur->GetEtatServeurSecondaire(), 4);
    // The journal cannot be emptied from here, so its length is noted and only the entries after
    // it are compared with the case.
    const size_t LAvant = Journal().size();
    FDialogues->Messages.clear();
    FControle.Onglets.clear();
    Pilotage()->ProgrammerRefus(false, Utf8VersChaine(c.Classe), c.Fois);
    FServeur->GetActionMiseEnService().Executer();
    const std::vector<String> LJournal = Journal();
    EXPECT_EQ(std::vector<String>(LJournal.begin() + static_cast<std::ptrdiff_t>(LAvant), LJournal.end()), c.Requetes);
    ASSERT_EQ(FDialogues->Messages.size(), c.Messages) << ChaineVersUtf8(FDialogues->Messages.back().Texte);
    for (const auto& m : FDialogues->Messages) {
      EXPECT_EQ(m.Genre, u"erreur");
      EXPECT_EQ(m.Texte, u"Refus : " + Utf8VersChaine(c.Classe));
      EXPECT_EQ(m.Titre, u"Mise en service");
    }
    EXPECT_EQ(FControle.Onglets, std::vector<String>{c.Onglet});
    EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), c.Etat);
    // A count of 0 cancels the refusals not used: the second case programs 9 and uses 2, which
    // leaves 7 pending.
    Pilotage()->ProgrammerRefus(false, String(), 0);
  }
  // A refusal of a class this console does not know: its message in an error box.
  Pilotage()->DefinirEtatConnexion(true, true, false, true, false);
  Actualiser();
  FDialogues->Messages.clear();
  Pilotage()->ProgrammerRefus(false, u"Inconnue"_s, 1);
  FServeur->GetActionMiseEnService().Executer();
  ASSERT_EQ(FDialogues->Messages.size(), 1u);
  EXPECT_EQ(FDialogues->Messages[0].Texte, u"Classe d'erreur inconnue : Inconnue");
  // Stopping refused for good: shown once, no retry.
  Pilotage()->DefinirEtatConnexion(true, true, false, true, true);
  Actualiser();
  FDialogues->Messages.clear();
  Pilotage()->ProgrammerRefus(true, u"EErreurArretMiseEnServiceClientEnModeExclusif"_s, 1);
  FServeur->GetActionMiseEnService().Executer();
  EXPECT_EQ(FDialogues->Messages.size(), 1u);
  // The only request is the one with the check. Unlike the refusal for connected clients, this one
  // offers no confirmation, so no unchecked stop follows and the service stays up.
  EXPECT_EQ(Journal().back(), u"ArreterMiseEnService(4,1)");
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 5);
}

// Goes through the connection command in the order a user would: no server chosen, an address
// refused, credentials cancelled, then typed, then a disconnection and a refused login.
TEST_F(RelaisAdministre, ConnexionAuServeurDeDonnees) {
  Demarrer();
  // The connection command without a data server's port: the choice tab and the message.
  Loguer();
  Actualiser();
  ASSERT_EQ(FServeur->GetEtatServeurSecondaire(), 1);
  FServeur->GetActionConnexion().Executer();
  EXPECT_EQ(FControle.Onglets, std::vector<String>{u"CHOIXSERVEUR"});
  ASSERT_EQ(FDialogues->Messages.size(), 1u);
  EXPECT_EQ(FDialogues->Messages[0].Texte, u"Vous devez choisir un serveur avant de vous connecter.");

  TGestionASConnexionServeurSecondaire* c = FServeur->GetGestionASConnexionServeurSecondaire();
  ASSERT_NE(c, nullptr);
  c->SetPortTcp(4123);
  c->SetAdresseIp(u"refusee"_s);  // the relay's error: an information box, nothing more
  ASSERT_EQ(FDialogues->Messages.size(), 2u);
  EXPECT_EQ(FDialogues->Messages[1].Genre, u"information");
  EXPECT_EQ(FDialogues->Messages[1].Texte, u"Adresse refusée : refusee");
  Actualiser();
  EXPECT_EQ(c->GetAdresseIp(), u"127.0.0.1");
  EXPECT_EQ(c->GetPortTcp(), 4123);

  // Cancelled credentials: nothing sent. Then connected with the credentials typed (the password
  // as typed, the login trimmed), after the login to the relay.
  FServeur->Verrouiller(true);
  FServeur->GetActionConnexion().Executer();
  // The first unlocking is Loguer's, the second comes from the command, which finds the relay
  // locked and logs in again before asking for the data server's credentials.
  EXPECT_EQ(FServeur->Deverrouillages, 2);
  EXPECT_EQ(Journal(), std::vector<String>{});
  // With no entry scripted, the previous credentials dialog counted as cancelled. This entry has
  // spaces around both texts: they are dropped from the login but kept in the password, where they
  // may be significant.
  FDialogues->Saisies = {{u" admin "_s, u" Mot de passe "_s}};
  FServeur->GetActionConnexion().Executer();
  EXPECT_EQ(Journal(), std::vector<String>{u"SeConnecterAuServeur(admin, Mot de passe )"});
  // Two dialogs were opened, the cancelled one and this one, and both began with an empty login
  // because no connection had succeeded yet.
  EXPECT_EQ(FDialogues->LoginsInitiaux, (std::vector<String>{u"", u""}));
  Actualiser();
  EXPECT_EQ(c->GetEtatConnexion(), CEtatConnexionConnecte);
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 4);
  String l;
  TTexteSecret m;
  // The credentials stay available in the console object after the connection, and the password
  // comes back with its spaces.
  ASSERT_TRUE(FServeur->ExtraireIdentifiants(l, m));
  EXPECT_EQ(m.Vue(), u" Mot de passe ");

  // Disconnecting: the relay leaves its data server; a second connection presets the login.
  FServeur->GetActionConnexion().Executer();
  EXPECT_EQ(Journal().back(), u"SeDeconnecterDuServeur");
  Actualiser();
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 1);
  FDialogues->Saisies = {{u"refuse"_s, u"x"_s}};
  FServeur->GetActionConnexion().Executer();
  // The dialog was preset with the login of the connection that succeeded, before the refused one
  // was typed over it.
  EXPECT_EQ(FDialogues->LoginsInitiaux.back(), u"admin");
  EXPECT_EQ(FDialogues->Messages.back().Texte, u"Connexion au serveur refusée");

  // Retrying automatically counts as connected: the command interrupts it.
  Pilotage()->DefinirEtatConnexion(false, true, true, false, false);
  Actualiser();
  EXPECT_EQ(c->GetEtatConnexion(), CEtatConnexionReconnexionAutomatique);
  FServeur->GetActionConnexion().Executer();
  EXPECT_EQ(Journal().back(), u"SeDeconnecterDuServeur");
}

// Messages sent by the relay queue up in the console, and those that have grown too old are
// dropped when one is taken out. The clock is replaced, so the ages are exact and the test does
// not have to wait.
TEST_F(RelaisAdministre, MessagesDuServeur) {
  Demarrer();
  Loguer();
  TGestionASMessagesServeur* m = FServeur->GetExtension<TGestionASMessagesServeur>();
  ASSERT_NE(m, nullptr);
  TDateTime LMaintenant = 46000.5;
  std::vector<String> LTraces;
  // Both hooks are set before the first message is sent, so that each arrival is dated by the
  // test's clock.
  m->Maintenant = [&] { return LMaintenant; };
  m->Tracer = [&](const String& t) { LTraces.push_back(t); };
  Pilotage()->EnvoyerMessage(u"Premier"_s, u"Titre"_s, true);
  // The message comes over the connection in its own time. Waiting for it before the clock moves
  // gives it the intended date.
  ASSERT_TRUE(Attendre([&] { return m->GetMessages().size() == 1; }));
  EXPECT_EQ(m->GetMessages()[0].Titre, u"Titre");
  EXPECT_TRUE(m->GetMessages()[0].FormatHTML);
  // Dates count in days, so a second is 1/86400 of the unit.
  const TDateTime LSeconde = 1.0 / 86400;
  LMaintenant += 1 * LSeconde;
  Pilotage()->EnvoyerMessage(u"Second"_s, u""_s, false);
  ASSERT_TRUE(Attendre([&] { return m->GetMessages().size() == 2; }));
  // 20 s after the second, 21 s after the first: the first goes.
  LMaintenant += 20 * LSeconde;
  TypeMessagesServeur LMessage;
  // Taking a message first discards the old ones: at this point the ages are 21 s and 20 s, and an
  // age of 20 s is still kept. The trace counts one removed and one left, the one returned here.
  ASSERT_TRUE(m->RetirerMessage(LMessage));
  EXPECT_EQ(LMessage.Message, u"Second");
  EXPECT_EQ(LTraces, std::vector<String>{u"suppression de 1 vieux messages (reste 1)"});
  EXPECT_FALSE(m->RetirerMessage(LMessage));
}

TEST_F(RelaisAdministre, OptionsDynamiques) {
  Demarrer();
  Loguer();
  // The relay's services through their typed getters.
  EXPECT_NE(FServeur->GetServiceASOptionsDynamiquesServeur(), nullptr);
  TRef<IServiceASAdministrationDistance> a;
  TRef<IServiceASConnexionServeurSecondaire> c;
  TRef<IServiceASPublicationRelais> p;
  // Each service has two ways in: the try-form fills a reference and answers true, the getter
  // returns the service directly. Both must work on a connected relay.
  EXPECT_TRUE(FServeur->TryGetServiceASAdministrationDistance(a) && a &&
              FServeur->GetServiceASAdministrationDistance());
  EXPECT_TRUE(FServeur->TryGetServiceASConnexionServeurSecondaire(c) && c &&
              FServeur->GetServiceASConnexionServeurSecondaire());
  EXPECT_TRUE(FServeur->TryGetServiceASPublicationRelais(p) && p && FServeur->GetServiceASPublicationRelais());
  // Read, edited, sent back; the element no wrapper names is ignored.
  std::unique_ptr<TGestionOptionsDynamiques> o(FServeur->CreerGestionOptionsDynamiques());
  ASSERT_EQ(o->GetOptionsWrapper().size(), 2u);
  // The scripted editor answers false, as a user who cancels. The options are still read and the
  // editor opened, which the recorded title proves, but nothing may be sent back.
  FDialogues->SurEditeur = [](const std::vector<TOptionsWrapper*>&, std::vector<String>&, std::vector<String>&) {
    return false;
  };
  o->ChargerOptionsServeur();
  EXPECT_EQ(FDialogues->TitresEditeur, std::vector<String>{u"Options dynamique du serveur"});
  EXPECT_EQ(Journal(), std::vector<String>{}) << "cancelled: nothing sent";
  // Accepting returns true and fills the two lists. They reach the relay as given, each name
  // followed by a semicolon and the lists separated by a bar, as the journal entry below shows.
  FDialogues->SurEditeur = [](const std::vector<TOptionsWrapper*>& w, std::vector<String>& s, std::vector<String>& f) {
    s = {w[0]->GetNomOptions()};
    f = {u"ancien.xml"_s};
    return true;
  };
  o->ChargerOptionsServeur();
  const std::vector<String> LJournal = Journal();
  ASSERT_EQ(LJournal.size(), 1u);
  EXPECT_EQ(LJournal[0], u"SetFluxXML(" + o->GetOptionsWrapper()[0]->GetNomOptions() + u";|ancien.xml;)");
  // The text the relay now holds names both wrappers, and reads back into them.
  const String LTexte = FServeur->GetServiceType<IServiceASOptionsDynamiquesServeur>()->GetFluxXML();
  // The whole set is sent back, not just the option named in the list: both wrappers are in the
  // text although only the first was reported as changed.
  EXPECT_NE(LTexte.find(u"nom=\"" + o->GetOptionsWrapper()[0]->GetNomOptions() + u"\""), String::npos);
  EXPECT_NE(LTexte.find(u"nom=\"" + o->GetOptionsWrapper()[1]->GetNomOptions() + u"\""), String::npos);
  EXPECT_EQ(LTexte.find(u"Inconnu"), String::npos);
}

// No relay is started here: the factory is checked on a fresh object, with what it must answer
// while it has no connection.
TEST_F(RelaisAdministre, FabriqueDesRelais) {
  TRef<IInstanciateurGestionServeurAdministre> f(NouveauRef<TInstanciateurGestionServeurAdministreRelaisVelarin>(
      nullptr, FAttente.Get(), nullptr, FGestion.Get(), FConsole.Get(), nullptr));
  const TPossedePartage<TGestionServeurAdministreSignale> s = f->Instancier(nullptr, String());
  ASSERT_NE(dynamic_cast<TGestionServeurAdministreRelaisVelarin*>(s.Get()), nullptr);
  EXPECT_EQ(s->GetImage(), u"IconeRelais");
  EXPECT_EQ(s->GetImage64(), u"IconeRelais64");
  EXPECT_FALSE(s->EstConnecte());
  EXPECT_EQ(dynamic_cast<TGestionServeurAdministreRelais*>(s.Get())->GetEtatServeurSecondaire(), 0);
  EXPECT_FALSE(s->Deverrouiller()) << "a disconnected relay is never unlocked";
  EXPECT_EQ(s->GetAbonnesLogin().NombreAbonnes(), 1) << "the console's session on the relay follows its logins";
  // Not connected: the try-forms answer false, the getters raise.
  TRef<IServiceASPublicationRelais> p;
  EXPECT_FALSE(s->TryGetServiceASPublicationRelais(p));
  EXPECT_EQ(p, nullptr);
  EXPECT_THROW(s->GetServiceASPublicationRelais(), Exception);
}

}  // namespace

namespace {

// The configuration is initialised before the server name and the password are filled in, so that
// the initialisation cannot overwrite them. The accent in the password tests its encoding on the
// way to the relay and back.
TypeProfilMessagerie ProfilEssai(const String& AIdentifiant, const String& ANom, const String& AServeur) {
  TypeProfilMessagerie p;
  p.Identifiant = AIdentifiant;
  p.Nom = ANom;
  p.ConfigSmtp.InitialiserValeursChiffrees();
  p.ConfigSmtp.NomServeur = AServeur;
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"secret é");
  return p;
}

// Reduces each profile to "name server" and keeps the order received, so that one comparison
// covers the names, the servers and the sorting.
std::vector<String> NomsEtServeurs(const TArrayProfilMessagerie& AProfils) {
  std::vector<String> r;
  for (const TypeProfilMessagerie& p : AProfils) r.push_back(p.Nom + u" " + p.ConfigSmtp.NomServeur);
  return r;
}

}  // namespace

// The sending profiles' dialog copy sent to the relay: creations, a renaming with
// a new server, a deletion; then a deletion another console made first fails
// alone with the relay's message. The journal of the relay's own sending is read
// page by page and by category.
TEST_F(RelaisAdministre, ProfilsDEnvoiEtJournalDeLEnvoiDuServeur) {
  // The messaging services are declared before the relay is started, ahead of the first request
  // for one of them.
  DeclarerServicesMessagerie();
  Demarrer();
  Loguer();
  TRef<IServiceProfilsMessagerie> s = FServeur->GetServiceType<IServiceProfilsMessagerie>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->RecupererListe().empty());

  TAffichageProfilMessagerie LCreation;
  ASSERT_TRUE(LCreation.Ajouter({ProfilEssai(u"1", u"Lycée", u"smtp.lycee.invalid"), SMP_Cree}));
  ASSERT_TRUE(LCreation.Ajouter({ProfilEssai(u"2", u"Collège", u"smtp.college.invalid"), SMP_Cree}));
  std::vector<String> LMessages;
  // The result is the number of changes that failed, with the reason for each added to LMessages.
  EXPECT_EQ(LCreation.Appliquer(s.Get(), LMessages), 0);
  const TArrayProfilMessagerie LStockes = s->RecupererListe();
  // Sent in the dialog's order (names in the user's collation).
  EXPECT_EQ(NomsEtServeurs(LStockes),
            (std::vector<String>{u"Collège smtp.college.invalid", u"Lycée smtp.lycee.invalid"}));
  // The enciphered password crossed the wire whole.
  ASSERT_EQ(LStockes.size(), 2u);
  EXPECT_EQ(LStockes[0].ConfigSmtp.MotDePasse.ValeurEnClair(), u"secret é");

  TAffichageProfilMessagerie LEdition;
  for (const TypeProfilMessagerie& p : LStockes) ASSERT_TRUE(LEdition.Ajouter({p, SMP_NonModifie}));
  // The index is taken under the old name and used again after the renaming. That holds here
  // because both names sort after the other profile, so the line keeps its place. The deletion
  // comes last, when the index is no longer needed.
  const auto LLycee = static_cast<size_t>(LEdition.Indice(u"Lycée"));
  ASSERT_TRUE(LEdition.Renommer(LLycee, u"Lycée Jean Moulin"));
  TypeConfigSmtp LConfig = LEdition.Ligne(LLycee).Profil.ConfigSmtp;
  LConfig.NomServeur = u"smtp2.lycee.invalid"_s;
  LEdition.ModifierConfig(LLycee, LConfig);
  LEdition.Supprimer(static_cast<size_t>(LEdition.Indice(u"Collège")));
  EXPECT_EQ(LEdition.Appliquer(s.Get(), LMessages), 0);
  EXPECT_EQ(NomsEtServeurs(s->RecupererListe()), (std::vector<String>{u"Lycée Jean Moulin smtp2.lycee.invalid"}));

  // A second dialog still showing the deleted profile: its deletion fails with the relay's
  // message, and the creation after it is still sent.
  TAffichageProfilMessagerie LPerime;
  // Marked as unmodified, the profile passes for one the relay already holds, so deleting it sends
  // a request instead of merely dropping a line never sent.
  ASSERT_TRUE(LPerime.Ajouter({ProfilEssai(u"2", u"Collège", u"smtp.college.invalid"), SMP_NonModifie}));
  ASSERT_TRUE(LPerime.Ajouter({ProfilEssai(u"3", u"Rectorat", u"smtp.rectorat.invalid"), SMP_Cree}));
  LPerime.Supprimer(static_cast<size_t>(LPerime.Indice(u"Collège")));
  LMessages.clear();
  EXPECT_EQ(LPerime.Appliquer(s.Get(), LMessages), 1);
  EXPECT_EQ(LMessages, std::vector<String>{u"Le profil 2 n'existe pas"});
  // The two profiles left are the renamed one and the one just created, which shows that the
  // failed deletion did not stop the sending.
  EXPECT_EQ(s->RecupererListe().size(), 2u);

  TRef<IServiceEnvoiMailServeur> e = FServeur->GetServiceType<IServiceEnvoiMailServeur>();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->PermetEnvoi());
  EXPECT_EQ(e->GetInfosEnvoiMailServeur().AdresseExpediteurServeurSmtp, u"relais@ecole.invalid");
  TRef<ISourceJournalEvenements> LSource = NouveauRef<TSourceJournalEvenementEnvoiCourrier>(e.Get());
  // A page's events as "category:status:message", in the order written, and whether a page follows.
  auto LPage = [&](const std::vector<String>& ACategories, int32_t AIndice) {
    const TDocumentXml d = LSource->GetDocumentJournal(ACategories, AIndice);
    std::vector<String> r;
    for (const TNoeudXml& E : TXMLUtils::SelectionnerNoeuds(d.Racine(), u"EVENTS/EVENT"))
      r.push_back(TXMLUtils::ValeurTexte(E, u"CATEGORIE") + u":" + TXMLUtils::ValeurTexte(E, u"STATUT") + u":" +
                  TXMLUtils::ValeurTexte(E, u"MESSAGE"));
    // The marker for a following page is added as the last element, so even a page without events
    // gives a list of one.
    r.push_back(TXMLUtils::ValeurTexte(d.Racine(), u"JOURNALSUIVANT"));
    return r;
  };
  // The server's text arrives as it was written.
  EXPECT_EQ(LPage({u"HIST", u"SECURITE"}, 0),
            (std::vector<String>{u"HIST:0:Courriel envoyé à parent@ecole.invalid",
                                 u"SECURITE:2:Domaine d'expéditeur non autorisé : <exemple.invalid>", u"true"}));
  // The categories filter the events of the page asked for: page 1 holds no security event, so
  // only the marker is left.
  EXPECT_EQ(LPage({u"SECURITE"}, 1), std::vector<String>{u"false"});
  // An empty list of categories does not exclude everything: the same page now gives its two
  // events.
  EXPECT_EQ(LPage({}, 1), (std::vector<String>{u"HIST:1:Nouvel essai d'envoi dans 5 minutes",
                                               u"HIST:0:Courriel envoyé à direction@ecole.invalid", u"false"}));
}
