// The administration of the machine's settings offscreen: the preparation's outcomes (the deferred
// message rule, the tabs, the folder rights, the reservation asked, the service action), the state
// change messages by exit code, the services' actions over a scripted service manager, what the
// elevated copy refuses to touch; and the captures of the window.
#include "updates_qt/FrameConfigAdminWindows.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QTabBar>

#include <filesystem>
#include <fstream>

#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "ServicesSystemeEssai.h"
#include "base/KVWinError.h"
#include "base/MessageSimple.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/PageControl.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "platform/GroupeProduit.h"
#include "system/I_DroitsWindows.h"

namespace {

// Neither identifier starts with "Orvik"; the prefix sits in the titles that SetUp gives these
// services, so a filter on the identifier would miss both.
const String CServiceMaj = u"MajOrvikTessalineService";
const String CServiceRelais = u"RelaisVELARIN20Service1a2b";

// The messages shown, with their kinds; questions answered from a list (Yes when it runs out).
class TMessagesAdmin {
 public:
  explicit TMessagesAdmin(std::vector<int32_t> AReponses = {}) : FReponses(std::move(AReponses)) {}
  // Text and kind of each message, in the order shown; the tests read the first, the last or the
  // count.
  std::vector<std::pair<String, int32_t>> Vus;

 private:
  std::vector<int32_t> FReponses;
  // Declared after Vus and FReponses, so both exist when the lambda is installed and still exist
  // while the hook is being destroyed. The lambda captures this: the object must not be copied or
  // moved while the hook is in place.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t AGenre, uint32_t ABoutons) {
                                      Vus.push_back({AMessage, AGenre});
                                      // Only a Yes/No box uses up an answer. A plain report
                                      // returns OK and leaves the list alone, so a report between
                                      // two questions does not shift the answers.
                                      if (ABoutons != CBoutonsMessageOuiNon) return CResultatOk;
                                      if (FReponses.empty()) return CResultatMessageOui;
                                      const int32_t r = FReponses.front();
                                      FReponses.erase(FReponses.begin());
                                      return r;
                                    },
                                    nullptr};
};

// Each test gets a new temporary folder and a scripted service manager with three services. Frames
// are built by Creer with replaced tools, so rights and trust are answered by the fixture instead
// of the machine.
class FrameConfigAdminWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("configadminwindows");
    FServices->Services[CServiceMaj] = {u"Orvik - Service de mise à jour", u"\"/opt/orvik/maj/svcmaj\" -svc",
                                        CEtatServiceArrete};
    FServices->Services[CServiceRelais] = {u"Orvik - Relais Velarin 20 (1a2b)", u"\"/opt/orvik/relais\" -svc",
                                           CEtatServiceEnCours};
    // The one service whose title lacks the "Orvik - " prefix: it must stay out of the list and be
    // refused by the actions.
    FServices->Services[u"cups"] = {u"CUPS Scheduler", u"/usr/sbin/cupsd", CEtatServiceEnCours};
  }
  void TearDown() override {
    // The frame goes before the folder holding its configuration file. A test that deletes its
    // frame early must set FFrame back to nullptr, otherwise it is deleted twice here; deleting a
    // null pointer does nothing.
    delete FFrame;
    std::filesystem::remove_all(FDossier);
  }
  // The frame has no parent and belongs to FFrame. A second call overwrites the pointer, so the
  // test deletes the earlier frame first.
  TFrameConfigAdminWindows* Creer(bool AAdministrateur) {
    TypeOutilsConfigAdminWindows o;
    o.EstAdministrateur = [AAdministrateur] { return AAdministrateur; };
    o.FichierConfigHttp = FDossier + "/ConfigurationServeurHttp.xml";
    // Only notes the folder asked for and answers FCodeDroits: 0 is a success, another value such
    // as EACCES plays a failure. Nothing on the disk changes.
    o.AccorderAccesUtilisateurs = [this](const String& ADossier) {
      FDroits.push_back(ADossier);
      return FCodeDroits;
    };
    // Searching at position 0 only makes this a "starts with" test: /opt/orvik/relais passes,
    // /home/essai/intrus does not.
    o.ExecutableDeConfiance = [](const String& AExecutable) { return AExecutable.rfind(u"/opt/orvik/", 0) == 0; };
    // The leading :: is needed: inside the fixture, the plain name finds this method and hides the
    // global template.
    FFrame = ::Creer<TFrameConfigAdminWindows>(nullptr, std::move(o));
    return FFrame;
  }
  // Bit 1 asks for the two HTTP tabs, bit 2 for the services tab; 3 shows all three and 0 shows
  // none, in which case Preparer returns false even though it does the work asked.
  static TypeParamConfigAdminWindows Param(uint8_t AAffichages) {
    TypeParamConfigAdminWindows p;
    p.Affichages.Bits = AAffichages;
    p.Titre = u"Administration des paramètres Windows";
    return p;
  }
  // Runs the loop once: the deferred message shows.
  static void Boucle() {
    QCoreApplication::processEvents();
    // The second pass takes what handlers run by the first may have queued.
    QCoreApplication::processEvents();
  }

  std::string FDossier;
  TRef<TServicesSystemeEssai> FServices = NouveauRef<TServicesSystemeEssai>();
  // Declared after FServices, so the manager is alive when it is installed and the hook is
  // destroyed before the fixture's reference to it.
  const TCrochetTemporaire FAdministration{TServiceControlManager::DefinirAdministration, FServices.Get(), nullptr};
  TFrameConfigAdminWindows* FFrame = nullptr;
  std::vector<String> FDroits;
  int32_t FCodeDroits = 0;
};

