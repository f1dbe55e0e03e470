/*
 * Implements a flat button that draws a picture or a font glyph, with an optional caption, hover,
 * pressed and latched looks, radio-style groups and auto-repeat. Input handlers change a few
 * shared flags, then RecalculerEtat folds them into FEtat and asks for a repaint. Setters that
 * alter the content also go through AdjustSize, which measures the same picture and margins that
 * RectImage later lays out. Paint works in a fixed order of background, image or glyph, caption,
 * focus frame, then the user's OnPaint. The glyph step leaves its colour in the canvas font, and
 * the caption step reads it from there.
 */
#include "FlatBoutonImage.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

#include "base/Exceptions.h"
#include "base/SortieDePortee.h"
#include "controls/Curseurs.h"
#include "drawing/Bulle.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MinuterieControle.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/UtilitairesControles.h"

namespace {

constexpr int32_t CPeriodeRepetitionMs = 150;
constexpr int32_t CTicsAvantRepetition = 2;
constexpr int32_t CTailleGlyphe = 20;

// While properties are still being loaded the values may be incomplete, so AdjustSize and
// DemarrerRepetition do nothing in that phase.
bool EnLecture(const TComponent& C) {
  const TComponentState E = C.GetComponentState();
  return E.Contains(csReading) || E.Contains(csLoading);
}
bool EnConceptionOuDestruction(const TComponent& C) {
  const TComponentState E = C.GetComponentState();
  return E.Contains(csDesigning) || E.Contains(csDestroying);
}

}  // namespace

TKVFlatBoutonImage::TKVFlatBoutonImage(TComponent* AOwner) : TWinControl(AOwner) {
  DesactiverDoubleBuffer(this, GetStyleElements());
  SetParentDoubleBuffered(false);
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  SetParentColor(true);
  AppliquerCurseur(this, CurseurClic);
  setFocusPolicy(Qt::StrongFocus);
  SetBounds(GetLeft(), GetTop(), 20, 20);
}

TKVFlatBoutonImage::~TKVFlatBoutonImage() {
  // The destroying mark goes in first: DemarrerRepetition and the focus handlers test it, so
  // whatever the callback below triggers can neither restart the timer nor ask for a focus
  // repaint.
  InclureEtat(csDestroying);
  // The callback runs while the pictures and the timer still exist. It is wrapped because an
  // exception that leaves a destructor ends the program.
  if (FSurDestruction) SansLever("~TKVFlatBoutonImage", [&] { FSurDestruction(this); });
  if (FRepetition) FRepetition->Arreter();
  LibererImages();
  FSource.reset();
}

// ---------------------------------------------------------------------------
// Properties

bool TKVFlatBoutonImage::CaptionAffichee() const { return !FCaption.empty() && FCaption != GetName(); }

// A caption equal to the component's name is stored but not shown, because CaptionAffichee treats
// it as no caption. Sizing and layout then follow the captionless path.
void TKVFlatBoutonImage::SetCaption(StringView ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  AdjustSize();
  Invalidate();
}

void TKVFlatBoutonImage::SetCaptionLayout(TypeFlatTextLayout AValeur) {
  FCaptionLayout = AValeur;
  Invalidate();
}
void TKVFlatBoutonImage::SetCaptionLineCount(int32_t AValeur) {
  FCaptionLineCount = AValeur;
  Invalidate();
}
// The cached pictures were cut from FSource for a given number of states, so they are dropped here
// and ImageEtat builds them again on demand. Setting the same value keeps the cache.
void TKVFlatBoutonImage::SetButtonStates(TypeButtonStates AValeur) {
  if (AValeur == FButtonStates) return;
  FButtonStates = AValeur;
  LibererImages();
  Invalidate();
}
void TKVFlatBoutonImage::SetAutosize(bool AValeur) {
  FAutosize = AValeur;
  if (FAutosize) AdjustSize();
  Invalidate();
}
void TKVFlatBoutonImage::SetFaceColor(TColor AValeur) {
  FFaceColor = AValeur;
  Invalidate();
}
void TKVFlatBoutonImage::SetGroupIndex(int32_t AValeur) {
  FGroupIndex = AValeur;
  Invalidate();
}
void TKVFlatBoutonImage::SetAllowAllUp(bool AValeur) {
  FAllowAllUp = AValeur;
  // The siblings copy the new value in BoutonGroupePresse, so a group shares one setting whichever
  // button it was set on. With a zero FGroupIndex nothing is sent.
  NotifierGroupe();
  Invalidate();
}
void TKVFlatBoutonImage::SetDrawButtonFace(bool AValeur) {
  FDrawButtonFace = AValeur;
  Invalidate();
}
void TKVFlatBoutonImage::SetFaceStyle(TypeFaceStyle AValeur) {
  FFaceStyle = AValeur;
  Invalidate();
}
// Turning this off stops a running repeat at once. Turning it on does not start one; that waits
// for the next left press.
void TKVFlatBoutonImage::SetAutoRepeat(bool AValeur) {
  FAutoRepeat = AValeur;
  if (!FAutoRepeat) ArreterRepetition();
}
void TKVFlatBoutonImage::SetTessFontRatio(TypeTessFontRatio AValeur) {
  FTessFontRatio = AValeur;
  Invalidate();
}
void TKVFlatBoutonImage::SetTabStop(bool AValeur) {
  FTabStop = AValeur;
  // ClickFocus still lets a mouse press take the focus; only the Tab key skips the button.
  setFocusPolicy(AValeur ? Qt::StrongFocus : Qt::ClickFocus);
  Invalidate();
}

