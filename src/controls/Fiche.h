// The base form: every window of the console is one (through the skinned form,
// SkinForm.h). A form is a top-level control of ours (no native dialog); it
// settles:
// - the border from three flags (Resizeable, SansBordure, Maximiser), never a
//   minimise button;
// - the Position values it keeps (SetPosition maps the others);
// - where it goes at its first showing: near the mouse, centred on the form it
//   was opened from, or at a corner asked for by code (DefinirPositionVoulue);
// - that it always fits in the work area of its monitor, adding its own scroll
//   bars when the screen is too small (AjusterAZoneTravail answers what moved);
// - a minimum size of 100 × 100 at 96 DPI; Escape closes a top-level form; one
//   OnPostResize after a burst of resizes; a caption drawn inside the client
//   area; a help button bound to a help key (IMonsieurFiche).
// IKVForm lets other code ask whether a form is modal and close it without
// asking it (forced close).
//
// Showing: Show() shows the form, ShowModal() runs a nested loop until a modal
// result is set, the form hides or the application terminates (a stop request
// ends every nested loop, application_qt/BouclePrincipaleQt.h: ShowModal then
// answers mrCancel, and does not start once the application terminates). Closing the main form terminates the
// application instead of hiding it. A form is never freed inside its own nested
// loop: Release() frees it later (deleteLater), and ShowModal survives a form
// freed while it waits.
//
// Forms are listed in creation order (ListeFiches); the main form is the one
// the application names (DefinirFichePrincipale). The work area comes from the
// screen the form is on (Qt's available geometry), replaceable for tests
// (TZoneTravailTemporaire).
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Interfaces.h"
#include "base/SetOf.h"
#include "controls/ResultatModal.h"
#include "drawing/Controles.h"
#include "drawing/Frames.h"

class QEventLoop;
class TKVFlatBoutonImage;

enum class TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
using enum TPosition;

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
ORVIK_BORNES_ENSEMBLE(TBorderIcon, TBorderIcon::biSystemMenu, TBorderIcon::biHelp)
using TBorderIcons = TypeSetOf<TBorderIcon>;
enum class TDefaultMonitor : uint8_t { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
using enum TDefaultMonitor;
enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;
using TCloseEvent = std::function<void(TComponent* ASender, TCloseAction& AAction)>;
using TCloseQueryEvent = std::function<void(TComponent* ASender, bool& ACanClose)>;

// What other code asks of a form.
struct IKVForm : IInterface {
  ORVIK_INTERFACE(IKVForm, IInterface, "{03E9A891-8013-42E0-913E-59E69AA3D2CE}")
  virtual void SetFermetureForcee(bool AValeur) = 0;
  virtual bool GetFermetureForcee() = 0;
  virtual bool EstModale() = 0;
};

// The help-message service: the message service implements and registers it.
struct IMonsieurFiche : IInterface {
  ORVIK_INTERFACE(IMonsieurFiche, IInterface, "{DA2A1438-2E27-402D-9781-EA0A61FE00FE}")
  // Shows the help message stored under the key; its modal result.
  virtual int32_t Afficher(StringView ACle) = 0;
  // The title of that help message, empty when there is none.
  virtual String Titre(StringView ACle) = 0;
  virtual int32_t AfficherFiche(StringView ACle) = 0;
  virtual String TitreFiche(StringView ACle) = 0;
};

// Taskbar progress, offered by the main form when it can; no form of ours does.
struct ITaskbarNotifications : IInterface {
  ORVIK_INTERFACE(ITaskbarNotifications, IInterface, "{44A8167E-87B8-4754-BE3A-DF2F783252F7}")
  virtual void SetEtatIndetermine() = 0;
  virtual void SetEtatNormal() = 0;
  virtual void SetEtatAttention() = 0;
  virtual void SetEtatInformation() = 0;
  virtual void EffacerEtat() = 0;
  virtual void SetProgressionMax(int32_t AMax) = 0;
  virtual void SetProgressionValeur(int32_t AValeur) = 0;
};

// The flags AjusterAZoneTravail answers.
inline constexpr uint8_t CAjustementHorizontal = 1, CAjustementVertical = 2, CAjustementLargeurReduite = 4,
                         CAjustementHauteurReduite = 8;

using TEvenementDefilementFiche = TEvenementDefilement;

class TKVCustomForm : public TScrollingWinControl, public IKVForm {
 public:
  explicit TKVCustomForm(TComponent* AOwner);
  ~TKVCustomForm() override;
  void AfterConstruction() override;

