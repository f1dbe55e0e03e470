// The selection list and its user: editing of cells, lines and new items,
// deletion, moves by arrows and by drag and drop, the mouse, the keys and the
// context menu. The list never changes data itself: it asks the content, then
// reloads and tells its container (SurEdition brackets every edit, SurModification
// reports each change).
#include "lists_qt/EditionListeSelec.h"

#include <algorithm>

#include "base/KVTickCount.h"
#include "base/SortieDePortee.h"
#include "lists_qt/NoyauListeSelec.h"

namespace {

constexpr uint16_t CToucheSuppr = 0x2E;  // VK_DELETE
constexpr uint16_t CToucheF2 = 0x71;     // VK_F2

bool ContientSelec(const std::vector<int32_t>& AListe, int32_t AValeur) {
  return std::find(AListe.begin(), AListe.end(), AValeur) != AListe.end();
}

}  // namespace

// ALigne is the line edited, -1 after a creation, and CLigneModificationGlobale after a deletion
// or a move. A list without a container stays silent.
void TEditionListeSelec::NotifierModification(TypeModificationSelec AGenre, int32_t ALigne) {
  if (FListe.FConteneur != nullptr) FListe.FConteneur->SurModification(&FListe, AGenre, ALigne);
}

void TEditionListeSelec::NotifierEdition(bool AEnCours) {
  if (FListe.FConteneur != nullptr) FListe.FConteneur->SurEdition(&FListe, AEnCours);
}

// Every condition must hold: an active list that is not read-only, a cell the content leaves open,
// the options, and a column listed as modifiable. The content is tested for null first because the
// second test calls it.
bool TEditionListeSelec::EstCelluleEditable(int32_t AColonne, int32_t ALigne) {
  if (FListe.FContenu == nullptr || !FListe.EstActive() || FListe.AvecOption(olsLectureSeule)) return false;
  return !FListe.FContenu->CelluleEnLectureSeule(FListe, AColonne, ALigne) &&
         FListe.AvecOption(olsColonnesModifiables | olsBoutonCrayon) &&
         ContientSelec(FListe.Colonnes().ColonnesModifiables(), AColonne);
}

void TEditionListeSelec::MajBoutons() {
  FCrayonActif = false;
  // The trash asks only whether a line is selected; only the pencil reads the lines.
  if (!FListe.AvecOption(olsBoutonCrayon)) {
    FPoubelleActive = FListe.AvecOption(olsBoutonPoubelle) && FListe.AUneLigneSelectionnee();
    return;
  }
  const std::vector<int32_t> S = FListe.GetLignesSelectionnees();
  FPoubelleActive = FListe.AvecOption(olsBoutonPoubelle) && !S.empty();
  if (!S.empty())
    for (int32_t l : S) {
      for (int32_t c : FListe.Colonnes().ColonnesAffichees())
        if (EstCelluleEditable(c, l)) {
          FCrayonActif = true;
          break;
        }
      if (FCrayonActif) break;
    }
}

// Edits the given columns one after the other and returns 0 when at least one was edited and none
// refused, 1 otherwise. With three columns where the first is accepted and the second refused, the
// result is 1 and the third is not offered, although the first has already been notified.
int32_t TEditionListeSelec::EditerColonnes(TypeModeEditionSelec AMode, int32_t ALigne,
                                           const std::vector<int32_t>& AColonnes) {
  int32_t R = 1;
  for (int32_t C : AColonnes) {
    if (FListe.Colonnes().RangColonneAffichee(C) < 0) continue;
    // The new line skips the read-only tests, which concern existing lines. Column -1 asks the
    // content about the line as a whole, before the cell itself is tested.
    if (!FListe.EstLigneNouveau(ALigne) &&
        (FListe.AvecOption(olsLectureSeule) || FListe.FContenu->CelluleEnLectureSeule(FListe, -1, ALigne) ||
         !EstCelluleEditable(C, ALigne)))
      continue;
    // The content receives a copy, so a line number it writes back changes neither the following
    // columns nor the notices, which keep ALigne.
    int32_t L = ALigne;
    if (!FListe.FContenu->EditerCelluleContenu(FListe, AMode, C, L)) {
      FListe.RepeindreLigne(ALigne);
      return 1;
    }
    R = 0;
    NotifierModification(cModifModification, ALigne);
    FListe.RepeindreLigne(ALigne);
  }
  return R;
}

