/*
 * A panel that keeps and draws its own caption, passes its enabled state on to its descendants and
 * reports resizes. Helper objects answer for some interfaces: the transmitter for activation,
 * TDebug for the developer tools. A resize raises the before-event at once and restarts a timer
 * for the later notification. The base class's caption is kept empty throughout, because the text
 * lives in FCaption.
 */
#include "SkinPanel.h"

#include "base/Format.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"

// The developer tools' interfaces, answered for the panel.
class TKVCustomSkinPanel::TDebug : public TImplemente<TObjetInterfacable, ICommandesDebug, IInfoDebug> {
 public:
  explicit TDebug(TKVCustomSkinPanel& APanneau) : TImplemente(false), FPanneau(APanneau) {}
  std::unique_ptr<TDbgCommandList> GetCommandesDebug() override { return FPanneau.CommandesDebug(); }
  std::unique_ptr<TypeDicoDebug> GetInfoDebug() override { return FPanneau.InfoDebug(); }

 private:
  // A way back, not ownership: the panel holds this object, whose calls need a living panel.
  TKVCustomSkinPanel& FPanneau;
};

TKVCustomSkinPanel::TKVCustomSkinPanel(TComponent* AOwner)
    : TControleSkinnable<TCustomPanel>(AOwner),
      FDebug(NouveauPossedePartage<TDebug>(*this)),
      FTransmetteur(NouveauPossedePartage<TKVTransmetteurActivation>(this)) {
  SetParentBackground(false);
  SetDoubleBuffered(false);
  SetParentDoubleBuffered(false);
  SetStyleElements({});
  InitialiserPoliceParDefaut(&Font());
  SetCouleurDynamique(CouleurFondSkin);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBevelWidth(1);
  SetBorderStyle(TBorderStyle::bsNone);
  SetBorderWidth(0);
  SetParentFont(false);
  SetShowCaption(false);
  SetParentColor(true);
  TCustomPanel::SetCaption(u"");
  // Set last, because a font change passes through PoliceModifiee, which would leave pcfCustomized
  // here.
  FCaptionFormat = pcfDefault;
}

TKVCustomSkinPanel::~TKVCustomSkinPanel() {
  InclureEtat(csDestroying);
  // The transmitter was given this panel as its parent and must drop it while the panel still
  // exists.
  FTransmetteur->OublierParent();
  // The transmitter, then the developer tools' object, go with their owners.
}

void TKVCustomSkinPanel::SetCaption(StringView ACaption) {
  TCustomPanel::SetCaption(u"");
  // The VCL habit is to copy a control's name into its caption. A panel named "PanelBas" that is
  // given "PanelBas" therefore keeps its previous caption.
  if (!GetName().empty() && ACaption == GetName()) return;
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  Invalidate();
}

void TKVCustomSkinPanel::SetCaptionFormat(TypePCaptionFormat AFormat) {
  FCaptionFormat = AFormat;
  Invalidate();
}

TNotifyEvent TKVCustomSkinPanel::GetSurActivation() const { return FTransmetteur->GetSurActivationB(); }
void TKVCustomSkinPanel::SetSurActivation(TNotifyEvent AEvenement) {
  FTransmetteur->SetSurActivationB(std::move(AEvenement));
}

// Interfaces the helpers do not answer for go on to the base class.
bool TKVCustomSkinPanel::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == ITransmetteurActivable::IID) return FTransmetteur->QueryInterface(AIID, AObjet) == S_OK;
  if (AIID == ICommandesDebug::IID || AIID == IInfoDebug::IID) return FDebug->QueryInterface(AIID, AObjet) == S_OK;
  return TControleSkinnable<TCustomPanel>::ChercherInterface(AIID, AObjet);
}

void TKVCustomSkinPanel::SetEnabled(bool AActif) {
  TControleSkinnable<TCustomPanel>::SetEnabled(AActif);
  // The panel's own state changes first; descendants follow only when GestionActivation is on.
  if (GestionActivation) FTransmetteur->MAJActivationDesDescandants(AActif);
}

