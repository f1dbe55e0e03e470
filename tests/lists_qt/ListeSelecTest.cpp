// The selection list in its frame, under offscreen Qt: binding a content,
// the grid's fixed rows and columns, the layout, clicks on checks, the width
// distribution on resize, the sort cursors and the column persistence.
#include "lists_qt/ListeSelec.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ApplicationQtTest.h"
#include "EchelleEcranTest.h"
#include "SupportListeSelec.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/PetitsUtilitaires.h"
#include "base/Ressources.h"
#include "base/SortieDePortee.h"
#include "base/TexteHtml.h"
#include "controls/ComboBox.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "drawing/CacheImages.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/RessourcesGraphiques.h"
#include "grid_qt/InfosLibelle.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

ORVIK_APPLICATION_QT_TEST(QApplication)

using namespace liste_selec_essai;

namespace {

// A content of named lines that records the order of the list's questions.
class TContenuNomme : public TContenuEssai {
 public:
  void GetInterfaceur(TRef<IInterfaceurListe>& s) override {
    Journal.push_back("interfaceur");
    s = nullptr;
  }
  void Attacher(TNoyauListeSelec&) override { Journal.push_back("attacher"); }
  void Trier(TNoyauListeSelec&, int32_t p, int32_t s) override {
    Journal.push_back("trier " + std::to_string(p) + " " + std::to_string(s));
  }
  void ApresInitialiserAffichage(TNoyauListeSelec&) override { Journal.push_back("apres"); }
  void AvantRegroupement(TNoyauListeSelec&) override { Journal.push_back("regroupement"); }
  void SurBoutonDeploiement(TNoyauListeSelec&, bool e) override {
    Journal.push_back(std::string("deploiement ") + (e ? "1" : "0"));
  }
  void GetTitre(String& t, TNoyauListeSelec&, int32_t c, int32_t) override { t = c == 0 ? u"Nom"_s : u"Valeur"_s; }
  bool Supprimer(TNoyauListeSelec&, const std::vector<int32_t>& s) override {
    Journal.push_back("supprimer " + std::to_string(s.size()));
    return false;
  }
  // The line whose hint is forced, the line whose cells are HTML (-1: none).
  int32_t LigneHintForce = -1, LigneHtml = -1;
  void GetHintCellule(String& t, TNoyauListeSelec& l, int32_t c, int32_t n, bool& f) override {
    TContenuEssai::GetHintCellule(t, l, c, n, f);
    f = n == LigneHintForce;
  }
  bool GetOptionsCellule(TNoyauListeSelec&, int32_t, int32_t n, TypeOptionsAffichageCellule& o) override {
    if (n == LigneHtml) o.AfficherHtml(false);
    return true;
  }
};

class TConteneurTaille : public TConteneurEssai {
 public:
  int32_t Largeur = -1, Hauteur = -1;
  void AjusterTaille(IListeSelec*, int32_t w, int32_t h) override {
    Largeur = w;
    Hauteur = h;
  }
};

class ListeSelecFenetre : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
    FContenu->Textes = {u"Alpha"_s, u"Beta"_s, u"Gamma"_s, u"Delta"_s, u"Epsilon"_s};
    FContenu->Nombre = 5;
  }
  void TearDown() override { delete FListe; }
  TListeSelec& Liste(IContainerListeSelec* AConteneur = nullptr) {
    if (FListe == nullptr) FListe = Creer<TListeSelec>(nullptr, AConteneur);
    return *FListe;
  }
  // A press of the left button on the grid at a point of cell (col, row).
  void Cliquer(int32_t ACol, int32_t ARow, bool AShift = false) {
    TOrvikListe& g = *FListe->Grille();
    const TRect r = g.CellRect(ACol, ARow);
    const QPointF p(r.Left + 3, r.Top + 3);
    QMouseEvent e(QEvent::MouseButtonPress, p, g.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                  AShift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TRef<TContenuNomme> FContenu = NouveauRef<TContenuNomme>();
  TListeSelec* FListe = nullptr;
};

TEST_F(ListeSelecFenetre, SetContenuInterrogeLeContenuDansLOrdre) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0, 1}, {20, -40});
  l.DefinirLignesTitre({1.0});
  l.Colonnes().SetColonnesTri(0, -1);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  EXPECT_EQ(FContenu->Journal,
            (std::vector<std::string>{"interfaceur", "attacher", "trier 0 -1", "charger", "trier 0 -1", "apres"}));
  TOrvikListe& g = *l.Grille();
  EXPECT_TRUE(l.AffichageInitialise());
  EXPECT_EQ(g.Tailles().GetFixedCols(), 1);
  EXPECT_EQ(g.Tailles().GetFixedRows(), 1);
  EXPECT_EQ(g.Tailles().GetRowCount(), 6);
  EXPECT_EQ(g.TablesColonnes().GetNomColonneAffichee(1), u"Check");
  EXPECT_EQ(g.TablesColonnes().GetNomColonneAffichee(2), u"TListeSelec_0");
  EXPECT_TRUE(g.Tailles().GetColonneCoche());
  EXPECT_EQ(l.Colonnes().ColonneContenuDeRang(2), 1);
  // A plain check list keeps no selection.
  EXPECT_TRUE(l.AvecOption(olsSansSelection));
  // Taken back: the list holds no content.
  EXPECT_EQ(l.LibererContenu(), FContenu.Get());
  EXPECT_EQ(l.GetContenu(), nullptr);
  // A content that fails to load leaves the display as it was and answers false.
  TRef<TContenuNomme> LAutre = NouveauRef<TContenuNomme>();
  LAutre->EchecChargement = true;
  EXPECT_FALSE(l.SetContenu(LAutre.Get(), olsColonneCoche));
  EXPECT_FALSE(l.AffichageInitialise());
}

