/*
 * Builds the base window of the console on Qt: a form's border, first placement, fitting to the
 * work area, scroll bars, modal loop and closing. SetVisible drives a showing: DoShow picks a
 * place and a reference form, AjusterAZoneTravail fits the size, Positionner places the form the
 * first time, and a posted message then holds it inside the screen. ShowModal wraps that in a
 * nested event loop, which a modal result, a hide or the destructor ends. The list of forms, the
 * main form, the showing counter and the work area override are shared by all forms through
 * function-local statics.
 */
#include "Fiche.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "application_qt/BouclePrincipaleQt.h"
#include "base/BoucleApplication.h"
#include "base/DictionnaireExtensions.h"
#include "base/Exceptions.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/FlatBoutonImage.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/PontQt.h"
#include "drawing/Theme.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The private messages a form posts itself.
class TEvenementPriveFiche : public QEvent {
 public:
  // The type is registered on the first call and kept, so the events posted and the test in
  // TKVCustomForm::event use the same number.
  static QEvent::Type TypeEvenement() {
    static const auto LType = static_cast<QEvent::Type>(QEvent::registerEventType());
    return LType;
  }
  explicit TEvenementPriveFiche(int32_t AMessage) : QEvent(TypeEvenement()), Message(AMessage) {}
  int32_t Message;
};

// Holds plain pointers that own nothing: the constructor adds a form and the destructor removes
// it, which keeps dead forms out of the list.
std::vector<TKVCustomForm*>& GFiches() {
  static std::vector<TKVCustomForm*> LFiches;
  return LFiches;
}

// A QPointer, so it reads null by itself once the main form is destroyed.
QPointer<TKVCustomForm>& GFichePrincipale() {
  static QPointer<TKVCustomForm> LFiche;
  return LFiche;
}

// Incremented before use, so the first showing gets 1 and 0 is left for a form that has not been
// shown.
uint64_t& GCompteurAffichages() {
  static uint64_t LCompteur = 0;
  return LCompteur;
}

// While this function is empty, ZoneTravailEcran asks the real screens.
std::function<TRect(TPoint)>& GZoneTravail() {
  static std::function<TRect(TPoint)> LZone;
  return LZone;
}

// The thickness of the cursor (a window system's usual cursor width, 32 at 96 DPI).
int32_t LargeurCurseur(int32_t APPI) { return EchelleDPIPour(32, APPI); }

TPoint CentreRect(const TRect& R) { return TPoint{R.Left + R.Width() / 2, R.Top + R.Height() / 2}; }

}  // namespace

// ---------------------------------------------------------------------------

std::vector<TKVCustomForm*> ListeFiches() { return GFiches(); }

TKVCustomForm* FichePrincipale() { return GFichePrincipale().data(); }

void DefinirFichePrincipale(TKVCustomForm* AFiche) { GFichePrincipale() = AFiche; }

// A form without a name never matches, even when ANom is empty.
TKVCustomForm* ChercherFicheParNom(StringView ANom) {
  for (TKVCustomForm* F : GFiches())
    if (!F->GetName().empty() && ComparerTexteLocale(F->GetName(), ANom, true, false) == 0) return F;
  return nullptr;
}

uint64_t OrdreAffichageFiche(const TKVCustomForm* AFiche) { return AFiche != nullptr ? AFiche->FOrdreAffichage : 0; }

// Tries the override, then the screen holding the point, then the primary screen for a point
// outside them all. With no screen at all it answers a fixed 1024 × 768, so callers always have a
// rectangle to compute with.
TRect ZoneTravailEcran(TPoint APoint) {
  if (GZoneTravail()) return GZoneTravail()(APoint);
  QScreen* LEcran = QGuiApplication::screenAt(QPoint(APoint.X, APoint.Y));
  if (LEcran == nullptr) LEcran = QGuiApplication::primaryScreen();
  if (LEcran == nullptr) return TRect(0, 0, 1024, 768);
  return QRectVersRect(LEcran->availableGeometry());
}

TRect ZoneTravailFiche(const TKVCustomForm* AFiche) {
  if (AFiche == nullptr) return ZoneTravailEcran(TPoint{0, 0});
  return ZoneTravailEcran(CentreRect(AFiche->GetBoundsRect()));
}

// Keeps the override in force before this one, and the destructor puts it back. Nested instances
// must therefore end in the reverse order of their creation.
TZoneTravailTemporaire::TZoneTravailTemporaire(std::function<TRect(TPoint)> AZone)
    : FPrecedente(std::exchange(GZoneTravail(), std::move(AZone))) {}

TZoneTravailTemporaire::~TZoneTravailTemporaire() { GZoneTravail() = std::move(FPrecedente); }

// Hands the drag over to the window system. A mouse grab still held by a widget is released first
// so that it does not compete with that move. Before the native window exists windowHandle() is
// null and nothing happens.
void DeplacerParSouris(TWinControl* AControle, TMouseButton ABouton) {
  if (AControle == nullptr || ABouton != mbLeft) return;
  if (QWidget* LGrabber = QWidget::mouseGrabber()) LGrabber->releaseMouse();
  if (QWindow* LFenetre = AControle->window()->windowHandle()) LFenetre->startSystemMove();
}

