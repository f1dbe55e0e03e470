// The grid's type-ahead (grid_qt/FrappeListe.h): the scan over records at hand by column kind, the characters
// handed to the part one at a time (text, state, row found, key consumed, timer), a sort column the type-ahead
// does not search, the end of a search, and the column's kind kept until it is forgotten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EvenementsGrille.h"
#include "SupportGrille.h"
#include "base/DatesCiviles.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/FrappeListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// The type-ahead's scan over cached cells, by column kind.
struct CasRecherche {
  const char* Nom;
  TypeDrawCell Type;
  std::vector<TypeInfosCell> Cellules;  // index 0: the title row
  const char16_t* Tape;
  int32_t Ligne;
  TypeMethodeParseur Methode;
};

TypeInfosCell T(const char16_t* s) { return TypeInfosCell::CreateStd(s, taLeftJustify, u""); }
TypeInfosCell N(double v) { return TypeInfosCell::CreateNombre(v, 0); }
TypeInfosCell D(int a, int m, int j) { return TypeInfosCell::CreateDate(EncoderDate(a, m, j), {}); }

TEST(RechercheListe, CandidatsParTypeDeColonne) {
  const std::vector<CasRecherche> LCas = {
      {"texte commence par", dwTexte, {T(u""), T(u"Alpha"), T(u"Bravo"), T(u"Brume")}, u"b", 2, apStartsWith},
      {"texte plus profond", dwTexte, {T(u""), T(u"Alpha"), T(u"Bravo"), T(u"Brume")}, u"brz", 3, apOrd},
      {"texte le plus proche", dwTexte, {T(u""), T(u"cb"), T(u"cz"), T(u"d")}, u"ca", 1, apOrd},
      {"texte sans accents", dwTexte, {T(u""), T(u"Delta"), T(u"Écho")}, u"ech", 2, apStartsWith},
      {"texte plus court que la frappe", dwTexte, {T(u""), T(u"ab"), T(u"abc")}, u"abc", 2, apStartsWith},
      {"texte hors Latin-1", dwTexte, {T(u""), T(u"Alpha"), T(u"\u03A9mega")}, u"\u03C9m", 2, apStartsWith},
      {"accent combinant", dwTexte, {T(u""), T(u"Delta"), T(u"E\u0301cole")}, u"eco", 2, apStartsWith},
      {"hors Latin-1 plus profond", dwTexte, {T(u""), T(u"\u03A9a"), T(u"\u03A9bz")}, u"\u03C9bc", 2, apOrd},
      {"nombre egal", dwNombre, {T(u""), N(10), N(20), N(30)}, u"20", 2, apValeur},
      {"nombre au-dessus", dwNombre, {T(u""), N(10), N(20), N(30)}, u"25", 3, apValeurPresque},
      {"nombre au-dela du dernier", dwNombre, {T(u""), N(10), N(20), N(30)}, u"99", 3, apPire},
      {"date egale", dwDate, {T(u""), D(2024, 1, 5), D(2024, 3, 1)}, u"01/03/2024", 2, apValeur},
      {"date au-dessus", dwDate, {T(u""), D(2024, 1, 5), D(2024, 3, 1)}, u"10/01/2024", 2, apValeurPresque},
      {"date sans annee", dwDate, {T(u""), D(2024, 1, 5), D(2024, 3, 1)}, u"05/01", 1, apValeur},
  };
  for (const CasRecherche& c : LCas) {
    SCOPED_TRACE(c.Nom);
    const int32_t n = static_cast<int32_t>(c.Cellules.size());
    const TMatchParse m =
        TFrappeListe::ChercherCorrespondance(TCelluleTri::Depuis(c.Cellules), c.Type, 1, n - 1, c.Tape, n);
    EXPECT_EQ(m.Index, c.Ligne);
    EXPECT_EQ(m.Methode, c.Methode);
  }
}