TEST_F(ListeSelecFenetre, LigneNouveauEtLignesTitre) {
  struct TCas {
    const char* Nom;
    uint32_t Options;
    std::vector<double> Titres;
    int32_t LignesFixes;
    bool LigneMoinsUnEstNouveau;
  };
  const TCas LCas[] = {
      {"sans ligne nouveau", 0, {1.0}, 1, false},
      {"avec ligne nouveau", olsLigneNouveau, {1.0}, 2, true},
      {"deux titres et ligne nouveau", olsLigneNouveau, {1.0, 0.0}, 3, true},
  };
  for (const TCas& c : LCas) {
    TListeSelec* l = Creer<TListeSelec>(nullptr, nullptr);
    l->DefinirLignesTitre(c.Titres);
    ASSERT_TRUE(l->SetContenu(FContenu.Get(), c.Options)) << c.Nom;
    EXPECT_EQ(l->Grille()->Tailles().GetFixedRows(), c.LignesFixes) << c.Nom;
    EXPECT_EQ(l->Grille()->Tailles().GetRowCount(), c.LignesFixes + 5) << c.Nom;
    EXPECT_EQ(l->EstLigneNouveau(-1), c.LigneMoinsUnEstNouveau) << c.Nom;
    EXPECT_EQ(l->LigneVersLigneGrille(-1), c.LignesFixes - 1) << c.Nom;
    delete l;
  }
  // Ratios: 0 keeps the default height, 2 doubles it.
  TListeSelec& l = Liste();
  l.DefinirLignesTitre({2.0, 0.0});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
  const int32_t h = l.Grille()->Tailles().GetDefaultRowHeight();
  EXPECT_EQ(l.Grille()->Tailles().GetRowHeights(0), 2 * h);
  EXPECT_EQ(l.Grille()->Tailles().GetRowHeights(1), h);
  // The grid's walk over the new-item line makes one line; the list starts the next one itself (0x20000).
  EXPECT_FALSE(l.ListeChoix().Proprietaire().SurTerminerCreation());
}

TEST_F(ListeSelecFenetre, Disposition) {
  TConteneurTaille LConteneur;
  {
    TListeSelec& l = Liste(&LConteneur);
    l.DefinirColonnes({0}, {-100});
    l.DefinirLignesTitre({1.0});
    ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
    // The container receives the sizes: the fixed width and one title and five rows, in the panel's
    // frame line and horizontal bar.
    const int32_t LLigne = l.Grille()->Tailles().GetDefaultRowHeight() + l.Grille()->Tailles().GetListLineWidth();
    EXPECT_EQ(LConteneur.Largeur, l.GetLargeurOptimale());
    EXPECT_EQ(LConteneur.Hauteur, 6 * LLigne + 1 + l.ListeChoix().GetHauteurAscenseurH());
  }
  delete FListe;
  FListe = nullptr;
  TListeSelec& l = Liste();
  l.DefinirColonnes({0}, {-100});
  l.SetLargeurMax(80);
  l.SetBounds(0, 0, 300, 50);
  l.SetAlign(alLeft);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
  EXPECT_EQ(l.GetWidth(), 80);
  l.SetAlign(alNone);
  l.MajDisposition(0);
  EXPECT_EQ(l.GetWidth(), 80);
  EXPECT_EQ(l.GetHeight(), l.GetHauteurOptimale());
  // However small, at least two visible lines.
  l.SetBounds(0, 0, 80, 3);
  l.CalculerNombreLignesVisibles();
  EXPECT_EQ(l.GetNombreLignesVisees(), 2);
}

TEST_F(ListeSelecFenetre, ClicsSurLesCoches) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0}, {20});
  l.DefinirLignesTitre({1.0});
  l.SetBounds(0, 0, 300, 200);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  Cliquer(0, 2);  // line 1
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{1}));
  Cliquer(0, 4, true);  // Shift: lines 2 and 3 take the anchor's state
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{1, 2, 3}));
  Cliquer(1, 5);  // a plain check list: a click anywhere on the line toggles it
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{1, 2, 3, 4}));
  Cliquer(0, 0);  // the header: some checked, so all
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  Cliquer(0, 0);  // all checked: none (none is locked)
  EXPECT_TRUE(l.GetLignesCochees().empty());
  EXPECT_GT(l.NombreRepeints(), 0);
}

TEST_F(ListeSelecFenetre, LargeursRepartiesAuRedimensionnement) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0, 1, 2}, {10, -50, 30});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
  // The fixed part: 3 lines, the panel's vertical bar and 3.
  const int32_t LBarre = l.ListeChoix().GetLargeurAscenseurV();
  l.SetBounds(0, 0, 450 + LBarre + 3 + 3, 200);
  l.show();
  l.RepartirLargeurs(l.GetWidth(), false, 0);
  TOrvikListe& g = *l.Grille();
  // The width - fixed part - 50 = 400 for the weights 1 and 3.
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_0"_s), 100);
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_1"_s), 50);
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_2"_s), 300);
  l.SetBounds(0, 0, 850 + LBarre + 3 + 3, 200);
  QApplication::processEvents();
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_0"_s), 200);
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_1"_s), 50);
  EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_2"_s), 600);
}