TEST_F(FrameConfigAdminWindows, FolderRightsWithoutTabs) {
  TMessagesAdmin m;
  TypeParamConfigAdminWindows p = Param(0);
  p.DossierConfig = Utf8VersChaine(FDossier + "/donnees/config");
  TFrameConfigAdminWindows* F = Creer(true);
  EXPECT_FALSE(F->Preparer(p, nullptr, nullptr));
  // Exactly one request, with the folder's text unchanged.
  EXPECT_EQ(FDroits, std::vector<String>{p.DossierConfig});
  EXPECT_FALSE(std::filesystem::exists(FDossier + "/donnees/config")) << "the frame makes no folder";
  EXPECT_TRUE(m.Vus.empty());  // not before the loop runs
  Boucle();
  ASSERT_EQ(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0].first, u"Les droits sur le dossier \"" + p.DossierConfig + u"\" ont été modifiés avec succès");
  EXPECT_EQ(m.Vus[0].second, CGenreMessageDiffereErreur);
}

// With the machine's tools, a settings text naming an operating system folder, or a program of the
// system's, changes nothing: only the product's data folder is granted, only the product's
// executables become services.
TEST_F(FrameConfigAdminWindows, TheMachineToolsRefuseASystemFolderAndAShell) {
  // Skipped for other users, who could not create folders belonging to root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the folders must be root's";
  const group* g = getgrgid(0);
  ASSERT_TRUE(g);
  // Group 0 stands in as the dedicated users' group, as getgrgid has just found it. The third
  // argument is evaluated before the hook is built, so it still holds the group in force until
  // then.
  const TCrochetTemporaire LGroupe(DefinirGroupeUtilisateursDedie, g->gr_name, GroupeUtilisateursDedie());
  const std::string LEtc = FDossier + "/etc";
  std::filesystem::create_directories(LEtc);
  { std::ofstream(LEtc + "/shadow") << "root:x\n"; }
  // The inner block above has closed the stream, so the file is written by now. Its mode is the
  // witness: the end of the test expects the same 0600.
  chmod((LEtc + "/shadow").c_str(), 0600);
  // Prepares and destroys one frame per call and returns its first message, or an empty text if
  // there was none. FFrame is cleared after the deletion so that TearDown does not delete it
  // again.
  const auto Preparer = [&](const TypeParamConfigAdminWindows& p) {
    TMessagesAdmin m;
    // The system's own tools are kept for the rights and the trusted executables, which are what
    // is tested here; only the administrator answer and the HTTP configuration file are replaced.
    TypeOutilsConfigAdminWindows o = OutilsConfigAdminWindowsSysteme();
    o.EstAdministrateur = [] { return true; };
    o.FichierConfigHttp = FDossier + "/ConfigurationServeurHttp.xml";
    FFrame = ::Creer<TFrameConfigAdminWindows>(nullptr, std::move(o));
    EXPECT_FALSE(FFrame->Preparer(p, nullptr, nullptr));
    Boucle();
    delete FFrame;
    FFrame = nullptr;
    return m.Vus.empty() ? String() : m.Vus[0].first;
  };
  // Three spellings of one folder: plain, with a final slash, and through the parent. With a
  // folder /tmp/x the last gives /tmp/x/../x/etc. The message must quote the spelling received,
  // not a resolved path.
  for (const std::string& d :
       {LEtc, LEtc + "/", FDossier + "/../" + FDossier.substr(FDossier.rfind('/') + 1) + "/etc"}) {
    TypeParamConfigAdminWindows p = Param(0);
    p.DossierConfig = Utf8VersChaine(d);
    EXPECT_EQ(Preparer(p), Format(u"Le dossier \"%s\" n'est pas le dossier de données du produit : ses droits ne "
                                  u"sont pas modifiés.",
                                  p.DossierConfig));
  }
  for (const String& e : {u"/usr/bin/bash"_s, u"/usr/bin/../bin/bash"_s, u"/usr/bin/env"_s}) {
    TypeParamConfigAdminWindows p = Param(0);
    p.ServiceWindows.Action = GASW_Creation;
    p.ServiceWindows.Identifiant = u"coquille";
    p.ServiceWindows.Executable = e;
    p.ServiceWindows.LigneDeCommande = u"-c 'id'";
    EXPECT_EQ(
        Preparer(p),
        Format(u"L'exécutable %s n'est pas un exécutable installé de confiance : le service n'est pas installé.", e));
    // The refusal comes before any creation: the scripted manager has no entry under this
    // identifier.
    EXPECT_FALSE(FServices->Services.contains(u"coquille"));
  }
  struct stat st {};
  ASSERT_EQ(stat((LEtc + "/shadow").c_str(), &st), 0);
  // The mask 07777 keeps the permission bits along with setuid, setgid and sticky, so a change to
  // any of them would show.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FrameConfigAdminWindows, TheHttpTabsSayWhatTheStoreChanges) {
  // The reservations and bindings are a file of ours: the tabs name it and say that nothing of the
  // system or of other programs changes, never that other programs are affected.
  TFrameConfigAdminWindows* F = Creer(true);
  // Every bit set includes both HTTP tabs, whose labels are read below.
  F->Preparer(Param(0xFF), nullptr, nullptr);
  for (TKVLabel* l : {F->LabelExplicationReservations, F->LabelExplicationLiaisons}) {
    const String t = l->GetCaption();
    EXPECT_NE(t.find(Utf8VersChaine(FDossier + "/ConfigurationServeurHttp.xml")), String::npos) << ChaineVersUtf8(t);
    EXPECT_NE(t.find(u"ne changent rien pour les autres programmes"), String::npos) << ChaineVersUtf8(t);
    EXPECT_EQ(t.find(u"affectent d'autres programmes"), String::npos) << ChaineVersUtf8(t);
  }
}

