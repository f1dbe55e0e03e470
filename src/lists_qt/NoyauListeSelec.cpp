/*
 * Keeps the check states of a list's lines and carries them through loading, toggling, header
 * clicks and validation. Content lines are numbered from 0 and panel rows from 1. A load fills two
 * sets of user changes through RemplacerCoches; toggles then alter them line by line while the
 * counts are kept in step. After a change, SurChangementCoches lets the content adjust the sets,
 * realigns the panel selection when there is no check column, and tells the container. If the
 * content asks for a reload, SurCocheModifiee runs Actualiser; otherwise it repaints the noted
 * rows.
 */
#include "NoyauListeSelec.h"

#include <algorithm>

#include "base/PetitsUtilitaires.h"
#include "base/SortieDePortee.h"

namespace {

// Copies a set into a vector, the form in which Charger, Valider and AjusterCoches receive the
// changes, so the sets stay untouched until RemplacerCoches takes the result.
std::vector<int32_t> VecteurDEnsembleSelec(const TypeEnsemble<int32_t>& AEnsemble) {
  std::vector<int32_t> r;
  r.reserve(size_t(AEnsemble.Count()));
  for (int32_t i = 0; i < AEnsemble.Count(); ++i) r.push_back(AEnsemble.GetValue(i));
  return r;
}

}  // namespace

TNoyauListeSelec::TNoyauListeSelec(IContainerListeSelec* AConteneur) : FConteneur(AConteneur) {}

// Frees neither the content nor the container: both are plain pointers here, and LibererContenu is
// how a caller gets the content back.
TNoyauListeSelec::~TNoyauListeSelec() = default;

// Hands out the pointer without counting a reference. AObjet is written on both paths, so it must
// point to a real pointer variable.
HRESULT TNoyauListeSelec::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IListeSelec::IID || AIID == IInterface::IID) {
    *AObjet = static_cast<IListeSelec*>(this);
    return S_OK;
  }
  *AObjet = nullptr;
  return E_NOINTERFACE;
}

void TNoyauListeSelec::SetOptions(uint32_t AOptions) {
  FOptions = TOptionsListeSelec::Deriver(AOptions);
  // PartComptes depends on whether the check column is shown, so counts made under the previous
  // options no longer hold.
  InvaliderComptesCoches();
}

// --- Loading

bool TNoyauListeSelec::ChargerContenu(TContenuSelec* AContenu, uint32_t AOptions) {
  SetOptions(AOptions);
  // The new content stays bound even when Charger then fails. With a null content the options have
  // still changed and the list is left without content.
  FContenu = AContenu;
  InvaliderComptesCoches();
  if (FContenu == nullptr) return false;
  FContenu->Attacher(*this);
  // Line numbers are positions and a sort changes the order, so the order is settled before
  // Charger fills in the checked line numbers.
  if (Colonnes().EstTrie()) FContenu->Trier(*this, Colonnes().GetTriPrimaire(), Colonnes().GetTriSecondaire());
  std::vector<int32_t> LCochees, LDecochees;
  int32_t LNombre = FNombreLignes;
  // Charger returns true when it did not load. It works on local lists and a local count, so a
  // failure leaves the members as they were.
  if (FContenu->Charger(*this, LCochees, LDecochees, LNombre, false)) return false;
  FNombreLignes = std::max(0, LNombre);
  RemplacerCoches(LCochees, LDecochees);
  return true;
}

TContenuSelec* TNoyauListeSelec::LibererContenu() {
  TContenuSelec* r = FContenu;
  FContenu = nullptr;
  InvaliderComptesCoches();
  return r;
}

