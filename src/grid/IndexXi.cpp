/*
 * Keeps the articles of a TCustomXi in order for queries by rank, number and key. One index
 * follows the article numbers and computes ranks from the base and the free numbers; the other
 * holds numbers in a B-tree sorted by comparing records. There, non-unique additions wait in a
 * pending set that Rattraper merges before a query reads the tree, while unique ones are checked
 * and placed at once. The Avant and Apres notifications work in pairs and pass modes, ranks and
 * tree versions through fields. Kept 32-bit images of a single integer sort field spare record
 * reads during descents.
 */
#include "IndexXi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "base/MergeSort.h"
#include "base/OptionsLibrairies.h"
#include "base/Utilitaires.h"
#include "serialization/DefautsTypes.h"
#include "serialization/InfosChamps.h"
#include "serialization/TypeInfo.h"

namespace {

inline constexpr char16_t SChampFiltreInvalide[] =
    u"Erreur lors de la création de l'index : champ booléen \"%s\" inexistant";

using TFonctionMode = TypeModeIndexation (*)(const void*);

bool VerificationDemandee() { return OptionsLibrairies().xi.verifindexes; }

// Sorts by the high 32 bits and keeps the order of equal ones (three passes of 11 bits, a pass
// skipped where every value has the same digit): values given ascending by their low 32 bits come
// out ascending whole.
void TrierParPoidsFort(std::vector<uint64_t>& AValeurs) {
  // An empty vector counts as sorted, so front() below has a value to read.
  if (std::is_sorted(AValeurs.begin(), AValeurs.end())) return;
  std::vector<uint64_t> LAutre(AValeurs.size());
  // The shifts are 32, 43 and 54, which leaves 10 bits for the last pass.
  for (int32_t LDecalage = 32; LDecalage < 64; LDecalage += 11) {
    std::array<uint32_t, 2048> LPlaces{};
    for (uint64_t v : AValeurs) ++LPlaces[(v >> LDecalage) & 2047];
    if (LPlaces[(AValeurs.front() >> LDecalage) & 2047] == AValeurs.size()) continue;
    uint32_t LSomme = 0;
    // Turns the counts into start places: counts 3, 0, 2 become 0, 3, 3. Scattering the values in
    // their present order then keeps equal digits in that order, on which the later passes depend.
    for (uint32_t& p : LPlaces) LSomme += std::exchange(p, LSomme);
    for (uint64_t v : AValeurs) LAutre[LPlaces[(v >> LDecalage) & 2047]++] = v;
    AValeurs.swap(LAutre);
  }
}

}  // namespace

// --- TIndexXi

TIndexXi::~TIndexXi() = default;

String TIndexXi::ToString() const {
  String r = ClassName();
  if (FObjetComparateur) r += u" " + FObjetComparateur->ToString();
  return r;
}

// --- TIndexCreation_

uint32_t TIndexCreation_::NumeroDeRang(int32_t ARang, int32_t ANombre) const {
  // Ranks count from 1; 0 stands for no article, and the walks rely on it to stop past the last
  // rank.
  if (ARang <= 0 || ARang > ANombre) return 0;
  const uint32_t b = FXi->GetBase();
  const BTreeSet& f = FXi->GetNumerosLibres();
  const int32_t k = f.GetCount();
  const uint32_t r = uint32_t(ARang);
  if (k == 0) return b + r;
  if (r >= f.FindNThElement(k)) return b + r + uint32_t(k);
  // The r-th position that is not free is r plus the number of free positions
  // f[i] (0-based i) with f[i] - i <= r; that count is searched by halves.
  int32_t lo = 0, hi = k;
  // With positions 2 and 5 free and r = 3: 5 - 1 = 4 is above 3, 2 - 0 = 2 is not, so lo ends at 1
  // and the article is at position 4 (the live ones being 1, 3, 4).
  while (lo < hi) {
    int32_t m = (lo + hi) >> 1;
    if (f.FindNThElement(m + 1) - uint32_t(m) <= r)
      lo = m + 1;
    else
      hi = m;
  }
  return b + r + uint32_t(lo);
}

uint32_t TIndexCreation_::GetNumero(int32_t ARang) { return NumeroDeRang(ARang, FXi->GetNombreArticles()); }

int32_t TIndexCreation_::GetRang(uint32_t ANumero) {
  if (!FXi->ArticleExiste(ANumero)) return 0;
  const uint32_t p = ANumero - FXi->GetBase();
  const BTreeSet& f = FXi->GetNumerosLibres();
  if (f.GetCount() == 0) return int32_t(p);
  // The inverse of NumeroDeRang: the place p would take among the free positions, less 1, is how
  // many of them lie below it. With 2 and 5 free, p = 4 has place 2, hence rank 4 - 1 = 3.
  return int32_t(p) - (f.OrdinalPosition(f.FindNodeRef(p)) - 1);
}

std::vector<uint32_t> TIndexCreation_::GetNumeros() { return FXi->GetNumerosArticles(); }

int32_t TIndexCreation_::GetNombre() { return FXi->GetNombreArticles(); }

void TIndexCreation_::PremierParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) {
  // The rank alone carries this walk; the position and the version get neutral values, and
  // SuivantParcours ignores them.
  ARang = 1;
  APosition = LeafNodeRef();
  AVersion = -1;
  ANumero = GetNumero(1);
}

void TIndexCreation_::SuivantParcours(int32_t& ARang, LeafNodeRef&, int64_t&, uint32_t& ANumero) {
  ++ARang;
  ANumero = GetNumero(ARang);
}

// --- Mode procedures

TProcModeIndex_ ProcModeIndexStd(bool AUnique) {
  // Stores the plain function pointer, which the TIndexComparaison_ constructor recognises with
  // target. The same function wrapped in a lambda would count as a variable mode and lose the
  // shortcuts.
  return TProcModeIndex_(AUnique ? &TAuxDeclIndex::DeclIndexUnique : &TAuxDeclIndex::DeclIndexNonUnique);
}

