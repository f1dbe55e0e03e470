/*
 * Keeps a sorted set of 32-bit keys in a tree whose elements all sit in linked leaves; inner keys
 * are separators, each equal to the smallest element of the subtree on its right. Searches yield a
 * leaf position, and InsererInterne and SupprimerInterne change the tree there, then repair
 * element counts, separators and node sizes up to the root. The counts turn positions into
 * ordinals and back, and the journal records ordinals so that Rollback can undo operations. A
 * modification moves keys, so positions found earlier no longer hold.
 */
#include "BTreeSet.h"

#include <cstring>

#include "ErreursConteneurs.h"

static_assert(sizeof(BTreeNode) == 40);

namespace {

// How many of the n sorted keys are below v: a binary search whose steps
// select the half instead of branching on it (a conditional move), so the
// processor never mispredicts and the fixed number of steps runs ahead.
int32_t CompterInferieurs(const uint32_t* k, int32_t n, uint32_t v) noexcept {
  if (n == 0) return 0;
  const uint32_t* b = k;
  // The answer lies within [b - k, b - k + n].
  while (n > 1) {
    // Keys {3, 7, 9} and v = 8: half 1 moves b to 7 and leaves n = 2; 9 is not below 8, so n = 1;
    // the result is 1 + 1 = 2.
    int32_t LMoitie = n >> 1;
    b = b[LMoitie] < v ? b + LMoitie : b;
    n -= LMoitie;
  }
  return int32_t(b - k) + (*b < v);
}

// Asks for every cache line of a node's header and keys at once, before the
// search reads them one after the other (each read would otherwise wait for
// its own line).
void PrechargerCles(const BTreeNode* ANoeud, int32_t AMaxCles) noexcept {
  const char* p = reinterpret_cast<const char*>(ANoeud);
  const char* LFin = reinterpret_cast<const char*>(ANoeud->Cles() + AMaxCles);
  for (; p < LFin; p += 64) __builtin_prefetch(p);
  __builtin_prefetch(LFin - 1);
}

}  // namespace

// Block allocator of zero-filled nodes of one size.
class BTreeSet::TAllocNodes : public TAllocateurParBloc {
 public:
  explicit TAllocNodes(int32_t ATaille) : TAllocateurParBloc(ATaille, 16) {}
  BTreeNode* AllouerNoeud() {
    void* p = Allouer();
    // New nodes rely on the zeros: no keys, parent, siblings or children until set.
    std::memset(p, 0, size_t(FTailleBloc));
    return static_cast<BTreeNode*>(p);
  }
};

// Takes ownership of the whole tree. FullBackup tells Clear that this level already has its
// backup.
void TJournalRollbackTree::AddClearRestore(int32_t ACount, BTreeNode* ARacine) {
  TypeOpRollback* op = NouvelleOperation(orSauvegarde);
  op->Data.Sauvegarde.Nb = ACount;
  op->Data.Sauvegarde.Contenu = ARacine;
  FTransactionCourante->FullBackup = op;
  ++FNbBackups;
}

// A node has room for 2 * FDegre keys, one above the maximum, because insertion overfills first
// and splits afterwards. A leaf takes a 40-byte header plus 8 * FDegre bytes of keys; an inner
// node adds 8 * (2 * FDegre + 1) for its children. Degree 2 thus gives 1 to 3 keys, 56-byte leaves
// and 96-byte inner nodes.
BTreeSet::BTreeSet(int32_t ADegre, TypeComparaison AComparaison)
    : FDegre(ADegre < 2 ? 2 : ADegre),
      FMaxCles(2 * FDegre - 1),
      FMinCles(FDegre - 1),
      FComparaison(std::move(AComparaison)),
      FAllocInternes(new TAllocNodes(24 * FDegre + 48)),
      FAllocFeuilles(new TAllocNodes(8 * FDegre + 40)) {
  FRacine = NouvelleFeuille();
}

