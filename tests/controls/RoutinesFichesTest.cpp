// The window list and its closing, the placement store over a real
// parameters file, focus and layout routines, and the control tests of the
// developer tools.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "OutilsTestControles.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/Chaine.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/Fiche.h"
#include "controls/GestionSaisies.h"
#include "controls/GroupBox.h"
#include "controls/ListeFenetres.h"
#include "controls/PlacementFiches.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinForm.h"
#include "drawing/Frames.h"
#include "serialization/Xml.h"

namespace {

// Runs the window, placement, focus and layout helpers against live widgets and compares the
// results as exact pixels, which is possible because the work area is pinned for the whole
// fixture. Controls made by Dans belong to the fixture's window, while forms created without an
// owner are deleted by the test that made them. The main form and the placement store are
// process-wide, so tests install them through TCrochetTemporaire, given the value to set and the
// value to put back. That hook has to stay in scope during the calls that depend on it.
class RoutinesFiches : public TestControles {
 protected:
  // The point is ignored, so a form placed far off the desktop still gets this same area; the
  // centred and 80 % placements below are computed from 1024 × 768.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
};

// The match is case-sensitive, and "TeamViewer_" acts as a prefix: it is refused with or without a
// suffix, while "TeamViewer" without the underscore is accepted.
TEST_F(RoutinesFiches, ClassesDeFenetresIgnorees) {
  const struct {
    const char16_t* Classe;
    bool Acceptee;
  } LCas[] = {
      {u"Internet Explorer_Hidden", false},
      {u"NviewButtonWnd", false},
      {u"UltraMonWndExtInproc", false},
      {u"CaptionButton_Floating_Window", false},
      {u"TeamViewer_", false},
      {u"TeamViewer_Hooks", false},
      {u"TeamViewer", true},
      {u"teamviewer_x", true},
      {u"QFileDialog", true},
      {u"internet explorer_hidden", true},
  };
  for (const auto& C : LCas) EXPECT_EQ(FenetreAcceptable(C.Classe), C.Acceptee) << ChaineVersUtf8(C.Classe);
}

TEST_F(RoutinesFiches, ListeEtFermetureDesFenetres) {
  auto* LPrincipale = Creer<TKVForm>(nullptr);
  LPrincipale->SetBounds(0, 0, 600, 400);
  // The main form has to be registered before the first listing, since that is what keeps it out
  // of the list although it is visible.
  const TCrochetTemporaire LFichePrincipale(DefinirFichePrincipale, LPrincipale, nullptr);
  LPrincipale->Show();
  // The fixture's window is left out as the control to leave out.
  EXPECT_TRUE(ListerFenetres(FFenetre).empty()) << "the main form is never listed";
  // False means that there was nothing to close.
  EXPECT_FALSE(FermerToutesLesFenetres(FFenetre));

  auto* LOutils = Creer<TKVForm>(LPrincipale);
  LOutils->SetCaption(u"Outils");
  LOutils->Show();
  // Created but not shown: the count of two below proves that hidden forms are left out.
  auto* LCachee = Creer<TKVForm>(LPrincipale);
  (void)LCachee;
  auto* LIntegree = Creer<TKVForm>(LPrincipale);
  // A form with a parent is no longer a window of its own, so it is neither listed nor closed,
  // even when visible.
  LIntegree->SetParent(LPrincipale);
  LIntegree->Show();
  // A plain Qt window, not a form: it is listed by its Handle with a null CustomForm, and code
  // using the list must test for that null.
  QDialog LDialogue;
  LDialogue.setWindowTitle("Imprimer");
  LDialogue.show();

  std::vector<TypeInfosFenetre> L = ListerFenetres(FFenetre);
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(L[0].CustomForm, LOutils);
  EXPECT_EQ(L[0].Titre, u"Outils");
  EXPECT_EQ(L[1].Handle, &LDialogue);
  EXPECT_EQ(L[1].CustomForm, nullptr);
  EXPECT_EQ(L[1].NomClasse, u"QDialog");
  EXPECT_EQ(L[1].Titre, u"Imprimer");
  // Leaving out a form (the fixture's window is listed then).
  for (const TypeInfosFenetre& I : ListerFenetres(LOutils)) EXPECT_NE(I.Handle, LOutils);

  EXPECT_TRUE(FermerToutesLesFenetres(FFenetre));
  EXPECT_FALSE(LOutils->isVisible());
  // The form was closed through the forced path, not merely hidden.
  EXPECT_TRUE(LOutils->GetFermetureForcee());
  EXPECT_FALSE(LDialogue.isVisible());
  EXPECT_TRUE(LPrincipale->isVisible());
  EXPECT_TRUE(LIntegree->isVisible());
  EXPECT_TRUE(FFenetre->isVisible());
  // The second call finds nothing left: closed windows drop out of the list even though their
  // objects still exist.
  EXPECT_FALSE(FermerToutesLesFenetres(FFenetre));

  // The main form is never closed; a modal form ends with Cancel.
  FermerFiche(LPrincipale);
  FermerFiche(nullptr);
  EXPECT_TRUE(LPrincipale->isVisible());
  // ShowModal blocks, so the closing is queued first and runs inside the modal loop. LOutils was
  // closed above but not destroyed, hence it can be shown again.
  QTimer::singleShot(0, [&] { FermerFiche(LOutils); });
  EXPECT_EQ(LOutils->ShowModal(), mrCancel);
  delete LPrincipale;
}

TEST_F(RoutinesFiches, FermetureDesFenetresEtDeLaSaisie) {
  EXPECT_FALSE(FermerFenetresEtSaisiesFiches(FFenetre));
  // The reference counts are constant, so releasing the interface can't delete this stack object.
  // Only its being visible matters here.
  struct TEditeur : IControleDynamiqueSaisie {
    bool SaisieVisible() override { return true; }
    QWidget* HandleSaisie() override { return nullptr; }
    bool SaisieVide() override { return true; }
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
  } LEditeur;
  {
    // The inner scope ends the registration before the next case, so the later true result can
    // come only from the open form F.
    TEnregistrementSaisie LSaisie(&LEditeur);
    EXPECT_TRUE(FermerFenetresEtSaisiesFiches(FFenetre));
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esValidationParSortirSiEnSaisie);
  }
  auto* F = Creer<TKVForm>(nullptr);
  F->Show();
  EXPECT_TRUE(FermerFenetresEtSaisiesFiches(FFenetre));
  EXPECT_FALSE(F->isVisible());
  delete F;
}

