/*
 * Makes a new debugger window on request, climbing from the viewer's parent to the nearest
 * enclosing form to find its owner.
 */
#include "InstanciateurHtmlDebug.h"

#include "KVHTMLTVDebugger.h"
#include "controls/Fiche.h"
#include "controls/VisionneuseHtml.h"

IHtmlTVDebugger* TInstanciateurTVDebugger::Creer(TKVCustomHTMLViewer* AVisionneuse) {
  TComponent* LProprietaire = nullptr;
  for (TWinControl* p = AVisionneuse->GetParent(); p != nullptr && LProprietaire == nullptr; p = p->GetParent())
    LProprietaire = dynamic_cast<TKVCustomForm*>(p);
  if (LProprietaire == nullptr) LProprietaire = FichePrincipale();
  // The leading :: reaches the free Creer template, which the member of the same name hides here.
  return ::Creer<TKVHtmlDebugger>(LProprietaire, AVisionneuse);
}

TRef<IInstanciateurTVDebugger> CreerInstanciateurTVDebugger() { return NouveauRef<TInstanciateurTVDebugger>(); }
