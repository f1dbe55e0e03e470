// The configuration form driven by events: radio buttons and "..." buttons
// clicked, lines typed in place in its lists, the test run against tinyproxy
// (Basic authentication, the credentials asked through the identification
// dialog) and the python server on loopback, the credentials deleted.
#include "http_qt/FicheConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "SupportHttpQt.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/OutilsFiches.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"
#include "http_qt/FicheListeConfigHttp.h"

namespace {

using namespace pairs_http;

class FicheConfigClientsHttp : public TestFichesHttp {
 protected:
  TFicheConfigClientsHttp* Ouvrir(bool AChercher = false) {
    auto* F = Creer<TFicheConfigClientsHttp>(nullptr, static_cast<IConfigClientsHttp*>(Sessions.Get()), Attente.Get(),
                                             AChercher);
    F->Show();
    return F;
  }
  static void CliquerCase(TWinControl* C) { Cliquer(C, QPoint(6, C->GetHeight() / 2)); }
  static void CliquerBouton(TKVButton* B) { B->BoutonQt()->click(); }
  static void DoubleCliquer(TKVEdit* E) {
    QMouseEvent LEvenement(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(E->mapToGlobal(QPoint(5, 5))),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(reinterpret_cast<QWidget*>(E->LigneQt()), &LEvenement);
  }
  // Types a line in the list dialog's editor in place, then Enter.
  static void Taper(TFicheListeConfigHttp* L, StringView ATexte) {
    L->EditSaisie->SetText(ATexte);
    Touche(reinterpret_cast<QWidget*>(L->EditSaisie->LigneQt()), Qt::Key_Return);
  }
  static std::vector<String> Textes(TFicheListeConfigHttp* L, int32_t ACol) {
    std::vector<String> r;
    r.reserve(size_t(L->Contenu().NombreLignes()));
    for (int32_t i = 0; i < L->Contenu().NombreLignes(); ++i) r.push_back(L->Contenu().GetTexteCellule(ACol, i));
    return r;
  }
};

TEST_F(FicheConfigClientsHttp, ChoixParBoutonsRadioEtListesParPoints) {
  TFicheConfigClientsHttp* F = Ouvrir();
  const auto LLiberer = SurSortie([F] { delete F; });
  EXPECT_EQ(F->GetCaption(), u"Configuration HTTP");
  EXPECT_TRUE(F->rbConfigSysteme->GetChecked());
  EXPECT_FALSE(F->btnCopierConfigOrvikVersConfigSysteme->GetVisible());
  EXPECT_FALSE(F->btnProxyHttpOrvik->GetEnabled());
  EXPECT_EQ(F->edProxyHttpOrvik->GetTexteVide(), u"(pas de serveur proxy)");
  EXPECT_EQ(F->edUrlConfigProxies->GetTexteVide(), u"(adresse à définir)");
  EXPECT_TRUE(F->lbAucunAuthentifiant->GetVisible());
  EXPECT_FALSE(F->btnSupprimerInfoAuth->GetEnabled());

  // "..." and the double-click do nothing while their radio button is not checked.
  DoubleCliquer(F->edProxyHttpOrvik);
  F->btnProxyHttpsOrvikClick();
  F->btnUrlConfigProxiesClick();
  for (TKVCustomForm* f : ListeFiches()) EXPECT_NE(f->GetName(), u"FicheListeConfigHttp");

  CliquerCase(F->rbConfigOrvik);
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpConfigOrvik);
  EXPECT_TRUE(F->rbConfigOrvik->GetChecked());  // back through the change notice
  EXPECT_TRUE(F->btnProxyHttpOrvik->GetEnabled());
  EXPECT_FALSE(F->btnUrlConfigProxies->GetEnabled());

