// The About box: the pictures chosen by product and kind of application (the
// program carries none of the maker's pictures: no banner, the icon drawn),
// the flag of a country of distribution other than France in the top-right
// corner, the name centred with the icon at its left, and the credits' link
// opening the legal notices with the product's selection. The captures of
// docs/screenshots/apropos-* come from here (ORVIK_IMAGES_TEST).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <utility>
#include <vector>

#include "CrochetTemporaire.h"
#include "InformationApplicationEssai.h"
#include "OutilsTestControles.h"
#include "console_qt/AProposDe.h"
#include "console_qt/ImagesConsole.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "dialogs_qt/FicheMentionsLegales.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The three values given at construction are the ones the box's pictures depend on here. Every
// other answer comes from TInformationApplicationEssai, so two boxes made by these tests differ
// only by product, kind and country.
class TInformationAPropos : public TInformationApplicationEssai {
 public:
  TInformationAPropos(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre, TypePaysDistribution APays)
      : FProduit(AProduit), FGenre(AGenre), FPays(APays) {}
  TypePaysDistribution GetPaysDistribution() override { return FPays; }
  TypeProduitOrvikTessaline GetProduit() override { return FProduit; }
  TypeGenreApplicationOrvik GetGenre() override { return FGenre; }

 private:
  TypeProduitOrvikTessaline FProduit;
  TypeGenreApplicationOrvik FGenre;
  TypePaysDistribution FPays;
};

class APropos : public ::testing::Test {
 protected:
  // Creates the box with no owner, so the returned pointer alone frees it. The local reference to
  // the information object ends at the return, and the tests then read only the box's controls.
  // The box is not shown here: a test that needs it painted calls Show itself.
  std::unique_ptr<TFicheAProposDeMarbex> Fiche(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre,
                                               TypePaysDistribution APays) {
    TRef<IInformationApplication> i = NouveauRef<TInformationAPropos>(AProduit, AGenre, APays);
    std::unique_ptr<TFicheAProposDeMarbex> f(Creer<TFicheAProposDeMarbex>(nullptr));
    f->Executer(i.Get());
    return f;
  }
  // Declared before the hook, so destroyed after it: the notices' hook is put back while the
  // graphic environment still exists.
  TEnvironnementGraphiqueTemporaire FEnv;
  // What each test has the legal notices do, forgotten after it.
  const TCrochetTemporaire FPreparation{TFicheMentionsLegales::SurPreparation, nullptr};
};

