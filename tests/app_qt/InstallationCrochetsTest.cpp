// The console's wiring in one place: InstallerCrochetsConsole sets the hooks the lower libraries call up through
// (the HTML documents, the multi-line input, the lists' printing and column choice, the PDF save dialog, the
// preview's SMTP check, spell checking), and RetirerCrochetsConsole takes back those the console's end must not
// leave behind; InstallerLanguesConsole makes the start-up language the process's and the resource strings read
// through the pack's dictionary.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DossierEssai.h"
#include "app_qt/InstallationCrochets.h"
#include "base/Assertion.h"
#include "base/Attente.h"
#include "base/BoucleApplication.h"
#include "base/ChaineRessource.h"
#include "base/DocumentHtml.h"
#include "base/LanguesUI.h"
#include "base/SortieDePortee.h"
#include "controls/GestionnaireBulles.h"
#include "controls/HtmlDebug.h"
#include "controls/MemoTexte.h"
#include "devtools_qt/DebugBreakPoint.h"
#include "drawing/Bulle.h"
#include "grid_qt/ImpressionListe.h"
#include "grid_qt/SkinListe.h"
#include "platform/ClasseThread.h"
#include "platform/DossiersProgramme.h"
#include "print/CibleRapportPDF.h"
#include "print_qt/FicheApercuImp.h"
#include "spelling/CorrecteurOrthographe.h"
#include "spelling_qt/SpellRichEdit.h"
#include "translation/CodeLangueCourante.h"
#include "translation/DictionnaireTraductions.h"
#include "translation/PaquetLangues.h"

namespace {

TEST(InstallationCrochets, PoseLesCrochetsPuisRetireCeuxDeLaFin) {
  DefinirServicesDocumentHtml({});
  ASSERT_EQ(CreerDocumentHtml(u"<b>x</b>"), nullptr);
  InstallerCrochetsConsole();
  THtmlDocument* LDocument = CreerDocumentHtml(u"<b>x</b>");
  ASSERT_NE(LDocument, nullptr);
  EXPECT_EQ(SourceDocumentHtml(LDocument), u"<b>x</b>");
  LibererDocumentHtml(LDocument);
  std::unique_ptr<TKVCustomMemoTexte> LMemo(CreerMemoTexte(nullptr));
  EXPECT_NE(dynamic_cast<TKVSpellRichEdit*>(LMemo.get()), nullptr);
  LMemo.reset();
  EXPECT_TRUE(VerificationOrthographeActive());
  EXPECT_TRUE(TKVCustomSkinListe::Personnalisation);
  EXPECT_TRUE(TCibleRapportPDF::DialogueEnregistrement);
  EXPECT_TRUE(TFicheApercuImp::VerificationParametresSmtp);
  EXPECT_TRUE(InstanciateurTVDebugger());
  EXPECT_EQ(GestionnaireAssertion(), &GestionAssertion);

  RetirerCrochetsConsole();
  LMemo.reset(CreerMemoTexte(nullptr));
  EXPECT_EQ(dynamic_cast<TKVSpellRichEdit*>(LMemo.get()), nullptr);
  EXPECT_FALSE(VerificationOrthographeActive());
  EXPECT_FALSE(TKVCustomSkinListe::Personnalisation);
  EXPECT_FALSE(TCibleRapportPDF::DialogueEnregistrement);
  EXPECT_FALSE(InstanciateurTVDebugger());
  EXPECT_EQ(GestionnaireAssertion(), &AssertionStandard);
  // The documents still alive at the end are freed through the HTML library's services, which stay.
  LDocument = CreerDocumentHtml(u"<i>y</i>");
  EXPECT_NE(LDocument, nullptr);
  LibererDocumentHtml(LDocument);
  // lint-permis(crochet-remis-a-la-main): the list printing the installation set, which RetirerCrochetsConsole keeps
  DefinirImpressionListe(nullptr);
}

// The hints over the application's first objects: white while the console runs, drawing's own colour after.
TEST(InstallationCrochets, CrochetsDeLApplication) {
  const TColor LAvant = CouleurBullesApplication();
  InstallerCrochetsApplicationConsole(nullptr, u"");
  EXPECT_EQ(CouleurBullesApplication(), CCouleurBullesCommunes);
  RetirerCrochetsApplicationConsole();
  EXPECT_EQ(CouleurBullesApplication(), LAvant);
}

// The settings name a pack of two languages whose default is English; the stored choice is read under a root of
// its own. Before the installation the process keeps its languages and the strings are French.
TEST(InstallationCrochets, LanguesDuDemarrage) {
  const std::string LDossier = CreerDossierTemporaireEssai("langues-console");
  const char* LRacineAvant = std::getenv(CVariableRacineDossiers);
  const std::string LRacine = LRacineAvant != nullptr ? LRacineAvant : "";
  setenv(CVariableRacineDossiers, (LDossier + "/racine").c_str(), 1);
  const TypeLanguesUI LLanguesAvant = LanguesUIPrefereesProcessus();
  const auto LRemettre = SurSortie([&] {
    DefinirLanguesUIPrefereesProcessus(LLanguesAvant);
    // lint-permis(crochet-remis-a-la-main): the dictionary and the loader the languages' installation set
    InstallerDictionnaireTraductions(nullptr);
    DefinirChargeurRessources(nullptr);  // lint-permis(crochet-remis-a-la-main): the same
    if (LRacineAvant != nullptr)
      setenv(CVariableRacineDossiers, LRacine.c_str(), 1);
    else
      unsetenv(CVariableRacineDossiers);
  });
  TypePaquetLangues p;
  p.Version = u"1.0.0.0";
  p.Langues = {{2057, "<chaine numero=\"1\" cle=\"CodeLangueCourante_RS_SP_CodeLangueIetf\">en-GB</chaine>"}};
  std::ofstream(LDossier + "/p.paquet", std::ios::binary) << EcrirePaquetLangues(p);
  std::ofstream(LDossier + "/console.lng", std::ios::binary)
      << "[Module_P]\nFichier=p.paquet\nLangues=1036,2057\nLangueParDefaut=2057\n";
  TChangementDeLangue LLangues(Utf8VersChaine(LDossier + "/console.lng"));
  ASSERT_EQ(LLangues.LangueDemarrage(), 2057);
  EXPECT_EQ(LanguesUIPrefereesProcessus(), LLanguesAvant);
  EXPECT_EQ(ChargerRessource(SP_CodeLangueIetf), u"fr-FR");
  EXPECT_TRUE(InstallerLanguesConsole(LLangues, {}));
  EXPECT_EQ(LanguesUIPrefereesProcessus(), (TypeLanguesUI{2057}));
  ASSERT_TRUE(LanguesUIPrefereesThread().empty());  // the thread follows the process
  EXPECT_EQ(ChargerRessource(SP_CodeLangueIetf), u"en-GB");
}

// A worker without a controller of its own (an assistance request, the settings file's watch) wakes the main loop
// when it ends: the loop, asleep with nothing else to do, hears of it at once and not at the next event.
class TTravailleurSansControleur final : public TThread {
 protected:
  void Execute() override { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }
};

class TConditionFinTravailleur : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionFinTravailleur(const TThread& ATravailleur, const std::atomic<bool>& AEchu)
      : TImplemente(true), FTravailleur(ATravailleur), FEchu(AEchu) {}
  bool EstAtteinte(bool, bool) override { return FTravailleur.Finished() || FEchu.load(); }

