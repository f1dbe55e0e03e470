// The rules of the column choice: totals, moves, hidings, groups and results.
#include "grid/ModeleChoixColonnes.h"

#include <gtest/gtest.h>

#include "base/CollationIcu.h"

namespace {

// Table rows fill these fields by position and leave the tail at its defaults, so {u"Id", true,
// false, true} reads as visible, not cumulable, fixed. A field inserted in the middle would
// silently shift the meaning of the rows below.
struct TCol {
  const char16_t* Nom;
  bool Visible = true;
  bool Cumulable = false;
  bool Fixe = false;
  bool FixedRight = false;
  bool ToujoursVisible = false;
  // 0 leaves the column on its own. Columns sharing another value are joined into one entry when
  // the model runs with AvecSurcolonnes, as T1 and T2 are with 1.
  int32_t Surcolonne = 0;
  bool Cumulee = false;
};

// Turns the short rows into full descriptors, ranked from 0 in the order they are written.
std::vector<TypeDescriptifColonne> Descriptifs(const std::vector<TCol>& ACols) {
  std::vector<TypeDescriptifColonne> r;
  int32_t LRang = 0;
  for (const TCol& c : ACols) {
    // The name also serves as the two other texts, so a test that needs a distinct long label
    // overwrites LibelleLong afterwards.
    TypeDescriptifColonne d = TypeDescriptifColonne::Create(c.Nom, c.Nom, c.Nom, String(), c.Visible, c.ToujoursVisible,
                                                            c.Fixe, LRang++, c.Surcolonne);
    // These three flags are not among the arguments of Create and have to be set on the result.
    d.Cumulable = c.Cumulable;
    d.FixedRight = c.FixedRight;
    d.Cumulee = c.Cumulee;
    r.push_back(d);
  }
  return r;
}

// Classe, Groupe (totals), Nom (always shown), Id (fixed), Age (hidden), Total (right-fixed).
TModeleChoixColonnes ModeleEcole(bool AZeroAutorise = true, int32_t ANiveaux = 2) {
  TModeleChoixColonnes m;
  m.Initialiser(Descriptifs({{u"Classe", true, true},
                             {u"Groupe", true, true},
                             {u"Nom", true, false, false, false, true},
                             {u"Id", true, false, true},
                             {u"Age", false, true},
                             {u"Total", true, false, false, true}}),
                AZeroAutorise, ANiveaux, 3);
  return m;
}

// Turns element numbers back into names, keeping order and duplicates, so the expectations don't
// depend on how the elements are numbered.
std::vector<String> Noms(const TModeleChoixColonnes& m, const std::vector<uint32_t>& AElements) {
  std::vector<String> r;
  for (uint32_t e : AElements) r.push_back(m.Nom(e));
  return r;
}

TEST(ModeleChoixColonnes, ChargementEtCumuls) {
  TModeleChoixColonnes m = ModeleEcole();
  // The display order holds the hidden Age too; visibility is what separates the next two lists.
  EXPECT_EQ(m.OrdreAffichage, (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id", u"Age", u"Total"}));
  EXPECT_EQ(Noms(m, m.ElementsAffiches()), (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id", u"Total"}));
  EXPECT_EQ(Noms(m, m.ElementsCaches()), (std::vector<String>{u"Age"}));
  // Two levels were asked, and the first two shown columns are both cumulable.
  EXPECT_EQ(m.ColonnesCumulees, (std::vector<String>{u"Classe", u"Groupe"}));
  EXPECT_FALSE(m.ToutesFixes);
  struct TCas {
    int32_t N;
    bool Possible;
  };
  // The levels are taken from the head of the shown list: Classe and Groupe give two, and Nom in
  // third place is not cumulable, so 3 and 4 fail. 0 passes because this model allows zero.
  for (const TCas c : {TCas{0, true}, TCas{1, true}, TCas{2, true}, TCas{3, false}, TCas{4, false}})
    EXPECT_EQ(m.NombreCumulsPossible(c.N), c.Possible) << c.N;
  EXPECT_FALSE(m.ChoisirNombreCumuls(3));
  // A refused count leaves the former one in place.
  EXPECT_EQ(m.NombreCumuls, 2);
  EXPECT_TRUE(m.ChoisirNombreCumuls(1));
  EXPECT_EQ(m.ColonnesCumulees, (std::vector<String>{u"Classe"}));
  // The first shown column not cumulable cuts the levels.
  m.ChoisirNombreCumuls(2);
  m.DeplacerAffichee(3, 1);
  // The move is followed by an explicit recalculation, and the expectations below describe the
  // state after it.
  m.RecalculerCumuls();
  EXPECT_EQ(m.NombreCumuls, 0);
  EXPECT_TRUE(m.ColonnesCumulees.empty());

  // Zero not allowed and 0 asked: 1 level.
  TModeleChoixColonnes z = ModeleEcole(false, 0);
  EXPECT_EQ(z.NombreCumuls, 1);
  // Asked with 0, the list runs up to the 3 given to Initialiser, and starts at 1 because this
  // model refuses zero.
  EXPECT_EQ(z.ChoixNombresCumuls(0), (std::vector<int32_t>{1, 2, 3}));
  // Asked with 2, the list stops at 2 although the model was loaded with 3.
  EXPECT_EQ(ModeleEcole().ChoixNombresCumuls(2), (std::vector<int32_t>{0, 1, 2}));
  TModeleChoixColonnes g;
  g.Initialiser(Descriptifs({{u"A", true, true}}), true, 0, 12);
  // The list stops at 8 even when 12 is given in both places. It doesn't depend on the columns
  // loaded either, since there is just one here.
  EXPECT_EQ(g.ChoixNombresCumuls(12).back(), 8);
  TModeleChoixColonnes s;
  // A last argument of 0 wins over both the 3 levels asked and the refusal of zero: no level
  // remains and there is no count to offer.
  s.Initialiser(Descriptifs({{u"A", true, true}}), false, 3, 0);
  EXPECT_EQ(s.NombreCumuls, 0) << "sans cumuls";
  EXPECT_TRUE(s.ChoixNombresCumuls(8).empty());
}

TEST(ModeleChoixColonnes, CumulsParMarque) {
  TModeleChoixColonnes m;
  // Set before Initialiser, because the levels are read right after it with no recalculation in
  // between. Nom leads the list without being cumulable, which in the other mode would leave no
  // level at all.
  m.CumulsParMarque = true;
  m.Initialiser(
      Descriptifs(
          {{u"Nom"}, {u"A", true, true}, {u"B", true, true, false, false, false, 0, true}, {u"C", false, true}}),
      true, 2, 3);
  // B carries its mark first, then the first other shown cumulable column.
  EXPECT_EQ(m.ColonnesCumulees, (std::vector<String>{u"B", u"A"}));
  EXPECT_TRUE(m.NombreCumulsPossible(2));
  EXPECT_FALSE(m.NombreCumulsPossible(3)) << "C is hidden";
  // The shown lines are Nom, A and B, so target 4 lies past the last one. It is still accepted
  // here, whereas the other mode refuses a target outside the list.
  EXPECT_TRUE(m.AccepterDeplacement(1, 4, {1})) << "par marque tout deplacement est admis";
}

// Moves in the shown list (lines from 1): Classe, Groupe, Nom, Id (fixed), Total (right-fixed); 2 levels.
TEST(ModeleChoixColonnes, AccepterDeplacement) {
  // A is the line being dragged and B the line it is dropped on.
  struct TCas {
    const char* Quoi;
    int32_t A, B;
    std::vector<int32_t> Selection;
    bool ZeroAutorise;
    bool Accepte;
  };
  // The total rules can be followed on two rows. Groupe going from 2 to 3 would bring Nom, not
  // cumulable, onto level 2: refused. Nom going from 3 to 2 takes the level of Groupe: accepted
  // where zero levels are allowed, refused where they are not.
  const TCas LCas[] = {
      {"cumul vers le haut", 2, 1, {2}, true, true},
      {"cumul vers le bas dans les cumuls", 1, 2, {1}, true, true},
      {"cumul sorti des cumuls, suivante non cumulable", 2, 3, {2}, true, false},
      {"non cumulable sur un cumul, zero admis", 3, 2, {3}, true, true},
      {"non cumulable sur un cumul, zero refuse", 3, 2, {3}, false, false},
      {"sur une ligne fixe", 3, 4, {3}, true, false},
      {"colonne fixe", 4, 3, {4}, true, false},
      {"colonne fixe qui ne bouge pas", 4, 4, {4}, true, false},
      {"sans mouvement", 3, 3, {3}, true, true},
      {"hors de la liste", 1, 0, {1}, true, false},
      {"une ligne de la selection sortirait", 2, 1, {1, 2}, true, false},
      {"fixe a droite", 5, 4, {5}, true, false},
      {"vers la fixe a droite", 3, 5, {3}, true, false},
  };
  for (const TCas& c : LCas) {
    // The model is const: AccepterDeplacement answers without moving anything, and the caller then
    // does the move with DeplacerAffichee.
    const TModeleChoixColonnes m = ModeleEcole(c.ZeroAutorise);
    EXPECT_EQ(m.AccepterDeplacement(c.A, c.B, c.Selection), c.Accepte) << c.Quoi;
  }
  // With Age shown at line 3: a total column may leave the totals, Age takes its level.
  TModeleChoixColonnes m = ModeleEcole();
  m.SetVisible(m.Element(u"Age"_s), true);
  m.DeplacerAffichee(5, 3);
  EXPECT_EQ(Noms(m, m.ElementsAffiches()),
            (std::vector<String>{u"Classe", u"Groupe", u"Age", u"Nom", u"Id", u"Total"}));
  EXPECT_TRUE(m.AccepterDeplacement(2, 3, {2}));
}

TEST(ModeleChoixColonnes, AutoriserMasquage) {
  struct TCas {
    const char* Quoi;
    const char16_t* Colonne;
    std::vector<const char16_t*> Ordre;  // shown order (Age shown when listed)
    std::vector<const char16_t*> Selection;
    // The kind of request changes the answer: the same column and selection can be refused with
    // SelecVersOrig and accepted with ToutVersOrig.
    TypeRequete Requete;
    int32_t Niveaux;
    bool Autorise;
  };
  const std::vector<const char16_t*> LBase = {u"Classe", u"Groupe", u"Nom", u"Id", u"Total"};
  const std::vector<const char16_t*> LAvecAge = {u"Classe", u"Groupe", u"Age", u"Nom", u"Id", u"Total"};
  // Hiding a column that holds a level needs another to fill it. Without Classe the base order
  // starts with Groupe then Nom, which gives one level out of two: refused. With Age in third
  // place, Groupe and Age make the two levels: accepted, unless Age leaves with the selection.
  const TCas LCas[] = {
      {"fixe a droite", u"Total", LBase, {}, SelecVersOrig, 2, false},
      {"toujours visible", u"Nom", LBase, {}, SelecVersOrig, 2, false},
      {"ordinaire", u"Id", LBase, {}, SelecVersOrig, 2, true},
      {"cumul sans remplacant", u"Classe", LBase, {}, SelecVersOrig, 2, false},
      {"cumul, sans niveaux", u"Classe", LBase, {}, SelecVersOrig, 0, true},
      {"cumul remplace par Age", u"Classe", LAvecAge, {}, SelecVersOrig, 2, true},
      {"Age part aussi", u"Classe", LAvecAge, {u"Classe", u"Age"}, SelecVersOrig, 2, false},
      {"dernier cumul, Age apres", u"Groupe", LAvecAge, {}, SelecVersOrig, 2, true},
  };
  for (const TCas& c : LCas) {
    TModeleChoixColonnes m = ModeleEcole(true, c.Niveaux);
    // Ordre is read just to learn whether Age is listed; the move from 5 to 3 below is what puts
    // it behind Groupe.
    if (std::find_if(c.Ordre.begin(), c.Ordre.end(), [](const char16_t* n) { return String(n) == u"Age"; }) !=
        c.Ordre.end()) {
      m.SetVisible(m.Element(u"Age"_s), true);
      m.DeplacerAffichee(5, 3);
      m.RecalculerCumuls();
    }
    std::vector<uint32_t> LSelection;
    // AutoriserMasquage takes element numbers, not the shown lines that the move functions use.
    for (const char16_t* n : c.Selection) LSelection.push_back(m.Element(n));
    EXPECT_EQ(m.AutoriserMasquage(m.Element(c.Colonne), c.Requete, LSelection), c.Autorise) << c.Quoi;
  }

  // The walk reaching the end of the order: Classe, Groupe, Age only.
  TModeleChoixColonnes f;
  f.Initialiser(Descriptifs({{u"Classe", true, true}, {u"Groupe", true, true}, {u"Age", true, true}}), true, 2, 3);
  const uint32_t G = f.Element(u"Groupe"_s), A = f.Element(u"Age"_s);
  // Age follows Groupe, is shown and cumulable, and so takes over the second level.
  EXPECT_TRUE(f.AutoriserMasquage(G, SelecVersOrig, {}));
  EXPECT_FALSE(f.AutoriserMasquage(G, SelecVersOrig, {G, A})) << "Age part avec la selection";
  EXPECT_TRUE(f.AutoriserMasquage(G, ToutVersOrig, {G, A}));
  f.SetVisible(A, false);
  EXPECT_FALSE(f.AutoriserMasquage(G, SelecVersOrig, {})) << "la derniere colonne est cachee";
  f.RetirerColonne(u"Age"_s);
  EXPECT_FALSE(f.AutoriserMasquage(G, SelecVersOrig, {})) << "rien apres";
}

TEST(ModeleChoixColonnes, GroupesEtResultats) {
  TModeleChoixColonnes m;
  // Set before Initialiser, which builds the groups while loading.
  m.AvecSurcolonnes = true;
  m.Initialiser(Descriptifs({{u"A", true, true},
                             {u"T1", true, true, false, false, false, 1, true},
                             {u"T2", true, true, false, false, false, 1, true},
                             {u"B", false}}),
                true, 2, 3);
  // Four columns make three entries: A, the group of T1 and T2, and B.
  ASSERT_EQ(m.OrdreAffichage.size(), 3u);
  const String LGroupe = m.OrdreAffichage[1];
  EXPECT_EQ(LGroupe, u"Surcol_1 / T2");
  EXPECT_TRUE(m.Descriptif(LGroupe)->EstAutogen);
  // The group fills a single level although it stands for two columns.
  EXPECT_EQ(m.ColonnesCumulees, (std::vector<String>{u"A", LGroupe}));
  // The final descriptors undo the grouping: T1 and T2 come back as separate columns, ranked from
  // 1 in display order.
  const std::vector<TypeDescriptifColonne> F = m.GetDescriptifsFinaux();
  ASSERT_EQ(F.size(), 4u);
  struct TAttendu {
    const char16_t* Nom;
    int32_t Rang;
    bool Visible, Cumulee;
  };
  // T1 and T2 both entered with the mark, but the level of the group comes back on T1, its first
  // column, and T2 returns without it.
  const TAttendu LAttendus[] = {
      {u"A", 1, true, true}, {u"T1", 2, true, true}, {u"T2", 3, true, false}, {u"B", 4, false, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(F[i].Nom, LAttendus[i].Nom) << i;
    EXPECT_EQ(F[i].Rang, LAttendus[i].Rang) << i;
    EXPECT_EQ(F[i].Visible, LAttendus[i].Visible) << i;
    EXPECT_EQ(F[i].Cumulee, LAttendus[i].Cumulee) << i;
  }
  std::vector<std::pair<String, bool>> LEtat;
  // The result is 2, one for A and one for the group, while the list filled by the call also holds
  // the hidden B with false.
  EXPECT_EQ(m.GetEtatColonnes(LEtat), 2);
  EXPECT_EQ(LEtat.back(), std::make_pair(u"B"_s, false));

  // Every column fixed: nothing can move.
  TModeleChoixColonnes t;
  t.Initialiser(Descriptifs({{u"A", true, false, true}, {u"B", true, false, true}}), true, 0, 0);
  EXPECT_TRUE(t.ToutesFixes);
}

// All names sort by long label with the user's collation (accents and case aside).
TEST(ModeleChoixColonnes, TriDesLibelles) {
  // No call below takes this object; the reference keeps it alive while the model sorts.
  TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true);
  // The loading order differs from the expected one, so the test can't pass without a sort.
  std::vector<TypeDescriptifColonne> d = Descriptifs({{u"z"}, {u"e"}, {u"a"}, {u"E2"}});
  d[0].LibelleLong = u"Zèbre";
  d[1].LibelleLong = u"élan";
  d[2].LibelleLong = u"Âne";
  d[3].LibelleLong = u"Elfe";
  TModeleChoixColonnes m;
  m.Initialiser(d, true, 0, 0);
  // By plain character codes the labels would run Elfe, Zèbre, Âne, élan. With the collation Âne
  // comes first, and élan precedes Elfe because a comes before f once the accent is set aside.
  EXPECT_EQ(m.ToutesColonnes, (std::vector<String>{u"a", u"e", u"E2", u"z"}));
  // Elements are numbered from 1 in the sorted order, so z, the last of four, is 4.
  EXPECT_EQ(m.Element(u"z"_s), 4u);
  // A number outside the list gives an empty name.
  EXPECT_EQ(m.Nom(9), u"");
  // A column added later takes the next number.
  TypeDescriptifColonne n =
      TypeDescriptifColonne::Create(u"P1", u"P1", u"Période 1", String(), true, false, false, 0, 0);
  // Its label would sort before Zèbre, yet it is appended, so the numbers already handed out keep
  // their meaning.
  EXPECT_EQ(m.AjouterColonne(n), 5u);
  // Adding the same column again returns its existing number.
  EXPECT_EQ(m.AjouterColonne(n), 5u);
  EXPECT_EQ(m.OrdreAffichage.back(), u"P1");
}

}  // namespace
