// The tree view list: creation, the nodes' operations, the update bracket,
// selection, editing and creation of nodes, keys and tool buttons. The
// painting, the clicks and drag and drop are in PeintureTreeview.cpp.
#include "KVTreeviewListe.h"

#include <algorithm>
#include <set>

#include <QKeyEvent>
#include <QMouseEvent>

#include "base/DocumentHtml.h"
#include "controls/EditionBase.h"
#include "controls/Label.h"
#include "controls/RoutinesFiches.h"
#include "drawing/CouleursControles.h"
#include "grid/Xi.h"
#include "grid_qt/EditeursListe.h"

namespace {
inline constexpr uint16_t VK_ADD_PAVE = 107;  // numeric-pad plus
inline constexpr uint16_t VK_F2_EDITION = 113;

// Follows the pointer over the grid, also while a drag holds it, and passes on
// the keys our virtual key codes do not carry (F2, the numeric-pad plus).
class TFiltrePointeur : public QObject {
 public:
  // The point is kept by reference, so the filter writes straight into the list's FPointeur and
  // must not outlive it.
  TFiltrePointeur(TPoint& APoint, std::function<bool(uint16_t)> ATouche)
      : FPoint(APoint), FTouche(std::move(ATouche)) {}
  // Returning true swallows the event. Pointer moves and presses go on to the base filter, so the
  // grid still handles them. Fractions are cut, not rounded: a position of 12.7 is stored as 12.
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::MouseMove || AEvenement->type() == QEvent::MouseButtonPress) {
      const QPointF p = static_cast<QMouseEvent*>(AEvenement)->position();
      FPoint = TPoint{static_cast<int32_t>(p.x()), static_cast<int32_t>(p.y())};
    } else if (AEvenement->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(AEvenement);
      // The key is swallowed when the callback reports it as handled; otherwise it goes on to the
      // grid like any other.
      if (k->key() == Qt::Key_F2 && FTouche(VK_F2_EDITION)) return true;
      if (k->key() == Qt::Key_Plus && k->modifiers().testFlag(Qt::KeypadModifier) && FTouche(VK_ADD_PAVE)) return true;
    }
    return QObject::eventFilter(AObjet, AEvenement);
  }

 private:
  TPoint& FPoint;
  std::function<bool(uint16_t)> FTouche;
};
}  // namespace

// The header just forward-declares THtmlDocument, so the release is defined here, where the HTML
// services are included.
void TLibererDocumentHtml::operator()(THtmlDocument* ADocument) const { LibererDocumentHtml(ADocument); }

// ---------------------------------------------------------------------------
// Creation

TKVTreeviewListe::TKVTreeviewListe(TComponent* AOwner) : TKVCustomSkinListe(AOwner) { ConfigureTreeview(); }

