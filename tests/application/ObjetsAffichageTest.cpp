// Display objects: adding and finding, the update of captions, visibility and
// enabled state with the changes it reports and the replacement of a hidden
// current page, the activation with its permissions and events in order, and
// the search of the next accessible page.
#include "application/ObjetsAffichage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/DictionnaireExtensions.h"
#include "base/DictionnaireObjetParClasse.h"
#include "base/OptionsLibrairies.h"

namespace {

// A tree: A (child pages A1, A2, A3; A2 has A2a, A2b), B, C. Every object writes its events
// into one journal ("?X" asked, "+X" activated with "*" when it is the target, "-X" deactivated).
class ObjetsAffichage : public ::testing::Test {
 protected:
  // The test framework calls this once per test, but the table tests call Construire again for
  // each case, so that one case's current pages and callbacks do not leak into the next.
  void SetUp() override { Construire(); }
  void Construire() {
    // The map is emptied first because its raw pointers lead into the old tree, which the next
    // line destroys. Owners must then be prepared before their child pages: Objet finds A and A2
    // through this map and throws if they are not in it yet.
    FObjets.clear();
    FRacine = std::make_unique<TCollectionAffichage>();
    for (const char16_t* id : {u"A", u"B", u"C"}) Preparer(FRacine->Creer(id));
    TCollectionAffichage& a = Objet(u"A")->CreerCollectionFille();
    for (const char16_t* id : {u"A1", u"A2", u"A3"}) Preparer(a.Creer(id));
    TCollectionAffichage& a2 = Objet(u"A2")->CreerCollectionFille();
    for (const char16_t* id : {u"A2a", u"A2b"}) Preparer(a2.Creer(id));
  }
  // The option is global to the process and MiseAJour may leave it at true, also when an assertion
  // ends that test early. Resetting it here keeps the other tests on normal visibility.
  void TearDown() override { OptionsLibrairies().AffichagesToujoursVisibles = false; }

  // Registers the object under its UTF-8 name and sets the three callbacks. Each callback holds
  // its own copy of the name and a pointer to the fixture, whose journal they share, so the order
  // of entries is the order of calls across the whole tree.
  void Preparer(TObjetAffichage* o) {
    const std::string LNom = ChaineVersUtf8(o->Identifiant());
    FObjets[LNom] = o;
    o->OnDemandeActivation = [this, LNom](TObjetAffichage*, bool, bool& AAutorise) {
      // The question is written down before the refusal is decided, so a refusing object still
      // shows in the journal: with A2 refusing, the entries end at "?A ?A2".
      FJournal.push_back("?" + LNom);
      // The flag is only ever lowered here. An object that agrees leaves it as the caller passed
      // it.
      if (FRefus == LNom) AAutorise = false;
    };
    o->OnActivation = [this, LNom](TObjetAffichage*, bool, bool ACible) {
      FJournal.push_back("+" + LNom + (ACible ? "*" : ""));
    };
    o->OnDesactivation = [this, LNom](TObjetAffichage*, bool) { FJournal.push_back("-" + LNom); };
  }
  TObjetAffichage* Objet(const std::u16string& AId) { return FObjets.at(ChaineVersUtf8(AId)); }
  // The current object of each level, from the top down, as "A/A2/A2b".
  std::string Courants() {
    std::string r;
    // The walk ends at the first level without a current object, or at an object without child
    // pages. When A2b is activated without its owners the result is therefore empty: the root has
    // no current object, so the levels below it are never reached.
    for (const TCollectionAffichage* c = FRacine.get(); c != nullptr && c->ObjetAffichageCourant() != nullptr;) {
      r += (r.empty() ? "" : "/") + ChaineVersUtf8(c->ObjetAffichageCourant()->Identifiant());
      c = c->ObjetAffichageCourant()->CollectionFille();
    }
    return r;
  }
  // Reading also empties the journal. Tests use this to throw away the events of their preparation
  // by calling it and ignoring the result.
  std::string Journal() {
    std::string r;
    for (const std::string& e : FJournal) r += (r.empty() ? "" : " ") + e;
    FJournal.clear();
    return r;
  }