// A grid of four rows (alpha 10, bravo 20, charlie 30, delta 40) with a name column, a value column whose cells
// are texts or numbers as told, and a check column; sorted by one of them.
class GrilleFrappe : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 120);
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(u"Nom", FTable.Get(), CelluleNom));
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(
        u"Valeur", FTable.Get(),
        [this](const TypeLigneGrille& l) { return FValeursEnTexte ? T(l.Nom.c_str()) : N(l.Valeur); }));
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(
        u"Coche", FTable.Get(),
        [](const TypeLigneGrille&) { return TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false); }));
    FGrille->Tailles().SetFixedCols(0);
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    const std::vector<std::pair<const char16_t*, int32_t>> LLignes = {
        {u"alpha", 10}, {u"bravo", 20}, {u"charlie", 30}, {u"delta", 40}};
    for (const auto& [n, v] : LLignes) FTable->Ajouter(Ligne(n, v));
    FTable->MettreAJour();
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FGrille->Tailles().SetColCount(3);
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
    Trier(1);
  }
  void TearDown() override { DetruireGrille(FGrille); }
  void Trier(int32_t ANumeroColonne) {
    FCurseur.Init(1, &FPanneau, FGrille);
    FCurseur.Affecter(ANumeroColonne, 1);
    FPanneau.Curseurs = {&FCurseur};
  }
  // The name of the current row's article.
  String Nom() {
    uint32_t n = 0;
    return FGrille->ArticleDeLigne(FGrille->Position().GetCurrent().Y, n) ? FTable->Contenu(n)->Nom : String(u"?");
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauEssai FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  TCurseurTri FCurseur;
  bool FValeursEnTexte = false;
};

// Characters handed to the part one at a time, from no search: the text, the state, the row found, whether the
// last key was consumed, and the end-of-search timer.
TEST_F(GrilleFrappe, CaracteresSuccessifs) {
  constexpr char16_t Ret = 13, Ech = 27, Arr = 8;
  struct TCas {
    const char* Nom;
    std::u16string Touches;
    bool Modification;  // the grid edits (Enter is then consumed)
    const char16_t* Texte;
    int32_t Etat;
    const char16_t* Courante;  // the current row's name (nullptr: left where it was)
    bool Consommee;            // the last key
    bool Minuterie;
  };
  const TCas LCas[] = {
      {"une lettre", u"c", false, u"c", 1, u"charlie", false, true},
      {"sans accents ni casse", u"BR", false, u"BR", 1, u"bravo", false, true},
      {"sans correspondance exacte", u"cz", false, u"cz", 1, u"charlie", false, true},
      {"retour arriere", std::u16string(u"dx") + Arr, false, u"d", 1, u"delta", false, true},
      {"echap finit", std::u16string(u"b") + Ech, false, u"", 0, u"bravo", true, false},
      {"echap sans texte", std::u16string(1, Ech), false, u"", 0, nullptr, false, false},
      {"entree finit", std::u16string(u"d") + Ret, false, u"", 0, u"delta", false, false},
      {"entree en edition", std::u16string(u"d") + Ret, true, u"", 0, u"delta", true, false},
      {"non imprimable", std::u16string(1, char16_t(1)), false, u"", 0, nullptr, false, false},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FGrille->Frappe().FinRecherche();
    FGrille->Minuteries().ArreterMinuterie(4);
    FGrille->Tailles().SetRQTOptions(c.Modification ? OptionsRQT({AvecModification}) : TRQTOptions());
    FGrille->Selection().SelectionnerLigneUnique({0, 1});
    char16_t k = 0;
    for (char16_t t : c.Touches) {
      k = t;
      FGrille->Frappe().Frapper(k);
    }
    const TFrappeListe& F = FGrille->Frappe();
    EXPECT_EQ(F.TexteRecherche(), c.Texte);
    EXPECT_EQ(F.EtatRecherche(), c.Etat);
    EXPECT_EQ(Nom(), c.Courante != nullptr ? String(c.Courante) : String(u"alpha"));
    EXPECT_EQ(k == 0, c.Consommee);
    EXPECT_EQ(FGrille->Minuteries().MinuterieActive(4), c.Minuterie);
    if (c.Etat == 1) {
      EXPECT_EQ(F.PremiereLigneRecherche(), FGrille->Tailles().GetFixedRows());
      EXPECT_EQ(F.DerniereLigneRecherche(), FGrille->Tailles().GetRowCount() - 1);
      EXPECT_EQ(F.DerniereCorrespondance().Index, FGrille->Position().GetCurrent().Y);
    } else {
      EXPECT_EQ(F.DerniereCorrespondance().Index, -1);
    }
  }
  // A grid without data rows takes no character.
  FGrille->Frappe().FinRecherche();
  FGrille->Tailles().SetRowCount(FGrille->Tailles().GetFixedRows());
  char16_t k = u'a';
  FGrille->Frappe().Frapper(k);
  EXPECT_TRUE(FGrille->Frappe().TexteRecherche().empty());
}

