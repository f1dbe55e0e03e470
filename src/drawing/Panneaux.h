// Panels of the platform (panel, splitter, bevel, flow and grid panels) and
// the library's thin layers over them: the 8-pixel splitter with its
// hover-highlighted grip, the 2-pixel line separator, and the skinned flow and
// grid panels (the grid panel can frame its cells).
#pragma once

#include <memory>
#include <vector>

#include "drawing/Controles.h"
#include "drawing/Skin.h"

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;
enum class TBorderStyle : uint8_t { bsNone, bsSingle };

// The panel: bevels, border, a caption it may show.
class TCustomPanel : public TWinControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TBevelCut GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut AValeur);
  TBevelCut GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut AValeur);
  int32_t GetBevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t AValeur);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValeur);
  int32_t GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t AValeur);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  virtual const String& GetCaption() const { return FCaption; }
  virtual void SetCaption(StringView ACaption);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  TVerticalAlignment GetVerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);
  bool FullRepaint = true;
  bool Locked = false;

 protected:
  // The bevels and border take this much on each side.
  int32_t LargeurBordure() const;
  TRect RectAlignement() const override;
  void Paint() override;
  // The panel's own caption drawing (the VCL panel's).
  virtual void DessinerCaptionPanneau();

 private:
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int32_t FBevelWidth = 1;
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  int32_t FBorderWidth = 0;
  bool FShowCaption = true;
  String FCaption;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};

enum class TResizeStyle : uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
using enum TResizeStyle;

// The splitter: moving it resizes the control it is aligned against.
class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* AOwner);
  TResizeStyle ResizeStyle = rsPattern;
  int32_t MinSize = 30;
  // The control the splitter resizes (the one aligned the same way just before it).
  TControl* ControleRedimensionne() const;
  // Moves the splitter by a distance (what a drag does).
  void Deplacer(int32_t ADelta);
  bool CurseurDeSeparation(bool& AHorizontal) const;

 protected:
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void Resize() override;
  virtual void ApresAlignement();

 private:
  bool FGlisse = false;
  int32_t FOrigine = 0;
};

enum class TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle : uint8_t { bsLowered, bsRaised };

// The bevel: a box, a frame or a line in the 3D colours.
class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape GetShape() const { return FShape; }
  void SetShape(TBevelShape AShape);
  TBevelStyle GetStyle() const { return FStyle; }
  void SetStyle(TBevelStyle AStyle);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = TBevelShape::bsBox;
  TBevelStyle FStyle = TBevelStyle::bsLowered;
};

enum class TFlowStyle : uint8_t {
  fsLeftRightTopBottom,
  fsRightLeftTopBottom,
  fsLeftRightBottomTop,
  fsRightLeftBottomTop,
  fsTopBottomLeftRight,
  fsBottomTopLeftRight,
  fsTopBottomRightLeft,
  fsBottomTopRightLeft
};
using enum TFlowStyle;

// The flow panel: children placed one after the other, wrapped.
class TFlowPanel : public TCustomPanel {
 public:
  explicit TFlowPanel(TComponent* AOwner);
  TFlowStyle GetFlowStyle() const { return FFlowStyle; }
  void SetFlowStyle(TFlowStyle AStyle);
  bool GetAutoWrap() const { return FAutoWrap; }
  void SetAutoWrap(bool AValeur);

 protected:
  void AlignControls(TRect& ARect) override;

 private:
  TFlowStyle FFlowStyle = fsLeftRightTopBottom;
  bool FAutoWrap = true;
};

enum class TSizeStyle : uint8_t { ssAbsolute, ssPercent, ssAuto };
using enum TSizeStyle;
enum class TExpandStyle : uint8_t { emAddRows, emAddColumns, emFixedSize };
using enum TExpandStyle;

class TGridPanel;

// A row or a column of a grid panel.
struct TCellItem {
  TSizeStyle SizeStyle = ssPercent;
  double Value = 50.0;
  int32_t Taille = 0;  // the size the last layout gave it
};