// Replaces both sets wholesale. With checked {1, 2, 3} and unchecked {2}, the sets become {1, 3}
// and {2}. Dropping the counts also marks all rows for the next repaint, and covers callers that
// have just written FNombreLignes directly.
void TNoyauListeSelec::RemplacerCoches(const std::vector<int32_t>& ACochees, const std::vector<int32_t>& ADecochees) {
  FCoches = TypeEnsemble<int32_t>(std::span<const int32_t>(ACochees));
  FDecoches = TypeEnsemble<int32_t>(std::span<const int32_t>(ADecochees));
  // A line is never in both sets: an explicit uncheck wins.
  FCoches = FCoches - FDecoches;
  InvaliderComptesCoches();
}

// --- Kept counts

namespace {

enum : uint8_t { CPartCochee = 1, CPartCocheeAvecBoite = 2, CPartMontree = 4, CPartComptee = 8, CPartAvecBoite = 16 };

}  // namespace

// Works out which counts a line belongs to, as bits. A line with a box that the user checked has
// all five, 1 + 2 + 4 + 8 + 16 = 31; once the user has unchecked it, just 16 remains.
// SuivreComptes calls this before and after a change and applies the difference, so the result
// must depend on nothing but the sets, the options and the content.
uint8_t TNoyauListeSelec::PartComptes(int32_t ALigne) {
  const bool c = FCoches.Contains(ALigne), d = FDecoches.Contains(ALigne);
  // A line in either set has its state decided already, so the content is not asked.
  const TypeEtatCoche I = c || d ? cEtatDecoche : FContenu->EtatCocheInitial(*this, ALigne);
  const bool LBoite = FContenu->AvecCoche(ALigne);
  const bool LCochee = c || (AvecColonneCheck() && !d && I == cEtatCoche);
  const bool LComptee = c || (!d && EstEtatCoche(I));
  uint8_t r = 0;
  if (LCochee) r |= CPartCochee;
  if (LCochee && LBoite) r |= CPartCocheeAvecBoite;
  if (LComptee && LBoite) r |= CPartMontree;
  if (LComptee) r |= CPartComptee;
  if (LBoite) r |= CPartAvecBoite;
  return r;
}

void TNoyauListeSelec::AjouterAuxComptes(uint8_t APart, int32_t ASigne) noexcept {
  if ((APart & CPartCochee) != 0) FComptes.Cochees += ASigne;
  if ((APart & CPartCocheeAvecBoite) != 0) FComptes.CocheesAvecBoite += ASigne;
  if ((APart & CPartMontree) != 0) FComptes.Montrees += ASigne;
  if ((APart & CPartComptee) != 0) FComptes.Comptees += ASigne;
  if ((APart & CPartAvecBoite) != 0) FComptes.AvecBoite += ASigne;
}

// Recounts at most once between invalidations; later toggles adjust the totals through
// SuivreComptes. Callers must handle nullptr by going through the lines themselves, with the same
// rule as the matching bit of PartComptes.
const TNoyauListeSelec::TComptesCoches* TNoyauListeSelec::Comptes() {
  if (FContenu == nullptr || !FContenu->EtatsInitiauxFixes()) return nullptr;
  if (!FComptes.AJour) {
    FComptes = TComptesCoches();
    for (int32_t l = 0; l < FNombreLignes; ++l) AjouterAuxComptes(PartComptes(l), 1);
    // Set after the loop, so that a count interrupted by an exception is started again from zero
    // at the next call.
    FComptes.AJour = true;
  }
  return &FComptes;
}

// Takes a snapshot that EtatCocheMemorise reads later. It does not follow the content by itself:
// until the next call the recorded states stay, and a line without a box has no entry.
void TNoyauListeSelec::MemoriserEtatsInitiaux() {
  FEtatsInitiaux.clear();
  if (FContenu == nullptr || !AvecColonneCheck()) return;
  for (int32_t l = 0; l < FNombreLignes; ++l)
    if (FContenu->AvecCoche(l)) FEtatsInitiaux[l] = FContenu->EtatCocheInitial(*this, l);
}

bool TNoyauListeSelec::Actualiser(bool AConserver) { return ActualiserAvec(AConserver, {}, {}); }

