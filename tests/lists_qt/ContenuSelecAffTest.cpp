// The generic selection content over a display table, with a list core without
// window: checks kept by article number across sorts, regroupings and reloads,
// total lines from their children, the header check, and the editor's flows.
#include "lists_qt/ContenuSelecAff.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "EssaiListesQt.gen.h"
#include "SupportListeSelec.h"
#include "base/Format.h"

using namespace liste_selec_essai;

namespace {

using L = TypeLigneEssaiSelec;

// Columns: 0 the name, 1 the age; -1 the reference.
class TTableEssai : public TTableAff<L> {
 public:
  // The base class receives the row's field names as text. Renaming a field of the row type
  // without changing its name here would break the link, and "Ref" is the field by which checks
  // are found again after a rebuild.
  explicit TTableEssai(TypeFiltre AFiltre = nullptr)
      : TTableAff(u"ValeurTri", u"Visible", u"Pere", u"Deployable", u"Deploye", {u"Ref"}, std::move(AFiltre)) {}
  // Gives a negative, zero or positive result in ascending order. A column other than 0 and 1
  // falls back to the reference, cast to signed before subtracting so that 1 against 3 gives -2.
  int32_t ComparerArticles(const L& a, const L& b, int32_t c) override {
    if (c == 0) return a.Nom.compare(b.Nom);
    if (c == 1) return a.Age - b.Age;
    return int32_t(a.Ref) - int32_t(b.Ref);
  }
  // Any column but 0 shows the age, so callers must pass 0 to read the name.
  String GetTexteColonneStd(uint32_t, const L& a, int32_t c) override { return c == 0 ? a.Nom : Format(u"%d", a.Age); }
};

// Plays the user and the screen at once: edits take their values from Saisies, recorded changes go
// to Journal, and the helpers translate between article numbers, names and shown lines.
class TContenuAff : public TContenuSelecAff<L> {
 public:
  explicit TContenuAff(TTableAff<L>::TypeFiltre AFiltre = nullptr, TMethodeSaisieCustom<L> ASaisie = nullptr)
      : TContenuSelecAff(std::make_unique<TTableEssai>(std::move(AFiltre)), std::move(ASaisie)) {}
  // What the user types, column after column.
  std::deque<String> Saisies;
  // One entry per call of ApresModificationArticle, holding the name the article has at that
  // moment, so a change of age is logged under the name too.
  std::vector<std::string> Journal;

  // The row's own flag gives the starting state. The content's checked and unchecked sets then
  // hold only what departs from it, which is why an article that starts checked is not in
  // NumerosCoches.
  TypeEtatCoche EtatCocheInitialArticle(TNoyauListeSelec&, const L& a) override {
    return a.Coche ? cEtatCoche : cEtatDecoche;
  }
  // Each successful edit consumes one entry of Saisies, so a test must queue the values in the
  // order of its edits. An empty queue stands for a user who typed nothing: the article stays as
  // it was and the edit fails. For the age the text must be a number, as std::stoi throws
  // otherwise.
  bool EditerArticle(TNoyauListeSelec&, TypeModeEditionSelec, int32_t c, int32_t&, L& a) override {
    if (Saisies.empty()) return false;
    if (c == 0)
      a.Nom = Saisies.front();
    else
      a.Age = std::stoi(ChaineVersUtf8(Saisies.front()));
    Saisies.pop_front();
    return true;
  }
  // References start at 100, above the small ones the tests give by hand, so a created article
  // cannot share one with them.
  void InitialiserNouveau(L& a) override { a.Ref = 100 + uint32_t(Xi()->GetNombreArticles()); }
  void ApresModificationArticle(uint32_t, const L& a) override {
    Journal.push_back("modifie " + ChaineVersUtf8(a.Nom));
  }
  // The text goes into the name whatever the column, so a search through this content only makes
  // sense while the list is sorted by name.
  void InitialiserArticleRecherche(L& a, TNoyauListeSelec&, const String& t, int32_t) override {
    a = L();
    a.Nom = t;
  }