BTreeSet::~BTreeSet() {
  // Must precede the allocators, to which the saved nodes return.
  delete FJournal;  // releases saved trees through LibererArbre
  delete FAllocInternes;
  delete FAllocFeuilles;
}

BTreeNode* BTreeSet::NouvelleFeuille() { return FAllocFeuilles->AllouerNoeud(); }

BTreeNode* BTreeSet::NouveauNoeudInterne() {
  BTreeNode* n = FAllocInternes->AllouerNoeud();
  n->Enfants = reinterpret_cast<BTreeNode**>(n->Cles() + 2 * FDegre);
  return n;
}

void BTreeSet::LibererNoeud(BTreeNode* ANoeud) noexcept {
  if (ANoeud->EstFeuille())
    FAllocFeuilles->Liberer(ANoeud);
  else
    FAllocInternes->Liberer(ANoeud);
}

void BTreeSet::LibererArbre(BTreeNode* ARacine) noexcept {
  if (!ARacine) return;
  if (!ARacine->EstFeuille())
    for (int32_t i = 0; i <= ARacine->NbCles; ++i) LibererArbre(ARacine->Enfants[i]);
  LibererNoeud(ARacine);
}

// Returns the place of AVal or, when absent, the number of keys below it, which is also the child
// to descend into. A match on a separator means the child to its right, index + 1.
int32_t BTreeSet::ChercherDansNoeud(const BTreeNode* ANoeud, uint32_t AVal, bool& ATrouve) const {
  const uint32_t* k = ANoeud->Cles();
  int32_t lo = 0, hi = ANoeud->NbCles - 1;
  ATrouve = false;
  if (!FComparaison) {
    // The keys are sorted and distinct: the number below the value is its place.
    int32_t i = CompterInferieurs(k, ANoeud->NbCles, AVal);
    ATrouve = i < ANoeud->NbCles && k[i] == AVal;
    return i;
  }
  while (lo <= hi) {
    int32_t m = (lo + hi) >> 1;
    int32_t c = FComparaison(k[m], AVal);
    if (c < 0)
      lo = m + 1;
    else if (c > 0)
      hi = m - 1;
    else
      return ATrouve = true, m;
  }
  return lo;
}

bool BTreeSet::Contains(uint32_t AVal) const {
  const BTreeNode* n = FRacine;
  for (;;) {
    bool LTrouve;
    int32_t i = ChercherDansNoeud(n, AVal, LTrouve);
    if (LTrouve) return true;
    if (n->EstFeuille()) return false;
    n = n->Enfants[i];
    PrechargerCles(n, FMaxCles);
  }
}

LeafNodeRef BTreeSet::FindNodeRef(uint32_t ASearchVal) const {
  BTreeNode* n = FRacine;
  for (;;) {
    bool LTrouve;
    int32_t i = ChercherDansNoeud(n, ASearchVal, LTrouve);
    if (n->EstFeuille()) return {n, i, LTrouve};
    if (LTrouve) {
      // Met in an inner node: the element is the first of the child right of that key.
      n = n->Enfants[i + 1];
      while (!n->EstFeuille()) n = n->Enfants[0];
      return {n, 0, true};
    }
    n = n->Enfants[i];
    PrechargerCles(n, FMaxCles);
  }
}

int32_t BTreeSet::IndiceEnfant(const BTreeNode* AParent, const BTreeNode* AEnfant) noexcept {
  int32_t i = 0;
  while (AParent->Enfants[i] != AEnfant) ++i;
  return i;
}