void TKVFlatBoutonImage::SetEnabled(bool AActif) {
  if (AActif == GetEnabled()) return;
  TWinControl::SetEnabled(AActif);
  // The whole state goes back to the enabled or disabled marker alone.
  FPresse = FEnfonce = FSurvol = FSurImage = false;
  EtatChange();
  RecalculerEtat();
}

// AdjustSize does nothing while the control is hidden, so changes made in the meantime are caught
// up when it is shown.
void TKVFlatBoutonImage::SetVisible(bool AVisible) {
  TWinControl::SetVisible(AVisible);
  if (AVisible) AdjustSize();
}

void TKVFlatBoutonImage::VisibiliteChangee() {
  TWinControl::VisibiliteChangee();
  // In Qt, isVisible also depends on the parents, so this covers a button that appears because its
  // container does, without a call to SetVisible.
  if (isVisible()) AdjustSize();
}

void TKVFlatBoutonImage::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  AdjustSize();
}

void TKVFlatBoutonImage::ChangeScale(int32_t M, int32_t D) {
  TWinControl::ChangeScale(M, D);
  if (M == D) return;
  FEtats[static_cast<size_t>(FEtat)].reset();
  ImageEtat(FEtat);
  AdjustSize();
}

bool TKVFlatBoutonImage::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TWinControl::ChercherInterface(AIID, AObjet);
}

// Both identifiers give the same IActionCmd pointer, and no reference is counted here. For any
// other identifier the output is set to null, and ChercherInterface then asks the base class.
HRESULT TKVFlatBoutonImage::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IActionCmd::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IActionCmd*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// ---------------------------------------------------------------------------
// Pictures

void TKVFlatBoutonImage::LibererImages() {
  for (auto& E : FEtats) E.reset();
}

// Builds the picture for one state on demand from FSource, which holds the whole strip. If there
// is no source, as after SetImagePng with null, the error strip is loaded in its place. The
// returned pointer belongs to FEtats and dies with the next LibererImages, so callers must not
// keep it.
TKVPngImage* TKVFlatBoutonImage::ImageEtat(EnumFBITypeImage AEtat) {
  if (!FSource) {
    FSource = std::make_unique<TKVPngImage>();
    TGestionPngImage::GenericPngLoadFromRessError(FSource.get(), 20);
  }
  TGestionPngImage::AddOrUpdateState(FEtats, FSource.get(), AEtat, FButtonStates == bs6Etats ? CNombreEtatsVisuels : 1);
  return FEtats[static_cast<size_t>(AEtat)].get();
}

void TKVFlatBoutonImage::SetNomImageRessource(StringView ANom) {
  FInfoNormal.Reset();
  FInfoAlternatif.Reset();
  FGlyphe = false;
  // Giving the current name again skips the load but still leaves glyph mode. SetImagePng clears
  // FNomRessource so that a later call with the earlier name loads the resource again.
  if (ANom != FNomRessource) {
    FNomRessource = ANom;
    FSource = std::make_unique<TKVPngImage>();
    try {
      FSource->LoadFromResourceNameNoDPI(ANom);
    } catch (const Exception& E) {
      // A missing or unreadable picture shows the error strip.
      if (EstGraveNePasIgnorer(E)) throw;
      TGestionPngImage::GenericPngLoadFromRessError(FSource.get(), 20);
    }
    // The cached states come from the former source and must go before AdjustSize, which measures
    // the picture through ImageEtat.
    LibererImages();
    AdjustSize();
    ImageEtat(FBITI_Normal);
  }
  RecalculerEtat();
}

