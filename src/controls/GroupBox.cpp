/*
 * Draws a framed panel with its title set into the top line, and works out the area left for the
 * children. The base class paints and reserves a band for the title. The next class gives that
 * band back when there is no title, fits its height to its children and passes its enabled state
 * on to them. The last one puts a check box in the title's place, created only in
 * AfterConstruction. Painting and layout both take the height of "0" as the title's height, so
 * they must change together.
 */
#include "GroupBox.h"

#include <algorithm>

#include "controls/CasesHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

namespace {
// The title's indent from the frame's left side, and the gap the frame line leaves on each side of it.
constexpr int32_t CRetraitTitreGroupBox = 8;
constexpr int32_t CMargeTitreGroupBox = 2;
}  // namespace

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle({TControlStyleItem::csAcceptsControls, TControlStyleItem::csClickEvents});
  SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::SetCaption(StringView ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  // A derived class may reserve the title's band only when there is a title, so a new caption can
  // move the children.
  Realign();
  Invalidate();
}

// Measures "0" rather than the title, so the height is the same for any caption, even an empty
// one. A canvas of its own allows the call outside painting.
int32_t TCustomGroupBox::HauteurTexte() const {
  TCanvas C;
  C.Font().Assign(Font());
  return C.TextHeight(u"0");
}

// Takes off the title's band, then one pixel on each side for the frame. At 185 by 105 with a text
// height of 13, the result runs from (1, 14) to (184, 104).
TRect TCustomGroupBox::RectClientAjuste() const {
  TRect R(0, 0, GetWidth(), GetHeight());
  R.Top += HauteurTexte();
  R.Inflate(-1, -1);
  return R;
}

// The children's area is the adjusted one less the padding: with 5 on each side, (1, 14)-(184,
// 104) becomes (6, 19)-(179, 99).
TRect TCustomGroupBox::RectAlignement() const {
  TRect R = RectClientAjuste();
  const TMargins& P = GetPadding();
  R.Left += P.Left;
  R.Top += P.Top;
  R.Right -= P.Right;
  R.Bottom -= P.Bottom;
  return R;
}

void TCustomGroupBox::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush().SetStyle(bsSolid);
  ACanvas.Brush().SetColor(GetColor());
  ACanvas.FillRect(TRect(0, 0, GetWidth(), GetHeight()));
}

void TCustomGroupBox::Paint() {
  TCanvas& C = Canvas();
  C.Font().Assign(Font());
  const int32_t h = C.TextHeight(u"0");
  // The frame, its top through the middle of the caption.
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurCadreSkin());
  // With a text height of 13 the top line is at 13 / 2 - 1 = 5.
  C.FrameRect(TRect(0, h / 2 - 1, GetWidth(), GetHeight()));
  const String& LTitre = GetCaption();
  if (LTitre.empty()) {
    // Otherwise the rectangle of an earlier title would remain.
    FRectTitre = TRect();
    return;
  }
  const int32_t x = EchelleDPICanevas(CRetraitTitreGroupBox);
  const int32_t w = C.TextWidth(LTitre);
  // The frame line stops a little before and after the caption.
  const int32_t m = EchelleDPICanevas(CMargeTitreGroupBox);
  // A long title stops at the control's right edge. Unscaled, a title 40 wide gives a gap from 6
  // to 50.
  FRectTitre = TRect(x - m, 0, std::min(GetWidth(), x + w + m), h);
  C.Brush().SetColor(GetColor());
  // Erases the frame line behind the title, so it must come after the frame and before the text.
  C.FillRect(FRectTitre);
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(CouleurTexteSelonEtat(isEnabled()));
  DessinerTexteDansRect(C, TRect(x, 0, FRectTitre.Right, h), LTitre, ataGauche, C.Font().GetStyle(),
                        {TypeOptionTexte::otMonoLigne}, clNone);
}

// ---------------------------------------------------------------------------

TKVCustomGroupBox::TKVCustomGroupBox(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FTransmetteur(NouveauPossede<TKVTransmetteurActivation>(this)) {
  DesactiverDoubleBuffer(this, {seBorder});
  InitialiserPoliceParDefaut(&Font());
  SetStyleElements({seBorder});
  FGestionActivation = true;
  SetParentFont(false);
  SetParentColor(true);
  SetPadding(TMargins{5, 5, 5, 5});
}

// The transmitter can be handed out through ChercherInterface, so it is made to forget this box
// before the box lets go of it.
TKVCustomGroupBox::~TKVCustomGroupBox() {
  InclureEtat(csDestroying);
  FTransmetteur->OublierParent();
  FTransmetteur.Reset();
}

TNotifyEvent TKVCustomGroupBox::GetSurActivation() const { return FTransmetteur->GetSurActivationB(); }
void TKVCustomGroupBox::SetSurActivation(TNotifyEvent AEvenement) {
  FTransmetteur->SetSurActivationB(std::move(AEvenement));
}

TRect TKVCustomGroupBox::RectClientAjuste() const {
  // With a text height of 13, the top goes back from 14 to 1, just inside the frame.
  TRect R = TCustomGroupBox::RectClientAjuste();
  // Without a title, no band is reserved for one.
  if (GetCaption().empty()) R.Top -= HauteurTexte();
  return R;
}

// Left, right and client alignment impose the height, so the request is ignored. Otherwise the
// height changes by the difference, which keeps the frame and the title's band: at height 105 with
// a client height of 90, asking for 100 gives 115.
void TKVCustomGroupBox::SetHauteurClient(int32_t AHauteur) {
  const TAlign A = GetAlign();
  if (A == alLeft || A == alRight || A == alClient) return;
  SetHeight(GetHeight() + AHauteur - RectClientAjuste().Height());
}

void TKVCustomGroupBox::AjusterHauteur() {
  // The padding counts too, or the last child would be cut by it.
  SetHauteurClient(CalculerTailleMinimale(this, true).cy + GetPadding().Top + GetPadding().Bottom);
}

void TKVCustomGroupBox::SetEnabled(bool AActif) {
  TCustomGroupBox::SetEnabled(AActif);
  // Comes after the box's own change; with FGestionActivation off, the descendants are not told.
  if (FGestionActivation) FTransmetteur->MAJActivationDesDescandants(AActif);
}

void TKVCustomGroupBox::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush().SetStyle(bsSolid);
  ACanvas.Brush().SetColor(GetColor());
  ACanvas.FillRect(GetClientRect());
}

