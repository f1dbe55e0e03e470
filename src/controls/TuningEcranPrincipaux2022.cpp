/*
 * Gives the main window's banner its look: toolbar colours, side strips, white rounded text
 * buttons and a panel that drags the window. The window supplies the active state and the banner
 * colour, and calls the strip painting from its own Paint. The button and the panel paint
 * themselves from the colours they hold.
 */
#include "TuningEcranPrincipaux2022.h"

#include "controls/Fiche.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/UtilitairesControles.h"

void AppliquerLookBarre2022(TKVToolBar* ABarre, bool AActive) {
  ABarre->SetCouleurFondBoutons(CouleursNeutres[8]);
  ABarre->SetCouleurTexteBoutons(AActive ? clWhite : CCouleurTexteBarreInactive2022);
}

void PeindreBordsBarre2022(TKVCustomForm* AFenetre, TKVToolBar* ABarre) {
  // Qt's mapTo needs the window to be an ancestor of the toolbar, hence the last test before the
  // coordinates are converted.
  if (AFenetre->GetBorderStyle() == TFormBorderStyle::bsNone || !ABarre->HandleAllocated() ||
      !AFenetre->isAncestorOf(ABarre))
    return;
  constexpr int32_t CLargeurBande = 2;
  const QPoint LOrigine = ABarre->mapTo(AFenetre, QPoint(0, 0));
  const int32_t x = LOrigine.x();
  const int32_t LHaut = LOrigine.y();
  const int32_t LBas = LHaut + ABarre->GetHeight();
  const int32_t w = AFenetre->GetWidth();
  TCanvas& C = AFenetre->Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(ABarre->GetColor());
  // For a toolbar at x = 2, top 24 and height 29, this fills x from 0 to 2 and y from 24 to 53.
  C.FillRect(TRect(x - CLargeurBande, LHaut, x, LBas));
  C.FillRect(TRect(w - CLargeurBande, LHaut, w, LBas));
}

// ---------------------------------------------------------------------------

TBoutonSansImageEcranPrincipaux::TBoutonSansImageEcranPrincipaux(TComponent* AOwner, StringView ACaption,
                                                                 TColor ACouleur, TColor ACouleurTexteActif,
                                                                 TColor ACouleurTexteNormal)
    : TKVFlatBoutonImage(AOwner),
      FCaptionInitiale(ACaption),
      FCouleurTexteActif(ACouleurTexteActif),
      FCouleurTexteNormal(ACouleurTexteNormal) {
  // The caption is just stored at this stage; SetParent applies it once the font is set.
  SetColor(ACouleur);
  SetTabStop(false);
  SetDrawButtonFace(true);
  SetFaceStyle(fsRounded);
  SetCaptionLayout(ftlRight);
  SetCaptionLineCount(1);
}

void TBoutonSansImageEcranPrincipaux::SetParent(TWinControl* AParent) {
  TKVFlatBoutonImage::SetParent(AParent);
  // Without a parent there is no height to derive the button's from.
  if (AParent == nullptr) return;
  Font().SetName(u"Tahoma");
  Font().SetSize(9);
  Font().SetStyle({fsBold});
  PoliceModifiee();
  HandleNeeded();
  SetCaption(FCaptionInitiale);
  // Autosizing is on just long enough to fit the width to the caption in the final font. It is off
  // again before the height is set, so a parent 24 high gives a button 20 high.
  SetAutosize(true);
  AdjustSize();
  SetAutosize(false);
  SetHeight(AParent->GetHeight() - 4);
}

TColor TBoutonSansImageEcranPrincipaux::CouleurTexte() const {
  return EstPresse() || EstSurvole() || EstEnfonce() ? FCouleurTexteActif : FCouleurTexteNormal;
}

void TBoutonSansImageEcranPrincipaux::Paint() {
  TCanvas& C = Canvas();
  const TRect R = GetClientRect();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetColor());
  // Fills the whole rectangle first, so the banner colour shows in the corners outside the rounded
  // face.
  C.FillRect(R);
  C.Brush().SetColor(clWhite);
  C.Pen().SetColor(clWhite);
  DessinerRectArrondiGdiPlus(C, R, 255, 14);
  C.Brush().SetStyle(bsClear);
  C.Font().Assign(Font());
  C.Font().SetColor(CouleurTexte());
  DessinerTexteAligne(C, R, GetCaption(), taCenter, {}, clNone);
}

// ---------------------------------------------------------------------------

TBorderPanel::TBorderPanel(TWinControl* AFenetre) : TKVSkinPanel(AFenetre), FFenetre(AFenetre) {
  SetHeight(24);
  SetAlign(alTop);
  SetParent(AFenetre);
}

void TBorderPanel::Paint() {
  // While no colour has been set, the panel keeps the inherited skin painting.
  if (Couleur == clNone) {
    TKVSkinPanel::Paint();
    return;
  }
  Canvas().Brush().SetStyle(bsSolid);
  Canvas().Brush().SetColor(Couleur);
  Canvas().FillRect(GetClientRect());
}

void TBorderPanel::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVSkinPanel::MouseDown(AButton, AShift, X, Y);
  if (AButton == mbLeft) DeplacerParSouris(FFenetre, AButton);
}
