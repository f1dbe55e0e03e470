/*
 * Holds a tree of nodes as table records, with number 0 standing for a root kept apart in FRacine.
 * A node stores its parent's number and the ordered list of its children, so adding, moving or
 * deleting has to change both sides. Edits are made on copies taken with Lire and written back
 * with Stocker, then Recalculer brings the derived state up to date: sort rank and level, check
 * constraints and visibility. The displayed rows come from an index on ChampTri limited to visible
 * nodes. Between DebutMiseAJour and FinMiseAJour that recomputation is held back and then done
 * once.
 */
#include "TableAffTreeList.h"

#include <algorithm>
#include <set>

#include "base/DocumentHtml.h"
#include "serialization/InfosChamps.h"

TypeTreeNode TypeTreeNode::DefaultTreeNode(const String& ACaption, void* AData) {
  TypeTreeNode n;
  n.Caption = ACaption;
  n.Data = AData;
  n.Enabled = true;
  n.NombreLignes = 1;
  // A negative group means no group: CocherNoeud keeps a node checked only in groups numbered 0 or
  // more.
  n.GroupIndex = -1;
  n.CustomSortIndex = -1;
  n.ActionDrop = TypeActionDrop{adMovePos};
  return n;
}

// The node carries the new document as a plain pointer. Once the node is in the table, deletion,
// Vider or the destructor releases the document.
TypeTreeNode TypeTreeNode::DefaultHtmlTreeNode(const String& AHtml, void* AData) {
  TypeTreeNode n = DefaultTreeNode(String(), AData);
  n.HtmlDocument = CreerDocumentHtml(AHtml);
  return n;
}

namespace {

// Callers read a negative result as "not in the list".
int32_t Position(const TypeListe<uint32_t>& AListe, uint32_t ANumero) { return AListe.IndexOf(ANumero); }

}  // namespace

TTableAffTreeList::TTableAffTreeList() {
  FIndexComplet = CreerIndexChamps(this, {u"ChampTri"}, false);
  // Same sort field as FIndexComplet, but filtered on Visible, so ranks in this index are display
  // rows while ranks in the other count collapsed nodes too.
  FIndexAffiche = CreerIndexChamps(this, {u"ChampTri"}, false, u"Visible");
  TInfosChamps* LInfos = GetInfosChamps();
  // Visible is computed from the parent's record, hence the link through NumeroPere: a change on a
  // parent has to reach its whole subtree.
  FCalculVisibleArbre =
      CreerCalculChampBoolAvecParente(this, LInfos->GetInfoChamp(u"Visible"), LInfos->GetInfoChamp(u"NumeroPere"),
                                      [this](uint32_t, const void* AContenu) {
                                        // Top-level, or under a parent both visible and expanded.
                                        const auto& n = *static_cast<const TypeTreeNode*>(AContenu);
                                        if (n.NumeroPere == 0) return true;
                                        const TypeTreeNode* p = Contenu(n.NumeroPere);
                                        return p && p->Visible && p->EstDeploye;
                                      });
  FInterfaceur->SetIndexTri(FIndexAffiche);
  FInterfaceur->SetArborescent(1);
  FRacine = TypeTreeNode::DefaultTreeNode(String(), nullptr);
  FRacine.Visible = true;
  FRacine.EstDeploye = true;
}

// The documents are released while the records that point to them can still be read.
TTableAffTreeList::~TTableAffTreeList() {
  for (uint32_t n : GetNumerosArticles()) LibererDocumentHtml(Contenu(n)->HtmlDocument);
  LibererDocumentHtml(FRacine.HtmlDocument);
  FCalculVisibleArbre = nullptr;
}

// --- Records

bool TTableAffTreeList::Lire(uint32_t ANumero, TypeTreeNode& ANode) const {
  // Number 0 has no record in the table, so the root is served from FRacine. This lets callers
  // treat top-level nodes like the children of any other node.
  if (ANumero == 0) {
    ANode = FRacine;
    return true;
  }
  const TypeTreeNode* n = Contenu(ANumero);
  if (!n) return false;
  ANode = *n;
  return true;
}

// Counterpart of Lire, with the same rule for 0. It writes the node and nothing more; the caller
// runs Recalculer once both sides of a link are stored.
void TTableAffTreeList::Stocker(uint32_t ANumero, const TypeTreeNode& ANode) {
  if (ANumero == 0)
    FRacine = ANode;
  else
    Modifier(ANumero, ANode);
}

// Unlike Lire, this does not turn 0 into the root, and on failure the caller gets a blank node
// instead of its old content.
bool TTableAffTreeList::LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) {
  ANode = TypeTreeNode();
  const TypeTreeNode* n = Contenu(ANumero);
  if (!n) return false;
  ANode = *n;
  return true;
}

