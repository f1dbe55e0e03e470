// The console's display engine: what binds a tab of the main window to an
// administered entity and to the code that builds its screen.
//
// - TInstanciateurFrameAS: the base of every screen factory (servers/OngletsAS.h
//   declares the interface); each display asks the tab's factory for a new
//   frame, which the main window owns and frees.
// - TFabriquesEcrans: the factories of the console's screens by tab identifier.
//   The entities build their tabs without factories; the main window gives a
//   tab its factory from here the first time it shows it. A screen of a later
//   version registers its maker here; until one exists, its tab shows the
//   explanation page of the tab.
// - TGraphicOngletAS and TKVControleCollectionAffichageAS: the console's look of
//   the tab strip (vertical, a picture per state, rounded background).
// - TypeInfosMenus and IInstanciateurFrameAdminServeur: the contract of a
//   banner factory, with the commands a banner hands to the main menu.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/SetOf.h"
#include "controls/ControleCollectionAffichage.h"
#include "drawing/CouleursControles.h"
#include "servers/OngletsAS.h"

class TCustomAction;
class TEntiteAdministrable;
class TGestionMenuConfiguration;
class TKVPngImage;
class TMenuPrincipal;

// The base of a screen factory: the entity whose screen it builds (not owned).
class TInstanciateurFrameAS : public TImplemente<TObjetInterfacable, IInstanciateurFrameAS> {
 public:
  explicit TInstanciateurFrameAS(TEntiteAdministrable* AEntite) : TImplemente(true), FEntite(AEntite) {}
  TEntiteAdministrable* GetEntite() const { return FEntite; }

 private:
  TEntiteAdministrable* FEntite;
};

// The makers of the console's screens, by tab identifier (ignoring case).
class TFabriquesEcrans {
 public:
  using TypeFabrique = std::function<TRef<IInstanciateurFrameAS>(TEntiteAdministrable* AEntite)>;
  void Enregistrer(StringView AIdentifiant, TypeFabrique AFabrique);
  void Retirer(StringView AIdentifiant);
  // The factory of that tab for the entity; nil when none is registered.
  TRef<IInstanciateurFrameAS> Instancier(StringView AIdentifiant, TEntiteAdministrable* AEntite) const;
  // Gives the display object its factory when it has none and one is registered.
  void Completer(TAffichageAS* AObjet) const;

 private:
  std::map<String, TypeFabrique> FFabriques;  // keys in upper case
};

// --- Menu contributions of a banner

// One level of a menu path in the main menu.
struct TypeInfosMenuPere {
  String Caption;
  bool Break = false;
  int32_t GroupIndex = 0;
};
enum class TypeOptionFabricationMenus : uint8_t { OFM_Break, OFM_Elevation };
using enum TypeOptionFabricationMenus;
ORVIK_BORNES_ENSEMBLE(TypeOptionFabricationMenus, OFM_Break, OFM_Elevation)
using TypeOptionsFabricationMenus = TypeSetOf<TypeOptionFabricationMenus>;
struct TypeAction {
  TCustomAction* Action = nullptr;  // not owned
  TypeOptionsFabricationMenus Options;
};
// A path from the top menu down, and the commands to place at its end.
struct TypeInfosMenus {
  std::vector<TypeInfosMenuPere> MenusPeres;
  std::vector<TypeAction> Actions;
};
// One command per action with the option of the same position; one level per caption with the
// break and group index of the same position.
TypeInfosMenus CreerInfosMenus(const std::vector<String>& ALibelles, const std::vector<bool>& ABreaks,
                               const std::vector<int32_t>& AGroupIndex, const std::vector<TCustomAction*>& AActions,
                               const std::vector<TypeOptionsFabricationMenus>& AOptions);

// The banner factory of an entity.
struct IInstanciateurFrameAdminServeur : IInterface {
  ORVIK_INTERFACE(IInstanciateurFrameAdminServeur, IInterface, "{1B9F5E7F-DCD6-4EB0-B831-CA4DB276641A}")
  // The banner frame (owned by AOwner), the commands it wants in the main menu (possibly none)
  // and the provider of the assistance button's actions (nil: no assistance button).
  virtual TControl* InstancierBandeau(TComponent* AOwner, TMenuPrincipal* AMenuPrincipal, TEntiteAdministrable* AEntite,
                                      int32_t ASkinData, TColor ACouleurFond, const String& ALogoEnteteFicheAssistance,
                                      TGestionMenuConfiguration* AGestionMenuConfiguration,
                                      std::vector<TypeInfosMenus>& AInfosMenus,
                                      TRef<IInterface>& AFournisseurActionsAssistance) = 0;
};

// --- The tab strip

class TKVControleCollectionAffichageAS;

// A tab of the console: the tab's picture at its left (normal, disabled, active when current, in dark ink when
// hovered; see ImageNormale), its caption beside on up to three lines, a rounded background when current or hovered.
class TGraphicOngletAS : public TGraphicTab {
 public:
  TGraphicOngletAS(TKVControleCollectionAffichageAS* AControle, TObjetAffichage* AObjet);
  ~TGraphicOngletAS() override;
  int32_t LargeurSelon(int32_t AMode) override;
  // A click on the current tab runs the activation again (login included) and shows its screen anew.
  bool ReactivableSiCourant() override { return true; }
  // The picture drawn now; nil when the tab has none.
  const TKVPngImage* ImageCourante() const;
  // The tab's three pictures (nil when it has none): enabled, disabled, and current or hovered. They come from
  // the tab's PNG resource (a strip of the three, side by side) or, without one, from the console's drawing of
  // that name in the text colour, grey and white.
  const TKVPngImage* ImageNormale() const { return FImageNormale.get(); }
  const TKVPngImage* ImageInactive() const { return FImageInactive.get(); }
  const TKVPngImage* ImageActive() const { return FImageActive.get(); }

 protected:
  void PeindreFondCourant() override;
  void PeindreFondSurvole() override;
  void PeindreFondNormal() override;
  void PeindreSeparateur() override {}
  void PreparerPolice() override;
  TRect RectTexte() override;
  void DessinerTexte() override;

 private:
  void ChargerImages();
  void PeindreFondArrondi(TColor ACouleur);
  void DessinerImage();
  // The ink of a hovered tab: the text colour that reads on the hover's fill, whatever the theme.
  TColor CouleurSurvol() const;
  TKVControleCollectionAffichageAS* FControleAS;
  std::unique_ptr<TKVPngImage> FImageNormale;
  std::unique_ptr<TKVPngImage> FImageInactive;
  std::unique_ptr<TKVPngImage> FImageActive;
  // A drawn picture (no resource strip) again in the hover's ink, and that ink.
  std::unique_ptr<TKVPngImage> FImageSurvol;
  TColor FEncreSurvol = clNone;
  bool FDessinee = false;
};

// The console's vertical tab strip; the display object to show is reported after each change.
class TKVControleCollectionAffichageAS : public TKVControleCollectionAffichage {
 public:
  explicit TKVControleCollectionAffichageAS(TComponent* AOwner);
  TJeuxCouleurs JeuxCouleurs;
  // After the selection changed: the tab's current sub-page when it has a visible one, else the tab.
  std::function<void(TComponent* ASender, TObjetAffichage* AObjet)> OnChangementAffichageAS;

 protected:
  TGraphicTab* CreerOnglet(TObjetAffichage* AObjet) override;
  void PageActivee(TGraphicTab* AOnglet) override;
  // The tabs at rest take the window's background: so does the strip below them.
  TColor CouleurFondBande() const override;
};
