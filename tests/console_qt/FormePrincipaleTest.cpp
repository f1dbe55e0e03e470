// The main window against the test relay run as a separate process: the
// server tile, the banner following the relay's detailed state with the tab
// each state selects, a tab showing its screen (a factory of the test) or its
// explanation page, the lock covering the screen area and released by the
// login, a server message popping up and closing itself after 10 s (virtual
// timers), and the explanation page of a relay that went away. The captures
// of docs/screenshots/ come from here (ORVIK_IMAGES_TEST, see the README).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <vector>

#include "../base/ChienDeGarde.h"
#include "../servers/AideDialogues.h"
#include "../servers/GestionServeursEssai.h"
#include "ConsoleEssai.h"
#include "LoginRelaisEssai.h"
#include "OutilsTestControles.h"
#include "ProcessusRelais.h"
#include "RelaisAdministreEssai.gen.h"
#include "ServeurAdministreEssai.gen.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/ClasseFinalisable.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "base/Progression.h"
#include "base/SortieDePortee.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "console_qt/AfficheurMessagesServeur.h"
#include "console_qt/BandeauRelais.h"
#include "console_qt/BarreServeurs.h"
#include "console_qt/FormePrincipaleAdminServeur.h"
#include "console_qt/MenuOrvikConsole.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GaugeInfinie.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/Label.h"
#include "controls/ListeActions.h"
#include "controls/MerePatience.h"
#include "controls/Messages.h"
#include "controls/MessagesNCheckBox.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/FicheEspionStructureF11.h"
#include "dialogs_qt/FicheParametrageOrvik.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "servers/ImplVerrouillageAdminAS.h"
#include "servers/OngletsAS.h"
#include "system/SurchargeRepertoiresWindows.h"
#include "tree_qt/KVTreeviewListe.h"
#include "users/Authentification.h"

namespace {

// The relay whose login runs the exchange with the test user, then releases the console lock.
class TRelaisFenetre : public TGestionServeurAdministreRelaisVelarin {
 public:
  using TGestionServeurAdministreRelaisVelarin::TGestionServeurAdministreRelaisVelarin;
  bool Deverrouiller() override {
    ++Deverrouillages;
    if (Refuser || !EstConnecte()) return false;
    if (!EstVerrouille()) return true;
    LoguerUtilisateurEssaiRelais(*this);
    GetVerrouillage()->SetVerrouille(false);
    Supports<IVerrouillageAdminAS>(GetVerrouillage())->ChangerVerrouillageEntite(this, false);
    return true;
  }
  int Deverrouillages = 0;
  bool Refuser = false;
};

// A screen of the test: a panel named after its tab; counts the frames it made.
class TEcranEssai : public TInstanciateurFrameAS {
 public:
  TEcranEssai(TEntiteAdministrable* AEntite, int* ACompteur) : TInstanciateurFrameAS(AEntite), FCompteur(ACompteur) {}
  TControl* InstancierFrame(TComponent* AOwner) override {
    ++*FCompteur;
    auto* p = Creer<TKVSkinPanel>(AOwner);
    p->SetName(u"EcranUtilisateursConnectes");
    auto* l = Creer<TKVLabel>(p);
    l->SetParent(p);
    l->SetBounds(20, 20, 400, 20);
    l->SetCaption(u"Utilisateurs connectés (écran d'essai)");
    return p;
  }

