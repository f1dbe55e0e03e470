/*
 * Runs the in-place entry of a text, an integer or a duration over a grid cell or a control, and
 * returns only when the entry has ended. A launcher creates an editor, registers it through
 * TEntree, places it, then pumps events in BoucleSaisie. The editor's key and focus handlers never
 * end the loop themselves: they change the state shared through TSingletonGestionSaisies, which
 * the loop watches and the launcher's check may put back to esInit. Afterwards FinirSaisie tells
 * whether the editor still exists, and the caller's value is replaced only if the final state is a
 * validation.
 */
#include "grid_qt/EditeursListe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <array>
#include <cmath>

#include "base/Duree.h"
#include "base/Exceptions.h"
#include "base/FormatSettings.h"
#include "base/MessageSimple.h"
#include "base/Ressources.h"
#include "base/SortieDePortee.h"
#include "base/Times.h"
#include "controls/ControlesStandard.h"
#include "controls/Fiche.h"
#include "controls/RoutinesFiches.h"
#include "grid_qt/OrvikListe.h"

namespace {

// Does not own the editor. TEntree sets it and puts the previous one back, so an entry started
// inside another leaves the outer one current again.
TCustomEdit* GEditeurEnCours = nullptr;

// The running editor as the in-place input protocol sees it.
class TSaisieCellule : public TImplemente<TObjetInterfacable, IControleDynamiqueSaisie> {
 public:
  explicit TSaisieCellule(TCustomEdit* AEdition) : TImplemente(true), FEdition(AEdition) {}
  bool SaisieVisible() override { return FEdition && FEdition->isVisible(); }
  QWidget* HandleSaisie() override { return FEdition.data(); }
  bool SaisieVide() override { return !FEdition || FEdition->GetText().empty(); }

 private:
  // Becomes null when the editor is destroyed, for instance with its parent; the methods then
  // answer not visible, no handle and empty instead of reading a dead widget.
  QPointer<TCustomEdit> FEdition;
};

// Escape cancels; a key the filter accepts validates, unless the text is empty and may not be.
bool TraiterToucheSaisie(TCustomEdit& E, TypeFiltreTouche AFiltre, bool AVideInterdit, uint16_t& AKey,
                         TShiftState AShift, TypeToucheDeValidation& ATouche) {
  // A Return that does not validate does nothing in a one-line editor (not the edits' own exit on Return).
  const auto LRetour = SurSortie([&] {
    // Done on every way out, including the early ones, because the callers pass any key that is
    // not 0 to the base class.
    if (AKey == VK_RETURN) AKey = 0;
  });
  // The first outcome stands: once the state has left esInit, later keys cannot turn a
  // cancellation into a validation.
  if (TSingletonGestionSaisies::GetEtatSaisie() != esInit) return false;
  if (AKey == VK_ESCAPE) {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    AKey = 0;
    return false;
  }
  // The filters let an arrow leave the editor only at an edge of the text. In "abc" the caret at 3
  // is the end; an empty text is at both edges; a selection is at neither, so the arrow first
  // collapses it.
  const bool LSansSelection = E.GetSelLength() == 0;
  const bool LDebut = LSansSelection && E.GetSelStart() == 0;
  const bool LFin = LSansSelection && E.GetSelStart() == static_cast<int32_t>(E.GetText().size());
  if (AFiltre == nullptr || !AFiltre(AKey, AShift, LDebut, LFin, ATouche)) return false;
  // The entry goes on when the text may not be empty, and the key keeps its ordinary effect,
  // except Return, which is cleared on the way out.
  if (AVideInterdit && E.GetText().empty()) return false;
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  // A zero key tells KeyDown that nothing is left for the base class.
  AKey = 0;
  return true;
}

// Called when an editor loses the focus. Only a running entry changes state, so a focus lost after
// Escape or a validating key keeps the outcome already recorded.
void ValiderSiSortie() {
  if (TSingletonGestionSaisies::GetEtatSaisie() == esInit)
    TSingletonGestionSaisies::SetEtatSaisie(esValidationParClickAilleurs);
}

// The bounds of an editor: the edit rectangle of the cell under the centre on a grid.
TRect BornesEditeur(TWinControl* AParent, const TRect& ARect) {
  if (auto* G = dynamic_cast<TOrvikListe*>(AParent)) return G->Edition().PreparerRectEdition(ARect);
  return ARect;
}

// Must run before BoucleSaisie, which cancels an entry whose editor is not visible. The parent
// comes first since the bounds are relative to it, and on a grid the font follows the zoom. The
// focus comes last, once the editor is shown.
void Placer(TCustomEdit& E, TWinControl* AParent, const TRect& ARect) {
  E.SetParent(AParent);
  if (auto* G = dynamic_cast<TOrvikListe*>(AParent)) {
    E.Font().SetSize(G->Zoom().TaillePoliceZoom());
    E.PoliceModifiee();
  }
  const TRect R = BornesEditeur(AParent, ARect);
  E.SetBounds(R.Left, R.Top, R.Width(), R.Height());
  E.show();
  E.raise();
  DonnerFocusSiPossible(&E);
}

// The input's loop: one message at a time while the state is esInit; AApres
// checks a validation and answers false to end the loop (it may put esInit
// back to go on). The loop ends too when the editor, its parent or its window goes.
template <class F>
void BoucleSaisie(TCustomEdit* AEdition, TWinControl* AParent, F AApres) {
  // Events handled in the loop may destroy any of these three, so they are followed through
  // guarded pointers rather than the raw arguments.
  const QPointer<TCustomEdit> LEdition(AEdition);
  const QPointer<TWinControl> LParent(AParent);
  const QPointer<QWidget> LFenetre(AParent->window());
  for (;;) {
    // Tested before waiting for events, so that an outcome recorded while the editor was being
    // placed, or by the last event, is handled at once.
    if (TSingletonGestionSaisies::GetEtatSaisie() != esInit) {
      if (!LEdition || !AApres()) return;
      // AApres answered true: the state is read again, and the loop waits for events only if it is
      // back to esInit.
      continue;
    }
    if (!LEdition || !LParent || !LFenetre || !LEdition->isVisible()) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      return;
    }
    try {
      // Sleeps until an event arrives, so the nested loop does not spin while the user thinks.
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } catch (const std::exception& E) {
      // Set before the message is shown: with the state no longer esInit, the focus going to the
      // message is not taken for a click elsewhere.
      TSingletonGestionSaisies::SetEtatSaisie(esError);
      AfficherMessageSimple(Utf8VersChaine(E.what()), String(), CGenreMessageErreur, CBoutonMessageFermer);
    }
  }
}

