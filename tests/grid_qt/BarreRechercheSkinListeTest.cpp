// The list panel's search bar (grid_qt/BarreRechercheSkinListe.h): what each typed text leaves shown, the
// creation row hidden while it is open, and a relaunch that keeps the text over new data.
#include "grid_qt/BarreRechercheSkinListe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

// A panel of one name column over five rows.
class BarreRechercheListe : public PanneauNomsEssai {
 protected:
  void SetUp() override {
    PanneauNomsEssai::SetUp();
    Lier({u"Martin", u"Dupont", u"Dumartin", u"Paul", u"Bernard"}, 150, 1);
  }
  // The rows shown (height above 0), by name.
  std::vector<String> Montrees() const {
    std::vector<String> r;
    for (int32_t i = L->Grille()->Tailles().GetFixedRows(); i < L->Grille()->Tailles().GetRowCount(); ++i) {
      uint32_t n = 0;
      if (L->Grille()->Tailles().GetRowHeights(i) > 0 && L->Grille()->ArticleDeLigne(i, n))
        r.push_back(FTable->Contenu(n)->Nom);
    }
    return r;
  }
  void Taper(const String& ATexte) {
    B().Boite()->SetText(ATexte);
    ASSERT_TRUE(AttendreQue([&] { return !B().Boite()->RechercheEnAttente(); }));
    QCoreApplication::processEvents();
  }
  TBarreRechercheSkinListe& B() { return L->BarreRecherche(); }
};

TEST_F(BarreRechercheListe, LignesMontreesParTexte) {
  EXPECT_EQ(B().Boite(), nullptr) << "made on the first opening";
  ASSERT_TRUE(B().AfficherBarreRecherche());
  EXPECT_TRUE(B().Visible());
  EXPECT_EQ(B().Hauteur(), B().Boite()->GetHeight() + 2);
  struct TCas {
    String Texte;
    std::vector<String> Montrees;
  };
  const TCas LCas[] = {
      {u"martin", {u"Martin", u"Dumartin"}},
      {u"du", {u"Dupont", u"Dumartin"}},
      {u"PAUL", {u"Paul"}},
      {u"zzz", {}},
      {u"", {u"Martin", u"Dupont", u"Dumartin", u"Paul", u"Bernard"}},
  };
  for (const TCas& c : LCas) {
    Taper(c.Texte);
    EXPECT_EQ(Montrees(), c.Montrees) << ChaineVersUtf8(c.Texte);
    EXPECT_EQ(B().Texte(), c.Texte);
  }
  B().Fermer(false);
  EXPECT_FALSE(B().Visible());
  EXPECT_EQ(B().Texte(), u"");
  EXPECT_EQ(Montrees().size(), 5U);
}

TEST_F(BarreRechercheListe, LigneDeCreationCacheeEtRelance) {
  TRQTOptions LOptions = L->Grille()->Tailles().GetRQTOptions();
  L->Grille()->Tailles().SetRQTOptions(LOptions.Inclure(AvecCreation));
  L->SetFixedRows(2);
  L->SetNombreLignes(FTable->GetNombreTri(), 0, 0);
  const int32_t LCreation = L->Grille()->Tailles().GetRowHeights(1);
  ASSERT_GT(LCreation, 0);
  ASSERT_TRUE(B().AfficherBarreRecherche());
  EXPECT_EQ(L->Grille()->Tailles().GetRowHeights(1), 0) << "no creation while filtering";
  Taper(u"du");
  EXPECT_EQ(Montrees(), (std::vector<String>{u"Dupont", u"Dumartin"})) << "each text with its row";
  B().Boite()->SetSelStart(1);
  EXPECT_FALSE(B().BoutonRelance()->GetEnabled());
  // New data under the filter: the relaunch wakes up, then reads the rows again with the text and cursor kept.
  B().ActiverRelance();
  EXPECT_TRUE(B().BoutonRelance()->GetEnabled());
  B().RelancerFiltre();
  ASSERT_TRUE(AttendreQue([&] { return !B().Boite()->RechercheEnAttente(); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(B().BoutonRelance()->GetEnabled());
  EXPECT_EQ(Montrees(), (std::vector<String>{u"Dupont", u"Dumartin"}));
  EXPECT_EQ(B().Boite()->GetText(), u"du");
  EXPECT_EQ(B().Boite()->GetSelStart(), 1);
  EXPECT_EQ(L->Grille()->Tailles().GetRowHeights(1), 0);
  B().Fermer(true);
  EXPECT_EQ(L->Grille()->Tailles().GetRowHeights(1), LCreation);
}

}  // namespace
