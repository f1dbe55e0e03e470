// The internet-access check: access verified per scheme against the python
// server on loopback, the HTML message of a failure, its link that opens the
// configuration form, and the second test that decides after it.
#include "http_qt/SessionsClientsHttpAppGraphique.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "SupportHttpQt.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/VisionneuseHtml.h"
#include "http_qt/FicheConfigClientsHttp.h"

namespace {

using namespace pairs_http;

// The graphic sessions, counting the tests and searches they run.
class TSessionsComptees : public TSessionsClientsHttpAppGraphique {
 public:
  using TSessionsClientsHttpAppGraphique::TSessionsClientsHttpAppGraphique;
  TypeTabResultatsTestsConfigClientsHttp TesterConfig(IAttente* AAttente) override {
    ++Tests;
    return TSessionsClientsHttpAppGraphique::TesterConfig(AAttente);
  }
  TypeTabPropositionsModifConfigClientsHttp RechercherAutresConfigs(IAttente* AAttente) override {
    TypeTabPropositionsModifConfigClientsHttp r = TSessionsClientsHttpAppGraphique::RechercherAutresConfigs(AAttente);
    ++Recherches;  // once done
    return r;
  }
  int Tests = 0, Recherches = 0;
};

class VerifierAccesInternetEssai : public TestFichesHttp {
 protected:
  void SetUp() override {
    TestFichesHttp::SetUp();
    S = NouveauRef<TSessionsComptees>(Utf8VersChaine(FDossier.Chemin + "/comptees"), u"Essai/1.0", &FReserve);
    TStringDynArray LDefaut = S->GetTabUrlTestPlusBuiltIn();
    LDefaut.erase(LDefaut.begin());
    S->SupprimerTabUrlTest(LDefaut);
    S->AjouterUrlTest(Utf8VersChaine("http://127.0.0.1:" + std::to_string(FServeur.Port) + "/texte"));
  }
  void TearDown() override {
    S = nullptr;
    TestFichesHttp::TearDown();
  }
  // Clicks the message's link.
  static void CliquerLien(TKVHTMLViewer* V) {
    for (THtmlContent* n : V->Document().FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && n->GetURL() == u"ConfHtml" && !t->FRects.empty()) {
        const TRect& R = t->FRects[0];
        const QPoint P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2 - V->GetPosition());
        Cliquer(&V->Zone(), P);
        return;
      }
    ADD_FAILURE() << "no link";
  }
  TServeurHttp FServeur;
  TRef<TSessionsComptees> S;
  int Apres = 0;
  std::function<void()> FApres = [this] { ++Apres; };
};

TEST_F(VerifierAccesInternetEssai, HttpSeulSuffitEtMessageSurDemande) {
  EXPECT_TRUE(VerifierAccesInternet(S.Get(), Attente.Get(), CExigenceHttp, COptionMessageSiAccesInternet, FApres));
  EXPECT_EQ(Apres, 1);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], TitreApplicationMessages() + u" parvient à accéder à internet.");
  EXPECT_TRUE(VerifierAccesInternet(S.Get(), Attente.Get(), CExigenceHttp, 0, nullptr));
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_EQ(S->Tests, 2);
}

// Both schemes required and only http answering: the HTML message; closed without its link, False at once.
TEST_F(VerifierAccesInternetEssai, MessageFermeSansLienRepondFaux) {
  TAutomateDialogues A;
  A.Puis(u"InformationProblemeInternet", [&](TKVCustomForm* f) {
    auto* B = static_cast<TKVInformationProblemeInternet*>(f);
    const String LHtml = B->Visionneuse()->GetHTMLString();
    EXPECT_NE(LHtml.find(TitreApplicationMessages() + u" ne parvient pas à accéder à internet."), String::npos);
    EXPECT_NE(LHtml.find(u"<a href=\"ConfHtml\">"), String::npos);
    EXPECT_EQ(B->Controle()->GetWidth(), 550);
    B->Bouton(KVBFermer)->BoutonQt()->click();
  });
  EXPECT_FALSE(VerifierAccesInternet(S.Get(), Attente.Get(), CExigenceHttp | CExigenceHttps, 0, FApres));
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(S->Tests, 1);
  EXPECT_EQ(Apres, 0);
  EXPECT_TRUE(Messages.empty());
}

// The link opens the configuration form (its search of a better configuration started once shown); after
// it closes, the second test decides: an address still waiting for proxy credentials answers False.
TEST_F(VerifierAccesInternetEssai, LienOuvreLaConfigurationPuisSecondTest) {
  TProxy LProxy(FDossier, "essai", "Mot-De-Passe-9");
  const String LProxyTexte = Utf8VersChaine("127.0.0.1:" + std::to_string(LProxy.Port));
  S->SetGenreConfigProxy(gcpConfigOrvik);
  S->SetProxyHttpOrvik(Utf8VersChaine("127.0.0.1:" + std::to_string(PortLibre())));  // nobody there
  TAutomateDialogues A;
  A.Puis(u"InformationProblemeInternet",
         [&](TKVCustomForm* f) { CliquerLien(static_cast<TKVInformationProblemeInternet*>(f)->Visionneuse()); });
  // Once the start-up search is done.
  A.Puis(
      u"FicheConfigClientsHttp",
      [&](TKVCustomForm* f) {
        auto* F = static_cast<TFicheConfigClientsHttp*>(f);
        Cliquer(F->rbConfigOrvik, QPoint(6, F->rbConfigOrvik->GetHeight() / 2));
        S->SetProxyHttpOrvik(LProxyTexte);
        EXPECT_EQ(F->edProxyHttpOrvik->GetText(), LProxyTexte);
        F->btnFermer->BoutonQt()->click();
      },
      [&] { return S->Recherches == 1; });
  Dialogues->Saisies.push_back({u"", u"", false});  // the credentials dialog cancelled
  EXPECT_FALSE(VerifierAccesInternet(S.Get(), Attente.Get(), CExigenceHttp, 0, FApres));
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(S->Tests, 2);
  EXPECT_EQ(S->Recherches, 1);
  EXPECT_EQ(Dialogues->Demandes.size(), 1u);
  EXPECT_TRUE(S->GetTabProxiesAvecInfoAuth().empty());
  EXPECT_EQ(Apres, 0);
}

// Closing the form before its start-up search begins cancels that search.
TEST_F(VerifierAccesInternetEssai, FormeFermeeAvantLaRechercheDeDemarrage) {
  auto* F = Creer<TFicheConfigClientsHttp>(nullptr, static_cast<IConfigClientsHttp*>(S.Get()), Attente.Get(), true);
  const auto LLiberer = SurSortie([F] { delete F; });
  F->Show();
  F->btnFermer->BoutonQt()->click();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(S->Recherches, 0);
}

}  // namespace