// True for every way of validating, by key, by click elsewhere or by a forced exit. The launchers
// test it last, after any late change to esAnnulation.
bool EtatValide() {
  const TEtatSaisie e = TSingletonGestionSaisies::GetEtatSaisie();
  return e != esInit && e != esAnnulation && e != esError;
}

// Tells the endings the user did not ask for with a key. The text and integer launchers may then
// drop an unchanged or forbidden empty entry, where a validating key would have kept the unchanged
// one.
bool ParClicOuSortie() {
  const TEtatSaisie e = TSingletonGestionSaisies::GetEtatSaisie();
  return e == esValidationParClickAilleurs || e == esValidationParSortirSiEnSaisie;
}

// A running editor for the time of one input: registered, counted as the one in progress.
class TEntree {
 public:
  // The form of AParent stops previewing keys while the entry runs (its own keys go to the editor).
  TEntree(TCustomEdit* E, QWidget* AParent) : FSaisie(NouveauRef<TSaisieCellule>(E)), FPrecedent(GEditeurEnCours) {
    // The state is shared by all entries; the outcome left by the previous one would end the new
    // loop at its first test.
    TSingletonGestionSaisies::SetEtatSaisie(esInit);
    FEnregistrement = std::make_unique<TEnregistrementSaisie>(FSaisie.Get());
    GEditeurEnCours = E;
    // Climbs to the nearest form only; its former setting is kept to be restored at the end.
    for (QWidget* w = AParent; w != nullptr; w = w->parentWidget())
      if (auto* f = dynamic_cast<TKVCustomForm*>(w)) {
        FFiche = f;
        FApercu = f->GetKeyPreview();
        f->SetKeyPreview(false);
        break;
      }
  }
  // The launchers declare the entry after the editor, so this runs first and the registration ends
  // before the editor is freed. The form is tested because it may have been destroyed during the
  // loop.
  ~TEntree() {
    if (FFiche) FFiche->SetKeyPreview(FApercu);
    GEditeurEnCours = FPrecedent;
    FEnregistrement.reset();
  }
  TEntree(const TEntree&) = delete;
  TEntree& operator=(const TEntree&) = delete;

