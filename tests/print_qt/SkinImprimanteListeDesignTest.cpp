// The list print set-up panel: its preferred height for combinations of what
// is shown, the font size bounds, the buttons, the page-layout boxes, the
// printer line without a printer, the events it fires, and the base form that
// fits its height to the panel.
#include "print_qt/SkinImprimanteListeDesign.h"

#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "SupportApercu.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "drawing/FamillesPolices.h"
#include "grid_qt/TransfertListes.h"
#include "print_qt/SkinListeParametrable.h"

namespace {

// Builds the panel in a window tall enough for all its parts. The two hooks are static members
// that tests may overwrite before creating the panel; the fixture's objects put back the earlier
// values at the end.
class PanneauImpression : public TestApercu {
 protected:
  void SetUp() override {
    TestApercu::SetUp();
    FFenetre->SetBounds(0, 0, 700, 900);
  }
  void TearDown() override {
    // The panel is a child of FFenetre, so it goes before the base class cleans up. P may be null
    // here, which delete accepts.
    delete P;
    TestApercu::TearDown();
  }
  // AAvant runs between the placing of the panel and Loaded, for bounds and handlers that must be
  // in place when Loaded runs. This name hides the global Creer, hence the "::" wherever the
  // global one is meant.
  TKVSkinImprimanteListeDesign* Creer(const std::function<void(TKVSkinImprimanteListeDesign*)>& AAvant = {}) {
    P = ::Creer<TKVSkinImprimanteListeDesign>(FFenetre);
    P->SetParent(FFenetre);
    P->SetBounds(0, 0, 640, 800);
    if (AAvant) AAvant(P);
    P->Loaded();
    return P;
  }
  // The height that an aligned control takes up: its own plus its top and bottom margins, the
  // margins counting only when AlignWithMargins is set. A control of no height with a top margin
  // of 5 gives 5.
  static int32_t AvecMarges(const TControl* C) {
    return C->GetHeight() + (C->GetAlignWithMargins() ? C->GetMargins().Top + C->GetMargins().Bottom : 0);
  }
  TKVSkinImprimanteListeDesign* P = nullptr;
  // No current printer, and the printing system's fonts, unless a test says otherwise.
  const TCrochetTemporaire FImprimante{TKVSkinImprimanteListeDesign::ImprimanteCourante,
                                       [] { return std::optional<String>(); }};
  const TCrochetTemporaire FPolices{TKVSkinImprimanteListeDesign::PolicesImprimante, nullptr};
};

// Adds up the expected height from the parts' own sizes and compares it with HauteurPreferee after
// each change made to a single panel.
TEST_F(PanneauImpression, HauteurPrefereeSelonCeQuiEstVisible) {
  Creer();
  // The parts every combination counts.
  const int32_t LPadding = 6, LSousOnglet = AvecMarges(P->PanelSousOnglet), LSousListe = AvecMarges(P->PanelSousListe);
  const int32_t LDonnees = AvecMarges(P->GBRessAImprimer), LSortie = AvecMarges(P->GBSortieImpression),
                LBoutons = AvecMarges(P->PanelBoutons);
  // What the tab control adds around its content: its full height less that of its display area.
  const int32_t LCadre = P->PageControle->GetHeight() - P->PageControle->ZoneAffichage().Height();
  const int32_t LMiseEnPage = AvecMarges(P->CadreMMP) + AvecMarges(P->GBTitrePage);
  EXPECT_EQ(LSousOnglet, 5) << "hidden, without height: its top margin";
  EXPECT_EQ(LSortie, 128);
  EXPECT_EQ(LBoutons, 30);
  EXPECT_EQ(LCadre, 22) << "the tabs and the frame";
  // Everything outside the tabs; the frame and the content of the tabs are added case by case.
  const int32_t F = LPadding + LSousOnglet + LSousListe + LDonnees + LSortie + LBoutons;
  struct TCas {
    const char* Nom;
    std::function<void()> Action;
    int32_t Attendu;
  };
  auto* L = ::Creer<TKVSkinListeParametrable>(FFenetre);
  // The actions build on one another, as the panel is never reset. "sans la sortie" therefore also
  // lacks LDonnees, already removed by the case before, and the order of the rows cannot be
  // changed without reworking the sums.
  const std::vector<TCas> LCas = {
      {"tout par défaut", [] {}, F + LCadre + LMiseEnPage},
      {"sans les données", [this] { P->SetAvecChoixDonnees(false); }, F - LDonnees + LCadre + LMiseEnPage},
      {"sans la sortie", [this] { P->SetAvecChoixCible(false); }, F - LDonnees - LSortie + LCadre + LMiseEnPage},
      {"sans boutons", [this] { P->SetBoutonsVisible({}); }, F - LDonnees - LSortie - LBoutons + LCadre + LMiseEnPage},
      {"sans onglets", [this] { P->SetAvecOnglets(false); }, F - LDonnees - LSortie - LBoutons},
      {"onglets, contenu en plus",
       [this] {
         // The tabs share one area, as high as the tallest content: the page layout or the 190 of
         // the added one, whichever is greater.
         P->SetAvecOnglets(true);
         P->SetContenu_Affichage(true);
       },
       F - LDonnees - LSortie - LBoutons + LCadre + std::max(LMiseEnPage, 190)},
      {"espaceur de 12", [this] { P->SetHauteurPanelSurChoixDonnees(12); },
       F - LDonnees - LSortie - LBoutons + LCadre + std::max(LMiseEnPage, 190) + 12 + 3},
      {"panneau des colonnes", [this, L] { P->SetListeParametrable(L); },
       F - LDonnees - LSortie - LBoutons + LCadre + std::max(LMiseEnPage, 190) + 15 + 0},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    c.Action();
    int32_t LAttendu = c.Attendu;
    // The height of L is read after the action that places it in the panel, so it cannot be part
    // of the table.
    if (P->GetListeParametrable() != nullptr) LAttendu += AvecMarges(L);
    EXPECT_EQ(P->HauteurPreferee(), LAttendu);
  }
  // Without this, the last case would also pass with a list that adds no height.
  EXPECT_GT(AvecMarges(L), 0);
}

// Checks the size list for several bounds. A minimum of 45 leaves the range at 1 to 40, while a
// minimum of 10 over a maximum of 6 is brought down to 6.
TEST_F(PanneauImpression, TaillesDePolice) {
  struct TCas {
    const char* Nom;
    std::function<void(TKVSkinImprimanteListeDesign*)> Bornes;
    int32_t Min, Max;
    const char16_t* Premiere;
    // The default size is 8, moved to the nearest bound when it falls outside: 10 for the range 10
    // to 20, and 6 when both bounds are 6.
    const char16_t* Choisie;
  };
  const std::vector<TCas> LCas = {
      {"1 à 40", [](TKVSkinImprimanteListeDesign*) {}, 1, 40, u"1", u"8"},
      {"45 ignoré", [](TKVSkinImprimanteListeDesign* A) { A->SetTailleFontMin(45); }, 1, 40, u"1", u"8"},
      {"10 à 20",
       [](TKVSkinImprimanteListeDesign* A) {
         A->SetTailleFontMax(20);
         A->SetTailleFontMin(10);
       },
       10, 20, u"10", u"10"},
      {"min 10 sous un max de 6",
       [](TKVSkinImprimanteListeDesign* A) {
         A->SetTailleFontMax(6);
         A->SetTailleFontMin(10);
       },
       6, 6, u"6", u"6"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The bounds are passed as the step before Loaded, so the list of sizes is checked as Loaded
    // leaves it.
    Creer(c.Bornes);
    EXPECT_EQ(P->GetTailleFontMin(), c.Min);
    EXPECT_EQ(P->GetTailleFontMax(), c.Max);
    EXPECT_EQ(P->ETailleFont->Item(0), c.Premiere);
    EXPECT_EQ(P->ETailleFont->GetText(), c.Choisie);
    delete P;
    // Creer overwrites P, so each panel is deleted in its own round; the null keeps TearDown from
    // deleting the last one again.
    P = nullptr;
  }
}

TEST_F(PanneauImpression, BoutonsCadreEtImprimante) {
  Creer();
  // The fixture's hook returns no printer: the panel shows "Aucune" and its font list stays empty.
  EXPECT_EQ(P->LabelImp2->GetCaption(), u"Aucune");
  EXPECT_EQ(P->EFont->ItemCount(), 0);
  EXPECT_EQ(P->ELabelCopies->ItemCount(), 50);
  EXPECT_EQ(P->ELabelCopies->GetText(), u"1");
  EXPECT_FALSE(P->CopiesTriees->GetEnabled()) << "one copy";
  EXPECT_TRUE(P->PanelBoutons->GetVisible());
  // An empty set hides the whole strip, not just its buttons.
  P->SetBoutonsVisible({});
  EXPECT_FALSE(P->PanelBoutons->GetVisible());
  // The set replaces the earlier one: a button that is not named, such as BoutonQuitter, is
  // hidden.
  P->SetBoutonsVisible({TypeBouton::BoutonImprimer, TypeBouton::BoutonFormatImpression});
  EXPECT_TRUE(P->BoutonPrint->GetVisible());
  EXPECT_FALSE(P->BoutonQuitter->GetVisible());
  EXPECT_TRUE(P->BoutonFormatImpression->GetVisible());
  EXPECT_TRUE(P->CadreMMP->GetVisible());
  // CadreMMP holds the orientation, margin and font boxes and disappears only when the last of the
  // three is hidden. GBTitrePage follows the same rule below for the header, the page title and
  // the footer.
  P->SetAvecChoixOrientation(false);
  P->SetAvecChoixMarges(false);
  EXPECT_TRUE(P->CadreMMP->GetVisible()) << "the font box is left";
  P->SetAvecChoixPolice(false);
  EXPECT_FALSE(P->CadreMMP->GetVisible());
  P->SetAvecChoixInfosPageEntete(false);
  P->SetAvecChoixInfosPageTitreDePage(false);
  EXPECT_TRUE(P->GBTitrePage->GetVisible());
  P->SetAvecChoixInfosPagePiedDePage(false);
  EXPECT_FALSE(P->GBTitrePage->GetVisible());
  EXPECT_FALSE(P->PanelDetailRessAImprimer->GetVisible());
  P->SetB_DetailRessources(true);
  EXPECT_TRUE(P->PanelDetailRessAImprimer->GetVisible());
  EXPECT_EQ(P->GBRessAImprimer->GetCaption(), u" Données à imprimer ");
  EXPECT_EQ(P->TabOptions->GetCaption(), u"Options");
}

TEST_F(PanneauImpression, ImagesDOrientation) {
  Creer();
  ASSERT_NE(P->ImagePortrait, nullptr);
  ASSERT_NE(P->ImagePaysage, nullptr);
  EXPECT_EQ(P->ImagePortrait->parentWidget(), P->GBOrientation);
  EXPECT_FALSE(P->ImagePortrait->EstPaysage());
  EXPECT_TRUE(P->ImagePaysage->EstPaysage());
  // Upright and lying sheets, right of their radio buttons, drawn white inside their outline.
  EXPECT_LT(P->ImagePortrait->GetWidth(), P->ImagePortrait->GetHeight());
  EXPECT_GT(P->ImagePaysage->GetWidth(), P->ImagePaysage->GetHeight());
  EXPECT_GE(P->ImagePortrait->GetLeft(), P->Portrait->GetLeft() + P->Portrait->GetWidth());
  const QImage LImage = P->ImagePaysage->grab().toImage();
  // grab returns device pixels while the position is in logical ones: at a ratio of 2, point (4,
  // 4) is pixel (8, 8).
  const int LEchelle = qRound(LImage.devicePixelRatio());
  EXPECT_EQ(LImage.pixelColor(4 * LEchelle, 4 * LEchelle), QColor(Qt::white));
}

TEST_F(PanneauImpression, ImprimanteEtPolices) {
  TKVSkinImprimanteListeDesign::ImprimanteCourante = [] { return std::optional<String>(u"Bureau-2"); };
  // Given out of order so that the sorting shows. Both hooks are set before Creer, because the
  // panel reads them while it is being set up.
  TKVSkinImprimanteListeDesign::PolicesImprimante = [] {
    return std::vector<String>{u"Verdana", u"Arial", u"Courier"};
  };
  Creer();
  EXPECT_EQ(P->LabelImp2->GetCaption(), u"Bureau-2");
  EXPECT_EQ(P->LabelImp2->GetHint(), u"Bureau-2");
  ASSERT_EQ(P->EFont->ItemCount(), 3);
  EXPECT_EQ(P->EFont->Item(0), u"Arial") << "sorted";
  EXPECT_EQ(P->EFont->GetText(), u"Arial");
}

// Windows families named by the options stand for their installed metric-compatible faces (fontconfig); the
// panel selects the one that stands for Arial when Arial itself is absent.
TEST_F(PanneauImpression, FamillesDeSubstitution) {
  const std::pair<const char16_t*, const char16_t*> LCas[] = {{u"Arial", u"Liberation Sans"},
                                                              {u"Times New Roman", u"Liberation Serif"},
                                                              {u"Courier New", u"Liberation Mono"},
                                                              {u"Liberation Sans", u"Liberation Sans"}};
  // Needs the Liberation fonts on the machine. The last pair shows that an installed family stands
  // for itself.
  for (const auto& [LNom, LInstallee] : LCas) EXPECT_EQ(FamillePoliceInstallee(LNom), LInstallee);
  TKVSkinImprimanteListeDesign::ImprimanteCourante = [] { return std::optional<String>(u"Bureau-2"); };
  TKVSkinImprimanteListeDesign::PolicesImprimante = [] {
    // Arial is absent and its substitute is third in sorted order, so taking the first entry would
    // give C059 and fail.
    return std::vector<String>{u"C059", u"DejaVu Sans", u"Liberation Sans", u"Liberation Serif"};
  };
  Creer();
  EXPECT_EQ(P->EFont->GetText(), u"Liberation Sans") << "not the first family";
}

TEST_F(PanneauImpression, Evenements) {
  int LDefinitions = 0;
  // The handler is set before Loaded, which is when the event fires: the count is already 1 when
  // Creer returns.
  Creer([&LDefinitions](TKVSkinImprimanteListeDesign* A) {
    A->OnDefinirContenuListe = [&LDefinitions, A](TComponent* S, TKVSkinTransfert* V) {
      EXPECT_EQ(S, A);
      EXPECT_EQ(V, A->VazSelection);
      ++LDefinitions;
    };
  });
  EXPECT_EQ(LDefinitions, 1);
  // VazSelection's own callback is called as the transfer control would call it. The panel passes
  // it on to its handler, and answers true when there is none.
  EXPECT_TRUE(P->VazSelection->SurAutoriserBoutonBas(P->VazSelection)) << "no handler: allowed";
  P->OnVazSelectionSurAutoriserBoutonBas = [](TComponent*, TKVSkinTransfert*) { return false; };
  EXPECT_FALSE(P->VazSelection->SurAutoriserBoutonBas(P->VazSelection));
  uint32_t LElement = 0;
  P->OnVazSelectionSurRequetePassage = [&LElement](TComponent*, TKVSkinTransfert*, uint32_t e) {
    LElement = e;
    // Refuses element 7 alone, so the false result and LElement show that both the argument and
    // the answer get through.
    return e != 7;
  };
  EXPECT_FALSE(P->VazSelection->SurRequetePassage(P->VazSelection, 7, TypeRequete::SelecVersDest));
  EXPECT_EQ(LElement, 7u);
}

// Counts the calls to InitialiserControles, to show that displaying the form sets up its controls
// once.
class FicheEssai : public TKVSkinFormImpression {
 public:
  using TKVSkinFormImpression::TKVSkinFormImpression;
  int Initialisations = 0;

 protected:
  void InitialiserControles() override { ++Initialisations; }
};

TEST_F(PanneauImpression, FicheAjusteeAuPanneau) {
  auto* F = ::Creer<FicheEssai>(nullptr, u"Impression de la liste", nullptr);
  auto* A = ::Creer<TKVSkinImprimanteListeDesign>(F);
  A->SetParent(F);
  A->SetBounds(0, 0, 600, 300);
  // Starts aligned to the top, so that the change to alClient made by Show can be seen.
  A->SetAlign(alTop);
  A->Loaded();
  EXPECT_EQ(F->PanneauImpression(), A);
  // Worked out before Show, which changes the panel's alignment and the form's height. The form
  // must be as high as the panel's top plus its preferred height, not the 300 given above.
  const int32_t LAttendu = A->GetTop() + A->HauteurPreferee();
  F->Show();
  EXPECT_EQ(F->Initialisations, 1);
  EXPECT_EQ(A->GetAlign(), alClient);
  EXPECT_EQ(F->GetClientHeight(), LAttendu);
  delete F;
}

}  // namespace
