// Drag images: the feedback code of every action, place and verdict with its
// text, icon and cursor; the backup and restore when the mouse comes back over
// the dragged control; the picture's blocks; the picture's window beside the
// cursor while a drag lives.
#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>

#include "OutilsTestControles.h"
#include "controls/DragControlOrvik.h"
#include "controls/ListeActions.h"
#include "drawing/Graphiques.h"

namespace {

using TPos = TDragControlOrvik::TypePositionCible;

// Gives each test two controls that do not overlap: FSource spans x 10 to 130 and FAutre 200 to
// 320. A point at (5, 5) inside one is therefore outside the other. FSource is the control dragged
// in these tests.
class Glisser : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FSource = Dans<TWinControl>(10, 10);
    FSource->SetBounds(10, 10, 120, 60);
    FAutre = Dans<TWinControl>(200, 10);
    FAutre->SetBounds(200, 10, 120, 60);
  }
  TWinControl* FSource = nullptr;
  TWinControl* FAutre = nullptr;
};

TEST_F(Glisser, LesDouzeCodesDeRetour) {
  struct TCas {
    TDragAction Action;
    TPos Position;
    bool Accepte;
    int32_t Code;
    const char16_t* Texte;
    // 0 means that IconePour gives an uninitialized icon for this code.
    TypeCodeChar Icone;
    TCursor Curseur;
  };
  // Thirteen rows for the codes 0 to 11, because code 0 is reached in two ways: no action at all,
  // and a change of position over no place. From code 2 on, an accepted drag gives an even code
  // and a refused one the odd code after it: dlaDeplacement gives 2 when accepted elsewhere and 3
  // when refused over the origin. Code 9 is a refusal without an icon, unlike 3, 5, 7 and 11.
  const TCas LCas[] = {
      {dlaAucun, TPos::pcAilleurs, true, 0, u"", 0, crDrag},
      {dlaChangerPosition, TPos::pcNullePart, true, 0, u"", 0, crDrag},
      {dlaSuppression, TPos::pcNullePart, false, 1, u"Supprimer la sélection", 0xF00D, 42},
      {dlaDeplacement, TPos::pcAilleurs, true, 2, u"Déplacement", 0xF0EC, 40},
      {dlaDeplacement, TPos::pcSurOrigine, false, 3, u"Ce déplacement ne peut pas être effectué", 0xE945, 38},
      {dlaChangerPosition, TPos::pcAilleurs, true, 4, u"Insérer au rang", 0xE9EA, 39},
      {dlaChangerPosition, TPos::pcAilleurs, false, 5, u"L'insertion à ce rang n'est pas possible", 0xE945, 38},
      {dlaChangerPosition, TPos::pcSurOrigine, true, 6, u"Changer de rang", 0xF074, 41},
      {dlaChangerPosition, TPos::pcSurOrigine, false, 7, u"Ce rang est réservé", 0xE945, 38},
      {dlaInsererDedans, TPos::pcAilleurs, true, 8, u"Déposer dedans", 0xF090, 31},
      {dlaInsererDedans, TPos::pcSurOrigine, false, 9, u"Impossible d'ajouter ici", 0, 38},
      {dlaExtraire, TPos::pcAilleurs, true, 10, u"Retirer", 0xF08B, 42},
      {dlaExtraire, TPos::pcSurOrigine, false, 11, u"Impossible de retirer", 0xE945, 38},
  };
  // One object serves the whole table because TexteParDefaut reads its state. The row of code 6
  // expects the text that goes with the initial OverlayLine, so this loop must run before the one
  // that changes OverlayLine.
  TDragControlOrvik d(FSource, dlaAucun);
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(TDragControlOrvik::CodeRetourPour(c.Action, c.Position, c.Accepte), c.Code);
    EXPECT_EQ(d.TexteParDefaut(c.Code), c.Texte);
    const TypeInfoChar i = TDragControlOrvik::IconePour(c.Code);
    EXPECT_EQ(i.Initialized() ? i.GetCodeChar() : 0, c.Icone);
    EXPECT_EQ(TDragControlOrvik::CurseurPour(c.Code), c.Curseur);
  }
  // Code 6 follows the drop line.
  struct TLigne {
    TDragControlOrvik::TDropLinePosition Ligne;
    const char16_t* Texte;
  };
  // dlpInside gives an empty text for code 6, not the "Changer de rang" that the untouched object
  // gave above.
  for (const TLigne& l :
       {TLigne{TDragControlOrvik::dlpBottom, u"Déplacer en-dessous"},
        TLigne{TDragControlOrvik::dlpTop, u"Déplacer au-dessus"}, TLigne{TDragControlOrvik::dlpInside, u""}}) {
    d.OverlayLine = l.Ligne;
    EXPECT_EQ(d.TexteParDefaut(6), l.Texte);
  }
  // The error icons are red, the others keep the text colour.
  EXPECT_NE(TDragControlOrvik::IconePour(3).FontColor, clNone);
  EXPECT_EQ(TDragControlOrvik::IconePour(2).FontColor, clNone);
}

