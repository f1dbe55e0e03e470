// The grid's paint pass, painters, colours, captures and diagnostics: the grid
// paints into its picture and the tests look at pixels and regions that show
// real faults (selection colour, clipped text, veil, error cell, highlights),
// never at whole golden images.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "EchelleEcranTest.h"
#include "EvenementsGrille.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "SupportGrille.h"
#include "base/DictionnaireExtensions.h"
#include "base/OptionsLibrairies.h"
#include "base/Ressources.h"
#include "base/TexteHtml.h"
#include "controls/EditeurSourceHtml.h"
#include "controls/PopupMenu.h"
#include "drawing/CacheImages.h"
#include "drawing/CouleursControles.h"
#include "drawing/RessourcesGraphiques.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"

using namespace grille_essai;

namespace {

// A column whose cells a function describes from the row; it may throw.
class TColonneEssai : public TInfoColonne {
 public:
  TColonneEssai(const String& ANom, int32_t ALargeur, TTableGrille* ATable,
                std::function<TypeInfosCell(const TypeLigneGrille&)> ACellule)
      : TInfoColonne(ANom, ANom, ANom, ALargeur, u"", false, nullptr), FTable(ATable), FCellule(std::move(ACellule)) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    AInfos = FCellule(*FTable->Contenu(ANumero));
    return true;
  }

 private:
  TTableGrille* FTable;
  std::function<TypeInfosCell(const TypeLigneGrille&)> FCellule;
};

// A panel with a search bar text, export questions and fixed bottom rows and right columns.
class TPanneauPeinture : public TPanneauEssai {
 public:
  String TexteBarre;
  std::function<void(int32_t, int32_t, TypeIndexation&, String&)> Indexation;
  int32_t TitreBas = 0;
  std::vector<std::vector<TypeFixedCell>> Bas;
  std::vector<TColonneFixeDroite> Droite;
  String TexteBarreRecherche() override { return TexteBarre; }
  void SurIndexationLigne(int32_t c, int32_t r, TypeIndexation& t, String& s) override {
    if (Indexation) Indexation(c, r, t, s);
  }
  int32_t NombreLignesFixesBas() override { return static_cast<int32_t>(Bas.size()); }
  const std::vector<TypeFixedCell>* CellulesLigneFixeBas(int32_t j) override { return &Bas[size_t(j)]; }
  int32_t NombreCellulesTitreBas() override { return TitreBas; }
  const std::vector<TColonneFixeDroite>* ColonnesFixesDroite() override { return &Droite; }
};

// A column that draws its bottom rows and right cells as texts "b<col>/<row>", "r<row>".
class TColonneFixes : public TColonneEssai {
 public:
  using TColonneEssai::TColonneEssai;
  void DessinerFixedBottomRowTitre(int32_t c, int32_t j, const TRect& R, TListRQTDrawState) override {
    GetGrille()->Peintres().DrawStdCell(R, u"Total " + Utf8VersChaine(std::to_string(j)), {});
    (void)c;
  }
  void DessinerFixedBottomRow(int32_t c, int32_t j, const TRect& R, TListRQTDrawState) override {
    GetGrille()->Peintres().DrawStdCell(R, Utf8VersChaine("b" + std::to_string(c) + "/" + std::to_string(j)), {});
  }
  void DessinerFixedRightColTitre(int32_t, int32_t j, const TRect& R, TListRQTDrawState) override {
    GetGrille()->Peintres().DrawStdCell(R, Utf8VersChaine("Droite " + std::to_string(j)), {});
  }
  void DessinerFixedRightCol(int32_t, int32_t j, const TRect& R, TListRQTDrawState) override {
    GetGrille()->Peintres().DrawStdCell(R, Utf8VersChaine("r" + std::to_string(j) + " \"x\""), {});
  }
};

// The colour of a device pixel of a picture.
TColor PixelAppareil(const QImage& AImage, int32_t X, int32_t Y) {
  const QRgb p = AImage.pixel(X, Y);
  return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// The colour at a logical point of a picture (the grid's image is at its device pixel ratio).
TColor Pixel(const QImage& AImage, int32_t X, int32_t Y) {
  const QRgb p = PixelLogique(AImage, X, Y).rgb();
  return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

class GrillePeinte : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    delete FGrille;
    FGrille = Creer<TOrvikListe>(&FPeinture);
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
  }
  void TearDown() override {
    FGrille->DetacherInterfaceur();
    GrilleEssai::TearDown();
  }
  // Rows named by the texts (values 1, 2 …), bound, with columns made by AColonnes.
  void Lier(const std::vector<String>& ANoms) {
    int32_t v = 0;
    for (const String& n : ANoms) FTable->Ajouter(Ligne(n.c_str(), ++v));
    FTable->MettreAJour();
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FGrille->Tailles().SetColCount(FGrille->TablesColonnes().NombreColonnesVisibles());
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
  }
  void Colonne(const String& ANom, int32_t ALargeur, std::function<TypeInfosCell(const TypeLigneGrille&)> ACellule) {
    FGrille->TablesColonnes().AjouterColonne(
        std::make_unique<TColonneEssai>(ANom, ALargeur, FTable.Get(), std::move(ACellule)));
  }
  QImage Peindre(int32_t W = 240, int32_t H = 120) {
    FGrille->SetBounds(0, 0, W, H);
    FGrille->Tailles().SetFixedCols(0);
    FGrille->PeindreGrille();
    return FGrille->Image().Image().copy();
  }
  static TypeInfosCell Texte(const TypeLigneGrille& r) { return TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u""); }

  TPanneauPeinture FPeinture;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
};

// ---------------------------------------------------------------------------
// Pixels

TEST_F(GrillePeinte, SelectionEtTexteCoupeALaCellule) {
  Colonne(u"A", 40, Texte);
  Colonne(u"B", 80, [](const TypeLigneGrille&) { return TypeInfosCell::CreateStd(u"", taLeftJustify, u""); });
  Lier({u"un texte bien trop long pour sa colonne", u"deux"});
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{2});
  const QImage i = Peindre();
  const TRect a1 = FGrille->CellRect(0, 1), b1 = FGrille->CellRect(1, 1), b2 = FGrille->CellRect(1, 2);
  // The long text stops at its cell: the next cell of the row has only its background
  // (below the titles' accent band, which overlaps the first row by a pixel).
  const TColor LFond = Pixel(i, b1.Left + 2, b1.Top + 2);
  for (int32_t y = b1.Top + 1; y < b1.Bottom; ++y)
    for (int32_t x = b1.Left; x < b1.Right; ++x) ASSERT_EQ(Pixel(i, x, y), LFond) << x << "," << y;
  bool LEncre = false;
  for (int32_t x = a1.Left; x < a1.Right && !LEncre; ++x)
    for (int32_t y = a1.Top; y < a1.Bottom; ++y) LEncre |= Pixel(i, x, y) != Pixel(i, a1.Left + 1, a1.Top + 1);
  EXPECT_TRUE(LEncre) << "the text shows in its own cell";
  // The selected row takes the selection colour (the grid has not the focus: the darker grey).
  EXPECT_EQ(Pixel(i, b2.Left + 5, b2.Top + 3), CouleursNeutres[7]);
  EXPECT_EQ(FGrille->Teintes().GetCouleurSelection(), CouleursNeutres[7]);
  EXPECT_NE(LFond, CouleursNeutres[7]);
}