 private:
  TRef<IControleDynamiqueSaisie> FSaisie;
  TCustomEdit* FPrecedent;
  std::unique_ptr<TEnregistrementSaisie> FEnregistrement;
  QPointer<TKVCustomForm> FFiche;
  bool FApercu = false;
};

// The limits and values of a duration editor as text.
String DureeEnTexte(double ADuree, TypeOptionsSaisieDuree AOptions) {
  // Durations are in days and 1440 is the number of minutes in one: 0.0625 gives 90 minutes. The
  // cast drops any fraction left.
  const auto LMinutes = static_cast<int32_t>(DureeEnNombreUnites(ADuree, 1440));
  // Tested first, so hundredths win over the time format when both options are set.
  if (AOptions.Contient(SD_EnCentieme))
    return TCustomTime::HeureEnChaine(TCustomTime::MinuteToCentihour(LMinutes), true, true,
                                      String(1, FormatSettings().DecimalSeparator));
  if (AOptions.Contient(SD_TraitementHeure)) return TCustomTime::FormatHeure(ADuree);
  return TCustomTime::MinuteToString(LMinutes, false);
}

// After a refused value: the entry goes on from its start text when the editor still
// shows (true), else it is cancelled (false).
bool ReprendreSaisie(const QPointer<TCustomEdit>& AEditeur, const String& ADepart) {
  // The message shown just before handles events too, and the editor may have been hidden,
  // disabled or destroyed meanwhile.
  if (!AEditeur || !AEditeur->isVisible() || !AEditeur->isEnabled()) {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    return false;
  }
  AEditeur->SetText(ADepart);
  // Goes with the answer true: without esInit the loop would run the same check again instead of
  // waiting for new input.
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  AEditeur->SelectAll();
  return true;
}

// The end of an input: false when the editor went with its parent (nothing left
// to free); else hidden, and ATouche the key that ended it.
template <class T>
bool FinirSaisie(std::unique_ptr<T>& E, const QPointer<TCustomEdit>& AEditeur, TypeToucheDeValidation& ATouche) {
  // As a child widget the editor is deleted with its parent. The unique pointer then holds a dead
  // address, and releasing it avoids a second deletion.
  if (!AEditeur) {
    (void)E.release();
    return false;
  }
  // Hidden but still alive: the launchers read its text and value after this call, until they
  // return.
  E->hide();
  ATouche = E->FToucheFinale;
  return true;
}

}  // namespace

// The innermost entry when several are nested, null when none runs.
TCustomEdit* EditeurCelluleEnCours() { return GEditeurEnCours; }

// ---------------------------------------------------------------------------
// Key filters

bool ToucheDeValidation(std::span<const uint16_t> AKeys, uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                        TypeToucheDeValidation& ATouche) {
  // AKeys decides which keys may validate at all; the switch then adds the conditions on modifiers
  // and caret. ATouche is written only when the answer is true.
  if (std::find(AKeys.begin(), AKeys.end(), AKey) == AKeys.end()) return false;
  const bool LShift = AShift.Contains(TShiftStateItem::ssShift), LCtrl = AShift.Contains(TShiftStateItem::ssCtrl);
  switch (AKey) {
    case VK_TAB:
      ATouche = LShift ? tvTabulationArriere : tvTabulationAvant;
      return true;
    case VK_RETURN:
      if (LShift) return false;
      ATouche = tvRetour;
      return true;
    case VK_PRIOR:
      ATouche = tvPageHaut;
      return true;
    case VK_NEXT:
      ATouche = tvPageBas;
      return true;
    case VK_END:
      // Without Ctrl, End and Home stay caret moves inside the text.
      if (!LCtrl) return false;
      ATouche = tvFin;
      return true;
    case VK_HOME:
      if (!LCtrl) return false;
      ATouche = tvDebut;
      return true;
    case VK_LEFT:
      // Left leaves the cell only when the caret has nowhere to go, or with Ctrl. In "12" with the
      // caret at 1 it moves to 0; pressed again there, it validates. Right mirrors this at the end
      // of the text.
      if (!LCtrl && !AEnDebut) return false;
      ATouche = tvFlecheGauche;
      return true;
    case VK_UP:
      // Shift with Up or Down is left to the editor, as with Shift and Return.
      if (LShift) return false;
      ATouche = tvFlecheHaut;
      return true;
    case VK_RIGHT:
      if (!LCtrl && !AEnFin) return false;
      ATouche = tvFlecheDroite;
      return true;
    case VK_DOWN:
      if (LShift) return false;
      ATouche = tvFlecheBas;
      return true;
    default:
      return false;
  }
}