// ---------------------------------------------------------------------------

TKVCustomForm::TKVCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  setWindowFlag(Qt::Window);
  // Closing must not free the form: Close decides between hiding and Release.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // A form created with another form as owner takes it as popup parent, which SetVisible later
  // makes its transient parent. With any other owner, or none, the cast gives null.
  if (auto* LFiche = dynamic_cast<TKVCustomForm*>(AOwner)) FPopupParent = LFiche;
  TScrollingWinControl::SetVisible(false);  // a form shows when asked
  // Added at the end, which is what makes the list follow the order of creation.
  GFiches().push_back(this);
  InitialiserValeurs();
}

TKVCustomForm::~TKVCustomForm() {
  // Set before anything else, so that a close event arriving during destruction does not run
  // Close. The last step ends a nested loop still waiting on this form; ShowModal then finds its
  // QPointer null and answers mrCancel.
  InclureEtat(csDestroying);
  auto& L = GFiches();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  TerminerBoucleModale();
}

void TKVCustomForm::AfterConstruction() {
  // The constructors have run over the defaults (InitialiserValeurs, in the base's constructor), and what they
  // chose stands, a place asked for included. The creation: minimum size, OnCreate, then ApresCreation.
  FMinHauteur = EchelleDPIPour(100, GetCurrentPPI());
  FMinLargeur = FMinHauteur;
  // The minimum only acts on later SetBounds calls, so a form already too small is grown here. At
  // 96 DPI, 80 × 300 becomes 100 × 300.
  if (GetWidth() < FMinLargeur || GetHeight() < FMinHauteur)
    SetBounds(GetLeft(), GetTop(), std::max(GetWidth(), FMinLargeur), std::max(GetHeight(), FMinHauteur));
  if (OnCreate) OnCreate(this);
  ApresCreation();
}

// Runs inside the constructor, where virtual calls stop at this class: an override in a derived
// form is not reached from here.
void TKVCustomForm::InitialiserValeurs() {
  AppliquerStyleControle(this);
  SetCouleurDynamique(CouleurFondSkin);
  FKeyPreview = true;
  SetPosition(poDesigned);
  FCleAide.clear();
  SetResizeable(false);
  SetSansBordure(false);
  SetBorderWidth(1);
  FAutoScroll = false;
}

int32_t TKVCustomForm::GetCurrentPPI() const { return PPILogique(); }

void TKVCustomForm::SetCaption(StringView ACaption) {
  FTitre = ACaption;
  setWindowTitle(ChaineVersQString(FTitre));
}

// Only asks for a repaint. RectLibelle keeps the old rectangle until the next Paint has drawn the
// new caption.
void TKVCustomForm::SetShowCaption(StringView ACaption) {
  FShowCaption = ACaption;
  Invalidate();
}
void TKVCustomForm::SetShowCaptionFormat(TypePCaptionFormat AFormat) {
  FShowCaptionFormat = AFormat;
  Invalidate();
}
void TKVCustomForm::SetShowCaptionHAlign(TAlignment AAlign) {
  FShowCaptionHAlign = AAlign;
  Invalidate();
}
void TKVCustomForm::SetShowCaptionVAlign(TVerticalAlignment AAlign) {
  FShowCaptionVAlign = AAlign;
  Invalidate();
}

// --- Border ----------------------------------------------------------------

void TKVCustomForm::SetSansBordure(bool AValeur) {
  // FResizeable is left as it was, so taking the borderless state off again rebuilds the border
  // the form had before, through SetResizeable.
  FSansBordure = AValeur;
  if (AValeur) {
    FBorderStyle = TFormBorderStyle::bsNone;
    AppliquerDrapeauxFenetre();
  } else {
    SetResizeable(FResizeable);
  }
}

void TKVCustomForm::SetResizeable(bool AValeur) {
  FResizeable = AValeur;
  // A borderless form only records the wish; SetSansBordure(false) applies it later.
  if (FSansBordure) return;
  FBorderIcons = TBorderIcons{biSystemMenu};
  if (AValeur) {
    FBorderStyle = TFormBorderStyle::bsSizeable;
    FBorderIcons = FMaximiser ? TBorderIcons{biSystemMenu, biMaximize} : TBorderIcons{biSystemMenu};
  } else {
    FBorderIcons = TBorderIcons{biSystemMenu};
    FBorderStyle = TFormBorderStyle::bsSingle;
  }
  AppliquerDrapeauxFenetre();
}

// Goes through SetResizeable to rebuild the icons. The maximise button appears only on a
// resizeable form with a border; otherwise the flag just waits.
void TKVCustomForm::SetMaximiser(bool AValeur) {
  FMaximiser = AValeur;
  SetResizeable(FResizeable);
}

// The width is part of the inset RectAlignement applies, so the children must be laid out again.
// Negative values count as 0.
void TKVCustomForm::SetBorderWidth(int32_t AValeur) {
  if (AValeur == FBorderWidth) return;
  FBorderWidth = std::max(0, AValeur);
  Realign();
}

