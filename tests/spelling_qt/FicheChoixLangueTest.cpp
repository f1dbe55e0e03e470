/*
 * Drives the language choice dialog without a user: it is created with a list of languages, its
 * handlers are called directly, and the saved setting and the captured message are read back.
 * Settings go under a temporary root, so the user's own stay untouched and no test sees a language
 * saved by another.
 */
#include "spelling_qt/FicheChoixLangue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "DossierEssai.h"
#include "MessagesCaptures.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "platform/DossiersProgramme.h"

namespace {

class FicheChoixLangueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied before setenv, which may invalidate the pointer from getenv.
    // FRacineAvant tells a variable that was unset from one that was empty, so that TearDown
    // restores the right state.
    const char* r = std::getenv(CVariableRacineDossiers);
    if (r != nullptr) FRacine = r;
    FRacineAvant = r != nullptr;
    setenv(CVariableRacineDossiers, (CreerDossierTemporaireEssai("choixlangue") + "/racine").c_str(), 1);
  }
  void TearDown() override {
    if (FRacineAvant)
      setenv(CVariableRacineDossiers, FRacine.c_str(), 1);
    else
      unsetenv(CVariableRacineDossiers);
  }
  // The list holds French (1036) then English (1033), whatever the startup language; passing 1031
  // therefore gives a startup language that matches no entry.
  static TypeDefinitionsLangues Langues(uint16_t ADemarrage) {
    TypeDefinitionsLangues r;
    for (uint16_t l : {uint16_t{1036}, uint16_t{1033}}) {
      r.push_back(TypeDefinitionLangue::Create(l, ADemarrage));
      r.back().Description = NomNatifLangue(l, false);
    }
    return r;
  }
  std::string FRacine;
  bool FRacineAvant = false;
};

TEST_F(FicheChoixLangueTest, LangueActiveChoisieEtChoixGardePourLeProchainDemarrage) {
  // Must exist before the click, so that the message is recorded instead of waiting for an answer.
  TMessagesCaptures LMessages;
  std::unique_ptr<TFicheChoixLangue> f(Creer<TFicheChoixLangue>(nullptr, Langues(1036), u"Velarin"));
  EXPECT_EQ(f->GetCaption(), u"Choix de la langue de l'application");
  EXPECT_EQ(f->CBLangues->ItemCount(), 2);
  EXPECT_EQ(f->CBLangues->GetItemIndex(), 0);
  EXPECT_EQ(f->CBLangues->Item(0), u"Français");
  EXPECT_TRUE(f->BtnValider->GetEnabled());
  f->CBLangues->SetItemIndex(1);
  f->BtnValiderClick();
  EXPECT_EQ(f->GetModalResult(), mrOk);
  uint16_t LLangue = 0;
  ASSERT_TRUE(LireLangueEnregistree(TypePorteeReglages::prUtilisateur, LLangue));
  EXPECT_EQ(LLangue, 1033);
  ASSERT_EQ(LMessages.Messages.size(), 1u);
  EXPECT_EQ(LMessages.Messages[0],
            u"La langue \"English\" sera prise en compte au prochain démarrage de l'application.");
}

// With no entry selected the button is disabled, and calling its handler directly must still do
// nothing: no message is shown.
TEST_F(FicheChoixLangueTest, LangueDeDemarrageNonProposeeRienDeChoisi) {
  TMessagesCaptures LMessages;
  std::unique_ptr<TFicheChoixLangue> f(Creer<TFicheChoixLangue>(nullptr, Langues(1031), u"Velarin"));
  EXPECT_EQ(f->CBLangues->GetItemIndex(), -1);
  EXPECT_FALSE(f->BtnValider->GetEnabled());
  f->BtnValiderClick();
  EXPECT_TRUE(LMessages.Messages.empty());
  f->CBLangues->SetItemIndex(0);
  // The change handler is called by hand after the selection, since it is what brings the button
  // up to date.
  f->CBLanguesChange();
  EXPECT_TRUE(f->BtnValider->GetEnabled());
  // The active language chosen again is stored again, with the message.
  f->BtnValiderClick();
  uint16_t LLangue = 0;
  ASSERT_TRUE(LireLangueEnregistree(TypePorteeReglages::prUtilisateur, LLangue));
  EXPECT_EQ(LLangue, 1036);
  EXPECT_EQ(LMessages.Messages.size(), 1u);
}

}  // namespace