bool TNoyauListeSelec::ActualiserAvec(bool AConserver, const std::vector<int32_t>& ACochees,
                                      const std::vector<int32_t>& ADecochees) {
  if (FContenu == nullptr) return false;
  // Both lists are copied out before AvantRechargement, so nothing that hook does to the selection
  // can change what Charger receives. A line checked earlier and also given in ADecochees ends up
  // unchecked, by the rule of RemplacerCoches.
  std::vector<int32_t> LCochees = VecteurDEnsembleSelec(FCoches);
  LCochees.insert(LCochees.end(), ACochees.begin(), ACochees.end());
  std::vector<int32_t> LDecochees = VecteurDEnsembleSelec(FDecoches);
  LDecochees.insert(LDecochees.end(), ADecochees.begin(), ADecochees.end());
  AvantRechargement(AConserver);
  if (!AConserver) FCellulesSelectionnees.clear();
  int32_t LNombre = FNombreLignes;
  if (FContenu->Charger(*this, LCochees, LDecochees, LNombre, AConserver)) return false;
  FNombreLignes = std::max(0, LNombre);
  RemplacerCoches(LCochees, LDecochees);
  // The result, a request for another reload, is not acted on here. That ends the chain
  // SurCocheModifiee, Actualiser, SurChangementCoches instead of letting it loop.
  SurChangementCoches(true, true);
  MajAffichage();
  return true;
}

// --- Check states

TypeEtatCoche TNoyauListeSelec::GetEtatCoche(int32_t ALigne) {
  // A negative line stands for the header, whose state the content decides.
  if (ALigne < 0) return FContenu != nullptr ? FContenu->EtatCocheTitre(*this) : cEtatDecoche;
  if (FCoches.Contains(ALigne)) return cEtatCoche;
  if (FDecoches.Contains(ALigne)) return cEtatDecoche;
  return FContenu != nullptr ? FContenu->EtatCocheInitial(*this, ALigne) : cEtatDecoche;
}

TypeEtatCoche TNoyauListeSelec::EtatCocheMemorise(int32_t ALigne) const {
  const auto it = FEtatsInitiaux.find(ALigne);
  return it != FEtatsInitiaux.end() ? it->second : cEtatDecoche;
}

// Applies the rule of GetLignesCochees to one line, with the initial state supplied by the caller
// instead of asked of the content. Without the check column, the user's set alone decides.
bool TNoyauListeSelec::EstCocheeSelonEtat(int32_t ALigne, TypeEtatCoche AInitial) const {
  if (FCoches.Contains(ALigne)) return true;
  return AvecColonneCheck() && !FDecoches.Contains(ALigne) && AInitial == cEtatCoche;
}

// With the check column the lines come in ascending order and within the loaded range; without it
// the set is returned as it stands, without a bounds check.
std::vector<int32_t> TNoyauListeSelec::GetLignesCochees() {
  if (!AvecColonneCheck() || FContenu == nullptr) return VecteurDEnsembleSelec(FCoches);
  std::vector<int32_t> r;
  for (int32_t l = 0; l < FNombreLignes; ++l)
    if (FCoches.Contains(l) || (!FDecoches.Contains(l) && FContenu->EtatCocheInitial(*this, l) == cEtatCoche))
      r.push_back(l);
  return r;
}

// Judges initial states with EstEtatCoche, while AUneLigneSelectionnee wants exactly cEtatCoche,
// so the two answers can differ. The last loop need not look at FCoches, which is known to be
// empty by then.
bool TNoyauListeSelec::AUneLigneCochee() {
  if (!FCoches.IsEmpty()) return true;
  if (!AvecColonneCheck() || FContenu == nullptr) return false;
  if (const TComptesCoches* k = Comptes()) return k->Comptees > 0;
  for (int32_t l = 0; l < FNombreLignes; ++l)
    if (!FDecoches.Contains(l) && EstEtatCoche(FContenu->EtatCocheInitial(*this, l))) return true;
  return false;
}

