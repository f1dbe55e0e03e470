/*
 * Helper routines for forms and controls: they choose the form to work from, give focus, scroll a
 * control into view, measure and stack aligned controls, and compare what Qt shows with what the
 * controls say. They keep no state between calls apart from a constant table of class parents.
 * CalculerTailleMinimale and TailleMinimaleAvecMarges call each other down the control tree, the
 * first measuring the children, the second adding the container's own margins and padding. Screen
 * tests share RectangleVisibleEcran, so a scrolling parent is judged in the same way by its
 * callers.
 */
#include "RoutinesFiches.h"

#include <cmath>

#include <QApplication>
#include <algorithm>
#include <map>

#include "controls/CasesHtml.h"
#include "controls/Fiche.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"

namespace {

// Maps a class name to its parent's name. It is built on the first call and then handed out by
// reference. A class left out of it ends the walk in CheminClasses, so a new class needs its own
// line, and one for each ancestor not yet listed.
const std::map<String, String>& GParentes() {
  static const std::map<String, String> LTable = {
      {u"TKVSkinForm", u"TKVCustomForm"},
      {u"TKVForm", u"TKVCustomForm"},
      {u"TKVCustomForm", u"TCustomForm"},
      {u"TCustomForm", u"TScrollingWinControl"},
      {u"TKVGroupBox", u"TKVCustomGroupBox"},
      {u"TKVCheckBoxGroupBox", u"TKVCustomCheckBoxGroupBox"},
      {u"TKVCustomCheckBoxGroupBox", u"TKVCustomGroupBox"},
      {u"TKVCustomGroupBox", u"TCustomGroupBox"},
      {u"TCustomGroupBox", u"TWinControl"},
      {u"TKVEditEntier", u"TCustomEdit"},
      {u"TCustomEdit", u"TWinControl"},
      {u"TKVSkinPanel", u"TKVCustomSkinPanel"},
      {u"TKVCustomSkinPanel", u"TCustomPanel"},
      {u"TCustomPanel", u"TWinControl"},
      {u"TKVCheckBox", u"TKVCustomCheckBox"},
      {u"TKVCustomCheckBox", u"TKVCaseHtml"},
      {u"TKVRadioButton", u"TKVCaseHtml"},
      {u"TKVCaseHtml", u"TWinControl"},
      {u"TScrollingWinControl", u"TWinControl"},
      {u"TWinControl", u"TControl"},
      {u"TGraphicControl", u"TControl"},
      {u"TControl", u"TComponent"},
      {u"TComponent", u"TPersistent"},
      {u"TPersistent", u"TObject"},
  };
  return LTable;
}

// A rectangle of a control in another's client coordinates.
TRect RectDans(TControl* AControle, QWidget* AReference) {
  // mapTo needs AReference to be an ancestor of AControle.
  const QPoint P = AControle->mapTo(AReference, QPoint(0, 0));
  return TRect(P.x(), P.y(), P.x() + AControle->GetWidth(), P.y() + AControle->GetHeight());
}

void DefilerPourMontrer(TScrollingWinControl* AConteneur, TControl* ACible) {
  const TRect R = RectDans(ACible, AConteneur);
  const TRect C = AConteneur->GetClientRect();
  // A start before the view wins over an end beyond it. Otherwise the move is the smaller of the
  // overflow and the start, so the start never leaves the view: in a view of 100, a control at 80
  // to 130 moves by 30, but one at 20 to 150 moves by only 20.
  auto Ajuster = [](TControlScrollBar& B, int32_t ADebut, int32_t AFin, int32_t AEtendue) {
    if (!B.GetVisible()) return;
    if (ADebut < 0)
      B.SetPosition(B.GetPosition() + ADebut);
    else if (AFin > AEtendue)
      B.SetPosition(B.GetPosition() + std::min(AFin - AEtendue, ADebut));
  };
  Ajuster(AConteneur->HorzScrollBar(), R.Left, R.Right, C.Width());
  Ajuster(AConteneur->VertScrollBar(), R.Top, R.Bottom, C.Height());
}

int32_t HauteurAvecMarges(const TControl* C) {
  return C->GetHeight() + (C->GetAlignWithMargins() ? C->GetMargins().Top + C->GetMargins().Bottom : 0);
}
int32_t LargeurAvecMarges(const TControl* C) {
  return C->GetWidth() + (C->GetAlignWithMargins() ? C->GetMargins().Left + C->GetMargins().Right : 0);
}

}  // namespace

