/*
 * Builds a frame of two text lines above an HTML viewer and reports an error with it: the frame is
 * created without an owner, handed to a dialog, filled with the texts, and the dialog is then
 * sized and run modally.
 */
#include "CadreAfficHtml.h"

#include <QPointer>

#include "base/SortieDePortee.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/Label.h"
#include "controls/RoutinesFiches.h"
#include "controls/VisionneuseHtml.h"

namespace {

TKVLabel* LigneErreur(TFrameAfficHtml* ACadre, StringView ANom) {
  auto* L = Creer<TKVLabel>(ACadre);
  L->SetParent(ACadre);
  L->SetName(ANom);
  L->SetAlign(alTop);
  L->SetAlignWithMargins(true);
  L->SetWordWrap(true);
  L->SetShowAccelChar(false);  // the text is shown as it is
  // The name serves as the caption until SetExplication or SetMessageErreur replaces it.
  L->SetCaption(ANom);
  return L;
}

}  // namespace

TFrameAfficHtml::TFrameAfficHtml(TComponent* AOwner) : TKVSkinFrame(AOwner) {
  SetBounds(0, 0, 520, 320);
  FExplication = LigneErreur(this, u"ExplicationErreur");
  FMessage = LigneErreur(this, u"MessageErreur");
  FVisionneuse = Creer<TKVHTMLViewer>(this);
  FVisionneuse->SetParent(this);
  FVisionneuse->SetAlign(alClient);
  FVisionneuse->SetAlignWithMargins(true);
  FVisionneuse->SetAutoScroll(true);
  AlignerControlesSelonOrdre({FExplication, FMessage}, 1);
}

void TFrameAfficHtml::SetExplication(StringView ATexte) { FExplication->SetCaption(ATexte); }

void TFrameAfficHtml::SetMessageErreur(StringView ATexte) {
  FMessage->SetCaption(ChargerRessource(SErreurDeuxPoints) + u" " + String(ATexte));
}

void TFrameAfficHtml::AfficherHtml(StringView AHtml) { FVisionneuse->SetHTMLString(AHtml); }

void AfficherErreurHtml(StringView ATitre, StringView AExplication, StringView AMessageErreur, StringView AHtml) {
  auto* LCadre = Creer<TFrameAfficHtml>(nullptr);
  // The QPointer turns null if the dialog is destroyed during its modal loop, and deleting null
  // does nothing, so the exit action below cannot free it twice.
  QPointer<TKVBoiteDeDialogueGenerale> LBoite(
      Creer<TKVBoiteDeDialogueGenerale>(FicheActiveUtilisable(nullptr), TKVBDBoutons{KVBFermer}, ATitre, LCadre));
  // The frame goes with the dialog.
  const auto LLiberer = SurSortie([&] { delete LBoite.data(); });
  LCadre->SetExplication(AExplication);
  LCadre->SetMessageErreur(AMessageErreur);
  LCadre->AfficherHtml(AHtml);
  LBoite->SetResizeable(true);
  LBoite->AjusterTaille(false);
  LBoite->ShowModal();
}
