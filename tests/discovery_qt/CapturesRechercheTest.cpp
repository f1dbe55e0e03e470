// The search form listing two servers that answered (one the console cannot
// use, in red) with real fonts, in the light and the dark theme. With
// ORVIK_IMAGES_TEST=<folder> the captures are kept (recherche-serveurs-clair-x1.png …);
// run under xvfb-run with QT_QPA_PLATFORM=xcb (and QT_SCALE_FACTOR=2) for the
// captures of docs/screenshots/.
#include <gtest/gtest.h>

#include "OutilsTestControles.h"
#include "SupportDecouverte.h"
#include "controls/Fiche.h"
#include "discovery_qt/FicheRechercheServeurParUDP.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"

using namespace decouverte_essai;

namespace {

// The parameter picks the theme: true for the dark one, false for the light one.
class CapturesRecherche : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    // Both destinations lead to the local responder, so the form's request reaches FMulticast
    // whichever way it is sent.
    CalculDestinationsRechercheUDP() = [this](const TypeParametresRechercheUDP&) {
      TypeDestinationsRechercheUDP d;
      d.Multicast = FMulticast.Adresse();
      d.Broadcast = FMulticast.Adresse();
      return d;
    };
  }
  void TearDown() override {
    // The function set in SetUp captures this fixture, so it is removed before the fixture goes;
    // the light theme is put back for the tests that follow.
    CalculDestinationsRechercheUDP() = nullptr;
    AppliquerThemeRessource(CThemeClair, false);
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
  TInformationConsoleTemporaire FInfo;
  TRepondeurUDP FMulticast{"127.0.0.1"};
  // A second loopback address, so that the two answers come from different senders.
  TRepondeurUDP FAutre{"127.0.0.3"};
};

TEST_P(CapturesRecherche, DeuxServeurs) {
  TModeSombreTemporaire LMode(GetParam());
  std::unique_ptr<TFicheRechercheServeurParUDP> F(Creer<TFicheRechercheServeurParUDP>(nullptr));
  const std::string t = "Demande présence serveur depuis VELARIN";
  ASSERT_TRUE(F->Initialiser(ParametresRechercheUDPRelais(), ParametresRechercheUDPRelais(), true,
                             TBytes(t.begin(), t.end()), 4, 1u << 3, 1u << 2, u"Sélectionner", {}, {}));
  // The request has to arrive before the answers: FAutre never receives it and writes to the
  // requester that FMulticast knows.
  ASSERT_FALSE(FMulticast.RecevoirDemande().empty());
  FMulticast.Repondre(ReponseServeur(HoteServeur(u"srv-college", 8093, u"College Jean Moulin.bdd")));
  FAutre.EnvoyerA(FMulticast.Demandeur(), ReponseServeur(HoteServeur(u"srv-lycee", 8093, u"Lycee Victor Hugo.bdd",
                                                                     CVersionConsoleEssai, PKV_VELARIN, GAO_Relais)));
  // The answers come through the network, so the form is shown only once both servers are listed.
  ASSERT_TRUE(AttendreQue([&] { return F->Recherche()->Serveurs().Nombre() == 2; }, 20000));
  F->Show();
  const int32_t c = F->TexteCellule(colNomPoste, 1) == u"srv-college : 8093" ? 1 : 2;
  F->ListeServeursUDP->SelectionnerLigne(c);
  // Two passes, so that events posted while handling the first ones are also processed before the
  // capture.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(F.get(), GetParam(), "recherche-serveurs");
}

// Names the cases Clair and Sombre in the test's name instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesRecherche, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Sombre" : "Clair"; });

}  // namespace
