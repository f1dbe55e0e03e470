// The selection list's cells under offscreen Qt: the option records, merged
// cells, buttons and click zones, HTML cells, fitted row heights, fixed bottom
// rows and the lazy in-cell controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "EchelleEcranTest.h"
#include "SupportListeSelec.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "controls/FlatBoutonImage.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MetriquesPolice.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"
#include "html/HtmlDocument.h"
#include "lists_qt/ListeSelec.h"

using namespace liste_selec_essai;

namespace {

// A content whose cells' options the test sets by (column, line).
class TContenuCellules : public TContenuEssai {
 public:
  std::map<std::pair<int32_t, int32_t>, std::function<void(TypeOptionsAffichageCellule&)>> Options;
  std::map<std::pair<int32_t, int32_t>, String> TextesCellules;
  std::vector<std::string> Bas;
  int32_t Liberations = 0;
  bool GetOptionsCellule(TNoyauListeSelec&, int32_t c, int32_t l, TypeOptionsAffichageCellule& o) override {
    if (const auto it = Options.find({c, l}); it != Options.end()) it->second(o);
    return true;
  }
  void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t c, int32_t l) override {
    const auto it = TextesCellules.find({c, l});
    t = it != TextesCellules.end() ? it->second : Format(u"c%d l%d", c, l);
  }
  void GetTexteCelluleBas(String& t, TNoyauListeSelec&, int32_t c, int32_t l, TypeOptionsAffichageCellule&) override {
    Bas.push_back("bas " + std::to_string(c) + " " + std::to_string(l));
    t = Format(u"total %d", c);
  }
  void GetCaractereCellule(TypeInfoChar& g, TNoyauListeSelec&, int32_t c, int32_t l,
                           TypeOptionsAffichageImageCellule& o) override {
    g = TypeInfoChar();
    if (c == 1 && l == 0) {
      g = TypeInfoChar::CreateBasic(0xE001, clNone, TypeTessFontState(), TypeTessFontRatio());
      o.HAlign = taLeftJustify;
      o.Hint = u"Détails"_s;
    }
  }
  void ApresLiberationControles(TNoyauListeSelec&) override { ++Liberations; }
  // The line every article number stands for (total lines' tests).
  int32_t LigneNumero = -1;
  bool NumeroEnLigne(uint32_t, int32_t& l) override {
    l = LigneNumero;
    return LigneNumero >= 0;
  }
  std::vector<std::string> Html;
  std::map<int32_t, TypeCellSelectKind> Genres;
  std::vector<std::pair<int32_t, int32_t>> GenresDemandes;
  void GetGenreSelection(TNoyauListeSelec&, int32_t c, int32_t l, TypeCellSelectKind& k) override {
    GenresDemandes.emplace_back(c, l);
    if (const auto it = Genres.find(c); it != Genres.end()) k = it->second;
  }
  void SurHtmlNodeMouseUp(TNoyauListeSelec&, int32_t c, int32_t l, const String& u) override {
    Html.push_back("relache " + std::to_string(c) + " " + std::to_string(l) + " " + ChaineVersUtf8(u));
  }
  void SurHtmlBeforeBrowse(TNoyauListeSelec&, int32_t, int32_t, const String& u, bool& a) override {
    Html.push_back("lien " + ChaineVersUtf8(u));
    a = true;
  }
  // Buttons and expansion of total lines, title cells drawn.
  void SurBoutonCumul(TNoyauListeSelec&, int32_t l, TypeBoutonCumul b, const TRect& r) override {
    Journal.push_back("bouton " + std::to_string(l) + " " + std::to_string(int(b)) + " " + std::to_string(r.Width()));
  }
  void GetHintBoutonCumul(String& t, TNoyauListeSelec&, int32_t l, TypeBoutonCumul) override {
    t = Format(u"plus %d", l);
  }
  void SurDeploiement(TNoyauListeSelec& l, bool d) override {
    TContenuEssai::SurDeploiement(l, d);
    Journal.push_back(d ? "deploiement" : "repli");
  }
  std::set<std::string> Titres;
  void ApresDessinTitre(TNoyauListeSelec&, int32_t t, int32_t c, TCanvas* a, const TRect& r) override {
    if (a != nullptr && !r.IsEmpty()) Titres.insert(std::to_string(t) + " " + std::to_string(c));
  }
};