bool TNoyauListeSelec::AUneLigneSelectionnee() {
  if (EstModeMixte()) return !RangsSelectionnesPanneau().empty();
  if (!AvecColonneCheck() || FContenu == nullptr) return !FCoches.IsEmpty();
  if (const TComptesCoches* k = Comptes()) return k->Cochees > 0;
  return !GetLignesCochees().empty();
}

std::vector<int32_t> TNoyauListeSelec::GetLignesSelectionnees() {
  if (!EstModeMixte()) return GetLignesCochees();
  std::vector<int32_t> r;
  // Panel rows count from 1 and lines from 0: rows {1, 4} give lines {0, 3}.
  for (int32_t n : RangsSelectionnesPanneau()) r.push_back(n - 1);
  return r;
}

// Asks the content about each line for the panel's current column, -1 when there is none. Lines
// hidden by the search bar are left out.
std::vector<int32_t> TNoyauListeSelec::GetLignesSelectionnablesColonne() {
  std::vector<int32_t> r;
  if (FContenu == nullptr) return r;
  const int32_t LColonne = ColonneCourante();
  const bool LFiltre = BarreRechercheVisible();
  for (int32_t l = 0; l < FNombreLignes; ++l)
    if ((!LFiltre || LigneVisible(l)) && FContenu->AutoriserSelection(*this, l, LColonne)) r.push_back(l);
  return r;
}

void TNoyauListeSelec::SetLignesSelectionnees(const std::vector<int32_t>& ARangs) {
  if (EstModeMixte()) SelectionnerRangsPanneau(ARangs);
}

void TNoyauListeSelec::SelectionnerLignes(const std::vector<int32_t>& ARangs) {
  if (!EstModeMixte()) return;
  SelectionnerRangsPanneau(ARangs);
  MajBoutons();
  if (FConteneur != nullptr) FConteneur->SurChangementSelection(this);
}

// Stores a state as a difference from the initial one. Checking an initially checked line just
// removes it from FDecoches; unchecking it adds it there. The line leaves one set before it enters
// the other, so it is in at most one.
void TNoyauListeSelec::ChangerEtatCoche(int32_t ALigne, TypeEtatCoche AEtat, int32_t AMode, bool APropager) {
  if (FContenu == nullptr) return;
  const TypeEtatCoche I = FContenu->EtatCocheInitial(*this, ALigne);
  switch (AEtat) {
    case cEtatDecoche:
      RetirerCoche(ALigne);
      if (I == cEtatCoche || I == cEtatMixte) AjouterDecoche(ALigne);
      break;
    case cEtatCoche:
      RetirerDecoche(ALigne);
      if (I != cEtatCoche) AjouterCoche(ALigne);
      if (APropager) DecocherIncompatibles(ALigne);
      break;
    case cEtatMixte:
      // Mixed cannot be stored as a user change: the line leaves both sets and shows its initial
      // state again, whatever that is.
      RetirerCoche(ALigne);
      RetirerDecoche(ALigne);
      if (APropager) DecocherIncompatibles(ALigne);
      break;
    default:
      break;
  }
  if (AMode != 2) SurCocheModifiee(ALigne, AEtat == cEtatCoche);
}

void TNoyauListeSelec::DecocherIncompatibles(int32_t ALigne) {
  // Every line is compatible with every other unless the content says otherwise.
  if (FContenu == nullptr || !FContenu->AvecLignesIncompatibles()) return;
  // One pass over the lines; unchecking does not propagate, so nothing cascades.
  for (int32_t l : GetLignesDEtatsCoches(CEtatsCochesVisibles)) {
    if (l == ALigne || FContenu->LignesCompatibles(*this, l, ALigne)) continue;
    FContenu->SurDecochageIncompatible(*this, l);
    ChangerEtatCoche(l, cEtatDecoche, 2, true);
  }
}

