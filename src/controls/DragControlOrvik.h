// The drag image of lists, trees and screens: a title block (what is dragged)
// over a feedback block with an icon and a text saying what a drop here would
// do ("Insérer au rang", "Déplacement" …). The host that starts a drag makes
// one object (CreateDrag), tells it while the mouse moves which action applies
// and whether the drop is accepted, and the object rebuilds the picture.
//
// TDragControlObjectEx is the drag as our layer runs it: while the object
// lives, the picture its drag image list names follows the mouse beside the
// cursor in a window of its own that takes no input, and the cursor is the
// one the object answers. Where drag pictures are not available (the
// restrictions record), no picture shows and the cursor carries the feedback.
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

#include "controls/ListeActions.h"

class TBitmap;
class TComponent;
class TDictionnaireExtensions;
class TFenetreImageDrag;

// The list that holds the picture of a drag: which of its pictures follows the
// mouse, and where the cursor's point lies in it.
class TDragImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
  // The picture that follows the mouse (nil: none).
  TBitmap* DragImage() const { return Image(FIndexDrag); }
  // The cursor's point, in the picture's coordinates (negative: left of and above it).
  TPoint DragHotspot() const { return FPointChaud; }
  // Told when the drag picture or its point changes.
  std::function<void()> OnDragImageChange;

 private:
  friend bool ImageList_SetDragCursorImage(TDragImageList* AListe, int32_t AIndex, int32_t dxHotspot,
                                           int32_t dyHotspot);
  int32_t FIndexDrag = -1;
  TPoint FPointChaud;
};

// Makes the list's picture AIndex the one that follows the mouse, the cursor
// at (dxHotspot, dyHotspot) of it; false when the list has no such picture.
bool ImageList_SetDragCursorImage(TDragImageList* AListe, int32_t AIndex, int32_t dxHotspot, int32_t dyHotspot);

// A drag of a control: shows its list's picture beside the cursor while it lives.
class TDragControlObjectEx {
 public:
  explicit TDragControlObjectEx(QWidget* AControle);
  virtual ~TDragControlObjectEx();
  TDragControlObjectEx(const TDragControlObjectEx&) = delete;
  TDragControlObjectEx& operator=(const TDragControlObjectEx&) = delete;

  QWidget* Control() const { return FControle.data(); }
  // Off, the picture shows only while the mouse is over the dragged control.
  bool AlwaysShowDragImages = false;
  // The list of the drag picture (nil: none).
  virtual TDragImageList* GetDragImages() { return nullptr; }
  // The cursor for the host's verdict with the mouse at a point of the screen
  // (ours: the dragged control's DragCursor accepted, crNoDrop refused).
  virtual TCursor GetDragCursor(bool AAccepte, int32_t X, int32_t Y);
  // Shows the picture at the mouse (again: after a change) and sets the cursor for the verdict.
  void ShowDragImage(bool AAccepte);
  void HideDragImage();
  // The picture's window while it shows, else nil.
  QWidget* FenetreImage() const;
  // Between ShowDragImage and HideDragImage.
  bool DragImageShown() const { return FSuivi != nullptr; }

 private:
  friend class TSuiviSourisDrag;
  void SuivreSouris(QPoint APointEcran);
  void PoserCurseur(TCursor ACurseur);

  QPointer<QWidget> FControle;
  bool FAccepte = false;
  QPoint FPointSouris;  // where the mouse was last seen
  std::unique_ptr<TFenetreImageDrag> FFenetre;
  std::unique_ptr<QObject> FSuivi;
  bool FCurseurPose = false;
};

enum class TDragAction : uint8_t {
  dlaSuppression,
  dlaChangerPosition,
  dlaDeplacement,
  dlaInsererDedans,
  dlaExtraire,
  dlaAucun
};
using enum TDragAction;

class TDragControlOrvik : public TDragControlObjectEx {
 public:
  enum class TDropLinePosition : uint8_t { dlpNone, dlpBottom, dlpTop, dlpInside };
  using enum TDropLinePosition;
  enum class TypePositionCible : uint8_t { pcSurOrigine, pcAilleurs, pcNullePart };

  // The drag of a control with its default action, its picture not shown
  // (the hosts that only compute feedback).
  TDragControlOrvik(QWidget* AControle, TDragAction AActionParDefaut);
  ~TDragControlOrvik() override;
  // The drag a host starts: the picture shows beside the cursor, over any control.
  static std::unique_ptr<TDragControlOrvik> CreateDrag(QWidget* AControl, TDragAction ADefaultAction);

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
  // The cursor to show: the code's when drag pictures are not available, else the default one.
  TCursor GetDragCursor(bool AAccepte, int32_t X, int32_t Y) override;
  // The list holding the picture (none before the first title).
  TDragImageList* GetDragImages() override { return FOpaqueDragImgList.get(); }
  QWidget* Cible() const { return FCible.data(); }

 private:
  void Reinitialiser();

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
  std::unique_ptr<TDragImageList> FOpaqueDragImgList;
};

// A drag image list holding one 1 × 1 white picture, its point at (0, −1)
// (the drags that show no picture).
TDragImageList* CreerListeImagesDragVide(TComponent* AProprietaire);
