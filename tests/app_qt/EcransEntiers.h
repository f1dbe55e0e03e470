// Whether a screen shows whole at the size it is given: walks the visible
// controls of a tree and names what a user would find cut. A control reaching
// out of its parent's client area, two visible siblings over one another, a
// label whose caption does not fit, a scrolling control that shows a scroll
// bar, a list whose columns need its horizontal bar. Each defect is one line
// naming the control (its name, else its class) and its place.
//
//   EXPECT_EQ(DefautsMiseEnPage(F->FrameAffichage()), std::vector<std::string>{});
//
// GUI thread only; the tree is laid out (processEvents) before it is read.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "base/Format.h"
#include "controls/Label.h"
#include "drawing/Controles.h"
#include "grid_qt/SkinListe.h"

namespace ecrans_entiers_detail {

inline std::string NomControle(const TControl* AControle) {
  std::string LNom = ChaineVersUtf8(String(AControle->GetName()));
  if (LNom.empty()) LNom = typeid(*AControle).name();
  const TWinControl* p = AControle->GetParent();
  return p != nullptr && !p->GetName().empty() ? ChaineVersUtf8(String(p->GetName())) + "." + LNom : LNom;
}

inline std::string Rect(const TRect& R) {
  return ChaineVersUtf8(Format(u"(%d,%d %dx%d)", R.Left, R.Top, R.Width(), R.Height()));
}

inline bool Vide(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

inline void Parcourir(const TWinControl* AParent, std::vector<std::string>& ADefauts) {
  const TRect LClient = AParent->GetClientRect();
  std::vector<const TControl*> LVisibles;
  for (const TControl* c : AParent->ListeControles()) {
    if (!c->GetVisible() || Vide(c->GetBoundsRect())) continue;
    LVisibles.push_back(c);
    const TRect R = c->GetBoundsRect();
    if (R.Left < LClient.Left || R.Top < LClient.Top || R.Right > LClient.Right || R.Bottom > LClient.Bottom)
      ADefauts.push_back(NomControle(c) + " cut: " + Rect(R) + " out of " + Rect(LClient));
    if (const auto* l = dynamic_cast<const TKVCustomLabel*>(c);
        l != nullptr && const_cast<TKVCustomLabel*>(l)->CaptionCoupee())
      ADefauts.push_back(NomControle(c) + " caption cut: \"" + ChaineVersUtf8(l->GetCaption()) + "\" in " + Rect(R));
  }
  for (size_t i = 0; i < LVisibles.size(); ++i)
    for (size_t j = i + 1; j < LVisibles.size(); ++j) {
      const TRect a = LVisibles[i]->GetBoundsRect();
      const TRect b = LVisibles[j]->GetBoundsRect();
      const TRect x(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                    std::min(a.Bottom, b.Bottom));
      if (!Vide(x))
        ADefauts.push_back(NomControle(LVisibles[i]) + " " + Rect(a) + " over " + NomControle(LVisibles[j]) + " " +
                           Rect(b));
    }
  for (const TControl* c : LVisibles) {
    const auto* w = dynamic_cast<const TWinControl*>(c);
    if (w == nullptr) continue;
    if (const auto* l = dynamic_cast<const TKVCustomSkinListe*>(w)) {
      // A list's own parts are its business; what counts is whether its columns need the horizontal bar.
      const TKVAscenseurHListe* h = l->AscenseurH();
      if (h != nullptr && h->GetVisible() && h->Barre()->GetVisible() && h->Barre()->GetEnabled())
        ADefauts.push_back(NomControle(c) + " needs its horizontal bar");
      continue;
    }
    if (const auto* s = dynamic_cast<const TScrollingWinControl*>(w)) {
      auto* m = const_cast<TScrollingWinControl*>(s);
      if (m->HorzScrollBar().GetVisible() || m->VertScrollBar().GetVisible())
        ADefauts.push_back(NomControle(c) + " shows a scroll bar");
    }
    Parcourir(w, ADefauts);
  }
}

}  // namespace ecrans_entiers_detail

// The defects of ARacine's tree (ARacine itself is taken as placed).
inline std::vector<std::string> DefautsMiseEnPage(const TWinControl* ARacine) {
  std::vector<std::string> LDefauts;
  if (ARacine != nullptr) ecrans_entiers_detail::Parcourir(ARacine, LDefauts);
  return LDefauts;
}