// The state of ALigne alone decides, and the same change is applied to the lines GetLignesLiees
// returns. An initially mixed line goes to checked, then unchecked, then back to mixed; an
// initially checked or unchecked one alternates between two states. A line in neither set with a
// pseudo initial state matches no branch, so its sets stay as they are.
void TNoyauListeSelec::InverserCoche(int32_t ALigne, int32_t AMode) {
  if (FContenu == nullptr) return;
  const bool LPropager = AMode != 1;
  if (!FContenu->CocheEditable(ALigne)) return;
  const std::vector<int32_t> L = FContenu->GetLignesLiees(ALigne);
  const TypeEtatCoche I = FContenu->EtatCocheInitial(*this, ALigne);
  TypeEtatCoche P;
  if (FCoches.Contains(ALigne)) {
    for (int32_t l : L) RetirerCoche(l);
    P = cEtatCoche;
  } else if (FDecoches.Contains(ALigne)) {
    for (int32_t l : L) RetirerDecoche(l);
    P = cEtatDecoche;
    if (LPropager) DecocherIncompatibles(ALigne);
  } else {
    P = I;
  }
  // Leaving FCoches is enough when the initial state is unchecked. Otherwise the line would fall
  // back to its initial state, so an explicit uncheck is recorded.
  if (P == cEtatCoche && I != cEtatDecoche) {
    for (int32_t l : L) AjouterDecoche(l);
  } else if ((P == cEtatDecoche && I == cEtatDecoche) || (P == cEtatMixte && I != cEtatCoche)) {
    for (int32_t l : L) {
      AjouterCoche(l);
      if (LPropager) DecocherIncompatibles(l);
    }
  }
  if (AMode == 0)
    for (int32_t l : L) SurCocheModifiee(l, P == cEtatDecoche || P == cEtatMixte);
}

std::vector<int32_t> TNoyauListeSelec::GetLignesAvecCoche() {
  std::vector<int32_t> r;
  if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FContenu->AvecCoche(l)) r.push_back(l);
  return r;
}

std::vector<int32_t> TNoyauListeSelec::GetLignesCochesEditables() {
  std::vector<int32_t> r;
  if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FContenu->CocheEditable(l)) r.push_back(l);
  return r;
}

// Relies on the states recorded by MemoriserEtatsInitiaux, not on the content's present ones or
// the user's sets.
std::vector<int32_t> TNoyauListeSelec::GetLignesCocheesNonEditables() {
  std::vector<int32_t> r;
  if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FContenu->AvecCoche(l) && EtatCocheMemorise(l) == cEtatCoche && !FContenu->CocheEditable(l)) r.push_back(l);
  return r;
}

std::vector<int32_t> TNoyauListeSelec::GetLignesDEtatCocheInitial(TypeEtatCoche AEtatInitial) {
  std::vector<int32_t> r;
  if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FContenu->AvecCoche(l) && EtatCocheMemorise(l) == AEtatInitial) r.push_back(l);
  return r;
}

std::vector<int32_t> TNoyauListeSelec::GetLignesDEtatsCoches(TypeEtatsCoche AEtats) {
  std::vector<int32_t> r;
  if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FContenu->AvecCoche(l) && AEtats.Contient(GetEtatCoche(l))) r.push_back(l);
  return r;
}

bool TNoyauListeSelec::AUneLigneDEtatsCoches(TypeEtatsCoche AEtats) {
  // The kept count answers for this exact group of states; any other group goes through the lines.
  if (AEtats == CEtatsCochesVisibles)
    if (const TComptesCoches* k = Comptes()) return k->Montrees > 0;
  if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FContenu->AvecCoche(l) && AEtats.Contient(GetEtatCoche(l))) return true;
  return false;
}

int32_t TNoyauListeSelec::GetNbChoix() { return static_cast<int32_t>(GetLignesCochesEditables().size()); }

