/*
 * Checks the display layer TTableAff through a small subclass that supplies comparison,
 * completion, visibility and total texts. Tests fill the inner table reached by XiAff(), then have
 * visibility and order recomputed before they read lines, because a change in the records is not
 * what the line functions look at directly. Three identifiers are in play: the line, from 0 with
 * -1 for none; the article number, with 0 for none; and the reference carried by the record, which
 * several articles may share.
 */
#include "grid/TableAff.h"

#include <gtest/gtest.h>

#include "SupportGrid.h"

using namespace grid_essai;

namespace {

using T = TypeLigneSelec;

// Columns: 1 the name, 2 the age, 3 a text completed on demand; -1 the default order (the reference).
class TAffEssai : public TTableAff<T> {
 public:
  // Counts real completions, which shows whether an article is completed once or again at each
  // comparison.
  int FCompletes = 0;
  explicit TAffEssai(TypeFiltre AFiltre = nullptr)
      : TTableAff(u"ValeurTri", u"Visible", u"Pere", u"Deployable", u"Deploye", {u"Ref"}, std::move(AFiltre)) {}
  // The result is read by its sign. Columns without a case of their own, -1 included, fall back on
  // the reference.
  int32_t ComparerArticles(const T& a, const T& b, int32_t ACol) override {
    switch (ACol) {
      case 1:
        return a.Nom.compare(b.Nom);
      case 2:
        return a.Age - b.Age;
      case 3:
        return a.Complet.compare(b.Complet);
      default:
        return int32_t(a.Ref) - int32_t(b.Ref);
    }
  }
  // Returns true when it has changed the record. The test on an empty text is what stops a second
  // completion.
  bool Completer(T& r, int32_t ACol) override {
    if (ACol != 3 || !r.Complet.empty()) return false;
    // The letter goes down as the reference goes up: 1 gives y, 4 gives v. Sorting on it therefore
    // reverses the references, which the natural order could not produce by chance.
    r.Complet = String(1, char16_t(u'z' - r.Ref));
    ++FCompletes;
    return true;
  }
  bool CalculerVisibiliteArticle(uint32_t, const T& r) override { return !r.Cache; }
  String GetTexteChampStd(uint32_t, const T& r) override { return u"Total " + r.Nom; }
  uint32_t Ajouter(const char16_t* ANom, int32_t AAge, uint32_t ARef, uint32_t APere = 0, bool ADeployable = false) {
    T r;
    r.Nom = ANom;
    r.Age = AAge;
    r.Ref = ARef;
    r.Pere = APere;
    r.Deployable = ADeployable;
    // Stored as expanded from the start, so children are shown until a test collapses their
    // parent.
    r.Deploye = true;
    return XiAff()->Ajouter(r);
  }
  // Reads the references in shown order, going from line to number to record.
  std::vector<uint32_t> Refs() {
    std::vector<uint32_t> v;
    v.reserve(size_t(XiAff()->GetNombreTri()));
    for (int32_t l = 0; l < XiAff()->GetNombreTri(); ++l) v.push_back(XiAff()->Contenu(LigneEnNumero(l))->Ref);
    return v;
  }
};

TEST(TableAff, DeuxColonnesDeTriEtSens) {
  TAffEssai a;
  a.Ajouter(u"b", 30, 1);
  a.Ajouter(u"a", 20, 2);
  a.Ajouter(u"b", 10, 3);
  a.Ajouter(u"a", 20, 4);
  a.MajVisibilite();
  // One byte per cursor, the lowest for the first: 01 is ascending and FF, which is -1 as a signed
  // byte, is descending.
  a.InterfaceurListe()->SetSensTris(0xFF01);  // cursor 1 ascending, cursor 2 descending
  int32_t LColonnes[] = {1, 2};
  a.SetColonnesTri(LColonnes);
  // Name first: the two a (2, 4), then the two b. Age descending puts 30 (1) before 10 (3).
  EXPECT_EQ(a.Refs(), (std::vector<uint32_t>{2, 4, 1, 3}));
  a.InterfaceurListe()->SetSensTris(0x0101);
  a.MajTri();
  EXPECT_EQ(a.Refs(), (std::vector<uint32_t>{2, 4, 3, 1}));
  // While an edit runs the order stays.
  a.SetEnEdition(true);
  // Both directions are now reversed, so the unchanged order below can only come from the edit in
  // progress.
  a.InterfaceurListe()->SetSensTris(0x01FF);
  a.MajTri();
  EXPECT_EQ(a.Refs(), (std::vector<uint32_t>{2, 4, 3, 1}));
  a.SetEnEdition(false);
  // The direction set during the edit was kept. It takes effect here: b before a, and age 10 (3)
  // before 30 (1).
  a.MajTri();
  EXPECT_EQ(a.Refs(), (std::vector<uint32_t>{3, 1, 2, 4}));
}

TEST(TableAff, ColonnesCompleteesAvantLeTri) {
  TAffEssai a;
  for (uint32_t k = 1; k <= 4; ++k) a.Ajouter(u"x", 0, k);
  a.MajVisibilite();
  int32_t LColonnes[] = {-1, 3};
  a.SetColonnesTri(LColonnes);
  // The default order -1 drops out of the list once a real column is asked.
  EXPECT_EQ(a.ColonnesTri(), std::vector<int32_t>{3});
  // Four articles, four completions: the texts are filled before the sort and not during its
  // comparisons.
  EXPECT_EQ(a.FCompletes, 4);
  EXPECT_EQ(a.Refs(), (std::vector<uint32_t>{4, 3, 2, 1}));  // z - ref
  T r;
  // The argument copies article 1 into r before the call. Its text was filled by the sort, so
  // there is nothing left to complete.
  EXPECT_FALSE(a.CompleterPourTri(-1, 3, r = *a.XiAff()->Contenu(1)));
  r.Complet.clear();
  // With the text cleared and column 3 now given first, completion happens, so both positions are
  // looked at.
  EXPECT_TRUE(a.CompleterPourTri(3, -1, r));
}

TEST(TableAff, LignesNumerosEtReferences) {
  // The filter and Cache are separate: the filter concerns selection, Cache concerns display. n2
  // fails both.
  TAffEssai a([](const T& r) { return r.Age >= 18; });
  uint32_t n1 = a.Ajouter(u"a", 20, 7);
  uint32_t n2 = a.Ajouter(u"b", 10, 8);
  uint32_t n3 = a.Ajouter(u"c", 30, 7);
  T r = *a.XiAff()->Contenu(n2);
  r.Cache = true;
  a.XiAff()->Modifier(n2, r);
  // Needed after Modifier, since the lines read below come from the recomputed visibility and
  // order.
  a.MajVisibilitesEtTri();
  EXPECT_EQ(a.NumeroEnLigne(n2), -1);  // hidden
  EXPECT_EQ(a.NumeroEnLigne(n1), 0);
  EXPECT_EQ(a.LigneEnNumero(1), n3);
  EXPECT_EQ(a.LigneEnNumero(2), 0u);
  uint32_t LNumeros[] = {n3, n2, n1, 99};
  // The result follows the order of the input and leaves out n2, hidden, and 99, unknown. Four
  // numbers give two lines.
  EXPECT_EQ(a.NumerosEnLignes(LNumeros), (std::vector<int32_t>{1, 0}));
  int32_t LLignes[] = {0, 1};
  EXPECT_EQ(a.LignesEnNumeros(LLignes), (std::set<uint32_t>{n1, n3}));
  EXPECT_EQ(a.NumeroEnNumeroVrai(n3), 7u);
  EXPECT_EQ(a.NumeroEnNumeroVrai(99), 0u);
  // Unlike the conversion to lines, this one keeps a 0 for the unknown 99. It also includes the
  // hidden n2, and the two articles of reference 7 merge in the set.
  EXPECT_EQ(a.NumerosEnNumerosVrai(LNumeros), (std::set<uint32_t>{0, 7, 8}));
  uint32_t LUn[] = {n1};
  EXPECT_EQ(a.NumerosDeMemeRef(LUn), (std::set<uint32_t>{n1, n3}));
  // n2 has age 10 and fails the filter of 18.
  EXPECT_EQ(a.ArticlesNonSelectionnables(), std::set<uint32_t>{n2});
  T v;
  a.RemplirContenuRef(v, 12);
  EXPECT_EQ(v.Ref, 12u);
  // The cleared flag.
  EXPECT_FALSE(a.XiAff()->EstVide());
  a.XiAff()->Vider();
  EXPECT_TRUE(a.XiAff()->EstVide());
}

// With the default format, an expandable article with children is a total
// line of level 1 out of 2 with the deployable option; without children, not deployable.
TEST(TableAff, LignesDeTotal) {
  TAffEssai a([](const T& r) { return r.Age >= 18; });
  uint32_t p = a.Ajouter(u"parent", 10, 1, 0, true);
  uint32_t f = a.Ajouter(u"fils", 20, 2, p);
  uint32_t s = a.Ajouter(u"seul", 20, 3, 0, true);
  uint32_t x = a.Ajouter(u"simple", 20, 4);
  a.MajVisibilitesEtTri();
  TypeInfoCumul LInfos;
  ASSERT_TRUE(a.InterfaceurListe()->GetInfosCumul(p, LInfos));
  EXPECT_EQ(LInfos.GetLevel(), 1);
  EXPECT_EQ(LInfos.GetLevelMax(), 2);
  EXPECT_TRUE(LInfos.GetEstDeploye());
  EXPECT_TRUE(LInfos.OptionsCumul.Contient(ocDeployable));
  // The parent is 10 years old and fails the filter, yet it stays selectable because the options
  // of its total line allow it.
  EXPECT_TRUE(LInfos.OptionsCumul.Contient(ocSelectionnable));  // the options say selectable
  EXPECT_EQ(LInfos.Texte, u"Total parent");
  EXPECT_EQ(LInfos.DessinCumul, dcLigne);
  EXPECT_EQ(LInfos.CustomColIndex, -1);
  // It was added as expandable and expanded, but without children it is reported as neither.
  ASSERT_TRUE(a.InterfaceurListe()->GetInfosCumul(s, LInfos));
  EXPECT_FALSE(LInfos.OptionsCumul.Contient(ocDeployable));
  EXPECT_FALSE(LInfos.GetEstDeploye());
  EXPECT_FALSE(a.InterfaceurListe()->GetInfosCumul(x, LInfos));  // not expandable: no total line
  EXPECT_FALSE(a.InterfaceurListe()->GetInfosCumul(99, LInfos));
  EXPECT_TRUE(a.EstDeploye(p));
  EXPECT_EQ(a.GetListeFils(p, true), std::vector<uint32_t>{f});
  // Collapsing through the data source hides the child.
  EXPECT_EQ(a.XiAff()->GetNombreTri(), 4);
  EXPECT_TRUE(a.DeployerNumero(p, false));
  // No recomputation is called for here: DeployerNumero updates the lines itself.
  EXPECT_EQ(a.NumeroEnLigne(f), -1);
  EXPECT_FALSE(a.ToutEstDeploye());
  // Both start with a value to show that the call resets them, the flag to false and the selection
  // to empty.
  bool LImposer = true;
  std::vector<uint32_t> LSelection{1};
  EXPECT_TRUE(a.InterfaceurListe()->ToutDeployer(true, LImposer, LSelection));
  EXPECT_FALSE(LImposer);
  EXPECT_TRUE(LSelection.empty());
  EXPECT_NE(a.NumeroEnLigne(f), -1);
  // Options of a total line.
  TypeOptionsAffichageCumul o = TypeOptionsAffichageCumul::Initialiser();
  EXPECT_TRUE(o.FAvecCouleurs);
  EXPECT_EQ(o.FCustomColIndex, -1);
  EXPECT_FALSE(o.FEstUnCumul);
  o.InitCumulLigne(true, true, 2, 3);
  EXPECT_EQ(o.FGenreCumul, dcLigneCustom);
  EXPECT_TRUE(o.FEstSelectionnable && o.FEstUnCumul && o.FEstDeploye);
  EXPECT_EQ(o.FNiveau, 2);
  // Drawn cell by cell, then handed to the content's own drawing.
  struct TCas {
    bool Personnaliser;
    TypeDessinCumul Genre, GenrePersonnalise;
  };
  for (const TCas& c : {TCas{false, dcCellule, dcCustom}, TCas{true, dcCustom, dcCustom}}) {
    // The same object is initialised again, so this call must also clear what the line above left,
    // such as FEstDeploye being true.
    o.InitCumulCellule(3, 4, false, c.Personnaliser);
    EXPECT_EQ(o.FGenreCumul, c.Genre) << c.Personnaliser;
    EXPECT_TRUE(o.FEstSelectionnable && o.FEstUnCumul && !o.FEstDeploye && o.FAvecCouleurs);
    // Packs two checks into one: level 3 of 4 gives 3 * 10 + 4 = 34.
    EXPECT_EQ(o.FNiveau * 10 + o.FNiveauMax, 34);
    o.PersonnaliserAffichage();
    EXPECT_EQ(o.FGenreCumul, c.GenrePersonnalise) << c.Personnaliser;
  }
  o.InitCumulLigne(false, false, 1, 2);
  o.PersonnaliserAffichage();
  // A line keeps its own custom kind, where a cell turns into dcCustom.
  EXPECT_EQ(o.FGenreCumul, dcLigneCustom);
}

// A filter rejecting a record: its total line is selectable only when its options say so.
TEST(TableAff, FiltreSelectionnable) {
  struct TSansSelection : TAffEssai {
    using TAffEssai::TAffEssai;
    void FormatCumulStd(uint32_t n, const T& r, TypeOptionsAffichageCumul& o) override {
      // The base runs first because it fills the options; called after the assignment, it could
      // overwrite it.
      TAffEssai::FormatCumulStd(n, r, o);
      o.FEstSelectionnable = false;
    }
  };
  TSansSelection a([](const T& r) { return r.Age >= 18; });
  uint32_t mineur = a.Ajouter(u"m", 10, 1, 0, true);
  uint32_t majeur = a.Ajouter(u"M", 20, 2, 0, true);
  TypeInfoCumul LInfos;
  ASSERT_TRUE(a.InterfaceurListe()->GetInfosCumul(mineur, LInfos));
  EXPECT_FALSE(LInfos.OptionsCumul.Contient(ocSelectionnable));
  ASSERT_TRUE(a.InterfaceurListe()->GetInfosCumul(majeur, LInfos));
  // The options refuse this one as well, but at 20 it passes the filter, and that is enough to be
  // selectable.
  EXPECT_TRUE(LInfos.OptionsCumul.Contient(ocSelectionnable));
}

}  // namespace
