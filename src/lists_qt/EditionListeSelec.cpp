// The selection list and its user: editing of cells, lines and new items,
// deletion, moves by arrows and by drag and drop, the mouse, the keys and the
// context menu. The list never changes data itself: it asks the content, then
// reloads and tells its container (SurEdition brackets every edit, SurModification
// reports each change).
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

void TNoyauListeSelec::NotifierModification(TypeModificationSelec AGenre, int32_t ALigne) {
  if (FConteneur != nullptr) FConteneur->SurModification(this, AGenre, ALigne);
}

void TNoyauListeSelec::NotifierEdition(bool AEnCours) {
  if (FConteneur != nullptr) FConteneur->SurEdition(this, AEnCours);
}

bool TNoyauListeSelec::EstCelluleEditable(int32_t AColonne, int32_t ALigne) {
  if (FContenu == nullptr || !EstActive() || AvecOption(olsLectureSeule)) return false;
  return !FContenu->CelluleEnLectureSeule(*this, AColonne, ALigne) &&
         AvecOption(olsColonnesModifiables | olsBoutonCrayon) &&
         ContientSelec(Colonnes().ColonnesModifiables(), AColonne);
}

void TNoyauListeSelec::MajBoutons() {
  FCrayonActif = false;
  // The trash asks only whether a line is selected; only the pencil reads the lines.
  if (!AvecOption(olsBoutonCrayon)) {
    FPoubelleActive = AvecOption(olsBoutonPoubelle) && AUneLigneSelectionnee();
    return;
  }
  const std::vector<int32_t> S = GetLignesSelectionnees();
  FPoubelleActive = AvecOption(olsBoutonPoubelle) && !S.empty();
  if (!S.empty())
    for (int32_t l : S) {
      for (int32_t c : Colonnes().ColonnesAffichees())
        if (EstCelluleEditable(c, l)) {
          FCrayonActif = true;
          break;
        }
      if (FCrayonActif) break;
    }
}

int32_t TNoyauListeSelec::EditerColonnes(TypeModeEditionSelec AMode, int32_t ALigne,
                                         const std::vector<int32_t>& AColonnes) {
  int32_t R = 1;
  for (int32_t C : AColonnes) {
    if (Colonnes().RangColonneAffichee(C) < 0) continue;
    if (!EstLigneNouveau(ALigne) &&
        (AvecOption(olsLectureSeule) || FContenu->CelluleEnLectureSeule(*this, -1, ALigne) ||
         !EstCelluleEditable(C, ALigne)))
      continue;
    int32_t L = ALigne;
    if (!FContenu->EditerCelluleContenu(*this, AMode, C, L)) {
      RepeindreLigne(ALigne);
      return 1;
    }
    R = 0;
    NotifierModification(cModifModification, ALigne);
    RepeindreLigne(ALigne);
  }
  return R;
}

bool TNoyauListeSelec::EditerLigne(int32_t& ALigne) {
  if (FContenu == nullptr || !FContenu->ValiderEditionLigne(*this, cValidationDebut, ALigne)) return false;
  NotifierEdition(true);
  const auto LFin = SurSortie([this] { NotifierEdition(false); });
  const int32_t R = EditerColonnes(cEditSelecLigne, ALigne, Colonnes().ColonnesModifiables());
  const bool r = FContenu->ValiderEditionLigne(*this, R == 0 ? cValidationOk : cValidationAbort, ALigne);
  if (r && R == 0) NotifierModification(cModifModification, ALigne);
  return r;
}

void TNoyauListeSelec::BoutonCrayonClick() {
  if (EditeurActif() || FContenu == nullptr) return;
  const std::vector<int32_t> S = GetLignesSelectionnees();
  if (S.empty()) return;
  const bool LSuivreContenu = S.size() == 1 || AvecColonneCheck();
  size_t i = 0;
  int32_t LLigne = S.front();
  while (true) {
    const int32_t LAvant = LLigne;
    if (!EditerLigne(LLigne) || !FenetreVisible()) return;
    Actualiser(true);
    if (LSuivreContenu) {
      if (LLigne == LAvant) return;
    } else {
      if (++i >= S.size()) return;
      LLigne = S[i];
    }
  }
}

bool TNoyauListeSelec::CreerNouveau() {
  if (EditeurActif() || FContenu == nullptr) return false;
  if (AvecColonneCheck() && !EstModeMixte()) SelectionnerRangsPanneau(RangsSelectionnesPanneau());
  NotifierEdition(true);
  FContenu->ValiderCreation(*this, cValidationDebut);
  int32_t R = 1;
  // The outcome reaches the content, the list reloads and the container hears the end, also after an exception.
  const auto LFin = SurSortie([&] {
    FContenu->ValiderCreation(*this, R == 0 ? cValidationOk : cValidationAbort);
    Actualiser(true);
    if (R == 0) NotifierModification(cModifCreation, -1);
    NotifierEdition(false);
  });
  R = EditerColonnes(cEditSelecNouveau, -1, Colonnes().ColonnesCreation());
  return R == 0;
}