// Chooses how an article's mode is obtained: a constant one without a field name, otherwise one
// read from a boolean field, where the value that does not select the article gives modeNonIndexe.
// A leading '!' swaps the two modes. An unknown or non-boolean field throws.
void TCustomXi::PreparerModeIndex(const String& ANomChamp, bool AUnique, TProcModeIndex_& AProcMode,
                                  std::unique_ptr<TFiltreChampBool>& AFiltre) const {
  AFiltre.reset();
  if (ANomChamp.empty()) {
    AProcMode = ProcModeIndexStd(AUnique);
    return;
  }
  const TypeModeIndexation LIndexe = AUnique ? modeUnique : modeNonUnique;
  String LNom = ANomChamp;
  const bool LInverse = LNom.front() == u'!';
  if (LInverse) LNom.erase(0, 1);
  TInfoChamp* c = GetInfosChamps()->GetInfoChamp(LNom);
  if (!c || c->FTypeInfo != &TI_Boolean) throw EExceptionErreurCreationIndex(SChampFiltreInvalide, LNom);
  AFiltre = LInverse ? std::make_unique<TFiltreChampBool>(c->FOffset, LIndexe, modeNonIndexe)
                     : std::make_unique<TFiltreChampBool>(c->FOffset, modeNonIndexe, LIndexe);
  // The procedure holds a raw pointer to the filter, so AFiltre must live as long as AProcMode.
  // Moving the unique_ptr is fine, since the filter keeps its address.
  AProcMode = [f = AFiltre.get()](const void* AContenu) { return f->Filtrer(AContenu); };
}

TParametresIndex::TParametresIndex() = default;
TParametresIndex::TParametresIndex(TParametresIndex&&) noexcept = default;
TParametresIndex::~TParametresIndex() = default;

TParametresIndex PreparerIndexChamps(TCustomXi* AXi, const std::vector<String>& AChamps, bool AUnique,
                                     const String& AChampFiltre) {
  TParametresIndex p;
  p.ObjetComparateur =
      std::make_unique<TComparateurChamps>(TComparateurChamps::CreerDepuisChamps(AChamps, AXi->GetInfosChamps()));
  p.Champs = p.ObjetComparateur->GetChamps();
  // The lambda points at the comparator object on the heap, not at p: returning or moving the
  // parameters leaves the pointer valid as long as ObjetComparateur travels with it.
  p.Comparateur = [c = p.ObjetComparateur.get()](const void* a, const void* b, int32_t ANiveau) {
    return c->ComparerArticles(a, b, ANiveau);
  };
  // States that Comparateur does just what ObjetComparateur describes. The constructor takes its
  // integer key shortcuts on this flag alone, so a comparator of another kind must leave it false.
  p.ComparateurDesChamps = true;
  AXi->PreparerModeIndex(AChampFiltre, AUnique, p.ProcMode, p.ObjetMode);
  return p;
}

// --- TIndexComparaison_

// The sorted tree: article numbers in the index order, with a change counter.
class TIndexComparaison_::TListeTrieeParNumeros : public BTreeSet {
 public:
  // The tree calls back into the index to compare, so the index must keep its address while the
  // tree lives.
  explicit TListeTrieeParNumeros(const TIndexComparaison_* AIndex)
      : BTreeSet(32, [AIndex](uint32_t a, uint32_t b) { return AIndex->ComparerOrdre(a, b); }) {}
  int64_t FVersion = 0;

 protected:
  // The version dates the positions and ranks kept outside the tree: the rank cache, the
  // enumerations, and the places noted between two notifications. They are used directly while it
  // is unchanged.
  void AvantModification() override { ++FVersion; }
};

// A key searched in the tree.
struct TIndexComparaison_::TCle {
  // The search functions capture nothing and receive this record as a const void*, so whatever
  // they compare with must be in it.
  const TIndexComparaison_* Index;
  const void* Contenu;
  uint32_t Numero;
  int32_t Niveau;
  TypeModeIndexation Mode;
  uint32_t Indice = 0;                        // the key's number in the kept numbers' order
  BTreeSet::TypeChercheur Complet = nullptr;  // the comparison through the records
};

TIndexComparaison_::TIndexComparaison_(TCustomXi* AXi, TParametresIndex&& AParametres)
    : TIndexXi(AXi),
      FChampsTri(std::move(AParametres.Champs)),
      FProcModeIndex(std::move(AParametres.ProcMode)),
      FObjetMode(std::move(AParametres.ObjetMode)) {
  FObjetComparateur = std::move(AParametres.ObjetComparateur);
  FComparateurContenu = std::move(AParametres.Comparateur);
  if (!FProcModeIndex && !FObjetMode) FProcModeIndex = ProcModeIndexStd(false);
  // A standard procedure gives one mode for every article, so it is asked once, without a record.
  // Later code then skips the mode tests that would read records.
  if (const TFonctionMode* f = FProcModeIndex.target<TFonctionMode>()) {
    if (*f == &TAuxDeclIndex::DeclIndexUnique || *f == &TAuxDeclIndex::DeclIndexNonUnique) {
      FModeStandard = true;
      FModeConstant = (*f)(nullptr);
    }
  }
  // Only a foreign procedure makes the mode part of the sort order. With a filter from
  // PreparerModeIndex the indexed articles share one mode, so it cannot separate them.
  FModeVariable = !FModeStandard && !FObjetMode;
  const TComparateurChamps::TEntree* e =
      AParametres.ComparateurDesChamps && FObjetComparateur ? FObjetComparateur->EntreeUnique() : nullptr;
  // The key rebuild sorts raw unsigned bits, so it needs a single TI_Cardinal field compared by
  // the default comparator; any other comparator could order the same bits differently.
  if (e && e->Champ && e->Champ->FTypeInfo == &TI_Cardinal && e->Comparateur &&
      e->Comparateur.Get() == ComparateurParDefaut(&TI_Cardinal, 4).Get()) {
    FOffsetCle = e->Offset;
    FCleDescendante = e->Descendant;
  }
  if (e && e->Champ && (e->Champ->FTypeInfo == &TI_Cardinal || e->Champ->FTypeInfo == &TI_Integer) && e->Comparateur &&
      e->Comparateur.Get() == ComparateurParDefaut(e->Champ->FTypeInfo, 4).Get()) {
    FOffsetIndice = e->Offset;
    // XORed with the field's bits, this mask gives unsigned numbers in index order. For an
    // ascending signed field, -1 (0xFFFFFFFF) becomes 0x7FFFFFFF and 0 becomes 0x80000000, so -1
    // comes first; a descending field has all the bits inverted as well.
    FMasqueIndice = (e->Champ->FTypeInfo == &TI_Integer ? 0x80000000u : 0u) ^ (e->Descendant ? 0xFFFFFFFFu : 0u);
  }
  FArbre = std::make_unique<TListeTrieeParNumeros>(this);
  FEnAttente = std::make_unique<BTreeSet>(32);
}

