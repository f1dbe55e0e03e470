// The grid under the mouse, driven by Qt mouse events: selection by clicks,
// sizing zones and sizing, column moves, title clicks that sort, total-line
// buttons and expand boxes, links, drags of rows, hints and the context menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EvenementsGrille.h"
#include "SupportGrille.h"
#include "base/SortieDePortee.h"
#include "controls/DragControlOrvik.h"
#include "controls/DragDrop.h"
#include "controls/OuvreurLiens.h"
#include "controls/PopupMenu.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"

using namespace grille_essai;

namespace {

// The row's name; rows of value 900 and 901 are e-mail and link cells.
TypeInfosCell CelluleSouris(const TypeLigneGrille& l) {
  if (l.Valeur == 900) return TypeInfosCell::CreateMail(l.Nom);
  if (l.Valeur == 901) return TypeInfosCell::CreateLink(l.Nom);
  return TypeInfosCell::CreateStd(l.Nom, taLeftJustify, u"bulle " + l.Nom);
}

// Stands in for the panel and writes each callback it overrides as a short string, or counts it.
// The tests compare whole vectors of these strings, so they check the order of calls and also that
// nothing else was called.
class TPanneauSouris : public TPanneauEssai {
 public:
  std::vector<std::string> Evenements;
  int Suppressions = 0;
  // The answers DoDragInfos gives to every drag query. With these defaults a drag is accepted as a
  // change of position.
  bool AccepterDepot = true;
  TDragAction ActionDepot = dlaChangerPosition;
  bool ContextePris = false;
  void SurColumnMoved(int32_t a, int32_t b) override {
    Evenements.push_back("colonne " + std::to_string(a) + ">" + std::to_string(b));
  }
  void SurRowMoved(int32_t a, int32_t b) override {
    Evenements.push_back("ligne " + std::to_string(a) + ">" + std::to_string(b));
  }
  // Flips the sense on the same column: 1 becomes 255, and any other value becomes 1. A result of
  // 255 after a click therefore shows that the sense was 1 just before it.
  void InverserCurseurTri(TCurseurTri* c) override {
    Evenements.push_back("inverser");
    c->Affecter(c->GetNumeroColonne(), c->GetSensTri() == 1 ? 255 : 1);
  }
  void SetColonneCliquee(int32_t n) override { Evenements.push_back("clic titre " + std::to_string(n)); }
  void SurSuppression() override { ++Suppressions; }
  void DoDragInfos(TDragControlOrvik* d, TDragState, const TListCoord&, const TListCoord&) override {
    d->SetAcceptDrag(AccepterDepot);
    d->SetLookDragAction(ActionDepot);
  }
  // Writes the kind of drop as a number, then the origin row and the target row as grid rows.
  // "depot 1 2>3" is kind 1, from row 2 to row 3.
  void DoDropInfos(TDragControlOrvik*, TDropTargetInfo k, const TListCoord& o, const TListCoord& c) override {
    Evenements.push_back("depot " + std::to_string(static_cast<int>(k)) + " " + std::to_string(o.Y) + ">" +
                         std::to_string(c.Y));
  }
  void SurContextPopup(TPoint, bool& AGere) override { AGere = ContextePris; }
  std::vector<std::string> Html;
  bool SuivreLien = true;
  // Writes the column, then the row. The suffix " vide" appears only when both node lists are
  // empty, so an expected "survol 4,2" also proves that at least one block or inline came with the
  // event.
  void SurHtmlNodeMouse(bool ARelache, const TListCoord& c, const std::vector<THtmlBlock*>& b,
                        const std::vector<THtmlInLine*>& i) override {
    Html.push_back(std::string(ARelache ? "relache " : "survol ") + std::to_string(c.X) + "," + std::to_string(c.Y) +
                   (b.empty() && i.empty() ? " vide" : ""));
  }
  // Notes the address before answering, so a link that SuivreLien keeps shut still leaves its
  // trace in Html.
  void SurHtmlBeforeBrowse(const TListCoord& c, const String& AUrl, bool& AExecuter) override {
    Html.push_back("lien " + std::to_string(c.Y) + " " + ChaineVersUtf8(AUrl));
    AExecuter = SuivreLien;
  }
};

class TMenuEssai : public TKVPopupMenu {
 public:
  using TKVPopupMenu::TKVPopupMenu;
  std::vector<TPoint> Ouvertures;
  // Does not call the base method: no real menu appears and the test never waits on one. Only the
  // requested position is kept.
  void Popup(int32_t X, int32_t Y) override { Ouvertures.push_back(TPoint{X, Y}); }
};

// Takes the place of the link opener while a TOuvreurLiensTemporaire is in scope. It claims
// success and keeps the address, so no browser or mail program is started.
class TOuvreurEssai : public IOuvreurLiens {
 public:
  std::vector<String> Ouverts;
  bool Ouvrir(StringView a) override {
    Ouverts.emplace_back(a);
    return true;
  }
};

class GrilleSouris : public ::testing::Test {
 protected:
  // Builds a 400 by 200 grid with columns A to D and six rows, "ligne1" to "ligne6", of values 10
  // to 60. The grid does not see the rows yet: a test that needs more rows or columns adds them
  // first and then calls Lier.
  void SetUp() override {
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 200);
    for (const char16_t* n : {u"A", u"B", u"C", u"D"})
      FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(n, FTable.Get(), CelluleSouris));
    // Without fixed columns, grid column 0 is "A" and grid column 3 is "D". The tests count on
    // this when they aim at a title or read a column number.
    FGrille->Tailles().SetFixedCols(0);
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
    for (int i = 1; i <= 6; ++i) FTable->Ajouter(Ligne(Utf8VersChaine("ligne" + std::to_string(i)).c_str(), i * 10));
  }
  // Ties the table to the grid. The table is brought up to date before its rows are counted, and
  // the fixed rows are added to that count: six data rows and one fixed row give a row count of 7.
  // Rows added to the table afterwards would not be in this count.
  void Lier() {
    FTable->MettreAJour();
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
  }
  void TearDown() override { DetruireGrille(FGrille); }
  // Hands over the complete set, so each call drops the options of the previous one. Options below
  // differs: it adds to what the grid already has.
  void SetRQT(std::initializer_list<TRQTOption> AOptions) { FGrille->Tailles().SetRQTOptions(OptionsRQT(AOptions)); }
  void Options(std::initializer_list<TListOption> AOptions) {
    TListOptions o = FGrille->Tailles().GetOptions();
    for (TListOption x : AOptions) o.Inclure(x);
    FGrille->Tailles().SetOptions(o);
  }
  std::vector<uint32_t> Selection() const { return FGrille->LignesSelectionnees().Items(); }
  // Centre of a data row, counted from 1, in widget coordinates. With one fixed row, data row 2 is
  // grid row 2 + 1 - 1 = 2. A method named plainly Ligne would hide the free function Ligne that
  // SetUp calls, hence the trailing underscore.
  QPoint Ligne_(int32_t ADonnee, int32_t ACol = 1) {
    return Centre(FGrille, ACol, ADonnee + FGrille->Tailles().GetFixedRows() - 1);
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauSouris FPanneau;
  TOrvikListe* FGrille = nullptr;
  // The tables are members, so they are released after TearDown has destroyed the grid that reads
  // them.
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  TPossede<TTableGrille> FTable2 = NouveauPossede<TTableGrille>();
};