bool TNoyauListeSelec::EditerCellule(int32_t& ALigne, int32_t AColonne, const TRect&, bool ATerminer) {
  if (FContenu == nullptr || EstLigneNouveau(ALigne) || !ContientSelec(Colonnes().ColonnesModifiables(), AColonne))
    return false;
  NotifierEdition(true);
  // The edit's start: the double click that follows the click which started it does not validate.
  FDebutEdition = TickCountCourant();
  const auto LFin = SurSortie([&] {
    if (ATerminer) NotifierEdition(false);
  });
  const int32_t A = ALigne;
  try {
    if (!FContenu->EditerCelluleContenu(*this, cEditSelecCellule, AColonne, ALigne)) return false;
  } catch (const Exception& e) {
    if (FContenu->GererException(0, e)) return false;
    throw;
  }
  NotifierModification(cModifModification, A);
  if (ALigne > A + 1) RemplacerCoches({ALigne}, {});
  if (FenetreVisible()) Actualiser(true);
  return true;
}

void TNoyauListeSelec::SupprimerSelection() {
  if (FContenu == nullptr || AvecOption(olsLectureSeule)) return;
  const auto LFin = SurSortie([this] { NotifierEdition(false); });
  try {
    const std::vector<int32_t> S = GetLignesSelectionnees();
    String M;
    if (!FContenu->AutoriserSuppression(*this, S, M)) {
      FContenu->SuppressionRefusee(*this, S);
    } else if (!S.empty() && FContenu->Supprimer(*this, S)) {
      FContenu->ApresSuppression(*this, S);
      NotifierModification(cModifSuppression, CLigneModificationGlobale);
      if (EstModeMixte() && !RangsSelectionnesPanneau().empty()) {
        ViderSelectionPanneau();
        NotifierChangementSelection();
      }
      Actualiser(true);
    }
  } catch (const Exception& e) {
    if (!FContenu->GererException(3, e)) throw;
  }
}