TEST_F(ListeSelecFenetre, TriParLesCurseurs) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0, 1, 2}, {10, 10, 10});
  l.Colonnes().SetColonnesTri(0, 1);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  // The panel's two cursors stand on the sort columns.
  TKVSkinListe& P = l.ListeChoix();
  EXPECT_EQ(P.Tris().GetNombreTris(), 2);
  EXPECT_EQ(P.Tris().GetCurseurTri(1)->GetNomColonne(), u"TListeSelec_0");
  EXPECT_EQ(P.Tris().GetCurseurTri(2)->GetNomColonne(), u"TListeSelec_1");
  FContenu->Journal.clear();
  // The user puts the first cursor on the third column.
  P.Tris().GetCurseurTri(1)->SetNomColonne(u"TListeSelec_2"_s);
  EXPECT_EQ(l.Colonnes().GetTriPrimaire(), 2);
  EXPECT_EQ(l.Colonnes().GetTriSecondaire(), 1);
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"trier 2 1", "charger conserver"}));
  // No sort on the check column nor on a column sent back to the first one.
  EXPECT_FALSE(l.ListeChoixSurAutoriserTri(u"Check"_s, TPoint()));
  l.Colonnes().ColonnesTriVersPremiere.Add(1);
  EXPECT_FALSE(l.ListeChoixSurAutoriserTri(u"TListeSelec_1"_s, TPoint()));
  EXPECT_TRUE(l.ListeChoixSurAutoriserTri(u"TListeSelec_2"_s, TPoint()));
  // The screen swaps the two sort columns: the cursors follow.
  l.Colonnes().SetColonnesTri(1, 2);
  l.AppliquerColonnesTri();
  EXPECT_EQ(P.Tris().GetCurseurTri(1)->GetNomColonne(), u"TListeSelec_1");
  EXPECT_EQ(P.Tris().GetCurseurTri(2)->GetNomColonne(), u"TListeSelec_2");
  l.Colonnes().SetColonnesTri(2, 1);
  l.AppliquerColonnesTri();
  EXPECT_EQ(P.Tris().GetCurseurTri(1)->GetNomColonne(), u"TListeSelec_2");
  EXPECT_EQ(P.Tris().GetCurseurTri(2)->GetNomColonne(), u"TListeSelec_1");
  // One sort column, one cursor; none without sort.
  l.Colonnes().SetColonnesTri(0, -1);
  l.AppliquerColonnesTri();
  EXPECT_EQ(P.Tris().GetNombreTris(), 1);
  l.Colonnes().SetColonnesTri(-1, -1);
  l.AppliquerColonnesTri();
  EXPECT_EQ(P.Tris().GetNombreTris(), 0);
}

TEST_F(ListeSelecFenetre, PersistanceDesColonnes) {
  // A round trip through the panel's store: order, hidden columns, widths and the two sorts.
  TRef<TPersistanceColonnesMemoire> LMagasin = NouveauRef<TPersistanceColonnesMemoire>();
  const uint32_t LOptions = olsLargeursFixes | olsColonnesRedimensionnables;
  const auto Nouvelle = [&](const TypeEnsemble<int32_t>& AMasquees) -> TListeSelec& {
    delete FListe;
    FListe = nullptr;
    TListeSelec& l = Liste();
    l.AvecBoutonCle = true;
    l.SetPersistance(LMagasin);
    l.Colonnes().ColonnesMasqueesForcees = AMasquees;
    l.DefinirColonnes({0, 1, 2, 3}, {60, 60, 60, 60});
    l.Colonnes().SetColonnesTri(0, 1);
    return l;
  };
  {
    TListeSelec& l = Nouvelle({});
    l.Colonnes().SetColonnesTri(2, 0);
    ASSERT_TRUE(l.SetContenu(FContenu.Get(), LOptions));
    EXPECT_EQ(l.GetDrapeauxPersistance(), fpcOrdre | fpcLargeurs | fpcVisibilite | fpcTri);
    TOrvikListe& g = *l.Grille();
    EXPECT_EQ(g.TablesColonnes().GetLargeurColonne(u"TListeSelec_2"_s), 60);
    // The user moves column 3 first, sorts first on it, hides column 1 and widens column 2.
    g.TablesColonnes().DeplacerColonneParNom(u"TListeSelec_3"_s, 1);
    l.SurColonneDeplacee(3, 0);
    l.ListeChoix().Tris().GetCurseurTri(1)->SetNomColonne(u"TListeSelec_3"_s);
    EXPECT_EQ(l.Colonnes().GetTriPrimaire(), 3);
    EXPECT_EQ(l.Colonnes().GetTriSecondaire(), 0);
    g.TablesColonnes().SetColonneAffichee(u"TListeSelec_1"_s, false);
    g.TablesColonnes().SetLargeurColonne(u"TListeSelec_2"_s, 150);
    l.SauverColonnes();
  }
  std::map<String, TypeReglagesColonne>& LReglages = LMagasin->Colonnes();
  EXPECT_EQ(LReglages[u"TListeSelec_3"_s].Rang, 1);
  EXPECT_EQ(LReglages[u"TListeSelec_1"_s].Visible, false);
  EXPECT_EQ(LReglages[u"TListeSelec_3"_s].NumeroTri, 1);
  EXPECT_EQ(LReglages[u"TListeSelec_0"_s].NumeroTri, 2);
  {
    // A column the list forces hidden stays hidden, and stays shown in the store.
    TListeSelec& l = Nouvelle(TypeEnsemble<int32_t>{2});
    FContenu->Journal.clear();
    ASSERT_TRUE(l.SetContenu(FContenu.Get(), LOptions));
    EXPECT_EQ(l.Colonnes().ColonnesDefinies(), (std::vector<int32_t>{3, 0, 1, 2}));
    EXPECT_EQ(l.Colonnes().ColonnesAffichees(), (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(Vecteur(l.MasqueesForceesAffichees()), (std::vector<int32_t>{2}));
    l.SauverColonnes();
    EXPECT_EQ(LReglages[u"TListeSelec_2"_s].Visible, true);
    EXPECT_FALSE(l.Grille()->TablesColonnes().EstColonneAffichee(
        l.Grille()->TablesColonnes().GetNumeroColonne(u"TListeSelec_2"_s)));
  }
  TListeSelec& l = Nouvelle({});
  FContenu->Journal.clear();
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), LOptions));
  EXPECT_EQ(l.Colonnes().ColonnesDefinies(), (std::vector<int32_t>{3, 0, 1, 2}));
  EXPECT_EQ(l.Colonnes().ColonnesAffichees(), (std::vector<int32_t>{3, 0, 2}));
  EXPECT_EQ(l.Grille()->TablesColonnes().GetLargeurColonne(u"TListeSelec_2"_s), 150);
  EXPECT_EQ(l.Colonnes().LargeurCourante(2), 150);
  // The two sorts come back through the panel's cursors, and the content sorts on them.
  EXPECT_EQ(l.Colonnes().GetTriPrimaire(), 3);
  EXPECT_EQ(l.Colonnes().GetTriSecondaire(), 0);
  EXPECT_EQ(l.ListeChoix().Tris().GetNombreTris(), 2);
  EXPECT_EQ(l.ListeChoix().Tris().GetCurseurTri(1)->GetNomColonne(), u"TListeSelec_3");
  EXPECT_NE(std::find(FContenu->Journal.begin(), FContenu->Journal.end(), "trier 3 0"), FContenu->Journal.end());
}