void TKVCustomForm::AppliquerDrapeauxFenetre() {
  // Window flags would turn an embedded form back into a window of its own, so a form with a
  // parent keeps the ones it has.
  if (parentWidget() != nullptr) return;
  Qt::WindowFlags F = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (FBorderStyle == TFormBorderStyle::bsNone) F = Qt::Window | Qt::FramelessWindowHint;
  if (FBorderIcons.Contains(biSystemMenu) && FBorderStyle != TFormBorderStyle::bsNone)
    F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (FBorderIcons.Contains(biMaximize)) F |= Qt::WindowMaximizeButtonHint;
  // setWindowFlags hides the widget, so it is skipped when nothing changes. A form that was
  // visible is shown again with QWidget::show, which does not go through SetVisible and so does
  // not raise OnShow a second time.
  if (F == windowFlags()) return;
  const bool LVisible = isVisible();
  setWindowFlags(F);
  if (LVisible) QWidget::show();
}

// Raising the minimum widens a narrower form at once; lowering it does not shrink the form.
void TKVCustomForm::SetMinWidth(int32_t AValeur) {
  FMinLargeur = std::max(0, AValeur);
  if (GetWidth() < FMinLargeur) SetWidth(FMinLargeur);
}

void TKVCustomForm::SetMinHeight(int32_t AValeur) {
  FMinHauteur = std::max(0, AValeur);
  if (GetHeight() < FMinHauteur) SetHeight(FMinHauteur);
}

// The minimum wins over the size asked for, and the corner stays: with a minimum of 100, a request
// for 50 × 50 at (10, 10) gives 100 × 100 at (10, 10).
void TKVCustomForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TScrollingWinControl::SetBounds(ALeft, ATop, std::max(AWidth, FMinLargeur), std::max(AHeight, FMinHauteur));
  // A window's position is its frame's (as the window system's bounds): Qt placed
  // the client area there.
  if (isWindow() && (GetLeft() != ALeft || GetTop() != ATop)) move(ALeft, ATop);
}

// --- Position --------------------------------------------------------------

void TKVCustomForm::SetPosition(TPosition APosition) {
  // FPosition only ever holds poDesigned, poScreenCenter, poMainFormCenter or poOwnerFormCenter,
  // so the placement code tests no other value.
  switch (APosition) {
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly:
      FPosition = poDesigned;
      break;
    case poDesktopCenter:
      FPosition = poScreenCenter;
      break;
    case poDesigned:
    case poScreenCenter:
    case poMainFormCenter:
    case poOwnerFormCenter:
      FPosition = APosition;
      break;
    default:
      break;  // beyond the enumeration: ignored
  }
}

void TKVCustomForm::SetPopupParent(TKVCustomForm* AFiche) { FPopupParent = AFiche; }

bool TKVCustomForm::EstMaximisee() const { return isMaximized(); }

// Before the first showing the corner is only stored, and Positionner uses it; afterwards the form
// moves at once. FPositionDemandee then stays true, so the asked corner wins over centring. A
// maximised form ignores the request.
void TKVCustomForm::DefinirPositionVoulue(TPoint APoint) {
  if (EstMaximisee()) return;
  FPositionVoulue = APoint;
  FPositionDemandee = true;
  if (FPremierAffichageFait)
    DeplacerA(APoint);
  else
    FDefaultMonitor = dmDesktop;
}

bool TKVCustomForm::DeplacerA(TPoint APoint) {
  // (0, 0) stands for "no place chosen", here as in DoShow, so it moves nothing and answers false.
  if (APoint.X == 0 && APoint.Y == 0) return false;
  DeplacerDansZoneTravail(APoint.X, APoint.Y);
  return true;
}

void TKVCustomForm::DeplacerDansZoneTravail(int32_t X, int32_t Y) {
  // The work area is that of the reference form, else of the main form, else of this one, so a
  // form opens on the monitor of the form it came from. In an area from 0 to 1920, a form 400 wide
  // asked at X = 1700 would end at 2100 and is put at 1520.
  const TKVCustomForm* LSource = FFicheReference.data();
  if (LSource == nullptr) LSource = FichePrincipale();
  if (LSource == nullptr) LSource = this;
  const TRect A = ZoneTravailFiche(LSource);
  const int32_t w = GetWidth(), h = GetHeight();
  if (X < A.Left)
    X = A.Left;
  else if (X + w > A.Right)
    X = A.Right - w;
  if (Y < A.Top)
    Y = A.Top;
  else if (Y + h > A.Bottom)
    Y = A.Bottom - h;
  SetBounds(X, Y, w, h);
}

