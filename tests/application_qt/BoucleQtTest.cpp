// The main loop over Qt, offscreen (QT_QPA_PLATFORM=offscreen unless set).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

#include "../base/ChienDeGarde.h"
#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "application/GestionTraitementDiffere.h"
#include "application/ServiceOrvikActualisation.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/BoucleApplication.h"
#include "base/ClasseFinalisable.h"
#include "base/ServicesApplication.h"

ORVIK_APPLICATION_QT_TEST(QApplication)

namespace {

// Hands the question of a wait to a function; the two flags of the wait are ignored.
class TCondition : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TCondition(std::function<bool()> AFin) : TImplemente(true), FFin(std::move(AFin)) {}
  bool EstAtteinte(bool, bool) override { return FFin(); }

 private:
  std::function<bool()> FFin;
};

// Lets a test supply the step of a service. The function returns true when nothing is left to do
// and false to keep the loop from sleeping.
class TServiceFonction : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceFonction(std::function<bool()> AEtape)
      : TServiceOrvikNonReentrant(true), FEtape(std::move(AEtape)) {}
  bool Executer() override { return FEtape(); }

 private:
  std::function<bool()> FEtape;
};

class TestBoucleQt : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt goes on referring to argc and argv for the life of the application object, so they cannot
    // be locals of SetUp.
    static int argc = 1;
    static char nom[] = "essai";
    static char* argv[] = {nom, nullptr};
    FPlateforme = std::make_unique<TApplicationPlateformeQt>(argc, argv);
    FAttente = NouveauRef<TAttenteApplicationVcl>();
  }
  void TearDown() override {
    // The order matters: the wait and the services go first, then the finalisers run, and the
    // platform is destroyed last so that it is still there for all of them.
    FAttente = nullptr;
    TServicesApplication::Arreter();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
    FPlateforme.reset();
  }
  // Turns the Qt loop (as a wait of the main thread) until AFin holds.
  void AttendreQue(std::function<bool()> AFin, int64_t ADelai = 1000) {
    TRef<IConditionFinDAttente> c = NouveauRef<TCondition>(std::move(AFin));
    // With a delay of 0 no wake-up timer is set, so the test ends only if something else makes the
    // loop turn.
    FAttente->Attendre(c.Get(), ADelai);
  }
  std::unique_ptr<TApplicationPlateformeQt> FPlateforme;
  TRef<TAttenteApplicationVcl> FAttente;
};