String TNoyauListeSelec::GetLibelleSelectionAvecCheck() {
  int64_t n = 0;
  if (const TComptesCoches* k = Comptes())
    n = k->Comptees;
  else if (FContenu != nullptr)
    for (int32_t l = 0; l < FNombreLignes; ++l)
      if (FCoches.Contains(l) || (!FDecoches.Contains(l) && EstEtatCoche(FContenu->EtatCocheInitial(*this, l)))) ++n;
  return EntierAvecSeparateurMilliers(n);
}

TypeEtatCoche TNoyauListeSelec::GetEtatCocheTitre() {
  // Unchecked when no line is checked; checked when the checked lines are
  // exactly those with a box (the shown ones while the search bar shows); else
  // mixed. One pass, which a checked line and a difference end at once: the
  // header is painted at every repaint.
  if (FContenu == nullptr) return cEtatDecoche;
  const bool LFiltre = BarreRechercheVisible();
  if (const TComptesCoches* k = LFiltre ? nullptr : Comptes()) {
    // A difference: a checked line without a box, or a line with a box not checked.
    if (k->Cochees == 0) return cEtatDecoche;
    // With 4 boxes and those 4 lines checked, both comparisons are equal and the header is
    // checked. With 3 of them checked, 4 differs from 3; with a fifth checked line that has no
    // box, 5 differs from 4. Both give mixed.
    const bool LEcart = k->Cochees != k->CocheesAvecBoite || k->AvecBoite != k->CocheesAvecBoite;
    return LEcart ? cEtatMixte : cEtatCoche;
  }
  const bool LAvecCheck = AvecColonneCheck();
  bool LUneCochee = false, LEcart = false;
  for (int32_t l = 0; l < FNombreLignes && !(LUneCochee && LEcart); ++l) {
    const bool c = FCoches.Contains(l) ||
                   (LAvecCheck && !FDecoches.Contains(l) && FContenu->EtatCocheInitial(*this, l) == cEtatCoche);
    // A checked line counts here even when the search hides it, while differences are looked for
    // among visible lines. One hidden checked line and one visible unchecked box therefore give
    // mixed.
    LUneCochee = LUneCochee || c;
    if (!LEcart && (!LFiltre || LigneVisible(l))) LEcart = c != FContenu->AvecCoche(l);
  }
  if (!LUneCochee) return cEtatDecoche;
  return LEcart ? cEtatMixte : cEtatCoche;
}

// Fills ALignes with the complete set of lines to be checked, not with lines to toggle. An
// unchecked header restores the initially checked lines, or takes all when there are none; a
// checked one keeps just the lines the user cannot edit; the other states take all. Returns false
// when the header has no check.
bool TNoyauListeSelec::LignesACocherDepuisTitreParDefaut(TypeEtatCoche AEtatTitre, std::vector<int32_t>& ALignes) {
  if (AvecOption(olsSansCocheTitre)) return false;
  const auto LToutes = [this] {
    // The two lists cannot overlap, since the second excludes editable lines, so joining them
    // creates no duplicates.
    std::vector<int32_t> r = GetLignesCochesEditables();
    const std::vector<int32_t> LFixes = GetLignesCocheesNonEditables();
    r.insert(r.end(), LFixes.begin(), LFixes.end());
    return r;
  };
  switch (AEtatTitre) {
    case cEtatDecoche:
      ALignes = GetLignesDEtatCocheInitial(cEtatCoche);
      if (ALignes.empty()) ALignes = LToutes();
      break;
    case cEtatCoche:
      ALignes = GetLignesCocheesNonEditables();
      break;
    default:
      ALignes = LToutes();
      break;
  }
  if (BarreRechercheVisible()) std::erase_if(ALignes, [this](int32_t l) { return !LigneVisible(l); });
  return true;
}