void TKVCustomForm::CentrerSurFiche(TKVCustomForm* AFiche) {
  if (GetParent() != nullptr) return;
  // With no form given, the main form serves if it is visible; failing that, the form is centred
  // in its own work area. That last case moves it directly and does not count as a place asked
  // for.
  if (AFiche == nullptr) {
    AFiche = FichePrincipale();
    if (AFiche == nullptr || !AFiche->isVisible()) {
      const TRect A = ZoneTravailFiche(this);
      DeplacerDansZoneTravail((A.Width() - GetWidth()) / 2 + A.Left, (A.Height() - GetHeight()) / 2 + A.Top);
      return;
    }
  }
  // Half the difference in size is added to the reference's corner: a form 400 wide over one 800
  // wide at Left 100 goes to 100 + 200 = 300. The result is recorded as the wanted place.
  DefinirPositionVoulue(TPoint{AFiche->GetLeft() + (AFiche->GetWidth() - GetWidth()) / 2,
                               AFiche->GetTop() + (AFiche->GetHeight() - GetHeight()) / 2});
}

TRect TKVCustomForm::ZoneTravail() {
  if (TKVCustomForm* P = GetPopupParent()) return ZoneTravailFiche(P);
  if (TKVCustomForm* F = FicheActiveUtilisable(nullptr); F != nullptr && F->HandleAllocated())
    return ZoneTravailFiche(F);
  return ZoneTravailFiche(this);
}

// False until DoShow has chosen a reference, and again once that form is freed.
bool TKVCustomForm::FicheReferenceModale() {
  TKVCustomForm* F = FFicheReference.data();
  return F != nullptr && F->EstModale();
}

bool TKVCustomForm::EstModale() { return FModale; }

void TKVCustomForm::AutoriserBarresDefilement(bool& AAutoriser) {
  if (EstMaximisee()) AAutoriser = false;
}

void TKVCustomForm::PreparerDefilement() {
  // Acts once: after seBorder has been taken out, later calls return here. FGestionDefilement is
  // set only by this method, and wheelEvent scrolls the form only when it is set.
  if (ThemeActif().empty() || !GetStyleElements().Contains(seBorder)) return;
  TStyleElements E = GetStyleElements();
  E.Exclude(seBorder);
  SetStyleElements(E);
  FGestionDefilement = true;
  if (E.IsEmpty()) RecreateWnd();
}

// Compares the form's rectangle R with the work area and builds the corrected one in R2. A
// dimension that is too large is cut to the area and gets a scroll bar. With an area of 1024 × 768
// at (0, 0), a bar 17 thick and a form of 1200 × 600 at (100, 50), the result is 1024 × 617 at (0,
// 50), and the answer is 1 | 4 = 5. Embedded forms answer 0.
uint8_t TKVCustomForm::AjusterAZoneTravail() {
  if (GetParent() != nullptr) return 0;
  bool LAutorise = true;
  AutoriserBarresDefilement(LAutorise);
  TRect R = GetBoundsRect();
  // Before the first showing the form is not yet at its wanted place, so the fit is tested as if
  // it were.
  if (!FPremierAffichageFait && FPositionDemandee)
    R = TRect(FPositionVoulue.X, FPositionVoulue.Y, FPositionVoulue.X + R.Width(), FPositionVoulue.Y + R.Height());
  TRect R2 = R;
  const TRect A = ZoneTravail();
  // The client size before any bar changes: the ranges the bars get.
  const int32_t LLargeurClient = GetClientWidth(), LHauteurClient = GetClientHeight();
  const int32_t LEpaisseur = EpaisseurBarre();
  uint8_t LDrapeaux = 0;
  if (A.Width() < R.Width()) {
    if (LAutorise) PreparerDefilement();
    if (!HorzScrollBar().GetVisible()) {
      // The bar takes room inside the form, so the height grows by its thickness, as far as the
      // area allows.
      R2.Bottom = R2.Top + std::min(A.Height(), R2.Height() + LEpaisseur);
      // While this flag is set AjusterBarres returns at once, so a layout started by one of these
      // setters cannot switch a half-configured bar.
      FAjustementBarres = true;
      HorzScrollBar().SetRange(LLargeurClient);
      HorzScrollBar().SetPosition(0);
      HorzScrollBar().SetVisible(true);
      FAjustementBarres = false;
    }
    R2.Left = A.Left;
    R2.Right = A.Right;
    LDrapeaux = CAjustementHorizontal | CAjustementLargeurReduite;
  } else if (HorzScrollBar().GetVisible() && GetClientWidth() >= HorzScrollBar().GetRange()) {
    MasquerBarreDefilementHorizontale();
  }
  if (A.Height() < R.Height()) {
    if (LAutorise) PreparerDefilement();
    if (!VertScrollBar().GetVisible()) {
      R2.Right = R2.Left + std::min(A.Width(), R2.Width() + LEpaisseur);
      FAjustementBarres = true;
      VertScrollBar().SetRange(LHauteurClient);
      VertScrollBar().SetPosition(0);
      VertScrollBar().SetVisible(true);
      FAjustementBarres = false;
    }
    R2.Top = A.Top;
    R2.Bottom = A.Bottom;
    LDrapeaux |= CAjustementVertical | CAjustementHauteurReduite;
  } else if (VertScrollBar().GetVisible() && VertScrollBar().GetRange() <= GetClientHeight()) {
    MasquerBarreDefilementVerticale();
  }
  // Forms with a centred position are not pushed back from the right and bottom edges here. For
  // the others the size is kept and the corner moves: in an area ending at 1024, 800 to 1100
  // becomes 724 to 1024.
  if (FPosition != poScreenCenter && FPosition != poMainFormCenter && FPosition != poOwnerFormCenter) {
    if (R2.Right > A.Right) {
      R2 = TRect(A.Right - R2.Width(), R2.Top, A.Right, R2.Bottom);
      LDrapeaux |= CAjustementHorizontal;
    }
    if (R2.Bottom > A.Bottom) {
      R2 = TRect(R2.Left, A.Bottom - R2.Height(), R2.Right, A.Bottom);
      LDrapeaux |= CAjustementVertical;
    }
  }
  if (R2 == R) return LDrapeaux;
  // Recording the corrected corner before the first showing makes Positionner use it instead of
  // the former one.
  if ((R2.Left != R.Left || R2.Top != R.Top) && FPosition != poScreenCenter && FPosition != poMainFormCenter)
    DefinirPositionVoulue(TPoint{R2.Left, R2.Top});
  SetBounds(R2.Left, R2.Top, R2.Width(), R2.Height());
  Realign();
  return LDrapeaux;
}