// Also the default of the text and integer launchers when they are given no filter.
bool FiltreRetour(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin, TypeToucheDeValidation& ATouche) {
  static constexpr std::array<uint16_t, 1> LTouches{VK_RETURN};
  return ToucheDeValidation(LTouches, AKey, AShift, AEnDebut, AEnFin, ATouche);
}

bool FiltreRetourTabulation(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                            TypeToucheDeValidation& ATouche) {
  static constexpr std::array<uint16_t, 2> LTouches{VK_RETURN, VK_TAB};
  return ToucheDeValidation(LTouches, AKey, AShift, AEnDebut, AEnFin, ATouche);
}

bool FiltreLigneCreation(uint16_t AKey, TShiftState AShift, bool AEnDebut, bool AEnFin,
                         TypeToucheDeValidation& ATouche) {
  static constexpr std::array<uint16_t, 3> LTouches{VK_RETURN, VK_TAB, VK_RIGHT};
  if (!ToucheDeValidation(LTouches, AKey, AShift, AEnDebut, AEnFin, ATouche)) return false;
  // Whichever key was accepted, the caller sees a Return: Tab, Shift+Tab or Right at the end of
  // the text all finish the line in the same way.
  ATouche = tvRetour;
  return true;
}

// ---------------------------------------------------------------------------
// Editors

TChampsSaisieSimple::TChampsSaisieSimple(TComponent* AOwner) : TKVEdit(AOwner) {
  // Stays hidden until Placer has given it a parent and bounds; otherwise it could appear as a
  // window of its own.
  hide();
  InitialiserPoliceParDefaut(&Font());
}

void TChampsSaisieSimple::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TraiterToucheSaisie(*this, FFiltreTouche, FVideInterdit, AKey, AShift, FToucheFinale);
  // A key that validated or cancelled was set to 0 and must not also act on the text.
  if (AKey != 0) TKVEdit::KeyDown(AKey, AShift);
}

void TChampsSaisieSimple::KeyPress(char16_t& AKey) {
  // The base class goes first and may consume the character. Control characters, below 0x20, skip
  // the filter, so Backspace (8) is never refused by it.
  TKVEdit::KeyPress(AKey);
  // Ctrl+V (22) pastes: the whole text is filtered after the change.
  if (AKey >= 0x20 && FFiltreCaracteres) FFiltreCaracteres(AKey);
}

void TChampsSaisieSimple::Change() {
  // The flag stops SetText below from filtering again from inside its own change.
  if (FFiltreCaracteres && !FFiltrage) {
    FFiltrage = true;
    // Cleared even when the filter throws; otherwise the filter would stay off for the rest of the
    // entry.
    const auto LFin = SurSortie([this] { FFiltrage = false; });
    String LTexte = GetText();
    const int32_t LPosition = GetSelStart();
    int32_t LAvant = 0;
    // Walked from the end, so an erased character does not shift the indexes still to visit. With
    // a filter keeping digits, "1a2b" and the caret at 3 give "12": only the "a" was before the
    // caret, which goes to 2.
    for (size_t i = LTexte.size(); i-- > 0;) {
      char16_t c = LTexte[i];
      FFiltreCaracteres(c);
      if (c == 0) {
        LTexte.erase(i, 1);
        if (static_cast<int32_t>(i) < LPosition) ++LAvant;
      } else {
        LTexte[i] = c;
      }
    }
    // The text is written back only if the filter changed it, so ordinary typing does not disturb
    // the caret or the selection.
    if (LTexte != GetText()) {
      SetText(LTexte);
      SetSelStart(std::max(0, LPosition - LAvant));
    }
  }
  TKVEdit::Change();
}

// The base class finishes its own exit work before the state changes and lets the loop end.
void TChampsSaisieSimple::DoExit() {
  TKVEdit::DoExit();
  ValiderSiSortie();
}

TChampsSaisieEntier::TChampsSaisieEntier(TComponent* AOwner) : TKVEditEntier(AOwner) {
  hide();
  InitialiserPoliceParDefaut(&Font());
}

