/*
 * Links a table of records to the list that displays it. The data source object forwards the
 * list's calls to the table, and a hook sends the table's changes back through the data source's
 * modification event. DefinirChamps binds the display fields and builds the sort index, so it
 * comes before any use of expansion, visibility or ranks. An expansion then writes the flag of the
 * article, recomputes the visibility flags that filter the index, and lets the table propose a
 * selection. The data source may outlive the table, so the destructor cuts each link between them
 * in a fixed order.
 */
#include "XiTableAffListe.h"

#include <algorithm>
#include <set>

#include "base/Exceptions.h"
#include "serialization/InfosChamps.h"

namespace {

// A temporary record of a table, given back at the end of the scope.
class TTamponXi {
 public:
  explicit TTamponXi(TCustomXi* AXi) : FXi(AXi), FTampon(AXi->AllouerTampon(true)) {}
  ~TTamponXi() { FXi->LibererTampon(FTampon, true); }
  // Copying is barred because two holders would give the same record back twice.
  TTamponXi(const TTamponXi&) = delete;
  TTamponXi& operator=(const TTamponXi&) = delete;
  void* Get() const noexcept { return FTampon; }

 private:
  TCustomXi* FXi;
  void* FTampon;
};

// Answers null for an empty name, an unknown field or a field of another type, so a misnamed field
// ends up unbound rather than raising an error here. The typed accessors further down rely on this
// check: GetCardinal and GetBoolean are called on these fields without another look at the type.
TInfoChamp* ChampDeType(TInfosChamps* AInfos, const String& ANom, const TTypeInfo* AType) {
  if (ANom.empty()) return nullptr;
  TInfoChamp* c = AInfos->GetInfoChamp(ANom);
  return c && c->FTypeInfo == AType ? c : nullptr;
}

}  // namespace

// --- TInterfaceurListe

TInterfaceurListe::TInterfaceurListe(TXiTableAffListe_* AXi) : TImplemente(true), FXi(AXi) {}

// Each forwarding method tests FXi, so clearing it is what turns their answers neutral. The index
// and the column handler both depend on the table and must not be reachable after it.
void TInterfaceurListe::DetacherTable() noexcept {
  FXi = nullptr;
  FIndexTri = nullptr;
  FSurOrdreColonnes = nullptr;
}

bool TInterfaceurListe::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  // Cleared by a copy of a blank record: the room of its text and list is kept, nothing is made.
  static const TypeInfoCumul LVide;
  AInfos = LVide;
  return FXi && FXi->GetInfosCumul(ANumero, AInfos);
}

bool TInterfaceurListe::Deployer(uint32_t ANumero, bool ADeployer, bool& AImposerSelection,
                                 std::vector<uint32_t>& ASelection) {
  // Emptied before the table is tested, so a detached source does not leave the caller with an old
  // selection.
  ASelection.clear();
  return FXi && FXi->Deployer(ANumero, ADeployer, AImposerSelection, ASelection);
}

bool TInterfaceurListe::DeployerNumeros(std::span<const uint32_t> ANumeros, bool ADeployer, bool& AImposerSelection,
                                        std::vector<uint32_t>& ASelection) {
  ASelection.clear();
  return FXi && FXi->DeployerNumeros(ANumeros, ADeployer, AImposerSelection, ASelection);
}

bool TInterfaceurListe::ToutDeployer(bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) {
  ASelection.clear();
  return FXi && FXi->ToutDeployer(ADeployer, AImposerSelection, ASelection);
}

bool TInterfaceurListe::EstToutDeploye() { return FXi && FXi->EstToutDeploye(); }

std::vector<uint32_t> TInterfaceurListe::GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATries) {
  return FXi ? FXi->GetListeFils(ANumeroPere, AFilsDirects, ATries) : std::vector<uint32_t>();
}

uint32_t TInterfaceurListe::GetPere(uint32_t ANumero) { return FXi ? FXi->GetPere(ANumero) : 0; }