// Sets up the grid, the owned table, the pointer filter and the single column, in that order. The
// table's hooks are in place before SetInterfaceur ties it to the grid. The lambdas capture this
// and read the list's events when called, so a handler may be assigned at any time after
// construction.
void TKVTreeviewListe::ConfigureTreeview() {
  FormatNombreFils = TypeInfosCell::CreateStd(u"(%d)", taLeftJustify, u"");
  FormatNombreFils.SetFontStyle({fsBold, fsItalic});
  TOrvikListe* G = Grille();
  G->Tailles().SetOptions({});
  G->Tailles().SetFixedRows(0);
  G->Tailles().SetFixedCols(0);
  G->Tailles().SetRowCount(0);
  G->Tailles().SetRQTOptions({});
  G->Tailles().SetDefaultRowHeight(G->Mesures().ZoomerAuDPI(16));
  G->Teintes().SetCouleurFond(CouleurFondClair());
  G->SetShowHint(true);
  SetScrollBars(ssVertical);

  FTable = NouveauPossede<TTableAffTreeList>();
  TTableAffTreeList& T = *FTable;
  // Without a handler the acceptance flag keeps the value the table gave it. The two collapse
  // hooks work the same way.
  T.OnAvantDeploiement = [this](TTableAffTreeList*, uint32_t n, const TypeTreeNode& r, bool& a) {
    if (OnNodeExpanding) OnNodeExpanding(this, n, r, a);
  };
  T.OnAvantRepli = [this](TTableAffTreeList*, uint32_t n, const TypeTreeNode& r, bool& a) {
    if (OnNodeCollapsing) OnNodeCollapsing(this, n, r, a);
  };
  // An automatic collapse asks OnNodeCollapsing just as an explicit one does.
  T.OnAvantRepliAuto = T.OnAvantRepli;
  T.OnCocheNoeud = [this](TTableAffTreeList*, uint32_t n, const TypeTreeNode& r, TypeCheckContext c) {
    if (OnNodeChecked) OnNodeChecked(this, n, r, c);
  };
  // Deletion is accepted by default; a handler refuses it by setting the flag to false.
  T.OnAvantSuppression = [this](TTableAffTreeList*, std::span<const uint32_t> n, bool& a) {
    a = true;
    if (OnNodeDeleting) OnNodeDeleting(this, n, a);
  };
  // This hook is how a change in the tree reaches the grid: after the table recomputes, row count,
  // heights and buttons are brought into line with the shown nodes.
  T.SurRecalcul = [this] { AjusterHauteursLignes(); };

  // ToucheTreeview takes the key by reference and sets it to 0 when it has acted on it. The lambda
  // turns that into the "handled" answer eventFilter expects.
  FFiltrePointeur = std::make_unique<TFiltrePointeur>(FPointeur, [this](uint16_t k) {
    ToucheTreeview(k);
    return k == 0;
  });
  G->installEventFilter(FFiltrePointeur.get());
  G->OnEtapeDessin = [this](TObjetControle* g, int32_t e, bool&) { DoPaint(g, e); };
  AjouterColonne(TInfoColonneTreeList::CreateColTreeList(this));
  G->Tailles().SetColCount(1);
  SetInterfaceur(static_cast<ITreeTabAffList*>(FTable.Get()));
  OnBoutonPlusClick = [this](TComponent*) { CreerNoeud(); };
  OnBoutonCrayonClick = [this](TComponent*) { EditerNoeud(); };
  AscenseurH()->Extraction()->SetVisible(false);
  AscenseurH()->Selection()->SetVisible(false);
  Boutons().SetAvecBouton(bDeploiement, true);
  AjusterLargeurColonne();
}

// The flag comes first: it makes the row, button and table-bracket code return early while the
// parts go away. The hooks that capture this are then cut, so that neither the table nor the grid
// can call into a half-destroyed list through them.
TKVTreeviewListe::~TKVTreeviewListe() {
  FEnDestruction = true;
  FTable->SurRecalcul = nullptr;
  Grille()->OnEtapeDessin = nullptr;
  Grille()->removeEventFilter(FFiltrePointeur.get());
  // The grid holds a counted reference to the table: it lets go first.
  Grille()->DetacherInterfaceur();
  FTable.Reset();
}

void TKVTreeviewListe::Resize() {
  // The base class resizes first, so that the usable width read next matches the new size.
  TKVCustomSkinListe::Resize();
  AjusterLargeurColonne();
}

// Makes the single column fill the usable width. Nothing is written when the width is zero or
// negative, when no column exists yet, or when the width is already right.
void TKVTreeviewListe::AjusterLargeurColonne() {
  const int32_t w = Proprietaire().LargeurUtileColonnes();
  if (w > 0 && Grille()->Tailles().GetColCount() > 0 && Grille()->Tailles().GetColWidths(0) != w)
    Grille()->Tailles().SetColWidths(0, w);
}

// ---------------------------------------------------------------------------
// Rows

void TKVTreeviewListe::AjusterHauteursLignes() {
  // This also runs as the table's SurRecalcul hook, so it must tolerate a list being destroyed or
  // a table not yet in place.
  if (FEnDestruction || !FTable) return;
  const int32_t n = FTable->GetNombreLignes();
  SetNombreLignes(n, 0, 0);
  TOrvikListe* G = Grille();
  if (FVariableRowHeight) {
    G->Tailles().DebutMiseAJour();
    const int32_t h = G->Tailles().GetDefaultRowHeight();
    // k is a visible position, counted from 1, and the grid row is FixedRows + k - 1. With the
    // path title shown (one fixed row), position 1 is row 1; without it, row 0. A node with
    // NombreLignes 3 and a default height of 20 gets 60; a missing record or a count below 1 gets
    // one line.
    for (int32_t k = 1; k <= n; ++k) {
      const TypeTreeNode* c = FTable->Contenu(FTable->LigneEnNumero(k));
      G->Tailles().SetRowHeights(G->Tailles().GetFixedRows() + k - 1, std::max(1, c ? c->NombreLignes : 1) * h);
    }
    G->Tailles().FinMiseAJour();
  }
  MettreAJourBoutonsArbre();
  Rafraichir();
}

