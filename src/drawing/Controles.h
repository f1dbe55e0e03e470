// Our controls over Qt Widgets: what the code expects of the VCL's
// components and controls, written once.
//
// - TComponent: owner and owned components (an owner frees what it owns), a
//   name, the component state, and the interfaces a component answers without
//   counting (ChercherInterface; InterfaceDe<I>(component) queries it).
// - TControl is a QWidget and a TComponent. Its properties are GetX/SetX and its
//   events std::function members. It keeps the VCL's meanings: Enabled and
//   Visible are the control's own flags (Qt's effective state follows the
//   parents), bounds are the parent's client coordinates, a control paints with
//   its canvas (Paint, bound to a QPainter during the paint event), Color and
//   Font follow the parent's while ParentColor / ParentFont hold.
// - TWinControl has child controls (Controls, in insertion order) and aligns
//   them the VCL's way (Align with margins, Padding, anchors); it is
//   "windowed": CreateWnd runs once, when the control is first shown or a
//   handle is asked for, RecreateWnd runs it again.
// - Resizes: Resize() after each change of size and once when the window is
//   created (CreateWnd); the post-resize notification
//   (frames, panels) comes through a 1 ms single-shot timer restarted by each
//   resize (DemarrerMinuteriePostResize), so a burst gives one notification.
// - No Q_OBJECT: controls override Qt's event handlers and need no moc.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "base/SetOf.h"
#include "base/TypesGraphiques.h"
#include "drawing/Bulle.h"
#include "drawing/Graphiques.h"

class QTimer;
class QScrollBar;
class TWinControl;
class TControl;
class TComponent;

enum class TComponentStateItem : uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using enum TComponentStateItem;
ORVIK_BORNES_ENSEMBLE(TComponentStateItem, TComponentStateItem::csLoading, TComponentStateItem::csDesignInstance)
using TComponentState = TypeSetOf<TComponentStateItem>;

using TNotifyEvent = std::function<void(TComponent* ASender)>;

// The hint record a control hands its OnHint, and the application's hint
// handler (OnShowHint), before its hint shows: the text, which the handler may
// change (empty: no hint), the mouse position in the control, the hint
// window's parameters and the window class that shows it (nil: Qt's tool tip).
// Controls fill it in DonnerBulle, which the hint window asks.
struct THintInfo {
  String HintStr;
  TPoint CursorPos;
  TypeParametresBulle Parametres;
  THintWindowClass HintWindowClass = nullptr;
};
using TOnHint = std::function<void(THintInfo& AMsg)>;

class TComponent {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* GetOwner() const { return FOwner; }
  const String& GetName() const { return FNom; }
  virtual void SetName(StringView ANom) { FNom = ANom; }
  TComponentState GetComponentState() const { return FEtat; }
  // For the program's own steps (loading, destroying) and tests (designing).
  void InclureEtat(TComponentStateItem AEtat) { FEtat.Include(AEtat); }
  void ExclureEtat(TComponentStateItem AEtat) { FEtat.Exclude(AEtat); }
  int32_t ComponentCount() const { return static_cast<int32_t>(FComposants.size()); }
  TComponent* Components(int32_t AIndex) const { return FComposants.at(static_cast<size_t>(AIndex)); }
  // An interface the component answers, not counted (the VCL's components
  // answer interfaces without reference counting). Default: none.
  virtual bool ChercherInterface(const TGUID& AIID, void** AObjet);
  virtual String ClassName() const;
  // Runs once construction is complete (Creer<T> calls it): the VCL's
  // AfterConstruction, where virtual calls reach the whole class.
  virtual void AfterConstruction() {}

 protected:
  // The destructor of a derived class that needs its own parts during the
  // freeing of what it owns calls this first.
  void LibererComposantsPossedes();

 private:
  TComponent* FOwner;
  String FNom;
  TComponentState FEtat;
  std::vector<TComponent*> FComposants;
};

// Makes a component and completes its construction: the VCL's
// constructor. With an initialiser, it runs between the two (as loading a form
// sets properties and events before the component is complete).
template <class T, class... A>
T* Creer(A&&... AArgs) {
  T* LComposant = new T(std::forward<A>(AArgs)...);
  LComposant->AfterConstruction();
  return LComposant;
}
template <class T, class F, class... A>
T* CreerAvec(F&& AInitialiser, A&&... AArgs) {
  T* LComposant = new T(std::forward<A>(AArgs)...);
  AInitialiser(*LComposant);
  LComposant->AfterConstruction();
  return LComposant;
}