// Copies the picture, so the caller keeps its own. A null image just clears everything. A given
// image counts as a single state, and its copy is also stored directly as the normal state.
void TKVFlatBoutonImage::SetImagePng(const TKVPngImage* AImage) {
  FInfoNormal.Reset();
  FInfoAlternatif.Reset();
  FNomRessource.clear();
  FGlyphe = false;
  FSource.reset();
  LibererImages();
  if (AImage != nullptr) {
    FButtonStates = bs1Etat;
    if (!AImage->GetNomRessource().empty()) {
      FSource = AImage->CloneNoDPI();
      FEtats[static_cast<size_t>(FBITI_Normal)] = AImage->CloneNoDPI();
    } else {
      FSource = std::make_unique<TKVPngImage>();
      FSource->Assign(*AImage);
      auto LNormal = std::make_unique<TKVPngImage>();
      LNormal->Assign(*AImage);
      FEtats[static_cast<size_t>(FBITI_Normal)] = std::move(LNormal);
    }
    AdjustSize();
  }
  Invalidate();
}

void TKVFlatBoutonImage::SetCaracteresGlyphe(TypeCodeChar ACode1, TypeCodeChar ACode2, TColor ACouleur1,
                                             TColor ACouleur2) {
  FGlyphe = true;
  FInfoNormal = TypeInfoChar::CreateBasic(ACode1, ACouleur1, efsNormal, rNormal);
  FInfoAlternatif = TypeInfoChar::CreateBasic(ACode2, ACouleur2, efsNormal, rNormal);
  AdjustSize();
  Invalidate();
}

void TKVFlatBoutonImage::SetCaractereGlyphe(TypeCodeChar ACode, TColor ACouleur) {
  SetCaracteresGlyphe(ACode, 0, ACouleur, clNone);
}

void TKVFlatBoutonImage::AffecterInfosCaracteres(const TypeInfoChar& ANormal, const TypeInfoChar& AAlternatif) {
  // Copied by value because both fields are overwritten below. The copy lets the last line repaint
  // only if the character now on show, alternate when latched and normal otherwise, has changed.
  const TypeInfoChar LAvant = FEnfonce ? FInfoAlternatif : FInfoNormal;
  FGlyphe = true;
  FInfoNormal = ANormal;
  FInfoAlternatif = AAlternatif;
  AdjustSize();
  if (!((FEnfonce ? FInfoAlternatif : FInfoNormal) == LAvant)) Invalidate();
}

// ---------------------------------------------------------------------------
// State, groups and clicks

void TKVFlatBoutonImage::RecalculerEtat() {
  EnumFBITypeImage n;
  // The order sets the priority: disabled beats pressed, pressed beats hover, and hover beats
  // rest. A latched button under the pointer gives FBITI_DownMouseOn, but FBITI_Click while the
  // mouse button is held on it.
  if (!GetEnabled())
    n = FBITI_Disabled;
  else if (FPresse)
    n = FBITI_Click;
  else if (FSurvol)
    n = FEnfonce ? FBITI_DownMouseOn : FBITI_MouseOn;
  else
    n = FEnfonce ? FBITI_Down : FBITI_Normal;
  FEtat = n;
  Invalidate();
}

void TKVFlatBoutonImage::NotifierGroupe() {
  if (FGroupIndex == 0) return;
  TWinControl* P = GetParent();
  if (P == nullptr) return;
  // A group consists of the buttons with the same parent and the same non-zero index. Each sibling
  // is called and checks the index itself.
  for (TControl* C : P->ListeControles())
    if (auto* B = dynamic_cast<TKVFlatBoutonImage*>(C); B != nullptr && B != this)
      B->BoutonGroupePresse(FGroupIndex, this);
}

void TKVFlatBoutonImage::BoutonGroupePresse(int32_t AGroupe, TKVFlatBoutonImage* AEmetteur) {
  if (GetComponentState().Contains(csDesigning) || AGroupe != FGroupIndex) return;
  // Only a latched sender releases the others, so a button that has just come up leaves the group
  // as it is. The release does not go through Click, so it runs no OnClick and sends no further
  // notice to the group.
  if (AEmetteur->FEnfonce && FEnfonce) {
    FEnfonce = false;
    EtatChange();
    RecalculerEtat();
  }
  FAllowAllUp = AEmetteur->FAllowAllUp;
}