// --- Placement store ---------------------------------------------------------

class FichePlacee : public TKVForm {
 public:
  using TKVForm::TKVForm;
  // This name is the first half of the stored value's name; with the suffix it gives
  // "TFichePlaceepoPortrait", looked for in the file below.
  String ClassName() const override { return u"TFichePlacee"; }
};

TEST_F(RoutinesFiches, TexteDePlacement) {
  // The stored order is maximised flag, top, left, bottom, right, whereas TRect takes left first:
  // left 20 and top 10 are written "10;20".
  EXPECT_EQ(TextePlacement(true, TRect(20, 10, 820, 610)), u"1;10;20;610;820");
  // Exactly five fields are required, without spaces. Negative numbers and "True" are accepted,
  // but a flag of 2 is not. The rectangle of a refused row is not compared.
  const struct {
    const char16_t* Texte;
    bool Lu, Maximise;
    TRect R;
  } LCas[] = {
      {u"0;10;20;610;820", true, false, TRect(20, 10, 820, 610)},
      {u"1;-5;-6;100;200", true, true, TRect(-6, -5, 200, 100)},
      {u"True;1;2;3;4", true, true, TRect(2, 1, 4, 3)},
      {u"0;10;20;610", false, false, {}},
      {u"0;10;20;610;820;5", false, false, {}},
      {u"0;10;x;610;820", false, false, {}},
      {u"2;10;20;610;820", false, false, {}},
      {u"0;10;20;610; 820", false, false, {}},
      {u"", false, false, {}},
  };
  for (const auto& C : LCas) {
    bool m = false;
    TRect R;
    EXPECT_EQ(LirePlacement(C.Texte, m, R), C.Lu) << ChaineVersUtf8(C.Texte);
    if (C.Lu) {
      EXPECT_EQ(m, C.Maximise) << ChaineVersUtf8(C.Texte);
      EXPECT_EQ(R, C.R) << ChaineVersUtf8(C.Texte);
    }
  }
}