// Runs a whole-line edit between two calls to the content: cValidationDebut, which may refuse
// before anything is announced, then cValidationOk or cValidationAbort according to
// EditerColonnes. ALigne is a reference because BoutonCrayonClick reads from it which line to edit
// next.
bool TEditionListeSelec::EditerLigne(int32_t& ALigne) {
  if (FListe.FContenu == nullptr || !FListe.FContenu->ValiderEditionLigne(FListe, cValidationDebut, ALigne))
    return false;
  NotifierEdition(true);
  // The guard closes the edit on every way out. It runs after the modification notice below, so
  // the container hears of the change while the edit is still open.
  const auto LFin = SurSortie([this] { NotifierEdition(false); });
  const int32_t R = EditerColonnes(cEditSelecLigne, ALigne, FListe.Colonnes().ColonnesModifiables());
  // The answer returned is the content's, not the outcome of the edit: an aborted line that the
  // content accepts still returns true, and the pencil goes on.
  const bool r = FListe.FContenu->ValiderEditionLigne(FListe, R == 0 ? cValidationOk : cValidationAbort, ALigne);
  if (r && R == 0) NotifierModification(cModifModification, ALigne);
  return r;
}

void TEditionListeSelec::BoutonCrayonClick() {
  if (FListe.EditeurActif() || FListe.FContenu == nullptr) return;
  const std::vector<int32_t> S = FListe.GetLignesSelectionnees();
  if (S.empty()) return;
  const bool LSuivreContenu = S.size() == 1 || FListe.AvecColonneCheck();
  size_t i = 0;
  int32_t LLigne = S.front();
  while (true) {
    const int32_t LAvant = LLigne;
    // The window is tested after each line because it may have been closed during the edit; the
    // reload and the next line then no longer apply.
    if (!EditerLigne(LLigne) || !FListe.FenetreVisible()) return;
    FListe.Actualiser(true);
    if (LSuivreContenu) {
      if (LLigne == LAvant) return;
    } else {
      if (++i >= S.size()) return;
      LLigne = S[i];
    }
  }
}

bool TEditionListeSelec::CreerNouveau() {
  if (FListe.EditeurActif() || FListe.FContenu == nullptr) return false;
  if (FListe.AvecColonneCheck() && !FListe.EstModeMixte())
    FListe.SelectionnerRangsPanneau(FListe.RangsSelectionnesPanneau());
  NotifierEdition(true);
  FListe.FContenu->ValiderCreation(FListe, cValidationDebut);
  // R starts at 1 so that an exception in EditerColonnes counts as an abort: the guard below
  // captures R by reference and reads it only on the way out.
  int32_t R = 1;
  // The outcome reaches the content, the list reloads and the container hears the end, also after an exception.
  const auto LFin = SurSortie([&] {
    FListe.FContenu->ValiderCreation(FListe, R == 0 ? cValidationOk : cValidationAbort);
    FListe.Actualiser(true);
    if (R == 0) NotifierModification(cModifCreation, -1);
    NotifierEdition(false);
  });
  R = EditerColonnes(cEditSelecNouveau, -1, FListe.Colonnes().ColonnesCreation());
  return R == 0;
}

// Edits one cell in place. The start is announced in both cases, but the end is sent here only
// with ATerminer; otherwise it is left to a later call such as ListeChoixSurTerminerEdition. The
// new line and columns that are not modifiable are turned away before any notice.
bool TEditionListeSelec::EditerCellule(int32_t& ALigne, int32_t AColonne, const TRect&, bool ATerminer) {
  if (FListe.FContenu == nullptr || FListe.EstLigneNouveau(ALigne) ||
      !ContientSelec(FListe.Colonnes().ColonnesModifiables(), AColonne))
    return false;
  NotifierEdition(true);
  // The edit's start: the double click that follows the click which started it does not validate.
  FDebutEdition = TickCountCourant();
  const auto LFin = SurSortie([&] {
    if (ATerminer) NotifierEdition(false);
  });
  // The line is kept because the content may change ALigne; the modification notice must name the
  // line that was edited.
  const int32_t A = ALigne;
  try {
    if (!FListe.FContenu->EditerCelluleContenu(FListe, cEditSelecCellule, AColonne, ALigne)) return false;
  } catch (const Exception& e) {
    // An exception the content handles becomes a plain failure; any other is thrown again
    // unchanged, and the guard still runs.
    if (FListe.FContenu->GererException(0, e)) return false;
    throw;
  }
  NotifierModification(cModifModification, A);
  if (ALigne > A + 1) FListe.RemplacerCoches({ALigne}, {});
  if (FListe.FenetreVisible()) FListe.Actualiser(true);
  return true;
}