// The separator that refers to the leaf's smallest element follows it.
void BTreeSet::MettreAJourMinimum(BTreeNode* AFeuille) {
  // An emptied leaf has no minimum to give; Reequilibrer corrects the separator once the leaf has
  // borrowed or merged.
  if (AFeuille->NbCles == 0) return;
  uint32_t v = AFeuille->Cles()[0];
  // Climbs past each node that is a first child. If the leaf is child 0 of a node that is child 2
  // of the root, key 1 of the root changes; on the left edge of the tree no separator refers to
  // the leaf.
  for (BTreeNode* n = AFeuille; n->Parent; n = n->Parent) {
    int32_t j = IndiceEnfant(n->Parent, n);
    if (j > 0) {
      n->Parent->Cles()[j - 1] = v;
      return;
    }
  }
}

bool BTreeSet::Add(uint32_t AVal) {
  LeafNodeRef r = FindNodeRef(AVal);
  if (r.Trouve) return false;
  AvantModification();
  // The position's ordinal before the insertion is the new element's rank after it: index 2 with 5
  // elements in the leaves to the left gives 8. The signed cast keeps all 32 bits, and Rollback
  // casts back.
  if (FJournal) FJournal->EnregistrerOperation(orInsere, OrdinalPosition(r), int32_t(AVal));
  InsererInterne(AVal, r);
  return true;
}

void BTreeSet::InsererInterne(uint32_t AVal, const LeafNodeRef& ARef) {
  BTreeNode* f = ARef.Noeud;
  uint32_t* k = f->Cles();
  std::memmove(k + ARef.Index + 1, k + ARef.Index, size_t(f->NbCles - ARef.Index) * sizeof(uint32_t));
  k[ARef.Index] = AVal;
  ++f->NbCles;
  for (BTreeNode* n = f; n; n = n->Parent) ++n->NbElements;
  if (ARef.Index == 0) MettreAJourMinimum(f);
  // A split gives the parent one more key, so the parent is checked next. It is read before the
  // split: a split root gets a fresh parent with a single key, which needs no check.
  for (BTreeNode* n = f; n && n->NbCles > FMaxCles;) {
    BTreeNode* p = n->Parent;
    Scinder(n);
    n = p;
  }
}

void BTreeSet::InsererSeparateur(BTreeNode* AParent, int32_t AIndiceGauche, uint32_t ACle, BTreeNode* ADroit) {
  uint32_t* k = AParent->Cles();
  std::memmove(k + AIndiceGauche + 1, k + AIndiceGauche, size_t(AParent->NbCles - AIndiceGauche) * sizeof(uint32_t));
  k[AIndiceGauche] = ACle;
  BTreeNode** e = AParent->Enfants;
  std::memmove(e + AIndiceGauche + 2, e + AIndiceGauche + 1,
               size_t(AParent->NbCles - AIndiceGauche) * sizeof(BTreeNode*));
  e[AIndiceGauche + 1] = ADroit;
  ++AParent->NbCles;
  ADroit->Parent = AParent;
}

// Called with exactly 2 * FDegre keys. With degree 2, leaf {1, 2, 3, 4} becomes {1, 2} and {3, 4},
// and 3 is copied up as separator. An inner node keeps 2 keys and 3 children, moves its third key
// up and gives 1 key and 2 children to the new node.
void BTreeSet::Scinder(BTreeNode* n) {
  const int32_t D = FDegre;
  BTreeNode* LNouveau;
  uint32_t LSeparateur;
  if (n->EstFeuille()) {
    LNouveau = NouvelleFeuille();
    std::memcpy(LNouveau->Cles(), n->Cles() + D, size_t(D) * sizeof(uint32_t));
    LNouveau->NbCles = LNouveau->NbElements = D;
    n->NbCles = n->NbElements = D;
    LSeparateur = LNouveau->Cles()[0];
  } else {
    LNouveau = NouveauNoeudInterne();
    LSeparateur = n->Cles()[D];
    std::memcpy(LNouveau->Cles(), n->Cles() + D + 1, size_t(D - 1) * sizeof(uint32_t));
    std::memcpy(LNouveau->Enfants, n->Enfants + D + 1, size_t(D) * sizeof(BTreeNode*));
    LNouveau->NbCles = D - 1;
    int32_t LSomme = 0;
    for (int32_t i = 0; i < D; ++i) {
      LNouveau->Enfants[i]->Parent = LNouveau;
      LSomme += LNouveau->Enfants[i]->NbElements;
    }
    LNouveau->NbElements = LSomme;
    n->NbElements -= LSomme;
    n->NbCles = D;
  }
  LNouveau->Precedent = n;
  LNouveau->Suivant = n->Suivant;
  if (n->Suivant) n->Suivant->Precedent = LNouveau;
  n->Suivant = LNouveau;
  BTreeNode* p = n->Parent;
  if (!p) {
    p = NouveauNoeudInterne();
    p->Enfants[0] = n;
    p->NbElements = n->NbElements + LNouveau->NbElements;
    n->Parent = p;
    FRacine = p;
    InsererSeparateur(p, 0, LSeparateur, LNouveau);
    return;
  }
  InsererSeparateur(p, IndiceEnfant(p, n), LSeparateur, LNouveau);
}

