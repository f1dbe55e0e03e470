// The column kind of the client screens: bound to a panel's grid, added to it
// (not when made from a utility), and re-bound by the shared objects.
#include "grid_qt/InfoColonneClientGraphique.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/PontQt.h"
#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

// Each answer is a constant or a prefix put before the column name, so a test can tell which query
// filled a field: for column "D" the short title must read "Court D" and the long one "Long D".
class TUtilitaireEssai : public TImplemente<TObjetInterfacable, IUtilitaireAffichageColonneStr> {
 public:
  TUtilitaireEssai() : TImplemente(false) {}
  String LireLibelleLong(const String& n) override { return u"Long " + n; }
  String LireLibelleCourt(const String& n) override { return u"Court " + n; }
  TGraphic* ImageTitre(const String&) override { return nullptr; }
  // Differs from the 20 of LargeurColonneMM, so a column found 77 wide took its width from this
  // method and not from the millimetres.
  int32_t LargeurColonne(const String&) override { return 77; }
  String ChaineLargeurInitiale(const String&) override { return u"0000"_s; }
  String HintTitre(const String&) override { return u"Astuce"_s; }
  bool EstToujoursVisible(const String&) override { return true; }
  bool EstVisibleParDefaut(const String&) override { return true; }
  bool EstEditable(const String&) override { return false; }
  int32_t LargeurColonneMM(const String&) override { return 20; }
  void PersistanceParDefaut(TRef<IPersistanceColonnes>&) override {}
  void OrdreParDefaut(std::vector<String>&) override {}
  void Detacher() override {}
};

using ColonneClientGraphique = TestControles;

// Columns A, B and C are built on panel L and numbered 1 to 3 as they join it. D and P come from a
// utility and must be added by hand, which gives them 4 and 5. Panel M is there to be found among
// the shared objects.
TEST_F(ColonneClientGraphique, ConstructeursEtObjets) {
  auto* L = Creer<TKVSkinListe>(FFenetre);
  auto* M = Creer<TKVSkinListe>(FFenetre);
  TDictionnaireObjetParClasse LVide(true), LAvecListe(true);
  // With M registered under the list class, a column built on L finds M there and binds to its
  // grid; LVide has no such entry, which leaves L's own grid.
  LAvecListe.EnregistrerObjet<TKVSkinListe>(M, false);
  TKVInfoColonneClientGraphique::CreateNom(*L, LVide, u"A"_s, 50, String());
  auto* B =
      TKVInfoColonneClientGraphique::CreateTitre(*L, LVide, u"B"_s, u"b"_s, u"Bé"_s, 60, String(), false, nullptr);
  EXPECT_EQ(B->Numero, 2);
  EXPECT_TRUE(L->Grille()->TablesColonnes().EstColonneAffichee(u"B"_s));
  EXPECT_EQ(B->GetGrille(), L->Grille()) << "sans liste parmi les objets, la grille donnee";
  // C is built on L and takes L's next number, 3, yet its grid is M's: the objects change the
  // binding, not the panel the column joins.
  auto* C =
      TKVInfoColonneClientGraphique::CreateNbChr(*L, LAvecListe, u"C"_s, u"c"_s, u"Cé"_s, String(), 5, false, nullptr);
  EXPECT_EQ(C->Numero, 3);
  EXPECT_EQ(C->GetGrille(), M->Grille()) << "la liste des objets l'emporte";

  auto U = NouveauRef<TUtilitaireEssai>();
  auto D = TKVInfoColonneClientGraphique::CreateUtil(*L->Grille(), u"D"_s, *U, LVide);
  EXPECT_EQ(L->Grille()->TablesColonnes().NombreColonnes(), 3) << "pas ajoutee par son constructeur";
  EXPECT_EQ(D->TitreCourt, u"Court D");
  EXPECT_EQ(D->TitreLong, u"Long D");
  EXPECT_EQ(D->ChaineLargeurInitialeUC, u"0000");
  EXPECT_TRUE(D->ToujoursVisible);
  EXPECT_EQ(D->HintCelluleTitre(), u"Astuce");
  // The column is moved into the grid's tables, so D must not be used after this line; the value
  // returned is its number, 4 after A, B and C.
  EXPECT_EQ(L->Grille()->TablesColonnes().AjouterColonne(std::move(D)), 4);
  // The plain column takes the same facts from the utility, bound to the grid and not added either.
  auto P = TInfoColonne::CreateUtil(*L->Grille(), u"P"_s, *U);
  EXPECT_EQ(L->Grille()->TablesColonnes().NombreColonnes(), 4);
  EXPECT_EQ(P->GetGrille(), L->Grille());
  // The utility's width of 77 has to land both in the current width and in the default one at 96
  // DPI.
  EXPECT_EQ(std::make_tuple(P->TitreCourt, P->TitreLong, P->Largeur, P->GetLargeurDefautDPI96(),
                            P->ChaineLargeurInitialeUC, P->ToujoursVisible, P->HintCelluleTitre()),
            std::make_tuple(u"Court P"_s, u"Long P"_s, 77, 77, u"0000"_s, true, u"Astuce"_s));
  EXPECT_EQ(L->Grille()->TablesColonnes().AjouterColonne(std::move(P)), 5);

  TypeInfosEdition E;
  TKVInfoColonneClientGraphique::InitialiserParametresEdition(E, 2, 5, tvTabulationAvant, true, true);
  // T and LContinuer start at values other than those stored in E, so the checks pass only if
  // RestituerParametresEdition writes both.
  TypeToucheDeValidation T = tvAucune;
  bool LContinuer = false;
  TKVInfoColonneClientGraphique::RestituerParametresEdition(T, LContinuer, E);
  EXPECT_EQ(T, tvTabulationAvant);
  EXPECT_TRUE(LContinuer);
  EXPECT_EQ(E.Row, 5);
  // L goes first because its column C still refers to M's grid, which is alive at that point.
  delete L;
  delete M;
}