void TChampsSaisieEntier::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // Same path as the text editor: the outcome goes to the shared state and the ending key to
  // FToucheFinale, which FinirSaisie reads.
  TraiterToucheSaisie(*this, FFiltreTouche, FVideInterdit, AKey, AShift, FToucheFinale);
  if (AKey != 0) TKVEditEntier::KeyDown(AKey, AShift);
}

void TChampsSaisieEntier::DoExit() {
  TKVEditEntier::DoExit();
  ValiderSiSortie();
}

TChampsSaisieDuree::TChampsSaisieDuree(TComponent* AOwner, double ADureeMin, double ADureeMax, double ADureeSequence,
                                       TypeOptionsSaisieDuree AOptions)
    : TKVEdit(AOwner),
      FHeure(AOptions.Contient(SD_TraitementHeure)),
      FVideAutorise(AOptions.Contient(SD_AutoriserValeurVide) || AOptions.Contient(SD_AutoriserValeurIndefinie)),
      FDureeMax(ADureeMax),
      FDureeMin(ADureeMin),
      FDureeSequence(ADureeSequence),
      FOptions(AOptions) {
  hide();
  InitialiserPoliceParDefaut(&Font());
  // Qt's Tab order does not stop at the editor; a click or a direct call still gives it the focus.
  setFocusPolicy(Qt::ClickFocus);
}

void TChampsSaisieDuree::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The duration editor never refuses an empty text here: the validation decides.
  if (TraiterToucheSaisie(*this, FiltreRetourTabulation, false, AKey, AShift, FToucheFinale)) return;
  if (AKey != 0) TKVEdit::KeyDown(AKey, AShift);
}

void TChampsSaisieDuree::KeyPress(char16_t& AKey) {
  TKVEdit::KeyPress(AKey);
  // Characters are restricted only when the entry is both in hundredths and in sequences; in the
  // other modes any text may be typed and ValiderSaisie judges it at the end.
  if (AKey == 0 || !FOptions.Contient(SD_EnCentieme) || !FOptions.Contient(SD_EnSequence)) return;
  // Both separators are accepted whatever the locale. 3, 22 and 24 are the control characters of
  // Ctrl+C, Ctrl+V and Ctrl+X, without which the clipboard keys would be swallowed.
  const bool LAccepte = (AKey >= u'0' && AKey <= u'9') || AKey == u'.' || AKey == u',' ||
                        AKey == FormatSettings().DecimalSeparator || AKey == u'-' || AKey == u'+' || AKey == VK_BACK ||
                        AKey == 3 || AKey == 22 || AKey == 24;
  if (!LAccepte) AKey = 0;
}

void TChampsSaisieDuree::DoExit() {
  TKVEdit::DoExit();
  ValiderSiSortie();
}

String TChampsSaisieDuree::MessageErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) const {
  if (AErreur == TSaisieHoraire::esFormatInvalide) return ChargerRessource(SFormatInattendu);
  // Only a bad format and a value out of bounds have a text here; any other error gives an empty
  // string.
  if (AErreur != TSaisieHoraire::esDureeHorsLimite) return String();
  String LMin, LMax;
  // The limits are told in the unit being typed. With a maximum of 0.5 day and sequences of 0.125
  // day the message says 4. The test on the sequence avoids dividing by zero.
  if (FOptions.Contient(SD_EnSequence) && FDureeSequence > 0) {
    LMin = Format(u"%n", FDureeMin / FDureeSequence);
    LMax = Format(u"%n", FDureeMax / FDureeSequence);
  } else if (FOptions.Contient(SD_EnCentieme)) {
    LMin = TCustomTime::CentihourToString(
        TCustomTime::MinuteToCentihour(static_cast<int32_t>(DureeEnNombreUnites(FDureeMin, 1440))), false);
    LMax = TCustomTime::CentihourToString(
        TCustomTime::MinuteToCentihour(static_cast<int32_t>(DureeEnNombreUnites(FDureeMax, 1440))), false);
  } else {
    LMin = TCustomTime::MinuteToString(static_cast<int32_t>(DureeEnNombreUnites(FDureeMin, 1440)), false);
    LMax = TCustomTime::MinuteToString(static_cast<int32_t>(DureeEnNombreUnites(FDureeMax, 1440)), false);
  }
  return Format(ChargerRessource(FHeure ? SHeureHorsBornes : SDureeHorsBornes), {LMin, LMax});
}