TEST_F(RoutinesFiches, MagasinDePlacementsDansLesParametres) {
  const std::string LChemin = CreerDossierTemporaireEssai("placements") + "/console.xcfg";
  const String LFichier = Utf8VersChaine(LChemin);
  auto* F = Creer<FichePlacee>(nullptr);
  F->SetBounds(100, 50, 300, 200);
  // No store: nothing happens.
  EXPECT_FALSE(MagasinPlacementsInstalle());
  // Mode 1 would centre the form if a store were installed; without one the bounds must stay as
  // they are.
  RestaurerPlacementFiche(F, {}, u"", 1);
  EXPECT_EQ(F->GetBoundsRect(), TRect(100, 50, 400, 250));

  TRef<TPersistanceParametresApplicatif> P =
      TPersistanceParametresApplicatif::CreateFichierVersion(LFichier, nullptr, u"2024.0.1.1");
  const TCrochetTemporaire LMagasin(InstallerMagasinPlacements, {P.Get(), u"Velarin\\Console"}, {nullptr, u""});
  // No value yet: mode 1 centres the form's size, mode 2 takes 80 % of the work area.
  RestaurerPlacementFiche(F, {u"Apercu"}, u"poPortrait", 1);
  // Centred: (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284.
  EXPECT_EQ(F->GetBoundsRect(), TRect(362, 284, 662, 484));
  RestaurerPlacementFiche(F, {u"Apercu"}, u"poPortrait", 2);
  // 80 % of 1024 × 768 is cut to 819 × 614; the left edge (1024 - 819) / 2 is cut to 102, the top
  // is (768 - 614) / 2 = 77.
  EXPECT_EQ(F->GetBoundsRect(), TRect(102, 77, 921, 691));

  F->SetBounds(30, 40, 500, 300);
  SauvegarderPlacementFiche(F, {u"Apercu"}, u"poPortrait");
  // Moved away after saving, so that the expected bounds can only come from the stored value.
  F->SetBounds(0, 0, 200, 200);
  // Read back from the file by another store.
  TRef<TPersistanceParametresApplicatif> P2 =
      TPersistanceParametresApplicatif::CreateFichierVersion(LFichier, nullptr, u"2024.0.1.1");
  InstallerMagasinPlacements(P2.Get(), u"Velarin\\Console");
  RestaurerPlacementFiche(F, {u"Apercu"}, u"poPortrait", 1);
  EXPECT_EQ(F->GetBoundsRect(), TRect(30, 40, 530, 340));
  // Another suffix has no value.
  F->SetBounds(0, 0, 200, 200);
  RestaurerPlacementFiche(F, {u"Apercu"}, u"poLandscape", 1);
  // The fallback keeps the current 200 × 200 size: (1024 - 200) / 2 = 412.
  EXPECT_EQ(F->GetBoundsRect(), TRect(412, 284, 612, 484));
  std::ifstream LFlux(LChemin);
  const std::string LOctets((std::istreambuf_iterator<char>(LFlux)), std::istreambuf_iterator<char>());
  const String LTexte = Utf8VersChaine(LOctets);
  EXPECT_NE(LTexte.find(u"<Valeur Nom=\"TFichePlaceepoPortrait\">0;40;30;340;530</Valeur>"), String::npos)
      << ChaineVersUtf8(LTexte);

  // A place off the desktop starts at the work area's corner; one that does
  // not fit is computed by the mode.
  TXMLUtils::AffecterTexte(TXMLUtils::SelectionnerNoeud(P2->GetNodeRoot(), u"//Valeur"), u"0;-500;-900;-300;-700");
  RestaurerPlacementFiche(F, {u"Apercu"}, u"poPortrait", 1);
  EXPECT_EQ(F->GetBoundsRect(), TRect(0, 0, 200, 200));
  // This one is 4000 × 3000, larger than the work area, so the stored size is dropped and mode 1
  // centres the form's present 200 × 200.
  TXMLUtils::AffecterTexte(TXMLUtils::SelectionnerNoeud(P2->GetNodeRoot(), u"//Valeur"), u"0;6000;9000;9000;13000");
  RestaurerPlacementFiche(F, {u"Apercu"}, u"poPortrait", 1);
  EXPECT_EQ(F->GetBoundsRect(), TRect(412, 284, 612, 484));
  delete F;
}

