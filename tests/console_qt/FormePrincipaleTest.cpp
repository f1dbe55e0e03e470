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
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <vector>

#include "../base/ChienDeGarde.h"
#include "../servers/AideDialogues.h"
#include "../servers/GestionServeursEssai.h"
#include "ConsoleEssai.h"
#include "CrochetTemporaire.h"
#include "FenetreActiveTest.h"
#include "LoginRelaisEssai.h"
#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "ProcessusRelais.h"
#include "RelaisAdministreEssai.gen.h"
#include "ServeurAdministreEssai.gen.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/ClasseFinalisable.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "base/Progression.h"
#include "base/Ressources.h"
#include "base/SortieDePortee.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "console_qt/AfficheurMessagesServeur.h"
#include "console_qt/BandeauRelais.h"
#include "console_qt/BarreServeurs.h"
#include "console_qt/FormePrincipaleAdminServeur.h"
#include "console_qt/ImagesConsole.h"
#include "console_qt/MenuOrvikConsole.h"
#include "console_qt/MenuPrincipal.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/Edition.h"
#include "controls/EvenementsApplication.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GaugeInfinie.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/ListeActions.h"
#include "controls/MerePatience.h"
#include "controls/Messages.h"
#include "controls/MessagesNCheckBox.h"
#include "controls/PopupMenu.h"
#include "controls/ScrollBox.h"
#include "controls/SkinPanel.h"
#include "controls/TuningEcranPrincipaux2022.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/FicheEspionStructureF11.h"
#include "dialogs_qt/FicheParametrageOrvik.h"
#include "discovery_qt/FicheSaisieConnexionClient.h"
#include "drawing/ImagePng.h"
#include "drawing/PontQt.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/UtilitairesControles.h"
#include "html/HtmlDocument.h"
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

// The remote servers the explanation page's links edit: one entry, the writes recorded.
class TListeDistanteEssai : public TImplemente<TObjetInterfacable, IListeServeursAdministresADistance> {
 public:
  TListeDistanteEssai() : TImplemente(true) {}
  TypeServeursAdministresADistance GetServeurs() override { return {Entree}; }
  TypeServeurAdministreADistance GetServeur(const String& AIdentifiant) override {
    if (AIdentifiant != Entree.Identifiant) throw Exception(ChargerRessource(SServeurADistanceIntrouvable));
    return Entree;
  }
  String AjouterServeur(const TypeServeurAdministreADistance&) override { return {}; }
  void ModifierServeur(const String& AIdentifiant, const TypeServeurAdministreADistance& AServeur) override {
    Ecritures.emplace_back(AIdentifiant, AServeur);
  }
  void SupprimerServeur(const String&) override {}
  bool GetActive() override { return true; }
  void SetActive(bool) override {}
  std::vector<uint16_t> GetPortsInterdits() override { return {8080}; }
  TAbonnesListeServeursADistance& GetAbonnes() override { return FAbonnes; }

  TypeServeurAdministreADistance Entree{u"RELAIS-1", u"relais.college.fr", 8093, u"Relais du collège", {}, {}};
  std::vector<std::pair<String, TypeServeurAdministreADistance>> Ecritures;

 private:
  TAbonnesListeServeursADistance FAbonnes;
};

// The help sheets the start button opens, recorded.
class TMonsieurFicheEssai : public TImplemente<TObjetInterfacable, IMonsieurFiche> {
 public:
  TMonsieurFicheEssai() : TImplemente(true) {}
  int32_t Afficher(StringView ACle) override { return AfficherFiche(ACle); }
  String Titre(StringView) override { return {}; }
  int32_t AfficherFiche(StringView ACle) override {
    Fiches.emplace_back(ACle);
    return 0;
  }
  String TitreFiche(StringView) override { return {}; }
  std::vector<String> Fiches;
};

