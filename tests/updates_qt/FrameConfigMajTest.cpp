// The update settings screen offscreen over a scripted client: the two layouts and what each mode
// shows, the settings read from the boxes and saved at each click, the time typed in place, the
// state lines (stopped service with its link, no internet, not connected), the buttons, the journal's
// categories; and its captures.
#include "updates_qt/FrameConfigMaj.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>

#include "ApplicationQtTest.h"
#include "ClientSvcMajEssai.h"
#include "CrochetTemporaire.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "ServicesSystemeEssai.h"
#include "base/MessageSimple.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "grid_qt/EditeursListe.h"
#include "updates_qt/ImplClientSvcMajGraphique.h"

namespace {

// Tests prepare FClient (parameters, readiness, versions) and then call Ouvrir, because the screen
// reads them when it is initialised. The client belongs to the fixture and not to the screen, so
// what a click saved can be checked directly in FClient->Param and FClient->Appels.
class FrameConfigMaj : public ::testing::Test {
 protected:
  // FFrame may still be null here, which delete accepts. A test that deletes the screen itself
  // must reset FFrame or open another screen, or it would be deleted twice.
  void TearDown() override { delete FFrame; }
  // The screen over the scripted client, in the advanced layout or not.
  TFrameConfigMaj* Ouvrir(bool AAvancee) {
    // Simulates Shift and Ctrl for the time of this call: the hook goes away on return, so the
    // layout is chosen while the screen opens and keeps its choice afterwards.
    TShiftEtCtrlTemporaire LTouches([AAvancee] { return AAvancee; });
    // Each opening gets a new facade over the same FClient, so a second screen in one test finds
    // the state the first one left.
    FFacade = NouveauRef<TClientSvcMajGraphique>(FClient.Get());
    FFrame = Creer<TFrameConfigMaj>(nullptr);
    // Stands in for the real start of the service: it counts the requests and marks the scripted
    // service as running, so the screen finds it started when it looks at the state again.
    FFrame->DemarrerServiceMaj = [this] {
      ++FDemarrages;
      FServices->Services[u"MajOrvikTessalineService"].Etat = CEtatServiceEnCours;
    };
    // Keeps the categories asked for instead of opening a journal window, which would need someone
    // to close it.
    FFrame->AfficherJournal = [this](ISourceJournalEvenements*, const std::vector<String>& ACategories) {
      FCategories.push_back(ACategories);
    };
    // Comes last, once both hooks are in place, so that nothing started from the screen can reach
    // the real service or the real journal.
    FFrame->Initialiser(FFacade.Get());
    return FFrame;
  }
  // Builds a set, so comparisons with the saved options do not depend on the order in which a test
  // lists them.
  static TypeOptionsSvcMaj Options(std::initializer_list<TypeOptionSvcMaj> AOptions) {
    TypeOptionsSvcMaj o;
    for (TypeOptionSvcMaj x : AOptions) o.Inclure(x);
    return o;
  }

