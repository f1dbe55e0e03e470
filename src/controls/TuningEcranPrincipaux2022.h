// The 2022 look of the console's main window: a coloured banner made of a
// border panel that drags the window and holds the main toolbar and a row of
// text buttons; the toolbar's colours follow the window's active state; the
// text buttons have a white rounded face; the banner colour runs on into the
// window's side borders beside the toolbar.
//
// The window frame itself is the window manager's: the side borders painted
// here are the form's own border ring (its BorderWidth), which the main window
// paints in its Paint and repaints when its active state changes.
#pragma once

#include <cstdint>

#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "controls/SkinPanel.h"
#include "controls/ToolBar.h"

// The toolbar's button colours: neutral grey 8 behind, white text while the window is active, grey otherwise.
void AppliquerLookBarre2022(TKVToolBar* ABarre, bool AActive);
inline constexpr TColor CCouleurTexteBarreInactive2022 = 0xC5C5C5;

// From the window's Paint: when the window has a border and the toolbar a
// window, two strips in the toolbar's background colour from the toolbar's top
// to its bottom: the two pixels left of the toolbar, and the window's last two
// columns on the right.
void PeindreBordsBarre2022(TKVCustomForm* AFenetre, TKVToolBar* ABarre);

// A text button of the banner: its caption on a white rounded face, in the
// active text colour while pressed or under the mouse, else the normal one.
// Given a parent, it takes bold Tahoma 9 points, sizes itself to its caption,
// then keeps its width and is as high as the parent less 4 pixels.
class TBoutonSansImageEcranPrincipaux : public TKVFlatBoutonImage {
 public:
  TBoutonSansImageEcranPrincipaux(TComponent* AOwner, StringView ACaption, TColor ACouleur, TColor ACouleurTexteActif,
                                  TColor ACouleurTexteNormal);
  void SetParent(TWinControl* AParent) override;
  // The text colour drawn now.
  TColor CouleurTexte() const;

 protected:
  void Paint() override;

 private:
  String FCaptionInitiale;
  TColor FCouleurTexteActif;
  TColor FCouleurTexteNormal;
};

// The banner's panel: filled with Couleur (the toolbar's background, set by
// the window), 24 pixels high at the window's top; a left press on it moves the window.
class TBorderPanel : public TKVSkinPanel {
 public:
  explicit TBorderPanel(TWinControl* AFenetre);
  TWinControl* Fenetre() const { return FFenetre; }
  TColor Couleur = clNone;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;

 private:
  TWinControl* FFenetre;
};
