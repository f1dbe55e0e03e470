// The library's scroll box: a frame (drawing/Frames.h) without caption on the
// skin background, without border, whose scroll ranges follow its content
// (the extent of its children, AutoScroll), whose bars show only when the
// content passes the box, whose wheel scrolls the vertical bar by 120, which
// tells the scroll requests (OnHScroll, OnVScroll may change the position)
// and notifies once after a burst of resizes (OnPostResize).
#pragma once

#include "controls/ControlesStandard.h"
#include "drawing/Frames.h"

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