TEST_F(FrameConfigAdminWindows, TheFirstDeferredMessageWins) {
  TMessagesAdmin m;
  // EACCES is 13 on Linux, hence the 0x0000000D in the expected message.
  FCodeDroits = EACCES;
  TypeParamConfigAdminWindows p = Param(2);
  p.DossierConfig = Utf8VersChaine(FDossier + "/refuse");
  TFrameConfigAdminWindows* F = Creer(true);
  // A failed grant does not stop the display: bit 2 asks for the services tab, so the result is
  // still true.
  EXPECT_TRUE(F->Preparer(p, nullptr, nullptr));
  // Comes while the message about the rights is still waiting, so its text is dropped: one message
  // in all is shown, with the first text.
  F->AfficherMessageDiffere(u"second", CGenreMessageDiffereInformation);
  Boucle();
  ASSERT_EQ(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0].first, Format(u"Échec de la modification des droits sur le dossier \"%s\" (0x0000000D) : %s",
                                   p.DossierConfig, TexteErreurWindows(EACCES)));
  EXPECT_EQ(m.Vus[0].second, CGenreMessageDiffereInformation);
  // Once shown, the next message is kept again.
  F->AfficherMessageDiffere(u"suivant", CGenreMessageDiffereInformation);
  Boucle();
  EXPECT_EQ(m.Vus.back().first, u"suivant");
}