// The interface I of a component, or nil (not counted by the component).
template <class I>
TRef<I> InterfaceDe(TComponent* AComposant) {
  void* LObjet = nullptr;
  if (AComposant != nullptr && AComposant->ChercherInterface(I::IID, &LObjet))
    return TRef<I>::Attacher(static_cast<I*>(LObjet));
  return nullptr;
}
// The same, raising EIntfCastError when the component lacks it.
template <class I>
TRef<I> InterfaceComme(TComponent* AComposant) {
  TRef<I> r = InterfaceDe<I>(AComposant);
  if (!r && AComposant != nullptr) ErreurConversionInterface(I::NomInterface);
  return r;
}

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;
enum class TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using enum TAnchorKind;
ORVIK_BORNES_ENSEMBLE(TAnchorKind, TAnchorKind::akLeft, TAnchorKind::akBottom)
using TAnchors = TypeSetOf<TAnchorKind>;
enum class TStyleElement : uint8_t { seFont, seClient, seBorder };
using enum TStyleElement;
ORVIK_BORNES_ENSEMBLE(TStyleElement, TStyleElement::seFont, TStyleElement::seBorder)
using TStyleElements = TypeSetOf<TStyleElement>;
enum class TControlStyleItem : uint8_t {
  csAcceptsControls,
  csOpaque,
  csParentBackground,
  csClickEvents,
  csDoubleClicks
};
ORVIK_BORNES_ENSEMBLE(TControlStyleItem, TControlStyleItem::csAcceptsControls, TControlStyleItem::csDoubleClicks)
using TControlStyle = TypeSetOf<TControlStyleItem>;
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;
enum class TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
ORVIK_BORNES_ENSEMBLE(TShiftStateItem, TShiftStateItem::ssShift, TShiftStateItem::ssDouble)
using TShiftState = TypeSetOf<TShiftStateItem>;

using TMouseEvent =
    std::function<void(TComponent* ASender, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TComponent* ASender, TShiftState AShift, int32_t X, int32_t Y)>;

// Margins of a control (AlignWithMargins) or padding of a container.
struct TMargins {
  int32_t Left = 3, Top = 3, Right = 3, Bottom = 3;
  friend bool operator==(const TMargins&, const TMargins&) = default;
};