  TRef<TServicesSystemeEssai> FServices = NouveauRef<TServicesSystemeEssai>();
  // Must stay declared after FServices: members are built in declaration order and this hook takes
  // FServices.Get(). On destruction the order is reversed, so the hook is lifted before the
  // scripted services are released.
  const TCrochetTemporaire FAdministration{TServiceControlManager::DefinirAdministration, FServices.Get(), nullptr};
  TRef<TClientBasNiveauSvcMajEssai> FClient = NouveauRef<TClientBasNiveauSvcMajEssai>();
  TRef<IClientSvcMaj> FFacade;
  TFrameConfigMaj* FFrame = nullptr;
  int FDemarrages = 0;
  std::vector<std::vector<String>> FCategories;
};

// Avancee and Options are the input of a case; the fields after them are what the screen must
// show.
struct CasDisposition {
  const char* Nom;
  bool Avancee;
  std::vector<TypeOptionSvcMaj> Options;
  // Shown: the group, the fixed-time panel, the as-soon-as-possible box, the update-at-start box, the time.
  bool Groupe, PanelHeure, DesQuePossible, Demarrage, Heure;
  const char16_t* LibelleDemarrage;
};

class DispositionConfigMaj : public FrameConfigMaj, public ::testing::WithParamInterface<CasDisposition> {};

TEST_P(DispositionConfigMaj, WhatEachModeShows) {
  const CasDisposition& c = GetParam();
  // Added straight to the client's parameters before the opening, without going through SetParam,
  // so that the count of saves at the end of the test starts from zero.
  for (TypeOptionSvcMaj o : c.Options) FClient->Param.OptionsMaj.Inclure(o);
  FClient->Param.MajDemarrage = true;
  TFrameConfigMaj* F = Ouvrir(c.Avancee);
  EXPECT_EQ(F->DispositionAvancee(), c.Avancee);
  EXPECT_EQ(F->gbMajAutomatique->GetVisible(), c.Groupe);
  EXPECT_EQ(F->PanelMajHeureFixe->GetVisible(), c.PanelHeure);
  EXPECT_EQ(F->cbMajDesQuePossible->GetVisible(), c.DesQuePossible);
  EXPECT_EQ(F->cbMajDemarrage->GetVisible(), c.Demarrage);
  EXPECT_EQ(F->edHeureMaj->GetVisible(), c.Heure);
  // The caption is checked even where the box is hidden, as in the case HeureFixe: the text
  // follows the options, whether or not the user sees it.
  EXPECT_EQ(F->cbMajDemarrage->GetCaption(), c.LibelleDemarrage);
  // A connected service with internet access: the green line only in the advanced layout.
  EXPECT_EQ(F->LabelConnecte->GetVisible(), c.Avancee);
  if (c.Avancee) {
    EXPECT_EQ(F->LabelConnecte->GetCaption(), u"Administration Relais VELARIN est connecté au service de mise à jour.");
  }
  // The screen ends at the bottom of the newer-version line.
  EXPECT_EQ(F->GetHeight(), F->LabelMeilleureVersion->GetTop() + F->LabelMeilleureVersion->GetHeight() + 8);
  // Nothing was saved by showing the settings.
  EXPECT_EQ(std::count(FClient->Appels.begin(), FClient->Appels.end(), "SetParam"), 0);
}

// In the simple layout osmMajHeureFixe chooses between the fixed-time panel and the
// as-soon-as-possible box, and osmDerniereVersion brings in the update-at-start box with its other
// caption. The advanced layout shows the group, the start box and the time whatever the mode: its
// case has no osmMajHeureFixe, yet the time is visible. Without osmDerniereVersion its caption
// still speaks of the connection.
const CasDisposition CCasDisposition[] = {
    {"HeureFixe",
     false,
     {osmMajAutomatique, osmMajHeureFixe},
     false,
     true,
     false,
     false,
     true,
     u"Mettre à jour à chaque connexion"},
    {"HeureFixeDerniereVersion",
     false,
     {osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion},
     false,
     true,
     false,
     true,
     true,
     u"Mettre à jour à chaque démarrage de Administration Relais VELARIN"},
    {"DesQuePossible",
     false,
     {osmMajAutomatique},
     false,
     false,
     true,
     false,
     false,
     u"Mettre à jour à chaque connexion"},
    {"Avancee", true, {osmMajAutomatique}, true, false, false, true, true, u"Mettre à jour à chaque connexion"},
};

// The case names become part of the test names, so they must be unique and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cas, DispositionConfigMaj, ::testing::ValuesIn(CCasDisposition),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST_F(FrameConfigMaj, EachClickSavesTheSettings) {
  FClient->Param.OptionsMaj = Options({osmMajAutomatique, osmMajHeureFixe});
  // The time is held in minutes since midnight: 120 / 60 gives the "02h00" shown below.
  FClient->Param.HeureMaj = 120;
  TFrameConfigMaj* F = Ouvrir(false);
  EXPECT_TRUE(F->edHeureMaj->GetEnabled());
  EXPECT_EQ(F->edHeureMaj->GetCaption(), u"02h00");
  F->cbMajHeureFixe->SetChecked(false);  // its click handler runs
  // Unchecking the box removes osmMajAutomatique and keeps osmMajHeureFixe, as well as the 120
  // minutes. The chosen mode is thus remembered while automatic updates are off, and checking the
  // box again restores the starting options.
  EXPECT_EQ(FClient->Param.OptionsMaj, Options({osmMajHeureFixe}));
  EXPECT_EQ(FClient->Param.HeureMaj, 120);
  EXPECT_FALSE(F->edHeureMaj->GetEnabled());
  F->cbMajHeureFixe->SetChecked(true);
  EXPECT_EQ(FClient->Param.OptionsMaj, Options({osmMajAutomatique, osmMajHeureFixe}));
  EXPECT_TRUE(F->edHeureMaj->GetEnabled());
  // One save for each of the two clicks. Filling the boxes when the screen opened added none.
  EXPECT_EQ(std::count(FClient->Appels.begin(), FClient->Appels.end(), "SetParam"), 2);
}