TEST_F(FrameConfigAdminWindows, AReservationAskedFor) {
  TMessagesAdmin m;
  TypeParamConfigAdminWindows p = Param(1);
  p.UrlAReserver = u"https://+:8443/velarin/";
  TFrameConfigAdminWindows* F = Creer(true);
  EXPECT_TRUE(F->Preparer(p, nullptr, nullptr));
  ASSERT_EQ(F->Reservations().size(), 1u);
  EXPECT_EQ(F->Reservations()[0].PrefixeUrl, u"https://+:8443/velarin/");
  // No rights were given in the settings, so the reservation gets this default: in SDDL, generic
  // execute allowed to the built-in users.
  EXPECT_EQ(F->Reservations()[0].Sddl, u"D:(A;;GX;;;BU)");
  EXPECT_EQ(F->ListeReservations->LigneSelectionnee(), 1);
  EXPECT_EQ(F->EdPortTcp->GetText(), u"8443");
  Boucle();
  ASSERT_EQ(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0].first, u"Le préfixe d'URL https://+:8443/velarin/ est maintenant réservé");
  // The next frame is built on the same configuration file, so it finds the reservation stored by
  // this one.
  delete FFrame;
  FFrame = nullptr;
  // Asked again: already there, nothing changes.
  F = Creer(true);
  EXPECT_TRUE(F->Preparer(p, nullptr, nullptr));
  EXPECT_EQ(F->Reservations().size(), 1u);
  Boucle();
  EXPECT_EQ(m.Vus.back().first, u"Le préfixe d'URL https://+:8443/velarin/ est déjà réservé.");
  // A user without rights: read-only, told so.
  delete FFrame;
  FFrame = nullptr;
  F = Creer(false);
  // A prefix not yet stored: a count still at 1 then proves that nothing was added, which
  // repeating the first prefix would not.
  p.UrlAReserver = u"http://+:8080/autre/";
  EXPECT_TRUE(F->Preparer(p, nullptr, nullptr));
  EXPECT_EQ(F->Reservations().size(), 1u);
  Boucle();
  EXPECT_EQ(m.Vus.back().first,
            u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter.");
}

TEST_F(FrameConfigAdminWindows, AReservationRemovedAfterConfirmation) {
  TypeParamConfigAdminWindows p = Param(1);
  p.UrlAReserver = u"http://+:8080/velarin/";
  TFrameConfigAdminWindows* F = Creer(true);
  F->Preparer(p, nullptr, nullptr);
  // Lets the message about the new reservation out before the messages are recorded, so the counts
  // below hold only those of the removal.
  Boucle();
  ASSERT_EQ(F->Reservations().size(), 1u);
  {
    // The single answer is No, so the reservation stays. The block ends this recorder before the
    // next one installs its own hook.
    TMessagesAdmin m({CResultatMessageNon});
    F->ListeReservationsSurSuppression(1);
    EXPECT_EQ(F->Reservations().size(), 1u);
  }
  // With no answers listed the question gets Yes, which gives two messages: the question, then the
  // report.
  TMessagesAdmin m;
  F->ListeReservationsSurSuppression(1);
  EXPECT_TRUE(F->Reservations().empty());
  ASSERT_EQ(m.Vus.size(), 2u);
  EXPECT_EQ(m.Vus[0].first,
            u"Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:8080/velarin/ ?");
  EXPECT_EQ(m.Vus[1].first, u"La réservation du préfixe d'URL http://+:8080/velarin/ a été supprimée.");
}