void TKVTreeviewListe::AjusterCouleurs(TJeuxCouleurs& AJeu, TypeCouleursEtatDessin& AEtats) {
  // The base class fills in its shades first; the fill below then replaces them all with one
  // background, which the grid's empty area shares.
  TKVCustomSkinListe::AjusterCouleurs(AJeu, AEtats);
  const TColor LFond = (EstModeSombre() ? CCouleursEtatsSombre : CCouleursEtatsClair)[7];
  AEtats.fill(LFond);
  Grille()->Teintes().SetCouleurFond(LFond);
}

// Nothing is invalidated while the table's update bracket is open, so callers may ask for a
// repaint after each change at no cost.
void TKVTreeviewListe::Rafraichir() {
  if (FTable && !FTable->EstEnMiseAJour()) Grille()->Invalidate();
}

// Converts a node number to a grid row. A node at visible position 3 is on row 2 without a title
// row and on row 3 with one. A node hidden under a collapsed parent has no position and gives -1.
int32_t TKVTreeviewListe::RangeeNoeud(uint32_t ANumero) {
  const int32_t p = FTable->NumeroEnLigne(ANumero);
  return p > 0 ? p + Grille()->Tailles().GetFixedRows() - 1 : -1;
}

// ---------------------------------------------------------------------------
// Nodes

THtmlDocument* TKVTreeviewListe::CopieDocument(const THtmlDocument* ADocument) {
  // The copy is made by building a new document from the source text of the first, so the two
  // share nothing. The caller must take ownership of the raw pointer returned.
  return ADocument ? CreerDocumentHtml(SourceDocumentHtml(ADocument)) : nullptr;
}

// The caller's record is left untouched: a local one carries the copied document. LCopie owns that
// copy until the table returns a node number, so a refused addition (0) frees it.
uint32_t TKVTreeviewListe::AjouterNoeudPosition(uint32_t AParent, int32_t AMode, const TypeTreeNode& ANode) {
  TypeTreeNode n = ANode;
  TDocumentHtmlPossede LCopie(CopieDocument(ANode.HtmlDocument));
  n.HtmlDocument = LCopie.get();
  const uint32_t r = FTable->AjouterNoeud(AParent, AMode, n);
  if (r != 0) (void)LCopie.release();  // the node holds it now
  return r;
}

// Starts from the stored record and overwrites the listed fields, so what is not listed keeps its
// value. A new field in TypeTreeNode has to be added here to be modifiable. Checked is left out on
// purpose of the copy and goes through CocherNoeud at the end.
void TKVTreeviewListe::ModifierNoeud(uint32_t ANumero, const TypeTreeNode& ANode) {
  TypeTreeNode r;
  if (!FTable->LireNoeud(ANumero, r)) return;
  const TypeTreeNode LAvant = r;
  r.IdString = ANode.IdString;
  r.ClassInfo = ANode.ClassInfo;
  r.ExtendedInfo = ANode.ExtendedInfo;
  r.Data = ANode.Data;
  r.Tag = ANode.Tag;
  r.NumeroData = ANode.NumeroData;
  r.Numeros = ANode.Numeros;
  r.Caption = ANode.Caption;
  r.Enabled = ANode.Enabled;
  r.CheckType = ANode.CheckType;
  r.CheckCtrls = ANode.CheckCtrls;
  r.LeftImageIndex = ANode.LeftImageIndex;
  r.LeftImageIndexExpanded = ANode.LeftImageIndexExpanded;
  r.RightImageIndex = ANode.RightImageIndex;
  r.CustomIdInteger = ANode.CustomIdInteger;
  r.CustomSortIndex = ANode.CustomSortIndex;
  r.NombreLignes = ANode.NombreLignes;
  r.HasChildren = ANode.HasChildren;
  r.ActionDrop = ANode.ActionDrop;
  r.IndexDropIn = ANode.IndexDropIn;
  r.LockEnableCheck = ANode.LockEnableCheck;
  r.FontColor = ANode.FontColor;
  r.FontStyles = ANode.FontStyles;
  // The node's own document stays when the caller points at it; anything else is copied, never taken.
  TDocumentHtmlPossede LCopie;
  // The comparison is between pointers, not contents: an equal document at another address is
  // still copied and replaces the node's.
  if (ANode.HtmlDocument != LAvant.HtmlDocument) {
    LCopie.reset(CopieDocument(ANode.HtmlDocument));
    r.HtmlDocument = LCopie.get();
  }
  // The table frees the document the node held when it gets another one.
  FTable->EcrireNoeud(ANumero, r);
  // Ownership is given up only once the node is seen to hold the copy; otherwise LCopie frees it.
  // When no copy was made LCopie is null and the release does nothing.
  if (FTable->ArticleExiste(ANumero) && FTable->Contenu(ANumero)->HtmlDocument == LCopie.get()) (void)LCopie.release();
  // A new CheckType triggers this even when Checked is the same, because the constraints depend on
  // the type. It runs after the write, so the table already sees the new type.
  if (LAvant.Checked != ANode.Checked || LAvant.CheckType != ANode.CheckType)
    FTable->CocherNoeud(ANumero, ANode.Checked, ccConstraints);
  Rafraichir();
}

