/*
 * Runs a selection list in a pop-up form and turns the user's choice into a modal result. Executer
 * loads the content, shows the form and, depending on the options, returns at once, runs modally
 * or waits in a local event loop. Showing the form sizes it around the list, fits it into the work
 * area and places it near the origin rectangle. The waiting loop is reached through FBoucle and
 * FResultatBoucle, which point to locals of Executer and are used when the form hides or is
 * destroyed. FRedimensionnementInterne marks the form's own resizing, so that Resize does not take
 * it for the user's.
 */
#include "Selec.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <algorithm>

#include "application_qt/BouclePrincipaleQt.h"
#include "base/BoucleApplication.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/OrvikListe.h"

namespace {

constexpr int32_t CEcartOrigineSelec = 5;
constexpr int32_t CHauteurMinSelec = 20;

}  // namespace

// Without an origin control the rectangle is empty, and the form is then not placed beside
// anything.
TKVSelec::TKVSelec(const String& ATitre, TControl* AOrigine)
    : TKVSelec(FicheActiveUtilisable(nullptr), ATitre, 1, AOrigine != nullptr ? AOrigine->RectEcran() : TRect()) {}

TKVSelec::TKVSelec(const String& ATitre, const TRect& AOrigine)
    : TKVSelec(FicheActiveUtilisable(nullptr), ATitre, 1, AOrigine) {}

TKVSelec::TKVSelec(TComponent* AOwner, const String& ATitre, int32_t ANumeroSkin, const TRect& AOrigine)
    : TKVSkinForm(AOwner, ANumeroSkin) {
  Initialiser(ATitre, AOrigine);
}

void TKVSelec::Initialiser(const String& ATitre, const TRect& AOrigine) {
  SetCaption(ChargerRessource(SSelecChoix));
  TKVSkinForm::SetKeyPreview(false);
  // The form's background follows the theme (the buttons' bar shows it).
  SetCouleurDynamique(CouleurFondSkin);
  PanelBoutons = Creer<TKVSkinPanel>(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(28);
  PanelBoutons->SetAlignWithMargins(true);
  PanelBoutons->SetMargins(TMargins{4, 2, 4, 4});
  BoutonFermer = Creer<TKVButton>(this);
  BoutonValider = Creer<TKVButton>(this);
  BoutonCustom = Creer<TKVButton>(this);
  for (TKVButton* b : {BoutonFermer, BoutonValider, BoutonCustom}) {
    b->SetParent(PanelBoutons);
    b->SetAlign(alRight);
    b->SetAlignWithMargins(true);
    b->SetMargins(TMargins{4, 2, 0, 2});
    b->SetBounds(0, 0, 75, 24);
  }
  BoutonCustom->SetAlign(alLeft);
  BoutonFermer->SetCaption(ChargerRessource(SSelecAnnuler));
  BoutonValider->SetCaption(ChargerRessource(SSelecValider));
  BoutonValider->SetLeft(0);
  BoutonCustom->SetCaption(String());
  BoutonCustom->SetVisible(false);
  BoutonFermer->OnClick = [this](TComponent*) { BoutonFermerClick(); };
  BoutonValider->OnClick = [this](TComponent*) { BoutonValiderClick(); };
  BoutonCustom->OnClick = [this](TComponent*) { BoutonCustomClick(); };
  PanelPrincipal = Creer<TKVSkinPanel>(this);
  PanelPrincipal->SetParent(this);
  PanelPrincipal->SetAlign(alClient);
  PanelPrincipal->SetLeft(0);
  ListeSelec = Creer<TListeSelec>(this, this);
  ListeSelec->SetParent(PanelPrincipal);
  ListeSelec->SetAlignWithMargins(true);
  // Kept until PlacerPresOrigine has used it; that method empties it.
  FOrigine = AOrigine;
  SetCaption(ATitre);
  SetClientWidth(LargeurBoutons() + MargesContenu().cx);
  // A provisional place, 5 pixels right of and below the origin: a right edge of 200 and a bottom
  // of 100 give (205, 105). The final place is worked out on showing, when the size is known.
  if (FOrigine.IsEmpty())
    SetPosition(poDesigned);
  else
    SetBounds(FOrigine.Right + CEcartOrigineSelec, FOrigine.Bottom + CEcartOrigineSelec, GetWidth(), GetHeight());
}

TKVSelec::~TKVSelec() {
  // A loop that waits for this form ends with the result reached so far.
  if (FResultatBoucle != nullptr) *FResultatBoucle = GetModalResult() != mrNone ? GetModalResult() : mrCancel;
  // Executer wakes up after this and must not touch the form again; it relies on the result
  // written just above.
  if (FBoucle != nullptr) FBoucle->quit();
  // A side control that belongs to another owner is detached, so that it is no longer a child of
  // the form when the form goes.
  if (FControleLateral && FControleLateral->GetOwner() != this && FControleLateral->GetParent() == this)
    FControleLateral->SetParent(nullptr);
  // The list lets go of the content first; with option 0x08 the form's reference goes with the form.
  if (ListeSelec != nullptr) ListeSelec->LibererContenu();
  FContenuGarde = nullptr;
}

HRESULT TKVSelec::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IContainerListeSelec::IID) {
    *AObjet = static_cast<IContainerListeSelec*>(this);
    return S_OK;
  }
  return TKVSkinForm::QueryInterface(AIID, AObjet);
}