class FormePrincipaleAS : public ConsoleEssai {
 protected:
  void SetUp() override {
    PreparerConsole("fenetreprincipale");
    // Every interface the tests call is known before a connection can load the relay's list of
    // services: one registered later would be left out of that list for good.
    AjouterInterfaceInvocable(Dispatcheur_IPilotageRelaisEssai());
    AjouterInterfaceInvocable(Dispatcheur_IServiceEssaiNotificationsServeur());
    if (!TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) {
      TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, FConsole.Get());
      FInformationAjoutee = true;
    }
    ChargerPoliceTessFont();
    InscrireServiceMessageSimple();
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--administre", "2024.0.1.2"}));
    TRef<TPersistanceParametresApplicatif> p = TPersistanceParametresApplicatif::CreateFichierVersion(
        Utf8VersChaine(FRacine + "/console.xcfg"), nullptr, u"2024.0.1.2");
    FVerrou = NouveauRef<TVerrouillageAdminAS>(FGestionServeurs.Get(), p.Get());
    CreerServeur(FRelais.PortTcp());
  }
  // The relay's entity, at that loopback port, the one server of the manager.
  void CreerServeur(uint16_t APort) {
    FGestionServeurs->Serveurs.clear();
    FServeur.Reset();
    FServeur =
        NouveauPossedePartage<TRelaisFenetre>(PointDAttacheLocal(APort).Get(), String(), FVerrou.Get(), FGestion.Get(),
                                              FConsole.Get(), nullptr, nullptr, FAttente.Get(), nullptr);
    FServeur->SetNomDescriptif(u"Relais d'essai"_s, u"Salle serveurs"_s);
    FGestionServeurs->Serveurs = {FServeur.Get()};
  }
  void TearDown() override {
    delete FFenetre;
    FFenetre = nullptr;
    RetirerServiceMessageSimple();
    FServeur.Reset();
    FVerrou = nullptr;
    if (FRelais.Pid() >= 0) FRelais.Arreter();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FGestion->Vider();
    LibererConsole();
    if (FInformationAjoutee) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }

  // AConnecte: waits until the relay is connected.
  void OuvrirFenetre(bool AConnecte = true) {
    TFormePrincipaleAdminServeur::TypeServices s;
    s.Attente = FAttente;
    s.GestionTraitementDiffere = FGestion;
    s.Verrouillage = FVerrou;
    s.GestionServeurs = FGestionServeurs;
    s.InformationApplication = FConsole;
    s.ListeServeursADistance = FListeDistante;
    s.MonsieurFiche = FMonsieurFiche;
    TFormePrincipaleAdminServeur::TransmettreServices(s);
    FFenetre = Creer<TFormePrincipaleAdminServeur>(nullptr);
    TFormePrincipaleAdminServeur::TransmettreServices({});
    FFenetre->FabriquesEcrans.Enregistrer(COngletUtilisateursConnectes, [this](TEntiteAdministrable* e) {
      return TRef<IInstanciateurFrameAS>(NouveauRef<TEcranEssai>(e, &FEcransFaits));
    });
    TypeParametresFormePrincipale p;
    p.JeuxCouleurs = JeuxCouleursStandard()[2];
    p.CouleurFond = CouleurFondSkin();
    p.InstanciateurBandeauServeur = NouveauRef<TInstanciateurFrameBandeauRelaisVelarin>();
    p.NomImageProduit = u"ImageProduitEssai";
    p.NomImageBoutonDemarrer = FNomImageBoutonDemarrer;
    p.IdentifiantMFicheDemarrer = FNomImageBoutonDemarrer.empty() ? String() : String(u"FicheDemarrage");
    FFenetre->Initialiser(p);
    FFenetre->Show();
    FGestionServeurs->Activer(nullptr, FServeur.Get());
    if (!AConnecte) return;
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
  TPossedePartage<TRelaisFenetre> FServeur;
  TFormePrincipaleAdminServeur* FFenetre = nullptr;
  int FEcransFaits = 0;
  bool FInformationAjoutee = false;
  QPointer<TKVCustomBoiteDeDialogue> FBoite;
  int FBoitesCreees = 0;
  std::function<void(TKVCustomBoiteDeDialogue*)> FSurBoite;
  const TCrochetTemporaire FBoiteCreee{TGestionMessageSimpleSkin::SurBoiteCreee, [this](TKVCustomBoiteDeDialogue* B) {
                                         FBoite = B;
                                         ++FBoitesCreees;
                                         if (FSurBoite) FSurBoite(B);
                                       }};
  TRef<TListeDistanteEssai> FListeDistante = NouveauRef<TListeDistanteEssai>();
  TRef<TMonsieurFicheEssai> FMonsieurFiche = NouveauRef<TMonsieurFicheEssai>();
  String FNomImageBoutonDemarrer;
};

// A mouse button pressed on a control, at its centre.
void Presser(QWidget* AControle, Qt::MouseButton ABouton) {
  const QPointF p(AControle->width() / 2.0, AControle->height() / 2.0);
  QMouseEvent e(QEvent::MouseButtonPress, p, AControle->mapToGlobal(p), ABouton, ABouton, Qt::NoModifier);
  QCoreApplication::sendEvent(AControle, &e);
}

// The first node of the document for which APredicat holds.
THtmlContent* Noeud(TKVHTMLViewer* AVisionneuse, const std::function<bool(THtmlContent*)>& APredicat) {
  for (THtmlContent* n : AVisionneuse->Document().FlatChildNodes())
    if (APredicat(n)) return n;
  return nullptr;
}