  // The HTTP proxy: a double-click opens the proxy list; a proxy typed in place becomes the current
  // line and "Valider" chooses it.
  TAutomateDialogues A;
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    EXPECT_EQ(L->GetCaption(), u"Serveurs proxy");
    EXPECT_EQ(Textes(L, 0), std::vector<String>{u"(pas de serveur proxy)"});
    DansLaBoucle([L] { Taper(L, u"  proxy.ecole.fr:3128 "); });
    CliquerBouton(L->BtnAjouter);
    EXPECT_EQ(L->LignesSelectionnees(), std::vector<int32_t>{1});
    CliquerBouton(L->BtnValider);
  });
  DoubleCliquer(F->edProxyHttpOrvik);
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(Sessions->GetProxyHttpOrvik(), u"proxy.ecole.fr:3128");
  EXPECT_EQ(F->edProxyHttpOrvik->GetText(), u"proxy.ecole.fr:3128");

  // The direct-access list: several lines chosen at once; Escape drops a line being typed.
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    EXPECT_EQ(L->GetCaption(), u"Serveurs en accès direct");
    DansLaBoucle([L] {
      L->EditSaisie->SetText(u"abandonné");
      Touche(reinterpret_cast<QWidget*>(L->EditSaisie->LigneQt()), Qt::Key_Escape);
    });
    CliquerBouton(L->BtnAjouter);
    DansLaBoucle([L] { Taper(L, u"intranet.ecole.fr"); });
    CliquerBouton(L->BtnAjouter);
    const std::vector<String> t = Textes(L, 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), u"abandonné"), 0);
    std::vector<int32_t> LChoix;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == u"intranet.ecole.fr" || t[i] == u"localhost") LChoix.push_back(static_cast<int32_t>(i));
    L->Selectionner(LChoix);
    CliquerBouton(L->BtnValider);
  });
  CliquerBouton(F->btnTabExceptionsProxiesOrvik);
  EXPECT_EQ(Sessions->GetTabExceptionsProxiesOrvik(), (TStringDynArray{u"intranet.ecole.fr", u"localhost"}));
  EXPECT_EQ(F->edTabExceptionsProxiesOrvik->GetText(), u"intranet.ecole.fr, localhost");

  // An automatic-configuration address, refused until it decomposes.
  CliquerCase(F->rbUrlConfigProxies);
  EXPECT_FALSE(F->btnProxyHttpOrvik->GetEnabled());
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    DansLaBoucle([L] { Taper(L, u"wpad sans schéma"); });
    CliquerBouton(L->BtnAjouter);
    EXPECT_EQ(L->Contenu().NombreLignes(), 0);
    DansLaBoucle([L] { Taper(L, u"http://127.0.0.1:9/proxy.pac"); });
    CliquerBouton(L->BtnAjouter);
    CliquerBouton(L->BtnValider);
  });
  CliquerBouton(F->btnUrlConfigProxies);
  EXPECT_EQ(Messages.back(), u"\"wpad sans schéma\" n'est pas une adresse bien formée.");
  EXPECT_EQ(Sessions->GetUrlConfigProxies(), u"http://127.0.0.1:9/proxy.pac");
  EXPECT_EQ(F->edUrlConfigProxies->GetText(), u"http://127.0.0.1:9/proxy.pac");

  CliquerCase(F->rbWpad);
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpWpad);
  CliquerCase(F->cbAnciennesVersionsTLS);
  EXPECT_EQ(Sessions->GetAnciennesVersionsTLS(), F->cbAnciennesVersionsTLS->GetChecked());
  EXPECT_TRUE(Messages.size() == 1u);
}