void TEditionListeSelec::SupprimerSelection() {
  if (FListe.FContenu == nullptr || FListe.AvecOption(olsLectureSeule)) return;
  const auto LFin = SurSortie([this] { NotifierEdition(false); });
  try {
    const std::vector<int32_t> S = FListe.GetLignesSelectionnees();
    String M;
    // The content is asked even for an empty selection, so it can refuse with its own reaction;
    // the test for emptiness comes only before the deletion itself.
    if (!FListe.FContenu->AutoriserSuppression(FListe, S, M)) {
      FListe.FContenu->SuppressionRefusee(FListe, S);
    } else if (!S.empty() && FListe.FContenu->Supprimer(FListe, S)) {
      // ApresSuppression receives the line numbers as they were before the deletion, so it comes
      // before the reload.
      FListe.FContenu->ApresSuppression(FListe, S);
      NotifierModification(cModifSuppression, CLigneModificationGlobale);
      // In mixed mode the panel's selection is separate from the checks. It is emptied before the
      // reload, since its ranks were those of the lines before the deletion.
      if (FListe.EstModeMixte() && !FListe.RangsSelectionnesPanneau().empty()) {
        FListe.ViderSelectionPanneau();
        FListe.NotifierChangementSelection();
      }
      FListe.Actualiser(true);
    }
  } catch (const Exception& e) {
    if (!FListe.FContenu->GererException(3, e)) throw;
  }
}

// Checks are stored by line number, so they must follow a line that changes place. In each of the
// two sets, a line present alone hands its place to the other: with 2 checked and 3 not, 3 ends up
// checked and 2 not. When both or neither are present, the set already reads the same after the
// exchange.
void TEditionListeSelec::EchangerCoches(int32_t ALigne, int32_t AAutre) {
  FListe.InvaliderComptesCoches();
  for (TypeEnsemble<int32_t>* s : {&FListe.FCoches, &FListe.FDecoches}) {
    const bool a = s->Contains(ALigne), b = s->Contains(AAutre);
    if (a == b) continue;
    if (a) {
      s->Remove(ALigne);
      s->Add(AAutre);
    } else {
      s->Remove(AAutre);
      s->Add(ALigne);
    }
  }
}

void TEditionListeSelec::BoutonFlecheClick(int32_t ATag) {
  if (FListe.FContenu == nullptr || FListe.Colonnes().ColonnesAffichees().empty()) return;
  const std::vector<int32_t> S = FListe.GetLignesSelectionnees();
  if (S.empty()) return;
  // Only the first selected line moves, whatever the size of the selection. A tag of 0 or less
  // sends it towards the previous neighbour, a positive one towards the next.
  const int32_t LLigne = S.front();
  int32_t LPrecedente = -1, LSuivante = -1;
  FListe.FContenu->GetLignesVoisines(FListe, LLigne, LPrecedente, LSuivante);
  const int32_t N = FListe.FContenu->DeplacerLigne(FListe, LLigne, ATag <= 0 ? LPrecedente : LSuivante);
  // A negative result leaves checks and selection alone. Otherwise they follow the line to N
  // before the reload.
  if (N >= 0) {
    EchangerCoches(LLigne, N);
    FListe.SelectionnerLigne(N);
  }
  FListe.Actualiser(true);
  NotifierModification(cModifDeplacement, CLigneModificationGlobale);
}