TIndexComparaison_::~TIndexComparaison_() = default;

TIndexComparaison_* TIndexComparaison_::CreateChamps(TCustomXi* AXi, const TComparateurChamps& AComparateur,
                                                     TProcModeIndex_ AProcMode,
                                                     std::unique_ptr<TFiltreChampBool> AObjetMode) {
  TParametresIndex p;
  p.ObjetComparateur = std::make_unique<TComparateurChamps>(AComparateur);
  p.Champs = p.ObjetComparateur->GetChamps();
  p.Comparateur = [c = p.ObjetComparateur.get()](const void* a, const void* b, int32_t ANiveau) {
    return c->ComparerArticles(a, b, ANiveau);
  };
  p.ComparateurDesChamps = true;
  p.ProcMode = std::move(AProcMode);
  p.ObjetMode = std::move(AObjetMode);
  return AXi->CreerHook<TIndexComparaison_>(std::move(p));
}

TIndexComparaison_* TIndexComparaison_::CreateComparateur(TCustomXi* AXi, std::vector<TInfoChamp*> AChampsTri,
                                                          TComparateurContenu_ AComparateur, TProcModeIndex_ AProcMode,
                                                          std::unique_ptr<TFiltreChampBool> AObjetMode) {
  TParametresIndex p;
  p.Champs = std::move(AChampsTri);
  p.Comparateur = std::move(AComparateur);
  p.ProcMode = std::move(AProcMode);
  p.ObjetMode = std::move(AObjetMode);
  return AXi->CreerHook<TIndexComparaison_>(std::move(p));
}

void TIndexComparaison_::SurEnregistrement() {
  TIndexXi::SurEnregistrement();
  // Every live article goes through the pending set, as if just added.
  for (uint32_t n : FXi->Numeros()) {
    FEnAttente->Add(n);
    NoterIndice(n);
  }
  Rattraper();
}

int32_t TIndexComparaison_::NombreEnAttente() const noexcept { return FEnAttente->GetCount(); }
int64_t TIndexComparaison_::Version() const noexcept { return FArbre->FVersion; }

const void* TIndexComparaison_::Contenu(uint32_t ANumero) const noexcept {
  const void* c = FXi->GetContenu(ANumero);
  // A number without a record is compared as the empty article, so the comparators get a record to
  // read even then.
  return c ? c : ContenuArticle(FXi->GetArticleVide());
}

// A total order: key, then mode when it varies, then number. It gives 0 only for the same number,
// so each article has one possible place. ChercherPlace repeats these criteria in its own search
// and must change along with them.
int32_t TIndexComparaison_::ComparerOrdre(uint32_t A, uint32_t B) const {
  if (A == B) return 0;
  const void* a = Contenu(A);
  const void* b = Contenu(B);
  if (FComparateurContenu)
    if (int32_t c = FComparateurContenu(a, b, 0)) return c;
  if (FModeVariable) {
    TypeModeIndexation ma = Mode(a), mb = Mode(b);
    if (ma != mb) return int32_t(ma) - int32_t(mb);  // unique before non-unique
  }
  return A < B ? -1 : 1;
}

void TIndexComparaison_::NoterIndice(uint32_t ANumero, const void* AContenu) const {
  if (FOffsetIndice < 0 || !AContenu) return;
  // The slots count from the base, so a new base makes every kept number belong to another
  // article; all are dropped.
  if (FBaseIndices != FXi->GetBase()) {
    FIndices.clear();
    FBaseIndices = FXi->GetBase();
  }
  // At or below the base the unsigned subtraction would wrap to a huge slot.
  if (ANumero <= FBaseIndices) return;
  const size_t p = ANumero - FBaseIndices - 1;
  // Grows by at least half, so that articles added one by one do not resize each time: noting slot
  // 1000 when 1000 are held gives 1500.
  if (p >= FIndices.size()) FIndices.resize(std::max(p + 1, FIndices.size() + FIndices.size() / 2));
  FIndices[p] = IndiceDe(AContenu);
}

void TIndexComparaison_::NoterIndice(uint32_t ANumero) const {
  if (FOffsetIndice >= 0) NoterIndice(ANumero, FXi->GetContenu(ANumero));
}

namespace {
// The entry before a position (0 at the first).
uint32_t ValeurPrecedente(const LeafNodeRef& ARef) noexcept {
  if (!ARef.Noeud) return 0;
  if (ARef.Index > 0) return ARef.Noeud->Cles()[ARef.Index - 1];
  // At the first place of a leaf, the entry before is the last one of the preceding leaf.
  const BTreeNode* p = ARef.Noeud->Precedent;
  return p && p->NbCles > 0 ? p->Cles()[p->NbCles - 1] : 0;
}
}  // namespace

// The record of an entry, its kept number brought up to date on the way (it is read anyway).
const void* TIndexComparaison_::ContenuLu(uint32_t ANumero) const {
  const void* c = Contenu(ANumero);
  if (FOffsetIndice >= 0) NoterIndice(ANumero, c);
  return c;
}

