// The in-cell editors and the grid's editing walks: the key table, the next
// cell after each key, text, number and duration entries ended by a key, a
// click elsewhere or from outside, their messages, and the walks over data
// rows and along the creation line. The editors run their own loop: the tests
// act from inside it (DansLaBoucle), as a user would.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "EvenementsGrille.h"
#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "base/MessageSimple.h"
#include "base/Times.h"
#include "controls/ControlesStandard.h"
#include "controls/Fiche.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// A key into the running editor (with its text for a character).
void ToucheEditeur(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier, const QString& ATexte = {}) {
  TCustomEdit* E = EditeurCelluleEnCours();
  ASSERT_NE(E, nullptr);
  ToucheGrille(E->LigneQt(), AKey, AMods, ATexte);
}
void TaperEditeur(const char16_t* ATexte) {
  TCustomEdit* E = EditeurCelluleEnCours();
  ASSERT_NE(E, nullptr);
  TaperGrille(E->LigneQt(), ATexte);
}

TShiftState Etat(bool AShift, bool ACtrl) {
  TShiftState s;
  if (AShift) s.Include(TShiftStateItem::ssShift);
  if (ACtrl) s.Include(TShiftStateItem::ssCtrl);
  return s;
}

struct CasValidation {
  uint16_t Touche;
  bool Shift, Ctrl, Debut, Fin;
  bool Valide;
  TypeToucheDeValidation Attendue;
};

TEST(ToucheDeValidation, TableDesTouches) {
  const std::vector<CasValidation> LCas = {
      {VK_TAB, false, false, false, false, true, tvTabulationAvant},
      {VK_TAB, true, false, false, false, true, tvTabulationArriere},
      {VK_RETURN, false, false, false, false, true, tvRetour},
      {VK_RETURN, true, false, false, false, false, tvAucune},
      {VK_PRIOR, false, false, false, false, true, tvPageHaut},
      {VK_NEXT, true, false, false, false, true, tvPageBas},
      {VK_END, false, false, false, true, false, tvAucune},
      {VK_END, false, true, false, false, true, tvFin},
      {VK_HOME, false, true, false, false, true, tvDebut},
      {VK_HOME, false, false, true, false, false, tvAucune},
      {VK_LEFT, false, false, false, false, false, tvAucune},
      {VK_LEFT, false, false, true, false, true, tvFlecheGauche},
      {VK_LEFT, false, true, false, false, true, tvFlecheGauche},
      {VK_UP, false, false, false, false, true, tvFlecheHaut},
      {VK_UP, true, false, false, false, false, tvAucune},
      {VK_RIGHT, false, false, false, true, true, tvFlecheDroite},
      {VK_RIGHT, false, false, true, false, false, tvAucune},
      {VK_DOWN, false, false, false, false, true, tvFlecheBas},
      {VK_DOWN, true, false, false, false, false, tvAucune},
      {VK_SPACE, false, false, false, false, false, tvAucune},
  };
  const std::vector<uint16_t> LToutes = {VK_TAB,  VK_RETURN, VK_PRIOR, VK_NEXT,  VK_END,
                                         VK_HOME, VK_LEFT,   VK_UP,    VK_RIGHT, VK_DOWN};
  for (const CasValidation& c : LCas) {
    SCOPED_TRACE(c.Touche);
    TypeToucheDeValidation t = tvAucune;
    EXPECT_EQ(ToucheDeValidation(LToutes, c.Touche, Etat(c.Shift, c.Ctrl), c.Debut, c.Fin, t), c.Valide);
    EXPECT_EQ(t, c.Attendue);
  }
  TypeToucheDeValidation t = tvAucune;
  EXPECT_FALSE(FiltreRetour(VK_TAB, {}, false, false, t)) << "hors de la liste";
  EXPECT_TRUE(FiltreRetourTabulation(VK_TAB, Etat(true, false), false, false, t));
  EXPECT_EQ(t, tvTabulationArriere);
  for (uint16_t k : {VK_RETURN, VK_TAB, VK_RIGHT}) {
    t = tvAucune;
    EXPECT_TRUE(FiltreLigneCreation(k, k == VK_TAB ? Etat(true, false) : TShiftState(), false, true, t));
    EXPECT_EQ(t, tvRetour);
  }
}

