// The library's page control: a row of tabs (a QTabBar) over pages that are
// windowed controls of ours, one shown at a time. The tabs are 20 pixels high
// at 96 DPI and follow a change of scale (MulDiv(20, M, D)).
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "drawing/Controles.h"

class QTabBar;
class TKVPageControl;

// A page: its caption is its tab's.
class TKVTabSheet : public TWinControl {
 public:
  explicit TKVTabSheet(TComponent* AOwner);
  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView ACaption);
  TKVPageControl* PageControl() const;

 private:
  String FCaption;
};

class TKVPageControl : public TWinControl {
 public:
  static constexpr int32_t CHauteurOnglets = 20;

  explicit TKVPageControl(TComponent* AOwner);
  ~TKVPageControl() override;

  // A new page at the end, with its tab.
  TKVTabSheet* AjouterPage(StringView ACaption);
  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  TKVTabSheet* Pages(int32_t AIndex) const { return FPages.at(static_cast<size_t>(AIndex)); }
  int32_t GetActivePageIndex() const { return FActive; }
  void SetActivePageIndex(int32_t AIndex);
  TKVTabSheet* GetActivePage() const { return FActive >= 0 ? Pages(FActive) : nullptr; }
  int32_t GetTabHeight() const { return FHauteurOnglets; }
  void SetTabHeight(int32_t AHauteur);
  void ChangeScale(int32_t M, int32_t D) override;
  QTabBar* OngletsQt() const;
  // The caption of a page changed.
  void CaptionPage(TKVTabSheet* APage);

  TNotifyEvent OnChange;

 protected:
  void CreateWnd() override;
  TRect RectAlignement() const override;
  void Resize() override;

 private:
  class TOnglets;
  void Placer();
  TOnglets* FOnglets;
  std::vector<TKVTabSheet*> FPages;
  int32_t FActive = -1;
  int32_t FHauteurOnglets = CHauteurOnglets;
};