int32_t TTableAffTreeList::EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode) {
  const TypeTreeNode* n = Contenu(ANumero);
  // The old pointer is taken before Modifier overwrites the record. It is released only if the
  // write succeeded and the document really changed, so writing a node back with the same document
  // keeps it alive.
  THtmlDocument* LAncien = n ? n->HtmlDocument : nullptr;
  if (Modifier(ANumero, ANode) && LAncien && LAncien != ANode.HtmlDocument)
    LibererDocumentHtml(LAncien);  // the table owned the document it replaced
  return GetDernierStatut();
}

// --- Recomputation

void TTableAffTreeList::Recalculer(int32_t AFlags) {
  // During a grouped update nothing is recomputed; FinMiseAJour does it all at the end.
  if (FEnMiseAJour) return;
  FDernieresBranches.Clear();
  // Follows the last child from the root down, keeping the nodes that have children themselves. If
  // the last top-level node is 7 and its last child 9 is a leaf, the list holds just 7.
  uint32_t n = FRacine.NumerosFils.IsEmpty() ? 0 : FRacine.NumerosFils.GetValue(-1);
  for (const TypeTreeNode* c; n != 0 && (c = Contenu(n)) && !c->NumerosFils.IsEmpty();) {
    FDernieresBranches.Append(n);
    if (FDernieresBranches.Count() > GetNombreArticles()) break;  // a loop of children
    n = c->NumerosFils.GetValue(-1);
  }
  if (AFlags & CRecalculOrdre) Renumeroter();
  // Each node is given its own current value again, which makes CocherNoeud reapply the radio,
  // group and cascade rules. The ccConstraints context keeps this from pushing values down to
  // linked children as a user's click would. Descendance returns a separate list, so records can
  // be written during the walk.
  if (AFlags & CRecalculCoches)
    for (uint32_t k : Descendance(0))
      if (const TypeTreeNode* c = Contenu(k)) CocherNoeud(k, c->Checked, ccConstraints);
  if (AFlags & CRecalculVisibilite) FCalculVisibleArbre->MettreAJour();
  if (SurRecalcul) SurRecalcul();
}

// Lists the nodes below ANumero, parents before children and siblings in order, without ANumero
// itself in a sound tree. Children are stacked last first so that the first one comes off first:
// with children 2 and 3, and 4 under 2, the result is 2, 4, 3. An unknown number gives an empty
// list.
std::vector<uint32_t> TTableAffTreeList::Descendance(uint32_t ANumero) const {
  std::vector<uint32_t> r;
  std::vector<uint32_t> LPile;
  TypeTreeNode LDepart;
  if (!Lire(ANumero, LDepart)) return r;
  for (int32_t i = LDepart.NumerosFils.Count(); i-- > 0;) LPile.push_back(LDepart.NumerosFils.GetValue(i));
  std::set<uint32_t> LVus;
  while (!LPile.empty()) {
    uint32_t n = LPile.back();
    LPile.pop_back();
    const TypeTreeNode* c = Contenu(n);
    // Numbers without a record are skipped, and a node already met is not walked again, so a loop
    // in the child lists cannot run forever.
    if (!c || !LVus.insert(n).second) continue;
    r.push_back(n);
    for (int32_t i = c->NumerosFils.Count(); i-- > 0;) LPile.push_back(c->NumerosFils.GetValue(i));
  }
  return r;
}

// Gives ChampTri the values 1, 2, 3... in tree order, which both indexes sort on, and sets Level
// from the real depth. With top-level nodes 5 and 8, and 6 under 5, node 5 gets rank 1, 6 gets
// rank 2 at level 2, and 8 gets rank 3. FNiveauMax stays at 1 for an empty tree.
void TTableAffTreeList::Renumeroter() {
  FMaxImagesGauche = 0;
  FNiveauMax = 1;
  int32_t LCompteur = 1;
  // Pre-order without recursion: (node, depth), children pushed last first.
  std::vector<std::pair<uint32_t, int32_t>> LPile;
  for (int32_t i = FRacine.NumerosFils.Count(); i-- > 0;) LPile.emplace_back(FRacine.NumerosFils.GetValue(i), 1);
  std::set<uint32_t> LVus;
  while (!LPile.empty()) {
    auto [n, LProfondeur] = LPile.back();
    LPile.pop_back();
    const TypeTreeNode* c = Contenu(n);
    if (!c || !LVus.insert(n).second) continue;
    FMaxImagesGauche = std::max(FMaxImagesGauche, c->LeftImageIndex.Count());
    FNiveauMax = std::max(FNiveauMax, LProfondeur);
    const int32_t LRang = LCompteur++;
    // Records whose rank and level are already right are not written. After a write the node is
    // fetched again, so the pointer taken before Modifier is not used for the children.
    if (c->ChampTri != LRang || c->Level != LProfondeur) {
      TypeTreeNode m = *c;
      m.ChampTri = LRang;
      m.Level = LProfondeur;
      Modifier(n, m);
      c = Contenu(n);
    }
    for (int32_t i = c->NumerosFils.Count(); i-- > 0;) LPile.emplace_back(c->NumerosFils.GetValue(i), LProfondeur + 1);
  }
}