// A panel recording the walks' end and answering the creation line's question.
class TPanneauEdition : public TPanneauEssai {
 public:
  int Terminees = 0, Creations = 0, PassesCreation = 1;
  void SurTerminerEdition() override { ++Terminees; }
  bool SurTerminerCreation() override { return ++Creations < PassesCreation; }
};

// A column whose edit procedure is a script: each call records the cell and pops its answer.
class TColonneEditable : public TInfoColonne {
 public:
  struct Reponse {
    TypeToucheDeValidation Touche;
    bool Continuer;
  };
  TColonneEditable(const String& ANom, bool AEditable, std::vector<std::string>* AJournal,
                   std::vector<Reponse>* AScript)
      : TInfoColonne(ANom, ANom, ANom, 50, u"", false, nullptr),
        FEditable(AEditable),
        FJournal(AJournal),
        FScript(AScript) {}
  bool EditableAvecProcedureEdition() override { return FEditable; }
  void AppliquerProcedureEdition(int32_t c, int32_t r, TypeToucheDeValidation& t, bool& k) override {
    FJournal->push_back(std::to_string(c) + "," + std::to_string(r));
    EXPECT_TRUE(GetGrille()->Edition().EstCelluleEditee(c, r));
    if (FScript->empty()) return;
    t = FScript->front().Touche;
    k = FScript->front().Continuer;
    FScript->erase(FScript->begin());
  }
  bool FEditable;

 private:
  std::vector<std::string>* FJournal;
  std::vector<Reponse>* FScript;
};

class GrilleEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 200);
    PreparerGrilleEdition(*FGrille, *FTable, 5, [this](const String& n, bool e) {
      return std::make_unique<TColonneEditable>(n, e, &FJournal, &FScript);
    });
  }
  void TearDown() override { DetruireGrille(FGrille); }
  void SetRQT(std::initializer_list<TRQTOption> AOptions) { FGrille->Tailles().SetRQTOptions(OptionsRQT(AOptions)); }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauEdition FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  std::vector<std::string> FJournal;
  std::vector<TColonneEditable::Reponse> FScript;
};

TEST_F(GrilleEdition, DecalagesApresLaToucheFinale) {
  const std::vector<std::pair<TypeToucheDeValidation, TListCoord>> LCas = {
      {tvRetour, {0, 1}},          {tvFlecheBas, {0, 1}},     {tvPageBas, {0, 1}},
      {tvTabulationAvant, {1, 0}}, {tvFin, {1, 0}},           {tvFlecheDroite, {1, 0}},
      {tvFlecheHaut, {0, -1}},     {tvPageHaut, {0, -1}},     {tvTabulationArriere, {-1, 0}},
      {tvDebut, {-1, 0}},          {tvFlecheGauche, {-1, 0}}, {tvAucune, {0, 0}},
  };
  for (const auto& [t, d] : LCas) {
    TListCoord r{9, 9};
    FGrille->Edition().DecalageSuiteEdition({1, 1}, t, r);
    EXPECT_EQ(r, d) << static_cast<int>(t);
  }
  SetRQT({AvecCreation});
  for (const auto& [t, d] : std::vector<std::pair<TypeToucheDeValidation, TListCoord>>{
           {tvRetour, {1, 0}}, {tvTabulationAvant, {1, 0}}, {tvFlecheBas, {0, 0}}, {tvTabulationArriere, {0, 0}}}) {
    TListCoord r{9, 9};
    FGrille->Edition().DecalageSuiteEdition({1, 0}, t, r);
    EXPECT_EQ(r, d) << static_cast<int>(t);
  }
}