class CellulesSelec : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
    FContenu->Nombre = 4;
  }
  void TearDown() override { delete FListe; }
  TListeSelec& Liste(uint32_t AOptions) {
    FListe = Creer<TListeSelec>(nullptr, nullptr);
    FListe->DefinirColonnes({0, 1, 2}, {60, 60, 60});
    FListe->DefinirLignesTitre({1.0});
    FListe->SetBounds(0, 0, 260, 160);
    EXPECT_TRUE(FListe->SetContenu(FContenu.Get(), AOptions));
    return *FListe;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TRef<TContenuCellules> FContenu = NouveauRef<TContenuCellules>();
  TListeSelec* FListe = nullptr;
};

TEST(OptionsAffichageSelec, Enregistrements) {
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(nullptr, 3, true);
  EXPECT_EQ(o.FRang, 3);
  EXPECT_EQ(o.RowsViewAFusionner, (std::pair<int32_t, int32_t>{3, 3}));
  EXPECT_FALSE(o.FusionneLignes());
  EXPECT_EQ(o.FontColor, CCouleurAucuneSelec);
  EXPECT_TRUE(o.GetState().Contient(TRQTDrawState::gdFixed));
  EXPECT_TRUE(o.GetState().Contient(TRQTDrawState::gdNotEditable));
  o.InitCumul(3, true);
  EXPECT_EQ(o.FTypeCellule, caa_Cumul3);
  EXPECT_EQ(NiveauCumulCellule(o.FTypeCellule), 3);
  EXPECT_FALSE(o.FFixedCell);
  o.InitCumul(12, true);  // another level leaves the type
  EXPECT_EQ(o.FTypeCellule, caa_Cumul3);
  o.InitTotal(tsLightTotal);
  EXPECT_EQ(o.FTypeCellule, caa_Total);
  EXPECT_EQ(o.HAlign, taCenter);
  o.AfficherHtml(true);
  EXPECT_TRUE(o.FAfficherEnHtml && o.FontColorMemeSurSelection);
  o.AjouterBouton3Pts(u"b"_s, u"h"_s, nullptr, ptpRightPicCenterTxt);
  o.AjouterBouton(u"g"_s, TypeCodeChar(0xE002), u"h"_s, nullptr, ptpLeftPicCenterTxt);
  ASSERT_EQ(o.FBoutonsCellule.size(), 2u);
  EXPECT_TRUE(o.FBoutonsCellule[0].Btn3Pts);
  EXPECT_EQ(o.FBoutonsCellule[1].TessFont, TypeCodeChar(0xE002));
  TypeOptionsAffichageTitre t = TypeOptionsAffichageTitre::Create();
  t.FusionnerCellules({0, 1}, -2, -1);
  EXPECT_TRUE(t.FCelluleFusionnee);
  const TypeOptionsAffichageImageCellule i = TypeOptionsAffichageImageCellule::Create();
  EXPECT_EQ(i.HAlign, taCenter);
  EXPECT_EQ(i.VAlign, taVerticalCenter);
}