// The rows or the columns: changed inside one update bracket, laid out once at its end.
class TCellCollection {
 public:
  explicit TCellCollection(TGridPanel& APanneau) : FPanneau(APanneau) {}
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TCellItem& Items(int32_t AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }
  const TCellItem& Items(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TCellItem& Add();
  void Clear();
  void BeginUpdate() { ++FMiseAJour; }
  void EndUpdate();
  // To call after changing an item outside an update bracket.
  void Changed();
  // How many times the collection told its panel of a change.
  int32_t NombreNotifications() const { return FNotifications; }

 private:
  TGridPanel& FPanneau;
  std::vector<TCellItem> FItems;
  int32_t FMiseAJour = 0;
  int32_t FNotifications = 0;
};

// A control of a grid panel: its cell and spans.
struct TControlItem {
  TControl* Control = nullptr;
  int32_t Column = 0;
  int32_t Row = 0;
  int32_t ColumnSpan = 1;
  int32_t RowSpan = 1;
};

class TControlCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TControlItem& Items(int32_t AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }
  // The entry that covers the cell (through its spans), or nil.
  TControlItem* ControlItems(int32_t AColumn, int32_t ARow);
  TControlItem* ItemDe(const TControl* AControl);

 private:
  friend class TGridPanel;
  std::vector<TControlItem> FItems;
};

// The grid panel: rows and columns of absolute, percent or auto
// sizes; each child in a cell (spans allowed), placed by its alignment and
// anchors within it.
class TGridPanel : public TCustomPanel {
 public:
  explicit TGridPanel(TComponent* AOwner);
  TCellCollection& ColumnCollection() { return FColonnes; }
  TCellCollection& RowCollection() { return FLignes; }
  TControlCollection& ControlCollection() { return FControles; }
  TExpandStyle ExpandStyle = emAddRows;
  // Puts a child in a cell (the first free one when not given).
  void PlacerControle(TControl* AControl, int32_t AColumn = -1, int32_t ARow = -1, int32_t AColumnSpan = 1,
                      int32_t ARowSpan = 1);
  // The cell's rectangle after the last layout.
  TRect CellRect(int32_t AColumn, int32_t ARow) const;
  int32_t NombreMisesEnPage() const { return FMisesEnPage; }

 protected:
  friend class TCellCollection;
  void AlignControls(TRect& ARect) override;
  void childEvent(QChildEvent* AEvenement) override;
  virtual void CollectionModifiee();

 private:
  void Calculer(TCellCollection& ACollection, int32_t ADisponible, bool AColonnes);
  TCellCollection FColonnes;
  TCellCollection FLignes;
  TControlCollection FControles;
  TRect FZone;
  int32_t FMisesEnPage = 0;
};

// ---------------------------------------------------------------------------
// The library's layers

class TKVSplitter : public TSplitter {
 public:
  explicit TKVSplitter(TComponent* AOwner);

 protected:
  void ApresAlignement() override;
  void Paint() override;
  void SourisEntree() override;
  void SourisSortie() override;

 private:
  bool FSurvol = false;
};

class TKVLineSep : public TBevel {
 public:
  explicit TKVLineSep(TComponent* AOwner);
  bool GetVertical() const { return FVertical; }
  void SetVertical(bool AVertical);
  // The bevel's shape and style, hidden from the designer.
  bool GetShape() const { return FFictif; }
  bool GetStyle() const { return FFictif; }
  void ChangeScale(int32_t M, int32_t D) override;

 private:
  bool FVertical = false;
  bool FFictif = false;
};

// Flow and grid panels without bevels, in the library's font, bound to skin data.
class TKVCustomFlowPanel : public TControleSkinnable<TFlowPanel> {
 public:
  explicit TKVCustomFlowPanel(TComponent* AOwner);
};
class TKVFlowPanel : public TKVCustomFlowPanel {
 public:
  using TKVCustomFlowPanel::TKVCustomFlowPanel;
};

class TKVCustomGridPanel : public TControleSkinnable<TGridPanel> {
 public:
  explicit TKVCustomGridPanel(TComponent* AOwner);
  bool GetDrawBorders() const { return FDrawBorders; }
  void SetDrawBorders(bool AValeur);
  // The cell rectangle of an entry with its spans; empty for none or a zero size.
  TRect RectCelluleControle(const TControlItem* AItem);
  TSize TailleCelluleControle(const TControlItem& AItem);

 protected:
  void Paint() override;

 private:
  bool FDrawBorders = false;
};
class TKVGridPanel : public TKVCustomGridPanel {
 public:
  using TKVCustomGridPanel::TKVCustomGridPanel;
};