bool TInterfaceurListe::ArticleExiste(uint32_t ANumero) { return FXi && FXi->ArticleExiste(ANumero); }

// --- THookXiModification

void THookXiModification::Signaler(std::span<const uint32_t> ANumeros, int32_t AGenre) {
  if (!FInterfaceur) return;
  // The getter returns the handler by value, so the handler may replace or clear itself during the
  // call without destroying the function being run.
  if (TSurModificationXi LEvenement = FInterfaceur->GetSurModification()) LEvenement(ANumeros, AGenre);
}

// The span covers the parameter itself and is valid only during the call; a handler that needs the
// number later must copy it.
void THookXiModification::ApresAjout(uint32_t ANumero) { Signaler({&ANumero, 1}, CModificationAjout); }
void THookXiModification::ApresModification(uint32_t ANumero) { Signaler({&ANumero, 1}, CModificationModification); }
void THookXiModification::ApresModificationEnLot(const TInfoChamp*, std::span<const uint32_t> ANumeros) {
  Signaler(ANumeros, CModificationModification);
}
void THookXiModification::ApresSuppression(std::span<const uint32_t> ANumeros) {
  Signaler(ANumeros, CModificationSuppression);
}
void THookXiModification::SurVidage() { Signaler({}, CModificationVidage); }

// --- TXiTableAffListe_

TXiTableAffListe_::TXiTableAffListe_(const TDescriptionArticle& ADescription) : TCustomXi(ADescription) {
  TRef<TInterfaceurListe> LInterfaceur = NouveauRef<TInterfaceurListe>(this);
  // The concrete pointer is kept beside the interface because DetacherTable is not part of
  // IInterfaceurListe. It is not counted, so it is usable only while FInterfaceur holds the
  // object.
  FObjetInterfaceur = LInterfaceur.Get();
  FInterfaceur = LInterfaceur;
  FInterfaceur->SetSurOrdreColonnes([this](const std::vector<String>& ANoms) { SurChangementOrdreColonnes(ANoms); });
  FHookModification = CreerHook<THookXiModification>(FInterfaceur.Get());
}

TXiTableAffListe_::~TXiTableAffListe_() {
  // The list is told first, while the data source still answers. An exception must not leave a
  // destructor, hence the wrapper around this step and the next.
  SansLever("~TXiTableAffListe_", [&] {
    if (TSurDestructionXi LEvenement = FInterfaceur->GetSurDestruction()) LEvenement(this);
  });
  // The hook, heard no more, goes with the table's others.
  SansLever("~TXiTableAffListe_", [&] { RetirerHook(FHookModification); });
  // The hook's pointer to the data source is not counted, so it is cleared before FInterfaceur
  // lets go.
  FHookModification->DetacherInterfaceur();
  FInterfaceur->SetSurOrdreColonnes(nullptr);
  // A list that kept the data source gets neutral answers from now on.
  FObjetInterfaceur->DetacherTable();
  // Released only after DetacherTable, which works through the uncounted pointer to this same
  // object.
  FInterfaceur = nullptr;
  FCalculVisible = nullptr;
  FChampTri = nullptr;
  FChampTriParente = nullptr;
}

void TXiTableAffListe_::SurChangementOrdreColonnes(const std::vector<String>&) {}