TEST_F(GrillePeinte, VoileDuneGrilleDesactivee) {
  Colonne(u"A", 60, Texte);
  Lier({u"a"});
  const QImage LActive = Peindre();
  FGrille->SetEnabled(false);
  FGrille->Peinture().SetVoileDesactive(true);
  const QImage LVoilee = Peindre();
  const TRect r = FGrille->CellRect(0, 1);
  const TColor a = Pixel(LActive, r.Right - 2, r.Bottom - 2), v = Pixel(LVoilee, r.Right - 2, r.Bottom - 2);
  // Silver over the colour at alpha 80.
  auto Melange = [](int c, int s) { return (c * (255 - 80) + s * 80 + 127) / 255; };
  EXPECT_NEAR(v & 0xFF, Melange(a & 0xFF, 0xC0), 2);
  EXPECT_NEAR((v >> 8) & 0xFF, Melange((a >> 8) & 0xFF, 0xC0), 2);
  EXPECT_NE(a, v);
}

TEST_F(GrillePeinte, PeintreQuiEchoueDonneLaCelluleErreur) {
  Colonne(u"A", 60, [](const TypeLigneGrille& r) -> TypeInfosCell {
    if (r.Nom == u"x") throw EConvertError(u"valeur illisible");
    return TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u"");
  });
  Lier({u"a", u"x", u"b"});
  const QImage i = Peindre();
  const TRect e = FGrille->CellRect(0, 2), b = FGrille->CellRect(0, 3);
  // Framed and hatched in the error red; the paint went on with the next row.
  const TColor LRouge = CouleurRougeErreur(false);
  EXPECT_EQ(Pixel(i, e.Left, e.Top + e.Height() / 2), LRouge);
  int LRouges = 0;
  for (int32_t x = e.Left + 1; x < e.Right - 1; ++x)
    for (int32_t y = e.Top + 1; y < e.Bottom - 1; ++y) LRouges += ((Pixel(i, x, y) >> 8) & 0xFF) < 0xA0 ? 1 : 0;
  EXPECT_GT(LRouges, 10) << "hatch";
  EXPECT_NE(Pixel(i, b.Left, b.Top + b.Height() / 2), LRouge);
  // The export does not hide the fault: it reaches the caller.
  EXPECT_THROW(FGrille->Export().ExporterTexte(u'\t', nullptr, nullptr), EConvertError);
}

TEST_F(GrillePeinte, DecorationsTitresEtMarquesDeSelection) {
  Colonne(u"A", 60, Texte);
  Colonne(u"B", 60, Texte);
  Lier({u"a", u"b"});
  FGrille->Tailles().SetFixedCols(0);
  FGrille->Tailles().SetOptions(FGrille->Tailles().GetOptions().Inclure(goCellSelect));
  FGrille->CellulesSelectionnees().push_back({1, 2});
  FGrille->SetBounds(0, 0, 240, 120);
  FGrille->PeindreGrille();
  const QImage i = FGrille->Image().Image().copy();
  TDrawInfoListe D;
  FGrille->CalcDrawInfo(D);
  const int32_t H = FGrille->HauteurEnTete(D);
  // The accent band under the titles.
  EXPECT_EQ(Pixel(i, 10, H), FGrille->Teintes().CouleurAccent());
  EXPECT_EQ(Pixel(i, 10, H + 1), FGrille->Teintes().CouleurAccent());
  // The row with a selected cell is tinted from the left edge, with a line at its right.
  const TRect r = FGrille->CellRect(0, 2);
  EXPECT_NE(Pixel(i, 2, r.Top + 3), Pixel(i, 2, FGrille->CellRect(0, 1).Top + 3));
  EXPECT_EQ(Pixel(i, r.Right - 1, r.Top + 3), FGrille->Teintes().GetCouleurSelection());
}

TEST_F(GrillePeinte, NetteAuRatioDeLEcran) {
  Colonne(u"A", 60, Texte);
  Lier({u"a"});
  FGrille->Peinture().SetRatioImage(2.0);
  const QImage i = Peindre(100, 60);
  EXPECT_EQ(i.width(), 200);
  EXPECT_EQ(i.height(), 120);
  // The column line is two device pixels wide, in its colour, with the cells' colour beside it: no blur.
  const TRect r = FGrille->CellRect(0, 1);
  const int32_t y = (r.Top + r.Bottom);  // the row's middle, in device pixels
  EXPECT_EQ(PixelAppareil(i, r.Right * 2, y), FGrille->Teintes().GetLineColor());
  EXPECT_EQ(PixelAppareil(i, r.Right * 2 + 1, y), FGrille->Teintes().GetLineColor());
  EXPECT_EQ(PixelAppareil(i, r.Right * 2 - 1, y), PixelAppareil(i, r.Right * 2 - 4, y));
  EXPECT_NE(PixelAppareil(i, r.Right * 2 - 1, y), FGrille->Teintes().GetLineColor());
}

// ---------------------------------------------------------------------------
// Search highlights

TEST_F(GrillePeinte, MotsRecherchesSurlignesSurLesBonsCaracteres) {
  struct TCas {
    String Texte, Recherche, Avant, Trouve;
  };
  // The words are compared upper-cased and without diacritics; the boxes are those of the text's own characters.
  const std::vector<TCas> LCas = {
      {u"école", u"ECOLE", u"", u"école"},
      {u"Straße", u"sse", u"Stra", u"ße"},
      {u"e\u0301cole", u"ecole", u"", u"e\u0301cole"},
      {u"la rue est", u"RUE", u"la ", u"rue"},
      {u"rien", u"zut", u"", u""},
  };
  Colonne(u"A", 200, Texte);
  std::vector<String> LNoms;
  LNoms.reserve(LCas.size());
  for (const TCas& c : LCas) LNoms.push_back(c.Texte);
  Lier(LNoms);
  FPeinture.Recherche = true;
  for (size_t k = 0; k < LCas.size(); ++k) {
    const TCas& c = LCas[k];
    FPeinture.TexteBarre = c.Recherche;
    const QImage i = Peindre(240, 160);
    uint32_t n = 0;
    const int32_t LLigne = [&] {
      for (int32_t r = 1; r < FGrille->Tailles().GetRowCount(); ++r)
        if (FGrille->ArticleDeLigne(r, n) && FTable->Contenu(n)->Nom == c.Texte) return r;
      return -1;
    }();
    ASSERT_GE(LLigne, 1);
    const TRect R = FGrille->CellRect(0, LLigne);
    int32_t LDebut = -1, LFin = -1;
    for (int32_t x = R.Left; x < R.Right; ++x)
      if (Pixel(i, x, R.Top + 3) == TColor(0xE6D8AD)) {
        if (LDebut < 0) LDebut = x;
        LFin = x + 1;
      }
    if (c.Trouve.empty()) {
      EXPECT_EQ(LDebut, -1) << ChaineVersUtf8(c.Texte);
      continue;
    }
    TCanvas& C = FGrille->Image().Canvas();
    C.Font().Assign(FGrille->Font());
    const int32_t x0 = R.Left + FGrille->Mesures().MargeTexte();
    EXPECT_EQ(LDebut, x0 + C.TextWidth(c.Avant)) << ChaineVersUtf8(c.Texte);
    EXPECT_EQ(LFin, x0 + C.TextWidth(c.Avant + c.Trouve)) << ChaineVersUtf8(c.Texte);
  }
}