// Shift and Ctrl click sequences: the selection after each click.
TEST_F(GrilleSouris, SequencesShiftEtCtrl) {
  Lier();
  // The panel is asked with a grid row, so data row 4, the one refused here, is converted the same
  // way as in Ligne_.
  FPanneau.Selectionnable = [this](int32_t r) { return r != 4 + FGrille->Tailles().GetFixedRows() - 1; };
  struct Pas {
    int32_t Ligne;
    Qt::KeyboardModifiers Mods;
    std::vector<uint32_t> Attendu;
  };
  // Each step starts from the selection the previous one left, so the order matters. Click 2 then
  // Shift+6 covers 2 to 6 without the refused 4. Ctrl+5 takes 5 out, and Ctrl+1 adds 1 and becomes
  // the start of the next range, which is why Shift+3 gives 1 to 3 and not 2 to 3. A plain click
  // on the refused row does not even clear the selection.
  const std::vector<Pas> LPas = {
      {2, Qt::NoModifier, {2}},
      {6, Qt::ShiftModifier, {2, 3, 5, 6}},
      {5, Qt::ControlModifier, {2, 3, 6}},
      {1, Qt::ControlModifier, {1, 2, 3, 6}},
      {3, Qt::ShiftModifier, {1, 2, 3}},    // from the Ctrl-clicked row, replacing
      {4, Qt::ControlModifier, {1, 2, 3}},  // a refused row is not added
      {4, Qt::NoModifier, {1, 2, 3}},
      {5, Qt::NoModifier, {5}},
  };
  for (size_t i = 0; i < LPas.size(); ++i) {
    SCOPED_TRACE(i);
    ClicGrille(FGrille, Ligne_(LPas[i].Ligne), LPas[i].Mods);
    EXPECT_EQ(Selection(), LPas[i].Attendu);
  }
  // The selection is still {5} from the last step, so an unchanged result can be told from an
  // emptied one.
  SetRQT({SansSelection});
  ClicGrille(FGrille, Ligne_(2));
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{5})) << "sans selection rien ne change";
}

TEST_F(GrilleSouris, ClicSimpleReduitLaSelectionMultipleAuRelachement) {
  Lier();
  SetRQT({AvecMultiSelec, AvecDragMulti});
  FGrille->Selection().AppliquerSelection(TypeEnsemble<uint32_t>{2, 3, 4});
  // Press and release are sent apart because the selection differs between them: a press on a row
  // already selected must leave all three rows for a possible drag, and only a release without
  // travel reduces them to the clicked row.
  SourisGrille(FGrille, QEvent::MouseButtonPress, Ligne_(3));
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2, 3, 4})) << "gardee pour un drag";
  SourisGrille(FGrille, QEvent::MouseButtonRelease, Ligne_(3));
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{3}));
  FGrille->Selection().AppliquerSelection(TypeEnsemble<uint32_t>{2, 3, 4});
  ClicGrille(FGrille, Ligne_(3), Qt::ControlModifier);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2, 4})) << "Ctrl retire";
}

// The mouse part's click box: none before a press, then a square of BoiteClic around the press point
// (Qt's drag distance at the grid's DPI), left along either axis; a release forgets it.
TEST_F(GrilleSouris, PartieSourisBoiteDeClic) {
  TSourisListe& S = FGrille->Souris();
  S.EffacerPointAppui();
  EXPECT_FALSE(S.PointAppuiDefini());
  EXPECT_FALSE(S.DansBoiteClic(0, 0));
  const int32_t B = S.BoiteClic();
  // The cases below use B - 1 as the last offset inside and B as the first outside. This needs B
  // to be at least 1, or B - 1 would be negative. For B = 10, an offset of 9 is inside and 10 is
  // outside.
  ASSERT_GE(B, 1);
  const QPoint P = Centre(FGrille, 1, 2);
  SourisGrille(FGrille, QEvent::MouseButtonPress, P);
  ASSERT_TRUE(S.PointAppuiDefini());
  struct {
    int32_t Dx, Dy;
    bool Dedans, EcartX, EcartY;
  } const LCas[] = {{0, 0, true, false, false}, {B - 1, 0, true, false, false}, {-(B - 1), B - 1, true, false, false},
                    {B, 0, false, true, false}, {0, -B, false, false, true},    {B + 3, B + 3, false, true, true}};
  // The two axes are judged separately: a shift of (0, -B) leaves the box although only EcartY is
  // true. The negative offsets check that the distance counts and not its sign.
  for (const auto& c : LCas) {
    const int32_t x = P.x() + c.Dx, y = P.y() + c.Dy;
    EXPECT_EQ(S.DansBoiteClic(x, y), c.Dedans) << c.Dx << "," << c.Dy;
    EXPECT_EQ(S.EcartX(x), c.EcartX) << c.Dx;
    EXPECT_EQ(S.EcartY(y), c.EcartY) << c.Dy;
  }
  SourisGrille(FGrille, QEvent::MouseButtonRelease, P);
  S.EffacerPointAppui();
  EXPECT_FALSE(S.DansBoiteClic(P.x(), P.y()));
}

