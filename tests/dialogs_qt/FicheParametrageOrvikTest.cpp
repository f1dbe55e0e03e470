// The options editor over the grid: its lines (a group per wrapper, an option
// line per option, a wrapper without options still shown), the Boolean that
// toggles without a dialog, defaults and bold, resetting, the flat list and the
// tree, sorting, the information labels, and its three openings: the modeless
// console options applied at once, a server's options whose Save and Delete
// only collect names, and the demonstration options.
#include <gtest/gtest.h>

#include <filesystem>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "SupportDialogues.h"
#include "application/OptionsWrapper.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/PopupMenu.h"
#include "dialogs_qt/FicheParametrageOrvik.h"
#include "grid_qt/OrvikListe.h"
#include "tree_qt/XiOverview.h"

namespace {

// A wrapper with no option at all.
class TWrapperVide : public TOptionsWrapper {
 public:
  // The name is what the form shows as the group line, "[Vide]" in the tests, and what it reports
  // when saving or deleting.
  TWrapperVide() { SetNomOptions(u"Vide"); }
  // Binding nothing is what leaves the wrapper with zero options.
  void BindOptions(TypeModeLiaison) override {}
  String NomClasse() const override { return u"TWrapperVide"; }
};

// Two sets of values are in play: the wrapper's own, read from FTest, and the live ones in
// TestOptionsParametrables(). The tests tell apart the openings that change the first from the one
// that changes the second at once.
class ParametrageOrvik : public TestDialogues {
 protected:
  void SetUp() override {
    TestDialogues::SetUp();
    // The live options are global and some tests change them, so they are put back to their
    // defaults both here and in TearDown, whatever ran before.
    TestOptionsParametrables() = CTestOptionsParametrablesDefaut;
    FTest.SetNomOptions(u"Test");
  }
  void TearDown() override {
    TestOptionsParametrables() = CTestOptionsParametrablesDefaut;
    TestDialogues::TearDown();
  }
  // The identifiers of the shown lines in order (a group line by its name in brackets).
  static std::vector<String> Lignes(TKVFicheParametrageOrvik* F) {
    std::vector<String> r;
    for (uint32_t n : F->LignesAffichees()) {
      const TypeOption* L = F->Table().Contenu(n);
      // A group line carries its name in Description, while an option is known by its identifier;
      // the brackets keep the two apart in the expected lists.
      r.push_back(TTableAffOptions::EstGroupe(*L) ? u"[" + L->Description + u"]" : L->Identifiant);
    }
    return r;
  }
  // A modal opening of the test wrapper and the empty one; AAction drives it in its loop.
  bool EditerServeur(const std::function<void(TKVFicheParametrageOrvik*)>& AAction) {
    TKVFicheParametrageOrvik::SurPreparation = [AAction](TKVFicheParametrageOrvik* F) {
      DansLaBoucle([F, AAction] { AAction(F); });
    };
    // The wrappers are lent by address and remain the fixture's, so a test can read FTest after
    // the form is gone. The two vectors receive the names to save and to delete.
    return TKVFicheParametrageOrvik::EditerOptionsServeur({&FTest, &FVide}, u"Options dynamique du serveur",
                                                          FSauvegarder, FSupprimer);
  }
  TOptionsWrapperTest FTest;
  TWrapperVide FVide;
  std::vector<String> FSauvegarder, FSupprimer;
  // What each test has the form do, forgotten after it.
  const TCrochetTemporaire FPreparation{TKVFicheParametrageOrvik::SurPreparation, nullptr};
};

TEST_F(ParametrageOrvik, LignesGroupeesEtGroupeSansOption) {
  EXPECT_FALSE(EditerServeur([](TKVFicheParametrageOrvik* F) {
    EXPECT_EQ(F->GetCaption(), u"Options dynamique du serveur");
    EXPECT_FALSE(F->BtnDemo->GetVisible());
    // Groups follow the order in which the wrappers were passed, and the options of a group follow
    // their identifiers alphabetically.
    EXPECT_EQ(Lignes(F),
              (std::vector<String>{u"[Test]", u"MesOptions.MaChaine", u"MesOptions.MesSemaines", u"MesOptions.MonEnum",
                                   u"MesOptions.UnCardinal", u"MesOptions.UnDouble", u"MesOptions.UnInt64",
                                   u"NotreBool", u"NotreInt", u"TesOptions.TonSetOfNonType", u"TesOptions.TonSetOfType",
                                   u"TesOptions.UneDate", u"[Vide]"}));
    // 11 options, 2 group lines and the row of titles make 14.
    EXPECT_EQ(F->ListeParam()->Tailles().GetRowCount(), 14);
    // Options alone are counted here, not the group lines.
    EXPECT_EQ(F->LabelSelection->GetCaption(), u"11 / 11");
    const TypeOption* L = F->Table().Contenu(F->LigneOption(u"NotreBool"));
    EXPECT_EQ(L->Description, u"ce que fait ce booleen");
    EXPECT_EQ(L->Valeur, u"FALSE");
    EXPECT_TRUE(L->Defaut);
    // The label gives the name of the wrapper that the option comes from.
    F->AfficherInfos(F->LigneOption(u"NotreInt"));
    EXPECT_EQ(F->LabelExtraction->GetCaption(), u"Test");
    Cliquer(F->BtnAnnuler->BoutonQt(), QPoint(5, 5));
  }));
}

// The value of NotreBool goes FALSE, TRUE, FALSE, TRUE, back to its default, then TRUE. The form
// is closed on that last change, which is what the lines after EditerServeur look for.
TEST_F(ParametrageOrvik, BooleenBascule_GrasEtDefaut) {
  EXPECT_TRUE(EditerServeur([](TKVFicheParametrageOrvik* F) {
    const uint32_t n = F->LigneOption(u"NotreBool");
    F->AppliquerProcedureEdition(colVal, n);
    EXPECT_EQ(F->Table().Contenu(n)->Valeur, u"TRUE");
    EXPECT_FALSE(F->Table().Contenu(n)->Defaut) << "shown in bold, without the green check";
    // The description column triggers the same toggle as the value column, and coming back to the
    // initial value sets the default mark again.
    F->AppliquerProcedureEdition(colDesc, n);
    EXPECT_EQ(F->Table().Contenu(n)->Valeur, u"FALSE");
    EXPECT_TRUE(F->Table().Contenu(n)->Defaut);
    // The default column resets a changed value.
    F->AppliquerProcedureEdition(colVal, n);
    F->AppliquerProcedureEdition(colDefault, n);
    EXPECT_TRUE(F->Table().Contenu(n)->Defaut);
    F->AppliquerProcedureEdition(colVal, n);
    Cliquer(F->BtnFermer->BoutonQt(), QPoint(5, 5));
  }));
  // Modal: the wrapper holds the value, the live options do not.
  EXPECT_FALSE(TestOptionsParametrables().NotreBool);
  // The wrapper's index is not the line number of the grid, so the option is searched by its
  // identifier.
  for (int32_t i = 0; i < FTest.NombreOptions(); ++i) {
    if (FTest.GetStrIdentifiant(i) == u"NotreBool") {
      EXPECT_EQ(FTest.GetStrValeur(i), u"TRUE");
    }
  }
}

TEST_F(ParametrageOrvik, DoubleClicEtMenuValeurParDefaut) {
  EditerServeur([](TKVFicheParametrageOrvik* F) {
    const uint32_t n = F->LigneOption(u"NotreBool");
    // Turns a sort rank, counted from 1, into a grid row, counted from 0 with the titles first.
    // NotreBool is the eighth line, after "[Test]" and six options, so with one fixed row it is at
    // 1 + 8 - 1 = 8.
    const int32_t LLigne = F->ListeParam()->Tailles().GetFixedRows() + F->Table().GetRangTri(n) - 1;
    const TRect R = F->ListeParam()->CellRect(4, LLigne);
    // An empty rectangle would leave no cell to aim at, and the double click below would land
    // elsewhere.
    ASSERT_FALSE(R.IsEmpty());
    EnvoyerSouris(F->ListeParam(), QEvent::MouseButtonDblClick, QPoint(R.Left + 3, R.Top + 3), Qt::LeftButton,
                  Qt::LeftButton);
    EXPECT_EQ(F->Table().Contenu(n)->Valeur, u"TRUE");
    // A double click on the group line or the titles edits nothing.
    const TRect G = F->ListeParam()->CellRect(4, F->ListeParam()->Tailles().GetFixedRows());
    EXPECT_FALSE(F->EditerCelluleA(G.Left + 3, G.Top + 3));
    EXPECT_FALSE(F->EditerCelluleA(R.Left + 3, 2));
    // The context menu's command resets the selected lines.
    EXPECT_EQ(F->CmdValeurParDefaut->GetCaption(), u"Valeur par défaut");
    // The command takes no argument and acts on the grid's selection, so the line is selected
    // first.
    F->ListeParam()->Deploiement().SelectionnerNumeros({n});
    F->CmdValeurParDefaut->Click();
    EXPECT_EQ(F->Table().Contenu(n)->Valeur, u"FALSE");
    F->SetModalResult(mrCancel);
  });
}

TEST_F(ParametrageOrvik, ServeurSauvegarderPuisSupprimerNeGardeQueLaSuppression) {
  EXPECT_TRUE(EditerServeur([](TKVFicheParametrageOrvik* F) {
    Cliquer(F->BtnSave->BoutonQt(), QPoint(5, 5));
    // The wrapper without options is collected like the other one.
    EXPECT_EQ(F->NomsASauvegarder(), (std::set<String>{u"Test", u"Vide"}));
    // Delete takes back the names that Save had collected: a name ends up in one of the two lists,
    // according to the last button used.
    Cliquer(F->BtnDelete->BoutonQt(), QPoint(5, 5));
    EXPECT_TRUE(F->NomsASauvegarder().empty());
    // Closing with this button accepts the dialog, and the names collected so far are handed to
    // the caller's vectors.
    Cliquer(F->BtnFermer->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_TRUE(FSauvegarder.empty());
  EXPECT_EQ(FSupprimer, (std::vector<String>{u"Test", u"Vide"}));
  EXPECT_FALSE(std::filesystem::exists(ChaineVersUtf8(FTest.FichierSauvegarde()))) << "nothing written on disk";
}

TEST_F(ParametrageOrvik, ValeursParDefautEtListeAPlatEtTri) {
  EditerServeur([](TKVFicheParametrageOrvik* F) {
    const uint32_t b = F->LigneOption(u"NotreBool");
    F->AppliquerProcedureEdition(colVal, b);
    // Unlike the default column, which acts on one line, this button resets the options together.
    Cliquer(F->BtnValeursParDefaut->BoutonQt(), QPoint(5, 5));
    EXPECT_TRUE(F->Table().Contenu(b)->Defaut);
    // The flat list: no group line, every option under the root; the number column hidden.
    F->ListeParamBoutonNiveauClick(0);
    std::vector<String> LPlat = Lignes(F);
    EXPECT_EQ(LPlat.size(), 11u);
    EXPECT_EQ(LPlat.front(), u"MesOptions.MaChaine");
    EXPECT_EQ(F->ListeParam()->TablesColonnes().ColonnesAffichees().Count(), 5);
    EXPECT_FALSE(F->LabelExtraction->GetVisible());
    // Sorted by the value, descending.
    F->TrierColonne(colType, -1);
    std::vector<String> LTypes;
    for (uint32_t n : F->LignesAffichees()) LTypes.push_back(F->Table().Contenu(n)->TypeTexte);
    // Read from the end, a descending list must be ascending. Equal types may follow one another,
    // since is_sorted accepts ties.
    EXPECT_TRUE(std::is_sorted(LTypes.rbegin(), LTypes.rend(), [](const String& a, const String& b) {
      return ComparerTexteLocale(a, b, true, false) < 0;
    }));
    // Without two different types the sort check above would pass on any order.
    EXPECT_NE(LTypes.front(), LTypes.back());
    F->TrierColonne(colProp, 1);
    F->ListeParamBoutonNiveauClick(1);
    EXPECT_EQ(Lignes(F).front(), u"[Test]");
    EXPECT_EQ(F->ListeParam()->TablesColonnes().ColonnesAffichees().Count(), 6);
    F->SetModalResult(mrCancel);
  });
}

TEST_F(ParametrageOrvik, ModeDirectAppliqueAussitotEtSeLibere) {
  std::vector<std::unique_ptr<TOptionsWrapper>> LWrappers;
  LWrappers.push_back(std::make_unique<TOptionsWrapperTest>());
  LWrappers.back()->SetNomOptions(u"Test");
  // The wrappers are moved into the call, so the test no longer owns them. The QPointer becomes
  // null by itself when the form is destroyed, which the last line relies on.
  QPointer<TKVFicheParametrageOrvik> F =
      TKVFicheParametrageOrvik::OuvrirOptionsDebug(std::move(LWrappers), u"Options dynamiques", true);
  ASSERT_TRUE(F);
  EXPECT_TRUE(F->ModeDirect());
  EXPECT_FALSE(F->BtnAnnuler->GetVisible());
  EXPECT_EQ(F->BtnFermer->GetCaption(), u"Fermer");
  EXPECT_TRUE(F->BtnDemo->GetVisible());
  F->AppliquerProcedureEdition(colVal, F->LigneOption(u"NotreBool"));
  EXPECT_TRUE(TestOptionsParametrables().NotreBool) << "applied before the window closes";
  // The handler takes line numbers, so it can be called without a selection. In this mode the
  // reset also reaches the live options at once.
  F->CmdValeurParDefautClick({F->LigneOption(u"NotreBool")});
  EXPECT_FALSE(TestOptionsParametrables().NotreBool);
  Cliquer(F->BtnFermer->BoutonQt(), QPoint(5, 5));
  // The form is freed by a deferred deletion, and no event loop is running here to carry it out,
  // so the pending events are sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(F) << "freed once closed";
}

TEST_F(ParametrageOrvik, LesOptionsDuDeveloppeurOuvrentSesOutils) {
  std::vector<std::unique_ptr<TOptionsWrapper>> LWrappers;
  LWrappers.push_back(std::make_unique<TOptionsWrapperTest>());
  LWrappers.back()->SetNomOptions(u"Test");
  QPointer<TKVFicheParametrageOrvik> F =
      TKVFicheParametrageOrvik::OuvrirOptionsDebug(std::move(LWrappers), u"Options dynamiques", false);
  ASSERT_TRUE(F);
  // Rebuilt at each call, as the windows to find are opened by the clicks in between.
  const auto Fenetres = [] {
    std::vector<TKVSkinForm*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TKVSkinForm*>(w); f != nullptr && w->isVisible()) r.push_back(f);
    return r;
  };
  // The tool windows are not returned by anything, so they are looked up by caption among the
  // visible ones; null means that none has that title.
  const auto Ouverte = [&](StringView ATitre) -> TKVSkinForm* {
    for (TKVSkinForm* f : Fenetres())
      if (f->GetCaption() == ATitre) return f;
    return nullptr;
  };
  Cliquer(F->BtnContenuXi->BoutonQt(), QPoint(5, 5));
  TKVSkinForm* LXi = Ouverte(u"Contenu de la table xi");
  ASSERT_NE(LXi, nullptr) << "le contenu de la table des options";
  // The table viewer must show lines, not just open.
  EXPECT_GT(dynamic_cast<TXiOverview*>(LXi)->Table().GetNombreTri(), 0);
  Cliquer(F->BtnImagesDessinees->BoutonQt(), QPoint(5, 5));
  TKVSkinForm* LImages = Ouverte(u"Images dessinées");
  ASSERT_NE(LImages, nullptr);
  // The test deletes the two tool windows itself, then closes the options form, whose deletion is
  // again deferred.
  delete LXi;
  delete LImages;
  F->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ParametrageOrvik, JeuxDeTestsModal) {
  // This opening is modal, so the scheduled lambda has to click the closing button for the call
  // below to return.
  TKVFicheParametrageOrvik::SurPreparation = [](TKVFicheParametrageOrvik* F) {
    DansLaBoucle([F] {
      EXPECT_EQ(F->GetCaption(), u"Jeux de tests");
      EXPECT_FALSE(F->BtnDemo->GetVisible());
      F->AppliquerProcedureEdition(colVal, F->LigneOption(u"NotreBool"));
      Cliquer(F->BtnFermer->BoutonQt(), QPoint(5, 5));
    });
  };
  EXPECT_EQ(TKVFicheParametrageOrvik::OuvrirJeuxDeTests(&FTest, u"Jeux de tests", false), mrOk);
  // Valider carries the values held by FTest over to the live options, which the next line reads;
  // TearDown puts these back.
  FTest.Valider();
  EXPECT_TRUE(TestOptionsParametrables().NotreBool);
}

}  // namespace