LeafNodeRef TIndexComparaison_::Chercher(TCle& ACle, BTreeSet::TypeChercheur AComplet) const {
  ACle.Complet = AComplet;
  // Without kept numbers each step of the descent reads a record.
  if (FOffsetIndice < 0 || !FComparateurContenu) return FArbre->FindRef(AComplet, &ACle);
  // By the kept numbers (where they differ from the key's, the comparator would answer as they do); the
  // records compared only where they are equal.
  ACle.Indice = IndiceDe(ACle.Contenu);
  LeafNodeRef r = FArbre->FindRef(
      [](const void* ACtx, uint32_t v) -> int32_t {
        const TCle& k = *static_cast<const TCle*>(ACtx);
        uint32_t LIndice;
        // The sign tells where the entry lies relative to the key: -1 when it sorts before.
        // Different kept numbers settle it without touching the record.
        if (k.Index->IndiceConnu(v, LIndice) && LIndice != k.Indice) return LIndice < k.Indice ? -1 : 1;
        return k.Complet(ACtx, v);
      },
      &ACle);
  // After a rollback the kept numbers may be older than the records, so the descent may have gone
  // astray. The doubt lasts until a rebuild or SurVidage, and each search checks its result
  // meanwhile.
  if (!FIndicesDouteux) return r;
  // The place holds when the records agree: its entry does not sort before the key, the one before it does.
  const uint32_t v = BTreeSet::ValeurPosition(r), LAvant = ValeurPrecedente(r);
  const int32_t LEntree = v != 0 ? AComplet(&ACle, v) : 1;
  // The entry found sorts before the key, or the one before it does not: the place is wrong, and a
  // descent that compares the records replaces it.
  if (LEntree < 0 || (LAvant != 0 && AComplet(&ACle, LAvant) >= 0)) return FArbre->FindRef(AComplet, &ACle);
  // The descent may have decided on an old number, so the match is taken from the records.
  r.Trouve = LEntree == 0;
  return r;
}

LeafNodeRef TIndexComparaison_::ChercherPlace(const void* AContenu, uint32_t ANumero) const {
  // The caller supplies the content, so the place of an article can be found from its old record
  // or from one not stored yet. The number breaks ties, so the result is found only for that very
  // article.
  TCle LCle{this, AContenu, ANumero, 0, FModeVariable ? Mode(AContenu) : FModeConstant};
  return Chercher(LCle, [](const void* ACtx, uint32_t v) -> int32_t {
    const TCle& k = *static_cast<const TCle*>(ACtx);
    const TIndexComparaison_* x = k.Index;
    const void* c = x->ContenuLu(v);
    if (x->FComparateurContenu)
      if (int32_t r = x->FComparateurContenu(c, k.Contenu, 0)) return r;
    if (x->FModeVariable) {
      TypeModeIndexation m = x->Mode(c);
      if (m != k.Mode) return int32_t(m) - int32_t(k.Mode);
    }
    return v < k.Numero ? -1 : v > k.Numero ? 1 : 0;
  });
}

LeafNodeRef TIndexComparaison_::ChercherBorne(const void* ACle, int32_t ANiveau) const {
  // The number and the mode stay out of the comparison: all the entries equal to the key at this
  // level answer 0, and callers walk forward from the first of them. Without a comparator every
  // entry matches and the walk starts at the head of the tree.
  TCle LCle{this, ACle, 0, ANiveau, modeNonIndexe};
  auto LChercheur = [](const void* ACtx, uint32_t v) -> int32_t {
    const TCle& k = *static_cast<const TCle*>(ACtx);
    const TIndexComparaison_* x = k.Index;
    return x->FComparateurContenu ? x->FComparateurContenu(x->ContenuLu(v), k.Contenu, k.Niveau) : 0;
  };
  LeafNodeRef r = Chercher(LCle, LChercheur);
  // A comparator whose shorter levels are not prefixes of the full order may leave smaller entries here.
  for (uint32_t v; (v = BTreeSet::ValeurPosition(r)) != 0 && LChercheur(&LCle, v) < 0;) BTreeSet::PositionSuivante(r);
  return r;
}

// The first unique-mode entry whose key equals the record's (found), else the
// place of a unique-mode record of that key.
LeafNodeRef TIndexComparaison_::ChercherUnique(const void* AContenu) const {
  TCle LCle{this, AContenu, 0, 0, modeUnique};
  return Chercher(LCle, [](const void* ACtx, uint32_t v) -> int32_t {
    const TCle& k = *static_cast<const TCle*>(ACtx);
    const TIndexComparaison_* x = k.Index;
    const void* c = x->ContenuLu(v);
    if (x->FComparateurContenu)
      if (int32_t r = x->FComparateurContenu(c, k.Contenu, 0)) return r;
    // Unique entries sort before non-unique ones of the same key. Answering 1 for the latter makes
    // the search stop between the two groups, where a new unique entry belongs.
    return x->Mode(c) == modeUnique ? 0 : 1;
  });
}

void TIndexComparaison_::InsererParRecherche(uint32_t ANumero) {
  LeafNodeRef r = ChercherPlace(Contenu(ANumero), ANumero);
  // An article already at its place is left alone, so a repeated insertion makes no duplicate.
  if (!r.Trouve) FArbre->InsererPosition(ANumero, r);
}

// The slow way out when the tree changed under a modification: a walk over the entries.
void TIndexComparaison_::RetirerDeLArbre(uint32_t ANumero) {
  // The record already holds its new content, so a search by key would look in the wrong place;
  // the number is the one thing left to recognise the entry by.
  int32_t LRang = 1;
  for (LeafNodeRef p = FArbre->FindNThElementNodeRef(1); BTreeSet::ValeurPosition(p) != 0;
       BTreeSet::PositionSuivante(p), ++LRang)
    if (BTreeSet::ValeurPosition(p) == ANumero) {
      FArbre->SupprimerPosition(FArbre->FindNThElementNodeRef(LRang));
      return;
    }
}

// Merges the pending articles into the tree. Everything that reads ranks, positions or counts
// calls it first; it may change the tree, so a position taken before the call must be checked
// against the version.
void TIndexComparaison_::Rattraper() {
  const bool LVerifier = VerificationDemandee();
  if (LVerifier) Verifier();
  const int32_t n = FEnAttente->GetCount();
  if (n == 1) {
    uint32_t v = FEnAttente->FindNThElement(1);
    FEnAttente->Clear();
    // The article may have been deleted or changed since it was put in the set, so its existence
    // and mode are tested now. A standard mode always indexes, which saves reading the record.
    if (FXi->ArticleExiste(v) && (FModeStandard || Mode(Contenu(v)) != modeNonIndexe)) InsererParRecherche(v);
  } else if (n > 1) {
    std::vector<uint32_t> LNumeros = FEnAttente->GetItems();
    FEnAttente->Clear();
    size_t k = 0;
    for (uint32_t v : LNumeros)
      if (FXi->ArticleExiste(v) && (FModeStandard || Mode(Contenu(v)) != modeNonIndexe)) LNumeros[k++] = v;
    // The kept numbers were packed at the front while reading; k does not pass the element being
    // read, so none is overwritten before its turn.
    LNumeros.resize(k);
    TMergeSort<uint32_t>::Sort(LNumeros, [this](uint32_t a, uint32_t b) { return ComparerOrdre(a, b); });
    // Into an empty tree, or once a place was found at the very end, the rest is appended.
    bool LALaFin = FArbre->GetCount() == 0;
    for (uint32_t v : LNumeros) {
      if (LALaFin) {
        FArbre->InsererPosition(v, FArbre->FindLastRefForInsert());
        continue;
      }
      LeafNodeRef r = ChercherPlace(Contenu(v), v);
      if (r.Trouve) continue;
      // The batch is sorted, so whatever follows an article that goes to the end also goes after
      // it and needs no search.
      LALaFin = r.Index >= r.Noeud->NbCles;
      FArbre->InsererPosition(v, r);
    }
  }
  if (LVerifier && n > 0) Verifier();
}