void TKVCustomSkinPanel::PoliceModifiee() {
  // Any font change switches the caption to the customized format; a predefined format must be set
  // again after it.
  FCaptionFormat = pcfCustomized;
  TControleSkinnable<TCustomPanel>::PoliceModifiee();
}

void TKVCustomSkinPanel::DoPostInitSkinData(TKVSkinData* AKVSkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(AKVSkinData);
}

void TKVCustomSkinPanel::DoPreResize() {
  if (OnPreResize) OnPreResize(this);
}

void TKVCustomSkinPanel::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TKVCustomSkinPanel::Paint() {
  TControleSkinnable<TCustomPanel>::Paint();
  // Runs after the base painting, so the handler draws on top of it.
  if (OnPaint) OnPaint(this);
}

void TKVCustomSkinPanel::DessinerCaptionPanneau() {
  if (!GetShowCaption()) {
    // Forgets the rectangle of an earlier painting once the caption is hidden.
    FRectLibelle = TRect();
    return;
  }
  DessinerLibelle(Canvas(), GetColor(), GetClientRect(), FCaption, GetAlignment(), GetVerticalAlignment(),
                  FCaptionFormat, FRectLibelle);
}

void TKVCustomSkinPanel::Resize() {
  const bool LChargement = GetComponentState().Contains(csLoading);
  // While the component is loading, neither the event nor the timer runs.
  if (!LChargement) DoPreResize();
  TControleSkinnable<TCustomPanel>::Resize();
  if (LChargement) return;
  // Stopping before starting again makes each new resize postpone the notification, so a burst of
  // resizes leaves a single pending timer.
  ArreterMinuteriePostResize(false);
  if (HandleAllocated()) DemarrerMinuteriePostResize();
}

void TKVCustomSkinPanel::VisibiliteChangee() {
  TControleSkinnable<TCustomPanel>::VisibiliteChangee();
  if (GetShowing()) ArreterMinuteriePostResize(true);
}

void TKVCustomSkinPanel::CreateWnd() {
  TControleSkinnable<TCustomPanel>::CreateWnd();
  // A window can be created again during the panel's life; the font copy and the first
  // initialisation below happen only once.
  if (FFenetreInitialisee) return;
  FFenetreInitialisee = true;
  Canvas().Font().Assign(Font());
  PremiereInitialisationFenetre();
}

std::unique_ptr<TypeDicoDebug> TKVCustomSkinPanel::InfoDebug() {
  auto LDico = std::make_unique<TypeDicoDebug>();
  TKVSkinData* D = KVSkinInformations().GetKVSkinData();
  // Missing skin data is reported as an error entry instead of being dereferenced.
  if (D != nullptr)
    LDico->AppendOrSetValueDbg(dgInfos, Format(u"<div>JeuCouleur: %s</div>", D->JeuCouleurs.Nom));
  else
    LDico->AppendOrSetValueDbg(dgErreur, TexteErreurDebug(u"KVSkinInformations.KVSkinData NIL"));
  if (GetShowCaption()) LDico->AppendOrSetValueDbg(dgInfos, u"LabelRect: "_s + RectEnTexte(FRectLibelle));
  return LDico;
}

std::unique_ptr<TDbgCommandList> TKVCustomSkinPanel::CommandesDebug() {
  auto LListe = std::make_unique<TDbgCommandList>();
  // One handler serves both commands through the tag: 1 shows the caption, 0 hides it. It captures
  // the panel itself, so a command must not run once the panel is gone.
  auto LHandler = [this](const TDbgCommand& C) { SetShowCaption(C.Tag > 0); };
  LListe->AddCommand(u"ShowCaption := True", LHandler, 1);
  LListe->AddCommand(u"ShowCaption := False", LHandler, 0);
  return LListe;
}