// Both answers are set to false first, so every early return leaves both arrows off. They are
// offered for exactly one selected line.
void TEditionListeSelec::EtatBoutonsFleches(bool& ASuivante, bool& APrecedente) {
  ASuivante = APrecedente = false;
  if (FListe.FContenu == nullptr || FListe.Colonnes().ColonnesAffichees().empty() ||
      !FListe.AvecOption(olsBoutonsFleches))
    return;
  const std::vector<int32_t> S = FListe.GetLignesSelectionnees();
  if (S.size() != 1) return;
  const int32_t l = S.front();
  int32_t LPrecedente = -1, LSuivante = -1;
  FListe.FContenu->GetLignesVoisines(FListe, l, LPrecedente, LSuivante);
  const bool LBarre = FListe.BarreRechercheVisible();
  ASuivante = !LBarre && l < FListe.FNombreLignes - 1 && LSuivante != -1 &&
              FListe.FContenu->AccepterDrop(FListe, l, LSuivante, false);
  APrecedente = !LBarre && l > 0 && LPrecedente != -1 && FListe.FContenu->AccepterDrop(FListe, l, LPrecedente, false);
}

void TEditionListeSelec::ListeChoixKeyDown(uint16_t& ATouche, TShiftState AShift) {
  if (ATouche == CToucheSuppr && FListe.AvecOption(olsToucheSuppr) && !FListe.AvecOption(olsLectureSeule))
    SupprimerSelection();
  else if (ATouche == CToucheF2 && FListe.AvecOption(olsBoutonCrayon))
    BoutonCrayonClick();
  // The content receives the key in every case, also after a deletion or an edit has just run for
  // it.
  if (FListe.FContenu != nullptr) FListe.FContenu->SurTouche(FListe, ATouche, AShift);
}

