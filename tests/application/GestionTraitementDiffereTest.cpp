/*
 * Checks in what order, how often and under what conditions a queue of deferred treatments,
 * callbacks and menu clicks runs its work. The fixture builds a fresh manager for each test; a
 * test queues items, then drives passes by hand with ExecuterFile (true for the main-loop queue,
 * false for the idle one) or through the application services. Whatever runs appends its name to
 * one shared list, which the test compares with the expected order. Asking the main loop to
 * terminate is part of several scenarios, so the loop is finalised after each test.
 */
#include "application/GestionTraitementDiffere.h"

#include <gtest/gtest.h>

#include <memory>

#include "CrochetTemporaire.h"
#include "base/BoucleApplication.h"
#include "base/ClasseFinalisable.h"

namespace {

// Shared by treatments, callbacks and menu clicks alike, so their relative order can be compared
// in one list. SetUp empties it; a test that compares the whole list relies on that.
std::vector<String> GExecutes;

// A treatment whose behaviour is set from outside. Its flags are read at the time of the call, so
// a test can change them while the treatment is already queued.
class TTraitementEssai : public TTraitementDiffere {
 public:
  // ANom is copied into the base before it is moved into FNom: bases are initialised before
  // members, so the move cannot empty the name the queue looks up.
  explicit TTraitementEssai(String ANom, uint8_t AEtat = CTraitementPret)
      : TTraitementDiffere(ANom), FNom(std::move(ANom)), Etat(AEtat) {}
  // The name is recorded before the throw, so a failed run still leaves a trace; the error test
  // needs this to show that it ran exactly once.
  void Executer() override {
    GExecutes.push_back(FNom);
    if (Lever) throw EConvertError(u"exécution"_s);
  }
  // Termination takes precedence over Etat: even a ready treatment answers obsolete, which makes
  // the queue drop it unrun. LeverEtat comes before both and simulates a failure of the question
  // itself.
  uint8_t GetEtat(bool ATerminee) override {
    if (LeverEtat) throw EListError(u"état"_s);
    return ATerminee ? CTraitementObsolete : Etat;
  }
  // The prefix tells in which phase the error arose, so an execution failure reads
  // "exécution:exécution" and a state failure "état:état". Returning false declares the error
  // unhandled, and the tests then expect a state error to leave ExecuterFile.
  bool TraiterErreur(bool APendantExecution, const Exception& AErreur) override {
    Erreurs.push_back((APendantExecution ? u"exécution:" : u"état:") + AErreur.Message());
    return ErreurTraitee;
  }
  String FNom;
  uint8_t Etat;
  bool Lever = false, LeverEtat = false, ErreurTraitee = true;
  std::vector<String> Erreurs;
};

class TestTraitementsDifferes : public ::testing::Test {
 protected:
  void SetUp() override {
    GExecutes.clear();
    FGestion = NouveauRef<TGestionTraitementDiffere>();
  }
  void TearDown() override {
    // The manager goes first, while the services table through which its queues are called still
    // exists.
    FGestion = nullptr;
    // A fresh loop and services table for the next test (a terminated loop stays terminated).
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  // The returned reference designates the very object in the queue, so changing its flags
  // afterwards affects later passes. ABoucle chooses the main-loop queue, or the idle one when
  // false.
  TRef<TTraitementEssai> Ajouter(StringView ANom, bool ABoucle = true, uint8_t AEtat = CTraitementPret) {
    TRef<TTraitementEssai> t = NouveauRef<TTraitementEssai>(String(ANom), AEtat);
    EXPECT_TRUE(FGestion->Ajouter(t, ABoucle));
    return t;
  }
  TRef<TGestionTraitementDiffere> FGestion;
};

// ExecuterFile runs at most one item per call. It answers false when something ran and the queue
// is still not empty, and true when the queue is empty or nothing could run. With a, b and c the
// answers are false, false, true.
TEST_F(TestTraitementsDifferes, UnParPassageDansLOrdre) {
  Ajouter(u"a");
  Ajouter(u"b");
  Ajouter(u"c");
  EXPECT_EQ(FGestion->GetIntervalleReveil(), 500u) << "a queue not empty arms the wake-up timer";
  EXPECT_FALSE(FGestion->ExecuterFile(true)) << "work left";
  EXPECT_FALSE(FGestion->ExecuterFile(true)) << "work left";
  EXPECT_TRUE(FGestion->ExecuterFile(true)) << "done";
  EXPECT_EQ(GExecutes, (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(FGestion->GetIntervalleReveil(), 0u);
  EXPECT_TRUE(FGestion->ExecuterFile(true)) << "an empty queue is done";
}

// The first pass skips a and runs b; the second skips a, drops c and runs d; the third finds
// nothing to run.
TEST_F(TestTraitementsDifferes, UnTraitementPasPretGardeSaPlace) {
  TRef<TTraitementEssai> a = Ajouter(u"a", true, CTraitementPasPret);
  Ajouter(u"b");
  Ajouter(u"c", true, CTraitementObsolete);
  Ajouter(u"d");
  EXPECT_FALSE(FGestion->ExecuterFile(true));
  EXPECT_EQ(GExecutes, std::vector<String>{u"b"});
  EXPECT_FALSE(FGestion->ExecuterFile(true)) << "d ran and a is still queued";
  EXPECT_EQ(GExecutes, (std::vector<String>{u"b", u"d"}));
  // True does not mean an empty queue: a is still there. A caller looping until true therefore
  // does not spin on a treatment that is not ready; the wake-up interval brings it back later.
  EXPECT_TRUE(FGestion->ExecuterFile(true)) << "nothing ready";
  EXPECT_EQ(FGestion->NombreEnAttente(true), 1u) << "c was dropped";
  EXPECT_TRUE(FGestion->TraitementEnAttente(u"a"));
  EXPECT_EQ(FGestion->GetIntervalleReveil(), 500u) << "asked again without other events";
  a->Etat = CTraitementPret;
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(GExecutes.back(), u"a");
}

// Termination empties both queues without running them, callbacks included, although a callback
// has no state to report as obsolete.
TEST_F(TestTraitementsDifferes, ApresLaDemandeDArretRienNeSExecute) {
  Ajouter(u"a");
  FGestion->AjouterCallback([] { GExecutes.push_back(u"rappel"); }, false);
  TBoucleApplication::Get().Terminer();
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_TRUE(FGestion->ExecuterFile(false));
  EXPECT_TRUE(GExecutes.empty());
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
}

TEST_F(TestTraitementsDifferes, DeuxFilesEtIdentifiants) {
  Ajouter(u"boucle", true);
  Ajouter(u"inactif", false);
  EXPECT_TRUE(FGestion->TraitementEnAttente(u"boucle"));
  EXPECT_TRUE(FGestion->TraitementEnAttente(u"inactif"));
  EXPECT_FALSE(FGestion->TraitementEnAttente(u"Boucle")) << "identifiers compare exactly";
  // The idle queue runs from the idle services, the other from the main-loop services.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(GExecutes, std::vector<String>{u"inactif"});
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(GExecutes, (std::vector<String>{u"inactif", u"boucle"}));
  // Being executed: no longer queued.
  FGestion->AjouterCallback([this] { EXPECT_FALSE(FGestion->TraitementsEnAttente()); }, true);
  FGestion->ExecuterFile(true);
  // Placed in the idle queue to show that Vider covers that one too and disarms the wake-up.
  Ajouter(u"x", false);
  FGestion->Vider();
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
  EXPECT_EQ(FGestion->GetIntervalleReveil(), 0u);
}

TEST_F(TestTraitementsDifferes, ErreursDesTraitements) {
  TRef<TTraitementEssai> a = Ajouter(u"a");
  a->Lever = true;
  // True because a left the queue before running and nothing else was there; the handled error
  // does not show in the result.
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(a->Erreurs, std::vector<String>{u"exécution:exécution"});
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(GExecutes, std::vector<String>{u"a"}) << "removed before it ran: never run again";

  TRef<TTraitementEssai> b = Ajouter(u"b");
  b->LeverEtat = true;
  Ajouter(u"c");
  EXPECT_TRUE(FGestion->ExecuterFile(true)) << "b's error handled: the scan goes on to c";
  EXPECT_EQ(b->Erreurs, std::vector<String>{u"état:état"});
  EXPECT_EQ(GExecutes.back(), u"c");

  TRef<TTraitementEssai> d = Ajouter(u"d");
  d->LeverEtat = true;
  // Unlike b, d leaves its error unhandled: the exception ends the pass before e is asked. d is
  // already out of the queue, so it cannot block the later passes, and e keeps its place.
  d->ErreurTraitee = false;
  Ajouter(u"e");
  EXPECT_THROW(FGestion->ExecuterFile(true), EListError);
  EXPECT_FALSE(FGestion->TraitementEnAttente(u"d"));
  EXPECT_TRUE(FGestion->TraitementEnAttente(u"e"));
  // An abort is silent.
  FGestion->AjouterCallback([] { throw EAbort(u""_s); }, true);
  EXPECT_NO_THROW(FGestion->ExecuterFile(true));
}

TEST_F(TestTraitementsDifferes, UnTraitementQuiChangeLaFilePendantSaQuestion) {
  // a, asked, queues z and drops b: b is not asked, z waits for the next pass.
  class TPerturbateur : public TTraitementDiffere {
   public:
    TPerturbateur(TGestionTraitementDiffere* G, ITraitementDiffere* B) : TTraitementDiffere(u"p"), FG(G), FB(B) {}
    void Executer() override { GExecutes.push_back(u"p"); }
    uint8_t GetEtat(bool) override {
      // The queue is changed once, in the middle of the scan that is asking this treatment.
      if (!FFait) {
        FFait = true;
        TRef<ITraitementDiffere> z = NouveauRef<TTraitementEssai>(u"z");
        FG->Ajouter(z, true);
        // Empties the queue being scanned: p itself, b and the z just added all go. The z added
        // next is the sole item left, and it is newer than the running pass.
        FG->Vider();
        FG->Ajouter(z, true);
      }
      // p is no longer queued when it gives this answer, so "not ready" must not put it back.
      return CTraitementPasPret;
    }
    TGestionTraitementDiffere* FG;
    ITraitementDiffere* FB;
    bool FFait = false;
  };
  TRef<TTraitementEssai> b = NouveauRef<TTraitementEssai>(u"b");
  TRef<ITraitementDiffere> p = NouveauRef<TPerturbateur>(FGestion.Get(), b.Get());
  FGestion->Ajouter(p, true);
  FGestion->Ajouter(b, true);
  EXPECT_TRUE(FGestion->ExecuterFile(true)) << "p took itself out with Vider; z was queued after the pass began";
  EXPECT_TRUE(GExecutes.empty());
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(GExecutes, std::vector<String>{u"z"});
}

TEST_F(TestTraitementsDifferes, RappelsEtTraitementsMelesSousReentree) {
  // Callbacks and treatments share one order; what a treatment or a callback
  // queues while a pass runs waits for a later pass, behind what was there.
  TRef<TTraitementEssai> LAttente = Ajouter(u"attente", true, CTraitementPasPret);
  // Runs in the first pass, since the treatment ahead of it is not ready. Its two additions land
  // behind r2, not next to r1.
  FGestion->AjouterCallback(
      [this] {
        GExecutes.push_back(u"r1");
        FGestion->AjouterCallback([] { GExecutes.push_back(u"r1-fils"); }, true);
        Ajouter(u"t1-fils");
      },
      true);
  Ajouter(u"t1");
  FGestion->AjouterCallback({}, true);  // an empty callback is queued and runs nothing
  FGestion->AjouterCallback([] { GExecutes.push_back(u"r2"); }, true);
  EXPECT_TRUE(FGestion->TraitementEnAttente(u"")) << "a callback has no identifier";
  EXPECT_EQ(FGestion->NombreEnAttente(true), 5u);
  // Passes run r1, t1, the empty callback, r2, r1-fils and t1-fils in turn. The empty callback
  // uses up a pass without recording anything, hence six passes for five names; each answers false
  // because "attente" is still queued. The seventh runs nothing and answers true.
  int LPassages = 0;
  while (!FGestion->ExecuterFile(true)) ++LPassages;
  EXPECT_EQ(GExecutes, (std::vector<String>{u"r1", u"t1", u"r2", u"r1-fils", u"t1-fils"}));
  EXPECT_EQ(LPassages, 6) << "one treatment per pass; the last pass finds only the waiting one";
  EXPECT_FALSE(FGestion->TraitementEnAttente(u""));
  EXPECT_EQ(FGestion->NombreEnAttente(true), 1u);

  // A callback that empties the queues while it runs: the others are released unrun.
  FGestion->AjouterCallback([this] { FGestion->Vider(); }, true);
  FGestion->AjouterCallback([] { GExecutes.push_back(u"jamais"); }, true);
  EXPECT_TRUE(FGestion->ExecuterFile(true)) << "the waiting one is not ready; the callback ran and emptied the queue";
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
  EXPECT_EQ(GExecutes.back(), u"t1-fils");

  // Terminating: a dropped callback's captures are released once the queue is
  // consistent, and what their release queues is not run.
  struct TCapture {
    TGestionTraitementDiffere* G = nullptr;
    // Calls back into the manager while it is dropping items: the addition must neither disturb
    // the removal under way nor be swept up in it.
    ~TCapture() {
      if (G) G->AjouterCallback([] { GExecutes.push_back(u"après fin"); }, true);
    }
  };
  // The local pointer dies at the end of each turn, so the queued callback holds the last
  // reference and TCapture is destroyed when the queue drops it.
  for (int i = 0; i < 3; ++i) {
    auto LCapture = std::make_shared<TCapture>();
    LCapture->G = FGestion.Get();
    FGestion->AjouterCallback([LCapture] { GExecutes.push_back(u"capture"); }, true);
  }
  Ajouter(u"t2");
  const size_t LAvant = GExecutes.size();
  TBoucleApplication::Get().Terminer();
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(GExecutes.size(), LAvant) << "nothing runs once terminating";
  EXPECT_EQ(FGestion->NombreEnAttente(true), 3u) << "the three queued by the releases, for the next pass";
  // The three callbacks queued by the destructors capture nothing, so dropping them adds nothing
  // more and the queue finally empties.
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(FGestion->NombreEnAttente(true), 0u);
  EXPECT_EQ(GExecutes.size(), LAvant);
}

// A null treatment is refused, unlike an empty callback, which is queued and takes its turn.
TEST_F(TestTraitementsDifferes, UnTraitementNulNEstPasMisEnFile) {
  EXPECT_FALSE(FGestion->Ajouter(nullptr, true));
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
}

// A menu item whose state can change between the request and the click. It records the click and
// its sender before any throw, so a failing click is still visible.
class TElementEssai : public TImplemente<TObjetInterfacable, IElementMenu> {
 public:
  TElementEssai(String ANom, std::vector<TRef<IElementMenu>> AFils = {})
      : TImplemente(true), Nom(std::move(ANom)), Fils(std::move(AFils)) {}
  String GetNom() override { return Nom; }
  bool GetActif() override { return Actif; }
  bool AGestionnaireClic() override { return Gestionnaire; }
  void Cliquer(void* AEmetteur) override {
    GExecutes.push_back(u"clic " + Nom);
    Emetteurs.push_back(AEmetteur);
    if (Lever) throw EConvertError(u"clic"_s);
  }
  std::vector<TRef<IElementMenu>> GetSousElements() override { return Fils; }
  String Nom;
  std::vector<TRef<IElementMenu>> Fils;
  bool Actif = true, Gestionnaire = true, Lever = false;
  std::vector<void*> Emetteurs;
};

TEST_F(TestTraitementsDifferes, ActionsDeMenu) {
  TRef<TElementEssai> LOuvrir = NouveauRef<TElementEssai>(u"Ouvrir");
  TRef<TElementEssai> LFermer = NouveauRef<TElementEssai>(u"Fermer");
  TRef<TElementEssai> LSous = NouveauRef<TElementEssai>(u"Sous", std::vector<TRef<IElementMenu>>{LFermer});
  TRef<TElementEssai> LMenu = NouveauRef<TElementEssai>(u"Menu", std::vector<TRef<IElementMenu>>{LOuvrir, LSous});
  // Only the root is registered: "Ouvrir" is its child and "Fermer" its grandchild, so finding
  // them by name requires going down the whole tree.
  FGestion->EnregistrerMenu(LMenu.Get());
  EXPECT_FALSE(FGestion->ExecuterMenu(u"Inconnu", nullptr, false, true));
  LFermer->Actif = false;
  EXPECT_FALSE(FGestion->ExecuterMenu(u"Fermer", nullptr, false, true)) << "disabled";
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
  LFermer->Actif = true;
  LSous->Gestionnaire = false;
  EXPECT_FALSE(FGestion->ExecuterMenu(u"Sous", nullptr, false, true)) << "no click handler";

  int LEmetteur = 0;
  // With the third argument true the click happens at once, before the call returns; with false it
  // is queued for a later pass.
  EXPECT_TRUE(FGestion->ExecuterMenu(u"Ouvrir", &LEmetteur, true, true));
  EXPECT_EQ(LOuvrir->Emetteurs.back(), &LEmetteur);
  LOuvrir->Lever = true;
  EXPECT_FALSE(FGestion->ExecuterMenu(u"Ouvrir", nullptr, true, true)) << "its exception becomes false";
  LOuvrir->Lever = false;

  EXPECT_TRUE(FGestion->ExecuterMenu(u"Fermer", nullptr, false, true));
  // The same item may be queued twice. The first pass runs one click; the other stays for the
  // disabled case below.
  EXPECT_TRUE(FGestion->ExecuterMenu(u"Fermer", nullptr, false, true));
  FGestion->ExecuterFile(true);
  EXPECT_EQ(GExecutes.back(), u"clic Fermer");
  // Converted to IElementMenu* before void*: with several bases the interface's address can differ
  // from the object's, and a void pointer compares the raw address.
  EXPECT_EQ(LFermer->Emetteurs.back(), static_cast<void*>(static_cast<IElementMenu*>(LFermer.Get())))
      << "the item is its own sender";
  // The item was disabled meanwhile: the queued action does not run.
  LFermer->Actif = false;
  const size_t LAvant = GExecutes.size();
  // The item's state is checked again when the action runs, not just when it is requested.
  FGestion->ExecuterFile(true);
  EXPECT_EQ(GExecutes.size(), LAvant);
}

TEST_F(TestTraitementsDifferes, EvenementsEtEmetteurLibere) {
  bool LLibere = false;
  int LEmetteur = 0;
  // The event goes to the idle queue with its sender and a release function, which must have been
  // called by the end of the pass that runs the event.
  FGestion->AjouterNotifyEvent(
      [&](void* e) {
        EXPECT_EQ(e, &LEmetteur);
        GExecutes.push_back(u"notify");
      },
      &LEmetteur, [&] { LLibere = true; }, false);
  FGestion->ExecuterFile(false);
  EXPECT_EQ(GExecutes, std::vector<String>{u"notify"});
  EXPECT_TRUE(LLibere);
}

TEST_F(TestTraitementsDifferes, AttenteDeLaSortieDeSaisie) {
  // The hook answers true while something is open, and each call lowers the count. Creation sees
  // 2, the first pass sees 1 and has to wait, the second sees 0, so the treatment runs.
  int LOuverts = 2;
  const TCrochetTemporaire LFermer(
      DefinirFermerFenetresEtSaisies, [&](void*) { return LOuverts-- > 0; }, nullptr);
  class TApres : public TTraitementDiffereApresSortieSaisieEtFermetureFiches {
   public:
    using TTraitementDiffereApresSortieSaisieEtFermetureFiches::TTraitementDiffereApresSortieSaisieEtFermetureFiches;
    void Executer() override { GExecutes.push_back(u"après"); }
  };
  int LControle = 0;
  TRef<ITraitementDiffere> t = NouveauRef<TApres>(&LControle);  // closes once at creation
  FGestion->Ajouter(t, true);
  // True although the treatment is still queued: nothing could run in this pass.
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_TRUE(GExecutes.empty()) << "still something open";
  EXPECT_TRUE(FGestion->ExecuterFile(true));
  EXPECT_EQ(GExecutes, std::vector<String>{u"après"});
}

}  // namespace
