// The bar of administered-server tiles at the left of the main window: one
// tile per server of the manager (and first the manager's special entity when
// it has one), its caption and state; the active entity's tile is drawn in the
// colour set's dark shade. A click on another tile tells the manager's
// subscribers that the active entity changes (with the login when the new
// one is locked).
//
// The console's application object gives the main window a fuller bar (the
// tiles of app_qt) through the window's factory; this one is the window's own
// when none is given. Also the lock picture that covers the screen area while the console is
// locked (a JPEG resource, or a padlock when there is none).
//
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "drawing/Controles.h"
#include "drawing/CouleursControles.h"
#include "drawing/Panneaux.h"

class TEntiteAdministrable;
class TJPEGImage;
struct IGestionServeursAdministres;

class TBarreServeursAdministrables : public TCustomPanel {
 public:
  explicit TBarreServeursAdministrables(TComponent* AOwner);
  ~TBarreServeursAdministrables() override;
  virtual void Initialiser(const TJeuxCouleurs& AJeuxCouleurs, IGestionServeursAdministres* AGestion);
  // The tiles again (servers added, removed, renamed, or their state changed).
  virtual void Actualiser();
  virtual void SetEntiteActive(TEntiteAdministrable* AEntite);
  // The entities of the tiles, from the top.
  virtual std::vector<TEntiteAdministrable*> Entites() const { return FEntites; }
  TRect RectTuile(int32_t AIndex) const;
  // What a click on the tile of that position does (also the tests' entry).
  virtual void CliquerTuile(int32_t AIndex);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;

 private:
  TJeuxCouleurs FJeuxCouleurs;
  IGestionServeursAdministres* FGestion = nullptr;  // the window's
  std::vector<TEntiteAdministrable*> FEntites;
  TEntiteAdministrable* FEntiteActive = nullptr;
};

class TControleImageVerrouillage : public TGraphicControl {
 public:
  explicit TControleImageVerrouillage(TComponent* AOwner);
  ~TControleImageVerrouillage() override;
  // The JPEG resource (empty or missing: the padlock).
  void Charger(StringView ANomRessource, bool AEtirer);
  bool AUneImage() const { return FImage != nullptr; }

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TJPEGImage> FImage;
  bool FEtirer = true;
};