void TNoyauListeSelec::EchangerCoches(int32_t ALigne, int32_t AAutre) {
  InvaliderComptesCoches();
  for (TypeEnsemble<int32_t>* s : {&FCoches, &FDecoches}) {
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

void TNoyauListeSelec::BoutonFlecheClick(int32_t ATag) {
  if (FContenu == nullptr || Colonnes().ColonnesAffichees().empty()) return;
  const std::vector<int32_t> S = GetLignesSelectionnees();
  if (S.empty()) return;
  const int32_t LLigne = S.front();
  int32_t LPrecedente = -1, LSuivante = -1;
  FContenu->GetLignesVoisines(*this, LLigne, LPrecedente, LSuivante);
  const int32_t N = FContenu->DeplacerLigne(*this, LLigne, ATag <= 0 ? LPrecedente : LSuivante);
  if (N >= 0) {
    EchangerCoches(LLigne, N);
    SelectionnerLigne(N);
  }
  Actualiser(true);
  NotifierModification(cModifDeplacement, CLigneModificationGlobale);
}

void TNoyauListeSelec::EtatBoutonsFleches(bool& ASuivante, bool& APrecedente) {
  ASuivante = APrecedente = false;
  if (FContenu == nullptr || Colonnes().ColonnesAffichees().empty() || !AvecOption(olsBoutonsFleches)) return;
  const std::vector<int32_t> S = GetLignesSelectionnees();
  if (S.size() != 1) return;
  const int32_t l = S.front();
  int32_t LPrecedente = -1, LSuivante = -1;
  FContenu->GetLignesVoisines(*this, l, LPrecedente, LSuivante);
  const bool LBarre = BarreRechercheVisible();
  ASuivante = !LBarre && l < FNombreLignes - 1 && LSuivante != -1 && FContenu->AccepterDrop(*this, l, LSuivante, false);
  APrecedente = !LBarre && l > 0 && LPrecedente != -1 && FContenu->AccepterDrop(*this, l, LPrecedente, false);
}

void TNoyauListeSelec::ListeChoixKeyDown(uint16_t& ATouche, TShiftState AShift) {
  if (ATouche == CToucheSuppr && AvecOption(olsToucheSuppr) && !AvecOption(olsLectureSeule))
    SupprimerSelection();
  else if (ATouche == CToucheF2 && AvecOption(olsBoutonCrayon))
    BoutonCrayonClick();
  if (FContenu != nullptr) FContenu->SurTouche(*this, ATouche, AShift);
}

void TNoyauListeSelec::ClicCellule(TMouseButton ABouton, TShiftState AShift, int32_t ALigne, int32_t AColonne,
                                   int32_t ATitre, TPoint APoint) {
  if (FContenu == nullptr) return;
  if (ABouton == mbRight) {
    if (ATitre == 0 && SurClicDroitCellule) SurClicDroitCellule(*this, ALigne, AColonne);
    return;
  }
  const bool LShift = AShift.Contains(TShiftStateItem::ssShift);
  const bool LDouble = AShift.Contains(TShiftStateItem::ssDouble);
  // Without the check column a double click on a line may validate (the panel's double click).
  if (LDouble && !AvecColonneCheck() && ATitre == 0 && ALigne >= 0 && ListeChoixDblClick(ALigne, AShift)) return;
  if (!LShift || FAncre < 0) FAncre = ATitre == 0 ? ALigne : FAncre;
  if (ATitre < 0)
    FContenu->SurClicTitre(*this, ATitre, AColonne, APoint);
  else
    FContenu->SurClicCellule(*this, ALigne, AColonne, AShift, APoint);
  if (!AvecOption(olsColonneCoche | olsSansSelection)) return;
  if (!AvecColonneCheck()) {
    if (ATitre == 0 && ALigne >= 0) {
      bool LAutoriser = true;
      FContenu->SurAutoriserSelection(*this, ALigne, AColonne, LAutoriser);
    }
    return;
  }
  if (EstLigneNouveau(ALigne) && ATitre == 0) return;
  const bool LModifiableSurClic = ContientSelec(Colonnes().ColonnesEditionSurClic, AColonne);
  if (LDouble) {
    if (ATitre == 0 && ALigne >= 0) {
      if (ContientSelec(Colonnes().ColonnesModifiables(), AColonne) && AvecOption(olsColonnesModifiables)) {
        RendreCelluleVisible(AColonne, ALigne);
        int32_t l = ALigne;
        EditerCellule(l, AColonne, RectangleCellule(AColonne, ALigne), true);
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
  if (AColonne != -1 && ATitre == 0 && ALigne >= 0 && FContenu->EstLigneCumul(*this, ALigne)) return;
  if (EstModeMixte() && AColonne != -1) return;
  int32_t LLigne = ALigne;
  if (ATitre < 0 && AvecOption(olsLigneNouveau)) ++LLigne;
  if (LShift && ATitre == 0 && ALigne >= 0 && !LModifiableSurClic) {
    CocherPlage(ALigne);
    Repeindre();
    return;
  }
  const TypeEtatCoche S = ATitre == 0 ? GetEtatCoche(ALigne) : cEtatDecoche;
  bool LAutoriser = ATitre < 0 || FContenu->AutoriserSelection(*this, ALigne, AColonne);
  if (ATitre == 0) FContenu->SurAutoriserSelection(*this, ALigne, AColonne, LAutoriser);
  if (LAutoriser) {
    if (ATitre < 0) {
      if (AColonne == -1)
        CocherDepuisTitre();
      else
        FContenu->SurClicTitre(*this, LLigne, AColonne, APoint);
      Repeindre();
    } else if (LModifiableSurClic) {
      FTempsDernierClic = TickCountCourant();
      LGarderClic = true;
      RendreCelluleVisible(AColonne, ALigne);
      int32_t l = ALigne;
      EditerCellule(l, AColonne, RectangleCellule(AColonne, ALigne), true);
    } else {
      FTempsDernierClic = TickCountCourant();
      LGarderClic = true;
      FPremiereCoche = FCoches.IsEmpty() && FDecoches.IsEmpty() && !AvecOption(olsSansNotificationCoches);
      InverserCoche(ALigne, 0);
    }
  } else if (S == cEtatDecoche && ATitre == 0) {
    const TypeEtatCoche LApres = GetEtatCoche(ALigne);
    if (LApres == cEtatPseudoCoche || LApres == cEtatPseudoMixte) DecocherIncompatibles(ALigne);
  }
}

bool TNoyauListeSelec::ValiderParDoubleClicCoche() {
  const int64_t LClic = FTempsDernierClic;
  const bool LPremiere = FPremiereCoche;
  FTempsDernierClic = 0;
  FPremiereCoche = false;
  if (!AvecColonneCheck() || LClic == 0 || !LPremiere || FCoches.Count() != 1 || !FDecoches.IsEmpty()) return false;
  if (TickCountCourant() - LClic > DelaiDoubleClic() || !PeutValider()) return false;
  ValiderListe();
  return true;
}

bool TNoyauListeSelec::ListeChoixDblClick(int32_t ALigne, TShiftState AShift) {
  if (AvecColonneCheck()) return false;
  // An edit started by the first click of this double click takes the double click.
  if (FDebutEdition != 0) {
    const int64_t LDebut = FDebutEdition;
    FDebutEdition = 0;
    if (TickCountCourant() - LDebut <= DelaiDoubleClic()) return false;
  }
  if (AShift.Contains(TShiftStateItem::ssShift) || AShift.Contains(TShiftStateItem::ssCtrl)) return false;
  if (FDoubleClicBloque || AvecOption(olsSansSelection)) return false;
  if (!FCoches.Contains(ALigne) || FDecoches.Contains(ALigne) || !PeutValider()) return false;
  if (AvecOption(olsColonnesModifiables) && ContientSelec(Colonnes().ColonnesModifiables(), ColonneCourante()))
    return false;
  ValiderListe();
  return true;
}

bool TNoyauListeSelec::ListeChoixSurRequeteSuppression() {
  if (AvecOption(olsLectureSeule) || FContenu == nullptr) return false;
  return FContenu->AutoriserSuppression(*this, GetLignesSelectionnees(), FMessageSuppression);
}

bool TNoyauListeSelec::ListeChoixSurRequeteCreation() {
  return !AvecOption(olsLectureSeule) && FContenu != nullptr && FContenu->AutoriserCreation(*this);
}

bool TNoyauListeSelec::ListeChoixSurRequeteModification(int32_t AColonne, int32_t ALigne) {
  return AColonne == -1 || EstCelluleEditable(AColonne, ALigne);
}

bool TNoyauListeSelec::ListeChoixSurRequeteSelection(int32_t ALigne, int32_t AColonne, bool AShift) {
  if (AvecOption(olsSansSelection)) return true;
  if (FContenu == nullptr || AColonne < -1) return false;
  bool r = FContenu->AutoriserSelection(*this, ALigne, AColonne);
  if (!(AShift && AvecOption(olsMultiSelec) && !AvecColonneCheck()))
    FContenu->SurAutoriserSelection(*this, ALigne, AColonne, r);
  return r;
}

void TNoyauListeSelec::ListeChoixSurTerminerEdition() { NotifierEdition(false); }

bool TNoyauListeSelec::ListeChoixDragCreate(TShiftState AShift, int32_t ALigne) {
  if (FContenu == nullptr) return false;
  if (ReordonnancementParDrag()) {
    FDragEnCours = true;
    NotifierEdition(true);
    return true;
  }
  return FContenu->AutoriserDrag(*this, AShift, ALigne);
}

bool TNoyauListeSelec::ListeChoixDragInfos(TDragControlOrvik* AInfos, TDragState AEtat, int32_t AOrigine,
                                           int32_t ADestination, int32_t& ALook, int32_t& AOverlay) {
  ALook = AOverlay = 0;
  if (FContenu == nullptr) return false;
  const bool r = FContenu->AccepterDrop(*this, AOrigine, ADestination, true);
  if (ReordonnancementParDrag()) {
    ALook = 1;
    AOverlay = ADestination < AOrigine ? 2 : 1;
  }
  FContenu->SurDragInfos(*this, AInfos, AEtat, AOrigine, ADestination);
  return r;
}

void TNoyauListeSelec::ListeChoixOnDropInfos(TDragControlOrvik* AInfos, TDropTargetInfo ACible, int32_t AOrigine,
                                             int32_t ADestination) {
  if (FContenu == nullptr) return;
  if (ACible == dtiExchangePos && FContenu->AccepterDrop(*this, AOrigine, ADestination, true)) {
    const int32_t N = FContenu->DeplacerLigne(*this, AOrigine, ADestination);
    if (N >= 0) {
      EchangerCoches(AOrigine, N);
      SelectionnerLigne(N);
    }
    FDragEnCours = false;
    NotifierEdition(false);
    Actualiser(true);
    NotifierModification(cModifDeplacement, CLigneModificationGlobale);
  }
  FContenu->SurDropInfos(*this, AInfos, ACible, AOrigine, ADestination);
}

void TNoyauListeSelec::ListeChoixMouseUp() {
  if (!FDragEnCours) return;
  FDragEnCours = false;
  NotifierEdition(false);
}

String TNoyauListeSelec::ListeChoixDragTitle(int32_t ALigne) {
  String r;
  if (FContenu != nullptr) FContenu->GetTitreDrag(r, *this, ALigne);
  if (r.empty()) r = FMessageSuppression;
  if (r.empty()) r = u"Sélection"_s;
  return r;
}

void TNoyauListeSelec::MenuContextuel(TKVPopupMenu* AMenu) {
  if (ProcMenuContextuel) ProcMenuContextuel(AMenu, *this, GetLignesSelectionnees());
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
  if (LGardes.size() != LRangs.size()) SelectionnerRangsPanneau(LGardes);
  bool C;
  if (FCoches.Count() == 1)
    C = !LAnciennes.Contains(FCoches.GetValue(0));
  else
    C = FCoches.Count() >= LAnciennes.Count();
  if (SurChangementCoches(C, false)) Actualiser(true);
}
