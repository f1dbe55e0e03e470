/*
 * Shows a viewer's document as a tree and compares, node by node, the calculated rectangles with
 * the drawn ones. Reconstruire fills the tree through the recursive AjouterNoeuds, storing each
 * HTML node's address in its tree node's Data; marking, hints, selection and the memo all read
 * that pointer back. The tree must therefore be rebuilt before use once the document's nodes have
 * been replaced. Selection runs both ways: a change in the tree scrolls and frames the viewer,
 * while SelectionnerContenu moves the tree with that reaction held back by FSansEvenement.
 */
#include "KVHTMLTVDebugger.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "SourceUnite.h"
#include "base/Format.h"
#include "controls/FlatBoutonImage.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "html/HtmlBlock.h"
#include "html/HtmlDocument.h"
#include "tree_qt/KVTreeviewListe.h"

ORVIK_UNITE_SOURCE(TKVHtmlDebugger);

namespace {

// Returns a reference, so a node that is no block gets a static empty vector rather than a
// temporary. The comparison loops then run zero times, and such a node is never marked.
const std::vector<TRect>& RectsCalcules(THtmlContent* n) {
  static const std::vector<TRect> LVide;
  THtmlBlock* b = n->CommeBloc();
  return b != nullptr ? b->FCalcRects : LVide;
}

bool EstCellule(THtmlContent* n) {
  THtmlBlock* b = n->CommeBloc();
  return b != nullptr && (b->FBlockType == TypeHtmlBlock::hbTd || b->FBlockType == TypeHtmlBlock::hbTh);
}

// A TColor keeps red in its low byte and blue in its third, the reverse of HTML's order:
// TColor(255) gives "#ff0000". ColorToRGB comes first because system colours are not plain RGB
// values.
String CouleurHtml(TColor c) {
  c = ColorToRGB(c);
  return Format(u"#%.2x%.2x%.2x", static_cast<int32_t>(c & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF),
                static_cast<int32_t>((c >> 16) & 0xFF));
}

}  // namespace

// Rectangles are paired by index, and those beyond the shorter list are ignored. One offending
// pair is enough to mark the node.
bool NoeudHtmlMarque(THtmlContent* ANoeud) {
  const std::vector<TRect>& c = RectsCalcules(ANoeud);
  const std::vector<TRect>& d = ANoeud->FRects;
  for (size_t i = 0; i < std::min(c.size(), d.size()); ++i) {
    if (c[i] == d[i]) continue;
    const bool LMemeTaille = c[i].Width() == d[i].Width() && c[i].Height() == d[i].Height();
    // A cell calculated 50x20 and drawn 60x20 passes, but drawn 50x30 it is marked. Any other
    // block is marked by either change, or by a mere shift.
    if (LMemeTaille ? !EstCellule(ANoeud) : !(EstCellule(ANoeud) && c[i].Height() == d[i].Height())) return true;
  }
  return false;
}

// Cells get no exception here, so the memo can list a difference for a node that Marquer leaves
// unmarked.
std::vector<String> DifferencesRectsHtml(THtmlContent* ANoeud) {
  std::vector<String> r;
  const std::vector<TRect>& c = RectsCalcules(ANoeud);
  const std::vector<TRect>& d = ANoeud->FRects;
  for (size_t i = 0; i < std::min(c.size(), d.size()); ++i)
    if (!(c[i] == d[i]))
      r.push_back(Format(u"Calc rect [%d,%d,%d,%d] %dx%d\r\nDraw rect [%d,%d,%d,%d] %dx%d", c[i].Left, c[i].Top,
                         c[i].Right, c[i].Bottom, c[i].Width(), c[i].Height(), d[i].Left, d[i].Top, d[i].Right,
                         d[i].Bottom, d[i].Width(), d[i].Height()));
  return r;
}