class TControl : public QWidget, public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* GetParent() const;
  virtual void SetParent(TWinControl* AParent);

  int32_t GetLeft() const { return x(); }
  int32_t GetTop() const { return y(); }
  int32_t GetWidth() const { return width(); }
  int32_t GetHeight() const { return height(); }
  void SetLeft(int32_t AValeur) { SetBounds(AValeur, GetTop(), GetWidth(), GetHeight()); }
  void SetTop(int32_t AValeur) { SetBounds(GetLeft(), AValeur, GetWidth(), GetHeight()); }
  void SetWidth(int32_t AValeur) { SetBounds(GetLeft(), GetTop(), AValeur, GetHeight()); }
  void SetHeight(int32_t AValeur) { SetBounds(GetLeft(), GetTop(), GetWidth(), AValeur); }
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  TRect GetBoundsRect() const { return TRect(GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight()); }
  // The size last given explicitly (not by an alignment).
  int32_t GetExplicitWidth() const { return FLargeurExplicite; }
  int32_t GetExplicitHeight() const { return FHauteurExplicite; }
  virtual TRect GetClientRect() const { return TRect(0, 0, GetWidth(), GetHeight()); }
  int32_t GetClientWidth() const { return GetClientRect().Width(); }
  int32_t GetClientHeight() const { return GetClientRect().Height(); }
  void SetClientWidth(int32_t AValeur) { SetWidth(GetWidth() - GetClientWidth() + AValeur); }
  void SetClientHeight(int32_t AValeur) { SetHeight(GetHeight() - GetClientHeight() + AValeur); }
  // The rectangle in screen coordinates.
  TRect RectEcran() const;

  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign AAlign);
  bool GetAlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValeur);
  const TMargins& GetMargins() const { return FMarges; }
  void SetMargins(const TMargins& AMarges);
  TAnchors GetAnchors() const { return FAncres; }
  void SetAnchors(TAnchors AAncres) { FAncres = AAncres; }

  bool GetEnabled() const { return FActif; }
  virtual void SetEnabled(bool AActif);
  bool GetVisible() const { return FVisible; }
  virtual void SetVisible(bool AVisible);
  // Visible and every parent visible.
  bool GetShowing() const { return isVisible(); }

  TColor GetColor() const;
  void SetColor(TColor ACouleur);
  // A colour read again at every use (the skin background, a role of the
  // colour set), so that the control paints with the current theme and colour
  // set after a dark-mode switch or a colour-set change; SetColor ends it.
  void SetCouleurDynamique(std::function<TColor()> ACouleur);
  bool GetCouleurDynamique() const { return static_cast<bool>(FCouleurDynamique); }
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool AValeur);
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  // To call after changing Font() (ParentFont goes off, the control repaints).
  virtual void PoliceModifiee();
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool AValeur);
  const String& GetHint() const { return FBulle; }
  void SetHint(StringView ABulle) { FBulle = ABulle; }
  bool GetShowHint() const { return FMontrerBulle; }
  void SetShowHint(bool AValeur) { FMontrerBulle = AValeur; }
  TControlStyle GetControlStyle() const { return FStyleControle; }
  void SetControlStyle(TControlStyle AStyle) { FStyleControle = AStyle; }
  // The DPI of the control's coordinates, which are Qt's device-independent
  // pixels (PPILogique: Qt multiplies them by the device pixel ratio), and the
  // one it was designed for.
  virtual int32_t GetCurrentPPI() const;
  int32_t GetDesignPPI() const { return FPPIConception; }
  void SetDesignPPI(int32_t APPI) { FPPIConception = APPI; }
  // The VCL's change of scale: bounds and font by M / D, then the children.
  virtual void ChangeScale(int32_t M, int32_t D);

  void Invalidate() { update(); }
  virtual void Repaint() { repaint(); }
  // The control's canvas: bound to a painter during Paint only.
  TCanvas& Canvas() { return *FCanvas; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  String ClassName() const override;

 protected:
  // Painting: EffacerFond (the background erase) then Paint, on the canvas.
  virtual void EffacerFond(TCanvas& ACanvas);
  virtual void Paint();
  virtual void Resize();
  virtual void SourisEntree();
  virtual void SourisSortie();
  virtual void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState AShift, int32_t X, int32_t Y);
  virtual void Click();
  virtual void DblClick();
  // After a change of parent (the VCL's re-parenting done).
  virtual void ParentChange() {}
  // The visible state changed (shown or hidden on screen).
  virtual void VisibiliteChangee() {}
  virtual void ParentColorChanged();
  virtual void ParentFontChanged();
  // The control's own colour, font or enabled state changed.
  virtual void ApparenceChangee() {}
  // The hint at a position, with its colour and delays; false for none. The
  // hint is shown as plain text unless our code marked it HTML (Bulle.h).
  virtual bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres);

  // The post-resize timer: restarted by each call, ending in DoPostResize.
  void DemarrerMinuteriePostResize();
  bool MinuteriePostResizeEnAttente() const;
  // Stops a pending timer and notifies at once (when becoming visible).
  void ArreterMinuteriePostResize(bool ANotifier);
  virtual void DoPostResize() {}

  void paintEvent(QPaintEvent* AEvenement) override;
  void resizeEvent(QResizeEvent* AEvenement) override;
  void enterEvent(QEnterEvent* AEvenement) override;
  void leaveEvent(QEvent* AEvenement) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void showEvent(QShowEvent* AEvenement) override;
  void hideEvent(QHideEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;

 private:
  void DemanderAlignementParent();
  void TraiterRedimensionnement();

  TSize FTailleTraitee;
  int32_t FLargeurExplicite = 0;
  int32_t FHauteurExplicite = 0;
  TAlign FAlign = alNone;
  bool FAlignWithMargins = false;
  TMargins FMarges;
  TAnchors FAncres{akLeft, akTop};
  bool FActif = true;
  bool FVisible = true;
  TColor FCouleur = clBtnFace;
  std::function<TColor()> FCouleurDynamique;
  bool FParentColor = false;
  TFont FFont;
  bool FParentFont = true;
  String FBulle;
  bool FMontrerBulle = false;
  TControlStyle FStyleControle;
  int32_t FPPIConception = 96;
  std::unique_ptr<TCanvas> FCanvas;
  QTimer* FMinuteriePostResize = nullptr;
  bool FSourisDedans = false;
  bool FClicEnCours = false;
  friend class TWinControl;
};

