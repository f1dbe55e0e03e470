// The HTML viewer's block-tree debugger, as the viewer reaches it: a window
// that lists the nodes of the viewer's rendered document and marks the ones
// drawn elsewhere or at another size than calculated. The developer tools
// make it; the application registers their factory at start-up. Without a
// factory the viewer offers no block-tree window. GUI thread only.
#pragma once

#include "base/Interfaces.h"

class THtmlContent;
class TKVCustomForm;
class TKVCustomHTMLViewer;

struct IHtmlTVDebugger : IInterface {
  ORVIK_INTERFACE(IHtmlTVDebugger, IInterface, "{6BFAF9DA-1192-424D-8B28-1A8D20311E52}")
  // Selects the tree node of an HTML node.
  virtual void SelectionnerContenu(THtmlContent* AContenu) = 0;
  // Rebuilds the tree from the viewer's document.
  virtual void Reconstruire() = 0;
  // The window itself.
  virtual TKVCustomForm* GetFiche() = 0;
};

struct IInstanciateurTVDebugger : IInterface {
  ORVIK_INTERFACE(IInstanciateurTVDebugger, IInterface, "{ED2BD2A0-EC5E-4477-9F08-759355C4A3E5}")
  // A new window for the viewer (answered uncounted: the window belongs to its owner form).
  virtual IHtmlTVDebugger* Creer(TKVCustomHTMLViewer* AVisionneuse) = 0;
};

// The registered factory (nil: none).
void EnregistrerInstanciateurTVDebugger(IInstanciateurTVDebugger* AInstanciateur);
TRef<IInstanciateurTVDebugger> InstanciateurTVDebugger();
// The viewer's block-tree window now (nil when none is open).
IHtmlTVDebugger* DebuggerOuvert(const TKVCustomHTMLViewer* AVisionneuse);
// Opens (true) or closes the viewer's block-tree window; opening needs a factory and a loaded
// document, and rebuilds the tree. Whether a window is open afterwards.
bool BasculerDebuggerVisionneuse(TKVCustomHTMLViewer* AVisionneuse, bool AOuvrir);