TEST_F(GrilleSouris, ZonesDeRedimensionnement) {
  Lier();
  Options({goColSizing, goRowSizing});
  // Row edges answer only over a fixed column, so one is needed here, unlike in the other tests.
  FGrille->Tailles().SetFixedCols(1);
  TDrawInfoListe D;
  FGrille->CalcDrawInfo(D);
  const int32_t LBord1 = FGrille->CellRect(1, 0).Right + D.HorzLineWidth;  // right edge of column 1
  const int32_t LBordLigne = FGrille->CellRect(0, 2).Bottom + D.VertLineWidth;
  struct Cas {
    int32_t X, Y;
    uint8_t Etat;
    int32_t Index;
  };
  const int32_t yTitre = FGrille->CellRect(1, 0).Top + 2, xFixe = FGrille->CellRect(0, 2).Left + 2;
  // Around the edge of column 1 the zone runs from 4 pixels before to 5 after, with state 2 and
  // index 1. Around the bottom of row 2 it runs 3 pixels either way, with state 1 and index 2.
  // Elsewhere the answer is state 0 and index -1. The last case lies exactly on the row's edge but
  // over a data cell, so it gives nothing.
  const std::vector<Cas> LCas = {
      {LBord1 - 5, yTitre, 0, -1},    {LBord1 - 4, yTitre, 2, 1},
      {LBord1 + 5, yTitre, 2, 1},     {LBord1 + 6, yTitre, 0, -1},
      {xFixe, LBordLigne - 3, 1, 2},  {xFixe, LBordLigne + 3, 1, 2},
      {xFixe, LBordLigne + 4, 0, -1}, {FGrille->CellRect(1, 2).Left + 5, LBordLigne, 0, -1},
  };
  for (const Cas& c : LCas) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    // Neither state 9 nor index 0 is expected by any case, so an output that CalcSizingState left
    // unwritten would fail the test.
    uint8_t e = 9;
    int32_t i = 0, p = 0, o = 0;
    FGrille->Souris().CalcSizingState(c.X, c.Y, e, i, p, o);
    EXPECT_EQ(e, c.Etat);
    EXPECT_EQ(i, c.Index);
  }
}

TEST_F(GrilleSouris, RedimensionnerUneColonneALaSouris) {
  Lier();
  Options({goColSizing});
  const int32_t w = FGrille->Tailles().GetColWidths(1);
  const int32_t LBord = FGrille->CellRect(1, 0).Right + 1;
  const int32_t y = FGrille->CellRect(1, 0).Top + 3;
  SourisGrille(FGrille, QEvent::MouseButtonPress, {LBord, y});
  EXPECT_EQ(FGrille->Souris().GetEtatGrille(), 2);
  SourisGrille(FGrille, QEvent::MouseMove, {LBord + 2, y});  // within the click box: nothing yet
  // The new width comes from the whole distance since the press: 30 pixels from LBord give w + 30,
  // with nothing lost for the first small move.
  SourisGrille(FGrille, QEvent::MouseMove, {LBord + 30, y});
  SourisGrille(FGrille, QEvent::MouseButtonRelease, {LBord + 30, y});
  EXPECT_EQ(FGrille->Tailles().GetColWidths(1), w + 30);
  EXPECT_EQ(FGrille->Souris().GetEtatGrille(), 0);
  // A release without travel keeps the width.
  SourisGrille(FGrille, QEvent::MouseButtonPress, {LBord + 30, y});
  SourisGrille(FGrille, QEvent::MouseButtonRelease, {LBord + 30, y});
  EXPECT_EQ(FGrille->Tailles().GetColWidths(1), w + 30);
}

TEST_F(GrilleSouris, DeplacerUneColonneParSonTitre) {
  Lier();
  Options({goColMoving});
  const int32_t y = FGrille->CellRect(0, 0).Top + 3;
  SourisGrille(FGrille, QEvent::MouseButtonPress, Centre(FGrille, 0, 0));
  // State 4 is set by the press alone. The move to column 2 and the release then carry out the
  // column move.
  EXPECT_EQ(FGrille->Souris().GetEtatGrille(), 4);
  SourisGrille(FGrille, QEvent::MouseMove, {Centre(FGrille, 2, 0).x(), y});
  SourisGrille(FGrille, QEvent::MouseButtonRelease, {Centre(FGrille, 2, 0).x(), y});
  std::vector<String> LNoms;
  for (TAbstractInfoColonne* c : FGrille->TablesColonnes().ColonnesAffichees().Elements()) LNoms.push_back(c->Nom);
  // Column 0 dropped on column 2 lands at index 2 and the two columns it passed shift left: A B C
  // D becomes B C A D.
  EXPECT_EQ(LNoms, (std::vector<String>{u"B", u"C", u"A", u"D"}));
  EXPECT_EQ(FPanneau.Evenements, (std::vector<std::string>{"colonne 0>2"})) << "pas de tri sur un geste";
}