// The drawing shared by the screens' columns, each drawn alone into a picture: the colour it must show.
TEST_F(ColonneClientGraphique, DessinsPartages) {
  ChargerPoliceTessFont();
  auto* L = Creer<TKVSkinListe>(FFenetre);
  TDictionnaireObjetParClasse LVide(true);
  auto* K = TKVInfoColonneClientGraphique::CreateNom(*L, LVide, u"A"_s, 50, String());
  TOrvikListe& G = *L->Grille();
  const TListRQTDrawState e;
  const TRect R(0, 0, 48, 22);
  struct TCas {
    const char* Nom;
    std::function<void()> Dessin;
    TColor Couleur;
  };
  // The lambdas capture K, R and e by reference, so this table must not outlive them. The last two
  // cases differ only in the final argument, which turns the orange rectangle into the greyed one.
  const std::vector<TCas> LCas = {
      {"coche verte", [&] { K->AfficherCocheVerte(R, e, true); }, CouleurVerte(false)},
      {"coche grise", [&] { K->AfficherCocheGrise(R, e, true); }, CouleurGrisee(false)},
      {"croix rouge", [&] { K->AfficherCroixRouge(R, e); }, CouleurRougeErreur(false)},
      {"couleur", [&] { K->AfficherCouleur(R, TColor(0x3050C0)); }, TColor(0x3050C0)},
      {"couleur encadree", [&] { K->AfficherCouleurEncadree(R, e, TColor(0x20A0F0)); }, TColor(0x20A0F0)},
      {"cadre de selection", [&] { K->DessinerCadreSelection(R, gcs_cellule); }, G.Teintes().CouleurFondSelection()},
      {"rectangle orange", [&] { K->EcrireTexteDansRectangleDeCouleur(R, e, u"12"_s, trcOrange, false); },
       CouleurOrange(false)},
      {"rectangle inerte", [&] { K->EcrireTexteDansRectangleDeCouleur(R, e, u"12"_s, trcOrange, true); },
       CouleurGrisee(true)},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TBitmap LImage(R.Width(), R.Height());
    LImage.Canvas().Brush().SetColor(clWhite);
    LImage.Canvas().FillRect(R);
    // The column draws through its grid, so the grid's canvas is what gets redirected. It must be
    // set back to null before LImage is destroyed at the end of the pass, or the grid would keep a
    // pointer to a dead canvas.
    G.SetCanvasPersonnalise(&LImage.Canvas());
    c.Dessin();
    G.SetCanvasPersonnalise(nullptr);
    // Some pixel close to the colour (glyphs are smoothed).
    const QColor v(CouleurVersQColor(c.Couleur));
    int32_t LProches = 0;
    for (int32_t y = 0; y < R.Height(); ++y)
      for (int32_t x = 0; x < R.Width(); ++x) {
        const QColor p(CouleurVersQColor(LImage.Canvas().GetPixel(x, y)));
        // The sum of the three channel differences is compared with 60, and the resulting bool
        // adds 0 or 1. Differences of 20, 20 and 19 make 59 and count; three of 20 make 60 and do
        // not.
        LProches += std::abs(p.red() - v.red()) + std::abs(p.green() - v.green()) + std::abs(p.blue() - v.blue()) < 60;
      }
    EXPECT_GT(LProches, 0);
  }
  // Nothing shows where nothing is asked: a hidden check leaves the cell's background.
  TBitmap LVide2(R.Width(), R.Height());
  G.SetCanvasPersonnalise(&LVide2.Canvas());
  // LVide2 was not filled beforehand, so the background read at its centre, pixel (24, 11), has to
  // come from this call.
  K->AfficherCocheVerte(R, e, false);
  G.SetCanvasPersonnalise(nullptr);
  EXPECT_EQ(LVide2.Canvas().GetPixel(R.Width() / 2, R.Height() / 2), G.Teintes().CouleurFondEtat(e));
  // The expand pictures: two, kept; the picture of a total line moves the rest of the cell right.
  TGraphic* p = TKVInfoColonneClientGraphique::ImageDeploiement(true);
  // An assertion that stops the test, because p is dereferenced further down.
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, TKVInfoColonneClientGraphique::ImageDeploiement(false));
  EXPECT_EQ(p, TKVInfoColonneClientGraphique::ImageDeploiement(true));
  TBitmap LCumul(120, 22);
  G.SetCanvasPersonnalise(&LCumul.Canvas());
  TRect LReste(0, 0, 120, 22);
  // LReste is narrowed in place: its left edge starts at 0 and must end beyond the picture's
  // width, and the next call draws in what remains.
  K->CPAfficherImageDeploiement(LReste, e, false, tsfCumul, 2, 3);
  EXPECT_GT(LReste.Left, p->GetWidth());
  K->AfficherImageEtCumul(LReste, e, p, u"Total"_s, 1, 2, true);
  G.SetCanvasPersonnalise(nullptr);
}

}  // namespace