TEST_F(GrilleEdition, MarcheSurLesLignesDeDonnees) {
  EXPECT_FALSE(FGrille->Edition().EditerCellules({0, 1})) << "sans AvecModification";
  SetRQT({AvecMultiSelec, AvecModification});
  // Tab right, Tab over the read-only column C, Return down, Shift+Tab back over C, then stop.
  FScript = {{tvTabulationAvant, true},
             {tvTabulationAvant, true},
             {tvRetour, true},
             {tvTabulationArriere, true},
             {tvRetour, false}};
  EXPECT_TRUE(FGrille->Edition().EditerCellules({0, 1}));
  EXPECT_EQ(FJournal, (std::vector<std::string>{"0,1", "1,1", "3,1", "3,2", "1,2"}));
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{2})) << "la ligne suivie est choisie";
  EXPECT_EQ(FPanneau.Terminees, 1);
  EXPECT_FALSE(FGrille->Edition().EstCelluleEditee(1, 2));
  EXPECT_EQ(FGrille->Edition().GetEtatSouris(), 0);
  // Down past the last row ends the walk; Tab past the last column too.
  FJournal.clear();
  FScript = {{tvRetour, true}};
  FGrille->Edition().EditerCellules({0, 5});
  EXPECT_EQ(FJournal, (std::vector<std::string>{"0,5"}));
  FJournal.clear();
  FScript = {{tvTabulationAvant, true}};
  FGrille->Edition().EditerCellules({3, 5});
  EXPECT_EQ(FJournal, (std::vector<std::string>{"3,5"}));
  // A hidden row is stepped over.
  FJournal.clear();
  FGrille->Tailles().SetRowHeights(3, 0);
  FScript = {{tvFlecheBas, true}, {tvAucune, false}};
  FGrille->Edition().EditerCellules({1, 2});
  EXPECT_EQ(FJournal, (std::vector<std::string>{"1,2", "1,4"}));
}

TEST_F(GrilleEdition, MarcheDeLaLigneDeCreation) {
  SetRQT({AvecCreation, AvecMultiSelec});
  ASSERT_EQ(FGrille->Tailles().GetFixedRows(), 1);
  FGrille->TablesColonnes().SetOrdreEditionCreation(4, 0);
  FGrille->TablesColonnes().SetOrdreEditionCreation(2, 1);
  FGrille->TablesColonnes().SetOrdreEditionCreation(3, 2);
  FGrille->TablesColonnes().SetOrdreEditionCreation(1, 3);
  // D, B, then C is read-only and skipped, then A; Return goes on along the line.
  FScript = std::vector<TColonneEditable::Reponse>(6, {tvRetour, true});
  FPanneau.PassesCreation = 2;
  FGrille->Edition().EditerLigneCreation(0);
  EXPECT_EQ(FJournal, (std::vector<std::string>{"3,0", "1,0", "0,0", "3,0", "1,0", "0,0"}));
  EXPECT_EQ(FPanneau.Creations, 2);
  EXPECT_EQ(FPanneau.Terminees, 1);
  EXPECT_EQ(FGrille->Edition().GetEtatSouris(), 0);
}

// Messages of the entries, recorded instead of shown.
class EditeursEnCellule : public GrilleEdition {
 protected:
  std::vector<String> FMessages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& m, const String& t, int32_t, uint32_t) {
                                      FMessages.push_back(t.empty() ? m : t + u": " + m);
                                      return 1;
                                    },
                                    nullptr};
};

