// The labels dialog of a server driven by events: its texts, "Valider" enabled
// by the name only, the texts answered as typed (blanks kept, an empty
// description accepted), and cancelling.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "SupportDialogues.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "dialogs_qt/FicheSaisieLibellesServeur.h"

namespace {

// Fixture that opens the dialog on a name and a description of its own, which a test compares
// after closing to see whether the entry was written back.
class LibellesServeur : public TestDialogues {
 protected:
  // AAction must close the form. A test may call this twice: the second call replaces the hook and
  // starts from the values left by the first.
  bool Saisir(const std::function<void(TFicheSaisieLibellesServeurAdministre*)>& AAction) {
    TFicheSaisieLibellesServeurAdministre::SurPreparation = [AAction](TFicheSaisieLibellesServeurAdministre* F) {
      DansLaBoucle([F, AAction] { AAction(F); });
    };
    // The empty title makes the dialog show its own caption.
    return TFicheSaisieLibellesServeurAdministre::Saisir(u"", FNom, FDescriptif);
  }
  String FNom = u"Relais du lycée";
  String FDescriptif = u"Salle serveur";
  // What each test has the form do, forgotten after it.
  const TCrochetTemporaire FPreparation{TFicheSaisieLibellesServeurAdministre::SurPreparation, nullptr};
};

TEST_F(LibellesServeur, TextesEtChampsInitiaux) {
  EXPECT_FALSE(Saisir([](TFicheSaisieLibellesServeurAdministre* F) {
    EXPECT_EQ(F->GetCaption(), u"Saisie des libellés du serveur");
    EXPECT_EQ(F->LabelNom->GetCaption(), u"Nom");
    EXPECT_EQ(F->LabelDescription->GetCaption(), u"Description");
    EXPECT_EQ(F->BtnAnnuler->GetCaption(), u"&Annuler");
    EXPECT_EQ(F->BtnValider->GetCaption(), u"&Valider");
    EXPECT_EQ(F->EditNom->GetText(), u"Relais du lycée");
    EXPECT_EQ(F->EditDescription->GetText(), u"Salle serveur");
    EXPECT_TRUE(F->BtnValider->GetEnabled());
    // Valider sits left of Annuler.
    EXPECT_LT(F->BtnValider->GetLeft(), F->BtnAnnuler->GetLeft());
    Cliquer(F->BtnAnnuler->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_EQ(FNom, u"Relais du lycée");
}

TEST_F(LibellesServeur, ViderLeNomDesactiveValiderUnNomDeBlancsPasse) {
  EXPECT_TRUE(Saisir([](TFicheSaisieLibellesServeurAdministre* F) {
    F->EditNom->SetText(u"");
    EXPECT_FALSE(F->BtnValider->GetEnabled());
    // Enter normally validates, as the next test shows, so this checks that the key respects the
    // disabled button.
    ToucheEdition(F->EditNom, Qt::Key_Return);
    EXPECT_TRUE(F->isVisible()) << "Enter does nothing while Valider is disabled";
    // Two blanks are enough to enable the button: the name is tested for emptiness as typed,
    // without trimming, and comes back as the same two blanks.
    Taper(F->EditNom, u"  ");
    EXPECT_TRUE(F->BtnValider->GetEnabled());
    F->EditDescription->SetText(u"");
    Cliquer(F->BtnValider->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_EQ(FNom, u"  ");
  EXPECT_EQ(FDescriptif, u"");
}

TEST_F(LibellesServeur, EntreeValideEtFermerNEnvoieRien) {
  EXPECT_TRUE(Saisir([](TFicheSaisieLibellesServeurAdministre* F) {
    // The typed text is added after the initial "Salle serveur".
    Taper(F->EditDescription, u" (bâtiment B)");
    ToucheEdition(F->EditDescription, Qt::Key_Return);
  }));
  EXPECT_EQ(FDescriptif, u"Salle serveur (bâtiment B)");
  EXPECT_FALSE(Saisir([](TFicheSaisieLibellesServeurAdministre* F) {
    F->EditNom->SetText(u"Autre");
    // Closing the window counts as cancelling, so the changed name is dropped.
    F->Close();
  }));
  EXPECT_EQ(FNom, u"Relais du lycée");
}

}  // namespace