void TIndexComparaison_::Reconstruire(std::span<const uint32_t> ADabord) {
  // The integer keys carry no mode, so this way is closed when the mode takes part in the order.
  if (FOffsetCle >= 0 && !FModeVariable) {
    ReconstruireParCles();
    return;
  }
  const std::vector<uint32_t> LTous = FXi->GetNumerosArticles();
  const uint32_t LBase = FXi->GetBase();
  // One flag per position up to the last live number, which relies on the list being ascending:
  // with base 100 and last number 105 there are 5 flags, and article 103 uses flag 2.
  std::vector<uint8_t> LVus(LTous.empty() ? 0 : size_t(LTous.back() - LBase), 0);
  std::vector<uint32_t> LNumeros;
  LNumeros.reserve(LTous.size());
  auto Prendre = [&](uint32_t n) {
    const size_t p = size_t(n - LBase - 1);
    // ADabord may repeat numbers of LTous or hold some outside the range; each article is taken
    // once. The test on LBase comes first because p has wrapped for such a number.
    if (n <= LBase || p >= LVus.size() || LVus[p]) return;
    LVus[p] = 1;
    const void* c = FXi->GetContenu(n);
    NoterIndice(n, c);
    if (c && Indexable(c)) LNumeros.push_back(n);
  };
  for (uint32_t n : ADabord) Prendre(n);
  for (uint32_t n : LTous) Prendre(n);
  FIndicesDouteux = false;  // every live record read
  TMergeSort<uint32_t>::Sort(LNumeros, [this](uint32_t a, uint32_t b) { return ComparerOrdre(a, b); });
  // The live articles have all been examined, pending ones included, so the set is emptied;
  // otherwise they would be searched for again at the next catch-up.
  FEnAttente->Clear();
  FArbre->Clear();
  for (uint32_t v : LNumeros) FArbre->InsererPosition(v, FArbre->FindLastRefForInsert());
  if (VerificationDemandee()) Verifier();
}

// Each record read once, in the order of the numbers: its key above its number, sorted as integers.
void TIndexComparaison_::ReconstruireParCles() {
  std::vector<uint64_t> LCles;
  LCles.reserve(size_t(FXi->GetNombreArticles()));
  for (uint32_t n : FXi->GetNumerosArticles()) {
    const void* c = FXi->GetContenu(n);
    NoterIndice(n, c);
    if (!c || !Indexable(c)) continue;
    uint32_t LCle;
    std::memcpy(&LCle, static_cast<const uint8_t*>(c) + FOffsetCle, 4);
    // Key 7 of article 12 gives 0x000000070000000C, or 0xFFFFFFF80000000C when descending. The
    // numbers are pushed in ascending order, as TrierParPoidsFort requires, so equal keys end up
    // by number as in ComparerOrdre.
    LCles.push_back(uint64_t(FCleDescendante ? ~LCle : LCle) << 32 | n);
  }
  FIndicesDouteux = false;  // every live record read
  if (!LCles.empty()) TrierParPoidsFort(LCles);
  FEnAttente->Clear();
  FArbre->Clear();
  // The cast keeps the low 32 bits, the article number.
  for (uint64_t v : LCles) FArbre->InsererPosition(uint32_t(v), FArbre->FindLastRefForInsert());
  if (VerificationDemandee()) Verifier();
}

// Tells whether a change of this field can move an article or alter its mode. In doubt it answers
// true: a needless move costs time, a missed one would leave the tree out of order.
bool TIndexComparaison_::LitChamp(const TInfoChamp* AChamp) const {
  if (FModeVariable) return true;  // a mode procedure may read anything
  auto Recouvre = [AChamp](int32_t AOffset, int32_t ATaille) {
    // Two half-open ranges overlap when each starts before the other ends: 4 bytes at 8 and 1 byte
    // at 10 do, as 10 < 12 and 8 < 11. A size of 0 counts as 1.
    return AOffset < AChamp->FOffset + std::max(AChamp->FSize, 1) && AChamp->FOffset < AOffset + std::max(ATaille, 1);
  };
  if (FObjetMode && Recouvre(FObjetMode->FOffset, 1)) return true;
  // Without a comparator the order comes from the numbers, which no field changes.
  if (!FComparateurContenu) return false;
  if (FChampsTri.empty()) return true;  // a comparator of its own: the fields it reads are unknown
  for (const TInfoChamp* c : FChampsTri)
    if (!c || c == AChamp || Recouvre(c->FOffset, c->FSize)) return true;
  return false;
}

// A batch goes back into the index without a search for duplicates, so it is accepted when the
// field does not matter or when no possible mode is unique. A foreign procedure could answer
// unique, so it is refused.
bool TIndexComparaison_::PrendModificationEnLot(const TInfoChamp* AChamp) const {
  if (!LitChamp(AChamp)) return true;
  if (FModeStandard) return FModeConstant != modeUnique;
  return FObjetMode && FObjetMode->FModes[0] != modeUnique && FObjetMode->FModes[1] != modeUnique;
}

void TIndexComparaison_::AvantModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros) {
  FReconstruireApresLot = false;
  if (!LitChamp(AChamp)) return;
  // Past a sixteenth of the entries, one sort of everything costs less than as many moves.
  const size_t LEntrees = size_t(FArbre->GetCount()) + size_t(FEnAttente->GetCount());
  // With 16000 entries, 1000 changed articles lead to a rebuild and 999 to separate moves. On a
  // rebuild the tree stays as it is, out of order while the records change, until
  // ApresModificationEnLot.
  if (ANumeros.size() * 16 >= LEntrees) {
    FReconstruireApresLot = true;
    return;
  }
  // Out of the tree while the records still give their places; back through the pending set.
  SurSuppression(ANumeros);
}