  // The caption of the window (its title bar).
  const String& GetCaption() const { return FTitre; }
  void SetCaption(StringView ACaption);

  // The caption drawn inside the client area.
  const String& GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(StringView ACaption);
  TypePCaptionFormat GetShowCaptionFormat() const { return FShowCaptionFormat; }
  void SetShowCaptionFormat(TypePCaptionFormat AFormat);
  TAlignment GetShowCaptionHAlign() const { return FShowCaptionHAlign; }
  void SetShowCaptionHAlign(TAlignment AAlign);
  TVerticalAlignment GetShowCaptionVAlign() const { return FShowCaptionVAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AAlign);
  const TRect& RectLibelle() const { return FRectLibelle; }

  bool GetResizeable() const { return FResizeable; }
  void SetResizeable(bool AValeur);
  bool GetSansBordure() const { return FSansBordure; }
  void SetSansBordure(bool AValeur);
  bool GetMaximiser() const { return FMaximiser; }
  void SetMaximiser(bool AValeur);
  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  TBorderIcons GetBorderIcons() const { return FBorderIcons; }
  int32_t GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t AValeur);

  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition APosition);
  TDefaultMonitor GetDefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor AValeur) { FDefaultMonitor = AValeur; }
  bool GetKeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool AValeur) { FKeyPreview = AValeur; }
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool AValeur) { FAutoScroll = AValeur; }
  int32_t GetMinWidth() const { return FMinLargeur; }
  int32_t GetMinHeight() const { return FMinHauteur; }
  void SetMinWidth(int32_t AValeur);
  void SetMinHeight(int32_t AValeur);
  // The form that owns this one's window (the owner when it is a form).
  TKVCustomForm* GetPopupParent() const { return FPopupParent.data(); }
  void SetPopupParent(TKVCustomForm* AFiche);
  TKVCustomForm* FicheReference() const { return FFicheReference.data(); }
  TPoint PositionVoulue() const { return FPositionVoulue; }
  bool PositionDemandee() const { return FPositionDemandee; }
  bool PremierAffichageFait() const { return FPremierAffichageFait; }
  const String& CleAide() const { return FCleAide; }
  bool GestionDefilement() const { return FGestionDefilement; }
  bool EstMaximisee() const;

  // Showing and closing.
  void Show();
  void Hide();
  TModalResult ShowModal();
  void Close();
  virtual bool CloseQuery();
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult AValeur);
  // Frees the form once the current message is done (never inside its own loop).
  void Release();
  void SetVisible(bool AVisible) override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  int32_t GetCurrentPPI() const override;

  // IKVForm.
  void SetFermetureForcee(bool AValeur) override { FFermetureForcee = AValeur; }
  bool GetFermetureForcee() override { return FFermetureForcee; }
  bool EstModale() override;
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  // Placement.
  void DefinirPositionVoulue(TPoint APoint);
  bool DeplacerA(TPoint APoint);
  void DeplacerDansZoneTravail(int32_t X, int32_t Y);
  void CentrerSurFiche(TKVCustomForm* AFiche);
  void CentrerSurParent() { CentrerSurFiche(GetPopupParent()); }
  // The work area of the popup parent's monitor, else of the usable active
  // form's, else of the form's own.
  virtual TRect ZoneTravail();
  virtual uint8_t AjusterAZoneTravail();
  // Runs AjusterAZoneTravail once the current message is done.
  virtual void DemanderAjustement();
  void MasquerBarreDefilementHorizontale();
  void MasquerBarreDefilementVerticale();
  virtual bool FicheReferenceModale();

  // Binds the help key and the title bar's help button (a flat button, or nil).
  void LierBoutonAideTitre(StringView ACle, TKVFlatBoutonImage* ABouton);
  // What the help button does.
  void BoutonAideClic(TComponent* ABouton);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnPostResize;
  TNotifyEvent OnBoutonAideTitreClick;
  TEvenementDefilementFiche OnDefilementHorizontal;
  TEvenementDefilementFiche OnDefilementVertical;

  // Private messages a form posts itself.
  static constexpr int32_t CMessageMaintienZone = 13312;
  static constexpr int32_t CMessageAjustement = 13313;

 protected:
  virtual void ApresCreation() {}
  virtual void AvantAffichage() {}
  virtual void Positionner();
  virtual void PreparerDefilement();
  // Sets AAutoriser to false when the form is maximised.
  virtual void AutoriserBarresDefilement(bool& AAutoriser);
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& AAction);
  void DoPostResize() override;
  // The private messages (13312, 13313).
  virtual void TraiterMessagePrive(int32_t AMessage);
  void MaintenirDansZone();

  void Paint() override;
  void Resize() override;
  TRect RectAlignement() const override;
  void AlignControls(TRect& ARect) override;
  void ChangeScale(int32_t M, int32_t D) override;
  void DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) override;
  void VisibiliteChangee() override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;
  void wheelEvent(QWheelEvent* AEvenement) override;
  void closeEvent(QCloseEvent* AEvenement) override;
  void changeEvent(QEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;

 private:
  // The defaults of every form, set before a derived constructor's body runs, so that what a constructor
  // chooses (its border, KeyPreview, position, colours, font) stands.
  void InitialiserValeurs();
  void AppliquerBordure();
  void AppliquerDrapeauxFenetre();
  void AjusterBarres();
  void PosterMessage(int32_t AMessage);
  void TerminerBoucleModale();

  String FTitre;
  String FShowCaption;
  TypePCaptionFormat FShowCaptionFormat = pcfDefault;
  TAlignment FShowCaptionHAlign = taCenter;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  TRect FRectLibelle;
  bool FResizeable = false;
  bool FSansBordure = false;
  bool FMaximiser = false;
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSingle;
  TBorderIcons FBorderIcons{biSystemMenu};
  int32_t FBorderWidth = 0;
  TPosition FPosition = poDesigned;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  bool FKeyPreview = false;
  bool FAutoScroll = false;
  int32_t FMinLargeur = 0;
  int32_t FMinHauteur = 0;
  QPointer<TKVCustomForm> FPopupParent;
  QPointer<TKVCustomForm> FFicheReference;
  TPoint FPositionVoulue;
  bool FPositionDemandee = false;
  bool FPremierAffichageFait = false;
  TPosition FPositionInitiale = poDesigned;
  bool FGestionDefilement = false;
  String FCleAide;
  bool FFermetureForcee = false;
  bool FModale = false;
  TModalResult FModalResult = mrNone;
  QEventLoop* FBoucleModale = nullptr;
  bool FAjustementBarres = false;
  bool FEnAffichage = false;
  uint64_t FOrdreAffichage = 0;
  friend uint64_t OrdreAffichageFiche(const TKVCustomForm* AFiche);
};