bool TKVSelec::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IContainerListeSelec::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TKVSkinForm::ChercherInterface(AIID, AObjet);
}

// An empty label hides the button. A visible one counts in LargeurBoutons, hence in the form's
// smallest width.
void TKVSelec::DefinirActionCustom(const String& ALibelle, TypeActionCustom AAction) {
  BoutonCustom->SetCaption(ALibelle);
  BoutonCustom->SetVisible(!ALibelle.empty());
  FActionCustom = std::move(AAction);
}

// Only records the control and its size; MettreEnPlace attaches it on showing. The size is read
// here because aligning the control later may change it.
void TKVSelec::DefinirControleLateral(TControl* AControle, TAlign AAlignement) {
  FControleLateral = AControle;
  FAlignementLateral = AAlignement;
  if (AControle != nullptr) {
    FLargeurLaterale = AControle->GetWidth();
    FHauteurLaterale = AControle->GetHeight();
  }
}

// --- Sizes

int32_t TKVSelec::LargeurBoutons() {
  // Only the left margins between buttons count: with the starting sizes 75 + 75 + 4 = 154, and 79
  // more with the custom button.
  const auto LMarge = [](TKVButton* b) { return b->GetAlignWithMargins() ? b->GetMargins().Left : 0; };
  int32_t r = BoutonFermer->GetWidth() + BoutonValider->GetWidth() + LMarge(BoutonValider);
  if (BoutonCustom->GetVisible()) r += BoutonCustom->GetWidth() + LMarge(BoutonCustom);
  return r;
}

// What the client area holds besides the list: its margins, the side control's extra and the
// button bar. A bar 28 high with margins 2 and 4 adds 34 to the height.
TSize TKVSelec::MargesContenu() {
  const TMargins m = ListeSelec->GetAlignWithMargins() ? ListeSelec->GetMargins() : TMargins{0, 0, 0, 0};
  TSize r{FExtraLargeur + m.Left + m.Right, FExtraHauteur + m.Top + m.Bottom};
  if (PanelBoutons->GetVisible()) {
    const TMargins b = PanelBoutons->GetAlignWithMargins() ? PanelBoutons->GetMargins() : TMargins{0, 0, 0, 0};
    r.cy += PanelBoutons->GetHeight() + b.Top + b.Bottom;
  }
  return r;
}

// The work area depends on the moment: once the origin has been used and emptied, the active form
// decides instead of the origin's top left corner.
TRect TKVSelec::ZoneTravailSelec() {
  if (GetParent() != nullptr) return ZoneTravail();
  if (!FOrigine.IsEmpty()) return ZoneTravailEcran(TPoint{FOrigine.Left, FOrigine.Top});
  if (TKVCustomForm* f = FicheActiveUtilisable(this)) return ZoneTravailFiche(f);
  return ZoneTravail();
}

