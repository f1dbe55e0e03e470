// The grid's cell painters (grid_qt/PeintresListe.h) on a bare grid: the hints they record and the one a
// point finds, the band a row's paint forgets, the words of the search bar they highlight, what a capture
// takes instead of a drawing, where a text goes in its cell, and the HTML documents they follow until
// they go, also after the grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SupportGrille.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/PeintresListe.h"
#include "html/HtmlDocument.h"

using namespace grille_essai;

namespace {

// A panel whose search bar shows a text.
class TPanneauBarre : public TPanneauEssai {
 public:
  String TexteBarre;
  String TexteBarreRecherche() override { return TexteBarre; }
};

class GrillePeintres : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    delete FGrille;
    FGrille = Creer<TOrvikListe>(&FBarre);
    FGrille->SetBounds(0, 0, 300, 100);
  }
  std::vector<std::string> Textes(const std::vector<TypeDrawHint>& AHints) const {
    std::vector<std::string> r;
    r.reserve(AHints.size());
    for (const TypeDrawHint& h : AHints) r.push_back(ChaineVersUtf8(h.FTexte));
    return r;
  }

  TPanneauBarre FBarre;
};

// The hint under a point is the last picture's over it, else the last text's; an empty text is not recorded.
TEST_F(GrillePeintres, HintSousUnPoint) {
  TPeintresListe& P = FGrille->Peintres();
  P.AjouterDrawHint(u"texte A", TRect(0, 0, 100, 20), false);
  P.AjouterDrawHint(u"image B", TRect(10, 0, 30, 20), true);
  P.AjouterDrawHint(u"texte C", TRect(50, 0, 100, 20), false);
  P.AjouterDrawHint(u"", TRect(0, 0, 300, 100), false);
  P.AjouterDrawHint(u"image D", TRect(60, 0, 80, 20), true);
  P.AjouterDrawHint(u"texte E", TRect(60, 0, 80, 20), false);
  struct TCas {
    const char* Nom;
    TPoint Point;
    const char16_t* Hint;
  };
  const TCas LCas[] = {
      {"texte seul", {5, 5}, u"texte A"},        {"image sur un texte plus ancien", {15, 5}, u"image B"},
      {"dernier texte", {55, 5}, u"texte C"},    {"image avant un texte plus recent", {65, 5}, u"image D"},
      {"bord droit exclu", {100, 5}, u""},       {"bord bas exclu", {5, 20}, u""},
      {"texte vide non retenu", {200, 50}, u""},
  };
  EXPECT_EQ(Textes(P.HintsDessin()), (std::vector<std::string>{"texte A", "image B", "texte C", "image D", "texte E"}));
  for (const TCas& c : LCas)
    EXPECT_EQ(ChaineVersUtf8(TPeintresListe::HintDansListe(P.HintsDessin(), c.Point)), ChaineVersUtf8(c.Hint)) << c.Nom;

  // While a list collects them, hints go there; during a capture, nowhere.
  std::vector<TypeDrawHint> LCollecte;
  P.SetCollecteHints(&LCollecte);
  P.AjouterDrawHint(u"collecte", TRect(0, 0, 10, 10), false);
  P.SetCollecteHints(nullptr);
  FGrille->Export().BeginExportCSV(meCSV);
  P.AjouterDrawHint(u"capture", TRect(0, 0, 10, 10), false);
  FGrille->Export().EndExportCSV();
  EXPECT_EQ(Textes(LCollecte), (std::vector<std::string>{"collecte"}));
  EXPECT_EQ(P.HintsDessin().size(), 5u);
  P.OublierHints();
  EXPECT_TRUE(P.HintsDessin().empty());
}