TEST_F(FrameConfigAdminWindows, TheTabsShown) {
  struct Cas {
    const char* Nom;
    uint8_t Affichages;
    bool Http, Services;
    // The page expected to be active is the first visible one: 2 when only the services show, 0 as
    // soon as the HTTP tabs do.
    int32_t Active;
  };
  for (const Cas& c :
       {Cas{"services", 2, false, true, 2}, Cas{"http", 1, true, false, 0}, Cas{"tous", 3, true, true, 0}}) {
    TMessagesAdmin m;
    TFrameConfigAdminWindows* F = Creer(true);
    EXPECT_TRUE(F->Preparer(Param(c.Affichages), nullptr, nullptr)) << c.Nom;
    QTabBar* b = F->Onglets->OngletsQt();
    EXPECT_EQ(b->isTabVisible(0), c.Http) << c.Nom;
    EXPECT_EQ(b->isTabVisible(1), c.Http) << c.Nom;
    EXPECT_EQ(b->isTabVisible(2), c.Services) << c.Nom;
    EXPECT_EQ(F->Onglets->GetActivePageIndex(), c.Active) << c.Nom;
    // Only the maker's services, by display name.
    ASSERT_EQ(F->Services().size(), 2u) << c.Nom;
    EXPECT_EQ(F->TexteService(1, 0), u"Orvik - Relais Velarin 20 (1a2b)");
    EXPECT_EQ(F->CouleurEtatService(1), clGreen);
    EXPECT_EQ(F->CouleurEtatService(2), clRed);
    Boucle();
    EXPECT_TRUE(m.Vus.empty()) << c.Nom;
    delete FFrame;
    FFrame = nullptr;
  }
}

// The state asked for, the state obtained and the exit code, with the exact message expected from
// them.
struct CasEchecService {
  const char* Nom;
  uint32_t Demande, Obtenu, Code;
  const char16_t* Message;
};

class MessagesEtatService : public ::testing::TestWithParam<CasEchecService> {};

TEST_P(MessagesEtatService, ByStateAndExitCode) {
  const CasEchecService& c = GetParam();
  EXPECT_EQ(MessageEchecChangementEtatService(u"Relais", c.Demande, c.Obtenu, c.Code), c.Message);
}