// With the real fonts the boxes follow the glyphs drawn as one run (widths of single characters,
// rounded one by one, drift away), and the characters outside a match keep the cell's background.
TEST_F(GrillePeinte, SurlignageSuitLesGlyphesDesPolicesReelles) {
  FEnv->Metriques = nullptr;
  const String LTexte = u"Dupont \u00C9l\u00E8ve 12302";
  Colonne(u"A", 300, Texte);
  Lier({LTexte});
  FPeinture.Recherche = true;
  FPeinture.TexteBarre = u"dupont 123";
  const QImage i = Peindre(320, 60);
  const TRect R = FGrille->CellRect(0, 1);
  // The rows of the boxes: those that hold the highlight colour.
  int32_t LHaut = -1, LBas = -1;
  for (int32_t y = R.Top; y < R.Bottom; ++y)
    for (int32_t x = R.Left; x < R.Right; ++x)
      if (Pixel(i, x, y) == TColor(0xE6D8AD)) {
        if (LHaut < 0) LHaut = y;
        LBas = y + 1;
        break;
      }
  ASSERT_GE(LHaut, 0);
  const auto Colonne = [&](int32_t x, TColor ACouleur) {
    for (int32_t y = LHaut; y < LBas; ++y)
      if (Pixel(i, x, y) == ACouleur) return true;
    return false;
  };
  TCanvas& C = FGrille->Image().Canvas();
  C.Font().Assign(FGrille->Font());
  const int32_t x0 = R.Left + FGrille->Mesures().MargeTexte();
  const auto Bord = [&](const String& AAvant) { return x0 + C.TextWidth(AAvant); };
  const std::vector<std::pair<int32_t, int32_t>> LAttendus = {
      {Bord(u""), Bord(u"Dupont")}, {Bord(u"Dupont \u00C9l\u00E8ve "), Bord(u"Dupont \u00C9l\u00E8ve 123")}};
  const TColor LBlanc = 0xFFFFFF;
  for (int32_t x = R.Left + 1; x < R.Right - 1; ++x) {
    bool LDans = false;
    for (const auto& [a, b] : LAttendus) LDans |= x >= a && x < b;
    SCOPED_TRACE(x);
    if (LDans) {
      EXPECT_TRUE(Colonne(x, TColor(0xE6D8AD)));
    } else {
      EXPECT_FALSE(Colonne(x, TColor(0xE6D8AD)));
      // Between and after the matches, the cell's own background (no grey box).
      EXPECT_TRUE(Colonne(x, LBlanc));
    }
  }
}

// ---------------------------------------------------------------------------
// Export, checked by python's csv reader

// The rows and fields python's csv reader reads in the text (TAB-separated).
std::vector<std::vector<std::string>> LireCsv(const String& ATexte) {
  const std::string LDossier = CreerDossierTemporaireEssai("export-liste");
  const std::string LFichier = LDossier + "/liste.tsv";
  std::ofstream(LFichier, std::ios::binary) << ChaineVersUtf8(ATexte);
  const std::string LCommande =
      "python3 -c \"import csv,sys\n"
      "for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter='\\t'):\n"
      "  sys.stdout.write('\\x1f'.join(r) + '\\x1e')\" " +
      LFichier;
  std::vector<std::vector<std::string>> r;
  FILE* f = popen(LCommande.c_str(), "r");
  if (f == nullptr) return r;
  std::string LSortie;
  char b[4096];
  for (size_t n; (n = fread(b, 1, sizeof b, f)) > 0;) LSortie.append(b, n);
  pclose(f);
  std::remove(LFichier.c_str());
  std::remove(LDossier.c_str());
  std::vector<std::string> LLigne;
  std::string LChamp;
  for (char ch : LSortie) {
    if (ch == '\x1f') {
      LLigne.push_back(LChamp);
      LChamp.clear();
    } else if (ch == '\x1e') {
      LLigne.push_back(LChamp);
      r.push_back(LLigne);
      LLigne.clear();
      LChamp.clear();
    } else {
      LChamp += ch;
    }
  }
  return r;
}

using TLignes = std::vector<std::vector<std::string>>;

TEST_F(GrillePeinte, ExportLuParLeLecteurCsv) {
  Colonne(u"Texte", 60, Texte);
  Colonne(u"Valeur", 60, [](const TypeLigneGrille& r) { return TypeInfosCell::CreateNombre(r.Valeur, 0); });
  Lier({u"a b", u"dit \"oui\"", u"ab", u"tab\tici", u""});
  const String t = FGrille->Export().TexteCopieListe();
  EXPECT_EQ(t.substr(t.size() - 2), u"\r\n");
  EXPECT_EQ(
      LireCsv(t),
      (TLignes{{"Texte", "Valeur"}, {"a b", "1"}, {"dit \"oui\"", "2"}, {"ab", "3"}, {"tab\tici", "4"}, {"", "5"}}));
  // The raw quoting: only fields that need it.
  const std::vector<String> l = FGrille->Export().ExporterTexte(u'\t', nullptr, nullptr);
  EXPECT_EQ(l[1], u"\"a b\"\t1");
  EXPECT_EQ(l[2], u"\"dit \"\"oui\"\"\"\t2");
  EXPECT_EQ(l[3], u"ab\t3");
  // A row of height 0 gives no line.
  FGrille->Tailles().SetRowHeights(2, 0);
  EXPECT_EQ(LireCsv(FGrille->Export().TexteCopieListe()).size(), 5u);
}

// The copy reads a cell its column describes as a text alone without drawing it: over a table of
// column kinds, it gives what the cells' painters hand the capture when every cell is drawn (the
// painting spy on), and each text field is the text the cell's painter draws.
TBytes PngCoche(int32_t ACote, QColor ACouleur, bool ACochee);