TEST_F(CellulesSelec, FusionsDeCellules) {
  TListeSelec& l = Liste(0);
  TOrvikListe& g = *l.Grille();
  const int32_t r = l.LigneVersLigneGrille(1);
  // Columns 0 and 1 merged: both cells take the run's rectangle and column 0; column 2 alone.
  TypeOptionsAffichageCellule o = TypeOptionsAffichageCellule::Create(&g, 1, false);
  o.ColsContenuAFusionner = {0, 1};
  int32_t c = 1;
  bool d = false;
  TRect R = l.Cellules().RectangleFusion(o, 1, r, g.CellRect(1, r, false), c, d);
  EXPECT_TRUE(d);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(R.Left, g.CellRect(0, r, false).Left);
  EXPECT_EQ(R.Right, g.CellRect(1, r, false).Right);
  EXPECT_EQ(l.Cellules().LargeurCelluleFusion(o, 0),
            std::abs(l.Colonnes().LargeurCourante(0)) + std::abs(l.Colonnes().LargeurCourante(1)));
  // A cell outside every run stays empty.
  c = 2;
  l.Cellules().RectangleFusion(o, 2, r, g.CellRect(2, r, false), c, d);
  EXPECT_FALSE(d);
  // The whole line, and lines 1 to 2.
  o = TypeOptionsAffichageCellule::Create(&g, 1, false);
  o.FusionLigneEntiere = true;
  o.RowsViewAFusionner = {1, 2};
  c = 2;
  R = l.Cellules().RectangleFusion(o, 2, r, g.CellRect(2, r, false), c, d);
  EXPECT_TRUE(d);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(R.Left, g.CellRect(0, r, false).Left);
  EXPECT_EQ(R.Bottom, g.CellRect(2, r + 1, false).Bottom);
  EXPECT_EQ(R.Top, g.CellRect(2, r, false).Top);
}

TEST_F(CellulesSelec, BoutonsZonesDeClicEtHtml) {
  bool LClic = false;
  FContenu->Options[{2, 1}] = [&LClic](TypeOptionsAffichageCellule& o) {
    o.AjouterBouton3Pts(
        u"details"_s, u"Détails"_s, [&LClic](TComponent*) { LClic = true; }, ptpRightPicCenterTxt);
  };
  FContenu->Options[{0, 2}] = [](TypeOptionsAffichageCellule& o) {
    o.AfficherHtml(false);
    o.AjouterBouton(u"large"_s, u"Image"_s, String(), nullptr, ptpLeftPicCenterTxt);
  };
  FContenu->Options[{1, 3}] = [](TypeOptionsAffichageCellule& o) { o.InitCouleur(clRed); };
  FContenu->TextesCellules[{0, 2}] = u"<b>gras</b>"_s;
  TListeSelec& l = Liste(olsCellulesHtml);
  TOrvikListe& g = *l.Grille();
  g.TablesColonnes().SetLargeurColonne(l.Colonnes().GetNomColonne(0),
                                       12);  // narrower than a button: the button is skipped
  TDiagnosticsListe::EspionPeintures() = true;
  const auto LFin = SurSortie([] { TDiagnosticsListe::EspionPeintures() = false; });
  g.PeindreGrille();
  // The button is created once under its name and placed in its cell.
  TDrawControl* b = g.Primitives().TrouverControleDessin(u"details"_s);
  ASSERT_NE(b, nullptr);
  const TRect LCellule = g.CellRect(2, l.LigneVersLigneGrille(1));
  EXPECT_LE(b->GetBoundsRect().Right, LCellule.Right);
  EXPECT_GE(b->GetBoundsRect().Left, LCellule.Left);
  EXPECT_EQ(g.Primitives().TrouverControleDessin(u"large"_s), nullptr);
  g.PeindreGrille();
  int n = 0;
  for (int32_t i = 0; i < g.Primitives().NombreControlesDessin(); ++i)
    n += g.Primitives().ControleDessin(i)->GetIdentifiant() == u"details" ? 1 : 0;
  EXPECT_EQ(n, 1);
  // The glyph's hint becomes a click zone named after its grid cell.
  const String LZone = Format(u"%d %d", 1, l.LigneVersLigneGrille(0));
  ASSERT_TRUE(l.Cellules().ZonesClic().contains(LZone));
  EXPECT_EQ(l.Cellules().ZonesClic().at(LZone)->GetHint(), u"Détails");
  l.Cellules().ReinitialiserAffichage();
  EXPECT_TRUE(l.Cellules().ZonesClic().empty());
  // The plain cell went through the standard painter.
  const std::vector<String> LStd = g.Diagnostics().PeintresDeCellule({1, l.LigneVersLigneGrille(1)});
  EXPECT_NE(std::find(LStd.begin(), LStd.end(), u"DrawStdCell"_s), LStd.end());
  (void)LClic;
}

