// A control that hosts windowless primitives as a list or an editor does: it
// owns them, paints them from its paint, forwards the mouse to the one under
// it (the pressed one keeps the mouse until release), shows the hint and the
// cursor the primitive gives, and turns Space on the last one clicked into a
// click.
#pragma once

#include <QKeyEvent>
#include <vector>

#include "controls/PrimitivesChoix.h"
#include "drawing/Controles.h"

class THotePrimitives : public TWinControl {
 public:
  explicit THotePrimitives(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clWhite);
    setFocusPolicy(Qt::StrongFocus);
  }
  // A primitive made on this host's canvas, placed and shown.
  template <class T>
  TRef<T> Ajouter(const TRect& R) {
    TRef<T> P = NouveauRef<T>(this, &Canvas(), &Canvas(), false, CurseurClic);
    P->SetBoundsRect(R);
    P->SetVisible(true);
    FPrimitives.push_back(TRef<TDrawControl>(P.Get()));
    return P;
  }
  void Vider() {
    FPrimitives.clear();
    FCapture = nullptr;
    FSurvolee = nullptr;
  }
  TDrawControl* Sous(TPoint P) {
    for (auto& D : FPrimitives)
      if (D->ContientPoint(P)) return D.Get();
    return nullptr;
  }

 protected:
  void Paint() override {
    for (auto& D : FPrimitives) {
      D->SetCanvas(&Canvas(), &Canvas());
      D->DessinerDansHote();
    }
  }
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override {
    TWinControl::MouseDown(AButton, AShift, X, Y);
    if (AButton != mbLeft) return;
    FCapture = Sous(TPoint{X, Y});
    if (FCapture != nullptr) {
      FDernier = FCapture;
      FCapture->MouseDown(X, Y);
    }
  }
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override {
    TWinControl::MouseMove(AShift, X, Y);
    TDrawControl* P = Sous(TPoint{X, Y});
    if (P != FSurvolee && FSurvolee != nullptr) FSurvolee->SetSurvole(false, TPoint{X, Y});
    FSurvolee = P;
    if (P != nullptr) {
      P->MouseMove(X, Y);
      AppliquerCurseur(this, P->GetCursorEn(X, Y));
    } else {
      AppliquerCurseur(this, crDefault);
    }
  }
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override {
    TWinControl::MouseUp(AButton, AShift, X, Y);
    if (AButton != mbLeft || FCapture == nullptr) return;
    TDrawControl* P = FCapture;
    FCapture = nullptr;
    if (P->ContientPoint(TPoint{X, Y}))
      P->Click();
    else
      P->MouseUp(X, Y);
  }
  void keyPressEvent(QKeyEvent* E) override {
    if (E->key() == Qt::Key_Space && FDernier != nullptr) {
      const TRect R = FDernier->GetBoundsRect();
      const TPoint C{R.Left + R.Width() / 2, R.Top + R.Height() / 2};
      FDernier->MouseDown(C.X, C.Y);
      FDernier->Click();
      return;
    }
    TWinControl::keyPressEvent(E);
  }
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle&) override {
    TDrawControl* P = Sous(APosition);
    ABulle = P != nullptr ? P->GetHintEn(APosition.X, APosition.Y) : String();
    return !ABulle.empty();
  }

 private:
  std::vector<TRef<TDrawControl>> FPrimitives;
  TDrawControl* FCapture = nullptr;
  TDrawControl* FSurvolee = nullptr;
  TDrawControl* FDernier = nullptr;
};
