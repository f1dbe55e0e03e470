/*
 * Runs a modal dialog around one embedded control and a bar of buttons. The constructor only
 * prepares the control and the bar; AfterConstruction makes the header, title and buttons, and
 * ApresCreation centres and sizes the box. Captions, enabled states, handlers and created buttons
 * sit in arrays indexed by the button's enumeration value, which ties a click back to its value. A
 * click or Escape records that value in FBoutonClique before closing, and ShowModal turns it into
 * the result once the modal wait ends.
 */
#include "BoiteDeDialogue.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "controls/ControlesStandard.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/UtilitairesControles.h"

namespace {

// The width Windows gives a minimised window (at 96 DPI): the room kept beside
// the caption for the title bar's buttons.
constexpr int32_t CLargeurFenetreMinimisee = 160;
constexpr int32_t CEcartBoutons = 6;

}  // namespace

TKVCustomBoiteDeDialogue::TKVCustomBoiteDeDialogue(TComponent* AOwner, TKVBDBoutons ABoutons, StringView ATitre,
                                                   TControl* AControle)
    : TKVSkinForm(AOwner, ATitre, 1), FControle(AControle), FBoutonsInitiaux(ABoutons), FTitreInitial(ATitre) {
  SetDefaultMonitor(dmDesktop);
  SetKeyPreview(true);
  if (FControle != nullptr) {
    FControle->SetAlign(alNone);
    FControle->SetParent(this);
    FTaille = TSize{FControle->GetWidth(), FControle->GetHeight()};
    const int32_t LPPI = PPIGeometrie(FControle);
    const int32_t LGauche = EchelleDPIPour(5, LPPI);
    // AjusterTaille adds these margins around the control when it computes the client size.
    FControle->SetMargins(TMargins{LGauche, EchelleDPIPour(10, LPPI), LGauche, LGauche});
  }
  // Slot 0 stays inactive, and the loops that create and place buttons stop at 1.
  for (size_t i = 0; i < FCaptions.size(); ++i) {
    FActifs[i] = i != 0;
    FCaptions[i] = CaptionBoutonDialogue(static_cast<TKVBDBouton>(i));
  }
  FBarreBoutons = Creer<TKVSkinPanel>(this);
  FBarreBoutons->SetMargins(TMargins{0, 4, 0, 0});
  FBarreBoutons->SetHeight(32);
  FBarreBoutons->SetParent(this);
  FBarreBoutons->SetParentBackground(false);
  FBarreBoutons->SetParentColor(false);
  FBarreBoutons->SetBorderStyle(TBorderStyle::bsNone);
  FBarreBoutons->SetBevelOuter(bvNone);
  FBarreBoutons->SetBevelInner(bvNone);
  FBarreBoutons->SetAlign(alBottom);
  FBarreBoutons->SetAlignWithMargins(true);
  // The buttons keep to the right edge whatever the bar's width (also from a
  // zero width, which anchors would not follow).
  FBarreBoutons->OnResize = [this](TComponent*) { PlacerBoutons(); };
  SetCouleurDynamique(CouleurFondSkin);
  FBarreBoutons->SetCouleurDynamique(CouleurFondSkin);
}

void TKVCustomBoiteDeDialogue::AfterConstruction() {
  // The hooks are virtual: they run once the derived box is complete.
  CreerEntete();
  SetTitre(FTitreInitial);
  if (FBoutonsInitiaux.IsEmpty())
    FBarreBoutons->SetVisible(false);
  else
    SetBoutons(FBoutonsInitiaux);
  TKVSkinForm::AfterConstruction();
}

void TKVCustomBoiteDeDialogue::ApresCreation() {
  TKVSkinForm::ApresCreation();
  SetPosition(poOwnerFormCenter);
  AjusterTaille(false);
}

// The buttons' widths may have changed since SetBoutons, so the minimum is computed again from
// their current values.
void TKVCustomBoiteDeDialogue::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  CalculerLargeurMinimale();
}

void TKVCustomBoiteDeDialogue::SetTitre(StringView ATitre) { SetCaption(ATitre); }