// Equal states give an empty text whatever else happens in the table. Codes 1000 to 1002 have
// their own message when 4 was asked and 1 obtained; the same 1001 with 1 asked and 4 obtained
// falls back to the general failure text, and so does code 3. States 2 and 3 give the text about a
// slow operation.
const CasEchecService CCasEchecService[] = {
    {"Atteint", 4, 4, 0, u""},
    {"Demarrage", 4, 2, 0,
     u"L'opération sur le service Relais tarde à être effectuée.\r\nPeut-être s'agit-il d'un message bloquant sur le "
     u"service dans l'attente d'une réponse ?"},
    {"Arret", 1, 3, 0,
     u"L'opération sur le service Relais tarde à être effectuée.\r\nPeut-être s'agit-il d'un message bloquant sur le "
     u"service dans l'attente d'une réponse ?"},
    {"MiseAJour", 4, 1, 1000,
     u"L'application associée au service Relais est en cours de mise à jour.\r\n\r\nVeuillez patienter"},
    {"Instances", 4, 1, 1001, u"Le nombre maximum d'instances de cette application est atteint sur ce poste"},
    {"MemeLigne", 4, 1, 1002, u"Impossible de lancer 2 serveurs avec la même ligne de commande."},
    {"Autre", 4, 1, 3, u"L'opération sur le service Relais n'a pas pu être effectuée !"},
    {"ArretAvecCode", 1, 4, 1001, u"L'opération sur le service Relais n'a pas pu être effectuée !"},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cas, MessagesEtatService, ::testing::ValuesIn(CCasEchecService),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST_F(FrameConfigAdminWindows, AServiceActionAskedByTheSettings) {
  TMessagesAdmin m;
  TypeParamConfigAdminWindows p = Param(0);
  // Together with SansMessageReussite, this makes the successful start leave no message at all,
  // checked after the loop has run.
  p.ModeSilencieux = true;
  p.SansMessageReussite = true;
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = CServiceMaj;
  TFrameConfigAdminWindows* F = Creer(true);
  EXPECT_FALSE(F->Preparer(p, nullptr, nullptr));
  // The scripted manager logs a verb and the identifier, so this also proves that no other action
  // was tried.
  EXPECT_EQ(FServices->Actions, std::vector<String>{u"demarrer MajOrvikTessalineService"});
  EXPECT_EQ(FServices->Services[CServiceMaj].Etat, CEtatServiceEnCours);
  Boucle();
  EXPECT_TRUE(m.Vus.empty());
}

TEST_F(FrameConfigAdminWindows, OnlyTheMakersServicesAndTrustedExecutables) {
  TMessagesAdmin m;
  TFrameConfigAdminWindows* F = Creer(true);
  TypeParamGestionServiceWindows a;
  a.Action = GASW_Arret;
  a.Identifiant = u"cups";
  // A refusal is told even with both flags true, whereas the successful creation below passes
  // false for both and expects its report.
  EXPECT_FALSE(F->ExecuterActionServiceWindows(a, true, true));
  a.Action = GASW_Suppression;
  EXPECT_FALSE(F->ExecuterActionServiceWindows(a, true, true));
  a.Action = GASW_Creation;
  a.Identifiant = u"Intrus";
  a.Executable = u"/home/essai/intrus";
  EXPECT_FALSE(F->ExecuterActionServiceWindows(a, true, true));
  // All three refusals happen before the manager is reached; each leaves one message.
  EXPECT_TRUE(FServices->Actions.empty());
  ASSERT_EQ(m.Vus.size(), 3u);
  EXPECT_EQ(m.Vus[0].first, u"Le service cups n'est pas un service ORVIK TESSALINE.");
  EXPECT_EQ(m.Vus[2].first,
            u"L'exécutable /home/essai/intrus n'est pas un exécutable installé de confiance : le service n'est pas "
            u"installé.");
  // A trusted executable is installed with the maker's prefix, and reported.
  a.Identifiant = u"RelaisVELARIN20Service9";
  // Given without the maker's prefix, which the creation adds: the stored title becomes "Orvik -
  // Relais Velarin 20 (9)". The report uses NomApplication instead of this title.
  a.Titre = u"Relais Velarin 20 (9)";
  a.NomApplication = u"Relais VELARIN";
  a.Executable = u"/opt/orvik/relais";
  EXPECT_TRUE(F->ExecuterActionServiceWindows(a, false, false));
  EXPECT_EQ(FServices->Services[u"RelaisVELARIN20Service9"].Titre, u"Orvik - Relais Velarin 20 (9)");
  EXPECT_EQ(m.Vus.back().first, u"Le service Windows Relais VELARIN a bien été installé. Vous pouvez le démarrer.");
}

TEST_F(FrameConfigAdminWindows, StoppingSelectedServicesStopsAtTheFirstFailure) {
  for (const char16_t* n : {u"OrvikA", u"OrvikB", u"OrvikC"})
    FServices->Services[n] = {u"Orvik - " + String(n), u"\"/opt/orvik/x\" -svc", CEtatServiceEnCours};
  // The second of the three stops is refused, so one service comes before the failure and one
  // after it.
  FServices->RefusArret[u"OrvikB"] = true;
  TMessagesAdmin m;
  TFrameConfigAdminWindows* F = Creer(true);
  F->Preparer(Param(2), nullptr, nullptr);
  Boucle();
  // The lines are looked up by identifier because SetUp's own services are in the list too; the
  // index gets 1 added since lines count from 1.
  std::vector<uint32_t> LLignes;
  for (size_t i = 0; i < F->Services().size(); ++i)
    if (F->Services()[i].Ident.rfind(u"OrvikA", 0) == 0 || F->Services()[i].Ident == u"OrvikB" ||
        F->Services()[i].Ident == u"OrvikC")
      LLignes.push_back(uint32_t(i) + 1);
  F->ListeServices->Selection().AppliquerLignesSelectionnees(LLignes);
  // Called by hand after the selection set by code, so that the state and the caption of the
  // actions match the three chosen lines.
  F->MettreAJourActionsServices();
  EXPECT_TRUE(F->ActionArreterService->GetEnabled());
  EXPECT_EQ(F->ActionArreterService->GetCaption(), u"Arrêter les services");
  // Only running services are selected: nothing to delete.
  EXPECT_FALSE(F->ActionSupprimerService->GetEnabled());
  F->ExecuterActionServices(CEtatServiceArrete);
  // The refused attempt on OrvikB is logged as well; OrvikC is missing because the loop ends at
  // the failure.
  EXPECT_EQ(FServices->Actions, (std::vector<String>{u"arreter OrvikA", u"arreter OrvikB"}));
  ASSERT_GE(m.Vus.size(), 2u);
  EXPECT_EQ(m.Vus[0].first, u"Voulez-vous vraiment arrêter les services ?");
  // The general failure text, with the display title instead of the identifier, followed by the
  // manager's own error text on a new line.
  EXPECT_EQ(m.Vus[1].first, u"L'opération sur le service Orvik - OrvikB n'a pas pu être effectuée !\r\nrefus");
}

TEST_F(FrameConfigAdminWindows, AStartThatEndsWithAnInstanceLimit) {
  FServices->Services[CServiceRelais].Etat = CEtatServiceArrete;
  // The start ends with exit code 1001, which must reach the user as the same text as the
  // "Instances" case of the table above.
  FServices->Services[CServiceRelais].CodeSortieDemarrage = 1001;
  TMessagesAdmin m;
  TFrameConfigAdminWindows* F = Creer(true);
  EXPECT_FALSE(F->ChangerEtatService(CServiceRelais, CEtatServiceEnCours));
  ASSERT_EQ(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0].first, u"Le nombre maximum d'instances de cette application est atteint sur ce poste");
}

