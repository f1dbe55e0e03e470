// The selection list's editing flows without window: cells, lines, new items,
// deletions, moves by arrows and by drop, the mouse, the keys and the context
// menu, with what the content is asked and what the container hears, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SupportListeSelec.h"
#include "base/Exceptions.h"

using namespace liste_selec_essai;

namespace {

class TConteneurJournal : public TConteneurEssai {
 public:
  void SurModification(IListeSelec*, TypeModificationSelec g, int32_t l) override {
    Journal.push_back("modification " + std::to_string(int(g)) + " " +
                      (l == CLigneModificationGlobale ? std::string("*") : std::to_string(l)));
  }
  void SurEdition(IListeSelec*, bool e) override { Journal.push_back(e ? "edition" : "fin edition"); }
};

// A content whose edits, deletions and moves are scripted; it writes every question to the shared journal.
class TContenuEdition : public TContenuEssai {
 public:
  explicit TContenuEdition(std::vector<std::string>& AJournal) : FJournal(AJournal) {}
  bool EditionReussie = true, SuppressionAutorisee = true, LeverException = false, ExceptionGeree = false;
  int32_t DeplacementVers = -1;  // what DeplacerLigne answers (-1: the destination)
  std::set<int32_t> LectureSeule;
  uint16_t DerniereTouche = 0;

  bool EditerCelluleContenu(TNoyauListeSelec&, TypeModeEditionSelec m, int32_t c, int32_t& l) override {
    FJournal.push_back("editer " + std::to_string(int(m)) + " " + std::to_string(c) + " " + std::to_string(l));
    if (LeverException) throw Exception(u"refus"_s);
    return EditionReussie;
  }
  bool ValiderEditionLigne(TNoyauListeSelec&, TypeEtatValidation e, int32_t& l) override {
    FJournal.push_back("ligne " + std::to_string(int(e)) + " " + std::to_string(l));
    return true;
  }
  void ValiderCreation(TNoyauListeSelec&, TypeEtatValidation e) override {
    FJournal.push_back("creation " + std::to_string(int(e)));
  }
  bool GererException(int32_t c, const Exception&) override {
    FJournal.push_back("exception " + std::to_string(c));
    return ExceptionGeree;
  }
  bool CelluleEnLectureSeule(TNoyauListeSelec&, int32_t c, int32_t) override { return LectureSeule.contains(c); }
  bool AutoriserSuppression(TNoyauListeSelec& l, const std::vector<int32_t>& s, String& m) override {
    FJournal.push_back("autoriser suppression " + std::to_string(s.size()));
    m = u"deux lignes"_s;
    return SuppressionAutorisee && TContenuSelec::AutoriserSuppression(l, s, m);
  }
  void SuppressionRefusee(TNoyauListeSelec&, const std::vector<int32_t>&) override {
    FJournal.push_back("suppression refusee");
  }
  bool Supprimer(TNoyauListeSelec&, const std::vector<int32_t>&) override {
    FJournal.push_back("supprimer");
    return true;
  }
  void ApresSuppression(TNoyauListeSelec&, const std::vector<int32_t>&) override { FJournal.push_back("apres"); }
  int32_t DeplacerLigne(TNoyauListeSelec&, int32_t o, int32_t d) override {
    FJournal.push_back("deplacer " + std::to_string(o) + " " + std::to_string(d));
    return DeplacementVers >= 0 ? DeplacementVers : d;
  }
  bool AccepterDrop(TNoyauListeSelec&, int32_t, int32_t d, bool) override { return d != 3; }
  void SurTouche(TNoyauListeSelec&, uint16_t& t, TShiftState) override { DerniereTouche = t; }
  bool Charger(TNoyauListeSelec& l, std::vector<int32_t>& c, std::vector<int32_t>& d, int32_t& n, bool k) override {
    FJournal.push_back(k ? "charger conserver" : "charger");
    return TContenuEssai::Charger(l, c, d, n, k);
  }