TEST_F(GrilleSouris, ClicSurUnTitreTrie) {
  Lier();
  TCurseurTri LCurseur;
  LCurseur.Init(1, &FPanneau, FGrille);
  LCurseur.Affecter(1, 1);
  FPanneau.Curseurs = {&LCurseur};
  ClicGrille(FGrille, Centre(FGrille, 2, 0));
  // The cursor numbers columns from 1, so grid column 2 is its column 3. The first click only
  // moves the cursor there; the second finds it in place and goes through InverserCurseurTri.
  EXPECT_EQ(LCurseur.GetNumeroColonne(), 3) << "autre colonne, ascendant";
  ClicGrille(FGrille, Centre(FGrille, 2, 0));
  EXPECT_EQ(LCurseur.GetSensTri(), 255) << "meme colonne: le sens s'inverse";
  // The veto covers column D, grid column 3. The click on it must neither move the cursor nor
  // reach SetColonneCliquee, which is why the final list holds "clic titre 3" twice and no entry
  // for column 4.
  FPanneau.AvecVeto = true;
  FPanneau.Refuses = {u"D"};
  ClicGrille(FGrille, Centre(FGrille, 3, 0));
  EXPECT_EQ(LCurseur.GetNumeroColonne(), 3) << "colonne refusee";
  // A press that travels is no click.
  SourisGrille(FGrille, QEvent::MouseButtonPress, Centre(FGrille, 1, 0));
  SourisGrille(FGrille, QEvent::MouseButtonRelease, Centre(FGrille, 1, 0) + QPoint(20, 0));
  EXPECT_EQ(LCurseur.GetNumeroColonne(), 3);
  EXPECT_EQ(FPanneau.Evenements, (std::vector<std::string>{"clic titre 3", "clic titre 3", "inverser"}));
}

TEST_F(GrilleSouris, LiensMailEtAdressesOuvertsParLOuvreur) {
  // Added before Lier, so they are counted and become data rows 7 to 10, after the six rows of
  // SetUp.
  FTable->Ajouter(Ligne(u"a.b@exemple.fr", 900));
  FTable->Ajouter(Ligne(u"https://exemple.fr/x", 901));
  FTable->Ajouter(Ligne(u"file:///etc/passwd", 901));
  FTable->Ajouter(Ligne(u"a@b.fr?cc=c@d.fr", 900));
  Lier();
  TOuvreurEssai LOuvreur;
  TOuvreurLiensTemporaire LTemporaire(LOuvreur);
  for (int32_t l = 7; l <= 10; ++l) {
    SourisGrille(FGrille, QEvent::MouseMove, Ligne_(l), Qt::NoButton);
    EXPECT_EQ(FGrille->cursor().shape(), Qt::PointingHandCursor);
    ClicGrille(FGrille, Ligne_(l));
  }
  // Four cells are clicked but only two addresses reach the opener: the file address and the mail
  // address carrying a "?cc=" part are dropped, although the cursor was a pointing hand over them
  // too.
  EXPECT_EQ(LOuvreur.Ouverts, (std::vector<String>{u"mailto:a.b@exemple.fr", u"https://exemple.fr/x"}));
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(1), Qt::NoButton);
  EXPECT_NE(FGrille->cursor().shape(), Qt::PointingHandCursor);
  // The letter é is two bytes in UTF-8, C3 A9, and each is percent-encoded, while the @ stays as
  // it is. An address with a space gives an empty string instead of a link.
  EXPECT_EQ(TOrvikListe::LienMail(u"é@x.fr"), u"mailto:%C3%A9@x.fr");
  EXPECT_TRUE(TOrvikListe::LienMail(u"a b@x.fr").empty());
}