// A launcher that answers a status without running anything.
class TLanceurStatut : public TImplemente<TObjetInterfacable, ILanceurEleve> {
 public:
  explicit TLanceurStatut(uint32_t AStatut) : TImplemente(true), FStatut(AStatut) {}
  uint32_t LancerEtAttendre(const String&, const std::vector<String>&, String&) override {
    ++Lancements;
    return FStatut;
  }
  // Counts the calls, so a test can tell that the helper was not started at all.
  int Lancements = 0;

 private:
  uint32_t FStatut;
};

// Without rights, the work goes to the helper (whatever its status, the tabs then show here, without
// the work); with rights, everything shows here at once.
TEST(AffichageLocalConfigAdminWindows, TheTabsShowHereTheWorkGoesToTheHelper) {
  // The expectations follow the rights of whoever runs the tests: each run checks one of the two
  // paths.
  const bool LRoot = EstMembreAdministrateurs();
  for (uint32_t LStatut : {0u, 1u, 126u, 127u}) {
    TRef<TLanceurStatut> l = NouveauRef<TLanceurStatut>(LStatut);
    const TCrochetTemporaire LLanceur(TConfigAdminWindows::DefinirLanceur, l.Get(), nullptr);
    std::vector<TypeParamConfigAdminWindows> LLocales;
    // The first function records the parameters that would be displayed here; the second turns the
    // tabs asked for into 3. The test starts from 2, so finding 3 in the recorded copy shows that
    // the second was applied before the display.
    const TCrochetTemporaire LAffichage(TConfigAdminWindows::DefinirAffichageLocal,
                                        {[&](const TypeParamConfigAdminWindows& p) { LLocales.push_back(p); },
                                         [](TypeParamConfigAdminWindows& p) { p.Affichages.Bits = 3; }},
                                        {nullptr, nullptr});
    TMessagesAdmin m;
    TypeParamConfigAdminWindows p;
    p.Affichages.Bits = 2;
    p.ServiceWindows.Action = GASW_Demarrage;
    p.ServiceWindows.Identifiant = CServiceRelais;
    AfficherConfigAdminWindows(p);
    EXPECT_EQ(l->Lancements, LRoot ? 0 : 1) << LStatut;
    ASSERT_EQ(LLocales.size(), 1u) << LStatut;
    EXPECT_EQ(LLocales[0].Affichages.Bits, 3) << LStatut;
    // Without rights the action is removed from the local copy, since the helper was given it;
    // keeping it would ask for the same start twice.
    EXPECT_EQ(LLocales[0].ServiceWindows.Action, LRoot ? GASW_Demarrage : GASW_Aucune) << LStatut;
    // A helper that failed without a word, or did not run, is said so.
    if (!LRoot) {
      // Status 0 says nothing more; 1, 126 and 127 each give one message.
      EXPECT_EQ(m.Vus.size(), LStatut == 0 ? 0u : 1u) << LStatut;
    }
  }
}

