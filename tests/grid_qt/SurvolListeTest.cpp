// The hover feedback: overlays over the picture with partial updates, counted
// by the grid's paint counters on a shown grid (offscreen platform).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "EvenementsGrille.h"
#include "PixelsTest.h"
#include "SupportGrille.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "drawing/Graphiques.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// Panel whose custom selection rectangle can be emptied on demand. While Vider is false,
// SurSelectCustomRect is not announced, so the grid keeps its own rectangle.
class TPanneauSurvol : public TPanneauEssai {
 public:
  bool Vider = false;
  bool AvecSurSelectCustomRect() override { return Vider; }
  void SurSelectCustomRect(int32_t, int32_t, TypeCellSelectKind, TypeSelectRectDrawing, TRect& R) override {
    R = TRect();
  }
};

class GrilleSurvol : public ::testing::Test {
 protected:
  void SetUp() override {
    // The grid keeps a pointer to the panel, so TearDown destroys it before the fixture's members
    // go.
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 300, 160);
    for (const char16_t* n : {u"A", u"B", u"C"})
      FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(n, FTable.Get(), CelluleNom));
    // With no fixed column, A, B and C are columns 0, 1 and 2, which the tests rely on when they
    // name a cell.
    FGrille->Tailles().SetFixedCols(0);
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
    for (int i = 1; i <= 5; ++i) FTable->Ajouter(Ligne(Utf8VersChaine("l" + std::to_string(i)).c_str(), i));
    FTable->MettreAJour();
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    // The title row counts as a row: the five data rows start at row 1 and row 0 holds the titles.
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
    FGrille->show();
    // The first paint must be over before a test reads the counters, otherwise it would be counted
    // as an effect of the hover.
    Traiter();
  }
  void TearDown() override { DetruireGrille(FGrille); }
  // Delivers the pending paints.
  void Traiter() {
    // Several passes, because handling one event can post another, such as an update asked for by
    // a mouse move.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void Survoler(QPoint P, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    SourisGrille(FGrille, QEvent::MouseMove, P, Qt::NoButton, AMods);
    Traiter();
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauSurvol FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
};

TEST_F(GrilleSurvol, UneCelluleSeTeinteUneFoisPuisRienNeSeRedessine) {
  ASSERT_GT(FGrille->NombrePeintures(), 0);
  // Peintures counts redraws of the stored picture and Presentations counts its copies to the
  // window with the overlays. A hover may raise only the second.
  const int32_t LPeintures = FGrille->NombrePeintures();
  int32_t LPresentations = FGrille->NombrePresentations();
  const QPoint c = Centre(FGrille, 1, 2);
  Survoler(c);
  EXPECT_EQ(FGrille->Survol().CelluleSurvolee(), (TListCoord{1, 2}));
  EXPECT_NE(FGrille->Survol().DrapeauxSurvol() & 4, 0);
  EXPECT_EQ(FGrille->NombrePresentations(), LPresentations + 1) << "le voile est montre";
  LPresentations = FGrille->NombrePresentations();
  const int32_t LSurcouches = FGrille->Survol().NombreSurcouches();
  // Moves of (1,1), (2,0), (3,1) and (4,0) pixels from the centre, all inside cell (1,2).
  for (int d = 1; d <= 4; ++d) Survoler(c + QPoint(d, d % 2));
  EXPECT_EQ(FGrille->NombrePresentations(), LPresentations) << "dans la meme cellule rien ne se redessine";
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), LSurcouches);
  Survoler(Centre(FGrille, 1, 4));
  EXPECT_GT(FGrille->NombrePresentations(), LPresentations);
  EXPECT_EQ(FGrille->NombrePeintures(), LPeintures) << "le survol ne repeint jamais l'image";
  // The tint shows on the hovered row only: the update it asks presents the picture with it.
  SourisGrille(FGrille, QEvent::MouseMove, Centre(FGrille, 1, 3), Qt::NoButton);
  // Rows 3 and 4 are read in column 2 while the mouse is over column 1, so the tint must cover the
  // row beyond the hovered cell.
  const TRect Rs = FGrille->CellRect(2, 3), Rn = FGrille->CellRect(2, 4);
  const QImage LImage = FGrille->grab(QRect(0, Rs.Top, 300, Rn.Bottom - Rs.Top)).toImage();
  Traiter();
  if (const char* LDossier = std::getenv("ORVIK_IMAGES_TEST"))
    LImage.save(QString::fromUtf8(LDossier) + QStringLiteral("/grille-survol.png"));
  // The image starts at the top of row 3, so row 4 lies Rn.Top - Rs.Top lower. Both samples sit 3
  // pixels from the right edge and 2 below the top of their row.
  EXPECT_NE(PixelLogique(LImage, Rs.Right - 3, 2), PixelLogique(LImage, Rn.Right - 3, Rn.Top - Rs.Top + 2));
  EXPECT_EQ(FGrille->NombrePeintures(), LPeintures);
}