  // Returns the article's number in the table, which is not its reference. A child needs its
  // parent's number, so the parent must be added first. Every row starts expanded, so the children
  // of a total are shown from the start.
  uint32_t Ajouter(const char16_t* ANom, int32_t AAge, uint32_t ARef, bool ACoche = false, uint32_t APere = 0,
                   bool ADeployable = false) {
    L r;
    r.Nom = ANom;
    r.Age = AAge;
    r.Ref = ARef;
    r.Coche = ACoche;
    r.Pere = APere;
    r.Deployable = ADeployable;
    r.Deploye = true;
    return Xi()->Ajouter(r);
  }
  // The result starts at -1 and stays so for an article that has no shown line, such as the child
  // of a collapsed total.
  int32_t Ligne(uint32_t n) {
    int32_t l = -1;
    NumeroEnLigne(n, l);
    return l;
  }
  // Walks the shown articles in display order, so it reflects the sort and the filter, while
  // NumeroDeNom searches the whole table.
  std::vector<String> Noms() {
    std::vector<String> r;
    for (uint32_t n : NumerosAffiches()) r.push_back(Xi()->Contenu(n)->Nom);
    return r;
  }
  // Gives the first match when names repeat, and 0 when there is none; callers test for 0 before
  // using the number.
  uint32_t NumeroDeNom(const String& ANom) {
    for (uint32_t n : Xi()->GetNumerosArticles())
      if (Xi()->Contenu(n)->Nom == ANom) return n;
    return 0;
  }
};

struct ContenuSelecAffEssai : ::testing::Test {
  TConteneurEssai Conteneur;
  // Declared after the container because it keeps a pointer to it: members are destroyed in
  // reverse order, so the list goes first.
  TNoyauEssai Liste{&Conteneur};
};

TEST_F(ContenuSelecAffEssai, CochesParNumeroApresTriRegroupementEtRechargement) {
  TContenuAff c;
  // The rows are added out of alphabetical order, so that the first load and the sort by name give
  // visibly different lines.
  const uint32_t d = c.Ajouter(u"d", 40, 1), b = c.Ajouter(u"b", 20, 2), a = c.Ajouter(u"a", 10, 3);
  c.Ajouter(u"c", 30, 4);
  const uint32_t e = c.Ajouter(u"e", 50, 5, true);
  ASSERT_TRUE(Liste.ChargerContenu(&c, olsColonneCoche));
  EXPECT_EQ(c.Noms(), (std::vector<String>{u"d", u"b", u"a", u"c", u"e"}));
  // The two toggles cover both directions: a starts unchecked and enters the checked set, e starts
  // checked and enters the unchecked set.
  Liste.InverserCoche(c.Ligne(a), 0);
  Liste.InverserCoche(c.Ligne(e), 0);
  EXPECT_EQ(c.NumerosCoches(), std::set<uint32_t>{a});
  EXPECT_EQ(c.NumerosDecoches(), std::set<uint32_t>{e});
  EXPECT_TRUE(c.PeutValiderContenu(Liste, {}, {}));

  // A sort by name, then by age descending: the checks follow their articles.
  Liste.Colonnes().SetColonnesTri(0, -1);
  c.Trier(Liste, 0, -1);
  ASSERT_TRUE(Liste.Actualiser(true));
  EXPECT_EQ(c.Noms(), (std::vector<String>{u"a", u"b", u"c", u"d", u"e"}));
  EXPECT_EQ(Liste.GetLignesCochees(), std::vector<int32_t>{0});
  EXPECT_EQ(Liste.GetEtatCoche(4), cEtatDecoche);
  c.Table().InterfaceurListe()->SetSensTris(0x01FF);
  Liste.Colonnes().SetColonnesTri(1, -1);
  c.Trier(Liste, 1, -1);
  ASSERT_TRUE(Liste.Actualiser(true));
  EXPECT_EQ(c.Noms(), (std::vector<String>{u"e", u"d", u"c", u"b", u"a"}));
  EXPECT_EQ(Liste.GetLignesCochees(), std::vector<int32_t>{4});
  EXPECT_EQ(Vecteur(Liste.Decoches()), std::vector<int32_t>{0});

  // A regrouping that rebuilds the table renumbers every article: the checks come back by reference.
  c.AvantRegroupement(Liste);
  c.Xi()->Vider();
  // The same five references return in another order and with other ages, for example 3 * 7 = 21
  // for a. Only e is initially checked again, as before.
  for (auto [n, r] : {std::pair{u"e", 5u}, {u"a", 3u}, {u"b", 2u}, {u"c", 4u}, {u"d", 1u}})
    c.Ajouter(n, int32_t(r) * 7, r, r == 5);
  // Without this the test would prove little: if a had kept its number, a match by number would
  // pass as well as one by reference.
  ASSERT_NE(c.NumeroDeNom(u"a"), a);
  ASSERT_TRUE(Liste.Actualiser(true));
  EXPECT_EQ(c.NumerosCoches(), std::set<uint32_t>{c.NumeroDeNom(u"a")});
  EXPECT_EQ(c.NumerosDecoches(), std::set<uint32_t>{c.NumeroDeNom(u"e")});
  EXPECT_EQ(Liste.GetEtatCoche(c.Ligne(c.NumeroDeNom(u"a"))), cEtatCoche);
  EXPECT_EQ(Liste.GetEtatCoche(c.Ligne(c.NumeroDeNom(u"e"))), cEtatDecoche);
  // Only a counts as checked, because the user's uncheck of e outweighs its initial check; the
  // extraction counts the five articles.
  EXPECT_EQ(c.LibelleSelection(), u"1");
  EXPECT_EQ(c.LibelleExtraction(), u"5");

  // A reload that does not keep the changes forgets them.
  ASSERT_TRUE(Liste.Actualiser(false));
  EXPECT_TRUE(c.NumerosCoches().empty());
  EXPECT_TRUE(c.NumerosDecoches().empty());
  // With the user's changes gone the initial states show again, so e is the only checked line.
  EXPECT_EQ(Liste.GetLignesCochees(), std::vector<int32_t>{c.Ligne(c.NumeroDeNom(u"e"))});
  (void)b;
  (void)d;
}

// A total with two children: its state from theirs, initial and changed by the user.
TEST_F(ContenuSelecAffEssai, EtatDUnTotalDepuisSesFils) {
  struct Cas {
    bool Initial1, Initial2;
    int Clic1, Clic2;  // toggles of each child
    TypeEtatCoche Attendu;
  };
  // A total with no checked child is plainly unchecked, the other results are pseudo states. In
  // the last case the toggles cross: the first child becomes checked, the second unchecked, so the
  // total stays mixed.
  const Cas LCas[] = {
      {false, false, 0, 0, cEtatDecoche},     {true, true, 0, 0, cEtatPseudoCoche},
      {true, false, 0, 0, cEtatPseudoMixte},  {false, false, 1, 1, cEtatPseudoCoche},
      {true, true, 1, 0, cEtatPseudoMixte},   {true, true, 1, 1, cEtatDecoche},
      {false, false, 1, 0, cEtatPseudoMixte}, {false, true, 1, 1, cEtatPseudoMixte},
  };
  for (const Cas& k : LCas) {
    SCOPED_TRACE(::testing::Message() << k.Initial1 << k.Initial2 << k.Clic1 << k.Clic2);
    // A new content and a new list for each case keep one case's toggles out of the next. The
    // content is declared first so that it outlives the list that has it loaded.
    TContenuAff c;
    TNoyauEssai l(&Conteneur);
    const uint32_t p = c.Ajouter(u"total", 0, 10, false, 0, true);
    const uint32_t f1 = c.Ajouter(u"f1", 1, 11, k.Initial1, p);
    const uint32_t f2 = c.Ajouter(u"f2", 2, 12, k.Initial2, p);
    ASSERT_TRUE(l.ChargerContenu(&c, olsColonneCoche));
    ASSERT_TRUE(c.EstLigneCumul(l, c.Ligne(p)));
    // Any non-zero value makes a single toggle; a 2 in the table would not toggle twice.
    if (k.Clic1) l.InverserCoche(c.Ligne(f1), 0);
    if (k.Clic2) l.InverserCoche(c.Ligne(f2), 0);
    EXPECT_EQ(l.GetEtatCoche(c.Ligne(p)), k.Attendu);
    const std::vector<int32_t> LCochees = l.GetLignesCochees();
    // A total's pseudo state is for display only: even with both children checked, its line must
    // not be counted among the checked ones.
    EXPECT_EQ(std::count(LCochees.begin(), LCochees.end(), c.Ligne(p)), 0);
  }
}

TEST_F(ContenuSelecAffEssai, CocherUnTotalCocheSesFils) {
  TContenuAff c;
  const uint32_t p = c.Ajouter(u"total", 0, 10, false, 0, true);
  const uint32_t f1 = c.Ajouter(u"f1", 1, 11, false, p);
  const uint32_t f2 = c.Ajouter(u"f2", 2, 12, false, p);
  ASSERT_TRUE(Liste.ChargerContenu(&c, olsColonneCoche));
  // A click on the total: the content checks the children, the list does not toggle the total.
  EXPECT_FALSE(c.AutoriserSelection(Liste, c.Ligne(p), -1));
  EXPECT_EQ(c.NumerosCoches(), (std::set<uint32_t>{f1, f2}));
  EXPECT_EQ(Liste.GetEtatCoche(c.Ligne(p)), cEtatPseudoCoche);
  // The same call now unchecks, since both children are checked.
  EXPECT_FALSE(c.AutoriserSelection(Liste, c.Ligne(p), -1));
  EXPECT_TRUE(c.NumerosCoches().empty());
  EXPECT_EQ(Liste.GetEtatCoche(c.Ligne(p)), cEtatDecoche);

  // A range check over a collapsed total checks its hidden children.
  L r = *c.Xi()->Contenu(p);
  // r is a copy, so the table changes only through Modifier, and the lines only after the reload
  // that follows.
  r.Deploye = false;
  c.Xi()->Modifier(p, r);
  ASSERT_TRUE(Liste.Actualiser(true));
  ASSERT_EQ(c.Ligne(f1), -1);
  c.CocherLignes(Liste, cEtatCoche, {c.Ligne(p)});
  // The children have no line at this point, so their checks can be held only by article number.
  // They appear on screen once the total is expanded again.
  EXPECT_EQ(c.NumerosCoches(), (std::set<uint32_t>{f1, f2}));
  r.Deploye = true;
  c.Xi()->Modifier(p, r);
  ASSERT_TRUE(Liste.Actualiser(true));
  EXPECT_EQ(Liste.GetEtatCoche(c.Ligne(f1)), cEtatCoche);
  EXPECT_EQ(Liste.GetEtatCoche(c.Ligne(p)), cEtatPseudoCoche);
}

TEST_F(ContenuSelecAffEssai, CocheDeTitre) {
  TContenuAff c;
  for (uint32_t k = 1; k <= 3; ++k) c.Ajouter(u"x", 0, k, true);
  ASSERT_TRUE(Liste.ChargerContenu(&c, olsColonneCoche));
  EXPECT_EQ(c.EtatCocheTitre(Liste), cEtatCoche);
  // Every shown article initially checked: the header click unchecks them all.
  Liste.CocherDepuisTitre();
  EXPECT_TRUE(Liste.GetLignesCochees().empty());
  // Unchecking articles that start checked records three explicit unchecks. The next header click
  // brings all three lines back to checked.
  EXPECT_EQ(c.NumerosDecoches().size(), 3u);
  EXPECT_EQ(c.EtatCocheTitre(Liste), cEtatDecoche);
  Liste.CocherDepuisTitre();
  EXPECT_EQ(Liste.GetLignesCochees(), (std::vector<int32_t>{0, 1, 2}));
  Liste.InverserCoche(1, 0);
  EXPECT_EQ(c.EtatCocheTitre(Liste), cEtatMixte);
}

TEST_F(ContenuSelecAffEssai, CreationEtEditions) {
  // Both runs follow the same steps. The option changes only whether the new article ends up
  // checked: it does in the plain run, it does not when creations are chained.
  for (const uint32_t LOptions : {0u, uint32_t{olsCreationEnchainee}}) {
    SCOPED_TRACE(LOptions);
    TContenuAff c;
    TNoyauEssai l(&Conteneur);
    const uint32_t a = c.Ajouter(u"a", 10, 1);
    ASSERT_TRUE(l.ChargerContenu(&c, LOptions | olsLigneNouveau));
    // A new article, column after column; its text shows on the new-item line meanwhile.
    c.ValiderCreation(l, cValidationDebut);
    ASSERT_TRUE(c.Editeur().EditeNouveau());
    // Two entries for the two column edits below, name first, then age; swapping them would send
    // "nouveau" to std::stoi.
    c.Saisies = {u"nouveau", u"33"};
    int32_t n = -1;
    EXPECT_TRUE(c.EditerCelluleContenu(l, cEditSelecNouveau, 0, n));
    EXPECT_TRUE(c.EditerCelluleContenu(l, cEditSelecNouveau, 1, n));
    String t;
    // Line -1 is the new-item line, so the text comes from the article being created, which is not
    // in the table yet.
    c.GetTexteCellule(t, l, 1, -1);
    EXPECT_EQ(t, u"33");
    c.ValiderCreation(l, cValidationOk);
    EXPECT_FALSE(c.Editeur().Edition().has_value());
    const uint32_t m = c.NumeroDeNom(u"nouveau");
    ASSERT_NE(m, 0u);
    EXPECT_EQ(c.Xi()->Contenu(m)->Age, 33);
    EXPECT_EQ(c.NumerosCoches(), LOptions == 0 ? std::set<uint32_t>{m} : std::set<uint32_t>{});
    ASSERT_TRUE(l.Actualiser(true));
    EXPECT_EQ(l.GetLignesCochees(), LOptions == 0 ? std::vector<int32_t>{c.Ligne(m)} : std::vector<int32_t>{});

    // A line in edit shows the edited copy until it is recorded.
    int32_t LLigne = c.Ligne(a);
    ASSERT_TRUE(c.ValiderEditionLigne(l, cValidationDebut, LLigne));
    c.Saisies = {u"a2"};
    EXPECT_TRUE(c.EditerCelluleContenu(l, cEditSelecLigne, 0, LLigne));
    c.GetTexteCellule(t, l, 0, LLigne);
    EXPECT_EQ(t, u"a2");
    // The cell already shows "a2" while the table still holds "a": the edit works on a copy until
    // cValidationOk writes it.
    EXPECT_EQ(c.Xi()->Contenu(a)->Nom, u"a");
    EXPECT_TRUE(c.ValiderEditionLigne(l, cValidationOk, LLigne));
    EXPECT_EQ(c.Xi()->Contenu(a)->Nom, u"a2");
    // An abandoned line edit changes nothing.
    ASSERT_TRUE(c.ValiderEditionLigne(l, cValidationDebut, LLigne));
    c.Saisies = {u"perdu"};
    c.EditerCelluleContenu(l, cEditSelecLigne, 0, LLigne);
    // The abandoned edit has already logged "modifie perdu" for its column, but adds no second
    // entry as a recorded one does.
    EXPECT_FALSE(c.ValiderEditionLigne(l, cValidationAbort, LLigne));
    EXPECT_EQ(c.Xi()->Contenu(a)->Nom, u"a2");
    // One cell, written at once.
    c.Saisies = {u"77"};
    // This mode needs no opening or closing call to ValiderEditionLigne, unlike the line edit
    // above.
    EXPECT_TRUE(c.EditerCelluleContenu(l, cEditSelecCellule, 1, LLigne));
    EXPECT_EQ(c.Xi()->Contenu(a)->Age, 77);
    EXPECT_FALSE(c.EditerCelluleContenu(l, cEditSelecCellule, 1, LLigne));  // nothing typed
    EXPECT_FALSE(c.Table().EnEdition());
    // Each column of a line edit reports the edited copy, recorded or not; then the recorded article.
    EXPECT_EQ(c.Journal,
              (std::vector<std::string>{"modifie nouveau", "modifie a2", "modifie a2", "modifie perdu", "modifie a2"}));
    EXPECT_TRUE(c.CelluleEnLectureSeule(l, 0, 99));
    EXPECT_FALSE(c.CelluleEnLectureSeule(l, 0, -1));
  }
}

// A custom input that gives two new articles: "m" (reference 7) and ASecond (reference 8).
TMethodeSaisieCustom<L> SaisieDeDeux(const char16_t* ASecond) {
  // The lambda keeps the pointer, not a copy of the text, so ASecond must outlive it; the callers
  // pass literals.
  return [ASecond](TNoyauListeSelec&, const TRect&) {
    std::vector<L> r(2);
    r[0].Nom = u"m";
    r[0].Ref = 7;
    r[1].Nom = ASecond;
    r[1].Ref = 8;
    return r;
  };
}

TEST_F(ContenuSelecAffEssai, SaisieCustomEtRechercheParTri) {
  TContenuAff c(nullptr, SaisieDeDeux(u"z"));
  c.Ajouter(u"b", 1, 1);
  c.Ajouter(u"k", 1, 2);
  ASSERT_TRUE(Liste.ChargerContenu(&c, olsLigneNouveau | olsRechercheParTri));
  c.ValiderCreation(Liste, cValidationDebut);
  int32_t n = -1;
  // False although two articles were added: the custom input replaces the cell edit and closes the
  // creation itself, so no edition remains open.
  EXPECT_FALSE(c.EditerCelluleContenu(Liste, cEditSelecNouveau, 0, n));
  EXPECT_FALSE(c.Editeur().Edition().has_value());
  // The two articles added by hand plus the two from the custom input.
  EXPECT_EQ(Liste.GetNombreLignes(), 4);
  Liste.Colonnes().SetColonnesTri(0, -1);
  c.Trier(Liste, 0, -1);
  ASSERT_TRUE(Liste.Actualiser(true));
  // The lines are b, k, m, z. No name is "c", so the search stops at the first one that sorts
  // after it.
  EXPECT_EQ(c.ChercherLigne(Liste, u"c"), 1);   // k
  EXPECT_EQ(c.ChercherLigne(Liste, u"zz"), 3);  // past the end: the last line
  TNoyauEssai l2(&Conteneur);
  ASSERT_TRUE(l2.ChargerContenu(&c, 0));
  // The content is still sorted by name, but this second list was loaded without
  // olsRechercheParTri, and -2 is the answer in that case.
  EXPECT_EQ(c.ChercherLigne(l2, u"c"), -2);
}

// The generic content over a display table: its lines are the table's, its new items the custom input's.
TEST_F(ContenuSelecAffEssai, ContenuGeneriqueAvecSaisieCustom) {
  TRef<TContenuSelecAff<L>> c =
      TContenuSelecAff<L>::CreateAvecSaisieCustom(std::make_unique<TTableEssai>(), SaisieDeDeux(u"b"));
  ASSERT_TRUE(Liste.ChargerContenu(c.Get(), olsLigneNouveau));
  EXPECT_EQ(Liste.GetNombreLignes(), 0);
  c->ValiderCreation(Liste, cValidationDebut);
  int32_t n = -1;
  EXPECT_FALSE(c->EditerCelluleContenu(Liste, cEditSelecNouveau, 0, n));
  ASSERT_TRUE(Liste.Actualiser(true));
  ASSERT_EQ(Liste.GetNombreLignes(), 2);
  // A set, because the test checks which articles are shown and leaves their order open.
  std::set<String> LTextes;
  for (int32_t l = 0; l < 2; ++l) {
    String t;
    c->GetTexteCellule(t, Liste, 0, l);
    LTextes.insert(t);
  }
  EXPECT_EQ(LTextes, (std::set<String>{u"m", u"b"}));
}

TEST_F(ContenuSelecAffEssai, FiltreEtIncompatibles) {
  // Article b, aged 10, fails the filter and has no line, so Ligne gives -1 and its selection is
  // refused below.
  TContenuAff c([](const L& a) { return a.Age >= 18; });
  const uint32_t a = c.Ajouter(u"a", 20, 1, false, 0, false);
  const uint32_t b = c.Ajouter(u"b", 10, 2);
  const uint32_t x = c.Ajouter(u"x", 30, 3);
  // Two articles are compatible when both have reference 1 or neither has. Here a has 1 and x has
  // 3, so checking x drops the check of a.
  c.SetComparaisonLignes([](const L& p, const L& q) { return (p.Ref == 1) == (q.Ref == 1); });
  ASSERT_TRUE(Liste.ChargerContenu(&c, olsColonneCoche));
  EXPECT_FALSE(c.AutoriserSelection(Liste, c.Ligne(b), -1));
  EXPECT_TRUE(c.AutoriserSelection(Liste, c.Ligne(a), -1));
  Liste.InverserCoche(c.Ligne(a), 0);
  Liste.InverserCoche(c.Ligne(x), 0);
  EXPECT_EQ(c.NumerosCoches(), std::set<uint32_t>{x});
}

}  // namespace