// ADocument stays the owner until the node is seen to hold the document. Whatever the node does
// not take, for instance because it is absent, is freed when this returns.
void TKVTreeviewListe::DonnerDocumentHtml(uint32_t ANumero, TDocumentHtmlPossede ADocument) {
  TypeTreeNode r;
  if (!FTable->LireNoeud(ANumero, r) || r.HtmlDocument == ADocument.get()) {
    if (r.HtmlDocument == ADocument.get()) (void)ADocument.release();  // it was the node's already
    return;
  }
  r.HtmlDocument = ADocument.get();
  FTable->EcrireNoeud(ANumero, r);
  if (FTable->Contenu(ANumero)->HtmlDocument == ADocument.get()) (void)ADocument.release();
  Rafraichir();
}

// The reverse of DonnerDocumentHtml. The result is null both for an absent node and for one
// without a document.
TDocumentHtmlPossede TKVTreeviewListe::RetirerDocumentHtml(uint32_t ANumero) {
  TypeTreeNode r;
  if (!FTable->LireNoeud(ANumero, r) || r.HtmlDocument == nullptr) return nullptr;
  TDocumentHtmlPossede d(r.HtmlDocument);
  r.HtmlDocument = nullptr;
  // The plain modification: the table does not free what the caller now holds.
  FTable->Modifier(ANumero, r);
  Rafraichir();
  return d;
}

// The record is a copy, but its HtmlDocument still points at the node's own document: the caller
// must not free it. Passing the record back to ModifierNoeud keeps that document.
TypeTreeNode TKVTreeviewListe::GetNoeud(uint32_t ANumero) {
  TypeTreeNode r;
  if (!FTable->LireNoeud(ANumero, r)) throw EExceptionArticleInexistant(FTable.Get(), ANumero);
  return r;
}

// The bracket is closed here only if DebutMiseAJour answered true. Closing it restores the
// selection by node number, and the deleted nodes, having no row any more, drop out of it.
void TKVTreeviewListe::SupprimerNoeuds(std::span<const uint32_t> ANumeros) {
  const bool LOuvert = DebutMiseAJour();
  FTable->SupprimerNoeuds(ANumeros);
  if (LOuvert) FinMiseAJour();
}

void TKVTreeviewListe::Vider() {
  FTable->Vider();
  AjusterHauteursLignes();
}

// Expanding moves the rows below: with two children appearing above it, a selected node goes from
// row 3 to row 5. The bracket makes the selection follow the node instead of staying on row 3.
void TKVTreeviewListe::DeployerNoeud(uint32_t ANumero, bool ARecursif) {
  const bool LOuvert = DebutMiseAJour();
  FTable->DeployerNoeud(ANumero, ARecursif);
  if (LOuvert) FinMiseAJour();
}

// A linear search that compares addresses and returns the first match, or 0. A null AData finds
// the first node whose Data is null.
uint32_t TKVTreeviewListe::ChercherNoeudParData(const void* AData) {
  for (uint32_t n : FTable->GetNumerosNoeuds())
    if (FTable->Contenu(n)->Data == AData) return n;
  return 0;
}

// Asking for ancestor 0 gives false even for a top-level node: the climb stops at a NumeroPere of
// 0 before comparing it.
bool TKVTreeviewListe::EstDescendant(uint32_t ANumero, uint32_t AAncetre) {
  const TypeTreeNode* c = FTable->Contenu(ANumero);
  // At most as many steps as there are nodes: a cycle of parents ends the walk.
  for (int32_t LGarde = FTable->GetNombreNoeuds(); c && c->NumeroPere != 0 && LGarde-- > 0;) {
    if (c->NumeroPere == AAncetre) return true;
    c = FTable->Contenu(c->NumeroPere);
  }
  return false;
}

// A node without a check control, a disabled one or an absent one is left alone. The ccUserAction
// context reaches OnNodeChecked, which can thus tell a user's click from the ccConstraints pass of
// ModifierNoeud.
void TKVTreeviewListe::BasculerCoche(uint32_t ANumero) {
  const TypeTreeNode* c = FTable->Contenu(ANumero);
  if (!c || c->CheckType == ncNone || !c->Enabled) return;
  FTable->CocherNoeud(ANumero, !c->Checked, ccUserAction);
  Rafraichir();
}