TEST_F(EditeursEnCellule, TexteValideParEntreeOuParClicAilleurs) {
  TypeToucheDeValidation t = tvAucune;
  String s = u"abc";
  DansLaBoucle([] {
    TaperEditeur(u"xy");
    ToucheEditeur(Qt::Key_Tab);
  });
  ASSERT_TRUE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, false, FiltreRetourTabulation, t, s));
  EXPECT_EQ(s, u"xy");
  EXPECT_EQ(t, tvTabulationAvant);
  EXPECT_EQ(EditeurCelluleEnCours(), nullptr);
  EXPECT_FALSE(TSingletonGestionSaisies::FiltreInstalle()) << "l'enregistrement est rendu";
  // Unchanged and ended by a click elsewhere: cancelled; by Return: validated.
  DansLaBoucle([this] { ClicGrille(FGrille, Centre(FGrille, 3, 4)); });
  EXPECT_FALSE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, false, nullptr, t, s));
  DansLaBoucle([] { ToucheEditeur(Qt::Key_Return); });
  EXPECT_TRUE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, false, nullptr, t, s));
  // Changed and ended by a click elsewhere: validated.
  DansLaBoucle([this] {
    TaperEditeur(u"z");
    ClicGrille(FGrille, Centre(FGrille, 3, 4));
  });
  EXPECT_TRUE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, false, nullptr, t, s));
  EXPECT_EQ(s, u"z");
  // Shift+Return does not validate; Escape cancels.
  DansLaBoucle([] {
    ToucheEditeur(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
    ToucheEditeur(Qt::Key_Escape);
  });
  EXPECT_FALSE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, false, nullptr, t, s));
  EXPECT_EQ(s, u"z");
}

TEST_F(EditeursEnCellule, TexteVideInterditEtFinDemandeeDuDehors) {
  TypeToucheDeValidation t = tvAucune;
  String s = u"abc";
  DansLaBoucle([] {
    ToucheEditeur(Qt::Key_Delete);
    ToucheEditeur(Qt::Key_Return);  // empty and refused: the entry goes on
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
  });
  EXPECT_FALSE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, true, nullptr, t, s)) << "vide: annule";
  DansLaBoucle([] {
    TaperEditeur(u"q");
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
  });
  EXPECT_TRUE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, true, nullptr, t, s));
  EXPECT_EQ(s, u"q");
  // The grid going away ends the input without a crash.
  DansLaBoucle([this] {
    TOrvikListe* g = FGrille;
    FGrille = nullptr;
    delete g;
  });
  EXPECT_FALSE(SaisirTexteDansCellule(FGrille, 1, 2, 20, true, false, nullptr, t, s));
  FGrille = Creer<TOrvikListe>(&FPanneau);
}

TEST_F(EditeursEnCellule, EntierHorsBornesEtFiltreDeCaracteres) {
  TypeToucheDeValidation t = tvAucune;
  int32_t v = 7;
  const TRect R = FGrille->CellRect(1, 2);
  DansLaBoucle([] {
    TaperEditeur(u"150");
    ToucheEditeur(Qt::Key_Return);
    DansLaBoucle([] {
      EXPECT_EQ(EditeurCelluleEnCours()->GetText(), u"7") << "le texte de depart revient";
      EXPECT_EQ(EditeurCelluleEnCours()->GetSelLength(), 1);
      TaperEditeur(u"42");
      ToucheEditeur(Qt::Key_Return);
    });
  });
  ASSERT_TRUE(SaisirEntier(FGrille, R, false, 0, 100, true, false, nullptr, t, v, false, String(), true));
  EXPECT_EQ(v, 42);
  EXPECT_EQ(FMessages, (std::vector<String>{u"Saisie incorrecte: Le nombre saisi doit être compris entre 0 et 100."}));
  // Out of limits and ended from outside: dropped silently; AMin = AMax: no limits.
  FMessages.clear();
  DansLaBoucle([] {
    TaperEditeur(u"500");
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
  });
  EXPECT_FALSE(SaisirEntier(FGrille, R, false, 0, 100, true, false, nullptr, t, v, false, String(), true));
  DansLaBoucle([] {
    TaperEditeur(u"500");
    ToucheEditeur(Qt::Key_Return);
  });
  EXPECT_TRUE(SaisirEntier(FGrille, R, false, 3, 3, true, false, nullptr, t, v, false, String(), true));
  EXPECT_EQ(v, 500);
  EXPECT_TRUE(FMessages.empty());
  // A character filter that refuses digits and upper-cases the rest.
  String s;
  DansLaBoucle([] {
    TaperEditeur(u"a1b");
    ToucheEditeur(Qt::Key_Return);
  });
  ASSERT_TRUE(SaisirTexteDansCellule(FGrille, 1, 2, 20, false, false, nullptr, t, s, [](char16_t& c) {
    if (c >= u'0' && c <= u'9')
      c = 0;
    else
      c = static_cast<char16_t>(std::toupper(c));
  }));
  EXPECT_EQ(s, u"AB");
}