TKVCustomForm* FicheActiveUtilisable(TKVCustomForm* AExclue) {
  TKVCustomForm* LPrincipale = FichePrincipale();
  if (LPrincipale != nullptr && LPrincipale->HandleAllocated()) {
    TKVCustomForm* LResultat = LPrincipale;
    // Among visible modal forms without a parent, the one with the highest display order wins. The
    // test is strict and starts from 0, so an order of 0 never displaces the main form.
    uint64_t LOrdre = 0;
    for (TKVCustomForm* F : ListeFiches()) {
      if (F == LPrincipale || F == AExclue || F->GetParent() != nullptr || !F->isVisible()) continue;
      if (!F->EstModale()) continue;
      const uint64_t O = OrdreAffichageFiche(F);
      if (O > LOrdre) {
        LOrdre = O;
        LResultat = F;
      }
    }
    return LResultat;
  }
  // Reached only when the main form is missing or has no handle yet. activeWindow may be null or
  // not one of our forms, and the cast gives null for both.
  auto* LActive = dynamic_cast<TKVCustomForm*>(QApplication::activeWindow());
  if (LActive != nullptr && LActive != AExclue && LActive->isVisible() && LActive->EstModale()) return LActive;
  if (LPrincipale != nullptr && LPrincipale->isVisible()) return LPrincipale;
  return nullptr;
}

bool DonnerFocusSiPossible(TWinControl* AControle) {
  if (AControle == nullptr) return false;
  // A control that already has the focus answers true before its state is looked at.
  if (AControle->hasFocus()) return true;
  const TComponentState E = AControle->GetComponentState();
  if (!AControle->HandleAllocated() || E.Contains(csDestroying) || E.Contains(csDesigning)) return false;
  if (!AControle->isVisible() || !AControle->isEnabled()) return false;
  if (AControle->focusPolicy() != Qt::NoFocus) AControle->setFocus(Qt::OtherFocusReason);
  // The focus is read back rather than assumed: in a window that isn't active, Qt only remembers
  // the request, and the answer is then false.
  return AControle->hasFocus();
}

void RendreVisibleDansDefilement(TControl* AControle) {
  if (AControle == nullptr) return;
  TControl* LCible = AControle;
  // The climb stops at the first hidden parent. Once a scrolling container has been adjusted it
  // becomes the target itself, so the next one out scrolls to show that container and not the
  // control deep inside it.
  for (TWinControl* P = AControle->GetParent(); P != nullptr && P->GetVisible(); P = P->GetParent()) {
    if (auto* S = dynamic_cast<TScrollingWinControl*>(P)) {
      DefilerPourMontrer(S, LCible);
      LCible = S;
    }
  }
}