void TKVCustomForm::DemanderAjustement() { PosterMessage(CMessageAjustement); }

// Undoes what AjusterAZoneTravail did for this bar: the height gives back the bar's thickness. The
// range must return to 0, since AjusterBarres shows again a bar that has a range larger than the
// client area.
void TKVCustomForm::MasquerBarreDefilementHorizontale() {
  if (!HorzScrollBar().GetVisible()) return;
  FAjustementBarres = true;
  SetHeight(GetHeight() - EpaisseurBarre());
  HorzScrollBar().SetPosition(0);
  HorzScrollBar().SetRange(0);
  HorzScrollBar().SetVisible(false);
  FAjustementBarres = false;
  Realign();
}

// The same for the vertical bar, whose thickness was added to the width.
void TKVCustomForm::MasquerBarreDefilementVerticale() {
  if (!VertScrollBar().GetVisible()) return;
  FAjustementBarres = true;
  SetWidth(GetWidth() - EpaisseurBarre());
  VertScrollBar().SetPosition(0);
  VertScrollBar().SetRange(0);
  VertScrollBar().SetVisible(false);
  FAjustementBarres = false;
  Realign();
}

// Switches only bars that have a range. The range survives hiding here, so a bar comes back when
// the form is made smaller again. The flag stops the recursion, because showing a bar can lead to
// a new layout and AlignControls calls this method.
void TKVCustomForm::AjusterBarres() {
  if (GetComponentState().Contains(csDesigning) || FAjustementBarres) return;
  FAjustementBarres = true;
  if (HorzScrollBar().GetRange() > 0) HorzScrollBar().SetVisible(GetClientWidth() < HorzScrollBar().GetRange());
  if (VertScrollBar().GetRange() > 0) VertScrollBar().SetVisible(GetClientHeight() < VertScrollBar().GetRange());
  FAjustementBarres = false;
}

TRect TKVCustomForm::RectAlignement() const {
  TRect R = GetClientRect();
  // The children are laid out over the scrolled extent, moved by the positions.
  auto* LMoi = const_cast<TKVCustomForm*>(this);
  if (LMoi->HorzScrollBar().GetVisible()) R.Right = std::max(R.Right, LMoi->HorzScrollBar().GetRange());
  if (LMoi->VertScrollBar().GetVisible()) R.Bottom = std::max(R.Bottom, LMoi->VertScrollBar().GetRange());
  // With a client width of 500, a range of 800, a position of 100, a border of 1 and no padding,
  // the horizontal extent goes from 0..800 to -100..700, then to -99..699.
  R.Offset(-LMoi->HorzScrollBar().GetPosition(), -LMoi->VertScrollBar().GetPosition());
  const TMargins& P = GetPadding();
  R.Left += P.Left + FBorderWidth;
  R.Top += P.Top + FBorderWidth;
  R.Right -= P.Right + FBorderWidth;
  R.Bottom -= P.Bottom + FBorderWidth;
  return R;
}

void TKVCustomForm::AlignControls(TRect& ARect) {
  TScrollingWinControl::AlignControls(ARect);
  AjusterBarres();
}

void TKVCustomForm::ChangeScale(int32_t M, int32_t D) {
  TScrollingWinControl::ChangeScale(M, D);
  AjusterBarres();
}

// The handler gets the position by reference and can change it; without a handler it stays as it
// came.
void TKVCustomForm::DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) {
  const TEvenementDefilementFiche& E = AKind == sbHorizontal ? OnDefilementHorizontal : OnDefilementVertical;
  if (E) E(this, ACode, APosition);
}

// --- Showing ---------------------------------------------------------------

