// The tree display table: the data model of the tree view list.
//
// A display table of TypeTreeNode records, one article per node, that keeps the
// tree itself: every node knows its parent and its ordered children, its depth
// and its place in a depth-first (pre-order) numbering. The list shows the
// nodes in that order and hides the descendants of collapsed nodes; check
// states propagate through the tree (radio groups, check groups, descendants
// enabled by their ancestor, ancestors that follow their children). The
// implicit root is number 0: its record lives in the table, its children are
// the top-level nodes. Every modifying operation recomputes what it changed,
// unless an update bracket is open. One thread.
//
//   TPossede<TTableAffTreeList> t = NouveauPossede<TTableAffTreeList>();
//   uint32_t LRacine = t->AjouterNoeud(0, 3, TypeTreeNode::DefaultTreeNode(u"Serveurs", nullptr));
//   t->AjouterNoeud(LRacine, 3, TypeTreeNode::DefaultTreeNode(u"Relais", nullptr));
//   t->DeployerNoeud(LRacine, false);   // its child is shown
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "grid/TableAffTreeList.gen.h"
#include "grid/XiTableAffListe.h"

class TTableAffTreeList;

// Events of the tree table; the sender is the table.
using TProcNodeEvent = std::function<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode)>;
using TProcCheckNodeEvent = std::function<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                               TypeCheckContext AContext)>;
using TProcAcceptNodeEvent =
    std::function<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept)>;
using TProcAcceptEditingEvent = std::function<void(TTableAffTreeList* ASender, uint32_t ANumero,
                                                   const TypeTreeNode& ANode, String& AText, bool& AAccept)>;
using TProcNodeStringEvent =
    std::function<void(TTableAffTreeList* ASender, uint32_t ANumero, const TypeTreeNode& ANode, String& AText)>;
using TProcDeletingEvent =
    std::function<void(TTableAffTreeList* ASender, std::span<const uint32_t> ANumeros, bool& AAccept)>;
using TProcEtatFlecheEvent = std::function<void(TTableAffTreeList* ASender, std::span<const uint32_t> ANumeros,
                                                bool& AEtatFlecheBas, bool& AEtatFlecheHaut)>;

// Flags of a recomputation.
inline constexpr int32_t CRecalculOrdre = 1;
inline constexpr int32_t CRecalculVisibilite = 2;
inline constexpr int32_t CRecalculCoches = 4;
inline constexpr int32_t CRecalculTout = 7;

// Modes of AjouterNoeud and InsererNoeud.
inline constexpr int32_t CModeAvantFrere = 0;
inline constexpr int32_t CModeApresFrere = 1;
inline constexpr int32_t CModePremierFils = 2;
inline constexpr int32_t CModeDernierFils = 3;

// The list data source of a tree, with the tree's operations. "Absent" means
// that the number is not a node; 0 stands for the root where stated.
struct ITreeTabAffList : IInterfaceurListe {
  ORVIK_INTERFACE(ITreeTabAffList, IInterfaceurListe, "{0C6B9C4E-5E27-4E0B-9A52-3D2F6B1C7A18}")
  // Under AParent (0: the root), first child (mode 2) or last (3); 0 when the parent is absent.
  virtual uint32_t AjouterNoeud(uint32_t AParent, int32_t AMode, const TypeTreeNode& ANode) = 0;
  // Under ASibling's parent: just before it (0), just after (1), first (2), last (3); 0 when ASibling is absent.
  virtual uint32_t InsererNoeud(uint32_t ASibling, int32_t AMode, const TypeTreeNode& ANode) = 0;
  // The node shown at a visible position (from 1); 0 out of range.
  virtual uint32_t LigneEnNumero(int32_t APosition) = 0;
  // The visible position of a node; 0 when not shown.
  virtual int32_t NumeroEnLigne(uint32_t ANumero) = 0;
  // Sorts the children of a node (0: the root) by their CustomSortIndex.
  virtual void CustomSortNode(uint32_t ANumero, bool ARecalculer) = 0;
  // The node's place among its parent's children (from 0); -1 for a top-level or absent node.
  virtual int32_t GetIndexFils(uint32_t ANumero) = 0;
  // 0 when absent, also for 0.
  virtual int32_t GetNombreFils(uint32_t ANumero) = 0;
  // 1 plus the number of nodes from ANumero to the top: 1 for the root or an absent node.
  virtual int32_t GetNombreNiveaux(uint32_t ANumero) = 0;
  virtual uint32_t GetPremierFils(uint32_t ANumero) = 0;
  virtual uint32_t GetDernierFils(uint32_t ANumero) = 0;
  // The last node in pre-order, shown or not.
  virtual uint32_t GetDernierNoeud() = 0;
  virtual uint32_t GetFrereSuivant(uint32_t ANumero) = 0;
  virtual uint32_t GetFrerePrecedent(uint32_t ANumero) = 0;
  virtual int32_t GetNombreNoeuds() = 0;
  // The number of shown nodes.
  virtual int32_t GetNombreLignes() = 0;
  virtual uint32_t GetPremierNoeud() = 0;
  virtual bool EstEnMiseAJour() = 0;
  // All nodes in creation order.
  virtual std::vector<uint32_t> GetNumerosNoeuds() = 0;
  // (GetPere: the parent, 0 for a top-level or absent node — that of IInterfaceurListe.)
  // Expands a node, with ARecursif its whole subtree.
  virtual void DeployerNoeud(uint32_t ANumero, bool ARecursif) = 0;
  // Expands the ancestors of a hidden node, as far as needed.
  virtual void DeployerAscendants(uint32_t ANumero) = 0;
  // Enabled; true also unlocks the check state.
  virtual void SetNoeudActif(uint32_t ANumero, bool AActif) = 0;
  // Deletes nodes with their subtrees.
  virtual void SupprimerNoeuds(std::span<const uint32_t> ANumeros) = 0;
  // True when the bracket was not open (brackets do not nest).
  virtual bool DebutMiseAJour() = 0;
  // Closes the bracket and recomputes everything; true when it was open.
  virtual bool FinMiseAJour() = 0;
  virtual void Vider() = 0;
  virtual bool DeplacerNoeud(uint32_t ASource, uint32_t ATarget, TypeDropKind AKind) = 0;
  // One place among its siblings (+1 or -1).
  virtual bool DeplacerParmiFreres(uint32_t ANumero, int32_t ASens) = 0;
  // Whether the node can move down (not last) and up (not first) among its siblings.
  virtual void EtatFleches(uint32_t ANumero, bool& AEtatFlecheBas, bool& AEtatFlecheHaut) = 0;
  // Whether the node's expansion may toggle.
  virtual bool AccepterBasculement(uint32_t ANumero, const TypeTreeNode& ANode) = 0;
  // Sets the check state with its propagation.
  virtual void CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext) = 0;
  virtual bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) = 0;
  // The table's status of the modification (-4 for an absent number).
  virtual int32_t EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode) = 0;
  virtual TypeTreeNode GetRacine() = 0;
  virtual void SetRacine(const TypeTreeNode& ANode) = 0;
};