TEST_F(FrameConfigMaj, TheAdvancedLayoutSwitchesTheMode) {
  // Automatic without osmMajHeureFixe means as soon as possible, hence the radio button expected
  // below and the disabled time.
  FClient->Param.OptionsMaj = Options({osmMajAutomatique, osmDerniereVersion});
  TFrameConfigMaj* F = Ouvrir(true);
  EXPECT_TRUE(F->rbMajDesQuePossible->GetChecked());
  EXPECT_FALSE(F->edHeureMaj->GetEnabled());
  F->rbMajHeureFixe->SetChecked(true);
  // osmDerniereVersion has no control touched here but must survive: a click changes its own
  // option in the set and does not rebuild the set from the boxes alone.
  EXPECT_EQ(FClient->Param.OptionsMaj, Options({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_TRUE(F->edHeureMaj->GetEnabled());
  // Unchecking the group's own box drops osmMajAutomatique and disables what the group holds,
  // while osmMajHeureFixe stays in the settings for the next time it is turned on.
  F->gbMajAutomatique->SetCBChecked(false);
  EXPECT_EQ(FClient->Param.OptionsMaj, Options({osmMajHeureFixe, osmDerniereVersion}));
  EXPECT_FALSE(F->rbMajHeureFixe->GetEnabled());
  EXPECT_FALSE(F->edHeureMaj->GetEnabled());
  F->cbMajDemarrage->SetChecked(true);
  EXPECT_TRUE(FClient->Param.MajDemarrage);
}

TEST_F(FrameConfigMaj, TheTimeTypedInPlaceIsStoredInMinutes) {
  FClient->Param.OptionsMaj = Options({osmMajAutomatique, osmMajHeureFixe});
  TFrameConfigMaj* F = Ouvrir(false);
  F->resize(F->GetWidth(), F->GetHeight());
  F->show();
  QTimer LFrappe;
  // The typing is driven by a timer because edHeureMajClick comes back once the input is over: the
  // event loop that runs during the click is what lets the timer fire.
  QObject::connect(&LFrappe, &QTimer::timeout, [&] {
    TCustomEdit* e = EditeurCelluleEnCours();
    // The timer repeats every 5 ms, so a tick does nothing while no editor is visible yet, and the
    // "tape" property marks the editor so that the text and the Return key are sent once.
    if (e == nullptr || !e->isVisible() || e->property("tape").toBool()) return;
    e->setProperty("tape", true);
    e->SetText(u"07:30");
    Touche(e->LigneQt(), Qt::Key_Return);
  });
  // Must start before the click below; started after it, nothing would type the time and close the
  // editor.
  LFrappe.start(5);
  F->edHeureMajClick();
  // 07:30 is 7 * 60 + 30 = 450 minutes.
  EXPECT_EQ(FClient->Param.HeureMaj, 450);
  EXPECT_EQ(F->edHeureMaj->GetCaption(), u"07h30");
  F->AppliquerHeureMaj(23.0 / 24 + 59.6 / 1440);  // rounded to the nearest minute
  // The argument is a fraction of a day: 23 * 60 + 59.6 = 1439.6 minutes, which rounds to 1440.
  // The value is stored as it is and does not come back to 0.
  EXPECT_EQ(FClient->Param.HeureMaj, 1440);
}

TEST_F(FrameConfigMaj, AStoppedServiceOffersItsStart) {
  FServices->Services[u"MajOrvikTessalineService"] = {u"Orvik - Service de mise à jour", u"\"/opt/orvik/maj\" -svc"};
  // Both conditions count: the client is not ready and the service exists in the scripted list
  // without running. With no such service, the screen gives the "ne parvient pas à accéder" text
  // seen in TheStateLines and not this one.
  FClient->Pret = false;
  TFrameConfigMaj* F = Ouvrir(false);
  EXPECT_TRUE(F->LabelConnecte->GetVisible());
  EXPECT_EQ(F->LabelConnecte->GetCaption(), u"Le service de mise à jour est arrêté.");
  EXPECT_EQ(F->LabelConnecte->Font().GetColor(), CouleurRougeErreur(false));
  EXPECT_TRUE(F->hlAction->GetVisible());
  EXPECT_EQ(F->hlAction->GetCaption(), u"Démarrer le service de mise à jour");
  // Set before the click, because the start hook changes the service's state and not the client's.
  // The screen looks at both again within hlActionClick, so the link is gone as soon as it
  // returns.
  FClient->Pret = true;
  F->hlActionClick();
  EXPECT_EQ(FDemarrages, 1);
  EXPECT_FALSE(F->hlAction->GetVisible());
  EXPECT_FALSE(F->LabelConnecte->GetVisible());  // connected: no line outside the advanced layout
}

TEST_F(FrameConfigMaj, TheStateLines) {
  struct Cas {
    const char* Nom;
    bool Pret, Internet;
    const char16_t* Texte;
    TColor Couleur;
    bool Boutons;
  };
  // The buttons follow Pret and not Internet: a service that is reached but has no internet access
  // still leaves the journal and the search enabled.
  for (const Cas& c :
       {Cas{"sans internet", true, false,
            u"Administration Relais VELARIN est connecté au service de mise à jour, mais ce dernier ne parvient pas "
            u"à accéder à internet.",
            CouleurOrangeTexte(), true},
        Cas{"non connecté", false, false,
            u"Administration Relais VELARIN ne parvient pas à accéder au service de mise à jour.",
            CouleurRougeErreur(false), false}}) {
    FClient->Pret = c.Pret;
    FClient->Internet = c.Internet;
    TFrameConfigMaj* F = Ouvrir(false);
    EXPECT_EQ(F->LabelConnecte->GetCaption(), c.Texte) << c.Nom;
    EXPECT_EQ(F->LabelConnecte->Font().GetColor(), c.Couleur) << c.Nom;
    EXPECT_EQ(F->btnJournal->GetEnabled(), c.Boutons) << c.Nom;
    EXPECT_EQ(F->btnRechercherMaj->GetEnabled(), c.Boutons) << c.Nom;
    delete FFrame;
    // Ouvrir fills FFrame again on the next turn, but after the last one TearDown would delete the
    // same screen a second time without this reset.
    FFrame = nullptr;
  }
}

TEST_F(FrameConfigMaj, ButtonsAndTheNewerVersionLine) {
  // No best version and not the latest-version mode: the journal button alone, in the search's place.
  TFrameConfigMaj* F = Ouvrir(false);
  EXPECT_FALSE(F->btnRechercherMaj->GetVisible());
  EXPECT_EQ(F->btnJournal->GetLeft(), F->btnRechercherMaj->GetLeft());
  EXPECT_TRUE(F->LabelMeilleureVersion->GetCaption().empty());
  delete FFrame;
  // Changed between two openings, since the button's visibility and place are compared on a
  // freshly initialised screen.
  FClient->Meilleure = TypeVersion{2024, 0, 5, 0};
  F = Ouvrir(false);
  EXPECT_TRUE(F->btnRechercherMaj->GetVisible());
  EXPECT_GT(F->btnJournal->GetLeft(), F->btnRechercherMaj->GetLeft());
  EXPECT_EQ(F->LabelMeilleureVersion->GetCaption(),
            Format(ChargerRessource(SMajDisponible),
                   {FClient->Information->GetLibelleVersion(TypeVersion{2024, 0, 5, 0}, 4, 1)}));
  EXPECT_EQ(F->LabelMeilleureVersion->Font().GetColor(), CouleurRougeErreur(false));
  // Already up to date: said in an error-type box.
  FClient->Derniere = FClient->Information->GetVersion();
  std::vector<std::pair<String, int32_t>> LVus;
  {
    // The hook lives for this block alone, so a box opened elsewhere in the test would not be
    // recorded by mistake.
    const TCrochetTemporaire LService(
        DefinirServiceMessageSimple,
        [&](const String& AMessage, const String&, int32_t AGenre, uint32_t) {
          LVus.emplace_back(AMessage, AGenre);
          return CResultatOk;
        },
        nullptr);
    FClient->Param.OptionsMaj.Inclure(osmDerniereVersion);
    F->btnRechercherMajClick();
  }

  ASSERT_EQ(LVus.size(), 1u);
  EXPECT_EQ(LVus[0].first, u"Vous disposez déjà de la dernière version.");
  EXPECT_EQ(LVus[0].second, CGenreMessageErreur);
  EXPECT_TRUE(F->LabelMeilleureVersion->GetCaption().empty());
}

TEST_F(FrameConfigMaj, TheJournalCategories) {
  TFrameConfigMaj* F = Ouvrir(false);
  F->btnJournalClick();
  {
    // Here the keys are held at the time of the click: unlike the layout, the journal's categories
    // depend on the keyboard at each click. The screen is the same one, opened without the keys.
    TShiftEtCtrlTemporaire LTouches([] { return true; });
    F->btnJournalClick();
  }
  ASSERT_EQ(FCategories.size(), 2u);
  EXPECT_EQ(FCategories[0], std::vector<String>{u"HIST"});
  EXPECT_TRUE(FCategories[1].empty());
}

// --- Captures (real fonts; ORVIK_IMAGES_TEST keeps them as config-maj-clair|sombre-x<QT_SCALE_FACTOR>)

class CapturesConfigMaj : public FrameConfigMaj, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The font and the theme come before the test body creates the screen, so that it is built and
    // measured with them.
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    FrameConfigMaj::SetUp();
  }
  void TearDown() override {
    // The screen is deleted while its theme is still applied; the light theme is then put back,
    // since the theme is shared with the tests that follow.
    FrameConfigMaj::TearDown();
    AppliquerThemeRessource(CThemeClair, false);
  }
};

// The advanced layout, fixed time 07:30, a newer version known.
TEST_P(CapturesConfigMaj, AdvancedLayout) {
  TModeSombreTemporaire LMode(GetParam());
  FClient->Param.OptionsMaj = Options({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion});
  FClient->Param.HeureMaj = 450;
  FClient->Param.MajDemarrage = true;
  FClient->Meilleure = TypeVersion{2024, 0, 5, 0};
  TFrameConfigMaj* F = Ouvrir(true);
  F->show();
  // Showing the screen queues events whose handling can post others; the second pass takes those
  // in before the capture.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(F, GetParam(), "config-maj");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesConfigMaj, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Sombre" : "Clair"; });

}  // namespace