// Deletes every button and makes the wanted ones anew, so pointers obtained earlier from Bouton()
// become invalid. Handlers, captions and enabled states are kept by value in their arrays and
// survive the rebuild.
void TKVCustomBoiteDeDialogue::SetBoutons(TKVBDBoutons ABoutons) {
  // Done before the emptiness tests, so a set holding only KVBAucun hides the bar.
  ABoutons.Exclude(KVBAucun);
  FBoutons = ABoutons;
  FLargeurs.fill(0);
  for (TKVButton*& B : FBoutonsCrees) {
    delete B;
    B = nullptr;
  }
  FBarreBoutons->SetVisible(!FBoutons.IsEmpty());
  if (FBoutons.IsEmpty()) {
    CalculerLargeurMinimale();
    return;
  }
  CreerBoutons();
  PlacerBoutons();
  CalculerLargeurMinimale();
}

void TKVCustomBoiteDeDialogue::CreerBoutons() {
  for (int32_t i = CNombreBoutonsDialogue - 1; i >= 1; --i) {
    const auto LValeur = static_cast<TKVBDBouton>(i);
    if (!FBoutons.Contains(LValeur)) continue;
    auto* B = Creer<TKVButton>(FBarreBoutons);
    B->SetParent(FBarreBoutons);
    B->SetShowAccelChar(true);
    B->SetCaption(FCaptions[Indice(LValeur)]);
    B->OnClick = [this](TComponent* ASender) { ClicBouton(ASender); };
    B->SetEnabled(FActifs[Indice(LValeur)]);
    FBoutonsCrees[Indice(LValeur)] = B;
    FLargeurs[Indice(LValeur)] = B->GetWidth();
  }
  // The Tab key follows the enumeration.
  QWidget* LPrecedent = nullptr;
  // setTabOrder links two widgets at a time, so values without a button are skipped: with 1, 3 and
  // 4 shown, it links 1 to 3, then 3 to 4.
  for (TKVButton* B : FBoutonsCrees) {
    if (B == nullptr) continue;
    if (LPrecedent != nullptr) QWidget::setTabOrder(LPrecedent, B->BoutonQt());
    LPrecedent = B->BoutonQt();
  }
}

// Works from the highest value at the right edge towards the left. In a bar 300 wide with two
// buttons of 75, the last one starts at 300 - 6 - 75 = 219 and the one before it at 219 - 6 - 75 =
// 138.
void TKVCustomBoiteDeDialogue::PlacerBoutons() {
  int32_t X = FBarreBoutons->GetWidth() - CEcartBoutons;
  for (int32_t i = CNombreBoutonsDialogue - 1; i >= 1; --i) {
    TKVButton* B = FBoutonsCrees[static_cast<size_t>(i)];
    if (B == nullptr) continue;
    const int32_t LGauche = X - B->GetWidth();
    B->SetBounds(LGauche, (FBarreBoutons->GetHeight() - B->GetHeight()) / 2, B->GetWidth(), B->GetHeight());
    X = LGauche - CEcartBoutons;
  }
}

// Adds the button widths to 1, with 15 more for each button when there is no skin data, then the
// box's side margins. Three buttons of 75 without skin data give 1 + 3 × 90 = 271 before margins.
void TKVCustomBoiteDeDialogue::CalculerLargeurMinimale() {
  if (FBoutons.IsEmpty()) {
    SetMinWidth(0);
    return;
  }
  int32_t W = 1;
  for (TKVBDBouton LValeur : FBoutons) {
    TKVButton* B = FBoutonsCrees[Indice(LValeur)];
    if (B == nullptr) continue;
    W += B->GetWidth();
    if (SkinData() == nullptr) W += 15;
  }
  SetMinWidth(W + GetMargins().Left + GetMargins().Right);
}

// The handler is stored by value of the enumeration, so it can be set before the button exists.
void TKVCustomBoiteDeDialogue::SetOnClicBouton(TKVBDBouton ABouton, TNotifyEvent AEvenement) {
  if (ABouton == KVBAucun) return;
  FClics[Indice(ABouton)] = std::move(AEvenement);
}

