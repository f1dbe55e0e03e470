/*
 * Checks how a grid's column settings travel to a store and back. EcrireColonnes and
 * ChargerColonnes run against a store in memory that notes its calls, so the tests see both the
 * resulting grid and the exact sequence of reads and writes. A byte of flag bits selects which
 * settings take part, and the grid's own sizing option can still hold the widths back. The last
 * tests leave the grid out: they check how stored widths follow the character width, and how the
 * settings-backed store saves, reads again and refuses malformed text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DossierEssai.h"
#include "SupportGrille.h"
#include "base/Format.h"
#include "grid_qt/PersistanceColonnesListe.h"
#include "platform/MagasinReglages.h"

using namespace grille_essai;

namespace {

// A store in memory that records every call, in order.
class TPersistanceJournal : public TPersistanceColonnesMemoire {
 public:
  TPersistanceJournal() : TPersistanceColonnesMemoire(false) {}
  // Tests compare this list entry by entry, so the wording and order of the entries are part of
  // the expected values. BitsDesDrapeaux also filters on "car" and on the prefix "connue"; a
  // changed entry must be changed there too.
  std::vector<std::string> Journal;
  static std::string N(const String& ANom) { return ChaineVersUtf8(ANom); }

  // Every override notes the call before handing it to the base class, so the journal shows a read
  // even when the base has nothing to answer. The value returned is the base's own.
  void DefinirLargeurCaractere(int32_t L) override {
    Journal.push_back("car");
    TPersistanceColonnesMemoire::DefinirLargeurCaractere(L);
  }
  bool ColonneConnue(const String& n) override {
    Journal.push_back("connue " + N(n));
    return TPersistanceColonnesMemoire::ColonneConnue(n);
  }
  bool LireLargeur(const String& n, int32_t& a, int32_t& b) override {
    Journal.push_back("lire-largeur " + N(n));
    return TPersistanceColonnesMemoire::LireLargeur(n, a, b);
  }
  bool LireAutorisee(const String& n, bool& a) override {
    Journal.push_back("lire-autorisee " + N(n));
    return TPersistanceColonnesMemoire::LireAutorisee(n, a);
  }
  bool LireEditable(const String& n, bool& a) override {
    Journal.push_back("lire-editable " + N(n));
    return TPersistanceColonnesMemoire::LireEditable(n, a);
  }
  bool LireRang(const String& n, int32_t& a) override {
    Journal.push_back("lire-rang " + N(n));
    return TPersistanceColonnesMemoire::LireRang(n, a);
  }
  bool LireVisible(const String& n, bool& a) override {
    Journal.push_back("lire-visible " + N(n));
    return TPersistanceColonnesMemoire::LireVisible(n, a);
  }
  bool LireTri(const String& n, int32_t& a, bool& b, int8_t& c) override {
    Journal.push_back("lire-tri " + N(n));
    return TPersistanceColonnesMemoire::LireTri(n, a, b, c);
  }
  bool LireNombreColonnesVerrouillees(int32_t& a) override {
    Journal.push_back("lire-verrouillees");
    return TPersistanceColonnesMemoire::LireNombreColonnesVerrouillees(a);
  }
  bool LireNiveaux(int32_t& a, int32_t& b) override {
    Journal.push_back("lire-niveaux");
    return TPersistanceColonnesMemoire::LireNiveaux(a, b);
  }
  void EcrireRang(const String& n, int32_t r) override {
    Journal.push_back("rang " + N(n) + " " + std::to_string(r));
    TPersistanceColonnesMemoire::EcrireRang(n, r);
  }
  void EcrireLargeur(const String& n, int32_t l, int32_t m) override {
    Journal.push_back("largeur " + N(n) + " " + std::to_string(l) + " " + std::to_string(m));
    TPersistanceColonnesMemoire::EcrireLargeur(n, l, m);
  }
  void EcrireVisible(const String& n, bool v) override {
    // std::to_string turns the bool into 1 or 0, which is why the expected entries read "visible A
    // 1" and "visible B 0".
    Journal.push_back("visible " + N(n) + " " + std::to_string(v));
    TPersistanceColonnesMemoire::EcrireVisible(n, v);
  }
  void EcrireAutorisee(const String& n, bool v) override {
    Journal.push_back("autorisee " + N(n) + " " + std::to_string(v));
    TPersistanceColonnesMemoire::EcrireAutorisee(n, v);
  }
  void EcrireEditable(const String& n, bool v) override {
    Journal.push_back("editable " + N(n) + " " + std::to_string(v));
    TPersistanceColonnesMemoire::EcrireEditable(n, v);
  }
  void EcrireNombreColonnesVerrouillees(int32_t v) override {
    Journal.push_back("verrouillees " + std::to_string(v));
    TPersistanceColonnesMemoire::EcrireNombreColonnesVerrouillees(v);
  }
  void EcrireNiveaux(int32_t a, int32_t b) override {
    Journal.push_back("niveaux " + std::to_string(a) + " " + std::to_string(b));
    TPersistanceColonnesMemoire::EcrireNiveaux(a, b);
  }
  void EcrireTri(const String& n, bool t, int32_t k, bool s, int8_t d) override {
    // The entry lists the arguments in their order of declaration: "tri A 0 -1 0 1" is t = 0, k =
    // -1, s = 0, d = 1. The braces widen the 8-bit direction without narrowing, so it is written
    // as a number.
    Journal.push_back("tri " + N(n) + " " + std::to_string(t) + " " + std::to_string(k) + " " + std::to_string(s) +
                      " " + std::to_string(int32_t{d}));
    TPersistanceColonnesMemoire::EcrireTri(n, t, k, s, d);
  }
};

class PersistanceColonnes : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    // Each test gets a new store, so neither settings nor journal entries carry over from one test
    // to the next.
    FStore = NouveauRef<TPersistanceJournal>();
  }
  void TearDown() override {
    // Deleting null does nothing, so tests that never call Autre need no check. The second grid
    // was made on FPanneau and therefore goes before the base fixture is torn down.
    delete FAutre;
    GrilleEssai::TearDown();
  }
  // A second grid with the same columns, all shown, in creation order.
  TOrvikListe& Autre(const std::vector<String>& ANoms) {
    // FAutre holds a single grid and TearDown deletes that one, so a test may call Autre once; a
    // further grid has to be deleted by the test itself.
    FAutre = Creer<TOrvikListe>(&FPanneau);
    for (const String& n : ANoms) FAutre->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(n, 50, String()));
    // Copies the options, goColSizing among them, because widths are read only when that option is
    // on. A test that wants widths loaded must call AvecDimensionnement before Autre.
    FAutre->Tailles().SetOptions(FGrille->Tailles().GetOptions());
    return *FAutre;
  }
  // Keeps the table's own order, so one comparison of the result checks both which columns are
  // there and how they are arranged.
  static std::vector<String> Noms(const TTableInfoColonne& T) {
    std::vector<String> r;
    for (TAbstractInfoColonne* c : T.Elements()) r.push_back(c->Nom);
    return r;
  }
  // Reads the whole option set, changes goColSizing alone and writes the set back, which leaves
  // the other options as they were.
  void AvecDimensionnement(bool AOui) {
    TListOptions o = FGrille->Tailles().GetOptions();
    if (AOui)
      o.Inclure(goColSizing);
    else
      o.Exclure(goColSizing);
    FGrille->Tailles().SetOptions(o);
  }

  TRef<TPersistanceJournal> FStore;
  TOrvikListe* FAutre = nullptr;
};

// Save, hide a column, save again, load into a fresh grid: the column stays hidden
// (saving writes the hidden columns too, as hidden).
TEST_F(PersistanceColonnes, ColonneMasqueeResteMasquee) {
  Colonnes({u"A", u"B", u"C", u"D"});
  AvecDimensionnement(true);
  EcrireColonnes(*FGrille, *FStore, 0xFF);
  // Three changes are made between the two saves. Place 1 is the first, so moving D there turns A,
  // B, C, D into D, A, B, C; B keeps its place in the order although it is hidden.
  FGrille->TablesColonnes().SetColonneAffichee(u"B"_s, false);
  FGrille->TablesColonnes().DeplacerColonneParNom(u"D"_s, 1);
  FGrille->TablesColonnes().SetLargeurColonne(u"C"_s, 77);
  EcrireColonnes(*FGrille, *FStore, 0xFF);
  // The assertion stops the test when no visibility was stored, because the next line dereferences
  // the optional.
  ASSERT_TRUE(FStore->Colonnes()[u"B"].Visible.has_value());
  EXPECT_FALSE(*FStore->Colonnes()[u"B"].Visible);

  // The new grid starts with four shown columns of width 50 in the order A to D. The order, the
  // hidden B and the width 77 found below can therefore come only from the store.
  TOrvikListe& g = Autre({u"A", u"B", u"C", u"D"});
  EXPECT_TRUE(ChargerColonnes(g, *FStore, 0xFF));
  EXPECT_EQ(Noms(g.TablesColonnes().ColonnesOrdonnees()), (std::vector<String>{u"D", u"A", u"B", u"C"}));
  EXPECT_EQ(Noms(g.TablesColonnes().ColonnesAffichees()), (std::vector<String>{u"D", u"A", u"C"}));
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"C"_s), 77);
  EXPECT_TRUE(g.TablesColonnes().ColonneParNom(u"C"_s)->GetLargeurLuePersistance());
  // The column count follows the shown columns, not the created ones: four exist, B is hidden,
  // three are left.
  EXPECT_EQ(g.Tailles().GetColCount(), 3);

  // Once more through the loaded grid: still hidden.
  EcrireColonnes(g, *FStore, 0xFF);
  // FAutre already holds the grid g, so this third one is deleted by hand at the end of the test.
  // Keep to EXPECT checks until then: a failing ASSERT returns at once and would skip the delete.
  TOrvikListe* h = Creer<TOrvikListe>(&FPanneau);
  for (const char16_t* n : {u"A", u"B", u"C", u"D"})
    h->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(n, 50, String()));
  // Order and visibility are loaded without the widths, so these two bits must be enough to bring
  // back D, A, C.
  EXPECT_TRUE(ChargerColonnes(*h, *FStore, fpcOrdre | fpcVisibilite));
  EXPECT_EQ(Noms(h->TablesColonnes().ColonnesAffichees()), (std::vector<String>{u"D", u"A", u"C"}));
  delete h;
}

// Which operations each flag bit makes saving and loading call (columns A shown, B hidden).
TEST_F(PersistanceColonnes, BitsDesDrapeaux) {
  Colonnes({u"A", u"B"});
  // A and B are made to differ in width (50 and 60), visibility and editability, so that an
  // exchanged column or a default value shows up in the journal.
  FGrille->TablesColonnes().SetLargeurColonne(u"B"_s, 60);
  FGrille->TablesColonnes().SetColonneAffichee(u"B"_s, false);
  FGrille->TablesColonnes().ColonneParNom(u"A"_s)->SetEditable(false);
  FGrille->TablesColonnes().ColonneParNom(u"B"_s)->SetEditable(true);
  struct TCas {
    uint8_t Drapeaux;
    bool Dimensionnement;
    // The complete journal expected from saving, after the leading "car"; an extra call fails the
    // case just as a missing one does.
    std::vector<std::string> Ecrits;
    std::vector<std::string> Lus;  // after "car", besides "connue A", "connue B" and the final reads
  };
  // Ranks start at 1 and the hidden B still receives one. Widths need both their bit and
  // goColSizing: with the option off, nothing is written or read. The sort bit writes an entry per
  // column, but loading makes no matching read. With no bit set, saving calls nothing beyond the
  // character width.
  const std::vector<TCas> LCas = {
      {fpcOrdre, true, {"rang A 1", "rang B 2"}, {"lire-rang A", "lire-rang B"}},
      {fpcLargeurs, true, {"largeur A 50 0", "largeur B 60 0"}, {"lire-largeur A", "lire-largeur B"}},
      {fpcLargeurs, false, {}, {}},
      {fpcVisibilite, true, {"visible A 1", "visible B 0"}, {"lire-visible A", "lire-visible B"}},
      {fpcAutorisation, true, {"autorisee A 1", "autorisee B 1"}, {"lire-autorisee A", "lire-autorisee B"}},
      {fpcEditabilite, true, {"editable A 0", "editable B 1"}, {"lire-editable A", "lire-editable B"}},
      {fpcTri, true, {"tri A 0 -1 0 1", "tri B 0 -1 0 1"}, {}},
      // The locked columns are a panel's: a grid alone neither writes nor reads them.
      {fpcVerrouillees, true, {}, {}},
      {fpcNiveaux, true, {"niveaux 0 0"}, {"lire-niveaux"}},
      {0, true, {}, {}},
  };
  for (const TCas& c : LCas) {
    const std::string LQuoi = "drapeaux " + std::to_string(c.Drapeaux) + (c.Dimensionnement ? "" : " sans goColSizing");
    AvecDimensionnement(c.Dimensionnement);
    // The settings and the journal are emptied separately: Vider belongs to the base class, which
    // knows nothing of the Journal member.
    FStore->Vider();
    FStore->Journal.clear();
    EcrireColonnes(*FGrille, *FStore, c.Drapeaux);
    std::vector<std::string> LAttendu = {"car"};
    LAttendu.insert(LAttendu.end(), c.Ecrits.begin(), c.Ecrits.end());
    EXPECT_EQ(FStore->Journal, LAttendu) << LQuoi;

    // Loading from a store that knows everything.
    EcrireColonnes(*FGrille, *FStore, 0xFF);
    // Drops the entries of the full save just made, so that what follows holds the calls of
    // loading alone.
    FStore->Journal.clear();
    // The result tells whether the store knew the grid's columns, not whether something was
    // applied: it is true even for the case without any bit.
    EXPECT_TRUE(ChargerColonnes(*FGrille, *FStore, c.Drapeaux)) << LQuoi;
    std::vector<std::string> LLus;
    for (const std::string& s : FStore->Journal)
      if (s != "car" && !s.starts_with("connue")) LLus.push_back(s);
    // Expected reads are grouped by column: those of A first, then the remainder, where
    // "lire-niveaux" falls as well. The cases here are already listed in that order; one combining
    // several bits would have all its reads of A placed before those of B.
    std::vector<std::string> LAttenduLus;
    for (const std::string& s : c.Lus)
      if (s.ends_with(" A")) LAttenduLus.push_back(s);
    for (const std::string& s : c.Lus)
      if (!s.ends_with(" A")) LAttenduLus.push_back(s);
    EXPECT_EQ(LLus, LAttenduLus) << LQuoi;
    // The character width has to reach the store before the first read, because the store scales
    // the widths it returns by it.
    EXPECT_EQ(FStore->Journal.front(), "car") << LQuoi;
  }
}

// What the store answers is bounded before it is applied.
TEST_F(PersistanceColonnes, ValeursLuesBornees) {
  Colonnes({u"A", u"B", u"C"});
  AvecDimensionnement(true);
  // The lower bound is asked for this grid and this column instead of being written as a number,
  // so the expected values follow the function.
  const int32_t LMin = LargeurMinimalePersistee(*FGrille, *FGrille->TablesColonnes().ColonneParNom(u"A"_s));
  struct TCas {
    const char* Quoi;
    int32_t Largeur, LargeurMM, Niveaux, Courant, Verrouillees;
    int32_t LargeurAttendue, MMAttendu, NiveauxAttendus;
  };
  // Values inside the bounds pass unchanged. A width of -5 or 0 rises to LMin, while a millimetre
  // width stops at 0; 42 levels come down to 9. INT_MAX and INT_MIN leave no room for 32-bit
  // arithmetic before the bounding, as adding to one or negating the other would overflow.
  const TCas LCas[] = {
      {"ordinaires", 120, 30, 3, 1, 1, 120, 30, 3},
      {"negatives", -5, -1, -3, -1, -2, LMin, 0, 0},
      {"nulles", 0, 0, 0, 0, 0, LMin, 0, 0},
      {"enormes", INT_MAX, INT_MAX, 42, 42, 99, CLargeurMaxPersistee, CLargeurMaxPersistee, 9},
      {"minimales", INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, LMin, 0, 0},
  };
  // Taken before the first load, as the reference that the stored counts of locked columns, up to
  // 99, must not change.
  const int32_t LFixes = FGrille->Tailles().GetFixedCols();
  for (const TCas& c : LCas) {
    // After this the store knows column A alone. Loading still returns true, so one known column
    // is enough.
    FStore->Vider();
    FStore->Colonnes()[u"A"].Largeur = c.Largeur;
    FStore->Colonnes()[u"A"].LargeurMM = c.LargeurMM;
    FStore->Niveaux() = std::make_pair(c.Niveaux, c.Courant);
    FStore->Verrouillees() = c.Verrouillees;
    EXPECT_TRUE(ChargerColonnes(*FGrille, *FStore, 0xFF)) << c.Quoi;
    EXPECT_EQ(FGrille->TablesColonnes().GetLargeurColonne(u"A"_s), c.LargeurAttendue) << c.Quoi;
    EXPECT_EQ(FGrille->TablesColonnes().ColonneParNom(u"A"_s)->LargeurMM, c.MMAttendu) << c.Quoi;
    EXPECT_EQ(FGrille->Tailles().GetNombreNiveaux(), c.NiveauxAttendus) << c.Quoi;
    // The stored locked columns never become fixed columns of the grid.
    EXPECT_EQ(FGrille->Tailles().GetFixedCols(), LFixes) << c.Quoi;
  }
}

// Ranks from the store: any integer sorts, equal ranks keep the creation order,
// names the grid lacks are ignored, a store that knows no column changes nothing.
TEST_F(PersistanceColonnes, RangsEtNomsInconnus) {
  Colonnes({u"A", u"B", u"C"});
  // Z exists only in the store. Its rank and visibility are ignored, and since none of A, B and C
  // is known, loading returns false and leaves the grid as it was.
  FStore->Colonnes()[u"Z"].Rang = 1;
  FStore->Colonnes()[u"Z"].Visible = false;
  EXPECT_FALSE(ChargerColonnes(*FGrille, *FStore, fpcOrdre | fpcVisibilite | fpcNiveaux));
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"A", u"B", u"C"}));
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C"}));

  // B and C share the lowest rank and A has the highest. B was created before C, so the tie gives
  // B, C, then A. The extreme values also rule out comparing ranks by subtraction, since INT_MIN -
  // INT_MAX overflows.
  FStore->Colonnes()[u"C"].Rang = INT_MIN;
  FStore->Colonnes()[u"A"].Rang = INT_MAX;
  FStore->Colonnes()[u"B"].Rang = INT_MIN;
  EXPECT_TRUE(ChargerColonnes(*FGrille, *FStore, fpcOrdre));
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"B", u"C", u"A"}));
}

// An always-visible column is shown and a disallowed one hidden whatever the store says.
TEST_F(PersistanceColonnes, ReglesDeLaColonneGagnent) {
  Colonnes({u"A", u"B", u"C"});
  // The column's own rule wins over the stored Visible = false, so A stays shown.
  FGrille->TablesColonnes().ColonneParNom(u"A"_s)->ToujoursVisible = true;
  FStore->Colonnes()[u"A"].Visible = false;
  // B is stored as visible and disallowed at once; the second decides and hides it. C is not in
  // the store and remains shown.
  FStore->Colonnes()[u"B"].Autorisee = false;
  FStore->Colonnes()[u"B"].Visible = true;
  EXPECT_TRUE(ChargerColonnes(*FGrille, *FStore, fpcVisibilite | fpcAutorisation));
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"C"}));
  EXPECT_FALSE(FGrille->TablesColonnes().ColonneParNom(u"B"_s)->Autorisee);
}

// Widths travel only while the user may size columns; bit $80 clear resets the levels.
TEST_F(PersistanceColonnes, LargeursSansDimensionnementEtNiveaux) {
  Colonnes({u"A"});
  FStore->Colonnes()[u"A"].Largeur = 200;
  FStore->Niveaux() = std::make_pair(2, 1);
  // Three levels are set beforehand so that the reset is visible: without its bit, loading brings
  // them to 0 and not to the stored 2.
  FGrille->Tailles().SetNombreNiveaux(3);
  AvecDimensionnement(false);
  // The complement is computed as an int, hence the cast back to the flag byte. The stored 200 is
  // ignored here because sizing is off, and the width stays 50.
  EXPECT_TRUE(ChargerColonnes(*FGrille, *FStore, static_cast<uint8_t>(0xFF & ~fpcNiveaux)));
  EXPECT_EQ(FGrille->TablesColonnes().GetLargeurColonne(u"A"_s), 50);
  EXPECT_EQ(FGrille->Tailles().GetNombreNiveaux(), 0);
  // The same store is read again with sizing on and every bit set: now the width becomes 200 and
  // the levels 2, so the first load did not alter what was stored.
  AvecDimensionnement(true);
  EXPECT_TRUE(ChargerColonnes(*FGrille, *FStore, 0xFF));
  EXPECT_EQ(FGrille->TablesColonnes().GetLargeurColonne(u"A"_s), 200);
  EXPECT_EQ(FGrille->Tailles().GetNombreNiveaux(), 2);
}

// Widths written at one character width are scaled when read at another.
TEST(PersistanceColonnesMemoire, LargeursSuiventLaPolice) {
  auto s = NouveauRef<TPersistanceColonnesMemoire>();
  s->DefinirLargeurCaractere(8);
  s->EcrireLargeur(u"A"_s, 100, 25);
  int32_t L = 0, M = 0;
  // The width was written at 8 and is read at 16, so 100 becomes 100 * 16 / 8 = 200. The
  // millimetre width does not depend on the font and remains 25.
  s->DefinirLargeurCaractere(16);
  ASSERT_TRUE(s->LireLargeur(u"A"_s, L, M));
  EXPECT_EQ(L, 200);
  EXPECT_EQ(M, 25);
  // Going back to 8 gives 100 again: the scale is taken from the width in force at writing, and
  // reading does not rewrite the stored value.
  s->DefinirLargeurCaractere(8);
  ASSERT_TRUE(s->LireLargeur(u"A"_s, L, M));
  EXPECT_EQ(L, 100);
}

// The settings store keeps what it was given; what does not parse is left out.
TEST(PersistanceColonnesReglages, AllerRetourEtTextesInvalides) {
  const std::string LDossier = CreerDossierTemporaireEssai("persistance-colonnes");
  TMagasinReglages LMagasin(LDossier + "/reglages");
  const String LCle = u"SOFTWARE\\Velarin\\Listes\\Essai"_s;
  {
    // The block drops this reference before the checks start. They use a second object, which can
    // know the settings only by reading them from LMagasin. The column name holds a semicolon, an
    // equals sign and an accented letter, because the first two also separate the fields of a
    // stored text.
    auto s = NouveauRef<TPersistanceColonnesReglages>(LMagasin, LCle);
    s->DefinirLargeurCaractere(7);
    s->EcrireRang(u"Nom;=é"_s, 2);
    s->EcrireLargeur(u"Nom;=é"_s, 120, 31);
    s->EcrireVisible(u"Nom;=é"_s, false);
    s->EcrireAutorisee(u"Nom;=é"_s, true);
    s->EcrireEditable(u"Nom;=é"_s, true);
    s->EcrireTri(u"Nom;=é"_s, true, 2, true, -1);
    s->EcrireNombreColonnesVerrouillees(1);
    s->EcrireNiveaux(3, 2);
    ASSERT_EQ(s->Enregistrer(), 0);
  }
  auto s = NouveauRef<TPersistanceColonnesReglages>(LMagasin, LCle);
  ASSERT_TRUE(s->Lire());
  // The whole structure is compared at once, so every field written above is set here to the value
  // it must come back with.
  TypeReglagesColonne c;
  c.Rang = 2;
  c.Largeur = 120;
  c.LargeurMM = 31;
  c.Visible = false;
  c.Autorisee = true;
  c.Editable = true;
  c.NumeroTri = 2;
  c.AvecSens = true;
  c.Sens = -1;
  EXPECT_EQ(s->Colonnes()[u"Nom;=é"], c);
  EXPECT_EQ(s->Verrouillees(), 1);
  EXPECT_EQ(s->Niveaux(), std::make_pair(3, 2));
  // The character width used for writing is saved along with the columns; without it, widths could
  // not be scaled in a later session.
  EXPECT_EQ(s->LargeurCaractereEcriture(), 7);

  // The table below keeps a pointer into this string, so the string must outlive it.
  const std::string LTropLong(300, 'R');
  struct TCas {
    const char* Texte;
    bool Valide;
  };
  // Fields are separated by semicolons; an unknown key such as X and an empty field between two
  // semicolons are skipped. One bad value refuses the text: letters, a plus sign, a number beyond
  // 32 bits, a V of 2, a T with two or four numbers, or a key without its equals sign.
  const TCas LCas[] = {
      {"R=3;V=1", true},
      {"", true},
      {"X=9;R=1", true},
      {"R=abc", false},
      {"R=99999999999999", false},
      {"V=2", false},
      {"T=1,1", false},
      {"T=1,1,-1,4", false},
      {"R", false},
      {"L=+5", false},
      {"R=1;;V=0", true},
      {LTropLong.c_str(), false},
  };
  for (const TCas& t : LCas) {
    TypeReglagesColonne r;
    EXPECT_EQ(TPersistanceColonnesReglages::AnalyserColonne(t.Texte, r), t.Valide) << t.Texte;
  }
  bool LEchec = false;
  // These two texts are written straight to the settings, bypassing the column store: a rank that
  // is not a number, and levels with one number where two are needed.
  ASSERT_EQ(LMagasin.Ecrire(ChaineVersUtf8(LCle), "Colonne Brouille", "R=oui", LEchec), 0);
  ASSERT_EQ(LMagasin.Ecrire(ChaineVersUtf8(LCle), "Niveaux", "3", LEchec), 0);
  // Lire replaces what the object held instead of adding to it: the levels 3 and 2 read earlier
  // are gone once their text no longer parses. A bad entry costs only itself, and the valid column
  // is still read.
  ASSERT_TRUE(s->Lire());
  EXPECT_FALSE(s->ColonneConnue(u"Brouille"_s));
  EXPECT_FALSE(s->Niveaux().has_value());
  EXPECT_TRUE(s->ColonneConnue(u"Nom;=é"_s));
}

}  // namespace