// Updates the latch first, then the group, then calls the handlers, so OnClick already sees the
// final state. In a group, a second click on a latched button releases it only if FAllowAllUp is
// set; otherwise it stays down and OnClick still runs.
void TKVFlatBoutonImage::Click() {
  if (FGroupIndex == 0)
    FEnfonce = false;
  else if (!FEnfonce)
    FEnfonce = true;
  else if (FAllowAllUp)
    FEnfonce = false;
  EtatChange();
  RecalculerEtat();
  NotifierGroupe();
  // Set by a mouse press made while a command was running. It drops the handlers for one click,
  // but the latch and the group have already been updated above.
  if (FAvalerClic) {
    FAvalerClic = false;
    return;
  }
  TWinControl::Click();
  if (OnImageClick && FSurImage) OnImageClick(this);
}

// Sets the latch from code without going through Click. Outside a group the button cannot latch,
// so true with index 0 releases it if it was down. Releasing does not look at FAllowAllUp.
void TKVFlatBoutonImage::Enfoncer(bool AEnfonce) {
  if (AEnfonce && FGroupIndex != 0) {
    if (FEnfonce) return;
    FEnfonce = true;
    EtatChange();
    RecalculerEtat();
    NotifierGroupe();
  } else if (FEnfonce) {
    FEnfonce = false;
    EtatChange();
    RecalculerEtat();
  }
}

void TKVFlatBoutonImage::EnfoncerSansClic(bool AEnfonce) {
  TNotifyEvent LClic = std::move(OnClick);
  // A moved-from handler is not guaranteed to be empty, hence the explicit null. The guard below
  // puts the handler back on leaving the scope, so an OnClick assigned in between is lost.
  OnClick = nullptr;
  const auto LRemettre = SurSortie([&] { OnClick = std::move(LClic); });
  Enfoncer(AEnfonce);
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

bool TKVFlatBoutonImage::SourisDansClient() const { return GetClientRect().Contains(FPositionSouris); }

void TKVFlatBoutonImage::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (AButton == mbLeft && !hasFocus() && focusPolicy() != Qt::NoFocus && !EnConceptionOuDestruction(*this))
    setFocus(Qt::MouseFocusReason);
  FPositionSouris = TPoint{X, Y};
  if (AButton == mbLeft) FBoutonGauche = true;
  if (AButton == mbRight) FBoutonDroit = true;
  if (FCommandeEnCours) FAvalerClic = true;
  // A latched picture button keeps its down look while pressed. A latched glyph button does switch
  // to the click look.
  if (AButton == mbLeft && GetEnabled() && (!FEnfonce || FGlyphe)) {
    FPresse = true;
    FSurvol = false;
    EtatChange();
    RecalculerEtat();
  }
  TWinControl::MouseDown(AButton, AShift, X, Y);
  if (AButton == mbLeft) {
    // The repeat starts after the base class has handled the press, with the tick count back at
    // zero so that each press waits the full initial delay.
    FCompteurRepetition = 0;
    DemarrerRepetition();
  }
}

void TKVFlatBoutonImage::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  FPositionSouris = TPoint{X, Y};
  if (AButton == mbLeft) FBoutonGauche = false;
  if (AButton == mbRight) FBoutonDroit = false;
  // The pressed look is cleared before the base class handles the release, so code run from there
  // sees the button up. Hover is worked out only afterwards, from the release position.
  if (FPresse) {
    FPresse = false;
    EtatChange();
    RecalculerEtat();
  }
  TWinControl::MouseUp(AButton, AShift, X, Y);
  if (AButton == mbLeft) {
    FSurvol = SourisDansClient();
    ArreterRepetition();
    FCompteurRepetition = 0;
    EtatChange();
    RecalculerEtat();
  }
}

void TKVFlatBoutonImage::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  FPositionSouris = TPoint{X, Y};
  // Without an OnImageClick handler the image is not hit-tested here. Click fires OnImageClick
  // only if FSurImage is set, so that flag must follow the pointer.
  if (OnImageClick) {
    const bool LSurImage = RectImage().Contains(FPositionSouris);
    if (LSurImage != FSurImage) {
      FSurImage = LSurImage;
      EtatChange();
      Invalidate();
    }
  }
  TWinControl::MouseMove(AShift, X, Y);
}

void TKVFlatBoutonImage::SourisEntree() {
  TWinControl::SourisEntree();
  if (GetComponentState().Contains(csDesigning)) return;
  FSurvol = true;
  EtatChange();
  RecalculerEtat();
}

void TKVFlatBoutonImage::SourisSortie() {
  TWinControl::SourisSortie();
  if (GetComponentState().Contains(csDesigning)) return;
  FSurvol = false;
  FSurImage = false;
  EtatChange();
  RecalculerEtat();
}

