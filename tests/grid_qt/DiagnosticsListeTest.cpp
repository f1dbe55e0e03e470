// The grid's diagnostics (grid_qt/DiagnosticsListe.h) on a bare grid: the painters the spy records for a
// cell, the count it draws over the cell and the worst cell it keeps, and the interfaces it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelsTest.h"
#include "SupportGrille.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/DiagnosticsListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

using GrilleDiagnostics = GrilleEssai;

TColor PixelImage(TOrvikListe& AGrille, int32_t X, int32_t Y) {
  const QRgb p = PixelLogique(AGrille.Image().Image(), X, Y).rgb();
  return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// Painters report as they start ("+Name") and end ("-"); a painter called by another is not counted.
TEST_F(GrilleDiagnostics, PeintresRecensesParCellule) {
  struct TCas {
    std::vector<std::u16string> Pas;
    std::vector<String> Peintres;
  };
  const TCas LCas[] = {
      {{}, {}},
      {{u"+A", u"-"}, {u"A"}},
      {{u"+A", u"-", u"+B", u"-"}, {u"A", u"B"}},
      {{u"+A", u"+B", u"-", u"-", u"+C", u"-"}, {u"A", u"C"}},
      {{u"-", u"+A", u"-"}, {u"A"}},
      {{u"+A", u"+B", u"+C"}, {u"A"}},
  };
  TDiagnosticsListe& D = FGrille->Diagnostics();
  for (const TCas& c : LCas) {
    D.DebuterCellule(1, 1);
    for (const std::u16string& p : c.Pas)
      if (p[0] == u'+')
        D.EmpilerPeintre(p.c_str() + 1);
      else
        D.DepilerPeintre();
    EXPECT_EQ(D.PeintresCellule(), c.Peintres) << c.Pas.size() << " pas";
  }
}

// The count drawn at the cell's right: green for one painter, orange for two or three, red beyond; the
// worst cell is the first that reached the highest count.
TEST_F(GrilleDiagnostics, CompteDessineEtPireCellule) {
  struct TCas {
    int32_t Col, Row, Peintres;
    TColor Fond;
    TListCoord Pire;
    int32_t PireCompte;
  };
  const TCas LCas[] = {
      {0, 1, 1, CouleurVerte(false), {0, 1}, 1},       {1, 1, 2, CouleurOrange(false), {1, 1}, 2},
      {2, 1, 3, CouleurOrange(false), {2, 1}, 3},      {0, 2, 3, CouleurOrange(false), {2, 1}, 3},
      {1, 2, 4, CouleurRougeErreur(false), {1, 2}, 4}, {2, 2, 0, CouleurVerte(false), {1, 2}, 4},
  };
  FGrille->Image().SetSize(120, 40);
  const TRect R(0, 10, 120, 30);
  TDiagnosticsListe& D = FGrille->Diagnostics();
  for (const TCas& c : LCas) {
    SCOPED_TRACE(testing::Message() << c.Peintres << " peintres");
    D.DebuterCellule(c.Col, c.Row);
    for (int32_t i = 0; i < c.Peintres; ++i) {
      D.EmpilerPeintre(u"P");
      D.DepilerPeintre();
    }
    D.DessinerCompteEspion(R);
    EXPECT_EQ(PixelImage(*FGrille, R.Right - 1, (R.Top + R.Bottom) / 2), c.Fond);
    EXPECT_EQ(D.PireCellule(), c.Pire);
    EXPECT_EQ(D.PireCompte(), c.PireCompte);
  }
}

// The developer tools' two interfaces, and no other, are answered for the grid, by the grid too.
TEST_F(GrilleDiagnostics, InterfacesDesOutilsDeDeveloppement) {
  void* p = nullptr;
  EXPECT_FALSE(FGrille->Diagnostics().Interface(IInterface::IID, &p));
  TRef<ICommandesDebug> LCommandes;
  ASSERT_TRUE(FGrille->Diagnostics().Interface(ICommandesDebug::IID, reinterpret_cast<void**>(&LCommandes)));
  EXPECT_EQ(LCommandes->GetCommandesDebug()->Count(), 3);
  TRef<IInfoDebug> LInfo;
  ASSERT_TRUE(FGrille->ChercherInterface(IInfoDebug::IID, reinterpret_cast<void**>(&LInfo)));
  String t;
  EXPECT_TRUE(LInfo->GetInfoDebug()->TryGetValue(dgRecommande, t)) << "a grid without descriptors says so";
}

}  // namespace