void TXiTableAffListe_::DefinirChamps(const String& APere, const String& ADeployable, const String& ADeploye,
                                      const String& AValeurTri, const String& AVisible) {
  TInfosChamps* LInfos = GetInfosChamps();
  FChampParent = ChampDeType(LInfos, APere, &TI_Cardinal);
  FChampDeployable = ChampDeType(LInfos, ADeployable, &TI_Boolean);
  FChampDeploye = ChampDeType(LInfos, ADeploye, &TI_Boolean);
  FChampVisible = ChampDeType(LInfos, AVisible, &TI_Boolean);
  // The cached calculator is tied to the former fields; GetCalculVisible makes a new one at the
  // next request.
  FCalculVisible = nullptr;
  FInterfaceur->SetArborescent(APere.empty() ? 0 : 1);
  std::vector<String> LChampsTri;
  if (!AValeurTri.empty()) LChampsTri.push_back(AValeurTri);
  // The filter uses the checked field, not the name alone: if AVisible names a field that is not
  // Boolean, the index is built without a filter name.
  SetIndexTri(CreerIndexChamps(this, LChampsTri, false, FChampVisible ? AVisible : String()));
  TInfoChamp* LValeurTri = AValeurTri.empty() ? nullptr : LInfos->GetInfoChamp(AValeurTri);
  auto LComparer = [this](const void* a, const void* b) { return ComparerPourTri(a, b); };
  FChampTri = CreerChampTri(this, LValeurTri, LComparer);
  FChampTriParente = APere.empty() ? nullptr : CreerChampTriAvecParente(this, LValeurTri, FChampParent, LComparer);
}

// The mode is read at each call, so a table bound with a parent field can switch between the two
// sort fields without being bound again.
TRef<IChampTri> TXiTableAffListe_::GetChampTri() const {
  if (FInterfaceur->GetArborescent() == 1 && FChampTriParente) return FChampTriParente;
  return FChampTri;
}

TRef<IMajChampBool> TXiTableAffListe_::GetCalculVisible() {
  if (!FCalculVisible && FChampVisible) {
    // The record passed in is ignored: CalculerVisibilite reads the article again by number, into
    // a record it can reuse for the parent.
    auto LCalcul = [this](uint32_t ANumero, const void*) { return CalculerVisibilite(ANumero); };
    FCalculVisible = FChampParent ? CreerCalculChampBoolAvecParente(this, FChampVisible, FChampParent, LCalcul)
                                  : CreerCalculChampBool(this, FChampVisible, LCalcul);
  }
  return FCalculVisible;
}

void TXiTableAffListe_::RecalculerVisibilite() {
  if (TRef<IMajChampBool> c = GetCalculVisible()) c->MettreAJour();
}

TIndexXi* TXiTableAffListe_::GetIndexTri() const { return FInterfaceur->GetIndexTri(); }
void TXiTableAffListe_::SetIndexTri(TIndexXi* AIndex) { FInterfaceur->SetIndexTri(AIndex); }

int32_t TXiTableAffListe_::GetOptionInterfaceur(int32_t ACurseur) const {
  if (ACurseur != 1 && ACurseur != 2) return 1;  // only two cursors carry a direction
  const uint16_t LSens = FInterfaceur->GetSensTris();
  // The byte goes through int8_t to recover its sign. With 0xFF01, cursor 1 takes 0x01 and gives
  // 1, while cursor 2 takes 0xFF and gives -1; without the cast it would give 255.
  return int8_t(uint8_t(ACurseur == 2 ? LSens >> 8 : LSens & 0xFF));
}

// Ranks start at 1, so the 0 given without an index cannot be taken for a row.
int32_t TXiTableAffListe_::GetRangTri(uint32_t ANumero) const {
  TIndexXi* i = GetIndexTri();
  return i ? i->GetRang(ANumero) : 0;
}
uint32_t TXiTableAffListe_::GetNumeroTri(int32_t ARang) const {
  TIndexXi* i = GetIndexTri();
  return i ? i->GetNumero(ARang) : 0;
}
int32_t TXiTableAffListe_::GetNombreTri() const {
  TIndexXi* i = GetIndexTri();
  return i ? i->GetNombre() : 0;
}