TEST_F(APropos, ImagesNomCentreEtDrapeau) {
  struct TCas {
    TypeProduitOrvikTessaline Produit;
    TypeGenreApplicationOrvik Genre;
    TypePaysDistribution Pays;
    bool Icone, Drapeau;
  };
  // The first two rows differ by country alone, which isolates the flag. The third is the one row
  // that expects no icon.
  const TCas LCas[] = {
      {PKV_VELARIN, GAO_AdminRelais, FRANCE, true, false},  {PKV_VELARIN, GAO_AdminRelais, ITALIE, true, true},
      {PKV_VELARINPRIM, GAO_Relais, BELGIQUE, false, true}, {PKV_RQT, GAO_Monoposte, CANADA, true, true},
      {PKV_VELARIN, GAO_ServeurHttp, USA, true, true},
  };
  for (const TCas& c : LCas) {
    // No country appears twice in the table, so its number is enough to tell which row failed.
    SCOPED_TRACE(static_cast<int>(c.Pays));
    auto f = Fiche(c.Produit, c.Genre, c.Pays);
    EXPECT_EQ(f->GetCaption(), u"A propos");
    EXPECT_EQ(f->Image1, nullptr) << "no banner picture carried";
    const int32_t w = f->GetClientWidth();
    // The label's left is relative to its panel, so the panel's own left is added before comparing
    // with the client width.
    const int32_t LGaucheNom = f->PanelCopyRight->GetLeft() + f->LabelNomApplication->GetLeft();
    // Doubling the left avoids a division, and one pixel is allowed for an odd remainder. With a
    // client width of 401 and a name 100 wide, a left of 150 gives 300 + 100 - 401 = -1, which
    // passes.
    EXPECT_LE(std::abs(2 * LGaucheNom + f->LabelNomApplication->GetWidth() - w), 1) << "the name centred";
    // An ASSERT rather than an EXPECT, because the block below dereferences the icon whenever the
    // row expects one.
    ASSERT_EQ(f->ImageIconeProduit != nullptr, c.Icone);
    if (c.Icone) {
      EXPECT_FALSE(f->ImageIconeProduit->ImageRessource()) << "drawn";
      EXPECT_EQ(f->ImageIconeProduit->GetLeft() + f->ImageIconeProduit->GetWidth() + EchelleDPICanevas(5),
                f->LabelNomApplication->GetLeft());
    }
    // A flag never created and a flag created but hidden both count as absent. The null test must
    // come first, as GetVisible is called through the pointer.
    ASSERT_EQ(f->ImageFlagPays != nullptr && f->ImageFlagPays->GetVisible(), c.Drapeau);
    if (c.Drapeau) {
      EXPECT_EQ(f->ImageFlagPays->GetLeft() + f->ImageFlagPays->GetWidth(), w - EchelleDPICanevas(2));
      EXPECT_EQ(f->ImageFlagPays->GetTop(), EchelleDPICanevas(2));
    }
    EXPECT_EQ(f->LabelWebML->GetCaption(), u"Crédits aux composants Open Source");
    // The contact block's rows: a right-aligned caption, the value beside it on its line.
    EXPECT_EQ(f->Commentaires->GetCaption(), u"Pour toute information, veuillez contacter :");
    const std::pair<TKVLabel*, TKVLabel*> LRangees[] = {{f->LabelTelephone, f->LabelNoTelephone},
                                                        {f->LabelFax, f->LabelNoFax},
                                                        {f->LabelMail, f->LabelEMail},
                                                        {f->LabelSiteWeb, f->LabelWeb},
                                                        {f->LabelSiteWebML, f->LabelWebML}};
    // Matched with LRangees by index, so both lists must keep the same order and length. The last
    // caption is empty, yet its label is still checked: it places the credits link in the same
    // column as the other values.
    const std::vector<String> LLibelles{u"Tél :", u"Fax :", u"E-mail :", u"Site web :", u""};
    for (size_t i = 0; i < std::size(LRangees); ++i) {
      EXPECT_EQ(LRangees[i].first->GetCaption(), LLibelles[i]);
      EXPECT_EQ(LRangees[i].first->GetTop(), LRangees[i].second->GetTop());
      EXPECT_EQ(LRangees[i].second->GetLeft(),
                LRangees[i].first->GetLeft() + LRangees[i].first->GetWidth() + EchelleDPICanevas(5));
      EXPECT_EQ(LRangees[i].first->parentWidget(), f->PanelInfosOrvik);
    }
    EXPECT_EQ(f->PanelInfosOrvik->parentWidget(), f->PanelInformationsOrvik);
    EXPECT_EQ(f->PanelInformationsOrvik->parentWidget(), f->PanelPropos);
    // The two panels are stacked: the lower one starts five scaled pixels under the bottom of the
    // upper one.
    EXPECT_EQ(f->PanelCopyRight->GetTop() + f->PanelCopyRight->GetHeight() + EchelleDPICanevas(5),
              f->PanelPropos->GetTop());
    EXPECT_EQ(f->BtnFermer->GetLeft() + f->BtnFermer->GetWidth(), w - EchelleDPICanevas(10));
  }
  // Every country's flag is drawn; another code is not.
  for (const char16_t* k : {u"FR", u"IT", u"BE", u"CH", u"NL", u"DE", u"GB", u"MA", u"CA", u"US"})
    EXPECT_TRUE(DrapeauConnu(k)) << ChaineVersUtf8(k);
  EXPECT_FALSE(DrapeauConnu(u"ES"));
}

TEST_F(APropos, LesCreditsOuvrentLesMentionsLegales) {
  // Despite its name, masque is the expected number of components, compared as it stands with the
  // size of the list.
  for (auto [p, masque] : {std::pair{PKV_VELARIN, 26u}, {PKV_RQT, 7u}}) {
    auto f = Fiche(p, GAO_AdminRelais, FRANCE);
    size_t LComposants = 0;
    int LOuvertures = 0;
    // Set again on each turn, since it captures that turn's counters by reference.
    TFicheMentionsLegales::SurPreparation = [&](TFicheMentionsLegales* F) {
      ++LOuvertures;
      LComposants = F->Composants().size();
      // F is captured by copy because the hook's parameter is gone once the hook returns. The mrOk
      // result closes the notices without a user.
      DansLaBoucle([F] { F->SetModalResult(mrOk); });
    };
    // The handler is called directly with the label as sender, so the box needs no display or
    // mouse event. The counters are read right after, which relies on the notices having been
    // prepared before the call returns.
    f->LabelWebML->OnClick(f->LabelWebML);
    EXPECT_EQ(LOuvertures, 1);
    EXPECT_EQ(LComposants, masque) << "selection 3 (every component) or 1 (the first seven)";
  }
}

class CapturesAPropos : public APropos, public ::testing::WithParamInterface<bool> {
 protected:
  // The theme is applied to the whole program and not to one box, so a dark run would otherwise
  // leave it to the tests that follow.
  void TearDown() override {
    APropos::TearDown();
    AppliquerThemeRessource(CThemeClair, false);
  }
};

TEST_P(CapturesAPropos, BoiteItalienne) {
  // Declared before the box, so the dark mode outlives it. The theme is also applied before the
  // box is built, so that its controls are created under the right colours.
  TModeSombreTemporaire LMode(GetParam());
  AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  auto f = Fiche(PKV_VELARIN, GAO_AdminRelais, ITALIE);
  f->Show();
  // Lets the events queued by Show run, so that the capture is taken of a box already laid out and
  // painted.
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(f.get(), GetParam(), "apropos");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesAPropos, ::testing::Values(false, true));

}  // namespace