// Sorts a click in stages: right button, validating double click, notice to the content, then what
// concerns the check column. ATitre is 0 for the body and negative for the titles; column -1 is
// the one whose title click checks from the title. The early returns matter, since each stage
// assumes the previous ones did not take the click.
void TEditionListeSelec::ClicCellule(TMouseButton ABouton, TShiftState AShift, int32_t ALigne, int32_t AColonne,
                                     int32_t ATitre, TPoint APoint) {
  if (FListe.FContenu == nullptr) return;
  if (ABouton == mbRight) {
    if (ATitre == 0 && SurClicDroitCellule) SurClicDroitCellule(FListe, ALigne, AColonne);
    return;
  }
  const bool LShift = AShift.Contains(TShiftStateItem::ssShift);
  const bool LDouble = AShift.Contains(TShiftStateItem::ssDouble);
  // Without the check column a double click on a line may validate (the panel's double click).
  if (LDouble && !FListe.AvecColonneCheck() && ATitre == 0 && ALigne >= 0 && ListeChoixDblClick(ALigne, AShift)) return;
  if (!LShift || FAncre < 0) FAncre = ATitre == 0 ? ALigne : FAncre;
  if (ATitre < 0)
    FListe.FContenu->SurClicTitre(FListe, ATitre, AColonne, APoint);
  else
    FListe.FContenu->SurClicCellule(FListe, ALigne, AColonne, AShift, APoint);
  if (!FListe.AvecOption(olsColonneCoche | olsSansSelection)) return;
  // Without the check column the content is consulted but its answer changes nothing here; the
  // panel's selection becomes the checks in ListeChoixSurSelection.
  if (!FListe.AvecColonneCheck()) {
    if (ATitre == 0 && ALigne >= 0) {
      bool LAutoriser = true;
      FListe.FContenu->SurAutoriserSelection(FListe, ALigne, AColonne, LAutoriser);
    }
    return;
  }
  if (FListe.EstLigneNouveau(ALigne) && ATitre == 0) return;
  const bool LModifiableSurClic = ContientSelec(FListe.Colonnes().ColonnesEditionSurClic, AColonne);
  if (LDouble) {
    if (ATitre == 0 && ALigne >= 0) {
      // On a double click, editing a modifiable column takes precedence over validating the list.
      if (ContientSelec(FListe.Colonnes().ColonnesModifiables(), AColonne) &&
          FListe.AvecOption(olsColonnesModifiables)) {
        FListe.RendreCelluleVisible(AColonne, ALigne);
        // EditerCellule may write another line into its argument, so it works on a copy.
        int32_t l = ALigne;
        EditerCellule(l, AColonne, FListe.RectangleCellule(AColonne, ALigne), true);
      } else if (ValiderParDoubleClicCoche()) {
        return;
      }
    }
    FTempsDernierClic = 0;
    return;
  }
  // A simple click keeps its time (and the first-check flag) only when it toggled or edited.
  bool LGarderClic = false;
  const auto LOublierClic = SurSortie([&] {
    if (LGarderClic) return;
    FTempsDernierClic = 0;
    FPremiereCoche = false;
  });
  // A total line toggles only through column -1. The same holds for every line in mixed mode,
  // where the other columns serve the panel's selection.
  if (AColonne != -1 && ATitre == 0 && ALigne >= 0 && FListe.FContenu->EstLigneCumul(FListe, ALigne)) return;
  if (FListe.EstModeMixte() && AColonne != -1) return;
  int32_t LLigne = ALigne;
  if (ATitre < 0 && FListe.AvecOption(olsLigneNouveau)) ++LLigne;
  // A Shift click checks a range, except on a column edited by a click. It leaves LGarderClic
  // false, so a double click that follows cannot validate on the strength of it.
  if (LShift && ATitre == 0 && ALigne >= 0 && !LModifiableSurClic) {
    FListe.CocherPlage(ALigne);
    FListe.Repeindre();
    return;
  }
  // The state is read before the content is asked, because SurAutoriserSelection may change it.
  // The last branch compares it with the state afterwards.
  const TypeEtatCoche S = ATitre == 0 ? FListe.GetEtatCoche(ALigne) : cEtatDecoche;
  bool LAutoriser = ATitre < 0 || FListe.FContenu->AutoriserSelection(FListe, ALigne, AColonne);
  if (ATitre == 0) FListe.FContenu->SurAutoriserSelection(FListe, ALigne, AColonne, LAutoriser);
  if (LAutoriser) {
    if (ATitre < 0) {
      if (AColonne == -1)
        FListe.CocherDepuisTitre();
      else
        FListe.FContenu->SurClicTitre(FListe, LLigne, AColonne, APoint);
      FListe.Repeindre();
    } else if (LModifiableSurClic) {
      FTempsDernierClic = TickCountCourant();
      LGarderClic = true;
      FListe.RendreCelluleVisible(AColonne, ALigne);
      int32_t l = ALigne;
      EditerCellule(l, AColonne, FListe.RectangleCellule(AColonne, ALigne), true);
    } else {
      FTempsDernierClic = TickCountCourant();
      LGarderClic = true;
      // This must be computed before InverserCoche, which alters the very sets it tests. It tells
      // ValiderParDoubleClicCoche that nothing was checked or unchecked before this click.
      FPremiereCoche =
          FListe.FCoches.IsEmpty() && FListe.FDecoches.IsEmpty() && !FListe.AvecOption(olsSansNotificationCoches);
      FListe.InverserCoche(ALigne, 0);
    }
  } else if (S == cEtatDecoche && ATitre == 0) {
    // The click was refused, yet the content may have given the line a pseudo state meanwhile;
    // lines incompatible with it are then unchecked.
    const TypeEtatCoche LApres = FListe.GetEtatCoche(ALigne);
    if (LApres == cEtatPseudoCoche || LApres == cEtatPseudoMixte) FListe.DecocherIncompatibles(ALigne);
  }
}

bool TEditionListeSelec::ValiderParDoubleClicCoche() {
  // The time and the flag are copied and cleared before any test, so one click can serve one
  // double click at most, whatever the outcome.
  const int64_t LClic = FTempsDernierClic;
  const bool LPremiere = FPremiereCoche;
  FTempsDernierClic = 0;
  FPremiereCoche = false;
  if (!FListe.AvecColonneCheck() || LClic == 0 || !LPremiere || FListe.FCoches.Count() != 1 ||
      !FListe.FDecoches.IsEmpty())
    return false;
  // With a delay of 500, a first click at 1000 and a double click at 1300 validate; at 1600 the
  // difference is 600 and nothing happens.
  if (TickCountCourant() - LClic > FListe.DelaiDoubleClic() || !FListe.PeutValider()) return false;
  FListe.ValiderListe();
  return true;
}

