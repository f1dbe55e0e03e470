// The page-range dialog: the texts it shows, the range of each choice, the
// edits' checks when they are left, the copies, and what the caller reads
// after "Imprimer" and after "Fermer".
#include "print_qt/FicheApercuImpConfiguration.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "CrochetTemporaire.h"
#include "SupportApercu.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"

namespace {

// Drives the page-range dialog and reads the outcome from its document object, which holds the
// page range, the copies and whether printing was asked for. Most tests open the form through
// Montrer, type through Saisir and compare Plage; the last one runs the form modally and scripts
// it through the SurAffichage hook. F is the one form under test and is shared by the helpers, so
// it must be set before Saisir or Plage is called. A test that opens several forms deletes each
// one and resets F to null, since TearDown deletes whatever F still points to.
class PagesAImprimer : public TestApercu {
 protected:
  void TearDown() override {
    delete F;
    TestApercu::TearDown();
  }
  TFicheApercuImpConfiguration* Montrer(int32_t APages, int32_t ACourante, int32_t ACopies) {
    F = Creer<TFicheApercuImpConfiguration>(nullptr);
    // The document is filled before Show, so the form first appears with its final numbers: with 7
    // pages and current page 3, the tests expect a range of 1 to 7 and "n°3" in the caption.
    F->Document().SetNombrePage(APages);
    F->Document().SetPageCourante(ACourante);
    F->Document().SetNombreCopie(ACopies);
    F->Show();
    return F;
  }
  void Saisir(TKVEdit* E, StringView ATexte) {
    E->SetText(ATexte);
    // Setting the text does not move the focus, so the exit handler of the edit concerned is
    // called by hand; that is where a typed value is accepted or put back.
    if (E == F->EditPremierePageImp) F->PremierePageExit();
    if (E == F->EditDernierePageImp) F->DernierePageExit();
    if (E == F->EditNombreCopies) F->NombreCopiesExit();
  }
  std::pair<int32_t, int32_t> Plage() const {
    return {F->Document().GetPremierePage(), F->Document().GetDernierePage()};
  }
  TFicheApercuImpConfiguration* F = nullptr;
  // What each test has the form do, forgotten after it.
  const TCrochetTemporaire FAffichage{TFicheApercuImpConfiguration::SurAffichage, nullptr};
};

TEST_F(PagesAImprimer, TextesALAffichage) {
  Montrer(7, 3, 2);
  EXPECT_EQ(F->GetCaption(), u"Pages à imprimer");
  EXPECT_EQ(F->GroupBoxSelectionPage->GetCaption(), u" Sélection de pages ");
  EXPECT_EQ(F->RadioBoutonToutesLesPages->GetCaption(), u"Toutes");
  EXPECT_EQ(F->RadioBoutonPageEnCours->GetCaption(), u"Page courante (n°3)");
  EXPECT_EQ(F->RadioBoutonPagesChoisies->GetCaption(), u"Pages de");
  EXPECT_EQ(F->LabelA->GetCaption(), u"à");
  EXPECT_EQ(F->LabelNombreCopies->GetCaption(), u"Nb. de copies");
  EXPECT_EQ(F->BoutonFermer->GetCaption(), u"Fermer");
  EXPECT_EQ(F->BoutonImprimer->GetCaption(), u"Imprimer");
  EXPECT_TRUE(F->RadioBoutonToutesLesPages->GetChecked());
  EXPECT_EQ(Plage(), (std::pair<int32_t, int32_t>{1, 7}));
  EXPECT_EQ(F->EditPremierePageImp->GetText(), u"1");
  EXPECT_EQ(F->EditDernierePageImp->GetText(), u"7");
  EXPECT_EQ(F->EditNombreCopies->GetText(), u"2");
  EXPECT_TRUE(F->RadioBoutonPagesChoisies->GetEnabled());
}

TEST_F(PagesAImprimer, RapportsDUneEtDeZeroPage) {
  struct TCas {
    int32_t Pages;
    std::pair<int32_t, int32_t> Plage;
  };
  // With a single page there is nothing to choose, and with none the range is 0 to 0 rather than 1
  // to 0; both cases disable the current-page and chosen-pages options along with their edits.
  for (const TCas& c : std::vector<TCas>{{1, {1, 1}}, {0, {0, 0}}}) {
    SCOPED_TRACE(c.Pages);
    Montrer(c.Pages, 1, 1);
    EXPECT_EQ(Plage(), c.Plage);
    for (TControl* C : std::initializer_list<TControl*>{F->RadioBoutonPageEnCours, F->RadioBoutonPagesChoisies,
                                                        F->EditPremierePageImp, F->EditDernierePageImp, F->LabelA})
      EXPECT_FALSE(C->GetEnabled()) << ChaineVersUtf8(C->GetName());
    // Montrer overwrites F without freeing it, so the form is deleted here before the next case;
    // the null keeps TearDown from deleting it twice.
    delete F;
    F = nullptr;
  }
}

TEST_F(PagesAImprimer, ChoixEtSaisies) {
  Montrer(10, 4, 1);
  struct TCas {
    const char* Nom;
    std::function<void()> Action;
    std::pair<int32_t, int32_t> Plage;
    const char16_t* Premiere;
    const char16_t* Derniere;
  };
  // The cases run in order on one form, each starting from the range the previous one left, so
  // moving or removing one changes what the later ones should expect. A null text means that the
  // edit is not checked for that case.
  const std::vector<TCas> LCas = {
      {"page en cours", [this] { Cliquer(F->RadioBoutonPageEnCours, QPoint(4, 4)); }, {4, 4}, nullptr, nullptr},
      {"toutes", [this] { Cliquer(F->RadioBoutonToutesLesPages, QPoint(4, 4)); }, {1, 10}, nullptr, nullptr},
      {"première 3", [this] { Saisir(F->EditPremierePageImp, u"3"); }, {3, 10}, u"3", nullptr},
      {"première 0 refusée", [this] { Saisir(F->EditPremierePageImp, u"0"); }, {3, 10}, u"3", nullptr},
      {"première après la dernière", [this] { Saisir(F->EditPremierePageImp, u"11"); }, {3, 10}, u"3", nullptr},
      {"première non numérique", [this] { Saisir(F->EditPremierePageImp, u"x2"); }, {3, 10}, u"3", nullptr},
      {"dernière 8", [this] { Saisir(F->EditDernierePageImp, u"8"); }, {3, 8}, nullptr, u"8"},
      {"dernière relevée refusée", [this] { Saisir(F->EditDernierePageImp, u"9"); }, {3, 8}, nullptr, u"8"},
      {"dernière avant la première", [this] { Saisir(F->EditDernierePageImp, u"2"); }, {3, 8}, nullptr, u"8"},
      {"toutes rend la plage",
       [this] {
         // Going through the current page and back to all pages restores 1 to 10. That is why 9 is
         // accepted as the last page in the next case, although it was refused while the last page
         // stood at 8.
         Cliquer(F->RadioBoutonPageEnCours, QPoint(4, 4));
         Cliquer(F->RadioBoutonToutesLesPages, QPoint(4, 4));
       },
       {1, 10},
       nullptr,
       nullptr},
      {"dernière 9 permise", [this] { Saisir(F->EditDernierePageImp, u"9"); }, {1, 9}, nullptr, u"9"},
      {"pages choisies sans contrôle",
       [this] {
         // The exit handlers are not called here, so the click on the option takes both texts as
         // they stand: 99 becomes the last page even though the report has 10.
         F->EditPremierePageImp->SetText(u"6");
         F->EditDernierePageImp->SetText(u"99");
         Cliquer(F->RadioBoutonPagesChoisies, QPoint(4, 4));
       },
       {6, 99},
       nullptr,
       nullptr},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    c.Action();
    EXPECT_EQ(Plage(), c.Plage);
    if (c.Premiere) {
      EXPECT_EQ(F->EditPremierePageImp->GetText(), c.Premiere);
    }
    if (c.Derniere) {
      EXPECT_EQ(F->EditDernierePageImp->GetText(), c.Derniere);
    }
  }
}

TEST_F(PagesAImprimer, Copies) {
  Montrer(2, 1, 3);
  struct TCas {
    const char16_t* Texte;
    const char16_t* Affiche;
    int32_t Copies;
  };
  // The cases share one form that starts at 3 copies. Typing 0 gives 1, not the earlier 3, while
  // "abc" and "-4" bring back the last accepted value, 12.
  for (const TCas& c : std::vector<TCas>{
           {u"0", u"1", 1}, {u"", u"1", 1}, {u"12", u"12", 12}, {u"abc", u"12", 12}, {u"-4", u"12", 12}}) {
    SCOPED_TRACE(ChaineVersUtf8(c.Texte));
    Saisir(F->EditNombreCopies, c.Texte);
    EXPECT_EQ(F->EditNombreCopies->GetText(), c.Affiche);
    EXPECT_EQ(F->Document().GetNombreCopie(), c.Copies);
  }
}

TEST_F(PagesAImprimer, ImprimerEtFermer) {
  struct TCas {
    const char* Nom;
    bool Imprimer;
    TModalResult Resultat;
  };
  for (const TCas& c : std::vector<TCas>{{"imprimer", true, mrOk}, {"fermer", false, mrCancel}}) {
    SCOPED_TRACE(c.Nom);
    F = Creer<TFicheApercuImpConfiguration>(nullptr);
    F->Document().SetNombrePage(5);
    F->Document().SetPageCourante(2);
    F->Document().SetNombreCopie(1);
    // ShowModal blocks until the dialog closes, so the typing and the click are hooked up
    // beforehand and run inside its loop. Capturing c by reference holds because ShowModal returns
    // before this iteration ends.
    TFicheApercuImpConfiguration::SurAffichage = [&c](TFicheApercuImpConfiguration* D) {
      DansLaBoucle([D, &c] {
        D->EditNombreCopies->SetText(u"4");
        D->NombreCopiesExit();
        Cliquer((c.Imprimer ? D->BoutonImprimer : D->BoutonFermer)->BoutonQt(), QPoint(4, 4));
      });
    };
    EXPECT_EQ(F->ShowModal(), c.Resultat);
    // The document belongs to the form, so its values are read after the modal loop but before the
    // form is deleted.
    EXPECT_EQ(F->Document().GetImprimerDepuisConfig(), c.Imprimer);
    EXPECT_EQ(F->Document().GetNombreCopie(), 4) << "the copies typed are handed back either way";
    delete F;
    F = nullptr;
  }
}

}  // namespace
