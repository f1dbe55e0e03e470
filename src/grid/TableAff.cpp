/*
 * Routes the display decisions of a selection table to its companion, and gives the companion the
 * table's own behaviour back. A call on the table goes to the companion when one is attached; the
 * companion's default answers return through the methods ending in Table, which call the base
 * class by qualified name. That detour matters: calling the overridden method instead would come
 * straight back to the companion without end. The companion also reads and writes record fields
 * through the pointers LierChamps binds, and an unbound field gives a neutral answer.
 */
#include "TableAff.h"

#include "serialization/InfosChamps.h"

// --- TypeOptionsAffichageCumul

TypeOptionsAffichageCumul TypeOptionsAffichageCumul::Initialiser() {
  TypeOptionsAffichageCumul o;
  o.FAvecCouleurs = true;
  o.FCustomColIndex = -1;
  return o;
}

// Starts from Initialiser, so buttons, check propagation and custom column set earlier are lost;
// set them after this call.
void TypeOptionsAffichageCumul::InitCumulLigne(bool AEstDeploye, bool APersonnaliser, int32_t ANiveau,
                                               int32_t ANiveauMax) {
  *this = Initialiser();
  FEstSelectionnable = true;
  FGenreCumul = APersonnaliser ? dcLigneCustom : dcLigne;
  FEstDeploye = AEstDeploye;
  FNiveau = ANiveau;
  FNiveauMax = ANiveauMax;
  FEstUnCumul = true;
}

// The levels come before the flags here, the reverse of InitCumulLigne. Since bool and int32_t
// convert silently, swapped arguments still compile.
void TypeOptionsAffichageCumul::InitCumulCellule(int32_t ANiveau, int32_t ANiveauMax, bool AEstDeploye,
                                                 bool APersonnaliser) {
  InitCumulLigne(AEstDeploye, false, ANiveau, ANiveauMax);
  FGenreCumul = APersonnaliser ? dcCustom : dcCellule;
}

// Other kinds stay as they are, so a second call changes nothing. A line made custom no longer
// gets its text from GetInfosCumul, which fills it for dcLigne only.
void TypeOptionsAffichageCumul::PersonnaliserAffichage() {
  if (FGenreCumul == dcLigne) FGenreCumul = dcLigneCustom;
  if (FGenreCumul == dcCellule) FGenreCumul = dcCustom;
}

// --- TXiTableAffListeSelec_

void TXiTableAffListeSelec_::Attacher(TTableAff_* ACompagnon) noexcept {
  FCompagnon = ACompagnon;
  FSelection = true;
}

void TXiTableAffListeSelec_::Vider() {
  TXiTableAffListe_::Vider();
  FVide = true;
}

bool TXiTableAffListeSelec_::CalculerVisibilite(uint32_t ANumero) {
  return FCompagnon ? FCompagnon->CalculerVisibilite(ANumero) : TXiTableAffListe_::CalculerVisibilite(ANumero);
}

bool TXiTableAffListeSelec_::CalculerVisibiliteArticle(uint32_t ANumero, const void* AContenu) {
  return !FCompagnon || FCompagnon->CalculerVisibiliteArticle(ANumero, AContenu);
}

// Without a companion all records compare equal.
int32_t TXiTableAffListeSelec_::ComparerPourTri(const void* A, const void* B) {
  return FCompagnon ? FCompagnon->ComparerPourTri(A, B) : 0;
}

bool TXiTableAffListeSelec_::EstDeployable(uint32_t ANumero, const void* AContenu) {
  return FCompagnon ? FCompagnon->EstDeployable(ANumero, AContenu) : EstDeployableTable(ANumero, AContenu);
}

void TXiTableAffListeSelec_::SurDeploiementArticle(uint32_t ANumero, const void* AContenu, bool ADeploye) {
  if (FCompagnon) FCompagnon->SurDeploiementArticle(ANumero, AContenu, ADeploye);
}

bool TXiTableAffListeSelec_::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  return FCompagnon && FCompagnon->GetInfosCumul(ANumero, AInfos);
}

bool TXiTableAffListeSelec_::EstToutDeploye() {
  return FCompagnon ? FCompagnon->EstToutDeploye() : EstToutDeployeTable();
}

// The companion's version has no selection to return, so both out parameters are reset and the
// caller never gets an imposed selection.
bool TXiTableAffListeSelec_::ToutDeployer(bool AValeur, bool& AImposerSelection, std::vector<uint32_t>& ASelection) {
  ASelection.clear();
  AImposerSelection = false;
  return FCompagnon ? FCompagnon->ToutDeployer(AValeur) : ToutDeployerTable(AValeur);
}

bool TXiTableAffListeSelec_::ToutDeployerTable(bool AValeur) {
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  return TXiTableAffListe_::ToutDeployer(AValeur, LImposer, LSelection);
}

// --- TTableAff_

bool TTableAff_::EstToutDeploye() { return FXi->EstToutDeployeTable(); }

bool TTableAff_::ToutDeployer(bool AValeur) { return FXi->ToutDeployerTable(AValeur); }

std::vector<uint32_t> TTableAff_::GetListeFils(uint32_t ANumeroPere, bool AFilsDirects) {
  return FXi->GetListeFils(ANumeroPere, AFilsDirects, false);
}

bool TTableAff_::DeployerNumero(uint32_t ANumero, bool AValeur) {
  bool LImposer = false;
  std::vector<uint32_t> LSelection;
  return FXi->Deployer(ANumero, AValeur, LImposer, LSelection);
}

bool TTableAff_::EstDeployeContenu(const void* AContenu) const {
  return FChampDeploiement && FChampDeploiement->GetBoolean(AContenu);
}

uint32_t TTableAff_::GetNumeroRef(const void* AContenu) const {
  return FChampRef ? FChampRef->GetCardinal(AContenu) : 0;
}

void TTableAff_::SetNumeroRef(void* AContenu, uint32_t ANumero) const {
  if (FChampRef) FChampRef->SetCardinal(AContenu, ANumero);
}

// FXi must be set before this call, as the constructor of TTableAff does.
void TTableAff_::LierChamps(const String& AChampVisibilite, const String& AChampParente,
                            const String& AChampDeploiement, std::span<const String> AChampsRef) {
  TInfosChamps* LInfos = FXi->GetInfosChamps();
  // Gives null for an empty name, an unknown field or a type other than AType; a null AType
  // accepts any type.
  auto Champ = [LInfos](const String& ANom, const TTypeInfo* AType) -> TInfoChamp* {
    if (ANom.empty()) return nullptr;
    TInfoChamp* c = LInfos->GetInfoChamp(ANom);
    return c && (!AType || c->FTypeInfo == AType) ? c : nullptr;
  };
  FChampDeploiement = Champ(AChampDeploiement, &TI_Boolean);
  FChampVisible = Champ(AChampVisibilite, &TI_Boolean);
  FChampParent = Champ(AChampParente, &TI_Cardinal);
  // A reference number needs a single field: with two names FChampRef stays null, GetNumeroRef
  // answers 0 and SetNumeroRef does nothing.
  FChampRef = AChampsRef.size() == 1 ? Champ(AChampsRef[0], nullptr) : nullptr;
}