void TKVCustomForm::DoShow() {
  // With no place chosen, the form goes beside the mouse, clear of the cursor: a mouse at (500,
  // 300) gives (532, 300) at 96 DPI. FPositionInitiale keeps the declared position so that
  // Positionner can still centre. When a place is known it becomes poDesigned, which rules
  // centring out.
  if (GetParent() == nullptr) {
    if (FPositionVoulue.X == 0 && FPositionVoulue.Y == 0) {
      FPositionInitiale = FPosition;
      const QPoint LSouris = QCursor::pos();
      FPositionVoulue = TPoint{LSouris.x() + LargeurCurseur(GetCurrentPPI()), LSouris.y()};
    } else {
      FPositionInitiale = poDesigned;
    }
    // Taken before the window is shown, while the form it was opened from can still be the active
    // one.
    FFicheReference = FicheActiveUtilisable(this);
  }
  // A forced close holds for one showing only; it has to be set again after the form is shown
  // anew.
  FFermetureForcee = false;
  if (OnShow) OnShow(this);
}

void TKVCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

// Runs at the first showing only. Without a reference the form is centred; a place asked for comes
// next. Otherwise the form is centred or put near the mouse when it or its reference is modal.
// When neither is modal it keeps its bounds.
void TKVCustomForm::Positionner() {
  TKVCustomForm* LReference = FFicheReference.data();
  if (LReference == nullptr) {
    CentrerSurFiche(nullptr);
  } else if (FPositionDemandee) {
    DeplacerA(FPositionVoulue);
  } else if (LReference->EstModale()) {
    if (FPositionInitiale == poMainFormCenter || FPositionInitiale == poOwnerFormCenter)
      CentrerSurFiche(LReference);
    else if (FPositionInitiale != poScreenCenter)
      DeplacerA(FPositionVoulue);
  } else if (EstModale()) {
    if (FPositionInitiale == poScreenCenter || FPositionInitiale == poMainFormCenter ||
        FPositionInitiale == poOwnerFormCenter)
      CentrerSurFiche(LReference);
    else
      DeplacerA(FPositionVoulue);
  }
}

void TKVCustomForm::Show() { SetVisible(true); }
void TKVCustomForm::Hide() { SetVisible(false); }

void TKVCustomForm::SetVisible(bool AVisible) {
  if (GetParent() != nullptr || parentWidget() != nullptr) {
    TScrollingWinControl::SetVisible(AVisible);
    return;
  }
  // FEnAffichage marks a showing or hiding in progress. A handler such as OnShow that sets the
  // visibility again reaches only the base class, so DoShow and DoHide are not nested.
  if (AVisible == isVisible() || FEnAffichage) {
    TScrollingWinControl::SetVisible(AVisible);
    return;
  }
  FEnAffichage = true;
  const auto LFin = SurSortie([this] { FEnAffichage = false; });
  if (AVisible) {
    DoShow();
    // About to become visible.
    const int32_t LGauche = GetLeft(), LHaut = GetTop();
    // A form moved by AvantAffichage has its new corner recorded as the wanted place, otherwise
    // Positionner could move it away. A corner already asked for takes precedence.
    AvantAffichage();
    if ((GetLeft() != LGauche || GetTop() != LHaut) && !FPositionDemandee)
      DefinirPositionVoulue(TPoint{GetLeft(), GetTop()});
    // The size is settled before Positionner runs, because centring computes from the final width
    // and height.
    AjusterAZoneTravail();
    // The window is shown: the first place, then the hold within the work area.
    if (!FPremierAffichageFait) {
      FPremierAffichageFait = true;
      Positionner();
    }
    FOrdreAffichage = ++GCompteurAffichages();
    const QPoint LPlace = pos();
    if (FPopupParent) {
      // winId() forces both native windows to exist, without which windowHandle() is null. The
      // link is made before the window is shown, so the window manager knows the parent from the
      // start.
      FPopupParent->winId();
      winId();
      if (windowHandle() != nullptr) windowHandle()->setTransientParent(FPopupParent->windowHandle());
    }
    TScrollingWinControl::SetVisible(true);
    QWidget::show();
    // The frame the window gets when shown stays where the form was placed.
    if (pos() != LPlace) move(LPlace);
  } else {
    TScrollingWinControl::SetVisible(false);
    QWidget::hide();
    DoHide();
  }
  // Posted rather than called, so MaintenirDansZone runs from the event loop after the showing or
  // hiding is over.
  PosterMessage(CMessageMaintienZone);
}

void TKVCustomForm::VisibiliteChangee() {
  TScrollingWinControl::VisibiliteChangee();
  if (GetParent() != nullptr) return;
  if (isVisible()) {
    ArreterMinuteriePostResize(true);
    // The fit is checked again now that the window is visible. In the other branch, hiding a modal
    // form ends its loop; otherwise ShowModal would go on waiting for a form nobody can see.
    AjusterAZoneTravail();
  } else if (FBoucleModale != nullptr) {
    TerminerBoucleModale();
  }
}

