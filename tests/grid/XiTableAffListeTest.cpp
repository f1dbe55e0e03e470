/*
 * Exercises a display table that shows its records as a tree or a flat list, and the data source
 * through which a list reads it. Records go in with Ajouter, MettreAJour refreshes visibility and
 * display order, and the visible names are read back by rank. Expanding and collapsing go through
 * the data source, which changes the record's flag, recomputes visibility and tells the attached
 * list. The helper list's callbacks capture the list itself, so it must outlive the table or clear
 * them first.
 */
#include "grid/XiTableAffListe.h"

#include <gtest/gtest.h>

#include "SupportGrid.h"

using namespace grid_essai;

namespace {

// A display table of the tests: sorted by name (times the direction of cursor
// 1), hiding the records marked hidden.
class TTableEssai : public TXiTableAffListe<TypeLigneAff> {
 public:
  int FAppelsVisibilite = 0;
  std::vector<std::pair<uint32_t, bool>> FDeploiements;
  // Multiplying by option 1, which holds 1 or -1, reverses the order without a second comparison;
  // the tests change it through SetSensTris.
  int32_t ComparerPourTri(const TypeLigneAff& a, const TypeLigneAff& b) override {
    return GetOptionInterfaceur(1) * a.Nom.compare(b.Nom);
  }
  bool CalculerVisibiliteArticle(uint32_t, const TypeLigneAff& r) override {
    // Counted so that the tests can tell one visibility pass from several, or from none.
    ++FAppelsVisibilite;
    return !r.Cache;
  }
  void SurDeploiementArticle(uint32_t n, const TypeLigneAff&, bool v) override { FDeploiements.emplace_back(n, v); }
  using TXiTableAffListe::CalculerVisibiliteArticle;
  using TXiTableAffListe::ComparerPourTri;
  using TXiTableAffListe::SurDeploiementArticle;