// Returns true only when the list was validated, which makes ClicCellule stop there.
bool TEditionListeSelec::ListeChoixDblClick(int32_t ALigne, TShiftState AShift) {
  if (FListe.AvecColonneCheck()) return false;
  // An edit started by the first click of this double click takes the double click.
  if (FDebutEdition != 0) {
    const int64_t LDebut = FDebutEdition;
    // The start time is used up by the first double click, even one that comes too late to be
    // swallowed; later ones are judged on the other rules alone.
    FDebutEdition = 0;
    if (TickCountCourant() - LDebut <= FListe.DelaiDoubleClic()) return false;
  }
  if (AShift.Contains(TShiftStateItem::ssShift) || AShift.Contains(TShiftStateItem::ssCtrl)) return false;
  if (FDoubleClicBloque || FListe.AvecOption(olsSansSelection)) return false;
  // Without a check column the checked set mirrors the panel's selection, so this requires the
  // clicked line to be truly selected.
  if (!FListe.FCoches.Contains(ALigne) || FListe.FDecoches.Contains(ALigne) || !FListe.PeutValider()) return false;
  if (FListe.AvecOption(olsColonnesModifiables) &&
      ContientSelec(FListe.Colonnes().ColonnesModifiables(), FListe.ColonneCourante()))
    return false;
  FListe.ValiderListe();
  return true;
}

bool TEditionListeSelec::ListeChoixSurRequeteSuppression() {
  if (FListe.AvecOption(olsLectureSeule) || FListe.FContenu == nullptr) return false;
  // The message obtained here is kept in a field, since ListeChoixDragTitle falls back on it when
  // the content gives no title.
  return FListe.FContenu->AutoriserSuppression(FListe, FListe.GetLignesSelectionnees(), FMessageSuppression);
}

bool TEditionListeSelec::ListeChoixSurRequeteCreation() {
  return !FListe.AvecOption(olsLectureSeule) && FListe.FContenu != nullptr &&
         FListe.FContenu->AutoriserCreation(FListe);
}

bool TEditionListeSelec::ListeChoixSurRequeteModification(int32_t AColonne, int32_t ALigne) {
  return AColonne == -1 || EstCelluleEditable(AColonne, ALigne);
}

bool TEditionListeSelec::ListeChoixSurRequeteSelection(int32_t ALigne, int32_t AColonne, bool AShift) {
  if (FListe.AvecOption(olsSansSelection)) return true;
  if (FListe.FContenu == nullptr || AColonne < -1) return false;
  bool r = FListe.FContenu->AutoriserSelection(FListe, ALigne, AColonne);
  // The content may correct the answer through r, except when Shift extends a multiple selection
  // without a check column: there the first answer stands.
  if (!(AShift && FListe.AvecOption(olsMultiSelec) && !FListe.AvecColonneCheck()))
    FListe.FContenu->SurAutoriserSelection(FListe, ALigne, AColonne, r);
  return r;
}

void TEditionListeSelec::ListeChoixSurTerminerEdition() { NotifierEdition(false); }

bool TEditionListeSelec::ListeChoixDragCreate(TShiftState AShift, int32_t ALigne) {
  if (FListe.FContenu == nullptr) return false;
  if (ReordonnancementParDrag()) {
    // The flag records that an edit has been announced and must be closed once, either by the drop
    // or by ListeChoixMouseUp.
    FDragEnCours = true;
    NotifierEdition(true);
    return true;
  }
  return FListe.FContenu->AutoriserDrag(FListe, AShift, ALigne);
}

bool TEditionListeSelec::ListeChoixDragInfos(TDragControlOrvik* AInfos, TDragState AEtat, int32_t AOrigine,
                                             int32_t ADestination, int32_t& ALook, int32_t& AOverlay) {
  ALook = AOverlay = 0;
  if (FListe.FContenu == nullptr) return false;
  const bool r = FListe.FContenu->AccepterDrop(FListe, AOrigine, ADestination, true);
  if (ReordonnancementParDrag()) {
    ALook = 1;
    AOverlay = ADestination < AOrigine ? 2 : 1;
  }
  FListe.FContenu->SurDragInfos(FListe, AInfos, AEtat, AOrigine, ADestination);
  return r;
}