uint32_t TXiTableAffListe_::GetNumeroPere(const void* AContenu) const {
  return FChampParent ? FChampParent->GetCardinal(AContenu) : 0;
}
bool TXiTableAffListe_::EstDeploye(const void* AContenu) const {
  return FChampDeploye && FChampDeploye->GetBoolean(AContenu);
}
bool TXiTableAffListe_::EstVisible(const void* AContenu) const {
  return FChampVisible && FChampVisible->GetBoolean(AContenu);
}
void TXiTableAffListe_::SetDeploye(void* AContenu, bool AValeur) const {
  if (FChampDeploye) FChampDeploye->SetBoolean(AContenu, AValeur);
}

// An article shows when it passes its own test and its parent, if any, is both expanded and
// visible. The parent's stored flag is used, not a fresh calculation, so parents must be up to
// date before their children. If 1 is collapsed, its child 2 becomes hidden, and 3 under 2 is then
// hidden too, even when 2 is expanded.
bool TXiTableAffListe_::CalculerVisibilite(uint32_t ANumero) {
  if (!GetCalculVisible()) return true;
  TTamponXi t(this);
  if (!LireArticle(ANumero, t.Get())) return false;
  if (!CalculerVisibiliteArticle(ANumero, t.Get())) return false;
  // Taken before the next read, which overwrites the same record with the parent's.
  const uint32_t LPere = GetNumeroPere(t.Get());
  if (LPere == 0 || !EstArborescente()) return true;
  if (!LireArticle(LPere, t.Get())) return false;
  return EstDeploye(t.Get()) && EstVisible(t.Get());
}

// A bound flag decides alone. Otherwise only a total line can be expandable, when its level
// differs from the highest one; as the base GetInfosCumul answers false, this needs an override.
bool TXiTableAffListe_::EstDeployable(uint32_t ANumero, const void* AContenu) {
  if (FChampDeployable) return FChampDeployable->GetBoolean(AContenu);
  if (FSelection) return false;
  TypeInfoCumul LInfos;
  return GetInfosCumul(ANumero, LInfos) && LInfos.GetLevel() != LInfos.GetLevelMax();
}

void TXiTableAffListe_::SurDeploiementArticle(uint32_t, const void*, bool) {}

bool TXiTableAffListe_::GetInfosCumul(uint32_t, TypeInfoCumul&) { return false; }

// True only when the new flag was stored. An absent article, one that is not expandable or one
// already in the wanted state is left alone. ATampon receives the article and can be handed on by
// the caller afterwards.
bool TXiTableAffListe_::FixerDeploye(uint32_t ANumero, void* ATampon, bool AValeur) {
  if (!LireArticle(ANumero, ATampon) || !EstDeployable(ANumero, ATampon) || EstDeploye(ATampon) == AValeur)
    return false;
  SetDeploye(ATampon, AValeur);
  if (Modifier(ANumero, ATampon)) return true;
  // A hook vetoed: the article is as it was, and so is what the caller is told.
  LireArticle(ANumero, ATampon);
  return false;
}

// AImposerSelection is left as the caller set it, so by default the table imposes nothing.
void TXiTableAffListe_::GetSelectionApresDeploiement(bool&, std::vector<uint32_t>& ASelection) { ASelection.clear(); }

bool TXiTableAffListe_::Deployer(uint32_t ANumero, bool AValeur, bool& AImposerSelection,
                                 std::vector<uint32_t>& ASelection) {
  if (!ArticleExiste(ANumero) || !FChampDeploye) return false;
  TTamponXi t(this);
  const bool LChange = FixerDeploye(ANumero, t.Get(), AValeur);
  if (LChange) {
    // Comes before the selection is asked for: the selection is made of ranks, and these shift
    // when rows appear or disappear.
    RecalculerVisibilite();
    GetSelectionApresDeploiement(AImposerSelection, ASelection);
  }
  SurDeploiementArticle(ANumero, t.Get(), AValeur);
  return LChange;
}

