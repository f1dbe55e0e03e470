// The configuration form driven by events: radio buttons and "..." buttons
// clicked, lines typed in place in its lists, the test run against tinyproxy
// (Basic authentication, the credentials asked through the identification
// dialog) and the python server on loopback, the credentials deleted.
#include "http_qt/FicheConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "SupportHttpQt.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GestionSaisies.h"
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
  using TSelec = TKVSelecAvecMeilleureConfiguration;
  // Types a line in the grid's editor in place (once its input runs), then the key (Enter: taken).
  static void Taper(StringView ATexte, int ATouche = Qt::Key_Return) {
    IControleDynamiqueSaisie* c = TSingletonGestionSaisies::ControleDynamiqueSaisie();
    ASSERT_NE(c, nullptr);
    QWidget* w = c->HandleSaisie();
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e == nullptr) e = w->findChild<QLineEdit*>();
    ASSERT_NE(e, nullptr);
    e->setText(QString::fromStdU16String(std::u16string(ATexte)));
    Touche(e, ATouche);
  }
  // The new-item row: the input of a new line.
  static void Ajouter(TSelec* L) { L->ListeSelec->CreerNouveau(); }
  static std::vector<int32_t> Choix(TSelec* L) { return L->ListeSelec->GetLignesSelectionnees(); }
  // Selects the rows of these lines as the user would.
  static void Choisir(TSelec* L, const std::vector<int32_t>& ALignes) {
    TypeEnsemble<uint32_t> r;
    for (int32_t l : ALignes) r.Add(static_cast<uint32_t>(l + 1));
    L->ListeSelec->Grille()->SetLignesSelectionnees(r);
    L->ListeSelec->ListeChoixSurSelection();
  }
  static std::vector<String> Textes(TSelec* L, int32_t ACol) {
    std::vector<String> r;
    TContenuListeConfigHttp& c = *L->ContenuConfig;
    r.reserve(size_t(c.NombreLignes()));
    for (int32_t i = 0; i < c.NombreLignes(); ++i) r.push_back(c.GetTexteCellule(ACol, i));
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
  for (TKVCustomForm* f : ListeFiches()) EXPECT_NE(f->GetName(), u"KVSelec");

  CliquerCase(F->rbConfigOrvik);
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpConfigOrvik);
  EXPECT_TRUE(F->rbConfigOrvik->GetChecked());  // back through the change notice
  EXPECT_TRUE(F->btnProxyHttpOrvik->GetEnabled());
  EXPECT_FALSE(F->btnUrlConfigProxies->GetEnabled());

  // The HTTP proxy: a double-click opens the proxy list; a proxy typed in place becomes the current
  // line and "Valider" chooses it.
  TAutomateDialogues A;
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    EXPECT_EQ(L->GetCaption(), u"Serveurs proxy");
    EXPECT_EQ(Textes(L, 0), std::vector<String>{u"(pas de serveur proxy)"});
    DansLaBoucle([] { Taper(u"  proxy.ecole.fr:3128 "); });
    Ajouter(L);
    EXPECT_EQ(Choix(L), std::vector<int32_t>{1});
    CliquerBouton(L->BoutonValider);
  });
  DoubleCliquer(F->edProxyHttpOrvik);
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(Sessions->GetProxyHttpOrvik(), u"proxy.ecole.fr:3128");
  EXPECT_EQ(F->edProxyHttpOrvik->GetText(), u"proxy.ecole.fr:3128");

  // The direct-access list: several lines chosen at once; Escape drops a line being typed.
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    EXPECT_EQ(L->GetCaption(), u"Serveurs en accès direct");
    DansLaBoucle([] { Taper(u"abandonné", Qt::Key_Escape); });
    Ajouter(L);
    DansLaBoucle([] { Taper(u"intranet.ecole.fr"); });
    Ajouter(L);
    const std::vector<String> t = Textes(L, 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), u"abandonné"), 0);
    std::vector<int32_t> LChoix;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == u"intranet.ecole.fr" || t[i] == u"localhost") LChoix.push_back(static_cast<int32_t>(i));
    Choisir(L, LChoix);
    CliquerBouton(L->BoutonValider);
  });
  CliquerBouton(F->btnTabExceptionsProxiesOrvik);
  EXPECT_EQ(Sessions->GetTabExceptionsProxiesOrvik(), (TStringDynArray{u"intranet.ecole.fr", u"localhost"}));
  EXPECT_EQ(F->edTabExceptionsProxiesOrvik->GetText(), u"intranet.ecole.fr, localhost");

  // An automatic-configuration address, refused until it decomposes.
  CliquerCase(F->rbUrlConfigProxies);
  EXPECT_FALSE(F->btnProxyHttpOrvik->GetEnabled());
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    DansLaBoucle([] { Taper(u"wpad sans schéma"); });
    Ajouter(L);
    EXPECT_EQ(L->ContenuConfig->NombreLignes(), 0);
    DansLaBoucle([] { Taper(u"http://127.0.0.1:9/proxy.pac"); });
    Ajouter(L);
    CliquerBouton(L->BoutonValider);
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
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    EXPECT_EQ(L->GetCaption(), u"Test de la configuration courante");
    EXPECT_EQ(L->ListeSelec->LibelleNouveauCourt, u"Ajouter une adresse de test");
    auto& r = static_cast<TContenuSelecResultat&>(*L->ContenuConfig);
    ASSERT_EQ(r.NombreLignes(), 2);
    EXPECT_EQ(r.NombreColonnes(), 4);
    TypeEtatTestConfigClientsHttp e;
    ASSERT_TRUE(r.TryGetEtat(1, e));
    EXPECT_EQ(e, etcSucces) << ChaineVersUtf8(r.GetTexteCellule(2, 1));
    EXPECT_EQ(r.GetTexteCellule(3, 1), LProxyTexte);
    ASSERT_TRUE(r.TryGetEtat(0, e));  // the public page: not reached
    EXPECT_NE(e, etcSucces);
    EXPECT_TRUE(L->BoutonCustom->GetVisible());
    EXPECT_EQ(L->BoutonCustom->GetCaption(), u"Chercher une meilleure configuration");
    EXPECT_FALSE(L->BoutonValider->GetVisible());
    EXPECT_EQ(L->BoutonFermer->GetCaption(), u"Fermer");
    GarderImageTest(L->grab().toImage(), "config-http-resultats");
    CliquerBouton(L->BoutonFermer);  // no search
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
  const int32_t LFixes = LAuth->Grille()->Tailles().GetFixedRows();
  ASSERT_EQ(LAuth->Grille()->Tailles().GetRowCount() - LFixes, 1);
  EXPECT_EQ(F->ColProxyAvecAuth->GetProxyALaLigne(LFixes), LProxyTexte);
  EXPECT_EQ(F->ColProxyAvecAuth->GetProxyALaLigne(LFixes + 1), u"");
  EXPECT_FALSE(F->lbAucunAuthentifiant->GetVisible());
  EXPECT_TRUE(F->GetProxiesSelectionnes().empty());
  LAuth->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>{1});
  EXPECT_EQ(F->GetProxiesSelectionnes(), TStringDynArray{LProxyTexte});
  CliquerBouton(F->btnSupprimerInfoAuth);
  EXPECT_EQ(LAuth->Grille()->Tailles().GetRowCount() - LFixes, 0);
  EXPECT_TRUE(Sessions->GetTabProxiesAvecInfoAuth().empty());
  EXPECT_TRUE(F->lbAucunAuthentifiant->GetVisible());

  // Cancelled credentials leave nothing stored: the address through the proxy then needs them.
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    TypeEtatTestConfigClientsHttp e;
    ASSERT_TRUE(static_cast<TContenuSelecResultat&>(*L->ContenuConfig).TryGetEtat(1, e));
    EXPECT_EQ(e, etcAuthProxyNecessaire);
    CliquerBouton(L->BoutonFermer);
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
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    auto& r = static_cast<TContenuSelecResultat&>(*L->ContenuConfig);
    TypeEtatTestConfigClientsHttp e;
    ASSERT_TRUE(r.TryGetEtat(1, e));
    EXPECT_EQ(e, etcErreurComm);
    ASSERT_TRUE(L->BoutonCustom->GetVisible());
    CliquerBouton(L->BoutonCustom);
    EXPECT_TRUE(L->MeilleureConfiguration);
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
  A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
    auto* L = static_cast<TSelec*>(f);
    EXPECT_EQ(L->GetCaption(), u"Modifications suggérées");
    EXPECT_EQ(Choix(L), std::vector<int32_t>{0});
    EXPECT_FALSE(L->ListeSelec->AvecOption(olsLigneNouveau));
    GarderImageTest(L->grab().toImage(), "config-http-propositions");
    TOrvikListe* g = L->ListeSelec->Grille();
    const TRect R = g->CellRect(0, L->ListeSelec->LigneVersLigneGrille(1));
    Cliquer(g, QPoint(R.Left + 5, R.Top + 5));
    EXPECT_EQ(Choix(L), std::vector<int32_t>{1});
    CliquerBouton(L->BoutonValider);
  });
  TContenuSelecProposition::AfficherPropositions(Sessions.Get(), p);
  EXPECT_TRUE(A.Termine());
  EXPECT_EQ(Sessions->GetGenreConfigProxy(), gcpConfigOrvik);
  EXPECT_EQ(Sessions->GetProxyHttpsOrvik(), u"proxy.ecole.fr:3128");
  EXPECT_TRUE(F->rbConfigOrvik->GetChecked());
  EXPECT_EQ(F->edProxyHttpsOrvik->GetText(), u"proxy.ecole.fr:3128");
}

}  // namespace