 private:
  std::vector<std::string>& FJournal;
};

struct EditionSelec : ::testing::Test {
  std::vector<std::string> Journal;
  TConteneurJournal Conteneur;
  TContenuEdition Contenu{Journal};
  TNoyauEssai Liste{&Conteneur};
  void Charger(uint32_t AOptions) {
    Contenu.Nombre = 5;
    Contenu.AvecRetour = false;
    ASSERT_TRUE(Liste.ChargerContenu(&Contenu, AOptions));
    Liste.DefinirModeleColonnes({0, 1, 2}, {}, {}, {}, 96);
    Liste.Colonnes().DefinirEditables({1, 2}, {0, 2});
    Journal.clear();
    Conteneur.Journal.clear();
  }
};

// The container's journal is separate: its order is checked on its own and against the content's steps.
TEST_F(EditionSelec, EditerCelluleLigneEtNouveau) {
  Charger(olsColonnesModifiables | olsLigneNouveau);
  int32_t l = 2;
  EXPECT_TRUE(Liste.Edition().EditerCellule(l, 1, TRect(), true));
  EXPECT_EQ(Journal, std::vector<std::string>{"editer 0 1 2"});  // no window: no reload
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "modification 1 2", "fin edition"}));
  // A column that is not modifiable, the new-item line: nothing.
  EXPECT_FALSE(Liste.Edition().EditerCellule(l, 0, TRect(), true));
  l = -1;
  EXPECT_FALSE(Liste.Edition().EditerCellule(l, 1, TRect(), true));

  Journal.clear();
  Conteneur.Journal.clear();
  l = 1;
  EXPECT_TRUE(Liste.Edition().EditerLigne(l));
  EXPECT_EQ(Journal, (std::vector<std::string>{"ligne 2 1", "editer 1 1 1", "editer 1 2 1", "ligne 0 1"}));
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "modification 1 1", "modification 1 1",
                                                         "modification 1 1", "fin edition"}));

  // A creation: every creation column, then the outcome, the reload, the news.
  Journal.clear();
  Conteneur.Journal.clear();
  EXPECT_TRUE(Liste.CreerNouveau());
  EXPECT_EQ(Journal, (std::vector<std::string>{"creation 2", "editer 2 0 -1", "editer 2 2 -1", "creation 0",
                                               "charger conserver"}));
  // The reload tells the container of the selection before the creation news.
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "modification 1 -1", "modification 1 -1",
                                                         "selection", "modification 0 -1", "fin edition"}));
  // A refused column abandons the creation: no creation news.
  Contenu.EditionReussie = false;
  Journal.clear();
  Conteneur.Journal.clear();
  EXPECT_FALSE(Liste.CreerNouveau());
  EXPECT_EQ(Journal, (std::vector<std::string>{"creation 2", "editer 2 0 -1", "creation 1", "charger conserver"}));
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "selection", "fin edition"}));
}

TEST_F(EditionSelec, ExceptionsEtLectureSeule) {
  Charger(olsColonnesModifiables | olsLigneNouveau);
  Contenu.LeverException = true;
  int32_t l = 0;
  // Handled by the content: a failed edit; else it propagates, after the container heard the end.
  Contenu.ExceptionGeree = true;
  EXPECT_FALSE(Liste.Edition().EditerCellule(l, 1, TRect(), true));
  Contenu.ExceptionGeree = false;
  Conteneur.Journal.clear();
  EXPECT_THROW(Liste.Edition().EditerCellule(l, 1, TRect(), true), Exception);
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "fin edition"}));
  Conteneur.Journal.clear();
  Journal.clear();
  EXPECT_THROW(Liste.CreerNouveau(), Exception);
  EXPECT_EQ(Journal, (std::vector<std::string>{"creation 2", "editer 2 0 -1", "creation 1", "charger conserver"}));
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "selection", "fin edition"}));
  // Editability.
  Contenu.LeverException = false;
  EXPECT_TRUE(Liste.Edition().EstCelluleEditable(1, 0));
  EXPECT_FALSE(Liste.Edition().EstCelluleEditable(0, 0));  // not modifiable
  Contenu.LectureSeule = {1};
  EXPECT_FALSE(Liste.Edition().EstCelluleEditable(1, 0));
  Charger(olsColonnesModifiables | olsLectureSeule);
  EXPECT_FALSE(Liste.Edition().EstCelluleEditable(2, 0));
  EXPECT_FALSE(Liste.Edition().ListeChoixSurRequeteCreation());
  EXPECT_FALSE(Liste.Edition().ListeChoixSurRequeteSuppression());
  EXPECT_TRUE(Liste.Edition().ListeChoixSurRequeteModification(-1, 0));
}