TEST_F(Glisser, LaCibleSuitLaSourisEtLeRetourSurLOrigineRestaureLaPremiereSauvegarde) {
  TDragControlOrvik d(FSource, dlaChangerPosition);
  int32_t LNotifications = 0;
  d.OnNotifyTargetChange = [&](TDragControlOrvik*) { ++LNotifications; };
  d.Title = u"Trois élèves";
  d.RecreateImgDrag(FSource);
  // Holds before the first call of ChangerCible: the drag starts over its own control.
  EXPECT_TRUE(d.OnOrigin());
  // Elsewhere: restored (nothing saved yet), then the host's verdict.
  d.ChangerCible(FAutre);
  EXPECT_TRUE(d.SomeWhereElse());
  d.SetAcceptDrag(true);
  d.RecreateImgDrag(FAutre);
  // dlaChangerPosition, elsewhere and accepted: row 4 of the table of codes.
  EXPECT_EQ(d.CodeRetour(), 4);
  // Back over the origin: title and width saved, state reset to the default action.
  d.DefaultWidth = 300;
  // The acceptance given for FAutre is dropped on the way back, which is why the code is 7
  // (refused) and not 6.
  d.ChangerCible(FSource);
  EXPECT_FALSE(d.GetAcceptDrag());
  EXPECT_EQ(d.GetLookDragAction(), dlaChangerPosition);
  EXPECT_EQ(d.CodeRetour(), 7);
  // Title and width are changed while over the origin, so that leaving it has something to undo:
  // the width goes from 100 back to the saved 300.
  d.Title = u"Autre titre";
  d.DefaultWidth = 100;
  d.ChangerCible(FAutre);
  EXPECT_EQ(d.Title, u"Trois élèves");
  EXPECT_EQ(d.DefaultWidth, 300);
  // A second backup keeps the first values.
  d.Title = u"Encore";
  d.ChangerCible(FSource);
  // Leaving the origin brings back "Trois élèves" although the title was "Encore" when the mouse
  // came in: the second return did not overwrite the first backup.
  d.ChangerCible(nullptr);
  EXPECT_TRUE(d.NoWhere());
  EXPECT_EQ(d.Title, u"Trois élèves");
  // One notification for each of the five calls of ChangerCible, the one with nullptr included.
  EXPECT_EQ(LNotifications, 5);
  EXPECT_EQ(d.GetDragCursor(false, 0, 0), crDefault) << "the picture carries the feedback";
}

TEST_F(Glisser, LImageDeuxBlocsTitreEtRetour) {
  TDragControlOrvik d(FSource, dlaDeplacement);
  d.RecreateImgDrag(FAutre);
  EXPECT_EQ(d.GetDragImages(), nullptr) << "no title, no picture";
  d.Title = u"Dupont";
  EXPECT_EQ(d.GetLookDragAction(), dlaAucun) << "until the host says";
  // The action given to the constructor is not shown by itself. The host has to set the look
  // action and the verdict, then rebuild the picture; each change in this test is followed by
  // RecreateImgDrag before the picture is read.
  d.SetLookDragAction(dlaDeplacement);
  d.SetAcceptDrag(true);
  d.RecreateImgDrag(FAutre);
  ASSERT_NE(d.GetDragImages(), nullptr);
  ASSERT_NE(d.GetDragImages()->DragImage(), nullptr);
  // Kept as the reference for the two comparisons below: less height without an action, more width
  // with a longer text.
  const QImage LAvec = d.GetDragImages()->DragImage()->VersQImage();
  GarderImageTest(LAvec, "glisser-deplacement");
  // The cursor's half on the left stays transparent; the title block is white.
  EXPECT_EQ(qAlpha(LAvec.pixel(2, 2)), 0);
  EXPECT_EQ(PixelVersCouleur(LAvec.pixel(20, 2)), clWhite);
  EXPECT_TRUE(d.Icone().Initialized());
  // No action: the title block alone, lower.
  d.SetLookDragAction(dlaAucun);
  d.RecreateImgDrag(FAutre);
  const QImage LSans = d.GetDragImages()->DragImage()->VersQImage();
  EXPECT_LT(LSans.height(), LAvec.height());
  // A text of the host replaces the default one (wider here).
  d.SetLookDragAction(dlaDeplacement);
  d.Hint = u"Déplacer les trois élèves vers la classe de 5e B";
  d.RecreateImgDrag(FAutre);
  EXPECT_GT(d.GetDragImages()->DragImage()->GetWidth(), LAvec.width());
  EXPECT_EQ(d.GetDragImages()->Count(), 1) << "the list holds the last picture only";
  // A negative hotspot puts the cursor's point outside the picture, above and to the left of it,
  // so the cursor does not cover the text.
  EXPECT_EQ(d.GetDragImages()->DragHotspot().X, -5);
  EXPECT_EQ(d.GetDragImages()->DragHotspot().Y, -5);
  EXPECT_EQ(d.FenetreImage(), nullptr) << "made by the constructor: nothing shows";
}