void TChampsSaisieDuree::SignalerErreur(TSaisieHoraire::TypeErreurSaisieHoraire AErreur) {
  AfficherMessageSimple(MessageErreur(AErreur), String(), CGenreMessageInformation, CBoutonMessageFermer);
}

// ---------------------------------------------------------------------------
// Launchers

bool SaisirTexte(TWinControl* AParent, const TRect& ARect, int32_t AMaxLength, bool AAutoSelect, bool AVideInterdit,
                 TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche, String& AText,
                 const TypeProcKeyOverride& AFiltreCaracteres, bool AAnnulerSiInchange) {
  ATouche = tvAucune;
  if (AParent == nullptr) return false;
  std::unique_ptr<TChampsSaisieSimple> E(Creer<TChampsSaisieSimple>(nullptr));
  // Lets FinirSaisie know whether the editor outlived the loop, which the unique pointer cannot
  // tell.
  const QPointer<TCustomEdit> LEditeur(E.get());
  TEntree LEntree(E.get(), AParent);
  E->SetMaxLength(AMaxLength);
  E->SetText(AText);
  E->FVideInterdit = AVideInterdit;
  E->FFiltreTouche = AFiltre != nullptr ? AFiltre : FiltreRetour;
  // Set after the start text, which is therefore shown as given; the first change made by the user
  // then filters the whole text.
  E->FFiltreCaracteres = AFiltreCaracteres;
  Placer(*E, AParent, ARect);
  if (AAutoSelect)
    E->SelectAll();
  else
    E->SetSelStart(static_cast<int32_t>(AText.size()));
  // Any outcome ends the loop, since a text has no value to check; the empty and unchanged cases
  // are settled below.
  BoucleSaisie(E.get(), AParent, [] { return false; });
  if (!FinirSaisie(E, LEditeur, ATouche)) return false;
  const String LTexte = E->GetText();
  // Clicking away from a text left as it was cancels when AAnnulerSiInchange is set, while Return
  // on the same text validates and returns true.
  if (ParClicOuSortie()) {
    if ((LTexte.empty() && AVideInterdit) || (AAnnulerSiInchange && LTexte == AText))
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
  }
  if (!EtatValide()) return false;
  AText = LTexte;
  return true;
}

bool SaisirTexteDansCellule(TOrvikListe* AListe, int32_t ACol, int32_t ARow, int32_t AMaxLength, bool AAutoSelect,
                            bool AVideInterdit, TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche,
                            String& AText, const TypeProcKeyOverride& AFiltreCaracteres) {
  const TRect R = AListe->CellRect(ACol, ARow, true);
  // On a creation line the filter of the caller is replaced by FiltreLigneCreation, and leaving by
  // a click validates even an unchanged text.
  const bool LCreation = (AListe->Edition().GetEtatSouris() & 4) != 0;
  return SaisirTexte(AListe, R, AMaxLength, AAutoSelect, AVideInterdit, LCreation ? FiltreLigneCreation : AFiltre,
                     ATouche, AText, AFiltreCaracteres, !LCreation);
}

bool SaisirTexteDansControle(TWinControl* AControle, int32_t AMaxLength, bool AAutoSelect, bool AVideInterdit,
                             TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche, String& AText,
                             const TypeProcKeyOverride& AFiltreCaracteres) {
  ATouche = tvAucune;
  // No second entry is opened over the control when this answers true.
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false)) return false;
  IControleFacadeEdition* LFacade = nullptr;
  if (AControle == nullptr ||
      !AControle->ChercherInterface(IControleFacadeEdition::IID, reinterpret_cast<void**>(&LFacade)) ||
      LFacade == nullptr)
    return false;
  return SaisirTexte(AControle, LFacade->RectTexte(), AMaxLength, AAutoSelect, AVideInterdit, AFiltre, ATouche, AText,
                     AFiltreCaracteres, true);
}