TModalResult TKVCustomForm::ShowModal() {
  if (isVisible() || FModale) throw EInvalidOperation(u"Impossible de rendre modale une fenêtre visible"_s);
  // Handlers run by the loop may free the form. This pointer then reads null, and no member may be
  // touched after that.
  QPointer<TKVCustomForm> LMoi(this);
  FModalResult = mrNone;
  FModale = true;
  setWindowModality(Qt::ApplicationModal);
  QEventLoop LBoucle;
  {
    // If showing throws, the form must not stay marked modal, or every later ShowModal would
    // refuse to start.
    const auto LAnnuler = SurEchec([&] {
      if (!LMoi) return;
      FModale = false;
      setWindowModality(Qt::NonModal);
    });
    Show();
  }
  // OnShow may already have set a result or hidden the form. No loop existed then to be stopped,
  // so starting one now would wait for an end that has already happened.
  if (FModalResult == mrNone && isVisible() && !TBoucleApplication::Termine()) {
    FBoucleModale = &LBoucle;
    const TConnexionFinApplication LFin(LBoucle, [&LBoucle] { LBoucle.quit(); });
    LBoucle.exec();
  }
  if (!LMoi) return mrCancel;  // freed while it waited
  FBoucleModale = nullptr;
  // A loop that ended without a result, by a hide or the end of the application, counts as a
  // cancel.
  TModalResult LResultat = FModalResult == mrNone ? mrCancel : FModalResult;
  if (isVisible()) Hide();
  // Cleared after Hide, so OnHide still sees a modal form.
  FModale = false;
  setWindowModality(Qt::NonModal);
  return LResultat;
}

// The loop lives on ShowModal's stack, so the pointer is dropped as soon as the loop is told to
// quit. A second call does nothing.
void TKVCustomForm::TerminerBoucleModale() {
  if (FBoucleModale == nullptr) return;
  FBoucleModale->quit();
  FBoucleModale = nullptr;
}

void TKVCustomForm::SetModalResult(TModalResult AValeur) {
  FModalResult = AValeur;
  // mrNone only resets the result; the loop keeps running.
  if (AValeur != mrNone && FModale) TerminerBoucleModale();
}

bool TKVCustomForm::CloseQuery() {
  // A forced close skips OnCloseQuery, but OnClose still runs in Close and can answer caNone.
  if (FFermetureForcee) return true;
  bool LPeutFermer = true;
  if (OnCloseQuery) OnCloseQuery(this, LPeutFermer);
  return LPeutFermer;
}

void TKVCustomForm::DoClose(TCloseAction& AAction) {
  if (OnClose) OnClose(this, AAction);
}

