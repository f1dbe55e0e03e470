/*
 * Builds the coloured message boxes and runs the queue that keeps them from piling up.
 * Construction ends in the kind's Initialiser, which sets the colour, the glyph and whether the
 * box is queued. Afficher then either puts the box in the queue or shows it at once. Both ways
 * lead to AfficherModal, which lists the box for as long as its modal loop runs; MessageVisible
 * reads that list to tell whether the queue may move on. The queue is emptied from the idle
 * service and at the end of Afficher.
 */
#include "Messages.h"

#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>

#include "base/BoucleApplication.h"
#include "base/DictionnaireExtensions.h"
#include "base/InformationApplication.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/PanelTitre.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/GestionSkin.h"
#include "drawing/Graphiques.h"
#include "system/KVPath.h"

namespace {

constexpr TColor CCouleurInformation = RGB(27, 148, 101);
constexpr TColor CCouleurConfirmation = RGB(229, 85, 85);
constexpr TColor CCouleurMrFiche = RGB(243, 143, 25);
constexpr TypeCodeChar CGlypheInformation = 61530;
constexpr TypeCodeChar CGlypheConfirmation = 61546;
constexpr TypeCodeChar CGlypheMrFiche = 61529;

String TitreGenre(const TChaineRessource& AMot) { return ChargerRessource(AMot) + u" - " + TitreApplicationMessages(); }

TypeInfoChar GlypheBlanc(TypeCodeChar ACode) { return TypeInfoChar::CreateBasic(ACode, clWhite, efsNormal, rGrand); }

}  // namespace

String TitreApplicationMessages() {
  TRef<IInformationApplication> LInfo;
  if (TryGetExtension(LInfo) && LInfo) return LInfo->GetNomApplication();
  String LNom = TPath::NomFichier(TPath::CheminExecutable());
  // Only the last extension goes: "outil.v2.exe" gives "outil.v2". With p > 0, a name whose only
  // dot comes first is kept whole instead of becoming empty.
  if (const size_t p = LNom.rfind(u'.'); p != String::npos && p > 0) LNom.resize(p);
  return LNom;
}

// ---------------------------------------------------------------------------

TKVCustomMessage::TKVCustomMessage(TComponent* AOwner, TKVBDBoutons ABoutons, StringView ATitre, TControl* AControle)
    : TKVCustomBoiteDeDialogue(AOwner, ABoutons, ATitre, AControle) {}

void TKVCustomMessage::AfterConstruction() {
  // The dialog box's hooks make the title bar and set the title.
  TKVCustomBoiteDeDialogue::AfterConstruction();
  OnShow = [this](TComponent*) { AuAffichage(); };
  // Must follow the base call: SetCouleurTitre and SetCaractereTitre drop their value while FTitre
  // is null. As a virtual call it cannot move to the constructor either, where the derived kind's
  // override is not reached yet.
  Initialiser();
  SetCouleurDynamique(CouleurFondClair);
  BarreBoutons()->SetCouleurDynamique(CouleurFondClair);
  if (Controle() != nullptr) Controle()->SetParentColor(true);
  SetBorderWidth(Espacement());
  SetSansBordure(true);
  SetStyleElements({});
  OnMouseDown = [this](TComponent*, TMouseButton B, TShiftState, int32_t, int32_t) { Glisser(B); };
  AjusterTaille(false);
}

TKVCustomMessage::~TKVCustomMessage() {
  // The taskbar state belongs to the main form and would outlast the box. The call is wrapped
  // because an exception leaving a destructor ends the program.
  SansLever("~TKVCustomMessage", [] {
    if (auto LBarre = InterfaceDe<ITaskbarNotifications>(FichePrincipale())) LBarre->EffacerEtat();
  });
}

void TKVCustomMessage::Glisser(TMouseButton AButton) { DeplacerParSouris(this, AButton); }