TEST_F(EditeursEnCellule, DureesEtHeures) {
  TypeToucheDeValidation t = tvAucune;
  const TRect R = FGrille->CellRect(1, 2);
  double d = 90.0 / 1440;
  DansLaBoucle([] {
    EXPECT_EQ(EditeurCelluleEnCours()->GetText(), u"3,00") << "en sequences de 30 minutes";
    TaperEditeur(u"4");
    ToucheEditeur(Qt::Key_Tab);
  });
  ASSERT_TRUE(SaisirDuree(FGrille, R, 0, 1, 30.0 / 1440, t, d, TypeOptionsSaisieDuree{SD_EnSequence}));
  EXPECT_NEAR(d * 1440, 120, 1e-6);
  EXPECT_EQ(t, tvTabulationAvant);
  // A wrong text: the message, the start text back, then a good one.
  d = 0;
  DansLaBoucle([] {
    TaperEditeur(u"zz");
    ToucheEditeur(Qt::Key_Return);
    DansLaBoucle([] {
      TaperEditeur(u"1h30");
      ToucheEditeur(Qt::Key_Return);
    });
  });
  ASSERT_TRUE(SaisirDuree(FGrille, R, 0, 30000, 0, t, d, {}));
  EXPECT_NEAR(d * 1440, 90, 1e-6);
  EXPECT_EQ(FMessages, (std::vector<String>{u"La valeur saisie n'a pas le format attendu"}));
  // A time of day cancelled keeps the time and still gives its text.
  double h = 0.5;
  String LTexte;
  DansLaBoucle([] { ToucheEditeur(Qt::Key_Escape); });
  EXPECT_FALSE(SaisirHeure(FGrille, R, t, h, LTexte));
  EXPECT_EQ(h, 0.5);
  EXPECT_FALSE(LTexte.empty());
  TChampsSaisieDuree LHeure(nullptr, 0, 1, 0, TypeOptionsSaisieDuree{SD_TraitementHeure});
  EXPECT_EQ(LHeure.MessageErreur(TSaisieHoraire::esDureeHorsLimite).rfind(u"L'heure doit être comprise entre", 0), 0U);
}

// A time over an edit façade: typed in its text rectangle; the form around it stops previewing
// keys for the entry and gets its setting back after.
TEST_F(EditeursEnCellule, HeureDansUnControleSansApercuDesTouches) {
  std::unique_ptr<TKVCustomForm> LFiche(Creer<TKVCustomForm>(nullptr));
  LFiche->SetBounds(0, 0, 300, 120);
  auto* LFacade = Creer<TKVPanelEdit>(LFiche.get());
  LFacade->SetParent(LFiche.get());
  LFacade->SetBounds(10, 10, 120, 20);
  LFiche->show();
  LFiche->SetKeyPreview(true);
  TypeToucheDeValidation t = tvAucune;
  double h = 0.25;
  String LTexte = u"avant";
  bool LApercuPendant = true;
  DansLaBoucle([&] {
    LApercuPendant = LFiche->GetKeyPreview();
    EXPECT_EQ(EditeurCelluleEnCours()->parentWidget(), LFacade);
    TaperEditeur(u"10:30");
    ToucheEditeur(Qt::Key_Return);
  });
  ASSERT_TRUE(SaisirHeureDansControle(LFacade, t, h, LTexte));
  EXPECT_FALSE(LApercuPendant);
  EXPECT_TRUE(LFiche->GetKeyPreview());
  EXPECT_NEAR(h * 1440, 630, 1e-6);
  EXPECT_EQ(LTexte, TCustomTime::FormatHeure(h));
  EXPECT_EQ(t, tvRetour);
  // A control that is not an edit façade: nothing opens, the text is emptied.
  LTexte = u"avant";
  EXPECT_FALSE(SaisirHeureDansControle(LFiche.get(), t, h, LTexte));
  EXPECT_TRUE(LTexte.empty());
}

}  // namespace