// Computes the smallest client size that holds the visible children. Top and bottom controls add
// up their heights, left and right ones their widths, the client-aligned one fills the middle, and
// the others count by their right and bottom edges. With ARecursif, the needs of nested containers
// can only raise these figures.
TSize CalculerTailleMinimale(TWinControl* AConteneur, bool ARecursif) {
  if (AConteneur == nullptr) return TSize{0, 0};
  int32_t T = 0, B = 0, L = 0, R = 0;
  int32_t LLargeurMin = 0, LHauteurMin = 0, LLargeurClient = 0, LHauteurClient = 0;
  int32_t LDroiteLibre = 0, LBasLibre = 0;
  bool LLibres = false;
  for (TControl* C : AConteneur->ListeControles()) {
    if (!C->GetVisible()) continue;
    switch (C->GetAlign()) {
      case alTop:
      case alBottom:
        (C->GetAlign() == alTop ? T : B) += HauteurAvecMarges(C);
        LLargeurMin = LargeurAvecMarges(C);
        break;
      case alLeft:
      case alRight:
        (C->GetAlign() == alLeft ? L : R) += LargeurAvecMarges(C);
        LHauteurMin = HauteurAvecMarges(C);
        break;
      case alClient:
        LLargeurClient = LargeurAvecMarges(C);
        LHauteurClient = HauteurAvecMarges(C);
        break;
      default:
        LLibres = true;
        LDroiteLibre = std::max(LDroiteLibre, C->GetLeft() + C->GetWidth());
        LBasLibre = std::max(LBasLibre, C->GetTop() + C->GetHeight());
        break;
    }
    auto* W = dynamic_cast<TWinControl*>(C);
    if (ARecursif && W != nullptr && W->ControlCount() > 0) {
      const TSize S = TailleMinimaleAvecMarges(W, true);
      // Only the direction the alignment leaves to the parent is raised: a top control's content
      // can widen the result, but its height stays the one already added to T.
      switch (C->GetAlign()) {
        case alTop:
        case alBottom:
          LLargeurMin = std::max(LLargeurMin, S.cx);
          break;
        case alLeft:
        case alRight:
          LHauteurMin = std::max(LHauteurMin, S.cy);
          break;
        case alClient:
          LLargeurClient = std::max(LLargeurClient, S.cx);
          LHauteurClient = std::max(LHauteurClient, S.cy);
          break;
        default:
          break;
      }
    }
  }
  // With a top control of 300 by 40, a left one of 80 by 200 and a client one of 150 by 100, the
  // width is max(300, 80 + 150) = 300 and the height 40 + max(200, 100) = 240.
  const int32_t LLargeur = std::max(LLargeurMin, L + LLargeurClient + R);
  int32_t LHauteur = 0;
  if ((L == 0 && R == 0) || (T == 0 && B == 0))
    LHauteur = std::max(LHauteurMin, T + LHauteurClient + B);
  else
    LHauteur = T + std::max(LHauteurMin, LHauteurClient) + B;
  TSize LTaille{LLargeur, LHauteur};
  if (LLibres) {
    // The edges of free controls are counted from the parent's origin. When the usable area starts
    // elsewhere, its offset is taken off: a right edge at 210 with an area starting at 10 needs
    // 200.
    if (TRef<IClientRectAtypique> A = InterfaceDe<IClientRectAtypique>(AConteneur)) {
      const TRect Z = A->GetClientRectAtypique();
      LDroiteLibre -= Z.Left;
      LBasLibre -= Z.Top;
    }
    LTaille.cx = std::max(LTaille.cx, LDroiteLibre);
    LTaille.cy = std::max(LTaille.cy, LBasLibre);
  }
  return LTaille;
}

// The size a container needs seen from its parent: its children, then its margins when they apply,
// then its padding, which CalculerTailleMinimale leaves out. A control that isn't a TWinControl,
// or null, gives 0 by 0.
TSize TailleMinimaleAvecMarges(TControl* AControle, bool ARecursif) {
  auto* W = dynamic_cast<TWinControl*>(AControle);
  if (W == nullptr) return TSize{0, 0};
  TSize S = CalculerTailleMinimale(W, ARecursif);
  if (W->GetAlignWithMargins()) {
    S.cx += W->GetMargins().Left + W->GetMargins().Right;
    S.cy += W->GetMargins().Top + W->GetMargins().Bottom;
  }
  S.cx += W->GetPadding().Left + W->GetPadding().Right;
  S.cy += W->GetPadding().Top + W->GetPadding().Bottom;
  return S;
}

