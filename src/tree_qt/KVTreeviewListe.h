// The tree view list: a list panel (grid_qt/SkinListe.h) over one tree display
// table (grid/TableAffTreeList.h) that it owns, showing one column that draws
// each shown node as a custom total line — check control, images, caption or
// HTML document, counts — with the dotted tree lines over it.
//
// It adds the tree's behaviours to the panel: expanding and collapsing,
// checking with propagation, selecting nodes, in-place editing of captions
// (the second click on the selected node, F2, the pencil), creating nodes (the
// plus button, the numeric-pad plus), deleting the selected nodes (the trash),
// moving a node among its siblings (the arrows) or by drag and drop inside the
// tree, the path of the selected node in a title row, node hints, and events
// for all of these.
//
// Filling: add nodes inside an update bracket (DebutMiseAJour / FinMiseAJour):
// the table then renumbers, checks and recomputes visibility once when the
// bracket closes (linear in the number of nodes). Outside a bracket each
// addition recomputes the whole tree.
//
// HTML documents: a node owns its document. A record handed to AjouterNoeud or
// ModifierNoeud never gives its document away: the node stores its own copy
// and the caller keeps (and frees) what it holds. A caller that wants to hand
// a document over says so with DonnerDocumentHtml; a record read back with
// LireNoeud points at the node's document, valid until the node changes.
//
//   auto* T = Creer<TKVTreeviewListe>(AFiche);
//   T->SetParent(AFiche);
//   T->DebutMiseAJour();
//   const uint32_t LRelais = T->AjouterNoeud(0, TypeTreeNode::DefaultTreeNode(u"Relais", nullptr));
//   T->AjouterNoeud(LRelais, TypeTreeNode::DefaultTreeNode(u"Utilisateurs", nullptr));
//   T->FinMiseAJour();
//
// Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/InfoChar.h"
#include "base/ObjetInterfacable.h"
#include "grid/TableAffTreeList.h"
#include "grid/TypesListe.h"
#include "grid_qt/InfoColonne.h"
#include "grid_qt/SkinListe.h"

class TGraphic;
class THtmlDocument;
class TKVTreeviewListe;

inline constexpr TChaineRessource SActionImpossible{u"Cette action n'est pas possible"};

// A node as seen from a row.
struct TypeNodeInfo {
  uint32_t Numero = 0;
  TypeTreeNode Node;
  int32_t Index = -1;          // place among its parent's children (the root's for a top-level node)
  int32_t AbsoluteIndex = -1;  // visible position minus 1: the 0-based data row
};

// The origin of a drag started in a tree view list, in the drag object's extensions.
struct ITreeviewDragInfo : IInterface {
  ORVIK_INTERFACE(ITreeviewDragInfo, IInterface, "{6F1D2B0C-3E84-4C5A-9B71-2A4D8E60C5F3}")
  virtual TypeNodeInfo GetOriginNodeInfo() = 0;
};

class TTreeViewDragInfo : public TImplemente<TObjetInterfacable, ITreeviewDragInfo> {
 public:
  explicit TTreeViewDragInfo(const TypeNodeInfo& AOrigine) : FOriginNodeInfo(AOrigine) {}
  TypeNodeInfo GetOriginNodeInfo() override { return FOriginNodeInfo; }

 private:
  TypeNodeInfo FOriginNodeInfo;
};

// A document owned by whoever holds this (freed through the HTML services of base/DocumentHtml.h).
struct TLibererDocumentHtml {
  void operator()(THtmlDocument* ADocument) const;
};
using TDocumentHtmlPossede = std::unique_ptr<THtmlDocument, TLibererDocumentHtml>;

// Events of the list; the sender is the list.
using TTVNodeEvent = std::function<void(TKVTreeviewListe* ASender, uint32_t ANumero, const TypeTreeNode& ANode)>;
using TTVCheckNodeEvent = std::function<void(TKVTreeviewListe* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                             TypeCheckContext AContext)>;
using TTVAcceptNodeEvent =
    std::function<void(TKVTreeviewListe* ASender, uint32_t ANumero, const TypeTreeNode& ANode, bool& AAccept)>;
using TTVAcceptEditingEvent = std::function<void(TKVTreeviewListe* ASender, uint32_t ANumero, const TypeTreeNode& ANode,
                                                 String& AText, bool& AAccept)>;
