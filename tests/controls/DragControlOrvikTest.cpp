// Drag images: the feedback code of every action, place and verdict with its
// text, icon and cursor; the backup and restore when the mouse comes back over
// the dragged control; the picture's blocks.
#include <gtest/gtest.h>

#include "OutilsTestControles.h"
#include "controls/DragControlOrvik.h"
#include "controls/ListeActions.h"
#include "drawing/Graphiques.h"

namespace {

using TPos = TDragControlOrvik::TypePositionCible;

class Glisser : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FSource = Dans<TWinControl>(10, 10);
    FAutre = Dans<TWinControl>(200, 10);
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
    TypeCodeChar Icone;
    TCursor Curseur;
  };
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
  EXPECT_TRUE(d.OnOrigin());
  // Elsewhere: restored (nothing saved yet), then the host's verdict.
  d.ChangerCible(FAutre);
  EXPECT_TRUE(d.SomeWhereElse());
  d.SetAcceptDrag(true);
  d.RecreateImgDrag(FAutre);
  EXPECT_EQ(d.CodeRetour(), 4);
  // Back over the origin: title and width saved, state reset to the default action.
  d.DefaultWidth = 300;
  d.ChangerCible(FSource);
  EXPECT_FALSE(d.GetAcceptDrag());
  EXPECT_EQ(d.GetLookDragAction(), dlaChangerPosition);
  EXPECT_EQ(d.CodeRetour(), 7);
  d.Title = u"Autre titre";
  d.DefaultWidth = 100;
  d.ChangerCible(FAutre);
  EXPECT_EQ(d.Title, u"Trois élèves");
  EXPECT_EQ(d.DefaultWidth, 300);
  // A second backup keeps the first values.
  d.Title = u"Encore";
  d.ChangerCible(FSource);
  d.ChangerCible(nullptr);
  EXPECT_TRUE(d.NoWhere());
  EXPECT_EQ(d.Title, u"Trois élèves");
  EXPECT_EQ(LNotifications, 5);
  EXPECT_EQ(d.Curseur(), crDefault) << "the picture carries the feedback";
}

TEST_F(Glisser, LImageDeuxBlocsTitreEtRetour) {
  TDragControlOrvik d(FSource, dlaDeplacement);
  d.RecreateImgDrag(FAutre);
  EXPECT_EQ(d.Image(), nullptr) << "no title, no picture";
  d.Title = u"Dupont";
  EXPECT_EQ(d.GetLookDragAction(), dlaAucun) << "until the host says";
  d.SetLookDragAction(dlaDeplacement);
  d.SetAcceptDrag(true);
  d.RecreateImgDrag(FAutre);
  ASSERT_NE(d.Image(), nullptr);
  const QImage LAvec = d.Image()->VersQImage();
  GarderImageTest(LAvec, "glisser-deplacement");
  // The cursor's half on the left stays transparent; the title block is white.
  EXPECT_EQ(qAlpha(LAvec.pixel(2, 2)), 0);
  EXPECT_EQ(PixelVersCouleur(LAvec.pixel(20, 2)), clWhite);
  EXPECT_TRUE(d.Icone().Initialized());
  // No action: the title block alone, lower.
  d.SetLookDragAction(dlaAucun);
  d.RecreateImgDrag(FAutre);
  const QImage LSans = d.Image()->VersQImage();
  EXPECT_LT(LSans.height(), LAvec.height());
  // A text of the host replaces the default one (wider here).
  d.SetLookDragAction(dlaDeplacement);
  d.Hint = u"Déplacer les trois élèves vers la classe de 5e B";
  d.RecreateImgDrag(FAutre);
  EXPECT_GT(d.Image()->GetWidth(), LAvec.width());
  EXPECT_EQ(d.PointChaud().X, -5);
  EXPECT_EQ(d.PointChaud().Y, -5);
}

TEST_F(Glisser, LaListeDImagesVide) {
  TComponent LProprietaire(nullptr);
  TCustomImageList* l = CreerListeImagesDragVide(&LProprietaire);
  ASSERT_EQ(l->Count(), 1);
  EXPECT_EQ(l->Image(0)->GetWidth(), 1);
  EXPECT_EQ(PixelVersCouleur(l->Image(0)->VersQImage().pixel(0, 0)), clWhite);
}

}  // namespace
