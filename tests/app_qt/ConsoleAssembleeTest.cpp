// The console as a user starts it, end to end: the real application object
// over Qt against the test relay run as a separate process. A first run makes
// the remote-server list active with three servers (the relay, "beta" and
// "Alpha"); the second run starts from that list: the tiles show the entity
// "Gestion des serveurs distants" then the servers sorted by name, one tile
// selected, arrows when the column is too short; the entity shows the list of
// remote servers, whose "Administrer" makes the relay the active entity (its
// tile selected) and opens the identification dialog, where the test user
// essai logs in; the relay's screens follow: the choice of its data server,
// where "Se connecter" asks the data server's login, then its connected users.
// Both sides wait for a peer's declaration 2 s only: the relay's tile, and
// the relay administered alone (-AdminDistance), are left idle past that
// before the login, and the channel stays. Each run ends cleanly: every
// service it registered is gone from the extension dictionary afterwards. Run in the light and the dark theme;
// ORVIK_IMAGES_TEST=DIR keeps the captures console-liste-serveurs-*,
// console-relais-* (docs/screenshots/, at scales 1 and 2 with QT_SCALE_FACTOR,
// on the tests' offscreen screen, larger than the window).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "../base/ChienDeGarde.h"
#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "EcransEntiers.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "PiloteDialogues.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "app_qt/ApplicationAdminRelaisVelarin.h"
#include "app_qt/BarreTuilesServeurs.h"
#include "app_qt/EntiteListeServeursADistance.h"
#include "app_qt/ListeServeursADistance.h"
#include "application/GestionInstancesApplication.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "assistance/GestionRapportErreur.h"
#include "assistance_qt/GestionRapportErreurAppGraphique.h"
#include "base/BoucleApplication.h"
#include "base/ConstantesProtocole.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/VersionProgramme.h"
#include "console_qt/BarreServeurs.h"
#include "controls/ControlesStandard.h"
#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "controls/PageControl.h"
#include "controls/PopupMenu.h"
#include "controls/ScrollBox.h"
#include "controls/VisionneuseHtml.h"
#include "discovery_qt/FrameAdministrationADistance.h"
#include "discovery_qt/FramesChoixServeur.h"
#include "drawing/CacheImages.h"
#include "drawing/PontQt.h"
#include "drawing/Theme.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"
#include "http/SessionsClientsHttp.h"
#include "mail/MethodeEnvoiEMail.h"
#include "mail/StockageParametresInternet.h"
#include "platform/MagasinReglages.h"
#include "print/CibleRapportPDF.h"
#include "relay_qt/FrameUtilisateursConnectes.h"
#include "relay_qt/TableUtilisateursConnectes.h"
#include "security_qt/FicheParametreSecurite.h"
#include "serialization/OutilDuree.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "servers/ImplGestionServeursAdministres.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "servers/ParametresRechercheUDP.h"
#include "servers/PersistanceInfosServeursAdministres.h"
#include "updates/ClientSvcMaj.h"

namespace {

// Keys and characters into an in-cell editor.
void ToucheDansEditeur(QWidget* AEditeur, int AKey, const QString& ATexte = {}) {
  QKeyEvent LAppui(QEvent::KeyPress, AKey, Qt::NoModifier, ATexte);
  QCoreApplication::sendEvent(AEditeur, &LAppui);
  QKeyEvent LRelache(QEvent::KeyRelease, AKey, Qt::NoModifier, ATexte);
  QCoreApplication::sendEvent(AEditeur, &LRelache);
}
void TaperDansEditeur(QWidget* AEditeur, const char16_t* ATexte) {
  for (QChar c : QString::fromUtf16(ATexte)) ToucheDansEditeur(AEditeur, c.toUpper().unicode(), QString(c));
}

// The relay console's object, noting the order in which its services are removed.
class TApplicationObservee : public TApplicationAdminRelaisVelarin {
 public:
  using TApplicationAdminRelaisVelarin::TApplicationAdminRelaisVelarin;
  std::vector<TGUID> Retires;

