// The library's scroll box: a frame (drawing/Frames.h) without caption on the
// skin background, without border, whose scroll ranges follow its content
// (the extent of its children, AutoScroll), whose bars show only when the
// content passes the box, whose wheel scrolls the vertical bar by 120, which
// tells the scroll requests (OnHScroll, OnVScroll may change the position),
// asks before taking a new size (OnCanResize may change the size or refuse it)
// and notifies once after a burst of resizes (OnPostResize).
#pragma once

#include "controls/ControlesStandard.h"
#include "drawing/Frames.h"

// Before a control takes a new size: the handler may change ANewWidth and ANewHeight, or refuse (AResize false).
using TCanResizeEvent =
    std::function<void(TComponent* ASender, int32_t& ANewWidth, int32_t& ANewHeight, bool& AResize)>;

class TKVScrollBox : public TKVCustomFrame {
 public:
  explicit TKVScrollBox(TComponent* AOwner);

  bool GetMoletteVerticale() const { return DefilementMolette; }
  void SetMoletteVerticale(bool AValeur) { DefilementMolette = AValeur; }
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool AValeur);
  // The ranges from the children's extent, then the bars.
  void AjusterPortees();

  TScrollEvent OnHScroll;
  TScrollEvent OnVScroll;
  TCanResizeEvent OnCanResize;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 protected:
  void CreateWnd() override;
  void AlignControls(TRect& ARect) override;
  void DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) override;
  void childEvent(QChildEvent* AEvenement) override;
  bool eventFilter(QObject* ACible, QEvent* AEvenement) override;
  void MettreAJourBarres() override;

 private:
  bool FAutoScroll = true;
  bool FAjustement = false;
  bool FDefilement = false;
};