TEST_F(TestBoucleQt, LesServicesTournentEtLaBoucleSArrete) {
  TChienDeGarde LGarde("the main loop over Qt");
  int LTours = 0, LInactifs = 0;
  TRef<IServiceOrvik> LBoucle = NouveauRef<TServiceFonction>([&] {
    // Turns 1 to 4 report work left, which brings the next turn without any event. The fifth asks
    // for the stop and reports nothing left, and the count of exactly 5 shows that this service is
    // not run again afterwards.
    if (++LTours == 5) TBoucleApplication::Terminer();
    return LTours >= 5;  // work left: the loop never sleeps meanwhile
  });
  // The comparison is true at each call: this service counts its turns but never keeps the loop
  // awake itself.
  TRef<IServiceOrvik> LInactif = NouveauRef<TServiceFonction>([&] { return ++LInactifs > 0; });
  TServicesApplication::Ajouter(LBoucle.Get(), dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::Ajouter(LInactif.Get(), dsiIdle, psiIndifferent, true);
  TRef<IConditionFinDAttente> c = CreerConditionAttenteBouclePrincipale();
  TBoucleApplication::Executer(c.Get());
  EXPECT_EQ(LTours, 5);
  EXPECT_GE(LInactifs, 5) << "the idle services run at every idle step";
}

TEST_F(TestBoucleQt, PosterEtReveillerDepuisUnAutreThread) {
  TChienDeGarde LGarde("a function posted by a worker");
  std::atomic<bool> LFait{false};
  // Needs no atomic: it is written before LFait is set and read only after LFait has been seen and
  // the thread joined.
  std::thread::id LThread;
  std::thread t([&] {
    TBoucleApplication::Poster([&] {
      LThread = std::this_thread::get_id();
      LFait = true;
    });
  });
  AttendreQue([&] { return LFait.load(); }, 0);  // no timer: only the posted event wakes the loop
  t.join();
  EXPECT_EQ(LThread, std::this_thread::get_id());

  std::atomic<bool> LDrapeau{false};
  std::thread r([&] {
    // The flag comes before the wake-up. The other way round, the loop could wake, find the
    // condition false and go back to sleep with no timer to rouse it.
    LDrapeau = true;
    TBoucleApplication::Reveiller();
  });
  AttendreQue([&] { return LDrapeau.load(); }, 0);
  r.join();
}

TEST_F(TestBoucleQt, UneExceptionDUnMessageRevientAuTour) {
  // Qt does not support exceptions that cross its event dispatch, so the error has to be carried
  // over it and thrown again from the call that turned the loop.
  TBoucleApplication::Poster([] { throw EConvertError(u"dans le message"_s); });
  EXPECT_THROW(TBoucleApplication::TraiterMessagesEnAttente(), EConvertError);
  bool LApres = false;
  TBoucleApplication::Poster([&] { LApres = true; });
  TBoucleApplication::TraiterMessagesEnAttente();
  EXPECT_TRUE(LApres) << "the loop goes on";
}

TEST_F(TestBoucleQt, AttentesImbriquees) {
  TChienDeGarde LGarde("nested waits");
  std::vector<uint32_t> LIntervalles;
  bool LInterieureFinie = false, LExterieureFinie = false;
  // Records the wake-up interval four times: in the outer wait, inside the inner one, after the
  // inner one has returned, and after the outer one has returned.
  auto Imbriquer = [&](int64_t AExterieure, int64_t AInterieure) {
    LIntervalles.clear();
    LInterieureFinie = LExterieureFinie = false;
    TBoucleApplication::Poster([&, AInterieure] {
      LIntervalles.push_back(FAttente->GetIntervalleReveil());
      AttendreQue(
          [&] {
            // The condition holds the first time it is asked, so the inner wait adds a single
            // sample and ends.
            LIntervalles.push_back(FAttente->GetIntervalleReveil());
            return true;
          },
          AInterieure);
      LIntervalles.push_back(FAttente->GetIntervalleReveil());
      LInterieureFinie = true;
    });
    AttendreQue([&] { return LInterieureFinie; }, AExterieure);
    LIntervalles.push_back(FAttente->GetIntervalleReveil());
  };
  // The inner 500 is shorter than the 2000 in force, so it replaces it and 2000 is put back
  // afterwards. In the next call the inner 2000 is longer than 500 and changes nothing. Both end
  // at 0, with the timer stopped.
  Imbriquer(2000, 500);
  EXPECT_EQ(LIntervalles, (std::vector<uint32_t>{2000, 500, 2000, 0}));
  Imbriquer(500, 2000);
  EXPECT_EQ(LIntervalles, (std::vector<uint32_t>{500, 500, 500, 0})) << "the shorter delay stays";
  Imbriquer(0, 0);
  EXPECT_EQ(LIntervalles, (std::vector<uint32_t>{0, 0, 0, 0})) << "delay 0 never touches the timer";
  (void)LExterieureFinie;
  EXPECT_FALSE(FAttente->EnAttente());
}

TEST_F(TestBoucleQt, AttenteApresLaDemandeDArret) {
  TBoucleApplication::Terminer();
  int LQuestions = 0;
  // The condition holds at the first question, so a count of 1 shows that a wait begun after the
  // stop request still asks it, and does not ask twice.
  AttendreQue([&] { return ++LQuestions >= 1; }, 2000);
  EXPECT_EQ(LQuestions, 1) << "asked before any message";
  EXPECT_EQ(FAttente->GetIntervalleReveil(), 0u) << "the timer stopped";
}

TEST_F(TestBoucleQt, UneBoucleQtPropreFaitTournerLesServicesInactifs) {
  TChienDeGarde LGarde("a modal dialog's own loop");
  QDialog LDialogue;
  int LTours = 0;
  TRef<IServiceOrvik> s = NouveauRef<TServiceFonction>([&] {
    // Closes the dialog at the third idle turn only. Later turns do not call done again, and may
    // still happen, hence the check for at least 3.
    if (++LTours == 3) LDialogue.done(0);
    return LTours >= 3;  // work left twice: the dialog's loop does not sleep
  });
  TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
  // This runs a loop of Qt's own, not one of our waits, so the idle services turn here only if
  // they are tied to Qt's event processing.
  LDialogue.exec();
  EXPECT_GE(LTours, 3);
}

// A watched descriptor made readable by another thread wakes our waits and a
// Qt loop of its own (a dialog's), and the idle step that reads it runs each
// time: the notifier that fired sleeps only until that step has run.
TEST_F(TestBoucleQt, UnDescripteurSurveilleReveilleLaBoucleEtSonEtapeInactiveLeLit) {
  TChienDeGarde LGarde("a readable watched descriptor over Qt");
  // Non-blocking, because the idle step also runs when nothing has been written: read then fails
  // at once instead of holding up the main thread.
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::atomic<int> LLus{0};
  QEventLoop LBouclePropre;
  TRef<IServiceOrvik> s = NouveauRef<TServiceFonction>([&] {
    uint64_t n = 0;
    // A read empties the counter, and fetch_add returns the value before the addition, so the
    // fourth successful read sees 3 + 1 == 4 and ends the Qt loop.
    if (read(fd, &n, sizeof n) == sizeof n && LLus.fetch_add(1) + 1 == 4) LBouclePropre.quit();
    return true;
  });
  TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
  ASSERT_TRUE(FAttente->SurveillerDescripteur(fd));
  std::thread LEcrivain([&] {
    for (int k = 0; k < 4; ++k) {
      while (LLus.load() < k) std::this_thread::yield();
      // Each write waits until the previous one has been read. An eventfd adds writes together, so
      // two in a row could be taken by a single read and the count would never reach 4.
      const uint64_t LUn = 1;
      [[maybe_unused]] ssize_t r = write(fd, &LUn, sizeof LUn);
    }
  });
  AttendreQue([&] { return LLus.load() >= 2; }, 0);  // no timer: only the descriptor wakes the loop
  // The wait is left after two reads or more, and the remaining ones are for Qt's own loop. Had
  // all four been read already, quit would have come before exec, and exec would never return.
  if (LLus.load() < 4) LBouclePropre.exec();
  LEcrivain.join();
  EXPECT_EQ(LLus.load(), 4);
  // The watch is removed before the descriptor is closed, since the system may give the same
  // number to another file.
  FAttente->OublierDescripteur(fd);
  TServicesApplication::Enlever(s.Get());
  close(fd);
}

// A descriptor watched with a treatment: the treatment runs on the main thread
// each time another thread makes it readable, in our waits as in a Qt loop of
// its own, and may forget its own descriptor.
TEST_F(TestBoucleQt, UnDescripteurAvecTraitementLeLanceSurLeThreadPrincipal) {
  TChienDeGarde LGarde("a descriptor with a treatment over Qt");
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::atomic<int> LLus{0};
  const std::thread::id LPrincipal = std::this_thread::get_id();
  bool LAilleurs = false;
  QEventLoop LBouclePropre;
  // The treatment refers to locals of this test, so it must be forgotten before they go; its
  // fourth successful read does that.
  ASSERT_TRUE(TBoucleApplication::SurveillerDescripteur(fd, [&] {
    // Accumulates over all the runs, so a single one on another thread is enough to fail the test.
    LAilleurs |= std::this_thread::get_id() != LPrincipal;
    uint64_t n = 0;
    // A run that finds nothing to read is not counted, which keeps LLus equal to the number of
    // writes consumed.
    if (read(fd, &n, sizeof n) != sizeof n) return;
    if (LLus.fetch_add(1) + 1 < 4) return;
    // Removes the watch while its own treatment is running; the captures are still used on the
    // following line, so the function has to survive until it returns.
    TBoucleApplication::OublierDescripteur(fd);
    LBouclePropre.quit();
  }));
  std::thread LEcrivain([&] {
    for (int k = 0; k < 4; ++k) {
      while (LLus.load() < k) std::this_thread::yield();
      const uint64_t LUn = 1;
      [[maybe_unused]] ssize_t r = write(fd, &LUn, sizeof LUn);
    }
  });
  AttendreQue([&] { return LLus.load() >= 2; }, 0);  // no timer: only the descriptor makes the loop turn
  if (LLus.load() < 4) LBouclePropre.exec();
  LEcrivain.join();
  EXPECT_EQ(LLus.load(), 4);
  EXPECT_FALSE(LAilleurs);
  // A fifth write leaves the descriptor readable with nobody watching it. Three turns of the loop
  // give a forgotten treatment the chance to run, and the count must stay at 4.
  const uint64_t LUn = 1;
  ASSERT_EQ(write(fd, &LUn, sizeof LUn), ssize_t(sizeof LUn));
  for (int i = 0; i < 3; ++i) TBoucleApplication::TraiterMessagesEnAttente();
  EXPECT_EQ(LLus.load(), 4) << "forgotten by its own treatment";
  close(fd);
}

TEST_F(TestBoucleQt, TraitementsDifferesDansLaBoucleQt) {
  TChienDeGarde LGarde("deferred treatments over Qt");
  TRef<TGestionTraitementDiffere> g = NouveauRef<TGestionTraitementDiffere>();
  std::vector<int> LOrdre;
  // The last argument picks the queue: true for the main-loop one, false for the idle one. The
  // index is captured by value because each turn of the for loop ends before the callback runs.
  for (int i = 0; i < 3; ++i) g->AjouterCallback([&, i] { LOrdre.push_back(i); }, true);
  g->AjouterCallback([&] { LOrdre.push_back(10); }, false);
  // Queued last in the main-loop queue, so 0, 1 and 2 have run by the time the stop is asked for.
  g->AjouterCallback([&] { TBoucleApplication::Terminer(); }, true);
  // The main loop: its condition runs the main-loop queue, its idle step the idle one.
  TRef<IConditionFinDAttente> c = CreerConditionAttenteBouclePrincipale();
  TBoucleApplication::Executer(c.Get());
  ASSERT_EQ(LOrdre.size(), 4u);
  // The place of 10 among the others is left open, as it comes from another queue; only the order
  // of 0, 1 and 2 is checked, once 10 is filtered out.
  EXPECT_NE(std::find(LOrdre.begin(), LOrdre.end(), 10), LOrdre.end()) << "the idle queue ran";
  std::vector<int> LBoucle;
  for (int i : LOrdre)
    if (i != 10) LBoucle.push_back(i);
  EXPECT_EQ(LBoucle, (std::vector<int>{0, 1, 2})) << "in queuing order";
  // After the request to stop, queued treatments are dropped unrun.
  g->AjouterCallback([&] { LOrdre.push_back(99); }, true);
  // The loop has ended, so the condition is asked by hand: this is the call that empties the
  // main-loop queue.
  c->EstAtteinte(true, true);
  EXPECT_FALSE(g->TraitementsEnAttente());
  EXPECT_EQ(LOrdre.size(), 4u);
  // Declared before LOrdre, g would otherwise be released after the vector its callbacks refer to.
  g = nullptr;
}

TEST_F(TestBoucleQt, ActualisationPeriodique) {
  TChienDeGarde LGarde("the refresher over Qt");
  TPossedeActualisation s = NouvelleActualisation(1);
  class TCompteur : public TImplemente<TObjetInterfacable, IActualisable> {
   public:
    TCompteur() : TImplemente(true) {}
    void Actualiser() override { ++N; }
    int N = 0;
  };
  TRef<TCompteur> a = NouveauRef<TCompteur>();
  s->Abonner(a.Get(), true);
  s->SetActif(true);
  // The wait sets no timer: the first refresh is due on activation, and the second comes a second
  // later through the refresher's own wake-up.
  AttendreQue([&] { return a->N >= 2; }, 0);
  EXPECT_EQ(a->N, 2);
}

TEST_F(TestBoucleQt, PlateformeQt) {
  std::vector<String> LMessages;
  FPlateforme->SurAffichage = [&](const String& m, bool e) { LMessages.push_back((e ? u"E " : u"I ") + m); };
  FPlateforme->AfficherInformation(u"info");
  FPlateforme->AfficherErreur(u"erreur");
  EXPECT_EQ(LMessages, (std::vector<String>{u"I info", u"E erreur"}));

  int LChangements = 0;
  FPlateforme->SurMessage = [&](TypeMessagePlateforme m, bool&) { LChangements += m == mpChangementReglages; };
  QEvent LChangement(QEvent::LocaleChange);
  // sendEvent delivers the event before it returns, so the count can be checked without turning
  // the loop.
  QCoreApplication::sendEvent(qApp, &LChangement);
  EXPECT_EQ(LChangements, 1);
  FPlateforme->SurMessage = nullptr;

  int LStyles = 0;
  const TCrochetTemporaire LStyle(TApplicationPlateformeQt::AppliquerStyleControle, [&](QWidget*) { ++LStyles; });
  auto* w = FPlateforme->CreerFiche<QWidget>();
  auto* w2 = FPlateforme->CreerFiche<QWidget>();
  EXPECT_EQ(FPlateforme->GetFichePrincipale(), w) << "the first form made is the main one";
  EXPECT_EQ(LStyles, 2);

  // A form may be deleted by its user before the platform ends; Detruire then has only w left to
  // free.
  delete w2;
  w->show();
  // The token returned stands for this disabling and has to be given back to ReactiverFenetres to
  // undo it.
  void* LJeton = FPlateforme->DesactiverFenetres();
  EXPECT_FALSE(w->isEnabled());
  FPlateforme->ReactiverFenetres(LJeton);
  EXPECT_TRUE(w->isEnabled());
  // A QPointer becomes null when its object is destroyed, which lets the test see the deletion
  // without touching a dangling pointer.
  QPointer<QWidget> LGarde(w);
  FPlateforme->Detruire();
  EXPECT_TRUE(LGarde.isNull()) << "the windows still owned are freed";
  EXPECT_EQ(FPlateforme->GetFichePrincipale(), nullptr);
}

TEST_F(TestBoucleQt, MenusDesTraitementsDifferes) {
  QMenu LMenu;
  auto* LOuvrir = LMenu.addAction(QStringLiteral("Ouvrir"));
  // Menu entries are looked up by object name, not by the text shown.
  LOuvrir->setObjectName(QStringLiteral("ActionOuvrir"));
  QMenu* LSous = LMenu.addMenu(QStringLiteral("Plus"));
  auto* LFermer = LSous->addAction(QStringLiteral("Fermer"));
  LFermer->setObjectName(QStringLiteral("ActionFermer"));
  int LOuvertures = 0, LFermetures = 0;
  QObject::connect(LOuvrir, &QAction::triggered, [&] { ++LOuvertures; });
  QObject::connect(LFermer, &QAction::triggered, [&] { ++LFermetures; });
  TRef<TGestionTraitementDiffere> g = NouveauRef<TGestionTraitementDiffere>();
  g->EnregistrerMenu(ElementMenuQt(static_cast<QWidget*>(&LMenu)).Get());
  // With true as third argument the action is triggered before the call returns. With false, as
  // for ActionFermer below, it is only queued: the count stays at 0 until ExecuterFile runs the
  // queue.
  EXPECT_TRUE(g->ExecuterMenu(u"ActionOuvrir", nullptr, true, true));
  EXPECT_EQ(LOuvertures, 1);
  EXPECT_TRUE(g->ExecuterMenu(u"ActionFermer", nullptr, false, true)) << "found in the sub-menu";
  EXPECT_EQ(LFermetures, 0);
  g->ExecuterFile(true);
  EXPECT_EQ(LFermetures, 1);
  LFermer->setEnabled(false);
  // A disabled action is refused when it is requested, so the call returns false.
  EXPECT_FALSE(g->ExecuterMenu(u"ActionFermer", nullptr, false, true));
  g = nullptr;
}

TEST_F(TestBoucleQt, FermetureDesFenetresSurgissantes) {
  QWidget LFenetre;
  LFenetre.show();
  QMenu LMenu(&LFenetre);
  LMenu.addAction(QStringLiteral("x"));
  // Unlike exec, popup returns at once and leaves the menu open, so the test can go on to close
  // it.
  LMenu.popup(QPoint(0, 0));
  ASSERT_TRUE(QApplication::activePopupWidget());
  // The result tells whether there was something to close, hence true here and false for the
  // second call.
  EXPECT_TRUE(FermerFenetresEtSaisies(&LFenetre)) << "a pop-up was open";
  EXPECT_FALSE(QApplication::activePopupWidget());
  EXPECT_FALSE(FermerFenetresEtSaisies(&LFenetre)) << "nothing left";
}

}  // namespace