TEST_F(ListeSelecFenetre, DrapeauxDePersistanceDuPanneau) {
  // What the panel stores follows the flags the list's options and buttons give.
  struct TCas {
    const char* Nom;
    bool Cle;
    uint32_t Options;
    bool Trie, Verrouillees;
    int32_t Drapeaux;
    bool Rang, Largeur, Visible, Tri, Niveaux;
  };
  const TCas LCas[] = {
      {"rien", false, 0, false, false, 0, false, false, false, false, false},
      {"tailles", false, olsColonnesRedimensionnables, false, false, 2, false, true, false, false, false},
      {"bouton cle", true, olsColonnesRedimensionnables, false, false, 7, true, true, true, false, false},
      {"trie", false, 0, true, false, 0x20, false, false, false, true, false},
      {"colonnes verrouillees", false, 0, false, true, 0xC0, false, false, false, false, true},
  };
  for (const TCas& c : LCas) {
    TRef<TPersistanceColonnesMemoire> LMagasin = NouveauRef<TPersistanceColonnesMemoire>();
    TListeSelec* l = Creer<TListeSelec>(nullptr, nullptr);
    const auto LFin = SurSortie([l] { delete l; });
    l->AvecBoutonCle = c.Cle;
    if (c.Verrouillees) l->Colonnes().ColonnesVerrouillees = {0};
    l->SetPersistance(LMagasin);
    l->DefinirColonnes({0, 1}, {10, 10});
    if (c.Trie) l->Colonnes().SetColonnesTri(0, -1);
    ASSERT_TRUE(l->SetContenu(FContenu.Get(), c.Options)) << c.Nom;
    EXPECT_EQ(l->GetDrapeauxPersistance(), c.Drapeaux) << c.Nom;
    l->SauverColonnes();
    const TypeReglagesColonne r = LMagasin->Colonnes()[u"TListeSelec_0"_s];
    EXPECT_EQ(r.Rang.has_value(), c.Rang) << c.Nom;
    EXPECT_EQ(r.Largeur.has_value(), c.Largeur) << c.Nom;
    EXPECT_EQ(r.Visible.has_value(), c.Visible) << c.Nom;
    EXPECT_EQ(r.NumeroTri.has_value(), c.Tri) << c.Nom;
    EXPECT_EQ(LMagasin->Niveaux().has_value(), c.Niveaux) << c.Nom;
    if (c.Verrouillees) {
      // Stored levels that differ: the panel takes the list's number, its current level capped to it.
      LMagasin->Niveaux() = std::pair<int32_t, int32_t>{5, 4};
      l->ChargerColonnes();
      EXPECT_EQ(l->ListeChoix().Tris().GetNombreNiveaux(), CNombreNiveauxSelec);
      EXPECT_EQ(l->ListeChoix().Tris().GetNiveauCourant(), CNombreNiveauxSelec);
    }
  }
}

TEST_F(ListeSelecFenetre, ColonnesDeplaceesEtRedimensionneesParLUtilisateur) {
  TRef<TPersistanceColonnesMemoire> LMagasin = NouveauRef<TPersistanceColonnesMemoire>();
  TListeSelec& l = Liste();
  l.AvecBoutonCle = true;
  l.SetPersistance(LMagasin);
  l.DefinirColonnes({0, 1, 2}, {10, -50, 30});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonnesRedimensionnables));
  int LModifiees = 0;
  l.SurColonnesModifiees = [&LModifiees](TListeSelec&) { ++LModifiees; };
  // The panel moved the third column first: the model follows and the settings are saved.
  l.Grille()->TablesColonnes().DeplacerColonneParNom(u"TListeSelec_2"_s, 1);
  l.SurColonneDeplacee(2, 0);
  EXPECT_EQ(l.Colonnes().ColonnesAffichees(), (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(LModifiees, 1);
  EXPECT_EQ(LMagasin->Colonnes()[u"TListeSelec_2"_s].Rang, 1);
  // The user sized the first shown column: the last one takes the rest of the width.
  l.SetBounds(0, 0, 405, 100);
  l.Grille()->TablesColonnes().SetLargeurColonne(u"TListeSelec_2"_s, 150);
  l.SurLargeursColonnesUtilisateur();
  EXPECT_EQ(l.Colonnes().LargeurCourante(2), 150);
  EXPECT_EQ(l.Colonnes().LargeurCourante(1), -50);
  EXPECT_EQ(l.Colonnes().LargeurCourante(0), 405 - l.GetLargeurFixe() - 150 - 50);
  EXPECT_EQ(LModifiees, 2);
  // Too little left: the last column keeps 20 pixels.
  l.Grille()->TablesColonnes().SetLargeurColonne(u"TListeSelec_2"_s, 400);
  l.SurLargeursColonnesUtilisateur();
  EXPECT_EQ(l.Colonnes().LargeurCourante(1), -50);
  EXPECT_EQ(l.Colonnes().LargeurCourante(2), 400);
  // Widths back to the declared ones.
  EXPECT_EQ(l.ListeChoixActionPersoColonne(true), 1);
  EXPECT_EQ(l.ListeChoixActionPersoColonne(false), 0);
  EXPECT_EQ(l.Colonnes().LargeurCourante(2), 30);
  EXPECT_EQ(l.Grille()->TablesColonnes().GetLargeurColonne(u"TListeSelec_1"_s), 50);
}

TEST_F(ListeSelecFenetre, RegroupementsEtPlacement) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0}, {-100});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
  const int32_t LSansTri = l.GetHauteurOptimale();
  std::vector<int32_t> LChoix;
  l.DefinirRegroupements({u"Aucun"_s, u"Par serveur"_s}, 1,
                         [&LChoix](TListeSelec&, int32_t i) { LChoix.push_back(i); });
  EXPECT_TRUE(l.AvecRegroupements());
  EXPECT_EQ(l.ComboBoxTri()->GetItemIndex(), 1);
  l.MajDisposition(0);
  EXPECT_TRUE(l.PanelTri()->GetVisible());
  EXPECT_EQ(l.GetHauteurOptimale(), LSansTri + l.PanelTri()->GetHeight());
  // A choice: the content hears of it first, then the screen, then the list lays out.
  l.ComboBoxTri()->SetItemIndex(0);
  l.ComboBoxTri()->OnChange(l.ComboBoxTri());
  EXPECT_EQ(LChoix, (std::vector<int32_t>{0}));
  EXPECT_EQ(FContenu->Journal.back(), "regroupement");
  // The caption moves the selector to its right.
  l.SetLibelleRegroupement(u"Classer selon :"_s);
  EXPECT_GT(l.ComboBoxTri()->GetLeft(), l.LabelPar()->GetLeft() + l.LabelPar()->GetWidth());
  // Placing it in a parent at a position; a minimal height grows the frame.
  TListeSelec* LHote = Creer<TListeSelec>(nullptr, nullptr);
  l.Placer(LHote, 7, 9);
  EXPECT_EQ(l.GetParent(), LHote);
  EXPECT_EQ(l.GetLeft(), 7);
  EXPECT_EQ(l.GetTop(), 9);
  l.SetHauteurMin(l.GetHeight() + 40);
  EXPECT_EQ(l.GetHeight(), l.GetHauteurMin());
  l.Placer(nullptr, 0, 0);
  delete LHote;
}