using TTVNodeStringEvent =
    std::function<void(TKVTreeviewListe* ASender, uint32_t ANumero, const TypeTreeNode& ANode, String& AText)>;
using TTVDeletingEvent =
    std::function<void(TKVTreeviewListe* ASender, std::span<const uint32_t> ANumeros, bool& AAccept)>;
using TTVEtatFlecheEvent = std::function<void(TKVTreeviewListe* ASender, std::span<const uint32_t> ANumeros,
                                              bool& AEtatFlecheBas, bool& AEtatFlecheHaut)>;
using TTVDragInfosEvent =
    std::function<void(TKVTreeviewListe* ASender, TDragControlOrvik* ADragInfos, TDragState AState,
                       const TypeNodeInfo& AOrigin, const TypeNodeInfo& ADestination)>;
using TTVDropInfosEvent = std::function<void(TKVTreeviewListe* ASender, TDragControlOrvik* ADragInfos,
                                             TDropTargetInfo ATargetInfo, const TypeNodeInfo& AOrigin,
                                             TypeNodeInfo& ADestination, TypeDropKind& ADropKind, bool& AAccept)>;
using TTVDragCreateEvent =
    std::function<bool(TKVTreeviewListe* ASender, const TypeNodeInfo& AOrigin, TDragControlOrvik* ACustomDragCtrl)>;
using TTVUpDownEvent = std::function<void(TKVTreeviewListe* ASender, const TypeNodeInfo& AOrigin,
                                          const TypeNodeInfo& ADestination, bool& AAccept)>;

// One dotted segment of the tree lines, in grid client pixels: vertical (X, Y1..Y2) or horizontal (X1..X2 at Y).
struct TSegmentArbre {
  bool Vertical = true;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t Niveau = 0;
};

// The list's only column: each shown node as a custom total line.
class TInfoColonneTreeList : public TAbstractInfoColonne {
 public:
  explicit TInfoColonneTreeList(TKVTreeviewListe* AListe);
  static std::unique_ptr<TInfoColonneTreeList> CreateColTreeList(TKVTreeviewListe* AListe) {
    return std::make_unique<TInfoColonneTreeList>(AListe);
  }

  void DessinerCumulPersonnalise(uint32_t ANumero, const TRect& ACellRect, const TRect& ALineRect,
                                 TListRQTDrawState AState, const TypeInfoCumul& AInfosCumul) override;
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos, TypeInfosCell& ACell) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AState) override;
  // The in-place edit of a caption; never continues to another cell.
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  // The grid never starts an edit on its own: the list does (second click, F2, pencil, plus).
  TypeActionEdition GetActionEdition(uint32_t, int32_t) override { return aeAucune; }

  TKVTreeviewListe* FTreeview;

 private:
  // The images of a list: glyph-font pass then icon pass from x; the new x.
  int32_t DessinerImages(const TypeListe<int32_t>& AIndex, int32_t X, const TRect& ALigne, TListRQTDrawState AState,
                         bool AColonneCommune);
};

class TKVTreeviewListe : public TKVCustomSkinListe {
 public:
  explicit TKVTreeviewListe(TComponent* AOwner);
  ~TKVTreeviewListe() override;

  TTableAffTreeList* Table() const noexcept { return FTable.Get(); }