// --- Captures (real fonts; ORVIK_IMAGES_TEST keeps them as admin-windows-clair|sombre-x<QT_SCALE_FACTOR>)

class CapturesAdminWindows : public FrameConfigAdminWindows, public ::testing::WithParamInterface<bool> {
 protected:
  // The font and the theme are set before the base fixture, so they are in place when a test
  // builds its frame.
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    FrameConfigAdminWindows::SetUp();
  }
  // The base destroys the frame first; the light theme then comes back for the tests that follow.
  void TearDown() override {
    FrameConfigAdminWindows::TearDown();
    AppliquerThemeRessource(CThemeClair, false);
  }
};

TEST_P(CapturesAdminWindows, ServicesTab) {
  TModeSombreTemporaire LMode(GetParam());
  TMessagesAdmin m;
  TFrameConfigAdminWindows* F = Creer(true);
  F->Preparer(Param(3), nullptr, nullptr);
  // With all tabs shown the first page is active, so the services page is chosen explicitly.
  F->Onglets->SetActivePageIndex(2);
  F->ListeServices->SelectionnerLigne(1);
  // Selecting a line fills the field with the whole command, quotes and -svc argument included.
  EXPECT_EQ(F->EditExecutable->GetText(), u"\"/opt/orvik/relais\" -svc");
  F->resize(760, 480);
  F->show();
  Boucle();
  VerifierEtGarderCaptureTheme(F, GetParam(), "admin-windows");
}

// The reservations: the creation row, rights on several lines, the prefixes of the filter on green.
TEST_P(CapturesAdminWindows, ReservationsTab) {
  TModeSombreTemporaire LMode(GetParam());
  TMessagesAdmin m;
  {
    // Written through a separate object on the file the frame will use; the block destroys it
    // before the frame is created.
    TAdminConfigHttp a(FDossier + "/ConfigurationServeurHttp.xml");
    // Two entries, one allowing and one denying, so that this reservation has more than one right
    // to draw.
    a.CreerReservation(TypeReservationUrl::Create(u"http://+:8080/velarin/", u"D:(A;;GX;;;BU)(D;;GW;;;SY)"));
    a.CreerReservation(TypeReservationUrl::Create(u"https://+:8443/autre/", u"D:(A;;GA;;;BU)"));
  }
  TFrameConfigAdminWindows* F = Creer(true);
  TypeParamConfigAdminWindows p = Param(3);
  // Matches the first prefix and not the second. Both are still expected in the list: the filter
  // marks reservations and hides none.
  p.FiltreReservations = u"/velarin/";
  F->Preparer(p, nullptr, nullptr);
  ASSERT_EQ(F->Reservations().size(), 2u);
  // The title, the creation row, then every reservation from the first.
  EXPECT_EQ(F->ListeReservations->Tailles().GetFixedRows(), 2);
  EXPECT_EQ(F->ListeReservations->Position().GetTopRow(), 2);
  F->resize(760, 480);
  F->show();
  Boucle();
  // The explanation names the test's temporary folder.
  const QWidget* LExplication = F->LabelExplicationReservations;
  VerifierEtGarderCaptureTheme(F, GetParam(), "admin-windows-reservations",
                               {QRect(LExplication->mapTo(F, QPoint(0, 0)), LExplication->size())});
}

// false is the light theme and true the dark one; the generator gives each run a readable name in
// place of an index.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesAdminWindows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Sombre" : "Clair"; });

}  // namespace