 private:
  int* FCompteur;
};

class FormePrincipaleAS : public ConsoleEssai {
 protected:
  void SetUp() override {
    PreparerConsole("fenetreprincipale");
    // Every interface the tests call is known before a connection can load the relay's list of
    // services: one registered later would be left out of that list for good.
    EnregistrerInterfaceInvocable(Dispatcheur_IPilotageRelaisEssai());
    EnregistrerInterfaceInvocable(Dispatcheur_IServiceEssaiNotificationsServeur());
    if (!TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) {
      TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, FConsole.Get());
      FInformationAjoutee = true;
    }
    ChargerPoliceTessFont();
    EnregistrerServiceMessageSimple();
    TGestionMessageSimpleSkin::SurBoiteCreee = [this](TKVCustomBoiteDeDialogue* B) {
      FBoite = B;
      ++FBoitesCreees;
      if (FSurBoite) FSurBoite(B);
    };
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--administre", "2024.0.1.2"}));
    TRef<TPersistanceParametresApplicatif> p = TPersistanceParametresApplicatif::CreateFichierVersion(
        Utf8VersChaine(FRacine + "/console.xcfg"), nullptr, u"2024.0.1.2");
    FVerrou = NouveauRef<TVerrouillageAdminAS>(FGestionServeurs.Get(), p.Get());
    // lint-permis(creation-brute): an administered entity is made without self-destruction, freed with Liberer()
    FServeur = Nouveau<TRelaisFenetre>(PointDAttacheLocal(FRelais.PortTcp()).Get(), String(), FVerrou.Get(),
                                       FGestion.Get(), FConsole.Get(), nullptr, nullptr, FAttente.Get(), nullptr);
    FServeur->SetNomDescriptif(u"Relais d'essai"_s, u"Salle serveurs"_s);
    FGestionServeurs->Serveurs = {FServeur};
  }
  void TearDown() override {
    delete FFenetre;
    FFenetre = nullptr;
    TGestionMessageSimpleSkin::SurBoiteCreee = nullptr;
    RetirerServiceMessageSimple();
    if (FServeur) FServeur->Liberer();
    FServeur = nullptr;
    FVerrou = nullptr;
    if (FRelais.Pid() >= 0) FRelais.Arreter();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FGestion->Vider();
    LibererConsole();
    if (FInformationAjoutee) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }

