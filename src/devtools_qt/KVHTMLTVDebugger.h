// The HTML viewer's block-tree debugger: a window listing the nodes of the
// viewer's rendered document as a tree (kind, colours, debug line), marking
// the nodes drawn at another place or size than calculated, and showing the
// selected node's details and rectangles. The viewer reaches it through the
// factory of InstanciateurHtmlDebug.h. GUI thread only.
#pragma once

#include <QPointer>
#include <cstdint>

#include "base/Chaine.h"
#include "controls/HtmlDebug.h"
#include "controls/SkinForm.h"

class THtmlContent;
class TKVTreeviewListe;
struct TypeTreeNode;
class QPlainTextEdit;
class TKVCustomHTMLViewer;

// Whether a node is marked: a calculated rectangle and its drawn one differ
// in place only (a table cell excepted) or in size (a cell of unchanged height excepted).
bool NoeudHtmlMarque(THtmlContent* ANoeud);
// The "Calc rect …\r\nDraw rect …" texts of the differing pairs, one per pair.
std::vector<String> DifferencesRectsHtml(THtmlContent* ANoeud);

class TKVHtmlDebugger : public TKVSkinForm, public IHtmlTVDebugger {
 public:
  TKVHtmlDebugger(TComponent* AOwner, TKVCustomHTMLViewer* AVisionneuse);
  ~TKVHtmlDebugger() override;

  void SelectionnerContenu(THtmlContent* AContenu) override;
  void Reconstruire() override;
  TKVCustomForm* GetFiche() override { return this; }
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  // Marks the nodes whose drawn rectangles depart from the calculated ones; how many.
  int32_t Marquer();
  // The marks are the tool's alone: every check by the user is refused.
  static void TVDebugNodeChecking(bool& AAccepter);
  // A node whose HTML node has a title gets "<div>Title: %s<div>" appended to its hint.
  static void TVDebugHint(const TypeTreeNode& ANoeud, String& AHint);

  TKVTreeviewListe* TVDebug = nullptr;
  QPlainTextEdit* Memo = nullptr;

 private:
  void TVDebugChange();
  void AjouterNoeuds(uint32_t APere, THtmlContent* ANoeud);
  QPointer<TKVCustomHTMLViewer> FVisionneuse;
  bool FSansEvenement = false;
};
