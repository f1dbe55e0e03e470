// The grid's captures (grid_qt/ExportListe.h) on a bound grid: the capture each mode opens and the canvas the
// painters draw on meanwhile, a cell's capture started afresh, the hints of cells inside and outside the grid, the
// optimal width applied within its bounds or left to the panel, the clipboard copy, and the styled hints.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <vector>

#include "EvenementsGrille.h"
#include "SupportGrille.h"
#include "base/TexteHtml.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/ExportListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// A panel that may decide a column's width, or the width the columns may use.
class TPanneauExport : public TPanneauEssai {
 public:
  std::function<void(int32_t, int32_t&, bool&)> CalculLargeur;
  int32_t LargeurUtile = -1;
  void SurCalculLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) override {
    if (CalculLargeur) CalculLargeur(ACol, ALargeur, AAccepte);
  }
  int32_t LargeurUtileColonnes() override { return LargeurUtile; }
};

class GrilleExport : public ::testing::Test {
 protected:
  void SetUp() override { FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 200); }
  void TearDown() override { DetruireGrille(FGrille); }
  // One text column of the rows' names, bound.
  void Lier(const std::vector<const char16_t*>& ANoms) {
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    int32_t v = 0;
    for (const char16_t* n : ANoms) FTable->Ajouter(Ligne(n, ++v));
    FTable->MettreAJour();
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(u"Nom", FTable.Get(), CelluleNom));
    FGrille->Tailles().SetFixedCols(0);
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FGrille->Tailles().SetColCount(1);
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauExport FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
};

// Each mode: while the capture is open the painters draw on it, a cell's texts (kept but when measuring widths) and
// extent start afresh with the next cell, a zone drawn by other means counts in the extent; closed, the grid draws on
// its picture again and the capture answers nothing.
TEST_F(GrilleExport, CaptureParMode) {
  Lier({u"alpha"});
  struct TCas {
    const char* Nom;
    TModeExport Mode;
    bool Textes;  // texts are kept
    bool Mesure;  // texts are measured: their extent counts
  };
  const TCas LCas[] = {
      {"texte", meCSV, true, false},
      {"largeur", meCalcSize, false, true},
      {"bulle", meHint, true, true},
      {"lecture", meInfosCell, true, false},
  };
  TExportListe& E = FGrille->Export();
  TCanvas* LImage = &FGrille->Image().Canvas();
  const TRect R(10, 20, 110, 38);
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    ASSERT_EQ(E.CanvasExport(), nullptr);
    E.BeginExportCSV(c.Mode);
    ASSERT_NE(E.CanvasExport(), nullptr);
    EXPECT_EQ(E.CanvasExport()->Mode(), c.Mode);
    EXPECT_EQ(FGrille->GetCanvasDessin(), E.CanvasExport());
    EXPECT_TRUE(FGrille->Peintres().EstEnExport());
    EXPECT_EQ(FGrille->Peintres().EstModeHint(), c.Mode == meHint);
    EXPECT_EQ(FGrille->Peintres().EstModeCalcSize(), c.Mode == meCalcSize);
    E.DebuterCelluleExport(R);
    FGrille->Peintres().DrawStdCell(R, u"  mot  ", {});
    EXPECT_EQ(E.TexteExport(), c.Textes ? u"mot" : u"");
    EXPECT_EQ(E.LargeurNecessaireExport() > 0, c.Mesure);
    E.DebuterCelluleExport(R);
    EXPECT_TRUE(E.TexteExport().empty());
    EXPECT_EQ(E.LargeurNecessaireExport(), -R.Left) << "nothing drawn in the new cell";
    E.AjouterZoneExport(TRect(R.Left + 5, R.Top, R.Left + 35, R.Bottom));
    EXPECT_EQ(E.LargeurNecessaireExport(), 35);
    E.EndExportCSV();
    EXPECT_EQ(E.CanvasExport(), nullptr);
    EXPECT_EQ(FGrille->GetCanvasDessin(), LImage);
    EXPECT_FALSE(FGrille->Peintres().EstEnExport());
    E.DebuterCelluleExport(R);
    E.AjouterZoneExport(R);
    EXPECT_TRUE(E.TexteExport().empty());
    EXPECT_EQ(E.LargeurNecessaireExport(), 0);
  }
}