// HTML cells: the content under the mouse goes to the panel as it moves and when a button is released over
// it; a hovered link is announced before it opens and stays shut when the panel says so; a right click
// over it opens nothing.
TEST_F(GrilleSouris, EvenementsDesNoeudsHtml) {
  // The cells of column H refer to these local documents, and the grid lives on until TearDown.
  // That is why the test must end by detaching the interface while both documents still exist.
  THtmlDocument LLien, LTexte;
  LLien.SetHTMLString(u"<a href=\"https://exemple.fr/h\">lien</a>");
  LTexte.SetHTMLString(u"<b>gras</b>");
  FGrille->TablesColonnes().AjouterColonne(
      std::make_unique<TColonneLigneEssai>(u"H", FTable.Get(), [&](const TypeLigneGrille& l) {
        if (l.Valeur == 10) return TypeInfosCell::CreateHtmlCache(&LLien);
        if (l.Valeur == 20) return TypeInfosCell::CreateHtmlCache(&LTexte);
        return CelluleNom(l);
      }));
  Lier();
  // Painting comes first: it is what makes the grid record the two documents, and the rectangles
  // read below to aim the mouse are taken after it.
  FGrille->PeindreGrille();
  ASSERT_EQ(FGrille->Peintres().DocumentsHtml().size(), 2u);
  // Starts at -1 so that the assertion after the loop stops the test if no link node has a
  // rectangle, rather than letting it click on a meaningless point.
  QPoint PLien(-1, -1);
  for (THtmlContent* n : LLien.FlatChildNodes())
    if (!n->GetURL().empty() && !n->FRects.empty()) PLien = QPoint(n->FRects[0].Left + 2, n->FRects[0].Top + 2);
  ASSERT_GE(PLien.x(), 0);
  const TRect Z = LTexte.GetZoneRect();
  const QPoint PTexte(Z.Left + 2, Z.Top + 2);
  TOuvreurEssai LOuvreur;
  // Declared after LOuvreur, so it is destroyed first and the opener is never left pointing at a
  // dead object.
  TOuvreurLiensTemporaire LTemporaire(LOuvreur);

  SourisGrille(FGrille, QEvent::MouseMove, PTexte, Qt::NoButton);
  EXPECT_EQ(FPanneau.Html, (std::vector<std::string>{"survol 4,2"}));
  ClicGrille(FGrille, PTexte);
  EXPECT_EQ(FPanneau.Html.back(), "relache 4,2") << "text without a link: the release goes to the panel";
  FPanneau.Html.clear();
  SourisGrille(FGrille, QEvent::MouseMove, PLien, Qt::NoButton);
  EXPECT_EQ(FGrille->cursor().shape(), Qt::PointingHandCursor);
  FPanneau.SuivreLien = false;
  ClicGrille(FGrille, PLien);
  EXPECT_TRUE(LOuvreur.Ouverts.empty()) << "the panel kept it shut";
  FPanneau.SuivreLien = true;
  ClicGrille(FGrille, PLien);
  EXPECT_EQ(LOuvreur.Ouverts, (std::vector<String>{u"https://exemple.fr/h"}));
  ClicGrille(FGrille, PLien, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(LOuvreur.Ouverts.size(), 1u) << "a right click opens nothing";
  // Column H is the fifth, index 4, and the link is in row 1. Each left click on the link leaves
  // only its announcement, whether or not it was then opened, with no "relache" entry. The right
  // click gives the reverse: a release and no announcement.
  EXPECT_EQ(FPanneau.Html,
            (std::vector<std::string>{"lien 1 https://exemple.fr/h", "lien 1 https://exemple.fr/h", "relache 4,1"}));
  // The documents go before the grid: the grid forgets them.
  FGrille->DetacherInterfaceur();
}

// The cursor at rest, and over the cells whose painters recorded a hint.
TEST_F(GrilleSouris, CurseursAuReposEtSurLesBulles) {
  Lier();
  FGrille->PeindreGrille();
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(2), Qt::NoButton);
  // Qt sets WA_SetCursor when a widget is given a cursor of its own. Comparing shapes would not do
  // here, since an inherited cursor can have the same shape.
  EXPECT_FALSE(FGrille->testAttribute(Qt::WA_SetCursor)) << "by default the parent's cursor";
  FGrille->Peinture().SetNormalCursor(crCross);
  FGrille->Peinture().SetHintCursor(crHelp);
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(3), Qt::NoButton);
  EXPECT_EQ(FGrille->cursor().shape(), CurseurQt(crHelp).shape()) << "a cell with a hint";
  SourisGrille(FGrille, QEvent::MouseMove, Centre(FGrille, 1, 0), Qt::NoButton);
  EXPECT_EQ(FGrille->cursor().shape(), CurseurQt(crCross).shape()) << "a title without hint";
  FGrille->Peinture().SetHintCursor(crDefault);
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(4), Qt::NoButton);
  EXPECT_EQ(FGrille->cursor().shape(), CurseurQt(crCross).shape()) << "no hint cursor: the one at rest";
}

TEST_F(GrilleSouris, GlisserDesLignesHorsDeLaListeLesSupprime) {
  Lier();
  SetRQT({AvecMultiSelec, AvecSuppression});
  SourisGrille(FGrille, QEvent::MouseButtonPress, Ligne_(2));
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(3), Qt::LeftButton);
  ASSERT_NE(FGrille->Souris().DragEnCours(), nullptr);
  EXPECT_EQ(FGrille->Souris().DragEnCours()->DefaultAction(), dlaSuppression);
  // The drag is titled after the pressed row, ligne2, and not after row 3, where the mouse was
  // when the drag began.
  EXPECT_EQ(FGrille->Souris().DragEnCours()->Title, u"ligne2");
  // x = 500 lies beyond the 400-pixel width of the grid, so the release falls outside the list.
  // SurSuppression only counts and the table keeps its rows, so row 2 can be dragged again below.
  SourisGrille(FGrille, QEvent::MouseMove, {500, 50}, Qt::LeftButton);
  SourisGrille(FGrille, QEvent::MouseButtonRelease, {500, 50});
  EXPECT_EQ(FPanneau.Suppressions, 1);
  EXPECT_EQ(FGrille->Souris().DragEnCours(), nullptr);
  // Released inside: nothing is deleted.
  SourisGrille(FGrille, QEvent::MouseButtonPress, Ligne_(2));
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(4), Qt::LeftButton);
  SourisGrille(FGrille, QEvent::MouseButtonRelease, Ligne_(4));
  EXPECT_EQ(FPanneau.Suppressions, 1);
}