TKVHtmlDebugger::TKVHtmlDebugger(TComponent* AOwner, TKVCustomHTMLViewer* AVisionneuse)
    : TKVSkinForm(AOwner, u"Debugger HTML", 1), FVisionneuse(AVisionneuse) {
  SetName(u"KVHtmlDebugger");
  SetResizeable(true);
  SetBounds(60, 60, 900, 700);
  TVDebug = Creer<TKVTreeviewListe>(this);
  TVDebug->SetName(u"TVDebug");
  TVDebug->SetParent(this);
  TVDebug->SetAlign(alClient);
  TVDebug->SetActiverEdition(false);
  TVDebug->SetActiverDragDrop(false);
  TVDebug->Boutons().SetAvecBouton(bRecherche, true);
  TVDebug->Boutons().SetAvecBouton(bExport, false);
  TKVFlatBoutonImage* b = TVDebug->Boutons().AjouterBouton(true, 0);
  b->SetCaractereGlyphe(0xE92E, clNone);
  b->SetHint(u"Marquer les noeuds déplacés ou redimensionnés");
  b->SetShowHint(true);
  b->OnClick = [this](TComponent*) { Marquer(); };
  // The guard is read at each event, which lets SelectionnerContenu silence the handler for the
  // length of one call.
  TVDebug->OnNodeChange = [this](TKVTreeviewListe*, uint32_t, const TypeTreeNode&) {
    if (!FSansEvenement) TVDebugChange();
  };
  TVDebug->OnNodeChecking = [](TKVTreeviewListe*, uint32_t, const TypeTreeNode&, bool& AAccepter) {
    TVDebugNodeChecking(AAccepter);
  };
  TVDebug->OnNodeAccederHint = [](TKVTreeviewListe*, uint32_t, const TypeTreeNode& n, String& h) { TVDebugHint(n, h); };
  // The memo: a plain multi-line edit in a panel below the tree.
  auto* LBas = Creer<TKVSkinPanel>(this);
  LBas->SetName(u"PanelMemo");
  LBas->SetParent(this);
  LBas->SetAlign(alBottom);
  LBas->SetHeight(160);
  Memo = new QPlainTextEdit(LBas);  // a Qt child, freed by its parent
  Memo->setReadOnly(true);
  auto* LDisposition = new QVBoxLayout(LBas);  // a Qt child, freed by its parent
  LDisposition->setContentsMargins(0, 4, 0, 0);
  LDisposition->addWidget(Memo);
}

TKVHtmlDebugger::~TKVHtmlDebugger() = default;

// The cast matters: with two base classes the interface part may lie at another address than the
// object, and void** would lose the adjustment. No reference is counted, as _AddRef and _Release
// are inert here.
HRESULT TKVHtmlDebugger::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IHtmlTVDebugger::IID) {
    *AObjet = static_cast<IHtmlTVDebugger*>(this);
    return S_OK;
  }
  return TKVSkinForm::QueryInterface(AIID, AObjet);
}

bool TKVHtmlDebugger::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IHtmlTVDebugger::IID) {
    *AObjet = static_cast<IHtmlTVDebugger*>(this);
    return true;
  }
  return TKVSkinForm::ChercherInterface(AIID, AObjet);
}

// Depth first: a node is added before its children, because its tree number is what they need as
// parent.
void TKVHtmlDebugger::AjouterNoeuds(uint32_t APere, THtmlContent* ANoeud) {
  for (const auto& e : ANoeud->ChildNodes()) {
    THtmlContent* c = e.get();
    // A node without a frame colour of its own shows the skin's background.
    const TColor LFond = c->FColors[static_cast<size_t>(fcsFrame)] == clNone ? CouleurFondSkin() : c->GetColorFrame();
    // The caption is itself HTML, hence TexteVersHtml around the debug line.
    const String LHtml = Format(
        u"<span style=\"font-weight: bold; color: red; font-family: Courier New;\">%s&nbsp;</span><span "
        u"style=\"color: %s; background-color: %s;\">&nbsp;F&nbsp;</span>%s",
        c->TypeToString(), CouleurHtml(c->GetColorFont()), CouleurHtml(LFond), TexteVersHtml(c->DebugLine(false)));
    const uint32_t n = TVDebug->AjouterNoeud(APere, TypeTreeNode::DefaultHtmlTreeNode(LHtml, c));
    AjouterNoeuds(n, c);
  }
}