bool TKVCustomBoiteDeDialogue::DonnerFocusBouton(TKVBDBouton ABouton) {
  try {
    TKVButton* B = FBoutonsCrees[Indice(ABouton)];
    QWidget* LCible = B != nullptr ? static_cast<QWidget*>(B->BoutonQt()) : static_cast<QWidget*>(FBarreBoutons);
    // Qt reports a widget as not visible while its window is hidden, so this answers false until
    // the box is shown.
    if (!LCible->isVisible() || !LCible->isEnabled()) return false;
    if (LCible == FBarreBoutons && LCible->focusPolicy() == Qt::NoFocus) return false;
    LCible->setFocus(Qt::OtherFocusReason);
    return true;
  } catch (...) {
    return false;
  }
}

void TKVCustomBoiteDeDialogue::ClicBouton(TComponent* ASender) {
  for (size_t i = 0; i < FBoutonsCrees.size(); ++i) {
    if (FBoutonsCrees[i] == nullptr || FBoutonsCrees[i] != ASender) continue;
    const auto LValeur = static_cast<TKVBDBouton>(i);
    // Recorded before the handler runs, so the handler can already read BoutonClique(). KVBInfo
    // leaves the earlier value alone because it does not close the box.
    if (LValeur != KVBInfo) FBoutonClique = LValeur;
    // The handler may free the box; the guarded pointer then turns null and Close is skipped.
    QPointer<TKVCustomBoiteDeDialogue> LMoi(this);
    if (FBoutons.Contains(LValeur) && FClics[i]) FClics[i](FBoutonsCrees[i]);
    if (LMoi && LValeur != KVBInfo) Close();
    // Returning at once also keeps the loop from reading members of a box its handler freed.
    return;
  }
}

// Only records a value and closes: the handler set with SetOnClicBouton does not run, so a caller
// that must react to Escape has to look at the result or at BoutonClique().
void TKVCustomBoiteDeDialogue::Echappement() {
  if (FBoutons.Contains(KVBCancel))
    FBoutonClique = KVBCancel;
  else if (FBoutons.Contains(KVBNoToAll))
    FBoutonClique = KVBNoToAll;
  else if (FBoutons.Contains(KVBNo))
    FBoutonClique = KVBNo;
  else
    FBoutonClique = KVBFermer;
  Close();
}

void TKVCustomBoiteDeDialogue::keyPressEvent(QKeyEvent* E) {
  if (E->key() == Qt::Key_Escape && E->modifiers() == Qt::NoModifier) {
    E->accept();
    Echappement();
    return;
  }
  TKVSkinForm::keyPressEvent(E);
}

void TKVCustomBoiteDeDialogue::keyReleaseEvent(QKeyEvent* E) {
  // Escape acts on its press; the form's own close on release would close
  // without a button.
  if (E->key() == Qt::Key_Escape && E->modifiers() == Qt::NoModifier) {
    E->accept();
    return;
  }
  TKVSkinForm::keyReleaseEvent(E);
}

TModalResult TKVCustomBoiteDeDialogue::ShowModal() {
  if (auto* LFiche = dynamic_cast<TKVCustomForm*>(GetOwner()); LFiche != nullptr) SetPopupParent(LFiche);
  QPointer<TKVCustomBoiteDeDialogue> LMoi(this);
  // The form's own modal result is ignored; the answer comes from FBoutonClique, which can be read
  // only if the box still exists.
  TKVSkinForm::ShowModal();
  if (!LMoi) return mrNone;
  return ModalResultDe(FBoutonClique);
}

TModalResult TKVCustomBoiteDeDialogue::Afficher(bool /*ALiberer*/) { return ShowModal(); }

