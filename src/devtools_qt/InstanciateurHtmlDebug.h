// The factory through which the HTML viewer opens its block-tree window
// (KVHTMLTVDebugger.h); the console's start-up registers it
// (app_qt/InstallationCrochets.cpp) and removes it at its end. The source editor's factory
// is the HTML controls' own (controls/EditeurSourceHtml.h), in place from the start.
#pragma once

#include "base/ObjetInterfacable.h"
#include "controls/HtmlDebug.h"

class TInstanciateurTVDebugger : public TImplemente<TObjetInterfacable, IInstanciateurTVDebugger> {
 public:
  // A new window owned by the viewer's form (the main form when it has none).
  IHtmlTVDebugger* Creer(TKVCustomHTMLViewer* AVisionneuse) override;
};

// A new factory of the block-tree windows, for controls' EnregistrerInstanciateurTVDebugger.
TRef<IInstanciateurTVDebugger> CreerInstanciateurTVDebugger();