// Grouped updates do not nest: a second call returns false, and the first FinMiseAJour ends the
// update. A caller that got false should leave the closing call to whoever opened it.
bool TTableAffTreeList::DebutMiseAJour() {
  if (FEnMiseAJour) return false;
  FEnMiseAJour = true;
  return true;
}

bool TTableAffTreeList::FinMiseAJour() {
  if (!FEnMiseAJour) return false;
  // Must be cleared first, otherwise Recalculer would return at once.
  FEnMiseAJour = false;
  Recalculer(CRecalculTout);
  return true;
}

// --- Adding and inserting

uint32_t TTableAffTreeList::AjouterNoeud(uint32_t AParent, int32_t AMode, const TypeTreeNode& ANode) {
  if (AMode != CModePremierFils && AMode != CModeDernierFils) return 0;  // no node left outside the tree
  TypeTreeNode n = ANode;
  TypeTreeNode p;
  if (!Lire(AParent, p)) return 0;
  if (AParent == 0) n.Visible = true;
  n.Level = p.Level + 1;
  n.NumeroPere = AParent;
  // Under a cascading parent the new node starts disabled when the parent is checkable but
  // unchecked; otherwise it takes the parent's own Enabled state.
  if (p.CheckCtrls.Contient(ccDisableCascade)) n.Enabled = p.CheckType != ncNone && !p.Checked ? false : p.Enabled;
  // The record comes first because its number is needed for the parent's list. If it fails, the
  // parent has not been touched yet.
  const uint32_t LNumero = Ajouter(n);
  if (LNumero == 0) return 0;
  if (AMode == CModePremierFils)
    p.NumerosFils.Insert(0, LNumero);
  else
    p.NumerosFils.Append(LNumero);
  Stocker(AParent, p);
  Recalculer(CRecalculTout);
  return LNumero;
}

// The new node always becomes a sibling of ASibling, even with the two child modes, which place it
// first or last in that same list. ASibling must be an existing record, so this cannot fill an
// empty tree; AjouterNoeud with parent 0 does that.
uint32_t TTableAffTreeList::InsererNoeud(uint32_t ASibling, int32_t AMode, const TypeTreeNode& ANode) {
  if (AMode < CModeAvantFrere || AMode > CModeDernierFils) return 0;
  const TypeTreeNode* s = Contenu(ASibling);
  if (!s) return 0;
  TypeTreeNode n = ANode;
  n.Level = s->Level;
  n.NumeroPere = s->NumeroPere;
  const uint32_t LPere = s->NumeroPere;
  TypeTreeNode p;
  if (!Lire(LPere, p)) return 0;
  if (p.CheckType != ncNone && !p.Checked) n.Enabled = false;
  const uint32_t LNumero = Ajouter(n);
  if (LNumero == 0) return 0;
  // With siblings 4, 5, 6 and ASibling 5 the position is 1: "before" inserts at 1 and "after" at
  // 2. A sibling missing from its parent's list counts as position 0.
  const int32_t LPosition = std::max(0, Position(p.NumerosFils, ASibling));
  switch (AMode) {
    case CModeAvantFrere:
      p.NumerosFils.Insert(LPosition, LNumero);
      break;
    case CModeApresFrere:
      p.NumerosFils.Insert(LPosition + 1, LNumero);
      break;
    case CModePremierFils:
      p.NumerosFils.Insert(0, LNumero);
      break;
    default:
      p.NumerosFils.Append(LNumero);
  }
  Stocker(LPere, p);
  Recalculer(CRecalculTout);
  return LNumero;
}

// --- Moving

bool TTableAffTreeList::EstAscendant(uint32_t AAscendant, uint32_t ANumero) const {
  // A node counts as its own ascendant, which is why DeplacerNoeud also refuses to drop a node on
  // itself. The counter bounds the climb if the parent links form a loop.
  int32_t LGarde = GetNombreArticles() + 1;
  for (uint32_t p = ANumero; p != 0 && LGarde-- > 0;) {
    if (p == AAscendant) return true;
    const TypeTreeNode* c = Contenu(p);
    if (!c) break;
    p = c->NumeroPere;
  }
  return false;
}

