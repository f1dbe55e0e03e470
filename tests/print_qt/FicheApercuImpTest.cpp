// The print preview driven by events on the offscreen platform: the bounds of
// the zoom, the page buttons and the thumbnails, the wheel, the keys and the
// dragged page, the captions per kind of output, and what Afficher answers
// after an output started by "Imprimer" or from the page-range dialog.
#include "print_qt/FicheApercuImp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>
#include <cmath>

#include "CrochetTemporaire.h"
#include "SupportApercu.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionNumerique.h"
#include "controls/FlatBoutonImage.h"
#include "controls/ScrollBox.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "grid_qt/SkinListe.h"
#include "print_qt/FicheApercuImpConfiguration.h"

// Exercises the print preview in two ways: Montrer shows it without blocking, so a test can send
// events and read the state step by step, while Afficher runs its modal loop with a scripted
// action and returns its answer. Both store the form in F, which stays alive afterwards so that
// its fields can still be read. Outputs are observed through the test printer target, which
// records the page ranges it receives, and through the list of messages shown. Modal scripts must
// be installed in the static hooks before the form opens, and they must end by closing it.
ORVIK_APPLICATION_QT_TEST(QApplication)

namespace {

// Sends one vertical wheel event near the widget's top left corner; a delta of 120 is one notch,
// positive for up. sendEvent delivers it before returning, so the effect can be checked on the
// next line.
void Molette(QWidget* W, int ADelta, Qt::KeyboardModifiers AModificateurs) {
  const QPointF P(5, 5);
  QWheelEvent E(P, W->mapToGlobal(P), QPoint(), QPoint(0, ADelta), Qt::NoButton, AModificateurs, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(W, &E);
}

void ToucheCtrlPave(QWidget* W, int AToucheQt) {
  // The keypad flag goes with Ctrl because the keypad's plus and minus share their key codes with
  // those of the main keyboard.
  QKeyEvent E(QEvent::KeyPress, AToucheQt, Qt::ControlModifier | Qt::KeypadModifier);
  QCoreApplication::sendEvent(W, &E);
}

// Owns the preview under test through F, which TearDown deletes. A test that opens several
// previews must delete each one and reset F to null, because Montrer and Afficher overwrite the
// pointer.
class Apercu : public TestApercu {
 protected:
  void TearDown() override {
    delete F;
    TestApercu::TearDown();
  }
  // The preview of R shown (not modal), of the given client size.
  TFicheApercuImp* Montrer(TRapport& R, TypeCibleRapport AType = impCibleImprimante, int32_t L = 900, int32_t H = 800) {
    F = Creer<TFicheApercuImp>(nullptr);
    F->AffecterRapport(&R);
    F->AffecterTypeCible(AType);
    // The client size is set before the form is shown; the tests on scroll bars and dragging
    // depend on it to make the page larger or smaller than its box.
    F->SetClientWidth(L);
    F->SetClientHeight(H);
    F->Show();
    // Lets the events queued by showing the form run, so that callers read a settled layout.
    QCoreApplication::processEvents();
    return F;
  }
  // Afficher of a new preview of R, driven from inside its modal loop.
  bool Afficher(TRapport* R, const std::function<void(TFicheApercuImp*)>& AAction,
                TypeCibleRapport AType = impCibleImprimante) {
    F = Creer<TFicheApercuImp>(nullptr);
    F->AffecterRapport(R);
    F->AffecterTypeCible(AType);
    // The action is copied into both lambdas, so it outlives this call's argument while it waits
    // for the modal loop. The hook has to be in place before Afficher, which does not return until
    // the preview closes.
    TFicheApercuImp::SurAffichage = [AAction](TFicheApercuImp* A) { DansLaBoucle([A, AAction] { AAction(A); }); };
    return F->Afficher();
  }
  static void Clic(TControl* C) { Cliquer(C, QPoint(4, 4)); }
  // The control wraps a Qt button, and the click has to reach that inner widget rather than the
  // wrapper.
  static void ClicBouton(TKVButton* B) { Cliquer(B->BoutonQt(), QPoint(4, 4)); }
  TFicheApercuImp* F = nullptr;
  // What each test has the preview, its settings form, the SMTP check and the printer set-up do, forgotten after it.
  const TCrochetTemporaire FAffichage{TFicheApercuImp::SurAffichage, nullptr};
  // Null during a test unless the test sets it: the mail case without SMTP settings counts on
  // this, and the next one installs a check that answers true.
  const TCrochetTemporaire FVerificationSmtp{TFicheApercuImp::VerificationParametresSmtp, nullptr};
  const TCrochetTemporaire FConfigImprimante{TFicheApercuImp::PopupConfigImprimante, nullptr};
  const TCrochetTemporaire FAffichageConfiguration{TFicheApercuImpConfiguration::SurAffichage, nullptr};
};

TEST_F(Apercu, BornesDuZoom) {
  TRapport R;
  Preparer(R, 2);
  Montrer(R);
  struct TCas {
    const char* Nom;
    int32_t Depart;
    std::function<void()> Commande;
    int32_t Attendu;
    bool PlusActif, MoinsActif;
  };
  // A step is 20 and the result is held between 20 and 240: 230 plus a step would be 250 and stops
  // at 240, 30 minus a step would be 10 and stops at 20. The button of a reached bound is
  // disabled.
  const std::vector<TCas> LCas = {
      // At 230 the button is disabled; its command (the keys, the wheel) still steps.
      {"230 plus", 230, [this] { F->ZoomPlusClick(); }, 240, false, true},
      {"220 plus", 220, [this] { Clic(F->BoutonZoomPlus); }, 240, false, true},
      {"200 plus", 200, [this] { Clic(F->BoutonZoomPlus); }, 220, true, true},
      {"30 moins", 30, [this] { F->ZoomMoinsClick(); }, 20, true, false},
      {"40 moins", 40, [this] { Clic(F->BoutonZoomMoins); }, 20, true, false},
      {"60 moins", 60, [this] { Clic(F->BoutonZoomMoins); }, 40, true, true},
      {"taille réelle", 60, [this] { Clic(F->BoutonZoom100); }, 100, true, true},
      {"zoom saisi", 100, [this] { F->EditZoom->SetValue(135); }, 135, true, true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Each case sets its own starting zoom, so these cases do not depend on their order.
    F->EditZoom->SetValue(c.Depart);
    ASSERT_EQ(F->Zoom(), c.Depart);
    c.Commande();
    EXPECT_EQ(F->Zoom(), c.Attendu);
    EXPECT_EQ(F->EditZoom->GetValue(), c.Attendu);
    EXPECT_EQ(F->BoutonZoomPlus->GetEnabled(), c.PlusActif);
    EXPECT_EQ(F->BoutonZoomMoins->GetEnabled(), c.MoinsActif);
  }

  // The fit zooms: A4 (210.01 × 297.01 mm) in a box of the given size at 96 DPI.
  struct TCasAjuste {
    const char* Nom;
    int32_t Largeur, Hauteur;
    int32_t Page, LargeurSeule;
  };
  // The last two rows show the clamping. A 120-pixel box leaves 119 pixels, or 31.49 mm, which is
  // 14 % of the width less 1, so 13, raised to 20. For 2500 by 3000 the height is the tighter side
  // with 266, brought down to 240.
  const std::vector<TCasAjuste> LAjustes = {
      // (801 - 1) px = 211.67 mm: ratio 1.0079, floor(100.79) - 1.
      {"largeur 801", 801, 3000, 99, 99},
      // Height 1123 - 1 px = 296.86 mm: 0.99949 → 98; the width alone gives 99.
      {"page entière", 801, 1123, 98, 99},
      {"plus petit que 20", 120, 120, 20, 20},
      {"plus grand que 240", 2500, 3000, 240, 240},
  };
  // Taken out of the form's alignment, otherwise the layout could override the bounds set for each
  // case.
  F->SBApercu->SetAlign(alNone);
  for (const TCasAjuste& c : LAjustes) {
    SCOPED_TRACE(c.Nom);
    F->SBApercu->SetBounds(0, 0, c.Largeur, c.Hauteur);
    EXPECT_EQ(F->ZoomPage(), c.Page);
    EXPECT_EQ(F->ZoomLargeur(), c.LargeurSeule);
  }
  // Back to the one size of the table where the two fits differ, 98 for the page and 99 for the
  // width, so each button's own effect can be told apart.
  F->SBApercu->SetBounds(0, 0, 801, 1123);
  Clic(F->BoutonZoomAjuste);
  EXPECT_EQ(F->Zoom(), 98);
  EXPECT_TRUE(F->BoutonZoomAjuste->EstEnfonce());
  Clic(F->BoutonZoomLargeur);
  EXPECT_EQ(F->Zoom(), 99);
  EXPECT_TRUE(F->BoutonZoomLargeur->EstEnfonce());
  EXPECT_FALSE(F->BoutonZoomAjuste->EstEnfonce()) << "one mode at a time";
  Clic(F->BoutonZoomPlus);
  EXPECT_FALSE(F->BoutonZoomLargeur->EstEnfonce()) << "a step releases the modes";
}

TEST_F(Apercu, PagesBoutonsEtMiniatures) {
  TRapport R;
  Preparer(R, 3);
  Montrer(R);
  EXPECT_EQ(F->PageCourante(), 1);
  EXPECT_FALSE(F->BoutonPremierePage->GetEnabled());
  EXPECT_FALSE(F->BoutonPagePrec->GetEnabled());
  EXPECT_TRUE(F->BoutonPageSuiv->GetEnabled());
  EXPECT_TRUE(F->BoutonDernierePage->GetEnabled());
  EXPECT_EQ(F->ListeMiniatures->Grille()->Tailles().GetRowCount(), 3);
  EXPECT_EQ(F->ListeMiniatures->Grille()->Tailles().GetRowHeights(0),
            F->ListeMiniatures->Grille()->Tailles().GetColWidths(0))
      << "square cells";
  EXPECT_EQ(F->ListeMiniatures->LibelleSelection().GetCaption(), u"Page 1 sur 3");
  EXPECT_EQ(F->ListeMiniatures->LibelleExtraction().GetCaption(), u"100%");
  Clic(F->BoutonPageSuiv);
  EXPECT_EQ(F->PageCourante(), 2);
  // Grid rows count from 0 and pages from 1, so page 2 is row 1.
  EXPECT_EQ(F->ListeMiniatures->Grille()->Position().GetCurrent().Y, 1);
  Clic(F->BoutonDernierePage);
  EXPECT_EQ(F->PageCourante(), 3);
  EXPECT_FALSE(F->BoutonPageSuiv->GetEnabled());
  EXPECT_FALSE(F->BoutonDernierePage->GetEnabled());
  EXPECT_EQ(F->EditPage->GetValue(), 3);
  Clic(F->BoutonPagePrec);
  EXPECT_EQ(F->PageCourante(), 2);
  Clic(F->BoutonPremierePage);
  EXPECT_EQ(F->PageCourante(), 1);
  // The page edit, the wheel over the thumbnails, a page that does not exist.
  F->EditPage->SetValue(3);
  EXPECT_EQ(F->PageCourante(), 3);
  Molette(F->ListeMiniatures->Grille(), 120, Qt::NoModifier);
  EXPECT_EQ(F->PageCourante(), 2) << "wheel up: previous page";
  Molette(F->ListeMiniatures->Grille(), -120, Qt::NoModifier);
  EXPECT_EQ(F->PageCourante(), 3) << "wheel down: next page";
  // Both sides of the valid range 1 to 3 are tried; each request must be ignored, not clamped,
  // which for page 0 would have led to page 1.
  F->AfficherPage(4, true);
  F->AfficherPage(0, true);
  EXPECT_EQ(F->PageCourante(), 3) << "a page that does not exist leaves the display";
  // Thumbnails are drawn: the current one framed in the selection colour.
  const QImage LMiniatures = F->ListeMiniatures->Grille()->grab().toImage();
  ASSERT_FALSE(LMiniatures.isNull());
  // The page number's box at the cell's corner is filled with the selection colour (a system colour, resolved).
  const TRect LCellule = F->ListeMiniatures->Grille()->CellRect(0, 2);
  ASSERT_FALSE(LCellule.IsEmpty());
  // The grabbed picture is in device pixels while the cell's rectangle is in the controls'
  // coordinates, hence the factor. The sample is taken one unit inside the corner.
  const qreal r = LMiniatures.devicePixelRatio();
  EXPECT_EQ(LMiniatures.pixelColor(int((LCellule.Left + 1) * r), int((LCellule.Top + 1) * r)),
            CouleurVersQColor(CouleurSelection()));
}

TEST_F(Apercu, UnePageSeule) {
  TRapport R;
  Preparer(R, 1);
  Montrer(R);
  // A single page is both the first and the last, so neither direction has anywhere to go.
  for (TKVFlatBoutonImage* B : {F->BoutonPremierePage, F->BoutonPagePrec, F->BoutonPageSuiv, F->BoutonDernierePage})
    EXPECT_FALSE(B->GetEnabled()) << ChaineVersUtf8(B->GetName());
  EXPECT_EQ(F->ListeMiniatures->Grille()->Tailles().GetRowCount(), 1);
}

TEST_F(Apercu, MoletteToucheEtGlisser) {
  TRapport R;
  Preparer(R, 2);
  Montrer(R, impCibleImprimante, 700, 600);
  // At 100 % an A4 page is about 794 pixels wide at 96 DPI, more than the 700 of the window, which
  // is what brings up the bars tested below.
  F->EditZoom->SetValue(100);
  Molette(F->SBApercu, 120, Qt::ControlModifier);
  EXPECT_EQ(F->Zoom(), 120) << "Ctrl and the wheel up";
  // The wheel is sent to the box and then to the page inside it, and the keys to the inner line
  // edit and then to the form: the shortcuts must work wherever the event lands.
  Molette(F->Image1, -120, Qt::ControlModifier);
  EXPECT_EQ(F->Zoom(), 100) << "Ctrl and the wheel down, over the page";
  ToucheCtrlPave(F->EditZoom->LigneQt(), Qt::Key_Plus);
  EXPECT_EQ(F->Zoom(), 120) << "Ctrl and the keypad's plus";
  ToucheCtrlPave(F, Qt::Key_Minus);
  EXPECT_EQ(F->Zoom(), 100);
  // At 100 % the page passes the box: both bars, the page dragged.
  ASSERT_TRUE(F->SBApercu->VertScrollBar().GetVisible());
  ASSERT_TRUE(F->SBApercu->HorzScrollBar().GetVisible());
  EXPECT_EQ(F->Image1->cursor().shape(), Qt::SizeAllCursor);
  // The drag is expressed in global coordinates because the page moves under the pointer as the
  // box scrolls. The same screen point therefore has a new local position after each move, and it
  // is mapped again just before each event.
  const QPoint LDepart = F->Image1->mapToGlobal(QPoint(100, 100));
  Presser(F->Image1, QPoint(100, 100));
  const QPoint LArrivee = LDepart + QPoint(30, 50);
  Deplacer(F->Image1, F->Image1->mapFromGlobal(LArrivee), Qt::LeftButton);
  // The bars advance by the pointer's displacement since the press, here 30 across and 50 down.
  EXPECT_EQ(F->SBApercu->HorzScrollBar().GetPosition(), 30);
  EXPECT_EQ(F->SBApercu->VertScrollBar().GetPosition(), 50);
  Relacher(F->Image1, F->Image1->mapFromGlobal(LArrivee));
  Deplacer(F->Image1, F->Image1->mapFromGlobal(LArrivee + QPoint(10, 10)));
  EXPECT_EQ(F->SBApercu->VertScrollBar().GetPosition(), 50) << "no drag once the button is up";
  // At 20 % the page fits: centred, no bar, the default cursor.
  F->EditZoom->SetValue(20);
  EXPECT_FALSE(F->SBApercu->VertScrollBar().GetVisible());
  EXPECT_EQ(F->Image1->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(F->Image1->GetLeft(), (F->SBApercu->GetWidth() - F->Image1->GetWidth()) / 2);
}

// At the screen's device pixel ratio r (QT_SCALE_FACTOR 1, 1.5, 2), with the DPI that ratio gives: the page
// keeps its size in the controls' coordinates, its bitmap has r times as many pixels and the paper's edge
// falls on a device pixel, in the bitmap and on screen.
TEST_F(Apercu, PageDessineeALEchelle) {
  const double r = qApp->primaryScreen()->devicePixelRatio();
  // The simulated environment follows the real screen, for example 144 DPI at a ratio of 1.5. Both
  // hooks are set before the report is prepared, so its pages are laid out with them.
  FEnv->PPIEcran = [r] { return static_cast<int32_t>(std::lround(96 * r)); };
  FEnv->RatioPixels = [r] { return r; };
  TRapport R;
  Preparer(R, 1);
  Montrer(R);
  F->EditZoom->SetValue(50);
  // 210.01 mm at 50 % and 96 DPI: 397 pixels; the page from (10, 10).
  EXPECT_EQ(F->RectPage(), TRect(10, 10, 397, 561));
  const QImage& I = F->ImagePage();
  EXPECT_DOUBLE_EQ(I.devicePixelRatio(), r);
  // The bitmap goes 10 units past the paper, and rounding up keeps a partly covered last pixel
  // when the ratio is fractional.
  EXPECT_EQ(I.width(), static_cast<int>(std::ceil((F->RectPapier().Right + 10) * r)));
  EXPECT_EQ(I.height(), static_cast<int>(std::ceil((F->RectPapier().Bottom + 10) * r)));
  // Takes a position in the controls' coordinates and reads the matching device pixel.
  auto Pixel = [r](const QImage& A, double X, double Y) { return QColor(A.pixel(qRound(X * r), qRound(Y * r))); };
  // The paper is white, the background the skin's.
  EXPECT_EQ(Pixel(I, 200, 550), QColor(Qt::white));
  // The page starts at 10, so a sample at 2 lies on the background to its left.
  const QColor LFond = Pixel(I, 2, 300);
  EXPECT_NE(LFond, QColor(Qt::white));
  const QImage LEcran = F->Image1->grab().toImage();
  // The widget's grab is checked as well as the bitmap, since scaling or shifting while painting
  // would blur an edge that is sharp in the bitmap.
  for (const QImage* A : {&I, &LEcran}) {
    SCOPED_TRACE(A == &I ? "bitmap" : "screen");
    // At a ratio of 1.5 the edge is at 15: pixel 15 must be fully white and pixel 14 fully
    // background, with no blended column between them.
    const int x = qRound(10 * r), y = qRound(300 * r);
    EXPECT_EQ(QColor(A->pixel(x, y)), QColor(Qt::white));
    EXPECT_EQ(QColor(A->pixel(x - 1, y)), LFond);
  }
}

TEST_F(Apercu, LibellesSelonLaSortie) {
  TRapport R;
  Preparer(R, 1);
  struct TCas {
    TypeCibleRapport Type;
    const char16_t* Titre;
    const char16_t* Bouton;
  };
  const std::vector<TCas> LCas = {
      {impCibleImprimante, u"Aperçu avant impression", u"Imprimer"},
      {impCibleMail, u"Aperçu avant impression", u"Imprimer/Mailer"},
      {impCiblePDF, u"Aperçu avant génération", u"Générer"},
      {impCiblePublication, u"Aperçu avant génération", u"Générer"},
      {impCibleMaileva, u"Aperçu avant génération", u"Envoyer"},
  };
  for (const TCas& c : LCas) {
    // The captions depend on the kind of output alone, so the form needs neither a report nor to
    // be shown. It is kept out of F and deleted here.
    auto* A = Creer<TFicheApercuImp>(nullptr);
    A->AffecterTypeCible(c.Type);
    EXPECT_EQ(A->GetCaption(), c.Titre);
    EXPECT_EQ(A->BoutonImprimer->GetCaption(), c.Bouton);
    delete A;
  }
}

// What Afficher answers, by the way the output went.
TEST_F(Apercu, ResultatsDAfficher) {
  {
    SCOPED_TRACE("sans rapport");
    F = Creer<TFicheApercuImp>(nullptr);
    EXPECT_FALSE(F->Afficher());
    // An assertion rather than an expectation, because the next line reads the first message.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], u"Aperçu impossible|Impossible d'afficher l'aperçu, une erreur s'est produite.");
    delete F;
    F = nullptr;
    Messages.clear();
  }
  struct TCas {
    const char* Nom;
    bool Reponse, Erreur;
    bool Attendu;
    size_t Messages;
  };
  // Reponse is what the test target answers and Erreur makes its output fail. The third row shows
  // that a failure wins over a positive answer and adds one message.
  for (const TCas& c : std::vector<TCas>{{"Imprimer réussi", true, false, true, 0},
                                         {"Imprimer refusé", false, false, false, 0},
                                         {"Imprimer en erreur", true, true, false, 1}}) {
    SCOPED_TRACE(c.Nom);
    TRapport R;
    // The target belongs to the report, so this reference is valid for the length of the
    // iteration.
    TCibleImprimanteEssai& C = Preparer(R, 3);
    C.Reponse = c.Reponse;
    C.Erreur = c.Erreur;
    EXPECT_EQ(Afficher(&R, [](TFicheApercuImp* A) { ClicBouton(A->BoutonImprimer); }), c.Attendu);
    ASSERT_EQ(C.Sorties.size(), 1u);
    EXPECT_EQ(C.Sorties[0], (std::pair<int32_t, int32_t>{1, 3})) << "the whole report";
    EXPECT_FALSE(F->ApercuLibere);
    EXPECT_EQ(Messages.size(), c.Messages);
    Messages.clear();
    delete F;
    F = nullptr;
  }
  for (const TCas& c : std::vector<TCas>{{"page en cours réussie", true, false, false, 0},
                                         {"page en cours refusée", false, false, false, 0}}) {
    SCOPED_TRACE(c.Nom);
    TRapport R;
    TCibleImprimanteEssai& C = Preparer(R, 3);
    C.Reponse = c.Reponse;
    // Two modal loops are nested here. The hook of the inner dialog is set before the preview
    // opens, because the preview's script triggers that dialog with a single click.
    TFicheApercuImpConfiguration::SurAffichage = [](TFicheApercuImpConfiguration* D) {
      DansLaBoucle([D] {
        // The preview hands over its own state: page 2, reached by the next-page click, out of 3.
        EXPECT_EQ(D->Document().GetPageCourante(), 2);
        EXPECT_EQ(D->Document().GetNombrePage(), 3);
        Cliquer(D->RadioBoutonPageEnCours, QPoint(4, 4));
        D->EditNombreCopies->SetText(u"2");
        D->NombreCopiesExit();
        Cliquer(D->BoutonImprimer->BoutonQt(), QPoint(4, 4));
      });
    };
    // Counted before the preview opens, so that generations made while preparing the report are
    // left out of the comparison below.
    const int LDebuts = C.DebutsGeneration;
    EXPECT_EQ(Afficher(&R,
                       [](TFicheApercuImp* A) {
                         Cliquer(A->BoutonPageSuiv, QPoint(4, 4));
                         Cliquer(A->BoutonOutilImpression, QPoint(4, 4));
                       }),
              c.Attendu)
        << "printed from the page-range dialog: the cancel result whatever the output";
    // Afficher answers false in both cases, so the recorded outputs are what proves that the page
    // was really sent.
    ASSERT_EQ(C.Sorties.size(), 1u);
    EXPECT_EQ(C.Sorties[0], (std::pair<int32_t, int32_t>{2, 2}));
    EXPECT_EQ(C.OptionsImprimante().NbCopies, 2);
    EXPECT_GE(C.DebutsGeneration, LDebuts + 2) << "the new copies, then the output";
    delete F;
    F = nullptr;
  }
}

TEST_F(Apercu, SortiesSansLancer) {
  // The report and its target serve all the blocks below. No output may be recorded before the
  // last block, which expects exactly one.
  TRapport R;
  TCibleImprimanteEssai& C = Preparer(R, 2);
  {
    SCOPED_TRACE("le dialogue des pages fermé");
    TFicheApercuImpConfiguration::SurAffichage = [](TFicheApercuImpConfiguration* D) {
      DansLaBoucle([D] { Cliquer(D->BoutonFermer->BoutonQt(), QPoint(4, 4)); });
    };
    EXPECT_FALSE(Afficher(&R, [](TFicheApercuImp* A) {
      // The click returns once the nested dialog has closed, so the visibility check looks at the
      // preview after the cancelled choice. The script must then close the preview itself, or
      // Afficher would never return.
      Cliquer(A->BoutonOutilImpression, QPoint(4, 4));
      EXPECT_TRUE(A->isVisible()) << "the preview stays";
      ClicBouton(A->BoutonFermer);
    }));
    EXPECT_TRUE(C.Sorties.empty());
    delete F;
    F = nullptr;
  }
  {
    SCOPED_TRACE("la fiche avant sortie annulée");
    auto* LAvant = Creer<TKVSkinForm>(nullptr);
    // The form shown before the output cancels itself from inside its own modal loop, as soon as
    // it appears.
    LAvant->OnShow = [LAvant](TComponent*) { DansLaBoucle([LAvant] { LAvant->SetModalResult(mrCancel); }); };
    EXPECT_FALSE(Afficher(&R, [LAvant](TFicheApercuImp* A) {
      A->FicheAvantSortie = LAvant;
      ClicBouton(A->BoutonImprimer);
      EXPECT_TRUE(A->isVisible()) << "the preview stays open";
      // A modal result other than mrNone would end the preview's loop, so this shows that the
      // cancelled step left it running.
      EXPECT_EQ(A->GetModalResult(), mrNone);
      ClicBouton(A->BoutonFermer);
    }));
    EXPECT_TRUE(C.Sorties.empty());
    // The test created this form without an owner and frees it after Afficher has returned, when
    // the preview no longer runs.
    delete LAvant;
    delete F;
    F = nullptr;
  }
  {
    SCOPED_TRACE("courrier sans paramètres SMTP");
    EXPECT_FALSE(Afficher(
        &R,
        [](TFicheApercuImp* A) {
          ClicBouton(A->BoutonImprimer);
          EXPECT_TRUE(A->isVisible());
          ClicBouton(A->BoutonFermer);
        },
        impCibleMail));
    EXPECT_TRUE(C.Sorties.empty());
    delete F;
    F = nullptr;
  }
  {
    SCOPED_TRACE("courrier: les pages de l'aperçu libérées");
    TFicheApercuImp::VerificationParametresSmtp = [] { return true; };
    EXPECT_TRUE(Afficher(
        &R, [](TFicheApercuImp* A) { ClicBouton(A->BoutonImprimer); }, impCibleMail));
    EXPECT_EQ(C.Sorties.size(), 1u);
    // Contrast with the printer outputs of ResultatsDAfficher, where this flag stays false. The
    // preview is left in F for TearDown to delete.
    EXPECT_TRUE(F->ApercuLibere);
  }
}

TEST_F(Apercu, DialogueImprimante) {
  TRapport R;
  TCibleImprimanteEssai& C = Preparer(R, 2);
  bool LDemande = false;
  // The hook reports through its reference argument as well as its return value; true stands for a
  // set-up the user accepted.
  TFicheApercuImp::PopupConfigImprimante = [&LDemande](bool& ATriees) {
    LDemande = true;
    ATriees = true;
    return true;
  };
  EXPECT_FALSE(Afficher(&R, [](TFicheApercuImp* A) {
    // With this flag the same tool button opens the printer set-up instead of the page-range
    // dialog. Nothing is printed and the preview is closed by hand, hence the false answer.
    A->AvecDialogueImprimante = true;
    Cliquer(A->BoutonOutilImpression, QPoint(4, 4));
    ClicBouton(A->BoutonFermer);
  }));
  EXPECT_TRUE(LDemande);
  EXPECT_EQ(C.LecturesPeripherique, 1) << "the printer's settings read back";
  EXPECT_TRUE(ConvertisseurCourantDefini());
}

TEST_F(Apercu, FermetureGardeLeZoomDeLOrientation) {
  TRapport R;
  Preparer(R, 1, poLandscape);
  // Stored before the preview opens, since the opening zoom is read from the options for the
  // report's orientation.
  R.Options().SetZoomApercu(poLandscape, 60);
  EXPECT_FALSE(Afficher(&R, [](TFicheApercuImp* A) {
    EXPECT_EQ(A->Zoom(), 60) << "the zoom of the orientation";
    Clic(A->BoutonZoomPlus);
    ClicBouton(A->BoutonFermer);
  }));
  // One step from 60 gives 80, written back when the preview closes; the portrait zoom keeps its
  // own value.
  EXPECT_EQ(R.Options().GetZoomApercu(poLandscape), 80);
  EXPECT_EQ(R.Options().GetZoomApercu(poPortrait), 100);
}

}  // namespace

namespace {

// For the postal service the first page of each short portrait document shows the envelope's window.
TEST_F(Apercu, CadreEnveloppe) {
  TRapport R;
  // Prepared with no pages, so the three elements added below are the whole content.
  TCibleImprimanteEssai& C = Preparer(R, 0);
  C.SetPourMaileva(true);
  std::vector<TElementEssai> E(3);
  // The size is large enough for each element to take a page of its own, which the count of 3
  // pages below confirms.
  for (TElementEssai& e : E) e.Taille = {3000, 6000};
  E[0].Document = u"A";
  E[1].Document = u"A";
  E[2].Document = u"B";
  R.AjouterImprimable<TImprimableEssai>(E);
  R.LancerApercu();
  // The test relies on this layout: pages 1 and 2 form document A and page 3 forms document B. The
  // assertions stop it if the grouping differs, as the checks per page would then mean nothing.
  ASSERT_EQ(R.NombrePagesApercu(), 3);
  ASSERT_EQ(C.Documents().Count(), 2);
  Montrer(R, impCibleMaileva);
  EXPECT_TRUE(F->CadreEnveloppeDessine()) << "page 1 opens A";
  Clic(F->BoutonPageSuiv);
  EXPECT_FALSE(F->CadreEnveloppeDessine()) << "page 2 inside A";
  Clic(F->BoutonPageSuiv);
  EXPECT_TRUE(F->CadreEnveloppeDessine()) << "page 3 opens B";
  EXPECT_EQ(F->RectPage().Left, 10) << "for the postal service the page is the paper";
}

}  // namespace