// Neither order nor duplicates are checked here, so ARef must come from a search on the unchanged
// tree.
void BTreeSet::InsererPosition(uint32_t AVal, const LeafNodeRef& ARef) {
  AvantModification();
  if (FJournal) FJournal->EnregistrerOperation(orInsere, OrdinalPosition(ARef), int32_t(AVal));
  InsererInterne(AVal, ARef);
}

void BTreeSet::SupprimerPosition(const LeafNodeRef& ARef) {
  AvantModification();
  if (FJournal)
    FJournal->EnregistrerOperation(orSupprime, OrdinalPosition(ARef), int32_t(ARef.Noeud->Cles()[ARef.Index]));
  SupprimerInterne(ARef);
}

LeafNodeRef BTreeSet::FindRef(TypeChercheur AChercheur, const void* AContexte) const {
  BTreeNode* n = FRacine;
  for (;;) {
    // The number of keys sorting before the key: the child to descend into, or the leaf index.
    const uint32_t* k = n->Cles();
    int32_t lo = 0, hi = n->NbCles;
    while (lo < hi) {
      int32_t m = (lo + hi) >> 1;
      if (AChercheur(AContexte, k[m]) < 0)
        lo = m + 1;
      else
        hi = m;
    }
    if (!n->EstFeuille()) {
      n = n->Enfants[lo];
      continue;
    }
    // An equal separator sends the descent to its left. With leaves {1, 2} and {3, 4}, seeking 3
    // ends past 2 in the first leaf, and the answer is index 0 of the next. Inserting there keeps
    // the tree valid too, because InsererInterne refreshes the separator.
    if (lo == n->NbCles && n->Suivant) {
      n = n->Suivant;
      lo = 0;
    }
    return {n, lo, lo < n->NbCles && AChercheur(AContexte, n->Cles()[lo]) == 0};
  }
}

bool BTreeSet::Remove(uint32_t AVal) {
  LeafNodeRef r = FindNodeRef(AVal);
  if (!r.Trouve) return false;
  AvantModification();
  if (FJournal) FJournal->EnregistrerOperation(orSupprime, OrdinalPosition(r), int32_t(AVal));
  SupprimerInterne(r);
  return true;
}

void BTreeSet::SupprimerInterne(const LeafNodeRef& ARef) {
  BTreeNode* f = ARef.Noeud;
  uint32_t* k = f->Cles();
  std::memmove(k + ARef.Index, k + ARef.Index + 1, size_t(f->NbCles - ARef.Index - 1) * sizeof(uint32_t));
  --f->NbCles;
  for (BTreeNode* n = f; n; n = n->Parent) --n->NbElements;
  if (ARef.Index == 0) MettreAJourMinimum(f);
  Reequilibrer(f);
  // A merge can take the root's last key; its single child then becomes the root and the tree
  // loses a level.
  if (!FRacine->EstFeuille() && FRacine->NbCles == 0) {
    BTreeNode* LAncienne = FRacine;
    FRacine = LAncienne->Enfants[0];
    FRacine->Parent = nullptr;
    LibererNoeud(LAncienne);
  }
}