// The test through tinyproxy: the credentials are asked once in the identification dialog and stored
// enciphered; the results show each address's state, the failed built-in address offers the search of a
// better configuration; the credentials are then deleted from the form's list.
TEST_F(FicheConfigClientsHttp, TestParTinyproxyAvecAuthentifiantsPuisSuppression) {
  TProxy LProxy(FDossier, "essai", "Mot-De-Passe-9");
  TServeurHttp LServeur;
  const String LProxyTexte = Utf8VersChaine("127.0.0.1:" + std::to_string(LProxy.Port));
  const String LUrl = Utf8VersChaine("http://127.0.0.1:" + std::to_string(LServeur.Port) + "/texte");
  Sessions->AjouterUrlTest(LUrl);
  Sessions->SetGenreConfigProxy(gcpConfigOrvik);
  Sessions->SetProxyHttpOrvik(LProxyTexte);
  Sessions->SetProxyHttpsOrvik(LProxyTexte);
  Dialogues->Saisies.push_back({u"essai", u"Mot-De-Passe-9"});

  TFicheConfigClientsHttp* F = Ouvrir();
  const auto LLiberer = SurSortie([F] { delete F; });
  TAutomateDialogues A;
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    EXPECT_EQ(L->GetCaption(), u"Test de la configuration courante");
    EXPECT_EQ(L->BtnAjouter->GetCaption(), u"Ajouter une adresse de test");
    auto& r = static_cast<TContenuSelecResultat&>(L->Contenu());
    ASSERT_EQ(r.NombreLignes(), 2);
    EXPECT_EQ(r.NombreColonnes(), 4);
    TypeEtatTestConfigClientsHttp e;
    ASSERT_TRUE(r.TryGetEtat(1, e));
    EXPECT_EQ(e, etcSucces) << ChaineVersUtf8(r.GetTexteCellule(2, 1));
    EXPECT_EQ(r.GetTexteCellule(3, 1), LProxyTexte);
    ASSERT_TRUE(r.TryGetEtat(0, e));  // the public page: not reached
    EXPECT_NE(e, etcSucces);
    EXPECT_TRUE(L->BtnPerso->GetVisible());
    EXPECT_EQ(L->BtnPerso->GetCaption(), u"Chercher une meilleure configuration");
    GarderImageTest(L->grab().toImage(), "config-http-resultats");
    CliquerBouton(L->BtnValider);  // "Fermer": no search
  });
  CliquerBouton(F->btnTester);
  EXPECT_TRUE(A.Termine());
  ASSERT_EQ(Dialogues->Demandes.size(), 1u);
  EXPECT_EQ(Dialogues->Demandes[0],
            u"Demande d'authentification|Veuillez vous authentifier auprès du serveur proxy " + LProxyTexte + u"|");
  // Stored enciphered: never in the file in the clear.
  Sessions->ThreadConfig().AttendreInactivite();
  std::ifstream f(FDossier.Chemin + "/config/ConfigClientsHttp.xcfg");
  std::stringstream LContenu;
  LContenu << f.rdbuf();
  EXPECT_EQ(LContenu.str().find("Mot-De-Passe-9"), std::string::npos);
  EXPECT_EQ(LContenu.str().find("essai<"), std::string::npos);

  // The credential list shows the proxy; deleting the selected row empties it.
  F->Actualiser();
  TKVSkinListe* LAuth = F->lstProxiesAvecInfoAuth;
  const int32_t LFixes = LAuth->GetFixedRows();
  ASSERT_EQ(LAuth->GetRowCount() - LFixes, 1);
  EXPECT_EQ(F->ColProxyAvecAuth->GetProxyALaLigne(LFixes), LProxyTexte);
  EXPECT_EQ(F->ColProxyAvecAuth->GetProxyALaLigne(LFixes + 1), u"");
  EXPECT_FALSE(F->lbAucunAuthentifiant->GetVisible());
  EXPECT_TRUE(F->GetProxiesSelectionnes().empty());
  LAuth->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>{1});
  EXPECT_EQ(F->GetProxiesSelectionnes(), TStringDynArray{LProxyTexte});
  CliquerBouton(F->btnSupprimerInfoAuth);
  EXPECT_EQ(LAuth->GetRowCount() - LFixes, 0);
  EXPECT_TRUE(Sessions->GetTabProxiesAvecInfoAuth().empty());
  EXPECT_TRUE(F->lbAucunAuthentifiant->GetVisible());

  // Cancelled credentials leave nothing stored: the address through the proxy then needs them.
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    TypeEtatTestConfigClientsHttp e;
    ASSERT_TRUE(static_cast<TContenuSelecResultat&>(L->Contenu()).TryGetEtat(1, e));
    EXPECT_EQ(e, etcAuthProxyNecessaire);
    CliquerBouton(L->BtnValider);
  });
  CliquerBouton(F->btnTester);
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(Dialogues->Demandes.size(), 2u);
  EXPECT_TRUE(Sessions->GetTabProxiesAvecInfoAuth().empty());
}