TEST_F(Glisser, LImageDuGlisserSuitLaSourisAcoteDuCurseurPuisDisparait) {
  // The mouse is placed before the drag is created, because the window's first position is
  // computed from it.
  QCursor::setPos(FSource->mapToGlobal(QPoint(5, 5)));
  auto d = TDragControlOrvik::CreateDrag(FSource, dlaDeplacement);
  // CreateDrag turns this on, while an object built directly by the constructor leaves it off, as
  // the next test asserts.
  EXPECT_TRUE(d->AlwaysShowDragImages);
  EXPECT_TRUE(d->DragImageShown());
  EXPECT_EQ(d->FenetreImage(), nullptr) << "no title yet";
  d->Title = u"Dupont";
  d->SetLookDragAction(dlaDeplacement);
  d->SetAcceptDrag(true);
  d->ChangerCible(FAutre);
  d->RecreateImgDrag(FAutre);
  QWidget* w = d->FenetreImage();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  // Mouse events must pass through the picture to what lies under it, and the window must not take
  // the activation from the one being used.
  EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(w->isActiveWindow());
  const TBitmap* LImage = d->GetDragImages()->DragImage();
  EXPECT_EQ(w->width(), LImage->GetWidth());
  // The cursor's point is (−5, −5) of the picture: the picture starts 5 pixels right of and below it.
  const QPoint LDepart = FSource->mapToGlobal(QPoint(5, 5));
  EXPECT_EQ(w->pos(), LDepart + QPoint(5, 5));
  // It follows the mouse the dragged control holds.
  const QPoint LIci = FSource->mapToGlobal(QPoint(40, 30));
  // The event goes straight to FSource and the real cursor is not moved, so the new position has
  // to come from the event: the point (40, 30) of FSource puts the window at (45, 35) from its
  // corner.
  QMouseEvent m(QEvent::MouseMove, QPointF(40, 30), QPointF(LIci), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(FSource, &m);
  EXPECT_EQ(w->pos(), LIci + QPoint(5, 5));
  // Gone with the drag.
  QPointer<QWidget> LFenetre(w);
  d.reset();
  EXPECT_TRUE(LFenetre.isNull());
}

TEST_F(Glisser, SansAffichageToujoursLImageNeSeMontreQueSurLeControleGlisse) {
  TDragControlOrvik d(FSource, dlaDeplacement);
  d.Title = u"Dupont";
  d.RecreateImgDrag(FSource);
  ASSERT_FALSE(d.AlwaysShowDragImages);
  struct TCas {
    QWidget* Sous;
    bool Visible;
  };
  // The third case goes back to FSource to check that the picture returns after it has been
  // hidden.
  for (const TCas& c : {TCas{FSource, true}, TCas{FAutre, false}, TCas{FSource, true}}) {
    const QPoint p = c.Sous->mapToGlobal(QPoint(5, 5));
    QCursor::setPos(p);
    // The dragged control receives the moves even when the mouse is elsewhere, so the local point
    // is relative to FSource in each case. Over FAutre, (5, 5) becomes (195, 5).
    QMouseEvent m(QEvent::MouseMove, QPointF(FSource->mapFromGlobal(p)), QPointF(p), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    d.ShowDragImage(false);
    QCoreApplication::sendEvent(FSource, &m);
    // A picture that is not shown has no window at all: FenetreImage returns null, not a hidden
    // widget.
    EXPECT_EQ(d.FenetreImage() != nullptr, c.Visible);
  }
  d.HideDragImage();
  EXPECT_FALSE(d.DragImageShown());
  EXPECT_EQ(d.FenetreImage(), nullptr);
}

TEST_F(Glisser, LaListeDImagesVide) {
  TComponent LProprietaire(nullptr);
  // The empty list still holds one picture, a single white pixel, so that DragImage has something
  // to return.
  TDragImageList* l = CreerListeImagesDragVide(&LProprietaire);
  ASSERT_EQ(l->Count(), 1);
  EXPECT_EQ(l->DragImage(), l->Image(0));
  EXPECT_EQ(l->DragHotspot().X, 0);
  EXPECT_EQ(l->DragHotspot().Y, -1);
  // The list holds one picture, so index 1 is past the end. The call fails and picture 0 stays the
  // current one.
  EXPECT_FALSE(ImageList_SetDragCursorImage(l, 1, 0, 0)) << "no such picture";
  EXPECT_EQ(l->DragImage(), l->Image(0));
  EXPECT_EQ(l->Image(0)->GetWidth(), 1);
  EXPECT_EQ(PixelVersCouleur(l->Image(0)->VersQImage().pixel(0, 0)), clWhite);
}

}  // namespace