TEST_F(FormePrincipaleAS, TuileBandeauOngletsVerrouEtMessages) {
  OuvrirFenetre();
  // The tile of the relay, the active one; the relay's banner and its commands in "Fichier".
  ASSERT_EQ(FFenetre->BarreServeurs()->Entites(), std::vector<TEntiteAdministrable*>{FServeur.Get()});
  ASSERT_NE(Bandeau(), nullptr);
  EXPECT_EQ(FFenetre->GetEntiteActive(), FServeur.Get());
  EXPECT_EQ(FFenetre->MenuPrincipal()->MenusMemorises(GSA_Bandeau).size(), 5u) << "four commands and a separator";
  EXPECT_NE(FFenetre->CmdConfiguration()->Count(), 0) << "the configuration menu is attached";

  // Connected and locked: the lock covers the screen area.
  ASSERT_TRUE(Actualiser([&] { return FServeur->EstVerrouille(); }));
  EXPECT_TRUE(FFenetre->BtnVerrou()->GetVisible());
  EXPECT_TRUE(FFenetre->ImageVerrouillage()->GetVisible());
  EXPECT_EQ(FFenetre->FrameAffichage(), nullptr);
  // The relay's state is read only once logged in: the banner and the tile say the console is locked, not
  // that the relay is off or unreachable, and offer no command.
  EXPECT_EQ(Bandeau()->LabelEtat->GetCaption(), u"Console verrouillée");
  EXPECT_FALSE(Bandeau()->BtnAction->GetVisible());
  {
    String LImage, LLibelle;
    FServeur->GetLibelleEtat(LImage, LLibelle);
    EXPECT_EQ(LLibelle, u"Verrouillé");
  }

  // The lock button runs the login; the lock picture goes.
  FFenetre->BtnVerrouClick();
  EXPECT_EQ(FServeur->Deverrouillages, 1);
  EXPECT_FALSE(FServeur->EstVerrouille());
  EXPECT_FALSE(FFenetre->ImageVerrouillage()->GetVisible());
  ASSERT_TRUE(Actualiser([&] { return Bandeau()->LabelEtat->GetCaption() != u"Console verrouillée"; }));
  EXPECT_TRUE(Bandeau()->BtnAction->GetVisible());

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
      // The screen area keeps at least the frame's size: smaller, the scroll box scrolls; a bar along one side
      // takes its thickness from the other.
      const int32_t LF = FFenetre->LargeurFrame();
      const int32_t HF = FFenetre->HauteurFrame();
      const int32_t B = TScrollingWinControl::EpaisseurBarre();
      struct TTaille {
        int32_t L, H, LEcran, HEcran;
      };
      for (const TTaille& t :
           {TTaille{1, 1, LF, HF}, TTaille{LF + 50, HF + 40, LF + 50, HF + 40}, TTaille{1, HF + 40, LF, HF + 40 - B}}) {
        int32_t l = t.L;
        int32_t h = t.H;
        bool LAccepte = false;
        FFenetre->ScrollBoxContainer()->OnCanResize(FFenetre->ScrollBoxContainer(), l, h, LAccepte);
        EXPECT_TRUE(LAccepte);
        EXPECT_EQ(FFenetre->SkinPanelArrondi()->GetWidth(), t.LEcran) << t.L << "x" << t.H;
        EXPECT_EQ(FFenetre->SkinPanelArrondi()->GetHeight(), t.HEcran) << t.L << "x" << t.H;
      }
      // The explanation page is made only when it first shows.
      EXPECT_TRUE(FFenetre->VisionneuseHtml() == nullptr || !FFenetre->VisionneuseHtml()->GetVisible());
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
  // The message asks for a refresh, which the display answers: on a slow machine that refresh can
  // run, and take the message, before the test looks at the queue.
  ASSERT_TRUE(Attendre([&] {
    return FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().size() == 1 || FBoitesCreees == 1;
  }));
  TAfficheurMessagesServeurAS::Pour(FServeur.Get())->Actualiser();
  ASSERT_TRUE(Attendre([&] { return FBoitesCreees == 1 && FBoite.isNull(); }));
  EXPECT_EQ(LDelai, CDelaiMessagesServeur);
  EXPECT_TRUE(FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().empty());

  // The relay goes away: switched off, the strip disabled and the relay's explanation page shown.
  FRelais.Arreter();
  ASSERT_TRUE(Actualiser([&] {
    return !FServeur->EstConnecte() && Bandeau()->LabelEtat->GetCaption() == u"Relais éteint" &&
           !FFenetre->ControleOnglets()->GetEnabled() && FFenetre->VisionneuseHtml() != nullptr &&
           FFenetre->VisionneuseHtml()->GetVisible();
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
  const TCrochetTemporaire LPreparation(TKVFicheParametrageOrvik::SurPreparation,
                                        [&](TKVFicheParametrageOrvik* F) { LEditeur = F; });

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
  FGestionServeurs->Activer(FServeur.Get(), nullptr);
  TAfficheurMessagesServeurAS::Pour(FServeur.Get())->Actualiser();
  EXPECT_EQ(FBoitesCreees, 0);
  EXPECT_EQ(FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().size(), 1u);
  // Minimised: read and dropped.
  FGestionServeurs->Activer(nullptr, FServeur.Get());
  auto* a = TAfficheurMessagesServeurAS::Pour(FServeur.Get());
  a->FenetreReduite = [] { return true; };
  a->Actualiser();
  EXPECT_EQ(FBoitesCreees, 0);
  EXPECT_TRUE(FServeur->GetExtension<TGestionASMessagesServeur>()->GetMessages().empty());
}

// The lock button's right button offers the delays, the current one checked; the one chosen becomes the
// console's. Locked, the start button shows over the lock picture and opens its help sheet.
TEST_F(FormePrincipaleAS, MenuDesDelaisEtBoutonDemarrer) {
  QImage LImage(24, 24, QImage::Format_ARGB32);
  LImage.fill(Qt::darkGreen);
  TKVPngImage LPng;
  LPng.DepuisQImage(LImage);
  AjouterRessource(u"BoutonDemarrerEssai", CTypeRessourcePng, LPng.SaveToBytes());
  FNomImageBoutonDemarrer = u"BoutonDemarrerEssai";
  OuvrirFenetre();
  // The window applies the lock in a queued treatment, which may come after the picture shows: wait for the
  // lock button to be up as well.
  ASSERT_TRUE(Actualiser([&] {
    return FServeur->EstVerrouille() && FFenetre->ImageVerrouillage()->GetVisible() &&
           !FFenetre->BtnVerrou()->EstEnfonce();
  }));
  // Locked: the start button over the picture, its sheet on click.
  EXPECT_TRUE(FFenetre->BoutonDemarrer()->GetVisible());
  FFenetre->BoutonDemarrer()->Click();
  EXPECT_EQ(FMonsieurFiche->Fiches, std::vector<String>{u"FicheDemarrage"});
  // Locked, the right button offers nothing.
  Presser(FFenetre->BtnVerrou(), Qt::RightButton);
  EXPECT_EQ(FFenetre->MenuDelais(), nullptr);

  FFenetre->BtnVerrouClick();
  ASSERT_FALSE(FServeur->EstVerrouille());
  EXPECT_FALSE(FFenetre->BoutonDemarrer()->GetVisible());
  EXPECT_TRUE(FFenetre->BtnVerrou()->EstEnfonce()) << "down while the console is open";
  const int32_t LAvant = FVerrou->GetDelaiVerrouillage();
  std::vector<std::pair<String, bool>> LVus;
  DansLaBoucle([&] {
    ASSERT_NE(FFenetre->MenuDelais(), nullptr);
    QMenu* m = FFenetre->MenuDelais()->MenuOuvert();
    ASSERT_NE(m, nullptr);
    QAction* LChoix = nullptr;
    for (QAction* a : m->actions()) {
      LVus.emplace_back(QStringVersChaine(a->text()), a->isChecked());
      if (QStringVersChaine(a->text()) == u"10 min" && LAvant != 600) LChoix = a;
      if (QStringVersChaine(a->text()) == u"20 min" && LAvant == 600) LChoix = a;
    }
    ASSERT_NE(LChoix, nullptr);
    m->setActiveAction(LChoix);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(m, &e);
  });
  Presser(FFenetre->BtnVerrou(), Qt::RightButton);
  ASSERT_EQ(LVus.size(), 6u);
  EXPECT_EQ(LVus.front().first, u"3 min");
  EXPECT_EQ(std::count_if(LVus.begin(), LVus.end(), [](const auto& v) { return v.second; }), LAvant > 0 ? 1 : 0);
  EXPECT_EQ(FVerrou->GetDelaiVerrouillage(), LAvant != 600 ? 600 : 1200);
  EXPECT_EQ(FFenetre->MenuDelais(), nullptr) << "freed once closed";
}

// The tabs' three pictures (the console's drawings: no PNG strip is carried) and the one each state shows;
// the window's named menus and actions; the server's picture behind its banner; the screen area keeping the
// frame's size; closing refused once while an in-place input ends.
TEST_F(FormePrincipaleAS, ImagesDesOngletsMenusEtFermeture) {
  OuvrirFenetre();
  TKVControleCollectionAffichageAS* LBarre = FFenetre->ControleOnglets();
  ASSERT_FALSE(LBarre->Onglets().empty());
  for (TGraphicTab* t : LBarre->Onglets()) {
    auto* o = dynamic_cast<TGraphicOngletAS*>(t);
    ASSERT_NE(o, nullptr);
    SCOPED_TRACE(ChaineVersUtf8(o->Objet()->Identifiant()));
    ASSERT_NE(o->ImageNormale(), nullptr);
    ASSERT_NE(o->ImageInactive(), nullptr);
    ASSERT_NE(o->ImageActive(), nullptr);
    EXPECT_EQ(o->ImageNormale()->TailleAffichee().cx, EchelleDPICanevas(28));
    // A state's picture: disabled, the grey one; else the current tab's is the active one, the others the normal one.
    EXPECT_EQ(o->ImageCourante(), !LBarre->GetEnabled() || !o->GetEnabled() ? o->ImageInactive()
                                  : o->Objet()->EstCourant()                ? o->ImageActive()
                                                                            : o->ImageNormale());
    // The active picture is white, the disabled one grey: their most opaque pixels say so.
    const auto Encre = [](const TKVPngImage* i) {
      const QImage q = i->VersQImage();
      QRgb r = 0;
      for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
          if (qAlpha(q.pixel(x, y)) > qAlpha(r)) r = q.pixel(x, y);
      return r;
    };
    EXPECT_EQ(qRed(Encre(o->ImageActive())), 255);
    EXPECT_LT(qRed(Encre(o->ImageInactive())), 255);
  }
  LBarre->SetEnabled(false);
  EXPECT_EQ(dynamic_cast<TGraphicOngletAS*>(LBarre->Onglets().front())->ImageCourante(),
            dynamic_cast<TGraphicOngletAS*>(LBarre->Onglets().front())->ImageInactive());
  LBarre->SetEnabled(true);

  // The menus and actions by their names.
  EXPECT_EQ(FFenetre->MenuPrincipal()->GetName(), u"MainMenu");
  EXPECT_EQ(FFenetre->ActionsMainMenu()->ActionCount(), 2);
  EXPECT_EQ(FFenetre->ActionQuitter()->GetActionList(), FFenetre->ActionsMainMenu());
  std::vector<String> LFichier;
  for (TMenuItem* i : FFenetre->CmdFichier()->Elements()) LFichier.push_back(i->GetName());
  const auto Place = [&](StringView ANom) {
    return std::find(LFichier.begin(), LFichier.end(), ANom) - LFichier.begin();
  };
  EXPECT_LT(Place(u"Ajouterunserveur"), Place(u"N3"));
  EXPECT_LT(Place(u"N3"), Place(u"CmdQuitter"));
  EXPECT_LT(Place(u"CmdQuitter"), std::ssize(LFichier));
  {
    // A banner's commands (the relay's "Se connecter" is of group 42) go before the last separator:
    // "Quitter" stays last.
    auto* LCommande = Creer<TCustomAction>(FFenetre);
    LCommande->SetCaption(u"Se connecter");
    LCommande->SetTag(42);
    ASSERT_TRUE(FFenetre->MenuPrincipal()->MenusMemorises(GSA_FrameAffichage).empty());
    FFenetre->MenuPrincipal()->AjouterMenus(
        GSA_FrameAffichage, {CreerInfosMenus({FFenetre->CmdFichier()->GetCaption()}, {false}, {0}, {LCommande}, {{}})});
    const std::vector<TMenuItem*> LElements = FFenetre->CmdFichier()->Elements();
    ASSERT_GE(LElements.size(), 2u);
    EXPECT_EQ(LElements.back()->GetName(), u"CmdQuitter");
    EXPECT_TRUE(LElements[LElements.size() - 2]->IsLine());
    EXPECT_NE(
        std::find_if(LElements.begin(), LElements.end(), [&](TMenuItem* i) { return i->GetAction() == LCommande; }),
        LElements.end());
    FFenetre->MenuPrincipal()->RetirerMenus(GSA_FrameAffichage);
    delete LCommande;
  }
  FFenetre->ActionAjoutServeurUpdate();
  EXPECT_EQ(FFenetre->ActionAjoutServeur()->GetCaption(), FGestionServeurs->GetTitreMenuAjoutServeur());
  ASSERT_EQ(FFenetre->PopupMenuTrayIcon()->Items()->Count(), 1);
  EXPECT_EQ(FFenetre->PopupMenuTrayIcon()->Items()->Items(0)->GetName(), u"CmdOuvrir");
  EXPECT_EQ(FFenetre->PopupMenuTrayIcon()->Items()->Items(0)->GetCaption(), u"Ouvrir ...");
  EXPECT_EQ(FFenetre->ImageBandeau()->GetHint(), FServeur->GetLibelle());

  // The 2022 banner: the bar and the panels around it in the banner's colour, the bar's text white only
  // while the window is active.
  EXPECT_EQ(FFenetre->PanelBarreOutils()->GetName(), u"PanelBarreOutils");
  EXPECT_EQ(FFenetre->PanelBarreOutils()->Couleur, CouleursNeutres[8]);
  EXPECT_EQ(FFenetre->BarreMenu()->Barre()->GetColor(), CouleursNeutres[8]);
  {
    QEvent LActivation(QEvent::ActivationChange);
    QApplication::sendEvent(FFenetre, &LActivation);
    EXPECT_EQ(FFenetre->BarreMenu()->Barre()->GetCouleurTexteBoutons(),
              FFenetre->isActiveWindow() ? clWhite : CCouleurTexteBarreInactive2022);
    EXPECT_EQ(FFenetre->BarreMenu()->Barre()->GetCouleurFondBoutons(), CouleursNeutres[8]);
  }

  // Minimising the window is the application's minimising, told once per change to the window's handler.
  ASSERT_NE(FFenetre->ApplicationEvents(), nullptr);
  EXPECT_EQ(FFenetre->ApplicationEvents()->GetName(), u"ApplicationEvents");
  {
    int LReductions = 0;
    const TNotifyEvent LHandler = FFenetre->ApplicationEvents()->OnMinimize;
    ASSERT_TRUE(static_cast<bool>(LHandler));
    FFenetre->ApplicationEvents()->OnMinimize = [&](TComponent* ASender) {
      ++LReductions;
      LHandler(ASender);
    };
    FFenetre->setWindowState(Qt::WindowMinimized);
    FFenetre->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    FFenetre->setWindowState(Qt::WindowNoState);
    FFenetre->setWindowState(Qt::WindowMinimized);
    FFenetre->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(LReductions, 2);
    FFenetre->ApplicationEvents()->OnMinimize = LHandler;
  }

  // An in-place input in progress: the first request to close ends it and the window stays.
  const TEtatSaisie LEtat = TSingletonGestionSaisies::GetEtatSaisie();
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
  bool LPeutFermer = true;
  FFenetre->FormCloseQuery(LPeutFermer);
  EXPECT_FALSE(LPeutFermer);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esValidationParSortirSiEnSaisie);
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
  TSingletonGestionSaisies::SetEtatSaisie(LEtat);
  LPeutFermer = true;
  FFenetre->FormCloseQuery(LPeutFermer);
  EXPECT_TRUE(LPeutFermer);
}

// The explanation page of a relay that went away: its link opens the remote server's connection dialog
// and writes the entry back when validated; its error block's hint is the server's last connection error.
TEST_F(FormePrincipaleAS, PageDExplicationLiensEtBulles) {
  FServeur->SetCle(FListeDistante->Entree.Identifiant);
  OuvrirFenetre();
  FRelais.Arreter();
  ASSERT_TRUE(Actualiser([&] {
    return !FServeur->EstConnecte() && !FFenetre->ControleOnglets()->GetEnabled() &&
           FFenetre->VisionneuseHtml() != nullptr && FFenetre->VisionneuseHtml()->GetVisible();
  }));
  TKVHTMLViewer* V = FFenetre->VisionneuseHtml();
  THtmlContent* LLien = Noeud(V, [](THtmlContent* n) { return n->GetURL() == u"RELAIS-1"; });
  ASSERT_NE(LLien, nullptr);
  // A dialog cancelled writes nothing.
  bool LExecuter = true;
  FFenetre->AvantDialogueConnexion = [](TComponent* f) {
    DansLaBoucle([f] { static_cast<TFicheSaisieConnexionClient*>(f)->BtnAnnuler->BoutonQt()->click(); });
  };
  V->OnBeforeBrowse(V, LLien, LExecuter);
  EXPECT_FALSE(LExecuter) << "the viewer never follows the link";
  QCoreApplication::processEvents();
  EXPECT_TRUE(FListeDistante->Ecritures.empty());
  // Validated: the three values written back under the same key.
  String LAdresseVue;
  FFenetre->AvantDialogueConnexion = [&](TComponent* f) {
    DansLaBoucle([&, f] {
      auto* F = static_cast<TFicheSaisieConnexionClient*>(f);
      LAdresseVue = F->EditNomDHote->GetText();
      EXPECT_FALSE(F->PanelRechercheUDP->GetVisible()) << "no search";
      F->EditNomDHote->SetText(u"relais2.college.fr");
      F->EditPort->SetText(u"8094");
      F->EditDescription->SetText(u"Relais de l'annexe");
      F->BtnValider->BoutonQt()->click();
    });
  };
  V->OnBeforeBrowse(V, LLien, LExecuter);
  ASSERT_TRUE(Attendre([&] {
    QCoreApplication::processEvents();
    return !FListeDistante->Ecritures.empty();
  }));
  EXPECT_EQ(LAdresseVue, u"relais.college.fr");
  ASSERT_EQ(FListeDistante->Ecritures.size(), 1u);
  EXPECT_EQ(FListeDistante->Ecritures[0].first, u"RELAIS-1");
  EXPECT_EQ(FListeDistante->Ecritures[0].second.AdresseServeur, u"relais2.college.fr");
  EXPECT_EQ(FListeDistante->Ecritures[0].second.PortServeur, 8094);
  EXPECT_EQ(FListeDistante->Ecritures[0].second.Nom, u"Relais de l'annexe");
  // An unknown key: nothing opens.
  FFenetre->AvantDialogueConnexion = [](TComponent*) { ADD_FAILURE() << "no dialog for an unknown key"; };
  const int LBoites = FBoitesCreees;
  FFenetre->SuivreLienPageExplication(u"INCONNU");
  QCoreApplication::processEvents();
  EXPECT_EQ(FBoitesCreees, LBoites) << "nor a message";
  // The server named on the command line (key "tcp", no entry of the list): its link says where its connection
  // parameters come from.
  FServeur->SetCle(u"tcp");
  String LMessage;
  FSurBoite = [&](TKVCustomBoiteDeDialogue* B) {
    QPointer<TKVCustomBoiteDeDialogue> P(B);
    DansLaBoucle([&LMessage, P] {
      if (!P) return;
      if (auto* f = dynamic_cast<TFrameNCheckBox*>(P->Controle())) LMessage = f->TexteHtml();
      P->Close();
    });
  };
  FFenetre->SuivreLienPageExplication(u"tcp");
  ASSERT_TRUE(Attendre([&] {
    QCoreApplication::processEvents();
    return FBoitesCreees == LBoites + 1 && !LMessage.empty();
  }));
  EXPECT_NE(LMessage.find(u"ligne de commande"), String::npos) << ChaineVersUtf8(LMessage);
  FSurBoite = nullptr;
  FServeur->SetCle(FListeDistante->Entree.Identifiant);

  // The hint of the error block: the server's last connection error, else the standard text.
  THtmlContent* LBloc = Noeud(V, [](THtmlContent* n) { return n->GetId() == CIdBlocErreurConnexion; });
  ASSERT_NE(LBloc, nullptr);
  String LBulle;
  V->OnHint(V, {LBloc}, LBulle);
  EXPECT_EQ(LBulle, FServeur->GetDerniereErreur().empty() ? String(u"Aucun message n'est actuellement disponible")
                                                          : FServeur->GetDerniereErreur());
  EXPECT_FALSE(LBulle.empty());
  // The same over the text of the block, which is what the pointer finds there.
  THtmlContent* LTexteBloc = Noeud(V, [](THtmlContent* n) {
    return n->GetParent() != nullptr && n->GetParent()->GetId() == CIdBlocErreurConnexion;
  });
  ASSERT_NE(LTexteBloc, nullptr);
  String LBulleTexte;
  V->OnHint(V, {LTexteBloc}, LBulleTexte);
  EXPECT_EQ(LBulleTexte, LBulle);
  String LAutre = u"inchangée";
  V->OnHint(V, {LLien}, LAutre);
  EXPECT_EQ(LAutre, u"inchangée") << "other nodes give no hint";
}

// A relay out of reach shows its explanation page, never the lock picture, when the console is locked
// (its delay, or the padlock): never reached (its port closed from the start), or gone after a connection
// (which was locked and showed the picture then). The state read again while locked keeps the page.
class PageDExplicationVerrouille : public FormePrincipaleAS, public ::testing::WithParamInterface<bool> {};

TEST_P(PageDExplicationVerrouille, AuLieuDeLImageDuVerrou) {
  const bool LJamaisJoint = GetParam();
  if (LJamaisJoint) {
    // The relay gone before the entity is made: its port is closed from the start.
    const uint16_t LPort = FRelais.PortTcp();
    FRelais.Arreter();
    CreerServeur(LPort);
  }
  FServeur->SetCle(FListeDistante->Entree.Identifiant);
  OuvrirFenetre(!LJamaisJoint);
  if (!LJamaisJoint) {
    ASSERT_TRUE(Actualiser([&] { return FFenetre->ImageVerrouillage()->GetVisible(); })) << "locked while reached";
    EXPECT_TRUE(FFenetre->BtnVerrou()->GetVisible());
    FRelais.Arreter();
  }
  const auto PageMontree = [&] {
    return !FServeur->EstConnecte() && !FFenetre->ControleOnglets()->GetEnabled() && !FFenetre->AffichageEnCours() &&
           FFenetre->VisionneuseHtml() != nullptr && FFenetre->VisionneuseHtml()->GetVisible() &&
           !FFenetre->ImageVerrouillage()->GetVisible() &&
           FFenetre->VisionneuseHtml()->GetHTMLString() == FServeur->GetMessageInaccessible();
  };
  ASSERT_TRUE(Actualiser(PageMontree));
  // Locked now: the page stays, without the padlock, whose login could not reach the relay.
  FVerrou->ChangerVerrouillage(true);
  int n = 0;
  ASSERT_TRUE(Actualiser([&] { return ++n > 5; }));
  EXPECT_TRUE(FServeur->EstVerrouille());
  EXPECT_TRUE(FVerrou->EstVerrouille());
  ASSERT_TRUE(PageMontree()) << "picture " << FFenetre->ImageVerrouillage()->GetVisible();
  EXPECT_FALSE(FFenetre->BtnVerrou()->GetVisible());
  EXPECT_NE(FFenetre->VisionneuseHtml()->GetHTMLString().find(u"Voir la dernière erreur"), String::npos);
  EXPECT_NE(Noeud(FFenetre->VisionneuseHtml(), [](THtmlContent* n) { return n->GetURL() == u"RELAIS-1"; }), nullptr)
      << "the link to the connection parameters";
  // The tab strip's collection shown again (what a display does on the idle refresh): still the page.
  FFenetre->RafraichirEtatEntite(FServeur.Get());
  EXPECT_TRUE(PageMontree());
}

INSTANTIATE_TEST_SUITE_P(Cas, PageDExplicationVerrouille, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "JamaisJoint" : "PerduVerrouille"; });

// The relay's wait windows are real ones on the console: made, shown and
// updated by the relay (title, text, infinite gauge), and gone with the
// connection when the relay drops it.
TEST_F(FormePrincipaleAS, FenetresDAttenteDuRelais) {
  const TCrochetTemporaire LPatience(DefinirServicesProgression, ServicesProgressionPatience(), TServicesProgression{});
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
  // The main window in the parameter's theme over the unlocked relay in service, its screen shown.
  void OuvrirRelaisEnService() {
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    OuvrirFenetre();
    FServeur->Deverrouiller();
    Pilotage()->DefinirEtatConnexion(true, true, false, true, true);
    ASSERT_TRUE(Actualiser([&] { return FFenetre->FrameAffichage() != nullptr && !FFenetre->AffichageEnCours(); }));
    QCoreApplication::processEvents();
  }
};

TEST_P(CapturesFormePrincipaleAS, RelaisEnService) {
  TModeSombreTemporaire LMode(GetParam());
  ASSERT_NO_FATAL_FAILURE(OuvrirRelaisEnService());
  // Active, as the user sees it: the menu bar's text white on the banner.
  ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  QCoreApplication::processEvents();
  EXPECT_EQ(FFenetre->BarreMenu()->Barre()->GetCouleurTexteBoutons(), clWhite);
  const QImage LCapture =
      CaptureLisible(FFenetre, GetParam() ? "console-principale-sombre" : "console-principale-clair");
  // The flag of the console's country (France), the product picture, and the frames around the screen
  // area in the colour set's dark colour.
  EXPECT_TRUE(FFenetre->ImageDrapeau()->GetVisible());
  EXPECT_TRUE(FFenetre->ImageProduit()->GetVisible());
  EXPECT_FALSE(FFenetre->ImageProduit()->ImageRessource()) << "drawn: the program carries no such picture";
  const qreal r = LCapture.devicePixelRatio();
  const auto Pixel = [&](QWidget* AControle, QPoint APoint) {
    const QPoint p = AControle->mapTo(FFenetre, APoint);
    return LCapture.pixelColor(static_cast<int>(p.x() * r), static_cast<int>(p.y() * r));
  };
  EXPECT_EQ(Pixel(FFenetre->ScrollBoxContainer(), QPoint(-1, 20)),
            CouleurVersQColor(JeuxCouleursStandard()[2].CouleurFoncee))
      << "the frame left of the screen area";
  const QColor LBleu = Pixel(FFenetre->ImageDrapeau(),
                             QPoint(FFenetre->ImageDrapeau()->width() / 2 - 6, FFenetre->ImageDrapeau()->height() / 2));
  EXPECT_GT(LBleu.blue(), 120) << "the blue band of the French flag";
  EXPECT_LT(LBleu.red(), 60);
  // The 2022 banner, dark grey in both themes, around the menu bar's buttons and behind the title panel.
  const QColor LBandeau = CouleurVersQColor(CouleursNeutres[8]);
  EXPECT_EQ(Pixel(FFenetre->BarreMenu(), QPoint(FFenetre->BarreMenu()->width() - 3, 2)), LBandeau);
  EXPECT_EQ(Pixel(FFenetre->ImageDrapeau()->parentWidget(), QPoint(1, 1)), LBandeau);
  // The theme's background inside the screen area (the window's edges are the frames).
  const QColor LFond = Pixel(FFenetre->ScrollBoxContainer(), QPoint(FFenetre->ScrollBoxContainer()->width() - 4,
                                                                    FFenetre->ScrollBoxContainer()->height() - 4));
  if (GetParam())
    EXPECT_LT(LFond.lightness(), 100);
  else
    EXPECT_GT(LFond.lightness(), 180);
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  GarderImageTest(LCapture, std::string("console-principale-") + (GetParam() ? "sombre-x" : "clair-x") +
                                (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
}

// A hovered tab of the strip reads on its light fill in both themes: its caption at 4.5:1, its picture at 3:1
// (white on the hover's light green does not).
TEST_P(CapturesFormePrincipaleAS, OngletSurvoleLisible) {
  TModeSombreTemporaire LMode(GetParam());
  ASSERT_NO_FATAL_FAILURE(OuvrirRelaisEnService());
  TKVControleCollectionAffichageAS* LBarre = FFenetre->ControleOnglets();
  TGraphicOngletAS* LOnglet = nullptr;
  for (TGraphicTab* t : LBarre->Onglets())
    if (!t->Objet()->EstCourant() && t->GetEnabled() && t->GetVisible() && !t->Texte().empty())
      LOnglet = dynamic_cast<TGraphicOngletAS*>(t);
  ASSERT_NE(LOnglet, nullptr);
  SCOPED_TRACE(ChaineVersUtf8(LOnglet->Texte()));
  LOnglet->SourisEntree();
  ASSERT_TRUE(LOnglet->Survole());
  const QImage I = LOnglet->grab().toImage();
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  GarderImageTest(I, std::string("console-onglet-survole-") + (GetParam() ? "sombre-x" : "clair-x") +
                         (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
  const QColor LFond = CouleurVersQColor(LBarre->JeuxCouleurs.CouleurClaire);
  ASSERT_EQ(PixelLogique(I, LOnglet->GetWidth() - 4, LOnglet->GetHeight() / 2.0).name().toStdString(),
            LFond.name().toStdString());
  // The strongest ink of a part of the tab against the fill.
  const auto Encre = [&](int32_t x0, int32_t x1) {
    double LMax = 1;
    for (int32_t y = 2; y < LOnglet->GetHeight() - 2; ++y)
      for (int32_t x = x0; x < x1; ++x)
        LMax = std::max(LMax, RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond));
    return LMax;
  };
  const int32_t LImage = LOnglet->ImageNormale()->TailleAffichee().cx;
  EXPECT_GE(Encre(0, LImage), 3.0) << "the picture";
  EXPECT_GE(Encre(LImage * 11 / 10, LOnglet->GetWidth() - 2), 4.5) << "the caption";
  LOnglet->SourisSortie();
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
  ASSERT_NO_FATAL_FAILURE(OuvrirRelaisEnService());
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
    // The inspector shows the control's address and the process's memory.
    const auto LZone = [f](const QWidget* w) { return QRect(w->mapTo(f, QPoint(0, 0)), w->size()); };
    VerifierEtGarderCaptureTheme(f, GetParam(), "espion-structure", {LZone(f->HVLog), LZone(f->LblInfos)});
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