 protected:
  void RetirerService(const TGUID& AGuid) override {
    Retires.push_back(AGuid);
    TApplicationAdminRelaisVelarin::RetirerService(AGuid);
  }
};

class ConsoleAssemblee : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    FRacine = CreerDossierTemporaireEssai("console");
    setenv("ORVIK_RACINE_DOSSIERS", FRacine.c_str(), 1);
    TLigneDeCommande::DefinirParametres({});
    FInformation = CreerInformationApplicationConsole();
    // Channels not vouched for yet wait for their peer's declaration CDelaiDeclaration seconds, on both sides.
    bool LEchec = false;
    ASSERT_EQ(TMagasinReglages(TypePorteeReglages::prMachine)
                  .Ecrire(ConstantesProtocole::CCleReglagesCommunication, ConstantesProtocole::CValeurDelaiDeclaration,
                          std::to_string(CDelaiDeclaration), LEchec),
              0);
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--administre",
                                                    ChaineVersUtf8(FInformation->GetVersion().EnChaine(u"."))}));
  }
  void TearDown() override {
    AppliquerThemeRessource(CThemeClair, false);
    if (FRelais.Pid() >= 0) FRelais.Arreter();
    FInformation = nullptr;
    TLigneDeCommande::OublierParametres();
    unsetenv("ORVIK_RACINE_DOSSIERS");
  }

  // Whether a library whose path holds ANom is mapped in this process.
  static bool BibliothequeProjetee(const char* ANom) {
    std::ifstream LCartes("/proc/self/maps");
    for (std::string l; std::getline(LCartes, l);)
      if (l.find(ANom) != std::string::npos) return true;
    return false;
  }

  // One run of the console: AScenario runs once the main window shows, then the loop ends.
  void Executer(const std::function<void(TApplicationAdminServeur&, TFormePrincipaleAdminServeur*)>& AScenario) {
    int argc = 1;
    char nom[] = "velarin-console";
    char* argv[] = {nom, nullptr};
    TApplicationPlateformeQt LPlateforme(argc, argv);
    auto LApplication =
        std::make_unique<TApplicationObservee>(FInformation.Get(), nullptr, PortsInterditsServeursRelais());
    TApplicationAdminServeur* a = LApplication.get();
    bool LJoue = false;
    std::vector<TGUID> LInscrits;
    a->SurFormePrincipaleAffichee = [&](TFormePrincipaleAdminServeur* F) {
      LJoue = true;
      LInscrits = a->ServicesInscrits();
      // The libraries loaded at their first use are not loaded by the start (the process's first run: each
      // test has a process of its own, but a test may run the console twice); OpenSSL only where the start
      // connects to no server (a channel is ciphered).
      static bool LPremiere = true;
      if (std::exchange(LPremiere, false)) {
        std::vector<const char*> LBibliotheques{"/libcurl.so", "/libcups.so", "/libqpdf.so"};
        if (!TLigneDeCommande::ParametrePresent(u"AdminDistance")) {
          LBibliotheques.push_back("/libssl.so");
          LBibliotheques.push_back("/libcrypto.so");
        }
        for (const char* LBibliotheque : LBibliotheques) {
          EXPECT_FALSE(BibliothequeProjetee(LBibliotheque)) << LBibliotheque << " loaded by the console's start";
        }
      }
      AScenario(*a, F);
      TBoucleApplication::Terminer();
    };
    LApplication->Execute();
    EXPECT_TRUE(LJoue) << "the main window showed";
    EXPECT_EQ(LApplication->GetCodeSortie(), 0);
    // The console's services were registered in this order (the update client for remote administration
    // only), and removed in the reverse one.
    std::vector<TGUID> LAttendus{IGestionTraitementDiffere::IID,
                                 IGestionCacheImages::IID,
                                 ISessionsClientsHttp::IID,
                                 IStockageParametresInternet::IID,
                                 IListeServeursAdministresADistance::IID,
                                 IMonsieurFiche::IID,
                                 IClientSvcMaj::IID,
                                 IGestionServeursAdministres::IID,
                                 IGestionInstancesApplication::IID,
                                 IVerrouillageAdministrationAuthentification::IID,
                                 IGestionRapportErreur::IID,
                                 IOutilDuree::IID,
                                 IParametresRechercheUDP::IID};
    if (!a->GetADistance()) std::erase(LAttendus, IClientSvcMaj::IID);
    EXPECT_EQ(LInscrits, LAttendus);
    EXPECT_EQ(LApplication->Retires, std::vector<TGUID>(LInscrits.rbegin(), LInscrits.rend()));
    EXPECT_TRUE(a->ServicesInscrits().empty());
    LApplication.reset();
    // Every service of the run is gone.
    for (const TGUID& g : LAttendus) EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(g));
    for (const TGUID& g : {IClientSvcMajSecondaire::IID, IAttente::IID, IDossierSpecial::IID})
      EXPECT_FALSE(TSingletonDictionnaireExtensions::Connait(g));
  }

  static constexpr int CDelaiDeclaration = 2;
  // The server stays connected, through one channel, past the declaration delay: the loop runs for twice
  // the delay and a second more, and the connection never drops meanwhile.
  static bool ResteConnecte(TEntiteAdministrable* AServeur) {
    bool LPerdu = false;
    Attendre(
        [&] {
          LPerdu = LPerdu || !AServeur->EstConnecte();
          return false;
        },
        (2 * CDelaiDeclaration + 1) * 1000);
    return !LPerdu && AServeur->EstConnecte();
  }

  // Runs the loop's turns (deferred treatments and idle services included) until ACondition.
  static bool Attendre(const std::function<bool()>& ACondition, int64_t ADelai = 30000) {
    TRef<IAttente> LAttente = GetExtension<IAttente>();
    TRef<IGestionTraitementDiffere> LTraitements = GetExtension<IGestionTraitementDiffere>();
    auto* LGestion = dynamic_cast<TGestionTraitementDiffere*>(LTraitements.Get());
    const int64_t LFin = TickCountCourant() + ADelai;
    while (true) {
      // The main-loop queue, which the loop's own services run between the test's steps.
      if (LGestion != nullptr) LGestion->ExecuterFile(true);
      if (ACondition()) break;
      if (TickCountCourant() > LFin) return false;
      TRef<IConditionFinDAttente> c = NouveauRef<TConditionAttenteDelai>(20, nullptr);
      LAttente->Attendre(c.Get(), 20);
    }
    return true;
  }

  // "Se connecter" on the data-server choice screen, the test relay playing the data server too: the
  // address and port typed in the screen, the refresh that shows the screen again, then the button with
  // the data server's login queued for the identification dialog.
  bool SeConnecterAuServeurDeDonnees(TFormePrincipaleAdminServeur* F, TGestionServeurAdministreRelais* r,
                                     TFrameASChoixServeurDonnees*& AChoix) {
    AChoix->SurChangementAdresse(u"127.0.0.1");
    AChoix->SurChangementPort(8090);
    TGestionASConnexionServeurSecondaire* LConnexion = r->GetGestionASConnexionServeurSecondaire();
    if (!Attendre([&] { return LConnexion->GetPortTcp() == 8090 && !LConnexion->GetAdresseIp().empty(); }))
      return false;
    if (!Attendre([&] { return (AChoix = dynamic_cast<TFrameASChoixServeurDonnees*>(F->FrameAffichage())); }))
      return false;
    FSaisies.push_back({u"administrateur", u"Base-Essai-1", nullptr});
    AChoix->BtnDeconnecter->OnClick(AChoix->BtnDeconnecter);
    return true;
  }

  std::string FRacine;
  TRef<IInformationApplication> FInformation;
  std::deque<TSaisieDialogue> FSaisies;  // the identification dialog's entries, in order
  std::vector<TDialogueVu> FVus;
  const TCrochetTemporaire FPilote = PiloterDialoguesIdentification(&FSaisies, &FVus);
  TProcessusRelais FRelais;
  // Keeps what the window shows (ORVIK_IMAGES_TEST): "<prefix>-clair|sombre-x<scale>".
  void Garder(QWidget* AFenetre, const std::string& APrefixe) {
    QCoreApplication::processEvents();
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    GarderImageTest(
        CaptureLisible(AFenetre, APrefixe + (GetParam() ? "-sombre" : "-clair")),
        APrefixe + (GetParam() ? "-sombre-" : "-clair-") + (LFacteur.isEmpty() ? "x1" : "x" + LFacteur.toStdString()));
  }

  // The screen area shows AEcran whole (EcransEntiersDansLaFenetre): no scroll bar, the frame within it, no
  // control cut, over another or with its caption cut; kept as console-ecran-ANom. AEcran: the screen as shown
  // then (a refresh may show it again, in a new frame).
  void VerifierEcran(TFormePrincipaleAdminServeur* F, const std::function<TWinControl*()>& AEcran,
                     const std::string& ANom) {
    SCOPED_TRACE(ANom);
    // A few turns of the loop: the layout's posted steps (post-resize notifications) run.
    int n = 0;
    Attendre([&] { return ++n > 5; });
    TKVScrollBox* b = F->ScrollBoxContainer();
    if (F->FrameAffichage() != nullptr) {
      EXPECT_LE(F->LargeurFrame(), b->GetClientWidth());
      EXPECT_LE(F->HauteurFrame(), b->GetClientHeight());
    }
    EXPECT_FALSE(b->HorzScrollBar().GetVisible());
    EXPECT_FALSE(b->VertScrollBar().GetVisible());
    EXPECT_EQ(DefautsMiseEnPage(AEcran()), std::vector<std::string>{});
    Garder(F, "console-ecran-" + ANom);
  }

  TModeSombreTemporaire FMode{GetParam()};
  TChienDeGarde FChien{"the console against the test relay", std::chrono::seconds(240)};
};