void TNoyauListeSelec::CocherDepuisTitre() {
  if (FContenu == nullptr || AvecOption(olsSansCocheTitre)) return;
  const TypeEtatCoche H = FContenu->EtatCocheTitre(*this);
  std::vector<int32_t> LLignes;
  if (!FContenu->LignesACocherDepuisTitre(*this, H, LLignes)) return;
  SetLignesCochees(LLignes);
  SurChangementCoches(true, true);
}

// Makes the checked lines match ALignes by toggling each line whose wanted and current states
// differ. Numbers outside the loaded range are ignored. The toggles run in mode 1, so the content
// and the container hear of the batch once, after the loop.
void TNoyauListeSelec::SetLignesCochees(const std::vector<int32_t>& ALignes) {
  if (FContenu == nullptr) return;
  const TypeEnsemble<int32_t> T{std::span<const int32_t>(ALignes)};
  const std::vector<int32_t> LCochees = GetLignesCochees();
  const TypeEnsemble<int32_t> C{std::span<const int32_t>(LCochees)};
  TypeEnsemble<int32_t> D;
  for (int32_t i = 0; i < FNombreLignes; ++i) {
    if (T.Contains(i) == C.Contains(i) || D.Contains(i)) continue;
    if (AvecColonneCheck()) {
      bool LAutoriser = FContenu->AutoriserSelection(*this, i, -1);
      // The content has a second say here and may overturn the first answer; a refused line keeps
      // its state.
      FContenu->SurAutoriserSelection(*this, i, -1, LAutoriser);
      if (!LAutoriser) continue;
    }
    InverserCoche(i, 1);
    // Linked lines were toggled together. If 2 and 3 are linked and both wanted, toggling 2 checks
    // both, and without this note the turn of 3 would uncheck them again.
    for (int32_t l : FContenu->GetLignesLiees(i)) D.Add(l);
  }
  SurChangementCoches(true, true);
  if (AvecColonneCheck()) AfficherNombreCoches(FCoches.Count());
  Repeindre();
}

void TNoyauListeSelec::CocherPlage(int32_t ALigne) {
  if (FContenu == nullptr) return;
  if (FEdition.GetAncre() < 0) FEdition.SetAncre(ALigne);
  const int32_t LAncre = FEdition.GetAncre();
  TypeEtatCoche E = GetEtatCoche(LAncre);
  // A mixed anchor must itself become checked, so it joins the range; a checked or unchecked one
  // already has the target state. From a checked anchor 5, a click on 2 gives {2, 3, 4}; from a
  // mixed one, {2, 3, 4, 5}.
  const bool LAvecAncre = E == cEtatMixte || E == cEtatPseudoMixte;
  if (E == cEtatMixte || E == cEtatPseudoCoche || E == cEtatPseudoMixte) E = cEtatCoche;
  std::vector<int32_t> S;
  for (int32_t l = std::min(LAncre, ALigne); l <= std::max(LAncre, ALigne); ++l)
    if (l != LAncre || LAvecAncre) S.push_back(l);
  FContenu->CocherLignes(*this, E, S);
  SurChangementCoches(true, true);
}

void TNoyauListeSelec::NotifierChangementSelection() {
  if (FConteneur != nullptr && !AvecOption(olsSansNotificationCoches)) FConteneur->SurChangementSelection(this);
}

bool TNoyauListeSelec::SurChangementCoches(bool ACochee, bool ADrapeau) {
  bool LModifiees = false;
  if (FContenu != nullptr) {
    std::vector<int32_t> LCochees = VecteurDEnsembleSelec(FCoches);
    std::vector<int32_t> LDecochees = VecteurDEnsembleSelec(FDecoches);
    const bool LAjustees = FContenu->AjusterCoches(*this, ACochee, ADrapeau, LCochees, LDecochees);
    LModifiees = FContenu->CochesModifiees(*this, LCochees, LDecochees);
    // Replacing the sets discards the counts and forces a full repaint, so it is done just when
    // the content changed something or asks for a reload.
    if (LAjustees || LModifiees) RemplacerCoches(LCochees, LDecochees);
  }
  if (!AvecColonneCheck()) {
    // Without the check column the checked lines are the panel's selection, so the panel is
    // realigned with the sets before the container is told. Lines {0, 3} become rows {1, 4}.
    std::vector<int32_t> LRangs = GetLignesCochees();
    for (int32_t& r : LRangs) ++r;
    SelectionnerRangsPanneau(LRangs);
  }
  NotifierChangementSelection();
  MajBoutons();
  return LModifiees;
}