// A cell's hint is its drawn text with the width it needs; outside the grid, nothing. The capture is closed after.
TEST_F(GrilleExport, HintsDeCellules) {
  Lier({u"alpha", u"un nom bien plus long"});
  struct TCas {
    int32_t Col, Row;
    const char16_t* Hint;
  };
  const TCas LCas[] = {
      {0, 0, u"Nom"}, {0, 1, u"alpha"}, {0, 2, u"un nom bien plus long"}, {-1, 1, u""}, {1, 1, u""},
      {0, -1, u""},   {0, 3, u""},
  };
  int32_t LLargeurCourte = 0;
  for (const TCas& c : LCas) {
    SCOPED_TRACE(std::to_string(c.Col) + "," + std::to_string(c.Row));
    int32_t LLargeur = -1;
    EXPECT_EQ(FGrille->Export().HintCellule(c.Col, c.Row, LLargeur), c.Hint);
    EXPECT_EQ(FGrille->Export().HintCellule(c.Col, c.Row), c.Hint);
    EXPECT_EQ(LLargeur > 0, *c.Hint != u'\0');
    EXPECT_EQ(FGrille->Export().CanvasExport(), nullptr);
    if (c.Row == 1 && c.Col == 0) LLargeurCourte = LLargeur;
    if (c.Row == 2) {
      EXPECT_GT(LLargeur, LLargeurCourte);
    }
  }
}

// The optimal width: measured from the cells and applied within [row height, usable width - row height], or the
// width the panel decides; nothing for a column outside the grid.
TEST_F(GrilleExport, LargeurOptimaleAppliquee) {
  Lier({u"court", u"un texte plus long"});
  const int32_t LMesuree = FGrille->Export().CalculerLargeurOptimale(0, false);
  ASSERT_GT(LMesuree, FGrille->Tailles().GetDefaultRowHeight());
  const int32_t H = FGrille->Tailles().GetDefaultRowHeight();
  struct TCas {
    const char* Nom;
    int32_t Col;
    int32_t Utile;           // the panel's usable width (-1: the grid's width)
    int32_t Decidee;         // the panel's width (0: none)
    bool Acceptee;           // the panel lets the grid go on
    int32_t Attendue;        // the width returned (-1: the measured one)
    int32_t LargeurColonne;  // the column's width after (-1: the returned one)
  };
  const TCas LCas[] = {
      {"mesuree", 0, -1, 0, true, -1, -1},
      {"bornee a l'utile", 0, H + 30, 0, true, 30, 30},
      {"au moins une ligne", 0, H + 5, 0, true, H, H},
      {"refusee", 0, -1, 77, false, 77, 64},
      {"hors grille", 1, -1, 0, true, 0, 64},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FGrille->Tailles().SetColWidths(0, 64);
    FPanneau.LargeurUtile = c.Utile;
    FPanneau.CalculLargeur = [&c](int32_t, int32_t& W, bool& A) {
      if (c.Decidee > 0) W = c.Decidee;
      A = c.Acceptee;
    };
    const int32_t w = FGrille->Export().CalculerLargeurOptimale(c.Col, true);
    const int32_t LAttendue = c.Attendue < 0 ? LMesuree : c.Attendue;
    EXPECT_EQ(w, LAttendue);
    EXPECT_EQ(FGrille->Tailles().GetColWidths(0), c.LargeurColonne < 0 ? LAttendue : c.LargeurColonne);
  }
}

// The copy puts the list's text on the clipboard; a grid without rows or columns copies nothing.
TEST_F(GrilleExport, CopieDansLePressePapiers) {
  QClipboard* P = QGuiApplication::clipboard();
  P->setText(QStringLiteral("avant"));
  FGrille->Tailles().SetColCount(0);
  EXPECT_FALSE(FGrille->Export().CopierListe());
  EXPECT_EQ(P->text(), QStringLiteral("avant"));
  Lier({u"alpha", u"bravo"});
  EXPECT_TRUE(FGrille->Export().CopierListe());
  EXPECT_EQ(P->text(), QStringLiteral("Nom\r\nalpha\r\nbravo\r\n"));
  const String t = FGrille->Export().TexteCopieListe();
  EXPECT_EQ(P->text(), QString::fromUtf16(t.data(), qsizetype(t.size())));
}