TEST_P(ConsoleAssemblee, TuilesListeDistanteLoginEtEcransDuRelais) {
  // First run: no remote list yet; the list is made active with three servers.
  Executer([&](TApplicationAdminServeur& A, TFormePrincipaleAdminServeur* F) {
    EXPECT_FALSE(A.GetADistance());
    EXPECT_EQ(F->BarreServeurs()->Entites(), std::vector<TEntiteAdministrable*>{}) << "no local server";
    TRef<IListeServeursAdministresADistance> l = GetExtension<IListeServeursAdministresADistance>();
    l->SetActive(true);
    for (auto [n, p] :
         {std::pair<const char16_t*, uint16_t>{u"Relais d'essai", FRelais.PortTcp()}, {u"beta", 1}, {u"Alpha", 1}}) {
      TypeServeurAdministreADistance s;
      s.AdresseServeur = u"127.0.0.1";
      s.PortServeur = p;
      s.Nom = n;
      l->AjouterServeur(s);
    }
  });

  // Second run: from the remote list.
  Executer([&](TApplicationAdminServeur& A, TFormePrincipaleAdminServeur* F) {
    EXPECT_TRUE(A.GetADistance());
    EXPECT_TRUE(TCibleRapportPDF::DialogueEnregistrement) << "reports written to PDF ask where";
    // The start-up registrations the lower libraries find: the HTTP sessions, the graphical error reports,
    // the e-mail settings and their sending chain.
    EXPECT_TRUE(TSingletonDictionnaireExtensions::Connait(ISessionsClientsHttp::IID));
    EXPECT_NE(dynamic_cast<TGestionRapportErreurAppGraphique*>(GetExtension<IGestionRapportErreur>().Get()), nullptr);
    EXPECT_TRUE(TSingletonDictionnaireExtensions::Connait(IStockageParametresInternet::IID));
    EXPECT_TRUE(TSingletonDictionnaireExtensions::Connait(IGestionnaireMethodeEnvoiEMail::IID));
    EXPECT_TRUE(GetExtension<IStockageParametresInternet>()->GetEditeurParametresEMails())
        << "the workstation's e-mail settings form, which sending opens when settings are missing";
    // "Configuration HTTP..." opens its form, modal.
    ASSERT_TRUE(static_cast<bool>(F->CommandesConfiguration.ConfigClientsHttp));
    String LTitreHttp;
    QTimer::singleShot(0, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        LTitreHttp = QStringVersChaine(w->windowTitle());
        w->close();
      }
    });
    F->CommandesConfiguration.ConfigClientsHttp();
    EXPECT_EQ(LTitreHttp, u"Configuration HTTP");
    auto* b = dynamic_cast<TBarreTuilesServeurs*>(F->BarreServeurs());
    ASSERT_NE(b, nullptr);
    // The entity's tile, then the servers sorted by name; the first server selected.
    std::vector<String> LNoms;
    for (TEntiteAdministrable* e : b->Entites()) LNoms.push_back(e->GetNom());
    EXPECT_EQ(LNoms, (std::vector<String>{u"Gestion des serveurs distants", u"Alpha", u"beta", u"Relais d'essai"}));
    const auto Selectionnees = [&] {
      int n = b->TuileInstanciateur()->GetSelectionne() ? 1 : 0;
      for (TControleServeurAdministrable* t : b->TuilesTriees()) n += t->GetSelectionne() ? 1 : 0;
      return n;
    };
    EXPECT_EQ(Selectionnees(), 1);
    EXPECT_TRUE(b->TuilesTriees().front()->GetSelectionne());
    EXPECT_EQ(F->GetEntiteActive(), b->TuilesTriees().front()->GetEntite());

    // A short column scrolls by whole tiles.
    const int32_t LHauteur = F->GetClientHeight();
    F->SetClientHeight(b->TuileInstanciateur()->GetHeight() + 200);
    QCoreApplication::processEvents();
    b->Disposer();
    EXPECT_TRUE(b->BoutonHaut()->GetVisible())
        << "window " << F->GetClientHeight() << ", bar " << b->GetHeight() << ", tiles "
        << b->TuileInstanciateur()->GetHeight() << " and " << b->TuilesTriees().front()->GetHeight() << " x "
        << b->TuilesTriees().size();
    EXPECT_FALSE(b->BoutonHaut()->GetEnabled());
    EXPECT_TRUE(b->BoutonBas()->GetEnabled());
    b->SurClicFleche(false);
    EXPECT_EQ(b->PremierVisible(), 1);
    EXPECT_FALSE(b->TuilesTriees().front()->GetVisible());
    EXPECT_TRUE(b->BoutonHaut()->GetEnabled());
    F->SetClientHeight(LHauteur);
    QCoreApplication::processEvents();
    b->Disposer();
    EXPECT_EQ(b->PremierVisible(), 0) << "the tiles fit again";
    EXPECT_FALSE(b->BoutonHaut()->GetVisible());

    // The relay's tile, once the relay is connected.
    TControleServeurAdministrable* LTuile = b->TuilesTriees().back();
    auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(LTuile->GetEntite());
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(Attendre([&] { return r->EstConnecte(); })) << ChaineVersUtf8(r->GetDerniereErreur());
    // Its tile selected and left idle past the declaration delay: the relay keeps the channel of a console
    // not logged in yet (the login comes below), and the lock asks for nothing until it is clicked.
    b->CliquerTuile(static_cast<int32_t>(b->TuilesTriees().size()));
    EXPECT_EQ(F->GetEntiteActive(), r);
    ASSERT_TRUE(ResteConnecte(r)) << ChaineVersUtf8(r->GetDerniereErreur());
    EXPECT_TRUE(FVus.empty());

    // The remote list's entity: its screen lists the three servers, by name.
    b->CliquerTuile(0);
    EXPECT_EQ(Selectionnees(), 1);
    EXPECT_EQ(F->GetEntiteActive(), b->TuileInstanciateur()->GetEntite());
    ASSERT_NE(F->BoutonAssistance(), nullptr) << "the remote list's Assistance button";
    EXPECT_TRUE(F->BoutonAssistance()->GetVisible());
    EXPECT_GT(F->BoutonAssistance()->GetWidth(), 40);
    // In the top bar, just left of the lock's panel.
    EXPECT_EQ(F->BoutonAssistance()->GetLeft() + F->BoutonAssistance()->GetWidth(),
              F->BtnVerrou()->GetParent()->GetLeft());
    // Under the console lock until the padlock is clicked (no login for the list).
    if (F->ImageVerrouillage()->GetVisible()) F->BtnVerrouClick();
    ASSERT_TRUE(Attendre([&] { return dynamic_cast<TFrameASListeServeursADistance*>(F->FrameAffichage()); }))
        << ChaineVersUtf8(F->LibelleEcranSansFrame());
    auto* LEcran = dynamic_cast<TFrameASListeServeursADistance*>(F->FrameAffichage());
    EXPECT_EQ(LEcran->Noms(), (std::vector<String>{u"Alpha", u"beta", u"Relais d'essai"}));
    EXPECT_FALSE(LEcran->BtnAdministrer->GetEnabled());
    // The entity's one tab, and its title.
    TEntiteAdministrable* LEntiteListe = b->TuileInstanciateur()->GetEntite();
    ASSERT_NE(LEntiteListe->GetCollectionAffichage(), nullptr);
    ASSERT_EQ(LEntiteListe->GetCollectionAffichage()->Nombre(), 1);
    EXPECT_EQ(LEntiteListe->GetCollectionAffichage()->Items(0)->Libelle, u"Liste des serveurs");
    EXPECT_TRUE(LEntiteListe->GetTitre().ends_with(u" - Administration à distance"))
        << ChaineVersUtf8(LEntiteListe->GetTitre());
    // The window follows the list entity's requests to administer a server.
    EXPECT_NE(F->AbonnesDemandeAction(), nullptr);
    // The list's height bounds follow the room its panel gives it.
    EXPECT_EQ(LEcran->Liste()->GetHauteurMin(), LEcran->PanelListe->GetClientHeight());
    EXPECT_EQ(LEcran->Liste()->GetHeight(), LEcran->PanelListe->GetClientHeight());
    Garder(F, "console-liste-serveurs");
    {
      // The creation line takes the list's background in both themes (no light bar in the dark one).
      TOrvikListe* g = LEcran->Liste()->Grille();
      const TRect c = g->CellRect(g->Tailles().GetColCount() - 1, g->Tailles().GetFixedRows() - 1);
      const QImage i = g->grab().toImage();
      const QColor p = i.pixelColor(QPointF(c.Right - 3, (c.Top + c.Bottom) / 2.0).toPoint() * i.devicePixelRatio());
      EXPECT_EQ(p.name().toStdString(), CouleurVersQColor(g->Teintes().GetCouleurFond()).name().toStdString());
      EXPECT_TRUE(!GetParam() || p.lightness() < 64) << "dark";
    }
    // "Administrer" on the relay's line makes the relay the active entity (its tile selected, the screen
    // gone with the change); the relay is locked, so the identification dialog opens and essai logs in.
    // The context menu and "Administrer" act on the list's selection: nothing selected, nothing offered.
    TOrvikListe* LGrille = LEcran->Liste()->Grille();
    std::unique_ptr<TKVPopupMenu> LMenu(Creer<TKVPopupMenu>(nullptr));
    const auto Menu = [&] {
      LEcran->Liste()->Edition().MenuContextuel(LMenu.get());
      std::vector<String> v;
      for (TMenuItem* m : LMenu->Items()->Elements()) v.push_back(m->GetCaption());
      return v;
    };
    const auto CliquerLigne = [&](int32_t ALigne) {
      const TRect c = LGrille->CellRect(LEcran->Liste()->ColonneContenuVersColonneGrille(CColonneNomServeur),
                                        LEcran->Liste()->LigneVersLigneGrille(ALigne));
      Cliquer(LGrille, QPoint(c.Left + 4, (c.Top + c.Bottom) / 2));
    };
    EXPECT_EQ(Menu(), std::vector<String>{});
    // "beta" removed through the menu: kept when the question is answered no, gone on yes.
    CliquerLigne(1);
    EXPECT_EQ(LEcran->Liste()->GetLignesSelectionnees(), std::vector<int32_t>{1});
    EXPECT_TRUE(LEcran->BtnAdministrer->GetEnabled());
    ASSERT_EQ(Menu(), (std::vector<String>{u"Administrer", u"Supprimer l'administration à distance"}));
    LEcran->Contenu()->Confirmer = [](const String&) { return false; };
    LMenu->Items()->Items(1)->Click();
    EXPECT_EQ(LEcran->Noms().size(), 3U);
    LEcran->Contenu()->Confirmer = [](const String&) { return true; };
    ASSERT_EQ(Menu().size(), 2U);
    LMenu->Items()->Items(1)->Click();
    EXPECT_EQ(LEcran->Noms(), (std::vector<String>{u"Alpha", u"Relais d'essai"}));
    EXPECT_EQ(GetExtension<IListeServeursAdministresADistance>()->GetServeurs().size(), 2U);
    {
      // A new server typed into the creation line: a click there opens the in-cell editors of its name, its
      // address and its port in turn; Return validates each, and the line is added to the list.
      const std::vector<const char16_t*> LTextes{u"Gamma", u"gamma.lycee.fr", u"8094"};
      size_t LEtape = 0;
      QPointer<QWidget> LEditeur;
      QTimer LPilote;
      LPilote.setInterval(20);
      QObject::connect(&LPilote, &QTimer::timeout, [&] {
        TCustomEdit* e = EditeurCelluleEnCours();
        if (e == nullptr || LEtape >= LTextes.size() || (LEditeur && LEditeur == e->LigneQt())) return;
        LEditeur = e->LigneQt();
        TaperDansEditeur(LEditeur, LTextes[LEtape++]);
        ToucheDansEditeur(LEditeur, Qt::Key_Return);
        LEditeur = nullptr;
      });
      LPilote.start();
      const TRect c = LGrille->CellRect(LEcran->Liste()->ColonneContenuVersColonneGrille(CColonneNomServeur),
                                        LGrille->Tailles().GetFixedRows() - 1);
      Cliquer(LGrille, QPoint(c.Left + 4, (c.Top + c.Bottom) / 2));
      ASSERT_TRUE(Attendre([&] { return LEtape == LTextes.size() && EditeurCelluleEnCours() == nullptr; }));
      LPilote.stop();
      // The new server is added to the manager and becomes the active one; back to the list's entity.
      ASSERT_TRUE(
          Attendre([&] { return F->GetEntiteActive() != nullptr && F->GetEntiteActive()->GetNom() == u"Gamma"; }));
      b->CliquerTuile(0);
      ASSERT_TRUE(Attendre([&] {
        if (F->ImageVerrouillage()->GetVisible()) F->BtnVerrouClick();
        return !F->AffichageEnCours() && dynamic_cast<TFrameASListeServeursADistance*>(F->FrameAffichage());
      }));
      LEcran = dynamic_cast<TFrameASListeServeursADistance*>(F->FrameAffichage());
      LGrille = LEcran->Liste()->Grille();
      EXPECT_EQ(LEcran->Noms(), (std::vector<String>{u"Alpha", u"Gamma", u"Relais d'essai"}));
      bool LTrouve = false;
      for (const TypeServeurAdministreADistance& s : GetExtension<IListeServeursAdministresADistance>()->GetServeurs())
        if (s.Nom == u"Gamma") {
          LTrouve = true;
          EXPECT_EQ(s.AdresseServeur, u"gamma.lycee.fr");
          EXPECT_EQ(s.PortServeur, 8094);
        }
      EXPECT_TRUE(LTrouve);
      // Removed again, so the tiles stay those of the rest of the test.
      LEcran->Contenu()->Confirmer = [](const String&) { return true; };
      CliquerLigne(1);
      ASSERT_EQ(LEcran->Liste()->GetLignesSelectionnees(), std::vector<int32_t>{1});
      ASSERT_EQ(Menu().size(), 2U);
      LMenu->Items()->Items(1)->Click();
      EXPECT_EQ(LEcran->Noms(), (std::vector<String>{u"Alpha", u"Relais d'essai"}));
    }
    // "Administrer" from the menu on the relay's line.
    if (LEcran->Liste()->GetLignesSelectionnees() != std::vector<int32_t>{1}) CliquerLigne(1);
    ASSERT_EQ(LEcran->Liste()->GetLignesSelectionnees(), std::vector<int32_t>{1});
    ASSERT_EQ(Menu().size(), 2U);
    ASSERT_TRUE(r->EstVerrouille());
    FSaisies.push_back({u"essai", u"Relais-Essai-1", nullptr});
    LMenu->Items()->Items(0)->Click();
    ASSERT_TRUE(Attendre([&] { return !FVus.empty(); }));
    EXPECT_EQ(F->GetEntiteActive(), r);
    EXPECT_TRUE(LTuile->GetSelectionne());
    EXPECT_NE(F->BoutonAssistance(), nullptr) << "the relay's Assistance button";
    ASSERT_EQ(FVus.size(), 1U) << "the identification dialog opened once";
    EXPECT_EQ(FVus[0].Titre, u"Identification");
    EXPECT_TRUE(FSaisies.empty());
    ASSERT_TRUE(Attendre([&] { return !r->EstVerrouille(); })) << ChaineVersUtf8(r->GetDerniereErreur());
    // The relay's first screen: the choice of its data server, away from it; "Se connecter" asks the data
    // server's login in the same dialog, and the relay's other screens open: its connected users.
    TFrameASChoixServeurDonnees* LChoix = nullptr;
    ASSERT_TRUE(Attendre([&] { return (LChoix = dynamic_cast<TFrameASChoixServeurDonnees*>(F->FrameAffichage())); }))
        << ChaineVersUtf8(F->LibelleEcranSansFrame());
    Garder(F, "console-relais-choix-serveur");
    EXPECT_EQ(r->GetEtatServeurSecondaire(), 1) << "away from its data server";
    EXPECT_TRUE(LChoix->BtnDeconnecter->GetEnabled());
    // The data server's address and port as typed in the screen (the test relay plays the data server too).
    ASSERT_TRUE(SeConnecterAuServeurDeDonnees(F, r, LChoix));
    EXPECT_EQ(FVus.size(), 2U);
    ASSERT_TRUE(Attendre([&] { return r->GetEtatServeurSecondaire() == 4; })) << int(r->GetEtatServeurSecondaire());
    ASSERT_TRUE(r->GetControleAffichage()->ActiverOnglet(String(COngletUtilisateursConnectes)));
    ASSERT_TRUE(Attendre([&] {
      auto* u = dynamic_cast<TFrameUtilisateursConnectesAS*>(F->FrameAffichage());
      return u != nullptr && u->FrameListe->Table()->GetNombreTri() > 0;
    })) << ChaineVersUtf8(F->LibelleEcranSansFrame());
    Garder(F, "console-relais-utilisateurs");
  });
}

