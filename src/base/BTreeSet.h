// BTreeSet: a set of unsigned 32-bit values (typically record numbers) in a
// B+-tree whose nodes count the elements below them.
//
// Every element lives in a leaf; an inner node with k keys has k + 1 children
// and its i-th key is the smallest element of its (i+1)-th child. Nodes of one
// level are chained (previous, next) across the whole level. Besides
// membership, insertion and removal in O(log n), the counts give the n-th
// element and the ordinal of a position, which sorted grids use to map a row
// number to a record and back. Nodes come from two block allocators. The set
// takes part in nested transactions through a rollback journal. One thread.
//
//   BTreeSet S(32);                       // 31 to 63 keys per node
//   S.Add(42);
//   S.FindNThElement(1);                  // 42
//   S.InitTrans(); S.Add(7); S.Rollback(); // back to {42}
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "JournalRollback.h"

struct BTreeNode {
  BTreeNode** Enfants;  // nil for a leaf
  int32_t NbElements;   // elements of the subtree (a leaf: its key count)
  int32_t NbCles;
  BTreeNode* Parent;
  BTreeNode* Precedent;  // siblings chain across the level
  BTreeNode* Suivant;
  // The keys follow the header; an inner node's child references follow the keys.
  uint32_t* Cles() noexcept { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Cles() const noexcept { return reinterpret_cast<const uint32_t*>(this + 1); }
  bool EstFeuille() const noexcept { return Enfants == nullptr; }
};

// A position in the set: a leaf, an index in it, and whether the searched value was found.
struct LeafNodeRef {
  BTreeNode* Noeud = nullptr;
  int32_t Index = -1;
  bool Trouve = false;
};

// The journal of a tree: its full backup is the whole tree (count and root).
class TJournalRollbackTree : public TJournalRollback {
 public:
  using TJournalRollback::TJournalRollback;
  void AddClearRestore(int32_t ACount, BTreeNode* ARacine);
};

class BTreeSet {
 public:
  // Negative when the first value sorts first, 0 when equal, positive otherwise.
  using TypeComparaison = std::function<int32_t(uint32_t, uint32_t)>;

  // Degree D: nodes other than the root hold D - 1 to 2D - 1 keys (D >= 2).
  explicit BTreeSet(int32_t ADegre, TypeComparaison AComparaison = nullptr);
  virtual ~BTreeSet();
  BTreeSet(const BTreeSet&) = delete;
  BTreeSet& operator=(const BTreeSet&) = delete;

  int32_t GetCount() const noexcept { return FRacine->NbElements; }
  bool Contains(uint32_t AVal) const;
  bool Add(uint32_t AVal);
  bool Remove(uint32_t AVal);
  void Clear();
  std::vector<uint32_t> GetItems() const;
  // 1-based; 0 when N <= 0 or N > the count.
  uint32_t FindNThElement(int32_t N) const;
  LeafNodeRef FindNodeRef(uint32_t ASearchVal) const;
  LeafNodeRef FindNThElementNodeRef(int32_t N) const;

  // Searches by a key that need not be a stored value (a record compared with the
  // records of the stored numbers): AChercheur(AContexte, v) is negative when the
  // stored value v sorts before the key, 0 when it matches, positive after. Answers
  // the first position whose value does not sort before the key (Trouve when it
  // matches); past the last value, the last leaf's end.
  using TypeChercheur = int32_t (*)(const void* AContexte, uint32_t AValeurStockee);
  LeafNodeRef FindRef(TypeChercheur AChercheur, const void* AContexte) const;
  // The position where an insertion makes the value the N-th (N is brought into 1 to the count + 1).
  LeafNodeRef FindNThRefForInsert(int32_t N) const {
    return FindNThElementNodeRef(N < 1 ? 1 : N > GetCount() + 1 ? GetCount() + 1 : N);
  }
  // The position after the last value.
  LeafNodeRef FindLastRefForInsert() const { return FindNThElementNodeRef(GetCount() + 1); }
  // Insertion and removal at a known position; the caller keeps the set's order.
  void InsererPosition(uint32_t AVal, const LeafNodeRef& ARef);
  void SupprimerPosition(const LeafNodeRef& ARef);

  // The value at a position (0 when out of range), the next position, and its 1-based ordinal.
  static uint32_t ValeurPosition(const LeafNodeRef& ARef) noexcept;
  static void PositionSuivante(LeafNodeRef& ARef) noexcept;
  int32_t OrdinalPosition(const LeafNodeRef& ARef) const noexcept;

  void InitTrans();
  void Commit();
  void Rollback();
  int32_t NbNiveaux() const noexcept { return FJournal ? FJournal->FNbTrans : 0; }

  // For checks: the root, and the degree.
  const BTreeNode* Racine() const noexcept { return FRacine; }
  int32_t Degre() const noexcept { return FDegre; }

 protected:
  // Called before every change of content.
  virtual void AvantModification() {}

 private:
  class TAllocNodes;

  int32_t FDegre;
  int32_t FMaxCles;
  int32_t FMinCles;
  TypeComparaison FComparaison;
  BTreeNode* FRacine = nullptr;
  TJournalRollbackTree* FJournal = nullptr;
  TAllocNodes* FAllocInternes;
  TAllocNodes* FAllocFeuilles;

  int32_t Comparer(uint32_t a, uint32_t b) const {
    if (!FComparaison) return a < b ? -1 : a > b ? 1 : 0;
    return FComparaison(a, b);
  }
  int32_t ChercherDansNoeud(const BTreeNode* ANoeud, uint32_t AVal, bool& ATrouve) const;
  BTreeNode* NouvelleFeuille();
  BTreeNode* NouveauNoeudInterne();
  void LibererNoeud(BTreeNode* ANoeud) noexcept;
  void LibererArbre(BTreeNode* ARacine) noexcept;
  static int32_t IndiceEnfant(const BTreeNode* AParent, const BTreeNode* AEnfant) noexcept;
  void MettreAJourMinimum(BTreeNode* AFeuille);
  void Scinder(BTreeNode* ANoeud);
  void InsererSeparateur(BTreeNode* AParent, int32_t AIndiceGauche, uint32_t ACle, BTreeNode* ADroit);
  void Reequilibrer(BTreeNode* ANoeud);
  void InsererInterne(uint32_t AVal, const LeafNodeRef& ARef);
  void SupprimerInterne(const LeafNodeRef& ARef);
  LeafNodeRef PremiereFeuille() const noexcept;
};