HRESULT TKVCustomGroupBox::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IClientRectAtypique::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IClientRectAtypique*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

// ITransmetteurActivable is implemented by the transmitter, not by the box, so it is asked first.
// The box's own interfaces come next and the base class answers for the rest.
bool TKVCustomGroupBox::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == ITransmetteurActivable::IID) return FTransmetteur->QueryInterface(AIID, AObjet) == S_OK;
  if (QueryInterface(AIID, AObjet) == S_OK) return true;
  return TCustomGroupBox::ChercherInterface(AIID, AObjet);
}

// ---------------------------------------------------------------------------

TKVCustomCheckBoxGroupBox::TKVCustomCheckBoxGroupBox(TComponent* AOwner) : TKVCustomGroupBox(AOwner) {
  // Calls the base version by name: this class's own SetCaption does nothing until the check box
  // exists.
  TKVCustomGroupBox::SetCaption(u"");
}

void TKVCustomCheckBoxGroupBox::AfterConstruction() {
  TKVCustomGroupBox::AfterConstruction();
  FCase = Creer<TKVCheckBox>(this);
  FCase->SetParent(this);
  // Where a plain title starts (the frame's gap before it), so that the frame keeps its corner.
  FCase->SetLeft(CRetraitTitreGroupBox - CMargeTitreGroupBox);
  FCase->SetTop(0);
  // Must come after the check box is created, or the name would be dropped.
  SetCaption(GetName());
}

// The real title lives in the check box; the base class holds only spaces.
const String& TKVCustomCheckBoxGroupBox::GetCaption() const {
  return FCase != nullptr ? FCase->GetCaption() : TKVCustomGroupBox::GetCaption();
}

// Gives the base class a blank title about as wide as the check box: a width of 100 with spaces of
// 4 makes 25 spaces. The width is read after the caption is set, so any resizing counts. The
// minimum of 1 prevents a division by zero.
void TKVCustomCheckBoxGroupBox::SetCaption(StringView ACaption) {
  if (FCase == nullptr) return;
  FCase->SetCaption(ACaption);
  TCanvas C;
  C.Font().Assign(Font());
  const int32_t LEspace = std::max(1, C.TextWidth(u" "));
  TKVCustomGroupBox::SetCaption(String(static_cast<size_t>(FCase->GetWidth() / LEspace), u' '));
}

// Before AfterConstruction there is no check box: this accessor and those below then answer False,
// cbUnchecked or no handler, and the values set are dropped.
bool TKVCustomCheckBoxGroupBox::GetCBChecked() const { return FCase != nullptr && FCase->GetChecked(); }
void TKVCustomCheckBoxGroupBox::SetCBChecked(bool AValeur) {
  if (FCase != nullptr) FCase->SetChecked(AValeur);
}
TCheckBoxState TKVCustomCheckBoxGroupBox::GetCBState() const {
  return FCase != nullptr ? FCase->GetState() : cbUnchecked;
}
void TKVCustomCheckBoxGroupBox::SetCBState(TCheckBoxState AEtat) {
  if (FCase != nullptr) FCase->SetState(AEtat);
}
bool TKVCustomCheckBoxGroupBox::GetCBAllowGrayed() const { return FCase != nullptr && FCase->GetAllowGrayed(); }
void TKVCustomCheckBoxGroupBox::SetCBAllowGrayed(bool AValeur) {
  if (FCase != nullptr) FCase->SetAllowGrayed(AValeur);
}
void TKVCustomCheckBoxGroupBox::SetTag(int32_t AValeur) { FTag = AValeur; }
TNotifyEvent TKVCustomCheckBoxGroupBox::GetOnCBClick() const { return FCase != nullptr ? FCase->OnClick : nullptr; }
void TKVCustomCheckBoxGroupBox::SetOnCBClick(TNotifyEvent AEvenement) {
  if (FCase != nullptr) FCase->OnClick = std::move(AEvenement);
}

// Unlike SetCBChecked, also repaints the group box.
void TKVCustomCheckBoxGroupBox::SetCBCheckedSansClick(bool AValeur) {
  if (FCase == nullptr) return;
  FCase->SetCheckedSansClick(AValeur);
  Invalidate();
}