TEST_F(GrilleSouris, GlisserPourDeplacerEtDefilementAutomatique) {
  // Thirty rows do not fit in a height of 200 pixels, which leaves rows to scroll to. They have to
  // be added before Lier counts them.
  for (int i = 7; i <= 30; ++i) FTable->Ajouter(Ligne(Utf8VersChaine("ligne" + std::to_string(i)).c_str(), i * 10));
  Lier();
  SetRQT({AvecMultiSelec, AvecDragDrop});
  SourisGrille(FGrille, QEvent::MouseButtonPress, Ligne_(2));
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(3), Qt::LeftButton);
  ASSERT_NE(FGrille->Souris().DragEnCours(), nullptr) << "la souris a quitte la boite du clic";
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(4), Qt::LeftButton);
  EXPECT_TRUE(FGrille->Minuteries().MinuterieActive(3));
  EXPECT_EQ(FGrille->Souris().CelluleCible().Y, 4 + FGrille->Tailles().GetFixedRows() - 1);
  // Resting just below the cells scrolls one row per tick.
  TDrawInfoListe D;
  FGrille->CalcDrawInfo(D);
  SourisGrille(FGrille, QEvent::MouseMove, {50, D.VertGridBoundary + 2}, Qt::LeftButton);
  const int32_t LHaut = FGrille->Position().GetTopRow();
  ASSERT_NE(FGrille->Souris().DragEnCours(), nullptr) << D.VertGridBoundary << " " << FGrille->GetClientHeight();
  EXPECT_EQ(FGrille->Souris().DragEnCours()->GetLookDragAction(), dlaChangerPosition);
  // The timer's work is run by hand, so the test waits for no real time and each call is exactly
  // one tick: the top row goes from LHaut to LHaut + 1, then LHaut + 2.
  FGrille->ExecuterMinuterie(3);
  EXPECT_EQ(FGrille->Position().GetTopRow(), LHaut + 1);
  FGrille->ExecuterMinuterie(3);
  EXPECT_EQ(FGrille->Position().GetTopRow(), LHaut + 2);
  SourisGrille(FGrille, QEvent::MouseMove, Ligne_(FGrille->Position().GetTopRow() + 1), Qt::LeftButton);
  SourisGrille(FGrille, QEvent::MouseButtonRelease, Ligne_(FGrille->Position().GetTopRow() + 1));
  ASSERT_EQ(FPanneau.Evenements.size(), 1U);
  // Only the start of the text is compared, since the target row depends on the scrolling. Calling
  // rfind with position 0 returns 0 only when the string begins with the prefix: kind 0, origin
  // row 2.
  EXPECT_EQ(FPanneau.Evenements[0].rfind("depot 0 2>", 0), 0U) << FPanneau.Evenements[0];
  EXPECT_FALSE(FGrille->Minuteries().MinuterieActive(3));
}

TEST_F(GrilleSouris, MenuContextuelSurLaSelection) {
  Lier();
  TMenuEssai LMenu(nullptr);
  FGrille->SetPopupMenu(&LMenu);
  // The point (-1, -1) stands for a request from the keyboard. The menu is then placed by the
  // selected row, at the bottom right corner of its cell in column 0, and with no selection there
  // is no place for it and the answer is false.
  EXPECT_FALSE(FGrille->AfficherMenuContextuel(TPoint{-1, -1}, &LMenu)) << "clavier sans selection";
  ClicGrille(FGrille, Ligne_(3));
  ASSERT_TRUE(FGrille->AfficherMenuContextuel(TPoint{-1, -1}, &LMenu));
  const TRect R = FGrille->Geometrie().CellRectEcran(0, 3 + FGrille->Tailles().GetFixedRows() - 1);
  ASSERT_EQ(LMenu.Ouvertures.size(), 1U);
  EXPECT_EQ(LMenu.Ouvertures[0].X, R.Right);
  EXPECT_EQ(LMenu.Ouvertures[0].Y, R.Bottom);
  // The method takes screen coordinates, so the points from Ligne_ are converted before the call.
  const QPoint g = FGrille->mapToGlobal(Ligne_(5));
  EXPECT_FALSE(FGrille->AfficherMenuContextuel(TPoint{g.x(), g.y()}, &LMenu)) << "ligne non selectionnee";
  const QPoint s = FGrille->mapToGlobal(Ligne_(3));
  EXPECT_TRUE(FGrille->AfficherMenuContextuel(TPoint{s.x(), s.y()}, &LMenu));
  EXPECT_EQ(LMenu.PopupComponent, FGrille);
  // A true result means the request was dealt with, not that this menu opened. The number of
  // openings is what tells the two apart.
  FPanneau.ContextePris = true;
  EXPECT_TRUE(FGrille->AfficherMenuContextuel(TPoint{s.x(), s.y()}, &LMenu));
  EXPECT_EQ(LMenu.Ouvertures.size(), 2U) << "le panneau a montre le sien";
  // With the menu's automatic popup off, the grid leaves the menu to its owner.
  FPanneau.ContextePris = false;
  LMenu.SetAutoPopup(false);
  EXPECT_TRUE(FGrille->AfficherMenuContextuel(TPoint{s.x(), s.y()}, &LMenu));
  EXPECT_EQ(LMenu.Ouvertures.size(), 2U) << "menu automatique coupe";
  LMenu.SetAutoPopup(true);
  EXPECT_TRUE(FGrille->AfficherMenuContextuel(TPoint{s.x(), s.y()}, &LMenu));
  EXPECT_EQ(LMenu.Ouvertures.size(), 3U);
}

TEST_F(GrilleSouris, BullesDesCellulesEtDesPictos) {
  Lier();
  String b;
  TypeParametresBulle p;
  const QPoint c = Ligne_(2);
  ASSERT_TRUE(FGrille->DonnerBulle(TPoint{c.x(), c.y()}, b, p));
  // The hint is the cell's text, and not the "bulle ligne2" that CelluleSouris also passes when it
  // creates the cell.
  EXPECT_EQ(b, u"ligne2") << "le texte tel que dessine";
  EXPECT_EQ(p.DelaiReaffichage, 400);
}

// Parent rows are total lines of level 1 of 2 drawn across the row, with a "+" button.
class TTableCumulsSouris : public TTableGrille {
 public:
  // A row without a parent is a total; a row whose Pere is set returns false and stays an ordinary
  // row. NumeroArticle carries the row's number, which is the one SurBoutonCumulClick is expected
  // to receive.
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override {
    if (Contenu(ANumero)->Pere != 0) return false;
    AInfos.CreateLevel(Contenu(ANumero)->Deploye, 1, 2, dcLigne);
    AInfos.OptionsCumul.Inclure(ocSelectionnable);
    AInfos.BoutonsCumul = {bcPlus};
    AInfos.Texte = Contenu(ANumero)->Nom;
    AInfos.NumeroArticle = ANumero;
    return true;
  }
};