// --- Executing

int32_t TKVSelec::Executer(TContenuSelec* AContenu, uint8_t AOptions, uint32_t AOptionsListe) {
  // Stays false until the list accepts the content, so that neither a loss of activation nor a
  // resize is handled as the user's during loading.
  FContenuCharge = false;
  FOptions = AOptions;
  // The reference is taken before the list receives the content and held until the form's
  // destructor.
  if ((FOptions & osLibererContenu) != 0) FContenuGarde = TRef(AContenu);
  if ((FOptions & osRedimensionnable) != 0) SetResizeable(true);
  if (!ListeSelec->SetContenu(AContenu, AOptionsListe)) {
    Close();
    return mrAbort;
  }
  FContenuCharge = true;
  if ((FOptions & osVraiModal) != 0) return ShowModal();
  Show();
  if ((FOptions & osRetourImmediat) != 0) return 0;
  // Waits on events until a result, a hiding, the application's end or the form's destruction.
  int32_t LResultat = mrNone;
  // The form can be destroyed while the loop runs; from then on only this guarded pointer tells
  // whether members may still be read.
  const QPointer<TKVSelec> LFiche(this);
  QEventLoop LBoucle;
  const QMetaObject::Connection LFin =
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &LBoucle, [&LResultat, &LBoucle] {
        LResultat = mrAbort;
        LBoucle.quit();
      });
  // From here DoHide can stop the loop, and the destructor can also leave its result in the local
  // variable.
  FBoucle = &LBoucle;
  FResultatBoucle = &LResultat;
  const auto LRestaurer = SurSortie([&] {
    QObject::disconnect(LFin);
    // The members are reset only when the form still exists; the pointers would otherwise outlive
    // the locals they point to.
    if (LFiche) {
      FBoucle = nullptr;
      FResultatBoucle = nullptr;
    }
  });
  const TConnexionFinApplication LArret(LBoucle, [&LResultat, &LBoucle] {
    LResultat = mrAbort;
    LBoucle.quit();
  });
  // Showing may already have ended in a result or a hiding. The loop is then not entered, since
  // nothing would be left to stop it.
  if (GetModalResult() == mrNone && GetShowing() && !TBoucleApplication::Termine()) LBoucle.exec();
  // A local result comes from the application's end or the destructor and wins; otherwise the
  // form's own result counts, and a form merely hidden gives mrCancel.
  if (LResultat != mrNone || !LFiche) return LResultat != mrNone ? LResultat : mrCancel;
  return GetModalResult() != mrNone ? GetModalResult() : mrCancel;
}

// In true modal mode setting the result is enough to end ShowModal. In the other modes Close leads
// through DoClose and DoHide, which stops the waiting loop.
void TKVSelec::TerminerAvec(int32_t AResultat) {
  SetModalResult(AResultat);
  if ((FOptions & osVraiModal) == 0) Close();
}

// Closing without a result counts as a cancel. With osRetourImmediat no caller waits, so the form
// frees itself; otherwise it is only hidden, and Executer can still read its result.
void TKVSelec::DoClose(TCloseAction& AAction) {
  if (GetModalResult() == mrNone) SetModalResult(mrCancel);
  AAction = (FOptions & osRetourImmediat) != 0 ? caFree : caHide;
  TKVSkinForm::DoClose(AAction);
}

void TKVSelec::DoHide() {
  TKVSkinForm::DoHide();
  if (FBoucle != nullptr) FBoucle->quit();
}

// Outside true modal mode the form behaves like a drop-down: losing the activation closes it,
// which gives mrCancel, unless osResteOuvertSansFocus is set.
void TKVSelec::SurDesactivation() {
  if ((FOptions & (osVraiModal | osResteOuvertSansFocus)) == 0 && GetShowing()) Close();
}