bool TKVTreeviewListe::GetInfosNoeudLigne(int32_t APosition, TypeNodeInfo& AInfos) {
  // The result is reset first, so a position without a node does not leave the caller with data
  // from an earlier call.
  AInfos = TypeNodeInfo();
  const uint32_t n = FTable->LigneEnNumero(APosition);
  if (n == 0 || !FTable->LireNoeud(n, AInfos.Node)) return false;
  AInfos.Numero = n;
  TypeTreeNode p;
  // Top-level nodes have no parent record; their siblings are listed in the table's root record
  // instead.
  if (AInfos.Node.NumeroPere == 0)
    p = FTable->GetRacine();
  else
    FTable->LireNoeud(AInfos.Node.NumeroPere, p);
  AInfos.Index = p.NumerosFils.IndexOf(n);
  AInfos.AbsoluteIndex = APosition - 1;
  return true;
}

// ---------------------------------------------------------------------------
// The update bracket

bool TKVTreeviewListe::DebutMiseAJour() {
  // The panel's bracket opens first and its answer is the one returned. The selection is saved as
  // node numbers, since row positions mean nothing once nodes have been added, removed or
  // collapsed.
  const bool r = TKVCustomSkinListe::DebutMiseAJour();
  if (FTable->DebutMiseAJour()) {
    FSelectionAvantMiseAJour = GetNumerosNoeudsSelectionnes();
    FSelectionGardee = true;
  }
  return r;
}

// The closing order matters: the table recomputes its rows first, the saved node numbers are then
// turned into the new positions, and the panel's bracket closes last. Nodes that are gone or
// hidden by then are not selected again.
void TKVTreeviewListe::FinMiseAJour() {
  if (!FEnDestruction && FTable->EstEnMiseAJour()) {
    FTable->FinMiseAJour();
    if (FSelectionGardee) {
      FSelectionGardee = false;
      TOrvikListe* G = Grille();
      G->Selection().ViderSelection();
      for (uint32_t n : FSelectionAvantMiseAJour)
        if (const int32_t p = FTable->NumeroEnLigne(n); p > 0)
          G->Selection().SelectionnerLigne(static_cast<uint32_t>(p));
      FSelectionAvantMiseAJour.clear();
    }
  }
  TKVCustomSkinListe::FinMiseAJour();
}

// ---------------------------------------------------------------------------
// Selection

std::vector<uint32_t> TKVTreeviewListe::GetNumerosNoeudsSelectionnes() {
  // Selected rows are visible positions counted from 1, which is what LigneEnNumero takes. The
  // result is a copy, so callers may change the tree while going through it.
  std::vector<uint32_t> r;
  for (uint32_t l : Grille()->LignesSelectionnees())
    if (const uint32_t n = FTable->LigneEnNumero(static_cast<int32_t>(l)); n != 0) r.push_back(n);
  return r;
}

// With rows 2, 3 and 5 selected this gives the node on row 5. SelectionChangee and
// EditerNoeudSelectionne work from the lowest row instead, here row 2.
uint32_t TKVTreeviewListe::GetNoeudSelectionne() {
  const TypeEnsemble<uint32_t>& S = Grille()->LignesSelectionnees();
  if (S.IsEmpty()) return 0;
  uint32_t LDerniere = 0;
  for (uint32_t l : S) LDerniere = std::max(LDerniere, l);
  return FTable->LigneEnNumero(static_cast<int32_t>(LDerniere));
}

// The ancestors must be expanded before the position is asked for: a node under a collapsed parent
// has no row, and the selection would stay empty.
void TKVTreeviewListe::AtteindreNoeud(uint32_t ANumero) {
  FTable->DeployerAscendants(ANumero);
  Grille()->Selection().ViderSelection();
  if (const int32_t p = FTable->NumeroEnLigne(ANumero); p > 0)
    Grille()->Selection().SelectionnerLigne(static_cast<uint32_t>(p));
  Grille()->Selection().RendreSelectionVisible();
  Rafraichir();
}