TEST_F(EditionSelec, Suppression) {
  Charger(olsBoutonPoubelle);
  Liste.SetLignesCochees({1, 3});
  EXPECT_TRUE(Liste.Edition().PoubelleActive());
  Journal.clear();
  Conteneur.Journal.clear();
  Liste.Edition().SupprimerSelection();
  EXPECT_EQ(Journal, (std::vector<std::string>{"autoriser suppression 2", "supprimer", "apres", "charger conserver"}));
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"modification 2 *", "selection", "fin edition"}));
  // Refused: only the content's refusal, nothing reloaded.
  Contenu.SuppressionAutorisee = false;
  Journal.clear();
  Conteneur.Journal.clear();
  Liste.Edition().SupprimerSelection();
  EXPECT_EQ(Journal, (std::vector<std::string>{"autoriser suppression 2", "suppression refusee"}));
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"fin edition"}));
  EXPECT_EQ(Liste.Edition().ListeChoixDragTitle(0), u"Sélection");
  // The panel's deletion request keeps the content's message as the drag title.
  EXPECT_FALSE(Liste.Edition().ListeChoixSurRequeteSuppression());
  EXPECT_EQ(Liste.Edition().ListeChoixDragTitle(0), u"deux lignes");
  // The Delete key needs option 0x800; F2 needs 0x80; both still reach the content.
  uint16_t t = 0x2E;
  Journal.clear();
  Liste.Edition().ListeChoixKeyDown(t, {});
  EXPECT_TRUE(Journal.empty());
  EXPECT_EQ(Contenu.DerniereTouche, 0x2E);
  t = 0x71;
  Liste.Edition().ListeChoixKeyDown(t, {});
  EXPECT_TRUE(Journal.empty());
  EXPECT_EQ(Contenu.DerniereTouche, 0x71);
}

TEST_F(EditionSelec, DeplacementsParFlechesEtParDrop) {
  Charger(olsColonneCoche | olsBoutonsFleches | olsDragDrop);
  ASSERT_TRUE(Liste.EstModeMixte());
  Contenu.Initiaux = {{2, cEtatCoche}};
  Liste.InverserCoche(2, 0);  // explicitly unchecked
  Liste.RangsPanneau = {3};   // line 2 selected
  bool LSuivante = false, LPrecedente = false;
  Liste.Edition().EtatBoutonsFleches(LSuivante, LPrecedente);
  EXPECT_FALSE(LSuivante);  // the content refuses a drop on line 3
  EXPECT_TRUE(LPrecedente);
  Journal.clear();
  Conteneur.Journal.clear();
  Liste.Edition().BoutonFlecheClick(-1);
  // The explicit uncheck follows the line to its new place, which is selected.
  EXPECT_EQ(Vecteur(Liste.Decoches()), std::vector<int32_t>{1});
  EXPECT_EQ(Liste.RangsPanneau, std::vector<int32_t>{2});
  EXPECT_EQ(Journal, (std::vector<std::string>{"deplacer 2 1", "charger conserver"}));
  EXPECT_EQ(Conteneur.Journal.back(), "modification 3 *");
  // Reordering by drag: every drag allowed, the insertion line above or below.
  EXPECT_TRUE(Liste.Edition().ListeChoixDragCreate({}, 0));
  int32_t LLook = 0, LLigne = 0;
  EXPECT_TRUE(Liste.Edition().ListeChoixDragInfos(nullptr, dsDragMove, 4, 1, LLook, LLigne));
  EXPECT_EQ(LLook, 1);
  EXPECT_EQ(LLigne, 2);
  EXPECT_FALSE(Liste.Edition().ListeChoixDragInfos(nullptr, dsDragMove, 1, 3, LLook, LLigne));
  EXPECT_EQ(LLigne, 1);
  Journal.clear();
  Conteneur.Journal.clear();
  Liste.Edition().ListeChoixOnDropInfos(nullptr, dtiExchangePos, 1, 4);
  EXPECT_EQ(Vecteur(Liste.Decoches()), std::vector<int32_t>{4});
  EXPECT_EQ(Journal, (std::vector<std::string>{"deplacer 1 4", "charger conserver"}));
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"fin edition", "selection", "modification 3 *"}));
  // The release after a drop has nothing left to end; a drag dropped outside ends its edit on the release.
  Conteneur.Journal.clear();
  Liste.Edition().ListeChoixMouseUp();
  EXPECT_TRUE(Conteneur.Journal.empty());
  EXPECT_TRUE(Liste.Edition().ListeChoixDragCreate({}, 0));
  Liste.Edition().ListeChoixOnDropInfos(nullptr, dtiOuterDrop, 0, 4);
  EXPECT_EQ(Conteneur.Journal, std::vector<std::string>{"edition"});
  Liste.Edition().ListeChoixMouseUp();
  Liste.Edition().ListeChoixMouseUp();
  EXPECT_EQ(Conteneur.Journal, (std::vector<std::string>{"edition", "fin edition"}));
}