void TIndexComparaison_::ApresModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros) {
  if (!LitChamp(AChamp)) return;
  // The kept numbers must follow the new contents before any search compares with them.
  for (uint32_t n : ANumeros) NoterIndice(n);
  if (FReconstruireApresLot) {
    FReconstruireApresLot = false;
    Reconstruire(ANumeros);
    return;
  }
  for (uint32_t n : ANumeros)
    if (const void* c = FXi->GetContenu(n); c && Indexable(c)) FEnAttente->Add(n);
}

// --- Notifications

bool TIndexComparaison_::AvantAjout(uint32_t ANumero, const void* AContenu) {
  // The mode is kept for ApresAjout. A false result refuses the addition because a unique entry
  // has the same key.
  FModeEnAttente = Mode(AContenu);
  if (FModeEnAttente != modeUnique) return true;
  // Catching up before the search keeps a later merge from outdating the place found.
  Rattraper();
  LeafNodeRef r = ChercherUnique(AContenu);
  if (r.Trouve) return false;
  // The place is kept with its number and tree version so that ApresAjout can insert without a
  // second descent.
  FIndicePosition = r;
  FIndiceNumero = ANumero;
  FIndiceVersion = FArbre->FVersion;
  return true;
}

void TIndexComparaison_::ApresAjout(uint32_t ANumero) {
  NoterIndice(ANumero);
  switch (FModeEnAttente) {
    case modeUnique:
      // The position points into the tree's nodes, so it is good only for the same article and an
      // unchanged tree.
      if (ANumero == FIndiceNumero && FIndiceVersion == FArbre->FVersion)
        FArbre->InsererPosition(ANumero, FIndicePosition);
      else
        InsererParRecherche(ANumero);
      FIndiceNumero = 0;
      if (VerificationDemandee()) Verifier();
      break;
    case modeNonUnique:
      // Non-unique articles need no check, so their sorting is put off: many additions in a row
      // cost one sorted merge at the next query.
      FEnAttente->Add(ANumero);
      break;
    case modeNonIndexe:
      break;
  }
}

bool TIndexComparaison_::AvantModification(uint32_t ANumero, const void* AContenuActuel, const void* ANouveauContenu) {
  // FEtatAncien tells ApresModification where the article was: 0 nothing to do, 1 in the pending
  // set, 2 not in the index, 3 in the tree at FAncienRang.
  FEtatAncien = 0;
  FModeEnAttente = Mode(ANouveauContenu);
  const TypeModeIndexation LAncienMode = Mode(AContenuActuel);
  // Same mode and same key: the place does not change, and state 0 makes ApresModification stop
  // early. A unique article that keeps its key also leaves here, so it is not taken for its own
  // duplicate.
  if (FModeEnAttente == LAncienMode && (LAncienMode == modeNonIndexe || !FComparateurContenu ||
                                        FComparateurContenu(AContenuActuel, ANouveauContenu, 0) == 0))
    return true;
  if (LAncienMode == modeNonIndexe) {
    FEtatAncien = 2;
  } else if (LAncienMode == modeNonUnique && FEnAttente->Contains(ANumero)) {
    FEtatAncien = 1;
  } else {
    // The old place has to be found now, while the stored record still agrees with the tree.
    LeafNodeRef r = ChercherPlace(AContenuActuel, ANumero);
    FEtatAncien = r.Trouve ? 3 : 2;
    if (r.Trouve) FAncienRang = FArbre->OrdinalPosition(r);
  }
  FVersionModification = FArbre->FVersion;
  if (FModeEnAttente != modeUnique) return true;
  LeafNodeRef r = ChercherUnique(ANouveauContenu);
  if (r.Trouve) {
    // The modification is refused, so the state must not make ApresModification move the entry.
    FEtatAncien = 0;
    return false;
  }
  // This rank is counted with the old entry still in the tree; ApresModification corrects it when
  // that entry is removed first.
  FNouveauRang = FArbre->OrdinalPosition(r);
  FApresDernier = r.Index >= r.Noeud->NbCles;
  return true;
}

void TIndexComparaison_::ApresModification(uint32_t ANumero) {
  NoterIndice(ANumero);
  const uint8_t LEtat = FEtatAncien;
  FEtatAncien = 0;
  if (LEtat == 0) return;
  // Another query may have caught up between the two notifications: ranks are
  // then searched again rather than trusted.
  const bool LRangsFiables = FVersionModification == FArbre->FVersion;
  if (LEtat == 1) {
    // A pending article may simply stay there: its record is read at the catch-up, with the new
    // content.
    if (FModeEnAttente == modeNonUnique) return;
    FEnAttente->Remove(ANumero);
  } else if (LEtat == 3) {
    // The version shows that the tree is the same, and the number at the old rank confirms the
    // entry before it is removed.
    if (LRangsFiables && FArbre->FindNThElement(FAncienRang) == ANumero) {
      if (FModeEnAttente == modeUnique) {
        int32_t LNouveau = FNouveauRang;
        // Removing an entry shifts the later ones down by one: from rank 3 towards rank 8, the
        // insertion is made at 7.
        if (FAncienRang < LNouveau) --LNouveau;
        FArbre->SupprimerPosition(FArbre->FindNThElementNodeRef(FAncienRang));
        FArbre->InsererPosition(ANumero, FArbre->FindNThRefForInsert(LNouveau));
        if (VerificationDemandee()) Verifier();
        return;
      }
      FArbre->SupprimerPosition(FArbre->FindNThElementNodeRef(FAncienRang));
    } else {
      // The old rank no longer holds, and neither does the new one, hence the walk and then a
      // fresh search.
      RetirerDeLArbre(ANumero);
      if (FModeEnAttente == modeUnique) {
        InsererParRecherche(ANumero);
        if (VerificationDemandee()) Verifier();
        return;
      }
    }
  }
  switch (FModeEnAttente) {
    case modeUnique:
      // Here nothing has been removed from the tree, so the rank noted before the change needs no
      // correction.
      if (LRangsFiables)
        FArbre->InsererPosition(ANumero, FArbre->FindNThRefForInsert(FNouveauRang));
      else
        InsererParRecherche(ANumero);
      if (VerificationDemandee()) Verifier();
      break;
    case modeNonUnique:
      FEnAttente->Add(ANumero);
      break;
    case modeNonIndexe:
      break;
  }
}