TEST_F(ListeSelecFenetre, Bulles) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0, 1}, {10, 10});
  l.DefinirLignesTitre({1.0});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  EXPECT_EQ(l.Cellules().ListeChoixSurAccederHint(1, 3), u"Gamma");  // grid row 3 is line 2
  EXPECT_FALSE(l.Cellules().ListeChoixSurForcerHint(3, l.Colonnes().GetNomColonne(0)));
  EXPECT_EQ(l.Cellules().ListeChoixSurAccederHint(2, 0), u"Valeur");  // a title row: the title
  EXPECT_EQ(l.Cellules().ListeChoixSurAccederHint(0, 3), String());   // the check column
  EXPECT_EQ(l.Cellules().ListeChoixSurAccederHint(5, 3), String());   // past the columns
  EXPECT_EQ(l.Cellules().ListeChoixHintTitre(1, 0), String());
  // Over the grid, a hint that repeats a text shown whole is left out, unless the content forces it.
  TOrvikListe& g = *l.Grille();
  g.TablesColonnes().SetLargeurColonne(l.Colonnes().GetNomColonne(0), 200);
  EXPECT_EQ(l.Cellules().ListeChoixHint(1, 3), String());
  FContenu->LigneHintForce = 2;
  EXPECT_TRUE(l.Cellules().ListeChoixSurForcerHint(3, l.Colonnes().GetNomColonne(0)));
  EXPECT_EQ(l.Cellules().ListeChoixHint(1, 3), u"Gamma");
  FContenu->LigneHintForce = -1;
  // A cut text shows in the hint; the hint of an HTML cell is HTML.
  g.TablesColonnes().SetLargeurColonne(l.Colonnes().GetNomColonne(0), 12);
  EXPECT_EQ(l.Cellules().ListeChoixHint(1, 3), u"Gamma");
  FContenu->LigneHtml = 2;
  EXPECT_TRUE(EstTexteHtml(l.Cellules().ListeChoixSurAccederHint(1, 3)));
}

// What the grid asks of its panel reaches the list: type-ahead, hints, column moves and automatic widths.
TEST_F(ListeSelecFenetre, LaGrilleInterrogeLaListe) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0, 1}, {-60, -60});
  l.DefinirLignesTitre({1.0});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonnesRedimensionnables));
  TOrvikListe& g = *l.Grille();
  // Type-ahead: "ga" selects the line of "Gamma".
  for (char16_t c : std::u16string(u"ga")) {
    char16_t k = c;
    g.KeyPress(k, {});
  }
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{2}));
  // Hints of a cell (the content forces it) and of a title.
  FContenu->LigneHintForce = 3;
  const TRect r = g.CellRect(0, l.LigneVersLigneGrille(3));
  EXPECT_EQ(g.HintCelluleSous(TPoint{r.Left + 2, r.Top + 2}), u"Delta");
  const TRect t = g.CellRect(1, 0);
  EXPECT_EQ(g.HintCelluleSous(TPoint{t.Left + 2, t.Top + 2}), u"Valeur");
  // Content coordinates: past the last row is the line after the last one.
  EXPECT_EQ(l.CoordonneesContenu({-1, -1}), (TypeCoordListeSelec{0, 5}));
  EXPECT_EQ(l.CoordonneesContenu({1, l.LigneVersLigneGrille(4)}), (TypeCoordListeSelec{1, 4}));
  // A column moved in the grid: the list's model follows.
  g.ColumnMoved(1, 0);
  EXPECT_EQ(l.Colonnes().ColonnesAffichees(), (std::vector<int32_t>{1, 0}));
}