// A field goes between double quotes when it holds one (doubled inside), the separator or a character of code 1
// to 32, and is written as it is otherwise, with each separator; the copy's lines are the TAB-separated ones, each
// ended by CR LF.
TEST_F(GrilleExport, ChampsDelimites) {
  struct TCas {
    const char16_t* Nom;
    const char16_t* Tab;           // the field with TAB between fields
    const char16_t* PointVirgule;  // with ';'
    const char16_t* Espace;        // with ' '
  };
  const TCas LCas[] = {
      {u"mot", u"mot", u"mot", u"mot"},
      {u"a b", u"\"a b\"", u"\"a b\"", u"\"a b\""},
      {u"a;b", u"a;b", u"\"a;b\"", u"a;b"},
      {u"a\tb", u"\"a\tb\"", u"\"a\tb\"", u"\"a\tb\""},
      {u"ligne\nsuite", u"\"ligne\nsuite\"", u"\"ligne\nsuite\"", u"\"ligne\nsuite\""},
      {u"x\"y\"z", u"\"x\"\"y\"\"z\"", u"\"x\"\"y\"\"z\"", u"\"x\"\"y\"\"z\""},
      {u"\"début", u"\"\"\"début\"", u"\"\"\"début\"", u"\"\"\"début\""},
      {u"fin\"", u"\"fin\"\"\"", u"\"fin\"\"\"", u"\"fin\"\"\""},
      {u"\"\"", u"\"\"\"\"\"\"", u"\"\"\"\"\"\"", u"\"\"\"\"\"\""},
      {u"é€😀", u"é€😀", u"é€😀", u"é€😀"},
  };
  std::vector<const char16_t*> LNoms;
  for (const TCas& c : LCas) LNoms.push_back(c.Nom);
  Lier(LNoms);
  const std::vector<String> t = FGrille->Export().ExporterTexte(u'\t', nullptr, nullptr);
  const std::vector<String> p = FGrille->Export().ExporterTexte(u';', nullptr, nullptr);
  const std::vector<String> e = FGrille->Export().ExporterTexte(u' ', nullptr, nullptr);
  ASSERT_EQ(t.size(), std::size(LCas) + 1);
  ASSERT_EQ(p.size(), t.size());
  ASSERT_EQ(e.size(), t.size());
  String LCopie = u"Nom\r\n";
  for (size_t i = 0; i < std::size(LCas); ++i) {
    SCOPED_TRACE(ChaineVersUtf8(LCas[i].Nom));
    EXPECT_EQ(t[i + 1], LCas[i].Tab);
    EXPECT_EQ(p[i + 1], LCas[i].PointVirgule);
    EXPECT_EQ(e[i + 1], LCas[i].Espace);
    LCopie += String(LCas[i].Tab) + u"\r\n";
  }
  EXPECT_EQ(FGrille->Export().TexteCopieListe(), LCopie);
}

// A long list (its text's room made from the lines written, past the first thousand) copies every line whole and
// in order.
TEST_F(GrilleExport, CopieLongue) {
  std::vector<String> LNoms;
  LNoms.reserve(3000);
  String LCopie = u"Nom\r\n";
  for (int32_t i = 0; i < 3000; ++i) {
    // Longer lines as the list goes on, some quoted.
    LNoms.push_back(String(size_t(i / 300), u'x') + Utf8VersChaine(std::to_string(i)) + (i % 7 == 0 ? u" q" : u""));
    LCopie += i % 7 == 0 ? u"\"" + LNoms.back() + u"\"\r\n" : LNoms.back() + u"\r\n";
  }
  std::vector<const char16_t*> LPointeurs;
  LPointeurs.reserve(LNoms.size());
  for (const String& n : LNoms) LPointeurs.push_back(n.c_str());
  Lier(LPointeurs);
  EXPECT_EQ(FGrille->Export().TexteCopieListe(), LCopie);
}

// A styled hint: HTML at the width given, the text escaped unless it is marked as HTML already, the styles and
// the drawing font's size in the style; nothing for a blank text.
TEST_F(GrilleExport, BullesStylees) {
  const String LTaille = Utf8VersChaine(std::to_string(FGrille->GetCanvasDessin()->Font().GetSize()) + "pt");
  struct TCas {
    const char* Nom;
    String Texte;
    TFontStyles Styles;
    const char16_t* Corps;  // what the div holds (nullptr: no hint)
    int32_t Largeur;
    const char16_t* Style;  // the font style's CSS (nullptr: none)
  };
  const TCas LCas[] = {
      {"vide", u"  ", {}, nullptr, 0, nullptr},
      {"texte echappe", u"a<b", {}, u">a&lt;b</div>", 0, nullptr},
      {"deja en HTML", AjouterMarqueurHtml(u"<i>x</i>", 120), {}, u"><i>x</i></div>", 120, nullptr},
      {"gras", u"g", TFontStyles{fsBold}, u">g</div>", 0, u"font-weight:bold;"},
      {"italique", u"i", TFontStyles{fsItalic}, u">i</div>", 0, u"font-weight:normal; font-style:italic;"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    const String h = FGrille->Export().EnvelopperHint(c.Texte, TCtrlColors::CreateOne(clNone), c.Styles);
    if (c.Corps == nullptr) {
      EXPECT_TRUE(h.empty());
      continue;
    }
    ASSERT_TRUE(EstTexteHtml(h));
    int32_t LLargeur = -1;
    const String LCorps = RetirerMarqueurHtml(h, LLargeur, 0);
    EXPECT_EQ(LLargeur, c.Largeur);
    EXPECT_EQ(LCorps.rfind(u"<div style=\"", 0), 0U) << ChaineVersUtf8(LCorps);
    EXPECT_NE(LCorps.find(c.Corps), String::npos) << ChaineVersUtf8(LCorps);
    if (c.Style != nullptr) {
      EXPECT_NE(LCorps.find(c.Style), String::npos) << ChaineVersUtf8(LCorps);
    } else {
      EXPECT_EQ(LCorps.find(u"font-weight"), String::npos) << ChaineVersUtf8(LCorps);
    }
    EXPECT_NE(LCorps.find(u"font-size: " + LTaille), String::npos) << ChaineVersUtf8(LCorps);
  }
}

}  // namespace