// Changes only the copy passed in, so the caller has to store it afterwards. The root is left
// alone, and the event may refuse the collapse.
void TTableAffTreeList::ReplierSiSansFils(uint32_t ANumero, TypeTreeNode& ANode) {
  if (ANumero == 0 || !ANode.NumerosFils.IsEmpty() || !ANode.EstDeploye) return;
  if (Demander(OnAvantRepliAuto, ANumero, ANode)) ANode.EstDeploye = false;
}

bool TTableAffTreeList::DeplacerNoeud(uint32_t ASource, uint32_t ATarget, TypeDropKind AKind) {
  TypeTreeNode t, s;
  if (!Lire(ATarget, t) || ATarget == 0 || !Lire(ASource, s) || ASource == 0) return false;
  // A node moved into its own subtree would leave the tree.
  if (EstAscendant(ASource, ATarget)) return false;
  if (AKind == dkInside) {
    const uint32_t LAncien = s.NumeroPere;
    // The source is already a child of the target, so t itself must be edited. A second copy of
    // the same record would lose its change when t is stored.
    if (LAncien == ATarget) {
      t.NumerosFils.RemoveOnce(ASource);
    } else {
      TypeTreeNode o;
      if (!Lire(LAncien, o)) return false;
      o.NumerosFils.RemoveOnce(ASource);
      ReplierSiSansFils(LAncien, o);
      Stocker(LAncien, o);
    }
    if (t.IndexDropIn == idiInsertFirst)
      t.NumerosFils.Insert(0, ASource);
    else
      t.NumerosFils.Append(ASource);
    Stocker(ATarget, t);
    s.NumeroPere = ATarget;
    s.Level = t.Level + 1;
    Stocker(ASource, s);
    // Comes after both records are stored, because FixerDeploiement reads the target again and
    // refuses a node that has no children.
    DeployerNoeud(ATarget, false);
  } else if (s.NumeroPere == t.NumeroPere) {
    // Both nodes are in one list, so one copy of the parent is read and written.
    TypeTreeNode p;
    if (!Lire(s.NumeroPere, p)) return false;
    const int32_t i = Position(p.NumerosFils, ASource), j = Position(p.NumerosFils, ATarget);
    if (i >= 0 && j >= 0) p.NumerosFils.MovePos(i, j);
    Stocker(s.NumeroPere, p);
  } else {
    TypeTreeNode o, q;
    if (!Lire(s.NumeroPere, o) || !Lire(t.NumeroPere, q)) return false;
    // The two lists are distinct, so removing the source from one does not shift this position.
    // With 3, 7, 9 and target 7, j is 1: dkUp inserts at 1, just before 7, and otherwise the
    // source goes in at 2, just after it.
    const int32_t j = std::max(0, Position(q.NumerosFils, ATarget));
    q.NumerosFils.Insert(AKind == dkUp ? j : j + 1, ASource);
    o.NumerosFils.RemoveOnce(ASource);
    ReplierSiSansFils(s.NumeroPere, o);
    Stocker(t.NumeroPere, q);
    Stocker(s.NumeroPere, o);
    // The parent number changes only now, since the lines above still use it to find and store the
    // old parent.
    s.NumeroPere = t.NumeroPere;
    s.Level = t.Level;
    Stocker(ASource, s);
  }
  // Only the moved node had its level set; Renumeroter corrects the levels of its descendants
  // along with the order.
  Recalculer(CRecalculOrdre | CRecalculVisibilite);
  return true;
}

// ASens is 1 for one place down and -1 for one place up. Any other value, or a move past either
// end, returns false and changes nothing. Siblings share the same parent, so visibility needs no
// recomputation.
bool TTableAffTreeList::DeplacerParmiFreres(uint32_t ANumero, int32_t ASens) {
  const TypeTreeNode* n = Contenu(ANumero);
  TypeTreeNode p;
  if (!n || !Lire(n->NumeroPere, p)) return false;
  const uint32_t LPere = n->NumeroPere;
  const int32_t i = Position(p.NumerosFils, ANumero);
  if (i < 0) return false;
  if (ASens == 1 && i < p.NumerosFils.Count() - 1)
    p.NumerosFils.MovePos(i, i + 1);
  else if (ASens == -1 && i > 0)
    p.NumerosFils.MovePos(i, i - 1);
  else
    return false;
  Stocker(LPere, p);
  Recalculer(CRecalculOrdre);
  return true;
}

// The arrows follow the limits of DeplacerParmiFreres: down is on when a sibling follows, up when
// one precedes. An unknown node leaves both off.
void TTableAffTreeList::EtatFleches(uint32_t ANumero, bool& AEtatFlecheBas, bool& AEtatFlecheHaut) {
  AEtatFlecheBas = AEtatFlecheHaut = false;
  const TypeTreeNode* n = Contenu(ANumero);
  TypeTreeNode p;
  if (!n || !Lire(n->NumeroPere, p)) return;
  const int32_t i = Position(p.NumerosFils, ANumero);
  if (i < 0) return;
  AEtatFlecheBas = i < p.NumerosFils.Count() - 1;
  AEtatFlecheHaut = i > 0;
}

