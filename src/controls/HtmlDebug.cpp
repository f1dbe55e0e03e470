/*
 * Keeps at most one block-tree window per HTML viewer and opens, refreshes or closes it on
 * request. The registered factory makes the window, and a static map then ties the viewer's
 * address to a guarded pointer, so a form destroyed elsewhere is noticed at the next lookup.
 */
#include "HtmlDebug.h"

#include <QPointer>
#include <unordered_map>

#include "controls/Fiche.h"
#include "controls/VisionneuseHtml.h"

namespace {

TRef<IInstanciateurTVDebugger>& Instanciateur() {
  static TRef<IInstanciateurTVDebugger> LInstanciateur;
  return LInstanciateur;
}

std::unordered_map<const TKVCustomHTMLViewer*, QPointer<TKVCustomForm>>& Fenetres() {
  static std::unordered_map<const TKVCustomHTMLViewer*, QPointer<TKVCustomForm>> LFenetres;
  return LFenetres;
}

}  // namespace

void EnregistrerInstanciateurTVDebugger(IInstanciateurTVDebugger* AInstanciateur) {
  Instanciateur() = TRef(AInstanciateur);
}

TRef<IInstanciateurTVDebugger> InstanciateurTVDebugger() { return Instanciateur(); }

IHtmlTVDebugger* DebuggerOuvert(const TKVCustomHTMLViewer* AVisionneuse) {
  auto it = Fenetres().find(AVisionneuse);
  if (it == Fenetres().end()) return nullptr;
  // The form was destroyed but its entry remained; dropping it makes the viewer count as having no
  // window.
  if (!it->second) {
    Fenetres().erase(it);
    return nullptr;
  }
  void* LObjet = nullptr;
  return it->second->ChercherInterface(IHtmlTVDebugger::IID, &LObjet) ? static_cast<IHtmlTVDebugger*>(LObjet) : nullptr;
}

bool BasculerDebuggerVisionneuse(TKVCustomHTMLViewer* AVisionneuse, bool AOuvrir) {
  IHtmlTVDebugger* LOuvert = DebuggerOuvert(AVisionneuse);
  if (!AOuvrir) {
    if (LOuvert != nullptr) delete LOuvert->GetFiche();
    Fenetres().erase(AVisionneuse);
    return false;
  }
  if (!Instanciateur()) return LOuvert != nullptr;
  if (LOuvert == nullptr) {
    LOuvert = Instanciateur()->Creer(AVisionneuse);
    if (LOuvert == nullptr) return false;
    TKVCustomForm* LFiche = LOuvert->GetFiche();
    // Closing the window frees the form, which empties the guarded pointer in the map.
    LFiche->OnClose = [](TComponent*, TCloseAction& AAction) { AAction = caFree; };
    Fenetres()[AVisionneuse] = LFiche;
  }
  // The bounds are read before the rebuild and Show and put back after them, so neither call moves
  // or resizes the window.
  const TRect LPlace = LOuvert->GetFiche()->GetBoundsRect();
  LOuvert->Reconstruire();
  LOuvert->GetFiche()->Show();
  LOuvert->GetFiche()->SetBounds(LPlace.Left, LPlace.Top, LPlace.Width(), LPlace.Height());
  return true;
}