// Borrowing leaves the parent's key count alone and ends the repair; a merge takes a key from the
// parent, which may then be short itself. The root has no minimum. A merged node fits: at most 2 *
// FDegre - 3 keys in a leaf, one more in an inner node.
void BTreeSet::Reequilibrer(BTreeNode* n) {
  while (n->Parent && n->NbCles < FMinCles) {
    BTreeNode* p = n->Parent;
    int32_t j = IndiceEnfant(p, n);
    BTreeNode* g = j > 0 ? p->Enfants[j - 1] : nullptr;
    BTreeNode* d = j < p->NbCles ? p->Enfants[j + 1] : nullptr;
    uint32_t* kn = n->Cles();
    if (g && g->NbCles > FMinCles) {
      // Borrow the left sibling's last element (or last child, through the separator).
      std::memmove(kn + 1, kn, size_t(n->NbCles) * sizeof(uint32_t));
      if (n->EstFeuille()) {
        kn[0] = g->Cles()[g->NbCles - 1];
        --g->NbCles;
        --g->NbElements;
        ++n->NbCles;
        ++n->NbElements;
        p->Cles()[j - 1] = kn[0];
      } else {
        // The keys rotate through the parent: the separator comes down in front of n's keys and
        // the left sibling's last key replaces it, since the moved child's elements lie between
        // the two.
        BTreeNode* c = g->Enfants[g->NbCles];
        kn[0] = p->Cles()[j - 1];
        std::memmove(n->Enfants + 1, n->Enfants, size_t(n->NbCles + 1) * sizeof(BTreeNode*));
        n->Enfants[0] = c;
        c->Parent = n;
        p->Cles()[j - 1] = g->Cles()[g->NbCles - 1];
        --g->NbCles;
        ++n->NbCles;
        g->NbElements -= c->NbElements;
        n->NbElements += c->NbElements;
      }
      return;
    }
    if (d && d->NbCles > FMinCles) {
      // Borrow the right sibling's first element (or first child).
      uint32_t* kd = d->Cles();
      if (n->EstFeuille()) {
        kn[n->NbCles] = kd[0];
        std::memmove(kd, kd + 1, size_t(d->NbCles - 1) * sizeof(uint32_t));
        --d->NbCles;
        --d->NbElements;
        ++n->NbCles;
        ++n->NbElements;
        p->Cles()[j] = kd[0];
        if (n->NbCles == 1) MettreAJourMinimum(n);  // it was empty: its smallest element is new
      } else {
        BTreeNode* c = d->Enfants[0];
        kn[n->NbCles] = p->Cles()[j];
        n->Enfants[n->NbCles + 1] = c;
        c->Parent = n;
        // kd[0] has to be read before the shift overwrites it.
        p->Cles()[j] = kd[0];
        std::memmove(kd, kd + 1, size_t(d->NbCles - 1) * sizeof(uint32_t));
        std::memmove(d->Enfants, d->Enfants + 1, size_t(d->NbCles) * sizeof(BTreeNode*));
        --d->NbCles;
        ++n->NbCles;
        d->NbElements -= c->NbElements;
        n->NbElements += c->NbElements;
      }
      return;
    }
    // Merge: the right one of the pair goes into the left one.
    BTreeNode* LGauche = g ? g : n;
    BTreeNode* LDroit = g ? n : d;
    int32_t LIndiceSep = g ? j - 1 : j;
    // Noted before the counts change: an emptied left leaf takes its minimum from the right one,
    // and a separator above may still hold the removed value.
    bool LGaucheVide = LGauche->NbCles == 0;
    uint32_t* kg = LGauche->Cles();
    if (LGauche->EstFeuille()) {
      std::memcpy(kg + LGauche->NbCles, LDroit->Cles(), size_t(LDroit->NbCles) * sizeof(uint32_t));
      LGauche->NbCles += LDroit->NbCles;
    } else {
      // Between inner nodes the separator comes down as the boundary between both sets of
      // children; between leaves it is dropped, as the leaves already hold the elements.
      kg[LGauche->NbCles] = p->Cles()[LIndiceSep];
      std::memcpy(kg + LGauche->NbCles + 1, LDroit->Cles(), size_t(LDroit->NbCles) * sizeof(uint32_t));
      std::memcpy(LGauche->Enfants + LGauche->NbCles + 1, LDroit->Enfants,
                  size_t(LDroit->NbCles + 1) * sizeof(BTreeNode*));
      for (int32_t i = 0; i <= LDroit->NbCles; ++i) LDroit->Enfants[i]->Parent = LGauche;
      LGauche->NbCles += LDroit->NbCles + 1;
    }
    LGauche->NbElements += LDroit->NbElements;
    LGauche->Suivant = LDroit->Suivant;
    if (LDroit->Suivant) LDroit->Suivant->Precedent = LGauche;
    // The separator and the right child leave the parent.
    uint32_t* kp = p->Cles();
    std::memmove(kp + LIndiceSep, kp + LIndiceSep + 1, size_t(p->NbCles - LIndiceSep - 1) * sizeof(uint32_t));
    std::memmove(p->Enfants + LIndiceSep + 1, p->Enfants + LIndiceSep + 2,
                 size_t(p->NbCles - LIndiceSep - 1) * sizeof(BTreeNode*));
    --p->NbCles;
    LibererNoeud(LDroit);
    if (LGaucheVide && LGauche->EstFeuille()) MettreAJourMinimum(LGauche);
    n = p;
  }
}

