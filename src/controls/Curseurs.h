// The screen's cursors by number, and the clipboard's picture.
//
// Cursors: the standard shapes have negative numbers (crDefault 0, crArrow −2,
// crIBeam −4, crHourGlass −11, crHandPoint −21 …); numbers 1 to 42 are the
// program's own slots (25 "CurseurClic" for clickable places, 31 and 38 to 42
// for drag feedback). At start-up ChargerCurseursApplication fills each slot
// from the resource of its name (type "CURSOR": a PNG picture, hot spot at its
// top-left corner); a slot whose resource is absent, or does not decode, keeps
// the default cursor and its number stays reserved. This build ships none of
// the 42 pictures, so every slot gives the default cursor.
//
//   AppliquerCurseur(LZone, CurseurClic);   // the arrow until a picture is supplied
#pragma once

#include <QCursor>
#include <array>
#include <cstdint>
#include <memory>

#include "base/Chaine.h"
#include "base/ObjetInterfacable.h"

class QWidget;
class TGraphic;

using TCursor = int16_t;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                         crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                         crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                         crSizeAll = -22;
// The program's slot of clickable places (flat buttons, links of captions).
inline constexpr TCursor CurseurClic = 25;
inline constexpr int32_t CNombreCurseursApplication = 42;

// The resource name of slot ANumero (1 … 42); empty outside.
StringView NomRessourceCurseur(int32_t ANumero);
// The order in which the slots are loaded: 2, 1, 3 to 14, 17, 15, 16, 18 to 42.
const std::array<int32_t, CNombreCurseursApplication>& OrdreChargementCurseurs();
// Fills the slots from the resources; never raises (a missing or bad picture
// leaves its slot to the default cursor). Answers how many slots got a picture.
int32_t ChargerCurseursApplication();
// The slot's own cursor was loaded.
bool CurseurApplicationCharge(int32_t ANumero);
// The Qt cursor of a number: a standard shape, a loaded slot, else the arrow.
QCursor CurseurQt(TCursor ACurseur);
// Sets the widget's cursor (crDefault unsets it: the parent's shows).
void AppliquerCurseur(QWidget* AWidget, TCursor ACurseur);

// The clipboard's picture (the clipboard goes through QClipboard).
class TKVClipboard : public TClasseNonInstanciable {
 public:
  // The kind of picture to make from the clipboard's image.
  enum class TypeGraphique : uint8_t { tgBitmap, tgPng };
  // Nil when the clipboard holds no image (empty, or text only); otherwise a
  // new picture of the kind asked, owned by the caller.
  static std::unique_ptr<TGraphic> CreateGraphicFromClipboard(TypeGraphique AClasse);
};