  // Owns the whole tree. The pointers in FObjets are valid only as long as this root is not
  // replaced.
  std::unique_ptr<TCollectionAffichage> FRacine;
  std::map<std::string, TObjetAffichage*> FObjets;
  std::vector<std::string> FJournal;
  // Name of the one object that refuses its activation; while empty, no object refuses.
  std::string FRefus;
};

TEST_F(ObjetsAffichage, AjoutRechercheEtIndex) {
  EXPECT_EQ(FRacine->Nombre(), 3);
  EXPECT_EQ(FRacine->Ajouter(std::make_unique<TObjetAffichage>(u"b")), -1) << "same identifier in another case";
  EXPECT_EQ(FRacine->Creer(u"C"), nullptr);
  EXPECT_EQ(FRacine->Nombre(), 3);
  // Ajouter gives the index of the new object, counted from 0, so the fourth object gets 3. The
  // two rejected additions above have not used up an index.
  EXPECT_EQ(FRacine->Ajouter(std::make_unique<TObjetAffichage>(u"D")), 3);
  EXPECT_EQ(FRacine->GetItemFromID(u"a2"), nullptr) << "a child page is not in its owner's collection";
  EXPECT_EQ(FRacine->GetItemFromID(u"d")->IndexDansCollection(), 3);
  EXPECT_EQ(FRacine->GetItemFromIndex(-1), nullptr);
  // The collection now holds four objects, so 4 is the first index past the end. Both bounds give
  // a null result instead of an exception.
  EXPECT_EQ(FRacine->GetItemFromIndex(4), nullptr);
  EXPECT_EQ(Objet(u"A2b")->GetProprietaire(), Objet(u"A2"));
  EXPECT_EQ(Objet(u"A")->GetProprietaire(), nullptr);
  EXPECT_EQ(Objet(u"A2")->CollectionFille()->Owner(), Objet(u"A2"));
  // An object that belongs to no collection must still answer: its index is -1, it is not current
  // and it has no next object.
  TObjetAffichage LSeul(u"Seul");
  EXPECT_EQ(LSeul.IndexDansCollection(), -1);
  EXPECT_FALSE(LSeul.EstCourant());
  EXPECT_EQ(LSeul.GetObjetAffichageSuivant(false), nullptr);
  // The default colours.
  EXPECT_EQ(LSeul.GetCouleurSelection(), 255);
  EXPECT_EQ(LSeul.GetCouleurFond(), clBtnFace);
  EXPECT_EQ(LSeul.GetCouleurSurbrillance(), clHighlight);
  EXPECT_EQ(LSeul.GetCouleurTexte(), 0);
}

TEST_F(ObjetsAffichage, Activation) {
  struct TCas {
    const char* Nom;
    const char16_t* Avant;  // activated first, with its owners, journal dropped; nil: none
    const char16_t* Cible;
    bool AvecProprietaires;
    std::string Refus;
    bool Resultat;
    std::string Journal;
    std::string Courants;
  };
  // All questions come before the first change, so a refusal leaves the current path as it was. In
  // the fourth case A, A2 and A2b are asked, then all three are deactivated and A is activated as
  // the target. The level below follows, where A2 and A2b are deactivated once more before A2 is
  // activated, and then the same happens for A2b.
  const TCas LCas[] = {
      {"top level, nothing current", nullptr, u"B", false, "", true, "?B +B*", "B"},
      {"nested page without its owners", nullptr, u"A2b", false, "", true, "?A2b +A2b*", ""},
      {"nested page with its owners, top first", nullptr, u"A2b", true, "", true, "?A ?A2 ?A2b +A +A2 +A2b*",
       "A/A2/A2b"},
      {"the pages below come along, deepest asked last", u"A2b", u"A", false, "", true,
       "?A ?A2 ?A2b -A -A2 -A2b +A* -A2 -A2b +A2 -A2b +A2b", "A/A2/A2b"},
      {"a refusal by the deepest current page stops all", u"A2b", u"A", false, "A2b", false, "?A ?A2 ?A2b", "A/A2/A2b"},
      {"a refusal by an owner stops all", nullptr, u"A2b", true, "A2", false, "?A ?A2", ""},
      {"the current object again: deactivated, then activated", u"B", u"B", false, "", true, "?B -B +B*", "B"},
      {"switching siblings deactivates the previous one with its pages", u"A2b", u"B", false, "", true,
       "?B -A -A2 -A2b +B*", "B"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // A fresh tree is needed because every successful activation leaves current objects behind.
    Construire();
    if (c.Avant) {
      ASSERT_TRUE(Objet(c.Avant)->Activer(true, false));
    }
    Journal();
    // The refusal is set only after the preparatory activation, which the same object would
    // otherwise refuse too.
    FRefus = c.Refus;
    EXPECT_EQ(Objet(c.Cible)->Activer(c.AvecProprietaires, true), c.Resultat);
    EXPECT_EQ(Journal(), c.Journal);
    EXPECT_EQ(Courants(), c.Courants);
    FRefus.clear();
  }
}

TEST_F(ObjetsAffichage, MiseAJour) {
  // The set-up decisions per object (absent: no callback); each case starts from everything
  // visible and enabled, with A/A2/A2b current.
  struct TCas {
    const char* Nom;
    std::map<std::string, TypeSetupObjetAffichage> Setup;
    std::map<std::string, std::u16string> Libelles;  // texts the callbacks set
    bool ToujoursVisibles;
    bool Structure;
    bool Libelle;
    std::string Masques;  // objects left hidden, in tree order
    std::string Inactifs;
    std::string Courants;
  };
  // In each set-up the first value shows the object, the second enables it and the third forces a
  // reported change. With A2a and A2b both hidden, A2 has no visible page left and is hidden as
  // well, so A1 becomes current below A. With A and B hidden and C disabled nothing can take over,
  // and the path stays A/A2/A2b.
  const TCas LCas[] = {
      {"nothing changes", {}, {}, false, false, false, "", "", "A/A2/A2b"},
      {"a caption only", {}, {{"B", u"Bé"}}, false, false, true, "", "", "A/A2/A2b"},
      {"a caption of a sub-page reaches the top", {}, {{"A2a", u"x"}}, false, false, true, "", "", "A/A2/A2b"},
      {"a forced change", {{"C", {true, true, true}}}, {}, false, true, false, "", "", "A/A2/A2b"},
      {"the current top page hidden gives way to the first other",
       {{"A", {false, true, false}}},
       {},
       false,
       true,
       false,
       "A",
       "",
       "B"},
      {"a disabled current sub-page gives way within its level",
       {{"A2b", {true, false, false}}},
       {},
       false,
       true,
       false,
       "",
       "A2b",
       "A/A2/A2a"},
      {"all sub-pages hidden hide their owner",
       {{"A2a", {false, true, false}}, {"A2b", {false, true, false}}},
       {},
       false,
       true,
       false,
       "A2 A2a A2b",
       "",
       "A/A1"},
      {"no accessible sibling: the hidden page stays current",
       {{"A", {false, true, false}}, {"B", {false, true, false}}, {"C", {true, false, false}}},
       {},
       false,
       true,
       false,
       "A B",
       "C",
       "A/A2/A2b"},
      {"the developer option shows everything",
       {{"A", {false, false, false}}, {"B", {false, true, false}}},
       {},
       true,
       false,
       false,
       "",
       "",
       "A/A2/A2b"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    Construire();
    ASSERT_TRUE(Objet(u"A2b")->Activer(true, false));
    OptionsLibrairies().AffichagesToujoursVisibles = c.ToujoursVisibles;
    for (auto& [LNom, o] : FObjets) {
      const auto s = c.Setup.find(LNom);
      const auto l = c.Libelles.find(LNom);
      // Objects without an entry get no callback at all, which is a different case from a callback
      // that changes nothing.
      if (s == c.Setup.end() && l == c.Libelles.end()) continue;
      // The lambda copies the iterators and refers to the case. Both lead into LCas, which
      // outlives the update and the tree.
      o->OnSetup = [s, l, &c](void* AContexte, TObjetAffichage* AObjet, TypeSetupObjetAffichage& ASetup) {
        // The context given to Update must arrive unchanged in the callback; the address of the
        // case serves as the mark.
        EXPECT_EQ(AContexte, &c);
        EXPECT_TRUE(ASetup.Visible) << "preset";
        EXPECT_FALSE(ASetup.ForcerChangement) << "preset";
        if (l != c.Libelles.end()) AObjet->Libelle = l->second;
        if (s != c.Setup.end()) ASetup = s->second;
      };
    }
    Journal();
    // The set starts with the caption flag already in it. Cases that expect no caption change thus
    // prove that Update clears old content and does not merely add to it.
    TypeChangementsUpdateCollectionAffichage LChangements{CUCA_Libelles};
    // The cast is needed because the context is a plain void pointer. The callback only compares
    // the address and writes nothing through it.
    FRacine->Update(const_cast<TCas*>(&c), LChangements);
    EXPECT_EQ(LChangements.Contains(CUCA_Structure), c.Structure);
    EXPECT_EQ(LChangements.Contains(CUCA_Libelles), c.Libelle);
    std::string LMasques, LInactifs;
    for (const char* n : {"A", "A1", "A2", "A2a", "A2b", "A3", "B", "C"}) {
      const TObjetAffichage* o = FObjets.at(n);
      if (!o->Visible) LMasques += (LMasques.empty() ? "" : " ") + std::string(n);
      if (!o->Actif) LInactifs += (LInactifs.empty() ? "" : " ") + std::string(n);
    }
    EXPECT_EQ(LMasques, c.Masques);
    EXPECT_EQ(LInactifs, c.Inactifs);
    EXPECT_EQ(Courants(), c.Courants);
    EXPECT_EQ(Journal(), "") << "the replacement of a current page runs no callback";
  }
}

TEST_F(ObjetsAffichage, UnObjetSansSetupRedevientVisible) {
  Objet(u"B")->Visible = false;
  Objet(u"C")->Actif = false;
  TypeChangementsUpdateCollectionAffichage LChangements;
  FRacine->Update(nullptr, LChangements);
  EXPECT_TRUE(Objet(u"B")->Visible);
  EXPECT_FALSE(Objet(u"C")->Actif) << "the enabled state is kept";
  EXPECT_TRUE(LChangements.Contains(CUCA_Structure));
  // C is still disabled but counts as visible: the count looks at visibility, not at the enabled
  // state.
  EXPECT_EQ(FRacine->NombreVisibles(), 3);
}

TEST_F(ObjetsAffichage, ObjetSuivantEtAccessibilite) {
  struct TCas {
    const char* Nom;
    std::vector<const char*> Masques;
    const char16_t* Depart;
    bool MemeNiveau;
    const char16_t* Attendu;  // nil: none
    bool Accessible;          // of the starting object
  };
  // The search takes the first other accessible object of the level and climbs to the owner's
  // level only if allowed. From A2b with A2a, A1 and A3 hidden, two levels offer nothing and the
  // third gives B. With A2 hidden, A2a is passed over although its own flag is still visible,
  // because accessibility also depends on the owners.
  const TCas LCas[] = {
      {"first other sibling", {}, u"A2b", true, u"A2a", true},
      {"same level only: none", {"A2a"}, u"A2b", true, nullptr, true},
      {"climbs to the owner's sibling", {"A2a"}, u"A2b", false, u"A1", true},
      {"an owner hidden: its siblings are not looked at", {"A2a", "A1", "A3"}, u"A2b", false, u"B", true},
      {"hidden owner: inaccessible, and its own sibling comes", {"A2"}, u"A2b", false, u"A1", false},
      {"top level without others", {"B", "C"}, u"A", false, nullptr, true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The tree is not rebuilt between cases, so every flag is put back before this case's pages
    // are hidden.
    for (auto& [n, o] : FObjets) o->Visible = true;
    for (const char* n : c.Masques) FObjets.at(n)->Visible = false;
    TObjetAffichage* r = Objet(c.Depart)->GetObjetAffichageSuivant(c.MemeNiveau);
    if (c.Attendu == nullptr) {
      EXPECT_EQ(r, nullptr);
    } else {
      EXPECT_EQ(r, Objet(c.Attendu));
    }
    EXPECT_EQ(Objet(c.Depart)->EstAccessible(), c.Accessible);
  }
}

TEST_F(ObjetsAffichage, DictionnairesTransmis) {
  TCollectionAffichage c;
  TDictionnaireObjetParClasse LObjets;
  TDictionnaireExtensions LExtensions;
  auto* d = &LObjets;
  auto* e = &LExtensions;
  // The dictionaries are given to the collection before it creates anything. The object created
  // next takes them, and so does the page below it, whose collection was never given any directly.
  c.AffecterDictionnaires(d, e);
  TObjetAffichage* o = c.Creer(u"X");
  EXPECT_EQ(o->DictionnaireObjets(), d);
  EXPECT_EQ(o->Extensions(), e);
  TObjetAffichage* f = o->CreerCollectionFille().Creer(u"Y");
  EXPECT_EQ(f->DictionnaireObjets(), d) << "a child collection takes its owner's";
  EXPECT_EQ(f->Extensions(), e);
}

}  // namespace
