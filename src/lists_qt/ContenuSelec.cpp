/*
 * Supplies the neutral behaviour a content falls back on: permissive answers, emptied texts, null
 * pictures and hooks that do nothing. Loading and validating have no default here, so a concrete
 * content must provide them. Several defaults call other virtual operations, so overriding cell
 * text, titles, selection rights or check locks also changes hints, searches, range checks and
 * editability. Others pass the question back to the list received as a parameter, and none keeps
 * state between calls. The closing function stands apart: it wraps a callback in an event whose
 * relay belongs to the list.
 */
#include "ContenuSelec.h"

#include "base/MessageSimple.h"
#include "grid/XiTableAffListe.h"
#include "lists_qt/NoyauListeSelec.h"

// The std::function members start empty, and calling an empty one throws std::bad_function_call,
// so test them before use.
TContenuSelec::TContenuSelec(bool AAutoLiberation) : TObjetInterfacable(AAutoLiberation) {}

// Assigned even though there is nothing to offer, so that a reference the caller already held is
// not taken for the answer.
void TContenuSelec::GetInterfaceur(TRef<IInterfaceurListe>& ASource) { ASource = nullptr; }
void TContenuSelec::AvantRegroupement(TNoyauListeSelec&) {}
bool TContenuSelec::EstLigneCumul(TNoyauListeSelec&, int32_t) { return false; }
void TContenuSelec::GetGenreSelection(TNoyauListeSelec&, int32_t, int32_t, TypeCellSelectKind& AGenre) {
  AGenre = ctkRow;
}
void TContenuSelec::Attacher(TNoyauListeSelec&) {}
void TContenuSelec::SurAutoriserSelection(TNoyauListeSelec&, int32_t, int32_t, bool&) {}
bool TContenuSelec::AutoriserSelection(TNoyauListeSelec&, int32_t, int32_t) { return true; }

void TContenuSelec::CocherLignes(TNoyauListeSelec& AListe, TypeEtatCoche AEtat, const std::vector<int32_t>& ALignes) {
  for (int32_t l : ALignes) {
    bool LAutoriser = AutoriserSelection(AListe, l, -1);
    SurAutoriserSelection(AListe, l, -1, LAutoriser);
    if (LAutoriser) AListe.ChangerEtatCoche(l, AEtat, 1, true);
  }
}

bool TContenuSelec::NumeroEnLigne(uint32_t, int32_t& ALigne) {
  ALigne = 0;
  return false;
}
bool TContenuSelec::LigneEnNumero(int32_t, uint32_t& ANumero) {
  ANumero = 0;
  return false;
}
bool TContenuSelec::AjusterCoches(TNoyauListeSelec&, bool, bool, std::vector<int32_t>&, std::vector<int32_t>&) {
  return false;
}
// The line is linked to itself alone, so the result holds one element and is not empty.
std::vector<int32_t> TContenuSelec::GetLignesLiees(int32_t ALigne) { return {ALigne}; }
void TContenuSelec::ApresInitialiserAffichage(TNoyauListeSelec&) {}
bool TContenuSelec::CochesModifiees(TNoyauListeSelec&, std::vector<int32_t>&, std::vector<int32_t>&) { return false; }
// With no line checked at the start, the checked lines are simply those the user has checked.
TypeEtatCoche TContenuSelec::EtatCocheInitial(TNoyauListeSelec&, int32_t) { return cEtatDecoche; }
TypeEtatCoche TContenuSelec::EtatCocheTitre(TNoyauListeSelec& AListe) { return AListe.GetEtatCocheTitre(); }
bool TContenuSelec::AvecCoche(int32_t) { return true; }
// Both questions are virtual, so overriding either one is enough to change editability. The lock
// is not asked about for a line without a box.
bool TContenuSelec::CocheEditable(int32_t ALigne) { return AvecCoche(ALigne) && !CocheVerrouillee(ALigne); }

bool TContenuSelec::LignesACocherDepuisTitre(TNoyauListeSelec& AListe, TypeEtatCoche AEtatTitre,
                                             std::vector<int32_t>& ALignes) {
  return AListe.LignesACocherDepuisTitreParDefaut(AEtatTitre, ALignes);
}

bool TContenuSelec::AvantDessinCoche(TNoyauListeSelec&, int32_t, const TRect&, TypeEtatCoche, TCanvas*) { return true; }
void TContenuSelec::SurDecochageIncompatible(TNoyauListeSelec&, int32_t) {}
void TContenuSelec::SurDeploiement(TNoyauListeSelec&, bool) {}
void TContenuSelec::SurBoutonDeploiement(TNoyauListeSelec&, bool) {}
void TContenuSelec::SurBoutonCumul(TNoyauListeSelec&, int32_t, TypeBoutonCumul, const TRect&) {}
void TContenuSelec::GetHintBoutonCumul(String& ATexte, TNoyauListeSelec&, int32_t, TypeBoutonCumul) { ATexte.clear(); }
void TContenuSelec::SurClicTitre(TNoyauListeSelec&, int32_t, int32_t, TPoint) {}
void TContenuSelec::AvantSelection(TNoyauListeSelec&) {}
void TContenuSelec::SurClicCellule(TNoyauListeSelec&, int32_t, int32_t, TShiftState, TPoint) {}
void TContenuSelec::SurTouche(TNoyauListeSelec&, uint16_t&, TShiftState) {}
bool TContenuSelec::EditerCelluleContenu(TNoyauListeSelec&, TypeModeEditionSelec, int32_t, int32_t&) { return false; }
bool TContenuSelec::ValiderEditionLigne(TNoyauListeSelec&, TypeEtatValidation, int32_t&) { return false; }
bool TContenuSelec::AutoriserCreation(TNoyauListeSelec&) { return true; }
void TContenuSelec::ValiderCreation(TNoyauListeSelec&, TypeEtatValidation) {}
bool TContenuSelec::GererException(int32_t, const Exception&) { return false; }

