// How the console ends, on the real application object over Qt (no server): "Fichier > Quitter",
// Escape on the main window and the window manager's close each end the main loop (the window is
// not merely hidden); the stop signal (SIGTERM, through the watcher the executable's entry starts)
// ends a modal dialog's loop, a pop-up menu's and a message box's wait too, and no new one waits afterwards.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>

#include "../base/ChienDeGarde.h"
#include "ApplicationQtTest.h"
#include "DossierEssai.h"
#include "app_qt/ApplicationAdminRelaisVelarin.h"
#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "application/SignalArret.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/BoucleApplication.h"
#include "base/MessageSimple.h"
#include "console_qt/FormePrincipaleAdminServeur.h"
#include "controls/Fiche.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "servers/ListeServeursAdministresADistance.h"

namespace {

class FinConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    FRacine = CreerDossierTemporaireEssai("fin-console");
    setenv("ORVIK_RACINE_DOSSIERS", FRacine.c_str(), 1);
    TLigneDeCommande::DefinirParametres({});
    FInformation = CreerInformationApplicationConsole();
  }
  void TearDown() override {
    FInformation = nullptr;
    TLigneDeCommande::OublierParametres();
    unsetenv("ORVIK_RACINE_DOSSIERS");
  }

  // One run of the console: AScenario runs once the main window shows; answers whether the main loop
  // was asked to end when the scenario returned (the run then ends in any case).
  bool Executer(const std::function<void(TFormePrincipaleAdminServeur*)>& AScenario) {
    int argc = 1;
    char nom[] = "velarin-console";
    char* argv[] = {nom, nullptr};
    TApplicationPlateformeQt LPlateforme(argc, argv);
    auto LApplication =
        std::make_unique<TApplicationAdminRelaisVelarin>(FInformation.Get(), nullptr, PortsInterditsServeursRelais());
    bool LJoue = false, LTermine = false;
    LApplication->SurFormePrincipaleAffichee = [&](TFormePrincipaleAdminServeur* F) {
      LJoue = true;
      AScenario(F);
      LTermine = TBoucleApplication::Termine();
      TBoucleApplication::Terminer();
    };
    LApplication->Execute();
    EXPECT_TRUE(LJoue) << "the main window showed";
    EXPECT_EQ(LApplication->GetCodeSortie(), 0);
    return LTermine;
  }

  std::string FRacine;
  TRef<IInformationApplication> FInformation;
};

TEST_F(FinConsole, QuitterEchapEtLaFermetureDeLaFenetreTerminentLaConsole) {
  const struct {
    const char* Nom;
    std::function<void(TFormePrincipaleAdminServeur*)> Fermer;
  } LCas[] = {
      {"Fichier > Quitter", [](TFormePrincipaleAdminServeur* F) { F->ActionQuitter()->Execute(); }},
      {"Echap",
       [](TFormePrincipaleAdminServeur* F) {
         QKeyEvent E(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(F, &E);
       }},
      {"fermeture par le gestionnaire de fenêtres", [](TFormePrincipaleAdminServeur* F) { F->close(); }},
  };
  for (const auto& c : LCas) EXPECT_TRUE(Executer(c.Fermer)) << c.Nom;
  // A window that refuses to close (an in-place input left first) keeps the console running.
  EXPECT_FALSE(Executer([](TFormePrincipaleAdminServeur* F) {
    F->OnCloseQuery = [](TComponent*, bool& ACanClose) { ACanClose = false; };
    F->ActionQuitter()->Execute();
  }));
}

TEST_F(FinConsole, LeSignalDArretTermineLesBouclesModales) {
  const TChienDeGarde LGarde("the end of a modal loop on SIGTERM", std::chrono::seconds(60));
  const struct {
    const char* Nom;
    std::function<void(TFormePrincipaleAdminServeur*)> Boucle;  // runs a modal loop that only the stop ends
  } LCas[] = {
      {"fiche modale",
       [](TFormePrincipaleAdminServeur* F) {
         auto* LDialogue = Creer<TKVForm>(F);
         LDialogue->SetBounds(0, 0, 300, 200);
         EXPECT_EQ(LDialogue->ShowModal(), mrCancel);
         EXPECT_TRUE(TBoucleApplication::Termine());
         // Once the application ends, neither a dialog nor a message box waits.
         EXPECT_EQ(LDialogue->ShowModal(), mrCancel);
         EXPECT_FALSE(LDialogue->isVisible());
         EXPECT_NE(DemanderConfirmation(u"Encore ?"_s), CResultatMessageOui);
         delete LDialogue;
       }},
      {"menu surgissant (celui de la barre de menus)",
       [](TFormePrincipaleAdminServeur* F) {
         auto* LMenu = Creer<TKVPopupMenu>(F);
         bool LChoisi = false;
         AjouterElementMenu(LMenu->Items(), u"Quitter", [&LChoisi](TComponent*) { LChoisi = true; });
         LMenu->Popup(F->x() + 20, F->y() + 20);
         EXPECT_TRUE(TBoucleApplication::Termine());
         EXPECT_FALSE(LChoisi) << "a menu closed by the stop runs none of its commands";
         delete LMenu;
       }},
  };
  for (const auto& c : LCas)
    EXPECT_TRUE(Executer([&c](TFormePrincipaleAdminServeur* F) {
      // As the executable's entry does; the signal goes to this thread (others may not hold it), where
      // the watcher reads it.
      TSurveillanceSignalArret::Demarrer();
      const pid_t LProcessus = getpid(), LPrincipal = gettid();
      QTimer::singleShot(0, [LProcessus, LPrincipal] { syscall(SYS_tgkill, LProcessus, LPrincipal, SIGTERM); });
      c.Boucle(F);
      TSurveillanceSignalArret::Arreter();
    })) << c.Nom;
}

}  // namespace