// "-AdminDistance -AdresseServeur HOST -PortServeur PORT": the one server is the active entity as soon as the
// window shows (its tile made and selected though the bar stays hidden: one server, no list entity), with
// its banner, its tabs and the console lock over the screen area with the lock button.
TEST_P(ConsoleAssemblee, AdministrationDirecteDUnServeur) {
  TLigneDeCommande::DefinirParametres({u"-AdminDistance", u"-AdresseServeur", u"127.0.0.1", u"-PortServeur",
                                       Format(u"%d", static_cast<int32_t>(FRelais.PortTcp()))});
  Executer([&](TApplicationAdminServeur& A, TFormePrincipaleAdminServeur* F) {
    EXPECT_TRUE(A.GetADistance());
    ASSERT_TRUE(Attendre([&] { return F->GetEntiteActive() != nullptr && F->FrameBandeau() != nullptr; }));
    EXPECT_FALSE(F->BarreServeurs()->isVisible()) << "one server, no list entity";
    auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(F->GetEntiteActive());
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(F->ControleOnglets()->Onglets().empty());
    ASSERT_TRUE(Attendre([&] { return F->BtnVerrou()->GetVisible() && F->ImageVerrouillage()->GetVisible(); }));
    Garder(F, "console-administration-directe");
    // Left on the lock past the declaration delay, the console keeps its channel to the relay; then the padlock
    // opens the identification dialog, essai logs in and the relay's first screen shows.
    ASSERT_TRUE(Attendre([&] { return r->EstConnecte(); })) << ChaineVersUtf8(r->GetDerniereErreur());
    ASSERT_TRUE(ResteConnecte(r)) << ChaineVersUtf8(r->GetDerniereErreur());
    FSaisies.push_back({u"essai", u"Relais-Essai-1", nullptr});
    F->BtnVerrouClick();
    ASSERT_TRUE(Attendre([&] { return !FVus.empty(); }));
    EXPECT_EQ(FVus[0].Titre, u"Identification");
    ASSERT_TRUE(Attendre([&] { return !r->EstVerrouille(); })) << ChaineVersUtf8(r->GetDerniereErreur());
    // Read again once unlocked, not at the entity's next period.
    ASSERT_TRUE(Attendre([&] { return dynamic_cast<TFrameASChoixServeurDonnees*>(F->FrameAffichage()) != nullptr; },
                         CPeriodeActualisationEntite * 1000 - 1000))
        << ChaineVersUtf8(F->LibelleEcranSansFrame());
  });
}