void TKVTreeviewListe::SelectionnerNoeuds(std::span<const uint32_t> ANumeros) {
  TOrvikListe* G = Grille();
  for (uint32_t n : ANumeros) FTable->DeployerAscendants(n);
  // The rows are known once every ancestor is expanded: each node's row joins the selection.
  G->Selection().ViderSelection();
  for (uint32_t n : ANumeros)
    if (const int32_t p = FTable->NumeroEnLigne(n); p > 0) G->Selection().SelectionnerLigne(static_cast<uint32_t>(p));
  G->Selection().RendreSelectionVisible();
  Rafraichir();
}

// Unlike AtteindreNoeud, this also raises OnNodeChange and updates the buttons. A node that still
// has no row leaves the selection empty and raises no event here.
void TKVTreeviewListe::SetNoeudSelectionne(uint32_t ANumero) {
  Grille()->Selection().ViderSelection();
  AtteindreNoeud(ANumero);
  if (const int32_t p = FTable->NumeroEnLigne(ANumero); p > 0) {
    Grille()->Selection().SelectionnerLigne(static_cast<uint32_t>(p));
    if (OnNodeChange) OnNodeChange(this, ANumero, *FTable->Contenu(ANumero));
  }
  MettreAJourBoutonsArbre();
  Rafraichir();
}

void TKVTreeviewListe::Deselectionner() { Grille()->Selection().ViderSelection(); }

void TKVTreeviewListe::SelectionChangee() {
  TKVCustomSkinListe::SelectionChangee();
  // The event gets the node of the lowest selected row: row 2 for rows 4, 2 and 7. LPremiere uses
  // 0 for "none yet", which works because rows count from 1. An emptied selection is reported too,
  // with number 0 and a default record.
  if (OnNodeChange) {
    TypeNodeInfo i;
    const TypeEnsemble<uint32_t>& S = Grille()->LignesSelectionnees();
    uint32_t LPremiere = 0;
    for (uint32_t l : S) LPremiere = LPremiere == 0 ? l : std::min(LPremiere, l);
    if (LPremiere != 0 && GetInfosNoeudLigne(static_cast<int32_t>(LPremiere), i))
      OnNodeChange(this, i.Numero, i.Node);
    else
      OnNodeChange(this, 0, TypeTreeNode());
  }
  MettreAJourBoutonsArbre();
}

// ---------------------------------------------------------------------------
// Editing and creation

TypeToucheDeValidation TKVTreeviewListe::EditerRangee(int32_t ARow) {
  // Both fields are cleared so that the outcome of an earlier edit is not taken for this one;
  // CreerNoeud reads them to decide whether the new node stays.
  FDerniereTouche = tvAucune;
  FEditeurOuvert = false;
  TOrvikListe* G = Grille();
  const TListCoord C{0, ARow};
  // When the grid does not allow the cell to be modified, the column's edit procedure is called
  // directly and writes the final key into FDerniereTouche. The continue flag is ignored, as there
  // is no next cell to go to.
  if (G->Selection().PeutModifier(C)) {
    G->Edition().EditerCellules(C);
  } else if (auto* c = dynamic_cast<TInfoColonneTreeList*>(G->TablesColonnes().ColonneAffichee(0))) {
    bool LContinuer = false;
    c->AppliquerProcedureEdition(0, ARow, FDerniereTouche, LContinuer);
  }
  return FDerniereTouche;
}

bool TKVTreeviewListe::EditerNoeudSelectionne() {
  const TypeEnsemble<uint32_t>& S = Grille()->LignesSelectionnees();
  if (S.IsEmpty()) return false;
  // The lowest row is worked out before the edit starts, since the set belongs to the grid and may
  // change during it.
  uint32_t LPremiere = *S.begin();
  for (uint32_t l : S) LPremiere = std::min(LPremiere, l);
  const TypeToucheDeValidation t =
      EditerRangee(static_cast<int32_t>(LPremiere) + Grille()->Tailles().GetFixedRows() - 1);
  DonnerFocusSiPossible(Grille());
  return t == tvRetour;
}