// The lines are ignored: one general message is shown however many were refused.
void TContenuSelec::SuppressionRefusee(TNoyauListeSelec&, const std::vector<int32_t>&) {
  AfficherInformation(ChargerRessource(SSelectionNonSupprimable), ChargerRessource(SSuppressionImpossible));
}

// Deletes nothing. AutoriserSuppression can still answer true from the list's options alone, so a
// content offering deletion has to override this one too.
bool TContenuSelec::Supprimer(TNoyauListeSelec&, const std::vector<int32_t>&) { return false; }
void TContenuSelec::ApresSuppression(TNoyauListeSelec&, const std::vector<int32_t>&) {}

// One of the three options is enough. The message is emptied first, so a refusal from here carries
// no reason.
bool TContenuSelec::AutoriserSuppression(TNoyauListeSelec& AListe, const std::vector<int32_t>&, String& AMessage) {
  AMessage.clear();
  return AListe.AvecOption(olsBoutonPoubelle | olsSuppression | olsToucheSuppr);
}

// Narrower than AutoriserSuppression: a list with only the bin button or only the delete key
// allows deletion but not dragging.
bool TContenuSelec::AutoriserDrag(TNoyauListeSelec& AListe, TShiftState, int32_t) {
  return AListe.AvecOption(olsSuppression);
}
void TContenuSelec::SurDragInfos(TNoyauListeSelec&, TDragControlOrvik*, TDragState, int32_t, int32_t) {}
void TContenuSelec::GetTitreDrag(String& ATexte, TNoyauListeSelec&, int32_t) { ATexte.clear(); }
void TContenuSelec::SurDropInfos(TNoyauListeSelec&, TDragControlOrvik*, TDropTargetInfo, int32_t, int32_t) {}
// Accepting the drop moves nothing by itself; the default DeplacerLigne still reports -1, so
// reordering needs that operation overridden.
bool TContenuSelec::AccepterDrop(TNoyauListeSelec&, int32_t, int32_t, bool) { return true; }
int32_t TContenuSelec::DeplacerLigne(TNoyauListeSelec&, int32_t, int32_t) { return -1; }
void TContenuSelec::GetLignesVoisines(TNoyauListeSelec&, int32_t ALigne, int32_t& APrecedente, int32_t& ASuivante) {
  APrecedente = ALigne - 1;
  ASuivante = ALigne + 1;
}
int32_t TContenuSelec::ChercherLigne(TNoyauListeSelec&, const String&) { return -2; }
// Searching sees the cell's own text, through the virtual call. Override this when the typed text
// should be compared with something else than what is displayed.
void TContenuSelec::GetTexteRecherche(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne) {
  GetTexteCellule(ATexte, AListe, AColonne, ALigne);
}
void TContenuSelec::Trier(TNoyauListeSelec&, int32_t, int32_t) {}
bool TContenuSelec::AutoriserTri(TNoyauListeSelec&, int32_t, TPoint) { return true; }
bool TContenuSelec::LignesCompatibles(TNoyauListeSelec&, int32_t, int32_t) { return true; }
bool TContenuSelec::AvecLignesIncompatibles() { return false; }
bool TContenuSelec::EtatsInitiauxFixes() { return true; }
// Clearing matters because a caller may pass the same string for successive lines, as the
// type-ahead search does; text from the previous line would otherwise remain.
void TContenuSelec::GetTexteCellule(String& ATexte, TNoyauListeSelec&, int32_t, int32_t) { ATexte.clear(); }
// The options are left as the caller prepared them, and true lets the cell be drawn with them.
bool TContenuSelec::GetOptionsCellule(TNoyauListeSelec&, int32_t, int32_t, TypeOptionsAffichageCellule&) {
  return true;
}
void TContenuSelec::GetTexteCelluleBas(String& ATexte, TNoyauListeSelec&, int32_t, int32_t,
                                       TypeOptionsAffichageCellule&) {
  ATexte.clear();
}
TGraphic* TContenuSelec::GetImageCellule(TNoyauListeSelec&, int32_t, int32_t, TypeOptionsAffichageImageCellule&) {
  return nullptr;
}
// Overwrites the output with a default value, so a character from an earlier cell does not carry
// over.
void TContenuSelec::GetCaractereCellule(TypeInfoChar& ACaractere, TNoyauListeSelec&, int32_t, int32_t,
                                        TypeOptionsAffichageImageCellule&) {
  ACaractere = TypeInfoChar();
}
TGraphic* TContenuSelec::GetImageCelluleBas(TNoyauListeSelec&, int32_t, int32_t, TypeOptionsAffichageImageCellule&) {
  return nullptr;
}
THtmlDocument* TContenuSelec::GetDocumentHtml(TNoyauListeSelec&, int32_t, int32_t) { return nullptr; }
void TContenuSelec::ApresDessinCellule(TNoyauListeSelec&, int32_t, int32_t, const TypeOptionsAffichageCellule&,
                                       TCanvas*, const TRect&) {}