TEST_F(ListeSelecFenetre, Libelles) {
  FContenu->Nombre = 1500;
  FContenu->Initiaux = {{0, cEtatCoche}, {1, cEtatPseudoCoche}};
  TListeSelec& l = Liste();
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  l.Libelles().FournisseurZoneLibre = [] { return u"libre"_s; };
  l.ListeChoix().SurAfficherInfos(&l.ListeChoix());
  // The check list's own caption: lines that show as checked, pseudo ones included.
  EXPECT_FALSE(l.Libelles().Valeurs().SelectionAutomatique);
  EXPECT_EQ(l.Libelles().Valeurs().Selection, u"2");
  EXPECT_EQ(l.Libelles().Valeurs().ZoneLibre, u"libre");
  EXPECT_TRUE(l.Libelles().Valeurs().ExtractionAutomatique);
  EXPECT_FALSE(l.Libelles().Valeurs().SelectionGrisee);
  // A click writes the number of lines the user checked, with thousands separators.
  std::vector<int32_t> LToutes(1500);
  for (int32_t i = 0; i < 1500; ++i) LToutes[size_t(i)] = i;
  l.SetLignesCochees(LToutes);
  EXPECT_EQ(l.Libelles().Valeurs().Selection, EntierAvecSeparateurMilliers(1498));  // 0 was checked, 1 is pseudo
  // Nothing shows as checked: the caption is grey.
  l.SetLignesCochees({});
  FContenu->Initiaux.clear();
  l.Actualiser(false);
  l.ListeChoix().SurAfficherInfos(&l.ListeChoix());
  EXPECT_TRUE(l.Libelles().Valeurs().SelectionGrisee);
  // The content's suppliers win; another content makes the captions automatic again.
  TRef<TContenuNomme> LAutre = NouveauRef<TContenuNomme>();
  LAutre->Nombre = 2;
  LAutre->LibelleSelection = [] { return u"deux"_s; };
  LAutre->LibelleExtraction = [] { return u"extraits"_s; };
  ASSERT_TRUE(l.SetContenu(LAutre.Get(), olsColonneCoche));
  l.ListeChoix().SurAfficherInfos(&l.ListeChoix());
  EXPECT_EQ(l.Libelles().Valeurs().Selection, u"deux");
  EXPECT_EQ(l.Libelles().Valeurs().Extraction, u"extraits");
  EXPECT_EQ(l.ListeChoix().LibelleSelection().GetCaption(), u"deux");
  EXPECT_EQ(l.ListeChoix().LibelleExtraction().GetCaption(), u"extraits");
  l.LibererContenu();
}

// The panel's caption strip shows the list's captions and follows the checks and the screen's suppliers.
TEST_F(ListeSelecFenetre, BandeauDesLibelles) {
  TListeSelec& l = Liste();
  l.SetBounds(0, 0, 300, 200);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  l.show();
  TInfosLibelle& E = l.ListeChoix().LibelleExtraction();
  TInfosLibelle& S = l.ListeChoix().LibelleSelection();
  EXPECT_TRUE(E.Label()->GetVisible());
  EXPECT_TRUE(S.Label()->GetVisible());
  EXPECT_EQ(l.ListeChoix().AscenseurH()->GetParent(), &l.ListeChoix());
  EXPECT_EQ(E.GetCaption(), u"5");
  EXPECT_EQ(S.GetCaption(), u"0");
  EXPECT_EQ(S.Label()->GetColor(), clGray);
  Cliquer(0, 2);  // line 2 checked: the count follows, the strip takes the selection colour
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{2}));
  EXPECT_EQ(S.GetCaption(), u"1");
  EXPECT_EQ(S.Label()->GetColor(), l.Grille()->Teintes().CouleurFondSelection());
  // The screen's suppliers: the extraction caption and its hint, the free zone.
  l.Libelles().FournisseurLibelleExtraction = [] { return u"5 élèves"_s; };
  l.Libelles().FournisseurHintExtraction = [] { return u"Élèves inscrits"_s; };
  l.Libelles().FournisseurZoneLibre = [] { return u"Cochez les élèves à inviter"_s; };
  l.ListeChoix().MettreAJourLibelles();
  EXPECT_EQ(E.GetCaption(), u"5 élèves");
  EXPECT_EQ(E.GetHint(), u"Élèves inscrits");
  EXPECT_TRUE(l.ListeChoix().GetZoneLibre().GetVisible());
  EXPECT_EQ(l.ListeChoix().GetZoneLibre().GetCaption(), u"Cochez les élèves à inviter");
  // A reload keeps the screen's caption; the row count no longer writes over it.
  FContenu->Nombre = 3;
  l.Actualiser(true);
  EXPECT_EQ(E.GetCaption(), u"5 élèves");
}

// The panel's expand-all button tells the content whether it is pressed, and the list is drawn again.
TEST_F(ListeSelecFenetre, BoutonToutDeployer) {
  TListeSelec& l = Liste();
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
  EXPECT_EQ(l.BoutonDeploiement(), nullptr);
  l.ListeChoix().Boutons().SetAvecBoutonDeploiement(true);
  ASSERT_NE(l.BoutonDeploiement(), nullptr);
  FContenu->Journal.clear();
  const int64_t LRepeints = l.NombreRepeints();
  l.BoutonDeploiement()->Click();
  EXPECT_EQ(FContenu->Journal, std::vector<std::string>{"deploiement 1"});
  EXPECT_GT(l.NombreRepeints(), LRepeints);
  l.BoutonDeploiement()->Click();
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"deploiement 1", "deploiement 0"}));
}

// A check box picture: a framed square, filled (checked), half filled (mixed) or empty.
TBytes PngCaseSelec(int32_t ARemplissage) {
  QImage q(14, 14, QImage::Format_ARGB32);
  q.fill(Qt::white);
  QPainter p(&q);
  p.setPen(QColor(0x6B, 0x6E, 0x77));
  p.drawRect(0, 0, 13, 13);
  if (ARemplissage > 0) p.fillRect(3, 3, 8, ARemplissage == 2 ? 8 : 4, QColor(0, 0x80, 0));
  p.end();
  return OctetsPng(q);
}

