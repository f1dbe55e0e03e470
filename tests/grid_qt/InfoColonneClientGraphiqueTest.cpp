// The column kind of the client screens: bound to a panel's grid, added to it
// (not when made from a utility), and re-bound by the shared objects.
#include "grid_qt/InfoColonneClientGraphique.h"

#include <gtest/gtest.h>

#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "grid/UtilitaireAffichageColonne.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

class TUtilitaireEssai : public TImplemente<TObjetInterfacable, IUtilitaireAffichageColonneStr> {
 public:
  TUtilitaireEssai() : TImplemente(false) {}
  String LireLibelleLong(const String& n) override { return u"Long " + n; }
  String LireLibelleCourt(const String& n) override { return u"Court " + n; }
  TGraphic* ImageTitre(const String&) override { return nullptr; }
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

TEST_F(ColonneClientGraphique, ConstructeursEtObjets) {
  auto* L = Creer<TKVSkinListe>(FFenetre);
  auto* M = Creer<TKVSkinListe>(FFenetre);
  TDictionnaireObjetParClasse LVide(true), LAvecListe(true);
  LAvecListe.EnregistrerObjet<TKVSkinListe>(M, false);
  TKVInfoColonneClientGraphique::CreateNom(*L, LVide, u"A"_s, 50, String());
  auto* B =
      TKVInfoColonneClientGraphique::CreateTitre(*L, LVide, u"B"_s, u"b"_s, u"Bé"_s, 60, String(), false, nullptr);
  EXPECT_EQ(B->Numero, 2);
  EXPECT_TRUE(L->Grille()->EstColonneAffichee(u"B"_s));
  EXPECT_EQ(B->GetGrille(), L->Grille()) << "sans liste parmi les objets, la grille donnee";
  auto* C =
      TKVInfoColonneClientGraphique::CreateNbChr(*L, LAvecListe, u"C"_s, u"c"_s, u"Cé"_s, String(), 5, false, nullptr);
  EXPECT_EQ(C->Numero, 3);
  EXPECT_EQ(C->GetGrille(), M->Grille()) << "la liste des objets l'emporte";

  auto U = NouveauRef<TUtilitaireEssai>();
  auto D = TKVInfoColonneClientGraphique::CreateUtil(*L->Grille(), u"D"_s, *U, LVide);
  EXPECT_EQ(L->Grille()->NombreColonnes(), 3) << "pas ajoutee par son constructeur";
  EXPECT_EQ(D->TitreCourt, u"Court D");
  EXPECT_EQ(D->TitreLong, u"Long D");
  EXPECT_EQ(D->ChaineLargeurInitialeUC, u"0000");
  EXPECT_TRUE(D->ToujoursVisible);
  EXPECT_EQ(D->HintCelluleTitre(), u"Astuce");
  EXPECT_EQ(L->Grille()->AjouterColonne(std::move(D)), 4);

  TypeInfosEdition E;
  TKVInfoColonneClientGraphique::InitialiserParametresEdition(E, 2, 5, tvTabulationAvant, true, true);
  TypeToucheDeValidation T = tvAucune;
  bool LContinuer = false;
  TKVInfoColonneClientGraphique::RestituerParametresEdition(T, LContinuer, E);
  EXPECT_EQ(T, tvTabulationAvant);
  EXPECT_TRUE(LContinuer);
  EXPECT_EQ(E.Row, 5);
  delete L;
  delete M;
}

}  // namespace