TEST_F(GrilleSurvol, CroixCtrlEtRelachement) {
  Survoler(Centre(FGrille, 1, 2), Qt::ControlModifier);
  // The exact value shows that Ctrl replaces the ordinary cell flag 4 with the crosshair flag 8
  // instead of adding to it.
  EXPECT_EQ(FGrille->Survol().DrapeauxSurvol(), 8);
  EXPECT_GT(FGrille->Survol().NombreSurcouches(), 0);
  ToucheGrille(FGrille, Qt::Key_Control, Qt::NoModifier);
  Traiter();
  EXPECT_EQ(FGrille->Survol().DrapeauxSurvol() & 8, 0);
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 0) << "relacher Ctrl l'enleve aussitot";
}

TEST_F(GrilleSurvol, SansSelectionVideOuEnEditionPasDeVoile) {
  TRQTOptions o;
  o.Inclure(SansSelection);
  FGrille->Tailles().SetRQTOptions(o);
  Survoler(Centre(FGrille, 1, 2));
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 0);
  // Drops SansSelection so that the next zero can come only from the empty rectangle. Each case
  // also hovers a different row, since moves within one cell redraw nothing.
  FGrille->Tailles().SetRQTOptions(TRQTOptions{AvecMultiSelec});
  FPanneau.Vider = true;
  Survoler(Centre(FGrille, 1, 3));
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 0) << "rectangle vide: ni voile ni bande";
  FPanneau.Vider = false;
  FGrille->Teintes().SetEnEdition(true);
  Survoler(Centre(FGrille, 1, 4));
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 0);
  FGrille->Teintes().SetEnEdition(false);
}

TEST_F(GrilleSurvol, TitresIndicationDeTri) {
  TCurseurTri LCurseur;
  LCurseur.Init(1, &FPanneau, FGrille);
  LCurseur.Affecter(1, 1);
  // Sort ranks start at 1: CurseurTri(1) returns this cursor, which is set on column 1, the title
  // hovered next.
  FPanneau.Curseurs = {&LCurseur};
  Survoler(Centre(FGrille, 1, 0));
  EXPECT_EQ(FGrille->Survol().DrapeauxSurvol(), 16);
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 2) << "voile et triangle";
  FPanneau.AvecVeto = true;
  // Column 2 is C, the one name SurAutoriserTri refuses. The list has no effect until AvecVeto
  // tells the grid to ask.
  FPanneau.Refuses = {u"C"};
  Survoler(Centre(FGrille, 2, 0));
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 0) << "colonne refusee";
  // Leaving the window ends the hover.
  QEvent LSortie(QEvent::Leave);
  QCoreApplication::sendEvent(FGrille, &LSortie);
  Traiter();
  EXPECT_EQ(FGrille->Survol().NombreSurcouches(), 0);
}

}  // namespace