bool SaisirEntierEtendu(TWinControl* AParent, const TRect& ARect, bool AAvecNegatifs, int32_t AMin, int32_t AMax,
                        bool AAutoSelect, bool AVideInterdit, TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche,
                        int32_t& AValeur, bool ACommencerSansValeur, const String& AMessageErreur,
                        bool AAnnulerSiInchange, bool& AIndefini, bool AAutoriserIndefini) {
  ATouche = tvAucune;
  if (AParent == nullptr) return false;
  std::unique_ptr<TChampsSaisieEntier> E(Creer<TChampsSaisieEntier>(nullptr));
  const QPointer<TCustomEdit> LEditeur(E.get());
  TEntree LEntree(E.get(), AParent);
  E->AutoriserVide = AAutoriserIndefini;
  E->SetBornes(AAvecNegatifs, AMin, AMax);
  // Marks an entry that starts without a value. Left untouched, it is recognised in the check
  // below and cancels the entry instead of being read as a number.
  const String LPlaceholder = u"XXX";
  String LDepart;
  if (ACommencerSansValeur)
    LDepart = LPlaceholder;
  else if (!(AAutoriserIndefini && AIndefini))
    LDepart = Format(u"%d", AValeur);
  E->SetEnMiseAJour(true);
  E->SetText(LDepart);
  E->SetEnMiseAJour(false);
  E->FVideInterdit = AVideInterdit;
  E->FFiltreTouche = AFiltre != nullptr ? AFiltre : FiltreRetour;
  Placer(*E, AParent, ARect);
  if (AAutoSelect) E->SelectAll();
  BoucleSaisie(E.get(), AParent, [&] {
    const TEtatSaisie LEtat = TSingletonGestionSaisies::GetEtatSaisie();
    if (LEtat == esAnnulation || LEtat == esError) return false;
    if (E->GetText() == LPlaceholder) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      return false;
    }
    // Equal bounds mean no range in this check: 0 and 0 let 57 pass, 1 and 10 refuse it.
    const int32_t v = E->GetText().empty() ? 0 : E->GetValeur();
    if (AMin == AMax || (v >= AMin && v <= AMax)) return false;
    // The entry is being forced to end, so it is cancelled without a message rather than held open
    // on a wrong value.
    if (LEtat == esValidationParSortirSiEnSaisie) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      return false;
    }
    AfficherMessageSimple(
        !AMessageErreur.empty() ? AMessageErreur : Format(ChargerRessource(SNombreHorsBornes), {AMin, AMax}),
        ChargerRessource(SSaisieIncorrecte), CGenreMessageErreur, CBoutonMessageFermer);
    // The user starts again from the first text, not from the refused one.
    return ReprendreSaisie(LEditeur, LDepart);
  });
  if (!FinirSaisie(E, LEditeur, ATouche)) return false;
  const bool LVide = E->GetText().empty();
  // An empty text and a typed 0 both give 0 here; LVide keeps them apart in the comparison below,
  // so replacing an undefined value by 0 counts as a change.
  const int32_t LValeur = LVide ? 0 : E->GetValeur();
  if (ParClicOuSortie()) {
    if ((LVide && AVideInterdit) ||
        (AAnnulerSiInchange && LValeur == AValeur && LVide == (AAutoriserIndefini && AIndefini)))
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
  }
  if (!EtatValide()) return false;
  // The caller's value and undefined flag are written together, and only here, so a cancelled
  // entry leaves both intact.
  AValeur = LValeur;
  AIndefini = LVide;
  return true;
}

bool SaisirEntier(TWinControl* AParent, const TRect& ARect, bool AAvecNegatifs, int32_t AMin, int32_t AMax,
                  bool AAutoSelect, bool AVideInterdit, TypeFiltreTouche AFiltre, TypeToucheDeValidation& ATouche,
                  int32_t& AValeur, bool ACommencerSansValeur, const String& AMessageErreur, bool AAnnulerSiInchange) {
  // The undefined state is neither offered nor reported: an empty text that validates comes back
  // as 0.
  bool LIndefini = false;
  return SaisirEntierEtendu(AParent, ARect, AAvecNegatifs, AMin, AMax, AAutoSelect, AVideInterdit, AFiltre, ATouche,
                            AValeur, ACommencerSansValeur, AMessageErreur, AAnnulerSiInchange, LIndefini, false);
}