TEST_F(GrillePeinte, CopieTexteCommeLaPeinture) {
  // The check pictures, from the image cache.
  AjouterRessource(u"CocheVerteAvecCadre", CTypeRessourcePng, PngCoche(14, QColor(0, 0x80, 0), true));
  AjouterRessource(u"CocheVideAvecCadre", CTypeRessourcePng, PngCoche(14, Qt::black, false));
  TRef<IGestionCacheImages> LCache = NouveauRef<TGestionCacheImages>(true, false, false);
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, LCache.Get());
  const auto LFin = SurSortie([] { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID); });
  const TypeInfoChar LGlyphe = TypeInfoChar::CreateBasic(61761, clNone, efsNormal, rNormal);
  struct TCas {
    const char16_t* Nom;
    std::function<TypeInfosCell(const TypeLigneGrille&)> Cellule;
    bool TexteSeul;  // the painter draws the description's text and nothing else
  };
  const std::vector<TCas> LCas = {
      {u"Texte", Texte, true},
      {u"Nombre", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateNombre(r.Valeur * 1.5, 1); }, true},
      {u"Date",
       [](const TypeLigneGrille& r) {
         return TypeInfosCell::CreateDate(45000 + r.Valeur, TypeDateTimeFormat{dfAnnee4Digits});
       },
       true},
      {u"Heure", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateTime(r.Valeur / 24.0); }, true},
      {u"Duree", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateDuree(r.Valeur / 20.0, nullptr); }, true},
      {u"Unite", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateValTexte(r.Valeur, u"kg", u"", 0); }, true},
      {u"Adresse", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateMail(r.Nom + u"@exemple.test"); }, true},
      {u"Lien", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateLink(u"https://exemple.test/" + r.Nom); },
       true},
      {u"Coche",
       [](const TypeLigneGrille& r) {
         return TypeInfosCell::CreateCoche(r.Valeur % 2 != 0 ? csCocheVerteAvecCadre : csCocheVideAvecCadre, false);
       },
       false},
      {u"Vide", [](const TypeLigneGrille&) { return TypeInfosCell::CreateStd(u"", taLeftJustify, u""); }, true},
      {u"Rien", [](const TypeLigneGrille&) { return TypeInfosCell(); }, false},
      {u"Cachee", Texte, true},
      {u"Telephone", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateTel(u"+33", r.Nom, ftNone); }, false},
      {u"Html", [](const TypeLigneGrille& r) { return TypeInfosCell::CreateHtmlStd(u"<b>" + r.Nom + u"</b>"); }, false},
      {u"Picto",
       [&](const TypeLigneGrille& r) {
         TypeInfosCell c = TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u"");
         c.AddPicturesToCell({TPictureInfo::CreateTessFont(LGlyphe, taVerticalCenter)}, taLeftJustify);
         return c;
       },
       false},
  };
  for (const TCas& c : LCas) Colonne(c.Nom, 90, c.Cellule);
  FGrille->TablesColonnes().SetColonneAffichee(u"Cachee", false);
  const std::vector<String> LNoms = {u"a b", u"tab\tici", u"ligne\nsuivante", u"  marges  ", u"dit \"oui\""};
  Lier(LNoms);
  FGrille->Tailles().SetColCount(FGrille->TablesColonnes().ColonnesAffichees().Count());
  FGrille->SetBounds(0, 0, 2000, 300);
  const String LCopie = FGrille->Export().TexteCopieListe();
  ASSERT_FALSE(TDiagnosticsListe::EspionPeintures());
  TDiagnosticsListe::EspionPeintures() = true;
  const String LPeinte = FGrille->Export().TexteCopieListe();
  TDiagnosticsListe::EspionPeintures() = false;
  EXPECT_EQ(LCopie, LPeinte);
  const TLignes LLignes = LireCsv(LCopie);
  ASSERT_EQ(LLignes.size(), LNoms.size() + 1);
  // The shown columns in their order, the hidden one left out.
  std::vector<std::string> LTitres;
  for (const TCas& c : LCas)
    if (String(c.Nom) != u"Cachee") LTitres.push_back(ChaineVersUtf8(c.Nom));
  EXPECT_EQ(LLignes[0], LTitres);
  // Each text field is what the cell's painter draws: the description's text, trimmed as the capture does.
  for (size_t r = 0; r < LNoms.size(); ++r) {
    const TypeLigneGrille l = Ligne(LNoms[r].c_str(), static_cast<int32_t>(r) + 1);
    ASSERT_EQ(LLignes[r + 1].size(), LTitres.size());
    size_t k = 0;
    for (const TCas& c : LCas) {
      if (String(c.Nom) == u"Cachee") continue;
      SCOPED_TRACE(ChaineVersUtf8(c.Nom) + " row " + std::to_string(r + 1));
      const String LAttendu = c.TexteSeul ? Trim(c.Cellule(l).ToString()) : String();
      if (c.TexteSeul || String(c.Nom) == u"Coche" || String(c.Nom) == u"Rien") {
        EXPECT_EQ(LLignes[r + 1][k], ChaineVersUtf8(LAttendu));
      }
      ++k;
    }
  }
  EXPECT_EQ(LLignes[2][0], "tab\tici");
  EXPECT_EQ(LLignes[3][0], "ligne\nsuivante");
  EXPECT_EQ(LLignes[4][0], "marges");
}

TEST_F(GrillePeinte, ExportLigneVideEtLigneCreation) {
  Colonne(u"Seule", 60, [](const TypeLigneGrille&) { return TypeInfosCell::CreateStd(u"", taLeftJustify, u""); });
  Lier({u"a"});
  std::vector<String> l = FGrille->Export().ExporterTexte(u'\t', nullptr, nullptr);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1], u"\"\"") << "one empty field";
  FGrille->Tailles().SetFixedRows(2);
  FGrille->Tailles().SetRQTOptions(FGrille->Tailles().GetRQTOptions().Inclure(AvecCreation));
  l = FGrille->Export().ExporterTexte(u'\t', nullptr, nullptr);
  EXPECT_EQ(l.size(), 1u) << "the creation line gives no line";
}

TEST_F(GrillePeinte, ExportIndexationLigne) {
  for (const char16_t* n : {u"C0", u"C1", u"C2", u"C3"})
    Colonne(n, 40,
            [n](const TypeLigneGrille& r) { return TypeInfosCell::CreateStd(String(n) + r.Nom, taLeftJustify, u""); });
  Lier({u"a", u"b"});
  FPeinture.Indexation = [](int32_t c, int32_t r, TypeIndexation& t, String& s) {
    if (r == 0 && c == 2) {
      t = idxRemplacerLigne;
      s = u"fin de ligne";
    }
    if (r == 1 && c == 1) {
      t = idxRemplacerCellule;
      s = u"à la place";
    }
    if (r == 1 && c == 3) s = u"avant";
  };
  EXPECT_EQ(LireCsv(FGrille->Export().TexteCopieListe()), (TLignes{{"C0", "C1", "C2", "C3"},
                                                                   {"C0a", "C1a", "fin de ligne"},
                                                                   {"C0b", "à la place", "C2b", "avant", "C3b"}}));
}

TEST_F(GrillePeinte, ExportLignesBasEtColonnesDroiteQuotees) {
  for (const char16_t* n : {u"C0", u"C1", u"C2"})
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneFixes>(n, 40, FTable.Get(), Texte));
  Lier({u"a b", u"c"});
  FPeinture.TitreBas = 2;
  FPeinture.Bas.assign(1, std::vector<TProprietaireListe::TypeFixedCell>(3));
  TProprietaireListe::TColonneFixeDroite d;
  d.InfoColonne = FGrille->TablesColonnes().ColonneParNom(u"C0");
  d.Cells.resize(3);
  FPeinture.Droite.push_back(d);
  const std::vector<String> l = FGrille->Export().ExporterTexte(u'\t', nullptr, nullptr);
  ASSERT_EQ(l.size(), 4u);
  // TAB, the row title, TAB, the cell of column 2; the titles quoted like data.
  EXPECT_EQ(l[3], u"\t\"Total 0\"\tb0/0");
  EXPECT_EQ(LireCsv(FGrille->Export().TexteCopieListe()), (TLignes{{"C0", "C1", "C2", "Droite 0"},
                                                                   {"a b", "a b", "a b", "r1 \"x\""},
                                                                   {"c", "c", "c", "r2 \"x\""},
                                                                   {"", "Total 0", "b0/0"}}));
}

// ---------------------------------------------------------------------------
// Painter spy, optimal width, diagnostics

