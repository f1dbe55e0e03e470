// The list panel: its layout (bars shown or hidden, fixed bottom rows, free
// zone), its captions, tool buttons, total levels, the sort menu's swap of the
// two cursors and the search bar that hides the rows that do not match.
#include "grid_qt/SkinListe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

#include "EvenementsGrille.h"
#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "SupportGrille.h"
#include "base/OptionsLibrairies.h"
#include "base/PetitsUtilitaires.h"
#include "base/TexteHtml.h"
#include "controls/Curseurs.h"
#include "controls/DragControlOrvik.h"
#include "controls/DragDrop.h"
#include "controls/Label.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "drawing/Bulle.h"
#include "drawing/GlypheTessFont.h"
#include "grid_qt/InfoColonneClientGraphique.h"
#include "html/HtmlDocument.h"

using namespace grille_essai;

namespace {

class PanneauListe : public PanneauNomsEssai {
 protected:
  std::vector<int32_t> Hauteurs() const {
    std::vector<int32_t> r;
    for (int32_t i = L->Grille()->Tailles().GetFixedRows(); i < L->Grille()->Tailles().GetRowCount(); ++i)
      r.push_back(L->Grille()->Tailles().GetRowHeights(i));
    return r;
  }

  // A title click re-sorts the rows as a screen does: cursor 1's direction on the table.
  void TrierParTitre() {
    L->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>&) {
      FTable->Descendant = L->Tris().GetCurseurTri(1)->GetSensTri() != 1;
      FTable->MettreAJour();
    };
    L->Tris().SetNombreTris(1);
  }
  String NomLigne(int32_t ARow) const {
    uint32_t n = 0;
    return L->Grille()->ArticleDeLigne(ARow, n) ? FTable->Contenu(n)->Nom : String(u"?");
  }
};

TEST_F(PanneauListe, TableDeDisposition) {
  std::vector<String> LNoms;
  LNoms.reserve(40);
  for (int i = 0; i < 40; ++i) LNoms.push_back(Utf8VersChaine("ligne " + std::to_string(i)));
  Lier(LNoms, 150, 4);
  const int32_t V = L->GetLargeurAscenseurV(), H = L->GetHauteurAscenseurH();
  EXPECT_EQ(V, 19);
  EXPECT_EQ(H, 19);
  struct TCas {
    const char* Nom;
    TScrollStyle Barres;
    int32_t LignesBas;
    String ZoneLibre;
    TRect Grille;
    int32_t GaucheV, HautH;
    bool VVisible, HVisible;
  };
  const int32_t HZone = 27;  // 1.5 default rows: the text is one line
  const std::vector<TCas> LCas = {
      {"deux barres", ssBoth, 0, u"", TRect(1, 1, 1 + 400 - 1 - V, 1 + 300 - 1 - H), 400 - V, 300 - H, true, true},
      {"sans barre horizontale", ssVertical, 0, u"", TRect(1, 1, 1 + 400 - 1 - V, 1 + 300 - 2), 400 - V, 0, true,
       false},
      {"lignes du bas", ssBoth, 2, u"", TRect(1, 1, 1 + 400 - 1 - V, 1 + 300 - 36 - 1 - H), 400 - V, 300 - H, true,
       true},
      {"zone libre", ssBoth, 0, u"Total", TRect(1, 1, 1 + 400 - 1 - V, 1 + 300 - 1 - H - HZone), 400 - V, 300 - H, true,
       true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Without its scroll bar, the horizontal bar still shows while a caption does.
    L->LibelleExtraction().SetVisible(c.HVisible);
    L->LibelleSelection().SetVisible(c.HVisible);
    L->SetScrollBars(c.Barres);
    L->PartiesFixes().SetNombreLignesFixesBas(c.LignesBas);
    L->GetZoneLibre().SetVisible(!c.ZoneLibre.empty());
    L->GetZoneLibre().SetCaption(c.ZoneLibre);
    L->RecalculerDisposition();
    L->RecalculerDisposition();
    EXPECT_EQ(L->AscenseurV()->GetVisible(), c.VVisible);
    EXPECT_EQ(L->AscenseurH()->GetVisible(), c.HVisible);
    EXPECT_EQ(L->Grille()->GetBoundsRect(), c.Grille);
    EXPECT_EQ(L->AscenseurV()->GetLeft(), c.GaucheV);
    if (c.HVisible) {
      EXPECT_EQ(L->AscenseurH()->GetTop(), c.HautH);
    }
    EXPECT_EQ(L->GetScrollBars(), c.Barres);
  }
  // Columns that do not fill the panel: the vertical bar stands right after the last one.
  L->SetScrollBars(ssVertical);
  L->PartiesFixes().SetNombreLignesFixesBas(0);
  L->GetZoneLibre().SetVisible(false);
  for (int32_t c = 0; c < 4; ++c) L->Grille()->Tailles().SetColWidths(c, 40);
  L->RecalculerDisposition();
  EXPECT_LT(L->Grille()->GetWidth(), 400 - 1 - V);
  EXPECT_EQ(L->AscenseurV()->GetLeft(), L->Grille()->GetWidth() + 1);
}

TEST_F(PanneauListe, DefilementGardeSaPositionJusquALaDerniereLigne) {
  std::vector<String> LNoms;
  LNoms.reserve(100);
  for (int i = 0; i < 100; ++i) LNoms.push_back(Utf8VersChaine("ligne " + std::to_string(i)));
  Lier(LNoms, 150, 4);
  TOrvikListe& g = *L->Grille();
  ASSERT_TRUE(L->AscenseurV()->GetVisible());
  // A row in the middle stays the top row while the bars follow it.
  g.Position().SetTopRow(g.Tailles().GetFixedRows() + 40);
  EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 40);
  g.Position().ClampInView({0, g.Tailles().GetFixedRows() + 42});
  EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 40) << "deja visible";
  // Past the last position: brought back so that the last row ends the view.
  TDrawInfoListe D;
  g.CalcDrawInfo(D);
  const int32_t LMax =
      g.Geometrie().CalcMaxTopLeft({g.Tailles().GetColCount() - 1, g.Tailles().GetRowCount() - 1}, D).Y;
  g.Position().SetTopRow(g.Tailles().GetRowCount() - 1);
  EXPECT_EQ(g.Position().GetTopRow(), LMax);
  EXPECT_GT(LMax, g.Tailles().GetFixedRows() + 40);
  // Steps of the bar in the middle: the thumb follows the top row and the layout stays; the last page stops them.
  const auto Pas = [&](TScrollCode ACode) {
    const TRect LGrille = g.GetBoundsRect();
    int32_t p = 0;
    L->AscenseurV()->Defiler(ACode, p);
    EXPECT_EQ(L->AscenseurV()->Barre()->GetPosition(),
              g.Tailles().IndexHauteurs().Somme(g.Tailles().GetFixedRows(), g.Position().GetTopRow()));
    EXPECT_EQ(g.GetBoundsRect(), LGrille);
  };
  g.Position().SetTopRow(g.Tailles().GetFixedRows() + 40);
  Pas(scLineDown);
  EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 41);
  Pas(scLineUp);
  Pas(scLineUp);
  EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 39);
  g.Position().SetTopRow(LMax - 2);
  for (int i = 0; i < 4; ++i) {
    int32_t p = 0;
    L->AscenseurV()->Defiler(scLineDown, p);
  }
  EXPECT_EQ(g.Position().GetTopRow(), LMax);
  // With rows below the grid the layout follows the rows shown: the steps lay it out again.
  L->PartiesFixes().SetNombreLignesFixesBas(2);
  L->RecalculerDisposition();
  g.Position().SetTopRow(g.Tailles().GetFixedRows() + 40);
  Pas(scLineDown);
  EXPECT_EQ(g.Position().GetTopRow(), g.Tailles().GetFixedRows() + 41);
}

TEST_F(PanneauListe, LibellesEtBoutons) {
  std::vector<String> LNoms(3, u"x");
  Lier(LNoms);
  L->SetNombreLignes(12345, 0, 0);
  L->MettreAJourLibelles();
  EXPECT_EQ(L->LibelleExtraction().GetCaption(), EntierAvecSeparateurMilliers(12345));
  EXPECT_EQ(L->LibelleExtraction().GetCaption().size(), 6U);
  EXPECT_EQ(L->LibelleSelection().GetCaption(), u"0");
  // The export button shows by default; the arrows go in pairs.
  EXPECT_TRUE(L->Boutons().GetAvecBouton(bExport));
  EXPECT_FALSE(L->Boutons().GetAvecBouton(bRecherche));
  L->Boutons().SetAvecBouton(bFlecheHaut, true);
  EXPECT_TRUE(L->Boutons().GetAvecBouton(bFlecheBas));
  EXPECT_EQ(L->Boutons().GetBoutonInterne(bRecherche)->GetName(), u"_bRecherche");
  EXPECT_EQ(L->Boutons().GetBoutonInterne(bExport)->GetHint(), u"Copier la liste (format CSV)");
  // Added buttons: position 0 goes above the others, 99 appends.
  TKVFlatBoutonImage* a = L->Boutons().AjouterBouton(true, -1);
  TKVFlatBoutonImage* b = L->Boutons().AjouterBouton(true, 0);
  TKVFlatBoutonImage* c = L->Boutons().AjouterBouton(true, 99);
  EXPECT_EQ(L->AscenseurV()->BoutonsAjoutes(), (std::vector<TKVFlatBoutonImage*>{b, a, c}));
  L->AscenseurV()->Disposer();
  EXPECT_LT(b->GetTop(), a->GetTop());
  EXPECT_LT(a->GetTop(), c->GetTop());
  EXPECT_LT(c->GetTop(), L->Boutons().GetBoutonInterne(bExport)->GetTop());
  // Ctrl+F opens the search bar only when its button shows.
  EXPECT_FALSE(L->TraiterRaccourci(u'F', TShiftState{TShiftStateItem::ssCtrl}));
  L->Boutons().SetAvecBouton(bRecherche, true);
  L->Boutons().MettreAJourBoutons();
  EXPECT_TRUE(L->TraiterRaccourci(u'F', TShiftState{TShiftStateItem::ssCtrl}));
  EXPECT_TRUE(L->BarreRecherche().Visible());
  EXPECT_TRUE(L->TraiterTouche(27));
  EXPECT_FALSE(L->BarreRecherche().Visible());
}

