// The display objects the tab strip shows (the model is application/ObjetsAffichage.h)
// and the work group: a display object with its colour set, whose tabs take its
// dark shade when selected or hovered and its light shade behind.
#pragma once

#include "application/ObjetsAffichage.h"
#include "drawing/CouleursControles.h"

class TGroupeDeTravail : public TObjetAffichage {
 public:
  using TObjetAffichage::TObjetAffichage;
  TJeuxCouleurs JeuxCouleurs;

  // Nil here; a group may give the object its drop-down menu shows.
  virtual TObjetAffichage* GetObjetMenu() const { return nullptr; }
  virtual TJeuxCouleurs GetJeuxCouleurs() const { return JeuxCouleurs; }
  TColor GetCouleurSelection() const override { return JeuxCouleurs.CouleurFoncee; }
  TColor GetCouleurSurbrillance() const override { return JeuxCouleurs.CouleurFoncee; }
  TColor GetCouleurFond() const override { return JeuxCouleurs.CouleurClaire; }
  TColor GetCouleurTexte() const override { return JeuxCouleurs.CouleurClaire; }
};