// A row band's paint forgets the hints that overlap its band, not those that only touch it.
TEST_F(GrillePeintres, HintsOubliesDansUneBande) {
  struct TCas {
    const char* Nom;
    TRect Zone;
    std::vector<std::string> Restent;
  };
  const TCas LCas[] = {
      {"bande de la premiere ligne", TRect(0, 0, 300, 20), {"ligne 2", "ligne 3"}},
      {"bande touchant deux lignes", TRect(0, 20, 300, 40), {"ligne 1", "ligne 3"}},
      {"bande chevauchant deux lignes", TRect(0, 15, 300, 25), {"ligne 3"}},
      {"bande sous les lignes", TRect(0, 60, 300, 80), {"ligne 1", "ligne 2", "ligne 3"}},
      {"bande a droite des cellules", TRect(100, 0, 300, 60), {"ligne 1", "ligne 2", "ligne 3"}},
      {"un pixel de la deuxieme ligne", TRect(0, 39, 300, 40), {"ligne 1", "ligne 3"}},
  };
  TPeintresListe& P = FGrille->Peintres();
  for (const TCas& c : LCas) {
    P.OublierHints();
    for (int32_t i = 0; i < 3; ++i)
      P.AjouterDrawHint(Utf8VersChaine("ligne " + std::to_string(i + 1)), TRect(0, i * 20, 100, i * 20 + 20), false);
    P.OublierHintsDans(c.Zone);
    EXPECT_EQ(Textes(P.HintsDessin()), c.Restent) << c.Nom;
  }
}

// The words highlighted are those of the search bar while it shows, upper-cased, without diacritics,
// split at the spaces.
TEST_F(GrillePeintres, MotsDeLaBarreDeRecherche) {
  struct TCas {
    const char* Nom;
    bool Visible;
    const char16_t* Texte;
    std::vector<std::string> Mots;
  };
  const TCas LCas[] = {
      {"un mot", true, u"rue", {"RUE"}},
      {"espaces autour et entre", true, u"  la   rue ", {"LA", "RUE"}},
      {"diacritiques", true, u"école Élève", {"ECOLE", "ELEVE"}},
      {"barre vide", true, u"", {}},
      {"espaces seuls", true, u"   ", {}},
      {"barre cachee", false, u"rue", {}},
  };
  TPeintresListe& P = FGrille->Peintres();
  for (const TCas& c : LCas) {
    FBarre.Recherche = c.Visible;
    FBarre.TexteBarre = c.Texte;
    P.PreparerMotsRecherche();
    std::vector<std::string> LMots;
    LMots.reserve(P.MotsRecherche().size());
    for (const String& m : P.MotsRecherche()) LMots.push_back(ChaineVersUtf8(m));
    EXPECT_EQ(LMots, c.Mots) << c.Nom;
  }
}

// A capture's mode is read by the painters, which hand it their texts instead of drawing them: the text
// export and the cell descriptions keep the text, the width measure only its room, the hint both.
TEST_F(GrillePeintres, CaptureSelonLeMode) {
  struct TCas {
    TModeExport Mode;
    bool Hint, Mesure;
    const char* Texte;
    bool Mesuree;  // the rectangle returned is the text's, else the cell's
  };
  const TCas LCas[] = {
      {meCSV, false, false, "capturé", false},
      {meCalcSize, false, true, "", true},
      {meHint, true, false, "capturé", true},
      {meInfosCell, false, false, "capturé", false},
  };
  TPeintresListe& P = FGrille->Peintres();
  EXPECT_FALSE(P.EstEnExport());
  EXPECT_FALSE(P.EstModeHint());
  EXPECT_FALSE(P.EstModeCalcSize());
  const TRect R(10, 0, 110, 20);
  for (const TCas& c : LCas) {
    const int m = static_cast<int>(c.Mode);
    FGrille->Export().BeginExportCSV(c.Mode);
    EXPECT_TRUE(P.EstEnExport()) << m;
    EXPECT_EQ(P.EstModeHint(), c.Hint) << m;
    EXPECT_EQ(P.EstModeCalcSize(), c.Mesure) << m;
    FGrille->Export().DebuterCelluleExport(R);
    const TRect t = P.DrawStdCell(R, u"capturé", TListRQTDrawState());
    EXPECT_EQ(ChaineVersUtf8(FGrille->Export().TexteExport()), c.Texte) << m;
    if (c.Mesuree) {
      EXPECT_EQ(t.Left, R.Left + FGrille->Mesures().MargeTexte()) << m;
      EXPECT_GT(t.Width(), 0) << m;
    } else {
      EXPECT_EQ(t, R) << m;
    }
    FGrille->Export().EndExportCSV();
    EXPECT_FALSE(P.EstEnExport()) << m;
  }
}