// Sorted by a check column, the type-ahead keeps the text but searches nothing: no row, no state, no timer.
TEST_F(GrilleFrappe, ColonneQueLaFrappeNeCherchePas) {
  Trier(3);
  FGrille->Selection().SelectionnerLigneUnique({0, 2});
  char16_t k = u'a';
  FGrille->Frappe().Frapper(k);
  EXPECT_EQ(FGrille->Frappe().GetTypeCelluleTri(), dwCoche);
  EXPECT_EQ(FGrille->Frappe().TexteRecherche(), u"a");
  EXPECT_EQ(FGrille->Frappe().EtatRecherche(), 0);
  EXPECT_EQ(Nom(), u"bravo");
  EXPECT_FALSE(FGrille->Minuteries().MinuterieActive(4));
}

// The end of a search clears the text, the state and the match; the timer stops only when a search was shown.
TEST_F(GrilleFrappe, FinDeRecherche) {
  struct TCas {
    int32_t Etat;
    bool MinuterieApres;
  };
  for (const TCas& c : {TCas{0, true}, TCas{1, false}, TCas{2, false}}) {
    SCOPED_TRACE(c.Etat);
    TFrappeListe& F = FGrille->Frappe();
    F.SetRecherche(u"ab", c.Etat, 2, 3, false);
    EXPECT_EQ(F.TexteRecherche(), u"ab");
    EXPECT_EQ(F.EtatRecherche(), c.Etat);
    EXPECT_EQ(F.PremiereLigneRecherche(), 2);
    EXPECT_EQ(F.DerniereLigneRecherche(), 3);
    EXPECT_FALSE(F.RechercheExacte());
    FGrille->Minuteries().DemarrerMinuterie(4, 60000);
    F.FinRecherche();
    EXPECT_TRUE(F.TexteRecherche().empty());
    EXPECT_EQ(F.EtatRecherche(), 0);
    EXPECT_EQ(F.DerniereCorrespondance().Index, -1);
    EXPECT_EQ(F.DerniereCorrespondance().Methode, apPire);
    EXPECT_EQ(FGrille->Minuteries().MinuterieActive(4), c.MinuterieApres);
    FGrille->Minuteries().ArreterMinuterie(4);
  }
}

// The sort column's kind is analysed at the first key and kept until it is forgotten (as a sort or a size change
// does); the records of cells outside the grid or in the title row are empty.
TEST_F(GrilleFrappe, GenreDeColonneGardeJusquAOubli) {
  Trier(2);
  enum TAvant { Rien, Oubli, Taille };
  struct TCas {
    const char* Nom;
    bool EnTexte;
    TAvant Avant;
    TypeDrawCell Genre;
  };
  const TCas LCas[] = {
      {"nombres", false, Rien, dwNombre},
      {"textes sans oubli", true, Rien, dwNombre},
      {"textes apres oubli", true, Oubli, dwTexte},
      {"nombres sans oubli", false, Rien, dwTexte},
      {"nombres apres changement de taille", false, Taille, dwNombre},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FValeursEnTexte = c.EnTexte;
    if (c.Avant == Oubli) FGrille->Frappe().OublierAnalyseTri();
    if (c.Avant == Taille) {
      FGrille->Tailles().SetRowCount(FGrille->Tailles().GetRowCount() + 1);
      FGrille->Tailles().SetRowCount(FGrille->Tailles().GetRowCount() - 1);
    }
    FGrille->Frappe().FinRecherche();
    for (char16_t t : std::u16string(u"30")) {
      char16_t k = t;
      FGrille->Frappe().Frapper(k);
    }
    EXPECT_EQ(FGrille->Frappe().GetTypeCelluleTri(), c.Genre);
    EXPECT_EQ(FGrille->Frappe().CelluleTri(1, 3).GetDrawCell(), c.EnTexte ? dwTexte : dwNombre);
    if (c.Genre == dwNombre && !c.EnTexte) {
      EXPECT_EQ(Nom(), u"charlie") << "the value typed";
      EXPECT_EQ(FGrille->Frappe().DerniereCorrespondance().Methode, apValeur);
    }
  }
  FGrille->Frappe().AnalyserColonneTri(1);
  EXPECT_EQ(FGrille->Frappe().GetTypeCelluleTri(), dwNombre);
  for (const TListCoord& p :
       {TListCoord{-1, 1}, TListCoord{3, 1}, TListCoord{1, -1}, TListCoord{1, 5}, TListCoord{1, 0}})
    EXPECT_EQ(FGrille->Frappe().CelluleTri(p.X, p.Y).GetDrawCell(), dwDefault) << p.X << "," << p.Y;
}

}  // namespace