void TKVTreeviewListe::CreerNoeud() {
  const std::vector<uint32_t> LSel = GetNumerosNoeudsSelectionnes();
  const uint32_t P = LSel.empty() ? 0 : LSel.front();
  const uint32_t n = FTable->AjouterNoeud(P, CModePremierFils, TypeTreeNode::DefaultTreeNode(String(), nullptr));
  // 0 means the table did not add the node, so there is nothing to edit or remove.
  if (n == 0) return;
  // Without this a child of a collapsed parent would have no row: RangeeNoeud would give -1 and no
  // editor would open.
  if (P != 0) FTable->DeployerNoeud(P, false);
  const int32_t LRangee = RangeeNoeud(n);
  // No editor opened (the node cannot be edited, or the edit was refused) keeps the node as well.
  const TypeToucheDeValidation t = LRangee >= 0 ? EditerRangee(LRangee) : tvAucune;
  // Enter keeps the node, and so does tvAucune when no editor opened. Any other final key, or an
  // editor that closed without one, removes it again.
  const bool LGarde = t == tvRetour || (t == tvAucune && !FEditeurOuvert);
  if (LGarde) {
    Grille()->Selection().ViderSelection();
    const int32_t p = FTable->NumeroEnLigne(n);
    if (p > 0) Grille()->Selection().SelectionnerLigne(static_cast<uint32_t>(p));
    // Called explicitly so that OnNodeChange and the buttons follow the new node.
    SelectionChangee();
  } else {
    const uint32_t LNumeros[] = {n};
    FTable->SupprimerNoeuds(LNumeros);
  }
  Rafraichir();
}

// ---------------------------------------------------------------------------
// Keys, deletion, expansion, buttons

void TKVTreeviewListe::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The base class has first use of the key; a value of 0 afterwards means it was consumed and the
  // tree must not act on it again.
  TKVCustomSkinListe::KeyDown(AKey, AShift);
  if (AKey != 0) ToucheTreeview(AKey);
}

// Shared by KeyDown and the event filter. AKey becomes 0 when the key is taken and is left as it
// was otherwise: the space bar without a selection, the plus without creation enabled, or F2
// without editing enabled.
void TKVTreeviewListe::ToucheTreeview(uint16_t& AKey) {
  if (AKey == VK_SPACE) {
    const std::vector<uint32_t> s = GetNumerosNoeudsSelectionnes();
    if (!s.empty()) {
      BasculerCoche(s.front());
      AKey = 0;
    }
  } else if (AKey == VK_ADD_PAVE && GetActiverCreation()) {
    AKey = 0;
    if (OnBoutonPlusClick)
      OnBoutonPlusClick(this);
    else
      CreerNoeud();
  } else if (AKey == VK_F2_EDITION && GetActiverEdition()) {
    AKey = 0;
    EditerNoeudSelectionne();
  }
}

void TKVTreeviewListe::SurSuppression() {
  TKVCustomSkinListe::SurSuppression();
  // The numbers are collected before the deletion, while the selected rows still lead to their
  // nodes.
  const std::vector<uint32_t> s = GetNumerosNoeudsSelectionnes();
  SupprimerNoeuds(s);
  // Nodes whose deletion was refused may still be selected. The selection is narrowed to the last
  // of them, or emptied, and OnNodeChange is raised if a node remains.
  SetNoeudSelectionne(GetNoeudSelectionne());
}

// The record is read after the base class has run, so the handler sees the node as it is then. The
// handler has no say in the outcome; refusing belongs to OnNodeExpanding and OnNodeCollapsing.
void TKVTreeviewListe::DoDeploiement(bool ADeploye, uint32_t ANumero) {
  TKVCustomSkinListe::DoDeploiement(ADeploye, ANumero);
  TypeTreeNode r;
  FTable->LireNoeud(ANumero, r);
  const TTVNodeEvent& E = ADeploye ? OnNodeExpanded : OnNodeCollapsed;
  if (E) E(this, ANumero, r);
}

void TKVTreeviewListe::MettreAJourBoutonsArbre() {
  // Row changes can bring control here before the scroll bars exist or during destruction, when
  // the buttons must not be touched.
  if (FEnDestruction || !FTable || AscenseurV() == nullptr) return;
  const bool LSelection = !Grille()->LignesSelectionnees().IsEmpty();
  const bool LLignes = FTable->GetNombreLignes() > 0;
  TBoutonsSkinListe& B = Boutons();
  if (B.GetAvecBouton(bPoubelle)) B.GetBoutonInterne(bPoubelle)->SetEnabled(LSelection);
  if (B.GetAvecBouton(bDeploiement)) B.GetBoutonInterne(bDeploiement)->SetEnabled(LLignes);
  if (B.GetAvecBouton(bExport)) B.GetBoutonInterne(bExport)->SetEnabled(LLignes);
  if (B.GetAvecBouton(bCrayon)) B.GetBoutonInterne(bCrayon)->SetEnabled(LSelection);
  if (B.GetAvecBouton(bFlecheHaut)) {
    bool LBas = false, LHaut = false;
    // The down state comes first in the argument list. Both are plain bool references, so swapping
    // them would compile and enable the wrong arrow. The test on the up arrow stands for the pair.
    DoUpdateEtatBoutonsFleches(LBas, LHaut);
    B.GetBoutonInterne(bFlecheHaut)->SetEnabled(LHaut);
    B.GetBoutonInterne(bFlecheBas)->SetEnabled(LBas);
  }
}