// Sorts the direct children alone; 0 sorts the top level. The sort is stable, so indexes 2, -1, 2
// put the middle child first and keep the other two in their order. Passing false for ARecalculer
// lets a caller sort several nodes and recompute once.
void TTableAffTreeList::CustomSortNode(uint32_t ANumero, bool ARecalculer) {
  TypeTreeNode n;
  if (Lire(ANumero, n) && !n.NumerosFils.IsEmpty()) {
    std::vector<uint32_t> LFils = n.NumerosFils.Items();
    std::stable_sort(LFils.begin(), LFils.end(), [this](uint32_t a, uint32_t b) {
      const TypeTreeNode* x = Contenu(a);
      const TypeTreeNode* y = Contenu(b);
      return (x ? x->CustomSortIndex : 0) < (y ? y->CustomSortIndex : 0);
    });
    n.NumerosFils.Assign(std::span<const uint32_t>(LFils));
    Stocker(ANumero, n);
  }
  if (ARecalculer) Recalculer(CRecalculOrdre);
}

// --- Expansion

bool TTableAffTreeList::Demander(const TProcAcceptNodeEvent& AEvenement, uint32_t ANumero, const TypeTreeNode& ANode) {
  // Without a handler, or if the handler leaves the flag alone, the answer is yes.
  bool LAccepter = true;
  if (AEvenement) AEvenement(this, ANumero, ANode, LAccepter);
  return LAccepter;
}

bool TTableAffTreeList::AccepterBasculement(uint32_t ANumero, const TypeTreeNode& ANode) {
  // A node with neither children nor a promise of some is refused without asking the event.
  if (ANode.NumerosFils.IsEmpty() && !ANode.HasChildren) return false;
  return Demander(ANode.EstDeploye ? OnAvantRepli : OnAvantDeploiement, ANumero, ANode);
}

bool TTableAffTreeList::FixerDeploiement(uint32_t ANumero, bool AValeur) {
  TypeTreeNode n;
  if (ANumero == 0 || !Lire(ANumero, n) || !AccepterBasculement(ANumero, n)) return false;
  // HasChildren with an empty list marks children made on demand. The copy in n predates the
  // event, so it is read again; storing the old one would wipe out the children the handler added.
  if (n.HasChildren && n.NumerosFils.IsEmpty() && OnAvantDeploiement) {
    // The event may have made the children meanwhile.
    if (!Lire(ANumero, n) || n.NumerosFils.IsEmpty()) return false;
  }
  n.EstDeploye = AValeur;
  Stocker(ANumero, n);
  Recalculer(CRecalculVisibilite);
  return true;
}

bool TTableAffTreeList::Deployer(uint32_t ANumero, bool ADeployer, bool&, std::vector<uint32_t>& ASelection) {
  ASelection.clear();
  return FixerDeploiement(ANumero, ADeployer);
}

bool TTableAffTreeList::DeployerNumeros(std::span<const uint32_t> ANumeros, bool ADeployer, bool& AImposerSelection,
                                        std::vector<uint32_t>& ASelection) {
  bool LChange = false;
  // The |= operator does not short-circuit, so every number is processed even after one has
  // changed.
  for (uint32_t n : ANumeros) LChange |= Deployer(n, ADeployer, AImposerSelection, ASelection);
  ASelection.clear();
  return LChange;
}

bool TTableAffTreeList::ToutDeployer(bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) {
  for (uint32_t n : GetNumerosArticles()) Deployer(n, ADeployer, AImposerSelection, ASelection);
  ASelection.clear();
  return true;
}

// Leaves are ignored, and a tree in which no node has children answers false.
bool TTableAffTreeList::EstToutDeploye() {
  bool LAvecFils = false;
  for (uint32_t n : GetNumerosArticles()) {
    const TypeTreeNode* c = Contenu(n);
    if (c->NumerosFils.IsEmpty()) continue;
    LAvecFils = true;
    if (!c->EstDeploye) return false;
  }
  return LAvecFils;
}

void TTableAffTreeList::DeployerNoeud(uint32_t ANumero, bool ARecursif) {
  if (!FixerDeploiement(ANumero, true) || !ARecursif) return;
  const TypeTreeNode* n = Contenu(ANumero);
  if (!n) return;
  // The list is copied because the recursive calls write records. A child that is also an
  // ascendant of this node is skipped, which stops a loop from recursing endlessly.
  const TypeListe<uint32_t> LFils = n->NumerosFils;
  for (uint32_t f : LFils)
    if (!EstAscendant(f, ANumero)) DeployerNoeud(f, true);
}