 private:
  const TThread& FTravailleur;
  const std::atomic<bool>& FEchu;
};

TEST(InstallationCrochets, LaFinDUnTravailleurReveilleLaBouclePrincipale) {
  InstallerCrochetsConsole();
  const auto LRetirer = SurSortie([] { RetirerCrochetsConsole(); });
  // The headless loop this test makes goes with it: the suites after it install the console's own.
  const auto LFinBoucle = SurSortie([] { TBoucleApplication::Finaliser(); });
  TBoucleApplication::TraiterMessagesEnAttente();
  std::atomic<bool> LEchu{false};
  TTravailleurSansControleur LTravailleur;
  TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionFinTravailleur>(LTravailleur, LEchu);
  // Without the wake-up the loop would sleep on: after 10 s the guard ends the wait and the test says so.
  std::mutex LVerrou;
  std::condition_variable LFin;
  bool LFini = false;
  std::thread LGarde([&] {
    std::unique_lock l(LVerrou);
    if (!LFin.wait_for(l, std::chrono::seconds(10), [&] { return LFini; })) {
      LEchu.store(true);
      TBoucleApplication::Reveiller();
    }
  });
  const auto LDebut = std::chrono::steady_clock::now();
  LTravailleur.Start();
  while (!LCondition->EstAtteinte(false, true)) TBoucleApplication::TraiterMessage(LCondition.Get());
  const auto LDuree = std::chrono::steady_clock::now() - LDebut;
  {
    std::lock_guard l(LVerrou);
    LFini = true;
  }
  LFin.notify_one();
  LGarde.join();
  EXPECT_FALSE(LEchu.load()) << "the worker's end did not wake the main loop";
  EXPECT_LT(LDuree, std::chrono::seconds(5));
}

}  // namespace