TEST_F(CellulesSelec, HauteursAjustees) {
  FContenu->TextesCellules[{0, 1}] = u"un texte bien trop long pour tenir sur une seule ligne de cette colonne"_s;
  FContenu->TextesCellules[{1, 2}] = u"un texte bien trop long, mais la ligne garde sa hauteur par défaut"_s;
  FContenu->Options[{1, 2}] = [](TypeOptionsAffichageCellule& o) { o.AppliquerHauteurLigneDefaut = true; };
  FContenu->TextesCellules[{2, 3}] = u"<p>un</p><p>paragraphe</p><p>par</p><p>ligne</p>"_s;
  FContenu->Options[{2, 3}] = [](TypeOptionsAffichageCellule& o) { o.AfficherHtml(true); };
  TListeSelec& l = Liste(olsHauteursAjustees | olsCellulesHtml);
  TOrvikListe& g = *l.Grille();
  l.Cellules().AjusterHauteursLignes();
  const int32_t d = g.Tailles().GetDefaultRowHeight();
  EXPECT_EQ(g.Tailles().GetRowHeights(l.LigneVersLigneGrille(0)), d);
  EXPECT_GT(g.Tailles().GetRowHeights(l.LigneVersLigneGrille(1)), d);
  EXPECT_EQ(g.Tailles().GetRowHeights(l.LigneVersLigneGrille(2)), d);
  EXPECT_GT(g.Tailles().GetRowHeights(l.LigneVersLigneGrille(3)), d);
  // A line merged with the next one counts the block's height: the excess comes off its own.
  FContenu->TextesCellules.erase({0, 1});
  FContenu->Options[{0, 0}] = [](TypeOptionsAffichageCellule& o) { o.RowsViewAFusionner = {0, 1}; };
  g.Tailles().SetRowHeights(l.LigneVersLigneGrille(1), 3 * d);
  l.Cellules().AjusterHauteurLigne(0, false);
  EXPECT_EQ(g.Tailles().GetRowHeights(l.LigneVersLigneGrille(0)), d);
}

// The panel's fixed bottom rows, drawn from the content's bottom cells.
TEST_F(CellulesSelec, LignesFixesDuBas) {
  TListeSelec& l = Liste(olsColonneCoche);
  const int32_t LAvant = l.GetHauteurOptimale();
  l.Cellules().SetNombreLignesBas(2);
  EXPECT_EQ(l.Cellules().GetNombreLignesBas(), 2);
  EXPECT_EQ(l.ListeChoix().PartiesFixes().GetHauteurLignesBas(), 2 * l.Grille()->Tailles().GetDefaultRowHeight());
  EXPECT_EQ(l.GetHauteurOptimale(), LAvant + l.ListeChoix().PartiesFixes().GetHauteurLignesBas());
  EXPECT_EQ(l.Cellules().GetNombreCellulesTitreBas(), 0);
  l.Cellules().ColonnesTitreBas.Clear();
  l.Cellules().ColonnesTitreBas.Add(1);
  EXPECT_EQ(l.Cellules().GetNombreCellulesTitreBas(), 2);  // the check column and column 0 stand left of column 1
  l.Cellules().ColonnesTitreBas.Clear();
  l.Cellules().ColonnesTitreBas.Add(99);
  EXPECT_EQ(l.Cellules().GetNombreCellulesTitreBas(), 1);
  l.Cellules().ColonnesTitreBas.Clear();
  // Rendered by the panel under the grid: every shown column of each bottom row asks the content.
  l.ListeChoix().PartiesFixes().RendreLignesBas();
  // The check cell of a bottom row is a data cell of content column -1 while no title cell is asked for.
  EXPECT_EQ(FContenu->Bas, (std::vector<std::string>{"bas -1 0", "bas 0 0", "bas 1 0", "bas 2 0", "bas -1 1", "bas 0 1",
                                                     "bas 1 1", "bas 2 1"}));
  // A point of the second row's cell of column 0 finds that column's descriptor.
  const std::vector<TProprietaireListe::TypeFixedCell>* LCellules =
      l.ListeChoix().Proprietaire().CellulesLigneFixeBas(1);
  ASSERT_NE(LCellules, nullptr);
  const TRect r = (*LCellules)[1].Rect;
  TListCoord c;
  auto* d = dynamic_cast<TInfoColonneListeSelec*>(
      l.ListeChoix().PartiesFixes().CelluleBasSousPoint(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, c));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetColContenu(), 0);
  EXPECT_EQ(c.Y, 1);
  EXPECT_EQ(l.ListeChoix().Proprietaire().CellulesLigneFixeBas(2), nullptr);
}