class TPanneauCumuls : public TPanneauSouris {
 public:
  std::vector<std::string> Boutons;
  bool AvecSurBoutonCumulClick() override { return true; }
  // The suffix " vide" marks an empty rectangle, so an entry that is just the number also shows
  // that the grid passed a real one.
  void SurBoutonCumulClick(uint32_t n, TypeBoutonCumul, const TRect& R) override {
    Boutons.push_back(std::to_string(n) + (R.IsEmpty() ? " vide" : ""));
  }
};

// A right click selects the row under the mouse when it is not selected yet (and only then);
// the switch off leaves the selection alone.
TEST_F(GrilleSouris, ClicDroitSelectionneLaLigne) {
  Lier();
  SetRQT({AvecMultiSelec});
  FGrille->Souris().SetSelectionClicDroit(true);
  ClicGrille(FGrille, Ligne_(2));
  ClicGrille(FGrille, Ligne_(3), Qt::ControlModifier);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2, 3}));
  ClicGrille(FGrille, Ligne_(3), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2, 3})) << "deja selectionnee";
  // Row 5 is outside the selection, so the right click replaces {2, 3} with {5} and does not add
  // to it.
  ClicGrille(FGrille, Ligne_(5), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{5}));
  FGrille->Souris().SetSelectionClicDroit(false);
  ClicGrille(FGrille, Ligne_(1), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{5}));
}

// A double click on a column's edge fits the column to its content once the release has passed.
TEST_F(GrilleSouris, DoubleClicSurLeBordAjusteLaColonne) {
  Lier();
  Options({goColSizing});
  FGrille->Tailles().SetColWidths(1, 200);
  const int32_t LOptimale = FGrille->Export().CalculerLargeurOptimale(1, false);
  // If the best width were already 200, the checks below could not tell an adjusted column from an
  // untouched one.
  ASSERT_NE(LOptimale, 200);
  const TRect R = FGrille->CellRect(1, 0);
  const QPoint LBord(R.Right, (R.Top + R.Bottom) / 2);
  SourisGrille(FGrille, QEvent::MouseMove, LBord, Qt::NoButton);
  // Qt delivers a double click as press, release, double click, release. The adjustment is left
  // pending through all four, and processEvents is what lets it run.
  SourisGrille(FGrille, QEvent::MouseButtonPress, LBord);
  SourisGrille(FGrille, QEvent::MouseButtonRelease, LBord);
  SourisGrille(FGrille, QEvent::MouseButtonDblClick, LBord);
  SourisGrille(FGrille, QEvent::MouseButtonRelease, LBord);
  EXPECT_EQ(FGrille->Tailles().GetColWidths(1), 200) << "pas avant la fin du geste";
  QCoreApplication::processEvents();
  EXPECT_EQ(FGrille->Tailles().GetColWidths(1), LOptimale);
}

// Total lines: a double click on the line (off its expand box) toggles it; a click on its
// button raises the panel's button event with the article and the button's rectangle.
TEST(GrilleCumulsSouris, DoubleClicEtBoutonDeCumul) {
  TEnvironnementGraphiqueTemporaire LEnv;
  TPanneauCumuls LPanneau;
  TOrvikListe* G = CreerGrilleEssai(LEnv, LPanneau, 400, 200);
  auto LTable = NouveauPossede<TTableCumulsSouris>();
  LTable->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
  const uint32_t p = LTable->Ajouter(Ligne(u"Total", 1, 0, true, true));
  LTable->Ajouter(Ligne(u"x", 2, p));
  LTable->Ajouter(Ligne(u"y", 3, p));
  LTable->MettreAJour();
  G->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(u"A", LTable.Get(), CelluleNom));
  G->Tailles().SetFixedCols(0);
  G->Tailles().SetColWidths(0, 300);
  G->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  G->Tailles().SetRowCount(LTable->GetNombreTri() + G->Tailles().GetFixedRows());
  // One total and its two children plus one fixed row make 4. Once the total is folded, only it
  // and the fixed row remain, which gives 2.
  ASSERT_EQ(G->Tailles().GetRowCount(), 4);
  TypeInfoCumul c;
  TypeInfosCell i;
  ASSERT_TRUE(G->InfosCumul(0, 1, c, i));
  const TRect R = G->CellRect(0, 1);
  // 20 pixels past the start of the total's text, to stay clear of the expand box, where a click
  // would act on its own.
  const QPoint LTexte(R.Left + G->Mesures().GetDecalageTexteCumul(c) + 20, (R.Top + R.Bottom) / 2);
  SourisGrille(G, QEvent::MouseButtonPress, LTexte);
  SourisGrille(G, QEvent::MouseButtonRelease, LTexte);
  SourisGrille(G, QEvent::MouseButtonDblClick, LTexte);
  SourisGrille(G, QEvent::MouseButtonRelease, LTexte);
  EXPECT_EQ(G->Tailles().GetRowCount(), 2) << "replie";
  EXPECT_NE(std::find(LPanneau.Journal.begin(), LPanneau.Journal.end(), "replie " + std::to_string(p)),
            LPanneau.Journal.end());
  // Read again because the first answer described the line while it was unfolded. R still holds:
  // the total remains in row 1.
  ASSERT_TRUE(G->InfosCumul(0, 1, c, i));
  // The middle of the first button: its offset within the cell plus half a button's width.
  const int32_t b = R.Left + G->Mesures().PositionBoutonCumul(c, 0) + G->Mesures().LargeurBoutonCumul() / 2;
  ClicGrille(G, QPoint(b, (R.Top + R.Bottom) / 2));
  EXPECT_EQ(LPanneau.Boutons, (std::vector<std::string>{std::to_string(p)}));
  EXPECT_EQ(G->Tailles().GetRowCount(), 2) << "le bouton ne deploie pas";
  DetruireGrille(G);
}

}  // namespace