// --- Focus and layout --------------------------------------------------------

TEST_F(RoutinesFiches, FocusSiPossible) {
  auto* C = Dans<TKVCheckBox>();
  EXPECT_TRUE(DonnerFocusSiPossible(C));
  EXPECT_TRUE(C->hasFocus());
  auto* D = Dans<TKVCheckBox>(10, 40);
  D->SetEnabled(false);
  EXPECT_FALSE(DonnerFocusSiPossible(D));
  // Enabled again, so that the next refusal is due to visibility alone.
  D->SetEnabled(true);
  D->SetVisible(false);
  EXPECT_FALSE(DonnerFocusSiPossible(D));
  EXPECT_FALSE(DonnerFocusSiPossible(nullptr));
}

TEST_F(RoutinesFiches, TailleMinimaleDUnConteneur) {
  auto* P = Dans<TWinControl>();
  P->SetBounds(0, 0, 300, 300);
  auto Enfant = [&](TWinControl* AParent, TAlign A, int32_t W, int32_t H) {
    auto* C = Creer<TWinControl>(AParent);
    C->SetParent(AParent);
    C->SetBounds(0, 0, W, H);
    C->SetAlign(A);
    return C;
  };
  // Aligned children take the parent's extent across: 20 + 3 + 3 and 10 high.
  Enfant(P, alTop, 50, 20)->SetAlignWithMargins(true);
  Enfant(P, alBottom, 80, 10);
  EXPECT_EQ(CalculerTailleMinimale(P, false), (TSize{300, 36}));
  // A left child between them: its height counts between top and bottom.
  Enfant(P, alLeft, 40, 10);
  // The left child is stretched to the 300 - 26 - 10 = 264 pixels left between the two others, so
  // its given height of 10 plays no part.
  EXPECT_EQ(CalculerTailleMinimale(P, false), (TSize{300, 26 + 264 + 10}));
  // A free child raises the size to its furthest edges.
  auto* L = Creer<TWinControl>(P);
  L->SetParent(P);
  L->SetBounds(200, 250, 150, 100);
  // 200 + 150 across and 250 + 100 down, both beyond the 300 reached by the aligned children.
  EXPECT_EQ(CalculerTailleMinimale(P, false), (TSize{350, 350}));
  // Recursively, a child's own needs count.
  auto* Q = Dans<TWinControl>();
  Q->SetBounds(0, 0, 100, 100);
  auto* H = Enfant(Q, alTop, 10, 30);
  auto* Loin = Creer<TWinControl>(H);
  Loin->SetParent(H);
  Loin->SetBounds(400, 0, 100, 10);
  EXPECT_EQ(CalculerTailleMinimale(Q, false), (TSize{100, 30}));
  // The grandchild ends at 400 + 100 = 500, beyond its 100-pixel parent, and only the recursive
  // call sees it. Its height of 10 fits in the 30.
  EXPECT_EQ(CalculerTailleMinimale(Q, true), (TSize{500, 30}));
  Q->SetPadding(TMargins{2, 3, 4, 5});
  // The padding adds 2 + 4 to the width and 3 + 5 to the height.
  EXPECT_EQ(TailleMinimaleAvecMarges(Q, true), (TSize{506, 38}));
}

TEST_F(RoutinesFiches, AlignerSelonOrdre) {
  auto* P = Dans<TWinControl>();
  P->SetBounds(0, 0, 300, 300);
  P->SetPadding(TMargins{0, 4, 0, 0});
  std::vector<TControl*> L;
  for (int32_t h : {10, 20, 30}) {
    auto* C = Creer<TWinControl>(P);
    C->SetParent(P);
    C->SetBounds(0, 0, 50, h);
    C->SetAlign(alTop);
    L.push_back(C);
  }
  // Reversed order.
  std::vector<TControl*> LInverse{L[2], L[1], L[0]};
  // The result is the bottom of the stack: top padding 4 plus heights 30, 20 and 10. The tops
  // follow as 4, 34 and 54.
  EXPECT_EQ(AlignerControlesSelonOrdre(LInverse, 2), 4 + 60);
  EXPECT_EQ(L[2]->GetTop(), 4);
  EXPECT_EQ(L[1]->GetTop(), 34);
  EXPECT_EQ(L[0]->GetTop(), 54);
  // Mixed alignments: nothing moves.
  L[0]->SetAlign(alBottom);
  // Read after the alignment change, which may itself move the siblings; only the effect of the
  // call is measured.
  const int32_t LHaut = L[1]->GetTop();
  EXPECT_EQ(AlignerControlesSelonOrdre(L, 2), 0);
  EXPECT_EQ(L[1]->GetTop(), LHaut);
  EXPECT_EQ(AlignerControlesSelonOrdre({}, -1), 0);
}