// A control without children of its own (the VCL's graphic control).
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int32_t ControlCount() const;
  TControl* Controls(int32_t AIndex) const;
  std::vector<TControl*> ListeControles() const;

  const TMargins& GetPadding() const { return FPadding; }
  void SetPadding(const TMargins& APadding);
  bool GetDoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool AValeur) { FDoubleBuffered = AValeur; }
  bool GetParentDoubleBuffered() const { return FParentDoubleBuffered; }
  void SetParentDoubleBuffered(bool AValeur) { FParentDoubleBuffered = AValeur; }
  bool GetParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool AValeur) { FParentBackground = AValeur; }
  TStyleElements GetStyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements AElements) { FStyleElements = AElements; }

  // The window: made on first show or when asked for.
  bool HandleAllocated() const { return FFenetreCreee; }
  void HandleNeeded();
  void RecreateWnd();
  int32_t NombreCreationsFenetre() const { return FCreationsFenetre; }

  // Aligns the children now (also done after resizes and child changes).
  void Realign();
  void DisableAlign() { ++FAlignementsSuspendus; }
  void EnableAlign();
  int32_t NombreAlignements() const { return FNombreAlignements; }
  void ChangeScale(int32_t M, int32_t D) override;

 protected:
  // The window is made (once, and again by RecreateWnd).
  virtual void CreateWnd();
  // The rectangle the aligned children share (client rectangle minus padding).
  virtual TRect RectAlignement() const;
  virtual void AlignControls(TRect& ARect);
  void EffacerFond(TCanvas& ACanvas) override;
  void Resize() override;
  void showEvent(QShowEvent* AEvenement) override;
  void childEvent(QChildEvent* AEvenement) override;

 private:
  friend class TControl;
  void AppliquerAncres(TSize AAncienne);
  bool PlacementParAlignement() const { return FAlignementEnCours; }

  TMargins FPadding{0, 0, 0, 0};
  bool FDoubleBuffered = false;
  bool FParentDoubleBuffered = true;
  bool FParentBackground = true;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  bool FFenetreCreee = false;
  int32_t FCreationsFenetre = 0;
  int32_t FAlignementsSuspendus = 0;
  bool FAlignementDemande = false;
  bool FAlignementEnCours = false;
  int32_t FNombreAlignements = 0;
  TSize FTailleClientPrecedente;
};

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
using enum TScrollBarKind;
// Win32's scroll codes.
inline constexpr int32_t SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                         SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

class TScrollingWinControl;

// One scroll bar of a scrolling control: the content's extent (Range), the
// offset shown (Position), whether the bar shows.
class TControlScrollBar {
 public:
  TControlScrollBar(TScrollingWinControl& AControle, TScrollBarKind AKind) : FControle(AControle), FKind(AKind) {}
  int32_t GetRange() const { return FRange; }
  void SetRange(int32_t ARange);
  int32_t GetPosition() const { return FPosition; }
  void SetPosition(int32_t APosition);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AVisible);
  int32_t GetIncrement() const { return FIncrement; }
  void SetIncrement(int32_t AIncrement) { FIncrement = AIncrement; }
  TScrollBarKind GetKind() const { return FKind; }
  // The largest position: range minus the visible extent.
  int32_t PositionMax() const;

 private:
  TScrollingWinControl& FControle;
  TScrollBarKind FKind;
  int32_t FRange = 0;
  int32_t FPosition = 0;
  bool FVisible = false;
  int32_t FIncrement = 8;
};

// A windowed control whose content scrolls: the children move by the
// positions; the bars, when visible, take the right and bottom edges of the
// client rectangle.
class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  TControlScrollBar& HorzScrollBar() { return FHorz; }
  TControlScrollBar& VertScrollBar() { return FVert; }
  TRect GetClientRect() const override;
  // Moves the children by the change of position and shows it.
  void ScrollBy(int32_t ADx, int32_t ADy);
  // The thickness of a bar.
  static int32_t EpaisseurBarre();

 protected:
  friend class TControlScrollBar;
  // Scroll bars changed (range, position or visibility): bars placed, children moved.
  virtual void MettreAJourBarres();
  // A scroll request from a bar: the code, the position asked (changeable).
  virtual void DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition);
  void resizeEvent(QResizeEvent* AEvenement) override;

 private:
  QScrollBar* Barre(TScrollBarKind AKind);
  TControlScrollBar FHorz;
  TControlScrollBar FVert;
  QScrollBar* FBarreHorz = nullptr;
  QScrollBar* FBarreVert = nullptr;
  int32_t FPositionAppliqueeX = 0;
  int32_t FPositionAppliqueeY = 0;
  bool FMiseAJour = false;
};