// Works from the parent upwards: for 9 under 6 under 2, it expands 6 and then 2. If one refuses,
// the climb stops, so the lower ones stay expanded while the node remains hidden.
void TTableAffTreeList::DeployerAscendants(uint32_t ANumero) {
  const TypeTreeNode* n = Contenu(ANumero);
  if (!n || n->Visible) return;
  int32_t LGarde = GetNombreArticles();
  for (uint32_t p = n->NumeroPere; p != 0 && LGarde-- > 0;) {
    if (!FixerDeploiement(p, true)) break;
    const TypeTreeNode* c = Contenu(p);
    p = c ? c->NumeroPere : 0;
  }
}

// --- Data source answers

bool TTableAffTreeList::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  const TypeTreeNode* n = Contenu(ANumero);
  if (!n) return false;
  AInfos.CreateLevel(n->EstDeploye, n->Level, GetNombreNiveaux(ANumero), dcLigneCustom);
  AInfos.AvecCouleurs = false;
  return true;
}

std::vector<uint32_t> TTableAffTreeList::GetListeFils(uint32_t ANumeroPere, bool, bool) {
  TypeTreeNode n;
  if (!Lire(ANumeroPere, n)) return {};
  // A single 0, which is no record number, says that children are expected but none has been made
  // yet.
  if (n.NumerosFils.IsEmpty() && n.HasChildren) return {0};
  return n.NumerosFils.Items();
}

uint32_t TTableAffTreeList::GetPere(uint32_t ANumero) {
  const TypeTreeNode* n = Contenu(ANumero);
  return n ? n->NumeroPere : 0;
}

// --- Navigation

uint32_t TTableAffTreeList::LigneEnNumero(int32_t APosition) { return FIndexAffiche->GetNumero(APosition); }
int32_t TTableAffTreeList::NumeroEnLigne(uint32_t ANumero) { return FIndexAffiche->GetRang(ANumero); }
int32_t TTableAffTreeList::GetNombreLignes() { return FIndexAffiche->GetNombre(); }
// Ranks start at 1, so the last node's rank equals the count. The full index is used here, so the
// node returned may be hidden under a collapsed parent.
uint32_t TTableAffTreeList::GetPremierNoeud() { return FIndexComplet->GetNumero(1); }
uint32_t TTableAffTreeList::GetDernierNoeud() { return FIndexComplet->GetNumero(FIndexComplet->GetNombre()); }

// Positions start at 0. A top-level node gives -1, although FRacine does list it.
int32_t TTableAffTreeList::GetIndexFils(uint32_t ANumero) {
  const TypeTreeNode* n = Contenu(ANumero);
  if (!n || n->NumeroPere == 0) return -1;
  const TypeTreeNode* p = Contenu(n->NumeroPere);
  return p ? Position(p->NumerosFils, ANumero) : -1;
}

int32_t TTableAffTreeList::GetNombreFils(uint32_t ANumero) {
  const TypeTreeNode* n = Contenu(ANumero);
  return n ? n->NumerosFils.Count() : 0;
}

int32_t TTableAffTreeList::GetNombreNiveaux(uint32_t ANumero) {
  // Starting at 1 makes the result one more than the nodes on the way up, the node itself
  // included: 2 for a top-level node, 3 for its child, 1 for an unknown number.
  int32_t r = 1;
  int32_t LGarde = GetNombreArticles();
  for (const TypeTreeNode* n = Contenu(ANumero); n && LGarde-- >= 0; n = Contenu(n->NumeroPere)) ++r;
  return r;
}

uint32_t TTableAffTreeList::GetPremierFils(uint32_t ANumero) {
  TypeTreeNode n;
  return Lire(ANumero, n) && !n.NumerosFils.IsEmpty() ? n.NumerosFils.GetValue(0) : 0;
}

uint32_t TTableAffTreeList::GetDernierFils(uint32_t ANumero) {
  TypeTreeNode n;
  return Lire(ANumero, n) && !n.NumerosFils.IsEmpty() ? n.NumerosFils.GetValue(-1) : 0;
}

uint32_t TTableAffTreeList::GetFrereSuivant(uint32_t ANumero) {
  const TypeTreeNode* n = Contenu(ANumero);
  TypeTreeNode p;
  if (!n || !Lire(n->NumeroPere, p)) return 0;
  const int32_t i = Position(p.NumerosFils, ANumero);
  return i >= 0 && i + 1 < p.NumerosFils.Count() ? p.NumerosFils.GetValue(i + 1) : 0;
}

uint32_t TTableAffTreeList::GetFrerePrecedent(uint32_t ANumero) {
  const TypeTreeNode* n = Contenu(ANumero);
  TypeTreeNode p;
  if (!n || !Lire(n->NumeroPere, p)) return 0;
  const int32_t i = Position(p.NumerosFils, ANumero);
  return i > 0 ? p.NumerosFils.GetValue(i - 1) : 0;
}