  // --- Nodes (0 is the root where a parent is meant)
  // Last child of AParent.
  uint32_t AjouterNoeud(uint32_t AParent, const TypeTreeNode& ANode) {
    return AjouterNoeudPosition(AParent, CModeDernierFils, ANode);
  }
  // First (2) or last (3) child; the node stores its own copy of ANode's document.
  uint32_t AjouterNoeudPosition(uint32_t AParent, int32_t AMode, const TypeTreeNode& ANode);
  // Copies the caller's fields into the node (not the tree fields, Checked, GroupIndex nor
  // AlignAsCheckType); the check constraints run when Checked or CheckType differ. The document:
  // the node's own is kept when ANode points at it, dropped when ANode has none, and replaced by a
  // copy of ANode's otherwise (the caller keeps its own). Nothing for an absent node.
  void ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode);
  // The node takes ADocument (nil: it shows its caption again); its previous document is freed.
  void DonnerDocumentHtml(uint32_t ANumero, TDocumentHtmlPossede ADocument);
  // The node gives its document up to the caller (nil when it has none).
  TDocumentHtmlPossede RetirerDocumentHtml(uint32_t ANumero);
  bool LireNoeud(uint32_t ANumero, TypeTreeNode& ANode) { return FTable->LireNoeud(ANumero, ANode); }
  // Raises EExceptionArticleInexistant for an absent node.
  TypeTreeNode GetNoeud(uint32_t ANumero);
  void SupprimerNoeuds(std::span<const uint32_t> ANumeros);
  void Vider();
  void DeployerNoeud(uint32_t ANumero, bool ARecursif);
  // Expands the ancestors, selects the node's row alone, shows it.
  void AtteindreNoeud(uint32_t ANumero);
  // Selects every node given that is or can be shown (ancestors expanded); the selection is emptied once.
  void SelectionnerNoeuds(std::span<const uint32_t> ANumeros);
  void SetNoeudSelectionne(uint32_t ANumero);
  // The node of the last selected row in row order; 0 when nothing is selected.
  uint32_t GetNoeudSelectionne();
  std::vector<uint32_t> GetNumerosNoeudsSelectionnes();
  uint32_t GetPremierNoeud() { return FTable->GetPremierNoeud(); }
  uint32_t GetPere(uint32_t ANumero) { return FTable->GetPere(ANumero); }
  uint32_t GetFrereSuivant(uint32_t ANumero) { return FTable->GetFrereSuivant(ANumero); }
  uint32_t GetFrerePrecedent(uint32_t ANumero) { return FTable->GetFrerePrecedent(ANumero); }
  std::vector<uint32_t> GetNumerosFils(uint32_t ANumero) { return FTable->GetListeFils(ANumero, true, false); }
  std::vector<uint32_t> GetNumerosNoeuds() { return FTable->GetNumerosNoeuds(); }
  int32_t GetNombreNoeuds() { return FTable->GetNombreNoeuds(); }
  int32_t GetNiveauMax() const { return FTable->NiveauMax(); }
  uint32_t ChercherNoeudParData(const void* AData);
  // AAncetre found climbing the parents of ANumero (ANumero excluded); stops on a cycle.
  bool EstDescendant(uint32_t ANumero, uint32_t AAncetre);
  void BasculerCoche(uint32_t ANumero);
  // The node shown at a visible position (from 1).
  bool GetInfosNoeudLigne(int32_t APosition, TypeNodeInfo& AInfos);
  bool GetInfosNoeudRangee(int32_t ARow, TypeNodeInfo& AInfos) {
    return GetInfosNoeudLigne(ARow - Grille()->Tailles().GetFixedRows() + 1, AInfos);
  }
  // A new first child of the selected node (or of the root), its caption edited at once: kept on Enter.
  void CreerNoeud();
  // The caption edit of the first selected row; true when it ended with Enter.
  bool EditerNoeudSelectionne();
  bool EditerNoeud() { return EditerNoeudSelectionne(); }
  int32_t GetDefaultRowHeight() const { return Grille()->Tailles().GetDefaultRowHeight(); }
  void Rafraichir();

  // --- The update bracket, shared with the table; the selection survives it by node number.
  bool DebutMiseAJour();
  void FinMiseAJour();

  // --- Options
  bool GetActiverCreation() { return Boutons().GetAvecBouton(bPlus); }
  void SetActiverCreation(bool AValeur) { Boutons().SetAvecBouton(bPlus, AValeur); }
  bool GetActiverDragDrop() const;
  void SetActiverDragDrop(bool AValeur);
  bool GetActiverEdition() const;
  void SetActiverEdition(bool AValeur);
  bool GetActiverMultiSelection() const;
  void SetActiverMultiSelection(bool AValeur);
  bool GetActiverSuppression() const;
  void SetActiverSuppression(bool AValeur);
  bool GetShowChildCount() const noexcept { return FShowChildCount; }
  void SetShowChildCount(bool AValeur);
  bool GetShowCheckCount() const noexcept { return FShowCheckCount; }
  void SetShowCheckCount(bool AValeur);
  bool GetShowLines() const noexcept { return FShowLines; }
  void SetShowLines(bool AValeur);
  bool GetShowNodePath() const noexcept { return FShowNodePath; }
  void SetShowNodePath(bool AValeur);
  bool GetLockButtons() const noexcept { return FLockButtons; }
  void SetLockButtons(bool AValeur);
  bool GetVariableRowHeight() const noexcept { return FVariableRowHeight; }
  void SetVariableRowHeight(bool AValeur);
  bool GetVariableIconSpacing() const noexcept { return FVariableIconSpacing; }
  void SetVariableIconSpacing(bool AValeur);
  TypeInfosCell FormatNombreFils;
  // The pictures node image indexes address: glyph-font characters and icons (not owned).
  std::vector<TypeInfoChar> ImagesTessFont;
  std::vector<const TGraphic*> ImagesIcones;

  // Rows follow the table: one data row per shown node (heights with VariableRowHeight).
  void AjusterHauteursLignes();
  // The dotted lines of the shown rows (what DoPaint draws).
  std::vector<TSegmentArbre> CalculerLignesArbre();
  // The path of a node ("top\…\node"), shortened when AAbrege.
  String CheminNoeud(uint32_t ANumero, bool AAbrege);

  // --- Events
  TTVAcceptEditingEvent OnNodeEditing;
  TTVNodeEvent OnNodeEdited;
  TTVNodeEvent OnNodeExpanded, OnNodeCollapsed;
  TTVAcceptNodeEvent OnNodeExpanding, OnNodeCollapsing;
  TTVDragInfosEvent OnDragInfos;
  TTVDropInfosEvent OnDropInfos;
  TTVDragCreateEvent OnDragCreate;
  TTVAcceptNodeEvent OnNodeChecking;
  TTVCheckNodeEvent OnNodeChecked;
  TTVUpDownEvent OnNodeUpDown;
  TTVAcceptNodeEvent OnNodeChanging;
  TTVNodeEvent OnNodeChange;
  TTVDeletingEvent OnNodeDeleting;
  TTVNodeStringEvent OnNodeAccederHint;
  TTVAcceptNodeEvent OnNodeForcerHint;
  TTVEtatFlecheEvent OnNodeAcceptUpDown;

  // --- What the grid tells the panel, the tree's answers
  void DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void SelectionChangee() override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  void SurSuppression() override;
  void DoDeploiement(bool ADeploye, uint32_t ANumero) override;
  bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) override;
  // Every row takes the look's plain background (no alternate, fixed or read-only shades).
  void AjusterCouleurs(TJeuxCouleurs& AJeu, TypeCouleursEtatDessin& AEtats) override;
  String SurDragTitle(const TListCoord& ACellule) override;
  bool DoDragCreate(const TListCoord& ACellule, TDragControlOrvik* ADrag) override;
  void DoDragInfos(TDragControlOrvik* ADrag, TDragState AState, const TListCoord& AOrigine,
                   const TListCoord& ACible) override;
  void DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo AKind, const TListCoord& AOrigine,
                   const TListCoord& ACible) override;

  // The last key that ended a caption edit (tvAucune when none opened).
  TypeToucheDeValidation DerniereToucheEdition() const noexcept { return FDerniereTouche; }
  bool ClicSurNoeudSelectionne() const noexcept { return FClicSurNoeudSelectionne; }

 protected:
  void DoBoutonFlecheClick(int32_t ATag) override;
  bool DoUpdateEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled) override;
  void Resize() override;

 private:
  friend class TInfoColonneTreeList;
  TPossede<TTableAffTreeList> FTable;
  bool FClicSurNoeudSelectionne = false;
  std::vector<uint32_t> FSelectionAvantMiseAJour;
  bool FSelectionGardee = false;
  bool FShowChildCount = false, FShowCheckCount = false, FShowLines = true, FShowNodePath = false;
  bool FLockButtons = false, FVariableRowHeight = false, FVariableIconSpacing = false;
  bool FEnDestruction = false;
  TypeToucheDeValidation FDerniereTouche = tvAucune;
  // The pointer over the grid (a drag does not tell the panel its moves).
  TPoint FPointeur{-1, -1};
  std::unique_ptr<QObject> FFiltrePointeur;
  bool FEditeurOuvert = false;

  void ConfigureTreeview();
  void DoPaint(TObjetControle* AGrille, int32_t AEtape);
  void DessinerLignes(TCanvas& ACanvas);
  void ToucheTreeview(uint16_t& AKey);
  void MettreAJourBoutonsArbre();
  void AjusterLargeurColonne();
  // The grid row of a node (-1 when not shown).
  int32_t RangeeNoeud(uint32_t ANumero);
  // Runs the caption edit of a grid row; the final key.
  TypeToucheDeValidation EditerRangee(int32_t ARow);
  // A copy of a document for a node (nil for nil).
  static THtmlDocument* CopieDocument(const THtmlDocument* ADocument);
  void Deselectionner();
};