namespace {

// With the developer's structure spy on, Alt over a cell shows the cell's diagnostic table over the
// column, as tall as the table and inside the list; without the option, Alt changes nothing.
TEST_F(GrilleSurvol, AltMontreLeDiagnosticDeLaCellule) {
  std::vector<String> LTables;
  std::vector<TRect> LZones;
  // Stands in for the HTML renderer, which is called both to measure and to draw. Either call
  // answers 120 x 90, but only a drawing is recorded, so the lists hold what was really shown.
  EnvironnementGraphique().DessinerHtml = [&](TCanvas&, const TRect& R, StringView h, bool AMesure) {
    if (!AMesure) {
      LTables.emplace_back(h);
      LZones.push_back(R);
    }
    return TSize{120, 90};
  };
  Survoler(Centre(FGrille, 1, 2), Qt::AltModifier);
  EXPECT_TRUE(LTables.empty());
  auto& o = OptionsLibrairies().EspionStructureOrvik;
  const bool LAvant = o;
  o = true;
  // The option is global to the process, so it is put back on leaving the scope, even when an
  // ASSERT ends the test early.
  const auto LFin = SurSortie([&] { o = LAvant; });
  // The mouse returns to the same cell with the same modifier. Starting a paint makes the hover
  // forget its state, so the move is handled afresh with the option now on.
  FGrille->Survol().DebutPeinture();
  Survoler(Centre(FGrille, 1, 2), Qt::AltModifier);
  ASSERT_EQ(LTables.size(), 1U);
  EXPECT_NE(LTables[0].find(u"Info colonne"), String::npos);
  EXPECT_NE(LTables[0].find(u"<td>Nom</td><td>B</td>"), String::npos);
  EXPECT_EQ(LZones[0].Height(), 90);
  EXPECT_EQ(LZones[0].Top, FGrille->HauteurEnTete());
  EXPECT_EQ(LZones[0].Left, FGrille->CellRect(1, 2).Left);
  // The measured width is only an upper bound here, whereas the height must be exactly the
  // measured 90.
  EXPECT_LE(LZones[0].Width(), 120);
}

}  // namespace

namespace {

// The grid's hover part alone: its overlays are kept in order, their zones merged and presented again once
// cleared; a paint forgets them without presenting; the Ctrl crosshair's flag is taken out once.
TEST_F(GrilleSurvol, PartieSurvolGardeSesSurcouchesEnOrdre) {
  TSurvolListe& S = FGrille->Survol();
  // Starts from no overlay without asking for a presentation, whatever showing the grid left
  // behind.
  S.OublierSurcouches();
  ASSERT_EQ(S.NombreSurcouches(), 0);
  EXPECT_TRUE(S.ZoneSurcouches().IsEmpty());
  std::string LOrdre;
  struct {
    TRect Zone;
    // The middle overlay has an empty zone: it still counts and is drawn in its turn, giving
    // "abc".
    char Marque;
  } const LCas[] = {{TRect(10, 10, 20, 20), 'a'}, {TRect(), 'b'}, {TRect(40, 5, 50, 30), 'c'}};
  for (const auto& c : LCas) {
    const char m = c.Marque;
    S.AjouterSurcouche(c.Zone, [&LOrdre, m](TCanvas&) { LOrdre += m; });
  }
  EXPECT_EQ(S.NombreSurcouches(), 3);
  // An empty zone adds nothing to the union.
  EXPECT_EQ(S.ZoneSurcouches(), TRect(10, 5, 50, 30));
  TBitmap B;
  B.SetSize(60, 40);
  S.DessinerSurcouches(B.Canvas());
  EXPECT_EQ(LOrdre, "abc");
  // Clearing presents again the zone they covered.
  const int32_t LPresentations = FGrille->NombrePresentations();
  S.EffacerSurcouches();
  Traiter();
  EXPECT_EQ(S.NombreSurcouches(), 0);
  EXPECT_TRUE(S.ZoneSurcouches().IsEmpty());
  EXPECT_GT(FGrille->NombrePresentations(), LPresentations);
  // No Ctrl hover took place, so there is no crosshair flag to take out and the call reports
  // false.
  EXPECT_FALSE(S.RetirerCroix());
}

}  // namespace