TEST_F(PanneauListe, NiveauxEtSansCumul) {
  int LClics = 0;
  L->OnBoutonNiveauClick = [&](TComponent*) { ++LClics; };
  L->Tris().SetNombreNiveaux(10);
  L->Tris().SetNombreNiveaux(-1);
  EXPECT_EQ(L->Tris().GetNombreNiveaux(), 0);
  L->Tris().SetNombreNiveaux(3);
  EXPECT_EQ(L->Tris().GetNombreNiveaux(), 3);
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 1);
  auto& n = L->AscenseurV()->Niveaux();
  ASSERT_NE(n[0], nullptr);
  EXPECT_EQ(n[0]->GetName(), u"_3Cumul");
  EXPECT_EQ(n[2]->GetName(), u"_1Cumul");
  EXPECT_EQ(n[2]->GetHint(), u"Réduire / Déployer le 1er niveau");
  EXPECT_EQ(n[1]->GetHint(), u"Réduire / Déployer le 2ème niveau");
  EXPECT_EQ(n[3], nullptr);
  // Shown from level 1 (top) to level 3.
  L->AscenseurV()->Disposer();
  EXPECT_LT(n[2]->GetTop(), n[0]->GetTop());
  L->Tris().SetNiveauCourant(0);
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 1);
  L->Tris().SetAvecBoutonSansCumul(true);
  EXPECT_TRUE(L->Tris().GetAvecBoutonSansCumul());
  EXPECT_EQ(n[9]->GetName(), u"_SansCumul");
  L->Tris().ClicBoutonNiveau(0);
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 3);
  L->Tris().ClicBoutonNiveau(9);
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 0);
  EXPECT_EQ(LClics, 2);
  // A new level count frees the "SansCumul" button.
  L->Tris().SetNombreNiveaux(2);
  EXPECT_FALSE(L->Tris().GetAvecBoutonSansCumul());
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 1);
  L->Tris().SetNombreNiveaux(0);
  L->Tris().SetAvecBoutonSansCumul(true);
  EXPECT_FALSE(L->Tris().GetAvecBoutonSansCumul());
}

TEST_F(PanneauListe, MenuDeTriInverseLesCurseurs) {
  Lier({u"a", u"b"}, 100, 3);
  std::vector<std::vector<int32_t>> LChanges;
  L->SurTrierColonnes = [&](TComponent*, const std::vector<int32_t>& t) { LChanges.push_back(t); };
  L->Tris().SetNombreTris(5);
  EXPECT_EQ(L->Tris().GetNombreTris(), 2);
  ASSERT_NE(L->Tris().MenuTri(), nullptr);
  EXPECT_EQ(L->Tris().MenuTri()->Items()->Count(), 4);
  EXPECT_EQ(L->Tris().MenuTri()->Items()->Items(1)->GetCaption(), u"Tri 1 décroissant");
  EXPECT_EQ(L->Tris().MenuTri()->Items()->Items(3)->GetTag(), -2);
  const int32_t A = L->Grille()->TablesColonnes().GetNumeroColonne(u"A"),
                B = L->Grille()->TablesColonnes().GetNumeroColonne(u"B");
  L->Tris().GetCurseurTri(1)->Affecter(A, 1);
  L->Tris().GetCurseurTri(2)->Affecter(B, 1);
  // The ascending item of cursor 1 from the menu opened on column B.
  L->Tris().SetColonneMenuTri(B);
  L->Tris().ClicMenuTri(1);
  EXPECT_EQ(L->Tris().GetCurseurTri(2)->GetNumeroColonne(), A);
  EXPECT_EQ(L->Tris().GetCurseurTri(1)->GetNumeroColonne(), B);
  EXPECT_EQ(L->Tris().GetCurseurTri(1)->GetSensTri(), 1);
  ASSERT_EQ(LChanges.size(), 1U);
  EXPECT_EQ(LChanges[0], (std::vector<int32_t>{1, 2}));
  // The same choice again changes nothing.
  L->Tris().GetCurseurTri(2)->FInversionPopup = false;
  L->Tris().ClicMenuTri(1);
  EXPECT_EQ(LChanges.size(), 1U);
  // Descending: the data source's direction byte of cursor 1.
  L->Tris().ClicMenuTri(-1);
  EXPECT_EQ(LChanges.back(), (std::vector<int32_t>{1}));
  EXPECT_EQ(FTable->GetInterfaceurListe()->GetSensTris() & 0xFF, 0xFF);
  L->Tris().SetNombreTris(-1);
  EXPECT_EQ(L->Tris().GetNombreTris(), 0);
}

// A panel that records where its sort menu would open instead of showing it.
class TPanneauMenuEssai : public TKVSkinListe {
 public:
  using TKVSkinListe::TKVSkinListe;
  std::vector<TPoint> Menus;
  void OuvrirMenuTri(TPoint P) override { Menus.push_back(P); }
};