bool TXiTableAffListe_::DeployerNumeros(std::span<const uint32_t> ANumeros, bool AValeur, bool& AImposerSelection,
                                        std::vector<uint32_t>& ASelection) {
  if (!FChampDeploye) return false;
  TTamponXi t(this);
  bool LChange = false;
  // A repeated number does no harm: with 4, 4, 7 the second 4 already has the wanted state, so it
  // is neither written nor announced again.
  for (uint32_t n : ANumeros)
    if (FixerDeploye(n, t.Get(), AValeur)) {
      LChange = true;
      SurDeploiementArticle(n, t.Get(), AValeur);
    }
  if (LChange) {
    RecalculerVisibilite();  // once for the whole batch
    GetSelectionApresDeploiement(AImposerSelection, ASelection);
  }
  return LChange;
}

bool TXiTableAffListe_::ToutDeployer(bool AValeur, bool& AImposerSelection, std::vector<uint32_t>& ASelection) {
  return DeployerNumeros(GetNumerosArticles(), AValeur, AImposerSelection, ASelection);
}

bool TXiTableAffListe_::EstToutDeploye() {
  if (!FChampDeploye) return false;
  for (uint32_t n : GetNumerosArticles()) {
    const void* c = GetContenu(n);
    if (EstDeployable(n, c) && !EstDeploye(c)) return false;
  }
  // An empty table answers false, although the loop found nothing collapsed. A table with articles
  // but none expandable answers true.
  return GetNombreArticles() > 0;
}

// Made at the first request and kept, so tables whose children are never asked for do not carry
// this index.
TIndexComparaison_* TXiTableAffListe_::GetIndexParente() {
  if (!FIndexParente && FChampParent)
    FIndexParente = TIndexComparaison_::CreateChamps(this, TComparateurChamps::CreerDepuisInfosChamps({FChampParent}),
                                                     ProcModeIndexStd(false), nullptr);
  return FIndexParente;
}

// With 2 and 3 under 1, and 4 under 2, the direct children of 1 are 2 and 3, and its descendants
// 2, 3 and 4. For direct children nothing is added to the waiting numbers, so the loop runs once.
std::vector<uint32_t> TXiTableAffListe_::GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATries) {
  if (!FChampParent) return {};
  TIndexComparaison_* LIndex = GetIndexParente();
  TTamponXi t(this);
  std::set<uint32_t> LFils;
  std::vector<uint32_t> LAVoir{ANumeroPere};
  // Descendants level by level; a number met twice (a loop of parents) is not visited again.
  while (!LAVoir.empty()) {
    // Taken from the end, so a branch is followed down before its neighbours; the order has no
    // effect on the result, which the set sorts by number.
    uint32_t p = LAVoir.back();
    LAVoir.pop_back();
    // The temporary record is only a search key: the index compares the parent field alone, so the
    // other fields need no value.
    FChampParent->SetCardinal(t.Get(), p);
    for (uint32_t f : LIndex->ChercherTous(t.Get(), 0))
      if (f != p && LFils.insert(f).second && !AFilsDirects) LAVoir.push_back(f);
  }
  std::vector<uint32_t> r(LFils.begin(), LFils.end());
  // Display order needs a comparison index; with another kind, or none, the numbers stay in
  // ascending order.
  if (ATries)
    if (auto* LTri = dynamic_cast<TIndexComparaison_*>(GetIndexTri())) r = LTri->TrierSelonIndex(r, false);
  return r;
}

uint32_t TXiTableAffListe_::GetPere(uint32_t ANumero) {
  if (!FChampParent) return 0;
  const void* c = GetContenu(ANumero);
  return c ? FChampParent->GetCardinal(c) : 0;
}

bool TXiTableAffListe_::EstArborescente() { return FInterfaceur->GetArborescent() == 1; }

void TXiTableAffListe_::SetArborescente(bool AValeur) {
  // The mode changes first because both following steps read it: the visibility test to know
  // whether parents count, and GetChampTri to choose the sort field to update.
  FInterfaceur->SetArborescent(AValeur ? 1 : 0);
  RecalculerVisibilite();
  if (TRef<IChampTri> LTri = GetChampTri()) LTri->MettreAJour();
}