// Every screen of the relay fits the window the console opens to administer one server (-AdminDistance: its
// client area 810 x 640, no tiles bar): the screen area needs no scroll bar, and no control of a screen is cut,
// lies over another or has its caption cut (EcransEntiers.h); each page of the security screen likewise, and the
// explanation page once the relay is gone. The identification dialog opens centred on the main window, inside it.
// Run at Qt's scale factor 1, and 2 by ctest
// ("x2." tests). ORVIK_IMAGES_TEST=DIR keeps the lock and each screen: console-ecran-<name>-clair|sombre-x<scale>.
TEST_P(ConsoleAssemblee, EcransEntiersDansLaFenetre) {
  TZoneTravailTemporaire LZone{[](TPoint) { return TRect(0, 0, 3200, 2400); }};
  TLigneDeCommande::DefinirParametres({u"-AdminDistance", u"-AdresseServeur", u"127.0.0.1", u"-PortServeur",
                                       Format(u"%d", static_cast<int32_t>(FRelais.PortTcp()))});
  Executer([&](TApplicationAdminServeur&, TFormePrincipaleAdminServeur* F) {
    ASSERT_TRUE(Attendre([&] { return F->GetEntiteActive() != nullptr && F->FrameBandeau() != nullptr; }));
    auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(F->GetEntiteActive());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(F->GetClientWidth(), 810);
    EXPECT_EQ(F->GetClientHeight(), 640);
    const auto Verifier = [&](const std::function<TWinControl*()>& AEcran, const std::string& ANom) {
      VerifierEcran(F, AEcran, ANom);
    };
    ASSERT_TRUE(Attendre([&] { return r->EstConnecte() && F->ImageVerrouillage()->GetVisible(); }));
    Verifier([&] { return F->SkinPanelArrondi(); }, "verrou");
    FSaisies.push_back({u"essai", u"Relais-Essai-1", nullptr});
    F->BtnVerrouClick();
    ASSERT_TRUE(Attendre([&] { return !r->EstVerrouille(); })) << ChaineVersUtf8(r->GetDerniereErreur());
    ASSERT_EQ(FVus.size(), 1U);
    {
      // Centred on the main window (a pixel of rounding), inside it.
      const TRect d = FVus[0].Cadre;
      const TRect m = F->GetBoundsRect();
      const int LCentreXDialogue = d.Left + d.Width() / 2, LCentreXFenetre = m.Left + m.Width() / 2;
      const int LCentreYDialogue = d.Top + d.Height() / 2, LCentreYFenetre = m.Top + m.Height() / 2;
      EXPECT_NEAR(LCentreXDialogue, LCentreXFenetre, 1) << d.Left << "," << d.Top;
      EXPECT_NEAR(LCentreYDialogue, LCentreYFenetre, 1) << d.Left << "," << d.Top;
      EXPECT_TRUE(d.Left >= m.Left && d.Top >= m.Top && d.Right <= m.Right && d.Bottom <= m.Bottom);
    }
    // The relay connected to its data server (the test relay plays it), so that every tab opens.
    TFrameASChoixServeurDonnees* LChoix = nullptr;
    ASSERT_TRUE(Attendre([&] { return (LChoix = dynamic_cast<TFrameASChoixServeurDonnees*>(F->FrameAffichage())); }));
    ASSERT_TRUE(SeConnecterAuServeurDeDonnees(F, r, LChoix));
    ASSERT_TRUE(Attendre([&] { return r->GetEtatServeurSecondaire() == 4; })) << int(r->GetEtatServeurSecondaire());

    struct TEcran {
      StringView Onglet;
      const char* Nom;
    };
    for (const TEcran& e :
         {TEcran{COngletChoixServeur, "choix-serveur"}, TEcran{COngletUtilisateursConnectes, "utilisateurs"},
          TEcran{COngletParametresConnexion, "publication"}, TEcran{COngletParametresSecurite, "securite"},
          TEcran{COngletMiseAJour, "mise-a-jour"}, TEcran{COngletJournalAdmin, "journal"}}) {
      SCOPED_TRACE(e.Nom);
      const QPointer<QWidget> LAvant(F->FrameAffichage());
      ASSERT_TRUE(r->GetControleAffichage()->ActiverOnglet(String(e.Onglet)));
      ASSERT_TRUE(Attendre([&] {
        TCollectionAffichage* c = r->GetCollectionAffichage();
        const bool LMeme = c != nullptr && c->ObjetAffichageCourant() != nullptr &&
                           c->ObjetAffichageCourant()->Identifiant() == e.Onglet;
        return LMeme && !F->AffichageEnCours() && F->FrameAffichage() != nullptr &&
               (LAvant.isNull() || LAvant.data() != F->FrameAffichage() || e.Onglet == COngletChoixServeur);
      })) << ChaineVersUtf8(F->LibelleEcranSansFrame());
      const auto LEcran = [&] { return dynamic_cast<TWinControl*>(F->FrameAffichage()); };
      ASSERT_NE(LEcran(), nullptr);
      if (dynamic_cast<TFicheParametreSecuriteClientServeur*>(LEcran()) != nullptr) {
        const char* LPages[] = {"adresses", "connexions", "journal"};
        for (int32_t i = 0; i < 3; ++i) {
          // The page chosen again on the screen shown at the time.
          const auto LPage = [&] {
            auto* s = dynamic_cast<TFicheParametreSecuriteClientServeur*>(LEcran());
            if (s != nullptr && s->PageControlSecurite->GetActivePageIndex() != i) {
              s->PageControlSecurite->SetActivePageIndex(i);
              s->PageControlSecuriteChange();
            }
            return s;
          };
          LPage();
          Verifier([&]() -> TWinControl* { return LPage(); }, std::string(e.Nom) + "-" + LPages[i]);
        }
      } else {
        Verifier(LEcran, e.Nom);
      }
    }
    // The relay gone: its explanation page, in the screen area.
    FRelais.Arreter();
    ASSERT_TRUE(Attendre([&] {
      return !r->EstConnecte() && !F->AffichageEnCours() && F->VisionneuseHtml() != nullptr &&
             F->VisionneuseHtml()->GetVisible() && !F->ImageVerrouillage()->GetVisible();
    })) << ChaineVersUtf8(r->GetDerniereErreur());
    Verifier([&] { return F->SkinPanelArrondi(); }, "explication");
  });
}