// Finds the size wanted for the control, applies the lower and upper limits, then places the
// control and derives the client area from the same numbers. With a border of 3, a control of 450
// × 80, margins of 5, 10, 5, 5, no header and a bar of 36, the client area is 466 × 137.
void TKVCustomBoiteDeDialogue::AjusterTaille(bool AvecMinimum) {
  const int32_t LBordure = GetBorderWidth();
  // A hidden bar takes no height; a visible one also counts its top margin.
  const int32_t LBarre = FBarreBoutons->GetVisible() ? FBarreBoutons->GetHeight() + FBarreBoutons->GetMargins().Top : 0;
  if (FControle == nullptr) {
    FTaille = TSize{0, 0};
    const int32_t LPPI = PPIGeometrie(FichePrincipale());
    SetClientWidth(2 * LBordure + EchelleDPIPour(300, LPPI));
    SetClientHeight(EchelleDPIPour(100, LPPI) + HauteurEntete() + LBarre);
    return;
  }
  FControle->SetVisible(true);
  int32_t W = FControle->GetWidth();
  int32_t H = FControle->GetHeight();
  // Only a frame or form that has child controls is measured by its content; another control keeps
  // its present size. In both cases the width is raised to fit the title: a caption of 200 pixels
  // at 96 DPI needs at least 360.
  if (FLargeurAutomatique) {
    auto* LConteneur = dynamic_cast<TWinControl*>(FControle);
    if (LConteneur != nullptr && LConteneur->ControlCount() > 0 &&
        (dynamic_cast<TKVCustomFrame*>(FControle) != nullptr || dynamic_cast<TKVCustomForm*>(FControle) != nullptr)) {
      const TSize LTaille = CalculerTailleMinimale(LConteneur, true);
      W = LTaille.cx;
      H = LTaille.cy;
    }
    TCanvas C;
    C.Font().Assign(Font());
    W = std::max(W, C.TextWidth(GetCaption()) + EchelleDPIPour(CLargeurFenetreMinimisee, PPIGeometrie(this)));
  }
  if (AvecMinimum) {
    W = std::max(W, EchelleDPIPour(450, PPIGeometrie(this)));
    H = std::max(H, EchelleDPIPour(80, PPIGeometrie(this)));
  }
  // Qt's default maximum means no limit, and 0 is treated the same way. The cap comes last, so it
  // wins over the minimum: a control limited to 60 stays at 60 even with AvecMinimum.
  if (FControle->maximumHeight() != QWIDGETSIZE_MAX && FControle->maximumHeight() != 0)
    H = std::min(H, FControle->maximumHeight());
  FTaille = TSize{W, H};
  const TMargins& M = FControle->GetMargins();
  FControle->SetBounds(M.Left, LBordure + M.Top + HauteurEntete(), W, H);
  SetClientWidth(2 * LBordure + W + M.Left + M.Right);
  SetClientHeight(2 * LBordure + H + M.Top + M.Bottom + HauteurEntete() + LBarre);
}

void TKVCustomBoiteDeDialogue::DefinirTailleControle(int32_t ALargeur, int32_t AHauteur) {
  if (FControle != nullptr) {
    FControle->SetWidth(ALargeur);
    FControle->SetHeight(AHauteur);
  }
  FTaille = TSize{ALargeur, AHauteur};
  // Must be cleared before AjusterTaille, which would otherwise measure the content or widen for
  // the title and replace the given size. Nothing in the class sets it back.
  FLargeurAutomatique = false;
  AjusterTaille(false);
}

void TKVCustomBoiteDeDialogue::ChangeScale(int32_t M, int32_t D) {
  TKVSkinForm::ChangeScale(M, D);
  // Integer division drops the fraction: going from 96 to 144 DPI, a spacing of 3 becomes 4. The
  // test on D avoids dividing by zero.
  if (M != D && D != 0) FEspacement = FEspacement * M / D;
}

// The search starts at the parent, so a box passed in is not its own answer.
TKVCustomBoiteDeDialogue* TKVCustomBoiteDeDialogue::BoiteDeDialogueDe(TControl* AControle) {
  for (TControl* C = AControle != nullptr ? AControle->GetParent() : nullptr; C != nullptr; C = C->GetParent())
    if (auto* B = dynamic_cast<TKVCustomBoiteDeDialogue*>(C); B != nullptr) return B;
  return nullptr;
}

// The frame is drawn after the inherited painting so that it stays on top.
void TKVBoiteDeDialogueGenerale::Paint() {
  TKVCustomBoiteDeDialogue::Paint();
  if (GetBorderStyle() != TFormBorderStyle::bsNone) return;
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(CouleurCadreSkin());
  C.FrameRect(GetClientRect());
}