void TKVFlatBoutonImage::keyPressEvent(QKeyEvent* E) {
  const int K = E->key();
  if ((K == Qt::Key_Return || K == Qt::Key_Enter || K == Qt::Key_Space) && GetEnabled()) {
    Click();
    return;
  }
  TWinControl::keyPressEvent(E);
}

void TKVFlatBoutonImage::focusInEvent(QFocusEvent* E) {
  TWinControl::focusInEvent(E);
  if (!EnConceptionOuDestruction(*this) && AfficheFocus()) Invalidate();
}

void TKVFlatBoutonImage::focusOutEvent(QFocusEvent* E) {
  TWinControl::focusOutEvent(E);
  if (!EnConceptionOuDestruction(*this) && AfficheFocus()) Invalidate();
}

// ---------------------------------------------------------------------------
// Auto-repeat: ticks every 150 ms while the left button is held inside; the
// first two only count, so the first repeated click comes 450 ms after the press.

void TKVFlatBoutonImage::DemarrerRepetition() {
  // Called again after each tick as well as on the press, so every condition is rechecked and a
  // repeat ends by itself once one no longer holds.
  if (!FAutoRepeat || !HandleAllocated() || EnLecture(*this) || EnConceptionOuDestruction(*this)) return;
  if (!FRepetition) FRepetition = CreerMinuterieControle([this] { TopRepetition(); });
  if (FRepetition->Active()) return;
  FRepetition->Demarrer(CPeriodeRepetitionMs);
}

void TKVFlatBoutonImage::ArreterRepetition() {
  if (FRepetition) FRepetition->Arreter();
}

void TKVFlatBoutonImage::TopRepetition() {
  // The timer is stopped during the tick and started again after Click, so a handler that takes
  // longer than one period does not get overlapping ticks.
  ArreterRepetition();
  if ((FBoutonGauche || FBoutonDroit) && SourisDansClient()) {
    if (FCompteurRepetition < CTicsAvantRepetition)
      ++FCompteurRepetition;
    else
      Click();
    DemarrerRepetition();
    return;
  }
  // Reached when the pointer has left or no button is held, and the timer is not restarted. With a
  // button still held outside, FPresse stays set until MouseUp, and moving back in does not resume
  // the repeat.
  if (!FBoutonGauche && !FBoutonDroit) FPresse = false;
  FSurvol = SourisDansClient();
  EtatChange();
  RecalculerEtat();
}

// ---------------------------------------------------------------------------
// Commands and hints

void TKVFlatBoutonImage::SetCmdOnClick(TEvenementCmd AEvenement) {
  // An empty event must clear OnClick. Wrapping it would leave a handler that looks set but calls
  // nothing valid.
  if (!AEvenement) {
    OnClick = nullptr;
    return;
  }
  OnClick = [this, E = std::move(AEvenement)](TComponent*) { E(this); };
}

void TKVFlatBoutonImage::DebutExecutionCmd() {
  FCommandeEnCours = true;
  if (TKVHintCommun* B = BulleCourante(); B != nullptr && B->Proprietaire() == this) MasquerBulle();
  Repaint();
}

void TKVFlatBoutonImage::FinExecutionCmd() {
  FCommandeEnCours = false;
  Repaint();
}

TPoint TKVFlatBoutonImage::GetCmdPointSous() {
  const TRect R = RectEcran();
  return TPoint{R.Left, R.Top + GetHeight()};
}

bool TKVFlatBoutonImage::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  if (FCommandeEnCours) return false;
  THintInfo LInfo{GetHint(), APosition, AParametres};
  // A latched button with no HintEnfonce falls through to HintRelache, and GetHint is used when
  // neither applies. OnHint runs last and can replace the text; if the text ends up empty, no hint
  // is shown.
  if (FEnfonce && !HintEnfonce.empty())
    LInfo.HintStr = HintEnfonce;
  else if (!HintRelache.empty())
    LInfo.HintStr = HintRelache;
  if (OnHint) OnHint(LInfo);
  ABulle = LInfo.HintStr;
  AParametres = LInfo.Parametres;
  return !ABulle.empty();
}

// ---------------------------------------------------------------------------
// Geometry

bool TKVFlatBoutonImage::AfficheFocus() { return !FPresse && FTabStop && !(FDrawButtonFace && FFaceStyle != fsRect); }

int32_t TKVFlatBoutonImage::Marge() {
  const bool LCaption = CaptionAffichee();
  if (!FGlyphe || (LCaption && FCaptionLayout == ftlBottom)) return EchelleDPICanevas(3);
  // A glyph beside a caption gets a margin in proportion to the button: 100 by 24 gives 24 / 10 =
  // 2.
  if (LCaption) return std::min(GetWidth(), GetHeight()) / 10;
  return 1;
}