void TKVSelec::changeEvent(QEvent* AEvenement) {
  TKVSkinForm::changeEvent(AEvenement);
  if (AEvenement->type() == QEvent::ActivationChange && !isActiveWindow() && FContenuCharge) SurDesactivation();
}

// --- Showing and layout

void TKVSelec::DoShow() {
  TKVSkinForm::DoShow();
  FRedimensionnementInterne = true;
  const auto LFin = SurSortie([this] { FRedimensionnementInterne = false; });
  BoutonValider->SetEnabled(ListeSelec->PeutValider());
  const TOptionsListeSelec& o = ListeSelec->Options();
  // Validate goes away when there is nothing to validate or no one to tell. A list with
  // olsSansSelection alone loses it; with a check column as well it keeps it, because the checks
  // are the choice.
  const bool LSansValider = (FOptions & osSansValider) != 0 || o.A(olsSansNotificationCoches) ||
                            (o.A(olsSansSelection) && !o.AvecCoche() && !o.A(olsColonnesModifiables | olsBoutonCrayon));
  if (LSansValider) {
    BoutonValider->SetVisible(false);
    BoutonFermer->SetCaption(ChargerRessource(SSelecFermer));
  }
  MettreEnPlace();
  // The list's present height is given as the minimum, so an overflowing form cannot take the
  // shrinking branch of AjusterHauteur and is moved instead.
  AjusterHauteur(ListeSelec->GetHeight());
  PlacerPresOrigine();
  DonnerFocusSiPossible(ListeSelec->Grille());
}

// A side control at the left or right widens the form, and its height becomes the minimum of the
// list; at the top or bottom it adds height. A control 100 wide with margins 3 and 3 adds 106.
void TKVSelec::MettreEnPlace() {
  FExtraLargeur = FExtraHauteur = 0;
  int32_t LHauteurMin = ListeSelec->GetHauteurMin();
  if (TControl* c = FControleLateral.data()) {
    c->SetParent(this);
    c->SetAlign(FAlignementLateral);
    c->SetAlignWithMargins(true);
    if (FAlignementLateral == alLeft || FAlignementLateral == alRight) {
      FExtraLargeur = FLargeurLaterale + c->GetMargins().Left + c->GetMargins().Right;
      LHauteurMin = FHauteurLaterale;
    } else {
      FExtraHauteur = FHauteurLaterale + c->GetMargins().Top + c->GetMargins().Bottom;
    }
  }
  const int32_t h = (FOptions & osHauteurListeFixe) != 0 ? ListeSelec->GetHeight() : ListeSelec->GetHauteurOptimale();
  Redimensionner(LHauteurMin, std::max(ListeSelec->GetWidth(), LargeurBoutons()), h);
}

void TKVSelec::Redimensionner(int32_t AHauteurMin, int32_t ALargeur, int32_t AHauteur) {
  {
    // The former value is restored rather than false, because calls nest: DoShow has already set
    // the flag when it comes here through MettreEnPlace.
    const bool LAvant = FRedimensionnementInterne;
    FRedimensionnementInterne = true;
    const auto LFin = SurSortie([&] { FRedimensionnementInterne = LAvant; });
    const TSize m = MargesContenu();
    SetClientWidth(ALargeur + m.cx);
    SetClientHeight(AHauteur + m.cy);
    const TMargins l = ListeSelec->GetMargins();
    ListeSelec->SetBounds(l.Left, l.Top, ALargeur, AHauteur);
  }
  AjusterHauteur(AHauteurMin);
}