TEST_F(GrillePeinte, EspionDesPeintres) {
  const TypeInfoChar LGlyphe = TypeInfoChar::CreateBasic(61761, clNone, efsNormal, rNormal);
  Colonne(u"Texte", 80, Texte);
  Colonne(u"Picto", 80, [&](const TypeLigneGrille& r) {
    TypeInfosCell c = TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u"");
    c.AddPicturesToCell({TPictureInfo::CreateTessFont(LGlyphe, taVerticalCenter)}, taLeftJustify);
    return c;
  });
  Colonne(u"Glyphe", 80, [&](const TypeLigneGrille& r) {
    return TypeInfosCell::CreateTessFontInfos(LGlyphe, taLeftJustify, taVerticalCenter, r.Nom, taLeftJustify);
  });
  Lier({u"a"});
  ASSERT_FALSE(TDiagnosticsListe::EspionPeintures());
  EXPECT_EQ(FGrille->Diagnostics().PeintresDeCellule({0, 1}), (std::vector<String>{u"DrawStdCell"}));
  EXPECT_EQ(FGrille->Diagnostics().PeintresDeCellule({1, 1}),
            (std::vector<String>{u"FillStdCell", u"DrawTessFontType", u"DrawStdCell"}));
  EXPECT_EQ(FGrille->Diagnostics().PeintresDeCellule({2, 1}), (std::vector<String>{u"DrawTessFontCell"}))
      << "nested count once";
  EXPECT_FALSE(TDiagnosticsListe::EspionPeintures()) << "left as it was";
  // The worst cell: the picture cell with its three painters.
  FGrille->SetBounds(0, 0, 300, 100);
  FGrille->Diagnostics().AllerPireCellule();
  EXPECT_EQ(FGrille->Diagnostics().PireCompte(), 3);
  EXPECT_EQ(FGrille->Diagnostics().PireCellule(), (TListCoord{1, 1}));
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{1}));
  // The counts are drawn over the cells: orange for 2 or 3 painters.
  FGrille->PeindreGrille();
  const QImage i = FGrille->Image().Image().copy();
  const TRect r = FGrille->CellRect(1, 1);
  bool LOrange = false;
  for (int32_t x = r.Left; x < r.Right; ++x) LOrange |= Pixel(i, x, r.Top + r.Height() / 2) == CouleurOrange(false);
  EXPECT_TRUE(LOrange);
  TDiagnosticsListe::EspionPeintures() = false;
  // The developer commands.
  const std::unique_ptr<TDbgCommandList> LCommandes = FGrille->Diagnostics().GetCommandesDebug();
  ASSERT_EQ(LCommandes->Count(), 3);
  LCommandes->Executer(0);
  EXPECT_TRUE(TDiagnosticsListe::EspionPeintures());
  LCommandes->Executer(1);
  EXPECT_FALSE(TDiagnosticsListe::EspionPeintures());
}

TEST_F(GrillePeinte, InfosDebugEtLargeurOptimale) {
  Colonne(u"Nom<b>", 40, Texte);
  Lier({u"court", u"un texte plus long"});
  TRef<IInfoDebug> LInfo;
  ASSERT_TRUE(FGrille->ChercherInterface(IInfoDebug::IID, reinterpret_cast<void**>(&LInfo)));
  String h;
  ASSERT_TRUE(FGrille->Diagnostics().GetInfosDebug()->TryGetValue(dgInfosColonnes, h));
  EXPECT_NE(h.find(u"Nom&lt;b&gt;"), String::npos) << "names are escaped";
  EXPECT_NE(h.find(u"<td>TColonneEssai</td>"), String::npos);
  // The optimal width is the widest text plus two margins.
  TCanvas& C = FGrille->Image().Canvas();
  C.Font().Assign(FGrille->Font());
  const int32_t w = FGrille->Export().CalculerLargeurOptimale(0, false);
  EXPECT_EQ(w, C.TextWidth(u"un texte plus long") + FGrille->Mesures().MargeTexte() * 3);
}

// A column that draws its cells itself, without a typed description.
class TColonneDessinee : public TInfoColonne {
 public:
  TColonneDessinee(TTableGrille* ATable) : TInfoColonne(u"D", u"D", u"D", 60, u"", false, nullptr), FTable(ATable) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    uint32_t n = 0;
    if (GetGrille()->ArticleDeLigne(ARow, n))
      GetGrille()->Peintres().DrawStdCell(ARect, FTable->Contenu(n)->Nom, AEtat);
  }

 private:
  TTableGrille* FTable;
};

TEST_F(GrillePeinte, AnalyseDeColonneEtHints) {
  Colonne(u"Mixte", 60, [](const TypeLigneGrille& r) {
    return r.Valeur == 1 ? TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u"")
                         : TypeInfosCell::CreateNombre(r.Valeur, 0);
  });
  Colonne(u"Egalite", 60, [](const TypeLigneGrille& r) {
    return r.Valeur == 1 ? TypeInfosCell::CreateNombre(1, 0)
                         : (r.Valeur == 2 ? TypeInfosCell::CreateStd(u"a", taLeftJustify, u"")
                                          : TypeInfosCell::CreateStd(u"", taLeftJustify, u""));
  });
  FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneDessinee>(FTable.Get()));
  Colonne(u"Html", 60, [](const TypeLigneGrille&) { return TypeInfosCell::CreateHtmlStd(u"<b>x</b>"); });
  Lier({u"Étude", u"12,5", u"7"});
  FGrille->Frappe().AnalyserColonneTri(0);
  EXPECT_EQ(FGrille->Frappe().GetTypeCelluleTri(), dwNombre);
  EXPECT_EQ(FGrille->Frappe().CelluleTri(0, 0).GetDrawCell(), dwDefault) << "the title's record is empty";
  EXPECT_EQ(FGrille->Frappe().CelluleTri(0, 1).GetDrawCell(), dwTexte);
  // One number, one text, one empty text: the tie goes to the kind that comes first.
  FGrille->Frappe().AnalyserColonneTri(1);
  EXPECT_EQ(FGrille->Frappe().GetTypeCelluleTri(), dwTexte);
  // Cells drawn without description are typed from their text, lower-cased without diacritics.
  FGrille->Frappe().AnalyserColonneTri(2);
  EXPECT_EQ(FGrille->Frappe().GetTypeCelluleTri(), dwNombre);
  EXPECT_EQ(FGrille->Frappe().CelluleTri(2, 1).GetDrawCell(), dwTexte);
  EXPECT_EQ(FGrille->Frappe().CelluleTri(2, 1).ToString(), u"etude");
  EXPECT_DOUBLE_EQ(FGrille->Frappe().CelluleTri(2, 2).GetValue(), 12.5);
  // Hints: the text as drawn, or the HTML a painter handed.
  EXPECT_EQ(FGrille->Export().HintCellule(2, 1), u"Étude");
  EXPECT_TRUE(EstTexteHtml(FGrille->Export().HintCellule(3, 1)));
  EXPECT_EQ(
      FGrille->Export().EnvelopperHint(u"a<b", TCtrlColors::CreateOne(clNone), {}).find(u"a&lt;b") != String::npos,
      true);
}