void TTableAffTreeList::SetNoeudActif(uint32_t ANumero, bool AActif) {
  const TypeTreeNode* c = Contenu(ANumero);
  if (!c) return;
  TypeTreeNode n = *c;
  n.Enabled = AActif;
  // Enabling also lifts the lock, since a locked node is ignored by CocherNoeud and disabled by
  // Cascade. Disabling leaves the lock as it was.
  if (AActif) n.LockEnableCheck = false;
  Modifier(ANumero, n);
}

// --- Deletion and clearing

void TTableAffTreeList::SupprimerNoeuds(std::span<const uint32_t> ANumeros) {
  // A set, because the request may name both a node and one of its descendants.
  std::set<uint32_t> LEnsemble;
  for (uint32_t n : ANumeros) {
    if (!Contenu(n)) continue;
    LEnsemble.insert(n);
    for (uint32_t d : Descendance(n)) LEnsemble.insert(d);
  }
  if (LEnsemble.empty()) return;
  const std::vector<uint32_t> LTous(LEnsemble.begin(), LEnsemble.end());
  bool LAccepter = true;
  // The handler sees the full list, descendants included, before anything has been changed.
  if (OnAvantSuppression) OnAvantSuppression(this, LTous, LAccepter);
  if (!LAccepter) return;
  // Only the requested nodes are taken out of their parent's list; their descendants go with them.
  for (uint32_t n : ANumeros) {
    const TypeTreeNode* c = Contenu(n);
    TypeTreeNode p;
    if (!c || !Lire(c->NumeroPere, p)) continue;
    const uint32_t LPere = c->NumeroPere;
    p.NumerosFils.RemoveOnce(n);
    ReplierSiSansFils(LPere, p);
    Stocker(LPere, p);
  }
  SupprimerArticles(LTous);
  // No renumbering is needed: the remaining ChampTri values may have gaps but are still in order.
  Recalculer(CRecalculVisibilite);
}

bool TTableAffTreeList::SupprimerArticles(std::span<const uint32_t> ANumeros) {
  // The pointers are gathered first, as they can no longer be read once the records are gone.
  std::vector<std::pair<uint32_t, THtmlDocument*>> LDocuments;
  for (uint32_t n : ANumeros)
    if (const TypeTreeNode* c = Contenu(n); c && c->HtmlDocument) LDocuments.emplace_back(n, c->HtmlDocument);
  const bool r = TXiTableAffListe::SupprimerArticles(ANumeros);
  // Documents go with their nodes only once those are really gone (a hook may veto).
  for (auto& [n, d] : LDocuments) {
    if (ArticleExiste(n)) continue;
    try {
      LibererDocumentHtml(d);
    } catch (const Exception&) {
      // A document that fails to go does not stop the deletion.
    }
  }
  return r;
}

void TTableAffTreeList::Vider() {
  for (uint32_t n : GetNumerosArticles()) {
    try {
      LibererDocumentHtml(Contenu(n)->HtmlDocument);
    } catch (const Exception&) {
    }
  }
  // The root is outside the table, so its child list must be emptied separately or it would keep
  // numbers of deleted nodes.
  FRacine.NumerosFils.Clear();
  TXiTableAffListe::Vider();
  Recalculer(CRecalculVisibilite);
}

// --- Check propagation

void TTableAffTreeList::EcrireCoche(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext) {
  // Stored before the event fires, so a handler that reads the table finds the new state.
  Stocker(ANumero, ANode);
  if (OnCocheNoeud) OnCocheNoeud(this, ANumero, ANode, AContext);
}

// Each child of X (then theirs, with the same value): enabled when X lets it
// (checked and enabled when X is checkable, else enabled), the value is true and
// the child is not locked.
void TTableAffTreeList::Cascade(uint32_t ANumero, const TypeTreeNode& ANode, bool AValeur, TypeCheckContext AContext) {
  std::vector<std::pair<uint32_t, TypeTreeNode>> LPile{{ANumero, ANode}};
  std::set<uint32_t> LVus{ANumero};
  while (!LPile.empty()) {
    auto [LNumeroX, x] = std::move(LPile.back());
    LPile.pop_back();
    const bool LPermis = x.CheckType != ncNone ? x.Checked && x.Enabled : x.Enabled;
    for (uint32_t f : x.NumerosFils) {
      const TypeTreeNode* c = Contenu(f);
      if (!c || !LVus.insert(f).second) continue;
      TypeTreeNode e = *c;
      // The child is stacked with its new Enabled value, so a refusal carries on downwards. If X
      // is checked and enabled, an unlocked child that is checkable but unchecked becomes enabled,
      // while its own children become disabled.
      e.Enabled = LPermis && AValeur && !e.LockEnableCheck;
      EcrireCoche(f, e, AContext);
      LPile.emplace_back(f, e);
    }
  }
}

