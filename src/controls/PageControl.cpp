/*
 * Pairs a row of Qt tabs with a vector of page controls kept in the same order, so one index names
 * both a tab and its page. A click on a tab comes back through currentChanged, which switches the
 * page and then raises OnChange; a switch made by code blocks the tab bar's signals and raises
 * nothing. The tab height is stored here, imposed on Qt through the size hint, and taken off the
 * area where pages are aligned.
 */
#include "PageControl.h"

#include <QTabBar>
#include <algorithm>
#include <cmath>

#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

// Windows' MulDiv: rounded to the nearest.
int32_t MulDivArrondi(int32_t A, int32_t M, int32_t D) {
  // For 20 at 144 over 96 this gives 30; a zero divisor gives -1.
  return D == 0 ? -1 : static_cast<int32_t>(std::lround(static_cast<double>(A) * M / D));
}

}  // namespace

// The tabs at the height the page control asks.
class TKVPageControl::TOnglets : public QTabBar {
 public:
  TOnglets(TKVPageControl* AControle) : QTabBar(AControle), FControle(AControle) {
    setDrawBase(true);
    setExpanding(false);
  }

 protected:
  QSize tabSizeHint(int AIndex) const override {
    QSize s = QTabBar::tabSizeHint(AIndex);
    s.setHeight(FControle->GetTabHeight());
    return s;
  }

 private:
  TKVPageControl* FControle;
};

TKVTabSheet::TKVTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetParentColor(true); }

void TKVTabSheet::SetCaption(StringView ACaption) {
  FCaption = ACaption;
  // A page without a page control as parent just stores its caption.
  if (TKVPageControl* P = PageControl()) P->CaptionPage(this);
}

TKVPageControl* TKVTabSheet::PageControl() const { return dynamic_cast<TKVPageControl*>(GetParent()); }

TKVPageControl::TKVPageControl(TComponent* AOwner) : TWinControl(AOwner), FOnglets(new TOnglets(this)) {
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  SetCouleurDynamique(CouleurFondSkin);
  FOnglets->setFont(Font().VersQFont());
  QObject::connect(FOnglets, &QTabBar::currentChanged, [this](int i) {
    if (i == FActive) return;
    SetActivePageIndex(i);
    if (OnChange) OnChange(this);
  });
  Placer();
}

TKVPageControl::~TKVPageControl() {
  // A late currentChanged would call back into a control being destroyed.
  FOnglets->blockSignals(true);
  // The pages go first (TWinControl frees its children), then the tabs with Qt.
  FPages.clear();
}

QTabBar* TKVPageControl::OngletsQt() const { return FOnglets; }

TKVTabSheet* TKVPageControl::AjouterPage(StringView ACaption) {
  auto* P = Creer<TKVTabSheet>(this);
  FPages.push_back(P);
  P->SetParent(this);
  P->SetAlign(alClient);
  {
    // Adding the first tab makes Qt select it and signal, which would raise OnChange for a change
    // the user did not make.
    const QSignalBlocker LSansSignal(FOnglets);
    FOnglets->addTab(ChaineVersQString(ACaption));
  }
  // The page must already be in FPages and have its tab, since CaptionPage finds the tab by the
  // page's position.
  P->SetCaption(ACaption);
  if (FActive < 0)
    SetActivePageIndex(0);
  else
    P->SetVisible(false);
  Placer();
  return P;
}

void TKVPageControl::CaptionPage(TKVTabSheet* APage) {
  const auto i = std::find(FPages.begin(), FPages.end(), APage) - FPages.begin();
  if (i < static_cast<std::ptrdiff_t>(FPages.size()))
    FOnglets->setTabText(static_cast<int>(i), ChaineVersQString(APage->GetCaption()));
}

void TKVPageControl::SetActivePageIndex(int32_t AIndex) {
  // An index of -1 is accepted and hides the pages; other indexes out of range change nothing.
  if (AIndex < -1 || AIndex >= PageCount()) return;
  FActive = AIndex;
  for (int32_t i = 0; i < PageCount(); ++i) Pages(i)->SetVisible(i == AIndex);
  if (AIndex >= 0 && FOnglets->currentIndex() != AIndex) {
    const QSignalBlocker LSansSignal(FOnglets);
    FOnglets->setCurrentIndex(AIndex);
  }
  Realign();
}

void TKVPageControl::SetTabHeight(int32_t AHauteur) {
  FHauteurOnglets = AHauteur;
  // Before the window exists the height is only stored; CreateWnd applies it.
  if (HandleAllocated()) {
    // Qt measures the tabs again when their style or font changes.
    FOnglets->setFont(FOnglets->font());
    FOnglets->updateGeometry();
    FOnglets->adjustSize();
    Placer();
  }
}

void TKVPageControl::ChangeScale(int32_t M, int32_t D) {
  TWinControl::ChangeScale(M, D);
  if (M == D) return;
  FHauteurOnglets = MulDivArrondi(CHauteurOnglets, M, D);
  if (HandleAllocated()) SetTabHeight(FHauteurOnglets);
}

void TKVPageControl::CreateWnd() {
  TWinControl::CreateWnd();
  SetTabHeight(FHauteurOnglets);
}

void TKVPageControl::Placer() {
  if (FOnglets == nullptr) return;
  const QSize s = FOnglets->sizeHint();
  FOnglets->setGeometry(0, 0, std::min(GetWidth(), s.width()), FHauteurOnglets);
  Realign();
}

TRect TKVPageControl::RectAlignement() const {
  TRect R = TWinControl::RectAlignement();
  // With 20-pixel tabs, a base rectangle of (0, 0, 200, 100) becomes (1, 21, 199, 99).
  R.Top += FHauteurOnglets;
  R.Inflate(-1, -1);
  return R;
}

void TKVPageControl::Resize() {
  Placer();
  TWinControl::Resize();
}