// Does nothing once the viewer is destroyed, since the QPointer then reads null. Number 0 means
// "no node", and as a parent it puts the document at the top level.
void TKVHtmlDebugger::Reconstruire() {
  if (!FVisionneuse) return;
  TVDebug->DebutMiseAJour();
  TVDebug->Vider();
  THtmlDocument& d = FVisionneuse->Document();
  const uint32_t LRacine = TVDebug->AjouterNoeud(0, TypeTreeNode::DefaultTreeNode(d.TypeToString(), &d));
  AjouterNoeuds(LRacine, &d);
  TVDebug->FinMiseAJour();
  if (uint32_t p = TVDebug->GetPremierNoeud(); p != 0) TVDebug->DeployerNoeud(p, false);
}

// Can be repeated: every readable node is rewritten, marked or not, so marks from an earlier run
// disappear.
int32_t TKVHtmlDebugger::Marquer() {
  TVDebug->DebutMiseAJour();
  std::vector<uint32_t> LMarques;
  for (uint32_t n : TVDebug->GetNumerosNoeuds()) {
    TypeTreeNode LNoeud;
    if (!TVDebug->LireNoeud(n, LNoeud)) continue;
    const bool m = LNoeud.Data != nullptr && NoeudHtmlMarque(static_cast<THtmlContent*>(LNoeud.Data));
    LNoeud.CheckType = m ? ncCheck : ncNone;
    LNoeud.Checked = m;
    LNoeud.FontColor = m ? TColor(255) : clBlack;
    TVDebug->ModifierNoeud(n, LNoeud);
    if (m) LMarques.push_back(n);
  }
  // A second pass, so that nodes are reached only after all marks are written; the last marked
  // node is reached last.
  for (uint32_t n : LMarques) TVDebug->AtteindreNoeud(n);
  TVDebug->FinMiseAJour();
  return static_cast<int32_t>(LMarques.size());
}

void TKVHtmlDebugger::TVDebugNodeChecking(bool& AAccepter) { AAccepter = false; }

void TKVHtmlDebugger::TVDebugHint(const TypeTreeNode& ANoeud, String& AHint) {
  auto* c = static_cast<THtmlContent*>(ANoeud.Data);
  if (c != nullptr && !c->GetTitle().empty()) AHint += Format(u"<div>Title: %s<div>", c->GetTitle());
}

// A node absent from the tree leaves the selection as it is. Without the flag, reaching the node
// could run TVDebugChange and scroll the viewer in answer to a selection made by code.
void TKVHtmlDebugger::SelectionnerContenu(THtmlContent* AContenu) {
  const uint32_t n = TVDebug->ChercherNoeudParData(AContenu);
  if (n == 0) return;
  FSansEvenement = true;
  TVDebug->AtteindreNoeud(n);
  FSansEvenement = false;
}

// The memo is emptied first, so that no selection, or a node without Data, leaves it blank.
void TKVHtmlDebugger::TVDebugChange() {
  Memo->clear();
  const uint32_t n = TVDebug->GetNoeudSelectionne();
  TypeTreeNode LNoeud;
  if (n == 0 || !TVDebug->LireNoeud(n, LNoeud) || LNoeud.Data == nullptr) return;
  auto* c = static_cast<THtmlContent*>(LNoeud.Data);
  Memo->appendPlainText(ChaineVersQString(c->DebugLine(false)));
  Memo->appendPlainText(ChaineVersQString(c->InfosToString()));
  for (const String& t : DifferencesRectsHtml(c)) Memo->appendPlainText(ChaineVersQString(t));
  if (!FVisionneuse) return;
  // INT32_MIN stands for "no known top". A node without drawn rectangles gets a top only if it is
  // inline; otherwise the viewer is not scrolled but still frames the node.
  int32_t LHaut = INT32_MIN;
  if (!c->FRects.empty())
    LHaut = c->FRects.front().Top;
  else if (c->CommeEnLigne() != nullptr)
    LHaut = c->GetZoneRect().Top;
  const int32_t p = FVisionneuse->GetPosition();
  // Scrolls only when the top is out of view. With position 100 and height 400, a top at 450
  // changes nothing, while 600 moves the position to 580, leaving 20 above the node.
  if (LHaut != INT32_MIN && (LHaut < p || LHaut > p + FVisionneuse->GetClientHeight()))
    FVisionneuse->SetPosition(LHaut - 20);
  FVisionneuse->EncadrerNoeudDebugger(c);
}