// Writes the new value, then restores the rules around it in turn: cascade below, the radio or
// group rule among siblings, linked children, and finally linked parents. Nodes that are not
// checkable or are locked are left untouched.
void TTableAffTreeList::CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext) {
  const TypeTreeNode* c = Contenu(ANumero);
  if (!c || c->CheckType == ncNone || c->LockEnableCheck) return;
  TypeTreeNode s = *c;
  const bool LAvant = s.Checked;
  s.Checked = AChecked;
  EcrireCoche(ANumero, s, AContext);
  if (s.CheckCtrls.Contient(ccDisableCascade)) Cascade(ANumero, s, AChecked, AContext);
  TypeTreeNode p;
  if (!Lire(s.NumeroPere, p)) return;
  if (s.CheckType == ncRadio) {
    std::vector<uint32_t> L;
    uint32_t LPremierRadio = 0;
    // The radio group is made of all radio children of the same parent; GroupIndex plays no part
    // here.
    for (uint32_t f : p.NumerosFils) {
      const TypeTreeNode* x = Contenu(f);
      if (!x || x->CheckType != ncRadio) continue;
      if (!LPremierRadio) LPremierRadio = f;
      if (x->Checked) L.push_back(f);
    }
    auto Cocher = [&](uint32_t n, bool v) {
      TypeTreeNode x = *Contenu(n);
      x.Checked = v;
      EcrireCoche(n, x, AContext);
      if (x.CheckCtrls.Contient(ccDisableCascade)) Cascade(n, x, v, AContext);
    };
    if (L.empty()) {
      // A radio node is not unchecked by itself: its group keeps one checked node.
      Cocher(LAvant ? ANumero : LPremierRadio, true);
    } else if (L.size() > 1) {
      // The node just checked wins, otherwise the first checked one. With radios 3, 4, 5 and 3
      // checked, checking 5 finds 3 and 5, keeps 5 and unchecks 3.
      const uint32_t LGarde = AChecked && std::find(L.begin(), L.end(), ANumero) != L.end() ? ANumero : L.front();
      for (uint32_t n : L)
        if (n != LGarde) Cocher(n, false);
    }
    return;
  }
  // ncCheck and ncToggle.
  if (!AChecked && s.GroupIndex >= 0) {
    uint32_t LPremier = 0;
    bool LUnCoche = false;
    for (uint32_t f : p.NumerosFils) {
      const TypeTreeNode* x = Contenu(f);
      if (!x || x->GroupIndex != s.GroupIndex) continue;
      if (!LPremier) LPremier = f;
      LUnCoche |= x->Checked;
    }
    if (!LUnCoche && LPremier) CocherNoeud(LPremier, true, ccConstraints);
  }
  // Only a user action goes down to linked children; a constraint fix stays where it is. The child
  // list is copied because the nested calls write records.
  if (AContext == ccUserAction && s.CheckCtrls.Contient(ccCheckedLink)) {
    const TypeListe<uint32_t> LFils = Contenu(ANumero)->NumerosFils;
    for (uint32_t f : LFils)
      if (const TypeTreeNode* x = Contenu(f); x && !x->LockEnableCheck) CocherNoeud(f, AChecked, ccUserAction);
  }
  const TypeTreeNode* LPereNoeud = Contenu(s.NumeroPere);
  if (!LPereNoeud || !LPereNoeud->CheckCtrls.Contient(ccCheckedLink)) return;
  // The parent follows its children, and so on up to the top.
  int32_t LGarde = GetNombreArticles();
  for (uint32_t a = s.NumeroPere; a != 0 && LGarde-- > 0;) {
    const TypeTreeNode* an = Contenu(a);
    if (!an) break;
    // One checked child is enough: with three check nodes the parent stays checked until the last
    // of them is unchecked. Radio children do not count. The parent is written directly, not
    // through CocherNoeud, so its value is not pushed back down to the children.
    int32_t LCoches = 0;
    for (uint32_t f : an->NumerosFils)
      if (const TypeTreeNode* x = Contenu(f); x && (x->CheckType == ncCheck || x->CheckType == ncToggle) && x->Checked)
        ++LCoches;
    if ((LCoches > 0) != an->Checked) {
      TypeTreeNode m = *an;
      m.Checked = LCoches > 0;
      EcrireCoche(a, m, AContext);
      if (m.CheckCtrls.Contient(ccDisableCascade)) Cascade(a, m, m.Checked, AContext);
    }
    // The record may just have been written, so it is fetched again before climbing.
    a = Contenu(a)->NumeroPere;
  }
}