class ListeSelecPeinte : public ListeSelecFenetre {
 protected:
  void SetUp() override {
    ListeSelecFenetre::SetUp();
    AjouterRessource(u"CocheVerteAvecCadre", CTypeRessourcePng, PngCaseSelec(2));
    AjouterRessource(u"CocheGriseAvecCadre", CTypeRessourcePng, PngCaseSelec(1));
    AjouterRessource(u"CocheVideAvecCadre", CTypeRessourcePng, PngCaseSelec(0));
    // The data lines' boxes are the small pictures.
    AjouterRessource(u"CocheVerteAvecCadrePetit", CTypeRessourcePng, PngCaseSelec(2));
    AjouterRessource(u"CocheGriseAvecCadrePetit", CTypeRessourcePng, PngCaseSelec(1));
    AjouterRessource(u"CocheVideAvecCadrePetit", CTypeRessourcePng, PngCaseSelec(0));
    FCache = NouveauRef<TGestionCacheImages>(true, false, false);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
  }
  void TearDown() override {
    ListeSelecFenetre::TearDown();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
  }
  TRef<IGestionCacheImages> FCache;
};

// A click on a check paints again the line's row alone, with the header's when its check changed,
// over the picture of the last paint, which is then the picture a full paint gives; the first click
// after a load, and every click while the content's initial states follow other lines, paint it all.
TEST_F(ListeSelecPeinte, ClicSurUneCocheRepeintSaLigneEtLEnTete) {
  TListeSelec& l = Liste();
  l.DefinirLignesTitre({1.0});
  l.SetBounds(0, 0, 300, 200);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  l.show();
  TOrvikListe& g = *l.Grille();
  QApplication::processEvents();
  ASSERT_EQ(g.Tailles().GetFixedRows(), 1);
  Cliquer(0, 2);  // line 1
  EXPECT_TRUE(g.Peinture().LignesAPeindre().empty()) << "the first click after the load";
  QApplication::processEvents();
  struct TCas {
    int32_t Ligne;
    std::vector<int32_t> Rangs;  // the grid rows painted again
  };
  // The header stays mixed until line 3 checks them all, and again when it is unchecked.
  const std::vector<TCas> LCas = {{4, {5}}, {0, {1}}, {2, {3}}, {3, {0, 4}}, {3, {0, 4}}};
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Ligne);
    const int32_t LPeintures = g.NombrePeintures(), LBandes = g.Peinture().NombrePeinturesLignes();
    Cliquer(0, c.Ligne + 1);
    std::vector<int32_t> LRangs = g.Peinture().LignesAPeindre();
    EXPECT_EQ(LRangs, c.Rangs);
    QApplication::processEvents();
    EXPECT_EQ(g.NombrePeintures(), LPeintures) << "no full paint";
    EXPECT_EQ(g.Peinture().NombrePeinturesLignes(), LBandes + 1);
    const QImage LApresBande = g.Image().Image().copy();
    g.PeindreGrille();
    EXPECT_TRUE(g.Image().Image() == LApresBande) << "the picture a full paint gives";
  }
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{0, 1, 2, 4}));
  FContenu->InitiauxFixes = false;
  const int32_t LPeintures = g.NombrePeintures();
  Cliquer(0, 4);
  EXPECT_TRUE(g.Peinture().LignesAPeindre().empty());
  QApplication::processEvents();
  EXPECT_GT(g.NombrePeintures(), LPeintures);
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// The pencil, trash, arrow and export buttons the options ask for are the panel's tool buttons; the
// selection enables them, and the trash deletes it through the content.
TEST_F(ListeSelecPeinte, BoutonsDeLaListe) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0, 1}, {10, 10});
  l.DefinirColonnesEditables({1}, {});
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche | olsBoutonCrayon | olsBoutonPoubelle));
  ASSERT_NE(l.BoutonPoubelle(), nullptr);
  ASSERT_NE(l.BoutonCrayon(), nullptr);
  EXPECT_EQ(l.BoutonFlecheHaut(), nullptr);
  EXPECT_FALSE(l.PanelTri()->GetVisible());
  EXPECT_EQ(l.BoutonPoubelle()->GetParent(), l.ListeChoix().AscenseurV());
  EXPECT_TRUE(l.BoutonPoubelle()->GetVisible());
  EXPECT_FALSE(l.BoutonPoubelle()->GetEnabled());
  EXPECT_FALSE(l.BoutonCrayon()->GetEnabled());
  l.SelectionnerLignes({2});
  EXPECT_TRUE(l.BoutonPoubelle()->GetEnabled());
  EXPECT_TRUE(l.BoutonCrayon()->GetEnabled());
  FContenu->Journal.clear();
  l.BoutonPoubelle()->Click();
  EXPECT_EQ(FContenu->Journal, std::vector<std::string>{"supprimer 1"});
  // The arrows with their option, enabled as the content allows the move; without the options the buttons hide.
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche | olsBoutonsFleches));
  ASSERT_NE(l.BoutonFlecheHaut(), nullptr);
  EXPECT_TRUE(l.BoutonFlecheBas()->GetVisible());
  EXPECT_FALSE(l.BoutonPoubelle()->GetVisible());
  l.SelectionnerLignes({2});
  EXPECT_TRUE(l.BoutonFlecheHaut()->GetEnabled());
  EXPECT_TRUE(l.BoutonFlecheBas()->GetEnabled());
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  EXPECT_FALSE(l.BoutonFlecheBas()->GetVisible());
  // The export button copies the list to the clipboard.
  EXPECT_FALSE(l.AvecExportCSV());
  l.SetAvecExportCSV(true);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), 0));
  ASSERT_NE(l.BoutonExportCSV(), nullptr);
  EXPECT_TRUE(l.BoutonExportCSV()->GetVisible());
  QGuiApplication::clipboard()->clear();
  l.BoutonExportCSV()->Click();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Gamma")));
}