// A source editor that records what it is shown and applies a new text.
class TEditeurSourceEssai : public TImplemente<TObjetInterfacable, IInstanciateurMemoDebugger, IHTMLMemoDebug> {
 public:
  TEditeurSourceEssai() : TImplemente(true) {}
  TRef<IHTMLMemoDebug> InstancierMemoDebugger() override { return TRef(static_cast<IHTMLMemoDebug*>(this)); }
  void ApplySuggestion(StringView) override {}
  bool ShowSource(StringView AHtml, TRect&, TApplyProc AApply) override {
    Montres.emplace_back(AHtml);
    if (AApply) AApply(u"<i>modifié</i>");
    return true;
  }
  std::vector<String> Montres;
};

// In debug mode each HTML document of the paint gets a source button at its top-left corner;
// the next paint replaces them; a click shows the source and an applied text replaces the document's.
TEST_F(GrillePeinte, BoutonsSourceHtmlEnModeDebug) {
  std::vector<std::unique_ptr<THtmlDocument>> LDocs;
  for (const char16_t* h : {u"<b>un</b>", u"<p>deux</p>"}) {
    LDocs.push_back(std::make_unique<THtmlDocument>());
    LDocs.back()->SetHTMLString(h);
  }
  Colonne(u"Html", 100,
          [&](const TypeLigneGrille& r) { return TypeInfosCell::CreateHtmlCache(LDocs[size_t(r.Valeur - 1)].get()); });
  Lier({u"a", u"b"});
  auto Boutons = [this] {
    std::vector<THtmlDebugButton*> r;
    for (int32_t i = 0; i < FGrille->Primitives().NombreControlesDessin(); ++i)
      if (auto* b = dynamic_cast<THtmlDebugButton*>(FGrille->Primitives().ControleDessin(i))) r.push_back(b);
    return r;
  };
  Peindre();
  EXPECT_TRUE(Boutons().empty()) << "none outside debug mode";
  const bool LDebug = std::exchange(OptionsLibrairies().debug, true);
  const auto LRetablir = SurSortie([LDebug] { OptionsLibrairies().debug = LDebug; });
  Peindre();
  Peindre();
  const std::vector<THtmlDebugButton*> B = Boutons();
  ASSERT_EQ(B.size(), 2u) << "the previous paint's buttons are freed";
  for (size_t k = 0; k < B.size(); ++k) {
    EXPECT_EQ(B[k]->Document, LDocs[k].get());
    EXPECT_EQ(B[k]->GetIdentifiant(), u"DebugHtml");
    EXPECT_EQ(B[k]->GetHint(), u"Voir le source HTML de la cellule");
    EXPECT_TRUE(B[k]->GetVisible());
    const TRect Z = LDocs[k]->FRects.empty() ? LDocs[k]->GetZoneRect() : LDocs[k]->FRects.front();
    EXPECT_EQ(B[k]->GetPosition().X, Z.Left);
    EXPECT_EQ(B[k]->GetPosition().Y, Z.Top);
    EXPECT_TRUE(FGrille->CellRect(0, int32_t(k) + 1).Contains(B[k]->GetPosition()));
  }
  // Red glyph on white: the button's pixels hold both.
  const QImage i = FGrille->Image().Image().copy();
  const TRect r = B[0]->GetBoundsRect();
  const double k = i.devicePixelRatio();
  bool LRouge = false, LBlanc = false;
  for (auto y = int32_t(r.Top * k); y < int32_t(r.Bottom * k); ++y)
    for (auto x = int32_t(r.Left * k); x < int32_t(r.Right * k); ++x) {
      const QRgb p = i.pixel(x, y);
      LRouge |= qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90;
      LBlanc |= PixelAppareil(i, x, y) == clWhite;
    }
  EXPECT_TRUE(LRouge && LBlanc);
  TRef<TEditeurSourceEssai> LEditeur = NouveauRef<TEditeurSourceEssai>();
  const TCrochetTemporaire LDebugger(EnregistrerInstanciateurMemoDebugger, LEditeur.Get(), nullptr);
  const auto Cliquer = [this](TDrawControl* b) {
    const TRect r = b->GetBoundsRect();
    ClicGrille(FGrille, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  Cliquer(B[1]);
  EXPECT_EQ(LEditeur->Montres, (std::vector<String>{u"<p>deux</p>"}));
  EXPECT_EQ(LDocs[1]->GetHTMLString(), u"<i>modifié</i>");
  // A document that went is left alone: its button does nothing.
  Peindre();
  THtmlDebugButton* LPremier = Boutons().front();
  LDocs[0].reset();
  Cliquer(LPremier);
  EXPECT_EQ(LEditeur->Montres.size(), 1u);
}

// The add button drawn into the grid's picture: at rest it stands on the face of a button (its filled
// look), where a plain button lets the cell show.
TEST_F(GrillePeinte, BoutonAjoutAFondPlein) {
  Colonne(u"Nom", 100, [](const TypeLigneGrille& r) { return TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u""); });
  Lier({u"a", u"b"});
  auto* b = static_cast<TCellButton*>(FGrille->Primitives().CreerBoutonAjout(u"Plus", u"", nullptr, false, 0));
  ASSERT_NE(b, nullptr);
  for (const bool LPlein : {true, false}) {
    b->FondPlein = LPlein;
    Peindre();
    const TRect R = FGrille->CellRect(0, 1);
    b->SetBoundsRect(TRect(R.Right - 16, R.Top + 1, R.Right - 1, R.Top + 16));
    b->SetVisible(true);
    FGrille->Primitives().DessinerControlesDessin();
    const QImage i = FGrille->Image().Image().copy();
    const double k = i.devicePixelRatio();
    // The button's top-left pixel lies outside its disc.
    const TRect r = b->GetBoundsRect();
    EXPECT_EQ(PixelAppareil(i, int32_t(r.Left * k), int32_t(r.Top * k)), LPlein ? CouleurFondSkin() : TColor(clWhite))
        << LPlein;
  }
}

// A column whose title carries a menu button.
class TColonneMenuTitre : public TInfoColonne {
 public:
  TColonneMenuTitre() : TInfoColonne(u"M", u"M", u"Menu", 120, u"", false, nullptr) {}
  TKVPopupMenu* Menu = nullptr;
  TRect RectTitre;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AEtat);
    RectTitre = ARect;
    DeclarerTitrePopupBtn(ARect, Menu);
  }
};