// Stacks controls against one side of their parent in the order of the list and returns the
// coordinate where the next would go. AHigh is the last index, included. The controls must share
// one parent and one alignment among top, bottom, left and right; otherwise nothing moves and the
// result is 0.
int32_t AlignerControlesSelonOrdre(const std::vector<TControl*>& AControles, int32_t AHigh) {
  std::vector<TControl*> L;
  for (int32_t i = 0; i <= AHigh && i < static_cast<int32_t>(AControles.size()); ++i)
    if (AControles[i] != nullptr && AControles[i]->GetParent() != nullptr) L.push_back(AControles[i]);
  if (L.empty()) return 0;
  TWinControl* P = L.front()->GetParent();
  const TAlign A = L.front()->GetAlign();
  if (A != alTop && A != alBottom && A != alLeft && A != alRight) return 0;
  for (TControl* C : L)
    if (C->GetParent() != P || C->GetAlign() != A) return 0;
  // The starting edge comes from the parent's special client area if it has one, else from its
  // client size less the padding. For bottom and right it is the far edge, and the coordinate then
  // decreases.
  int32_t LCoord = 0;
  if (TRef<IClientRectAtypique> I = InterfaceDe<IClientRectAtypique>(P)) {
    const TRect R = I->GetClientRectAtypique();
    LCoord = A == alTop ? R.Top : A == alBottom ? R.Bottom : A == alLeft ? R.Left : R.Right;
  } else {
    const TMargins& M = P->GetPadding();
    LCoord = A == alTop      ? M.Top
             : A == alBottom ? P->GetClientHeight() - M.Bottom
             : A == alLeft   ? M.Left
                             : P->GetClientWidth() - M.Right;
  }
  // Alignment is suspended while the controls move one by one, so the parent isn't laid out from a
  // half-moved list. EnableAlign must match this call and come before Realign.
  P->DisableAlign();
  QWidget* LPrecedent = nullptr;
  for (TControl* C : L) {
    if (!C->GetVisible()) continue;
    if (dynamic_cast<TWinControl*>(C) != nullptr) {
      // The tab order follows the list too, chaining visible windowed controls and passing over
      // the others.
      if (LPrecedent != nullptr) QWidget::setTabOrder(LPrecedent, C);
      LPrecedent = C;
    }
    const bool m = C->GetAlignWithMargins();
    const TMargins& G = C->GetMargins();
    switch (A) {
      case alTop:
        // From 5, a control 20 high with margins of 2 and 3 goes to 7 and leaves the coordinate at
        // 30. The position is read back from the control, so the next one follows where it really
        // stands.
        C->SetTop(LCoord + (m ? G.Top : 0));
        LCoord = C->GetTop() + C->GetHeight() + (m ? G.Bottom : 0);
        break;
      case alBottom:
        C->SetTop(LCoord - C->GetHeight() - (m ? G.Bottom : 0));
        LCoord = C->GetTop() - (m ? G.Top : 0);
        break;
      case alLeft:
        C->SetLeft(LCoord + (m ? G.Left : 0));
        LCoord = C->GetLeft() + C->GetWidth() + (m ? G.Right : 0);
        break;
      default:
        C->SetLeft(LCoord - C->GetWidth() - (m ? G.Right : 0));
        LCoord = C->GetLeft() - (m ? G.Left : 0);
        break;
    }
  }
  P->EnableAlign();
  P->Realign();
  return LCoord;
}

// An empty string means the class isn't in the table, which its callers take as the end of the
// chain.
String ParenteClasse(StringView AClasse) {
  auto i = GParentes().find(String(AClasse));
  return i != GParentes().end() ? i->second : String();
}

// Gives the class path from the object upwards, without AAncetre unless the object is of that very
// class: a TKVEditEntier up to TWinControl gives "TKVEditEntier > TCustomEdit". An ancestor never
// met lets the path run to the end of the table.
String CheminClasses(const TComponent* AObjet, StringView AAncetre) {
  if (AObjet == nullptr) return {};
  String LClasse = AObjet->ClassName();
  String LChemin = LClasse;
  if (LClasse == AAncetre) return LChemin;
  // The limit keeps a loop entered by mistake in the table from running forever.
  for (int i = 0; i < 64; ++i) {
    LClasse = ParenteClasse(LClasse);
    if (LClasse.empty() || LClasse == AAncetre) break;
    LChemin += u" > "_s + LClasse;
  }
  return LChemin;
}

bool EstReellementVisible(TControl* AControle) {
  if (AControle == nullptr) return false;
  if (auto* W = dynamic_cast<TWinControl*>(AControle)) return W->HandleAllocated() && W->isVisible();
  TWinControl* P = AControle->GetParent();
  return P != nullptr && P->HandleAllocated() && P->isVisible();
}