void TKVCustomMessage::CreerEntete() {
  FTitre = Creer<TKVPanelTitre>(this);
  FTitre->SetAlign(alTop);
  FTitre->SetParent(this);
  FTitre->SetAlignWithMargins(false);
  FTitre->Font().SetSize(9);
  FTitre->SetStyleLibelle(TFontStyles{fsBold});
  FTitre->SetCouleurLibelle(clWhite);
  FTitre->SetBoutonAide(false);
  FTitre->SetBoutonConfiguration(false);
  TRef<IGestionSkin> LSkin;
  if (TryGetExtension(LSkin) && LSkin) FTitre->SetColor(LSkin->GetJeuCouleursFenetre().CouleurFoncee);
  FTitre->OnMouseDown = [this](TComponent*, TMouseButton B, TShiftState, int32_t, int32_t) { Glisser(B); };
}

int32_t TKVCustomMessage::HauteurEntete() {
  if (FTitre == nullptr) return 0;
  // With a top of 0, a height of 30 and a bottom margin of 3, the content starts at 33.
  return FTitre->GetTop() + FTitre->GetHeight() + FTitre->GetMargins().Bottom;
}

void TKVCustomMessage::SetTitre(StringView ATitre) {
  if (FTitre != nullptr) FTitre->SetCaption(ATitre);
  // The length is passed because a view need not end with a null character. Before CreerEntete has
  // run, only this window title is set.
  setWindowTitle(QString::fromUtf16(ATitre.data(), static_cast<qsizetype>(ATitre.size())));
}

void TKVCustomMessage::SetCouleurTitre(TColor ACouleur) {
  if (FTitre != nullptr) FTitre->SetColor(ACouleur);
  // Paint draws the frame in the title bar's colour, so the whole box is redrawn, not the bar
  // alone.
  Invalidate();
}

TColor TKVCustomMessage::CouleurTitre() const { return FTitre != nullptr ? FTitre->GetColor() : clNone; }

void TKVCustomMessage::SetCaractereTitre(const TypeInfoChar& AInfo) {
  if (FTitre != nullptr) FTitre->SetGlyphTitre(AInfo);
}

void TKVCustomMessage::AuAffichage() { DonnerFocusBoutonDefaut(); }

void TKVCustomMessage::DonnerFocusBoutonDefaut() {
  TKVButton* B = nullptr;
  // This compares the whole set: "Fermer" next to another button does not match. A box with
  // neither "Fermer" alone nor "Yes" leaves the focus as it is.
  if (GetBoutons() == TKVBDBoutons{KVBFermer})
    B = Bouton(KVBFermer);
  else if (GetBoutons().Contains(KVBYes))
    B = Bouton(KVBYes);
  // The box is not on screen yet when it is told it shows: the button becomes
  // the one its window gives the focus to.
  if (B != nullptr && B->GetEnabled()) B->BoutonQt()->setFocus(Qt::OtherFocusReason);
}

void TKVCustomMessage::NotifierBarreDesTaches(bool AInformation) {
  auto LBarre = InterfaceDe<ITaskbarNotifications>(FichePrincipale());
  if (!LBarre) return;
  if (AInformation)
    LBarre->SetEtatInformation();
  else
    LBarre->SetEtatAttention();
}

void TKVCustomMessage::Paint() {
  TKVCustomBoiteDeDialogue::Paint();
  // The thin frame in the title bar's colour, over the border band.
  const int32_t e = Espacement();
  if (e <= 0 || FTitre == nullptr) return;
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FTitre->GetColor());
  const int32_t W = GetWidth(), H = GetHeight();
  // For a 300 by 200 box and e = 4, the bands are rows 0 to 3, rows 196 to 199, columns 0 to 3 and
  // columns 296 to 299. The corners are filled twice in the same colour.
  C.FillRect(TRect(0, 0, W, e));
  C.FillRect(TRect(0, H - e, W, H));
  C.FillRect(TRect(0, 0, e, H));
  C.FillRect(TRect(W - e, 0, W, H));
}

void TKVCustomMessage::DoClose(TCloseAction& AAction) {
  TKVCustomBoiteDeDialogue::DoClose(AAction);
  // Tested after the base call, so that a close refused with caNone stands and the box is not
  // freed.
  if (FLibereeALaFermeture && AAction != caNone) AAction = caFree;
}