// Must run while the records still hold the content they were sorted by, since the tree entry is
// found through it. AvantModificationEnLot uses it for that reason before the fields change.
void TIndexComparaison_::SurSuppression(std::span<const uint32_t> ANumeros) {
  for (uint32_t n : ANumeros) {
    // A pending article is not in the tree yet, so taking it out of the set is enough.
    if (FEnAttente->Remove(n)) continue;
    const void* c = FXi->GetContenu(n);
    if (!c || (!FModeStandard && Mode(c) == modeNonIndexe)) continue;
    LeafNodeRef r = ChercherPlace(c, n);
    if (r.Trouve) FArbre->SupprimerPosition(r);
  }
}

void TIndexComparaison_::SurVidage() {
  FEnAttente->Clear();
  FArbre->Clear();
  FIndices.clear();
  FIndicesDouteux = false;
}

TEtatHook TIndexComparaison_::DebutTransaction() {
  FArbre->InitTrans();
  FEnAttente->InitTrans();
  return nullptr;
}

void TIndexComparaison_::ValiderTransaction(TEtatHook) {
  FArbre->Commit();
  FEnAttente->Commit();
}

void TIndexComparaison_::AnnulerTransaction(TEtatHook) {
  // The set and the tree go back together: a catch-up during the transaction moved articles from
  // one to the other, and undoing one alone would lose or repeat them.
  FEnAttente->Rollback();
  FArbre->Rollback();
  FIndicesDouteux = FOffsetIndice >= 0;  // the records went back, the kept numbers did not
}

// Alters the first text field of the key until no entry has that key. Each try adds to the text of
// the one before, and after five the method gives up with the last text left in the record.
// Without a text field it returns false and changes nothing.
bool TIndexComparaison_::RendreCleUnique(void* AContenu) {
  for (TInfoChamp* c : FChampsTri) {
    if (!c || c->FTypeKind != tkUString) continue;
    String& LTexte = *reinterpret_cast<String*>(static_cast<uint8_t*>(AContenu) + c->FOffset);
    for (int i = 0; i < 5; ++i) {
      LTexte = AjouterSuffixeDoublon(LTexte);
      if (ChercherPremier(AContenu, 0) == 0) return true;
    }
    return false;
  }
  return false;
}

// --- Queries

uint32_t TIndexComparaison_::ChercherPremier(const void* ACle, int32_t ANiveau) {
  Rattraper();
  LeafNodeRef r = ChercherBorne(ACle, ANiveau);
  uint32_t v = BTreeSet::ValeurPosition(r);
  // The bound is the first entry not before the key, which may lie beyond it, so equality is
  // tested here.
  if (v == 0 || (FComparateurContenu && FComparateurContenu(Contenu(v), ACle, ANiveau) != 0)) return 0;
  return v;
}

std::vector<uint32_t> TIndexComparaison_::ChercherTous(const void* ACle, int32_t ANiveau) {
  Rattraper();
  std::vector<uint32_t> r;
  // Entries equal to the key at this level follow one another, so the first different one ends the
  // walk.
  for (LeafNodeRef p = ChercherBorne(ACle, ANiveau);; BTreeSet::PositionSuivante(p)) {
    uint32_t v = BTreeSet::ValeurPosition(p);
    if (v == 0 || (FComparateurContenu && FComparateurContenu(Contenu(v), ACle, ANiveau) != 0)) break;
    r.push_back(v);
  }
  return r;
}

int32_t TIndexComparaison_::Compter(const void* ACle, int32_t ANiveau) {
  return int32_t(ChercherTous(ACle, ANiveau).size());
}

// Sorts the given numbers by their records without the tree, so no catch-up is needed. Missing and
// non-indexed articles are dropped.
std::vector<uint32_t> TIndexComparaison_::TrierSelonIndex(std::span<const uint32_t> ANumeros, bool ASansDoublons) {
  std::vector<uint32_t> r;
  r.reserve(ANumeros.size());
  for (uint32_t n : ANumeros)
    if (const void* c = FXi->GetContenu(n); c && (FModeStandard || Mode(c) != modeNonIndexe)) r.push_back(n);
  TMergeSort<uint32_t>::Sort(r, [this](uint32_t a, uint32_t b) { return ComparerOrdre(a, b); });
  // Removes repeated article numbers, which the total order has made neighbours; different
  // articles with equal keys stay.
  if (ASansDoublons) r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

uint32_t TIndexComparaison_::GetNumero(int32_t ARang) {
  Rattraper();
  if (ARang <= 0 || ARang > FArbre->GetCount()) return 0;
  // The rank cache serves the same rank and the next one (rows read in order) without a descent.
  if (FCacheNumero != 0 && FCacheVersion == FArbre->FVersion) {
    if (ARang == FCacheRang) return FCacheNumero;
    if (ARang == FCacheRang + 1) {
      // The test on the count above guarantees that a next entry exists, so the cached number does
      // not become 0 here.
      BTreeSet::PositionSuivante(FCachePosition);
      FCacheNumero = BTreeSet::ValeurPosition(FCachePosition);
      FCacheRang = ARang;
      return FCacheNumero;
    }
  }
  FCachePosition = FArbre->FindNThElementNodeRef(ARang);
  FCacheNumero = BTreeSet::ValeurPosition(FCachePosition);
  FCacheVersion = FArbre->FVersion;
  FCacheRang = ARang;
  return FCacheNumero;
}

int32_t TIndexComparaison_::GetRang(uint32_t ANumero) {
  Rattraper();
  if (FCacheNumero != 0 && FCacheVersion == FArbre->FVersion) {
    if (ANumero == FCacheNumero) return FCacheRang;
    // The step is made on a copy, so the cache stays whole if the next entry is not the one asked
    // for.
    LeafNodeRef LSuivante = FCachePosition;
    BTreeSet::PositionSuivante(LSuivante);
    // Past the last entry the value is 0, so without the first test a request for number 0 would
    // match the end.
    if (ANumero != 0 && BTreeSet::ValeurPosition(LSuivante) == ANumero) {
      FCachePosition = LSuivante;
      FCacheNumero = ANumero;
      return ++FCacheRang;
    }
  }
  if (const void* c = FXi->GetContenu(ANumero)) {
    LeafNodeRef r = ChercherPlace(c, ANumero);
    if (r.Trouve) {
      FCachePosition = r;
      FCacheNumero = ANumero;
      FCacheVersion = FArbre->FVersion;
      FCacheRang = FArbre->OrdinalPosition(r);
      return FCacheRang;
    }
  }
  // The article is not in the index; the cache is emptied, with 0 as its mark.
  FCacheNumero = 0;
  FCacheVersion = -1;
  return 0;
}

std::vector<uint32_t> TIndexComparaison_::GetNumeros() {
  Rattraper();
  return FArbre->GetItems();
}

int32_t TIndexComparaison_::GetNombre() {
  Rattraper();
  return FArbre->GetCount();
}

// --- Enumeration

void TIndexComparaison_::PremierParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) {
  ARang = 1;
  ANumero = 0;
  // Catching up before the position and the version are read keeps them valid at the first step.
  Rattraper();
  if (FArbre->GetCount() == 0) return;
  APosition = FArbre->FindNThElementNodeRef(1);
  AVersion = FArbre->FVersion;
  ANumero = BTreeSet::ValeurPosition(APosition);
}