void TEditionListeSelec::ListeChoixOnDropInfos(TDragControlOrvik* AInfos, TDropTargetInfo ACible, int32_t AOrigine,
                                               int32_t ADestination) {
  if (FListe.FContenu == nullptr) return;
  if (ACible == dtiExchangePos && FListe.FContenu->AccepterDrop(FListe, AOrigine, ADestination, true)) {
    const int32_t N = FListe.FContenu->DeplacerLigne(FListe, AOrigine, ADestination);
    if (N >= 0) {
      EchangerCoches(AOrigine, N);
      FListe.SelectionnerLigne(N);
    }
    // Clearing the flag here keeps the mouse release that follows from announcing the end a second
    // time.
    FDragEnCours = false;
    NotifierEdition(false);
    FListe.Actualiser(true);
    NotifierModification(cModifDeplacement, CLigneModificationGlobale);
  }
  // The content hears of every drop, including those that moved nothing.
  FListe.FContenu->SurDropInfos(FListe, AInfos, ACible, AOrigine, ADestination);
}

void TEditionListeSelec::ListeChoixMouseUp() {
  // Closes the edit of a reordering drag that ended without an accepted drop; any other release
  // passes through without a notice.
  if (!FDragEnCours) return;
  FDragEnCours = false;
  NotifierEdition(false);
}

String TEditionListeSelec::ListeChoixDragTitle(int32_t ALigne) {
  String r;
  if (FListe.FContenu != nullptr) FListe.FContenu->GetTitreDrag(r, FListe, ALigne);
  if (r.empty()) r = FMessageSuppression;
  if (r.empty()) r = u"Sélection"_s;
  return r;
}

// Reordering needs both options. With only one of them, ListeChoixDragCreate leaves the decision
// to the content.
bool TEditionListeSelec::ReordonnancementParDrag() const noexcept {
  return FListe.AvecOption(olsDragDrop) && FListe.AvecOption(olsBoutonsFleches);
}

void TEditionListeSelec::SetPopupMenuProc(TPopupMenuProc AProc) {
  FProcMenuContextuel = std::move(AProc);
  // The list is told after the procedure is stored, so it already finds the new one.
  FListe.SurProcMenuContextuel();
}

void TEditionListeSelec::MenuContextuel(TKVPopupMenu* AMenu) {
  if (FProcMenuContextuel) FProcMenuContextuel(AMenu, FListe, FListe.GetLignesSelectionnees());
}

void TNoyauListeSelec::ListeChoixSurSelection() {
  if (FContenu == nullptr) return;
  FContenu->AvantSelection(*this);
  if (AvecOption(olsSansSelection)) {
    ViderSelectionPanneau();
    return;
  }
  if (EstModeMixte()) {
    MajBoutons();
    NotifierChangementSelection();
    return;
  }
  // With a check column, the checks change through clicks in ClicCellule and not through the
  // panel's selection.
  if (AvecColonneCheck()) return;
  // The selected rows become the checked lines, those the content finds compatible with the current one.
  const TypeEnsemble<int32_t> LAnciennes = FCoches;
  const std::vector<int32_t> LRangs = RangsSelectionnesPanneau();
  const int32_t LCourante = LRangs.empty() ? -1 : LRangs.back() - 1;
  FCoches.Clear();
  FDecoches.Clear();
  InvaliderComptesCoches();
  std::vector<int32_t> LGardes;
  for (int32_t r : LRangs) {
    const int32_t l = r - 1;
    if (l < 0 || l >= FNombreLignes) continue;
    if (l == LCourante || FContenu->LignesCompatibles(*this, LCourante, l)) {
      FCoches.Add(l);
      LGardes.push_back(r);
    }
  }
  // The panel is corrected only when a rank was dropped, either as incompatible or as outside the
  // lines, so that it shows the same selection as the checks.
  if (LGardes.size() != LRangs.size()) SelectionnerRangsPanneau(LGardes);
  bool C;
  // A single line counts if it was not checked before; otherwise the number must not have shrunk.
  // Going from {2} to {5} or to {2, 3} gives true, going from {2, 5} to {5} gives false.
  if (FCoches.Count() == 1)
    C = !LAnciennes.Contains(FCoches.GetValue(0));
  else
    C = FCoches.Count() >= LAnciennes.Count();
  if (SurChangementCoches(C, false)) Actualiser(true);
}
