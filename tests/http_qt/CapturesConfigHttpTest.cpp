// The HTTP configuration's dialogs with real fonts, in the light and the dark
// theme, at the screen's device pixel ratio. With ORVIK_IMAGES_TEST=<folder>
// the captures are kept (config-http-clair-x1.png …); run under xvfb-run with
// QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the captures of
// docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <optional>

#include "OutilsTestControles.h"
#include "PairsHttp.h"
#include "SupportHttpQt.h"
#include "base/Format.h"
#include "controls/Fiche.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "http_qt/FicheConfigClientsHttp.h"
#include "http_qt/FicheListeConfigHttp.h"
#include "http_qt/SessionsClientsHttpAppGraphique.h"
#include "platform/ReserveThreads.h"

namespace {

class CapturesConfigHttp : public TestCapturesTheme {
 protected:
  void SetUp() override {
    TestCapturesTheme::SetUp();
    S = NouveauRef<TSessionsClientsHttpAppGraphique>(Utf8VersChaine(FDossier.Chemin), u"Essai/1.0", &FReserve);
    S->SetGenreConfigProxy(gcpConfigOrvik);
    S->SetProxyHttpOrvik(u"proxy.ecole.fr:3128");
    S->SetProxyHttpsOrvik(u"proxy.ecole.fr:3128");
    S->SetTabExceptionsProxiesOrvik({u"intranet.ecole.fr", u"localhost"});
    S->SetUrlConfigProxies(u"http://wpad.ecole.fr/wpad.dat");
    S->SetGenreConfigProxy(gcpConfigOrvik);
  }
  void TearDown() override {
    S = nullptr;
    TestCapturesTheme::TearDown();
  }
  // The background at APixel (device pixels) is dark in the dark theme and light in the light one; the capture
  // is kept under ANom with its theme and scale.
  void FondEtGarder(const QImage& AImage, QPoint APixel, const std::string& ANom) {
    const int LClarte = QColor(AImage.pixel(APixel)).lightness();
    if (GetParam())
      EXPECT_LT(LClarte, 100);
    else
      EXPECT_GT(LClarte, 180);
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    GarderImageTest(AImage, ANom + (GetParam() ? "-sombre-" : "-clair-") +
                                (LFacteur.isEmpty() ? "x1" : "x" + LFacteur.toStdString()));
  }
  // Shows the form, lets it settle, checks and keeps its capture, frees it.
  // AFond: where the background is checked (a message box's frame and button bar keep their colours),
  // else near the bottom-right corner.
  void Capturer(TKVCustomForm* F, const std::string& ANom, std::optional<QPoint> AFond = std::nullopt) {
    F->Show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage LImage = CaptureLisible(F, ANom + (GetParam() ? "-sombre" : "-clair"));
    if (!AFond) {
      VerifierEtGarderCaptureTheme(LImage, GetParam(), ANom);
    } else {
      FondEtGarder(LImage, *AFond * LImage.devicePixelRatio(), ANom);
    }
    delete F;
  }
  // Shows a list of the form (modal), keeps its capture, closes it.
  void CapturerListe(TContenuListeConfigHttp& AContenu, TypeOptionsListeConfigHttp AOptions, const std::string& ANom) {
    if (!AOptions.CaptionBoutonPerso.empty()) AOptions.SurBoutonPerso = [](TKVSelecAvecMeilleureConfiguration*) {};
    TAutomateDialogues A;
    A.Puis(u"KVSelec", [&](TKVCustomForm* f) {
      QCoreApplication::processEvents();
      // The background left of the buttons' bar (a button stands in the bottom-right corner).
      const QImage LImage = CaptureLisible(f, ANom + (GetParam() ? "-sombre" : "-clair"));
      const int LRecul = qRound(3 * LImage.devicePixelRatio());
      FondEtGarder(LImage, QPoint(LRecul, LImage.height() - LRecul), ANom);
      static_cast<TKVSelec*>(f)->TerminerAvec(2);
    });
    AfficherListeConfigHttp(AContenu, AOptions);
    EXPECT_TRUE(A.Termine());
  }
  pairs_http::TDossier FDossier;
  TReserveThreads FReserve{2};
  TRef<TSessionsClientsHttpAppGraphique> S;
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(false);
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesConfigHttp, Formulaire) {
  TModeSombreTemporaire LMode(GetParam());
  Capturer(Creer<TFicheConfigClientsHttp>(nullptr, static_cast<IConfigClientsHttp*>(S.Get()), FAttente.Get(), false),
           "config-http");
}

TEST_P(CapturesConfigHttp, Resultats) {
  TModeSombreTemporaire LMode(GetParam());
  S->AjouterUrlTest(u"http://www.ecole.fr/");
  S->AjouterUrlTest(u"https://intranet.ecole.fr/");
  TypeTabResultatsTestsConfigClientsHttp r(3);
  r[0] = {S->GetTabUrlTestPlusBuiltIn()[0], etcSucces, u"200 OK", u"proxy.ecole.fr:3128", {}};
  r[1] = {u"http://www.ecole.fr/", etcErreurServeur, u"404 Not Found", u"proxy.ecole.fr:3128", {}};
  r[2] = {u"https://intranet.ecole.fr/", etcAuthProxyNecessaire, u"407", u"proxy.ecole.fr:3128", {}};
  TContenuSelecResultat LContenu(S.Get(), r, true);
  TypeOptionsListeConfigHttp o;
  o.Titre = u"Test de la configuration courante";
  o.CaptionAjout = u"Ajouter une adresse de test";
  o.CaptionBoutonPerso = u"Chercher une meilleure configuration";
  o.AvecValidation = false;
  CapturerListe(LContenu, o, "config-http-resultats");
}

TEST_P(CapturesConfigHttp, Propositions) {
  TModeSombreTemporaire LMode(GetParam());
  TypeTabPropositionsModifConfigClientsHttp p(2);
  p[0].GenreConfigProxy = gcpConfigSysteme;
  p[1].GenreConfigProxy = gcpConfigOrvik;
  p[1].ProxyHttpOrvik = u"proxy.ecole.fr:3128";
  p[1].TabExceptionsProxiesOrvik = {u"intranet.ecole.fr"};
  TContenuSelecProposition LContenu(S.Get(), p);
  TypeOptionsListeConfigHttp o;
  o.Titre = u"Modifications suggérées";
  CapturerListe(LContenu, o, "config-http-propositions");
}

TEST_P(CapturesConfigHttp, ListeProxies) {
  TModeSombreTemporaire LMode(GetParam());
  S->AjouterProxyConnu(u"cache.rectorat.fr:8080");
  TContenuSelecProxy LContenu(S.Get(), false);
  TypeOptionsListeConfigHttp o;
  o.Titre = u"Serveurs proxy";
  o.CaptionBoutonPerso = u"Tester";
  CapturerListe(LContenu, o, "config-http-proxies");
}

TEST_P(CapturesConfigHttp, ProblemeInternet) {
  TModeSombreTemporaire LMode(GetParam());
  Capturer(Creer<TKVInformationProblemeInternet>(
               nullptr, Format(ChargerRessource(SAccesInternetImpossible), {String(u"Console Velarin")})),
           "probleme-internet", QPoint(270, 380));
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesConfigHttp, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
