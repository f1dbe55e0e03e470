// The console's dialogs with real fonts, in the light and the dark theme, at
// the screen's device pixel ratio. With ORVIK_IMAGES_TEST=<folder> the
// captures are kept (identification-clair-x1.png …); run under xvfb-run with
// QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=1 or 2 for the captures of
// docs/screenshots/ (named "dialogue-" + the capture's name there).
#include <gtest/gtest.h>

#include <QApplication>

#include "InformationApplicationEssai.h"
#include "OutilsTestControles.h"
#include "application/OptionsWrapper.h"
#include "base/DictionnaireExtensions.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/Fiche.h"
#include "dialogs_qt/DialogueIdentification.h"
#include "dialogs_qt/FicheCreationNouvelUtilisateur.h"
#include "dialogs_qt/FicheMentionsLegales.h"
#include "dialogs_qt/FicheParametrageOrvik.h"
#include "dialogs_qt/FicheSaisieLibellesServeur.h"
#include "drawing/CacheImages.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"

namespace {

// The parameter is true for the dark theme. Each test builds and fills one dialog, then hands it
// to Capturer, which shows it, checks its picture and frees it. The theme and the image cache are
// in place before the test body runs, and are undone after it.
class CapturesDialogues : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    FCache = NouveauRef<TGestionCacheImages>(true, false, false);
    // The cache is registered through a raw pointer, while FCache holds a reference for the whole
    // test. TearDown removes the registration before that member is destroyed.
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
  }
  // The theme is shared by the whole program, so the light one is put back for the tests that
  // follow.
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    AppliquerThemeRessource(CThemeClair, false);
  }
  // Shows the form, lets it settle, checks and keeps its capture, frees it.
  void Capturer(TKVCustomForm* F, const std::string& ANom, const std::function<void()>& AApresAffichage = {}) {
    F->Show();
    QCoreApplication::processEvents();
    // Called after a first round of events, so that it acts on a form already shown. The rounds
    // below let its effects be painted before the capture.
    if (AApresAffichage) AApresAffichage();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    VerifierEtGarderCaptureTheme(F, GetParam(), ANom);
    // Capturer takes ownership: the forms are created with a null parent, and a caller must not
    // touch its pointer after this call.
    delete F;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  // The work area is the same 1600x1200 whatever point is asked for, so placing a form does not
  // depend on the real screen.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
  TRef<IGestionCacheImages> FCache;
};

TEST_P(CapturesDialogues, Identification) {
  TModeSombreTemporaire LMode(GetParam());
  auto* F = Creer<TDlgVerificationMDP>(nullptr);
  F->SetCaption(ChargerRessource(SDlgVerificationIdentification));
  F->PUserName->SetText(u"essai");
  F->EditMotDePasse->SetText(u"Relais-Essai-1");
  // The login is already filled in, so the focus is meant for the password; the proxy capture,
  // with both fields blank, gives it to the login.
  F->AffecterEditInitial(F->EditMotDePasse);
  Capturer(F, "identification");
}

TEST_P(CapturesDialogues, IdentificationProxy) {
  TModeSombreTemporaire LMode(GetParam());
  auto* F = Creer<TDlgVerificationMDP>(nullptr);
  F->SetCaption(u"Demande d'authentification");
  F->AfficherExplication(u"Veuillez vous authentifier auprès du serveur proxy proxy.exemple:3128");
  F->AffecterEditInitial(F->PUserName);
  Capturer(F, "identification-proxy");
}

TEST_P(CapturesDialogues, CreationSuperAdministrateur) {
  TModeSombreTemporaire LMode(GetParam());
  // Declared before the form and held until the end of the test: the form receives only a raw
  // pointer, and Capturer frees it first.
  TRef<IInformationApplication> LInformation = NouveauRef<TInformationApplicationEssai>();
  auto* F = Creer<TFicheCreationNouvelUtilisateur>(nullptr);
  F->SetCaption(u"Création d'un superadministrateur");
  F->ParametresMotDePasse() = {8,
                               {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUneLettre,
                                OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule}};
  F->Preparer(
      u"La mise en service de la base nécessite la création d'au moins un superadministrateur qui aura tous "
      u"les droits sur la base et ses données.",
      LInformation.Get());
  F->EditNom->SetText(u"Durand");
  F->EditPrenom->SetText(u"Anne");
  F->EditLogin->SetText(u"adurand");
  // This password has letters and a digit but no special character and no capital, so the capture
  // shows rules met beside rules missed. The confirmation is identical, which leaves the rules as
  // the only thing wrong with it.
  F->EditMotDePasse->SetText(u"motdepasse1");
  F->EditMotDePasseConf->SetText(u"motdepasse1");
  // After a check: the rules met ticked, the others crossed.
  Capturer(F, "creation-super-administrateur", [F] { F->BtnOKClick(); });
}

TEST_P(CapturesDialogues, LibellesServeur) {
  TModeSombreTemporaire LMode(GetParam());
  auto* F = Creer<TFicheSaisieLibellesServeurAdministre>(nullptr);
  F->InitialiserLibelles(u"Relais du lycée Victor Hugo", u"Salle serveur, bâtiment B");
  Capturer(F, "libelles-serveur");
}

TEST_P(CapturesDialogues, MentionsLegales) {
  TModeSombreTemporaire LMode(GetParam());
  auto* F = Creer<TFicheMentionsLegales>(nullptr);
  F->Preparer(3, u"VELARIN 2024");
  Capturer(F, "mentions-legales");
}

TEST_P(CapturesDialogues, EditeurOptions) {
  TModeSombreTemporaire LMode(GetParam());
  // These options are global and the callback below changes one of them. They are set to their
  // defaults here for a known starting point, and again at the end for later tests.
  TestOptionsParametrables() = CTestOptionsParametrablesDefaut;
  // The form is given the address of this local object, so the object must outlive it. It does, as
  // Capturer deletes the form before the test returns.
  TOptionsWrapperTest LTest;
  LTest.SetNomOptions(u"Test");
  auto* F = Creer<TKVFicheParametrageOrvik>(nullptr, u"Options dynamique du serveur", true, true);
  F->AjouterWrapper(&LTest);
  F->SetClientWidth(880);
  F->SetClientHeight(360);
  // One option changed from its default: in bold, without the green check.
  Capturer(F, "editeur-options", [F] {
    // Applies the edit in the value column of the NotreBool row, then shows the information for
    // that same row, so the capture has both.
    F->AppliquerProcedureEdition(colVal, F->LigneOption(u"NotreBool"));
    F->AfficherInfos(F->LigneOption(u"NotreBool"));
  });
  TestOptionsParametrables() = CTestOptionsParametrablesDefaut;
}

// False comes out as "Clair" and true as "Sombre" in the test names, so each dialog is captured
// once per theme.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesDialogues, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

}  // namespace
