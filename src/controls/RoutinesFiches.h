// Routines the forms and dialogs lean on: the form that should own a new
// dialog, focusing a control safely, scrolling a control into view, the size a
// container needs for its children, stacking aligned controls in a given
// order, the tests the developer tools make on controls (class path, real
// visibility, inconsistent window state, clipping by the parent), the width of
// a text in a font, and checking a box without running its click handler.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Interfaces.h"
#include "drawing/Controles.h"

class TKVCustomForm;
class TKVCustomCheckBox;
class TKVRadioButton;
class TFont;

// A container whose usable area differs from its client area (the group box):
// layout routines treat this rectangle as its client area.
struct IClientRectAtypique : IInterface {
  ORVIK_INTERFACE(IClientRectAtypique, IInterface, "{372238FB-8C02-49E3-AA96-402153D4F1B9}")
  virtual TRect GetClientRectAtypique() = 0;
};

// The form that should own a new dialog: the topmost visible modal form shown
// over the main form (not AExclue), else the main form; without a main form,
// the active form when it is modal and visible (not AExclue); else nil.
TKVCustomForm* FicheActiveUtilisable(TKVCustomForm* AExclue);
// Focuses the control when it is shown, enabled and not being destroyed; a
// refusal from Qt is ignored. Whether the control has the focus afterwards.
bool DonnerFocusSiPossible(TWinControl* AControle);
// Scrolls each scrolling parent (walking up while visible) so that the control shows.
void RendreVisibleDansDefilement(TControl* AControle);
// The size a container needs for its visible children (their own needs with ARecursif).
TSize CalculerTailleMinimale(TWinControl* AConteneur, bool ARecursif);
// The same plus the control's margins (AlignWithMargins) and padding.
TSize TailleMinimaleAvecMarges(TControl* AControle, bool ARecursif);
// Stacks the controls (positions 0 to AHigh) in array order along their common
// alignment (top, bottom, left or right) and renumbers their tab order; the
// coordinate reached, 0 when they do not share one parent and one such alignment.
int32_t AlignerControlesSelonOrdre(const std::vector<TControl*>& AControles, int32_t AHigh);

// "TKVSkinForm > TKVCustomForm": the object's class and its ancestors up to,
// not including, the class named AAncetre (to the root when none is so named).
String CheminClasses(const TComponent* AObjet, StringView AAncetre);
// The window exists and shows on screen (for a windowless control, its parent's).
bool EstReellementVisible(TControl* AControle);
// The window's enabled state (not for forms) or visibility differs from the control's own.
bool EtatFenetreIncoherent(TControl* AControle);
// The client rectangle in screen coordinates, extended to the ranges of the
// visible bars of a scrolling control; false (and empty) when not shown.
bool RectangleVisibleEcran(TControl* AControle, TRect& ARect);
// Shown, and not wholly within its parent's visible rectangle.
bool EstTronqueParParent(TControl* AControle);
// The bounds in screen coordinates.
TRect RectangleEcranControle(TControl* AControle);

// The DPI a control's lengths of 96 DPI are scaled by: the DPI of its
// coordinates (GetCurrentPPI), without the part that Qt's own scaling (the
// device pixel ratio) already gives them.
int32_t PPIGeometrie(const TControl* AControle);

// The width in pixels of a text drawn in a font.
int32_t LargeurTexteSelonPolice(const TFont& APolice, StringView ATexte);

// Checks without running OnClick.
void CocherSansClic(TKVRadioButton* ABouton, bool AValeur);
void CocherSansClic(TKVCustomCheckBox* ACase, bool AValeur);
// Checked, not grayed.
bool EstCoche(const TKVCustomCheckBox* ACase);

// C++ keeps no chain of class names: the chain CheminClasses walks is a table
// of each class's parent, which holds the library's controls and forms.
String ParenteClasse(StringView AClasse);