bool TKVFlatBoutonImage::PeindreFondPerso(EnumFBITypeImage AEtat) {
  if (!OnCustomBkg) return false;
  OnCustomBkg(this, Canvas(), AEtat);
  return true;
}

// A rounded face has curved ends, so the sides exposed to them get a quarter of the height in
// place of AMarge. At height 40 with the caption on the right, ALp is 10 and ARp stays AMarge.
void TKVFlatBoutonImage::MarginesLaterales(int32_t AMarge, int32_t& ALp, int32_t& ARp) const {
  ALp = ARp = AMarge;
  if (FFaceStyle != fsRounded) return;
  const int32_t q = GetHeight() / 4;
  if (FCaptionLayout == ftlRight || FCaptionLayout == ftlBottom) ALp = q;
  if (FCaptionLayout == ftlLeft || FCaptionLayout == ftlBottom) ARp = q;
}

// Measures on a canvas of its own, so the font that the painting steps hand on through the
// control's canvas is left alone.
int32_t TKVFlatBoutonImage::HauteurLigneTexte() {
  TCanvas C;
  C.Font().Assign(Font());
  return C.TextHeight(u"0");
}

TRect TKVFlatBoutonImage::RectFace() const {
  TRect R = GetClientRect();
  // An auto-sized glyph face stays square even if alignment stretches the control: 30 by 20 gives
  // a 20 by 20 face at the top left.
  if (FGlyphe && FAutosize && FDrawButtonFace && !CaptionAffichee() && R.Width() != R.Height()) {
    const int32_t c = std::min(R.Width(), R.Height());
    R = TRect(R.Left, R.Top, R.Left + c, R.Top + c);
  }
  return R;
}

TRect TKVFlatBoutonImage::RectImage() {
  const int32_t W = GetWidth(), H = GetHeight();
  if (!CaptionAffichee()) {
    TRect R = RectFace();
    if (!FGlyphe) return R;
    int32_t d = Marge();
    if (FDrawButtonFace) {
      static constexpr int32_t CRetraits[] = {1, 3, 4, 5};  // rGrand, rNormal, rMoyen, rPetit
      d = EchelleDPICanevas(CRetraits[static_cast<size_t>(FTessFontRatio)]);
    }
    R.Inflate(-d, -d);
    return R;
  }
  const int32_t L = HauteurLigneTexte() * FCaptionLineCount;
  const int32_t m = Marge();
  if (FCaptionLayout == ftlBottom) {
    if (!FGlyphe) {
      const TSize T = ImageEtat(FEtat)->TailleAffichee();
      // Picture, gap and caption are centred as one block. With H 100, picture 32, caption 16 and
      // m 3, y is 49 / 2 = 24.
      const int32_t x = (W - T.cx) / 2, y = (H - T.cy - L - m) / 2;
      return TRect(x, y, x + T.cx, y + T.cy);
    }
    // Three margins come off the height: above the glyph, between glyph and caption, and below the
    // caption. H 69 with m 3 leaves 60, and a caption 40 high then leaves 20 for the glyph.
    const int32_t c = H - 3 * m;
    int32_t h, y;
    if (L > c / 2) {
      h = c - L;
      y = m;
    } else {
      const int32_t h12 = static_cast<int32_t>(std::trunc(1.2 * L));
      h = h12 > c - L ? h12 : L;
      y = std::max(m, (H - h - L - 3 * m) / 2);
    }
    return TRect(m, y, W - m, y + h);
  }
  int32_t lp, rp;
  MarginesLaterales(m, lp, rp);
  TRect R;
  if (!FGlyphe) {
    const TSize T = ImageEtat(FEtat)->TailleAffichee();
    const int32_t y = (H - T.cy) / 2;
    R = TRect(lp, y, lp + T.cx + rp, y + T.cy);
  } else {
    R = TRect(lp, m, lp + std::min(W, H) + rp - 2 * m, H - m);
  }
  // Mirrors the rectangle so that its left gap becomes its right gap. With W 100, a span from 3 to
  // 29 moves by 68 to 71 to 97.
  if (FCaptionLayout == ftlLeft) R.Offset(W - R.Left - R.Right, 0);
  return R;
}