void TIndexComparaison_::PremierParcoursDepuisCle(const void* ACle, int32_t ANiveau, int32_t& ARang,
                                                  LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) {
  ANumero = ChercherPremier(ACle, ANiveau);
  ARang = 0;
  if (ANumero == 0) return;
  // ChercherPremier has already caught up and checked the match, so this second descent lands on
  // the same entry and supplies its position.
  APosition = ChercherBorne(ACle, ANiveau);
  AVersion = FArbre->FVersion;
  ARang = FArbre->OrdinalPosition(APosition);
}

void TIndexComparaison_::SuivantParcours(int32_t& ARang, LeafNodeRef& APosition, int64_t& AVersion, uint32_t& ANumero) {
  // The catch-up may change the tree between two steps, which the version test below then notices.
  Rattraper();
  ++ARang;
  if (ARang > FArbre->GetCount()) {
    ANumero = 0;
    return;
  }
  if (AVersion != FArbre->FVersion) {
    // The tree changed: find the previous article again.
    APosition = FArbre->FindNThElementNodeRef(ARang - 1);
    AVersion = FArbre->FVersion;
    if (BTreeSet::ValeurPosition(APosition) != ANumero) {
      // If two articles came in before the one at rank 5, ARang is 6 but the article is now at 7,
      // and the walk goes on from 8. One moved towards the end takes the walk with it.
      int32_t r = GetRang(ANumero);
      if (r == 0 || r < ARang - 1) {
        ANumero = 0;  // it left the index or moved towards the start
        return;
      }
      APosition = FArbre->FindNThElementNodeRef(r);
      ARang = r + 1;
    }
  }
  BTreeSet::PositionSuivante(APosition);
  ANumero = BTreeSet::ValeurPosition(APosition);
}

void TEnumerateurXi::Init(TIndexXi* AIndex) {
  FIndex = AIndex;
  FXi = AIndex->GetXi();
  FEtat = 0;
  FArticle = nullptr;
  AIndex->PremierParcours(FRang, FPosition, FVersion, FNumero);
}

// The key fixes just the starting point: the walk then runs to the end of the index, past the
// entries equal to the key.
void TEnumerateurXi::InitDepuisCle(TIndexComparaison_* AIndex, const void* ACle, int32_t ANiveau) {
  FIndex = AIndex;
  FXi = AIndex->GetXi();
  FEtat = 0;
  FArticle = nullptr;
  AIndex->PremierParcoursDepuisCle(ACle, ANiveau, FRang, FPosition, FVersion, FNumero);
}

bool TEnumerateurXi::MoveNext() {
  // State 0 means that the first number is known but its article not yet read, 1 that the walk is
  // under way, 2 that it is over; once over, later calls keep returning false.
  switch (FEtat) {
    case 0:
      if (FXi && FXi->ArticleExiste(FNumero)) {
        FEtat = 1;
        FArticle = FXi->GetArticle(FNumero, 2);
        return true;
      }
      break;
    case 1:
      FIndex->SuivantParcours(FRang, FPosition, FVersion, FNumero);
      if (FNumero != 0) {
        FArticle = FXi->GetArticle(FNumero, 2);
        return true;
      }
      break;
    default:
      return false;
  }
  FEtat = 2;
  FNumero = 0;
  FArticle = nullptr;
  return false;
}

// --- Verification

void TIndexComparaison_::Verifier() {
  // Compares each entry with the next one, which is enough for a transitive order. It reads the
  // records themselves rather than the kept numbers, so it also reveals a place chosen from an
  // outdated one.
  if (FArbre->GetCount() < 2) return;
  LeafNodeRef p = FArbre->FindNThElementNodeRef(1);
  uint32_t a = BTreeSet::ValeurPosition(p);
  for (BTreeSet::PositionSuivante(p); uint32_t b = BTreeSet::ValeurPosition(p); BTreeSet::PositionSuivante(p)) {
    const void* ra = Contenu(a);
    const void* rb = Contenu(b);
    const int32_t c = FComparateurContenu ? FComparateurContenu(ra, rb, 0) : 0;
    if (c > 0) throw Exception(ChargerRessource(SErreurTri));
    // Equal keys are held to the finer rules: unique before non-unique, at most one unique entry,
    // and non-unique ones by ascending number.
    if (c == 0) {
      const TypeModeIndexation ma = Mode(ra), mb = Mode(rb);
      if (int32_t(ma) > int32_t(mb)) throw Exception(ChargerRessource(SErreurTriModeIndexation));
      if (ma == mb && ma == modeUnique) throw Exception(ChargerRessource(SErreurTriDoublon));
      if (ma == modeNonUnique && mb == modeNonUnique && a >= b) throw Exception(ChargerRessource(SErreurTriNumeros));
    }
    a = b;
  }
}