// The title's menu button: made once at the right of the title, shown while the painter declares it,
// hidden without a menu; its click opens the menu on the screen at its right; gone with the grid's primitives.
TEST_F(GrillePeinte, BoutonMenuDuTitre) {
  auto LColonne = std::make_unique<TColonneMenuTitre>();
  TColonneMenuTitre* c = LColonne.get();
  FGrille->TablesColonnes().AjouterColonne(std::move(LColonne));
  Lier({u"a"});
  TKVPopupMenu* LMenu = Creer<TKVPopupMenu>(FGrille);
  AjouterElementMenu(LMenu->Items(), u"Un", [](TComponent*) {});
  c->Menu = LMenu;
  Peindre();
  TCellButton* b = c->BoutonMenuTitre();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->PopupMenu, LMenu);
  EXPECT_TRUE(b->GetVisible());
  const TRect B = b->GetBoundsRect();
  EXPECT_EQ(B.Right, c->RectTitre.Right - 1);
  EXPECT_EQ(B.Top - c->RectTitre.Top, c->RectTitre.Bottom - B.Bottom);
  Peindre();
  EXPECT_EQ(c->BoutonMenuTitre(), b) << "made once";
  // Its click opens the menu on the screen, at its right edge.
  QPoint LOuvert(-1, -1);
  DansLaBoucle([&] {
    if (QMenu* m = LMenu->MenuOuvert()) LOuvert = m->pos();
    LMenu->Close();
  });
  ClicGrille(FGrille, QPoint((B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2));
  EXPECT_EQ(LMenu->PopupComponent, FGrille);
  const QPoint LAttendu = FGrille->mapToGlobal(QPoint(B.Right, B.Top));
  EXPECT_LE((LOuvert - LAttendu).manhattanLength(), 2) << LOuvert.x() << "," << LOuvert.y();
  // Without a menu the button is hidden; when the grid frees its primitives the column forgets it.
  c->Menu = nullptr;
  Peindre();
  EXPECT_FALSE(b->GetVisible());
  FGrille->Primitives().ViderControlesDessin();
  EXPECT_EQ(c->BoutonMenuTitre(), nullptr);
}

// A panel that records the owner's row pointer protocol.
class TPanneauPointeurs : public TPanneauPeinture {
 public:
  std::vector<std::string> Appels;
  void SurSauverPointeurs() override { Appels.emplace_back("sauver"); }
  void SurAccederAuPremier(const TListCoord& c) override { Appels.push_back("premier " + std::to_string(c.Y)); }
  void SurAvancer(const TListCoord& c) override { Appels.push_back("avancer " + std::to_string(c.Y)); }
  void SurRestaurerPointeurs() override { Appels.emplace_back("restaurer"); }
};

TEST(PeintureSansSource, PointeursDuProprietaireParLigne) {
  TEnvironnementGraphiqueTemporaire LEnv;
  LEnv->Metriques = CreerFabriqueMetriquesFactices();
  LEnv->PPIEcran = PPIEcranLogique(96);
  TPanneauPointeurs p;
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&p));
  g->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"A", 50, u""));
  g->Tailles().SetColCount(1);
  g->Tailles().SetFixedCols(0);
  g->Tailles().SetRowCount(4);
  g->Tailles().SetRowHeights(2, 0);
  g->SetBounds(0, 0, 100, 200);
  g->PeindreGrille();
  // One call per data row, a hidden one included, framed by the save and the restore.
  EXPECT_EQ(p.Appels, (std::vector<std::string>{"sauver", "premier 1", "avancer 2", "avancer 3", "restaurer"}));
  p.Appels.clear();
  g->Export().ExporterTexte(u'\t', nullptr, nullptr);
  EXPECT_EQ(p.Appels, (std::vector<std::string>{"sauver", "premier 1", "avancer 3", "restaurer"}))
      << "the export skips the hidden row";
}

// The paint part alone: a row's band, the bands waiting (each once, in order), and a band painted again
// over a picture otherwise left as it is.
TEST_F(GrillePeinte, PartiePeintureBandesDeLignes) {
  Colonne(u"A", 80, Texte);
  Lier({u"un", u"deux", u"trois"});
  FGrille->Tailles().SetRowHeights(3, 0);  // the last row hidden
  const QImage LAvant = Peindre();
  TPeintureListe& P = FGrille->Peinture();
  struct {
    int32_t Ligne;
    bool Vide;
  } const LCas[] = {{1, false}, {2, false}, {3, true}, {-1, true}, {4, true}};
  for (const auto& c : LCas) {
    const TRect B = P.BandeLigne(c.Ligne);
    EXPECT_EQ(B.IsEmpty(), c.Vide) << "row " << c.Ligne;
    if (c.Vide) continue;
    EXPECT_EQ(B.Left, 0);
    EXPECT_EQ(B.Top, FGrille->CellRect(0, c.Ligne).Top) << "row " << c.Ligne;
    EXPECT_GE(B.Right, FGrille->CellRect(0, c.Ligne).Right);
  }
  P.NoterLigneSale(2);
  P.NoterLigneSale(1);
  P.NoterLigneSale(2);
  EXPECT_EQ(P.LignesAPeindre(), (std::vector<int32_t>{2, 1}));
  P.OublierLignesSales();
  EXPECT_TRUE(P.LignesAPeindre().empty());
  // Rows 1 and 2 covered over in the picture; row 2's band alone painted again.
  const TRect R1 = FGrille->CellRect(0, 1), R2 = FGrille->CellRect(0, 2);
  TCanvas& C = FGrille->Image().Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clRed);
  C.FillRect(TRect(R1.Left, R1.Top, R2.Right, R2.Bottom));
  const TColor LCouvert = Pixel(FGrille->Image().Image(), R1.Left + 2, R1.Top + 2);
  ASSERT_NE(LCouvert, Pixel(LAvant, R1.Left + 2, R1.Top + 2));
  P.PeindreImage(2);
  const QImage LApres = FGrille->Image().Image().copy();
  EXPECT_EQ(Pixel(LApres, R2.Left + 2, R2.Top + 2), Pixel(LAvant, R2.Left + 2, R2.Top + 2));
  EXPECT_EQ(Pixel(LApres, R1.Left + 2, R1.Top + 2), LCouvert) << "row 1 is outside the band";
}

TEST_F(GrillePeinte, FlechesDeTriEtLigneDeCreation) {
  Colonne(u"A", 80, Texte);
  Colonne(u"B", 80, Texte);
  Lier({u"a", u"b"});
  TCurseurTri c1, c2;
  c1.Init(1, &FPeinture, FGrille);
  c2.Init(2, &FPeinture, FGrille);
  FPeinture.Curseurs = {&c1, &c2};
  c1.Affecter(FGrille->TablesColonnes().GetNumeroColonne(u"A"), 1);
  c2.Affecter(FGrille->TablesColonnes().GetNumeroColonne(u"B"), 1);
  FGrille->Tailles().SetRowHeights(0, 30);
  QImage i = Peindre();
  // The first sort shows a black triangle, the second a white one.
  auto Compter = [&](const QImage& AImage, int32_t ACol, TColor ACouleur) {
    const TRect r = FGrille->CellRect(ACol, 0);
    int n = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) n += Pixel(AImage, x, y) == ACouleur ? 1 : 0;
    return n;
  };
  EXPECT_GT(Compter(i, 0, clBlack), 4);
  EXPECT_GT(Compter(i, 1, clWhite), 2);
  // Only a creation line as fixed row: no underline, no arrow; its caption, long or short.
  FGrille->Tailles().SetRQTOptions(FGrille->Tailles().GetRQTOptions().Inclure(AvecCreation));
  FGrille->Peinture().SetLibellesCreation(u"Nouveau", u"Créer un nouveau serveur de relais", 0);
  FGrille->Tailles().SetCouleurLigneCreation(0x00FFFF);
  i = Peindre();
  EXPECT_EQ(Compter(i, 1, clWhite), 0);
  EXPECT_EQ(Compter(i, 1, FGrille->Teintes().CouleurAccent()), 0);
  EXPECT_GT(Compter(i, 1, 0x00FFFF), 100) << "the creation line's colour";
}

// ---------------------------------------------------------------------------
// Screenshots: every cell kind, totals, a selection; light and dark, 96 and 144 DPI, ratio 2