// The search button and Ctrl+F open the panel's search bar; it filters the lines the checks act on,
// and closing it restores them. Without the search button, neither opens it.
TEST_F(ListeSelecPeinte, BarreDeRecherche) {
  TListeSelec& l = Liste();
  l.DefinirColonnes({0}, {100});
  l.DefinirLignesTitre({1.0});
  l.SetBounds(0, 0, 300, 200);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  l.show();
  TOrvikListe& g = *l.Grille();
  const auto Hauteurs = [&g] {
    std::vector<int32_t> r;
    for (int32_t i = g.Tailles().GetFixedRows(); i < g.Tailles().GetRowCount(); ++i)
      r.push_back(g.Tailles().GetRowHeights(i));
    return r;
  };
  const std::vector<int32_t> LAvant = Hauteurs();
  TKVFlatBoutonImage* B = l.BoutonRecherche();
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(B->GetVisible());
  EXPECT_TRUE(B->GetEnabled());
  B->Click();
  ASSERT_TRUE(l.ListeChoix().BarreRecherche().Visible());
  EXPECT_TRUE(l.FiltreRechercheActif());
  l.ListeChoix().BarreRecherche().Boite()->SetText(u"ta");
  QApplication::processEvents();
  QApplication::processEvents();
  const int32_t h = g.Tailles().GetDefaultRowHeight();
  EXPECT_EQ(Hauteurs(), (std::vector<int32_t>{0, h, 0, h, 0}));  // Beta and Delta
  // The header check acts on the lines shown.
  Cliquer(0, 0);
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{1, 3}));
  // Escape in the grid closes the bar: every line shows again, the checks stay.
  QKeyEvent LEchap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&g, &LEchap);
  EXPECT_FALSE(l.ListeChoix().BarreRecherche().Visible());
  EXPECT_EQ(Hauteurs(), LAvant);
  EXPECT_EQ(l.GetLignesCochees(), (std::vector<int32_t>{1, 3}));
  // Ctrl+F opens it again.
  QKeyEvent LCtrlF(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier);
  QApplication::sendEvent(&g, &LCtrlF);
  EXPECT_TRUE(l.ListeChoix().BarreRecherche().Visible());
  l.ListeChoix().BarreRecherche().Fermer(true);
  // Option 0x400000: no search button, and Ctrl+F opens nothing.
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche | olsSansBoutonRecherche));
  ASSERT_NE(l.BoutonRecherche(), nullptr);
  EXPECT_FALSE(l.BoutonRecherche()->GetVisible());
  QApplication::sendEvent(&g, &LCtrlF);
  EXPECT_FALSE(l.ListeChoix().BarreRecherche().Visible());
}

TEST_F(ListeSelecPeinte, CochesEtTextesDesCellules) {
  FEnv->Metriques = CreerFabriqueMetriquesQt();
  FContenu->Initiaux = {{3, cEtatMixte}};
  TListeSelec& l = Liste();
  // Painted at ratio 1, whatever the screen's: the boxes are pictures of the cache, smoothed when drawn at 2.
  FEnv->RatioPixels = [] { return 1.0; };
  l.Grille()->Peinture().SetRatioImage(1.0);
  l.DefinirColonnes({0, 1}, {120, -60});
  l.DefinirLignesTitre({1.0});
  l.SetBounds(0, 0, 220, 140);
  ASSERT_TRUE(l.SetContenu(FContenu.Get(), olsColonneCoche));
  l.InverserCoche(1, 0);
  TOrvikListe& g = *l.Grille();
  g.PeindreGrille();
  // The checked line's box is filled in green, the unchecked one's is not, the mixed one's half.
  const QImage i = g.Image().Image().copy();
  GarderImageTest(i, "liste-selec");
  const auto Verts = [&i, &g](int32_t ARow) {
    const TRect r = g.CellRect(0, ARow);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += i.pixelColor(x, y) == QColor(0, 0x80, 0) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(Verts(2), 64);
  EXPECT_EQ(Verts(3), 0);
  EXPECT_EQ(Verts(4), 32);
  TDiagnosticsListe::EspionPeintures() = true;
  const auto LFin = SurSortie([] { TDiagnosticsListe::EspionPeintures() = false; });
  g.PeindreGrille();
  const std::vector<String> LCoche = g.Diagnostics().PeintresDeCellule({0, 2});
  EXPECT_NE(std::find(LCoche.begin(), LCoche.end(), u"DrawStdCoche"_s), LCoche.end());
  const std::vector<String> LTexte = g.Diagnostics().PeintresDeCellule({1, 1});
  EXPECT_NE(std::find(LTexte.begin(), LTexte.end(), u"DrawStdCell"_s), LTexte.end());
}

}  // namespace

TEST_F(ListeSelecFenetre, SelectionMontreeApresLaDisposition) {
  // A list of 100 lines in a frame of 25: the selected line 60 starts out of view.
  FContenu->Textes.clear();
  for (int i = 0; i < 100; ++i) FContenu->Textes.push_back(Format(u"Ligne %d", i));
  FContenu->Nombre = 100;
  FContenu->AvecRetour = true;
  FContenu->RetourCochees = {60};
  struct TCas {
    const char* Nom;
    uint32_t Options;
    bool Montree;
  };
  const TCas LCas[] = {
      {"selection gardee", 0, true},
      {"sans selection gardee (0x2000)", olsSansSelection, false},
  };
  for (const TCas& c : LCas) {
    TListeSelec* l = Creer<TListeSelec>(nullptr, nullptr);
    const auto LFin = SurSortie([l] { delete l; });
    l->DefinirColonnes({0}, {-100});
    l->DefinirLignesTitre({1.0});
    ASSERT_TRUE(l->SetContenu(FContenu.Get(), c.Options)) << c.Nom;
    TOrvikListe& g = *l->Grille();
    ASSERT_EQ(g.LignesSelectionnees().Count(), 1) << c.Nom;
    const int32_t LRang = l->LigneVersLigneGrille(60);
    const auto Visible = [&g, LRang] {
      TDrawInfoListe D;
      g.CalcDrawInfo(D);
      return LRang >= g.Position().GetTopRow() && LRang <= D.LastFullVisibleRow;
    };
    EXPECT_EQ(Visible(), c.Montree) << c.Nom;
    // The user scrolls back to the top; the next layout shows the selection again, or leaves the scroll.
    g.Position().SetTopRow(g.Tailles().GetFixedRows() + 5);
    EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 5) << c.Nom;
    l->Actualiser(true);
    EXPECT_EQ(Visible(), c.Montree) << c.Nom;
    if (!c.Montree) {
      EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 5) << c.Nom;
    }
  }
}