// Selecting lines by program in mixed mode tells the container even when check changes are not told.
TEST_F(EditionSelec, SelectionnerLignesPrevientLeConteneur) {
  Charger(olsColonneCoche | olsBoutonCrayon | olsSansNotificationCoches);
  ASSERT_TRUE(Liste.EstModeMixte());
  Liste.SelectionnerLignes({2, 4});
  EXPECT_EQ(Liste.RangsPanneau, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(Conteneur.Journal, std::vector<std::string>{"selection"});
  EXPECT_TRUE(Liste.Edition().CrayonActif());
  // Outside mixed mode the panel's rows are the checks: nothing is selected this way.
  Charger(olsColonneCoche);
  Liste.RangsPanneau.clear();
  Liste.SelectionnerLignes({2});
  EXPECT_TRUE(Liste.RangsPanneau.empty());
  EXPECT_TRUE(Conteneur.Journal.empty());
}

TEST_F(EditionSelec, SourisEtMenuContextuel) {
  Charger(olsColonneCoche);
  // A right click never toggles; it reaches the screen's handler.
  std::vector<std::pair<int32_t, int32_t>> LDroits;
  Liste.Edition().SurClicDroitCellule = [&](TNoyauListeSelec&, int32_t l, int32_t c) { LDroits.emplace_back(l, c); };
  Liste.Edition().ClicCellule(mbRight, {}, 1, -1, 0, TPoint());
  EXPECT_TRUE(Liste.GetLignesCochees().empty());
  EXPECT_EQ(LDroits, (std::vector<std::pair<int32_t, int32_t>>{{1, -1}}));
  // Left clicks: the check column, a data column (a plain check list toggles), a Shift range, the header.
  Liste.Edition().ClicCellule(mbLeft, {}, 1, -1, 0, TPoint());
  Liste.Edition().ClicCellule(mbLeft, {}, 2, 0, 0, TPoint());
  EXPECT_EQ(Liste.GetLignesCochees(), (std::vector<int32_t>{1, 2}));
  Liste.Edition().ClicCellule(mbLeft, TShiftState{TShiftStateItem::ssShift}, 4, -1, 0, TPoint());
  EXPECT_EQ(Liste.GetLignesCochees(), (std::vector<int32_t>{1, 2, 3, 4}));
  Liste.Edition().ClicCellule(mbLeft, {}, -1, -1, -1, TPoint());
  EXPECT_EQ(Liste.GetLignesCochees(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // A line the content does not let select stays.
  Contenu.NonSelectionnables = {0};
  Liste.Edition().ClicCellule(mbLeft, {}, 0, -1, 0, TPoint());
  EXPECT_EQ(Liste.GetEtatCoche(0), cEtatCoche);
  // The context menu's procedure gets the selected lines.
  std::vector<int32_t> LMenu;
  Liste.SetPopupMenuProc([&](TKVPopupMenu*, TNoyauListeSelec&, const std::vector<int32_t>& s) { LMenu = s; });
  Liste.Edition().MenuContextuel(nullptr);
  EXPECT_EQ(LMenu, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// A double click validates a check list only when its first click checked the first line of an
// unchanged list, in time; the container hears the validation once.
TEST_F(EditionSelec, DoubleClicQuiValideUneListeACocher) {
  const TShiftState LDouble{TShiftStateItem::ssDouble};
  struct Cas {
    const char* Nom;
    uint32_t Options;
    bool DejaModifiee;  // a line was checked before the double click's first click
    int64_t Delai;
    int32_t Colonne;  // where the double click lands (1: a modifiable column)
    bool Valide;
  };
  const Cas LCas[] = {
      {"premiere coche puis double clic", olsColonneCoche, false, 500, -1, true},
      {"sur une colonne de donnees", olsColonneCoche, false, 500, 0, true},
      {"liste deja modifiee", olsColonneCoche, true, 500, -1, false},
      {"trop tard", olsColonneCoche, false, -1, -1, false},
      {"sans notification des coches", olsColonneCoche | olsSansNotificationCoches, false, 500, -1, false},
      {"colonne modifiable edite au lieu de valider", olsColonneCoche | olsColonnesModifiables, false, 500, 1, false},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    Charger(c.Options);
    Liste.Delai = c.Delai;
    if (c.DejaModifiee) Liste.Edition().ClicCellule(mbLeft, {}, 3, -1, 0, TPoint());
    Conteneur.Journal.clear();
    Liste.Edition().ClicCellule(mbLeft, {}, 2, c.Colonne, 0, TPoint());
    if (c.Colonne != 1 && !c.DejaModifiee) {
      EXPECT_EQ(Vecteur(Liste.Coches()), std::vector<int32_t>{2});
    }
    Liste.Edition().ClicCellule(mbLeft, LDouble, 2, c.Colonne, 0, TPoint());
    const bool LValidee =
        std::find(Conteneur.Journal.begin(), Conteneur.Journal.end(), "validation 0") != Conteneur.Journal.end();
    EXPECT_EQ(LValidee, c.Valide);
    // The click's time is spent: another double click does not validate again.
    Conteneur.Journal.clear();
    Liste.Edition().ClicCellule(mbLeft, LDouble, 2, c.Colonne, 0, TPoint());
    EXPECT_EQ(std::count(Conteneur.Journal.begin(), Conteneur.Journal.end(), "validation 0"), 0);
    Liste.LibererContenu();
  }
}

// Without the check column a double click validates the selected line, unless an edit took it,
// a modifier key is down, or the last edit moved on to the next line.
TEST_F(EditionSelec, DoubleClicQuiValideUneListeSansCoche) {
  const TShiftState LDouble{TShiftStateItem::ssDouble};
  auto Valide = [&](int32_t ALigne, TShiftState AShift) {
    Conteneur.Journal.clear();
    Liste.Edition().ClicCellule(mbLeft, AShift, ALigne, 0, 0, TPoint());
    return std::count(Conteneur.Journal.begin(), Conteneur.Journal.end(), "validation 0") == 1;
  };
  Charger(olsColonnesModifiables);
  Liste.RangsPanneau = {3};
  Liste.ListeChoixSurSelection();
  ASSERT_EQ(Vecteur(Liste.Coches()), std::vector<int32_t>{2});
  EXPECT_FALSE(Valide(1, LDouble));  // not the selected line
  EXPECT_FALSE(Valide(2, TShiftState{TShiftStateItem::ssDouble, TShiftStateItem::ssCtrl}));
  EXPECT_FALSE(Valide(2, TShiftState{TShiftStateItem::ssDouble, TShiftStateItem::ssShift}));
  // The double click's first click started an edit: the double click is the edit's.
  int32_t l = 2;
  Liste.Edition().EditerCellule(l, 1, TRect(), true);
  EXPECT_FALSE(Valide(2, LDouble));
  // On a modifiable column (option 0x40) the double click edits.
  Liste.Courante = 1;
  EXPECT_FALSE(Valide(2, LDouble));
  Liste.Courante = 0;
  Liste.Edition().SetDoubleClicBloque(true);
  EXPECT_FALSE(Valide(2, LDouble));
  Liste.Edition().SetDoubleClicBloque(false);
  EXPECT_TRUE(Valide(2, LDouble));
}

}  // namespace