bool SaisirDuree(TWinControl* AParent, const TRect& ARect, double ADureeMin, double ADureeMax, double ADureeSequence,
                 TypeToucheDeValidation& ATouche, double& ADuree, TypeOptionsSaisieDuree AOptions) {
  ATouche = tvAucune;
  if (TSingletonGestionSaisies::SortirSiEnSaisie(false) || AParent == nullptr) return false;
  // The limits are narrowed to 20000 days on either side before the editor is built, so its error
  // message quotes the bounds really applied.
  ADureeMax = std::min(ADureeMax, 20000.0);
  ADureeMin = std::max(ADureeMin, -20000.0);
  std::unique_ptr<TChampsSaisieDuree> E(
      Creer<TChampsSaisieDuree>(nullptr, ADureeMin, ADureeMax, ADureeSequence, AOptions));
  const QPointer<TCustomEdit> LEditeur(E.get());
  TEntree LEntree(E.get(), AParent);
  E->SetAlignment(E->FHeure ? taLeftJustify : taRightJustify);
  E->SetMaxLength(12);
  String LDepart;
  if (AOptions.Contient(SD_AutoriserValeurIndefinie) && EstDureeIndefinie(ADuree)) {
    // An undefined duration has no figure to show, so the entry starts empty.
    LDepart.clear();
  } else if (AOptions.Contient(SD_EnSequence) && std::lround(ADureeSequence * 1440) >= 1) {
    // The value is shown as a number of sequences, for a sequence that rounds to at least one
    // minute. 0.25 day in sequences of 0.125 gives 2.00, then 2,00 where the separator is a comma.
    LDepart = Format(u"%.2f", ADuree / ADureeSequence);
    for (char16_t& c : LDepart)
      if (c == u'.') c = FormatSettings().DecimalSeparator;
  } else {
    LDepart = DureeEnTexte(ADuree, AOptions);
  }
  E->SetText(LDepart);
  Placer(*E, AParent, ARect);
  E->SelectAll();
  double LDuree = ADuree;
  BoucleSaisie(E.get(), AParent, [&] {
    const TEtatSaisie LEtat = TSingletonGestionSaisies::GetEtatSaisie();
    if (LEtat == esAnnulation || LEtat == esError) return false;
    // An allowed empty text ends the entry before it is parsed, leaving LDuree at its start value;
    // the empty case is given its result after the loop.
    if (E->GetText().empty() && E->FVideAutorise) return false;
    TypeDuree LLue = 0;
    const auto LErreur =
        TSaisieHoraire::ValiderSaisie(E->GetText(), AOptions, ADureeMin, ADureeMax, ADureeSequence, LLue);
    if (LErreur == TSaisieHoraire::esAucune) {
      // Kept from the check itself, so the text is not parsed a second time once the loop has
      // ended.
      LDuree = LLue;
      return false;
    }
    if (LEtat == esValidationParSortirSiEnSaisie) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      return false;
    }
    E->SignalerErreur(LErreur);
    return ReprendreSaisie(LEditeur, LDepart);
  });
  if (!FinirSaisie(E, LEditeur, ATouche)) return false;
  if (!EtatValide()) return false;
  if (E->GetText().empty())
    ADuree = AOptions.Contient(SD_AutoriserValeurIndefinie) ? DureeIndefinie() : 0;
  else
    ADuree = LDuree;
  return true;
}

bool SaisirHeureDansControle(TWinControl* AControle, TypeToucheDeValidation& ATouche, double& AHeure, String& AText) {
  // Cleared first, so that a control without an editing facade leaves an empty text.
  AText.clear();
  ATouche = tvAucune;
  IControleFacadeEdition* LFacade = nullptr;
  if (AControle == nullptr ||
      !AControle->ChercherInterface(IControleFacadeEdition::IID, reinterpret_cast<void**>(&LFacade)) ||
      LFacade == nullptr)
    return false;
  return SaisirHeure(AControle, LFacade->RectTexte(), ATouche, AHeure, AText);
}

bool SaisirHeure(TWinControl* AParent, const TRect& ARect, TypeToucheDeValidation& ATouche, double& AHeure,
                 String& AText) {
  double LHeure = AHeure;
  // A time of day is a duration between 0 and 1 day, without sequence.
  const bool r = SaisirDuree(AParent, ARect, 0, 1, 0, ATouche, LHeure, TypeOptionsSaisieDuree{SD_TraitementHeure});
  // A cancelled entry leaves LHeure untouched, so AHeure keeps its value and AText is still its
  // formatted form; only the result tells whether the user validated.
  AHeure = LHeure;
  AText = TCustomTime::FormatHeure(AHeure);
  return r;
}