void TKVFlatBoutonImage::AdjustSize() {
  if (!FAutosize || EnLecture(*this) || !GetVisible() || GetAlign() == alClient) return;
  const bool LCaption = CaptionAffichee();
  // Only a one-line caption beside the image sets the size. With a caption below or on several
  // lines, the control keeps the size it was given.
  if (LCaption && !(FCaptionLineCount == 1 && (FCaptionLayout == ftlRight || FCaptionLayout == ftlLeft))) return;
  int32_t w, h, ih = 0;
  if (FGlyphe) {
    w = h = EchelleDPICanevas(CTailleGlyphe);
  } else {
    const TSize T = ImageEtat(FEtat)->TailleAffichee();
    w = T.cx;
    h = ih = T.cy;
  }
  if (LCaption) {
    TCanvas C;
    C.Font().Assign(Font());
    const TSize LTexte = C.TextExtent(FCaption);
    const int32_t m = Marge();
    // For a glyph the margin comes from the new height h, not from the current bounds. With h 20,
    // d is 2; if Marge also gives 2, a text 50 wide on an unrounded face makes w 20 + 2 + 2 + 50 +
    // 2 = 76.
    const int32_t d = FGlyphe ? h / 10 : m;
    int32_t lp, rp;
    MarginesLaterales(d, lp, rp);
    w += lp + m + LTexte.cx + rp;
    if (!FGlyphe) h = std::max(2 * m + LTexte.cy, ih + 2 * m);
  } else if (FDrawButtonFace) {
    w = h;
  }
  // An aligned control has one dimension set by its parent, so only the other one is changed, and
  // only if it differs.
  switch (GetAlign()) {
    case alNone:
    case alCustom:
      SetBounds(GetLeft(), GetTop(), w, h);
      break;
    case alLeft:
    case alRight:
      if (w != GetWidth()) SetWidth(w);
      break;
    case alTop:
    case alBottom:
      if (h != GetHeight()) SetHeight(h);
      break;
    case alClient:
      break;
  }
}

// ---------------------------------------------------------------------------
// Painting

void TKVFlatBoutonImage::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush().SetStyle(bsSolid);
  ACanvas.Brush().SetColor(GetColor());
  ACanvas.FillRect(GetClientRect());
}

void TKVFlatBoutonImage::PeindreFond(const TRect& R, EnumFBITypeImage s, bool ACalme) {
  TCanvas& C = Canvas();
  // The custom handler is tested first so that it runs even when no face is drawn. Once it has
  // run, the standard face is skipped, though a glyph still gets its state background without the
  // face.
  if (PeindreFondPerso(s) || !FDrawButtonFace) {
    C.Brush().SetStyle(bsSolid);
    if (FGlyphe) {
      DessinerFondEtat(C, R, s, false, clNone);
    } else if (EstModeSombre()) {
      C.Brush().SetColor(CouleursNeutres[3]);
      C.FillRect(R);
    }
    return;
  }
  if (FFaceStyle == fsRect) {
    C.Brush().SetStyle(bsSolid);
    DessinerFondEtat(C, R, s, true, clNone);
    return;
  }
  if (GetParent() == nullptr) return;
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetParent()->GetColor());
  // The rounded shape does not cover the corners of R, so they are filled with the parent's colour
  // first. Without a parent nothing is drawn.
  C.FillRect(R);
  TColor LFace = FFaceColor != 0 ? FFaceColor : GetColor();
  if (!GetEnabled()) LFace = EclaircirCouleur(LFace, 80);
  C.Brush().SetColor(LFace);
  if (ACalme) {
    C.Pen().SetStyle(psClear);
  } else {
    C.Pen().SetStyle(psSolid);
    C.Pen().SetColor(CouleursNeutres[7]);
    C.Pen().SetWidth(2);
  }
  if (FFaceStyle == fsRoundRect)
    DessinerRectArrondiGdiPlus(C, R, 0, 10);
  else
    DessinerPiluleGdiPlus(C, R, 0);
  // The pen is shared by later drawing on this canvas, so it goes back to a solid line of width 1.
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
}