// The size the list asks for is a wish: the width never goes below the buttons, nor below a side
// control at the top or bottom. Once the content is loaded the height only grows: at 200, a
// request for 150 keeps 200 and one for 260 gives 260.
void TKVSelec::AjusterTaille(IListeSelec*, int32_t ALargeur, int32_t AHauteur) {
  int32_t w = std::max(ALargeur, LargeurBoutons());
  if (FControleLateral && (FAlignementLateral == alTop || FAlignementLateral == alBottom))
    w = std::max(w, FLargeurLaterale);
  int32_t h = AHauteur;
  if ((FOptions & osHauteurListeFixe) != 0)
    h = ListeSelec->GetHeight();
  else if (FContenuCharge)
    h = std::max(h, ListeSelec->GetHeight());
  const int32_t LAncienne = ListeSelec->GetHeight();
  ListeSelec->SetBounds(ListeSelec->GetLeft(), ListeSelec->GetTop(), w, h);
  if (GetShowing()) Redimensionner(LAncienne, w, h);
  FLargeurListe = w;
  // An empty list makes way for the panel's caption when there is one.
  ListeSelec->SetVisible(ListeSelec->GetNombreLignes() > 0 || PanelPrincipal->GetCaption().empty());
}

void TKVSelec::PlacerPresOrigine() {
  if (FOrigine.IsEmpty()) return;
  const bool LAvant = FRedimensionnementInterne;
  FRedimensionnementInterne = true;
  const auto LFin = SurSortie([&] { FRedimensionnementInterne = LAvant; });
  const TRect W = ZoneTravailSelec();
  int32_t x = FOrigine.Right + CEcartOrigineSelec, y = FOrigine.Bottom + CEcartOrigineSelec;
  // Overflow past the right and bottom edges. With an origin ending at 1800, a form 300 wide and
  // an area ending at 1920, x is 1805 and ox 185, so the form slides left to 1620.
  const int32_t ox = x + GetWidth() - W.Right, oy = y + GetHeight() - W.Bottom;
  if (ox > 0 && oy <= 0) {
    x -= ox;
  } else if (ox <= 0 && oy > 0) {
    y -= oy;
  } else if (ox > 0 && oy > 0) {
    // Sliding both ways could cover the origin. A form wider than high goes to its left and slides
    // up; another goes above it and slides left.
    if (GetHeight() < GetWidth()) {
      x = std::max(W.Left, FOrigine.Left - GetWidth() - CEcartOrigineSelec);
      y -= oy;
    } else {
      y = std::max(W.Top, FOrigine.Top - GetHeight() - CEcartOrigineSelec);
      x -= ox;
    }
  }
  int32_t h = GetHeight();
  if (y < W.Top) {
    // The part above the work area is cut off and the bottom edge stays: y = -30 with a height of
    // 400 becomes 0 and 370, but never less than 20 high.
    h = std::max(CHauteurMinSelec, GetHeight() + y - W.Top);
    y = W.Top;
  }
  SetBounds(x, y, GetWidth(), h);
  // The origin serves once, so later calls leave the form where it is.
  FOrigine = TRect();
}

// Brings the form's bottom edge back into the work area. True means that it fits without being
// placed again; false means that it was placed again or is not ready for it.
bool TKVSelec::AjusterHauteur(int32_t AHauteurMinListe) {
  if (!GetShowing() || PanelPrincipal->GetParent() == nullptr || ListeSelec == nullptr) return false;
  const bool LAvant = FRedimensionnementInterne;
  FRedimensionnementInterne = true;
  const auto LFin = SurSortie([&] {
    FRedimensionnementInterne = LAvant;
    FHauteurAjustee = true;
  });
  const TRect W = ZoneTravailSelec();
  const int32_t c = GetTop() + GetHeight() - W.Bottom;
  if (c <= 0) return true;
  // The list gives up the overflow only after a first pass has set FHauteurAjustee, and only down
  // to the minimum: 40 too many on a list of 300 with a minimum of 250 leaves 260.
  if (FHauteurAjustee && ListeSelec->GetHeight() - c >= AHauteurMinListe) {
    ListeSelec->MajDisposition(ListeSelec->GetHeight() - c);
    if (GetTop() + GetHeight() <= W.Bottom) return true;
  }
  // A one-pixel origin made up so that PlacerPresOrigine, adding its gap of 5, gets the present
  // left edge and a top raised by exactly the overflow c.
  if (FOrigine.IsEmpty()) FOrigine = TRect(GetLeft() - 6, GetTop() - c - 6, GetLeft() - 5, GetTop() - c - 5);
  PlacerPresOrigine();
  // Placing may have cut the form's height; the list takes what remains.
  const int32_t h = GetHeight() - ExtraVertical();
  if (h != ListeSelec->GetHeight() && h > 0)
    ListeSelec->SetBounds(ListeSelec->GetLeft(), ListeSelec->GetTop(), ListeSelec->GetWidth(), h);
  return false;
}