class TTableAffTreeList : public TImplemente<TXiTableAffListe<TypeTreeNode>, ITreeTabAffList> {
 public:
  TTableAffTreeList();

  // --- IInterfaceurListe: the data source's fields, the tree's own behaviour.
  uint16_t GetSensTris() override { return FInterfaceur->GetSensTris(); }
  void SetSensTris(uint16_t ASens) override { FInterfaceur->SetSensTris(ASens); }
  // A node is a total line of its level, out of its number of levels.
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  // Sets the node's expansion; the selection comes back empty.
  bool Deployer(uint32_t ANumero, bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) override;
  bool DeployerNumeros(std::span<const uint32_t> ANumeros, bool ADeployer, bool& AImposerSelection,
                       std::vector<uint32_t>& ASelection) override;
  // Every node in creation order; always true.
  bool ToutDeployer(bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) override;
  // At least one node has children, and every such node is expanded.
  bool EstToutDeploye() override;
  // The direct children in display order, whatever the flags; [0] for a lazy node without them.
  std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATries) override;
  uint32_t GetPere(uint32_t ANumero) override;
  bool ArticleExiste(uint32_t ANumero) override { return TCustomXi::ArticleExiste(ANumero); }
  TIndexXi* GetIndexTri() override { return FInterfaceur->GetIndexTri(); }
  void SetIndexTri(TIndexXi* AIndex) override { FInterfaceur->SetIndexTri(AIndex); }
  int32_t GetArborescent() override { return FInterfaceur->GetArborescent(); }
  void SetArborescent(int32_t AValeur) override { FInterfaceur->SetArborescent(AValeur); }
  TSurModificationXi GetSurModification() override { return FInterfaceur->GetSurModification(); }
  void SetSurModification(TSurModificationXi AEvenement) override { FInterfaceur->SetSurModification(AEvenement); }
  TSurDestructionXi GetSurDestruction() override { return FInterfaceur->GetSurDestruction(); }
  void SetSurDestruction(TSurDestructionXi AEvenement) override { FInterfaceur->SetSurDestruction(AEvenement); }
  TSurOrdreColonnes GetSurOrdreColonnes() override { return FInterfaceur->GetSurOrdreColonnes(); }
  void SetSurOrdreColonnes(TSurOrdreColonnes AEvenement) override { FInterfaceur->SetSurOrdreColonnes(AEvenement); }
  TRef<IDrawControlManager> GetDrawControlManager() override { return FInterfaceur->GetDrawControlManager(); }
  void SetDrawControlManager(IDrawControlManager* AManager) override { FInterfaceur->SetDrawControlManager(AManager); }

  // --- ITreeTabAffList
  uint32_t AjouterNoeud(uint32_t AParent, int32_t AMode, const TypeTreeNode& ANode) override;
  uint32_t InsererNoeud(uint32_t ASibling, int32_t AMode, const TypeTreeNode& ANode) override;
  uint32_t LigneEnNumero(int32_t APosition) override;
  int32_t NumeroEnLigne(uint32_t ANumero) override;
  void CustomSortNode(uint32_t ANumero, bool ARecalculer) override;
  int32_t GetIndexFils(uint32_t ANumero) override;
  int32_t GetNombreFils(uint32_t ANumero) override;
  int32_t GetNombreNiveaux(uint32_t ANumero) override;
  uint32_t GetPremierFils(uint32_t ANumero) override;
  uint32_t GetDernierFils(uint32_t ANumero) override;
  uint32_t GetDernierNoeud() override;
  uint32_t GetFrereSuivant(uint32_t ANumero) override;
  uint32_t GetFrerePrecedent(uint32_t ANumero) override;
  int32_t GetNombreNoeuds() override { return GetNombreArticles(); }
  int32_t GetNombreLignes() override;
  uint32_t GetPremierNoeud() override;
  bool EstEnMiseAJour() override { return FEnMiseAJour; }
  std::vector<uint32_t> GetNumerosNoeuds() override { return GetNumerosArticles(); }
  void DeployerNoeud(uint32_t ANumero, bool ARecursif) override;
  void DeployerAscendants(uint32_t ANumero) override;
  void SetNoeudActif(uint32_t ANumero, bool AActif) override;
  void SupprimerNoeuds(std::span<const uint32_t> ANumeros) override;
  bool DebutMiseAJour() override;
  bool FinMiseAJour() override;
  // Frees the nodes' documents, empties the root's children, then clears the table.
  void Vider() override;
  bool DeplacerNoeud(uint32_t ASource, uint32_t ATarget, TypeDropKind AKind) override;
  bool DeplacerParmiFreres(uint32_t ANumero, int32_t ASens) override;
  void EtatFleches(uint32_t ANumero, bool& AEtatFlecheBas, bool& AEtatFlecheHaut) override;
  bool AccepterBasculement(uint32_t ANumero, const TypeTreeNode& ANode) override;
  void CocherNoeud(uint32_t ANumero, bool AChecked, TypeCheckContext AContext) override;
  bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) override;
  int32_t EcrireNoeud(uint32_t ANumero, const TypeTreeNode& ANode) override;
  TypeTreeNode GetRacine() override { return FRacine; }
  void SetRacine(const TypeTreeNode& ANode) override { FRacine = ANode; }

  // The multiple deletion frees the documents of the deleted nodes.
  bool SupprimerArticles(std::span<const uint32_t> ANumeros) override;
  // Recomputes what the flags name (order 1, visibility 2, check constraints 4).
  void Recalculer(int32_t AFlags);

  TIndexComparaison_* GetIndexComplet() const noexcept { return FIndexComplet; }
  TIndexComparaison_* GetIndexAffiche() const noexcept { return FIndexAffiche; }
  const TypeListe<uint32_t>& DernieresBranches() const noexcept { return FDernieresBranches; }
  int32_t MaxImagesGauche() const noexcept { return FMaxImagesGauche; }
  int32_t NiveauMax() const noexcept { return FNiveauMax; }

  TProcAcceptNodeEvent OnAvantDeploiement;
  TProcAcceptNodeEvent OnAvantRepli;
  TProcCheckNodeEvent OnCocheNoeud;
  TProcAcceptNodeEvent OnAvantRepliAuto;
  TProcDeletingEvent OnAvantSuppression;
  std::function<void()> SurRecalcul;

 protected:
  ~TTableAffTreeList() override;

 private:
  bool FEnMiseAJour = false;
  TRef<IMajChampBool> FCalculVisibleArbre;
  TIndexComparaison_* FIndexComplet;
  TIndexComparaison_* FIndexAffiche;
  TypeTreeNode FRacine;
  TypeListe<uint32_t> FDernieresBranches;
  int32_t FMaxImagesGauche = 0;
  int32_t FNiveauMax = 1;

  // The node's record (the root's for 0); false when absent.
  bool Lire(uint32_t ANumero, TypeTreeNode& ANode) const;
  // Stores a node (the root in the table object).
  void Stocker(uint32_t ANumero, const TypeTreeNode& ANode);
  // Stores a node and tells OnCocheNoeud.
  void EcrireCoche(uint32_t ANumero, const TypeTreeNode& ANode, TypeCheckContext AContext);
  void Cascade(uint32_t ANumero, const TypeTreeNode& ANode, bool AValeur, TypeCheckContext AContext);
  void ReplierSiSansFils(uint32_t ANumero, TypeTreeNode& ANode);
  bool FixerDeploiement(uint32_t ANumero, bool AValeur);
  bool Demander(const TProcAcceptNodeEvent& AEvenement, uint32_t ANumero, const TypeTreeNode& ANode);
  // Pre-order numbering, depth and maxima.
  void Renumeroter();
  // The node and its descendants in pre-order.
  std::vector<uint32_t> Descendance(uint32_t ANumero) const;
  bool EstAscendant(uint32_t AAscendant, uint32_t ANumero) const;
};