void TContenuSelec::ApresDessinCelluleBas(TNoyauListeSelec&, int32_t, int32_t, const TypeOptionsAffichageCellule&,
                                          TCanvas*, const TRect&) {}
void TContenuSelec::DessinerOverlay(TNoyauListeSelec&, int32_t, int32_t, const TRect&, TCanvas*, bool, bool&) {}
void TContenuSelec::GetTitre(String& ATexte, TNoyauListeSelec&, int32_t, int32_t) { ATexte.clear(); }
void TContenuSelec::GetTitreCourt(String& ATexte, TNoyauListeSelec&, int32_t, int32_t) { ATexte.clear(); }
TGraphic* TContenuSelec::GetImageTitre(TNoyauListeSelec&, int32_t, int32_t, TPicTextPosition&) { return nullptr; }
void TContenuSelec::GetCaractereTitre(TypeInfoChar& ACaractere, TNoyauListeSelec&, int32_t, int32_t) {
  ACaractere = TypeInfoChar();
}
bool TContenuSelec::GetOptionsTitre(TNoyauListeSelec&, int32_t, int32_t, TypeOptionsAffichageTitre&) { return true; }
void TContenuSelec::ApresDessinTitre(TNoyauListeSelec&, int32_t, int32_t, TCanvas*, const TRect&) {}
bool TContenuSelec::CelluleEnLectureSeule(TNoyauListeSelec&, int32_t, int32_t) { return false; }
bool TContenuSelec::CocheVerrouillee(int32_t) { return false; }

void TContenuSelec::GetHintCellule(String& ATexte, TNoyauListeSelec& AListe, int32_t AColonne, int32_t ALigne,
                                   bool& AForcer) {
  AForcer = false;
  ATexte.clear();
  if (AColonne == -1) return;
  if (ALigne < 0)
    GetTitre(ATexte, AListe, AColonne, ALigne);
  else
    GetTexteCellule(ATexte, AListe, AColonne, ALigne);
}

void TContenuSelec::GetHintCelluleBas(String& ATexte, TNoyauListeSelec&, int32_t, int32_t) { ATexte.clear(); }
void TContenuSelec::GetHintTitre(String& ATexte, TNoyauListeSelec&, int32_t, int32_t) { ATexte.clear(); }
void TContenuSelec::SurDoubleClicCelluleBas(TNoyauListeSelec&, int32_t, int32_t) {}
int32_t TContenuSelec::GetHauteurLigne(TNoyauListeSelec& AListe, int32_t) { return AListe.HauteurLigneParDefaut(); }
bool TContenuSelec::AutoriserLargeurAuto(int32_t) { return true; }
// The two arrays are not consulted; the list's own sets of changes decide. When both are empty
// there is nothing to validate and the answer is false.
bool TContenuSelec::PeutValiderContenu(TNoyauListeSelec& AListe, const std::vector<int32_t>&,
                                       const std::vector<int32_t>&) {
  return !AListe.Coches().IsEmpty() || !AListe.Decoches().IsEmpty();
}
// Refusing a line here also removes it from the nearest-line fallback of the search, not just from
// the matches.
bool TContenuSelec::AccepterLigneRecherche(TNoyauListeSelec&, int32_t) { return true; }
void TContenuSelec::SurLigneTrouvee(TNoyauListeSelec&, int32_t) {}
void TContenuSelec::SurHtmlNodeMouseUp(TNoyauListeSelec&, int32_t, int32_t, const String&) {}
void TContenuSelec::SurHtmlBeforeBrowse(TNoyauListeSelec&, int32_t, int32_t, const String&, bool&) {}
void TContenuSelec::ApresLiberationControles(TNoyauListeSelec&) {}

// Each call adds a relay component to the list, and it stays until the list is destroyed. An empty
// callback is accepted, since Notifier tests it before calling.
TNotifyEvent CreerForwardNotifyEvent(TComponent* AListe, std::function<void(TComponent* ASender)> ACallback) {
  auto* LRelais = Creer<TForwardNotifyEvent>(AListe, std::move(ACallback));  // owned by AListe
  // The handler captures a bare pointer, so it must not be called once the list is gone. Copies of
  // the handler share the same relay and therefore the same callback state.
  return [LRelais](TComponent* ASender) { LRelais->Notifier(ASender); };
}
