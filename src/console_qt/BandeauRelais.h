// The banners of the main window's server area: the relay's (its state in
// large letters, the gauge while it connects to its data server, the name of
// the database it serves, one action button whose command follows the state,
// EtatsBandeauRelais.h) and the simpler one of the remote-server list.
//
// The relay banner follows its relay: it subscribes to the relay's state
// notices and periodic refresher while it lives, and on a change of state
// selects the tab the state calls for (without login while the relay is
// locked). It hands the relay's four commands to the "Fichier" menu, and wires
// "A propos ..." of the configuration menu to the About box of the relay's
// application (the console's own while the relay is off or unreachable).
//
// Made by the banner factories (IInstanciateurFrameAdminServeur) that the
// console's application object gives the main window; freed by the main window
// at each change of active entity. GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include "console_qt/MoteurAffichage.h"
#include "controls/ListeActions.h"
#include "drawing/Frames.h"
#include "servers/GestionServeurAdministre.h"

class TGestionServeurAdministreRelais;
class TKVButton;
class TKVGaugeInfinie;
class TKVLabel;
class TKVSkinPanel;
struct IInformationApplication;

inline constexpr TChaineRessource STitreListeServeursADistance{u"Gestion des serveurs administrés à distance"};

// A server's command (TActionServeur) as an action of the menus: its update handler refreshes the
// command and takes its caption and state; its group index is the action's Tag.
class TActionServeurAS : public TCustomAction {
 public:
  TActionServeurAS(TComponent* AOwner, TActionServeur* AAction);
  bool Update() override;
  bool Execute() override;
  TActionServeur* GetActionServeur() const { return FAction; }

 private:
  TActionServeur* FAction;  // the server's
};

class TFrameBandeauRelais : public TKVSkinFrame {
 public:
  TFrameBandeauRelais(TComponent* AOwner, TColor ACouleur);
  ~TFrameBandeauRelais() override;

  // Binds the relay: its state notices and refresher.
  void SetServeur(TGestionServeurAdministreRelais* AServeur);
  virtual void GetInfosMenus(std::vector<TypeInfosMenus>& AInfosMenus);
  virtual void SetGestionMenuConfiguration(TGestionMenuConfiguration*) {}

  void ActualiserBouton();
  void ActualiserTextes();
  // The relay's state changed: the button, then the tab of the new state.
  void SurChangementEtat();

  TGestionServeurAdministreRelais* GetServeur() const { return FServeur; }
  // The state, the connection in progress and the button; below it the database's name.
  TKVSkinPanel* PanelEtat;
  TKVSkinPanel* PanelBase;
  TKVLabel* LabelEtat;
  TKVLabel* LabelCnxEnCours;
  TKVLabel* LabelNomBase;
  TKVButton* BtnAction;
  TKVGaugeInfinie* KVGaugeInfinie;
  // The action the button carries now.
  TActionServeurAS* ActionBouton() const { return FActionBouton; }

 protected:
  TGestionServeurAdministreRelais* FServeur = nullptr;

 private:
  class TAbonnement;
  void PlacerBouton();
  TActionServeurAS* FActionArret = nullptr;
  TActionServeurAS* FActionServiceWindows = nullptr;
  TActionServeurAS* FActionConnexion = nullptr;
  TActionServeurAS* FActionMiseEnService = nullptr;
  TActionServeurAS* FActionBouton = nullptr;
  TRef<TAbonnement> FAbonnement;
};

// Shows the About box of an application (AProposDe.h by default).
using TypeAfficherAPropos = std::function<void(IInformationApplication* AInformation)>;

class TFrameBandeauRelaisVelarin : public TFrameBandeauRelais {
 public:
  using TFrameBandeauRelais::TFrameBandeauRelais;
  // "A propos ...": the relay's application in states 1 to 5, else the console's.
  void SetGestionMenuConfiguration(TGestionMenuConfiguration* AGestionMenuConfiguration) override;
  // The application the About box describes now.
  TRef<IInformationApplication> InformationAPropos() const;
  TypeAfficherAPropos AfficherAPropos;
};

class TInstanciateurFrameBandeauRelaisVelarin
    : public TImplemente<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
 public:
  explicit TInstanciateurFrameBandeauRelaisVelarin(TypeAfficherAPropos AAfficherAPropos = {})
      : TImplemente(true), FAfficherAPropos(std::move(AAfficherAPropos)) {}
  // AEntite must be a relay (EIntfCastError otherwise).
  TControl* InstancierBandeau(TComponent* AOwner, TMenuPrincipal* AMenuPrincipal, TEntiteAdministrable* AEntite,
                              int32_t ASkinData, TColor ACouleurFond, const String& ALogoEnteteFicheAssistance,
                              TGestionMenuConfiguration* AGestionMenuConfiguration,
                              std::vector<TypeInfosMenus>& AInfosMenus,
                              TRef<IInterface>& AFournisseurActionsAssistance) override;

 private:
  TypeAfficherAPropos FAfficherAPropos;
};

// The banner of the remote-server list: its title only.
class TFrameBandeauListeServeursADistance : public TKVSkinFrame {
 public:
  TFrameBandeauListeServeursADistance(TComponent* AOwner, TColor ACouleur, const String& ALibelle);
  TKVSkinPanel* PanelEtat;
  TKVLabel* LabelGestionDesPlannings;
  TEntiteAdministrable* Entite = nullptr;
  TMenuPrincipal* MenuPrincipal = nullptr;
};

class TInstanciateurFrameBandeauListeServeursADistance
    : public TImplemente<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
 public:
  TInstanciateurFrameBandeauListeServeursADistance(std::function<void()> AAfficherAPropos, String ALibelle)
      : TImplemente(true), FAfficherAPropos(std::move(AAfficherAPropos)), FLibelle(std::move(ALibelle)) {}
  TControl* InstancierBandeau(TComponent* AOwner, TMenuPrincipal* AMenuPrincipal, TEntiteAdministrable* AEntite,
                              int32_t ASkinData, TColor ACouleurFond, const String& ALogoEnteteFicheAssistance,
                              TGestionMenuConfiguration* AGestionMenuConfiguration,
                              std::vector<TypeInfosMenus>& AInfosMenus,
                              TRef<IInterface>& AFournisseurActionsAssistance) override;

 private:
  std::function<void()> FAfficherAPropos;
  String FLibelle;
};