// A lazy control that counts its life and agrees to go when told.
class TControleEssai : public TControleParesseuxBase {
 public:
  explicit TControleEssai(std::vector<std::string>& AJournal, bool& APeutPartir)
      : FJournal(AJournal), FPeutPartir(APeutPartir) {}
  ~TControleEssai() override { FJournal.push_back("detruit"); }
  void DoCreer(TOrvikListe*, int64_t p, bool d) override {
    FJournal.push_back("creer " + std::to_string(p) + (d ? " defilement" : ""));
  }
  void DoReplacer(bool) override { FJournal.push_back("replacer"); }
  void Liberer() override { FJournal.push_back("liberer"); }
  bool Cacher() override {
    FJournal.push_back("cacher");
    return FPeutPartir;
  }
  TControl* GetControle() override { return nullptr; }

 private:
  std::vector<std::string>& FJournal;
  bool& FPeutPartir;
};

TEST_F(CellulesSelec, ControlesParesseux) {
  std::vector<std::string> j;
  bool LPeutPartir = false;
  TListeSelec& l = Liste(0);
  l.show();
  const uint64_t id = l.ControlesParesseux().PosterCreation(std::make_unique<TControleEssai>(j, LPeutPartir), 7);
  EXPECT_TRUE(j.empty());  // posted, not yet run
  QCoreApplication::processEvents();
  l.ControlesParesseux().PosterReplacement(id);
  QCoreApplication::processEvents();
  EXPECT_EQ(j, (std::vector<std::string>{"creer 7", "replacer"}));
  // A resize of the list places the queued controls again.
  j.clear();
  l.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(j, std::vector<std::string>{"replacer"});
  // A scroll: the controls that refuse stay queued across scrolls.
  l.ControlesParesseux().DebutDefilement(50);
  EXPECT_TRUE(l.ControlesParesseux().EnDefilement());
  l.ControlesParesseux().FinDefilement();
  EXPECT_FALSE(l.ControlesParesseux().EnDefilement());
  EXPECT_EQ(l.ControlesParesseux().Nombre(), 1u);
  EXPECT_EQ(FContenu->Liberations, 2);
  LPeutPartir = true;
  j.clear();
  l.ControlesParesseux().Liberer();
  EXPECT_EQ(j, (std::vector<std::string>{"cacher", "liberer", "detruit"}));
  EXPECT_EQ(l.ControlesParesseux().Nombre(), 0u);
  // A control whose creation is still posted when the list goes is freed with the list; the invocation runs nothing.
  j.clear();
  l.ControlesParesseux().PosterCreation(std::make_unique<TControleEssai>(j, LPeutPartir), 8);
  delete FListe;
  FListe = nullptr;
  EXPECT_EQ(j, std::vector<std::string>{"detruit"});
  QCoreApplication::processEvents();
  EXPECT_EQ(j, std::vector<std::string>{"detruit"});
}

// The list's events of total lines and titles reach the content: a total's button on the line of its
// article (the settings saved after), its hint, an expansion (then a reload that keeps the changes),
// and each title cell once drawn.
TEST_F(CellulesSelec, EvenementsDesTotauxEtDesTitres) {
  FContenu->LigneNumero = 2;
  TListeSelec& l = Liste(olsColonneCoche);
  ASSERT_NE(l.ColonneCheck(), nullptr);
  EXPECT_EQ(l.ColonneCheck()->GetColContenu(), -1);
  FContenu->Journal.clear();
  l.ListeChoix().SurBoutonCumulClick(7, bcPlus, TRect(1, 2, 11, 12));
  EXPECT_EQ(l.ListeChoix().SurBoutonCumulHint(7, bcPlus), u"plus 2");
  l.ListeChoix().DoDeploiement(false, 7);
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"bouton 2 0 10", "repli", "charger conserver"}));
  FContenu->LigneNumero = -1;
  l.ListeChoix().SurBoutonCumulClick(7, bcPlus, TRect());  // an article without a line: nothing
  EXPECT_EQ(l.ListeChoix().SurBoutonCumulHint(7, bcPlus), String());
  EXPECT_EQ(FContenu->Journal.size(), 3u);
  // Without option 0x2 the list has no check column.
  delete FListe;
  TListeSelec& m = Liste(0);
  EXPECT_EQ(m.ColonneCheck(), nullptr);
  m.Grille()->PeindreGrille();
  EXPECT_EQ(FContenu->Titres, (std::set<std::string>{"-1 0", "-1 1", "-1 2"}));
}