  // Visibility, then the display order.
  void MettreAJour() {
    // The display order holds only visible records, so visibility has to be current before it is
    // rebuilt. Either object can be absent: a table without a usable visibility field has no
    // GetCalculVisible().
    if (auto c = GetCalculVisible()) c->MettreAJour();
    if (auto s = GetChampTri()) s->MettreAJour();
  }
  std::vector<String> Lignes() {
    std::vector<String> v;
    // Display ranks start at 1 and end at GetNombreTri() included.
    for (int32_t r = 1; r <= GetNombreTri(); ++r) v.push_back(Contenu(GetNumeroTri(r))->Nom);
    return v;
  }
};

// A parent number of 0 makes the record a root.
TypeLigneAff Ligne(const char16_t* ANom, uint32_t APere = 0, bool ADeployable = false, bool ADeploye = false) {
  TypeLigneAff r;
  r.Nom = ANom;
  r.Pere = APere;
  r.Deployable = ADeployable;
  r.Deploye = ADeploye;
  return r;
}

// A list as the grid uses the data source: attached, it counts its rows and
// hears the changes; it detaches when the table goes.
struct TListeEssai {
  TRef<IInterfaceurListe> FSource;
  std::vector<std::pair<std::vector<uint32_t>, int32_t>> FModifications;
  bool FDetruite = false;
  void Attacher(const TRef<IInterfaceurListe>& ASource) {
    FSource = ASource;
    FSource->SetSurModification([this](std::span<const uint32_t> n, int32_t g) {
      // The span only borrows the numbers, so they are copied to be compared after the call.
      FModifications.emplace_back(std::vector<uint32_t>(n.begin(), n.end()), g);
    });
    FSource->SetSurDestruction([this](TCustomXi*) { Detacher(); });
  }
  void Detacher() {
    FDetruite = true;
    // The callbacks are cleared while FSource still refers to the data source. Dropping the
    // reference first would leave no way to clear them, and they capture this object.
    FSource->SetDrawControlManager(nullptr);
    FSource->SetSurModification(nullptr);
    FSource->SetSurDestruction(nullptr);
    FSource = nullptr;
  }
  // Answers 0 once detached, and also when the source has no sort index, as happens after its
  // table is gone.
  int32_t NombreLignes() const { return FSource && FSource->GetIndexTri() ? FSource->GetIndexTri()->GetNombre() : 0; }
};

TEST(XiTableAffListe, TablePlateSansParent) {
  TTable<TTableEssai> t;
  // With no parent field the table is flat: GetArborescent() answers 0, and parents and children
  // read as none.
  t->DefinirChamps(u"", u"", u"Deploye", u"ValeurTri", u"Visible");
  uint32_t b = t->Ajouter(Ligne(u"b"));
  uint32_t a = t->Ajouter(Ligne(u"a"));
  t->MettreAJour();
  EXPECT_EQ(t->GetInterfaceurListe()->GetArborescent(), 0);
  EXPECT_TRUE(t->GetListeFils(a, false, false).empty());
  EXPECT_EQ(t->GetPere(b), 0u);
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(t->GetRangTri(a), 1);
  EXPECT_EQ(t->GetIndexParente(), nullptr);
  // Not expandable: nothing changes.
  bool LImposer = false;
  // The 7 is a leftover that the call must clear even though it changes nothing.
  std::vector<uint32_t> LSelection{7};
  EXPECT_FALSE(t->GetInterfaceurListe()->Deployer(a, true, LImposer, LSelection));
  EXPECT_TRUE(LSelection.empty());
  EXPECT_TRUE(t->GetInterfaceurListe()->EstToutDeploye());  // no article is expandable
}

// A hook that vetoes the change of the expanded flag: nothing changed, so nothing is told as changed (no
// visibility pass, no selection to impose, the list hears of no modification).
TEST(XiTableAffListe, UnVetoPendantLeDeploiementNEstPasUnChangement) {
  // Declared before the table, so it is destroyed after it and can still receive the destruction
  // callback.
  TListeEssai LListe;
  TTable<TTableEssai> t;
  t->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
  LListe.Attacher(t->GetInterfaceurListe());
  uint32_t r = t->Ajouter(Ligne(u"r", 0, true, true));
  uint32_t s = t->Ajouter(Ligne(u"s", 0, true, true));
  t->Ajouter(Ligne(u"c", r));
  t->MettreAJour();
  THookEssai* h = t->CreerHook<THookEssai>();
  h->FRefuserModification = true;
  // The additions and the first update have already been recorded, so both traces are emptied to
  // watch the refused calls alone.
  LListe.FModifications.clear();
  t->FAppelsVisibilite = 0;
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  EXPECT_FALSE(t->GetInterfaceurListe()->Deployer(r, false, LImposer, LSelection));
  // Both records are expanded, so collapsing either one would be a real change if the hook allowed
  // it.
  uint32_t LDeux[] = {r, s};
  EXPECT_FALSE(t->GetInterfaceurListe()->DeployerNumeros(LDeux, false, LImposer, LSelection));
  EXPECT_FALSE(t->GetInterfaceurListe()->ToutDeployer(false, LImposer, LSelection));
  EXPECT_EQ(t->GetDernierStatut(), CStatutModificationRefusee);
  EXPECT_EQ(t->GetHookVeto(), h);
  EXPECT_EQ(t->FAppelsVisibilite, 0);
  EXPECT_TRUE(LListe.FModifications.empty());
  EXPECT_TRUE(t->Contenu(r)->Deploye);
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r", u"c", u"s"}));
  // The veto lifted, the same call changes the table.
  h->FRefuserModification = false;
  EXPECT_TRUE(t->GetInterfaceurListe()->Deployer(r, false, LImposer, LSelection));
  EXPECT_FALSE(t->Contenu(r)->Deploye);
}

TEST(XiTableAffListe, ReplierEtDeployerUnArbre) {
  TListeEssai LListe;  // outlives the table, as a list that only borrows its data source
  TTable<TTableEssai> t;
  t->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
  LListe.Attacher(t->GetInterfaceurListe());
  uint32_t r2 = t->Ajouter(Ligne(u"r2", 0, true, true));
  uint32_t r1 = t->Ajouter(Ligne(u"r1", 0, true, true));
  uint32_t c1 = t->Ajouter(Ligne(u"c1", r2, true, true));
  uint32_t c2 = t->Ajouter(Ligne(u"c2", r1));
  uint32_t g = t->Ajouter(Ligne(u"g", c1));
  t->MettreAJour();
  EXPECT_EQ(t->GetInterfaceurListe()->GetArborescent(), 1);
  // Siblings are sorted by name and each parent is followed by its descendants, so c2 comes right
  // after r1 although r2 was added first.
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r1", u"c2", u"r2", u"c1", u"g"}));
  EXPECT_EQ(LListe.NombreLignes(), 5);
  EXPECT_TRUE(t->GetInterfaceurListe()->EstToutDeploye());
  EXPECT_EQ(t->GetPere(g), c1);
  // The second argument limits the answer to direct children; the third asks for display order,
  // which leaves out hidden rows.
  EXPECT_EQ(t->GetListeFils(r2, true, false), (std::vector<uint32_t>{c1}));
  EXPECT_EQ(t->GetListeFils(r2, false, false), (std::vector<uint32_t>{c1, g}));
  EXPECT_EQ(t->GetListeFils(0, true, true), (std::vector<uint32_t>{r1, r2}));  // in display order

  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  t->FDeploiements.clear();
  EXPECT_TRUE(t->GetInterfaceurListe()->Deployer(r2, false, LImposer, LSelection));
  EXPECT_FALSE(LImposer);
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r1", u"c2", u"r2"}));
  EXPECT_EQ(LListe.NombreLignes(), 3);
  EXPECT_FALSE(t->GetInterfaceurListe()->EstToutDeploye());
  EXPECT_EQ(t->GetListeFils(r2, false, true), std::vector<uint32_t>{});  // hidden children leave sorted lists
  EXPECT_EQ(t->GetListeFils(r2, false, false), (std::vector<uint32_t>{c1, g}));
  EXPECT_FALSE(t->GetInterfaceurListe()->Deployer(r2, false, LImposer, LSelection));  // already collapsed
  EXPECT_TRUE(t->GetInterfaceurListe()->Deployer(r2, true, LImposer, LSelection));
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r1", u"c2", u"r2", u"c1", u"g"}));
  // The second entry comes from the call that found r2 already collapsed: SurDeploiementArticle
  // hears it although Deployer answered false.
  EXPECT_EQ(t->FDeploiements, (std::vector<std::pair<uint32_t, bool>>{{r2, false}, {r2, false}, {r2, true}}));
  // Several at once: visibility is recomputed once.
  t->FAppelsVisibilite = 0;
  uint32_t LNumeros[] = {r1, r2, c1};
  EXPECT_TRUE(t->GetInterfaceurListe()->DeployerNumeros(LNumeros, false, LImposer, LSelection));
  EXPECT_EQ(t->FAppelsVisibilite, t->GetNombreArticles());
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r1", u"r2"}));
  EXPECT_TRUE(t->GetInterfaceurListe()->ToutDeployer(true, LImposer, LSelection));
  EXPECT_EQ(LListe.NombreLignes(), 5);
  // Sort directions: cursor 1 descending.
  EXPECT_EQ(t->GetInterfaceurListe()->GetSensTris(), 0x0101);
  // Each byte holds the direction of one cursor, lowest byte first: 0x01FF puts FF, read as -1, in
  // cursor 1 and 01 in cursor 2.
  t->GetInterfaceurListe()->SetSensTris(0x01FF);
  EXPECT_EQ(t->GetOptionInterfaceur(1), -1);
  EXPECT_EQ(t->GetOptionInterfaceur(2), 1);
  t->MettreAJour();
  // Only the order among siblings is reversed; parents still come before their children.
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r2", u"c1", u"g", u"r1", u"c2"}));
  // A flat view of the same records.
  t->SetArborescente(false);
  // Without grouping by parent, the five names are simply in descending order.
  EXPECT_EQ(t->Lignes(), (std::vector<String>{u"r2", u"r1", u"g", u"c2", u"c1"}));
  (void)c2;
}

TEST(XiTableAffListe, EvenementsDeModificationEtDestruction) {
  TListeEssai LListe;
  TRef<IInterfaceurListe> LSource;
  {
    TTable<TTableEssai> t;
    t->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    LListe.Attacher(t->GetInterfaceurListe());
    // A second reference keeps the data source alive after its table, when the list has already
    // dropped its own.
    LSource = t->GetInterfaceurListe();
    uint32_t a = t->Ajouter(Ligne(u"a"));
    uint32_t b = t->Ajouter(Ligne(u"b"));
    t->Modifier(a, Ligne(u"a2"));
    uint32_t LDeux[] = {a, b};
    t->SupprimerArticles(LDeux);
    t->Ajouter(Ligne(u"c"));
    t->Vider();
    using M = std::pair<std::vector<uint32_t>, int32_t>;
    // Kind 0 is an addition, 1 a modification, 2 a deletion and 3 a clear, which names no record.
    // Deleting two records is told once, with both numbers. The addition of c carries a's number
    // because freed numbers are used again, smallest first.
    std::vector<M> LAttendu = {M{{a}, 0}, M{{b}, 0}, M{{a}, 1}, M{{a, b}, 2}, M{{a}, 0}, M{{}, 3}};
    EXPECT_EQ(LListe.FModifications, LAttendu);
    EXPECT_EQ(LListe.NombreLignes(), 0);
    EXPECT_FALSE(LListe.FDetruite);
    std::vector<String> LOrdre;
    t->GetInterfaceurListe()->GetSurOrdreColonnes()({u"x", u"y"});  // the table's own handler: nothing
  }
  EXPECT_TRUE(LListe.FDetruite);
  EXPECT_EQ(LListe.FSource, nullptr);
  // A data source kept after its table answers neutral values.
  EXPECT_FALSE(LSource->ArticleExiste(1));
  EXPECT_EQ(LSource->GetIndexTri(), nullptr);
  EXPECT_TRUE(LSource->GetListeFils(0, false, false).empty());
  TypeInfoCumul LInfos;
  EXPECT_FALSE(LSource->GetInfosCumul(1, LInfos));
}

TEST(XiTableAffListe, TableVideEtLectures) {
  TTable<TTableEssai> t;
  t->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  EXPECT_FALSE(t->ToutDeployer(true, LImposer, LSelection));
  // An empty table does not count as fully expanded, whereas one with records but none expandable
  // does.
  EXPECT_FALSE(t->EstToutDeploye());
  EXPECT_EQ(t->GetNombreTri(), 0);
  EXPECT_THROW(t->LireOuErreur(3), EExceptionArticleInexistant);
  uint32_t n = t->Ajouter(Ligne(u"x", 0, true));
  TArticle<TypeLigneAff>* a = nullptr;
  EXPECT_TRUE(t->EssayerGetArticle(n, a));
  EXPECT_EQ(a->Contenu().Nom, u"x");
  EXPECT_FALSE(t->EssayerGetArticle(n + 1, a));
  TypeLigneAff r;
  EXPECT_FALSE(t->Lire(n + 1, r));
  EXPECT_EQ(t->LireOuErreur(n).Nom, u"x");
  auto* i = t->CreerIndex({u"Nom"}, true);
  EXPECT_EQ(i->ChercherPremier(Ligne(u"x")), n);
  // The enumerator starts before the first record, so MoveNext() has to succeed before GetNumero()
  // is read.
  TEnumerateurXi e = t->Enumerer();
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.GetNumero(), n);
  EXPECT_FALSE(e.MoveNext());
  // A field of the wrong type leaves its binding empty.
  TTable<TTableEssai> u;
  // Nom holds text, so it can serve neither as a parent number nor as a visibility flag. The
  // record is still displayed, as a root.
  u->DefinirChamps(u"Nom", u"Pere", u"Inconnu", u"ValeurTri", u"Nom");
  EXPECT_EQ(u->GetCalculVisible(), nullptr);
  u->Ajouter(Ligne(u"y"));
  EXPECT_EQ(u->GetNombreTri(), 1);
  EXPECT_EQ(u->GetPere(1), 0u);
}

}  // namespace