// The line number is unused: the rows to repaint come from the lines noted by SuivreComptes.
void TNoyauListeSelec::SurCocheModifiee(int32_t, bool ACochee) {
  if (SurChangementCoches(ACochee, true))
    Actualiser(true);
  else
    RepeindreCochesModifiees();
  if (AvecColonneCheck()) AfficherNombreCoches(FCoches.Count());
  MajBoutons();
}

void TNoyauListeSelec::RepeindreCochesModifiees() {
  // A line's check shows on its row and in the header's, unless the content's initial states follow
  // other lines' (a total line following its children's): then every row may have changed.
  std::vector<int32_t> LLignes = std::move(FCochesModifiees.Lignes);
  const bool LToutes = FCochesModifiees.Toutes || FContenu == nullptr || !FContenu->EtatsInitiauxFixes();
  // The notes start again before any painting, and after Toutes has been read. Until a repaint
  // clears that flag, no single line is noted.
  FCochesModifiees = TCochesModifiees{{}, false};
  if (LToutes) {
    Repeindre();
    return;
  }
  std::sort(LLignes.begin(), LLignes.end());
  // One toggle can note a line twice, for instance when it leaves FCoches and enters FDecoches, so
  // repeats are removed after the sort.
  LLignes.erase(std::unique(LLignes.begin(), LLignes.end()), LLignes.end());
  RepeindreLignesCochees(LLignes);
}

// The checked-line condition and the read-only option are tested first; the content is consulted
// last, and not at all when the options waive it or there is none.
bool TNoyauListeSelec::PeutValider() {
  const bool r = AvecOption(olsValidationAvecCoche) ? AUneLigneCochee() : true;
  if (!r || AvecOption(olsLectureSeule)) return false;
  if (AvecOption(olsValidationSansContenu) || FContenu == nullptr) return true;
  return FContenu->PeutValiderContenu(*this, VecteurDEnsembleSelec(FCoches), VecteurDEnsembleSelec(FDecoches));
}

// When the content refuses, the list is reloaded from the lists Valider was given. A successful
// reload yields cValidationDebut and a refreshed display; a failed one yields cValidationAbort
// with the lines and sets unchanged.
TypeEtatValidation TNoyauListeSelec::ValiderListe() {
  TypeEtatValidation R = cValidationOk;
  const bool LNotifier = FConteneur != nullptr && !AvecOption(olsSansNotificationCoches);
  // An exception leaving the steps still tells the container the outcome reached so far.
  auto LSurEchec = SurEchec([&] {
    if (LNotifier) FConteneur->SurValidation(this, R);
  });
  if (FContenu != nullptr) {
    std::vector<int32_t> LCochees = VecteurDEnsembleSelec(FCoches);
    std::vector<int32_t> LDecochees = VecteurDEnsembleSelec(FDecoches);
    if (!FContenu->Valider(*this, LCochees, LDecochees)) {
      int32_t LNombre = FNombreLignes;
      if (FContenu->Charger(*this, LCochees, LDecochees, LNombre, false)) {
        R = cValidationAbort;
      } else {
        R = cValidationDebut;
        FNombreLignes = std::max(0, LNombre);
        RemplacerCoches(LCochees, LDecochees);
        MajAffichage();
      }
    }
  }
  // Dropped before the normal notification, so that the container is not told twice if
  // SurValidation itself throws.
  LSurEchec.Abandonner();
  if (LNotifier) FConteneur->SurValidation(this, R);
  return R;
}