// The hover: the kind of selection the content gives a shown column, and the cursor the
// screen's filter answers, carried by the frame so the grid shows it wherever it sets none.
TEST_F(CellulesSelec, SurvolGenreDeSelectionEtCurseur) {
  FContenu->Genres[1] = ctkCell;
  TListeSelec& l = Liste(0);
  TOrvikListe& g = *l.Grille();
  std::vector<std::pair<int32_t, int32_t>> LSurvols;
  l.FiltreSurvolCellule = [&](TListeSelec&, int32_t ALigne, int32_t AColonne, bool ADehors, TCursor& ACurseur) {
    LSurvols.emplace_back(ALigne, AColonne);
    ACurseur = ADehors ? crDefault : crHandPoint;
  };
  const TRect r = g.CellRect(1, l.LigneVersLigneGrille(2));
  const QPointF p(r.Left + 3, r.Top + 3);
  QMouseEvent e(QEvent::MouseMove, p, g.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&g, &e);
  EXPECT_EQ(FContenu->GenresDemandes, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  ASSERT_EQ(LSurvols.size(), 1U);
  EXPECT_EQ(LSurvols[0], (std::pair<int32_t, int32_t>{2, 1}));
  EXPECT_EQ(l.CurseurSurvol(), crHandPoint);
  EXPECT_EQ(l.cursor().shape(), Qt::PointingHandCursor);
  // Over the check-less header: outside, the default cursor again.
  l.ListeChoixMouseMove(r.Left + 3, 1);
  EXPECT_EQ(l.CurseurSurvol(), crDefault);
  EXPECT_EQ(l.cursor().shape(), Qt::ArrowCursor);
}

// HTML cells with links: a release over a cell's HTML reaches the content and makes the cell the
// active HTML content; a block selection of rows forgets it.
TEST_F(CellulesSelec, ContenuHtmlActifOublieSurSelectionDeBloc) {
  TListeSelec& l = Liste(olsCellulesHtml | olsMultiSelec);
  TOrvikListe& g = *l.Grille();
  THtmlDocument d;
  const TListCoord c{1, l.LigneVersLigneGrille(2)};
  l.SurHtmlRelache(c, {&d}, {});
  EXPECT_EQ(l.ContenuHtmlActif(), c);
  bool LExecuter = true;
  l.SurHtmlAvantNavigation(c, u"https://exemple.invalid/"_s, LExecuter);
  EXPECT_FALSE(LExecuter);
  EXPECT_EQ(FContenu->Html, (std::vector<std::string>{"relache 1 2 ", "lien https://exemple.invalid/"}));
  g.Selection().SelectionnerLigneUnique({1, l.LigneVersLigneGrille(0)});
  EXPECT_EQ(l.ContenuHtmlActif(), c);
  g.Selection().SelectionnerPlage({1, l.LigneVersLigneGrille(2)});
  EXPECT_EQ(l.ContenuHtmlActif(), (TListCoord{-1, -1}));
  // Without option 0x4000000 the list ignores the grid's HTML events.
  delete FListe;
  FListe = nullptr;
  TListeSelec& m = Liste(0);
  m.SurHtmlRelache(c, {&d}, {});
  EXPECT_EQ(m.ContenuHtmlActif(), (TListCoord{-1, -1}));
}

// The developers' option adds a button to the panel's vertical bar that opens the Xi table's viewer.
TEST_F(CellulesSelec, BoutonTableAffichageSelonOption) {
  int LOuvertures = 0;
  FContenu->VisualiseurTableAff = [&](TWinControl*) { ++LOuvertures; };
  {
    TListeSelec& l = Liste(0);
    EXPECT_EQ(l.BoutonTableAff(), nullptr);
    delete FListe;
    FListe = nullptr;
  }
  OptionsLibrairies().BoutonTableAffListesSelec = true;
  const auto LFin = SurSortie([] { OptionsLibrairies().BoutonTableAffListesSelec = false; });
  TListeSelec& l = Liste(0);
  ASSERT_NE(l.BoutonTableAff(), nullptr);
  EXPECT_EQ(l.BoutonTableAff()->GetParent(), l.ListeChoix().AscenseurV());
  EXPECT_EQ(l.BoutonTableAff()->GetHint(), u"[DEBUG] Visualiser le contenu de la table d'affichage");
  l.BoutonTableAff()->OnClick(l.BoutonTableAff());
  EXPECT_EQ(LOuvertures, 1);
}

// A "..." button without a caption draws its three dots in the middle of the button.
TEST_F(CellulesSelec, BoutonTroisPointsSansLibelle) {
  FContenu->Options[{1, 1}] = [](TypeOptionsAffichageCellule& o) {
    o.AjouterBouton3Pts(u"points"_s, u"Détails"_s, nullptr, ptpRightPicCenterTxt);
  };
  TListeSelec& l = Liste(0);
  l.show();
  QCoreApplication::processEvents();
  TOrvikListe& g = *l.Grille();
  const QImage LImage = g.grab().toImage();
  TDrawControl* b = g.Primitives().TrouverControleDessin(u"points"_s);
  ASSERT_NE(b, nullptr);
  const TRect r = b->GetBoundsRect();
  ASSERT_GT(r.Width(), 6);
  // Some pixel of the button's middle row is dark (a dot), as is none at the button's edge.
  const int32_t y = (r.Top + r.Bottom) / 2;
  int LSombres = 0;
  for (int32_t x = r.Left; x < r.Right; ++x)
    if (qGray(LImage.pixel(x * LImage.width() / g.width(), y * LImage.height() / g.height())) < 128) ++LSombres;
  EXPECT_GE(LSombres, 3);
}

// A total the grid draws itself takes the cell as the list would draw it: its aligned text, its
// glyph or its HTML; a total the list draws (custom) keeps its own text.
TEST_F(CellulesSelec, TotalsCompletesCommeDesCellules) {
  FContenu->Options[{0, 2}] = [](TypeOptionsAffichageCellule& o) { o.HAlign = taRightJustify; };
  FContenu->Options[{0, 3}] = [](TypeOptionsAffichageCellule& o) { o.AfficherHtml(false); };
  FContenu->TextesCellules[{0, 3}] = u"<b>gras</b>"_s;
  TListeSelec& l = Liste(0);
  struct Cas {
    int32_t Colonne, Ligne;
    TypeDessinCumul Dessin;
    TypeDrawCell Attendu;
    const char16_t* Texte;
  };
  const Cas LCas[] = {
      {0, 2, dcLigne, dwTexte, u"c0 l2"},
      {1, 0, dcLigne, dwTessFont, u"c1 l0"},  // the content's glyph
      {0, 3, dcCellule, dwHtml, u"<b>gras</b>"},
      {0, 1, dcLigneCustom, dwDefault, u"personnel"},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(c.Ligne);
    TypeInfoCumul t;
    t.CreateLevel(true, 1, 2, c.Dessin);
    t.Texte = u"personnel"_s;
    TypeInfosCell i;
    FContenu->LigneNumero = c.Ligne;
    ASSERT_TRUE(l.Cellules().CompleterInfosCumul(c.Colonne, 7, t, i));
    EXPECT_EQ(i.GetDrawCell(), c.Attendu);
    EXPECT_EQ(t.Texte, c.Texte);
    if (c.Attendu == dwTexte) {
      EXPECT_EQ(i.GetTxtHAlign(), taRightJustify);
    }
  }
}

}  // namespace
