// The library's versions of the standard controls, over Qt's widgets:
// - TKVScrollBar: a scroll bar (a QScrollBar inside) that tells when a scroll
//   begins and ends (a line or page step, a whole thumb drag), asks before a
//   change, and ends a scroll left open 250 ms after its last step;
// - TKVButton: a push button (a QPushButton inside) that sizes itself to its
//   caption and keeps the buttons of its group lined up 6 pixels apart;
// - TKVProgressBar: a progress bar that writes its percentage or its caption
//   over the bar;
// - TKVPanelEdit: a panel that looks like an edit, shows one line of text and
//   gives the grid the rectangle where an in-place editor goes;
// - TKVTrackBar: a track bar (a QSlider inside) in the library's font.
// Captions are plain text: Qt's mnemonic "&" is escaped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Interfaces.h"
#include "drawing/Controles.h"
#include "drawing/Panneaux.h"

class QScrollBar;
class QPushButton;
class QSlider;
class TMinuterieControle;

// The VCL's scroll codes.
enum class TScrollCode : uint8_t {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
using enum TScrollCode;

using TScrollEvent = std::function<void(TComponent* ASender, TScrollCode ACode, int32_t& APosition)>;
using TOnBeforeChange = std::function<void(TComponent* ASender, bool& AAccepter)>;

class TKVScrollBar : public TWinControl {
 public:
  explicit TKVScrollBar(TComponent* AOwner);
  ~TKVScrollBar() override;

  TScrollBarKind GetKind() const { return FKind; }
  void SetKind(TScrollBarKind AKind);
  int32_t GetMin() const { return FMin; }
  int32_t GetMax() const { return FMax; }
  int32_t GetPosition() const;
  void SetPosition(int32_t APosition);
  int32_t GetPageSize() const { return FPage; }
  void SetPageSize(int32_t APage);
  void SetParams(int32_t APosition, int32_t AMin, int32_t AMax);
  void SetSmallChange(int32_t AValeur);
  void SetLargeChange(int32_t AValeur);
  // A scroll is under way (between OnBeginScroll and OnEndScroll).
  bool DefilementEnCours() const { return FEnCours; }
  // The Qt bar inside (tests, styling).
  QScrollBar* BarreQt() const;

  TNotifyEvent OnBeginScroll;
  TNotifyEvent OnEndScroll;
  TScrollEvent OnScroll;
  TOnBeforeChange OnBeforeChange;
  TNotifyEvent OnChange;

  // A scroll notification from the bar (the VCL's WM_HSCROLL / WM_VSCROLL).
  void Defilement(TScrollCode ACode);

 protected:
  virtual void DebutDefilement();
  virtual void FinDefilement();
  virtual void Change();
  void Resize() override;

 private:
  class TBarre;
  void PositionChangee();
  void AppliquerPlage();

  TScrollBarKind FKind = sbHorizontal;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPage = 0;
  int32_t FGrandPas = 1;
  TBarre* FBarre;
  bool FEnCours = false;
  TScrollCode FDernierCode = scEndScroll;
  bool FCodeRecu = false;
  std::unique_ptr<TMinuterieControle> FMinuterie;
  int32_t FPositionNotifiee = 0;
};

// Sets range, position and page of a scroll bar in the order that keeps the
// page within the range.
void ChangerParametresEtPage(TKVScrollBar* ABarre, int32_t AMin, int32_t AMax, int32_t APosition, int32_t APage);

class TKVButton : public TWinControl {
 public:
  explicit TKVButton(TComponent* AOwner);

  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView ACaption);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  // The caption marks its accelerator with "&" (shown underlined, Alt and the
  // letter press the button; "&&" is an ampersand): the dialogs' standard
  // buttons. Off, the caption is plain text.
  bool GetShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool AValeur);
  TAlignment GetGroupeAlignement() const { return FGroupeAlignement; }
  void SetGroupeAlignement(TAlignment AValeur);
  int32_t GetGroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int32_t AValeur);
  // The caption's size as last measured.
  TSize TailleCaption() const { return FTailleCaption; }
  QPushButton* BoutonQt() const { return FBouton; }

  void AjusterTailleBouton();
  void AlignerGroupe();
  void PoliceModifiee() override;
  void ChangeScale(int32_t M, int32_t D) override;
  void SetEnabled(bool AActif) override;

 protected:
  void Resize() override;

 private:
  String FCaption;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FShowAccelChar = false;
  TAlignment FGroupeAlignement = taRightJustify;
  int32_t FGroupeAlignementIndex = -1;
  TSize FTailleCaption;
  QPushButton* FBouton;
};

class TKVProgressBar : public TWinControl {
 public:
  explicit TKVProgressBar(TComponent* AOwner);

  int32_t GetMin() const { return FMin; }
  void SetMin(int32_t AValeur);
  int32_t GetMax() const { return FMax; }
  void SetMax(int32_t AValeur);
  int32_t GetPosition() const { return FPosition; }
  void SetPosition(int32_t AValeur);
  bool GetShowPerCent() const { return FShowPerCent; }
  void SetShowPerCent(bool AValeur);
  // The caption written over the bar instead of the percentage.
  const String& GetText() const { return FTexte; }
  void SetText(StringView ATexte);
  // What is written over the bar (empty: nothing).
  String TexteAffiche() const;

 protected:
  void Paint() override;

 private:
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  bool FShowPerCent = true;
  String FTexte;
};

// The rectangle of a control that looks like an edit, where the grid puts its in-place editor.
struct IControleFacadeEdition : IInterface {
  ORVIK_INTERFACE(IControleFacadeEdition, IInterface, "{331FC059-5A73-43ED-A37E-DB928F064646}")
  virtual TRect RectTexte() = 0;
};

class TKVPanelEdit : public TCustomPanel, public IControleFacadeEdition {
 public:
  explicit TKVPanelEdit(TComponent* AOwner);

  // Held at the standard height (20 pixels at 96 DPI).
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetEnabled(bool AActif) override;
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  TRect RectTexte() override;

 protected:
  void Paint() override;
};

class TKVTrackBar : public TWinControl {
 public:
  explicit TKVTrackBar(TComponent* AOwner);
  int32_t GetMin() const;
  void SetMin(int32_t AValeur);
  int32_t GetMax() const;
  void SetMax(int32_t AValeur);
  int32_t GetPosition() const;
  void SetPosition(int32_t AValeur);
  QSlider* CurseurQt() const { return FCurseur; }
  TNotifyEvent OnChange;
  void PoliceModifiee() override;

 protected:
  void Resize() override;

 private:
  QSlider* FCurseur;
};