void BTreeSet::Clear() {
  AvantModification();
  if (FJournal && !FJournal->FTransactionCourante->FullBackup) {
    FJournal->AddClearRestore(GetCount(), FRacine);  // the tree is kept as the level's backup
  } else if (FJournal) {
    // The level's backup still has its nodes in the same allocators, so this tree goes node by
    // node; emptying the allocators whole is for the case without a journal.
    LibererArbre(FRacine);
  } else {
    FAllocInternes->Clear();
    FAllocFeuilles->Clear();
  }
  FRacine = NouvelleFeuille();
}

LeafNodeRef BTreeSet::PremiereFeuille() const noexcept {
  BTreeNode* n = FRacine;
  while (!n->EstFeuille()) n = n->Enfants[0];
  return {n, 0, false};
}

std::vector<uint32_t> BTreeSet::GetItems() const {
  std::vector<uint32_t> r;
  r.reserve(size_t(GetCount()));
  for (BTreeNode* f = PremiereFeuille().Noeud; f; f = f->Suivant) r.insert(r.end(), f->Cles(), f->Cles() + f->NbCles);
  return r;
}

// N counts from 1. N = GetCount() + 1 gives the slot just after the last element, where Rollback
// reinserts a removed last element.
LeafNodeRef BTreeSet::FindNThElementNodeRef(int32_t N) const {
  int32_t LCount = GetCount();
  if (N < 1) return {PremiereFeuille().Noeud, -1, false};
  if (N > LCount) {
    BTreeNode* n = FRacine;
    while (!n->EstFeuille()) n = n->Enfants[n->NbCles];
    return {n, n->NbCles + N - LCount - 1, false};
  }
  BTreeNode* n = FRacine;
  while (!n->EstFeuille()) {
    int32_t i = 0;
    while (N > n->Enfants[i]->NbElements) N -= n->Enfants[i++]->NbElements;
    n = n->Enfants[i];
  }
  return {n, N - 1, true};
}

