// The relay's screens of this library against the test relay run as a
// separate process: the remote-administration screen loads the settings and
// blocks, allows and forbids, changes the port in place, adds, splits, edits
// and removes blocks (each block once, in address order) and resets; the
// data-server choice sends the address and port typed in place, then the
// connection command connects the relay to its data server. And the IP range
// dialog's blocks and ranges.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../base/ChienDeGarde.h"
#include "../servers/AideDialogues.h"
#include "ApplicationQtTest.h"
#include "ConsoleEssai.h"
#include "EchelleEcranTest.h"
#include "MessagesCaptures.h"
#include "OutilsTestControles.h"
#include "ProcessusRelais.h"
#include "RelaisAdministreEssai.gen.h"
#include "RelaisConnecteEssai.h"
#include "SaisiesEnPlaceTest.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/SaisiePort.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/FicheAjoutePlageIP.h"
#include "discovery_qt/FrameAdministrationADistance.h"
#include "discovery_qt/FramesChoixServeur.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "discovery_qt/RechercheServeursUDP.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/Theme.h"

namespace {

// The process's search settings, kept in memory.
class TParametresRechercheMemoire : public TImplemente<TObjetInterfacable, IParametresRechercheUDP> {
 public:
  TParametresRechercheMemoire() : TImplemente(true) {}
  void SetPortUDP(uint16_t APort) override { F.PortUDP = APort; }
  void SetAdresseGroupeMulticastIPV4(const TypeAdresseWinsock& A) override { F.AdresseGroupeMulticastIPV4 = A; }
  TypeParametresRechercheUDP GetParametres() override { return F; }
  TypeParametresRechercheUDP GetParametresParDefaut() override { return ParametresRechercheUDPRelais(); }
  TypeParametresRechercheUDP F = ParametresRechercheUDPRelais();
};

class EcransRelais : public RelaisConnecte {
 protected:
  void SetUp() override {
    if (FMetriquesFactices) {
      FEnv->Metriques = CreerFabriqueMetriquesFactices();
      FEnv->PPIEcran = PPIEcranLogique(96);
    }
    PreparerConsole("ecransrelais");
    AjouterInterfaceInvocable(Dispatcheur_IPilotageRelaisEssai());
    if (!TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) {
      TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, FConsole.Get());
      FInformationAjoutee = true;
    }
  }
  void TearDown() override {
    LibererRelais();
    LibererConsole();
    if (FInformationAjoutee) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }
  // The relay, connected and logged in.
  void Demarrer(bool ALocal) {
    RelaisConnecte::Demarrer(ALocal, "EcransRelais", u"{6F1C8D32-0B54-4E7A-9F23-4C5D6E7F8091}"_s);
    ASSERT_TRUE(FServeur);
    ASSERT_TRUE(FServeur->Deverrouiller());
    Actualiser();
  }
  TRef<IServiceASAdministrationDistance> Service() {
    return FServeur->GetServiceType<IServiceASAdministrationDistance>();
  }
  // The relay's allowed blocks as text, in the order it holds them.
  std::vector<String> BlocsDuRelais() {
    TypeParametresAdministrationDistance p;
    std::vector<TypeAdresseIP> b;
    String m;
    Service()->GetParametresAdministration(p, b, m);
    std::vector<String> r;
    r.reserve(b.size());
    for (const TypeAdresseIP& a : b) r.push_back(a.EnChaine());
    return r;
  }
  TypeParametresAdministrationDistance ParametresDuRelais() {
    TypeParametresAdministrationDistance p;
    std::vector<TypeAdresseIP> b;
    String m;
    Service()->GetParametresAdministration(p, b, m);
    return p;
  }
  // Types the texts, one per in-place editor as each one shows, each ended by Enter: a timer of the
  // event loop, which runs in the editors' own loops.
  static std::unique_ptr<QTimer> TaperDansEditeurs(std::vector<String> ATextes) {
    return TaperDansEditeursEnPlace(std::move(ATextes));
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TChienDeGarde FChien{"the relay's screens against the test relay", std::chrono::seconds(120)};
  TDialoguesEnregistres FDialogues;
  bool FInformationAjoutee = false;
  bool FMetriquesFactices = true;
  TMessagesCaptures FCaptures;
  std::vector<String>& Messages = FCaptures.Messages;
};

TEST_F(EcransRelais, AdministrationADistanceChargeeModifieeEtEnregistree) {
  Demarrer(true);
  std::unique_ptr<TFrameAdministrationADistance> f(Creer<TFrameAdministrationADistance>(nullptr, FServeur.Get()));
  f->show();  // in-place inputs run over shown controls only
  // Not allowed: nothing to edit, no warning.
  EXPECT_FALSE(f->chkAutoriser->GetChecked());
  EXPECT_FALSE(f->KVPanelEditPort->GetEnabled());
  EXPECT_FALSE(f->KVSkinListe1->GetEnabled());
  EXPECT_FALSE(f->btnDefaut->GetEnabled());
  EXPECT_EQ(f->KVPanelEditPort->GetCaption(), u"") << "port 0: an empty box";
  EXPECT_FALSE(f->LabelAucuneAdresseDefinie->GetVisible());

  // Allowed with no block: the relay's message in red and the warning.
  f->chkAutoriser->SetChecked(true);
  EXPECT_TRUE(ParametresDuRelais().Activer);
  EXPECT_TRUE(f->KVPanelEditPort->GetEnabled());
  EXPECT_TRUE(f->KVSkinListe1->GetEnabled());
  EXPECT_EQ(f->LabelErreurActivation->GetCaption(), u"Administration à distance active");
  EXPECT_TRUE(f->LabelAucuneAdresseDefinie->GetVisible());

  // The port typed in place reaches the relay; an invalid one never does.
  {
    auto t = TaperDansEditeurs({u"8095"});
    f->KVPanelEditPortClick();
  }
  EXPECT_EQ(ParametresDuRelais().PortTCP, 8095);
  EXPECT_EQ(f->KVPanelEditPort->GetCaption(), u"8095");
  {
    auto t = TaperDansEditeurs({u"70000"});
    f->KVPanelEditPortClick();
  }
  EXPECT_EQ(ParametresDuRelais().PortTCP, 8095);
  EXPECT_EQ(Messages, std::vector<String>{u"70000 n'est pas un numéro de port valide."});

  // A block added on the creation line.
  f->SaisirBlocs = [](const TypeAdresseIP& b) {
    EXPECT_TRUE(b.EstVide());
    return std::vector<TypeAdresseIP>{TypeAdresseIP::FromString(u"192.168.1.0/24")};
  };
  f->KVSkinListe1->Valider(f->KVSkinListe1->Tailles().GetFixedRows() - 1);
  EXPECT_EQ(BlocsDuRelais(), std::vector<String>{u"192.168.1.0/24"});
  EXPECT_FALSE(f->LabelAucuneAdresseDefinie->GetVisible());
  EXPECT_EQ(f->KVSkinListe1SurAccederHint(f->KVSkinListe1->Tailles().GetFixedRows()),
            u"De 192.168.1.0 à 192.168.1.255");
  const TRect LCellule = f->KVSkinListe1->CellRect(0, f->KVSkinListe1->Tailles().GetFixedRows());
  EXPECT_EQ(f->KVSkinListe1->HintCelluleSous(TPoint{LCellule.Left + 4, LCellule.Top + 4}),
            u"De 192.168.1.0 à 192.168.1.255")
      << "the grid's hint of the line";
  EXPECT_EQ(f->KVSkinListe1->TexteGlissement({0, f->KVSkinListe1->Tailles().GetFixedRows()}), u"192.168.1.0/24")
      << "a dragged line is captioned with its block";
  EXPECT_EQ(f->KVSkinListe1SurAccederInfoFantome(f->KVSkinListe1->Tailles().GetFixedRows()), u"192.168.1.0/24");
  EXPECT_EQ(f->KVSkinListe1->TexteGlissement({0, f->KVSkinListe1->Tailles().GetFixedRows() + 1}), u"")
      << "no block there";

  // That line edited into a range through the dialog: the first block replaces it, the others follow,
  // in address order.
  f->SaisirBlocs = [&f](const TypeAdresseIP& b) {
    EXPECT_EQ(b.EnChaine(), u"192.168.1.0/24");
    return TFicheAjoutePlageIP::Saisir(f.get(), b, [](TFicheAjoutePlageIP* F) {
      DansLaBoucle([F] {
        EXPECT_EQ(F->KVPanelEditIPDebut->GetCaption(), u"192.168.1.0");
        EXPECT_EQ(F->KVPanelEditPlageFin->GetCaption(), u"192.168.1.255");
        F->irdbtnConfigPlage->SetChecked(true);
        F->SaisirPlage(false, u"10.0.0.1");
        F->SaisirPlage(true, u"10.0.0.6");
        F->btnOk->BoutonQt()->click();
      });
    });
  };
  f->KVSkinListe1->Valider(f->KVSkinListe1->Tailles().GetFixedRows());
  EXPECT_EQ(BlocsDuRelais(), (std::vector<String>{u"10.0.0.1", u"10.0.0.2/31", u"10.0.0.4/31", u"10.0.0.6"}));
  EXPECT_EQ(f->KVSkinListe1SurAccederHint(f->KVSkinListe1->Tailles().GetFixedRows()), u"10.0.0.1");

  // Edited into a block already listed: the other line goes, the block stays once.
  f->SaisirBlocs = [](const TypeAdresseIP&) {
    return std::vector<TypeAdresseIP>{TypeAdresseIP::FromString(u"10.0.0.6")};
  };
  f->KVSkinListe1->Valider(f->KVSkinListe1->Tailles().GetFixedRows());
  EXPECT_EQ(BlocsDuRelais(), (std::vector<String>{u"10.0.0.2/31", u"10.0.0.4/31", u"10.0.0.6"}));
  // Cancelled: nothing changes.
  f->SaisirBlocs = [](const TypeAdresseIP&) { return std::vector<TypeAdresseIP>{}; };
  f->KVSkinListe1->Valider(f->KVSkinListe1->Tailles().GetFixedRows());
  EXPECT_EQ(BlocsDuRelais().size(), 3u);

  // The selected line removed.
  f->KVSkinListe1->SelectionnerLigne(2);
  f->ListesSurSuppression();
  EXPECT_EQ(BlocsDuRelais(), (std::vector<String>{u"10.0.0.2/31", u"10.0.0.6"}));
  Actualiser();  // the periodic reading shows the relay's list
  EXPECT_EQ(f->Adresses().size(), 2u);
  f->KVSkinListe1->PeindreGrille();

  // Forbidden again: the warning hides with the edits; then the defaults.
  f->chkAutoriser->SetChecked(false);
  EXPECT_FALSE(ParametresDuRelais().Activer);
  EXPECT_FALSE(f->KVSkinListe1->GetEnabled());
  f->chkAutoriser->SetChecked(true);
  f->btnDefautClick();
  EXPECT_FALSE(f->chkAutoriser->GetChecked());
  EXPECT_TRUE(BlocsDuRelais().empty());
  EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(EcransRelais, ChoixDuServeurDeDonneesPuisConnexion) {
  Demarrer(false);
  ASSERT_EQ(FServeur->GetEtatServeurSecondaire(), 1);
  std::unique_ptr<TFrameASChoixServeurDonnees> f(
      Creer<TFrameASChoixServeurDonnees>(nullptr, FServeur.Get(), 4, 1u << 3, 1u << 2));
  f->show();
  TFrame_ConnexionServeurAvecDecouverte* c = f->FrameConnexion();
  EXPECT_EQ(c->LabelAdresseIP->GetCaption(), u"Adresse IP ou nom de domaine");
  EXPECT_EQ(c->LabelRechercheUDP->GetCaption(), u"Recherche du serveur sur le réseau de l'établissement");
  EXPECT_TRUE(c->BtnRechercheUDP->GetVisible());
  EXPECT_TRUE(c->EditAdresseIP->GetEnabled()) << "state 1: the relay's connection is not active";
  // The search button shows the picture the library ships (not the error strip of a missing one).
  EXPECT_TRUE(ExisteRessourceGraphique(u"SystemeRechercher", CTypeRessourcePng));
  EXPECT_FALSE(c->BtnRechercheUDP->EstGlyphe());
  {
    // A flat button's strip: its six states side by side, each as wide as high.
    const auto LOctets = OctetsRessourceGraphique(u"SystemeRechercher", CTypeRessourcePng);
    QImage LBande;
    ASSERT_TRUE(LBande.loadFromData(LOctets->data(), static_cast<int>(LOctets->size())));
    EXPECT_EQ(LBande.width(), 6 * LBande.height());
  }
  // On a screen larger than its design, the fields stay right under their heading, not at the bottom.
  f->SetBounds(0, 0, 700, 520);
  f->PanelParametreConnexionServeur->Realign();
  const int32_t LSousTitre = f->LabelAccesDirect->GetTop() + f->LabelAccesDirect->GetHeight();
  EXPECT_GE(f->pnlConfigurationControleur->GetTop(), LSousTitre);
  EXPECT_LE(f->pnlConfigurationControleur->GetTop(), LSousTitre + 24);

  // The address typed (trimmed; a name loses its inner spaces) then the port, each sent at once.
  auto LFrappe = TaperDansEditeurs({u"  srv donnees  ", u"4123"});
  c->EditAdresseIPClick();
  Actualiser();
  TGestionASConnexionServeurSecondaire* g = FServeur->GetGestionASConnexionServeurSecondaire();
  EXPECT_EQ(g->GetAdresseIp(), u"srvdonnees");
  EXPECT_EQ(g->GetPortTcp(), 4123);
  EXPECT_EQ(c->EditAdresseIP->GetCaption(), u"srvdonnees");
  EXPECT_EQ(c->EditPortTCP->GetCaption(), u"4123");
  // An IP address is sent as typed; a forbidden or invalid port is not sent.
  c->SignalerAdresse(u"127.0.0.1");
  Actualiser();
  EXPECT_EQ(g->GetAdresseIp(), u"127.0.0.1");
  c->SignalerPort(4123, 0);
  Actualiser();
  EXPECT_EQ(g->GetPortTcp(), 4123);

  // The search's server: its host and port go to the relay, the settings changed in the search are kept.
  auto LParametres = NouveauRef<TParametresRechercheMemoire>();
  TSingletonDictionnaireExtensions::AjouterExtension(IParametresRechercheUDP::IID,
                                                     static_cast<IParametresRechercheUDP*>(LParametres.Get()));
  const auto LRetirer =
      SurSortie([] { TSingletonDictionnaireExtensions::SupprimerExtension(IParametresRechercheUDP::IID); });
  c->Rechercher = [](TypeParametresRechercheUDP& p, const TypeParametresRechercheUDP&, TypeAffichageServeurUDP& s) {
    EXPECT_EQ(p.PortUDP, 55000);
    p.PortUDP = 55010;
    s.Hote = u"127.0.0.1";
    s.PortTCP = 4124;
    return true;
  };
  c->BtnRechercheUDPClick();
  Actualiser();
  EXPECT_EQ(g->GetPortTcp(), 4124);
  EXPECT_EQ(LParametres->F.PortUDP, 55010);

  // The connection command of the frame's button connects the relay to its data server.
  FDialogues->Saisies = {{u"admin"_s, u"Mot de passe"_s}};
  f->BtnDeconnecter->BoutonQt()->click();
  auto LJournal = FServeur->GetServiceType<IPilotageRelaisEssai>()->Journal();
  ASSERT_FALSE(LJournal.empty());
  EXPECT_EQ(LJournal.back(), u"SeConnecterAuServeur(admin,Mot de passe)");
  Actualiser();
  EXPECT_EQ(FServeur->GetEtatServeurSecondaire(), 4);
  EXPECT_FALSE(c->EditAdresseIP->GetEnabled()) << "connected: the choice is locked";
  EXPECT_FALSE(c->BtnRechercheUDP->GetEnabled());
}

// The remote-administration screen with real fonts in the light theme, kept with ORVIK_IMAGES_TEST as
// administration-distance-clair-x<QT_SCALE_FACTOR> (docs/screenshots/).
class CapturesEcransRelais : public EcransRelais {
 protected:
  void SetUp() override {
    FMetriquesFactices = false;
    ChargerPoliceTessFont();
    AppliquerThemeRessource(CThemeClair, false);
    EcransRelais::SetUp();
  }
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_F(CapturesEcransRelais, AdministrationADistance) {
  Demarrer(true);
  Service()->SetParametresAdministration(true, String(), 8095);
  Service()->SetListeMasquesIpAutorisees({TypeAdresseIP::FromString(u"192.168.1.0/24"),
                                          TypeAdresseIP::FromString(u"10.0.0.6"),
                                          TypeAdresseIP::FromString(u"10.0.0.2/31")});
  Actualiser();
  std::unique_ptr<TFrameAdministrationADistance> f(Creer<TFrameAdministrationADistance>(nullptr, FServeur.Get()));
  f->show();
  f->KVSkinListe1->SelectionnerLigne(1);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(f->TexteLigne(1), u"10.0.0.2/31");
  VerifierEtGarderCaptureTheme(f.get(), false, "administration-distance");
}

// --- The IP range dialog

TEST(PlageIP, MasquesProposesIndicationsEtBlocsDUnePlage) {
  struct TCas {
    const char16_t* Adresse;
    int32_t PlusCourt;
  };
  for (const TCas& k : {TCas{u"192.168.1.0", 24}, TCas{u"10.0.0.0", 7}, TCas{u"192.168.1.1", 32},
                        TCas{u"192.168.1.2", 31}, TCas{u"0.0.0.0", 0}, TCas{u"2001:db8::", 29}}) {
    const std::vector<int32_t> p = PrefixesProposes(TypeAdresseIP::FromString(k.Adresse));
    ASSERT_FALSE(p.empty()) << ChaineVersUtf8(k.Adresse);
    EXPECT_EQ(p.back(), k.PlusCourt) << ChaineVersUtf8(k.Adresse);
  }
  EXPECT_EQ(ElementMasque(24, true), u"/24;255.255.255.0;(Adresse classe C)");
  EXPECT_EQ(ElementMasque(8, true), u"/8;255.0.0.0;(Adresse classe A)");
  EXPECT_EQ(ElementMasque(0, true), u"/0;0.0.0.0;(Toutes les adresses)");
  EXPECT_EQ(ElementMasque(27, true), u"/27;255.255.255.224");
  EXPECT_EQ(ElementMasque(64, false), u"/64");
  EXPECT_EQ(IndicationBloc(TypeAdresseIP::FromString(u"192.168.1.0/24")),
            u"Les adresses allant de 192.168.1.0 à 192.168.1.255 seront autorisées à se connecter au serveur à "
            u"distance.");
  EXPECT_EQ(IndicationBloc(TypeAdresseIP::FromString(u"192.168.1.7/32")),
            u"L'adresse 192.168.1.7 sera autorisée à se connecter au serveur à distance.");
  std::vector<String> b;
  for (const TypeAdresseIP& x :
       BlocsDeLaPlage(TypeAdresseIP::FromString(u"192.168.1.10"), TypeAdresseIP::FromString(u"192.168.1.20")))
    b.push_back(x.EnChaine());
  EXPECT_EQ(b, (std::vector<String>{u"192.168.1.10/31", u"192.168.1.12/30", u"192.168.1.20", u"192.168.1.16/30"}));
  EXPECT_EQ(HintBlocIP(TypeAdresseIP::FromString(u"192.168.1.0/24")), u"De 192.168.1.0 à 192.168.1.255");
  EXPECT_EQ(HintBlocIP(TypeAdresseIP::FromString(u"10.1.2.3/32")), u"10.1.2.3");
}

class DialoguePlageIP : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TMessagesCaptures FCaptures;
  std::vector<String>& Messages = FCaptures.Messages;
};

TEST_F(DialoguePlageIP, ParBlocEtParPlage) {
  std::unique_ptr<TFicheAjoutePlageIP> F(Creer<TFicheAjoutePlageIP>(nullptr));
  EXPECT_EQ(F->GetCaption(), u"Configuration des IP autorisées");
  EXPECT_TRUE(F->irdbtnConfigMasque->GetChecked());
  EXPECT_FALSE(F->btnOk->GetEnabled());
  F->SaisirAdresseBloc(u"pas une adresse");
  EXPECT_EQ(Messages, std::vector<String>{u"Adresse invalide"});
  EXPECT_EQ(F->KVPanelEditIPDebut->GetCaption(), u"");
  // A block typed with its prefix: the address alone shown, /32 down to /7 offered, /8 chosen.
  F->SaisirAdresseBloc(u"10.0.0.0/8");
  EXPECT_EQ(F->KVPanelEditIPDebut->GetCaption(), u"10.0.0.0");
  EXPECT_EQ(F->icmbxMasque->ItemCount(), 26);
  EXPECT_EQ(F->icmbxMasque->Item(F->icmbxMasque->GetItemIndex()), u"/8;255.0.0.0;(Adresse classe A)");
  EXPECT_TRUE(F->btnOk->GetEnabled());
  EXPECT_EQ(F->lblIndicationPlageAutorisee->GetCaption(),
            u"Les adresses allant de 10.0.0.0 à 10.255.255.255 seront autorisées à se connecter au serveur à "
            u"distance.");
  ASSERT_EQ(F->GetBlocs().size(), 1u);
  EXPECT_EQ(F->GetBlocs()[0].EnChaine(), u"10.0.0.0/8");
  // Range mode: the start presets the end, an end below the start swaps them.
  F->irdbtnConfigPlage->SetChecked(true);
  F->SaisirPlage(false, u"192.168.1.10");
  EXPECT_EQ(F->KVPanelEditPlageFin->GetCaption(), u"192.168.1.11");
  ASSERT_EQ(F->ilstbxMasquesAAjouter->ItemCount(), 1);
  EXPECT_EQ(F->ilstbxMasquesAAjouter->Item(0), u"192.168.1.10/31");
  F->SaisirPlage(true, u"192.168.1.5");
  EXPECT_EQ(F->KVPanelEditPlageDebut->GetCaption(), u"192.168.1.5");
  EXPECT_EQ(F->KVPanelEditPlageFin->GetCaption(), u"192.168.1.10");
  EXPECT_EQ(F->GetBlocs().size(), 4u);  // .5, .6/31, .8/31, .10
}

}  // namespace