bool EtatFenetreIncoherent(TControl* AControle) {
  auto* W = dynamic_cast<TWinControl*>(AControle);
  if (W == nullptr || !W->HandleAllocated()) return false;
  // WA_ForceDisabled marks a widget disabled by itself, not through its parent, so being equal to
  // GetEnabled means the two disagree. Forms skip this test.
  if (dynamic_cast<TKVCustomForm*>(W) == nullptr && W->testAttribute(Qt::WA_ForceDisabled) == W->GetEnabled())
    return true;
  // Unlike isVisible, isHidden doesn't change because an ancestor is hidden, so a control on a
  // hidden page isn't reported.
  return W->isHidden() == W->GetVisible();
}

bool RectangleVisibleEcran(TControl* AControle, TRect& ARect) {
  auto* W = dynamic_cast<TWinControl*>(AControle);
  if (W == nullptr || !W->HandleAllocated() || !W->isVisible()) {
    ARect = TRect();
    return false;
  }
  const TRect C = W->GetClientRect();
  const QPoint O = W->mapToGlobal(QPoint(0, 0));
  ARect = TRect(O.x(), O.y(), O.x() + C.Width(), O.y() + C.Height());
  if (auto* S = dynamic_cast<TScrollingWinControl*>(W)) {
    // With a visible scroll bar the area grows to the whole scroll range, so that
    // EstTronqueParParent doesn't count as cut off what scrolling can reach.
    if (S->HorzScrollBar().GetVisible()) ARect.Right = std::max(ARect.Right, O.x() + S->HorzScrollBar().GetRange());
    if (S->VertScrollBar().GetVisible()) ARect.Bottom = std::max(ARect.Bottom, O.y() + S->VertScrollBar().GetRange());
  }
  return true;
}

bool EstTronqueParParent(TControl* AControle) {
  if (AControle == nullptr || !AControle->isVisible() || AControle->GetParent() == nullptr) return false;
  TRect LParent;
  if (!RectangleVisibleEcran(AControle->GetParent(), LParent)) return false;
  const QPoint O = AControle->mapToGlobal(QPoint(0, 0));
  const TRect C = AControle->GetClientRect();
  const TRect R(O.x(), O.y(), O.x() + C.Width(), O.y() + C.Height());
  // Touching the edge isn't being cut off: in a parent ending at 200, a right edge of 200 fits and
  // 201 doesn't.
  return R.Left < LParent.Left || R.Top < LParent.Top || R.Right > LParent.Right || R.Bottom > LParent.Bottom;
}

TRect RectangleEcranControle(TControl* AControle) {
  if (AControle == nullptr) return TRect();
  TRect R = AControle->GetBoundsRect();
  // The bounds are in the parent's coordinates, hence the shift by its origin. Without a parent
  // they are taken as screen coordinates already.
  if (TWinControl* P = AControle->GetParent()) {
    const QPoint O = P->mapToGlobal(QPoint(0, 0));
    R.Offset(O.x(), O.y());
  }
  return R;
}

int32_t LargeurTexteSelonPolice(const TFont& APolice, StringView ATexte) {
  // Measuring on a canvas of its own leaves the font of every control's canvas alone.
  TCanvas C;
  C.Font().Assign(APolice);
  return C.TextWidth(ATexte);
}

void CocherSansClic(TKVRadioButton* ABouton, bool AValeur) {
  if (ABouton != nullptr) ABouton->SetCheckedSansClick(AValeur);
}

void CocherSansClic(TKVCustomCheckBox* ACase, bool AValeur) {
  if (ACase != nullptr) ACase->SetCheckedSansClick(AValeur);
}

// Only cbChecked counts: another state, or a null box, gives false.
bool EstCoche(const TKVCustomCheckBox* ACase) { return ACase != nullptr && ACase->GetState() == cbChecked; }

int32_t PPIGeometrie(const TControl* AControle) {
  return AControle != nullptr ? AControle->GetCurrentPPI() : PPILogique();
}