HRESULT TKVCustomMessage::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IGestionEmpilable::IID) {
    *AObjet = static_cast<IGestionEmpilable*>(this);
    // No reference is counted: _AddRef and _Release do nothing here, so holding the interface does
    // not keep the box alive.
    return S_OK;
  }
  return TKVCustomBoiteDeDialogue::QueryInterface(AIID, AObjet);
}

bool TKVCustomMessage::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IGestionEmpilable::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TKVCustomBoiteDeDialogue::ChercherInterface(AIID, AObjet);
}

TModalResult TKVCustomMessage::Afficher(bool ALiberer) {
  TPileMessagesEnAttente& P = TSingletonPileMessagesEnAttente::GetPile();
  // The box can be destroyed while the loops below run, so this pointer is checked before the
  // answer is read.
  QPointer<TKVCustomMessage> LMoi(this);
  if (FEmpilable) {
    P.MettreEnAttente(this);
    if (!ALiberer) {
      // AfficherModal reads this flag after the modal loop and releases the box. The caller must
      // not use the box as its own after this return.
      FLibereeALaFermeture = true;
      return mrNone;
    }
    // Waits its turn in the event loop: the loop sleeps until something
    // happens, and the box on screen hides once it has its result.
    TKVCustomForm* LVisible = nullptr;
    // The visible box is looked up again at each pass, since it may have gone or changed. One that
    // has its result is hidden here: its own modal loop may be waiting under this call, unable to
    // finish, and the wait would never end.
    while (P.MessageVisible(LVisible) && !TBoucleApplication::Termine()) {
      if (LVisible->GetModalResult() != mrNone)
        LVisible->Hide();
      else
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  } else
    P.AfficherModal(this);
  // The queue is first in, first out: with A already waiting and this box B, A is shown first, and
  // the call returns after both. A box shown at once also empties the queue behind it.
  if (P.NonVide()) P.AfficherTous();
  // The answer comes from the clicked button, not from the modal result, so a box closed without a
  // button does not pass for an accepted one.
  return LMoi ? ModalResultDe(LMoi->BoutonClique()) : mrNone;
}

// ---------------------------------------------------------------------------

TKVInformation::TKVInformation(TComponent* AOwner, TControl* AControle)
    : TKVInformation(AOwner, TKVBDBoutons{KVBFermer}, AControle) {}

TKVInformation::TKVInformation(TComponent* AOwner, TKVBDBoutons ABoutons, TControl* AControle)
    : TKVCustomMessage(AOwner, ABoutons, TitreGenre(KVMessages_RS_KVMessageInformation), AControle) {}

void TKVInformation::Initialiser() {
  NotifierBarreDesTaches(true);
  SetCouleurTitre(CCouleurInformation);
  // Afficher reads this flag when it is called, so the caller can still change it between creation
  // and display.
  SetEmpilable(true);
  SetCaractereTitre(GlypheBlanc(CGlypheInformation));
}

TKVConfirmation::TKVConfirmation(TComponent* AOwner, TKVBDBoutons ABoutons, TControl* AControle)
    : TKVCustomMessage(AOwner, ABoutons, TitreGenre(KVMessages_RS_KVMessageConfiramtion), AControle) {}

void TKVConfirmation::Initialiser() {
  NotifierBarreDesTaches(false);
  SetCouleurTitre(CCouleurConfirmation);
  SetEmpilable(false);
  SetCaractereTitre(GlypheBlanc(CGlypheConfirmation));
}

TKVMrFiche::TKVMrFiche(TComponent* AOwner, StringView ATitre, TControl* AControle)
    : TKVCustomMessage(AOwner, TKVBDBoutons{KVBFermer}, ATitre, AControle) {}

void TKVMrFiche::Initialiser() {
  NotifierBarreDesTaches(true);
  SetCouleurTitre(CCouleurMrFiche);
  SetEmpilable(false);
  SetCaractereTitre(GlypheBlanc(CGlypheMrFiche));
}

// ---------------------------------------------------------------------------

TPileMessagesEnAttente::TPileMessagesEnAttente() : TServiceOrvikNonReentrant(true) {
  TServicesApplication::Ajouter(this, dsiIdle, psiEnPremier, true);
}

TPileMessagesEnAttente::~TPileMessagesEnAttente() = default;

bool TPileMessagesEnAttente::NonVide() {
  // Boxes destroyed while waiting leave null entries; without this purge they would count as
  // pending. NombreEnAttente does not purge and may be higher.
  std::erase_if(FEnAttente, [](const QPointer<TKVCustomForm>& F) { return F.isNull(); });
  return !FEnAttente.empty();
}

bool TPileMessagesEnAttente::MessageVisible(TKVCustomForm*& AFiche) {
  // Searched from the end, where the innermost modal box is. Null or hidden entries are skipped
  // but not erased: AfficherModal removes by position, and erasing here would make it drop another
  // box's entry.
  for (auto It = FAffichees.rbegin(); It != FAffichees.rend(); ++It)
    if (*It && (*It)->isVisible()) {
      AFiche = It->data();
      return true;
    }
  AFiche = nullptr;
  return false;
}

void TPileMessagesEnAttente::MettreEnAttente(TKVCustomForm* AFiche) { FEnAttente.emplace_back(AFiche); }

TKVCustomForm* TPileMessagesEnAttente::RetirerSuivant() {
  while (!FEnAttente.empty()) {
    // Copied before pop_front destroys the entry. From a queue of a destroyed box, B and C, this
    // returns B and leaves C.
    QPointer<TKVCustomForm> F = FEnAttente.front();
    FEnAttente.pop_front();
    if (F) return F.data();
  }
  return nullptr;
}

TModalResult TPileMessagesEnAttente::AfficherModal(TKVCustomForm* AFiche) {
  // The modal loop may destroy the box; AFiche would then dangle, while this pointer becomes null
  // and the release below is skipped.
  QPointer<TKVCustomForm> LFiche(AFiche);
  FAffichees.emplace_back(AFiche);
  // Removes the entry on every way out, exceptions included. Taking the last one is right because
  // modal loops nest: B shown over A gives A, B, and B's end leaves A.
  const auto LRetirer = SurSortie([this] {
    if (!FAffichees.empty()) FAffichees.pop_back();
  });
  TModalResult r;
  if (auto* B = dynamic_cast<TKVCustomBoiteDeDialogue*>(AFiche); B != nullptr)
    r = B->ShowModal();
  else
    r = AFiche->ShowModal();
  // A box left to itself goes once closed (a modal loop does not free it).
  if (auto* M = dynamic_cast<TKVCustomMessage*>(LFiche.data()); M != nullptr && M->LibereeALaFermeture()) M->Release();
  return r;
}

// The queue is read again after each box, so one added while another is on screen is shown in the
// same run.
void TPileMessagesEnAttente::AfficherTous() {
  while (TKVCustomForm* F = RetirerSuivant()) AfficherModal(F);
}

bool TPileMessagesEnAttente::Executer() {
  TKVCustomForm* LVisible = nullptr;
  // Idle processing also runs inside a modal box's loop; without this test the next box would open
  // over the current one.
  if (!MessageVisible(LVisible)) AfficherTous();
  return true;
}

TPileMessagesEnAttente& TSingletonPileMessagesEnAttente::GetPile() {
  // Made at first use, with its finalisation registered at the same time. There is no lock, hence
  // the main thread only.
  if (!FPile) {
    FPile = NouveauRef<TPileMessagesEnAttente>();
    EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
  }
  return *FPile;
}

void TSingletonPileMessagesEnAttente::Finaliser() {
  if (!FPile) return;
  // The table of services holds the queue too.
  SansLever("TSingletonPileMessagesEnAttente", [] { TServicesApplication::Enlever(FPile.Get()); });
  // Comes last, as the removal above needs the pointer.
  FPile = nullptr;
}