uint32_t BTreeSet::FindNThElement(int32_t N) const {
  if (N <= 0 || N > GetCount()) return 0;
  LeafNodeRef r = FindNThElementNodeRef(N);
  return r.Noeud->Cles()[r.Index];
}

uint32_t BTreeSet::ValeurPosition(const LeafNodeRef& ARef) noexcept {
  if (!ARef.Noeud || ARef.Index < 0 || ARef.Index >= ARef.Noeud->NbCles) return 0;
  return ARef.Noeud->Cles()[ARef.Index];
}

void BTreeSet::PositionSuivante(LeafNodeRef& ARef) noexcept {
  if (!ARef.Noeud || ARef.Index < 0) return;
  if (++ARef.Index < ARef.Noeud->NbCles) return;
  if (ARef.Noeud->Suivant) {
    ARef.Noeud = ARef.Noeud->Suivant;
    ARef.Index = 0;
  } else {
    // -1 marks the end; further calls then return at once.
    ARef.Index = -1;
  }
}

// Inverse of FindNThElementNodeRef: adds the element counts of the siblings to the left at each
// level.
int32_t BTreeSet::OrdinalPosition(const LeafNodeRef& ARef) const noexcept {
  int32_t r = ARef.Index + 1;
  for (const BTreeNode* n = ARef.Noeud; n->Parent; n = n->Parent) {
    const BTreeNode* p = n->Parent;
    for (int32_t i = 0; p->Enfants[i] != n; ++i) r += p->Enfants[i]->NbElements;
  }
  return r;
}

void BTreeSet::InitTrans() {
  if (!FJournal) {
    FJournal = new TJournalRollbackTree(16);
    FJournal->FBackupMemFree = [this](TypeOpRollback& AOp) {
      LibererArbre(static_cast<BTreeNode*>(AOp.Data.Sauvegarde.Contenu));
    };
  }
  FJournal->InitNewTrans();
}

void BTreeSet::Commit() {
  if (!FJournal || FJournal->FNbTrans == 0) ErreurAucuneTransaction();
  if (FJournal->FNbTrans == 1) {
    delete FJournal;
    FJournal = nullptr;
    return;
  }
  FJournal->ValiderNiveau();
}

void BTreeSet::Rollback() {
  if (!FJournal || FJournal->FNbTrans == 0) ErreurAucuneTransaction();
  AvantModification();
  TJournalRollbackTree* j = FJournal;
  // Stays null if this was the outermost level; put back below otherwise.
  FJournal = nullptr;
  j->AbandonnerOperationsApresSauvegarde();
  // The walk goes from the newest operation back to the last one before this level. The order
  // matters because an ordinal holds for the tree as it was just after its operation: insert at 3,
  // then at 1, and the first element is fourth until the second is undone.
  TypeOpRollback* LArret = j->FTransactionCourante->PrevOp;
  for (TypeOpRollback* op = j->FOp; op != LArret;) {
    TypeOpRollback* LPrec = op->Precedente;
    int32_t LOrdinal = op->Data.Valeurs.V1;
    switch (op->Genre) {
      case orInsere:
        SupprimerInterne(FindNThElementNodeRef(LOrdinal));
        break;
      case orSupprime:
        // By its ordinal: the records behind a comparison may have changed since.
        InsererInterne(uint32_t(op->Data.Valeurs.V2), FindNThElementNodeRef(LOrdinal));
        break;
      case orSauvegarde:
        // The tree built since the clear is dropped and the saved one becomes live, so its record
        // must no longer free it.
        LibererArbre(FRacine);
        FRacine = static_cast<BTreeNode*>(op->Data.Sauvegarde.Contenu);
        j->SauvegardeReprise(op);
        break;
      default:
        break;
    }
    j->ReleaseOp(op);
    op = LPrec;
  }
  if (j->FNbTrans == 1) {
    delete j;
    return;
  }
  j->FOp = LArret;
  j->LibererTransactionCourante();
  FJournal = j;
}