// ---------------------------------------------------------------------------
// Options

bool TKVTreeviewListe::GetActiverDragDrop() const { return Grille()->Tailles().GetRQTOptions().Contient(AvecDragDrop); }
bool TKVTreeviewListe::GetActiverEdition() const {
  return Grille()->Tailles().GetRQTOptions().Contient(AvecModification);
}
bool TKVTreeviewListe::GetActiverMultiSelection() const {
  return Grille()->Tailles().GetRQTOptions().Contient(AvecMultiSelec);
}
bool TKVTreeviewListe::GetActiverSuppression() const {
  return Grille()->Tailles().GetRQTOptions().Contient(AvecSuppression);
}

namespace {
// Reads the whole option set, changes one member and writes it back, because SetRQTOptions
// replaces the set and would otherwise drop the other options.
void BasculerOption(TOrvikListe* G, TRQTOption AOption, bool AValeur) {
  TRQTOptions o = G->Tailles().GetRQTOptions();
  if (AValeur)
    o.Inclure(AOption);
  else
    o.Exclure(AOption);
  G->Tailles().SetRQTOptions(o);
}
}  // namespace

void TKVTreeviewListe::SetActiverDragDrop(bool AValeur) { BasculerOption(Grille(), AvecDragDrop, AValeur); }
// The pencil button and the grid option change together, as GetActiverEdition, which also guards
// F2, reads just the option. SetActiverSuppression pairs the trash button with its option in the
// same way.
void TKVTreeviewListe::SetActiverEdition(bool AValeur) {
  Boutons().SetAvecBouton(bCrayon, AValeur);
  BasculerOption(Grille(), AvecModification, AValeur);
}
void TKVTreeviewListe::SetActiverMultiSelection(bool AValeur) { BasculerOption(Grille(), AvecMultiSelec, AValeur); }
void TKVTreeviewListe::SetActiverSuppression(bool AValeur) {
  Boutons().SetAvecBouton(bPoubelle, AValeur);
  BasculerOption(Grille(), AvecSuppression, AValeur);
}

void TKVTreeviewListe::SetShowChildCount(bool AValeur) {
  FShowChildCount = AValeur;
  Rafraichir();
}
void TKVTreeviewListe::SetShowCheckCount(bool AValeur) {
  FShowCheckCount = AValeur;
  Rafraichir();
}
void TKVTreeviewListe::SetShowLines(bool AValeur) {
  FShowLines = AValeur;
  Rafraichir();
}
void TKVTreeviewListe::SetLockButtons(bool AValeur) {
  FLockButtons = AValeur;
  Rafraichir();
}
void TKVTreeviewListe::SetVariableIconSpacing(bool AValeur) {
  FVariableIconSpacing = AValeur;
  Rafraichir();
}

void TKVTreeviewListe::SetShowNodePath(bool AValeur) {
  // The early return matters: hiding the path twice would take away a data row the second time.
  if (FShowNodePath == AValeur) return;
  FShowNodePath = AValeur;
  TOrvikListe* G = Grille();
  // The title row must exist before it is made fixed, and must stop being fixed before the count
  // drops. On an empty list, showing takes the row count from 0 to 1 and then fixes that row;
  // hiding unfixes it and goes back to 0.
  if (AValeur) {
    G->Tailles().SetRowCount(std::max(G->Tailles().GetRowCount(), 1));
    G->Tailles().SetFixedRows(1);
    G->Tailles().SetRowHeights(0, G->Tailles().GetDefaultRowHeight());
  } else {
    G->Tailles().SetFixedRows(0);
    G->Tailles().SetRowCount(std::max(G->Tailles().GetRowCount() - 1, 0));
  }
  AjusterHauteursLignes();
}

void TKVTreeviewListe::SetVariableRowHeight(bool AValeur) {
  FVariableRowHeight = AValeur;
  // AjusterHauteursLignes writes heights only while the option is on, so the taller rows have to
  // be put back here. Starting at FixedRows leaves the title row alone.
  if (!AValeur) {
    TOrvikListe* G = Grille();
    G->Tailles().DebutMiseAJour();
    for (int32_t r = G->Tailles().GetFixedRows(); r < G->Tailles().GetRowCount(); ++r)
      G->Tailles().SetRowHeights(r, G->Tailles().GetDefaultRowHeight());
    G->Tailles().FinMiseAJour();
  }
  AjusterHauteursLignes();
}