class TKVForm : public TKVCustomForm {
 public:
  using TKVCustomForm::TKVCustomForm;
};

// The forms alive, in creation order.
std::vector<TKVCustomForm*> ListeFiches();
// The main form (nil until the application names one, and once it is freed).
TKVCustomForm* FichePrincipale();
void DefinirFichePrincipale(TKVCustomForm* AFiche);
// The first form, in creation order, named so (case ignored); nil when none.
TKVCustomForm* ChercherFicheParNom(StringView ANom);
// The order in which visible forms were last shown (higher: shown later).
uint64_t OrdreAffichageFiche(const TKVCustomForm* AFiche);

// The work area of the monitor that holds a point.
TRect ZoneTravailEcran(TPoint APoint);
// The work area of the monitor nearest to a form (its centre).
TRect ZoneTravailFiche(const TKVCustomForm* AFiche);
// The work areas for tests: the function receives a point and answers the work
// area of the monitor there.
class TZoneTravailTemporaire {
 public:
  explicit TZoneTravailTemporaire(std::function<TRect(TPoint)> AZone);
  ~TZoneTravailTemporaire();
  TZoneTravailTemporaire(const TZoneTravailTemporaire&) = delete;
  TZoneTravailTemporaire& operator=(const TZoneTravailTemporaire&) = delete;

 private:
  std::function<TRect(TPoint)> FPrecedente;
};

// Lets a borderless window be dragged from any of its parts (a mouse-down handler).
void DeplacerParSouris(TWinControl* AControle, TMouseButton ABouton);