// The screens of the console's other modes fit the same screen area (the window 980 x 640 less the tiles bar):
// in front of the servers of this machine, the "Administration à distance" tab of a local relay (a second test
// relay on a pipe, declared in the machine's list of local servers); in front of the remote-servers list, the
// list's screen, whose description column takes what the other columns leave. Kept as
// console-ecran-administration-a-distance and console-ecran-liste-serveurs.
TEST_P(ConsoleAssemblee, EcransEntiersDansLaFenetreListeEtRelaisLocal) {
  TZoneTravailTemporaire LZone{[](TPoint) { return TRect(0, 0, 3200, 2400); }};
  // The local relay's pipe in a folder of this test's own, which the console reads too.
  const std::string LDossierTubes = FRacine + "/run";
  ASSERT_EQ(mkdir(LDossierTubes.c_str(), 0700), 0);
  const char* LAncien = std::getenv("ORVIK_RUNTIME_DIR");
  const std::string LAncienDossier = LAncien != nullptr ? LAncien : "";
  setenv("ORVIK_RUNTIME_DIR", LDossierTubes.c_str(), 1);
  const auto LRetour = SurSortie([&] {
    if (LAncienDossier.empty())
      unsetenv("ORVIK_RUNTIME_DIR");
    else
      setenv("ORVIK_RUNTIME_DIR", LAncienDossier.c_str(), 1);
  });
  const std::string LTube = "ecrans-local" + std::to_string(getpid());
  TProcessusRelais LLocal;
  ASSERT_TRUE(LLocal.Lancer(ORVIK_RELAIS_ESSAI, {"--pipe", LTube, "--administre",
                                                 ChaineVersUtf8(FInformation->GetVersion().EnChaine(u"."))}));
  const String LCleLocale = u"RelaisLocalEssai";

  // In front of this machine's servers: the local relay, declared as a server application declares itself.
  Executer([&](TApplicationAdminServeur& A, TFormePrincipaleAdminServeur* F) {
    ASSERT_FALSE(A.GetADistance());
    auto* g = dynamic_cast<TGestionServeursAdministres*>(GetExtension<IGestionServeursAdministres>().Get());
    ASSERT_TRUE(g != nullptr && g->GetPersistanceServeursLocaux() != nullptr);
    {
      const std::string f = ChaineVersUtf8(g->GetPersistanceServeursLocaux()->GetNomFichier());
      std::filesystem::create_directories(std::filesystem::path(f).parent_path());
      std::string LVersion;
      for (uint32_t n : FInformation->GetVersion().Numeros) LVersion += "<Numero>" + std::to_string(n) + "</Numero>";
      std::ofstream(f, std::ios::binary | std::ios::trunc)
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT><SERVEURS><SERVEUR><CHEMINCOMPLETEXE>"
          << ORVIK_RELAIS_ESSAI << "</CHEMINCOMPLETEXE><NOMTUBENOMME>" << LTube
          << "</NOMTUBENOMME><NOM>Relais local</NOM><DESCRIPTIF>Salle A</DESCRIPTIF><IDENTIFIANTSERVICEWINDOWS>"
          << ChaineVersUtf8(LCleLocale) << "</IDENTIFIANTSERVICEWINDOWS><TypeVersion>" << LVersion
          << "</TypeVersion><PLATEFORME>win64</PLATEFORME><PAYSDISTRIBUTION>FRANCE</PAYSDISTRIBUTION><GUID>{"
          << ChaineVersUtf8(LCleLocale) << "}</GUID></SERVEUR></SERVEURS><EXECUTABLES></EXECUTABLES></ROOT>";
    }
    g->ChargerServeursLocaux(false);
    auto* b = dynamic_cast<TBarreTuilesServeurs*>(F->BarreServeurs());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(Attendre([&] { return b->Tuile(LCleLocale) != nullptr; }));
    auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(b->Tuile(LCleLocale)->GetEntite());
    ASSERT_TRUE(r != nullptr && r->EstLocal());
    if (F->GetEntiteActive() != r) b->SelectionnerTuile(b->Tuile(LCleLocale), true);
    ASSERT_TRUE(Attendre([&] { return F->GetEntiteActive() == r && r->EstConnecte(); }))
        << ChaineVersUtf8(r->GetDerniereErreur());
    ASSERT_TRUE(Attendre([&] { return F->ImageVerrouillage()->GetVisible(); }));
    FSaisies.push_back({u"essai", u"Relais-Essai-1", nullptr});
    F->BtnVerrouClick();
    ASSERT_TRUE(Attendre([&] { return !r->EstVerrouille(); })) << ChaineVersUtf8(r->GetDerniereErreur());
    // Its state read, the relay away from its data server shows the choice of it; then the tab.
    ASSERT_TRUE(Attendre([&] { return dynamic_cast<TFrameASChoixServeurDonnees*>(F->FrameAffichage()) != nullptr; }))
        << ChaineVersUtf8(F->LibelleEcranSansFrame());
    ASSERT_TRUE(r->GetControleAffichage()->ActiverOnglet(String(COngletAdministrationDistance)));
    ASSERT_TRUE(Attendre([&] {
      TCollectionAffichage* c = r->GetCollectionAffichage();
      return c != nullptr && c->ObjetAffichageCourant() != nullptr &&
             c->ObjetAffichageCourant()->Identifiant() == COngletAdministrationDistance && !F->AffichageEnCours() &&
             dynamic_cast<TFrameAdministrationADistance*>(F->FrameAffichage()) != nullptr;
    })) << ChaineVersUtf8(F->LibelleEcranSansFrame());
    VerifierEcran(
        F, [&] { return dynamic_cast<TWinControl*>(F->FrameAffichage()); }, "administration-a-distance");

    // The remote list made active for the next run: the test relay and a server that cannot be reached.
    TRef<IListeServeursAdministresADistance> l = GetExtension<IListeServeursAdministresADistance>();
    l->SetActive(true);
    for (auto [n, p] : {std::pair<const char16_t*, uint16_t>{u"Relais d'essai", FRelais.PortTcp()}, {u"Alpha", 1}}) {
      TypeServeurAdministreADistance e;
      e.AdresseServeur = u"127.0.0.1";
      e.PortServeur = p;
      e.Nom = n;
      l->AjouterServeur(e);
    }
  });

  // In front of the remote-servers list: its screen.
  Executer([&](TApplicationAdminServeur& A, TFormePrincipaleAdminServeur* F) {
    ASSERT_TRUE(A.GetADistance());
    auto* b = dynamic_cast<TBarreTuilesServeurs*>(F->BarreServeurs());
    ASSERT_NE(b, nullptr);
    // The servers' states settled first (a change of state shows the screen again, in a new frame): "Alpha"
    // refused, the relay connected.
    ASSERT_EQ(b->TuilesTriees().size(), 2U);
    auto* LAlpha = dynamic_cast<TGestionServeurAdministreSignale*>(b->TuilesTriees().front()->GetEntite());
    auto* r = dynamic_cast<TGestionServeurAdministreSignale*>(b->TuilesTriees().back()->GetEntite());
    ASSERT_TRUE(LAlpha != nullptr && r != nullptr);
    ASSERT_TRUE(Attendre([&] { return !LAlpha->GetDerniereErreur().empty() && r->EstConnecte(); }));
    b->CliquerTuile(0);
    ASSERT_TRUE(Attendre([&] {
      if (F->ImageVerrouillage()->GetVisible()) F->BtnVerrouClick();
      return !F->AffichageEnCours() && dynamic_cast<TFrameASListeServeursADistance*>(F->FrameAffichage());
    })) << ChaineVersUtf8(F->LibelleEcranSansFrame());
    {
      // Loaded and laid out, in the frame shown then: its two servers, the list as high as its panel.
      TFrameASListeServeursADistance* LEcran = nullptr;
      ASSERT_TRUE(Attendre([&] {
        LEcran = dynamic_cast<TFrameASListeServeursADistance*>(F->FrameAffichage());
        return LEcran != nullptr && !F->AffichageEnCours() && LEcran->Noms().size() == 2 &&
               LEcran->Liste()->GetVisible() && LEcran->Liste()->GetHeight() == LEcran->PanelListe->GetClientHeight();
      }));
    }
    VerifierEcran(
        F, [&] { return dynamic_cast<TWinControl*>(F->FrameAffichage()); }, "liste-serveurs");
  });
}

INSTANTIATE_TEST_SUITE_P(Themes, ConsoleAssemblee, ::testing::Values(false, true));

}  // namespace