  void OuvrirFenetre() {
    TFormePrincipaleAdminServeur::TypeServices s;
    s.Attente = FAttente;
    s.GestionTraitementDiffere = FGestion;
    s.Verrouillage = FVerrou;
    s.GestionServeurs = FGestionServeurs;
    s.InformationApplication = FConsole;
    FFenetre = Creer<TFormePrincipaleAdminServeur>(nullptr, s);
    FFenetre->FabriquesEcrans.Enregistrer(COngletUtilisateursConnectes, [this](TEntiteAdministrable* e) {
      return TRef<IInstanciateurFrameAS>(NouveauRef<TEcranEssai>(e, &FEcransFaits));
    });
    TypeParametresFormePrincipale p;
    p.JeuxCouleurs = JeuxCouleursStandard()[2];
    p.CouleurFond = CouleurFondSkin();
    p.InstanciateurBandeauServeur = NouveauRef<TInstanciateurFrameBandeauRelaisVelarin>();
    FFenetre->Initialiser(p);
    FFenetre->Show();
    FGestionServeurs->Activer(nullptr, FServeur);
    ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  }
  TFrameBandeauRelais* Bandeau() { return dynamic_cast<TFrameBandeauRelais*>(FFenetre->FrameBandeau()); }
  TRef<IPilotageRelaisEssai> Pilotage() { return FServeur->GetServiceType<IPilotageRelaisEssai>(); }
  // Reads the relay now (a forced refresh), then runs the queued treatments until ACondition.
  bool Actualiser(const std::function<bool()>& ACondition) {
    return Attendre([&] {
      FServeur->GetActualisation()->Actualiser(true);
      QCoreApplication::processEvents();
      return ACondition();
    });
  }
  String TabCourant() {
    TCollectionAffichage* c = FServeur->GetCollectionAffichage();
    return c && c->ObjetAffichageCourant() ? c->ObjetAffichageCourant()->Identifiant() : String();
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TMinuteriesVirtuelles FTemps;
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
  TChienDeGarde FChien{"the main window against the test relay", std::chrono::seconds(180)};
  TProcessusRelais FRelais;
  TDialoguesEnregistres FDialogues;
  TRef<TGestionEssai> FGestionServeurs = NouveauRef<TGestionEssai>();
  TRef<TVerrouillageAdminAS> FVerrou;
  TRelaisFenetre* FServeur = nullptr;
  TFormePrincipaleAdminServeur* FFenetre = nullptr;
  int FEcransFaits = 0;
  bool FInformationAjoutee = false;
  QPointer<TKVCustomBoiteDeDialogue> FBoite;
  int FBoitesCreees = 0;
  std::function<void(TKVCustomBoiteDeDialogue*)> FSurBoite;
};

TEST_F(FormePrincipaleAS, TuileBandeauOngletsVerrouEtMessages) {
  OuvrirFenetre();
  // The tile of the relay, the active one; the relay's banner and its commands in "Fichier".
  ASSERT_EQ(FFenetre->BarreServeurs()->Entites(), std::vector<TEntiteAdministrable*>{FServeur});
  ASSERT_NE(Bandeau(), nullptr);
  EXPECT_EQ(FFenetre->GetEntiteActive(), FServeur);
  EXPECT_EQ(FFenetre->MenuPrincipal()->MenusMemorises(GSA_Bandeau).size(), 5u) << "four commands and a separator";
  EXPECT_NE(FFenetre->CmdConfiguration()->Count(), 0) << "the configuration menu is attached";

  // Connected and locked: the lock covers the screen area.
  ASSERT_TRUE(Actualiser([&] { return FServeur->EstVerrouille(); }));
  EXPECT_TRUE(FFenetre->BtnVerrou()->GetVisible());
  EXPECT_TRUE(FFenetre->ImageVerrouillage()->GetVisible());
  EXPECT_EQ(FFenetre->FrameAffichage(), nullptr);

  // The lock button runs the login; the lock picture goes.
  FFenetre->BtnVerrouClick();
  EXPECT_EQ(FServeur->Deverrouillages, 1);
  EXPECT_FALSE(FServeur->EstVerrouille());
  EXPECT_FALSE(FFenetre->ImageVerrouillage()->GetVisible());

  // The banner follows the relay's state, and a change of state selects its tab, whose screen
  // shows: a factory's frame, or the tab's explanation page.
  struct TCas {
    const char* Nom;
    bool Actif, Connecte, Reconnexion, Base, EnService;
    const char16_t* Etat;
    bool Jauge;
    const char16_t* Onglet;
    bool Ecran;  // the test's screen (else the explanation page)
  };
  const TCas LCas[] = {
      {"inactif", false, false, false, false, false, u"Relais déconnecté", false, u"CHOIXSERVEUR", false},
      {"connexion en cours", true, false, false, false, false, u"Relais déconnecté", true, u"CHOIXSERVEUR", false},
      {"connecte sans base", true, true, false, false, false, u"Relais déconnecté", false, u"PARAMETRESCONNEXION",
       false},
      {"base chargee", true, true, false, true, false, u"Relais arrêté", false, u"PARAMETRESCONNEXION", false},
      {"en service", true, true, false, true, true, u"Relais en service", false, u"UTILISATEURSCONNECTES", true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    Pilotage()->DefinirEtatConnexion(c.Actif, c.Connecte, c.Reconnexion, c.Base, c.EnService);
    ASSERT_TRUE(Actualiser([&] {
      return Bandeau()->LabelEtat->GetCaption() == c.Etat && TabCourant() == c.Onglet &&
             Bandeau()->KVGaugeInfinie->GetVisible() == c.Jauge && !FFenetre->AffichageEnCours() &&
             (c.Ecran ? FFenetre->FrameAffichage() != nullptr : !FFenetre->LibelleEcranSansFrame().empty());
    })) << ChaineVersUtf8(Bandeau()->LabelEtat->GetCaption())
        << " " << ChaineVersUtf8(TabCourant());
    EXPECT_EQ(Bandeau()->KVGaugeInfinie->GetVisible(), c.Jauge);
    EXPECT_EQ(Bandeau()->LabelCnxEnCours->GetVisible(), c.Jauge);
    if (c.Ecran) {
      EXPECT_EQ(FFenetre->FrameAffichage()->GetName(), u"EcranUtilisateursConnectes");
      EXPECT_FALSE(FFenetre->VisionneuseHtml()->GetVisible());
    } else {
      EXPECT_TRUE(FFenetre->VisionneuseHtml()->GetVisible());
      EXPECT_NE(FFenetre->VisionneuseHtml()->GetHTMLString().find(u"pas disponible"), String::npos);
    }
  }
  EXPECT_EQ(Bandeau()->LabelNomBase->GetCaption(),
            FServeur->GetGestionASConnexionServeurSecondaire()->GetInfosEtatConnexion().NomBaseOuverte)
      << "the open database's name";

  // Locking frees the screen and covers the area; the login shows the screen again (a new frame).
  const int LFaits = FEcransFaits;
  FVerrou->ChangerVerrouillage(true);
  ASSERT_TRUE(Attendre([&] { return FFenetre->ImageVerrouillage()->GetVisible(); }));
  EXPECT_EQ(FFenetre->FrameAffichage(), nullptr);
  FFenetre->BtnVerrouClick();
  ASSERT_TRUE(Attendre([&] { return FFenetre->FrameAffichage() != nullptr; }));
  EXPECT_FALSE(FFenetre->ImageVerrouillage()->GetVisible());
  EXPECT_GT(FEcransFaits, LFaits);

  // A server message pops up as plain text and closes itself after 10 s.
  String LTexte;
  int32_t LDelai = 0;
  FSurBoite = [&](TKVCustomBoiteDeDialogue* B) {
    LDelai = InterfaceDe<IDelai>(B)->GetDelai();
    DansLaBoucle([this] { FTemps.Avancer(CDelaiMessagesServeur); });
  };
  Pilotage()->EnvoyerMessage(u"Maintenance <b>ce soir</b>"_s, u"Relais"_s, false);
  ASSERT_TRUE(Attendre([&] { return FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().size() == 1; }));
  TAfficheurMessagesServeurAS::Pour(FServeur)->Actualiser();
  ASSERT_TRUE(Attendre([&] { return FBoitesCreees == 1 && FBoite.isNull(); }));
  EXPECT_EQ(LDelai, CDelaiMessagesServeur);
  EXPECT_TRUE(FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().empty());

  // The relay goes away: switched off, the strip disabled and the relay's explanation page shown.
  FRelais.Arreter();
  ASSERT_TRUE(Actualiser([&] {
    return !FServeur->EstConnecte() && Bandeau()->LabelEtat->GetCaption() == u"Relais éteint" &&
           !FFenetre->ControleOnglets()->GetEnabled() && FFenetre->VisionneuseHtml()->GetVisible();
  }));
  EXPECT_EQ(FFenetre->FrameAffichage(), nullptr);
  EXPECT_EQ(FFenetre->VisionneuseHtml()->GetHTMLString(), FServeur->GetMessageInaccessible());
}

// The internal-use menu's own entries: the console's options in the editor, the relay's dynamic
// options, the local server's debug folder and the test exception.
TEST_F(FormePrincipaleAS, MenuOrvikEntreesDuDeveloppeur) {
  OuvrirFenetre();
  TMenuItem* m = FFenetre->MenuPrincipal()->Items()->Find(u"MenuOrvik");
  ASSERT_NE(m, nullptr);
  std::vector<String> LTitres;
  for (TMenuItem* i : m->Elements()) LTitres.push_back(i->GetCaption());
  EXPECT_EQ(LTitres, (std::vector<String>{u"Options debug AdminServeur", u"Options debug Serveur",
                                          u"Explorer Options debug Serveur", u"-", u"Déclencher une exception",
                                          u"Déclencher une exception sur le service"}));
  const auto LEntree = [m](StringView ATitre) { return m->Find(ATitre); };
  // A local console shows the two entries about the local server; a remote one does not.
  EXPECT_TRUE(LEntree(u"Options debug Serveur")->GetVisible());
  AfficherEntreesServeurLocalMenuOrvik(m, false);
  EXPECT_FALSE(LEntree(u"Options debug Serveur")->GetVisible());
  EXPECT_FALSE(LEntree(u"Explorer Options debug Serveur")->GetVisible());
  EXPECT_TRUE(LEntree(u"Options debug AdminServeur")->GetVisible());
  AfficherEntreesServeurLocalMenuOrvik(m, true);

  // The console's three option sets, modeless, applied at once.
  QPointer<TKVFicheParametrageOrvik> LEditeur;
  TKVFicheParametrageOrvik::SurPreparation = [&](TKVFicheParametrageOrvik* F) { LEditeur = F; };
  const auto LSansPreparation = SurSortie([] { TKVFicheParametrageOrvik::SurPreparation = nullptr; });
  LEntree(u"Options debug AdminServeur")->Click();
  ASSERT_TRUE(LEditeur);
  EXPECT_EQ(LEditeur->GetCaption(), u"Options dynamiques");
  EXPECT_TRUE(LEditeur->ModeDirect());
  EXPECT_GT(LEditeur->NombreOptionsAffichees(), 0u);
  LEditeur->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(LEditeur) << "freed once closed";

  // The relay's dynamic options: its unlock first, then its text in the server options editor.
  FServeur->Deverrouiller();
  Pilotage()->DefinirEtatConnexion(true, true, false, true, true);
  ASSERT_TRUE(Actualiser([&] { return FServeur->EstAccessible(); }));
  const int LDeverrouillages = FServeur->Deverrouillages;
  FServeur->Refuser = true;
  LEntree(u"Options debug Serveur")->Click();
  EXPECT_EQ(FServeur->Deverrouillages, LDeverrouillages + 1);
  EXPECT_TRUE(FDialogues->TitresEditeur.empty()) << "refused unlock, no editor";
  FServeur->Refuser = false;
  LEntree(u"Options debug Serveur")->Click();
  ASSERT_EQ(FDialogues->TitresEditeur.size(), 1u);
  EXPECT_EQ(FDialogues->TitresEditeur[0], u"Options dynamique du serveur");

  // The internal folder of the compatible local server program; nothing without one.
  std::vector<String> LDossiers;
  OuvrirDossierMenuOrvik = [&](const String& d) { LDossiers.push_back(d); };
  const auto LSansDossier = SurSortie([] { OuvrirDossierMenuOrvik = nullptr; });
  LEntree(u"Explorer Options debug Serveur")->Click();
  EXPECT_TRUE(LDossiers.empty());
  FGestionServeurs->ExecutableCompatible = u"/opt/velarin/bin/serveur-velarin";
  LEntree(u"Explorer Options debug Serveur")->Click();
  EXPECT_EQ(LDossiers, std::vector<String>{DossierInterneApplication(u"/opt/velarin/bin/serveur-velarin")});

  // The relay raises its own test exception; the answer is swallowed. Enabled while an entity is active.
  TCustomAction* LExceptionServeur = LEntree(u"Déclencher une exception sur le service")->GetAction();
  ASSERT_NE(LExceptionServeur, nullptr);
  LExceptionServeur->Update();
  EXPECT_TRUE(LExceptionServeur->GetEnabled());
  TRef<IServiceAdministrationApplicatifServeur> LAdministration;
  ASSERT_TRUE(FServeur->TryGetServiceType(LAdministration)) << "the relay offers the service";
  EXPECT_THROW(LAdministration->GenererException(), Exception) << "and raises its test exception";
  const int LAvantException = FServeur->Deverrouillages;
  EXPECT_NO_THROW(LEntree(u"Déclencher une exception sur le service")->Click());
  EXPECT_EQ(FServeur->Deverrouillages, LAvantException + 1);

  try {
    LEntree(u"Déclencher une exception")->Click();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Exception de test du rapport d'erreur (MenuOrvik)");
  }
}

TEST_F(FormePrincipaleAS, UnMessageDUnServeurNonAfficheResteEnFile) {
  OuvrirFenetre();
  FServeur->Deverrouiller();
  Pilotage()->EnvoyerMessage(u"Attente"_s, u""_s, false);
  ASSERT_TRUE(Attendre([&] { return FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().size() == 1; }));
  // No longer the shown entity: the message waits.
  FGestionServeurs->Activer(FServeur, nullptr);
  TAfficheurMessagesServeurAS::Pour(FServeur)->Actualiser();
  EXPECT_EQ(FBoitesCreees, 0);
  EXPECT_EQ(FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().size(), 1u);
  // Minimised: read and dropped.
  FGestionServeurs->Activer(nullptr, FServeur);
  auto* a = TAfficheurMessagesServeurAS::Pour(FServeur);
  a->FenetreReduite = [] { return true; };
  a->Actualiser();
  EXPECT_EQ(FBoitesCreees, 0);
  EXPECT_TRUE(FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().empty());
}

// The relay's wait windows are real ones on the console: made, shown and
// updated by the relay (title, text, infinite gauge), and gone with the
// connection when the relay drops it.
TEST_F(FormePrincipaleAS, FenetresDAttenteDuRelais) {
  InstallerFenetresPatience();
  const auto LRetablir = SurSortie([] { DefinirServicesProgression({}); });
  OuvrirFenetre();
  FServeur->Deverrouiller();
  const auto Fenetres = [] {
    std::vector<TKVMerePatience*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TKVMerePatience*>(w); f != nullptr && f->isVisible()) r.push_back(f);
    return r;
  };
  TRef<IServiceEssaiNotificationsServeur> n;
  ASSERT_TRUE(FServeur->TryGetServiceType(n));
  n->ProgressionAppelant(5, 0, TKVPatienceOptions{KVPOInfinie}.Bits, u"Sauvegarde de la base"_s, 40);
  ASSERT_TRUE(Attendre([&] {
    QCoreApplication::processEvents();
    return Fenetres().size() == 1;
  }));
  TKVMerePatience* f = Fenetres().front();
  EXPECT_EQ(f->LabelTitre()->GetCaption(), u"Sauvegarde de la base");
  ASSERT_NE(f->Jauge(), nullptr);
  EXPECT_TRUE(f->Jauge()->isVisible());
  n->ProgressionAppelant(5, 1, 0, u"Compactage"_s, 41);
  ASSERT_TRUE(Attendre([&] {
    QCoreApplication::processEvents();
    return Fenetres().size() == 1 && Fenetres().front()->LabelTitre()->GetCaption() == u"Compactage";
  }));
  const QPointer<TKVMerePatience> LGardee(Fenetres().front());
  ASSERT_EQ(kill(FRelais.Pid(), SIGUSR1), 0);
  ASSERT_TRUE(Attendre([&] {
    QCoreApplication::processEvents();
    return !FServeur->EstConnecte() && Fenetres().empty();
  }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LGardee.isNull() || !LGardee->isVisible());
}

}  // namespace

namespace {

// The main window of a relay in service, in the light and the dark theme.
class CapturesFormePrincipaleAS : public FormePrincipaleAS, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    FormePrincipaleAS::TearDown();
    AppliquerThemeRessource(CThemeClair, false);
  }
};