void TKVCustomForm::Close() {
  if (FModale) {
    // A modal form closes by its result; its loop hides it.
    if (!CloseQuery()) return;
    TCloseAction LAction = caHide;
    DoClose(LAction);
    // Every action but caNone has the same effect on a modal form: the loop ends and ShowModal
    // hides the form. caFree does not free it here, since ShowModal is still using it.
    if (LAction != caNone) SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction LAction = caHide;
  DoClose(LAction);
  // The main form's closing ends the application: its main loop stops, and the
  // application destroys the form after it.
  if (LAction != caNone && this == FichePrincipale()) {
    TBoucleApplication::Terminer();
    return;
  }
  switch (LAction) {
    case caHide:
      Hide();
      break;
    // Hidden at once, freed later: Release waits for the event loop, so the handlers now on the
    // stack can finish with the form intact.
    case caFree:
      Hide();
      Release();
      break;
    case caMinimize:
      showMinimized();
      break;
    case caNone:
      break;
  }
}

void TKVCustomForm::Release() { deleteLater(); }

void TKVCustomForm::closeEvent(QCloseEvent* E) {
  // The window manager's close is ours: the form hides or frees itself.
  E->ignore();
  // During destruction the close handlers must not run on a half-destroyed form.
  if (!GetComponentState().Contains(csDestroying)) Close();
}

void TKVCustomForm::SetParent(TWinControl* AParent) {
  if (AParent != nullptr && GetParent() == nullptr && !GetComponentState().Contains(csDesigning)) {
    // Embedded: no border and no placement of its own.
    FBorderWidth = 0;
    FPosition = poDesigned;
    FBorderStyle = TFormBorderStyle::bsNone;
    FDefaultMonitor = dmDesktop;
    // The minimum is dropped so that the parent can make the embedded form as small as its layout
    // needs.
    FMinLargeur = 0;
    FMinHauteur = 0;
    // The size is read before the change of parent, then restored at the parent's corner (0, 0).
    const int32_t w = GetWidth(), h = GetHeight();
    TScrollingWinControl::SetParent(AParent);
    SetBounds(0, 0, w, h);
    return;
  }
  TScrollingWinControl::SetParent(AParent);
  if (AParent == nullptr) {
    setWindowFlag(Qt::Window);
    // Comes after the parent is removed, because AppliquerDrapeauxFenetre does nothing while there
    // is one.
    AppliquerDrapeauxFenetre();
  }
}

// --- Messages --------------------------------------------------------------

void TKVCustomForm::PosterMessage(int32_t AMessage) {
  // Qt owns a posted event: it deletes it after delivery, and drops it if the form is destroyed
  // first.
  QCoreApplication::postEvent(this, new TEvenementPriveFiche(AMessage));
}

// Unlike AjusterAZoneTravail, this cuts the size without adding scroll bars. In an area of 1024 ×
// 768 at (0, 0), a form of 300 × 900 at (900, -20) is asked to take 300 × 768 at (724, 0).
void TKVCustomForm::MaintenirDansZone() {
  if (EstMaximisee()) return;
  const TRect A = ZoneTravailFiche(this);
  int32_t L = std::max(GetLeft(), A.Left), T = std::max(GetTop(), A.Top);
  const int32_t W = std::min(GetWidth(), A.Width()), H = std::min(GetHeight(), A.Height());
  if (L + W > A.Right) L = A.Right - W;
  if (T + H > A.Bottom) T = A.Bottom - H;
  SetBounds(L, T, W, H);
}

void TKVCustomForm::TraiterMessagePrive(int32_t AMessage) {
  if (AMessage == CMessageMaintienZone) {
    if (GetParent() == nullptr) MaintenirDansZone();
  } else if (AMessage == CMessageAjustement) {
    // A range that no longer matches the client height is stale. The bar is removed first so that
    // AjusterAZoneTravail can build a new one from the current height.
    if (VertScrollBar().GetVisible() && VertScrollBar().GetRange() != GetClientHeight())
      MasquerBarreDefilementVerticale();
    AjusterAZoneTravail();
  }
}

bool TKVCustomForm::event(QEvent* E) {
  if (E->type() == TEvenementPriveFiche::TypeEvenement()) {
    TraiterMessagePrive(static_cast<TEvenementPriveFiche*>(E)->Message);
    return true;
  }
  return TScrollingWinControl::event(E);
}

void TKVCustomForm::changeEvent(QEvent* E) {
  TScrollingWinControl::changeEvent(E);
  // Activation counts as a showing, so the form the user last turned to has the highest order.
  if (E->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
    FOrdreAffichage = ++GCompteurAffichages();
}

// --- Painting, resizing, keyboard, wheel -----------------------------------

void TKVCustomForm::Paint() {
  // The rectangle is emptied too, so RectLibelle does not report a caption that is no longer
  // drawn.
  if (FShowCaption.empty()) {
    FRectLibelle = TRect();
    return;
  }
  DessinerLibelle(Canvas(), GetColor(), GetClientRect(), FShowCaption, FShowCaptionHAlign, FShowCaptionVAlign,
                  FShowCaptionFormat, FRectLibelle);
}

void TKVCustomForm::Resize() {
  TScrollingWinControl::Resize();
  if (GetComponentState().Contains(csLoading)) return;
  // Each resize stops the timer and starts it again, so a burst leads to one DoPostResize after
  // its last resize.
  ArreterMinuteriePostResize(false);
  DemarrerMinuteriePostResize();
}

void TKVCustomForm::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TKVCustomForm::keyReleaseEvent(QKeyEvent* E) {
  // Only a bare Escape closes the form; with a modifier, or in an embedded form, the key goes on
  // to the base class. Close still asks OnCloseQuery.
  if (GetParent() == nullptr && E->key() == Qt::Key_Escape && E->modifiers() == Qt::NoModifier) {
    E->accept();
    Close();
    return;
  }
  TScrollingWinControl::keyReleaseEvent(E);
}

void TKVCustomForm::wheelEvent(QWheelEvent* E) {
  // Moves 120 per event whatever the size of the wheel delta; a negative delta scrolls down.
  // Events not used here are ignored, so Qt offers them to the parent.
  if (FGestionDefilement && VertScrollBar().GetVisible() && E->angleDelta().y() != 0) {
    VertScrollBar().SetPosition(VertScrollBar().GetPosition() + (E->angleDelta().y() < 0 ? 120 : -120));
    E->accept();
    return;
  }
  E->ignore();
}

// --- Interfaces, help -------------------------------------------------------

HRESULT TKVCustomForm::QueryInterface(const TGUID& AIID, void** AObjet) {
  // The pointer is given without counting a reference: _AddRef and _Release do nothing on a form,
  // so holding the interface does not keep the form alive.
  if (AIID == IKVForm::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IKVForm*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// The form's own interfaces come first; the base class is asked only for those it does not know.
bool TKVCustomForm::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TScrollingWinControl::ChercherInterface(AIID, AObjet);
}

void TKVCustomForm::LierBoutonAideTitre(StringView ACle, TKVFlatBoutonImage* ABouton) {
  FCleAide = ACle;
  // Without a button the key is still recorded, and BoutonAideClic can be called directly.
  if (ABouton == nullptr) return;
  ABouton->SetAutosize(true);
  // The handler captures this form, so the button must not be clicked after the form is gone.
  ABouton->OnClick = [this](TComponent* B) { BoutonAideClic(B); };
  ABouton->SetCaractereGlyphe(61736, clNone);
}

void TKVCustomForm::BoutonAideClic(TComponent* ABouton) {
  if (GetComponentState().Contains(csDesigning)) return;
  TRef<IMonsieurFiche> LAide;
  // The help service is looked up at each click, and only when a key is set. Without a key or a
  // service, the click goes to OnBoutonAideTitreClick.
  if (!FCleAide.empty() && TryGetExtension(LAide)) {
    LAide->AfficherFiche(FCleAide);
    return;
  }
  if (OnBoutonAideTitreClick) OnBoutonAideTitreClick(ABouton);
}