namespace {

// A panel that writes down what a drag over its grid tells it.
class TPanneauDepot : public TPanneauSouris {
 public:
  std::vector<std::string> Survols;
  void DoDragInfos(TDragControlOrvik* d, TDragState s, const TListCoord& o, const TListCoord& c) override {
    // The base is called first so that the drag gets the same answers as on any other panel here;
    // this class only adds the record.
    TPanneauSouris::DoDragInfos(d, s, o, c);
    Survols.push_back(std::to_string(static_cast<int>(s)) + " " + std::to_string(o.Y) + ">" + std::to_string(c.Y) +
                      " " + ChaineVersUtf8(d->Title));
  }
};

}  // namespace

// Rows of one grid dropped on another: the grid under the mouse follows the drag and receives the drop
// with the origin cell of the grid the rows come from; that grid is told its rows went elsewhere.
TEST_F(GrilleSouris, GlisserUneLigneVersUneAutreGrille) {
  for (int i = 1; i <= 6; ++i) FTable2->Ajouter(Ligne(Utf8VersChaine("autre" + std::to_string(i)).c_str(), i * 10));
  Lier();
  TWinControl* LFenetre = Creer<TWinControl>(nullptr);
  // The window is 800 wide and holds the two 400-wide grids side by side. A point of the second
  // grid is therefore the same point in the first one's coordinates plus 400 in x.
  LFenetre->SetBounds(0, 0, 800, 200);
  FGrille->SetParent(LFenetre);
  TPanneauDepot LPanneau2;
  TOrvikListe* G2 = CreerGrilleEssai(FEnv, LPanneau2, 400, 200);
  G2->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(u"A", FTable2.Get(), CelluleNom));
  FTable2->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
  FTable2->MettreAJour();
  G2->SetInterfaceur(FTable2->GetInterfaceurListe().Get());
  G2->Tailles().SetRowCount(FTable2->GetNombreTri() + G2->Tailles().GetFixedRows());
  G2->SetParent(LFenetre);
  G2->SetLeft(400);
  LFenetre->show();
  // Runs on every way out of the test, before LPanneau2 is destroyed. FGrille is taken out of the
  // window first, because deleting a Qt parent deletes its children and TearDown still has to
  // destroy that grid.
  const auto LFin = SurSortie([&] {
    FGrille->SetParent(nullptr);
    DetruireGrille(G2);
    delete LFenetre;
  });
  struct TCas {
    bool AvecDragDrop2;  // the other grid takes drags too
    bool Annuler;        // Escape before the release
    std::vector<std::string> Depots, Depots2;
  };
  // In a completed drop the receiving grid gets kind 1 with origin row 2 and target row 3, and the
  // source gets kind 2 with target -1, as the rows landed in none of its cells. When the other
  // grid takes no drags, or after Escape, neither panel hears of a drop.
  const TCas LCas[] = {
      {true, false, {"depot 2 2>-1"}, {"depot 1 2>3"}},
      {false, false, {}, {}},
      {true, true, {}, {}},
  };
  for (const TCas& c : LCas) {
    FPanneau.Evenements.clear();
    LPanneau2.Evenements.clear();
    LPanneau2.Survols.clear();
    SetRQT({AvecMultiSelec, AvecDragDrop});
    G2->Tailles().SetRQTOptions(c.AvecDragDrop2 ? OptionsRQT({AvecDragDrop}) : OptionsRQT({}));
    SourisGrille(FGrille, QEvent::MouseButtonPress, Ligne_(2));
    SourisGrille(FGrille, QEvent::MouseMove, Ligne_(3), Qt::LeftButton);
    EXPECT_NE(FGrille->Souris().DragEnCours(), nullptr);
    EXPECT_TRUE(FGrille->Dragging());
    // The grid keeps the mouse: the moves reach it, over the other grid.
    const QPoint LAutre = Centre(G2, 0, 3) + QPoint(400, 0);
    SourisGrille(FGrille, QEvent::MouseMove, LAutre, Qt::LeftButton);
    EXPECT_EQ(GestionDrag::Cible(), G2) << "the grid under the mouse";
    if (c.AvecDragDrop2) {
      // Entering on row 3 (the move onto the same cell asks nothing more), with the dragged row's text.
      EXPECT_EQ(LPanneau2.Survols, (std::vector<std::string>{"0 -1>3 ligne2"}));
      EXPECT_EQ(FGrille->Souris().DragEnCours()->Cible(), G2);
      EXPECT_TRUE(FGrille->Souris().DragEnCours()->SomeWhereElse());
    } else {
      EXPECT_TRUE(LPanneau2.Survols.empty()) << "a grid without drags takes none";
      EXPECT_FALSE(GestionDrag::Accepte());
    }
    // The key goes to the source grid, which holds the mouse. The release that follows then finds
    // no drag to finish.
    if (c.Annuler) ToucheGrille(FGrille, Qt::Key_Escape);
    SourisGrille(FGrille, QEvent::MouseButtonRelease, LAutre);
    EXPECT_EQ(FPanneau.Evenements, c.Depots);
    EXPECT_EQ(LPanneau2.Evenements, c.Depots2);
    // However the drag ended, nothing of it may remain, neither in the grid nor in GestionDrag:
    // the next case starts a new drag on the same two grids.
    EXPECT_EQ(FGrille->Souris().DragEnCours(), nullptr);
    EXPECT_EQ(GestionDrag::DragObject(), nullptr);
    EXPECT_FALSE(FGrille->Dragging());
  }
}
