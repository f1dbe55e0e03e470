// The drag image of lists, trees and screens: a title block (what is dragged)
// over a feedback block with an icon and a text saying what a drop here would
// do ("Insérer au rang", "Déplacement" …). The host that starts a drag makes
// one object, tells it while the mouse moves which action applies and whether
// the drop is accepted, and shows the image it builds (as a QDrag's pixmap or
// a window of its own) with the cursor it chooses.
//
// The feedback code sums up the action, where the target is (the dragged
// control itself, another control, none) and the host's verdict:
//
//   code  text                                          icon     cursor
//    0    none                                          none     crDrag
//    1    Supprimer la sélection                        U+F00D   42
//    2    Déplacement                                   U+F0EC   40
//    3    Ce déplacement ne peut pas être effectué      U+E945   38
//    4    Insérer au rang                               U+E9EA   39
//    5    L'insertion à ce rang n'est pas possible      U+E945   38
//    6    Changer de rang / Déplacer en-dessous /
//         Déplacer au-dessus (by the drop line)         U+F074   41
//    7    Ce rang est réservé                           U+E945   38
//    8    Déposer dedans                                U+F090   31
//    9    Impossible d'ajouter ici                      none     38
//   10    Retirer                                       U+F08B   42
//   11    Impossible de retirer                         U+E945   38
//
// The picture is built at the screen's device pixel ratio with a transparent
// background. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"
#include "controls/Curseurs.h"

class TBitmap;
class TComponent;
class TCustomImageList;
class TDictionnaireExtensions;

enum class TDragAction : uint8_t {
  dlaSuppression,
  dlaChangerPosition,
  dlaDeplacement,
  dlaInsererDedans,
  dlaExtraire,
  dlaAucun
};
using enum TDragAction;

class TDragControlOrvik {
 public:
  enum class TDropLinePosition : uint8_t { dlpNone, dlpBottom, dlpTop, dlpInside };
  using enum TDropLinePosition;
  enum class TypePositionCible : uint8_t { pcSurOrigine, pcAilleurs, pcNullePart };

  // The drag of a control with its default action.
  TDragControlOrvik(QWidget* AControle, TDragAction AActionParDefaut);
  ~TDragControlOrvik();
  TDragControlOrvik(const TDragControlOrvik&) = delete;
  TDragControlOrvik& operator=(const TDragControlOrvik&) = delete;

  // What the host sets while the mouse moves.
  String Hint;   // the feedback text imposed (empty: the code's)
  String Title;  // the title block's text (empty: no picture)
  TRect OverlayRect;
  TDropLinePosition OverlayLine = dlpNone;
  int32_t DefaultWidth = 240;  // at 96 DPI
  int32_t FontSize = 8;
  bool GetAcceptDrag() const { return FAcceptDrag; }
  void SetAcceptDrag(bool AValeur) { FAcceptDrag = AValeur; }
  TDragAction GetLookDragAction() const { return FDragAction; }
  void SetLookDragAction(TDragAction AAction) { FDragAction = AAction; }
  TDragAction DefaultAction() const { return FDefaultAction; }
  // The host's own icon (kept until the next reset).
  void SetIconePerso(const TypeInfoChar& AIcone);
  const TypeInfoChar& Icone() const { return FIcone; }
  TDictionnaireExtensions& DicoExtensions() { return *FDicoExtensions; }
  std::function<void(TDragControlOrvik* ASender)> OnNotifyTargetChange;

  // Saves the title and width the first time, then resets; Restore puts them back, then resets.
  void Backup();
  void Restore();
  void HintParDefaut() { Hint.clear(); }
  // Where the target is, from the control the image was last built for.
  TypePositionCible Position() const;
  bool OnOrigin() const { return Position() == TypePositionCible::pcSurOrigine; }
  bool NoWhere() const { return Position() == TypePositionCible::pcNullePart; }
  bool SomeWhereElse() const { return Position() == TypePositionCible::pcAilleurs; }

  // The feedback code now (0 to 11), its default text, icon and cursor.
  int32_t CodeRetour() const;
  static int32_t CodeRetourPour(TDragAction AAction, TypePositionCible APosition, bool AAccepte);
  String TexteParDefaut(int32_t ACode) const;
  static TypeInfoChar IconePour(int32_t ACode);
  static TCursor CurseurPour(int32_t ACode);

  // Rebuilds the picture for a target (nothing while Title is empty).
  void RecreateImgDrag(QWidget* ASender);
  // The mouse is over a new target (nil: none): backup or restore, rebuild, notify.
  void ChangerCible(QWidget* ACible);
  // The cursor to show now: the code's when drag pictures are not available, else the default one.
  TCursor Curseur() const;
  // The picture (nil before the first one) and the cursor's place in it.
  const TBitmap* Image() const { return FImage.get(); }
  TPoint PointChaud() const { return FPointChaud; }
  QWidget* Cible() const { return FCible.data(); }

 private:
  void Reinitialiser();

  QPointer<QWidget> FControle;
  QPointer<QWidget> FCible;
  bool FCibleNulle = false;
  TDragAction FDefaultAction;
  TDragAction FDragAction = dlaAucun;
  bool FAcceptDrag = false;
  TypeInfoChar FIcone;
  bool FCustomImg = false;
  bool FBkp = false;
  int32_t FBkpDefaultWidth = 0;
  String FBkpTitle;
  std::unique_ptr<TDictionnaireExtensions> FDicoExtensions;
  std::unique_ptr<TBitmap> FImage;
  TPoint FPointChaud;
};

// An image list holding one 1 × 1 white picture (the grid's drags that show no picture).
TCustomImageList* CreerListeImagesDragVide(TComponent* AProprietaire);
