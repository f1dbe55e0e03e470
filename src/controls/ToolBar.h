// The library's toolbar: a row of text buttons it draws itself with a colour
// set. A button is drawn over the toolbar's whole height: hot and not
// selected, in CouleurTexteBoutons on the set's dark shade; hot or selected
// (pressed or down), in the light shade on the dark one; otherwise in
// CouleurTexteBoutons (the medium shade when disabled) on CouleurFondBoutons.
// The caption is centred on one line. Until they are set, the button colours
// are the skin's text and background, read at each paint (so the dark theme
// shows its own).
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "drawing/Controles.h"
#include "drawing/CouleursControles.h"

struct TKVToolButton {
  String Caption;
  bool Enabled = true;
  // Checked (a button that stays down).
  bool Down = false;
  TNotifyEvent OnClick;
  TRect Rect;
};

class TKVToolBar : public TWinControl {
 public:
  explicit TKVToolBar(TComponent* AOwner);

  int32_t AjouterBouton(StringView ACaption, TNotifyEvent AClic = nullptr);
  int32_t ButtonCount() const { return static_cast<int32_t>(FBoutons.size()); }
  TKVToolButton& Bouton(int32_t AIndex) { return FBoutons.at(static_cast<size_t>(AIndex)); }
  // The buttons changed (caption, enabled, down): placed and drawn again.
  void BoutonsModifies();
  const TJeuxCouleurs& GetJeuCouleurs() const { return FJeu; }
  void SetJeuCouleurs(const TJeuxCouleurs& AJeu);
  TColor GetCouleurFondBoutons() const;
  void SetCouleurFondBoutons(TColor ACouleur);
  TColor GetCouleurTexteBoutons() const;
  void SetCouleurTexteBoutons(TColor ACouleur);
  void SetCouleur(TColor ACouleur) { SetColor(ACouleur); }
  // The button at a point, or -1; the one under the mouse; the one held.
  int32_t BoutonEn(TPoint P) const;
  int32_t BoutonSurvole() const { return FSurvole; }
  int32_t BoutonPresse() const { return FPresse; }
  // The text and background colours a button is drawn in now.
  void CouleursBouton(int32_t AIndex, TColor& ATexte, TColor& AFond) const;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void SourisSortie() override;

 private:
  void Placer();
  std::vector<TKVToolButton> FBoutons;
  TJeuxCouleurs FJeu;
  TColor FCouleurFondBoutons = clNone;
  TColor FCouleurTexteBoutons = clNone;
  int32_t FSurvole = -1;
  int32_t FPresse = -1;
};