// A plain cell's text starts after the text margin (a margin given is in design pixels), ends half a margin
// before the right edge, or is centred between half margins.
TEST_F(GrillePeintres, TexteDansLaCellule) {
  TPeintresListe& P = FGrille->Peintres();
  TCanvas& C = *FGrille->GetCanvasDessin();
  const int32_t M = FGrille->Mesures().MargeTexte(), m = M / 2;
  const TRect R(10, 0, 110, 20);
  const int32_t w3 = C.TextWidth(u"abc"), w4 = C.TextWidth(u"abcd");
  struct TCas {
    const char* Nom;
    TAlignment Alignement;
    int32_t Marge;
    const char16_t* Texte;
    int32_t Gauche, Largeur;
  };
  const TCas LCas[] = {
      {"gauche", taLeftJustify, -1, u"abc", R.Left + M, w3},
      {"gauche, marge donnee", taLeftJustify, 7, u"abc", R.Left + FGrille->Mesures().ZoomerAuDPI(7), w3},
      {"gauche, sans marge", taLeftJustify, 0, u"abc", R.Left, w3},
      {"droite", taRightJustify, -1, u"abc", R.Right - m - w3, w3},
      {"centre", taCenter, -1, u"abcd", R.Left + m + (R.Width() - 2 * m - w4) / 2, w4},
  };
  for (const TCas& c : LCas) {
    const TRect t =
        P.DrawStdCell(R, c.Texte, TListRQTDrawState(), c.Alignement, {}, clNone, bsSolid, taAlignTop, c.Marge);
    EXPECT_EQ(t.Left, c.Gauche) << c.Nom;
    EXPECT_EQ(t.Width(), c.Largeur) << c.Nom;
  }
  // Nothing to write: an empty rectangle at the cell's corner.
  const TRect v = P.DrawStdCell(R, String(), TListRQTDrawState());
  EXPECT_EQ(v.Left, R.Left);
  EXPECT_EQ(v.Top, R.Top);
  EXPECT_TRUE(v.IsEmpty());
}

// A document drawn is listed once however often it is drawn and followed until it goes; forgetting the
// list keeps it followed; a document that outlives the grid goes without harm, its own hook still called.
TEST_F(GrillePeintres, DocumentsHtmlSuivis) {
  TPeintresListe& P = FGrille->Peintres();
  const TRect R(0, 0, 200, 40);
  auto LDocument = std::make_unique<THtmlDocument>();
  LDocument->SetHTMLString(u"<b>gras</b>");
  int32_t LAppels = 0;
  LDocument->OnDestroy = [&LAppels](THtmlDocument*) { ++LAppels; };
  THtmlDocument* d = LDocument.get();
  P.DrawStdHTMLCache(R, d, TListRQTDrawState(), false);
  P.DrawStdHTMLCache(R, d, TListRQTDrawState(), false);
  EXPECT_EQ(P.DocumentsHtml(), (std::vector<THtmlDocument*>{d}));
  EXPECT_TRUE(P.EstDocumentSuivi(d));
  P.OublierDocumentsHtml();
  EXPECT_TRUE(P.DocumentsHtml().empty());
  EXPECT_TRUE(P.EstDocumentSuivi(d));
  P.DrawStdHTMLCache(R, d, TListRQTDrawState(), false);
  EXPECT_EQ(P.DocumentsHtml().size(), 1u);
  LDocument.reset();
  EXPECT_EQ(LAppels, 1);
  EXPECT_TRUE(P.DocumentsHtml().empty());
  EXPECT_FALSE(P.EstDocumentSuivi(d));

  // An empty document or none fills the cell and is not followed.
  THtmlDocument LVide;
  for (THtmlDocument* x : {&LVide, static_cast<THtmlDocument*>(nullptr)}) {
    const TRect r = P.DrawStdHTMLCache(R, x, TListRQTDrawState(), false);
    EXPECT_EQ(r.Left, R.Left);
    EXPECT_EQ(r.Right, R.Right);
    EXPECT_EQ(r.Bottom, R.Bottom);
  }
  EXPECT_FALSE(P.EstDocumentSuivi(&LVide));

  auto LSurvivant = std::make_unique<THtmlDocument>();
  LSurvivant->SetHTMLString(u"<i>reste</i>");
  LSurvivant->OnDestroy = [&LAppels](THtmlDocument*) { ++LAppels; };
  P.DrawStdHTMLCache(R, LSurvivant.get(), TListRQTDrawState(), false);
  EXPECT_TRUE(P.EstDocumentSuivi(LSurvivant.get()));
  delete FGrille;
  FGrille = nullptr;
  LSurvivant.reset();
  EXPECT_EQ(LAppels, 2);
}

}  // namespace