TEST_F(RoutinesFiches, RendreVisibleDansUnDefilement) {
  auto* F = Dans<TKVFrame>();
  F->SetBounds(0, 0, 200, 100);
  auto* C = Creer<TWinControl>(F);
  C->SetParent(F);
  C->SetBounds(20, 300, 50, 20);
  // The range has to exceed the frame's height of 100, and the bars be adjusted, before there is
  // anything to scroll.
  F->VertScrollBar().SetRange(600);
  F->AjusterBarres();
  ASSERT_TRUE(F->VertScrollBar().GetVisible());
  RendreVisibleDansDefilement(C);
  // It scrolls just far enough to bring the control's bottom edge, 300 + 20, to the bottom of the
  // view.
  EXPECT_EQ(F->VertScrollBar().GetPosition(), 320 - 100);
  EXPECT_EQ(C->GetTop() + C->GetHeight(), 100);
}

TEST_F(RoutinesFiches, TestsDesOutilsDeDeveloppement) {
  auto* P = Dans<TWinControl>();
  P->SetBounds(10, 10, 100, 100);
  auto* C = Creer<TWinControl>(P);
  C->SetParent(P);
  C->SetBounds(10, 10, 50, 50);
  EXPECT_TRUE(EstReellementVisible(C));
  EXPECT_FALSE(EtatFenetreIncoherent(C));
  EXPECT_FALSE(EstTronqueParParent(C));
  // The right edge is now 80 + 50 = 130, past the parent's width of 100.
  C->SetBounds(80, 10, 50, 50);
  EXPECT_TRUE(EstTronqueParParent(C));
  TRect R;
  EXPECT_TRUE(RectangleVisibleEcran(P, R));
  EXPECT_EQ(R.Width(), 100);
  const QPoint O = P->mapToGlobal(QPoint(0, 0));
  // This rectangle is not clipped by the parent: it keeps the full 50 pixels of width.
  EXPECT_EQ(RectangleEcranControle(C), TRect(O.x() + 80, O.y() + 10, O.x() + 130, O.y() + 60));
  // The window hidden behind the control's back.
  C->QWidget::setVisible(false);
  EXPECT_TRUE(EtatFenetreIncoherent(C));
  EXPECT_FALSE(EstReellementVisible(C));
  EXPECT_FALSE(RectangleVisibleEcran(C, R));
  // R still held the parent's rectangle; a failed call empties it.
  EXPECT_TRUE(R.IsEmpty());
  // The text width in a font (fake metrics: half the em per character).
  TFont LPolice;
  // A negative height gives the em size, here 20, so each character is 10 wide and four make 40.
  LPolice.SetHeight(-20);
  EXPECT_EQ(LargeurTexteSelonPolice(LPolice, u"abcd"), 40);
}

TEST_F(RoutinesFiches, CocherSansClic) {
  auto* C = Dans<TKVCheckBox>();
  auto* R = Dans<TKVRadioButton>(10, 40);
  int n = 0;
  // Both handlers share one counter, so a click raised by either control would show.
  C->OnClick = [&](TComponent*) { ++n; };
  R->OnClick = [&](TComponent*) { ++n; };
  CocherSansClic(C, true);
  CocherSansClic(R, true);
  EXPECT_TRUE(EstCoche(C));
  EXPECT_TRUE(R->GetChecked());
  EXPECT_EQ(n, 0);
  C->SetAllowGrayed(true);
  C->SetState(cbGrayed);
  // The grayed state counts as not checked.
  EXPECT_FALSE(EstCoche(C));
}

}  // namespace