TBytes PngCoche(int32_t ACote, QColor ACouleur, bool ACochee) {
  QImage q(ACote, ACote, QImage::Format_ARGB32);
  q.fill(Qt::transparent);
  QPainter p(&q);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x6B, 0x6E, 0x77), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, ACote - 1, ACote - 1), 2, 2);
  if (ACochee) {
    p.setPen(QPen(ACouleur, 2));
    p.drawPolyline(QPolygonF({QPointF(3, ACote / 2.0), QPointF(ACote / 2.5, ACote - 4), QPointF(ACote - 3, 3)}));
  }
  p.end();
  QByteArray d;
  QBuffer b(&d);
  b.open(QIODevice::WriteOnly);
  q.save(&b, "PNG");
  return TBytes(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size()));
}

// Parents are total lines of level 1 of 2, in the colour set's colours, with a "+" button.
class TTableCumulsCaptures : public TTableGrille {
 public:
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override {
    const TypeLigneGrille* r = Contenu(ANumero);
    if (r == nullptr || !r->Deployable) return false;
    AInfos.CreateLevel(r->Deploye, 1, 2, dcLigne);
    AInfos.OptionsCumul.Inclure(ocDeployable);
    AInfos.Texte = r->Nom;
    AInfos.AvecCouleurs = true;
    AInfos.BoutonsCumul = {bcPlus};
    return true;
  }
};

class GrilleCaptures : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    FEnv->Metriques = CreerFabriqueMetriquesQt();
    AjouterRessource(u"CocheVerteAvecCadre", CTypeRessourcePng, PngCoche(14, QColor(0, 0x80, 0), true));
    AjouterRessource(u"CocheVideAvecCadre", CTypeRessourcePng, PngCoche(14, Qt::black, false));
    FCache = NouveauRef<TGestionCacheImages>(true, false, false);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    GrilleEssai::TearDown();
  }
  TRef<IGestionCacheImages> FCache;
};

TEST_F(GrilleCaptures, ToutesLesSortesDeCellules) {
  struct TCas {
    const char* Nom;
    bool Sombre;
    int32_t PPI;
    double Ratio;
  };
  for (const TCas& k : {TCas{"grille-clair-96", false, 96, 1.0}, TCas{"grille-sombre-96", true, 96, 1.0},
                        TCas{"grille-clair-144", false, 144, 1.0}, TCas{"grille-sombre-144", true, 144, 1.0},
                        TCas{"grille-clair-x2", false, 96, 2.0}, TCas{"grille-sombre-x2", true, 96, 2.0}}) {
    TModeSombreTemporaire LSombre(k.Sombre);
    FEnv->PPIEcran = [&k] { return k.PPI; };
    TPanneauPeinture LPanneau;
    std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
    TPossede<TTableCumulsCaptures> t = NouveauPossede<TTableCumulsCaptures>();
    t->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
    const uint32_t P1 = t->Ajouter(Ligne(u"Serveurs de Paris", 10, 0, true, true));
    for (int i = 1; i <= 4; ++i)
      t->Ajouter(Ligne(Utf8VersChaine("relais-" + std::to_string(i) + ".paris.example").c_str(), 10 + i, P1));
    const uint32_t P2 = t->Ajouter(Ligne(u"Serveurs de Lyon", 20, 0, true, false));
    t->Ajouter(Ligne(u"relais-1.lyon.example", 21, P2));
    t->MettreAJour();
    TTableGrille* LTable = t.Get();
    auto Col = [&](const char16_t* n, int32_t w, std::function<TypeInfosCell(const TypeLigneGrille&)> f) {
      g->TablesColonnes().AjouterColonne(std::make_unique<TColonneEssai>(n, w, LTable, std::move(f)));
    };
    const TypeInfoChar LGlyphe = TypeInfoChar::CreateBasic(61761, clNone, efsNormal, rNormal);
    Col(u"Coche", 24, [](const TypeLigneGrille& r) {
      return TypeInfosCell::CreateCoche(r.Valeur % 2 == 0 ? csCocheVerteAvecCadre : csCocheVideAvecCadre, false);
    });
    Col(u"Serveur", 150, [](const TypeLigneGrille& r) { return TypeInfosCell::CreateStd(r.Nom, taLeftJustify, u""); });
    Col(u"Charge", 60, [](const TypeLigneGrille& r) { return TypeInfosCell::CreateNombre(r.Valeur * 1.25, 2); });
    Col(u"Depuis", 80, [](const TypeLigneGrille& r) {
      return TypeInfosCell::CreateDate(45000.0 + r.Valeur, TypeDateTimeFormat{dfAnnee4Digits});
    });
    Col(u"Etat", 90, [&](const TypeLigneGrille& r) {
      TypeInfosCell c = TypeInfosCell::CreateStd(r.Valeur % 3 == 0 ? u"arrêté" : u"actif", taLeftJustify, u"");
      c.AddPicturesToCell({TPictureInfo::CreateShapeText(csRoundRect, r.Valeur % 3 == 0 ? u"!" : u"ok",
                                                         r.Valeur % 3 == 0 ? clRed : clGreen, u"", sRemplie,
                                                         TypePerimetre{}, taVerticalCenter)},
                          taLeftJustify);
      return c;
    });
    Col(u"Picto", 50, [&](const TypeLigneGrille&) {
      return TypeInfosCell::CreateTessFontInfos(LGlyphe, taCenter, taVerticalCenter, u"", taLeftJustify);
    });
    Col(u"Tel", 110, [](const TypeLigneGrille&) { return TypeInfosCell::CreateTel(u"01", u"23 45 67 89", ftNone); });
    Col(u"Html", 90, [](const TypeLigneGrille&) { return TypeInfosCell::CreateHtmlStd(u"<b>gras</b> et <i>it</i>"); });
    Col(u"Total", 70, [](const TypeLigneGrille& r) {
      return TypeInfosCell::CreateTotal(Utf8VersChaine(std::to_string(r.Valeur * 3)), tsLightTotal);
    });
    Col(u"Erreur", 60, [](const TypeLigneGrille& r) -> TypeInfosCell {
      if (r.Valeur == 12) throw EConvertError(u"illisible");
      return TypeInfosCell::CreateStd(u"", taLeftJustify, u"");
    });
    g->SetInterfaceur(t->GetInterfaceurListe().Get());
    g->Tailles().SetColCount(g->TablesColonnes().ColonnesAffichees().Count());
    g->Tailles().SetRowCount(t->GetNombreTri() + 1);
    g->Tailles().SetFixedCols(0);
    g->Tailles().SetNombreNiveaux(2);
    g->Peinture().SetRatioImage(k.Ratio);
    g->SetBounds(0, 0, 860 * k.PPI / 96, 170 * k.PPI / 96);
    g->Tailles().SetDefaultRowHeight(20 * k.PPI / 96);
    g->Tailles().SetRowHeights(0, 22 * k.PPI / 96);
    g->SetLignesSelectionnees(TypeEnsemble<uint32_t>{3});
    g->PeindreGrille();
    const QImage i = g->Image().Image();
    EXPECT_GE(i.width(), int(g->GetWidth() * k.Ratio)) << k.Nom;
    GarderImageTest(i, k.Nom);
    g->DetacherInterfaceur();
  }
}

}  // namespace