// With a failure (the built-in public page always fails here), the result list's button runs the search of
// a better configuration; with Shift and Ctrl held the search comes at once. The built-in https page being
// out of reach, no configuration can serve every address: the search says so.
TEST_F(FicheConfigClientsHttp, RechercheDUneMeilleureConfiguration) {
  TServeurHttp LServeur;
  Sessions->AjouterUrlTest(Utf8VersChaine("http://127.0.0.1:" + std::to_string(LServeur.Port) + "/texte"));
  Sessions->SetGenreConfigProxy(gcpConfigOrvik);
  Sessions->SetProxyHttpOrvik(Utf8VersChaine("127.0.0.1:" + std::to_string(PortLibre())));  // nobody there
  TFicheConfigClientsHttp* F = Ouvrir();
  const auto LLiberer = SurSortie([F] { delete F; });
  TAutomateDialogues A;
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    auto& r = static_cast<TContenuSelecResultat&>(L->Contenu());
    TypeEtatTestConfigClientsHttp e;
    ASSERT_TRUE(r.TryGetEtat(1, e));
    EXPECT_EQ(e, etcErreurComm);
    ASSERT_TRUE(L->BtnPerso->GetVisible());
    CliquerBouton(L->BtnPerso);
  });
  CliquerBouton(F->btnTester);
  EXPECT_TRUE(A.Termine());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"Aucune meilleure configuration n'a été trouvée.");
  {
    TShiftEtCtrlTemporaire LTenus([] { return true; });
    CliquerBouton(F->btnTester);  // no result list
  }
  EXPECT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpConfigOrvik);
}

// The proposals: one HTML line each, the first chosen at first; the line chosen is applied and the form
// follows.
TEST_F(FicheConfigClientsHttp, PropositionChoisieAppliquee) {
  TFicheConfigClientsHttp* F = Ouvrir();
  const auto LLiberer = SurSortie([F] { delete F; });
  TypeTabPropositionsModifConfigClientsHttp p(2);
  p[0].GenreConfigProxy = gcpWpad;
  p[1].GenreConfigProxy = gcpConfigOrvik;
  p[1].ProxyHttpOrvik = u"proxy.ecole.fr:3128";
  p[1].ProxyHttpsOrvik = u"proxy.ecole.fr:3128";
  TAutomateDialogues A;
  A.Puis(u"FicheListeConfigHttp", [&](TKVCustomForm* f) {
    auto* L = static_cast<TFicheListeConfigHttp*>(f);
    EXPECT_EQ(L->GetCaption(), u"Modifications suggérées");
    EXPECT_EQ(L->LignesSelectionnees(), std::vector<int32_t>{0});
    EXPECT_FALSE(L->BtnAjouter->GetVisible());
    GarderImageTest(L->grab().toImage(), "config-http-propositions");
    const QRect R = L->Liste->ListeQt()->visualItemRect(L->Liste->ListeQt()->item(1));
    Cliquer(L->Liste->ListeQt()->viewport(), R.center());
    EXPECT_EQ(L->LignesSelectionnees(), std::vector<int32_t>{1});
    CliquerBouton(L->BtnValider);
  });
  TContenuSelecProposition::AfficherPropositions(Sessions.Get(), p);
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpConfigOrvik);
  EXPECT_EQ(Sessions->GetProxyHttpsOrvik(), u"proxy.ecole.fr:3128");
  EXPECT_TRUE(F->rbConfigOrvik->GetChecked());
  EXPECT_EQ(F->edProxyHttpsOrvik->GetText(), u"proxy.ecole.fr:3128");
}

}  // namespace