void TKVFlatBoutonImage::PeindreGlyphe(const TRect& I, EnumFBITypeImage s, bool ACalme) {
  TCanvas& C = Canvas();
  TColor LCouleurGlyphe = FInfoNormal.FontColor;
  if (GlyphesBlancs) LCouleurGlyphe = ACalme ? clWhite : FFaceColor;
  // A rounded face keeps its shape: the state's colours are set without the
  // rectangular fill a framed face gets.
  const bool LRect = FFaceStyle == fsRect || !FDrawButtonFace;
  TRect LReste;
  PreparerCouleursCellule(C, LRect ? RectFace() : TRect(), s, FDrawButtonFace && LRect, GetColor(), LCouleurGlyphe,
                          FInfoAlternatif.FontColor, LReste);
  if (!LRect) C.Brush().SetColor(FFaceColor != 0 ? FFaceColor : GetColor());
  // Must come after the state colours are prepared, which would overwrite it, and before the font
  // colour is copied into LInfo below.
  if (FDrawButtonFace && CaptionAffichee() && GetEnabled() && FSurImage) C.Font().SetColor(FInfoAlternatif.FontColor);
  TypeInfoChar LInfo = (FInfoAlternatif.Initialized() && FEnfonce) ? FInfoAlternatif : FInfoNormal;
  if (FInfoAlternatif.Initialized() && FEnfonce && LInfo.SuperposClr == fcNone) LInfo.SuperposClr = fcBaseColor;
  if (s == FBITI_Disabled)
    LInfo.PictoState = efsDisabled;
  else if (s == FBITI_Click || s == FBITI_Down || s == FBITI_DownMouseOn)
    LInfo.PictoState = efsDown;
  else
    LInfo.PictoState = efsNormal;
  LInfo.FontColor = C.Font().GetColor();
  DessinerInfoCharAvecOptions(C, I, LInfo, taCenter, taVerticalCenter, C.Brush().GetColor());
}

void TKVFlatBoutonImage::PeindreCaption(const TRect& I) {
  TCanvas& C = Canvas();
  // Read before the font is replaced on the next line. After PeindreGlyphe it holds the glyph's
  // colour, which gives glyph and caption the same tint.
  const TColor LCouleurGlyphe = C.Font().GetColor();
  C.Font().Assign(Font());
  if (!GetEnabled())
    C.Font().SetColor(CouleurTexteSelonEtat(false));
  else if (FGlyphe)
    C.Font().SetColor(LCouleurGlyphe);
  C.Brush().SetStyle(bsClear);
  const int32_t L = C.TextHeight(u"0");
  const int32_t m = Marge();
  int32_t lp, rp;
  MarginesLaterales(m, lp, rp);
  const int32_t W = GetWidth(), H = GetHeight();
  if (FCaptionLayout == ftlBottom) {
    DessinerTexteDansRect(C, TRect(lp, I.Bottom + m, W - rp - lp, H - m), FCaption, ataCentre, C.Font().GetStyle(), {},
                          clNone);
    return;
  }
  const bool LDroite = FCaptionLayout == ftlRight;
  const TRect LBoite = LDroite ? TRect(I.Right, 0, W - rp, H) : TRect(lp, 0, I.Left, H);
  const TypeAlignementTexte LAlign = LDroite ? ataGauche : ataDroite;
  TRect T = CalculerRectTexte(C, LBoite.Left, 0, LBoite.Width(), FCaption, LAlign, C.Font().GetStyle(), {});
  // Wrapped text is cut to the allowed number of lines. With L 16 and two lines, a text 48 high is
  // limited to 32, and in a control 40 high it starts at y 4.
  const int32_t h = std::min(T.Height(), L * FCaptionLineCount);
  const int32_t y = (H - h) / 2;
  DessinerTexteDansRect(C, TRect(LBoite.Left, y, LBoite.Right, y + h), FCaption, LAlign, C.Font().GetStyle(), {},
                        clNone);
}

void TKVFlatBoutonImage::Paint() {
  TCanvas& C = Canvas();
  const TRect R = RectFace();
  const EnumFBITypeImage s = EtatDessine();
  const bool LCalme = s == FBITI_Normal || s == FBITI_Disabled;
  PeindreFond(R, s, LCalme);
  const TRect I = RectImage();
  if (!FGlyphe) {
    // When the image has its own click on a drawn face, it shows the state only while the pointer
    // is over it; elsewhere on the button only the face reacts.
    const EnumFBITypeImage LEtatImage = (OnImageClick && FDrawButtonFace && !FSurImage) ? FBITI_Normal : s;
    const TAlignment LAlign =
        FCaptionLayout == ftlBottom ? taCenter : (FCaptionLayout == ftlRight ? taLeftJustify : taRightJustify);
    if (TKVPngImage* LImage = ImageEtat(LEtatImage)) DessinerGraphicDansRect(C, I, LImage, LAlign, taVerticalCenter);
    C.Font().Assign(Font());
  } else {
    PeindreGlyphe(I, s, LCalme);
  }
  if (CaptionAffichee()) PeindreCaption(I);
  if (!GetComponentState().Contains(csDesigning) && AfficheFocus() && hasFocus()) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clHighlight);
    C.FrameRect(R);
  }
  if (OnPaint) OnPaint(this);
}