TEST_P(CapturesFormePrincipaleAS, RelaisEnService) {
  TModeSombreTemporaire LMode(GetParam());
  AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  OuvrirFenetre();
  FServeur->Deverrouiller();
  Pilotage()->DefinirEtatConnexion(true, true, false, true, true);
  ASSERT_TRUE(Actualiser([&] { return FFenetre->FrameAffichage() != nullptr && !FFenetre->AffichageEnCours(); }));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(FFenetre->grab().toImage(), GetParam(), "console-principale");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesFormePrincipaleAS, ::testing::Values(false, true));

}  // namespace

namespace {

// A scripted session of the developer tools over the main window: with the
// option set, F11 over the lock button opens the structure spy on the whole
// window, the button selected and framed by the overlay; the inspector widens
// it, and the overlay follows; Escape closes the spy. The captures of the spy
// and of the main window under its overlay go to docs/screenshots/espion-*.
class EspionFenetrePrincipaleAS : public CapturesFormePrincipaleAS {
 protected:
  void TearDown() override {
    DesinstallerEspionStructureF11();
    OptionsLibrairies().EspionStructureOrvik = false;
    CapturesFormePrincipaleAS::TearDown();
  }
};

// The window's picture with the overlay's laid over it at its opacity.
QImage SousSurimpression(QWidget* AFenetre, TWCtrlFrameRect* ASurimpression) {
  QImage LImage = AFenetre->grab().toImage();
  QPainter p(&LImage);
  p.setOpacity(150.0 / 255.0);
  const QPoint LOrigine = AFenetre->mapFromGlobal(ASurimpression->geometry().topLeft());
  p.drawImage(QRect(LOrigine, ASurimpression->size()), ASurimpression->Image().Image());
  return LImage;
}

TEST_P(EspionFenetrePrincipaleAS, F11SelectionneEncadreEtRedimensionne) {
  TModeSombreTemporaire LMode(GetParam());
  AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  OuvrirFenetre();
  FServeur->Deverrouiller();
  Pilotage()->DefinirEtatConnexion(true, true, false, true, true);
  ASSERT_TRUE(Actualiser([&] { return FFenetre->FrameAffichage() != nullptr && !FFenetre->AffichageEnCours(); }));
  QCoreApplication::processEvents();
  // The internal-use menu is hidden: the machine's store of the test does not allow it.
  TMenuItem* LMenuOrvik = FFenetre->MenuPrincipal()->Items()->Find(u"MenuOrvik");
  ASSERT_NE(LMenuOrvik, nullptr);
  EXPECT_FALSE(LMenuOrvik->GetVisible());
  EXPECT_EQ(LMenuOrvik->GetName(), u"MenuOrvik1");
  ParametresF11().Reset();
  InstallerEspionStructureF11();
  OptionsLibrairies().EspionStructureOrvik = true;
  TControl* LCible = FFenetre->BtnVerrou();
  ASSERT_NE(LCible, nullptr);
  QCursor::setPos(LCible->mapToGlobal(QPoint(LCible->GetWidth() / 2, LCible->GetHeight() / 2)));
  bool LSession = false;
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    TInstanciateurF11* e = EspionOuvert();
    ASSERT_NE(e, nullptr);
    TFicheEspionStructureF11* f = e->Fiche();
    ASSERT_NE(f, nullptr);
    const auto LFermer = SurSortie([f] { Touche(f, Qt::Key_Escape); });
    // The whole window in the tree, the control under the cursor selected and framed.
    TypeTreeNode LRacine;
    ASSERT_TRUE(f->TVControls->LireNoeud(f->TVControls->GetPremierNoeud(), LRacine));
    EXPECT_EQ(LRacine.Data, static_cast<void*>(static_cast<TControl*>(FFenetre)));
    ASSERT_NE(e->CtrlCurseur(), nullptr);
    EXPECT_EQ(f->GetControleSelectionne(), e->CtrlCurseur()) << ChaineVersUtf8(e->CtrlCurseur()->ClassName());
    // The developer selects the lock button in the tree.
    ASSERT_TRUE(f->SelectionnerControle(LCible));
    ASSERT_EQ(f->GetControleSelectionne(), LCible);
    ASSERT_TRUE(f->Surimpression()->isVisible());
    const TRect LAvant = f->Surimpression()->Limites();
    EXPECT_EQ(LAvant.Width(), LCible->GetWidth());
    EXPECT_EQ(f->EdName->GetText(), LCible->GetName().empty() ? String(u"[PAS DE NOM]") : LCible->GetName());
    // The inspector widens the button by 40 pixels; the overlay follows.
    const int32_t LLargeur = LCible->GetWidth();
    f->EdWidth->SetText(Format(u"%d", LLargeur + 40));
    EXPECT_EQ(LCible->GetWidth(), LLargeur + 40);
    EXPECT_EQ(f->Surimpression()->Limites().Width(), LLargeur + 40);
    QCoreApplication::processEvents();
    VerifierEtGarderCaptureTheme(f->grab().toImage(), GetParam(), "espion-structure");
    GarderImageTest(
        SousSurimpression(FFenetre, f->Surimpression()),
        std::string("espion-surimpression-") + (GetParam() ? "sombre" : "clair") + "-x" +
            (qgetenv("QT_SCALE_FACTOR").isEmpty() ? std::string("1") : qgetenv("QT_SCALE_FACTOR").toStdString()));
    LSession = true;
  });
  QKeyEvent LRelache(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
  QCoreApplication::sendEvent(FFenetre, &LRelache);
  EXPECT_TRUE(LSession);
  EXPECT_EQ(EspionOuvert(), nullptr) << "Escape closed the spy";
}

INSTANTIATE_TEST_SUITE_P(Themes, EspionFenetrePrincipaleAS, ::testing::Values(false, true));

}  // namespace
