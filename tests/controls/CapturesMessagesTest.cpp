// Captures of the message boxes with real fonts, in the light and the dark
// theme: a question asked through the message service, an information with
// check boxes, and the HTML error dialog, each grabbed while it waits modally.
// With ORVIK_IMAGES_TEST=<folder> they are kept (message-question-clair-x1.png
// …); run under xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the
// captures of docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "OutilsTestControles.h"
#include "controls/CadreAfficHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/Messages.h"
#include "controls/MessagesNCheckBox.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"

namespace {

// Opens each box for real and grabs it from inside its own modal loop. A test first calls
// CapturerPuisFermer, which queues the grab, then makes the blocking call that shows the box; the
// queued step finds the active modal window, checks and keeps its picture, and clicks a button so
// that the blocking call returns. The order matters: with the box opened first, nothing would be
// queued to close it. The theme parameter, true for dark, decides the expected lightness and the
// picture's name.
class CapturesMessages : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    InscrireServiceMessageSimple();
  }
  void TearDown() override {
    RetirerServiceMessageSimple();
    AppliquerThemeRessource(CThemeClair, false);
    // Runs the pending deleteLater() deletions now, while the fixture's members still exist, since
    // they are destroyed only after TearDown().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Grabs the modal box once it is on screen, keeps the picture, then closes it with AFermer.
  static void CapturerPuisFermer(const std::string& ANom, const std::function<void(TKVCustomForm*)>& AFermer) {
    // Both arguments are captured by copy because the lambda runs later, once this function has
    // returned. GetParam() is static, so no fixture pointer is needed.
    DansLaBoucle([ANom, AFermer] {
      auto* F = dynamic_cast<TKVCustomForm*>(QApplication::activeModalWidget());
      ASSERT_NE(F, nullptr);
      QCoreApplication::processEvents();
      const QImage I = CaptureLisible(F, ANom + (GetParam() ? "-sombre" : "-clair"));
      // The button bar's background follows the theme.
      const QColor LFond(I.pixel(I.width() / 8, I.height() - 8));
      // The two limits leave a gap on the 0 to 255 scale: a mid grey of 150 fails in both themes,
      // so a bar that ignores the theme cannot pass both runs.
      if (GetParam())
        EXPECT_LT(LFond.lightness(), 130) << ANom;
      else
        EXPECT_GT(LFond.lightness(), 170) << ANom;
      // The scale is read from the environment and an unset variable counts as 1, giving for
      // example message-question-clair-x1.
      const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
      GarderImageTest(I, ANom + (GetParam() ? "-sombre-x" : "-clair-x") +
                             (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
      AFermer(F);
    });
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  // Members are built before SetUp() runs, so the dark or light mode is already set when the theme
  // is applied.
  TModeSombreTemporaire FMode{GetParam()};
  // A fixed work area, whatever the point asked about, so that the boxes do not depend on the real
  // screen's size.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1280, 900); }};
};

// F must be a TKVCustomBoiteDeDialogue that has the button ABouton, as neither is checked here.
void CliquerBoutonBoite(TKVCustomForm* F, TKVBDBouton ABouton) {
  dynamic_cast<TKVCustomBoiteDeDialogue*>(F)->Bouton(ABouton)->BoutonQt()->click();
}

TEST_P(CapturesMessages, UneQuestion) {
  CapturerPuisFermer("message-question", [](TKVCustomForm* F) { CliquerBoutonBoite(F, KVBNo); });
  EXPECT_EQ(DemanderConfirmation(u"Le serveur « Relais principal » n'est plus joignable.\n"
                                 u"Voulez-vous le retirer de la liste des serveurs administrés ?"_s,
                                 u"Serveur injoignable"_s),
            CResultatMessageNon);
}

TEST_P(CapturesMessages, UneInformationAvecCasesACocher) {
  // No button is requested, yet the box is closed through KVBFermer and the result expected for it
  // is mrOk.
  auto* B = Creer<TKVInformationNCheckBox>(nullptr, TKVBDBoutons{});
  {
    // The interface is held only within this block, so it is let go before the box is shown and
    // deleted.
    auto I = InterfaceDe<INCheckBoxable>(B);
    I->SetTitreMessage(u"Mise à jour disponible");
    I->SetTexteMessage(
        u"La version 2026.3 du relais est prête à être installée.\nLe service sera arrêté pendant "
        u"l'installation (une minute environ).");
    I->SetTitreQuestion(u"Après l'installation :");
    I->AjouterUneCheckBox(u"Redémarrer le service", 0, u"redemarrer", -1, true, nullptr);
    I->AjouterUneCheckBox(u"Prévenir les utilisateurs connectés", 0, u"prevenir", -1, false, nullptr);
    I->SetTexteCheckBoxBas(u"Ne plus afficher ce message");
  }
  CapturerPuisFermer("message-information", [](TKVCustomForm* F) { CliquerBoutonBoite(F, KVBFermer); });
  EXPECT_EQ(B->Afficher(true), mrOk);
  delete B;
}

// The call gives no result to compare, so the checks are those made during the grab.
TEST_P(CapturesMessages, LeDialogueDErreurHtml) {
  CapturerPuisFermer("erreur-html", [](TKVCustomForm* F) { CliquerBoutonBoite(F, KVBFermer); });
  AfficherErreurHtml(u"Mise à jour du relais", u"La mise à jour n'a pas pu être téléchargée.",
                     u"Le serveur a répondu 503 & a fermé la connexion.",
                     u"<p><b>Détail</b></p><ul><li>Adresse : https://maj.exemple.test/relais</li>"
                     u"<li>Tentatives : 3</li><li>Dernier essai : 15/12/2026 14:02</li></ul>");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesMessages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