void TKVSelec::Resize() {
  TKVSkinForm::Resize();
  // A resize can arrive while the constructor is still creating the controls.
  if (ListeSelec == nullptr || PanelPrincipal == nullptr) return;
  if (!FRedimensionnementInterne && FContenuCharge) SurRedimensionnementUtilisateur(GetWidth(), GetHeight());
}

// The list follows the form's outer size less everything around it, floored at 0. The visible
// lines are counted again only for a new height, and the columns spread again only for a new width
// without olsLargeursFixes.
void TKVSelec::SurRedimensionnementUtilisateur(int32_t ALargeur, int32_t AHauteur) {
  if (!FContenuCharge || PanelPrincipal->GetParent() == nullptr) return;
  const TMargins m = ListeSelec->GetMargins();
  const int32_t LAncienneLargeur = ListeSelec->GetWidth(), LAncienneHauteur = ListeSelec->GetHeight();
  const int32_t w = std::max(0, ALargeur - ExtraHorizontal());
  const int32_t h = std::max(0, AHauteur - ExtraVertical());
  if (w == LAncienneLargeur && h == LAncienneHauteur) return;
  FRedimensionne = true;
  ListeSelec->SetBounds(m.Left, m.Top, w, h);
  if (h != LAncienneHauteur) ListeSelec->CalculerNombreLignesVisibles();
  if (w != LAncienneLargeur && !ListeSelec->AvecOption(olsLargeursFixes)) ListeSelec->RepartirLargeurs(w, false, 0);
}

// --- The list's container

void TKVSelec::SurChangementSelection(IListeSelec*) { BoutonValider->SetEnabled(ListeSelec->PeutValider()); }

// Any other state leaves the form open, so the user can correct the choice.
void TKVSelec::SurValidation(IListeSelec*, TypeEtatValidation AEtat) {
  if (AEtat == cValidationOk)
    TerminerAvec(mrOk);
  else if (AEtat == cValidationAbort)
    TerminerAvec(mrAbort);
}

// The buttons are locked during an edit; afterwards Validate comes back only if the list can be
// validated.
void TKVSelec::SurEdition(IListeSelec*, bool AEnCours) {
  BoutonCustom->SetEnabled(!AEnCours);
  BoutonFermer->SetEnabled(!AEnCours);
  BoutonValider->SetEnabled(!AEnCours && ListeSelec->PeutValider());
}

// --- Buttons

void TKVSelec::BoutonValiderClick() { ListeSelec->ValiderListe(); }

void TKVSelec::BoutonFermerClick() {
  if (!BoutonValider->GetVisible() && !ListeSelec->AvecOption(olsSansNotificationCoches)) {
    // Without a Validate button the choice is kept on closing; closing still cancels.
    const uint8_t LOptions = FOptions;
    FOptions |= osVraiModal;  // the validation's result does not end the form
    // The options are restored at the end of this block, before TerminerAvec below, which needs
    // the real mode to know whether to close.
    const auto LRetablir = SurSortie([&] { FOptions = LOptions; });
    ListeSelec->ValiderListe();
    SetModalResult(mrNone);
  }
  TerminerAvec(mrCancel);
}

void TKVSelec::BoutonCustomClick() {
  if (!FActionCustom) return;
  // The action receives the panel's client rectangle. Unless its answer is neutral the list is
  // refreshed, keeping the selection only for cActionMajGarderSelection, and a failed refresh ends
  // the form with mrAbort.
  const TypeResultatActionCustom r = FActionCustom(PanelPrincipal->GetClientRect());
  if (r == cActionNeutre) return;
  if (!ListeSelec->Actualiser(r == cActionMajGarderSelection)) TerminerAvec(mrAbort);
}