// Gestures in the grid reach the screen through the panel's events, with the panel as sender
// (the grid for the events typed so), and the answers of unassigned events are the defaults.
TEST_F(PanneauListe, EvenementsDeLaGrille) {
  Lier({u"a", u"b", u"c", u"d"});
  TOrvikListe* G = L->Grille();
  std::vector<std::string> LJournal;
  // Senders typed TComponent (the panel's own events) or untyped (the list's events).
  const auto Noter = [&](const void* ASender, const std::string& e) {
    const bool LPanneau = ASender == static_cast<TComponent*>(L) || ASender == static_cast<void*>(L);
    LJournal.push_back((LPanneau ? "panneau " : ASender == static_cast<void*>(G) ? "grille " : "? ") + e);
  };
  L->SurSelection = [&](TComponent* s) { Noter(s, "selection"); };
  L->SurAfficherInfos = [&](TComponent* s) { Noter(s, "infos " + ChaineVersUtf8(L->LibelleSelection().GetCaption())); };
  L->OnBeforeMouseDown = [&](TComponent* s, TMouseButton, TShiftState, int32_t, int32_t) { Noter(s, "avant"); };
  L->OnMouseDown = [&](TComponent* s, TMouseButton, TShiftState, int32_t, int32_t) { Noter(s, "appui"); };
  L->OnMouseUp = [&](TComponent* s, TMouseButton, TShiftState, int32_t, int32_t) { Noter(s, "relache"); };
  L->LibelleSelection().SetVisible(true);
  // A click on row 2 selects it: the information event sees the caption updated.
  ClicGrille(G, Centre(G, 0, 2));
  EXPECT_EQ(G->LignesSelectionnees(), TypeEnsemble<uint32_t>{2});
  EXPECT_EQ(LJournal, (std::vector<std::string>{"panneau avant", "panneau selection", "panneau infos 1",
                                                "panneau appui", "panneau relache"}));
  // The screen refuses row 3: the click leaves the selection as it was.
  L->SurRequeteSelection = [&](TObjetControle* s, const TListCoord& c) {
    Noter(s, "requete " + std::to_string(c.Y));
    return c.Y != 3;
  };
  LJournal.clear();
  L->SurSelection = nullptr;
  L->SurAfficherInfos = nullptr;
  ClicGrille(G, Centre(G, 0, 3));
  EXPECT_EQ(G->LignesSelectionnees(), TypeEnsemble<uint32_t>{2});
  EXPECT_NE(std::find(LJournal.begin(), LJournal.end(), "panneau requete 3"), LJournal.end());
  // The selection kind chosen before a press switches the grid to cells.
  L->OnSelectKind = [](TObjetControle*, int32_t, int32_t, TypeCellSelectKind& k) { k = ctkCell; };
  ClicGrille(G, Centre(G, 1, 4));
  EXPECT_TRUE(G->Tailles().GetOptions().Contient(goCellSelect));
  L->OnSelectKind = nullptr;
  // Keys: the panel's OnKeyDown, then Escape closes the search bar; Ctrl+F and Ctrl+C from the grid.
  std::vector<uint16_t> LTouches;
  L->OnKeyDown = [&](TObjetControle* s, uint16_t& k, TShiftState) {
    if (s == L) LTouches.push_back(k);
  };
  L->Boutons().SetAvecBouton(bRecherche, true);
  L->Boutons().MettreAJourBoutons();
  ToucheGrille(G, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(L->BarreRecherche().Visible());
  // No creation under the search bar's filter, whatever the screen says.
  L->SurRequeteCreation = [](TObjetControle*, const TListCoord&) { return true; };
  EXPECT_FALSE(L->Proprietaire().SurRequeteCreation(TListCoord{0, 0}));
  ToucheGrille(G, Qt::Key_Escape);
  EXPECT_FALSE(L->BarreRecherche().Visible());
  EXPECT_TRUE(L->Proprietaire().SurRequeteCreation(TListCoord{0, 0}));
  EXPECT_NE(std::find(LTouches.begin(), LTouches.end(), uint16_t(27)), LTouches.end());
  int LCopies = 0;
  L->OnBoutonCSVClick = [&](TComponent*) { ++LCopies; };
  ToucheGrille(G, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(LCopies, 1);
  L->Boutons().SetAvecBouton(bExport, false);
  ToucheGrille(G, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(LCopies, 1);
  // Unassigned questions answer their defaults; the editing events have the grid as sender.
  TProprietaireListe& P = L->Proprietaire();
  EXPECT_TRUE(P.SurRequeteModification(TListCoord{0, 1}));
  EXPECT_TRUE(P.SurRequeteDeplacement(TListCoord{0, 1}));
  EXPECT_TRUE(P.SurRequeteSuppression(TListCoord{0, 1}));
  EXPECT_TRUE(P.SurTerminerCreation());
  EXPECT_TRUE(P.DoDragCreate(TListCoord{0, 1}, nullptr));
  EXPECT_TRUE(P.SurAutoriserDeplacementColonne(0, 1));
  EXPECT_FALSE(P.SurAutoriserChangerTailleColonne(0, false));
  EXPECT_EQ(P.SurParseur(u"x"), -1);
  L->SurTerminerCreation = [&](TOrvikListe* s) {
    Noter(s, "fin creation");
    return false;
  };
  L->SurParseur = [](TObjetControle*, const String& t) { return static_cast<int32_t>(t.size()); };
  L->SurAutoriserChangerTailleColonne = [](TObjetControle*, int32_t c, bool& a) { a = c == 1; };
  LJournal.clear();
  EXPECT_FALSE(P.SurTerminerCreation());
  EXPECT_EQ(P.SurParseur(u"abc"), 3);
  EXPECT_TRUE(P.SurAutoriserChangerTailleColonne(1, false));
  EXPECT_FALSE(P.SurAutoriserChangerTailleColonne(0, true));
  EXPECT_EQ(LJournal, (std::vector<std::string>{"grille fin creation"}));
  // Without a handler the next cell after an edit is the grid's own rule.
  TListCoord LSuite{9, 9};
  P.SurContinuerEdition(TListCoord{0, 1}, tvRetour, LSuite);
  TListCoord LRegle{9, 9};
  G->Edition().DecalageSuiteEdition(TListCoord{0, 1}, tvRetour, LRegle);
  EXPECT_EQ(LSuite, LRegle);
}

// A title click: with one cursor it sorts by the column (a second click flips it); with two
// it opens the sort menu on that column; the screen may veto a column.
// A title click that re-sorts the same rows: the type-ahead then reads the new order, and the
// selected article stays selected, shown and current, so Down goes to its new neighbour.
TEST_F(PanneauListe, TriParTitreSuiviParRechercheEtSelection) {
  std::vector<String> LNoms;
  LNoms.reserve(60);
  for (int i = 0; i < 60; ++i) LNoms.push_back(Format(u"%s%02d", i < 30 ? u"a" : u"b", i));
  Lier(LNoms);
  TrierParTitre();
  TOrvikListe* G = L->Grille();
  const int32_t F = G->Tailles().GetFixedRows();
  ClicGrille(G, Centre(G, 0, 0));
  ASSERT_EQ(L->Tris().GetCurseurTri(1)->GetSensTri(), 1);
  TaperGrille(G, u"b");
  EXPECT_EQ(NomLigne(G->Position().GetCurrent().Y), u"b30");
  G->Frappe().FinRecherche();
  // Descending: b59 … b30, a29 … a00.
  G->Selection().ViderSelection();
  ClicGrille(G, Centre(G, 0, 0));
  ASSERT_NE(L->Tris().GetCurseurTri(1)->GetSensTri(), 1);
  ASSERT_EQ(NomLigne(F), u"b59");
  G->Selection().ViderSelection();
  TaperGrille(G, u"a29");
  EXPECT_EQ(NomLigne(G->Position().GetCurrent().Y), u"a29") << "la recherche lit le nouvel ordre";
  EXPECT_EQ(G->Deploiement().NumerosSelectionnes(), std::vector<uint32_t>{30});
  G->Frappe().FinRecherche();
  // The article a29 goes from the middle to the bottom when sorted ascending again.
  G->Position().ClampInView({0, F});
  G->Position().SetTopRow(F);
  ClicGrille(G, Centre(G, 0, 0));
  ASSERT_EQ(L->Tris().GetCurseurTri(1)->GetSensTri(), 1);
  EXPECT_EQ(G->Deploiement().NumerosSelectionnes(), std::vector<uint32_t>{30});
  const int32_t LLigne = static_cast<int32_t>(G->LignesSelectionnees()[0]) + F - 1;
  EXPECT_EQ(NomLigne(LLigne), u"a29");
  EXPECT_EQ(G->Position().GetCurrent().Y, LLigne);
  TDrawInfoListe D;
  G->CalcDrawInfo(D);
  EXPECT_GE(LLigne, G->Position().GetTopRow());
  EXPECT_LE(LLigne, D.LastFullVisibleRow) << "la sélection reste visible";
  ToucheGrille(G, Qt::Key_Down);
  EXPECT_EQ(NomLigne(G->Position().GetCurrent().Y), u"b30");
  EXPECT_EQ(G->Deploiement().NumerosSelectionnes(), std::vector<uint32_t>{31});
}

TEST_F(PanneauListe, ClicSurTitreTrieOuOuvreLeMenu) {
  delete L;
  auto* M = Creer<TPanneauMenuEssai>(FFenetre);
  L = M;
  L->SetParent(FFenetre);
  L->SetBounds(0, 0, 400, 300);
  Lier({u"b", u"a", u"c"}, 100, 3);
  TOrvikListe* G = L->Grille();
  std::vector<std::vector<int32_t>> LChanges;
  L->SurTrierColonnes = [&](TComponent*, const std::vector<int32_t>& t) { LChanges.push_back(t); };
  L->Tris().SetNombreTris(1);
  const int32_t B = G->TablesColonnes().GetNumeroColonne(u"B");
  ClicGrille(G, Centre(G, 1, 0));
  EXPECT_EQ(L->Tris().GetCurseurTri(1)->GetNumeroColonne(), B);
  EXPECT_EQ(L->Tris().GetCurseurTri(1)->GetSensTri(), 1);
  ClicGrille(G, Centre(G, 1, 0));
  EXPECT_NE(L->Tris().GetCurseurTri(1)->GetSensTri(), 1);
  EXPECT_EQ(LChanges.size(), 2U);
  // The screen's veto, with the click's point.
  std::vector<String> LDemandes;
  L->SurAutoriserTri = [&](TObjetControle*, int32_t X, int32_t, const String& n, bool& a) {
    LDemandes.push_back(n);
    EXPECT_GT(X, 0);
    a = false;
  };
  ClicGrille(G, Centre(G, 2, 0));
  EXPECT_EQ(L->Tris().GetCurseurTri(1)->GetNumeroColonne(), B);
  EXPECT_EQ(LDemandes, (std::vector<String>{u"C"}));
  L->SurAutoriserTri = nullptr;
  // Two cursors: the menu opens, acting on the clicked column.
  L->Tris().SetNombreTris(2);
  L->Tris().GetCurseurTri(2)->Affecter(G->TablesColonnes().GetNumeroColonne(u"A"), 1);
  ClicGrille(G, Centre(G, 2, 0));
  EXPECT_EQ(M->Menus.size(), 1U);
  L->Tris().ClicMenuTri(-2);
  EXPECT_EQ(L->Tris().GetCurseurTri(2)->GetNumeroColonne(), G->TablesColonnes().GetNumeroColonne(u"C"));
  EXPECT_NE(L->Tris().GetCurseurTri(2)->GetSensTri(), 1);
  // Each item of the menu shows its cursor's triangle on the menu's colour: filled black for
  // cursor 1, white for cursor 2; its base at the bottom when ascending.
  TCustomImageList* LImages = L->Tris().MenuTri()->Items()->GetSubMenuImages();
  ASSERT_NE(LImages, nullptr);
  ASSERT_EQ(LImages->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    TMenuItem* e = L->Tris().MenuTri()->Items()->Items(i);
    const QImage q = LImages->Image(e->GetImageIndex())->VersQImage();
    const QRgb LFond = q.pixel(0, 0) & 0xFFFFFF;
    const QRgb LRemplissage = std::abs(e->GetTag()) == 1 ? 0x000000 : 0xFFFFFF;
    const auto Triangle = [&](int x, int y) { return (q.pixel(x, y) & 0xFFFFFF) != LFond; };
    int LRemplis = 0, LHaut = q.height(), LBas = -1;
    for (int y = 0; y < q.height(); ++y)
      for (int x = 0; x < q.width(); ++x) {
        if (!Triangle(x, y)) continue;
        LRemplis += (q.pixel(x, y) & 0xFFFFFF) == LRemplissage ? 1 : 0;
        LHaut = std::min(LHaut, y);
        LBas = std::max(LBas, y);
      }
    SCOPED_TRACE(i);
    EXPECT_EQ(LFond, QRgb(0xF0F0F0));
    EXPECT_GT(LRemplis, 3);
    int LHautLarge = 0, LBasLarge = 0;
    for (int x = 0; x < q.width(); ++x) {
      LHautLarge += Triangle(x, LHaut) ? 1 : 0;
      LBasLarge += Triangle(x, LBas) ? 1 : 0;
    }
    if (e->GetTag() > 0) {
      EXPECT_GT(LBasLarge, LHautLarge);
    } else {
      EXPECT_GT(LHautLarge, LBasLarge);
    }
  }
}

// A column that draws its bottom rows as "b<index>/<row>" under a title "Total <row>", and
// records what happens to them.
class TColonneBasPanneau : public TColonneNomPanneau {
 public:
  using TColonneNomPanneau::TColonneNomPanneau;
  std::vector<std::string>* Journal = nullptr;
  void DessinerFixedBottomRowTitre(int32_t, int32_t j, const TRect& R, TListRQTDrawState AEtat) override {
    GetGrille()->Peintres().DrawStdCell(R, Utf8VersChaine("Total " + std::to_string(j)), AEtat);
  }
  void DessinerFixedBottomRow(int32_t c, int32_t j, const TRect& R, TListRQTDrawState AEtat) override {
    GetGrille()->Peintres().DrawStdCell(R, Utf8VersChaine("b" + std::to_string(c) + "/" + std::to_string(j)), AEtat);
  }
  void DoubleClickFixedBottomRow(int32_t c, int32_t j) override {
    Journal->push_back(ChaineVersUtf8(Nom) + " double " + std::to_string(c) + "/" + std::to_string(j));
  }
  String HintFixedBottomRow(int32_t j) override { return Nom + u" bas " + Utf8VersChaine(std::to_string(j)); }
  TCursor GetFixedBottomCursor(int32_t, int32_t, int32_t, int32_t) override { return crHandPoint; }
};

// The fixed bottom rows: rendered under the grid in its columns (a merged title over the first
// cells), hit-tested, double-clicked, hinted and given their column's cursor.
TEST_F(PanneauListe, LignesFixesBas) {
  std::vector<std::string> LJournal;
  FTable->Ajouter(Ligne(u"a", 1));
  FTable->MettreAJour();
  for (const char16_t* n : {u"A", u"B", u"C"}) {
    auto c = std::make_unique<TColonneBasPanneau>(n, 80, FTable.Get());
    c->Journal = &LJournal;
    L->AjouterColonne(std::move(c));
  }
  TOrvikListe* G = L->Grille();
  G->Tailles().SetFixedCols(0);
  G->Tailles().SetColCount(3);
  L->SetInterfaceur(FTable->GetInterfaceurListe().Get());
  L->SetNombreLignes(1, 0, 0);
  L->PartiesFixes().SetNombreLignesFixesBas(2);
  L->PartiesFixes().SetNombreCellulesTitreBas(1);
  L->RecalculerDisposition();
  const int32_t LHauteurGrille = G->GetHeight();
  const QImage LImage = L->grab().toImage();
  ASSERT_NE(L->PartiesFixes().ImageLignesBas(), nullptr);
  EXPECT_EQ(L->PartiesFixes().ImageLignesBas()->GetHeight(), 2 * G->Tailles().GetDefaultRowHeight());
  // Row 1: the title over column A, then B and C as cells (index 0 and 1 after the title).
  struct TCas {
    const char* Nom;
    int32_t Colonne, Ligne;
    String NomColonne;
    TListCoord Coord;
  };
  const std::vector<TCas> LCas = {{"titre", 0, 1, u"A", {0, 1}}, {"B", 1, 1, u"B", {0, 1}}, {"C", 2, 0, u"C", {1, 0}}};
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    const TRect LGrille = G->CellRect(c.Colonne, 1);
    const TPoint P{G->GetLeft() + (LGrille.Left + LGrille.Right) / 2,
                   G->GetTop() + LHauteurGrille + c.Ligne * G->Tailles().GetDefaultRowHeight() + 5};
    TListCoord k;
    TAbstractInfoColonne* d = L->PartiesFixes().CelluleBasSousPoint(P, k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Nom, c.NomColonne);
    EXPECT_EQ(k, c.Coord);
    // Painted: ink of the cell's text within the cell, the panel's lines around it.
    bool LEncre = false;
    for (int32_t x = P.X - 20; x < P.X + 20; ++x) LEncre |= PixelLogique(LImage, x, P.Y).lightness() < 100;
    EXPECT_TRUE(LEncre);
    String LBulle;
    TypeParametresBulle LParametres;
    ASSERT_TRUE(L->DonnerBulle(P, LBulle, LParametres));
    EXPECT_NE(LBulle.find(c.NomColonne + u" bas " + Utf8VersChaine(std::to_string(c.Ligne))), String::npos);
    EXPECT_EQ(LParametres.DelaiReaffichage, 400);
    SourisGrille(L, QEvent::MouseMove, QPoint(P.X, P.Y), Qt::NoButton);
    EXPECT_EQ(L->cursor().shape(), Qt::PointingHandCursor);
    SourisGrille(L, QEvent::MouseButtonDblClick, QPoint(P.X, P.Y));
    SourisGrille(L, QEvent::MouseButtonRelease, QPoint(P.X, P.Y));
    ASSERT_FALSE(LJournal.empty());
    EXPECT_EQ(LJournal.back(),
              ChaineVersUtf8(c.NomColonne) + " double " + std::to_string(c.Coord.X) + "/" + std::to_string(c.Coord.Y));
  }
  // Beside the rows: nothing, the normal cursor.
  TListCoord k;
  const TPoint LDehors{L->GetWidth() - 2, L->GetHeight() - 2};
  EXPECT_EQ(L->PartiesFixes().CelluleBasSousPoint(LDehors, k), nullptr);
  EXPECT_EQ(k, (TListCoord{-1, -1}));
  SourisGrille(L, QEvent::MouseMove, QPoint(5, G->GetTop() + LHauteurGrille + 60), Qt::NoButton);
  EXPECT_NE(L->cursor().shape(), Qt::PointingHandCursor);
  // Without rows the picture is empty and the grid takes the room.
  L->PartiesFixes().SetNombreLignesFixesBas(0);
  L->RecalculerDisposition();
  L->PartiesFixes().RendreLignesBas();
  EXPECT_TRUE(L->PartiesFixes().ImageLignesBas()->GetEmpty());
  EXPECT_GT(G->GetHeight(), LHauteurGrille);
  G->DetacherInterfaceur();
}

// A column also drawn as a fixed right column ("r<row>", titles "Droite") with a round button
// (a primitive of the panel) in its first bottom row, recording clicks, double clicks and a
// painter's hint.
class TColonneDroitePanneau : public TColonneBasPanneau {
 public:
  using TColonneBasPanneau::TColonneBasPanneau;
  int32_t Clics = 0;
  void DessinerFixedRightColTitre(int32_t, int32_t, const TRect& R, TListRQTDrawState AEtat) override {
    GetGrille()->Peintres().DrawStdCell(R, u"Droite", AEtat);
  }
  void DessinerFixedRightCol(int32_t, int32_t j, const TRect& R, TListRQTDrawState AEtat) override {
    GetGrille()->Peintres().DrawStdCell(R, Utf8VersChaine("r" + std::to_string(j)), AEtat);
  }
  void DessinerFixedBottomRow(int32_t c, int32_t j, const TRect& R, TListRQTDrawState AEtat) override {
    TColonneBasPanneau::DessinerFixedBottomRow(c, j, R, AEtat);
    TOrvikListe& G = *GetGrille();
    if (j != 0 || c != 0 || G.Peintres().EstEnExport()) return;
    TDrawControl* b = G.Primitives().TrouverBouton(u"Ajout");
    if (b == nullptr)
      b = G.Primitives().CreerBoutonAjout(
          u"Ajout", u"Ajouter un total", [this](TDrawControl*) { ++Clics; }, 0, 2);
    ASSERT_NE(b, nullptr);
    const int32_t t = R.Height() - 2;
    b->SetBoundsRect(TRect(R.Right - t - 1, R.Top + 1, R.Right - 1, R.Top + 1 + t));
    b->SetVisible(true);
    // A painter's own hint zone over the left half of the cell.
    G.Peintres().AjouterDrawHint(u"Zone peinte", TRect(R.Left, R.Top, R.Left + R.Width() / 2, R.Bottom), true);
  }
  void DoubleClickFixedRightCol(int32_t c, int32_t j) override {
    Journal->push_back(ChaineVersUtf8(Nom) + " droite " + std::to_string(c) + "/" + std::to_string(j));
  }
  String HintFixedRightCol(int32_t j) override { return u"droite " + Utf8VersChaine(std::to_string(j)); }
  TCursor GetFixedRightCursor(int32_t, int32_t, int32_t, int32_t) override { return crHandPoint; }
};

// Fixed right columns: the grid gives them its room and the vertical bar stands after them; their cells
// follow the grid's rows, answer the mouse and hints, go with the copied text and the scale, and go away
// with the columns. A primitive drawn in a bottom row takes its clicks and gives its hint there.
TEST_F(PanneauListe, ColonnesFixesDroiteEtPrimitivesDesLignesBas) {
  std::vector<std::string> LJournal;
  for (int i = 1; i <= 3; ++i) FTable->Ajouter(Ligne(Utf8VersChaine("l" + std::to_string(i)).c_str(), i));
  FTable->MettreAJour();
  auto A = std::make_unique<TColonneDroitePanneau>(u"A", 80, FTable.Get());
  TColonneDroitePanneau* LA = A.get();
  A->Journal = &LJournal;
  L->AjouterColonne(std::move(A));
  TOrvikListe* G = L->Grille();
  G->Tailles().SetFixedCols(0);
  G->Tailles().SetColCount(1);
  L->SetInterfaceur(FTable->GetInterfaceurListe().Get());
  L->SetNombreLignes(3, 0, 0);
  L->PartiesFixes().SetNombreLignesFixesBas(1);
  L->RecalculerDisposition();
  const int32_t LLargeurSeule = G->GetWidth();
  auto D = std::make_unique<TColonneDroitePanneau>(u"D", 70, FTable.Get());
  D->Journal = &LJournal;
  EXPECT_EQ(L->PartiesFixes().AjouterColonneFixeDroite(std::move(D), 70, 1), 0);
  L->RecalculerDisposition();
  const int32_t W = L->PartiesFixes().GetLargeurColonneFixeDroite(0);
  EXPECT_EQ(W, 70);
  EXPECT_EQ(L->PartiesFixes().GetLargeurColonnesDroite(), 70 + G->Tailles().GetListLineWidth());
  EXPECT_LE(G->GetWidth(), LLargeurSeule);
  EXPECT_EQ(L->AscenseurV()->GetLeft(), G->GetBoundsRect().Right + L->PartiesFixes().GetLargeurColonnesDroite());
  EXPECT_EQ(L->Disposition().GetLargeurTotale(), L->GetLargeurBordures() + 80 + 70 + G->Tailles().GetListLineWidth());
  const QImage LImage = L->grab().toImage();
  ASSERT_NE(L->PartiesFixes().ImageColonnesDroite(), nullptr);
  // Title row, the three data rows, the footer cell beside the bottom row.
  struct TCas {
    const char* Nom;
    int32_t Ligne;
    bool Titre;
  };
  const TRect LGrille = G->GetBoundsRect();
  const int32_t x = LGrille.Right + W / 2;
  for (const TCas& c : {TCas{"titre", 0, true}, TCas{"l1", 1, false}, TCas{"l3", 3, false}, TCas{"pied", 4, false}}) {
    SCOPED_TRACE(c.Nom);
    const int32_t y = c.Ligne < G->Tailles().GetRowCount()
                          ? LGrille.Top + (G->CellRect(0, c.Ligne).Top + G->CellRect(0, c.Ligne).Bottom) / 2
                          : LGrille.Bottom + 1 + G->Tailles().GetDefaultRowHeight() / 2;
    TListCoord k;
    TAbstractInfoColonne* d = L->PartiesFixes().CelluleDroiteSousPoint(TPoint{x, y}, k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Nom, u"D");
    EXPECT_EQ(k, (TListCoord{0, c.Ligne}));
    bool LEncre = false;
    for (int32_t i = x - 30; i < x + 30; ++i) LEncre |= PixelLogique(LImage, i, y).lightness() < 100;
    EXPECT_TRUE(LEncre);
    if (c.Titre) continue;
    String LBulle;
    TypeParametresBulle LParametres;
    ASSERT_TRUE(L->DonnerBulle(TPoint{x, y}, LBulle, LParametres));
    EXPECT_NE(LBulle.find(Utf8VersChaine("droite " + std::to_string(c.Ligne))), String::npos);
    SourisGrille(L, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
    EXPECT_EQ(L->cursor().shape(), Qt::PointingHandCursor);
    SourisGrille(L, QEvent::MouseButtonDblClick, QPoint(x, y));
    SourisGrille(L, QEvent::MouseButtonRelease, QPoint(x, y));
    ASSERT_FALSE(LJournal.empty());
    EXPECT_EQ(LJournal.back(), "D droite 0/" + std::to_string(c.Ligne));
  }
  // The copied text: each line gains the right column's text, the bottom row its footer cell.
  const String LTexte = G->Export().TexteCopieListe();
  for (const char16_t* t : {u"A\tDroite\r\n", u"l1\tr1\r\n", u"l3\tr3\r\n", u"\tr4\r\n"})
    EXPECT_NE(LTexte.find(t), String::npos) << ChaineVersUtf8(t) << " in " << ChaineVersUtf8(LTexte);
  // The button of the bottom row: its hint, then a click; the painter's hint zone beside it.
  TDrawControl* B = G->Primitives().TrouverBouton(u"Ajout");
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(G->Primitives().CibleControle(B), 2);
  const TRect LBouton = B->GetBoundsRect();
  const TPoint O = L->PartiesFixes().OrigineLignesBas();
  const QPoint PB(O.X + (LBouton.Left + LBouton.Right) / 2, O.Y + (LBouton.Top + LBouton.Bottom) / 2);
  TPoint LLocal;
  EXPECT_EQ(L->PartiesFixes().ControleEn(TPoint{PB.x(), PB.y()}, false, LLocal), B);
  String LBulle;
  TypeParametresBulle LParametres;
  ASSERT_TRUE(L->DonnerBulle(TPoint{PB.x(), PB.y()}, LBulle, LParametres));
  EXPECT_NE(LBulle.find(u"Ajouter un total"), String::npos);
  SourisGrille(L, QEvent::MouseMove, PB, Qt::NoButton);
  EXPECT_TRUE(B->EstSurvole());
  SourisGrille(L, QEvent::MouseButtonPress, PB);
  SourisGrille(L, QEvent::MouseButtonRelease, PB);
  EXPECT_EQ(LA->Clics, 1);
  const QPoint PZ(O.X + 4, PB.y());
  ASSERT_FALSE(L->PartiesFixes().HintsPanneau().empty());
  EXPECT_TRUE(L->PartiesFixes().HintsPanneau().back().FRect.Contains(TPoint{PZ.x(), PZ.y()}));
  ASSERT_TRUE(L->DonnerBulle(TPoint{PZ.x(), PZ.y()}, LBulle, LParametres));
  EXPECT_NE(LBulle.find(u"Zone peinte"), String::npos);
  // A scale change doubles a width of its own, not the default one.
  L->PartiesFixes().SetLargeurColonneFixeDroite(0, 70);
  auto E = std::make_unique<TColonneDroitePanneau>(u"E", 70, FTable.Get());
  E->Journal = &LJournal;
  L->PartiesFixes().AjouterColonneFixeDroite(std::move(E));
  L->ChangeScale(2, 1);
  EXPECT_EQ(L->PartiesFixes().GetLargeurColonneFixeDroite(0), 140);
  EXPECT_EQ(L->PartiesFixes().GetLargeurColonneFixeDroite(1), G->Tailles().GetDefaultColWidth());
  L->ViderColonnes();
  EXPECT_EQ(L->PartiesFixes().NombreColonnesFixesDroite(), 0);
  EXPECT_EQ(L->Proprietaire().ColonnesFixesDroite(), nullptr);
  G->DetacherInterfaceur();
}

// The developer tools reach the panel: its dictionary holds the grid's column tables and its bottom rows,
// its commands are the grid's.
TEST_F(PanneauListe, DiagnosticsDuPanneau) {
  Lier({u"a", u"b"});
  L->PartiesFixes().SetNombreLignesFixesBas(2);
  TRef<IInfoDebug> I = InterfaceDe<IInfoDebug>(L);
  ASSERT_TRUE(I);
  std::unique_ptr<TypeDicoDebug> d = I->GetInfoDebug();
  String t;
  ASSERT_TRUE(d->TryGetValue(dgInfosColonnes, t));
  EXPECT_NE(t.find(u"Triées visibles"), String::npos);
  ASSERT_TRUE(d->TryGetValue(dgInfos, t));
  EXPECT_NE(t.find(u"<div>2 FixedBottomRows</div>"), String::npos);
  EXPECT_FALSE(d->TryGetValue(dgInfosMenu, t));
  AjouterElementMenu(L->GetPopupMenuListe()->Items(), u"Imprimer");
  d = I->GetInfoDebug();
  ASSERT_TRUE(d->TryGetValue(dgInfosMenu, t));
  EXPECT_NE(t.find(u"Imprimer"), String::npos);
  TRef<ICommandesDebug> C = InterfaceDe<ICommandesDebug>(L);
  ASSERT_TRUE(C);
  EXPECT_EQ(C->GetCommandesDebug()->Count(), 3);
  EXPECT_NE(L->GetMenuContextuel(), nullptr);
  L->Grille()->DetacherInterfaceur();
}

// Columns by rank, number and position, as the screens ask for them.
TEST_F(PanneauListe, ColonnesParRangEtPosition) {
  Lier({u"a"}, 100, 3);
  L->SetColonneVisible(u"B", false);
  const int32_t l = L->Grille()->Tailles().GetListLineWidth();
  struct TCas {
    const char* Nom;
    int32_t Obtenu, Attendu;
  };
  const TCas LCas[] = {
      {"numero au rang 2", L->Colonnes().GetNumeroColonneAuRang(2), 2},
      {"numero au rang 9", L->Colonnes().GetNumeroColonneAuRang(9), -1},
      {"position de C", L->Colonnes().GetPositionAffichee(3), 2},
      {"position de B cachee", L->Colonnes().GetPositionAffichee(2), -1},
      {"position inconnue", L->Colonnes().GetPositionAffichee(42), -1},
      {"rang du numero 3", L->Colonnes().GetRangNumero(3), 3},
      {"rang de C", L->Colonnes().GetRangColonne(u"C"), 3},
      {"rang inconnu", L->Colonnes().GetRangColonne(u"Z"), -1},
      {"largeur numero 1", L->Colonnes().GetLargeurNumero(1), 100},
      {"x de C", L->Colonnes().PositionColonne(u"C"), l + 100 + l},
      {"x de B cachee", L->Colonnes().PositionColonne(u"B"), -1},
  };
  for (const TCas& c : LCas) EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
  EXPECT_EQ(L->Colonnes().NomColonneAPosition(5), u"A");
  EXPECT_EQ(L->Colonnes().NomColonneAPosition(150), u"C");
  EXPECT_EQ(L->Colonnes().NomColonneAPosition(5000), u"C");
  EXPECT_EQ(L->Colonnes().NomColonneAPosition(-1), u"");
  // Moving: a rank <= 0 or an unknown name does nothing, a rank past the end is the last.
  L->Colonnes().SetRangColonne(u"A", 0);
  L->Colonnes().SetRangColonne(u"Z", 1);
  EXPECT_EQ(L->Colonnes().GetRangColonne(u"A"), 1);
  L->Colonnes().SetRangColonne(u"A", 99);
  EXPECT_EQ(L->Colonnes().GetRangColonne(u"A"), 3);
  L->Colonnes().SetLargeurNumero(3, 120);
  EXPECT_EQ(L->Grille()->TablesColonnes().GetLargeurColonne(u"C"), 120);
  L->SetNombreColonnesVerrouillees(2);
  EXPECT_EQ(L->GetNombreColonnesVerrouillees(), 2);
  // The measures: the width column 0 must take to fill the panel.
  const int32_t w = L->Disposition().GetLargeurPourRemplir(0);
  L->Grille()->Tailles().SetColWidths(0, w);
  EXPECT_EQ(L->Disposition().GetLargeurTotale(), L->GetWidth());
  EXPECT_EQ(L->Disposition().GetLargeurPourRemplir(u"Z"), 0);
  EXPECT_GE(L->Disposition().GetHauteurTotale(), L->Disposition().GetHauteurMinimale());
  EXPECT_EQ(L->Boutons().GetAvecBoutonExportCSV(), true);
  L->Boutons().SetAvecBoutonsFleches(true);
  EXPECT_TRUE(L->Boutons().GetAvecBouton(bFlecheBas));
  L->Grille()->DetacherInterfaceur();
}

// A manager of several lists: the text it makes, and the separators it was asked for.
class TExportMultiListesEssai : public TImplemente<TObjetInterfacable, IGestionExportCSVMultiListes> {
 public:
  TExportMultiListesEssai() : TImplemente(true) {}
  void TexteExportMultiListes(String& AText, char16_t ASeparator) override {
    Separateurs.push_back(ASeparator);
    AText = u"l1\tl2\r\n"_s;
  }
  int32_t NombreListesExport() override { return 2; }
  std::vector<char16_t> Separateurs;
};

// With a multi-list manager the list copies the manager's text (separator TAB) and zoom steps leave it as
// it is; without, its own lines again.
TEST_F(PanneauListe, GestionExportMultiListes) {
  Lier({u"a", u"b"});
  const String LPropre = L->Grille()->Export().TexteCopieListe();
  EXPECT_NE(LPropre.find(u"b\tb"), String::npos);
  auto G = NouveauRef<TExportMultiListesEssai>();
  L->SetGestionExportCSVMultiListes(G.Get());
  EXPECT_EQ(L->GetGestionExportCSVMultiListes(), G.Get());
  EXPECT_EQ(L->Grille()->Export().TexteCopieListe(), u"l1\tl2\r\n");
  EXPECT_EQ(G->Separateurs, (std::vector<char16_t>{u'\t'}));
  const int32_t LNiveau = L->Grille()->Zoom().GetNiveauZoom();
  L->Grille()->Zoom().ChangerZoom(1);
  EXPECT_EQ(L->Grille()->Zoom().GetNiveauZoom(), LNiveau) << "no zoom while a manager is set";
  L->SetGestionExportCSVMultiListes(nullptr);
  EXPECT_EQ(L->Grille()->Export().TexteCopieListe(), LPropre);
  L->Grille()->Zoom().ChangerZoom(1);
  EXPECT_EQ(L->Grille()->Zoom().GetNiveauZoom(), LNiveau + 1);
  L->Grille()->DetacherInterfaceur();
}

// The hint of a cell is its text only when the cell does not show it all, unless the screen
// forces it; titles answer only with ShowHintTitre.
TEST_F(PanneauListe, HintsDesCellules) {
  Lier({u"court", u"un texte bien trop long pour sa colonne"}, 60, 2);
  struct TCas {
    const char* Nom;
    int32_t Colonne, Ligne;
    bool Force, Titres;
    String Attendu;  // in the hint; empty: no hint
  };
  const std::vector<TCas> LCas = {
      {"court visible", 0, 1, false, false, u""},
      {"long coupe", 0, 2, false, false, u"un texte bien trop long"},
      {"court force", 0, 1, true, false, u"court"},
      {"titre sans ShowHintTitre", 0, 0, false, false, u""},
      {"titre avec ShowHintTitre", 1, 0, false, true, u"titre 1"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    L->SurForcerHint = c.Force ? TSurForcerHintEvent([](TObjetControle*, int32_t, const String&) { return true; })
                               : TSurForcerHintEvent();
    L->SetShowHintTitre(c.Titres);
    L->OnHintTitre = [](TObjetControle*, int32_t ACol, int32_t) {
      return u"titre "_s + Utf8VersChaine(std::to_string(ACol));
    };
    const String h = L->TexteHintCellule(c.Colonne, c.Ligne);
    if (c.Attendu.empty()) {
      EXPECT_EQ(h, u"") << ChaineVersUtf8(h);
    } else {
      EXPECT_NE(h.find(c.Attendu), String::npos) << ChaineVersUtf8(h);
      EXPECT_TRUE(EstTexteHtml(h));
    }
  }
  // The same short text in a narrower column gets a hint.
  L->SurForcerHint = nullptr;
  L->Grille()->Tailles().SetColWidths(0, 12);
  EXPECT_NE(L->TexteHintCellule(0, 1).find(u"court"), String::npos);
  // The screen's text for a cell.
  L->SurAccederHint = [](TObjetControle*, int32_t, int32_t ALigne, const String& ANom, int32_t&) {
    return ALigne == 1 ? ANom + u" ecran" : String();
  };
  EXPECT_NE(L->TexteHintCellule(0, 1).find(u"A ecran"), String::npos);
  // Under the last row, nothing.
  String LBulle;
  TypeParametresBulle LParametres;
  EXPECT_FALSE(L->Grille()->DonnerBulle(TPoint{5, L->Grille()->GetHeight() - 2}, LBulle, LParametres));
  L->Grille()->DetacherInterfaceur();
}

// The panel's width goes to the columns in proportion to their content, what the truncation
// leaves to the first column; without content nothing changes; a new row count measures again.
TEST_F(PanneauListe, RatiosDeLargeurs) {
  Lier({u"a", u"bb"}, 50, 3);
  TOrvikListe* G = L->Grille();
  std::vector<int32_t> LNaturelles = {40, 120, 40};
  L->OnCalcColWidth = [&](TObjetControle* s, int32_t c, int32_t& w, bool& a) {
    EXPECT_EQ(s, static_cast<void*>(G));
    w = LNaturelles[size_t(c)];
    a = false;
  };
  const auto Largeurs = [&] {
    return std::vector<int32_t>{G->Tailles().GetColWidths(0), G->Tailles().GetColWidths(1),
                                G->Tailles().GetColWidths(2)};
  };
  const auto Attendues = [&] {
    const int32_t S = L->GetWidth() - L->GetLargeurBordures();
    const int32_t T = LNaturelles[0] + LNaturelles[1] + LNaturelles[2];
    std::vector<int32_t> r;
    r.reserve(LNaturelles.size());
    for (int32_t n : LNaturelles) r.push_back(n * S / T);
    r[0] += S - (r[0] + r[1] + r[2]);
    return r;
  };
  L->Disposition().AppliquerRatiosLargeurs();
  EXPECT_EQ(Largeurs(), Attendues());
  // Kept until the row count changes.
  LNaturelles = {60, 60, 80};
  L->Disposition().AppliquerRatiosLargeurs();
  EXPECT_NE(Largeurs(), Attendues());
  L->SetNombreLignes(1, 0, 0);
  L->Disposition().AppliquerRatiosLargeurs();
  EXPECT_EQ(Largeurs(), Attendues());
  // No content at all: the widths stay.
  LNaturelles = {0, 0, 0};
  L->SetNombreLignes(2, 0, 0);
  const std::vector<int32_t> LAvant = Largeurs();
  L->Disposition().AppliquerRatiosLargeurs();
  EXPECT_EQ(Largeurs(), LAvant);
  G->DetacherInterfaceur();
}

TEST_F(PanneauListe, BarreDeRechercheFiltreEtRestaure) {
  // Nothing to search in an empty list.
  L->SetNombreLignes(0, 2, 0);
  EXPECT_FALSE(L->BarreRecherche().AfficherBarreRecherche());
  Lier({u"Martin", u"Dupont", u"Dumartin", u"Paul", u"Bernard"});
  L->Grille()->Tailles().SetRowHeights(L->Grille()->Tailles().GetFixedRows() + 4, 30);
  L->Grille()->Deploiement().SelectionnerNumeros({4});
  const std::vector<int32_t> LAvant = Hauteurs();
  ASSERT_TRUE(L->BarreRecherche().AfficherBarreRecherche());
  EXPECT_TRUE(L->BarreRecherche().Visible());
  EXPECT_FALSE(L->BarreRecherche().BoutonRelance()->GetEnabled());
  EXPECT_EQ(L->BarreRecherche().Boite()->Elements().Nombre(), 5);
  L->BarreRecherche().Boite()->SetText(u"martin");
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(Hauteurs(), (std::vector<int32_t>{18, 0, 18, 0, 0}));
  EXPECT_EQ(L->Grille()->LignesSelectionnees().Count(), 0U);
  EXPECT_EQ(L->BarreRecherche().Texte(), u"martin");
  // New data under the filter: the relaunch button wakes up.
  L->BarreRecherche().ActiverRelance();
  EXPECT_TRUE(L->BarreRecherche().BoutonRelance()->GetEnabled());
  L->BarreRecherche().Fermer(true);
  EXPECT_FALSE(L->BarreRecherche().Visible());
  EXPECT_EQ(Hauteurs(), LAvant);
  EXPECT_EQ(L->Grille()->Deploiement().NumerosSelectionnes(), std::vector<uint32_t>{4});
}

TEST_F(PanneauListe, BarreDeRechercheGardeLesParentsDansUnArbre) {
  TPossede<TTableGrille> LArbre = NouveauPossede<TTableGrille>();
  LArbre->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
  const uint32_t P1 = LArbre->Ajouter(Ligne(u"Parent un", 10, 0, true, true));
  LArbre->Ajouter(Ligne(u"alpha", 11, P1));
  LArbre->Ajouter(Ligne(u"bravo", 12, P1));
  const uint32_t P2 = LArbre->Ajouter(Ligne(u"Parent deux", 20, 0, true, true));
  LArbre->Ajouter(Ligne(u"charlie", 21, P2));
  LArbre->MettreAJour();
  L->AjouterColonne(std::make_unique<TColonneNomPanneau>(u"A", 150, LArbre.Get()));
  L->Grille()->Tailles().SetFixedCols(0);
  L->Grille()->Tailles().SetColCount(1);
  L->SetInterfaceur(LArbre->GetInterfaceurListe().Get());
  L->SetNombreLignes(LArbre->GetNombreTri(), 0, 0);
  ASSERT_EQ(Hauteurs().size(), 5U);
  ASSERT_TRUE(L->BarreRecherche().AfficherBarreRecherche());
  L->BarreRecherche().Boite()->SetText(u"bravo");
  ASSERT_TRUE(AttendreQue([&] { return !L->BarreRecherche().Boite()->RechercheEnAttente(); }));
  EXPECT_EQ(Hauteurs(), (std::vector<int32_t>{18, 0, 18, 0, 0}));
  L->BarreRecherche().Fermer(false);
  EXPECT_EQ(Hauteurs(), (std::vector<int32_t>{18, 18, 18, 18, 18}));
  L->Grille()->DetacherInterfaceur();
}

// Rows of one panel's grid dropped on another panel's grid: the screens' drag handlers of both panels run
// with the panel as source (the dragged grid lies inside it), the point in the panel's coordinates; the
// receiving panel's drop event tells a received drop with the origin row; OnDragTitle gives the dragged text.
TEST_F(PanneauListe, GlisserDeposerEntrePanneaux) {
  Lier({u"un", u"deux", u"trois"});
  L->SetBounds(0, 0, 300, 300);
  TKVSkinListe* L2 = Creer<TKVSkinListe>(FFenetre);
  L2->SetParent(FFenetre);
  L2->SetBounds(300, 0, 300, 300);
  L2->AjouterColonne(std::make_unique<TColonneNomPanneau>(u"A"_s, 100, FTable.Get()));
  L2->Grille()->Tailles().SetFixedCols(0);
  L2->RecalculerDisposition();
  for (TKVSkinListe* p : {L, L2}) {
    TRQTOptions o = p->Grille()->Tailles().GetRQTOptions();
    p->Grille()->Tailles().SetRQTOptions(o.Inclure(AvecDragDrop));
  }
  L->OnDragTitle = [](TObjetControle*, int32_t, int32_t ARow) { return Format(u"<b>Ligne %d</b>", ARow); };
  std::vector<std::string> e;
  const auto Nom = [&](QWidget* w) {
    return w == L ? "L" : w == L2 ? "L2" : w == L2->Grille() ? "G2" : w == L->Grille() ? "G" : "?";
  };
  L2->OnDragOver = [&](QWidget* S, QWidget* Src, int32_t X, int32_t Y, TDragState St, bool&) {
    e.push_back(std::string("over ") + Nom(S) + " " + Nom(Src) + " " + std::to_string(static_cast<int>(St)) + " " +
                std::to_string(X) + "," + std::to_string(Y));
  };
  L2->OnDragInfos = [&](TObjetControle*, TDragControlOrvik* d, TDragState, const TListCoord&, TListCoord) {
    d->SetAcceptDrag(true);
    d->SetLookDragAction(dlaDeplacement);
    e.push_back("infos " + ChaineVersUtf8(d->Title));
  };
  L2->OnDragDrop = [&](QWidget* S, QWidget* Src, int32_t, int32_t) {
    e.push_back(std::string("drop ") + Nom(S) + " " + Nom(Src));
  };
  L2->OnDropInfos = [&](TObjetControle*, TDragControlOrvik*, TDropTargetInfo k, const TListCoord& o, TListCoord) {
    e.push_back("recu " + std::to_string(static_cast<int>(k)) + " " + std::to_string(o.Y));
  };
  L->OnEndDrag = [&](QWidget* S, QWidget* T, int32_t, int32_t) {
    e.push_back(std::string("fin ") + Nom(S) + " " + Nom(T));
  };
  TOrvikListe* G = L->Grille();
  TOrvikListe* G2 = L2->Grille();
  EnvoyerSouris(G, QEvent::MouseButtonPress, Centre(G, 0, 2), Qt::LeftButton, Qt::LeftButton);
  EnvoyerSouris(G, QEvent::MouseMove, Centre(G, 0, 2) + QPoint(0, 8), Qt::NoButton, Qt::LeftButton);
  ASSERT_NE(G->Souris().DragEnCours(), nullptr);
  EXPECT_EQ(G->Souris().DragEnCours()->Title, u"<b>Ligne 2</b>");
  const QPoint P2(40, 10);  // in G2
  const QPoint P = G->mapFromGlobal(G2->mapToGlobal(P2));
  EnvoyerSouris(G, QEvent::MouseMove, P, Qt::NoButton, Qt::LeftButton);
  EnvoyerSouris(G, QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  const QPoint PP = G2->mapTo(L2, P2);
  const std::string LPoint = std::to_string(PP.x()) + "," + std::to_string(PP.y());
  // Entering, then moving (the release's point again): the grid asks the screen again only on another cell.
  // The dragged grid lies outside L2: it is the source L2's screen sees.
  EXPECT_EQ(e, (std::vector<std::string>{"over L2 G 0 " + LPoint, "infos <b>Ligne 2</b>", "over L2 G 2 " + LPoint,
                                         "over L2 G 2 " + LPoint, "drop L2 G", "recu 1 2", "fin L G2"}));
  // Inside one panel the panel is the source, the point in its coordinates.
  e.clear();
  L->OnDragOver = [&](QWidget* S, QWidget* Src, int32_t X, int32_t Y, TDragState St, bool&) {
    e.push_back(std::string("over ") + Nom(S) + " " + Nom(Src) + " " + std::to_string(static_cast<int>(St)) + " " +
                std::to_string(X) + "," + std::to_string(Y));
  };
  L->OnDragDrop = [&](QWidget* S, QWidget* Src, int32_t, int32_t) {
    e.push_back(std::string("drop ") + Nom(S) + " " + Nom(Src));
  };
  L->OnDragInfos = [&](TObjetControle*, TDragControlOrvik* d, TDragState, const TListCoord&, TListCoord) {
    d->SetAcceptDrag(true);
    d->SetLookDragAction(dlaChangerPosition);
  };
  L->OnDropInfos = [&](TObjetControle*, TDragControlOrvik*, TDropTargetInfo k, const TListCoord& o, TListCoord c) {
    e.push_back("depot " + std::to_string(static_cast<int>(k)) + " " + std::to_string(o.Y) + ">" + std::to_string(c.Y));
  };
  EnvoyerSouris(G, QEvent::MouseButtonPress, Centre(G, 0, 1), Qt::LeftButton, Qt::LeftButton);
  EnvoyerSouris(G, QEvent::MouseMove, Centre(G, 0, 3), Qt::NoButton, Qt::LeftButton);
  EnvoyerSouris(G, QEvent::MouseButtonRelease, Centre(G, 0, 3), Qt::LeftButton, Qt::NoButton);
  const QPoint P3 = G->mapTo(L, Centre(G, 0, 3));
  const std::string LPoint3 = std::to_string(P3.x()) + "," + std::to_string(P3.y());
  EXPECT_EQ(e, (std::vector<std::string>{"over L L 0 " + LPoint3, "over L L 2 " + LPoint3, "over L L 2 " + LPoint3,
                                         "drop L L", "fin L L", "depot 0 1>3"}));
  // The drag cursor over an accepting target: the panel sets it on itself and on its grid.
  EXPECT_EQ(L->Grille()->DragCursor, crDrag);
  L->SetDragCursor(crHandPoint);
  EXPECT_EQ(L->DragCursor, crHandPoint);
  TDragControlObjectEx LDrag(G);
  EXPECT_EQ(LDrag.GetDragCursor(true, 0, 0), crHandPoint);
  EXPECT_EQ(LDrag.GetDragCursor(false, 0, 0), crNoDrop);
  delete L2;
}

// The drop part's highlight as a table: a data cell gives its rectangle, the title row nothing unless it is
// the creation row (then the whole row), a point off the cells nothing.
TEST_F(PanneauListe, RectangleDeDepotSelonLaCellule) {
  Lier({u"a", u"b", u"c"});
  TOrvikListe* G = L->Grille();
  TGlisserDeposerSkinListe& P = L->GlisserDeposer();
  const auto Panneau = [G](const TRect& R) { return TPoint{G->GetLeft() + R.Left + 2, G->GetTop() + R.Top + 2}; };
  const TRect LDonnee = G->CellRect(1, 2), LTitre = G->CellRect(0, 0);
  EXPECT_EQ(P.RectDepot(Panneau(LDonnee)), LDonnee);
  EXPECT_TRUE(P.RectDepot(Panneau(LTitre)).IsEmpty());
  EXPECT_TRUE(P.RectDepot(TPoint{G->GetLeft() - 5, G->GetTop() + 2}).IsEmpty());
  L->Grille()->Tailles().SetRQTOptions(OptionsRQT({AvecCreation}));
  const TRect LCreation = G->CellRect(1, G->Tailles().GetFixedRows() - 1);
  const TRect R = P.RectDepot(Panneau(LCreation));
  EXPECT_EQ(R.Left, 0);
  EXPECT_EQ(R.Top, LCreation.Top);
  EXPECT_EQ(R.Bottom, LCreation.Bottom);
  EXPECT_GE(R.Right, LCreation.Right) << "the whole creation row";
}

TEST_F(PanneauListe, FichiersDeposesDuDehors) {
  Lier({u"a", u"b", u"c"});
  QMimeData LDonnees;
  LDonnees.setUrls({QUrl(QStringLiteral("file:///tmp/a.txt")), QUrl(QStringLiteral("http://exemple.invalid/x")),
                    QUrl(QStringLiteral("file:///tmp/b%20c.csv"))});
  const std::vector<String> LChemins = CheminsDeposes(&LDonnees);
  EXPECT_EQ(LChemins, (std::vector<String>{u"/tmp/a.txt", u"/tmp/b c.csv"}));
  QList<QUrl> LBeaucoup;
  for (int i = 0; i < 1500; ++i) LBeaucoup.append(QUrl::fromLocalFile(QStringLiteral("/tmp/f%1").arg(i)));
  QMimeData LTrop;
  LTrop.setUrls(LBeaucoup);
  EXPECT_EQ(CheminsDeposes(&LTrop).size(), CMaxFichiersDeposes);
  // Without OnFileDrop nothing is accepted.
  const TRect LCellule = L->Grille()->CellRect(0, 2);
  const TPoint LDans{L->Grille()->GetLeft() + LCellule.Left + 3, L->Grille()->GetTop() + LCellule.Top + 3};
  EXPECT_FALSE(L->GlisserDeposer().SurvolFichiers(LChemins, LDans));
  std::vector<String> LRecus;
  L->OnFileDrop = [&](TComponent*, const std::vector<String>& f, TPoint) { LRecus = f; };
  L->GlisserDeposer().EntreeFichiers();
  EXPECT_TRUE(L->GlisserDeposer().SurvolFichiers(LChemins, LDans));
  EXPECT_EQ(L->GlisserDeposer().RectSurligneDepot(), LCellule);
  // The title row gives no rectangle; a screen may change it.
  EXPECT_TRUE(L->GlisserDeposer().RectDepot(TPoint{5, 3}).IsEmpty());
  L->OnFileCustomDrag = [](TComponent*, TPoint, int32_t, int32_t r, TRect& R) {
    if (r == 2) R = TRect(0, 0, 10, 10);
  };
  EXPECT_EQ(L->GlisserDeposer().RectDepot(LDans), TRect(0, 0, 10, 10));
  // The drop hands over the paths only.
  L->GlisserDeposer().DepotFichiers(CheminsDeposes(&LDonnees), LDans);
  EXPECT_EQ(LRecus, LChemins);
  EXPECT_TRUE(L->GlisserDeposer().RectSurligneDepot().IsEmpty());
}

}  // namespace

namespace {

// A list panel of 10^5 rows as a screen shows it, with real fonts and the glyph
// font: buttons, levels, captions, a free zone and the search bar open on a
// filter. Kept for a human with ORVIK_IMAGES_TEST (docs/screenshots/liste-panneau.png).
TEST(PanneauListeCapture, CentMilleLignes) {
  TEnvironnementGraphiqueTemporaire LEnv;
  TModeSombreTemporaire LClair{false};
  ChargerPoliceTessFont();
  TPossede<TTableGrille> LTable = NouveauPossede<TTableGrille>();
  LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
  const std::array<const char16_t*, 6> LNoms = {u"Martin", u"Dupont", u"Durand", u"Lefèvre", u"Moreau", u"Girard"};
  for (int i = 0; i < 100000; ++i)
    LTable->Ajouter(Ligne(Format(u"%s Élève %d", LNoms[size_t(i) % LNoms.size()], i + 1).c_str(), i + 1));
  LTable->MettreAJour();
  auto* W = Creer<TWinControl>(nullptr);
  W->SetBounds(0, 0, 520, 340);
  auto* L = Creer<TKVSkinListe>(W);
  L->SetParent(W);
  L->SetBounds(0, 0, 520, 340);
  L->AjouterColonne(std::make_unique<TColonneNomPanneau>(u"Nom", 220, LTable.Get()));
  L->Grille()->Tailles().SetFixedCols(0);
  L->Grille()->Tailles().SetColCount(1);
  L->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  L->Boutons().SetAvecBouton(bRecherche, true);
  L->Boutons().SetAvecBouton(bCle, true);
  L->Boutons().SetAvecBouton(bPlus, true);
  L->Boutons().SetAvecBouton(bPoubelle, true);
  L->Tris().SetNombreNiveaux(2);
  L->Tris().SetAvecBoutonSansCumul(true);
  L->GetZoneLibre().SetVisible(true);
  L->GetZoneLibre().SetCaption(u"100 000 élèves");
  L->SetNombreLignes(100000, 0, 0);
  W->show();
  L->RecalculerDisposition();
  L->MettreAJourLibelles();
  EXPECT_EQ(L->LibelleExtraction().GetCaption(), EntierAvecSeparateurMilliers(100000));
  ASSERT_TRUE(L->BarreRecherche().AfficherBarreRecherche());
  L->BarreRecherche().Boite()->SetText(u"dupont 123");
  ASSERT_TRUE(AttendreQue([&] { return !L->BarreRecherche().Boite()->RechercheEnAttente(); }));
  // Only the matching rows keep a height: "Dupont Élève 123", "… 1230" and so on.
  int32_t LMontrees = 0;
  for (int32_t r = L->Grille()->Tailles().GetFixedRows(); r < L->Grille()->Tailles().GetRowCount(); ++r)
    LMontrees += L->Grille()->Tailles().GetRowHeights(r) > 0 ? 1 : 0;
  EXPECT_GT(LMontrees, 0);
  EXPECT_LT(LMontrees, 1000);
  L->RecalculerDisposition();
  const QImage LImage = W->grab().toImage();
  GarderImageTest(LImage, "liste-panneau");
  L->BarreRecherche().Fermer(true);
  EXPECT_EQ(L->Grille()->Tailles().GetRowHeights(L->Grille()->Tailles().GetRowCount() - 1),
            L->Grille()->Tailles().GetDefaultRowHeight());
  delete W;
}

// The six pupils of the capture tests, sorted by their rank.
TPossede<TTableGrille> TableSixEleves() {
  TPossede<TTableGrille> LTable = NouveauPossede<TTableGrille>();
  LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
  for (int i = 0; i < 6; ++i) LTable->Ajouter(Ligne(Format(u"Élève %d", i + 1).c_str(), i + 1));
  LTable->MettreAJour();
  return LTable;
}

// The level buttons draw their number with its pictogram inside their square slot (not a thin
// sliver of a caption), and the open search bar takes a band above the grid: neither the title
// row nor the first data row lies under it.
TEST(PanneauListeCapture, BoutonsDeNiveauxEtBarreDeRecherche) {
  TEnvironnementGraphiqueTemporaire LEnv;
  TModeSombreTemporaire LClair{false};
  ChargerPoliceTessFont();
  TPossede<TTableGrille> LTable = TableSixEleves();
  auto* W = Creer<TWinControl>(nullptr);
  W->SetBounds(0, 0, 300, 260);
  auto* L = Creer<TKVSkinListe>(W);
  L->SetParent(W);
  L->SetBounds(0, 0, 300, 260);
  L->AjouterColonne(std::make_unique<TColonneNomPanneau>(u"Nom", 220, LTable.Get()));
  L->Grille()->Tailles().SetFixedCols(0);
  L->Grille()->Tailles().SetColCount(1);
  L->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  L->Boutons().SetAvecBouton(bRecherche, true);
  L->Tris().SetNombreNiveaux(2);
  L->SetNombreLignes(LTable->GetNombreTri(), 0, 0);
  W->show();
  L->RecalculerDisposition();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TKVSkinListeBoutonImage* B = L->AscenseurV()->Niveaux()[size_t(i)];
    ASSERT_NE(B, nullptr);
    const QImage q = B->grab().toImage();
    const QRgb LFond = q.pixel(q.width() / 2, 0);
    int LGauche = q.width(), LDroite = -1, LHaut = q.height(), LBas = -1;
    for (int y = 0; y < q.height(); ++y)
      for (int x = 0; x < q.width(); ++x)
        if (std::abs(qGray(q.pixel(x, y)) - qGray(LFond)) > 60) {
          LGauche = std::min(LGauche, x);
          LDroite = std::max(LDroite, x);
          LHaut = std::min(LHaut, y);
          LBas = std::max(LBas, y);
        }
    EXPECT_GE(LDroite - LGauche + 1, q.width() / 2) << "le niveau et son pictogramme tiennent dans la case";
    EXPECT_GE(LBas - LHaut + 1, q.height() / 3);
  }
  TOrvikListe* G = L->Grille();
  const TRect LAvant = G->GetBoundsRect();
  ASSERT_TRUE(L->BarreRecherche().AfficherBarreRecherche());
  const TRect LBarre = L->BarreRecherche().Panneau()->GetBoundsRect();
  EXPECT_EQ(LBarre.Top, 0);
  EXPECT_GE(G->GetTop(), LBarre.Bottom) << "la barre ne couvre ni les titres ni la première ligne";
  EXPECT_EQ(G->Position().GetTopRow(), G->Tailles().GetFixedRows());
  EXPECT_EQ(G->GetBoundsRect().Bottom, LAvant.Bottom);
  GarderImageTest(W->grab().toImage(), "liste-barre-recherche");
  L->BarreRecherche().Fermer(true);
  EXPECT_EQ(G->GetBoundsRect(), LAvant);
  delete W;
}

// Fixed bottom rows under a list with real fonts, light and dark, kept for a human with
// ORVIK_IMAGES_TEST as "liste-lignes-bas-clair|sombre-x<QT_SCALE_FACTOR>".
TEST(PanneauListeCapture, LignesFixesBas) {
  for (const bool LSombre : {false, true}) {
    TEnvironnementGraphiqueTemporaire LEnv;
    TModeSombreTemporaire LMode{LSombre};
    TPossede<TTableGrille> LTable = TableSixEleves();
    auto* W = Creer<TWinControl>(nullptr);
    W->SetBounds(0, 0, 360, 220);
    auto* L = Creer<TKVSkinListe>(W);
    L->SetParent(W);
    L->SetBounds(0, 0, 360, 220);
    for (const char16_t* n : {u"Nom", u"Classe", u"Notes"})
      L->AjouterColonne(std::make_unique<TColonneBasPanneau>(n, 100, LTable.Get()));
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(3);
    L->SetInterfaceur(LTable->GetInterfaceurListe().Get());
    L->SetNombreLignes(6, 0, 0);
    L->PartiesFixes().SetNombreLignesFixesBas(2);
    L->PartiesFixes().SetNombreCellulesTitreBas(1);
    W->show();
    L->RecalculerDisposition();
    const QImage LImage = W->grab().toImage();
    // The rows stand under the grid: ink in the first cell after the title.
    const TRect G = L->Grille()->GetBoundsRect();
    const auto Pixel = [&](int x, int y) {
      const double r = LImage.devicePixelRatio();
      return QColor(LImage.pixel(static_cast<int>(x * r), static_cast<int>(y * r)));
    };
    bool LEncre = false;
    const QColor LFondBas = Pixel(G.Left + 105, G.Bottom + 2);
    for (int x = G.Left + 104; x < G.Left + 180; ++x)
      LEncre |= std::abs(Pixel(x, G.Bottom + 9).lightness() - LFondBas.lightness()) > 80;
    EXPECT_TRUE(LEncre) << LSombre;
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    GarderImageTest(LImage, std::string("liste-lignes-bas-") + (LSombre ? "sombre" : "clair") + "-x" +
                                (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
    L->Grille()->DetacherInterfaceur();
    delete W;
  }
}

// A column of the client screens that shows one shared drawing per row (check marks, cross, colour
// swatch, coloured boxes, a total line's expand picture).
class TColonneDessinsPartages : public TKVInfoColonneClientGraphique {
 public:
  TColonneDessinsPartages(TOrvikListe* G)
      : TKVInfoColonneClientGraphique(G, u"Etat"_s, u"État"_s, u"État"_s, 110, u""_s, false, nullptr) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& R, TListRQTDrawState e) override {
    switch (ARow - GetGrille()->Tailles().GetFixedRows()) {
      case 0:
        AfficherCocheVerte(R, e, true);
        break;
      case 1:
        AfficherCroixRouge(R, e);
        break;
      case 2:
        AfficherCouleurEncadree(R, e, TColor(0x2080E0));
        break;
      case 3:
        EcrireTexteDansRectangleDeCouleur(R, e, u"Validé"_s, trcVert, false);
        break;
      case 4:
        EcrireTexteDansRectangleDeCouleur(R, e, u"Refusé"_s, trcRouge, false);
        break;
      default: {
        TRect LReste = R;
        CPAfficherImageDeploiement(LReste, e, false, tsfCumul, 1, 2);
        GetGrille()->Peintres().DrawStdCumul(LReste, u"Total"_s, e, 1, 2, taLeftJustify, {});
      }
    }
  }
};

// The fixed parts with real fonts, light and dark: bottom rows with a button, a fixed right column, and the
// client screens' shared drawings; kept for a human with ORVIK_IMAGES_TEST as
// "liste-parties-fixes-clair|sombre-x<QT_SCALE_FACTOR>".
TEST(PanneauListeCapture, PartiesFixesEtDessinsPartages) {
  ChargerPoliceTessFont();
  for (const bool LSombre : {false, true}) {
    TEnvironnementGraphiqueTemporaire LEnv;
    TModeSombreTemporaire LMode{LSombre};
    TPossede<TTableGrille> LTable = TableSixEleves();
    auto* W = Creer<TWinControl>(nullptr);
    W->SetBounds(0, 0, 440, 230);
    auto* L = Creer<TKVSkinListe>(W);
    L->SetParent(W);
    L->SetBounds(0, 0, 440, 230);
    L->AjouterColonne(std::make_unique<TColonneDroitePanneau>(u"Nom", 110, LTable.Get()));
    L->AjouterColonne(std::make_unique<TColonneDessinsPartages>(L->Grille()));
    L->PartiesFixes().AjouterColonneFixeDroite(std::make_unique<TColonneDroitePanneau>(u"Moyenne", 70, LTable.Get()),
                                               70, 1);
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(2);
    L->SetInterfaceur(LTable->GetInterfaceurListe().Get());
    L->SetNombreLignes(6, 0, 0);
    L->PartiesFixes().SetNombreLignesFixesBas(1);
    L->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>{2});
    W->show();
    L->RecalculerDisposition();
    // Once the grid has painted, the right column follows its colours.
    (void)W->grab();
    QCoreApplication::processEvents();
    const QImage LImage = CaptureLisible(W, LSombre ? "liste-parties-fixes-sombre" : "liste-parties-fixes-clair");
    // The right column stands right of the grid, inked.
    const TRect G = L->Grille()->GetBoundsRect();
    const double r = LImage.devicePixelRatio();
    const QColor LFond(LImage.pixel(static_cast<int>((G.Right + 60) * r), static_cast<int>((G.Top + 30) * r)));
    bool LEncre = false;
    for (int x = G.Right + 4; x < G.Right + 60; ++x)
      LEncre |= std::abs(QColor(LImage.pixel(static_cast<int>(x * r), static_cast<int>((G.Top + 30) * r))).lightness() -
                         LFond.lightness()) > 80;
    EXPECT_TRUE(LEncre) << LSombre;
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    GarderImageTest(LImage, std::string("liste-parties-fixes-") + (LSombre ? "sombre" : "clair") + "-x" +
                                (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
    L->Grille()->DetacherInterfaceur();
    delete W;
  }
}

// HTML cells with their source buttons (debug mode) and a title with its menu button.
class TColonneHtmlMenu : public TInfoColonne {
 public:
  TColonneHtmlMenu(std::vector<std::unique_ptr<THtmlDocument>>* ADocs, TTableGrille* ATable)
      : TInfoColonne(u"Fiche", u"Fiche", u"Fiche", 240, u"", false, nullptr), FDocs(ADocs), FTable(ATable) {}
  TKVPopupMenu* Menu = nullptr;
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    const size_t k = size_t(FTable->Contenu(ANumero)->Valeur - 1) % FDocs->size();
    AInfos = TypeInfosCell::CreateHtmlCache((*FDocs)[k].get());
    return true;
  }
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    TInfoColonne::DessinerCelluleTitre(ACol, ARow, ARect, AEtat);
    DeclarerTitrePopupBtn(ARect, Menu);
  }

 private:
  std::vector<std::unique_ptr<THtmlDocument>>* FDocs;
  TTableGrille* FTable;
};

// Kept for a human with ORVIK_IMAGES_TEST as "liste-sources-html-clair|sombre-x<QT_SCALE_FACTOR>".
TEST(PanneauListeCapture, SourcesHtmlEtMenuDeTitre) {
  ChargerPoliceTessFont();
  const bool LDebug = std::exchange(OptionsLibrairies().debug, true);
  const auto LRetablir = SurSortie([LDebug] { OptionsLibrairies().debug = LDebug; });
  for (const bool LSombre : {false, true}) {
    TEnvironnementGraphiqueTemporaire LEnv;
    TModeSombreTemporaire LMode{LSombre};
    TPossede<TTableGrille> LTable = TableSixEleves();
    std::vector<std::unique_ptr<THtmlDocument>> LDocs;
    for (const char16_t* h :
         {u"<b>Martin</b> <i>3e B</i>", u"Absent <font color=\"red\">2 j</font>", u"<u>Dupont</u> &mdash; délégué",
          u"<b>Durand</b>", u"Retard <i>10 min</i>", u"<i>Girard</i>"}) {
      LDocs.push_back(std::make_unique<THtmlDocument>());
      LDocs.back()->SetHTMLString(h);
    }
    auto* W = Creer<TWinControl>(nullptr);
    W->SetBounds(0, 0, 380, 200);
    auto* L = Creer<TKVSkinListe>(W);
    L->SetParent(W);
    L->SetBounds(0, 0, 380, 200);
    auto LColonne = std::make_unique<TColonneHtmlMenu>(&LDocs, LTable.Get());
    TColonneHtmlMenu* c = LColonne.get();
    L->AjouterColonne(std::make_unique<TColonneNomPanneau>(u"Nom", 100, LTable.Get()));
    L->AjouterColonne(std::move(LColonne));
    TKVPopupMenu* LMenu = Creer<TKVPopupMenu>(L);
    AjouterElementMenu(LMenu->Items(), u"Trier", [](TComponent*) {});
    c->Menu = LMenu;
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(2);
    L->SetInterfaceur(LTable->GetInterfaceurListe().Get());
    L->SetNombreLignes(6, 0, 0);
    W->show();
    L->RecalculerDisposition();
    const QImage LImage = CaptureLisible(W, LSombre ? "liste-sources-html-sombre" : "liste-sources-html-clair");
    // The source buttons show a red glyph; the title's menu button stands in the title.
    const TRect G = L->Grille()->GetBoundsRect();
    const double r = LImage.devicePixelRatio();
    bool LRouge = false;
    for (int y = G.Top; y < G.Bottom && !LRouge; ++y)
      for (int x = G.Left + 100; x < G.Right; ++x) {
        const QColor p(LImage.pixel(static_cast<int>(x * r), static_cast<int>(y * r)));
        LRouge |= p.red() > 200 && p.green() < 80 && p.blue() < 80;
      }
    EXPECT_TRUE(LRouge) << LSombre;
    ASSERT_NE(c->BoutonMenuTitre(), nullptr);
    EXPECT_TRUE(c->BoutonMenuTitre()->GetVisible());
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    GarderImageTest(LImage, std::string("liste-sources-html-") + (LSombre ? "sombre" : "clair") + "-x" +
                                (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
    L->Grille()->DetacherInterfaceur();
    delete W;
  }
}

}  // namespace
